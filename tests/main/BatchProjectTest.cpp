// Batch jobs and the batch project: the job line, the output name, the project text and
// the compressed project file.

#include "common/ZlibString.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "platform/Ansi.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Checks that a batch job and its project survive the trip from object to text to file and back. A
// job becomes one line of tab-separated fields; a project becomes a header line with one line per
// job below it, which is then packed into a compressed file. The job tests mostly write with
// Savestring and read into a second object with setSavestring, or feed hand-made lines to show how
// short, overlong or malformed fields are read. The project tests share a fixture with its own
// temporary folder and four prepared jobs, and go on to numbering, name clashes and failed loads
// and saves.
const QString T = QStringLiteral("\t");

TEST(BatchJob, InitSaveStringIsFourBlanksThenTheDefaults) {
    clsBatchAuftrag job;
    // Counted from 0, fields 0 to 3 hold register, search text, output name and search mask. Field
    // 4 is the active flag, 7 the hit count and 9 the error code. Ten tabs therefore make eleven
    // fields, even though the last one is blank.
    EXPECT_EQ(job.Savestring(), "\t\t\t\t1\t0\t0\t0\t\t0\t");
    EXPECT_EQ(job.Savestring().split(T).size(), 11);
}

TEST(BatchJob, ReadingALineTakesWhatItHasAndDefaultsTheRest) {
    struct Case {
        const char* line;
        bool active;
        qint32 hits;
        qint32 code;
    };
    // A missing field 4 and a blank one differ: a line that ends before it gives an active job,
    // while a field that is there counts as active only if it reads "1". Numbers are taken from
    // the leading digits, so "12abc" gives 12 and "viele" gives 0. 9999999999 exceeds the qint32
    // maximum of 2147483647 and becomes 0 instead of wrapping round.
    const Case cases[] = {
        {"DE\tMAR = 'X'\tx", true, 0, 0},                      // three fields: active, no outcome
        {"DE\tS\tx\tP\t1", true, 0, 0},
        {"DE\tS\tx\tP\t0", false, 0, 0},
        {"DE\tS\tx\tP\tja", false, 0, 0},                       // a word is not "1"
        {"DE\tS\tx\tP\t", false, 0, 0},                         // blank field 4
        {"DE\tS\tx\tP\t1\t0\t1\t12abc\t\t-3", true, 12, -3},   // the number at the start
        {"DE\tS\tx\tP\t1\t0\t1\t2.5\t\t9999999999", true, 2, 0}, // rounded; too big reads 0
        {"DE\tS\tx\tP\t1\t0\t1\tviele\t\t7\tE\textra", true, 0, 7},
    };
    for (const Case& c : cases) {
        clsBatchAuftrag job;
        job.setErrorDescription("old");
        job.setSavestring(QString::fromUtf8(c.line));
        EXPECT_EQ(job.Active(), c.active) << c.line;
        EXPECT_EQ(job.AnzahlErgebnisse(), c.hits) << c.line;
        EXPECT_EQ(job.ErrorCode(), c.code) << c.line;
        EXPECT_EQ(job.Bestand(), "DE") << c.line;
        EXPECT_EQ(job.Ausgabedatei(), "x") << c.line;
    }
    // The shortest line used here stops after the output name, so the mask and the success flag
    // have to come from the defaults.
    clsBatchAuftrag three;
    three.setSavestring("DE\tMAR = 'X'\tx");
    EXPECT_EQ(three.SuchString(), "MAR = 'X'");
    EXPECT_TRUE(three.Suchmaske_Savestring().isEmpty());
    EXPECT_FALSE(three.Erfolgreich());
}

