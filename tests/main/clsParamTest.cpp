/*
 * Checks how clsParam holds the program's settings: its starting values, what Load makes of an ini
 * file or an older line-based file, how the setters bend their input, and what Save writes. The
 * usual path is to put a file in the temporary configuration folder, Load it, change something,
 * Save, and read the result back as raw bytes or through a second object. Passwords go by way of
 * SecretStore instead of the ini file. The configuration variable, the store and the program name
 * are shared by the whole process, so the fixture sets them before a test builds its clsParam.
 */
#include "main/core/clsParam.h"

#include "common/ProgrammName.h"
#include "platform/Ansi.h"
#include "platform/SecretStore.h"
#include "platform/SpecialFolders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace hvx;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

// Every test gets its own configuration folder and a secret file inside it.
class clsParamTest : public ::testing::Test {
protected:
    // The old variable is read before it is overwritten, as TearDown puts it back. The program
    // name has to match the one spelled out in iniPath.
    void SetUp() override {
        m_saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        SecretStore::useFileOnly(m_dir.file(QStringLiteral("secrets")));
        setProgrammName(QStringLiteral("Vantrel"));
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", m_saved);
        // One test below switches the name, and the name outlives the test object, so it is set
        // back here for whatever runs next.
        setProgrammName(QStringLiteral("Vantrel"));
    }
    // Has to agree with the place clsParam uses. If the two differed, Load would not see the files
    // from writeIni, and the checks that no file exists would pass for the wrong reason.
    QString iniPath() const { return m_dir.path() + QStringLiteral("/h.v.x. - lumitor/Vantrel/Vantrel.ini"); }
    void writeIni(const QByteArray& text) {
        // A fresh temporary folder lacks these subfolders, and opening a file for writing does not
        // create them.
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        writeAll(iniPath(), text);
    }

    testsupport::TempDir m_dir;
    QByteArray m_saved;
};

// These are the values of an object without any file. They differ from the ones a file with
// missing keys yields: the cache size is 5000 here but 1000 there, the timeout 300 against 0, the
// proxy port 80 against 0.
TEST_F(clsParamTest, NeverLoadedStoreHoldsTheInitialValues) {
    clsParam p;
    EXPECT_EQ(p.IndexQuelle(), QStringLiteral("3"));
    EXPECT_EQ(p.PfadIndex(), QString());
    EXPECT_EQ(p.PrtMarginTop(), 20);
    EXPECT_EQ(p.CacheSize(), 5000);
    EXPECT_FALSE(p.CheckContingent());
    EXPECT_EQ(p.Timeout(), 300);
    EXPECT_EQ(p.WebProxyPort(), 80);
    EXPECT_EQ(p.PrtHeader1L(), QStringLiteral("Vantrel"));
    EXPECT_EQ(p.WindowWidth(), 10000);
    EXPECT_FALSE(p.IsChanged());
}

