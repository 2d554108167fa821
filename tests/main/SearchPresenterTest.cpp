// The search wizard without a window: the batch path, the run over every chosen
// register, the presearch memory files, the hand-over and the default queries.

#include "SearchFixture.h"

#include "platform/Ansi.h"
#include "platform/Database.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "tests/support/EditionWords.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using hvx::frmSearch;
using hvx::HeadlessSearchView;
using searchtest::sample;

namespace {

const QChar kSep(250);

struct SearchPresenter : searchtest::SearchFixture {
    HeadlessSearchView port;
    std::unique_ptr<frmSearch> s;
    void SetUp() override {
        SearchFixture::SetUp();
        if (IsSkipped()) return;
        s = std::make_unique<frmSearch>(*context, port);
        s->Form_Load();
    }
    // The batch run's calls: fill, step 3, step 4.
    void batch(const QString& save, const QString& registers) { searchtest::runBatch(*s, save, registers); }
    qint32 hitsOf(qint16 list, qint16 code) {
        auto b = context->result.Bestand(list);
        return b->AnzBestaende() >= code ? b->Marken(code)->AnzMarken() : 0;
    }
};

// A word of the German register that has marks.
QString sampleWord() { return QStringLiteral("ROT"); }

TEST_F(SearchPresenter, BatchRunCreatesNoWidgetAndMatchesTheSearchObject) {
    batch("I" + QString(kSep) + "|MAR|=|" + sampleWord() + "*", "DE,IR,EU,CH,AT");
    ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
    EXPECT_EQ(s->Step, 4);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << "the batch path made a widget";
    EXPECT_EQ(s->runRegisters(), (QStringList{"DE", "IR", "EU", "CH", "AT"}));

    hvx::clsSearch direct;
    direct.setIndexpath(sample());
    direct.FileSet("1535455565");
    direct.ExecuteJoin(1, s->Suchstring());
    ASSERT_EQ(direct.ErrorCode(), 0);
    qint32 total = 0;
    for (qint16 code : {15, 35, 45, 55, 65}) {
        EXPECT_EQ(hitsOf(s->iListe, code), direct.CountBestand(code)) << code;
        total += direct.CountBestand(code);
    }
    EXPECT_GT(direct.CountBestand(55) + direct.CountBestand(65), 0) << "the Swiss and Austrian registers take part";
    EXPECT_EQ(context->result.AnzMarken(s->iListe), total);
    EXPECT_EQ(context->result.Name(s->iListe), sampleWord() + "*");
}

TEST_F(SearchPresenter, BatchValidationSetsOnlyTheErrorFields) {
    // No register ticked: the error comes back in the fields, no box is shown.
    s->bBatch = true;
    s->SetFields("I" + QString(kSep) + "|MAR|=|ROT", "", false);
    s->Step = 3;
    s->NextStep(1);
    EXPECT_EQ(s->lError, -1);
    EXPECT_EQ(s->sError, "Mindestens 1 Bestand muß gewählt werden!");
    EXPECT_EQ(s->Step, 1);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    // Interactive, the same check shows its box.
    s->bBatch = false;
    s->Step = 3;
    s->NextStep(1);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].title, "Vantrel");
}

TEST_F(SearchPresenter, FillWithoutFlaggedRegisterDoesNotRefillTheLastRun) {
    s->bBatch = true;
    s->SetFields("I" + QString(kSep) + "|MAR|=|ROT*", "DE", false);
    s->Step = 3;
    s->NextStep(1);
    ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
    ASSERT_GT(s->search().CountBestand(15), 0) << "the run's hits wait in the search object";
    // The register is no longer chosen when the fill runs: no register is flagged, and the
    // hits the search object still holds must not land in the list.
    s->mask().setBestand("DE", false);
    s->Step = 4;
    s->NextStep(1);
    EXPECT_EQ(s->lError, 0);
    EXPECT_EQ(context->result.AnzMarken(s->iListe), 0);
}

