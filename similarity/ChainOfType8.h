#pragma once
// The separate rule chain that Filter runs alone for type 8: containment, the edit
// score of the sound codes, the phonetic code, short-word rules, ratios of shared
// letter groups and a final edit score. No veto applies.

#include "similarity/FixedText.h"
#include "similarity/PairMemo.h"

namespace hvx::sim {

// The rule code for A against B, 0 when not similar.
int ChainOfType8(Text A, Text B);

// A word's forms that the chain reads, built beforehand (a prepared search word).
struct Type8Forms {
    const WordForms* forms = nullptr; // simplified word and phonetic code
    Text soundCode;                   // SoundCode of the word
};

// The same, with the forms of A or B taken from `a` or `b` where given (null: built
// here, each at most once and only when a rule reads it).
int ChainOfType8(Text A, Text B, const Type8Forms* a, const Type8Forms* b);

} // namespace hvx::sim