TEST_F(clsParamTest, EmptyFolderGetsTheFileWithEndMarksAndReloadsTheSameValues) {
    clsParam p;
    p.Load();
    EXPECT_TRUE(p.FirstTime());
    EXPECT_EQ(p.CacheSize(), 5000);
    EXPECT_FALSE(QFile::exists(iniPath())); // nothing written until a save with changes
    p.setPgmSprache(QStringLiteral("EN"));
    p.setPrtFooter(QStringLiteral("Vertraulich"));
    p.setWindowLeft(1234);
    p.setCacheSize(777);
    // The blanks around the address are there to be trimmed; q reads it back without them.
    p.sethvxserver(QStringLiteral("  https://a.example/  "));
    ASSERT_TRUE(p.AddNewAusgabeForm(QStringLiteral("Kurz"), QStringLiteral("ABC")));
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.IsChanged());

    const QByteArray ini = readAll(iniPath());
    // FirstTime=0 is written although p itself still counts as a first start, which is why q below
    // reports false.
    EXPECT_TRUE(ini.startsWith("[Program]\r\nLanguage=EN\r\nStartForm=V\r\nFirstTime=0\r\n")) << ini.left(80).constData();
    // The first two pieces just have to be present. The other six pin the end mark, a line holding
    // a lone semicolon, directly behind the key named.
    for (const char* end : {"Temppfad=", "Path=", "Show=1\r\n;\r\n", "EMail=\r\n;\r\n", "FooterSize=9\r\n;\r\n",
                            "Justify=C\r\n;\r\n", "Fields1=ABC\r\n;\r\n", "PgmVersion=\r\n;\r\n"})
        EXPECT_TRUE(ini.contains(end)) << end;

    clsParam q;
    q.Load();
    EXPECT_FALSE(q.FirstTime());
    EXPECT_EQ(q.PgmSprache(), QStringLiteral("EN"));
    EXPECT_EQ(q.PrtFooter(), QStringLiteral("Vertraulich"));
    EXPECT_EQ(q.WindowLeft(), 1234);
    EXPECT_EQ(q.CacheSize(), 777);
    EXPECT_EQ(q.hvxserver(), QStringLiteral("https://a.example/"));
    ASSERT_EQ(q.AnzahlAusgabeFormate(), 1);
    EXPECT_EQ(q.AusgabeFormat(1)->FormFelder(), QStringLiteral("ABC"));
    EXPECT_EQ(q.PfadTemp(), p.PfadTemp());
    EXPECT_FALSE(q.IsChanged());
    // A second save of an existing file adds no further end marks.
    q.setPrtFooter(QStringLiteral("x"));
    // The footer was changed first because Save writes nothing without a change, and the
    // comparison of the counts would then prove nothing.
    ASSERT_TRUE(q.Save());
    EXPECT_EQ(readAll(iniPath()).count("\r\n;\r\n"), ini.count("\r\n;\r\n"));
}

TEST_F(clsParamTest, MissingKeysTakeTheFileDefaultsNotTheInitialValues) {
    // The window values lie outside their limits on purpose: a width of 5000 is raised to 6000,
    // while a left edge of -20 and a top of 99999999 both become 0.
    writeIni("[Program]\r\nLanguage=DE\r\nWindowWidth=5000\r\nWindowLeft=-20\r\nWindowTop=99999999\r\n"
             "[Print]\r\nFontsize=0\r\nFontname=Courier New\r\n");
    clsParam p;
    p.Load();
    EXPECT_FALSE(p.FirstTime());
    EXPECT_TRUE(p.CheckContingent());
    EXPECT_EQ(p.CacheSize(), 1000);
    EXPECT_EQ(p.Timeout(), 0);
    EXPECT_EQ(p.WebProxyPort(), 0);
    EXPECT_EQ(p.PrtHeader1L(), QString()); // no [Listformat]: not the product name
    EXPECT_EQ(p.PrtHeader1LFontSize(), 14);
    EXPECT_EQ(p.PrtFontMultiplier(), 1.0); // "0" is stored as 100 ...
    EXPECT_EQ(p.PrinterFontGroesse(), 8);  // ... which reads as 8
    EXPECT_EQ(p.AnzeigeFont(), QStringLiteral("Courier New"));
    EXPECT_EQ(p.WindowWidth(), 6000);
    EXPECT_EQ(p.WindowHeight(), 4000);
    EXPECT_EQ(p.WindowLeft(), 0);
    EXPECT_EQ(p.WindowTop(), 0);
    EXPECT_EQ(p.PreviewWidth(), 1000);
    EXPECT_FALSE(p.SucheDE());
    // Filling in defaults and correcting values is not a change, so merely loading such a file
    // gives Save no reason to rewrite it.
    EXPECT_FALSE(p.IsChanged());
}

