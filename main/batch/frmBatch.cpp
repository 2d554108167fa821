/*
 * Draws the batch window from the state of its presenter and passes the user's clicks back to it.
 * The constructor builds the widgets, completes the ports, creates the presenter from them, makes
 * the tools and popup entries, and only then connects render() and loads the form. When the
 * presenter reports a change through `changed`, render() copies its whole state into the widgets,
 * with m_rendering set so that the copying is not taken for user input. The presenter counts rows
 * from 1 and the tree from 0; row 0 stands for no row. Closing goes through reject(), where the
 * presenter can refuse.
 */
#include "main/batch/frmBatch.h"

#include "common/modSprache.h"
#include "main/batch/frmBatchProjekt.h"
#include "main/batch/frmSucheBatch.h"
#include "main/core/ProgramContext.h"
#include "main/core/WindowPlacement.h"
#include "main/core/clsParam.h"
#include "searchform/views/FitText.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace hvx {

namespace {

constexpr int kDpi = 96;

// Sizes are given in twips, 1440 to the inch; at 96 dots per inch 15 twips make one pixel, so 750
// twips are 50 pixels.
int px(int twips) { return WindowPlacement::toPixels(twips, kDpi); }

// The key must match exactly, case included; an unknown or empty key gives a null icon, and the
// row then shows none.
QIcon rowIcon(const QString& key) {
    QStyle* s = QApplication::style();
    if (key == QLatin1String("OK")) return s->standardIcon(QStyle::SP_DialogApplyButton);
    if (key == QLatin1String("Error")) return s->standardIcon(QStyle::SP_MessageBoxCritical);
    if (key == QLatin1String("Warning")) return s->standardIcon(QStyle::SP_MessageBoxWarning);
    if (key == QLatin1String("Stopped")) return s->standardIcon(QStyle::SP_MediaStop);
    if (key == QLatin1String("Save")) return s->standardIcon(QStyle::SP_DialogSaveButton);
    if (key == QLatin1String("Disactive")) return s->standardIcon(QStyle::SP_DialogCancelButton);
    if (key == QLatin1String("Run")) return s->standardIcon(QStyle::SP_MediaPlay);
    return {};
}

} // namespace

