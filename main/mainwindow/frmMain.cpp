/*
 * Builds the main window and keeps its status bar, title, start page and stored placement up to
 * date. A central stack holds the start panel, with the local page and an optional news page, and
 * the splitter with the tree and the result panels; showResultView() swaps the two. The
 * constructor makes the version, progress and credit widgets hidden, and SetupStatusbar() later
 * moves them into the bar and starts the clock. A close request goes to m_exitHandler and is
 * accepted once m_closeForGood is set. m_context may be null, so it is checked before use.
 */
#include "main/mainwindow/frmMain.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/frmInfo.h"
#include "main/core/WindowPlacement.h"
#include "main/core/clsParam.h"
#include "main/mainwindow/KeyStatePanels.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/NewsPage.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hvx {

namespace {

// 10500 x 8520 twips at 96 dpi; the frame of the window manager comes on top.
constexpr int kMinWidth = 700;
// A twip is 1/1440 inch, so 15 of them make a pixel at 96 dpi: 10500 / 15 = 700 and 8520 / 15 =
// 568.
constexpr int kMinHeight = 568;

QLabel* panel(QWidget* parent, int minWidth, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(minWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

QWidget* namedPanel(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->hide();
    return w;
}

} // namespace

frmMain::frmMain(ProgramContext* context, QWidget* parent) : QMainWindow(parent), m_context(context) {
    setObjectName(QStringLiteral("frmMain"));
    resize(894, 654); // design size 13410 x 9810 twips
    setMinimumSize(kMinWidth, kMinHeight);

    // Start page and result view share one place; the result browser switches them.
    m_views = new QStackedWidget(this);
    // The start panel: the local start page, and the vendor's news page over it once set.
    m_startPanel = new QStackedWidget(m_views);
    m_startPanel->setObjectName(QStringLiteral("pnlAnimation"));
    m_startPage = new QLabel(m_startPanel);
    m_startPage->setObjectName(QStringLiteral("lblStartPage"));
    m_startPage->setAlignment(Qt::AlignCenter);
    // Plain text, so a folder name with markup characters appears as it is.
    m_startPage->setTextFormat(Qt::PlainText);
    m_startPanel->addWidget(m_startPage);
    m_views->addWidget(m_startPanel);

    m_splitter = new QSplitter(Qt::Horizontal, m_views);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    auto* left = new QWidget(m_splitter);
    left->setObjectName(QStringLiteral("pnlLeft"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(1);
    auto* topTree = new QLabel(left);
    topTree->setObjectName(QStringLiteral("pnlTopTree"));
    topTree->setFixedHeight(21);
    topTree->setFrameShape(QFrame::Box);
    // Without this the label would not paint the palette's Window colour. The same palette colours
    // the credit label further down.
    topTree->setAutoFillBackground(true);
    QPalette yellow = topTree->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 128));
    topTree->setPalette(yellow);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->header()->hide();
    leftLayout->addWidget(topTree);
    leftLayout->addWidget(m_tree, 1);
    auto* right = new QStackedWidget(m_splitter);
    right->setObjectName(QStringLiteral("pnlRight"));
    right->addWidget(namedPanel(right, "pnlDeckblatt"));
    right->addWidget(namedPanel(right, "pnlBestandInfo"));
    right->addWidget(namedPanel(right, "pnlRTF"));
    m_splitter->addWidget(left);
    m_splitter->addWidget(right);
    // Twips, not pixels: the splitter scales the numbers to its real width, so their ratio counts,
    // 4710 to 7995 or about 37 % for the tree.
    m_splitter->setSizes({4710, 12705 - 4710}); // the design split
    m_views->addWidget(m_splitter);
    m_views->setCurrentWidget(m_startPanel);
    setCentralWidget(m_views);

    m_lblVersion = new QLabel(this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setAlignment(Qt::AlignCenter);
    m_progressbar = new QProgressBar(this);
    m_progressbar->setObjectName(QStringLiteral("Progressbar"));
    m_progressbar->hide();
    m_cmdTransferCancel = new QPushButton(this);
    m_cmdTransferCancel->setObjectName(QStringLiteral("cmdTransferCancel"));
    m_cmdTransferCancel->hide();
    m_lblGuthaben = new QLabel(this);
    m_lblGuthaben->setObjectName(QStringLiteral("lblGuthaben"));
    m_lblGuthaben->setAlignment(Qt::AlignCenter);
    m_lblGuthaben->setAutoFillBackground(true);
    m_lblGuthaben->setPalette(yellow);
    // Still direct children of the window and in no layout, these would lie over its content if
    // shown before SetupStatusbar() moves them.
    m_lblVersion->hide();
    m_lblGuthaben->hide();

    SetTitle();
}

void frmMain::SetupStatusbar() {
    // A second call does nothing, so the panels and the clock timer exist once.
    if (!m_panels.isEmpty()) return;
    QStatusBar* bar = statusBar();
    m_date = panel(bar, 78, QStringLiteral("pnlDate"));
    m_time = panel(bar, 78, QStringLiteral("pnlTime"));
    QLabel* caps = panel(bar, 50, QStringLiteral("pnlCaps"));
    QLabel* ins = panel(bar, 50, QStringLiteral("pnlIns"));
    QLabel* num = panel(bar, 50, QStringLiteral("pnlNum"));
    m_keyStates = new KeyStatePanels(caps, ins, num, KeyStatePanels::platformReportsLocks(), bar,
                                     KeyStatePanels::platformLocks());
    auto* coords = new QWidget(bar);
    coords->setObjectName(QStringLiteral("coords"));
    coords->setMinimumWidth(400);
    auto* coordsLayout = new QVBoxLayout(coords);
    coordsLayout->setContentsMargins(1, 1, 0, 0);
    m_lblVersion->setParent(coords);
    m_progressbar->setParent(coords);
    m_cmdTransferCancel->setParent(coords);
    coordsLayout->addWidget(m_lblVersion);
    auto* progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(m_progressbar, 1);
    progressRow->addWidget(m_cmdTransferCancel);
    coordsLayout->addLayout(progressRow);
    // The constructor hid this label explicitly, so showing the status bar alone would not bring
    // it back. The progress bar and the cancel button stay hidden.
    m_lblVersion->show();
    auto* label = new QWidget(bar);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumWidth(180);
    auto* labelLayout = new QVBoxLayout(label);
    labelLayout->setContentsMargins(1, 1, 0, 0);
    m_lblGuthaben->setParent(label);
    labelLayout->addWidget(m_lblGuthaben);
    QLabel* text = panel(bar, 0, QStringLiteral("pnlText"));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_panels = {m_date, m_time, caps, ins, num, coords, label, text};
    // Only the text panel stretches; it takes the width the others leave.
    for (QWidget* w : m_panels) bar->addWidget(w, w == text ? 1 : 0);

    // Credit: the balance comes from the vendor client once the window shows. Until it
    // answers the label shows nothing; on the first start or with the check off it holds
    // a zero balance, hidden.
    const bool english = m_context && m_context->param.PgmSprache() == QLatin1String("EN");
    // Without a context this is false as well, and the German zero text is set.
    const bool check = m_context && m_context->param.CheckContingent() && !m_context->ErsterStart;
    if (!check)
        m_lblGuthaben->setText(english ? QStringLiteral("Current credit: 0.00 €") : QStringLiteral("Aktuelles Guthaben: 0,00 €"));
    m_lblGuthaben->hide();

    updateClock();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] { updateClock(); });
    // Ticks each second although only minutes show, so a new minute normally appears within about
    // a second.
    clock->start(1000);
}

// Replaces the source of the time; an empty function returns to the system clock. Before
// SetupStatusbar() it is just stored, since there are no panels to fill.
void frmMain::setClock(std::function<QDateTime()> now) {
    m_now = std::move(now);
    updateClock();
}

void frmMain::updateClock() {
    if (!m_date) return;
    // Read once for both panels, so date and time cannot come from two sides of midnight.
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    // The date in the program language's one form, as every other date of the program.
    m_date->setText(FormatService::of(m_context ? m_context->param.PgmSprache() : QString()).formatDate(now.date()));
    m_time->setText(now.time().toString(QStringLiteral("HH:mm")));
}

// An empty edition or folder leaves no blank line; the version line is added in each case, so it
// may stand alone.
void frmMain::setStartPage(const QString& edition, const QString& dataFolder, const QString& version) {
    QStringList lines;
    if (!edition.isEmpty()) lines << edition;
    if (!dataFolder.isEmpty()) lines << dataFolder;
    lines << version;
    m_startPage->setText(lines.join(QLatin1Char('\n')));
}

// Defined here, where NewsPage is a complete type, as its owning pointer needs. Members are
// destroyed before the base class deletes the child widgets, so the news page goes while the start
// panel still exists.
frmMain::~frmMain() = default;

browser::BrowserCommands* frmMain::browserCommands() const { return MainCommands::of(*this); }

QWidget* frmMain::startPanel() const { return m_startPanel; }

void frmMain::setNewsPage(std::unique_ptr<WebView> view, const QString& site) {
    // Destroys the old page before the new one is built; the assignment alone would build the new
    // one first. Nothing is requested until LoadNewsPage().
    m_news.reset();
    m_news = std::make_unique<NewsPage>(m_startPanel, m_startPage, std::move(view), site);
}

void frmMain::LoadNewsPage(const QString& language) {
    if (m_news) m_news->Load(language);
}

void frmMain::SetTitle() {
    const QString file = m_context ? m_context->result.FileName() : QString();
    setWindowTitle(file.isEmpty() ? ProgrammName() + u' ' : ProgrammName() + QStringLiteral(" - ") + file);
}

void frmMain::NochNichtFertig() {
    errorPrompt().ask(ProgrammName(),
                      QStringLiteral("Diese Funktion ist noch nicht im Programm implementiert!\r\n"
                                     "Wir arbeiten daran !\r\n\r\n2003 Vantrel"),
                      PromptButtons::OK, PromptIcon::Information);
}

void frmMain::showResultView(bool lists) {
    m_views->setCurrentWidget(lists ? static_cast<QWidget*>(m_splitter) : m_startPanel);
}

bool frmMain::resultViewShown() const { return m_views->currentWidget() == m_splitter; }

void frmMain::setBusy(bool busy) {
    // Disabling the window disables its child widgets too, so they take no clicks or keys while
    // work runs.
    setEnabled(!busy);
    m_lblVersion->setVisible(!busy);
    m_progressbar->setVisible(busy);
    // Minimum and maximum both 0 turn the bar into a moving busy display without a percentage.
    if (busy) m_progressbar->setRange(0, 0);
}

void frmMain::setGuthaben(const QString& text, bool visible) {
    m_lblGuthaben->setText(text);
    // Before the status bar is set up the label has no place there, so only its text is kept and
    // it stays hidden.
    m_lblGuthaben->setVisible(visible && !m_panels.isEmpty());
}

void frmMain::closeForGood() {
    // Must be set before close(), because closeEvent() reads it during that call. When the exit
    // handler calls this, the flag alone carries the request back to closeEvent().
    m_closeForGood = true;
    close();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (m_closeForGood) {
        event->accept();
        return;
    }
    // The window never closes on a request of its own: the exit path decides, and it
    // closes the window for good when the program ends.
    event->ignore();
    // With a handler the window stays open unless closeForGood() was called while it ran; without
    // one the request is granted at once.
    if (m_exitHandler) m_exitHandler();
    else m_closeForGood = true;
    // A close() from inside this handler is swallowed by Qt, so the exit's own request
    // to close for good is honoured here.
    if (m_closeForGood) event->accept();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Losing the activation raises the same event; only becoming active refreshes the label.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (m_context && m_context->ProgrammEndet) return;
    // A language switch shows in the version label at the next activation.
    const ProgramVersion v = programVersion();
    m_lblVersion->setText(modSprache::GetText(4, 104) + u' ' + frmInfo::VersionNumber(v.major, v.minor, v.revision));
}

void frmMain::storeGeometry() {
    // Moves and resizes also arrive while the window is being built, is hidden or the program
    // ends; storing those would overwrite the placement with passing values.
    if (!m_context || m_context->StartAufbau || m_context->ProgrammEndet || !isVisible()) return;
    WindowPlacement::State state = WindowPlacement::Normal;
    // Minimised is tested first, because a window minimised from the maximised state can report
    // both. Full screen is stored as maximised.
    if (isMinimized()) state = WindowPlacement::Minimised;
    else if (isMaximized() || isFullScreen()) state = WindowPlacement::Maximised;
    // Position of the frame, size of the inside: what move() and resize() take back.
    WindowPlacement::store(m_context->param, state, QRect(frameGeometry().topLeft(), size()), logicalDpiX(),
                           logicalDpiY());
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    storeGeometry();
}

void frmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    storeGeometry();
}

void frmMain::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // All three modifiers must be down; the mask drops others, such as the keypad flag. The key
    // ends here, while other keys go on to the base class.
    if (event->key() == Qt::Key_P && (event->modifiers() & all) == all) {
        errorPrompt().ask(ProgrammName(), QStringLiteral("Administratorkonsole nicht verfügbar"), PromptButtons::OK,
                          PromptIcon::Information);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace hvx
