#include "search/SimilarityIndex.h"

#include "platform/MemoryPolicy.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"
#include "similarity/Similarity.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <numeric>

namespace hvx {

namespace {

// Two registers' statements stay: a search of two registers, or one register searched
// again after another, finds its rows still there. Each costs about 50 MB on a register
// of a million marks.
constexpr std::size_t kCached = 2;
constexpr std::size_t kLoaders = 4;

struct CacheEntry {
    QString key;
    std::shared_ptr<const SimilarityIndex> index;
};

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
std::vector<CacheEntry>& cache() {
    static std::vector<CacheEntry> c;
    return c;
}

// The statement and what each part is read from; a part file replaced by an update has
// another stamp, and so another key.
QString cacheKey(const QString& statement, const std::vector<IndexPartSource>& parts) {
    QString key = statement;
    for (const IndexPartSource& p : parts)
        key += QChar(0x1f) + QString::number(p.part) + QChar(0x1f) + p.connectionString + QChar(0x1f) + p.file +
               QChar(0x1f) + fileStamp(p.file);
    return key;
}

QString readText(const db::Recordset& rs, int column) {
    if (column < 0) return QString();
    const QVariant v = rs.value(column);
    return v.isNull() ? QString() : vb::Trim(v.toString());
}

// Distinct texts in one buffer, numbered in the order first seen. A hash of numbers over
// the buffer instead of a hash of strings: a register's million ids would otherwise each
// be a heap string while the parts are read.
class TextPool {
public:
    TextPool() { m_slots.assign(1024, 0); }

    std::uint32_t intern(QStringView t) {
        if (2 * (size() + 1) > m_slots.size()) grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = qHash(t) & mask;; i = (i + 1) & mask) {
            const std::uint32_t s = m_slots[i];
            if (s == 0) {
                text.append(t);
                start.push_back(std::uint32_t(text.size()));
                m_slots[i] = std::uint32_t(size());
                return std::uint32_t(size() - 1);
            }
            if (at(s - 1) == t) return s - 1;
        }
    }
    std::size_t size() const { return start.size() - 1; }
    QStringView at(std::uint32_t k) const {
        return QStringView(text).mid(qsizetype(start[k]), qsizetype(start[k + 1] - start[k]));
    }

