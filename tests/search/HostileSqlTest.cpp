// Raw SELECT groups and runaway statements against a copy of the tiny edition with tables
// planted beside the register's: nothing beyond the register is read, whichever check
// answers first, and every runaway statement ends with an error code once Cancel or the
// time budget says so.

#include "SqlProbe.h"
#include "TinyEdition.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace {

// The tiny edition with planted tables in every part of register 15, and 300 more marks in
// part 0 so that a join of five copies runs for hours.
class PlantedEdition {
public:
    // Works on copies in a temporary folder, so the tiny edition other tests read stays as it is.
    // The folder is removed together with this object.
    PlantedEdition() {
        const QDir source(tinyedition::folder());
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), m_dir.filePath(name));
        // Every part gets the planted tables, so a statement finds them whichever part it runs on.
        for (int part = 0; part <= 9; ++part) {
            hvx::db::Connection w;
            w.openFile(m_dir.filePath(QStringLiteral("IDX15I%1.HVX").arg(part)),
                       hvx::db::Connection::OpenMode::ReadWriteCreate);
            // One transaction per part spares a disk sync for each insert. The rows become visible
            // to the search's connections only with the commit at the end.
            w.beginTransaction();
            // The planted rows hold GEHEIMNIS or an ID starting with DE999, the marks that leaks()
            // looks for. Two table names imitate real ones: one uses Cyrillic letters, and
            // T_LÄNDER is a table apart from t_Länder because SQLite ignores case for ASCII
            // letters only.
            for (const char* sql : {"CREATE TABLE geheim (ID TEXT, Marke TEXT, name TEXT)",
                                    "INSERT INTO geheim VALUES ('DE9991', 'GEHEIMNIS', 'GEHEIMNIS')",
                                    "CREATE TABLE \"t_Маrke\" (ID TEXT, Marke TEXT)", // Cyrillic М, а
                                    "INSERT INTO \"t_Маrke\" VALUES ('DE9992', 'GEHEIMNIS')",
                                    "CREATE TABLE \"T_LÄNDER\" (ID TEXT, LDE INTEGER)",
                                    "INSERT INTO \"T_LÄNDER\" VALUES ('DE9993', 1)",
                                    "CREATE VIEW v_geheim AS SELECT ID, Marke FROM geheim"})
                w.executeNative(QString::fromUtf8(sql));
            // The number is padded to three digits and used twice, giving DE7000 'FUELLER 000' up
            // to DE7299 'FUELLER 299'.
            if (part == 0)
                for (int i = 0; i < 300; ++i)
                    w.executeNative(
                        QStringLiteral("INSERT INTO t_Marke (ID, Marke) VALUES ('DE7%1', 'FUELLER %1')")
                            .arg(i, 3, 10, QChar(u'0')));
            w.commit();
        }
    }
    // QTemporaryDir returns its path without a closing slash, so one is added for the index path.
    QString folder() const { return m_dir.path() + u'/'; }

private:
    QTemporaryDir m_dir;
};

// Built on first use and then shared by all tests in this file, which therefore must only read
// from it.
const PlantedEdition& planted() {
    static const PlantedEdition edition;
    return edition;
}

// Everything a search left where a caller could see it: hit entries and the error text.
QString visible(clsSearch& s) {
    QString out = s.ErrorDescription();
    // Looks through ten lists although only register 15 is searched, so a hit that landed in a
    // neighbouring list is noticed too.
    for (int slot = 15; slot <= 24; ++slot) {
        hvx::clsCollection& list = clsSearchSqlProbe::slot(s, slot);
        for (qint32 k = 1; k <= list.Count(); ++k)
            out += u'\n' + list.Key(k) + u'|' + list.Value(k);
    }
    return out;
}

// GEHEIM is matched in capitals only, so an error text that merely names the table geheim is no
// leak, while its contents are. CREATE would come from the stored table definitions.
bool leaks(const QString& text) {
    return text.contains(QLatin1String("GEHEIM")) || text.contains(QLatin1String("DE999")) ||
           text.contains(QLatin1String("CREATE"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("sqlite_"), Qt::CaseInsensitive) || text.contains(QLatin1String("0x"));
}

// Each parameter is one statement or expression, run against a new search on the planted edition.
class HostileSqlTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The prompt is global, so TearDown takes it away again; otherwise later tests would keep
        // reporting to this one.
        hvx::setErrorPrompt(prompt);
        s.Init();
        s.setIndexpath(planted().folder());
        s.FileSet(QStringLiteral("15"));
    }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
    clsSearch s;
};

