/*
 * Carries online commands into the main window and the result tree. The constructor fills m_u with
 * the callbacks and pointers the commands work through, and m_befehle calls back into this object
 * to read the selection, redraw a mark or change the credit label. A command that waits for the
 * server takes the lock, which also shows the progress bar and the stop button, and releases it
 * afterwards. Lock and countdown are counted, so each switch-on needs its switch-off. Methods that
 * touch the window look it up anew and leave it alone when there is none.
 */
#include "main/mainwindow/MainOnline.h"

#include "common/modSprache.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/core/ProgramData.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MainCommandsWiring.h"
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/frmMain.h"
#include "main/online/LiveUpdateParam.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "searchform/views/TreeWidgetSink.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace hvx {

// The bar and the version label swap visibility here, and hiding the bar also sets it back to 0
// for the next run.
void StatusBarProgress::show(bool on) {
    frmMain* window = m_program.window();
    if (!window) return;
    window->lblVersion()->setVisible(!on);
    window->Progressbar()->setVisible(on);
    if (on) window->Progressbar()->setRange(0, 100);
    else window->Progressbar()->setValue(0);
    // The monitor holds a plain pointer to this object, so show(false) must run before the object
    // is destroyed, which matters for an instance living only as long as one command.
    TransferMonitor& monitor = *m_program.context().transfer;
    monitor.Progressbar = on ? static_cast<Progress*>(this) : nullptr;
    monitor.ProgressbarVisible = on;
}

// Values outside the bar's range are clamped: 130 shows as 100, -5 as 0.
void StatusBarProgress::setValue(int value) {
    if (frmMain* window = m_program.window()) window->Progressbar()->setValue(qBound(0, value, 100));
}

void StatusBarProgress::setToolTip(const QString& text) {
    if (frmMain* window = m_program.window()) window->Progressbar()->setToolTip(text);
}

// A server setting that is empty or only blanks gives null, and wireOnlineCommands then leaves the
// online ports empty.
std::unique_ptr<MainOnline> MainOnline::create(MainProgram& program, TreeWidgetSink& tree) {
    if (program.context().param.hvxserver().trimmed().isEmpty()) return nullptr;
    return std::make_unique<MainOnline>(program, tree);
}

MainOnline::MainOnline(MainProgram& program, TreeWidgetSink& tree)
    : m_program(program), m_tree(tree), m_progress(program),
      m_payment(program.window(), [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); }),
      m_announcingPayment(program.context(), &m_payment), m_u(program.context()), m_printVendor(m_u), m_befehle(m_u, *this) {
    ProgramContext& ctx = program.context();
    m_u.makeClient = [this, &ctx] {
        // A credit the confirmation writes shows at once, and the translation keeps it.
        return MakeLiveUpdate(ctx, std::make_shared<ProcessEventsPump>(), [this](LiveUpdateSettings& s) {
            // The capture moves the earlier callback out before the assignment replaces it, so the
            // new one can still call it first; creditWritten runs even if there was none.
            s.showGuthaben = [this, shown = std::move(s.showGuthaben)](const QString& caption, bool visible) {
                if (shown) shown(caption, visible);
                m_befehle.creditWritten();
            };
        });
    };
    // m_u keeps pointers to members of this object and callbacks that capture it, so the object
    // must stay at one address while m_u is in use.
    m_u.payment = &m_announcingPayment;
    m_u.product = LoadWebAddresses(programDataFile(QStringLiteral("Adressen.ini"))).product;
    m_u.tree = &m_tree;
    m_u.progress = &m_progress;
    // Qt stacks override cursors, so every true needs exactly one false or the wait cursor stays.
    m_u.hourglass = [](bool on) {
        if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    };
    m_u.lock = [this](bool on) { lock(on); };
    m_markVendor = std::make_shared<OnlineMarkVendor>(m_u);
    // The user's stop of the request a command waits for: the countdown interrupts it at
    // its next tick, and the command ends as after a failure, without a box.
    if (frmMain* window = program.window())
        QObject::connect(window->cmdTransferCancel(), &QPushButton::clicked, window,
                         [&ctx] { ctx.transfer->bAbbruch = true; });
}

// Nested calls are counted and only the outermost pair acts: on, on, off, off takes m_locks
// through 1, 2, 1, 0, and the window changes at the first and the last call.
void MainOnline::lock(bool on) {
    m_locks += on ? 1 : -1;
    if ((on && m_locks != 1) || (!on && m_locks != 0)) return;
    // Set ahead of the window check, so the flag follows the lock even without a window.
    m_program.context().OnlineUpdateLaeuft = on;
    frmMain* window = m_program.window();
    if (!window) return;
    if (MainCommands* c = MainCommands::of(*window)) c->setLocked(on);
    window->Tree()->setEnabled(!on);
    showCountdown(on);
    window->cmdTransferCancel()->setText(modSprache::GetText(21, 7));
    window->cmdTransferCancel()->setVisible(on);
}

QString MainOnline::selectedKey() const { return m_tree.selectedKey(); }
int MainOnline::level(const QString& key) const { return m_tree.level(key); }
QString MainOnline::parentKey(const QString& key) const { return m_tree.parentKey(key); }
QVariant MainOnline::tag(const QString& key) const { return m_tree.value(key); }

// The indices are ignored; the node selected in the browser is what gets redrawn.
void MainOnline::renderMark(qint16, qint16, qint32) {
    frmMain* window = m_program.window();
    if (auto* b = window ? browser::ResultBrowser::of(*window) : nullptr) b->ShowMarke(b->selectedNode(), false);
}

void MainOnline::colourSelected(qint32 oleColour) {
    const QString key = m_tree.selectedKey();
    if (!key.isEmpty()) m_tree.setForeColor(key, oleColour);
}

// Asking for the tool is not enough: it stays off unless a result browser exists and its
// officeView port is set.
void MainOnline::setPatentamt(bool enabled) {
    frmMain* window = m_program.window();
    if (!window) return;
    auto* b = browser::ResultBrowser::of(*window);
    if (MainCommands* c = MainCommands::of(*window))
        if (QAction* tool = c->markTool(QStringLiteral("patentamt")))
            tool->setEnabled(enabled && b && b->ports().officeView);
}

// The untranslated view goes through the browser's node click handling, as if the user had picked
// the node again.
void MainOnline::showSelected(bool translated) {
    frmMain* window = m_program.window();
    auto* b = window ? browser::ResultBrowser::of(*window) : nullptr;
    if (!b || !b->selectedNode()) return;
    if (translated) b->ShowMarke(b->selectedNode(), true);
    else b->Tree_NodeClick(b->selectedNode());
}

QString MainOnline::guthabenCaption() const {
    frmMain* window = m_program.window();
    return window ? window->lblGuthaben()->text() : QString();
}

bool MainOnline::guthabenVisible() const {
    frmMain* window = m_program.window();
    // isHidden tells whether the label itself was hidden, whereas isVisible would also be false
    // while the window is not shown.
    return window && !window->lblGuthaben()->isHidden();
}

void MainOnline::setGuthaben(const QString& caption, bool visible) {
    if (frmMain* window = m_program.window()) window->setGuthaben(caption, visible);
}

// Has its own count beside m_locks because lock takes one share of it; the bar goes only when the
// last holder lets go.
void MainOnline::showCountdown(bool on) {
    m_countdowns += on ? 1 : -1;
    if ((on && m_countdowns == 1) || (!on && m_countdowns == 0)) m_progress.show(on);
}

} // namespace hvx
