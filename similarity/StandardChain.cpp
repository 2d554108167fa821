#include "similarity/StandardChain.h"

#include "similarity/LetterRules.h"
#include "similarity/SoundRules.h"

namespace hvx::sim {

void StandardChain(Text X, Text Y, ChainOptions options, int& result, PairMemo* memo) {
    if (LetterRules(X, Y, result, memo)) return;
    WordForms ownX, ownY; // without a memo each direction builds its own forms
    const WordForms& fx = memo ? memo->forms(X) : (ownX.build(X), ownX);
    const WordForms& fy = memo ? memo->forms(Y) : (ownY.build(Y), ownY);
    const SoundForms forms(fx, fy);
    SoundRules(X, Y, forms, options.veto, result, memo);
    if (options.groupRule && result == 0) GroupRule(forms.sX, forms.sY, result);
}

} // namespace hvx::sim
