/*
 * Provides the frame in which the start's steps run. run() clears the end flag and picks one of
 * the two starts, whose steps pass through runStep or runQuiet. Both note the step number and let
 * attempt() turn an exception into a Caught, which errorText() formats for the box. They differ in
 * what follows: runStep lets the user decide, runQuiet carries on regardless.
 */
#include "main/core/StartupSequence.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/frmInfo.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <exception>

namespace hvx {

namespace {

// The error and its number as the start-up box shows them.
struct Caught {
    int number = 0;
    QString description;
};

// A RuntimeError brings its own number, other standard exceptions get 0; anything not caught here
// passes on to the caller.
template <typename F>
bool attempt(const F& action, Caught& caught) {
    try {
        action();
        return true;
    } catch (const RuntimeError& e) {
        caught = {e.number(), QString::fromUtf8(e.what())};
    } catch (const std::exception& e) {
        caught = {0, QString::fromUtf8(e.what())};
    }
    return false;
}

QString errorText(int step, const Caught& caught) {
    // The description is filled in last, so a "%1" inside it is shown as it is and not taken for a
    // placeholder.
    return QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\n"
                          "Modul:         modMain.Main\r\n"
                          "Zeile:         %1\r\n"
                          "Fehler:        %2\r\n"
                          "Beschreibung:  %3")
        .arg(step)
        .arg(caught.number)
        .arg(caught.description);
}

} // namespace

// The context and the prompt are kept by reference and must outlive this object.
StartupSequence::StartupSequence(ProgramContext& context, ErrorPrompt& prompt, StartupPorts ports)
    : m_context(context), m_param(context.param), m_prompt(prompt), m_ports(std::move(ports)) {}

QString StartupSequence::versionText() {
    const ProgramVersion v = programVersion();
    return frmInfo::VersionText(v.major, v.minor, v.revision);
}

void StartupSequence::pump() {
    if (m_ports.pump) m_ports.pump();
}

void StartupSequence::splashText(int group, int number) {
    if (m_ports.splashText) m_ports.splashText(modSprache::GetText(group, number));
}

// False means Abort or a start that has already ended, which the caller tells apart by m_ended. An
// action that sets m_ended itself still gives true, so the caller must check the flag after such a
// step.
bool StartupSequence::runStep(int step, const std::function<void()>& action) {
    m_step = step;
    if (m_ended) return false;
    for (;;) {
        Caught caught;
        if (attempt(action, caught)) return true;
        // The zlib and zip components of the original reported their own last error in
        // further boxes; ours raise their failures as the error itself, so one box is all.
        switch (m_prompt.ask(ProgrammName(), errorText(step, caught), PromptButtons::AbortRetryIgnore,
                             PromptIcon::Critical)) {
        // Continues the for loop and runs the whole action again, so an action must bear being
        // repeated after a partial run.
        case PromptAnswer::Retry: continue;
        // Counts as success: later steps run although this one may be half done.
        case PromptAnswer::Ignore: return true;
        default: return false;
        }
    }
}

void StartupSequence::runQuiet(int step, const std::function<void()>& action, bool report) {
    m_step = step;
    Caught caught;
    // Without report the failure is dropped silently. Unlike runStep, this does not look at
    // m_ended.
    if (attempt(action, caught) || !report) return;
    m_prompt.ask(ProgrammName(),
                 errorText(step, caught) + QStringLiteral("\r\nFehler (BW-Z): 0\r\nFehler (Maq):  0"),
                 PromptButtons::OK, PromptIcon::Critical);
}

bool StartupSequence::isDataFolder(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    bool edition = false;
    bool index = false;
    // Needs exactly two digits: idx07i0.hvx matches, IDX7I0.HVX does not.
    static const QRegularExpression idx(QStringLiteral("^IDX\\d\\dI0\\.HVX$"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.compare(QLatin1String("VTR16.HVX"), Qt::CaseInsensitive) == 0)
            edition = true;
        else if (idx.match(name).hasMatch())
            index = true;
    }
    return edition && index;
}

StartupSequence::Outcome StartupSequence::run(const StartCommandLine& commandLine) {
    // Cleared so that an earlier ended run does not make runStep refuse the steps of this one.
    m_ended = false;
    if (commandLine.mode == StartCommandLine::Mode::ReportViewer) return runReportViewer(commandLine);
    return runNormal(commandLine);
}

} // namespace hvx
