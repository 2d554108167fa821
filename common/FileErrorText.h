#pragma once
// The one place that words a file that could not be opened or written for an error box:
// which file, and why, in the program language ("EN" English, anything else German). The
// reason is found by looking at the target and its folder, since the system's own text
// comes in English whatever the program language; that text is only quoted when nothing
// plainer fits.

#include <QString>

namespace hvx::FileErrorText {

// "The file … could not be saved." followed by the reason; `reason` from WriteReason.
QString NotWritten(const QString& file, const QString& reason, const QString& sprache);
// Why `file` could not be written: a missing folder (or a file where a folder should be),
// a read-only drive, a folder without write permission, a write-protected file, a full
// drive; otherwise the system's text `systemText`.
QString WriteReason(const QString& file, const QString& systemText, const QString& sprache);
// The reason for data that could not be compressed (`number`: the compressor's error).
QString CompressReason(int number, const QString& sprache);
// "The file … does not exist and was not opened."
QString NotFound(const QString& file, const QString& sprache);
// The title of the save error box: "Datei speichern" / "Save file".
QString SaveTitle(const QString& sprache);

} // namespace hvx::FileErrorText
