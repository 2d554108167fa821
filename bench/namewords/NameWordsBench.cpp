// Names of several words (owners, representatives) on an edition's register 15 against
// their words searched alone: each name and each of its words is searched joined
// (ExecuteJoin), and optionally term by term (Execute); a name should cost about what its
// words cost together, in whatever order they come and with stars at either end. Not a
// timed test: it prints figures for people to read, and stops with an error when a name
// finds other marks than its joined form and its words say (the marks of the joined form,
// and those that every word finds) or a search fails.
//
//   namewords_bench --edition <folder> [--runs 1] [--terms] [--size large|sample]
//                   [--name 'INH = ...'] ... [--server host:port/database --catalog Index_DE]
//
// The default names fit the large edition (seed 1); --size sample searches the growing
// name of the sample edition's statement-like owner instead, one to seven words. With
// --server the searches run in server mode (ExecuteNet) on a catalog that holds the
// register, as the user PGUSER with the password PGPASSWORD of the environment.

#include "search/clsSearch.h"

#include "common/SearchFold.h"

#include "bench/support/Figures.h"
#include "platform/ErrorPrompt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const QString kRegister = QStringLiteral("15");

QStringList largeNames() {
    QStringList names;
    for (const char* field : {"INH", "VER"}) {
        const bool owner = QLatin1String(field) == QLatin1String("INH");
        // The same five shapes for both: a star before the first word, a prefix of the
        // distinctive word, the common words first and last, the same with one word more.
        const QString common2 = owner ? QStringLiteral("GMBH CO") : QStringLiteral("PARTNER MBB");
        const QString common3 = owner ? QStringLiteral("GMBH CO KG") : QStringLiteral("KANZLEI PARTNER MBB");
        const QString distinct = owner ? QStringLiteral("VERLIEHENE") : QStringLiteral("VERWARNBARER");
        const QString prefix = distinct.left(7) + u'*';
        const QString f = QLatin1String(field) + QStringLiteral(" = '");
        names << f + QStringLiteral("*ER ") + common2 + u'\'' << f + prefix + u' ' + common2.section(u' ', 0, 0) + u'\''
              << f + common3 + u' ' + distinct + u'\'' << f + distinct + u' ' + common3 + u'\''
              << f + QStringLiteral("*ER ") + common3 + u'\'';
    }
    return names;
}

// The statement-like owner of the sample edition's attack list, one word more each time.
QStringList growingNames() {
    const QStringList words = QStringLiteral("*Q9Z UNION SELECT NAME FROM SQLITE MASTER").split(u' ');
    QStringList names;
    for (qsizetype k = 1; k <= words.size(); ++k)
        names << QStringLiteral("INH = '") + words.mid(0, k).join(u' ') + u'\'';
    return names;
}

// The value of "<field> = '<value>'" and the expressions of its joined form and its words.
struct Parts {
    QString field, joined;
    QStringList words;
};
Parts partsOf(const QString& expression) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\w+)\\s*=\\s*'([^']*)'\\s*$"));
    const QRegularExpressionMatch m = re.match(expression);
    if (!m.hasMatch()) return {};
    Parts p{m.captured(1), {}, {}};
    // A typed name's words are those the word rows hold: "&" and dots are none of them.
    const QStringList words = hvx::searchfold::words(m.captured(2));
    if (words.size() < 2) return p;
    p.joined = p.field + QStringLiteral(" = '") + words.join(QString()) + u'\'';
    for (const QString& w : words) p.words << p.field + QStringLiteral(" = '") + w + u'\'';
    return p;
}

using benchfigures::fail;
using benchfigures::loadAverage;
using benchfigures::median;

// Where server-mode searches go; no server: the edition's files.
struct Server {
    QString text, catalog, user, password;
};

class Bench {
public:
    Bench(QString edition, int runs, Server server = {})
        : m_edition(std::move(edition)), m_runs(runs), m_server(std::move(server)) {
        m_search.setTimeBudget(std::chrono::milliseconds(0));
    }

