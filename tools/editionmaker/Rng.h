#pragma once
// A small random source with a fixed algorithm (SplitMix64), so that the same seed gives
// the same edition on every compiler and library; the standard distributions are not
// specified that tightly.

#include <QtGlobal>

namespace edition {

class Rng {
public:
    // A stream for one purpose: the seed mixed with up to two keys (register, mark index).
    explicit Rng(quint64 seed, quint64 key1 = 0, quint64 key2 = 0)
        : m_state(mix(mix(seed ^ 0x9E3779B97F4A7C15ull) ^ mix(key1 + 0x632BE59BD9B4E019ull) ^ (key2 * 0xD1B54A32D192ED03ull))) {}

    quint64 next() {
        m_state += 0x9E3779B97F4A7C15ull;
        return mix(m_state);
    }
    // Uniform in [0, n); n > 0.
    quint64 below(quint64 n) { return next() % n; }
    int range(int lo, int hi) { return lo + int(below(quint64(hi - lo + 1))); } // both ends included
    // True in `permille` of a thousand cases.
    bool chance(int permille) { return below(1000) < quint64(permille); }

private:
    static quint64 mix(quint64 z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    quint64 m_state;
};

} // namespace edition
