#include "main/print/ExcelExport.h"

#include "common/modSprache.h"
#include "main/formats/clsFormate.h"
#include "platform/FormatService.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/LeftOutRegisters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <future>
#include <limits>
#include <system_error>
#include <thread>
#include <xlsxwriter.h>

namespace hvx::print {

namespace {

// A logo is scaled to fit a square of this many pixels in its cell.
constexpr int kLogoPixels = 64;
// The width of the notes' column, in characters: a note reads on one line.
constexpr double kNoteWidth = 100;

} // namespace

// What a column holds: its lines' field identifiers, read once per run.
struct ExcelExport::Column {
    std::vector<qint32> fields;
    bool logo = false;
    // Date fields in the English form (an English export).
    bool englishDates = false;
};

// One mark's row: taken by ExcelErstellen, its cells filled on a worker thread, written
// here in order.
struct ExcelExport::Row {
    const clsMarken* marken = nullptr;
    qint32 mdx = 0;
    // The running number of the row's first running-number field.
    qint32 number = 0;
    struct Cell {
        // Nothing to write (only logos or no lines).
        bool empty = true;
        // A lone running number, written as a number cell.
        bool isNumber = false;
        // Several lines, written with line breaks shown.
        bool wrap = false;
        double value = 0;
        // Where the cell's text starts in `texts`.
        qsizetype at = 0;
    };
    std::vector<Cell> cells;
    // The texts of all cells of the row in UTF-8, each ended by a NUL: one block to free.
    QByteArray texts;
    // A failure in reading the mark: written rows stop there.
    int errorNumber = 0;
    QString error;
};

// A batch of rows whose cells are being filled on a worker thread.
struct ExcelExport::Batch {
    std::vector<Row> rows;
    std::future<void> filled;
};

struct ExcelExport::Workbook {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* header = nullptr;
    lxw_format* wrap = nullptr;

    ~Workbook() {
        if (book) lxw_workbook_free(book);
    }
};

namespace {

// Rows per batch handed to a worker thread: enough to be worth a thread, few enough that
// a failure stops the walk soon.
constexpr size_t kBatchRows = 256;

} // namespace

ExcelExport::ExcelExport(clsResult& result, clsFormate& formate, CancelToken& cancel, VendorPort* vendor)
    : m_result(result), m_formate(formate), m_cancel(cancel), m_vendor(vendor),
      m_inFlight(std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 5) - 1) {}

ExcelExport::~ExcelExport() {
    Schliessen(false);
}

namespace {
// True when Zellwert has nothing to change: no CR, no two blanks in a row, short enough.
// Most values are like this, and they go into their cell without a copy.
bool plainCell(const QString& value) {
    if (value.size() > ExcelExport::MaxZeichen) return false;
    char16_t previous = 0;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'\r' || (u == u' ' && previous == u' ')) return false;
        previous = u;
    }
    return true;
}

// A new, empty file of a free name beside `target`, or the empty text with `reason` set.
// It is created as any new file is (read and write for all, less the umask) and keeps
// that mode through the writing and the rename: the export is meant to be handed on, and
// a temporary file's owner-only mode would lock everyone else out of it.
QString reserveBeside(const QFileInfo& target, QString* reason) {
    const QString stem = target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
        *reason = file.errorString();
        // Only a name already taken is worth another try.
        if (!QFileInfo::exists(name)) return {};
    }
    return {};
}

// The failure of a workbook (or a sheet of it) that the library would not make.
QString notMade(const QString& exportFile) {
    return QStringLiteral("%1: Die Arbeitsmappe kann nicht angelegt werden").arg(exportFile);
}

} // namespace

QString ExcelExport::Zellwert(const QString& value) {
    if (plainCell(value)) return value;
    QString s = value;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (s.size() > MaxZeichen) {
        qsizetype cut = MaxZeichen;
        if (s.at(cut - 1).isHighSurrogate()) --cut;
        s.truncate(cut);
    }
    return s;
}

void ExcelExport::fail(int number, const QString& description) {
    if (failed()) return;
    m_errorNumber = number == 0 ? -1 : number;
    m_error = description;
    // The walk must not go on writing rows into a workbook that will be thrown away.
    m_cancel.requestCancel();
}

