// The statements the search engine's SQL builders write (copied here as text) run
// unchanged through the database layer on the sample edition and find exactly the marks
// the maker put there.

#include "SampleEdition.h"

#include "platform/Database.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using edition::SyntheticMark;
using edition::upper;

namespace {

using Pred = std::function<bool(const SyntheticMark&)>;

// One statement and the same condition written in C++ over the generated marks. The two are kept
// in step by hand: a changed literal in the SQL needs the same change in the predicate.
struct StatementCase {
    const char* name;
    // The register, used both for choosing the marks the predicate sees and for choosing the parts
    // the statement runs on.
    int code;
    // Holds umlauts in table and column names (t_Ähnlich, Übersetzung), so it has to be read as
    // UTF-8, not Latin-1.
    const char* sql;
    // Takes a lambda or a plain function, as the SimilarityList case does with hasSimilarityText.
    Pred expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatementCase. Without it a failing case would be printed as the raw bytes of the struct instead
// of its name.
void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }

// Goes through wordRows(), the rows with their translations and synonyms, and keeps only the
// Identisch value of each. A word that stands in two rows is listed twice, which does not matter
// to the callers, as they only ask whether a word occurs.
QStringList wordsOf(const SyntheticMark& m) {
    QStringList out;
    for (const auto& r : m.wordRows()) out << r.identisch;
    return out;
}
// Compares exactly and with case, so the word must be given in the form of the rows, in capitals
// as in the statements.
bool hasWord(const SyntheticMark& m, const QString& w) { return wordsOf(m).contains(w); }
// The counterpart of (Identisch = w OR Übersetzung = w OR Synonym = w) on t_Wort. One row that
// meets any of the three is enough, since the statement then returns the mark's ID.
bool wordOrTranslation(const SyntheticMark& m, const QString& w) {
    for (const auto& r : m.wordRows())
        if (r.identisch == w || r.uebersetzung == w || r.synonym == w) return true;
    return false;
}
bool hasClass(const SyntheticMark& m, int k) { return m.klassen.contains(k); }
// The mark text is upper-cased first because the statements are expected to find it whatever its
// case: "Rotkäppchen <FIG>" meets 'ROTKÄPPCHEN'. The text passed in must already be in capitals
// and come without the figure suffix, which is tried here as the second alternative.
bool markeIs(const SyntheticMark& m, const QString& t) { return upper(m.marke) == t || upper(m.marke) == t + " <FIG>"; }
// Both numbers must come from the same entry: a mark with 26/5 and 3/1 does not meet 26/1. The
// numbers serve both tables, t_WienKl, where the statements compare text ('26', '01'), and t_Bild,
// where they compare numbers (26, 1).
bool vienna(const SyntheticMark& m, int h, int mg) {
    for (const auto& v : m.wien)
        if (v.haupt == h && v.mittel == mg) return true;
    return false;
}
// The pattern is not anchored, which matches the leading and trailing % of the LIKE it stands for.
// "A.*A.*E" and '%A%A%E%' both accept BANANE and both refuse ANKER, which has only one A. The
// letters must occur in one word, not spread over several words of the mark.
bool vowels(const SyntheticMark& m, const char* re) {
    const QRegularExpression rx(QString::fromLatin1(re));
    for (const QString& w : wordsOf(m))
        if (rx.match(w).hasMatch()) return true;
    return false;
}
// True as soon as one row has a similarity text, like the IS NOT NULL AND <> '' pair in the
// statements.
bool hasSimilarityText(const SyntheticMark& m) {
    for (const auto& r : m.wordRows())
        if (!r.aehnlich.isEmpty()) return true;
    return false;
}
// Text columns compare as text; an empty one is NULL and meets no comparison.
bool vheAfter(const SyntheticMark& m, const QString& heft, const QString& seite, bool withPage) {
    // Has to come first: a mark without a year is NULL in the table and is never found, whatever
    // its issue or page.
    if (m.vJahr.isEmpty()) return false;
    // The year 2005 is fixed here, so every statement checked with this function must ask for 2005
    // as well.
    if (m.vJahr > "2005") return true;
    if (m.vJahr != "2005") return false;
    // Without a page the issue itself counts as found, as in VHeft>='0012'. The leading zeros make
    // text order agree with number order: "0007" sorts before "0012", while "7" would sort after
    // "12".
    if (!withPage) return m.vHeft >= heft;
    // With a page, a later issue is enough by itself and the same issue needs the page too. For
    // issue "0003" and page "12", "0004" is found with any page, "0003" only from "12" on. Pages
    // are compared as text, so "9" counts as after "12".
    return m.vHeft > heft || (m.vHeft == heft && m.vSeite >= seite);
}
// Stands for #01/01/2000# in the statements. These write month before day, so #01/31/2005# is
// QDate(2005, 1, 31) in the predicates.
const QDate d2000(2000, 1, 1);

// Has no state of its own; it only hands the parameter to the single test body, which the three
// suites below share.
class EditionStatements : public testing::TestWithParam<StatementCase> {};

// The predicate picks the expected IDs from the marks in memory, the statement picks them from the
// part files, and the two sets must be equal. A mark found too many fails the case just as a
// missing one does. As sets are compared, a join that returns a mark several times does no harm,
// and Order By is not tested here but in WordHitsComeShortestFirst.
TEST_P(EditionStatements, FindTheMarksTheMakerPutThere) {
    const StatementCase& c = GetParam();
    const QSet<QString> expected = sample::idsWhere(c.code, c.expected);
    // Two empty sets would be equal and prove nothing, so each case needs at least one mark in the
    // sample that meets it. A new statement may therefore need a matching mark in the sample
    // edition first.
    ASSERT_FALSE(expected.isEmpty()) << "the sample edition should hold marks for " << c.name;
    EXPECT_EQ(sample::runOnParts(c.code, QString::fromUtf8(c.sql)), expected);
}

// Statements that reach other tables through joins and aliases. No name generator is given, so
// GoogleTest numbers the cases by position, and one inserted in the middle shifts the numbers of
// those after it. ResultCap expects every matching mark, so it holds only while the limit of 5000
// cuts nothing off.
INSTANTIATE_TEST_SUITE_P(
    JoinedBuilder, EditionStatements,
    testing::Values(
        StatementCase{"WordListAndClass", 15,
                      "SELECT W01.ID, W01.Identisch, W01.Reverse FROM (t_Identisch as W01 INNER JOIN t_Identisch as W02 "
                      "ON W01.ID = W02.ID) INNER JOIN t_Klassen ON W02.ID = t_Klassen.ID WHERE "
                      "((W01.Identisch='ROTBLAU') OR ((W01.Identisch='ROT') AND (W02.Identisch='BLAU'))) AND "
                      "(t_Klassen.K09<>0) Order By Len(W01.Identisch)",
                      [](const SyntheticMark& m) {
                          // The self-join pairs each word of a mark with each word of the same
                          // mark, so ROT and BLAU may stand in different rows. That is why two
                          // independent hasWord() calls describe it. Class 9 is the column K09.
                          return hasClass(m, 9) && (hasWord(m, "ROTBLAU") || (hasWord(m, "ROT") && hasWord(m, "BLAU")));
                      }},
        StatementCase{"ExactTextWithFigure", 15,
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke = 'X' OR t_Marke.Marke = 'X <FIG>')",
                      [](const SyntheticMark& m) { return markeIs(m, "X"); }},
        StatementCase{"ExactTextOtherCase", 15,
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke = 'ROTKÄPPCHEN' OR t_Marke.Marke = "
                      "'ROTKÄPPCHEN <FIG>')",
                      [](const SyntheticMark& m) { return markeIs(m, "ROTKÄPPCHEN"); }},
        StatementCase{"SimilarityList", 15,
                      "SELECT A01.ID, A01.Ähnlich FROM t_Ähnlich as A01 WHERE (A01.Ähnlich IS NOT NULL AND A01.Ähnlich "
                      "<> '') Order By Len(A01.Ähnlich)",
                      hasSimilarityText},
        StatementCase{"GroupList", 15,
                      "SELECT W01.ID, W01.Identisch, W01.Reverse FROM t_Identisch as W01 INNER JOIN t_Identisch as W02 "
                      "ON W01.ID = W02.ID WHERE ((W01.Identisch = 'ROT' AND W02.Identisch = 'BLAU') OR (W01.Id not in "
                      "(Select id from t_Identisch Where Identisch = 'GRUEN'))) Order By Len(W01.Identisch)",
                      [](const SyntheticMark& m) {
                          // The first branch finds a mark with ROT and BLAU even if it also has
                          // GRUEN.
                          return (hasWord(m, "ROT") && hasWord(m, "BLAU")) ||
                                 (!m.words.isEmpty() && !hasWord(m, "GRUEN"));
                      }},
        StatementCase{"DateFrom", 15, "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ADatum>=#01/31/2005#)",
                      [](const SyntheticMark& m) { return m.aDatum >= QDate(2005, 1, 31); }},
        StatementCase{"PublicationIssue", 15,
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.VJahr>'2005' OR (t_Marke.VJahr='2005' AND "
                      "t_Marke.VHeft>='0012'))",
                      [](const SyntheticMark& m) { return vheAfter(m, "0012", "", false); }},
        StatementCase{"ViennaClass", 15,
                      "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_WienKl as E01 ON t_Marke.ID = E01.ID WHERE "
                      "(E01.Hauptgruppe='26' AND E01.Mittelgruppe='01')",
                      [](const SyntheticMark& m) { return vienna(m, 26, 1); }},
        StatementCase{"ImageClass", 15,
                      "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_Bild as B01 ON t_Marke.ID = B01.ID WHERE "
                      "(B01.Hauptgruppe=26 AND B01.Mittelgruppe=1)",
                      [](const SyntheticMark& m) { return vienna(m, 26, 1); }},
        StatementCase{"Country", 35,
                      "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_Länder ON t_Marke.ID = t_Länder.ID WHERE "
                      "(t_Länder.LDE<>0)",
                      [](const SyntheticMark& m) { return m.laender.contains("DE"); }},
        StatementCase{"RegistrationNumbers", 15,
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.RegNr='123' OR t_Marke.RegNr='456')",
                      [](const SyntheticMark& m) { return m.regNr == "123" || m.regNr == "456"; }},
        StatementCase{"ResultCap", 15,
                      "SELECT top 5000 t_Marke.ID from t_Marke where ID in (SELECT t_Marke.ID FROM t_Marke WHERE "
                      "(t_Marke.ADatum>#01/01/2000#))",
                      [](const SyntheticMark& m) { return m.aDatum > d2000; }}));

