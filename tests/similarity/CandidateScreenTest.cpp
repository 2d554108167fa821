// The candidate screen against the full rating: a key may pass when the words are not
// similar, but must never be dropped when they are. Pairs come from the German word list
// (neighbours share stems, random partners mostly do not) and from a generator of
// realistic variants: small edits, sound-alike respellings, umlauts, cut or added parts.
#include "similarity/CandidateScreen.h"
#include "similarity/Similarity.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>

using namespace hvx::sim;

namespace {

// Forms the 8-bit word the screen works on: the low byte of each unit, ended by the first zero low
// byte or after kMaxWord bytes. U+0141 gives 0x41, "A", and U+0100 ends the word. Screen and
// rating must see the same bytes, or checkTerm would compare verdicts on different words.
std::string bytesOf(const QString& word) {
    std::string bytes;
    for (QChar c : word) {
        const char b = static_cast<char>(c.unicode() & 0xFF);
        if (b == '\0' || bytes.size() == size_t(kMaxWord)) break;
        bytes.push_back(b);
    }
    return bytes;
}

// Gives an empty list when the file cannot be opened, which the dictionary test turns into a skip.
// The limit of 30 is measured after upper-casing, which can lengthen a word: "ß" becomes "SS".
QStringList dictionaryWords() {
    QStringList words;
    QFile file(QStringLiteral(VANTREL_WORD_LIST));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return words; // generated pairs only
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString w = in.readLine().trimmed().toUpper();
        if (!w.isEmpty() && w.size() <= 30) words.append(w);
    }
    return words;
}

// A German-looking word of stems, syllables and endings.
QString randomSyllableWord(std::mt19937& rng) {
    static const char* const parts[] = {"SCH", "ST", "BR", "KR", "PF", "TR", "GL", "KL", "B", "D", "F", "G", "H", "K",
                                        "L", "M", "N", "P", "R", "S", "T", "W", "Z", "V", "C", "X", "Q", "J", "Y"};
    static const char* const vowels[] = {"A", "E", "I", "O", "U", "EI", "AU", "EU", "IE", "AE", "OE", "UE",
                                         "\xC4", "\xD6", "\xDC", "Y", "AA", "EE", "OO"};
    static const char* const ends[] = {"", "", "", "ER", "EN", "UNG", "ING", "EL", "CHEN", "ISCH", "S", "T",
                                       "TZ", "CK", "SS", "\xDF", "NG", "RT", "X", "IX", "ON", "1", " 2"};
    // Takes the smaller of two draws, so entries near the front of a table come up more often. The
    // three empty endings among 23 are picked with a chance of 1 - (20/23)², about 24 percent
    // instead of 13.
    auto pick = [&rng](auto& table) {
        const int n = int(std::size(table));
        return QString::fromLatin1(table[std::min(std::uniform_int_distribution<int>(0, n - 1)(rng),
                                                  std::uniform_int_distribution<int>(0, n - 1)(rng))]);
    };
    QString w;
    const int syllables = std::uniform_int_distribution<int>(1, 4)(rng);
    // Each syllable is a consonant group and a vowel group, so a word has 2 to 24 characters: at
    // most 4 × (3 + 2), then an ending of up to 4.
    for (int i = 0; i < syllables; ++i) w += pick(parts) + pick(vowels);
    return w + pick(ends);
}

// Any bytes but 0, lower case, digits and punctuation included: the rules' tables (and the
// screen's letter groups) treat them apart from the upper-case letters.
QString anyBytes(std::mt19937& rng) {
    QString w;
    const int n = std::uniform_int_distribution<int>(1, 12)(rng);
    // Zero is left out because bytesOf would end the word there.
    for (int i = 0; i < n; ++i) w.append(QChar(char16_t(std::uniform_int_distribution<int>(1, 255)(rng))));
    return w;
}

