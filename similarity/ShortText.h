#pragma once
// Texts of at most 16 bytes held in one SSE2 register, for the measures that compare the
// letters of two words place by place or each against each. Nine words in ten are that
// short; sixteen comparisons at once replace loops whose length varies from word to word
// and so end on a branch the processor cannot foresee.

#include "similarity/FixedText.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace hvx::sim {

constexpr int kShortText = 16;

// Sixteen bytes of 0xFF, then sixteen of 0: the 16 bytes from kLanes + 16 - n have their
// first n lanes set.
alignas(32) inline constexpr unsigned char kLanes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Lanes 0 to n - 1 set, the rest clear (0 <= n <= 16).
inline __m128i lanesBelow(int n) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanes + 16 - n)); }

// Lanes 16 - n to 15 set, the rest clear (0 <= n <= 16).
inline __m128i lastLanes(int n) { return _mm_andnot_si128(lanesBelow(16 - n), _mm_set1_epi8(-1)); }

namespace detail {

// The 16 bytes from `from`. The callers read past a text's end (or before its start) only
// within the page that holds the text, which is mapped as a whole; the lanes that lie
// outside the text are cleared before use. The address checker would report those bytes,
// so it is told to leave this one load alone.
[[gnu::no_sanitize_address]] inline __m128i loadWindow(std::uintptr_t from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

inline bool inOnePage(std::uintptr_t from) { return (from & 4095u) <= 4096u - 16u; }

} // namespace detail

// s (at most 16 bytes) in lanes 0 to len(s) - 1, the other lanes 0.
inline __m128i loadShort(Text s) {
    const int n = len(s);
    if (n == 0) return _mm_setzero_si128();
    const auto from = reinterpret_cast<std::uintptr_t>(s.data());
    __m128i v;
    if (detail::inOnePage(from)) {
        v = detail::loadWindow(from);
    } else {
        char bytes[16] = {};
        std::memcpy(bytes, s.data(), static_cast<size_t>(n));
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }
    return _mm_and_si128(v, lanesBelow(n));
}

// s (at most 16 bytes) in lanes 16 - len(s) to 15, its last byte in lane 15, the other
// lanes 0: the texts' ends aligned.
inline __m128i loadShortBack(Text s) {
    const int n = len(s);
    if (n == 0) return _mm_setzero_si128();
    const auto from = reinterpret_cast<std::uintptr_t>(s.data()) + static_cast<std::uintptr_t>(n) - 16u;
    __m128i v;
    if (detail::inOnePage(from)) {
        v = detail::loadWindow(from);
    } else {
        char bytes[16] = {};
        std::memcpy(bytes + 16 - n, s.data(), static_cast<size_t>(n));
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }
    return _mm_and_si128(v, lastLanes(n));
}

// The set bits of a 16-bit mask.
inline int bitCount16(unsigned m) {
    m = m - ((m >> 1) & 0x5555u);
    m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
    m = (m + (m >> 4)) & 0x0F0Fu;
    return static_cast<int>((m + (m >> 8)) & 0x1Fu);
}

} // namespace hvx::sim

#endif
