#include "main/print/PrintExport.h"
#include "main/print/PrintRichText.h"

#include "platform/SpecialFolders.h"
#include "result/render/RtfPicture.h"
#include "result/render/RtfReader.h"
#include "result/render/clsRTF.h"

#include <QDir>
#include <QTextCharFormat>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <algorithm>
#include <array>
#include <utility>

namespace hvx::print {

QString rtfEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else if (u == u'\n' || u == u'\r') {
            out += c;
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::Nbsp) {
            out += QStringLiteral("\\~");
        } else {
            out += QStringLiteral("\\u") + QString::number(qint16(u)) + u'?';
        }
    }
    return out;
}

namespace {

QString twips(qreal v) {
    return QString::number(qRound(v));
}

// The {\pict ...} group of a picture, to stand inside our own document.
QString pictGroup(const QImage& image, qint16 scale) {
    const QString group = rtfpicture::pictureGroup(image, scale > 0 ? scale : 100);
    const qsizetype at = group.indexOf(QStringLiteral("{\\pict"));
    return at < 0 ? QString() : group.mid(at, group.lastIndexOf(u'}') - at);
}

QString rtfText(const QString& text) {
    QString t = rtfEscape(text);
    t.replace(QStringLiteral("\\u8232?"), QStringLiteral("\\line "));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
    t.replace(u'\r', QStringLiteral("\\line "));
    t.replace(u'\n', QStringLiteral("\\line "));
    return t;
}

// The OLE colour number our writer's colour table takes; blank for other colours.
QString oleColour(const QColor& c) {
    return QString::number(c.red() + c.green() * 256 + c.blue() * 65536);
}

// Half points, the unit of rich text's font sizes.
QString rtfSize(qreal points) {
    return QStringLiteral("\\fs") + QString::number(qRound(points * 2));
}

// The character format a paragraph or cell starts from: the font and size of the print,
// never the reader's defaults (12 pt in most, whatever came before in others).
QString rtfPlain(clsRTF& w, const PrintFont& font) {
    return QStringLiteral("\\plain") + w.fontWord(documentFontFamily(font.family)) + rtfSize(font.pointSize) +
           (font.bold ? QStringLiteral("\\b") : QString());
}

// The page as the print lays it out: paper, orientation and margins, for the document and
// for its section (readers differ in which of the two they read). Without them a reader
// takes its own default page, whose narrower text width wraps what the print keeps on
// one line.
QString rtfPage(const PageSetup& s) {
    const std::array<int, 6> values{qRound(s.pageWidth()), qRound(s.pageHeight()), qRound(s.marginLeft),
                                    qRound(s.marginRight), qRound(s.marginTop), qRound(s.marginBottom)};
    const auto page = [&](const char* landscape, const std::array<const char*, 6>& words) {
        QString out = s.landscape ? QString::fromLatin1(landscape) : QString();
        for (std::size_t i = 0; i < words.size(); ++i)
            out += u'\\' + QLatin1String(words[i]) + QString::number(values[i]);
        return out;
    };
    return page("\\landscape", {"paperw", "paperh", "margl", "margr", "margt", "margb"}) +
           page("\\lndscpsxn", {"pgwsxn", "pghsxn", "marglsxn", "margrsxn", "margtsxn", "margbsxn"}) +
           QStringLiteral("\r\n");
}

void writeRtfRun(clsRTF& w, const RichRun& run) {
    if (!run.image.isNull()) {
        w.setSelRTF(pictGroup(run.image, 100));
        return;
    }
    const QTextCharFormat& f = run.format;
    w.setSelRTF(QStringLiteral("{"));
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) w.setSelFontname(documentFontFamily(families.first()));
    if (f.hasProperty(QTextFormat::ForegroundBrush)) w.setSelColor(oleColour(f.foreground().color()));
    QString props;
    if (f.fontPointSize() > 0) props += rtfSize(f.fontPointSize());
    if (f.fontWeight() >= QFont::Bold) props += QStringLiteral("\\b");
    if (f.fontItalic()) props += QStringLiteral("\\i");
    if (f.fontUnderline()) props += QStringLiteral("\\ul");
    w.setSelRTF(props + u' ' + rtfText(run.text) + u'}');
}

