/*
 * Connects the answering logic to the result browser's widgets. Attach installs the key adapters,
 * the answer bar and the menu command handler; from then on control arrives through signals and
 * event filters. ShowListe_Arten fills the grid from a tree node's children, and making the first
 * cell current triggers the handler that loads that row's hit word into the bar. The bar's buttons
 * pass the text to SetAntwortAlle, which answers the list in the model and then repaints tree
 * nodes and grid rows by the same match. Grid column 0 (picture) and column 2 (hit word) are the
 * layout these steps share.
 */
#include "main/browser/BrowserAnswering.h"

#include "main/browser/AnswerKeys.h"
#include "main/browser/AntwortAlle.h"
#include "main/browser/BrowserMenuCommands.h"
#include "main/browser/HitListView.h"
#include "main/browser/ResultBrowser.h"
#include "main/browser/ShowListe_Arten.h"
#include "main/core/clsParam.h"
#include "searchform/views/TreeWidgetSink.h"
#include "platform/ErrorPrompt.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>
#include <array>
#include <memory>
#include <vector>

namespace hvx::BrowserAnswering {

namespace {

constexpr int kHitColumn = 2;

// What Attach leaves behind, a child of the browser.
class Hooks : public QObject {
public:
    explicit Hooks(browser::ResultBrowser& b) : QObject(&b), m_browser(b) { setObjectName(QStringLiteral("BrowserAnswering")); }

