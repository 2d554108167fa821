#include "similarity/EditScores.h"

#include "similarity/PhoneticCodes.h"
#include "similarity/ShortText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace hvx::sim {
namespace {

using CostTable = std::array<std::array<unsigned char, 128>, 128>;

constexpr CostTable buildCostTable() {
    CostTable t{};
    for (auto& row : t) row.fill(10);
    constexpr char vowels[] = "AEIOUYabcdefgnoqrstuvwx";
    for (char a : vowels)
        for (char b : vowels)
            if (a && b) t[static_cast<unsigned char>(a)][static_cast<unsigned char>(b)] = 4;
    for (int a = '0'; a <= '9'; ++a)
        for (int b = '0'; b <= '9'; ++b) t[a][b] = 4;
    auto both = [&t](char a, char b, unsigned char cost) {
        t[static_cast<unsigned char>(a)][static_cast<unsigned char>(b)] = cost;
        t[static_cast<unsigned char>(b)][static_cast<unsigned char>(a)] = cost;
    };
    both('B', 'F', 4);
    both('h', 'l', 4);
    both('K', 'h', 4);
    both('S', 'Z', 4);
    both('I', 'a', 10);
    return t;
}

constexpr CostTable kCostTable = buildCostTable();

constexpr int substitutionCost(unsigned char a, unsigned char b) {
    if (a == b) return 0;
    if (a > 127 || b > 127) return 10;
    return kCostTable[a][b];
}

// Every substitution cost by two bytes, equal bytes and bytes above 127 included, so that
// the distance's inner loop is one look-up.
using FullCostTable = std::array<std::array<unsigned char, 256>, 256>;

constexpr FullCostTable buildFullCostTable() {
    FullCostTable t{};
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            t[a][b] = static_cast<unsigned char>(substitutionCost(static_cast<unsigned char>(a), static_cast<unsigned char>(b)));
    return t;
}

constexpr FullCostTable kFullCostTable = buildFullCostTable();

constexpr int kDistanceSpan = 25;
constexpr int kNoDistance = 1000;

// How the two edit scores differ in their tail.
enum class Variant { Written, Sound };

// Steps 3 to 9 of the edit score: containment, length difference, letters in place and
// the cap by the share of letters in place. For the written variant the outcome never
// falls when n grows (see scoreLowerBound). Called only when a text is non-empty.
int adjustHead(int n, Text x, Text y, Variant variant) {
    const int la = len(x), lb = len(y);
    // A contained word is close whatever the distance says (the shorter text, or x at
    // equal lengths, searched in the other; searched once for both steps).
    const Text outer = la > lb ? x : y, inner = la > lb ? y : x;
    const int li = len(inner);
    if ((li > 2 && n > 4) || (li > 3 && n > 1)) {
        if (contains(outer, inner)) {
            if (li > 2 && n > 4) n = 4;
            if (li > 3 && n > 1) n = 1;
        }
    }
    n += 2 * std::abs(la - lb);

    // One off per agreeing letter from the front and from the back, while n > 1.
    int front = 0, back = 0;
    while (front < la && front < lb && x[front] == y[front]) ++front;
    while (back < la && back < lb && x[la - 1 - back] == y[lb - 1 - back]) ++back;
    if (n > 1) n = std::max(n - front, 1);
    if (n > 1) n = std::max(n - back, 1);

    const int shorter = std::min(la, lb);
    int m1 = 0, m2 = 0;
    for (int k = 0; k < shorter; ++k) {
        if (x[k] == y[k]) ++m1;
        if (x[la - 1 - k] == y[lb - 1 - k]) ++m2;
    }
    if (n > m1)
        n -= m1;
    else if (variant == Variant::Written)
        n = 1;
    const int w = 100 / std::max(la, lb);
    int pct = w * m1;
    if (n > m2)
        n -= m2;
    else if (variant == Variant::Written)
        n = 1;
    if (la != lb) pct += w * m2;

    if (n < 50) pct += 50 - n;
    if (pct > 99) pct = 99;
    if (pct > 25 && n > 100 - pct) n = 100 - pct;
    return n;
}

// How adjustTail takes a reduction "if n > 1, take c off": as written, always (a lower
// envelope: no more than the real outcome from the same or a higher start), or as
// max(n - c, 1) (an upper envelope: no less than the real outcome from the same or a
// lower start, and rising with n).
enum class Reductions { AsWritten, Always, UpToOne };

// One reduction "if n > 1, take c off" in the given mode.
void reduce(int& n, int c, Reductions mode) {
    if (mode == Reductions::Always || (mode == Reductions::AsWritten && n > 1))
        n -= c;
    else if (mode == Reductions::UpToOne)
        n = std::max(n - c, 1);
}

// Steps 10 to 16: agreeing first and last letters, lengths and containment.
int adjustTail(int n, Text x, Text y, bool lengthPenalty, Variant variant, Reductions mode) {
    const int la = len(x), lb = len(y);
    // Agreeing first letters weigh more the further the agreement runs.
    static constexpr int ladder[] = {3, 4, 4, 4};
    if (at(x, 0) == at(y, 0)) {
        reduce(n, 2, mode);
        if (!beginsWithSch(x)) {
            for (int k = 1; k <= 4; ++k) {
                if (!(la > k && lb > k && x[k] == y[k])) break;
                reduce(n, ladder[k - 1], mode);
            }
        }
    } else {
        ++n;
    }
    if (at(x, la - 1) == at(y, lb - 1) && la > 0 && lb > 0) {
        reduce(n, 2, mode);
        for (int k = 1; k <= 4; ++k) {
            if (!(la > k && lb > k && x[la - 1 - k] == y[lb - 1 - k])) break;
            reduce(n, ladder[k - 1], mode);
        }
    } else {
        ++n;
    }

    if (variant == Variant::Written) {
        if (la == lb) {
            if (la > 3) n -= 2;
            if (la > 5) n -= 1;
            if (la > 8) n -= 1;
        }
        if (la - lb > 5) n += 2;
        if (lb - la > 5) n += 2;
        if (la - lb > 8) n += 1;
        if (lb - la > 8) n += 1;
        if (lengthPenalty) {
            n += 2 * std::abs(la - lb);
            if (la - lb > 2) n += 2;
            if (lb - la > 2) n += 2;
            if (la - lb > 4) n += 1;
            if (lb - la > 4) n += 1;
        }
        if (contains(x, y) && la > 3 && lb > 3) n -= 5;
        if (contains(y, x) && la > 3 && lb > 3) n -= 5;
    } else {
        // The sound score rewards a longer second code, whatever the first one's length.
        if (lb > 0) {
            if (lb > 3) n -= 2;
            if (lb > 5) n -= 1;
            if (lb > 8) n -= 1;
        }
        if (contains(x, y) && lb > 2) n -= 5;
        if (contains(y, x) && lb > 2) n -= 5;
    }
    return std::max(n, 1);
}

// Steps 3 to 16 of the edit score on x and y, starting from the distance n.
int adjustScore(int n, Text x, Text y, bool lengthPenalty, Variant variant) {
    if (x.empty() && y.empty()) return kNoDistance; // the share of letters in place is undefined
    return adjustTail(adjustHead(n, x, y, variant), x, y, lengthPenalty, variant, Reductions::AsWritten);
}

// A lower bound of adjustScore(n, x, y, lengthPenalty, Written) over every n >= low.
//
// Proof. adjustHead never falls when n grows, step by step: the containment steps set
// n to min(n, 4) and min(n, 1); adding 2 * d keeps the order; "if n > 1, take 1 off"
// maps 0, 1, 2, 3, ... to 0, 1, 1, 2, ...; "n > m ? n - m : 1" is 1 up to m + 1 and
// rises after. The cap: pct(n) = min(99, P + max(0, 50 - n)) never rises with n, and the
// step gives n, or min(n, 100 - pct(n)) when pct(n) > 25. For n1 < n2, if pct(n2) > 25
// then pct(n1) > 25 as well and both values are minima of terms that do not fall;
// otherwise the outcome for n2 is n2 itself, and no outcome exceeds its input.
// adjustTail then adds amounts that depend on the texts only, and subtracts some
// amounts only while n > 1: taking each of them always gives no more than the real
// walk from the same start (each step lowers at most by what Always lowers, and from a
// start that is no higher, by induction), and the final max(n, 1) keeps order.
int scoreLowerBound(int low, Text x, Text y, bool lengthPenalty) {
    if (x.empty() && y.empty()) return kNoDistance;
    const int head = adjustHead(low, x, y, Variant::Written);
    return adjustTail(head, x, y, lengthPenalty, Variant::Written, Reductions::Always);
}

// An upper bound of adjustScore(n, x, y, lengthPenalty, Written) over every n <= high.
//
// Proof. adjustHead does not fall when n grows (see scoreLowerBound), so it gives no
// more for n than for high. In adjustTail a reduction "if n > 1, take c off" gives n
// itself, at most 1, for n <= 1, and n - c otherwise: never more than max(n - c, 1),
// which rises with n. The other steps add amounts that depend on the texts only, and
// the final max(n, 1) keeps order; by induction the walk with UpToOne from a start that
// is no lower ends no lower.
int scoreUpperBound(int high, Text x, Text y, bool lengthPenalty) {
    if (x.empty() && y.empty()) return kNoDistance;
    const int head = adjustHead(high, x, y, Variant::Written);
    return adjustTail(head, x, y, lengthPenalty, Variant::Written, Reductions::UpToOne);
}

// Steps 3 to 9 of the written edit score from the shape (as adjustHead).
// Written as selects rather than branches where that is plain: these steps run for most
// pairs, whose values follow no pattern a predictor could learn.
int headFromShape(const ScoreShape& s, int n) {
    const int li = s.inner;
    if (s.contained & (((li > 2) & (n > 4)) | ((li > 3) & (n > 1)))) {
        if (li > 2 && n > 4) n = 4;
        if (li > 3 && n > 1) n = 1;
    }
    n += 2 * std::abs(s.la - s.lb);
    n = n > 1 ? std::max(n - s.front, 1) : n;
    n = n > 1 ? std::max(n - s.back, 1) : n;
    n = n > s.inPlace ? n - s.inPlace : 1;
    int pct = s.share * s.inPlace;
    n = n > s.inPlaceFromEnd ? n - s.inPlaceFromEnd : 1;
    pct += s.la != s.lb ? s.share * s.inPlaceFromEnd : 0;
    pct += std::max(50 - n, 0);
    pct = std::min(pct, 99);
    return ((pct > 25) & (n > 100 - pct)) ? 100 - pct : n;
}

// Steps 10 to 16 of the written edit score from the shape (as adjustTail).
int tailFromShape(const ScoreShape& s, int n, bool lengthPenalty, Reductions mode, bool swapped) {
    static constexpr int ladder[] = {3, 4, 4, 4};
    if (mode != Reductions::AsWritten) {
        // The envelopes in closed form, one select per end instead of a loop: taking c1
        // and then c2 off is taking c1 + c2 off, and max(max(n - c1, 1) - c2, 1) is
        // max(n - c1 - c2, 1).
        static constexpr int kLadderSums[] = {0, 3, 7, 11, 15};
        const bool upToOne = mode == Reductions::UpToOne;
        const auto take = [upToOne](int v, int c) { return upToOne ? std::max(v - c, 1) : v - c; };
        const bool sch = swapped ? s.ySch : s.xSch;
        n = s.firstAgree ? take(n, 2 + kLadderSums[sch ? 0 : s.firstRun]) : n + 1;
        n = s.lastAgree ? take(n, 2 + kLadderSums[s.lastRun]) : n + 1;
        n += s.tailAdds + (lengthPenalty ? s.penaltyAdds : 0);
        return std::max(n, 1);
    }
    if (s.firstAgree) {
        reduce(n, 2, mode);
        if (!(swapped ? s.ySch : s.xSch))
            for (int k = 0; k < s.firstRun; ++k) reduce(n, ladder[k], mode);
    } else {
        ++n;
    }
    if (s.lastAgree) {
        reduce(n, 2, mode);
        for (int k = 0; k < s.lastRun; ++k) reduce(n, ladder[k], mode);
    } else {
        ++n;
    }
    n += s.tailAdds;
    if (lengthPenalty) n += s.penaltyAdds;
    return std::max(n, 1);
}

int scoreFromShape(const ScoreShape& s, int n, bool lengthPenalty, Reductions mode, bool swapped) {
    if (s.plainDistance) return n;
    if (s.bothEmpty) return kNoDistance;
    return tailFromShape(s, headFromShape(s, n), lengthPenalty, mode, swapped);
}

} // namespace

