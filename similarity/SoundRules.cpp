#include "similarity/SoundRules.h"

#include "similarity/EditScores.h"
#include "similarity/Measures.h"
#include "similarity/PhoneticCodes.h"
#include "similarity/SoundVeto.h"

#include <algorithm>
#include <cstdlib>

namespace hvx::sim {
namespace {

bool sameFirstOrLast(Text a, Text b) {
    return !a.empty() && !b.empty() && (a.front() == b.front() || a.back() == b.back());
}

// Steps 4 to 7: the codes' ends, their alignment and their common letters.
void codeRules(Text X, Text Y, const SoundForms& f, int& result, PairMemo* memo) {
    const Text cX = f.cX, cY = f.cY;
    const int lx = len(X), ly = len(Y), d = std::abs(lx - ly);
    const int an = len(cX), ao = len(cY), cd = std::abs(an - ao);
    const int m = std::min(an, ao);

    // Tests of lengths combined with & (one branch: the lengths of successive pairs follow
    // no pattern a predictor could learn), the texts compared only where they fit.
    if ((between(an, 5, 11) & between(ao, 5, 11)) &&
        (cX.substr(0, 5) == cY.substr(0, 5) || cX.substr(an - 5) == cY.substr(ao - 5))) {
        result = 47;
        return;
    }

    if (!cX.empty() && !cY.empty() && cX[0] == cY[0]) {
        const bool longWord = lx >= 4 || ly >= 4;
        const int code = longWord ? 47 : 48;
        const bool relaxed = longWord ? (d == 0 || cd == 0) : cd == 0;
        const int needed = m == 2 ? 3 : between(m, 3, 4) ? 4 : m >= 5 ? m : 0;
        // No more letters in place than matched letters plus the first (as in stage B).
        if (relaxed && needed > 0 && (!memo || memo->matchedCodeLetters() + 1 >= needed) &&
            (memo ? memo->codeAlignment() : BestAlignment(cX, cY)) >= needed) {
            result = code;
            return;
        }
    }

    // Neither order of the common-letter score can exceed this (commonLetterScoreBound).
    const auto reachable = [&](int threshold) {
        return !memo || commonLetterScoreBound(memo->matchedCodeLetters(), cX, cY) >= threshold;
    };
    // Both orders of the code's common-letter score, the same pair of values in both passes.
    const auto scoreXY = [&] { return memo ? memo->codeCommonScore(X) : CommonLetterScore(cX, cY); };
    const auto scoreYX = [&] { return memo ? memo->codeCommonScore(Y) : CommonLetterScore(cY, cX); };
    if (m >= 5 && cd <= 3 && reachable(2 * m - 1) && (scoreXY() >= 2 * m - 1 || scoreYX() >= 2 * m - 1)) {
        result = 45;
        return;
    }

    if ((m >= 4) & (cd <= 1)) {
        const int t = sameFirstOrLast(cX, cY) ? (3 * m) / 2 : (3 * m + 2) / 2;
        if (reachable(t) && (scoreXY() >= t || scoreYX() >= t)) result = 46;
    }
}

} // namespace

void SoundRules(Text X, Text Y, const SoundForms& f, bool veto, int& result, PairMemo* memo) {
    const int lx = len(X), ly = len(Y);
    const int sd = std::abs(len(f.sX) - len(f.sY));
    const int cd = std::abs(len(f.cX) - len(f.cY));

    // Nearly the same phonetic code; short words also need nearly the same length.
    if (result == 0 && (lx > 3 || ly > 3)) {
        const bool lengthsFit = (lx > 3 && ly > 3) ? cd <= 3 : (sd <= 1 || cd <= 1);
        // Everything this rule reads is the same with X and Y swapped (the lengths and
        // their differences, the distance, both orders of the score), so its outcome
        // serves both directions of a pair.
        if (lengthsFit && memo && memo->nearCode >= 0) {
            if (memo->nearCode == 1) result = 42;
        } else if (lengthsFit) {
            // Neither order can score 1 or less when a bound from the codes' common
            // letters (WeightedDistanceLowerBound, EditScoreLowerBound) says so.
            // Where the score is the same in both orders (EditScoreSymmetric), one serves.
            bool near;
            if (memo && EditScoreFloor(f.cX, f.cY, memo->matchedCodeLetters(), true) > 1) {
                // Codes that share neither end nor all their characters, of different
                // lengths: the floor of the score (the same in both orders) rules it out.
                near = false;
            } else if (memo) {
                const int low = WeightedDistanceLowerBound(f.cX, f.cY, memo->matchedCodeLetters());
                const ScoreShape& shape = memo->codeShape();
                const bool swapped = !memo->isFirst(X); // the shape's order is A, B
                const bool oneOrder = shape.xSch == shape.ySch;
                const bool possible = ScoreLowerBoundFromShape(shape, low, true, swapped) <= 1 ||
                                      (!oneOrder && ScoreLowerBoundFromShape(shape, low, true, !swapped) <= 1);
                const int distance = possible ? memo->codeDistance() : 0;
                near = possible && (ScoreFromShape(shape, distance, true, swapped) <= 1 ||
                                    (!oneOrder && ScoreFromShape(shape, distance, true, !swapped) <= 1));
            } else {
                const int distance = WeightedDistance(f.cX, f.cY);
                near = EditScoreWithDistance(distance, f.cX, f.cY, true) <= 1 ||
                       EditScoreWithDistance(distance, f.cY, f.cX, true) <= 1;
            }
            if (memo) memo->nearCode = near ? 1 : 0;
            if (near) result = 42;
        }
    }

    if (result != 0) {
        // First veto point: a code that survives it (or any code, without a veto) stands.
        if (veto) SoundVeto(X, Y, result, memo ? &memo->vetoBySound : nullptr);
        if (result != 0) return;
    }

    codeRules(X, Y, f, result, memo);

    // Second veto point: only a code of the code rules above reaches it.
    if (veto && result != 0) SoundVeto(X, Y, result, memo ? &memo->vetoBySound : nullptr);
}

void GroupRule(Text sX, Text sY, int& result) {
    const int a = len(sX), b = len(sY), sd = std::abs(a - b);
    const bool lengthsFit = (sd <= 4 && between(a, 6, 10) && between(b, 6, 10)) ||
                            (sd <= 3 && between(a, 5, 10) && between(b, 5, 10)) ||
                            (sd <= 2 && between(a, 4, 10) && between(b, 4, 10));
    if (!lengthsFit || sX.front() != sY.front() || sX.back() != sY.back()) return;
    if (sd <= 1 && a < 6 && b < 6) {
        result = 36;
        return;
    }
    // Every pair of equal inner letters counts; nothing is used up.
    int pairs = 0;
    for (int i = 1; i <= a - 2; ++i)
        for (int j = 1; j <= b - 2; ++j)
            if (sX[i] == sY[j]) ++pairs;
    if (pairs > 2)
        result = 37;
    else if (pairs > 1 && sd < 4 && a < 8 && b < 8)
        result = 38;
    else if (pairs > 0 && sd < 5 && (a < 6 || b < 6))
        result = 39;
}

void LetterAgreementRule(Text X, Text Y, int& result) {
    const int lx = len(X), ly = len(Y);
    if (!between(lx, 4, 6) || !between(ly, 4, 6)) return;
    int inPlace = 0;
    for (int k = 0; k < 4; ++k)
        if (X[k] == Y[k]) ++inPlace;
    if (inPlace >= 3) result = lx == ly ? 31 : 32;
}

void LetterSetRule(Text X, Text Y, int& result, PairMemo* memo) {
    const int lx = len(X), ly = len(Y), d = std::abs(lx - ly);
    if ((d > 2) | (lx <= 3) | (ly <= 3)) return;
    const int e = memo ? memo->matchedLetters() : MatchedLetters(X, Y); // the same in either order
    const int m = std::min(lx, ly);
    if ((d <= 1) & ((e == lx) | (e == ly)))
        result = 34;
    else if (e == m && m >= 5)
        result = 34;
    else if (m - e <= 1 && m > 6 && (X.front() == Y.front() || X.back() == Y.back()))
        result = 35;
}

} // namespace hvx::sim
