// An expression the search refuses (a term that names no condition, one the parser does
// not take) with the online part on: the search dialog and a batch job refuse it with the
// search's own text before anything goes to the server, as a local run refuses it: no
// order number, no count, no payment dialog, nothing charged. The rows stay to be mended.

#include "OnlineSearchDialogFixture.h"

#include "main/batch/frmBatch.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "search/clsSearch.h"
#include "tests/support/Screenshot.h"

#include <QTreeWidget>

using namespace onlinetest;

namespace {

const QString U = QString(QChar(250));
const QString kColourMark = QStringLiteral("<TYP = 'FM'> schränkt die Suche nicht ein");
const QString kCountryAlone = QStringLiteral("<CRY IN 'FR'> schränkt die Suche im Bestand DE nicht ein");
const QString kColourMarkEN = QStringLiteral("<TYP = 'FM'> does not restrict the search");
const QString kCountryAloneEN = QStringLiteral("<CRY IN 'FR'> does not restrict the search in register DE");

struct Refused {
    const char* name;
    QStringList rows; // the professional page's rows, as saved
    qint32 code;
    QString text;
    QString textEN = {}; // the English program's, where it has its own
    QString shown(bool de) const { return de || textEN.isEmpty() ? text : textEN; }
};

const Refused kRefused[] = {
    // The colour mark is a mark form without a column of its own.
    {"colour mark", {"|MAR|=|ROT", "0|TYP|=|8", "0|STS|=|1"}, hvx::clsSearch::ErrNoCondition, kColourMark,
     kColourMarkEN},
    // A country names a condition in the international register only; without a status
    // row the search asks for marks of every status, online too.
    {"country alone", {"|CRY|IN|FR"}, hvx::clsSearch::ErrNoCondition, kCountryAlone, kCountryAloneEN},
    // A similarity term that begins with a wildcard.
    {"similarity wildcard", {"|MAR|~|*ROT", "0|STS|=|1"}, hvx::clsSearch::ErrStarSimilarity,
     QStringLiteral("<*> bei Ähnlichkeitssuche nicht möglich"), QStringLiteral("<*> not possible in a similarity search")},
};

struct RefusedOnline : RecordingDialog {
    // The professional page with `rows` (the presets emptied first), as the user fills it.
    void professional(const QStringList& rows) {
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(2);
        registers({"DE", "IR", "CH"}, true);
        hvx::MaskModel& m = dialog->ctlSearch()->model();
        for (qint16 i = 1; i <= m.Rows(); ++i)
            if (hvx::RowModel* row = m.Eingabezeile(i)) row->TextSet(QString());
        for (qsizetype i = 0; i < rows.size(); ++i) m.SetSaveString(qint16(i + 1), rows[i]);
        QCoreApplication::processEvents();
    }
};

TEST_F(RefusedOnline, TheSearchDialogRefusesBeforeAnythingGoesOnline) {
    startRecording();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* language : {"DE", "EN"}) {
        param->setPgmSprache(language);
        const bool de = QString::fromLatin1(language) == u"DE";
        for (const Refused& c : kRefused) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            open();
            ASSERT_NO_FATAL_FAILURE(professional(c.rows));
            frmSearch& p = dialog->presenter();
            ASSERT_TRUE(chkOnline()->isChecked()) << "the search goes online";
            const QString expression = p.Suchstring();
            bool paymentShown = false;
            takeListFormat(&paymentShown);
            QTest::mouseClick(weiter(), Qt::LeftButton);
            // A similarity term shows the words of the presearch first.
            if (p.Step == 2) QTest::mouseClick(weiter(), Qt::LeftButton);
            ASSERT_EQ(p.Step, 3);

            // Nothing went to the server: no order number, no count, no payment.
            EXPECT_TRUE(server->requests().isEmpty()) << server->requests().size() << " requests";
            EXPECT_FALSE(paymentShown);
            EXPECT_EQ(server->credit().toStdString(), "250,00");
            EXPECT_TRUE(prompts.prompt->requests().isEmpty());
            // The first register's row says why, in red, with the search's code; the
            // others were not searched; the run can only go back.
            const auto& rows = p.view().rows;
            EXPECT_TRUE(rows[1].error && rows[1].red);
            EXPECT_EQ(rows[1].caption.toStdString(), c.shown(de).toStdString());
            EXPECT_EQ(rows[1].count.toStdString(), QString::number(c.code).toStdString());
            EXPECT_EQ(rowTexts("lblSearch").join(u'|').toStdString(),
                      (QStringList{c.shown(de), (de ? QStringLiteral("Internationale Marken (nicht durchsucht)")
                                               : QStringLiteral("International trademarks (not searched)")),
                                   (de ? QStringLiteral("Schweizer Marken (nicht durchsucht)")
                                       : QStringLiteral("Swiss trademarks (not searched)"))})
                          .join(u'|')
                          .toStdString());
            EXPECT_EQ(lblSuche()->text().toStdString(),
                      de ? "Suche mit Fehlern abgeschlossen." : "Search terminated with errors.");
            EXPECT_EQ(p.lError, c.code);
            EXPECT_EQ(p.sError.toStdString(), c.shown(de).toStdString());
            EXPECT_FALSE(weiter()->isEnabled());
            auto* back = child<QPushButton>("cmdZurück");
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->isEnabled());
            testsupport::screenshot(dialog.get(), QStringLiteral("frmSearch_refused_online_%1_%2")
                                                      .arg(QString::fromLatin1(c.name).replace(u' ', u'_'),
                                                           QString::fromLatin1(language)));
            // Back: the rows are as the user left them, to be mended.
            QTest::mouseClick(back, Qt::LeftButton);
            if (p.Step == 2) QTest::mouseClick(back, Qt::LeftButton);
            EXPECT_EQ(p.Step, 1);
            EXPECT_EQ(p.Suchstring().toStdString(), expression.toStdString());
            EXPECT_TRUE(server->requests().isEmpty());
            dialog.reset();
            hvx::searchMemory() = {};
        }
    }
    EXPECT_TRUE(recorded("GetAuftragsNr").isEmpty());
}