TEST_F(SearchPresenter, OnlineListsAndUpdateCondition) {
    hvx::MaskModel& m = s->mask();
    m.BeginUpdate();
    for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, false);
    m.setBestand("ONLINE", true);
    m.setBestand("DE", true);
    m.setBestand("IR", true);
    m.EndUpdate();
    EXPECT_EQ(frmSearch::OnlineListe(m), "DE,IR");
    m.setBestandOnline("CH", true); // CH without local data
    m.setBestand("CH", true);
    EXPECT_EQ(frmSearch::OnlineListe(m), "DE,IR;CH");

    const QString cond = "AND GEA >= '01.02.2007'";
    EXPECT_EQ(frmSearch::AddGeaendert2Suchstring("(MAR = 'A') OR (MAR = 'B')", cond),
              "(MAR = 'A' AND GEA >= '01.02.2007') OR (MAR = 'B' AND GEA >= '01.02.2007')");
    EXPECT_EQ(frmSearch::AddGeaendert2Suchstring("MAR = 'A'", cond), "MAR = 'A' AND GEA >= '01.02.2007'");
    EXPECT_EQ(frmSearch::AddGeaendert2Suchstring("(MAR = 'X) OR (Y') OR (MAR = 'B')", cond),
              "(MAR = 'X) OR (Y' AND GEA >= '01.02.2007') OR (MAR = 'B' AND GEA >= '01.02.2007')");
    // A double-quoted group list is one value too, an apostrophe in it a character of it.
    EXPECT_EQ(frmSearch::AddGeaendert2Suchstring("(MAR = \"(L'A) OR (B)\") OR (MAR = 'C')", cond),
              "(MAR = \"(L'A) OR (B)\" AND GEA >= '01.02.2007') OR (MAR = 'C' AND GEA >= '01.02.2007')");
}

TEST_F(SearchPresenter, PresearchFileNamesStayInTheirFolder) {
    EXPECT_EQ(frmSearch::PresearchFileName("*Sonne?"), "%sonne_.presearch");
    EXPECT_EQ(frmSearch::PresearchFileName("SONNE"), frmSearch::PresearchFileName("sonne"));
    for (const QString& word : {QString("../../etc/passwd"), QString("a/b"), QString("..\\x"), QString(".."),
                                QString("/abs")}) {
        const QString name = frmSearch::PresearchFileName(word);
        EXPECT_FALSE(name.contains(u'/')) << name.toStdString();
        EXPECT_FALSE(name.contains(u'\\')) << name.toStdString();
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
        EXPECT_EQ(QFileInfo(QDir("/base").filePath(name)).absolutePath(), "/base");
    }
    EXPECT_NE(frmSearch::PresearchFileName("a/b"), frmSearch::PresearchFileName("a\\b"));
}

TEST_F(SearchPresenter, HandOverNamesTheListAndSetsItsKind) {
    batch("I" + QString(kSep) + "|REG|IN|" + "30", "DE");
    // A register-number row names the list "Markenauszüge" whatever it found.
    EXPECT_EQ(context->result.Name(s->iListe), "Markenauszüge");
    EXPECT_EQ(context->result.Recherchetyp(s->iListe), hvx::hvx_recherche_Identisch);
    auto b = context->result.Bestand(s->iListe);
    EXPECT_TRUE(b->IsAktiv(15));
    EXPECT_FALSE(b->IsAktiv(35)) << "a register not chosen is not activated";
}

