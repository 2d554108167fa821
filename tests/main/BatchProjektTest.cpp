// The new-project dialog driven as a user would: the proposed name, the derived path, the
// names OK refuses, the overwrite question, and the project and folder it leaves behind.

#include "common/modSprache.h"
#include "main/core/clsBatch.h"
#include "main/batch/frmBatchProjekt.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/options/FileEdit.h"
#include "platform/Ansi.h"
#include "tests/support/Lookup.h"
#include "tests/support/PromptScope.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Opens the project dialog on a context whose batch and parameters live only in temporary folders,
// works it with keys and clicks, and then compares four places: the dialog, the recorded prompts,
// the batch in memory and the files on disk. The parameters supply the folder and language a
// dialog starts with, so they are set before open(). Answers to questions must be queued before
// the click that raises them. The batch starts out named "Vorher", and a test that expects OK or
// Cancel to change nothing looks for that name afterwards.
struct BatchProjekt : ::testing::Test {
    testsupport::TempDir config, dir;
    // Read while the fixture is constructed, so before SetUp replaces the variable; TearDown puts
    // this value back for the tests that follow.
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::PromptScope prompts;
    clsParam param;
    // Must stay declared after param: members are initialised in declaration order and the context
    // is built from it.
    ProgramContext context{param};

    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        param.setPgmSprache("DE");
        param.setPfadBatch(dir.path());
        context.batch.Init();
        context.batch.setName("Vorher");
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", savedConfig); }
    // Each call builds a new dialog on the same context and prompt, so a second dialog starts from
    // whatever folder the first one left in param.
    std::unique_ptr<frmBatchProjekt> open() {
        auto d = std::make_unique<frmBatchProjekt>(context, *prompts.prompt);
        d->show();
        return d;
    }
    // Typed over the selected text (pasted: the test keyboard knows no umlauts).
    static void retype(QLineEdit* box, const QString& text) {
        // Selecting everything first makes the single Delete empty the box, so the inserted text
        // stands alone. An empty text leaves the box empty, which the refusal cases rely on.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        box->insert(text);
    }
};

TEST_F(BatchProjekt, ProposesAFreeNameInBothLanguages) {
    // Numbers 1 and 2 are taken by project files, so the first free proposal is "Projekt 3".
    for (const char* name : {"Projekt 1.vtp", "Projekt 2.vtp"}) testsupport::writeAll(dir.file(name), "x");
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Projekt");
    EXPECT_EQ(d->txtName()->text(), "Projekt 3");
    EXPECT_EQ(d->txtName()->selectedText(), "Projekt 3") << "typing replaces the proposal";
    EXPECT_EQ(d->txtPfad()->Text(), dir.path());
    EXPECT_EQ(d->lblFileName()->text(), dir.path() + "/Projekt 3");
    auto* header = testsupport::child<QLabel>(*d, "lblHeader");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "Vantrel-Batch-Projekt erstellen");
    EXPECT_TRUE(d->cmdOK()->isEnabled());
    testsupport::screenshot(d.get(), "batch_project_DE");

    // The language counts from the next dialog on. The files on disk are called "Projekt", so the
    // English base name "Project" is still free at number 1.
    param.setPgmSprache("EN");
    auto english = open();
    EXPECT_EQ(english->txtName()->text(), "Project 1");
    EXPECT_EQ(english->cmdCancel()->text(), "&Cancel");
    testsupport::screenshot(english.get(), "batch_project_EN");
    // A folder that does not exist holds no taken names, so counting starts at 1.
    EXPECT_EQ(frmBatchProjektPresenter::GetFreeName(dir.file("fehlt"), "Projekt"), "Projekt 1");
}

TEST_F(BatchProjekt, DerivedPathAndTheNamesOKRefuses) {
    auto d = open();
    // The folder ends in a slash here, yet the derived path must show only one between folder and
    // name.
    d->txtPfad()->setText(dir.path() + "/");
    struct Case {
        const char* name;
        const char* tail; // after the folder's "/"
        // Kept apart from tail because a name can leave characters over and still be refused:
        // "_-!" survives whole but has no letter or digit.
        bool ok;
    } cases[] = {
        {"Sonne & Mond", "Sonne  Mond", true},   {"Café Bär_ß", "Caf Bär_ß", true},
        {"  Wache  ", "Wache", true},            {"a/b", "ab", true},
        {".versteckt", "versteckt", true},       {"", "", false},
        {"...", "", false},                      {"..", "", false},
        {"&&", "", false},                       {"_-!", "_-!", false},
    };
    // The path drops characters instead of replacing them: "Sonne & Mond" loses the "&" and keeps
    // both blanks around it. "é" goes while "ä" and "ß" stay, outer blanks and leading dots are
    // cut, and a name with nothing left disables OK.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retype(d->txtName(), QString::fromUtf8(c.name));
        EXPECT_EQ(d->lblFileName()->text(), dir.path() + "/" + QString::fromUtf8(c.tail));
        EXPECT_EQ(d->cmdOK()->isEnabled(), c.ok);
    }
    // The last case left OK disabled, so this click must do nothing. A new case added at the end
    // has to be a refused one too.
    QTest::mouseClick(d->cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(context.batch.Name(), "Vorher");
}

