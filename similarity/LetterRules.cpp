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

// Every character of a occurs somewhere in b.
bool lettersIn(Text a, Text b) {
    for (char c : a)
        if (b.find(c) == Text::npos) return false;
    return true;
}

bool between(int v, int lo, int hi) { return v >= lo && v <= hi; }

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
            int charge = 0;
            if (d >= 3) charge += 3;
            if (d >= 4) charge += 2;
            if (d >= 5) charge += 2;
            if (d >= 6) charge += 1;
            if (lx <= 5 && ly > 6) charge += 3;
            if (ly <= 5 && lx > 6) charge += 3;
            // The charge is the same in both orders; so is the score where
            // EditScoreSymmetric holds, and then the other direction's outcome serves.
            const bool symmetric = memo && EditScoreSymmetric(X, Y);
            bool fires;
            if (symmetric && memo->writtenScoreRule >= 0) {
                fires = memo->writtenScoreRule == 1;
            } else if (memo) {
                // The weighted distance is the costliest measure here; bounds of the score
                // decide most pairs without it: one from the letters the words share,
                // which unrelated words miss, and one from an edit of the words that costs
                // no less than the distance, which near words meet. Words that begin alike
                // (as neighbours in a word list do) try the second first and seldom need
                // the matched letters; for the others those come first and spare the
                // score's shape a search for containment.
                const bool alike = X[0] == Y[0] && X[1] == Y[1];
                if (!alike) memo->matchedLetters();
                const ScoreShape& shape = memo->writtenShape();
                const bool swapped = !memo->isFirst(X);
                const auto surely = [&] {
                    return ScoreUpperBoundFromShape(shape, WeightedDistanceUpperBound(X, Y), false, swapped) + charge <= 8;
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
                if (symmetric) memo->writtenScoreRule = fires ? 1 : 0;
            } else {
                fires = EditScore(X, Y, false) + charge <= 8;
            }
            if (fires) {
                result = 21;
                skipToNames = true;
            }
        }
        if (!skipToNames && between(lx, 4, 6) && between(ly, 4, 6) && samePositions(X, Y, 4) >= 3) {
            result = sameLength;
            skipToNames = true;
        }
        if (!skipToNames && between(lx, 6, 10) && between(ly, 6, 10) && samePositions(X, Y, 6) >= 4) {
            result = sameLength;
            skipToNames = true;
        }
        if (!skipToNames && between(lx, 5, 10) && between(ly, 5, 10) &&
            prefixLetters(X, Y, memo) == 5) {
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

bool threeInsideFiveOrSix(Text shortWord, Text longWord) {
    if (len(shortWord) != 3 || (len(longWord) != 5 && len(longWord) != 6)) return false;
    for (int k = 0; k + 3 <= len(longWord); ++k)
        if (longWord.substr(k, 3) == shortWord) return true;
    return false;
}

// Short words of the same letters; sets 27 or leaves 0. Returns true when the chain ends.
bool sameShortLetters(Text X, Text Y, int& result) {
    const int lx = len(X), ly = len(Y);
    if (!between(lx, 1, 3) || !between(ly, 1, 3) || std::abs(lx - ly) > 1) return false;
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
    const bool manyGroupsPossible = !memo || (groupsPossible && memo->gramCounts().q2 + memo->gramCounts().q3 >= 3);
    if (manyGroupsPossible && manyGroups(X, Y)) {
        result = 28;
        return false;
    }
    if ((lx == 3 && ly == 4 && MatchedLetters(X, Y) == 3) ||
        (lx == 4 && ly == 3 && MatchedLetters(Y, X) == 3) || threeInsideFiveOrSix(X, Y) ||
        threeInsideFiveOrSix(Y, X)) {
        result = 27;
        return false;
    }
    if (lx >= 5 && ly >= 5 && X[0] == Y[0] && (lx <= 8 || ly <= 8) && lx <= 10 && ly <= 10 &&
        prefixLetters(X, Y, memo) == 5) {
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
    if (lx <= 8 && ly <= 8 && (!memo || memo->gramCounts().q2 >= 2)) {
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
    if (between(m, 4, 5) && d == 0 && reachable(m + 2) && commonScore() >= m + 2) {
        result = 29;
        return false;
    }
    if (m >= 6 && d <= 2 && reachable((3 * m) / 2 - 1) && commonScore() >= (3 * m) / 2 - 1) result = 39;
    return false;
}

} // namespace

int alignmentNeeded(int m, int d) {
    if (between(m, 4, 5) && d <= 1) return 5;
    if (between(m, 6, 7) && d <= 1) return 5;
    if (between(m, 8, 10) && d <= 2) return 7;
    if (between(m, 11, 12) && d <= 3) return 8;
    if (between(m, 13, 15) && d <= 4) return 9;
    if (between(m, 16, 20) && d <= 5) return 10;
    return 0;
}

bool lastLettersAsSet(Text X, Text Y) {
    const int lx = len(X), ly = len(Y);
    if (lx < 5 || ly < 5 || !((lx <= 8 || ly <= 8) && lx <= 10 && ly <= 10)) return false;
    const bool xs = X.back() == 'S', ys = Y.back() == 'S';
    const bool endsAgree = X.back() == Y.back() || (xs && X[lx - 2] == Y.back()) ||
                           (ys && X.back() == Y[ly - 2]);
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