// A tab ends a field and a line break ends a job in the project text, so either one inside a value
// would move all that follows it. The values here carry both, and the line must still read back
// field by field.
TEST(BatchJob, WriterBlanksTabsAndLineBreaksSoNoFieldShifts) {
    clsBatchAuftrag job;
    job.SetAuftrag("DE\tEU", false, "MAR = 'A'\r\nB", "Name", "P\n");
    job.setErrorDescription("eins\rzwei");
    const QString line = job.Savestring();
    EXPECT_FALSE(line.contains('\r') || line.contains('\n'));
    clsBatchAuftrag back;
    back.setSavestring(line);
    EXPECT_EQ(back.Bestand(), "DE EU");
    // Each character is replaced on its own, so "\r\n" leaves two blanks, not one.
    EXPECT_EQ(back.SuchString(), "MAR = 'A'  B");
    EXPECT_EQ(back.Ausgabedatei(), "Name");
    // The active flag sits behind the four texts that were blanked; had the tab in "DE\tEU"
    // survived, field 4 would hold the mask and the job would read as inactive.
    EXPECT_TRUE(back.Active());
    EXPECT_EQ(back.ErrorDescription(), "eins zwei");
}

TEST(BatchJob, OutputNameNeverLeavesTheResultFolder) {
    // Only the part after the last slash or backslash is kept, then trimmed. What remains is
    // dropped if it is "." or "..", and a control character blanks the whole name instead of being
    // cut out. The escape \x01 ends at the N because N is no hex digit; a following letter from A
    // to F would be read as part of it.
    const std::pair<const char*, const char*> cases[] = {
        {"Muster", "Muster"},        {"C:\\Recherchen\\Muster.vtr", "Muster.vtr"},
        {"../x", "x"},               {"a/b\\c", "c"},
        {"..", ""},                  {"sub/..", ""},
        {".", ""},                   {"  Name  ", "Name"},
        {"Tab\x01Name", ""},         {"/", ""},
    };
    for (const auto& [in, out] : cases) {
        const QString value = QString::fromUtf8(in);
        // Three ways lead to the output name: the setter, SetAuftrag and a line read from a file.
        // Each must apply the same rule, since a project file can hold a name that no setter has
        // seen.
        clsBatchAuftrag viaSetter, viaSetAuftrag, viaLine;
        viaSetter.setAusgabedatei(value);
        viaSetAuftrag.SetAuftrag("DE", false, "S", value, "P");
        viaLine.setSavestring("DE\tS\t" + value);
        EXPECT_EQ(viaSetter.Ausgabedatei(), out) << in;
        EXPECT_EQ(viaSetAuftrag.Ausgabedatei(), out) << in;
        EXPECT_EQ(viaLine.Ausgabedatei(), out) << in;
    }
}

TEST(BatchJob, FileNameAddsSeparatorAndExtensionOnlyWhereMissing) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // The extension is compared without regard to case, so "Muster.VTR" stays as it is. Folder and
    // name are trimmed before they are joined. A blank folder still gets the separator, which
    // gives "/Muster.vtr", and a blank name leaves the bare extension.
    const Case cases[] = {
        {"/daten/batch", "Muster", "/daten/batch/Muster.vtr"},
        {"/daten/batch/", "Muster.VTR", "/daten/batch/Muster.VTR"},
        {" /daten/ ", " Muster ", "/daten/Muster.vtr"},
        {"", "Muster", "/Muster.vtr"},
        {"/daten/", "", "/daten/.vtr"},
    };
    for (const Case& c : cases) {
        clsBatchAuftrag job;
        job.SetPfad(c.folder);
        job.setAusgabedatei(c.name);
        EXPECT_EQ(job.FileName(), c.path) << c.folder << "|" << c.name;
    }
}

TEST(BatchJob, RunTimeSurvivesItsTextToTheSecond) {
    clsBatchAuftrag job;
    EXPECT_FALSE(job.Ausfuehrung().isValid());
    // The text has fourteen digits, year to second, each part padded with zeros: 2024 03 05 14 07
    // 09. Milliseconds have no place in it, so a time that carried any would not compare equal
    // after reading back.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    job.setAusfuehrung(when);
    EXPECT_EQ(job.AusfuehrungText(), "20240305140709");
    EXPECT_EQ(job.Ausfuehrung(), when);
    clsBatchAuftrag back;
    back.setSavestring(job.Savestring());
    EXPECT_EQ(back.Ausfuehrung(), when);
}

