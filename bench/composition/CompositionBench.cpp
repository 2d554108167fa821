// Compositions of one OR group on an edition's register 15 against their parts searched
// alone: rows of word-group lists as the search form writes them (with and without its
// status row "Alle gültigen") and a group of several OR runs of a word and a date term.
// Each composition and each of its rows (a run between two top-level ANDs) is searched
// joined (ExecuteJoin) and term by term (Execute); the composition should cost about what
// its rows cost together, and it must find exactly the marks its rows find in common.
// Not a timed test: it prints figures for people to read, and stops with an error when a
// composition's marks differ from the intersection of its rows' marks or a search fails.
//
//   composition_bench --edition <folder> [--runs 1] [--way both|joined|terms]
//                     [--size large|sample] [--groups 'A,B,C,D,E;F,G,H,I,J;K,L,M,N,O']
//                     [--run-words 'P,Q,R'] [--run-date 01.07.2026] [--expression '<one OR group>']
//
// The default words fit the large edition (seed 1); --size sample picks words that fit the
// sample edition.

#include "search/clsSearch.h"

#include "common/ExpressionQuotes.h"
#include "bench/support/Figures.h"
#include "platform/ErrorPrompt.h"
#include "tests/support/FormExpression.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const QString kRegister = QStringLiteral("15");

// The words of the compositions, chosen per edition size so that each word group finds a
// few thousand marks of the large edition (5,000 to 8,000) and a few dozen to a few hundred
// of the sample, and the runs' date term about as many.
struct Words {
    QString groups;   // the form's rows: rows by ';', prefixes by ','
    QString runWords; // the prefixes of the OR runs, by ','
    QString runDate;  // the date of the OR runs' date term
    QString vowels;   // the vowel row beside two of the form's rows
    QString similar;  // the similarity row beside two of the form's rows
};
const Words kLarge{QStringLiteral("ABGE,NACH,ANGE,AUSS,SCHW;UNGE,VERF,UNTE,GESC,AUFG;SCHL,VERE,VERG,ZUGE,BESC"),
                   QStringLiteral("VERL,AUFS,EINS,VERZ,SCHU,VERH"), QStringLiteral("01.07.2026"),
                   QStringLiteral("AEE"), QStringLiteral("VERGEBEN")};
const Words kSample{QStringLiteral("A,S,E,V,G;B,K,Z,H,W;F,U,R,M,T"), QStringLiteral("K,Z,H,W,F,U"),
                    QStringLiteral("01.01.2026"), QStringLiteral("AE"), QStringLiteral("SONNE")};

struct Composition {
    QString name;
    QString expression;
    QStringList rows; // its runs between top-level ANDs, each searched alone as written there
    // A vowel row checks the word of the rows beside it: the composition finds some of
    // the marks its rows find in common, not all of them.
    bool narrower = false;
};

// What one search found in register 15.
struct Found {
    QSet<QString> marks;
    qsizetype entries = 0; // hit-list entries; more than marks when a mark is listed twice
};

using benchfigures::fail;
using benchfigures::loadAverage;
using benchfigures::median;

// The expression the search form writes for these rows, on the professional page.
QString formExpression(const QStringList& saveStrings) {
    QString refused;
    const QString written = compositions::formExpression(saveStrings, &refused, QStringLiteral("01.01.2026"));
    if (!refused.isEmpty() || written.isEmpty()) fail(QStringLiteral("the form refuses the rows: ") + refused);
    return written;
}

// The runs of one OR group: the text between its top-level ANDs (outside quoted values and
// brackets), the brackets that frame the whole group taken off first. Empty when the
// expression holds several OR groups.
QStringList topLevelRuns(const QString& expression) {
    const QList<hvx::expressionquotes::Quoted> quoted = hvx::expressionquotes::quotedTexts(expression);
    std::vector<bool> inQuotes(size_t(expression.size()), false);
    for (const auto& q : quoted)
        for (qsizetype i = q.open; i <= q.close && i < expression.size(); ++i) inQuotes[size_t(i)] = true;
    // Depth after each character, outside quotes.
    auto depths = [&](const QString& text, qsizetype from) {
        std::vector<int> d(size_t(text.size()), 0);
        int depth = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!inQuotes[size_t(from + i)]) {
                if (text.at(i) == u'(') ++depth;
                else if (text.at(i) == u')') --depth;
            }
            d[size_t(i)] = depth;
        }
        return d;
    };
    QString body = expression.trimmed();
    qsizetype from = expression.indexOf(body); // where body starts in expression
    for (;;) {
        if (!body.startsWith(u'(') || !body.endsWith(u')')) break;
        const std::vector<int> d = depths(body, from);
        // The first bracket closes only at the end: it frames the whole.
        if (std::find(d.begin(), d.end() - 1, 0) != d.end() - 1) break;
        body = body.mid(1, body.size() - 2);
        ++from;
    }
    const std::vector<int> d = depths(body, from);
    QStringList runs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (d[size_t(i)] != 0 || inQuotes[size_t(from + i)]) continue;
        if (body.mid(i, 6).compare(QLatin1String(") OR ("), Qt::CaseInsensitive) == 0) return {};
        if (body.mid(i, 5).compare(QLatin1String(" AND "), Qt::CaseInsensitive) == 0) {
            runs << body.mid(start, i - start).trimmed();
            start = i + 5;
        }
    }
    runs << body.mid(start).trimmed();
    return runs;
}

