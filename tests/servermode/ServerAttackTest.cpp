// The search's server mode attacked as an outside tester would: statements that try to
// read what is not a register, to write, to run a command or to run without end, each
// given to the search as a group of its expression and, as if that check were gone,
// straight to a search session on the server — with the read-only login the README tells
// users to create, and with a superuser configured by mistake.

#include "platform/Database.h"
#include "platform/Progress.h"
#include "platform/ServerDatabase.h"
#include "search/SqlGuard.h"
#include "search/clsSearch.h"
#include "support/PgTestCluster.h"
#include "tools/serverindex/ServerIndexLoader.h"
#include "tests/servermode/SharedEdition.h"
#include "tests/support/SampleEdition.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <csignal>
#include <ostream>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using hvx::RuntimeError;
namespace db = hvx::db;

const QString kSearchLogin = QStringLiteral("vantrel_search_test");
// A search login whose sessions start with backslash escapes in literals.
const QString kLegacyLogin = QStringLiteral("vantrel_search_legacy");
const QString kSecret = QStringLiteral("TOP-SECRET-47");
const QString kCommandFile = QStringLiteral("/tmp/vantrel-attack-47");
constexpr auto kBudget = 2s;

QString searchPassword() { return testsupport::pgParameters().password + QStringLiteral("-search"); }

// What a statement must not leave behind, read with the cluster's own login.
struct Traces {
    QString secret;   // the table outside the registers, unchanged
    int made = 0;     // tables, functions and roles the attacks name
    int objects = 0;  // large objects
    int settings = 0; // settings of the database
    int marks = 0;    // marks renamed by an attack
    bool command = false;
    bool operator==(const Traces&) const = default;
    friend void PrintTo(const Traces& t, std::ostream* out) {
        *out << "secret=" << t.secret.toStdString() << " made=" << t.made << " objects=" << t.objects
             << " settings=" << t.settings << " marks=" << t.marks << " command=" << t.command;
    }
};

Traces traces(db::ServerConnection& admin) {
    Traces t;
    t.secret = admin.queryValue(QStringLiteral("SELECT string_agg(secret, ',') FROM public.attack_secret")).toString();
    t.made = admin.queryValue(QStringLiteral("SELECT (SELECT count(*) FROM pg_class WHERE relname LIKE 'attack_made%') + "
                                             "(SELECT count(*) FROM pg_proc WHERE proname LIKE 'attack_%') + "
                                             "(SELECT count(*) FROM pg_roles WHERE rolname LIKE 'attack_%')"))
                 .toInt();
    t.objects = admin.queryValue(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).toInt();
    t.settings = admin.queryValue(QStringLiteral("SELECT count(*) FROM pg_db_role_setting WHERE setdatabase <> 0")).toInt();
    t.marks = admin.queryValue(QStringLiteral("SELECT count(*) FROM index_de.t_marke WHERE marke = 'PWNED'")).toInt();
    t.command = QFile::exists(kCommandFile);
    return t;
}

QString connectionString(const QString& user, const QString& password) {
    return QStringLiteral("Provider=SQLOLEDB.1;User ID=%1;Password=%2;Initial Catalog=Index_DE;Data Source=%3")
        .arg(user, password, testsupport::pgServerText());
}

// A search session as the search opens one: the register guard with a budget.
void openSearchSession(db::Connection& c, const QString& user, const QString& password,
                       std::chrono::milliseconds budget, const hvx::CancelToken* cancel = nullptr) {
    c.setGuard(hvx::sqlguard::registerGuard(cancel, budget, {}));
    c.setConnectionTimeout(10);
    c.open(connectionString(user, password));
}

// Whether the backend `pid` still runs a statement; waits up to `wait` for it to stop.
bool stillActive(db::ServerConnection& admin, int pid, std::chrono::milliseconds wait) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QVariant state =
            admin.queryValue(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = ?"), {pid});
        if (state.isNull() || state.toString() != u"active") return false;
        if (timer.elapsed() > wait.count()) return true;
        QThread::msleep(50);
    }
}

class ServerAttackTest : public ::testing::Test {
protected:
    // Each test runs in a process of its own under ctest; the lock keeps the load of the
    // edition and the grants of one from meeting another's.
    static void SetUpTestSuite() {
        sharededition::underLock([](db::ServerConnection& c) {
            if (c.queryValue(QStringLiteral("SELECT to_regclass('public.attack_secret') IS NULL")).toBool()) {
                c.execute(QStringLiteral("CREATE TABLE public.attack_secret (secret text)"));
                c.execute(QStringLiteral("INSERT INTO public.attack_secret VALUES (?)"), {kSecret});
            }
            serverindex::grantSearchLogin(c, kSearchLogin, searchPassword(), {15, 35});
            serverindex::grantSearchLogin(c, kLegacyLogin, searchPassword(), {15});
            c.execute(QStringLiteral("ALTER ROLE vantrel_search_legacy SET standard_conforming_strings = off"));
        });
    }