// The file beside the job's into which a run that did not complete filed: a twelfth field
// only while there is one, read back through the same guard as the output name.
TEST(BatchJob, TheFileBesideTheJobsIsATwelfthFieldOnlyWhileThereIsOne) {
    clsBatchAuftrag job;
    job.SetPfad("/daten/batch");
    job.SetAuftrag("DE", false, "S", "Wache", "P");
    EXPECT_EQ(job.Savestring().split(T).size(), 11);
    EXPECT_TRUE(job.TeilFileName().isEmpty());
    // Without a file beside it, AbgelegtIn falls back to the job's own file; once Teildatei is
    // set, it gives that one instead.
    EXPECT_EQ(job.AbgelegtIn(), "/daten/batch/Wache.vtr");
    job.setTeildatei("Wache (Angehalten).vtr");
    EXPECT_EQ(job.TeilFileName(), "/daten/batch/Wache (Angehalten).vtr");
    EXPECT_EQ(job.AbgelegtIn(), job.TeilFileName());
    const QStringList fields = job.Savestring().split(T);
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields.last(), "Wache (Angehalten).vtr");
    clsBatchAuftrag back;
    back.setSavestring(job.Savestring());
    EXPECT_EQ(back.Teildatei(), "Wache (Angehalten).vtr");
    EXPECT_EQ(back.Savestring(), job.Savestring());
    const std::pair<const char*, const char*> cases[] = {
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-5\tE", ""},              // eleven fields: none
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-5\tE\t../../etc/x.vtr", "x.vtr"}, // never outside the folder
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-5\tE\t..", ""},
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-5\tE\tx (2).vtr\tmore", "x (2).vtr"}, // the next field: earlier runs' files
    };
    for (const auto& [line, teil] : cases) {
        clsBatchAuftrag read;
        // The old value is put in first so that a line without the field has to clear it. An
        // object read a second time must not keep the file of the line before.
        read.setTeildatei("old");
        read.setSavestring(QString::fromUtf8(line));
        EXPECT_EQ(read.Teildatei(), teil) << line;
        // Field 9 lies before the optional fields, so their presence or content must not change
        // the code that is read.
        EXPECT_EQ(read.ErrorCode(), -5) << line;
    }
    job.Init();
    EXPECT_TRUE(job.Teildatei().isEmpty());
}

