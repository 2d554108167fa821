#pragma once
// The search library's keyed list of texts: a lookup from an exact (case-sensitive) key
// to a value that also remembers the order in which keys were first added, so entries
// read back by position 1..Count as well as by key. The hit lists of the search object
// are of this kind: one entry per mark, the mark's id as key, the first entry of an id wins.

#include <QString>
#include <QStringList>
#include <vector>

namespace hvx {

class clsCollection {
public:
    // Removes every entry; position 0 (the empty key) remains.
    void Clear();
    // As Clear, but a long list's texts are freed on a background thread: a new search
    // need not wait while the last one's hundred thousand hits are freed one by one.
    void ClearSoon();
    // Adds `value` under `key` at the next position; a key already present changes
    // nothing and reports nothing (the first value stays).
    void Add(const QString& value, const QString& key);
    // The same, taking the texts.
    void Add(QString&& value, QString&& key);
    qint32 Count() const { return qint32(m_order.size() - 1); }

    // The key at a position 0..Count (0 gives the empty text); any other position raises
    // RuntimeError(SubscriptOutOfRange).
    QString Key(qint32 index) const;
    // The value of the entry at a position, with the same range rule.
    QString Value(qint32 index) const;
    QString Item(qint32 index) const { return Value(index); }

    // The value under a key; a missing key reads as the empty text and is not entered.
    QString ItemKey(const QString& key) const;
    // Replaces the value under a key, which keeps its position; a missing key is ignored,
    // so that no entry ever exists without a position.
    void setItemKey(const QString& key, const QString& value);
    bool Exist(const QString& key) const { return find(key) != 0; }
    // The position 1..Count of a key, 0 when it is absent.
    qint32 Position(const QString& key) const { return find(key); }

    // Adds every entry of `other` in its order, as Add one by one would.
    void AddAll(const clsCollection& other);
    // The same, taking the texts from `other`, which is left empty.
    void AddAll(clsCollection&& other);
    // Makes room for `count` entries in all.
    void reserve(qsizetype count);

private:
    // The slot of `key` with hash `h`, or the free slot where it would go.
    std::size_t probe(const QString& key, quint64 h) const;
    // The position of `key` (0: absent).
    qint32 find(const QString& key) const;
    // Rebuilds the table for at least `count` entries.
    void rehash(qsizetype count);
    // Add with the key's hash known, the table already large enough, taking the texts
    // (left as they were when the key is present).
    void addMoved(QString& value, QString& key, quint64 h);
    // Makes room for `other` and calls addOne(position in other, hash) for each of its
    // entries in order.
    template <typename AddOne>
    void addEach(const clsCollection& other, AddOne addOne);

    // Keys and values by position; position 0 holds the empty key and is never an entry.
    QStringList m_order{QString()};
    QStringList m_values{QString()};
    // The keys' hashes by position, so that a rehash or a copy into another list need not
    // hash the texts again.
    std::vector<quint64> m_hashes{0};
    // Positions by key: an open table of (hash tag << 32 | position), 0 free. The tag lets
    // a probe pass other keys without reading their text; a hit list of a hundred
    // thousand ids is filled and copied several times per search.
    std::vector<quint64> m_slots;
};

} // namespace hvx
