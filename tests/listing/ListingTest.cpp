// Suites whose listing lines hold "[", "]", ";" and "\" in parameter values and type names
// (gtest allows only letters, digits and "_" in the names themselves). Each line of
// `--gtest_list_tests` that shows them must not hide the suites that follow it from ctest:
// every suite here is registered as a test, the disabled one excepted, and the test
// suites_registered fails when one is missing.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Values whose printed form opens or closes a bracket, or holds a separator or an escape.
// Read as a CMake list, the listing splits at the ";" of the first value (and a suite
// "Ghost" appears), and the unmatched "]" of the last two hide the lines after them.
class BracketValues : public ::testing::TestWithParam<std::string> {};

TEST_P(BracketValues, KeepTheirCharacters) {
    const std::string& v = GetParam();
    EXPECT_NE(v.find_first_of("[];\\"), std::string::npos) << v;
}

INSTANTIATE_TEST_SUITE_P(Unmatched, BracketValues,
                         ::testing::Values(std::string(";Ghost. x"), std::string("a;b"), std::string("\\"),
                                           std::string("\\;"), std::string("["), std::string("X]Y"),
                                           std::string("]"), std::string("MAR == 'X]Y'")));

// The suite right after an unmatched "]": the one the broken reading lost.
class AfterBracket : public ::testing::TestWithParam<int> {};

TEST_P(AfterBracket, IsRegistered) { EXPECT_GE(GetParam(), 0); }

INSTANTIATE_TEST_SUITE_P(Planted, AfterBracket, ::testing::Values(0, 1));

// Names chosen for the parameters: letters, digits and "_" only, beside values that hold
// the characters.
class NamedValues : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(NamedValues, KeepTheirNames) { EXPECT_STRNE(std::get<1>(GetParam()), ""); }

INSTANTIATE_TEST_SUITE_P(Named, NamedValues,
                         ::testing::Values(std::make_tuple("open", "[x"), std::make_tuple("close", "x]"),
                                           std::make_tuple("separator", ";"), std::make_tuple("escape", "\\")),
                         [](const ::testing::TestParamInfo<NamedValues::ParamType>& info) {
                             return std::string(std::get<0>(info.param));
                         });

// Typed suites list the type's name after the suite line: "# TypeParam = ...".
template <int N>
struct Bracket {
    char text[N + 1] = {};
};
template <typename T>
class TypedBrackets : public ::testing::Test {};
using BracketTypes = ::testing::Types<Bracket<1>, Bracket<2>, int[3]>;
TYPED_TEST_SUITE(TypedBrackets, BracketTypes);

TYPED_TEST(TypedBrackets, HaveASize) { EXPECT_GT(sizeof(TypeParam), 0u); }

// Listed, never registered.
TEST(DISABLED_NeverRegistered, WouldFail) { FAIL(); }

// The last suite of the program, after all of the above.
TEST(ListingLast, IsRegistered) { SUCCEED(); }

} // namespace
