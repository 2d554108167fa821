// The grouping by search check. A list either compares each mark's hit word and text
// with the words of its search (word mode: results made before 2004 whose marks lack
// further hit words) or groups by the search engine's hit code and further hit words
// (check mode). A first pass collects the groups so that they appear in a fixed order,
// a second places the marks.
//
// The search's words, the hit words and the normalised mark text are compared in the
// search form (common/SearchFold.h): the hit words come from the word tables spelled out
// and with accents folded, and an expression may carry a word as typed ("KRÄHEN", "CAFÉ").

#include "common/SearchFold.h"
#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/modTexte.h"
#include "result/tree/TreeBuild.h"

#include <array>
#include <utility>

namespace hvx {

namespace {

// 1 January 2004 as a date value: older results have no further hit words.
constexpr double kCheckModeSince = 37987;
constexpr int kSlots = 10;
constexpr int kMaxStoredCode = 100;

bool isRefusedRegister(qint16 bestandsIndex) {
    return bestandsIndex == 16 || bestandsIndex == 36 || bestandsIndex == 46 || bestandsIndex == 56;
}

QString withoutBlanks(QString s) {
    return s.remove(u' ');
}

bool hasWord(const QString& text, const QString& word) {
    return (u' ' + text + u' ').contains(u' ' + word + u' ');
}

// The term value behind `op` up to the next "'", or the rest of the expression.
bool termValue(const QString& expression, const QString& op, QString& value) {
    const qsizetype at = expression.indexOf(op);
    if (at < 0) return false;
    const qsizetype from = at + op.size();
    const qsizetype end = expression.indexOf(u'\'', from);
    value = end < 0 ? expression.mid(from) : expression.mid(from, end - from);
    return true;
}

struct Group {
    qint32 code = 0;
    int slot = 1;
    QString word;
};

// Group code of a search engine hit code. `firstPass` puts the code 0 with 1 to 10.
qint32 checkCode(qint32 f, bool firstPass) {
    if ((f == 0 && firstPass) || (f >= 1 && f <= 10)) return 10;
    if (f >= 11 && f <= 19) return 15;
    if (f == 20 || f == 21) return 20;
    if (f == 22 || f == 23) return 22;
    if (f >= 24 && f <= 26) return 24;
    if (f == 27 || f == 28) return 22;
    if (f >= 29 && f <= 39) return 20;
    if (f >= 40 && f <= 99) return f / 10 * 10;
    if (f == 100) return 0;
    return f;
}

class FilterGrouping {
public:
    explicit FilterGrouping(const QString& suchstring) {
        if (!termValue(suchstring, QStringLiteral("MAR ~ '"), m_s))
            termValue(suchstring, QStringLiteral("MAR = '"), m_s);
        m_s.remove(u'?');
        m_s.remove(u'*');
        m_s = searchfold::fold(m_s);
        if (!m_s.isEmpty()) m_words = m_s.split(u' ');
    }

    // Classification by the words of the search; slot 1.
    Group byWords(const QString& m, const QString& treffer, qint16 filter, qint16 bestandsIndex) const {
        const QString t = searchfold::fold(treffer);
        Group g;
        if (isRefusedRegister(bestandsIndex))
            g.code = 100;
        else if (!m_s.isEmpty() && withoutBlanks(m_s) == withoutBlanks(m))
            g.code = 1;
        else if (!m_s.isEmpty() && hasWord(m, m_s)) {
            g.code = 1;
            g.word = m_s;
        } else if (!hasWord(m, t) && filter == 10)
            g.code = 60;
        else {
            for (qsizetype i = 0; i < m_words.size(); ++i) {
                qint32 base = 0;
                QString candidate;
                if (wordTest(t, m_words[i], base, candidate) && (g.code == 0 || g.code > base)) {
                    g.code = base + qint32(i);
                    g.word = candidate;
                }
            }
        }
        if (g.code == 0) {
            g.code = 60;
            g.word.clear();
        }
        return g;
    }