TEST_F(SearchPresenter, DefaultQueryFilesAndPresets) {
    // Presets of the identical tab.
    hvx::MaskModel& m = s->mask();
    EXPECT_EQ(m.Rows(), 6);
    EXPECT_EQ(m.GetSaveString(1), "|MAR|=|");
    EXPECT_TRUE(m.GetSaveString(4).startsWith("0|STS|")) << m.GetSaveString(4).toStdString();
    m.Eingabezeile(1)->TextSet("ABC");
    s->ChangeTab(2);
    s->cmdSaveAsDefault_Click();
    s->ChangeTab(1);
    s->cmdSaveAsDefault_Click();
    QFile file(hvx::SearchDefaults::DefaultINIFileName("I"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = hvx::fromAnsi(file.readAll()).split("\r\n");
    EXPECT_EQ(lines.value(0), "000Vantrel");
    EXPECT_EQ(lines.value(1), "001Search");
    EXPECT_TRUE(lines.value(2).startsWith("002"));
    EXPECT_EQ(lines.value(3), "0031");
    EXPECT_EQ(lines.value(4), "011|MAR|=|");
    EXPECT_EQ(lines.value(5), "0120|REG|IN|");
    EXPECT_EQ(lines.value(9), "0160|CLA|IN|");
    EXPECT_EQ(lines.size(), 11) << "six row lines and the final line break";
    EXPECT_EQ(hvx::SearchDefaults::ReadTypeFile(), 1);
    // Save the similarity tab with a value: the next program run opens on it with the value.
    s->ChangeTab(2);
    m.SetSaveString(1, "|MAR|~|SONNE");
    s->cmdSaveAsDefault_Click();
    s->Form_Unload();
    s.reset();
    hvx::searchMemory() = {};
    HeadlessSearchView port2;
    frmSearch again(*context, port2);
    again.Form_Load();
    EXPECT_EQ(again.view().tab, 2);
    EXPECT_EQ(port2.mask().GetSaveString(1), "|MAR|~|SONNE");
}

TEST_F(SearchPresenter, ProfessionalDefaultFileRules) {
    s.reset();
    QFile f(hvx::SearchDefaults::DefaultINIFileName("P"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("000Vantrel\r\n001Search\r\n002\r\n0031\r\n011|MAR|=|X\r\n0120|STS|<=|1\r\n");
    f.close();
    HeadlessSearchView p;
    frmSearch w(*context, p);
    w.Form_Load();
    w.ChangeTab(3);
    EXPECT_EQ(p.mask().GetSaveString(1), "|MAR|=|X");
    EXPECT_TRUE(p.mask().GetSaveString(2).startsWith("0|STS|")) << "a status row loads";
    EXPECT_NE(p.mask().GetSaveString(3), "0|INH|=|") << "rows after the file's last are not the presets";
}

// The marks of a register of the sample edition whose kind letter is `kind` (and, with
// `status`, whose status is that), counted over its index parts.
qint32 marksOfKind(qint16 code, const QString& kind, int status = -1) {
    qint32 n = 0;
    for (int part = 0; part <= 9; ++part) {
        hvx::db::Connection c;
        c.openFile(sample() + QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part));
        QString sql = QStringLiteral("SELECT count(*) FROM t_Marke WHERE Markenart = '%1'").arg(kind);
        if (status >= 0) sql += QStringLiteral(" AND Status = %1").arg(status);
        n += c.execute(sql).value(0).toInt();
    }
    return n;
}

// A saved row string whose row 1 is a list (kind of mark, status) runs the rows it holds,
// not the rows the dialog held before: in a batch job and as the saved defaults of a tab.
TEST_F(SearchPresenter, SavedRowsWithAListInRowOneSearchWhatTheySay) {
    const qint32 device = marksOfKind(15, "B"), registeredDevice = marksOfKind(15, "B", 20);
    ASSERT_GT(device, registeredDevice);
    ASSERT_GT(registeredDevice, 0);
    // The professional tab holds a search of its own first.
    s->ChangeTab(3);
    s->mask().Eingabezeile(1)->TextSet("ROT");
    ASSERT_TRUE(s->Suchstring().startsWith("MAR = 'ROT'")) << s->Suchstring().toStdString();

    struct Job {
        QString rows;
        QString expression;
        qint32 hits;
    };
    const Job jobs[] = {
        {"|TYP|=|3", "TYP = 'B'", device},
        {"|TYP|=|3" + QString(kSep) + "0|STS|=|4", "TYP = 'B' AND STS = '20'", registeredDevice},
        {"|STS|=|4" + QString(kSep) + "0|TYP|=|3", "STS = '20' AND TYP = 'B'", registeredDevice},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.rows.toStdString());
        // Each job of a run starts from an empty result.
        context->result.Init();
        batch("P" + QString(kSep) + job.rows, "DE");
        ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
        EXPECT_EQ(s->Suchstring(), job.expression);
        EXPECT_EQ(s->view().lblSuche, job.expression);
        EXPECT_EQ(hitsOf(s->iListe, 15), job.hits);
    }

    // The saved defaults of the professional tab, read when the dialog opens.
    s->Form_Unload();
    s.reset();
    hvx::searchMemory() = {};
    testsupport::writeAll(hvx::SearchDefaults::DefaultINIFileName("P"),
                          "000Vantrel\r\n001Search\r\n0021|0|0|0|0|DE \r\n0031\r\n011|TYP|=|3\r\n0120|STS|=|4\r\n");
    testsupport::writeAll(hvx::SearchDefaults::DefaultINIFileName("T"), "000Vantrel\r\n001SearchTab\r\n002P\r\n");
    HeadlessSearchView p;
    frmSearch w(*context, p);
    w.Form_Load();
    ASSERT_EQ(w.view().tab, 3);
    EXPECT_EQ(p.mask().GetSaveString(1), "|TYP|=|3");
    EXPECT_EQ(w.Suchstring(), "TYP = 'B' AND STS = '20'");
    EXPECT_EQ(w.view().lblSuche, "TYP = 'B' AND STS = '20'");
}

} // namespace

namespace {

TEST_F(SearchPresenter, HandOverStepThatFailsAsksAbortRetryIgnoreWithItsNumber) {
    // The memory files cannot be written: the hand-over's step 120 fails.
    testsupport::TempDir dir;
    testsupport::writeAll(dir.file("keinOrdner"), "x");
    frmSearch::setPresearchFolder(dir.file("keinOrdner") + "/presearch");
    s->PresearchStopwortMinimum = 1;
    s->ChangeTab(2);
    s->mask().Eingabezeile(1)->TextSet("BLAU");
    s->cmdWeiter_Click();
    ASSERT_EQ(s->Step, 2);
    ASSERT_GE(s->view().presearch.size(), 2u);
    int off = -1;
    for (size_t i = 0; i < s->view().presearch.size(); ++i)
        if (s->view().presearch[i].hit != "BLAU") off = int(i);
    ASSERT_GE(off, 0);
    s->setPresearchChecked(off, false);
    s->cmdWeiter_Click();
    ASSERT_EQ(s->Step, 3);
    ASSERT_EQ(s->lError, 0) << s->sError.toStdString();
    prompts.prompt->clear();
    prompts.prompt->queue(hvx::PromptAnswer::Retry);
    prompts.prompt->queue(hvx::PromptAnswer::Ignore);
    s->cmdWeiter_Click();
    const auto& asked = prompts.prompt->requests();
    ASSERT_EQ(asked.size(), 2) << "once, and once more after Retry";
    for (const hvx::PromptRequest& r : asked) {
        EXPECT_EQ(r.buttons, hvx::PromptButtons::AbortRetryIgnore);
        EXPECT_TRUE(r.text.contains("Modul:         frmSearch.LoadResults\r\nZeile:         120\r\n")) << r.text.toStdString();
    }
    // Ignore went on: the list is handed over with the switched-off word.
    EXPECT_EQ(s->Step, 4);
    EXPECT_EQ(context->result.IgnoreString(1), s->view().presearch[size_t(off)].hit);
    EXPECT_NE(context->result.Recherchetyp(1), hvx::hvx_recherche_None);
    frmSearch::setPresearchFolder(QString());
}

TEST_F(SearchPresenter, PresearchMemoryFilesAndSorting) {
    testsupport::TempDir memory;
    frmSearch::setPresearchFolder(memory.path());
    EXPECT_EQ(frmSearch::PresearchSortText(95), "000095");
    // A remembered "=0" comes up unticked, an unknown word ticked.
    testsupport::writeAll(memory.file(frmSearch::PresearchFileName("BLAU")), "BLUE=0\r\nROTBLAU=1\r\nohne Gleichheitszeichen\r\n");
    s->PresearchStopwortMinimum = 1;
    s->ChangeTab(2);
    s->mask().Eingabezeile(1)->TextSet("BLAU");
    s->cmdWeiter_Click();
    ASSERT_EQ(s->Step, 2);
    const auto& rows = s->view().presearch;
    ASSERT_GE(rows.size(), 3u);
    for (const auto& r : rows) {
        EXPECT_EQ(r.checked, r.hit != "BLUE") << r.hit.toStdString();
        EXPECT_EQ(r.sort, frmSearch::PresearchSortText(r.count.toInt()));
    }
    // "Anzahl" sorts by the hidden key, as numbers; a second click reverses.
    s->lwErgebnis_ColumnClick(3);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].count.toInt(), rows[i].count.toInt());
    s->lwErgebnis_ColumnClick(3);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].count.toInt(), rows[i].count.toInt());
    // The file is written whole, one WORT=flag line per hit word.
    s->cmdAlle_Click();
    ASSERT_TRUE(s->SavePresearchAuswahl());
    const QString content = hvx::fromAnsi(testsupport::readAll(memory.file("blau.presearch")));
    EXPECT_TRUE(content.contains("BLUE=1\r\n"));
    EXPECT_FALSE(content.contains("Gleichheitszeichen"));
    EXPECT_EQ(content.count("\r\n"), qsizetype(rows.size()));
    // A word with wildcards gets its own file.
    EXPECT_EQ(frmSearch::PresearchFileName("*SONNE?"), "%sonne_.presearch");
    frmSearch::setPresearchFolder(QString());
}

