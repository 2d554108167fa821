#include "search/GroupRuns.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace hvx::composition {

qsizetype GroupRuns::writtenTerms() const {
    qsizetype n = 0;
    for (const Run& r : runs) n += r.alternatives.size();
    return n;
}

QList<int> GroupRuns::compositeRuns() const {
    QList<int> out;
    for (int k = 0; k < runs.size(); ++k)
        if (runs[k].alternatives.size() >= 2) out << k;
    return out;
}

QList<int> GroupRuns::firstWordRuns() const {
    // A statement's first word row is that of its first term that reads word rows: the
    // runs up to the first whose alternatives all read them decide which term that is.
    // The runs of the terms that read that row of another term join them.
    QList<int> out;
    bool decided = false;
    for (int k = 0; k < runs.size(); ++k) {
        const QList<Alternative>& alternatives = runs[k].alternatives;
        const bool composite = alternatives.size() >= 2;
        const bool binds = std::any_of(alternatives.begin(), alternatives.end(),
                                       [](const Alternative& a) { return a.binds & WordRows; });
        const bool reads = std::any_of(alternatives.begin(), alternatives.end(),
                                       [](const Alternative& a) { return (a.reads | a.binds) & WordRows; });
        if (composite && (binds || (reads && !decided))) out << k;
        if (std::all_of(alternatives.begin(), alternatives.end(), [](const Alternative& a) { return a.reads & WordRows; }))
            decided = true;
    }
    // Only a composite run that decides the first word row ties anything.
    const bool deciding = std::any_of(out.begin(), out.end(), [&](int k) {
        return std::any_of(runs[k].alternatives.begin(), runs[k].alternatives.end(),
                           [](const Alternative& a) { return !(a.binds & WordRows); });
    });
    return deciding || out.size() >= 2 ? out : QList<int>{};
}

QList<Block> GroupRuns::blocks() const {
    const QList<int> composite = compositeRuns();
    // Each composite run its own block, until a family some term binds ties every run
    // that brings in or reads such a row.
    QList<int> blockOf(composite.size());
    for (qsizetype j = 0; j < composite.size(); ++j) blockOf[j] = int(j);
    unsigned bound = NoRows;
    for (const Run& r : runs)
        for (const Alternative& a : r.alternatives) bound |= a.binds;
    for (const unsigned family :
         {unsigned(WordRows), unsigned(OwnerRow), unsigned(SimilarRows), unsigned(StatementKind)}) {
        if (!(bound & family)) continue;
        const auto touches = [&](qsizetype j) {
            const QList<Alternative>& alternatives = runs[composite[j]].alternatives;
            return std::any_of(alternatives.begin(), alternatives.end(),
                               [&](const Alternative& a) { return (a.reads | a.binds) & family; });
        };
        // The kind of statement is every run's: one run that decides it ties them all.
        bool all = false;
        if (family == StatementKind)
            for (qsizetype j = 0; j < composite.size(); ++j) all = all || touches(j);
        QList<int> tied = family == WordRows ? firstWordRuns() : QList<int>{};
        int into = -1;
        for (qsizetype j = 0; j < composite.size(); ++j) {
            if (family == WordRows ? !tied.contains(composite[j]) : !all && !touches(j)) continue;
            if (into < 0) {
                into = blockOf[j];
                continue;
            }
            const int from = blockOf[j];
            for (int& b : blockOf)
                if (b == from) b = into;
        }
    }
    QList<Block> out;
    QList<int> seen;
    // A single similarity term that no other term reads and that reads no other's row.
    Block apart{{}, 1, true};
    if (!composite.isEmpty() && !(bound & (WordRows | StatementKind))) {
        int similar = 0;
        for (const Run& r : runs)
            for (const Alternative& a : r.alternatives) similar += (a.reads & SimilarRows) ? 1 : 0;
        for (int k = 0; k < runs.size() && similar == 1; ++k)
            if (runs[k].alternatives.size() == 1 && (runs[k].alternatives.first().reads & SimilarRows)) apart.runs << k;
    }
    for (qsizetype j = 0; j < composite.size(); ++j) {
        const qsizetype at = seen.indexOf(blockOf[j]);
        if (at < 0) {
            seen << blockOf[j];
            out << Block{{composite[j]}, runs[composite[j]].alternatives.size()};
        } else {
            out[at].runs << composite[j];
            out[at].combinations *= runs[composite[j]].alternatives.size();
        }
    }
    if (bound & WordRows) {
        const QList<int> first = firstWordRuns();
        for (Block& b : out)
            b.words = std::any_of(b.runs.begin(), b.runs.end(), [&](int k) { return first.contains(k); });
    }
    if (!apart.runs.isEmpty()) out << apart;
    return out;
}

