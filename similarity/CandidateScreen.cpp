#include "similarity/CandidateScreen.h"

#include "similarity/EditScores.h"
#include "similarity/LetterRules.h"
#include "similarity/Measures.h"
#include "similarity/PairMemo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Notation for the proofs below: the term and the candidate are the two words of a pair;
// Filter rates them in both directions, so every condition here is symmetric in the two
// (or covers both orders). la, lb are their lengths, s the smaller, L the larger, d = L - s.
// M is MatchedLetters of the two words (the size of their common multiset of bytes); it
// is the same in either order. The screen works with upper bounds of M and of the other
// measures; a rule's condition checked with an upper bound (where the rule needs the
// measure large) or a lower bound (where it needs it small) can only pass more keys.

namespace hvx::sim {

static_assert(sizeof(ScreenKey) == 96 && std::is_trivially_copyable_v<ScreenKey>);

namespace {

constexpr int kMaxKeyWord = 24; // bytes of the word the key holds
constexpr int kMaxKeyCode = 24; // bytes of the phonetic code the key holds

// 100 / n for the lengths a key holds: a table look-up instead of a division per key.
constexpr auto kPercentPerCharacter = [] {
    std::array<int, kMaxKeyWord + 1> t{};
    for (int n = 1; n <= kMaxKeyWord; ++n) t[n] = 100 / n;
    return t;
}();

// Letter groups of the written word. A group holds bytes whose substitution cost
// (SubstitutionCost) against each other is 4 or 10; every pair of different bytes that
// costs 4 lies within one of the classes V = groups 0..6, BF = 7..8, SZ = 9..10 or
// within one group (K with lower-case h and l, the digits). Umlauts and all other bytes
// cost 10 against anything but themselves.
constexpr std::array<std::uint8_t, 256> buildLetterGroups() {
    std::array<std::uint8_t, 256> g{};
    for (auto& v : g) v = 31;
    const char* order = "AEIOUY";
    for (int i = 0; order[i]; ++i) g[static_cast<unsigned char>(order[i])] = static_cast<std::uint8_t>(i);
    for (const char* p = "abcdefgnoqrstuvwx"; *p; ++p) g[static_cast<unsigned char>(*p)] = 6;
    g['B'] = 7;
    g['F'] = 8;
    g['S'] = 9;
    g['Z'] = 10;
    const char* rest = "CDGHJKLMNPQRTVWX";
    for (int i = 0; rest[i]; ++i) g[static_cast<unsigned char>(rest[i])] = static_cast<std::uint8_t>(11 + i);
    g['h'] = g['K'];
    g['l'] = g['K'];
    g[0xC4] = 27;
    g[0xD6] = 28;
    g[0xDC] = 29;
    for (int c = '0'; c <= '9'; ++c) g[c] = 30;
    return g;
}
constexpr auto kLetterGroup = buildLetterGroups();

// Groups of phonetic code characters, by the same rule: cost-4 pairs lie within V =
// groups 0..5, BF = 6..7, SZ = 8..9, or within one group (K with h and l in 10, digits in
// 15). Simplify leaves no G, N, V, W, D or Y in a word, so the code rarely holds them.
constexpr std::array<std::uint8_t, 256> buildCodeGroups() {
    std::array<std::uint8_t, 256> g{};
    for (auto& v : g) v = 15;
    g['A'] = 0;
    g['E'] = 1;
    g['I'] = 2;
    g['Y'] = 2;
    g['O'] = 3;
    g['U'] = 4;
    for (const char* p = "abcdefgnoqrstuvwx"; *p; ++p) g[static_cast<unsigned char>(*p)] = 5;
    g['B'] = 6;
    g['F'] = 7;
    g['S'] = 8;
    g['Z'] = 9;
    g['K'] = 10;
    g['h'] = 10;
    g['l'] = 10;
    g['L'] = 11;
    g['M'] = 12;
    g['N'] = 12;
    g['R'] = 13;
    g['T'] = 14;
    g['D'] = 14;
    return g;
}
constexpr auto kCodeGroup = buildCodeGroups();

unsigned gramHash(const std::uint8_t* p, int q) {
    unsigned v = 0;
    for (int i = 0; i < q; ++i) v = (v << 8) | p[i];
    return (v * 0x9E3779B1u) >> 25; // 0..127
}

// Set bits of a 32-bit mask: one instruction in the screen's build for processors that
// have it (see VANTREL_SCREEN_CLONES), a library call elsewhere.
inline int bitCount(std::uint32_t v) { return __builtin_popcount(v); }

// Positions 0..n-1 as a mask.
std::uint32_t lowBits(int n) { return n >= 32 ? 0xFFFFFFFFu : ((std::uint32_t(1) << n) - 1); }

// Bit k set where a[k] == b[k], for k < 32.
std::uint32_t equalAt(const std::uint8_t* a, const std::uint8_t* b) {
#if defined(__SSE2__)
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16));
    return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a0, b0))) |
           (std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a1, b1))) << 16);
#else
    std::uint32_t m = 0;
    for (int k = 0; k < 32; ++k)
        if (a[k] == b[k]) m |= std::uint32_t(1) << k;
    return m;
#endif
}

// Sum over the 32 letter groups of the smaller count, and the same over groups 0..10
// (the classes V, BF and SZ).
struct LetterOverlap {
    int all = 0;
    int inClasses = 0;
};

LetterOverlap letterOverlap(const std::uint8_t* x, const std::uint8_t* y) {
    LetterOverlap r;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(y));
    const __m128i minLo = _mm_min_epu8(_mm_and_si128(a, low), _mm_and_si128(b, low));
    const __m128i minHi = _mm_min_epu8(_mm_and_si128(_mm_srli_epi16(a, 4), low),
                                       _mm_and_si128(_mm_srli_epi16(b, 4), low));
    const __m128i zero = _mm_setzero_si128();
    const __m128i sum = _mm_sad_epu8(_mm_add_epi8(minLo, minHi), zero);
    r.all = _mm_cvtsi128_si32(sum) + _mm_extract_epi16(sum, 4);
    // Groups 0..10: the low nibbles of bytes 0..5 and the high nibbles of bytes 0..4.
    const __m128i lowMask = _mm_set_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1);
    const __m128i highMask = _mm_set_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1);
    const __m128i classes = _mm_sad_epu8(
        _mm_add_epi8(_mm_and_si128(minLo, lowMask), _mm_and_si128(minHi, highMask)), zero);
    r.inClasses = _mm_cvtsi128_si32(classes);
