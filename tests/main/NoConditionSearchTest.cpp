// Rows whose terms name no condition in a register would find every mark there. The search
// dialog shows the refusal in the register's row as it shows a refused expression, a batch
// job is recorded failed with the text and writes no file; and a goods row with "<>" finds
// exactly the marks whose goods texts in the sample edition do not carry the word.

#include "SearchFixture.h"

#include "main/batch/BatchRunner.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "search/clsSearch.h"
#include "tests/support/EditionWords.h"

using namespace hvx;
using searchtest::sample;

namespace noconditionsearch {

namespace ew = editionwords;

const QString U = QString(QChar(250));

struct NoConditionRun : searchtest::SearchFixture {
    HeadlessSearchView port;
    std::unique_ptr<frmSearch> s;

    // The dialog's run of the professional rows over `registers`, as a user starts it
    // (batch: as a batch job does). Returns the dialog's error code.
    qint32 run(const QString& rows, const QString& registers, bool batch) {
        s.reset();
        context->result.Init();
        s = std::make_unique<frmSearch>(*context, port);
        s->Form_Load();
        s->bBatch = batch;
        s->SetFields(QStringLiteral("P") + U + rows, registers, false);
        s->bBatch = batch;
        RecordingProgress bar;
        s->Step = 3;
        s->NextStep(s->view().tab, &bar);
        if (s->lError == 0) {
            s->Step = 4;
            s->NextStep(s->view().tab, &bar);
        }
        return s->lError;
    }
    std::map<qint16, QSet<QString>> hits() {
        std::map<qint16, QSet<QString>> out;
        auto b = context->result.Bestand(s->iListe);
        for (qint16 code : ew::kCodes) {
            if (!b || b->AnzBestaende() < code || !b->IsAktiv(code)) continue;
            auto m = b->Marken(code);
            for (qint32 i = 1; i <= m->AnzMarken(); ++i) out[code].insert(m->Id(i));
        }
        return out;
    }
};

const ew::Texts& goodsTexts() {
    static const ew::Texts t = ew::readTexts(QStringLiteral("SELECT ID, Waren FROM t_Waren"));
    return t;
}

// The colour mark is a mark form without a column of its own: its term names no condition
// in any register. A country row alone names one in the international register only.
const QString kColourMarkRows = QStringLiteral("|MAR|=|ROT") + U + QStringLiteral("0|TYP|=|8");
const QString kColourMarkText = QStringLiteral("<TYP = 'FM'> schränkt die Suche nicht ein");

TEST_F(NoConditionRun, TheDialogShowsTheRefusalInTheRegistersRowAndLoadsNothing) {
    EXPECT_EQ(run(kColourMarkRows, QStringLiteral("DE,IR"), false), clsSearch::ErrNoCondition);
    EXPECT_TRUE(s->Suchstring().startsWith(QStringLiteral("MAR = 'ROT' AND TYP = 'FM'"))) << s->Suchstring().toStdString();
    EXPECT_EQ(s->sError, kColourMarkText);
    // The register's row says why, in red, as for an expression the parser refuses.
    const frmSearch::RunRow& row = s->view().rows[1];
    EXPECT_TRUE(row.error && row.red);
    EXPECT_EQ(row.caption, kColourMarkText);
    EXPECT_EQ(row.count, QString::number(clsSearch::ErrNoCondition));
    EXPECT_FALSE(s->view().cmdWeiter) << "a refused search is left through Back or Cancel";
    EXPECT_EQ(context->result.AnzMarken(s->iListe), 0);
}

TEST_F(NoConditionRun, ABatchJobIsRecordedFailedWithTheTextAndWritesNoFile) {
    struct View : BatchRunView {
        RecordingProgress bar;
        void setRunning(bool) override {}
        void setStatusText(int, const QString&) override {}
        void setOverallProgress(int) override {}
        Progress& jobProgress() override { return bar; }
        void setJobState(qint32, JobIcon, const QString*) override {}
        void refreshJobs() override {}
        void showLastRun() override {}
        int runMode() override { return -1; }
    } view;
    testsupport::TempDir results;
    clsBatch& batch = context->batch;
    batch.Init();
    batch.setName(QStringLiteral("Wache"));
    batch.setPfad(results.file(QStringLiteral("ergebnisse")));
    batch.setFileName(results.file(QStringLiteral("wache.vtp")));
    struct Job {
        QString rows, text;
    };
    const Job refused[] = {
        {kColourMarkRows, kColourMarkText},
        {QStringLiteral("|CRY|IN|FR"), QStringLiteral("<CRY IN 'FR'> schränkt die Suche im Bestand DE nicht ein")},
    };
    for (const Job& j : refused)
        batch.AddAuftrag(QStringLiteral("DE,IR"), false, QString(), QStringLiteral("Leer"),
                         QStringLiteral("Professional") + U + j.rows);
    batch.AddAuftrag(QStringLiteral("DE"), false, QStringLiteral("(MAR = 'ROT*')"), QStringLiteral("Rot"),
                     QStringLiteral("Professional") + U + QStringLiteral("0|MAR|=|ROT*"));
    BatchRunner runner(*context, view, [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    runner.Ausfuehren(-1);
    for (qint32 k = 1; k <= qint32(std::size(refused)); ++k) {
        const clsBatchAuftrag* job = batch.Auftrag(k);
        SCOPED_TRACE(k);
        EXPECT_FALSE(job->Erfolgreich());
        EXPECT_EQ(job->ErrorCode(), clsSearch::ErrNoCondition);
        EXPECT_EQ(job->ErrorDescription(), refused[k - 1].text);
        EXPECT_FALSE(QFile::exists(job->FileName()));
    }
    const clsBatchAuftrag* good = batch.Auftrag(qint32(std::size(refused)) + 1);
    EXPECT_TRUE(good->Erfolgreich()) << good->ErrorDescription().toStdString();
    EXPECT_GT(good->AnzahlErgebnisse(), 0);
    for (const PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << "a box: " << p.text.toStdString();
}

// "Not coffee": the goods row with "<>" over every register, alone and beside a mark row.
TEST_F(NoConditionRun, AGoodsRowWithNotEqualLeavesOutTheMarksWhoseGoodsCarryTheWord) {
    ASSERT_EQ(run(QStringLiteral("|WAR|<>|Kaffee"), QStringLiteral("DE,IR,EU,CH,AT"), true), 0) << s->sError.toStdString();
    EXPECT_EQ(s->Suchstring().toStdString(), "WAR <> 'KAFFEE'");
    auto found = hits();
    int coffee = 0;
    for (qint16 code : ew::kCodes) {
        QSet<QString> all;
        for (auto m = ew::markTexts().at(code).begin(); m != ew::markTexts().at(code).end(); ++m) all.insert(m.key());
        const QSet<QString> carriers = ew::carriers(goodsTexts(), code, QStringLiteral("KAFFEE"));
        coffee += int(carriers.size());
        EXPECT_EQ(found[code], all.subtract(carriers)) << "register " << code;
    }
    EXPECT_GT(coffee, 0);

    ASSERT_EQ(run(QStringLiteral("|MAR|=|B*") + U + QStringLiteral("0|WAR|<>|Kaffee"), QStringLiteral("DE"), true), 0)
        << s->sError.toStdString();
    const QSet<QString> b = ew::carriers(ew::markTexts(), 15, QStringLiteral("B*"));
    EXPECT_EQ(hits()[15], QSet<QString>(b).subtract(ew::carriers(goodsTexts(), 15, QStringLiteral("KAFFEE"))))
        << s->Suchstring().toStdString();
}

} // namespace noconditionsearch
