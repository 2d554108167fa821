#pragma once
// The spreadsheet export of a run: one .xlsx workbook with a header row and one row per
// mark, one cell per column of the current list format. The run's list layout hands every
// chosen mark to ExcelErstellen in place of laying it out.
//
// Sheet layout: row 1 holds the columns' headers in the print language; each mark's row
// holds in column c the values of all lines of format column c, one below the other in
// the cell (a column with several lines keeps its values under its own header). The
// running number is a number cell, a logo a picture placed in its cell; every other
// value is text with line breaks folded into blanks, kept up to the 32,767 characters a
// cell holds.
//
// A list in which registers asked for were not searched (the user's stop, or a failed
// online part) names each of them on a second sheet, "Hinweise" / "Notes" in the print
// language: one line per register, in the words of the list's cover sheet. The first sheet
// stays as it is for every list, so that people and tools read it alike; a list with
// nothing left out gets no second sheet.
//
// The workbook is built in a temporary file beside the export file and renamed over it
// only by Schliessen(true) after a complete run; a cancelled or failed export leaves no
// file and an existing file of that name untouched.
//
// Rows are taken in batches: the cell texts of a batch are read from the marks on a worker
// thread, several batches at a time, while this thread writes the oldest, in order. A mark
// handed to ExcelErstellen must therefore not change until Schliessen (the logo data
// ExcelErstellen itself fetches for it aside); marks not yet handed on may, as the run
// fetches their records.

#include "main/print/PrintPorts.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace hvx {
class CancelToken;
class clsFormate;
class clsResult;
} // namespace hvx

namespace hvx::print {

class ExcelExport : public SpreadsheetRows {
public:
    // The most characters a cell takes.
    static constexpr int MaxZeichen = 32767;

    // All references must outlive the object; `vendor` may be null (no logo downloads).
    ExcelExport(clsResult& result, clsFormate& formate, CancelToken& cancel, VendorPort* vendor);
    // Throws away a workbook that was not completed.
    ~ExcelExport() override;
    ExcelExport(const ExcelExport&) = delete;
    ExcelExport& operator=(const ExcelExport&) = delete;

    // Starts the workbook for `exportFile` with the header row of the current format
    // (clsFormate::Current) in `printLanguage` ("DE" or "EN"), and the sheet of the
    // registers list `ldx` left out (none for 0). False, with error() set, when no list
    // format is current or the temporary file cannot be made.
    bool Oeffnen(const QString& exportFile, const QString& printLanguage, qint16 ldx = 0);

    // Appends the row of mark mdx of register slot bdx of list ldx. A mark whose logo
    // data is "#" gets its logo from the vendor first (kept in the result). Writes nothing
    // once the run is cancelled or the export has failed; the first failure cancels the
    // run, so that the walk stops too (a failure in reading a mark shows when its batch
    // is written, some batches of rows later).
    void ExcelErstellen(qint16 ldx, qint16 bdx, qint32 mdx) override;

    // Ends the workbook. With `keep` (the run went through) it is written and renamed
    // over the export file; otherwise, or after a failure, it is thrown away. True when
    // the export file now holds the complete workbook.
    bool Schliessen(bool keep);

    // The first failure: its number (a libxlsxwriter code, or -1) and description.
    bool failed() const { return m_errorNumber != 0; }
    int errorNumber() const { return m_errorNumber; }
    const QString& error() const { return m_error; }
    // The system's message when the export file itself could not be written (no room
    // beside it, the workbook refused while it was written, or the finished workbook not
    // renamed into place); blank otherwise.
    const QString& schreibfehler() const { return m_schreibfehler; }
    // Running numbers given out so far in this run (the first one written is 1).
    qint32 RowNumber() const { return m_rowNumber; }
    // Rows of marks written so far.
    qint32 rowsWritten() const { return m_rows; }

    // A field value as a cell holds it: CR LF and then CR each become a blank, every pair
    // of blanks one blank (one pass from the left), cut to MaxZeichen characters without
    // splitting a surrogate pair.
    static QString Zellwert(const QString& value);

private:
    struct Workbook;
    struct Column;
    struct Row;
    struct Batch;
    void fail(int number, const QString& description);
    // The second sheet, when list `ldx` left registers out.
    bool writeNotes(qint16 ldx, const QString& printLanguage);
    bool check(int lxwError);
    // Hands the rows taken so far to a worker thread and writes the oldest batches while
    // more than m_inFlight are being read; with `last`, waits for all and writes them.
    void flush(bool last);
    // Waits for the worker threads and drops what they read.
    void waitForReaders();
    void writeRow(const Row& row);
    static void fillRow(Row& row, const std::vector<Column>& columns);

    clsResult& m_result;
    clsFormate& m_formate;
    CancelToken& m_cancel;
    VendorPort* m_vendor;
    std::unique_ptr<Workbook> m_book;
    QString m_exportFile;
    QString m_tempFile;
    qint16 m_format = 0;
    // The current format's columns, read once per run.
    std::vector<Column> m_columns;
    qint32 m_numbersPerRow = 0;
    // Rows taken and not yet handed on; batches being read, oldest first.
    std::vector<Row> m_pending;
    std::deque<std::unique_ptr<Batch>> m_running;
    size_t m_inFlight;
    // 32 bits: a run may hold more marks than a 16-bit counter numbers.
    qint32 m_rowNumber = 0;
    qint32 m_rows = 0;
    int m_errorNumber = 0;
    QString m_error;
    QString m_schreibfehler;
    // Picture bytes handed to the workbook stay alive until it is written.
    std::deque<QByteArray> m_pictures;
};

} // namespace hvx::print
