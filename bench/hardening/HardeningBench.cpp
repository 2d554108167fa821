// Costs that outside input controls: a mark text of 1 to 40 words on both index layouts
// (sample edition, program's default path), the expression parser on long expressions, and
// settings files built to be slow (many empty lines, many sections of one name, a section
// of a million keys), and rich text built to be slow (one paragraph of many format runs,
// many paragraphs).
//
//   hardening_bench [--edition <folder>] [benchmark options]
//
// The edition defaults to the sample edition of this build tree; the bench preset builds
// none, so pass the default build's: --edition build/default/edition/sample.

#include "platform/Database.h"
#include "platform/ErrorPrompt.h"
#include "platform/ProfileFile.h"
#include "result/render/RtfReader.h"
#include "search/clsSearch.h"
#include "search/clsSearchProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

QString g_edition = QStringLiteral(VANTREL_BINARY_DIR "/edition/sample/");

// Distinct words of the register's mark texts (part 0), in a fixed order.
QStringList markWords(int bestand, int count) {
    hvx::db::Connection c;
    c.openFile(g_edition + QStringLiteral("IDX%1I0.HVX").arg(bestand));
    QStringList words;
    for (hvx::db::Recordset rs = c.execute(QStringLiteral("SELECT Marke FROM t_Marke ORDER BY ID"));
         !rs.eof(); rs.moveNext()) {
        for (const QString& w : rs.value(0).toString().split(u' ', Qt::SkipEmptyParts))
            if (w.size() >= 3 && !words.contains(w) && w.front().isLetter()) words << w;
        if (words.size() >= count) break;
    }
    return words.mid(0, count);
}

// MAR = 'w1 … wn' on register 15 (standard layout) or 55 (word-table layout).
void BM_MarkText(benchmark::State& state) {
    const int bestand = int(state.range(0));
    const int n = int(state.range(1));
    if (!QFileInfo::exists(g_edition + QStringLiteral("IDX15I0.HVX"))) {
        state.SkipWithError("no sample edition");
        return;
    }
    const QString expression = QStringLiteral("MAR = '") + markWords(bestand, n).join(u' ') + u'\'';
    for (auto _ : state) {
        hvx::clsSearch s;
        s.setIndexpath(g_edition);
        s.FileSet(QString::number(bestand));
        s.ExecuteJoin(1, expression);
        if (s.ErrorCode() != 0) state.SkipWithError("search failed");
        benchmark::DoNotOptimize(s.Count());
    }
    state.SetLabel(bestand == 55 ? "word-table layout" : "standard layout");
}
BENCHMARK(BM_MarkText)
    ->ArgsProduct({{15, 55}, {1, 2, 5, 10, 13, 14, 20, 30, 40}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// An expression of n AND terms; beyond the caps the parser answers with an error code.
void BM_ParseTerms(benchmark::State& state) {
    QStringList terms;
    for (int i = 0; i < state.range(0); ++i)
        terms << QStringLiteral("MAR = 'W%1'").arg(i);
    const QString expression = terms.join(QStringLiteral(" AND "));
    hvx::clsSearch s;
    for (auto _ : state)
        benchmark::DoNotOptimize(hvx::clsSearchProbe::parse(s, expression).errorCode);
    state.counters["error"] = hvx::clsSearchProbe::parse(s, expression).errorCode;
}
BENCHMARK(BM_ParseTerms)->Arg(10)->Arg(500)->Arg(501)->Arg(40000)->Unit(benchmark::kMillisecond);

// One value just under the length cap: the scan moves through it once.
void BM_ParseLongValue(benchmark::State& state) {
    const QString expression = QStringLiteral("MAR = '") + QString(19980, u'X') + u'\'';
    hvx::clsSearch s;
    for (auto _ : state)
        benchmark::DoNotOptimize(hvx::clsSearchProbe::parse(s, expression).errorCode);
}
BENCHMARK(BM_ParseLongValue)->Unit(benchmark::kMillisecond);

QByteArray repeated(const char* piece, qint64 size) {
    const qint64 n = size / qint64(std::strlen(piece));
    QByteArray out;
    out.reserve(n * qint64(std::strlen(piece)));
    for (qint64 i = 0; i < n; ++i)
        out += piece;
    return out;
}

QByteArray manyKeys(int keys) {
    QByteArray out = "[Format]\r\n";
    out.reserve(keys * 12);
    for (int i = 0; i < keys; ++i)
        out += "K" + QByteArray::number(i) + "=1\r\n";
    return out;
}

// Loading and reading one key of a hostile file: the sizes (over the limit now)
// and the largest of each kind the limit lets through.
void BM_ProfileLoad(benchmark::State& state) {
    static const char* kinds[] = {"\r\n", "[a]\r\n", "k\r\n"};
    const char* piece = kinds[state.range(0)];
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vantrel.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QByteArray("[a]\r\n") + repeated(piece, state.range(1)));
    f.close();
    for (auto _ : state) {
        hvx::ProfileFile p(path);
        benchmark::DoNotOptimize(p.load());
        benchmark::DoNotOptimize(p.getString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("d")));
    }
    state.SetLabel(state.range(0) == 0   ? "empty lines"
                   : state.range(0) == 1 ? "sections of one name"
                                         : "keys");
}
BENCHMARK(BM_ProfileLoad)
    ->ArgsProduct({{0, 1, 2}, {hvx::ProfileFile::MaxFileSize - 16, 8 * 1024 * 1024}})
    ->Unit(benchmark::kMillisecond);

