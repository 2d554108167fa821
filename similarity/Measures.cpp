#include "similarity/Measures.h"

#include "similarity/ShortText.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <cstdint>
#include <cstdlib>

namespace hvx::sim {
namespace {

Text bounded(Text s) { return s.substr(0, kMaxCode); }

// The ratio from the count of equal q-group pairs and whether the first groups agree.
double ratioFromCount(Text x, Text y, int q, int count, bool first, bool withDiscounts) {
    const int la = len(x), lb = len(y);
    const int diff = std::abs(la - lb);
    const int nx = la - q + 1, ny = lb - q + 1;
    float pad = 0.0f;
    if (first && !beginsWithSch(x)) pad -= 0.33f;
    if (withDiscounts) {
        if (q == 3 && count < 2 && diff > 2 && !first) count = 0;
        if (q == 2 && count < 2) count = 0;
    }
    // The pad term stays in single precision, as the thresholds were tuned with it.
    const double pairs = double(nx) * double(ny);
    const float padTerm = float(q) * pad / float(pairs);
    return double(q) * count / pairs + double(padTerm);
}

double gramRatio(Text x, Text y, int q, bool withDiscounts) {
    const int la = len(x), lb = len(y);
    if (la < q || lb < q) return 0.0;
    if (la >= 5 && lb >= 5 && (contains(x, y) || contains(y, x))) return 1.0;
    const int nx = la - q + 1, ny = lb - q + 1;
    if (nx < 2 || ny < 2) return 0.0;

    int count = 0;
    bool first = false;
    for (int i = 0; i < nx; ++i) {
        const Text gx = x.substr(i, q);
        for (int j = 0; j < ny; ++j) {
            if (x[i] != y[j] || gx != y.substr(j, q)) continue;
            ++count;
            if (i == 0 && j == 0) first = true;
        }
    }
    return ratioFromCount(x, y, q, count, first, withDiscounts);
}

} // namespace

int CountCommonGrams(Text x, Text y, int q) {
    x = bounded(x);
    y = bounded(y);
    const int la = len(x), lb = len(y);
    if (q <= 0 || la < q || lb < q) return 0;
    if (la <= 64 && lb <= 64) {
        // The same greedy walk on bit sets: bit j of `equal` is set where y's group at j
        // equals x's group at i, bit j of `blocked` where y's group at j holds a used
        // character; the lowest j of the one and not the other is the one the walk
        // below takes.
        std::uint64_t eq[256];
        const auto byte = [](char c) { return static_cast<unsigned char>(c); };
        for (char c : x) eq[byte(c)] = 0;
        for (char c : y) eq[byte(c)] = 0;
        for (int j = 0; j < lb; ++j) eq[byte(y[j])] |= std::uint64_t(1) << j;
        const std::uint64_t group = (std::uint64_t(1) << q) - 1;
        std::uint64_t usedX = 0, usedY = 0;
        int count = 0;
        for (int i = 0; i + q <= la; ++i) {
            if ((usedX >> i) & group) continue;
            std::uint64_t equal = eq[byte(x[i])];
            for (int t = 1; t < q && equal != 0; ++t) equal &= eq[byte(x[i + t])] >> t;
            if (equal == 0) continue;
            std::uint64_t blocked = usedY;
            for (int t = 1; t < q; ++t) blocked |= usedY >> t;
            const std::uint64_t candidates = equal & ~blocked;
            if (candidates == 0) continue;
            const int j = std::countr_zero(candidates);
            ++count;
            usedX |= group << i;
            usedY |= group << j;
        }
        return count;
    }
    bool usedX[kMaxCode];
    bool usedY[kMaxCode];
    std::fill_n(usedX, la, false);
    std::fill_n(usedY, lb, false);
    auto freeRun = [](const bool* used, int from, int q) {
        for (int k = from; k < from + q; ++k)
            if (used[k]) return false;
        return true;
    };
    int count = 0;
    for (int i = 0; i + q <= la; ++i) {
        if (!freeRun(usedX, i, q)) continue;
        const Text gx = x.substr(i, q);
        for (int j = 0; j + q <= lb; ++j) {
            if (x[i] != y[j] || !freeRun(usedY, j, q) || y.substr(j, q) != gx) continue;
            ++count;
            std::fill(usedX + i, usedX + i + q, true);
            std::fill(usedY + j, usedY + j + q, true);
            break;
        }
    }
    return count;
}

int BestAlignment(Text x, Text y) {
    const Text l = len(x) >= len(y) ? x : y;
    const Text s = len(x) >= len(y) ? y : x;
    const int ls = len(s), d = len(l) - ls;
    const int firstBonus = at(x, 0) == at(y, 0) ? 1 : 0;
    int best = 0;
    for (int t = 0; t <= d; ++t) {
        int count = firstBonus;
        for (int k = 0; k < ls; ++k)
            if (s[k] == l[t + k]) ++count;
        best = std::max(best, count);
    }
    return best;
}

int CommonLetterScore(Text x, Text y) {
    x = bounded(x);
    y = bounded(y);
    const Text s = len(x) <= len(y) ? x : y;
    const Text l = len(x) <= len(y) ? y : x;
    const int ls = len(s), ll = len(l), d = ll - ls;
#if defined(__SSE2__)
    if (ll <= kShortText) {
        // The longer text in one register: the positions holding c, less the used ones,
        // come from one comparison, and the first of them is the partner the search below
        // finds, without a loop whose length varies with the letters.
        const __m128i vl = loadShort(l);
        unsigned unused = (1u << ll) - 1u;
        int score = 0;
        for (int i = 0; i < ls; ++i) {
            const char c = s[i];
            const unsigned holding = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(vl, _mm_set1_epi8(c)))) & unused;
            if (holding == 0) continue;
            const int j = std::countr_zero(holding);
            // at() reads 0 outside s, and each such read is paired with the test that keeps it
            // from counting.
            const bool matchingPlace = (j == i) | (j == i + d) | ((j < ls) & (at(s, j) == static_cast<unsigned char>(c))) |
                                       ((j < ls) & (j >= d) & (at(s, j - d) == static_cast<unsigned char>(c)));
            score += 1 + int(matchingPlace);
            unused &= ~(1u << j);
        }
        return score + int(ls == ll);
    }