#else
    for (int i = 0; i < 16; ++i) {
        const int lo = std::min(x[i] & 0xF, y[i] & 0xF), hi = std::min(x[i] >> 4, y[i] >> 4);
        r.all += lo + hi;
        if (i <= 5) r.inClasses += lo;
        if (i <= 4) r.inClasses += hi;
    }
#endif
    return r;
}

// The common multiset of two codes' counts (16 groups of four bits) per group, and of it
// the part in groups 0..9 (the cost classes V, BF and SZ); codeNear completes the count
// per cost class (groups 0..5, 6..7 and 8..9 taken together, the others alone).
struct CodeOverlap {
    int equal = 0;
    int inClasses = 0;
};

CodeOverlap codeOverlap(std::uint64_t x, std::uint64_t y) {
    CodeOverlap r;
#if defined(__SSE2__)
    // Even groups in bytes 0..7, odd groups in bytes 8..15; counts below 16.
    const __m128i low = _mm_set1_epi8(0x0F), zero = _mm_setzero_si128();
    const __m128i a = _mm_and_si128(_mm_set_epi64x(static_cast<long long>(x >> 4), static_cast<long long>(x)), low);
    const __m128i b = _mm_and_si128(_mm_set_epi64x(static_cast<long long>(y >> 4), static_cast<long long>(y)), low);
    const __m128i common = _mm_min_epu8(a, b);
    const __m128i all = _mm_sad_epu8(common, zero);
    r.equal = _mm_cvtsi128_si32(all) + _mm_extract_epi16(all, 4);
    // Groups 0..9: bytes 0..4 of both halves.
    const __m128i firstFive = _mm_set_epi8(0, 0, 0, -1, -1, -1, -1, -1, 0, 0, 0, -1, -1, -1, -1, -1);
    const __m128i classes = _mm_sad_epu8(_mm_and_si128(common, firstFive), zero);
    r.inClasses = _mm_cvtsi128_si32(classes) + _mm_extract_epi16(classes, 4);
#else
    for (int g = 0; g < 16; ++g) {
        const int m = static_cast<int>(std::min((x >> (4 * g)) & 0xF, (y >> (4 * g)) & 0xF));
        r.equal += m;
        if (g <= 9) r.inClasses += m;
    }
#endif
    return r;
}

int codeNear(std::uint64_t x, std::uint64_t y, const CodeOverlap& overlap) {
    constexpr std::uint64_t kLow = 0x0F0F0F0F0F0F0F0Full;
    // Per word, groups 2k and 2k + 1 summed in byte k (at most 30 each): V is bytes 0..2,
    // BF byte 3, SZ byte 4.
    const std::uint64_t xs = (x & kLow) + ((x >> 4) & kLow), ys = (y & kLow) + ((y >> 4) & kLow);
    const auto byteAt = [](std::uint64_t v, int i) { return static_cast<int>((v >> (8 * i)) & 0xFF); };
    const auto vowels = [&](std::uint64_t v) { return byteAt(v, 0) + byteAt(v, 1) + byteAt(v, 2); };
    return overlap.equal - overlap.inClasses + std::min(vowels(xs), vowels(ys)) +
           std::min(byteAt(xs, 3), byteAt(ys, 3)) + std::min(byteAt(xs, 4), byteAt(ys, 4));
}

// The largest number of positions of `positions` that lie at least q apart. Taking the
// first free position each time is optimal for runs of equal length.
int spacedCount(std::uint32_t positions, int q) {
    int n = 0;
    while (positions) {
        const int i = std::countr_zero(positions);
        ++n;
        positions = i + q >= 32 ? 0 : positions & (~std::uint32_t(0) << (i + q));
    }
    return n;
}


// What the adjusted edit score (adjustScore in EditScores.cpp, the written variant) can
// reach at best, from a lower bound of the distance and upper bounds of everything that
// lowers it.
struct EditBounds {
    int la = 0, lb = 0;
    int distance = 0;       // at most the weighted distance
    int prefix = 0;         // at least the common prefix (within the shorter length)
    int suffix = 0;         // at least the common suffix
    int m1 = 0, m2 = 0;     // at least the letters in place from the front / the end
    bool firstEqual = true; // false only when the first characters surely differ
    int firstLadder = 4;    // at least the ladder steps after an equal first character
    bool lastEqual = true;
    int lastLadder = 4;
    bool contained = true;  // false only when neither text can contain the other
    bool lengthPenalty = false;
};

// Proof that the result is at most the score: adjustScore is a sequence of steps. Each
// step here is either the same function of n (containment cap, + 2d, the m1 and m2 steps
// "n > m ? n - m : 1" = max(1, n - m), the pct cap, the additions, the final max(n, 1)),
// all non-decreasing in n and non-increasing in the bounded measures (a larger m1 or m2
// gives a larger pct and a lower cap 100 - pct; for n < 50, pct = base + 50 - n, so
// n > 100 - pct reads base > 50 and the cap n + 50 - base grows with n; with the clamp
// at 99 the value is min(n, 1), and for n >= 50 the cap is min(n, 100 - base)), or a
// conditional decrement "if (n > 1) n -= c" replaced by the unconditional n - c, which is
// never larger and non-decreasing. By induction over the steps, starting from a distance
// not above the true one, every intermediate value stays at most the true one. Assuming
// equal first/last characters where unknown, containment where possible and the longest
// possible ladders only adds decrements.
int editScoreLowerBound(const EditBounds& e) {
    const int la = e.la, lb = e.lb, d = std::abs(la - lb), shorter = std::min(la, lb);
    if (la == 0 && lb == 0) return 1000;
    int n = e.distance;
    if (e.contained) {
        if (shorter > 2) n = std::min(n, 4);
        if (shorter > 3) n = std::min(n, 1);
    }
    n += 2 * d;
    n -= e.prefix + e.suffix;
    n = std::max(1, n - e.m1);
    const int w = kPercentPerCharacter[std::max(la, lb)];
    int pct = w * e.m1;
    n = std::max(1, n - e.m2);
    if (la != lb) pct += w * e.m2;
    if (n < 50) pct += 50 - n;
    if (pct > 99) pct = 99;
    if (pct > 25 && n > 100 - pct) n = 100 - pct;
    static constexpr int ladderSum[] = {0, 3, 7, 11, 15};
    n += e.firstEqual ? -2 - ladderSum[e.firstLadder] : 1;
    n += e.lastEqual ? -2 - ladderSum[e.lastLadder] : 1;
    if (la == lb) n -= (la > 3 ? 2 : 0) + (la > 5 ? 1 : 0) + (la > 8 ? 1 : 0);
    if (d > 5) n += 2;
    if (d > 8) n += 1;
    if (e.lengthPenalty) n += 2 * d + (d > 2 ? 2 : 0) + (d > 4 ? 1 : 0);
    if (e.contained && la > 3 && lb > 3) n -= la == lb ? 10 : 5;
    return std::max(n, 1);
}

