#pragma once
// The one place that words a file that could not be opened or written for an error box:
// which file, and why, in the program language ("EN" English, anything else German). The
// reason is found by looking at the target and its folder, then by reading the system's own
// text (which comes in the C library's or Qt's words whatever the program language); that
// text is only quoted when nothing plainer fits.

#include <QString>

namespace hvx::FileErrorText {

// "The file … could not be saved." followed by the reason; `reason` from WriteReason.
QString NotWritten(const QString& file, const QString& reason, const QString& sprache);
// "The file … could not be written." with the reason for an export or any other output that
// is not a saved result; `systemText` is the system's message (may be blank).
QString OutputNotWritten(const QString& file, const QString& systemText, const QString& sprache);
// Why `file` could not be written: a missing folder (or a file where a folder should be),
// a read-only drive, a folder without write permission, a write-protected file, a full
// drive; otherwise SystemReason(systemText).
QString WriteReason(const QString& file, const QString& systemText, const QString& sprache);
// The reason as read from the system's message alone: the program's sentence for a known
// cause (the C library's text in the process's locale, or Qt's own words), otherwise the
// system's text after "Meldung des Systems:" / "System message:".
QString SystemReason(const QString& systemText, const QString& sprache);
// The reason for data that could not be compressed (`number`: the compressor's error).
QString CompressReason(int number, const QString& sprache);
// "The file … does not exist and was not opened."
QString NotFound(const QString& file, const QString& sprache);
// The title of the save error box: "Datei speichern" / "Save file".
QString SaveTitle(const QString& sprache);

} // namespace hvx::FileErrorText
