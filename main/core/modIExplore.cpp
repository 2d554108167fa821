#include "main/core/modIExplore.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace hvx::modIExplore {

namespace {

QString& openerOverride() {
    static QString program;
    return program;
}

// How long an opener that has not ended yet is given to say that it found nothing. One
// that finds no browser ends at once; one still running holds the browser it started.
constexpr int kFaultWaitMs = 3000;

// Runs `program` with the address; see OpenURL for the answer.
bool runOpener(const QString& program, const QUrl& url) {
    auto* process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, {url.toString(QUrl::FullyEncoded)});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (process->state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kFaultWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (process->state() != QProcess::NotRunning) {
        // Still running: it holds the browser, which must outlive this call and the
        // program alike; the process object goes when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return ok;
}

} // namespace

void setOpener(const QString& program) { openerOverride() = program; }

bool OpenURL(const QString& URL) {
    // Addresses come from the program and from the vendor's server: a file or program
    // address in them must never start anything on this machine.
    const QUrl url(URL.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        if (url.host().isEmpty()) return false;
    } else if (scheme == u"mailto") {
        if (url.path().isEmpty()) return false;
    } else {
        return false;
    }
    // Qt's desktop services answer true once they have started xdg-open, whatever it
    // then finds: the program would say a page was opened that never was.
    const QString program =
        openerOverride().isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : openerOverride();
    if (program.isEmpty()) return QDesktopServices::openUrl(url);
    return runOpener(program, url);
}

QString PageNotOpened(WebPage page, const QString& url, const QString& language) {
    const bool english = language == u"EN";
    QString which;
    switch (page) {
    case WebPage::NewVersion:
        which = english ? QStringLiteral("The download page of the new version")
                        : QStringLiteral("Die Download-Seite der neuen Version");
        break;
    case WebPage::Homepage: which = english ? QStringLiteral("The home page") : QStringLiteral("Die Homepage"); break;
    case WebPage::Downloads:
        which = english ? QStringLiteral("The download page") : QStringLiteral("Die Download-Seite");
        break;
    case WebPage::Account:
        return english ? QStringLiteral("The account management page could not be opened because no web browser is set "
                                        "up. Its address holds your access data and is therefore not shown here. Please "
                                        "set up a web browser and then choose \"Kontoverwaltung\" again.")
                       : QStringLiteral("Die Kontoverwaltung konnte nicht geöffnet werden, weil kein Webbrowser "
                                        "eingerichtet ist. Ihre Adresse enthält Ihre Zugangsdaten und wird deshalb hier "
                                        "nicht angezeigt. Bitte richten Sie einen Webbrowser ein und wählen Sie dann "
                                        "„Kontoverwaltung“ erneut.");
    }
    return which +
           (english ? QStringLiteral(" could not be opened because no web browser is set up. Please open this address "
                                     "yourself:")
                    : QStringLiteral(" konnte nicht geöffnet werden, weil kein Webbrowser eingerichtet ist. Bitte öffnen "
                                     "Sie diese Adresse selbst:")) +
           QStringLiteral("\r\n\r\n") + url;
}

} // namespace hvx::modIExplore
