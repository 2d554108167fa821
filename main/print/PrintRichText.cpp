// Rich text in the print document: our RTF reader fills a QTextDocument, and each of its
// paragraphs becomes QTextLayouts in twips, so rich text breaks across pages line by
// line like every other paragraph of the document.
#include "main/print/PrintRichText.h"
#include "result/render/RtfReader.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>

namespace hvx::print {

namespace {

// The reader lays its lengths out at 96 DPI.
constexpr qreal kTwipsPerPixel = 15;
// Tab stops past the paragraph's own ones, as rich text has them by default.
constexpr qreal kDefaultTabDistance = 720;
// Room a paragraph rule takes; the line runs through its middle.
constexpr qreal kRuleHeight = 60;

struct RichPiece {
    std::shared_ptr<QTextLayout> layout; // a run of text of the block, from blockPos on, or
    int blockPos = 0;
    QImage image;                        // a picture on a line of its own, or
    QSizeF imageSize;
    bool rule = false;                   // a paragraph rule from ruleLeft to ruleRight
    qreal ruleLeft = 0;
    qreal ruleRight = 0;
    qreal height = 0;
    // Text: its last tab stop was moved to the end of the line to keep a column on its line.
    bool lastStopMoved = false;
};

QTextCharFormat twipsFormat(const QTextCharFormat& in, const PrintFont& base) {
    QTextCharFormat out;
    QFont f = in.font();
    if (!in.hasProperty(QTextFormat::FontFamilies)) f.setFamilies({base.family});
    const qreal pt = in.fontPointSize() > 0 ? in.fontPointSize() : base.pointSize;
    f.setPixelSize(qMax(1, qRound(pt * 20)));
    f.setHintingPreference(QFont::PreferNoHinting);
    out.setFont(f, QTextCharFormat::FontPropertiesAll);
    if (in.hasProperty(QTextFormat::ForegroundBrush)) {
        out.setForeground(in.foreground());
        // Text in the paper's colour is there to take room only.
        const QColor c = in.foreground().color();
        if (c.red() == 255 && c.green() == 255 && c.blue() == 255) out.setProperty(kHiddenTextProperty, true);
    }
    return out;
}

bool readerHidden(const QTextCharFormat& in) {
    if (!in.hasProperty(QTextFormat::ForegroundBrush)) return false;
    const QColor c = in.foreground().color();
    return c.red() == 255 && c.green() == 255 && c.blue() == 255;
}

Qt::Alignment blockAlign(const QTextBlockFormat& bf) {
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return Qt::AlignHCenter;
    if (a & Qt::AlignRight) return Qt::AlignRight;
    if (a & Qt::AlignJustify) return Qt::AlignJustify;
    return Qt::AlignLeft;
}

// Tab stops in twips from the left margin.
QList<QTextOption::Tab> tabStops(const QTextBlockFormat& bf) {
    QList<QTextOption::Tab> tabs;
    for (QTextOption::Tab tab : bf.tabPositions()) {
        tab.position *= kTwipsPerPixel;
        tabs << tab;
    }
    return tabs;
}

// Qt counts tab stops from the start of each line; ours count from the left margin.
QTextOption optionForLineAt(QTextOption option, const QList<QTextOption::Tab>& stops, qreal lineX) {
    QList<QTextOption::Tab> tabs;
    for (QTextOption::Tab tab : stops) {
        tab.position -= lineX;
        tabs << tab;
    }
    option.setTabs(tabs);
    option.setTabStopDistance(kDefaultTabDistance);
    return option;
}

// Lines of `text`: the first at firstX, the others at otherX, each ending `right` before
// `width`; at most `maxLines` lines when it is above 0.
std::shared_ptr<QTextLayout> layoutLines(const QString& text, const QList<QTextLayout::FormatRange>& formats,
                                         const QFont& font, const QTextOption& option, qreal firstX, qreal otherX,
                                         qreal width, qreal right, qreal* height) {
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setTextOption(option);
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    qreal h = 0;
    layout->beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        const qreal x = first ? firstX : otherX;
        line.setLineWidth(qMax<qreal>(1, width - x - right));
        line.setPosition(QPointF(x, h));
        h += line.height();
    }
    layout->endLayout();
    *height = h;
    return layout;
}

// The format ranges of the text from `from` on, `length` characters (-1: to the end).
QList<QTextLayout::FormatRange> formatsOf(const QList<QTextLayout::FormatRange>& formats, int from, int length = -1) {
    QList<QTextLayout::FormatRange> out;
    for (QTextLayout::FormatRange r : formats) {
        const int start = qMax(r.start, from);
        const int end = length < 0 ? r.start + r.length : qMin(r.start + r.length, from + length);
        if (end <= start) continue;
        r.start = start - from;
        r.length = end - start;
        out << r;
    }
    return out;
}

// True when a column that begins after a tab goes on to the next line: broken off at its
// tab or inside (a date broken between its words). A line break in the text is no break.
bool brokenAtTab(const QTextLayout& layout) {
    const QString& text = layout.text();
    for (int i = 1; i < layout.lineCount(); ++i) {
        const int start = layout.lineAt(i).textStart();
        if (start < 1) continue;
        const qsizetype tab = text.lastIndexOf(u'\t', start - 1);
        if (tab < layout.lineAt(i - 1).textStart() || tab < 0) continue;
        const qsizetype separator = text.indexOf(QChar::LineSeparator, tab);
        if (separator < 0 || separator >= start) return true;
    }
    return false;
}

// The stops with the last one, a left stop, turned into a right stop at `lineEnd`; none
// when the last stop is not a left stop.
QList<QTextOption::Tab> lastStopAtLineEnd(QList<QTextOption::Tab> stops, qreal lineEnd) {
    if (stops.isEmpty()) return {};
    auto last = std::max_element(stops.begin(), stops.end(),
                                 [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
    if (last->type != QTextOption::LeftTab) return {};
    // A little short of the end, so that rounding cannot push the column off the line.
    last->position = lineEnd - 2;
    last->type = QTextOption::RightTab;
    return stops;
}

// Appends a text fragment to a run of text and its formats, its paragraph breaks as line
// breaks of the run.
void appendFragment(const QTextFragment& fragment, const PrintFont& base, QString* text,
                    QList<QTextLayout::FormatRange>* formats) {
    QString part = fragment.text();
    part.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    QTextLayout::FormatRange range;
    range.start = int(text->size());
    range.length = int(part.size());
    range.format = twipsFormat(fragment.charFormat(), base);
    *formats << range;
    *text += part;
}

// The text of a block with its formats, from its first fragment on; false when it holds a
// picture.
bool blockText(const QTextBlock& block, const PrintFont& base, QString* text, QList<QTextLayout::FormatRange>* formats) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        if (fragment.charFormat().isImageFormat()) return false;
        appendFragment(fragment, base, text, formats);
    }
    return true;
}

// The position of the last of `stops`; 0 when there are none.
qreal lastStopOf(const QList<QTextOption::Tab>& stops) {
    qreal last = 0;
    for (const QTextOption::Tab& t : stops) last = qMax(last, t.position);
    return last;
}

// The least room between two columns placed anew at the end of a line.
constexpr qreal kPlacedColumnGap = kDefaultTabDistance / 2;

// A column of a line laid out without end, in twips from the left margin.
struct LineColumn {
    qreal start = 0;
    qreal end = 0;
    bool empty = true;
};

// The columns of a block's text on one line, the text before its first tab the first;
// none when the text holds a line break before its last tab or a picture.
QList<LineColumn> lineColumns(const QTextBlock& block, const PrintFont& base, const QTextOption& option,
                              const QList<QTextOption::Tab>& stops, qreal firstX) {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    if (!blockText(block, base, &text, &formats) || text.isEmpty()) return {};
    const qsizetype separator = text.indexOf(QChar::LineSeparator);
    const qsizetype length = separator < 0 ? text.size() : separator;
    if (text.indexOf(u'\t', length) >= 0) return {};
    QTextOption oneLine = optionForLineAt(option, stops, firstX);
    oneLine.setWrapMode(QTextOption::NoWrap);
    qreal h = 0;
    const auto layout = layoutLines(text.left(length), formatsOf(formats, 0, int(length)), base.layoutFont(), oneLine,
                                    firstX, firstX, 1e7, 0, &h);
    if (layout->lineCount() != 1) return {};
    const QTextLine line = layout->lineAt(0);
    QList<LineColumn> columns;
    for (qsizetype from = 0;;) {
        qsizetype next = text.indexOf(u'\t', from);
        if (next < 0 || next > length) next = length;
        columns << LineColumn{line.cursorToX(int(from)), line.cursorToX(int(next)), next == from};
        if (next >= length) break;
        from = next + 1;
    }
    return columns;
}

// Tab stops of the blocks, by block number, whose columns past their last stop are placed
// anew. Columns that pass the last stop run on over rich text's default stops, and past
// the text area where the print is large. Where a run of lines with the same stops (a
// heading with its rows; blank lines between them) has such a column that ends beyond the
// text area, the columns past the last stop are placed anew for all lines of the run
// alike: what stands one over the other there keeps doing so, the last column ends at the
// end of the text area and each before it a gap before the next. A run where they do not
// fit after the text before them stays as it is (and wraps).
QHash<int, QList<QTextOption::Tab>> columnsAtLineEnd(const QTextDocument& doc, const PrintFont& base, qreal width) {
    QHash<int, QList<QTextOption::Tab>> out;
    struct Line {
        int block = 0;
        QList<QTextOption::Tab> kept; // the stops before the last one
        QList<LineColumn> columns;
    };
    QList<Line> run;
    QList<QTextOption::Tab> runStops;
    qreal runEnd = 0;
    auto place = [&]() {
        if (run.isEmpty() || runStops.isEmpty()) return;
        const qreal lastStop = lastStopOf(runStops);
        // Spans past the last stop, joined where they overlap; what comes before them.
        QList<std::pair<qreal, qreal>> spans;
        qreal before = 0;
        bool beyond = false;
        for (const Line& l : run)
            for (qsizetype i = 0; i < l.columns.size(); ++i) {
                const LineColumn& c = l.columns[i];
                if (c.empty) continue;
                if (i == 0 || c.start < lastStop - 1) {
                    before = qMax(before, c.end);
                    continue;
                }
                spans << std::pair{c.start, c.end};
                // A column at the last stop itself is not for this: it ends at the end of
                // the line where it is too long (see lastStopAtLineEnd).
                beyond = beyond || (c.start > lastStop + 1 && c.end > runEnd);
            }
        if (!beyond) return;
        std::sort(spans.begin(), spans.end());
        QList<std::pair<qreal, qreal>> joined;
        for (const auto& s : spans) {
            if (!joined.isEmpty() && s.first < joined.last().second) joined.last().second = qMax(joined.last().second, s.second);
            else joined << s;
        }
        // Right to left, a little short of the end, as rounding may push the last one on.
        QList<qreal> shift(joined.size());
        qreal end = runEnd - 2;
        for (qsizetype k = joined.size() - 1; k >= 0; --k) {
            const qreal start = end - (joined[k].second - joined[k].first);
            shift[k] = start - joined[k].first;
            end = start - kPlacedColumnGap;
        }
        if (joined.first().first + shift.first() < before + kPlacedColumnGap) return;
        auto moved = [&](qreal x) -> std::optional<qreal> {
            for (qsizetype k = 0; k < joined.size(); ++k)
                if (x >= joined[k].first - 1 && x <= joined[k].second) return x + shift[k];
            return std::nullopt;
        };
        for (const Line& l : run) {
            QList<QTextOption::Tab> stops = l.kept;
            qreal previous = lastStopOf(stops);
            for (qsizetype i = 1; i < l.columns.size(); ++i) {
                const LineColumn& c = l.columns[i];
                if (c.start < lastStop - 1) continue;
                std::optional<qreal> at = moved(c.start);
                if (!at) {
                    // An empty column between placed ones: just before the next with text,
                    // or at the end of the line.
                    at = runEnd - 1;
                    for (qsizetype j = i + 1; j < l.columns.size(); ++j)
                        if (!l.columns[j].empty) {
                            if (auto next = moved(l.columns[j].start)) at = *next - 1;
                            break;
                        }
                }
                const qreal position = qMax(*at, previous + 1);
                stops << QTextOption::Tab(position, QTextOption::LeftTab);
                previous = position;
            }
            out.insert(l.block, stops);
        }
    };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        const QList<QTextOption::Tab> stops = tabStops(bf);
        const bool blank = block.text().trimmed().isEmpty();
        if (blank && stops == runStops) continue;
        const qreal left = bf.leftMargin() * kTwipsPerPixel;
        const QList<LineColumn> columns =
            lineColumns(block, base, QTextOption(blockAlign(bf)), stops, left + bf.textIndent() * kTwipsPerPixel);
        if (columns.size() < 2 || stops != runStops) {
            place();
            run.clear();
            runStops = columns.size() < 2 ? QList<QTextOption::Tab>{} : stops;
            runEnd = width - bf.rightMargin() * kTwipsPerPixel;
            if (columns.size() < 2) continue;
        }
        const qreal lastStop = lastStopOf(stops);
        QList<QTextOption::Tab> kept;
        for (const QTextOption::Tab& t : stops)
            if (t.position < lastStop) kept << t;
        runEnd = qMin(runEnd, width - bf.rightMargin() * kTwipsPerPixel);
        run << Line{block.blockNumber(), kept, columns};
    }
    place();
    return out;
}

