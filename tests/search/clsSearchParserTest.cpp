#include "clsSearchProbe.h"

#include "common/clsKlassen.h"
#include "platform/ErrorPrompt.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using hvx::clsSearch;
using hvx::clsSearchProbe;

namespace {

struct Term {
    qint32 feld;
    const char* op;
    const char* wert; // "cls:<list>" stands for the 6-byte set of that class list
    const char* verknuepfung = "AND";
};

struct ParseCase {
    const char* expression;
    qint32 error;
    const char* formel; // nullptr: the formula stays untouched
    qint32 kind;        // -1: not checked
    std::vector<Term> terms = {};
};

// Names the case by its expression: the default printer dumps the struct's bytes, padding
// and pointers included, so test names changed from run to run and read uninitialised memory.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.expression; }

QString expectedValue(const char* wert) {
    const QString w = QString::fromUtf8(wert);
    if (!w.startsWith("cls:")) return w;
    hvx::clsKlassen k;
    k.setKlassentext(w.mid(4));
    return k.Binary();
}

class ParserTest : public ::testing::TestWithParam<ParseCase> {
protected:
    void SetUp() override { hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>()); }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
};

} // namespace

TEST_P(ParserTest, Expression) {
    const ParseCase& c = GetParam();
    clsSearch s;
    const auto p = clsSearchProbe::parse(s, QString::fromUtf8(c.expression));
    EXPECT_EQ(p.errorCode, c.error);
    EXPECT_EQ(p.formel, c.formel ? QString::fromUtf8(c.formel) : QStringLiteral("<old>"));
    if (c.kind >= 0) {
        EXPECT_EQ(p.kind, c.kind);
    }
    if (!c.terms.empty()) {
        ASSERT_EQ(clsSearchProbe::termAnzahl(s), qint32(c.terms.size()));
        for (int i = 1; i <= int(c.terms.size()); ++i) {
            const Term& t = c.terms[i - 1];
            EXPECT_EQ(clsSearchProbe::feld(s, i), t.feld) << "term " << i;
            EXPECT_EQ(clsSearchProbe::op(s, i), QString::fromUtf8(t.op)) << "term " << i;
            EXPECT_EQ(clsSearchProbe::wert(s, i), expectedValue(t.wert)) << "term " << i;
            EXPECT_EQ(clsSearchProbe::verknuepfung(s, i), QString::fromUtf8(t.verknuepfung)) << "term " << i;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Expressions, ParserTest, ::testing::Values(
    // Formulas and kinds of search.
    ParseCase{"mar ~ 'lumina'", 0, "01", 2, {{0, "~", "LUMINA"}}},
    ParseCase{"MAR~'LUMINA'", 0, "01", 2, {{0, "~", "LUMINA"}}},
    ParseCase{"(MAR ~ 'LUMINA' AND CLA IN '9,42') OR (MAR = 'LUMEN')", 0, "( 01 AND 02 ) OR ( 03 )", 2,
              {{0, "~", "LUMINA"}, {10, "IN", "cls:9,42"}, {0, "=", "LUMEN", "OR"}}},
    ParseCase{"(MAR ~ 'LUMINA' AND GEA >= '01.02.2014') OR (MAR = 'LUMEN' AND GEA >= '01.02.2014')", 0,
              "( 01 AND 02 ) OR ( 03 AND 04 )", 2,
              {{0, "~", "LUMINA"}, {23, ">=", "20140201"}, {0, "=", "LUMEN", "OR"}, {23, ">=", "20140201"}}},
    ParseCase{"MAR = 'LUMEN'", 0, "01", 1},
    ParseCase{"MAR = 'LUMEN' AND WAR = 'KAFFEE'", 0, "01 AND 02", 7},
    ParseCase{"WAR = 'KAFFEE'", 0, "01", 6},
    ParseCase{"INH == 'X' AND INO = 'Y'", 0, "01 AND 02", 4},
    ParseCase{"VER = 'X' AND CLA IN '3'", 0, "01 AND 02", 5},
    ParseCase{"CLA IN '9'", 0, "01", 7},
    ParseCase{"VOC = 'AEI'", 0, "01", 7, {{20, "=", "AEI"}}},
    ParseCase{"((MAR = 'A'))", 0, "01", 1},
    ParseCase{"((MAR = 'A') OR (MAR = 'B'))", 0, "01 ) OR ( 02", 1},
    ParseCase{"MAR = 'A' AND", 0, "01 AND", 1},
    ParseCase{"MAR =", 0, "01", 1, {{0, "=", ""}}},
    ParseCase{"MAR", 0, "01", 7, {{0, "", ""}}},
    ParseCase{"", 0, "", 7},
    // Values.
    // An apostrophe is no character of a word: the word tables hold ONEIL.
    ParseCase{"MAR = 'O''NEIL'", 0, "01", 1, {{0, "=", "ONEIL"}}},
    ParseCase{"MAR = 'O''NEIL' AND WAR = 'X'", 0, "01 AND 02", 7, {{0, "=", "ONEIL"}, {1, "=", "X"}}},
    ParseCase{"MAR = \"A B\"", 0, "01", 1, {{0, "=", "A B"}}},
    ParseCase{"MAR = '*LUM*'", 0, "01", 1, {{0, "=", "*LUM*"}}},
    // A value looked up in a word table has its letters as the tables hold them; the
    // mark's own texts, the owner's address and every other character stay as written.
    ParseCase{"MAR = 'Zuckergüsse' AND MAR = 'ZUCKERGUESSE' AND MAR ~ 'GRÜß' AND MAR <> 'Öl'", 0, "01 AND 02 AND 03 AND 04", -1,
              {{0, "=", "ZUCKERGUESSE"}, {0, "=", "ZUCKERGUESSE"}, {0, "~", "GRUESS"}, {0, "<>", "OEL"}}},
    ParseCase{"MAR = '(RÖT)(!BLÄU*)' AND MAR = 'Ä?O''N%' AND MAR == 'Jürgen'", 0, "01 AND 02 AND 03", -1,
              {{0, "=", "( ROET ) ( !BLAEU* )"}, {0, "=", "AE?ON"}, {0, "==", "JÜRGEN"}}},
    ParseCase{"INH = 'Jürgen' AND INH == 'Jürgen' AND VER = 'Weiß' AND VER == 'Weiß' AND INO = 'Köln'", 0, "01 AND 02 AND 03 AND 04 AND 05", -1,
              {{6, "=", "JUERGEN"}, {6, "==", "JÜRGEN"}, {3, "=", "WEISS"}, {3, "==", "WEIß"}, {14, "=", "KÖLN"}}},
    ParseCase{"WAR = 'Süße' AND WAR == 'Süße' AND FAR = 'grün' AND FAR == 'grün'", 0, "01 AND 02 AND 03 AND 04", -1,
              {{1, "=", "SUESSE"}, {1, "==", "SÜßE"}, {2, "=", "GRUEN"}, {2, "==", "GRUEN"}}},
    // A whole text ("==") keeps its brackets, the words AND and OR between them and a
    // bracket that closes nothing, in single or double quotes; only runs of blanks shrink.
    // A word value loses its brackets as the search form's words do, but for a group list's.
    ParseCase{"MAR == 'Hallo (Welt)'", 0, "01", 1, {{0, "==", "HALLO (WELT)"}}},
    ParseCase{"((MAR == '((X))'))", 0, "01", 1, {{0, "==", "((X))"}}},
    ParseCase{"(MAR == \"(Tag) or (Nacht)\" AND INH == 'Black and White (Holdings) Ltd') OR (VER==' Smiley  :-) ')",
              0, "( 01 AND 02 ) OR ( 03 )", 7,
              {{0, "==", "(TAG) OR (NACHT)"}, {6, "==", "BLACK AND WHITE (HOLDINGS) LTD"}, {3, "==", "SMILEY :-)", "OR"}}},
    ParseCase{"MAR == 'L''Arbre (X)' AND MAR = 'A(B)' AND MAR = '(ROT WEISS)(BLAU)'", 0, "01 AND 02 AND 03", 1,
              {{0, "==", "L''ARBRE (X)"}, {0, "=", "AB"}, {0, "=", "( ROT WEISS ) ( BLAU )"}}},
    // A double-quoted value ends at the next double quote: an apostrophe in it is one of
    // its characters, and a whole text after it keeps its brackets.
    ParseCase{"MAR <> \"L'Arbre\" AND MAR == 'Hallo (Welt)'", 0, "01 AND 02", 1,
              {{0, "<>", "LARBRE"}, {0, "==", "HALLO (WELT)"}}},
    ParseCase{"TYP <> \"'\" AND MAR == '(Tag) or (Nacht)'", 0, "01 AND 02", 7,
              {{21, "<>", "'"}, {0, "==", "(TAG) OR (NACHT)"}}},
    ParseCase{"MAR = \"(Rot) OR (L'Arbre)\" AND INH == \"Müller (GmbH & Co.) KG\"", 0, "01 AND 02", 7,
              {{0, "=", "(ROT) OR (LARBRE)"}, {6, "==", "MÜLLER (GMBH & CO.) KG"}}},
    // A name as typed: the characters no word holds go ("&", dots, commas, brackets,
    // slashes), a word made only of them drops out, blanks stay single; the owner's address
    // and a whole name keep theirs.
    ParseCase{"INH = 'Schmelzend GmbH & Co. KG' AND INH == 'Schmelzend GmbH & Co. KG' AND INS = 'A & B'", 0,
              "01 AND 02 AND 03", -1,
              {{6, "=", "SCHMELZEND GMBH CO KG"}, {6, "==", "SCHMELZEND GMBH & CO. KG"}, {12, "=", "A & B"}}},
    ParseCase{"VER = 'Müller, Dr. (Köln) / Partner' AND FAR = 'rot/weiß' AND WAR = 'Kaffee, Tee & Kakao'", 0,
              "01 AND 02 AND 03", -1,
              {{3, "=", "MUELLER DR KOELN PARTNER"}, {2, "=", "ROT WEISS"}, {1, "=", "KAFFEE TEE KAKAO"}}},
    ParseCase{"MAR = '(Rot-Weiß) (!Blau)' AND MAR ~ 'Coca-Cola' AND MAR <> 'A&B*' AND INH = '&'", 0,
              "01 AND 02 AND 03 AND 04", -1,
              {{0, "=", "(ROT WEISS) (!BLAU)"}, {0, "~", "COCA COLA"}, {0, "<>", "A B*"}, {6, "=", ""}}},
    // A "!" that begins a word leaves the word out wherever it is written: words with one
    // are the one group they make; a "!" inside or after a word is part of it. Only "="
    // leaves words out.
    ParseCase{"MAR = '!Rot' AND MAR = 'Rot & !Blau-!Gelb' AND MAR = 'Yahoo! Do!t' AND MAR = \"!!Blau\"", 0,
              "01 AND 02 AND 03 AND 04", -1,
              {{0, "=", "(!ROT)"}, {0, "=", "(ROT !BLAU !GELB)"}, {0, "=", "YAHOO DOT"}, {0, "=", "(!BLAU)"}}},
    ParseCase{"MAR = '!Rot*' AND MAR = '(Rot_) OR (!Blau)'", 0, "01 AND 02", -1,
              {{0, "=", "(!ROT*)"}, {0, "=", "(ROT) OR (!BLAU)"}}},
    ParseCase{"MAR <> '!Rot'", 131, nullptr, -1, {}},
    ParseCase{"MAR = 'Gelb' AND MAR ~ 'Rot !Blau'", 131, nullptr, -1, {}},
    ParseCase{"MAR <> '(&)'", 131, nullptr, -1, {}},
    ParseCase{"MAR == '!Rot'", 0, "01", -1, {{0, "==", "!ROT"}}},
    // Only a mark value leaves out the word behind a "!": a goods, owner, representative or
    // colour value that reads the word tables is refused with one, in a group list or not,
    // under any operator; one inside or after a word, or without a word behind it, goes.
    ParseCase{"WAR = '!Kaffee'", 131, nullptr, -1, {}},
    ParseCase{"MAR = 'Rot' AND WAR <> 'Tee & !Kaffee'", 131, nullptr, -1, {}},
    ParseCase{"INH = 'Meier,!!Co'", 131, nullptr, -1, {}},
    ParseCase{"VER = '(Meier) OR (!Schmidt)'", 131, nullptr, -1, {}},
    ParseCase{"FAR == 'Rot-!Blau'", 131, nullptr, -1, {}},
    ParseCase{"INH = \"!Kaf*\"", 131, nullptr, -1, {}},
    ParseCase{"WAR = 'Yahoo! Do!t' AND INH == '!Meier' AND FAR = 'Rot !' AND VER = 'Kaffee!Tee' AND WAR == '!Tee'", 0,
              "01 AND 02 AND 03 AND 04 AND 05", -1,
              {{1, "=", "YAHOO DOT"}, {6, "==", "!MEIER"}, {2, "=", "ROT"}, {3, "=", "KAFFEETEE"}, {1, "==", "!TEE"}}},
    // Pasted from a list or a web page: a tab, a line break, a no-break space or an
    // invisible joiner between the words is no character of them.
    ParseCase{"INH = 'Schmelzend\tGmbH\r\nCo.\u00a0KG' AND VER = 'Kanzlei\u200bRoth'", 0, "01 AND 02", -1,
              {{6, "=", "SCHMELZEND GMBH CO KG"}, {3, "=", "KANZLEIROTH"}}},
    ParseCase{"MAR == A(B)", 101, nullptr, 1, {{0, "==", "A"}}},
    ParseCase{"(MAR == '(A'", 111, nullptr, 1, {{0, "==", "(A"}}},
    ParseCase{"MAR == 'A)' )", 111, nullptr, 1, {{0, "==", "A)"}}},
    ParseCase{"ADA >= '01.02.2003'", 0, "01", 7, {{7, ">=", "20030201"}}},
    ParseCase{"EDA <> '1.2.2003'", 0, "01", 7, {{8, "<>", "20030201"}}},
    ParseCase{"STA < '2014-06-16'", 0, "01", 7, {{11, "<", "20140616"}}},
    ParseCase{"STS = '020'", 0, "01", 7, {{15, "=", "20"}}},
    ParseCase{"STS = 'ABC'", 0, "01", 7, {{15, "=", "0"}}},
    ParseCase{"STS <= '255'", 0, "01", 7, {{15, "<=", "255"}}},
    ParseCase{"STS < '1.5'", 0, "01", 7, {{15, "<", "1.5"}}},
    ParseCase{"STS > '254.50x'", 0, "01", 7, {{15, ">", "254.5"}}},
    ParseCase{"STS = '-0'", 0, "01", 7, {{15, "=", "0"}}},
    ParseCase{"STS = '255.000'", 0, "01", 7, {{15, "=", "255"}}},
    ParseCase{"IMG = '26.1.2.4'", 0, "01", 7, {{17, "=", "026.001.002"}}},
    ParseCase{"WKL = '26.1'", 0, "01", 7, {{16, "=", "026.001.000"}}},
    ParseCase{"IMG = '5'", 0, "01", 7, {{17, "=", "005.000.000"}}},
    ParseCase{"WKL = '1.2.3'", 0, "01", 7, {{16, "=", "001.002.003"}}},
    ParseCase{"WKL = '1234.05.6.7'", 0, "01", 7, {{16, "=", "234.005.006"}}},
    ParseCase{"CLA IN '1-45'", 0, "01", 7, {{10, "IN", "cls:1-45"}}},
    ParseCase{"CLA NOT IN '9,42'", 0, "01", 7, {{10, "NOTIN", "cls:9,42"}}},
    ParseCase{"CLA NOTIN '9-11'", 0, "01", 7, {{10, "NOTIN", "cls:9-11"}}},
    ParseCase{"TYP <> ' 3D '", 0, "01", 7, {{21, "<>", "3D"}}},
    ParseCase{"CRY = 'de'", 0, "01", 7, {{18, "=", "DE"}}},
    ParseCase{"REG IN '0123'", 0, "01", 7, {{5, "IN", "0123"}}},
    ParseCase{"AKT <= '0123'", 0, "01", 7, {{19, "<=", "0123"}}},
    // Errors: the formula stays as it was.
    ParseCase{"MAR = ABC DEF", 101, nullptr, 1, {{0, "=", "ABC"}}},
    ParseCase{"MAR = 'A' XOR MAR = 'B'", 101, nullptr, 1},
    ParseCase{"XYZ = 'X'", 102, nullptr, 0},
    ParseCase{"SWO == 'X'", 102, nullptr, 0},
    ParseCase{"MAR = 'A' AND MAX = 'B'", 102, nullptr, 1},
    ParseCase{"MAR 'X'", 103, nullptr, 0},
    ParseCase{"MAR = 'LUM", 104, nullptr, 1},
    ParseCase{"MAR = \"LUM", 104, nullptr, 1},
    ParseCase{"(MAR = 'A'", 111, nullptr, 1},
    ParseCase{"MAR = 'A')", 111, nullptr, 1},
    ParseCase{"WAR ~ 'X'", 120, nullptr, 6}, // the kind is not finished after an error
    ParseCase{"FAR <> 'ROT'", 120, nullptr, 7},
    ParseCase{"REG NOT IN '1'", 120, nullptr, 7},
    ParseCase{"ADA IN '01.01.2000'", 120, nullptr, 7},
    ParseCase{"STS ~ '1'", 120, nullptr, 7},
    ParseCase{"TYP < '1'", 120, nullptr, 7},
    ParseCase{"CLA = '9'", 120, nullptr, 0},
    // A file-number term without a comparison, or a class term cut off before its
    // operator, would drop out of the statement unseen.
    ParseCase{"AKT IN '1'", 120, nullptr, 7},
    ParseCase{"AKT NOT IN '1'", 120, nullptr, 7},
    ParseCase{"AKT ~ '1'", 120, nullptr, 7},
    ParseCase{"MAR = 'A' AND AKT", 120, nullptr, 1},
    // ... also when the text ends right after such an operator.
    ParseCase{"AKT IN", 120, nullptr, 7},
    ParseCase{"AKT NOT IN", 120, nullptr, 7},
    ParseCase{"AKT ~", 120, nullptr, 7},
    ParseCase{"AKT =", 0, "01", 7, {{19, "=", ""}}},
    // The exact search of a file number is the comparison of the whole number.
    ParseCase{"AKT == '1'", 0, "01", 7, {{19, "=", "1"}}},
    ParseCase{"AKT ==", 0, "01", 7, {{19, "=", ""}}},
    ParseCase{"MAR = 'X' AND AKT ==", 0, "01 AND 02", 7, {{0, "=", "X"}, {19, "=", ""}}},
    // Operators a field has no condition for would find what "=" or "IN" finds.
    ParseCase{"IMG <= '26.1.2.4'", 120, nullptr, 0},
    ParseCase{"WKL <> '26'", 120, nullptr, 0},
    ParseCase{"CRY <> 'DE'", 120, nullptr, 7},
    ParseCase{"CRY > 'DE'", 120, nullptr, 7},
    ParseCase{"VOC <> 'A'", 120, nullptr, 7},
    ParseCase{"VOC == 'A'", 120, nullptr, 7},
    // ... also when the text ends right after the operator.
    ParseCase{"VOC ~", 120, nullptr, 7},
    ParseCase{"WKL <", 120, nullptr, 0},
    ParseCase{"IMG ~", 120, nullptr, 0},
    ParseCase{"CRY <>", 120, nullptr, 7},
    ParseCase{"MAR = 'A' AND FAR <>", 120, nullptr, 7},
    ParseCase{"ADA IN", 120, nullptr, 7},
    ParseCase{"WKL =", 0, "01", 7, {{16, "=", ""}}},
    ParseCase{"CRY IN", 0, "01", 7, {{18, "IN", ""}}},
    ParseCase{"MAR = 'A' AND CLA", 120, nullptr, 1},
    ParseCase{"MAR ~ '*LUM'", 121, nullptr, 2},
    ParseCase{"MAR ~ 'LUM*'", 121, nullptr, 2},
    // The similarity search reads one word or phrase: of a list of word groups it would
    // search the first group alone.
    ParseCase{"MAR ~ '(ROT)(BLAU)'", 132, nullptr, 2},
    ParseCase{"MAR ~ '(ROT) OR (BLAU)'", 132, nullptr, 2},
    ParseCase{"mar ~ \"(rot)\"", 132, nullptr, 2},
    ParseCase{"MAR ~ 'ROT (BLAU)'", 132, nullptr, 2},
    ParseCase{"MAR ~ 'BLAU)(ROT'", 132, nullptr, 2},
    ParseCase{"MAR = 'A' AND MAR ~ '(ROT)'", 132, nullptr, 7},
    ParseCase{"MAR ~ 'ROT BLAU'", 0, "01", 2, {{0, "~", "ROT BLAU"}}},
    ParseCase{"(MAR ~ 'ROT')", 0, "( 01 )", 2, {{0, "~", "ROT"}}},
    ParseCase{"MAR = '(ROT)(BLAU)'", 0, "01", 1, {{0, "=", "( ROT ) ( BLAU )"}}},
    ParseCase{"REG = '*123'", 122, nullptr, 7},
    ParseCase{"ADA = '*01.01.2000'", 123, nullptr, 7},
    ParseCase{"ADA = 'GESTERN'", 124, nullptr, 7},
    ParseCase{"ADA = '31.02.2003'", 124, nullptr, 7},
    // Date placeholders are the search form's to replace; left in, they are no date.
    ParseCase{"ADA = '%LASTRUN%'", 124, nullptr, 7},
    ParseCase{"GEA >= '%LASTRUN%-7'", 124, nullptr, 7},
    ParseCase{"GEA <= '%LASTRUN%+3'", 124, nullptr, 7},
    ParseCase{"CLA IN '1*'", 125, nullptr, 0},
    ParseCase{"CLA IN '46, 0'", 126, nullptr, 0},
    ParseCase{"STS = '256'", 127, nullptr, 7},
    ParseCase{"STS > '255.5'", 127, nullptr, 7},
    ParseCase{"STS = '-0.5'", 127, nullptr, 7},
    ParseCase{"STS = '-1'", 127, nullptr, 7},
    ParseCase{"STS = '99999999999999999999'", 127, nullptr, 7},
    ParseCase{"STS = '1*'", 128, nullptr, 7},
    ParseCase{"TYP = '*3D'", 128, nullptr, 7}));
// clang-format on

TEST(Parser, ErrorKeepsTermsReadSoFarAndTheOldFormula) {
    clsSearch s;
    auto ok = clsSearchProbe::parse(s, "MAR = 'A' AND WAR = 'B'");
    ASSERT_EQ(ok.errorCode, 0);
    auto bad = clsSearchProbe::parse(s, "MAR = 'C' AND STS = '300'", ok.formel);
    EXPECT_EQ(bad.errorCode, 127);
    EXPECT_EQ(bad.formel, "01 AND 02"); // from the earlier parse
    ASSERT_EQ(clsSearchProbe::termAnzahl(s), 2);
    EXPECT_EQ(clsSearchProbe::feld(s, 2), 15);
    EXPECT_EQ(clsSearchProbe::wert(s, 2), "300"); // the failing term with what it got
}

TEST(Parser, AllClassesTermUsesTheKeptSet) {
    clsSearch s;
    clsSearchProbe::parse(s, "CLA IN '1-45'");
    EXPECT_EQ(clsSearchProbe::wert(s, 1), clsSearchProbe::alleKlassen(s));
    ASSERT_EQ(clsSearchProbe::alleKlassen(s).size(), 6);
    EXPECT_EQ(clsSearchProbe::alleKlassen(s).at(5).unicode(), 248);
}

TEST(Parser, DateLiteralForBothDatabaseKinds) {
    clsSearch s;
    EXPECT_EQ(clsSearchProbe::dateLiteral(s, "20140616"), "#06/16/2014#");
    s.setServerDB(true);
    EXPECT_EQ(clsSearchProbe::dateLiteral(s, "20140616"), "'16.06.2014'");
    // A parsed date value goes straight into the literal.
    s.setServerDB(false);
    clsSearchProbe::parse(s, "ADA >= '01.02.2003'");
    EXPECT_EQ(clsSearchProbe::dateLiteral(s, clsSearchProbe::wert(s, 1)), "#02/01/2003#");
    EXPECT_EQ(clsSearchProbe::dateLiteral(s, "2014"), "#//2014#"); // checks nothing, reads nothing past the end
    EXPECT_EQ(clsSearchProbe::stripLeadingZeros("  000120 "), "120");
    EXPECT_EQ(clsSearchProbe::stripLeadingZeros("000"), "");
}

TEST(Parser, ErrorTexts) {
    // German and English: 101..111 read alike in both, the others in the object's language.
    const struct {
        qint32 code;
        const char* de;
        const char* en;
    } texts[] = {
        {101, "AND/OR missing", "AND/OR missing"},
        {102, "Invalid field", "Invalid field"},
        {103, "Operator mismatch", "Operator mismatch"},
        {104, "Searchstring not included in <'> or <\">", "Searchstring not included in <'> or <\">"},
        {111, "Syntax error \"(\" mismatch \")\"", "Syntax error \"(\" mismatch \")\""},
        {120, "Ungültiger Operator", "Invalid operator"},
        {121, "<*> bei Ähnlichkeitssuche nicht möglich", "<*> not possible in a similarity search"},
        {122, "<*> bei Registernummer nicht möglich", "<*> not possible in a registration number"},
        {123, "<*> bei Datumsprüfung nicht möglich", "<*> not possible in a date check"},
        {124, "Ungültiges Datum bei Datumsprüfung", "Invalid date in a date check"},
        {125, "<*> bei Klassenprüfung nicht möglich", "<*> not possible in a class check"},
        {126, "Keine gültige Klassen", "No valid classes"},
        {127, "Status nicht zwischen 0 und 255", "Status not between 0 and 255"},
        {128, "<*> bei Statusprüfung nicht möglich", "<*> not possible in a status check"},
        {131,
         "Wortgruppen in Klammern nur mit dem Operator = möglich; ein Wort schließt \"!\" davor aus, z. B. (ROT !BLAU)",
         "Word groups in brackets only with the operator =; \"!\" in front of a word excludes it, e.g. (RED !BLUE)"},
        {132,
         "Klammern bei der Ähnlichkeitssuche nicht möglich; eine Wortgruppe ohne Klammern schreiben, mehrere als "
         "Begriffe mit OR verbunden, z. B. MAR ~ 'ROT' OR MAR ~ 'BLAU'",
         "Brackets not possible in a similarity search; write a word group without brackets, several as terms joined "
         "by OR, e.g. MAR ~ 'RED' OR MAR ~ 'BLUE'"},
    };
    clsSearch s;
    EXPECT_EQ(s.Sprache(), "DE");
    EXPECT_EQ(s.ErrorDescription(), "");
    for (const char* language : {"DE", "EN", "en", ""}) {
        s.setSprache(QString::fromLatin1(language));
        const bool english = QLatin1String(language) == QLatin1String("EN");
        for (const auto& t : texts) {
            // The parser's code wins over a text stored with an earlier run-time error.
            clsSearchProbe::setErrorCode(s, t.code, "stale");
            EXPECT_EQ(s.ErrorDescription(), QString::fromUtf8(english ? t.en : t.de)) << t.code << " " << language;
            EXPECT_TRUE(clsSearch::isParseError(t.code));
        }
    }
    EXPECT_FALSE(clsSearch::isParseError(133));
    s.setSprache(QStringLiteral("DE"));
    clsSearchProbe::setErrorCode(s, 9, "Index außerhalb");
    EXPECT_EQ(s.ErrorDescription(), "Index außerhalb");
    clsSearchProbe::setErrorCode(s, 9);
    EXPECT_EQ(s.ErrorDescription(), "Subscript out of range");
    // After a real parse error.
    clsSearchProbe::setErrorCode(s, 0);
    clsSearchProbe::parse(s, "CLA IN 'X'");
    EXPECT_EQ(s.ErrorDescription(), "Keine gültige Klassen");
    s.setSprache(QStringLiteral("EN"));
    EXPECT_EQ(s.ErrorDescription(), "No valid classes");

    // A "!" before a word of a goods, owner, representative or colour value: the term as
    // written, and how a word is left out instead, in the object's language; a mark value's
    // refusal after it keeps the code's own text.
    clsSearchProbe::parse(s, "MAR = 'Rot' AND war = 'Tee & !Kaffee'");
    EXPECT_EQ(s.ErrorCode(), 131);
    EXPECT_EQ(s.ErrorDescription(),
              "Invalid term <war = 'Tee & !Kaffee'>: a \"!\" leaves no word of the goods out; a word that must not "
              "occur is searched with <>, e.g. WAR = 'COFFEE' AND WAR <> 'TEA'");
    s.setSprache(QStringLiteral("DE"));
    EXPECT_EQ(s.ErrorDescription(),
              "Ungültiger Suchbegriff <war = 'Tee & !Kaffee'>: Ein \"!\" schließt in den Waren kein Wort aus; ein Wort, "
              "das nicht vorkommen soll, wird mit <> gesucht, z. B. WAR = 'KAFFEE' AND WAR <> 'TEE'");
    clsSearchProbe::parse(s, "VER = 'Meier !Schmidt'");
    EXPECT_EQ(s.ErrorDescription(),
              "Ungültiger Suchbegriff <VER = 'Meier !Schmidt'>: Ein \"!\" schließt nur im Markentext ein Wort aus, "
              "z. B. MAR = 'ROT !BLAU', ein Wort der Waren schließt <> aus, z. B. WAR <> 'KAFFEE'; bei VER das Wort "
              "ohne \"!\" eingeben");
    s.setSprache(QStringLiteral("EN"));
    EXPECT_EQ(s.ErrorDescription(),
              "Invalid term <VER = 'Meier !Schmidt'>: a \"!\" leaves a word out only in a mark text, e.g. MAR = 'RED "
              "!BLUE', and <> a word of the goods, e.g. WAR <> 'COFFEE'; with VER type the word without \"!\"");
    clsSearchProbe::parse(s, "MAR ~ '!Rot'");
    EXPECT_EQ(s.ErrorDescription(),
              "Word groups in brackets only with the operator =; \"!\" in front of a word excludes it, e.g. (RED !BLUE)");
}

TEST(Tokens, FieldNumbers) {
    const char* codes[] = {"MAR", "WAR", "FAR", "VER", "GES", "REG", "INH", "ADA", "EDA", "VDA", "CLA", "STA",
                           "INS", "INP", "INO", "STS", "WKL", "IMG", "CRY", "AKT", "VOC", "TYP", "VHE", "GEA"};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(clsSearchProbe::fieldNumber(codes[i]), i) << codes[i];
    EXPECT_EQ(clsSearchProbe::fieldNumber("MAX"), -1);
    EXPECT_EQ(clsSearchProbe::fieldNumber("mar"), -1);
    EXPECT_EQ(clsSearchProbe::fieldNumber("MARK"), -1);
    EXPECT_EQ(clsSearchProbe::fieldNumber(""), -1);
}

TEST(Tokens, CutTokenAndReadValue) {
    QString t = "   CLA IN '9'";
    EXPECT_EQ(clsSearchProbe::cutToken(t, 3, false), "CLA");
    EXPECT_EQ(t, "   CLA IN '9'");
    EXPECT_EQ(clsSearchProbe::cutToken(t, 3, true), "CLA");
    EXPECT_EQ(t, "IN '9'");
    QString shortText = " AB ";
    EXPECT_EQ(clsSearchProbe::cutToken(shortText, 6, true), "AB");
    EXPECT_EQ(shortText, "");

    struct ValueCase {
        const char* text;
        const char* value;
        const char* rest;
    };
    const ValueCase cases[] = {
        {"'L''ARBRE' OR WAR = 'X'", "L''ARBRE", "OR WAR = 'X'"},
        {"' A''B' AND", "A''B", "AND"},
        // Apostrophes at both ends of a quoted value are characters of it ('S HUIS').
        {"'''S HUIS''' AND", "''S HUIS''", "AND"},
        {"ABC DEF", "ABC", "DEF"},
        {"ABC", "ABC", ""},
        {"\"A B\" )", "A B", ")"},
        {"''", "", ""},
        {"\"'\"", "'", ""},
        {"\"'X'\"", "X", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(clsSearchProbe::readValue(text, false), QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(clsSearchProbe::readValue(text, true), QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.rest)) << c.text;
    }
    for (const char* unclosed : {"'ABC", "'AB''", "\"ABC"}) {
        QString text = unclosed;
        try {
            clsSearchProbe::readValue(text, true);
            ADD_FAILURE() << unclosed;
        } catch (const hvx::RuntimeError& e) {
            EXPECT_EQ(e.number(), hvx::err::InvalidProcedureCall);
        }
    }
}

TEST(Tokens, ReplaceAndOutsideQuotes) {
    const QString r = "&&&&&*&";
    EXPECT_EQ(clsSearch::ReplaceAnd("MAR = 'A' AND CLA IN '9'", r), "MAR = 'A' &&&&&*& CLA IN '9'");
    EXPECT_EQ(clsSearch::ReplaceAnd("MAR = 'SALT AND PEPPER' AND WAR = 'X AND Y'", r),
              "MAR = 'SALT AND PEPPER' &&&&&*& WAR = 'X AND Y'");
    EXPECT_EQ(clsSearch::ReplaceAnd("MAR = 'O''NEIL AND SONS' AND WAR = 'X'", r),
              "MAR = 'O''NEIL AND SONS' &&&&&*& WAR = 'X'");
    EXPECT_EQ(clsSearch::ReplaceAnd("MAR = 'A'", r), "MAR = 'A'");
    EXPECT_EQ(clsSearch::ReplaceAnd("A AND B AND C", r), "A &&&&&*& B &&&&&*& C");
    // An unclosed quote leaves the rest as it is; the call always ends.
    EXPECT_EQ(clsSearch::ReplaceAnd("A AND 'B AND C", r), "A &&&&&*& 'B AND C");
    EXPECT_EQ(clsSearch::ReplaceAnd("A AND B", "X AND"), "A X AND B");
    EXPECT_EQ(clsSearch::ReplaceAnd("MAR = 'A' AND WAR = 'B'", r).split(" &&&&&*& ").size(), 2);
}

TEST(Tokens, AWholeTextIsNeverCut) {
    const QString r = "&&&&&*&";
    EXPECT_EQ(clsSearch::ReplaceAnd("MAR == \"SALT AND PEPPER (X)\" AND WAR = 'X AND Y'", r),
              "MAR == \"SALT AND PEPPER (X)\" &&&&&*& WAR = 'X AND Y'");
    EXPECT_EQ(clsSearch::ReplaceAnd("INH == \"L'ARBRE AND CO\" AND MAR = 'A'", r),
              "INH == \"L'ARBRE AND CO\" &&&&&*& MAR = 'A'");
    // The OR groups as the joined search cuts them: a group list reads ") OR (" as ") (",
    // a whole text keeps it.
    EXPECT_EQ(clsSearchProbe::orGroups("(MAR == '(A) OR (B)') OR (MAR = '(C) or (D)') OR (MAR == \"(E) OR (F)\")"),
              (QStringList{"(MAR == '(A) OR (B)'", "MAR = '(C) (D)'", "MAR == \"(E) OR (F)\")"}));
    EXPECT_EQ(clsSearchProbe::orGroups("(INH == 'O''NEIL (A) OR (B)') OR (MAR <= 'X) OR (Y')"),
              (QStringList{"(INH == 'O''NEIL (A) OR (B)'", "MAR <= 'X) (Y')"}));
    EXPECT_EQ(clsSearchProbe::orGroups("MAR == '(A"), QStringList{"MAR == '(A"});
}

TEST(Tokens, MaskQuotedOr) {
    const QString plain = "(MAR = 'A') OR (MAR = 'B')";
    EXPECT_EQ(clsSearchProbe::maskQuotedOr(plain), plain);
    EXPECT_EQ(clsSearchProbe::maskQuotedOr("(MAR = 'X) or (Y') OR (MAR = 'B')"), "(MAR = 'X) (Y') OR (MAR = 'B')");
    EXPECT_EQ(clsSearchProbe::maskQuotedOr("no quotes ) OR ( here"), "no quotes ) OR ( here");
    // A double-quoted group list too; a whole text keeps its text.
    EXPECT_EQ(clsSearchProbe::maskQuotedOr("(MAR = \"(A) or (L'B)\") OR (MAR == '(C) OR (D)')"),
              "(MAR = \"(A) (L'B)\") OR (MAR == '(C) OR (D)')");
    EXPECT_EQ(clsSearchProbe::orGroups("(MAR <> \"L'A) OR (B\") OR (MAR == 'X (Y) OR (Z)')"),
              (QStringList{"(MAR <> \"L'A) (B\"", "MAR == 'X (Y) OR (Z)')"}));
}

TEST(Tokens, Vokale) {
    EXPECT_EQ(clsSearch::Vokale("Lumina"), "UIA");
    EXPECT_EQ(clsSearch::Vokale("Mäuse Yacht"), "UEYA");
    EXPECT_EQ(clsSearch::Vokale("XRT"), "");
}

TEST(Parser, DamagedExpressionsNeverEscapeAsFailures) {
    // Fragments of the language and stray characters, glued at random (fixed seed).
    const QStringList pieces = {"MAR", "CLA", "STS", "WKL", "ADA", "CRY", "(", ")", "((", "))", "'", "''", "\"",
                                " ", "  ", "AND", "OR", "NOT IN", "~", "=", "==", "<", ">=", "<>", "IN", "*",
                                "9,42", "1-45", "01.02.2003", "26.1", "X", "ÄÖ", QString(QChar(0x20AC)), "\t", "-"};
    std::mt19937 rng(4711);
    clsSearch s;
    for (int round = 0; round < 5000; ++round) {
        QString expression;
        const int n = int(rng() % 24);
        for (int i = 0; i < n; ++i) expression += pieces[int(rng() % pieces.size())];
        EXPECT_NO_THROW(clsSearchProbe::parse(s, expression)) << expression.toStdString();
        EXPECT_NO_THROW(clsSearch::ReplaceAnd(expression, "&&&&&*&"));
        EXPECT_NO_THROW(clsSearchProbe::maskQuotedOr(expression));
    }
}
