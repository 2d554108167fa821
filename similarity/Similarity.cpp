#include "similarity/Similarity.h"

#include "similarity/ChainOfType8.h"
#include "similarity/LetterRules.h"
#include "similarity/PhoneticCodes.h"
#include "similarity/SoundRules.h"
#include "similarity/SoundVeto.h"
#include "similarity/StandardChain.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hvx::sim {
namespace {

// The low byte of each unit, up to kMaxWord units or the first 0 byte.
Text toBytes(const QString& word, char (&buffer)[kMaxWord]) {
    const QChar* units = word.constData();
    const qsizetype n = qMin<qsizetype>(word.size(), kMaxWord);
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight units at a time, the last eight overlapping the ones before (which held
        // no zero, so the first zero found is the word's first): the low bytes packed
        // into eight, their zero bytes as a mask.
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        const auto lowEight = [&](qsizetype from) {
            const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from)), lowBytes);
            const __m128i packed = _mm_packus_epi16(v, v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(buffer + from), packed);
            return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(packed, _mm_setzero_si128()))) & 0xFFu;
        };
        if (n <= 16) {
            // Most words: the first and the last eight units, without a loop whose count
            // depends on the word (the places they share give the same bits).
            const unsigned zeros = lowEight(0) | (lowEight(n - 8) << (n - 8));
            return Text(buffer, static_cast<size_t>(zeros != 0 ? std::countr_zero(zeros) : int(n)));
        }
        for (qsizetype at = 0;;) {
            const qsizetype from = qMin(at, n - 8);
            const unsigned zeros = lowEight(from);
            if (zeros != 0) return Text(buffer, static_cast<size_t>(from + std::countr_zero(zeros)));
            at = from + 8;
            if (at >= n) return Text(buffer, static_cast<size_t>(n));
        }
    }
#endif
    int size = 0;
    // Four units at a time while none has a zero low byte: a low byte of 1 to 255 plus
    // 255 carries into its unit's ninth bit, a zero one does not (no carry leaves a unit).
    static_assert(std::endian::native == std::endian::little, "the byte order of the loads");
    constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFULL, kNinthBits = 0x0100010001000100ULL;
    for (; size + 4 <= n; size += 4) {
        std::uint64_t v;
        std::memcpy(&v, units + size, sizeof v);
        const std::uint64_t low = v & kLowBytes;
        if (((low + kLowBytes) & kNinthBits) != kNinthBits) break;
        const std::uint32_t packed = std::uint32_t((low & 0xFF) | ((low >> 8) & 0xFF00) | ((low >> 16) & 0xFF0000) |
                                                   ((low >> 24) & 0xFF000000));
        std::memcpy(buffer + size, &packed, sizeof packed);
    }
    for (qsizetype i = size; i < n; ++i) {
        const char byte = static_cast<char>(units[i].unicode() & 0xFF);
        if (byte == '\0') break;
        buffer[size++] = byte;
    }
    return Text(buffer, static_cast<size_t>(size));
}

// A byte text cut as toBytes cuts a word.
Text cutBytes(std::string_view bytes) {
    bytes = bytes.substr(0, kMaxWord);
    return bytes.substr(0, bytes.find('\0'));
}

bool isSimpleVowel(char c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
}

// The vowels of a word in order, repeats kept.
Text vowelsOf(Text word, char (&buffer)[kMaxWord]) {
    int size = 0;
    for (char c : word)
        if (isSimpleVowel(c)) buffer[size++] = c;
    return Text(buffer, static_cast<size_t>(size));
}

// Containment and vowel rules tried before the chain by types 1, 3 and 4.
void SimpleRules(Text A, Text B, int& result) {
    const int la = len(A), lb = len(B);
    const bool bothLong = la > 3 && lb > 3;
    if (bothLong && (A.starts_with(B) || B.starts_with(A))) {
        result = 13;
        return;
    }
    // Ends with the other, which must not occur earlier.
    if (bothLong && ((la >= lb && A.find(B) == size_t(la - lb)) ||
                     (lb >= la && B.find(A) == size_t(lb - la)))) {
        result = 15;
        return;
    }
    if ((lb > 3 && contains(A, B)) || (la > 3 && contains(B, A))) {
        result = 17;
        return;
    }
    if (bothLong) {
        char va[kMaxWord], vb[kMaxWord];
        const Text vowelsA = vowelsOf(A, va), vowelsB = vowelsOf(B, vb);
        if (vowelsA == vowelsB && len(vowelsA) >= 2) result = 19;
    }
}

// One pass: the chain and the two letter rules, each while nothing has matched.
void Pass(Text candidate, Text reference, ChainOptions options, int& result, PairMemo* memo) {
    StandardChain(candidate, reference, options, result, memo);
    if (result == 0) LetterAgreementRule(candidate, reference, result);
    if (result == 0) LetterSetRule(candidate, reference, result, memo);
}

