// Mark values that leave a word out ("!WORD") on an edition's register 15 against their
// parts: the same value written as the list of word groups it is read as ("(!WORD)",
// "(WORD !OTHER)"), each of its words searched alone, and for a value of one left-out word
// the same marks asked with "<>" (MAR <> 'WORD'). Each is searched joined (ExecuteJoin), and
// with --terms term by term (Execute). Not a timed test: it prints figures for people to
// read, and stops with an error when a value finds other marks than its group list, than
// "<>", or than the edition's own word rows say (the marks with every kept word and none of
// the left-out ones; without a kept word, the register's marks less those with the word),
// or when a search fails. Two refused values are timed as well: a "!" left without its word
// (130) and a "!" before a goods word (131).
//
//   notword_bench --edition <folder> [--runs 1] [--terms] [--value "MAR = 'A !B'"] ...
//                 [--keep-going]
//
// The default values are drawn from the edition: its most frequent mark word F, a word R of
// a single mark, and the word B most often beside F in a mark: "!F", "!R", "F !B", "R !F".
// --keep-going prints a difference and goes on, for a program that reads the "!" otherwise.

#include "bench/support/Figures.h"
#include "common/SearchFold.h"
#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "search/clsSearch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const QString kRegister = QStringLiteral("15");

using benchfigures::fail;
using benchfigures::loadAverage;
using benchfigures::median;

using Marks = QSet<QString>;

bool g_keepGoing = false;

// A difference in the marks: the end of the program, or a line of the figures.
void differs(const QString& text) {
    if (!g_keepGoing) fail(text);
    std::printf("    DIFFERS: %s\n", qPrintable(text));
}

QString partFile(const QString& edition, int part) {
    return edition + QStringLiteral("/IDX%1I%2.HVX").arg(kRegister).arg(part);
}

// A mark value of words, some with "!" in front: the words kept and those left out, folded
// as the edition's word rows are written.
struct Value {
    QString text; // as typed, inside the quotes
    QStringList kept, left;
};

