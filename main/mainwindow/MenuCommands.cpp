// The File, Search and Help commands: each hands over to its port (a dialog or an
// operation of the program), the language items switch the language, and the Help
// commands open help pages, the terms of use and web pages.

#include "main/mainwindow/HelpPages.h"
#include "main/mainwindow/MainCommands.h"

#include "common/FileExists.h"
#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "main/core/modIExplore.h"
#include "main/formats/clsFormate.h"
#include "platform/ErrorPrompt.h"
#include "result/model/clsResult.h"
#include "searchform/views/PickerHelp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QShortcut>
#include <QToolBar>
#include <QUrl>

namespace hvx {

// Name and code are percent-encoded before they enter the query, because a raw "&", "=" or "#" in
// them would end or split a parameter: a name "A&B" goes out as "A%26B". The product address is
// put in front as it stands, so it must carry no trailing slash.
QString MainCommands::SelfcareURL(const QString& product, const QString& name, const QString& code) {
    return product + QStringLiteral("/selfcare/Login.aspx?FN=") + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
           QStringLiteral("&FC=") + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

// Works as a dispatcher keyed by the menu item's object name, the same string that menuTable()
// gives and that buildMenus binds to the action's trigger. A renamed item must be renamed here
// too, or it falls through to the last branch, which passes names not matched above, such as
// "mnuViewAll", to browserCommand.
void MainCommands::runCommand(const QString& item) {
    if (!commandAvailable(item)) return;
    const auto openUrl = [this](const QString& url) {
        // A port set by the owner takes the place of the system browser, and its return value
        // decides in openPage whether the user is told.
        return m_ports.openUrl ? m_ports.openUrl(url) : modIExplore::OpenURL(url);
    };
    // The maker's pages and the account page are what the user asked to see: without a
    // browser the user is told, with the address where it holds no secret.
    const auto openPage = [&](modIExplore::WebPage page, const QString& url) {
        if (!openUrl(url))
            errorPrompt().ask(ProgrammName(), modIExplore::PageNotOpened(page, url, m_ctx.param.PgmSprache()),
                              PromptButtons::OK, PromptIcon::Exclamation);
    };
    // Two ports serve two commands each and tell them apart by their argument: saveFile gets true
    // for "save as", and showPrint gets true for the export.
    if (item == QLatin1String("mnuFileOpen")) m_ports.openFile();
    else if (item == QLatin1String("mnuFileSave")) m_ports.saveFile(false);
    else if (item == QLatin1String("mnuFileSaveAs")) m_ports.saveFile(true);
    else if (item == QLatin1String("mnuFileClose")) m_ports.closeFile(0);
    else if (item == QLatin1String("mnuFilePrint")) m_ports.showPrint(false);
    else if (item == QLatin1String("mnuFileExport")) m_ports.showPrint(true);
    else if (item == QLatin1String("mnuFileMerge")) m_ports.showMerge();
    else if (item == QLatin1String("mnuFileFormat")) mnuFileFormat_Click();
    else if (item == QLatin1String("mnuFileOption")) mnuFileOption_Click();
    else if (item == QLatin1String("mnuFileQuit")) m_ports.quit();
    else if (item == QLatin1String("mnuFileLanguageDeutsch")) setProgramLanguage(QStringLiteral("DE"));
    else if (item == QLatin1String("mnuFileLanguageEnglisch")) setProgramLanguage(QStringLiteral("EN"));
    else if (item == QLatin1String("mnuSearchSearch")) mnuSearchSearch_Click();
    else if (item == QLatin1String("mnuSearchBatch")) mnuSearchBatch_Click();
    else if (item == QLatin1String("mnuSearchPreselection")) m_ports.preselection();
    else if (item == QLatin1String("mnuHelpHelp")) mnuHelpHelp_Click();
    else if (item == QLatin1String("mnuHelpAGB")) mnuHelpAGB_Click();
    else if (item == QLatin1String("mnuHelpSelfcare"))
        openPage(modIExplore::WebPage::Account,
                 SelfcareURL(m_ctx.web.product, m_ctx.param.Kontoname(), m_ctx.param.Kontocode()));
    else if (item == QLatin1String("mnuHelpHomepage")) openPage(modIExplore::WebPage::Homepage, m_ctx.web.maker);
    else if (item == QLatin1String("mnuHelpUpdate"))
        openPage(modIExplore::WebPage::Downloads, m_ctx.web.maker + QStringLiteral("/downloads.aspx"));
    else if (item == QLatin1String("mnuHelpTeamViewer")) {
        // With no support address there is nothing to open; applySupportAddress hides the item by
        // the same test.
        if (!m_ctx.web.support.isEmpty()) openUrl(m_ctx.web.support);
    } else if (item == QLatin1String("mnuHelpAbout")) m_ports.showAbout();
    else if (item == QLatin1String("mnuPopLiveUpdate")) m_ports.liveUpdateWizard();
    else if (m_ports.browserCommand) m_ports.browserCommand(item);
}

void MainCommands::setProgramLanguage(const QString& language) {
    // Neither compares with the current language nor saves the settings.
    m_ctx.param.setPgmSprache(language);
    // SetLanguage takes no argument, so the new language has to be in the settings before it runs.
    SetLanguage();
}

void MainCommands::mnuFileFormat_Click() {
    // The dialog comes first because the lines below read the state it leaves behind: the default
    // format, if there is one, becomes the print format by its name in the program language. With
    // Default() at 0 or no formate object the print format stays as it was. The view combo is
    // refilled in either case, since its entries include the output formats.
    m_ports.showFormats();
    if (m_ports.formate) {
        if (const clsFormate* formate = m_ports.formate(); formate && formate->Default() > 0)
            m_ctx.param.setPrtAusgabeForm(formate->Name(formate->Default(), m_ctx.param.PgmSprache()));
    }
    if (m_ports.fillAnsicht) m_ports.fillAnsicht();
    else FillAnsicht();
}

void MainCommands::mnuFileOption_Click() {
    m_ports.showOptions();
    // Renewed whatever the user did in the dialog.
    if (m_ports.setCaption && m_ports.optionsCaption) m_ports.setCaption(m_ports.optionsCaption());
    // The printer is read after the dialog has closed, so both print buttons show the new choice
    // as their tool tip. Either button may be missing from the window, hence the two null tests.
    const QString printer = m_ctx.param.AppPrinter();
    if (QAction* print = tool(QStringLiteral("print"))) print->setToolTip(printer);
    if (auto* cmdPrint = m_window.findChild<QAbstractButton*>(QStringLiteral("cmdPrint"))) cmdPrint->setToolTip(printer);
    if (m_ports.fillAnsicht) m_ports.fillAnsicht();
    else FillAnsicht();
    // Commands that need a setting (the live update server) follow the new settings.
    EnableToolbar();
}

void MainCommands::mnuSearchSearch_Click() {
    // The tool bar is locked while the search form is open, so its buttons can't start another
    // command meanwhile. It is released after interruptTransfer, when that port is set, has run.
    if (m_toolBar) m_toolBar->setEnabled(false);
    m_ports.showSearch();
    if (m_ports.interruptTransfer) m_ports.interruptTransfer();
    if (m_toolBar) m_toolBar->setEnabled(true);
}

void MainCommands::mnuSearchBatch_Click() {
    // The question is asked just when there is something to lose: a changed result that holds at
    // least one list.
    if (m_ctx.result.Geaendert() && m_ctx.result.AnzListen() > 0) {
        switch (errorPrompt().ask(ProgrammName(), modSprache::GetText(1, 814), PromptButtons::YesNoCancel,
                                  PromptIcon::Question)) {
        case PromptAnswer::Cancel: return;
        case PromptAnswer::Yes:
            // "Yes" goes on to the batch form if the save reports success; a failed or abandoned
            // save ends the command like Cancel, so the unsaved result stays. "No" takes the
            // default branch and goes on without saving.
            if (!m_ports.saveFile || !m_ports.saveFile(false)) return;
            break;
        default: break;
        }
    }
    // The combo of batch results is refilled only when the dialog returns true; otherwise its
    // entries stay as they are.
    if (m_ports.showBatch()) {
        if (m_ports.fillBatchListe) m_ports.fillBatchListe();
        else FillBatchListe();
    }
}

void MainCommands::openHelp(const QString& topic) {
    // A help file set in m_helpFile takes precedence over the one belonging to the program
    // language.
    const QString file = HelpPages::TopicPath(m_ctx.programDataFolder, m_helpFile.isEmpty()
                                                  ? HelpPages::HelpFile(m_ctx.param.PgmSprache()) : m_helpFile, topic);
    if (m_ports.showHelp) m_ports.showHelp(file);
    else HelpPages::ShowPage(file, &m_window);
}

void MainCommands::mnuHelpHelp_Click() {
    // Goes past m_helpFile, unlike openHelp: the menu command opens the start topic of the program
    // language's own help file.
    const QString sprache = m_ctx.param.PgmSprache();
    const QString file = HelpPages::TopicPath(m_ctx.programDataFolder, HelpPages::HelpFile(sprache),
                                              HelpPages::StartTopic(sprache));
    if (m_ports.showHelp) m_ports.showHelp(file);
    else HelpPages::ShowPage(file, &m_window);
}

void MainCommands::mnuHelpAGB_Click() {
    // The language code is part of the file name: with "DE" the path ends in "/lizenzDE.rtf". If
    // that file does not exist, no notice is shown.
    QString path = m_ctx.programDataFolder + QStringLiteral("/lizenz") + m_ctx.param.PgmSprache() + QStringLiteral(".rtf");
    if (FileExists(path)) m_ports.showNotice(path);
}

void MainCommands::applySupportAddress() {
    // Item and separator follow the same test, so hiding the item leaves no stray line behind it.
    // The actions must exist already, which is why SetupMenubar calls this after buildMenus.
    if (QAction* teamViewer = action(QStringLiteral("mnuHelpTeamViewer")))
        teamViewer->setVisible(!m_ctx.web.support.isEmpty());
    if (QAction* sep = action(QStringLiteral("mnuHelpSep4"))) sep->setVisible(!m_ctx.web.support.isEmpty());
}

} // namespace hvx

namespace hvx {

void MainCommands::installHelpKey() {
    // F1 opens the topic of the control with the focus, or of the nearest parent that has one.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &m_window);
    key->setObjectName(QStringLiteral("helpKey"));
    connect(key, &QShortcut::activated, this, [this] {
        QString context;
        for (QWidget* w = QApplication::focusWidget(); w && context.isEmpty(); w = w->parentWidget()) {
            // ContextTopic for an empty name gives the general topic, so a widget counts as having
            // its own topic when its answer differs from that one. The first such widget on the
            // way up ends the loop. With no focus, or no match up to the window, context stays
            // empty and the general topic opens.
            const QString topic = HelpPages::ContextTopic(m_ctx.param.PgmSprache(), w->objectName());
            if (topic != HelpPages::ContextTopic(m_ctx.param.PgmSprache(), QString())) context = w->objectName();
        }
        openHelp(HelpPages::ContextTopic(m_ctx.param.PgmSprache(), context));
    });
    // The pickers of the search form open their topics in the same pages.
    views::setPickerHelp([self = QPointer<MainCommands>(this)](qint32 number, const QString& sprache, QWidget* owner) {
        // The callback is stored outside this object and may outlive it; the QPointer then reads
        // null and the request is dropped. Language and owner come from the picker, not from the
        // program settings.
        if (!self) return;
        const QString file = HelpPages::TopicPath(self->m_ctx.programDataFolder, HelpPages::HelpFile(sprache),
                                                  HelpPages::NumberedTopic(number, sprache));
        if (self->m_ports.showHelp) self->m_ports.showHelp(file);
        else HelpPages::ShowPage(file, owner);
    });
}

} // namespace hvx
