// The batch import: line after line checked, the first faulty one reported by number, the
// project built from the rest and written only when the whole file is sound.

#include "common/modSprache.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Rows in a job's saved mask are separated by this character, so the expected save strings are
// built with it. It also serves as a letter inside an imported value, to show that such a value
// cannot break the rows apart.
const QString U = QString(QChar(250));

// Works on real files in a temporary folder. The project object lives through a whole test, so in
// a table loop each import starts from whatever the one before left in memory; only the files and
// the prompt are reset.
struct BatchImport : ::testing::Test {
    testsupport::TempDir dir;
    ScriptedPrompt prompt;
    clsBatch project;
    // The bytes of the project file as first saved. They are put back before each call of import()
    // and compared afterwards, so a single changed byte shows that a refused import touched the
    // file.
    QByteArray earlier;

    // The project also keeps its name and one job in memory. A count of 0 and a blank name after a
    // refused import therefore mean that the import emptied it, not that it was empty from the
    // start.
    void SetUp() override {
        // An earlier project under the name the imports write.
        project.Init();
        project.setName("Alt");
        project.setFileName(dir.file("wache.vtp"));
        project.AddAuftrag("DE", false, "MAR = 'ALT'", "Alt", "P");
        ASSERT_TRUE(project.Save());
        earlier = testsupport::readAll(dir.file("wache.vtp"));
    }
    // Lines 1-6 make a project and open a search; `rest` starts at line 7.
    QString head() const {
        // FILENAME is given without an extension, yet the file it meets is wache.vtp: the import
        // has to add the extension before it looks for an existing file. The closing line break
        // makes appended text start on a line of its own.
        return "[PROJECT]\r\nNAME=Wache\r\nPATH=" + dir.path() + "\r\nFILENAME=" + dir.file("wache") +
               "\r\n[SEARCH]\r\nNAME=Sonne\r\n";
    }
    // The answer to the overwrite question is queued even for content that should fail earlier.
    // With Yes as the default, an unchanged project file proves that the import stopped by itself
    // and not because the user declined.
    bool import(const QString& content, PromptAnswer overwrite = PromptAnswer::Yes) {
        testsupport::writeAll(dir.file("import.txt"), toAnsi(content));
        testsupport::writeAll(dir.file("wache.vtp"), earlier);
        prompt.clear();
        prompt.queue(overwrite);
        return project.Import(dir.file("import.txt"), "DE", prompt);
    }
    // The error box's last paragraph, or blank when none was shown.
    QString reported() const {
        // The error box has three paragraphs parted by blank lines: the line number, the quoted
        // line and the message. Section -1 picks the message. The titles of both languages are
        // accepted, while the overwrite question is passed over.
        for (const PromptRequest& r : prompt.requests())
            if (r.title == "Importfehler" || r.title == "Importerror") return r.text.section("\r\n\r\n", -1);
        return {};
    }
};