// A lower bound of WeightedDistance of two texts of at most 25 characters, from their
// lengths, an upper bound `equal` of their common multiset and an upper bound `near` of
// their common multiset by cost classes.
//
// Proof: an optimal edit script pairs k characters of one text with k of the other in
// order (k <= s) and inserts or deletes the rest at 10 each. A pair costs 0 when equal,
// 4 when the characters differ within a cost class, 10 otherwise. The e equal pairs are a
// common multiset of the texts (e <= M), the e + c pairs within a class one of their
// classes (e + c <= min(Mc, s) = Mc'). The cost is
//   10 (la + lb - 2k) + 4c + 10 (k - e - c) = 10 (la + lb) - 10k - 10e - 6c
//   >= 10 (la + lb) - 10s - 10e - 6 (Mc' - e) = 10L - 4e - 6Mc' >= 10L - 4M - 6Mc'.
inline int distanceLowerBound(int la, int lb, int equal, int near) {
    const int s = std::min(la, lb), L = std::max(la, lb);
    if (s == 0) return 1000;
    const int nearPairs = std::min(near, s);
    const int equalPairs = std::min(equal, nearPairs);
    return std::max(10 * (L - s), 10 * L - 4 * equalPairs - 6 * nearPairs);
}

// A reach no distance bound exceeds: the bound is not consulted.
constexpr std::int16_t kNoReach = 32767;

// What rule 21 adds to the edit score for the lengths of the two words.
int editLengthCharge(int la, int lb) {
    const int d = std::abs(la - lb);
    int charge = (d >= 3 ? 3 : 0) + (d >= 4 ? 2 : 0) + (d >= 5 ? 2 : 0);
    if ((la <= 5 && lb > 6) || (lb <= 5 && la > 6)) charge += 3;
    return charge;
}

// The most favourable measures editScoreLowerBound can be given for texts of lengths
// la, lb whose characters in place number at most u at shift 0 and at most u with the
// ends aligned: the prefix is at most the former, the suffix at most the latter, equal
// first or last characters need u >= 1, and the ladders count characters in place after
// the first. Containment is given as it is.
EditBounds mostFavourable(int la, int lb, int u, bool contained) {
    const int inPlace = std::min(u, std::min(la, lb));
    EditBounds e;
    e.la = la;
    e.lb = lb;
    e.prefix = e.suffix = e.m1 = e.m2 = inPlace;
    e.firstEqual = e.lastEqual = inPlace >= 1;
    e.firstLadder = e.lastLadder = std::clamp(inPlace - 1, 0, 4);
    e.contained = contained;
    return e;
}