int SubstitutionCost(unsigned char a, unsigned char b) { return substitutionCost(a, b); }

int WeightedDistance(Text x, Text y) {
    if (x.empty() || y.empty()) return kNoDistance;
    const int na = std::min(len(x), kDistanceSpan);
    const int nb = std::min(len(y), kDistanceSpan);
    // Two rows suffice: each cell needs only its row and the one above.
    int rows[2][kDistanceSpan + 1];
    int* prev = rows[0];
    int* cur = rows[1];
    for (int j = 0; j <= nb; ++j) prev[j] = 10 * j;
    for (int i = 1; i <= na; ++i) {
        cur[0] = 10 * i;
        const auto& costs = kFullCostTable[static_cast<unsigned char>(x[i - 1])];
        for (int j = 1; j <= nb; ++j) {
            int v = prev[j - 1] + costs[static_cast<unsigned char>(y[j - 1])];
            v = std::min(v, prev[j] + 10);
            cur[j] = std::min(v, cur[j - 1] + 10);
        }
        std::swap(prev, cur);
    }
    return prev[nb];
}

int WeightedDistanceLowerBound(Text x, Text y, int matched) {
    if (x.empty() || y.empty()) return kNoDistance;
    const int na = std::min(len(x), kDistanceSpan);
    const int nb = std::min(len(y), kDistanceSpan);
    const int longer = std::max(na, nb), shorter = std::min(na, nb);
    // The letters two prefixes share are no more than the whole texts share.
    const int common = std::min(matched, shorter);
    return 4 * (longer - common) + 6 * (longer - shorter);
}

