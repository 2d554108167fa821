#pragma once
// Search terms as the search engine sees them: the search form of a value, and whether two
// terms with wildcards can stand for the same word.

#include <QString>

namespace hvx {

// The value upper-cased and folded character by character through the search form's fold
// table (common/SearchFold.h): "Müller & Söhne" gives "MUELLER   SOEHNE". Blanks are
// neither trimmed nor collapsed; "*", "?", control characters and characters outside the
// table stay (upper-cased). The micro sign folds to "U" rather than to a Greek capital.
QString GetSuchString(const QString& Value);

// Whether two terms, each of which may hold "*" and "?" (both standing for any number of
// characters), can stand for the same word. Both are compared in their search form,
// trimmed; a term with nothing searchable matches nothing. Never fails.
bool IsMatch(const QString& Wort1, const QString& Wort2);

} // namespace hvx
