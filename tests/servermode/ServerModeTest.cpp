// An order run in server mode over a copy of the sample edition in the test cluster: the
// search, the list number, the rows of every table, the counts per country, the hardening
// of values, failures and the protocol.

#include "common/ServerInHouseDatabase.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsMarken_ReadVolltext.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "platform/ServerDatabase.h"
#include "result/db/ResultTables.h"
#include "search/clsSearch.h"
#include "support/PgTestCluster.h"
#include "tools/serverindex/ServerIndexLoader.h"
#include "tests/servermode/SharedEdition.h"
#include "tests/support/Compositions.h"
#include "tests/support/EditionWords.h"
#include "tests/support/SampleEdition.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/FormExpression.h"
#include "tests/support/TypedNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace hvx {
// The hit lists of the search object.
class clsSearchProbe {
public:
    static QSet<QString> hits(clsSearch& s, int code) {
        QSet<QString> ids;
        clsCollection& list = s.Ergebnis(code);
        for (qint32 k = 1; k <= list.Count(); ++k) ids.insert(list.Key(k));
        return ids;
    }
    // The entries "id|hit words|code" of the hit list.
    static QSet<QString> entries(clsSearch& s, int code) {
        QSet<QString> out;
        clsCollection& list = s.Ergebnis(code);
        for (qint32 k = 1; k <= list.Count(); ++k) out.insert(list.Value(k));
        return out;
    }
    static void setLockWait(clsSearch& s, int seconds) { s.m_NetLockWaitSeconds = seconds; }
    // What the statements of the last ExecuteNet read.
    static auto reads(const clsSearch& s) { return s.m_Reads; }
};
} // namespace hvx

namespace {

using hvx::clsSearch;
using hvx::clsSearchProbe;

using testsupport::StderrCapture;

// The lines of a protocol text that do not start as every line of the search protocol
// does (date, time, version and instance number), or that hold a tab.
QStringList linesOutOfForm(const QString& protocol) {
    static const QRegularExpression lead(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d \\S+ +\\d+ "));
    QStringList bad;
    for (const QString& line : protocol.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!lead.match(line).hasMatch() || line.contains(u'\n') || line.contains(u'\t')) bad << line;
    return bad;
}

// What one set of mark ids lacks and holds beyond another, with the first few of each;
// nothing when they are equal.
std::string difference(const QSet<QString>& got, const QSet<QString>& want) {
    const auto some = [](const QSet<QString>& ids) {
        QStringList sorted(ids.cbegin(), ids.cend());
        sorted.sort();
        return QString::number(sorted.size()) + QStringLiteral(" (") + sorted.mid(0, 5).join(QStringLiteral(", ")) +
               (sorted.size() > 5 ? QStringLiteral(", …)") : QStringLiteral(")"));
    };
    if (got == want) return {};
    return (QStringLiteral("missing ") + some(QSet<QString>(want).subtract(got)) + QStringLiteral(", beyond ") +
            some(QSet<QString>(got).subtract(want)))
        .toStdString();
}

// Runs `expression` in register `code` as the desktop does, over the edition's files.
void searchOnDesktop(clsSearch& desktop, int code, const QString& expression) {
    desktop.setIndexpath(testsupport::sampleEdition());
    desktop.FileSet(QString::number(code));
    desktop.ExecuteJoin(1, expression);
    ASSERT_EQ(desktop.ErrorCode(), 0) << qPrintable(desktop.ErrorDescription());
}

class ServerModeTest : public ::testing::Test {
protected:
    // Each test runs in a process of its own under ctest: the first one loads the copy of
    // the edition, the others find it (the lock keeps two from loading it at once).
    static void SetUpTestSuite() {
        sharededition::underLock([](hvx::db::ServerConnection& c) {
            // The Swiss register in the word-table layout, for this suite alone.
            sharededition::loadOnce(c, QStringLiteral("servermode_edition_ch_loaded"), {55});
            // The Community register, which this suite alone reads: a layout with both word tables.
            sharededition::loadOnce(c, QStringLiteral("servermode_edition_eu_loaded"), {45});
            // The Austrian register, so that an expression meets every register on the server.
            sharededition::loadOnce(c, QStringLiteral("servermode_edition_at_loaded"), {65});
            // The owner columns the in-house reads name, which the edition does not carry.
            c.execute(QStringLiteral("ALTER TABLE index_de.t_inhaber ADD COLUMN IF NOT EXISTS lfd integer DEFAULT 1, "
                                     "ADD COLUMN IF NOT EXISTS land citext"));
        });
    }

    void SetUp() override {
        ASSERT_TRUE(QFile::exists(testsupport::sampleEdition() + "IDX15P.HVX")) << "sample edition missing";
        hvx::setErrorPrompt(prompt);
        const hvx::db::ServerParameters p = testsupport::pgParameters();
        user = p.user;
        password = p.password;
        server = testsupport::pgServerText();
        resultCatalog = testsupport::pgFreshCatalog(QStringLiteral("svm"));
        result.open(testsupport::pgParameters(resultCatalog));
        hvx::ResultTables::create(result);
        index.open(testsupport::pgParameters());
        search = std::make_unique<clsSearch>();
        search->setIndexpath(testsupport::sampleEdition());
        search->setImagePath(testsupport::sampleEdition());
        search->setLogPfad(logDir.path());
    }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }

    // The catalog of a register in the shared copy of the edition, as its schema is named.
    static QString schemaOf(int code) {
        return code == 35   ? QStringLiteral("index_ir")
               : code == 45 ? QStringLiteral("index_eu")
               : code == 55 ? QStringLiteral("index_ch")
               : code == 65 ? QStringLiteral("index_at")
                            : QStringLiteral("index_de");
    }
    // `database` names the register's catalog; by default the shared copy of the edition.
    void executeNet(const QString& expression, qint16 code, const QString& database = {}) {
        search->ExecuteNet(expression, code, server, !database.isEmpty() ? database : schemaOf(code), user, password);
    }
    // A copy of a register's catalog (its schema, "index_de" or "index_ir") that this test
    // alone may change: every test of the suite, and every later run on the same cluster,
    // searches the shared one and expects it as the edition holds it. Returns the catalog
    // name to search it by.
    QString privateCopy(const QString& from) {
        const QString schema = resultCatalog + u'_' + from;
        index.execute(QStringLiteral("CREATE SCHEMA ") + schema);
        for (const QString& t : ids(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = '%1'")
                                        .arg(from)))
            index.execute(QStringLiteral("CREATE TABLE %1.\"%2\" AS TABLE %3.\"%2\"").arg(schema, t, from));
        return schema;
    }
    void save(const QString& order) { search->SaveResultNet(order, server, resultCatalog, user, password); }

    int count(const QString& sql, const QVariantList& values = {}) { return result.queryValue(sql, values).toInt(); }
    QStringList ids(const QString& sql) {
        QStringList out;
        QSqlQuery q = index.query(sql);
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    // Runs the order driver with the index login in its environment and `args` after the
    // server's and the result catalog's options.
    struct Driven {
        int exitCode = -1;
        QString out, err;
    };
    Driven drive(const QString& catalog, const QStringList& args, const QString& searchPassword = {},
                 const QString& resultPassword = {}) {
        QProcess p;
        startDriver(p, catalog, args, searchPassword, resultPassword);
        return finished(p);
    }
    void startDriver(QProcess& p, const QString& catalog, const QStringList& args, const QString& searchPassword = {},
                     const QString& resultPassword = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTREL_INDEX_PASSWORD"), password);
        if (!searchPassword.isEmpty()) env.insert(QStringLiteral("VANTREL_SEARCH_PASSWORD"), searchPassword);
        if (!resultPassword.isEmpty()) env.insert(QStringLiteral("VANTREL_RESULT_PASSWORD"), resultPassword);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VANTREL_BINARY_DIR "/tools/serverindex/vtordernet"),
                QStringList{QStringLiteral("--index-server"), server, QStringLiteral("--index-user"), user,
                            QStringLiteral("--result-database"), catalog} +
                    args);
    }
    static Driven finished(QProcess& p) {
        Driven d;
        if (!p.waitForFinished(120000)) return d;
        d.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        d.out = QString::fromUtf8(p.readAllStandardOutput());
        d.err = QString::fromUtf8(p.readAllStandardError());
        return d;
    }
    QString protocol() const {
        QString all;
        for (const QString& f : QDir(logDir.path()).entryList({QStringLiteral("Protokoll Search *.txt")})) {
            QFile file(logDir.filePath(f));
            if (file.open(QIODevice::ReadOnly)) all += QString::fromLatin1(file.readAll());
        }
        return all;
    }

    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
    QString user, password, server, resultCatalog;
    hvx::db::ServerConnection result, index;
    std::unique_ptr<clsSearch> search;
    QTemporaryDir logDir;
};

TEST_F(ServerModeTest, SameHitsLocallyAndOnTheServer) {
    const QString word =
        index.queryValue(QStringLiteral("SELECT identisch FROM index_de.t_identisch WHERE length(identisch) > 3 "
                                        "GROUP BY identisch ORDER BY count(*) DESC, identisch LIMIT 1"))
            .toString();
    ASSERT_FALSE(word.isEmpty());
    struct Search {
        int code;
        QString expression;
    };
    const Search searches[] = {
        {15, QStringLiteral("MAR = '%1'").arg(word.toLower())},
        {15, QStringLiteral("MAR = '%1*'").arg(word.left(3))},
        {15, QStringLiteral("(MAR = 'X') OR (MAR = '%1')").arg(word)},
        {15, QStringLiteral("MAR = 'A*' AND ADA > 01.01.2010")},
        {15, QStringLiteral("MAR = 'A*' AND CLA IN '9, 25'")},
        {35, QStringLiteral("MAR = 'A*' AND CRY IN 'DE FR'")},
    };
    for (const Search& search : searches) {
        const QString& expression = search.expression;
        clsSearch local;
        local.setIndexpath(testsupport::sampleEdition());
        local.FileSet(QString::number(search.code));
        local.ExecuteJoin(1, expression);
        ASSERT_EQ(local.ErrorCode(), 0) << qPrintable(local.ErrorDescription()) << " " << qPrintable(expression);
        const QSet<QString> expected = clsSearchProbe::hits(local, search.code);
        ASSERT_FALSE(expected.isEmpty()) << qPrintable(expression);

        clsSearch net;
        net.setLogPfad(logDir.path());
        net.ExecuteNet(expression, qint16(search.code), server,
                       search.code == 35 ? QStringLiteral("Index_IR") : QStringLiteral("Index_DE"), user, password);
        EXPECT_EQ(net.ErrorCode(), 0) << qPrintable(net.ErrorDescription()) << " " << qPrintable(expression);
        EXPECT_EQ(clsSearchProbe::hits(net, search.code), expected) << qPrintable(expression);
    }
}

