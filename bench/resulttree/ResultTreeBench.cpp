// Building the result tree of one list in each grouping, for lists of 2,500 to 10,000
// marks, into the in-memory tree. The marks are spread over four registers and a
// refused one, with a few hundred owners, a few dozen hit words, eight further hit words
// and the usual hit codes, so every grouping makes realistic numbers of groups. The
// fitted complexity line shows whether the build grows linearly with the marks.

#include "common/ZlibString.h"
#include "platform/Ansi.h"
#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace hvx;

constexpr qint16 kRegisters[] = {15, 35, 45, 55, 16};
constexpr qint16 kFilterCodes[] = {1, 12, 20, 22, 25, 30, 40, 55, 100};

std::unique_ptr<clsResult> makeResult(int marks, hvxGruppierung grouping, bool oldResult) {
    auto result = std::make_unique<clsResult>();
    result->setRecherchetyp(1, hvx_recherche_Aehnlich);
    result->setName(1, QStringLiteral("SONNE"));
    result->setSuchstring(1, QStringLiteral("MAR ~ 'SONNE BLUME'"));
    result->setGruppierung(1, grouping);
    result->setDatum(oldResult ? 37000 : 45000);
    auto bestand = result->Bestand(1);
    for (int i = 0; i < marks; ++i) {
        const qint16 bdx = kRegisters[i % 5];
        bestand->setIsAktiv(bdx, true);
        clsMarken& m = *bestand->Marken(bdx);
        const qint32 mdx = m.AnzMarken() + 1;
        const QString word = QStringLiteral("SONNE%1").arg(i % 37);
        m.setMarke(mdx, word + QStringLiteral(" Blume %1").arg(i));
        m.setId(mdx, QStringLiteral("DE%1").arg(i));
        m.setTreffer(mdx, word);
        if (!oldResult) m.setWeitereTreffer(mdx, QStringLiteral("WORT%1").arg(i % 8));
        m.setFilter(mdx, kFilterCodes[i % 9]);
        m.setAntwort(mdx, hvx_Antwort(i % 4));
        const QString owner = QStringLiteral("Inhaber %1 GmbH").arg(i % 400);
        m.setStringVar(mdx,
                       mq::compress(toAnsi(QStringLiteral("DE1|x\t0\t\t1|") + owner + "|Ort|12345|Weg")));
        m.InhaberName(mdx); // decoded once, as after the first build in the program
    }
    result->setAnzMarken(1, qint16(marks));
    return result;
}

void buildTree(benchmark::State& state, hvxGruppierung grouping, bool oldResult = false) {
    const int marks = int(state.range(0));
    const auto result = makeResult(marks, grouping, oldResult);
    MemoryTreeSink tree;
    for (auto _ : state) {
        result->BuildTree(tree, QStringLiteral("DE"));
        benchmark::DoNotOptimize(tree.count());
    }
    state.counters["nodes"] = tree.count();
    state.SetComplexityN(marks);
    state.SetItemsProcessed(state.iterations() * marks);
}

void ByRegister(benchmark::State& s) {
    buildTree(s, hvx_gruppierung_Bestand);
}
void ByOwner(benchmark::State& s) {
    buildTree(s, hvx_gruppierung_Inhaber);
}
void ByHitWord(benchmark::State& s) {
    buildTree(s, hvx_gruppierung_Treffer);
}
void ByCheck(benchmark::State& s) {
    buildTree(s, hvx_gruppierung_Filter);
}
void ByCheckWordMode(benchmark::State& s) {
    buildTree(s, hvx_gruppierung_Filter, true);
}

// Three sizes, each measured three times: the medians show the growth on a busy machine.
#define TREE_BENCH(fn)                                                                                       \
    BENCHMARK(fn)                                                                                            \
        ->Arg(2500)                                                                                          \
        ->Arg(5000)                                                                                          \
        ->Arg(10000)                                                                                         \
        ->Repetitions(3)                                                                                     \
        ->ReportAggregatesOnly(true)                                                                         \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Complexity(benchmark::oN)

TREE_BENCH(ByRegister);
TREE_BENCH(ByOwner);
TREE_BENCH(ByHitWord);
TREE_BENCH(ByCheck);
TREE_BENCH(ByCheckWordMode);

} // namespace

BENCHMARK_MAIN();