frmBatchInfo::frmBatchInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBatchInfo"));
    setWindowTitle(QStringLiteral("über Vantrel Batch"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is fixed because label and button are placed by absolute geometry; no layout would
    // move them if the box grew.
    setFixedSize(px(7815), px(4155));
    auto* label = new QLabel(QStringLiteral("Batch"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(0,128,0); font-size: 20pt; font-weight: bold;"));
    label->setGeometry(px(5100), px(1200), px(1695), px(615));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(px(3180), px(3480), px(1455), px(375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The bar of the running search in status-bar panel 2.
class frmBatch::BarProgress : public Progress {
public:
    // The bar is borrowed: its Qt parent deletes it, and that happens after the window's members,
    // this object among them, are gone.
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    // QProgressBar ignores a value outside its range and would stay at the old one; clamped, 120
    // shows as 100.
    void setValue(int value) override { m_bar->setValue(std::clamp(value, 0, 100)); }
    // What the bar's tooltip says (a run's percentage, an online wait's countdown) stands on
    // the bar itself as well: nobody hovers over a bar to learn how long a wait may last.
    void setToolTip(const QString& text) override {
        m_bar->setToolTip(text);
        m_bar->setFormat(QString(text).replace(u'%', QStringLiteral("%%")));
        // An empty text takes the caption off the bar again, which is how the constructor leaves
        // it.
        m_bar->setTextVisible(!text.isEmpty());
    }
    void setVisible(bool visible) override { m_bar->setVisible(visible); }

private:
    QProgressBar* m_bar;
};

frmBatch::frmBatch(ProgramContext& context, ErrorPrompt& prompt, BatchWindowPorts ports, QWidget* parent,
                   std::function<QDateTime()> now)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmBatch"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(px(12945), px(5655));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tools in two rows, the project and job commands above the run commands, so
    // that none of them hides in an overflow menu at the window's size.
    m_toolbar = new QWidget(this);
    auto* rows = new QVBoxLayout(m_toolbar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* toolbar = new QToolBar(m_toolbar);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* runBar = new QToolBar(m_toolbar);
    runBar->setObjectName(QStringLiteral("ToolBar2"));
    runBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    rows->addWidget(toolbar);
    rows->addWidget(runBar);
    layout->addWidget(m_toolbar);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setFixedHeight(px(750));
    auto* headerGrid = new QGridLayout(header);
    auto* lblTxtProjekt = new QLabel(header);
    lblTxtProjekt->setObjectName(QStringLiteral("lblTxtProjekt"));
    auto* lblTxtProjektpfad = new QLabel(header);
    lblTxtProjektpfad->setObjectName(QStringLiteral("lblTxtProjektpfad"));
    m_lblProjektname = new QLabel(header);
    m_lblProjektname->setObjectName(QStringLiteral("lblProjektname"));
    m_lblProjektPfad = new QLabel(header);
    m_lblProjektPfad->setObjectName(QStringLiteral("lblProjektPfad"));
    headerGrid->addWidget(lblTxtProjekt, 0, 0);
    headerGrid->addWidget(m_lblProjektname, 0, 1);
    headerGrid->addWidget(lblTxtProjektpfad, 1, 0);
    headerGrid->addWidget(m_lblProjektPfad, 1, 1);
    headerGrid->setColumnMinimumWidth(0, px(1095));
    // The header keeps its height: its two lines take the room of its margins rather than
    // being cut where the desktop's font is taller.
    headerGrid->setContentsMargins(headerGrid->contentsMargins().left(), px(45), headerGrid->contentsMargins().right(),
                                   px(45));
    headerGrid->setVerticalSpacing(px(30));
    headerGrid->setColumnStretch(1, 1);
    layout->addWidget(header);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lwSuche"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->setIconSize(QSize(16, 16));
    // Mouse and resize events of an item view arrive at its viewport, not at the view itself, so
    // eventFilter() has to watch the viewport.
    m_list->viewport()->installEventFilter(this);
    views::tipCutCells(m_list);
    // Only the list has a stretch factor, so it takes the height the window gains or loses, while
    // header and status pane keep theirs.
    layout->addWidget(m_list, 1);

    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("pnlStatus"));
    status->setFrameShape(QFrame::NoFrame);
    status->setFixedHeight(px(870));
    auto* statusLayout = new QVBoxLayout(status);
    auto* line = new QFrame(status);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    statusLayout->setContentsMargins(px(120), 0, px(120), 0);
    statusLayout->addWidget(line);
    // The pane keeps its height; a long error text scrolls inside it instead of being cut
    // off at the bottom.
    auto* scroll = new QScrollArea(status);
    scroll->setObjectName(QStringLiteral("scrStatus"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The label follows the width of the pane, so with the horizontal bar switched off the text
    // wraps and grows downwards only.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lblStatus = new QLabel(scroll);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblStatus->setWordWrap(true);
    m_lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scroll->setWidget(m_lblStatus);
    statusLayout->addWidget(scroll, 1);
    layout->addWidget(status);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    m_panel1 = new QLabel(bar);
    m_panel1->setFixedWidth(px(1440));
    m_pbSuche = new QProgressBar(bar);
    m_pbSuche->setObjectName(QStringLiteral("pbSuche"));
    m_pbSuche->setFixedWidth(px(3440) - px(80));
    m_pbSuche->setTextVisible(false);
    m_panel3 = new QLabel(bar);
    m_panel3->setFixedWidth(px(1440));
    m_progressbar = new QProgressBar(bar);
    m_progressbar->setObjectName(QStringLiteral("Progressbar"));
    m_progressbar->setFixedWidth(px(3440) - px(80));
    m_progressbar->setTextVisible(false);
    m_stop = new QPushButton(bar);
    m_stop->setObjectName(QStringLiteral("cmdCancel"));
    bar->addWidget(m_panel1);
    bar->addWidget(m_pbSuche);
    bar->addWidget(m_panel3);
    bar->addWidget(m_progressbar);
    // A permanent widget sits at the right end of the bar and is not covered by temporary status
    // messages, so Stop stays within reach.
    bar->addPermanentWidget(m_stop);
    layout->addWidget(bar);
    // Must exist before a run asks for it, because the jobProgress port below dereferences it
    // without a check.
    m_jobBar = std::make_unique<BarProgress>(m_pbSuche);

    // A port the caller has filled is kept; only an empty one gets the window's own dialog. The
    // same holds for newProject and editJob below.
    if (!ports.showInfo) ports.showInfo = [this] { frmBatchInfo(this).exec(); };
    if (!ports.newProject)
        ports.newProject = [this, &context, &prompt] {
            frmBatchProjekt dialog(context, prompt, this);
            dialog.exec();
        };
    if (!ports.editJob)
        ports.editJob = [this, &context, &prompt](qint32 lfd) {
            // The callback lets the editor refresh the list while it is still open. m_presenter is
            // not set yet at this point, but it is read only when the callback runs.
            frmSucheBatch editor(context, prompt, [this] { m_presenter->FillLW(); }, this);
            // Number 0 means a new job: the editor then gets a null job instead of one looked up
            // in the batch.
            editor.open(lfd, lfd != 0 ? context.batch.Auftrag(lfd) : nullptr);
            editor.exec();
        };
    // The next three ports are set without a test and replace whatever the caller put there, as
    // they belong to this window.
    ports.close = [this] { close(); };
    // Handles waiting events for at most about 50 ms a call, so that repaints and a click on Stop
    // get through while a run keeps the thread busy.
    ports.pump = [] { QApplication::processEvents(QEventLoop::AllEvents, 50); };
    ports.jobProgress = [this]() -> Progress& { return *m_jobBar; };
    // The ports are moved into the presenter, so each of them has to be complete before this line.
    m_presenter = std::make_unique<frmBatchPresenter>(context, prompt, std::move(ports), std::move(now));
    frmBatchPresenter& p = *m_presenter;

    // Every tool, shown or not; the toolbar holds those of its layout.
    for (const QString& id : frmBatchPresenter::ToolIds()) {
        QAction* action = nullptr;
        // The run mode is a combo box rather than a button. Wrapped in a widget action it sits in
        // m_tools and in the toolbar layout like the other tools.
        if (id == QLatin1String("ID_Datum")) {
            m_datum = new QComboBox(toolbar);
            m_datum->setObjectName(QStringLiteral("cboDatum"));
            // Filled before the signal is connected: the first entry added moves the index from -1
            // to 0, which would otherwise reach the presenter as a choice.
            m_datum->addItems(p.RunModeEntries());
            auto* widgetAction = new QWidgetAction(this);
            widgetAction->setDefaultWidget(m_datum);
            action = widgetAction;
            connect(m_datum, &QComboBox::currentIndexChanged, this, [this](int index) {
                // render() sets the index too; without this test the presenter would be told of
                // its own value as if the user had picked it.
                if (!m_rendering) m_presenter->setRunModeIndex(index);
            });
        } else {
            action = new QAction(this);
            // `triggered` comes from a user's activation and not from setChecked(), so render()
            // can set the check marks without starting a command.
            connect(action, &QAction::triggered, this, [this, id] { m_presenter->toolClick(id); });
        }
        // The object name carries the tool ID: tool() searches by it, and render() asks the
        // presenter for the state of that ID.
        action->setObjectName(id);
        action->setText(p.ToolText(id));
        // Without a tip of its own an action shows its text as tooltip, so an empty one is not
        // set.
        if (const QString tip = p.ToolTip(id); !tip.isEmpty()) action->setToolTip(tip);
        if (id == QLatin1String("ID_Active") || id == QLatin1String("ID_AlleMarken") ||
            id == QLatin1String("ID_abLastRun"))
            action->setCheckable(true);
        m_tools << action;
    }
    QToolBar* row = toolbar;
    for (const QString& id : frmBatchPresenter::ToolbarLayout()) {
        // From this ID on, the tools of the layout go into the second bar; its place in the layout
        // decides where the rows part.
        if (id == QLatin1String("ID_Batchstarten")) row = runBar;
        if (id.isEmpty()) {
            // An empty ID stands for a separator. It is dropped while the bar has no tool yet, so
            // that neither row begins with a line.
            if (!row->actions().isEmpty()) row->addSeparator();
        } else {
            // An ID in the layout must also be in ToolIds(), because tool() finds only the actions
            // made in the loop above.
            row->addAction(tool(id));
        }
    }
    if (QAction* import = tool(QStringLiteral("ID_Importieren"))) import->setToolTip(QStringLiteral("Projekt importieren..."));

    lblTxtProjekt->setText(p.text(8));
    lblTxtProjektpfad->setText(p.text(9));
    setWindowTitle(p.Caption());
    m_list->setHeaderLabels(p.ColumnHeaders());
    // Lifts the style's minimum width, which would otherwise widen narrow columns beyond their
    // designed size.
    m_list->header()->setMinimumSectionSize(0);
    // fitStatusColumn() sets the width of the last column itself; Qt's stretching would work
    // against it.
    m_list->header()->setStretchLastSection(false);
    const QList<int> widths = frmBatchPresenter::ColumnWidthsTwips();
    for (int c = 0; c < widths.size(); ++c) m_list->setColumnWidth(c, px(widths[c]));

    m_list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_stop->setText(modSprache::GetText(22, 7, context.param.PgmSprache()));
    connect(m_stop, &QPushButton::clicked, this, [this] { m_presenter->stopRun(); });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnu01"));
    const struct {
        const char* name;
        int text;
        void (frmBatchPresenter::*click)();
    } items[] = {{"mnuBearbeiten", 41, &frmBatchPresenter::mnuBearbeiten_Click},
                 {"mnuActive", 40, &frmBatchPresenter::mnuActive_Click},
                 {"mnuStarten", 43, &frmBatchPresenter::mnuStarten_Click},
                 {"mnuLöschen", 27, &frmBatchPresenter::mnuLoeschen_Click},
                 {"mnuS1", 0, nullptr},
                 {"mnuNeueSuche", 29, &frmBatchPresenter::mnuNeueSuche_Click}};
    for (const auto& item : items) {
        // A null handler marks the separator. The commands start without a caption, which
        // preparePopup() fills in each time the menu opens.
        QAction* a = item.click ? m_popup->addAction(QString()) : m_popup->addSeparator();
        // The names hold an umlaut, so they are decoded as UTF-8 here and in preparePopup() alike;
        // otherwise findChild() would miss the entry.
        a->setObjectName(QString::fromUtf8(item.name));
        // The string_view makes this a comparison of the characters; two plain char pointers would
        // compare addresses.
        if (item.name == std::string_view("mnuActive")) a->setCheckable(true);
        if (item.click) {
            // Copied out of the table, which is local to the constructor and gone by the time the
            // menu is used.
            const auto click = item.click;
            // Queued: the command may open a modal window, which must not run inside the menu.
            connect(a, &QAction::triggered, this, [this, click] { (m_presenter.get()->*click)(); },
                    Qt::QueuedConnection);
        }
    }

    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!m_rendering) m_presenter->itemClick(m_list->indexOfTopLevelItem(item) + 1);
    });

    // Set only now, because render() touches nearly all the widgets made above, and before
    // Form_Load(), so that what loading changes is drawn.
    p.changed = [this] { render(); };
    p.Form_Load();

    // Every tool shows at the window's first size.
    resize(std::max({px(12945), toolbar->sizeHint().width(), runBar->sizeHint().width()}), height());
}

frmBatch::~frmBatch() {
    // Members are destroyed after this body, so the presenter is still alive here. With the
    // callback cleared, a change it reports while going away cannot reach render() and the dying
    // widgets.
    if (m_presenter) m_presenter->changed = nullptr;
}

QAction* frmBatch::tool(const QString& id) const {
    const QString key = id.toUpper();
    for (QAction* a : m_tools)
        if (a->objectName().toUpper() == key) return a;
    return nullptr;
}

// Gives the row counted from 1 for a point in viewport coordinates, or 0 below the last job, the
// form in which the presenter takes it.
qint32 frmBatch::rowAt(const QPoint& pos) const {
    QTreeWidgetItem* item = m_list->itemAt(pos);
    return item ? m_list->indexOfTopLevelItem(item) + 1 : 0;
}

void frmBatch::preparePopup(const QPoint& pos) {
    const frmBatchPresenter& p = *m_presenter;
    // The presenter hears of the press first and answers what the menu needs: `full` shows the job
    // commands, `active` ticks mnuActive. Over empty space it gets row 0.
    const auto state = m_presenter->mouseDown(true, rowAt(pos));
    const struct {
        const char* name;
        int text;
    } captions[] = {{"mnuBearbeiten", 41}, {"mnuActive", 40}, {"mnuStarten", 43}, {"mnuLöschen", 27},
                    {"mnuNeueSuche", 29}};
    for (const auto& c : captions)
        if (QAction* a = m_popup->findChild<QAction*>(QString::fromUtf8(c.name))) a->setText(p.text(c.text));
    for (QAction* a : m_popup->actions()) {
        // The entry for a new search needs no job under the mouse, so it is always visible, but it
        // is enabled only with no run going and its tool enabled.
        if (a->objectName() == QLatin1String("mnuNeueSuche")) {
            a->setVisible(true);
            a->setEnabled(!p.BatchRunning() && p.toolEnabled(QStringLiteral("ID_NeueSuche")));
        } else {
            // The separator passes through here as well, so a menu reduced to the new search shows
            // no stray line above it.
            a->setVisible(state.full);
            a->setEnabled(!p.BatchRunning());
        }
        if (a->objectName() == QLatin1String("mnuActive")) a->setChecked(state.active);
        if (a->objectName() == QLatin1String("mnuBearbeiten")) {
            QFont font = a->font();
            font.setBold(state.full);
            a->setFont(font);
            if (state.full) m_popup->setDefaultAction(a);
        }
    }
    // The menu object is reused, so the default entry of an earlier opening has to be taken back
    // when the job commands are hidden.
    if (!state.full) m_popup->setDefaultAction(nullptr);
}

bool frmBatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::Resize) {
            fitStatusColumn();
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Kept for the double click: its second press arrives as MouseButtonDblClick, so this
            // stays the place of the first press.
            m_mouse = mouse->position().toPoint();
            if (mouse->button() == Qt::RightButton) {
                // Captions and visibility must be settled before popup(), which lays the menu out
                // and returns at once without waiting for a choice.
                preparePopup(m_mouse);
                m_popup->popup(mouse->globalPosition().toPoint());
                // The tree does not see the right press, so it does not change the selection by
                // itself; that is left to the presenter's selectedRow().
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Worked out now and captured by value, because the list may have been filled anew
            // before the queued call runs.
            const qint32 row = rowAt(m_mouse);
            // Queued: the job editor is modal and must not open inside the mouse event.
            QMetaObject::invokeMethod(this, [this, row] { m_presenter->doubleClick(row); }, Qt::QueuedConnection);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Rewrites the whole window rather than single changes, so it may be called after a change of any
// kind. Tree items are reused by position: with five items and three rows the last two go, and the
// first three get new texts.
void frmBatch::render() {
    const frmBatchPresenter& p = *m_presenter;
    m_rendering = true;
    const bool running = p.RunShown();
    m_lblProjektname->setText(p.projectName());
    m_lblProjektPfad->setText(p.projectPath());
    // Works on a copy, since replace() changes the string in place and the presenter's own text
    // must keep its line ends.
    m_lblStatus->setText(QString(p.statusText()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    const auto& rows = p.rows();
    while (m_list->topLevelItemCount() > rows.size()) delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    for (int i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // The constructor appends the item to the tree, and as the earlier positions are all
        // filled by now, it lands at index i.
        if (!item) item = new QTreeWidgetItem(m_list);
        const auto& r = rows[i];
        item->setIcon(0, rowIcon(r.icon));
        // Keeps the key beside the picture, because an icon cannot be turned back into the key it
        // was chosen by.
        item->setData(0, Qt::UserRole, r.icon);
        item->setText(1, r.lfd);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, r.bestand);
        item->setText(3, r.suche);
        item->setText(4, r.datei);
        item->setText(5, r.status);
    }
    const qint32 sel = p.selectedRow();
    // Row 1 is item 0. A selection outside the list, 0 included, clears the highlight instead of
    // asking for an item that does not exist.
    if (sel >= 1 && sel <= rows.size()) m_list->setCurrentItem(m_list->topLevelItem(sel - 1));
    else m_list->clearSelection();
    for (QAction* a : m_tools) {
        a->setEnabled(p.toolEnabled(a->objectName()));
        if (a->isCheckable()) a->setChecked(p.toolPressed(a->objectName()));
    }
    m_datum->setCurrentIndex(p.runModeIndex());
    m_datum->setEnabled(p.toolEnabled(QStringLiteral("ID_Datum")));
    // Disabling the container blocks both tool rows during a run, whatever each tool's own state.
    // Stop lies in the status bar outside it and stays usable.
    m_toolbar->setEnabled(!running);
    m_stop->setEnabled(running);
    m_panel1->setText(p.panelText(1));
    m_panel3->setText(p.panelText(3));
    m_progressbar->setValue(std::clamp(p.overallProgress(), 0, 100));
    setCursor(running ? Qt::BusyCursor : Qt::ArrowCursor);
    // Comes after the texts are set, because the column is measured by its contents.
    fitStatusColumn();
    m_rendering = false;
}

// Example in pixels: other columns 300, search designed 240, status text 260. At a width of 1000,
// search gets 240 and status 460; at 700, search shrinks to 140 and status keeps 260; at 600,
// search stops at 120 and the list, 680 wide, scrolls sideways.
void frmBatch::fitStatusColumn() {
    // The outcome of a run is read whole, however long its date and text: where the window
    // is narrow the search column gives way (down to half its width), where it is wide the
    // status column takes the room beyond the others.
    const QList<int> designed = frmBatchPresenter::ColumnWidthsTwips();
    int fixed = 0;
    // These columns count at their present width, so one the user has dragged keeps its size and
    // the other two share what is left.
    for (int c : {0, 1, 2, 4}) fixed += m_list->columnWidth(c);
    m_list->resizeColumnToContents(5);
    // Short or missing texts do not shrink the column below its designed width.
    const int status = std::max(px(designed.value(5)), m_list->columnWidth(5));
    const int room = m_list->viewport()->width() - fixed - status;
    const int search = std::clamp(room, px(designed.value(3)) / 2, px(designed.value(3)));
    if (m_list->columnWidth(3) != search) m_list->setColumnWidth(3, search);
    m_list->setColumnWidth(5, std::max(status, m_list->viewport()->width() - fixed - search));
}


// Escape, the close button and close() all end up here, as QDialog turns a close event into
// reject(). If the presenter refuses, the dialog stays visible and Qt ignores the close event.
void frmBatch::reject() {
    if (!m_presenter->Form_Unload()) return;
    QDialog::reject();
    // Runs last, when the window is already hidden, because the handler may end the program.
    if (onClosed) onClosed();
}

} // namespace hvx
