#pragma once
// The choices the tool bar set-up makes in the mark view's combos, apart from the widgets.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace hvx::ToolbarRules {

// Index of the first font named exactly `font` (case counts); -1 when none is.
int FontIndex(const QStringList& fonts, const QString& font);
// " 6", " 7", " 8", " 9", " 10", " 12", " 14", " 16".
QStringList FontSizes();
// The entry whose text is a blank and `size`; -1 when none is.
int FontSizeIndex(qint32 size);
// Entry 1 (English) only for exactly "EN", else entry 0.
int PrintLanguageIndex(const QString& printLanguage);
// The display-format entry for `anzeigeformat` in a combo of `count` entries (five
// built-in ones and the user's output forms). A value below -4 or beyond the forms
// becomes -2 (middle format) first; 0 stays 0 and shows the middle format.
int AnsichtIndex(qint32& anzeigeformat, int count);

} // namespace hvx::ToolbarRules
