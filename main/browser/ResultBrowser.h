#pragma once
// The result browser: the result tree of the main window and the three views of its right
// pane (cover sheet of a list, hit list of a register list or group, one mark). A click
// on a node starts the display timer; when it runs out the view of the node then selected
// is shown. BuildTree brings the window in line with the result after anything changed
// its lists.
//
// Wiring: ResultBrowser::install(window, context, ports) once the window exists and,
// when the window has commands, after they are installed (the browser hooks the mark
// view's tool bar and combos and the pop-up menus). The browser reaches the window and its
// commands only through BrowserWindow and BrowserCommands. The program then calls BuildTree
// wherever the tree is to be rebuilt. The browser is a child of the window.

#include "main/browser/BrowserCommands.h"
#include "main/browser/BrowserPorts.h"
#include "main/browser/BrowserWindow.h"
#include "main/browser/BrowserRules.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace hvx {

class clsResult;
class clsParam;
class TreeWidgetSink;
struct ProgramContext;

namespace browser {

class CoverSheetView;
class HitListView;
class MarkView;

class ResultBrowser : public QObject {
public:
    // Creates the browser as a child of `window`; `context` must outlive it. A second call
    // returns the first browser.
    static ResultBrowser& install(BrowserWindow& window, ProgramContext& context, BrowserPorts ports = {});
    // The browser installed on the window (as a widget), or null.
    static ResultBrowser* of(const QObject& window);
    ~ResultBrowser() override;

    // Hooks the mark view's tool bar, its combos and the pop-up menus of the window's
    // commands; install() does it when they exist, later callers may repeat it.
    void attachCommands();

    // Rebuilds the tree from the current result and shows the view of the selected node;
    // `ldx` > 0 selects that list first. Never fails towards the caller.
    void BuildTree(qint16 ldx = 0);
    // After list `ldx`'s grouping or order changed: only that list's nodes are built
    // again; the selected node (when its key is still there, else the list) and the
    // expanded nodes stay, and the view of the selected node is shown. Without that list
    // in the tree the whole tree is built.
    void BuildTreeList(qint16 ldx);

    // The tree's node click (also called by others after they selected a node).
    void Tree_NodeClick(QTreeWidgetItem* node);
    // The display timer's end.
    void timMarke_Timer();

    // Removes the list of the selected node through the window's close command (which asks
    // first and rebuilds the tree); the hit list shown last is forgotten. False when
    // nothing was removed or the command is not there.
    bool mnuPopGroupRemove_Click();

    void ShowDeckblatt(QTreeWidgetItem* node);
    void ShowListe(QTreeWidgetItem* node);
    void ShowMarke(QTreeWidgetItem* node, bool translated = false);

    // ---- tree helpers (by key as the result library builds them) ----
    QTreeWidgetItem* node(const QString& key) const;
    QTreeWidgetItem* selectedNode() const;
    static QString keyOf(const QTreeWidgetItem* node);
    static int level(const QTreeWidgetItem* node);
    // The list number of the list node at the top of `node`'s branch (0 when none).
    static qint16 listOf(const QTreeWidgetItem* node);
    void selectNode(QTreeWidgetItem* node);

    // ---- state shared with the other commands of the browser ----
    QString gListeKey() const { return m_listeKey; }
    void setListeKey(const QString& key) { m_listeKey = key; }
    qint32 gFilterung() const { return m_filterung; }
    void setFilterung(qint32 f) { m_filterung = f; }
    int TreeButton() const { return m_treeButton; }
    void setTreeButton(int b) { m_treeButton = b; }
    bool InNodeClick() const { return m_inNodeClick; }
    QTreeWidgetItem* LastNode() const;
    int HelpContextID() const { return m_helpContextId; }

    CoverSheetView& coverSheet() { return *m_cover; }
    HitListView& hitList() { return *m_hitList; }
    MarkView& markView() { return *m_mark; }
    DisplayTimer& timMarke() { return *m_ports.timer; }
    QTreeWidget* Tree() const { return m_tree; }
    QLabel* pnlTopTree() const { return m_topTree; }

    QWidget& window() const { return m_window; }
    ProgramContext& context() const { return m_ctx; }
    clsResult& result() const;
    clsParam& param() const;
    const BrowserPorts& ports() const { return m_ports; }
    // The vendor client of the mark view's downloads (null: nothing is downloaded), as the
    // settings come to name a server or none.
    void setVendor(std::shared_ptr<MarkVendor> vendor) { m_ports.vendor = std::move(vendor); }
    BrowserCommands* commands() const;
    TreeWidgetSink& sink() { return *m_sink; }
    // The tree's picture store: the answer dots by their keys and "open"/"close" for
    // list and register nodes. The browser hands it to its tree when it is installed.
    static QHash<QString, QIcon> TreePictures(const QHash<QString, QIcon>& answers);
    void pump() const;

    // Shows one of the three panels (pnlDeckblatt, pnlBestandInfo, pnlRTF).
    void showPanel(QWidget* panel);
    // Reports a failure of a step through the program-wide error box when the error
    // report setting is on (the rebuild's and the hit list's style).
    void reportStepError(const QString& procedure, int number, const QString& description) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ResultBrowser(BrowserWindow& window, ProgramContext& context, BrowserPorts ports);
    void onContextMenu(const QPoint& pos);
    void setHint(int level);

    BrowserWindow& m_main;
    QWidget& m_window;
    ProgramContext& m_ctx;
    BrowserPorts m_ports;
    QTreeWidget* m_tree;
    QLabel* m_topTree = nullptr;
    QStackedWidget* m_right = nullptr;
    std::unique_ptr<TreeWidgetSink> m_ownSink;
    TreeWidgetSink* m_sink = nullptr;
    std::unique_ptr<CoverSheetView> m_cover;
    std::unique_ptr<HitListView> m_hitList;
    std::unique_ptr<MarkView> m_mark;
    QString m_listeKey;
    QString m_lastNodeKey;
    qint32 m_filterung = 0;
    int m_treeButton = 0;
    bool m_inNodeClick = false;
    int m_helpContextId = 0;
};

} // namespace browser
} // namespace hvx