#endif
    bool used[kMaxCode];
    std::fill_n(used, ll, false);
    int score = 0;
    for (int i = 0; i < ls; ++i) {
        const char c = s[i];
        int j = 0;
        while (j < ll && (used[j] || l[j] != c)) ++j;
        if (j == ll) continue;
        ++score;
        if (j == i || j == i + d || (j < ls && s[j] == c) || (j < ls && j >= d && s[j - d] == c))
            ++score;
        used[j] = true;
    }
    if (ls == ll) ++score;
    return score;
}

double GramRatio(Text x, Text y, int q) { return gramRatio(x, y, q, true); }

double GramRatioPlain(Text x, Text y, int q) { return gramRatio(x, y, q, false); }

#if defined(__SSE2__)
namespace {

// CountGramPairs of two texts of at most 16 bytes, one 16-byte register each, without a
// branch per place: most words are that short, and the walk below takes one
// hard-to-predict branch per place of x (whether any group starts there).
//
// Lane i of e(j) is set where x[i] equals y[j] (lanes at and past x's end are cleared,
// so a zero byte of y's padding never matches). Lane i of e(j) & e(j + 1) >> 1 is then
// set exactly where the groups of two at i and j are equal, one more e(j + t) >> t per
// character gives the groups of three, four and five, and e(j) for j at or past y's end
// is zero, so no group runs over either end. Each set lane (all ones, -1 as a byte) is
// added to a per-lane tally by subtraction; a lane gathers at most 16 counts, which a
// byte holds, and the sum of absolute differences adds the 16 tallies up.
int laneSum(__m128i tally) {
    const __m128i halves = _mm_sad_epu8(tally, _mm_setzero_si128());
    return _mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4);
}

// e(j) as above.
__m128i placesOf(__m128i vx, __m128i inX, char c) { return _mm_and_si128(_mm_cmpeq_epi8(vx, _mm_set1_epi8(c)), inX); }

