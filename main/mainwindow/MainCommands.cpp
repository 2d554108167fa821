/*
 * Runs the commands of the main window's menus and tool bars and decides which of them are
 * enabled. The work sits behind the callbacks in MenuCommandPorts: an empty one means its command
 * is not there and the control stays grey. A tool click is mapped to its menu item where there is
 * one, so both take the same path. EnableToolbar updates the controls in three layers: what is
 * available, what the rule allows for the current result and selection, and last the lock.
 */
#include "main/mainwindow/MainCommands.h"

#include "main/mainwindow/MenuTable.h"
#include "main/mainwindow/ModMain_EnableToolbar.h"
#include "main/mainwindow/ResultTreeView.h"

#include "common/ProgrammName.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsResult.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace hvx {

namespace {

// Which port a menu item's command runs through.
bool menuCommandThere(const MenuCommandPorts& p, const QString& item) {
    // Built once, at the first call, and shared by later ones; the ports therefore come in as an
    // argument and are not captured. Save and save-as share saveFile, print and export share
    // showPrint.
    static const QHash<QString, std::function<bool(const MenuCommandPorts&)>> table = {
        {QStringLiteral("mnuFileOpen"), [](const MenuCommandPorts& p) { return bool(p.openFile); }},
        {QStringLiteral("mnuFileSave"), [](const MenuCommandPorts& p) { return bool(p.saveFile); }},
        {QStringLiteral("mnuFileSaveAs"), [](const MenuCommandPorts& p) { return bool(p.saveFile); }},
        {QStringLiteral("mnuFileClose"), [](const MenuCommandPorts& p) { return bool(p.closeFile); }},
        {QStringLiteral("mnuFilePrint"), [](const MenuCommandPorts& p) { return bool(p.showPrint); }},
        {QStringLiteral("mnuFileExport"), [](const MenuCommandPorts& p) { return bool(p.showPrint); }},
        {QStringLiteral("mnuFileMerge"), [](const MenuCommandPorts& p) { return bool(p.showMerge); }},
        {QStringLiteral("mnuFileFormat"), [](const MenuCommandPorts& p) { return bool(p.showFormats); }},
        {QStringLiteral("mnuFileOption"), [](const MenuCommandPorts& p) { return bool(p.showOptions); }},
        {QStringLiteral("mnuFileQuit"), [](const MenuCommandPorts& p) { return bool(p.quit); }},
        {QStringLiteral("mnuSearchSearch"), [](const MenuCommandPorts& p) { return bool(p.showSearch); }},
        {QStringLiteral("mnuSearchBatch"), [](const MenuCommandPorts& p) { return bool(p.showBatch); }},
        {QStringLiteral("mnuSearchPreselection"), [](const MenuCommandPorts& p) { return bool(p.preselection); }},
        {QStringLiteral("mnuHelpAGB"), [](const MenuCommandPorts& p) { return bool(p.showNotice); }},
        {QStringLiteral("mnuHelpAbout"), [](const MenuCommandPorts& p) { return bool(p.showAbout); }},
        {QStringLiteral("mnuPopLiveUpdate"), [](const MenuCommandPorts& p) { return bool(p.liveUpdateWizard); }},
    };
    // The table must be asked before the prefixes below: mnuHelpAbout with an empty showAbout is
    // false here, while the mnuHelp prefix would answer true.
    if (table.contains(item)) return table.value(item)(p);
    if (item.startsWith(QLatin1String("mnuFileLanguage")) || item.startsWith(QLatin1String("mnuHelp")))
        return true; // the language switch, help pages and web pages are built here
    // View, Group, Sort and the pop-up menus belong to the result browser.
    return bool(p.browserCommand);
}

// The menu item a main-bar tool stands for; empty for tools of their own.
QString menuOfTool(const QString& key) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("open"), QStringLiteral("mnuFileOpen")},
        {QStringLiteral("save"), QStringLiteral("mnuFileSave")},
        {QStringLiteral("saveas"), QStringLiteral("mnuFileSaveAs")},
        {QStringLiteral("close"), QStringLiteral("mnuFileClose")},
        {QStringLiteral("export"), QStringLiteral("mnuFileExport")},
        {QStringLiteral("merge"), QStringLiteral("mnuFileMerge")},
        {QStringLiteral("print"), QStringLiteral("mnuFilePrint")},
        {QStringLiteral("search"), QStringLiteral("mnuSearchSearch")},
        {QStringLiteral("batch"), QStringLiteral("mnuSearchBatch")},
        {QStringLiteral("preselection"), QStringLiteral("mnuSearchPreselection")},
    };
    return table.value(key);
}

} // namespace

MainCommands::MainCommands(QMainWindow& window, MainCommandsContext context, MenuCommandPorts ports)
    : QObject(&window), m_window(window), m_ctx(std::move(context)), m_ports(std::move(ports)) {
    // of() searches by this name; if the two differ, install() makes a second object for the same
    // window.
    setObjectName(QStringLiteral("MainCommands"));
}

