/*
 * Checks how ModMain::CheckDatenstand reads an edition file, compares its minimum program version
 * and reports failures, and how ModMain::Wait pumps events. The EditionCheck fixture replaces the
 * outside world: prompts are recorded, opened addresses are collected and the program end is only
 * counted. A test typically writes a compressed VTR16.HVX into a temporary folder, queues an
 * answer where a question is expected, and runs the check. It then compares the return value, the
 * global datenstand() record, the boxes shown and the counters. As that record and the counters
 * persist between calls, loops reset what they compare.
 */
#include "main/core/ModMain_CheckDatenstand.h"

#include "common/ZlibString.h"
#include "common/modSprache.h"
#include "platform/Ansi.h"
#include "platform/Progress.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Closes the record after its last field. Building it from the code point keeps it independent of
// the encoding of this source file.
const QString kEnd = QString(QChar(0x00BA));

// The catalogue texts the check shows (German).
QString catalogue(int group, int number) {
    // A text requested from another group fails the test, as does a number without a case below.
    // The check can therefore not quietly start using other messages.
    EXPECT_EQ(group, 2);
    switch (number) {
    case 101:
        return "Fehler beim Öffnen der Datei %1\r\nSofern sich die Daten sich im Netzwerk befinden, stellen\r\n"
               "Sie sicher, dass der Lese- und Schreibzugriff gewährleistet ist.\r\n\r\nProgramm wird beendet";
    case 102: return "Fehler %1 beim Dekomprimieren der Datei\r\n%2\r\nProgramm wird beendet!";
    case 107:
        return "Versionsprüfung!\r\n\r\nSie benötigen für diese Daten DVD mindestens die Programmversion ";
    case 110: return "Möchten Sie die aktuelle Vantrel Version jetzt herunterladen?";
    default: ADD_FAILURE() << number; return {};
    }
}

// The ports' lambdas capture this fixture, so ports must not be used beyond the test that owns it.
class EditionCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // datenstand() hands out shared state that outlives a test. Without the reset, values read
        // by an earlier test could satisfy the expectations of a later one.
        datenstand() = Datenstand{};
        ports.text = catalogue;
        // The address is logged even when the member browser is false. That flag only decides
        // whether the check is told that the page was opened.
        ports.openUrl = [this](const QString& url) {
            opened << url;
            return browser;
        };
        ports.endProgram = [this] { ++ended; };
        // The program version that the minimum versions in the tests are measured against, unless
        // a test sets its own.
        ports.version = {4, 15, 204};
    }
    // Writes VTR16.HVX with the minimum version fields and the as-of texts given.
    void writeEdition(const QString& a, const QString& b, const QString& c, const QStringList& stand = {}) {
        // Seven fixed fields come first: month and year are the second and third, and the minimum
        // version stands once joined and once in parts. The as-of texts therefore begin at field
        // eight, and the seventh of them is field fourteen.
        QStringList f{"16", "11", "2026", a + "." + b + "." + c, a, b, c};
        f += stand;
        testsupport::writeAll(dir.file("VTR16.HVX"), mq::compress(toAnsi(f.join('|') + kEnd)));
    }
    const QList<PromptRequest>& boxes() const { return prompts.prompt->requests(); }

    testsupport::TempDir dir;
    testsupport::PromptScope prompts;
    DatenstandPorts ports;
    QStringList opened;
    bool browser = true; // a browser takes the page
    int ended = 0;
};

TEST_F(EditionCheck, ReadsTheSampleEdition) {
    // A very low program version shows that the sample edition demands hardly anything, since any
    // higher minimum would bring up a box.
    ports.version = {0, 1, 0};
    const QString folder = QStringLiteral(VANTREL_BINARY_DIR) + "/edition/sample/";
    ASSERT_TRUE(ModMain::CheckDatenstand(folder, true, ports));
    EXPECT_EQ(datenstand().AusgabeMonat, 12);
    EXPECT_EQ(datenstand().AusgabeJahr, 2026);
    EXPECT_EQ(datenstand().StandTexte[StandDeutsch][StandDE], "Stand 30.11.2026");
    EXPECT_EQ(datenstand().StandTexte[StandDeutsch][StandNS], "Stand 16.11.2026");
    EXPECT_EQ(datenstand().StandTexte[StandEnglisch][StandDEU], "As of 27/11/2026");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(ended, 0);
}