// A variant of `word`: edits, sound-alike respellings, doubled letters, cut or added parts.
QString variantOf(const QString& word, std::mt19937& rng) {
    static const char* const swaps[][2] = {{"PH", "F"}, {"CK", "K"}, {"EI", "AI"}, {"TZ", "Z"}, {"\xC4", "AE"},
                                           {"\xD6", "OE"}, {"\xDC", "UE"}, {"SS", "\xDF"}, {"V", "W"}, {"C", "K"},
                                           {"Y", "I"}, {"DT", "T"}, {"TH", "T"}, {"QU", "KW"}, {"X", "KS"},
                                           {"EU", "OI"}, {"IE", "I"}, {"D", "T"}, {"B", "P"}, {"G", "K"}};
    QString w = word;
    const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
    // Edits build on each other, and some change nothing, as when the letters of a respelling do
    // not occur. A variant may therefore equal its word or, after deletions, be empty.
    for (int e = 0; e < edits; ++e) {
        // An empty word takes position 0, since a distribution from 0 to -1 is not allowed.
        const int pos = w.isEmpty() ? 0 : std::uniform_int_distribution<int>(0, int(w.size()) - 1)(rng);
        const QChar letter = QChar(char16_t(std::uniform_int_distribution<int>('A', 'Z')(rng)));
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: if (!w.isEmpty()) w[pos] = letter; break;
        case 1: w.insert(pos, letter); break;
        case 2: if (!w.isEmpty()) w.remove(pos, 1); break;
        case 3: if (pos + 1 < w.size()) std::swap(w[pos], w[pos + 1]); break;
        case 4: if (!w.isEmpty()) w.insert(pos, w[pos]); break; // doubled letter
        // Both cuts keep the letter at pos, so a cut never empties a word that had letters: with
        // pos 2, "BOXER" becomes "BOX" or "XER".
        case 5: w = std::uniform_int_distribution<int>(0, 1)(rng) ? w.left(pos + 1) : w.mid(pos); break;
        case 6: w = std::uniform_int_distribution<int>(0, 1)(rng) ? w + randomSyllableWord(rng) : randomSyllableWord(rng) + w; break;
        // Draws 7 to 9 land here, so about three edits in ten are respellings. They run in either
        // direction and change the first match only: "PHILIPP" becomes "FILIPP" with the first
        // pair read forward, and "FU" becomes "PHU" with it read backward.
        default: {
            const auto& s = swaps[std::uniform_int_distribution<int>(0, int(std::size(swaps)) - 1)(rng)];
            const bool forward = std::uniform_int_distribution<int>(0, 1)(rng);
            const QString from = QString::fromLatin1(s[forward ? 0 : 1]), to = QString::fromLatin1(s[forward ? 1 : 0]);
            const qsizetype at = w.indexOf(from);
            if (at >= 0) w.replace(at, from.size(), to);
            break;
        }
        }
    }
    return w;
}

// similar and dissimilar add up to pairs. passedDissimilar counts the full ratings the screen
// would not have saved; it is reported, but no test sets a limit on it.
struct Tally {
    long long pairs = 0, similar = 0, passedDissimilar = 0, dissimilar = 0;
};

// Rates every candidate against the term and checks the screen: a candidate Filter rates
// similar must pass.
void checkTerm(const Similarity& server, const QString& term, const QList<QString>& candidates, int typ,
               Tally& tally) {
    // The term is prepared once and then tried against the key of each candidate.
    const ScreenQuery query(bytesOf(term), typ);
    for (const QString& candidate : candidates) {
        ScreenKey key;
        buildScreenKey(bytesOf(candidate), key);
        const bool passed = query.mayBeSimilar(key);
        // The full rating runs whatever the screen said, since a wrongly dropped candidate could
        // not be noticed otherwise.
        const qint32 code = server.FilterReference(candidate, term, typ);
        ++tally.pairs;
        if (code != 0) {
            ++tally.similar;
            // A failed ASSERT leaves only this function, so the calling loops test HasFatalFailure
            // to stop as well.
            ASSERT_TRUE(passed) << "type " << typ << " code " << code << ": term '" << term.toStdString()
                                << "' candidate '" << candidate.toStdString() << "'";
        } else {
            ++tally.dissimilar;
            tally.passedDissimilar += passed;
        }
    }
}