// The greatest distance with which editScoreLowerBound(e) + charge stays at most
// `limit`: -1 when even distance 0 does not, kNoReach when `most` still does (distances
// beyond it are not tried). The bound does not fall as the distance grows (see its
// proof), so the search can halve the range.
int greatestDistanceWithin(EditBounds e, int charge, int limit, int most) {
    const auto within = [&](int distance) {
        e.distance = distance;
        return editScoreLowerBound(e) + charge <= limit;
    };
    if (!within(0)) return -1;
    if (within(most)) return kNoReach;
    int lo = 0, hi = most - 1; // within(lo) holds; the answer lies in [lo, hi]
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (within(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

} // namespace

void buildScreenKey(Text word, ScreenKey& out) {
    out = ScreenKey{};
    const int n = len(word);
    out.length = static_cast<std::uint8_t>(std::min(n, 255));
    // A zero byte ends a word for Filter; a key holds only words without one.
    if (n == 0 || n > kMaxKeyWord || word.find('\0') != Text::npos) {
        out.flags = kAlwaysPasses;
        return;
    }
    std::memcpy(out.word, word.data(), word.size());

    int counts[32] = {};
    for (int i = 0; i < n; ++i) ++counts[kLetterGroup[out.word[i]]];
    int vowels = 0, bf = counts[7] + counts[8], sz = counts[9] + counts[10];
    for (int g = 0; g <= 6; ++g) vowels += counts[g];
    bool overflow = bf > 15 || sz > 15;
    for (int g = 0; g < 32; ++g) {
        overflow = overflow || counts[g] > 15;
        out.letters[g / 2] |= static_cast<std::uint8_t>((counts[g] & 0xF) << (4 * (g % 2)));
    }
    out.vowels = static_cast<std::uint8_t>(vowels);
    out.bfsz = static_cast<std::uint8_t>((bf & 0xF) | ((sz & 0xF) << 4));

    int repeat = 0;
    for (int i = 0; i + 3 <= n; ++i) {
        const unsigned h = gramHash(out.word + i, 3);
        out.trigrams[h >> 6] |= std::uint64_t(1) << (h & 63);
        int same = 0;
        for (int j = 0; j + 3 <= n; ++j) same += std::memcmp(out.word + i, out.word + j, 3) == 0;
        repeat = std::max(repeat, same);
    }
    out.repeat = static_cast<std::uint8_t>(repeat);

    WordForms forms;
    forms.build(word);
    const Text code = forms.code;
    const int c = len(code);
    out.codeLength = static_cast<std::uint8_t>(std::min(c, 255));
    int codeCounts[16] = {};
    for (char ch : code) ++codeCounts[kCodeGroup[static_cast<unsigned char>(ch)]];
    for (int g = 0; g < 16; ++g) {
        overflow = overflow || codeCounts[g] > 15;
        out.codeLetters |= std::uint64_t(codeCounts[g] & 0xF) << (4 * g);
    }
    if (c <= kMaxKeyCode) std::memcpy(out.code, code.data(), code.size());
    const Text simplified = forms.simplified;
    if (!simplified.empty()) {
        out.simplifiedEnds[0] = static_cast<std::uint8_t>(simplified.front());
        out.simplifiedEnds[1] = static_cast<std::uint8_t>(simplified.back());
    }
    if (overflow || c > kMaxKeyCode) out.flags = kAlwaysPasses;
}

// What the candidate's key tells against the term.
struct ScreenQuery::Features {
    int la = 0, lb = 0, s = 0, L = 0, d = 0;
    int matched = 0;     // upper bound of M
    int matchedInClasses = 0; // the part of `matched` in the groups of the classes V, BF, SZ
    std::uint32_t inPlace = 0;  // bit k: equal bytes at k (k < s)
    std::uint32_t endPlace = 0; // bit k of the candidate: equal to the term aligned at the end
    bool firstEqual = false, lastEqual = false;
    bool contained = false; // the shorter word may occur in the longer
};

ScreenQuery::ScreenQuery(Text term, int Typ) {
    buildScreenKey(term, m_key);
    m_passAll = (m_key.flags & kAlwaysPasses) != 0 || Typ == 8;
    m_simpleRules = Typ == 1 || Typ == 3 || Typ == 4;
    m_groupRule = Typ == 2 || Typ == 3;
    if (m_passAll) return;
    const int la = len(term);
    m_length = la;
    std::memcpy(m_word, term.data(), term.size());
    for (int lb = 1; lb <= kMaxKeyWord; ++lb)
        for (int k = 0; k < lb; ++k) {
            const int i = k + la - lb;
            if (i >= 0 && i < la) m_endAligned[lb][k] = m_word[i];
        }
    for (int t = 0; t <= kMaxKeyWord; ++t)
        for (int k = 0; k < 32; ++k) {
            if (t + k < la) m_shiftLeft[t][k] = m_word[t + k];
            if (k - t >= 0 && k - t < la) m_shiftRight[t][k] = m_word[k - t];
        }
    for (int i = 0; i < la; ++i) std::memset(m_fill[i], m_word[i], sizeof m_fill[i]);
    for (int i = 0; i + 3 <= la; ++i) m_trigramAt[gramHash(m_word + i, 3)] |= std::uint32_t(1) << i;
    WordForms forms;
    forms.build(term);
    m_simplifiedLength = len(forms.simplified);
    m_codeLength = len(forms.code);
    std::memcpy(m_code, forms.code.view().data(), size_t(m_codeLength));
    for (int an = 1; an <= kMaxKeyCode; ++an)
        for (int k = 0; k < an; ++k) {
            const int i = k + m_codeLength - an;
            if (i >= 0 && i < m_codeLength) m_codeEnd[an][k] = m_code[i];
        }
    buildTables();
}

void ScreenQuery::buildTables() {
    const int la = m_length, ao = m_codeLength;
    // 28 (aligned letters): the alignment the rule needs for the lengths, 0 for none.
    for (int lb = 0; lb <= kMaxKeyWord; ++lb)
        m_alignmentNeeded[lb] = static_cast<std::uint8_t>(alignmentNeeded(std::min(la, lb), std::abs(la - lb)));
    // The edit score rules 21 and 42 fire only when editScoreLowerBound (with the charges)
    // stays within a limit. That bound is non-decreasing in the distance and
    // non-increasing in each measure of position (see its proof), and the measures the
    // rules pass are at most those of mostFavourable for u, the larger of the counts of
    // characters in place at shift 0 and with the ends aligned: the prefix is at most
    // the first count, the suffix at most the second, equal first (last) characters make
    // that count at least one, and the ladders are at most the prefix (suffix) less one.
    // So a rule can fire only if its distance bound is at most the reach tabled here for
    // u and containment. Entries no rule reads stay kNoReach.
    for (auto& row : m_editReach)
        for (auto& cell : row) cell[0] = cell[1] = kNoReach;
    for (auto& row : m_codeEditReach)
        for (auto& cell : row) cell[0] = cell[1] = kNoReach;
    // 21 needs both words of five or more letters and lengths within five.
    for (int lb = std::max(5, la - 5); lb <= std::min(kMaxKeyWord, la + 5); ++lb) {
        const int shorter = std::min(la, lb);
        if (shorter <= 4) continue;
        for (int u = 0; u <= shorter; ++u)
            for (int c = 0; c < 2; ++c)
                m_editReach[lb][u][c] = static_cast<std::int16_t>(greatestDistanceWithin(
                    mostFavourable(la, lb, u, c), editLengthCharge(la, lb), 8, 10 * std::max(la, lb)));
    }
    // 42 is reached only with code lengths within three.
    for (int an = std::max(0, ao - 3); an <= std::min(kMaxKeyCode, ao + 3); ++an) {
        const int shorter = std::min(an, ao);
        for (int u = 0; u <= shorter; ++u)
            for (int c = 0; c < 2; ++c) {
                EditBounds e = mostFavourable(an, ao, u, c);
                e.lengthPenalty = true;
                m_codeEditReach[an][u][c] = static_cast<std::int16_t>(greatestDistanceWithin(e, 0, 1, 10 * std::max(an, ao)));
            }
    }
}

bool ScreenQuery::mayHoldTerm(const ScreenKey& k) const {
    // A word that holds the term holds each of its bytes at least as often, so each group
    // at least as often; counts above 15 leave the key marked, and such keys pass.
    if ((k.flags & kAlwaysPasses) || (m_key.flags & kAlwaysPasses)) return true;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(k.letters));
    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(m_key.letters));
    const __m128i aLo = _mm_and_si128(a, low), bLo = _mm_and_si128(b, low);
    const __m128i aHi = _mm_and_si128(_mm_srli_epi16(a, 4), low), bHi = _mm_and_si128(_mm_srli_epi16(b, 4), low);
    // max(a, b) == a wherever a >= b.
    const __m128i okLo = _mm_cmpeq_epi8(_mm_max_epu8(aLo, bLo), aLo);
    const __m128i okHi = _mm_cmpeq_epi8(_mm_max_epu8(aHi, bHi), aHi);
    return _mm_movemask_epi8(_mm_and_si128(okLo, okHi)) == 0xFFFF;
#else
    for (int i = 0; i < 16; ++i)
        if ((k.letters[i] & 0xF) < (m_key.letters[i] & 0xF) || (k.letters[i] >> 4) < (m_key.letters[i] >> 4))
            return false;
    return true;
#endif
}

