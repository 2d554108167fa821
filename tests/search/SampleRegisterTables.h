#pragma once
// The tables of one register of the sample edition, read over its ten index parts into
// memory, so that a test can say which marks a term must find by looking at what the
// register stores (mark texts and words, goods, owners, dates, flags, classes, countries,
// image classes) rather than at the statement the search builds.

#include "platform/Ansi.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace sampletables {

struct Mark {
    QString id, marke, markenart, regnr, aktenzeichen;
    int status = 0;
    // Dates as the edition stores them ("yyyy-mm-dd"), empty for none.
    QString adatum, edatum, vdatum, stand, geaendert;
    QString vjahr, vheft, vseite; // empty for none
    bool dreiD = false, durchgesetzt = false, farbig = false, hoermarke = false;
};

struct Owner {
    QString name, strasse, postleitzahl, ort;
};

struct Register {
    int code = 0;
    // No t_Identisch: the words of a mark stand in t_Wort with translation and synonym.
    bool wordLayout = false;
    QHash<QString, Mark> marks;
    QHash<QString, QStringList> identisch;                  // t_Identisch (standard layout)
    QHash<QString, QList<std::array<QString, 3>>> wort;     // t_Wort: word, translation, synonym
    QHash<QString, QStringList> goodsWords, colours, ownerWords, agentWords, goodsTexts, agents;
    QHash<QString, QList<Owner>> owners;
    QHash<QString, QSet<int>> classes;
    QHash<QString, QSet<QString>> countries; // the codes of the columns L.. that are set
    QHash<QString, QList<std::array<int, 3>>> vienna, images;

    QSet<QString> where(const std::function<bool(const Mark&)>& pred) const {
        QSet<QString> ids;
        for (const Mark& m : marks)
            if (pred(m)) ids.insert(m.id);
        return ids;
    }
};

// The register of the sample edition, read once per test program.
const Register& sampleRegister(int code);

// Whether a stored text meets a value of the expression as the database compares them:
// without regard to case, "*" standing for any run of characters and "?" for one.
bool like(const QString& stored, const QString& value);

// Whether one of the texts meets the value.
bool anyLike(const QStringList& texts, const QString& value);

// The word list of a value: the value alone, or, with blanks, the value without them
// followed by its words ("ROT BLAU": ROTBLAU, ROT, BLAU); a mark carries the value when one
// of its words meets the first entry or, for every further entry, one of its words meets it.
QStringList wordList(const QString& value);
bool carriesList(const QStringList& words, const QString& value);

// The words of a mark as a search reads them for a mark-text term: the joined search reads
// t_Identisch where the register has it; term by term, and in the word-table layout, every
// word with its translation and synonym.
QStringList searchedWords(const Register& r, bool joined, const Mark& m);

// The value held by most marks among those `of` gives, then the smallest; blank values and
// values with an apostrophe or a wildcard are passed over.
template <class Of>
QString mostFrequent(const Register& r, Of of, int minLength = 1) {
    QHash<QString, int> marks;
    for (const Mark& m : r.marks) {
        QSet<QString> seen;
        for (const QString& v : of(m))
            if (v.size() >= minLength && !v.contains(u'\'') && !v.contains(u'*') && !v.contains(u'?') &&
                !v.trimmed().isEmpty() && !seen.contains(v)) {
                seen.insert(v);
                ++marks[v];
            }
    }
    QString best;
    for (auto it = marks.begin(); it != marks.end(); ++it)
        if (best.isEmpty() || it.value() > marks[best] || (it.value() == marks[best] && it.key() < best)) best = it.key();
    return best;
}


} // namespace sampletables
