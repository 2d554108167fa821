#pragma once
// The letter stage of the standard chain: candidate X against reference Y as written.
// Prefix and short-word rules first, then shared groups, letter sets, alignments and
// common letters.

#include "similarity/FixedText.h"
#include "similarity/PairMemo.h"

namespace hvx::sim {

// Sets `result` to the code of the first rule that matches, or leaves it 0. Returns
// true when the chain ends here for this pass (a triple letter decided it), so that
// the sound stage, its vetoes and the group rule are skipped.
// With `memo` the shared measures come from it and rules that cannot fire are skipped.
bool LetterRules(Text X, Text Y, int& result, PairMemo* memo = nullptr);

// Whether LetterRules(A, B, ...) comes to the same outcome as LetterRules(B, A, ...), for
// a pair of words A and B with `memo` built for them: the order-dependent measures of
// the rules are compared (or ruled out by bounds), so a true answer is proved for the
// pair, not guessed. False may also mean "not known".
bool LetterRulesMirrored(Text A, Text B, PairMemo& memo);

// The letters in place (BestAlignment) that the alignment rule (28) needs for the shorter
// length m and the length difference d; 0 when it cannot fire at all. The length bands
// do not overlap, so at most one condition applies.
int alignmentNeeded(int m, int d);

// The last letters of two words of five to ten letters (one at most eight) as a set:
// the ends agree (an "S" at the end may be passed over) and the last five or six letters
// hold at least five in common. The condition of code 33's second rule.
bool lastLettersAsSet(Text X, Text Y);

// Every character of a occurs somewhere in b.
inline bool lettersIn(Text a, Text b) {
    for (char c : a)
        if (b.find(c) == Text::npos) return false;
    return true;
}

// The German spoken name of a single letter ("BE" for B, "KU" for Q), or an empty
// text for a letter without one here (vowels, J, R, V, W, X, Y, Z and non-letters).
Text LetterName(unsigned char letter);

} // namespace hvx::sim