TEST_F(EditionCheck, ComparesTheMinimumVersion) {
    struct Case {
        QString a, b, c;
        bool required;
    };
    // Parts are compared as numbers from left to right. 4.16.0 is above 4.15.204 although 0 is
    // below 204, and 3.99.999 is below it because 3 decides. Empty parts demand nothing, and
    // leading zeros do not matter.
    const Case cases[] = {{"4", "15", "204", false}, {"4", "15", "205", true}, {"4", "16", "0", true},
                          {"5", "0", "0", true},     {"3", "99", "999", false}, {"4", "14", "999", false},
                          {"", "", "", false},       {"004", "015", "205", true}};
    for (const Case& c : cases) {
        const std::string name = (c.a + "." + c.b + "." + c.c).toStdString();
        writeEdition(c.a, c.b, c.c);
        // Requests pile up across calls, so each case starts from an empty list to make the count
        // of one box meaningful.
        prompts.prompt->clear();
        ended = 0;
        // With false as second argument the version is not compared: even 5.0.0 passes without a
        // box.
        EXPECT_TRUE(ModMain::CheckDatenstand(dir.path(), false, ports)) << name;
        EXPECT_TRUE(boxes().isEmpty()) << name;
        EXPECT_EQ(ModMain::CheckDatenstand(dir.path(), true, ports), !c.required) << name;
        EXPECT_EQ(boxes().size(), c.required ? 1 : 0) << name;
        EXPECT_EQ(ended, c.required ? 1 : 0) << name;
        // The edition's date is stored even when the version is refused.
        EXPECT_EQ(datenstand().AusgabeMonat, 11) << name;
    }
}

