#pragma once
// A screen in front of Filter for searches that rate one term against every distinct
// word of a register. Each word gets a compact key once; per search the term becomes a
// ScreenQuery, and only the words whose key passes are rated by Filter. The screen never
// drops a word Filter would rate similar: each rule of the chain has a necessary
// condition on cheap features (lengths, letter counts, letters in place, shared groups
// of letters, the phonetic code's counts and positions, lower bounds of the edit
// scores), proved beside its code in CandidateScreen.cpp, and a key passes when any of
// them holds. Where a bound lets a key through, the rule's own measure is often taken on
// the bytes the key holds, so that few keys pass that Filter then rates 0.
//
// Use: buildScreenKey for each distinct word once (96 bytes each); per search one
// ScreenQuery(term, Typ), then Filter only for the keys mayBeSimilar lets through.
//
// Which rating types are screened: 0 (the searches' default) and every type whose chain
// is the standard one, with or without the simple containment and vowel rules and the
// group rule of the simplified words (every value except 8). Type 8 (a separate chain)
// is not screened: every key passes.

#include "similarity/FixedText.h"

#include <cstdint>

namespace hvx::sim {

// The features of one word: 96 bytes of plain data without heap members, meant to be
// kept by the hundred thousand in one array; copyable and comparable bytewise.
struct alignas(16) ScreenKey {
    // Letter counts in 32 groups, two per byte (low nibble first); the groups are in
    // CandidateScreen.cpp.
    std::uint8_t letters[16];
    // The word's bytes and its phonetic code (of the simplified word, as the sound rules
    // see it), zero-padded. Read 32 bytes at a time: the fields that follow keep such reads
    // inside the key.
    std::uint8_t word[24];
    std::uint8_t code[24];
    // A hashed set (128 bits) of the word's groups of three consecutive bytes.
    std::uint64_t trigrams[2];
    // Counts of the phonetic code's characters in 16 groups, four bits each.
    std::uint64_t codeLetters;
    std::uint8_t length;     // of the word
    std::uint8_t codeLength; // of its phonetic code
    std::uint8_t vowels;     // letters of the vowel groups
    std::uint8_t bfsz;       // B and F (low nibble), S and Z (high nibble)
    std::uint8_t repeat;     // how often the most frequent group of three occurs
    std::uint8_t flags;      // kAlwaysPasses when the word is beyond what the key holds
    std::uint8_t simplifiedEnds[2]; // first and last character of the simplified word
};

// Set on keys of words the key cannot describe (empty, longer than 24 bytes, a code
// longer than 24, a letter more than 15 times): such a word passes every screen.
constexpr std::uint8_t kAlwaysPasses = 1;

// The key of `word`: the 8-bit upper-case bytes Filter compares (see Similarity.h).
void buildScreenKey(Text word, ScreenKey& out);

// The screen of one search term for one rating type. Built once per search; immutable
// afterwards, so one query may serve several threads at once.
class ScreenQuery {
public:
    ScreenQuery(Text term, int Typ);

    // False only when Filter(candidate word, term, Typ) is certainly 0; true otherwise
    // (also for every key or term the screen cannot describe and for unscreened types).
    bool mayBeSimilar(const ScreenKey& candidate) const;
    // False only when the candidate word certainly does not hold the term's bytes: some
    // letter group occurs in it fewer times than in the term.
    bool mayHoldTerm(const ScreenKey& candidate) const;

private:
    struct Features; // what a key tells against the term, worked out per candidate

    void buildTables();

    // The four rule groups, inline: each key runs through all of them, and as calls they
    // spent a good part of the screen's time saving and restoring registers.
    inline bool letterRulesMayFire(const ScreenKey& k, const Features& f) const;
    inline bool gramRulesMayFire(const ScreenKey& k, const Features& f) const;
    bool sharedGroupsMayFire(const ScreenKey& k, const Features& f, int count3, int count4, int count5) const;
    inline bool editScoreMayFire(const ScreenKey& k, const Features& f) const;
    inline bool soundRulesMayFire(const ScreenKey& k, int lx) const;
    bool groupRuleMayFire(const ScreenKey& k) const;
    int bestInPlace(const ScreenKey& k, const Features& f) const;
    bool contained(const ScreenKey& k, const Features& f) const;

    ScreenKey m_key{};         // the term's own key
    bool m_passAll = false;    // unscreened type or a term the key cannot describe
    bool m_simpleRules = false; // types 1, 3, 4: containment and vowel rules first
    bool m_groupRule = false;   // types 2, 3: the group rule of the simplified words
    int m_simplifiedLength = 0;
    int m_length = 0;
    std::uint8_t m_word[32] = {};
    // The term aligned for comparisons with a candidate of each length: m_endAligned[lb]
    // puts the term's last byte at position lb - 1; m_shiftLeft[t] starts at term[t];
    // m_shiftRight[t] starts t zero bytes before term[0].
    std::uint8_t m_endAligned[25][32] = {};
    std::uint8_t m_shiftLeft[25][32] = {};
    std::uint8_t m_shiftRight[25][32] = {};
    // m_fill[i]: the term's byte i 32 times.
    std::uint8_t m_fill[24][32] = {};
    // Per bit of the hashed group set, the term positions whose group hashes to it.
    std::uint32_t m_trigramAt[128] = {};
    // The term's phonetic code (at most 24 characters when screened).
    std::uint8_t m_code[32] = {};
    // The code aligned at the end for candidate codes of each length.
    std::uint8_t m_codeEnd[25][32] = {};
    int m_codeLength = 0;
    // Per candidate length, the alignment rule 28 needs (0: the rule does not apply).
    std::uint8_t m_alignmentNeeded[25] = {};
    // The greatest distance bound with which an edit score rule can still fire, for the
    // most favourable measures of position: rule 21 per candidate length, 42 per
    // candidate code length; then per count of characters in place (at shift 0 or with
    // the ends aligned, the larger) and whether one text may contain the other.
    std::int16_t m_editReach[25][25][2] = {};
    std::int16_t m_codeEditReach[25][25][2] = {};
};

} // namespace hvx::sim