GramPairCounts countGramPairsShort(Text x, Text y) {
    GramPairCounts counts;
    const int la = len(x), lb = len(y);
    const __m128i vx = loadShort(x), vy = loadShort(y);
    const __m128i inX = lanesBelow(la);
    // The common beginning: the first differing lane, at most the shorter length (the
    // zero padding of both agrees).
    const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(vx, vy)));
    counts.prefix = std::min(std::countr_zero(~same), std::min(la, lb));
    const __m128i zero = _mm_setzero_si128();
    // Groups of two and three first: most pairs share no group of three, and then none of
    // four or five either, so those are counted in a second walk only where needed.
    __m128i e1 = zero, e2 = zero; // e(j + 1), e(j + 2)
    __m128i t2 = zero, t3 = zero;
    for (int j = lb - 1; j >= 0; --j) {
        const __m128i e0 = placesOf(vx, inX, y[j]);
        const __m128i m2 = _mm_and_si128(e0, _mm_srli_si128(e1, 1));
        t2 = _mm_sub_epi8(t2, m2);
        t3 = _mm_sub_epi8(t3, _mm_and_si128(m2, _mm_srli_si128(e2, 2)));
        e2 = e1;
        e1 = e0;
    }
    counts.q2 = laneSum(t2);
    counts.q3 = laneSum(t3);
    if (counts.q3 == 0) return counts;
    __m128i e3 = zero, e4 = zero;
    e1 = e2 = zero;
    __m128i t4 = zero, t5 = zero;
    for (int j = lb - 1; j >= 0; --j) {
        const __m128i e0 = placesOf(vx, inX, y[j]);
        const __m128i m3 =
            _mm_and_si128(_mm_and_si128(e0, _mm_srli_si128(e1, 1)), _mm_srli_si128(e2, 2));
        const __m128i m4 = _mm_and_si128(m3, _mm_srli_si128(e3, 3));
        t4 = _mm_sub_epi8(t4, m4);
        t5 = _mm_sub_epi8(t5, _mm_and_si128(m4, _mm_srli_si128(e4, 4)));
        e4 = e3;
        e3 = e2;
        e2 = e1;
        e1 = e0;
    }
    counts.q4 = laneSum(t4);
    counts.q5 = laneSum(t5);
    return counts;
}

} // namespace
#endif

GramPairCounts CountGramPairs(Text x, Text y) {
#if defined(__SSE2__)
    if (x.size() <= kShortText && y.size() <= kShortText) return countGramPairsShort(x, y);
#endif
    GramPairCounts counts;
    int la = len(x), lb = len(y);
    while (counts.prefix < la && counts.prefix < lb && x[counts.prefix] == y[counts.prefix]) ++counts.prefix;
    // The count is the same with the texts swapped (pairs (i, j) become (j, i)).
    if (lb > 64 && la <= 64) {
        std::swap(x, y);
        std::swap(la, lb);
    }
    if (lb <= 64) {
        // Bit j of eq(c) is set where y holds c. Bit j of eq(x[i]) & eq(x[i+1]) >> 1 &
        // eq(x[i+2]) >> 2 is then set exactly where the groups of three at i and j are
        // equal (no bit beyond y's end is set), and one more character per step gives
        // the groups of four and five. Only the entries of bytes that occur in x or y
        // are read, so only they are cleared.
        std::uint64_t eq[256];
        const auto byte = [](char c) { return static_cast<unsigned char>(c); };
        for (char c : x) eq[byte(c)] = 0;
        for (char c : y) eq[byte(c)] = 0;
        for (int j = 0; j < lb; ++j) eq[byte(y[j])] |= std::uint64_t(1) << j;
        // Few bits are set: clearing the lowest one at a time beats a library call on
        // processors without a bit-count instruction.
        const auto bits = [](std::uint64_t m) {
            int n = 0;
            for (; m != 0; m &= m - 1) ++n;
            return n;
        };
        for (int i = 0; i + 2 <= la; ++i) {
            const std::uint64_t m2 = eq[byte(x[i])] & (eq[byte(x[i + 1])] >> 1);
            if (m2 == 0) continue;
            counts.q2 += bits(m2);
            if (i + 3 > la) continue;
            const std::uint64_t m3 = m2 & (eq[byte(x[i + 2])] >> 2);
            if (m3 == 0) continue;
            counts.q3 += bits(m3);
            if (i + 4 > la) continue;
            const std::uint64_t m4 = m3 & (eq[byte(x[i + 3])] >> 3);
            counts.q4 += bits(m4);
            if (i + 5 > la) continue;
            counts.q5 += bits(m4 & (eq[byte(x[i + 4])] >> 4));
        }
        return counts;
    }
    // Long texts: equal q-groups at i and j are the places where the run of equal
    // characters along the diagonal through (i, j), read forwards, is at least q long. A
    // maximal run of r equal characters holds max(0, r - q + 1) of them.
    const auto close = [&counts](int run) {
        counts.q2 += std::max(0, run - 1);
        counts.q3 += std::max(0, run - 2);
        counts.q4 += std::max(0, run - 3);
        counts.q5 += std::max(0, run - 4);
    };
    for (int offset = -(lb - 1); offset <= la - 1; ++offset) {
        const int from = std::max(0, offset), to = std::min(la, lb + offset);
        int run = 0;
        for (int i = from; i < to; ++i) {
            if (x[i] == y[i - offset]) {
                ++run;
            } else if (run != 0) {
                if (run >= 2) close(run);
                run = 0;
            }
        }
        if (run >= 2) close(run);
    }
    return counts;
}

