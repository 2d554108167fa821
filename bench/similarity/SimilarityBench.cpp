// Throughput of the word similarity server over realistic German word pairs, with a
// plain Levenshtein distance over the same pairs as the point of reference.
//
// Pairs: the upper-cased words of the Debian word list (wngerman); every word against
// its neighbour in the list (shared stems, inflections) and against a word drawn with a
// fixed seed (mostly unrelated), as the search meets them in a register's word table.
#include "platform/Ansi.h"
#include "similarity/Similarity.h"
#include "WordList.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using WordPair = QPair<QString, QString>;

constexpr int kWordsUsed = 50000;

const QList<WordPair>& wordPairs() {
    static const QList<WordPair> pairs = [] {
        QList<WordPair> result;
        QStringList all = upperCasedWordList();
        // An even spread over the alphabet, the same every run: each chosen word
        // against the next word of the list and against another chosen word.
        const qsizetype step = std::max<qsizetype>(1, all.size() / kWordsUsed);
        std::mt19937 rng(1213);
        std::uniform_int_distribution<qsizetype> anyChosen(0, all.size() / step - 1);
        for (qsizetype i = 0; i + 1 < all.size(); i += step) {
            result.append({all[i], all[i + 1]});
            result.append({all[i], all[anyChosen(rng) * step]});
        }
        return result;
    }();
    return pairs;
}

// The same pairs as the search meets them: grouped by the search word (the second word),
// each candidate held as 8-bit bytes in one buffer, as a word index stores them.
struct TermGroup {
    QString term;
    std::vector<std::pair<size_t, size_t>> candidates; // offset and length in candidateBytes
};
struct GroupedPairs {
    std::vector<TermGroup> groups;
    std::string candidateBytes;
    size_t pairCount = 0;
};

const GroupedPairs& groupedPairs() {
    static const GroupedPairs grouped = [] {
        GroupedPairs g;
        QHash<QString, size_t> groupOf;
        for (const WordPair& p : wordPairs()) {
            auto it = groupOf.constFind(p.second);
            if (it == groupOf.constEnd()) {
                it = groupOf.insert(p.second, g.groups.size());
                g.groups.push_back({p.second, {}});
            }
            const size_t offset = g.candidateBytes.size();
            for (QChar c : p.first) g.candidateBytes.push_back(char(c.unicode() & 0xFF));
            g.groups[*it].candidates.push_back({offset, size_t(p.first.size())});
            ++g.pairCount;
        }
        return g;
    }();
    return grouped;
}

// The shape of a search: a few search words, each against every chosen word (the word
// list's candidates as 8-bit bytes in one buffer, and as texts for the plain call).
struct SearchShape {
    QStringList terms;
    QStringList candidates;
    std::string candidateBytes;
    std::vector<std::pair<size_t, size_t>> spans;
};

constexpr int kSearchTerms = 8;

const SearchShape& searchShape() {
    static const SearchShape shape = [] {
        SearchShape s;
        const QList<WordPair>& pairs = wordPairs();
        for (qsizetype i = 0; i < pairs.size(); i += 2) s.candidates.append(pairs[i].first);
        std::mt19937 rng(3401);
        std::uniform_int_distribution<qsizetype> any(0, s.candidates.size() - 1);
        for (int t = 0; t < kSearchTerms; ++t) s.terms.append(s.candidates[any(rng)]);
        for (const QString& c : s.candidates) {
            const size_t offset = s.candidateBytes.size();
            for (QChar ch : c) s.candidateBytes.push_back(char(ch.unicode() & 0xFF));
            s.spans.push_back({offset, size_t(c.size())});
        }
        return s;
    }();
    return shape;
}

