#pragma once
// Pieces the three statement builders of the search object share.

#include <QString>
#include <QStringList>

namespace hvx {

// Digits of a date value (the parser leaves yyyymmdd); nothing else reaches a date literal.
QString dateDigits(const QString& v);

namespace sqlbuild {

// Field numbers of the expression language.
enum Field : qint32 {
    MAR = 0, WAR = 1, FAR = 2, VER = 3, GES = 4, REG = 5, INH = 6, ADA = 7, EDA = 8, VDA = 9,
    CLA = 10, STA = 11, INS = 12, INP = 13, INO = 14, STS = 15, WKL = 16, IMG = 17, CRY = 18,
    AKT = 19, VOC = 20, TYP = 21, VHE = 22, GEA = 23,
};

// "=", "<", ">", "<=", ">=" or "<>".
bool isComparison(const QString& op);

// The word list of a value: the value alone when it has no blank, else the value without
// blanks followed by its words, all upper-cased ("ROT BLAU": ROTBLAU, ROT, BLAU).
QStringList wordList(const QString& v);

// The goods-word condition of a WAR term with "=" (or, `negate`, "<>") on the mark ID of
// `alias`, a table or alias with an ID column: the value's word list in the bracketed style
// "(" e0 " OR ((" e1 " AND (" e2 … ")", each element a sub-select on the goods words, so
// "=" finds the marks whose goods carry the joined form or every single word. "<>" finds
// exactly the other marks: each element negated and AND and OR exchanged ("(" n0 " AND (("
// n1 " OR (" n2 … ")"). Every element tests the mark's ID, so all of them name `alias`.
QString goodsWordList(const QString& value, const QString& alias, bool negate);

// The value trimmed and without its leading "0" characters (registration and file numbers).
QString withoutLeadingZeros(const QString& v);

// The publication reference "year/issue/page" as the joined builders compare it.
QString publicationCondition(const QString& op, const QString& value, const QString& qualifier);

// The registration numbers of a REG value, each without its leading zeros, quoted and
// escaped, as "<column>='n'" joined by " OR "; "0<>0" when there is none.
QString regNrList(const QString& v, const QString& column);

// Class flags of a 6-byte class set: "<prefix>Knn<>0" joined by " OR ", or with NOTIN
// "<prefix>Knn=0" joined by " AND "; "0<>0" for an empty set.
QString classList(const QString& binary, bool notIn, const QString& prefix, bool lowerJoiners);

// Characters 1-3, 5-7 and 9-11 of a Vienna class "HHH.MMM.UUU" as numbers; a group
// written "000" counts as absent.
struct ViennaGroups {
    qint64 h = 0, m = 0, u = 0;
    bool mZero = true, uZero = true;
};
ViennaGroups viennaGroups(const QString& v);

// Whether an STS term with operator op and value s admits a status of 50 or more.
bool admitsRefused(const QString& op, double s);

} // namespace sqlbuild
} // namespace hvx