QList<int> GroupRuns::choices(const Block& block, qsizetype c) const {
    QList<int> out(block.runs.size());
    for (qsizetype j = block.runs.size() - 1; j >= 0; --j) {
        const qsizetype n = runs[block.runs[j]].alternatives.size();
        out[j] = int(c % n);
        c /= n;
    }
    return out;
}

QString GroupRuns::statement(const std::vector<int>& choice) const {
    QStringList terms;
    for (int j = 0; j < runs.size(); ++j)
        if (choice[std::size_t(j)] >= 0) terms << runs[j].alternatives.at(choice[std::size_t(j)]).text;
    return terms.join(QStringLiteral(" AND "));
}

QString GroupRuns::blockStatement(const QList<Block>& blocks, qsizetype b, qsizetype c) const {
    std::vector<int> choice(std::size_t(runs.size()), -1);
    for (int j = 0; j < runs.size(); ++j)
        if (runs[j].alternatives.size() == 1) choice[std::size_t(j)] = 0;
    const Block& block = blocks[b];
    if (block.apart) return statement(choice);
    for (const Block& other : blocks)
        if (other.apart)
            for (const int k : other.runs) choice[std::size_t(k)] = -1;
    // A single term that reads the first word row reads another one where the runs that
    // decide it are not in the statement: it stands in their block's alone.
    const bool wordsElsewhere = !block.words && std::any_of(blocks.begin(), blocks.end(), [](const Block& o) { return o.words; });
    for (int j = 0; j < runs.size() && wordsElsewhere; ++j)
        if (runs[j].alternatives.size() == 1 && (runs[j].alternatives.first().binds & WordRows)) choice[std::size_t(j)] = -1;
    const QList<int> chosen = choices(block, c);
    for (qsizetype j = 0; j < block.runs.size(); ++j) choice[std::size_t(block.runs[j])] = chosen[j];
    return statement(choice);
}

QString GroupRuns::singles() const {
    std::vector<int> choice(std::size_t(runs.size()), -1);
    for (int j = 0; j < runs.size(); ++j)
        if (runs[j].alternatives.size() == 1) choice[std::size_t(j)] = 0;
    return statement(choice);
}

void RunUnion::add(int alternative, const clsCollection& hits) {
    // The marks new to the union come after the others: they are the ones this
    // alternative found first.
    m_hits.AddAll(hits);
    m_alternative.resize(std::size_t(m_hits.Count()) + 1, alternative);
}

clsCollection intersectRuns(const GroupRuns& group, const QList<Block>& blocks, const QList<RunUnion>& unions,
                            const std::function<bool(const std::vector<int>&)>& readsHit) {
    clsCollection out;
    if (unions.isEmpty()) return out;
    // The block of each composite run, and the block of tied word-row runs, if any.
    QHash<int, int> blockOfRun;
    unsigned bound = NoRows;
    for (const Run& r : group.runs)
        for (const Alternative& a : r.alternatives) bound |= a.binds;
    int wordBlock = -1;
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        for (const int k : blocks[b].runs) blockOfRun.insert(k, int(b));
        if (blocks[b].words) wordBlock = int(b);
    }

    struct Found {
        std::vector<int> choice; // the alternative of each run, as written (0 for a single)
        qint32 order;            // position in the union whose entry is taken
        int bearer;              // index into unions
        bool hit = true;         // the combination's statement reads a hit column
    };
    std::vector<Found> found;
    const RunUnion& first = unions.first();
    std::vector<qint32> positions(std::size_t(unions.size()));
    for (qint32 p = 1; p <= first.hits().Count(); ++p) {
        const QString id = first.hits().Key(p);
        positions[0] = p;
        bool everywhere = true;
        for (qsizetype j = 1; j < unions.size() && everywhere; ++j) {
            positions[std::size_t(j)] = unions[j].hits().Position(id);
            everywhere = positions[std::size_t(j)] != 0;
        }
        if (!everywhere) continue;
        Found f{std::vector<int>(std::size_t(group.runs.size()), 0), p, 0};
        for (qsizetype b = 0; b < unions.size(); ++b) {
            const QList<int> chosen = group.choices(blocks[b], unions[b].alternativeAt(positions[std::size_t(b)]));
            for (qsizetype j = 0; j < chosen.size(); ++j) f.choice[std::size_t(blocks[b].runs[j])] = chosen[j];
        }
        if (unions.size() > 1) {
            // The term that gives the combination's hit, and the union whose statement holds
            // it (a single term: every one).
            const auto holder = [&](int k) { return blockOfRun.value(k, 0); };
            const auto termOf = [&](int k) { return group.runs[k].alternatives.at(f.choice[std::size_t(k)]); };
            HitRank best = HitRank::None;
            int bestRun = -1;
            for (int k = 0; k < group.runs.size(); ++k)
                if (termOf(k).rank > best) {
                    best = termOf(k).rank;
                    bestRun = k;
                }
            if (best == HitRank::Similar) {
                const int h = holder(bestRun);
                const QString entry = unions[h].hits().Value(positions[std::size_t(h)]);
                if (!entry.section(u'|', 1, 1).contains(u'\t'))
                    for (int k = 0; k < group.runs.size(); ++k)
                        if (termOf(k).rank >= HitRank::Word) {
                            bestRun = k;
                            break;
                        }
            }
            if (bestRun >= 0) f.bearer = best >= HitRank::Word && wordBlock >= 0 ? wordBlock : holder(bestRun);
            f.order = positions[std::size_t(f.bearer)];
            f.hit = readsHit(f.choice);
        }
        found.push_back(std::move(f));
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        if (x.choice != y.choice) return x.choice < y.choice;
        return x.order < y.order;
    });
    out.reserve(qsizetype(found.size()));
    for (const Found& f : found) {
        const clsCollection& hits = unions[f.bearer].hits();
        if (f.hit) out.Add(hits.Value(f.order), hits.Key(f.order));
        else out.Add(hits.Key(f.order) + QStringLiteral("||10"), hits.Key(f.order));
    }
    return out;
}

