#include "similarity/StandardChain.h"

#include "similarity/LetterRules.h"
#include "similarity/SoundRules.h"
#include "similarity/SoundVeto.h"

namespace hvx::sim {

void StandardChain(Text X, Text Y, ChainOptions options, int& result, PairMemo* memo) {
    if (LetterRules(X, Y, result, memo)) return;
    // A code of the letter stage meets only the first veto point of the sound stage; if
    // it stands there, the sound stage ends without reading the words' forms (nor does
    // the group rule run), so they are not built. Otherwise the full stage runs and
    // meets the same veto again, with the same outcome.
    if (memo && result != 0) {
        int kept = result;
        if (options.veto) SoundVeto(X, Y, kept, &memo->vetoBySound);
        if (kept != 0) return;
    }
    WordForms ownX, ownY; // without a memo each direction builds its own forms, plainly
    const WordForms& fx = memo ? memo->forms(X) : (ownX.buildPlain(X), ownX);
    const WordForms& fy = memo ? memo->forms(Y) : (ownY.buildPlain(Y), ownY);
    const SoundForms forms(fx, fy);
    SoundRules(X, Y, forms, options.veto, result, memo);
    if (options.groupRule && result == 0) GroupRule(forms.sX, forms.sY, result);
}

} // namespace hvx::sim
