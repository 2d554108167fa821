/*
 * Turns formatted text into RTF, HTML and plain text for the clipboard. A fragment is first loaded
 * into a scratch QTextDocument, where pure white text is cut out, and what remains is written as
 * RTF run by run. The reader box's own copy and copyRichText share these steps. For a whole box
 * that was not edited, copyRichText offers the stored source as RTF instead of generating it
 * again.
 */
#include "main/browser/RichTextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace hvx::browser {

namespace {

// Writes only ASCII, so the later toLatin1 loses nothing of it. The blank after a control word
// ends it; without it the next letters would join the word.
void escape(QString& out, const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') out += u'\\', out += c;
        else if (u == u'\t') out += QStringLiteral("\\tab ");
        else if (u == 0x2028 || u == u'\n') out += QStringLiteral("\\line ");
        else if (u < 0x80) out += c;
        else out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
}

bool paperColoured(const QTextCharFormat& format) {
    // Text without a colour of its own is kept. Only exact white matches, so 254, 255, 255 stays
    // visible.
    if (!format.hasProperty(QTextFormat::ForegroundBrush)) return false;
    const QColor c = format.foreground().color();
    return c.red() == 255 && c.green() == 255 && c.blue() == 255;
}

// The object has no parent: the caller must pass it on to an owner, as copyRichText does with
// setMimeData.
QMimeData* mimeOf(const QTextDocumentFragment& seen, const QString& rtf) {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), rtf.toLatin1());
    mime->setHtml(seen.toHtml());
    mime->setText(seen.toPlainText());
    return mime;
}

} // namespace

QTextDocumentFragment withoutPaperText(const QTextDocumentFragment& fragment) {
    QTextDocument doc;
    QTextCursor(&doc).insertFragment(fragment);
    // Ranges are collected first and cut afterwards, because editing the document would upset the
    // iterators walking it.
    QList<QPair<int, int>> hidden;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (paperColoured(it.fragment().charFormat()))
                hidden.append({it.fragment().position(), it.fragment().length()});
    if (hidden.isEmpty()) return fragment;
    // From the end, so that the positions still to come stay where they were.
    for (auto r = hidden.crbegin(); r != hidden.crend(); ++r) {
        QTextCursor cut(&doc);
        cut.setPosition(r->first);
        // The end is exclusive: a run at position 5 with length 3 selects 5 to 8.
        cut.setPosition(r->first + r->second, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    return QTextDocumentFragment(&doc);
}

// Qt calls this for the box's own copying and dragging and takes over the object returned. All
// three formats come from the same filtered fragment.
QMimeData* ReaderTextEdit::createMimeDataFromSelection() const {
    const QTextDocumentFragment seen = withoutPaperText(textCursor().selection());
    return mimeOf(seen, fragmentToRtf(seen));
}

QString fragmentToRtf(const QTextDocumentFragment& fragment) {
    QTextDocument doc;
    QTextCursor(&doc).insertFragment(fragment);
    // Both tables fill up while the body is written, yet must stand before it in the RTF, so the
    // body is kept aside until the end.
    QStringList fonts;
    QList<QColor> colors;
    QString body;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        body += QStringLiteral("\\pard\\plain ");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment part = it.fragment();
            const QTextCharFormat f = part.charFormat();
            if (f.isImageFormat()) continue;
            const QString family = f.fontFamilies().toStringList().value(0, QStringLiteral("Arial"));
            qsizetype fi = fonts.indexOf(family);
            if (fi < 0) fi = fonts.size(), fonts << family;
            const QColor color = f.foreground().color();
            qsizetype ci = colors.indexOf(color);
            if (ci < 0) ci = colors.size(), colors << color;
            const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : 8.0;
            // RTF counts font sizes in half points: 10.5 pt gives \fs21, and the fallback of 8 pt
            // gives \fs16. Colours start at 1 because the table opens with an empty entry, the
            // automatic colour. The brace confines the run's formatting to the run.
            body += QStringLiteral("{\\f%1\\fs%2\\cf%3").arg(fi).arg(qRound(pt * 2)).arg(ci + 1);
            if (f.fontWeight() >= QFont::Bold) body += QStringLiteral("\\b");
            if (f.fontItalic()) body += QStringLiteral("\\i");
            if (f.fontUnderline()) body += QStringLiteral("\\ul");
            body += u' ';
            escape(body, part.text());
            body += u'}';
        }
        body += QStringLiteral("\\par\n");
    }
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl");
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += QStringLiteral("{\\f%1\\fnil ").arg(i);
        escape(out, fonts.at(i));
        out += QStringLiteral(";}");
    }
    out += QStringLiteral("}{\\colortbl;");
    for (const QColor& c : colors) out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    out += QStringLiteral("}\n") + body + u'}';
    return out;
}

QString currentRichText(const QTextEdit* box, const QString& source) {
    // The source stands for the whole box only while the document is unmodified; after an edit, or
    // with an empty source, the RTF is made from the document.
    if (!box->document()->isModified() && !source.isEmpty()) return source;
    return fragmentToRtf(QTextDocumentFragment(box->document()));
}

bool copyRichText(const QTextEdit* box, const QString& source) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QTextCursor cursor = box->textCursor();
    // A selection of nothing but white space counts as none, so the whole box is copied.
    const bool selection = !cursor.selectedText().trimmed().isEmpty();
    const QTextDocumentFragment seen =
        withoutPaperText(selection ? cursor.selection() : QTextDocumentFragment(box->document()));
    QMimeData* mime = mimeOf(seen, selection ? fragmentToRtf(seen) : currentRichText(box, source));
    clipboard->clear();
    // The clipboard takes ownership of the object here, so it must not be used or deleted
    // afterwards.
    clipboard->setMimeData(mime);
    return true;
}

} // namespace hvx::browser