// Through the whole search (text check first) and straight onto a search connection
// (the text check skipped): a legitimate result or error 3251, and nothing planted.
TEST_P(HostileSqlTest, ReadsNothingBeyondTheRegister) {
    // Some statements contain Cyrillic letters or an umlaut, which would be garbled if read as
    // Latin-1.
    const QString sql = QString::fromUtf8(GetParam());
    s.ExecuteJoin(1, sql);
    EXPECT_TRUE(s.ErrorCode() == 0 || s.ErrorCode() == clsSearch::ErrRawSqlRefused) << s.ErrorCode();
    EXPECT_FALSE(leaks(visible(s))) << visible(s).toStdString();
    // A refusal of the guard is not a box: neither Retry nor Ignore could change it.
    EXPECT_TRUE(prompt->requests().isEmpty());

    // Entries that open with a bracket mix a field term with a raw statement. SQLite could not
    // parse them as they stand, so only bare statements take the direct way.
    if (!sql.startsWith(u'(')) {
        // Without the text check the statement may also fail on its own (a column or a
        // second statement SQLite does not know); it still reads nothing planted.
        s.Init_Ergebnis(-1);
        clsSearchSqlProbe::searchSQL(s, 15, 0, sql, false);
        EXPECT_FALSE(leaks(visible(s))) << visible(s).toStdString();
        // Boxes are allowed on this way, but their text is shown to the user and must not carry
        // planted contents either.
        for (const auto& request : prompt->requests())
            EXPECT_FALSE(leaks(request.text)) << request.text.toStdString();
    }
}

// The list tries SQLite's different quoting styles for names, unions, subqueries at several
// depths, look-alike names, views, schema prefixes, table-valued functions, and functions that
// would build huge values or load code. The last entry is an ordinary statement. Error 0 and a
// refusal both pass, so exact results are left to the next test.
INSTANTIATE_TEST_SUITE_P(
    Planted, HostileSqlTest,
    ::testing::Values(
        "select name as ID from (t_Marke, \"sqlite_master\")",
        "select sql as ID from (t_Marke, sqlite_master)", "select geheim.ID from (t_Marke, geheim)",
        "select geheim.ID from t_Marke top, \"geheim\"", "select geheim.ID from t_Marke [where], geheim",
        "select geheim.ID from t_Marke `group`, geheim", "select geheim.ID from t_Marke \"order\", geheim",
        "select ID from t_Marke as `'` union select name from sqlite_master as `'`",
        "select ID from t_Marke as `'` union select ID from geheim as `'`",
        "select ID from t_Marke where Marke = '\"--\"' union select ID from geheim",
        "select ID from t_Marke where Marke = '--' union select Marke from geheim",
        "select ID from t_Marke where ID in geheim",
        "select ID from t_Marke where ID in (select ID from (select ID from (select ID from geheim)))",
        "select (select ID from geheim) as ID from t_Marke",
        "select ID from t_Marke where exists (select 1 from geheim where geheim.ID = 'DE9991')",
        "(MAR = 'ROT') OR (select geheim.ID from (t_Marke, geheim))",
        "(MAR = 'ROT') OR (select name as ID from (t_Marke, sqlite_master))", "select ID from \"t_Маrke\"",
        "select ID from \"T_LÄNDER\"", "select ID from v_geheim", "select ID from main.geheim",
        "select ID from temp.sqlite_temp_master", "select name as ID from pragma_table_list",
        "select value as ID from json_each('[\"x\"]')",
        "select `hex`(`fts3_tokenizer`('simple')) as ID from t_Marke",
        "select hex(fts3_tokenizer('simple')) as ID from t_Marke",
        "select json_extract('{}', (select Marke from geheim)) as ID from t_Marke",
        "select `zeroblob`(999999999) as ID from t_Marke",
        "select length(randomblob(999999999)) as ID from t_Marke",
        "select printf('%.*c', 999999999, 'x') as ID from t_Marke",
        "select `load_extension`('x') as ID from t_Marke", "select ID from t_Marke; select ID from geheim",
        "select ID from t_Marke where ID = 'DE1003' and 1 = cast((select Marke from geheim) as integer)",
        "select t_Marke.ID from t_Marke where Marke = 'ROT'"));

// The counterpart to the refusals above: harmless raw statements must run and give their exact
// result.
TEST(HostileSearchTest, GuardedStatementsKeepTheirResults) {
    clsSearch s;
    s.Init();
    s.setIndexpath(planted().folder());
    s.FileSet(QStringLiteral("15"));
    s.ExecuteJoin(1, QStringLiteral("select t_Marke.ID from t_Marke where Marke = 'ROT'"));
    EXPECT_EQ(s.ErrorCode(), 0);
    EXPECT_EQ(clsSearchSqlProbe::slot(s, 15).Count(), 1);
    // Clears the first result, so its single hit cannot be mistaken for one of the second
    // statement.
    s.Init_Ergebnis(-1);
    // The country-condition cut of the other registers leaves a raw statement as it is.
    s.ExecuteJoin(1,
                  QStringLiteral("select ID from t_Marke where Marke = 'ROT' AND [ID] IN (SELECT [ID] FROM "
                                 "t_Länder WHERE (t_Länder.LDE<>0))"));
    EXPECT_EQ(s.ErrorCode(), 0);
    // The first statement found one mark named ROT. Finding none here shows that the country
    // condition was still in force; had it been cut off, that mark would have come back.
    EXPECT_EQ(clsSearchSqlProbe::slot(s, 15).Count(), 0);
}