namespace {

// The rest of WeightedDistanceUpperBound once the common beginning and end are taken off.
int upperBoundOfMiddle(Text a, Text b) {
    const int na = len(a), nb = len(b), common = std::min(na, nb);
    int fromFront = 0, fromBack = 0;
    for (int k = 0; k < common; ++k) {
        fromFront += substitutionCost(static_cast<unsigned char>(a[k]), static_cast<unsigned char>(b[k]));
        fromBack += substitutionCost(static_cast<unsigned char>(a[na - 1 - k]), static_cast<unsigned char>(b[nb - 1 - k]));
    }
    return std::min(fromFront, fromBack) + 10 * std::abs(na - nb);
}

} // namespace

int WeightedDistanceUpperBound(Text x, Text y) {
    if (x.empty() || y.empty()) return kNoDistance;
    Text a = x.substr(0, kDistanceSpan), b = y.substr(0, kDistanceSpan);
    while (!a.empty() && !b.empty() && a.front() == b.front()) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    return upperBoundOfMiddle(a, b);
}

int WeightedDistanceUpperBound(Text x, Text y, const ScoreShape& shape) {
    const int la = len(x), lb = len(y);
    if (la > kDistanceSpan || lb > kDistanceSpan) return WeightedDistanceUpperBound(x, y);
    if (la == 0 || lb == 0) return kNoDistance;
    // Texts within the measured span: the common beginning is the shape's agreement from
    // the front, and the common end of what is left its agreement from the back, up to the
    // letters the front leaves of the shorter text (the ends stay the texts' own ends).
    const int front = shape.front, back = std::min(shape.back, std::min(la, lb) - front);
    return upperBoundOfMiddle(x.substr(size_t(front), size_t(la - front - back)),
                              y.substr(size_t(front), size_t(lb - front - back)));
}

