// SearchSQLSimilarity: the similarity term of a statement over the word tables of one
// index part. Each row is one word of one mark; the word is identical to the term, holds
// it, equals one of its words, or is rated by the similarity server. A term of several
// words also keeps the marks that have a similar word for every one of its words.
//
// The row pass of a part depends on nothing the other parts change, so with the speed-ups
// on, the call for part 0 starts the passes of the other parts on their own threads (one
// connection each) and the calls for those parts take their results in part order; the
// filing into the hit list stays on the caller's thread, in the order a plain run has.

#include "search/clsSearch.h"

#include "common/modUmwandlung.h"
#include "search/ConnectionString.h"
#include "search/SearchRun.h"
#include "search/SimilarityIndex.h"
#include "search/SimilarityState.h"
#include "search/SqlText.h"

#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/JetText.h"
#include "platform/Vb.h"
#include "similarity/Similarity.h"


#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <utility>
#include <vector>

namespace hvx {

namespace {

// A column that cannot be read (index -1 or an error) reads blank or false.
QString readText(const db::Recordset& rs, int column) {
    if (column < 0) return QString();
    try {
        const QVariant v = rs.value(column);
        return v.isNull() ? QString() : vb::Trim(v.toString());
    } catch (const RuntimeError&) {
        return QString();
    }
}

bool readFlag(const db::Recordset& rs, int column) {
    if (column < 0) return false;
    try {
        const QVariant v = rs.value(column);
        return !v.isNull() && v.toLongLong() != 0;
    } catch (const RuntimeError&) {
        return false;
    }
}

// A hit list entry after the mark's id: the word hit, the word or text it was found
// for, and the code.
QString entryTail(const QString& hit, const QString& searched, qint32 code) {
    return u'|' + hit + u'\t' + searched + u'|' + QString::number(code);
}

// A search word rated against every distinct word of a register's index; per word found,
// Rating::text holds its hit list entry after the id, as the row pass writes it.
struct IndexedTerm {
    std::shared_ptr<const SimilarityIndex> index;
    SimilarityIndex::Rating rating;
};

// Everything a row pass reads, taken before it starts, so that it can run on any thread.
struct RowPass {
    QString connectionString;
    QString sql;               // with the " [ID], Identisch " column
    QStringList restrictions;  // one per batch
    QString termWord;
    QStringList words;
    QStringList presearchWords;
    bool several = false;
    bool fromAehnlich = false; // rows of the similarity table
    bool aehnlichBit = true;
    bool wortLayout = false;
    qint32 simTyp = 0;
    clsPresearchResult presearch;
    bool hasPresearch = false;
    const CancelToken* cancel = nullptr;
    std::shared_ptr<const CancelToken> stop; // passes running ahead: dropped when not wanted
    FilterCache* cache = nullptr; // null: every changed word asks the server
    std::shared_ptr<const ::Similarity> server; // held, so a pass running ahead outlives nothing it reads
    std::function<void()> pump;
    std::shared_ptr<const db::StatementGuard> guard; // of the search; the stop token is added per pass
    std::shared_ptr<const IndexedTerm> indexed; // rows from the index instead of the statement
    int part = 0;

    bool cancelled() const { return cancel->isCancelled() || (stop && stop->isCancelled()); }

