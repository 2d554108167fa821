#include "main/batch/BatchRunner.h"

#include "common/FileExists.h"
#include "common/StopReason.h"
#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/clsBatch.h"
#include "main/core/clsBatchAuftrag.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/searchdialog/frmSearch.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/OleDate.h"
#include "platform/SpecialFolders.h"
#include "result/files/ResultFileWriter.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "searchform/MaskModel.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

namespace hvx {

namespace {

// The search dialog's window for a job: none, but its pumps reach the batch window.
class RunSearchView : public HeadlessSearchView {
public:
    explicit RunSearchView(BatchRunView& view) : m_view(view) {}
    void pump() override { m_view.pump(); }

private:
    BatchRunView& m_view;
};

// Installs the unattended prompt for the lifetime of the object.
class UnattendedPrompt {
public:
    UnattendedPrompt() : m_old(setErrorPrompt(m_prompt)) {}
    ~UnattendedPrompt() { setErrorPrompt(m_old); }
    UnattendedPrompt(const UnattendedPrompt&) = delete;
    UnattendedPrompt& operator=(const UnattendedPrompt&) = delete;
    ScriptedPrompt& prompt() { return *m_prompt; }

private:
    std::shared_ptr<ScriptedPrompt> m_prompt = std::make_shared<ScriptedPrompt>();
    std::shared_ptr<ErrorPrompt> m_old;
};

// One line: line breaks become blanks.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text.trimmed();
}

// "1 Datensatz", "3 Datensätze" in `sprache`.
QString recordsText(qint32 records, const QString& sprache) {
    const bool en = sprache == QLatin1String("EN");
    if (records == 1) return en ? QStringLiteral("1 record") : QStringLiteral("1 Datensatz");
    return (en ? QStringLiteral("%1 records") : QStringLiteral("%1 Datensätze")).arg(records);
}

// What a run that did not complete tells of the orders it placed (frmSearch::Bestellungen):
// for the pane, a line for each order that bought, naming what it bought (register, records,
// amount); for the row, a note for every order, naming what became of each part of it
// (bought, possibly charged, not confirmed), its records and amount.
struct Bestellt {
    QStringList lines;
    QStringList notes;
};

// How many of an order's `records` records (`ids`) the file held before the run, which the
// list a run of new marks adds leaves out: all of them, or how many; blank when none.
QString schonImFile(const QStringList& ids, qint32 records, const QSet<QString>& imFile, const QString& sprache) {
    const auto schon = std::count_if(ids.cbegin(), ids.cend(), [&](const QString& id) { return imFile.contains(id); });
    if (schon <= 0) return {};
    if (schon >= records) return modSprache::GetText(24, 99, sprache);
    return modSprache::GetText(24, 100, sprache).arg(schon);
}

// `imFile`: in mode "2", the ids the file's lists hold already, which the list the run adds
// leaves out (resultfile::newMarksOfLastList); an order's records among them are named as
// not in that list. Empty in the other modes.
Bestellt bestellTexte(const QList<frmSearch::Bestellung>& bestellt, const QString& sprache,
                      const QSet<QString>& imFile) {
    using Ausgang = frmSearch::Bestellung::Ausgang;
    const bool en = sprache == QLatin1String("EN");
    const auto amount = [&](Currency preis) { return liveupdate::AmountText(preis, sprache); };
    // The order numbers in the order the run placed them.
    QStringList numbers;
    for (const frmSearch::Bestellung& b : bestellt)
        if (!numbers.contains(b.auftragsNr)) numbers << b.auftragsNr;
    Bestellt out;
    for (const QString& nr : std::as_const(numbers)) {
        QStringList gekauft, parts;
        for (const Ausgang ausgang : {Ausgang::Gekauft, Ausgang::Unbestaetigt, Ausgang::NichtBestaetigt}) {
            QStringList isos;
            qint32 records = 0;
            Currency preis;
            for (const frmSearch::Bestellung& b : bestellt) {
                if (b.auftragsNr != nr || b.ausgang != ausgang) continue;
                isos << b.bestand;
                records += b.records;
                preis += b.preis;
                if (ausgang == Ausgang::Gekauft) {
                    QString text = b.caption + QStringLiteral(" (") + recordsText(b.records, sprache) +
                                   QStringLiteral(", ") + amount(b.preis);
                    if (const QString schon = schonImFile(b.ids, b.records, imFile, sprache); !schon.isEmpty())
                        text += QStringLiteral(", ") + schon;
                    gekauft << text + u')';
                }
            }
            if (isos.isEmpty()) continue;
            const QString what = recordsText(records, sprache) + QStringLiteral(" (") + isos.join(QStringLiteral(", ")) + u')';
            switch (ausgang) {
            case Ausgang::Gekauft:
                parts << (en ? QStringLiteral("%1 bought for %2") : QStringLiteral("%1 gekauft für %2")).arg(what, amount(preis));
                break;
            case Ausgang::Unbestaetigt:
                parts << (en ? QStringLiteral("%1 possibly charged at %2")
                             : QStringLiteral("%1 möglicherweise für %2 berechnet"))
                             .arg(what, amount(preis));
                break;
            case Ausgang::NichtBestaetigt:
                parts << (en ? QStringLiteral("%1 not confirmed and not charged")
                             : QStringLiteral("%1 nicht bestätigt und nicht berechnet"))
                             .arg(what);
                break;
            }
        }
        out.notes << (en ? QStringLiteral("order %1: %2") : QStringLiteral("Auftrag %1: %2")).arg(nr, parts.join(QStringLiteral("; ")));
        if (!gekauft.isEmpty()) out.lines << modSprache::GetText(24, 89, sprache).arg(nr, gekauft.join(QStringLiteral(", ")));
    }
    return out;
}

// The ids of the marks the lists before the last one of `result` hold, as a file written
// without duplicates compares them (exactly; lists that are not written left out).
QSet<QString> idsBeforeLastList(clsResult& result) {
    QSet<QString> ids;
    for (qint16 ldx = 1; ldx < result.AnzListen(); ++ldx) {
        if (result.Recherchetyp(ldx) == hvx_recherche_None) continue;
        const std::shared_ptr<clsBestand> bestand = result.Bestand(ldx);
        for (qint16 bdx = 1; bdx <= clsBestand::kMaxBestaende; ++bdx) {
            if (!bestand->IsAktiv(bdx)) continue;
            const std::shared_ptr<clsMarken> marken = bestand->Marken(bdx);
            for (qint32 mdx = 1; mdx <= marken->AnzMarken(); ++mdx) ids.insert(marken->Id(mdx));
        }
    }
    return ids;
}

} // namespace