int EditScoreUpperBound(int distanceUpperBound, Text x, Text y, bool lengthPenalty) {
    const int la = len(x), lb = len(y);
    if ((la > 5 && lb < 4) || (lb > 5 && la < 4)) return distanceUpperBound;
    return scoreUpperBound(distanceUpperBound, x, y, lengthPenalty);
}

int EditScoreLowerBound(int distanceLowerBound, Text x, Text y, bool lengthPenalty) {
    const int la = len(x), lb = len(y);
    // The distance itself: every distance at or above the bound gives at least the bound.
    if ((la > 5 && lb < 4) || (lb > 5 && la < 4)) return distanceLowerBound;
    return scoreLowerBound(distanceLowerBound, x, y, lengthPenalty);
}

int EditScoreFloor(Text x, Text y, int matched, bool lengthPenalty) {
    const int la = len(x), lb = len(y), d = std::abs(la - lb);
    // One branch each for the lengths and for the rest: pairs pass or fail these tests in
    // no order a predictor could follow, and every test is cheap once both texts have
    // letters.
    if ((la < 4) | (lb < 4)) return 1;
    if ((d == 0) | (x.front() == y.front()) | (x.back() == y.back()) | (matched >= std::min(la, lb))) return 1;
    int floor = 1 + 2 + (d > 5 ? 2 : 0) + (d > 8 ? 1 : 0);
    if (lengthPenalty) floor += 2 * d + (d > 2 ? 2 : 0) + (d > 4 ? 1 : 0);
    return floor;
}

