// An expression handed to the search as text (a batch file, the server driver, a saved
// default) may carry a word as typed, with umlauts and in any case, while the edition's
// word tables hold it spelled out in capitals. Over the sample edition (skipped while it is
// missing), every such spelling finds exactly the marks whose texts carry the word, on both
// execution paths.

#include "SampleSearchFixture.h"
#include "SqlProbe.h"
#include "platform/ErrorPrompt.h"
#include "tests/support/EditionWords.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;
namespace ew = editionwords;

struct RawWordExpressionTest : public searchtest::SampleSearchFixture<> {
};

TEST_F(RawWordExpressionTest, AWordAsTypedFindsTheMarksThatCarryIt) {
    struct Case {
        const char* field;
        const ew::Texts& texts;
        const char* value;
    };
    const Case cases[] = {
        {"MAR", ew::markTexts(), "ZUCKERGÜSSE"}, {"MAR", ew::markTexts(), "ZUCKERGUESSE"},
        {"MAR", ew::markTexts(), "Zuckergüsse"}, {"MAR", ew::markTexts(), "ZUCKERG*"},
        {"INH", ew::ownerTexts(), "JÜRGEN"},     {"INH", ew::ownerTexts(), "jürgen"},
        {"INH", ew::ownerTexts(), "JUERGEN"},
    };
    for (const Case& k : cases) {
        const QString value = QString::fromUtf8(k.value);
        const QString expression = QStringLiteral("%1 = '%2'").arg(QLatin1String(k.field), value);
        int carried = 0;
        for (qint16 code : {qint16(15), qint16(55)}) {
            const QSet<QString> expected = ew::carriers(k.texts, code, value);
            carried += int(expected.size());
            for (bool join : {true, false}) {
                SCOPED_TRACE(expression.toStdString() + " in " + std::to_string(code) +
                             (join ? " joined" : " term by term"));
                clsSearch s;
                s.setIndexpath(testsupport::sampleEdition());
                s.FileSet(QString::number(code));
                if (join)
                    s.ExecuteJoin(1, expression);
                else
                    s.Execute(1, expression);
                EXPECT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
                QSet<QString> found;
                hvx::clsCollection& list = clsSearchSqlProbe::slot(s, code);
                for (qint32 i = 1; i <= list.Count(); ++i)
                    found.insert(list.Key(i));
                EXPECT_EQ(found, expected);
            }
        }
        EXPECT_GT(carried, 0) << "no mark of the sample edition carries " << k.value;
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

} // namespace