// The files beside the job's of runs before the last one that did not complete: a thirteenth
// field only while there are any (the twelfth then written, blank where the last run filed
// into the job's file), their names joined by "/", each read back through the guard.
TEST(BatchJob, TheFilesOfEarlierIncompleteRunsAreAThirteenthFieldOnlyWhileThereAreAny) {
    clsBatchAuftrag job;
    job.SetAuftrag("DE", false, "S", "Wache", "P");
    // Four names go in and two come out: the second loses its folder part, the blank is dropped,
    // and the repeated first name is kept once, at its first place.
    job.setFruehereTeildateien({"Wache (Angehalten).vtr", "../Wache (Angehalten 2).vtr", "", "Wache (Angehalten).vtr"});
    EXPECT_EQ(job.FruehereTeildateien(), (QStringList{"Wache (Angehalten).vtr", "Wache (Angehalten 2).vtr"}));
    QStringList fields = job.Savestring().split(T);
    ASSERT_EQ(fields.size(), 13);
    // The blank twelfth field holds the place. Fields are known by position alone, so without it
    // the earlier files would be read as the file of the last run.
    EXPECT_EQ(fields[11], "");
    // "/" can join the names without escaping because the guard cuts everything up to the last
    // slash, so no stored name contains one.
    EXPECT_EQ(fields[12], "Wache (Angehalten).vtr/Wache (Angehalten 2).vtr");
    job.setTeildatei("Wache (Unbestätigt).vtr");
    clsBatchAuftrag back;
    back.setSavestring(job.Savestring());
    EXPECT_EQ(back.Teildatei(), "Wache (Unbestätigt).vtr");
    EXPECT_EQ(back.FruehereTeildateien(), job.FruehereTeildateien());
    EXPECT_EQ(back.Savestring(), job.Savestring());
    job.setFruehereTeildateien({});
    fields = job.Savestring().split(T);
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields.last(), "Wache (Unbestätigt).vtr");

    // In the last case the field splits at "/" into "..", "..", "x.vtr", "" and "..". The guard
    // blanks each of the dotted parts and blank entries are dropped, which leaves "x.vtr" alone.
    const std::pair<const char*, QStringList> cases[] = {
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-5\tE\tx (2).vtr", {}},
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-5\tE\t\tx.vtr/x 2.vtr\tmore", {"x.vtr", "x 2.vtr"}}, // the next field: the orders
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-5\tE\t\t../../x.vtr//..", {"x.vtr"}},                 // never outside the folder
    };
    for (const auto& [line, earlier] : cases) {
        clsBatchAuftrag read;
        read.setFruehereTeildateien({"old"});
        read.setSavestring(QString::fromUtf8(line));
        EXPECT_EQ(read.FruehereTeildateien(), earlier) << line;
    }
    job.Init();
    EXPECT_TRUE(job.FruehereTeildateien().isEmpty());
}

// The orders the last run named in its row: a fourteenth field only while there are any (the
// twelfth and thirteenth then written, blank where they name nothing), joined by the message
// break, each read back on one line; fields after it are ignored.
TEST(BatchJob, TheOrdersOfTheLastRunAreAFourteenthFieldOnlyWhileThereAreAny) {
    clsBatchAuftrag job;
    job.SetAuftrag("DE", false, "S", "Wache", "P");
    // The entry that is only a blank is dropped. In the last one the tab becomes one blank and
    // "\r\n" becomes two, so an order text can break neither the fields nor the lines.
    job.setAuftraege({"Auftrag 4711: 2 Datensätze (DE) nicht bestätigt und nicht berechnet", " ",
                      "Auftrag 4716: 4 Datensätze\t(IR, EU)\r\ngekauft für 0,00 €"});
    const QStringList orders{"Auftrag 4711: 2 Datensätze (DE) nicht bestätigt und nicht berechnet",
                             "Auftrag 4716: 4 Datensätze (IR, EU)  gekauft für 0,00 €"};
    EXPECT_EQ(job.Auftraege(), orders);
    QStringList fields = job.Savestring().split(T);
    ASSERT_EQ(fields.size(), 14);
    EXPECT_EQ(fields[11], "");
    EXPECT_EQ(fields[12], "");
    EXPECT_EQ(fields[13], clsBatchAuftrag::JoinMessages(orders));
    job.setTeildatei("Wache (Unvollständig).vtr");
    job.setFruehereTeildateien({"Wache (Angehalten).vtr"});
    clsBatchAuftrag back;
    back.setSavestring(job.Savestring());
    EXPECT_EQ(back.Auftraege(), orders);
    EXPECT_EQ(back.Teildatei(), "Wache (Unvollständig).vtr");
    EXPECT_EQ(back.FruehereTeildateien(), QStringList{"Wache (Angehalten).vtr"});
    EXPECT_EQ(back.Savestring(), job.Savestring());
    // Optional fields fall away from the end: with no orders left the line shrinks to thirteen
    // fields, because the earlier files still need theirs.
    job.setAuftraege({});
    fields = job.Savestring().split(T);
    ASSERT_EQ(fields.size(), 13);
    EXPECT_EQ(fields.last(), "Wache (Angehalten).vtr");

    const std::pair<const char*, QStringList> cases[] = {
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-3\tE\t\t", {}},
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-3\tE\t\t\tA \u00B6 B\tmore", {"A", "B"}}, // later fields ignored
        {"DE\tS\tx\tP\t1\t0\t0\t5\t\t-3\tE\t\t\tA \u00B6  \u00B6 B", {"A", "B"}}, // blank ones dropped
    };
    for (const auto& [line, named] : cases) {
        clsBatchAuftrag read;
        read.setAuftraege({"old"});
        read.setSavestring(QString::fromUtf8(line));
        EXPECT_EQ(read.Auftraege(), named) << line;
        EXPECT_EQ(read.ErrorCode(), -3) << line;
    }
    job.setAuftraege({"A"});
    job.Init();
    EXPECT_TRUE(job.Auftraege().isEmpty());
}