GramRatios345 GramRatiosOf(Text x, Text y) { return GramRatiosOf(x, y, CountGramPairs(x, y)); }

GramRatios345 GramRatiosOf(Text x, Text y, const GramPairCounts& counts) {
    const int la = len(x), lb = len(y);
    const int count[6] = {0, 0, 0, counts.q3, counts.q4, counts.q5};
    const int prefix = counts.prefix;
    const bool containsEither = la >= 5 && lb >= 5 && (contains(x, y) || contains(y, x));
    double r[6] = {};
    for (int q = 3; q <= 5; ++q) {
        if (la < q || lb < q)
            r[q] = 0.0;
        else if (containsEither)
            r[q] = 1.0;
        else if (la - q + 1 < 2 || lb - q + 1 < 2)
            r[q] = 0.0;
        else
            r[q] = ratioFromCount(x, y, q, count[q], prefix >= q, true);
    }
    return {r[3], r[4], r[5]};
}

int MatchedLetters(Text a, Text b) {
    // Each character of a takes an unused equal character of b; equal characters are
    // interchangeable, so the count is the size of the common multiset: per character,
    // the smaller of its counts in a and b.
#if defined(__SSE2__)
    if (a.size() <= size_t(kShortText) && b.size() <= size_t(kShortText)) {
        // The same size taken from b's side: each character of b takes the first untaken
        // equal character of a, found by one comparison with all of a at once.
        const __m128i va = loadShort(a);
        unsigned untaken = (1u << a.size()) - 1u;
        for (char c : b) {
            const unsigned holding = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(va, _mm_set1_epi8(c)))) & untaken;
            untaken &= ~(holding & (0u - holding));
        }
        return len(a) - bitCount16(untaken);
    }
#endif
    // Byte counters suffice for b up to 255 characters (all words in practice); clearing
    // 256 of them is a few stores.
    if (b.size() <= 255) {
        unsigned char available[256] = {};
        for (char c : b) ++available[static_cast<unsigned char>(c)];
        int found = 0;
        for (char c : a) {
            unsigned char& n = available[static_cast<unsigned char>(c)];
            const int take = n != 0;
            n = static_cast<unsigned char>(n - take);
            found += take;
        }
        return found;
    }
    int available[256] = {};
    for (char c : b) ++available[static_cast<unsigned char>(c)];
    int found = 0;
    for (char c : a) {
        int& n = available[static_cast<unsigned char>(c)];
        if (n > 0) {
            --n;
            ++found;
        }
    }
    return found;
}

} // namespace hvx::sim