// A choice remembered under a similar word as an earlier edition's word tables held it,
// with its umlaut (SÜSS=0), still holds for the word the tables now hold spelled out (SUESS):
// the word comes up unticked, the others ticked.
TEST_F(SearchPresenter, APresearchChoiceRememberedWithAnUmlautStillHolds) {
    namespace ew = editionwords;
    const QStringList words = ew::wordsWith(ew::markTexts(), QStringLiteral("äöü"));
    ASSERT_FALSE(words.isEmpty());
    const QString word = words.first();
    const QString hit = hvx::searchfold::fold(word);
    testsupport::TempDir memory;
    frmSearch::setPresearchFolder(memory.path());
    testsupport::writeAll(memory.file(frmSearch::PresearchFileName(hit)),
                          hvx::toAnsi(hvx::UCase(word) + "=0\r\n"));
    s->PresearchStopwortMinimum = 1;
    s->ChangeTab(2);
    s->mask().Eingabezeile(1)->TextSet(word);
    s->cmdWeiter_Click();
    ASSERT_EQ(s->Step, 2) << s->sError.toStdString();
    int unticked = 0;
    for (const auto& r : s->view().presearch) {
        EXPECT_EQ(r.checked, r.hit != hit) << r.word.toStdString() << "~" << r.hit.toStdString();
        unticked += r.checked ? 0 : 1;
    }
    EXPECT_EQ(unticked, 1) << word.toStdString();
    frmSearch::setPresearchFolder(QString());
}

} // namespace