// The percentage is the share of dissimilar pairs that still passed, so a lower figure means a
// sharper screen: 30 of 400 prints 7.5. Without dissimilar pairs it prints 0.0 instead of dividing
// by zero.
void report(const char* what, const Tally& t) {
    std::printf("[ screen   ] %s: %lld pairs, %lld similar, %.1f%% of the dissimilar passed\n", what, t.pairs,
                t.similar, t.dissimilar ? 100.0 * double(t.passedDissimilar) / double(t.dissimilar) : 0.0);
}

// Pairs each rule rates similar although the words differ much: the fewest common letters
// for their length, or the largest difference in length, found over millions of pairs.
struct RulePair {
    const char* term;
    const char* candidate;
    int typ;
    // The code FilterReference must return for this candidate, term and type. Codes 13 to 19 are
    // listed with type 1, 36 to 38 with type 2 and the others with type 0.
    int code;
};

// The words are Latin-1 bytes. A literal is split after an umlaut where the next letter is also a
// hex digit, such as B or E, because the escape would otherwise swallow that letter.
const RulePair kRulePairs[] = {
    {"BENEIDENSWERTERE", "BENEIDENSWERTERE", 0, 10},
    {"STOTRESCHOBIEING", "STOT", 1, 13},
    {"MUNG", "BOETETIBIEELMUNG", 1, 15},
    {"BRAUD\xDC""BIEKROEING", "BIEK", 1, 17},
    {"DIVA", "SCHIFFFAHRT", 1, 19},
    {"ENTGEGENSTEMMTET", "MMTET", 0, 20},
    {"BOXER", "FASER", 0, 21},
    {"FILIUNG", "FILISTEEIX", 0, 22},
    {"M\xDC", "XM\xDC", 0, 23},
    {"WUZIGLOE\xDF", "TAAPFEKR\xDC""ENGLOE\xDF", 0, 24},
    {"LEGAT", "RAPFEGATEGAT", 0, 25},
    {"KRIE", "KRIEJIEBIEKRIE", 0, 26},
    {"PPP", "MEIP\xC4TRUEM\xC4""ERPPP", 0, 27},
    {"CIEEL", "CIELTRING", 0, 28},
    {"FAEL", "FEVL", 0, 29},
    {"RADE", "RRABDE", 0, 30},
    {"ARZTES", "HRZTHR", 0, 31},
    {"CAROLS", "CARR", 0, 32},
    {"KU", "Q", 0, 33},
    {"\xD6""DESTES", "\xD6""ESES", 0, 34},
    {"SUKRISS", "QSUGRIBSS", 0, 35},
    {"SCANNTET", "INZTET", 0, 39},
    {"FA", "PHHHA", 0, 42},
    {"WELLBLECHS", "WELX", 0, 45},
    {"D\xC4X", "DAKES", 0, 46},
    {"GESTEMMTEM", "AUFZUZIEHENDEN", 0, 47},
    {"FU", "PHU", 0, 48},
    {"PFOEEL", "PR\xD6L", 2, 36},
    {"SENDEK\xD6PFE", "SCHW\xC4RZTE", 2, 37},
    {"YUFAEN", "YUFFANNURUEN", 2, 37},
    {"KREBSEN", "G\xC4ULEN", 2, 38},
    {"SCHU", "SSMMCHJU", 2, 38},
    {"N\xC4""CHSTM\xD6GLICHEN", "IKEHN", 1, 19},
    {"AUFBEGEHREN", "GEHREN", 0, 21},
    {"FREVELNDES", "FREVE", 0, 22},
    {"NAUUNG", "TROPF\xC4KRAW\xDC""AUUNG", 0, 24},
    {"STAUEN", "STATUENZ\xDCSAU", 0, 28},
    {"JIEPOEBUSS", "EBUSS", 0, 33},
    {"MEQION", "MEQQIONMAAISCH", 0, 42},
    {"TROROER", "SCHUERTTUOROOER", 0, 45},
    {"KROX", "SCHUCKKOXX", 0, 46},
    {"KR\xD6""EL", "PAUSCHASCH\xDC""CR\xD6""EL", 0, 47},
};

} // namespace