// Every kind of term the search form writes, alone and in AND and OR groups, finds on the
// server the marks the desktop finds over the same edition, with the same hit words: the
// hit word of an owner term goes into the select list of the capped statement, never into
// its id subquery.
TEST_F(ServerModeTest, EveryTermKindFindsWhatTheDesktopFinds) {
    const auto one = [&](const QString& sql) { return index.queryValue(sql).toString(); };
    // Values as the edition holds them: a frequent word, an owner's whole name (one with
    // umlauts and several marks), a representative's, a goods text, a date of a mark.
    const QString word = one(QStringLiteral("SELECT identisch FROM index_de.t_identisch WHERE length(identisch) > 3 "
                                            "GROUP BY identisch ORDER BY count(*) DESC, identisch LIMIT 1"));
    const QString twoWords = one(QStringLiteral("SELECT marke FROM index_de.t_marke WHERE marke ~ '^[A-Za-z]+ [A-Za-z]+$' "
                                                "ORDER BY id LIMIT 1"));
    const QString markText = one(QStringLiteral("SELECT marke FROM index_de.t_marke WHERE marke NOT LIKE '%''%' AND "
                                                "marke NOT LIKE '% <FIG>' ORDER BY id LIMIT 1"));
    const QString figText = one(QStringLiteral("SELECT left(marke, length(marke) - 6) FROM index_de.t_marke WHERE "
                                               "marke LIKE '% <FIG>' AND marke NOT LIKE '%''%' ORDER BY id LIMIT 1"));
    const QString owner = QStringLiteral("Erglühtes AG");
    const QString ownerWord = one(QStringLiteral("SELECT inhaber FROM index_de.t_wortinhaber WHERE length(inhaber) > 4 "
                                                 "GROUP BY inhaber ORDER BY count(*) DESC, inhaber LIMIT 1"));
    const QString ownerIr = one(QStringLiteral("SELECT name FROM index_ir.t_inhaber WHERE name NOT LIKE '%''%' "
                                               "GROUP BY name ORDER BY count(*) DESC, name LIMIT 1"));
    const QString agent = one(QStringLiteral("SELECT name FROM index_de.t_vertreter WHERE name NOT LIKE '%''%' "
                                             "GROUP BY name ORDER BY count(*) DESC, name LIMIT 1"));
    const QString agentWord = one(QStringLiteral("SELECT vertreter FROM index_de.t_wortvertreter WHERE length(vertreter) > 4 "
                                                 "GROUP BY vertreter ORDER BY count(*) DESC, vertreter LIMIT 1"));
    QSqlQuery address = index.query(QStringLiteral("SELECT strasse, postleitzahl, ort FROM index_de.t_inhaber WHERE name = ? "
                                                   "ORDER BY id LIMIT 1"),
                                    {owner});
    ASSERT_TRUE(address.next()) << "the sample edition should hold the owner " << qPrintable(owner);
    const QString street = address.value(0).toString(), zip = address.value(1).toString(), town = address.value(2).toString();
    const QString goodsWord = one(QStringLiteral("SELECT w.ware FROM index_de.t_wortwaren_id i JOIN index_de.t_wortwaren w "
                                                 "ON w.lfd = i.lfdwaren WHERE length(w.ware) > 4 GROUP BY w.ware "
                                                 "ORDER BY count(*) DESC, w.ware LIMIT 1"));
    const QString goods = one(QStringLiteral("SELECT waren FROM index_de.t_waren WHERE waren NOT LIKE '%''%' "
                                             "GROUP BY waren ORDER BY count(*) DESC, waren LIMIT 1"));
    const QString colour = one(QStringLiteral("SELECT farbe FROM index_de.t_wortfarben GROUP BY farbe "
                                              "ORDER BY count(*) DESC, farbe LIMIT 1"));
    const QString regs = one(QStringLiteral("SELECT string_agg(regnr, ', ') FROM (SELECT regnr FROM index_de.t_marke "
                                            "WHERE regnr IS NOT NULL ORDER BY id LIMIT 3) r"));
    const QString file = one(QStringLiteral("SELECT aktenzeichen FROM index_de.t_marke WHERE aktenzeichen IS NOT NULL "
                                            "ORDER BY id LIMIT 1"));
    const QString date = one(QStringLiteral("SELECT to_char(adatum, 'DD.MM.YYYY') FROM index_de.t_marke WHERE adatum IS NOT "
                                            "NULL ORDER BY id LIMIT 1"));
    const QString stand = one(QStringLiteral("SELECT to_char(stand, 'DD.MM.YYYY') FROM index_de.t_marke WHERE stand IS NOT "
                                             "NULL GROUP BY stand ORDER BY count(*) DESC, stand LIMIT 1"));
    QSqlQuery vienna = index.query(QStringLiteral("SELECT hauptgruppe, mittelgruppe, untergruppe FROM index_de.t_wienkl "
                                                  "ORDER BY id LIMIT 1"));
    ASSERT_TRUE(vienna.next());
    const QString wien = QStringLiteral("%1.%2.%3").arg(vienna.value(0).toString(), vienna.value(1).toString(),
                                                        vienna.value(2).toString());
    QSqlQuery image = index.query(QStringLiteral("SELECT hauptgruppe, mittelgruppe FROM index_de.t_bild ORDER BY id LIMIT 1"));
    ASSERT_TRUE(image.next());
    const QString bild = QStringLiteral("%1.%2").arg(image.value(0).toInt()).arg(image.value(1).toInt());
    for (const QString* v : {&word, &twoWords, &markText, &figText, &ownerWord, &ownerIr, &agent, &agentWord, &goodsWord,
                             &goods, &colour, &regs, &file, &date, &stand})
        ASSERT_FALSE(v->isEmpty()) << "a value the sample edition should hold is missing";

    struct Case {
        int code;
        QString expression;
        // Whether the hit words are compared too: a term that every word of a mark meets
        // takes whichever word the database returns first.
        bool hitWords = true;
        // An expression whose marks and this one's make up the register, each mark once.
        QString complementOf = {};
    };
    const auto q = [](const QString& v) { return u'\'' + v + u'\''; };
    const Case cases[] = {
        {15, QStringLiteral("MAR = ") + q(word)},
        {15, QStringLiteral("MAR = ") + q(word.left(3) + u'*')},
        {15, QStringLiteral("MAR = ") + q(u'*' + word.right(3))},
        {15, QStringLiteral("MAR = ") + q(twoWords)},
        {15, QStringLiteral("MAR = ") + q(QStringLiteral("(%1)(%2)").arg(word, twoWords))},
        {15, QStringLiteral("MAR == ") + q(markText)},
        {15, QStringLiteral("MAR == ") + q(figText)},
        {15, QStringLiteral("MAR == ") + q(markText.left(2) + u'*')},
        {15, QStringLiteral("MAR <> ") + q(word), false},
        {15, QStringLiteral("MAR ~ ") + q(word)},
        {15, QStringLiteral("WAR = ") + q(goodsWord)},
        {15, QStringLiteral("WAR = ") + q(goodsWord.left(4) + u'*')},
        {15, QStringLiteral("WAR == ") + q(goods)},
        {15, QStringLiteral("WAR == ") + q(goods.left(6) + u'*')},
        {15, QStringLiteral("FAR = ") + q(colour)},
        {15, QStringLiteral("VER = ") + q(agentWord)},
        {15, QStringLiteral("VER == ") + q(agent)},
        {15, QStringLiteral("INH = ") + q(ownerWord)},
        {15, QStringLiteral("INH == ") + q(owner)},
        {15, QStringLiteral("INH == ") + q(owner.left(5) + u'*')},
        {15, QStringLiteral("INH == %1 AND STS <= '20'").arg(q(owner))},
        {15, QStringLiteral("STS <= '20' AND INH == %1").arg(q(owner))},
        {15, QStringLiteral("INH == %1 AND INO == %2").arg(q(owner), q(town))},
        {15, QStringLiteral("(INH == %1) OR (MAR = %2)").arg(q(owner), q(word))},
        {15, QStringLiteral("(INH == %1 AND STS <= '20') OR (VER == %2)").arg(q(owner), q(agent))},
        {15, QStringLiteral("MAR = %1 AND INH == %2").arg(q(word.left(1) + u'*'), q(owner))},
        {35, QStringLiteral("INH == ") + q(ownerIr)},
        {15, QStringLiteral("INS == ") + q(street)},
        {15, QStringLiteral("INP == ") + q(zip)},
        {15, QStringLiteral("INO == ") + q(town)},
        {15, QStringLiteral("REG IN ") + q(regs)},
        {15, QStringLiteral("ADA > 01.01.2010")},
        {15, QStringLiteral("ADA = ") + date},
        {15, QStringLiteral("EDA <= 31.12.2015")},
        {15, QStringLiteral("VDA >= 01.01.2012 AND VDA < 01.01.2020")},
        {15, QStringLiteral("STA <> ") + stand},
        {15, QStringLiteral("STS = '20'")},
        {15, QStringLiteral("STS > '50'")},
        {15, QStringLiteral("CLA IN '9, 25'")},
        {15, QStringLiteral("CLA NOT IN '9'")},
        {15, QStringLiteral("WKL = ") + q(wien)},
        {15, QStringLiteral("IMG = ") + q(bild)},
        {35, QStringLiteral("CRY IN 'DE FR'")},
        {35, QStringLiteral("CRY NOT IN 'DE'")},
        {15, QStringLiteral("AKT = ") + q(file)},
        {15, QStringLiteral("VOC = ") + q(word)},
        {15, QStringLiteral("TYP = 'F'")},
        {15, QStringLiteral("TYP = '3D'")},
        {15, QStringLiteral("TYP = 'W'")},
        {15, QStringLiteral("TYP <> 'W'")},
        {15, QStringLiteral("MAR = %1 AND CLA IN '9' OR CLA IN '25'").arg(q(word.left(1) + u'*'))},
        {15, QStringLiteral("MAR = %1 OR MAR = %2").arg(q(word), q(twoWords))},
        {15, QStringLiteral("(FAR = %1) OR (TYP = 'F')").arg(q(colour))},
        {15, QStringLiteral("WAR = %1 AND INH = %2 AND ADA > 01.01.2000").arg(q(goodsWord.left(2) + u'*'), q(ownerWord))},
        {15, QStringLiteral("(VER = %1 AND STS = '20') OR (INH == %2)").arg(q(agentWord), q(owner))},
        {35, QStringLiteral("(CRY IN 'DE' AND MAR = 'A*') OR (INH == %1)").arg(q(ownerIr))},
        // Negations: exactly the marks the same term with "=" does not find, marks without
        // any word or goods word included.
        {15, QStringLiteral("MAR <> ") + q(twoWords), false, QStringLiteral("MAR = ") + q(twoWords)},
        {15, QStringLiteral("MAR <> ") + q(word.left(3) + u'*'), false, QStringLiteral("MAR = ") + q(word.left(3) + u'*')},
        {35, QStringLiteral("MAR <> ") + q(u'*' + word.right(3)), false, QStringLiteral("MAR = ") + q(u'*' + word.right(3))},
        {15, QStringLiteral("MAR = %1 AND MAR <> %2").arg(q(word.left(1) + u'*'), q(word))},
        {15, QStringLiteral("WAR <> ") + q(goodsWord), true, QStringLiteral("WAR = ") + q(goodsWord)},
        {15, QStringLiteral("WAR <> '%1 %2'").arg(goodsWord, word), true, QStringLiteral("WAR = '%1 %2'").arg(goodsWord, word)},
        {15, QStringLiteral("MAR = %1 AND WAR <> %2").arg(q(word.left(1) + u'*'), q(goodsWord))},
        {15, QStringLiteral("TYP <> '3D'"), true, QStringLiteral("TYP = '3D'")},
        {15, QStringLiteral("TYP <> 'F'"), true, QStringLiteral("TYP = 'F'")},
        {35, QStringLiteral("TYP <> 'H'"), true, QStringLiteral("TYP = 'H'")},
        {15, QStringLiteral("CLA IN '1-45'")},
        {15, QStringLiteral("MAR = ") + q(twoWords.toUpper())},
        {15, QStringLiteral("INH = ") + q(owner)},
        {15, QStringLiteral("AKT == ") + q(file)},
        {15, QStringLiteral("voc = ") + q(word.toLower())},
        {15, QStringLiteral("mar ~ ") + q(word.toLower())},
        // Group lists as the form writes them, in both layouts (the Swiss register has the
        // words with their translations in one table); a mark of several of the words may
        // show any of them.
        {15, QStringLiteral("MAR = '(ROT WEISS) OR (BLAU)'"), false},
        {55, QStringLiteral("MAR = 'ROT'")},
        {55, QStringLiteral("MAR = '(ROT WEISS) OR (BLAU)'"), false},
        {55, QStringLiteral("MAR = '(TAG) OR (NACHT)'"), false},
        {55, QStringLiteral("MAR = '(ROT BLAU) OR (SONNE)'"), false},
        {55, QStringLiteral("MAR = '(ROT !BLAU)'"), false},
        {55, QStringLiteral("(MAR = '(ROT)(BLAU)' AND CLA IN '9') OR (MAR == '(Tag) or (Nacht)')"), false},
        // Groups of "!" words alone hold for the marks without any word as well, beside the
        // status the form writes and in a list with another group.
        {15, QStringLiteral("MAR = '(!BLAU)'"), false, QStringLiteral("MAR = 'BLAU'")},
        {55, QStringLiteral("MAR = '(!ROT !BLAU)'"), false, QStringLiteral("MAR = '(ROT)(BLAU)'")},
        {15, QStringLiteral("MAR = '(!BLAU)' AND STS <= '20'"), false},
        {55, QStringLiteral("MAR = '(!Blau)' AND STS <= '20'"), false},
        {15, QStringLiteral("MAR = '(ROT BLAU)(!GRUEN)'"), false},
        {55, QStringLiteral("MAR = '(TAG NACHT)(!ROT !BLAU)'"), false},
        // An OR group's marks carry the hit of the term that found them: a word, or the
        // owner's whole name.
        {15, QStringLiteral("MAR = %1 OR INH == %2").arg(q(word), q(owner))},
        {15, QStringLiteral("INH == %1 OR MAR = %2 OR FAR = %3").arg(q(owner), q(word), q(colour))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        clsSearch desktop;
        ASSERT_NO_FATAL_FAILURE(searchOnDesktop(desktop, c.code, c.expression));
        const QSet<QString> expected = clsSearchProbe::hits(desktop, c.code);
        EXPECT_FALSE(expected.isEmpty());

        search->Init();
        executeNet(c.expression, qint16(c.code));
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(search->ErrorDescription());
        EXPECT_EQ(difference(clsSearchProbe::hits(*search, c.code), expected), "");
        if (c.hitWords) {
            EXPECT_EQ(difference(clsSearchProbe::entries(*search, c.code), clsSearchProbe::entries(desktop, c.code)), "")
                << "hit entries";
        }
        if (!c.complementOf.isEmpty()) {
            search->Init();
            executeNet(c.complementOf, qint16(c.code));
            const QSet<QString> other = clsSearchProbe::hits(*search, c.code);
            const QStringList all = ids(QStringLiteral("SELECT id FROM %1.t_marke").arg(schemaOf(c.code)));
            EXPECT_EQ(difference(QSet<QString>(all.cbegin(), all.cend()).subtract(other), expected), "")
                << "not the other marks of " << qPrintable(c.complementOf);
        }
    }
}

// One OR group of a word term and a term that holds for marks without words (a negation,
// a status, a date, a kind) finds on the server every mark its terms find alone, there and
// on the desktop: the server's inner join dropped the marks without words as well.
TEST_F(ServerModeTest, AnOrGroupFindsWhatItsTermsFindAlone) {
    const auto one = [&](const QString& sql) { return index.queryValue(sql).toString(); };
    const auto frequent = [&](const QString& table, const QString& column, int skip) {
        return one(QStringLiteral("SELECT %2 FROM index_de.%1 WHERE length(%2) > 3 AND %2 NOT LIKE '%''%' GROUP BY %2 "
                                  "ORDER BY count(*) DESC, %2 OFFSET %3 LIMIT 1")
                       .arg(table, column)
                       .arg(skip));
    };
    const QString word = frequent(QStringLiteral("t_identisch"), QStringLiteral("identisch"), 0);
    const QString word2 = frequent(QStringLiteral("t_identisch"), QStringLiteral("identisch"), 1);
    const QString colour = frequent(QStringLiteral("t_wortfarben"), QStringLiteral("farbe"), 0);
    const QString ownerWord = frequent(QStringLiteral("t_wortinhaber"), QStringLiteral("inhaber"), 0);
    const QString agent = frequent(QStringLiteral("t_vertreter"), QStringLiteral("name"), 0);
    const QString goodsWord = one(QStringLiteral("SELECT w.ware FROM index_de.t_wortwaren_id i JOIN index_de.t_wortwaren w "
                                                 "ON w.lfd = i.lfdwaren WHERE length(w.ware) > 4 GROUP BY w.ware "
                                                 "ORDER BY count(*) DESC, w.ware LIMIT 1"));
    // Whole mark texts of the Swiss register, one with brackets, one with an apostrophe.
    const QString bracketText = one(QStringLiteral("SELECT replace(marke, ' <FIG>', '') FROM index_ch.t_marke WHERE "
                                                   "marke LIKE '%(%)%' AND marke NOT LIKE '%''%' ORDER BY id LIMIT 1"));
    const QString apostropheText = one(QStringLiteral("SELECT replace(marke, ' <FIG>', '') FROM index_ch.t_marke WHERE "
                                                      "marke LIKE '%''%' AND marke NOT LIKE '%\"%' ORDER BY id LIMIT 1"));
    for (const QString* v : {&word, &word2, &colour, &ownerWord, &agent, &goodsWord, &bracketText, &apostropheText})
        ASSERT_FALSE(v->isEmpty()) << "a value the sample edition should hold is missing";
    const auto q = [](const QString& v) { return u'\'' + QString(v).replace(u'\'', QStringLiteral("''")) + u'\''; };
    const struct {
        int code;
        QStringList terms;
    } groups[] = {
        {15, {QStringLiteral("MAR = ") + q(word), QStringLiteral("MAR <> ") + q(word2)}},
        {15, {QStringLiteral("MAR = ") + q(word), QStringLiteral("WAR <> ") + q(goodsWord)}},
        {15, {QStringLiteral("MAR = ") + q(word.left(3) + u'*'), QStringLiteral("STS = '20'")}},
        {15, {QStringLiteral("FAR = ") + q(colour), QStringLiteral("MAR <> ") + q(word)}},
        {15, {QStringLiteral("INH = ") + q(ownerWord), QStringLiteral("ADA > 01.01.2010")}},
        {15, {QStringLiteral("VER == ") + q(agent), QStringLiteral("TYP = 'F'")}},
        {15, {QStringLiteral("MAR = ") + q(word), QStringLiteral("FAR = ") + q(colour), QStringLiteral("STS = '20'")}},
        {35, {QStringLiteral("MAR = ") + q(word), QStringLiteral("MAR <> ") + q(word2)}},
        {35, {QStringLiteral("CRY IN 'CH'"), QStringLiteral("MAR = ") + q(word)}},
        // A group of "!" words alone, whole texts, similarity and vowel terms: in the
        // standard layout and in the Swiss register's word-table layout.
        {15, {QStringLiteral("MAR = '(!%1)'").arg(word), QStringLiteral("ADA > 01.01.2010")}},
        {55, {QStringLiteral("MAR = '(!ROT)'"), QStringLiteral("ADA > 01.01.2010")}},
        {55, {QStringLiteral("ADA > 01.01.2010"), QStringLiteral("MAR == ") + q(bracketText)}},
        {55, {QStringLiteral("MAR == \"") + apostropheText + u'"', QStringLiteral("MAR == ") + q(bracketText)}},
        {55, {QStringLiteral("MAR ~ 'ROT'"), QStringLiteral("FAR = 'GELB'")}},
        {15, {QStringLiteral("MAR ~ ") + q(word), QStringLiteral("FAR = ") + q(colour)}},
        {15, {QStringLiteral("VOC = 'O'"), QStringLiteral("FAR = ") + q(colour)}},
        {55, {QStringLiteral("VOC = 'O'"), QStringLiteral("FAR = 'ROT'")}},
    };
    const auto onServer = [&](const QString& expression, int code) {
        search->Init();
        executeNet(expression, qint16(code));
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(search->ErrorDescription());
        return clsSearchProbe::hits(*search, code);
    };
    const auto onDesktop = [&](const QString& expression, int code) {
        clsSearch desktop;
        desktop.setIndexpath(testsupport::sampleEdition());
        desktop.FileSet(QString::number(code));
        desktop.ExecuteJoin(1, expression);
        EXPECT_EQ(desktop.ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(desktop.ErrorDescription());
        return clsSearchProbe::hits(desktop, code);
    };
    // A group of "!" words alone, "MAR = '(!X)'", finds every mark of the register but
    // those of "MAR = 'X'": counted so, its marks without any word cannot go missing
    // alike alone and in the group.
    const auto alone = [&](const QString& term, int code, const auto& search) {
        static const QRegularExpression negated(QStringLiteral("^MAR = '\\(!(\\w+)\\)'$"));
        const QRegularExpressionMatch m = negated.match(term);
        if (!m.hasMatch()) return search(term, code);
        const QStringList all = ids(QStringLiteral("SELECT id FROM %1.t_marke").arg(schemaOf(code)));
        return QSet<QString>(all.cbegin(), all.cend()).subtract(search(QStringLiteral("MAR = '%1'").arg(m.captured(1)), code));
    };
    for (const auto& g : groups) {
        const QString expression = g.terms.join(QStringLiteral(" OR "));
        SCOPED_TRACE(expression.toStdString());
        QSet<QString> serverAlone, desktopAlone;
        for (const QString& t : g.terms) {
            serverAlone.unite(alone(t, g.code, onServer));
            desktopAlone.unite(alone(t, g.code, onDesktop));
        }
        EXPECT_FALSE(serverAlone.isEmpty());
        EXPECT_EQ(difference(serverAlone, desktopAlone), "") << "the terms alone";
        EXPECT_EQ(difference(onServer(expression, g.code), serverAlone), "") << "the group on the server";
    }
}

// The compositions the search once refused as "too many conditions" although they hold
// fewer than 500 terms, as the form writes them and typed: on the server, in every
// register, each finds the intersection of its rows searched alone there and the marks
// the desktop's joined search finds in the edition (counted against the edition's texts by
// the search's own tests); an order of one is stored with its marks. A suite of its own, so
// that its many searches run beside the others.
class ServerCompositionTest : public ServerModeTest {};

TEST_F(ServerCompositionTest, AFormerlyRefusedCompositionFindsTheIntersectionOfItsRows) {
    const auto onServer = [&](const QString& expression, int code) {
        search->Init();
        executeNet(expression, qint16(code), schemaOf(code));
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(search->ErrorDescription());
        EXPECT_FALSE(search->NetResultCapReached(qint16(code)));
        return clsSearchProbe::hits(*search, code);
    };
    for (const int code : {15, 35, 45, 55, 65}) {
        QHash<QString, QSet<QString>> rowsAlone; // a row several compositions share is searched once
        for (const compositions::Composition& c : compositions::formerlyRefused()) {
            const QString expression = c.expression();
            SCOPED_TRACE(std::to_string(code) + " " + c.name.toStdString());
            QSet<QString> rows;
            for (qsizetype k = 0; k < c.rows.size(); ++k) {
                const QString text = c.rows[k].text();
                if (!rowsAlone.contains(text)) rowsAlone.insert(text, onServer(text, code));
                rows = k == 0 ? rowsAlone.value(text) : rows.intersect(rowsAlone.value(text));
            }
            const QSet<QString> found = onServer(expression, code);
            EXPECT_FALSE(found.isEmpty());
            EXPECT_EQ(difference(found, rows), "") << "against its rows searched alone";
            clsSearch desktop;
            searchOnDesktop(desktop, code, expression);
            EXPECT_EQ(difference(found, clsSearchProbe::hits(desktop, code)), "") << "against the desktop";
        }
    }
    const compositions::Composition first = compositions::formerlyRefused().first();
    const QSet<QString> found = onServer(first.expression(), 15);
    const Driven d = drive(resultCatalog, {QStringLiteral("--order"), QStringLiteral("C-1"), QStringLiteral("--expression"),
                                           first.expression(), QStringLiteral("--registers"), QStringLiteral("15"),
                                           QStringLiteral("--edition"), testsupport::sampleEdition()});
    EXPECT_EQ(d.exitCode, 0) << qPrintable(d.out) << qPrintable(d.err);
    EXPECT_EQ(count("SELECT sum(anzahl) FROM t_result WHERE auftragsnr = 'C-1' AND bdx IN (15, 16)"), found.size());
}

// Terms that read another term's row (a vowel term, a similarity term of the word-table
// layout, an owner's address) keep that meaning in a composed order: it finds what its
// combinations, each one order, find together, each mark with its first combination's hit;
// and two owner names find a mark of both owners, plain and composed.
TEST_F(ServerCompositionTest, TermsThatReadAnotherTermsRowFindWhatTheirCombinationsFind) {
    // Each mark of an order with its hit text, in the order of the hit list.
    struct Found {
        QStringList ids;
        QHash<QString, QString> hits;
    };
    const auto onServer = [&](const QString& expression, int code, const QString& catalog) {
        search->Init();
        executeNet(expression, qint16(code), catalog);
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(search->ErrorDescription());
        Found f;
        for (const QString& entry : clsSearchProbe::entries(*search, code)) {
            f.ids << entry.section(u'|', 0, 0);
            f.hits.insert(entry.section(u'|', 0, 0), entry.section(u'|', 1, 1));
        }
        return f;
    };
    using Runs = QList<QStringList>;
    const auto expectCombinations = [&](int code, const QString& catalog, const Runs& runs, const QString& expression) {
        SCOPED_TRACE(std::to_string(code) + " " + expression.toStdString());
        QList<QStringList> choices{QStringList{}};
        for (const QStringList& run : runs) {
            QList<QStringList> grown;
            for (const QStringList& c : std::as_const(choices))
                for (const QString& a : run) grown << c + QStringList{a};
            choices = grown;
        }
        QHash<QString, QString> first;
        for (const QStringList& c : std::as_const(choices)) {
            const Found one = onServer(c.join(QStringLiteral(" AND ")), code, catalog);
            for (const QString& id : one.ids)
                if (!first.contains(id)) first.insert(id, one.hits.value(id));
        }
        const Found found = onServer(expression, code, catalog);
        EXPECT_EQ(difference(QSet<QString>(found.ids.cbegin(), found.ids.cend()),
                             QSet<QString>(first.keyBegin(), first.keyEnd())),
                  "")
            << "against its combinations";
        QStringList other;
        for (const QString& id : found.ids)
            if (found.hits.value(id) != first.value(id))
                other << id + QStringLiteral(": \"") + found.hits.value(id) + QStringLiteral("\" for \"") + first.value(id) + u'"';
        EXPECT_TRUE(other.isEmpty()) << "another hit than the first combination's: " << qPrintable(other.mid(0, 3).join(u';'));
    };
    const QString agent = QStringLiteral("'Kanzlei Irische Partner mbB'");
    const QList<std::pair<Runs, QString>> cases = {
        {{{"MAR = '(A*)'", "MAR = '(S*)'"}, {"MAR = '(E*)'", "MAR = '(B*)'"}, {"VOC = 'AIAE'"}},
         "MAR = '(A*) OR (S*)' AND MAR = '(E*) OR (B*)' AND VOC = 'AIAE'"},
        {{{"MAR = 'S*'", "MAR = 'QQQQ'"}, {"VOC = 'AIAE'", "MAR = 'QQQQR'"}},
         "MAR = 'S*' OR MAR = 'QQQQ' AND VOC = 'AIAE' OR MAR = 'QQQQR'"},
        {{{"MAR = 'A*'", "ADA > 01.01.2012"}, {"VOC = 'AIAE'", "STS = '20'"}},
         "MAR = 'A*' OR ADA > 01.01.2012 AND VOC = 'AIAE' OR STS = '20'"},
        {{{"MAR = '(A*)'", "MAR = '(S*)'"}, {"MAR ~ 'AUSGEHAENGT'", "INH == 'Betrank Inc.'"}},
         "MAR = '(A*)(S*)' AND MAR ~ 'AUSGEHAENGT' OR INH == 'Betrank Inc.'"},
        {{{"MAR = '(A*)'", "MAR = '(S*)'", "VER == " + agent}, {"INH = 'STEFAN'", "MAR ~ 'HEIMZAHLTEST'"}},
         "MAR = '(A*)(S*)' OR VER == " + agent + " AND INH = 'STEFAN' OR MAR ~ 'HEIMZAHLTEST'"},
        // Two mark rows of word groups beside a similarity row.
        {{{"MAR = '(A*)'", "MAR = '(S*)'"}, {"MAR = '(E*)'", "MAR = '(B*)'"}, {"MAR ~ 'AUSGEHAENGT'"}},
         "MAR = '(A*) OR (S*)' AND MAR = '(E*) OR (B*)' AND MAR ~ 'AUSGEHAENGT'"},
    };
    for (const int code : {15, 35, 45, 55, 65})
        for (const auto& [runs, expression] : cases) expectCombinations(code, schemaOf(code), runs, expression);

    // A mark of the German register given a second owner, in a copy of its catalog.
    const QString catalog = privateCopy(QStringLiteral("index_de"));
    const QStringList owned = ids(QStringLiteral("SELECT id || '|' || name FROM %1.t_inhaber WHERE name NOT LIKE '%''%' "
                                                 "AND id IN (SELECT id FROM %1.t_inhaber GROUP BY id HAVING count(*) = 1) "
                                                 "ORDER BY id LIMIT 1")
                                      .arg(catalog));
    ASSERT_EQ(owned.size(), 1);
    const QString id = owned.first().section(u'|', 0, 0), firstOwner = owned.first().section(u'|', 1);
    const QString secondOwner = QStringLiteral("Zweitinhaberin Nordost GmbH");
    index.execute(QStringLiteral("INSERT INTO %1.t_inhaber (id, name) VALUES ('%2', '%3')").arg(catalog, id, secondOwner));
    const QString a = "INH == '" + firstOwner + "'", b = "INH == '" + secondOwner + "'";
    EXPECT_TRUE(onServer(a + " AND " + b, 15, catalog).ids.contains(id));
    EXPECT_TRUE(onServer(b + " AND " + a, 15, catalog).ids.contains(id));
    expectCombinations(15, catalog, {{a, "MAR = 'QQQQ'"}, {b, "MAR = 'ZZZZ'"}},
                       a + " OR MAR = 'QQQQ' AND " + b + " OR MAR = 'ZZZZ'");
    EXPECT_TRUE(onServer(a + " OR MAR = 'QQQQ' AND " + b + " OR MAR = 'ZZZZ'", 15, catalog).ids.contains(id));
}

// Names typed as they are written ("Schmidt & Partner (Berlin) mbB", goods listed with
// commas, colours with "&"): on the server, in every register, a value typed as one term
// finds the marks whose word rows hold its words (or its words joined), and as the search
// form writes it, one term a word, the marks whose rows hold every word; each as the
// desktop's joined search finds it in the edition's files.
class ServerTypedNamesTest : public ServerModeTest {};

TEST_F(ServerTypedNamesTest, AValueTypedWithPunctuationFindsWhatItsWordsFind) {
    const auto onServer = [&](const QString& expression, int code) {
        search->Init();
        executeNet(expression, qint16(code));
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(search->ErrorDescription());
        return clsSearchProbe::hits(*search, code);
    };
    int searched = 0;
    for (const int code : {15, 35, 45, 55, 65}) {
        for (const typednames::Typed& t : typednames::table(code, 3)) {
            SCOPED_TRACE(std::to_string(code) + " " + t.field.toStdString() + " " + t.value.toStdString());
            const QHash<QString, QStringList> rows =
                typednames::rowsOf(code, t.field, true, !typednames::hasIdentisch(code));
            const QString typed = typednames::typedExpression(t);
            const QSet<QString> found = onServer(typed, code);
            EXPECT_FALSE(found.isEmpty());
            EXPECT_EQ(difference(found, typednames::typedFinds(rows, t)), "") << "typed";
            clsSearch desktop;
            searchOnDesktop(desktop, code, typed);
            EXPECT_EQ(difference(found, clsSearchProbe::hits(desktop, code)), "") << "against the desktop";
            QString refused;
            const QString form = compositions::formExpression({typednames::formRow(t)}, &refused);
            if (refused.isEmpty())
                EXPECT_EQ(difference(onServer(form, code), typednames::formFinds(rows, t)), "") << qPrintable(form);
            ++searched;
        }
    }
    EXPECT_GT(searched, 60);

    // A value of characters no word holds names no word: refused before anything is stored,
    // rather than searched for an empty word that finds nothing.
    const QString none = QStringLiteral("MAR = 'ROT' AND INH = ' & '");
    search->Init();
    search->setSprache(QStringLiteral("EN"));
    executeNet(none, 15);
    EXPECT_EQ(search->NetSearchFailure(15).code, clsSearch::ErrNoCondition);
    EXPECT_EQ(search->NetSearchFailure(15).text,
              QStringLiteral("<INH = ' & '> does not restrict the search: its value holds no word to search"));
    const Driven d = drive(resultCatalog, {QStringLiteral("--order"), QStringLiteral("T-1"), QStringLiteral("--expression"),
                                           none, QStringLiteral("--registers"), QStringLiteral("15,35"),
                                           QStringLiteral("--edition"), testsupport::sampleEdition()});
    EXPECT_EQ(d.exitCode, 2) << qPrintable(d.out);
    EXPECT_TRUE(d.err.contains(QStringLiteral("<INH = ' & '> does not restrict the search"))) << qPrintable(d.err);
    EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored"))) << qPrintable(d.err);
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = 'T-1'"), 0);
}

// A "!" in front of a word leaves the word out, typed or written by the search form, on the
// server as on the desktop: the marks of the register without the word, stored by the
// driver; a group or a "!" whose word the cleaning takes is refused and stores nothing; a
// value without any word is refused saying so, never as an expression that "would find
// every mark", and on one line however it was pasted.
class ServerNotWordTest : public ServerModeTest {};

TEST_F(ServerNotWordTest, AWordWithNotIsLeftOutAndAGroupWithoutItsWordIsRefused) {
    const auto onServer = [&](const QString& expression, int code) {
        search->Init();
        executeNet(expression, qint16(code));
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(search->ErrorDescription());
        return clsSearchProbe::hits(*search, code);
    };
    for (const int code : {15, 55}) {
        const QString schema = schemaOf(code);
        const QString table = code == 55 ? QStringLiteral("t_wort") : QStringLiteral("t_identisch");
        const QStringList frequent = ids(QStringLiteral("SELECT identisch FROM %1.%2 WHERE length(identisch) > 3 GROUP BY "
                                                        "identisch ORDER BY count(*) DESC, identisch LIMIT 2")
                                             .arg(schema, table));
        ASSERT_EQ(frequent.size(), 2);
        const QString& word = frequent[0];
        const QString& other = frequent[1];
        const QStringList all = ids(QStringLiteral("SELECT id FROM %1.t_marke").arg(schema));
        const QSet<QString> marks(all.cbegin(), all.cend());
        const QSet<QString> carrying = onServer(QStringLiteral("MAR = '%1'").arg(word), code);
        const QSet<QString> carryingOther = onServer(QStringLiteral("MAR = '%1'").arg(other), code);
        const QSet<QString> without = QSet<QString>(marks).subtract(carrying);
        ASSERT_FALSE(carrying.isEmpty());
        ASSERT_FALSE(without.isEmpty());
        const struct {
            QString value;
            QSet<QString> expected;
        } cases[] = {
            {u'!' + word.toLower(), without},
            {word + QStringLiteral(" & !") + other + u'.', QSet<QString>(carrying).subtract(carryingOther)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(code) + " " + c.value.toStdString());
            const QString typed = QStringLiteral("MAR = '%1'").arg(c.value);
            const QSet<QString> found = onServer(typed, code);
            EXPECT_EQ(difference(found, c.expected), "") << "typed";
            clsSearch desktop;
            searchOnDesktop(desktop, code, typed);
            EXPECT_EQ(difference(found, clsSearchProbe::hits(desktop, code)), "") << "against the desktop";
            QString refused;
            const QString form = compositions::formExpression({QStringLiteral("|MAR|=|") + c.value}, &refused);
            ASSERT_EQ(refused, QString());
            EXPECT_EQ(difference(onServer(form, code), c.expected), "") << qPrintable(form);
        }
        // The driver stores the marks without the word (the register's refused marks under
        // the code after its own).
        const QString order = QStringLiteral("N-%1").arg(code);
        const Driven d = drive(resultCatalog, {QStringLiteral("--order"), order, QStringLiteral("--expression"),
                                               QStringLiteral("MAR = '!%1'").arg(word), QStringLiteral("--registers"),
                                               QString::number(code), QStringLiteral("--edition"),
                                               testsupport::sampleEdition()});
        EXPECT_EQ(d.exitCode, 0) << qPrintable(d.out) << qPrintable(d.err);
        static const QRegularExpression stored(QStringLiteral("register (\\d+): (\\d+) marks,"));
        qsizetype storedMarks = 0;
        for (auto m = stored.globalMatch(d.out); m.hasNext();) {
            const QRegularExpressionMatch line = m.next();
            if (line.captured(1).toInt() == code || line.captured(1).toInt() == code + 1)
                storedMarks += line.captured(2).toInt();
        }
        EXPECT_EQ(storedMarks, without.size()) << qPrintable(d.out);
        std::cout << code << ": \"!" << word.toStdString() << "\" finds " << without.size() << " of " << marks.size()
                  << " marks\n";
    }

    // Refused by the driver before anything is stored, with the search's error and text.
    const QString inGroup = QStringLiteral("each group of words in brackets holds at least one word, and every \"!\" "
                                           "stands in front of the word that must not occur, e.g. (RED !BLUE) OR (YELLOW)");
    const struct {
        QString expression;
        QString said;
    } refusals[] = {
        {QStringLiteral("MAR = '(&)'"), QStringLiteral("error 130: Invalid term <MAR = '(&)'>: ") + inGroup},
        {QStringLiteral("MAR = '(!&)'"), QStringLiteral("error 130: Invalid term <MAR = '(!&)'>: ") + inGroup},
        {QStringLiteral("MAR = '(ROT)(!&)'"), QStringLiteral("error 130: Invalid term <MAR = '(ROT)(!&)'>: ") + inGroup},
        {QStringLiteral("MAR = 'ROT !&'"), QStringLiteral("error 130: Invalid term <MAR = 'ROT !&'>: ") + inGroup},
        {QStringLiteral("MAR <> '!ROT'"), QStringLiteral("error 131: Word groups in brackets only with the operator =")},
        {QStringLiteral("MAR = 'ROT' AND INH = '&'"),
         QStringLiteral("--expression refused: error 130: <INH = '&'> does not restrict the search: its value holds no "
                        "word to search; nothing stored")},
        // Pasted with a tab and a line break: named on one line.
        {QStringLiteral("MAR = 'ROT' AND INH = '&\t.\r\n-'"),
         QStringLiteral("--expression refused: error 130: <INH = '& .  -'> does not restrict the search: its value "
                        "holds no word to search; nothing stored")},
    };
    int n = 0;
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.expression.toStdString());
        const QString order = QStringLiteral("R-%1").arg(++n);
        const Driven d = drive(resultCatalog, {QStringLiteral("--order"), order, QStringLiteral("--expression"),
                                               r.expression, QStringLiteral("--registers"), QStringLiteral("15,55"),
                                               QStringLiteral("--edition"), testsupport::sampleEdition()});
        EXPECT_EQ(d.exitCode, 2) << qPrintable(d.out);
        EXPECT_TRUE(d.err.contains(r.said)) << qPrintable(d.err);
        EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored"))) << qPrintable(d.err);
        EXPECT_FALSE(d.err.contains(QStringLiteral("would find every mark"))) << qPrintable(d.err);
        for (const QString& line : d.err.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(QStringLiteral("vtordernet: "))) << qPrintable(line);
        EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = ?", {order}), 0);
    }
}