    QString text;
    std::vector<std::uint32_t> start{0};

private:
    void grow() {
        std::vector<std::uint32_t> old(m_slots.size() * 2, 0);
        std::swap(old, m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (std::uint32_t k = 0; k < size(); ++k) {
            std::size_t i = qHash(at(k)) & mask;
            while (m_slots[i] != 0) i = (i + 1) & mask;
            m_slots[i] = k + 1;
        }
    }
    std::vector<std::uint32_t> m_slots; // 0 free, else number + 1
};

// One part's rows with the part's own word numbers.
struct LoadedPart {
    SimilarityIndex::Part rows;
    TextPool words;
    std::vector<std::uint32_t> rowWord; // the part's own word numbers, per row
    bool ok = false;
};

LoadedPart loadPart(const QString& statement, const IndexPartSource& source,
                    const std::shared_ptr<const db::StatementGuard>& guard, const std::shared_ptr<const CancelToken>& stop) {
    LoadedPart out;
    out.rows.part = source.part;
    try {
        db::Connection connection;
        connection.setGuard(withStop(guard, stop));
        connection.setConnectionTimeout(300);
        connection.open(source.connectionString);
        db::Recordset rs = connection.execute(statement);
        const int colId = rs.fieldIndex(QStringLiteral("ID"));
        const int colWord = rs.fieldIndex(QStringLiteral("Ähnlich"));
        if (colId < 0 || colWord < 0) return out;
        TextPool ids;
        std::vector<std::uint32_t> rowMark;
        // A mark's rows mostly follow one another: its id is looked up once for them.
        QString lastId;
        std::uint32_t lastMark = 0;
        for (; !rs.eof(); rs.moveNext()) {
            if (stop && stop->isCancelled()) return out;
            QString id = readText(rs, colId);
            if (rowMark.empty() || id != lastId) {
                lastMark = ids.intern(id);
                lastId = std::move(id);
            }
            rowMark.push_back(lastMark);
            out.rowWord.push_back(out.words.intern(readText(rs, colWord)));
        }
        // Each id behind its length; an id too long for that leaves the part to the statement.
        std::vector<std::uint32_t> idAt(ids.size());
        out.rows.idText.reserve(qsizetype(ids.text.size() + ids.size()));
        for (std::uint32_t k = 0; k < ids.size(); ++k) {
            const QStringView id = ids.at(k);
            if (id.size() > 0xFFFF) return out;
            idAt[k] = std::uint32_t(out.rows.idText.size());
            out.rows.idText += QChar(char16_t(id.size()));
            out.rows.idText += id;
        }
        ids = TextPool();
        out.rows.rowId.resize(rowMark.size());
        for (std::size_t r = 0; r < rowMark.size(); ++r) out.rows.rowId[r] = idAt[rowMark[r]];
        out.rowWord.shrink_to_fit();
        out.ok = true;
    } catch (const RuntimeError&) {
        out.ok = false;
    } catch (const std::bad_alloc&) {
        out.ok = false;
    }
    return out;
}

} // namespace

std::shared_ptr<const db::StatementGuard> withStop(const std::shared_ptr<const db::StatementGuard>& guard,
                                                   const std::shared_ptr<const CancelToken>& stop) {
    if (!guard || !stop) return guard;
    auto copy = std::make_shared<db::StatementGuard>(*guard);
    copy->stop = stop;
    return copy;
}

std::shared_ptr<const SimilarityIndex> SimilarityIndex::obtain(const QString& statement,
                                                               const std::vector<IndexPartSource>& parts,
                                                               const std::shared_ptr<const db::StatementGuard>& guard,
                                                               const std::shared_ptr<const CancelToken>& stop,
                                                               const std::function<void()>& pump) {
    const QString key = cacheKey(statement, parts);
    {
        std::lock_guard<std::mutex> lock(cacheMutex());
        for (const CacheEntry& e : cache())
            if (e.key == key) return e.index;
    }
    std::shared_ptr<const SimilarityIndex> index = build(statement, parts, guard, stop, pump);
    if (!index) return nullptr;
    // The readers' tables and buffers are gone now, but they lay between blocks the index
    // keeps, where the C library would hold them as long as the program runs.
    releaseFreedMemory();
    std::lock_guard<std::mutex> lock(cacheMutex());
    std::vector<CacheEntry>& c = cache();
    c.insert(c.begin(), CacheEntry{key, index});
    if (c.size() > kCached) c.resize(kCached);
    return index;
}

std::shared_ptr<SimilarityIndex> SimilarityIndex::build(const QString& statement, const std::vector<IndexPartSource>& parts,
                                                        const std::shared_ptr<const db::StatementGuard>& guard,
                                                        const std::shared_ptr<const CancelToken>& stop,
                                                        const std::function<void()>& pump) {
    std::vector<LoadedPart> loaded(parts.size());
    std::atomic<std::size_t> nextPart{0};
    // Four parts at a time read as fast as ten on a loaded machine; each reader holds a
    // database's caches and its own heap, so more of them only raise the peak memory.
    const std::size_t loaders = std::min<std::size_t>(parts.size(), kLoaders);
    std::vector<std::future<void>> loading;
    for (std::size_t t = 0; t < loaders; ++t)
        loading.push_back(std::async(std::launch::async, [&] {
            for (std::size_t k; (k = nextPart.fetch_add(1)) < parts.size();)
                loaded[k] = loadPart(statement, parts[k], guard, stop);
        }));
    for (auto& f : loading) {
        while (f.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            if (pump) pump();
        f.get();
    }
    if (stop && stop->isCancelled()) return nullptr;
    for (const LoadedPart& p : loaded)
        if (!p.ok) return nullptr;

    // One word table for all parts: a word is rated once, whichever parts hold it.
    auto index = std::make_shared<SimilarityIndex>();
    TextPool words;
    for (LoadedPart& p : loaded) {
        std::vector<std::uint32_t> global(p.words.size());
        for (std::uint32_t k = 0; k < p.words.size(); ++k) global[k] = words.intern(p.words.at(k));
        p.words = TextPool();
        index->m_parts.push_back(std::move(p.rows));
        for (std::uint32_t& w : p.rowWord) w = global[w];
    }
    const std::size_t wordTotal = words.size();
    // The table in order of length: the screen then meets the words of one length one
    // after another, with its tables for that length at hand and its branches alike.
    std::vector<std::uint32_t> order(wordTotal);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return words.at(a).size() < words.at(b).size(); });
    std::vector<std::uint32_t> rank(wordTotal);
    for (std::uint32_t k = 0; k < wordTotal; ++k) rank[order[k]] = k;
    index->m_wordText.reserve(words.text.size());
    index->m_wordStart.reserve(wordTotal + 1);
    index->m_wordStart.push_back(0);
    for (std::uint32_t w : order) {
        index->m_wordText += words.at(w);
        index->m_wordStart.push_back(std::uint32_t(index->m_wordText.size()));
    }
    words = TextPool();
    for (LoadedPart& p : loaded)
        for (std::uint32_t& w : p.rowWord) w = rank[w];
    index->m_wordParts.assign(wordTotal, 0);
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        // Rows grouped by word, each group ascending (a counting sort).
        Part& part = index->m_parts[k];
        part.bit = k < 16 ? std::uint16_t(1u << k) : std::uint16_t(0xFFFF);
        const std::vector<std::uint32_t>& rowWord = loaded[k].rowWord;
        part.wordRowStart.assign(wordTotal + 1, 0);
        for (std::uint32_t w : rowWord) ++part.wordRowStart[w + 1];
        for (std::size_t w = 0; w < wordTotal; ++w) part.wordRowStart[w + 1] += part.wordRowStart[w];
        std::vector<std::uint32_t> fill(part.wordRowStart.begin(), part.wordRowStart.end() - 1);
        part.wordRows.resize(rowWord.size());
        for (std::uint32_t r = 0; r < rowWord.size(); ++r) part.wordRows[fill[rowWord[r]]++] = r;
        for (std::uint32_t w : rowWord) index->m_wordParts[w] |= part.bit;
        loaded[k].rowWord = {};
    }
    index->m_wordText.squeeze();
    // As the server reads a word: the low byte of each unit up to a 0 byte.
    index->m_byteStart.reserve(index->m_wordStart.size());
    index->m_byteStart.push_back(0);
    for (std::size_t k = 0; k < index->wordCount(); ++k) {
        for (qsizetype i = index->m_wordStart[k]; i < qsizetype(index->m_wordStart[k + 1]); ++i) {
            const char b = char(index->m_wordText.at(i).unicode() & 0xFF);
            if (b == '\0') break;
            index->m_wordBytes += b;
        }
        index->m_byteStart.push_back(std::uint32_t(index->m_wordBytes.size()));
    }
    index->m_wordBytes.shrink_to_fit();
    index->m_keys.resize(index->wordCount());
    forEachOnCores((index->wordCount() + 4095) / 4096, [&](std::size_t chunk) {
        const std::size_t end = std::min(index->wordCount(), (chunk + 1) * 4096);
        for (std::size_t k = chunk * 4096; k < end; ++k) sim::buildScreenKey(index->bytes(k), index->m_keys[k]);
    });
    return index;
}

