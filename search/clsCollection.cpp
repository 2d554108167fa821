#include "search/clsCollection.h"

#include "platform/RuntimeError.h"

namespace hvx {

void clsCollection::Clear() {
    m_lookup.clear();
    m_order = QStringList{QString()};
    m_values = QStringList{QString()};
}

void clsCollection::Add(const QString& value, const QString& key) {
    const qsizetype before = m_lookup.size();
    qint32& position = m_lookup[key];
    if (m_lookup.size() == before) return;
    position = qint32(m_order.size());
    m_order.append(key);
    m_values.append(value);
}

void clsCollection::AddAll(const clsCollection& other) {
    if (&other == this) return; // every key is there already
    reserve(m_order.size() - 1 + other.Count());
    for (qsizetype k = 1; k < other.m_order.size(); ++k) Add(other.m_values.at(k), other.m_order.at(k));
}

void clsCollection::reserve(qsizetype count) {
    m_lookup.reserve(count);
    m_order.reserve(count + 1);
    m_values.reserve(count + 1);
}

QString clsCollection::Key(qint32 index) const {
    if (index < 0 || index >= m_order.size()) throw RuntimeError(err::SubscriptOutOfRange);
    return m_order.at(index);
}

QString clsCollection::Value(qint32 index) const {
    if (index < 0 || index >= m_order.size()) throw RuntimeError(err::SubscriptOutOfRange);
    // Position 0 reads as the entry under the empty key, if one was added.
    return index == 0 ? ItemKey(QString()) : m_values.at(index);
}

QString clsCollection::ItemKey(const QString& key) const {
    const auto it = m_lookup.constFind(key);
    return it == m_lookup.constEnd() ? QString() : m_values.at(*it);
}

void clsCollection::setItemKey(const QString& key, const QString& value) {
    const auto it = m_lookup.constFind(key);
    if (it != m_lookup.constEnd()) m_values[*it] = value;
}

} // namespace hvx
