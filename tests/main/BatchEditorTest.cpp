// The batch job editor driven as a user would, over the sample edition: the proposed result
// file names, the refused names, Add and Finish, the job it writes, and the mask it opens
// with (the last professional search, its default file, the preset rows).

#include "SearchFixture.h"

#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/batch/frmSucheBatch.h"
#include "platform/Ansi.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/RowTexts.h"
#include "searchform/Stopworte.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace hvx;

namespace {

// Separates the parts of a saved mask: the letter of its type, then one part for each row.
const QString kSep = QString(QChar(0x00FA));

// Opens the editor over a batch that lies in a temporary folder. The callback given to the editor
// counts its calls and saves the batch, so a test can tell whether a change went through it and
// can read the file back afterwards.
struct BatchEditor : searchtest::SearchFixture {
    testsupport::TempDir results;
    int refreshed = 0;

    void SetUp() override {
        searchtest::SearchFixture::SetUp();
        // The base fixture may have skipped the test, and GTEST_SKIP() there ends only its own
        // SetUp(), so this one has to stop by itself before it uses what the base prepares.
        if (IsSkipped()) return;
        // This memory outlives a window. Left over from another test, it could keep Add disabled
        // for a search that was added there, so it is emptied before and after each test.
        sucheBatchMemory() = {};
        // These three settings decide the registers a new job starts with: DE and IR chosen, EU
        // not. MaskSetUpAndItsSources counts on them.
        param->setSucheDE(true);
        param->setSucheEU(false);
        param->setSucheIRmS(true);
        context->batch.Init();
        context->batch.setName("Wache");
        context->batch.setPfad(results.file("ergebnisse"));
        context->batch.setFileName(results.file("wache.vtp"));
    }
    void TearDown() override {
        sucheBatchMemory() = {};
        searchtest::SearchFixture::TearDown();
    }
    // Without a number the editor is opened for new jobs. With one it edits the job of that
    // number, counted from 1, which must already be in the batch.
    std::unique_ptr<frmSucheBatch> open(qint32 lfd = 0) {
        auto e = std::make_unique<frmSucheBatch>(*context, *prompts.prompt, [this] {
            ++refreshed;
            context->batch.Save();
        });
        e->open(lfd, lfd ? context->batch.Auftrag(lfd) : nullptr);
        e->show();
        // Focus and typed keys depend on an active window; hasFocus(), for one, is false in a
        // window that is not active.
        QApplication::setActiveWindow(e.get());
        return e;
    }
    static void type(frmSucheBatch& e, int row, const QString& text) {
        QLineEdit* box = e.ctlSearch()->Suchzeile(row)->txtValue();
        // With everything selected, the typed text replaces the old value instead of being added
        // to it. The events are then worked off, so that checks after this call see their effects.
        box->selectAll();
        QTest::keyClicks(box, text);
        QCoreApplication::processEvents();
    }
    static QStringList rows(const frmSucheBatch& e) {
        QStringList list;
        const MaskModel& m = e.ctlSearch()->model();
        // Rows count from 1 and the list from 0: row 9 is entry 8.
        for (qint16 i = 1; i <= m.Rows(); ++i) list << m.GetSaveString(i);
        return list;
    }
    // What the editor's mask shows for rows set from `saveStrings`.
    static QStringList asMask(const QStringList& saveStrings) {
        MaskModel m;
        m.setVersion(datenstand().AusgabeJahr * 100 + datenstand().AusgabeMonat);
        m.SetBestaende(SearchDefaults::CatalogueString());
        m.BeginUpdate();
        m.SetRowsTyp(11, hvx_Suchmaske_Profi);
        for (int i = 0; i < saveStrings.size(); ++i) m.SetSaveString(qint16(i + 1), saveStrings[i]);
        m.EndUpdate();
        QStringList list;
        for (qint16 i = 1; i <= m.Rows(); ++i) list << m.GetSaveString(i);
        return list;
    }
    static void writeIni(const QString& letter, const QStringList& lines) {
        QString text;
        for (const QString& l : lines) text += l + "\r\n";
        // The presenter names the path itself, so the file lies where the editor looks for it.
        testsupport::writeAll(frmSucheBatchPresenter::GetIniFileName(letter), toAnsi(text));
    }
    void shoot(QWidget& w, const QString& name) { testsupport::screenshot(&w, name); }
};

TEST(SucheBatchFilter, FileNameAndKeyFilters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"A/B & C", "A_B _ C"}, {"Müller (Ölwerke)!", "Müller (Ölwerke)!"}, {"a:b\\c", "a_b_c"},
                 {"Café-Straße.", "Caf_-Straße."}, {"", ""}};
    // A refused character becomes one underscore, so the length stays: "A/B & C" turns into "A_B _
    // C". Umlauts and ß are kept, but the é of "Café" is not. KeyFilter() below works on typed
    // text and drops ":", "\" and "/" without a substitute.
    for (const Case& c : cases)
        EXPECT_EQ(frmSucheBatchPresenter::FilterFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(frmSucheBatchPresenter::KeyFilter("a:b\\c/d e"), "abcd e");
}

