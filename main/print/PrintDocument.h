#pragma once
// The print document: a flowing cursor that lays out paragraphs (plain, or rich text
// read by our RTF reader), rules, page breaks and table blocks onto pages as they are
// written, with a running page header and footer. Everything is laid out once, here;
// PrintRender replays the pages to a printer, a PDF file, an image or the preview, and
// the exporters replay the same flow of blocks into rich text or HTML.
//
// Lengths are twips (1/1440 inch) from the top left corner of the page. Text is laid out
// with fonts sized in twips (a point is 20 twips), so a layout does not depend on the
// device it is later drawn on.
//
// Tables are laid out by this class, one QTextLayout per cell: a row that does not fit
// below the cursor goes to the next page, where the header row is repeated. Cells are a
// list, so no character of a cell's text can move it into another column. A table block
// is placed when it ends (endTable, or the next paragraph, rule, page break or the end of
// the document): its columns are first widened where a value (a number, a date) would
// otherwise break inside, with the room taken from columns that can spare it.

#include "main/print/PrintPage.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <span>

class QTextDocument;

namespace hvx::print {

struct PrintFont {
    QString family = QStringLiteral("Arial");
    qreal pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // The font for laying out in twips: pixel size = points * 20, no hinting.
    QFont layoutFont() const;
    // Everything of the font that changes a layout, for the layout caches.
    QString key() const;
};

struct PageSetup {
    static constexpr qreal kTwipsPerInch = 1440;
    static qreal fromMillimetres(qreal mm) { return mm * kTwipsPerInch / 25.4; }

    // A4 by default.
    qreal paperWidth = 11906;
    qreal paperHeight = 16838;
    bool landscape = false;
    qreal marginLeft = 1134;
    qreal marginRight = 1134;
    qreal marginTop = 1134;
    qreal marginBottom = 1134;

    qreal pageWidth() const { return landscape ? paperHeight : paperWidth; }
    qreal pageHeight() const { return landscape ? paperWidth : paperHeight; }
    // The lowest position text may reach, and the width between the margins.
    qreal bottomLimit() const { return pageHeight() - marginBottom; }
    qreal usableWidth() const { return pageWidth() - marginLeft - marginRight; }
};

enum class Align { Left, Centre, Right };

struct TableColumn {
    qreal width = 0; // twips
    Align align = Align::Left;
};

// A value that no line may break inside (a register number with its code, a publication
// reference, a date): its blanks become no-break spaces, which every output keeps as such.
QString unbreakable(const QString& value);

struct TableCell {
    QString text;     // CR or LF start a new line inside the cell; a no-break space holds
                      // the words on either side of it together
    QImage picture;   // drawn inside the cell, scaled down to its width
    qint16 pictureScale = 0; // percent, for the rich-text and HTML exports; 0 = natural size
    // Every line of it is a value the print keeps whole (a number, a code with its number,
    // a reference, a date): the exports tell readers that lay columns out by their own
    // rules not to break it.
    bool whole = false;
};

// One row of a table; the columns and the header of the block come from TableFormat.
struct TableRow {
    QList<TableCell> cells;
    qreal minHeight = 0;
};

// Border styles in the order of the format dialog's list.
enum TableBorder {
    BorderNone = 0, BorderBottom, BorderTop, BorderTopBottom, BorderBox, BorderColumns,
    BorderColumnsTopBottom, BorderAll, BorderBoxRows, BorderBoxColumns, BorderUnderHeader, BorderRows,
};

// The rules a border style draws: around the block, between its columns, under its
// header row and between its rows. The print and the exports draw the same.
struct TableRules {
    bool top = false;
    bool bottom = false;
    bool sides = false;
    bool columns = false;
    bool underHeader = false;
    bool rows = false;
    static TableRules of(int border);

    // For writing the table row by row: whether a rule runs above and below row `r` (from
    // 0) of `count` rows, with or without a header row above them, and left and right of
    // column `c` of `count` columns.
    bool above(qsizetype r, bool hasHeader) const { return r == 0 ? (hasHeader ? underHeader : top) : rows; }
    bool below(qsizetype r, qsizetype count) const { return r + 1 == count ? bottom : rows; }
    bool leftOf(int c) const { return c == 0 ? sides : columns; }
    bool rightOf(int c, int count) const { return c + 1 == count ? sides : columns; }
};

struct TableFormat {
    QList<TableColumn> columns;
    QStringList header; // one text per column; repeated bold at the top of every page
    int border = BorderAll;
    qreal width() const;
    // True when a column has a header text: the table then opens with its header row.
    bool hasHeader() const {
        return std::any_of(header.cbegin(), header.cend(), [](const QString& h) { return !h.isEmpty(); });
    }
};

// One entry of the flow, as the exporters replay it.
struct FlowBlock {
    enum Kind { Paragraph, RichText, Rule, PageBreak, Table };
    Kind kind = Paragraph;
    QString text;      // Paragraph: the text; RichText: the rich-text source
    PrintFont font;    // Paragraph; RichText: the default font; Table: the font of its rows
    Align align = Align::Left;
    TableFormat format;      // Table
    QList<TableRow> rows;    // Table
};

class PrintDocument {
public:
    explicit PrintDocument(const PageSetup& setup = {});
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    // Page set-up, header and footer apply from the next page on; set them before the
    // first write.
    const PageSetup& setup() const { return m_setup; }
    void setSetup(const PageSetup& setup) { m_setup = setup; }
    // Three parts "left|centre|right"; a line feed inside a part starts a further line;
    // "%d" becomes the page number.
    void setHeaderText(const QString& parts) { m_header = parts; }
    void setFooterText(const QString& parts) { m_footer = parts; }
    const QString& headerText() const { return m_header; }
    const QString& footerText() const { return m_footer; }
    void setHeaderFont(const PrintFont& font) { m_headerFont = font; }
    void setFooterFont(const PrintFont& font) { m_footerFont = font; }
    const PrintFont& headerFont() const { return m_headerFont; }
    const PrintFont& footerFont() const { return m_footerFont; }
    void setDocumentName(const QString& name) { m_documentName = name; }
    const QString& documentName() const { return m_documentName; }