TEST_F(EditionCheck, OffersTheDownloadPageAndEndsWhateverTheAnswer) {
    writeEdition("9", "0", "0");
    // An update program in the data folder is never started.
    testsupport::writeAll(dir.file("Update.exe"), "#!/bin/sh\n");
    prompts.prompt->queue(PromptAnswer::Yes);
    // The folder is given with a trailing slash here and without one below. Both must find the
    // file.
    EXPECT_FALSE(ModMain::CheckDatenstand(dir.path() + "/", true, ports));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "Versionsprüfung!\r\n\r\nSie benötigen für diese Daten DVD mindestens die "
                               "Programmversion 9.0.0\r\n\r\nMöchten Sie die aktuelle Vantrel Version jetzt "
                               "herunterladen?");
    EXPECT_EQ(boxes()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(boxes()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(boxes()[0].title, "Vantrel");
    EXPECT_EQ(opened, QStringList{ModMain::kDownloadUrl});
    EXPECT_TRUE(ModMain::kDownloadUrl.endsWith("/download/vantrel/setup.exe"));
    EXPECT_EQ(ended, 1);

    // The counters run on from the first call: the number of opened pages stays at 1 because the
    // answer is No, while the ends rise to 2.
    prompts.prompt->queue(PromptAnswer::No);
    EXPECT_FALSE(ModMain::CheckDatenstand(dir.path(), true, ports));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(ended, 2);
}

// The page cannot be opened (no browser takes it): the user is told so with the address,
// in the program language, before the program ends as it must.
TEST_F(EditionCheck, APageThatCannotBeOpenedIsGivenAsItsAddressBeforeTheEnd) {
    writeEdition("9", "0", "0");
    browser = false;
    const struct {
        const char* language;
        const char* start;
    } cases[] = {{"DE", "Die Download-Seite der neuen Version konnte nicht geöffnet werden"},
                 {"EN", "The download page of the new version could not be opened"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        prompts.prompt->clear();
        ended = 0;
        // The language set here governs the second box. The question before it still comes from
        // the German catalogue function.
        ports.language = QString::fromLatin1(c.language);
        prompts.prompt->queue(PromptAnswer::Yes);
        EXPECT_FALSE(ModMain::CheckDatenstand(dir.path(), true, ports));
        // Box 0 is the question answered with Yes, box 1 the notice about the failed page.
        ASSERT_EQ(boxes().size(), 2);
        EXPECT_EQ(boxes()[1].buttons, PromptButtons::OK);
        EXPECT_TRUE(boxes()[1].text.startsWith(QString::fromUtf8(c.start))) << boxes()[1].text.toStdString();
        EXPECT_TRUE(boxes()[1].text.endsWith("\r\n\r\n" + ModMain::kDownloadUrl)) << boxes()[1].text.toStdString();
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(EditionCheck, EnglishAsOfTextsFallBackOnlyWhenFieldFourteenIsBlank) {
    // The seventh text lands in field fourteen and holds only blanks, so the English texts take
    // over the German ones, up to "d6" in the last place.
    writeEdition("0", "0", "0", {"d1", "d2", "d3", "d4", "d5", "d6", "  "});
    ASSERT_TRUE(ModMain::CheckDatenstand(dir.path(), true, ports));
    EXPECT_EQ(datenstand().StandTexte[StandEnglisch][StandNS], "d6");
    // With "e1" in field fourteen nothing falls back any more: an English text missing from the
    // file stays empty instead of showing "d2".
    writeEdition("0", "0", "0", {"d1", "d2", "d3", "d4", "d5", "d6", "e1"});
    ASSERT_TRUE(ModMain::CheckDatenstand(dir.path(), true, ports));
    EXPECT_EQ(datenstand().StandTexte[StandEnglisch][StandDE], "e1");
    EXPECT_EQ(datenstand().StandTexte[StandEnglisch][StandDEU], "");
    EXPECT_EQ(datenstand().StandTexte[StandDeutsch][StandDEU], "d2");
}

TEST_F(EditionCheck, MissingOrDamagedFilesGiveTheirMessageAndKeepTheValues) {
    writeEdition("0", "0", "0");
    ASSERT_TRUE(ModMain::CheckDatenstand(dir.path(), true, ports));
    const QByteArray good = testsupport::readAll(dir.file("VTR16.HVX"));
    QByteArray corrupt = good;
    // Flips bits in one byte near the end, leaving the header and the file size as they were, so
    // only unpacking can notice the damage.
    corrupt[corrupt.size() - 6] = char(corrupt[corrupt.size() - 6] ^ 0x3C);
    struct Case {
        const char* what;
        std::function<void()> make;
        int message;
    };
    const QString path = QDir(dir.path()).filePath("VTR16.HVX");
    // The order matters, as the cases share one path: the folder case puts a directory there, and
    // the next case must remove it before it can write a file. The lying length replaces
    // everything before the first comma with "MQ3", so the header no longer fits the data behind
    // it.
    const QList<Case> cases{
        {"missing", [&] { QFile::remove(path); }, 101},
        {"empty", [&] { testsupport::writeAll(path, ""); }, 101},
        {"a folder", [&] { QFile::remove(path); QDir(dir.path()).mkdir("VTR16.HVX"); }, 101},
        {"no marker", [&] { QDir(dir.path()).rmdir("VTR16.HVX"); testsupport::writeAll(path, "16|11|2026"); }, 102},
        {"corrupt stream", [&] { testsupport::writeAll(path, corrupt); }, 102},
        {"lying length", [&] { testsupport::writeAll(path, "MQ3" + good.mid(good.indexOf(','))); }, 102},
        {"decompresses to nothing", [&] { testsupport::writeAll(path, mq::compress("")); }, 102},
    };
    for (const Case& c : cases) {
        c.make();
        prompts.prompt->clear();
        // A marker year that is not in the file shows that a failed read leaves the record alone.
        datenstand().AusgabeJahr = 1999;
        EXPECT_FALSE(ModMain::CheckDatenstand(dir.path(), true, ports)) << c.what;
        ASSERT_EQ(boxes().size(), 1) << c.what;
        EXPECT_EQ(boxes()[0].buttons, PromptButtons::OK);
        EXPECT_EQ(boxes()[0].icon, PromptIcon::Critical);
        const QString text = boxes()[0].text;
        if (c.message == 101) {
            EXPECT_TRUE(text.startsWith("Fehler beim Öffnen der Datei " + path + "\r\n")) << c.what;
        } else {
            // The error number between the two parts differs by cause, so only the text around it
            // is compared.
            EXPECT_TRUE(text.startsWith("Fehler ") && text.contains(" beim Dekomprimieren der Datei\r\n" + path))
                << c.what;
        }
        EXPECT_EQ(datenstand().AusgabeJahr, 1999) << c.what;
    }
    // For an unreadable file the check returns false without calling endProgram, unlike for a
    // version that is too old.
    EXPECT_EQ(ended, 0);
}

TEST_F(EditionCheck, TextsComeFromTheCatalogueInTheProgramLanguage) {
    // Without a text function the check falls back to the program's own catalogue. The temporary
    // folder is empty, so the message for a missing file appears even though the version
    // comparison is off.
    ports.text = nullptr;
    hvx::modSprache::setProgrammSpracheQuelle([] { return QStringLiteral("EN"); });
    EXPECT_FALSE(ModMain::CheckDatenstand(dir.path(), false, ports));
    // Reset before the first ASSERT, which would leave the test on failure and keep later tests in
    // English.
    hvx::modSprache::setProgrammSpracheQuelle(nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith("An error appeared while opening the database file " +
                                           QDir(dir.path()).filePath("VTR16.HVX") + "\r\n"));
    EXPECT_EQ(boxes()[0].title, "Vantrel");
}

TEST(ModMainWait, ReturnsAtOnceForNothingAndPumpsWhileWaiting) {
    struct Counting : EventPump {
        void pump() override { ++calls; }
        int calls = 0;
    } pump;
    // Zero and negative times must return before the first pump call.
    ModMain::Wait(0, &pump);
    ModMain::Wait(-3, &pump);
    EXPECT_EQ(pump.calls, 0);
    ModMain::Wait(1, &pump);
    EXPECT_GT(pump.calls, 10);
}

} // namespace