// Here conditions on a second table are nested as [ID] IN (SELECT ...) instead of joined, and most
// statements ask for DISTINCT IDs. Several conditions repeat those of the suite above, so both
// ways of writing them are held against the same marks.
INSTANTIATE_TEST_SUITE_P(
    FieldWise, EditionStatements,
    testing::Values(
        StatementCase{"WordOrTranslation", 15,
                      "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch = 'ABC' or Übersetzung = 'ABC' or Synonym = "
                      "'ABC')",
                      [](const SyntheticMark& m) { return wordOrTranslation(m, "ABC"); }},
        StatementCase{"WordAndOwner", 15,
                      "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch = 'ABC' or Übersetzung = 'ABC' or Synonym = "
                      "'ABC') AND [ID] IN (SELECT [ID] FROM t_Inhaber WHERE (Name = 'ALPHA'))",
                      [](const SyntheticMark& m) {
                          // The owner is compared by the whole name: "Alpha" is found, "Alpha
                          // GmbH" is not. The OwnerWordAndClass cases below look for single words
                          // in t_WortInhaber instead, where a longer name can be met through one
                          // of its words.
                          return wordOrTranslation(m, "ABC") && upper(m.inhaber.name) == "ALPHA";
                      }},
        StatementCase{"SimilarityRows", 15,
                      "SELECT * FROM t_Wort WHERE (Identisch = 'BLUE' OR Identisch = 'SKY' OR Identisch = 'BLUESKY' OR "
                      "Ähnlich_Bit <> 0)",
                      [](const SyntheticMark& m) {
                          // The bit is enough by itself, so a mark whose words are neither BLUE
                          // nor SKY is still expected when one of its rows has it set.
                          for (const auto& r : m.wordRows())
                              if (r.aehnlichBit || r.identisch == "BLUE" || r.identisch == "SKY") return true;
                          return false;
                      }},
        StatementCase{"WordAndClassSubSelect", 15,
                      "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch = 'ROT' or Übersetzung = 'ROT' or Synonym = "
                      "'ROT') AND [ID] IN (SELECT [ID] FROM t_Klassen WHERE ((K09<>0)))",
                      [](const SyntheticMark& m) { return wordOrTranslation(m, "ROT") && hasClass(m, 9); }},
        StatementCase{"WholeMark", 15, "SELECT DISTINCT [ID] FROM t_Marke WHERE (Marke = 'ABC' OR Marke = 'ABC <FIG>')",
                      [](const SyntheticMark& m) { return markeIs(m, "ABC"); }},
        StatementCase{"ColourPattern", 15, "SELECT DISTINCT [ID] FROM t_WortFarben WHERE (Farbe LIKE 'RO%')",
                      [](const SyntheticMark& m) { return m.farben.contains("ROT"); }},
        StatementCase{"Vowels", 15, "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch LIKE '%A%A%E%')",
                      [](const SyntheticMark& m) { return vowels(m, "A.*A.*E"); }},
        StatementCase{"Countries", 35, "SELECT DISTINCT [ID] FROM t_Länder WHERE (LDE<>0 OR LFR<>0)",
                      [](const SyntheticMark& m) { return m.laender.contains("DE") || m.laender.contains("FR"); }},
        StatementCase{"PublicationBefore", 15,
                      "SELECT DISTINCT [ID] FROM t_Marke WHERE (VJahr<'2005' OR (VJahr='2005' AND VHeft<'0007'))",
                      [](const SyntheticMark& m) {
                          // The empty year must be ruled out explicitly here: as a string "" is
                          // less than "2005", but in the table it is NULL and meets no comparison.
                          // The statement asks for issues before '0007', so issue "0006" of 2005
                          // is found and "0007" is not.
                          return !m.vJahr.isEmpty() && (m.vJahr < "2005" || (m.vJahr == "2005" && m.vHeft < "0007"));
                      }},
        StatementCase{"ViennaText", 15,
                      "SELECT DISTINCT [ID] FROM t_WienKl WHERE (Hauptgruppe = '26' AND Mittelgruppe = '01')",
                      [](const SyntheticMark& m) { return vienna(m, 26, 1); }},
        StatementCase{"ImageNumbers", 15, "SELECT DISTINCT [ID] FROM t_Bild WHERE (Hauptgruppe = 26 AND Mittelgruppe = 1)",
                      [](const SyntheticMark& m) { return vienna(m, 26, 1); }},
        StatementCase{"Status", 15, "SELECT DISTINCT [ID] FROM t_Marke WHERE (Status = 10 OR Status = 30)",
                      [](const SyntheticMark& m) { return m.status == 10 || m.status == 30; }},
        StatementCase{"NumberList", 15, "SELECT DISTINCT [ID] FROM t_Marke WHERE ((RegNr = '123' or RegNr = '456'))",
                      [](const SyntheticMark& m) { return m.regNr == "123" || m.regNr == "456"; }},
        StatementCase{"DateCondition", 15, "SELECT DISTINCT [ID] FROM t_Marke WHERE (ADatum >= #01/31/2005#)",
                      [](const SyntheticMark& m) { return m.aDatum >= QDate(2005, 1, 31); }}));

