// A row whose value gives no term ("!!", "&", "+ -" in a text row, a vowel row without a
// vowel) is refused at its row on every route to a search: typed into the search dialog's
// pages, restored from a saved default, run as a batch job, written in the job editor and
// imported into a batch project. Nothing is searched for the other rows alone in its place
// (the status row's preset "Alle gültigen" alone found every valid mark of the edition);
// once the row holds something to search, the search finds what the edition's texts hold.

#include "DrivenSearchDialog.h"

#include "main/batch/BatchRunner.h"
#include "main/batch/frmBatch.h"
#include "main/batch/frmSucheBatch.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "platform/Ansi.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "support/Lookup.h"
#include "tests/support/EditionWords.h"
#include "tests/support/ExactTexts.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace hvx;

namespace noterm {

namespace ew = editionwords;

const QString U = QString(QChar(250));

enum class Hint { Zeichen, Exakt, Vokal };

// The row's message as the mask shows it (German).
QString message(int row, const QString& typed, Hint hint) {
    const QString head = QStringLiteral("Ungültiger Suchstring in Zeile %1: \"%2\" ").arg(row).arg(typed);
    if (hint == Hint::Vokal)
        return head + QStringLiteral("enthält keinen Vokal. Bitte geben Sie die Vokale der Marke ein (A, E, I, O, U, Y).");
    return head + QStringLiteral("enthält kein Zeichen, nach dem gesucht werden kann. Bitte geben Sie mindestens einen "
                                 "Buchstaben oder eine Ziffer ein") +
           (hint == Hint::Exakt ? QStringLiteral(" oder verwenden Sie den == Operator, um genau diesen Text zu suchen.")
                                : QStringLiteral("."));
}

// The marks of the sample edition whose texts carry `typed` (mark texts) or are exactly it
// (owner names), by register.
std::map<qint16, QSet<QString>> expected(const QString& mark, const QString& ownerExactly) {
    std::map<qint16, QSet<QString>> out;
    for (qint16 code : ew::kCodes) {
        out[code] = ew::carriers(ew::markTexts(), code, mark);
        if (!ownerExactly.isEmpty()) out[code] += exacttexts::holders(ew::ownerTexts(), code, ownerExactly, false);
    }
    return out;
}

// ---- The search dialog as a user drives it -------------------------------------------------

struct NoTermDialog : searchtest::DrivenSearchDialog {};

// The identity and similarity pages: the mark row alone holds a value, the status row stays
// at its preset "Alle gültigen".
TEST_F(NoTermDialog, TheIdentityAndSimilarityPagesRefuseTheMarkRowAndSearchNothing) {
    const struct {
        int page;
        int statusRow;
        const char* name;
    } pages[] = {{0, 4, "identity"}, {1, 2, "similarity"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        page(p.page);
        auto* status = row(p.statusRow)->findChild<QComboBox*>("cboStatus");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->currentText(), QStringLiteral("Alle gültigen"));
        for (const QString& typed : {QStringLiteral("!!"), QStringLiteral("&"), QStringLiteral("+ -")}) {
            SCOPED_TRACE(typed.toStdString());
            type(1, typed);
            EXPECT_EQ(shown(), message(1, typed, Hint::Zeichen));
            EXPECT_TRUE(mask().Eingabezeile(1)->valueRefused());
            expectNothingSearched();
        }
        testsupport::screenshot(dialog.get(), QStringLiteral("search_row_without_term_%1").arg(QLatin1String(p.name)));
    }

    // With a word to search (and the status row blank) the search finds the marks whose
    // texts carry it, in every register.
    page(0);
    type(1, QStringLiteral("Rot"));
    pick(4, "cboStatus", QString());
    EXPECT_EQ(shown(), QStringLiteral("MAR = 'ROT'"));
    const auto want = expected(QStringLiteral("ROT"), QString());
    const auto found = search();
    int total = 0;
    for (qint16 code : ew::kCodes) {
        total += int(want.at(code).size());
        EXPECT_EQ(found.count(code) ? found.at(code) : QSet<QString>(), want.at(code)) << "register " << code;
    }
    EXPECT_GT(total, 0);
}

// The professional page: "Rot" ODER an owner "!!" was (MAR = 'ROT') OR (STS <= '20'). The
// owner row is refused and points to the exact text; with "==" the search runs.
TEST_F(NoTermDialog, TheProfessionalPageRefusesAnOwnerWithoutTermInAnOrGroup) {
    page(2);
    type(1, QStringLiteral("Rot"));
    pick(3, "cboAndOr", QStringLiteral("ODER"));
    type(3, QStringLiteral("!!"));
    EXPECT_EQ(shown(), message(3, QStringLiteral("!!"), Hint::Exakt));
    expectNothingSearched();
    testsupport::screenshot(dialog.get(), QStringLiteral("search_row_without_term_professional"));

    pick(3, "cboOperator", QStringLiteral("=="));
    pick(9, "cboStatus", QString());
    EXPECT_EQ(shown(), QStringLiteral("(MAR = 'ROT') OR (INH == '!!')"));
    const auto want = expected(QStringLiteral("ROT"), QStringLiteral("!!"));
    const auto found = search();
    for (qint16 code : ew::kCodes)
        EXPECT_EQ(found.count(code) ? found.at(code) : QSet<QString>(), want.at(code)) << "register " << code;
}

// A default saved with such a row opens with the row refused, on the page it was saved for.
TEST_F(NoTermDialog, ASavedDefaultWithARowWithoutTermOpensRefused) {
    const struct {
        int page;
        const char* typed;
        Hint hint;
    } cases[] = {{0, "&", Hint::Zeichen}, {2, "!!", Hint::Exakt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        page(c.page);
        type(1, QString::fromLatin1(c.typed));
        testsupport::clickOn(child<QPushButton>("cmdSaveAsDefault"));
        testsupport::clickOn(child<QPushButton>("cmdCancel"));
        dialog.reset();
        searchMemory() = {}; // a new program run
        open();
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->currentIndex(), c.page);
        EXPECT_EQ(row(1)->txtValue()->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(shown(), message(1, QString::fromLatin1(c.typed), c.hint));
        EXPECT_FALSE(mask().isValid());
        expectNothingSearched();
    }
}

// ---- Batch jobs, the job editor and the import ---------------------------------------------

struct NoTermBatch : searchtest::SearchFixture {
    testsupport::TempDir work;

    void SetUp() override {
        searchtest::SearchFixture::SetUp();
        if (IsSkipped()) return;
        sucheBatchMemory() = {};
        param->setSucheDE(true);
        param->setSucheIRmS(true);
        clsBatch& batch = context->batch;
        batch.Init();
        batch.setName(QStringLiteral("Wache"));
        batch.setPfad(work.file(QStringLiteral("ergebnisse")));
        batch.setFileName(work.file(QStringLiteral("wache.vtp")));
        QDir().mkpath(work.file(QStringLiteral("imp")));
    }
    void TearDown() override {
        sucheBatchMemory() = {};
        searchtest::SearchFixture::TearDown();
    }
    // The import file: a project writing into "imp", one search of `criteria` in DE; the
    // criteria start at line 8.
    QString importFile(const QStringList& criteria) {
        const QString file = work.file(QStringLiteral("wache.txt"));
        QString text = QStringLiteral("[PROJECT]\r\nNAME=Wache\r\nPATH=") + work.file(QStringLiteral("imp")) +
                       QStringLiteral("\r\nFILENAME=") + work.file(QStringLiteral("imp/wache")) +
                       QStringLiteral("\r\n[SEARCH]\r\nNAME=Rot\r\nBESTAND=DE\r\n");
        for (const QString& c : criteria) text += c + QStringLiteral("\r\n");
        testsupport::writeAll(file, toAnsi(text));
        return file;
    }
};

TEST_F(NoTermBatch, AJobWithSuchARowFailsWithTheRowsTextAndWritesNoFile) {
    BatchRunView view;
    clsBatch& batch = context->batch;
    struct Job {
        QString savestring, text;
    };
    const Job refused[] = {
        {QStringLiteral("Identical") + U + QStringLiteral("|MAR|=|!!") + U + QStringLiteral("0|REG|IN|") + U +
             QStringLiteral("0|INH|=|") + U + QStringLiteral("0|STS|=|1"),
         message(1, QStringLiteral("!!"), Hint::Zeichen)},
        {QStringLiteral("Professional") + U + QStringLiteral("|MAR|=|Rot") + U + QStringLiteral("1|INH|=|!!") + U +
             QStringLiteral("0|STS|=|1"),
         message(2, QStringLiteral("!!"), Hint::Exakt)},
        {QStringLiteral("Professional") + U + QStringLiteral("|VOC|=|BCD") + U + QStringLiteral("0|STS|=|1"),
         message(1, QStringLiteral("BCD"), Hint::Vokal)},
    };
    for (const Job& j : refused)
        batch.AddAuftrag(QStringLiteral("DE,IR"), false, QString(), QStringLiteral("Leer"), j.savestring);
    batch.AddAuftrag(QStringLiteral("DE"), false, QStringLiteral("MAR = 'ROT*'"), QStringLiteral("Rot"),
                     QStringLiteral("Professional") + U + QStringLiteral("|MAR|=|ROT*"));
    BatchRunner runner(*context, view, [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    runner.Ausfuehren(-1);
    for (qint32 k = 1; k <= qint32(std::size(refused)); ++k) {
        SCOPED_TRACE(k);
        const clsBatchAuftrag* job = batch.Auftrag(k);
        EXPECT_FALSE(job->Erfolgreich());
        EXPECT_NE(job->ErrorCode(), 0);
        EXPECT_EQ(job->ErrorDescription(), refused[k - 1].text);
        EXPECT_FALSE(QFile::exists(job->FileName()));
    }
    const clsBatchAuftrag* good = batch.Auftrag(qint32(std::size(refused)) + 1);
    EXPECT_TRUE(good->Erfolgreich()) << good->ErrorDescription().toStdString();
    EXPECT_EQ(good->AnzahlErgebnisse(), ew::carriers(ew::markTexts(), 15, QStringLiteral("ROT*")).size());
    for (const PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << "a box: " << p.text.toStdString();
}

TEST_F(NoTermBatch, TheJobEditorRefusesTheRowAndAddsNothing) {
    auto e = std::make_unique<frmSucheBatch>(*context, *prompts.prompt, [] {});
    e->open(0, nullptr);
    e->show();
    QApplication::setActiveWindow(e.get());
    QLineEdit* box = e->ctlSearch()->Suchzeile(1)->txtValue();
    for (const QString& typed : {QStringLiteral("!!"), QStringLiteral("+ -")}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
        QCoreApplication::processEvents();
        EXPECT_EQ(e->lblSuche()->text().trimmed(), message(1, typed, Hint::Exakt));
        EXPECT_FALSE(e->cmdHinzufuegen()->isEnabled());
        EXPECT_FALSE(e->cmdWeiter()->isEnabled());
    }
    testsupport::screenshot(e.get(), QStringLiteral("batch_editor_row_without_term"));
    QTest::keyClicks(box, QStringLiteral("Rot"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(e->cmdHinzufuegen()->isEnabled()) << e->lblSuche()->text().toStdString();
    EXPECT_EQ(context->batch.Count(), 0);
}

// Imported through the batch window (the editor's mask lent to it) and read alone: the
// line is refused with a text that says what to type, and no project file is written.
TEST_F(NoTermBatch, AnImportWithSuchAValueIsRefusedWithItsLine) {
    const QString zeichen = QStringLiteral("Der Wert enthält kein Zeichen, nach dem gesucht werden kann. Bitte geben "
                                           "Sie mindestens einen Buchstaben oder eine Ziffer ein.");
    const struct {
        const char* line;
        QString text;
        bool windowOnly; // only the editor's mask sees it (a vowel row's vowels)
    } cases[] = {
        {"INH = !!", zeichen, false},
        {"MAR = -", zeichen, false},
        {"FAR = &", zeichen, false},
        {"REG IN #", zeichen, false},
        {"VOC = BCD",
         QStringLiteral("Der Wert enthält keinen Vokal. Bitte geben Sie die Vokale der Marke ein (A, E, I, O, U, Y)."),
         true},
    };
    const QString project = work.file(QStringLiteral("imp/wache.vtp"));
    for (const auto& c : cases) {
        for (const bool window : {true, false}) {
            if (!window && c.windowOnly) continue;
            SCOPED_TRACE(std::string(c.line) + (window ? " (window)" : " (alone)"));
            QFile::remove(project);
            const QString file = importFile({QStringLiteral("MAR = ROT*"), QString::fromLatin1(c.line)});
            prompts.prompt->clear();
            if (window) {
                BatchWindowPorts ports;
                ports.fileDialog = [file](const FileDialogRequest&) { return file; };
                frmBatch w(*context, *prompts.prompt, std::move(ports), nullptr,
                           [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
                w.show();
                prompts.prompt->clear();
                w.tool(QStringLiteral("ID_Importieren"))->trigger();
            } else {
                EXPECT_FALSE(context->batch.Import(file, QStringLiteral("DE"), *prompts.prompt));
            }
            ASSERT_EQ(prompts.prompt->requests().size(), 1);
            EXPECT_EQ(prompts.prompt->requests()[0].text,
                      QStringLiteral("Importfehler in Zeile 9\r\n\r\n") + QString::fromLatin1(c.line) +
                          QStringLiteral("\r\n\r\n") + c.text);
            EXPECT_EQ(context->batch.Count(), 0);
            EXPECT_FALSE(QFile::exists(project));
        }
    }
    // The English text.
    prompts.prompt->clear();
    EXPECT_FALSE(context->batch.Import(importFile({QStringLiteral("INH = &")}), QStringLiteral("EN"), *prompts.prompt));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text,
              QStringLiteral("Importerror in Line 8\r\n\r\nINH = &\r\n\r\nThe value holds no character that can be "
                             "searched for. Please enter at least one letter or digit."));
}

} // namespace noterm