bool ExcelExport::check(int lxwError) {
    if (lxwError == LXW_NO_ERROR) return true;
    fail(lxwError, QString::fromUtf8(lxw_strerror(lxw_error(lxwError))));
    return false;
}

bool ExcelExport::Oeffnen(const QString& exportFile, const QString& printLanguage, qint16 ldx) {
    Schliessen(false);
    m_errorNumber = 0;
    m_error.clear();
    m_schreibfehler.clear();
    m_rowNumber = 0;
    m_rows = 0;
    m_columns.clear();
    m_numbersPerRow = 0;
    m_exportFile = exportFile;
    m_format = m_formate.Current() >= 1 ? m_formate.Current() : 0;
    if (m_format < 1 || m_format > m_formate.Anzahl()) {
        fail(-1, QStringLiteral("Für Excel Export ist nur ein Listenformat zulässig"));
        return false;
    }

    // Reserve a name beside the export file; the workbook is written there at the end.
    QString reason;
    m_tempFile = reserveBeside(QFileInfo(exportFile), &reason);
    if (m_tempFile.isEmpty()) {
        m_schreibfehler = reason;
        fail(-1, QStringLiteral("%1: %2").arg(exportFile, reason));
        return false;
    }

    m_book = std::make_unique<Workbook>();
    // Rows come in order, so each is written out as soon as the next begins, its texts in
    // the row itself: no table of all texts to search for every cell and write at the end.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_book->book = workbook_new_opt(QFile::encodeName(m_tempFile).constData(), &options);
    if (m_book->book) m_book->sheet = workbook_add_worksheet(m_book->book, nullptr);
    if (!m_book->sheet) {
        fail(-1, notMade(exportFile));
        return false;
    }
    m_book->header = workbook_add_format(m_book->book);
    format_set_bold(m_book->header);
    m_book->wrap = workbook_add_format(m_book->book);
    format_set_text_wrap(m_book->wrap);
    format_set_align(m_book->wrap, LXW_ALIGN_VERTICAL_TOP);

    clsFormatFields& fields = m_formate.Fields(m_format);
    for (qint16 c = 1; c <= fields.Anzahl(); ++c) {
        QString header = fields.Header(c, printLanguage);
        Column column;
        column.englishDates = printLanguage == u"EN";
        const qint16 lines = qMin<qint16>(fields.Lines(c), clsFormatFields::MaxLines);
        for (qint16 l = 1; l <= lines; ++l) {
            const qint32 id = fields.Field(c, l);
            column.fields.push_back(id);
            column.logo = column.logo || id == hvx_FormatField_Logo;
            if (id == hvx_FormatField_Lfd) ++m_numbersPerRow;
        }
        const bool logo = column.logo;
        m_columns.push_back(std::move(column));
        if (header.trimmed().isEmpty() && logo) header = QStringLiteral("Logo");
        if (!check(worksheet_write_string(m_book->sheet, 0, lxw_col_t(c - 1), Zellwert(header).toUtf8().constData(),
                                          m_book->header)))
            return false;
        if (logo) worksheet_set_column_pixels(m_book->sheet, lxw_col_t(c - 1), lxw_col_t(c - 1), kLogoPixels + 8,
                                              nullptr);
    }
    return writeNotes(ldx, printLanguage);
}

bool ExcelExport::writeNotes(qint16 ldx, const QString& printLanguage) {
    if (ldx < 1) return true;
    const QStringList notes = coversheet::leftOutRegisters(m_result, ldx, printLanguage).all();
    if (notes.isEmpty()) return true;
    // The workbook keeps each sheet's rows apart, in order: the notes can be written whole
    // now, and the marks' rows still to come go on into the first sheet.
    lxw_worksheet* sheet =
        workbook_add_worksheet(m_book->book, modSprache::GetText(22, 47, printLanguage).toUtf8().constData());
    if (!sheet) {
        fail(-1, notMade(m_exportFile));
        return false;
    }
    if (!check(worksheet_set_column(sheet, 0, 0, kNoteWidth, nullptr))) return false;
    for (qsizetype r = 0; r < notes.size(); ++r)
        if (!check(worksheet_write_string(sheet, lxw_row_t(r), 0, Zellwert(notes.at(r)).toUtf8().constData(), nullptr)))
            return false;
    return true;
}

