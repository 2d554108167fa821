// The similarity search from the register's rows kept in memory: it finds what the
// straightforward run finds, notices a part that changed since its rows were read, and
// ends like the straightforward run when a part cannot be read.

#include "SimilarityProbe.h"
#include "TinyEdition.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "search/SimilarityIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <thread>
#include <gtest/gtest.h>

using hvx::clsSearch;
using Probe = hvx::clsSearchSimilarityProbe;

namespace {

class SimilarityIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QDir source(tinyedition::folder());
        for (const QString& name : source.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(name), dir.filePath(name)));
        previous = hvx::setErrorPrompt(prompt);
    }
    void TearDown() override { hvx::setErrorPrompt(previous); }

    QString folder() const { return dir.path() + u'/'; }

    // Hit entries of register 15, the error code and the boxes shown.
    QStringList search(const QString& word, bool speedUps) {
        clsSearch s;
        s.Init();
        s.setIndexpath(folder());
        s.setSimilaritySpeedUps(speedUps);
        s.FileSet(QStringLiteral("15"));
        const qsizetype boxes = prompt->requests().size();
        s.ExecuteJoin(1, QStringLiteral("MAR ~ '") + word + u'\'');
        QStringList out;
        const hvx::clsCollection& list = Probe::slot(s, 15);
        for (qint32 k = 1; k <= list.Count(); ++k) out << list.Key(k) + u'=' + list.Value(k);
        out << QStringLiteral("error %1, boxes %2").arg(s.ErrorCode()).arg(prompt->requests().size() - boxes);
        return out;
    }

    void addRows(int part, const QList<QPair<QString, QString>>& rows) {
        hvx::db::Connection w;
        w.openFile(dir.filePath(QStringLiteral("IDX15I%1.HVX").arg(part)), hvx::db::Connection::OpenMode::ReadWriteCreate);
        for (const auto& [id, word] : rows)
            w.executeNative(QStringLiteral("INSERT INTO \"t_Ähnlich\" VALUES ('%1', '%2')").arg(id, word));
    }

    QTemporaryDir dir;
    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
    std::shared_ptr<hvx::ErrorPrompt> previous;
};

TEST_F(SimilarityIndexTest, FindsWhatTheStraightforwardRunFinds) {
    // Identical words, words holding the term, similar words and none, over several parts.
    for (const char* word : {"ROT", "BLAU", "BANANE", "ROTKAEPPCHEN", "HIMMEL", "ONEIL", "QQQQ"}) {
        const QStringList fast = search(QString::fromUtf8(word), true);
        EXPECT_EQ(fast, search(QString::fromUtf8(word), false)) << word;
    }
    EXPECT_GT(search(QStringLiteral("BLAU"), true).size(), 3);
}

// One search object for one word after another, with identical searches between: the
// passes started ahead of the parts' identical searches serve their own search only.
TEST_F(SimilarityIndexTest, OneSearchObjectFindsForEachWordWhatAFreshRunFinds) {
    clsSearch s;
    const auto run = [&](const QString& expression) {
        s.Init();
        s.setIndexpath(folder());
        s.FileSet(QStringLiteral("15"));
        s.ExecuteJoin(1, expression);
        QStringList out;
        const hvx::clsCollection& list = Probe::slot(s, 15);
        for (qint32 k = 1; k <= list.Count(); ++k) out << list.Key(k) + u'=' + list.Value(k);
        out << QStringLiteral("error %1, boxes 0").arg(s.ErrorCode());
        return out;
    };
    for (const char* word : {"BANANE", "BLAU", "BANANE", "ROT", "BLAU"}) {
        const QString w = QString::fromUtf8(word);
        EXPECT_EQ(run(QStringLiteral("MAR ~ '") + w + u'\''), search(w, false)) << word;
        run(QStringLiteral("MAR = '") + w + u'\'');
    }
}

