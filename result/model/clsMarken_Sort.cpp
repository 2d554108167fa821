// Sorting of a hit list: one text key per mark, then the order map is rebuilt so that
// mark number 1 addresses the first mark of the new order. The per-mark data never moves.
//
// The order is that of a selection sort over the keys (ascending, descending for the
// reference key) which exchanges only on a strict difference: each position u takes the
// first-placed extreme key of the positions u..n. Callers see that order, including its
// instability among equal keys (keys B, B, A come out as slots 3, 2, 1), so it is kept
// exactly; a tournament tree finds each pick in O(log n) instead of a linear scan.
#include "result/model/clsMarken.h"

#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "result/model/modString.h"
#include "result/model/modVolltext.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hvx {

namespace {

QString answerKey(hvx_Antwort answer, const QString& hit) {
    switch (answer) {
    case hvx_antwort_Ja: return u'A' + hit;
    case hvx_antwort_Hinweis: return u'B' + hit;
    case hvx_antwort_Nein: return u'C' + hit;
    case hvx_antwort_Unbeantwortet: return u'D' + hit;
    default: return QString::number(qint32(answer));
    }
}

// Percentages kept as short references sort by value: "5" -> "005", "85%" -> "085".
QString referenceKey(const QString& ref) {
    if (ref.isEmpty() || ref.size() > 4) return UCase(ref);
    QString rest = ref;
    rest.remove(u'%');
    bool ok = false;
    const double v = vb::Trim(rest).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return rest;
    // Format "000": rounded half away from zero, at least three digits.
    const double r = std::round(std::fabs(v));
    const QString digits = QStringLiteral("%1").arg(qint64(r), 3, 10, QLatin1Char('0'));
    return (v < 0 && r != 0) ? u'-' + digits : digits;
}

QString blanksRemoved(QString s) {
    s.remove(u' ');
    return s;
}

// Index of the least (rank, position) among the leaves; position breaks ties so the
// first-placed of equal keys wins, as the strict comparison of a selection sort does.
class Tournament {
public:
    explicit Tournament(const std::vector<int>& rank) : m_rank(rank) {
        m_size = 1;
        while (m_size < rank.size()) m_size *= 2;
        m_tree.assign(2 * m_size, kNone);
        for (size_t i = 0; i < rank.size(); ++i) m_tree[m_size + i] = i;
        for (size_t i = m_size - 1; i >= 1; --i) m_tree[i] = better(m_tree[2 * i], m_tree[2 * i + 1]);
    }
    // The best position in [from, end).
    size_t bestFrom(size_t from) const {
        size_t best = kNone;
        size_t lo = from + m_size, hi = m_rank.size() + m_size;
        while (lo < hi) {
            if (lo & 1) best = better(best, m_tree[lo++]);
            if (hi & 1) best = better(best, m_tree[--hi]);
            lo /= 2;
            hi /= 2;
        }
        return best;
    }
    void swapRanks(size_t a, size_t b) {
        std::swap(m_rank[a], m_rank[b]);
        update(a);
        update(b);
    }

private:
    static constexpr size_t kNone = size_t(-1);
    size_t better(size_t a, size_t b) const {
        if (a == kNone) return b;
        if (b == kNone) return a;
        if (m_rank[a] != m_rank[b]) return m_rank[a] < m_rank[b] ? a : b;
        return a < b ? a : b;
    }
    void update(size_t pos) {
        for (size_t i = (pos + m_size) / 2; i >= 1; i /= 2) m_tree[i] = better(m_tree[2 * i], m_tree[2 * i + 1]);
    }

    std::vector<int> m_rank;
    size_t m_size = 1;
    std::vector<size_t> m_tree;
};

} // namespace

QString clsMarken::sortKey(Slot& s, hvxSortierung SortBy) {
    switch (SortBy) {
    case hvx_sortierung_Antwort: return answerKey(s.antwort, s.treffer);
    case hvx_sortierung_Marke: return UCase(s.marke);
    case hvx_sortierung_RegNr: return modString::PadLeft(s.regNr, 10);
    case hvx_sortierung_Treffer: return UCase(s.treffer);
    case hvx_sortierung_Klassen: return UCase(s.klassen);
    case hvx_sortierung_Fundstelle:
        if (s.fundstelle.isEmpty()) s.fundstelle = modVolltext::FeldWert(QString(), s.stringFix, 25);
        return referenceKey(s.fundstelle);
    case hvx_sortierung_FirstInhaber:
        return modString::SortKey(UCase(modVolltext::GetInhaber(ownerText(s.stringVar), 1, 1)));
    case hvx_sortierung_Inhaber: {
        const QString text = ownerText(s.stringVar);
        if (s.treffer.isEmpty()) return modString::SortKey(UCase(modVolltext::GetInhaber(text, 1, 1)));
        // The hit word is only upper-cased while names are folded, so a hit word with a
        // character the folding changes (an umlaut, ß) matches no owner.
        const QString hit = blanksRemoved(UCase(s.treffer));
        const qint16 owners = modVolltext::AnzInhaber(text);
        for (qint16 k = 1; k <= owners && k > 0; ++k) {
            const QString name = modVolltext::GetInhaber(text, k, 1);
            if (name.contains(QStringLiteral("Correspondence:")) || name.contains(QStringLiteral("Zustellanschrift:")))
                continue;
            const QString folded = modString::SortKey(UCase(name));
            if (blanksRemoved(folded).contains(hit)) {
                s.inhaberCache = name;
                return folded;
            }
        }
        return {};
    }
    default: return {};
    }
}

void clsMarken::SortListe(hvxSortierung SortBy) {
    const size_t n = size_t(qMax(m_anzMarken, 0));
    // Every call starts from the order of creation. Marks beyond the count keep their own
    // slots, so the map stays as long as the storage and setters for numbers between a
    // lowered count and the capacity still find their slot.
    std::vector<qint32> order(m_slots.size());
    std::iota(order.begin(), order.end(), 0);
    if (SortBy == hvx_sortierung_Default || n < 2) {
        if (SortBy != hvx_sortierung_Default && n == 1) (void)sortKey(m_slots[1], SortBy);
        m_order.swap(order);
        return;
    }
    // Keys are computed into a side array and the map replaced only at the end, so an
    // error on the way leaves the previous order intact.
    std::vector<QString> keys(n + 1);
    for (size_t i = 1; i <= n; ++i) keys[i] = sortKey(m_slots[i], SortBy);

    // Rank the keys once (equal keys share a rank); descending order negates the rank.
    std::vector<size_t> byKey(n);
    std::iota(byKey.begin(), byKey.end(), size_t(1));
    std::sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<int> rank(n); // position p (0-based) holds the rank of the key at mark p + 1
    int r = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && keys[byKey[i - 1]] < keys[byKey[i]]) ++r;
        rank[byKey[i] - 1] = r;
    }
    const bool descending = SortBy == hvx_sortierung_Fundstelle;
    if (descending)
        for (int& v : rank) v = -v;

    Tournament picks(rank);
    for (size_t u = 0; u + 1 < n; ++u) {
        const size_t best = picks.bestFrom(u);
        if (best != u) {
            picks.swapRanks(u, best);
            std::swap(order[u + 1], order[best + 1]);
        }
    }
    m_order.swap(order);
}

} // namespace hvx
