// vtedition: writes a synthetic data edition.
//   vtedition --out <folder> [--size sample|large] [--seed <n>] [--words <file>]
//             [--count <register code>=<marks>]...

#include "tools/editionmaker/EditionMaker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// Checks the command line, hands the options to writeEdition and reports the outcome as exit code:
// 0 when written, 1 when writing failed, 2 for unusable values.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vtedition"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a deterministic synthetic data edition."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder to write into."), QStringLiteral("folder"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("sample or large."), QStringLiteral("size"),
                                  QStringLiteral("sample"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed (unsigned number)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption words(QStringLiteral("words"), QStringLiteral("Word list, one word a line (UTF-8)."),
                                   QStringLiteral("file"));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("Marks of one register in place of the size's number."),
                                   QStringLiteral("code=marks"));
    parser.addOptions({out, size, seed, words, count});
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    edition::EditionOptions options;
    options.folder = parser.value(out);
    options.wordFile = parser.value(words);
    bool seedOk = false;
    // Base 10 only: a value such as 0x10 clears seedOk and leads to the help text.
    options.seed = parser.value(seed).toULongLong(&seedOk);
    const QString sizeName = parser.value(size);
    bool countsOk = true;
    // "3=500" sets register code 3 to 500 marks. Without "=" the second part is empty and fails to
    // convert, as does the "5=6" left from "3=5=6". Zero marks are accepted, negative numbers are
    // not. One bad entry is enough to refuse the whole call.
    for (const QString& c : parser.values(count)) {
        bool codeOk = false, marksOk = false;
        const int code = c.section(u'=', 0, 0).toInt(&codeOk);
        const int marks = c.section(u'=', 1).toInt(&marksOk);
        if (!codeOk || !marksOk || marks < 0) countsOk = false;
        else options.counts.insert(code, marks);
    }
    // The folder has no default, so a call without --out ends here. The size names must match
    // exactly, lower case included.
    if (options.folder.isEmpty() || !seedOk || !countsOk || (sizeName != u"sample" && sizeName != u"large")) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    // Only the two names are left after the check above, so anything but large means sample.
    options.size = sizeName == u"large" ? edition::EditionSize::Large : edition::EditionSize::Sample;

    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!edition::writeEdition(options, &error)) {
        std::fprintf(stderr, "vtedition: %s\n", qPrintable(error));
        return 1;
    }
    // The timer counts milliseconds, so 2345 prints as 2.3 s.
    std::printf("vtedition: %s edition written to %s in %.1f s\n", qPrintable(sizeName), qPrintable(options.folder),
                double(timer.elapsed()) / 1000.0);
    return 0;
}
