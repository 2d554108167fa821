// The batch results combo: filling it from the batch project and opening a picked job's
// result file, with the questions for a changed result, a missing file, a failed job and
// a job that never ran; and its selection, which names the job whose file is open.

#include "main/mainwindow/BatchListe.h"
#include "main/mainwindow/MainCommands.h"

#include "common/FileExists.h"
#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/core/ModMain_Datei.h"
#include "main/core/clsParam.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsResult.h"

#include <QComboBox>
#include <QFileInfo>

namespace hvx {

namespace BatchListe {

QString NamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

QString EntryText(qint32 nr, const BatchJob& job) {
    QString text = QString::number(nr) + QStringLiteral(". ") + NamePart(job.FileName);
    if (job.Erfolgreich) text += QStringLiteral(" (") + QString::number(job.AnzahlErgebnisse) + QLatin1Char(')');
    return text;
}

} // namespace BatchListe

void MainCommands::FillBatchListe() {
    BatchProject* project = m_ports.batchProject ? m_ports.batchProject() : nullptr;
    if (!project || !m_cboBatchListe || project->Count() < 1) return; // the old entries stay
    // The entries now name the jobs of this project: no job of it has been opened yet.
    m_batchOffen = {};
    {
        const QSignalBlocker quiet(m_cboBatchListe);
        m_cboBatchListe->clear();
        for (qint32 nr = 1; nr <= project->Count(); ++nr) {
            const std::optional<BatchJob> job = project->Job(nr);
            m_cboBatchListe->addItem(job ? BatchListe::EntryText(nr, *job) : QString(), QString::number(nr));
        }
        m_cboBatchListe->setCurrentIndex(-1);
    }
    if (m_cboBatchListeItem) m_cboBatchListeItem->setVisible(true);
    // Selecting the first entry handles the first job as a pick would.
    m_cboBatchListe->setCurrentIndex(0);
    cboBatchListe_Click();
    // A combo that shows must also be usable, whether or not the first job loaded a result.
    EnableToolbar();
}

void MainCommands::cboBatchListe_Click() {
    if (!m_cboBatchListe || m_cboBatchListe->currentIndex() < 0) return;
    LoadBatchErgebnis(m_cboBatchListe->currentData().toString().toInt());
}

void MainCommands::setBatchOffen(qint32 job) {
    m_batchOffen = {job, m_ctx.result.FileName(), m_ctx.result.AnzListen()};
    m_batchAbgeloest.clear();
}

void MainCommands::checkBatchOffen() {
    const QString datei = m_ctx.result.FileName();
    if (!m_batchAbgeloest.isEmpty() && datei != m_batchAbgeloest) m_batchAbgeloest.clear();
    if (m_batchOffen.job == 0) return;
    if (datei == m_batchOffen.datei && m_ctx.result.AnzListen() == m_batchOffen.listen) return;
    // Lists were added to the job's file or taken from it: it keeps the file's name, but
    // it is not the file any more.
    if (datei == m_batchOffen.datei) m_batchAbgeloest = datei;
    m_batchOffen = {};
    showBatchOffen();
}

void MainCommands::showBatchOffen() {
    if (!m_cboBatchListe) return;
    // Setting the entry by code opens nothing: only a user's pick (activated) does.
    const int at = m_batchOffen.job > 0 ? m_cboBatchListe->findData(QString::number(m_batchOffen.job)) : -1;
    if (at < 0) m_batchOffen = {};
    m_cboBatchListe->setCurrentIndex(at);
}

void MainCommands::LoadBatchErgebnis(qint32 index) {
    // Whatever the pick ends in, the combo names the job whose file is open, or none.
    struct ShowOpen {
        MainCommands& commands;
        ~ShowOpen() { commands.showBatchOffen(); }
    } showOpen{*this};
    BatchProject* project = m_ports.batchProject ? m_ports.batchProject() : nullptr;
    const std::optional<BatchJob> job = project ? project->Job(index) : std::nullopt;
    if (!job) return;
    ErrorPrompt& prompt = errorPrompt();
    const QString title = ProgrammName();

    if (!job->Erfolgreich) {
        if (job->ErrorCode != 0) {
            // The error text of a job that filed its local hits, or what a stopped run
            // bought, says so; they open below. A run the user stopped failed in nothing.
            prompt.ask(title,
                       modSprache::GetText(1, job->Angehalten ? 815 : 807).replace(QStringLiteral("%1"), job->SuchString) +
                           job->ErrorDescription,
                       PromptButtons::OK, job->Angehalten ? PromptIcon::Information : PromptIcon::Critical);
            if (!job->TrefferAbgelegt) return;
        } else {
            if (prompt.ask(title,
                           modSprache::GetText(1, 808).replace(QStringLiteral("%1"), BatchListe::NamePart(job->FileName)),
                           PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes) {
                runCommand(QStringLiteral("mnuSearchBatch"));
            }
            return;
        }
    }

    // The progress bar stands in for the version label on every way out.
    if (m_ports.setBusy) m_ports.setBusy(true);
    struct Restore {
        const MenuCommandPorts& ports;
        ~Restore() {
            if (ports.setBusy) ports.setBusy(false);
        }
    } restore{m_ports};

    // A run that did not complete filed beside the job's file, which it left as it was.
    QString path = job->Teildatei.isEmpty() ? job->FileName : job->Teildatei;
    for (;;) {
        QString probe = path;
        if (FileExists(probe)) {
            if (path == m_ctx.result.FileName() && path != m_batchAbgeloest) {
                setBatchOffen(index); // already the current result
                return;
            }
            if (m_ctx.result.AnzListen() > 0 && m_ctx.result.Geaendert()) {
                switch (prompt.ask(title, modSprache::GetText(1, 813), PromptButtons::YesNoCancel, PromptIcon::Question)) {
                case PromptAnswer::Yes:
                    if (!m_ports.saveFile || !m_ports.saveFile(false)) return;
                    break;
                case PromptAnswer::No: break;
                default: return;
                }
            }
            if (m_ports.loadResultFile && m_ports.loadResultFile(path)) setBatchOffen(index);
            return;
        }
        const QString text = modSprache::GetText(1, 804) + QLatin1Char('"') + path + QLatin1Char('"') +
                             modSprache::GetText(1, 806);
        if (prompt.ask(title, text, PromptButtons::YesNo, PromptIcon::Critical) != PromptAnswer::Yes) return;
        if (!m_ports.fileDialog) return;
        FileDialogRequest request;
        request.startFolder = m_ctx.param.PfadRecherchen();
        request.fileName = BatchListe::NamePart(path);
        request.filters = {QStringLiteral("Vantrel Recherchen (*.vtr)"), QStringLiteral("Alle Dateien (*.*)")};
        request.defaultSuffix = QStringLiteral("vtr");
        const QString chosen = m_ports.fileDialog(request);
        if (chosen.isEmpty()) return; // cancelling ends the routine
        path = chosen;
    }
}

} // namespace hvx
