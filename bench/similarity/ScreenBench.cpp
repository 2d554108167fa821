// The candidate screen of the similarity search: keys of about 50,000 upper-cased words of
// the German word list scanned for ten search terms. Reports nanoseconds per key, the share
// of keys that pass (what Filter still has to rate) beside the share Filter rates similar,
// and stops with an error if the screen drops any word Filter rates similar.
#include "platform/Ansi.h"
#include "similarity/CandidateScreen.h"
#include "similarity/Similarity.h"
#include "WordList.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using hvx::sim::ScreenKey;
using hvx::sim::ScreenQuery;

constexpr int kWordsUsed = 50000;
constexpr int kTerms = 10;

std::string bytesOf(const QString& word) {
    std::string bytes;
    for (QChar c : word) {
        const char b = char(c.unicode() & 0xFF);
        if (b == '\0' || bytes.size() == size_t(hvx::sim::kMaxWord)) break;
        bytes.push_back(b);
    }
    return bytes;
}

struct Register {
    QStringList words;
    std::vector<std::string> bytes;
    std::vector<ScreenKey> keys;
    QStringList terms;
};

const Register& wordRegister() {
    static const Register reg = [] {
        Register r;
        QStringList all = upperCasedWordList();
        all.removeDuplicates();
        const qsizetype step = std::max<qsizetype>(1, all.size() / kWordsUsed);
        for (qsizetype i = 0; i < all.size(); i += step) r.words.append(all[i]);
        for (const QString& w : r.words) {
            r.bytes.push_back(bytesOf(w));
            ScreenKey key;
            hvx::sim::buildScreenKey(r.bytes.back(), key);
            r.keys.push_back(key);
        }
        // Terms of four to twelve letters, drawn with a fixed seed.
        std::mt19937 rng(2024);
        std::uniform_int_distribution<qsizetype> any(0, all.size() - 1);
        while (r.terms.size() < kTerms) {
            const QString& t = all[any(rng)];
            if (t.size() >= 4 && t.size() <= 12) r.terms.append(t);
        }
        return r;
    }();
    return reg;
}

void BM_ScreenScan(benchmark::State& state) {
    const Register& reg = wordRegister();
    std::vector<ScreenQuery> queries;
    for (const QString& t : reg.terms) queries.emplace_back(bytesOf(t), 0);
    long long passed = 0;
    for (auto _ : state) {
        passed = 0;
        for (const ScreenQuery& q : queries)
            for (const ScreenKey& k : reg.keys) passed += q.mayBeSimilar(k);
        benchmark::DoNotOptimize(passed);
    }
    // After the timed loop: every word Filter rates similar must have passed.
    const Similarity server;
    long long similar = 0, dropped = 0;
    for (int t = 0; t < kTerms; ++t) {
        for (size_t i = 0; i < reg.keys.size(); ++i) {
            if (server.Filter(reg.words[qsizetype(i)], reg.terms[t], 0) == 0) continue;
            ++similar;
            if (!queries[size_t(t)].mayBeSimilar(reg.keys[i])) {
                ++dropped;
                std::fprintf(stderr, "dropped: term %s, word %s\n", qPrintable(reg.terms[t]),
                             qPrintable(reg.words[qsizetype(i)]));
            }
        }
    }
    if (dropped != 0) {
        std::fprintf(stderr, "the screen dropped %lld similar words\n", dropped);
        std::exit(1);
    }
    const double keys = double(reg.keys.size()) * kTerms;
    state.SetItemsProcessed(state.iterations() * qint64(keys));
    state.counters["ns_per_key"] = benchmark::Counter(double(state.iterations()) * keys,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::kIs1000);
    state.counters["pass_share"] = double(passed) / keys;
    state.counters["similar_share"] = double(similar) / keys;
    state.counters["dropped"] = double(dropped);
}
BENCHMARK(BM_ScreenScan)->Unit(benchmark::kMillisecond);

// Building the keys of the register (done once per edition).
void BM_ScreenKeys(benchmark::State& state) {
    const Register& reg = wordRegister();
    ScreenKey key;
    for (auto _ : state) {
        for (const std::string& w : reg.bytes) {
            hvx::sim::buildScreenKey(w, key);
            benchmark::DoNotOptimize(key);
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(reg.bytes.size()));
}
BENCHMARK(BM_ScreenKeys)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
