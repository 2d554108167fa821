// vtrLoad: the program the user starts. It installs a staged update when it may and
// starts Vantrel beside it (see modStartUp.h).
#include "loader/modStartUp.h"

#include "platform/ErrorPrompt.h"
#include "platform/SpecialFolders.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

using namespace hvx;

namespace {

// The loader's one kind of box: a message with OK. With VTRLOAD_UNATTENDED set (tests,
// scripted installs) it is written to standard error instead, so nothing waits for a person.
class LoaderPrompt : public ErrorPrompt {
public:
    PromptAnswer ask(const PromptRequest& r) override {
        if (qEnvironmentVariableIsSet("VTRLOAD_UNATTENDED")) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(r.title), qPrintable(r.text));
            return ScriptedPrompt::policyAnswer(r.buttons);
        }
        QMessageBox box(QMessageBox::NoIcon, r.title, r.text, QMessageBox::Ok);
        box.exec();
        return PromptAnswer::OK;
    }
    using ErrorPrompt::ask;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vtrLoad"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    LoaderPrompt prompt;
    LoaderPorts ports = systemLoaderPorts();
    ports.prompt = &prompt;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    modStartUp::Main(words, LoaderEnvironment::system(programFolder()), ports);
    QApplication::restoreOverrideCursor();
    return 0;
}