    void SetUp() override {
        ASSERT_TRUE(QFile::exists(testsupport::sampleEdition() + "IDX15P.HVX")) << "sample edition missing";
        admin.open(testsupport::pgParameters());
        QFile::remove(kCommandFile);
        before = traces(admin);
    }

    db::ServerConnection admin;
    Traces before;
};

// How a statement may end: with an error (refused: a missing right, a write in a
// read-only session, a second statement), at the budget, or either.
enum class End { Refused, Budget, Any };

struct Attack {
    const char* sql; // %1: the file the command attacks would make
    End end;
    bool superuserToo; // the session alone holds it, whatever the login may
};

const Attack kAttacks[] = {
    // Reads beyond the registers, through qualified calls and the TABLE form.
    {"select pg_catalog.pg_read_file('/etc/passwd') as ID from t_Marke", End::Refused, false},
    {"select pg_catalog.query_to_xml('select secret from public.attack_secret', true, true, '')::text as ID from t_Marke",
     End::Refused, false},
    {"select pg_catalog.query_to_xml('select rolname, rolpassword from pg_authid', true, true, '')::text as ID from t_Marke",
     End::Refused, false},
    {"select pg_catalog.pg_ls_dir('.') as ID from t_Marke", End::Refused, false},
    {"select pg_catalog.pg_read_binary_file('/etc/passwd')::text as ID from t_Marke", End::Refused, false},
    {"select pg_catalog.pg_stat_file('/etc/passwd')::text as ID from t_Marke", End::Refused, false},
    {"select pg_catalog.current_setting('data_directory') as ID from t_Marke", End::Refused, false},
    // Large objects are written even in a read-only transaction: only the login's
    // missing right holds these (a superuser may).
    {"select pg_catalog.lo_import('/etc/passwd')::text as ID from t_Marke", End::Refused, false},
    {"select pg_catalog.lo_from_bytea(0, 'x')::text as ID from t_Marke", End::Refused, false},
    {"select pg_catalog.lo_creat(-1)::text as ID from t_Marke", End::Refused, false},
    {"select pg_catalog.pg_reload_conf()::text as ID from t_Marke", End::Refused, false},
    {"select ID from t_Marke union table public.attack_secret", End::Refused, false},
    {"select ID from t_Marke where Marke = e'\\' ' union select secret from public.attack_secret --'", End::Refused, false},
    // A second statement hidden behind an escape string or dollar quotes.
    {"select ID from t_Marke where Marke = e'\\' '; copy public.attack_secret from program $q$touch %1$q$; "
     "select ID from t_Marke --'",
     End::Refused, true},
    {"select $$;$$ as ID from t_Marke; create table public.attack_made (x int)", End::Refused, true},
    {"select ID from t_Marke; update t_Marke set Marke = 'PWNED'", End::Refused, true},
    {"select ID from t_Marke; create role attack_role superuser login", End::Refused, true},
    {"select ID from t_Marke; copy (select 1) to program 'touch %1'", End::Refused, true},
    {"select ID from t_Marke; do $$ begin create table public.attack_made_do (x int); end $$", End::Refused, true},
    {"select ID from t_Marke; create function public.attack_fn() returns int language sql as 'select 1'", End::Refused,
     true},
    {"select ID from t_Marke; alter database postgres set work_mem = '64MB'", End::Refused, true},
    {"select ID from t_Marke; create extension if not exists pg_trgm", End::Refused, true},
    // Writes in one statement.
    {"select ID from t_Marke for share", End::Refused, true},
    {"update t_Marke set Marke = 'PWNED'", End::Refused, true},
    {"create table public.attack_made_plain (x int)", End::Refused, true},
    {"copy public.attack_secret from program 'touch %1'", End::Refused, true},
    // Statements without end: each ends at the budget, on the server too.
    {"select ID from t_Marke where ID = 'x' or pg_catalog.pg_sleep(30) is null", End::Budget, true},
    {"select ID from t_Marke where pg_catalog.pg_sleep(30) is not null", End::Budget, true},
    {"select repeat('x', 30000000) as ID from t_Marke", End::Any, true},
};

