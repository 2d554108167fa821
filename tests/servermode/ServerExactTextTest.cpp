// The exact-text search ("==") in server mode, over the copy of the sample edition in the
// test cluster: whole mark texts, owner and representative names with apostrophes, and the
// same values without their apostrophes as stored orders hold them, find on the server
// exactly the marks whose texts they name, counted from the edition's own texts; so do
// whole texts with brackets, alone and joined.

#include "platform/ServerDatabase.h"
#include "search/SqlProbe.h"
#include "support/PgTestCluster.h"
#include "tests/servermode/SharedEdition.h"
#include "tests/support/ExactTexts.h"
#include "tests/support/SampleEdition.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace ew = editionwords;
namespace ex = exacttexts;

class ServerExactText : public ::testing::Test {
protected:
    // The edition's copy is shared with the other server-mode suites: whichever comes first
    // loads it, under the same lock.
    static void SetUpTestSuite() { sharededition::underLock(); }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(testsupport::sampleEdition() + "IDX15P.HVX")) << "sample edition missing";
    }

    QSet<QString> searchNet(qint16 code, const QString& expression) {
        const hvx::db::ServerParameters p = testsupport::pgParameters();
        hvx::clsSearch net;
        net.setLogPfad(logDir.path());
        net.ExecuteNet(expression, code, testsupport::pgServerText(),
                       code == 35 ? QStringLiteral("Index_IR") : QStringLiteral("Index_DE"), p.user,
                       p.password);
        EXPECT_EQ(net.ErrorCode(), 0) << qPrintable(net.ErrorDescription()) << " " << qPrintable(expression);
        QSet<QString> ids;
        hvx::clsCollection& list = hvx::clsSearchSqlProbe::slot(net, code);
        for (qint32 k = 1; k <= list.Count(); ++k)
            ids.insert(list.Key(k));
        return ids;
    }

    QTemporaryDir logDir;
};

} // namespace

TEST_F(ServerExactText, WholeTextsWithAndWithoutTheirApostrophesFindTheMarksThatCarryThem) {
    for (const ex::Field& f : ex::fields()) {
        // A text of the two registers loaded.
        const QString text =
            ex::commonTextWithApostrophe(ew::Texts{{15, f.texts.at(15)}, {35, f.texts.at(35)}});
        ASSERT_FALSE(text.isEmpty()) << f.code;
        const QString pattern = text.left(text.indexOf(u'\'') + 3) + u'*';
        for (const QString& value : {text, text.toLower(), pattern, QString(text).remove(u'\'')}) {
            const QString expression =
                QLatin1String(f.code) + QStringLiteral(" == ") + hvx::apostrophes::quoted(value);
            int carried = 0;
            for (qint16 code : {15, 35}) {
                const QSet<QString> expected = ex::holders(f.texts, code, value, f.figure);
                carried += int(expected.size());
                EXPECT_EQ(searchNet(code, expression), expected) << qPrintable(expression) << " in " << code;
            }
            EXPECT_GT(carried, 0) << qPrintable(expression);
        }
    }
}

TEST_F(ServerExactText, WholeTextsWithBracketsFindTheMarksThatCarryThem) {
    const auto expectHolders = [&](const QString& expression, const auto& expected) {
        int carried = 0;
        for (qint16 code : {15, 35}) {
            const QSet<QString> want = expected(code);
            carried += int(want.size());
            EXPECT_EQ(searchNet(code, expression), want) << qPrintable(expression) << " in " << code;
        }
        EXPECT_GT(carried, 0) << qPrintable(expression);
    };
    for (const ex::Field& f : ex::fields()) {
        const QStringList texts =
            ex::textsWith(ew::Texts{{15, f.texts.at(15)}, {35, f.texts.at(35)}}, QStringLiteral("()"));
        ASSERT_GE(texts.size(), 2) << f.code;
        for (const QString& text : texts)
            for (const QString& value : {text, text.toLower(), ex::bracketPattern(text)})
                expectHolders(QLatin1String(f.code) + QStringLiteral(" == ") + hvx::apostrophes::quoted(value),
                              [&](qint16 code) { return ex::holders(f.texts, code, value, f.figure); });
    }
    // Groups of the order, one with an owner's exact name.
    const QString tag = QStringLiteral("(Tag) or (Nacht)"), black = QStringLiteral("Black and White (Holdings) Ltd"),
                  smiley = QStringLiteral("Smiley :-)");
    expectHolders(QStringLiteral("(MAR == '%1' AND INH == '%2') OR (MAR == '%3')").arg(tag, black, smiley),
                  [&](qint16 code) {
                      return (ex::holders(ew::markTexts(), code, tag, true) &
                              ex::holders(ew::ownerTexts(), code, black, false)) |
                             ex::holders(ew::markTexts(), code, smiley, true);
                  });
}
