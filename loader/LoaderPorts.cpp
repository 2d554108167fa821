// The loader's ports as the running loader has them.
#include "loader/frmSplash.h"
#include "loader/modStartUp.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace hvx {

// Fills a LoaderPorts with callables backed by a real splash window, QProcess and standard error.
// The three splash callables capture one shared holder, so copies of the ports act on the same
// window. Status texts are dropped while no splash exists, and closing twice does no harm. The
// prompt is left null for the caller to set.
LoaderPorts systemLoaderPorts() {
    LoaderPorts ports;
    auto splash = std::make_shared<std::unique_ptr<frmSplash>>();
    ports.showSplash = [splash] {
        *splash = std::make_unique<frmSplash>();
        (*splash)->show();
    };
    ports.status = [splash](const QString& text) {
        if (*splash) (*splash)->setStatus(text);
    };
    ports.closeSplash = [splash] { splash->reset(); };
    ports.pump = [] { QCoreApplication::processEvents(); };
    ports.startProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    };
    ports.programVersion = [](const QString& program) {
        QProcess p;
        p.start(program, {QStringLiteral("--version")});
        // Start and finish are waited for separately, up to 10 seconds each; the call blocks
        // meanwhile.
        if (!p.waitForStarted(10000)) return QString();
        if (!p.waitForFinished(10000)) {
            // The second wait lets the killed process be reaped before `p` is destroyed.
            p.kill();
            p.waitForFinished(1000);
            return QString();
        }
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QString::fromLocal8Bit(p.readAllStandardOutput())
                                                                            : QString();
    };
    ports.log = [](const QString& line) { std::fprintf(stderr, "vtrLoad: %s\n", qPrintable(line)); };
    ports.refreshFonts = [](const QString& folder) {
        const QString fcCache = QStandardPaths::findExecutable(QStringLiteral("fc-cache"));
        // Without fc-cache on the search path the refresh is skipped silently.
        if (!fcCache.isEmpty()) QProcess::startDetached(fcCache, {folder});
    };
    return ports;
}

} // namespace hvx
