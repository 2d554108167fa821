/*
 * Checks the options logic without a window. Laden turns the stored settings into a plain struct
 * of control values, a test edits that struct as a user would, and Ok checks it and writes it
 * back. The fixture gives each test its own settings file, folders, scripted prompts and ports, so
 * the outcome can be read from the store, the file, the recorded prompts and the list of checked
 * folders. Loading leaves the store unmarked, and a refused Ok leaves both store and file as they
 * were. One struct may go through Ok several times.
 */
#include "OptionsFixture.h"

#include "main/core/ModMain_Ordner.h"
#include "main/searchdialog/modDatabaseCopy.h"

#include <QDate>

using namespace hvx;
using namespace hvx::options;
using optionstest::OptionsFixture;

namespace {

class OptionsPresenterTest : public OptionsFixture {};

TEST_F(OptionsPresenterTest, OpeningShowsTheStoredSettingsAndWritesNothing) {
    OptionsPresenter presenter(*context, ports());
    const OptionsWerte w = presenter.Laden();
    // Filling the controls must not count as a change, even where a stored value matches no entry
    // of its list.
    EXPECT_FALSE(param->IsChanged());

    // Seven tabs with a data folder; the online edition further down has six.
    EXPECT_EQ(w.tabs, 7);
    EXPECT_EQ(w.ausgabe, QStringLiteral("03 / 2014"));
    EXPECT_EQ(w.stand[0], QStringLiteral("Stand DE 12/2013"));
    EXPECT_EQ(w.indexOption, IndexPfad);
    EXPECT_EQ(w.txtPfadIndex, m_dir.path() + QStringLiteral("/daten/"));
    EXPECT_FALSE(w.cboCDROMIndex.enabled); // no removable media
    // Format 7 is none of the four: the PDF entry.
    EXPECT_EQ(w.cboExportformat.auswahl, 0);
    EXPECT_EQ(w.cboExportformat.eintraege.value(3), QStringLiteral("Microsoft Excel Datei (*.xlsx)"));
    EXPECT_EQ(w.cboPrinter.eintraege, (QStringList{QStringLiteral("Laserdrucker"), QStringLiteral("PDF")}));
    EXPECT_EQ(w.cboPrinter.auswahl, -1); // the stored printer is gone
    // Sorted without regard to case: the ports deliver Verdana, arial, DejaVu Sans.
    EXPECT_EQ(w.cboPrinterFont.eintraege,
              (QStringList{QStringLiteral("arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana")}));
    EXPECT_EQ(w.cboPrinterFont.gewaehlt(), QStringLiteral("arial")); // "Arial" in any case
    EXPECT_EQ(w.cboFontSize.auswahl, -1); // 11 is not offered
    // The size stays visible as text although no entry is selected, and the next test shows that
    // Ok keeps the 11.
    EXPECT_EQ(w.txtFontSize, QStringLiteral("11"));
    EXPECT_EQ(w.cboAusgabeform.gewaehlt(), QStringLiteral("Kurzformat"));
    EXPECT_EQ(w.cboAusgabeform.eintraege.mid(0, 3),
              (QStringList{QStringLiteral("Listenformat 3.0"), QStringLiteral("Listenformat 2.0"), QStringLiteral("Listenformat")}));
    EXPECT_EQ(w.cboPrtHeader1LFontSize.gewaehlt(), QStringLiteral("14"));
    EXPECT_TRUE(w.cboPrtHeader2LFontSize.eintraege.isEmpty());
    EXPECT_EQ(w.cboPrtHeader2LFontSize.text, QStringLiteral("12"));
    EXPECT_EQ(w.ribKopfA, Zentriert);
    EXPECT_EQ(w.ribKopfB, Links);
    EXPECT_EQ(w.standardsuche, QStringLiteral("Ä"));
    // A server of the user's own is neither fixed pair.
    EXPECT_EQ(w.server, ServerKeine);
    EXPECT_EQ(w.cboFirewallTyp.gewaehlt(), QStringLiteral("SOCKS 5"));
    // From the 2007 editions on only the joined search.
    EXPECT_FALSE(w.suchmethodeEnabled);
    EXPECT_TRUE(w.optExecuteJoin);
}

TEST_F(OptionsPresenterTest, OkStoresTheControlsWithTheirConversions) {
    OptionsPresenter presenter(*context, ports());
    OptionsWerte w = presenter.Laden();
    // The margins are not read back one by one below; the comparison of the whole settings file
    // covers them.
    w.txtPrtMarginTop = QStringLiteral("12,5");
    w.txtPrtMarginBottom = QStringLiteral("12.5");
    w.txtPrtMarginLeft = QStringLiteral(" 13.5 mm");
    w.txtPrtMarginRight = QStringLiteral("abc");
    // A size of 6 is not accepted: the first header keeps the 14 it was loaded with, and the
    // footer reads 12 afterwards.
    w.cboPrtHeader1LFontSize.text = QStringLiteral("6");
    w.cboPrtFooterFontSize.text = QStringLiteral("6");
    // No number at all, yet the timeout does not become 0; the store holds 300 afterwards.
    w.txtTimeout = QStringLiteral("abc");
    // The blanks around it are cut off before the password is stored, and the same goes for the
    // proxy server.
    w.txtProxyPassword = QStringLiteral(" geheim ");
    w.txtProxyServer = QStringLiteral("  proxy2.example ");
    w.txtProxyPort = QStringLiteral("3128.5");
    // The second entry, English.
    w.cboDruckSprache.auswahl = 1;

    ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(geprueft, QStringList{m_dir.path() + QStringLiteral("/daten/")});
    // The stored 7 was shown as the first entry, PDF, and saving that selection writes 9. An Ok
    // without touching the list therefore changes this value.
    EXPECT_EQ(param->ExportFormat(), 9);
    EXPECT_EQ(param->PrinterFontGroesse(), 11);
    // No printer was selected, so the name of the missing one is replaced by an empty text.
    EXPECT_EQ(param->AppPrinter(), QString());
    EXPECT_EQ(param->PrtHeader1LFontSize(), 14);
    EXPECT_EQ(param->PrtFooterFontSize(), 12);
    EXPECT_EQ(param->Timeout(), 300);
    EXPECT_EQ(param->WebProxyServer(), QStringLiteral("proxy2.example"));
    EXPECT_EQ(param->WebProxyPort(), 3128); // half to even
    EXPECT_EQ(param->WebProxyPassword(), QStringLiteral("geheim"));
    // With neither fixed pair chosen, the user's own server address stays in place.
    EXPECT_EQ(param->hvxserver(), QStringLiteral("https://vtr-liveserver.example/lu"));
    EXPECT_EQ(param->CaFile(), m_dir.path() + QStringLiteral("/ca.pem"));
    EXPECT_TRUE(param->UseExecuteJoin());
    EXPECT_EQ(param->PfadLogo(), m_dir.path() + QStringLiteral("/daten/")); // as the data folder reads
    EXPECT_EQ(ModMain::ExportPfad, m_dir.path() + QStringLiteral("/export/"));
    // The password belongs in the secret store alone; the last check of this test makes sure that
    // the settings file does not contain it.
    EXPECT_EQ(SecretStore::read(QStringLiteral("Vantrel/Connection/ProxyPassword")), QStringLiteral("geheim"));

    // Compared byte for byte, so a key that is added, lost or moved by saving shows up as well.
    const QByteArray expected = fixtureIni(QStringLiteral("options/Vantrel.nach-OK.ini"));
    // On a mismatch the file as written is kept in the build folder, since the test's own folder
    // is temporary.
    if (ini() != expected) testsupport::writeAll(QStringLiteral(VANTREL_BINARY_DIR "/options-nach-OK.ini"), ini());
    EXPECT_EQ(ini(), expected);
    EXPECT_FALSE(ini().contains("geheim"));
}

TEST_F(OptionsPresenterTest, NumberTextsRoundHalfToEvenAndKeepValuesOutOfRange) {
    // An empty expected value means that the number lies outside the range and nothing is to be
    // stored. Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2.
    // Text that is no number counts as 0, which passes here only because the range 0 to 100
    // includes it, while "0" in the range 1 to 3600 gives no value.
    const struct {
        const char* text;
        qint64 min, max;
        std::optional<qint64> expected;
    } cases[] = {
        {"12,5", 0, 100, 12},  {"12.5", 0, 100, 12},   {"13.5", 0, 100, 14}, {"abc", 0, 100, 0},
        {" 7 ", 0, 100, 7},    {"0", 1, 3600, {}},     {"3601", 1, 3600, {}}, {"-2.5", -10, 10, -2},
        {"1e3", 0, 5000, 1000}, {"99999", -32768, 32767, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionsPresenter::Zahl(QString::fromLatin1(c.text), c.min, c.max), c.expected) << c.text;
}

TEST_F(OptionsPresenterTest, PrinterListWithoutPrintersAndTheTwoLanguages) {
    for (const char* sprache : {"DE", "EN"}) {
        param->setPgmSprache(QString::fromLatin1(sprache));
        OptionsPorts p = ports();
        // Without printers the list holds one placeholder entry, and that entry is selected.
        p.printers.clear();
        OptionsPresenter presenter(*context, p);
        OptionsWerte w = presenter.Laden();
        const bool de = param->PgmSprache() == u"DE";
        EXPECT_EQ(w.cboPrinter.eintraege,
                  QStringList{de ? QStringLiteral("<kein Drucker installiert>") : QStringLiteral("<no printer installed>")});
        EXPECT_EQ(w.cboPrinter.auswahl, 0);
        EXPECT_EQ(w.cboDruckSprache.eintraege,
                  de ? (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Englisch")})
                     : (QStringList{QStringLiteral("German"), QStringLiteral("English")}));
        EXPECT_EQ(w.stand[0], de ? QStringLiteral("Stand DE 12/2013") : QStringLiteral("As of 12/2013"));
        // Set after loading, to show that Ok clears the name: the selected placeholder must not be
        // stored as if it were a printer.
        param->setAppPrinter(QStringLiteral("Laserdrucker"));
        ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
        EXPECT_EQ(param->AppPrinter(), QString());
    }
}

TEST_F(OptionsPresenterTest, OnlineEditionAndTheJoinSearchByEditionYear) {
    // The source "3" is the online edition, which Laden reports as IndexGO.
    param->setIndexQuelle(QStringLiteral("3"));
    {
        OptionsPresenter presenter(*context, ports());
        OptionsWerte w = presenter.Laden();
        EXPECT_EQ(w.tabs, 6);
        EXPECT_EQ(w.ausgabe, QStringLiteral("VantrelGO!"));
        EXPECT_EQ(w.indexOption, IndexGO);
        EXPECT_TRUE(w.indexGOSichtbar);
        ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
        EXPECT_TRUE(geprueft.isEmpty()); // no edition file is read
        // Month 13 marks the online edition, together with the current year, in place of the March
        // 2014 set by the fixture.
        EXPECT_EQ(context->AusgabeMonat, 13);
        EXPECT_EQ(context->AusgabeJahr, QDate::currentDate().year());
        EXPECT_EQ(w.ausgabe, QStringLiteral("VantrelGO!"));
        EXPECT_EQ(param->LogosAnzeigen(), QStringLiteral("3"));
    }
    // The block above had to end first, because its presenter was built on the context that is
    // destroyed here.
    reload();
    for (const bool join : {false, true}) {
        param->setUseExecuteJoin(join);
        // Set anew in each pass before loading, because Ok can change the edition in the context,
        // as the online case above shows.
        context->AusgabeJahr = 2006;
        OptionsPresenter presenter(*context, ports());
        OptionsWerte w = presenter.Laden();
        EXPECT_TRUE(w.suchmethodeEnabled);
        EXPECT_EQ(w.optExecuteJoin, join);
        ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
        EXPECT_EQ(param->UseExecuteJoin(), join);
    }
    // The limit lies between 2006 and 2007. From 2007 the choice is locked, and Ok turns the
    // stored false into true although the user could not touch the control.
    param->setUseExecuteJoin(false);
    context->AusgabeJahr = 2007;
    OptionsPresenter presenter(*context, ports());
    OptionsWerte w = presenter.Laden();
    EXPECT_FALSE(w.suchmethodeEnabled);
    ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
    EXPECT_TRUE(param->UseExecuteJoin());
}

TEST_F(OptionsPresenterTest, FailedChecksStoreNothing) {
    const QByteArray before = ini();
    OptionsPresenter presenter(*context, ports());
    OptionsWerte w = presenter.Laden();

    // The folder exists but holds no edition file, so an existing path alone is not enough for a
    // data source.
    QDir(m_dir.path()).mkpath(QStringLiteral("leer"));
    w.txtPfadIndex = m_dir.path() + QStringLiteral("/leer");
    EXPECT_EQ(presenter.Ok(w), OkErgebnis::Datenquelle);
    w.indexOption = IndexDVD; // no removable medium at all
    EXPECT_EQ(presenter.Ok(w), OkErgebnis::Datenquelle);
    w.indexOption = IndexPfad;
    // The faults are repaired one at a time, so that each Ok gets as far as the next check: data
    // source, export folder, age of the edition.
    w.txtPfadIndex = m_dir.path() + QStringLiteral("/daten");
    w.txtPfadExport = m_dir.path() + QStringLiteral("/fehlt");
    EXPECT_EQ(presenter.Ok(w), OkErgebnis::Exportpfad);
    w.txtPfadExport = m_dir.path() + QStringLiteral("/export");
    // The port reads this flag when it is called, so setting it after the presenter was built
    // still takes effect.
    editionZuAlt = true;
    EXPECT_EQ(presenter.Ok(w), OkErgebnis::ZuAlt);

    const QList<PromptRequest>& r = prompts.prompt->requests();
    // Four refusals but three prompts: for an edition that is too old, Ok shows no message of its
    // own.
    ASSERT_EQ(r.size(), 3);
    for (int i : {0, 1})
        EXPECT_EQ(r[i].text, QStringLiteral("Die Datenquelle für die Vantrel Daten-DVD ist ungültig."));
    EXPECT_EQ(r[2].text, QStringLiteral("Der Exportpfad ist ungültig."));
    for (const PromptRequest& q : r) {
        EXPECT_EQ(q.title, QStringLiteral("Ungültiger Datenpfad"));
        EXPECT_EQ(q.icon, PromptIcon::Critical);
    }
    EXPECT_FALSE(param->IsChanged());
    EXPECT_EQ(context->AusgabeJahr, 2014);
    EXPECT_EQ(ini(), before);
}

TEST_F(OptionsPresenterTest, RemovableMediumIsChosenByItsMountFolder) {
    QDir(m_dir.path()).mkpath(QStringLiteral("medien/dvd"));
    QDir(m_dir.path()).mkpath(QStringLiteral("medien/stick"));
    // The lower-case name counts as an edition file too, while the dvd folder stays empty.
    testsupport::writeAll(m_dir.file(QStringLiteral("medien/stick/vtr16.hvx")), "x");
    laufwerke = {m_dir.file(QStringLiteral("medien/dvd")), m_dir.file(QStringLiteral("medien/stick"))};
    // The drive is stored by its folder, not by its position; loading finds it as entry 1 of the
    // list.
    param->setLaufwerkIndex(laufwerke[1]);
    OptionsPresenter presenter(*context, ports());
    OptionsWerte w = presenter.Laden();
    EXPECT_TRUE(w.cboCDROMIndex.enabled);
    EXPECT_EQ(w.cboCDROMIndex.auswahl, 1);
    w.indexOption = IndexDVD;
    ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
    EXPECT_EQ(geprueft.value(0), laufwerke[1] + u'/');
    EXPECT_EQ(param->IndexQuelle(), QStringLiteral("1"));
    EXPECT_EQ(param->LaufwerkIndex(), laufwerke[1]);
    // The same struct again, now pointing at the empty folder: the drive is present but is refused
    // as a data source.
    w.cboCDROMIndex.auswahl = 0; // a disc without an edition
    EXPECT_EQ(presenter.Ok(w), OkErgebnis::Datenquelle);
}

TEST_F(OptionsPresenterTest, ChangedTempFolderRemovesOnlyTheCachesCopies) {
    const QString alt = m_dir.path() + QStringLiteral("/temp/");
    testsupport::writeAll(alt + QStringLiteral("IDX15P.HVX"), "kopie");
    // The list names the files that the cache copied itself. IDX15I0.HVX has the same kind of name
    // but is not listed, so it has to survive the clean-up.
    testsupport::writeAll(alt + modDatabaseCopy::CacheListFileName, "IDX15P.HVX\n");
    testsupport::writeAll(alt + QStringLiteral("IDX15I0.HVX"), "fremd");
    OptionsPresenter presenter(*context, ports());
    OptionsWerte w = presenter.Laden();

    // Differs from the old folder only in case. That does not count as another folder, so the
    // copies stay, but the new spelling is stored.
    w.txtPfadTemp = m_dir.path() + QStringLiteral("/TEMP/");
    ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
    EXPECT_TRUE(QFileInfo::exists(alt + QStringLiteral("IDX15P.HVX")));
    EXPECT_EQ(param->PfadTemp(), m_dir.path() + QStringLiteral("/TEMP/")); // stored as typed

    // Puts the old folder back, so that the next Ok sees a real move from temp to neu.
    param->setPfadTemp(alt);
    QDir(m_dir.path()).mkpath(QStringLiteral("neu"));
    w.txtPfadTemp = m_dir.path() + QStringLiteral("/neu");
    ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
    EXPECT_FALSE(QFileInfo::exists(alt + QStringLiteral("IDX15P.HVX")));
    // The list goes together with the copies it names.
    EXPECT_FALSE(QFileInfo::exists(alt + modDatabaseCopy::CacheListFileName));
    EXPECT_TRUE(QFileInfo::exists(alt + QStringLiteral("IDX15I0.HVX")));
    EXPECT_EQ(ModMain::TempPfad, m_dir.path() + QStringLiteral("/neu/"));
}

TEST_F(OptionsPresenterTest, ServerOptionsStoreTheirPairsAndBlankPairsAreOff) {
    OptionsPresenter presenter(*context, ports());
    OptionsWerte w = presenter.Laden();
    EXPECT_TRUE(w.optVantrelLUEnabled);
    w.server = ServerErsatz;
    ASSERT_EQ(presenter.Ok(w), OkErgebnis::Gespeichert);
    EXPECT_EQ(param->hvxserver(), QStringLiteral("https://backup.vantrel.example/live"));
    EXPECT_EQ(param->hvxserver2(), QStringLiteral("https://ws2.vantrel.example/"));
    EXPECT_EQ(presenter.Laden().server, ServerErsatz);
    // Case and a closing slash do not matter for the match. The second address in the store is
    // still that of the Ersatz pair, so the first one alone decides.
    param->sethvxserver(QStringLiteral("https://LU.Vantrel.example/live/"));
    EXPECT_EQ(presenter.Laden().server, ServerVantrel);

    OptionsPorts ohne = ports();
    // Both pairs are blank in this copy of the ports; the first presenter keeps its own.
    ohne.server = {};
    OptionsPresenter blank(*context, ohne);
    w = blank.Laden();
    EXPECT_FALSE(w.optVantrelLUEnabled);
    EXPECT_FALSE(w.opthvxNetLUEnabled);
    EXPECT_EQ(w.server, ServerKeine);
    w.server = ServerVantrel; // an option that is off stores nothing
    ASSERT_EQ(blank.Ok(w), OkErgebnis::Gespeichert);
    EXPECT_EQ(param->hvxserver(), QStringLiteral("https://LU.Vantrel.example/live/"));
}

TEST_F(OptionsPresenterTest, BlankDataFolderShowsTheProgramFolderButStaysBlank) {
    param->setPfadIndex(QString());
    param->setLogosAnzeigen(QStringLiteral("3"));
    // Saved first, so that a change mark found after loading could only come from Laden.
    param->Save();
    OptionsPresenter presenter(*context, ports());
    const OptionsWerte w = presenter.Laden();
    EXPECT_EQ(w.txtPfadIndex, m_dir.file(QStringLiteral("programm")) + u'/');
    EXPECT_EQ(w.txtPfadLogo, m_dir.file(QStringLiteral("programm")) + u'/');
    EXPECT_EQ(w.logoOption, LogoPfad);
    EXPECT_FALSE(param->IsChanged());
    // The program folder is only shown in place of the blank value and must not slip into the
    // store.
    EXPECT_EQ(param->PfadIndex(), QString());
}

} // namespace
