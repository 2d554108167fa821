#include "LiveServerStory.h"

#include <QSet>

namespace hvx {

namespace {

double storyAmount(const QString& text) { return QString(text).trimmed().replace(u',', u'.').toDouble(); }

QString lastOf(const OrderEvent& e) { return QString::number(int(e.kind)) + u'/' + e.part; }

QString storyNames(const QStringList& ids) {
    QStringList shown = ids.mid(0, 5);
    if (ids.size() > 5) shown << QStringLiteral("…");
    return shown.join(u',');
}

} // namespace

QString OrderStories::stepName(OrderEvent::Kind kind) {
    switch (kind) {
    case OrderEvent::Issue: return QStringLiteral("ISSUE");
    case OrderEvent::Count: return QStringLiteral("COUNT");
    case OrderEvent::Delivery: return QStringLiteral("DELIVERY");
    case OrderEvent::Confirm: return QStringLiteral("CONFIRM");
    case OrderEvent::Cancel: return QStringLiteral("CANCEL");
    case OrderEvent::None: break;
    }
    return {};
}

QString OrderStories::check(const OrderEvent& e) const {
    if (e.kind == OrderEvent::None || e.kind == OrderEvent::Issue) return {};
    // Every step of a story is told under the number it belongs to, one this server handed
    // out: a step under no number, or under one of the client's own making, belongs to no
    // order the vendor could charge, confirm or close.
    if (e.nr.trimmed().isEmpty()) return QStringLiteral("a %1 naming no order number").arg(stepName(e.kind));
    const auto it = m_stories.constFind(e.nr);
    if (it == m_stories.cend())
        return QStringLiteral("a %1 under order %2, a number this server never handed out").arg(stepName(e.kind), e.nr);
    const Story& s = *it;
    if (s.cancelled) {
        switch (e.kind) {
        case OrderEvent::Cancel: return QStringLiteral("a second CANCEL of order %1").arg(e.nr);
        case OrderEvent::Confirm: return QStringLiteral("a CONFIRM of order %1 after its CANCEL").arg(e.nr);
        default: return QStringLiteral("a request under order %1 after its CANCEL").arg(e.nr);
        }
    }
    switch (e.kind) {
    case OrderEvent::Cancel:
        if (s.confirms > 0) return QStringLiteral("a CANCEL of order %1 after its CONFIRM").arg(e.nr);
        return {};
    case OrderEvent::Delivery:
        if (e.idsKnown && s.countKnown) {
            QStringList foreign;
            for (const QString& id : e.ids)
                if (!s.countIds.contains(id)) foreign << id;
            // A delivery in chunks names its marks chunk by chunk; each must be counted.
            if (!foreign.isEmpty())
                return QStringLiteral("a delivery under order %1 of marks its last count did not name (%2)")
                    .arg(e.nr, storyNames(foreign));
        }
        return {};
    case OrderEvent::Confirm: {
        if (s.confirms > 0 && !s.delivered)
            return QStringLiteral("a second CONFIRM of order %1 without a delivery since the first").arg(e.nr);
        // A confirmation at no price (the self-test's cycles) charges nothing; one that
        // charges stands for a delivery, under its number or, for a logo order, with another
        // order's data since its number was handed out.
        if (!s.delivered && storyAmount(e.price) > 0 && !(s.logoOrder && m_logoDeliveries > s.logosOutAtIssue))
            return QStringLiteral("a CONFIRM of order %1 at %2 with nothing delivered under it").arg(e.nr, e.price);
        if (s.delivered && s.deliveredFormat == 7 && storyAmount(e.price) != storyAmount(s.deliveredPrice))
            return QStringLiteral("a CONFIRM of order %1 at %2, not at the price %3 its preselection reply quoted")
                .arg(e.nr, e.price, s.deliveredPrice);
        if (s.delivered && s.deliveryKnown && s.countKnown &&
            QSet<QString>(s.deliveredIds.cbegin(), s.deliveredIds.cend()) !=
                QSet<QString>(s.countIds.cbegin(), s.countIds.cend()))
            return QStringLiteral("a CONFIRM of order %1 for a delivery of other marks (%2) than its last count named (%3)")
                .arg(e.nr, storyNames(s.deliveredIds), storyNames(s.countIds));
        if (s.delivered && s.countPriced && s.deliveredFormat >= 2 && s.deliveredFormat <= 5) {
            const double confirmed = storyAmount(e.price);
            bool shown = storyAmount(s.countPrices[std::size_t(s.deliveredFormat - 2)]) == confirmed;
            // The quick list of a paid search is delivered as a list at the full format's price.
            if (s.deliveredFormat == 2 && storyAmount(s.countPrices[2]) == confirmed) shown = true;
            if (!shown)
                return QStringLiteral("a CONFIRM of order %1 at %2, a price its last count did not show").arg(e.nr, e.price);
        } else if (!s.counted && !s.quoted.isEmpty() && storyAmount(s.quoted) != storyAmount(e.price)) {
            return QStringLiteral("a CONFIRM of order %1 at %2, not at the price %3 quoted for it").arg(e.nr, e.price, s.quoted);
        }
        return {};
    }
    default: return {};
    }
}

void OrderStories::apply(const OrderEvent& e) {
    if (e.kind == OrderEvent::None || e.nr.isEmpty()) return;
    if (e.kind == OrderEvent::Issue) {
        Story s;
        s.quoted = e.price;
        s.logoOrder = e.logos;
        s.logosOutAtIssue = m_logoDeliveries;
        s.last = lastOf(e);
        s.steps << stepName(e.kind);
        if (!m_stories.contains(e.nr)) m_handedOut << e.nr;
        m_stories.insert(e.nr, s);
        return;
    }
    if (e.kind == OrderEvent::Delivery && e.logos) ++m_logoDeliveries;
    const auto it = m_stories.find(e.nr);
    if (it == m_stories.end()) return; // a number this server never handed out has no story here
    Story& s = *it;
    const bool continued = s.last == lastOf(e);
    switch (e.kind) {
    case OrderEvent::Count:
        // A count in chunks (the logo count of a long id list) is one count.
        if (continued && !e.priced) s.countIds += e.ids;
        else s.countIds = e.ids;
        s.counted = true;
        s.countKnown = e.idsKnown;
        if (e.priced) {
            s.countPrices = e.prices;
            s.countPriced = true;
        }
        // A delivery that was not confirmed is not bought; the next count starts afresh.
        s.delivered = false;
        s.deliveredIds.clear();
        break;
    case OrderEvent::Delivery:
        if (continued && s.delivered) {
            s.deliveredIds += e.ids;
            s.deliveryKnown = s.deliveryKnown && e.idsKnown;
        } else {
            s.deliveredIds = e.ids;
            s.deliveryKnown = e.idsKnown;
        }
        s.delivered = true;
        s.deliveredFormat = e.format;
        s.deliveredPrice = e.price;
        break;
    case OrderEvent::Confirm:
        ++s.confirms;
        s.delivered = false;
        s.deliveredIds.clear();
        break;
    case OrderEvent::Cancel: s.cancelled = true; break;
    default: break;
    }
    s.last = lastOf(e);
    s.steps << stepName(e.kind);
}

void OrderStories::heard(const QString& nr) {
    if (const auto it = m_stories.find(nr); it != m_stories.end()) it->heard = true;
}

QStringList OrderStories::endOfRun() {
    QStringList out;
    for (const QString& nr : std::as_const(m_handedOut)) {
        Story& s = m_stories[nr];
        if (s.cancelled || s.confirms > 0 || !s.heard || s.told) continue;
        s.told = true;
        out << QStringLiteral("order %1 left open after %2: neither a CONFIRM nor a CANCEL closed it")
                   .arg(nr, s.steps.join(u' '));
    }
    return out;
}

} // namespace hvx
