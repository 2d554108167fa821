#pragma once
// Measures of two byte texts that the rule chains test against thresholds: shared
// letter groups, letters in place over the best shift, common letters and ratios of
// shared groups. Pure functions; work on the stack only. Texts longer than kMaxCode
// are measured on their first kMaxCode bytes (no caller passes longer ones).

#include "similarity/FixedText.h"

namespace hvx::sim {

// Groups of q consecutive characters of x found in y, each character of either text
// taken by at most one match (so "AAA"/"AAA" shares one pair, not two). q is 2, 3 or 4.
int CountCommonGrams(Text x, Text y, int q);

// The most characters in place over every shift of the shorter text along the longer,
// plus 1 when the first characters agree (two zero-length texts count as agreeing).
int BestAlignment(Text x, Text y);

// Common letters of the shorter text in the longer, one point each and one more when
// the letter sits in a matching position; plus 1 for equal lengths.
int CommonLetterScore(Text x, Text y);

// Share of pairs of equal q-groups over all pairs of groups, with a shared first group
// counting 0.67 unless x begins with "SCH"; 1 when one word of five or more contains
// the other. The plain form skips the discounts for few matches at differing lengths.
double GramRatio(Text x, Text y, int q);
double GramRatioPlain(Text x, Text y, int q);

// GramRatio(x, y, q) for q = 3, 4 and 5, the same values from one walk over the texts.
struct GramRatios345 {
    double q3 = 0.0, q4 = 0.0, q5 = 0.0;
};
GramRatios345 GramRatiosOf(Text x, Text y);

// What those ratios count: pairs of equal groups of 3, 4 and 5 consecutive characters
// at any positions of x and y, and the length of the texts' common beginning. The same
// for the texts in either order. q2 counts the pairs of equal groups of two: no greedy
// count of shared groups (CountCommonGrams) exceeds the pairs of its group size, since
// each group it counts pairs a position of x with one of y where the groups are equal.
struct GramPairCounts {
    int q2 = 0, q3 = 0, q4 = 0, q5 = 0;
    int prefix = 0;
};
GramPairCounts CountGramPairs(Text x, Text y);
GramRatios345 GramRatiosOf(Text x, Text y, const GramPairCounts& counts);

// How many characters of `a`, taken in order, each find an equal character of `b` that
// no earlier one has taken. Equal characters are interchangeable, so the order of
// search does not change the count.
int MatchedLetters(Text a, Text b);

} // namespace hvx::sim
