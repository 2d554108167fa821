/*
 * Connects the result tree with the three views of the right pane. A left click notes the node's
 * key and starts a short timer; when it fires, the depth of the node then selected picks cover
 * sheet, hit list or mark. A right click selects the node first and then opens the menu for its
 * depth, through the same click method. Nodes are remembered by key and looked up in the sink, so
 * a rebuilt tree leaves no stale pointer here. The button number and the in-click flag are shared
 * by these paths and reset when a click ends.
 */
#include "main/browser/ResultBrowser.h"

#include "main/browser/BrowserAnswering.h"

#include "common/modSprache.h"
#include "main/browser/CoverSheetView.h"
#include "main/browser/HitListView.h"
#include "main/browser/MarkView.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "searchform/views/TreeWidgetSink.h"
#include "platform/ErrorPrompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeWidget>

namespace hvx::browser {

namespace {
constexpr int kDisplayDelayMs = 200;
} // namespace

QHash<QString, QIcon> ResultBrowser::TreePictures(const QHash<QString, QIcon>& answers) {
    // A mark node shows the same dot as its row in the hit list; list and register nodes
    // a folder that opens with them.
    QHash<QString, QIcon> pictures = answers;
    // The two folder keys are inserted last, so they win over an answer picture with the same key.
    // The style needs a running QApplication.
    QStyle* style = QApplication::style();
    pictures.insert(QStringLiteral("close"), style->standardIcon(QStyle::SP_DirClosedIcon));
    pictures.insert(QStringLiteral("open"), style->standardIcon(QStyle::SP_DirOpenIcon));
    return pictures;
}

ResultBrowser& ResultBrowser::install(BrowserWindow& window, ProgramContext& context, BrowserPorts ports) {
    // On a second call the new ports are dropped; the first browser keeps those it was made with.
    if (ResultBrowser* existing = of(window.browserHost())) return *existing;
    auto* b = new ResultBrowser(window, context, std::move(ports));
    b->attachCommands();
    return *b;
}

ResultBrowser* ResultBrowser::of(const QObject& window) {
    // The search goes by the object name the constructor sets, so the two strings must stay equal.
    // Only direct children count, which fits because the constructor makes the host the parent.
    return window.findChild<ResultBrowser*>(QStringLiteral("ResultBrowser"), Qt::FindDirectChildrenOnly);
}

ResultBrowser::ResultBrowser(BrowserWindow& main, ProgramContext& context, BrowserPorts ports)
    : QObject(&main.browserHost()), m_main(main), m_window(main.browserHost()), m_ctx(context),
      m_ports(std::move(ports)), m_tree(main.Tree()) {
    QWidget& window = m_window;
    setObjectName(QStringLiteral("ResultBrowser"));
    // The default timer must be there before the timeout is set on it. A sink from the ports is
    // only borrowed, while one made here belongs to m_ownSink.
    if (!m_ports.timer) m_ports.timer = std::make_shared<QtDisplayTimer>();
    m_ports.timer->timeout = [this] { timMarke_Timer(); };
    m_sink = m_ports.sink;
    if (!m_sink) {
        m_ownSink = std::make_unique<TreeWidgetSink>(m_tree);
        m_sink = m_ownSink.get();
    }
    m_topTree = window.findChild<QLabel*>(QStringLiteral("pnlTopTree"));
    m_right = window.findChild<QStackedWidget*>(QStringLiteral("pnlRight"));

    // The views receive this half-built browser, so the sink, the label and the stack are set
    // before them. The hit list must exist before setImages, because its pictures are the base of
    // the tree's.
    m_cover = std::make_unique<CoverSheetView>(*this, window.findChild<QWidget*>(QStringLiteral("pnlDeckblatt")));
    m_hitList = std::make_unique<HitListView>(*this, window.findChild<QWidget*>(QStringLiteral("pnlBestandInfo")));
    m_mark = std::make_unique<MarkView>(*this, window.findChild<QWidget*>(QStringLiteral("pnlRTF")));
    m_sink->setImages(TreePictures(m_hitList->ImageList1()), {});

    // The tree's own editing and dragging stay off: the result decides what it shows.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_treeButton = 1;
        Tree_NodeClick(item);
    });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &ResultBrowser::onContextMenu);
    m_tree->installEventFilter(this);
}