// A paragraph of rich text as the print laid it out: its indents, a tab stop where each
// cell begins (or, for a cell that ends at its stop, a right stop where it ends), and only
// the text a reader sees. `base` is the default font of the rich text; the paragraph mark
// and a blank paragraph take its family and the paragraph's size.
void writeRtfParagraph(clsRTF& w, const RichParagraph& p, PrintFont base, bool pageBreakBefore) {
    QString head = QStringLiteral("\\pard");
    if (pageBreakBefore) head += QStringLiteral("\\pagebb");
    head += p.align & Qt::AlignHCenter ? QStringLiteral("\\qc")
            : p.align & Qt::AlignRight ? QStringLiteral("\\qr")
            : p.align & Qt::AlignJustify ? QStringLiteral("\\qj")
                                         : QStringLiteral("\\ql");
    head += QStringLiteral("\\li%1\\fi%2\\ri%3")
                .arg(qRound(p.left))
                .arg(qRound(p.firstIndent))
                .arg(qRound(p.right));
    if (p.ruleAbove) head += QStringLiteral("\\brdrt\\brdrs\\brdrw10");
    if (p.ruleBelow) head += QStringLiteral("\\brdrb\\brdrs\\brdrw10");
    QList<std::pair<int, bool>> stops;
    for (qsizetype i = 1; i < p.cells.size(); ++i) {
        const RichCell& c = p.cells[i];
        stops.append({qRound(c.alignRight ? c.end : c.start), c.alignRight});
    }
    std::sort(stops.begin(), stops.end());
    int last = -1;
    for (const auto& [at, right] : stops) {
        if (at <= last) continue;
        head += (right ? QStringLiteral("\\tqr\\tx") : QStringLiteral("\\tx")) + QString::number(at);
        last = at;
    }
    base.bold = false;
    base.pointSize = p.pointSize > 0 ? p.pointSize : base.pointSize;
    w.setSelRTF(head + rtfPlain(w, base) + u' ');
    for (qsizetype i = 0; i < p.cells.size(); ++i) {
        if (i > 0) w.setSelRTF(p.cells[i].tabUnderlined ? QStringLiteral("{\\ul\\tab}") : QStringLiteral("\\tab "));
        for (const RichRun& run : p.cells[i].runs) writeRtfRun(w, run);
    }
    w.setSelRTF(QStringLiteral("\\par\r\n"));
}

