#pragma once
// What both directions of one rating share. Filter tries a pair as candidate against
// reference and then the other way round; many measures come out the same either way
// (the weighted distance, the forms of each word, the letters two words have in common),
// so they are computed once per pair, and only when a rule asks for them. Nothing here
// changes a result: every value is the one the rule would compute itself, or a bound
// that only skips a rule which provably cannot fire.

#include "similarity/EditScores.h"
#include "similarity/FixedText.h"
#include "similarity/Measures.h"

namespace hvx::sim {

// A word's simplified form and the phonetic code of that form.
struct WordForms {
    CodeText simplified;
    CodeText code;
    void build(Text word);
    // The same forms by the straightforward writers (the reference chain's).
    void buildPlain(Text word);
};

class PairMemo {
public:
    PairMemo(Text A, Text B) : m_a(A), m_b(B) {}
    // With the forms of A or B already built (a prepared search word); either may be null.
    PairMemo(Text A, Text B, const WordForms* formsA, const WordForms* formsB)
        : m_a(A), m_b(B), m_formsA(formsA), m_formsB(formsB) {}

    // The forms of X, which is one of the pair's two words (told apart by where its
    // bytes lie, so the same word as a different view is not recognised).
    const WordForms& forms(Text X);

    // WeightedDistance of the two words, and of their phonetic codes. The substitution
    // costs are symmetric and insertion and deletion cost the same, so either order of
    // the texts gives the same distance.
    int writtenDistance();
    int codeDistance();

    // Whether X is the pair's first word A (else it is B).
    bool isFirst(Text X) const { return X.data() == m_a.data() && X.size() == m_a.size(); }

    // The shapes of the edit score (ShapeOf) of the words and of their phonetic codes, in
    // the order A, B; `swapped` of ScoreFromShape gives the order B, A.
    const ScoreShape& writtenShape();
    const ScoreShape& codeShape();

    // Whether some group of three consecutive characters occurs in both words.
    bool sharesTrigram();
    // CountGramPairs of the words (the same in either order).
    const GramPairCounts& gramCounts();

    // MatchedLetters of the words and of their codes: the size of the common multiset
    // of characters, the same in either order.
    int matchedLetters();
    int matchedCodeLetters();
    // MatchedLetters of the first five characters of each word (same in either order).
    int matchedPrefixLetters();

    // BestAlignment of the words and of their codes. The same in either order: the
    // shorter text slides along the longer whichever is named first, and at equal lengths
    // only the one shift counts, position by position, as does the first-letter bonus.
    int alignment();
    int codeAlignment();
    // CommonLetterScore of the words, and of their codes, with X's (one of the pair's
    // words) named first. The score walks the shorter text along the longer whichever is
    // named first, so only at equal lengths does the order tell two values apart.
    int commonScore(Text X);
    int codeCommonScore(Text X);

    // The outcome of the near-code rule, which tests both orders itself; -1 unknown.
    int nearCode = -1;
    // Whether the written edit-score rule of the letter stage fired for the pair; kept
    // only where the score is the same in both orders (EditScoreSymmetric); -1 unknown.
    int writtenScoreRule = -1;
    // The sound veto's decision from the words alone (see SoundVeto); -1 unknown.
    int vetoBySound = -1;
    // The group-count rule of the letter stage with A, and with B, named first (its
    // greedy counts may differ with the order); -1 unknown.
    int manyGroups[2] = {-1, -1};

private:
    Text m_a, m_b;
    const WordForms* m_formsA = nullptr;
    const WordForms* m_formsB = nullptr;
    int m_writtenDistance = -1, m_codeDistance = -1;
    int m_trigram = -1, m_matched = -1, m_matchedCode = -1, m_matchedPrefix = -1;
    GramPairCounts m_gramCounts;
    bool m_gramCountsKnown = false;
    int m_alignment = -1, m_codeAlignment = -1;
    int m_commonScore[2] = {-1, -1}, m_codeCommonScore[2] = {-1, -1};
    ScoreShape m_writtenShape, m_codeShape;
    bool m_writtenShapeKnown = false, m_codeShapeKnown = false;
};

// An upper bound of CommonLetterScore(x, y) and CommonLetterScore(y, x) from
// MatchedLetters(x, y) = `matched`.
//
// Proof: CommonLetterScore walks the shorter text s and gives each character c a partner
// in the longer text l, the first unused position holding c, if there is one. The k-th
// c of s finds one exactly when l holds at least k c's (each earlier c of s that found a
// partner used up one, no other character uses a c), so min(count_s(c), count_l(c))
// characters of each kind find a partner: MatchedLetters(s, l) in all, and MatchedLetters
// is the same in either order. A character with a partner scores 1, or 2 in a matching
// position; one without scores 0. Equal lengths add 1. Hence the score is at most
// 2 * matched + (equal lengths), whichever text is named first.
inline int commonLetterScoreBound(int matched, Text x, Text y) {
    return 2 * matched + (x.size() == y.size() ? 1 : 0);
}

} // namespace hvx::sim
