#pragma once
// The fields a search row offers: caption, field code, operators and kind of value. The
// list depends on the row type (identical, similar or expert rows), the language, the
// data version (editions before 200411 lack the agent town and the exact agent search)
// and on whether only registers searched in the local data are chosen (the goods field).

#include <QList>
#include <QString>
#include <QStringList>

namespace hvx {

struct tField {
    QString sCaption;   // in the row's language
    QString sCode;      // three capitals, written into the search expression
    QString sOperators; // display order, single blanks between, "_" stands for a blank
    QString sKind;      // "*TEXT*", "*TEXT*STOPWORT", "VOKALE", "REGNR", "DATE", "STATUS",
                        // "SCHALTER", "WIEN", "BILD", "LAND", "KLASSEN" or "" (word fields)

    // The operators as shown and reported ("NOT_IN" → "NOT IN").
    QStringList operators() const;
};

// Row type texts handed to rows; any other text is the expert type.
inline const QString kTypIdent = QStringLiteral("IDENT");
inline const QString kTypAehnl = QStringLiteral("ÄHNL");

// The catalogue for a row type (compared trimmed and upper-cased), English captions or
// German ones, a data version and the goods-field flag.
QList<tField> BuildFieldCatalogue(const QString& typ, bool english, qint32 version, bool onlyBlue);

// True when the language text (trimmed, upper-cased) is "EN".
bool IsEnglishList(const QString& language);

// The row type as the catalogue reads it: "IDENT", "ÄHNL" or "" for the expert type.
QString NormalisedTyp(const QString& typ);

} // namespace hvx
