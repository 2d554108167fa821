// The options dialog's controls at work: filling them, reading them back, and the few
// reactions while the dialog is open.
#include "main/options/frmParameter.h"

#include "main/core/ProgramContext.h"
#include "main/options/FileEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

namespace hvx {

using options::Liste;
using options::OptionsWerte;

namespace {

// Adding items to an empty box makes Qt pick the first one, so the stored choice is set after
// addItems; -1 leaves nothing chosen. Each of these steps can emit currentIndexChanged and so run
// the reactions connected in verbinden.
void fuelle(QComboBox* c, const Liste& l) {
    c->clear();
    c->addItems(l.eintraege);
    c->setCurrentIndex(l.auswahl);
    // Has to follow setCurrentIndex, which puts the chosen entry's text into the edit line and
    // would overwrite a freely typed value.
    if (c->isEditable()) c->setEditText(l.text);
    c->setEnabled(l.enabled);
}

// The reverse of fuelle, for werte(). With entries 8, 10 and 12, index 1 and 11 typed over the
// text, the result is auswahl -1 and text 11. A list that can't be edited keeps its index, because
// its text is the chosen entry's.
Liste lies(const QComboBox* c) {
    Liste l;
    for (int i = 0; i < c->count(); ++i) l.eintraege << c->itemText(i);
    l.auswahl = c->currentIndex();
    l.text = c->currentText();
    l.enabled = c->isEnabled();
    // An editable list whose text was typed over has no entry chosen.
    if (c->isEditable() && l.auswahl >= 0 && l.eintraege[l.auswahl] != l.text) l.auswahl = -1;
    return l;
}

// Sets an option button; none of a group (-1) clears them all.
void waehle(const std::initializer_list<QAbstractButton*>& gruppe, int index) {
    int i = 0;
    for (QAbstractButton* b : gruppe) {
        if (i == index) {
            b->setChecked(true);
        } else if (b->isChecked()) {
            // Qt refuses to uncheck the checked button of an auto-exclusive group, so the
            // exclusion is lifted for this one step and then put back. Without that, index -1
            // would leave the old button set.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        ++i;
    }
}

// Position of the first checked button, or -1 when none is. It undoes waehle only if both get the
// buttons in the same order: {Keine, CDROM, Pfad} with Pfad set gives 2.
int gewaehlt(const std::initializer_list<const QAbstractButton*>& gruppe) {
    int i = 0;
    for (const QAbstractButton* b : gruppe) {
        if (b->isChecked()) return i;
        ++i;
    }
    return -1;
}

// A field offered or greyed out, with the colours of the system's controls.
void verfuegbar(QWidget* feld, QLabel* beschriftung, bool an) {
    feld->setEnabled(an);
    // The new colour comes from QPalette(), the application's palette, and not from the field's
    // own, so switching back restores the normal colour instead of building on the last one set.
    QPalette p = feld->palette();
    p.setColor(QPalette::Base, QPalette().color(an ? QPalette::Base : QPalette::Button));
    feld->setPalette(p);
    QPalette lp = beschriftung->palette();
    lp.setColor(QPalette::WindowText, QPalette().color(an ? QPalette::WindowText : QPalette::Dark));
    beschriftung->setPalette(lp);
}

} // namespace

// toggled and currentIndexChanged also fire when values are set in code, so once these are
// connected, the order of the calls in zeigen matters.
void frmParameter::verbinden() {
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tab, &QTabBar::currentChanged, this, [this](int index) { tabGewechselt(index); });
    connect(m_chkProxy, &QCheckBox::toggled, this, [this] { ShowProxyState(); });
    connect(m_chkUseWinInet, &QCheckBox::toggled, this, [this] { ShowProxyState(); });
    connect(m_chkFirewall, &QCheckBox::toggled, this, [this] { ShowFirewallState(); });
    connect(m_chkDeckblatt, &QCheckBox::toggled, this, [this](bool an) { m_chkDeckblattKosten->setEnabled(an); });
    connect(m_cboCDROMIndex, &QComboBox::currentIndexChanged, this, [this] { m_optIndexDVD->setChecked(true); });
    // currentIndexChanged stays silent when the user picks the entry that is already current.
    // activated reports that pick too, so choosing from the list selects the option in both cases.
    connect(m_cboCDROMIndex, &QComboBox::activated, this, [this] { m_optIndexDVD->setChecked(true); });
    connect(m_cboCDROM, &QComboBox::currentIndexChanged, this, [this] { m_optLogoCDROM->setChecked(true); });
    connect(m_cboCDROM, &QComboBox::activated, this, [this] { m_optLogoCDROM->setChecked(true); });
    connect(m_txtPfadIndex, &FileEdit::Change, this, [this] { m_optIndexPfad->setChecked(true); });
    connect(m_txtPfadLogo, &FileEdit::Change, this, [this] { m_optLogoPfad->setChecked(true); });
}

// Numbers outside 1 to count() are ignored and the current tab stays. On a real change,
// currentChanged leads to tabGewechselt, which turns the page.
void frmParameter::selectTab(int n) {
    if (n >= 1 && n <= m_tab->count()) m_tab->setCurrentIndex(n - 1);
}

void frmParameter::tabGewechselt(int index) {
    // Page 8 has no tab and is never shown.
    for (int n = 1; n <= m_tab->count(); ++n) page(n)->hide();
    // index counts from 0 and page() from 1: index 2 shows page 3. With index -1, which QTabBar
    // reports when no tab is current, the tabs' pages stay hidden.
    if (index >= 0 && index < m_tab->count()) page(index + 1)->show();
}

void frmParameter::ShowProxyState() {
    const bool proxy = m_chkProxy->isChecked();
    // The fields open only with m_chkProxy ticked and m_chkUseWinInet clear. With both ticked they
    // are grey, but m_chkUseWinInet stays enabled so that it can be unticked again.
    const bool felder = proxy && !m_chkUseWinInet->isChecked();
    m_chkUseWinInet->setEnabled(proxy);
    for (size_t i = 0; i < m_txtProxy.size(); ++i) verfuegbar(m_txtProxy[i], m_lblProxy[i], felder);
}

void frmParameter::ShowFirewallState() {
    const bool an = m_chkFirewall->isChecked();
    for (size_t i = 0; i < m_txtFirewall.size(); ++i) verfuegbar(m_txtFirewall[i], m_lblFirewall[i], an);
    // m_lblFirewall has one label more than there are text fields; index 4 belongs to the type
    // list, which the loop doesn't reach.
    verfuegbar(m_cboFirewallTyp, m_lblFirewall[4], an);
}

// In the order of the settings they show: later fills win over the reactions of earlier
// ones (a folder typed selects its option, the stored option is set after it).
void frmParameter::zeigen(const OptionsWerte& w) {
    // Page 1 and 7.
    m_lblAusgabe->setText(w.ausgabe);
    m_lblVersion->setText(w.version);
    for (size_t i = 0; i < m_lblStand.size(); ++i) m_lblStand[i]->setText(w.stand[i]);
    // Page 2.
    fuelle(m_cboCDROM, w.cboCDROM);
    fuelle(m_cboCDROMIndex, w.cboCDROMIndex);
    m_optLogoCDROM->setEnabled(w.cboCDROM.enabled);
    m_optIndexDVD->setEnabled(w.cboCDROMIndex.enabled);
    m_txtPfadLogo->setText(w.txtPfadLogo);
    // logoOption counts 0 for Keine, 1 for CDROM and 2 for Pfad. The call stands after both the
    // list and the path, as a change in either selects its own option.
    waehle({m_optLogoKeine, m_optLogoCDROM, m_optLogoPfad}, w.logoOption);
    m_txtPfadIndex->setText(w.txtPfadIndex);
    // Subtracting IndexDVD turns the option into a position, which holds as long as the constants
    // for DVD, Pfad and GO follow one another in that order. A value outside these three clears
    // the group.
    waehle({m_optIndexDVD, m_optIndexPfad, m_optIndexGO}, w.indexOption - options::IndexDVD);
    m_optIndexGO->setVisible(w.indexGOSichtbar);
    m_lblIndexGO->setVisible(w.indexGOSichtbar);
    fuelle(m_cboExportformat, w.cboExportformat);
    m_txtPfadExport->setText(w.txtPfadExport);
    m_txtPfadTemp->setText(w.txtPfadTemp);
    // Page 3.
    m_chkDeckblatt->setChecked(w.chkDeckblatt);
    // setChecked works on a disabled box as well, so the stored tick is kept even when
    // m_chkDeckblatt has greyed this box out.
    m_chkDeckblattKosten->setChecked(w.chkDeckblattKosten);
    m_chkFortlaufend->setChecked(w.chkFortlaufend);
    m_chkDatum->setChecked(w.chkDatum);
    m_chkSeitenzahl->setChecked(w.chkSeitenzahl);
    fuelle(m_cboPrinter, w.cboPrinter);
    fuelle(m_cboPrinterFont, w.cboPrinterFont);
    m_txtFontSize->setText(w.txtFontSize);
    fuelle(m_cboFontSize, w.cboFontSize);
    fuelle(m_cboDruckSprache, w.cboDruckSprache);
    fuelle(m_cboAusgabeform, w.cboAusgabeform);
    // The places match m_txtMargin. werte() reads the fields by the same fixed indexes, so a new
    // order has to be made in both.
    const QString raender[] = {w.txtPrtMarginTop, w.txtPrtMarginBottom, w.txtPrtMarginLeft, w.txtPrtMarginRight};
    for (size_t i = 0; i < 4; ++i) m_txtMargin[i]->setText(raender[i]);
    // Page 8.
    const bool suche[] = {w.chkDE, w.chkDEU, w.chkNS, w.chkIR1, w.chkIR2, w.chkEU, w.chkEUU, w.chkUpdate};
    for (size_t i = 0; i < 8; ++i) m_chkSuche[i]->setChecked(suche[i]);
    // Anything other than Ä selects m_optSucheIdent, so an unknown value that the user leaves
    // alone comes back from werte() as I.
    waehle({m_optSucheIdent, m_optSucheAehnlich}, w.standardsuche == u"Ä" ? 1 : 0);
    // Page 4.
    const QString kopf[] = {w.txtPrtHeader1L, w.txtPrtHeader2L, w.txtPrtHeader1E, w.txtPrtHeader2E};
    const Liste* groesse[] = {&w.cboPrtHeader1LFontSize, &w.cboPrtHeader2LFontSize, &w.cboPrtHeader1EFontSize,
                              &w.cboPrtHeader2EFontSize};
    const bool fett[] = {w.ribPrtHeader1LFontBold, w.ribPrtHeader2LFontBold, w.ribPrtHeader1EFontBold,
                         w.ribPrtHeader2EFontBold};
    for (size_t i = 0; i < 4; ++i) {
        m_txtHeader[i]->setText(kopf[i]);
        fuelle(m_cboHeaderSize[i], *groesse[i]);
        m_ribBold[i]->setChecked(fett[i]);
    }
    waehle({m_ribKopfA[0], m_ribKopfA[1], m_ribKopfA[2]}, w.ribKopfA);
    waehle({m_ribKopfB[0], m_ribKopfB[1], m_ribKopfB[2]}, w.ribKopfB);
    m_txtPrtFooter->setText(w.txtPrtFooter);
    fuelle(m_cboPrtFooterFontSize, w.cboPrtFooterFontSize);
    // Page 5.
    m_optUseHvxNet->setChecked(true);
    m_optVantrelLU->setEnabled(w.optVantrelLUEnabled);
    m_opthvxNetLU->setEnabled(w.opthvxNetLUEnabled);
    // Any other server value ticks neither button and, unlike waehle, clears none. A disabled
    // button can still be ticked here, so a stored server shows as selected even when it isn't
    // offered.
    if (w.server == options::ServerVantrel) m_optVantrelLU->setChecked(true);
    else if (w.server == options::ServerErsatz) m_opthvxNetLU->setChecked(true);
    m_txtTimeout->setText(w.txtTimeout);
    m_chkProxy->setChecked(w.chkProxy);
    // toggled fires only when the tick changes, so a box that already had the stored state needs
    // this direct call. If m_chkUseWinInet is then ticked below, its signal runs ShowProxyState
    // again and greys the fields.
    ShowProxyState();
    const QString proxy[] = {w.txtProxyServer, w.txtProxyPort, w.txtProxyUser, w.txtProxyPassword,
                             w.txtProxyAuthorization};
    for (size_t i = 0; i < 5; ++i) m_txtProxy[i]->setText(proxy[i]);
    m_chkUseWinInet->setChecked(w.chkUseWinInet);
    m_chkFirewall->setChecked(w.chkFirewall);
    ShowFirewallState();
    const QString firewall[] = {w.txtFirewallServer, w.txtFirewallPort, w.txtFirewallUser, w.txtFirewallPassword};
    for (size_t i = 0; i < 4; ++i) m_txtFirewall[i]->setText(firewall[i]);
    fuelle(m_cboFirewallTyp, w.cboFirewallTyp);
    // fuelle has just set the type list's enabled state from w.cboFirewallTyp.enabled. Calling
    // again makes it follow m_chkFirewall: with the firewall off and that flag true, the list
    // would otherwise stay open.
    ShowFirewallState();
    // Page 6.
    m_chkDebug->setChecked(w.chkDebug);
    m_chkMultiSession->setChecked(w.chkMultiSession);
    waehle({m_optExecuteJoin, m_optExecute}, w.optExecuteJoin ? 0 : 1);
    m_optExecuteJoin->setEnabled(w.suchmethodeEnabled);
    m_optExecute->setEnabled(w.suchmethodeEnabled);
    m_chkPreSearch->setChecked(w.chkPreSearch);
    m_txtCacheSize->setText(w.txtCacheSize);
    waehle({m_optDateiformatNeu, m_optDateiformatAlt}, w.optDateiformatNeu ? 0 : 1);
    // The report viewer names its edition instead of the data edition.
    m_lblTallvue->setVisible(w.tallvue);
    m_lblTxtAusgabe->setVisible(!w.tallvue);
    m_lblAusgabe->setVisible(!w.tallvue);
}

// Starts from a default OptionsWerte. Values that are only displayed, such as version, stand and
// the visibility flags, aren't read back and keep their defaults. Texts go out as typed, greyed
// fields included; no number is checked or converted here.
OptionsWerte frmParameter::werte() const {
    OptionsWerte w;
    w.tabs = m_tab->count();
    w.ausgabe = m_lblAusgabe->text();
    w.indexOption = m_optIndexDVD->isChecked()    ? options::IndexDVD
                    : m_optIndexPfad->isChecked() ? options::IndexPfad
                    : m_optIndexGO->isChecked()   ? options::IndexGO
                                                  : options::IndexKeine;
    w.cboCDROMIndex = lies(m_cboCDROMIndex);
    w.txtPfadIndex = m_txtPfadIndex->Text();
    w.logoOption = gewaehlt({m_optLogoKeine, m_optLogoCDROM, m_optLogoPfad});
    w.cboCDROM = lies(m_cboCDROM);
    w.txtPfadLogo = m_txtPfadLogo->Text();
    w.cboExportformat = lies(m_cboExportformat);
    w.txtPfadExport = m_txtPfadExport->Text();
    w.txtPfadTemp = m_txtPfadTemp->Text();

    w.cboPrinter = lies(m_cboPrinter);
    w.cboPrinterFont = lies(m_cboPrinterFont);
    w.cboFontSize = lies(m_cboFontSize);
    w.txtFontSize = m_txtFontSize->text();
    w.cboDruckSprache = lies(m_cboDruckSprache);
    w.cboAusgabeform = lies(m_cboAusgabeform);
    w.chkDeckblatt = m_chkDeckblatt->isChecked();
    w.chkDeckblattKosten = m_chkDeckblattKosten->isChecked();
    w.chkFortlaufend = m_chkFortlaufend->isChecked();
    w.txtPrtMarginTop = m_txtMargin[0]->text();
    w.txtPrtMarginBottom = m_txtMargin[1]->text();
    w.txtPrtMarginLeft = m_txtMargin[2]->text();
    w.txtPrtMarginRight = m_txtMargin[3]->text();

    w.txtPrtHeader1L = m_txtHeader[0]->text();
    w.txtPrtHeader2L = m_txtHeader[1]->text();
    w.txtPrtHeader1E = m_txtHeader[2]->text();
    w.txtPrtHeader2E = m_txtHeader[3]->text();
    w.cboPrtHeader1LFontSize = lies(m_cboHeaderSize[0]);
    w.cboPrtHeader2LFontSize = lies(m_cboHeaderSize[1]);
    w.cboPrtHeader1EFontSize = lies(m_cboHeaderSize[2]);
    w.cboPrtHeader2EFontSize = lies(m_cboHeaderSize[3]);
    w.ribPrtHeader1LFontBold = m_ribBold[0]->isChecked();
    w.ribPrtHeader2LFontBold = m_ribBold[1]->isChecked();
    w.ribPrtHeader1EFontBold = m_ribBold[2]->isChecked();
    w.ribPrtHeader2EFontBold = m_ribBold[3]->isChecked();
    w.ribKopfA = gewaehlt({m_ribKopfA[0], m_ribKopfA[1], m_ribKopfA[2]});
    w.ribKopfB = gewaehlt({m_ribKopfB[0], m_ribKopfB[1], m_ribKopfB[2]});
    w.txtPrtFooter = m_txtPrtFooter->text();
    w.cboPrtFooterFontSize = lies(m_cboPrtFooterFontSize);
    w.chkDatum = m_chkDatum->isChecked();
    w.chkSeitenzahl = m_chkSeitenzahl->isChecked();

    w.server = m_optVantrelLU->isChecked()  ? options::ServerVantrel
               : m_opthvxNetLU->isChecked() ? options::ServerErsatz
                                            : options::ServerKeine;
    w.txtTimeout = m_txtTimeout->text();
    w.chkProxy = m_chkProxy->isChecked();
    w.txtProxyServer = m_txtProxy[0]->text();
    w.txtProxyPort = m_txtProxy[1]->text();
    w.txtProxyUser = m_txtProxy[2]->text();
    w.txtProxyPassword = m_txtProxy[3]->text();
    w.txtProxyAuthorization = m_txtProxy[4]->text();
    w.chkUseWinInet = m_chkUseWinInet->isChecked();
    w.chkFirewall = m_chkFirewall->isChecked();
    w.txtFirewallServer = m_txtFirewall[0]->text();
    w.txtFirewallPort = m_txtFirewall[1]->text();
    w.txtFirewallUser = m_txtFirewall[2]->text();
    w.txtFirewallPassword = m_txtFirewall[3]->text();
    w.cboFirewallTyp = lies(m_cboFirewallTyp);

    w.chkMultiSession = m_chkMultiSession->isChecked();
    w.chkDebug = m_chkDebug->isChecked();
    w.chkPreSearch = m_chkPreSearch->isChecked();
    w.optDateiformatNeu = m_optDateiformatNeu->isChecked();
    w.txtCacheSize = m_txtCacheSize->text();
    w.optExecuteJoin = m_optExecuteJoin->isChecked();

    w.chkDE = m_chkSuche[0]->isChecked();
    w.chkDEU = m_chkSuche[1]->isChecked();
    w.chkNS = m_chkSuche[2]->isChecked();
    w.chkIR1 = m_chkSuche[3]->isChecked();
    w.chkIR2 = m_chkSuche[4]->isChecked();
    w.chkEU = m_chkSuche[5]->isChecked();
    w.chkEUU = m_chkSuche[6]->isChecked();
    w.chkUpdate = m_chkSuche[7]->isChecked();
    w.standardsuche = m_optSucheAehnlich->isChecked() ? QStringLiteral("Ä")
                      : m_optSucheIdent->isChecked()  ? QStringLiteral("I")
                                                      : QString();
    return w;
}

void frmParameter::ok() {
    OptionsWerte w = werte();
    // Only Gespeichert closes the dialog. The other results turn to tab 2 and leave it open, with
    // the user's entries still in the controls.
    switch (m_presenter.Ok(w)) {
    case options::OkErgebnis::Gespeichert:
        m_lblAusgabe->setText(w.ausgabe);
        // Lets the pending repaint run, so that the new label text is drawn before accept() ends
        // the dialog.
        QCoreApplication::processEvents();
        accept();
        return;
    case options::OkErgebnis::Datenquelle:
        selectTab(2);
        // A medium that failed leaves the focus where it was.
        if (w.indexOption == options::IndexPfad) m_txtPfadIndex->setFocus();
        return;
    case options::OkErgebnis::Exportpfad:
        selectTab(2);
        // Given after the tab change, so that the focus lands on a page that is in view.
        m_txtPfadExport->setFocus();
        return;
    case options::OkErgebnis::ZuAlt:
        selectTab(2);
        return;
    }
}

} // namespace hvx
