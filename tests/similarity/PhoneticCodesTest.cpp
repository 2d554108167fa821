#include "similarity/PhoneticCodes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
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

// The code written with room to spare is the plain writer's, character for character:
// every text up to four characters over the letters of the digraphs and the special
// cases (with a digit, a blank and a letter of neither), every text of five over the
// letters that start or continue the longest groups, each simplified word of the word
// list, after text already in the buffer, and where the buffer has no room for twice the
// input (the plain writer takes over).
TEST(PhoneticCodes, CodeWithRoomIsThePlainCode) {
    const auto check = [](const std::string& s, const std::string& before) {
        CodeText plain, withRoom;
        for (char c : before) {
            plain.push(c);
            withRoom.push(c);
        }
        PhoneticCode(s, plain);
        PhoneticCodeWithRoom(s, withRoom);
        ASSERT_EQ(withRoom.view(), plain.view()) << "'" << s << "' after " << before.size() << " characters";
    };
    const std::string wide = "ACEHIKLOPQRSTUXYZJFB1 M";
    const std::string narrow = "AEIOUCHSTZRXPQ";
    std::string s;
    const auto all = [&](const std::string& letters, int length, auto&& self) -> void {
        check(s, "");
        if (int(s.size()) == length) return;
        for (char c : letters) {
            s.push_back(c);
            self(letters, length, self);
            s.pop_back();
        }
    };
    all(wide, 4, all);
    all(narrow, 5, all);
    // The word list's lines as bytes (UTF-8 included), letters upper-cased.
    std::ifstream list(VANTREL_WORD_LIST, std::ios::binary);
    for (std::string line; std::getline(list, line);) {
        for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        check(simplify(line), "");
    }
    for (const char* word : {"SCHOENBERGER", "TSCHECHIEN", "QUELLE", "EAUX", "NOTICEIS", "PHILIPP", "AEUSSERST"}) {
        const std::string w = simplify(word);
        check(w, "");
        check(w, "AB");
        check(w, std::string(CodeText::capacity() - 2 * w.size() + 1, 'K'));
        check(w, std::string(CodeText::capacity() - 2, 'K'));
    }
}