    bool ignored(const QString& w) const {
        if (!hasPresearch) return false;
        const QString key = UCase(vb::Trim(w));
        if (presearch.Ignore(key)) return true;
        for (const QString& s : presearchWords)
            if (presearch.Ignore(s + u'~' + key)) return true;
        return false;
    }
    qint32 presearchCode(const QString& w) const {
        if (!hasPresearch) return 0;
        const QString key = UCase(vb::Trim(w));
        if (const qint32 c = presearch.FilterFromWort(key)) return c;
        return presearch.FilterFromWort(termWord + u'~' + key);
    }
    // With the speed-ups, a pass remembers its own codes first (no lock), then asks the
    // shared cache.
    qint32 rate(const QString& a, const QString& b, QHash<QString, qint32>& local) const {
        if (!cache) return server->Filter(a, b, simTyp);
        auto it = local.constFind(a);
        if (it != local.constEnd()) return *it;
        const qint32 code = cache->rate(*server, a, b, simTyp);
        local.insert(a, code);
        return code;
    }
};

// Runs a step that may fail; false ends the pass (the guard decided).
using Guard = std::function<bool(const std::function<void()>&)>;

// Opens the pass's part; false when the guard decided it cannot.
bool openPart(const RowPass& in, db::Connection& connection, const Guard& guard) {
    connection.setGuard(withStop(in.guard, in.stop));
    return guard([&] {
        connection.setConnectionTimeout(300);
        connection.open(in.connectionString);
    });
}

// Puts (row, position) pairs in the order of their rows, each row there once (a row holds
// one word): a radix sort, as the rows of a word with thousands of marks are many.
void sortByRow(std::vector<std::pair<std::uint32_t, std::uint32_t>>& rows, std::size_t rowCount) {
    if (rows.size() < 512) {
        std::sort(rows.begin(), rows.end());
        return;
    }
    constexpr int kBits = 11;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> other(rows.size());
    const int width = std::bit_width(rowCount);
    for (int shift = 0; shift < width; shift += kBits) {
        std::array<std::uint32_t, (1u << kBits) + 1> start{};
        for (const auto& r : rows) ++start[((r.first >> shift) & ((1u << kBits) - 1)) + 1];
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (const auto& r : rows) other[start[(r.first >> shift) & ((1u << kBits) - 1)]++] = r;
        rows.swap(other);
    }
}

// The rows of the part from the index: what the statement's batch would file, in its
// order, with each distinct word rated once beforehand; into `out.similar` the rows of the
// words rated similar (`similar`), else into `out.identical` those of the words identical
// to the term or holding it. Each list gets its rows in the statement's order, as when
// both are filed in one pass.
void indexedRows(const RowPass& in, SimilarityRows& out, bool similar) {
    const IndexedTerm& term = *in.indexed;
    const SimilarityIndex::Part* part = term.index->part(in.part);
    if (!part) return;
    // The rows of the words found, in the order of the statement.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows; // row, position in `found`
    const std::vector<std::uint32_t>& found = term.rating.found;
    const std::vector<std::uint16_t>& wordParts = term.index->wordParts();
    for (std::uint32_t f = 0; f < found.size(); ++f) {
        if ((term.rating.kind[f] == SimilarityIndex::Kind::Similar) != similar) continue;
        if (!(wordParts[found[f]] & part->bit)) continue;
        for (std::uint32_t i = part->wordRowStart[found[f]]; i < part->wordRowStart[found[f] + 1]; ++i)
            rows.emplace_back(part->wordRows[i], f);
    }
    sortByRow(rows, part->rowId.size());
    // The hits lie scattered over the part's arrays, and each read would wait for memory
    // in turn: the reads are asked for a few hits ahead, so that they overlap.
    constexpr std::size_t kAhead = 16;
    const std::size_t n = rows.size();
    std::vector<std::uint32_t> idAt(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) part->prefetchRow(rows[i + kAhead].first);
        idAt[i] = part->rowId[rows[i].first];
    }
    clsCollection& list = similar ? out.similar : out.identical;
    list.reserve(qsizetype(n));
    for (std::size_t i = 0; i < n; ++i) {
        if ((i & 0xFFF) == 0 && in.cancelled()) {
            out.state = SimilarityRows::State::Cancelled;
            return;
        }
        if (i + kAhead < n) part->prefetchId(idAt[i + kAhead]);
        const std::uint32_t f = rows[i].second;
        const QStringView id = part->idAt(idAt[i]);
        // The entry made at its size at once: appending the text to a copy of the id
        // would move the whole entry again.
        const QString& tail = term.rating.text[f];
        QString entry(id.size() + tail.size(), Qt::Uninitialized);
        std::copy(id.begin(), id.end(), entry.begin());
        std::copy(tail.begin(), tail.end(), entry.begin() + id.size());
        list.Add(std::move(entry), id.toString());
    }
}

// The identical hits: a mark whose rows hold every word of the term, or the term word
// itself, shows the whole term.
void checkIdentical(const RowPass& in, db::Connection& connection, SimilarityRows& out) {
    clsCollection checked;
    const QString checkTable = in.wortLayout ? QStringLiteral("t_wort") : QStringLiteral("t_ähnlich");
    const QString rowWord = in.wortLayout ? QStringLiteral("Identisch")
                                          : (in.fromAehnlich ? QStringLiteral("Ähnlich") : QStringLiteral("Identisch"));
    const QString term = in.words.join(u' ');
    // What a hit's entry becomes when its mark's rows hold every word of the term, or
    // (the word layout) the whole term word.
    const QString everyWord = searchrun::hitText(term) + u'\t' + searchrun::hitText(term);
    const QString wholeWord = in.termWord + u'\t' + in.termWord;
    const auto rewritten = [](const QString& entry, const QString& hit) {
        const QStringList f = entry.split(u'|');
        return f.value(0) + u'|' + hit + u'|' + f.value(2);
    };
    const qint32 count = out.identical.Count();
    // Only hits whose entry some outcome would change are looked up: a word identical to a
    // one-word term already shows what the check would write.
    std::vector<qint32> asked;
    for (qint32 k = 1; k <= count; ++k) {
        const QString entry = out.identical.Value(k);
        if (rewritten(entry, everyWord) != entry || (in.wortLayout && rewritten(entry, wholeWord) != entry))
            asked.push_back(k);
    }
    // Per hit: the rows that hold one of the term's words, and whether one holds the whole
    // term word (the word layout).
    std::vector<int> matches(std::size_t(count) + 1, 0);
    std::vector<char> whole(std::size_t(count) + 1, 0);
    // One statement for up to 200 hits instead of one each: every statement costs a parse,
    // a lock and a look at the file. The rows come back in any order, so each is given to
    // the hit whose id it matches as the column compares (without regard to case).
    constexpr std::size_t kBatch = 200;
    for (std::size_t first = 0; first < asked.size(); first += kBatch) {
        const std::vector<qint32> batch(asked.begin() + qsizetype(first),
                                        asked.begin() + qsizetype(std::min(asked.size(), first + kBatch)));
        QHash<QString, std::vector<qint32>> byId;
        QString statement = QStringLiteral("select * from ") + checkTable + QStringLiteral(" where id in (");
        for (qint32 k : batch) {
            const QString id = out.identical.Key(k);
            byId[UCase(id)].push_back(k);
            if (k != batch.front()) statement += u',';
            statement += u'\'' + sqltext::literal(id) + u'\'';
        }
        statement += u')';
        try {
            db::Recordset rs = connection.execute(statement);
            // Columns are looked up once per statement, not per row.
            const int idColumn = rs.fieldIndex(QStringLiteral("id"));
            const int wordColumn = rs.fieldIndex(rowWord);
            const int identischColumn = rs.fieldIndex(QStringLiteral("Identisch"));
            for (; !rs.eof(); rs.moveNext()) {
                QString rowId;
                if (idColumn >= 0) {
                    const QVariant v = rs.value(idColumn);
                    if (!v.isNull()) rowId = v.toString();
                }
                std::vector<qint32> hits;
                for (qint32 k : byId.value(UCase(rowId)))
                    if (db::compareJetText(rowId, out.identical.Key(k)) == 0) hits.push_back(k);
                if (hits.empty()) // upper-casing and the column's rule part ways: ask the rule
                    for (qint32 k : batch)
                        if (db::compareJetText(rowId, out.identical.Key(k)) == 0) hits.push_back(k);
                const QString rw = readText(rs, wordColumn);
                const bool holdsTermWord = in.wortLayout && readText(rs, identischColumn) == in.termWord;
                int n = 0;
                for (const QString& word : in.words)
                    if (rw == word) ++n;
                for (qint32 k : hits) {
                    matches[std::size_t(k)] += n;
                    if (holdsTermWord) whole[std::size_t(k)] = 1;
                }
            }
        } catch (const RuntimeError&) {
            // A check that cannot run counts as no rows.
        }
    }
    for (qint32 k = 1; k <= count; ++k) {
        const QString id = out.identical.Key(k);
        QString entry = out.identical.Value(k);
        if (matches[std::size_t(k)] >= in.words.size()) entry = rewritten(entry, everyWord);
        else if (whole[std::size_t(k)]) entry = rewritten(entry, wholeWord);
        checked.Add(entry, id);
    }
    std::swap(out.identical, checked);
}

// The row pass of one part: the batches of rows and the check of the identical hits.
void runRows(const RowPass& in, SimilarityRows& out, const Guard& guard) {
    // From the index the identical hits are checked on the caller's thread, through the
    // part connection the search keeps open.
    if (in.indexed) {
        indexedRows(in, out, false);
        indexedRows(in, out, true);
        out.checkIdentical = true;
        return;
    }
    db::Connection connection;
    if (!openPart(in, connection, guard)) {
        out.state = SimilarityRows::State::Failed;
        return;
    }
    QHash<QString, qint32> localTerm, localFirst; // codes against the term word and the first word
    for (const QString& restriction : in.restrictions) {
        QString statement = in.sql;
        statement.replace(QStringLiteral(" WHERE "), restriction);
        db::Recordset rs;
        if (!guard([&] { rs = connection.execute(statement); })) {
            out.state = SimilarityRows::State::Failed;
            return;
        }
        QString lastWord;
        qint32 lastCode = 0;
        // Columns are looked up once per statement, not per row.
        const int colId = rs.fieldIndex(QStringLiteral("ID"));
        const int colWord = rs.fieldIndex(in.fromAehnlich ? QStringLiteral("Ähnlich") : QStringLiteral("Identisch"));
        const int colBit = rs.fieldIndex(QStringLiteral("Ähnlich_Bit"));
        const int colAehnlich = rs.fieldIndex(QStringLiteral("Ähnlich"));
        try {
            while (!rs.eof()) {
                if (in.cancelled()) {
                    out.state = SimilarityRows::State::Cancelled;
                    return;
                }
                const QString id = readText(rs, colId);
                const QString w = readText(rs, colWord);
                if (!in.ignored(w)) {
                    bool found = false;
                    if (w == in.termWord) {
                        out.identical.Add(id + entryTail(searchrun::hitText(w), searchrun::hitText(w), 10), id);
                        found = true;
                    }
                    QString c;
                    if (in.fromAehnlich) c = w;
                    else if (in.aehnlichBit) c = readFlag(rs, colBit) ? w : QString();
                    else c = readText(rs, colAehnlich);
                    if (!found && c.size() <= 2 * in.termWord.size() && c.contains(in.termWord)) {
                        out.identical.Add(id + entryTail(searchrun::hitText(w), in.termWord, 17), id);
                        found = true;
                    }
                    if (!found && w.size() >= 2) {
                        for (const QString& word : in.words)
                            if (word == w) {
                                out.identical.Add(id + entryTail(searchrun::hitText(w), searchrun::hitText(w), 10), id);
                                found = true;
                                break;
                            }
                    }
                    if (!found && !c.isEmpty()) {
                        qint32 code;
                        if (c == lastWord) {
                            code = lastCode;
                        } else {
                            code = in.several ? 0 : in.presearchCode(w);
                            if (code == 0) code = in.rate(c, in.termWord, localTerm);
                            lastWord = c;
                            lastCode = code;
                        }
                        if (code > 0)
                            out.similar.Add(id + entryTail(searchrun::hitText(c), in.termWord, code), id);
                        if (in.several) {
                            const qint32 code1 = in.rate(c, in.words.first(), localFirst);
                            if (code1 > 0)
                                out.firstWord.Add(id + entryTail(searchrun::hitText(c), in.words.first(), code1), id);
                        }
                    }
                }
                rs.moveNext();
                if (in.pump) in.pump();
            }
        } catch (const RuntimeError&) {
            // From the first row on, errors are passed over: the batch ends here.
        }
        rs.close();
    }

    checkIdentical(in, connection, out);
}

// A row pass on a thread of its own: an error leaves the part Failed (it runs again on
// the search's thread, which shows the error).
std::shared_ptr<SimilarityRows> quietRun(const RowPass& pass) {
    auto r = std::make_shared<SimilarityRows>();
    const Guard quiet = [&r](const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (const RuntimeError&) {
            r->state = SimilarityRows::State::Failed;
            return false;
        }
    };
    runRows(pass, *r, quiet);
    return r;
}

} // namespace

