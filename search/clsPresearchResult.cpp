/*
 * Keeps a numbered word list in parallel arrays and derives from it a set of unchosen words and a
 * table of codes by word. Add appends an entry, AddWortBestand merges a register's count into the
 * entry of the same word, and Swap exchanges whole entries. Their changes reach Ignore and
 * FilterFromWort only through BuildIgnore, which setAuswahl runs by itself and which other callers
 * have to run after filling the list.
 */
#include "search/clsPresearchResult.h"

#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <QStringList>

namespace hvx {

namespace {

// The one key form for Exist and BuildIgnore, so that both agree on which entries are the same
// word.
QString keyOf(const QString& w) { return UCase(vb::Trim(w)); }

} // namespace

void clsPresearchResult::Init() {
    m_Count = 0;
    // The filler at index 0 lets entry number and array index be equal.
    m_Wort = {QString()};
    m_Anzahl = {0};
    m_AnzahlBestand = {QString()};
    m_Auswahl = {false};
    m_Filter = {0};
}

QString clsPresearchResult::Wort(qint32 i) const { return inRange(i) ? m_Wort.at(i) : QString(); }
qint16 clsPresearchResult::Anzahl(qint32 i) const { return inRange(i) ? m_Anzahl.at(i) : qint16(0); }
QString clsPresearchResult::AnzahlBestand(qint32 i) const { return inRange(i) ? m_AnzahlBestand.at(i) : QString(); }
qint32 clsPresearchResult::Filter(qint32 i) const { return inRange(i) ? m_Filter.at(i) : 0; }
bool clsPresearchResult::Auswahl(qint32 i) const { return inRange(i) && m_Auswahl.at(i); }

void clsPresearchResult::setAuswahl(qint32 i, bool value) {
    if (inRange(i)) m_Auswahl[i] = value;
    BuildIgnore();
}

void clsPresearchResult::Add(const QString& entry) {
    const QStringList parts = (entry + QStringLiteral("|||")).split(u'|');
    const double anzahl = vb::roundHalfEven(vb::Val(parts.at(1)));
    // Tested before narrowing, since 40000 cast to qint16 would become -25536.
    if (anzahl > 32767 || anzahl < -32768) throw RuntimeError(err::Overflow);
    bool ok = false;
    const QString filterText = vb::Trim(parts.at(4));
    const double filter = filterText.toDouble(&ok);
    if (!ok) throw RuntimeError(err::TypeMismatch);
    // Both checks come before the first append, because a throw in between would leave the arrays
    // with different lengths.
    ++m_Count;
    m_Wort.append(parts.at(0));
    m_Anzahl.append(qint16(anzahl));
    m_Auswahl.append(parts.at(2) == QLatin1String("1"));
    m_AnzahlBestand.append(parts.at(3));
    m_Filter.append(qint32(vb::roundHalfEven(filter)));
}

qint16 clsPresearchResult::Exist(const QString& w) const {
    const QString key = keyOf(w);
    for (qint32 i = 1; i <= m_Count; ++i)
        if (keyOf(m_Wort.at(i)) == key) return qint16(i);
    return 0;
}

void clsPresearchResult::BuildIgnore() {
    m_Ignore.clear();
    m_FilterSet.clear();
    for (qint32 i = 1; i <= m_Count; ++i) {
        const QString k = keyOf(m_Wort.at(i));
        // One unchosen entry is enough to ignore a word, even if another entry of it is chosen.
        if (!m_Auswahl.at(i)) m_Ignore.insert(k);
        // Two entries of one word: the first one's code stays.
        if (!m_FilterSet.contains(k)) m_FilterSet.insert(k, m_Filter.at(i));
    }
}

void clsPresearchResult::AddWortBestand(qint32 Bestand, const QString& w, qint16 anzahl, qint32 filter) {
    if (Bestand < 0 || Bestand > 100) throw RuntimeError(err::SubscriptOutOfRange);
    // An entry already there keeps its choice and its code; the filter argument counts only for a
    // new word.
    const qint16 i = Exist(w);
    if (i == 0) {
        // Register 3 with frequency 7 gives ";;;7": the position in the list is the register.
        QStringList perBestand(Bestand + 1);
        perBestand[Bestand] = QString::number(anzahl);
        Add(w + u'|' + QString::number(anzahl) + QStringLiteral("|1|") + perBestand.join(u';') + u'|' +
            QString::number(filter));
        return;
    }
    const int sum = int(m_Anzahl.at(i)) + anzahl;
    if (sum > 32767 || sum < -32768) throw RuntimeError(err::Overflow);
    QStringList perBestand = m_AnzahlBestand.at(i).split(u';');
    while (perBestand.size() <= Bestand) perBestand.append(QString());
    // The register's element is replaced while the total grows, so the two agree only if each
    // register reports a word once.
    perBestand[Bestand] = QString::number(anzahl);
    m_Anzahl[i] = qint16(sum);
    m_AnzahlBestand[i] = perBestand.join(u';');
}

void clsPresearchResult::Swap(qint32 a, qint32 b) {
    if (!inRange(a) || !inRange(b)) return;
    m_Wort.swapItemsAt(a, b);
    m_Anzahl.swapItemsAt(a, b);
    m_AnzahlBestand.swapItemsAt(a, b);
    m_Auswahl.swapItemsAt(a, b);
    m_Filter.swapItemsAt(a, b);
}

} // namespace hvx