void SimilarityIndex::dropCache() {
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache().clear();
}

const SimilarityIndex::Part* SimilarityIndex::part(int number) const {
    for (const Part& p : m_parts)
        if (p.part == number) return &p;
    return nullptr;
}

struct SimilarityIndex::Rater::Run {
    struct Found {
        std::uint32_t word;
        Kind kind;
        std::uint8_t code;
        QString text;
    };
    // The words are in order of length, and a chunk of words about as long as the term
    // costs the screen several times one of other lengths: with chunks of 4096 the last
    // thread to finish still had a long chunk to go while the others waited.
    static constexpr std::size_t kChunk = 1024;

    Run(const SimilarityIndex& index, const QString& term, qint32 Typ, const ::Similarity& server,
        std::function<bool()> cancelled, Describe describe)
        : index(index), term(term), server(server), prepared(::Similarity::prepare(term, Typ)),
          screen(prepared.bytes(), Typ), cancelled(std::move(cancelled)), describe(std::move(describe)),
          chunks((index.wordCount() + kChunk - 1) / kChunk) {}

    // The words of [begin, end) against the term, into their chunk's list.
    void rateChunk(std::size_t begin, std::size_t end) {
        if (stopped.load(std::memory_order_relaxed)) return;
        if (cancelled && cancelled()) {
            stopped = true;
            return;
        }
        const std::uint32_t termLength = std::uint32_t(term.size());
        // The term as the server compares it; whole unless cut at a 0 byte (or at its limit).
        const std::string_view termBytes = prepared.bytes();
        const bool termBytesWhole = termBytes.size() == termLength;
        std::vector<Found>& found = chunks[begin / kChunk];
        const auto add = [&](std::size_t k, Kind kind, std::uint8_t code) {
            found.push_back({std::uint32_t(k), kind, code,
                             describe ? describe(index.word(std::uint32_t(k)), kind, code) : QString()});
        };
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t length = index.m_wordStart[k + 1] - index.m_wordStart[k];
            if (length == 0) continue;
            // The order of the row pass: identical, holding the term, then the server.
            if (length >= termLength && length <= 2 * termLength) {
                // A text that holds the term holds its low bytes too; where neither was cut
                // at a 0 byte, the byte search (much the faster) rules most words out.
                const std::string_view b = index.bytes(k);
                const bool plain = termBytesWhole && b.size() == length;
                if (!plain || (screen.mayHoldTerm(index.m_keys[k]) && b.find(termBytes) != std::string_view::npos)) {
                    const QStringView w =
                        QStringView(index.m_wordText).mid(qsizetype(index.m_wordStart[k]), qsizetype(length));
                    if (length == termLength && w == term) {
                        add(k, Kind::Identical, 0);
                        continue;
                    }
                    if (w.contains(term)) {
                        add(k, Kind::Contains, 0);
                        continue;
                    }
                }
            }
            if (!screen.mayBeSimilar(index.m_keys[k])) continue;
            const qint32 code = server.Filter(index.bytes(k), prepared);
            if (code > 0) add(k, Kind::Similar, std::uint8_t(code));
        }
    }

    const SimilarityIndex& index;
    const QString term;
    const ::Similarity& server;
    const ::Similarity::Prepared prepared;
    const sim::ScreenQuery screen;
    const std::function<bool()> cancelled;
    const Describe describe;
    // Each chunk keeps what it found; joined in chunk order, the words stay ascending.
    std::vector<std::vector<Found>> chunks;
    std::atomic<bool> stopped{false};
    std::unique_ptr<StartedChunks> started; // last: joined before the rest goes
};