TEST_F(BatchImport, EachCriterionIsCheckedByItsFieldAndOperator) {
    struct Case {
        const char* line;
        // The number of the message in text group 24, from which the expected wording is fetched
        // below.
        int error;            // 0: accepted
        const char* expression; // when accepted
    };
    // The operator is judged before the field: "XYZ ! 1" gives 104, "XYZ = 1" gives 109. Which
    // operators are allowed depends on the field, as "<>" is refused for MAR but taken for STS and
    // TYP. Accepted values come out normalised: 9,16,35,36,37,38 becomes "9, 16, 35-38", since the
    // run 35 to 38 is folded, and 1.2.2020 is padded to 01.02.2020.
    const Case cases[] = {
        {"MAR = SONNE", 0, "MAR = 'SONNE'"},
        {"mar=\"SON*\"", 0, "MAR = 'SON*'"},
        {"MAR ~ 'SON*'", 105, nullptr},
        {"MAR ~ Sonne-1", 0, "MAR ~ 'Sonne-1'"},
        {"MAR = Sonne!", 112, nullptr},
        {"MAR == So'n|ne", 112, nullptr},           // "|" would split the row
        // A whole text keeps its apostrophes, typographic or written twice in apostrophes;
        // the other operators search words, which hold none.
        {"MAR == it's all", 0, "MAR == 'it''s all'"},
        {"MAR == L\u2019Arbre", 0, "MAR == 'L''Arbre'"},
        {"MAR == 'L''Arbre'", 0, "MAR == 'L''Arbre'"},
        {"INH == \"O'Brien\"", 0, "INH == 'O''Brien'"},
        {"MAR = it's", 0, "MAR = 'its'"},
        {"MAR <> X", 104, nullptr},
        {"MAR ! X", 104, nullptr},
        {"XYZ = 1", 109, nullptr},
        {"XYZ ! 1", 104, nullptr},
        {"VOC = AEI1", 112, nullptr},
        {"REG IN 123,456", 0, "REG IN '123,456'"},
        // Pasted from an export or a spreadsheet: no-break spaces and tabs are blanks.
        {"REG IN DE\u00a0302000812\t", 0, "REG IN 'DE 302000812'"},
        {"MAR\t=\tSonne\u00a0Mond", 0, "MAR = 'Sonne Mond'"},
        {"CRY IN DE, fr", 0, "CRY IN 'DE, fr'"},
        {"CRY IN DE;FR", 112, nullptr},
        {"CLA IN 9,16,35,36,37,38", 0, "CLA IN '9, 16, 35-38'"},
        {"CLA IN 46, 99", 111, nullptr},
        {"CLA IN 9;16", 111, nullptr},
        {"WKL = 1.1a", 112, nullptr},
        {"IMG = 26.4", 0, "IMG = '26.4'"},
        {"AKT = 30?", 108, nullptr},
        {"INH == Müller", 0, "INH == 'Müller'"},
        {"INS = Weg", 104, nullptr},
        {"ADA >= 1.2.2020", 0, "ADA >= '01.02.2020'"},
        {"ADA = 31.02.2020", 106, nullptr},
        {"STS = 0", 112, nullptr},
        {"STS = 101", 112, nullptr},
        {"STS = viel", 107, nullptr},
        {"STS <> 50", 0, "STS <> '50'"},
        {"TYP = W*", 108, nullptr},
        {"TYP = W-1", 112, nullptr},
        {"TYP <> W1", 0, "TYP <> 'W1'"},
        {"LIVEUPDATE=2", 113, nullptr},
        {"NAME=a.b", 114, nullptr},
        {"NAME=a/b", 114, nullptr},
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const bool ok = import(head() + line + "\r\n");
        EXPECT_EQ(ok, c.error == 0) << c.line;
        if (c.error) {
            EXPECT_EQ(reported(), modSprache::GetText(24, c.error, "DE")) << c.line;
            // value(0) yields an empty request when no box was shown, so the check fails cleanly
            // instead of reading past the end of the list.
            EXPECT_TRUE(prompt.requests().value(0).text.startsWith("Importfehler in Zeile 7\r\n\r\n" + line.trimmed() + "\r\n\r\n"))
                << c.line;
            // The preceding row may have imported a job successfully, so this also shows that a
            // failed import clears the older content.
            EXPECT_EQ(project.Count(), 0) << c.line;
            EXPECT_TRUE(project.Name().isEmpty()) << c.line;
            EXPECT_EQ(testsupport::readAll(dir.file("wache.vtp")), earlier) << c.line;
            continue;
        }
        if (QString::fromUtf8(c.line).startsWith("LIVE") || QString::fromUtf8(c.line).startsWith("NAME")) continue;
        // Stops the test here because the next line dereferences the job. Jobs are numbered from
        // 1.
        ASSERT_EQ(project.Count(), 1) << c.line;
        EXPECT_EQ(project.Auftrag(1)->SuchString(), QString::fromUtf8(c.expression)) << c.line;
    }
}

