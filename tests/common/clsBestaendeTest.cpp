/*
 * Tests the catalogue that clsBestaende builds from lines of four fields: database index, ISO
 * code, German name and English name. The lines come from a string, a Windows-1252 file or the
 * in-house database, and are then looked up by position, by ISO code or by database index. A
 * scripted prompt records the reports, so the tests can tell a line that is passed over silently
 * from one that is reported. The database test installs its own factory and puts the former one
 * back.
 */
#include "common/clsBestaende.h"

#include "common/InHouseDatabase.h"
#include "platform/ErrorPrompt.h"
#include "support/PromptScope.h"
#include "support/TestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace hvx;

namespace {

// Every test gets its own scripted prompt, so reports can be checked and none blocks.
class BestaendeTest : public ::testing::Test {
protected:
    // Declared before the catalogue, so it is in place before cat is built and goes away after it.
    testsupport::PromptScope prompts;
    clsBestaende cat;
};

// Five entries at positions 1 to 5. The lines with R1 and R2 are group headings and share the
// database index 0.
const QString kCatalogue = QStringLiteral("0|R1|Marken|Trademarks\r\n"
                                          "15|DE|Deutsche Marken|German marks\r\n"
                                          "35|IR|IR-Marken|International marks\r\n"
                                          "0|R2|Firmen|Companies\r\n"
                                          "75|FI|Firmen|Companies\r\n");

} // namespace

