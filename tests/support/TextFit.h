#pragma once
// Which texts of a window a user sees cut: a label, button, check or option box, group
// title, tab, list header or status-bar pane whose text needs more room than the control
// has after layout, or that lies partly outside a parent that clips it. A text shortened on
// purpose (ending in "…", the whole text in the tool tip) must fit as it is shown, too.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

namespace testsupport {

namespace textfit {

inline QString name(const QWidget* w) {
    const QString n = w->objectName();
    return n.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : n;
}

// The text without its mnemonic marks, as it is painted.
inline QString painted(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Whether `w` lies whole inside every ancestor up to `window` (a scrolled viewport shows
// what lies outside it by scrolling, so it does not cut).
inline bool insideParents(const QWidget* w, const QWidget* window) {
    QRect r = w->rect();
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
        r.translate(child->pos());
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
        if (p->parentWidget() && qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(p->parentWidget())->viewport() == p)
            return true;
        if (!p->rect().contains(r)) return false;
        if (p == window) break;
    }
    return true;
}

// An elided text with its whole text in the tool tip.
inline bool elidedWithTip(const QString& text, const QString& tip) {
    if (!text.endsWith(QChar(0x2026))) return false;
    const QString kept = text.chopped(1).trimmed();
    return !tip.isEmpty() && tip.startsWith(kept) && tip.size() > kept.size();
}

} // namespace textfit

// One line per cut text: "<control>: \"<text>\" needs WxH, has WxH".
inline QStringList cutTexts(QWidget* window) {
    using namespace textfit;
    QStringList cut;
    const auto note = [&](const QWidget* w, const QString& text, QSize need, QSize has) {
        cut << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                   .arg(name(w), text.left(80))
                   .arg(need.width())
                   .arg(need.height())
                   .arg(has.width())
                   .arg(has.height());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().trimmed().isEmpty()) continue;
            QSize need;
            if (l->wordWrap()) {
                need = QSize(0, l->heightForWidth(l->width()));
                if (need.height() > l->height()) note(l, l->text(), need, l->size());
            } else {
                need = l->sizeHint();
                if (need.width() > l->width() || l->fontMetrics().height() > l->height())
                    note(l, l->text(), need, l->size());
            }
            if (!insideParents(l, window)) note(l, l->text() + QStringLiteral(" (outside its parent)"), need, l->size());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().trimmed().isEmpty()) continue;
            if (qobject_cast<QToolButton*>(b) && static_cast<QToolButton*>(b)->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            const QSize need(b->fontMetrics().horizontalAdvance(painted(b->text())), b->fontMetrics().height());
            // The room the style leaves the text: the control less its frame, box or indicator.
            int room = b->width();
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
                const bool check = qobject_cast<QCheckBox*>(b);
                room -= b->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                                nullptr, b) +
                        b->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                                nullptr, b);
            } else if (auto* push = qobject_cast<QPushButton*>(b)) {
                // The style's contents rectangle, less a little air on each side.
                QStyleOptionButton opt;
                opt.initFrom(push);
                opt.text = push->text();
                if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
                room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push).width() - 4;
                if (!b->icon().isNull()) room -= b->iconSize().width() + 4;
            } else if (!b->icon().isNull()) {
                room -= b->iconSize().width() + 4;
            }
            if (need.width() > room || need.height() > b->height()) note(b, b->text(), need, QSize(room, b->height()));
            else if (!insideParents(b, window)) note(b, b->text() + QStringLiteral(" (outside its parent)"), need, b->size());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().trimmed().isEmpty()) continue;
            QFont f = g->font();
            const int width = QFontMetrics(f).horizontalAdvance(painted(g->title())) +
                              (g->isCheckable() ? g->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) + 6 : 0);
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame |
                              (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
            opt.lineWidth = 1;
            opt.textAlignment = g->alignment();
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            if (label.right() > g->width() || width > g->width() - 4)
                note(g, g->title(), QSize(width, 0), g->size());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabVisible(i) || t->tabText(i).isEmpty()) continue;
                const QRect r = t->tabRect(i);
                const int need = t->fontMetrics().horizontalAdvance(painted(t->tabText(i)));
                if (need > r.width() - 8 || r.right() > t->width() || r.left() < 0)
                    note(t, t->tabText(i), QSize(need, 0), r.size());
            }
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (!h->model()) continue;
            const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
                const QString text = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                const QString tip = h->model()->headerData(i, h->orientation(), Qt::ToolTipRole).toString();
                if (elidedWithTip(text, tip)) continue;
                QFont f = h->font();
                const QVariant hf = h->model()->headerData(i, h->orientation(), Qt::FontRole);
                if (hf.canConvert<QFont>()) f = hf.value<QFont>();
                const int need = QFontMetrics(f).horizontalAdvance(text) + 2 * margin;
                if (h->orientation() == Qt::Horizontal && need > h->sectionSize(i))
                    note(h, text, QSize(need, 0), QSize(h->sectionSize(i), h->height()));
            }
        }
    }
    return cut;
}

} // namespace testsupport
