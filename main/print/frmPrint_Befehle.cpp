// The reactions of the print and export dialog and its output run.
#include "main/print/frmPrint.h"

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "main/print/frmFormatdefinition.h"
#include "main/print/Ausgabeformen.h"
#include "main/print/ExcelExport.h"
#include "main/print/frmPreview.h"
#include "platform/ErrorPrompt.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"
#include "result/tree/TreeBuild.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

namespace hvx::print {

namespace {

// The busy pointer for the length of a run.
struct Sanduhr {
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop. The
    // destructor supplies it on every way out of the scope, early returns included.
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time in its own destructor, so copying is ruled out.
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

// Shared by PrinterValidate(), when a device cannot be opened, and Ausgabe(), when printing is
// asked for without one.
void druckerMeldung() {
    errorPrompt().ask(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Vantrel")
                                                                    : QCoreApplication::applicationName(),
                      printerMessage(), PromptButtons::OK, PromptIcon::Critical);
}

} // namespace

// Reduces the print language box to a two-letter code for the spreadsheet export. Both spellings
// of English count; every other text, a blank one included, gives DE. The job itself receives the
// box's text, not this code.
QString frmPrint::gewaehlteSprache() const {
    const QString t = vb::Trim(cboDruckSprache->currentText());
    return t == u"Englisch" || t == u"English" ? QStringLiteral("EN") : QStringLiteral("DE");
}

// Brings the register box, output form and export file name into line with the chosen list. List
// numbers start at 1 and box positions at 0, so no selection (-1) gives 0 and returns early.
void frmPrint::ListReaktion() {
    if (m_loading) return;
    const int liste = cboListen->currentIndex() + 1;
    if (liste < 1) return;
    {
        // Clearing and refilling would otherwise send index changes while the box is only half
        // filled.
        QSignalBlocker block(cboBestaende);
        cboBestaende->clear();
        // The entry for no particular register comes first and carries no key as item data, unlike
        // the entries added below.
        cboBestaende->addItem(u' ' + modSprache::GetText(9, 16, m_sprache));
        // Registers and groups are the second-level nodes of the chosen list, kept by key.
        const QString listKey = TreeBuild::listKey(liste);
        for (const QString& key : m_k.run.tree.childKeys(listKey))
            if (m_k.run.tree.level(key) == 2)
                cboBestaende->addItem(u' ' + QString(m_k.run.tree.text(key)).replace(u'\t', u' '), key);
        cboBestaende->setCurrentIndex(0);
    }
    // The blocker swallowed the box's change signals, so ChangeChk() has to be called directly.
    ChangeChk();
    // The output form the user has chosen stays chosen while the new list offers it,
    // unless the list's kind of search has its own format.
    const QString form = cboAusgabeform->currentText();
    // This empties the box, which is why the chosen text was read beforehand. It also selects the
    // default form, and that stands when the old text is not found or the list has its own format.
    FillAusgabeform(qint16(liste));
    const qint32 typ = m_k.run.result.Recherchetyp(qint16(liste));
    const bool eigenesFormat = typ == 8 || typ == 9 || typ == 15 || typ == 17;
    if (!form.isEmpty() && !eigenesFormat) {
        const int at = cboAusgabeform->findText(form, Qt::MatchExactly);
        if (at >= 0) cboAusgabeform->setCurrentIndex(at);
    }
    const int format = cboExportformat->currentIndex();
    if (format >= 0) {
        // Puts the format's default name into the export folder and replaces whatever name stood
        // in the field. Plain joining works because the folder ends in "/".
        txtFileName->setText(m_zustand.ExportFolder + QLatin1String(exportformat(format).name));
        m_zustand.ExportFormatCode = exportformat(format).code;
    }
    // The name was set by the program, not picked in the save dialog, so cmdOK_Click() must ask
    // again before overwriting an existing file.
    m_fileChosen = false;
    ChangeChk();
}

// A list number outside 1 to AnzListen() is looked up as search type 0 instead of being passed to
// Recherchetyp(). The print:: prefix is needed because this method hides the free function of the
// same name.
void frmPrint::FillAusgabeform(qint16 liste) {
    const qint32 typ = liste >= 1 && liste <= m_k.run.result.AnzListen() ? m_k.run.result.Recherchetyp(liste) : 0;
    const Ausgabeformliste forms = print::FillAusgabeform(m_k.run.formate, m_k.run.param, typ, m_sprache);
    cboAusgabeform->clear();
    cboAusgabeform->addItems(forms.entries);
    cboAusgabeform->setCurrentIndex(forms.selected);
}

// Position 3 is the spreadsheet. Choosing it switches to the spreadsheet's own output form and
// remembers the previous one in m_formVorExcel; leaving it undoes that switch.
void frmPrint::ExportformatReaktion() {
    const bool excel = cboExportformat->currentIndex() == 3;
    const QString excelForm = modSprache::GetText(4, 50, m_sprache);
    if (excel) {
        const int at = cboAusgabeform->findText(excelForm, Qt::MatchExactly);
        // The old form is remembered only when the selection really moves. If the spreadsheet form
        // was already chosen, m_formVorExcel stays as it is and there is nothing new to bring
        // back.
        if (at >= 0 && at != cboAusgabeform->currentIndex()) {
            m_formVorExcel = cboAusgabeform->currentText();
            cboAusgabeform->setCurrentIndex(at);
        }
    } else if (!m_formVorExcel.isEmpty()) {
        // The spreadsheet's own form goes with the spreadsheet: the form chosen before comes
        // back (or the list's default where the list no longer offers it), unless the user
        // chose another one meanwhile.
        if (cboAusgabeform->currentText() == excelForm) {
            int at = cboAusgabeform->findText(m_formVorExcel, Qt::MatchExactly);
            if (at < 0) {
                const qint16 liste = qint16(cboListen->currentIndex() + 1);
                const qint32 typ = liste >= 1 && liste <= m_k.run.result.AnzListen() ? m_k.run.result.Recherchetyp(liste) : 0;
                at = print::FillAusgabeform(m_k.run.formate, m_k.run.param, typ, m_sprache).selected;
            }
            if (at >= 0 && at < cboAusgabeform->count()) cboAusgabeform->setCurrentIndex(at);
        }
        // Cleared even when the user's own choice was kept, so that a stale form cannot come back
        // at a later change of format.
        m_formVorExcel.clear();
    }
    // The boxes are only disabled. Their check marks stay and show again unchanged with the next
    // format.
    for (QCheckBox* box : {chkDeckblatt, chkDatum, chkFortlaufend, chkSeitenzahl}) box->setEnabled(!excel);
    SetExtension();
    // The extension may have changed, so a confirmation given for the earlier file name no longer
    // counts.
    m_fileChosen = false;
}

// Also stores the format in the program-wide state, so the choice outlives this dialog.
void frmPrint::SetExtension() {
    const int index = cboExportformat->currentIndex();
    if (index < 0) return;
    m_zustand.ExportFormatCode = exportformat(index).code;
    txtFileName->setText(print::SetExtension(txtFileName->text(), index));
}

bool frmPrint::PrinterValidate() {
    // Dropped first, so that after a failure or a blank choice m_prn never still points to the
    // previously chosen printer.
    m_prn.reset();
    const QString name = vb::Trim(cboPrinter->currentText());
    // True does not mean that a device exists: with a blank choice m_prn stays null, and callers
    // must test it themselves.
    if (name.isEmpty()) return true;
    std::unique_ptr<QPrinter> device = printers().open(name);
    if (!device) {
        druckerMeldung();
        return false;
    }
    const clsParam& p = m_k.run.param;
    device->setPageMargins(QMarginsF(p.PrtMarginLeft(), p.PrtMarginTop(), p.PrtMarginRight(), p.PrtMarginBottom()),
                           QPageLayout::Millimeter);
    m_prn = std::move(device);
    return true;
}

// An open device is reused, because PrinterValidate() would replace it with a fresh one and lose
// what the user set up on it earlier.
void frmPrint::PrinterSetup(int kind) {
    if (!m_prn && !PrinterValidate()) return;
    if (!m_prn) return; // no printer chosen
    if (m_k.printerDialog) {
        m_k.printerDialog(this, kind, *m_prn);
    } else if (kind == 0) {
        QPrintDialog(m_prn.get(), this).exec();
    } else {
        QPageSetupDialog(m_prn.get(), this).exec();
    }
    // Copies chosen in the printer's own dialog show in the copies box, which the run reads.
    const int copies = m_prn->copyCount();
    // Relies on the box listing 1, 2, 3 and so on without gaps: 3 copies select position 2. A
    // number beyond the last entry leaves the box unchanged.
    if (copies >= 1 && copies <= cboAnzahl->count()) cboAnzahl->setCurrentIndex(copies - 1);
}

void frmPrint::cmdBenutzerdefiniert_Click() {
    // The position is kept and not the text, so an entry renamed in the editor is still selected
    // afterwards if it keeps its place.
    const int gemerkt = cboAusgabeform->currentIndex();
    const QString text = vb::Trim(cboAusgabeform->currentText());
    bool format = false;
    // The editor opens on page 1 if the chosen text is the name of a format in the dialog's
    // language, otherwise on page 2. The search stops at the first match.
    for (qint16 i = 1; i <= m_k.run.formate.Anzahl() && !format; ++i)
        format = m_k.run.formate.Name(i, m_sprache) == text;
    const int seite = format ? 1 : 2;
    if (m_k.formatEditor)
        m_k.formatEditor(this, seite);
    else
        frmFormatdefinition::Show(m_k.run.formate, m_k.run.param, this, seite);
    FillAusgabeform(qint16(cboListen->currentIndex() + 1));
    // The first entry is the fallback for when the editor shortened the list and the remembered
    // position no longer exists.
    cboAusgabeform->setCurrentIndex(0);
    if (gemerkt >= 0 && gemerkt < cboAusgabeform->count()) cboAusgabeform->setCurrentIndex(gemerkt);
}

void frmPrint::cmdFileName_Click() {
    const int index = cboExportformat->currentIndex();
    if (index < 0) return;
    const QString suffix = QLatin1String(exportformat(index).suffix);
    QString filter = exportformatText(index, m_sprache);
    // Only the part from the last bracket on is replaced, so the translated description stays and
    // both usual endings are offered for HTML.
    if (index == 2) filter = filter.left(filter.lastIndexOf(u'(')) + QStringLiteral("(*.htm *.html)");
    const QString name = QStringLiteral("Export.") + suffix;
    QString chosen;
    if (m_k.saveFileName) {
        chosen = m_k.saveFileName(this, m_zustand.ExportFolder, name, filter);
    } else {
        QFileDialog dialog(this, modSprache::GetText(9, 1, m_sprache), m_zustand.ExportFolder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        dialog.selectFile(name);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty()) return;
    // Keeps everything up to and including the last slash: "/a/b/Export.pdf" gives "/a/b/". The
    // folder is program-wide and becomes the start for later exports.
    m_zustand.ExportFolder = chosen.left(chosen.lastIndexOf(u'/') + 1);
    txtFileName->setText(chosen);
    // The save dialog has already asked about overwriting, so cmdOK_Click() skips its own question
    // until the list or format changes.
    m_fileChosen = true;
}

// Print mode goes straight to the run. An export first has to pass the checks on output form,
// blank file name and overwriting; each one that fails returns with the dialog unchanged.
void frmPrint::cmdOK_Click() {
    if (!m_k.bExportMode) {
        Ausgabe(QStringLiteral("Printer"));
        return;
    }
    const bool de = m_k.run.param.PgmSprache() == u"DE";
    if (cboExportformat->currentIndex() == 3 &&
        !istListenformat(m_k.run.formate, cboAusgabeform->currentText(), m_sprache)) {
        errorPrompt().ask(de ? QStringLiteral("Ungültiges Format") : QStringLiteral("Invalid format"),
                          de ? QStringLiteral("Für Excel Export ist nur ein Listenformat zulässig")
                             : QStringLiteral("You can only use a listformat to create an excel file"),
                          PromptButtons::OK, PromptIcon::Exclamation);
        return;
    }
    // The name is trimmed once: the question and the run see the same file.
    const QString datei = vb::Trim(txtFileName->text());
    const QString titel = modSprache::GetText(9, 1, m_sprache);
    if (datei.isEmpty()) {
        errorPrompt().ask(titel, modSprache::GetText(1, 823, m_sprache), PromptButtons::OK, PromptIcon::Critical);
        return;
    }
    // Asks only about an existing file that was not picked in the save dialog.
    if (!m_fileChosen && QFileInfo(datei).isFile()) {
        const QString frage =
            modSprache::GetText(1, 801, m_sprache) + datei + modSprache::GetText(1, 802, m_sprache);
        if (errorPrompt().ask(titel, frage, PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes) return;
    }
    Ausgabe(QStringLiteral("Export"));
}

void frmPrint::cmdCancel_Click() {
    m_k.run.cancel.requestCancel();
    if (m_k.run.vendor) m_k.run.vendor->interrupt();
    // A running run still uses this dialog's progress bar: it closes once the run returned.
    if (m_laeuft) {
        m_schliessenNachLauf = true;
        return;
    }
    // The base class is called by name, because this class's reject() leads back here and would
    // recurse without end.
    QDialog::reject();
}

// Escape reaches a QDialog through reject(), so it takes the same path as the Cancel button.
void frmPrint::reject() {
    cmdCancel_Click();
}

// During a run the window stays open and Ausgabe() closes it afterwards. When idle, the base class
// calls reject() and so ends up in cmdCancel_Click().
void frmPrint::closeEvent(QCloseEvent* event) {
    if (m_laeuft) {
        cmdCancel_Click();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Builds the job from the controls, runs it and decides whether the dialog closes. "Printer"
// prints and "Vorschau" previews; any other target is treated as an export.
void frmPrint::Ausgabe(const QString& ziel) {
    // A call that arrives while a run is going on is dropped, so two runs never share the progress
    // bar and the flags.
    if (m_laeuft) return;
    Sanduhr sanduhr;
    clsFormate& formate = m_k.run.formate;
    const Ausgabeform form = Ausgabeformauswahl(formate, m_k.run.param, cboAusgabeform->currentText(), m_sprache);
    formate.setCurrent(form.format);

    PrintJob job;
    job.sFormat = form.sFormat;
    job.colFelder = form.sections;
    job.FirstNode = m_printNode;
    job.Ja = chkJa->isChecked();
    job.Unsicher = chkUnsicher->isChecked();
    job.Nein = chkNein->isChecked();
    job.Unbeantwortete = chkUnbeantwortete->isChecked();
    job.Fortlaufend = chkFortlaufend->isChecked();
    job.DruckSprache = vb::Trim(cboDruckSprache->currentText());
    job.Schriftart = vb::Trim(cboFontName->currentText());
    job.DruckGroesse = vb::Trim(cboFontSize->currentText());
    job.Deckblatt = chkDeckblatt->isChecked();
    job.Datum = chkDatum->isChecked();
    job.Seitenzahl = chkSeitenzahl->isChecked();
    job.AnzPrint = m_printCount;
    job.AnzCopies = 1;
    const bool drucken = ziel == u"Printer";
    const bool vorschau = ziel == u"Vorschau";
    if (drucken || vorschau) {
        job.Drucker = vb::Trim(cboPrinter->currentText());
        job.Printer = m_prn;
    }
    // Only printing insists on a device; a preview goes ahead with a null one. The return comes
    // before m_laeuft is set, so no run state has to be undone.
    if (drucken && !m_prn) {
        // Nothing is printed, and nothing is written in its place: the user may choose
        // another printer, or the PDF export.
        druckerMeldung();
        return;
    }
    if (drucken) job.AnzCopies = qint16(vb::Val(vb::Trim(cboAnzahl->currentText())));
    job.Vorschau = vorschau;
    const bool exportieren = !drucken && !vorschau;
    if (exportieren) {
        job.ExportFile = vb::Trim(txtFileName->text());
        job.ExportFormat = exportformat(cboExportformat->currentIndex()).code;
    }

    // Works on a copy, so the dialog's own progress bar and pump are not written into m_k.run.
    // Both belong to the dialog, which therefore must not close before the run has returned.
    PrintContext ctx = m_k.run;
    if (!ctx.progress) ctx.progress = m_bar.get();
    if (!ctx.pump) ctx.pump = m_pump.get();
    auto run = [&](const PrintContext& c) {
        return m_k.runJob ? m_k.runJob(job, c, this) : runPrintJob(job, c, this);
    };

    // Set before CheckChk() and the run, so that Cancel and closing the window are deferred from
    // here on. CheckChk() is called again once the flag is cleared.
    m_laeuft = true;
    m_schliessenNachLauf = false;
    CheckChk();
    PrintOutcome outcome;
    bool geschrieben = false;
    if (exportieren && job.ExportFormat == ExportExcel) {
        ExcelExport excel(m_k.run.result, formate, m_k.run.cancel, m_k.run.vendor);
        ctx.spreadsheet = &excel;
        // The list of the job's node ("L2", "L2B15"), whose cover sheet the other exports print.
        const qint16 liste = job.FirstNode.startsWith(u'L') ? qint16(vb::Val(job.FirstNode.mid(1))) : qint16(0);
        if (excel.Oeffnen(job.ExportFile, gewaehlteSprache(), liste)) {
            outcome = run(ctx);
            // Schliessen() learns whether the run went through to the end, and its result alone
            // decides whether a file counts as written. If Oeffnen() fails, no run takes place and
            // geschrieben stays false.
            geschrieben = excel.Schliessen(!outcome.cancelled && !outcome.aborted);
        }
        // A file that could not be written is reported with its name and the system's text; any
        // other failure goes out with its error number.
        if (excel.failed() && !excel.schreibfehler().isEmpty())
            schreibfehler(job.ExportFile, excel.schreibfehler());
        else if (excel.failed())
            fehler(QStringLiteral("frmPreview.ExcelErstellen"), excel.errorNumber(), excel.error());
    } else {
        outcome = run(ctx);
        geschrieben = outcome.written;
        if (exportieren && !geschrieben && !outcome.cancelled && !outcome.aborted && !outcome.exportError.isEmpty())
            schreibfehler(job.ExportFile, outcome.exportError);
    }
    // An export that wrote no file leaves every choice in place for another try.
    const bool nichtGeschrieben = exportieren && !geschrieben && !outcome.cancelled;
    m_laeuft = false;
    pbFortschritt->setVisible(false);
    pbFortschritt->setValue(0);
    CheckChk();

    // Only a complete file is handed to the desktop.
    if (exportieren && geschrieben && !outcome.cancelled && !job.ExportFile.isEmpty()) {
        if (m_k.openFile)
            m_k.openFile(job.ExportFile);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(job.ExportFile));
    }
    // A deferred Cancel closes the dialog in any case. Otherwise it stays open after a preview, an
    // aborted run or an export that wrote no file, and closes with accept() after printing, a
    // written export or a cancelled run that was not aborted.
    if (m_schliessenNachLauf || (!vorschau && !outcome.aborted && !nichtGeschrieben)) {
        if (m_schliessenNachLauf)
            QDialog::reject();
        else
            accept();
    }
}

} // namespace hvx::print