bool EditScoreSymmetric(Text x, Text y) { return beginsWithSch(x) == beginsWithSch(y); }

int EditScore(Text x, Text y, bool lengthPenalty) {
    return EditScoreWithDistance(WeightedDistance(x, y), x, y, lengthPenalty);
}

int EditScoreWithDistance(int n, Text x, Text y, bool lengthPenalty) {
    const int la = len(x), lb = len(y);
    // A long word against a very short one: the distance alone, no bonuses.
    if ((la > 5 && lb < 4) || (lb > 5 && la < 4)) return n;
    return adjustScore(n, x, y, lengthPenalty, Variant::Written);
}

int SoundEditScore(Text x, Text y) {
    const int n = WeightedDistance(x, y);
    CodeText cx, cy;
    SoundCode(x, cx);
    SoundCode(y, cy);
    return adjustScore(n, cx, cy, false, Variant::Sound);
}

int SoundEditScoreWithCodes(Text x, Text y, Text soundCodeX, Text soundCodeY) {
    return adjustScore(WeightedDistance(x, y), soundCodeX, soundCodeY, false, Variant::Sound);
}

} // namespace hvx::sim

namespace hvx::sim {

ScoreShape ShapeOf(Text x, Text y, int matched) {
    ScoreShape s;
    const int la = len(x), lb = len(y);
    s.la = la;
    s.lb = lb;
    s.plainDistance = (la > 5 && lb < 4) || (lb > 5 && la < 4);
    s.bothEmpty = la == 0 && lb == 0;
    const int shorter = std::min(la, lb), longer = std::max(la, lb), d = longer - shorter;
    s.inner = shorter;
    // Eight positions at a time from each end, then one at a time: the agreeing bytes of
    // two words read as numbers are the zero bytes of their difference (exclusive or).
    static_assert(std::endian::native == std::endian::little, "the byte order of the loads");
    const auto load = [](const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const auto zeroBytes = [](std::uint64_t v) { return ~(((v & kLow7) + kLow7) | v | kLow7); };
    const auto countBytes = [](std::uint64_t highBits) {
        return static_cast<int>(((highBits >> 7) * 0x0101010101010101ULL) >> 56);
    };
    bool frontOpen = true, backOpen = true;
    int k = 0;
#if defined(__SSE2__)
    if (longer <= kShortText) {
        // Both texts in one register each, once with their fronts and once with their ends
        // aligned: one comparison per end gives the agreeing places (a bit per lane), the
        // lanes of the shorter text's length count, and the first disagreeing one ends the
        // agreement from that end.
        const unsigned fromFront = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(loadShort(x), loadShort(y))));
        const unsigned fromBack = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(loadShortBack(x), loadShortBack(y))));
        const unsigned frontLanes = (1u << shorter) - 1u, backLanes = frontLanes << (16 - shorter);
        s.inPlace = bitCount16(fromFront & frontLanes);
        s.inPlaceFromEnd = bitCount16(fromBack & backLanes);
        s.front = std::min(std::countr_zero(~fromFront), shorter);
        // Lane 15 holds the last letters: the run of set bits from bit 15 down.
        s.back = std::min(std::countl_zero(~(fromBack << 16)), shorter);
        k = shorter;
    }
