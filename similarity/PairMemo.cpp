/*
 * Computes each measure of a word pair on first request and answers later requests from the stored
 * value, with a negative number or a false flag marking what is not yet known. Measures on
 * phonetic codes first go through forms(), which uses forms handed to the constructor or borrows
 * them from two per-thread slots. A borrowed slot is rewritten when another word arrives in the
 * same place, so a memo must be finished with its forms before that happens on its thread.
 */
#include "similarity/PairMemo.h"

#include "similarity/EditScores.h"
#include "similarity/Measures.h"
#include "similarity/PhoneticCodes.h"

#include <cstdint>
#include <cstring>

namespace hvx::sim {

void WordForms::build(Text word) {
    // The forms are written by appending: a kept WordForms starts empty again.
    simplified.clear();
    code.clear();
    Simplify(word, simplified);
    PhoneticCodeWithRoom(simplified, code);
}

void WordForms::buildPlain(Text word) {
    simplified.clear();
    code.clear();
    Simplify(word, simplified);
    PhoneticCode(simplified, code);
}

namespace {

// The forms of the word last seen in each place of a pair, per thread: a search rates
// many words against one term, so that word's forms are built once, not once per pair.
struct KeptForms {
    char word[kMaxWord];
    int size = -1;
    WordForms forms;

    const WordForms& of(Text w) {
        // The starting size of -1 equals no length, so the short circuit keeps memcmp from reading
        // `word` before it is filled.
        if (size != len(w) || std::memcmp(word, w.data(), w.size()) != 0) {
            // If building throws, the slot stays invalid and the next call rebuilds instead of
            // returning half-written forms.
            size = -1; // not valid while building
            forms.build(w);
            std::memcpy(word, w.data(), w.size());
            size = len(w);
        }
        return forms;
    }
};

thread_local KeptForms keptForms[2];

} // namespace

const WordForms& PairMemo::forms(Text X) {
    // Any text that is not A's exact view is answered as B.
    if (isFirst(X)) {
        if (!m_formsA) m_formsA = &keptForms[0].of(m_a);
        return *m_formsA;
    }
    if (!m_formsB) m_formsB = &keptForms[1].of(m_b);
    return *m_formsB;
}

int PairMemo::writtenDistance() {
    if (m_writtenDistance < 0) m_writtenDistance = WeightedDistance(m_a, m_b);
    return m_writtenDistance;
}

int PairMemo::codeDistance() {
    if (m_codeDistance < 0) m_codeDistance = WeightedDistance(forms(m_a).code, forms(m_b).code);
    return m_codeDistance;
}

const ScoreShape& PairMemo::writtenShape() {
    if (!m_writtenShapeKnown) {
        // m_matched goes in as it stands, possibly still -1, since matchedLetters() is not called
        // first.
        m_writtenShape = ShapeOf(m_a, m_b, m_matched);
        m_writtenShapeKnown = true;
    }
    return m_writtenShape;
}

const ScoreShape& PairMemo::codeShape() {
    if (!m_codeShapeKnown) {
        m_codeShape = ShapeOf(forms(m_a).code, forms(m_b).code, m_matchedCode);
        m_codeShapeKnown = true;
    }
    return m_codeShape;
}

int PairMemo::alignment() {
    if (m_alignment < 0) m_alignment = BestAlignment(m_a, m_b);
    return m_alignment;
}

int PairMemo::codeAlignment() {
    if (m_codeAlignment < 0) m_codeAlignment = BestAlignment(forms(m_a).code, forms(m_b).code);
    return m_codeAlignment;
}

int PairMemo::commonScore(Text X) {
    const bool first = isFirst(X);
    // Lengths 5 and 7 use slot 0 in both orders; lengths 5 and 5 use slot 0 for A first and slot 1
    // for B first.
    int& known = m_commonScore[m_a.size() == m_b.size() && !first ? 1 : 0];
    if (known < 0) known = first ? CommonLetterScore(m_a, m_b) : CommonLetterScore(m_b, m_a);
    return known;
}

int PairMemo::codeCommonScore(Text X) {
    const bool first = isFirst(X);
    const Text ca = forms(m_a).code, cb = forms(m_b).code;
    // The code lengths decide here, because words of equal length can have codes of different
    // lengths.
    int& known = m_codeCommonScore[ca.size() == cb.size() && !first ? 1 : 0];
    if (known < 0) known = first ? CommonLetterScore(ca, cb) : CommonLetterScore(cb, ca);
    return known;
}

bool PairMemo::sharesTrigram() {
    // A shared group of three is a pair of equal groups of three.
    if (m_trigram < 0) m_trigram = gramCounts().q3 > 0 ? 1 : 0;
    return m_trigram == 1;
}

const GramPairCounts& PairMemo::gramCounts() {
    // A flag is needed because all-zero counts are a valid result.
    if (!m_gramCountsKnown) {
        m_gramCounts = CountGramPairs(m_a, m_b);
        m_gramCountsKnown = true;
    }
    return m_gramCounts;
}

int PairMemo::matchedLetters() {
    if (m_matched < 0) m_matched = MatchedLetters(m_a, m_b);
    return m_matched;
}

int PairMemo::matchedPrefixLetters() {
    // "ABCDE" and "ABCXYD" give 3, as the D in sixth place is cut off.
    if (m_matchedPrefix < 0) m_matchedPrefix = MatchedLetters(m_a.substr(0, 5), m_b.substr(0, 5));
    return m_matchedPrefix;
}

int PairMemo::matchedCodeLetters() {
    if (m_matchedCode < 0) m_matchedCode = MatchedLetters(forms(m_a).code, forms(m_b).code);
    return m_matchedCode;
}

} // namespace hvx::sim
