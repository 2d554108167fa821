#include "similarity/SoundVeto.h"

#include <algorithm>
#include <cstdlib>

namespace hvx::sim {
namespace {

bool isVowel(char c) {
    // A, E, I, O, U and Y as bits over the letters from A.
    constexpr unsigned kVowels = (1u << 0) | (1u << 4) | (1u << 8) | (1u << 14) | (1u << 20) | (1u << 24);
    const unsigned k = static_cast<unsigned char>(c) - unsigned('A');
    return k < 25 && ((kVowels >> k) & 1u);
}

// The parts of a word the veto compares: its vowel groups in order (Y written as I) and
// everything else, repeats dropped. Held in plain arrays with local counts: both are at
// most as long as the word part that is read (kMaxWord).
struct Frame {
    char vowels[kMaxWord];
    char consonants[kMaxWord];
    int vowelCount = 0, consonantCount = 0;
    bool startsWithVowel = false;
    Text word;

    explicit Frame(Text w) : word(w.substr(0, kMaxWord)) {
        startsWithVowel = !word.empty() && isVowel(word[0]);
        int nv = 0, nc = 0;
        char p = '\0';
        for (char c : word) {
            // "IE" is one sound: the E counts as a repeat of the I.
            const bool repeat = c == p || (p == 'I' && c == 'E');
            if (!repeat) {
                if (isVowel(c))
                    vowels[nv++] = c == 'Y' ? 'I' : c;
                else
                    consonants[nc++] = c;
            }
            p = c;
        }
        vowelCount = nv;
        consonantCount = nc;
    }
    Text V() const { return Text(vowels, size_t(vowelCount)); }
    Text C() const { return Text(consonants, size_t(consonantCount)); }

    // The vowels heard when the word is spelt letter by letter: the word written out in
    // letter names (A to Z; a vowel is itself, H and K add A, Q adds U, V adds AU, X adds
    // I, J has no name, every other letter adds E), each name character equal to the one
    // before it skipped, the vowels of the rest with Y as I. Written to `out`, which holds
    // three characters per character of the word; returns the count.
    int spokenVowels(char* out) const {
        int count = 0;
        char before = '\0';
        bool any = false;
        const auto name = [&](char ch) {
            if (!(any && ch == before) && isVowel(ch)) out[count++] = ch == 'Y' ? 'I' : ch;
            any = true;
            before = ch;
        };
        for (char c : word) {
            if (c < 'A' || c > 'Z' || c == 'J') continue;
            name(c);
            if (isVowel(c)) continue;
            switch (c) {
            case 'H':
            case 'K': name('A'); break;
            case 'Q': name('U'); break;
            case 'V': name('A'); name('U'); break;
            case 'X': name('I'); break;
            default: name('E'); break;
            }
        }
        return count;
    }
};

// "V" is spoken VAU, so a letter name has at most three characters.
constexpr int kMaxNames = 3 * kMaxWord;

bool sameStart(Text a, Text b, int k) { return a.substr(0, k) == b.substr(0, k); }
bool sameEnd(Text a, Text b, int k) {
    return len(a) >= k && len(b) >= k && a.substr(a.size() - k) == b.substr(b.size() - k);
}

// The part of the decision that reads the words only. It is symmetric in L and R: the
// containment test searches the shorter word in the longer (equal lengths: both orders
// mean equal words), and every later test compares the two sides alike.
bool keepsBySound(Text L, Text R) {
    const int ll = len(L), lr = len(R);
    // Every test before the last two only keeps; the order among them does not change
    // the outcome. The cheap one on the words' first and last four letters goes first,
    // before the search for containment and the frames.
    if (ll > 3 && lr > 3 && (sameStart(L, R, 4) || sameEnd(L, R, 4))) return true;
    if (ll >= lr ? contains(L, R) : contains(R, L)) return true;

    const int shorter = std::min(ll, lr);
    if (ll >= 3 && ll <= 6 && lr >= 3 && lr <= 6 && std::abs(ll - lr) <= 1) {
        int inPlace = ll == lr ? 1 : 0;
        for (int k = 0; k < shorter; ++k)
            if (L[k] == R[k]) ++inPlace;
        if (inPlace >= shorter - 1) return true;
    }

    const Frame fl(L), fr(R);
    const Text vl = fl.V(), vr = fr.V();
    const Text cl = fl.C(), cr = fr.C();
    const int nvl = len(vl), nvr = len(vr), ncl = len(cl), ncr = len(cr);

    if (nvl > 3 && nvr > 3) return true;
    if (cl == cr) return true;
    if (ncl >= 3 && ncr >= 3 && (ncl == 3 || ncr == 3) && (sameStart(cl, cr, 3) || sameEnd(cl, cr, 3)))
        return true;
    if (ncl > 3 && ncr > 3 && (sameStart(cl, cr, 4) || sameEnd(cl, cr, 4))) return true;
    if (ncl > 2 && ncr > 2 && (cl.front() == cr.front() || cl.back() == cr.back())) return true;

    char sl[kMaxNames], sr[kMaxNames];
    const int nsl = fl.spokenVowels(sl), nsr = fr.spokenVowels(sr);
    if (Text(sl, size_t(nsl)) == Text(sr, size_t(nsr))) return true;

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