// Wort1 and Wort2 as bytes; `shortcuts` lets both directions share one PairMemo, which
// takes the forms of a prepared word from `formsA` or `formsB` (either may be null).
qint32 Rate(Text A, Text B, qint32 Typ, bool shortcuts, const WordForms* formsA = nullptr,
            const WordForms* formsB = nullptr, const Type8Forms* type8A = nullptr,
            const Type8Forms* type8B = nullptr) {
    if (Typ == 8) return ChainOfType8(A, B, type8A, type8B);

    const bool simpleRules = Typ == 1 || Typ == 3 || Typ == 4;
    ChainOptions options;
    options.veto = Typ == 0 || Typ == 2 || Typ == 4;
    options.groupRule = Typ == 2 || Typ == 3;

    int result = A == B ? 10 : 0;
    if (result == 0 && simpleRules) SimpleRules(A, B, result);

    // The rules are written for a candidate against a reference; trying both
    // directions makes the rating symmetric in effect, the first direction winning.
    PairMemo memo(A, B, formsA, formsB);
    PairMemo* shared = shortcuts ? &memo : nullptr;
    if (result == 0) Pass(B, A, options, result, shared);
    if (options.veto && result != 0) SoundVeto(A, B, result, shared ? &shared->vetoBySound : nullptr);
    if (result != 0) return result;
    // The other direction comes to the same 0 when the letter stage reads the pair alike
    // in both orders: the sound stage (the near code tested in both orders, the codes'
    // ends, alignment and both orders of their common letters), the group rule, the
    // letter agreement and letter set rules and the sound veto all compare the two words
    // or their forms symmetrically, so every step of the second pass repeats the first.
    if (shared && LetterRulesMirrored(A, B, memo)) return result;

    Pass(A, B, options, result, shared);
    if (options.veto && result != 0) SoundVeto(B, A, result, shared ? &shared->vetoBySound : nullptr);
    return result;
}

} // namespace
} // namespace hvx::sim

qint32 Similarity::Filter(const QString& Wort1, const QString& Wort2, qint32 Typ) const {
    using namespace hvx::sim;
    // The second word's text is asked for before the first one is read, so that two
    // reads from memory overlap instead of one waiting for the other.
    __builtin_prefetch(Wort2.constData());
    char bufferA[kMaxWord], bufferB[kMaxWord];
    return Rate(toBytes(Wort1, bufferA), toBytes(Wort2, bufferB), Typ, true);
}

qint32 Similarity::FilterReference(const QString& Wort1, const QString& Wort2, qint32 Typ) const {
    using namespace hvx::sim;
    char bufferA[kMaxWord], bufferB[kMaxWord];
    return Rate(toBytes(Wort1, bufferA), toBytes(Wort2, bufferB), Typ, false);
}

Similarity::Prepared Similarity::prepare(const QString& term, qint32 Typ) {
    using namespace hvx::sim;
    char buffer[kMaxWord];
    Prepared p;
    for (char c : toBytes(term, buffer)) p.m_word.push(c);
    p.m_forms.build(p.m_word.view());
    if (Typ == 8) SoundCode(p.m_word.view(), p.m_soundCode);
    p.m_typ = Typ;
    return p;
}

qint32 Similarity::Filter(std::string_view candidate, const Prepared& term) const {
    using namespace hvx::sim;
    const Type8Forms forms8{&term.m_forms, term.m_soundCode.view()};
    return Rate(cutBytes(candidate), term.bytes(), term.m_typ, true, nullptr, &term.m_forms, nullptr, &forms8);
}

qint32 Similarity::Filter(const QString& candidate, const Prepared& term) const {
    using namespace hvx::sim;
    char buffer[kMaxWord];
    const Type8Forms forms8{&term.m_forms, term.m_soundCode.view()};
    return Rate(toBytes(candidate, buffer), term.bytes(), term.m_typ, true, nullptr, &term.m_forms, nullptr, &forms8);
}

qint32 Similarity::Filter(const Prepared& term, std::string_view candidate) const {
    using namespace hvx::sim;
    const Type8Forms forms8{&term.m_forms, term.m_soundCode.view()};
    return Rate(term.bytes(), cutBytes(candidate), term.m_typ, true, &term.m_forms, nullptr, &forms8, nullptr);
}

qint32 Similarity::Filter(const Prepared& term, const QString& candidate) const {
    using namespace hvx::sim;
    char buffer[kMaxWord];
    const Type8Forms forms8{&term.m_forms, term.m_soundCode.view()};
    return Rate(term.bytes(), toBytes(candidate, buffer), term.m_typ, true, &term.m_forms, nullptr, &forms8, nullptr);
}
