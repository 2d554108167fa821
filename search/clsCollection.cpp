#include "search/clsCollection.h"

#include "platform/RuntimeError.h"

namespace hvx {

void clsCollection::Clear() {
    m_lookup.clear();
    m_order = QStringList{QString()};
}

void clsCollection::Add(const QString& value, const QString& key) {
    if (m_lookup.contains(key)) return;
    m_lookup.insert(key, value);
    m_order.append(key);
}

QString clsCollection::Key(qint32 index) const {
    if (index < 0 || index >= m_order.size()) throw RuntimeError(err::SubscriptOutOfRange);
    return m_order.at(index);
}

QString clsCollection::Value(qint32 index) const { return m_lookup.value(Key(index)); }

QString clsCollection::ItemKey(const QString& key) const { return m_lookup.value(key); }

void clsCollection::setItemKey(const QString& key, const QString& value) {
    auto it = m_lookup.find(key);
    if (it != m_lookup.end()) *it = value;
}

} // namespace hvx
