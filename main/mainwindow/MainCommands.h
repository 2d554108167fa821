#pragma once
// The main window's commands: menu bar, the two tool bars, command enabling and the
// language switch. One QAction per menu item, named as the item (mnuFileOpen ...); the
// tools of the main bar are actions of ctlToolBar named by their keys ("open" ...), those
// of the mark view bar actions of ctlToolBarMarke. A command runs through a port; a
// command whose port is empty (its dialog is not built yet) stays disabled.
//
// Wiring: MainCommands::install(window, context, ports) once the window exists, then at
// start ModMain::SetupMenubar, SetupToolbar, (status bar), EnableToolbar and SetLanguage;
// after every rebuild of the result tree ModMain::EnableToolbar again.

#include "main/browser/BrowserCommands.h"
#include "main/core/WebAddresses.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QToolBar;

namespace hvx {

class BatchProject;
struct FileDialogRequest;
class clsFormate;
class clsParam;
class clsResult;
class ResultTreeView;

// What the commands read and change of the running program; every member must outlive
// the window.
struct MainCommandsContext {
    clsParam& param;
    clsResult& result;
    qint32& anzeigeformat;             // gAnzeigeformat
    std::function<QStringList()> fonts; // the program's font list, read at set-up
    bool tallvue = false;              // report-viewer edition
    std::function<qint32()> filterung{}; // the view filter of the result browser; empty: 0
    QString programDataFolder{};         // help pages and terms of use
    WebAddresses web{};
};

// The commands the menus and tools hand over to. Empty: that command is not there.
struct MenuCommandPorts {
    std::function<bool()> openFile;
    std::function<bool(bool saveAs)> saveFile;
    std::function<bool(qint16 list)> closeFile;
    std::function<bool()> quit;
    std::function<void(bool exportMode)> showPrint; // print and export dialog
    std::function<void()> showMerge;
    std::function<void()> showFormats;              // format definition, modal
    // The format definition on its page of user output forms, modal; changes no print setting.
    std::function<void()> showOutputForms;
    std::function<const clsFormate*()> formate;     // the formats it edits; may give null
    std::function<void()> showOptions;              // options dialog, modal
    std::function<void()> showSearch;               // search dialog, modal
    std::function<bool()> showBatch;                // batch window; true: show its results
    std::function<void()> fillBatchListe;           // empty: FillBatchListe below
    // The batch project whose jobs the batch results combo lists; null: none.
    std::function<BatchProject*()> batchProject;
    // Clears the current result and its tree, reads `path` into it and rebuilds the tree.
    // True when the file was read; false when it was refused or the reading cancelled,
    // which leaves the result as it was.
    std::function<bool(const QString& path)> loadResultFile;
    // The open dialog; the chosen file, blank on Cancel.
    std::function<QString(const FileDialogRequest&)> fileDialog;
    // Progress bar in place of the version label (true) and back (false).
    std::function<void(bool busy)> setBusy;
    std::function<void()> preselection;
    std::function<void()> liveUpdate;
    std::function<void()> translate;                // the mark bar's translation tool
    std::function<void()> quickSearch;
    // The live update wizard over the mark node selected in the tree (pop-up menu of a mark).
    std::function<void()> liveUpdateWizard;
    std::function<void()> interruptTransfer;        // ends a vendor transfer still running
    std::function<void()> showAbout;
    // Shows a rich-text file in the notice dialog without its "don't show again" box.
    std::function<void(const QString& rtfFile)> showNotice;
    // Opens a web page, true when a browser took it; default: the desktop's browser
    // (modIExplore::OpenURL).
    std::function<bool(const QString& url)> openUrl;
    // Shows help page `topicFile`; default: the program's help window.
    std::function<void(const QString& topicFile)> showHelp;
    // Rebuilds the result tree after a language switch (it keeps the selected node and
    // runs the command enabling); empty: built here into the tree view.
    std::function<void()> buildTree;
    // The View, Group, Sort and pop-up menu commands and the mark view bar's tools of the
    // result browser, by item name or tool key.
    std::function<void(const QString& item)> browserCommand;
    std::function<void(const QString& key)> markToolCommand;
    // The caption after the options dialog.
    std::function<void(const QString& caption)> setCaption;
    std::function<QString()> optionsCaption;
    // Lets the mark view refresh its display-format list.
    std::function<void()> fillAnsicht;
};

class MainCommands : public QObject, public browser::BrowserCommands {
public:
    // Creates the commands as a child of `window`; a second call replaces nothing and
    // returns the first.
    static MainCommands& install(QMainWindow& window, MainCommandsContext context, MenuCommandPorts ports = {});
    // The commands of `window`, or null.
    static MainCommands* of(const QMainWindow& window);