TEST_F(BatchEditor, ProposedNamesAddAndFinish) {
    auto e = open();
    EXPECT_EQ(e->windowTitle(), "Vantrel - Recherche");
    EXPECT_FALSE(e->cmdHinzufuegen()->isEnabled());
    EXPECT_FALSE(e->cmdWeiter()->isEnabled());
    EXPECT_TRUE(e->cmdHinzufuegen()->isDefault());

    // Three jobs of one search over three register choices: each a free name of its own.
    const QStringList registers[] = {{"DE"}, {"DE", "EU"}, {"EU"}};
    QStringList proposals;
    for (const QStringList& chosen : registers) {
        // Five registers are set one by one, so nothing is left over from the settings or the
        // round before.
        MaskModel& m = e->ctlSearch()->model();
        for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, chosen.contains(iso));
        type(*e, 1, "Sonne");
        ASSERT_TRUE(e->cmdHinzufuegen()->isEnabled()) << e->lblSuche()->text().toStdString();
        proposals << e->txtAusgabe()->text();
        QTest::mouseClick(e->cmdHinzufuegen(), Qt::LeftButton);
        EXPECT_FALSE(e->cmdHinzufuegen()->isEnabled()) << "nothing changed since this Add";
    }
    // The search value is the same three times, so the first name is free and the next ones get a
    // number: "(1)", then "(2)".
    EXPECT_EQ(proposals, (QStringList{"SONNE", "SONNE(1)", "SONNE(2)"}));
    ASSERT_EQ(context->batch.Count(), 3);
    EXPECT_EQ(refreshed, 3);
    const clsBatchAuftrag* job = context->batch.Auftrag(2);
    EXPECT_EQ(job->Bestand(), "DE, EU");
    // ONLINE is a choice in the mask like the registers, but the job keeps it as a flag of its own
    // and not in the text "DE, EU".
    EXPECT_EQ(job->LiveUpdate(), e->ctlSearch()->model().Bestand("ONLINE"));
    EXPECT_EQ(job->SuchString(), e->lblSuche()->text());
    EXPECT_TRUE(job->SuchString().contains("'SONNE'")) << job->SuchString().toStdString();
    EXPECT_EQ(job->Ausgabedatei(), "SONNE(1)");
    EXPECT_EQ(job->Suchmaske_Savestring(), "P" + kSep + rows(*e).join(kSep));
    // The letter "P" and eleven rows make twelve parts, hence eleven separators.
    EXPECT_EQ(job->Suchmaske_Savestring().count(kSep), 11);

    // Finish without a change since the last Add adds nothing.
    QTest::mouseClick(e->cmdWeiter(), Qt::LeftButton);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(context->batch.Count(), 3);
    clsBatch reread;
    // The batch is read anew from its file, so the count shows what was saved and not what is
    // still in memory.
    ASSERT_TRUE(reread.Load(results.file("wache.vtp")));
    EXPECT_EQ(reread.Count(), 3) << "every Add was saved";

    // The state lasts for the run: the same search in a new opening does not enable Add.
    auto again = open();
    MaskModel& m = again->ctlSearch()->model();
    // The last job added above was the one for EU alone, so this choice with the same word makes
    // the same search again.
    for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, QLatin1String(iso) == "EU");
    type(*again, 1, "Sonne");
    EXPECT_FALSE(again->cmdHinzufuegen()->isEnabled());
    shoot(*again, "batch_editor_DE");
}