    // The font of the next paragraphs and table rows.
    const PrintFont& font() const { return m_font; }
    void setFont(const PrintFont& font) { m_font = font; }
    PrintFont& font() { return m_font; }

    // ---- the flow ----
    // One paragraph at the cursor, wrapped to the usable width and broken across pages
    // between lines; an empty text is one blank line. CR, LF or CR LF start new lines.
    void writeParagraph(const QString& text, Align align = Align::Left, ItemRole role = ItemRole::Body);
    // The height the paragraph would take, without writing it.
    qreal measureParagraph(const QString& text) const;
    // Rich text (a complete RTF document) at the cursor; its paragraphs break across
    // pages between lines, pictures never split. What the reader drops is left out.
    void writeRichText(const QString& rtf);
    // The same for rich text the caller has already read into `read`, which must hold `rtf`.
    void writeRichText(const QString& rtf, const QTextDocument& read);
    qreal measureRichText(const QString& rtf) const;
    // The height of the first `blocks` paragraphs of the rich text as laid out here.
    qreal measureRichTextHead(const QString& rtf, int blocks) const;
    qreal measureRichTextHead(const QTextDocument& read, int blocks) const { return measureRichDocument(read, blocks); }
    // A horizontal line at the cursor from x1 to x2 (twips from the page's left edge).
    void drawRule(qreal x1, qreal x2, qreal penWidth = 10);
    // Starts a new page (a table block stays open and repeats its header there).
    void newPage();

    // A table block: rows added until endTable share their columns and header.
    void beginTable();
    // Adds rows that stay together on one page (a mark's main row with its classes and
    // owner rows), in the current font. The first call of a block fixes its columns and
    // header. The rows are placed when the block ends: until then currentY() and pages()
    // do not include them.
    void addTableRows(const TableFormat& format, const QList<TableRow>& rows);
    void endTable();
    bool tableOpen() const { return m_table != nullptr; }
    // Body rows of the open block; 0 when none is open.
    int tableRowCount() const;

    // Closes the last page; the page list is complete afterwards. Idempotent.
    void endDoc();

    // ---- where the cursor is ----
    qreal currentY() const { return m_y; }
    qreal currentX() const { return m_setup.marginLeft; }
    // Width of a text in the current font, in twips.
    qreal textWidth(const QString& text) const;
    // Inner cell padding of tables (each side); measured column widths add twice it.
    static qreal cellPaddingX() { return 60; }
    static qreal cellPaddingY() { return 30; }
    // The columns of `format` with each widened to its widest unbreakable value among
    // `rows` and the header (bold; words joined by no-break spaces count as one), taking
    // the room from columns that have more than their values need, first from room no
    // value uses; the total width stays. Columns that hold pictures keep their width.
    // Unchanged when every value fits.
    static QList<TableColumn> fitColumns(const TableFormat& format, const QList<TableRow>& rows, const PrintFont& font);

    // Finished pages, and the page being written (not yet in pages()).
    const QList<PrintPage>& pages() const { return m_pages; }
    int pageCount() const { return m_pages.size() + (m_open ? 1 : 0); }
    // True while nothing has been written on the current page.
    bool pageEmpty() const;
    const QList<FlowBlock>& blocks() const { return m_blocks; }

private:
    struct OpenTable;
    struct CellLayout {
        std::shared_ptr<const QTextLayout> layout;
        qreal height = 0;
    };

    void ensurePage();
    void finishPage();
    void addTextLines(const std::shared_ptr<const QTextLayout>& layout, qreal x, qreal y, ItemRole role, PrintPage& page);
    std::shared_ptr<QTextLayout> layoutText(const QString& text, const PrintFont& font, qreal width, Align align,
                                            qreal* height) const;
    void flowLayout(const std::shared_ptr<QTextLayout>& layout, qreal x, ItemRole role);
    void placeParagraph(const QString& text, const PrintFont& font, Align align, ItemRole role);
    void placeRichDocument(const QTextDocument& doc);
    qreal measureRichDocument(const QTextDocument& doc, int blocks = -1) const;
    void placeHeaderFooter(PrintPage& page);

    CellLayout layoutCell(const QString& text, const PrintFont& font, const TableColumn& column) const;
    void placeTableHeader();
    // Places the rows waiting in the open block (fitting its columns first).
    void placeTable();
    void placeTableRows(std::span<const TableRow> rows, const PrintFont& font);
    void closeTableSegment();

    // Measured widths and laid-out cells by font and text: hit lists repeat their short
    // texts (answers, classes, hit words) on every row, and a finished layout is never
    // changed, so rows share it.
    mutable QHash<QString, qreal> m_widths;
    mutable QHash<QString, CellLayout> m_cells;

    PageSetup m_setup;
    QString m_header;
    QString m_footer;
    PrintFont m_font;
    PrintFont m_headerFont;
    PrintFont m_footerFont;
    QString m_documentName;

    QList<PrintPage> m_pages;
    PrintPage m_current;
    bool m_open = false;
    bool m_ended = false;
    qreal m_y = 0;
    QList<FlowBlock> m_blocks;
    std::unique_ptr<OpenTable> m_table;
};

} // namespace hvx::print