// Only a mark value leaves out the word behind a "!": a goods, owner, representative or
// colour value with one is refused on the server as on the desktop, with error 131 and a text
// that names the term and how a word is left out instead, and the driver stores nothing; a
// "!" after a word stays part of it, and "<>" leaves a goods word out, on the server as on
// the desktop, counted from the register's own goods words.
TEST_F(ServerNotWordTest, AGoodsOwnerAgentOrColourWordWithNotIsRefusedAndStoresNothing) {
    const auto first = [&](const QString& sql) {
        const QStringList w = ids(sql);
        return w.isEmpty() ? QString() : w.first();
    };
    // A frequent goods word, and the most frequent other one of the marks that carry it.
    const QString goods = first(QStringLiteral(
        "SELECT w.ware FROM index_de.t_wortwaren_id i JOIN index_de.t_wortwaren w ON w.lfd = i.lfdwaren WHERE "
        "length(w.ware) > 4 AND w.ware ~ '^[A-Z]+$' GROUP BY w.ware ORDER BY count(DISTINCT i.id) DESC, w.ware LIMIT 1"));
    ASSERT_FALSE(goods.isEmpty());
    const QString goods2 = first(
        QStringLiteral("SELECT w.ware FROM index_de.t_wortwaren_id i JOIN index_de.t_wortwaren w ON w.lfd = i.lfdwaren "
                       "WHERE w.ware <> '%1' AND length(w.ware) > 4 AND w.ware ~ '^[A-Z]+$' AND i.id IN (SELECT i.id FROM "
                       "index_de.t_wortwaren_id i JOIN index_de.t_wortwaren w ON w.lfd = i.lfdwaren WHERE w.ware = '%1') "
                       "GROUP BY w.ware ORDER BY count(DISTINCT i.id) DESC, w.ware LIMIT 1")
            .arg(goods));
    const QString owner = first(QStringLiteral("SELECT inhaber FROM index_de.t_wortinhaber WHERE length(inhaber) > 4 AND "
                                               "inhaber ~ '^[A-Z]+$' GROUP BY inhaber ORDER BY count(*) DESC, inhaber LIMIT 1"));
    const QString agent = first(QStringLiteral("SELECT vertreter FROM index_de.t_wortvertreter WHERE length(vertreter) > 4 "
                                               "AND vertreter ~ '^[A-Z]+$' GROUP BY vertreter ORDER BY count(*) DESC, "
                                               "vertreter LIMIT 1"));
    const QString colour = first(QStringLiteral("SELECT farbe FROM index_de.t_wortfarben WHERE farbe ~ '^[A-Z]+$' GROUP BY "
                                                "farbe ORDER BY count(*) DESC, farbe LIMIT 1"));
    for (const QString* w : {&owner, &agent, &colour}) ASSERT_FALSE(w->isEmpty());

    const QString goodsText = QStringLiteral(": a \"!\" leaves no word of the goods out; a word that must not occur is "
                                             "searched with <>, e.g. WAR = 'COFFEE' AND WAR <> 'TEA'");
    const auto nameText = [](const QString& field) {
        return QStringLiteral(": a \"!\" leaves a word out only in a mark text, e.g. MAR = 'RED !BLUE', and <> a word of "
                              "the goods, e.g. WAR <> 'COFFEE'; with %1 type the word without \"!\"")
            .arg(field);
    };
    const struct {
        QString term;
        QString text; // after "Invalid term <term>"
    } refused[] = {
        {QStringLiteral("WAR = '!%1'").arg(goods.toLower()), goodsText},
        {QStringLiteral("WAR <> '%1 & !%2'").arg(goods2, goods), goodsText},
        {QStringLiteral("INH = '!%1'").arg(owner), nameText(QStringLiteral("INH"))},
        {QStringLiteral("VER = 'Kanzlei, !%1'").arg(agent), nameText(QStringLiteral("VER"))},
        {QStringLiteral("FAR = '(!%1)'").arg(colour), nameText(QStringLiteral("FAR"))},
    };
    int n = 0;
    for (const auto& r : refused) {
        SCOPED_TRACE(r.term.toStdString());
        const QString said = QStringLiteral("Invalid term <") + r.term + u'>' + r.text;
        search->Init();
        search->setSprache(QStringLiteral("EN"));
        executeNet(QStringLiteral("MAR = 'A*' AND ") + r.term, 15);
        EXPECT_EQ(search->NetSearchFailure(15).code, clsSearch::ErrNegatedGroupList);
        EXPECT_EQ(search->NetSearchFailure(15).text, said);
        EXPECT_TRUE(clsSearchProbe::hits(*search, 15).isEmpty());
        clsSearch desktop;
        desktop.setSprache(QStringLiteral("EN"));
        desktop.setIndexpath(testsupport::sampleEdition());
        desktop.FileSet(QStringLiteral("15"));
        desktop.ExecuteJoin(1, r.term);
        EXPECT_EQ(desktop.ErrorCode(), clsSearch::ErrNegatedGroupList);
        EXPECT_EQ(desktop.ErrorDescription(), said) << "on the desktop";

        const QString order = QStringLiteral("B-%1").arg(++n);
        const Driven d = drive(resultCatalog, {QStringLiteral("--order"), order, QStringLiteral("--expression"), r.term,
                                               QStringLiteral("--registers"), QStringLiteral("15,55"),
                                               QStringLiteral("--edition"), testsupport::sampleEdition()});
        EXPECT_EQ(d.exitCode, 2) << qPrintable(d.out);
        EXPECT_TRUE(d.err.contains(QStringLiteral("--expression refused: error 131: ") + said)) << qPrintable(d.err);
        EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored"))) << qPrintable(d.err);
        for (const QString& line : d.err.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(QStringLiteral("vtordernet: "))) << qPrintable(line);
        EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = ?", {order}), 0);
    }

    const auto onServer = [&](const QString& expression) {
        search->Init();
        executeNet(expression, 15);
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(expression) << ": " << qPrintable(search->ErrorDescription());
        return clsSearchProbe::hits(*search, 15);
    };
    const auto carrying = [&](const QString& word) {
        const QStringList all = ids(QStringLiteral("SELECT DISTINCT i.id FROM index_de.t_wortwaren_id i JOIN "
                                                   "index_de.t_wortwaren w ON w.lfd = i.lfdwaren WHERE w.ware = '%1'")
                                        .arg(word));
        return QSet<QString>(all.cbegin(), all.cend());
    };
    const QSet<QString> withGoods = carrying(goods);
    const QSet<QString> withGoods2 = carrying(goods2);
    const QSet<QString> without = QSet<QString>(withGoods2).subtract(withGoods);
    ASSERT_FALSE(withGoods.isEmpty());
    ASSERT_FALSE(without.isEmpty());
    ASSERT_LT(without.size(), withGoods2.size()) << "some marks carry both words";
    const struct {
        QString expression;
        QSet<QString> expected;
    } kept[] = {
        {QStringLiteral("WAR = '%1!'").arg(goods.toLower()), withGoods},
        {QStringLiteral("WAR = '%1!%2'").arg(goods.left(2), goods.mid(2)), withGoods},
        {QStringLiteral("WAR = '%1' AND WAR <> '%2'").arg(goods2, goods), without},
    };
    for (const auto& k : kept) {
        SCOPED_TRACE(k.expression.toStdString());
        const QSet<QString> found = onServer(k.expression);
        EXPECT_EQ(difference(found, k.expected), "");
        clsSearch desktop;
        searchOnDesktop(desktop, 15, k.expression);
        EXPECT_EQ(difference(found, clsSearchProbe::hits(desktop, 15)), "") << "against the desktop";
    }
    std::cout << "WAR = '" << goods2.toStdString() << "' AND WAR <> '" << goods.toStdString() << "' finds "
              << without.size() << " of " << withGoods2.size() << " marks; " << std::size(refused) << " terms refused\n";
}