TEST_F(BatchEditor, ProposalFromTheFirstQuotedValue) {
    // Both "A_B _ C" and its first numbered form are taken, so the proposal has to count on to
    // "(2)".
    context->batch.AddAuftrag("DE", false, "MAR = 'X'", "A_B _ C", "P");
    context->batch.AddAuftrag("DE", false, "MAR = 'X'", "A_B _ C(1)", "P");
    auto e = open();
    struct Case {
        const char* expression;
        const char* before;
        const char* proposal;
    } cases[] = {{"MAR = 'A/B & C' AND INH = 'Y'", "", "A_B _ C(2)"},
                 {"MAR = 'Neu'", "getippt", "Neu"},
                 {"MAR = 'offen", "getippt", "getippt"},
                 {"MAR = offen", "getippt", "getippt"},
                 // An apostrophe of the value is written twice; the name keeps its place.
                 {"MAR == 'L''Arbre' AND INH == 'Y'", "", "L_Arbre"},
                 {"MAR == '''s Huis'", "", "_s Huis"},
                 {"MAR == 'L''", "getippt", "getippt"}};
    // The name is taken from the first value that is properly closed. In "'''s Huis'" the first
    // apostrophe opens and the next two are one character of the value, which gives "_s Huis". In
    // "'L''" the last two are such a pair too, so the value has no end and the name already there
    // stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // A name set beforehand makes it visible whether a proposal replaced it or left it alone.
        e->presenter().setAusgabe(c.before);
        e->presenter().ctlSearch_Change(c.expression);
        EXPECT_EQ(e->txtAusgabe()->text(), c.proposal);
    }
}

TEST_F(BatchEditor, RefusedResultFileNames) {
    context->batch.AddAuftrag("DE", false, "MAR = 'X'", "Belegt", "P");
    auto e = open();
    type(*e, 1, "Sonne");
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {{"   ", "Ergebnisdatei nicht eingegeben!"}, {"..", "Ergebnisdatei nicht eingegeben!"},
                 {"belegt", "Ergebnisdatei bereits vorhanden!"}};
    // Blanks alone and ".." both count as no name. "belegt" is refused because of the job
    // "Belegt": upper and lower case make no difference between result files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the message of the case before, so that the one request expected below belongs to
        // this name.
        prompts.prompt->clear();
        e->txtAusgabe()->clear();
        QTest::keyClicks(e->txtAusgabe(), c.name);
        QTest::mouseClick(e->cmdHinzufuegen(), Qt::LeftButton);
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_EQ(prompts.prompt->requests()[0].text, c.message);
        EXPECT_EQ(prompts.prompt->requests()[0].buttons, PromptButtons::OK);
        EXPECT_TRUE(e->txtAusgabe()->hasFocus());
        EXPECT_TRUE(e->cmdHinzufuegen()->isEnabled()) << "Add follows its rule again";
        EXPECT_EQ(context->batch.Count(), 1);
    }

    // ":", "\" and "/" never reach the name box.
    e->txtAusgabe()->clear();
    // Typing "a:b\c/d" leaves "abcd". The search has not been added yet, so Finish adds it under
    // that name and the batch grows from one job to two.
    QTest::keyClicks(e->txtAusgabe(), "a:b\\c/d");
    EXPECT_EQ(e->txtAusgabe()->text(), "abcd");
    QTest::mouseClick(e->cmdWeiter(), Qt::LeftButton);
    ASSERT_EQ(context->batch.Count(), 2);
    EXPECT_EQ(context->batch.Auftrag(2)->Ausgabedatei(), "abcd");
}