TEST_F(clsParamTest, NumbersThatCannotBeReadKeepTheirInitialValue) {
    // A key that is present but unreadable is treated differently from a missing one: it falls
    // back to the initial value, so an empty Top gives 20. Blanks before a number are skipped and
    // text after it is ignored, so " 12.5kB" is read as 12.5.
    writeIni("[Program]\r\nCacheSize= 12.5kB\r\nFormat=abc\r\nExportformat=99999\r\n"
             "[Print]\r\nTop=\r\nFooterSize=11\r\n[Connection]\r\nProxyTimeout=2.5\r\n");
    clsParam p;
    p.Load();
    EXPECT_EQ(p.CacheSize(), 12);     // the number at the start, halves to even
    EXPECT_EQ(p.Anzeigeformat(), 0);  // no number
    EXPECT_EQ(p.ExportFormat(), 9);   // out of range
    EXPECT_EQ(p.PrtMarginTop(), 20);  // empty is no number
    EXPECT_EQ(p.PrtFooterFontSize(), 11);
    EXPECT_EQ(p.Timeout(), 2);
}

TEST_F(clsParamTest, LongPathsAreReadWhole) {
    // 408 characters in total, long enough to show up a reader that cuts values at 255 or 256.
    const QString longPath = QStringLiteral("/daten/") + QString(400, u'x') + u'/';
    clsParam p;
    p.Load();
    p.setPfadExport(longPath);
    ASSERT_TRUE(p.Save());
    clsParam q;
    q.Load();
    EXPECT_EQ(q.PfadExport(), longPath);
}

TEST_F(clsParamTest, SettersClampTrimAndMarkAsTheyShould) {
    clsParam p;
    // A refused size is replaced by a fixed fallback, not by the value held before. The limits
    // differ from setter to setter: 7 is refused for the header, and a margin of 5 is refused at
    // the top but accepted at the left.
    p.setPrtHeader1LFontSize(7);
    EXPECT_EQ(p.PrtHeader1LFontSize(), 14);
    p.setPrtHeader1LFontSize(8);
    EXPECT_EQ(p.PrtHeader1LFontSize(), 8);
    p.setPrtFooterFontSize(5);
    // The fallback 12 is not the initial footer size, which a new file shows as FooterSize=9.
    EXPECT_EQ(p.PrtFooterFontSize(), 12);
    p.setPrtMarginTop(5);
    EXPECT_EQ(p.PrtMarginTop(), 20);
    p.setPrtMarginLeft(5);
    EXPECT_EQ(p.PrtMarginLeft(), 5);
    p.setPrinterFontGroesse(31);
    EXPECT_EQ(p.PrinterFontGroesse(), 8);
    // Negative sizes pass through unchanged, whereas 31 is replaced by 8.
    p.setPrinterFontGroesse(-3);
    EXPECT_EQ(p.PrinterFontGroesse(), -3);
    // The second call has no effect: 1 does not replace a state of 2.
    p.setWindowState(2);
    p.setWindowState(1);
    EXPECT_EQ(p.WindowState(), 2);
    p.setPfadLogo(QStringLiteral("  /daten/logos/ "));
    p.setPfadIndex(QStringLiteral("/daten/index"));
    EXPECT_EQ(p.PfadIndex(), QStringLiteral("/daten/index/"));
    EXPECT_EQ(p.PfadLogo(), QStringLiteral("/daten/index")); // logos are looked up where the index is
    // "0" cannot switch this off; the getter still answers "1", as it does for Enabled=0 in a
    // file.
    p.setUseHvxNet(QStringLiteral("0"));
    EXPECT_EQ(p.UseHvxNet(), QStringLiteral("1"));
    // The order of the three checks matters. LogosAnzeigen shows the raw "7" until IndexQuelle is
    // called; that getter replaces the unknown source by "3" in the object itself, so
    // LogosAnzeigen then answers "3" as well.
    p.setIndexQuelle(QStringLiteral("7"));
    EXPECT_EQ(p.LogosAnzeigen(), QStringLiteral("7"));
    EXPECT_EQ(p.IndexQuelle(), QStringLiteral("3"));
    EXPECT_EQ(p.LogosAnzeigen(), QStringLiteral("3"));
}

