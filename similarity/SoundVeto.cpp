#include "similarity/SoundVeto.h"

#include <algorithm>
#include <cstdlib>

namespace hvx::sim {
namespace {

bool isVowel(char c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
}

// "V" is spoken VAU, so a letter name has at most three characters.
constexpr int kMaxNames = 3 * kMaxWord;

// The parts of a word the veto compares.
struct Frame {
    FixedText<kMaxWord> vowels;     // vowel groups in order, Y written as I
    FixedText<kMaxWord> consonants; // everything else, repeats dropped
    FixedText<kMaxNames> names;     // the word spelt out in letter names
    bool startsWithVowel = false;

    explicit Frame(Text word) {
        startsWithVowel = !word.empty() && isVowel(word[0]);
        char p = '\0';
        for (int i = 0; i < len(word) && i < kMaxWord; ++i) {
            const char c = word[i];
            // "IE" is one sound: the E counts as a repeat of the I.
            const bool repeat = c == p || (p == 'I' && c == 'E');
            if (!repeat) {
                if (isVowel(c))
                    vowels.push(c == 'Y' ? 'I' : c);
                else
                    consonants.push(c);
            }
            appendName(c);
            p = c;
        }
    }

    void appendName(char c) {
        if (c < 'A' || c > 'Z' || c == 'J') return;
        names.push(c);
        if (isVowel(c)) return;
        switch (c) {
        case 'H':
        case 'K': names.push('A'); break;
        case 'Q': names.push('U'); break;
        case 'V': names.push('A'); names.push('U'); break;
        case 'X': names.push('I'); break;
        default: names.push('E'); break;
        }
    }

    // The vowels heard when the word is spelt letter by letter.
    void spokenVowels(FixedText<kMaxNames>& out) const {
        const Text n = names.view();
        for (int i = 0; i < len(n); ++i) {
            if (i > 0 && n[i] == n[i - 1]) continue;
            if (isVowel(n[i])) out.push(n[i] == 'Y' ? 'I' : n[i]);
        }
    }
};

bool sameStart(Text a, Text b, int k) { return a.substr(0, k) == b.substr(0, k); }
bool sameEnd(Text a, Text b, int k) {
    return len(a) >= k && len(b) >= k && a.substr(a.size() - k) == b.substr(b.size() - k);
}

// The part of the decision that reads the words only. It is symmetric in L and R: the
// containment test searches the shorter word in the longer (equal lengths: both orders
// mean equal words), and every later test compares the two sides alike.
bool keepsBySound(Text L, Text R) {
    const int ll = len(L), lr = len(R);
    if (ll >= lr ? contains(L, R) : contains(R, L)) return true;

    const int shorter = std::min(ll, lr);
    if (ll >= 3 && ll <= 6 && lr >= 3 && lr <= 6 && std::abs(ll - lr) <= 1) {
        int inPlace = ll == lr ? 1 : 0;
        for (int k = 0; k < shorter; ++k)
            if (L[k] == R[k]) ++inPlace;
        if (inPlace >= shorter - 1) return true;
    }

    const Frame fl(L), fr(R);
    const Text vl = fl.vowels, vr = fr.vowels;
    const Text cl = fl.consonants, cr = fr.consonants;
    const int nvl = len(vl), nvr = len(vr), ncl = len(cl), ncr = len(cr);

    if (nvl > 3 && nvr > 3) return true;
    if (cl == cr) return true;
    if (ncl >= 3 && ncr >= 3 && (ncl == 3 || ncr == 3) && (sameStart(cl, cr, 3) || sameEnd(cl, cr, 3)))
        return true;
    if (ncl > 3 && ncr > 3 && (sameStart(cl, cr, 4) || sameEnd(cl, cr, 4))) return true;
    if (ll > 3 && lr > 3 && (sameStart(L, R, 4) || sameEnd(L, R, 4))) return true;
    if (ncl > 2 && ncr > 2 && (cl.front() == cr.front() || cl.back() == cr.back())) return true;

    FixedText<kMaxNames> sl, sr;
    fl.spokenVowels(sl);
    fr.spokenVowels(sr);
    if (sl.view() == sr.view()) return true;

    if (nvl > 2 && nvr > 2) {
        if (nvl >= nvr ? contains(vl, vr) : contains(vr, vl)) return true;
        return nvl == nvr && fl.startsWithVowel == fr.startsWithVowel;
    }
    return nvl == nvr;
}

bool keeps(Text L, Text R, int result, int* shared) {
    switch (result) {
    case 28: case 29: case 31: case 32: case 33: case 45: case 47: case 48: return true;
    default: break;
    }
    if (result < 20) return true;
    if (result == 24 && len(L) < 10 && len(R) < 10) return true;
    if (shared && *shared >= 0) return *shared == 1;
    const bool k = keepsBySound(L, R);
    if (shared) *shared = k ? 1 : 0;
    return k;
}

} // namespace

void SoundVeto(Text L, Text R, int& result) {
    if (!keeps(L, R, result, nullptr)) result = 0;
}

void SoundVeto(Text L, Text R, int& result, int* sharedOutcome) {
    if (!keeps(L, R, result, sharedOutcome)) result = 0;
}

} // namespace hvx::sim
