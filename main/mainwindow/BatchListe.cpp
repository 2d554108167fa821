// The batch results combo: filling it from the batch project and opening a picked job's
// result file, with the questions for a changed result, a missing file, a failed job and
// a job that never ran.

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

void MainCommands::LoadBatchErgebnis(qint32 index) {
    BatchProject* project = m_ports.batchProject ? m_ports.batchProject() : nullptr;
    const std::optional<BatchJob> job = project ? project->Job(index) : std::nullopt;
    if (!job) return;
    ErrorPrompt& prompt = errorPrompt();
    const QString title = ProgrammName();

    if (!job->Erfolgreich) {
        if (job->ErrorCode != 0) {
            prompt.ask(title, modSprache::GetText(1, 807).replace(QStringLiteral("%1"), job->SuchString) +
                                  job->ErrorDescription,
                       PromptButtons::OK, PromptIcon::Critical);
        } else if (prompt.ask(title,
                              modSprache::GetText(1, 808).replace(QStringLiteral("%1"), BatchListe::NamePart(job->FileName)),
                              PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes) {
            runCommand(QStringLiteral("mnuSearchBatch"));
        }
        return;
    }

    // The progress bar stands in for the version label on every way out.
    if (m_ports.setBusy) m_ports.setBusy(true);
    struct Restore {
        const MenuCommandPorts& ports;
        ~Restore() {
            if (ports.setBusy) ports.setBusy(false);
        }
    } restore{m_ports};

    QString path = job->FileName;
    for (;;) {
        QString probe = path;
        if (FileExists(probe)) {
            if (path == m_ctx.result.FileName()) return; // already the current result
            if (m_ctx.result.AnzListen() > 0 && m_ctx.result.Geaendert()) {
                switch (prompt.ask(title, modSprache::GetText(1, 813), PromptButtons::YesNoCancel, PromptIcon::Question)) {
                case PromptAnswer::Yes:
                    if (!m_ports.saveFile || !m_ports.saveFile(false)) return;
                    break;
                case PromptAnswer::No: break;
                default: return;
                }
            }
            if (m_ports.loadResultFile) m_ports.loadResultFile(path);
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
