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

} // namespace sampletables
