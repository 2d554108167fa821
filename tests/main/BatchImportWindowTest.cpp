// A watch imported through the batch window's Import command, as a user does it over the
// sample edition: the job holds the rows the job editor writes for the same criteria (the
// editor shows them as typed and writes them back unchanged), the run searches them, a
// criterion the editor's mask cannot hold is refused with its line, and a project file
// named without a folder lands beside the project's PATH.

#include "SearchFixture.h"

#include "main/batch/frmBatch.h"
#include "main/batch/frmSucheBatch.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "platform/Ansi.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "support/Lookup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace hvx;

namespace {

const QChar kImportRowSep(0x00FA);

struct BatchImportWindow : searchtest::SearchFixture {
    testsupport::TempDir work;

    void SetUp() override {
        searchtest::SearchFixture::SetUp();
        if (IsSkipped()) return;
        sucheBatchMemory() = {};
        context->batch.Init();
        QDir().mkpath(work.file("imp"));
    }
    void TearDown() override {
        sucheBatchMemory() = {};
        searchtest::SearchFixture::TearDown();
    }
    // The import file: a project writing into "imp", one search of `criteria` in DE.
    QString importFile(const QStringList& criteria, const QString& fileName = QString()) {
        const QString file = work.file("wache.txt");
        QString text = "[PROJECT]\r\nNAME=Wache\r\nPATH=" + work.file("imp") + "\r\nFILENAME=" +
                       (fileName.isEmpty() ? work.file("imp/wache") : fileName) + "\r\n[SEARCH]\r\nNAME=Rot\r\nBESTAND=DE\r\n";
        for (const QString& c : criteria) text += c + "\r\n";
        testsupport::writeAll(file, toAnsi(text));
        return file;
    }
    // The batch window with its Import command answering the file dialog with `file`.
    std::unique_ptr<frmBatch> importThroughTheWindow(const QString& file) {
        BatchWindowPorts ports;
        ports.fileDialog = [file](const FileDialogRequest&) { return file; };
        auto w = std::make_unique<frmBatch>(*context, *prompts.prompt, std::move(ports), nullptr,
                                            [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        w->show();
        prompts.prompt->clear();
        w->tool("ID_Importieren")->trigger();
        return w;
    }
    // The rows of a mask save string after the type letter.
    static QStringList rowsOf(const QString& savestring) { return savestring.split(kImportRowSep).mid(1); }
};

struct ImportCase {
    const char* name;
    std::vector<const char*> criteria;
    std::vector<const char*> values; // what the editor's rows 1, 2, ... show
};

class ImportedJobs : public BatchImportWindow, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportedJobs, ReadAsTheEditorWritesThemAndRun) {
    const ImportCase& c = GetParam();
    QStringList criteria;
    for (const char* line : c.criteria) criteria << QString::fromUtf8(line);
    auto w = importThroughTheWindow(importFile(criteria));
    ASSERT_TRUE(prompts.prompt->requests().isEmpty()) << prompts.prompt->requests().value(0).text.toStdString();
    ASSERT_EQ(context->batch.Count(), 1);
    clsBatchAuftrag* job = context->batch.Auftrag(1);
    const QString imported = job->Suchmaske_Savestring();
    // No value keeps a stray separator of the row after it.
    const QStringList rows = rowsOf(imported);
    ASSERT_EQ(rows.size(), 11) << imported.toStdString();
    for (const QString& row : rows) EXPECT_FALSE(row.endsWith(u'|') && row.count(u'|') > 3) << row.toStdString();

    // The editor opened on the job shows each value as written and, with Finish, writes
    // the job back as it was: the import wrote what the editor writes.
    {
        frmSucheBatch editor(*context, *prompts.prompt, [] {});
        editor.open(1, job);
        editor.show();
        const MaskModel& mask = editor.ctlSearch()->model();
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(mask.Eingabezeile(qint16(k + 1))->Text(), QString::fromUtf8(c.values[k])) << "row " << k + 1;
        EXPECT_TRUE(mask.isValid()) << mask.errorText().toStdString();
        EXPECT_EQ(mask.Suchstring(), job->SuchString());
        QPushButton* finish = editor.findChild<QPushButton*>("cmdWeiter");
        ASSERT_TRUE(finish) << "cmdWeiter";
        ASSERT_TRUE(finish->isEnabled());
        QTest::mouseClick(finish, Qt::LeftButton);
        EXPECT_EQ(context->batch.Auftrag(1)->Suchmaske_Savestring(), imported);
    }

