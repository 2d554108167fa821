// vtedition: writes a synthetic data edition.
//   vtedition --out <folder> [--size sample|large] [--seed <n>] [--words <file>]

#include "tools/editionmaker/EditionMaker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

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
    parser.addOptions({out, size, seed, words});
    parser.process(app);

    edition::EditionOptions options;
    options.folder = parser.value(out);
    options.wordFile = parser.value(words);
    bool seedOk = false;
    options.seed = parser.value(seed).toULongLong(&seedOk);
    const QString sizeName = parser.value(size);
    if (options.folder.isEmpty() || !seedOk || (sizeName != u"sample" && sizeName != u"large")) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    options.size = sizeName == u"large" ? edition::EditionSize::Large : edition::EditionSize::Sample;

    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!edition::writeEdition(options, &error)) {
        std::fprintf(stderr, "vtedition: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("vtedition: %s edition written to %s in %.1f s\n", qPrintable(sizeName), qPrintable(options.folder),
                double(timer.elapsed()) / 1000.0);
    return 0;
}