    // Classification by the search engine's check; `firstPass` fills the table of
    // further hit words, the second pass only reads it.
    Group byCheck(const QString& m, qint16 filter, const QString& weitere, qint16 bestandsIndex,
                  bool firstPass) {
        Group g;
        if (withoutBlanks(m_s) == withoutBlanks(m))
            g.code = 5;
        else if (!firstPass && m_s.size() > 3 && hasWord(m, m_s))
            g.code = 10;
        else
            g.code = checkCode(filter, firstPass);
        g.word = weitere;
        if (isRefusedRegister(bestandsIndex)) {
            g.code = 100;
            g.slot = kSlots;
        } else {
            g.slot = slotOf(weitere, firstPass);
        }
        return g;
    }

    bool wordMode = false;
    // Group keys by slot (1 to 10) and code (0 to 100) met in the first pass.
    std::array<std::array<QString, kMaxStoredCode + 1>, kSlots + 1> groupKeys;
    std::array<QString, kSlots + 1> furtherWords; // slots 1 to 10

private:
    static QString first4(const QString& s) { return s.left(4); }
    static QString last4(const QString& s) { return s.right(4); }

    // The first test that holds for hit word t and search word w.
    static bool wordTest(const QString& t, const QString& w, qint32& base, QString& candidate) {
        const bool longer1 = w.size() > 1, longer4 = w.size() > 4;
        if (t == w)
            base = 10, candidate = w;
        else if (longer1 && t.startsWith(w))
            base = 20, candidate = w;
        else if (longer4 && first4(t) == first4(w))
            base = 21, candidate = first4(w);
        else if (longer4 && first4(t) == last4(w))
            base = 22, candidate = last4(w);
        else if (longer1 && t.endsWith(w))
            base = 30, candidate = w;
        else if (longer4 && last4(t) == last4(w))
            base = 31, candidate = last4(w);
        else if (longer4 && last4(t) == first4(w))
            base = 32, candidate = first4(w);
        else if (longer1 && t.contains(w))
            base = 40, candidate = w;
        else if (clsResult::IsGleicheVokalfolge(t, w))
            base = 50, candidate = clsResult::GetVokalfolge(w);
        else
            return false;
        return true;
    }

    // The slot of a further hit word: where it is stored, else the first free slot (which
    // the first pass takes for it), else 11. The empty word matches the first free slot.
    int slotOf(const QString& word, bool firstPass) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            if (furtherWords[slot] == word) return slot;
            if (furtherWords[slot].isEmpty()) {
                if (firstPass) furtherWords[slot] = word;
                return slot;
            }
        }
        return kSlots + 1;
    }

    QString m_s;
    QStringList m_words;
};

QString groupKey(const QString& listKey, qint32 code, int slot) {
    return listKey + u'F' + QString::number(code) + u'T' + QString::number(slot);
}

// The mark text as the grouping compares it: normalised, then in search form.
QString comparableMarke(const QString& marke) {
    return searchfold::fold(clsResult::NormalizeMarke(marke));
}

// The marks of the list in the order both passes visit them.
template <typename Visit>
void forEachMark(clsBestand& bestand, TreeBuild& build, bool yieldPerRegister, Visit visit) {
    const qint16 anzBestaende = bestand.AnzBestaende();
    for (qint16 bdx = 1; bdx <= anzBestaende; ++bdx) {
        try {
            if (!bestand.IsAktiv(bdx) || bestand.AnzMarken(bdx) < 1) continue;
            const std::shared_ptr<clsMarken> marken = bestand.Marken(bdx);
            const qint16 bestandsIndex = bestand.BestandsIndex(bdx);
            const qint16 anz = marken->AnzMarken();
            for (qint32 mdx = 1; mdx <= anz; ++mdx) {
                try {
                    visit(bdx, bestandsIndex, *marken, mdx);
                } catch (const std::exception&) {
                    // A mark that cannot be read is left out.
                }
                build.yield();
            }
        } catch (const std::exception&) {
            // A register that cannot be read is left out.
        }
        if (yieldPerRegister) build.yield();
    }
}

} // namespace