bool ResultBrowser::eventFilter(QObject* watched, QEvent* event) {
    // While a node click runs (its pop-up menu is open) the tree acts on no key.
    if (watched == m_tree && m_inNodeClick && event->type() == QEvent::KeyPress) return true;
    return QObject::eventFilter(watched, event);
}

// Defined here, where the view and sink types are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
ResultBrowser::~ResultBrowser() = default;

clsResult& ResultBrowser::result() const { return m_ctx.result; }
clsParam& ResultBrowser::param() const { return m_ctx.param; }
BrowserCommands* ResultBrowser::commands() const { return m_main.browserCommands(); }

void ResultBrowser::pump() const {
    // The default runs waiting events, so clicks and timers can be handled inside this call; a
    // caller should fetch nodes again afterwards instead of keeping pointers across it.
    if (m_ports.pump) m_ports.pump();
    else QCoreApplication::processEvents();
}

void ResultBrowser::attachCommands() {
    m_mark->attachToolbar();
    BrowserAnswering::Attach(*this);
}

// ---- tree helpers ----------------------------------------------------------------------

QString ResultBrowser::keyOf(const QTreeWidgetItem* node) { return TreeWidgetSink::keyOf(node); }

int ResultBrowser::level(const QTreeWidgetItem* node) {
    // Counts the node itself and its ancestors: a list node gives 1, a mark two steps below it
    // gives 3, and null gives 0.
    int n = 0;
    for (const QTreeWidgetItem* i = node; i; i = i->parent()) ++n;
    return n;
}

qint16 ResultBrowser::listOf(const QTreeWidgetItem* node) {
    if (!node) return 0;
    while (node->parent()) node = node->parent();
    return ListOfKey(keyOf(node));
}

QTreeWidgetItem* ResultBrowser::node(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    // Every item of the tree comes from the sink, which finds it by its key.
    return m_sink->item(key);
}

QTreeWidgetItem* ResultBrowser::selectedNode() const { return m_tree->currentItem(); }

// Looks the node up afresh by its key, so the answer is null once a rebuild has dropped it.
QTreeWidgetItem* ResultBrowser::LastNode() const { return node(m_lastNodeKey); }

void ResultBrowser::selectNode(QTreeWidgetItem* item) {
    if (!item) return;
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
}

// The panel must already be a page of the stack. Without a stack or a panel nothing changes.
void ResultBrowser::showPanel(QWidget* panel) {
    if (!m_right || !panel) return;
    for (int i = 0; i < m_right->count(); ++i)
        if (m_right->widget(i) != panel) m_right->widget(i)->hide();
    m_right->setCurrentWidget(panel);
    panel->show();
}

void ResultBrowser::reportStepError(const QString& procedure, int number, const QString& description) const {
    // With the setting off the failure is dropped silently, and the caller goes on either way.
    if (!m_ctx.param.ShowDebugInfo()) return;
    errorPrompt().ask(QStringLiteral("VANTREL"),
                      QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\nModul:         ") + procedure +
                          QStringLiteral("\r\nFehler:        ") + QString::number(number) +
                          QStringLiteral("\r\nBeschreibung:  ") + description,
                      PromptButtons::OK, PromptIcon::Critical);
}

// ---- navigation ------------------------------------------------------------------------