struct BatchProjectFile : ::testing::Test {
    testsupport::TempDir dir;
    clsBatch project;

    // Sets up jobs 1 to 4 as Sonne, Mond, Stern and Erde; the tests below count on this order.
    // Only the file name is set here, and nothing is on disk until a test calls Save.
    void fill() {
        project.Init();
        project.setName("Wache");
        project.setPfad(dir.path());
        project.setFileName(dir.file("wache.vtp"));
        project.setLastRun(QDate(2024, 3, 5));
        project.setUseLastRun("1");
        project.AddAuftrag("DE,EU", false, "MAR = 'SONNE'", "Sonne", "Professionalú0|MAR|=|SONNE");
        project.AddAuftrag("IR", true, "MAR = 'MOND'", "Mond", "Professionalú0|MAR|=|MOND");
        project.AddAuftrag("CH", false, "MAR = 'STERN'", "Stern", "P");
        project.AddAuftrag("AT", false, "MAR = 'ERDE'", "Erde", "P");
    }
};

TEST_F(BatchProjectFile, NeverInitialisedAndInitialisedStates) {
    // Before Init the date is 1899-12-30, the zero day of OLE Automation dates, and the mode is
    // blank. Init sets both to the defaults that a short header also yields.
    EXPECT_EQ(project.LastRun(), QDate(1899, 12, 30));
    EXPECT_TRUE(project.UseLastRun().isEmpty());
    project.Init();
    EXPECT_EQ(project.LastRun(), QDate(1950, 1, 1));
    EXPECT_EQ(project.UseLastRun(), "0");
    EXPECT_EQ(project.Count(), 0);
    EXPECT_EQ(project.Savestring(), "\t\t\t1950-01-01\t0");
}

TEST_F(BatchProjectFile, HeaderFieldsReadWithDefaults) {
    struct Case {
        const char* text;
        QDate lastRun;
        const char* mode;
        qint32 jobs;
    };
    // The first line is the header and each further line that is not blank is a job; the last one
    // needs no line break. A date that cannot be read falls back to 1950-01-01, while the mode is
    // taken over as it stands, even "7".
    const Case cases[] = {
        {"N\t/p\t/p/x.vtp", {1950, 1, 1}, "0", 0},                  // as the import writes it
        {"N\t/p\t/p/x.vtp\tkein Datum\t7", {1950, 1, 1}, "7", 0},   // mode not tested
        {"N\t/p\t/p/x.vtp\t2024-03-05\t2\r\nDE\tS\tx\r\n", {2024, 3, 5}, "2", 1},
        {"N\t/p\t/p/x.vtp\t2024-03-05\t1\r\n\r\nDE\tS\tx\r\nEU\tS\ty", {2024, 3, 5}, "1", 2},
    };
    for (const Case& c : cases) {
        // One project object reads all the cases in turn, so each read has to replace the jobs of
        // the one before. If they were added up, the last case would count 3 instead of 2.
        project.setSavestring(QString::fromUtf8(c.text));
        EXPECT_EQ(project.Name(), "N") << c.text;
        EXPECT_EQ(project.Pfad(), "/p") << "a folder read from the text gets no separator";
        EXPECT_EQ(project.LastRun(), c.lastRun) << c.text;
        EXPECT_EQ(project.UseLastRun(), c.mode) << c.text;
        EXPECT_EQ(project.Count(), c.jobs) << c.text;
    }
}

