// vtr-liveserver: serves the live update protocol from a data edition on 127.0.0.1.
#include "LiveServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGINT and SIGTERM end the event loop through a socket pair: the handler only writes.
int g_stop[2] = {-1, -1};

// The exit status of a run that had protocol faults.
constexpr int kProtocolFaults = 3;

// Runs in signal context, where little more than a plain write is allowed, so no Qt call may be
// added here. The byte's value does not matter: its arrival at the other end of the pair wakes the
// notifier set up in main, which then quits the event loop outside the handler.
void onStopSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_stop[0], &c, 1);
}

} // namespace

// Declares the options, turns them into LiveServerOptions, scripts the faults, listens, and then
// serves until a signal ends the event loop. An option value refused on the way returns 2 before
// the server listens, so a caller that has read the printed address knows the whole command line
// was accepted.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vtr-liveserver"));
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Answers the live update protocol over TLS on 127.0.0.1 from a data edition.\n"
                       "Stopped (SIGINT, SIGTERM), it reports every order number left open.\n"
                       "Exit status: 0 when the run kept every order number to its story and each ended;\n"
                       "3 when it had protocol faults (a request that broke a story, a number left open),\n"
                       "each told on standard error; 2 for an option value it cannot use; 1 when it\n"
                       "cannot listen or is given an option it does not know."));
    p.addHelpOption();
    // The macro has to be a string literal, set when the program is built, because QStringLiteral
    // works on literals alone. It is the folder from which the default certificate and key are
    // taken.
    const QString certs = QStringLiteral(VTR_LIVESERVER_CERTS);
    QCommandLineOption edition(QStringLiteral("edition"), QStringLiteral("Folder of the data edition."), QStringLiteral("dir"));
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one, printed)."), QStringLiteral("n"),
                            QStringLiteral("0"));
    QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("Server certificate (PEM)."), QStringLiteral("file"),
                            certs + QStringLiteral("/server.pem"));
    QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Its private key (PEM)."), QStringLiteral("file"),
                           certs + QStringLiteral("/server.key"));
    // Amounts are text with a decimal comma and are handed on as text; main does not convert them
    // to numbers.
    QCommandLineOption credit(QStringLiteral("credit"), QStringLiteral("Starting credit."), QStringLiteral("amount"),
                              QStringLiteral("250,00"));
    QCommandLineOption price(QStringLiteral("price-full"), QStringLiteral("Price per mark in full format."),
                             QStringLiteral("amount"), QStringLiteral("1,00"));
    // May be given once per register, as may the other options that are read with values() below.
    // Semicolons part the four prices because the comma is already the decimal sign within each.
    QCommandLineOption registerPrice(
        QStringLiteral("register-price"),
        QStringLiteral("Prices per mark of one register: ISO=list;short;full;logo (negative: format not offered)."),
        QStringLiteral("spec"));
    QCommandLineOption flatRate(QStringLiteral("flat-rate"), QStringLiteral("A register of the account's flat rate."),
                                QStringLiteral("ISO"));
    QCommandLineOption record(QStringLiteral("record"), QStringLiteral("Append each request (path, keys) to this file."),
                              QStringLiteral("file"));
    // Each use adds one fault, and the loop further down scripts them in the order of the command
    // line. A name listed here must also be known to faultFromName, except cut:N, which main
    // parses itself because it carries a number.
    QCommandLineOption fault(QStringLiteral("fault"),
                             QStringLiteral("Fault for the next request, in order (wrong-number, missing-number, 404, "
                                            "500, html-page, blank, short-count, delay, close-mid-body, cut:N (the reply's first N bytes, "
                                            "0 included, then the connection closes), "
                                            "redirect-off-host, redirect-http, oversize, bad-compressed, short-archive; hostile replies, each "
                                            "spoiling the first reply it can: other-id, not-image, "
                                            "pipe-translation, tab-translation, no-records; servers that stay silent until the client gives up: "
                                            "silent (the connection, not even the TLS handshake), silent-reply (the request "
                                            "read, never answered), stall-mid-body (half the reply, then nothing))."),
                             QStringLiteral("name"));
    QCommandLineOption updatePage(QStringLiteral("update-page"),
                                  QStringLiteral("Download page the program update check answers (blank: none)."),
                                  QStringLiteral("url"));
    QCommandLineOption updateArchive(QStringLiteral("update-archive"),
                                     QStringLiteral("Signed update archive a program update download delivers."),
                                     QStringLiteral("file"));
    QCommandLineOption preselectionPrice(QStringLiteral("preselection-price"),
                                         QStringLiteral("Price of a manual preselection (default: full price per hit)."),
                                         QStringLiteral("amount"));
    QCommandLineOption smtpServer(QStringLiteral("smtp-server"),
                                  QStringLiteral("Mail server the preselection reply names (host[:port])."),
                                  QStringLiteral("host"));
    QCommandLineOption smtpUser(QStringLiteral("smtp-user"), QStringLiteral("Its user."), QStringLiteral("name"));
    QCommandLineOption smtpPassword(QStringLiteral("smtp-password"), QStringLiteral("Its password."),
                                    QStringLiteral("password"));
    QCommandLineOption orderAddress(QStringLiteral("order-address"),
                                    QStringLiteral("Address the preselection order goes to."), QStringLiteral("address"));
    QCommandLineOption noMailAccount(QStringLiteral("no-mail-account"),
                                     QStringLiteral("The preselection reply names no mail account."));
    // The parser keeps its own copies of the options; the local objects serve afterwards as keys
    // for isSet, value and values. Options can be added in several groups, as here, as long as all
    // of them are in before process is called.
    p.addOptions({edition, port, cert, key, credit, price, registerPrice, flatRate, record, fault, updatePage, updateArchive,
                  preselectionPrice, smtpServer, smtpUser, smtpPassword, orderAddress, noMailAccount});

    // ---- the live update wizard ----
    QCommandLineOption priceLogo(QStringLiteral("price-logo"), QStringLiteral("Price per logo."),
                                 QStringLiteral("amount"), QStringLiteral("0,20"));
    // Without a value name this is a plain switch, so it is read with isSet and not with value.
    QCommandLineOption refuseConfirm(QStringLiteral("refuse-confirm"),
                                     QStringLiteral("Refuse every order confirmation with an error page."));
    p.addOptions({priceLogo, refuseConfirm});

    // ---- the update of hits ----
    // Records newer than the edition, the server's logos, failing translations.
    QCommandLineOption changed(QStringLiteral("changed"),
                               QStringLiteral("A record the server holds changed: ID=STATUS (status byte, e.g. 50)."),
                               QStringLiteral("spec"));
    QCommandLineOption logo(QStringLiteral("logo"), QStringLiteral("A logo the server delivers for a mark: ID=file."),
                            QStringLiteral("spec"));
    QCommandLineOption failTranslation(QStringLiteral("fail-translation"),
                                       QStringLiteral("A translation request whose text contains this fails."),
                                       QStringLiteral("text"));
    p.addOptions({changed, logo, failTranslation});
    // On --help or an option it does not know, process prints its text and ends the program
    // itself, with status 1 for the unknown option. The code below therefore runs with a command
    // line that parsed, and has just the values left to check.
    p.process(app);
    // The parser has no notion of a required option, and this one has no default to fall back on,
    // so its absence is tested by hand.
    if (!p.isSet(edition)) {
        std::fprintf(stderr, "vtr-liveserver: --edition is required\n");
        return 2;
    }
    hvx::LiveServerOptions o;
    o.edition = p.value(edition);
    o.port = quint16(p.value(port).toUInt());
    o.certificate = p.value(cert);
    o.privateKey = p.value(key);
    o.credit = p.value(credit);
    o.priceFull = p.value(price);
    o.priceLogo = p.value(priceLogo);
    o.refuseConfirmations = p.isSet(refuseConfirm);
    for (const QString& spec : p.values(registerPrice)) {
        const qsizetype eq = spec.indexOf(u'=');
        // The equals sign must stand at index 2, which forces a two-letter register, and four
        // fields must follow. "de=0,10;0,20;1,00;0,20" passes and is stored under "DE" with the
        // text after the sign; "DE=1,00" has one field and ends the run with 2. A format that is
        // not offered still needs its field, or the later ones would shift.
        if (eq != 2 || spec.mid(eq + 1).split(u';').size() != 4) {
            std::fprintf(stderr, "vtr-liveserver: --register-price wants ISO=list;short;full;logo\n");
            return 2;
        }
        o.registerPrices.insert(spec.left(2).toUpper(), spec.mid(eq + 1));
    }
    for (const QString& iso : p.values(flatRate)) o.flatRate << iso.toUpper();
    o.preselectionPrice = p.value(preselectionPrice);
    // The switch is negative and the field positive, hence the negation: the reply names a mail
    // account unless --no-mail-account is given.
    o.preselectionMail = !p.isSet(noMailAccount);
    // These four options have no default in the parser, so value would return an empty string when
    // they are absent. The isSet tests leave the defaults of LiveServerOptions in place in that
    // case.
    if (p.isSet(smtpServer)) o.mailServer = p.value(smtpServer);
    if (p.isSet(smtpUser)) o.mailUser = p.value(smtpUser);
    if (p.isSet(smtpPassword)) o.mailPassword = p.value(smtpPassword);
    if (p.isSet(orderAddress)) o.orderAddress = p.value(orderAddress);
    // Needs no isSet test, since an empty string is a meaning of its own here: the program update
    // check then answers with an empty body.
    o.updatePage = p.value(updatePage);
    // The archive is read whole into memory before the server starts, so replacing the file during
    // a run does not change what is delivered.
    if (p.isSet(updateArchive)) {
        QFile archive(p.value(updateArchive));
        if (!archive.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "vtr-liveserver: cannot read %s\n", qPrintable(archive.fileName()));
            return 2;
        }
        o.updateArchive = archive.readAll();
    }
    for (const QString& spec : p.values(changed)) {
        bool numeric = false;
        // The status is what follows the first equals sign: "DE123=50" gives the id DE123 and the
        // status 50. The range test keeps the number within one byte, and a spec without a number,
        // such as "DE123=", is refused because the conversion fails.
        const int status = spec.section(u'=', 1).toInt(&numeric);
        if (!spec.contains(u'=') || !numeric || status < 0 || status > 255) {
            std::fprintf(stderr, "vtr-liveserver: --changed wants ID=STATUS (0 to 255)\n");
            return 2;
        }
        o.changedStatus.insert(spec.section(u'=', 0, 0), status);
    }
    for (const QString& spec : p.values(logo)) {
        // Section 1 without an end runs to the end of the text, so a file path may itself hold an
        // equals sign; the id is what stands before the first one.
        QFile file(spec.section(u'=', 1));
        if (!spec.contains(u'=') || !file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "vtr-liveserver: --logo wants ID=file of a readable file\n");
            return 2;
        }
        o.logos.insert(spec.section(u'=', 0, 0), file.readAll());
    }
    o.failTranslations = p.values(failTranslation);
    // Set before the server exists, so that no fault goes by unobserved. Each one is written and
    // flushed as it happens, which lets a script watching standard error tie it to the request it
    // has just caused.
    hvx::LiveServer::setProtocolFaultObserver([](const QString& why) {
        std::fprintf(stderr, "vtr-liveserver: protocol fault: %s\n", qPrintable(why));
        std::fflush(stderr);
    });
    hvx::LiveServer server(o);
    if (p.isSet(record)) server.setRecordFile(p.value(record));
    for (const QString& name : p.values(fault)) {
        // A cut is taken out before the lookup by name. The four characters of the prefix are
        // skipped, so "cut:120" gives 120 and "cut:0" gives 0, which is valid; "cut:" and "cut:-1"
        // are refused.
        if (name.startsWith(QStringLiteral("cut:"))) {
            bool ok = false;
            const qsizetype bytes = name.mid(4).toLongLong(&ok);
            if (!ok || bytes < 0) {
                std::fprintf(stderr, "vtr-liveserver: a cut needs a byte count of 0 or more: %s\n", qPrintable(name));
                return 2;
            }
            server.scriptCut({hvx::LiveServer::CutPlace::Bytes, bytes});
            continue;
        }
        hvx::LiveServer::Fault f;
        // f has no value until faultFromName succeeds, so it must not be used before this test.
        if (!hvx::LiveServer::faultFromName(name, f)) {
            std::fprintf(stderr, "vtr-liveserver: unknown fault %s\n", qPrintable(name));
            return 2;
        }
        server.scriptFault(f, 30000);
    }
    QString error;
    if (!server.listen(&error)) {
        std::fprintf(stderr, "vtr-liveserver: %s\n", qPrintable(error));
        return 1;
    }
    // Printed after listen has succeeded, since with port 0 the real port is not known earlier.
    // The flush matters when standard output is a pipe: the line would otherwise sit in the buffer
    // while exec blocks, and a script waiting for the address would hang.
    std::printf("%s\n", qPrintable(server.baseUrl(QStringLiteral("/live"))));
    std::fflush(stdout);
    // Stopped (Ctrl+C, kill), the server tells the end of the program's run: every order
    // number still open is a protocol fault, on standard error and in the record file.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_stop) == 0) {
        auto* stop = new QSocketNotifier(g_stop[1], QSocketNotifier::Read, &app);
        QObject::connect(stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        // The handlers go in last, once the pair and its notifier exist, so a signal cannot reach
        // a handler that has nowhere to write. If the pair cannot be made, the signals keep their
        // default action and end the program without the report below.
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
    }
    const int status = app.exec();
    // Has to come before the faults are counted, so that those it adds for open orders are in the
    // total and in the exit status.
    const QStringList open = server.endOfRun();
    const qsizetype faults = server.protocolFaults().size();
    std::fprintf(stderr, "vtr-liveserver: %lld protocol fault(s) in the run\n", static_cast<long long>(faults));
    std::fprintf(stderr, "vtr-liveserver: %lld order number(s) left open at the end of the run\n",
                 static_cast<long long>(open.size()));
    // A script that drove the program against the server learns from the status alone
    // whether the vendor would have heard one story under every number.
    if (status == 0 && faults > 0) return kProtocolFaults;
    // quit ends the loop with 0, so a stopped run without faults returns 0; any other status of
    // the loop is passed on and takes precedence over the fault status.
    return status;
}
