#pragma once
// An OR group of a search expression as the search composes it. The parser reads
// A AND B OR C AND D as the runs A, (B OR C), D: terms joined by AND, each run a set of
// alternatives joined by OR. A mark row's list of word groups (MAR = '(A B)(!C)') is a run
// of its own whose alternatives are its groups. The group finds the marks that every run
// finds, a run the marks that one of its alternatives finds.
//
// Every search path composes a group the same way: each run is found once as the union of
// its alternatives, and the runs are intersected. A group's work therefore grows with the
// terms written, never with the product of its alternatives.
//
// Which entry (hit text and code) a mark keeps is the rule of a statement of AND terms: of
// the terms that found it, the one of the highest HitRank, the first of them in the
// expression. Each run's union keeps the entry of its first alternative that found the mark.

#include "search/clsCollection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace hvx::composition {

// What a term gives the marks it finds as their hit text, strongest first: a similarity
// term the word it rated, a word term (mark words, vowels) the mark's word, an owner's or
// representative's name or an owner word the name, a representative word that word. A
// statement of several AND terms gives the hit of its strongest term, the first of equals.
enum class HitRank : int { None = 0, AgentWord = 1, Name = 2, Word = 3, Similar = 4 };

struct Alternative {
    QString text; // the term as the expression wrote it (a group of a list: its own term)
    HitRank rank = HitRank::None;
};

struct Run {
    QList<Alternative> alternatives;
};

struct GroupRuns {
    QList<Run> runs;

    // The terms the user wrote: every alternative of every run (each group of a list of
    // word groups counts as one).
    qsizetype writtenTerms() const;
    // The runs with two alternatives or more, in their order. None: the group is one
    // statement of AND terms.
    QList<int> compositeRuns() const;
    // The runs of one alternative and alternative `a` of run `k`, in their order, joined
    // by " AND ": the marks of that alternative that every single term also finds.
    QString alternativeGroup(int k, int a) const;
    // The runs of one alternative alone, joined by " AND ".
    QString singles() const;
};

// The union of one run's alternatives on one hit list: the hits of alternative 0, then
// those of alternative 1 not found before, … Each mark keeps the entry of the first
// alternative that found it.
class RunUnion {
public:
    void add(int alternative, const clsCollection& hits);
    const clsCollection& hits() const { return m_hits; }
    // The alternative that found the mark at a position of hits() (1..Count).
    int alternativeAt(qint32 position) const { return m_alternative[std::size_t(position)]; }

private:
    clsCollection m_hits;
    std::vector<int> m_alternative{-1}; // by position; position 0 is no entry
};

// The marks every union holds: `unions[j]` is the union of run compositeRuns[j]. Each mark
// takes the entry of the run that bears its hit (see HitRank) among the alternatives that
// found it; where a single term bears it (or no term gives a hit text), every union's entry
// holds that hit, and the first one's is taken. The marks stand in the order of the first
// alternatives that found them (run by run, as the alternatives are written), then as the
// bearing union lists them.
clsCollection intersectRuns(const GroupRuns& group, const QList<int>& compositeRuns, const QList<RunUnion>& unions);

} // namespace hvx::composition
