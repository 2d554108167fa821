// The similarity search through the word tables, over the word database and from a word
// list, on small databases written per test and on the sample edition.

#include "SimilarityProbe.h"
#include "tests/support/TestSupport.h"

#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "similarity/Similarity.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using hvx::clsCollection;
using hvx::clsSearch;
using Probe = hvx::clsSearchSimilarityProbe;

namespace {

// A word row of a mark: the mark's id, its word and the similarity bit.
struct Row {
    QString id, word;
    bool bit = true;
};

// Index part 0 of register 15 with the word tables of both layouts.
void writePart(const QString& folder, const QList<Row>& rows) {
    hvx::db::Connection c;
    // The CREATE statements carry no IF NOT EXISTS, so a folder takes one call of this function;
    // the fixture's own folder per test sees to that.
    c.openFile(folder + QStringLiteral("/IDX15I0.HVX"), hvx::db::Connection::OpenMode::ReadWriteCreate);
    c.executeNative(QStringLiteral("CREATE TABLE t_Identisch (ID TEXT COLLATE JETTEXT, Identisch TEXT COLLATE JETTEXT, Reverse TEXT)"));
    c.executeNative(QStringLiteral("CREATE TABLE \"t_Ähnlich\" (ID TEXT COLLATE JETTEXT, \"Ähnlich\" TEXT COLLATE JETTEXT)"));
    c.executeNative(QStringLiteral("CREATE TABLE t_Wort (ID TEXT COLLATE JETTEXT, Identisch TEXT COLLATE JETTEXT, "
                                   "\"Ähnlich\" TEXT COLLATE JETTEXT, \"Ähnlich_Bit\" INTEGER, \"Übersetzung\" TEXT, Synonym TEXT)"));
    for (const Row& r : rows) {
        // Id and word are pasted into the literals as they stand, so rows must not contain an
        // apostrophe.
        c.executeNative(QStringLiteral("INSERT INTO t_Identisch VALUES ('%1','%2','')").arg(r.id, r.word));
        c.executeNative(QStringLiteral("INSERT INTO \"t_Ähnlich\" VALUES ('%1','%2')").arg(r.id, r.word));
        // A set bit is stored as -1, the Access form of True, so readers have to test for non-zero
        // and not for 1. The word fills both the identical and the similar column.
        c.executeNative(QStringLiteral("INSERT INTO t_Wort VALUES ('%1','%2','%2',%3,NULL,NULL)").arg(r.id, r.word).arg(r.bit ? -1 : 0));
    }
    c.close();
}

const QString kAehnlichSql = QStringLiteral(
    "SELECT A01.ID, A01.Ähnlich FROM t_Ähnlich as A01 WHERE (A01.Ähnlich IS NOT NULL AND A01.Ähnlich <> '') "
    "Order By Len(A01.Ähnlich)");
// The statement does not filter on Ähnlich_Bit, so rows with a cleared bit reach the search, which
// has to drop them itself.
const QString kWortSql = QStringLiteral("SELECT * FROM t_Wort WHERE Identisch <> ''");

// The collection counts from 1, so the loop includes Count(); an empty collection gives an empty
// list.
QStringList entries(const clsCollection& c) {
    QStringList out;
    for (qint32 k = 1; k <= c.Count(); ++k) out << c.Value(k);
    return out;
}

class SimilarityWordTables : public ::testing::Test {
protected:
    void SetUp() override {
        prompt = std::make_shared<hvx::ScriptedPrompt>();
        // The scripted prompt records error boxes so that tests can read them; the one it replaces
        // is kept and put back in TearDown, which also runs after a failed ASSERT.
        previous = hvx::setErrorPrompt(prompt);
    }
    void TearDown() override { hvx::setErrorPrompt(previous); }

    // Runs the similarity term `expression` over the rows, in the standard layout.
    QStringList run(const QList<Row>& rows, const QString& expression, const QString& sql = kAehnlichSql) {
        writePart(dir.path(), rows);
        s.setIndexpath(dir.path());
        Probe::parse(s, expression);
        Probe::slot(s, 15).Clear();
        // The last two flags are the restriction to marks already in the slot and the appending to
        // it, in that order.
        Probe::similarity(s, 15, 0, sql, false, false);
        // A recorded error box fails the test without ending it, so the hits found so far are
        // still returned and compared.
        for (const auto& r : prompt->requests()) ADD_FAILURE() << r.text.toStdString();
        return entries(Probe::slot(s, 15));
    }

