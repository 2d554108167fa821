#pragma once
// Pieces the three statement builders of the search object share.

#include <QList>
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

// Whether a term's value is looked up in a word table of the edition (mark words and
// their translations and synonyms, the similarity words, goods, owner, representative and
// colour words) rather than compared with a text as the mark shows it.
bool readsWordTable(qint32 field, const QString& op);

// The word list of a value: the value alone when it has no blank, else the value without
// blanks followed by its words, all upper-cased ("ROT BLAU": ROTBLAU, ROT, BLAU).
QStringList wordList(const QString& v);

// The rows of one word table that carry a word: the table (or join) the rows stand in, and
// the test of one row for an element of a word list (a word, or a pattern with "*" and
// "?"). Every such table has the mark's ID in a column "id".
struct WordRows {
    QString from;
    QString (*test)(const QString& word);
};

// The goods words (t_WortWaren through t_WortWaren_Id).
const WordRows& goodsWords();
// The words of a mark text in the standard layout (t_Identisch; a leading wildcard is
// looked up in the reversed column).
const WordRows& markWords();
// The words of a mark text with their translations and synonyms (t_Wort).
const WordRows& markWordsWithTranslations();
// The test of one row of t_Wort, or of its alias `alias` when that is not empty, for a word
// (or a pattern with "*" and "?") as itself, its translation or its synonym, in brackets.
QString translatedWordTest(const QString& w, const QString& alias);

// The word groups of a mark-text value written as a group list, "(ROT WEISS)(!BLAU)" or
// "(ROT WEISS) OR (!BLAU)" with the brackets spaced as the parser leaves them: a mark
// carries the list when it carries every word of one group, a word with "!" in front being
// one it must not carry. Each group's words in order, upper-cased, "!" kept; a group
// without words drops out. Empty when the trimmed value does not begin with "(" and end
// with ")".
QList<QStringList> groupList(const QString& v);

// The condition that a value's word list puts on the mark ID of `alias`, a table or alias
// with an ID column, in the bracketed style "(" e0 " OR ((" e1 " AND (" e2 … ")", each
// element a sub-select on the rows of `rows`: the marks that carry the joined form or
// every single word. `negate` gives exactly the other marks, those without any such row
// included: each element negated and AND and OR exchanged ("(" n0 " AND ((" n1 " OR ("
// n2 … ")"). Every element tests the mark's ID, so all of them name `alias`. The sub-selects
// write their key word "Where" in mixed case, so that a run that narrows the statement by
// replacing " WHERE " leaves them alone.
QString wordListCondition(const QString& value, const QString& alias, bool negate, const WordRows& rows);

// The test that a mark carries no row of `rows` for a word (or pattern) of a group list's
// "!": on the mark ID of `alias` (the bare column ID when empty), so that a mark without any
// such row passes it. Written in mixed case like wordListCondition's sub-selects.
QString withoutWord(const QString& word, const QString& alias, const WordRows& rows);

// The goods-word condition of a WAR term with "=" (or, `negate`, "<>").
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