void ResultBrowser::setHint(int lvl) {
    // Both tables are indexed by level minus one: level 2 gives text 14 and help page 900. Other
    // levels leave the hint and the help page as they are.
    static const int kTexts[] = {13, 14, 15};
    static const int kHelp[] = {800, 900, 1000};
    if (lvl < 1 || lvl > 3) return;
    m_helpContextId = kHelp[lvl - 1];
    if (m_topTree) m_topTree->setText(modSprache::GetText(1, kTexts[lvl - 1]));
}

void ResultBrowser::Tree_NodeClick(QTreeWidgetItem* item) {
    // Stored before any check, so LastNode also follows a click that is turned away below; a null
    // item clears it.
    m_lastNodeKey = keyOf(item);
    if (result().AnzListen() == 0 || !selectedNode() || !item) return;
    const int lvl = level(item);
    if (lvl >= 1 && lvl <= 3) m_helpContextId = lvl == 1 ? 800 : lvl == 2 ? 900 : 1000;
    // The pop-up menu runs its own event loop, so another click can arrive while this one is still
    // open. It may update the key and the help page, but starts neither a timer nor a second menu.
    if (m_inNodeClick) return;
    m_inNodeClick = true;
    if (m_treeButton != 2) {
        // A click only starts the delay, so the view is built later, in timMarke_Timer. Any button
        // value but 2 comes here, including the 0 that a call from code finds after an earlier
        // click.
        m_ports.timer->start(kDisplayDelayMs);
    } else if (BrowserCommands* c = commands()) {
        static const char* const kMenus[] = {"mnuPopGroup", "mnuPopSort", "mnuPopAnswer"};
        if (lvl >= 1 && lvl <= 3) {
            if (QMenu* menu = c->menu(QString::fromLatin1(kMenus[lvl - 1]))) {
                // The ticks show the list the pop-up is opened on.
                c->EnableToolbar();
                if (m_ports.popup) m_ports.popup(menu, QCursor::pos());
                else menu->exec(QCursor::pos());
            }
        }
    }
    // Uses the level read before the menu opened, not the item, since a menu command may have
    // rebuilt the tree and deleted it.
    setHint(lvl);
    // Back to 0, or the next call from code would still count as a right click and open a menu.
    m_treeButton = 0;
    m_inNodeClick = false;
}

void ResultBrowser::onContextMenu(const QPoint& pos) {
    QTreeWidgetItem* item = m_tree->itemAt(pos);
    if (!item) return;
    // Selected first because menu commands act on the selected node, as mnuPopGroupRemove_Click
    // does, and because Tree_NodeClick returns early without a selection.
    selectNode(item);
    m_treeButton = 2;
    Tree_NodeClick(item);
}

void ResultBrowser::timMarke_Timer() {
    // Stopped before the view is built, so a repeating timer gives one display per start. The
    // lists and the selection are checked again because both can change during the delay.
    m_ports.timer->stop();
    if (result().AnzListen() == 0) return;
    QTreeWidgetItem* item = selectedNode();
    if (!item) return;
    switch (level(item)) {
    case 1: ShowDeckblatt(item); break;
    case 2: ShowListe(item); break;
    case 3: ShowMarke(item, false); break;
    default: break;
    }
}

bool ResultBrowser::mnuPopGroupRemove_Click() {
    BrowserCommands* c = commands();
    const qint16 ldx = listOf(selectedNode());
    // Without commands, without a close command or without a selected list the call ends here, and
    // m_listeKey is kept.
    const auto closeFile = c ? c->closeFileCommand() : nullptr;
    if (!closeFile || ldx < 1) return false;
    const bool removed = closeFile(ldx);
    m_listeKey.clear();
    return removed;
}

void ResultBrowser::ShowDeckblatt(QTreeWidgetItem* item) { m_cover->ShowDeckblatt(item); }
void ResultBrowser::ShowListe(QTreeWidgetItem* item) { m_hitList->ShowListe(item); }
void ResultBrowser::ShowMarke(QTreeWidgetItem* item, bool translated) { m_mark->ShowMarke(item, translated); }

} // namespace hvx::browser