    testsupport::TempDir dir;
    clsSearch s;
    std::shared_ptr<hvx::ScriptedPrompt> prompt;
    std::shared_ptr<hvx::ErrorPrompt> previous;
};

// An entry reads id|words found, a tab, the words searched|code. The limit for a containing hit is
// twice the length: BAUMHAUS has 8 letters against 4 and still gets 17, BAUMSCHULE has 10 and may
// not. The lower-case search word comes back in capitals.
TEST_F(SimilarityWordTables, IdenticalContainingAndTooLongWords) {
    const QStringList hits = run({{"DE10", "BAUM"}, {"DE20", "BAUMHAUS"}, {"DE30", "BAUMSCHULE"}}, "MAR ~ 'baum'");
    ASSERT_GE(hits.size(), 2);
    EXPECT_EQ(hits.at(0), "DE10|BAUM\tBAUM|10");
    EXPECT_EQ(hits.at(1), "DE20|BAUMHAUS\tBAUM|17");
    for (const QString& h : hits)
        if (h.startsWith("DE30")) {
            EXPECT_FALSE(h.endsWith("|17")) << "more than twice as long: no containing hit";
        }
}

TEST_F(SimilarityWordTables, SeveralWordsNeedEveryWord) {
    ::Similarity f;
    // The fixture relies on these ratings of the similarity server.
    ASSERT_GT(f.Filter("PAUM", "BAUM", 0), 0);
    ASSERT_GT(f.Filter("MAUS", "HAUS", 0), 0);
    // Zero against the joined form BAUMHAUS makes sure that neither word can bring its mark in
    // alone; if the ratings change, the test stops here instead of failing misleadingly below.
    ASSERT_EQ(f.Filter("PAUM", "BAUMHAUS", 0), 0);
    ASSERT_EQ(f.Filter("MAUS", "BAUMHAUS", 0), 0);
    // A mark's words arrive on separate rows and are gathered by id: DE30 has both words exactly
    // and gets 10, DE10 has two similar ones and gets 20.
    const QStringList hits = run({{"DE10", "PAUM"}, {"DE10", "MAUS"}, {"DE20", "PAUM"}, {"DE30", "BAUM"},
                                  {"DE30", "HAUS"}, {"DE40", "A"}},
                                 "MAR ~ 'baum haus'");
    EXPECT_TRUE(hits.contains("DE30|BAUM HAUS\tBAUM HAUS|10")) << hits.join('\n').toStdString();
    EXPECT_TRUE(hits.contains("DE10|PAUM MAUS\tBAUM HAUS|20")) << hits.join('\n').toStdString();
    for (const QString& h : hits) {
        EXPECT_FALSE(h.startsWith("DE20|")) << "PAUM alone is not enough";
        EXPECT_FALSE(h.startsWith("DE40|")) << "a one-letter word never counts as equal";
    }
}

TEST_F(SimilarityWordTables, IgnoredWordsAndPresearchCodes) {
    writePart(dir.path(), {{"DE10", "BAUM"}, {"DE20", "BAUN"}, {"DE30", "TAUM"}});
    s.setIndexpath(dir.path());
    Probe::parse(s, "MAR ~ 'BAUM'");
    // Taken by reference, so the entries land in the list the search reads. The third field says
    // whether the pair was chosen, the last one is the code to report.
    auto& list0 = Probe::presearch(s, 0);
    list0.Add("BAUM~BAUN|5|0||33"); // not chosen: left out
    list0.Add("BAUM~TAUM|5|1||77"); // chosen: its code stands, the server is not asked
    list0.BuildIgnore();
    Probe::similarity(s, 15, 0, kAehnlichSql, false, false);
    EXPECT_EQ(entries(Probe::slot(s, 15)), (QStringList{"DE10|BAUM\tBAUM|10", "DE30|TAUM\tBAUM|77"}));
}

TEST_F(SimilarityWordTables, AppendKeepsEarlierEntriesAhead) {
    writePart(dir.path(), {{"DE10", "BAUM"}, {"DE20", "BAUME"}});
    s.setIndexpath(dir.path());
    Probe::parse(s, "MAR ~ 'BAUM'");
    // The second argument is the key, the mark's id. BAUME would also be found as similar, but
    // DE20 is already present under its key, so its entry stays unchanged and is not doubled.
    Probe::slot(s, 15).Add("DE20|BAUME|10", "DE20");
    Probe::similarity(s, 15, 0, kAehnlichSql, false, true);
    const QStringList hits = entries(Probe::slot(s, 15));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits.at(0), "DE20|BAUME|10");
    EXPECT_EQ(hits.at(1), "DE10|BAUM\tBAUM|10");
}

TEST_F(SimilarityWordTables, WordLayoutUsesTheSimilarityBit) {
    Probe::setWortLayout(s, true);
    // Both rows hold the same word, so the bit alone decides. The code after the last bar is left
    // open, as it depends on the similarity rating.
    const QStringList hits = run({{"DE10", "BAUME", false}, {"DE20", "BAUME", true}}, "MAR ~ 'BAUM'", kWortSql);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_TRUE(hits.at(0).startsWith("DE20|BAUME\tBAUM|"));
}