BatchRunner::BatchRunner(ProgramContext& context, BatchRunView& view, std::function<QDateTime()> now)
    : m_ctx(context), m_batch(context.batch), m_view(view), m_now(std::move(now)) {
    if (!m_now) m_now = [] { return QDateTime::currentDateTime(); };
}

QString BatchRunner::text(int group, int nr) const { return modSprache::GetText(group, nr, m_ctx.param.PgmSprache()); }

QString BatchRunner::stamp(const QDateTime& when) const {
    return FormatService::of(m_ctx.param.PgmSprache()).formatDateTime(when);
}

void BatchRunner::saveProject() {
    QString error;
    if (!m_batch.Save(&error, m_ctx.param.PgmSprache()) && m_saveError.isEmpty()) m_saveError = error;
}

void BatchRunner::MarkOnlineRegisters(MaskModel& mask, const QString& folder) {
    static const char* const kIndex[][2] = {
        {"DE", "IDX15I0.HVX"}, {"IR", "IDX35I0.HVX"}, {"EU", "IDX45I0.HVX"}, {"CH", "IDX55I0.HVX"}};
    for (const auto& r : kIndex) {
        QString part = findFileNoCase(folder, QString::fromLatin1(r[1]));
        mask.setBestandOnline(QString::fromLatin1(r[0]), !FileExists(part));
    }
}

QString BatchRunner::IndexFolder(const ProgramContext& context) {
    const QString quelle = context.param.IndexQuelle();
    if (quelle == QLatin1String("3")) return programFolder() + u'/';
    if (!context.IndexPfad.isEmpty()) return context.IndexPfad;
    return context.param.PfadIndex();
}

void BatchRunner::requestStop() {
    m_cancel = true;
    if (m_search && m_search->StopRun()) m_searchStopped = true;
}

