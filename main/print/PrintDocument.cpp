#include "main/print/PrintDocument.h"
#include "main/print/PrintRichText.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace hvx::print {

QString PrintFont::key() const {
    return family + u'/' + QString::number(pointSize) + (bold ? u'b' : u'-') + (italic ? u'i' : u'-') +
           (underline ? u'u' : u'-') + u'/';
}

QFont PrintFont::layoutFont() const {
    QFont f(family);
    f.setPixelSize(qMax(1, qRound(pointSize * 20)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString unbreakable(const QString& value) {
    QString s = value;
    return s.replace(u' ', QChar(QChar::Nbsp));
}

qreal TableFormat::width() const {
    qreal w = 0;
    for (const TableColumn& c : columns) w += c.width;
    return w;
}

QStringList PrintPage::lines() const {
    QStringList out;
    for (const PrintItem& item : items)
        if (item.kind == ItemKind::Text) out << item.text;
    return out;
}

QStringList PrintPage::lines(ItemRole role) const {
    QStringList out;
    for (const PrintItem& item : items)
        if (item.kind == ItemKind::Text && item.role == role) out << item.text;
    return out;
}

namespace {

Qt::Alignment qtAlign(Align a) {
    switch (a) {
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// CR LF, CR and LF all start a new line inside one layout.
QString withLineSeparators(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    s.replace(u'\r', QChar::LineSeparator);
    s.replace(u'\n', QChar::LineSeparator);
    return s;
}

// The text of a line as a reader copies it from the page: a no-break space is a blank.
QString shownText(const QTextLayout& layout, const QTextLine& line) {
    return visibleText(layout, line.textStart(), line.textLength())
        .remove(QChar::LineSeparator)
        .replace(QChar(QChar::Nbsp), u' ')
        .trimmed();
}

} // namespace

bool PrintDocument::pageEmpty() const {
    return !m_open || m_current.items.isEmpty();
}

void PrintDocument::ensurePage() {
    if (m_open) return;
    m_current = PrintPage{};
    m_current.number = m_pages.size() + 1;
    m_open = true;
    m_ended = false;
    m_y = m_setup.marginTop;
}

void PrintDocument::finishPage() {
    if (!m_open) return;
    placeHeaderFooter(m_current);
    m_pages.append(std::move(m_current));
    m_current = PrintPage{};
    m_open = false;
}

void PrintDocument::newPage() {
    if (m_table) {
        placeTable();
        closeTableSegment();
    }
    ensurePage();
    finishPage();
    ensurePage();
    FlowBlock b;
    b.kind = FlowBlock::PageBreak;
    m_blocks.append(std::move(b));
}

void PrintDocument::endDoc() {
    if (m_ended) return;
    if (m_table) endTable();
    ensurePage();
    finishPage();
    m_ended = true;
}

qreal PrintDocument::textWidth(const QString& text) const {
    const QString key = m_font.key() + text;
    if (const auto it = m_widths.constFind(key); it != m_widths.cend()) return *it;
    if (m_widths.size() > 8192) m_widths.clear();
    const qreal w = QFontMetricsF(m_font.layoutFont()).horizontalAdvance(text);
    m_widths.insert(key, w);
    return w;
}

std::shared_ptr<QTextLayout> PrintDocument::layoutText(const QString& text, const PrintFont& font, qreal width,
                                                       Align align, qreal* height) const {
    auto layout = std::make_shared<QTextLayout>(withLineSeparators(text), font.layoutFont());
    QTextOption option(qtAlign(align));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    qreal h = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(qMax<qreal>(1, width));
        line.setPosition(QPointF(0, h));
        h += line.height();
    }
    layout->endLayout();
    if (layout->lineCount() == 0) h = QFontMetricsF(font.layoutFont()).height();
    if (height) *height = h;
    return layout;
}

void PrintDocument::addTextLines(const std::shared_ptr<const QTextLayout>& layout, qreal x, qreal y, ItemRole role,
                                 PrintPage& page) {
    const bool hidden = hasHiddenText(*layout);
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        PrintItem item;
        item.kind = ItemKind::Text;
        item.role = role;
        item.rect = QRectF(x + line.x(), y + line.y(), line.width(), line.height());
        item.text = shownText(*layout, line);
        if (item.text.isEmpty()) continue; // nothing to draw
        item.hiddenText = hidden;
        item.layout = layout;
        item.line = i;
        page.items.append(std::move(item));
    }
}

// Lines go onto the page one by one; a line that would cross the bottom limit starts a
// new page, unless it is the first thing on its page (it would not fit anywhere).
void PrintDocument::flowLayout(const std::shared_ptr<QTextLayout>& layout, qreal x, ItemRole role) {
    const bool hidden = hasHiddenText(*layout);
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (m_y + line.height() > m_setup.bottomLimit() && !pageEmpty()) {
            finishPage();
            ensurePage();
        }
        PrintItem item;
        item.kind = ItemKind::Text;
        item.role = role;
        item.rect = QRectF(x + line.x(), m_y, line.width(), line.height());
        item.text = shownText(*layout, line);
        item.hiddenText = hidden;
        item.layout = layout;
        item.line = i;
        m_current.items.append(std::move(item));
        m_y += line.height();
    }
}

void PrintDocument::placeParagraph(const QString& text, const PrintFont& font, Align align, ItemRole role) {
    ensurePage();
    qreal h = 0;
    auto layout = layoutText(text, font, m_setup.usableWidth(), align, &h);
    if (layout->lineCount() == 0 || text.isEmpty()) {
        // A blank paragraph moves the cursor by one line and leaves nothing to draw.
        if (m_y + h > m_setup.bottomLimit() && !pageEmpty()) {
            finishPage();
            ensurePage();
        } else {
            m_y += h;
        }
        return;
    }
    flowLayout(layout, m_setup.marginLeft, role);
}

void PrintDocument::writeParagraph(const QString& text, Align align, ItemRole role) {
    if (m_table) endTable();
    FlowBlock b;
    b.kind = FlowBlock::Paragraph;
    b.text = text;
    b.font = m_font;
    b.align = align;
    m_blocks.append(std::move(b));
    placeParagraph(text, m_font, align, role);
}

qreal PrintDocument::measureParagraph(const QString& text) const {
    qreal h = 0;
    layoutText(text, m_font, m_setup.usableWidth(), Align::Left, &h);
    return h;
}

void PrintDocument::drawRule(qreal x1, qreal x2, qreal penWidth) {
    placeTable();
    ensurePage();
    FlowBlock b;
    b.kind = FlowBlock::Rule;
    m_blocks.append(std::move(b));
    PrintItem item;
    item.kind = ItemKind::Line;
    item.role = ItemRole::Rule;
    item.rect = QRectF(QPointF(x1, m_y), QPointF(x2, m_y));
    item.penWidth = penWidth;
    m_current.items.append(std::move(item));
}

namespace {

// The room between two parts of a header or footer line.
constexpr qreal kPartGap = 240;

// The left, centre and right boxes of a header or footer whose parts are `natural` wide,
// on a line `width` wide: the right part (the page number, the date) keeps its width up to
// half the line, the centre part what stays clear of it on both sides, the left part the
// rest up to the centre's box. Each box starts at `left[i]` and is `room[i]` wide.
void partBoxes(const qreal natural[3], const bool used[3], qreal width, qreal left[3], qreal room[3]) {
    const qreal right = used[2] ? qMin(natural[2], width / 2) : 0;
    const qreal rightEdge = used[2] ? width - right - kPartGap : width;
    const qreal centre = used[1] ? qMax<qreal>(0, qMin(natural[1], width - 2 * (width - rightEdge))) : 0;
    const qreal leftEnd = used[1] ? (width - centre) / 2 - kPartGap : rightEdge;
    left[0] = 0;
    room[0] = qMax<qreal>(leftEnd, width / 4);
    left[1] = (width - centre) / 2;
    room[1] = centre;
    left[2] = width - right;
    room[2] = right;
}

} // namespace

// Header lines stand in the top margin, ending a little above it; footer lines start a
// little below the bottom limit. Each of the three parts keeps to a box of its own, so a
// long document name never runs over the page number: a line too long for its box is cut
// with "…", which keeps the lines within the margin whatever the name.
void PrintDocument::placeHeaderFooter(PrintPage& page) {
    const QString number = QString::number(page.number);
    auto place = [&](const QString& parts, const PrintFont& font, bool top, ItemRole role) {
        QString resolved = parts;
        resolved.replace(QStringLiteral("%d"), number);
        QStringList three = resolved.split(u'|');
        while (three.size() < 3) three << QString();
        const QFontMetricsF metrics(font.layoutFont());
        qreal natural[3] = {0, 0, 0};
        bool used[3] = {false, false, false};
        for (int i = 0; i < 3; ++i) {
            three[i].replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            used[i] = !three[i].isEmpty();
            for (const QString& line : three[i].split(u'\n'))
                natural[i] = qMax(natural[i], metrics.horizontalAdvance(line));
        }
        qreal left[3], room[3];
        partBoxes(natural, used, m_setup.usableWidth(), left, room);
        const Align aligns[3] = {Align::Left, Align::Centre, Align::Right};
        for (int i = 0; i < 3; ++i) {
            if (!used[i]) continue;
            QStringList lines = three[i].split(u'\n');
            for (QString& line : lines)
                if (metrics.horizontalAdvance(line) > room[i])
                    line = metrics.elidedText(line, Qt::ElideRight, room[i]);
            qreal h = 0;
            // A little wider than the box, so that a line cut to fit it is never wrapped.
            auto layout = layoutText(lines.join(u'\n'), font, room[i] + 1, aligns[i], &h);
            const qreal y = top ? qMax<qreal>(0, m_setup.marginTop - 120 - h) : m_setup.bottomLimit() + 120;
            addTextLines(layout, m_setup.marginLeft + left[i], y, role, page);
        }
        return resolved;
    };
    page.header = place(m_header, m_headerFont, true, ItemRole::PageHeader);
    page.footer = place(m_footer, m_footerFont, false, ItemRole::PageFooter);
}

} // namespace hvx::print
