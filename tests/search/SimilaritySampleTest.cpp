// The similarity searches on the sample edition: the speed-ups change no result, the
// simple search finds what the word database says, the file variant, the presearch and
// the single-mark check.

#include "SimilarityProbe.h"
#include "tests/support/TestSupport.h"

#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "search/NormalizeText.h"
#include "similarity/Similarity.h"
#include "tests/support/SampleEdition.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using hvx::clsCollection;
using hvx::clsSearch;
using Probe = hvx::clsSearchSimilarityProbe;

namespace {

const int kRegisters[] = {15, 55}; // a register of each layout

QStringList keyValueEntries(const clsCollection& c) {
    QStringList out;
    for (qint32 k = 1; k <= c.Count(); ++k) out << c.Key(k) + u'=' + c.Value(k);
    return out;
}

// Words of the sample's German word database: frequent ones and a few from further down.
QStringList sampleWords() {
    hvx::db::Connection c;
    c.openFile(testsupport::sampleEdition() + "IDX15W.HVX");
    QStringList words;
    auto rs = c.executeNative("SELECT Wort FROM t_Marke_Wort WHERE lfd % 97 = 1 AND length(Wort) >= 4 LIMIT 6");
    while (!rs.eof()) {
        words << rs.value(0).toString();
        rs.moveNext();
    }
    return words;
}

class SimilaritySample : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(testsupport::sampleEdition() + "IDX15W.HVX")) GTEST_SKIP() << "no sample edition";
        previous = hvx::setErrorPrompt(prompt);
    }
    void TearDown() override { hvx::setErrorPrompt(previous); }

    // The hit lists of every register after one search through the program's path.
    QMap<int, QStringList> search(clsSearch& s, const QString& expression, bool speedUps, bool simple,
                                  bool fieldWise = false) {
        s.Init();
        s.setIndexpath(testsupport::sampleEdition());
        s.setUseSimple(simple);
        Probe::setSpeedUps(s, speedUps);
        Probe::clearCache(s);
        s.FileSet("1555");
        if (fieldWise) s.Execute(1, expression);
        else s.ExecuteJoin(1, expression);
        QMap<int, QStringList> out;
        for (int r : kRegisters) out[r] = keyValueEntries(Probe::slot(s, r));
        return out;
    }

    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
    std::shared_ptr<hvx::ErrorPrompt> previous;
};

