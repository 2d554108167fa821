#pragma once
// Which marks of the sample edition carry a whole text (the exact-text search "==" of mark
// texts, owner and representative names), counted from the edition's own texts rather
// than from what a search statement says. Header only, beside EditionWords.h.

#include "common/Apostrophes.h"
#include "tests/support/EditionWords.h"

#include <QRegularExpression>
#include <array>

namespace exacttexts {

using editionwords::Texts;

// A field whose whole text the exact-text search compares, with the edition's texts of it;
// `figure`: a text may stand with the figurative mark's suffix " <FIG>" (a mark text).
struct Field {
    const char* code;
    const Texts& texts;
    bool figure;
};

// The mark text, the owner's and the representative's name.
inline std::array<Field, 3> fields() {
    return {Field{"MAR", editionwords::markTexts(), true}, Field{"INH", editionwords::ownerTexts(), false},
            Field{"VER", editionwords::representativeTexts(), false}};
}

// Whether the whole of `text` is the value `typed` as the exact-text search reads it:
// letters without regard to case (the program's upper case), "*" any run of characters,
// "?" one, a typographic apostrophe the plain one; a mark text (`figure`) may carry the
// figurative mark's suffix " <FIG>". A value without apostrophe and wildcard, as the search
// form wrote every value before it kept apostrophes, also meets the text without its
// apostrophes ("LArbre" meets "L'Arbre").
inline bool isWhole(const QString& text, const QString& typed, bool figure) {
    const QString value = hvx::UCase(hvx::apostrophes::asTyped(typed).trimmed());
    QString pattern = QRegularExpression::escape(value);
    pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*"))
        .replace(QStringLiteral("\\?"), QStringLiteral("."));
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                QRegularExpression::DotMatchesEverythingOption);
    QStringList forms{hvx::UCase(text)};
    if (figure && forms[0].endsWith(QStringLiteral(" <FIG>"))) forms << forms[0].chopped(6);
    const bool plain = !value.contains(u'\'') && !value.contains(u'*') && !value.contains(u'?');
    if (plain) forms << QString(forms[0]).remove(u'\'') << QString(forms.last()).remove(u'\'');
    return std::any_of(forms.begin(), forms.end(), [&](const QString& f) { return re.match(f).hasMatch(); });
}

// The ids of the marks of register `code` whose text is `typed` as a whole.
inline QSet<QString> holders(const Texts& texts, qint16 code, const QString& typed, bool figure) {
    QSet<QString> ids;
    const auto it = texts.find(code);
    if (it == texts.end()) return ids;
    for (auto m = it->second.begin(); m != it->second.end(); ++m)
        if (isWhole(m.value(), typed, figure)) ids.insert(m.key());
    return ids;
}

// The text with an apostrophe that most marks of all registers carry (then the first by
// text); empty when none has one. The figure suffix is left out.
inline QString commonTextWithApostrophe(const Texts& texts) {
    QHash<QString, int> marks;
    for (const auto& [code, byId] : texts)
        for (QString text : byId)
            if (text.contains(u'\'')) ++marks[text.remove(QStringLiteral(" <FIG>"))];
    QString best;
    for (auto it = marks.begin(); it != marks.end(); ++it)
        if (best.isEmpty() || it.value() > marks[best] || (it.value() == marks[best] && it.key() < best))
            best = it.key();
    return best;
}

// The distinct whole texts that hold a character of `characters`, the figure suffix left
// out, in text order.
inline QStringList textsWith(const Texts& texts, const QString& characters) {
    QSet<QString> found;
    for (const auto& [code, byId] : texts)
        for (QString text : byId)
            if (std::any_of(text.begin(), text.end(), [&](QChar c) { return characters.contains(c); }))
                found.insert(text.remove(QStringLiteral(" <FIG>")));
    QStringList out(found.begin(), found.end());
    out.sort();
    return out;
}

// A pattern of a whole text with brackets: its characters up to the one after its first
// bracket, then "*".
inline QString bracketPattern(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text.at(at) != u'(' && text.at(at) != u')') ++at;
    return text.left(at + 2) + u'*';
}

} // namespace exacttexts
