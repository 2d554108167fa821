/*
 * Checks how a mark becomes a database row and which tables exist to take it. A mark is filled
 * through its setters, read into a snapshot and turned into a row with parallel lists of column
 * names and values. Text passes through a conversion that depends on the kind of the column, and
 * the row then builds its own insert statement with placeholders. The shipped table definition is
 * checked apart from that, as a list of statements.
 */
#include "result/db/ResultTableRows.h"

#include "result/db/ResultTables.h"
#include "result/model/clsMarken.h"

#include <gtest/gtest.h>

using namespace hvx;
using ResultRows::Kind;

// Text and numbers lose outer blanks and turn into NULL when nothing usable remains, so "12abc"
// gives NULL rather than 12. Dates come out as dd.mm.yyyy, also from "2004-05-24". Raw passes
// unchanged, which keeps an empty string distinct from NULL.
TEST(ResultTableRows, ValuesFollowTheLiteralRulesOfTheirKind) {
    struct Case {
        Kind kind;
        const char* in;
        const char* out; // nullptr: NULL
    } cases[] = {
        {Kind::Text, "   ", nullptr},       {Kind::Text, " a & b ", "a &amp; b"}, {Kind::Text, "O'Neil", "O'Neil"},
        {Kind::Number, "", nullptr},        {Kind::Number, " 12 ", "12"},         {Kind::Number, "1.5", "1.5"},
        {Kind::Number, "12abc", nullptr},   {Kind::Number, "-3", "-3"},          {Kind::Date, " 24.05.2004 ", "24.05.2004"},
        {Kind::Date, "2004-05-24", "24.05.2004"}, {Kind::Date, "32.13.2004", nullptr}, {Kind::Date, "  ", nullptr},
        {Kind::Raw, "  x ", "  x "},        {Kind::Raw, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const QVariant v = ResultRows::value(c.kind, QString::fromUtf8(c.in));
        if (!c.out) {
            EXPECT_TRUE(v.isNull());
            // A NULL still carries the string type, so a bound parameter keeps its type even
            // without a value.
            EXPECT_EQ(v.typeId(), QMetaType::QString);
        } else {
            EXPECT_FALSE(v.isNull());
            EXPECT_EQ(v.toString(), QString::fromUtf8(c.out));
        }
    }
    EXPECT_TRUE(ResultRows::value(Kind::Text, QStringLiteral("eins^zwei")).toString().contains(QStringLiteral("<BR>")));
}

TEST(ResultTableRows, TrademarkRowNamesItsSixtyOneColumnsInOrder) {
    clsMarken m;
    m.setAnzMarken(1);
    m.setId(1, QStringLiteral("DE1"));
    // Mark numbers start at 1, here and in the setters above.
    const ResultRows::Mark mark = ResultRows::Mark::read(m, 1);
    const ResultRows::Row row = ResultRows::trademarkRow(QStringLiteral("A-1"), 3, 15, 1, m, mark);
    const QString list = QStringLiteral(
        "AuftragsNr, ldx, bdx, mdx, Id, Antwort, Bestand, RegNr, Treffer, Marke, Klassen, Fundstelle, Status, Stand, "
        "Land, RefNr, Aktenzeichen, Anmeldung, Bekanntmachung, BekanntmachungJahr, "
        "Eintragung, Veröffentlichung, VeröffentlichungJahr, VeröffentlichungHeft, "
        "VeröffentlichungSeite, Verlängerung, KollektivDatum, Basisanmeldung, "
        "Basiseintragung, Schutzdauer, Sprache, Wortmarke, Bildmarke,  Kombimarke, "
        "DreiD,  Farbig,  Graustufen,  Hörmarke,  Schnelleintragung,  Beschreibend, "
        "Durchgesetzt,  PrioAusstellung,  PrioTeil,  PrioUnion,  Geschäftsbetrieb, "
        "Gebührenklassen,  WienKl,  Farben,  Suchworte,  Übersetzung,  Verfahrensstand, "
        "Verfahrensgrund,  Vertreter,  Zustellanschrift,  Waren,  Länder1,  Länder2, "
        "AnzInhaber,  AnzHistorien,  ImageExist,  Filter");
    QStringList names;
    // The list has single and double blanks after its commas, so the names are trimmed before they
    // are compared.
    for (const QString& n : list.split(u',')) names << n.trimmed();
    EXPECT_EQ(row.columns, names);
    // This must stop the test on a mismatch, because the lines below index up to 59.
    ASSERT_EQ(row.values.size(), 61);
    EXPECT_EQ(row.values[0].toString(), QStringLiteral("A-1"));
    EXPECT_EQ(row.values[1].toString(), QStringLiteral("3"));
    EXPECT_EQ(row.values[59].toString(), QStringLiteral("0")); // no image
    EXPECT_TRUE(row.values[14].isNull());                     // Land: not IR
    // Column names appear in the statement in lower case and quoted, umlaut included.
    EXPECT_TRUE(row.insertStatement().contains(QStringLiteral(", \"veröffentlichung\", ")));
    EXPECT_TRUE(row.insertStatement().endsWith(QStringLiteral("?, ?)")));
}

TEST(ResultTableRows, ShippedDefinitionHasTheSixTables) {
    const QStringList statements = ResultTables::statements();
    QStringList tables;
    for (const QString& s : statements)
        if (s.startsWith(QStringLiteral("CREATE TABLE "))) tables << s.section(u' ', 2, 2);
    EXPECT_EQ(tables, (QStringList{"t_result", "t_result_trademarks", "t_result_trademarks_short",
                                   "t_result_trademarks_inhaber", "t_result_trademarks_historie", "t_result_images"}));
    // No statement holds a semicolon, so the list is already split into single statements.
    for (const QString& s : statements) EXPECT_FALSE(s.contains(u';'));
}
