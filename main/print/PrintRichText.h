#pragma once
// Rich text as the print layer lays it out, for the page and for the exports. Our RTF
// reader fills a QTextDocument; here each of its paragraphs becomes QTextLayouts in twips
// with its indents and tab stops counted from the paragraph's origin, as a word processor
// counts them. Text drawn in the paper's colour (the cover sheet's white filler digits
// that push a count to the right) keeps its room on the line but is hidden text: it is
// neither drawn nor written into any text a reader can take from the output.
//
// The exports get the same paragraphs as a model: visible runs, cut at the tabs into
// cells that start and end where the laid-out line has them.

#include "main/print/PrintDocument.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;
class QTextLayout;

namespace hvx::print {

// Character-format property of text that takes room but is not shown.
constexpr int kHiddenTextProperty = QTextFormat::UserProperty + 0x200;

bool isHiddenText(const QTextCharFormat& format);
// True when some text of the layout is hidden.
bool hasHiddenText(const QTextLayout& layout);
// The characters of `length` from `from` that a reader sees (hidden text left out).
QString visibleText(const QTextLayout& layout, int from, int length);

// A run of visible text of one format (the reader's, sizes in points), or a picture.
struct RichRun {
    QString text; // QChar::LineSeparator starts a new line
    QTextCharFormat format;
    QImage image;
    QSizeF imageSize; // twips
};

// The text between two tabs. Positions are twips from the left margin.
struct RichCell {
    qreal start = 0;
    qreal end = 0;
    bool alignRight = false;     // the text ends at `end` (a right tab, or hidden filler before it)
    bool tabUnderlined = false;  // the tab that leads to this cell is underlined (a rule)
    bool oneLine = false;        // its visible text stands on one line (a value the print did not wrap)
    QList<RichRun> runs;
};

struct RichParagraph {
    Qt::Alignment align = Qt::AlignLeft;
    qreal left = 0;        // twips
    qreal firstIndent = 0; // twips, relative to `left`
    qreal right = 0;       // twips
    // Points: of its first run of text, the default font's when it has none (the height of
    // a blank line).
    qreal pointSize = 0;
    bool ruleAbove = false;
    bool ruleBelow = false;
    // One cell for a paragraph without tabs; a cell per tab more for the others.
    QList<RichCell> cells;
    bool tabbed() const { return cells.size() > 1; }
    bool empty() const;
};

// The paragraphs of `doc` laid out with `base` as the default font in `width` twips.
QList<RichParagraph> richParagraphs(const QTextDocument& doc, const PrintFont& base, qreal width);

} // namespace hvx::print