SimilarityIndex::Rater::Rater(const SimilarityIndex& index, const QString& term, qint32 Typ,
                              const ::Similarity& server, std::function<bool()> cancelled, Describe describe)
    : m_run(std::make_unique<Run>(index, term, Typ, server, std::move(cancelled), std::move(describe))) {
    Run& r = *m_run;
    r.started = std::make_unique<StartedChunks>(index.wordCount(), Run::kChunk,
                                                [&r](std::size_t begin, std::size_t end) { r.rateChunk(begin, end); });
}

SimilarityIndex::Rater::~Rater() = default;

bool SimilarityIndex::Rater::finish(Rating& out) {
    Run& r = *m_run;
    r.started->join();
    out.found.clear();
    out.kind.clear();
    out.code.clear();
    out.text.clear();
    for (std::vector<Run::Found>& chunk : r.chunks)
        for (Run::Found& f : chunk) {
            out.found.push_back(f.word);
            out.kind.push_back(f.kind);
            out.code.push_back(f.code);
            out.text.push_back(std::move(f.text));
        }
    return !r.stopped;
}

bool SimilarityIndex::rate(const QString& term, qint32 Typ, const ::Similarity& server,
                           const std::function<bool()>& cancelled, Rating& out, const Describe& describe) const {
    Rater rater(*this, term, Typ, server, cancelled, describe);
    return rater.finish(out);
}

} // namespace hvx
