// Table blocks of the print document: our own row layout, one QTextLayout per cell.
#include "main/print/PrintDocument.h"

#include <QTextLayout>

namespace hvx::print {

struct PrintDocument::OpenTable {
    TableFormat format;
    bool hasFormat = false;
    QList<qreal> xs; // left edge of every column, then the right edge of the last
    QList<CellLayout> header;
    qreal headerHeight = 0;
    // The part of the block on the current page.
    bool headerOnPage = false;
    qreal segmentTop = 0;
    qreal headerBottom = 0;
    QList<qreal> rowBottoms;
    int rowCount = 0;
    qsizetype blockIndex = -1;
};

PrintDocument::PrintDocument(const PageSetup& setup) : m_setup(setup) {
    m_headerFont.pointSize = 9;
    m_footerFont.pointSize = 8;
}

PrintDocument::~PrintDocument() = default;

namespace {

constexpr qreal kBorderPen = 10;
constexpr qreal kTwipsPerPixel = 15; // pictures carry no resolution of their own: 96 DPI

// The picture's size in the cell: its natural size, scaled down to the inner width.
QSizeF pictureSize(const QImage& picture, qreal innerWidth) {
    if (picture.isNull() || innerWidth <= 0) return {};
    QSizeF s(picture.width() * kTwipsPerPixel, picture.height() * kTwipsPerPixel);
    if (s.width() > innerWidth) s *= innerWidth / s.width();
    return s;
}

} // namespace

PrintDocument::CellLayout PrintDocument::layoutCell(const QString& text, const PrintFont& font,
                                                     const TableColumn& column) const {
    CellLayout cell;
    if (text.isEmpty()) return cell;
    // Italic and underlined cells lay out apart from upright ones of the same text.
    const QString key = QString::number(column.width) + u'/' + QString::number(int(column.align)) + u'/' + font.key() + text;
    if (const auto it = m_cells.constFind(key); it != m_cells.cend()) return *it;
    if (m_cells.size() > 4096) m_cells.clear();
    cell.layout = layoutText(text, font, column.width - 2 * cellPaddingX(), column.align, &cell.height);
    m_cells.insert(key, cell);
    return cell;
}

void PrintDocument::beginTable() {
    if (m_table) endTable();
    m_table = std::make_unique<OpenTable>();
    FlowBlock b;
    b.kind = FlowBlock::Table;
    m_blocks.append(std::move(b));
    m_table->blockIndex = m_blocks.size() - 1;
}

int PrintDocument::tableRowCount() const {
    return m_table ? m_table->rowCount : 0;
}

void PrintDocument::placeTableHeader() {
    OpenTable& t = *m_table;
    t.segmentTop = m_y;
    t.rowBottoms.clear();
    for (int c = 0; c < t.header.size(); ++c) {
        if (t.header[c].layout)
            addTextLines(t.header[c].layout, t.xs[c] + cellPaddingX(), m_y + cellPaddingY(), ItemRole::TableHeader,
                         m_current);
    }
    m_y += t.headerHeight;
    t.headerBottom = m_y;
    t.headerOnPage = true;
}

void PrintDocument::addTableRows(const TableFormat& format, const QList<TableRow>& rows) {
    if (!m_table) beginTable();
    ensurePage();
    OpenTable& t = *m_table;
    if (!t.hasFormat) {
        t.format = format;
        t.hasFormat = true;
        t.xs.clear();
        qreal x = m_setup.marginLeft;
        for (const TableColumn& c : format.columns) {
            t.xs << x;
            x += c.width;
        }
        t.xs << x;
        PrintFont bold = m_font;
        bold.bold = true;
        qreal h = 0;
        for (int c = 0; c < format.columns.size(); ++c) {
            t.header << layoutCell(c < format.header.size() ? format.header[c] : QString(), bold, format.columns[c]);
            h = qMax(h, t.header.last().height);
        }
        t.headerHeight = h > 0 ? h + 2 * cellPaddingY() : 0;
        m_blocks[t.blockIndex].format = format;
    }
    const QList<TableColumn>& columns = t.format.columns;

    struct Laid {
        QList<CellLayout> cells;
        QList<QSizeF> pictures;
        qreal height = 0;
    };
    QList<Laid> laid;
    laid.reserve(rows.size());
    qreal total = 0;
    for (const TableRow& row : rows) {
        Laid l;
        qreal inner = 0;
        for (int c = 0; c < columns.size(); ++c) {
            const TableCell* cell = c < row.cells.size() ? &row.cells[c] : nullptr;
            l.cells << (cell ? layoutCell(cell->text, m_font, columns[c]) : CellLayout{});
            const QSizeF pic = cell ? pictureSize(cell->picture, columns[c].width - 2 * cellPaddingX()) : QSizeF();
            l.pictures << pic;
            inner = qMax(inner, qMax(l.cells.last().height, pic.height()));
        }
        l.height = qMax(row.minHeight, inner + 2 * cellPaddingY());
        total += l.height;
        laid << std::move(l);
    }

    if (!t.headerOnPage) {
        if (m_y + t.headerHeight + total > m_setup.bottomLimit() && !pageEmpty()) {
            finishPage();
            ensurePage();
        }
        placeTableHeader();
    } else if (m_y + total > m_setup.bottomLimit() && !t.rowBottoms.isEmpty()) {
        closeTableSegment();
        finishPage();
        ensurePage();
        placeTableHeader();
    }

    for (int r = 0; r < laid.size(); ++r) {
        const Laid& l = laid[r];
        for (int c = 0; c < columns.size(); ++c) {
            if (l.cells[c].layout)
                addTextLines(l.cells[c].layout, t.xs[c] + cellPaddingX(), m_y + cellPaddingY(), ItemRole::TableCell,
                             m_current);
            if (!l.pictures[c].isEmpty()) {
                PrintItem item;
                item.kind = ItemKind::Image;
                item.role = ItemRole::TableCell;
                item.rect = QRectF(QPointF(t.xs[c] + cellPaddingX(), m_y + cellPaddingY()), l.pictures[c]);
                item.image = rows[r].cells[c].picture;
                m_current.items.append(std::move(item));
            }
        }
        m_y += l.height;
        t.rowBottoms << m_y;
        ++t.rowCount;
    }
    m_blocks[t.blockIndex].rows += rows;
}

// Draws the borders of the block's part on this page, by the block's border style.
void PrintDocument::closeTableSegment() {
    if (!m_table || !m_table->headerOnPage) return;
    OpenTable& t = *m_table;
    t.headerOnPage = false;
    if (t.xs.size() < 2) return;
    const int style = t.format.border;
    const qreal left = t.xs.first();
    const qreal right = t.xs.last();
    const qreal top = t.segmentTop;
    const qreal bottom = t.rowBottoms.isEmpty() ? t.headerBottom : t.rowBottoms.last();
    if (bottom <= top) return;
    auto line = [&](QPointF a, QPointF b) {
        PrintItem item;
        item.kind = ItemKind::Line;
        item.role = ItemRole::TableBorder;
        item.rect = QRectF(a, b);
        item.penWidth = kBorderPen;
        m_current.items.append(std::move(item));
    };
    auto any = [style](std::initializer_list<int> styles) {
        for (int s : styles)
            if (s == style) return true;
        return false;
    };
    const bool hasHeader = t.headerHeight > 0;
    if (any({BorderTop, BorderTopBottom, BorderBox, BorderColumnsTopBottom, BorderAll, BorderBoxRows, BorderBoxColumns}))
        line({left, top}, {right, top});
    if (any({BorderBottom, BorderTopBottom, BorderBox, BorderColumnsTopBottom, BorderAll, BorderBoxRows,
             BorderBoxColumns}))
        line({left, bottom}, {right, bottom});
    if (any({BorderBox, BorderAll, BorderBoxRows, BorderBoxColumns})) {
        line({left, top}, {left, bottom});
        line({right, top}, {right, bottom});
    }
    if (any({BorderColumns, BorderColumnsTopBottom, BorderAll, BorderBoxColumns})) {
        for (int i = 1; i + 1 < t.xs.size(); ++i) line({t.xs[i], top}, {t.xs[i], bottom});
    }
    if (hasHeader && any({BorderAll, BorderBoxRows, BorderUnderHeader, BorderRows}) && t.headerBottom < bottom)
        line({left, t.headerBottom}, {right, t.headerBottom});
    if (any({BorderAll, BorderBoxRows, BorderRows})) {
        for (int i = 0; i + 1 < t.rowBottoms.size(); ++i) line({left, t.rowBottoms[i]}, {right, t.rowBottoms[i]});
    }
}

void PrintDocument::endTable() {
    if (!m_table) return;
    closeTableSegment();
    m_table.reset();
}

} // namespace hvx::print
