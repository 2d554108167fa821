/*
 * Turns search values into text that can stand between the apostrophes of an SQL literal or LIKE
 * pattern; literal, likePattern and reversed first fold doubled apostrophes, and the first two
 * then double each one again.
 */
#include "search/SqlText.h"

#include "platform/Vb.h"

#include <cmath>

namespace hvx::sqltext {

namespace {

QString foldApostrophes(const QString& value) {
    QString v = value;
    v.replace(QStringLiteral("''"), QStringLiteral("'"));
    return v;
}

} // namespace

QString literal(const QString& value) {
    QString v = foldApostrophes(value);
    v.replace(u'\'', QStringLiteral("''"));
    return v;
}

QString likePattern(const QString& value) {
    const QString v = foldApostrophes(value);
    QString out;
    out.reserve(v.size() + 8);
    // One pass, because chained replacements would also bracket the "%" that has just been made
    // from "*".
    for (QChar c : v) {
        switch (c.unicode()) {
        case '*': out += u'%'; break;
        case '?': out += u'_'; break;
        case '%': out += QStringLiteral("[%]"); break;
        case '_': out += QStringLiteral("[_]"); break;
        case '#': out += QStringLiteral("[#]"); break;
        case '[': out += QStringLiteral("[[]"); break;
        case '\'': out += QStringLiteral("''"); break;
        default: out += c; break;
        }
    }
    return out;
}

bool hasWildcard(const QString& value) { return value.contains(u'*') || value.contains(u'?'); }

QString reversed(const QString& value) {
    // The result carries single apostrophes, so it still has to pass through literal or
    // likePattern before it enters a statement.
    const QString v = foldApostrophes(value);
    QString out;
    out.reserve(v.size());
    for (qsizetype i = v.size() - 1; i >= 0; --i) out += v.at(i);
    return out;
}

QString numberText(const QString& value) {
    const double d = vb::Val(value);
    // Keeps "inf" and "nan" out of the SQL text.
    if (!std::isfinite(d)) return QStringLiteral("0");
    // Plain decimal text as Basic's Str would give for whole numbers; fractions keep
    // their digits, never an exponent.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

} // namespace hvx::sqltext
