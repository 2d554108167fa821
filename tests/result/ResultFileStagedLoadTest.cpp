// A load into a result of its own, taken over only when it was not cancelled: the check
// that refuses a file that is no result file, the Cancel during that check, and the
// take-over that makes it the same as loading straight into the result.
#include "result/files/ResultFileLoader.h"
#include "result/files/frmWaitPresenter.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::resultfile;

namespace {

void fill(clsResult& r, const QString& prefix, qint16 lists) {
    for (qint16 ldx = 1; ldx <= lists; ++ldx) {
        r.setRecherchetyp(ldx, hvx_recherche_Aehnlich);
        r.setName(ldx, QStringLiteral("%1 %2").arg(prefix).arg(ldx));
        r.Bestand(ldx)->setIsAktiv(15, true);
        for (qint32 mdx = 1; mdx <= 3; ++mdx) r.Bestand(ldx)->Marken(15)->setMarke(mdx, prefix + QString::number(mdx));
    }
    r.setUnserZeichen(prefix + "/42/X");
    r.setSachbearbeiter(prefix + " Bearbeiter");
}

struct StagedLoad : ::testing::Test {
    testsupport::PromptScope prompts;
    testsupport::TempDir dir;
    LoadOptions options{"DE", nullptr, true};
};

} // namespace

TEST_F(StagedLoad, TakingTheListsOverIsLoadingIntoTheResult) {
    const QString file = dir.file("b.vtr");
    clsResult written;
    fill(written, "B", 2);
    ASSERT_TRUE(written.SaveToFile(file, "DE"));

    clsResult straight, staged, loaded;
    for (clsResult* r : {&straight, &staged}) {
        fill(*r, "A", 1);
        r->setFileName("/alt/a.vtr");
        r->setGeaendert(true);
    }
    ASSERT_TRUE(straight.LoadFromFile(file, "DE"));
    ASSERT_EQ(loadFile(loaded, file, options), LoadEnd::Complete);
    takeLoadedLists(staged, loaded);
    ASSERT_EQ(staged.AnzListen(), 3);
    for (qint16 ldx = 1; ldx <= 3; ++ldx) {
        EXPECT_EQ(staged.Name(ldx), straight.Name(ldx));
        EXPECT_EQ(staged.Recherchetyp(ldx), straight.Recherchetyp(ldx));
        EXPECT_EQ(staged.Bestand(ldx)->AnzMarken(15), 3);
        EXPECT_EQ(staged.Bestand(ldx)->Marken(15)->Marke(2), straight.Bestand(ldx)->Marken(15)->Marke(2));
    }
    EXPECT_EQ(staged.UnserZeichen(), "B/42/X");
    EXPECT_EQ(staged.AuftragsNr(), straight.AuftragsNr());
    EXPECT_EQ(staged.Sachbearbeiter(), "B Bearbeiter");
    EXPECT_EQ(staged.FileName(), "/alt/a.vtr"); // a result with a name keeps it
    EXPECT_TRUE(staged.Geaendert());

    clsResult empty, again;
    ASSERT_EQ(loadFile(again, file, options), LoadEnd::Complete);
    takeLoadedLists(empty, again);
    EXPECT_EQ(empty.FileName(), file);
    EXPECT_FALSE(empty.Geaendert());
}

TEST_F(StagedLoad, ANonResultFileIsRefusedWithoutAWordAndACancelInTheCheckStoresNothing) {
    const QString text = dir.file("text.vtr");
    testsupport::writeAll(text, "HVX_VERSION_1.5\nkein Rahmen");
    clsResult r;
    EXPECT_EQ(loadFile(r, text, options), LoadEnd::NotAResultFile);
    EXPECT_EQ(r.AnzListen(), 0);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());

    const QString file = dir.file("b.vtr");
    clsResult written;
    fill(written, "B", 3);
    ASSERT_TRUE(written.SaveToFile(file, "DE"));
    // Cancel at the check's second record: the first half of the bar, nothing stored.
    struct CancelInCheck : EventPump {
        int pumps = 0;
        int value = -1;
        void pump() override {
            if (++pumps == 4) { // start, chunk, record 1 and 2 of the check
                value = frmWaitPresenter::instance().value();
                frmWaitPresenter::instance().cmdCancelClick();
            }
        }
    };
    auto pump = std::make_shared<CancelInCheck>();
    auto oldPump = frmWaitPresenter::setEventPump(pump);
    const LoadEnd end = loadFile(r, file, options);
    frmWaitPresenter::setEventPump(oldPump);
    EXPECT_EQ(end, LoadEnd::Cancelled);
    EXPECT_EQ(r.AnzListen(), 0);
    EXPECT_GT(pump->value, 0);
    EXPECT_LE(pump->value, 50);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());
}
