#pragma once
// The contents of the options dialog's controls, page by page: what the presenter fills
// in when the dialog opens and what the window hands back on OK. Names follow the
// controls they stand for.

#include <QString>
#include <QStringList>
#include <array>

namespace hvx::options {

// A list control: its entries and the selected one (-1: none). An editable list (the
// header font sizes) also carries the typed text.
struct Liste {
    QStringList eintraege;
    int auswahl = -1;
    QString text;
    bool enabled = true;

    // The text a drop-down list shows: the selected entry, blank without a selection.
    QString gewaehlt() const { return auswahl >= 0 && auswahl < eintraege.size() ? eintraege[auswahl] : QString(); }
    // Selects the entry equal to `value` without regard to case; none when there is none.
    void waehle(const QString& value);
};

// The data source options of page 2.
enum IndexOption { IndexKeine = 0, IndexDVD = 1, IndexPfad = 2, IndexGO = 3 };
enum LogoOption { LogoKeine = 0, LogoCDROM = 1, LogoPfad = 2 };
// The alignment buttons of a header frame.
enum Ausrichtung { AusrichtungKeine = -1, Links = 0, Zentriert = 1, Rechts = 2 };
// The server options of page 5.
enum ServerOption { ServerKeine = -1, ServerVantrel = 0, ServerErsatz = 1 };

struct OptionsWerte {
    // ---- tabs: 6, or 7 with the data stand of a local edition ----
    int tabs = 6;

    // ---- page 1, status ----
    QString ausgabe;    // lblAusgabe
    QString version;    // lblVersion
    bool tallvue = false;
    // ---- page 7, data stand: DE, DEU, IR, EU, EUU, NS ----
    std::array<QString, 6> stand;

    // ---- page 2, folders and data source ----
    int indexOption = IndexKeine;
    bool indexGOSichtbar = false;
    Liste cboCDROMIndex;
    QString txtPfadIndex;
    int logoOption = LogoKeine;
    Liste cboCDROM;
    QString txtPfadLogo;
    Liste cboExportformat;
    QString txtPfadExport;
    QString txtPfadTemp;

    // ---- page 3, printer ----
    Liste cboPrinter;
    Liste cboPrinterFont;
    Liste cboFontSize;
    QString txtFontSize;
    Liste cboDruckSprache;
    Liste cboAusgabeform;
    bool chkDeckblatt = false;
    bool chkDeckblattKosten = false;
    bool chkFortlaufend = false;
    QString txtPrtMarginTop, txtPrtMarginBottom, txtPrtMarginLeft, txtPrtMarginRight;

    // ---- page 4, header and footer ----
    QString txtPrtHeader1L, txtPrtHeader2L, txtPrtHeader1E, txtPrtHeader2E;
    Liste cboPrtHeader1LFontSize, cboPrtHeader2LFontSize, cboPrtHeader1EFontSize, cboPrtHeader2EFontSize;
    bool ribPrtHeader1LFontBold = false, ribPrtHeader2LFontBold = false;
    bool ribPrtHeader1EFontBold = false, ribPrtHeader2EFontBold = false;
    int ribKopfA = AusrichtungKeine;
    int ribKopfB = AusrichtungKeine;
    QString txtPrtFooter;
    Liste cboPrtFooterFontSize;
    bool chkDatum = false;
    bool chkSeitenzahl = false;

    // ---- page 5, connections ----
    int server = ServerKeine;
    bool optVantrelLUEnabled = true;
    bool opthvxNetLUEnabled = true;
    QString txtTimeout;
    bool chkProxy = false;
    QString txtProxyServer, txtProxyPort, txtProxyUser, txtProxyPassword, txtProxyAuthorization;
    bool chkUseWinInet = false;
    bool chkFirewall = false;
    QString txtFirewallServer, txtFirewallPort, txtFirewallUser, txtFirewallPassword;
    Liste cboFirewallTyp;

    // ---- page 6, advanced ----
    bool chkMultiSession = false;
    bool chkDebug = false;
    bool chkPreSearch = false;
    bool optDateiformatNeu = true;
    QString txtCacheSize;
    bool optExecuteJoin = true;
    bool suchmethodeEnabled = true;

    // ---- page 8, default search (never shown, kept all the same) ----
    bool chkDE = false, chkDEU = false, chkNS = false, chkIR1 = false, chkIR2 = false;
    bool chkEU = false, chkEUU = false, chkUpdate = false;
    QString standardsuche; // "I", "Ä"
};

} // namespace hvx::options
