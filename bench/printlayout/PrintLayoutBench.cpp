// Lays out a hit list of 5,000 marks (two registers) as a preview run does: the walk of
// the result tree, one table row per mark in the grid layout and in a list format of six
// columns, header repeated on every page. Nothing is drawn; the pages are the product.
#include "common/clsBestaende.h"
#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "main/print/frmPreviewPresenter.h"
#include "platform/Progress.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace hvx;
using namespace hvx::print;

namespace {

// Must stay within qint16: the fixture keeps the running total of marks through a qint16 cast,
// which 5000 fits.
constexpr int kMarks = 5000;

// Holds the one result, formats and tree that both benchmarks lay out. Filling them happens in the
// constructor, so run() times the layout and not the building of the data.
struct Fixture {
    Fixture() {
        clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n45|EM|EU-Marken|EU marks\r\n"));
        bestaende.LoadString(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n45|EM|EU-Marken|EU marks\r\n"));
        result.setRecherchetyp(1, hvx_recherche_Identisch);
        result.setName(1, QStringLiteral("Sonne"));
        for (int i = 1; i <= kMarks; ++i) {
            // The first 4000 marks go to register 15 and the last 1000 to register 45, so the walk
            // crosses from one register to the next.
            const qint16 bdx = i <= kMarks * 4 / 5 ? 15 : 45;
            result.Bestand(1)->setIsAktiv(bdx, true);
            result.Bestand(1)->setBestandsIndex(bdx, bdx);
            clsMarken& m = *result.Bestand(1)->Marken(bdx);
            // Positions count from 1 within each register: mark 4001 is the first of register 45
            // and gets mdx 1.
            const qint32 mdx = m.AnzMarken() + 1;
            m.setMarke(mdx, QStringLiteral("Sonnenschein Nummer %1 mit etwas längerem Markentext").arg(i));
            m.setId(mdx, QStringLiteral("DE30%1").arg(i));
            m.setBestand(mdx, QStringLiteral("DE"));
            m.setRegNr(mdx, QStringLiteral("30%1").arg(i));
            m.setKlassen(mdx, QStringLiteral("3, 9, 42"));
            m.setFundstelle(mdx, QStringLiteral("2024/001/%1").arg(i));
            // Short and long hits alternate, so that neighbouring rows do not carry the same text.
            m.setTreffer(mdx, i % 2 ? QStringLiteral("SONNE") : QStringLiteral("SONNENSCHEINWELT"));
            // Cycles through the answer values 1 to 3: i = 1 gives 2, i = 2 gives 3, i = 3 gives
            // 1.
            m.setAntwort(mdx, hvx_Antwort(1 + i % 3));
            result.setAnzMarken(1, qint16(result.AnzMarken(1) + 1));
        }
        // Comes after the loop because the tree is built from the marks the result holds by then.
        result.BuildTree(sink);
        formate.setName(1, QStringLiteral("DE"), QStringLiteral("Sechs Spalten"));
        formate.setListe(1, true);
        formate.setBorder(1, 7);
        clsFormatFields& f = formate.Fields(1);
        const qint32 ids[] = {hvx_FormatField_Lfd, hvx_FormatField_Antwort, hvx_FormatField_PubNr,
                              hvx_FormatField_Treffer, hvx_FormatField_Klassen, hvx_FormatField_Fundstelle};
        for (int c = 0; c < 6; ++c) {
            f.setField(qint16(c + 1), 1, ids[c]);
            // The fourth column gets 40 and the five others 12 each, 100 together.
            f.setBreite(qint16(c + 1), c == 3 ? 40 : 12);
            f.setHeader(qint16(c + 1), QStringLiteral("DE"), QStringLiteral("Spalte %1").arg(c + 1));
        }
        // A second entry in column 4, below the hit: the mark text joins it in the widest column.
        f.setField(4, 2, hvx_FormatField_Markentext);
    }

    // Sets the current format on each call, so neither benchmark depends on which ran before.
    // Context, job and presenter are new each time, so the page count is that of this run alone.
    qsizetype run(bool listFormat) {
        formate.setCurrent(listFormat ? 1 : 0);
        CancelToken cancel;
        PrintContext ctx(result, formate, param, tree, cancel);
        ctx.bestaende = &bestaende;
        frmPreviewPresenter presenter(ctx);
        PrintJob job;
        job.sFormat = QStringLiteral("Liste2.0");
        job.Vorschau = true;
        job.FirstNode = QStringLiteral("L1");
        // All four answer choices are on, so that no mark drops out of the list because of its
        // answer.
        job.Ja = job.Nein = job.Unsicher = job.Unbeantwortete = true;
        job.Schriftart = QStringLiteral("Arial");
        job.DruckGroesse = QStringLiteral("10");
        job.Seitenzahl = true;
        job.AnzPrint = kMarks;
        presenter.Drucken(job);
        presenter.Druck();
        return presenter.document()->pages().size();
    }

    clsResult result;
    clsFormate formate;
    clsParam param;
    clsBestaende bestaende;
    MemoryTreeSink sink;
    // Initialised from sink, so it has to stay declared after it.
    MemoryPrintTree tree{sink};
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_HitList5000_Grid(benchmark::State& state) {
    qsizetype pages = 0;
    for (auto _ : state) pages = fixture().run(false);
    state.counters["pages"] = double(pages);
    state.counters["marks"] = kMarks;
}

void BM_HitList5000_ListFormat(benchmark::State& state) {
    qsizetype pages = 0;
    for (auto _ : state) pages = fixture().run(true);
    state.counters["pages"] = double(pages);
    state.counters["marks"] = kMarks;
}

BENCHMARK(BM_HitList5000_Grid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HitList5000_ListFormat)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Both variables must be set before the QGuiApplication is constructed, which reads them; a
    // value from the caller's environment is kept. The fixed font DPI keeps text widths, and with
    // them page counts, comparable between screens.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the static fixture now, after the application exists, so that the first timed
    // iteration does not pay for it.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
