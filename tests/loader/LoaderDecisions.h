#pragma once
// The loader's start run in the test process over a tree of LoaderTree, with the program
// start, the splash, the log and the prompt as recording ports.

#include "LoaderFixture.h"

#include "platform/ErrorPrompt.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <functional>
#include <memory>

namespace loadertest {

class LoaderDecisions : public LoaderTree {
public:
    hvx::LoaderOutcome run(const QStringList& words) {
        hvx::LoaderPorts ports;
        ports.showSplash = [this] { splashShown = true; };
        ports.status = [this](const QString& t) {
            statuses << t;
            if (onStatus) onStatus(t);
        };
        ports.startProgram = [this](const QString& program, const QStringList& args) {
            started << program + u' ' + args.join(u' ');
            return true;
        };
        ports.programVersion = hvx::systemLoaderPorts().programVersion;
        ports.refreshFonts = [this](const QString& folder) { fontsRefreshed = folder; };
        ports.prompt = &prompt;
        ports.log = [this](const QString& line) { logged << line; };
        return hvx::modStartUp::Main(words, env, ports);
    }
    // A running program: listens where the loader looks and keeps what it was sent.
    void runProgram() {
        program = std::make_unique<QLocalServer>();
        ASSERT_TRUE(program->listen(env.socketPath));
        QObject::connect(program.get(), &QLocalServer::newConnection, [this] {
            while (QLocalSocket* s = program->nextPendingConnection())
                QObject::connect(s, &QLocalSocket::readyRead, [this, s] { received += s->readAll(); });
        });
    }
    void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    bool splashShown = false;
    QStringList statuses, started, logged;
    QString fontsRefreshed;
    std::function<void(const QString& status)> onStatus; // runs at each status line, mid-install
    QByteArray received;
    hvx::ScriptedPrompt prompt;
    std::unique_ptr<QLocalServer> program;
    std::unique_ptr<QLockFile> otherLoader;
};

} // namespace loadertest