bool parseValue(const QString& expression, Value& out) {
    static const QRegularExpression re(QStringLiteral("^\\s*MAR\\s*=\\s*'([^'()]*)'\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(expression);
    if (!m.hasMatch()) return false;
    out = Value{m.captured(1).trimmed(), {}, {}};
    for (const QString& token : out.text.split(u' ', Qt::SkipEmptyParts)) {
        const bool left = token.startsWith(u'!');
        const QStringList words = hvx::searchfold::words(left ? token.mid(1) : token);
        if (words.size() != 1) return false;
        (left ? out.left : out.kept) << words.first();
    }
    return !out.left.isEmpty();
}

QString mar(const char* op, const QString& value) {
    return QStringLiteral("MAR %1 '%2'").arg(QLatin1String(op), value);
}

// The edition's own word rows, read apart from the search: the marks of a word as a joined
// search reads them (the mark's own words) and as a search term by term does (its words
// with their translations and synonyms), and the register's marks.
class Rows {
public:
    explicit Rows(QString edition) : m_edition(std::move(edition)) {
        for (int part = 0; part <= 9; ++part) {
            hvx::db::Connection c;
            c.openFile(partFile(m_edition, part));
            hvx::db::Recordset rs = c.executeNative(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM t_Marke"));
            m_marks += rs.value(0).toLongLong();
        }
    }

    qint64 registerMarks() const { return m_marks; }

    // The marks with `word` (a copy that shares the cached set).
    Marks of(const QString& word, bool joined) {
        QHash<QString, Marks>& cache = joined ? m_joined : m_terms;
        if (const auto it = cache.constFind(word); it != cache.constEnd()) return *it;
        Marks ids;
        const QString sql =
            joined ? QStringLiteral("SELECT ID FROM t_Identisch WHERE Identisch = ?")
                   : QStringLiteral("SELECT ID FROM t_Wort WHERE Identisch = ? OR \"Übersetzung\" = ? "
                                    "OR Synonym = ?");
        for (int part = 0; part <= 9; ++part) {
            hvx::db::Connection c;
            c.openFile(partFile(m_edition, part));
            QSqlQuery q(c.database());
            q.setForwardOnly(true);
            if (!q.prepare(sql)) fail(QStringLiteral("cannot read the word rows of part %1").arg(part));
            for (int k = 0; k < (joined ? 1 : 3); ++k)
                q.addBindValue(word);
            if (!q.exec()) fail(QStringLiteral("cannot read the word rows of part %1").arg(part));
            while (q.next())
                ids.insert(q.value(0).toString());
        }
        return *cache.insert(word, ids);
    }

private:
    QString m_edition;
    qint64 m_marks = 0;
    QHash<QString, Marks> m_joined, m_terms;
};

// The default values' words: the most frequent mark word, the first word of a single mark
// in the word table's order, and the word most often beside the first one in a mark; words
// of plain letters only, so that each is typed as written.
struct Drawn {
    QString frequent, rare, beside;
};

bool plainWord(const QString& w) {
    return w.size() >= 4 && std::all_of(w.begin(), w.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

Drawn drawWords(const QString& edition) {
    Drawn d;
    {
        hvx::db::Connection c;
        c.openFile(edition + QStringLiteral("/IDX%1W.HVX").arg(kRegister));
        for (hvx::db::Recordset rs =
                 c.executeNative(QStringLiteral("SELECT Wort FROM t_Marke_Wort ORDER BY Anzahl DESC, Wort"));
             !rs.eof() && d.frequent.isEmpty(); rs.moveNext())
            if (plainWord(rs.value(0).toString())) d.frequent = rs.value(0).toString();
        for (hvx::db::Recordset rs = c.executeNative(
                 QStringLiteral("SELECT Wort FROM t_Marke_Wort WHERE Anzahl = 1 ORDER BY Wort"));
             !rs.eof() && d.rare.isEmpty(); rs.moveNext())
            if (plainWord(rs.value(0).toString())) d.rare = rs.value(0).toString();
    }
    if (d.frequent.isEmpty() || d.rare.isEmpty()) fail(QStringLiteral("no mark words in %1").arg(edition));
    QMap<QString, qint64> beside;
    for (int part = 0; part <= 9; ++part) {
        hvx::db::Connection c;
        c.openFile(partFile(edition, part));
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral(
                "SELECT b.Identisch, COUNT(DISTINCT b.ID) FROM t_Identisch a JOIN t_Identisch b "
                "ON b.ID = a.ID AND b.Identisch <> a.Identisch WHERE a.Identisch = ? "
                "GROUP BY b.Identisch")))
            fail(QStringLiteral("cannot read the word rows of part %1").arg(part));
        q.addBindValue(d.frequent);
        if (!q.exec()) fail(QStringLiteral("cannot read the word rows of part %1").arg(part));
        while (q.next())
            if (plainWord(q.value(0).toString())) beside[q.value(0).toString()] += q.value(1).toLongLong();
    }
    qint64 most = 0;
    for (auto [w, n] : beside.asKeyValueRange()) // in the words' order: the first of the most
        if (n > most) {
            most = n;
            d.beside = w;
        }
    if (d.beside.isEmpty()) fail(QStringLiteral("no word stands beside %1").arg(d.frequent));
    return d;
}

// Searches on one clsSearch, as the program makes them one after another. A hit list of
// many marks is freed on a thread of its own while the next search runs, so a value and its
// parts are searched in turn within each run (timeEach), each run in another order.
class Bench {
public:
    Bench(QString edition, int runs) : m_edition(std::move(edition)), m_runs(runs) {
        m_search.setTimeBudget(std::chrono::milliseconds(0));
    }

    struct Outcome {
        double ms = 0;
        qint32 error = 0;
    };

    // Searches each of `expressions` once a run, in turn, m_runs runs: each one's median in
    // ms, and into `marks` (as many, or null) the marks each found in its first search. A
    // refusal is no failure where `refusalExpected`.
    std::vector<Outcome> timeEach(bool joined, const QStringList& expressions, std::vector<Marks>* marks,
                                  bool refusalExpected = false) {
        std::vector<std::vector<double>> times(expressions.size());
        std::vector<Outcome> out(expressions.size());
        for (int r = 0; r < m_runs; ++r) {
            // Each run begins one further on, so that no search always follows the same one.
            for (qsizetype k = 0; k < expressions.size(); ++k) {
                const qsizetype e = (k + r) % expressions.size();
                const double ms =
                    once(joined, expressions[e], r == 0 && marks ? &(*marks)[e] : nullptr, out[e].error);
                if (out[e].error != 0 && !refusalExpected)
                    fail(QStringLiteral("%1 search of %2 failed: %3 %4")
                             .arg(joined ? "joined" : "term-by-term", expressions[e])
                             .arg(out[e].error)
                             .arg(m_search.ErrorDescription()));
                times[e].push_back(ms);
            }
        }
        for (qsizetype e = 0; e < expressions.size(); ++e)
            out[e].ms = median(times[e]);
        return out;
    }

    // One search, not timed for the figures: reads the register's parts into the file cache.
    void warm(bool joined, const QString& expression) {
        qint32 error = 0;
        once(joined, expression, nullptr, error);
    }

private:
    double once(bool joined, const QString& expression, Marks* marks, qint32& error) {
        m_search.Init();
        m_search.Init_Ergebnis(-1);
        m_search.setIndexpath(m_edition);
        m_search.FileSet(kRegister);
        QElapsedTimer t;
        t.start();
        if (joined)
            m_search.ExecuteJoin(1, expression);
        else
            m_search.Execute(1, expression);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        error = m_search.ErrorCode();
        if (marks) {
            marks->clear();
            QString id, treffer;
            qint16 code = 0;
            for (qint32 k = 1;; ++k) {
                m_search.GetErgebnis(kRegister.toInt(), k, id, treffer, code);
                if (id.isEmpty()) break;
                marks->insert(id);
            }
        }
        return ms;
    }

    hvx::clsSearch m_search;
    QString m_edition;
    int m_runs;
};

// One value against its parts, one way; a difference in the marks stops the program unless
// --keep-going.
void measure(Bench& bench, Rows& rows, bool joined, const QString& expression) {
    const char* way = joined ? "joined" : "term by term";
    Value v;
    if (!parseValue(expression, v))
        fail(QStringLiteral("not a mark value of words with \"!\": %1").arg(expression));
    const QStringList words = v.kept + v.left;
    const bool single = v.kept.isEmpty() && v.left.size() == 1;
    // The value, its group list, [the same marks by "<>",] each word alone.
    QStringList searched{expression, mar("=", u'(' + v.text + u')')};
    if (single) searched << mar("<>", v.left.first());
    const qsizetype firstWord = searched.size();
    for (const QString& w : words)
        searched << mar("=", w);
    std::vector<Marks> found(searched.size());
    const std::vector<Bench::Outcome> t = bench.timeEach(joined, searched, &found);
    const Marks& typed = found[0];

    double wordsMs = 0;
    QStringList wordCounts;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Marks& alone = found[firstWord + i];
        wordsMs += t[firstWord + i].ms;
        wordCounts << QStringLiteral("%1 %2").arg(words[i]).arg(alone.size());
        if (alone != rows.of(words[i], joined))
            differs(QStringLiteral("%1 %2: %3 marks, its word rows %4")
                        .arg(way, searched[firstWord + i])
                        .arg(alone.size())
                        .arg(rows.of(words[i], joined).size()));
    }

    // What the rows say: the marks with every kept word and none of the left-out ones.
    Marks leftOut;
    for (const QString& w : v.left)
        leftOut.unite(rows.of(w, joined));
    qint64 expected = 0;
    if (v.kept.isEmpty()) {
        expected = rows.registerMarks() - leftOut.size();
    } else {
        Marks all = rows.of(v.kept.first(), joined);
        for (const QString& w : v.kept.mid(1))
            all.intersect(rows.of(w, joined));
        expected = all.subtract(leftOut).size();
    }

    std::printf("  %-12s %-36s %9.1f ms  group list %9.1f ms  words alone %8.1f ms", way,
                qPrintable(expression), t[0].ms, t[1].ms, wordsMs);
    if (single) std::printf("  <> %9.1f ms", t[2].ms);
    std::printf("  marks %lld (rows say %lld; %s)\n", static_cast<long long>(typed.size()),
                static_cast<long long>(expected), qPrintable(wordCounts.join(QStringLiteral(", "))));
    std::fflush(stdout);
    if (typed != found[1])
        differs(QStringLiteral("%1 %2: %3 marks, its group list %4")
                    .arg(way, expression)
                    .arg(typed.size())
                    .arg(found[1].size()));
    if (single && typed != found[2])
        differs(QStringLiteral("%1 %2: %3 marks, \"<>\" %4")
                    .arg(way, expression)
                    .arg(typed.size())
                    .arg(found[2].size()));
    if (typed.size() != expected || typed.intersects(leftOut))
        differs(QStringLiteral("%1 %2: %3 marks, the word rows say %4")
                    .arg(way, expression)
                    .arg(typed.size())
                    .arg(expected));
}

// A value the search refuses: its error code and how long the refusal took.
void refusal(Bench& bench, bool joined, const QString& expression, qint32 code) {
    std::vector<Marks> found(1);
    const Bench::Outcome o = bench.timeEach(joined, {expression}, &found, true).front();
    std::printf("  %-12s %-36s %9.3f ms  error %d (expected %d)%s\n", joined ? "joined" : "term by term",
                qPrintable(expression), o.ms, o.error, code,
                o.error == 0 ? qPrintable(QStringLiteral(", searched: %1 marks").arg(found[0].size())) : "");
    std::fflush(stdout);
    if (o.error != code) differs(QStringLiteral("%1 was not refused with %2").arg(expression).arg(code));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const QCommandLineOption edition("edition", "Edition folder.", "folder");
    const QCommandLineOption runs("runs", "Runs of each search (the median is printed).", "n", "1");
    const QCommandLineOption terms("terms", "Search term by term as well.");
    const QCommandLineOption value("value", "Search this value instead (repeatable): \"MAR = 'A !B'\".",
                                   "expression");
    const QCommandLineOption keepGoing("keep-going", "Print a difference in the marks and go on.");
    p.addOptions({edition, runs, terms, value, keepGoing});
    p.process(app);
    if (!p.isSet(edition)) {
        std::fputs(qPrintable(p.helpText()), stderr);
        return 2;
    }
    hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    g_keepGoing = p.isSet(keepGoing);
    const QString folder = p.value(edition);
    QStringList values = p.values(value);
    const Drawn d = drawWords(folder);
    if (values.isEmpty())
        values << mar("=", u'!' + d.frequent) << mar("=", u'!' + d.rare)
               << mar("=", d.frequent + QStringLiteral(" !") + d.beside)
               << mar("=", d.rare + QStringLiteral(" !") + d.frequent);
    for (const QString& e : values)
        if (Value v; !parseValue(e, v))
            fail(QStringLiteral("not a mark value of words with \"!\": %1").arg(e));
    const int n = std::max(1, p.value(runs).toInt());
    Rows rows(folder);
    std::printf("register %s of %s (%lld marks), median of %d run(s) a search, load average %s\n",
                qPrintable(kRegister), qPrintable(folder), static_cast<long long>(rows.registerMarks()), n,
                qPrintable(loadAverage()));

    Bench bench(folder, n);
    // The register's index parts read once into the file cache, so that the first search
    // timed does not pay for the disk.
    {
        Bench warm(folder, 1);
        for (const QString& e : values) {
            warm.warm(true, e);
            if (p.isSet(terms)) warm.warm(false, e);
        }
    }
    for (const bool joined : {true, false}) {
        if (!joined && !p.isSet(terms)) continue;
        for (const QString& e : values)
            measure(bench, rows, joined, e);
        refusal(bench, joined, mar("=", d.frequent + QStringLiteral(" !&")), hvx::clsSearch::ErrNoCondition);
        refusal(bench, joined, QStringLiteral("WAR = '!%1'").arg(d.frequent),
                hvx::clsSearch::ErrNegatedGroupList);
    }
    std::printf("load average at the end %s\n", qPrintable(loadAverage()));
    return 0;
}