// A pair that no longer gets its code stops the test, because it would then say nothing about that
// rule.
TEST(CandidateScreen, PassesTheFarthestPairOfEveryRule) {
    const Similarity server;
    for (const RulePair& p : kRulePairs) {
        const QString term = QString::fromLatin1(p.term), candidate = QString::fromLatin1(p.candidate);
        // The pair still reaches its rule, in this direction...
        ASSERT_EQ(server.FilterReference(candidate, term, p.typ), p.code) << p.term << " / " << p.candidate;
        // ...and the screen lets it through, with either word as the term.
        ScreenKey termKey, candidateKey;
        // The literals are 8-bit already, so they need no bytesOf.
        buildScreenKey(p.term, termKey);
        buildScreenKey(p.candidate, candidateKey);
        EXPECT_TRUE(ScreenQuery(p.term, p.typ).mayBeSimilar(candidateKey)) << p.term << " / " << p.candidate;
        // The swapped pair is not rated here; the screen alone is held to passing it.
        EXPECT_TRUE(ScreenQuery(p.candidate, p.typ).mayBeSimilar(termKey)) << p.candidate << " / " << p.term;
    }
}

// The counterweight to the tests that only demand passing: a mayBeSimilar that returned true for
// everything would satisfy all of them and fail here. The last two lines keep an equal word and
// one with a single added letter.
TEST(CandidateScreen, DropsUnrelatedWords) {
    ScreenKey key;
    buildScreenKey("BLUMENTOPF", key);
    EXPECT_FALSE(ScreenQuery("KAFFEEMASCHINE", 0).mayBeSimilar(key));
    EXPECT_FALSE(ScreenQuery("ZIRKUS", 0).mayBeSimilar(key));
    EXPECT_TRUE(ScreenQuery("BLUMENTOPF", 0).mayBeSimilar(key));
    EXPECT_TRUE(ScreenQuery("BLUHMENTOPF", 0).mayBeSimilar(key));
}

TEST(CandidateScreen, WordsBeyondTheKeyAndUnscreenedTypesAlwaysPass) {
    // The three cases are an empty word, one of 26 bytes and one with a zero byte inside. The
    // explicit length 5 keeps that zero in the string; without it the literal would end at "AB".
    const std::string words[] = {"", std::string(25, 'A') + "B", std::string("AB\0CD", 5)};
    ScreenKey plain;
    buildScreenKey("XYLOPHON", plain);
    for (const std::string& w : words) {
        ScreenKey key;
        buildScreenKey(w, key);
        // The flag is set while the key is built, so such a word passes as a candidate whatever
        // the term is.
        EXPECT_EQ(key.flags & kAlwaysPasses, kAlwaysPasses);
        EXPECT_TRUE(ScreenQuery("MUSIK", 0).mayBeSimilar(key));
        EXPECT_TRUE(ScreenQuery(w, 0).mayBeSimilar(plain)); // as the term
    }
    // Type 8 passes even this unrelated pair, so the screen saves no ratings for it.
    EXPECT_TRUE(ScreenQuery("MUSIK", 8).mayBeSimilar(plain));
}