// Shared by the Words cases of both registers. The capped cases at the end of the macro repeat the
// condition with TOP 5000 and use the same predicate, so a change to one belongs in the other.
const char* const kAbWords =
    "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM t_Wort as W01 WHERE ((W01.Identisch='AB' OR "
    "W01.Übersetzung='AB' OR W01.Synonym='AB'))";

// The word-table builder's statements, on the register of the older layout (55) and on
// the standard layout, which carries t_Wort too.
#define WORD_TABLE_CASES(code)                                                                                        \
    StatementCase{"Words" #code, code, kAbWords, [](const SyntheticMark& m) { return wordOrTranslation(m, "AB"); }},   \
        StatementCase{"Similar" #code, code,                                                                          \
                      "SELECT W01.ID, W01.Identisch, W01.Ähnlich FROM t_Wort as W01 WHERE (W01.Identisch='AB' OR "     \
                      "(W01.Ähnlich IS NOT NULL AND W01.Ähnlich <> ''))",                                              \
                      [](const SyntheticMark& m) { return hasWord(m, "AB") || hasSimilarityText(m); }},               \
        StatementCase{"Apostrophe" #code, code,                                                                       \
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke = 'L''ARBRE' OR t_Marke.Marke = "           \
                      "'L''ARBRE <FIG>')",                                                                             \
                      [](const SyntheticMark& m) { return markeIs(m, "L'ARBRE"); }},                                   \
        StatementCase{"Dates" #code, code,                                                                            \
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ADatum>#01/01/2000#) AND "                        \
                      "((t_Marke.EDatum>#01/01/2001#) OR (t_Marke.EDatum<#01/01/1999#))",                              \
                      [](const SyntheticMark& m) {                                                                     \
                          return m.aDatum > d2000 && m.eDatum.isValid() &&                                             \
                                 (m.eDatum > QDate(2001, 1, 1) || m.eDatum < QDate(1999, 1, 1));                       \
                      }},                                                                                              \
        StatementCase{"OwnerWordAndClass" #code, code,                                                                \
                      "SELECT I01.ID, I01.Inhaber FROM t_WortInhaber as I01 INNER JOIN t_Klassen ON I01.ID = "         \
                      "t_Klassen.ID WHERE (I01.Inhaber = 'ALPHA') AND (t_Klassen.K25<>0)",                             \
                      [](const SyntheticMark& m) { return m.inhaberWords().contains("ALPHA") && hasClass(m, 25); }},  \
        StatementCase{"WordDateClass" #code, code,                                                                    \
                      "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM (t_Wort as W01 INNER JOIN t_Marke ON "       \
                      "W01.ID = t_Marke.ID) INNER JOIN t_Klassen ON t_Marke.ID = t_Klassen.ID WHERE "                  \
                      "((W01.Identisch='AB' OR W01.Übersetzung='AB' OR W01.Synonym='AB')) AND "                        \
                      "(t_Marke.ADatum>#01/01/2000#) AND (t_Klassen.K25<>0)",                                          \
                      [](const SyntheticMark& m) {                                                                     \
                          return wordOrTranslation(m, "AB") && m.aDatum > d2000 && hasClass(m, 25);                    \
                      }},                                                                                              \
        StatementCase{"Colours" #code, code,                                                                          \
                      "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_WortFarben as F01 ON t_Marke.ID = F01.ID WHERE "    \
                      "(F01.Farbe='ROTBLAU' OR (F01.Farbe='ROT' AND (F01.ID in (select FX01.ID from t_WortFarben as "  \
                      "FX01 where FX01.Farbe='BLAU'))))",                                                              \
                      [](const SyntheticMark& m) { return m.farben.contains("ROT") && m.farben.contains("BLAU"); }},  \
        StatementCase{"OwnerWords" #code, code,                                                                       \
                      "SELECT I01.ID, I01.Inhaber FROM t_WortInhaber as I01 WHERE (I01.Inhaber = 'ROTEROSE' OR "       \
                      "(I01.Inhaber = 'ROTE' AND (I01.ID in (select IX01.ID from t_WortInhaber as IX01 where "         \
                      "IX01.Inhaber = 'ROSE'))))",                                                                     \
                      [](const SyntheticMark& m) {                                                                     \
                          const QStringList w = m.inhaberWords();                                                      \
                          return w.contains("ROTEROSE") || (w.contains("ROTE") && w.contains("ROSE"));                 \
                      }},                                                                                              \
        StatementCase{"Street" #code, code,                                                                           \
                      "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_Inhaber ON t_Marke.ID = t_Inhaber.ID WHERE "        \
                      "(t_Inhaber.Strasse LIKE 'HAUPT%')",                                                             \
                      [](const SyntheticMark& m) { return upper(m.inhaber.strasse).startsWith("HAUPT"); }},           \
        StatementCase{"PublicationPage" #code, code,                                                                  \
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.VJahr>'2005' OR (t_Marke.VJahr='2005' AND "       \
                      "t_Marke.VHeft>'0003') OR (t_Marke.VJahr='2005' AND t_Marke.VHeft='0003' AND "                   \
                      "t_Marke.vSeite>='12'))",                                                                        \
                      [](const SyntheticMark& m) { return vheAfter(m, "0003", "12", true); }},                         \
        StatementCase{"ThreeD" #code, code, "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.DreiD <> 0)",               \
                      [](const SyntheticMark& m) { return m.dreiD; }},                                                 \
        StatementCase{"WordMarks" #code, code, "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Markenart='W')",         \
                      [](const SyntheticMark& m) { return m.markenart == "W"; }},                                      \
        StatementCase{"VowelAlias" #code, code,                                                                       \
                      "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM t_Wort as W01 WHERE (W01.Identisch LIKE "    \
                      "'%A%A%E%')",                                                                                    \
                      [](const SyntheticMark& m) { return vowels(m, "A.*A.*E"); }},                                    \
        StatementCase{"EditionStatus" #code, code,                                                                    \
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Status=10 OR t_Marke.ID IN (Select ID From "      \
                      "t_Vantrel Where Status=10 AND Ausgabe='2026-12'))",                                             \
                      [](const SyntheticMark& m) { return m.status == 10; }},                                          \
        StatementCase{"Changed" #code, code,                                                                          \
                      "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Geändert>#01/01/2020# OR t_Marke.Status >= 50)",  \
                      [](const SyntheticMark& m) { return m.geaendert > QDate(2020, 1, 1) || m.status >= 50; }},       \
        StatementCase{"CappedWords" #code, code,                                                                      \
                      "SELECT TOP 5000 W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM t_Wort as W01 WHERE "               \
                      "((W01.Identisch='AB' OR W01.Übersetzung='AB' OR W01.Synonym='AB'))",                            \
                      [](const SyntheticMark& m) { return wordOrTranslation(m, "AB"); }}

// The macro yields a comma-separated list without a comma at its end, so two expansions can stand
// side by side in Values(). #code becomes part of the name, giving Words55 and Words15. A case
// added to the macro needs matching marks in both registers. Its Dates predicate checks
// eDatum.isValid() because an invalid QDate sorts before every valid one and would pass as earlier
// than 1999. EditionStatus can look at m.status alone since t_Vantrel carries the same status as
// t_Marke, which TablesAgreeWithEachOther checks.
INSTANTIATE_TEST_SUITE_P(WordTable, EditionStatements, testing::Values(WORD_TABLE_CASES(55), WORD_TABLE_CASES(15)));

// Passing a list as the last argument keeps the rows in the order they were returned, one list for
// each part. The order is checked within a part only, because every part is queried by itself and
// the lengths start again with the next one.
TEST(EditionStatementsOrder, WordHitsComeShortestFirst) {
    QList<QStringList> rows;
    sample::runOnParts(15,
                       "SELECT A01.ID, A01.Ähnlich FROM t_Ähnlich as A01 WHERE (A01.Ähnlich IS NOT NULL AND "
                       "A01.Ähnlich <> '') Order By Len(A01.Ähnlich)",
                       &rows);
    for (const QStringList& part : rows) {
        // A part without rows would pass the loop below with nothing compared.
        ASSERT_FALSE(part.isEmpty());
        // A row is its columns joined by "|", and section('|', 1) drops the ID: "1|ROT" leaves
        // "ROT", of length 3. Equal lengths are allowed, as the statement names no second sort
        // key. Starting at 1 gives every row a predecessor.
        for (int i = 1; i < part.size(); ++i)
            EXPECT_LE(part[i - 1].section('|', 1).size(), part[i].section('|', 1).size());
    }
}

// Register 15 stands for the standard layout and 55 for the older one. The table name is written
// in small letters, so the first call also shows that t_Identisch is found regardless of case.
TEST(EditionStatementsLayout, OnlyTheOlderLayoutLacksTheWordTables) {
    EXPECT_NO_THROW(sample::runOnParts(15, "select top 1 * from t_identisch"));
    // A try block rather than EXPECT_THROW, because the error number matters as well: another
    // database error, such as a statement that cannot be parsed, must not pass for a missing
    // table. FAIL() is reached only if the statement succeeds, and an exception of another type
    // leaves the test and is reported as a failure by GoogleTest.
    try {
        sample::runOnParts(55, "select top 1 * from t_identisch");
        FAIL() << "register 55 has the word-table layout";
    } catch (const hvx::RuntimeError& e) {
        EXPECT_EQ(e.number(), hvx::db::err::NoSuchTable);
    }
}

} // namespace