TEST_F(BatchEditor, PastedValueAndNameTakeTheirBlanksAsTyped) {
    auto e = open();
    MaskModel& m = e->ctlSearch()->model();
    for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, QLatin1String(iso) == "DE");
    type(*e, 1, "Sonne Mond");
    // The typed search is the measure for the pasted one, so the registers are fixed first and
    // stay as they are for both.
    const QString typed = e->lblSuche()->text();
    ASSERT_TRUE(typed.contains("'MOND'")) << typed.toStdString();

    // The same words copied from an export's cell: a no-break space and the cell's line end.
    QGuiApplication::clipboard()->setText(QStringLiteral("Sonne\u00a0Mond\r\n"));
    // The order matters: a new value in the row brings a new proposal for the name, so the name is
    // pasted last and replaces it.
    for (QLineEdit* box : {e->ctlSearch()->Suchzeile(1)->txtValue(), e->txtAusgabe()}) {
        box->clear();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(e->lblSuche()->text(), typed);
    QTest::mouseClick(e->cmdHinzufuegen(), Qt::LeftButton);
    ASSERT_EQ(context->batch.Count(), 1);
    EXPECT_EQ(context->batch.Auftrag(1)->SuchString(), typed);
    // The no-break space has become a plain blank and the line end is gone, in the name as in the
    // value.
    EXPECT_EQ(context->batch.Auftrag(1)->Ausgabedatei(), "Sonne Mond");
}