MainCommands& MainCommands::install(QMainWindow& window, MainCommandsContext context, MenuCommandPorts ports) {
    // On a second call the given context and ports are dropped and the first ones stay; setPorts
    // is the way to change the ports later.
    if (MainCommands* existing = of(window)) return *existing;
    return *new MainCommands(window, std::move(context), std::move(ports));
}

MainCommands* MainCommands::of(const QMainWindow& window) {
    return window.findChild<MainCommands*>(QStringLiteral("MainCommands"), Qt::FindDirectChildrenOnly);
}

// Replaces the whole set, so a port left empty here switches its command off. Before the menus or
// tools are built there is nothing to refresh.
void MainCommands::setPorts(MenuCommandPorts ports) {
    m_ports = std::move(ports);
    if (m_menusBuilt || m_toolsBuilt) EnableToolbar();
}

void MainCommands::setBrowserCommand(std::function<void(const QString& item)> command) {
    // Works on a copy of the current ports so that the others survive, and goes through setPorts
    // for the refresh.
    MenuCommandPorts ports = m_ports;
    ports.browserCommand = std::move(command);
    setPorts(std::move(ports));
}

void MainCommands::setMarkToolCommand(std::function<void(const QString& key)> command) {
    MenuCommandPorts ports = m_ports;
    ports.markToolCommand = std::move(command);
    setPorts(std::move(ports));
}

// Only borrowed: the view must stay alive as long as it is set here. The tree tools follow the new
// pointer at the next EnableToolbar.
void MainCommands::setTreeView(ResultTreeView* tree) { m_tree = tree; }

void MainCommands::adoptTreeView(std::unique_ptr<ResultTreeView> tree) {
    // This deletes a view adopted earlier, so m_tree has to move on to the new one at once.
    m_ownedTree = std::move(tree);
    m_tree = m_ownedTree.get();
}

// Answers for menu items and tool keys alike, without looking at the result. Example: "save" has
// no mnu prefix, menuOfTool turns it into mnuFileSave, and the answer is whether saveFile is set.
// An unknown name is false.
bool MainCommands::commandAvailable(const QString& item) const {
    if (m_menus.contains(item)) return true;
    // The wizard talks to the live update server: off while none is configured.
    if (item == QLatin1String("mnuPopLiveUpdate") && m_ctx.param.hvxserver().trimmed().isEmpty()) return false;
    if (item.startsWith(QLatin1String("mnu"))) return menuCommandThere(m_ports, item);
    const QString menuItem = menuOfTool(item);
    if (!menuItem.isEmpty()) return menuCommandThere(m_ports, menuItem);
    if (item == QLatin1String("liveupdate")) return bool(m_ports.liveUpdate);
    if (item == QLatin1String("quicksearch")) return bool(m_ports.quickSearch);
    if (item == QLatin1String("tree_open") || item == QLatin1String("tree_close")) return m_tree != nullptr;
    return false;
}

// Tools without a menu item call their port directly and test it first, since calling an empty
// std::function throws. An unknown key does nothing.
void MainCommands::ctlToolBar_Click(const QString& key) {
    const QString menuItem = menuOfTool(key);
    if (!menuItem.isEmpty()) {
        runCommand(menuItem);
    } else if (key == QLatin1String("liveupdate")) {
        if (m_ports.liveUpdate) m_ports.liveUpdate();
    } else if (key == QLatin1String("quicksearch")) {
        if (m_ports.quickSearch) m_ports.quickSearch();
    } else if (key == QLatin1String("tree_open")) {
        expandRegisterLists(true);
    } else if (key == QLatin1String("tree_close")) {
        expandRegisterLists(false);
    }
}

void MainCommands::expandRegisterLists(bool expand) {
    if (!m_tree) return;
    m_tree->scrollToTop();
    TreeSink& tree = m_tree->sink();
    for (const QString& key : tree.keys())
        if (tree.level(key) == 2) tree.setExpanded(key, expand);
}

void MainCommands::reportSetupError(const QString& modul, int number, const QString& description) const {
    // arg() fills the lowest marker left, so the description goes in last: a %1 inside it is not
    // replaced.
    errorPrompt().ask(ProgrammName(),
                      QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\nModul:         %1\r\nFehler:        %2\r\n"
                                     "Beschreibung:  %3")
                          .arg(modul)
                          .arg(number)
                          .arg(description),
                      PromptButtons::OK, PromptIcon::Critical);
}