TEST_F(BestaendeTest, LoadStringKeepsTheFirstLineOfAnIsoCodeAndOnlyFourFieldLines) {
    const QString text = QStringLiteral("15|DE|Deutsch|German\r\n"
                                        "\r\n"
                                        "16|DE|zweites DE|second DE\r\n"
                                        "45|EU|Gemeinschaft\r\n"
                                        "55|CH|Schweiz|Swiss|extra\r\n"
                                        "65|de|klein|lower\r\n"
                                        "35|IR|IR|IR");
    // Three lines remain: the first DE, the lower-case de, which counts as another code, and IR,
    // which needs no line end. The blank line, the second DE and the lines with three or five
    // fields are passed over, and no report is made for them.
    EXPECT_EQ(cat.LoadString(text), 3);
    EXPECT_EQ(cat.Count(), 3);
    EXPECT_EQ(cat.ISO(1), "DE");
    EXPECT_EQ(cat.Deutsch(1), "Deutsch");
    EXPECT_EQ(cat.DBIndex(1), 15);
    EXPECT_EQ(cat.ISO(2), "de");
    EXPECT_EQ(cat.Englisch(3), "IR");
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// A damaged or planted catalogue of many lines is read in one pass: its distinct codes up to
// the 16-bit cap, one report for the first code beyond it, a repeated code passed over as
// in a small file. (The bound only catches a hang; the time itself is printed.)
TEST_F(BestaendeTest, AHugeCatalogueLoadsUpToTheCapInOnePass) {
    struct Case {
        const char* name;
        int lines;
        qint16 count;
        qsizetype reports;
    };
    const Case cases[] = {
        {"below the cap", 30000, 30000, 0},
        {"1 MB, beyond the cap", 75000, 32767, 1},
        {"4 MB, far beyond the cap", 300000, 32767, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A prompt of its own for each case, so the number of reports starts at zero.
        testsupport::PromptScope scope;
        // C5 is put in front and comes again inside the loop, where it must be dropped. So 30000
        // generated lines give 1 + 29999 entries, and the first text for C5 stays.
        QString text = QStringLiteral("7|C5|first|first\r\n");
        text.reserve(qsizetype(c.lines) * 16);
        for (int i = 0; i < c.lines; ++i) text += QStringLiteral("1|C%1|a|b\r\n").arg(i);
        clsBestaende big;
        // Started after the text is built, so just the reading is measured.
        testsupport::WorkTimer timer;
        timer.start();
        EXPECT_EQ(big.LoadString(text), c.count);
        const qint64 ms = timer.elapsed();
        std::cout << "[          ] " << c.name << " (" << text.size() << " bytes in the file): " << ms << " ms\n";
        EXPECT_LT(ms, testsupport::hangBound(2000)) << "the catalogue reader hangs on a large file";
        EXPECT_EQ(big.ISO(1), QStringLiteral("C5"));
        EXPECT_EQ(big.Deutsch(1), QStringLiteral("first"));
        EXPECT_EQ(big.ISO(2), QStringLiteral("C0"));
        // C0 to C4 take positions 2 to 6, and C6 follows at 7, so from there on position p holds
        // C(p-1): at the cap, position 32767 holds C32766.
        EXPECT_EQ(big.ISO(c.count), QStringLiteral("C%1").arg(c.count - 1)); // C5 came first
        EXPECT_EQ(scope.prompt->requests().size(), c.reports);
    }
}

TEST_F(BestaendeTest, BadDatabaseIndexIsReportedAndTheEntryKeptWithZero) {
    struct Case {
        const char* field;
        qint16 index;
        bool reported;
    };
    // The index must fit into 16 signed bits: 32767 passes, 32768 does not. Spaces around the
    // number are ignored, while an empty field counts as bad.
    const Case cases[] = {
        {"15", 15, false},  {" 15 ", 15, false}, {"-3", -3, false}, {"32767", 32767, false},
        {"32768", 0, true}, {"x15", 0, true},    {"", 0, true},
    };
    for (const Case& c : cases) {
        // The fixture's prompt is shared by the whole table, so reports of the case before must be
        // removed.
        prompts.prompt->clear();
        // The result is 1 in the bad cases too: the entry still loads and can be found by its
        // code.
        EXPECT_EQ(cat.LoadString(QString::fromLatin1(c.field) + QStringLiteral("|DE|D|E\r\n")), 1) << c.field;
        EXPECT_EQ(cat.DBIndex(1), c.index) << c.field;
        ASSERT_EQ(prompts.prompt->requests().size(), c.reported ? 1 : 0) << c.field;
        if (c.reported) {
            EXPECT_EQ(prompts.prompt->requests().at(0).title, QStringLiteral("clsBestände.LoadString"));
            EXPECT_EQ(prompts.prompt->requests().at(0).icon, PromptIcon::Critical);
        }
    }
}

TEST_F(BestaendeTest, LookupsReadDdAsDeAndAreCaseSensitive) {
    cat.LoadString(kCatalogue);
    // Needs a variable because the lookup by code changes its argument; the name lookups below
    // take a temporary.
    QString iso = QStringLiteral("DD");
    EXPECT_EQ(cat.DBIndexFromISO(iso), 15);
    EXPECT_EQ(iso, "DE"); // written back into the caller's variable
    EXPECT_EQ(cat.DeutschFromISO(QStringLiteral("DD")), "Deutsche Marken");
    EXPECT_EQ(cat.EnglischFromISO(QStringLiteral("IR")), "International marks");
    EXPECT_EQ(cat.IndexFromISO(QStringLiteral("de")), 0);
    EXPECT_EQ(cat.DeutschFromISO(QStringLiteral("XX")), "");

    // Valid positions are 1 to 5. Outside them the answer is an empty text or 0, not an error.
    EXPECT_EQ(cat.ISO(0), "");
    EXPECT_EQ(cat.ISO(6), "");
    EXPECT_EQ(cat.DBIndex(-1), 0);

    // Headings share index 0: the last answers by index, the first by position.
    EXPECT_EQ(cat.ISOFromDBIndex(0), "R2");
    EXPECT_EQ(cat.IndexFromDBIndex(0), 1);
    EXPECT_EQ(cat.EnglischFromDBIndex(75), "Companies");
    EXPECT_EQ(cat.IndexFromDBIndex(99), 0);
}

TEST_F(BestaendeTest, ShorterTextReplacesEarlierEntries) {
    cat.LoadString(kCatalogue);
    EXPECT_EQ(cat.LoadString(QStringLiteral("45|EU|Gemeinschaftsmarken|Community marks")), 1);
    EXPECT_EQ(cat.ISO(1), "EU");
    // Position 2 was in use before. Loading has to drop the old entries, not just overwrite the
    // first ones.
    EXPECT_EQ(cat.ISO(2), "");
    EXPECT_EQ(cat.DBIndexFromISO(QStringLiteral("DE")), 0);
}

TEST_F(BestaendeTest, LoadFileReadsWindows1252AndKeepsTheText) {
    testsupport::TempDir dir;
    // \xD6 is the capital O umlaut in Windows-1252.
    const QByteArray bytes = "15|DE|Deutsche Marken|German marks\r\n65|AT|\xD6sterreich|Austria\r\n";
    testsupport::writeAll(dir.file("VTR00.HVX"), bytes);
    EXPECT_EQ(cat.LoadFile(dir.file("VTR00.HVX")), 2);
    EXPECT_EQ(cat.DeutschFromISO(QStringLiteral("AT")), QStringLiteral("Österreich"));
    // Latin-1 can serve for the comparison because the two encodings differ just in the bytes 80
    // to 9F, and none of them occurs here.
    EXPECT_EQ(cat.LoadedString(), QString::fromLatin1(bytes));

    // A missing file is not an error and changes nothing.
    EXPECT_EQ(cat.LoadFile(dir.file("missing.hvx")), 0);
    EXPECT_EQ(cat.Count(), 2);
    EXPECT_EQ(cat.LoadedString(), QString::fromLatin1(bytes));
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

TEST_F(BestaendeTest, LoadDatabaseIsOffWithoutAnInHouseServer) {
    cat.LoadString(kCatalogue);
    // As with a missing file, 0 means that nothing was loaded; the five entries from the string
    // remain.
    EXPECT_EQ(cat.LoadDatabase(), 0);
    EXPECT_EQ(cat.Count(), 5);
}

namespace {
// An in-memory database that hands out fixed rows. It opens just the catalogue "Search" and
// answers one exact statement without parameters; a different query gets nullopt, so a changed
// statement in LoadDatabase makes the test fail.
class ViewDatabase : public InHouseDatabase {
public:
    explicit ViewDatabase(QList<QVariantMap> rows) : m_rows(std::move(rows)) {}
    bool open(const QString& catalog, QString*) override {
        m_open = catalog == "Search";
        return m_open;
    }
    bool isOpen() const override { return m_open; }
    std::optional<QList<QVariantMap>> select(const QString& sql, const QVariantList& params,
                                             QString*) override {
        if (sql != "SELECT * FROM vw_Bestände ORDER BY Gruppe, ISO" || !params.isEmpty()) return std::nullopt;
        return m_rows;
    }

private:
    QList<QVariantMap> m_rows;
    bool m_open = false;
};

// One row of the view. The English name is a null value on purpose: it must turn into an empty
// last field, as in "15|DE|DE de|".
QVariantMap viewRow(int group, const char* de, const char* iso, int idx) {
    return {{"Gruppe", group}, {"Gruppe_DE", de}, {"Gruppe_EN", QString(de) + " EN"},
            {"iso", iso},      {"IDX", idx},      {"DE", QString(iso) + " de"},
            {"EN", QVariant()}};
}
} // namespace

TEST_F(BestaendeTest, LoadDatabaseWritesGroupHeadingsAndTheFileLayout) {
    const QList<QVariantMap> rows = {viewRow(1, "Marken", "DE", 15), viewRow(1, "Marken", "IR", 35),
                                     viewRow(2, "Firmen", "FI", 75)};
    // The rows are captured by value, so the factory does not depend on this function's variables.
    auto previous = setInHouseDatabaseFactory([rows] { return std::make_unique<ViewDatabase>(rows); });
    // Three rows in two groups give 2 headings + 3 entries = 5. A heading is written when the
    // group changes, with the code R and the group number.
    EXPECT_EQ(cat.LoadDatabase(), 5);
    // Put back at once, so that later tests do not get these rows.
    setInHouseDatabaseFactory(previous);

    EXPECT_EQ(cat.LoadedString(), QStringLiteral("0|R1|Marken|Marken EN\r\n15|DE|DE de|\r\n35|IR|IR de|\r\n"
                                                 "0|R2|Firmen|Firmen EN\r\n75|FI|FI de|\r\n"));
    // The text built from the database has the layout LoadString reads, so it can be loaded again
    // with the same number of entries.
    clsBestaende again;
    EXPECT_EQ(again.LoadString(cat.LoadedString()), 5);
    EXPECT_EQ(again.ISOFromDBIndex(0), "R2");
}