    // The run searches the job's rows and writes its result file.
    w->tool("ID_Batchstarten")->trigger();
    job = context->batch.Auftrag(1);
    EXPECT_EQ(job->ErrorCode(), 0) << job->ErrorDescription().toStdString();
    EXPECT_TRUE(job->Erfolgreich()) << job->ErrorDescription().toStdString();
    EXPECT_TRUE(QFile::exists(job->FileName())) << job->FileName().toStdString();
    EXPECT_TRUE(job->FileName().startsWith(work.file("imp"))) << job->FileName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, ImportedJobs,
    ::testing::Values(ImportCase{"One", {"MAR ~ ROT"}, {"ROT"}},
                      ImportCase{"Two", {"MAR ~ ROT", "CLA IN 9"}, {"ROT", "9"}},
                      ImportCase{"Three", {"MAR ~ ROT", "CLA IN 9", "ADA >= 01.01.2000"}, {"ROT", "9", "01.01.2000"}},
                      ImportCase{"FourWithStatus",
                                 {"MAR = ROT*", "CLA IN 9, 16-18", "ADA >= 01.01.1990", "STS <= 20"},
                                 {"ROT*", "9, 16-18", "01.01.1990", "20"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines the import accepts on their own but the editor's mask cannot hold as written: the
// run would search for something else, so the import refuses them with their line.
TEST_F(BatchImportWindow, ACriterionTheEditorCannotHoldIsRefusedWithItsLine) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"STS = 30", "Wert nicht gültig."},          // no status entry searches it
        {"TYP <> W", "Operator nicht unterstützt."}, // a mark kind is searched with "=" only
        {"TYP = X1", "Wert nicht gültig."},          // no such mark kind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QFile::remove(work.file("imp/wache.vtp"));
        auto w = importThroughTheWindow(importFile({"MAR = ROT*", QString::fromUtf8(c.line)}));
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_EQ(prompts.prompt->requests()[0].text,
                  "Importfehler in Zeile 9\r\n\r\n" + QString::fromUtf8(c.line) + "\r\n\r\n" + QString::fromUtf8(c.message));
        EXPECT_EQ(context->batch.Count(), 0);
        EXPECT_FALSE(QFile::exists(work.file("imp/wache.vtp")));
    }
}

// FILENAME without a folder lies beside PATH, whatever folder the program started in; a
// relative one may not climb out of it.
TEST_F(BatchImportWindow, ARelativeFileNameLandsBesidePath) {
    // Started from a folder of its own, which is restored however the test ends.
    struct StartFolder {
        QString before = QDir::currentPath();
        ~StartFolder() { QDir::setCurrent(before); }
    } start;
    QDir().mkpath(work.file("start"));
    QDir::setCurrent(work.file("start"));
    const struct {
        QString fileName;
        QString written; // blank: refused
    } cases[] = {
        {"Sechzig", work.file("imp/Sechzig.vtp")},
        {"Siebzig.vtp", work.file("imp/Siebzig.vtp")},
        {work.file("anderswo.vtp"), work.file("anderswo.vtp")},
        {"../Achtzig", QString()},
        {"unter/../../Neunzig", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        auto w = importThroughTheWindow(importFile({"MAR = ROT*"}, c.fileName));
        if (c.written.isEmpty()) {
            ASSERT_EQ(prompts.prompt->requests().size(), 1);
            EXPECT_TRUE(prompts.prompt->requests()[0].text.startsWith("Importfehler in Zeile 4\r\n\r\nFILENAME=" + c.fileName))
                << prompts.prompt->requests()[0].text.toStdString();
            EXPECT_EQ(context->batch.Count(), 0);
            continue;
        }
        EXPECT_TRUE(prompts.prompt->requests().isEmpty()) << prompts.prompt->requests().value(0).text.toStdString();
        EXPECT_EQ(context->batch.FileName(), c.written);
        EXPECT_TRUE(QFile::exists(c.written));
        auto* projektPfad = testsupport::child<QLabel>(*w, "lblProjektPfad");
        ASSERT_TRUE(projektPfad);
        EXPECT_EQ(projektPfad->text(), work.file("imp"));
    }
    EXPECT_TRUE(QDir(work.file("start")).entryList(QDir::Files).isEmpty()) << "nothing in the start folder";
    EXPECT_FALSE(QFile::exists(work.file("Achtzig.vtp")));
}

} // namespace