// A table block as the print lays it out: its columns as fitted there, the rules of its
// border style, and every cell in the font and size of its rows, so that no reader sets
// them in the size of what stood before the table.
QString rtfTable(clsRTF& w, const FlowBlock& b) {
    const QList<TableColumn>& columns = b.format.columns;
    if (columns.isEmpty()) return {};
    const TableRules rules = TableRules::of(b.format.border);
    const bool hasHeader = b.format.hasHeader();
    const QString rule = QStringLiteral("\\brdrs\\brdrw10");
    // The row definition; `top` and `bottom` say which rules run above and below the row.
    auto rowDef = [&](bool top, bool bottom) {
        QString def = QStringLiteral("\\trowd\\trgaph%1").arg(qRound(PrintDocument::cellPaddingX()));
        qreal x = 0;
        for (int c = 0; c < columns.size(); ++c) {
            x += columns[c].width;
            if (top) def += QStringLiteral("\\clbrdrt") + rule;
            if (rules.leftOf(c)) def += QStringLiteral("\\clbrdrl") + rule;
            if (bottom) def += QStringLiteral("\\clbrdrb") + rule;
            if (rules.rightOf(c, columns.size())) def += QStringLiteral("\\clbrdrr") + rule;
            def += QStringLiteral("\\cellx") + twips(x);
        }
        return def;
    };
    auto alignWord = [](Align a) {
        return a == Align::Right ? QStringLiteral("\\qr") : a == Align::Centre ? QStringLiteral("\\qc") : QStringLiteral("\\ql");
    };
    PrintFont font = b.font;
    font.bold = false;
    const QString plain = rtfPlain(w, font);
    font.bold = true;
    const QString bold = rtfPlain(w, font);
    QString out;
    // The header row, repeated by readers on every page.
    if (hasHeader) {
        out += rowDef(rules.top, rules.underHeader) + QStringLiteral("\\trhdr ");
        for (int c = 0; c < columns.size(); ++c)
            out += QStringLiteral("\\pard\\intbl") + alignWord(columns[c].align) + bold + u' ' +
                   rtfText(b.format.header.value(c)) + QStringLiteral("\\cell ");
        out += QStringLiteral("\\row\r\n");
    }
    for (qsizetype r = 0; r < b.rows.size(); ++r) {
        const TableRow& row = b.rows[r];
        out += rowDef(rules.above(r, hasHeader), rules.below(r, b.rows.size())) + u' ';
        for (int c = 0; c < columns.size(); ++c) {
            const TableCell cell = row.cells.value(c);
            out += QStringLiteral("\\pard\\intbl") + alignWord(columns[c].align) + plain + u' ';
            if (!cell.picture.isNull()) out += pictGroup(cell.picture, cell.pictureScale);
            out += rtfText(cell.text) + QStringLiteral("\\cell ");
        }
        out += QStringLiteral("\\row\r\n");
    }
    return out + QStringLiteral("\\pard\r\n");
}

} // namespace

QString documentFontFamily(const QString& family) {
    QString name = family.trimmed();
    if (name.endsWith(u']')) {
        const qsizetype open = name.lastIndexOf(u'[');
        if (open > 0) name = name.left(open).trimmed();
    }
    return name;
}

QString exportRtf(const PrintDocument& doc, const QString& rtfHeader, const QString& rtfFooter, const QString& sprache) {
    clsRTF w;
    w.setLanguage(sprache);
    w.setSelFontname(documentFontFamily(doc.font().family));
    w.setSelRTF(rtfPage(doc.setup()));
    if (!rtfHeader.isEmpty())
        w.setSelRTF(QStringLiteral("{\\header \\pard") + rtfPlain(w, doc.headerFont()) + u' ' + rtfHeader + u'}');
    if (!rtfFooter.isEmpty())
        w.setSelRTF(QStringLiteral("{\\footer \\pard") + rtfPlain(w, doc.footerFont()) + u' ' + rtfFooter + u'}');
    // A page break goes onto the paragraph after it as "page break before": word processors
    // drop a break that stands between a table and the next paragraph.
    bool breakPending = false;
    auto breakBefore = [&breakPending]() {
        return std::exchange(breakPending, false) ? QStringLiteral("\\pagebb") : QString();
    };
    auto flushBreak = [&]() {
        if (std::exchange(breakPending, false)) w.setSelRTF(QStringLiteral("\\pard\\page\r\n"));
    };
    for (const FlowBlock& b : doc.blocks()) {
        switch (b.kind) {
        case FlowBlock::Paragraph: {
            QString p = QStringLiteral("\\pard") + breakBefore() +
                        (b.align == Align::Centre ? QStringLiteral("\\qc") : b.align == Align::Right ? QStringLiteral("\\qr") : QStringLiteral("\\ql")) +
                        rtfPlain(w, b.font) + (b.font.underline ? QStringLiteral("\\ul") : QString()) + u' ';
            w.setSelRTF(p + rtfText(b.text) + QStringLiteral("\\b0\\ul0\\par\r\n"));
            break;
        }
        case FlowBlock::RichText: {
            // Written anew from what the reader made of it: never the source text itself.
            QTextDocument parsed;
            RtfReader::read(b.text, parsed);
            const QList<RichParagraph> paragraphs =
                richParagraphs(parsed, b.font, doc.setup().usableWidth());
            if (paragraphs.isEmpty()) flushBreak();
            for (const RichParagraph& p : paragraphs) writeRtfParagraph(w, p, b.font, !breakBefore().isEmpty());
            break;
        }
        case FlowBlock::Rule:
            w.setSelRTF(QStringLiteral("\\pard") + breakBefore() + QStringLiteral("\\brdrb\\brdrs\\brdrw10\\brsp20 \\par\\pard\r\n"));
            break;
        case FlowBlock::PageBreak:
            flushBreak();
            breakPending = true;
            break;
        case FlowBlock::Table:
            flushBreak();
            w.setSelRTF(rtfTable(w, b));
            break;
        }
    }
    return w.TextRTF();
}

QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\t': out += u' '; break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += QStringLiteral("<br>");
            break;
        case u'\n':
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator: out += QStringLiteral("<br>"); break;
        case QChar::Nbsp: out += QStringLiteral("&nbsp;"); break;
        default:
            if (c.unicode() >= 0x20 || c.unicode() == 0) {
                if (c.unicode() != 0) out += c;
            }
            break;
        }
    }
    return out;
}

namespace {

QString htmlText(const QString& text) {
    return htmlEscape(text);
}

class HtmlImages {
public:
    explicit HtmlImages(const QString& folder) : m_folder(folder) {}
    // A link to the picture saved as a PNG file; blank when it could not be saved.
    QString img(const QImage& image, qreal widthPx = 0) {
        if (image.isNull() || m_folder.isEmpty()) return {};
        QDir().mkpath(m_folder);
        const QString name = QStringLiteral("bild%1.png").arg(++m_count);
        if (!image.save(QDir(m_folder).filePath(name), "PNG")) return {};
        QString tag = QStringLiteral("<img src=\"Images/%1\"").arg(name);
        if (widthPx > 0) tag += QStringLiteral(" width=\"%1\"").arg(qRound(widthPx));
        return tag + QStringLiteral(">");
    }

private:
    QString m_folder;
    int m_count = 0;
};

QString pt(qreal twips) {
    return QString::number(twips / 20.0, 'f', 1) + QStringLiteral("pt");
}

// A paragraph rule across the print's width.
QString htmlRule() {
    return QStringLiteral("<hr>\r\n");
}

// A blank line in the size of the text around it.
QString blankLine(qreal points) {
    return QStringLiteral("<span style=\"font-size:%1pt\">&nbsp;</span>").arg(points);
}

QString htmlRun(const RichRun& run, HtmlImages& images) {
    if (!run.image.isNull()) return images.img(run.image, run.imageSize.width() / 15.0);
    const QTextCharFormat& f = run.format;
    QString t = htmlEscape(run.text);
    if (f.fontWeight() >= QFont::Bold) t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
    if (f.fontItalic()) t = QStringLiteral("<i>") + t + QStringLiteral("</i>");
    if (f.fontUnderline()) t = QStringLiteral("<u>") + t + QStringLiteral("</u>");
    QString style;
    if (f.fontPointSize() > 0) style += QStringLiteral("font-size:%1pt;").arg(f.fontPointSize());
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != Qt::black)
        style += QStringLiteral("color:%1;").arg(f.foreground().color().name());
    return style.isEmpty() ? t : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, t);
}

QString htmlRuns(const QList<RichRun>& runs, HtmlImages& images) {
    QString out;
    for (const RichRun& run : runs) out += htmlRun(run, images);
    return out;
}

