// Table blocks of the print document: our own row layout, one QTextLayout per cell.
#include "main/print/PrintDocument.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <array>
#include <utility>

namespace hvx::print {

struct PrintDocument::OpenTable {
    TableFormat format;
    bool hasFormat = false;
    // Rows wait in the block's own list, in the groups they came in and with the font they
    // came with, until the block is placed: only then are the widths of its columns known.
    struct Group {
        qsizetype first = 0;
        qsizetype count = 0;
        PrintFont font;
    };
    QList<Group> pending;
    bool fitted = false;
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
constexpr qreal kPictureTwipsPerPixel = 15; // pictures carry no resolution of their own: 96 DPI

// The picture's size in the cell: its natural size, scaled down to the inner width.
QSizeF pictureSize(const QImage& picture, qreal innerWidth) {
    if (picture.isNull() || innerWidth <= 0) return {};
    QSizeF s(picture.width() * kPictureTwipsPerPixel, picture.height() * kPictureTwipsPerPixel);
    if (s.width() > innerWidth) s *= innerWidth / s.width();
    return s;
}

// Widths of single characters in one font, summed for a run of text: a hit list has many
// thousands of cells, and shaping each would cost more than the layout of the page. The
// sum leaves out kerning, which only narrows a run.
class Advances {
public:
    explicit Advances(const QFont& font) : m_metrics(font) { m_latin.fill(-1); }
    qreal of(QStringView text) {
        qreal w = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() < m_latin.size()) {
                qreal& a = m_latin[c.unicode()];
                if (a < 0) a = m_metrics.horizontalAdvance(c);
                w += a;
            } else if (c.isHighSurrogate() && i + 1 < text.size()) {
                w += m_metrics.horizontalAdvance(text.mid(i, 2).toString());
                ++i;
            } else {
                auto it = m_other.constFind(c.unicode());
                if (it == m_other.cend()) it = m_other.insert(c.unicode(), m_metrics.horizontalAdvance(c));
                w += *it;
            }
        }
        return w;
    }

private:
    QFontMetricsF m_metrics;
    std::array<qreal, 256> m_latin;
    QHash<char16_t, qreal> m_other;
};

// The widest run of a text that a line cannot break (between blanks and line breaks; a
// no-break space joins), and its widest line.
struct Extent {
    qreal word = 0;
    qreal line = 0;
};

Extent extentOf(const QString& text, Advances& advances) {
    Extent e;
    qreal line = 0;
    qreal word = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const QChar c = end ? QChar(u'\n') : text[i];
        const bool lineBreak = c == u'\r' || c == u'\n' || c == QChar::LineSeparator;
        if (lineBreak) {
            e.word = qMax(e.word, word);
            e.line = qMax(e.line, line);
            word = line = 0;
            continue;
        }
        const qreal a = advances.of(QStringView(text).mid(i, c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1));
        if (c.isHighSurrogate()) ++i;
        line += a;
        if (c.isSpace() && c != QChar::Nbsp) {
            e.word = qMax(e.word, word);
            word = 0;
        } else {
            word += a;
        }
    }
    return e;
}

// Takes up to `wanted` twips from the columns in proportion to what each can give; returns
// what was taken.
qreal takeRoom(QList<qreal>& widths, const QList<qreal>& floor, qreal wanted) {
    qreal available = 0;
    for (int c = 0; c < widths.size(); ++c) available += qMax<qreal>(0, widths[c] - floor[c]);
    if (available <= 0 || wanted <= 0) return 0;
    const qreal share = qMin<qreal>(1, wanted / available);
    qreal taken = 0;
    for (int c = 0; c < widths.size(); ++c) {
        const qreal give = qMax<qreal>(0, widths[c] - floor[c]) * share;
        widths[c] -= give;
        taken += give;
    }
    return taken;
}

} // namespace

QList<TableColumn> PrintDocument::fitColumns(const TableFormat& format, const QList<TableRow>& rows,
                                             const PrintFont& font) {
    QList<TableColumn> columns = format.columns;
    const int n = int(columns.size());
    if (n == 0) return columns;
    PrintFont bold = font;
    bold.bold = true;
    Advances body(font.layoutFont());
    Advances head(bold.layoutFont());
    // A word narrower than its line by less than this still fits after rounding, and
    // kerning left out of the sums cannot make a word wider.
    constexpr qreal kSlack = 20;
    const qreal pad = 2 * cellPaddingX() + kSlack;
    QList<qreal> word(n, 0);
    QList<qreal> line(n, 0);
    QList<bool> picture(n, false);
    auto take = [&](int c, const Extent& e) {
        word[c] = qMax(word[c], e.word);
        line[c] = qMax(line[c], e.line);
    };
    for (int c = 0; c < n; ++c)
        if (!format.header.value(c).isEmpty()) take(c, extentOf(format.header[c], head));
    for (const TableRow& row : rows) {
        for (int c = 0; c < n && c < row.cells.size(); ++c) {
            const TableCell& cell = row.cells[c];
            if (!cell.picture.isNull()) picture[c] = true;
            if (!cell.text.isEmpty()) take(c, extentOf(cell.text, body));
        }
    }
    QList<qreal> widths(n);
    QList<qreal> needed(n);
    qreal missing = 0;
    for (int c = 0; c < n; ++c) {
        widths[c] = columns[c].width;
        // A column of pictures keeps its width: the pictures are scaled to it.
        needed[c] = picture[c] ? widths[c] : (word[c] > 0 ? word[c] + pad : 0);
        missing += qMax<qreal>(0, needed[c] - widths[c]);
    }
    if (missing <= 0) return columns;
    // The room comes first from what no value of a column uses, then from columns whose
    // values may wrap between words.
    QList<qreal> floor(n);
    for (int c = 0; c < n; ++c)
        floor[c] = qMax(needed[c], picture[c] ? widths[c] : (line[c] > 0 ? line[c] + pad : 0));
    QList<qreal> donors = widths;
    qreal taken = takeRoom(donors, floor, missing);
    taken += takeRoom(donors, needed, missing - taken);
    for (int c = 0; c < n; ++c) {
        const qreal lacking = qMax<qreal>(0, needed[c] - widths[c]);
        // Columns that lack room get it in proportion to what they lack.
        columns[c].width = lacking > 0 ? widths[c] + lacking * (taken / missing) : donors[c];
    }
    return columns;
}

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
        m_blocks[t.blockIndex].format = format;
        // The columns are fitted in this font, and the exports write the rows in it.
        m_blocks[t.blockIndex].font = m_font;
    }
    QList<TableRow>& kept = m_blocks[t.blockIndex].rows;
    t.pending.append(OpenTable::Group{kept.size(), rows.size(), m_font});
    t.rowCount += int(rows.size());
    kept += rows;
}