TEST_F(BatchImport, ProjectAndSectionErrorsNameTheirLine) {
    struct Case {
        QString content;
        int line;
        QString message;
    };
    const QString p = dir.path();
    const Case cases[] = {
        {"[PROJECTS]\r\n", 1, "Gruppe [PROJECTS] nicht erkannt."},
        {"; Kommentar\r\n\r\n[ project ]\r\nPATH=" + p + "/fehlt\r\n", 4, "Pfad nicht gefunden."},
        {"[PROJECT]\r\nNAME=W\r\nPATH=" + p + "\r\n[SEARCH]\r\n", 4, "Gruppe [Project] nicht vorhanden oder fehlerhaft."},
        {"[PROJECT]\r\nNAME=W.1\r\n", 2, "Name ungültig. Folgende Zeichen dürfen nicht enthalten sein: . \\ ? *"},
        {head() + "MAR = A\r\nMAR = B\r\nMAR = C\r\nMAR = D\r\nMAR = E\r\nMAR = F\r\nMAR = G\r\nMAR = H\r\nMAR = I\r\nMAR = J\r\n",
         16, "Zu viele Zeilen. Suchmaske voll."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(import(c.content));
        // Exactly one box also means that the overwrite question was not asked before the error.
        // The assertion guards first(), which must not be called on an empty list.
        ASSERT_EQ(prompt.requests().size(), 1) << c.content.toStdString();
        const PromptRequest& box = prompt.requests().first();
        EXPECT_EQ(box.title, "Importfehler");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_EQ(box.text, "Importfehler in Zeile " + QString::number(c.line) + "\r\n\r\n" +
                                c.content.split("\r\n").at(c.line - 1).trimmed() + "\r\n\r\n" + c.message);
        EXPECT_EQ(testsupport::readAll(dir.file("wache.vtp")), earlier);
    }
    // Nine criteria in each of two searches are fine.
    QString nine;
    // The limit applies to each search: the 18 criteria together pass because the count starts
    // again at the second section.
    for (int i = 0; i < 9; ++i) nine += "MAR = A\r\n";
    EXPECT_TRUE(import(head() + nine + "[Search]\r\nNAME=Mond\r\n" + nine));
    EXPECT_EQ(project.Count(), 2);
}

TEST_F(BatchImport, AGoodFileBecomesTheProjectAndItsFile) {
    // Mixes what a hand-written file may hold: keys in any case, blanks around "=", a remark
    // opened by an apostrophe and a search with no criteria. The value ending in the row separator
    // must arrive as "Cafu", or the saved mask would gain a false row.
    const QString content = head() + "Bestand = de, eu\r\nLiveupdate=1\r\n' eine Bemerkung\r\nMAR = SONNE\r\n"
                                     "CLA IN 9,16,35,36,37,38\r\nMAR == Caf" + U + "\r\n"
                                     "[SEARCH]\r\nNAME=Leer\r\n[SEARCH]\r\n NAME = Mond \r\nMAR = MOND\r\nINH == a=b\r\n";
    ASSERT_TRUE(import(content)) << reported().toStdString();
    ASSERT_EQ(project.Count(), 2) << "a search without criteria gives no job";
    EXPECT_EQ(project.Name(), "Wache");
    EXPECT_EQ(project.Pfad(), dir.path());
    EXPECT_EQ(project.FileName(), dir.file("wache.vtp")) << "the project file gets its extension";
    EXPECT_EQ(project.LastRun(), QDate(1950, 1, 1));
    EXPECT_EQ(project.UseLastRun(), "0");
    const clsBatchAuftrag* job = project.Auftrag(1);
    // The criteria appear twice in the save string: once joined with AND as the search expression,
    // then as mask rows of the form 0|field|operator|value. Both must carry the same normalised
    // value. "de, eu" is stored as "DE,EU".
    EXPECT_EQ(job->Savestring(), "DE,EU\tMAR = 'SONNE' AND CLA IN '9, 16, 35-38' AND MAR == 'Cafu'\tSonne\t"
                                 "Professional" + U + "0|MAR|=|SONNE" + U + "0|CLA|IN|9, 16, 35-38" + U +
                                     "0|MAR|==|Cafu\t1\t1\t0\t0\t\t0\t")
        << "each row ends with its value: no \"|\" of the next row's separator";
    EXPECT_EQ(project.Auftrag(2)->Ausgabedatei(), "Mond");
    EXPECT_EQ(project.Auftrag(2)->SuchString(), "MAR = 'MOND' AND INH == 'a=b'") << "more than one '=' make a criterion";
    // The existing file was replaced after Yes.
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests()[0].text, "Projekt schon vorhanden. Wollen Sie dieses Projekt überschreiben?");
    clsBatch back;
    ASSERT_TRUE(back.Load(dir.file("wache.vtp")));
    // Comparing save strings after loading into a fresh object shows that the written file holds
    // all that the project in memory would save.
    EXPECT_EQ(back.Savestring(), project.Savestring());
}

