#pragma once
// The standard chain of every type except 8: the letter stage, then the sound stage
// with its veto points, then (types 2 and 3) the group rule.

#include "similarity/FixedText.h"
#include "similarity/PairMemo.h"

namespace hvx::sim {

struct ChainOptions {
    bool veto = false;      // the sound veto applies (types 0, 2, 4)
    bool groupRule = false; // the group rule runs (types 2, 3)
};

// Candidate X against reference Y; sets `result` (which is 0 on entry) or leaves it.
// With `memo` (built for the pair X and Y belong to) the measures both directions share
// are taken from it and rules that provably cannot fire are skipped; the result is the
// same as without.
void StandardChain(Text X, Text Y, ChainOptions options, int& result, PairMemo* memo = nullptr);

} // namespace hvx::sim