// The containment screen keeps every word that holds the term, any bytes included, and
// drops a word short of one of the term's letters.
TEST(CandidateScreen, KeepsEveryWordThatHoldsTheTerm) {
    std::mt19937 rng(2024);
    for (int n = 0; n < 20000; ++n) {
        // Every fourth term and every third surrounding word are arbitrary bytes, so both are at
        // once in every twelfth round.
        const std::string term = bytesOf(n % 4 == 0 ? anyBytes(rng) : randomSyllableWord(rng));
        const std::string around = bytesOf(n % 3 == 0 ? anyBytes(rng) : randomSyllableWord(rng));
        // The upper bound is included, so the term can also stand at the very start or the very
        // end of the word.
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, around.size())(rng);
        const std::string word = around.substr(0, at) + term + around.substr(at);
        ScreenKey key;
        buildScreenKey(word, key);
        ASSERT_TRUE(ScreenQuery(term, 0).mayHoldTerm(key)) << term << " in " << word;
    }
    ScreenKey key;
    buildScreenKey("BLUMENTOPF", key);
    // "BLUMENTOPF" has one F and "TOPFF" needs two, so the screen must heed how often a letter
    // occurs and not just whether it does.
    EXPECT_FALSE(ScreenQuery("TOPFF", 0).mayHoldTerm(key));
    EXPECT_TRUE(ScreenQuery("TOPF", 0).mayHoldTerm(key));
}

TEST(CandidateScreen, NeverDropsASimilarDictionaryWord) {
    const QStringList words = dictionaryWords();
    // This has to come before the distribution below, whose upper bound would be -1 for an empty
    // list.
    if (words.isEmpty()) GTEST_SKIP() << "no word list at " << VANTREL_WORD_LIST;
    const Similarity server;
    std::mt19937 rng(4711);
    std::uniform_int_distribution<qsizetype> any(0, words.size() - 1);
    Tally tally;
    // Each term against its neighbours in the list (shared stems), its variants and
    // random words of the list.
    for (int n = 0; n < 500; ++n) {
        const qsizetype i = any(rng);
        QList<QString> candidates;
        // The window runs from 20 places before the term to 19 after it, clipped at both ends of
        // the list, and includes the term itself. At i = 5 it covers words 0 to 24.
        for (qsizetype j = std::max<qsizetype>(0, i - 20); j < std::min(words.size(), i + 20); ++j)
            candidates.append(words[j]);
        for (int v = 0; v < 40; ++v) candidates.append(variantOf(words[i], rng));
        for (int r = 0; r < 60; ++r) candidates.append(words[any(rng)]);
        checkTerm(server, words[i], candidates, 0, tally);
        if (HasFatalFailure()) return;
    }
    report("dictionary", tally);
}

TEST(CandidateScreen, NeverDropsASimilarVariant) {
    const Similarity server;
    std::mt19937 rng(815);
    Tally tally;
    for (int n = 0; n < 1200; ++n) {
        const QString term = n % 10 == 0 ? anyBytes(rng) : randomSyllableWord(rng);
        QList<QString> candidates;
        for (int v = 0; v < 80; ++v) candidates.append(variantOf(term, rng));
        // Variants of a fresh word supply mostly unrelated candidates, next to the 80 derived from
        // the term.
        for (int v = 0; v < 20; ++v) candidates.append(variantOf(randomSyllableWord(rng), rng));
        checkTerm(server, term, candidates, 0, tally);
        if (HasFatalFailure()) return;
    }
    report("variants", tally);
    // Guards against an empty proof: the screen is only put to the test by similar pairs. With
    // 1200 terms of 100 candidates, more than 24,000 of the 120,000 pairs must be rated similar.
    EXPECT_GT(tally.similar, tally.pairs / 5);
}

TEST(CandidateScreen, NeverDropsASimilarVariantOfOtherTypes) {
    const Similarity server;
    std::mt19937 rng(99);
    // The generator runs on from one type to the next, so each type gets words of its own, while
    // the tally starts afresh. Adding or reordering types therefore changes the words of those
    // that follow.
    for (int typ : {1, 2, 3, 4, 5, 8}) {
        Tally tally;
        for (int n = 0; n < 100; ++n) {
            const QString term = n % 10 == 0 ? anyBytes(rng) : randomSyllableWord(rng);
            QList<QString> candidates;
            for (int v = 0; v < 60; ++v) candidates.append(variantOf(term, rng));
            checkTerm(server, term, candidates, typ, tally);
            if (HasFatalFailure()) return;
        }
        report(("type " + std::to_string(typ)).c_str(), tally);
    }
}
