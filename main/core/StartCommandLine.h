#pragma once
// The command line of the main program, as the start reads it.

#include <QString>
#include <QStringList>

namespace hvx {

// The words after the program name, as the start reads them.
struct StartCommandLine {
    enum class Mode { Normal, Batch, ReportViewer };
    Mode mode = Mode::Normal;
    QString file;          // the file to open at the end; blank when none
    QString editionFolder; // --edition FOLDER: the local data folder to use
    bool help = false;     // --help
    bool version = false;  // --version: the loader asks an updated program for it before switching to it
    QString error;         // not blank when the words cannot be understood

    // "HVX", "BATCH", "QPF" (also with a leading "/") are switches and end the reading;
    // any other words, joined and trimmed, name a file (a report file when it holds ".qpf").
    static StartCommandLine parse(const QStringList& arguments);
    static QString helpText();
};

} // namespace hvx