    // Replaces the ports and brings the enabled states up to date.
    void setPorts(MenuCommandPorts ports);
    const MenuCommandPorts& ports() const { return m_ports; }
    // The ports as the result browser reads and hooks them (browser::BrowserCommands).
    std::function<void()> liveUpdateCommand() const override { return m_ports.liveUpdate; }
    std::function<void()> translateCommand() const override { return m_ports.translate; }
    std::function<void()> showOutputFormsCommand() const override { return m_ports.showOutputForms; }
    std::function<bool(qint16 list)> closeFileCommand() const override { return m_ports.closeFile; }
    std::function<void(const QString& item)> browserCommand() const override { return m_ports.browserCommand; }
    void setBrowserCommand(std::function<void(const QString& item)> command) override;
    void setMarkToolCommand(std::function<void(const QString& key)> command) override;
    // Not owned; may be null (no tree yet).
    void setTreeView(ResultTreeView* tree);
    // The same, owned by the commands.
    void adoptTreeView(std::unique_ptr<ResultTreeView> tree);
    ResultTreeView* treeView() const { return m_tree; }

    void SetupMenubar();
    void SetupToolbar();
    void EnableToolbar() override;
    void SetLanguage();
    // The batch results combo: refilled from the batch project (a project without jobs
    // leaves the entries as they are); the first entry is then handled as picked.
    void FillBatchListe();
    void cboBatchListe_Click();
    // Opens the result of job `index` or says why it cannot. A job whose online part
    // failed after it filed its local hits opens like a successful one once its error has
    // been shown. Afterwards the combo names the job whose file is the current result,
    // or none (a pick that opened nothing leaves the entry of what is still open).
    void LoadBatchErgebnis(qint32 index);
    // The job whose result file the last pick opened and which is still the current
    // result; 0 for none. A tree rebuild that finds the result under another file name or
    // with another number of lists (a search added one, File > Open appended, the result
    // was closed or saved under another name) ends it, and the combo then names no job.
    qint32 batchOffen() const { return m_batchOffen.job; }

    // The display-format entries of the mark view bar, with the current one selected.
    void FillAnsicht() override;

    // Menu items and menus by name, main-bar tools by key, mark-bar tools by key; null
    // when there is no such item.
    QAction* action(const QString& name) const override { return m_actions.value(name); }
    QMenu* menu(const QString& name) const override { return m_menus.value(name); }
    QAction* tool(const QString& key) const { return m_tools.value(key); }
    QAction* markTool(const QString& key) const override { return m_markTools.value(key); }
    QStringList actionNames() const { return m_actionOrder; }

    QToolBar* ctlToolBar() const { return m_toolBar; }
    QToolBar* ctlToolBarMarke() const override { return m_markBar; }
    QComboBox* cboBatchListe() const { return m_cboBatchListe; }
    QComboBox* cboSprache() const override { return m_cboSprache; }
    QComboBox* cboAnsicht() const override { return m_cboAnsicht; }
    QComboBox* cboFontName() const override { return m_cboFontName; }
    QComboBox* cboFontSize() const override { return m_cboFontSize; }
    QLabel* lblQuickSearch() const { return m_lblQuickSearch; }
    QLineEdit* txtQuickSearch() const { return m_txtQuickSearch; }
    QLabel* lblQuickSearchMsg() const { return m_lblQuickSearchMsg; }