Composition composition(const QString& name, const QString& expression) {
    Composition c{name, expression, topLevelRuns(expression)};
    if (c.rows.isEmpty()) fail(QStringLiteral("not one OR group: ") + expression);
    return c;
}

QList<Composition> defaultCompositions(const Words& words) {
    QStringList rows;
    for (const QString& row : words.groups.split(u';', Qt::SkipEmptyParts)) {
        QStringList list;
        for (const QString& prefix : row.split(u',', Qt::SkipEmptyParts)) list << u'(' + prefix.trimmed() + QStringLiteral("*)");
        // The first row opens the mask; every further one is joined by UND.
        rows << (rows.isEmpty() ? QString() : QStringLiteral("0")) + QStringLiteral("|MAR|=|") +
                    list.join(QStringLiteral(" OR "));
    }
    if (rows.isEmpty()) fail(QStringLiteral("no word groups given"));
    QStringList withStatus = rows;
    withStatus.first().prepend(u'0');
    withStatus.prepend(QStringLiteral("|STS|<=|1")); // "Alle gültigen"

    QStringList runs;
    for (const QString& word : words.runWords.split(u',', Qt::SkipEmptyParts))
        runs << QStringLiteral("MAR = '") + word.trimmed() + QStringLiteral("*' OR ADA > ") + words.runDate;

    if (runs.isEmpty()) fail(QStringLiteral("no run words given"));
    const QString n = QString::number(rows.size());
    QList<Composition> out{
        composition(n + QStringLiteral(" word-group rows"), formExpression(rows)),
        composition(QStringLiteral("status + ") + n + QStringLiteral(" word-group rows"), formExpression(withStatus)),
        composition(QString::number(runs.size()) + QStringLiteral(" OR runs of a word and a date"),
                    runs.join(QStringLiteral(" AND ")))};
    // Two of the rows beside a vowel row and beside a similarity row.
    if (rows.size() >= 2) {
        const QStringList two = rows.mid(0, 2);
        Composition vowels = composition(QStringLiteral("2 word-group rows + vowels"),
                                         formExpression(two + QStringList{QStringLiteral("0|VOC|=|") + words.vowels}));
        vowels.narrower = true;
        out << vowels
            << composition(QStringLiteral("2 word-group rows + similarity"),
                           formExpression(two + QStringList{QStringLiteral("0|MAR|~|") + words.similar}));
    }
    return out;
}

class Bench {
public:
    Bench(QString edition, int runs) : m_edition(std::move(edition)), m_runs(runs) {
        // A long term-by-term search is what is measured here, not stopped.
        m_search.setTimeBudget(std::chrono::milliseconds(0));
    }

    // Searches `expression` m_runs times; the median in ms, and what the first run found.
    double time(bool joined, const QString& expression, Found* found) {
        std::vector<double> times;
        for (int r = 0; r < m_runs; ++r) {
            m_search.Init();
            m_search.Init_Ergebnis(-1);
            m_search.setIndexpath(m_edition);
            m_search.FileSet(kRegister);
            QElapsedTimer t;
            t.start();
            if (joined) m_search.ExecuteJoin(1, expression);
            else m_search.Execute(1, expression);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            if (m_search.ErrorCode() != 0)
                fail(QStringLiteral("%1 search of %2 failed: %3 %4")
                         .arg(joined ? "joined" : "term-by-term", expression)
                         .arg(m_search.ErrorCode())
                         .arg(m_search.ErrorDescription()));
            if (r == 0 && found) *found = read();
        }
        return median(times);
    }

private:
    Found read() {
        Found f;
        QString id, treffer;
        qint16 code = 0;
        for (qint32 k = 1;; ++k) {
            m_search.GetErgebnis(kRegister.toInt(), k, id, treffer, code);
            if (id.isEmpty()) break;
            f.marks.insert(id);
            ++f.entries;
        }
        return f;
    }

    hvx::clsSearch m_search;
    QString m_edition;
    int m_runs;
};

