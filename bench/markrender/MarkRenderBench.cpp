// Rendering every mark of a 1,000-hit list as the detail view and the full print do it:
// all sections and the logo, in German and in English, with and without kept search
// terms to colour. The records are full-sized: several owners, a representative, goods
// of a few hundred characters, classes, countries, a dozen history entries, and a logo
// for every seventh mark. Items per second is marks per second.

#include "result/model/clsMarken.h"
#include "tools/recordbuilder/RecordBuilder.h"

#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace hvx;
using recordbuilder::FixedPart;
using recordbuilder::VariablePart;

constexpr int kMarks = 1000;

// The gradient fills 100 x 60 pixels inside a white border. Its largest values are 109 * 2 = 218
// for red and 69 * 3 = 207 for green, so no channel passes 255. What is returned is the encoded
// JPEG, not the pixels.
QByteArray logo() {
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 110; ++x) img.setPixel(x, y, qRgb(x * 2, y * 3, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG");
    return bytes;
}

std::unique_ptr<clsMarken> makeList(bool terms) {
    auto list = std::make_unique<clsMarken>();
    const QByteArray picture = logo();
    static const char* registers[] = {"DE", "EU", "R", "DE", "CH"};
    for (int i = 1; i <= kMarks; ++i) {
        // Counting starts at 1, so the first mark is EU, then R, DE, CH, DE. DE stands twice in
        // the table and gets 400 of the 1,000 marks, the others 200 each.
        const QString code = QString::fromLatin1(registers[i % 5]);
        VariablePart var;
        var.field(1, code).field(2, QString::number(30000000 + i)).field(3, QStringLiteral("Sonnenblume %1").arg(i));
        var.field(4, QStringLiteral("30%1.5").arg(i)).field(16, "DE/EN").field(17, "26.01.03, 27.05.01");
        // EU marks carry their goods in three languages, the others in German by class, with ^
        // between the pieces. The render thus meets both shapes in one list.
        var.field(7, code == u"EU" ? QStringLiteral("DE - Bekleidung, Schuhwaren, Kopfbedeckungen; Lederwaren^"
                                                    "EN - Clothing, footwear, headgear; leather goods^"
                                                    "FR - Vêtements, chaussures, chapellerie")
                                   : QStringLiteral("Kl. 25: Bekleidungsstücke, Schuhwaren, Kopfbedeckungen^"
                                                    "Kl. 35: Werbung; Geschäftsführung; Unternehmensverwaltung; "
                                                    "Büroarbeiten^Kl. 41: Erziehung; Ausbildung; Unterhaltung"));
        var.field(9, "DE - rot, gelb^EN - red, yellow").field(13, "01.02.2003 FR 123456");
        var.field(30, "AT, BX, CH, CN, CZ").field(31, "DK, ES, FI, GB; NO");
        var.field(5, "Kanzlei Beispiel^Hauptstraße 1^10115 Berlin");
        var.inhaber("Sonnen GmbH", "Berlin", "10115", "Weg 1").inhaber("Blumen AG", "München", "80331", "Platz 2");
        // Code 860 falls on h = 0, 3, 6 and 9, code 125 on the other eight. The remainder by 9
        // keeps the month to one digit behind the fixed 0: h = 9 starts again at 01.01.2005.
        for (int h = 0; h < 12; ++h)
            var.historie(h % 3 ? "125" : "860", "", "01.0" + QString::number(1 + h % 9) + ".2005", "12", "345",
                         QStringLiteral("Schutzverweigerung für CH und AT, Eintrag %1").arg(h));
        FixedPart fix;
        fix.klassen({9, 16, 25, 35, 36, 37, 38, 41}).leitklasse(25).date(7, 2003, 3, 1).date(11, 2003, 5, 2);
        fix.date(15, 2003, 6, 2).fundstelle(10, "12", 345, 2005).markenart(2);
        list->setStringFix(i, fix.bytes());
        list->setStringVar(i, var.compressed());
        list->setId(i, code + QString::number(i));
        list->setBestand(i, code);
        list->setMarke(i, QStringLiteral("Sonnenblume %1").arg(i));
        if (i % 7 == 0) list->setImageData(i, picture);
        // Both terms occur in the name of each mark, "Sonnenblume" and its number, so there is
        // something to colour in all of them.
        if (terms) list->setSelText(i, QStringLiteral("Sonne,blume"));
    }
    return list;
}

// The list is built ahead of the loop, so the time holds the rendering and not the making or
// compressing of the records. One iteration renders the whole list: 20 ms would mean 20 µs per
// mark.
void renderList(benchmark::State& state, const char* language, bool terms) {
    const auto list = makeList(terms);
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 1; i <= kMarks; ++i) {
            // Made anew for each mark, so whatever BuildRTF might do to its argument cannot reach
            // the next one.
            QString sprache = QString::fromLatin1(language);
            total += list->BuildRTF(i, sprache).size();
        }
        // The summed sizes are handed over as a used value, so the compiler cannot drop the work
        // behind them.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kMarks);
}

// The first two differ in language alone, the first and the third in the kept terms alone, so each
// pair shows the cost of one thing.
void BM_RenderMarks_DE(benchmark::State& s) { renderList(s, "DE", false); }
void BM_RenderMarks_EN(benchmark::State& s) { renderList(s, "EN", false); }
void BM_RenderMarks_DE_KeptTerms(benchmark::State& s) { renderList(s, "DE", true); }

BENCHMARK(BM_RenderMarks_DE)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_RenderMarks_EN)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_RenderMarks_DE_KeptTerms)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
