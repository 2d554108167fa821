#pragma once
// Names of several words for tests of the word-list searches (owners, representatives,
// colours): variants of a stored name's words, and whether a mark's word rows hold a
// name as the search reads it. Header only.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace namevariants {

// Names of one to seven words made of one stored name's words: in order and in other
// orders, repeated to seven words, with a star at the start, the end or both of a word.
inline QStringList variants(const QStringList& w) {
    QStringList out;
    if (w.isEmpty()) return out;
    for (qsizetype k = 1; k <= std::min<qsizetype>(w.size(), 7); ++k) out << w.mid(0, k).join(u' ');
    const QStringList reversed(w.crbegin(), w.crend());
    out << reversed.join(u' ') << (w.mid(2) + w.mid(0, 2)).join(u' ');
    QStringList seven;
    while (seven.size() < 7) seven << w.at(seven.size() % w.size());
    out << seven.join(u' ');
    const auto starred = [&](qsizetype i, const QString& word) {
        QStringList s = w;
        s[i] = word;
        return s.join(u' ');
    };
    const QString& first = w.first();
    const QString& last = w.last();
    const qsizetype middle = w.size() / 2;
    out << starred(0, first.left(3) + u'*') << starred(0, u'*' + first.right(2))
        << starred(w.size() - 1, u'*' + last.right(2)) << starred(w.size() - 1, last.left(1) + u'*')
        << starred(middle, u'*' + w.at(middle).mid(1, 2) + u'*');
    QStringList ends;
    for (const QString& word : reversed) ends << word.left(2) + u'*';
    out << ends.join(u' ') << u'*' + w.join(u' ').right(3);
    out.removeDuplicates();
    return out;
}

// Whether one of a mark's words meets an entry of a word list: without regard to case,
// "*" any run of characters, "?" one.
inline bool meets(const QStringList& words, const QString& entry) {
    QString pattern;
    for (QChar c : entry)
        pattern += c == u'*' ? QStringLiteral(".*") : c == u'?' ? QStringLiteral(".") : QRegularExpression::escape(c);
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption);
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return re.match(w).hasMatch(); });
}

// Whether a mark's word rows hold a name: one of them meets the name without its blanks,
// or each word of the name meets one of them.
inline bool holds(const QStringList& words, const QString& name) {
    QString joined = name;
    joined.remove(u' ');
    if (meets(words, joined)) return true;
    const QStringList parts = name.split(u' ');
    return parts.size() >= 2 && std::all_of(parts.begin(), parts.end(), [&](const QString& p) { return meets(words, p); });
}

} // namespace namevariants