// The passes of a register's parts whose rating of the index's words runs on the cores
// until the call for part 0 finishes it.
struct PendingPasses {
    QString termWord;
    std::vector<RowPass> passes;
    std::shared_ptr<IndexedTerm> term;
    std::unique_ptr<SimilarityIndex::Rater> rater; // last: ends before what it reads
};

QStringList restrictionBatches(const clsCollection& earlier) {
    QStringList out;
    const qint32 count = earlier.Count();
    qint32 k = 1;
    for (;;) {
        QStringList ids;
        for (; k <= count && ids.size() < 250; ++k) ids << QStringLiteral("id='") + sqltext::literal(earlier.Key(k)) + u'\'';
        if (ids.isEmpty()) {
            out << QStringLiteral(" where (id = 'leer') and ");
            break;
        }
        out << QStringLiteral(" where (") + ids.join(QStringLiteral(" or ")) + QStringLiteral(") and ");
        if (ids.size() < 250) break;
    }
    return out;
}

qint32 FilterCache::rate(const Similarity& server, const QString& Wort1, const QString& Wort2, qint32 Typ) {
    QString key;
    key.reserve(Wort1.size() + Wort2.size() + 8);
    key += Wort1;
    key += QChar(0x1f);
    key += Wort2;
    key += QChar(0x1f);
    key += QString::number(Typ);
    Shard& shard = m_shards[qHash(key) % kShards];
    {
        std::lock_guard<std::mutex> lock(shard.mutex);
        auto it = shard.codes.constFind(key);
        if (it != shard.codes.constEnd()) return *it;
    }
    const qint32 code = server.Filter(Wort1, Wort2, Typ);
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (shard.codes.size() >= kMaxEntries / kShards) shard.codes.clear();
    shard.codes.insert(key, code);
    return code;
}