// One key written into a section of a million keys (taken from bytes: over the file limit).
void BM_ProfileWriteIntoMillionKeys(benchmark::State& state) {
    hvx::ProfileFile p;
    p.setBytes(manyKeys(1000000));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            p.writeString(QStringLiteral("Format"), QStringLiteral("New%1").arg(i++), QStringLiteral("x")));
}
BENCHMARK(BM_ProfileWriteIntoMillionKeys)->Unit(benchmark::kMillisecond)->Iterations(5);

// deleteSection of 200,000 sections of one name.
void BM_ProfileDeleteSections(benchmark::State& state) {
    const QByteArray bytes = repeated("[a]\r\nk=1\r\n", 200000 * 10);
    for (auto _ : state) {
        state.PauseTiming();
        hvx::ProfileFile p;
        p.setBytes(bytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(p.deleteSection(QStringLiteral("a")));
    }
}
BENCHMARK(BM_ProfileDeleteSections)->Unit(benchmark::kMillisecond)->Iterations(1);

// The process's peak resident size in bytes (VmHWM), -1 when unknown.
qint64 peakResident() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Rich text of `bytes` characters: format runs in one paragraph (0) or paragraphs (1).
void BM_RtfRead(benchmark::State& state) {
    const qsizetype size = qsizetype(state.range(0));
    const QString unit = state.range(1) == 0 ? QStringLiteral("\\b a\\b0 b") : QStringLiteral("\\par ");
    QString rtf = QStringLiteral("{\\rtf1 ");
    rtf.reserve(size + unit.size());
    while (rtf.size() + unit.size() < size) rtf += unit;
    rtf += u'}';
    for (auto _ : state) {
        QTextDocument doc;
        const hvx::RtfReadResult r = hvx::RtfReader::read(rtf, doc);
        benchmark::DoNotOptimize(r.outcome);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.counters["peak_MB"] = double(peakResident()) / (1024.0 * 1024.0);
    state.SetLabel(state.range(1) == 0 ? "format runs" : "paragraphs");
}
BENCHMARK(BM_RtfRead)
    ->Args({64 << 10, 0})
    ->Args({256 << 10, 0})
    ->Args({16 << 20, 0})
    ->Args({64 << 10, 1})
    ->Args({256 << 10, 1})
    ->Args({16 << 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Documents need the font database of a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--edition") == 0) {
            g_edition = QString::fromLocal8Bit(argv[i + 1]);
            if (!g_edition.endsWith(u'/')) g_edition += u'/';
            for (int k = i; k + 2 < argc; ++k)
                argv[k] = argv[k + 2];
            argc -= 2;
            break;
        }
    hvx::setErrorPrompt(std::make_shared<hvx::ScriptedPrompt>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