TEST_F(SimilarityIndexTest, APartChangedSinceItsRowsWereReadIsReadAgain) {
    const QStringList before = search(QStringLiteral("BANANE"), true);
    // Rows the first search could not have seen: an identical word and a similar one.
    addRows(3, {{"DE1093", "BANANE"}, {"DE1083", "BANANEN"}});
    const QStringList after = search(QStringLiteral("BANANE"), true);
    EXPECT_EQ(after, search(QStringLiteral("BANANE"), false));
    EXPECT_EQ(after.size(), before.size() + 2);
    EXPECT_TRUE(after.join(u'\n').contains(QLatin1String("DE1083=DE1083|BANANEN\tBANANE|")));
}

// Editions come from case-insensitive media: the parts may be named in lower case. A part
// changed since is still noticed, by the rows kept in memory and by the kept connections.
TEST_F(SimilarityIndexTest, AChangedPartNamedInAnotherCaseIsReadAgain) {
    for (int part = 0; part <= 9; ++part) {
        const QString name = QStringLiteral("IDX15I%1.HVX").arg(part);
        ASSERT_TRUE(QFile::rename(dir.filePath(name), dir.filePath(name.toLower())));
    }
    const QStringList before = search(QStringLiteral("BANANE"), true);
    {
        hvx::db::Connection w;
        w.openFile(dir.filePath(QStringLiteral("idx15i3.hvx")), hvx::db::Connection::OpenMode::ReadWriteCreate);
        w.executeNative(QStringLiteral("INSERT INTO \"t_Ähnlich\" VALUES ('DE1093', 'BANANE'), ('DE1083', 'BANANEN')"));
        w.executeNative(QStringLiteral("INSERT INTO t_Identisch (ID, Identisch) VALUES ('DE1093', 'BANANE')"));
    }
    const QStringList after = search(QStringLiteral("BANANE"), true);
    EXPECT_EQ(after, search(QStringLiteral("BANANE"), false));
    EXPECT_EQ(after.size(), before.size() + 2);
}

TEST_F(SimilarityIndexTest, AMissingPartEndsAsInTheStraightforwardRun) {
    hvx::SimilarityIndex::dropCache();
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("IDX15I4.HVX"))));
    const QStringList fast = search(QStringLiteral("ROT"), true);
    EXPECT_EQ(fast, search(QStringLiteral("ROT"), false));
    EXPECT_FALSE(fast.last().endsWith(QLatin1String("boxes 0"))) << fast.last().toStdString();
}

// The identical hits of a part are checked against the mark's rows many at a time. A mark
// whose rows hold every word of the term shows the whole term, found by the rows' ids as
// the column compares them (without regard to case), also past the first batch.
TEST_F(SimilarityIndexTest, IdenticalHitsAreCheckedAgainstAllTheirMarksRows) {
    QList<QPair<QString, QString>> rows;
    for (int k = 1; k <= 250; ++k) {
        const QString id = QStringLiteral("DE9%1").arg(k, 3, 10, QLatin1Char('0'));
        rows << qMakePair(id, QStringLiteral("ZANDER")) << qMakePair(id, QStringLiteral("WOLKE"));
    }
    rows << qMakePair(QStringLiteral("DE8001"), QStringLiteral("ZANDER"));
    rows << qMakePair(QStringLiteral("DE8002"), QStringLiteral("ZANDER")) << qMakePair(QStringLiteral("de8002"), QStringLiteral("WOLKE"));
    addRows(2, rows);
    for (const bool speedUps : {true, false}) {
        const QString hits = search(QStringLiteral("ZANDER WOLKE"), speedUps).join(u'\n');
        for (const char* id : {"DE9001", "DE9200", "DE9201", "DE9250", "DE8002"})
            EXPECT_TRUE(hits.contains(QString::fromLatin1(id) + QStringLiteral("=") + QString::fromLatin1(id) +
                                      QStringLiteral("|ZANDER WOLKE\tZANDER WOLKE|10")))
                << id << " speed-ups " << speedUps;
        EXPECT_TRUE(hits.contains(QStringLiteral("DE8001=DE8001|ZANDER\tZANDER|10"))) << hits.toStdString();
    }
}

