// Saving and loading a result file of 100,000 marks (four lists of 25,000), each
// mark with its fields, a fixed record part and a compressed variable part, as a large
// similarity result holds them.
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "common/ZlibString.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace hvx;

namespace {

// Times SaveToFile and LoadFromFile separately on the same generated marks. The save benchmark
// fills one result before its timed loop and writes it to one path again and again. The load
// benchmark reads a second file, which savedFile writes on first use. Both files lie in a
// temporary directory that lasts until the program exits, and a failed save or load ends the run.
constexpr qint16 kRegisters[] = {15, 35, 45, 55};
// Must not exceed 32767, because fill narrows it to qint16 for anzMarken.
constexpr qint32 kMarksPerRegister = 25000;

void fill(clsResult& r) {
    r.setAuftragsText(QStringLiteral("Prüfauftrag"));
    // A list counts its marks in 16 bits: one list per register.
    r.setAnzListen(qint16(std::size(kRegisters)));
    // Lists count from 1 but the array from 0, so list 1 holds register 15 and list 4 register 55.
    for (qint16 ldx = 1; ldx <= qint16(std::size(kRegisters)); ++ldx) {
        const qint16 bdx = kRegisters[ldx - 1];
        clsResult::ListData& l = r.storedList(ldx);
        l.name = QStringLiteral("Ähnlichkeit %1").arg(ldx);
        l.recherchetyp = hvx_recherche_Aehnlich;
        l.suchstring = QStringLiteral("MAR ~ 'SONNE'");
        l.anzMarken = qint16(kMarksPerRegister);
        const std::shared_ptr<clsBestand> b = r.Bestand(ldx);
        b->setIsAktiv(bdx, true);
        b->setBestandsIndex(bdx, bdx);
        b->setStand(bdx, QStringLiteral("03/2026"));
        clsMarken& m = *b->Marken(bdx);
        for (qint32 k = 1; k <= kMarksPerRegister; ++k) {
            // Numbers stay distinct across registers while k is below 100000: register 15 starts
            // at 4500001, register 55 ends at 8525000.
            const QString nr = QString::number(3000000 + bdx * 100000 + k);
            m.setBestand(k, QStringLiteral("DE"));
            m.setRegNr(k, nr);
            m.setMarke(k, QStringLiteral("SONNENSCHEIN %1").arg(k % 977));
            m.setId(k, QStringLiteral("DE") + nr);
            m.setTreffer(k, QStringLiteral("SONNE"));
            m.setKlassen(k, QStringLiteral("9, 35, 42"));
            m.setFundstelle(k, QStringLiteral("12/2025"));
            m.setFilter(k, qint16(20 + k % 30));
            QByteArray fix(120, ' ');
            // Since 7 and 26 share no factor, all 26 letters appear before the pattern repeats; k
            // shifts its start, so mark 1 begins "BIP".
            for (int i = 0; i < fix.size(); ++i) fix[i] = char('A' + (i * 7 + k) % 26);
            m.setStringFix(k, fix);
            const QByteArray var = "DE|SONNENSCHEIN " + QByteArray::number(k % 977) +
                                   "|Inhaber GmbH\tMusterstr. " + QByteArray::number(k % 200) +
                                   "\t12345 Musterstadt|9, 35, 42|Waren und Dienstleistungen";
            m.setStringVar(k, mq::compress(var));
        }
    }
}

// Every box the library would show, printed; the run stops, its figures would mean nothing.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s failed\n", what);
    // Only a ScriptedPrompt keeps its requests; with another prompt the cast gives null and just
    // the line above is printed.
    if (auto* scripted = dynamic_cast<ScriptedPrompt*>(&errorPrompt()))
        for (const PromptRequest& r : scripted->requests()) std::fprintf(stderr, "%s\n", qPrintable(r.text));
    std::exit(1);
}

const QString& savedFile(const QString& dir) {
    // Set by the first call only; later calls return the same file and ignore dir.
    static QString path;
    if (path.isEmpty()) {
        clsResult r;
        fill(r);
        path = dir + QStringLiteral("/bench.vtr");
        RecordingProgress bar;
        if (!r.SaveToFile(path, {}, &bar)) fail("saving the result");
    }
    return path;
}

QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}

void BM_SaveResult(benchmark::State& state) {
    clsResult r;
    fill(r);
    const QString path = tempDir().path() + QStringLiteral("/save.vtr");
    RecordingProgress bar;
    for (auto _ : state) {
        if (!r.SaveToFile(path, {}, &bar)) fail("saving the result");
    }
    state.counters["marks"] = double(std::size(kRegisters) * kMarksPerRegister);
    state.counters["file_MB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_SaveResult)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadResult(benchmark::State& state) {
    const QString& path = savedFile(tempDir().path());
    qint64 marks = 0;
    for (auto _ : state) {
        // A fresh result for each pass, so nothing loaded earlier is reused; building and
        // destroying it counts in the time.
        clsResult r;
        RecordingProgress bar;
        if (!r.LoadFromFile(path, {}, &bar)) fail("loading the result");
        // Reset each pass, so the counter shows the marks of one load, not the sum of all three.
        marks = 0;
        for (qint16 ldx = 1; ldx <= qint16(std::size(kRegisters)); ++ldx)
            marks += r.Bestand(ldx)->Marken(kRegisters[ldx - 1])->AnzMarken();
    }
    state.counters["marks"] = double(marks);
}
BENCHMARK(BM_LoadResult)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
