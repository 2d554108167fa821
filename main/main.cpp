// The program's entry: reads the command line, runs the start with the real windows
// behind its ports and then the event loop.

#include "main/core/DialogPrompt.h"
#include "main/core/StartCommandLine.h"
#include "main/core/clsParam.h"
#include "main/mainwindow/MainProgram.h"
#include "registerbrowser/WebEngineView.h"

#include <QApplication>
#include <cstdio>
#include <memory>

using namespace hvx;

int main(int argc, char** argv) {
    // The command line is read before the windowing system is reached, so --help also
    // works without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartCommandLine commandLine = StartCommandLine::parse(arguments);
    if (commandLine.help) {
        std::fputs(qPrintable(StartCommandLine::helpText()), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("Vantrel %s\n", VANTREL_VERSION);
        return 0;
    }
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "Vantrel: %s\n%s", qPrintable(commandLine.error),
                     qPrintable(StartCommandLine::helpText()));
        return 2;
    }

    // The web browser (office pages, news page) shares its GL contexts with the widgets,
    // and must know before it starts whether it may use its sandbox.
    WebEngineView::prepareProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    // The exit path closes the windows itself once the user's questions are answered.
    app.setQuitOnLastWindowClosed(false);
    setErrorPrompt(std::make_shared<DialogPrompt>());

    MainProgram program(clsParam::Instance());
    switch (program.run(commandLine)) {
    case StartupSequence::Outcome::Aborted: return 1;
    case StartupSequence::Outcome::Ended: return 1;
    case StartupSequence::Outcome::Started: break;
    }
    return app.exec();
}
