// The result tree over a result that a similarity search of the sample edition filled:
// in every grouping and under the answer filter each shown mark appears once, under a
// group whose caption counts it.

#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/modTexte.h"
#include "search/clsSearch.h"
#include "tests/support/SampleEdition.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

class ResultTreeSample : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(testsupport::sampleEdition() + "IDX15W.HVX")) GTEST_SKIP() << "no sample edition";
        previous = setErrorPrompt(prompt);
        s.Init();
        s.setIndexpath(testsupport::sampleEdition());
        s.setResult(result);
        s.FileSet("1555");
        s.ExecuteJoin(1, "MAR ~ '" + frequentWord() + "'");
        ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        s.FillResult(1);
        ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        result->setName(1, "Sample");
        result->setDatum(40000);
    }
    void TearDown() override { setErrorPrompt(previous); }

    // The most frequent longer word of the German register's first part.
    static QString frequentWord() {
        db::Connection c;
        c.openFile(testsupport::sampleEdition() + "IDX15I0.HVX");
        db::Recordset rs =
            c.execute("SELECT Identisch, COUNT(*) AS n FROM t_Identisch WHERE length(Identisch) > 3 "
                      "GROUP BY Identisch ORDER BY n DESC, Identisch");
        return rs.eof() ? QString() : rs.value(0).toString();
    }

    // The mark keys of the result that pass `pass`.
    QSet<QString> markKeys(const std::function<bool(hvx_Antwort)>& pass) {
        QSet<QString> keys;
        auto bestand = result->Bestand(1);
        for (qint16 bdx = 1; bdx <= bestand->AnzBestaende(); ++bdx) {
            if (!bestand->IsAktiv(bdx)) continue;
            auto m = bestand->Marken(bdx);
            for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx)
                if (pass(m->Antwort(mdx))) keys.insert(QStringLiteral("L1B%1M%2").arg(bdx).arg(mdx));
        }
        return keys;
    }

    // Builds the tree and checks that each group counts its marks; the mark keys shown.
    QSet<QString> buildAndCheck(hvxGruppierung g, hvx_Filterung f) {
        result->setGruppierung(1, g);
        result->BuildTree(tree, "DE", f);
        EXPECT_EQ(tree.topLevelKeys(), QStringList({"L1"}));
        QSet<QString> shown;
        static const QRegularExpression markKey("^L1B\\d+M\\d+$");
        for (const QString& group : tree.childKeys("L1")) {
            const auto* n = tree.node(group);
            const QString count = QString::number(n->children.size());
            if (g == hvx_gruppierung_Filter) {
                EXPECT_TRUE(QRegularExpression("^L1F\\d+T\\d+$").match(group).hasMatch())
                    << qPrintable(group);
                EXPECT_TRUE(n->text.contains(" (" + count + ")")) << qPrintable(n->text);
                EXPECT_GT(n->children.size(), 0) << qPrintable(group);
            } else if (g == hvx_gruppierung_Bestand) {
                const qint16 bdx = qint16(n->value.toInt());
                EXPECT_EQ(n->text, count + " - " +
                                       modTexte::BestandText(result->Bestand(1)->BestandsIndex(bdx), "DE"));
            } else {
                EXPECT_TRUE(n->text.startsWith(count + " - ")) << qPrintable(n->text);
            }
            for (const QString& mark : n->children) {
                EXPECT_TRUE(markKey.match(mark).hasMatch()) << qPrintable(mark);
                EXPECT_FALSE(shown.contains(mark)) << qPrintable(mark);
                shown.insert(mark);
            }
        }
        return shown;
    }

    std::shared_ptr<clsResult> result = std::make_shared<clsResult>();
    clsSearch s;
    MemoryTreeSink tree;
    std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>();
    std::shared_ptr<ErrorPrompt> previous;
};

TEST_F(ResultTreeSample, EveryGroupingShowsEachMarkOnceUnderACaptionThatCountsIt) {
    const QSet<QString> all = markKeys([](hvx_Antwort) { return true; });
    ASSERT_GT(all.size(), 5);
    EXPECT_EQ(result->Recherchetyp(1), hvx_recherche_Aehnlich);

    for (hvxGruppierung g : {hvx_gruppierung_Bestand, hvx_gruppierung_Inhaber, hvx_gruppierung_Filter,
                             hvx_gruppierung_Treffer}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(buildAndCheck(g, hvx_Filterung_Ungefiltert), all);
        EXPECT_EQ(tree.node("L1")->text,
                  QString::fromUtf8("Ähnlichkeitsrecherche \"Sample\" (%1)").arg(all.size()));
    }

    // Answer every third mark yes: every grouping shows just those.
    auto bestand = result->Bestand(1);
    int n = 0;
    for (qint16 bdx = 1; bdx <= bestand->AnzBestaende(); ++bdx) {
        if (!bestand->IsAktiv(bdx)) continue;
        auto m = bestand->Marken(bdx);
        for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx)
            if (n++ % 3 == 0) m->setAntwort(mdx, hvx_antwort_Ja);
    }
    const QSet<QString> yes = markKeys([](hvx_Antwort a) { return a == hvx_antwort_Ja; });
    for (hvxGruppierung g : {hvx_gruppierung_Bestand, hvx_gruppierung_Inhaber, hvx_gruppierung_Filter,
                             hvx_gruppierung_Treffer}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(buildAndCheck(g, hvx_Filterung_Ja), yes);
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

} // namespace
