#pragma once
// The sound stage of the standard chain (phonetic codes, with the two veto points),
// the group rule of the simplified words, and the two letter rules that Filter tries
// after the chain.

#include "similarity/FixedText.h"
#include "similarity/PairMemo.h"

namespace hvx::sim {

// The simplified words and phonetic codes of one candidate/reference pair.
struct SoundForms {
    SoundForms(const WordForms& x, const WordForms& y)
        : sX(x.simplified), sY(y.simplified), cX(x.code), cY(y.code) {}
    Text sX, sY; // Simplify
    Text cX, cY; // PhoneticCode of the simplified words
};

// The sound stage: candidate X against reference Y, with `forms` built from them.
// `veto` says whether the sound veto applies (types 0, 2 and 4). Runs on a result
// that the letter stage may already have set; a code the first veto point clears may
// be replaced by a later rule.
// With `memo` the shared measures come from it (see StandardChain).
void SoundRules(Text X, Text Y, const SoundForms& forms, bool veto, int& result, PairMemo* memo = nullptr);

// The group rule of types 2 and 3 on the simplified words: same first and last
// letter and shared inner letters. Sets 36 to 39 or leaves the result.
void GroupRule(Text sX, Text sY, int& result);

// 31 (equal lengths) or 32 when three of the first four letters agree in words of
// four to six letters.
void LetterAgreementRule(Text X, Text Y, int& result);

// 34 or 35 when the words are made of (nearly) the same letters in another order.
void LetterSetRule(Text X, Text Y, int& result, PairMemo* memo = nullptr);

} // namespace hvx::sim