QList<RichPiece> blockPieces(const QTextDocument& doc, const QTextBlock& block, const PrintFont& base, qreal width,
                             const QHash<int, QList<QTextOption::Tab>>& placed) {
    QList<RichPiece> pieces;
    const QFont baseFont = base.layoutFont();
    const QTextBlockFormat bf = block.blockFormat();
    const qreal left = bf.leftMargin() * kTwipsPerPixel;
    const qreal right = bf.rightMargin() * kTwipsPerPixel;
    const qreal indent = bf.textIndent() * kTwipsPerPixel;
    QTextOption option(blockAlign(bf));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QList<QTextOption::Tab> stops = placed.value(block.blockNumber(), tabStops(bf));
    auto rule = [&]() {
        RichPiece p;
        p.rule = true;
        p.ruleLeft = qMin(left, left + indent);
        p.ruleRight = width - right;
        p.height = kRuleHeight;
        return p;
    };
    if (bf.boolProperty(RtfBorderTop)) pieces << rule();

    QString text;
    int textStart = 0;
    QList<QTextLayout::FormatRange> formats;
    bool firstRun = true;
    bool anything = false;
    auto flush = [&]() {
        if (text.isEmpty()) return;
        const qreal firstX = left + (firstRun ? indent : 0);
        qreal h = 0;
        bool stopMoved = false;
        auto layout = layoutLines(text, formats, baseFont, optionForLineAt(option, stops, firstX), firstX, left, width,
                                  right, &h);
        if (brokenAtTab(*layout)) {
            // Too long for its stop (a large print size, or a wide font in place of the
            // document's): the last column ends at the end of the line instead, so that it
            // stays on the line of what it belongs to and inside the text area. Where even
            // that does not fit, the line wraps.
            const QList<QTextOption::Tab> moved = lastStopAtLineEnd(stops, width - right);
            qreal movedHeight = 0;
            auto atEnd = moved.isEmpty() ? nullptr
                                         : layoutLines(text, formats, baseFont, optionForLineAt(option, moved, firstX),
                                                       firstX, left, width, right, &movedHeight);
            if (atEnd && !brokenAtTab(*atEnd)) {
                layout = atEnd;
                h = movedHeight;
                stopMoved = true;
            }
        }
        const int firstLength = layout->lineCount() > 1 ? layout->lineAt(0).textLength() : 0;
        if (firstX != left && firstLength > 0 && text.indexOf(u'\t', firstLength) >= 0) {
            // The lines after the first begin elsewhere, so their tabs count from there.
            qreal h1 = 0;
            auto head = layoutLines(text.left(firstLength), formatsOf(formats, 0, firstLength), baseFont,
                                    optionForLineAt(option, stops, firstX), firstX, left, width, right, &h1);
            auto rest = layoutLines(text.mid(firstLength), formatsOf(formats, firstLength), baseFont,
                                    optionForLineAt(option, stops, left), left, left, width, right, &h);
            pieces << RichPiece{head, textStart, {}, {}, false, 0, 0, h1, stopMoved};
            pieces << RichPiece{rest, textStart + firstLength, {}, {}, false, 0, 0, h, stopMoved};
        } else {
            pieces << RichPiece{layout, textStart, {}, {}, false, 0, 0, h, stopMoved};
        }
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
            RichPiece p;
            p.image = image;
            p.imageSize = size;
            p.height = size.height();
            pieces << p;
            anything = true;
            continue;
        }
        if (text.isEmpty()) textStart = fragment.position() - block.position();
        appendFragment(fragment, base, &text, &formats);
    }
    flush();
    if (!anything) {
        RichPiece blank;
        blank.height = QFontMetricsF(baseFont).height();
        pieces << blank;
    }
    if (bf.boolProperty(RtfBorderBottom)) pieces << rule();
    return pieces;
}

