// Rich text in the print document: our RTF reader fills a QTextDocument, and each of its
// paragraphs becomes a QTextLayout in twips, so rich text breaks across pages line by
// line like every other paragraph of the document.
#include "main/print/PrintDocument.h"
#include "result/render/RtfReader.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>

namespace hvx::print {

namespace {

// The reader lays its lengths out at 96 DPI.
constexpr qreal kTwipsPerPixel = 15;

struct RichPiece {
    std::shared_ptr<QTextLayout> layout; // a run of text, or
    QImage image;                        // a picture on a line of its own
    QSizeF imageSize;
    qreal height = 0;
};

QTextCharFormat twipsFormat(const QTextCharFormat& in, const PrintFont& base) {
    QTextCharFormat out;
    QFont f = in.font();
    if (!in.hasProperty(QTextFormat::FontFamilies)) f.setFamilies({base.family});
    const qreal pt = in.fontPointSize() > 0 ? in.fontPointSize() : base.pointSize;
    f.setPixelSize(qMax(1, qRound(pt * 20)));
    f.setHintingPreference(QFont::PreferNoHinting);
    out.setFont(f, QTextCharFormat::FontPropertiesAll);
    if (in.hasProperty(QTextFormat::ForegroundBrush)) out.setForeground(in.foreground());
    return out;
}

Qt::Alignment blockAlign(const QTextBlockFormat& bf) {
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return Qt::AlignHCenter;
    if (a & Qt::AlignRight) return Qt::AlignRight;
    if (a & Qt::AlignJustify) return Qt::AlignJustify;
    return Qt::AlignLeft;
}

QList<RichPiece> richPieces(const QTextDocument& doc, const PrintFont& base, qreal width, int maxBlocks = -1) {
    QList<RichPiece> pieces;
    int blockCount = 0;
    const QFont baseFont = base.layoutFont();
    const qreal blankLine = QFontMetricsF(baseFont).height();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (maxBlocks >= 0 && blockCount++ >= maxBlocks) break;
        const QTextBlockFormat bf = block.blockFormat();
        const qreal left = bf.leftMargin() * kTwipsPerPixel;
        const qreal right = bf.rightMargin() * kTwipsPerPixel;
        const qreal indent = bf.textIndent() * kTwipsPerPixel;
        QTextOption option(blockAlign(bf));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QList<QTextOption::Tab> tabs;
        for (QTextOption::Tab tab : bf.tabPositions()) {
            tab.position = tab.position * kTwipsPerPixel - left;
            tabs << tab;
        }
        option.setTabs(tabs);

        QString text;
        QList<QTextLayout::FormatRange> formats;
        bool firstRun = true;
        bool anything = false;
        auto flush = [&]() {
            if (text.isEmpty()) return;
            auto layout = std::make_shared<QTextLayout>(text, baseFont);
            layout->setTextOption(option);
            layout->setFormats(formats);
            layout->setCacheEnabled(true);
            qreal h = 0;
            layout->beginLayout();
            for (bool first = firstRun;; first = false) {
                QTextLine line = layout->createLine();
                if (!line.isValid()) break;
                const qreal x = left + (first ? indent : 0);
                line.setLineWidth(qMax<qreal>(1, width - x - right));
                line.setPosition(QPointF(x, h));
                h += line.height();
            }
            layout->endLayout();
            pieces << RichPiece{layout, {}, {}, h};
            text.clear();
            formats.clear();
            firstRun = false;
            anything = true;
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat cf = fragment.charFormat();
            if (cf.isImageFormat()) {
                flush();
                const QTextImageFormat img = cf.toImageFormat();
                const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                if (image.isNull()) continue;
                QSizeF size(img.width() > 0 ? img.width() * kTwipsPerPixel : image.width() * kTwipsPerPixel,
                            img.height() > 0 ? img.height() * kTwipsPerPixel : image.height() * kTwipsPerPixel);
                if (size.width() > width - left && size.width() > 0) size *= (width - left) / size.width();
                pieces << RichPiece{nullptr, image, size, size.height()};
                anything = true;
                continue;
            }
            QString part = fragment.text();
            part.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
            QTextLayout::FormatRange range;
            range.start = int(text.size());
            range.length = int(part.size());
            range.format = twipsFormat(cf, base);
            formats << range;
            text += part;
        }
        flush();
        if (!anything) pieces << RichPiece{nullptr, {}, {}, blankLine};
    }
    return pieces;
}

} // namespace

void PrintDocument::writeRichText(const QString& rtf) {
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    writeRichText(rtf, doc);
}

void PrintDocument::writeRichText(const QString& rtf, const QTextDocument& read) {
    if (m_table) endTable();
    FlowBlock b;
    b.kind = FlowBlock::RichText;
    b.text = rtf;
    m_blocks.append(std::move(b));
    placeRichDocument(read);
}

qreal PrintDocument::measureRichText(const QString& rtf) const {
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    return measureRichDocument(doc);
}

qreal PrintDocument::measureRichDocument(const QTextDocument& doc, int blocks) const {
    qreal h = 0;
    for (const RichPiece& p : richPieces(doc, m_font, m_setup.usableWidth(), blocks)) h += p.height;
    return h;
}

qreal PrintDocument::measureRichTextHead(const QString& rtf, int blocks) const {
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    return measureRichDocument(doc, blocks);
}

void PrintDocument::placeRichDocument(const QTextDocument& doc) {
    ensurePage();
    for (const RichPiece& p : richPieces(doc, m_font, m_setup.usableWidth())) {
        if (p.layout) {
            flowLayout(p.layout, m_setup.marginLeft, ItemRole::Body);
            continue;
        }
        if (m_y + p.height > m_setup.bottomLimit() && !pageEmpty()) {
            finishPage();
            ensurePage();
        }
        if (!p.image.isNull()) {
            PrintItem item;
            item.kind = ItemKind::Image;
            item.role = ItemRole::Body;
            item.rect = QRectF(QPointF(m_setup.marginLeft, m_y), p.imageSize);
            item.image = p.image;
            m_current.items.append(std::move(item));
        }
        m_y += p.height;
    }
}

} // namespace hvx::print