TEST_F(SimilaritySample, SpeedUpsGiveTheSameHitsInTheSameOrder) {
    QStringList words = sampleWords();
    ASSERT_GE(words.size(), 3);
    const QStringList expressions{"MAR ~ '" + words[0] + "'", "MAR ~ '" + words[1] + " " + words[2] + "'",
                                  "(MAR ~ '" + words[2] + "') OR (MAR ~ '" + words[0] + "')"};
    int found = 0;
    for (bool simple : {false, true})
        for (const QString& e : expressions) {
            if (simple && e.startsWith(u'(')) continue;
            clsSearch plain, fast;
            const auto a = search(plain, e, false, simple);
            const auto b = search(fast, e, true, simple);
            EXPECT_EQ(a, b) << e.toStdString() << (simple ? " (simple)" : "");
            EXPECT_EQ(fast.ErrorCode(), 0) << e.toStdString();
            for (const auto& l : a) found += int(l.size());
        }
    // The field-wise run (Execute) over the same word rows.
    int fieldWiseFound = 0;
    for (const QString& e : {expressions[0], expressions[1]}) {
        clsSearch plain, fast;
        const auto a = search(plain, e, false, false, true);
        EXPECT_EQ(a, search(fast, e, true, false, true)) << e.toStdString() << " (Execute)";
        EXPECT_EQ(fast.ErrorCode(), 0) << e.toStdString();
        for (const auto& l : a) fieldWiseFound += int(l.size());
    }
    EXPECT_GT(fieldWiseFound, 0);
    EXPECT_GT(found, 0) << "the words come from the edition, so some marks must be found";
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// The field-wise run reads the words of a mark from t_Wort, the joined run on a register
// with t_Identisch from t_Ähnlich. With the similarity bit switched on (editions from
// August 2004) the field-wise run rates the word of t_Wort.Identisch; the edition holds it
// in the search's form, umlauts spelled out as t_Ähnlich holds them, so both runs find the
// same marks, among them one that is similar only in its spelled-out form (BÖRSENGÄNGIG,
// BOERSENGAENGIG).
TEST_F(SimilaritySample, FieldWiseAndJoinedRunsFindTheSameMarksWhereTheyReadTheSameWordForm) {
    const auto ids = [](int code, bool bit, bool fieldWise, const QString& expression) {
        clsSearch s;
        s.Init();
        s.setIndexpath(testsupport::sampleEdition());
        s.setAehnlichBit(bit);
        s.FileSet(QString::number(code));
        if (fieldWise) s.Execute(1, expression);
        else s.ExecuteJoin(1, expression);
        EXPECT_EQ(s.ErrorCode(), 0) << expression.toStdString();
        QStringList out;
        const clsCollection& c = Probe::slot(s, code);
        for (qint32 k = 1; k <= c.Count(); ++k) out << c.Key(k);
        out.sort();
        return out;
    };
    struct Case {
        int code;
        bool bit;
        const char* expression;
        bool same;           // both runs give the same marks
        const char* onlyJoin; // else: a mark only the joined run finds; when the same: a mark both find
    };
    const Case cases[] = {
        // t_Wort alone (no t_Identisch): both runs read the same rows.
        {55, true, "MAR ~ 'ROSENGARTEN'", true, ""},
        {55, false, "MAR ~ 'ROSENGARTEN'", true, ""},
        {55, true, "MAR ~ 'GEMÜTSARTEN'", true, ""},
        // Without the bit the field-wise run rates the spelled-out column, as t_Ähnlich holds it.
        {15, false, "MAR ~ 'ROSENGARTEN'", true, ""},
        {15, false, "MAR ~ 'GEMÜTSARTEN'", true, ""},
        {15, false, "(MAR ~ 'ROSENGARTEN') OR (MAR ~ 'GARTENMAUER')", true, ""},
        // With the bit it rates BOERSENGAENGIG, as t_Ähnlich holds it.
        {15, true, "MAR ~ 'ROSENGARTEN'", true, "DE3020001330"},
    };
    for (const Case& c : cases) {
        const QString e = QString::fromUtf8(c.expression);
        const QStringList fieldWise = ids(c.code, c.bit, true, e), joined = ids(c.code, c.bit, false, e);
        const std::string what = std::to_string(c.code) + (c.bit ? " bit " : " text ") + c.expression;
        EXPECT_FALSE(joined.isEmpty()) << what;
        if (c.same) {
            EXPECT_EQ(fieldWise, joined) << what;
            if (*c.onlyJoin) {
                EXPECT_TRUE(fieldWise.contains(QString::fromUtf8(c.onlyJoin))) << what;
            }
        } else {
            EXPECT_TRUE(joined.contains(QString::fromUtf8(c.onlyJoin))) << what;
            EXPECT_FALSE(fieldWise.contains(QString::fromUtf8(c.onlyJoin))) << what;
        }
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

TEST_F(SimilaritySample, SimpleSearchFindsTheMarksOfEverySimilarWord) {
    const QString word = sampleWords().value(1);
    // What the word database says: every candidate word rated against the search word.
    hvx::db::Connection w;
    w.openFile(testsupport::sampleEdition() + "IDX15W.HVX");
    ::Similarity f;
    QSet<QString> expected;
    auto rs = w.executeNative("SELECT lfd, Wort FROM t_Marke_Wort WHERE lfd IN (SELECT lfdWort FROM \"t_Marke_Wort_Ähnlich\") "
                              "OR Wort = '" + word + "'");
    while (!rs.eof()) {
        const qint32 code = f.Filter(word, rs.value(1).toString(), 0);
        if (code > 0) {
            QString sql = "SELECT id FROM \"t_Marke_Wort_Ähnlich\" WHERE lfdWort = " + rs.value(0).toString();
            if (code == 10) sql += " UNION SELECT id FROM t_Marke_Wort_Identisch WHERE lfdWort = " + rs.value(0).toString();
            auto ids = w.executeNative(sql);
            for (; !ids.eof(); ids.moveNext()) expected.insert(ids.value(0).toString());
        }
        rs.moveNext();
    }
    clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    Probe::simple(s, 15, word.toLower());
    const clsCollection& hits = Probe::slot(s, 15);
    QSet<QString> got;
    for (qint32 k = 1; k <= hits.Count(); ++k) {
        got.insert(hits.Key(k));
        EXPECT_TRUE(hits.Value(k).contains("\t" + word + "|")) << hits.Value(k).toStdString();
    }
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_TRUE(got == expected) << got.size() << " frequent words, " << expected.size() << " expected";
}

TEST_F(SimilaritySample, SimpleSearchHonoursClassesAndStatus) {
    const QString word = sampleWords().value(0);
    clsSearch all, narrowed;
    all.setIndexpath(testsupport::sampleEdition());
    narrowed.setIndexpath(testsupport::sampleEdition());
    Probe::simple(all, 15, word);
    // Class 9 only (class 1 is the highest bit of the first character).
    const QString class9 = QString(QChar(0)) + QChar(0x80) + QString(4, QChar(0));
    Probe::simple(narrowed, 15, word, class9, "<= 20");
    hvx::db::Connection c;
    for (qint32 k = 1; k <= Probe::slot(narrowed, 15).Count(); ++k) {
        const QString id = Probe::slot(narrowed, 15).Key(k);
        EXPECT_TRUE(Probe::slot(all, 15).Exist(id));
        c.openFile(testsupport::sampleEdition() + QStringLiteral("IDX15I%1.HVX").arg(id.right(1)));
        auto rs = c.executeNative("SELECT K09, Status FROM t_Klassen JOIN t_Marke USING (ID) WHERE ID = '" + id + "'");
        ASSERT_FALSE(rs.eof());
        EXPECT_NE(rs.value(0).toLongLong(), 0);
        EXPECT_LE(rs.value(1).toLongLong(), 20);
        c.close();
    }
    EXPECT_LE(Probe::slot(narrowed, 15).Count(), Probe::slot(all, 15).Count());
}

// The simple path reads a status or class term beside the similarity term as narrowing it;
// joined by OR they narrow nothing, and the group is searched as any other: the marks of
// either term.
TEST_F(SimilaritySample, TheSimplePathLeavesAnOrRunToTheJoinedSearch) {
    const QString word = sampleWords().value(0);
    ASSERT_FALSE(word.isEmpty());
    clsSearch alone;
    const int similar = int(search(alone, QStringLiteral("MAR ~ '%1'").arg(word), true, true).value(15).size());
    for (const QString& e : {QStringLiteral("MAR ~ '%1' OR STS = '20'").arg(word), QStringLiteral("MAR ~ '%1' OR CLA IN '9'").arg(word)}) {
        clsSearch simple, joined;
        const auto a = search(simple, e, true, true);
        EXPECT_EQ(a, search(joined, e, true, false)) << qPrintable(e);
        EXPECT_EQ(simple.ErrorCode(), 0) << qPrintable(e);
        EXPECT_GT(a.value(15).size(), similar) << qPrintable(e) << ": read as AND";
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

TEST_F(SimilaritySample, WordListFileVariant) {
    // Three marks of the sample; the file names them under invented words.
    QStringList ids;
    hvx::db::Connection c;
    c.openFile(testsupport::sampleEdition() + "IDX15I1.HVX");
    for (auto rs = c.executeNative("SELECT ID FROM t_Marke ORDER BY ID LIMIT 3"); !rs.eof(); rs.moveNext())
        ids << rs.value(0).toString();
    c.close();
    ASSERT_EQ(ids.size(), 3);
    const QByteArray all = QByteArray(6, char(0xff));
    const QByteArray none = QByteArray(6, char(0));
    testsupport::TempDir dir;
    const QString file = dir.file("vtr15s.idx");
    testsupport::writeAll(file, all + "BLUE|" + ids[0].toLatin1() + "|\r\n" +       // identical only
                                    all + "SKY||" + ids[1].toLatin1() + "\r\n" +
                                    all + "BLUE|" + "|" + ids[1].toLatin1() + "\r\n" +
                                    none + "BLUESKY|" + ids[2].toLatin1() + "|\r\n"); // no common class
    clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    s.setWordListFile(dir.path() + "/VTR15S.IDX"); // found without regard to case
    const QString allClasses(6, QChar(0xff));
    Probe::simpleFile(s, 15, "BLUE", allClasses);
    EXPECT_TRUE(Probe::slot(s, 15).Exist(ids[0]));
    EXPECT_TRUE(Probe::slot(s, 15).Exist(ids[1]));
    Probe::slot(s, 15).Clear();
    Probe::simpleFile(s, 15, "BLUE SKY", allClasses);
    EXPECT_EQ(keyValueEntries(Probe::slot(s, 15)),
              QStringList{ids[1] + "=" + ids[1] + "|SKY BLUE\tSKY BLUE|10"})
        << "only the mark found through both words; the line without a common class is skipped";
    // Without a class set every line counts: the joined word finds its line too.
    Probe::slot(s, 15).Clear();
    Probe::simpleFile(s, 15, "BLUE SKY", QString());
    EXPECT_TRUE(Probe::slot(s, 15).Exist(ids[2]));
    EXPECT_TRUE(prompt->requests().isEmpty());
}

TEST_F(SimilaritySample, PresearchListsAndMerge) {
    clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    s.PresearchResult_Clear();
    s.setPresearch_StopwortMinimum(0);
    const QString word = sampleWords().value(0);
    s.PreSearch(65, "MAR ~ '" + word + "'");
    EXPECT_EQ(s.Presearch_StopwortMinimum(), 25) << "0 is taken as 25";
    s.setPresearch_StopwortMinimum(1);
    s.PreSearch(15, "MAR ~ '" + word + "'");
    s.PreSearch(65, "MAR ~ '" + word + "'");
    ASSERT_GT(Probe::stopwortListe(s, 15).size(), 0);
    const qint32 n = s.PresearchResult_Count();
    ASSERT_GT(n, 0);
    EXPECT_TRUE(s.PresearchResult_Wort(1).startsWith(word + "~"));
    for (qint32 i = 1; i < n; ++i) EXPECT_GE(s.PresearchResult_Anzahl(0, i), s.PresearchResult_Anzahl(0, i + 1));
    for (qint32 i = 1; i <= n; ++i)
        EXPECT_EQ(s.PresearchResult_Anzahl(0, i), s.PresearchResult_Anzahl(15, i) + s.PresearchResult_Anzahl(65, i));
    EXPECT_EQ(s.PresearchResult_Wort(0), "");
    EXPECT_EQ(s.PresearchResult_Anzahl(70, 1), 0);

    // An unchecked pair leaves its similar word out of the search.
    const QString pair = s.PresearchResult_Wort(1);
    const QString similar = pair.section(u'~', 1);
    s.setPresearchResult_Auswahl(1, false);
    EXPECT_TRUE(Probe::presearch(s, 0).Ignore(pair));
    s.setIndexpath(testsupport::sampleEdition());
    s.FileSet("15");
    s.ExecuteJoin(1, "MAR ~ '" + word + "'");
    const clsCollection& hits = Probe::slot(s, 15);
    for (qint32 k = 1; k <= hits.Count(); ++k) {
        const QString hitWords = hits.Value(k).section(u'|', 1, 1).section(u'\t', 0, 0);
        if (hits.Value(k).endsWith("|10") && !hits.Value(k).contains(u'\t')) continue; // identical part of the run
        EXPECT_NE(hitWords, similar) << hits.Value(k).toStdString();
    }
}

// A quoted value is the user's text: an "or" typed into a similarity row is one of its
// words, and a group list beside it is no place to cut the expression. The presearch then
// offers every similar word that each of the row's words offers alone.
TEST_F(SimilaritySample, PresearchReadsEveryQuotedValueWhole) {
    clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    s.setPresearch_StopwortMinimum(1);
    const auto similarWords = [&](const QString& expression) {
        s.PresearchResult_Clear();
        s.PreSearch(15, expression);
        QSet<QString> out;
        for (qint32 i = 1; i <= s.PresearchResult_Count(); ++i) out << s.PresearchResult_Wort(i).section(u'~', 1);
        return out;
    };
    const QString first = sampleWords().value(0), second = sampleWords().value(1);
    const QSet<QString> alone = similarWords("MAR ~ '" + first + "'") | similarWords("MAR ~ '" + second + "'");
    ASSERT_FALSE(alone.isEmpty());
    for (const QString& expression : {"MAR ~ '" + first + " OR " + second + "'",
                                      "(MAR ~ \"" + first + " OR " + second + "\") OR (MAR = '(ROT) OR (BLAU)')",
                                      "(MAR = \"(ROT) OR (L'ARBRE)\") OR (MAR ~ '" + first + " OR " + second + "')"}) {
        const QSet<QString> whole = similarWords(expression);
        EXPECT_TRUE(whole.contains(alone)) << qPrintable(expression) << ": " << whole.size() << " similar words of "
                                           << alone.size();
    }
}

TEST_F(SimilaritySample, FrequentWordsOfTheClassesOfThePart) {
    clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    s.setPresearch_StopwortMinimum(2);
    s.PreSearch(15, "MAR ~ 'HAUS' AND CLA IN '3, 25'");
    QSet<QString> got;
    qint64 previous = 1 << 30;
    for (const QString& item : Probe::stopwortListe(s, 15)) {
        got.insert(item);
        const qint64 anzahl = item.section(u'|', 1).toLongLong();
        EXPECT_LE(anzahl, previous) << "most frequent first";
        previous = anzahl;
    }
    hvx::db::Connection w;
    w.openFile(testsupport::sampleEdition() + "IDX15W.HVX");
    QSet<QString> expected;
    for (auto rs = w.executeNative("SELECT Wort, Anzahl FROM t_Marke_Wort WHERE Anzahl >= 2 AND (K03 > 0 OR K25 > 0)");
         !rs.eof(); rs.moveNext())
        expected.insert(rs.value(0).toString() + u'|' + rs.value(1).toString());
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_TRUE(got == expected) << got.size() << " frequent words, " << expected.size() << " expected";
}

TEST_F(SimilaritySample, PresearchOnlyForMarkSimilarityParts) {
    clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    s.setPresearch_StopwortMinimum(1);
    s.PresearchResult_Clear();
    s.PreSearch(15, "MAR = 'BAUM'");
    s.PreSearch(15, "MAR~BAUM");
    EXPECT_EQ(s.PresearchResult_Count(), 0);
    EXPECT_TRUE(Probe::stopwortListe(s, 15).isEmpty()) << "the frequent words are not loaded";
}

TEST_F(SimilaritySample, SearchMarkeAndGetErgebnis) {
    clsSearch s;
    s.setIndexpath(testsupport::sampleEdition());
    hvx::db::Connection c;
    c.openFile(testsupport::sampleEdition() + "IDX15I0.HVX");
    auto rs = c.executeNative("SELECT ID, Marke FROM t_Marke WHERE Marke <> '' AND Marke NOT LIKE '%<FIG>%' LIMIT 1");
    ASSERT_FALSE(rs.eof());
    const QString id = rs.value(0).toString(), marke = rs.value(1).toString();
    c.close();
    s.SearchMarke(15, "MAR = '" + marke + "'");
    QString gotId, treffer;
    qint16 filter = -1;
    bool seen = false;
    for (qint32 i = 1; i <= Probe::slot(s, 15).Count(); ++i) {
        s.GetErgebnis(15, i, gotId, treffer, filter);
        if (gotId == id) seen = true;
        EXPECT_GT(filter, 0);
    }
    EXPECT_TRUE(seen) << marke.toStdString();
    s.GetErgebnis(15, Probe::slot(s, 15).Count() + 1, gotId, treffer, filter);
    EXPECT_EQ(gotId, "");
    EXPECT_EQ(treffer, "");
    EXPECT_EQ(filter, 0);
}

TEST(SingleMarkCheck, CheckSimilarityRules) {
    struct Case {
        const char* marke;
        const char* wort;
        qint16 code;
        const char* treffer;
    };
    const Case cases[] = {{"Blue Sky Trading", "BLUESKY", 13, "BLUESKY"},
                          {"Sky Blue", "SKY", 11, "SKY"},
                          {"Sky", "SKY", 10, "SKY"},
                          {"Der Garten", "DER", 11, "DER"},
                          {"Xylophon", "BAUM", 0, ""}};
    clsSearch s;
    for (const Case& c : cases) {
        QString t = "old";
        EXPECT_EQ(s.CheckSimilarity(c.marke, c.wort, t), c.code) << c.marke;
        EXPECT_EQ(t, c.treffer) << c.marke;
    }
    // Not normalised, only upper-cased: BÄCKER is not identical to BAECKER.
    QString t;
    EXPECT_NE(s.CheckSimilarity("Bäcker", "BAECKER", t), 10);
}

TEST(SingleMarkCheck, SehrAehnlich) {
    struct Case {
        const char *a, *b;
        bool expected;
    };
    const Case cases[] = {{"TIGER", "TAPER", false}, {"HAUS", "MAUS", true},   {"ABC", "ABD", false},
                          {"TIGER", "TIMER", true},  {"HOUSE", "HORSES", true}, {"HORSES", "HOUSE", false},
                          {"HAUS", "HAUSBAU", false}};
    for (const Case& c : cases) EXPECT_EQ(clsSearch::SehrAehnlich(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(SingleMarkCheck, NormalizeText) {
    using hvx::modUmwandlung::NormalizeText;
    struct Case {
        const char* in;
        bool join;
        const char* out;
    };
    const Case cases[] = {{"Bäcker & Söhne", true, "BAECKER SOEHNE"}, {"A.B.C. Shoes", true, "ABC SHOES"},
                          {"Rock'n'Roll", true, "ROCKNROLL"},         {"Café-Bar", true, "CAFE BAR"},
                          {"A.B.C. Shoes", false, "A B C SHOES"},     {"Straße™ ½", true, "STRASSETM 12"},
                          {"", true, ""}};
    for (const Case& c : cases) EXPECT_EQ(NormalizeText(QString::fromUtf8(c.in), c.join), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