// The composition against its rows, one way; stops the program when the marks differ.
void measure(Bench& bench, bool joined, const Composition& c) {
    const char* way = joined ? "joined" : "term by term";
    std::vector<double> rowTimes;
    QSet<QString> common;
    for (qsizetype i = 0; i < c.rows.size(); ++i) {
        Found f;
        rowTimes.push_back(bench.time(joined, c.rows[i], &f));
        std::printf("    row %lld alone (%s): %.1f ms, %lld marks\n", static_cast<long long>(i + 1), way,
                    rowTimes.back(), static_cast<long long>(f.marks.size()));
        if (i == 0) common = f.marks;
        else common.intersect(f.marks);
    }
    Found whole;
    const double ms = bench.time(joined, c.expression, &whole);
    double sum = 0;
    for (double t : rowTimes) sum += t;
    std::printf("  %-12s %-40s composition %10.1f ms  rows alone %9.1f ms  ratio %6.2f  marks %lld  rows' intersection %lld",
                way, qPrintable(c.name), ms, sum, ms / std::max(sum, 1e-9), static_cast<long long>(whole.marks.size()),
                static_cast<long long>(common.size()));
    if (whole.entries != whole.marks.size())
        std::printf("  (%lld hit-list entries)", static_cast<long long>(whole.entries));
    std::printf("\n");
    std::fflush(stdout);
    const bool within = std::all_of(whole.marks.cbegin(), whole.marks.cend(), [&](const QString& id) { return common.contains(id); });
    if (c.narrower ? !within : whole.marks != common) {
        QStringList only, missing;
        for (const QString& id : whole.marks)
            if (!common.contains(id)) only << id;
        for (const QString& id : common)
            if (!whole.marks.contains(id)) missing << id;
        fail(QStringLiteral("%1 %2: the composition's marks are not its rows' intersection (%3 more, e.g. %4; "
                            "%5 fewer, e.g. %6)")
                 .arg(QString::fromLatin1(way), c.name)
                 .arg(only.size())
                 .arg(only.mid(0, 5).join(u','))
                 .arg(missing.size())
                 .arg(missing.mid(0, 5).join(u',')));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const QCommandLineOption edition("edition", "Edition folder.", "folder");
    const QCommandLineOption runs("runs", "Runs of each search (the median is printed).", "n", "1");
    const QCommandLineOption way("way", "joined, terms or both.", "way", "both");
    const QCommandLineOption size("size", "The edition's size the default words fit: large or sample.", "size",
                                  "large");
    const QCommandLineOption groups("groups", "Word prefixes of the form's rows: rows by ';', groups by ','.",
                                    "list");
    const QCommandLineOption runWords("run-words", "Word prefixes of the OR runs, by ','.", "list");
    const QCommandLineOption runDate("run-date", "The date of the OR runs' date term.", "dd.mm.yyyy");
    const QCommandLineOption expression("expression", "Time this one OR group against its runs instead.",
                                        "expression");
    p.addOptions({edition, runs, way, size, groups, runWords, runDate, expression});
    p.process(app);
    const QString w = p.value(way);
    const QString z = p.value(size);
    if (!p.isSet(edition) || (w != u"both" && w != u"joined" && w != u"terms") || (z != u"large" && z != u"sample")) {
        std::fputs(qPrintable(p.helpText()), stderr);
        return 2;
    }
    Words words = z == u"sample" ? kSample : kLarge;
    if (p.isSet(groups)) words.groups = p.value(groups);
    if (p.isSet(runWords)) words.runWords = p.value(runWords);
    if (p.isSet(runDate)) words.runDate = p.value(runDate);
    hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());

    const QList<Composition> compositions =
        p.isSet(expression) ? QList<Composition>{composition(QStringLiteral("given expression"), p.value(expression))}
                            : defaultCompositions(words);
    std::printf("register %s of %s, median of %d run(s) a search, load average %s\n", qPrintable(kRegister),
                qPrintable(p.value(edition)), std::max(1, p.value(runs).toInt()), qPrintable(loadAverage()));
    for (const Composition& c : compositions) {
        std::printf("  %s: %s\n", qPrintable(c.name), qPrintable(c.expression));
        for (qsizetype i = 0; i < c.rows.size(); ++i)
            std::printf("    row %lld: %s\n", static_cast<long long>(i + 1), qPrintable(c.rows[i]));
    }

    Bench bench(p.value(edition), std::max(1, p.value(runs).toInt()));
    // The register's index parts read once into the file cache, so that the first search
    // timed does not pay for the disk.
    {
        Bench warm(p.value(edition), 1);
        for (const Composition& c : compositions)
            for (const QString& row : c.rows) warm.time(true, row, nullptr);
    }
    for (const bool joined : {true, false}) {
        if ((joined && w == u"terms") || (!joined && w == u"joined")) continue;
        for (const Composition& c : compositions) measure(bench, joined, c);
    }
    std::printf("load average at the end %s\n", qPrintable(loadAverage()));
    return 0;
}
