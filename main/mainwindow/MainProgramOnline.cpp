// The running program's online part: switched on and off as the settings name a live
// update server, and the credit in the main window's status bar, asked at the start,
// shown as a confirmation works it out, and asked anew whenever an online window
// announces a charge.
#include "main/mainwindow/MainProgram.h"

#include "main/browser/MarkView.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/clsParam.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MainCommandsWiring.h"
#include "main/mainwindow/MainOnline.h"
#include "main/mainwindow/frmMain.h"
#include "main/online/LiveUpdateParam.h"
#include "online/OnlineMessage.h"
#include "online/clsLiveUpdate.h"
#include "platform/Progress.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace hvx {

namespace {

// How often a refresh that has to wait looks again.
constexpr int kRetryMs = 250;

} // namespace

MainOnline* MainProgram::online() const {
    return m_online && !m_context.param.hvxserver().trimmed().isEmpty() ? m_online.get() : nullptr;
}

void MainProgram::applyOnlineSettings() {
    if (!m_window || !m_tree) return;
    if (!m_online) m_online = MainOnline::create(*this, *m_tree);
    MainOnline* updates = online();
    auto* b = browser::ResultBrowser::of(*m_window);
    if (b) b->setVendor(updates ? updates->markVendor() : nullptr);
    if (MainCommands* commands = MainCommands::of(*m_window)) {
        MenuCommandPorts ports = commands->ports();
        wireOnlineCommands(*this, ports);
        commands->setPorts(std::move(ports));
        // The mark view's tools of the same commands, as the view shows the mark now.
        if (b) {
            b->markView().EnableOnlineTools();
        } else {
            for (const char* key : {"liveupdate", "translate"})
                if (QAction* tool = commands->markTool(QString::fromLatin1(key))) tool->setEnabled(updates != nullptr);
        }
    }
}

void MainProgram::installCreditDisplay() {
    m_context.credit.show = [this](const QString& caption, bool visible) {
        if (m_window) m_window->setGuthaben(caption, visible);
    };
    m_context.credit.charged = [this] { creditMayHaveChanged(); };
}

bool MainProgram::queryCredit() {
    if (m_context.ErsterStart || !m_context.param.CheckContingent()) return false;
    // The start does not wait long for a server that does not answer.
    return askForCredit(10, false);
}

void MainProgram::creditMayHaveChanged() {
    if (m_creditRefreshDue || !m_window) return;
    m_creditRefreshDue = true;
    QTimer::singleShot(0, m_window.get(), [this] { refreshCreditWhenIdle(); });
}

void MainProgram::refreshCreditWhenIdle() {
    if (!m_window || m_context.ProgrammEndet) {
        m_creditRefreshDue = false;
        return;
    }
    // The client sends one request at a time: an online window that is open, or an update
    // of hits that waits, may send its next one at any moment.
    if (QApplication::activeModalWidget() || m_context.OnlineUpdateLaeuft || m_creditQueryRunning) {
        QTimer::singleShot(kRetryMs, m_window.get(), [this] { refreshCreditWhenIdle(); });
        return;
    }
    m_creditRefreshDue = false;
    askForCredit(10, true);
}

bool MainProgram::askForCredit(int timeoutSeconds, bool afterCharge) {
    clsParam& param = m_context.param;
    LiveUpdateSettings settings =
        LiveUpdateSettingsFromParam(param, m_context.AusgabeMonat, m_context.AusgabeJahr, nullptr);
    if (!clsLiveUpdate::IsConfigured(settings) || settings.Kontoname.trimmed().isEmpty() || !m_window) return false;
    settings.Timeout = qint16(qMin(settings.timeoutSeconds(), timeoutSeconds));
    struct Pump : EventPump {
        void pump() override { QCoreApplication::processEvents(); }
    };
    m_creditQueryRunning = true;
    clsLiveUpdate client([settings] { return settings; }, nullptr, m_context.transfer, std::make_shared<Pump>());
    // The credit is the program's own question: without an answer the label stays as it
    // was (hidden until a query succeeds), and no box interrupts the start or the work.
    client.setQuiet(true);
    const bool answered = client.GetContingent();
    m_creditQueryRunning = false;
    // The window may have gone while the request waited (the program ended).
    if (!answered || !m_window) return true;
    const Currency credit = client.Contingent();
    if (afterCharge) {
        // A client that confirmed an order without knowing the credit hid the label and
        // switched the check off, as for an account that is invoiced; the server's answer
        // decides. An invoiced account (no credit) stays as the confirmation left it.
        if (client.ContingentText().trimmed().isEmpty() || credit < Currency()) return true;
        param.setCheckContingent(true);
    }
    const QString prefix = param.PgmSprache() == QLatin1String("EN") ? QStringLiteral("Current credit: ")
                                                                      : QStringLiteral("Aktuelles Guthaben: ");
    // The amount in the program language's form, as every other amount the program shows.
    m_window->setGuthaben(prefix + liveupdate::AmountText(credit, param.PgmSprache()), true);
    return true;
}

} // namespace hvx