void PrintDocument::placeTable() {
    if (!m_table || m_table->pending.isEmpty()) return;
    OpenTable& t = *m_table;
    if (!t.fitted) {
        t.fitted = true;
        // The columns are fitted to every value of the block, so no number or date is
        // broken inside; the exports get the same widths.
        t.format.columns = fitColumns(t.format, m_blocks[t.blockIndex].rows, t.pending.first().font);
        m_blocks[t.blockIndex].format = t.format;
        t.xs.clear();
        qreal x = m_setup.marginLeft;
        for (const TableColumn& c : t.format.columns) {
            t.xs << x;
            x += c.width;
        }
        t.xs << x;
        PrintFont bold = t.pending.first().font;
        bold.bold = true;
        qreal h = 0;
        for (int c = 0; c < t.format.columns.size(); ++c) {
            t.header << layoutCell(c < t.format.header.size() ? t.format.header[c] : QString(), bold,
                                   t.format.columns[c]);
            h = qMax(h, t.header.last().height);
        }
        t.headerHeight = h > 0 ? h + 2 * cellPaddingY() : 0;
    }
    const QList<OpenTable::Group> groups = std::exchange(t.pending, {});
    for (const OpenTable::Group& g : groups)
        placeTableRows(std::span<const TableRow>(m_blocks[t.blockIndex].rows.constData() + g.first, size_t(g.count)),
                       g.font);
}

void PrintDocument::placeTableRows(std::span<const TableRow> rows, const PrintFont& font) {
    ensurePage();
    OpenTable& t = *m_table;
    const QList<TableColumn>& columns = t.format.columns;

    struct Laid {
        QList<CellLayout> cells;
        QList<QSizeF> pictures;
        qreal height = 0;
    };
    QList<Laid> laid;
    laid.reserve(qsizetype(rows.size()));
    qreal total = 0;
    for (const TableRow& row : rows) {
        Laid l;
        qreal inner = 0;
        for (int c = 0; c < columns.size(); ++c) {
            const TableCell* cell = c < row.cells.size() ? &row.cells[c] : nullptr;
            l.cells << (cell ? layoutCell(cell->text, font, columns[c]) : CellLayout{});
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
    }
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
    const TableRules rules = TableRules::of(style);
    const bool hasHeader = t.headerHeight > 0;
    if (rules.top) line({left, top}, {right, top});
    if (rules.bottom) line({left, bottom}, {right, bottom});
    if (rules.sides) {
        line({left, top}, {left, bottom});
        line({right, top}, {right, bottom});
    }
    if (rules.columns) {
        for (int i = 1; i + 1 < t.xs.size(); ++i) line({t.xs[i], top}, {t.xs[i], bottom});
    }
    if (hasHeader && rules.underHeader && t.headerBottom < bottom) line({left, t.headerBottom}, {right, t.headerBottom});
    if (rules.rows) {
        for (int i = 0; i + 1 < t.rowBottoms.size(); ++i) line({left, t.rowBottoms[i]}, {right, t.rowBottoms[i]});
    }
}

TableRules TableRules::of(int border) {
    auto any = [border](std::initializer_list<int> styles) {
        for (int s : styles)
            if (s == border) return true;
        return false;
    };
    TableRules r;
    r.top = any({BorderTop, BorderTopBottom, BorderBox, BorderColumnsTopBottom, BorderAll, BorderBoxRows, BorderBoxColumns});
    r.bottom = any({BorderBottom, BorderTopBottom, BorderBox, BorderColumnsTopBottom, BorderAll, BorderBoxRows,
                    BorderBoxColumns});
    r.sides = any({BorderBox, BorderAll, BorderBoxRows, BorderBoxColumns});
    r.columns = any({BorderColumns, BorderColumnsTopBottom, BorderAll, BorderBoxColumns});
    r.underHeader = any({BorderAll, BorderBoxRows, BorderUnderHeader, BorderRows});
    r.rows = any({BorderAll, BorderBoxRows, BorderRows});
    return r;
}

void PrintDocument::endTable() {
    if (!m_table) return;
    placeTable();
    closeTableSegment();
    m_table.reset();
}

} // namespace hvx::print