void BatchRunner::Ausfuehren(qint32 n) {
    if (m_running) return;
    m_running = true;
    m_cancel = false;
    m_saveError.clear();
    UnattendedPrompt unattended;
    m_view.setRunning(true);
    m_view.setStatusText(3, text(24, 36));
    qint32 errorNumber = 0;
    QString errorText;

    if (n == -1) {
        const qint32 c = m_batch.Count();
        bool durch = true;
        for (qint32 i = 1; i <= c; ++i) {
            m_view.setOverallProgress(int(std::lround(double(i) * 100.0 / double(c))));
            m_view.pump();
            if (const clsBatchAuftrag* job = m_batch.Auftrag(i); job && job->Active())
                Ausfuehren1(i, errorNumber, errorText);
            if (m_cancel) {
                durch = false;
                for (qint32 rest = i + 1; rest <= c; ++rest)
                    if (const clsBatchAuftrag* job = m_batch.Auftrag(rest); job && job->Active()) m_view.notRun(rest);
                break;
            }
        }
        // A watch must not lose the marks changed while a job failed or did not run: only
        // a complete run without a failure moves the last-run date.
        if (durch && errorNumber == 0) {
            m_batch.setLastRun(m_now().date());
            m_view.showLastRun();
            saveProject();
        }
    } else {
        Ausfuehren1(n, errorNumber, errorText);
    }

    m_ctx.result.Init();
    m_view.setOverallProgress(0);
    m_view.jobProgress().setValue(0);
    m_view.setStatusText(1, QString());
    m_view.setStatusText(3, QString());
    m_view.refreshJobs();
    saveProject();
    m_view.setRunning(false);
    m_running = false;
}

void BatchRunner::fail(clsBatchAuftrag& job, qint32 k, qint32 number, const QString& description, qint32& errorNumber,
                       QString& errorText) {
    record(job, k, number, description, BatchRunView::JobIcon::Error, errorNumber, errorText);
}

void BatchRunner::stop(clsBatchAuftrag& job, qint32 k, qint32 number, const QString& description, qint32& errorNumber,
                       QString& errorText) {
    record(job, k, number, description, BatchRunView::JobIcon::Stopped, errorNumber, errorText);
}

void BatchRunner::record(clsBatchAuftrag& job, qint32 k, qint32 number, const QString& description,
                         BatchRunView::JobIcon icon, qint32& errorNumber, QString& errorText) {
    errorNumber = number;
    errorText = oneLine(description);
    const QDateTime now = m_now();
    const QString status = stamp(now) + QStringLiteral(" - ") +
                           (icon == BatchRunView::JobIcon::Stopped ? text(24, 86) : errorText);
    m_view.setJobState(k, icon, &status);
    job.setErfolgreich(false);
    job.setAnzahlErgebnisse(0);
    job.setAusfuehrung(now);
    job.setErrorCode(number);
    job.setErrorDescription(errorText);
    m_view.refreshJobs();
    saveProject();
}

