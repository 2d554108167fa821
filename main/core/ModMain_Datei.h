#pragma once
// The file commands of the main window (Open, Save, Save As, Close) and the program exit.
// They work on the program's one current result and reach the windows only through
// ports, so tests drive them with scripted prompts and a scripted file dialog.

#include "main/core/WindowPlacement.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace hvx {

struct ProgramContext;

// One open or save dialog.
struct FileDialogRequest {
    bool save = false;
    QString startFolder;
    QString fileName;       // shown at first (Open: the file preselected, may be blank)
    QStringList filters;    // "Vantrel Recherchen (*.vtr)"
    int selectedFilter = 0; // index into filters
    QString defaultSuffix;  // "vtr" or "qpf"
    QString title;          // blank: the program's name
};

struct FileCommandPorts {
    // Shows the dialog; the chosen file, blank on Cancel. Empty: Cancel.
    std::function<QString(const FileDialogRequest&)> fileDialog;
    // Disables the main window and shows the progress bar (true), or undoes it (false).
    std::function<void(bool busy)> setBusy;
    std::function<void(const QString& caption)> setCaption;
    // Rebuilds the result tree (no list selected); shows the start page without lists.
    std::function<void()> buildTree;
    // Makes the main window forget which list it showed last.
    std::function<void()> forgetLastList;
    // Loads a batch project into the batch list; empty while the program has no batch
    // window, and a project file is then not opened.
    std::function<bool(const QString& file)> loadBatchProject;
    // The main window's state and normal frame in pixels, with its logical resolution.
    std::function<WindowPlacement::State()> windowState;
    std::function<QRect()> windowFrame;
    int dpiX = 96;
    int dpiY = 96;
    // Lets pending events run.
    std::function<void()> pump;
    // Closes every window for good (their close handling runs) and ends the event loop.
    std::function<void()> closeAllWindows;
};

namespace ModMain {

// The filter lists of the dialogs: all five for Open, result and report files for Save.
QStringList OpenFilters();
QStringList SaveFilters();

// File Open. False only when a step failed (the reader reports its own errors); Cancel
// is true.
bool OpenFile(ProgramContext& context, const FileCommandPorts& ports);

// Reads a result file into the current result, whose lists it adds to (`replace`: which
// it first clears), under the progress window with its Cancel. A file that does not exist
// or does not read as a result file (a text, an empty or a damaged file, one that cannot
// be read) is refused with one box in the program language. The file is read into a
// result of its own first, so that a refused or cancelled load leaves the current result
// as it was.
enum class LoadOutcome {
    Refused,   // no result file: told once, nothing read
    Cancelled, // the user stopped it in the progress window: nothing changed
    Partly,    // read, but a step failed (the reader said so)
    Loaded,    // read whole
};
LoadOutcome LoadResultFile(ProgramContext& context, const QString& file, bool replace = false);

// File Save (`saveAs` false: without a dialog when the result has a name) and Save As.
// True only when the result was written: Cancel, No at the overwrite question, a save
// cancelled in the progress window and a failed write are false, and the result then
// stays changed and keeps its file name (so the title), and the results folder setting
// stays where it was.
bool SaveFile(ProgramContext& context, const FileCommandPorts& ports, bool saveAs);

// File Close (`list` 0) or the removal of one list. True when the result was cleared
// or the list removed; false when the user kept it or its saving failed.
bool CloseFile(ProgramContext& context, const FileCommandPorts& ports, qint16 list);

// The caption for the current result: the program name with the file name, or with the
// edition's month and year for local data.
QString Caption(const ProgramContext& context);

// The program exit. Asks to save a changed result, stores the window placement and the
// display format, saves the settings and closes every window. False when the user
// cancelled or the save failed (the program goes on); true when the program ends. Runs
// once: a call while it runs or after it ended returns at once.
bool ProgrammBeenden(ProgramContext& context, const FileCommandPorts& ports);

// Releases the current result and closes every window.
void UnloadAllForms(ProgramContext& context, const FileCommandPorts& ports);

// A list name as a file name: trimmed, blank gives "temp"; blank, ? / \ * < > | " : and
// control characters become "_", as does a leading "-"; "." and ".." become "_" and "__".
QString SafeFileName(const QString& text);

} // namespace ModMain
} // namespace hvx
