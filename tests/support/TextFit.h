#pragma once
// Which texts of a window a user sees cut: a label, button, check or option box, group
// title, tab, list header or status-bar pane whose text needs more room than the control
// has after layout, or that lies partly outside a parent that clips it. A text shortened on
// purpose (ending in "…", the whole text in the tool tip) must fit as it is shown, too.

#include <QAbstractButton>
#include <algorithm>
#include <QAbstractItemView>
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
#include <QTabWidget>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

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

// How much of `w`'s width and height its ancestors up to `window` hide (a scrolled viewport
// shows what lies outside it by scrolling, so it hides nothing).
inline QSize hiddenByParents(const QWidget* w, const QWidget* window) {
    QRect r = w->rect();
    QRect visible = r;
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
        r.translate(child->pos());
        visible.translate(child->pos());
        if (qobject_cast<const QAbstractScrollArea*>(p)) break;
        if (p->parentWidget() && qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(p->parentWidget())->viewport() == p)
            break;
        visible &= p->rect();
        if (p == window) break;
    }
    return QSize(r.width() - visible.width(), r.height() - visible.height());
}

// An elided text with its whole text in the tool tip.
inline bool elidedWithTip(const QString& text, const QString& tip) {
    if (!text.endsWith(QChar(0x2026))) return false;
    const QString kept = text.chopped(1).trimmed();
    return !tip.isEmpty() && tip.startsWith(kept) && tip.size() > kept.size();
}

// The text a label, button, group box or bar of tabs holds (its tabs' texts joined).
inline QString heldText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        auto* tool = qobject_cast<const QToolButton*>(b);
        return tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : b->text();
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* t = qobject_cast<const QTabBar*>(w)) {
        QStringList tabs;
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i)) tabs << t->tabText(i);
        return tabs.join(QLatin1Char(' '));
    }
    return {};
}

} // namespace textfit

// The tool tip the user sees resting the pointer on the cell `index` of `view` (blank: none).
inline QString cellTip(QAbstractItemView* view, const QModelIndex& index) {
    QToolTip::hideText();
    const QPoint at = view->visualRect(index).center();
    QHelpEvent rest(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    // A tip that was shown before fades out a little later: only the one shown now counts.
    const bool shown = QApplication::sendEvent(view->viewport(), &rest) && rest.isAccepted();
    return shown && QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The cells of `view` whose text is plainly too wide for its cell (`cut`) or plainly fits
// it, with room to spare (`whole`); cells near the edge are in neither.
struct CellFit {
    QList<QModelIndex> cut, whole;
};
inline CellFit cellFit(QAbstractItemView* view) {
    CellFit fit;
    QAbstractItemModel* m = view->model();
    const QFontMetrics fm(view->font());
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            const QString text = i.data().toString();
            const QRect cell = view->visualRect(i);
            if (text.isEmpty() || cell.isEmpty()) continue;
            const int need = fm.horizontalAdvance(text);
            if (need > cell.width()) fit.cut << i;
            else if (need + 24 < cell.width()) fit.whole << i;
        }
    return fit;
}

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
        if (!w->isVisibleTo(window)) continue;
        if (w->width() <= 0 || w->height() <= 0) {
            // A control squeezed to nothing shows none of its text.
            const QString held = textfit::heldText(w);
            if (!held.trimmed().isEmpty()) note(w, held, w->sizeHint(), w->size());
            continue;
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().trimmed().isEmpty()) continue;
            const QSize has = l->size() - hiddenByParents(l, window);
            if (l->wordWrap()) {
                const QSize need(0, l->heightForWidth(l->width()));
                if (need.height() > has.height() || has.width() < l->width()) note(l, l->text(), need, has);
            } else {
                const QSize need = l->sizeHint();
                if (need.width() > has.width() || l->fontMetrics().height() > has.height()) note(l, l->text(), need, has);
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().trimmed().isEmpty()) continue;
            if (qobject_cast<QToolButton*>(b) && static_cast<QToolButton*>(b)->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            const QSize need(b->fontMetrics().horizontalAdvance(painted(b->text())), b->fontMetrics().height());
            // The room the style leaves the text: the control less its frame, box or indicator.
            const QSize hidden = hiddenByParents(b, window);
            int room = b->width() - hidden.width();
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
            if (need.width() > room || need.height() > b->height() - hidden.height())
                note(b, b->text(), need, QSize(room, b->height() - hidden.height()));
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

// The four sans-serif families of the tests' font file: a fresh machine's DejaVu Sans and
// what Debian desktops bring besides.
inline const char* const kDesktopFamilies[] = {"DejaVu Sans", "Noto Sans", "Liberation Sans", "Nimbus Sans"};

// The widget font of a desktop whose sans-serif is `family`, at the size the platform gives,
// for the windows opened while it lives.
struct WidgetFont {
    QFont saved = QApplication::font();
    explicit WidgetFont(const QString& family) {
        QFont f = saved;
        f.setFamilies({family});
        QApplication::setFont(f);
    }
    ~WidgetFont() { QApplication::setFont(saved); }
    WidgetFont(const WidgetFont&) = delete;
    WidgetFont& operator=(const WidgetFont&) = delete;
};

// Whether `name` is the font database's entry of `family` (a family of several foundries is
// listed once per foundry: "Nimbus Sans [URW ]").
inline bool isFamily(const QString& name, const QString& family) {
    return name == family || name.startsWith(family + QStringLiteral(" ["));
}
// Whether the process has `family` from its font file, and the widget font now is it.
inline bool familyInUse(const QString& family) {
    const QStringList all = QFontDatabase::families();
    return std::any_of(all.begin(), all.end(), [&](const QString& f) { return isFamily(f, family); }) &&
           isFamily(QFontInfo(QApplication::font()).family(), family);
}

// Collects the cut texts of windows under one family and language, each named with the
// window (and its tab page), the control and the family.
struct WindowTextCheck {
    QString family, language;
    QStringList failures;

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // Shows `window` and checks it as it is, and each page of its tabs that the user can
    // switch to (a tab widget's, or a bar of tabs that switches pages of its own).
    void check(QWidget* window, const QString& name) {
        window->show();
        settle();
        const auto one = [&](const QString& where) {
            for (const QString& cut : cutTexts(window))
                failures << QStringLiteral("%1 [%2, %3]: %4").arg(where, family, language, cut);
        };
        QList<QTabBar*> bars;
        for (QTabBar* t : window->findChildren<QTabBar*>())
            if (t->isVisibleTo(window) && t->isEnabled() && t->count() > 1) bars << t;
        if (bars.isEmpty()) {
            one(name);
            return;
        }
        for (QTabBar* t : bars) {
            const int shown = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabEnabled(i) || !t->isTabVisible(i)) continue;
                t->setCurrentIndex(i);
                settle();
                one(name + QStringLiteral(" / ") + textfit::painted(t->tabText(i)));
            }
            t->setCurrentIndex(shown);
            settle();
        }
    }
    std::string report() const {
        return QStringLiteral("%1 texts cut:\n%2").arg(failures.size()).arg(failures.join(QLatin1Char('\n'))).toStdString();
    }
};

} // namespace testsupport