// A batch job that goes online (no status condition) is recorded failed with the search's
// text and code, writes no file and asks the server nothing.
TEST_F(RefusedOnline, ABatchJobIsRefusedBeforeItsOnlinePart) {
    startRecording();
    ASSERT_FALSE(HasFatalFailure());
    testsupport::TempDir results;
    hvx::clsBatch& batch = context->batch;
    batch.Init();
    batch.setName("Wache");
    batch.setPfad(results.file("Wache"));
    batch.setFileName(results.file("Wache.vtp"));
    batch.setUseLastRun("0");
    const QString refusedRows[] = {QStringLiteral("|MAR|=|ROT") + U + QStringLiteral("0|TYP|=|8"),
                                   QStringLiteral("|CRY|IN|FR")};
    const QString texts[] = {kColourMark, kCountryAlone};
    for (const QString& rows : refusedRows)
        batch.AddAuftrag("DE, IR", false, QString(), QStringLiteral("Leer"), QStringLiteral("Professional") + U + rows);
    // Beside them a job that runs: the window goes on after a refusal.
    batch.AddAuftrag("DE", false, QStringLiteral("MAR = 'ROT*' AND STS <= '20'"), QStringLiteral("Rot"),
                     QStringLiteral("Professional") + U + QStringLiteral("0|MAR|=|ROT*") + U + QStringLiteral("0|STS|=|1"));
    hvx::frmBatch w(*context, *prompts.prompt, hvx::BatchWindowPorts{}, nullptr,
                    [] { return QDateTime(QDate(2026, 3, 2), QTime(6, 0)); });
    w.show();
    ASSERT_TRUE(w.tool("ID_Batchstarten")->isEnabled());
    w.tool("ID_Batchstarten")->trigger();
    ASSERT_FALSE(w.presenter().BatchRunning());
    for (qint32 k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const hvx::clsBatchAuftrag* job = batch.Auftrag(k);
        EXPECT_FALSE(job->Erfolgreich());
        EXPECT_EQ(job->ErrorCode(), hvx::clsSearch::ErrNoCondition);
        EXPECT_EQ(job->ErrorDescription().toStdString(), texts[k - 1].toStdString());
        EXPECT_FALSE(QFile::exists(job->FileName()));
    }
    const hvx::clsBatchAuftrag* good = batch.Auftrag(3);
    EXPECT_TRUE(good->Erfolgreich()) << good->ErrorDescription().toStdString();
    // The job that runs has a status row and stays local: nothing at all went to the server.
    EXPECT_TRUE(server->requests().isEmpty()) << server->requests().size() << " requests";
    EXPECT_EQ(server->credit().toStdString(), "250,00");
    for (const hvx::PromptRequest& r : prompts.prompt->requests()) ADD_FAILURE() << "a box: " << r.text.toStdString();
    w.close();
}

} // namespace
