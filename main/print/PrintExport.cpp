#include "main/print/PrintExport.h"

#include "platform/SpecialFolders.h"
#include "result/render/RtfPicture.h"
#include "result/render/RtfReader.h"
#include "result/render/clsRTF.h"
#include "result/render/modHTML.h"

#include <QDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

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

// The part of a complete rich-text document between its header tables and its closing
// brace, so that it can stand inside another document; font numbers refer to the outer
// font table, which our writer lays out the same way.
QString rtfBody(const QString& rtf) {
    QString s = rtf.trimmed();
    if (!s.startsWith(QStringLiteral("{\\rtf"))) return rtfEscape(s);
    s = s.mid(1);
    if (s.endsWith(u'}')) s.chop(1);
    // Drop the destination groups the outer document already has.
    for (const QString& dest : {QStringLiteral("{\\fonttbl"), QStringLiteral("{\\colortbl"),
                                QStringLiteral("{\\stylesheet"), QStringLiteral("{\\info")}) {
        const qsizetype at = s.indexOf(dest);
        if (at < 0) continue;
        int depth = 0;
        qsizetype end = at;
        for (; end < s.size(); ++end) {
            if (s[end] == u'\\') {
                ++end;
                continue;
            }
            if (s[end] == u'{') ++depth;
            if (s[end] == u'}' && --depth == 0) break;
        }
        s.replace(at, end - at + 1, QStringLiteral(" ")); // ends a control word before it
    }
    // The leading "rtf1" control word and its friends stay harmless inside a group.
    return u'{' + s + u'}';
}

QString twips(qreal v) {
    return QString::number(qRound(v));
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
    auto cellText = [](const QString& text) {
        QString t = rtfEscape(text);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
        t.replace(u'\r', QStringLiteral("\\line "));
        t.replace(u'\n', QStringLiteral("\\line "));
        return t;
    };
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
            if (!cell.picture.isNull()) {
                const QString group = rtfpicture::pictureGroup(cell.picture, cell.pictureScale > 0 ? cell.pictureScale : 100);
                // The picture document's own {\pict ...} group goes into the cell.
                const qsizetype at = group.indexOf(QStringLiteral("{\\pict"));
                if (at >= 0) out += group.mid(at, group.lastIndexOf(u'}') - at);
            }
            out += cellText(cell.text) + QStringLiteral("\\cell ");
        }
        out += QStringLiteral("\\row\r\n");
    }
    return out + QStringLiteral("\\pard\r\n");
}

} // namespace

QString exportRtf(const PrintDocument& doc, const QString& rtfHeader, const QString& rtfFooter, const QString& sprache) {
    clsRTF w;
    w.setLanguage(sprache);
    w.setSelFontname(doc.font().family);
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
            QString t = rtfEscape(b.text);
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
            t.replace(u'\r', QStringLiteral("\\line "));
            t.replace(u'\n', QStringLiteral("\\line "));
            w.setSelRTF(p + t + QStringLiteral("\\b0\\ul0\\par\r\n"));
            break;
        }
        case FlowBlock::RichText:
            w.setSelRTF(QStringLiteral("\\pard ") + rtfBody(b.text) + QStringLiteral("\\par\r\n"));
            break;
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

namespace {

QString htmlText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("^"));
    t.replace(u'\r', u'^');
    t.replace(u'\n', u'^');
    return modHTML::TextToHTML(t);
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

QString htmlRich(const QString& rtf, HtmlImages& images) {
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    QString out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString p;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat()) {
                const QTextImageFormat img = f.charFormat().toImageFormat();
                p += images.img(doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>(), img.width());
                continue;
            }
            QString t = htmlText(f.text());
            if (f.charFormat().fontWeight() >= QFont::Bold && !t.trimmed().isEmpty()) t = QStringLiteral("<B>") + t + QStringLiteral("</B>");
            p += t;
        }
        out += QStringLiteral("<p>") + (p.isEmpty() ? QStringLiteral("&nbsp;") : p) + QStringLiteral("</p>\r\n");
    }
    return out;
}

} // namespace

QString exportHtml(const PrintDocument& doc, const QString& imagesFolder) {
    HtmlImages images(imagesFolder);
    QString out = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html><head>"
                                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                                 "<title>%1</title></head>\r\n<body style=\"font-family:%2\">\r\n")
                      .arg(htmlText(doc.documentName()), htmlText(doc.font().family));
    for (const FlowBlock& b : doc.blocks()) {
        switch (b.kind) {
        case FlowBlock::Paragraph: {
            QString t = htmlText(b.text);
            if (b.font.bold) t = QStringLiteral("<B>") + t + QStringLiteral("</B>");
            out += QStringLiteral("<p style=\"font-size:%1pt\">").arg(b.font.pointSize) +
                   (t.isEmpty() ? QStringLiteral("&nbsp;") : t) + QStringLiteral("</p>\r\n");
            break;
        }
        case FlowBlock::RichText:
            out += htmlRich(b.text, images);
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
