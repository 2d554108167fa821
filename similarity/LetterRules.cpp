#include "similarity/LetterRules.h"

#include "similarity/EditScores.h"
#include "similarity/Measures.h"

#include <algorithm>
#include <cstdlib>

namespace hvx::sim {
namespace {

int samePositions(Text X, Text Y, int count) {
    int n = 0;
    for (int k = 0; k < count; ++k)
        if (at(X, k) == at(Y, k)) ++n;
    return n;
}

bool allTriple(Text s) { return len(s) == 3 && s[0] == s[1] && s[1] == s[2]; }

int countOf(Text s, char c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

// Both lengths in [lo, hi]. The tests on lengths here are combined with & rather than &&
// where both sides are cheap and safe to evaluate: the lengths of successive pairs follow
// no pattern, so each short-circuit branch would be mispredicted about as often as taken.
bool bothBetween(int a, int b, int lo, int hi) { return between(a, lo, hi) & between(b, lo, hi); }

// Letters the first five characters of the words have in common (the same either way).
int prefixLetters(Text X, Text Y, PairMemo* memo) {
    return memo ? memo->matchedPrefixLetters() : MatchedLetters(X.substr(0, 5), Y.substr(0, 5));
}

// Stage A: prefixes and short words. Returns true when the chain ends here.
bool stageA(Text X, Text Y, int& result, PairMemo* memo) {
    const int lx = len(X), ly = len(Y), d = std::abs(lx - ly);
    const int sameLength = lx == ly ? 20 : 22;
    bool skipToNames = false;

    if (lx > 2) {
        if (lx > 4 && ly > 4) {
            const int charge = 3 * (d >= 3) + 2 * (d >= 4) + 2 * (d >= 5) + (d >= 6) +
                               3 * ((lx <= 5) & (ly > 6)) + 3 * ((ly <= 5) & (lx > 6));
            // The charge is the same in both orders; so is the score where
            // EditScoreSymmetric holds, and then the other direction's outcome serves.
            const bool symmetric = memo && EditScoreSymmetric(X, Y);
            bool fires;
            if (memo && charge >= 8) {
                // The edit score of two words of five letters or more is at least 1 (the
                // last step of its tail), so a charge of 8 or more leaves nothing to reach.
                fires = false;
            } else if (symmetric && memo->writtenScoreRule >= 0) {
                fires = memo->writtenScoreRule == 1;
            } else if (memo) {
                // The weighted distance is the costliest measure here; bounds of the score
                // decide most pairs without it: one from the letters the words share,
                // which unrelated words miss, and one from an edit of the words that costs
                // no less than the distance, which near words meet. Words that begin alike
                // (as neighbours in a word list do) try the second first and seldom need
                // the matched letters; for the others those come first and spare the
                // score's shape a search for containment.
                const bool alike = (X[0] == Y[0]) & (X[1] == Y[1]);
                if (!alike && EditScoreFloor(X, Y, memo->matchedLetters(), false) + charge > 8) {
                    // Words that share neither end nor all their letters: the floor of the
                    // score decides without its shape.
                    fires = false;
                } else {
                    const ScoreShape& shape = memo->writtenShape();
                    const bool swapped = !memo->isFirst(X);
                    const auto surely = [&] {
                        return ScoreUpperBoundFromShape(shape, WeightedDistanceUpperBound(X, Y, shape), false, swapped) + charge <= 8;
                    };
                    const auto reachable = [&] {
                        const int low = WeightedDistanceLowerBound(X, Y, memo->matchedLetters());
                        return ScoreLowerBoundFromShape(shape, low, false, swapped) + charge <= 8;
                    };
                    const auto exact = [&] {
                        return ScoreFromShape(shape, memo->writtenDistance(), false, swapped) + charge <= 8;
                    };
                    if (alike)
                        fires = surely() || (reachable() && exact());
                    else
                        fires = reachable() && (surely() || exact());
                }
                if (symmetric) memo->writtenScoreRule = fires ? 1 : 0;
            } else {
                fires = EditScore(X, Y, false) + charge <= 8;
            }
            if (fires) {
                result = 21;
                skipToNames = true;
            }
        }
        if ((!skipToNames & bothBetween(lx, ly, 4, 6)) && samePositions(X, Y, 4) >= 3) {
            result = sameLength;
            skipToNames = true;
        }
        if ((!skipToNames & bothBetween(lx, ly, 6, 10)) && samePositions(X, Y, 6) >= 4) {
            result = sameLength;
            skipToNames = true;
        }
        if ((!skipToNames & bothBetween(lx, ly, 5, 10)) && prefixLetters(X, Y, memo) == 5) {
            result = sameLength;
            skipToNames = true;
        }
        if (!skipToNames && lx == 3 && ly == 3) {
            // Later matches override earlier ones.
            if (X[0] == Y[0] && (X[1] == Y[1] || X[2] == Y[2])) result = 22;
            if (X[1] == Y[1] && X[2] == Y[2]) result = 23;
            if (X[0] == Y[1] && X[1] == Y[2]) result = 23;
            if (X[1] == Y[0] && X[2] == Y[1]) result = 23;
            if (X[0] == Y[2] && X[1] == Y[1] && X[2] == Y[0]) result = 23;
        }
        if (!skipToNames && lx == 3 && ly == 2 && result == 0) {
            if (X[0] == Y[0] && X[1] == Y[1]) result = 23;
            if (X[1] == Y[0] && X[2] == Y[1]) result = 23;
        }
    } else if (lx == 2 && ly == 2) {
        if (X[0] == Y[0]) result = 22;
        if (X[1] == Y[1]) result = 22;
        if (X[0] == Y[1] && X[1] == Y[0]) result = 22;
    }

    // A letter against its spoken name.
    if (lx == 1 && ly == 2) {
        if (!LetterName(at(X, 0)).empty() && Y == LetterName(at(X, 0))) result = 33;
        return false;
    }
    if (lx == 2 && ly == 1) {
        if (!LetterName(at(Y, 0)).empty() && X == LetterName(at(Y, 0))) result = 33;
        return false;
    }
    // A triple letter against a word that holds it, or against the single letter.
    if (allTriple(X) && (contains(Y, X) || (ly == 1 && X[0] == Y[0]))) {
        result = 27;
        return true;
    }
    if (allTriple(Y) && (contains(X, Y) || (lx == 1 && X[0] == Y[0]))) {
        result = 27;
        return true;
    }
    return false;
}

// 28 when the words share enough groups of two and three letters for their lengths.
bool manyGroups(Text X, Text Y) {
    const int lx = len(X), ly = len(Y);
    if (!between(lx, 5, 12) || !between(ly, 5, 12)) return false;
    const int b2 = CountCommonGrams(X, Y, 2), b3 = CountCommonGrams(X, Y, 3);
    if (b2 <= 0 || b3 <= 0) return false;
    const int s = b2 + b3 - CountCommonGrams(X, Y, 4);
    return (s >= 3 && (lx <= 5 || ly <= 5) && lx <= 9 && ly <= 9) ||
           (s >= 4 && (lx <= 7 || ly <= 7) && lx <= 10 && ly <= 10) ||
           (s >= 5 && (lx <= 9 || ly <= 9)) ||
           (s >= 6 && (lx <= 11 || ly <= 11) && lx <= 14 && ly <= 14);
}

// Whether manyGroups can hold for words of these lengths with `counts` of their equal
// groups, in either order. Its sum b2 + b3 - b4 is at most b2 + b3; each greedy count is
// at most the pairs of equal groups of its size (GramPairCounts), and its groups do not
// overlap within the shorter word, so b2 <= m / 2 and b3 <= m / 3. The sum must reach the
// least threshold among the clauses whose lengths fit (none fits: the rule never fires).
bool manyGroupsReachable(int lx, int ly, const GramPairCounts& counts) {
    if (!(bothBetween(lx, ly, 5, 12) & (counts.q3 != 0))) return false;
    const int m = std::min(lx, ly), longest = std::max(lx, ly);
    const int needed = (m <= 5 && longest <= 9) ? 3 : (m <= 7 && longest <= 10) ? 4 : m <= 9 ? 5 : m <= 11 ? 6 : 0;
    return needed > 0 && std::min(counts.q2, m / 2) + std::min(counts.q3, m / 3) >= needed;
}

// manyGroups, kept per order in the memo when there is one.
bool manyGroupsOf(Text X, Text Y, PairMemo* memo) {
    if (!memo) return manyGroups(X, Y);
    int& known = memo->manyGroups[memo->isFirst(X) ? 0 : 1];
    if (known < 0) known = manyGroups(X, Y) ? 1 : 0;
    return known == 1;
}

bool threeInsideFiveOrSix(Text shortWord, Text longWord) {
    if (len(shortWord) != 3 || (len(longWord) != 5 && len(longWord) != 6)) return false;
    for (int k = 0; k + 3 <= len(longWord); ++k)
        if (longWord.substr(k, 3) == shortWord) return true;
    return false;
}

// Short words of the same letters; sets 27 or leaves 0. Returns true when the chain ends.
bool sameShortLetters(Text X, Text Y, int& result) {
    const int lx = len(X), ly = len(Y);
    if (!(bothBetween(lx, ly, 1, 3) & (std::abs(lx - ly) <= 1))) return false;
    result = 27;
    // A triple or double letter needs its letter at least twice in the other word.
    if ((allTriple(X) && countOf(Y, X[0]) < 2) || (allTriple(Y) && countOf(X, Y[0]) < 2) ||
        (lx == 2 && ly == 3 && X[0] == X[1] && countOf(Y, X[0]) < 2) ||
        (lx == 3 && ly == 2 && Y[0] == Y[1] && countOf(X, Y[0]) < 2)) {
        result = 0;
        return true;
    }
    if (!lettersIn(X, Y) || (lx == 1 && ly == 2 && Y[0] != Y[1]) ||
        (lx == 2 && ly == 1 && X[0] != X[1]) || !lettersIn(Y, X))
        result = 0;
    return false;
}

void sharedGroups(Text X, Text Y, int d, int& result, PairMemo* memo) {
    // With the memo the three ratios come from the pair's group counts (the same values).
    const bool shortcuts = memo != nullptr;
    const GramRatios345 all = shortcuts ? GramRatiosOf(X, Y, memo->gramCounts()) : GramRatios345{};
    const double r5 = shortcuts ? all.q5 : GramRatio(X, Y, 5);
    if (r5 >= 1.0) {
        result = 20;
        return;
    }
    if (r5 >= 0.05) {
        result = 24;
        return;
    }
    const int reductions = (d >= 3) + (d >= 4) + (d >= 5);
    double r4 = shortcuts ? all.q4 : GramRatio(X, Y, 4);
    for (int k = 0; k < reductions; ++k) r4 -= double(0.05f);
    if (r4 >= 0.22) {
        result = 25;
        return;
    }
    double r3 = shortcuts ? all.q3 : GramRatio(X, Y, 3);
    for (int k = 0; k < reductions; ++k) r3 -= double(0.06f);
    if (r3 >= 0.25) result = 26;
}

// Stage B: runs while the result is 0; the first rule that sets a code ends it.
bool stageB(Text X, Text Y, int& result, PairMemo* memo) {
    const int lx = len(X), ly = len(Y), d = std::abs(lx - ly), m = std::min(lx, ly);
    // Words that share no group of three letters fire neither the group-count rule nor
    // the shared-group rules. The group-count rule needs a shared group of three
    // (b3 > 0). Each gram ratio (q = 3, 4, 5) is 1 only when a word of five or more
    // letters contains the other, which then shares its first three letters; otherwise
    // it counts pairs of equal q-groups, each of which holds a shared group of three,
    // plus a correction that is non-zero only when the first groups are equal. With no
    // shared group all ratios are 0 (the reductions only lower them), below every
    // threshold (1.0, 0.05, 0.22, 0.25).
    const bool groupsPossible = !memo || memo->sharesTrigram();
    // Common-letter scores are at most commonLetterScoreBound of the matched letters.
    const auto reachable = [&](int threshold) {
        return !memo || commonLetterScoreBound(memo->matchedLetters(), X, Y) >= threshold;
    };
    // The group-count rule needs b2 + b3 - b4 >= 3, with each greedy count at most the
    // pairs of equal groups of its size (GramPairCounts).
    const bool manyGroupsPossible = !memo || (groupsPossible && manyGroupsReachable(lx, ly, memo->gramCounts()));
    if (manyGroupsPossible && manyGroupsOf(X, Y, memo)) {
        result = 28;
        return false;
    }
    // Only a word of three letters against one of four, five or six can fire these.
    const bool threeAndMore = ((lx == 3) & between(ly, 4, 6)) | ((ly == 3) & between(lx, 4, 6));
    if (threeAndMore && ((lx == 3 && ly == 4 && MatchedLetters(X, Y) == 3) ||
                         (lx == 4 && ly == 3 && MatchedLetters(Y, X) == 3) || threeInsideFiveOrSix(X, Y) ||
                         threeInsideFiveOrSix(Y, X))) {
        result = 27;
        return false;
    }
    if (((lx >= 5) & (ly >= 5)) &&
        ((X[0] == Y[0]) & ((lx <= 8) | (ly <= 8)) & (lx <= 10) & (ly <= 10)) && prefixLetters(X, Y, memo) == 5) {
        result = 33;
        return false;
    }
    if (lastLettersAsSet(X, Y)) {
        result = 33;
        return false;
    }
    if (sameShortLetters(X, Y, result)) return true;
    if (result != 0) return false;
    if (groupsPossible) sharedGroups(X, Y, d, result, memo);
    if (result != 0) return false;
    // Shared letter pairs: the greedy count is at most the pairs of equal groups of two.
    if (((lx <= 8) & (ly <= 8)) && (!memo || memo->gramCounts().q2 >= 2)) {
        const int pairs = CountCommonGrams(X, Y, 2);
        if ((lx <= 6 && ly <= 6 && pairs >= 2) || pairs >= 3) {
            result = 30;
            return false;
        }
    }
    // BestAlignment counts letters in place at one shift: equal characters at distinct
    // positions of both words, so at most the matched letters, plus 1 for the first.
    const int needed = alignmentNeeded(m, d);
    if (needed > 0 && (!memo || memo->matchedLetters() + 1 >= needed) &&
        (memo ? memo->alignment() : BestAlignment(X, Y)) >= needed) {
        result = 28;
        return false;
    }
    const auto commonScore = [&] { return memo ? memo->commonScore(X) : CommonLetterScore(X, Y); };
    if ((between(m, 4, 5) & (d == 0)) && reachable(m + 2) && commonScore() >= m + 2) {
        result = 29;
        return false;
    }
    if (((m >= 6) & (d <= 2)) && reachable((3 * m) / 2 - 1) && commonScore() >= (3 * m) / 2 - 1) result = 39;
    return false;
}

} // namespace

bool LetterRulesMirrored(Text A, Text B, PairMemo& memo) {
    const int la = len(A), lb = len(B), d = std::abs(la - lb), m = std::min(la, lb);
    // Words of four or more letters: the rules for three letters and less, the letter
    // names and the triple letters (which also end the chain) do not apply in either
    // order, and both orders take the same branch of stage A.
    if (m < 4) return false;
    // Stage A: the written edit-score rule is the only one that reads the words in an
    // order-dependent way (the other rules compare positions pairwise or count letters
    // common to both); its score is the same in both orders where EditScoreSymmetric.
    if (m > 4 && !EditScoreSymmetric(A, B)) return false;
    // Stage B: the greedy counts of shared groups (CountCommonGrams) may differ with the
    // order. Where a bound from the pairs of equal groups lets the group-count rule or
    // the letter-pair rule fire, both orders are tried. The common-letter score differs
    // with the order only at equal lengths, and only where its bound reaches the rule's
    // threshold are both orders compared. Every other rule of stage B compares the two
    // words alike: letters in common, the prefix, the last letters as a set, the ratios of
    // shared groups (their one order-dependent term, the discount of a text beginning
    // with "SCH", needs equal first groups of three, so both or neither begin so), and
    // letters in place at the best shift.
    const GramPairCounts& counts = memo.gramCounts();
    if (manyGroupsReachable(la, lb, counts) && manyGroupsOf(A, B, &memo) != manyGroupsOf(B, A, &memo))
        return false;
    if ((la <= 8) & (lb <= 8) & (counts.q2 >= 2)) {
        const auto fires = [&](int pairs) { return (la <= 6 && lb <= 6 && pairs >= 2) || pairs >= 3; };
        if (fires(CountCommonGrams(A, B, 2)) != fires(CountCommonGrams(B, A, 2))) return false;
    }
    if (d == 0) {
        const int threshold = between(m, 4, 5) ? m + 2 : m >= 6 ? (3 * m) / 2 - 1 : 0;
        if (commonLetterScoreBound(memo.matchedLetters(), A, B) >= threshold &&
            (memo.commonScore(A) >= threshold) != (memo.commonScore(B) >= threshold))
            return false;
    }
    return true;
}

int alignmentNeeded(int m, int d) {
    // Per shorter length, the letters needed and the largest length difference allowed:
    // 4 to 7 letters 5 (difference at most 1), 8 to 10 letters 7 (2), 11 and 12 letters
    // 8 (3), 13 to 15 letters 9 (4), 16 to 20 letters 10 (5); none below 4 or above 20.
    struct Band {
        unsigned char needed, maxDifference;
    };
    static constexpr Band kBands[21] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {5, 1}, {5, 1}, {5, 1},
                                        {5, 1}, {7, 2}, {7, 2}, {7, 2}, {8, 3}, {8, 3}, {9, 4},
                                        {9, 4}, {9, 4}, {10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 5}};
    if (!between(m, 0, 20)) return 0;
    return d <= kBands[m].maxDifference ? kBands[m].needed : 0;
}

bool lastLettersAsSet(Text X, Text Y) {
    const int lx = len(X), ly = len(Y);
    if (!(bothBetween(lx, ly, 5, 10) & ((lx <= 8) | (ly <= 8)))) return false;
    const bool xs = X.back() == 'S', ys = Y.back() == 'S';
    const bool endsAgree = (X.back() == Y.back()) | (xs & (X[lx - 2] == Y.back())) | (ys & (X.back() == Y[ly - 2]));
    if (!endsAgree) return false;
    // A word of five letters ending in "S" has no sixth letter to give: all five.
    const Text tx = X.substr(lx - std::min(lx, xs ? 6 : 5));
    const Text ty = Y.substr(ly - std::min(ly, ys ? 6 : 5));
    return MatchedLetters(tx, ty) >= 5;
}

Text LetterName(unsigned char letter) {
    switch (letter) {
    case 'B': return "BE";
    case 'C': return "CE";
    case 'D': return "DE";
    case 'F': return "EF";
    case 'G': return "GE";
    case 'H': return "HA";
    case 'K': return "KA";
    case 'L': return "EL";
    case 'M': return "EM";
    case 'N': return "EN";
    case 'P': return "PE";
    case 'Q': return "KU";
    case 'S': return "ES";
    case 'T': return "TE";
    default: return {};
    }
}

bool LetterRules(Text X, Text Y, int& result, PairMemo* memo) {
    if (stageA(X, Y, result, memo)) return true;
    if (result != 0) return false;
    return stageB(X, Y, result, memo);
}

} // namespace hvx::sim
