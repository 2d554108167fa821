// The program's entry: reads the command line, runs the start sequence with the real
// windows behind its ports and then the event loop.

#include "common/ProgrammName.h"
#include "main/core/DialogPrompt.h"
#include "main/core/EditionPort.h"
#include "main/core/StartupSequence.h"
#include "main/core/clsParam.h"
#include "main/core/frmSprache.h"
#include "main/mainwindow/frmMain.h"

#include <QApplication>
#include <QFileDialog>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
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
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "Vantrel: %s\n%s", qPrintable(commandLine.error),
                     qPrintable(StartCommandLine::helpText()));
        return 2;
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(clsParam::ProgrammVersion());

    auto prompt = std::make_shared<DialogPrompt>();
    setErrorPrompt(prompt);
    clsParam& param = clsParam::Instance();

    std::unique_ptr<QSplashScreen> splash;
    std::unique_ptr<frmMain> mainWindow;
    StartupPorts ports;
    ports.showSplash = [&] {
        QPixmap picture(500, 260);
        picture.fill(QColor(0xf0, 0xf0, 0xf0));
        QPainter painter(&picture);
        QFont font = painter.font();
        font.setPointSize(22);
        painter.setFont(font);
        painter.drawText(picture.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, ProgrammName());
        painter.end();
        splash = std::make_unique<QSplashScreen>(picture);
        splash->show();
    };
    ports.splashText = [&](const QString& text) {
        if (splash)
            splash->showMessage(text, Qt::AlignBottom | Qt::AlignHCenter);
    };
    ports.closeSplash = [&] { splash.reset(); };
    ports.pump = [] { QCoreApplication::processEvents(); };
    ports.chooseLanguage = [&] {
        frmSprache chooser(param, false, splash.get());
        chooser.exec();
    };
    ports.askDataFolder = [&] {
        return QFileDialog::getExistingDirectory(splash.get(), ProgrammName());
    };
    ports.checkEdition = &checkEditionFolder;

    StartupSequence* running = nullptr;
    ports.showMainWindow = [&](const QString& caption) {
        mainWindow = std::make_unique<frmMain>();
        mainWindow->setWindowTitle(caption);
        mainWindow->setStartPage(caption, running ? running->IndexPfad() : QString(),
                                 QStringLiteral("Version: %1").arg(clsParam::ProgrammVersion()));
        mainWindow->setExitHandler([&] {
            param.Save();
            return true;
        });
        mainWindow->show();
    };
    StartupSequence started(param, *prompt, ports);
    running = &started;

    switch (started.run(commandLine)) {
    case StartupSequence::Outcome::Aborted: return 1;
    case StartupSequence::Outcome::Ended: return 1;
    case StartupSequence::Outcome::Started: break;
    }
    return app.exec();
}
