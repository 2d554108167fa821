#pragma once
// The program start as a presenter: numbered steps that talk to the windows only through
// ports, so that a test runs the whole start without a display. The step numbers are the
// ones the start-up error box shows; the user can abort, retry or skip a failing step.

#include "main/core/StartCommandLine.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace hvx {

class ErrorPrompt;
class clsParam;
struct ProgramContext;

// What the user chose in the data-not-found dialog.
enum class DataNotFoundAnswer { Retry, Options, Cancel };

// What the start needs of the windows around it; an empty member does nothing.
struct StartupPorts {
    // The splash window with its version line ("Version: 4.15.0007").
    std::function<void(const QString& version)> showSplash;
    std::function<void(const QString& text)> splashText;
    std::function<void()> closeSplash;
    // Shows the language chooser; the chosen language lands in the settings store.
    std::function<void()> chooseLanguage;
    // The program language ("DE", "EN") is known: every window shown from here on, the
    // first start's data-folder chooser and the other dialogs before the main window
    // included, speaks it.
    std::function<void(const QString& sprache)> useLanguage;
    // Asks for a local data folder; blank when the user cancels.
    std::function<QString()> askDataFolder;
    // The data-not-found dialog for the data folder in the settings. Empty: Cancel.
    std::function<DataNotFoundAnswer()> dataNotFound;
    // Creates the main window hidden (it may exist already).
    std::function<void()> createMainWindow;
    // Builds the status bar's panels once.
    std::function<void()> setupStatusbar;
    // Gives the hidden main window its texts in the program language, then its geometry:
    // maximised, or the frame rectangle in pixels with the stored window state
    // (0 normal, 1 minimised, 2 maximised); an empty rectangle keeps the size.
    std::function<void(const QRect& frame, int state)> placeMainWindow;
    // Gives the main window its caption and shows it.
    std::function<void(const QString& caption)> showMainWindow;
    // Started with the batch switch: shows the batch window alone and modeless instead of
    // the main window; closing it ends the program. Empty: the main window is shown.
    std::function<void()> showBatchWindow;
    // Shows the read-me file in the notice dialog; true when the user asked not to see
    // it again.
    std::function<bool(const QString& path)> showReadme;
    // Loads a batch project file given on the command line into the program's project
    // and lists its jobs; it reports its own failures. Empty: the file is not opened.
    std::function<bool(const QString& file)> loadBatchProject;
    // Reads the formats file beside the settings file `iniFileName` and keeps the built-in
    // formats in it (`nurListen`, the report viewer: list formats only); gives what the file
    // held that could not be read, which the start says once. Empty: no formats are read.
    std::function<QStringList(const QString& iniFileName, const QString& sprache, bool nurListen)> loadFormats;
    // Rebuilds the result tree after the file of the command line was read.
    std::function<void()> buildTree;
    // The program update check: the download page of a newer version, or blank (also when
    // no server and account are configured; then no server is asked). Waits at most 10 s.
    std::function<QString()> checkProgUpdate;
    // Opens a page in the browser; false when no browser took it.
    std::function<bool(const QString& url)> openUrl;
    // Ends the program through its normal exit; false when the user kept it open.
    std::function<bool()> endProgram;
    // Lets pending window events run between steps.
    std::function<void()> pump;
    // The screens' available rectangles, the primary first, in pixels; and the logical
    // dots per inch. Empty: one screen of 1920 x 1080 at 96.
    std::function<QList<QRect>()> screens;
    int dpiX = 96;
    int dpiY = 96;
    // The font names of the screen and of the default printer, and the printer names.
    // Empty: the system's lists.
    std::function<QStringList()> screenFonts;
    std::function<QStringList()> printerFonts;
    std::function<QStringList()> printerNames;
};

class StartupSequence {
public:
    enum class Outcome { Started, Ended, Aborted };

    StartupSequence(ProgramContext& context, ErrorPrompt& prompt, StartupPorts ports);

    // Runs the steps in order. Ended: the start stopped on purpose (no language, no
    // edition, update offered); Aborted: the user chose Abort in the error box.
    Outcome run(const StartCommandLine& commandLine);

    // The number of the step running or last run.
    int step() const { return m_step; }
    QString caption() const { return m_caption; }

    // True when `folder` holds VTR16.HVX and at least one IDXnnI0.HVX, in any case.
    static bool isDataFolder(const QString& folder);
    // "Version: 4.15.0007" for the program's version.
    static QString versionText();

private:
    Outcome runNormal(const StartCommandLine& commandLine);
    Outcome runReportViewer(const StartCommandLine& commandLine);
    // Runs `action` under the error box; false when the user chose Abort.
    bool runStep(int step, const std::function<void()>& action);
    // The report viewer's box: OK only, the start always goes on.
    void runQuiet(int step, const std::function<void()>& action, bool report);
    void pump();
    void splashText(int group, int number);
    // Reads the edition of the data folder; false when the start must end.
    bool checkEdition();
    void placeWindow();
    void loadFormats();
    void fillPrintersAndFonts();
    void showReadme();
    void openCommandLineFile(const QString& file, bool batchProjects);
    // Asks for a newer program version once the window shows; true when the user chose to
    // download it and the program ended.
    bool offerProgramUpdate();

    ProgramContext& m_context;
    clsParam& m_param;
    ErrorPrompt& m_prompt;
    StartupPorts m_ports;
    int m_step = 0;
    bool m_ended = false;
    bool m_updateCheckDue = false;
    QString m_caption;
};

} // namespace hvx