QList<RichPiece> richPieces(const QTextDocument& doc, const PrintFont& base, qreal width, int maxBlocks = -1) {
    QList<RichPiece> pieces;
    int blockCount = 0;
    const auto placed = columnsAtLineEnd(doc, base, width);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (maxBlocks >= 0 && blockCount++ >= maxBlocks) break;
        pieces += blockPieces(doc, block, base, width, placed);
    }
    return pieces;
}

// Where the laid-out text of the block stands at a position, in twips from the left
// margin: the leading edge of the character at `pos`, or with `after` its trailing edge.
qreal xAt(const QList<RichPiece>& pieces, int pos, bool after) {
    for (const RichPiece& p : pieces) {
        if (!p.layout) continue;
        const int local = pos - p.blockPos;
        if (local < 0 || local >= p.layout->text().size()) continue;
        const QTextLine line = p.layout->lineForTextPosition(local);
        if (!line.isValid()) return 0;
        return line.cursorToX(after ? local + 1 : local);
    }
    return 0;
}

// The laid-out line that holds the character at `pos`: its piece and line number; -1, -1
// when none does.
std::pair<qsizetype, int> lineAt(const QList<RichPiece>& pieces, int pos) {
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const RichPiece& p = pieces[i];
        if (!p.layout) continue;
        const int local = pos - p.blockPos;
        if (local < 0 || local >= p.layout->text().size()) continue;
        return {i, p.layout->lineForTextPosition(local).lineNumber()};
    }
    return {-1, -1};
}

} // namespace

