#pragma once
// An OR group of a search expression as the search composes it. The parser reads
// A AND B OR C AND D as the runs A, (B OR C), D: terms joined by AND, each run a set of
// alternatives joined by OR. A mark row's list of word groups (MAR = '(A B)(!C)') is a run
// of its own whose alternatives are its groups. The group finds the marks that every run
// finds, a run the marks that one of its alternatives finds.
//
// A group finds exactly what its combinations find: each combination the statement of AND
// terms made of one alternative of every run. Where each term asks the mark's rows on its
// own, that is the intersection of the runs' unions, and every search path composes a
// group so: each run is found once as the union of its alternatives, and the runs are
// intersected. Its work grows with the terms written, never with the product of them.
// A term whose condition reads another term's row (see RowFamily) breaks that: the runs it
// ties are searched together, as the combinations of just those runs (a Block).
//
// Which entry (hit text and code) a mark keeps is that of the first combination, in the
// order the runs and their alternatives are written, that finds it.

#include "search/clsCollection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

namespace hvx::composition {

// What a term gives the marks it finds as their hit text, strongest first: a similarity
// term the word it rated, a word term (mark words, vowels) the mark's word, an owner's or
// representative's name or an owner word the name, a representative word that word. A
// statement of several AND terms gives the hit of its strongest term, the first of equals.
enum class HitRank : int { None = 0, AgentWord = 1, Name = 2, Word = 3, Similar = 4 };

// The rows of a mark a joined statement reads for a term, as bits. A term `binds` a family
// where, beside other terms in one statement, its condition or its reading applies to a
// row another term of that family brought in, not to a row of its own:
// - WordRows: a vowel term's sequence is checked on the statement's first word row (the
//   word its head reads); in the word-table layout a similarity term rates that same
//   first word row; a whole mark text takes a word alias nothing names, so that the first
//   word row becomes any word of the mark; and a similarity group's identical pass is a
//   word term.
// - OwnerRow: the owner's address terms ask the one owner row the statement joins, the row
//   an owner's whole name is asked of.
// - SimilarRows: the similarity pass rates the first similarity term's rows with the last
//   one's word.
// - StatementKind: a vowel term is checked on the exact vowel sequence only in a statement
//   without a similarity term (a similarity statement keeps its pattern alone), so where a
//   similarity term is an alternative of a run, every run's choice decides what the vowel
//   term asks: then all runs are searched together.
// Two whole names of one table (owners, representatives) bind nothing: each asks any of
// the mark's rows. Every other term asks the mark's rows on its own.
enum RowFamily : unsigned { NoRows = 0, WordRows = 1, OwnerRow = 2, SimilarRows = 4, StatementKind = 8 };

struct Alternative {
    QString text; // the term as the expression wrote it (a group of a list: its own term)
    HitRank rank = HitRank::None;
    unsigned reads = NoRows; // RowFamily bits: the rows its condition brings in
    unsigned binds = NoRows; // RowFamily bits: the rows it reads of another term
};

struct Run {
    QList<Alternative> alternatives;
};

// Runs of two alternatives or more searched together: their combinations, the first run's
// alternative changing slowest, so that they stand in the order they are written. Or
// (`apart`) single similarity terms that nothing else reads: searched once, with the other
// single terms, rather than in every statement of the other blocks, as each would rate the
// same words again.
struct Block {
    QList<int> runs;
    qsizetype combinations = 1;
    bool apart = false;
    bool words = false; // holds the runs that decide the statement's first word row
};

struct GroupRuns {
    QList<Run> runs;

    // The terms the user wrote: every alternative of every run (each group of a list of
    // word groups counts as one).
    qsizetype writtenTerms() const;
    // The runs with two alternatives or more, in their order. None: the group is one
    // statement of AND terms.
    QList<int> compositeRuns() const;
    // The composite runs as they are searched: each alone, but those a binding term ties
    // together in one block, in the order of their first runs.
    QList<Block> blocks() const;
    // The alternative of each run of `block` in its combination `c`.
    QList<int> choices(const Block& block, qsizetype c) const;
    // The runs of one alternative and combination `c` of blocks[b], in their order, joined
    // by " AND ": the marks of those alternatives that every single term also finds (but
    // those searched apart: an apart block is the single terms alone).
    QString blockStatement(const QList<Block>& blocks, qsizetype b, qsizetype c) const;
    // The runs of one alternative alone, joined by " AND ".
    QString singles() const;
    // The statement of the single runs and the alternative choice[k] of each composite run
    // k (-1: left out; for a single run: -1 leaves it out, anything else keeps it).
    QString statement(const std::vector<int>& choice) const;

private:
    // The composite runs tied by the statement's first word row (see RowFamily), in order.
    QList<int> firstWordRuns() const;
};

// The union of one block's combinations on one hit list: the hits of combination 0, then
// those of combination 1 not found before, … Each mark keeps the entry of the first
// combination that found it.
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

// The marks every union holds: `unions[j]` is the union of blocks[j]. A mark's first
// combination is the first of each block that found it. With one block that union's entry
// is the combination's own. Otherwise the mark takes the entry of the union whose
// statement reads the row that gives the combination's hit: of its terms the one of the
// highest HitRank, the first of equals; but a mark a similarity group found in its
// identical pass (an entry without the similarity's tab) has the word of the group's first
// word term; and a word's hit comes from the block that holds every term of the
// combination that reads word rows, where such terms are tied. Where a single term gives
// it, every union's entry holds it, and the first is taken. A combination whose statement
// reads no hit column (`readsHit` false for its choices, one per run) gives its marks no
// hit text. The marks stand in the order of their first combinations, then as the union
// that gives the entry lists them.
clsCollection intersectRuns(const GroupRuns& group, const QList<Block>& blocks, const QList<RunUnion>& unions,
                            const std::function<bool(const std::vector<int>&)>& readsHit);

// Term by term, the order in which a group's runs are searched: the cheapest first, by an
// exchange sort of their estimated costs (runs of equal cost may change places). The runs'
// indices in that order.
QList<int> cheapestFirst(const QVector<qint64>& cost);

// Term by term, a composed group fills each hit list from its cheapest run and narrows it
// by every further one, each run the union of its alternatives' lists: a mark would keep
// the entry of whichever alternative or run last wrote it. This keeps what each
// alternative wrote and gives each mark of the group's lists the entry of its first
// combination searched alone term by term, from those entries alone: no statement more.
class FirstCombinationHits {
public:
    explicit FirstCombinationHits(const GroupRuns& group);
    // The estimated cost of an alternative searched alone: what the group's order of runs
    // adds up, and what orders a combination's terms.
    void setCost(int run, int alternative, qint64 cost);
    // What an alternative wrote in a slot: `own` holds, for each mark it finds there, the
    // entry it writes filling a list; `replaces` that narrowing a list, it writes that
    // entry over the earlier one (it gives hit words), where others keep the earlier one.
    void add(int run, int alternative, int slot, clsCollection own, bool replaces);
    // Gives each mark of the slot's list the entry of its first combination. A mark no
    // alternative of some run searched in the slot holds keeps its entry.
    void apply(int slot, clsCollection& hits) const;

private:
    struct Written {
        qint64 cost = 0;
        bool replaces = false;
        QHash<int, clsCollection> bySlot;
    };
    std::vector<std::vector<Written>> m_runs; // by run, then alternative, as written
};

} // namespace hvx::composition