// A one-word term: a mark found through a word that holds the term shows the term itself
// when another of its rows is the term, whichever row came first.
TEST_F(SimilarityIndexTest, AMarkHoldingTheTermItselfShowsTheTerm) {
    addRows(5, {{"DE7001", "ZANDERS"}, {"DE7001", "ZANDER"}, {"DE7002", "ZANDER"}, {"DE7002", "ZANDERS"},
                {"DE7003", "ZANDERS"}});
    for (const bool speedUps : {true, false}) {
        const QString hits = search(QStringLiteral("ZANDER"), speedUps).join(u'\n');
        EXPECT_TRUE(hits.contains(QStringLiteral("DE7001=DE7001|ZANDER\tZANDER|"))) << hits.toStdString();
        EXPECT_TRUE(hits.contains(QStringLiteral("DE7002=DE7002|ZANDER\tZANDER|"))) << hits.toStdString();
        EXPECT_TRUE(hits.contains(QStringLiteral("DE7003=DE7003|ZANDERS\tZANDER|17"))) << hits.toStdString();
    }
}

// The identical hits of every part are checked in one search, while the similar hits are
// filed: each mark shows what the straightforward run shows, whichever part holds it and
// whichever of its rows comes first.
TEST_F(SimilarityIndexTest, EveryPartsIdenticalHitsAreChecked) {
    struct Case {
        int part;
        QList<QPair<QString, QString>> rows;
        const char* entry;
    };
    const QList<Case> cases = {
        {0, {{"DE7101", "ZANDERS"}, {"DE7101", "ZANDER"}}, "DE7101=DE7101|ZANDER\tZANDER|"},
        {4, {{"DE7102", "ZANDER"}, {"DE7102", "ZANDERS"}}, "DE7102=DE7102|ZANDER\tZANDER|"},
        {7, {{"DE7103", "ZANDERS"}}, "DE7103=DE7103|ZANDERS\tZANDER|17"},
        {9, {{"DE7104", "ZANDERN"}, {"DE7104", "ZANDERS"}, {"DE7104", "ZANDER"}}, "DE7104=DE7104|ZANDER\tZANDER|"},
        {9, {{"DE7105", "ZANDERN"}}, "DE7105=DE7105|ZANDERN\tZANDER|17"},
    };
    for (const Case& c : cases) addRows(c.part, c.rows);
    const QStringList fast = search(QStringLiteral("ZANDER"), true);
    EXPECT_EQ(fast, search(QStringLiteral("ZANDER"), false));
    const QString hits = fast.join(u'\n');
    for (const Case& c : cases) EXPECT_TRUE(hits.contains(QString::fromUtf8(c.entry))) << c.entry << "\n" << hits.toStdString();
}

// The search keeps its part connections open between searches; a part file replaced in
// between (as an update does it: a new file renamed over the old) is opened again.
TEST_F(SimilarityIndexTest, AKeptPartConnectionSeesAReplacedFile) {
    clsSearch s;
    auto identical = [&] {
        s.Init();
        s.setIndexpath(folder());
        s.FileSet(QStringLiteral("15"));
        s.ExecuteJoin(1, QStringLiteral("MAR = 'BANANE'"));
        return Probe::slot(s, 15).Count();
    };
    const qint32 before = identical();
    const QString file = dir.filePath(QStringLiteral("IDX15I3.HVX"));
    const QString next = dir.filePath(QStringLiteral("next.HVX"));
    ASSERT_TRUE(QFile::copy(file, next));
    {
        hvx::db::Connection w;
        w.openFile(next, hvx::db::Connection::OpenMode::ReadWriteCreate);
        w.executeNative(QStringLiteral("INSERT INTO t_Marke (ID, Marke) VALUES ('DE1093', 'BANANE')"));
        w.executeNative(QStringLiteral("INSERT INTO t_Identisch (ID, Identisch) VALUES ('DE1093', 'BANANE')"));
    }
    ASSERT_EQ(std::rename(next.toLocal8Bit().constData(), file.toLocal8Bit().constData()), 0);
    EXPECT_EQ(identical(), before + 1);
    EXPECT_TRUE(Probe::slot(s, 15).Exist(QStringLiteral("DE1093")));
    // A part gone since is reported as before.
    ASSERT_TRUE(QFile::remove(file));
    const qsizetype boxes = prompt->requests().size();
    identical();
    EXPECT_GT(prompt->requests().size(), boxes);
}

} // namespace
