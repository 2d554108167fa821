#pragma once
// The preview window: shows the pages of a run with what a print preview offers (print,
// page back and forward, the page number, close) beside the four zoom choices; its
// progress bar shows the run. The run itself is frmPreviewPresenter's. Closing the window
// stops a running run (print-cancel flag and the vendor transfer's interrupt).
//
// Entry: construct with the run's context, call Drucken(job); a preview job then needs
// the window shown (exec() or show()) and starts 100 ms later from the start timer,
// every other job has run to its end when Drucken returns.

#include "main/print/frmPreviewPresenter.h"
#include "platform/Progress.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPushButton;
class QSpinBox;
class QPrinter;
class QProgressBar;

namespace hvx::print {

class frmPreview : public QDialog {
public:
    // The context's progress and pump are replaced by the window's own for a preview run.
    frmPreview(PrintContext context, QWidget* parent = nullptr);
    ~frmPreview() override;

    void Drucken(const PrintJob& job);
    // Shows a direct print's page (cover sheet, mark, read-me) as it would be printed.
    void DirektVorschau(const QString& rtf);

    frmPreviewPresenter& presenter() { return *m_presenter; }
    QPrintPreviewWidget* prn() const { return m_preview; }
    QComboBox* cboZoom() const { return m_zoom; }
    QProgressBar* pbFortschritt() const { return m_progressBar; }
    QPushButton* cmdDrucken() const { return m_print; }
    QSpinBox* txtSeite() const { return m_page; }
    // The four zoom choices in the program language ("Ganze &Seite", ...).
    static QStringList zoomChoices(const QString& sprache);
    // Shows the pages laid out so far.
    void refreshPages();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class BarProgress;
    class Pump;
    void paintPages(QPrinter* printer);
    void applyZoom(int index);
    void showPageNumbers();
    void printPages();
    // Print is on only while the machine has a printer; the tooltip says why it is off.
    void updatePrintButton();
    PrinterPort& printers() { return m_context.printers ? *m_context.printers : systemPrinters(); }
    void storePlacement();
    void restorePlacement();

    PrintContext m_context;
    std::unique_ptr<BarProgress> m_barProgress;
    std::unique_ptr<Pump> m_pump;
    std::unique_ptr<frmPreviewPresenter> m_presenter;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QSpinBox* m_page = nullptr;
    QLabel* m_pages = nullptr;
    QPushButton* m_close = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QTimer m_prnTimer;
    int m_shownPages = 0;
};

// Runs one job as the print and export dialog hands it over: a preview shows the window
// modally, owned by `parent`, until the user closes it; a print or export runs at once
// with the context's progress. Answers how the run ended.
PrintOutcome runPrintJob(const PrintJob& job, const PrintContext& context, QWidget* parent = nullptr);

// The direct print of a shown cover sheet, mark or read-me on the application printer.
// Without any printer installed the user is told (once per program run) and sees the page
// in the preview window, modal over `parent`, instead; the outcome then says noPrinter.
PrintOutcome direktDrucken(const PrintContext& context, const QString& rtf, QWidget* parent = nullptr);

// Tells the user what became of a direct print that printed nothing: no printer (the
// once-per-run notice) or the printer's failure, in the program language `sprache`.
void direktDruckMelden(const PrintOutcome& outcome, const QString& sprache);

} // namespace hvx::print