// The loader copies the edition's word tables as they are, so a word with an umlaut or
// "ß", in the form the search form writes it, finds on the server exactly the marks whose
// texts carry it.
TEST_F(ServerModeTest, WordsWithUmlautsFindTheMarksWhoseTextsCarryThem) {
    using namespace editionwords;
    struct Case {
        const char* field;
        const Texts& texts;
    };
    for (const Case& c : {Case{"MAR", markTexts()}, Case{"INH", ownerTexts()}, Case{"VER", representativeTexts()}}) {
        // Words of the two registers loaded, so that each one has marks to find there.
        const QStringList words = wordsWith(Texts{{15, c.texts.at(15)}, {35, c.texts.at(35)}}, QStringLiteral("üß"));
        ASSERT_FALSE(words.isEmpty()) << c.field;
        for (const QString& word : words) {
            const QString expression = QStringLiteral("%1 = '%2'").arg(QLatin1String(c.field), hvx::searchfold::fold(word));
            int carried = 0;
            for (qint16 code : {15, 35}) {
                const QSet<QString> expected = carriers(c.texts, code, word);
                carried += int(expected.size());
                clsSearch net;
                net.setLogPfad(logDir.path());
                net.ExecuteNet(expression, code, server,
                               code == 35 ? QStringLiteral("Index_IR") : QStringLiteral("Index_DE"), user, password);
                EXPECT_EQ(net.ErrorCode(), 0) << qPrintable(net.ErrorDescription()) << " " << qPrintable(expression);
                EXPECT_EQ(clsSearchProbe::hits(net, code), expected) << qPrintable(expression) << " in " << code;
            }
            EXPECT_GT(carried, 0) << qPrintable(word);
        }
    }
}

TEST_F(ServerModeTest, AnOrderIsStoredWithAllItsRowsAndTheNextRunTakesTheNextList) {
    const QString word =
        index.queryValue(QStringLiteral("SELECT identisch FROM index_ir.t_identisch WHERE length(identisch) > 3 "
                                        "GROUP BY identisch ORDER BY count(*) DESC, identisch LIMIT 1"))
            .toString();
    const QString expression = QStringLiteral("MAR = '%1'").arg(word);
    search->ExecuteAndSaveNet2(expression, QStringLiteral("15, 35"), server, QStringLiteral("Index_{Bestand}"), user,
                               password, QStringLiteral("A-1"), server, resultCatalog, user, password, false);
    EXPECT_EQ(search->LastNetLdx(), 1);
    const int hits15 = clsSearchProbe::hits(*search, 15).size(), hits35 = clsSearchProbe::hits(*search, 35).size();
    ASSERT_GT(hits35, 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE auftragsnr = 'A-1' AND ldx = 1"), hits15 + hits35);
    EXPECT_EQ(count("SELECT sum(anzahl) FROM t_result WHERE auftragsnr = 'A-1' AND ldx = 1"), hits15 + hits35);
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = 'A-1' AND ldx = 1 AND bdx IN (15, 16, 35, 36)"), 4);
    // Owner and history rows as the full rows announce them.
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks_inhaber WHERE auftragsnr = 'A-1'"),
              count("SELECT sum(anzinhaber) FROM t_result_trademarks WHERE auftragsnr = 'A-1'"));
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks_historie WHERE auftragsnr = 'A-1'"),
              count("SELECT sum(anzhistorien) FROM t_result_trademarks WHERE auftragsnr = 'A-1'"));
    EXPECT_GT(count("SELECT count(*) FROM t_result_trademarks_inhaber WHERE auftragsnr = 'A-1'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE imageexist = 1"),
              count("SELECT count(*) FROM t_result_images"));
    EXPECT_EQ(count("SELECT anzahllogos FROM t_result WHERE auftragsnr = 'A-1' AND bdx = 35"),
              count("SELECT count(*) FROM t_result_trademarks WHERE bdx IN (35, 36) AND imageexist = 1"));
    EXPECT_EQ(count("SELECT typ FROM t_result WHERE auftragsnr = 'A-1' AND bdx = 35"), 1);

    executeNet(expression, 15);
    save(QStringLiteral("A-1"));
    EXPECT_EQ(search->LastNetLdx(), 2);
    EXPECT_EQ(count("SELECT max(ldx) FROM t_result WHERE auftragsnr = 'A-1'"), 2);
    EXPECT_TRUE(prompt->requests().isEmpty());
}

TEST_F(ServerModeTest, HitsAreReadInBatchesOfTwoHundred) {
    const QStringList some = ids(QStringLiteral("SELECT id FROM index_de.t_marke ORDER BY id LIMIT 450"));
    ASSERT_EQ(some.size(), 450);
    for (int n : {450, 400}) {
        executeNet(QStringLiteral("ID=") + some.mid(0, n).join(u','), 15);
        int raisedTrue = 0;
        search->setSearchInUseHandler([&](bool& v) { raisedTrue += v ? 1 : 0; });
        save(QStringLiteral("B-%1").arg(n));
        search->setSearchInUseHandler({});
        EXPECT_EQ(raisedTrue, 3) << n;
        EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE auftragsnr = ?", {QStringLiteral("B-%1").arg(n)}), n);
        EXPECT_EQ(count("SELECT count(DISTINCT (bdx, mdx)) FROM t_result_trademarks WHERE auftragsnr = ?",
                        {QStringLiteral("B-%1").arg(n)}),
                  n);
    }
}

TEST_F(ServerModeTest, ARegisterWithoutHitsWritesItsSummaryRows) {
    executeNet(QStringLiteral("MAR = 'QQQXQQQ'"), 35);
    save(QStringLiteral("C-1"));
    QSqlQuery q = result.query(QStringLiteral("SELECT bdx, anzahl, anzahllogos, anzahlschutzde FROM t_result "
                                              "WHERE auftragsnr = 'C-1' ORDER BY bdx"));
    QStringList rows;
    while (q.next()) rows << QStringLiteral("%1:%2:%3:%4").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                                 .arg(q.value(2).toInt()).arg(q.value(3).toInt());
    EXPECT_EQ(rows, QStringList({QStringLiteral("35:0:0:0"), QStringLiteral("36:0:0:0")}));
}

TEST_F(ServerModeTest, ACommunityFlagAloneCountsItsMemberStates) {
    const QString ir = privateCopy(QStringLiteral("index_ir"));
    const QString id = ids(QStringLiteral("SELECT id FROM %1.t_marke WHERE status IS DISTINCT FROM 50 ORDER BY id LIMIT 1").arg(ir)).value(0);
    ASSERT_FALSE(id.isEmpty());
    QStringList flags;
    QSqlQuery cols = index.query(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                                "'%1' AND table_name = 't_länder' AND column_name LIKE 'l%'").arg(ir));
    while (cols.next()) flags << hvx::db::quoteServerIdentifier(cols.value(0).toString()) + QStringLiteral(" = 0");
    ASSERT_FALSE(flags.isEmpty());
    index.execute(QStringLiteral("UPDATE %1.\"t_länder\" SET %2 WHERE id = ?").arg(ir, flags.join(u',')), {id});
    index.execute(QStringLiteral("UPDATE %1.\"t_länder\" SET lem = -1 WHERE id = ?").arg(ir), {id});
    executeNet(QStringLiteral("ID=") + id, 35, ir);
    save(QStringLiteral("D-1"));
    QSqlQuery q = result.query(QStringLiteral("SELECT * FROM t_result WHERE auftragsnr = 'D-1' AND bdx = 35"));
    ASSERT_TRUE(q.next());
    for (const char* c : {"de", "bx", "dk", "ee", "fr", "gb", "lt", "sk", "si", "cz", "hu", "cy"})
        EXPECT_EQ(q.value(QStringLiteral("anzahlschutz") + c).toInt(), 1) << c;
    for (const char* c : {"ch", "bg", "ro", "us"}) EXPECT_EQ(q.value(QStringLiteral("anzahlschutz") + c).toInt(), 0) << c;
}

TEST_F(ServerModeTest, RecordValuesAndLogosAreStoredAsTheTablesExpect) {
    const QString de = privateCopy(QStringLiteral("index_de"));
    const QStringList two = ids(QStringLiteral("SELECT m.id FROM %1.t_marke m JOIN %1.t_position p ON p.id = m.id "
                                               "WHERE p.logodatei IS NOT NULL ORDER BY m.id LIMIT 2").arg(de));
    ASSERT_EQ(two.size(), 2);
    index.execute(QStringLiteral("UPDATE %1.t_marke SET vjahr = '2005', vheft = '12', vseite = '345', "
                                 "intkl = '01 02 03 09 16 42' WHERE id = ?").arg(de),
                  {two[0]});
    index.execute(QStringLiteral("UPDATE %1.t_position SET logolen = 5 WHERE id = ?").arg(de), {two[0]});
    // A logo file that does not exist: the record reader's "#".
    index.execute(QStringLiteral("UPDATE %1.t_position SET logodatei = 987 WHERE id = ?").arg(de), {two[1]});
    executeNet(QStringLiteral("ID=") + two.join(u','), 15, de);
    save(QStringLiteral("E-1"));
    QSqlQuery q = result.query(QStringLiteral("SELECT fundstelle, klassen, imageexist FROM t_result_trademarks WHERE id = ?"), {two[0]});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2005/012/00345"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1-3, 9, 16, 42"));
    EXPECT_EQ(q.value(2).toInt(), 1);
    QSqlQuery img = result.query(QStringLiteral("SELECT imagelen, length(imagedata), get_byte(imagedata, 5) FROM t_result_images WHERE id = ?"), {two[0]});
    ASSERT_TRUE(img.next());
    EXPECT_EQ(img.value(0).toInt(), 3);
    EXPECT_EQ(img.value(1).toInt(), 6);
    EXPECT_EQ(img.value(2).toInt(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_images WHERE id = ?", {two[1]}), 0);
    EXPECT_EQ(count("SELECT imageexist FROM t_result_trademarks WHERE id = ?", {two[1]}), 0);
}

TEST_F(ServerModeTest, OrderNumbersAreStoredAsText) {
    const QString id = ids(QStringLiteral("SELECT id FROM index_de.t_marke ORDER BY id LIMIT 1")).value(0);
    for (const QString& order : {QStringLiteral("O'Brien"), QStringLiteral("X'; DROP TABLE t_result; --")}) {
        for (int run = 1; run <= 2; ++run) {
            executeNet(QStringLiteral("ID=") + id, 15);
            save(order);
            EXPECT_EQ(search->LastNetLdx(), run) << qPrintable(order);
        }
        EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE auftragsnr = ?", {order}), 2);
        EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = ?", {order}), 4);
    }
}

TEST_F(ServerModeTest, AFailingRowLosesOnlyItselfAndRepeatedFailuresOnlyTheirRegister) {
    result.execute(QStringLiteral(
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.bdx IN (35, 36) THEN RAISE EXCEPTION 'refused'; END IF; "
        "IF TG_TABLE_NAME = 't_result_trademarks_inhaber' THEN "
        "IF NEW.mdx = 1 AND NEW.lfd = 1 THEN RAISE EXCEPTION 'refused'; END IF; END IF; "
        "RETURN NEW; END $$"));
    for (const char* t : {"t_result_trademarks", "t_result_trademarks_inhaber", "t_result"})
        result.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION refuse()")
                           .arg(QString::fromLatin1(t)));
    const QStringList de = ids(QStringLiteral("SELECT id FROM index_de.t_marke ORDER BY id LIMIT 3"));
    // (An id list empties every hit list; the expression of register 35 comes second.)
    executeNet(QStringLiteral("ID=") + de.join(u','), 15);
    executeNet(QStringLiteral("MAR = 'A*'"), 35);
    ASSERT_GT(clsSearchProbe::hits(*search, 35).size(), 11);
    save(QStringLiteral("F-1"));
    // Register 15: every row but the refused owner row.
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE bdx IN (15, 16)"), 3);
    const int owners = count("SELECT sum(anzinhaber) FROM t_result_trademarks WHERE bdx IN (15, 16)");
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks_inhaber"), owners - 1);
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE bdx IN (15, 16)"), 2);
    // Register 35 gave up and left nothing behind.
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE bdx IN (35, 36)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_images WHERE id LIKE 'IR%'"), 0);
    const QString log = protocol();
    EXPECT_TRUE(log.contains(QStringLiteral("* Fehler #")));
    EXPECT_TRUE(log.contains(QStringLiteral("* ROLLBACK Bestand=35")));
    EXPECT_TRUE(log.contains(QStringLiteral("Password='***'")));
    EXPECT_FALSE(log.contains(password));
}

