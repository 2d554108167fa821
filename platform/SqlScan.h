#pragma once
// The small lexing steps both SQL dialect translators share: names, blanks and quoted
// runs, read the same way so that a literal never turns into SQL in either dialect.

#include <QString>

namespace hvx::sqlscan {

inline bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
inline bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The end of a quoted run that starts at `i` with `quote`, the doubled quote standing
// for itself; the length of the text when it never closes.
inline qsizetype quotedEnd(const QString& s, qsizetype i, QChar quote) {
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == quote) {
            if (j + 1 < s.size() && s[j + 1] == quote) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

inline qsizetype skipBlanks(const QString& s, qsizetype i) {
    while (i < s.size() && s[i].isSpace()) ++i;
    return i;
}

inline QString wordAt(const QString& s, qsizetype i) {
    qsizetype j = i;
    while (j < s.size() && isIdentPart(s[j])) ++j;
    return s.mid(i, j - i);
}

// A pending "LIMIT n" of a SELECT that stood at bracket depth `depth`.
struct Limit {
    int depth;
    QString count;
};

} // namespace hvx::sqlscan