bool isHiddenText(const QTextCharFormat& format) {
    return format.boolProperty(kHiddenTextProperty);
}

bool hasHiddenText(const QTextLayout& layout) {
    for (const QTextLayout::FormatRange& r : layout.formats())
        if (isHiddenText(r.format)) return true;
    return false;
}

QString visibleText(const QTextLayout& layout, int from, int length) {
    QString t = layout.text().mid(from, length);
    bool any = false;
    for (const QTextLayout::FormatRange& r : layout.formats()) {
        if (!isHiddenText(r.format)) continue;
        const int s = qMax(r.start, from);
        const int e = qMin(r.start + r.length, from + int(t.size()));
        for (int i = s; i < e; ++i) t[i - from] = QChar(0xFFFF);
        any = any || s < e;
    }
    if (any) t.remove(QChar(0xFFFF));
    return t;
}

bool RichParagraph::empty() const {
    for (const RichCell& c : cells)
        for (const RichRun& r : c.runs)
            if (!r.image.isNull() || !r.text.trimmed().isEmpty()) return false;
    return true;
}

QList<RichParagraph> richParagraphs(const QTextDocument& doc, const PrintFont& base, qreal width) {
    QList<RichParagraph> out;
    const auto placed = columnsAtLineEnd(doc, base, width);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QList<RichPiece> pieces = blockPieces(doc, block, base, width, placed);
        const QTextBlockFormat bf = block.blockFormat();
        RichParagraph para;
        para.align = blockAlign(bf);
        para.left = bf.leftMargin() * kTwipsPerPixel;
        para.firstIndent = bf.textIndent() * kTwipsPerPixel;
        para.right = bf.rightMargin() * kTwipsPerPixel;
        para.ruleAbove = bf.boolProperty(RtfBorderTop);
        para.ruleBelow = bf.boolProperty(RtfBorderBottom);
        para.pointSize = base.pointSize;
        bool lastStopMoved = false;
        for (const RichPiece& p : pieces) {
            if (!p.layout) continue;
            lastStopMoved = lastStopMoved || p.lastStopMoved;
        }
        const QList<QTextOption::Tab> stops = tabStops(bf);

        struct Cut {
            int begin = -1; // block positions of the cell's first visible character and
            int end = -1;   // where its text ends
            bool leadingHidden = false;
            bool seenText = false;
        };
        bool sized = false;
        QList<Cut> cuts(1);
        para.cells << RichCell{para.left + para.firstIndent, 0, false, false, false, {}};
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat cf = fragment.charFormat();
            const int pos = fragment.position() - block.position();
            if (cf.isImageFormat()) {
                const QTextImageFormat img = cf.toImageFormat();
                RichRun run;
                run.image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                run.imageSize = QSizeF(img.width() * kTwipsPerPixel, img.height() * kTwipsPerPixel);
                run.format = cf;
                if (!run.image.isNull()) para.cells.last().runs << run;
                cuts.last().seenText = true;
                cuts.last().end = pos + 1;
                continue;
            }
            const bool hidden = readerHidden(cf);
            const QString text = QString(fragment.text()).replace(QChar::ParagraphSeparator, QChar::LineSeparator);
            int from = 0;
            for (;;) {
                const qsizetype tab = text.indexOf(u'\t', from);
                const QString piece = text.mid(from, tab < 0 ? -1 : tab - from);
                if (!piece.isEmpty()) {
                    Cut& cut = cuts.last();
                    if (!cut.seenText) cut.leadingHidden = hidden;
                    cut.seenText = true;
                    cut.end = pos + from + int(piece.size());
                    if (!hidden) {
                        if (cut.begin < 0) cut.begin = pos + from;
                        para.cells.last().runs << RichRun{piece, cf, {}, {}};
                        if (!sized && cf.fontPointSize() > 0) para.pointSize = cf.fontPointSize();
                        sized = true;
                    }
                }
                if (tab < 0) break;
                RichCell cell;
                cell.start = xAt(pieces, pos + int(tab), true);
                cell.tabUnderlined = cf.fontUnderline();
                para.cells << cell;
                cuts << Cut{};
                from = int(tab) + 1;
            }
        }
        // Where each cell ends; a cell led by hidden filler, or set at a right or decimal
        // stop, ends where its text ends.
        for (qsizetype i = 0; i < para.cells.size(); ++i) {
            RichCell& cell = para.cells[i];
            const Cut& cut = cuts[i];
            const qreal textEnd = cut.end > 0 ? xAt(pieces, cut.end - 1, true) : cell.start;
            bool atRightStop = false;
            for (const QTextOption::Tab& t : stops)
                if (t.type != QTextOption::LeftTab && qAbs(t.position - textEnd) < 2) atRightStop = true;
            const bool last = i + 1 == para.cells.size();
            if (i > 0 && cut.seenText && (cut.leadingHidden || atRightStop || (last && lastStopMoved))) {
                cell.alignRight = true;
                cell.end = textEnd;
            } else if (!last && para.cells[i + 1].start > cell.start) {
                cell.end = para.cells[i + 1].start;
            } else {
                cell.end = qMax(cell.start, width - para.right);
            }
            cell.oneLine = cut.begin >= 0 && lineAt(pieces, cut.begin) == lineAt(pieces, cut.end - 1);
        }
        // A cell whose text ends where the cell ends needs no room left of its text: it
        // begins halfway between the text before it and its own, so that a reader whose
        // font is a little wider than the print's keeps both on their line.
        for (qsizetype i = 1; i < para.cells.size(); ++i) {
            RichCell& cell = para.cells[i];
            RichCell& before = para.cells[i - 1];
            const int previousEnd = cuts[i - 1].end;
            if (!cell.alignRight || !cell.oneLine || !before.oneLine || qAbs(before.end - cell.start) > 1 ||
                lineAt(pieces, previousEnd - 1) != lineAt(pieces, cuts[i].begin))
                continue;
            const qreal from = xAt(pieces, previousEnd - 1, true);
            const qreal to = xAt(pieces, cuts[i].begin, false);
            if (to > from) cell.start = before.end = (from + to) / 2;
        }
        out << para;
    }
    return out;
}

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
    b.font = m_font;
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
    for (const RichPiece& p : richPieces(doc, m_font, m_setup.usableWidth(), blocks))
        h += p.height;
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
        } else if (p.rule) {
            PrintItem item;
            item.kind = ItemKind::Line;
            item.role = ItemRole::Rule;
            const qreal y = m_y + p.height / 2;
            item.rect = QRectF(QPointF(m_setup.marginLeft + p.ruleLeft, y), QPointF(m_setup.marginLeft + p.ruleRight, y));
            item.penWidth = 10;
            m_current.items.append(std::move(item));
        }
        m_y += p.height;
    }
}

} // namespace hvx::print