TEST_F(ServerModeTest, AnUnreachableResultDatabaseStoresNothing) {
    executeNet(QStringLiteral("MAR = 'X'"), 15);
    search->SaveResultNet(QStringLiteral("G-1"), QStringLiteral("127.0.0.1:1/none"), resultCatalog, user, password);
    EXPECT_EQ(search->LastNetLdx(), 0);
    EXPECT_NE(search->ErrorCode(), 0);
    EXPECT_TRUE(protocol().contains(QStringLiteral("ERROR OPENING DATABASE ->  ")));
    EXPECT_FALSE(protocol().contains(password));
}

TEST_F(ServerModeTest, AShortListCarriesTheLogoFlagAndTheCountriesOfEachMark) {
    const QStringList ir = ids(QStringLiteral("SELECT id FROM index_ir.t_marke ORDER BY id DESC LIMIT 12"));
    executeNet(QStringLiteral("ID=") + ir.join(u','), 35);
    search->SaveListNet(QStringLiteral("H-1"), server, resultCatalog, user, password);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks_short WHERE auftragsnr = 'H-1'"), 12) << qPrintable(protocol());
    EXPECT_FALSE(protocol().contains(QStringLiteral("* Fehler #")));
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE auftragsnr = 'H-1'"), 0);
    for (const QString& id : ir) {
        QSqlQuery want = index.query(
            QStringLiteral("SELECT CASE WHEN m.markenart = 'W' OR p.logodatei IS NULL THEN 0 ELSE 1 END, "
                           "(l.lde <> 0)::int, (l.lfr <> 0)::int, (l.lch <> 0)::int FROM index_ir.t_marke m "
                           "LEFT JOIN index_ir.t_position p ON p.id = m.id LEFT JOIN index_ir.\"t_länder\" l ON l.id = m.id "
                           "WHERE m.id = ?"),
            {id});
        ASSERT_TRUE(want.next());
        QSqlQuery got = result.query(QStringLiteral("SELECT imageexist, cde, cfr, cch FROM t_result_trademarks_short "
                                                    "WHERE auftragsnr = 'H-1' AND id = ?"),
                                     {id});
        ASSERT_TRUE(got.next()) << qPrintable(id);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got.value(i).toInt(), want.value(i).toInt()) << qPrintable(id) << " " << i;
    }
}

TEST_F(ServerModeTest, CountOnlyWritesTheSummaryRowsAlone) {
    const QStringList de = ids(QStringLiteral("SELECT id FROM index_de.t_marke WHERE status IS DISTINCT FROM 50 "
                                              "ORDER BY id DESC LIMIT 4"));
    executeNet(QStringLiteral("ID=") + de.join(u','), 15);
    search->SaveResultNet_CountOnly(QStringLiteral("I-1"), server, resultCatalog, user, password);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks_inhaber"), 0);
    EXPECT_EQ(count("SELECT anzahl FROM t_result WHERE auftragsnr = 'I-1' AND bdx = 15"), 4);
}

TEST_F(ServerModeTest, AMarkWithoutPositionRowGetsNoRecordOfAnother) {
    const QString de = privateCopy(QStringLiteral("index_de"));
    const QStringList two = ids(QStringLiteral("SELECT m.id FROM ") + de + QStringLiteral(".t_marke m JOIN ") + de +
                                QStringLiteral(".t_position p ON p.id = m.id WHERE m.id LIKE '%1' ORDER BY m.id DESC LIMIT 2"));
    ASSERT_EQ(two.size(), 2);
    index.execute(QStringLiteral("DELETE FROM %1.t_position WHERE id = ?").arg(de), {two[1]});
    executeNet(QStringLiteral("ID=") + two.join(u','), 15, de);
    save(QStringLiteral("J-1"));
    EXPECT_GT(count("SELECT anzinhaber FROM t_result_trademarks WHERE id = ?", {two[0]}), 0);
    QSqlQuery q = result.query(QStringLiteral("SELECT anzinhaber, anzhistorien, anmeldung, waren FROM t_result_trademarks "
                                              "WHERE id = ?"),
                               {two[1]});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_TRUE(q.value(3).isNull());
}

