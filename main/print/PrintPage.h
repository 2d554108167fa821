#pragma once
// The laid-out document: pages of positioned items, all lengths in twips (1/1440 inch)
// from the page's top left corner. A page list is plain data: tests read breaks, texts
// and widths from it, and PrintRender draws it on any paint device.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class QTextLayout;

namespace hvx::print {

// Where an item belongs; lets tests and the exporters tell page furniture from content.
enum class ItemRole { Body, Heading, TableHeader, TableCell, TableBorder, Rule, PageHeader, PageFooter };

enum class ItemKind { Text, Line, Image };

struct PrintItem {
    ItemKind kind = ItemKind::Text;
    ItemRole role = ItemRole::Body;
    // Text: the line's box; Line: from top-left to bottom-right (one of them 0 wide or
    // high); Image: where the picture is drawn.
    QRectF rect;
    // Text: the characters of this one line (what a reader of the page sees: hidden text
    // left out).
    QString text;
    // Text: the line holds hidden text, which takes room but is not drawn.
    bool hiddenText = false;
    // Text: the layout the line belongs to and its line number; the layout is shared by
    // the lines of one paragraph or cell and lives as long as any page that shows it.
    std::shared_ptr<const QTextLayout> layout;
    int line = -1;
    // Line: pen width in twips.
    qreal penWidth = 0;
    // Image: the picture (implicitly shared).
    QImage image;
};

struct PrintPage {
    int number = 0; // 1-based
    // Page header and footer as drawn on this page: "left|centre|right" with "%d"
    // replaced by the page number.
    QString header;
    QString footer;
    QList<PrintItem> items;

    // The text lines of the page (items of kind Text, in order), optionally of one role.
    QStringList lines() const;
    QStringList lines(ItemRole role) const;
};

} // namespace hvx::print