void FilterCache::clear() {
    for (Shard& shard : m_shards) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        shard.codes.clear();
    }
}

SimilarityState& clsSearch::similarityState() {
    if (!m_SimilarityState) m_SimilarityState = std::make_shared<SimilarityState>();
    return *m_SimilarityState;
}

void clsSearch::setSimilaritySpeedUps(bool on) { similarityState().speedUps = on; }

::Similarity& clsSearch::similarityServer() {
    if (!m_SimilarityServer) m_SimilarityServer = std::make_shared<::Similarity>();
    return *m_SimilarityServer;
}

void clsSearch::SearchSQLSimilarity(qint32 Bestand, qint16 Teil, const QString& SQL, bool Einschraenken, bool Append) {
    similarityPart(Bestand, Teil, SQL, Einschraenken, Append, false);
}

bool clsSearch::startSimilarityAhead(qint32 Bestand, const QString& SQL) {
    return similarityPart(Bestand, 0, SQL, false, true, true);
}

void clsSearch::endSimilarityAhead() {
    if (m_SimilarityState) m_SimilarityState->startedKey.clear();
}

bool clsSearch::similarityPart(qint32 Bestand, qint16 Teil, const QString& SQL, bool Einschraenken, bool Append,
                               bool startOnly) {
    const int slot = Bestand + Teil;
    if (slot < 0 || slot > kMaxBestand) return false;
    clsCollection earlier;
    if (!startOnly) {
        if (Einschraenken) {
            std::swap(earlier, Ergebnis(slot));
            Ergebnis(slot).Clear();
        }
        if (!Append) Ergebnis(slot).Clear();
    }
    if (!searchrun::isMainRegister(Bestand)) return false;

    SimilarityState& state = similarityState();
    if (startOnly && !state.speedUps) return false;
    RowPass in;
    in.connectionString = ConnectionString(modUmwandlung::ZeroPad(Bestand, 2), Teil, false, QString(), false);
    in.sql = SQL;
    in.sql.replace(QStringLiteral(" [ID] "), QStringLiteral(" [ID], Identisch "));
    QString term;
    for (qint32 t = 1; t <= m_TermAnzahl; ++t)
        if (m_TermOperator.value(t) == QLatin1String("~")) term = UCase(m_TermWert.value(t));
    in.termWord = term;
    in.termWord.remove(u' ');
    in.words = term.split(u' ');
    in.several = in.words.size() > 1;
    in.presearchWords = presearchSearchWords(QString());
    in.fromAehnlich = in.sql.contains(QStringLiteral("A01.Ähnlich"));
    in.aehnlichBit = m_AehnlichBit;
    in.wortLayout = m_WortLayout;
    in.simTyp = m_SimTyp;
    if (m_PresearchListe[0]) {
        in.presearch = *m_PresearchListe[0];
        in.hasPresearch = true;
    }
    in.cancel = &m_Abbruch;
    in.guard = currentGuard();
    similarityServer();
    in.server = m_SimilarityServer;
    in.cache = state.speedUps ? &state.cache : nullptr;

    if (!Einschraenken) {
        in.restrictions << QStringLiteral(" WHERE ");
    } else {
        in.restrictions = restrictionBatches(earlier);
    }

    const QString proc = QStringLiteral("SearchSQLSimilarity");
    const Guard trapped = [this, &proc](const std::function<void()>& step) { return Trap(proc, step); };
    auto aheadKey = [&](int part) {
        return QString::number(Bestand) + u'/' + QString::number(part) + u'/' + in.sql + u'/' + in.termWord +
               (in.aehnlichBit ? u'1' : u'0') + (in.wortLayout ? u'1' : u'0') + QString::number(in.simTyp);
    };

    // Starts the row passes of the other parts on their own threads; from the register's
    // index (a term of one word over the similarity table, read from files) those of every
    // part, part 0 included, on the cores. Without the index and `indexedOnly`, starts
    // nothing. False when nothing was started for part 0.
    const auto startAhead = [&](bool indexedOnly) {
        // Passes left over from an earlier run are not taken: stop them and drop them.
        state.dropAhead();
        state.aheadStop = std::make_shared<CancelToken>();
        std::vector<RowPass> passes{in};
        passes.front().stop = state.aheadStop;
        for (int part = 1; part <= m_MaxIndexTeil && Bestand + part <= kMaxBestand; ++part) {
            RowPass other = in;
            other.part = part;
            other.connectionString =
                ConnectionString(modUmwandlung::ZeroPad(Bestand, 2), qint16(part), false, QString(), false);
            other.pump = nullptr;
            other.stop = state.aheadStop;
            passes.push_back(std::move(other));
        }
        std::shared_ptr<const SimilarityIndex> index;
        if (!m_ServerDB && in.fromAehnlich && !in.several && !in.hasPresearch && !in.termWord.isEmpty()) {
            std::vector<IndexPartSource> sources;
            for (const RowPass& pass : passes)
                sources.push_back({pass.part, pass.connectionString, partFile(Bestand, qint16(pass.part))});
            index = SimilarityIndex::obtain(in.sql, sources, in.guard, state.aheadStop, [this] { DoEvents(); });
            if (m_Abbruch.isCancelled()) return false;
        }
        if (!index) {
            if (indexedOnly) return false;
            for (std::size_t k = 1; k < passes.size(); ++k)
                state.ahead[aheadKey(passes[k].part)] =
                    std::async(std::launch::async, [pass = passes[k]]() { return quietRun(pass); });
            return false;
        }
        // Every distinct word is rated once, then the parts only walk arrays. The rating
        // starts on the other cores now; the call for part 0 joins it (after the parts'
        // identical searches, when the passes were started ahead of those).
        auto pending = std::make_shared<PendingPasses>();
        PendingPasses* p = pending.get();
        p->termWord = in.termWord;
        p->passes = std::move(passes);
        p->term = std::make_shared<IndexedTerm>();
        p->term->index = std::move(index);
        const auto entry = [p](const QString& word, SimilarityIndex::Kind kind, std::uint8_t code) {
            const QString hit = searchrun::hitText(word);
            switch (kind) {
            case SimilarityIndex::Kind::Identical: return entryTail(hit, hit, 10);
            case SimilarityIndex::Kind::Contains: return entryTail(hit, p->termWord, 17);
            default: return entryTail(hit, p->termWord, code);
            }
        };
        p->rater = std::make_unique<SimilarityIndex::Rater>(*p->term->index, p->termWord, in.simTyp, *in.server,
                                                            [p] { return p->passes.front().cancelled(); }, entry);
        state.pending = std::move(pending);
        return true;
    };

    std::shared_ptr<SimilarityRows> rows;
    if (startOnly) {
        if (Einschraenken || !startAhead(true)) return false;
        state.startedKey = aheadKey(0);
        return true;
    }
    if (state.speedUps && !Einschraenken) {
        if (Teil == 0 && (state.startedKey.isEmpty() || state.startedKey != aheadKey(0))) {
            startAhead(false);
            if (m_Abbruch.isCancelled()) return false;
        }
        state.startedKey.clear();
        if (Teil == 0 && state.pending) {
            const std::shared_ptr<PendingPasses> pending = std::move(state.pending);
            if (!pending->rater->finish(pending->term->rating)) return false;
            pending->rater.reset();
            std::vector<RowPass>& passes = pending->passes;
            for (RowPass& pass : passes) pass.indexed = pending->term;
            in.indexed = pending->term;
            // From the index the passes only walk arrays: all parts at once, now. The few
            // identical hits first, on this thread; then the similar ones on the cores
            // while this thread checks the identical hits of each part whose connection
            // it can have without an error (those of the parts' identical searches, kept
            // open). The check of any other part stays with that part's call, which shows
            // the error; a check that cannot run counts as no rows either way.
            std::vector<std::shared_ptr<SimilarityRows>> done(passes.size());
            for (std::size_t k = 0; k < passes.size(); ++k) {
                done[k] = std::make_shared<SimilarityRows>();
                done[k]->checkIdentical = true;
                indexedRows(passes[k], *done[k], false);
            }
            {
                // Read before the cores start: a pass stopped there sets its state.
                std::vector<char> toCheck(passes.size());
                for (std::size_t k = 0; k < passes.size(); ++k)
                    toCheck[k] = done[k]->identical.Count() > 0 && done[k]->state == SimilarityRows::State::Done;
                // The search's last round: the helpers sleep when they run out of parts,
                // instead of watching while this thread still checks.
                StartedChunks similar(
                    passes.size(), 1,
                    [&](std::size_t begin, std::size_t end) {
                        for (std::size_t k = begin; k < end; ++k) indexedRows(passes[k], *done[k], true);
                    },
                    true);
                for (std::size_t k = 0; k < passes.size(); ++k) {
                    if (!toCheck[k]) continue;
                    SimilarityRows& part = *done[k];
                    db::Connection fresh;
                    if (db::Connection* connection = partConnection(QString(), Bestand, qint16(passes[k].part), fresh, false)) {
                        checkIdentical(passes[k], *connection, part);
                        part.checkIdentical = false;
                    }
                }
                similar.join();
            }
            restCores();
            for (std::size_t k = 1; k < passes.size(); ++k) {
                std::promise<std::shared_ptr<SimilarityRows>> ready;
                ready.set_value(std::move(done[k]));
                state.ahead[aheadKey(passes[k].part)] = ready.get_future();
            }
            // A part that failed to open runs again below, where its error can be shown.
            if (done[0]->state != SimilarityRows::State::Failed) rows = std::move(done[0]);
        } else if (auto it = state.ahead.find(aheadKey(Teil)); it != state.ahead.end()) {
            auto future = std::move(it->second);
            state.ahead.erase(it);
            while (future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) DoEvents();
            rows = future.get();
            // A part that failed to open runs again here, where its error can be shown.
            if (rows->state == SimilarityRows::State::Failed) rows.reset();
        }
    }
    if (!rows) {
        rows = std::make_shared<SimilarityRows>();
        in.pump = [this] { DoEvents(); };
        runRows(in, *rows, trapped);
    }
    if (rows->state != SimilarityRows::State::Done) return false;
    if (rows->checkIdentical && rows->identical.Count() > 0) {
        db::Connection fresh;
        db::Connection* part = partConnection(proc, Bestand, Teil, fresh);
        if (!part) return false;
        checkIdentical(in, *part, *rows);
    }

    clsCollection& list = Ergebnis(slot);
    if (in.several) {
        // The word-by-word check narrows the first-word list word by word.
        clsCollection kept;
        std::swap(kept, list);
        std::swap(list, rows->firstWord);
        const QString searchText = vb::Trim(in.words.join(u' '));
        for (qsizetype j = 1; j < in.words.size() && Ergebnis(slot).Count() > 0; ++j) {
            m_AehnlichSQL = true;
            SearchSQL(Bestand, Teil, in.sql, true, true, false, in.words[j], searchText);
        }
        std::swap(rows->firstWord, Ergebnis(slot));
        std::swap(Ergebnis(slot), kept);
    }
    clsCollection& target = Ergebnis(slot);
    target.AddAll(std::move(rows->identical));
    target.AddAll(std::move(rows->similar));
    for (qint32 k = 1; k <= rows->firstWord.Count(); ++k) {
        const QStringList f = rows->firstWord.Value(k).split(u'|');
        target.Add(f.value(0) + u'|' + f.value(1) + QStringLiteral("|20"), rows->firstWord.Key(k));
    }
    return true;
}

} // namespace hvx
