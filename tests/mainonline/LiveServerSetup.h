#pragma once
// vtr-liveserver as the online tests run it: on loopback with the test certificates, over
// an edition, and the program's settings pointed at it with the tests' customer account.

#include "LiveServer.h"

#include "main/core/clsParam.h"
#include "tests/support/SampleEdition.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace livetest {

// Stops `server` (resets it) once it has received `requests` requests: the timer runs while
// the client waits for a reply, so the stop comes in the middle of the exchange it waits for.
// The timer is the caller's: the stop is given up with it.
inline void stopAfter(QTimer& timer, std::unique_ptr<hvx::LiveServer>& server, qsizetype requests) {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&timer, &server, requests] {
        if (!server || server->requests().size() < requests) return;
        timer.stop();
        server.reset();
    });
    timer.start();
}

// A file of the test certificates: "server.pem", "server.key", "ca.pem".
inline QString certs(const QString& name) { return QStringLiteral(VTR_LIVESERVER_CERTS "/") + name; }

// The server's options over `edition` (with a closing "/") with the test certificates.
inline hvx::LiveServerOptions serverOptions(const QString& edition = testsupport::sampleEdition()) {
    hvx::LiveServerOptions o;
    o.edition = edition;
    o.certificate = certs("server.pem");
    o.privateKey = certs("server.key");
    return o;
}

// Points `param` at `server`: both of its addresses, the tests' certificate authority, the
// account "000123Kunde" with the code "code", a time-out of 20 seconds.
inline void pointAt(hvx::clsParam& param, const hvx::LiveServer& server) {
    param.sethvxserver(server.baseUrl("/live"));
    param.sethvxserver2(server.baseUrl("/ws"));
    param.setCaFile(certs("ca.pem"));
    param.setKontoname("000123Kunde");
    param.setKontocode("code");
    param.setTimeout(20);
}

// A server listening with `options`, and `param` pointed at it; null (with a failure
// added) when it cannot listen.
inline std::unique_ptr<hvx::LiveServer> startServer(const hvx::LiveServerOptions& options, hvx::clsParam& param) {
    auto server = std::make_unique<hvx::LiveServer>(options);
    QString error;
    if (!server->listen(&error)) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    pointAt(param, *server);
    return server;
}

// The test's program is done with `server` (none: it was stopped): every order number the
// program drew has ended with a confirmation or a cancellation. One still open is a
// protocol fault, and fails the test that left it.
inline void endOfRun(const std::unique_ptr<hvx::LiveServer>& server) {
    if (server) server->endOfRun();
}

// The order numbers ("AuftragsNr") of the requests `server` received with `flag` set to
// TRUE ("CONFIRM", "CANCEL"), in the order they came.
inline QStringList ordersWith(const hvx::LiveServer& server, const QString& flag) {
    QStringList out;
    for (const auto& r : server.requests())
        if (r.value(flag) == u"TRUE") out << r.value(QStringLiteral("AuftragsNr"));
    return out;
}

// Where a scripted cut breaks a reply off, as a test's trace names it ("Bytes 30", "InHead").
inline std::string cutName(const hvx::LiveServer::CutAt& at) {
    static const char* const places[] = {"Bytes",       "InStatusLine", "InHead",
                                         "InBlankLine", "AfterHead",    "InBody"};
    std::string name = places[int(at.place)];
    if (at.place == hvx::LiveServer::CutPlace::Bytes) name += ' ' + std::to_string(at.bytes);
    return name;
}

// An amount as the server writes it ("249,80") read as a number.
inline double amountOf(const QString& text) { return QString(text).replace(u',', u'.').toDouble(); }

// The lines of the server's record file `file` that carry `key` among their keys (each line
// is the request's path, a tab, and its keys separated by commas); none when there is no file.
inline QStringList recordedLines(const QString& file, const QString& key) {
    QFile f(file);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.split('\t').value(1).split(',').contains(key.toLatin1())) out << QString::fromLatin1(line);
    return out;
}

// The named fields of each line of the server's record file `file` ("N", "STEP", "IDS",
// "PROTOCOL-FAULT": what follows the path and the keys), line by line; none when there is
// no file.
inline QList<QHash<QString, QString>> recordedFields(const QString& file) {
    QList<QHash<QString, QString>> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        QHash<QString, QString> field;
        for (const QString& part : QString::fromUtf8(line).split(u'\t').mid(2))
            field.insert(part.section(u'=', 0, 0), part.section(u'=', 1));
        out << field;
    }
    return out;
}

} // namespace livetest