TEST_F(BatchImport, DatesAreReadInTheProgramLanguagesFormOnly) {
    // The same text is a different day in the other language's form: no second guess.
    struct Case {
        const char* sprache;
        const char* line;
        const char* expression; // null: "Kein gültiges Datum." / "Date not valid."
    };
    // Whatever the input language, the expression holds day.month.year: 5/3/2024 in EN becomes
    // 03.05.2024. A month of 13 is refused rather than swapped with the day, and the two-digit
    // year 99 is read as 1999.
    const Case cases[] = {
        {"DE", "ADA = 5.3.2024", "ADA = '05.03.2024'"},
        {"DE", "ADA = 5/3/2024", nullptr},
        {"DE", "VDA >= 2024-03-05", nullptr},
        {"DE", "EDA < 31.12.99", "EDA < '31.12.1999'"},
        {"EN", "ADA = 5/3/2024", "ADA = '03.05.2024'"},
        {"EN", "ADA = 5.3.2024", nullptr},
        {"EN", "STA <> 13/1/2024", nullptr},
        {"EN", "EDA < 12/31/99", "EDA < '31.12.1999'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprache) + " " + c.line);
        // Written out here because import() always passes "DE". The project file from the previous
        // row stays in place, hence the queued Yes.
        testsupport::writeAll(dir.file("import.txt"), toAnsi(head() + QString::fromLatin1(c.line) + "\r\n"));
        prompt.clear();
        prompt.queue(PromptAnswer::Yes);
        const bool imported = project.Import(dir.file("import.txt"), c.sprache, prompt);
        if (c.expression) {
            ASSERT_TRUE(imported) << reported().toStdString();
            ASSERT_EQ(project.Count(), 1);
            EXPECT_EQ(project.Auftrag(1)->SuchString(), c.expression);
        } else {
            EXPECT_FALSE(imported);
            EXPECT_EQ(reported(), QLatin1String(c.sprache) == "EN" ? "Date not valid." : "Kein gültiges Datum.");
        }
    }
}

// Declining counts as a failed import: the file stays as it was, but the project in memory is
// emptied, including its file name.
TEST_F(BatchImport, NoToTheOverwriteQuestionWritesNothing) {
    EXPECT_FALSE(import(head() + "MAR = SONNE\r\n", PromptAnswer::No));
    EXPECT_EQ(testsupport::readAll(dir.file("wache.vtp")), earlier);
    EXPECT_EQ(project.Count(), 0);
    EXPECT_TRUE(project.FileName().isEmpty());
}

TEST_F(BatchImport, NothingToImportAndUnreadableFiles) {
    // A project section alone: an empty project, no file, no message.
    EXPECT_TRUE(import("[PROJECT]\r\nNAME=W\r\nPATH=" + dir.path() + "\r\nFILENAME=" + dir.file("neu") + "\r\n"));
    // The import succeeds, yet the name W is not kept: without a job the project is left blank.
    EXPECT_TRUE(project.Name().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file("neu.vtp")));
    EXPECT_TRUE(prompt.requests().isEmpty());

    // An import file that cannot be read is reported and changes nothing.
    project.setName("Behalten");
    prompt.clear();
    EXPECT_FALSE(project.Import(dir.file("fehlt.txt"), "EN", prompt));
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests()[0].title, "Importerror");
    // Unlike a faulty line, which empties the project, a file that cannot be opened leaves it
    // alone. The name set above makes this visible, as the import before had left it blank.
    EXPECT_EQ(project.Name(), "Behalten");
}

} // namespace
