// The large result: save and load, spreadsheet export and the result browser, measured on
// the records of the large edition, each beside its anchor from the same run. Not a timed
// test: it prints figures for people to read. bench/largeresult/run.sh runs it with the
// openpyxl side.
//
//   largeresult_bench --edition <folder> [--words A,B,C,D] [--rounds 5]
//                     [--parts file,xlsx,browser] [--xlsx-rows 10000] [--out <folder>]
//
// The parts "load" and "save" run that step of the file part alone, for a profiler.

#include "LargeResult.h"
#include "Parts.h"

#include "platform/ErrorPrompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const QCommandLineOption edition("edition", "Edition folder.", "folder");
    // Eight words whose similarity lists on the large edition (seed 1) hold 10,521 to
    // 18,104 marks, 104,794 in all.
    const QCommandLineOption words("words", "Search words, one list each.", "words",
                                   "GARTEN,ENDE,REGEN,STERN,ELEND,WASSER,STEIN,LINDE");
    const QCommandLineOption rounds("rounds", "Rounds of each measurement.", "n", "5");
    const QCommandLineOption parts("parts", "Parts to run.", "list", "file,xlsx,browser");
    const QCommandLineOption xlsxRows("xlsx-rows", "Rows of the export.", "n", "10000");
    const QCommandLineOption out("out", "Folder for the export and its cells.", "folder", QDir::tempPath());
    p.addOptions({edition, words, rounds, parts, xlsxRows, out});
    p.process(app);
    if (!p.isSet(edition)) {
        std::fputs(qPrintable(p.helpText()), stderr);
        return 2;
    }
    hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    const QString file = largeresult::resultFile(p.value(edition), p.value(words).split(u','));
    const int n = std::max(1, p.value(rounds).toInt());
    const QStringList chosen = p.value(parts).split(u',');
    if (chosen.contains(QStringLiteral("file"))) largeresult::fileRounds(file, n);
    for (const QString step : {QStringLiteral("load"), QStringLiteral("save")})
        if (chosen.contains(step)) largeresult::stepRounds(file, n, step);
    if (chosen.contains(QStringLiteral("xlsx"))) largeresult::exportRounds(file, n, p.value(xlsxRows).toInt(), p.value(out));
    if (chosen.contains(QStringLiteral("browser"))) largeresult::browserRounds(file, n);
    return 0;
}
