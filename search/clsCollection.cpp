#include "search/clsCollection.h"

#include "platform/RuntimeError.h"

#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace hvx {

namespace {
quint64 hashOf(const QString& key) { return quint64(qHash(key)); }
quint32 tagOf(quint64 h) { return quint32(h >> 32) ^ quint32(h); }
} // namespace

void clsCollection::Clear() {
    m_order = QStringList{QString()};
    m_values = QStringList{QString()};
    m_hashes.assign(1, 0);
    m_slots.clear();
}

namespace {

// Frees what it is handed, one batch after another, on a thread of its own that lives as
// long as the program.
class Disposer {
public:
    static Disposer& instance() {
        static Disposer* d = new Disposer; // like its thread, never ends
        return *d;
    }
    void post(std::function<void()> drop) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(drop));
        }
        m_ready.notify_one();
    }

private:
    Disposer() {
        std::thread([this] {
            for (;;) {
                std::function<void()> next;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_ready.wait(lock, [this] { return !m_queue.empty(); });
                    next = std::move(m_queue.front());
                    m_queue.pop_front();
                }
                next = nullptr; // frees what the function holds
            }
        }).detach();
    }
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_queue;
};

// Below this a list is freed at once: handing it over (an allocation, a lock and a
// wake-up) costs about as much. A hit list of 5,000 marks took 0.3-0.5 ms to free.
constexpr qint32 kClearSoonFrom = 1000;

} // namespace

void clsCollection::ClearSoon() {
    if (Count() < kClearSoonFrom) {
        Clear();
        return;
    }
    auto old = std::make_shared<clsCollection>();
    std::swap(*old, *this);
    Disposer::instance().post([old = std::move(old)] {});
}

std::size_t clsCollection::probe(const QString& key, quint64 h) const {
    const quint32 tag = tagOf(h);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = std::size_t(h) & mask;
    for (; m_slots[i] != 0; i = (i + 1) & mask)
        if (quint32(m_slots[i] >> 32) == tag && m_order.at(qint32(quint32(m_slots[i]))) == key) break;
    return i;
}

qint32 clsCollection::find(const QString& key) const {
    if (m_slots.empty()) return 0;
    return qint32(quint32(m_slots[probe(key, hashOf(key))]));
}

void clsCollection::rehash(qsizetype count) {
    std::size_t size = 16;
    while (size < std::size_t(count) * 2) size *= 2;
    if (size <= m_slots.size()) return;
    m_slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (qsizetype position = 1; position < m_order.size(); ++position) {
        const quint64 h = m_hashes[std::size_t(position)];
        std::size_t i = std::size_t(h) & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = quint64(tagOf(h)) << 32 | quint32(position);
    }
}

void clsCollection::Add(const QString& value, const QString& key) { Add(QString(value), QString(key)); }

void clsCollection::Add(QString&& value, QString&& key) {
    // At most half full, so that a probe ends soon at a free slot.
    if (2 * std::size_t(m_order.size()) > m_slots.size()) rehash(2 * m_order.size());
    addMoved(value, key, hashOf(key));
}

void clsCollection::addMoved(QString& value, QString& key, quint64 h) {
    const std::size_t i = probe(key, h);
    if (m_slots[i] != 0) return;
    m_slots[i] = quint64(tagOf(h)) << 32 | quint32(m_order.size());
    m_order.append(std::move(key));
    m_values.append(std::move(value));
    m_hashes.push_back(h);
}

template <typename AddOne>
void clsCollection::addEach(const clsCollection& other, AddOne addOne) {
    reserve(m_order.size() - 1 + other.Count());
    // The slots lie scattered in memory: they are asked for some entries ahead, so that
    // the reads overlap instead of waiting one after another.
    constexpr qsizetype kAhead = 8;
    const qsizetype n = other.m_order.size();
    const std::size_t mask = m_slots.size() - 1;
    for (qsizetype k = 1; k < n; ++k) {
        if (k + kAhead < n) __builtin_prefetch(&m_slots[std::size_t(other.m_hashes[std::size_t(k + kAhead)]) & mask]);
        addOne(k, other.m_hashes[std::size_t(k)]);
    }
}

void clsCollection::AddAll(const clsCollection& other) {
    if (&other == this) return; // every key is there already
    addEach(other, [&](qsizetype k, quint64 h) {
        QString value = other.m_values.at(k), key = other.m_order.at(k);
        addMoved(value, key, h);
    });
}

void clsCollection::AddAll(clsCollection&& other) {
    if (&other == this) return;
    if (Count() == 0) {
        // An empty list takes the other whole: the same entries in the same order.
        std::swap(*this, other);
    } else {
        // Taking the texts saves counting each one's users up here and down again when the
        // other list is cleared.
        addEach(other, [&](qsizetype k, quint64 h) { addMoved(other.m_values[k], other.m_order[k], h); });
    }
    other.Clear();
}

void clsCollection::reserve(qsizetype count) {
    // Growing by at least half again: lists gathered part by part would otherwise be
    // copied and rehashed whole for every part.
    if (2 * std::size_t(count) > m_slots.size()) rehash(std::max(count, qsizetype(m_slots.size())));
    if (m_order.capacity() < count + 1) {
        const qsizetype room = std::max(count + 1, m_order.capacity() * 3 / 2);
        m_order.reserve(room);
        m_values.reserve(room);
        m_hashes.reserve(std::size_t(room));
    }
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
    const qint32 position = find(key);
    return position == 0 ? QString() : m_values.at(position);
}

void clsCollection::setItemKey(const QString& key, const QString& value) {
    const qint32 position = find(key);
    if (position != 0) m_values[position] = value;
}

} // namespace hvx
