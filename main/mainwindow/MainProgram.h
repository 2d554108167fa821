#pragma once
// The running program: its context, the main window and the Qt faces behind the ports of
// the start and of the file commands. main() makes one and runs it; a test makes one,
// replaces the ports that would wait for a person (language chooser, data folder
// question, file dialog) and runs the very same start.
//
// The menus and the toolbar reach the file commands through OpenFile, SaveFile, CloseFile
// and ProgrammBeenden below.

#include "main/core/ModMain_Datei.h"
#include "main/core/ProgramContext.h"
#include "main/core/StartupSequence.h"
#include "main/core/frmWait.h"

#include <memory>

class QLocalServer;

namespace hvx {

class clsParam;
class frmBatch;
class frmMain;
class frmSplash;
class MainOnline;
class TreeWidgetSink;

class MainProgram {
public:
    // `param` must outlive the program.
    explicit MainProgram(clsParam& param);
    ~MainProgram();
    MainProgram(const MainProgram&) = delete;
    MainProgram& operator=(const MainProgram&) = delete;

    // The ports, filled with the Qt windows; replace members before run().
    StartupPorts& startupPorts() { return m_startup; }
    FileCommandPorts& filePorts() { return m_files; }

    // Runs the start; the window is shown when it returns Started.
    StartupSequence::Outcome run(const StartCommandLine& commandLine);

    ProgramContext& context() { return m_context; }
    // The main window; null before the start created it.
    frmMain* window() const { return m_window.get(); }
    // The online commands and downloads; null without a live update server or window.
    MainOnline* online() const;
    // After the settings changed (the options dialog closed): the online commands, the
    // mark view's downloads and the print run's downloads are on exactly while a live
    // update server is configured.
    void applyOnlineSettings();
    // The batch window of a start with the batch switch; null otherwise.
    frmBatch* batchWindow() const { return m_batchWindow.get(); }

    // Asks the vendor server for the account's credit and shows it in the status bar;
    // only with a configured server and account, the check on and not on the first
    // start. Waits at most 10 seconds, keeping the window responsive. True when asked.
    bool queryCredit();
    // The credit may have changed (ProgramContext::credit.charged): the server is asked
    // anew as soon as no online window is open and no request runs (a second request
    // would be refused while one waits); a credit it names shows and switches the credit
    // check on. Several announcements before that make one request.
    void creditMayHaveChanged();

    // Prints the rich text of a notice directly on the program's printer (a PDF when the
    // machine has none); the notice reports nothing of its own.
    void printNotice(const QString& rtf);

    bool OpenFile();
    bool SaveFile(bool saveAs);
    bool CloseFile(qint16 list);
    bool ProgrammBeenden();
    // Loads a batch project file into the program's batch project and lists its jobs in
    // the batch results combo; a file that cannot be read is reported. False then.
    bool LoadBatchProject(const QString& file);

    // Listens for the loader on the user's program socket, unless another program of the
    // user's already does (several sessions). A loader's request raises the window. True
    // when listening.
    bool listenForLoader();
    // The program update check of the start (the port checkProgUpdate).
    QString checkProgUpdate();

private:
    void installUpdatePorts();
    void installCreditDisplay();
    void refreshCreditWhenIdle();
    bool askForCredit(int timeoutSeconds, bool afterCharge);
    void createWindow();
    void buildTree();

    ProgramContext m_context;
    StartupPorts m_startup;
    FileCommandPorts m_files;
    std::unique_ptr<frmSplash> m_splash;
    std::unique_ptr<frmMain> m_window;
    std::unique_ptr<frmBatch> m_batchWindow; // the batch start's window
    std::unique_ptr<TreeWidgetSink> m_tree;
    std::unique_ptr<MainOnline> m_online; // refers to the window and the tree
    int m_windowState = 0;
    std::unique_ptr<QLocalServer> m_listener;
    bool m_creditRefreshDue = false;
    bool m_creditQueryRunning = false;
    // Loads and saves without a bar of their own show the progress window, from the
    // command-line file of the start on.
    frmWaitInstallation m_wait;
};

} // namespace hvx
