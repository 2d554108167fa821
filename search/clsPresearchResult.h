#pragma once
// The presearch word list of one register (and the merged list 0): entries 1..Count with
// five parallel fields, plus two lookups derived from them by BuildIgnore: the words the
// user did not choose (ignore set) and the match code of every word (filter set). The
// searches ask list 0 for each candidate word; both lookups are exact (case-sensitive),
// keyed by the trimmed, upper-cased word, so callers ask in that form.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace hvx {

class clsPresearchResult {
public:
    // Count 0 and every per-word array emptied (element 0 kept, unused); the lookups stay
    // as they were until the next BuildIgnore.
    void Init();
    qint32 Count() const { return m_Count; }

    // Fields of entry Index (1..Count); outside that range "", 0 or false.
    QString Wort(qint32 Index) const;
    qint16 Anzahl(qint32 Index) const;
    QString AnzahlBestand(qint32 Index) const;
    qint32 Filter(qint32 Index) const;
    bool Auswahl(qint32 Index) const;
    // Sets the choice of an entry in range, then always rebuilds the lookups.
    void setAuswahl(qint32 Index, bool value);

    // Appends "Wort|Anzahl|Auswahl|AnzahlBestand|Filter" (Auswahl "1" is chosen). A
    // frequency above 32767 raises RuntimeError(Overflow), a Filter that is no number
    // RuntimeError(TypeMismatch); the list is then unchanged.
    void Add(const QString& entry);
    // Number of the first entry whose trimmed, upper-cased word equals the given one; 0.
    qint16 Exist(const QString& Wort) const;
    // Rebuilds both lookups from the entries.
    void BuildIgnore();
    bool Ignore(const QString& Wort) const { return m_Ignore.contains(Wort); }
    qint32 FilterFromWort(const QString& Wort) const { return m_FilterSet.value(Wort, 0); }
    // Adds the word of one register or adds its frequency to the entry of the same word;
    // element Bestand of the ";"-separated per-register counts holds this frequency.
    void AddWortBestand(qint32 Bestand, const QString& Wort, qint16 Anzahl, qint32 Filter);
    // Exchanges two entries; nothing when either is out of range.
    void Swap(qint32 Index1, qint32 Index2);

private:
    bool inRange(qint32 i) const { return i >= 1 && i <= m_Count; }

    qint32 m_Count = 0;
    QList<QString> m_Wort{QString()};
    QList<qint16> m_Anzahl{0};
    QList<QString> m_AnzahlBestand{QString()};
    QList<bool> m_Auswahl{false};
    QList<qint32> m_Filter{0};
    QSet<QString> m_Ignore;
    QHash<QString, qint32> m_FilterSet;
};

} // namespace hvx
