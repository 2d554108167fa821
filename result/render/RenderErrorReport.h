#pragma once
// How the mark renderer reports a step that failed: it shows the failure in its own box
// and goes on with the next step, so a mark is rendered as far as its data allows. A
// missing or damaged logo (error 481) is passed over silently.
//
// The box goes through the error prompt port. The program hands in the user's
// error-report setting; with reports off, and in unattended runs (batch, server), the
// report is logged instead of shown, so nothing waits for a click.

#include <QString>
#include <QtGlobal>

namespace hvx {

struct RenderErrorSettings {
    bool showErrorReports = true; // the user's error-report setting
    bool unattended = false;      // nobody is there to close a box
};

// Process-wide; the program sets it at start and when the setting changes.
void setRenderErrorSettings(const RenderErrorSettings& settings);
RenderErrorSettings renderErrorSettings();

// The number of the platform's invalid-picture error.
constexpr qint32 kInvalidPictureError = 481;

// The box text for a failure of step `step`.
QString BuildRTFErrorText(qint16 step, qint32 number, const QString& description);

// Reports a failed step of the mark renderer: nothing for kInvalidPictureError, else a
// critical OK box titled "hvxResult.dll" or, with reports off or unattended, a log line.
// Returns true when a box was shown.
bool ReportBuildRTFError(qint16 step, qint32 number, const QString& description);

} // namespace hvx