// Rich text from what the reader made of it. A paragraph with tabs becomes a table row
// whose cells stand where the print has them, so that the columns stay apart and aligned
// in any reader; text the print hides is not there.
QString htmlRich(const FlowBlock& b, const PageSetup& setup, HtmlImages& images) {
    QTextDocument doc;
    RtfReader::read(b.text, doc);
    QString out;
    for (const RichParagraph& p : richParagraphs(doc, b.font, setup.usableWidth())) {
        if (p.ruleAbove) out += htmlRule();
        // The paragraph's size on every block and cell, empty ones included: a reader sets
        // what carries no size in its own default, and a blank line or an empty cell then
        // stands taller than in the print.
        const QString size = QStringLiteral("font-size:%1pt;").arg(p.pointSize);
        if (!p.tabbed()) {
            const QString align = p.align & Qt::AlignHCenter ? QStringLiteral("center")
                                  : p.align & Qt::AlignRight ? QStringLiteral("right")
                                                             : QStringLiteral("left");
            out += QStringLiteral("<p style=\"margin-top:0pt;margin-bottom:0pt;margin-left:%1;margin-right:%2;"
                                  "text-indent:%3;text-align:%4;%5\">")
                       .arg(pt(p.left), pt(p.right), pt(p.firstIndent), align, size) +
                   (p.empty() ? blankLine(p.pointSize) : htmlRuns(p.cells.first().runs, images)) +
                   QStringLiteral("</p>\r\n");
        } else {
            // Widths as attributes too (pixels at 96 DPI): word processors read those.
            QString row;
            qreal x = 0;
            auto cell = [&](qreal width, const QString& style, const QString& attributes, const QString& content) {
                row += QStringLiteral("<td width=\"%1\" valign=\"top\" style=\"width:%2;%3%4\"%5>")
                           .arg(qRound(width / 15))
                           .arg(pt(width), size, style, attributes) +
                       content + QStringLiteral("</td>");
            };
            for (qsizetype i = 0; i < p.cells.size(); ++i) {
                const RichCell& c = p.cells[i];
                if (c.start > x + 1) cell(c.start - x, {}, {}, {});
                QString style = QStringLiteral("vertical-align:top;");
                if (i + 1 < p.cells.size() && p.cells[i + 1].tabUnderlined)
                    style += QStringLiteral("border-bottom:1px solid black;");
                QString attributes;
                // A value the print keeps on one line (a date after its caption) stays on
                // it in a reader whose font is a little wider than the print's.
                if (c.oneLine) {
                    style += QStringLiteral("white-space:nowrap;");
                    attributes += QStringLiteral(" nowrap");
                }
                if (c.alignRight) attributes += QStringLiteral(" align=\"right\"");
                cell(qMax<qreal>(0, c.end - c.start), style, attributes, htmlRuns(c.runs, images));
                x = qMax(x, c.end);
            }
            out += QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\" "
                                  "style=\"border-collapse:collapse;table-layout:fixed;width:%2\"><tr>")
                       .arg(qRound(x / 15))
                       .arg(pt(x)) +
                   row + QStringLiteral("</tr></table>\r\n");
        }
        if (p.ruleBelow) out += htmlRule();
    }
    return out;
}

// The element `html` begins with, starting a new page.
QString withPageBreakBefore(const QString& html) {
    static const QString kBreak = QStringLiteral("page-break-before:always;");
    const qsizetype style = html.indexOf(QLatin1String("style=\""));
    if (style < 0 || style > html.indexOf(u'>')) return QStringLiteral("<div style=\"") + kBreak + QStringLiteral("\"></div>\r\n") + html;
    return html.left(style + 7) + kBreak + html.mid(style + 7);
}