void BatchRunner::Ausfuehren1(qint32 k, qint32& errorNumber, QString& errorText) {
    const QString sprache = m_ctx.param.PgmSprache();
    const QString folder = indexFolder();
    if (const int mode = m_view.runMode(); mode >= 0 && mode <= 2) m_batch.setUseLastRun(QString::number(mode));
    const QString modus = m_batch.UseLastRun();
    const bool update = modus == QLatin1String("1") || modus == QLatin1String("2");
    clsBatchAuftrag* job = m_batch.Auftrag(k);
    if (!job) return;
    // The orders named belong to the run that placed them.
    job->setAuftraege({});
    // A run outside Ausfuehren still never waits for a person.
    std::optional<UnattendedPrompt> own;
    if (!m_running) own.emplace();
    ScriptedPrompt* unattended = dynamic_cast<ScriptedPrompt*>(&errorPrompt());
    if (unattended) unattended->clear();
    // What the boxes of this job said, for its error text.
    const auto said = [&](const QString& first) {
        QStringList parts;
        if (!first.trimmed().isEmpty()) parts << first;
        // A box that said what the text says already is not repeated.
        if (unattended)
            for (const PromptRequest& r : unattended->requests())
                if (!first.simplified().contains(r.text.simplified())) parts << r.text;
        return clsBatchAuftrag::JoinMessages(parts);
    };

    // The file beside the job's into which an earlier run that did not complete filed stays
    // named until a run files again (below), so that a run which files nothing never leaves
    // it on disk unnamed; a file no longer there is named no more.
    if (!job->Teildatei().isEmpty() && !QFileInfo::exists(job->TeilFileName())) job->setTeildatei(QString());
    if (job->Ausgabedatei().trimmed().isEmpty()) {
        // Without a file the job's outcome could never be seen: record why it did not run.
        fail(*job, k, -1, text(24, 1), errorNumber, errorText);
        return;
    }
    job->setErrorCode(0);
    job->setErrorDescription(QString());

    RunSearchView port(m_view);
    frmSearch dialog(m_ctx, port);
    dialog.Form_Load();
    dialog.bBatch = true;
    dialog.sUseLastRun = modus;
    dialog.LastRun = toOleDate(m_batch.LastRun());
    MaskModel& mask = dialog.mask();
    mask.setLastdate(FormatService::german().formatDate(m_batch.LastRun()));
    MarkOnlineRegisters(mask, folder);
    dialog.SetFields(job->Suchmaske_Savestring(), job->Bestand(), job->LiveUpdate());
    const QString bestand = UCase(job->Bestand());
    const clsBestaende& katalog = clsResult::Bestaende();
    for (qint16 i = 1; i <= katalog.Count(); ++i) mask.setBestand(katalog.ISO(i), bestand.contains(katalog.ISO(i)));
    dialog.ctlSearch_ChangeBestand(mask.BestandListe());

    const auto abbrechen = [&](qint32 number, const QString& description) {
        fail(*job, k, number, withEarlierFile(*job, said(description)), errorNumber, errorText);
        dialog.bBatch = false;
        dialog.Form_Unload();
    };

    clsResult& result = m_ctx.result;
    result.Init();
    const QString file = job->FileName();
    if (update && QFileInfo::exists(file) && !result.LoadFromFile(file, sprache, &m_view.jobProgress())) {
        // Writing now would replace the earlier lists with this one.
        return abbrechen(-1, (sprache == QLatin1String("EN") ? QStringLiteral("The earlier result file %1 cannot be read.")
                                                             : QStringLiteral("Die bisherige Ergebnisdatei %1 kann nicht gelesen werden."))
                                 .arg(file));
    }

    m_view.setStatusText(1, text(24, 37));
    m_view.jobProgress().setValue(0);
    m_view.setJobState(k, BatchRunView::JobIcon::Run);
    m_view.pump();
    dialog.Step = 3;
    {
        // The window that waits is the batch window: the countdown shows on the job's bar,
        // and the stop reaches the search.
        const CountdownDisplay countdown(*m_ctx.transfer, m_view.jobProgress());
        m_searchStopped = false;
        m_search = &dialog;
        dialog.NextStep(3, &m_view.jobProgress());
        m_search = nullptr;
    }
    // What orders delivered under a confirmation that went out and was never answered (the
    // stop, a time-out, a line broken after sending) may have been paid for: no one is there
    // to ask whether it may be thrown away, so it is filed like a run that did not complete.
    const QList<frmSearch::Unbestaetigt> kept = dialog.Unbestaetigte();
    // What the run bought or may have paid for is filed whatever became of the rest of it.
    const QList<frmSearch::Bestellung> bestellt = dialog.Bestellungen();
    const auto delivered = [&](frmSearch::Bestellung::Ausgang ausgang) {
        return std::any_of(bestellt.cbegin(), bestellt.cend(), [&](const frmSearch::Bestellung& b) {
            return b.ausgang == ausgang && b.records > 0;
        });
    };
    const bool gekauft = delivered(frmSearch::Bestellung::Ausgang::Gekauft);
    const bool abzulegen = gekauft || delivered(frmSearch::Bestellung::Ausgang::Unbestaetigt);
    // The user's stop: what the search bought or may have paid for is filed, with what else
    // it searched through; nothing of either, nothing filed.
    std::optional<frmSearch::StoppedRun> stopped;
    if (m_searchStopped) {
        stopped = dialog.KeepWhatWasBought(text(24, 88));
        if (stopped->bought.isEmpty() && kept.isEmpty()) {
            stop(*job, k, clsBatchAuftrag::kAngehalten,
                 withEarlierFile(
                     *job, clsBatchAuftrag::JoinMessages(QStringList{text(24, 88)} + stopped->unanswered)),
                 errorNumber, errorText);
            dialog.bBatch = false;
            dialog.Form_Unload();
            return;
        }
    }
    QString onlineFailure, failedRow;
    if (!stopped) {
        if (dialog.lError != 0 && !dialog.NurOnlineFehler()) return abbrechen(dialog.lError, dialog.sError);
        // A register whose online part failed or was not bought keeps its local hits: they
        // are filed with the failure named in the list, and the job is reported failed below
        // (it did not find what exists, so it is no success of fewer hits). Any other failed
        // row fails the job here.
        onlineFailure = dialog.OnlineFailure();
        // The first register row that says what is missing (its name and the reason).
        failedRow = dialog.sError.isEmpty() ? onlineFailure : dialog.sError;
        if (onlineFailure.isEmpty()) {
            for (const frmSearch::RunRow& row : dialog.view().rows)
                if (row.error) return abbrechen(-1, row.caption);
        } else {
            // A job searched online alone has nothing to file unless it bought something
            // before its online part failed: that is filed as a stop files it.
            bool lokal = false;
            for (qint16 i = 1; i <= katalog.Count(); ++i)
                if (mask.BestandOffline(katalog.ISO(i))) lokal = true;
            if (!lokal && !abzulegen) {
                QStringList parts{onlineFailedText(dialog.sError, false)};
                if (!dialog.NichtGefragt().isEmpty()) parts << stopreason::NotSearchedLine(dialog.NichtGefragt(), sprache);
                return abbrechen(-1, clsBatchAuftrag::JoinMessages(parts));
            }
        }
    }

    m_view.setStatusText(1, text(24, 38));
    m_view.pump();
    dialog.Step = 4;
    dialog.NextStep(3, &m_view.jobProgress());
    if (dialog.lError != 0) return abbrechen(dialog.lError, dialog.sError);

    m_view.setStatusText(1, text(24, 39));
    m_view.jobProgress().setValue(0);
    m_view.setJobState(k, BatchRunView::JobIcon::Save);
    m_view.pump();
    CheckPath(m_batch.Pfad());
    const qint16 liste = result.AnzListen();
    const QDateTime now = m_now();
    const bool en = sprache == QLatin1String("EN");
    if (modus == QLatin1String("1"))
        result.setName(liste, (en ? QStringLiteral("Updates until ") : QStringLiteral("Änderungen bis ")) +
                                  FormatService::german().formatDate(now.date()));
    else if (modus == QLatin1String("2"))
        result.setName(liste, (en ? QStringLiteral("New Marks until ") : QStringLiteral("Neue Marken bis ")) +
                                  FormatService::german().formatDate(now.date()));
    const qint32 anzahl =
        modus == QLatin1String("2") ? resultfile::newMarksOfLastList(result).count : result.AnzMarken(liste);
    const bool vollstaendig = !stopped && onlineFailure.isEmpty() && kept.isEmpty();
    // A run that did not complete never replaces the job's file where the file is written
    // whole: what it found goes into a file of its own beside it, and the job's file stays
    // as the last complete run and the user's answers left it. The update modes add the
    // run's list to the file they read, as every run of theirs does.
    QString target = file;
    if (!vollstaendig && !update) {
        const QString teil =
            TeilDatei(m_batch, k, text(24, stopped ? 86 : !kept.isEmpty() ? 97 : gekauft ? 98 : 94));
        target = teil.isEmpty() ? QString() : QFileInfo(file).dir().filePath(teil);
    }
    const bool written =
        !target.isEmpty() && (modus == QLatin1String("2")
                                  ? result.SaveToFileWithoutDuplicates(target, sprache, &m_view.jobProgress())
                                  : result.SaveToFile(target, sprache, &m_view.jobProgress()));
    m_view.pump();
    if (!written) {
        return abbrechen(-1, (en ? QStringLiteral("The result file %1 could not be written.")
                                 : QStringLiteral("Die Ergebnisdatei %1 konnte nicht geschrieben werden."))
                                 .arg(target.isEmpty() ? file : target));
    }
    // This run filed: where is part of its outcome. A complete run leaves the side files of
    // earlier runs to the user; one that did not complete keeps naming them beside its own.
    QStringList frueher;
    if (!vollstaendig) {
        frueher = job->FruehereTeildateien();
        if (!job->Teildatei().isEmpty()) frueher << job->Teildatei();
        if (target != file) frueher.removeAll(QFileInfo(target).fileName());
    }
    job->setFruehereTeildateien(frueher);
    job->setTeildatei(QString());
    if (!vollstaendig) {
        // The file holds what was found; the job's row says what is missing, and its
        // number tells the main window's batch results combo that there is a file to open.
        QStringList ablagen;
        if (target != file) {
            job->setTeildatei(QFileInfo(target).fileName());
            QString hier = text(24, 92).arg(job->Teildatei());
            if (QFileInfo::exists(file)) hier += u' ' + text(24, 93).arg(QFileInfo(file).fileName());
            ablagen << hier;
        }
        for (const QString& name : std::as_const(frueher)) ablagen << text(24, 95).arg(name);
        const QString abgelegt = clsBatchAuftrag::JoinMessages(ablagen);
        // Every order the run placed, in its row; each one that bought, with what it bought
        // and, in mode "2", how much of that the added list leaves out as the file holds it.
        const QSet<QString> imFile = modus == QLatin1String("2") ? idsBeforeLastList(result) : QSet<QString>();
        const Bestellt orders = bestellTexte(bestellt, sprache, imFile);
        job->setAuftraege(orders.notes);
        // Each order that may have been charged, with where its records are (and, in mode
        // "2", how much of them the added list leaves out, as of a bought one).
        QStringList possiblyCharged;
        for (const frmSearch::Unbestaetigt& u : kept) {
            QString message = liveupdate::PossiblyChargedMessage(u.auftragsNr, u.betrag, u.records,
                                                                 liveupdate::PossiblyCharged::Filed, sprache,
                                                                 QFileInfo(target).fileName());
            for (const frmSearch::Bestellung& b : bestellt) {
                if (b.auftragsNr != u.auftragsNr || b.bestand != u.bestand) continue;
                if (const QString schon = schonImFile(b.ids, u.records, imFile, sprache);
                    !schon.isEmpty() && message.endsWith(u'.'))
                    message = message.chopped(1) + QStringLiteral(", ") + schon + u'.';
                break;
            }
            possiblyCharged << message;
        }
        if (stopped) {
            QStringList parts{text(24, 88)};
            parts << orders.lines;
            QStringList nichtDurchsucht = dialog.NichtGefragt();
            for (const QString& name : std::as_const(stopped->notSearched))
                if (!nichtDurchsucht.contains(name)) nichtDurchsucht << name;
            if (!nichtDurchsucht.isEmpty()) parts << stopreason::NotSearchedLine(nichtDurchsucht, sprache);
            parts << stopped->unanswered << possiblyCharged;
            if (!abgelegt.isEmpty()) parts << abgelegt;
            stop(*job, k, clsBatchAuftrag::kAngehaltenAbgelegt, clsBatchAuftrag::JoinMessages(parts), errorNumber,
                 errorText);
        } else {
            // Not only the local hits were filed where an order's records were bought or kept.
            QStringList parts;
            if (!onlineFailure.isEmpty()) parts << onlineFailedText(failedRow, !abzulegen);
            parts << orders.lines;
            // The registers the failure kept from being asked, as a stop names them.
            if (!dialog.NichtGefragt().isEmpty()) parts << stopreason::NotSearchedLine(dialog.NichtGefragt(), sprache);
            QString description = said(clsBatchAuftrag::JoinMessages(parts + possiblyCharged));
            if (!abgelegt.isEmpty()) description = clsBatchAuftrag::JoinMessages({description, abgelegt});
            fail(*job, k, clsBatchAuftrag::kNurLokaleTreffer, description, errorNumber, errorText);
        }
        job->setAnzahlErgebnisse(anzahl);
        saveProject();
        dialog.bBatch = false;
        dialog.Form_Unload();
        return;
    }
    const QString status = stamp(now) + QStringLiteral(" - ") + text(24, 7);
    m_view.setJobState(k, BatchRunView::JobIcon::OK, &status);
    job->setErfolgreich(true);
    job->setAnzahlErgebnisse(anzahl);
    job->setAusfuehrung(now);
    saveProject();
    dialog.bBatch = false;
    dialog.Form_Unload();
}

