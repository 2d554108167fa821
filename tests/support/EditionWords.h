#pragma once
// Which marks of the sample edition carry a word, counted from the edition's own texts
// (mark texts, owner and representative names) rather than from its word tables, for
// tests that check that a search finds them. Header only, for test programs that link
// the common library and define VANTREL_BINARY_DIR.

#include "common/SearchFold.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "tests/support/SampleEdition.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>

namespace editionwords {

inline constexpr qint16 kCodes[] = {15, 35, 45, 55, 65};

// The umlauts and "ß" in both cases.
inline QString special() {
    return QStringLiteral("äöüÄÖÜß");
}

// The texts of one kind: register code, then mark id, then text.
using Texts = std::map<qint16, QHash<QString, QString>>;

// `sql` selects id and text; it runs on each of the ten index parts of every register.
inline Texts readTexts(const QString& sql, const QString& folder = testsupport::sampleEdition()) {
    Texts out;
    for (qint16 code : kCodes)
        for (int part = 0; part <= 9; ++part) {
            hvx::db::Connection c;
            c.openFile(folder + QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part));
            for (hvx::db::Recordset rs = c.execute(sql); !rs.eof(); rs.moveNext())
                out[code].insert(rs.value(0).toString(), rs.value(1).toString());
        }
    return out;
}
inline const Texts& markTexts() {
    static const Texts t = readTexts(QStringLiteral("SELECT ID, Marke FROM t_Marke"));
    return t;
}
inline const Texts& ownerTexts() {
    static const Texts t = readTexts(QStringLiteral("SELECT ID, Name FROM t_Inhaber"));
    return t;
}
inline const Texts& representativeTexts() {
    static const Texts t = readTexts(QStringLiteral("SELECT ID, Name FROM t_Vertreter"));
    return t;
}

// The words of a text as written: split at blanks, the figure suffix left out.
inline QStringList writtenWords(const QString& text) {
    QStringList out = text.split(u' ', Qt::SkipEmptyParts);
    out.removeAll(QStringLiteral("<FIG>"));
    return out;
}

// Whether a text carries a typed value: every word the value has in search form meets a
// word of the text in search form, "*" standing for any run of characters.
inline bool carries(const QString& text, const QString& typed) {
    const QStringList have = hvx::searchfold::fold(text).split(u' ', Qt::SkipEmptyParts);
    for (const QString& term : hvx::searchfold::fold(typed).split(u' ', Qt::SkipEmptyParts)) {
        const QRegularExpression re(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(term).replace(QStringLiteral("\\*"), QStringLiteral(".*"))));
        if (std::none_of(have.begin(), have.end(), [&](const QString& w) { return re.match(w).hasMatch(); }))
            return false;
    }
    return true;
}

// The ids of the marks of register `code` whose text carries `typed`.
inline QSet<QString> carriers(const Texts& texts, qint16 code, const QString& typed) {
    QSet<QString> ids;
    const auto it = texts.find(code);
    if (it == texts.end()) return ids;
    for (auto m = it->second.begin(); m != it->second.end(); ++m)
        if (carries(m.value(), typed)) ids.insert(m.key());
    return ids;
}

// Written words that hold a character of `letters`: for each such character in turn, the
// `perLetter` words carried by most marks (then by text) that hold it and were not taken.
inline QStringList wordsWith(const Texts& texts, const QString& letters, int perLetter = 1) {
    QHash<QString, int> marks;
    for (const auto& [code, byId] : texts)
        for (const QString& text : byId) {
            QSet<QString> seen;
            for (const QString& w : writtenWords(text))
                if (std::any_of(w.begin(), w.end(), [&](QChar c) { return letters.contains(c); }) &&
                    !seen.contains(w)) {
                    seen.insert(w);
                    ++marks[w];
                }
        }
    QStringList all = marks.keys();
    std::sort(all.begin(), all.end(), [&](const QString& a, const QString& b) {
        return marks[a] != marks[b] ? marks[a] > marks[b] : a < b;
    });
    QStringList out;
    for (QChar letter : letters) {
        int taken = 0;
        for (const QString& w : all)
            if (taken < perLetter && w.contains(letter) && !out.contains(w)) {
                out << w;
                ++taken;
            }
    }
    return out;
}

// The plain word of at least four letters carried by most marks, upper-cased.
inline QString plainWord(const Texts& texts) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z]{4,}$"));
    QHash<QString, int> marks;
    for (const auto& [code, byId] : texts)
        for (const QString& text : byId)
            for (const QString& w : writtenWords(text))
                if (plain.match(w).hasMatch()) ++marks[hvx::UCase(w)];
    QString best;
    for (auto it = marks.begin(); it != marks.end(); ++it)
        if (best.isEmpty() || it.value() > marks[best] || (it.value() == marks[best] && it.key() < best))
            best = it.key();
    return best;
}

} // namespace editionwords