// The cells of one row, on a worker thread: each column's lines read from the mark
// (logos left to the writer), folded as a cell holds them, in UTF-8.
void ExcelExport::fillRow(Row& row, const std::vector<Column>& columns) {
    try {
        qint32 number = row.number;
        row.cells.resize(columns.size());
        row.texts.reserve(512);
        QStringList texts;
        for (size_t c = 0; c < columns.size(); ++c) {
            texts.clear();
            bool isNumber = false;
            double value = 0;
            for (const qint32 id : columns[c].fields) {
                if (id == hvx_FormatField_Lfd) {
                    texts << QString::number(number);
                    isNumber = true;
                    value = number;
                    ++number;
                } else if (id != hvx_FormatField_Logo) {
                    const QString field = row.marken->GetField(row.mdx, hvx_Format_Fields(id));
                    const bool english = columns[c].englishDates && clsFormatFields::IsDate(id);
                    texts << Zellwert(english ? FormatService::english().fromGermanDate(field) : field);
                }
            }
            Row::Cell& cell = row.cells[c];
            if (texts.isEmpty()) continue;
            cell.empty = false;
            if (isNumber && texts.size() == 1) {
                cell.isNumber = true;
                cell.value = value;
            } else {
                cell.wrap = texts.size() > 1;
                cell.at = row.texts.size();
                // A lone value is folded a second time, as the joined lines are.
                row.texts += Zellwert(texts.size() == 1 ? texts.front() : texts.join(u'\n')).toUtf8();
                row.texts += '\0';
            }
        }
    } catch (const RuntimeError& e) {
        row.errorNumber = e.number() == 0 ? -1 : e.number();
        row.error = e.description();
    }
}

void ExcelExport::ExcelErstellen(qint16 ldx, qint16 bdx, qint32 mdx) {
    if (m_cancel.isCancelled() || failed() || !m_book) return;
    try {
        clsMarken& marken = *m_result.Bestand(ldx)->Marken(bdx);
        if (marken.ImageData(mdx) == "#") {
            QString reason;
            const QByteArray logo = m_vendor ? m_vendor->GetLogo4Free(marken.Id(mdx), &reason) : QByteArray();
            marken.setImageData(mdx, logo);
        }
        if (m_cancel.isCancelled()) return;
        if (m_numbersPerRow > std::numeric_limits<qint32>::max() - m_rowNumber) {
            fail(-1, QStringLiteral("Laufende Nummer zu groß"));
            return;
        }
        Row row;
        row.marken = &marken;
        row.mdx = mdx;
        row.number = m_rowNumber + 1;
        m_rowNumber += m_numbersPerRow;
        m_pending.push_back(std::move(row));
        if (m_pending.size() >= kBatchRows) flush(false);
    } catch (const RuntimeError& e) {
        fail(e.number(), e.description());
    }
}

void ExcelExport::flush(bool last) {
    if (!m_pending.empty() && !failed()) {
        auto batch = std::make_unique<Batch>();
        batch->rows.swap(m_pending);
        // One thread per batch, several batches at a time: no batch waits for another's
        // slowest row, and this thread writes the oldest while the others are read.
        const auto job = [rows = &batch->rows, &columns = m_columns] {
            for (Row& row : *rows) fillRow(row, columns);
        };
        try {
            batch->filled = std::async(std::launch::async, job);
        } catch (const std::system_error&) {
            batch->filled = std::async(std::launch::deferred, job); // no thread: when waited for
        }
        m_running.push_back(std::move(batch));
    }
    m_pending.clear();
    while (m_running.size() > (last ? 0 : m_inFlight)) {
        const std::unique_ptr<Batch> batch = std::move(m_running.front());
        m_running.pop_front();
        batch->filled.get();
        for (const Row& row : batch->rows) {
            if (failed() || m_cancel.isCancelled()) break;
            writeRow(row);
        }
    }
}

