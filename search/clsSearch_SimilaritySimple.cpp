// The simple similarity search: instead of the word rows of every mark it walks the
// register's distinct words (word database, or the word-list file), rates each against
// the search words, and looks the marks of a similar word up in the index parts in
// batches. The search words of a term of several words are the joined word (position 0)
// and the single words; a mark enters through the joined word directly, or through every
// single word (merge list).
//
// With the speed-ups on, the candidate words are rated on several threads before they are
// worked through in their order; the result is the same. Unlike the original, a cancel
// request ends the search after the current word (the hits found so far stay).

#include "search/clsSearch.h"

#include "common/modUmwandlung.h"
#include "search/ConnectionString.h"
#include "search/SimilarityState.h"
#include "search/SqlText.h"

#include "common/clsKlassen.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"
#include "similarity/Similarity.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <future>
#include <vector>

namespace hvx {

namespace {

// Lines of the word-list file longer than this are not read (a damaged file).
constexpr qint64 kMaxLineBytes = 64 * 1024 * 1024;

// Result of simpleTerms, shared by the word database search and the word-list file search. The
// condition texts are kept apart because markStatement has to know which of them comes first.
struct SimpleTerms {
    QStringList words;  // search word list; position 0 the joined word for several words
    int n = 0;          // last position
    QString klassen;    // class condition, or ""
    QString mark;       // mark condition (class, status, country)
    QString statusTerm; // " and t_Marke.Status ..." or ""
    // Starts with " and " like statusTerm, or is empty. It is filled for Bestand 35 alone, and
    // just when the country list yields at least one usable code.
    QString countryTerm;
};

// Turns the raw search arguments into the word list and ready SQL fragments. "Red Bull" gives
// REDBULL, RED, BULL with n = 2; "Red" gives the one word RED with n = 0. For a term of several
// words n is thus also the number of single words, which mergeInto uses as its threshold.
SimpleTerms simpleTerms(qint32 Bestand, const QString& Wort, const QString& Klassen, const QString& Status,
                        const QString& Land) {
    SimpleTerms t;
    const QString text = vb::Trim(Wort);
    if (text.contains(u' ')) {
        QString joined = text;
        joined.remove(u' ');
        t.words = UCase(joined + u' ' + text).split(u' ');
    } else {
        t.words = QStringList{UCase(text)};
    }
    t.n = int(t.words.size()) - 1;

    clsKlassen k;
    k.setBinary(Klassen);
    const QString kt = k.Klassentext();
    // An empty class text and the full range 1-45 both mean no restriction, so the class condition
    // stays empty and the callers leave it out.
    if (!kt.isEmpty() && kt != QLatin1String("1-45")) {
        QString c;
        for (int i = 1; i <= 45; ++i)
            if (k.Klasse(i)) {
                if (!c.isEmpty()) c += QStringLiteral(" or");
                c += QStringLiteral(" K") + modUmwandlung::ZeroPad(i, 2) + QStringLiteral("<>0");
            }
        // The brackets are needed because further conditions are appended with "and", which binds
        // tighter than the "or" between the classes. Classes 1 and 5 give "( K01<>0 or K05<>0)".
        t.klassen = u'(' + c + u')';
    }
    t.mark = t.klassen;
    if (!Status.isEmpty()) {
        // The status term comes from the parser (operator and number); only those reach SQL.
        const QString op = Status.section(u' ', 0, 0);
        // An operator outside this list falls back to "=", so no other text from Status gets into
        // the statement as an operator.
        static const QStringList ops{"=", "<", "<=", ">", ">=", "<>"};
        const QString value = sqltext::numberText(Status.section(u' ', 1));
        t.statusTerm = QStringLiteral(" and t_Marke.Status ") + (ops.contains(op) ? op : QStringLiteral("=")) + u' ' + value;
        t.mark += t.statusTerm;
    }
    if (!Land.isEmpty() && Bestand == 35) {
        QString list = Land;
        // Commas count as blanks and runs of blanks are folded, so "DE, FR" splits into DE and FR
        // and yields "LDE<>0 or LFR<>0".
        list.replace(u',', u' ');
        while (list.contains(QLatin1String("  "))) list.replace(QStringLiteral("  "), QStringLiteral(" "));
        QString terms;
        // Each piece becomes part of a column name, where quoting as a literal does not help. The
        // test for exactly two letters or digits keeps blanks, quotes and operators out of the
        // statement; other pieces are dropped without an error.
        for (const QString& piece : list.split(u' '))
            if (piece.size() == 2 && piece.at(0).isLetterOrNumber() && piece.at(1).isLetterOrNumber()) {
                if (!terms.isEmpty()) terms += QStringLiteral(" or ");
                terms += u'L' + piece + QStringLiteral("<>0");
            }
        if (!terms.isEmpty()) {
            t.countryTerm = QStringLiteral(" and t_Marke.ID in (select id from t_Länder where ") + terms + u')';
            t.mark += t.countryTerm;
        }
    }
    return t;
}

// The mark statement of one batch: the head, the conditions present (the first without
// its " and") and the id term.
QString markStatement(const SimpleTerms& t, const QString& idList) {
    // Each entry of idList begins with ", ", so mid(2) removes the separator before the first id.
    QString conditions = t.klassen + t.statusTerm + t.countryTerm + QStringLiteral(" and t_Marke.id in (") + idList.mid(2) + u')';
    // Without a class condition the text begins with the " and " of the status, country or id
    // term, five characters that must not follow "where". A new condition placed before these must
    // keep the same leading " and ".
    if (t.klassen.isEmpty()) conditions = conditions.mid(5); // " and " of the first condition
    return QStringLiteral("select t_Marke.id from t_Marke inner join t_Klassen on t_Marke.id = t_Klassen.id ") +
           QStringLiteral(" where ") + conditions;
}

// Hands the ids, part by part, to run(part, list) in batches of at most 201, each as
// ", 'id'" entries (escaped literals); a single database (maxTeil 0) takes every id.
// False as soon as a run fails.
template <class Run>
bool forIdBatches(const QStringList& ids, int maxTeil, Run run) {
    // The outer loop goes over the parts, so a batch holds ids of one part alone and run can use k
    // as the index of the connection. With 450 ids in one part, run gets 201, 201 and then 48 of
    // them.
    for (int k = 0; k <= maxTeil; ++k) {
        QString idList;
        int batch = 0;
        for (const QString& id : ids) {
            if (maxTeil != 0 && IndexTeilOf(id) != k) continue;
            idList += QStringLiteral(", '") + sqltext::literal(id) + u'\'';
            if (++batch > 200) {
                if (!run(k, idList)) return false;
                idList.clear();
                batch = 0;
            }
        }
        // Hands over the rest that did not fill a batch. The test for an empty list avoids an "in
        // ()" without entries.
        if (!idList.isEmpty() && !run(k, idList)) return false;
    }
    return true;
}

} // namespace

// Packs the class flags in groups of four, the first flag of a group as the highest bit, and
// writes each group as a letter from A (0) to P (15). "1010" is 10 and gives K. The result has 12
// letters whatever the input length, since positions past the end of the text count as 0.
QString clsSearch::FormatKlassen65(const QString& Klassentext) {
    QString out;
    for (int s = 0; s < 45; s += 4) {
        int v = 0;
        for (int j = 0; j < 4; ++j) v = v * 2 + (s + j < Klassentext.size() && Klassentext.at(s + j) == u'1' ? 1 : 0);
        out += QChar(u'A' + v);
    }
    return out;
}

QString clsSearch::WordListFile() const {
    return m_WordListFile.isEmpty() ? QStringLiteral("c:\\Daten\\VTR15S.IDX") : m_WordListFile;
}

// Two class sets match when the characters at one of the first six positions have a set bit in
// common: 5 and 6 share bit 4, while 5 and 10 share none. Fewer than six characters on either side
// raise an error instead of counting as no match, so callers run this inside Trap.
bool clsSearch::KlassenMatch(const QString& a, const QString& b) {
    if (a.size() < 6 || b.size() < 6) throw RuntimeError(err::InvalidProcedureCall);
    for (int i = 0; i < 6; ++i)
        if ((a.at(i).unicode() & b.at(i).unicode()) != 0) return true;
    return false;
}

// Opens one connection per index part, eleven at most. The position in the vector is the part
// number, and forIdBatches relies on this when it picks the connection for an id. The first part
// that cannot be opened makes the whole call fail.
bool clsSearch::OpenSimpleParts(const QString& proc, qint32 Bestand, std::vector<db::Connection>& parts) {
    const QString bb = modUmwandlung::ZeroPad(Bestand, 2);
    // The vector gets its full size before its elements go to guard and are opened; resizing it
    // later would move the connections.
    parts = std::vector<db::Connection>(size_t(std::min<int>(m_MaxIndexTeil, 10) + 1));
    for (db::Connection& part : parts) guard(part);
    for (size_t k = 0; k < parts.size(); ++k)
        if (!Trap(proc, [&] {
                parts[k].open(ConnectionString(QString::number(Bestand), qint16(k), false,
                                               m_Indexpath + IndexDatabaseFileName(bb, int(k)), false));
            }))
            return false;
    return true;
}

// Runs one batch statement and files its marks. Entries have the form id|database words, tab,
// search words|code. For p = 0 they go straight into the register's result; for a single word they
// collect in merge until mergeInto decides on them.
void clsSearch::CollectHits(db::Connection& connection, const QString& statement, qint32 Bestand,
                            const QString& entryText, int p, clsCollection& merge, const QString& searchWord) {
    db::Recordset rs = connection.execute(statement);
    clsCollection& list = Ergebnis(Bestand);
    while (!rs.eof()) {
        const QVariant v = rs.value(QStringLiteral("ID"));
        // Moves on before the null test, because the continue below would otherwise read the same
        // row again without end.
        rs.moveNext();
        if (v.isNull()) continue; // no id: nothing to file
        const QString id = vb::Trim(v.toString());
        if (p == 0) {
            list.Add(id + u'|' + entryText, id);
        } else if (merge.Exist(id)) {
            // A mark already reached gets the new pair of words appended, while the code of its
            // first hit stays. If 7|REDD, tab, RED|8 is hit by BULL for BULL, it becomes 7|REDD
            // BULL, tab, RED BULL|8.
            const QStringList f = merge.ItemKey(id).split(u'|');
            const QString hit = f.value(1);
            const qsizetype tab = hit.indexOf(u'\t');
            const QString dbWords = tab >= 0 ? hit.left(tab) : hit;
            const QString searchWords = tab >= 0 ? hit.mid(tab + 1) : QString();
            const QString word = entryText.section(u'\t', 0, 0);
            merge.setItemKey(id, f.value(0) + u'|' + dbWords + u' ' + word + u'\t' + searchWords + u' ' + searchWord + u'|' +
                                     f.value(2));
        } else {
            merge.Add(id + u'|' + entryText, id);
        }
    }
    rs.close();
}

namespace {

// Entries of the merge list that every single word reached (or, in the word
// database variant, whose first hit was identical) replace or join the register's entries.
void mergeInto(clsCollection& list, const clsCollection& merge, int n, bool acceptIdentical) {
    // The collection counts from 1. For a term of one word merge is empty here, since position 0
    // bypasses it.
    for (qint32 k = 1; k <= merge.Count(); ++k) {
        const QString entry = merge.Value(k);
        const QStringList f = entry.split(u'|');
        const QString hit = f.value(1);
        const qsizetype tab = hit.indexOf(u'\t');
        // Several database words can reach a mark through the same search word, so distinct search
        // words are counted, not hits. With n = 2, "RED RED" counts as one and is not enough, "RED
        // BULL" counts as two.
        QStringList distinct;
        for (const QString& w : (tab >= 0 ? hit.mid(tab + 1) : QString()).split(u' '))
            if (!distinct.contains(w)) distinct << w;
        if (int(distinct.size()) >= n || (acceptIdentical && f.value(2) == QLatin1String("10"))) {
            const QString key = merge.Key(k);
            // A mark that also came in through the joined word has its entry overwritten by the
            // merged one, so it stays in the result once.
            if (list.Exist(key)) list.setItemKey(key, entry);
            else list.Add(entry, key);
        }
    }
}

} // namespace

// Reads the candidate words first, rates them, then fetches the mark ids of each similar word from
// the word database and checks them against the index parts. Hits of the joined word are filed at
// once, those of the single words after the loop.
void clsSearch::SearchSimilaritySimple(qint32 Bestand, const QString& Wort, const QString& Klassen, const QString& Status,
                                       const QString& Land, Progress* Progressbar, qint32 Start, qint32 Bereich) {
    const QString proc = QStringLiteral("SearchSimilaritySimple");
    if (Bestand < 0 || Bestand > kMaxBestand) return;
    const SimpleTerms t = simpleTerms(Bestand, Wort, Klassen, Status, Land);
    QString wordCondition = t.klassen;
    if (!t.klassen.isEmpty()) wordCondition += QStringLiteral(" and");
    wordCondition += QStringLiteral(" Lfd in (Select LfdWort from t_Marke_Wort_Ähnlich)");
    // In SQL "and" binds before "or", so the search words themselves become candidates even
    // without a row in t_Marke_Wort_Ähnlich and regardless of the class condition.
    for (const QString& w : t.words) wordCondition += QStringLiteral(" or t_Marke_Wort.Wort = '") + sqltext::literal(w) + u'\'';
    wordCondition = QStringLiteral(" where ") + wordCondition;

    const QString bb = modUmwandlung::ZeroPad(Bestand, 2);
    db::Connection words;
    guard(words);
    if (!Trap(proc, [&] {
            words.setConnectionTimeout(300);
            words.open(ConnectionString(QString::number(Bestand), 0, false,
                                        m_Indexpath + WordDatabaseFileName(bb), true));
        }))
        return;
    std::vector<db::Connection> parts;
    if (!OpenSimpleParts(proc, Bestand, parts)) return;
    const int maxTeil = int(parts.size()) - 1;

    // Serves the progress display alone. Rows with a null value are counted here but do not become
    // candidates, so the list can be shorter than this number.
    qint64 total = 0;
    if (!Trap(proc, [&] {
            db::Recordset rs = words.execute(QStringLiteral("select count(lfd) as Anzahl from t_Marke_Wort") + wordCondition);
            if (!rs.eof()) total = rs.value(QStringLiteral("Anzahl")).toLongLong();
        }))
        return;

    // The candidate words, read once; their ratings against every search word.
    struct Candidate {
        QString lfd, wort;
    };
    std::vector<Candidate> candidates;
    if (!Trap(proc, [&] {
            // Clearing inside the block lets it run again from the start without doubling the
            // candidates.
            candidates.clear();
            db::Recordset rs = words.execute(QStringLiteral("select lfd, Wort from t_Marke_Wort") + wordCondition);
            while (!rs.eof() && !m_Abbruch.isCancelled()) {
                const QVariant lfd = rs.value(QStringLiteral("Lfd")), wort = rs.value(QStringLiteral("Wort"));
                if (!lfd.isNull() && !wort.isNull()) candidates.push_back({vb::Trim(lfd.toString()), wort.toString()});
                rs.moveNext();
            }
        }))
        return;

    const QStringList searchWords = t.words;
    const ::Similarity& server = similarityServer();
    SimilarityState& state = similarityState();
    // Gives the code of one candidate against search word p, with 0 for no hit. The worker threads
    // below call it at the same time, so whatever is added here must cope with concurrent calls.
    auto rate = [&](const Candidate& c, int p) -> qint32 {
        if (PresearchIgnores(vb::Trim(c.wort), searchWords)) return 0;
        return state.speedUps ? state.cache.rate(server, t.words[p], c.wort, m_SimTyp)
                              : server.Filter(t.words[p], c.wort, m_SimTyp);
    };
    const size_t np = size_t(t.n + 1);
    std::vector<qint32> codes;
    if (state.speedUps && candidates.size() > 512) {
        // One row of np codes per candidate, found at i * np + p. Each worker writes to its own
        // range of rows, which is why the writes need no lock. Rows left out after a cancel stay 0
        // and read as no hit.
        codes.assign(candidates.size() * np, 0);
        const size_t threads = size_t(std::max(1, std::min(8, QThread::idealThreadCount())));
        // Rounded up so that no more than the wanted number of tasks is started: 1001 candidates
        // on 8 threads give chunks of 126, the last one 119.
        const size_t chunk = (candidates.size() + threads - 1) / threads;
        std::vector<std::future<void>> work;
        for (size_t s = 0; s < candidates.size(); s += chunk)
            work.push_back(std::async(std::launch::async, [&, s] {
                for (size_t i = s; i < std::min(candidates.size(), s + chunk) && !m_Abbruch.isCancelled(); ++i)
                    for (size_t p = 0; p < np; ++p) codes[i * np + p] = rate(candidates[i], int(p));
            }));
        // Waits for every worker before the codes are read, and passes on an exception thrown in
        // one of them.
        for (auto& w : work) w.get();
    }

    clsCollection merge;
    qint64 counter = 0;
    for (size_t ci = 0; ci < candidates.size(); ++ci) {
        if (m_Abbruch.isCancelled()) break;
        const Candidate& c = candidates[ci];
        ++counter;
        // With Start 20 and Bereich 50, word 300 of 1000 sets the bar to 35. The test of total
        // prevents a division by zero.
        if (Progressbar && counter % 100 == 0 && total > 0)
            Progressbar->setValue(int(float(Start) + float(Bereich) * float(counter) / float(total)));
        for (int p = 0; p <= t.n; ++p) {
            // An empty table means that no ratings were made in advance, because the speed-ups are
            // off or there are 512 candidates or fewer; the word is then rated here.
            const qint32 code = codes.empty() ? rate(c, p) : codes[ci * np + size_t(p)];
            if (code <= 0) continue;
            QStringList ids;
            if (!Trap(proc, [&] {
                    ids.clear();
                    auto read = [&](const QString& table) {
                        db::Recordset rs = words.execute(QStringLiteral("select id from ") + table +
                                                         QStringLiteral(" where lfdWort = ") + sqltext::numberText(c.lfd));
                        while (!rs.eof()) {
                            const QVariant v = rs.value(QStringLiteral("ID"));
                            if (!v.isNull()) {
                                const QString id = vb::Trim(v.toString());
                                // An id can turn up in both tables; keeping it once saves a second
                                // lookup and a doubled hit.
                                if (!ids.contains(id)) ids << id;
                            }
                            rs.moveNext();
                        }
                    };
                    read(QStringLiteral("t_Marke_Wort_Ähnlich"));
                    // Code 10 stands for an identical word, so the marks that carry the word
                    // itself are added to those listed as similar.
                    if (code == 10) read(QStringLiteral("t_Marke_Wort_Identisch"));
                }))
                return;
            const QString entryText = c.wort + u'\t' + t.words[p] + u'|' + QString::number(code);
            if (!forIdBatches(ids, maxTeil, [&](int k, const QString& idList) {
                    const QString statement = markStatement(t, idList);
                    return Trap(proc, [&] { CollectHits(parts[size_t(k)], statement, Bestand, entryText, p, merge, t.words[p]); });
                }))
                return;
        }
        DoEvents();
    }
    // This also runs after a cancel, so marks already reached through enough single words still
    // enter the result. Here a first hit with code 10 is sufficient by itself.
    mergeInto(Ergebnis(Bestand), merge, t.n, true);
}

// Does the same search over the word-list file, read line by line and rated on the calling thread.
// A line holds six characters of class flags, then the word, the ids for an identical hit and the
// ids for a similar hit, separated by "|".
void clsSearch::SearchSimilaritySimple_FILE(qint32 Bestand, const QString& Wort, const QString& Klassen,
                                            const QString& Status, const QString& Land, Progress* Progressbar,
                                            qint32 Start, qint32 Bereich) {
    const QString proc = QStringLiteral("SearchSimilaritySimple_FILE");
    if (Bestand < 0 || Bestand > kMaxBestand) return;
    const SimpleTerms t = simpleTerms(Bestand, Wort, Klassen, Status, Land);
    std::vector<db::Connection> parts;
    if (!OpenSimpleParts(proc, Bestand, parts)) return;
    const int maxTeil = int(parts.size()) - 1;
    clsCollection merge;

    QString path = WordListFile();
    const QFileInfo info(path);
    path = findFileNoCase(info.path(), info.fileName());
    QFile file(path);
    double total = 0;
    if (!Trap(proc, [&] {
            if (!file.open(QIODevice::ReadOnly))
                throw RuntimeError(err::FileNotFound, QStringLiteral("Datei nicht gefunden"));
            total = double(file.size());
        }))
        return;

    const QStringList searchWords = t.words;
    const ::Similarity& server = similarityServer();
    SimilarityState& state = similarityState();
    qint64 lines = 0;
    double bytes = 0;
    while (!file.atEnd()) {
        if (m_Abbruch.isCancelled()) break;
        QByteArray raw = file.readLine(kMaxLineBytes);
        // readLine keeps the line end. A carriage return left in place would stick to the last
        // field and spoil its last id.
        if (raw.endsWith('\n')) raw.chop(1);
        if (raw.endsWith('\r')) raw.chop(1);
        const QString line = fromAnsi(raw);
        ++lines;
        const QString lineKlassen = line.left(6);
        const QString rest = line.mid(6);
        // Estimates the bytes read: the rest of the line plus six class characters and two for the
        // line end, so a rest of 40 counts as 48.
        bytes += double(rest.size() + 8);
        if (Progressbar && lines % 1000 == 0 && total > 0) {
            Progressbar->setValue(int(float(Start) + float(bytes * Bereich / total)));
            // Lines skipped below do not reach the DoEvents at the end of the loop, so this call
            // keeps events served through long runs of them.
            DoEvents();
        }
        // A search without class set takes every line (the original failed on each).
        bool skip = false;
        if (!Klassen.isEmpty() && !Trap(proc, [&] { skip = !KlassenMatch(Klassen, lineKlassen); })) return;
        if (skip) continue;
        const QStringList f = rest.split(u'|');
        if (f.size() < 3) {
            // Too few fields: the original failed reading the second id field.
            if (!Trap(proc, [] { throw RuntimeError(err::SubscriptOutOfRange); })) return;
            // Reached when Trap lets the search go on despite the error; the incomplete line is
            // then passed over.
            continue;
        }
        const QString& word = f.at(0);
        for (int p = 0; p <= t.n; ++p) {
            qint32 code = 0;
            if (!PresearchIgnores(vb::Trim(word), searchWords)) {
                // Without ids for similar hits a rating could bring nothing, so a plain comparison
                // decides between identical (10) and no hit.
                if (!f.at(2).isEmpty())
                    code = state.speedUps ? state.cache.rate(server, t.words[p], word, m_SimTyp)
                                          : server.Filter(t.words[p], word, m_SimTyp);
                else
                    code = t.words[p] == word ? 10 : 0;
            }
            if (code <= 0) continue;
            QStringList ids;
            // For code 10 with "12 15" and "15 30" the ids are 12, 15 and 30; for a lower code 15
            // and 30 alone.
            const QString idText = code == 10 ? f.at(1) + u' ' + f.at(2) : f.at(2);
            for (const QString& id : idText.split(u' ', Qt::SkipEmptyParts))
                if (!ids.contains(id)) ids << id;
            const QString entryText = word + u'\t' + t.words[p] + u'|' + QString::number(code);
            if (!forIdBatches(ids, maxTeil, [&](int k, const QString& idList) {
                    const QString statement = markStatement(t, idList);
                    return Trap(proc, [&] { CollectHits(parts[size_t(k)], statement, Bestand, entryText, p, merge, t.words[p]); });
                }))
                return;
        }
        DoEvents();
    }
    file.close();
    // Unlike in the word database search, an identical first hit is not enough here: a mark needs
    // n distinct search words.
    mergeInto(Ergebnis(Bestand), merge, t.n, false);
}

} // namespace hvx