QString BatchRunner::TeilDatei(const clsBatch& batch, qint32 k, const QString& why) {
    const clsBatchAuftrag* job = batch.Auftrag(k);
    if (!job) return {};
    const QFileInfo file(job->FileName());
    QString base = file.fileName();
    QString extension = QStringLiteral(".vtr");
    if (base.right(4).compare(extension, Qt::CaseInsensitive) == 0) {
        extension = base.right(4);
        base.chop(4);
    }
    // Taken: a file of the folder, or the file of a job of the project (which its next
    // complete run would write over).
    const auto taken = [&](const QString& name) {
        const QFileInfo path(file.dir().filePath(name));
        if (path.exists() || path.isSymLink()) return true;
        for (qint32 i = 1; i <= batch.Count(); ++i) {
            const clsBatchAuftrag* other = batch.Auftrag(i);
            const QString otherPath = QFileInfo(other->FileName()).absoluteFilePath();
            if (otherPath.compare(path.absoluteFilePath(), Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    for (int n = 1; n <= kMaxTeildateien; ++n) {
        const QString name = base + QStringLiteral(" (") + why +
                             (n > 1 ? u' ' + QString::number(n) : QString()) + u')' + extension;
        if (!taken(name)) return name;
    }
    return {};
}

QString BatchRunner::withEarlierFile(const clsBatchAuftrag& job, const QString& description) const {
    QStringList messages{description};
    if (!job.Teildatei().isEmpty()) messages << text(24, 95).arg(job.Teildatei());
    for (const QString& name : job.FruehereTeildateien()) messages << text(24, 95).arg(name);
    return clsBatchAuftrag::JoinMessages(messages);
}

QString BatchRunner::onlineFailedText(const QString& row, bool localSaved) const {
    const bool en = m_ctx.param.PgmSprache() == QLatin1String("EN");
    QString text = en ? QStringLiteral("The LiveUpdate search failed") : QStringLiteral("Die LiveUpdate Recherche ist fehlgeschlagen");
    if (localSaved)
        text += en ? QStringLiteral(", only the hits of the local data were saved")
                   : QStringLiteral(", gespeichert wurden nur die Treffer der lokalen Daten");
    return text + QStringLiteral(": ") + oneLine(row);
}

QString BatchRunner::ChangeStatusText(qint32 selected) const {
    const clsBatchAuftrag* job = selected > 0 ? m_batch.Auftrag(selected) : nullptr;
    if (!job) return {};
    if (job->Angehalten()) {
        QString status = text(24, 87) + u' ' + stamp(job->Ausfuehrung()) + QStringLiteral("\r\n") +
                         clsBatchAuftrag::ErrorLines(job->ErrorDescription());
        if (job->TrefferAbgelegt())
            status += QStringLiteral("\r\n") +
                      text(24, 84).replace(QLatin1String("{Count}"), QString::number(job->AnzahlErgebnisse()));
        return status;
    }
    if (job->ErrorCode() != 0)
        return text(24, 81) + QStringLiteral("\r\n") + clsBatchAuftrag::ErrorLines(job->ErrorDescription());
    if (job->Active() && job->Erfolgreich())
        return text(24, 83) + u' ' + stamp(job->Ausfuehrung()) + QStringLiteral("\r\n") +
               text(24, 84).replace(QLatin1String("{Count}"), QString::number(job->AnzahlErgebnisse()));
    if (job->Active()) return text(24, 85);
    return text(24, 82);
}

bool BatchRunner::CheckPath(const QString& path) {
    QString folder = path.trimmed();
    folder.replace(u'\\', u'/');
    if (folder.isEmpty()) return false;
    return QDir().mkpath(folder);
}

QString BatchRunner::SuchBestand(const QString& list) {
    QString codes;
    for (const QString& piece : list.split(u',')) {
        const QString iso = UCase(piece.trimmed());
        if (iso == QLatin1String("DE")) codes += QStringLiteral("15");
        else if (iso == QLatin1String("IR")) codes += QStringLiteral("35");
        else if (iso == QLatin1String("EU")) codes += QStringLiteral("45");
        else if (iso == QLatin1String("CH")) codes += QStringLiteral("55");
    }
    return codes;
}

} // namespace hvx
