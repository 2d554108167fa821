// Save and load of the large result, and its spreadsheet export.
#include "LargeResult.h"
#include "Parts.h"

#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "main/print/ExcelExport.h"
#include "main/print/frmPreviewPresenter.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "platform/Progress.h"
#include "platform/TreeSink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <vector>

#include <sys/resource.h>

using namespace hvx;

namespace largeresult {

namespace {
// Processor time of the whole process (all threads), in ms: on a machine shared with other
// work it tells what a step costs apart from how long it waited for a core.
double processorMs() {
    // User and system time are added up: whole seconds times 1,000 plus microseconds over 1,000,
    // so 1 s and 250,000 µs give 1,250 ms.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
// Processor time of the calling thread alone, in ms: the part of a step no other core can take.
double threadMs() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
} // namespace

// Works in three stages: one load for the memory figures and the reference hash, the timed rounds,
// then a read-back of the saved copy. Needs at least one round, because the copy is written
// nowhere but in the loop and the read-back would fail without it.
void fileRounds(const QString& path, int rounds) {
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/saved.vtr");
    QByteArray loadedHash;
    {
        // Read before the result exists and ahead of the rounds: once a result has been loaded and
        // freed, the next can reuse its memory and the rise would look too small. The block frees
        // this result before the timing starts.
        const double before = residentMiB();
        clsResult r;
        RecordingProgress bar;
        if (!r.LoadFromFile(path, {}, &bar)) fail("loading the large result");
        std::printf("  memory: %.0f MiB resident before the load, %.0f MiB after it (%lld marks)\n", before,
                    residentMiB(), static_cast<long long>(markCount(r)));
        loadedHash = contentHash(r);
    }
    std::vector<double> loads, saves, loadCpu, saveCpu;
    for (int round = 0; round < rounds; ++round) {
        // A new result per round, so no load meets the data of the one before. It is built before
        // the clock starts and destroyed after the save is booked.
        clsResult r;
        RecordingProgress bar;
        QElapsedTimer t;
        t.start();
        double cpu = processorMs();
        if (!r.LoadFromFile(path, {}, &bar)) fail("loading the large result");
        loads.push_back(double(t.nsecsElapsed()) / 1e6);
        loadCpu.push_back(processorMs() - cpu);
        // Both clocks start anew, so the save is charged with nothing of the load. The path is the
        // same in each round, so the check below reads what the last round saved.
        t.restart();
        cpu = processorMs();
        if (!r.SaveToFile(copy, {}, &bar)) fail("saving the large result");
        saves.push_back(double(t.nsecsElapsed()) / 1e6);
        saveCpu.push_back(processorMs() - cpu);
    }
    clsResult back;
    RecordingProgress bar;
    if (!back.LoadFromFile(copy, {}, &bar)) fail("loading the saved result");
    const QByteArray savedHash = contentHash(back);
    std::printf("  load: median %.0f ms (%s); processor time %.0f ms (%s)\n", median(loads), qPrintable(spread(loads)),
                median(loadCpu), qPrintable(spread(loadCpu)));
    std::printf("  save: median %.0f ms (%s); processor time %.0f ms (%s); %.1f MB (read %.1f MB)\n", median(saves),
                qPrintable(spread(saves)), median(saveCpu), qPrintable(spread(saveCpu)), double(QFileInfo(copy).size()) / 1e6,
                double(QFileInfo(path).size()) / 1e6);
    std::printf("  content hash: read %s, saved and read back %s: %s\n", loadedHash.constData(), savedHash.constData(),
                loadedHash == savedHash ? "identical" : "DIFFERENT");
    if (loadedHash != savedHash) std::exit(1);
}

// Both steps share one loop. For "save" the result is loaded once, ahead of the clock, and saved
// in each round; every other value of step, not just "load", loads the file in each round.
void stepRounds(const QString& path, int rounds, const QString& step) {
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/saved.vtr");
    const bool saving = step == u"save";
    clsResult loaded;
    RecordingProgress bar;
    if (saving && !loaded.LoadFromFile(path, {}, &bar)) fail("loading the large result");
    std::vector<double> wall, cpu, own;
    for (int round = 0; round < rounds; ++round) {
        clsResult r;
        QElapsedTimer t;
        t.start();
        const double before = processorMs(), ownBefore = threadMs();
        if (!(saving ? loaded.SaveToFile(copy, {}, &bar) : r.LoadFromFile(path, {}, &bar)))
            fail(saving ? "saving the large result" : "loading the large result");
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(processorMs() - before);
        // A share of the figure before it: with 400 ms of processor time and 300 ms here, 100 ms
        // ran on other threads.
        own.push_back(threadMs() - ownBefore);
    }
    std::printf("  %s alone: median %.0f ms (%s); processor time %.0f ms (%s), of it the calling thread %.0f ms\n",
                qPrintable(step), median(wall), qPrintable(spread(wall)), median(cpu), qPrintable(spread(cpu)),
                median(own));
}

namespace {
// The columns of the export: what a watch list shows of a mark, several of them from the
// record.
constexpr hvx_Format_Fields kColumns[] = {
    hvx_FormatField_Lfd,    hvx_FormatField_hvxMarke, hvx_FormatField_PubNr,  hvx_FormatField_Inhaber_Name,
    hvx_FormatField_Klassen, hvx_FormatField_Waren,   hvx_FormatField_ADatum, hvx_FormatField_Vertreter,
    hvx_FormatField_Land,   hvx_FormatField_Status,  hvx_FormatField_Inhaber_Ort};
} // namespace

// Loads once and measures two exports: the first marks straight to the workbook, then one whole
// list through the print run. Last come the expected cells of the first export. Both sides go by
// the same marks and kColumns, so a change to the rows or columns of one must reach the other.
void exportRounds(const QString& path, int rounds, int rows, const QString& outFolder) {
    clsResult r;
    RecordingProgress bar;
    if (!r.LoadFromFile(path, {}, &bar)) fail("loading the large result");
    clsFormate formate;
    formate.setName(1, QStringLiteral("DE"), QStringLiteral("Bench"));
    formate.setListe(1, true);
    clsFormatFields& f = formate.Fields(1);
    // Columns count from 1: the eleven entries of kColumns become "Spalte 1" to "Spalte 11". The
    // heading row of cells.tsv repeats this pattern and must stay equal to it.
    int c = 1;
    for (hvx_Format_Fields id : kColumns) {
        f.setField(c, 1, id);
        f.setLines(c, 1);
        f.setHeader(c, QStringLiteral("DE"), QStringLiteral("Spalte %1").arg(c));
        ++c;
    }
    formate.setCurrent(1);
    // The marks: list by list, register by register, up to `rows`.
    struct Mark {
        qint16 ldx, bdx;
        qint32 mdx;
    };
    std::vector<Mark> marks;
    // All three loops test the limit, so collecting ends as soon as it is reached. With rows at
    // 10,000 and 10,521 marks in the first list, none comes from list 2; if the active registers
    // hold fewer, all their marks are taken.
    for (qint16 ldx = 1; ldx <= r.AnzListen() && int(marks.size()) < rows; ++ldx)
        for (qint16 bdx = 1; bdx <= clsBestand::kMaxBestaende && int(marks.size()) < rows; ++bdx)
            if (r.Bestand(ldx)->IsAktiv(bdx))
                for (qint32 k = 1; k <= r.Bestand(ldx)->AnzMarken(bdx) && int(marks.size()) < rows; ++k)
                    marks.push_back({ldx, bdx, k});

    const QString xlsx = outFolder + QStringLiteral("/export.xlsx");
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        CancelToken cancel;
        QElapsedTimer t;
        t.start();
        print::ExcelExport excel(r, formate, cancel, nullptr);
        if (!excel.Oeffnen(xlsx, QStringLiteral("DE"))) fail("opening the workbook");
        for (const Mark& m : marks) excel.ExcelErstellen(m.ldx, m.bdx, m.mdx);
        if (!excel.Schliessen(true)) fail("writing the workbook");
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("  xlsx of %zu rows x %zu columns: median %.0f ms (%s)\n", marks.size(), std::size(kColumns),
                median(times), qPrintable(spread(times)));

    // The export as the user starts it from the print dialog: the run walks the tree of a
    // whole list, picks its marks by answer and hands them to the export one by one. Beside
    // it the same marks straight to the export, as above: the difference is the walk.
    {
        // Ends on the list with the fewest marks. The strict comparison keeps the earlier one on a
        // tie: counts of 12, 10 and 10 give list 2.
        qint16 list = 1;
        for (qint16 ldx = 2; ldx <= r.AnzListen(); ++ldx)
            if (r.AnzMarken(ldx) < r.AnzMarken(list)) list = ldx;
        // The tree is built once, ahead of the rounds, so the time of the run holds the walk over
        // it but not its making.
        MemoryTreeSink sink;
        r.BuildTree(sink);
        print::MemoryPrintTree tree{sink};
        clsParam param;
        CancelToken cancel;
        print::PrintContext ctx(r, formate, param, tree, cancel);
        ctx.bestaende = &clsResult::Bestaende();
        print::PrintJob job;
        job.sFormat = QStringLiteral("Liste2.0");
        job.FirstNode = QStringLiteral("L%1").arg(list);
        // All four answer choices are on, so that no mark drops out for its answer. Otherwise the
        // run would export fewer marks than listMarks holds and the two times could not be
        // compared.
        job.Ja = job.Nein = job.Unsicher = job.Unbeantwortete = true;
        job.DruckSprache = QStringLiteral("Deutsch");
        job.ExportFormat = print::ExportExcel;
        job.ExportFile = outFolder + QStringLiteral("/run.xlsx");
        std::vector<Mark> listMarks;
        for (qint16 bdx = 1; bdx <= clsBestand::kMaxBestaende; ++bdx)
            if (r.Bestand(list)->IsAktiv(bdx))
                for (qint32 k = 1; k <= r.Bestand(list)->AnzMarken(bdx); ++k) listMarks.push_back({list, bdx, k});
        std::vector<double> run, straight;
        qint32 runRows = 0;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer t;
            t.start();
            print::ExcelExport excel(r, formate, cancel, nullptr);
            // The context holds a pointer to the exporter, which lives for one round, so it has to
            // be set again in each.
            ctx.spreadsheet = &excel;
            if (!excel.Oeffnen(job.ExportFile, QStringLiteral("DE"))) fail("opening the workbook of the print run");
            print::frmPreviewPresenter presenter(ctx);
            presenter.Drucken(job);
            if (!excel.Schliessen(!presenter.outcome().cancelled && !presenter.outcome().aborted))
                fail("writing the workbook of the print run");
            run.push_back(double(t.nsecsElapsed()) / 1e6);
            runRows = excel.rowsWritten();
            // The direct export goes to the same file name as the run. The objects of the run are
            // torn down at the end of the round, after both times are taken.
            t.restart();
            CancelToken straightCancel;
            print::ExcelExport direct(r, formate, straightCancel, nullptr);
            if (!direct.Oeffnen(job.ExportFile, QStringLiteral("DE"))) fail("opening the workbook");
            for (const Mark& m : listMarks) direct.ExcelErstellen(m.ldx, m.bdx, m.mdx);
            if (!direct.Schliessen(true)) fail("writing the workbook");
            straight.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("  xlsx through the print run of list %d (%d rows): median %.0f ms (%s); the same marks straight "
                    "to the export %.0f ms (%s)\n",
                    int(list), int(runRows), median(run), qPrintable(spread(run)), median(straight),
                    qPrintable(spread(straight)));
    }

    // The cells as the export means them, field by field down the columns (so no mark is
    // read twice in a row): what the file must read back as, and what openpyxl writes.
    QFile tsv(outFolder + QStringLiteral("/cells.tsv"));
    if (!tsv.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("writing cells.tsv");
    // Row 0 holds the headings, so mark i lands in row i + 1. The whole table is kept in memory
    // because it is filled column by column but written row by row.
    std::vector<QStringList> cells(marks.size() + 1);
    for (size_t col = 0; col < std::size(kColumns); ++col)
        cells[0] << QStringLiteral("Spalte %1").arg(col + 1);
    for (size_t col = 0; col < std::size(kColumns); ++col) {
        for (size_t i = 0; i < marks.size(); ++i) {
            const Mark& m = marks[i];
            // The running number is not read from the mark: it is the place in the export, counted
            // from 1 across lists and registers.
            const QString v = kColumns[col] == hvx_FormatField_Lfd
                                  ? QString::number(i + 1)
                                  : print::ExcelExport::Zellwert(
                                        r.Bestand(m.ldx)->Marken(m.bdx)->GetField(m.mdx, kColumns[col]));
            cells[i + 1] << v;
        }
    }
    QTextStream out(&tsv);
    out.setEncoding(QStringConverter::Utf8);
    for (QStringList& row : cells) {
        // Keeps one row per line and leaves tabs to separate columns. The backslash has to be
        // replaced first: a tab turned into \t beforehand would have its new backslash doubled to
        // \\t, and a reader would take it for a backslash and a letter.
        for (QString& v : row) v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
        out << row.join(u'\t') << '\n';
    }
}

// Rounds to whole ms and keeps the order of v: 12.4 and 14.6 give "12, 15". An empty v gives an
// empty text.
QString spread(const std::vector<double>& v) {
    QStringList parts;
    for (double x : v) parts << QString::number(x, 'f', 0);
    return parts.join(QStringLiteral(", "));
}

} // namespace largeresult
