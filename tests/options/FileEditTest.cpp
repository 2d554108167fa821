/*
 * Drives a path field through its browse button and checks the text it ends with and how often it
 * signals Change. In file mode a function set on the field, or for the whole program, takes the
 * place of the file dialog. In folder mode the click blocks inside a modal picker, so the answer
 * has to be queued before the click. The picker is also tested alone against a plain line edit,
 * which it may write only on OK. The fixture supplies the language and a fresh folder tree.
 */
#include "main/options/FileEdit.h"

#include "common/modSprache.h"
#include "main/options/frmDirectory.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace hvx;

namespace {

// Runs `answer` on the picker as soon as the browse button has opened it.
void onPicker(const std::function<void(frmDirectory&)>& answer) {
    // The timer fires once an event loop runs, here the one of the modal picker, so this has to be
    // called before the click. The lambda holds a copy of the answer because the function has
    // returned by then; whatever the answer captures by reference must outlive the click.
    QTimer::singleShot(0, [answer] {
        auto* picker = qobject_cast<frmDirectory*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        answer(*picker);
    });
}

// Waits until the picker's list shows the entries of its folder.
void waitForListing(frmDirectory& picker) {
    // QFileSystemModel reads folders in the background, so the rows arrive later. The root index
    // is fetched anew on each try because opening another folder changes it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QModelIndex root = picker.ftw1()->rootIndex();
        return picker.model()->rowCount(root) > 0;
    }));
}

// Sorted, so that a comparison does not depend on the row order of the model.
QStringList listed(frmDirectory& picker) {
    QStringList names;
    const QModelIndex root = picker.ftw1()->rootIndex();
    for (int i = 0; i < picker.model()->rowCount(root); ++i) names << picker.model()->fileName(picker.model()->index(i, 0, root));
    names.sort();
    return names;
}

class FileEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads m_sprache when it is called, so a test switches the language by
        // assigning the member.
        modSprache::setProgrammSpracheQuelle([this] { return m_sprache; });
        QDir(m_dir.path()).mkpath(QStringLiteral("Export/Unter"));
        // Exists only to be left out: the picker's listing below shows ".." and Export, not this
        // folder.
        QDir(m_dir.path()).mkpath(QStringLiteral(".versteckt"));
    }
    // The language source is global and holds a pointer to this fixture, so it has to go before
    // the fixture does.
    void TearDown() override { modSprache::setProgrammSpracheQuelle({}); }

    QString m_sprache = QStringLiteral("DE");
    testsupport::TempDir m_dir;
};