TEST_F(BatchProjectFile, JobsAreNumberedFromOneAndKnowTheFolder) {
    fill();
    EXPECT_EQ(project.Auftrag(0), nullptr);
    EXPECT_EQ(project.Auftrag(5), nullptr);
    EXPECT_EQ(project.Auftrag(2)->FileName(), dir.path() + "/Mond.vtr");
    // Removing job 2 moves the later ones up: Stern goes from 3 to 2 and Erde from 4 to 3. A
    // number beyond the end, such as 9, changes nothing.
    project.RemoveAuftrag(2);
    project.RemoveAuftrag(9);
    ASSERT_EQ(project.Count(), 3);
    EXPECT_EQ(project.Auftrag(2)->Ausgabedatei(), "Stern");
    EXPECT_EQ(project.Auftrag(3)->Ausgabedatei(), "Erde");
    const std::optional<BatchJob> job = project.Job(1);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->FileName, dir.path() + "/Sonne.vtr");
    EXPECT_EQ(job->SuchString, "MAR = 'SONNE'");
    EXPECT_FALSE(project.Job(4));
}

TEST_F(BatchProjectFile, OutputNamesClashByTheirKey) {
    fill();
    // The second argument is the number of a job to leave out of the comparison. Jobs count from
    // 1, so 0 leaves out none.
    EXPECT_TRUE(project.ExistAusgabedatei("SONNE", 0));
    EXPECT_TRUE(project.ExistAusgabedatei("Son ne!", 0));
    EXPECT_FALSE(project.ExistAusgabedatei("Sonne", 1)) << "the job being edited is left out";
    EXPECT_TRUE(project.ExistAusgabedatei("Mond", 1));
    // Whole keys are compared, so a name that merely begins like an existing one does not clash.
    EXPECT_FALSE(project.ExistAusgabedatei("Sonne2", 0));
    project.AddAuftrag("DE", false, "S", "Name!", "P");
    // The stored name is reduced as well as the one asked about: "Name!" and "NAME" both come to
    // NAME.
    EXPECT_TRUE(project.ExistAusgabedatei("NAME", 0));
    // Letters go to upper case, and blanks, brackets and marks such as "!" are dropped, while
    // digits, "-", "_" and "." stay. The ß remains a single character, where QString::toUpper
    // would turn it into SS.
    EXPECT_EQ(clsBatch::Vergleichsschluessel("Straße-1_a.b (x)"), "STRAßE-1_A.BX");
    EXPECT_TRUE(clsBatch::CheckInhalt("", "ABC"));
    EXPECT_TRUE(clsBatch::CheckInhalt("äbc", "ÄBC"));
    EXPECT_FALSE(clsBatch::CheckInhalt("abd", "ABC"));
}

TEST_F(BatchProjectFile, PathGetsItsSeparator) {
    project.setPfad("/daten/batch");
    EXPECT_EQ(project.Pfad(), "/daten/batch/");
    project.setPfad("/daten/batch/");
    EXPECT_EQ(project.Pfad(), "/daten/batch/");
    // A blank folder stays blank and is not turned into "/", which would name the root.
    project.setPfad("");
    EXPECT_EQ(project.Pfad(), "");
}

