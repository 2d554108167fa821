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

void writeRtfRun(clsRTF& w, const RichRun& run) {
    if (!run.image.isNull()) {
        w.setSelRTF(pictGroup(run.image, 100));
        return;
    }
    const QTextCharFormat& f = run.format;
    w.setSelRTF(QStringLiteral("{"));
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) w.setSelFontname(families.first());
    if (f.hasProperty(QTextFormat::ForegroundBrush)) w.setSelColor(oleColour(f.foreground().color()));
    QString props;
    if (f.fontPointSize() > 0) props += QStringLiteral("\\fs") + QString::number(qRound(f.fontPointSize() * 2));
    if (f.fontWeight() >= QFont::Bold) props += QStringLiteral("\\b");
    if (f.fontItalic()) props += QStringLiteral("\\i");
    if (f.fontUnderline()) props += QStringLiteral("\\ul");
    w.setSelRTF(props + u' ' + rtfText(run.text) + u'}');
}

// A paragraph of rich text as the print laid it out: its indents, a tab stop where each
// cell begins (or, for a cell that ends at its stop, a right stop where it ends), and only
// the text a reader sees.
void writeRtfParagraph(clsRTF& w, const RichParagraph& p) {
    QString head = QStringLiteral("\\pard");
    head += p.align & Qt::AlignHCenter ? QStringLiteral("\\qc")
            : p.align & Qt::AlignRight ? QStringLiteral("\\qr")
            : p.align & Qt::AlignJustify ? QStringLiteral("\\qj")
                                         : QStringLiteral("\\ql");
    head += QStringLiteral("\\li%1\\fi%2\\ri%3").arg(qRound(p.left)).arg(qRound(p.firstIndent)).arg(qRound(p.right));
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
    w.setSelRTF(head + u' ');
    for (qsizetype i = 0; i < p.cells.size(); ++i) {
        if (i > 0) w.setSelRTF(p.cells[i].tabUnderlined ? QStringLiteral("{\\ul\\tab}") : QStringLiteral("\\tab "));
        for (const RichRun& run : p.cells[i].runs) writeRtfRun(w, run);
    }
    w.setSelRTF(QStringLiteral("\\par\r\n"));
}