TEST_F(SimilarityWordTables, CancelLeavesTheListAsAfterTheStart) {
    writePart(dir.path(), {{"DE10", "BAUM"}});
    s.setIndexpath(dir.path());
    Probe::parse(s, "MAR ~ 'BAUM'");
    Probe::slot(s, 15).Add("X|Y|10", "X");
    s.Cancel();
    Probe::similarity(s, 15, 0, kAehnlichSql, false, true);
    EXPECT_EQ(entries(Probe::slot(s, 15)), QStringList{"X|Y|10"});
    // The cancel still holds for this second call. Without appending, the list is emptied before
    // the cancel takes effect, so the earlier entry goes and BAUM is not added.
    Probe::similarity(s, 15, 0, kAehnlichSql, false, false);
    EXPECT_EQ(Probe::slot(s, 15).Count(), 0);
}

TEST_F(SimilarityWordTables, RestrictedRunKeepsOnlyEarlierMarks) {
    writePart(dir.path(), {{"DE10", "BAUM"}, {"DE20", "BAUM"}, {"DE30", "BAUM"}});
    s.setIndexpath(dir.path());
    Probe::parse(s, "MAR ~ 'BAUM'");
    // The keys of the earlier entries act as the filter. DE20 gets a fresh entry with its words,
    // while DE99 has no row in the database and drops out.
    Probe::slot(s, 15).Add("DE20||10", "DE20");
    Probe::slot(s, 15).Add("DE99||10", "DE99");
    Probe::similarity(s, 15, 0, kAehnlichSql, true, false);
    EXPECT_EQ(entries(Probe::slot(s, 15)), QStringList{"DE20|BAUM\tBAUM|10"});
}

TEST_F(SimilarityWordTables, MissingDatabaseShowsTheErrorBox) {
    // This test does not use run(), which would turn the expected error box into a failure.
    s.setIndexpath(dir.path() + "/nothing");
    Probe::parse(s, "MAR ~ 'BAUM'");
    Probe::similarity(s, 15, 0, kAehnlichSql, false, false);
    ASSERT_FALSE(prompt->requests().isEmpty());
    EXPECT_TRUE(prompt->requests().first().text.contains("Modul:         clsSearch.SearchSQLSimilarity"));
    EXPECT_NE(Probe::errorCode(s), 0);
}

TEST(SimilarityRestriction, BatchesOf250Ids) {
    struct Case {
        int entries;
        QList<int> sizes; // ids per batch; 0 = the matchless batch
    };
    // A batch is closed as soon as it holds 250 ids, so exactly 250 leave an empty remainder, and
    // that becomes the matchless batch. An empty list gives the matchless batch as well, never an
    // unrestricted search.
    const Case cases[] = {{600, {250, 250, 100}}, {250, {250, 0}}, {0, {0}}, {1, {1}}};
    for (const Case& c : cases) {
        clsCollection earlier;
        for (int i = 0; i < c.entries; ++i) earlier.Add(QString::number(i) + "||10", "DE" + QString::number(i));
        const QStringList batches = hvx::restrictionBatches(earlier);
        ASSERT_EQ(batches.size(), c.sizes.size()) << c.entries;
        for (int b = 0; b < batches.size(); ++b) {
            // The matchless clause is written with spaces around the equals sign, so counting
            // "id='" finds real ids only.
            if (c.sizes[b] == 0) EXPECT_EQ(batches[b], " where (id = 'leer') and ");
            else EXPECT_EQ(batches[b].count("id='"), c.sizes[b]);
        }
    }
    // The ids come from the keys and not from the values: x does not appear, and the apostrophe of
    // the key is doubled.
    clsCollection quote;
    quote.Add("x", "O'NEIL");
    EXPECT_EQ(hvx::restrictionBatches(quote).first(), " where (id='O''NEIL') and ");
}

TEST(SimilarityFormat, FormatKlassen65AndKlassenMatch) {
    EXPECT_EQ(clsSearch::FormatKlassen65(QString(45, '1')), "PPPPPPPPPPPI");
    EXPECT_EQ(clsSearch::FormatKlassen65(QString(45, '0')), "AAAAAAAAAAAA");
    // Four class digits make one letter counted from A, the first digit weighing 8: 1000 is 8,
    // hence I, and 1111 is 15, hence P. The 45th digit stands alone in the twelfth letter and is
    // filled up with zeros on the right.
    EXPECT_EQ(clsSearch::FormatKlassen65("1" + QString(43, '0') + "1"), "IAAAAAAAAAAI");
    EXPECT_EQ(clsSearch::FormatKlassen65("1"), "IAAAAAAAAAAA");
    // Two sets match when they share a bit: 1 and 3 have bit 0 in common, 1 and 2 have none. A set
    // that is too short raises an error instead of counting as no match.
    auto set = [](char16_t first) { return QString(QChar(first)) + QString(5, QChar(0)); };
    EXPECT_TRUE(Probe::klassenMatch(set(1), set(3)));
    EXPECT_FALSE(Probe::klassenMatch(set(1), set(2)));
    EXPECT_THROW(Probe::klassenMatch("", QString(6, QChar(1))), hvx::RuntimeError);
}

} // namespace