#endif
    for (; k + 8 <= shorter; k += 8) {
        const std::uint64_t f = load(x.data() + k) ^ load(y.data() + k);
        const std::uint64_t b = load(x.data() + la - 8 - k) ^ load(y.data() + lb - 8 - k);
        s.inPlace += countBytes(zeroBytes(f));
        s.inPlaceFromEnd += countBytes(zeroBytes(b));
        if (frontOpen) {
            s.front += f == 0 ? 8 : std::countr_zero(f) / 8;
            frontOpen = f == 0;
        }
        if (backOpen) {
            // The byte nearest the end is the most significant.
            s.back += b == 0 ? 8 : std::countl_zero(b) / 8;
            backOpen = b == 0;
        }
    }
    if (k < shorter && shorter >= 8) {
        // The last r positions from one more load per end that overlaps the ones before:
        // from the front they are its r high bytes, from the back its r low bytes.
        const int r = shorter - k, shift = 8 * (8 - r);
        const std::uint64_t f = (load(x.data() + shorter - 8) ^ load(y.data() + shorter - 8)) >> shift;
        const std::uint64_t b = (load(x.data() + la - shorter) ^ load(y.data() + lb - shorter)) << shift;
        const std::uint64_t lowR = ~std::uint64_t(0) >> shift;
        s.inPlace += countBytes(zeroBytes(f) & lowR);
        s.inPlaceFromEnd += countBytes(zeroBytes(b) & ~(~std::uint64_t(0) >> (64 - shift)));
        if (frontOpen) s.front += f == 0 ? r : std::countr_zero(f) / 8;
        if (backOpen) s.back += b == 0 ? r : std::countl_zero(b) / 8;
        k = shorter;
    }
    for (; k < shorter; ++k) {
        const bool f = x[k] == y[k], b = x[la - 1 - k] == y[lb - 1 - k];
        s.inPlace += f;
        s.inPlaceFromEnd += b;
        frontOpen = frontOpen && f;
        backOpen = backOpen && b;
        s.front += frontOpen;
        s.back += backOpen;
    }
    // Containment matters only for a shorter text of three or more letters (the head's
    // steps) or for two texts of four or more (the tail's); it needs every letter of
    // the shorter text among the longer's. The shorter text sits at the longer's front
    // where the front agreement covers it, at its end where the back agreement does
    // (equal lengths: equal texts), and otherwise only at a place strictly between.
    if ((shorter > 2) & ((matched < 0) | (matched >= shorter))) {
        s.contained = (s.front == shorter) | (s.back == shorter);
        if (!s.contained & (d > 1)) {
            const Text outer = la > lb ? x : y, inner = la > lb ? y : x;
            s.contained = contains(outer.substr(1, size_t(longer - 2)), inner);
        }
    }
    s.share = longer > 0 ? 100 / longer : 0;
    s.firstAgree = at(x, 0) == at(y, 0);
    s.lastAgree = ((la > 0) & (lb > 0)) && x[la - 1] == y[lb - 1];
    // The ladders run while the letters after the first (before the last) agree: as far
    // as the agreement from the front (the back) reaches, at most four steps.
    s.firstRun = s.firstAgree ? std::clamp(s.front - 1, 0, 4) : 0;
    s.lastRun = s.lastAgree ? std::clamp(s.back - 1, 0, 4) : 0;
    s.xSch = beginsWithSch(x);
    s.ySch = beginsWithSch(y);
    // The steps as sums of comparisons rather than branches (the lengths of successive
    // pairs follow no pattern).
    const int equalLengths = la == lb;
    s.tailAdds = -equalLengths * (2 * (la > 3) + (la > 5) + (la > 8)) + 2 * (d > 5) + (d > 8);
    // x holds y and y holds x: both at equal lengths (equal texts), else the longer one.
    s.tailAdds -= int(s.contained & (la > 3) & (lb > 3)) * (5 + 5 * equalLengths);
    s.penaltyAdds = 2 * d + 2 * (d > 2) + (d > 4);
    return s;
}

int ScoreFromShape(const ScoreShape& shape, int n, bool lengthPenalty, bool swapped) {
    return scoreFromShape(shape, n, lengthPenalty, Reductions::AsWritten, swapped);
}

int ScoreLowerBoundFromShape(const ScoreShape& shape, int distanceLowerBound, bool lengthPenalty, bool swapped) {
    return scoreFromShape(shape, distanceLowerBound, lengthPenalty, Reductions::Always, swapped);
}

int ScoreUpperBoundFromShape(const ScoreShape& shape, int distanceUpperBound, bool lengthPenalty, bool swapped) {
    return scoreFromShape(shape, distanceUpperBound, lengthPenalty, Reductions::UpToOne, swapped);
}

} // namespace hvx::sim
