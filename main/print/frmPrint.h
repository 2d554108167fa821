#pragma once
// The print and export dialog: which list or register of the current result, which
// answers, cover sheet, output form, font, print language, and either printer and copies
// (print mode) or export format and file (export mode). OK and Preview hand the job to the
// print run (runPrintJob); a spreadsheet export writes its rows through ExcelExport.
//
// Entry for the main window's print and export commands:
//     frmPrintKontext k(printContext);        // current result, formats, settings, tree
//     k.bExportMode = exportCommand;          // false: print, true: export
//     k.selectedKey = key of the tree's selected node;
//     frmPrint::Show(k, mainWindow);          // modal; loaded afresh every time
// The program-wide export folder and format (exportZustand()) carry over between openings.
//
// Outside effects go through the context's ports (file dialog, opening the written file,
// printer check and set-up, format editor, the run itself), so that tests never block.

#include "main/print/PrintJob.h"
#include "main/print/frmPreviewPresenter.h"
#include "platform/Progress.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPrinter;
class QPushButton;

namespace hvx::print {

// The export folder (always ending in "/") and export format code (9 PDF, 4 rich text,
// 1 HTML, 10 spreadsheet) that the program keeps for its whole run.
struct ExportZustand {
    QString ExportFolder;
    qint16 ExportFormatCode = ExportPDF;
    // What the user chose when the dialog last closed. The next opening on the same result,
    // with the same node selected in the tree, starts from it; nothing of it goes into the
    // settings.
    struct Auswahl {
        QString ergebnis;    // the lists of the result as the dialog listed them
        QString selectedKey; // the tree's selected node at that opening
        int liste = -1;
        int bestand = -1;
        bool ja = false;
        bool nein = false;
        bool unsicher = false;
        bool ohne = false;
        QString datei;
    };
    std::optional<Auswahl> letzteAuswahl;
};
// The program's one state, taken from clsParam::Instance() (PfadExport, ExportFormat) on
// first use.
ExportZustand& exportZustand(const clsParam& p);
// The options were saved: the next export starts from their export folder and format, in
// this run too; a file name kept from the last opening stays only when it lies in that
// folder.
void OptionenUebernehmen(const clsParam& p);

struct frmPrintKontext {
    explicit frmPrintKontext(PrintContext r) : run(std::move(r)) {}
    // The run's context; its progress and pump are replaced by the dialog's own when null.
    PrintContext run;
    bool bExportMode = false;
    // Null: exportZustand(). Must outlive the dialog.
    ExportZustand* zustand = nullptr;
    // Unset: the installed printers (sorted without regard to case) and the fonts of the
    // system. An empty printer list is normal.
    std::optional<QStringList> PrinterList;
    std::optional<QStringList> FontList;
    // The key of the result tree's selected node; blank for none.
    QString selectedKey;

    // ---- ports; unset ones use the platform ----
    // The save dialog (asks before overwriting); blank when cancelled.
    std::function<QString(QWidget* parent, const QString& folder, const QString& name, const QString& filter)>
        saveFileName;
    // Opens a written export file with the program the desktop associates with it.
    std::function<void(const QString& file)> openFile;
    // The machine's printers; null: the print system's.
    PrinterPort* printers = nullptr;
    // Printer set-up (kind 0) or page set-up (kind 1) on the dialog's printer device; what
    // the user sets there stays on the device, with which the run prints.
    std::function<void(QWidget* parent, int kind, QPrinter& printer)> printerDialog;
    // The format definition dialog on page 1 (formats) or 2 (output forms), modal.
    std::function<void(QWidget* parent, int seite)> formatEditor;
    // The run; unset: runPrintJob.
    std::function<PrintOutcome(const PrintJob&, const PrintContext&, QWidget*)> runJob;
};

class frmPrint : public QDialog {
public:
    explicit frmPrint(frmPrintKontext kontext, QWidget* parent = nullptr);
    ~frmPrint() override;

    // Shows the dialog modally over `parent` until an output run or Cancel closes it.
    static int Show(frmPrintKontext kontext, QWidget* parent);