TEST_F(ServerModeTest, ARunWaitsForAnotherRunOfTheSameOrder) {
    hvx::db::ServerConnection other;
    other.open(testsupport::pgParameters(resultCatalog));
    ASSERT_TRUE(hvx::ResultTables::lockOrder(other, QStringLiteral("K-1"), 0));
    const QString id = ids(QStringLiteral("SELECT id FROM index_de.t_marke ORDER BY id DESC LIMIT 1")).value(0);
    clsSearchProbe::setLockWait(*search, 1);
    executeNet(QStringLiteral("ID=") + id, 15);
    save(QStringLiteral("K-1"));
    EXPECT_EQ(search->LastNetLdx(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result"), 0);
    EXPECT_TRUE(protocol().contains(QStringLiteral("ERROR LOCKING ORDER")));
    hvx::ResultTables::unlockOrder(other, QStringLiteral("K-1"));
    save(QStringLiteral("K-1"));
    EXPECT_EQ(search->LastNetLdx(), 1);
}

TEST_F(ServerModeTest, HitListsOfIdsAreCountedOnTheServer) {
    const QStringList de = ids(QStringLiteral("SELECT id FROM index_de.t_marke ORDER BY id DESC LIMIT 20"));
    search->RefreshResults(de.join(u','), 15, server, QStringLiteral("Index_DE"), user, password);
    EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(search->ErrorDescription());
    EXPECT_EQ(clsSearchProbe::hits(*search, 15).size(), 20);
    EXPECT_EQ(search->CountLogoBestand(15),
              index.queryValue(QStringLiteral("SELECT count(*) FROM index_de.t_position WHERE logodatei IS NOT NULL AND id = ANY(?)"),
                               {QVariant(QStringLiteral("{") + de.join(u',') + u'}')})
                  .toInt());
}

TEST_F(ServerModeTest, TheDriverStoresAnOrderAndTheNextRunTakesTheNextList) {
    // A catalog the driver makes itself.
    const QString catalog = QStringLiteral("drv_") + resultCatalog;
    const QString word =
        index.queryValue(QStringLiteral("SELECT identisch FROM index_ir.t_identisch WHERE length(identisch) > 3 "
                                        "GROUP BY identisch ORDER BY count(*) DESC, identisch LIMIT 1"))
            .toString();
    for (int run = 1; run <= 2; ++run) {
        const Driven d = drive(catalog, {QStringLiteral("--create-result-tables"), QStringLiteral("--order"), QStringLiteral("L-1"),
                                         QStringLiteral("--expression"), QStringLiteral("MAR = '%1'").arg(word),
                                         QStringLiteral("--registers"), QStringLiteral("15,35"), QStringLiteral("--edition"),
                                         testsupport::sampleEdition(), QStringLiteral("--log"), logDir.path()});
        EXPECT_EQ(d.exitCode, 0) << qPrintable(d.out) << qPrintable(d.err);
        EXPECT_TRUE(d.out.contains(QStringLiteral("Order L-1, list %1").arg(run))) << qPrintable(d.out);
        EXPECT_TRUE(d.out.contains(QStringLiteral("register 35:"))) << qPrintable(d.out);
    }
    hvx::db::ServerConnection c;
    c.open(testsupport::pgParameters(catalog));
    EXPECT_GT(c.queryValue(QStringLiteral("SELECT count(*) FROM t_result_trademarks WHERE ldx = 2")).toInt(), 0);
    EXPECT_GT(c.queryValue(QStringLiteral("SELECT count(*) FROM t_result_trademarks_historie")).toInt(), 0);
}

// An order's expression may carry a word as typed: the driver finds the marks with it as
// the search form's spelling does.
TEST_F(ServerModeTest, TheDriverFindsAWordGivenWithItsUmlauts) {
    const QString word = QStringLiteral("ZUCKERGÜSSE");
    const auto expected = editionwords::carriers(editionwords::markTexts(), 15, word).size();
    ASSERT_GT(expected, 0) << "the sample edition should hold the word";
    const Driven d = drive(QStringLiteral("drvu_") + resultCatalog,
                           {QStringLiteral("--create-result-tables"), QStringLiteral("--order"), QStringLiteral("U-1"),
                            QStringLiteral("--expression"), QStringLiteral("MAR = '%1'").arg(word),
                            QStringLiteral("--registers"), QStringLiteral("15"), QStringLiteral("--edition"),
                            testsupport::sampleEdition(), QStringLiteral("--log"), logDir.path()});
    EXPECT_EQ(d.exitCode, 0) << qPrintable(d.out) << qPrintable(d.err);
    EXPECT_TRUE(d.out.contains(QStringLiteral("register 15: %1 marks,").arg(expected))) << qPrintable(d.out);
}

// An owner watch by the owner's exact name is a standard order: alone, beside a status
// term and as an OR group of its own, in each register, the driver stores the marks the
// edition's owner table names, each with its hit word.
TEST_F(ServerModeTest, TheDriverStoresAnOrderForAnOwnersExactName) {
    const QString owner = QStringLiteral("Erglühtes AG");
    const QString ownerIr = index.queryValue(QStringLiteral("SELECT name FROM index_ir.t_inhaber WHERE name NOT LIKE '%''%' "
                                                            "GROUP BY name ORDER BY count(*) DESC, name LIMIT 1"))
                                .toString();
    ASSERT_FALSE(ownerIr.isEmpty());
    // The marks of registers 15 and 35 whose owners include one of `names`, read from the
    // edition's own tables; `status` a further condition on the mark.
    const auto owned = [](const QStringList& names, const QString& status) {
        QStringList quoted;
        for (const QString& n : names) quoted << u'\'' + n + u'\'';
        const editionwords::Texts texts = editionwords::readTexts(
            QStringLiteral("SELECT t_Inhaber.ID, t_Inhaber.Name FROM t_Inhaber INNER JOIN t_Marke ON t_Inhaber.ID = "
                           "t_Marke.ID WHERE t_Inhaber.Name IN (%1)%2")
                .arg(quoted.join(u','), status.isEmpty() ? QString() : QStringLiteral(" AND t_Marke.") + status));
        QSet<QString> ids;
        for (qint16 code : {15, 35})
            if (const auto it = texts.find(code); it != texts.end())
                for (auto m = it->second.cbegin(); m != it->second.cend(); ++m) ids.insert(m.key());
        return ids;
    };
    struct Case {
        QString expression, registers;
        QSet<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("INH == '%1'").arg(owner), QStringLiteral("15"), owned({owner}, {})},
        {QStringLiteral("INH == '%1' AND STS <= '20'").arg(owner), QStringLiteral("15"), owned({owner}, QStringLiteral("Status <= 20"))},
        {QStringLiteral("(INH == '%1' AND STS <= '20') OR (MAR = 'QQQXQQQ')").arg(owner), QStringLiteral("15"),
         owned({owner}, QStringLiteral("Status <= 20"))},
        {QStringLiteral("(INH == '%1') OR (INH == '%2')").arg(owner, ownerIr), QStringLiteral("15,35"), owned({owner, ownerIr}, {})},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        ASSERT_FALSE(c.expected.isEmpty());
        const QString order = QStringLiteral("W-%1").arg(++n);
        const Driven d = drive(resultCatalog, {QStringLiteral("--order"), order, QStringLiteral("--expression"), c.expression,
                                               QStringLiteral("--registers"), c.registers, QStringLiteral("--edition"),
                                               testsupport::sampleEdition()});
        EXPECT_EQ(d.exitCode, 0) << qPrintable(d.out) << qPrintable(d.err);
        QSet<QString> stored;
        for (QSqlQuery q = result.query(QStringLiteral("SELECT id FROM t_result_trademarks WHERE auftragsnr = ?"), {order});
             q.next();)
            stored.insert(q.value(0).toString());
        EXPECT_EQ(difference(stored, c.expected), "");
        EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE auftragsnr = ? AND coalesce(treffer, '') = ''", {order}), 0)
            << "marks stored without their hit word";
    }
}

// An expression whose term the parser refuses is no order search at all: it never runs as
// "no condition" (all marks) or as the terms beside it, and no list is stored, neither by
// the library's members nor by the driver, which says why and refuses the order.
TEST_F(ServerModeTest, AnExpressionThatDoesNotParseStoresNoList) {
    const char* const refused[] = {"CRY <> 'DE'", "AKT IN", "AKT NOT IN", "AKT ~", "MAR = 'X' AND VOC <> 'A'",
                                   "(MAR = 'A*') OR (AKT IN)"};
    for (const char* text : refused) {
        const QString expression = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        search->Init();
        executeNet(expression, 15);
        EXPECT_EQ(search->ErrorCode(), clsSearch::ErrInvalidOperator);
        EXPECT_TRUE(clsSearchProbe::hits(*search, 15).isEmpty());
        save(QStringLiteral("R-1"));
        EXPECT_EQ(search->LastNetLdx(), 0);
        EXPECT_EQ(search->ErrorCode(), clsSearch::ErrInvalidOperator);
        EXPECT_EQ(search->ErrorDescription(), QStringLiteral("Ungültiger Operator"));

        search->Init();
        search->ExecuteAndSaveNet2(expression, QStringLiteral("15, 35"), server, QStringLiteral("Index_{Bestand}"), user,
                                   password, QStringLiteral("R-2"), server, resultCatalog, user, password, false);
        EXPECT_EQ(search->LastNetLdx(), 0);
        EXPECT_EQ(search->ErrorCode(), clsSearch::ErrInvalidOperator);

        const Driven d = drive(resultCatalog, {QStringLiteral("--order"), QStringLiteral("O4"), QStringLiteral("--expression"),
                                               expression, QStringLiteral("--registers"), QStringLiteral("15,35"),
                                               QStringLiteral("--edition"), testsupport::sampleEdition()});
        EXPECT_EQ(d.exitCode, 2) << qPrintable(d.out);
        // The driver's lines are English, the search's refusal among them.
        EXPECT_TRUE(d.err.contains(QStringLiteral("error 120: Invalid operator"))) << qPrintable(d.err);
        EXPECT_FALSE(d.out.contains(QStringLiteral("Order O4"))) << qPrintable(d.out);
    }
    // A refused register spoils the save of the registers searched with it, until Init.
    search->Init();
    executeNet(QStringLiteral("AKT IN"), 15);
    executeNet(QStringLiteral("MAR = 'A*'"), 35);
    ASSERT_FALSE(clsSearchProbe::hits(*search, 35).isEmpty());
    save(QStringLiteral("R-3"));
    EXPECT_EQ(search->LastNetLdx(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks"), 0);
    EXPECT_TRUE(protocol().contains(QStringLiteral("ERROR NOTHING STORED ->  Ungültiger Operator")));
    search->Init();
    executeNet(QStringLiteral("MAR = 'A*'"), 35);
    save(QStringLiteral("R-3"));
    EXPECT_EQ(search->LastNetLdx(), 1);
}

// An expression that can never run is refused as such, with the search's own error and text,
// exit status 2 and nothing stored, whether or not the index server answers: running it
// again changes nothing. The driver says it in English, as its other lines; where a text is
// given, it is the one the driver prints. A server that does not answer a well-formed order
// fails it (1): a later run may succeed.
TEST_F(ServerModeTest, TheDriverRefusesAnExpressionTheSearchRefuses) {
    struct Case {
        int code;
        QString expression;
        const char* text = nullptr;
    };
    const char* const similarityBrackets = "Brackets not possible in a similarity search; write a word group without "
                                           "brackets, several as terms joined by OR, e.g. MAR ~ 'RED' OR MAR ~ 'BLUE'";
    const Case refused[] = {
        {clsSearch::ErrAndOrMissing, QStringLiteral("MAR = 'ROT' MAR = 'BLAU'")},
        {clsSearch::ErrInvalidField, QStringLiteral("XYZ = 'ROT'"), "Invalid field"},
        {clsSearch::ErrInvalidField, QStringLiteral("VNO == 'Köln'")},
        {clsSearch::ErrOperatorMismatch, QStringLiteral("MAR 'ROT'")},
        {clsSearch::ErrUnclosedQuote, QStringLiteral("MAR = 'ROT")},
        {clsSearch::ErrBracketMismatch, QStringLiteral("(MAR = 'ROT') OR (MAR = 'BLAU'")},
        {clsSearch::ErrInvalidOperator, QStringLiteral("INH < 'ROT'"), "Invalid operator"},
        {clsSearch::ErrStarSimilarity, QStringLiteral("MAR ~ 'ROT*'")},
        {clsSearch::ErrInvalidDate, QStringLiteral("ADA > 32.13.2010")},
        {clsSearch::ErrNoValidClass, QStringLiteral("MAR = 'ROT' AND CLA IN '99'")},
        {clsSearch::ErrStatusRange, QStringLiteral("STS = '300'")},
        {clsSearch::ErrExpressionTooLong, QStringLiteral("MAR = '%1'").arg(QString(clsSearch::kMaxExpressionLength, u'A')),
         "The search expression is too long."},
        {clsSearch::ErrRawSqlRefused, QStringLiteral("SELECT ID FROM t_Marke")},
        {clsSearch::ErrNegatedGroupList, QStringLiteral("MAR <> '(ROT)'"),
         "Word groups in brackets only with the operator =; \"!\" in front of a word excludes it, e.g. (RED !BLUE)"},
        {clsSearch::ErrNegatedGroupList, QStringLiteral("(MAR = 'BLAU') OR (MAR <> '(ROT WEISS) OR (BLAU)')")},
        // A similarity term of word groups searched its first group alone and stored that.
        {clsSearch::ErrBracketsInSimilarity, QStringLiteral("MAR ~ '(ROT)(BLAU)'"), similarityBrackets},
        {clsSearch::ErrBracketsInSimilarity, QStringLiteral("(MAR = 'BLAU') OR (MAR ~ '(ROT) OR (WEISS)')"),
         similarityBrackets},
        {clsSearch::ErrBracketsInSimilarity, QStringLiteral("MAR ~ 'ROT (BLAU)' AND STS <= '20'"), similarityBrackets},
    };
    const QStringList orderArgs = {QStringLiteral("--registers"), QStringLiteral("15,35"), QStringLiteral("--edition"),
                                   testsupport::sampleEdition()};
    const QStringList lostServer = {QStringLiteral("--index-server"), QStringLiteral("127.0.0.1:1/none")};
    int n = 0;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.expression.left(60).toStdString());
        // The library's error in server mode, in the driver's language; the parser's is the
        // desktop's too.
        search->Init();
        search->setSprache(QStringLiteral("EN"));
        executeNet(c.expression, 15);
        search->setSprache(QStringLiteral("DE"));
        const clsSearch::NetFailure failure = search->NetSearchFailure(15);
        ASSERT_EQ(failure.code, c.code) << qPrintable(failure.text);
        if (c.text) EXPECT_EQ(failure.text, QString::fromUtf8(c.text));
        if (clsSearch::isParseError(c.code)) {
            clsSearch desktop;
            desktop.setSprache(QStringLiteral("EN"));
            desktop.setIndexpath(testsupport::sampleEdition());
            desktop.FileSet(QStringLiteral("15"));
            desktop.ExecuteJoin(1, c.expression);
            EXPECT_EQ(desktop.ErrorCode(), c.code);
            EXPECT_EQ(desktop.ErrorDescription(), failure.text);
        }
        const QString said =
            QStringLiteral("vtordernet: --expression refused: error %1: %2; nothing stored").arg(c.code).arg(failure.text);
        for (bool lost : {false, true}) {
            const QString order = QStringLiteral("X-%1").arg(++n);
            const Driven d = drive(resultCatalog, QStringList{QStringLiteral("--order"), order, QStringLiteral("--expression"),
                                                              c.expression} +
                                                      orderArgs + (lost ? lostServer : QStringList()));
            EXPECT_EQ(d.exitCode, 2) << (lost ? "server lost " : "") << qPrintable(d.out) << qPrintable(d.err);
            EXPECT_TRUE(d.err.contains(said)) << qPrintable(d.err);
            EXPECT_FALSE(d.err.contains(QStringLiteral("failed"))) << qPrintable(d.err);
            for (const QString& line : d.err.split(u'\n', Qt::SkipEmptyParts))
                EXPECT_TRUE(line.startsWith(QStringLiteral("vtordernet: "))) << qPrintable(line);
            EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = ?", {order}), 0);
        }
    }
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks"), 0);

    // A well-formed order whose index server does not answer.
    const Driven d = drive(resultCatalog, QStringList{QStringLiteral("--order"), QStringLiteral("X-lost"),
                                                      QStringLiteral("--expression"), QStringLiteral("MAR = 'ROT'")} +
                                              orderArgs + lostServer);
    EXPECT_EQ(d.exitCode, 1) << qPrintable(d.out) << qPrintable(d.err);
    EXPECT_TRUE(d.err.contains(QStringLiteral("register 15: the search with login"))) << qPrintable(d.err);
    EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored for order X-lost"))) << qPrintable(d.err);
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = 'X-lost'"), 0);
}

// The server keeps text as UTF-8 without NUL: an order number with a lone surrogate would
// be stored as "A?B", one with a NUL cut short, and share the rows of another order.
TEST_F(ServerModeTest, AnOrderNumberThatDoesNotEncodeStoresNothing) {
    const QString id = ids(QStringLiteral("SELECT id FROM index_de.t_marke ORDER BY id LIMIT 1")).value(0);
    const QString refused[] = {
        QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B"), QStringLiteral("A") + QChar(0xDC00) + QStringLiteral("B"),
        QStringLiteral("AB") + QChar(0xD83D), QString::fromUtf16(u"A\0B", 3),
    };
    for (const QString& order : refused) {
        SCOPED_TRACE(order.toUtf8().toHex().toStdString());
        executeNet(QStringLiteral("ID=") + id, 15);
        save(order);
        EXPECT_EQ(search->LastNetLdx(), 0);
        EXPECT_EQ(search->ErrorCode(), hvx::err::InvalidProcedureCall);
        search->SaveListNet(order, server, resultCatalog, user, password);
        EXPECT_EQ(search->LastNetLdx(), 0);
    }
    EXPECT_EQ(count("SELECT count(*) FROM t_result"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks_short"), 0);
    const QString pair = QStringLiteral("A") + QString::fromUtf16(u"\U0001F600") + QStringLiteral("B");
    executeNet(QStringLiteral("ID=") + id, 15);
    save(pair);
    EXPECT_EQ(search->LastNetLdx(), 1);
    EXPECT_EQ(result.queryValue(QStringLiteral("SELECT string_agg(DISTINCT auftragsnr, '|') FROM t_result")).toString(), pair);
}

// The in-house reads of the result library on the same backend: the first owner of a
// mark, and a mark's record and logo through the position table and the full-text folder.
TEST_F(ServerModeTest, InHouseReadsGoToTheDatabaseServer) {
    const auto previous = hvx::installServerInHouseDatabase(testsupport::pgParameters());
    QSqlQuery owner = index.query(QStringLiteral("SELECT id, name, ort, postleitzahl, strasse FROM index_de.t_inhaber "
                                                 "ORDER BY id LIMIT 1"));
    ASSERT_TRUE(owner.next());
    hvx::clsResult r;
    EXPECT_EQ(r.GetInhaberAdresse(owner.value(0).toString()),
              QString(6, u'\t') + QStringLiteral("1|%1|%2|%3|%4|").arg(owner.value(1).toString(), owner.value(2).toString(),
                                                                      owner.value(3).toString(), owner.value(4).toString()));

    const QString id = ids(QStringLiteral("SELECT id FROM index_de.t_position WHERE logodatei IS NOT NULL AND logolen > 100 "
                                          "AND id LIKE '%2' ORDER BY id LIMIT 1")).value(0);
    ASSERT_FALSE(id.isEmpty());
    hvx::volltextstore::setVolltextFolder(testsupport::sampleEdition());
    hvx::volltextstore::Record record;
    EXPECT_TRUE(hvx::volltextstore::readVolltext(id, *prompt, &record));
    hvx::volltextstore::setVolltextFolder(QString());
    hvx::setInHouseDatabaseFactory(previous);

    hvx::db::Connection local;
    local.openFile(testsupport::sampleEdition() + QStringLiteral("IDX15P.HVX"));
    search->setActivateLogo(15, true);
    QByteArray fix, var, logo;
    ASSERT_TRUE(search->GetVolltextString(local, 15, id, fix, var, logo));
    EXPECT_EQ(record.stringFix, fix);
    EXPECT_EQ(record.stringVar, var);
    EXPECT_EQ(record.imageData, logo);
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// The hit assembly of an id list on the server: the marks with their records, as the
// same marks come from the local edition.
TEST_F(ServerModeTest, MarksOfAnIdListAreFilledFromTheServer) {
    const QStringList de = ids(QStringLiteral("SELECT id FROM index_de.t_marke WHERE id LIKE '%7' ORDER BY id LIMIT 6"));
    ASSERT_EQ(de.size(), 6);
    search->RefreshResults(de.join(u','), 15, server, QStringLiteral("Index_DE"), user, password);
    search->FillResult(1);
    EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(search->ErrorDescription());
    auto marks = search->result()->Bestand(1)->Marken(15);
    ASSERT_TRUE(marks);
    int withRecord = 0;
    hvx::db::Connection local;
    local.openFile(testsupport::sampleEdition() + QStringLiteral("IDX15P.HVX"));
    for (qint32 mdx = 1; mdx <= marks->AnzMarken(); ++mdx) {
        QByteArray fix, var, logo;
        clsSearch reader;
        reader.setIndexpath(testsupport::sampleEdition());
        if (!reader.GetVolltextString(local, 15, marks->Id(mdx), fix, var, logo)) continue;
        ++withRecord;
        EXPECT_EQ(marks->StringFix(mdx).left(72), fix.left(72)) << qPrintable(marks->Id(mdx));
    }
    auto refused = search->result()->Bestand(1)->Marken(16);
    EXPECT_EQ(marks->AnzMarken() + (refused ? refused->AnzMarken() : 0), 6);
    EXPECT_GT(withRecord, 0);
}

TEST_F(ServerModeTest, ARegisterCodeBeyondSixteenBitsStopsBeforeTheSave) {
    EXPECT_THROW(search->ExecuteAndSaveNet2(QStringLiteral("MAR = 'QQQXQQQ'"), QStringLiteral("15,,70000"), server,
                                            QStringLiteral("Index_{Bestand}"), user, password, QStringLiteral("M-1"),
                                            server, resultCatalog, user, password, false),
                 hvx::RuntimeError);
    EXPECT_EQ(count("SELECT count(*) FROM t_result"), 0);
    EXPECT_TRUE(protocol().contains(QStringLiteral("START EXECUTEJOIN")));
}

// A search that could not run is no search without hits: the order stores nothing, and the
// driver names the register, the login and the server's reason and fails. A search that
// ran and found nothing still stores its empty list.
TEST_F(ServerModeTest, AnOrderWhoseSearchCannotRunStoresNothingAndSaysWhy) {
    // A login without any right on the registers, and copies of the registers: one
    // without the table of positions, one without the marks themselves.
    const QString reader = resultCatalog + QStringLiteral("_reader");
    const QString readerPassword = QUuid::createUuid().toString(QUuid::Id128);
    index.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(reader, readerPassword));
    const auto copy = [&](const QString& from, const QString& to, const QString& without) {
        index.execute(QStringLiteral("CREATE SCHEMA ") + to);
        for (const QString& t : ids(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = '%1'")
                                        .arg(from)))
            if (t != without)
                index.execute(QStringLiteral("CREATE TABLE %1.\"%2\" AS TABLE %3.\"%2\"").arg(to, t, from));
    };
    copy(QStringLiteral("index_de"), resultCatalog + QStringLiteral("a_de"), QStringLiteral("t_position"));
    copy(QStringLiteral("index_ir"), resultCatalog + QStringLiteral("a_ir"), QString());
    copy(QStringLiteral("index_de"), resultCatalog + QStringLiteral("b_de"), QString());
    copy(QStringLiteral("index_ir"), resultCatalog + QStringLiteral("b_ir"), QStringLiteral("t_marke"));

    struct Case {
        const char* cause;
        QStringList args;
        QString searchPassword;
        QStringList said; // in the driver's error output
    };
    const QString order = QStringLiteral("--order");
    const QString searchUser = QStringLiteral("--search-user");
    const QString indexDatabase = QStringLiteral("--index-database");
    const Case cases[] = {
        {"no right to read", {searchUser, reader}, readerPassword,
         {QStringLiteral("register 15: the search with login '%1' failed").arg(reader),
          QStringLiteral("permission denied for schema index_de"),
          QStringLiteral("the login '%1' lacks a right to read the register: rerun the grant with vtordernet "
                         "--load-edition --edition %2 --search-user %1, or run the grants below)")
              .arg(reader, testsupport::sampleEdition()),
          QStringLiteral("register 15: the login '%1' lacks a right; an administrator's grant cures it: GRANT USAGE ON "
                         "SCHEMA index_de TO %1").arg(reader),
          QStringLiteral("register 15: the login '%1' lacks a right; an administrator's grant cures it: GRANT SELECT ON "
                         "ALL TABLES IN SCHEMA index_de TO %1").arg(reader)}},
        {"refused login", {searchUser, reader}, QStringLiteral("wrong"),
         {QStringLiteral("register 15: the search with login '%1' failed").arg(reader),
          QStringLiteral("password authentication failed")}},
        {"missing table", {indexDatabase, resultCatalog + QStringLiteral("a_{Bestand}")}, {},
         {QStringLiteral("register 15: the search with login '%1' failed").arg(user),
          QStringLiteral("relation \"t_position\" does not exist")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        const QString number = QStringLiteral("N-") + QString::fromUtf8(c.cause);
        const Driven d = drive(resultCatalog,
                               c.args + QStringList{order, number, QStringLiteral("--expression"), QStringLiteral("MAR = 'A*'"),
                                                    QStringLiteral("--registers"), QStringLiteral("35,15"),
                                                    QStringLiteral("--edition"), testsupport::sampleEdition()},
                               c.searchPassword);
        EXPECT_EQ(d.exitCode, 1) << qPrintable(d.out) << qPrintable(d.err);
        for (const QString& text : c.said) EXPECT_TRUE(d.err.contains(text)) << qPrintable(d.err);
        EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored for order ") + number)) << qPrintable(d.err);
        EXPECT_FALSE(d.out.contains(QStringLiteral("Order "))) << qPrintable(d.out);
        EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = ?", {number}), 0);
        EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE auftragsnr = ?", {number}), 0);
    }
    // The library alike: ErrorCode keeps the failure, no list.
    search->ExecuteAndSaveNet2(QStringLiteral("MAR = 'A*'"), QStringLiteral("15"), server, QStringLiteral("Index_{Bestand}"),
                               reader, QStringLiteral("wrong"), QStringLiteral("N-lib"), server, resultCatalog, user,
                               password, false);
    EXPECT_EQ(search->LastNetLdx(), 0);
    EXPECT_NE(search->ErrorCode(), 0);
    EXPECT_TRUE(search->NetSearchFailure(15).text.contains(QStringLiteral("password authentication failed")));
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = 'N-lib'"), 0);

    // Marks the writer cannot read in one register: no register of the order is stored,
    // not the others' lists as if they were the whole order.
    const Driven unread = drive(resultCatalog, {indexDatabase, resultCatalog + QStringLiteral("b_{Bestand}"), order,
                                                QStringLiteral("N-unread"), QStringLiteral("--expression"),
                                                QStringLiteral("MAR = 'A*'"), QStringLiteral("--registers"),
                                                QStringLiteral("15,35"), QStringLiteral("--edition"),
                                                testsupport::sampleEdition()});
    EXPECT_EQ(unread.exitCode, 1) << qPrintable(unread.out);
    EXPECT_TRUE(unread.err.contains(QStringLiteral("register 35 not stored: relation \"t_marke\" does not exist")))
        << qPrintable(unread.err);
    EXPECT_TRUE(unread.err.contains(QStringLiteral("registers stored: none; not stored: 15, 35"))) << qPrintable(unread.err);
    EXPECT_TRUE(unread.err.contains(QStringLiteral("nothing stored for order N-unread"))) << qPrintable(unread.err);
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = 'N-unread'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks WHERE auftragsnr = 'N-unread'"), 0);

    // A search without hits stores its empty list; the index login is used, with a warning.
    const Driven none = drive(resultCatalog, {order, QStringLiteral("N-none"), QStringLiteral("--expression"),
                                              QStringLiteral("MAR = 'QQQXQQQ'"), QStringLiteral("--edition"),
                                              testsupport::sampleEdition()});
    EXPECT_EQ(none.exitCode, 0) << qPrintable(none.err);
    EXPECT_TRUE(none.out.contains(QStringLiteral("register 15: 0 marks"))) << qPrintable(none.out);
    EXPECT_TRUE(none.err.contains(QStringLiteral("warning: no --search-user"))) << qPrintable(none.err);
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = 'N-none'"), 2);
}

// Options that cannot make the order the administrator meant refuse it before it starts:
// a full or short list without the edition's full texts, a register no list can hold, a
// protocol folder that is not there.
TEST_F(ServerModeTest, TheDriverRefusesAnOrderItCannotRunAsAsked) {
    QTemporaryDir noEdition;
    const QString edition = QStringLiteral("--edition");
    const QString registers = QStringLiteral("--registers");
    struct Case {
        QStringList args;
        QString said;
    };
    const Case cases[] = {
        {{}, QStringLiteral("name its folder with --edition")},
        {{QStringLiteral("--list")}, QStringLiteral("name its folder with --edition")},
        {{QStringLiteral("--count-only")}, QStringLiteral("name its folder with --edition")},
        {{edition, noEdition.path() + QStringLiteral("/gone")}, QStringLiteral("--edition: folder")},
        {{edition, noEdition.path()}, QStringLiteral("holds no full-text file of register 15")},
        {{edition, testsupport::sampleEdition(), registers, QStringLiteral("abc")}, QStringLiteral("\"abc\" is no register")},
        {{edition, testsupport::sampleEdition(), registers, QStringLiteral("16")}, QStringLiteral("\"16\" is no register")},
        {{edition, testsupport::sampleEdition(), registers, QStringLiteral("15,99")}, QStringLiteral("\"99\" is no register")},
        {{edition, testsupport::sampleEdition(), QStringLiteral("--log"), noEdition.path() + QStringLiteral("/gone")},
         QStringLiteral("--log: folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Driven d = drive(resultCatalog, c.args + QStringList{QStringLiteral("--order"), QStringLiteral("P-1"),
                                                                   QStringLiteral("--expression"), QStringLiteral("MAR = 'A*'")});
        EXPECT_EQ(d.exitCode, 2) << qPrintable(d.out);
        EXPECT_TRUE(d.err.contains(c.said)) << qPrintable(d.err);
        EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored"))) << qPrintable(d.err);
        EXPECT_EQ(count("SELECT count(*) FROM t_result"), 0);
    }
}

// The result server lost in the middle of an order (its session ended while register 35
// is being stored): the driver says which registers were stored and which not, and why,
// in a few lines.
TEST_F(ServerModeTest, AnOrderThatLosesTheResultServerSaysWhatWasStored) {
    // Register 35's first row waits behind a row of this session until its session ends.
    hvx::db::ServerConnection blocker;
    blocker.open(testsupport::pgParameters(resultCatalog));
    blocker.beginTransaction();
    blocker.execute(QStringLiteral("INSERT INTO t_result_trademarks (auftragsnr, ldx, bdx, mdx) VALUES ('K-1', 1, 35, 1)"));
    const int blockerPid = blocker.queryValue(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    QProcess p;
    startDriver(p, resultCatalog, {QStringLiteral("--order"), QStringLiteral("K-1"), QStringLiteral("--expression"),
                                   QStringLiteral("MAR = 'A*'"), QStringLiteral("--registers"), QStringLiteral("15,35"),
                                   QStringLiteral("--edition"), testsupport::sampleEdition(), QStringLiteral("--log"),
                                   logDir.path()});
    int waiting = 0;
    QElapsedTimer timer;
    timer.start();
    while (waiting == 0 && timer.elapsed() < 60000) {
        waiting = index.queryValue(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE ? = ANY(pg_blocking_pids(pid))"),
                                   {blockerPid})
                      .toInt();
        if (waiting == 0) QThread::msleep(100);
    }
    ASSERT_NE(waiting, 0) << p.readAllStandardError().toStdString();
    index.queryValue(QStringLiteral("SELECT pg_terminate_backend(?)"), {waiting});
    blocker.rollback();
    const Driven d = finished(p);
    EXPECT_EQ(d.exitCode, 1) << qPrintable(d.out);
    EXPECT_TRUE(d.err.contains(QStringLiteral("order K-1: registers stored: 15; not stored: 35"))) << qPrintable(d.err);
    EXPECT_TRUE(d.err.contains(QStringLiteral("register 35 not stored: "))) << qPrintable(d.err);
    EXPECT_TRUE(d.err.contains(QStringLiteral("terminating connection"))) << qPrintable(d.err) << qPrintable(protocol());
    EXPECT_LE(d.err.count(u'\n'), 8) << qPrintable(d.err);
    for (const QString& line : d.err.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QStringLiteral("vtordernet: "))) << qPrintable(line);
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = 'K-1' AND bdx IN (15, 16)"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM t_result WHERE auftragsnr = 'K-1' AND bdx IN (35, 36)"), 0);
}

// An expression without a term has no condition and would find every mark: the driver
// refuses it before anything is stored, and the library's members store no list for it,
// whichever of them is called.
TEST_F(ServerModeTest, AnExpressionWithoutTermsStoresNothing) {
    const QString none = QStringLiteral("Mindestens 1 Suchbegriff muß eingegeben werden!");
    const QString noneEN = QStringLiteral("At least 1 search term must be entered!"); // the driver's English
    const QString expressions[] = {QString(), QStringLiteral("   "), QStringLiteral("\t"), QStringLiteral("( )"),
                                   QStringLiteral("(MAR = 'QQQXQQQ') OR ( )")};
    int n = 0;
    for (const QString& expression : expressions) {
        SCOPED_TRACE(expression.toStdString());
        const QString number = QStringLiteral("Q-%1").arg(++n);
        const Driven d = drive(resultCatalog, {QStringLiteral("--order"), number, QStringLiteral("--expression"), expression,
                                               QStringLiteral("--registers"), QStringLiteral("15,35"),
                                               QStringLiteral("--edition"), testsupport::sampleEdition()});
        EXPECT_EQ(d.exitCode, 2) << qPrintable(d.out);
        EXPECT_TRUE(d.err.contains(QStringLiteral("--expression names no condition"))) << qPrintable(d.err);
        EXPECT_TRUE(d.err.contains(noneEN)) << qPrintable(d.err);
        EXPECT_FALSE(d.err.contains(none)) << qPrintable(d.err);
        EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored"))) << qPrintable(d.err);

        search->ExecuteAndSaveNet2(expression, QStringLiteral("15 35"), server, QStringLiteral("Index_{Bestand}"), user,
                                   password, number + QStringLiteral("-lib"), server, resultCatalog, user, password, false);
        EXPECT_EQ(search->LastNetLdx(), 0);
        EXPECT_EQ(search->ErrorCode(), clsSearch::ErrNoSearchTerm);
        EXPECT_EQ(search->NetSearchFailure(35).text, none);
        executeNet(expression, 15);
        search->SaveListNet(number + QStringLiteral("-list"), server, resultCatalog, user, password);
        EXPECT_EQ(search->LastNetLdx(), 0);
    }
    EXPECT_EQ(count("SELECT count(*) FROM t_result"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks_short"), 0);
}

// A group whose terms name no condition in a register (a field code alone, GES, a mark form
// without a column, a country term outside the international register) would store every
// mark of it: the driver refuses the order as malformed before anything is stored, naming
// the term, and the library's members store no list for it.
TEST_F(ServerModeTest, AGroupThatNamesNoConditionStoresNothing) {
    // The driver words its output in English, the library's object here in German.
    struct Case {
        const char* expression;
        const char* text;
        const char* textEN;
    };
    const Case cases[] = {
        {"MAR", "<MAR> schränkt die Suche nicht ein", "<MAR> does not restrict the search"},
        {"INH", "<INH> schränkt die Suche nicht ein", "<INH> does not restrict the search"},
        {"GES = 'X'", "<GES = 'X'> schränkt die Suche nicht ein", "<GES = 'X'> does not restrict the search"},
        {"TYP = 'Z'", "<TYP = 'Z'> schränkt die Suche nicht ein", "<TYP = 'Z'> does not restrict the search"},
        {"(MAR = 'ROT') OR (GES = 'X')", "<GES = 'X'> schränkt die Suche nicht ein",
         "<GES = 'X'> does not restrict the search"},
        {"CRY IN 'FR'", "<CRY IN 'FR'> schränkt die Suche im Bestand DE nicht ein",
         "<CRY IN 'FR'> does not restrict the search in register DE"},
        {"VOC = 'BCD'", "<VOC = 'BCD'> schränkt die Suche nicht ein", "<VOC = 'BCD'> does not restrict the search"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const QString expression = QString::fromUtf8(c.expression), text = QString::fromUtf8(c.text);
        const QString textEN = QString::fromUtf8(c.textEN);
        const QString number = QStringLiteral("NC-%1").arg(++n);
        const Driven d = drive(resultCatalog, {QStringLiteral("--order"), number, QStringLiteral("--expression"), expression,
                                               QStringLiteral("--registers"), QStringLiteral("15,35"),
                                               QStringLiteral("--edition"), testsupport::sampleEdition()});
        EXPECT_EQ(d.exitCode, 2) << qPrintable(d.out) << qPrintable(d.err);
        EXPECT_TRUE(d.err.contains(textEN)) << qPrintable(d.err);
        EXPECT_FALSE(d.err.contains(text)) << qPrintable(d.err);
        EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored"))) << qPrintable(d.err);

        search->Init();
        search->ExecuteAndSaveNet2(expression, QStringLiteral("15 35"), server, QStringLiteral("Index_{Bestand}"), user,
                                   password, number + QStringLiteral("-lib"), server, resultCatalog, user, password, false);
        EXPECT_EQ(search->LastNetLdx(), 0);
        EXPECT_EQ(search->ErrorCode(), clsSearch::ErrNoCondition);
        EXPECT_EQ(search->NetSearchFailure(15).text, text);
        search->Init();
        executeNet(expression, 15);
        EXPECT_TRUE(clsSearchProbe::hits(*search, 15).isEmpty());
        search->SaveListNet(number + QStringLiteral("-list"), server, resultCatalog, user, password);
        EXPECT_EQ(search->LastNetLdx(), 0);
    }
    EXPECT_EQ(count("SELECT count(*) FROM t_result"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM t_result_trademarks"), 0);

    // A country term runs in the international register.
    search->Init();
    executeNet(QStringLiteral("CRY IN 'FR'"), 35);
    EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(search->ErrorDescription());
    EXPECT_FALSE(clsSearchProbe::hits(*search, 35).isEmpty());
    // Goods without coffee find on the server what they find in the edition.
    const QString withoutCoffee = QStringLiteral("MAR = 'B*' AND WAR <> 'KAFFEE'");
    clsSearch local;
    local.setIndexpath(testsupport::sampleEdition());
    local.FileSet(QStringLiteral("15"));
    local.ExecuteJoin(1, withoutCoffee);
    ASSERT_EQ(local.ErrorCode(), 0) << qPrintable(local.ErrorDescription());
    ASSERT_FALSE(clsSearchProbe::hits(local, 15).isEmpty());
    search->Init();
    executeNet(withoutCoffee, 15);
    EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(search->ErrorDescription());
    EXPECT_EQ(clsSearchProbe::hits(*search, 15), clsSearchProbe::hits(local, 15));
}

// A register with more matching marks than a statement of an order may return: every run
// stores the same marks, those with the lowest ids, counted as marks (two words per mark
// here), full lists and counts alike; the driver names the register, the number stored
// and that the list may be incomplete, and exits with a status of its own. A register that
// matches exactly the cap is whole.
TEST_F(ServerModeTest, ARegisterBeyondTheCapKeepsTheSameMarksAndSaysSo) {
    const int cap = clsSearch::kNetResultCap;
    const QString schema = resultCatalog + QStringLiteral("cap_de");
    index.execute(QStringLiteral("CREATE SCHEMA ") + schema);
    for (const QString& t : ids(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'index_de'")))
        index.execute(QStringLiteral("CREATE TABLE %1.\"%2\" (LIKE index_de.\"%2\" INCLUDING ALL)").arg(schema, t));
    index.execute(QStringLiteral("INSERT INTO %1.t_marke (id, bestand, markenart, marke) SELECT 'DE9' || lpad(n::text, 6, '0'), "
                                 "'DE', 'W', 'KAPPE KAPPA' FROM generate_series(%2, 1, -1) n")
                      .arg(schema)
                      .arg(cap + 3));
    index.execute(QStringLiteral("INSERT INTO %1.t_identisch (id, identisch, reverse) SELECT id, w, reverse(w) FROM %1.t_marke, "
                                 "(VALUES ('KAPPE'), ('KAPPA')) v(w)")
                      .arg(schema));
    index.execute(QStringLiteral("INSERT INTO %1.t_identisch (id, identisch, reverse) SELECT id, 'EXAKT', 'TKAXE' FROM %1.t_marke "
                                 "ORDER BY id LIMIT %2")
                      .arg(schema)
                      .arg(cap));
    // The three highest ids carry a word of their own.
    index.execute(QStringLiteral("INSERT INTO %1.t_identisch (id, identisch, reverse) SELECT id, 'OBEN', 'NEBO' FROM %1.t_marke "
                                 "ORDER BY id DESC LIMIT 3")
                      .arg(schema));
    const QStringList lowest = ids(QStringLiteral("SELECT id FROM %1.t_marke ORDER BY id LIMIT %2").arg(schema).arg(cap));
    const QSet<QString> lowestSet(lowest.cbegin(), lowest.cend());

    // The search alone, run after run; and a register that matches exactly the cap.
    for (const char* expression : {"MAR = 'KAPP*'", "MAR = 'KAPP*'", "MAR = 'EXAKT'"}) {
        SCOPED_TRACE(expression);
        search->ExecuteNet(QString::fromLatin1(expression), 15, server, resultCatalog + QStringLiteral("cap_DE"), user, password);
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(search->ErrorDescription());
        const QSet<QString> hits = clsSearchProbe::hits(*search, 15);
        EXPECT_EQ(hits.size(), cap);
        EXPECT_EQ(QSet<QString>(lowestSet).subtract(hits).size(), 0) << "of the lowest ids not found";
        EXPECT_EQ(search->NetResultCapReached(15), QByteArray(expression).contains("KAPP"));
    }

    // A group of OR runs keeps its own marks of the lowest ids, as one statement of it
    // would, whatever its alternatives find alone: more marks than the cap say so, as
    // many as the cap are whole. Alternatives that each find no more than the cap, or
    // their lowest ids, may find more together.
    const struct {
        const char* expression;
        int marks;
        bool capReached;
    } composed[] = {{"MAR = '(KAPPE)(NIRGENDS)' AND MAR = '(KAPPA)(NIRGENDWO)'", cap, true},
                    {"MAR = '(KAPPE)(NIRGENDS)' AND (MAR = 'EXAKT' OR MAR = 'NIRGENDWO')", cap, false},
                    {"(MAR = 'KAPPE' OR MAR = 'EXAKT') AND MAR = 'KAPP*'", cap, true},
                    {"MAR = 'KAPPE' OR MAR = 'OBEN'", cap, true},
                    {"MAR = '(OBEN)(EXAKT)'", cap, true},
                    {"(MAR = 'OBEN' OR MAR = 'EXAKT') AND MAR = 'KAPPA'", cap, true}};
    for (const auto& c : composed) {
        SCOPED_TRACE(c.expression);
        search->ExecuteNet(QString::fromLatin1(c.expression), 15, server, resultCatalog + QStringLiteral("cap_DE"), user, password);
        EXPECT_EQ(search->ErrorCode(), 0) << qPrintable(search->ErrorDescription());
        const QSet<QString> hits = clsSearchProbe::hits(*search, 15);
        EXPECT_EQ(hits.size(), c.marks);
        EXPECT_EQ(QSet<QString>(lowestSet).subtract(hits).size(), 0) << "of the lowest ids not found";
        EXPECT_EQ(search->NetResultCapReached(15), c.capReached);
    }

    const QString said = QStringLiteral("vtordernet: register 15: the search reached the cap of %1 marks per statement: "
                                        "%1 marks stored, the list may be incomplete")
                             .arg(cap);
    struct Case {
        const char* order;
        QString mode;
        QString expression;
        int exitCode;
    };
    const Case cases[] = {
        {"CAP-1", QStringLiteral("--list"), QStringLiteral("MAR = 'KAPP*'"), 3},
        {"CAP-3", QStringLiteral("--count-only"), QStringLiteral("MAR = 'KAPP*'"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const Driven d = drive(resultCatalog, {c.mode, QStringLiteral("--order"), QString::fromLatin1(c.order),
                                               QStringLiteral("--expression"), c.expression, QStringLiteral("--index-database"),
                                               resultCatalog + QStringLiteral("cap_{Bestand}"), QStringLiteral("--edition"),
                                               testsupport::sampleEdition(), QStringLiteral("--log"), logDir.path()});
        EXPECT_EQ(d.exitCode, c.exitCode) << qPrintable(d.out) << qPrintable(d.err);
        EXPECT_EQ(d.err.contains(said), c.exitCode == 3) << qPrintable(d.err);
        EXPECT_EQ(count("SELECT sum(anzahl) FROM t_result WHERE auftragsnr = ? AND bdx IN (15, 16)",
                        {QString::fromLatin1(c.order)}),
                  cap);
    }
    // The marks were written highest id first: a cut in the order the server finds them
    // would keep others.
    QStringList stored;
    QSqlQuery q = result.query(QStringLiteral("SELECT id FROM t_result_trademarks_short WHERE auftragsnr = 'CAP-1' ORDER BY id"));
    while (q.next()) stored << q.value(0).toString();
    EXPECT_EQ(stored.size(), cap);
    EXPECT_TRUE(stored == lowest) << "first stored: " << qPrintable(stored.value(0)) << ", last: " << qPrintable(stored.value(cap - 1));
    const QString log = protocol();
    EXPECT_TRUE(log.contains(QStringLiteral("RESULT CAP REACHED ->  Bestand 15, %1 marks stored").arg(cap))) << qPrintable(log);
}

// A composed group beyond the cap whose alternatives each reach it (a status run beside a
// run of words) keeps the group's marks of the lowest ids, and never reads an alternative
// whole to find them: no statement returns more marks than the cap allows, and the
// search stops once the group's lowest ids are certain. Where the group holds exactly the
// cap, found by a run of words that did not reach it, the status alternatives are asked for
// those marks alone and the list is whole. Both layouts of the mark words (a table of
// identical words, and one word table).
TEST_F(ServerModeTest, AGroupBeyondTheCapReadsPagesNotWholeAlternatives) {
    const int cap = clsSearch::kNetResultCap;
    const int marks = 16 * cap;
    const struct {
        int code;
        const char* from;     // the register's schema, copied empty
        const char* country;  // ids and t_marke.bestand
        const char* words;    // the word table and its columns for (id, word)
        const char* wordRow;  // its values, of id and w
    } registers[] = {{15, "index_de", "DE", "t_identisch (id, identisch, reverse)", "id, w, reverse(w)"},
                     {55, "index_ch", "CH", "t_wort (id, identisch)", "id, w"}};
    for (const auto& r : registers) {
        SCOPED_TRACE(r.code);
        const QString country = QString::fromLatin1(r.country);
        const QString schema = resultCatalog + QStringLiteral("page_") + country.toLower();
        index.execute(QStringLiteral("CREATE SCHEMA ") + schema);
        for (const QString& t : ids(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = '%1'")
                                        .arg(QString::fromLatin1(r.from))))
            index.execute(QStringLiteral("CREATE TABLE %1.\"%2\" (LIKE %3.\"%2\" INCLUDING ALL)")
                              .arg(schema, t, QString::fromLatin1(r.from)));
        // Status 20 and 10 alternate; the first 6000 marks carry ALM, every sixteenth BERG
        // (exactly the cap of them), the rest ZAUN. Written highest id first.
        index.execute(QStringLiteral("INSERT INTO %1.t_marke (id, bestand, markenart, marke, status) SELECT '%2' || "
                                     "lpad(n::text, 7, '0'), '%2', 'W', 'X', CASE WHEN n % 2 = 0 THEN 20 ELSE 10 END "
                                     "FROM generate_series(%3, 1, -1) n")
                          .arg(schema, country)
                          .arg(marks));
        index.execute(QStringLiteral("INSERT INTO %1.%2 SELECT %3 FROM (SELECT '%4' || lpad(n::text, 7, '0') AS id, w FROM "
                                     "generate_series(%5, 1, -1) n, LATERAL (SELECT CASE WHEN n <= 6000 THEN 'ALM' ELSE "
                                     "'ZAUN' END AS w UNION ALL SELECT 'BERG' WHERE n % 16 = 3) v) rows")
                          .arg(schema, QString::fromLatin1(r.words), QString::fromLatin1(r.wordRow), country)
                          .arg(marks));
        const QString wordTable = QString::fromLatin1(r.words).section(u' ', 0, 0);
        const auto lowest = [&](const char* words) {
            const QStringList found = ids(QStringLiteral("SELECT DISTINCT id FROM %1.%2 WHERE identisch IN (%3) ORDER BY id "
                                                         "LIMIT %4")
                                              .arg(schema, wordTable, QString::fromLatin1(words))
                                              .arg(cap));
            return QSet<QString>(found.cbegin(), found.cend());
        };
        ASSERT_EQ(lowest("'BERG'").size(), cap);

        const struct {
            const char* expression;
            QSet<QString> marks;
            bool capReached;
            // At most this many rows read by all statements together; an alternative read
            // whole (status 20 alone has 8 × the cap) is far beyond it.
            qint64 rows;
        } cases[] = {
            {"(STS = '20' OR STS = '10') AND (MAR = 'A*' OR MAR = 'B*')", lowest("'ALM', 'BERG'"), true, 2 * 4 * (cap + 1)},
            {"(STS = '20' OR STS = '10') AND (MAR = 'BERG' OR MAR = 'QUARK')", lowest("'BERG'"), false, 2 * 4 * (cap + 1)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.expression);
            search->Init();
            search->ExecuteNet(QString::fromLatin1(c.expression), qint16(r.code), server,
                               resultCatalog + QStringLiteral("page_") + country, user, password);
            ASSERT_EQ(search->ErrorCode(), 0) << qPrintable(search->ErrorDescription());
            EXPECT_EQ(difference(clsSearchProbe::hits(*search, r.code), c.marks), "");
            EXPECT_EQ(search->NetResultCapReached(qint16(r.code)), c.capReached);
            const auto reads = clsSearchProbe::reads(*search);
            EXPECT_LE(reads.largest, cap + 1) << "rows of the largest statement";
            EXPECT_LE(reads.rows, c.rows) << reads.statements << " statements";
        }
    }
}

// A server's message with line breaks and tabs (the statement's "LINE 1: …" and caret
// lines) stays on its protocol line.
TEST_F(ServerModeTest, EveryProtocolLineKeepsItsForm) {
    const QString schema = resultCatalog + QStringLiteral("p_de");
    index.execute(QStringLiteral("CREATE SCHEMA ") + schema);
    for (const char* t : {"t_identisch", "t_marke"})
        index.execute(QStringLiteral("CREATE TABLE %1.%2 AS TABLE index_de.%2").arg(schema, QString::fromLatin1(t)));
    search->ExecuteNet(QStringLiteral("MAR = 'A*'"), 15, server, resultCatalog + QStringLiteral("p_DE"), user, password);
    EXPECT_NE(search->ErrorCode(), 0);
    save(QStringLiteral("R-1"));
    EXPECT_EQ(search->LastNetLdx(), 0);
    const QString log = protocol();
    ASSERT_TRUE(log.contains(QStringLiteral("t_position"))) << qPrintable(log);
    EXPECT_EQ(linesOutOfForm(log).join(u'\n').toStdString(), "");
}

// A session the server ends writes nothing on the host's standard error, neither libpq's
// messages (the FATAL of the ended session, a server's WARNING) nor the database driver's
// warnings: the failing call says why.
TEST_F(ServerModeTest, ALostSessionWritesNothingOnStandardError) {
    StderrCapture captured;
    hvx::db::ServerConnection lost;
    lost.open(testsupport::pgParameters());
    lost.execute(QStringLiteral("SELECT set_config('application_name', ?, false)"), {resultCatalog});
    // What the server sends beside a statement's result goes where its FATAL would go.
    lost.execute(QStringLiteral("DO $$ BEGIN RAISE WARNING 'a message beside the result'; END $$"));
    EXPECT_EQ(index.queryValue(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                                              "application_name = ?"),
                               {resultCatalog})
                  .toInt(),
              1);
    QThread::msleep(200);
    QString failure;
    for (int i = 0; i < 3; ++i) {
        try {
            lost.execute(QStringLiteral("SELECT count(*) FROM index_de.t_marke WHERE id = ?"), {QStringLiteral("DE1")});
        } catch (const hvx::RuntimeError& e) {
            failure = e.description();
        }
    }
    lost.close();
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(captured.text().toStdString(), "");
}


// A login of one test, dropped with the rights granted to it however the test ends.
class TestLogin {
public:
    TestLogin(hvx::db::ServerConnection& admin, const QString& name)
        : m_admin(admin), name(name), password(QUuid::createUuid().toString(QUuid::Id128)) {}
    ~TestLogin() {
        try {
            m_admin.execute(QStringLiteral("DROP OWNED BY ") + name);
            m_admin.execute(QStringLiteral("DROP ROLE ") + name);
        } catch (const hvx::RuntimeError&) {
        }
    }
    TestLogin(const TestLogin&) = delete;
    TestLogin& operator=(const TestLogin&) = delete;

private:
    hvx::db::ServerConnection& m_admin;

public:
    const QString name, password;
};

// The GRANT statements the driver names as cures, and its lines that lack the program's
// name in front (or hold a tab).
QStringList grantsSaid(const QString& err) {
    static const QRegularExpression cure(QStringLiteral("lacks a right; an administrator's grant cures it: (GRANT .*)$"));
    QStringList grants;
    for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts))
        if (const auto m = cure.match(line); m.hasMatch()) grants << m.captured(1);
    return grants;
}
QStringList linesWithoutName(const QString& err) {
    QStringList bad;
    for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("vtordernet: ")) || line.contains(u'\t')) bad << line;
    return bad;
}

// A right the search login lacks in a register (a table, the register's schema) is no
// refused expression and no older layout of the register: the order fails (exit 1),
// stores nothing, and says which login lacks it with the GRANT that cures it. After that
// grant the same order stores the marks the edition's texts carry.
TEST_F(ServerModeTest, ARightTheSearchLoginLacksFailsTheOrderAndNamesTheGrantThatCuresIt) {
    const TestLogin login(index, resultCatalog + QStringLiteral("_search"));
    const QStringList someIr = ids(QStringLiteral("SELECT id FROM index_ir.t_marke ORDER BY id LIMIT 5"));
    ASSERT_EQ(someIr.size(), 5);
    struct Case {
        const char* revoke; // %1: the login
        qint16 code;
        QString expression;
        QString mode; // --list, --count-only or a full list
        const char* grant;
    };
    const QString word = QStringLiteral("MAR = 'B*'");
    const QString similar =
        index.queryValue(QStringLiteral("SELECT identisch FROM index_ir.t_identisch WHERE length(identisch) > 3 "
                                        "GROUP BY identisch ORDER BY count(*) DESC, identisch LIMIT 1"))
            .toString();
    ASSERT_FALSE(similar.isEmpty());
    const Case cases[] = {
        // The search's own statement reads the marks; the store reads them after a search
        // of the word tables alone.
        {"REVOKE SELECT ON index_ir.t_marke FROM %1", 35, word + QStringLiteral(" AND ADA > 01.01.2010"),
         QStringLiteral("--list"), "GRANT SELECT ON index_ir.t_marke TO %1"},
        {"REVOKE SELECT ON index_ir.t_marke FROM %1", 35, word, {}, "GRANT SELECT ON index_ir.t_marke TO %1"},
        {"REVOKE SELECT ON index_ir.\"t_ähnlich\" FROM %1", 35, QStringLiteral("MAR ~ '%1'").arg(similar),
         QStringLiteral("--list"), "GRANT SELECT ON index_ir.\"t_ähnlich\" TO %1"},
        // No search statement reads the marks of an id list: the store does.
        {"REVOKE SELECT ON index_ir.t_marke FROM %1", 35, QStringLiteral("ID=") + someIr.join(u','),
         QStringLiteral("--count-only"), "GRANT SELECT ON index_ir.t_marke TO %1"},
        {"REVOKE SELECT ON index_eu.t_identisch FROM %1", 45, word, QStringLiteral("--list"),
         "GRANT SELECT ON index_eu.t_identisch TO %1"},
        {"REVOKE USAGE ON SCHEMA index_de FROM %1", 15, word, QStringLiteral("--count-only"),
         "GRANT USAGE ON SCHEMA index_de TO %1"},
        {"REVOKE SELECT ON index_de.t_position FROM %1", 15, word, QStringLiteral("--count-only"),
         "GRANT SELECT ON index_de.t_position TO %1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString order = QStringLiteral("R-%1").arg(++n);
        SCOPED_TRACE(QString::fromUtf8(c.revoke).arg(login.name).toStdString() + " " + c.expression.toStdString() + " " +
                     c.mode.toStdString());
        serverindex::grantSearchLogin(index, login.name, login.password, {15, 35, 45});
        index.execute(QString::fromUtf8(c.revoke).arg(login.name));
        QStringList args{QStringLiteral("--search-user"), login.name, QStringLiteral("--order"), order,
                         QStringLiteral("--expression"), c.expression, QStringLiteral("--registers"),
                         QString::number(c.code), QStringLiteral("--edition"), testsupport::sampleEdition(),
                         QStringLiteral("--log"), logDir.path()};
        if (!c.mode.isEmpty()) args << c.mode;

        const Driven failed = drive(resultCatalog, args, login.password);
        EXPECT_EQ(failed.exitCode, 1) << qPrintable(failed.err) << qPrintable(failed.out);
        EXPECT_EQ(grantsSaid(failed.err), QStringList{QString::fromUtf8(c.grant).arg(login.name)}) << qPrintable(failed.err);
        EXPECT_TRUE(failed.err.contains(QStringLiteral("register %1: the login '%2' lacks a right").arg(c.code).arg(login.name)))
            << qPrintable(failed.err);
        EXPECT_TRUE(failed.err.contains(QStringLiteral("nothing stored for order ") + order)) << qPrintable(failed.err);
        EXPECT_EQ(linesWithoutName(failed.err), QStringList{}) << qPrintable(failed.err);
        for (const char* table : {"t_result", "t_result_trademarks", "t_result_trademarks_short"})
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE auftragsnr = ?").arg(QLatin1String(table)), {order}), 0)
                << table;

        // The grant the driver named, as an administrator runs it, cures it.
        for (const QString& grant : grantsSaid(failed.err)) index.execute(grant);
        const Driven cured = drive(resultCatalog, args, login.password);
        EXPECT_EQ(cured.exitCode, 0) << qPrintable(cured.err) << qPrintable(cured.out);
        EXPECT_TRUE(cured.out.contains(QStringLiteral("Order %1, list 1").arg(order))) << qPrintable(cured.out);
        // The marks the desktop finds over the edition's files; those of a word counted
        // against the edition's texts as well.
        clsSearch desktop;
        ASSERT_NO_FATAL_FAILURE(searchOnDesktop(desktop, c.code, c.expression));
        const QSet<QString> want = clsSearchProbe::hits(desktop, c.code);
        ASSERT_FALSE(want.isEmpty());
        if (c.expression == word) {
            EXPECT_EQ(difference(want, editionwords::carriers(editionwords::markTexts(), c.code, QStringLiteral("B*"))), "");
        }
        EXPECT_EQ(count("SELECT coalesce(sum(anzahl), 0) FROM t_result WHERE auftragsnr = ? AND anzahl > 0", {order}),
                  want.size());
        if (c.mode != QLatin1String("--count-only")) {
            QSet<QString> got;
            QSqlQuery q = result.query(QStringLiteral("SELECT id FROM %1 WHERE auftragsnr = ?")
                                           .arg(c.mode.isEmpty() ? QStringLiteral("t_result_trademarks")
                                                                 : QStringLiteral("t_result_trademarks_short")),
                                       {order});
            while (q.next()) got << q.value(0).toString();
            EXPECT_EQ(difference(got, want), "");
        }
    }
}

// A right the result login lacks on the result tables or their catalog: nothing of the
// order is stored (not a list short of the rows that right kept out, nor a list numbered
// 1 again because the lists could not be read), the driver fails and names the grant.
TEST_F(ServerModeTest, ARightTheResultLoginLacksStoresNothingAndNamesTheGrantThatCuresIt) {
    const TestLogin writer(index, resultCatalog + QStringLiteral("_writer"));
    index.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(writer.name, writer.password));
    struct Case {
        const char* revoke; // %1: the login, %2: the result catalog's schema
        QString mode;
        const char* grant;
    };
    const Case cases[] = {
        {"REVOKE INSERT ON %2.t_result_trademarks FROM %1", {}, "GRANT INSERT ON %2.t_result_trademarks TO %1"},
        {"REVOKE SELECT ON %2.t_result FROM %1", QStringLiteral("--list"), "GRANT SELECT ON %2.t_result TO %1"},
        {"REVOKE INSERT ON %2.t_result_trademarks_short FROM %1", QStringLiteral("--list"),
         "GRANT INSERT ON %2.t_result_trademarks_short TO %1"},
        {"REVOKE USAGE ON SCHEMA %2 FROM %1", QStringLiteral("--count-only"), "GRANT USAGE ON SCHEMA %2 TO %1"},
    };
    // A list stored earlier by another login: a run that could not read it would number its list 1 as well.
    const QString order = QStringLiteral("W-1");
    ASSERT_EQ(drive(resultCatalog, {QStringLiteral("--order"), order, QStringLiteral("--expression"),
                                    QStringLiteral("MAR = 'QQQXQQQ'"), QStringLiteral("--edition"), testsupport::sampleEdition()})
                  .exitCode,
              0);
    int list = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.revoke).arg(writer.name, resultCatalog).toStdString() + " " + c.mode.toStdString());
        index.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(resultCatalog, writer.name));
        index.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA %1 TO %2").arg(resultCatalog, writer.name));
        index.execute(QString::fromUtf8(c.revoke).arg(writer.name, resultCatalog));
        QStringList args{QStringLiteral("--result-user"), writer.name, QStringLiteral("--order"), order,
                         QStringLiteral("--expression"), QStringLiteral("MAR = 'B*'"), QStringLiteral("--registers"),
                         QStringLiteral("15,35"), QStringLiteral("--edition"), testsupport::sampleEdition(),
                         QStringLiteral("--log"), logDir.path()};
        if (!c.mode.isEmpty()) args << c.mode;
        const int rowsBefore = count("SELECT count(*) FROM t_result");

        const Driven failed = drive(resultCatalog, args, {}, writer.password);
        EXPECT_EQ(failed.exitCode, 1) << qPrintable(failed.err) << qPrintable(failed.out);
        const QString grant = QString::fromUtf8(c.grant).arg(writer.name, resultCatalog);
        EXPECT_EQ(grantsSaid(failed.err), (QStringList{grant, grant})) << qPrintable(failed.err); // once per register
        EXPECT_TRUE(failed.err.contains(QStringLiteral("register 35: the login '%1' lacks a right").arg(writer.name)))
            << qPrintable(failed.err);
        EXPECT_TRUE(failed.err.contains(QStringLiteral("registers stored: none; not stored: 15, 35"))) << qPrintable(failed.err);
        EXPECT_EQ(linesWithoutName(failed.err), QStringList{}) << qPrintable(failed.err);
        EXPECT_EQ(count("SELECT count(*) FROM t_result"), rowsBefore);
        for (const char* table : {"t_result_trademarks", "t_result_trademarks_short", "t_result_trademarks_inhaber"})
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE auftragsnr = ? AND ldx > ?").arg(QLatin1String(table)),
                            {order, list}),
                      0)
                << table;

        for (const QString& g : grantsSaid(failed.err)) index.execute(g);
        const Driven cured = drive(resultCatalog, args, {}, writer.password);
        EXPECT_EQ(cured.exitCode, 0) << qPrintable(cured.err) << qPrintable(cured.out);
        ++list;
        EXPECT_TRUE(cured.out.contains(QStringLiteral("Order %1, list %2").arg(order).arg(list))) << qPrintable(cured.out);
        for (qint16 code : {qint16(15), qint16(35)})
            EXPECT_EQ(count("SELECT coalesce(sum(anzahl), 0) FROM t_result WHERE auftragsnr = ? AND ldx = ? AND bdx IN (?, ?) "
                            "AND anzahl > 0",
                            {order, list, code, code + 1}),
                      editionwords::carriers(editionwords::markTexts(), code, QStringLiteral("B*")).size())
                << code;
    }
}

// Every line the driver writes on standard error carries its name, also the lines of a
// server's message that runs over several.
TEST_F(ServerModeTest, EveryLineOnStandardErrorCarriesTheDriversName) {
    const Driven d = drive(resultCatalog, {QStringLiteral("--result-server"), QStringLiteral("127.0.0.1:1/none"),
                                           QStringLiteral("--order"), QStringLiteral("Z-1"), QStringLiteral("--expression"),
                                           QStringLiteral("MAR = 'B*'"), QStringLiteral("--edition"),
                                           testsupport::sampleEdition()});
    EXPECT_EQ(d.exitCode, 1) << qPrintable(d.out);
    EXPECT_TRUE(d.err.contains(QStringLiteral("nothing stored for order Z-1"))) << qPrintable(d.err);
    EXPECT_EQ(linesWithoutName(d.err), QStringList{}) << qPrintable(d.err);
}

} // namespace