TEST_F(FileEditTest, FileModeRaisesChangeOnceAfterCancelAndTwiceForANewFile) {
    FileEdit field;
    field.setDialogType(1);
    field.setHeader(QStringLiteral("Projekt wählen"));
    field.setBasePath(m_dir.path());
    field.setFilter(QStringLiteral("Projekte|*.vtp|Alle Dateien|*.*"));
    field.setText(QStringLiteral("/alt/a.vtp"));
    QList<FileDialogRequest> requests;
    QString answer;
    // The answer is captured by reference: the same function first returns an empty text, which
    // means cancel, and later a file.
    field.setFileDialog([&](const FileDialogRequest& r) {
        requests << r;
        return answer;
    });
    QSignalSpy change(&field, &FileEdit::Change);

    QTest::mouseClick(field.cmdBrowse(), Qt::LeftButton);
    // A cancelled dialog still signals Change once, although the text stays as it was.
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(field.Text(), QStringLiteral("/alt/a.vtp"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("Projekt wählen"));
    EXPECT_EQ(requests[0].startFolder, m_dir.path());
    EXPECT_EQ(requests[0].fileName, QStringLiteral("/alt/a.vtp"));
    // Label and pattern pairs become one entry each, and the pattern *.* becomes a plain *.
    EXPECT_EQ(requests[0].filters, (QStringList{QStringLiteral("Projekte (*.vtp)"), QStringLiteral("Alle Dateien (*)")}));
    EXPECT_FALSE(requests[0].save);

    change.clear();
    answer = QStringLiteral("/neu/b.vtp");
    QTest::mouseClick(field.cmdBrowse(), Qt::LeftButton);
    // One signal comes from the changed text and one from the finished dialog.
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(field.Text(), QStringLiteral("/neu/b.vtp"));

    change.clear();
    // Setting the text the field already holds signals nothing; a different text signals once.
    field.setText(QStringLiteral("/neu/b.vtp"));
    EXPECT_EQ(change.count(), 0);
    field.setText(QStringLiteral("/neu/c.vtp"));
    EXPECT_EQ(change.count(), 1);
}

TEST_F(FileEditTest, FileModeUsesTheProgramDialogWhenTheFieldHasNone) {
    FileEdit field;
    field.setDialogType(1);
    int asked = 0;
    FileEdit::setDefaultFileDialog([&](const FileDialogRequest&) {
        ++asked;
        return QStringLiteral("/x/y.vtp");
    });
    field.browse();
    // The default dialog belongs to the program, not to this field, and its lambda refers to a
    // local variable, so it is removed before the test ends.
    FileEdit::setDefaultFileDialog({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(field.Text(), QStringLiteral("/x/y.vtp"));
}

TEST_F(FileEditTest, FilterTextsBecomeDialogFilters) {
    // Text already in Qt's form is only split at the double semicolons. In the pipe form
    // "*.txt;*.csv" turns into "*.txt *.csv", and a last label without a pattern is dropped, so
    // "Alle|*.*|Rest" gives one filter.
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"Projekte (*.vtp);;Alle (*)", {QStringLiteral("Projekte (*.vtp)"), QStringLiteral("Alle (*)")}},
        {"Text|*.txt;*.csv", {QStringLiteral("Text (*.txt *.csv)")}},
        {"Alle|*.*|Rest", {QStringLiteral("Alle (*)")}},
    };
    for (const auto& c : cases) EXPECT_EQ(FileEdit::filterList(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST_F(FileEditTest, FolderModeCancelRaisesChangeOnceAndKeepsTheText) {
    for (const char* sprache : {"DE", "EN"}) {
        m_sprache = QString::fromLatin1(sprache);
        FileEdit field;
        field.setDialogType(2);
        field.setText(m_dir.path());
        QSignalSpy change(&field, &FileEdit::Change);
        QString title;
        onPicker([&](frmDirectory& picker) {
            title = picker.windowTitle();
            QTest::mouseClick(picker.cmdCancel(), Qt::LeftButton);
        });
        // The click returns only after the picker has closed, so the title and the signal count
        // are final on the next line.
        QTest::mouseClick(field.cmdBrowse(), Qt::LeftButton);
        EXPECT_EQ(change.count(), 1);
        EXPECT_EQ(field.Text(), m_dir.path());
        EXPECT_EQ(title, m_sprache == u"DE" ? QStringLiteral("Verzeichnis wählen") : QStringLiteral("Choose directory"));
    }
}

TEST_F(FileEditTest, FolderModeOkWritesTheFolderTheUserOpened) {
    FileEdit field;
    field.setText(m_dir.path()); // a new field holds 0: the folder picker
    QSignalSpy change(&field, &FileEdit::Change);
    onPicker([&](frmDirectory& picker) {
        waitForListing(picker);
        EXPECT_EQ(listed(picker), (QStringList{QStringLiteral(".."), QStringLiteral("Export")}));
        const QModelIndex root = picker.ftw1()->rootIndex();
        for (int i = 0; i < picker.model()->rowCount(root); ++i) {
            const QModelIndex entry = picker.model()->index(i, 0, root);
            // Emitted by hand in place of the user's double click or Enter key on the entry.
            if (picker.model()->fileName(entry) == u"Export") emit picker.ftw1()->activated(entry);
        }
        EXPECT_EQ(picker.lblPfad()->text(), m_dir.path() + QStringLiteral("/Export"));
        // Opening Export starts a new listing; without this wait the screenshot could show an
        // empty list.
        waitForListing(picker);
        testsupport::screenshot(&picker, QStringLiteral("frmDirectory"));
        QTest::mouseClick(picker.cmdOK(), Qt::LeftButton);
    });
    QTest::mouseClick(field.cmdBrowse(), Qt::LeftButton);
    EXPECT_EQ(field.Text(), m_dir.path() + QStringLiteral("/Export"));
    EXPECT_EQ(change.count(), 2); // the text box, then the closed picker
}

TEST_F(FileEditTest, PickerGoesUpAndWritesOnlyOnOk) {
    // Stands in for the text box of a field; the picker takes its start folder from it.
    QLineEdit target(m_dir.path() + QStringLiteral("/Export/Unter"));
    {
        frmDirectory picker;
        picker.setBackFolder(&target);
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Verzeichnis auswählen"));
        EXPECT_EQ(picker.cmdOK()->text(), QStringLiteral("&OK"));
        EXPECT_EQ(picker.cmdCancel()->text(), QStringLiteral("A&bbrechen"));
        EXPECT_EQ(picker.lblPfad()->text(), m_dir.path() + QStringLiteral("/Export/Unter"));
        waitForListing(picker);
        const QModelIndex root = picker.ftw1()->rootIndex();
        emit picker.ftw1()->activated(picker.model()->index(0, 0, root)); // ".." is the only entry
        // Going up moves only the picker's own folder. The target still reads Export/Unter, as the
        // check after Cancel shows.
        EXPECT_EQ(picker.currentFolder(), m_dir.path() + QStringLiteral("/Export"));
        picker.show();
        QTest::mouseClick(picker.cmdCancel(), Qt::LeftButton);
        EXPECT_EQ(target.text(), m_dir.path() + QStringLiteral("/Export/Unter"));
    }
    frmDirectory picker;
    picker.setBackFolder(&target);
    picker.show();
    picker.close(); // the window's own close button
    EXPECT_EQ(target.text(), m_dir.path() + QStringLiteral("/Export/Unter"));
    picker.show();
    QTest::mouseClick(picker.cmdOK(), Qt::LeftButton);
    // This second picker started from the unchanged target and was not moved, so OK writes the
    // same path back.
    EXPECT_EQ(target.text(), m_dir.path() + QStringLiteral("/Export/Unter"));

    // Set before the next picker is built, because its texts are checked without any further call.
    m_sprache = QStringLiteral("EN");
    frmDirectory english;
    EXPECT_EQ(english.windowTitle(), QStringLiteral("Choose directory"));
    EXPECT_EQ(english.cmdCancel()->text(), QStringLiteral("&Cancel"));
}

} // namespace
