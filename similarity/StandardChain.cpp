#include "similarity/StandardChain.h"

#include "similarity/LetterRules.h"
#include "similarity/SoundRules.h"

namespace hvx::sim {

void StandardChain(Text X, Text Y, ChainOptions options, int& result) {
    if (LetterRules(X, Y, result)) return;
    const SoundForms forms(X, Y);
    SoundRules(X, Y, forms, options.veto, result);
    if (options.groupRule && result == 0) GroupRule(forms.sX, forms.sY, result);
}

} // namespace hvx::sim