// The screen runs over every word of a register and counts bits a dozen times per key.
// The baseline x86-64 processor has no instruction for that, so the screen (with the rule
// groups inlined into it) is built twice, and the loader picks the build with the
// instruction where the processor has it. Builds for fuzzing leave it out: clang 14 does
// not resolve the clones of a member function called from another library.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(VANTREL_NO_TARGET_CLONES)
#if __has_attribute(target_clones)
#define VANTREL_SCREEN_CLONES __attribute__((target_clones("popcnt", "default")))
#endif
#endif
#ifndef VANTREL_SCREEN_CLONES
#define VANTREL_SCREEN_CLONES
#endif

VANTREL_SCREEN_CLONES bool ScreenQuery::mayBeSimilar(const ScreenKey& k) const {
    if (m_passAll || (k.flags & kAlwaysPasses)) return true;
    if (m_groupRule && groupRuleMayFire(k)) return true;
    Features f;
    f.la = m_length;
    f.lb = k.length;
    f.s = std::min(f.la, f.lb);
    f.L = std::max(f.la, f.lb);
    f.d = f.L - f.s;
    // Pairs of words of at most three letters (the short word rules 22, 23, 27, 33 and
    // the code rules for them) are not screened.
    if (f.L <= 3) return true;

    const LetterOverlap overlap = letterOverlap(k.letters, m_key.letters);
    f.matched = overlap.all;
    // Groups are unions of bytes, so the sum of the smaller counts per group is at least M.
    f.matchedInClasses = overlap.inClasses;
    f.inPlace = equalAt(k.word, m_word) & lowBits(f.s);
    if (f.la == f.lb && f.inPlace == lowBits(f.la)) return true; // identical words (10)
    f.endPlace = equalAt(k.word, m_endAligned[f.lb]) & lowBits(f.lb) & ~lowBits(f.lb - f.s);
    f.firstEqual = f.inPlace & 1;
    f.lastEqual = (f.endPlace >> (f.lb - 1)) & 1;
    // A contained word leaves all its letters to the common multiset, and every group of
    // three of it occurs in the other word, so its hashed bits are among the other's.
    const std::uint64_t* shorterGroups = f.lb <= f.la ? k.trigrams : m_key.trigrams;
    const std::uint64_t* longerGroups = f.lb <= f.la ? m_key.trigrams : k.trigrams;
    f.contained = f.matched >= f.s && (shorterGroups[0] & ~longerGroups[0]) == 0 &&
                  (shorterGroups[1] & ~longerGroups[1]) == 0 && contained(k, f);

    if (f.s <= 3) {
        // One word of at most three letters against a longer one. Of the letter rules
        // only these can fire: a triple letter inside the other word (27), and three
        // letters against four (MatchedLetters == 3) or inside five or six (27), which
        // need M >= 3. The letter stage's other rules need both words of four or more
        // letters (21 five, 20/22 and 31/32 four, 28 and 33 five, 29 and 34/35 four,
        // 28 aligned and 39 four and six); the gram ratios are 0 (three letters give
        // fewer than two groups of three, and none of four or five); the pair count of
        // 30 takes at most one pair of a word of three. The sound rules follow below.
        const std::uint8_t* shortWord = f.lb <= 3 ? k.word : m_word;
        if (f.s == 3 && shortWord[0] == shortWord[1] && shortWord[1] == shortWord[2]) return true;
        if (f.s == 3 && f.L <= 6 && f.matched >= 3) return true;
        return soundRulesMayFire(k, f.lb);
    }
    if (m_simpleRules) {
        // 13, 15, 17: one word occurs in the other. 19: the same vowels in the same
        // order, so the same count of each of A, E, I, O, U, Y (groups 0..5, the first
        // three bytes of the counts), two at least.
        if (f.contained) return true;
        if (std::memcmp(k.letters, m_key.letters, 3) == 0) {
            int v = 0;
            for (int g = 0; g < 6; ++g) v += (k.letters[g / 2] >> (4 * (g % 2))) & 0xF;
            if (v >= 2) return true;
        }
    }
    return letterRulesMayFire(k, f) || gramRulesMayFire(k, f) || editScoreMayFire(k, f) ||
           soundRulesMayFire(k, f.lb);
}

// Both words have four or more letters.
[[gnu::always_inline]] bool ScreenQuery::letterRulesMayFire(const ScreenKey& k, const Features& f) const {
    const int s = f.s, L = f.L, d = f.d, M = f.matched;
    // 20/22 and 31/32: three of the first four letters in place, both of 4..6 letters.
    if (L <= 6 && bitCount(f.inPlace & 0xFu) >= 3) return true;
    // 20/22: four of the first six in place, both of 6..10 letters.
    if (s >= 6 && L <= 10 && bitCount(f.inPlace & 0x3Fu) >= 4) return true;
    const Text X(reinterpret_cast<const char*>(k.word), size_t(f.lb));
    const Text Y(reinterpret_cast<const char*>(m_word), size_t(f.la));
    // 20/22 (both of 5..10) and 33 (also the same first letter): the first five letters
    // are the same multiset, so at least their sums agree. This and the last letters as
    // a set each need five matched letters.
    if (s >= 5 && L <= 10 && M >= 5) {
        int sum = 0;
        for (int i = 0; i < 5; ++i) sum += k.word[i] - m_word[i];
        if (sum == 0 && MatchedLetters(X.substr(0, 5), Y.substr(0, 5)) == 5) return true;
        // 33: the last letters as a set, tested as the rule does.
        if (s <= 8 && lastLettersAsSet(X, Y)) return true;
    }
    // 34/35: e = M. 34 needs e equal to a length (e <= s, so e = s) or e = s >= 5;
    // 35 needs s - e <= 1, s > 6 and the same first or last letter.
    if (d <= 2 && (M >= s || (s > 6 && M >= s - 1 && (f.firstEqual || f.lastEqual)))) return true;
    // 29 and 39 on CommonLetterScore, in both orders (the shorter word leads; with equal
    // lengths the first argument does). A bound first, then the score itself.
    //
    // Bound: the score is (letters of the shorter word s with a partner) + (partners with
    // a bonus) + (equal lengths). Partners are at most M (commonLetterScoreBound). The
    // letter c = s[i] with partner j in the longer word l (l[j] = c, each j used once)
    // gets its bonus when j == i, j == i + d, s[j] == c (j < |s|) or s[j - d] == c
    // (d <= j < |s|): in each case l[j] equals s[j] or s[j - d], so j is a position of l
    // in place at shift 0 or at shift d. The bonuses are therefore at most the number of
    // such positions, and the score at most M + min(M, |in place at 0 or d|) + (d == 0).
    const auto scoreReaches = [&](int t) {
        if (2 * M + (d == 0) < t) return false; // the bound before the positions are counted
        const std::uint32_t endInLong = f.lb >= f.la ? f.endPlace : f.endPlace << d;
        const int scoreBound = M + std::min(M, bitCount(f.inPlace | endInLong)) + (d == 0);
        return scoreBound >= t && (CommonLetterScore(X, Y) >= t || (d == 0 && CommonLetterScore(Y, X) >= t));
    };
    if (d == 0 && s <= 5 && scoreReaches(s + 2)) return true;
    if (s >= 6 && d <= 2 && scoreReaches((3 * s) / 2 - 1)) return true;
    // 28 (aligned letters): BestAlignment is the letters in place at the best shift plus
    // one for equal first letters; the letters in place are a common multiset (<= M).
    // Only when that bound allows it is the alignment itself taken.
    const int needed = m_alignmentNeeded[f.lb];
    return needed > 0 && int(f.firstEqual) + std::min(M, s) >= needed && int(f.firstEqual) + bestInPlace(k, f) >= needed;
}

