// One-word similarity search on a large edition through the program's default path
// (Init, FileSet, ExecuteJoin) against PostgreSQL's trigram similarity over the same
// distinct words. Not a timed test: it prints figures for people to read.
//
//   simsearch_bench --edition <folder> [--words 10] [--seed 7] [--runs 3]
//                   [--pg-host 127.0.0.1 --pg-port <port> --pg-user <user>]
//
// The PostgreSQL side runs only with --pg-port; bench/simsearch/run.sh starts a
// throwaway cluster for it.

#include "search/clsSearch.h"

#include "bench/support/Figures.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

using benchfigures::median;

// Processor time of all the process's threads so far, in milliseconds.
double processorMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long peakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Words of 4 to 12 letters from the word list, upper case, drawn with the seed.
QStringList drawWords(int count, quint32 seed) {
    QFile f(QStringLiteral(VANTREL_WORD_LIST));
    QStringList pool;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString w = in.readLine().trimmed();
            if (w.size() >= 4 && w.size() <= 12 && std::all_of(w.begin(), w.end(), [](QChar c) { return c.isLetter() && c.unicode() < 256; }))
                pool << w.toUpper();
        }
    }
    QRandomGenerator rng(seed);
    QStringList out;
    while (out.size() < count && !pool.isEmpty()) out << pool.at(qsizetype(rng.bounded(quint32(pool.size()))));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const QCommandLineOption edition("edition", "Edition folder.", "folder");
    const QCommandLineOption words("words", "Number of search words.", "n", "10");
    const QCommandLineOption seed("seed", "Seed of the word draw.", "n", "7");
    const QCommandLineOption runs("runs", "Runs per word (the median of all is printed).", "n", "1");
    const QCommandLineOption pgHost("pg-host", "PostgreSQL host.", "host", "127.0.0.1");
    const QCommandLineOption pgPort("pg-port", "PostgreSQL port (none: skip).", "port");
    const QCommandLineOption pgUser("pg-user", "PostgreSQL user.", "user", "postgres");
    const QCommandLineOption given("word", "Search these words (comma-separated) instead of drawn ones.", "words");
    const QCommandLineOption noReference("no-reference", "Skip the straightforward run and its comparison.");
    p.addOptions({edition, words, seed, runs, pgHost, pgPort, pgUser, noReference, given});
    p.process(app);
    if (!p.isSet(edition)) {
        std::fputs(qPrintable(p.helpText()), stderr);
        return 2;
    }
    hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    const QString folder = p.value(edition);
    const QStringList searchWords = p.isSet(given) ? p.value(given).toUpper().split(u',', Qt::SkipEmptyParts)
                                                   : drawWords(p.value(words).toInt(), p.value(seed).toUInt());
    const int runCount = std::max(1, p.value(runs).toInt());

    // ---- Ours: the program's default path to filled hit lists.
    auto search = [&](hvx::clsSearch& s, const QString& expression, bool speedUps) {
        s.Init();
        s.setIndexpath(folder);
        s.setSimilaritySpeedUps(speedUps);
        s.FileSet(QStringLiteral("15"));
        s.ExecuteJoin(1, expression);
    };
    // The filled hit list, read through the public accessor.
    auto hitList = [](hvx::clsSearch& s) {
        QStringList out;
        QString id, treffer;
        qint16 code = 0;
        for (qint32 k = 1;; ++k) {
            s.GetErgebnis(15, k, id, treffer, code);
            if (id.isEmpty()) break;
            out << id + u'|' + treffer + u'|' + QString::number(code);
        }
        return out;
    };
    std::printf("  before: peak %.1f MiB\n", double(peakKiB()) / 1024.0);
    std::vector<double> ours;
    double oursProcessor = 0; // over the searches in `ours`
    double first = 0;
    long firstPeak = 0;
    QList<QStringList> fastHits;
    {
        hvx::clsSearch s;
        for (int r = 0; r < runCount; ++r)
            for (const QString& w : searchWords) {
                QElapsedTimer t;
                const double processorBefore = processorMs();
                t.start();
                search(s, QStringLiteral("MAR ~ '") + w + u'\'', true);
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (r == 0 && fastHits.isEmpty()) {
                    first = ms; // reads the index parts
                    firstPeak = peakKiB();
                } else {
                    ours.push_back(ms);
                    oursProcessor += processorMs() - processorBefore;
                }
                if (r == 0) {
                    fastHits << hitList(s);
                    std::printf("  %-14s %8.1f ms  %lld marks  error %d\n", qPrintable(w), ms,
                                static_cast<long long>(fastHits.back().size()), s.ErrorCode());
                }
            }
    }
    const long peak = peakKiB();
    std::printf("Vantrel similarity search (MAR ~ 'word', register 15): median %.1f ms over %zu searches, peak memory %.1f MiB\n",
                median(ours), ours.size(), double(peak) / 1024.0);
    std::printf("  processor time of all threads: %.1f ms a search (mean)\n", oursProcessor / double(std::max<size_t>(1, ours.size())));
    std::printf("  first search, which reads the register's rows into memory: %.1f ms, peak memory after it %.1f MiB\n", first,
                double(firstPeak) / 1024.0);

    // The straightforward run must find exactly the same hits, codes and order.
    if (!p.isSet(noReference)) {
        std::vector<double> plain;
        int differing = 0;
        for (qsizetype k = 0; k < searchWords.size(); ++k) {
            hvx::clsSearch s;
            QElapsedTimer t;
            t.start();
            search(s, QStringLiteral("MAR ~ '") + searchWords[k] + u'\'', false);
            plain.push_back(double(t.nsecsElapsed()) / 1e6);
            if (hitList(s) != fastHits.value(k)) {
                ++differing;
                std::printf("  %s: the straightforward run's hits differ\n", qPrintable(searchWords[k]));
            }
        }
        std::printf("Straightforward run (every row rated): median %.1f ms; hits identical to the fast run for %lld of %lld words\n",
                    median(plain), static_cast<long long>(searchWords.size() - differing),
                    static_cast<long long>(searchWords.size()));
        if (differing) return 1;
    }

    // The median time of the joined search of register 15 with `op` and each search word.
    const auto medianOfTerm = [&](const QString& op) {
        std::vector<double> times;
        hvx::clsSearch s;
        for (const QString& w : searchWords) {
            QElapsedTimer t;
            t.start();
            s.Init();
            s.setIndexpath(folder);
            s.FileSet(QStringLiteral("15"));
            s.ExecuteJoin(1, QStringLiteral("MAR ") + op + QStringLiteral(" '") + w + u'\'');
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        return median(times);
    };
    // The floor of the path: the same searches for identical marks only.
    std::printf("Identical search (MAR = 'word', the same path without rating): median %.1f ms\n",
                medianOfTerm(QStringLiteral("=")));
    // The whole mark text: a value without apostrophes also meets a text that equals it
    // once its apostrophes are removed, through ranges of the mark-text index.
    std::printf("Exact-text search (MAR == 'word'): median %.1f ms\n", medianOfTerm(QStringLiteral("==")));
    if (!p.isSet(pgPort)) return 0;

    // ---- PostgreSQL: pg_trgm over the same distinct words.
    QSqlDatabase pg = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pg"));
    pg.setHostName(p.value(pgHost));
    pg.setPort(p.value(pgPort).toInt());
    pg.setUserName(p.value(pgUser));
    pg.setDatabaseName(QStringLiteral("postgres"));
    if (!pg.open()) {
        std::fprintf(stderr, "postgres: %s\n", qPrintable(pg.lastError().text()));
        return 1;
    }
    QSqlQuery q(pg);
    auto exec = [&](const QString& sql) {
        if (!q.exec(sql)) {
            std::fprintf(stderr, "postgres: %s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    };
    exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    exec(QStringLiteral("DROP TABLE IF EXISTS words"));
    exec(QStringLiteral("CREATE TABLE words (lfd integer, wort text)"));
    {
        hvx::db::Connection w;
        w.openFile(folder + QStringLiteral("/IDX15W.HVX"));
        hvx::db::Recordset rs = w.executeNative(QStringLiteral("SELECT lfd, Wort FROM t_Marke_Wort"));
        QVariantList lfd, wort;
        for (; !rs.eof(); rs.moveNext()) {
            lfd << rs.value(0);
            wort << rs.value(1);
        }
        pg.transaction();
        QSqlQuery ins(pg);
        ins.prepare(QStringLiteral("INSERT INTO words VALUES (?, ?)"));
        ins.addBindValue(lfd);
        ins.addBindValue(wort);
        if (!ins.execBatch()) {
            std::fprintf(stderr, "postgres: %s\n", qPrintable(ins.lastError().text()));
            return 1;
        }
        pg.commit();
        std::printf("  PostgreSQL: %lld distinct words loaded\n", static_cast<long long>(lfd.size()));
    }
    // The word -> mark pairs, so that PostgreSQL can answer with marks as our search does.
    exec(QStringLiteral("DROP TABLE IF EXISTS pairs"));
    exec(QStringLiteral("CREATE TABLE pairs (id text, lfdwort integer)"));
    {
        hvx::db::Connection w;
        w.openFile(folder + QStringLiteral("/IDX15W.HVX"));
        hvx::db::Recordset rs = w.executeNative(QStringLiteral("SELECT id, lfdWort FROM \"t_Marke_Wort_Ähnlich\""));
        // Many rows a statement: one round trip per row would take minutes.
        constexpr int kRows = 4000;
        QStringList values;
        for (int i = 0; i < kRows; ++i) values << QStringLiteral("(?, ?)");
        QSqlQuery full(pg);
        full.prepare(QStringLiteral("INSERT INTO pairs VALUES ") + values.join(u','));
        qint64 total = 0;
        QVariantList chunk;
        auto flush = [&](bool last) {
            QSqlQuery partial(pg);
            QSqlQuery& q = last ? partial : full;
            if (last) {
                if (chunk.isEmpty()) return true;
                q.prepare(QStringLiteral("INSERT INTO pairs VALUES ") + values.mid(0, chunk.size() / 2).join(u','));
            }
            for (const QVariant& v : chunk) q.addBindValue(v);
            chunk.clear();
            return q.exec();
        };
        pg.transaction();
        for (; !rs.eof(); rs.moveNext()) {
            chunk << rs.value(0).toString().trimmed() << rs.value(1);
            ++total;
            if (chunk.size() == 2 * kRows && !flush(false)) {
                std::fprintf(stderr, "postgres: %s\n", qPrintable(full.lastError().text()));
                return 1;
            }
        }
        if (!flush(true)) {
            std::fprintf(stderr, "postgres: inserting the last pairs failed\n");
            return 1;
        }
        pg.commit();
        std::printf("  PostgreSQL: %lld word -> mark pairs loaded\n", static_cast<long long>(total));
    }
    exec(QStringLiteral("CREATE INDEX words_trgm ON words USING gin (wort gin_trgm_ops)"));
    exec(QStringLiteral("CREATE INDEX pairs_lfdwort ON pairs (lfdwort)"));
    exec(QStringLiteral("ANALYZE words"));
    exec(QStringLiteral("ANALYZE pairs"));
    // Each search word through `sql` (the word bound twice), every row fetched; the
    // times of all rounds, the row counts of the first printed as `what`.
    auto timeQuery = [&](const QString& sql, const char* what) {
        std::vector<double> times;
        QSqlQuery q(pg);
        q.setForwardOnly(true);
        q.prepare(sql);
        for (int r = 0; r < runCount; ++r)
            for (const QString& w : searchWords) {
                QElapsedTimer t;
                t.start();
                q.addBindValue(w);
                q.addBindValue(w);
                if (!q.exec()) {
                    std::fprintf(stderr, "postgres: %s\n", qPrintable(q.lastError().text()));
                    std::exit(1);
                }
                int n = 0;
                while (q.next()) ++n;
                times.push_back(double(t.nsecsElapsed()) / 1e6);
                if (r == 0) std::printf("  %-14s %8.2f ms  %d %s\n", qPrintable(w), times.back(), n, what);
            }
        return times;
    };
    const std::vector<double> theirs = timeQuery(
        QStringLiteral("SELECT wort, similarity(wort, ?) AS s FROM words WHERE wort % ? ORDER BY s DESC"), "similar words");
    std::printf("PostgreSQL pg_trgm (word %% 'word', GIN trigram index): median %.2f ms over %zu queries\n", median(theirs),
                theirs.size());
    std::printf("Ratio Vantrel / pg_trgm words (median): %.2f\n", median(ours) / std::max(1e-9, median(theirs)));

    // The same words answered with their marks, as our search answers: the similar words
    // joined to the word -> mark pairs.
    const std::vector<double> withMarks = timeQuery(
        QStringLiteral("SELECT p.id, w.wort, similarity(w.wort, ?) FROM words w JOIN pairs p ON p.lfdwort = w.lfd "
                       "WHERE w.wort % ?"),
        "marks");
    std::printf("PostgreSQL pg_trgm answering with marks (joined to the word -> mark pairs): median %.2f ms over %zu queries\n",
                median(withMarks), withMarks.size());
    std::printf("Ratio Vantrel / pg_trgm with marks (median): %.2f\n", median(ours) / std::max(1e-9, median(withMarks)));
    return 0;
}
