// The merge of two hit lists of 10,000 marks each, half of them in both lists, spread
// over three register slots: the union and the "in both" region.

#include "main/browser/ModMerge.h"
#include "platform/ErrorPrompt.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <benchmark/benchmark.h>

using namespace hvx;

namespace {

void fill(clsResult& r, qint16 ldx, int first, int count) {
    r.setName(ldx, QStringLiteral("Liste %1").arg(ldx));
    r.setRecherchetyp(ldx, hvx_recherche_Aehnlich);
    auto b = r.Bestand(ldx);
    const qint16 registerSlots[] = {15, 35, 45};
    for (int i = 0; i < count; ++i) {
        const qint16 s = registerSlots[i % 3];
        b->setIsAktiv(s, true);
        auto m = b->Marken(s);
        // One past the last mark. The setters below have to grow the list, or each mark would land
        // on the one before.
        const qint32 k = m->AnzMarken() + 1;
        m->setAntwort(k, hvx_Antwort(i % 4));
        // Padded to eight digits, so 5000 becomes 00005000. Equal numbers in two lists give equal
        // ids.
        m->setId(k, QStringLiteral("%1").arg(first + i, 8, 10, QLatin1Char('0')));
        m->setMarke(k, QStringLiteral("MARKE %1").arg(first + i));
        m->setStand(k, QStringLiteral("01.02.2005"));
        m->setFundstelle(k, QStringLiteral("1/2005"));
    }
    // The count is passed as a qint16, so it must not exceed 32,767.
    r.setAnzMarken(ldx, qint16(count));
}

void mergeTwoLists(benchmark::State& state, const char* key) {
    clsResult r;
    fill(r, 1, 0, 10000);
    // List 1 holds the numbers 0 to 9,999 and list 2 holds 5,000 to 14,999; 5,000 to 9,999 are in
    // both.
    fill(r, 2, 5000, 10000);
    ScriptedPrompt prompt;
    for (auto _ : state) {
        const ModMerge::Outcome out = ModMerge::Merge(r, {1, 2, QString::fromLatin1(key), QStringLiteral("Neu")},
                                                      prompt, QStringLiteral("DE"));
        if (out.end != ModMerge::End::Merged) state.SkipWithError("merge stopped");
        benchmark::DoNotOptimize(r.AnzMarken(3));
        // Dropping the merged list is kept out of the time. It has to happen in each iteration, so
        // that the next merge starts from two lists again and its result is list 3.
        state.PauseTiming();
        r.setAnzListen(2); // drop the new list again
        state.ResumeTiming();
    }
}

void BM_MergeUnion(benchmark::State& state) { mergeTwoLists(state, "111"); }
void BM_MergeInBoth(benchmark::State& state) { mergeTwoLists(state, "010"); }

} // namespace

BENCHMARK(BM_MergeUnion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeInBoth)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
