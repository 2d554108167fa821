#pragma once
// The program start as a presenter: numbered steps that talk to the windows only through
// ports, so that a test runs the whole start without a display. The step numbers are the
// ones the start-up error box shows; the user can abort, retry or skip a failing step.

#include <QString>
#include <QStringList>
#include <functional>

namespace hvx {

class ErrorPrompt;
class clsParam;

// The words after the program name, as the start reads them.
struct StartCommandLine {
    enum class Mode { Normal, Batch, ReportViewer };
    Mode mode = Mode::Normal;
    QString file;          // the file to open at the end; blank when none
    QString editionFolder; // --edition FOLDER: the local data folder to use
    bool help = false;     // --help
    QString error;         // not blank when the words cannot be understood

    // "HVX", "BATCH", "QPF" (also with a leading "/") are switches and end the reading;
    // any other words, joined and trimmed, name a file (a report file when it holds ".qpf").
    static StartCommandLine parse(const QStringList& arguments);
    static QString helpText();
};

// What the start needs of the windows around it; an empty member does nothing.
struct StartupPorts {
    std::function<void()> showSplash;
    std::function<void(const QString& text)> splashText;
    std::function<void()> closeSplash;
    // Shows the language chooser; the chosen language lands in the settings store.
    std::function<void()> chooseLanguage;
    // Asks for a local data folder; blank when the user cancels.
    std::function<QString()> askDataFolder;
    // Reads the edition of `folder` (ending in "/"); false after it reported the failure.
    std::function<bool(const QString& folder, bool prompt, qint32& month, qint32& year)> checkEdition;
    // Creates the main window hidden, gives it its caption and shows it.
    std::function<void(const QString& caption)> showMainWindow;
    // Lets pending window events run between steps.
    std::function<void()> pump;
};

class StartupSequence {
public:
    enum class Outcome { Started, Ended, Aborted };

    StartupSequence(clsParam& param, ErrorPrompt& prompt, StartupPorts ports);

    // Runs the steps in order. Ended: the start stopped on purpose (no language, no
    // edition); Aborted: the user chose Abort in the error box.
    Outcome run(const StartCommandLine& commandLine);

    // The number of the step running or last run.
    int step() const { return m_step; }
    qint32 AusgabeMonat() const { return m_monat; }
    qint32 AusgabeJahr() const { return m_jahr; }
    QString IndexPfad() const { return m_indexPfad; }
    QString caption() const { return m_caption; }

    // True when `folder` holds VTR16.HVX and at least one IDXnnI0.HVX, in any case.
    static bool isDataFolder(const QString& folder);

private:
    // Runs `action` under the error box; false when the user chose Abort.
    bool runStep(int step, const std::function<void()>& action);
    void pump();

    clsParam& m_param;
    ErrorPrompt& m_prompt;
    StartupPorts m_ports;
    int m_step = 0;
    qint32 m_monat = 0;
    qint32 m_jahr = 0;
    QString m_indexPfad;
    QString m_caption;
};

} // namespace hvx
