#pragma once
// A small HTTP server on loopback for the browser tests: answers each request from a table
// of pages by path and query, keeps a log of what it was asked (with form bodies) and can
// hold an answer back to keep a page loading.

#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

namespace webtest {

struct Page {
    int status = 200;
    QByteArray body;
    int delayMs = 0;  // the answer waits this long
    QString location{}; // for a redirect
};

struct Request {
    QString method;
    QString target; // path and query
    QByteArray body;
};

class LoopbackServer : public QTcpServer {
public:
    LoopbackServer();
    // "http://127.0.0.1:<port>"
    QString base() const;
    // Answers `target` (path and query) with `page`; unknown targets get 404.
    void route(const QString& target, Page page) { m_pages.insert(target, std::move(page)); }
    // A page from tests/fixtures/registerbrowser.
    static QByteArray fixture(const QString& name);
    // The requests so far, without the browser's own ones (favicon).
    QList<Request> log;
    // How many requests asked for `target`.
    int count(const QString& target) const;

private:
    void onConnection();
    QHash<QString, Page> m_pages;
};

} // namespace webtest