QString rtfTable(const FlowBlock& b) {
    const QList<TableColumn>& columns = b.format.columns;
    if (columns.isEmpty()) return {};
    QString rowDef = QStringLiteral("\\trowd\\trgaph60");
    const bool lines = b.format.border != BorderNone;
    qreal x = 0;
    for (const TableColumn& c : columns) {
        x += c.width;
        if (lines)
            rowDef += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                     "\\clbrdrr\\brdrs\\brdrw10");
        rowDef += QStringLiteral("\\cellx") + twips(x);
    }
    auto alignWord = [](Align a) {
        return a == Align::Right ? QStringLiteral("\\qr") : a == Align::Centre ? QStringLiteral("\\qc") : QStringLiteral("\\ql");
    };
    const auto cellText = rtfText;
    QString out;
    // Header row, repeated by readers on every page.
    out += rowDef + QStringLiteral("\\trhdr ");
    for (int c = 0; c < columns.size(); ++c)
        out += QStringLiteral("\\pard\\intbl") + alignWord(columns[c].align) + QStringLiteral("\\b ") +
               cellText(b.format.header.value(c)) + QStringLiteral("\\b0\\cell ");
    out += QStringLiteral("\\row\r\n");
    for (const TableRow& row : b.rows) {
        out += rowDef + u' ';
        for (int c = 0; c < columns.size(); ++c) {
            const TableCell cell = row.cells.value(c);
            out += QStringLiteral("\\pard\\intbl") + alignWord(columns[c].align) + u' ';
            if (!cell.picture.isNull()) out += pictGroup(cell.picture, cell.pictureScale);
            out += cellText(cell.text) + QStringLiteral("\\cell ");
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
    if (!rtfHeader.isEmpty()) w.setSelRTF(QStringLiteral("{\\header ") + rtfHeader + u'}');
    if (!rtfFooter.isEmpty()) w.setSelRTF(QStringLiteral("{\\footer ") + rtfFooter + u'}');
    for (const FlowBlock& b : doc.blocks()) {
        switch (b.kind) {
        case FlowBlock::Paragraph: {
            QString p = QStringLiteral("\\pard") +
                        (b.align == Align::Centre ? QStringLiteral("\\qc") : b.align == Align::Right ? QStringLiteral("\\qr") : QStringLiteral("\\ql")) +
                        QStringLiteral("\\fs") + QString::number(qRound(b.font.pointSize * 2)) +
                        (b.font.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0")) +
                        (b.font.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ul0")) + u' ';
            w.setSelRTF(p + rtfText(b.text) + QStringLiteral("\\b0\\ul0\\par\r\n"));
            break;
        }
        case FlowBlock::RichText: {
            // Written anew from what the reader made of it: never the source text itself.
            QTextDocument parsed;
            RtfReader::read(b.text, parsed);
            for (const RichParagraph& p : richParagraphs(parsed, b.font, doc.setup().usableWidth(), richOverhang(doc.setup())))
                writeRtfParagraph(w, p);
            break;
        }
        case FlowBlock::Rule:
            w.setSelRTF(QStringLiteral("\\pard\\brdrb\\brdrs\\brdrw10\\brsp20 \\par\\pard\r\n"));
            break;
        case FlowBlock::PageBreak:
            w.setSelRTF(QStringLiteral("\\page\r\n"));
            break;
        case FlowBlock::Table:
            w.setSelRTF(rtfTable(b));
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
    for (const RichParagraph& p : richParagraphs(doc, b.font, setup.usableWidth(), richOverhang(setup))) {
        if (p.ruleAbove) out += QStringLiteral("<hr>\r\n");
        if (!p.tabbed()) {
            const QString align = p.align & Qt::AlignHCenter ? QStringLiteral("center")
                                  : p.align & Qt::AlignRight ? QStringLiteral("right")
                                                             : QStringLiteral("left");
            out += QStringLiteral("<p style=\"margin:0;margin-left:%1;text-indent:%2;text-align:%3\">")
                       .arg(pt(p.left), pt(p.firstIndent), align) +
                   (p.empty() ? QStringLiteral("&nbsp;") : htmlRuns(p.cells.first().runs, images)) +
                   QStringLiteral("</p>\r\n");
        } else {
            // Widths as attributes too (pixels at 96 DPI): word processors read those.
            QString row;
            qreal x = 0;
            auto cell = [&](qreal width, const QString& style, const QString& attributes, const QString& content) {
                row += QStringLiteral("<td width=\"%1\" valign=\"top\" style=\"width:%2;%3\"%4>")
                           .arg(qRound(width / 15))
                           .arg(pt(width), style, attributes) +
                       content + QStringLiteral("</td>");
            };
            for (qsizetype i = 0; i < p.cells.size(); ++i) {
                const RichCell& c = p.cells[i];
                if (c.start > x + 1) cell(c.start - x, {}, {}, {});
                QString style = QStringLiteral("vertical-align:top;");
                if (i + 1 < p.cells.size() && p.cells[i + 1].tabUnderlined)
                    style += QStringLiteral("border-bottom:1px solid black;");
                cell(qMax<qreal>(0, c.end - c.start), style,
                     c.alignRight ? QStringLiteral(" align=\"right\"") : QString(), htmlRuns(c.runs, images));
                x = qMax(x, c.end);
            }
            out += QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\" "
                                  "style=\"border-collapse:collapse;table-layout:fixed;width:%2\"><tr>")
                       .arg(qRound(x / 15))
                       .arg(pt(x)) +
                   row + QStringLiteral("</tr></table>\r\n");
        }
        if (p.ruleBelow) out += QStringLiteral("<hr>\r\n");
    }
    return out;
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
    QString out = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html><head>"
                                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                                 "<title>%1</title></head>\r\n<body style=\"font-family:%2\">\r\n")
                      .arg(htmlText(doc.documentName()), htmlText(cssFamily(documentFontFamily(doc.font().family))));
    for (const FlowBlock& b : doc.blocks()) {
        switch (b.kind) {
        case FlowBlock::Paragraph: {
            QString t = htmlText(b.text);
            if (b.font.bold) t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
            out += QStringLiteral("<p style=\"font-size:%1pt\">").arg(b.font.pointSize) +
                   (t.isEmpty() ? QStringLiteral("&nbsp;") : t) + QStringLiteral("</p>\r\n");
            break;
        }
        case FlowBlock::RichText:
            out += htmlRich(b, doc.setup(), images);
            break;
        case FlowBlock::Rule:
            out += QStringLiteral("<hr>\r\n");
            break;
        case FlowBlock::PageBreak:
            out += QStringLiteral("<div style=\"page-break-before:always\"></div>\r\n");
            break;
        case FlowBlock::Table: {
            if (b.format.columns.isEmpty()) break;
            const qreal total = qMax<qreal>(1, b.format.width());
            out += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"%1\">\r\n<thead><tr>")
                       .arg(b.format.border == BorderNone ? 0 : 1);
            for (int c = 0; c < b.format.columns.size(); ++c)
                out += QStringLiteral("<th width=\"%1%\">").arg(qRound(b.format.columns[c].width * 100 / total)) +
                       htmlText(b.format.header.value(c)) + QStringLiteral("</th>");
            out += QStringLiteral("</tr></thead>\r\n");
            for (const TableRow& row : b.rows) {
                out += QStringLiteral("<tr>");
                for (int c = 0; c < b.format.columns.size(); ++c) {
                    const TableCell cell = row.cells.value(c);
                    const Align a = b.format.columns[c].align;
                    out += a == Align::Right ? QStringLiteral("<td align=\"right\">")
                           : a == Align::Centre ? QStringLiteral("<td align=\"center\">")
                                                : QStringLiteral("<td>");
                    if (!cell.picture.isNull())
                        out += images.img(cell.picture, cell.pictureScale > 0 ? cell.picture.width() * cell.pictureScale / 100.0 : 0);
                    out += htmlText(cell.text) + QStringLiteral("</td>");
                }
                out += QStringLiteral("</tr>\r\n");
            }
            out += QStringLiteral("</table>\r\n");
            break;
        }
        }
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