// Unit-cost edit distance over UTF-16 units, on the stack like Filter; words are cut
// at 512 units as Filter cuts them.
int levenshtein(const QString& a, const QString& b) {
    constexpr int kMax = 512;
    const int la = int(std::min<qsizetype>(a.size(), kMax));
    const int lb = int(std::min<qsizetype>(b.size(), kMax));
    int prev[kMax + 1], cur[kMax + 1];
    for (int j = 0; j <= lb; ++j) prev[j] = j;
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (int i = 1; i <= la; ++i) {
        cur[0] = i;
        for (int j = 1; j <= lb; ++j)
            cur[j] = std::min({prev[j - 1] + (pa[i - 1] == pb[j - 1] ? 0 : 1), prev[j] + 1, cur[j - 1] + 1});
        std::copy(cur, cur + lb + 1, prev);
    }
    return prev[lb];
}

void BM_FilterType0(benchmark::State& state) {
    const QList<WordPair>& pairs = wordPairs();
    const Similarity server;
    qint64 similar = 0;
    for (auto _ : state) {
        for (const WordPair& p : pairs) {
            const qint32 code = server.Filter(p.first, p.second, 0);
            similar += code > 0;
            benchmark::DoNotOptimize(code);
        }
    }
    state.SetItemsProcessed(state.iterations() * pairs.size());
    state.counters["similar_share"] =
        double(similar) / double(std::max<qint64>(1, state.iterations() * pairs.size()));
}
BENCHMARK(BM_FilterType0)->Unit(benchmark::kMillisecond);

// The straightforward chain Filter must agree with; the run stops on any difference.
void BM_FilterReferenceType0(benchmark::State& state) {
    const QList<WordPair>& pairs = wordPairs();
    const Similarity server;
    qint64 differences = 0;
    for (auto _ : state) {
        for (const WordPair& p : pairs) {
            const qint32 code = server.FilterReference(p.first, p.second, 0);
            benchmark::DoNotOptimize(code);
        }
    }
    // After the timed loop: the check is not part of the figure.
    for (const WordPair& p : pairs)
        for (qint32 typ : {0, 1, 2, 3, 4, 5, 8})
            differences += server.Filter(p.first, p.second, typ) != server.FilterReference(p.first, p.second, typ);
    if (differences != 0) {
        std::fprintf(stderr, "Filter differs from the reference chain in %lld ratings\n", (long long)differences);
        std::exit(1);
    }
    state.SetItemsProcessed(state.iterations() * pairs.size());
    state.counters["differences"] = double(differences);
}
BENCHMARK(BM_FilterReferenceType0)->Unit(benchmark::kMillisecond);

// The prepared path: each search word prepared once (inside the timed loop), then every
// candidate of its group rated against it in the byte form. The run stops when any
// rating differs from the reference chain's (types 0, 1, 2, 3, 4, 5 and 8).
void BM_FilterPreparedType0(benchmark::State& state) {
    const GroupedPairs& grouped = groupedPairs();
    const Similarity server;
    for (auto _ : state) {
        for (const TermGroup& g : grouped.groups) {
            const Similarity::Prepared term = Similarity::prepare(g.term, 0);
            for (const auto& [offset, size] : g.candidates) {
                const qint32 code = server.Filter(std::string_view(grouped.candidateBytes).substr(offset, size), term);
                benchmark::DoNotOptimize(code);
            }
        }
    }
    qint64 differences = 0;
    for (qint32 typ : {0, 1, 2, 3, 4, 5, 8}) {
        for (const TermGroup& g : grouped.groups) {
            const Similarity::Prepared term = Similarity::prepare(g.term, typ);
            for (const auto& [offset, size] : g.candidates) {
                const std::string_view bytes = std::string_view(grouped.candidateBytes).substr(offset, size);
                const QString candidate = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
                differences += server.Filter(bytes, term) != server.FilterReference(candidate, g.term, typ);
            }
        }
    }
    if (differences != 0) {
        std::fprintf(stderr, "prepared Filter differs from the reference chain in %lld ratings\n", (long long)differences);
        std::exit(1);
    }
    state.SetItemsProcessed(state.iterations() * qint64(grouped.pairCount));
    state.counters["words_per_group"] = double(grouped.pairCount) / double(grouped.groups.size());
    state.counters["differences"] = double(differences);
}
BENCHMARK(BM_FilterPreparedType0)->Unit(benchmark::kMillisecond);