TEST_F(BatchProjekt, OKCreatesTheProjectAndAsksBeforeOverwriting) {
    // Neither level exists yet, so OK has to create the whole chain of folders.
    const QString folder = dir.file("neu/tiefer");
    auto d = open();
    d->txtPfad()->setText(folder);
    retype(d->txtName(), "  Marken & Co ");
    QTest::mouseClick(d->cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    const QString derived = folder + "/Marken  Co";
    // The batch keeps the name as typed, outer blanks and "&" included; only the path is built
    // from the reduced form "Marken  Co".
    EXPECT_EQ(context.batch.Name(), "  Marken & Co ");
    EXPECT_EQ(context.batch.Pfad(), derived + "/");
    EXPECT_EQ(context.batch.FileName(), derived + ".vtp");
    EXPECT_EQ(param.PfadBatch(), folder);
    EXPECT_TRUE(QFileInfo(derived).isDir()) << "the result folder";
    clsBatch reread;
    ASSERT_TRUE(reread.Load(derived + ".vtp"));
    EXPECT_EQ(reread.Savestring(), "  Marken & Co \t" + derived + "/\t" + derived + ".vtp\t1950-01-01\t0")
        << "the header line alone";

    // The same name again: the question, No leaves everything as it is.
    context.batch.AddAuftrag("DE", false, "MAR = 'X'", "x", "P");
    // Saving one job makes the file differ from a newly created project, so equal bytes after No
    // prove that nothing was written.
    ASSERT_TRUE(context.batch.Save());
    const QByteArray before = testsupport::readAll(derived + ".vtp");
    auto again = open();
    EXPECT_EQ(again->txtPfad()->Text(), folder);
    // Typed without the outer blanks, the name differs from the stored one but still reduces to
    // "Marken  Co", so it meets the same project file.
    retype(again->txtName(), "Marken & Co");
    prompts.prompt->queue(PromptAnswer::No);
    QTest::mouseClick(again->cmdOK(), Qt::LeftButton);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    const PromptRequest& q = prompts.prompt->requests()[0];
    EXPECT_EQ(q.text, "Projekt schon vorhanden. Wollen Sie dieses Projekt überschreiben?");
    EXPECT_EQ(q.buttons, PromptButtons::YesNo);
    EXPECT_EQ(q.icon, PromptIcon::Exclamation);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(context.batch.Count(), 1);
    EXPECT_EQ(testsupport::readAll(derived + ".vtp"), before);

    // The dialog stayed open after No, so the same entry is confirmed by a second click. Yes
    // replaces the batch in memory as well, and its one job is gone.
    prompts.prompt->queue(PromptAnswer::Yes);
    QTest::mouseClick(again->cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(context.batch.Count(), 0);
    ASSERT_TRUE(reread.Load(derived + ".vtp"));
    EXPECT_EQ(reread.Count(), 0);
    EXPECT_EQ(reread.Name(), "Marken & Co");
}

TEST_F(BatchProjekt, FailuresAreReportedAndTheDialogStays) {
    // A folder that cannot be made: a file stands where it would go.
    testsupport::writeAll(dir.file("datei"), "x");
    auto d = open();
    // The result folder would be datei/Neu, below a plain file, so creating it must fail.
    d->txtPfad()->setText(dir.file("datei"));
    retype(d->txtName(), "Neu");
    QTest::mouseClick(d->cmdOK(), Qt::LeftButton);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, "Der Ordner " + dir.file("datei") + "/Neu konnte nicht angelegt werden.");
    EXPECT_TRUE(d->isVisible());
    // Name and folder are taken over only after everything on disk has succeeded; a failure leaves
    // both at their old values.
    EXPECT_EQ(context.batch.Name(), "Vorher");
    EXPECT_EQ(param.PfadBatch(), dir.path());

    // A project file that cannot be written: a folder of that name is in the way.
    prompts.prompt->clear();
    // The folder occupies the path of the project file: it counts as existing, which raises the
    // overwrite question, and then cannot be opened for writing, which raises the second message.
    QDir().mkpath(dir.file("Neu.vtp"));
    d->txtPfad()->setText(dir.path());
    prompts.prompt->queue(PromptAnswer::Yes); // "overwrite" the folder
    QTest::mouseClick(d->cmdOK(), Qt::LeftButton);
    ASSERT_EQ(prompts.prompt->requests().size(), 2);
    EXPECT_TRUE(prompts.prompt->requests()[1].text.startsWith("Die Projektdatei " + dir.file("Neu.vtp")));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(context.batch.Name(), "Vorher");

    // Cancel changes nothing.
    QTest::mouseClick(d->cmdCancel(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(context.batch.Name(), "Vorher");
    EXPECT_EQ(param.PfadBatch(), dir.path());
}

} // namespace