// A table block with the columns, rules and font size of the print: every cell states
// its size (word processors read no size from the table), and the columns keep the
// print's widths, fixed, so that a long text wraps inside its column as in the print.
//
// Word processors lay an HTML table out by their own rules: they take the widths for
// hints, size each column by its content and the table's cell padding, and then set the
// text without that padding, with font measures a little narrower than the printed ones.
// So the room between a cell's text and its neighbours is the margin of a paragraph
// around the text; the table's cell padding, twice the print's, sizes the columns with
// room to spare; and a cell holding only values the print keeps whole says "nowrap", so
// that its column is sized for the value on one line. A browser takes the padding and
// the widths from the styles.
QString htmlTable(const FlowBlock& b, HtmlImages& images) {
    // A column the print leaves without width and text (the answer column of a list no
    // one answered) is left out: a word processor would give it a width of its own.
    QList<int> shown;
    for (int c = 0; c < b.format.columns.size(); ++c) {
        const bool empty = b.format.header.value(c).isEmpty() &&
                           std::all_of(b.rows.cbegin(), b.rows.cend(), [c](const TableRow& row) {
                               const TableCell cell = row.cells.value(c);
                               return cell.text.isEmpty() && cell.picture.isNull();
                           });
        if (!empty || b.format.columns[c].width >= 1) shown << c;
    }
    if (shown.isEmpty()) return {};
    const QList<TableColumn>& columns = b.format.columns;
    const int count = int(shown.size());
    qreal total = 0;
    for (int c : shown) total += columns[c].width;
    total = qMax<qreal>(1, total);
    const TableRules rules = TableRules::of(b.format.border);
    const bool hasHeader = b.format.hasHeader();
    const QString line = QStringLiteral("1px solid black");
    const QString size = QStringLiteral("font-size:%1pt;").arg(b.font.pointSize);
    auto alignName = [](Align a) {
        return a == Align::Right ? QStringLiteral("right") : a == Align::Centre ? QStringLiteral("center") : QStringLiteral("left");
    };
    // The style and attributes of the `k`-th cell of a row (column `shown[k]`), with the
    // rules above and below its row.
    auto cellTag = [&](const char* tag, int k, bool top, bool bottom, bool whole, bool width) {
        const TableColumn& column = columns[shown[k]];
        QString out = u'<' + QLatin1String(tag);
        // Pixels at 96 DPI, on the cells of the first row: a word processor reads those alone.
        if (width) out += QStringLiteral(" width=\"%1\"").arg(qRound(column.width / 15));
        out += QStringLiteral(" valign=\"top\"");
        if (column.align != Align::Left) out += QStringLiteral(" align=\"%1\"").arg(alignName(column.align));
        if (whole) out += QStringLiteral(" nowrap");
        out += QStringLiteral(" style=\"") + size +
               QStringLiteral("padding:%1 0pt;vertical-align:top;text-align:%2;")
                   .arg(pt(PrintDocument::cellPaddingY()), alignName(column.align));
        if (whole) out += QStringLiteral("white-space:nowrap;");
        if (top) out += QStringLiteral("border-top:") + line + u';';
        if (bottom) out += QStringLiteral("border-bottom:") + line + u';';
        if (rules.leftOf(k)) out += QStringLiteral("border-left:") + line + u';';
        if (rules.rightOf(k, count)) out += QStringLiteral("border-right:") + line + u';';
        return out + QStringLiteral("\">");
    };
    // The text of the `k`-th cell inside the print's cell padding; blank stays blank.
    auto content = [&](int k, const QString& html) {
        if (html.isEmpty()) return html;
        return QStringLiteral("<p style=\"margin-top:0pt;margin-bottom:0pt;margin-left:%1;margin-right:%1;%2text-align:%3\">")
                   .arg(pt(PrintDocument::cellPaddingX()), size, alignName(columns[shown[k]].align)) +
               html + QStringLiteral("</p>");
    };
    QString out = QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"%2\" "
                                 "style=\"border-collapse:collapse;table-layout:fixed;width:%3\">\r\n<colgroup>")
                      .arg(qRound(total / 15))
                      .arg(qRound(2 * PrintDocument::cellPaddingX() / 15))
                      .arg(pt(total));
    for (int c : shown) out += QStringLiteral("<col style=\"width:%1\">").arg(pt(columns[c].width));
    out += QStringLiteral("</colgroup>\r\n");
    if (hasHeader) {
        out += QStringLiteral("<thead><tr>");
        for (int k = 0; k < count; ++k)
            out += cellTag("th", k, rules.top, rules.underHeader, false, true) +
                   content(k, htmlText(b.format.header.value(shown[k]))) + QStringLiteral("</th>");
        out += QStringLiteral("</tr></thead>\r\n");
    }
    for (qsizetype r = 0; r < b.rows.size(); ++r) {
        const TableRow& row = b.rows[r];
        const bool top = rules.above(r, hasHeader);
        const bool bottom = rules.below(r, b.rows.size());
        out += QStringLiteral("<tr>");
        for (int k = 0; k < count; ++k) {
            const TableCell cell = row.cells.value(shown[k]);
            QString html;
            if (!cell.picture.isNull())
                html += images.img(cell.picture, cell.pictureScale > 0 ? cell.picture.width() * cell.pictureScale / 100.0 : 0);
            html += htmlText(cell.text);
            out += cellTag("td", k, top, bottom, cell.whole && cell.picture.isNull(), r == 0 && !hasHeader) +
                   content(k, html) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\r\n");
    }
    return out + QStringLiteral("</table>\r\n");
}

} // namespace