TEST_F(clsParamTest, ChangedMarkDecidesWhetherSaveWrites) {
    clsParam p;
    p.Load();
    p.setCheckContingent(false); // unchanged value
    p.setSucheDE(true);          // unchanged value
    p.setIndexQuelle(QStringLiteral("3"));
    EXPECT_FALSE(p.IsChanged());
    // Save reports success when there is nothing to write, so true does not mean that a file
    // exists.
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(QFile::exists(iniPath()));

    // A changed data source or register flag must reach the file.
    p.setSucheDE(false);
    EXPECT_TRUE(p.IsChanged());
    ASSERT_TRUE(p.Save());
    // The Save before this has cleared the mark, so the data source is shown to set it by its own
    // change.
    p.setIndexQuelle(QStringLiteral("2"));
    EXPECT_TRUE(p.IsChanged());
    ASSERT_TRUE(p.Save());
    clsParam q;
    q.Load();
    EXPECT_FALSE(q.SucheDE());
    EXPECT_EQ(q.IndexQuelle(), QStringLiteral("2"));
}

TEST_F(clsParamTest, SecretsStayOutOfTheSettingsFile) {
    const QString secrets[] = {QStringLiteral("K0nt0C0de"), QStringLiteral("FtpGeheim1"), QStringLiteral("ProxyGeheim2"),
                               QStringLiteral("FirewallGeheim3"), QStringLiteral("UHJveHk6R2VoZWltNA==")};
    clsParam p;
    p.Load();
    // Set ahead of the passwords on purpose: the authorization must survive the setters that
    // follow, and q checks it at the end.
    p.setWebProxyAuthorization(secrets[4]);
    p.setKontocode(secrets[0]);
    p.setFTPPassword(secrets[1]);
    p.setWebProxyPassword(secrets[2]);
    p.setWebFirewallPassword(secrets[3]);
    p.setKontoname(QStringLiteral("kunde42"));
    ASSERT_TRUE(p.Save());
    const QByteArray ini = readAll(iniPath());
    for (const QString& s : secrets) EXPECT_FALSE(ini.contains(s.toLatin1())) << s.toStdString();
    // The account name is no secret. Finding it also proves that the file was written, without
    // which the absence checks above would pass on an empty text.
    EXPECT_TRUE(ini.contains("Kontoname=kunde42"));

    clsParam q;
    q.Load();
    EXPECT_EQ(q.Kontocode(), secrets[0]);
    EXPECT_EQ(q.FTPPassword(), secrets[1]);
    EXPECT_EQ(q.WebProxyPassword(), secrets[2]);
    EXPECT_EQ(q.WebFirewallPassword(), secrets[3]);
    EXPECT_EQ(q.WebProxyAuthorization(), secrets[4]);
}

TEST_F(clsParamTest, SecretInAnOlderFileMovesToTheSecretStoreAtTheNextSave) {
    writeIni("[Connection]\r\nProxyPassword= alt123 \r\nProxyAuthorization=YWx0OmFsdDEyMw==\r\n");
    clsParam p;
    p.Load();
    EXPECT_EQ(p.WebProxyPassword(), QStringLiteral("alt123"));
    EXPECT_EQ(p.WebProxyAuthorization(), QStringLiteral("YWx0OmFsdDEyMw=="));
    // No setter has run here. Finding a secret in the ini file sets the mark by itself, so that
    // the next Save rewrites the file without it.
    EXPECT_TRUE(p.IsChanged());
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(readAll(iniPath()).contains("alt123"));
    EXPECT_FALSE(readAll(iniPath()).contains("YWx0OmFsdDEyMw=="));
    clsParam q;
    q.Load();
    EXPECT_EQ(q.WebProxyPassword(), QStringLiteral("alt123"));
    EXPECT_EQ(q.WebProxyAuthorization(), QStringLiteral("YWx0OmFsdDEyMw=="));
}

