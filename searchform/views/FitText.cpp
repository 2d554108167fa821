#include "searchform/views/FitText.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVariant>
#include <algorithm>

namespace hvx::views {

namespace {

const char* const kWhole = "fittedWhole";
const char* const kTip = "fittedTip";
const char* const kLines = "fittedLines";
const char* const kWatched = "fittedWatched";

// Paints as the standard delegate; its tool tip is the whole text of a cell it cut.
class CutCellTips : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid() ||
            !index.data(Qt::ToolTipRole).toString().isEmpty())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Blanks alone (a column that sorts by them under its picture) are nothing to read.
        if (opt.text.trimmed().isEmpty() || !cut(opt)) {
            QToolTip::hideText();
            event->ignore();
            return false;
        }
        QToolTip::showText(event->globalPos(), opt.text, view->viewport(), option.rect);
        return true;
    }

private:
    // Whether the style elides the cell's text: the room it paints the text into, less the
    // margin it keeps on either side, is narrower than the text.
    static bool cut(const QStyleOptionViewItem& opt) {
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : nullptr;
        if (!style) return false;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        const QFontMetrics fm(opt.font);
        int need = 0;
        for (const QString& line : opt.text.split(u'\n'))
            need = std::max(need, fm.horizontalAdvance(line));
        return need > room.width() - 2 * margin;
    }
};

QString shortened(QLabel* l, const QString& whole) {
    l->setText(whole);
    if (textFits(l)) return whole;
    // A text that already ends in " …" (the first line of a longer one) keeps that ending.
    QString base = whole;
    if (base.endsWith(QStringLiteral(" …"))) base.chop(2);
    for (qsizetype end = base.size(); end > 0;) {
        end = base.lastIndexOf(QRegularExpression(QStringLiteral("\\s")), end - 1);
        if (end <= 0) break;
        const QString t = base.left(end).trimmed() + QStringLiteral(" …");
        l->setText(t);
        if (textFits(l)) return t;
    }
    // Not even the first word fits: as many of its letters as do.
    QString first = base.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
    while (first.size() > 1) {
        first.chop(1);
        const QString t = first + QStringLiteral("…");
        l->setText(t);
        if (textFits(l)) return t;
    }
    return first + QStringLiteral("…");
}

void fit(QLabel* l) {
    const QString whole = l->property(kWhole).toString();
    const QString tip = l->property(kTip).toString();
    const QString shown = shortened(l, whole);
    if (l->text() != shown) l->setText(shown);
    l->setToolTip(shown == whole ? tip : (tip.isEmpty() ? whole : tip));
}

// Calls its function again when the watched widget's room, font or style changes (never
// from inside that call, which may itself resize the widget).
class Refit : public QObject {
public:
    Refit(QObject* parent, std::function<void()> fit) : QObject(parent), m_fit(std::move(fit)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        const auto t = e->type();
        if ((t == QEvent::Resize || t == QEvent::FontChange || t == QEvent::StyleChange) && !m_busy) {
            m_busy = true;
            m_fit();
            m_busy = false;
        }
        return false;
    }

private:
    std::function<void()> m_fit;
    bool m_busy = false;
};

} // namespace

void refitOn(QWidget* widget, std::function<void()> fit) {
    widget->installEventFilter(new Refit(widget, std::move(fit)));
}

bool textFits(const QLabel* l) {
    if (l->text().isEmpty()) return true;
    if (l->wordWrap()) {
        const int lines = l->property(kLines).toInt();
        const QMargins m = l->contentsMargins();
        const int room = lines > 0 ? (lines - 1) * l->fontMetrics().lineSpacing() +
                                         l->fontMetrics().height() + m.top() + m.bottom()
                                   : l->height();
        return l->heightForWidth(l->width()) <= room;
    }
    const QSize need = l->sizeHint();
    return need.width() <= l->width() && l->fontMetrics().height() <= l->height();
}

void setFittedText(QLabel* l, const QString& whole, const QString& tip, int lines) {
    l->setProperty(kWhole, whole);
    l->setProperty(kLines, lines);
    l->setProperty(kTip, tip);
    if (!l->property(kWatched).toBool()) {
        l->setProperty(kWatched, true);
        refitOn(l, [l] { fit(l); });
    }
    fit(l);
}

void tipCutCells(QAbstractItemView* view) {
    if (view) view->setItemDelegate(new CutCellTips(view));
}

} // namespace hvx::views