namespace {

// A family name as a CSS string: quoted, so that names with blanks and digits hold, with
// its quote and backslash escaped.
QString cssFamily(const QString& family) {
    QString escaped = family;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

} // namespace

QString exportHtml(const PrintDocument& doc, const QString& imagesFolder) {
    HtmlImages images(imagesFolder);
    const PageSetup& setup = doc.setup();
    auto mm = [](qreal twips) { return QString::number(twips * 25.4 / PageSetup::kTwipsPerInch, 'f', 1) + QStringLiteral("mm"); };
    // The page of the print, for printing from the browser or the word processor.
    const QString page = QStringLiteral("@page { size: %1 %2; margin: %3 %4 %5 %6 } @media print { body { margin: 0 } }")
                             .arg(mm(setup.pageWidth()), mm(setup.pageHeight()), mm(setup.marginTop),
                                  mm(setup.marginRight), mm(setup.marginBottom), mm(setup.marginLeft));
    QString out = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html><head>"
                                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                                 "<title>%1</title>\r\n<style type=\"text/css\">%2</style></head>\r\n"
                                 "<body style=\"font-family:%3;font-size:%4pt\">\r\n")
                      .arg(htmlText(doc.documentName()), page, htmlText(cssFamily(documentFontFamily(doc.font().family))))
                      .arg(doc.font().pointSize);
    // A page break goes onto the element after it: word processors ignore it on an empty one.
    bool breakPending = false;
    for (const FlowBlock& b : doc.blocks()) {
        QString html;
        switch (b.kind) {
        case FlowBlock::Paragraph: {
            QString t = htmlText(b.text);
            if (b.font.bold) t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
            html = QStringLiteral("<p style=\"margin-top:0pt;margin-bottom:0pt;font-size:%1pt\">").arg(b.font.pointSize) +
                   (t.isEmpty() ? blankLine(b.font.pointSize) : t) + QStringLiteral("</p>\r\n");
            break;
        }
        case FlowBlock::RichText:
            html = htmlRich(b, setup, images);
            break;
        case FlowBlock::Rule:
            html = htmlRule();
            break;
        case FlowBlock::PageBreak:
            if (breakPending) out += QStringLiteral("<div style=\"page-break-before:always\"></div>\r\n");
            breakPending = true;
            continue;
        case FlowBlock::Table:
            html = htmlTable(b, images);
            break;
        }
        if (breakPending && !html.isEmpty()) {
            html = withPageBreakBefore(html);
            breakPending = false;
        }
        out += html;
    }
    return out + QStringLiteral("</body></html>\r\n");
}

bool writeExport(const QString& file, const std::function<QByteArray()>& content,
                 const std::function<bool()>& keepGoing, QString* error) {
    auto stillGoing = [&]() { return !keepGoing || keepGoing(); };
    if (!stillGoing()) {
        if (error) *error = QStringLiteral("cancelled");
        return false;
    }
    bool wasCancelled = false;
    const bool ok = writeFileAtomically(
        file,
        [&](QIODevice& out) {
            const QByteArray bytes = content();
            if (!stillGoing()) {
                wasCancelled = true;
                return false;
            }
            return out.write(bytes) == bytes.size();
        },
        error);
    if (wasCancelled && error) *error = QStringLiteral("cancelled");
    return ok;
}

} // namespace hvx::print