TEST_F(BatchEditor, EditingAJobWritesItBack) {
    for (const char* name : {"Eins", "Zwei", "Drei"})
        context->batch.AddAuftrag("DE, EU", true, "MAR = 'ALT'", name, "P" + kSep + "|MAR|=|ALT" + kSep + "1|MAR|=|ZWEI");
    // Set before the edit, so that the check at the end can tell a kept outcome from one that was
    // reset.
    context->batch.Auftrag(2)->setErfolgreich(true);
    // Opened on an existing job, the editor has no Add, and Finish is the default button and
    // enabled before anything is changed.
    auto e = open(2);
    EXPECT_FALSE(e->cmdHinzufuegen()->isVisible());
    EXPECT_TRUE(e->cmdWeiter()->isDefault());
    EXPECT_TRUE(e->cmdWeiter()->isEnabled());
    EXPECT_EQ(e->txtAusgabe()->text(), "Zwei");
    const MaskModel& m = e->ctlSearch()->model();
    EXPECT_TRUE(m.Bestand("DE"));
    EXPECT_TRUE(m.Bestand("EU"));
    EXPECT_FALSE(m.Bestand("IR"));
    // ONLINE comes from the job's live update flag, the true handed to AddAuftrag() above, as its
    // register text is just "DE, EU".
    EXPECT_TRUE(m.Bestand("ONLINE"));
    EXPECT_EQ(m.GetSaveString(1), "|MAR|=|ALT");
    EXPECT_EQ(m.GetSaveString(2), "1|MAR|=|ZWEI");
    EXPECT_EQ(m.GetSaveString(3), "0|INH|=|") << "rows beyond the job's keep the load step's";

    // Another job's name is refused; its own is kept.
    e->txtAusgabe()->setText("Drei");
    // QLineEdit::setText() does not emit textEdited() as typing does, so the presenter is given
    // the name directly as well.
    e->presenter().setAusgabe("Drei");
    QTest::mouseClick(e->cmdWeiter(), Qt::LeftButton);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(prompts.prompt->requests().value(0).text, "Ergebnisdatei bereits vorhanden!");
    // Ctrl+A selects the refused name, so that the typed one takes its place.
    QTest::keyClick(e->txtAusgabe(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e->txtAusgabe(), "Zwei");
    type(*e, 1, "NEU");
    QTest::mouseClick(e->cmdWeiter(), Qt::LeftButton);
    EXPECT_FALSE(e->isVisible());
    ASSERT_EQ(context->batch.Count(), 3);
    const clsBatchAuftrag* job = context->batch.Auftrag(2);
    EXPECT_TRUE(job->SuchString().contains("NEU")) << job->SuchString().toStdString();
    EXPECT_TRUE(job->Suchmaske_Savestring().startsWith("P" + kSep + "|MAR|=|NEU"));
    EXPECT_TRUE(job->Erfolgreich()) << "the outcome of its last run stays";
    // The callback that saves the batch was not called, so the new search that is read back from
    // the file below was written by the editor itself.
    EXPECT_EQ(refreshed, 0);
    clsBatch reread;
    ASSERT_TRUE(reread.Load(results.file("wache.vtp")));
    EXPECT_EQ(reread.Auftrag(2)->SuchString(), job->SuchString());
}

TEST_F(BatchEditor, ClearAllKeepsStatusRows) {
    auto e = open();
    type(*e, 1, "Sonne");
    type(*e, 3, "Meier");
    ASSERT_TRUE(e->cmdWeiter()->isEnabled());
    QTest::mouseClick(e->cmdClearAll(), Qt::LeftButton);
    const QStringList r = rows(*e);
    // Clearing empties the values and leaves the rows their fields: row 1 is MAR and row 3 still
    // INH with its leading 0. With no value left, neither button may be used.
    EXPECT_EQ(r[0], "|MAR|=|");
    EXPECT_EQ(r[2], "0|INH|=|");
    EXPECT_FALSE(e->cmdWeiter()->isEnabled());
    EXPECT_FALSE(e->cmdHinzufuegen()->isEnabled());
}

TEST_F(BatchEditor, ClearAllNamesNoFileAndStartsTheNextSearchAsTyped) {
    auto e = open();
    MaskModel& m = e->ctlSearch()->model();
    ASSERT_TRUE(m.Eingabezeile(1)->setOperatorIndex(2)); // "~": a similarity search
    type(*e, 1, "Sonne");
    // A value in a later row gives the search something to hold on to once row 1 is empty, which
    // is the moment a wrong name could be proposed.
    type(*e, 11, "9, 35");
    ASSERT_TRUE(e->lblSuche()->text().contains("MAR ~ 'SONNE'")) << e->lblSuche()->text().toStdString();
    QTest::mouseClick(e->cmdClearAll(), Qt::LeftButton);
    // No name from what the later rows held while the first was already empty.
    EXPECT_EQ(e->txtAusgabe()->text(), "");
    ASSERT_FALSE(rows(*e).isEmpty());
    EXPECT_EQ(rows(*e)[0], "|MAR|=|");
    type(*e, 1, "Mond");
    // The row's operator went back from "~" to "=" with the clearing; otherwise the next word
    // would start a similarity search unasked.
    EXPECT_TRUE(e->lblSuche()->text().startsWith("MAR = 'MOND'")) << e->lblSuche()->text().toStdString();
    EXPECT_EQ(e->txtAusgabe()->text(), "MOND");
}

TEST_F(BatchEditor, MaskSetUpAndItsSources) {
    // What a new job's mask holds if neither a remembered search nor a default file says
    // otherwise: eleven rows, each with a leading mark, field, operator and an empty value.
    const QStringList preset{"|MAR|=|",  "1|MAR|=|", "0|INH|=|", "0|VER|=|",  "0|ADA|=|", "0|EDA|=|",
                             "0|IMG|=|", "0|WKL|=|", "0|STS|=|", "0|CRY|IN|", "0|CLA|IN|"};
    // A fixed edition makes the version predictable: 2004 * 100 + 11 = 200411. asMask() forms the
    // same number, so both models work with the same version.
    datenstand().AusgabeJahr = 2004;
    datenstand().AusgabeMonat = 11;
    {
        // The blocks build on each other: no default file is written before this one, and those
        // written later stay in place for the blocks after them.
        SCOPED_TRACE("presets");
        auto e = open();
        const MaskModel& m = e->ctlSearch()->model();
        EXPECT_EQ(m.Version(), 200411);
        EXPECT_EQ(m.Rows(), 11);
        EXPECT_EQ(frmSucheBatchPresenter::Presets(), preset);
        EXPECT_EQ(rows(*e), asMask(preset));
        EXPECT_TRUE(m.Bestand("DE"));
        EXPECT_TRUE(m.Bestand("IR"));
        EXPECT_FALSE(m.Bestand("EU"));
        EXPECT_EQ(e->presenter().view().header, "Vantrel Profirecherche");
        EXPECT_EQ(e->presenter().Indexpfad(), searchtest::sample());
    }
    {
        SCOPED_TRACE("default file with its last row 9");
        // What is expected from this file is its register EU and a changed row 9. The other rows
        // are those of the presets, so the SONNE of the file's row 1 does not show up in the mask.
        writeIni("P", {"000Vantrel", "001Search", "0020|0|1|0|0|EU ", "0031",
                       "011|MAR|=|SONNE", "019|STS|<=|2"});
        auto e = open();
        // Row 9 "0|STS|=|1": the mask shows a status 1 with the operator "<=".
        QStringList expected = asMask(preset);
        expected[8] = "0|STS|<=|1";
        EXPECT_EQ(rows(*e).join(" ; ").toStdString(), expected.join(" ; ").toStdString());
        EXPECT_TRUE(e->ctlSearch()->model().Bestand("EU"));
        EXPECT_FALSE(e->ctlSearch()->model().Bestand("DE"));
    }
    {
        SCOPED_TRACE("default file with rows 1 to 4");
        // A row's line begins with "01" and the row's number, and the rest is the saved row:
        // "0141|MAR|=|STERN" sets row 4 to "1|MAR|=|STERN".
        writeIni("P", {"000Vantrel", "002", "011|MAR|=|SONNE", "012|STS|<=|1", "013|MAR|=|MOND", "0141|MAR|=|STERN"});
        auto e = open();
        QStringList expected{"|MAR|=|SONNE", "|STS|=|1", "|MAR|=|MOND", "1|MAR|=|STERN"};
        while (expected.size() < 11) expected << "0|||";
        expected = asMask(expected);
        // Replaced after asMask(), as this is the form in which the editor gives row 2 back. Set
        // before, it would go through the model a second time.
        expected[1] = "-1|STS|<=|1";
        EXPECT_EQ(rows(*e).join(" ; ").toStdString(), expected.join(" ; ").toStdString());
    }
    {
        SCOPED_TRACE("the last professional search of the run wins over the file");
        // The first entry holds the registers, the others the rows from row 1 on. The file of the
        // block before still exists, with MOND in row 3, so the empty rows from 3 on show that
        // nothing is mixed in from it.
        searchMemory().colSucheP = {"1|0|0|0|0|DE IR ", "|MAR|=|ROT", "0|MAR|=|GRÜN"};
        auto e = open();
        const QStringList r = rows(*e);
        // Ends the test here if rows are missing, before r[0] and r[1] are read.
        ASSERT_GE(r.size(), 2) << r.join(u'/').toStdString();
        EXPECT_EQ(r[0], "|MAR|=|ROT");
        EXPECT_EQ(r[1], "0|MAR|=|GRÜN");
        EXPECT_EQ(r.mid(2), asMask({}).mid(2)) << "rows after the memory's keep the set-up's";
        EXPECT_TRUE(e->ctlSearch()->model().Bestand("IR"));
    }
    {
        SCOPED_TRACE("type file");
        // Empties the remembered search and the chosen type, since the type file counts only as
        // long as no type was chosen in this run.
        searchMemory() = {};
        writeIni("T", {"000Vantrel", "001SearchTab", "002S"});
        auto e = open();
        // The "S" of the line "002S" gives type 2. It is kept for the run, but the editor's own
        // mask stays the professional one.
        EXPECT_EQ(searchMemory().iSuchTyp, 2);
        EXPECT_EQ(e->ctlSearch()->model().Typ(), hvx_Suchmaske_Profi);
        writeIni("T", {"002I"});
        auto later = open();
        EXPECT_EQ(searchMemory().iSuchTyp, 2) << "only while no type was chosen";
    }
    EXPECT_TRUE(frmSucheBatchPresenter::GetIniFileName("P").endsWith("/h.v.x. - lumitor/Vantrel/SearchP.ini"));
}

TEST_F(BatchEditor, EnglishScreenshot) {
    // The language is set before the editor is opened, so the window comes up with its English
    // texts.
    param->setPgmSprache("EN");
    auto e = open();
    type(*e, 1, "Sonne");
    EXPECT_EQ(e->cmdHinzufuegen()->text(), "&Add");
    EXPECT_EQ(e->cmdWeiter()->text(), "Finish");
    EXPECT_EQ(e->txtAusgabe()->text(), "SONNE");
    shoot(*e, "batch_editor_EN");
}

// Every message the editor's rows give shows whole below the mask, German and English, under
// each of the tests' fonts: the window grows by what a longer one needs, and returns to its
// size for a short one; a message longer than the screen can hold ends in "…" with the whole
// of it in its tool tip. (The owner row's "!!" showed two of its three German lines.)
TEST_F(BatchEditor, EveryRowMessageShowsWhole) {
    struct Typed {
        int row;
        QString value;              // pasted when long, else typed
        const char* key;           // of the row's message
        const char* field = nullptr; // the row's field is chosen first: German, English
        const char* fieldEN = nullptr;
    };
    struct Case {
        const char* name;
        std::vector<Typed> rows;
        bool screenful; // more than the screen holds
    };
    // Signs without a letter or digit, as long as a pasted text may be.
    const QString signs = QStringLiteral("+ - & ! ").repeated(150).trimmed();
    // The long value is 150 times eight characters less the last blank, 1199 in all. Four such
    // rows together with five short messages make more text than the screen can hold; the other
    // cases have to fit whole.
    const Case cases[] = {
        {"owner without a searchable character", {{3, "!!", "KeinBegriffExakt"}}, false},
        {"classes", {{11, "99", "Klassen"}}, false},
        {"colour stop words", {{4, "Rot und Blau mit dem Logo der Marke", "Stopworte", "Farben", "Colors"}}, false},
        {"date", {{5, "32.13.2020", "Datum"}}, false},
        {"a bracket", {{1, "(Sonne", "Wortgruppen"}}, false},
        {"picture class", {{7, "ZZ", "Bild"}}, false},
        {"Vienna class", {{8, "ZZ", "Wien"}}, false},
        {"two rows", {{3, "!!", "KeinBegriffExakt"}, {11, "99", "Klassen"}}, false},
        {"nine rows, four of them long",
         {{1, signs, "KeinBegriffExakt"},
          {2, signs, "KeinBegriffExakt"},
          {3, signs, "KeinBegriffExakt"},
          {4, signs, "KeinBegriffExakt"},
          {5, "32.13.2020", "Datum"},
          {6, "0.0.0", "Datum"},
          {7, "ZZ", "Bild"},
          {8, "ZZ", "Wien"},
          {11, "99", "Klassen"}},
         true},
    };
    // Taken for the same version as the mask's, so that the stop words expected in the message are
    // those the row looks for.
    const Stopworte& stopworte = Stopworte::forVersion(datenstand().AusgabeJahr * 100 + datenstand().AusgabeMonat);
    for (const char* family : testsupport::kDesktopFamilies) {
        const testsupport::WidgetFont font{QString::fromLatin1(family)};
        ASSERT_TRUE(testsupport::familyInUse(QString::fromLatin1(family))) << family;
        for (const char* language : {"DE", "EN"}) {
            param->setPgmSprache(language);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + language + ", " + family);
                // Each round opens a new editor. Without this it would start with what the round
                // before had left, and the rows would not be empty.
                sucheBatchMemory() = {};
                searchMemory() = {};
                auto e = open();
                testsupport::WindowTextCheck::settle();
                // Measured after the window has come to rest and before the first message, as the
                // size it must have again at the end of the round.
                const QSize design = e->size();
                QStringList messages;
                for (const Typed& t : c.rows) {
                    if (t.field) {
                        auto* fields = e->ctlSearch()->Suchzeile(t.row)->findChild<QComboBox*>("cboField");
                        ASSERT_TRUE(fields);
                        const QString wanted = QString::fromUtf8(QLatin1String(language) == "DE" ? t.field : t.fieldEN);
                        fields->setFocus();
                        QTest::keyClick(fields, Qt::Key_Home);
                        // The number of entries limits the steps: if the field is not in the list,
                        // the loop ends and the check below fails, instead of pressing Down for
                        // ever.
                        for (int k = 0; k < fields->count() && fields->currentText().trimmed() != wanted; ++k)
                            QTest::keyClick(fields, Qt::Key_Down);
                        ASSERT_EQ(fields->currentText().trimmed(), wanted);
                    }
                    // A paste arrives as one change, while typing would check the row again after
                    // each of the 1199 characters.
                    if (t.value.size() > 40) {
                        QGuiApplication::clipboard()->setText(t.value);
                        QLineEdit* box = e->ctlSearch()->Suchzeile(t.row)->txtValue();
                        box->setFocus();
                        box->selectAll();
                        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                    } else {
                        type(*e, t.row, t.value);
                    }
                    const RowModel* row = e->ctlSearch()->model().Eingabezeile(t.row);
                    ASSERT_NE(row, nullptr);
                    // The stop word message names the words that were found in the value, the
                    // other messages name the value as it was typed.
                    const QString word = QLatin1String(t.key) == "Stopworte"
                                             ? FoundStopworte(t.value.toUpper(), hvx_Stopwort_Farben, stopworte)
                                             : t.value;
                    EXPECT_EQ(row->Errordescription(), RowTexts::Fehlertext(language, t.key, word, t.row));
                    messages << row->Errordescription();
                }
                testsupport::WindowTextCheck::settle();
                const QLabel* label = e->lblSuche();
                // The model ends every message with a line end, the last one too; the label shows
                // the same text without that last one.
                const QString whole = messages.join("\r\n") + "\r\n";
                ASSERT_EQ(e->ctlSearch()->model().errorText(), whole);
                if (c.screenful) {
                    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
                    EXPECT_EQ(label->toolTip(), whole.trimmed());
                    // Without its "…" the shown text must be the beginning of the whole one, so it
                    // was cut at the end and nothing was left out in between.
                    EXPECT_TRUE(whole.startsWith(label->text().chopped(1).trimmed()));
                } else {
                    EXPECT_EQ(label->text(), messages.join("\r\n"));
                    EXPECT_TRUE(label->toolTip().isEmpty());
                }
                // A second look at the same thing: the label's text may be complete and still not
                // fit the space the label has.
                EXPECT_TRUE(testsupport::cutTexts(e.get()).isEmpty()) << testsupport::cutTexts(e.get()).join('\n').toStdString();
                // The message lies above the file name's box, all of it in the window, which
                // fits the screen.
                const QRect shown(label->mapTo(e.get(), QPoint(0, 0)), label->size());
                EXPECT_LE(shown.bottom(), e->txtAusgabe()->geometry().top());
                EXPECT_TRUE(e->rect().contains(shown));
                EXPECT_LE(e->height(), e->screen()->availableGeometry().height());
                // The window makes room by its height; its width stays as designed.
                EXPECT_EQ(e->width(), design.width());
                if (QLatin1String(family) == "Noto Sans" && c.rows.size() == 1 && c.rows.front().row == 3 &&
                    c.rows.front().value == "!!")
                    shoot(*e, QStringLiteral("batch_editor_row_message_%1").arg(language));
                if (c.screenful && QLatin1String(family) == "Noto Sans")
                    shoot(*e, QStringLiteral("batch_editor_row_messages_screenful_%1").arg(language));
                // A search again: the window is as it was designed.
                for (const Typed& t : c.rows) {
                    // Every row with a faulty value has to be emptied, as one left over would keep
                    // its message and the window its height.
                    QLineEdit* box = e->ctlSearch()->Suchzeile(t.row)->txtValue();
                    box->selectAll();
                    QTest::keyClick(box, Qt::Key_Delete);
                }
                type(*e, 1, QStringLiteral("Rot"));
                testsupport::WindowTextCheck::settle();
                EXPECT_TRUE(e->ctlSearch()->model().isValid()) << e->lblSuche()->text().toStdString();
                // The window must shrink again and not just grow: a valid search in row 1 brings
                // back exactly the size measured at the start.
                EXPECT_EQ(e->size(), design);
                EXPECT_TRUE(testsupport::cutTexts(e.get()).isEmpty());
            }
        }
    }
}

} // namespace
