// Ratings of word pairs through the public entry point, as the searches see them.
#include "similarity/Similarity.h"

#include <gtest/gtest.h>

namespace {

// Each row holds one word pair, a type and the exact code expected for it. The tables below feed
// the rows into one parameterized test, which rates the pair once in the written order. The struct
// is an aggregate filled by position, and typ and code share a type, so swapping those two fields
// would still compile and silently change what every row means.
struct PairCase {
    // Points at a string literal, so copies of the row stay valid. It is read as Latin-1 up to the
    // terminating zero: an umlaut needs a one-byte escape, since its UTF-8 form would become two
    // characters.
    const char* wort1;
    const char* wort2;
    // Selects the rules, so one pair can appear with several results: AI / AZ expects 22 under
    // type 1 but 0 under type 0.
    qint32 typ;
    // Equal words expect 10, even two empty ones; 0 stands for a pair that is not rated similar,
    // such as A against the empty word.
    qint32 code;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PairCase. Without it, a failing row would be shown as raw bytes instead of its words.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << "(" << c.wort1 << ", " << c.wort2 << ", " << c.typ << ") -> " << c.code;
}

// Carries no state; the suites below attach to it by name, each under its own prefix.
class FilterPairs : public ::testing::TestWithParam<PairCase> {};

// Compares the exact code, so a pair caught by a different rule fails even when it still counts as
// similar. The reverse order is tested only where a table lists it, as with B / BE and BE / B.
TEST_P(FilterPairs, YieldsRuleCode) {
    const PairCase& c = GetParam();
    EXPECT_EQ(Similarity().Filter(QString::fromLatin1(c.wort1), QString::fromLatin1(c.wort2), c.typ), c.code);
}

// Identity, the simple rules of types 1, 3, 4 and the choice of chain by type.
INSTANTIATE_TEST_SUITE_P(EntryPoint, FilterPairs, ::testing::Values(
    PairCase{"ABC", "ABC", 0, 10},
    PairCase{"", "", 0, 10},
    PairCase{"", "", 8, 10},
    PairCase{"A", "", 0, 0},
    PairCase{"", "A", 0, 0},
    PairCase{"TELLRADIO", "TELL", 1, 13},
    PairCase{"RADIOTELL", "TELL", 1, 15},
    PairCase{"ABCTELLXTELL", "TELL", 1, 17},
    PairCase{"RADIOTEL", "TEL", 1, 0},
    PairCase{"AI", "AZ", 1, 22},
    PairCase{"AI", "AZ", 0, 0},
    PairCase{"QU", "QW", 1, 22},
    PairCase{"QU", "QW", 0, 48},
    PairCase{"MAIROU", "MBIRUO", 1, 21},
    PairCase{"MAIROU", "MBIRUO", 0, 31},
    PairCase{"FOTO", "PHOTO", 0, 26},
    PairCase{"KOLA", "COLA", 0, 20},
    PairCase{"TELEKOM", "TELECOM", 0, 21}));

// The letter stage of the standard chain.
INSTANTIATE_TEST_SUITE_P(LetterRules, FilterPairs, ::testing::Values(
    PairCase{"B", "BE", 0, 33},
    PairCase{"BE", "B", 0, 33},
    PairCase{"F", "EF", 0, 33},
    PairCase{"Q", "KU", 0, 33},
    PairCase{"X", "IX", 0, 0},
    PairCase{"A", "AAA", 0, 27},
    PairCase{"AAA", "AAAB", 0, 27},
    PairCase{"AAA", "AAB", 0, 23},
    PairCase{"MUELLER", "MULLER", 0, 21},
    PairCase{"SCHMIDT", "SCHMITT", 0, 21},
    PairCase{"KOLA", "COLAS", 0, 22},
    PairCase{"CHRISTAL", "KRISTALL", 0, 24},
    PairCase{"ROLEX", "ROLLEKS", 0, 28},
    PairCase{"OTTO", "OTO", 0, 27},
    PairCase{"BOSS", "BOS", 0, 27},
    PairCase{"NIKE", "INKE", 0, 29},
    PairCase{"MEYER", "MEER", 0, 30},
    PairCase{"ABCD", "EFGH", 0, 0}));

// The sound stage, the letter rules after the chain and the group rule.
INSTANTIATE_TEST_SUITE_P(SoundRules, FilterPairs, ::testing::Values(
    PairCase{"QUICK", "KWIK", 0, 42},
    PairCase{"NIKE", "NAIKI", 0, 42},
    PairCase{"DUFT", "DUPHT", 0, 42},
    PairCase{"AEG", "EG", 0, 48},
    PairCase{"YZCHL", "YACL", 0, 47},
    PairCase{"OUTPFQU", "UDBPHQU", 0, 45},
    PairCase{"TOCA", "TCOAV", 0, 46},
    PairCase{"ICEAAY", "ICAAYL", 0, 31},
    PairCase{"VEAUX", "VQAUWX", 0, 32},
    PairCase{"PHICEH", "HPICH", 0, 34},
    PairCase{"EAUW", "EISW", 2, 36},
    PairCase{"OEPHEQU", "OEHEU", 2, 37},
    PairCase{"CKEYA", "CCDSEYA", 2, 38},
    PairCase{"EAUW", "EISW", 0, 0},
    PairCase{"OEPHEQU", "OEHEU", 0, 34},
    PairCase{"CKEYA", "CCDSEYA", 0, 0}));

// The separate chain of type 8.
INSTANTIATE_TEST_SUITE_P(ChainOfType8, FilterPairs, ::testing::Values(
    PairCase{"FANTA", "FANTASIA", 8, 18},
    PairCase{"KNORR", "KNOR", 8, 18},
    PairCase{"QUICK", "KWIK", 8, 21},
    PairCase{"OTTO", "OTO", 8, 21},
    PairCase{"MEYER", "MAIER", 8, 21},
    PairCase{"SCHO", "SCHZ", 8, 28},
    PairCase{"UNTH", "UEPTH", 8, 42},
    PairCase{"SCHUH", "SHOE", 8, 42},
    PairCase{"AE", "EA", 8, 22},
    PairCase{"L", "EL", 8, 23},
    PairCase{"ULR", "URL", 8, 27},
    PairCase{"RENAULT", "RENO", 8, 26},
    PairCase{"LEIITP", "EIITPI", 8, 26},
    PairCase{"WQUQUSCH", "WQDQUSCU", 8, 25},
    PairCase{"PHSO", "LPSO", 8, 43},
    PairCase{"BMW", "BEEMWE", 8, 0},
    PairCase{"A", "", 8, 0}));

} // namespace
