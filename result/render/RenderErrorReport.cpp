/*
 * Turns a failed rendering step into a fixed German text and sends it to one of two places.
 * ReportBuildRTFError drops the invalid-picture error first, builds the text, reads the two
 * process-wide flags through renderErrorSettings and picks a message box or a warning in the log.
 * The flags are atomics, so one thread can set them while another is reporting.
 */
#include "result/render/RenderErrorReport.h"

#include "platform/ErrorPrompt.h"

#include <QLoggingCategory>
#include <atomic>

namespace hvx {

namespace {

Q_LOGGING_CATEGORY(lcRender, "vantrel.render")

std::atomic<bool> g_show{true};
std::atomic<bool> g_unattended{false};

} // namespace

void setRenderErrorSettings(const RenderErrorSettings& settings) {
    g_show = settings.showErrorReports;
    g_unattended = settings.unattended;
}

RenderErrorSettings renderErrorSettings() {
    return {g_show.load(), g_unattended.load()};
}

QString BuildRTFErrorText(qint16 step, qint32 number, const QString& description) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Ein Fehler ist aufgetreten!") + crlf + crlf +
           QStringLiteral("Modul:         clsMarken.BuildRTF") + crlf + QStringLiteral("Zeile:         ") +
           QString::number(step) + crlf + QStringLiteral("Fehler:        ") + QString::number(number) + crlf +
           QStringLiteral("Beschreibung:  ") + description + crlf;
}

bool ReportBuildRTFError(qint16 step, qint32 number, const QString& description) {
    if (number == kInvalidPictureError) return false;
    const QString text = BuildRTFErrorText(step, number, description);
    const RenderErrorSettings settings = renderErrorSettings();
    if (!settings.showErrorReports || settings.unattended) {
        // Works on a copy with the line breaks turned into bars, so one report stays one log line;
        // noquote keeps Qt from adding quotation marks.
        qCWarning(lcRender).noquote() << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        return false;
    }
    errorPrompt().ask(QStringLiteral("hvxResult.dll"), text, PromptButtons::OK, PromptIcon::Critical);
    return true;
}

} // namespace hvx
