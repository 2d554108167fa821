#pragma once
// The printer and font lists the dialogs offer: the printers that can be used, sorted by
// name, and the fonts that both the screen and the printer have. Built once at start and
// kept for the run.

#include <QString>
#include <QStringList>
#include <functional>

namespace hvx::ModMain {

// The program's lists; empty until the start fills them.
QStringList& colPrinters();
QStringList& colFonts();

// Inserts `text` at its place in `list` (sorted without regard to case, in the user's
// locale) after any entry that compares equal; returns its 1-based position.
qint32 AddSorted(QStringList& list, const QString& text);

// Adds every printer of `installed` (empty: the system's printers) that can be opened to
// colPrinters(). No printer at all is normal: output then goes to files.
void FillPrinters(const std::function<QStringList()>& installed = {});

// The fonts of `screenFonts` (in that order) that `printerFonts` also has, names starting
// with "@" left out; "Arial" alone when none is common. Built on the first call or with
// `refresh`, else the list built last. Empty functions: the system's fonts, for the
// printer the same list (printing renders with the screen's fonts).
QStringList FillFonts(bool refresh, const std::function<QStringList()>& printerFonts = {},
                      const std::function<QStringList()>& screenFonts = {});

} // namespace hvx::ModMain