// The most letters in place over every shift of the shorter word along the longer
// (BestAlignment without its bonus for equal first letters).
int ScreenQuery::bestInPlace(const ScreenKey& k, const Features& f) const {
    int best = 0;
    for (int t = 0; t <= f.d; ++t) {
        const std::uint32_t m = f.lb <= f.la ? equalAt(k.word, m_shiftLeft[t]) & lowBits(f.lb)
                                             : equalAt(k.word, m_shiftRight[t]) & (lowBits(f.la) << t);
        best = std::max(best, bitCount(m));
    }
    return best;
}

// Whether the shorter word occurs in the longer: all its letters in place at one shift.
bool ScreenQuery::contained(const ScreenKey& k, const Features& f) const {
    for (int t = 0; t <= f.d; ++t) {
        const std::uint32_t want = f.lb <= f.la ? lowBits(f.lb) : lowBits(f.la) << t;
        const std::uint32_t m = f.lb <= f.la ? equalAt(k.word, m_shiftLeft[t]) : equalAt(k.word, m_shiftRight[t]);
        if ((m & want) == want) return true;
    }
    return false;
}

// The rules on shared groups of letters: 28 (group counts), 20/24/25/26 (gram ratios)
// and 30 (shared pairs). Both words have four or more letters.
[[gnu::always_inline]] bool ScreenQuery::gramRulesMayFire(const ScreenKey& k, const Features& f) const {
    const int la = f.la, lb = f.lb, s = f.s, L = f.L, M = f.matched;
    // 20 (ratio 1): words of five or more letters, one inside the other.
    if (s >= 5 && f.contained) return true;

    // Term positions whose group of three may occur in the candidate: a group that occurs
    // in both words sets the same hashed bit in both sets.
    // 30 needs two or three non-overlapping shared pairs (b2 <= M / 2, see below); every
    // other rule here a shared group of three.
    const bool pairsPossible = L <= 8 && M / 2 >= (L <= 6 ? 2 : 3);
    const std::uint64_t common0 = m_key.trigrams[0] & k.trigrams[0], common1 = m_key.trigrams[1] & k.trigrams[1];
    if ((common0 | common1) == 0 && !pairsPossible) return false;
    std::uint32_t triHits = 0;
    for (std::uint64_t c = common0; c; c &= c - 1) triHits |= m_trigramAt[std::countr_zero(c)];
    for (std::uint64_t c = common1; c; c &= c - 1) triHits |= m_trigramAt[64 + std::countr_zero(c)];

    // 20, 24, 25, 26 (gram ratios, in sharedGroups): r5 >= 1.0 or >= 0.05, r4 less the
    // reductions >= 0.22, r3 less the reductions >= 0.25. A ratio is q * count / (nx * ny)
    // plus a term that is never positive; count is the number of pairs (i, j) of equal
    // q-groups, count4 and count5 also counted at term positions whose group of three is
    // a hit. A group of four or five at term position i matches the candidate at most
    // `repeat` times, the number of times its first group of three occurs there.
    const auto ratioBoundReaches = [&](int q, int count, int percent) {
        return la >= q && lb >= q && 100 * q * count >= percent * (la - q + 1) * (lb - q + 1);
    };
    // 28 (group counts): b2 > 0, b3 > 0, and b2 + b3 - b4 (<= b2 + b3) above a threshold.
    // CountCommonGrams takes non-overlapping groups in both words, each at a term position
    // whose group occurs in the candidate, and q letters of each word per group from the
    // common multiset: b_q is at most spacedCount(positions, q) and M / q.
    const auto groupsReach = [&](int b2, int b3) {
        if (s < 5 || L > 12 || b2 <= 0 || b3 <= 0) return false;
        const int sum = b2 + b3;
        return (sum >= 3 && s <= 5 && L <= 9) || (sum >= 4 && s <= 7 && L <= 10) || (sum >= 5 && s <= 9) ||
               (sum >= 6 && s <= 11 && L <= 14);
    };
    // 30: shared pairs, both of at most eight letters.
    const auto pairsReach = [&](int b2) { return L <= 8 && ((L <= 6 && b2 >= 2) || b2 >= 3); };

    const std::uint32_t hit4 = triHits & (triHits >> 1), hit5 = hit4 & (triHits >> 2);
    const bool ratiosPossible = ratioBoundReaches(5, bitCount(hit5) * k.repeat, 5) ||
                                ratioBoundReaches(4, bitCount(hit4) * k.repeat, 22) ||
                                ratioBoundReaches(3, bitCount(triHits) * k.repeat, 25);
    if (!ratiosPossible && !groupsReach(M / 2, std::min(spacedCount(triHits, 3), M / 3)) && !pairsPossible)
        return false;

    // Then each hit is looked up in the candidate's bytes: `at[i]` marks the candidate
    // positions holding the term's byte i, and the group at term position i occurs at
    // candidate position j exactly when bit j of at[i] & at[i+1] >> 1 (& at[i+2] >> 2 ...)
    // is set. This counts the pairs of equal groups exactly.
    std::uint32_t at[kMaxKeyWord];
    std::uint32_t known = 0;
    const std::uint32_t inWord = lowBits(lb);
    const auto byteAt = [&](int i) {
        if (!((known >> i) & 1)) {
            at[i] = equalAt(k.word, m_fill[i]) & inWord;
            known |= std::uint32_t(1) << i;
        }
        return at[i];
    };
    std::uint32_t tri = 0;
    int count3 = 0, count4 = 0, count5 = 0;
    for (std::uint32_t h = triHits; h; h &= h - 1) {
        const int i = std::countr_zero(h);
        const std::uint32_t occurs = byteAt(i) & (byteAt(i + 1) >> 1) & (byteAt(i + 2) >> 2);
        if (occurs == 0) continue;
        tri |= std::uint32_t(1) << i;
        count3 += bitCount(occurs);
        if (i + 3 < la) {
            const std::uint32_t occurs4 = occurs & (byteAt(i + 3) >> 3);
            count4 += bitCount(occurs4);
            if (i + 4 < la) count5 += bitCount(occurs4 & (byteAt(i + 4) >> 4));
        }
    }
    if (ratiosPossible && sharedGroupsMayFire(k, f, count3, count4, count5)) return true;

    const int b3 = std::min(spacedCount(tri, 3), M / 3);
    if (!groupsReach(M / 2, b3) && !pairsPossible) return false;
    std::uint32_t bi = 0;
    for (int i = 0; i + 1 < la; ++i)
        if (byteAt(i) & (byteAt(i + 1) >> 1)) bi |= std::uint32_t(1) << i;
    const int b2 = std::min(spacedCount(bi, 2), M / 2);
    return groupsReach(b2, b3) || pairsReach(b2);
}