TEST_F(clsParamTest, OutputFormsLoadWithoutGapsAndRemovalRewritesTheFile) {
    // The numbers 1, 3 and 100 leave gaps. Form 3 moves up to position 2, and 100 is ignored
    // because it lies beyond the last slot.
    writeIni("[Userformat]\r\nFormat1=Eins\r\nFields1=AB\r\nFormat3=Drei\r\nFields3=CD\r\nFormat100=Hundert\r\n");
    clsParam p;
    p.Load();
    ASSERT_EQ(p.AnzahlAusgabeFormate(), 2);
    EXPECT_EQ(p.AusgabeFormat(2)->FormatName(), QStringLiteral("Drei"));
    EXPECT_EQ(p.AusgabeFormat(2)->FormFelder(), QStringLiteral("CD"));

    p.RemoveAusgabeForm(QStringLiteral("Eins"));
    ASSERT_TRUE(p.Save());
    const QByteArray ini = readAll(iniPath());
    // One form is left, so keys of a second one would be remains of the old section.
    EXPECT_FALSE(ini.contains("Format2")) << ini.constData();
    EXPECT_FALSE(ini.contains("Hundert"));
    EXPECT_TRUE(ini.contains("Format1=Drei\r\nFields1=CD\r\n;\r\n"));
}

TEST_F(clsParamTest, FormsOfTheSameNameAndTheLastSlot) {
    clsParam p;
    p.AddNewAusgabeForm(QStringLiteral("A"), QStringLiteral("1"));
    p.AddNewAusgabeForm(QStringLiteral("B"), QStringLiteral("2"));
    p.AddNewAusgabeForm(QStringLiteral("A"), QStringLiteral("3"));
    // Of two forms with the same name the later one is found. Positions count from 1, 0 means not
    // found, and upper and lower case are distinct.
    EXPECT_EQ(p.GetFormatNr(QStringLiteral("A")), 3);
    EXPECT_EQ(p.GetFormatNr(QStringLiteral("a")), 0);
    p.RemoveAusgabeForm(QStringLiteral("A"));
    EXPECT_EQ(p.AnzahlAusgabeFormate(), 2);
    // The removal took the form at 3, leaving A, B. Had it taken the first, the remaining A would
    // stand at 2.
    EXPECT_EQ(p.GetFormatNr(QStringLiteral("A")), 1);
    while (p.AnzahlAusgabeFormate() < clsParam::MaxAusgabeFormate)
        ASSERT_TRUE(p.AddNewAusgabeForm(QStringLiteral("x"), QString()));
    EXPECT_FALSE(p.AddNewAusgabeForm(QStringLiteral("zu viel"), QString()));
    EXPECT_EQ(p.AnzahlAusgabeFormate(), clsParam::MaxAusgabeFormate);
}

TEST_F(clsParamTest, OlderLineFormIsReadAndReplacedByTheIniForm) {
    // The older form opens with this signature line; after it come lines of a three-digit code and
    // a value. The byte FC is "ü" in Latin-1, so the name also checks the decoding.
    QByteArray file = "\xA7HVX\t\x07\r\n";
    file += "131EN\r\n100 M\xFCller GmbH \r\n421ABC|Kurzform\r\n421Nur Name\r\n504 5000\r\n535 250\r\n"
            "550geheim77\r\n532egal\r\n999 1\r\n404 0\r\n";
    writeIni(file);
    clsParam p;
    p.Load();
    EXPECT_EQ(p.PgmSprache(), QStringLiteral("EN"));
    EXPECT_EQ(p.Name(), QStringLiteral("Müller GmbH"));
    // Code 421 may repeat, and each line adds a form: the field letters stand before the bar and
    // the name after it. Without a bar the whole text is the name.
    ASSERT_EQ(p.AnzahlAusgabeFormate(), 2);
    EXPECT_EQ(p.AusgabeFormat(1)->FormatName(), QStringLiteral("Kurzform"));
    EXPECT_EQ(p.AusgabeFormat(1)->FormFelder(), QStringLiteral("ABC"));
    EXPECT_EQ(p.AusgabeFormat(2)->FormatName(), QStringLiteral("Nur Name"));
    EXPECT_EQ(p.AusgabeFormat(2)->FormFelder(), QString());
    EXPECT_EQ(p.WindowWidth(), 6000);
    EXPECT_EQ(p.CacheSize(), 250);
    EXPECT_TRUE(p.ShowDebugInfo());
    EXPECT_EQ(p.AnzeigeFontGroesse(), 8); // 100 is above 30
    EXPECT_FALSE(p.CheckContingent());    // no code: the initial value
    // Reading the older form counts as a change, otherwise Save would leave the file as it was.
    EXPECT_TRUE(p.IsChanged());

    ASSERT_TRUE(p.Save());
    const QByteArray ini = readAll(iniPath());
    EXPECT_TRUE(ini.startsWith("[Program]\r\n"));
    EXPECT_FALSE(ini.contains("geheim77"));
    clsParam q;
    q.Load();
    EXPECT_EQ(q.Name(), QStringLiteral("Müller GmbH"));
    EXPECT_EQ(q.WebProxyPassword(), QStringLiteral("geheim77"));
    EXPECT_EQ(q.AnzahlAusgabeFormate(), 2);
}

