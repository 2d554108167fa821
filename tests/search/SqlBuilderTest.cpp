// The three statement builders, statement for statement, and each statement run on an
// edition: the tiny one written here and, when it has been made, the sample edition.

#include "SqlProbe.h"
#include "TinyEdition.h"

#include "common/modUmwandlung.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "search/SqlGuard.h"
#include "search/SqlText.h"
#include "tests/support/SampleEdition.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace {

// Joined and WordTable run through the same sqlJoin function; they differ in the OhneIdentisch
// switch, which is set before the call for WordTable.
enum class Builder { FieldWise, Joined, WordTable };

// The cases fill this struct by position, as in {false, true, "", true}, so a field inserted or
// moved here silently changes the meaning of the braces in the case tables.
struct Options {
    // Changes how values are written and compared. The date 31.01.2005 becomes '31.01.2005'
    // instead of #01/31/2005#, and an exact mark test also looks at MarkePA and compares through a
    // citext cast, which ignores case.
    bool serverDB = false;
    // Chooses the similarity column of the word table. When it is set, a similarity term can test
    // Ähnlich_Bit; when it is cleared, MAR ~ AB reads W01.Ähnlich and asks for a value that is
    // neither NULL nor empty.
    bool aehnlichBit = true;
    // With a version, the joined status test also accepts marks whose status stands in t_Vantrel
    // for that Ausgabe: STS = 10 gets a second branch, a subselect with Status=10 and the version.
    // With the empty default the status test looks at t_Marke alone.
    const char* version = "";
    // Caps the result at 5000 rows. The cap takes two forms: MAR = 'AB' gets TOP 5000 directly in
    // its word select, while a date condition is wrapped whole as a subselect inside a select with
    // top 5000.
    bool netModus = false;
};

struct BuilderCase {
    const char* expression;
    Builder builder;
    // Passed to the joined builder, where it decides whether a country term counts: with 35 the
    // term CRY joins t_Länder, with 15 the same term leaves no trace in the statement. The
    // field-wise builder does not receive it; there it only picks the edition file for the run.
    int bestand;
    // Compared character for character, including spaces and the case of keywords. The text is
    // UTF-8, because table and column names contain umlauts.
    const char* statement;
    Options options = {};
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as BuilderCase. Failure messages then name the search expression instead of
// dumping the bytes of the struct.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.expression; }

// Runs a statement on part 0 of the register in a folder; the error text, or "".
QString runOn(const QString& folder, int bestand, const QString& sql) {
    try {
        hvx::db::Connection c;
        // The file name is appended without a separator, so the folder has to end with one.
        c.openFile(folder + QStringLiteral("IDX%1I0.HVX").arg(bestand));
        // The rows are read to the end, because an error in an expression may show up only when a
        // later row is fetched. The rows themselves are not checked: a statement that finds
        // nothing passes too.
        hvx::db::Recordset rs = c.execute(sql);
        while (!rs.eof()) rs.moveNext();
        return {};
    } catch (const hvx::RuntimeError& e) {
        // The text is returned rather than raised, so the caller can compare it with the empty
        // string and print it beside the statement. Exceptions of other types pass through and
        // fail the test.
        return e.description();
    }
}

class BuilderTest : public ::testing::TestWithParam<BuilderCase> {
protected:
    // Error boxes raised while a case runs go to a scripted prompt, so no case waits for a user.
    void SetUp() override { hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>()); }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
};

} // namespace