QList<int> cheapestFirst(const QVector<qint64>& cost) {
    QVector<qint64> c = cost;
    QList<int> order(c.size());
    std::iota(order.begin(), order.end(), 0);
    for (qsizetype a = 0; a + 1 < c.size(); ++a)
        for (qsizetype b = a + 1; b < c.size(); ++b)
            if (c[b] < c[a]) {
                std::swap(c[a], c[b]);
                order.swapItemsAt(a, b);
            }
    return order;
}

FirstCombinationHits::FirstCombinationHits(const GroupRuns& group) {
    m_runs.resize(std::size_t(group.runs.size()));
    for (qsizetype k = 0; k < group.runs.size(); ++k) m_runs[std::size_t(k)].resize(std::size_t(group.runs[k].alternatives.size()));
}

void FirstCombinationHits::setCost(int run, int alternative, qint64 cost) {
    m_runs[std::size_t(run)][std::size_t(alternative)].cost = cost;
}

void FirstCombinationHits::add(int run, int alternative, int slot, clsCollection own, bool replaces) {
    Written& w = m_runs[std::size_t(run)][std::size_t(alternative)];
    w.replaces = replaces;
    w.bySlot.insert(slot, std::move(own));
}

void FirstCombinationHits::apply(int slot, clsCollection& hits) const {
    const std::size_t runs = m_runs.size();
    std::vector<int> chosen(runs);
    std::vector<const clsCollection*> wrote(runs);
    QVector<qint64> cost(qsizetype(runs), 0);
    for (qint32 p = 1; p <= hits.Count(); ++p) {
        const QString id = hits.Key(p);
        // Term by term a term finds a mark whatever the others find: the first combination
        // that finds it takes of each run the first alternative, as written, that does. A
        // run none of whose alternatives ran in the slot (a country term beside another
        // register) still stands in the order of terms, but writes nothing.
        bool known = true;
        for (std::size_t k = 0; k < runs && known; ++k) {
            bool searched = false;
            chosen[k] = 0;
            wrote[k] = nullptr;
            for (std::size_t a = 0; a < m_runs[k].size() && !wrote[k]; ++a) {
                const auto list = m_runs[k][a].bySlot.constFind(slot);
                if (list == m_runs[k][a].bySlot.cend()) continue;
                searched = true;
                if (!list->Exist(id)) continue;
                chosen[k] = int(a);
                wrote[k] = &*list;
            }
            known = !searched || wrote[k];
            cost[qsizetype(k)] = m_runs[k][std::size_t(chosen[k])].cost;
        }
        if (!known) continue;
        // Searched alone, the combination's cheapest term fills the list and each further
        // one narrows it: a term that gives hit words (word rows, vowels, similarity)
        // writes its own entry over the one before, any other keeps that one.
        QString entry;
        bool started = false;
        for (const int k : cheapestFirst(cost)) {
            const clsCollection* list = wrote[std::size_t(k)];
            if (!list) continue;
            if (!started || m_runs[std::size_t(k)][std::size_t(chosen[std::size_t(k)])].replaces) entry = list->ItemKey(id);
            started = true;
        }
        if (started) hits.setItemKey(id, entry);
    }
}

} // namespace hvx::composition