    // While locked (an online update waits for the server) every command but the Help
    // menu's is off, so nothing changes the result under the update; unlocking brings
    // every command back as it was.
    void setLocked(bool locked);
    bool locked() const { return m_locked; }

    // True when the command behind a menu item or main-bar tool exists.
    bool commandAvailable(const QString& item) const;
    // The help pages the F1 key and the Help item open: the file of the help topic.
    QString helpFile() const { return m_helpFile; }

    // The account page: `product` + "/selfcare/Login.aspx?FN=" + name + "&FC=" + code, name
    // and code percent-encoded (UTF-8). The address carries the account code: never log it.
    static QString SelfcareURL(const QString& product, const QString& name, const QString& code);

    // The click dispatch of the main tool bar, by key.
    void ctlToolBar_Click(const QString& key);
    // The menu item's command by name.
    void runCommand(const QString& item);

private:
    MainCommands(QMainWindow& window, MainCommandsContext context, MenuCommandPorts ports);

    QAction* addAction(QMenu* menu, const QString& name, bool separator = false);
    void buildMenus();
    void buildMainBar();
    void buildMarkBar();
    void fillMarkCombos();
    void setCaptions(bool withPopups);
    void expandRegisterLists(bool expand);
    void rebuildTree();
    void lockCommands();
    void reportSetupError(const QString& modul, int number, const QString& description) const;
    // The batch results combo's selection follows what is open (m_batchOffen).
    void setBatchOffen(qint32 job);
    void checkBatchOffen();
    void showBatchOffen();

    // Menu commands of the File, Search and Help menus.
    void mnuFileFormat_Click();
    void mnuFileOption_Click();
    void mnuSearchSearch_Click();
    void mnuSearchBatch_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAGB_Click();
    void openHelp(const QString& topic);
    void applySupportAddress();
    void installHelpKey();
    void setProgramLanguage(const QString& language);

    QMainWindow& m_window;
    MainCommandsContext m_ctx;
    MenuCommandPorts m_ports;
    ResultTreeView* m_tree = nullptr;
    std::unique_ptr<ResultTreeView> m_ownedTree;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QStringList m_actionOrder;
    QHash<QString, QAction*> m_tools;
    QHash<QString, QAction*> m_markTools;
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_markBar = nullptr;
    QComboBox* m_cboBatchListe = nullptr;
    QAction* m_cboBatchListeItem = nullptr;
    // What the last pick opened: the job, the file name the result then carried and its
    // number of lists.
    struct BatchOffen {
        qint32 job = 0;
        QString datei;
        qint16 listen = 0;
    } m_batchOffen;
    // The file name the current result still carries after its lists changed since a pick
    // opened it: the result is no longer that file, so picking the job opens it again.
    QString m_batchAbgeloest;
    QComboBox* m_cboSprache = nullptr;
    QComboBox* m_cboAnsicht = nullptr;
    QComboBox* m_cboFontName = nullptr;
    QComboBox* m_cboFontSize = nullptr;
    QLabel* m_lblQuickSearch = nullptr;
    QLineEdit* m_txtQuickSearch = nullptr;
    QLabel* m_lblQuickSearchMsg = nullptr;
    QString m_helpFile;
    bool m_locked = false;
    QHash<QAction*, bool> m_markToolsBeforeLock;
    bool m_menusBuilt = false;
    bool m_toolsBuilt = false;
};

namespace ModMain {
// The start-up's calls; each does nothing when the window has no commands installed.
void SetupMenubar(QMainWindow& window);
void SetupToolbar(QMainWindow& window);
void EnableToolbar(QMainWindow& window);
void SetLanguage(QMainWindow& window);
} // namespace ModMain

} // namespace hvx
