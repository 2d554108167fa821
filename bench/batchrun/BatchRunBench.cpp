// An unattended batch run of many jobs over a data edition, as the batch window starts it
// (all active jobs, one result file each). Not a timed test: it prints figures for people
// to read.
//
//   batchrun_bench --edition <folder> [--jobs 100] [--runs 3]
//
// Job i searches the marks beginning with one of 100 consonant-vowel pairs ("BA*", "BE*",
// ...) in every register of the edition.

#include "common/clsBestaende.h"
#include "main/batch/BatchRunner.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/searchdialog/SearchDefaults.h"
#include "main/searchdialog/frmSearch.h"
#include "main/searchdialog/modDatabaseCopy.h"
#include "platform/SpecialFolders.h"
#include "result/model/clsResult.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Builds one program context, then refills that context's batch for each run, executes it and adds
// up what the jobs report afterwards. Settings, cache and result files lie in a temporary folder
// that goes away with main.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.addOption({"edition", "data edition folder", "folder"});
    args.addOption({"jobs", "number of jobs", "n", "100"});
    args.addOption({"runs", "number of runs", "n", "3"});
    args.process(app);
    // File names are joined straight onto this path, hence the slash; a doubled one does no harm.
    const QString edition = args.value("edition") + u'/';
    const int jobs = args.value("jobs").toInt();
    // toInt gives 0 for text that is no number, and this still makes one run. The job count has no
    // such floor, so a batch can be empty.
    const int runs = std::max(1, args.value("runs").toInt());

    QTemporaryDir work;
    // Set before the parameters are built, so that a settings folder looked up through this
    // variable is the temporary one and not the user's own.
    qputenv("XDG_CONFIG_HOME", work.filePath("config").toUtf8());
    hvx::clsParam param;
    param.setPgmSprache("DE");
    param.setIndexQuelle("2");
    param.setSucheUpdate(false);
    hvx::clsBestaende catalogue;
    catalogue.LoadFile(edition + "VTR00.HVX");
    hvx::clsResult::LoadBestaende(catalogue.LoadedString());
    hvx::ProgramContext context(param);
    context.IndexPfad = edition;
    hvx::datenstand().AusgabeJahr = 2010;
    hvx::datenstand().AusgabeMonat = 3;
    hvx::modDatabaseCopy::setCacheFolder(work.filePath("cache"));

    const QString consonants = QStringLiteral("BCDFGHKLMNPRSTVWZJQX");
    const QString vowels = QStringLiteral("AEIOU");
    hvx::BatchRunView view;
    for (int run = 1; run <= runs; ++run) {
        hvx::clsBatch& batch = context.batch;
        batch.Init();
        // The run number in both names keeps one run's output apart from the next.
        batch.setPfad(work.filePath(QStringLiteral("run%1").arg(run)));
        batch.setFileName(work.filePath(QStringLiteral("run%1.vtp").arg(run)));
        for (int i = 0; i < jobs; ++i) {
            // The vowel changes fastest: i = 7 gives consonant 7 / 5 = 1 (C) and vowel 7 % 5 = 2
            // (I), so "CI*". From i = 100 on the words repeat, starting with "BA*" again.
            const QString word = QString(consonants[(i / 5) % consonants.size()]) + vowels[i % 5] + u'*';
            batch.AddAuftrag("DE,IR,EU,CH,AT", false, "MAR = '" + word + "'", QStringLiteral("Job%1").arg(i + 1),
                             "Professional" + QString(QChar(250)) + "0|MAR|=|" + word);
        }
        hvx::BatchRunner runner(context, view);
        QElapsedTimer timer;
        // Started after the jobs are added, so only the runner's work is timed.
        timer.start();
        runner.Ausfuehren(-1);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        int ok = 0;
        qint64 hits = 0;
        // Jobs are numbered from 1, so the last index is Count() itself.
        for (qint32 k = 1; k <= batch.Count(); ++k) {
            ok += batch.Auftrag(k)->Erfolgreich() ? 1 : 0;
            hits += batch.Auftrag(k)->AnzahlErgebnisse();
        }
        // The floor of 1 keeps an empty batch from dividing by zero.
        std::printf("run %d: %d jobs in %.2f s (%.0f ms a job), %d succeeded, %lld hits\n", run, batch.Count(), seconds,
                    seconds * 1000.0 / std::max(1, batch.Count()), ok, static_cast<long long>(hits));
        if (ok != batch.Count() && batch.Count() > 0)
            std::printf("  first failure: %s\n", qPrintable([&] {
                            for (qint32 k = 1; k <= batch.Count(); ++k)
                                if (!batch.Auftrag(k)->Erfolgreich()) return batch.Auftrag(k)->ErrorDescription();
                            // Not expected to be reached, since the condition above holds only
                            // when some job failed.
                            return QString();
                        }()));
    }
    // Failed jobs do not change the exit code; they show only in the printed figures.
    return 0;
}
