#include "similarity/PhoneticCodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace hvx::sim;

namespace {

std::string simplify(Text word) {
    CodeText out;
    Simplify(word, out);
    return std::string(out.view());
}

std::string phonetic(Text simplified) {
    CodeText out;
    PhoneticCode(simplified, out);
    return std::string(out.view());
}

std::string sound(Text word) {
    CodeText out;
    SoundCode(word, out);
    return std::string(out.view());
}

struct FormCase {
    const char* input;
    const char* expected;
};

TEST(PhoneticCodes, Simplify) {
    const FormCase cases[] = {
        {"  SCHMIDT", "SCHMITT"}, {"MUELLER", "MUELER"}, {"M\xDCLLER", "M LER"}, {"ZZZ", "Z"},
        {"A-B", "A B"},           {"", ""},              {"   ", ""},           {"DT", "TT"},
        {"GNVWY", "KMFFI"},       {"a,_\\:=/\x01", "        "},
    };
    for (const FormCase& c : cases) EXPECT_EQ(simplify(c.input), c.expected) << c.input;
}

TEST(PhoneticCodes, CodeOfSimplifiedWord) {
    const FormCase cases[] = {
        {"SCHMIDT", "lMIT"}, {"SCHMITT", "lMIT"}, {"MEIER", "McER"},     {"MAIER", "McER"},
        {"MAYER", "McER"},   {"PHOTO", "FOTO"},   {"FOTO", "FOTO"},      {"QUELLE", "KFELE"},
        {"KWELLE", "KFELE"}, {"XAVER", "KSAFER"}, {"CHRIST", "KRIST"},   {"CHLOR", "KLOR"},
        {"ICE", "cS"},       {"EAU", "O"},        {"BEAUX", "BO"},       {"OUI", "UI"},
        {"FAIR", "FER"},     {"FAER", "FER"},     {"SEHR", "SER"},       {"TSCHECHE", "lEhE"},
        {"PFEIFER", "FcFER"}, {"THEO", "TEO"},    {"ZEBRA", "CBRA"},     {"CEBRA", "ZEBRA"},
        {"ABC12", "ABK12"},  {"XX", "KS"},        {"", ""},              {"   ", ""},
    };
    for (const FormCase& c : cases) {
        CodeText s;
        Simplify(c.input, s);
        EXPECT_EQ(phonetic(s), c.expected) << c.input;
    }
}

TEST(PhoneticCodes, CodeAppliedDirectly) {
    const FormCase cases[] = {
        {"XX", "KKS"}, {"PP", "B"}, {"PPF", "F"}, {"XAXA", "KSAKSA"}, {"QQ", "K"}, {"TSH", "k"},
    };
    for (const FormCase& c : cases) EXPECT_EQ(phonetic(c.input), c.expected) << c.input;
}

TEST(PhoneticCodes, SoundCode) {
    const FormCase cases[] = {
        {"PHOTO", "FOTO"}, {"QUELLE", "KELE"}, {"SCHMIDT", "SNIDT"}, {"MAYER", "NAIER"},
        {"XAVER", "KSAVER"}, {"ZEBRA", "SEBRA"}, {"CHRIST", "CRIST"}, {"CLAUS", "KLAUS"},
        {"KLAUS", "KLAUS"}, {"MAMA", "NANA"},   {" AB", "AB"},         {"ICE", "IKE"},
    };
    for (const FormCase& c : cases) EXPECT_EQ(sound(c.input), c.expected) << c.input;
}

// Every byte value, alone and doubled, stays within twice its input.
TEST(PhoneticCodes, FormsStayBounded) {
    for (int b = 1; b < 256; ++b) {
        for (int n : {1, 2, 3, kMaxWord}) {
            const std::string word(static_cast<size_t>(n), static_cast<char>(b));
            EXPECT_LE(simplify(word).size(), word.size());
            EXPECT_LE(phonetic(word).size(), 2 * word.size());
            EXPECT_LE(sound(word).size(), 2 * word.size());
        }
    }
    const std::string xs(kMaxWord, 'X');
    EXPECT_EQ(sound(xs).size(), size_t(kMaxCode));
}

} // namespace