    void SetChk();
    void CheckChk();
    void ChangeChk();

    // The number of marks the run outputs; the node whose marks are output.
    qint32 PrintCount() const { return m_printCount; }
    const QString& PrintNode() const { return m_printNode; }
    bool FileChosen() const { return m_fileChosen; }
    // True while an output run is going on.
    bool laeuft() const { return m_laeuft; }
    // The device of the chosen printer (the run prints on it); null without one.
    QPrinter* PreviewPrn() const { return m_prn.get(); }

    // True in print mode when the machine has no printer: Print is off, Preview and the
    // export command stay, and the user is told once per program run.
    bool keinDrucker() const { return m_keinDrucker; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    class Bar;
    class Pump;
    void bauen();
    void Form_Load();
    QString ergebnisKennung() const;
    void AuswahlWiederherstellen();
    void ListReaktion();
    void ExportformatReaktion();
    void FillAusgabeform(qint16 liste);
    void SetExtension();
    // Opens the device of the chosen printer with the margins of the settings; false with
    // the printer message when it cannot be used. A blank choice is no error.
    bool PrinterValidate();
    void PrinterSetup(int kind);
    PrinterPort& printers() { return m_k.printers ? *m_k.printers : systemPrinters(); }
    void cmdBenutzerdefiniert_Click();
    void cmdFileName_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void Ausgabe(const QString& ziel);
    void fehler(const QString& modul, int nummer, const QString& beschreibung);
    // The export file could not be written: which file and why; the dialog stays open.
    void schreibfehler(const QString& datei, const QString& systemText);
    QString tx(const char* de, const char* en) const;
    QString gewaehlteSprache() const;

    frmPrintKontext m_k;
    ExportZustand& m_zustand;
    QString m_sprache;
    std::unique_ptr<Progress> m_bar;
    std::unique_ptr<EventPump> m_pump;
    bool m_loading = false;
    bool m_fileChosen = false;
    bool m_laeuft = false;
    bool m_schliessenNachLauf = false;
    bool m_keinDrucker = false;
    // The output form chosen before the spreadsheet export chose its own; blank when it
    // did not.
    QString m_formVorExcel;
    QString m_printNode;
    qint32 m_printCount = 0;
    std::shared_ptr<QPrinter> m_prn;

    QGroupBox* fraListe = nullptr;
    QComboBox* cboListen = nullptr;
    QComboBox* cboBestaende = nullptr;
    QCheckBox* chkDeckblatt = nullptr;
    QGroupBox* fraFilter = nullptr;
    QCheckBox* chkJa = nullptr;
    QCheckBox* chkNein = nullptr;
    QCheckBox* chkUnsicher = nullptr;
    QCheckBox* chkUnbeantwortete = nullptr;
    QLabel* lblJ = nullptr;
    QLabel* lblN = nullptr;
    QLabel* lblU = nullptr;
    QLabel* lbl0 = nullptr;
    QGroupBox* fraDrucker = nullptr;
    QComboBox* cboPrinter = nullptr;
    QLabel* lblAnzahl = nullptr;
    QComboBox* cboAnzahl = nullptr;
    QPushButton* cmdSeiteEinrichten = nullptr;
    QPushButton* cmdEigenschaften = nullptr;
    QGroupBox* fraAusgabe = nullptr;
    QComboBox* cboExportformat = nullptr;
    QLabel* lblAusgabedatei = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdFileName = nullptr;
    QGroupBox* fraForm = nullptr;
    QComboBox* cboAusgabeform = nullptr;
    QPushButton* cmdBenutzerdefiniert = nullptr;
    QLabel* lblSize = nullptr;
    QComboBox* cboFontSize = nullptr;
    QComboBox* cboFontName = nullptr;
    QLabel* lblSprache = nullptr;
    QComboBox* cboDruckSprache = nullptr;
    QCheckBox* chkFortlaufend = nullptr;
    QCheckBox* chkDatum = nullptr;
    QCheckBox* chkSeitenzahl = nullptr;
    QPushButton* cmdVorschau = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* pbFortschritt = nullptr;
};

} // namespace hvx::print