// sharedGroups with the exact counts of pairs of equal groups of three, four and five:
// the ratios computed as gramRatio computes them, for either order of the words (the
// first-group pad is left out when either word begins with "SCH", which only raises the
// ratio). Containment (ratio 1) is tested before.
bool ScreenQuery::sharedGroupsMayFire(const ScreenKey& k, const Features& f, int count3, int count4,
                                      int count5) const {
    const int la = f.la, lb = f.lb, d = f.d;
    const bool sch = std::memcmp(m_word, "SCH", 3) == 0 || std::memcmp(k.word, "SCH", 3) == 0;
    const auto ratio = [&](int q, int count) {
        if (la < q || lb < q) return 0.0;
        const int nx = la - q + 1, ny = lb - q + 1;
        if (nx < 2 || ny < 2) return 0.0;
        const bool first = (f.inPlace & lowBits(q)) == lowBits(q);
        float pad = 0.0f;
        if (first && !sch) pad -= 0.33f;
        if (q == 3 && count < 2 && d > 2 && !first) count = 0;
        const double pairs = double(nx) * double(ny);
        const float padTerm = float(q) * pad / float(pairs);
        return double(q) * count / pairs + double(padTerm);
    };
    constexpr double kSlack = 1e-9;
    if (ratio(5, count5) >= 0.05 - kSlack) return true;
    const int reductions = (d >= 3) + (d >= 4) + (d >= 5);
    double r4 = ratio(4, count4);
    for (int k = 0; k < reductions; ++k) r4 -= double(0.05f);
    if (r4 >= 0.22 - kSlack) return true;
    double r3 = ratio(3, count3);
    for (int k = 0; k < reductions; ++k) r3 -= double(0.06f);
    return r3 >= 0.25 - kSlack;
}

// 21: EditScore(X, Y) plus the length charges at most 8, both words of five or more.
[[gnu::always_inline]] bool ScreenQuery::editScoreMayFire(const ScreenKey& k, const Features& f) const {
    if (f.s <= 4 || f.d > 5) return false; // d >= 6 charges 8 and the score is at least 1
    const int m1 = bitCount(f.inPlace), m2 = bitCount(f.endPlace);
    const int reach = m_editReach[f.lb][std::max(m1, m2)][f.contained]; // see buildTables
    // The distance bound falls as the pairs within a class grow, which are at most s: the
    // bound with s of them first. Classes are unions of groups, so the sum of the smaller
    // counts per class is at least the pairs that can be matched within a class.
    if (distanceLowerBound(f.la, f.lb, f.matched, f.s) > reach) return false;
    const int nearMatched = f.matched - f.matchedInClasses + std::min(k.vowels, m_key.vowels) +
                            std::min(k.bfsz & 0xF, m_key.bfsz & 0xF) + std::min(k.bfsz >> 4, m_key.bfsz >> 4);
    const int distance = distanceLowerBound(f.la, f.lb, f.matched, nearMatched);
    if (distance > reach) return false;
    EditBounds e;
    e.la = f.la;
    e.lb = f.lb;
    e.distance = distance;
    // The words are held whole, so the measures of position are exact.
    e.prefix = std::countr_one(f.inPlace);
    e.m1 = m1;
    e.m2 = m2;
    const std::uint32_t fromEnd = f.lb >= 32 ? f.endPlace : f.endPlace << (32 - f.lb);
    e.suffix = std::countl_one(fromEnd);
    e.firstEqual = f.firstEqual;
    // The ladders continue while the letters agree: the common prefix (suffix) less one.
    e.firstLadder = f.firstEqual ? std::min(4, e.prefix - 1) : 0;
    e.lastEqual = f.lastEqual;
    e.lastLadder = f.lastEqual ? std::min(4, e.suffix - 1) : 0;
    e.contained = f.contained;
    return editScoreLowerBound(e) + editLengthCharge(f.la, f.lb) <= 8;
}

