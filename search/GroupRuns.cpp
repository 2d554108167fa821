#include "search/GroupRuns.h"

#include <algorithm>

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

QString GroupRuns::alternativeGroup(int k, int a) const {
    QStringList terms;
    for (int j = 0; j < runs.size(); ++j) {
        if (j == k) terms << runs[j].alternatives.at(a).text;
        else if (runs[j].alternatives.size() == 1) terms << runs[j].alternatives.first().text;
    }
    return terms.join(QStringLiteral(" AND "));
}

QString GroupRuns::singles() const { return alternativeGroup(-1, 0); }

void RunUnion::add(int alternative, const clsCollection& hits) {
    // The marks new to the union come after the others: they are the ones this
    // alternative found first.
    m_hits.AddAll(hits);
    m_alternative.resize(std::size_t(m_hits.Count()) + 1, alternative);
}

clsCollection intersectRuns(const GroupRuns& group, const QList<int>& compositeRuns, const QList<RunUnion>& unions) {
    clsCollection out;
    if (unions.isEmpty()) return out;
    // The strongest hit among the single terms, and where it stands: it bears the hit of
    // every mark unless an alternative before it is as strong or one anywhere is stronger.
    HitRank singleRank = HitRank::None;
    int singleRun = -1;
    for (int k = 0; k < group.runs.size(); ++k)
        if (group.runs[k].alternatives.size() == 1 && group.runs[k].alternatives.first().rank > singleRank) {
            singleRank = group.runs[k].alternatives.first().rank;
            singleRun = k;
        }

    struct Found {
        std::vector<int> choice; // the alternative of each composite run
        qint32 order;            // position in the bearing union
        int bearer;              // index into unions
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
        Found f{std::vector<int>(std::size_t(unions.size())), p, 0};
        HitRank best = singleRank;
        int bestRun = singleRun;
        for (qsizetype j = 0; j < unions.size(); ++j) {
            const int a = unions[j].alternativeAt(positions[std::size_t(j)]);
            f.choice[std::size_t(j)] = a;
            const int k = compositeRuns[j];
            const HitRank rank = group.runs[k].alternatives.at(a).rank;
            if (rank > best || (rank == best && rank != HitRank::None && k < bestRun)) {
                best = rank;
                bestRun = k;
                f.bearer = int(j);
            }
        }
        // A single term bears the hit: every union's entry holds it.
        if (bestRun == singleRun) f.bearer = 0;
        f.order = positions[std::size_t(f.bearer)];
        found.push_back(std::move(f));
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        if (x.choice != y.choice) return x.choice < y.choice;
        return x.order < y.order;
    });
    out.reserve(qsizetype(found.size()));
    for (const Found& f : found) {
        const clsCollection& hits = unions[f.bearer].hits();
        out.Add(hits.Value(f.order), hits.Key(f.order));
    }
    return out;
}

} // namespace hvx::composition