TEST_F(clsParamTest, OldFileInTheProgramFolderIsCopiedOnce) {
    const QString alt = programFolder() + QStringLiteral("/Vantrel.ini");
    // Stops before overwriting a settings file that already lies in the program folder.
    ASSERT_FALSE(QFile::exists(alt));
    writeAll(alt, "[Program]\r\nLanguage=DE\r\n[Connection]\r\nEnabled=0\r\n");
    clsParam p;
    p.Load();
    // Removed straight after Load, so that a failing check below cannot leave it behind for later
    // tests.
    QFile::remove(alt);
    EXPECT_TRUE(QFile::exists(iniPath()));
    EXPECT_EQ(p.PgmSprache(), QStringLiteral("DE"));
    EXPECT_EQ(p.UseHvxNet(), QStringLiteral("1"));
    EXPECT_TRUE(p.SucheUpdate());
}

TEST_F(clsParamTest, DriveSettingsFollowTheRemovableDrivesPresent) {
    writeIni("[Images]\r\nCD-ROM=C\r\n[Trademarks]\r\nCD-ROM=E:\r\n");
    clsParam p;
    // Load compares the stored drive with this list, so the source has to be set first.
    p.setLaufwerkeQuelle([] {
        return QList<clsParam::Laufwerk>{{QChar(u'C'), false}, {QChar(u'E'), true}};
    });
    p.Load();
    EXPECT_EQ(p.LaufwerkIndex(), QStringLiteral("E:")); // present: kept
    p.setLaufwerkeQuelle({});
    // The file still says E:, but with an empty source no removable drive is found and the setting
    // is dropped.
    p.Load();
    EXPECT_EQ(p.LaufwerkIndex(), QString());
}

TEST_F(clsParamTest, DriveSettingsKeepAMountedMediumByItsFolder) {
    writeIni("[Images]\r\nCD-ROM=/media/alt\r\n[Trademarks]\r\nCD-ROM=/media/dvd\r\n");
    clsParam p;
    p.setLaufwerkeQuelle([] {
        return QList<clsParam::Laufwerk>{{QChar(), false, QStringLiteral("/mnt/platte")},
                                         {QChar(), true, QStringLiteral("/media/stick")},
                                         {QChar(), true, QStringLiteral("/media/dvd")}};
    });
    p.Load();
    EXPECT_EQ(p.LaufwerkIndex(), QStringLiteral("/media/dvd")); // mounted: kept
    writeIni("[Trademarks]\r\nCD-ROM=/media/alt\r\n");
    p.Load();
    // /mnt/platte comes first in the list but is not marked removable, so it is passed over.
    EXPECT_EQ(p.LaufwerkIndex(), QStringLiteral("/media/stick")); // gone: the first medium
}

TEST_F(clsParamTest, ReportViewerEditionLeavesTheCustomerKeysAlone) {
    // The name has to change before p is built and loaded, since the path of the ini file follows
    // from it.
    setProgrammName(QStringLiteral("Tallvue"));
    const QString path = m_dir.path() + QStringLiteral("/h.v.x. - lumitor/Tallvue/Tallvue.ini");
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeAll(path, "[Userinfo]\r\nName=Bleibt\r\n");
    clsParam p;
    EXPECT_EQ(p.INIFileName(), path);
    p.Load();
    p.setName(QStringLiteral("Anders"));
    ASSERT_TRUE(p.Save());
    // Save succeeds, yet the changed name does not reach the file in this edition.
    EXPECT_TRUE(readAll(path).contains("Name=Bleibt"));
}

} // namespace
