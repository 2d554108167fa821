#pragma once
// The presearch word list of one register (and the merged list 0): entries 1..Count with
// five parallel fields. The search object owns 101 of them and resets them on Init.
//
// Only the word list and its reset live here so far; the filling, merging, choice and
// the ignore and filter lookups come with the presearch.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace hvx {

class clsPresearchResult {
public:
    // Count 0 and every per-word array emptied (element 0 kept, unused).
    void Init();
    qint32 Count() const { return m_Count; }

private:
    qint32 m_Count = 0;
    QList<QString> m_Wort{QString()};
    QList<qint16> m_Anzahl{0};
    QList<QString> m_AnzahlBestand{QString()};
    QList<bool> m_Auswahl{false};
    QList<qint32> m_Filter{0};
};

} // namespace hvx
