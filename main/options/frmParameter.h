#pragma once
// The options dialog: a row of tabs over stacked pages of controls. The window only shows
// what OptionsPresenter gives it and hands the controls back on OK; what is stored, and
// what OK checks, is the presenter's. It is made anew for each showing, so its captions
// follow the program language of that moment. Widgets carry their names as object names.

#include "main/options/OptionsPresenter.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QToolButton;
class QWidget;

namespace hvx {

class FileEdit;
struct ProgramContext;

class frmParameter : public QDialog {
    Q_OBJECT
public:
    // `website`: the maker's web address shown at the bottom left (blank: none).
    frmParameter(ProgramContext& context, options::OptionsPorts ports, const QString& website = QString(),
                 QWidget* parent = nullptr);

    // Shows the dialog modal on tab `tab` (1-based); true when OK stored the settings.
    static bool Show(ProgramContext& context, options::OptionsPorts ports, const QString& website, QWidget* parent,
                     int tab = 1);

    // Greys out or offers the proxy fields by the proxy and system-settings boxes, and
    // the firewall fields by the firewall box.
    void ShowProxyState();
    void ShowFirewallState();

    // Makes tab `n` (1-based) current, as a click on it does.
    void selectTab(int n);
    QTabBar* tabBar() const { return m_tab; }
    // Page `n` (1 to 8).
    QFrame* page(int n) const { return m_pages[size_t(n - 1)]; }

    // The contents of the controls, as OK hands them to the presenter.
    options::OptionsWerte werte() const;

private:
    void bauen();
    void bauSeite1();
    void bauSeite2();
    void bauSeite3();
    void bauSeite4();
    void bauSeite5();
    void bauSeite6();
    void bauSeite7();
    void bauSeite8();
    void verbinden();
    void zeigen(const options::OptionsWerte& w);
    void tabGewechselt(int index);
    void ok();
    QString text(int gruppe, int nr) const;

    ProgramContext& m_ctx;
    options::OptionsPresenter m_presenter;
    QString m_sprache;
    QString m_website;

    QTabBar* m_tab = nullptr;
    std::array<QFrame*, 8> m_pages{};
    QLabel* m_hyperlink = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;

    // Page 1.
    QLabel *m_lblTxtAusgabe = nullptr, *m_lblAusgabe = nullptr, *m_pnlServicePack = nullptr, *m_lblVersion = nullptr;
    QLabel *m_lblTxtStand = nullptr, *m_lblTallvue = nullptr;
    // Page 2.
    QRadioButton *m_optIndexGO = nullptr, *m_optIndexDVD = nullptr, *m_optIndexPfad = nullptr;
    QLabel* m_lblIndexGO = nullptr;
    QComboBox* m_cboCDROMIndex = nullptr;
    FileEdit* m_txtPfadIndex = nullptr;
    QRadioButton *m_optLogoCDROM = nullptr, *m_optLogoPfad = nullptr, *m_optLogoKeine = nullptr;
    QComboBox* m_cboCDROM = nullptr;
    FileEdit* m_txtPfadLogo = nullptr;
    QComboBox* m_cboExportformat = nullptr;
    FileEdit* m_txtPfadExport = nullptr;
    FileEdit* m_txtPfadTemp = nullptr;
    // Page 3.
    QCheckBox *m_chkDeckblatt = nullptr, *m_chkDeckblattKosten = nullptr, *m_chkFortlaufend = nullptr;
    QComboBox *m_cboPrinter = nullptr, *m_cboFontSize = nullptr, *m_cboPrinterFont = nullptr;
    QComboBox *m_cboDruckSprache = nullptr, *m_cboAusgabeform = nullptr;
    QLineEdit* m_txtFontSize = nullptr;
    std::array<QLineEdit*, 4> m_txtMargin{}; // top, bottom, left, right
    // Page 4.
    std::array<QLineEdit*, 4> m_txtHeader{};  // 1L, 2L, 1E, 2E
    std::array<QComboBox*, 4> m_cboHeaderSize{};
    std::array<QToolButton*, 4> m_ribBold{};
    std::array<QToolButton*, 3> m_ribKopfA{}; // left, centre, right
    std::array<QToolButton*, 3> m_ribKopfB{};
    QLineEdit* m_txtPrtFooter = nullptr;
    QComboBox* m_cboPrtFooterFontSize = nullptr;
    QCheckBox *m_chkDatum = nullptr, *m_chkSeitenzahl = nullptr;
    // Page 5.
    QLineEdit* m_txtTimeout = nullptr;
    QRadioButton *m_optVantrelLU = nullptr, *m_opthvxNetLU = nullptr;
    QRadioButton *m_optUseHvxNet = nullptr, *m_optDontUseHvxNet = nullptr;
    QCheckBox *m_chkProxy = nullptr, *m_chkUseWinInet = nullptr, *m_chkFirewall = nullptr;
    std::array<QLineEdit*, 5> m_txtProxy{};  // server, port, user, password, authorization
    std::array<QLabel*, 5> m_lblProxy{};
    std::array<QLineEdit*, 4> m_txtFirewall{}; // server, port, user, password
    std::array<QLabel*, 5> m_lblFirewall{};    // the same and the type
    QComboBox* m_cboFirewallTyp = nullptr;
    // Page 6.
    QCheckBox *m_chkMultiSession = nullptr, *m_chkDebug = nullptr, *m_chkPreSearch = nullptr;
    QRadioButton *m_optExecuteJoin = nullptr, *m_optExecute = nullptr;
    QRadioButton *m_optDateiformatNeu = nullptr, *m_optDateiformatAlt = nullptr;
    QLineEdit* m_txtCacheSize = nullptr;
    // Page 7: DE, DEU, IR, EU, EUU, NS.
    std::array<QLabel*, 6> m_lblStand{};
    // Page 8: DE, DEU, NS, IR1, IR2, EU, EUU, Update.
    std::array<QCheckBox*, 8> m_chkSuche{};
    QRadioButton *m_optSucheIdent = nullptr, *m_optSucheAehnlich = nullptr;
};

} // namespace hvx