    void attachCommands() {
        browser::BrowserCommands* c = m_browser.commands();
        // Attach may run again: the same commands object is left alone, since wrapping it twice
        // would make the handler its own `next`; a different one gets a fresh context and filter
        // value.
        if (!c || m_commands == c) return;
        m_commands = c;
        m_filter = m_browser.gFilterung();
        GruppierungSortierung::Ports ports;
        // Both build ports hand m_filter to the browser first, so the tree is built with the
        // filter value kept here.
        ports.buildTree = [this] {
            m_browser.setFilterung(m_filter);
            m_browser.BuildTree(0);
        };
        ports.buildTreeList = [this](qint16 ldx) {
            m_browser.setFilterung(m_filter);
            m_browser.BuildTreeList(ldx);
        };
        ports.blankListeKey = [this] { m_browser.setListeKey(QString()); };
        ports.check = [c](const QString& item, bool on) {
            if (QAction* a = c->action(item)) a->setChecked(on);
        };
        m_ctx = std::make_unique<BrowserCommandContext>(BrowserCommandContext{
            m_browser.result(), m_filter,
            [this] { return browser::ResultBrowser::keyOf(m_browser.selectedNode()); }, ports, &m_browser.sink()});
        // The handler set before stays reachable as `next` and receives the items
        // RunBrowserCommand does not take.
        auto next = c->browserCommand();
        c->setBrowserCommand([this, c, next](const QString& item) {
            // A command may set the main window's ports anew, which destroys this closure
            // while it runs: what is needed after the command is copied first.
            Hooks* const self = this;
            browser::BrowserCommands* const commands = c;
            // Read at each command, so a changed debug setting takes effect without attaching
            // again.
            m_ctx->debugPrompt = m_browser.param().ShowDebugInfo() ? &errorPrompt() : nullptr;
            if (item == QLatin1String("mnuPopGroupRemove")) {
                m_browser.mnuPopGroupRemove_Click();
                return;
            }
            if (!RunBrowserCommand(item, *self->m_ctx)) {
                if (next) next(item);
                return;
            }
            // A checkable item has toggled its own tick before the command ran, also when
            // the command changed nothing: the ticks are set again from the selected list.
            if (GruppierungSortierung::ItemOf(item)) commands->EnableToolbar();
        });
    }

private:
    browser::ResultBrowser& m_browser;
    browser::BrowserCommands* m_commands = nullptr;
    qint32 m_filter = 0;
    std::unique_ptr<BrowserCommandContext> m_ctx;
};

QWidget* panelChild(browser::ResultBrowser& b, const char* name) {
    return b.hitList().pnlBestandInfo()->findChild<QWidget*>(QString::fromLatin1(name));
}

// Shows the bar with the hit word of the grid's current row, hides it for a row without.
void SetAlle(browser::ResultBrowser& b, const QString& wort) {
    if (auto* txt = qobject_cast<QLineEdit*>(panelChild(b, "txtAlle"))) txt->setText(wort);
    for (const char* name :
         {"lblAlle1", "txtAlle", "lblAlle2", "cmdAllJa", "cmdAllNein", "cmdAllUnsicher", "cmdAllLeer", "lblAlle3"})
        if (QWidget* w = panelChild(b, name)) w->setVisible(!wort.isEmpty());
}

void attachBar(browser::ResultBrowser& b) {
    QTableWidget* grid = b.hitList().ctlUniGrid();
    auto* txt = qobject_cast<QLineEdit*>(panelChild(b, "txtAlle"));
    if (txt) txt->setEnabled(true);
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdAllJa", "J"}, {"cmdAllNein", "N"}, {"cmdAllUnsicher", "U"}, {"cmdAllLeer", " "}};
    for (const auto& [name, taste] : buttons) {
        auto* button = qobject_cast<QPushButton*>(panelChild(b, name));
        if (!button || !txt) continue;
        button->setEnabled(true);
        const QString key = QString::fromLatin1(taste);
        // The text is read at the click, so a word edited in the bar or an added "*" counts.
        QObject::connect(button, &QPushButton::clicked, &b, [&b, txt, key] { SetAntwortAlle(b, txt->text(), key); });
    }
    // Fires on a change of column too, and through setCurrentCell in the key adapter; each time
    // the row's hit word replaces a text typed into txtAlle.
    QObject::connect(grid, &QTableWidget::currentCellChanged, &b, [&b, grid](int row) {
        // Emptying the grid can report row -1; the bar then keeps its state until a row is current
        // again.
        if (grid->rowCount() == 0 || row < 0) return;
        const QTableWidgetItem* hit = grid->item(row, kHitColumn);
        SetAlle(b, hit ? hit->text() : QString());
        grid->scrollToItem(grid->item(row, 0));
    });
}

} // namespace

void Attach(browser::ResultBrowser& b) {
    // Hooks declares no Q_OBJECT, so the type given to findChild admits any QObject; the object
    // name is what identifies the one made earlier and must stay unique among the browser's direct
    // children.
    auto* hooks = b.findChild<Hooks*>(QStringLiteral("BrowserAnswering"), Qt::FindDirectChildrenOnly);
    if (!hooks) {
        hooks = new Hooks(b);
        // The grid adapter keeps this copy of the images; pictures added to ImageList1 later do
        // not reach it.
        const QHash<QString, QIcon> images = b.hitList().ImageList1();
        auto* keys = new GridAnswerKeys(b.hitList().ctlUniGrid(), b.result(), b.sink(),
                                        [images](const QString& key) { return images.value(key); });
        keys->setOpenRow([&b](int row) { b.hitList().openRow(row); });
        new TreeAnswerKeys(
            b.Tree(), b.result(), b.sink(), [&b] { return b.LastNode(); },
            [&b](QTreeWidgetItem* node) { b.Tree_NodeClick(node); });
        attachBar(b);
    }
    // Stands outside the block above because the commands object can be absent at first or
    // replaced later.
    hooks->attachCommands();
}

bool ShowListe_Arten(browser::ResultBrowser& b, QTableWidget* grid, QTreeWidgetItem* node) {
    using namespace ShowListe;
    clsResult& r = b.result();
    const qint16 ldx = browser::ResultBrowser::listOf(node);
    const std::optional<Art> art = ArtOf(r.Recherchetyp(ldx));
    if (!art) return false;
    const QString sprache = b.param().PgmSprache();
    // The register list of the node decides whether the hit column shows; a group node
    // takes the register list of its first entry.
    bool treffer = false;
    // A node without children, a key of another form or an exception leaves treffer false.
    try {
        qint16 l = 0, bdx = 0;
        qint32 mdx = 0;
        if (node->childCount() > 0 &&
            ParseKey(browser::ResultBrowser::keyOf(node->child(0)), l, bdx, mdx))
            treffer = r.Bestand(l)->Marken(bdx)->TrefferVorhanden();
    } catch (const std::exception&) {
    }
    grid->setUpdatesEnabled(false);
    grid->setSortingEnabled(false);
    grid->clear();
    grid->setRowCount(0);
    const QList<Spalte> spalten = Spalten(*art, treffer, sprache);
    grid->setColumnCount(int(spalten.size()));
    for (int c = 0; c < spalten.size(); ++c) {
        auto* h = new QTableWidgetItem(spalten[c].caption);
        h->setTextAlignment(c == 0 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        grid->setHorizontalHeaderItem(c, h);
        grid->setColumnWidth(c, spalten[c].width);
        grid->setColumnHidden(c, !spalten[c].shown);
    }
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // The widths of columns 0, 1, 2 and 4 go into the calculation; columns 3 and 5 each get the
    // resulting share.
    const int share = SplitWidth(grid->viewport()->width(), spalten[0].width, spalten[1].width,
                                 spalten[2].width, spalten[4].width);
    grid->setColumnWidth(3, share);
    grid->setColumnWidth(5, share);
    // A new list stands in the tree's order until the user clicks a header: without a sort
    // column the grid, sortable from here on, sorts nothing during the fill or after it.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    const QHash<QString, QIcon> images = b.hitList().ImageList1();
    // Each row is made whole (texts and picture) before it enters the grid; an entry that
    // fails leaves no row.
    std::vector<std::array<QTableWidgetItem*, 7>> made;
    made.reserve(size_t(node->childCount()));
    // Skipped children shift the rows: of three children with an unparsable second key, the third
    // becomes row 1, so a row number is no child index.
    for (int i = 0; i < node->childCount(); ++i) {
        const QString key = browser::ResultBrowser::keyOf(node->child(i));
        try {
            qint16 l = 0, bdx = 0;
            qint32 mdx = 0;
            if (!ParseKey(key, l, bdx, mdx)) continue;
            const Zeile z = ZeileFor(*art, *r.Bestand(l)->Marken(bdx), mdx, key);
            std::array<QTableWidgetItem*, 7>& items = made.emplace_back();
            for (int c = 0; c < 7; ++c) items[size_t(c)] = new QTableWidgetItem(z.cells.value(c));
            items[0]->setIcon(images.value(z.pictureKey));
        } catch (const std::exception&) {
        }
    }
    const int rows = int(made.size());
    // Stays outside the signal blocker: the view must learn of the new rows from the model.
    grid->setRowCount(rows);
    {
        // The model would report each cell on its own; the rows are new, so one report after
        // the fill serves the view.
        const QSignalBlocker quiet(grid->model());
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < 7; ++c) grid->setItem(row, c, made[size_t(row)][size_t(c)]);
    }
    if (rows > 0) emit grid->model()->dataChanged(grid->model()->index(0, 0), grid->model()->index(rows - 1, 6));
    grid->setUpdatesEnabled(true);
    if (grid->rowCount() > 0) {
        // Clearing left no current cell, so this reports a change and fills the bar with row 0's
        // hit word; an empty list leaves the bar as it was.
        grid->setCurrentCell(0, 0);
        grid->scrollToItem(grid->item(0, 0));
    }
    return true;
}

// With "bau*" and "N" the search text is " BAU": BAUHOF gets Nein, a red picture and three blanks,
// while NEUBAU keeps its answer. An unknown key returns before the cursor or the tree changes.
void SetAntwortAlle(browser::ResultBrowser& b, const QString& text, const QString& taste) {
    const std::optional<AntwortAlle::Taste> t = AntwortAlle::TasteOf(taste);
    if (!t) return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    b.Tree()->hide();
    const QString such = AntwortAlle::Suchtext(text);
    const qint16 ldx = browser::ResultBrowser::listOf(b.selectedNode());
    TreeSink& sink = b.sink();
    const TreeImage image = t->treeImage.isEmpty() ? TreeImage::none() : TreeImage::named(t->treeImage);
    AntwortAlle::SetAntwortAlle(
        b.result(), ldx, such, t->antwort,
        [&sink, &image](const QString& key) {
            // A hit may have no node in the tree; its answer is written all the same.
            if (sink.contains(key)) sink.setImages(key, image, image);
        },
        [&b] { b.pump(); });
    QTableWidget* grid = b.hitList().ctlUniGrid();
    grid->setUpdatesEnabled(false);
    const QIcon picture = b.hitList().ImageList1().value(t->gridPicture);
    // The walk reports tree keys, not grid rows, so the rows are matched again with the same
    // search text and Passt.
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* hit = grid->item(row, kHitColumn);
        if (!hit || !AntwortAlle::Passt(such, hit->text())) continue;
        QTableWidgetItem* pic = grid->item(row, 0);
        if (!pic) grid->setItem(row, 0, pic = new QTableWidgetItem);
        pic->setIcon(picture);
        pic->setText(t->gridText);
    }
    grid->setUpdatesEnabled(true);
    // The walk leaves this flag alone, so it is set here, whatever the number of hits answered.
    b.result().setGeaendert(true);
    QApplication::restoreOverrideCursor();
    b.Tree()->show();
}

} // namespace hvx::BrowserAnswering
