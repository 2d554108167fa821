// What the print and export dialog starts from in the running program: the export folder
// and format the options saved, the output form and the answers chosen at the last opening, in
// German and in English.

#include "ProgramFixture.h"

#include "main/options/FileEdit.h"
#include "main/options/frmParameter.h"
#include "main/print/Ausgabeformen.h"
#include "main/print/frmPrint.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>

using namespace hvx;

namespace {

class PrintDialogMemory : public programtest::RunningProgram {
protected:
    void SetUp() override {
        programtest::RunningProgram::SetUp();
        m_folder = print::exportZustand(param).ExportFolder;
    }
    void TearDown() override {
        // The dialog's state lives for the program's run: the next test starts afresh.
        print::ExportZustand& z = print::exportZustand(param);
        z.letzteAuswahl.reset();
        z.ExportFormatCode = print::ExportPDF;
        z.ExportFolder = m_folder;
        programtest::RunningProgram::TearDown();
    }
    void openDialog(const char* command, const std::function<void(print::frmPrint&)>& script) {
        withModal<print::frmPrint>([this, command] { commands->action(QString::fromLatin1(command))->trigger(); },
                                   script);
    }
    template <class T>
    static T* child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Options ▸ Paths: the export format entry chosen and the export folder typed over the
    // stored one, then OK.
    void setExportOptions(int entry, const QString& folder) {
        withModal<frmParameter>([this] { commands->action("mnuFileOption")->trigger(); },
                                [&](frmParameter& options) {
                                    auto* tabs = child<QTabBar>(options, "Tab");
                                    ASSERT_TRUE(tabs);
                                    for (int i = 0; i < tabs->count(); ++i)
                                        if (tabs->tabText(i).remove(u'&') == modSprache::GetText(4, 13).remove(u'&'))
                                            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                                    auto* cboExportformat = child<QComboBox>(options, "cboExportformat");
                                    ASSERT_TRUE(cboExportformat);
                                    cboExportformat->setCurrentIndex(entry);
                                    auto* txtPfadExport = child<FileEdit>(options, "txtPfadExport");
                                    ASSERT_TRUE(txtPfadExport);
                                    QLineEdit* path = txtPfadExport->txtFileName();
                                    ASSERT_TRUE(path->isVisible());
                                    path->setFocus();
                                    path->selectAll();
                                    QTest::keyClick(path, Qt::Key_Delete);
                                    QTest::keyClicks(path, folder);
                                    testsupport::clickOn(child<QPushButton>(options, "cmdOK"));
                                });
    }

private:
    QString m_folder;
};

// The export format saved in the options is the one the export dialog opens with, in the
// same run.
TEST_F(PrintDialogMemory, TheOptionsExportFormatReachesTheExportDialogAtOnce) {
    search([](frmSearchDialog& d) { finish(d, "S*"); });
    ASSERT_EQ(program->context().result.AnzListen(), 1);
    openDialog("mnuFileExport", [](print::frmPrint& dlg) {
        auto* cboExportformat = child<QComboBox>(dlg, "cboExportformat");
        ASSERT_TRUE(cboExportformat);
        EXPECT_EQ(cboExportformat->currentIndex(), 0); // PDF, as stored
    });
    const struct {
        int entry;             // the options' export format entry
        const char* ending;    // the export file name's ending the dialog then shows
    } cases[] = {{1, ".rtf"}, {2, ".htm"}, {0, ".pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        withModal<frmParameter>([this] { commands->action("mnuFileOption")->trigger(); },
                                [&c](frmParameter& options) {
                                    auto* cboExportformat = child<QComboBox>(options, "cboExportformat");
                                    ASSERT_TRUE(cboExportformat);
                                    cboExportformat->setCurrentIndex(c.entry);
                                    testsupport::clickOn(child<QPushButton>(options, "cmdOK"));
                                });
        ASSERT_EQ(param.ExportFormat(), print::exportformat(c.entry).code);
        openDialog("mnuFileExport", [&c](print::frmPrint& dlg) {
            auto* cboExportformat = child<QComboBox>(dlg, "cboExportformat");
            ASSERT_TRUE(cboExportformat);
            EXPECT_EQ(cboExportformat->currentIndex(), c.entry);
            auto* txtFileName = child<QLineEdit>(dlg, "txtFileName");
            ASSERT_TRUE(txtFileName);
            EXPECT_TRUE(txtFileName->text().endsWith(QLatin1String(c.ending)));
        });
    }
}

// The export folder saved in the options is the one the export dialog proposes at once,
// with its separator, whatever folder the dialog proposed before in this run.
TEST_F(PrintDialogMemory, TheOptionsExportFolderReachesTheExportDialogAtOnce) {
    search([](frmSearchDialog& d) { finish(d, "S*"); });
    ASSERT_EQ(program->context().result.AnzListen(), 1);
    QString before;
    openDialog("mnuFileExport", [&before](print::frmPrint& dlg) {
        auto* txtFileName = child<QLineEdit>(dlg, "txtFileName");
        ASSERT_TRUE(txtFileName);
        before = txtFileName->text();
        testsupport::clickOn(child<QPushButton>(dlg, "cmdCancel"));
    });
    ASSERT_FALSE(before.isEmpty());
    const struct {
        const char* folder; // below the test's folder, as typed
        int entry;          // the export format entry
        const char* file;   // the name the export dialog then proposes
    } cases[] = {{"Exporte neu", 1, "Exporte neu/Export.rtf"},
                 {"Exporte neu/Kunde A/", 2, "Exporte neu/Kunde A/Export.htm"},
                 {"Exporte alt", 0, "Exporte alt/Export.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = dir.file(QString::fromUtf8(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_NE(before, dir.file(QString::fromUtf8(c.file)));
        setExportOptions(c.entry, folder);
        ASSERT_EQ(param.PfadExport().toStdString(), folder.toStdString()) << "stored as typed";
        openDialog("mnuFileExport", [&](print::frmPrint& dlg) {
            auto* cboExportformat = child<QComboBox>(dlg, "cboExportformat");
            ASSERT_TRUE(cboExportformat);
            EXPECT_EQ(cboExportformat->currentIndex(), c.entry);
            auto* txtFileName = child<QLineEdit>(dlg, "txtFileName");
            ASSERT_TRUE(txtFileName);
            EXPECT_EQ(txtFileName->text().toStdString(),
                      dir.file(QString::fromUtf8(c.file)).toStdString());
            if (c.entry == 1)
                testsupport::screenshot(&dlg, QStringLiteral("frmPrint_export_folder_from_options"));
            testsupport::clickOn(child<QPushButton>(dlg, "cmdCancel"));
        });
    }
    // A file name the user typed in the folder the options keep is proposed again.
    const QString own = dir.file("Exporte alt/Kunde.pdf");
    openDialog("mnuFileExport", [&](print::frmPrint& dlg) {
        auto* txtFileName = child<QLineEdit>(dlg, "txtFileName");
        ASSERT_TRUE(txtFileName);
        txtFileName->setText(own);
        testsupport::clickOn(child<QPushButton>(dlg, "cmdCancel"));
    });
    setExportOptions(0, dir.file("Exporte alt"));
    openDialog("mnuFileExport", [&](print::frmPrint& dlg) {
        auto* txtFileName = child<QLineEdit>(dlg, "txtFileName");
        ASSERT_TRUE(txtFileName);
        EXPECT_EQ(txtFileName->text().toStdString(), own.toStdString());
        testsupport::clickOn(child<QPushButton>(dlg, "cmdCancel"));
    });
}

// Opened a second time, print and export start from the output form and the answers
// chosen at the first opening, in either language.
TEST_F(PrintDialogMemory, TheSecondOpeningKeepsTheOutputFormAndTheAnswers) {
    search([](frmSearchDialog& d) { finish(d, "S*"); });
    ASSERT_EQ(program->context().result.AnzListen(), 1);
    const struct {
        const char* language;
        const char* languageCommand;
        const char* command;
    } cases[] = {{"DE", "mnuFileLanguageDeutsch", "mnuFilePrint"},
                 {"EN", "mnuFileLanguageEnglisch", "mnuFilePrint"},
                 {"DE", "mnuFileLanguageDeutsch", "mnuFileExport"},
                 {"EN", "mnuFileLanguageEnglisch", "mnuFileExport"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.command);
        commands->action(QString::fromLatin1(c.languageCommand))->trigger();
        ASSERT_EQ(param.PgmSprache(), QLatin1String(c.language));
        QString form;
        bool ohneTicked = false;
        int count = -1;
        openDialog(c.command, [&](print::frmPrint& dlg) {
            auto* forms = child<QComboBox>(dlg, "cboAusgabeform");
            ASSERT_TRUE(forms);
            ASSERT_GE(forms->count(), 3);
            // Another form than the one shown, and the unanswered marks' tick turned over.
            const int other = forms->currentIndex() == 1 ? 2 : 1;
            forms->setCurrentIndex(other);
            form = forms->currentText();
            auto* ohne = child<QCheckBox>(dlg, "chkUnbeantwortete");
            ASSERT_TRUE(ohne->isEnabled());
            ohne->setChecked(!ohne->isChecked());
            ohneTicked = ohne->isChecked();
            count = dlg.PrintCount();
            testsupport::clickOn(child<QPushButton>(dlg, "cmdCancel"));
        });
        ASSERT_FALSE(form.isEmpty());
        openDialog(c.command, [&](print::frmPrint& dlg) {
            auto* cboAusgabeform = child<QComboBox>(dlg, "cboAusgabeform");
            ASSERT_TRUE(cboAusgabeform);
            EXPECT_EQ(cboAusgabeform->currentText(), form);
            auto* chkUnbeantwortete = child<QCheckBox>(dlg, "chkUnbeantwortete");
            ASSERT_TRUE(chkUnbeantwortete);
            EXPECT_EQ(chkUnbeantwortete->isChecked(), ohneTicked);
            EXPECT_EQ(dlg.PrintCount(), count);
            testsupport::screenshot(&dlg, QStringLiteral("frmPrint_second_%1_%2")
                                              .arg(QLatin1String(c.language), QLatin1String(c.command + 7)));
            testsupport::clickOn(child<QPushButton>(dlg, "cmdCancel"));
        });
        // The settings keep the form for the next run.
        EXPECT_EQ(param.PrtAusgabeForm(), form);
    }
}

} // namespace