// The sound stage on the phonetic codes (42, 45, 46, 47, 48), from the candidate's code
// and its character counts. The sound veto only clears codes, so it is left out. `lx`
// is the candidate word's length.
[[gnu::always_inline]] bool ScreenQuery::soundRulesMayFire(const ScreenKey& k, int lx) const {
    const int ly = m_length;
    const int an = k.codeLength, ao = m_codeLength;
    const int cm = std::min(an, ao), cL = std::max(an, ao), cd = cL - cm;

    const Text cX(reinterpret_cast<const char*>(k.code), size_t(an));
    const Text cY(reinterpret_cast<const char*>(m_code), size_t(ao));
    // Characters in place at shift 0 (`inPlace`) and with the ends aligned (`endPlace`,
    // by candidate position).
    const std::uint32_t inPlace = equalAt(k.code, m_code) & lowBits(cm);
    const std::uint32_t endPlace = an == 0 ? 0 : equalAt(k.code, m_codeEnd[an]) & lowBits(an) & ~lowBits(an - cm);
    const bool firstEqual = inPlace & 1;
    const bool lastEqual = cm > 0 && ((endPlace >> (an - 1)) & 1);

    // 47: both codes of 5..11 characters with the same first or last five.
    if (an > 4 && an < 12 && ao > 4 && ao < 12 &&
        ((inPlace & 0x1F) == 0x1F || ((endPlace >> (an - 5)) & 0x1F) == 0x1F))
        return true;
    // Every rule below needs code lengths within three, except 47/48 with equal word
    // lengths and the same first character, and 42 for a word of at most three letters.
    const int d = std::abs(lx - ly);
    if (cd > 3 && lx > 3 && ly > 3 && !(firstEqual && d == 0)) return false;

    // Upper bounds of the codes' common multiset and of it by cost classes (see above).
    const CodeOverlap overlap = codeOverlap(k.codeLetters, m_key.codeLetters);
    const int equal = overlap.equal;
    // 47/48: the same first code character, equal word or code lengths, and an alignment
    // of at least 3 (m = 2), 4 (m = 3, 4) or m (m >= 5); the alignment is one for the
    // first character plus the characters in place, which are a common multiset. Where
    // that allows it, the alignment itself is taken.
    if (firstEqual && (d == 0 || cd == 0)) {
        const int needed = cm == 2 ? 3 : cm >= 3 && cm <= 4 ? 4 : cm >= 5 ? cm : 1000;
        if (1 + std::min(equal, cm) >= needed && BestAlignment(cX, cY) >= needed) return true;
    }

    // 45/46: CommonLetterScore of the codes in either order is at most matched +
    // min(matched, positions in place at shift 0 or d) + (equal lengths) (see the letter
    // rules 29/39); where that bound allows the threshold the score itself is taken.
    // 46's threshold depends on whether the first or last characters agree.
    const auto scoreReaches = [&](int t) {
        if (2 * equal + (cd == 0) < t) return false; // the bound before the positions are counted
        const std::uint32_t endInLong = an >= ao ? endPlace : endPlace << cd;
        const int scoreBound = equal + std::min(equal, bitCount(inPlace | endInLong)) + (cd == 0);
        return scoreBound >= t && (CommonLetterScore(cX, cY) >= t || CommonLetterScore(cY, cX) >= t);
    };
    if (cm >= 5 && cd <= 3 && scoreReaches(2 * cm - 1)) return true;
    if (cm >= 4 && cd <= 1 && scoreReaches(firstEqual || lastEqual ? (3 * cm) / 2 : (3 * cm + 2) / 2))
        return true;

    // 42: EditScore of the codes with the length charge at most 1 in either order.
    if (lx <= 3 && ly <= 3) return true; // not screened (see mayBeSimilar)
    if (lx > 3 && ly > 3 && cd > 3) return false;
    // A long code against one of at most three characters scores its distance alone,
    // which then is at least 10 * 3.
    if ((an > 5 && ao < 4) || (ao > 5 && an < 4))
        return distanceLowerBound(an, ao, equal, codeNear(k.codeLetters, m_key.codeLetters, overlap)) <= 1;
    const bool contained = equal >= cm;
    const int m1 = bitCount(inPlace), m2 = bitCount(endPlace);
    const int reach = m_codeEditReach[an][std::max(m1, m2)][contained]; // see buildTables
    // The distance bound falls as the pairs within a class grow, and they are at most cm:
    // the bound with cm of them first, the exact count only when that one is in reach.
    if (distanceLowerBound(an, ao, equal, cm) > reach) return false;
    const int distance = distanceLowerBound(an, ao, equal, codeNear(k.codeLetters, m_key.codeLetters, overlap));
    if (distance > reach) return false;
    EditBounds e;
    e.la = an;
    e.lb = ao;
    e.distance = distance;
    e.lengthPenalty = true;
    e.contained = contained;
    e.prefix = std::countr_one(inPlace);
    e.m1 = m1;
    e.m2 = m2;
    e.suffix = an == 0 ? 0 : std::countl_one(endPlace << (32 - an));
    e.firstEqual = firstEqual;
    e.lastEqual = lastEqual;
    // The ladders continue while the characters agree, at most four steps.
    e.firstLadder = firstEqual ? std::min(4, e.prefix - 1) : 0;
    e.lastLadder = lastEqual ? std::min(4, e.suffix - 1) : 0;
    if (editScoreLowerBound(e) > 1) return false;
    // The rule itself (the distance is the same in either order).
    const int exact = WeightedDistance(cX, cY);
    return EditScoreWithDistance(exact, cX, cY, true) <= 1 || EditScoreWithDistance(exact, cY, cX, true) <= 1;
}

// The group rule (types 2 and 3) sets a code only for simplified words of fitting lengths
// with the same first and the same last character; the rest of the rule is not screened.
bool ScreenQuery::groupRuleMayFire(const ScreenKey& k) const {
    if (k.simplifiedEnds[0] != m_key.simplifiedEnds[0] || k.simplifiedEnds[1] != m_key.simplifiedEnds[1])
        return false;
    // Simplify drops leading blanks and every character equal to the next one.
    const int n = k.length;
    int lead = 0;
    while (lead < n && k.word[lead] == ' ') ++lead;
    const std::uint32_t repeats = equalAt(k.word, k.word + 1) & lowBits(n - 1) & ~lowBits(lead);
    const int a = n - lead - bitCount(repeats), b = m_simplifiedLength, sd = std::abs(a - b);
    const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    return (sd <= 4 && within(a, 6, 10) && within(b, 6, 10)) || (sd <= 3 && within(a, 5, 10) && within(b, 5, 10)) ||
           (sd <= 2 && within(a, 4, 10) && within(b, 4, 10));
}

} // namespace hvx::sim