void MainCommands::EnableToolbar() {
    // Every change of the result ends in a tree rebuild and so here.
    checkBatchOffen();
    // Commands that are not there stay disabled whatever the rule says.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (!it.value()->isSeparator()) it.value()->setEnabled(commandAvailable(it.key()));
    for (auto it = m_tools.cbegin(); it != m_tools.cend(); ++it) it.value()->setEnabled(commandAvailable(it.key()));
    // The quick search box takes no text while there is no quick search to run it. The
    // bar's action that hosts a widget decides whether it is enabled.
    if (m_toolBar) {
        const bool quick = commandAvailable(QStringLiteral("quicksearch"));
        for (QAction* hosted : m_toolBar->actions())
            if (hosted->objectName() == QLatin1String("txtSearch") || hosted->objectName() == QLatin1String("lblSearch"))
                hosted->setEnabled(quick);
    }

    ModMain::EnableToolbarInput input;
    input.AnzListen = m_ctx.result.AnzListen();
    input.PgmSprache = m_ctx.param.PgmSprache();
    input.batchEntries = m_cboBatchListe ? m_cboBatchListe->count() : 0;
    input.filterung = m_ctx.filterung ? m_ctx.filterung() : 0;
    if (m_tree) {
        input.treeNodes = m_tree->nodeCount();
        const QString selected = m_tree->selectedKey();
        if (!selected.isEmpty()) {
            input.selectedLevel = m_tree->sink().level(selected);
            QString listKey = selected;
            // Climbs to the level 1 node above the selection, whose value is the list number. From
            // level 3 the loop runs for 3 and 2, so two steps up; a level 1 node is its own list.
            for (int level = input.selectedLevel; level > 1; --level) listKey = m_tree->parentKey(listKey);
            input.listNumberText = m_tree->value(listKey).toString();
        }
    }
    clsResult& result = m_ctx.result;
    input.gruppierung = [&result](qint16 ldx) { return qint32(result.Gruppierung(ldx)); };
    input.sortierung = [&result](qint16 ldx) { return qint32(result.Sortierung(ldx)); };

    const ModMain::EnableToolbarOutcome outcome = ModMain::EnableToolbarRule(input);
    // Applied in the given order, so the last setting for a name wins. Names without a control
    // here are skipped.
    for (const ModMain::CommandSetting& s : outcome.settings) {
        switch (s.target) {
        case ModMain::CommandTarget::Menu:
            if (QAction* action = m_actions.value(s.name)) {
                // A check mark is set as the rule says. Enabling needs both sides: with s.value
                // true but saveFile empty, mnuFileSave stays disabled.
                if (s.property == ModMain::CommandProperty::Checked) action->setChecked(s.value);
                else action->setEnabled(s.value && commandAvailable(s.name));
            }
            break;
        case ModMain::CommandTarget::Tool:
            if (QAction* action = m_tools.value(s.name)) action->setEnabled(s.value && commandAvailable(s.name));
            break;
        case ModMain::CommandTarget::Combo:
            if (!m_cboBatchListe) break;
            // Visibility goes through the hosting action, as a tool bar shows and hides its
            // widgets by their actions.
            if (s.property == ModMain::CommandProperty::Enabled) m_cboBatchListe->setEnabled(s.value);
            else if (m_cboBatchListeItem) m_cboBatchListeItem->setVisible(s.value);
            break;
        }
    }
    for (const auto& failure : outcome.failures)
        reportSetupError(QStringLiteral("modMain.EnableToolbar"), failure.number, failure.description);
    // Has to come last: the passes above enable commands again, so a refresh during the lock would
    // otherwise lift it.
    if (m_locked) lockCommands();
}

// Only disables and remembers nothing; setLocked does the way back. The Help items are left as
// they are.
void MainCommands::lockCommands() {
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (!it.key().startsWith(QLatin1String("mnuHelp"))) it.value()->setEnabled(false);
    for (QAction* tool : std::as_const(m_tools)) tool->setEnabled(false);
    for (QAction* tool : std::as_const(m_markTools)) tool->setEnabled(false);
    if (m_toolBar)
        for (QAction* hosted : m_toolBar->actions())
            if (hosted->objectName() == QLatin1String("txtSearch")) hosted->setEnabled(false);
    if (m_cboBatchListe) m_cboBatchListe->setEnabled(false);
}

void MainCommands::setLocked(bool locked) {
    // A second lock must not get past this line: it would store the disabled state of the mark
    // tools as the one to return to.
    if (locked == m_locked) return;
    if (locked) {
        m_markToolsBeforeLock.clear();
        // EnableToolbar does not set the mark tools, so their state is kept here; the other
        // commands are worked out anew on unlocking.
        for (QAction* tool : std::as_const(m_markTools)) m_markToolsBeforeLock.insert(tool, tool->isEnabled());
    }
    // Set before the EnableToolbar call below, which would lock again while the flag is still
    // true.
    m_locked = locked;
    if (locked) {
        lockCommands();
        return;
    }
    for (auto it = m_markToolsBeforeLock.cbegin(); it != m_markToolsBeforeLock.cend(); ++it)
        it.key()->setEnabled(it.value());
    m_markToolsBeforeLock.clear();
    EnableToolbar();
}

namespace ModMain {

// These free functions let code that has only the window reach its commands; for a window without
// an installed MainCommands they do nothing.
void SetupMenubar(QMainWindow& window) {
    if (MainCommands* c = MainCommands::of(window)) c->SetupMenubar();
}
void SetupToolbar(QMainWindow& window) {
    if (MainCommands* c = MainCommands::of(window)) c->SetupToolbar();
}
void EnableToolbar(QMainWindow& window) {
    if (MainCommands* c = MainCommands::of(window)) c->EnableToolbar();
}
void SetLanguage(QMainWindow& window) {
    if (MainCommands* c = MainCommands::of(window)) c->SetLanguage();
}

} // namespace ModMain

} // namespace hvx