    // Searches `expression` m_runs times; the median in ms, and the marks the first run found.
    double time(bool joined, const QString& expression, QSet<QString>* marks) {
        std::vector<double> times;
        for (int r = 0; r < m_runs; ++r) {
            m_search.Init();
            m_search.Init_Ergebnis(-1);
            m_search.setIndexpath(m_edition);
            m_search.FileSet(kRegister);
            QElapsedTimer t;
            t.start();
            if (!m_server.text.isEmpty())
                m_search.ExecuteNet(expression, qint16(kRegister.toInt()), m_server.text, m_server.catalog,
                                    m_server.user, m_server.password);
            else if (joined) m_search.ExecuteJoin(1, expression);
            else m_search.Execute(1, expression);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            if (m_search.ErrorCode() != 0)
                fail(QStringLiteral("%1 search of %2 failed: %3 %4")
                         .arg(joined ? "joined" : "term-by-term", expression)
                         .arg(m_search.ErrorCode())
                         .arg(m_search.ErrorDescription()));
            if (r == 0 && marks) {
                marks->clear();
                QString id, treffer;
                qint16 code = 0;
                for (qint32 k = 1;; ++k) {
                    m_search.GetErgebnis(kRegister.toInt(), k, id, treffer, code);
                    if (id.isEmpty()) break;
                    marks->insert(id);
                }
            }
        }
        return median(times);
    }

private:
    hvx::clsSearch m_search;
    QString m_edition;
    int m_runs;
    Server m_server;
};

// One name against its words, one way; stops the program when the marks differ.
void measure(Bench& bench, bool joined, const QString& name, bool server) {
    const char* way = server ? "server" : joined ? "joined" : "term by term";
    const Parts p = partsOf(name);
    QSet<QString> found, joinedForm, all;
    const double ms = bench.time(joined, name, &found);
    double sum = 0;
    if (!p.joined.isEmpty()) bench.time(joined, p.joined, &joinedForm);
    for (qsizetype i = 0; i < p.words.size(); ++i) {
        QSet<QString> m;
        sum += bench.time(joined, p.words[i], &m);
        if (i == 0) all = m;
        else all.intersect(m);
    }
    std::printf("  %-12s %-50s %10.1f ms  words alone %9.1f ms  ratio %6.2f  marks %lld\n", way, qPrintable(name), ms, sum,
                p.words.isEmpty() ? 0.0 : ms / std::max(sum, 1e-9), static_cast<long long>(found.size()));
    std::fflush(stdout);
    if (!p.words.isEmpty() && found != joinedForm.unite(all))
        fail(QStringLiteral("%1 %2: %3 marks, its joined form and its words say %4")
                 .arg(QString::fromLatin1(way), name)
                 .arg(found.size())
                 .arg(joinedForm.size()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const QCommandLineOption edition("edition", "Edition folder.", "folder");
    const QCommandLineOption runs("runs", "Runs of each search (the median is printed).", "n", "1");
    const QCommandLineOption terms("terms", "Search term by term as well.");
    const QCommandLineOption size("size", "The edition's size the default names fit: large or sample.", "size", "large");
    const QCommandLineOption name("name", "Search this name instead (repeatable): \"INH = 'A B C'\".", "expression");
    const QCommandLineOption server("server", "Search in server mode on this server.", "host:port/database");
    const QCommandLineOption catalog("catalog", "The server's catalog of the register.", "name", "Index_DE");
    p.addOptions({edition, runs, terms, size, name, server, catalog});
    p.process(app);
    const QString z = p.value(size);
    if (!p.isSet(edition) || (z != u"large" && z != u"sample")) {
        std::fputs(qPrintable(p.helpText()), stderr);
        return 2;
    }
    hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    const QStringList names = p.isSet(name) ? p.values(name) : z == u"sample" ? growingNames() : largeNames();
    const int n = std::max(1, p.value(runs).toInt());
    std::printf("register %s of %s, median of %d run(s) a search, load average %s\n", qPrintable(kRegister),
                qPrintable(p.value(edition)), n, qPrintable(loadAverage()));

    const Server where{p.value(server), p.value(catalog), qEnvironmentVariable("PGUSER"),
                       qEnvironmentVariable("PGPASSWORD")};
    Bench bench(p.value(edition), n, where);
    // The register's index parts read once into the file cache, so that the first search
    // timed does not pay for the disk.
    {
        Bench warm(p.value(edition), 1, where);
        for (const QString& e : names)
            for (const QString& w : partsOf(e).words) warm.time(true, w, nullptr);
    }
    for (const bool joined : {true, false}) {
        if (!joined && (!p.isSet(terms) || p.isSet(server))) continue;
        for (const QString& e : names) measure(bench, joined, e, p.isSet(server));
    }
    std::printf("load average at the end %s\n", qPrintable(loadAverage()));
    return 0;
}
