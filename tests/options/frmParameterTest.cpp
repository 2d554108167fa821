/*
 * The tests open the options dialog on the fixture's context and param, work its widgets by object
 * name and check what is shown, enabled or stored. Values are set in param or context before
 * open(), since each dialog is built from them. Checks of visibility and focus, and real mouse
 * clicks, need the page in question on screen, so tests call selectTab() first where that matters.
 * Pages count from 1 while the tab bar's own index counts from 0. Whether something was stored is
 * judged after OK by reloading the settings, and after Cancel by comparing param and the bytes of
 * the settings file.
 */
#include "OptionsFixture.h"

#include "main/options/FileEdit.h"
#include "main/options/frmParameter.h"
#include "support/Lookup.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace hvx;
using optionstest::OptionsFixture;

namespace {

class frmParameterTest : public OptionsFixture {
protected:
    // The caller owns the dialog, so it goes away at the end of the test or of the loop pass.
    // Waiting for exposure matters: isVisible() on a child is true only when its parents are shown
    // too.
    std::unique_ptr<frmParameter> open() {
        auto dialog = std::make_unique<frmParameter>(*context, ports(), QStringLiteral("https://www.lumitor.de"));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Looks through the whole widget tree. A widget with the right name but another class also
    // gives null. The failure recorded here does not end the test, so callers assert the pointer
    // before they use it.
    template <class W>
    static W* child(const QWidget& dialog, const char* name) {
        W* w = dialog.findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Texts come in tab order, so comparing the list checks number, order and captions at once.
    static QStringList tabTexts(const frmParameter& dialog) {
        QStringList texts;
        for (int i = 0; i < dialog.tabBar()->count(); ++i) texts << dialog.tabBar()->tabText(i);
        return texts;
    }
    // A click on the box itself: a check box takes clicks on its box and caption only.
    static void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    // Gives the number of the one visible page, 0 if none is visible and -1 if several are. With
    // pages 2 and 5 visible, shown goes from 0 to 2 and then to -1, and stays there. Page 8 is
    // asked too although no case has a tab for it.
    static int visiblePage(const frmParameter& dialog) {
        int shown = 0;
        for (int n = 1; n <= 8; ++n)
            if (dialog.page(n)->isVisible()) shown = shown ? -1 : n;
        return shown;
    }
};

TEST_F(frmParameterTest, TabsAndCaptionsInBothLanguagesWithScreenshotsOfEveryPage) {
    // The application version is shared by the whole process, so the old value is kept and put
    // back after the last case.
    const QString savedVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("4.15.204"));
    // Source "2" brings a seventh tab, Stand, and an edition as month and year; source "3" has six
    // tabs and a product name in place of the edition. In English the first and the last tab are
    // both called Status, so a caption alone does not identify a page.
    const struct {
        const char* sprache;
        const char* quelle;
        QStringList tabs;
        const char* ok;
        const char* cancel;
        const char* deckblatt;
        const char* ausgabe;
    } cases[] = {
        {"DE", "2",
         {"Allgemein", "Pfade", "Drucker", "Kopf / Fuß", "Verbindungen", "Erweitert", "Stand"},
         "&OK", "A&bbrechen", "alle Ergebnisse mit Deckblatt drucken", "03 / 2014"},
        {"EN", "2",
         {"Status", "Directories", "Printer", "Header / Footer", "Connections", "Advanced", "Status"},
         "&OK", "&Cancel", "Print coversheet for all results", "03 / 2014"},
        {"DE", "3", {"Allgemein", "Pfade", "Drucker", "Kopf / Fuß", "Verbindungen", "Erweitert"},
         "&OK", "A&bbrechen", "alle Ergebnisse mit Deckblatt drucken", "VantrelGO!"},
    };
    for (const auto& c : cases) {
        // Both values must be in place before open(); each case gets a dialog of its own.
        param->setPgmSprache(QString::fromLatin1(c.sprache));
        param->setIndexQuelle(QString::fromLatin1(c.quelle));
        auto dialog = open();
        const QString tag = QStringLiteral("%1 %2").arg(QLatin1String(c.sprache), QLatin1String(c.quelle));
        EXPECT_EQ(tabTexts(*dialog), c.tabs) << tag.toStdString();
        EXPECT_EQ(dialog->windowTitle(), param->PgmSprache() == u"DE" ? QStringLiteral("Optionen") : QStringLiteral("Options"));
        auto* cmdOK = child<QPushButton>(*dialog, "cmdOK");
        ASSERT_TRUE(cmdOK);
        EXPECT_EQ(cmdOK->text(), QString::fromUtf8(c.ok));
        auto* cmdCancel = child<QPushButton>(*dialog, "cmdCancel");
        ASSERT_TRUE(cmdCancel);
        EXPECT_EQ(cmdCancel->text(), QString::fromUtf8(c.cancel));
        auto* chkDeckblatt = child<QCheckBox>(*dialog, "chkDeckblatt");
        ASSERT_TRUE(chkDeckblatt);
        EXPECT_EQ(chkDeckblatt->text(), QString::fromUtf8(c.deckblatt));
        auto* lblVersion = child<QLabel>(*dialog, "lblVersion");
        ASSERT_TRUE(lblVersion);
        // The last part is padded to four digits: 204 is shown as 0204.
        EXPECT_EQ(lblVersion->text(), QStringLiteral("Version: 4.15.0204"));
        auto* lblAusgabe = child<QLabel>(*dialog, "lblAusgabe");
        ASSERT_TRUE(lblAusgabe);
        EXPECT_EQ(lblAusgabe->text(), QString::fromUtf8(c.ausgabe));
        // One version on the page, the program's own.
        auto* pnlServicePack = child<QLabel>(*dialog, "pnlServicePack");
        ASSERT_TRUE(pnlServicePack);
        EXPECT_FALSE(pnlServicePack->isVisible());
        // Collects the visible labels of page 1 that show a version number. The pattern wants a
        // digit after the word, so a caption that merely says "Version" does not count. Exactly
        // one match is expected, which would fail if the hidden service pack label came back with
        // a second number.
        QStringList versions;
        for (const QLabel* l : dialog->page(1)->findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(QRegularExpression(QStringLiteral("Version:? \\d"))))
                versions << l->text();
        EXPECT_EQ(versions, QStringList{QStringLiteral("Version: 4.15.0204")});
        auto* chkMultiSession = child<QCheckBox>(*dialog, "chkMultiSession");
        ASSERT_TRUE(chkMultiSession);
        // The German caption is expected in the English case as well.
        EXPECT_EQ(chkMultiSession->text(),
                  QStringLiteral("Mehrere gleichzeitige Vantrel Sitzungen zulassen"));
        auto* lblTallvue = child<QLabel>(*dialog, "lblTallvue");
        ASSERT_TRUE(lblTallvue);
        // The counterpart is the report viewer test below, which sets TallvueModus and expects
        // this label to be visible.
        EXPECT_FALSE(lblTallvue->isVisible());
        auto* cboExportformat = child<QComboBox>(*dialog, "cboExportformat");
        ASSERT_TRUE(cboExportformat);
        EXPECT_EQ(cboExportformat->currentIndex(), 0);
        EXPECT_EQ(visiblePage(*dialog), 1);
        if (QString::fromLatin1(c.quelle) == u"2") {
            // Screenshots are named by language and page only, frmParameter_DE_1 to
            // frmParameter_DE_7 for example. The third case is German too and would write over the
            // files of the first, so it is left out.
            for (int n = 1; n <= dialog->tabBar()->count(); ++n) {
                dialog->selectTab(n);
                EXPECT_EQ(visiblePage(*dialog), n);
                testsupport::screenshot(dialog.get(), QStringLiteral("frmParameter_%1_%2").arg(QLatin1String(c.sprache)).arg(n));
            }
            // The loop ended on page 7; page 8 exists but has no tab that leads to it.
            EXPECT_FALSE(dialog->page(8)->isVisible());
        }
    }
    QCoreApplication::setApplicationVersion(savedVersion);
}

TEST_F(frmParameterTest, ProxyAndFirewallFieldsFollowTheirBoxes) {
    const QStringList proxy{"txtProxyServer", "txtProxyPort", "txtProxyUser", "txtProxyPassword", "txtProxyAuthorization"};
    const QStringList firewall{"txtFirewallServer", "txtFirewallPort", "txtFirewallUser", "txtFirewallPassword"};
    // The first three values are the ticks to reach, the last three what must then be enabled.
    // Proxy fields need the proxy box on and the system box off; the system box needs the proxy
    // box on; the firewall fields depend on their own box alone. All cases run in one dialog, each
    // starting from the state the one before it left.
    const struct {
        bool proxy, system, firewall;
        bool proxyFields, systemBox, firewallFields;
    } cases[] = {
        {true, true, false, false, true, false},
        {true, false, true, true, true, true},
        {false, true, false, false, false, false},
        {false, false, true, false, false, true},
    };
    auto dialog = open();
    // The boxes are clicked with the mouse, so their page has to be showing.
    dialog->selectTab(5);
    auto* chkProxy = child<QCheckBox>(*dialog, "chkProxy");
    ASSERT_TRUE(chkProxy);
    auto* chkUseWinInet = child<QCheckBox>(*dialog, "chkUseWinInet");
    auto* chkFirewall = child<QCheckBox>(*dialog, "chkFirewall");
    ASSERT_TRUE(chkFirewall);
    for (const auto& c : cases) {
        // Clicked as the user would, in the order proxy, system, firewall.
        if (chkProxy->isChecked() != c.proxy) tick(chkProxy);
        if (chkUseWinInet->isChecked() != c.system) {
            // A disabled box ignores clicks, so the proxy box is ticked for a moment and put back
            // afterwards. The third case needs this: its proxy box has just been unticked while
            // the system box must still go from off to on. The fourth needs it again for the way
            // back.
            if (!chkUseWinInet->isEnabled()) tick(chkProxy);
            tick(chkUseWinInet);
            if (chkProxy->isChecked() != c.proxy) tick(chkProxy);
        }
        if (chkFirewall->isChecked() != c.firewall) tick(chkFirewall);
        const QString tag = QStringLiteral("%1%2%3").arg(c.proxy).arg(c.system).arg(c.firewall);
        for (const QString& name : proxy) {
            auto* field = testsupport::child<QLineEdit>(*dialog, name);
            // Each field has a label with the same name but for the prefix: txtProxyPort belongs
            // to lblProxyPort.
            auto* label = testsupport::child<QLabel>(*dialog, QString(name).replace(0, 3, QStringLiteral("lbl")));
            ASSERT_TRUE(field && label) << tag.toStdString();
            EXPECT_EQ(field->isEnabled(), c.proxyFields) << (tag + name).toStdString();
            // The label shows the state by its colour: the palette's Dark instead of WindowText
            // when its field is disabled.
            EXPECT_EQ(label->palette().color(QPalette::WindowText),
                      QPalette().color(c.proxyFields ? QPalette::WindowText : QPalette::Dark))
                << (tag + name).toStdString();
        }
        EXPECT_EQ(chkUseWinInet->isEnabled(), c.systemBox) << tag.toStdString();
        EXPECT_EQ(chkUseWinInet->isChecked(), c.system) << tag.toStdString(); // never changed by the proxy box
        for (const QString& name : firewall) {
            auto* field = testsupport::child<QLineEdit>(*dialog, name);
            ASSERT_TRUE(field) << tag.toStdString();
            EXPECT_EQ(field->isEnabled(), c.firewallFields) << (tag + name).toStdString();
        }
        auto* typ = child<QComboBox>(*dialog, "cboFirewallTyp");
        ASSERT_TRUE(typ);
        EXPECT_EQ(typ->isEnabled(), c.firewallFields);
        // The background of the list changes along with its enabled state, from Base to Button.
        EXPECT_EQ(typ->palette().color(QPalette::Base), QPalette().color(c.firewallFields ? QPalette::Base : QPalette::Button));
    }
    testsupport::screenshot(dialog.get(), QStringLiteral("frmParameter_proxy"));
}

TEST_F(frmParameterTest, UntickingTheCoverSheetDisablesTheCostsWithoutClearingThem) {
    auto dialog = open();
    // Page 3 holds both boxes and must be showing for tick() to reach them.
    dialog->selectTab(3);
    auto* deckblatt = child<QCheckBox>(*dialog, "chkDeckblatt");
    auto* kosten = child<QCheckBox>(*dialog, "chkDeckblattKosten");
    ASSERT_TRUE(deckblatt && kosten);
    // Both boxes must start ticked. Otherwise the first click would switch the cover sheet on, and
    // a kept costs tick could not be told from one that was never there.
    ASSERT_TRUE(deckblatt->isChecked());
    ASSERT_TRUE(kosten->isChecked());
    tick(deckblatt);
    EXPECT_FALSE(kosten->isEnabled());
    EXPECT_TRUE(kosten->isChecked());
    tick(deckblatt);
    EXPECT_TRUE(kosten->isEnabled());

    // Stored off: the costs box opens enabled, as the cover-sheet box did not change.
    param->setDeckblatt(false);
    // A second dialog is opened because the case is about the state a dialog starts with, not
    // about a click.
    auto again = open();
    auto* chkDeckblattKosten = child<QCheckBox>(*again, "chkDeckblattKosten");
    ASSERT_TRUE(chkDeckblattKosten);
    EXPECT_TRUE(chkDeckblattKosten->isEnabled());
}

TEST_F(frmParameterTest, ReportViewerNamesItsEditionInsteadOfTheDataEdition) {
    // Set before open(). The label for this mode takes the place of both the edition and its
    // caption, so all three are checked.
    context->TallvueModus = true;
    auto dialog = open();
    auto* lblTallvue = child<QLabel>(*dialog, "lblTallvue");
    ASSERT_TRUE(lblTallvue);
    EXPECT_TRUE(lblTallvue->isVisible());
    auto* lblAusgabe = child<QLabel>(*dialog, "lblAusgabe");
    ASSERT_TRUE(lblAusgabe);
    EXPECT_FALSE(lblAusgabe->isVisible());
    auto* lblTxtAusgabe = child<QLabel>(*dialog, "lblTxtAusgabe");
    ASSERT_TRUE(lblTxtAusgabe);
    EXPECT_FALSE(lblTxtAusgabe->isVisible());
}

TEST_F(frmParameterTest, FailedCheckStaysOnTheFoldersPageAndCancelStoresNothing) {
    // The file's bytes are taken before anything is opened; the last check compares them after
    // Cancel.
    const QByteArray before = ini();
    auto dialog = open();
    // Starts away from the folders page, so that landing on page 2 later can only come from the
    // failed check.
    dialog->selectTab(5);
    auto* txtPrtFooter = child<QLineEdit>(*dialog, "txtPrtFooter");
    ASSERT_TRUE(txtPrtFooter);
    // An edit on another page that is still pending when the check fails. After Cancel the stored
    // footer must still be the old one.
    txtPrtFooter->setText(QStringLiteral("Geändert"));
    auto* pfad = child<FileEdit>(*dialog, "txtPfadIndex");
    auto* option = child<QRadioButton>(*dialog, "optIndexPfad");
    ASSERT_TRUE(pfad && option);
    auto* optIndexGO = child<QRadioButton>(*dialog, "optIndexGO");
    ASSERT_TRUE(optIndexGO);
    // The other option is chosen first, so that the folder option can only have been ticked by the
    // new text.
    optIndexGO->setChecked(true);
    pfad->setText(m_dir.path() + QStringLiteral("/export")); // typing selects the folder option
    EXPECT_TRUE(option->isChecked());
    testsupport::clickOn(child<QPushButton>(*dialog, "cmdOK"));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests()[0].text, QStringLiteral("Die Datenquelle für die Vantrel Daten-DVD ist ungültig."));
    EXPECT_TRUE(dialog->isVisible());
    // Index 1 of the tab bar and page 2 are the same page.
    EXPECT_EQ(dialog->tabBar()->currentIndex(), 1);
    EXPECT_EQ(visiblePage(*dialog), 2);
    // The path box is made of several widgets; the focus belongs on the line edit inside it.
    EXPECT_EQ(dialog->focusWidget(), pfad->txtFileName());
    testsupport::screenshot(dialog.get(), QStringLiteral("frmParameter_Datenquelle_ungueltig"));