// A search's shape, the plain call: Filter(candidate, term, 0) for every candidate.
void BM_SearchShapeFilter(benchmark::State& state) {
    const SearchShape& shape = searchShape();
    const Similarity server;
    for (auto _ : state)
        for (const QString& term : shape.terms)
            for (const QString& candidate : shape.candidates) benchmark::DoNotOptimize(server.Filter(candidate, term, 0));
    state.SetItemsProcessed(state.iterations() * shape.terms.size() * shape.candidates.size());
}
BENCHMARK(BM_SearchShapeFilter)->Unit(benchmark::kMillisecond);

// The same with each search word prepared once and the candidates in the byte form; the
// run stops on any difference from the reference chain (type 0 for every pair, the other
// types for every 16th candidate).
void BM_SearchShapePrepared(benchmark::State& state) {
    const SearchShape& shape = searchShape();
    const std::string_view bytes(shape.candidateBytes);
    const Similarity server;
    for (auto _ : state) {
        for (const QString& term : shape.terms) {
            const Similarity::Prepared prepared = Similarity::prepare(term, 0);
            for (const auto& [offset, size] : shape.spans)
                benchmark::DoNotOptimize(server.Filter(bytes.substr(offset, size), prepared));
        }
    }
    qint64 differences = 0;
    for (qint32 typ : {0, 1, 2, 3, 4, 5, 8}) {
        for (const QString& term : shape.terms) {
            const Similarity::Prepared prepared = Similarity::prepare(term, typ);
            for (qsizetype i = 0; i < shape.candidates.size(); i += typ == 0 ? 1 : 16) {
                const auto& [offset, size] = shape.spans[size_t(i)];
                differences += server.Filter(bytes.substr(offset, size), prepared) !=
                               server.FilterReference(shape.candidates[i], term, typ);
            }
        }
    }
    if (differences != 0) {
        std::fprintf(stderr, "prepared Filter differs from the reference chain in %lld ratings\n", (long long)differences);
        std::exit(1);
    }
    state.SetItemsProcessed(state.iterations() * shape.terms.size() * shape.candidates.size());
    state.counters["differences"] = double(differences);
}
BENCHMARK(BM_SearchShapePrepared)->Unit(benchmark::kMillisecond);

void BM_Levenshtein(benchmark::State& state) {
    const QList<WordPair>& pairs = wordPairs();
    for (auto _ : state) {
        for (const WordPair& p : pairs) benchmark::DoNotOptimize(levenshtein(p.first, p.second));
    }
    state.SetItemsProcessed(state.iterations() * pairs.size());
}
BENCHMARK(BM_Levenshtein)->Unit(benchmark::kMillisecond);

// Filter type 0 and the Levenshtein anchor over the same pairs, one after the other in
// each round, so that both meet the same load of the machine: the figure of the goal
// (Filter at least as many pairs per second as Levenshtein) as one ratio.
void BM_FilterBesideLevenshtein(benchmark::State& state) {
    const QList<WordPair>& pairs = wordPairs();
    const Similarity server;
    using Clock = std::chrono::steady_clock;
    Clock::duration filterTime{}, levenshteinTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const WordPair& p : pairs) benchmark::DoNotOptimize(server.Filter(p.first, p.second, 0));
        const Clock::time_point middle = Clock::now();
        for (const WordPair& p : pairs) benchmark::DoNotOptimize(levenshtein(p.first, p.second));
        const Clock::time_point end = Clock::now();
        filterTime += middle - start;
        levenshteinTime += end - middle;
    }
    const double pairCount = double(state.iterations()) * double(pairs.size());
    const double filterSeconds = std::chrono::duration<double>(filterTime).count();
    const double levenshteinSeconds = std::chrono::duration<double>(levenshteinTime).count();
    state.SetItemsProcessed(state.iterations() * pairs.size());
    state.counters["filter_per_s"] = pairCount / filterSeconds;
    state.counters["levenshtein_per_s"] = pairCount / levenshteinSeconds;
    state.counters["filter_vs_levenshtein"] = levenshteinSeconds / filterSeconds;
}
BENCHMARK(BM_FilterBesideLevenshtein)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
