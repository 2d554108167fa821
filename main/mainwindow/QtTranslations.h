#pragma once
// Qt's own windows (file, page set-up and printer dialogs, the standard buttons of the
// boxes) in the program language: Qt's translation catalogue of that language is
// installed in the application, and the one of the language before is taken out again.
// English needs none. Without the catalogue on the machine they stay English.

#include <QString>

namespace hvx::QtTranslations {

// Follows the program language ("DE" German, anything else English). True when Qt's
// catalogue for it is installed (always false for English).
bool Use(const QString& sprache);

} // namespace hvx::QtTranslations