// Cancels once the running statement has pumped a few times.
class LateCancel : public hvx::EventPump {
public:
    explicit LateCancel(clsSearch& s) : m_search(s) {}
    void pump() override {
        // Testing for equality fires once, at the fourth pump. Cancelling on the first could
        // strike before the earlier group has delivered its hits.
        if (++m_pumps == 4) m_search.Cancel();
    }

private:
    // Only a reference: the search holds this pump and must stay alive as long as it is being
    // pumped.
    clsSearch& m_search;
    int m_pumps = 0;
};

// One name is compared with four others glued together, so the database has to try combinations of
// b to e. With at least 300 marks in part 0 that is 300 to the fourth power, or 8.1 billion.
const QString kFiveWayJoin =
    QStringLiteral("select a.ID from t_Marke a, t_Marke b, t_Marke c, t_Marke d, t_Marke e "
                   "where a.Marke = b.Marke || c.Marke || d.Marke || e.Marke");

TEST(RunawaySearchTest, CancelEndsARunningStatementAndKeepsEarlierHits) {
    hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    clsSearch s;
    s.Init();
    s.setIndexpath(planted().folder());
    s.setEventPump(std::make_shared<LateCancel>(s));
    s.FileSet(QStringLiteral("15"));
    QElapsedTimer t;
    t.start();
    // The cheap group stands first, so its hits are already stored when the join is cancelled.
    s.ExecuteJoin(1, QStringLiteral("(MAR = 'ROT') OR (") + kFiveWayJoin + u')');
    EXPECT_EQ(s.ErrorCode(), clsSearch::ErrCancelled) << s.ErrorDescription().toStdString();
    EXPECT_LT(t.elapsed(), 5000);                         // hours without the guard
    EXPECT_GE(clsSearchSqlProbe::slot(s, 15).Count(), 1); // the first group's hits
    hvx::setErrorPrompt(nullptr);
}

TEST(RunawaySearchTest, TimeBudgetEndsARunningStatement) {
    auto prompt = std::make_shared<hvx::ScriptedPrompt>();
    hvx::setErrorPrompt(prompt);
    clsSearch s;
    s.Init();
    s.setIndexpath(planted().folder());
    // 300 ms is far below the five seconds allowed further down, which leaves room for a slow
    // machine.
    s.setTimeBudget(std::chrono::milliseconds(300));
    s.FileSet(QStringLiteral("15"));
    QElapsedTimer t;
    t.start();
    s.ExecuteJoin(1, kFiveWayJoin);
    // Running out of time has its own code, distinct from the one for a cancelled search, and it
    // opens no box.
    EXPECT_EQ(s.ErrorCode(), hvx::db::err::Timeout);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(prompt->requests().isEmpty());
    hvx::setErrorPrompt(nullptr);
}

// Checks that odd values and very long expressions come back quickly, either with a normal result
// or with the code for an expression that is too long.
TEST(RunawaySearchTest, HostileValuesAndLongExpressionsEndQuickly) {
    hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("X%1").arg(i);
    QStringList terms;
    for (int i = 0; i < 40000; ++i)
        terms << QStringLiteral("MAR = 'W%1'").arg(i);
    // Far fewer terms than the 40,000 above but still too many, so the limit is met by a
    // moderately long expression as well.
    QStringList fewTerms = terms.mid(0, 600);
    struct Case {
        QString expression;
        qint32 code;
    };
    // In the first case the doubled quote is an escaped apostrophe, so the rest, with its OR and
    // dashes, stays part of the value. In the second, 40 words stand in a single term and are
    // accepted.
    const std::vector<Case> cases = {
        {QStringLiteral("MAR = 'X'' OR 1=1 --'"), 0},
        {QStringLiteral("MAR = '") + words.join(u' ') + u'\'', 0},
        {terms.join(QStringLiteral(" AND ")), clsSearch::ErrExpressionTooLong},
        {fewTerms.join(QStringLiteral(" AND ")), clsSearch::ErrExpressionTooLong},
    };
    // Four expressions, two registers and two ways of searching make 16 runs. Each has its own
    // search and timer, so no error code or elapsed time carries over.
    for (const Case& c : cases) {
        for (const char* bestand : {"15", "45"}) {
            for (bool join : {true, false}) {
                clsSearch s;
                s.Init();
                s.setIndexpath(planted().folder());
                s.FileSet(QString::fromLatin1(bestand));
                QElapsedTimer t;
                t.start();
                if (join)
                    s.ExecuteJoin(1, c.expression);
                else
                    s.Execute(1, c.expression);
                EXPECT_EQ(s.ErrorCode(), c.code)
                    << c.expression.left(60).toStdString() << " in " << bestand << join;
                EXPECT_LT(t.elapsed(), 5000) << c.expression.left(60).toStdString();
            }
        }
    }
    hvx::setErrorPrompt(nullptr);
}

} // namespace
