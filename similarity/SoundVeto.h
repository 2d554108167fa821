#pragma once
// The sound veto: a second look at a positive rating of two words whose letters agree
// but which may sound different. It keeps the code when the words share their
// consonant frame, their beginning or end, or their vowel structure, and clears it
// when their vowel groups differ.

#include "similarity/FixedText.h"

namespace hvx::sim {

// Reads `result` and either leaves it or sets it to 0. Codes below 20 and the codes
// 28, 29, 31, 32, 33, 45, 47 and 48 always pass. The order of L and R only decides
// which word is searched in the other.
void SoundVeto(Text L, Text R, int& result);

// The same, for calls on one pair of words (in either order, with any codes): the part
// of the decision that does not depend on the code is the same every time and is kept
// in `sharedOutcome` (-1 while unknown, then 0 or 1).
void SoundVeto(Text L, Text R, int& result, int* sharedOutcome);

} // namespace hvx::sim
