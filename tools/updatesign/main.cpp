// vtr-updatesign: the vendor's side of program updates. "keygen" makes a key pair; the
// public key goes into an installation's data folder as update-key.pub. "pack" signs an
// update's files and writes the archive the live update server delivers.
#include "UpdateSigner.h"

#include "platform/SpecialFolders.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace hvx;

// Picks the command from the positional arguments and reports through the exit status: 0 when the
// files are written, 1 with one line on standard error when a well-formed command fails, 2 with
// the help text when the arguments fit neither command.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vtr-updatesign"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Makes update keys and signed program update archives.\n"
        "  keygen SECRET PUBLIC    write a new key pair\n"
        "  pack -k SECRET -V VERSION [--program F]... [--data F]... [--fonts F]... -o ARCHIVE"));
    p.addHelpOption();
    QCommandLineOption key({QStringLiteral("k"), QStringLiteral("key")}, QStringLiteral("Secret key file."),
                           QStringLiteral("file"));
    QCommandLineOption version({QStringLiteral("V"), QStringLiteral("update-version")},
                               QStringLiteral("Version of the update (major.minor.revision)."), QStringLiteral("v"));
    QCommandLineOption program(QStringLiteral("program"), QStringLiteral("A file beside the executables."),
                               QStringLiteral("file"));
    QCommandLineOption data(QStringLiteral("data"), QStringLiteral("A file of the program data folder."),
                            QStringLiteral("file"));
    QCommandLineOption fonts(QStringLiteral("fonts"), QStringLiteral("A font for the user's font folder."),
                             QStringLiteral("file"));
    QCommandLineOption out({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("Archive to write."),
                           QStringLiteral("file"));
    // The trailer is the default: the option is negated when it is passed to makeArchive.
    QCommandLineOption noTrailer(QStringLiteral("no-trailer"), QStringLiteral("Leave out the check-sum trailer."));
    p.addOptions({key, version, program, data, fonts, out, noTrailer});
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("keygen or pack"));
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // options that parsed.
    p.process(app);
    const QStringList args = p.positionalArguments();
    QString error;
    // value(0) yields an empty string when no argument was given, and the size check makes args[1]
    // and args[2] valid. A failed writeKeyPair falls through to the error line at the end.
    if (args.value(0) == u"keygen" && args.size() == 3) {
        if (update::writeKeyPair(args[1], args[2], &error)) return 0;
    } else if (args.value(0) == u"pack" && args.size() == 1 && p.isSet(key) && p.isSet(version) && p.isSet(out)) {
        // A key that cannot be read comes back empty and is reported by the chain below.
        const QByteArray secret = update::readBase64File(p.value(key), 64);
        QList<std::pair<update::Place, QString>> files;
        // Files are grouped by place, whatever their order on the command line: "--fonts a
        // --program b" gives b, then a. Each option may be repeated.
        for (const QString& f : p.values(program)) files.append({update::Place::Program, f});
        for (const QString& f : p.values(data)) files.append({update::Place::Data, f});
        for (const QString& f : p.values(fonts)) files.append({update::Place::Fonts, f});
        // Receives the parsed numbers only to check the form; the archive gets the version as the
        // text that was typed.
        int v[3];
        // The first failing check names the error, so a bad key hides a bad version. Signing
        // starts only after all three pass, and the output file is touched only once a non-empty
        // archive exists.
        if (secret.isEmpty()) error = QStringLiteral("the secret key cannot be read");
        else if (!update::parseVersion(p.value(version), v)) error = QStringLiteral("the version is not major.minor.revision");
        else if (files.isEmpty()) error = QStringLiteral("no files");
        else if (const QByteArray archive = update::makeArchive(p.value(version), files, secret, !p.isSet(noTrailer), &error);
                 !archive.isEmpty() && writeFileAtomically(p.value(out), archive, &error))
            return 0;
    } else {
        // Ends the process with status 2, so the error line below is never reached with an empty
        // message from here.
        p.showHelp(2);
    }
    std::fprintf(stderr, "vtr-updatesign: %s\n", qPrintable(error));
    return 1;
}
