// The program's side of the loader: the socket on which a loader asks the running program
// to come to the front, and the program update check of the start.
#include "main/mainwindow/MainProgram.h"

#include "common/ProgramLink.h"
#include "main/core/clsParam.h"
#include "main/core/modIExplore.h"
#include "main/mainwindow/frmMain.h"
#include "main/online/LiveUpdateParam.h"
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

namespace hvx {

void MainProgram::installUpdatePorts() {
    m_startup.checkProgUpdate = [this] { return checkProgUpdate(); };
    m_startup.openUrl = [](const QString& url) { return modIExplore::OpenURL(url); };
    m_startup.endProgram = [this] { return ProgrammBeenden(); };
}

QString MainProgram::checkProgUpdate() {
    LiveUpdateSettings settings =
        LiveUpdateSettingsFromParam(m_context.param, m_context.AusgabeMonat, m_context.AusgabeJahr, nullptr);
    if (!clsLiveUpdate::IsConfigured(settings) || settings.Kontoname.trimmed().isEmpty()) return {};
    struct Pump : EventPump {
        void pump() override { QCoreApplication::processEvents(); }
    };
    // The program's one transfer state and countdown, as every other request of it has.
    clsLiveUpdate client([settings] { return settings; }, nullptr, m_context.transfer, std::make_shared<Pump>());
    // Without an answer the start goes on without a message.
    client.setQuiet(true);
    return client.CheckProgUpdate();
}

bool MainProgram::listenForLoader() {
    const QString path = ProgramLink::socketPath();
    if (path.isEmpty() || m_listener) return bool(m_listener);
    {
        // A program of the user's that answers keeps the socket; one left by a program
        // that died is taken over.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) return false;
    }
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) return false;
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
        while (QLocalSocket* socket = m_listener->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Only a whole request counts; anything else is dropped with the connection.
                if (socket->bytesAvailable() > 64 || !socket->canReadLine()) {
                    if (socket->bytesAvailable() > 64) socket->abort();
                    return;
                }
                if (socket->readLine() == ProgramLink::kRaise && m_window) {
                    if (m_window->isMinimized()) m_window->showNormal();
                    m_window->show();
                    m_window->raise();
                    m_window->activateWindow();
                }
                socket->disconnectFromServer();
            });
        }
    });
    m_listener = std::move(server);
    return true;
}

} // namespace hvx
