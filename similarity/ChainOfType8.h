#pragma once
// The separate rule chain that Filter runs alone for type 8: containment, the edit
// score of the sound codes, the phonetic code, short-word rules, ratios of shared
// letter groups and a final edit score. No veto applies.

#include "similarity/FixedText.h"

namespace hvx::sim {

// The rule code for A against B, 0 when not similar.
int ChainOfType8(Text A, Text B);

} // namespace hvx::sim
