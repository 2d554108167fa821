/*
 * Tries its rules in a fixed order and returns the code of the first that holds, so moving a rule
 * changes the code some pairs get. Whole-word tests and code-based scores run before the
 * short-word patterns, and the letter-group ratios and last edit score see only pairs that share a
 * byte. The two score helpers use a word's prepared forms where given and otherwise build local
 * ones.
 */
#include "similarity/ChainOfType8.h"

#include "similarity/EditScores.h"
#include "similarity/LetterRules.h"
#include "similarity/Measures.h"
#include "similarity/PhoneticCodes.h"

#include <cstdlib>

namespace hvx::sim {
namespace {

bool shareALetter(Text a, Text b) {
    for (char c : a)
        if (b.find(c) != Text::npos) return true;
    return false;
}

// When `a` or `b` is given, its `forms` pointer must be set, as it is dereferenced unchecked.
int phoneticScore(Text A, Text B, const Type8Forms* a, const Type8Forms* b) {
    WordForms ownA, ownB;
    const WordForms& fA = a ? *a->forms : (ownA.build(A), ownA);
    const WordForms& fB = b ? *b->forms : (ownB.build(B), ownB);
    return EditScore(fA.code, fB.code, true);
}

// The distance is measured on the words themselves; the sound codes only steer the adjustments
// after it. Argument order matters, because a longer second code lowers the score.
int soundScore(Text A, Text B, const Type8Forms* a, const Type8Forms* b) {
    if (!a && !b) return SoundEditScore(A, B);
    CodeText ownA, ownB;
    if (!a) SoundCode(A, ownA);
    if (!b) SoundCode(B, ownB);
    return SoundEditScoreWithCodes(A, B, a ? a->soundCode : ownA.view(), b ? b->soundCode : ownB.view());
}

// Rules by length for words of one to three letters; later matches override.
int shortWords(Text A, Text B) {
    const int la = len(A), lb = len(B);
    int r = 0;
    if (la == 2 && lb == 2) {
        if (A[0] == B[0]) r = 22;
        if (A[1] == B[1]) r = 22;
        if (A[0] == B[1] && A[1] == B[0]) r = 22;
    } else if (la == 3 && lb == 3) {
        if (A[0] == B[0] && (A[1] == B[1] || A[2] == B[2])) r = 22;
        // ABB against AAB gets 22 above for its outer letters, then 23 below because AB recurs one
        // place later.
        if (A[1] == B[1] && A[2] == B[2]) r = 23;
        if (A[0] == B[1] && A[1] == B[2]) r = 23;
        if (A[1] == B[0] && A[2] == B[1]) r = 23;
        if (A[0] == B[2] && A[1] == B[1] && A[2] == B[0]) r = 23;
    } else if (la == 3 && lb == 2) {
        if (A[0] == B[0] && A[1] == B[1]) r = 23;
        if (A[1] == B[0] && A[2] == B[1]) r = 23;
    } else if (la == 2 && lb == 3) {
        if (A[0] == B[0] && A[1] == B[1]) r = 23;
        if (A[0] == B[1] && A[1] == B[2]) r = 23;
    } else if (la == 1 && lb == 2) {
        const Text name = LetterName(at(A, 0));
        if (!name.empty() && B == name) r = 23;
    } else if (la == 2 && lb == 1) {
        const Text name = LetterName(at(B, 0));
        if (!name.empty() && A == name) r = 23;
    }
    if (r != 0) return r;

    // Pairs of two single letters match no branch above, so only this test can rate them.
    if (la >= 1 && la <= 3 && lb >= 1 && lb <= 3 && std::abs(la - lb) <= 1) {
        const bool differs = !lettersIn(A, B) || (la == 1 && lb == 2 && B[0] != B[1]) ||
                             (la == 2 && lb == 1 && A[0] != A[1]);
        if (!differs || lettersIn(B, A)) return 27;
    }
    return 0;
}

} // namespace

int ChainOfType8(Text A, Text B) { return ChainOfType8(A, B, nullptr, nullptr); }

int ChainOfType8(Text A, Text B, const Type8Forms* a, const Type8Forms* b) {
    if (A == B) return 10;
    const int la = len(A), lb = len(B);

    if (la > 0 && lb > 0) {
        // The contained word needs four letters: BCDE in ABCDE gives 18, BCD in ABCD does not.
        if ((la > lb && lb > 3 && contains(A, B)) || (la < lb && la > 3 && contains(B, A))) return 18;
        if (la > 2 && lb > 2) {
            const int s = soundScore(A, B, a, b);
            if (s <= 8) return 21;
            if (s <= 10) return 28;
        }
        if (la > 3 && lb > 3 && phoneticScore(A, B, a, b) <= 4) return 42;
        if (const int r = shortWords(A, B); r != 0) return r;
    }

    // An empty text shares nothing, so it ends here with 0.
    if (!shareALetter(A, B)) return 0;

    if (GramRatioPlain(B, A, 3) >= 0.2) return 26;
    if (GramRatioPlain(B, A, 4) >= 0.1) return 25;
    if (GramRatioPlain(B, A, 5) >= 0.05) return 24;

    const int s = EditScore(B, A, true);
    if (s <= 4) return 42;
    if (s <= 10) return 43;
    return 0;
}

} // namespace hvx::sim