TEST_F(BatchProjectFile, SavedFileIsTheMqFormAndLoadsBackTheSameProject) {
    fill();
    project.Auftrag(1)->setActive(false);
    ASSERT_TRUE(project.Save());
    const QByteArray bytes = testsupport::readAll(dir.file("wache.vtp"));
    // The number after "MQ" is the length of the uncompressed text in ANSI bytes, so it has to be
    // taken from the converted text and not from the QString.
    const QByteArray plain = toAnsi(project.Savestring());
    EXPECT_TRUE(bytes.startsWith("MQ" + QByteArray::number(plain.size()) + ','));
    QByteArray back;
    ASSERT_EQ(mq::uncompress(bytes, back), mq::Ok);
    EXPECT_EQ(back, plain) << "nothing follows the zlib stream";
    // Compressing the same text again must give the same bytes, which ties the saved file to
    // mq::compress with nothing added before or after.
    EXPECT_EQ(mq::compress(plain), bytes);

    const QString text = project.Savestring();
    clsBatch loaded;
    ASSERT_TRUE(loaded.Load(dir.file("wache.vtp")));
    EXPECT_EQ(loaded.Savestring(), text);
    EXPECT_EQ(loaded.FileName(), dir.file("wache.vtp"));
    EXPECT_FALSE(loaded.Auftrag(1)->Active());
    EXPECT_EQ(loaded.Auftrag(1)->Suchmaske_Savestring(), QString::fromUtf8("Professionalú0|MAR|=|SONNE"));

    // The marker in lower case reads too.
    QByteArray lower = bytes;
    lower[0] = 'm';
    lower[1] = 'q';
    testsupport::writeAll(dir.file("lower.vtp"), lower);
    clsBatch fromLower;
    ASSERT_TRUE(fromLower.Load(dir.file("lower.vtp")));
    EXPECT_EQ(fromLower.Count(), 4);
}

TEST_F(BatchProjectFile, AFailedLoadLeavesAnEmptyProjectThatNoSaveWritesOverTheFile) {
    // The valid file is built inside a lambda so that it can be const. EXPECT_TRUE is used there
    // because a failing ASSERT returns without a value, which does not compile in a function that
    // returns one.
    const QByteArray good = [&] {
        fill();
        EXPECT_TRUE(project.Save());
        return testsupport::readAll(dir.file("wache.vtp"));
    }();
    // Each case fails at another point: no marker at all, a stream without its end, and an intact
    // stream behind a false length. A zlib stream closes with a four-byte checksum, so cutting six
    // bytes also takes away compressed data.
    const QByteArray cases[] = {
        "kein Projekt",
        good.left(good.size() - 6),                              // cut stream
        "MQ999999999999," + good.mid(good.indexOf(',') + 1),     // states more than the cap
    };
    for (const QByteArray& bad : cases) {
        testsupport::writeAll(dir.file("bad.vtp"), bad);
        QString error;
        EXPECT_FALSE(project.Load(dir.file("bad.vtp"), &error));
        EXPECT_TRUE(error.contains("bad.vtp")) << error.toStdString();
        EXPECT_EQ(project.Count(), 0);
        EXPECT_TRUE(project.FileName().isEmpty());
        // The failed load blanked the file name, and Save with a blank name writes nothing and
        // reports success. This keeps the emptied project from replacing a file that could not be
        // read.
        EXPECT_TRUE(project.Save()) << "nothing to write";
        EXPECT_EQ(testsupport::readAll(dir.file("bad.vtp")), bad);
    }
    QString error;
    EXPECT_FALSE(project.Load(dir.file("fehlt.vtp"), &error, "EN"));
    EXPECT_EQ(error, "The project file " + dir.file("fehlt.vtp") + " was not found.");
}

TEST_F(BatchProjectFile, AFailedSaveKeepsTheOldFileAndSaysSo) {
    fill();
    ASSERT_TRUE(project.Save());
    const QByteArray before = testsupport::readAll(dir.file("wache.vtp"));
    // The folder "fehlt" does not exist and Save does not create it, so the write has to fail
    // there. The project saved a moment ago must keep its bytes.
    project.setFileName(dir.file("fehlt/wache.vtp"));
    QString error;
    EXPECT_FALSE(project.Save(&error));
    EXPECT_TRUE(error.startsWith("Die Projektdatei")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("fehlt/wache.vtp")));
    EXPECT_EQ(testsupport::readAll(dir.file("wache.vtp")), before);
}

} // namespace
