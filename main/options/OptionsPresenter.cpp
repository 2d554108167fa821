/*
 * Translates between the settings store and a plain value struct that mirrors the options dialog,
 * in both directions. Laden reads the store, the program context and the ports and turns stored
 * codes into list selections; Ok takes the edited struct through pruefeDaten, then speichereDaten,
 * then the remaining setters, and finally saves. The data source has to be stored first, because
 * the edition label, the logo settings and the context's month and year are derived from it.
 * Numbers typed as text pass through Zahl, and a value it rejects leaves the stored one in place.
 * The language is taken once at construction and decides the texts shown.
 */
#include "main/options/OptionsPresenter.h"

#include "common/modSprache.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ModMain_Ordner.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/core/StartupSequence.h"
#include "main/formats/clsFormate.h"
#include "main/print/Ausgabeformen.h"
#include "main/searchdialog/modDatabaseCopy.h"
#include "platform/ErrorPrompt.h"
#include "platform/ProfileFile.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"

#include <QDate>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <cmath>
#include <limits>

namespace hvx::options {

namespace {

// A blank folder stays blank instead of becoming "/", the root folder, so the later tests for an
// empty folder still work.
QString mitSchraegstrich(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The folder's edition file, found without regard to case.
bool hatAusgabe(const QString& ordner) {
    // A blank folder counts as having no edition, so a search is never started with an empty path.
    // This is also how an empty drive list fails the check in pruefeDaten.
    if (ordner.trimmed().isEmpty()) return false;
    return QFileInfo(findFileNoCase(ordner, QStringLiteral("VTR16.HVX"))).isFile();
}

// The host a server option is recognised by: the host of the address, or the whole text.
QString serverHost(const QString& adresse) {
    // An address typed without a scheme is parsed as a path and has no host; the whole trimmed
    // text then stands in for it. Lower case matches the lower-casing in passt.
    const QString host = QUrl(adresse.trimmed()).host();
    return (host.isEmpty() ? adresse.trimmed() : host).toLower();
}

// Looks for the pair's host anywhere in the stored address, so another scheme, port or path still
// counts as the same server. Only the live update address is compared, not the web service. The
// test for an empty host matters because every string contains the empty string.
bool passt(const QString& gespeichert, const ServerPaar& paar) {
    if (!paar.offered()) return false;
    const QString host = serverHost(paar.liveUpdate);
    return !host.isEmpty() && gespeichert.toLower().contains(host);
}

Liste liste(QStringList eintraege, int auswahl = -1) {
    Liste l;
    l.eintraege = std::move(eintraege);
    l.auswahl = auswahl;
    return l;
}

} // namespace

// Clears the selection before searching, so a value that is not in the list also removes a
// preselected entry. With several equal entries the first one wins.
void Liste::waehle(const QString& value) {
    auswahl = -1;
    for (int i = 0; i < eintraege.size(); ++i)
        if (eintraege[i].compare(value, Qt::CaseInsensitive) == 0) {
            auswahl = i;
            break;
        }
}

// A file that is missing or cannot be loaded gives two blank pairs. Neither is then offered, so
// Laden disables both server options and passt matches nothing.
ServerPaare LoadServerPaare(const QString& iniFile) {
    ServerPaare paare;
    if (!QFileInfo(iniFile).isFile()) return paare;
    ProfileFile ini(iniFile);
    if (ini.load() != ProfileFile::LoadResult::Loaded) return paare;
    const auto lies = [&ini](const char* key) {
        return ini.getString(QStringLiteral("Server"), QString::fromLatin1(key)).trimmed();
    };
    paare.primaer = {lies("LiveUpdate"), lies("WebService")};
    paare.ersatz = {lies("LiveUpdateBackup"), lies("WebServiceBackup")};
    return paare;
}

// Volumes that are invalid or not ready are skipped, so a listed folder could be read at the time
// of the call. The result is a snapshot: media mounted later need a new call.
QStringList WechselLaufwerke() {
    QStringList out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        const QString root = v.rootPath();
        const QByteArray typ = v.fileSystemType().toLower();
        // Optical discs by their file system; other removable media where the desktop mounts them.
        if (typ == "iso9660" || typ == "udf" || root.startsWith(QLatin1String("/media/")) ||
            root.startsWith(QLatin1String("/run/media/")))
            out << root;
    }
    // Sorting also fixes the default, because Laden preselects entry 0. Each root appears once, so
    // the search for the stored drive has at most one match.
    out.sort();
    out.removeDuplicates();
    return out;
}

// The context is held by reference, and m_param refers to its settings, so the context must
// outlive the presenter. A program language changed later does not reach m_sprache; it takes a new
// presenter.
OptionsPresenter::OptionsPresenter(ProgramContext& context, OptionsPorts ports)
    : m_ctx(context), m_param(context.param), m_ports(std::move(ports)), m_sprache(context.param.PgmSprache()) {
    if (m_ports.programmOrdner.isEmpty()) m_ports.programmOrdner = programFolder();
}

QString OptionsPresenter::text(int gruppe, int nr) const { return modSprache::GetText(gruppe, nr, m_sprache); }

// The entries are compared as text with QString::number of a stored size, so they must stay plain
// digits without blanks or units.
const QStringList& OptionsPresenter::Schriftgroessen() {
    static const QStringList sizes{QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),
                                   QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"),
                                   QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                                   QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24")};
    return sizes;
}

// The position in this list is the stored firewall type: Laden uses the stored number as index and
// Ok stores the selected index. Reordering or inserting entries would change the meaning of
// settings already saved; only the first text depends on the language.
QStringList OptionsPresenter::FirewallTypen(const QString& sprache) {
    return {sprache == u"EN" ? QStringLiteral("None") : QStringLiteral("Keine"), QStringLiteral("SOCKS 4"),
            QStringLiteral("SOCKS 5"), QStringLiteral("Tunnel")};
}

// Rounds before the range test: with 1 to 3600, "3600.4" gives 3600 and is accepted, while "0.5"
// rounds to 0 and is refused. Ties go to the even number, so "2.5" gives 2 and "3.5" gives 4. NaN
// would pass both comparisons, hence the test for a finite value. The limits are compared as
// doubles, which is exact for the 16 and 32 bit limits used here.
std::optional<qint64> OptionsPresenter::Zahl(const QString& text, qint64 min, qint64 max) {
    const double v = vb::roundHalfEven(vb::Val(text));
    if (!std::isfinite(v) || v < double(min) || v > double(max)) return std::nullopt;
    return qint64(v);
}

// Works from the stored source and the context, not from the dialog's values, so after a change it
// is right only once speichereDaten has run.
QString OptionsPresenter::AusgabeText() const {
    if (m_param.IndexQuelle() == u"3") return QStringLiteral("VantrelGO!");
    return QStringLiteral("%1 / %2")
        .arg(m_ctx.AusgabeMonat, 2, 10, QLatin1Char('0'))
        .arg(m_ctx.AusgabeJahr, 4, 10, QLatin1Char('0'));
}

OptionsWerte OptionsPresenter::Laden() {
    OptionsWerte w;
    const QString quelle = m_param.IndexQuelle();
    w.tabs = quelle.toInt() != 3 ? 7 : 6;
    w.version = StartupSequence::versionText();
    w.tallvue = m_ctx.TallvueModus;

    // Page 7: DE, DEU, IR, EU, EUU, NS in the program language.
    const auto& texte = datenstand().StandTexte[m_sprache == u"EN" ? StandEnglisch : StandDeutsch];
    // The target array has six entries and its index is not checked, so StandRegisterCount must
    // not exceed six.
    for (int i = 0; i < StandRegisterCount; ++i) w.stand[size_t(i)] = texte[size_t(i)];

    // Page 2. The drive lists select their first entry, then the stored one.
    const QStringList laufwerke = m_ports.laufwerke ? m_ports.laufwerke() : WechselLaufwerke();
    w.cboCDROMIndex = liste(laufwerke, laufwerke.isEmpty() ? -1 : 0);
    // Copied before the loop below, so both lists share entries and default, and each then gets
    // its own stored drive.
    w.cboCDROM = w.cboCDROMIndex;
    w.cboCDROMIndex.enabled = w.cboCDROM.enabled = !laufwerke.isEmpty();
    for (int i = 0; i < laufwerke.size(); ++i) {
        // Mount folders are compared exactly, with regard to case. A stored drive that is not
        // mounted now leaves the first entry selected.
        if (laufwerke[i] == m_param.LaufwerkCD()) w.cboCDROM.auswahl = i;
        if (laufwerke[i] == m_param.LaufwerkIndex()) w.cboCDROMIndex.auswahl = i;
    }
    const QString programm = m_ports.programmOrdner;
    // A blank folder shows the program folder; the store keeps its blank until OK.
    const QString pfadIndex = m_param.PfadIndex().isEmpty() ? programm : m_param.PfadIndex();
    w.txtPfadIndex = mitSchraegstrich(pfadIndex);
    w.txtPfadLogo = mitSchraegstrich(m_param.PfadLogo().isEmpty() ? programm : m_param.PfadLogo());
    const QString logo = vb::Trim(m_param.LogosAnzeigen());
    // "3" selects no option, so the folder option that the folder field selected stays.
    w.logoOption = logo == u"1" ? LogoCDROM : logo == u"2" || logo == u"3" ? LogoPfad : LogoKeine;
    // Anything but "1" or "2", a blank value included, shows the online edition.
    w.indexOption = quelle == u"1" ? IndexDVD : quelle == u"2" ? IndexPfad : IndexGO;
    // The online edition is offered while a vendor server is set, and shown while chosen.
    w.indexGOSichtbar = !m_param.hvxserver().trimmed().isEmpty() || w.indexOption == IndexGO;
    w.ausgabe = AusgabeText();
    // Entry i is the text of export format i, and Ok turns the selected index back into a code
    // with the same numbering. The four here and the limit of 4 in Ok belong together.
    for (int i = 0; i < 4; ++i) w.cboExportformat.eintraege << print::exportformatText(i, m_sprache);
    w.cboExportformat.auswahl = print::exportformatIndex(m_param.ExportFormat());
    w.txtPfadExport = m_param.PfadExport();
    w.txtPfadTemp = m_param.PfadTemp();

    // Page 3.
    w.chkDeckblatt = m_param.Deckblatt();
    w.chkDeckblattKosten = m_param.DeckblattKosten();
    w.chkFortlaufend = m_param.PrtFortlaufend();
    w.chkDatum = m_param.PrtDatum();
    w.chkSeitenzahl = m_param.PrtSeitenzahl();
    if (m_ports.printers.isEmpty()) {
        // Ok recognises a placeholder by a leading "<" and stores a blank printer for it, so this
        // text has to begin with that character or it would be stored as a printer name.
        w.cboPrinter = liste({text(4, 35)}, 0);
    } else {
        w.cboPrinter = liste(m_ports.printers, 0);
        // A stored printer that is not in the list clears the first entry selected just above, so
        // the list shows blank rather than a printer nobody chose.
        w.cboPrinter.waehle(m_param.AppPrinter());
    }
    // Sorted as a copy, so the port's list keeps its order. Comparing in lower case keeps names
    // that differ only in case next to each other.
    QStringList fonts = m_ports.fonts;
    std::sort(fonts.begin(), fonts.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    w.cboPrinterFont = liste(fonts);
    w.cboPrinterFont.waehle(m_param.PrinterFont());
    // A stored size outside the fixed list, such as 11, appears in txtFontSize but selects nothing
    // in cboFontSize. Ok reads only the list and skips a blank selection, so the 11 survives.
    const QString groesse = QString::number(m_param.PrinterFontGroesse());
    w.txtFontSize = groesse;
    w.cboFontSize = liste(Schriftgroessen());
    w.cboFontSize.waehle(groesse);
    w.cboDruckSprache = liste({text(4, 41), text(4, 42)}, m_param.PrtSprache() == u"EN" ? 1 : 0);
    ladeAusgabeformen(w);
    w.txtPrtMarginTop = QString::number(m_param.PrtMarginTop());
    w.txtPrtMarginBottom = QString::number(m_param.PrtMarginBottom());
    w.txtPrtMarginLeft = QString::number(m_param.PrtMarginLeft());
    w.txtPrtMarginRight = QString::number(m_param.PrtMarginRight());

    // Page 8.
    w.chkDE = m_param.SucheDE();
    w.chkDEU = m_param.SucheDEU();
    w.chkIR1 = m_param.SucheIRmS();
    w.chkIR2 = m_param.SucheIRoS();
    w.chkEU = m_param.SucheEU();
    w.chkEUU = m_param.SucheEUU();
    w.chkNS = m_param.SucheNS();
    w.chkUpdate = m_param.SucheUpdate();
    // Every value other than "Ä" shows as "I", so the dialog holds one of the two values Ok
    // accepts.
    w.standardsuche = m_param.Standardsuche() == u"Ä" ? QStringLiteral("Ä") : QStringLiteral("I");

    // Page 4: the first lines and the footer pick from the sizes, the second lines are typed.
    const auto groessenListe = [](qint16 size, bool mitEintraegen) {
        // The text carries the size even when no entry matches: 11 selects nothing but is still
        // shown as "11". Ok reads back this text and not the selection, which is why the lists
        // without entries work as well.
        Liste l = liste(mitEintraegen ? Schriftgroessen() : QStringList());
        l.text = QString::number(size);
        l.waehle(l.text);
        return l;
    };
    // Every stored value other than "L" and "C" shows as right aligned, and OK then stores it as
    // "R".
    const auto ausrichtung = [](const QString& j) { return j == u"L" ? Links : j == u"C" ? Zentriert : Rechts; };
    w.txtPrtHeader1L = m_param.PrtHeader1L();
    w.cboPrtHeader1LFontSize = groessenListe(m_param.PrtHeader1LFontSize(), true);
    w.ribPrtHeader1LFontBold = m_param.PrtHeader1LFontBold();
    w.txtPrtHeader2L = m_param.PrtHeader2L();
    w.cboPrtHeader2LFontSize = groessenListe(m_param.PrtHeader2LFontSize(), false);
    w.ribPrtHeader2LFontBold = m_param.PrtHeader2LFontBold();
    w.ribKopfA = ausrichtung(m_param.PrtHdr1LJustify());
    w.txtPrtHeader1E = m_param.PrtHeader1E();
    w.cboPrtHeader1EFontSize = groessenListe(m_param.PrtHeader1EFontSize(), true);
    w.ribPrtHeader1EFontBold = m_param.PrtHeader1EFontBold();
    w.txtPrtHeader2E = m_param.PrtHeader2E();
    w.cboPrtHeader2EFontSize = groessenListe(m_param.PrtHeader2EFontSize(), false);
    w.ribPrtHeader2EFontBold = m_param.PrtHeader2EFontBold();
    w.ribKopfB = ausrichtung(m_param.PrtHdr1EJustify());
    w.txtPrtFooter = m_param.PrtFooter();
    w.cboPrtFooterFontSize = groessenListe(m_param.PrtFooterFontSize(), true);

    // Page 5. A stored pair that is neither fixed pair (a server of the user's own) selects
    // neither option and is kept unless the user picks one.
    w.optVantrelLUEnabled = m_ports.server.primaer.offered();
    w.opthvxNetLUEnabled = m_ports.server.ersatz.offered();
    // The primary pair is tested first and wins if both pairs have the same host.
    w.server = passt(m_param.hvxserver(), m_ports.server.primaer)  ? ServerVantrel
               : passt(m_param.hvxserver(), m_ports.server.ersatz) ? ServerErsatz
                                                                   : ServerKeine;
    w.txtTimeout = QString::number(m_param.Timeout());
    w.chkProxy = m_param.WebProxy();
    w.txtProxyServer = m_param.WebProxyServer();
    w.txtProxyPort = QString::number(m_param.WebProxyPort());
    w.txtProxyUser = m_param.WebProxyUser();
    w.txtProxyPassword = m_param.WebProxyPassword();
    w.txtProxyAuthorization = m_param.WebProxyAuthorization();
    w.chkUseWinInet = m_param.WebProxyUseWinINet();
    w.chkFirewall = m_param.WebFirewall();
    w.txtFirewallServer = m_param.WebFirewallServer();
    w.txtFirewallPort = QString::number(m_param.WebFirewallPort());
    w.txtFirewallUser = m_param.WebFirewallUser();
    w.txtFirewallPassword = m_param.WebFirewallPassword();
    const QStringList typen = FirewallTypen(m_sprache);
    const qint32 typ = m_param.WebFirewallTyp();
    // A stored type outside the list selects nothing instead of indexing past the end; Ok leaves
    // the stored type alone while nothing is selected.
    w.cboFirewallTyp = liste(typen, typ >= 0 && typ < typen.size() ? int(typ) : -1);

    // Page 6. From the 2007 editions on only the joined search is offered.
    w.chkDebug = m_param.ShowDebugInfo();
    w.chkMultiSession = m_param.MultiSession();
    w.suchmethodeEnabled = m_ctx.AusgabeJahr < 2007;
    // For an edition of 2006 the stored choice is shown; from 2007 on it is overridden with true,
    // and OK writes that true back to the store.
    w.optExecuteJoin = w.suchmethodeEnabled ? m_param.UseExecuteJoin() : true;
    w.chkPreSearch = m_param.PreSearch();
    w.txtCacheSize = QString::number(m_param.CacheSize());
    w.optDateiformatNeu = m_param.SaveInNewFormat();
    return w;
}

void OptionsPresenter::ladeAusgabeformen(OptionsWerte& w) {
    Liste& l = w.cboAusgabeform;
    const QString gewaehlt = m_param.PrtAusgabeForm();
    const auto add = [&l](const QString& name, bool waehlen) {
        l.eintraege << name;
        // The index is that of the entry just added. A later match replaces an earlier one, so
        // with equal names the last entry is selected.
        if (waehlen) l.auswahl = int(l.eintraege.size()) - 1;
    };
    const qint16 anzahl = m_ports.formate ? m_ports.formate->Anzahl() : 0;
    if (anzahl > 0) {
        // Formats are numbered from 1, while the list index starts at 0.
        for (qint16 i = 1; i <= anzahl; ++i) {
            const QString de = m_ports.formate->Name(i, QStringLiteral("DE"));
            const QString en = m_ports.formate->Name(i, QStringLiteral("EN"));
            add(m_sprache == u"EN" ? en : de, gewaehlt == de || gewaehlt == en);
        }
    } else {
        // These texts are only listed; passing false means a stored name does not select them.
        for (int nr : {43, 44, 45}) add(text(4, nr), false);
    }
    for (int nr : {46, 47, 48}) {
        const QString de = modSprache::GetText(4, nr, QStringLiteral("DE"));
        const QString en = modSprache::GetText(4, nr, QStringLiteral("EN"));
        add(text(4, nr), gewaehlt == de || gewaehlt == en);
    }
    for (qint32 i = 1; i <= m_param.AnzahlAusgabeFormate(); ++i) {
        // User formats also count from 1 and have one name for both languages. The result is
        // dereferenced directly, so AusgabeFormat must yield an entry for each number up to
        // AnzahlAusgabeFormate.
        const QString name = m_param.AusgabeFormat(i)->FormatName();
        add(name, gewaehlt == name);
    }
}

// Stops at the first failure, with `ergebnis` telling the window where to go. On success
// `ergebnis` is left untouched, so the caller must preset it. The cheap folder tests come before
// the edition is read.
bool OptionsPresenter::pruefeDaten(const OptionsWerte& w, OkErgebnis& ergebnis) {
    const auto fehler = [this](int nr) {
        errorPrompt().ask(text(4, 37), text(4, nr), PromptButtons::OK, PromptIcon::Critical);
    };
    const QString datenordner = mitSchraegstrich(w.txtPfadIndex.trimmed());
    const QString exportordner = mitSchraegstrich(w.txtPfadExport.trimmed());
    const QString medium = mitSchraegstrich(w.cboCDROMIndex.gewaehlt());
    // The online edition needs no local data and passes. With the disc option and no medium
    // mounted, `medium` is blank and fails here.
    if ((w.indexOption == IndexPfad && !hatAusgabe(datenordner)) || (w.indexOption == IndexDVD && !hatAusgabe(medium))) {
        fehler(38);
        ergebnis = OkErgebnis::Datenquelle;
        return false;
    }
    // Required for every data source, the online edition included.
    if (exportordner.isEmpty() || !QFileInfo(exportordner).isDir()) {
        fehler(40);
        ergebnis = OkErgebnis::Exportpfad;
        return false;
    }
    // The edition is read before anything is stored: one that needs a newer program leaves
    // everything as it was, and the dialog stays open (the program is not ended from here).
    if (w.indexOption == IndexPfad || w.indexOption == IndexDVD) {
        // The only signal taken from either form of the check: it stays false unless the edition
        // asks for a newer program.
        bool zuAlt = false;
        const QString ort = w.indexOption == IndexPfad ? mitSchraegstrich(w.txtPfadIndex) : medium;
        if (m_ports.checkDatenstand) {
            m_ports.checkDatenstand(ort, zuAlt);
        } else {
            DatenstandPorts ports;
            ports.version = programVersion();
            // Turns the check's request to end the program into the flag. The lambda refers to the
            // local variable, so the ports must not be kept beyond this call.
            ports.endProgram = [&zuAlt] { zuAlt = true; };
            ModMain::CheckDatenstand(ort, true, ports);
        }
        if (zuAlt) {
            ergebnis = OkErgebnis::ZuAlt;
            return false;
        }
    }
    return true;
}

// Runs only after pruefeDaten has succeeded. The order counts: source and folder are stored first
// and then read back for the edition values and the logo settings.
void OptionsPresenter::speichereDaten(const OptionsWerte& w) {
    m_param.setLaufwerkIndex(w.cboCDROMIndex.gewaehlt());
    m_param.setPfadIndex(w.txtPfadIndex);
    // A dialog without a selected source falls into the last case and is stored as "1".
    m_param.setIndexQuelle(w.indexOption == IndexPfad ? QStringLiteral("2")
                           : w.indexOption == IndexGO ? QStringLiteral("3")
                                                      : QStringLiteral("1"));
    if (m_param.IndexQuelle() == u"3") {
        // No edition folder is read for the online edition, so month and year are set here.
        // AusgabeText does not print the 13 for source "3", but the current year does count: it is
        // past 2006, so Laden disables the choice of search method.
        datenstand().AusgabeMonat = 13;
        datenstand().AusgabeJahr = QDate::currentDate().year();
    }
    // Must follow the branch above, so the context receives the online values too. AusgabeText and
    // Laden read the context, not datenstand().
    m_ctx.AusgabeMonat = datenstand().AusgabeMonat;
    m_ctx.AusgabeJahr = datenstand().AusgabeJahr;
    // The logos are looked up where the data is.
    m_param.setPfadLogo(m_param.PfadIndex());
    // The logo setting takes over the source code: "1" shows as the disc option in Laden, "2" and
    // "3" as the folder option. The dialog's own logo values, logoOption, txtPfadLogo and
    // cboCDROM, are not read on OK.
    m_param.setLogosAnzeigen(m_param.IndexQuelle());
    m_param.setLaufwerkCD(m_param.LaufwerkIndex());
}

// After the checks nothing stops the run any more. A number out of range or a list without a valid
// selection is skipped silently where a test guards it, and the result is still Gespeichert.
OkErgebnis OptionsPresenter::Ok(OptionsWerte& w) {
    OkErgebnis ergebnis = OkErgebnis::Gespeichert;
    if (!pruefeDaten(w, ergebnis)) return ergebnis;
    speichereDaten(w);
    // Has to follow speichereDaten, since the label is built from the stored source and the
    // context.
    w.ausgabe = AusgabeText();

    constexpr qint64 kMin32 = std::numeric_limits<qint32>::min(), kMax32 = std::numeric_limits<qint32>::max();
    constexpr qint64 kMin16 = std::numeric_limits<qint16>::min(), kMax16 = std::numeric_limits<qint16>::max();
    // A blank field reads as 0 and is stored as 0; only a number out of range keeps the old value.
    // The limits need no capture because they are constants passed by value.
    const auto zahl32 = [](const QString& t, const std::function<void(qint32)>& set) {
        if (const auto v = Zahl(t, kMin32, kMax32)) set(qint32(*v));
    };
    // The 16 bit limits are tested before narrowing: "40000" exceeds 32767 and is dropped instead
    // of wrapping to a negative size.
    const auto zahl16 = [](const QString& t, const std::function<void(qint16)>& set) {
        if (const auto v = Zahl(t, kMin16, kMax16)) set(qint16(*v));
    };
    clsParam& p = m_param;

    // Without a valid selection the stored format stays, and exportformat is not called with an
    // index outside 0 to 3.
    if (w.cboExportformat.auswahl >= 0 && w.cboExportformat.auswahl < 4)
        p.setExportFormat(print::exportformat(w.cboExportformat.auswahl).code);
    p.setPfadExport(w.txtPfadExport);
    // Only the copies the position database cache made go; a folder named only in another
    // case is the same folder.
    if (w.txtPfadTemp.compare(p.PfadTemp(), Qt::CaseInsensitive) != 0) modDatabaseCopy::CleanUp(p.PfadTemp());
    // Set only after the clean-up above, which needs the old folder from the store.
    p.setPfadTemp(w.txtPfadTemp);

    const QString drucker = w.cboPrinter.gewaehlt();
    p.setAppPrinter(drucker.startsWith(u'<') ? QString() : drucker);
    const QString groesse = w.cboFontSize.gewaehlt();
    // The blank test is needed because Zahl reads a blank as 0, which would store a font size of
    // 0.
    if (!groesse.trimmed().isEmpty()) zahl16(groesse, [&p](qint16 v) { p.setPrinterFontGroesse(v); });
    p.setPrinterFont(w.cboPrinterFont.gewaehlt());
    p.setPrtSprache(w.cboDruckSprache.auswahl == 1 ? QStringLiteral("EN") : QStringLiteral("DE"));
    // Stores the name as displayed, in the program language; ladeAusgabeformen finds it again by
    // comparing both languages.
    p.setPrtAusgabeForm(w.cboAusgabeform.gewaehlt());
    zahl32(w.txtPrtMarginTop, [&p](qint32 v) { p.setPrtMarginTop(v); });
    zahl32(w.txtPrtMarginBottom, [&p](qint32 v) { p.setPrtMarginBottom(v); });
    zahl32(w.txtPrtMarginLeft, [&p](qint32 v) { p.setPrtMarginLeft(v); });
    zahl32(w.txtPrtMarginRight, [&p](qint32 v) { p.setPrtMarginRight(v); });

    p.setSucheDE(w.chkDE);
    p.setSucheDEU(w.chkDEU);
    p.setSucheIRmS(w.chkIR1);
    p.setSucheIRoS(w.chkIR2);
    p.setSucheEU(w.chkEU);
    p.setSucheEUU(w.chkEUU);
    p.setSucheNS(w.chkNS);
    p.setSucheUpdate(w.chkUpdate);
    if (w.standardsuche == u"Ä" || w.standardsuche == u"I") p.setStandardsuche(w.standardsuche);

    p.setDeckblatt(w.chkDeckblatt);
    p.setDeckblattKosten(w.chkDeckblattKosten);
    p.setPrtFortlaufend(w.chkFortlaufend);

    p.setPrtHeader1L(w.txtPrtHeader1L);
    // Takes the list's text, not its selection, so a typed size outside the fixed entries is
    // stored too.
    zahl16(w.cboPrtHeader1LFontSize.text, [&p](qint16 v) { p.setPrtHeader1LFontSize(v); });
    p.setPrtHeader1LFontBold(w.ribPrtHeader1LFontBold);
    p.setPrtHeader2L(w.txtPrtHeader2L);
    zahl16(w.cboPrtHeader2LFontSize.text, [&p](qint16 v) { p.setPrtHeader2LFontSize(v); });
    p.setPrtHeader2LFontBold(w.ribPrtHeader2LFontBold);
    p.setPrtHeader1E(w.txtPrtHeader1E);
    zahl16(w.cboPrtHeader1EFontSize.text, [&p](qint16 v) { p.setPrtHeader1EFontSize(v); });
    p.setPrtHeader1EFontBold(w.ribPrtHeader1EFontBold);
    p.setPrtHeader2E(w.txtPrtHeader2E);
    zahl16(w.cboPrtHeader2EFontSize.text, [&p](qint16 v) { p.setPrtHeader2EFontSize(v); });
    p.setPrtHeader2EFontBold(w.ribPrtHeader2EFontBold);
    p.setPrtFooter(w.txtPrtFooter);
    zahl16(w.cboPrtFooterFontSize.text, [&p](qint16 v) { p.setPrtFooterFontSize(v); });
    p.setPrtDatum(w.chkDatum);
    p.setPrtSeitenzahl(w.chkSeitenzahl);
    // The order follows the enum values Links 0, Zentriert 1 and Rechts 2.
    static const char* const kAusrichtung[] = {"L", "C", "R"};
    // AusrichtungKeine is -1 and must not reach the array; the stored alignment then stays.
    if (w.ribKopfA >= Links && w.ribKopfA <= Rechts) p.setPrtHdr1LJustify(QLatin1String(kAusrichtung[w.ribKopfA]));
    if (w.ribKopfB >= Links && w.ribKopfB <= Rechts) p.setPrtHdr1EJustify(QLatin1String(kAusrichtung[w.ribKopfB]));

    // A time-out outside 1 to 3600 seconds keeps the stored one.
    if (const auto t = Zahl(w.txtTimeout, 1, 3600)) p.setTimeout(qint16(*t));
    // Tests again that the pair is offered, so an option without an address cannot overwrite the
    // stored server with a blank.
    const ServerPaar* paar = w.server == ServerVantrel && m_ports.server.primaer.offered() ? &m_ports.server.primaer
                             : w.server == ServerErsatz && m_ports.server.ersatz.offered() ? &m_ports.server.ersatz
                                                                                          : nullptr;
    // Both addresses are replaced together so that they stay a pair. Since Laden matches by host
    // only, OK also replaces a stored address with a different path by the pair's own.
    if (paar) {
        p.sethvxserver(paar->liveUpdate);
        p.sethvxserver2(paar->webService);
    }

    // The proxy details are stored even when the proxy is switched off, so they are there when it
    // is switched on again. The firewall details below work the same way.
    p.setWebProxy(w.chkProxy);
    p.setWebProxyServer(vb::Trim(w.txtProxyServer));
    zahl32(w.txtProxyPort, [&p](qint32 v) { p.setWebProxyPort(v); });
    p.setWebProxyUser(vb::Trim(w.txtProxyUser));
    p.setWebProxyPassword(vb::Trim(w.txtProxyPassword));
    p.setWebProxyAuthorization(vb::Trim(w.txtProxyAuthorization));
    p.setWebProxyUseWinINet(w.chkUseWinInet);

    p.setWebFirewall(w.chkFirewall);
    p.setWebFirewallServer(vb::Trim(w.txtFirewallServer));
    zahl32(w.txtFirewallPort, [&p](qint32 v) { p.setWebFirewallPort(v); });
    p.setWebFirewallUser(vb::Trim(w.txtFirewallUser));
    p.setWebFirewallPassword(vb::Trim(w.txtFirewallPassword));
    // A selection of -1 comes from a stored type the list does not know; skipping it preserves
    // that type.
    if (w.cboFirewallTyp.auswahl >= 0) p.setWebFirewallTyp(w.cboFirewallTyp.auswahl);

    p.setShowDebugInfo(w.chkDebug);
    p.setMultiSession(w.chkMultiSession);
    p.setUseExecuteJoin(w.optExecuteJoin);
    p.setPreSearch(w.chkPreSearch);
    zahl32(vb::Trim(w.txtCacheSize), [&p](qint32 v) { p.setCacheSize(v); });
    p.setSaveInNewFormat(w.optDateiformatNeu);

    p.Save();
    // Runs after the setters, so the folders are set up from the new paths and not the old ones.
    ModMain::SetupFolders(p);
    return OkErgebnis::Gespeichert;
}

} // namespace hvx::options
