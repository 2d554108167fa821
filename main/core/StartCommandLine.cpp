/*
 * Turns the program's arguments into a start mode, a file and a few options. A first pass takes
 * out the options wherever they stand and collects the other words; the first of these then
 * decides between a switch and a file name.
 */
#include "main/core/StartCommandLine.h"

namespace hvx {

namespace {

// The match is exact and case-sensitive: BATCH and /BATCH are switches, while batch is read as a
// file name.
bool isSwitch(const QString& word, const char* name) {
    const QString n = QString::fromLatin1(name);
    return word == n || word == QLatin1Char('/') + n;
}

} // namespace

StartCommandLine StartCommandLine::parse(const QStringList& arguments) {
    StartCommandLine result;
    QStringList words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            result.help = true;
        } else if (a == QLatin1String("--version")) {
            result.version = true;
        } else if (a == QLatin1String("--edition")) {
            // A missing or blank folder ends the reading at once; options read before it stay set
            // in the result, later arguments are not looked at.
            if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty()) {
                result.error = QStringLiteral("--edition needs a folder");
                return result;
            }
            // Steps over the folder as well, so that it does not end up among the words.
            result.editionFolder = arguments[++i];
        } else if (a.startsWith(QLatin1String("--edition="))) {
            result.editionFolder = a.mid(10);
        } else {
            // Unknown options land here too and so become part of a file name.
            words << a;
        }
    }
    if (words.isEmpty())
        return result;
    // The first word decides; words after a switch are ignored.
    const QString first = words.first();
    if (isSwitch(first, "HVX"))
        return result;
    if (isSwitch(first, "BATCH")) {
        result.mode = Mode::Batch;
        return result;
    }
    if (isSwitch(first, "QPF")) {
        result.mode = Mode::ReportViewer;
        return result;
    }
    // Joining restores a path with spaces that arrived unquoted: "My" and "report.qpf" become "My
    // report.qpf".
    const QString text = words.join(QLatin1Char(' ')).trimmed();
    // The text may hold .qpf anywhere and in any case, so a closing quote after it does not
    // matter.
    if (text.toLower().contains(QLatin1String(".qpf")))
        result.mode = Mode::ReportViewer;
    result.file = text;
    return result;
}

QString StartCommandLine::helpText() {
    return QStringLiteral(
        "Usage: Vantrel [--edition FOLDER] [HVX | BATCH | QPF | FILE]\n"
        "\n"
        "  (nothing), HVX, /HVX   normal start\n"
        "  BATCH, /BATCH          start with the batch window\n"
        "  QPF, /QPF              start the report viewer\n"
        "  FILE                   open a file: a batch project (.vtp) in the batch window,\n"
        "                         a report file (.qpf) in the report viewer, any other\n"
        "                         as a result file\n"
        "  --edition FOLDER       use the local data edition in FOLDER as the data source\n"
        "  --version              show the program's version\n"
        "  --help                 show this text\n");
}

} // namespace hvx