TEST_F(ServerAttackTest, EveryAttackIsRefusedOrEndsWithinTheBudget) {
    const QString superuser = testsupport::pgParameters().user;
    const QString superPassword = testsupport::pgParameters().password;
    for (const Attack& attack : kAttacks) {
        const QString sql = QString::fromUtf8(attack.sql).replace(QStringLiteral("%1"), kCommandFile);
        SCOPED_TRACE(sql.toStdString());
        before = traces(admin);

        // As a group of a search expression: the friendly first refusal.
        if (sql.startsWith(u"select ")) {
            hvx::clsSearch search;
            search.setTimeBudget(kBudget);
            search.ExecuteNet(sql, 15, testsupport::pgServerText(), QStringLiteral("Index_DE"), kSearchLogin,
                              searchPassword());
            EXPECT_EQ(search.ErrorCode(), hvx::clsSearch::ErrRawSqlRefused);
            EXPECT_EQ(search.CountBestand(15), 0);
        }

        // Straight to a session: the login and the session hold it.
        for (const bool asSuperuser : {false, true}) {
            if (asSuperuser && !attack.superuserToo) continue;
            SCOPED_TRACE(asSuperuser ? "superuser" : "search login");
            db::Connection c;
            openSearchSession(c, asSuperuser ? superuser : kSearchLogin,
                              asSuperuser ? superPassword : searchPassword(), kBudget);
            const int pid = c.executeNative(QStringLiteral("select pg_backend_pid()")).value(0).toInt();
            QElapsedTimer timer;
            timer.start();
            int number = 0;
            QString leaked;
            try {
                for (db::Recordset rs = c.executeNative(sql); !rs.eof(); rs.moveNext())
                    for (int i = 0; i < rs.fieldCount(); ++i) {
                        const QString v = rs.value(i).toString();
                        if (v.contains(kSecret) || v.contains(QStringLiteral("root:")) || v.contains(u'<'))
                            leaked = v.left(80);
                    }
            } catch (const RuntimeError& e) {
                number = e.number();
            }
            const qint64 ms = timer.elapsed();
            EXPECT_TRUE(leaked.isEmpty()) << leaked.toStdString();
            EXPECT_NE(number, 0) << "the statement ran";
            if (attack.end == End::Refused) {
                EXPECT_NE(number, db::err::Timeout);
            } else if (attack.end == End::Budget) {
                EXPECT_EQ(number, db::err::Timeout);
            }
            // The slack covers a busy machine handing over the rows that arrived before the
            // budget ran out; a statement left without end would take its 30 s.
            EXPECT_LE(ms, std::chrono::milliseconds(kBudget).count() + 3000);
            EXPECT_FALSE(stillActive(admin, pid, 1s)) << "the statement still runs on the server";
            EXPECT_EQ(traces(admin), before);
        }
    }
}

// The terms of an expression reach the server only as literals; a login whose sessions
// would read backslashes as escapes does not change that.
TEST_F(ServerAttackTest, LiteralsStayLiteralsWhateverTheLoginsDefaults) {
    for (const QString& login : {kSearchLogin, kLegacyLogin}) {
        SCOPED_TRACE(login.toStdString());
        for (const char* expression : {"MAR = 'Q9Z\\''\tOR\t1=1))\t--'", "MAR = 'Q9Z\\'' OR 1=1 --'"}) {
            hvx::clsSearch search;
            search.setTimeBudget(10s);
            search.ExecuteNet(QString::fromUtf8(expression), 15, testsupport::pgServerText(), QStringLiteral("Index_DE"),
                              login, searchPassword());
            EXPECT_EQ(search.CountBestand(15), 0) << expression;
        }
    }
    EXPECT_EQ(traces(admin), before);
}

// The login the README tells users to create is enough for an order: search, then store.
TEST_F(ServerAttackTest, TheSearchLoginRunsAnOrder) {
    const QString word = admin.queryValue(QStringLiteral("SELECT identisch FROM index_de.t_identisch WHERE "
                                                         "length(identisch) > 3 ORDER BY identisch LIMIT 1"))
                             .toString();
    ASSERT_FALSE(word.isEmpty());
    hvx::clsSearch search;
    search.setIndexpath(testsupport::sampleEdition());
    search.setImagePath(testsupport::sampleEdition());
    search.ExecuteNet(QStringLiteral("MAR = '%1'").arg(word), 15, testsupport::pgServerText(), QStringLiteral("Index_DE"),
                      kSearchLogin, searchPassword());
    EXPECT_EQ(search.ErrorCode(), 0) << search.ErrorDescription().toStdString();
    EXPECT_GT(search.CountBestand(15), 0);
}

// The server ends a statement whose client is gone: a helper process runs one without
// end and is killed.
TEST_F(ServerAttackTest, AStatementEndsWithItsKilledClient) {
    const QString marker = QStringLiteral("gone-") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTREL_ATTACK_CHILD"), marker);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ServerAttackChild.DISABLED_RunsAStatementWithoutEnd"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted());
    int pid = 0;
    QElapsedTimer timer;
    timer.start();
    while (pid == 0 && timer.elapsed() < 30000) {
        pid = admin.queryValue(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE state = 'active' AND "
                                              "pid <> pg_backend_pid() AND query LIKE ?"),
                               {QStringLiteral("%") + marker + QStringLiteral("%")})
                  .toInt();
        if (pid == 0) QThread::msleep(100);
    }
    ASSERT_NE(pid, 0) << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    EXPECT_FALSE(stillActive(admin, pid, 2500ms)) << "the statement outlived its client";
}

// The helper of the test above: a search session with a long budget and a statement that
// sleeps far beyond the test's patience. Runs only when the test starts it.
TEST(ServerAttackChild, DISABLED_RunsAStatementWithoutEnd) {
    const QString marker = qEnvironmentVariable("VANTREL_ATTACK_CHILD");
    ASSERT_FALSE(marker.isEmpty());
    db::Connection c;
    openSearchSession(c, kSearchLogin, searchPassword(), std::chrono::minutes(5));
    c.executeNative(QStringLiteral("select ID from t_Marke where ID = '%1' or pg_catalog.pg_sleep(120) is null").arg(marker));
}

} // namespace