    // With a valid source the next OK gets past the first check and reaches the one for the export
    // path.
    pfad->setText(m_dir.path() + QStringLiteral("/daten"));
    auto* txtPfadExport = child<FileEdit>(*dialog, "txtPfadExport");
    ASSERT_TRUE(txtPfadExport);
    txtPfadExport->setText(m_dir.path() + QStringLiteral("/nirgends"));
    // Leaves the folders page again, so that the second failure has to bring it back by itself.
    dialog->selectTab(4);
    testsupport::clickOn(child<QPushButton>(*dialog, "cmdOK"));
    // The list of requests keeps growing: two in all means one message for each click on OK.
    ASSERT_EQ(prompts.prompt->requests().size(), 2);
    EXPECT_EQ(prompts.prompt->requests()[1].text, QStringLiteral("Der Exportpfad ist ungültig."));
    EXPECT_EQ(visiblePage(*dialog), 2);
    EXPECT_EQ(dialog->focusWidget(), txtPfadExport->txtFileName());

    testsupport::clickOn(child<QPushButton>(*dialog, "cmdCancel"));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Neither the footer nor the two paths have reached param, although OK was clicked twice.
    EXPECT_FALSE(param->IsChanged());
    EXPECT_EQ(param->PrtFooter(), QStringLiteral("Vertraulich"));
    EXPECT_EQ(ini(), before);
}

TEST_F(frmParameterTest, OkStoresWhatTheUserChanged) {
    auto dialog = open();
    dialog->selectTab(4);
    auto* header2L = child<QLineEdit>(*dialog, "txtPrtHeader2L");
    ASSERT_TRUE(header2L);
    QTest::keyClicks(header2L, QStringLiteral("Zeile zwei"));
    testsupport::clickOn(child<QToolButton>(*dialog, "ribKopfARight"));
    auto* size = child<QComboBox>(*dialog, "cboPrtHeader1EFontSize");
    ASSERT_TRUE(size);
    // This size is stored doubled, so the 7 chosen here is read back as 14. The printer font size
    // further down is stored as entered.
    size->setCurrentText(QStringLiteral("7"));
    dialog->selectTab(3);
    auto* cboPrinter = child<QComboBox>(*dialog, "cboPrinter");
    ASSERT_TRUE(cboPrinter);
    // The second entry is the one stored as "PDF".
    cboPrinter->setCurrentIndex(1);
    auto* cboFontSize = child<QComboBox>(*dialog, "cboFontSize");
    ASSERT_TRUE(cboFontSize);
    cboFontSize->setCurrentText(QStringLiteral("10"));
    auto* txtPrtMarginLeft = child<QLineEdit>(*dialog, "txtPrtMarginLeft");
    ASSERT_TRUE(txtPrtMarginLeft);
    // Entered with a decimal comma; the stored margin is the whole number 12.
    txtPrtMarginLeft->setText(QStringLiteral("12,5"));
    dialog->selectTab(5);
    auto* optVantrelLU = child<QRadioButton>(*dialog, "optVantrelLU");
    ASSERT_TRUE(optVantrelLU);
    // This single choice decides both server addresses checked at the end.
    optVantrelLU->setChecked(true);
    auto* txtTimeout = child<QLineEdit>(*dialog, "txtTimeout");
    ASSERT_TRUE(txtTimeout);
    txtTimeout->setText(QStringLiteral("60"));
    testsupport::clickOn(child<QPushButton>(*dialog, "cmdOK"));
    // No message means that the paths the fixture has stored passed the checks.
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Reading the settings anew matters: the values below then come from the file and not from the
    // object the dialog wrote to.
    reload(); // what the file holds now
    EXPECT_EQ(param->PrtHeader2L(), QStringLiteral("Zeile zwei"));
    EXPECT_EQ(param->PrtHdr1LJustify(), QStringLiteral("R"));
    EXPECT_EQ(param->PrtHeader1EFontSize(), 14);
    EXPECT_EQ(param->AppPrinter(), QStringLiteral("PDF"));
    EXPECT_EQ(param->PrinterFontGroesse(), 10);
    EXPECT_EQ(param->PrtMarginLeft(), 12);
    EXPECT_EQ(param->Timeout(), 60);
    EXPECT_EQ(param->hvxserver(), QStringLiteral("https://lu.vantrel.example/live"));
    EXPECT_EQ(param->hvxserver2(), QStringLiteral("https://ws.vantrel.example/"));
}

} // namespace