// The settings are made before the expression is parsed, and the statement is built from the
// parsed terms, so this order has to stay. The case then passes two checks: the text must be the
// expected one, and the databases must accept it. The second catches an expected text that was
// itself written down wrongly, such as a misspelt column.
TEST_P(BuilderTest, StatementAndRun) {
    const BuilderCase& c = GetParam();
    clsSearch s;
    s.setIndexpath(tinyedition::folder());
    s.setServerDB(c.options.serverDB);
    s.setAehnlichBit(c.options.aehnlichBit);
    s.setVantrelVersion(QString::fromUtf8(c.options.version));
    clsSearchSqlProbe::setNetModus(s, c.options.netModus);
    // Only these two countries are known to the search. In CRY IN 'DE XX FR' the unknown XX is
    // left out and LDE and LFR remain; when no known code is left, as in 'XX YY', the condition
    // becomes 0<>0, which matches nothing, instead of disappearing and matching everything.
    clsSearchSqlProbe::setLaender(s, {QStringLiteral("DE"), QStringLiteral("FR")});
    // Ends the case on a parse error, since a statement built from a failed parse would say
    // nothing about the builder.
    ASSERT_EQ(clsSearchSqlProbe::parse(s, QString::fromUtf8(c.expression)), 0) << c.expression;
    QString sql;
    switch (c.builder) {
    // Builds one select per field and nests them by ID. For INH == ALPHA AND MAR = ABC the word
    // select leads, although it was written second, and the owner select follows inside [ID] IN
    // (...). A repeated term such as CLA IN 9 AND CLA IN 9 appears once.
    case Builder::FieldWise: sql = clsSearchSqlProbe::sqlString(s); break;
    // A plain word term reads t_Identisch as W01, and further tables are joined by ID. A second
    // word term after AND gets the next alias, and an OR after it stays in that group: A AND B OR
    // C becomes W01 = A together with W02 = B or W02 = C. Two words in one value ask for the
    // joined form or for both: ROT BLAU finds ROTBLAU, or ROT on the row with BLAU in a subselect
    // on the same ID. Order By Len puts short words first.
    case Builder::Joined: sql = clsSearchSqlProbe::sqlJoin(s, c.bestand); break;
    case Builder::WordTable:
        // With this switch the words come from t_Wort instead of t_Identisch. A word then has
        // three places to match, Identisch, Übersetzung and Synonym, joined by OR, and the
        // statement carries no Order By.
        clsSearchSqlProbe::setOhneIdentisch(s, true);
        // A value with alternative groups, such as (ROT BLAU)(!GRUEN), starts from t_Marke with
        // LEFT JOINs in both layouts. An inner join would lose the marks that have no word rows,
        // yet the group !GRUEN holds for exactly such marks too.
        sql = clsSearchSqlProbe::sqlJoin(s, c.bestand);
        break;
    }
    // An EXPECT and not an ASSERT, so the statement is still run when its text differs, and the
    // failure shows whether it is merely worded differently or also rejected. The std::string form
    // prints the text readably.
    EXPECT_EQ(sql.toStdString(), std::string(c.statement));
    // The edition of the right layout: the word-table one for that builder.
    const int runBestand = c.builder == Builder::WordTable ? 45 : (c.bestand == 35 ? 35 : 15);
    // The statements in the server form are run here as well, so the local database layer has to
    // accept the citext cast and the quoted date too.
    EXPECT_EQ(runOn(tinyedition::folder(), runBestand, sql), QString()) << qPrintable(sql);
    // The sample edition keeps register 55 in the word-table layout.
    const int sampleBestand = c.builder == Builder::WordTable ? 55 : runBestand;
    // Without the sample edition this part is skipped silently, so a passing run does not prove
    // that the statements were tried on it.
    if (QFileInfo::exists(testsupport::sampleEdition() + QStringLiteral("IDX%1I0.HVX").arg(sampleBestand))) {
        EXPECT_EQ(runOn(testsupport::sampleEdition(), sampleBestand, sql), QString()) << qPrintable(sql);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Joined, BuilderTest, ::testing::Values(
    BuilderCase{"MAR = 'ROT BLAU' AND CLA IN '9'", Builder::Joined, 15,
        "SELECT W01.ID, W01.Identisch, W01.Reverse FROM t_Identisch as W01 INNER JOIN t_Klassen ON W01.ID = t_Klassen.ID WHERE ((W01.Identisch='ROTBLAU') OR ((W01.Identisch='ROT') AND (W01.ID in (select WX01.ID from t_Identisch as WX01 where (WX01.Identisch='BLAU'))))) AND (t_Klassen.K09<>0) Order By Len(W01.Identisch)"},
    BuilderCase{"MAR == 'X'", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke = 'X' OR t_Marke.Marke = 'X <FIG>' OR (t_Marke.Marke >= '''' AND t_Marke.Marke < '(' AND (replace(t_Marke.Marke, '''', '') LIKE 'X' OR replace(t_Marke.Marke, '''', '') LIKE 'X <FIG>')) OR (t_Marke.Marke >= 'X''' AND t_Marke.Marke < 'X(' AND (replace(t_Marke.Marke, '''', '') LIKE 'X' OR replace(t_Marke.Marke, '''', '') LIKE 'X <FIG>')))"},
    BuilderCase{"MAR == 'X'", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke = 'X' OR t_Marke.Marke = 'X <FIG>' OR t_Marke.MarkePA = 'X' OR (t_Marke.ID IN (select ID from [t_Identisch] where Identisch = 'X') AND (CAST(replace(t_Marke.Marke, '''', '') AS citext) LIKE 'X' OR CAST(replace(t_Marke.Marke, '''', '') AS citext) LIKE 'X <FIG>')))",
        {true}},
    BuilderCase{"MAR ~ 'ROT'", Builder::Joined, 15,
        "SELECT A01.ID, A01.Ähnlich FROM t_Ähnlich as A01 WHERE (A01.Ähnlich IS NOT NULL AND A01.Ähnlich <> '') Order By Len(A01.Ähnlich)"},
    BuilderCase{"MAR = 'A' AND MAR = 'B' OR MAR = 'C'", Builder::Joined, 15,
        "SELECT W01.ID, W01.Identisch, W01.Reverse FROM t_Identisch as W01 INNER JOIN t_Identisch as W02 ON W01.ID = W02.ID WHERE ((W01.Identisch='A')) AND (((W02.Identisch='B')) OR ((W02.Identisch='C'))) Order By Len(W01.Identisch)"},
    BuilderCase{"REG = '0123, 0456'", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.RegNr='123' OR t_Marke.RegNr='456')"},
    BuilderCase{"CRY IN 'XX DE'", Builder::Joined, 35,
        "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_Länder ON t_Marke.ID = t_Länder.ID WHERE (t_Länder.LDE<>0)"},
    BuilderCase{"CRY IN 'XX YY'", Builder::Joined, 35,
        "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_Länder ON t_Marke.ID = t_Länder.ID WHERE (0<>0)"},
    BuilderCase{"MAR = 'ROT' AND CRY IN 'DE'", Builder::Joined, 15,
        "SELECT W01.ID, W01.Identisch, W01.Reverse FROM t_Identisch as W01 WHERE ((W01.Identisch='ROT')) Order By Len(W01.Identisch)"},
    BuilderCase{"WKL = '026.001.000'", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_WienKl as E01 ON t_Marke.ID = E01.ID WHERE (E01.Hauptgruppe='26' AND E01.Mittelgruppe='01')"},
    BuilderCase{"IMG = '026.001.000'", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_Bild as B01 ON t_Marke.ID = B01.ID WHERE (B01.Hauptgruppe=26 AND B01.Mittelgruppe=1)"},
    BuilderCase{"VHE >= '2005/12'", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.VJahr>'2005' OR (t_Marke.VJahr='2005' AND t_Marke.VHeft>='0012'))"},
    BuilderCase{"ADA >= 31.01.2005", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ADatum>=#01/31/2005#)"},
    BuilderCase{"ADA >= 31.01.2005", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ADatum>='31.01.2005')", {true}},
    BuilderCase{"GEA > 01.01.2020", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Geändert>#01/01/2020# OR t_Marke.Status >= 50)",
        {false, true, "2026-12"}},
    BuilderCase{"MAR = '(ROT BLAU)(!GRUEN)'", Builder::Joined, 15,
        "SELECT t_Marke.ID, W01.Identisch, W01.Reverse FROM (t_Marke LEFT JOIN t_Identisch as W01 ON t_Marke.ID = W01.ID) LEFT JOIN t_Identisch as W02 ON t_Marke.ID = W02.ID WHERE ((W01.Identisch = 'ROT' AND W02.Identisch = 'BLAU') OR (t_Marke.ID not in (select id from t_Identisch Where Identisch='GRUEN')))"},
    // A group of "!" words alone holds for marks without any word: no word row is asked for.
    BuilderCase{"MAR = '(!BLAU)' AND STS <= '20'", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ID not in (select id from t_Identisch Where Identisch='BLAU')) AND (t_Marke.Status<=20)"},
    BuilderCase{"MAR = '(ROT !*AU)'", Builder::Joined, 15,
        "SELECT W01.ID, W01.Identisch, W01.Reverse FROM t_Identisch as W01 INNER JOIN t_Marke ON W01.ID = t_Marke.ID WHERE (W01.Identisch = 'ROT' AND t_Marke.ID not in (select id from t_Identisch Where Reverse LIKE 'UA%')) Order By Len(W01.Identisch)"},
    BuilderCase{"MAR = '*BLAU'", Builder::Joined, 15,
        "SELECT W01.ID, W01.Identisch, W01.Reverse FROM t_Identisch as W01 WHERE ((W01.Reverse LIKE 'UALB%')) Order By Len(W01.Identisch)"},
    BuilderCase{"MAR = 'A*' AND MAR <> '*BLAU'", Builder::Joined, 15,
        "SELECT W01.ID, W01.Identisch, W01.Reverse FROM t_Identisch as W01 INNER JOIN t_Marke ON W01.ID = t_Marke.ID WHERE ((W01.Identisch LIKE 'A%')) AND ((t_Marke.Id not in (select id from t_Identisch Where Reverse LIKE 'UALB%'))) Order By Len(W01.Identisch)"},
    // Goods without coffee and tea: exactly the marks that "=" does not find.
    BuilderCase{"WAR <> 'KAFFEE TEE'", Builder::Joined, 15,
        "SELECT t_Marke.ID FROM t_Marke WHERE ((t_Marke.Id not in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware='KAFFEETEE')) AND ((t_Marke.Id not in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware='KAFFEE')) OR (t_Marke.Id not in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware='TEE'))))"},
    BuilderCase{"ADA > 01.01.2000", Builder::Joined, 15,
        "SELECT top 5000 t_Marke.ID from t_Marke where ID in (SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ADatum>#01/01/2000#))",
        {false, true, "", true}},
    BuilderCase{"MAR = 'AB'", Builder::Joined, 15,
        "SELECT TOP 5000 W01.ID, W01.Identisch, W01.Reverse FROM t_Identisch as W01 WHERE ((W01.Identisch='AB')) Order By Len(W01.Identisch)",
        {false, true, "", true}}));

// Numbers are brought to the stored form of their column. REG = '0012' loses its leading zeros and
// becomes '12', while the issue in 2005/7 is padded to '0007', since VHeft is compared as text and
// '7' would sort after '0012'. WKL compares two-digit texts, '26' and '01'; IMG compares the same
// groups as the numbers 26 and 1. A third group of 000 adds no condition. STS = 10 also takes
// status 30 here, but STS = 60 stands for itself.
INSTANTIATE_TEST_SUITE_P(FieldWise, BuilderTest, ::testing::Values(
    BuilderCase{"MAR = '(!BLAU)'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE ((ID not in (select id from t_Wort Where (Identisch='BLAU' or Übersetzung='BLAU' or Synonym='BLAU'))))"},
    BuilderCase{"MAR = '(ROT !BLAU)'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Wort WHERE (((Identisch='ROT' or Übersetzung='ROT' or Synonym='ROT') AND ID not in (select id from t_Wort Where (Identisch='BLAU' or Übersetzung='BLAU' or Synonym='BLAU'))))"},
    BuilderCase{"MAR = ABC", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch = 'ABC' or Übersetzung = 'ABC' or Synonym = 'ABC')"},
    BuilderCase{"INH == ALPHA AND MAR = ABC", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch = 'ABC' or Übersetzung = 'ABC' or Synonym = 'ABC') AND [ID] IN (SELECT [ID] FROM t_Inhaber WHERE (Name = 'ALPHA' OR t_Inhaber.rowid IN (select rowid from t_Inhaber where (t_Inhaber.Name >= '''' AND t_Inhaber.Name < '(' AND (replace(t_Inhaber.Name, '''', '') LIKE 'ALPHA')) OR (t_Inhaber.Name >= 'A''' AND t_Inhaber.Name < 'A(' AND (replace(t_Inhaber.Name, '''', '') LIKE 'ALPHA')) OR (t_Inhaber.Name >= 'AL''' AND t_Inhaber.Name < 'AL(' AND (replace(t_Inhaber.Name, '''', '') LIKE 'ALPHA')) OR (t_Inhaber.Name >= 'ALP''' AND t_Inhaber.Name < 'ALP(' AND (replace(t_Inhaber.Name, '''', '') LIKE 'ALPHA')) OR (t_Inhaber.Name >= 'ALPH''' AND t_Inhaber.Name < 'ALPH(' AND (replace(t_Inhaber.Name, '''', '') LIKE 'ALPHA')) OR (t_Inhaber.Name >= 'ALPHA''' AND t_Inhaber.Name < 'ALPHA(' AND (replace(t_Inhaber.Name, '''', '') LIKE 'ALPHA')))))"},
    BuilderCase{"MAR ~ 'BLUE SKY'", Builder::FieldWise, 15,
        "SELECT * FROM t_Wort WHERE (Identisch = 'BLUE' OR Identisch = 'SKY' OR Identisch = 'BLUESKY' OR Ähnlich_Bit <> 0)"},
    BuilderCase{"ADA >= 31.01.2005", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE (ADatum >= #01/31/2005#)"},
    BuilderCase{"ADA >= 31.01.2005", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE (ADatum >= '31.01.2005')", {true}},
    BuilderCase{"STS = 10", Builder::FieldWise, 15, "SELECT DISTINCT [ID] FROM t_Marke WHERE (Status = 10 OR Status = 30)"},
    BuilderCase{"STS = 60", Builder::FieldWise, 15, "SELECT DISTINCT [ID] FROM t_Marke WHERE (Status = 60)"},
    BuilderCase{"REG = '0012, 0034'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE ((RegNr = '12' or RegNr = '34'))"},
    BuilderCase{"CLA IN '9, 25'", Builder::FieldWise, 15, "SELECT DISTINCT [ID] FROM t_Klassen WHERE ((K09<>0 or K25<>0))"},
    BuilderCase{"CLA NOT IN '9, 25'", Builder::FieldWise, 15, "SELECT DISTINCT [ID] FROM t_Klassen WHERE ((K09=0 and K25=0))"},
    BuilderCase{"MAR = ABC AND CLA IN 9 AND CLA IN 9", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch = 'ABC' or Übersetzung = 'ABC' or Synonym = 'ABC') AND [ID] IN (SELECT [ID] FROM t_Klassen WHERE ((K09<>0)))"},
    BuilderCase{"CRY IN 'DE XX FR'", Builder::FieldWise, 35, "SELECT DISTINCT [ID] FROM t_Länder WHERE ((LDE<>0 OR LFR<>0))"},
    BuilderCase{"CRY IN 'XX'", Builder::FieldWise, 35, "SELECT DISTINCT [ID] FROM t_Länder WHERE ((0<>0))"},
    BuilderCase{"VHE < '2005/7'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE (VJahr<'2005' OR (VJahr='2005' AND VHeft<'0007'))"},
    BuilderCase{"VHE = '2005/7/12'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE (VJahr='2005' AND VHeft='0007' AND vSeite='12')"},
    BuilderCase{"WKL = '026.001.000'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_WienKl WHERE (Hauptgruppe = '26' AND Mittelgruppe = '01')"},
    BuilderCase{"IMG = '026.001.000'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Bild WHERE (Hauptgruppe = 26 AND Mittelgruppe = 1)"},
    // The words whose vowels are the value's: the pattern of the vowels, as in the joined statements.
    BuilderCase{"VOC = abc", Builder::FieldWise, 15, "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch LIKE '%A%')"},
    BuilderCase{"MAR == ABC", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE (Marke = 'ABC' OR Marke = 'ABC <FIG>' OR (t_Marke.Marke >= '''' AND t_Marke.Marke < '(' AND (replace(t_Marke.Marke, '''', '') LIKE 'ABC' OR replace(t_Marke.Marke, '''', '') LIKE 'ABC <FIG>')) OR (t_Marke.Marke >= 'A''' AND t_Marke.Marke < 'A(' AND (replace(t_Marke.Marke, '''', '') LIKE 'ABC' OR replace(t_Marke.Marke, '''', '') LIKE 'ABC <FIG>')) OR (t_Marke.Marke >= 'AB''' AND t_Marke.Marke < 'AB(' AND (replace(t_Marke.Marke, '''', '') LIKE 'ABC' OR replace(t_Marke.Marke, '''', '') LIKE 'ABC <FIG>')) OR (t_Marke.Marke >= 'ABC''' AND t_Marke.Marke < 'ABC(' AND (replace(t_Marke.Marke, '''', '') LIKE 'ABC' OR replace(t_Marke.Marke, '''', '') LIKE 'ABC <FIG>')))"},
    BuilderCase{"FAR = RED*", Builder::FieldWise, 15, "SELECT DISTINCT [ID] FROM t_WortFarben WHERE (Farbe LIKE 'RED%')"},
    BuilderCase{"GES = X", Builder::FieldWise, 15, "SELECT DISTINCT [ID] FROM t_Marke WHERE (0=0)"},
    // Every mark that "=" does not find, those without words included: a test on the marks.
    BuilderCase{"MAR <> ABC", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE (((t_Marke.Id not in (select id from t_Wort Where (Identisch='ABC' or Übersetzung='ABC' or Synonym='ABC')))))"},
    BuilderCase{"MAR = 'ROT BLAU GRUEN'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Wort WHERE ((Identisch = 'ROTBLAUGRUEN' or Übersetzung = 'ROTBLAUGRUEN' or Synonym = 'ROTBLAUGRUEN') OR ((Identisch = 'ROT' or Übersetzung = 'ROT' or Synonym = 'ROT') AND ID in (select ID from t_Wort Where Identisch = 'BLAU' or Übersetzung = 'BLAU' or Synonym = 'BLAU') AND ID in (select ID from t_Wort Where Identisch = 'GRUEN' or Übersetzung = 'GRUEN' or Synonym = 'GRUEN')))"},
    BuilderCase{"TYP <> 3D", Builder::FieldWise, 15, "SELECT DISTINCT [ID] FROM t_Marke WHERE (DreiD = 0)"},
    BuilderCase{"WAR = KAFFEE AND WAR <> 'TEE*'", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Marke WHERE (((t_Marke.Id in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware='KAFFEE')))) AND [ID] IN (SELECT [ID] FROM t_Marke WHERE (((t_Marke.Id not in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware LIKE 'TEE%')))))"},
    BuilderCase{"WAR == 'KAFFEE, TEE' AND MAR = A", Builder::FieldWise, 15,
        "SELECT DISTINCT [ID] FROM t_Wort WHERE (Identisch = 'A' or Übersetzung = 'A' or Synonym = 'A') AND [ID] IN (SELECT [ID] FROM t_Waren WHERE (Waren LIKE 'KAFFEE, TEE'))"}));

// The replace ranges of an exact test find stored marks that contain an apostrophe the search
// value lacks. The character after the apostrophe is the opening bracket, so >= 'X''' AND < 'X('
// covers what begins with X and an apostrophe. There is one range per possible position: X has
// two, ABC four. A value with its own apostrophe, such as L'ARBRE, gets none. Excluding several
// words is the exact opposite of finding them: MAR <> 'A B' means not AB, and not A or not B.
INSTANTIATE_TEST_SUITE_P(WordTable, BuilderTest, ::testing::Values(
    BuilderCase{"MAR = '(!BLAU)' AND STS <= '20'", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ID not in (select id from t_Wort Where (Identisch='BLAU' or Übersetzung='BLAU' or Synonym='BLAU'))) AND (t_Marke.Status<=20)"},
    BuilderCase{"MAR = '(ROT BLAU)(!GRUEN)'", Builder::WordTable, 45,
        "SELECT t_Marke.ID, W01.Identisch, W01.Ähnlich_Bit FROM (t_Marke LEFT JOIN t_Wort as W01 ON t_Marke.ID = W01.ID) LEFT JOIN t_Wort as W02 ON t_Marke.ID = W02.ID WHERE (((W01.Identisch='ROT' or W01.Übersetzung='ROT' or W01.Synonym='ROT') AND (W02.Identisch='BLAU' or W02.Übersetzung='BLAU' or W02.Synonym='BLAU')) OR (t_Marke.ID not in (select id from t_Wort Where (Identisch='GRUEN' or Übersetzung='GRUEN' or Synonym='GRUEN'))))"},
    BuilderCase{"WAR = 'KAFFEE TEE' AND WAR <> MILCH", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE ((t_Marke.Id in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware='KAFFEETEE')) OR ((t_Marke.Id in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware='KAFFEE')) AND (t_Marke.Id in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware='TEE')))) AND ((t_Marke.Id not in (select id from t_WortWaren_Id Inner Join t_WortWaren On t_WortWaren_Id.LfdWaren = t_WortWaren.Lfd Where Ware='MILCH')))"},
    BuilderCase{"WAR == 'KL. 30: KAFFEE*'", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_Waren ON t_Marke.ID = t_Waren.ID WHERE (t_Waren.Waren LIKE 'KL. 30: KAFFEE%')"},
    BuilderCase{"MAR = AB", Builder::WordTable, 45,
        "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM t_Wort as W01 WHERE ((W01.Identisch='AB' OR W01.Übersetzung='AB' OR W01.Synonym='AB'))"},
    BuilderCase{"MAR = 'A B'", Builder::WordTable, 45,
        "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM t_Wort as W01 WHERE ((W01.Identisch='AB' OR W01.Übersetzung='AB' OR W01.Synonym='AB') OR ((W01.Identisch='A' OR W01.Übersetzung='A' OR W01.Synonym='A') AND (W01.ID in (select WX01.ID from t_Wort as WX01 where (WX01.Identisch='B' OR WX01.Übersetzung='B' OR WX01.Synonym='B')))))"},
    BuilderCase{"MAR = A OR MAR = B", Builder::WordTable, 45,
        "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM t_Wort as W01 WHERE (((W01.Identisch='A' OR W01.Übersetzung='A' OR W01.Synonym='A')) OR ((W01.Identisch='B' OR W01.Übersetzung='B' OR W01.Synonym='B')))"},
    BuilderCase{"MAR == X AND MAR = Y", Builder::WordTable, 45,
        "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM (t_Wort as W01 INNER JOIN t_Wort as W02 ON W01.ID = W02.ID) INNER JOIN t_Marke ON W02.ID = t_Marke.ID WHERE (t_Marke.Marke = 'X' OR t_Marke.Marke = 'X <FIG>' OR (t_Marke.Marke >= '''' AND t_Marke.Marke < '(' AND (replace(t_Marke.Marke, '''', '') LIKE 'X' OR replace(t_Marke.Marke, '''', '') LIKE 'X <FIG>')) OR (t_Marke.Marke >= 'X''' AND t_Marke.Marke < 'X(' AND (replace(t_Marke.Marke, '''', '') LIKE 'X' OR replace(t_Marke.Marke, '''', '') LIKE 'X <FIG>'))) AND ((W02.Identisch='Y' OR W02.Übersetzung='Y' OR W02.Synonym='Y'))"},
    BuilderCase{"MAR ~ AB", Builder::WordTable, 45,
        "SELECT W01.ID, W01.Identisch, W01.Ähnlich FROM t_Wort as W01 WHERE (W01.Identisch='AB' OR (W01.Ähnlich IS NOT NULL AND W01.Ähnlich <> ''))",
        {false, false}},
    BuilderCase{"MAR == \"L'ARBRE\"", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke = 'L''ARBRE' OR t_Marke.Marke = 'L''ARBRE <FIG>')"},
    BuilderCase{"MAR == 'L''ARBRE'", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Marke = 'L''ARBRE' OR t_Marke.Marke = 'L''ARBRE <FIG>')"},
    BuilderCase{"ADA > 01.01.2000 OR MAR == X", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE ((t_Marke.ADatum>#01/01/2000#) AND (t_Marke.Marke = 'X' OR t_Marke.Marke = 'X <FIG>' OR (t_Marke.Marke >= '''' AND t_Marke.Marke < '(' AND (replace(t_Marke.Marke, '''', '') LIKE 'X' OR replace(t_Marke.Marke, '''', '') LIKE 'X <FIG>')) OR (t_Marke.Marke >= 'X''' AND t_Marke.Marke < 'X(' AND (replace(t_Marke.Marke, '''', '') LIKE 'X' OR replace(t_Marke.Marke, '''', '') LIKE 'X <FIG>'))))"},
    BuilderCase{"ADA > 01.01.2000 AND EDA > 01.01.2001 OR EDA < 01.01.1999", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ADatum>#01/01/2000#) AND ((t_Marke.EDatum>#01/01/2001#) OR (t_Marke.EDatum<#01/01/1999#))"},
    BuilderCase{"INH = ALPHA AND CLA IN 25", Builder::WordTable, 45,
        "SELECT I01.ID, I01.Inhaber FROM t_WortInhaber as I01 INNER JOIN t_Klassen ON I01.ID = t_Klassen.ID WHERE (I01.Inhaber = 'ALPHA') AND (t_Klassen.K25<>0)"},
    BuilderCase{"MAR = AB AND ADA > 01.01.2000 AND CLA IN 25", Builder::WordTable, 45,
        "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM (t_Wort as W01 INNER JOIN t_Marke ON W01.ID = t_Marke.ID) INNER JOIN t_Klassen ON t_Marke.ID = t_Klassen.ID WHERE ((W01.Identisch='AB' OR W01.Übersetzung='AB' OR W01.Synonym='AB')) AND (t_Marke.ADatum>#01/01/2000#) AND (t_Klassen.K25<>0)"},
    BuilderCase{"FAR = 'ROT BLAU'", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_WortFarben as F01 ON t_Marke.ID = F01.ID WHERE (F01.Farbe='ROTBLAU' OR (F01.Farbe='ROT' AND (F01.ID in (select FX01.ID from t_WortFarben as FX01 where FX01.Farbe='BLAU'))))"},
    BuilderCase{"INH = 'ROTE ROSE'", Builder::WordTable, 45,
        "SELECT I01.ID, I01.Inhaber FROM t_WortInhaber as I01 WHERE (I01.Inhaber = 'ROTEROSE' OR (I01.Inhaber = 'ROTE' AND (I01.ID in (select IX01.ID from t_WortInhaber as IX01 where IX01.Inhaber = 'ROSE'))))"},
    BuilderCase{"INS = HAUPT*", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke INNER JOIN t_Inhaber ON t_Marke.ID = t_Inhaber.ID WHERE (t_Inhaber.Strasse LIKE 'HAUPT%')"},
    BuilderCase{"TYP = 3D", Builder::WordTable, 45, "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.DreiD <> 0)"},
    BuilderCase{"TYP <> 3D", Builder::WordTable, 45, "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.DreiD = 0)"},
    BuilderCase{"MAR <> 'A B'", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE ((t_Marke.Id not in (select id from t_Wort Where (Identisch='AB' or Übersetzung='AB' or Synonym='AB'))) AND ((t_Marke.Id not in (select id from t_Wort Where (Identisch='A' or Übersetzung='A' or Synonym='A'))) OR (t_Marke.Id not in (select id from t_Wort Where (Identisch='B' or Übersetzung='B' or Synonym='B')))))"},
    BuilderCase{"TYP = W", Builder::WordTable, 45, "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Markenart='W')"},
    BuilderCase{"VOC = BANANE", Builder::WordTable, 45,
        "SELECT W01.ID, W01.Identisch, W01.Ähnlich_Bit FROM t_Wort as W01 WHERE (W01.Identisch LIKE '%A%A%E%')"},
    BuilderCase{"STS = 10", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Status=10 OR t_Marke.ID IN (Select ID From t_Vantrel Where Status=10 AND Ausgabe='2026-12'))",
        {false, true, "2026-12"}},
    BuilderCase{"GEA > 01.01.2020 AND STS >= 40", Builder::WordTable, 45,
        "SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.Geändert>#01/01/2020# OR t_Marke.Status = 40) AND (t_Marke.Status>=40 OR t_Marke.ID IN (Select ID From t_Vantrel Where Status>=40 AND Ausgabe='2026-12'))",
        {false, true, "2026-12"}},
    BuilderCase{"ADA > 01.01.2000", Builder::WordTable, 45,
        "SELECT top 5000 t_Marke.ID from t_Marke where ID in (SELECT t_Marke.ID FROM t_Marke WHERE (t_Marke.ADatum>#01/01/2000#))",
        {false, true, "", true}}));
// clang-format on

TEST(SqlTextTest, ValuesBecomeLiteralsAndPatterns) {
    using namespace hvx::sqltext;
    // An apostrophe is doubled, so that it cannot end the SQL literal the value is placed in.
    EXPECT_EQ(literal(QStringLiteral("O'NEIL")), QStringLiteral("O''NEIL"));
    EXPECT_EQ(literal(QStringLiteral("O''NEIL")), QStringLiteral("O''NEIL")); // doubled once, never twice
    // The search wildcards become those of LIKE: the star stands for any run of characters, the
    // question mark for exactly one.
    EXPECT_EQ(likePattern(QStringLiteral("A*B?")), QStringLiteral("A%B_"));
    // Characters with a meaning in the pattern are put in brackets so that they match themselves.
    // The opening bracket turns into [[], while the closing one stays as it is, since it means
    // nothing without an opening one before it.
    EXPECT_EQ(likePattern(QStringLiteral("5%_#[]")), QStringLiteral("5[%][_][#][[]]"));
    // The doubled apostrophe is first reduced to one and then the text is turned round. Reversed
    // words serve searches for an ending: *BLAU becomes Reverse LIKE 'UALB%', a pattern with a
    // fixed beginning.
    EXPECT_EQ(reversed(QStringLiteral("AB''C")), QStringLiteral("C'BA"));
}

// The check answers with an empty text when the statement may run and with some other text when it
// is refused, so callers test for emptiness.
TEST(SqlGuardTest, OnlyOneReadOnlySelectOverRegisterTables) {
    using hvx::sqlguard::checkRegisterSelect;
    // These mark out how much freedom remains: aliases, comma lists, nested joins, subselects and
    // Len. The semicolon and the words drop table in the fourth statement stand inside a literal,
    // so the check has to read literals as a unit instead of searching the text for forbidden
    // words.
    const char* accepted[] = {
        "select t_Marke.ID from t_Marke where Marke = 'ROT'",
        "SELECT W01.ID FROM (t_Identisch as W01 INNER JOIN t_Klassen ON W01.ID = t_Klassen.ID) WHERE t_Klassen.K09<>0",
        "select ID from t_Marke where ID in (select ID from t_Klassen where K09<>0) order by Len(Marke)",
        "select a.ID from t_Marke a, t_Inhaber b where a.ID = b.ID and b.Name = 'x; drop table t_Marke'",
        "select ID from (select ID from t_Marke where Status > 50)",
        "select W01.ID from ((t_Identisch as W01 INNER JOIN t_Identisch as W02 ON W01.ID = W02.ID) INNER JOIN t_Klassen ON W02.ID = t_Klassen.ID)",
    };
    for (const char* sql : accepted) EXPECT_EQ(checkRegisterSelect(QString::fromUtf8(sql)), QString()) << sql;
    // A table name is checked wherever a table may stand: after FROM, after a comma, in a join, in
    // brackets and in a subselect. A semicolon outside a literal, a comment, an unclosed literal,
    // UNION and a leading WITH are refused too, even where the statement would merely read, as are
    // functions such as load_extension.
    const char* refused[] = {
        "select * from sqlite_master",
        "select ID from t_Marke; drop table t_Marke",
        "delete from t_Marke",
        "select ID from t_Marke where 1=1 -- comment",
        "select ID from other_table",
        "select ID from t_Marke, secrets",
        "select load_extension('x') from t_Marke",
        "select ID from t_Marke where Marke = 'open",
        "with x as (select 1) select * from x",
        "select ID from t_Marke union select name from pragma_table_info('t_Marke')",
        "select ID from (other_table)",
        "select ID from ((t_Marke inner join other ON t_Marke.ID = other.ID))",
        "select ID from (select ID from other)",
    };
    // Only the refusal is pinned, not its wording, so the messages may be changed freely.
    for (const char* sql : refused) EXPECT_NE(checkRegisterSelect(QString::fromUtf8(sql)), QString()) << sql;
}

TEST(ModUmwandlungTest, Conversions) {
    using namespace hvx::modUmwandlung;
    EXPECT_EQ(ZeroPad(5, 2), QStringLiteral("05"));
    // The width is exact and not a minimum: a number that is too long keeps its last digits, so
    // 12345 at width 3 gives 345 without an error.
    EXPECT_EQ(ZeroPad(12345, 3), QStringLiteral("345"));
    // A null string counts as empty and is filled up to the full width.
    EXPECT_EQ(PadRight(QString(), 25), QString(25, u' '));
    // Text that is too long is cut on the right, where ZeroPad cuts on the left, so both return
    // exactly the width asked for.
    EXPECT_EQ(PadRight(QStringLiteral("ABCDEF"), 3), QStringLiteral("ABC"));
    // The vowels are kept in their order and in capitals, repeats included: the two letters e stay
    // two. The VOC searches build their patterns from such sequences, as BANANE gives %A%A%E%.
    EXPECT_EQ(VokalFolge(QStringLiteral(" Sonnenblume ")), QStringLiteral("OEUE"));
    // Y counts as a vowel, also at the start of a word.
    EXPECT_EQ(VokalFolge(QStringLiteral("Yacht")), QStringLiteral("YA"));
    EXPECT_EQ(VokalFolge(QStringLiteral("   ")), QString());
    // The bytes run from the highest to the lowest, and a short text is filled with zero in front:
    // 1, 0, 0 becomes 0, 1, 0, 0, which is 1 times 65536. The zero characters are added one by
    // one, because a C string literal would end at the first of them.
    QString t = QString(QChar(1)) + QChar(0) + QChar(0);
    EXPECT_EQ(BytesToLong(t), 65536);
    // The argument is passed by reference and is itself lengthened to four characters, so a caller
    // that still needs the original text has to keep a copy.
    EXPECT_EQ(t.size(), 4);
    QString empty;
    EXPECT_EQ(BytesToLong(empty), 0);
    // The bytes FF 00 00 00 make 4278190080, above the largest signed 32-bit value of 2147483647.
    // The conversion raises an error instead of wrapping round to a negative number.
    QString high = QString(QChar(0xFF)) + QChar(0) + QChar(0) + QChar(0);
    EXPECT_THROW(BytesToLong(high), hvx::RuntimeError);
    // A negative width is an error too, not an empty result.
    EXPECT_THROW(ZeroPad(1, -1), hvx::RuntimeError);
}
