#pragma once
// Rows numbered from 1 whose storage grows with their count, the way the format classes
// have always kept their per-format and per-column values: number 0 has storage but is
// never used, a write above the count raises the count, and storage never shrinks while
// the count does, so a read between count and storage returns what was last there.

#include "platform/RuntimeError.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace hvx {

template <typename Zeile>
class Nummernreihe {
public:
    Nummernreihe() { clear(); }

    qint16 anzahl() const { return m_anzahl; }
    // Sets the count and grows the storage to it; a negative count keeps the storage.
    void setAnzahl(qint16 value) {
        m_anzahl = value;
        wachse();
    }

    // Row i without touching the count; throws RuntimeError(SubscriptOutOfRange) outside
    // the storage.
    const Zeile& lesen(qint16 i) const {
        if (i < 0 || i > m_kapazitaet)
            throw RuntimeError(err::SubscriptOutOfRange);
        return m_zeilen[size_t(i)];
    }
    Zeile& lesen(qint16 i) { return const_cast<Zeile&>(std::as_const(*this).lesen(i)); }
    // Row i for writing; raises the count to i when it is lower. Negative i throws.
    Zeile& schreiben(qint16 i) {
        if (i < 0)
            throw RuntimeError(err::SubscriptOutOfRange);
        if (i > m_anzahl)
            setAnzahl(i);
        return m_zeilen[size_t(i)];
    }

    // Count 0 and storage for numbers 0 and 1, every row as new.
    void clear() {
        m_anzahl = 0;
        m_kapazitaet = 1;
        m_zeilen.assign(2, Zeile{});
    }
    // Rows behind i move down by one, the old last row becomes new and the count drops.
    // Numbers outside 1..count change nothing.
    void entferne(qint16 i) {
        if (i < 1 || i > m_anzahl)
            return;
        for (qint16 k = qint16(i + 1); k <= m_anzahl; ++k)
            m_zeilen[size_t(k - 1)] = std::move(m_zeilen[size_t(k)]);
        m_zeilen[size_t(m_anzahl)] = Zeile{};
        --m_anzahl;
    }

private:
    void wachse() {
        if (m_kapazitaet >= m_anzahl)
            return;
        m_zeilen.resize(size_t(m_anzahl) + 1);
        m_kapazitaet = m_anzahl;
    }

    qint16 m_anzahl = 0;
    qint32 m_kapazitaet = 1;
    std::vector<Zeile> m_zeilen;
};

} // namespace hvx