void clsResult::BuildTree_Filter(TreeBuild& build, qint16 ldx) {
    TreeSink& tree = build.tree;
    ListData& list = storedList(ldx);
    const qint32 color = secondLevelColor(list.hidden, list.recherchetyp);
    const bool vantrelGo = list.vantrelGo;
    const std::shared_ptr<clsBestand> bestand = Bestand(ldx);
    const QString listKey = TreeBuild::listKey(ldx);
    FilterGrouping grouping(list.suchstring);
    // The marks are shown grouped by hit; the order inside the registers stays as it is.
    // A sort order the user chose orders the marks inside each group and stays the list's.
    if (list.sortierung == hvx_sortierung_Default) list.sortierung = hvx_sortierung_Treffer;
    const bool oldResult = Datum() < kCheckModeSince;

    forEachMark(*bestand, build, false, [&](qint16, qint16 bestandsIndex, clsMarken& marken, qint32 mdx) {
        const QString m = comparableMarke(marken.Marke(mdx));
        const QString weitere = marken.WeitereTreffer(mdx);
        Group g;
        if (weitere.isEmpty() && oldResult) {
            grouping.wordMode = true;
            g = grouping.byWords(m, marken.Treffer(mdx), marken.Filter(mdx), bestandsIndex);
        } else {
            g = grouping.byCheck(m, marken.Filter(mdx), weitere, bestandsIndex, true);
        }
        if (g.code >= 0 && g.code <= kMaxStoredCode && g.slot <= kSlots)
            grouping.groupKeys[g.slot][g.code] = groupKey(listKey, g.code, g.slot);
    });

    QStringList groups; // this list's group keys, in the order they were made
    auto addGroup = [&](const QString& key, const QString& text, qint32 value) {
        if (!tree.add(listKey, key, text, QVariant(value))) return;
        build.styleGroup(key, color);
        groups.append(key);
    };

    // Groups made ahead of the marks fix the order in which they appear.
    if (grouping.wordMode) {
        static constexpr std::array<std::pair<int, int>, 6> ranges{
            {{0, 10}, {11, 20}, {21, 30}, {31, 40}, {41, 50}, {51, 100}}};
        for (const auto& [from, to] : ranges)
            for (int slot = 1; slot <= kSlots; ++slot)
                for (int code = from; code <= to; ++code)
                    if (!grouping.groupKeys[slot][code].isEmpty())
                        addGroup(grouping.groupKeys[slot][code], {}, code);
    } else {
        static constexpr std::array<int, 16> codes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 22, 24, 40};
        for (int code : codes)
            for (int slot = 1; slot <= kSlots; ++slot)
                if (!grouping.furtherWords[slot].isEmpty())
                    addGroup(groupKey(listKey, code, slot), modTexte::FilterText(code + 100, build.sprache),
                             code + 100);
    }

    auto caption = [&](qint32 code) { return modTexte::FilterText(code, build.sprache); };
    forEachMark(*bestand, build, true, [&](qint16 bdx, qint16 bestandsIndex, clsMarken& marken, qint32 mdx) {
        const QString marke = marken.Marke(mdx);
        const QString m = comparableMarke(marke);
        const Group g =
            grouping.wordMode
                ? grouping.byWords(m, marken.Treffer(mdx), marken.Filter(mdx), bestandsIndex)
                : grouping.byCheck(m, marken.Filter(mdx), marken.WeitereTreffer(mdx), bestandsIndex, false);
        const hvx_Antwort antwort = marken.Antwort(mdx);
        if (!build.passes(antwort)) return;

        const QString key = groupKey(listKey, g.code, g.slot);
        addGroup(key, {}, g.code);

        const QString markKey = TreeBuild::markKey(ldx, bdx, mdx);
        if (tree.add(key, markKey, marke.isEmpty() ? marken.Id(mdx) : marke, QVariant(mdx))) {
            build.markImage(markKey, antwort, false);
            build.onlineColor(markKey, marken, mdx, vantrelGo);
        }

        const QString n = QString::number(tree.childCount(key));
        const QString quoted = u'"' + g.word + u'"';
        QString text;
        if (grouping.wordMode) {
            text = n + QStringLiteral(" - ") + caption(g.code);
            if (!g.word.isEmpty()) text += QStringLiteral("\t ") + quoted;
        } else if (g.code == 5) {
            text = caption(105) + QStringLiteral(" (") + n + u')';
        } else if (!g.word.isEmpty() && g.code < 100) {
            text = caption(g.code + 100) + QStringLiteral(" (") + n + QStringLiteral(")\t") + quoted;
        } else {
            text = caption(g.code == 0 ? 120 : g.code + 100) + QStringLiteral(" (") + n + u')';
        }
        tree.setText(key, text);
    });

    // Only this list's groups: nodes of the lists built before stay as they are.
    for (const QString& key : groups)
        if (tree.childCount(key) == 0) tree.remove(key);
}

} // namespace hvx