void ExcelExport::waitForReaders() {
    // The worker threads read the marks and the columns: they end before anything goes.
    for (const auto& batch : m_running) batch->filled.wait();
    m_running.clear();
    m_pending.clear();
}

void ExcelExport::writeRow(const Row& row) {
    if (row.errorNumber != 0) {
        fail(row.errorNumber, row.error);
        return;
    }
    try {
        const lxw_row_t r = lxw_row_t(m_rows + 1);
        bool rowHasLogo = false;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const lxw_col_t col = lxw_col_t(c);
            if (m_columns[c].logo) {
                for (const qint32 id : m_columns[c].fields) {
                    if (id != hvx_FormatField_Logo) continue;
                    const QImage picture = row.marken->Picture(row.mdx);
                    if (picture.isNull()) continue;
                    QByteArray png;
                    QBuffer buffer(&png);
                    buffer.open(QIODevice::WriteOnly);
                    picture.save(&buffer, "PNG");
                    m_pictures.push_back(png);
                    lxw_image_options options{};
                    const double scale =
                        qMin(1.0, double(kLogoPixels) / qMax(1, qMax(picture.width(), picture.height())));
                    options.x_scale = scale;
                    options.y_scale = scale;
                    options.x_offset = 4;
                    options.y_offset = 4;
                    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
                    if (!check(worksheet_insert_image_buffer_opt(
                            m_book->sheet, r, col, reinterpret_cast<const unsigned char*>(m_pictures.back().constData()),
                            size_t(m_pictures.back().size()), &options)))
                        return;
                    rowHasLogo = true;
                }
            }
            const Row::Cell& cell = row.cells[c];
            if (cell.empty) continue;
            const lxw_error err =
                cell.isNumber ? worksheet_write_number(m_book->sheet, r, col, cell.value, nullptr)
                              : worksheet_write_string(m_book->sheet, r, col, row.texts.constData() + cell.at,
                                                       cell.wrap ? m_book->wrap : nullptr);
            if (!check(err)) return;
        }
        if (rowHasLogo && !check(worksheet_set_row_pixels(m_book->sheet, r, kLogoPixels + 8, nullptr))) return;
        ++m_rows;
    } catch (const RuntimeError& e) {
        fail(e.number(), e.description());
    }
}

bool ExcelExport::Schliessen(bool keep) {
    if (!m_book) return false;
    if (keep && !failed()) {
        try {
            flush(true);
        } catch (...) {
            waitForReaders();
            throw;
        }
    }
    waitForReaders();
    std::unique_ptr<Workbook> book = std::move(m_book);
    bool written = false;
    if (keep && !failed()) {
        errno = 0;
        const lxw_error err = workbook_close(book->book);
        const int systemError = errno; // the zip writer's errors carry the reason only here
        book->book = nullptr;          // workbook_close frees it
        // A file the system refused (a disk that filled up while the workbook was zipped)
        // is told in the system's words like any other output, not as the zip writer's code.
        if (err != LXW_NO_ERROR && systemError != 0 &&
            (err == LXW_ERROR_CREATING_XLSX_FILE || err == LXW_ERROR_CREATING_TMPFILE ||
             err == LXW_ERROR_READING_TMPFILE || err == LXW_ERROR_ZIP_FILE_OPERATION || err == LXW_ERROR_ZIP_FILE_ADD ||
             err == LXW_ERROR_ZIP_CLOSE))
            m_schreibfehler = QString::fromLocal8Bit(std::strerror(systemError));
        written = check(err);
        if (written) {
            // rename(2) replaces an existing export file in one step.
            written = std::rename(QFile::encodeName(m_tempFile).constData(),
                                  QFile::encodeName(m_exportFile).constData()) == 0;
            if (!written) {
                m_schreibfehler = QString::fromLocal8Bit(std::strerror(errno));
                fail(-1, QStringLiteral("%1 kann nicht geschrieben werden").arg(m_exportFile));
            }
        }
    }
    if (!written) QFile::remove(m_tempFile);
    m_tempFile.clear();
    m_pictures.clear();
    return written;
}

} // namespace hvx::print
