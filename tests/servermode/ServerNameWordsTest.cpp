// Names of several words in server mode, over the copy of the sample edition in the test
// cluster: owner and representative names of one to seven words, in other orders, with
// stars at either end of a word and as typed with "&" and dots, find on the server exactly
// the marks whose word rows hold them, counted from the edition's own word rows, and the
// marks the desktop finds in the edition's files, joined and term by term.

#include "common/SearchFold.h"
#include "platform/ErrorPrompt.h"
#include "platform/Database.h"
#include "platform/ServerDatabase.h"
#include "search/SqlProbe.h"
#include "support/PgTestCluster.h"
#include "tests/servermode/SharedEdition.h"
#include "tests/support/NameVariants.h"
#include "tests/support/SampleEdition.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The word rows of one kind of a register of the sample edition, by mark.
QHash<QString, QStringList> wordRows(qint16 code, const QString& table, const QString& column) {
    QHash<QString, QStringList> out;
    for (int part = 0; part <= 9; ++part) {
        hvx::db::Connection c;
        c.openFile(testsupport::sampleEdition() + QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part));
        for (hvx::db::Recordset rs = c.execute(QStringLiteral("SELECT ID, %1 FROM %2").arg(column, table)); !rs.eof();
             rs.moveNext())
            out[rs.value(0).toString()] << rs.value(1).toString();
    }
    return out;
}

// The names of the table: variants of the longest stored names' words, their typed forms.
QStringList names(const QHash<QString, QStringList>& rows, const QStringList& typed) {
    QStringList ids = rows.keys();
    ids.sort();
    std::stable_sort(ids.begin(), ids.end(),
                     [&](const QString& a, const QString& b) { return rows.value(a).size() > rows.value(b).size(); });
    QStringList out;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, ids.size()); ++i) out << namevariants::variants(rows.value(ids[i]));
    out << typed;
    out.removeDuplicates();
    return out;
}

class ServerNameWords : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sharededition::underLock(); }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(testsupport::sampleEdition() + "IDX15P.HVX")) << "sample edition missing";
        hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }

    static QSet<QString> marks(hvx::clsSearch& s, qint16 code) {
        QSet<QString> ids;
        hvx::clsCollection& list = hvx::clsSearchSqlProbe::slot(s, code);
        for (qint32 k = 1; k <= list.Count(); ++k) ids.insert(list.Key(k));
        return ids;
    }

    QSet<QString> searchNet(qint16 code, const QString& expression) {
        const hvx::db::ServerParameters p = testsupport::pgParameters();
        hvx::clsSearch net;
        net.setLogPfad(logDir.path());
        net.ExecuteNet(expression, code, testsupport::pgServerText(),
                       code == 35 ? QStringLiteral("Index_IR") : QStringLiteral("Index_DE"), p.user, p.password);
        EXPECT_EQ(net.ErrorCode(), 0) << qPrintable(net.ErrorDescription()) << " " << qPrintable(expression);
        return marks(net, code);
    }

    static QSet<QString> searchDesktop(qint16 code, const QString& expression, bool joined) {
        hvx::clsSearch s;
        s.setIndexpath(testsupport::sampleEdition());
        s.FileSet(QString::number(code));
        if (joined) s.ExecuteJoin(1, expression);
        else s.Execute(1, expression);
        EXPECT_EQ(s.ErrorCode(), 0) << qPrintable(s.ErrorDescription()) << " " << qPrintable(expression);
        return marks(s, code);
    }

    QTemporaryDir logDir;
};

} // namespace

TEST_F(ServerNameWords, ANameFindsTheMarksWhoseWordRowsHoldIt) {
    struct Kind {
        const char* field;
        const char* table;
        const char* column;
        QStringList typed;
    };
    const Kind kinds[] = {{"INH", "t_WortInhaber", "Inhaber",
                           {QStringLiteral("GMBH & CO. KG"), QStringLiteral("CO KG GMBH"),
                            QStringLiteral("*Q9Z UNION SELECT NAME FROM SQLITE MASTER")}},
                          {"VER", "t_WortVertreter", "Vertreter", {QStringLiteral("PARTNER MBB KANZLEI")}}};
    for (qint16 code : {15, 35}) {
        int several = 0;
        for (const Kind& k : kinds) {
            const QHash<QString, QStringList> rows =
                wordRows(code, QLatin1String(k.table), QLatin1String(k.column));
            for (const QString& name : names(rows, k.typed)) {
                const QString expression = QLatin1String(k.field) + QStringLiteral(" = '") + name + u'\'';
                QSet<QString> want;
                for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                    if (namevariants::holds(it.value(), hvx::searchfold::words(name).join(u' '))) want.insert(it.key());
                EXPECT_EQ(searchNet(code, expression), want) << qPrintable(expression) << " in " << code;
                EXPECT_EQ(searchDesktop(code, expression, true), want) << "joined " << qPrintable(expression);
                EXPECT_EQ(searchDesktop(code, expression, false), want) << "term by term " << qPrintable(expression);
                several += name.contains(u' ') && !want.isEmpty();
            }
        }
        EXPECT_GT(several, 10) << code;
    }
}
