#include "common/SearchFold.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "searchform/SuchString.h"
#include "searchform/SuchstringBuilder.h"
#include "searchform/modOCXGlobal.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

struct Fold {
    const char* in;
    const char* out;
};

TEST(GetSuchString, FoldsPunctuationLettersAndSymbols) {
    const Fold cases[] = {
        {"Müller & Söhne", "MUELLER   SOEHNE"},
        {"L'Oréal", "LOREAL"},
        {"Dr.-Ing.", "DR  ING "},
        {"Straße", "STRASSE"},
        {"Œuvre", "AEUVRE"},
        {"Žalec", " ALEC"},
        {"100%", "100 "},
        {"½ Preis", "12 PREIS"},
        {"A*B?", "A*B?"},
        {"ÿµ™€@", "YUTMEA"},
        {"Привет\t", "ПРИВЕТ\t"},
    };
    for (const Fold& c : cases) EXPECT_EQ(GetSuchString(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(NormalizeText, KeepsOrBlanksTheMarkOperators) {
    using modOCXGlobal::NormalizeText;
    EXPECT_EQ(NormalizeText(QString(), false), QString());
    EXPECT_EQ(NormalizeText(QStringLiteral("Müller & Söhne"), false), QStringLiteral("MUELLER   SOEHNE"));
    EXPECT_EQ(NormalizeText(QStringLiteral("O'Neil"), true), QStringLiteral("ONEIL"));
    EXPECT_EQ(NormalizeText(QStringLiteral("Café-Bar"), true), QStringLiteral("CAFE BAR"));
    EXPECT_EQ(NormalizeText(QStringLiteral("Te?t*"), false), QStringLiteral("TE?T*"));
    EXPECT_EQ(NormalizeText(QStringLiteral("(Alpha Beta) OR (!Gamma)"), true),
              QStringLiteral("(ALPHA BETA) OR (!GAMMA)"));
    EXPECT_EQ(NormalizeText(QStringLiteral("(Alpha Beta) OR (!Gamma)"), false),
              QStringLiteral(" ALPHA BETA  OR   GAMMA "));
    EXPECT_EQ(NormalizeText(QStringLiteral("Kω"), false), QStringLiteral("KΩ"));
}

// A word row's value as the form searches it, against the steps the form took before they
// became one function, on a large generated table of values: the characters every step
// reads (letters with and without accents, umlauts, digits, wildcards, the mark operators,
// apostrophes, punctuation, blanks in runs, characters outside the code page).
TEST(WordValue, IsWhatTheFormsStepsGaveForEveryRow) {
    const QString pool = QString::fromUtf8("aZüÄßéŒ09 *?!()'’&.,;:-/#~\"=\\§_<>´`{}[]%+@½²µ™€\tЖ\u00a0");
    const auto collapsed = [](QString v) {
        while (v.contains(QStringLiteral("  "))) v.replace(QStringLiteral("  "), QStringLiteral(" "));
        return vb::Trim(v);
    };
    quint32 seed = 112;
    const auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int differing = 0;
    for (int i = 0; i < 200000; ++i) {
        QString v;
        // Group lists as often as other values, so that the kept operators are tried.
        const bool group = next(3) == 0;
        if (group) v += u'(';
        for (quint32 k = 0, n = 1 + next(14); k < n; ++k) v += pool.at(qsizetype(next(quint32(pool.size()))));
        if (group) v += u')';
        for (const char* field : {"MAR", "WAR", "INH"}) {
            const bool mark = QLatin1String(field) == QLatin1String("MAR");
            const QString before = collapsed(modOCXGlobal::NormalizeText(
                searchfold::stripTermCharacters(v, mark), mark || QLatin1String(field) == QLatin1String("WAR")));
            if (searchfold::wordValue(v, mark) != before && ++differing <= 5)
                ADD_FAILURE() << field << " " << qPrintable(v) << ": " << qPrintable(searchfold::wordValue(v, mark))
                              << " for " << qPrintable(before);
        }
    }
    EXPECT_EQ(differing, 0);
}

// A mark row keeps the "!" that begins a word, in a group list or not, and says what a value
// lacks once the characters no word holds went: a group without a word, or a "!" without one.
TEST(WordValue, KeepsTheNotOfAWordAndNamesWhatTheOperatorsLack) {
    using searchfold::MissingWord;
    const struct {
        const char* value;
        const char* mark;   // wordValue of a mark row
        const char* other;  // of any other word row
        MissingWord missing;
    } cases[] = {
        {"!Rot", "!ROT", "ROT", MissingWord::None},
        {"Rot & !Grün-!Blau", "ROT !GRUEN !BLAU", "ROT GRUEN BLAU", MissingWord::None},
        {"Yahoo! Do!t !!Hey", "YAHOO DOT !HEY", "YAHOO DOT HEY", MissingWord::None},
        {"Rot (!Blau", "ROT !BLAU", "ROT BLAU", MissingWord::None},
        {"(Rot) OR (!Blau)", "(ROT) OR (!BLAU)", "ROT OR BLAU", MissingWord::None},
        {"Rot", "ROT", "ROT", MissingWord::None},
        {"&", "", "", MissingWord::None},
        {"(&)", "( )", "", MissingWord::Group},
        {"(!&)", "(! )", "", MissingWord::Group},
        {"(Rot)(!&)", "(ROT)(! )", "ROT", MissingWord::Group},
        {"(Rot) OR ( . )", "(ROT) OR ( )", "ROT OR", MissingWord::Group},
        {"(Rot !&)", "(ROT ! )", "ROT", MissingWord::AfterNot},
        {"!&", "!", "", MissingWord::AfterNot},
        {"Rot !!", "ROT !", "ROT", MissingWord::AfterNot},
    };
    for (const auto& c : cases) {
        const QString v = QString::fromUtf8(c.value);
        EXPECT_EQ(searchfold::wordValue(v, true), QString::fromUtf8(c.mark)) << c.value;
        EXPECT_EQ(searchfold::wordValue(v, false), QString::fromUtf8(c.other)) << c.value;
        EXPECT_EQ(searchfold::missingWord(searchfold::wordValue(v, true)), c.missing) << c.value;
    }
}

// A "!" that begins a word, read as a mark row reads it: what a goods, owner, representative
// or colour value is refused with. One inside or after a word, or with no word behind it, is
// none.
TEST(WordValue, NotBeforeWordIsAWordStartWithItsWord) {
    const struct {
        const char* value;
        bool not_;
    } cases[] = {
        {"!Kaffee", true},       {"Tee & !Kaffee", true}, {"Tee,!!Kaffee", true}, {"(Tee) OR (!Kaffee)", true},
        {"Tee-!Kaf*", true},     {"Tee (!Kaffee", true},  {"!*", true},           {"Yahoo!", false},
        {"Do!t Kaffee!Tee", false}, {"Tee !", false},     {"Tee !&", false},      {"!!", false},
        {"(!)", false},          {"Tee", false},          {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(searchfold::notBeforeWord(QString::fromUtf8(c.value)), c.not_) << c.value;
}

TEST(ZeroPad, KeepsTheRightmostCharacters) {
    EXPECT_EQ(modOCXGlobal::ZeroPad(7, 3), QStringLiteral("007"));
    EXPECT_EQ(modOCXGlobal::ZeroPad(QStringLiteral("1234"), 3), QStringLiteral("234"));
    EXPECT_EQ(modOCXGlobal::ZeroPad(5, 0), QString());
}

struct Match {
    const char* a;
    const char* b;
    bool expected;
};

void PrintTo(const Match& m, std::ostream* os) { *os << m.a << " ~ " << m.b; }

class IsMatchTest : public ::testing::TestWithParam<Match> {};

TEST_P(IsMatchTest, Compares) {
    const Match& m = GetParam();
    EXPECT_EQ(IsMatch(QString::fromUtf8(m.a), QString::fromUtf8(m.b)), m.expected);
}

INSTANTIATE_TEST_SUITE_P(Terms, IsMatchTest,
                         ::testing::Values(Match{"Müller", "MUELLER", true}, Match{"ABC", "abc", true},
                                           Match{"Müll*", "Mueller GmbH", true}, Match{"*GMBH", "Meier GmbH", true},
                                           Match{"M*R", "MR", true}, Match{"M*R", "R", false},
                                           Match{"A?C", "ABBC", true}, Match{"A*B*C", "AXBXC", true},
                                           Match{"A*X*B", "AXBXB", false}, Match{"AB*", "*CD", true},
                                           Match{"AB*CD", "ABX*YCD", true}, Match{"AB*", "AC*", false},
                                           Match{"X*Y", "XAY*", true}, Match{"ABC", "X*ABC*", true},
                                           Match{"ABC", "X*ABD*", false}, Match{"*", "Zebra", true},
                                           Match{"!!", "Zebra", false}));

} // namespace

// The edition's word tables are written with searchfold::words; a word field of the form
// must make the same words of a typed value, or an index word is never met.
TEST(IndexWords, AreTheTermsTheSearchFormWritesForTheText) {
    const struct {
        const char* text;
        QStringList words;
    } cases[] = {
        {"Müller & Söhne S.A.", {"MUELLER", "SOEHNE", "S", "A"}},
        {"Zuckergüsse", {"ZUCKERGUESSE"}},
        {"L'Arbre", {"LARBRE"}},
        {"GmbH & Co. KG", {"GMBH", "CO", "KG"}},
        {"Coca-Cola/Fanta", {"COCA", "COLA", "FANTA"}},
        {"Mc_Donald (Berlin) [x]", {"MCDONALD", "BERLIN", "X"}},
        {"Straße, Œuvre", {"STRASSE", "AEUVRE"}},
        {"  ", {}},
    };
    const QDate today(2026, 12, 1);
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(searchfold::words(text), c.words) << c.text;
        for (const char* field : {"INH", "VER", "FAR"}) {
            QStringList terms;
            for (const QString& w : c.words) terms << QStringLiteral("%1 = '%2'").arg(QLatin1String(field), w);
            EXPECT_EQ(SuchstringBuilder::TermText(QLatin1String(field), QStringLiteral("="), text, today),
                      terms.join(QStringLiteral(" AND ")))
                << field << " " << c.text;
        }
    }
}

// Mark and goods words too: a typed mark or goods text gives the terms of the words the
// tables hold for that text, for every character of the code page the search form or its
// fold table treats, wherever in a word it stands. A mark row keeps only the operators of
// its group lists.
TEST(IndexWords, AreTheMarkAndGoodsTermsTheSearchFormWritesForTheText) {
    const QDate today(2026, 12, 1);
    auto terms = [](const char* field, const char* op, const QStringList& words) {
        QStringList t;
        for (const QString& w : words)
            t << QStringLiteral("%1 %2 '%3'").arg(QLatin1String(field), QLatin1String(op), w);
        return t.join(QStringLiteral(" AND ")).toStdString();
    };
    auto term = [&today](const char* field, const char* op, const QString& value) {
        return SuchstringBuilder::TermText(QLatin1String(field), QLatin1String(op), value, today)
            .toStdString();
    };
    QStringList texts = {QStringLiteral("Yahoo!"),         QStringLiteral("!Ahoi"),
                         QStringLiteral("Hey! Joe"),       QStringLiteral("Do!t (Now)"),
                         QStringLiteral("Café-Bar & Co."), QStringLiteral("Tom+Jerry 100%"),
                         QStringLiteral("Mc_Donald's"),    QStringLiteral("Straße, Œuvre ½")};
    for (int code = 33; code <= 255; ++code) {
        const QChar c = fromAnsiChar(uchar(code));
        texts << QStringLiteral("AB") + c + QStringLiteral("CD") << c + QStringLiteral("AB")
              << QStringLiteral("AB") + c;
    }
    int checked = 0;
    for (const QString& text : texts) {
        const QStringList words = searchfold::words(text);
        // A value in brackets is a group list in a mark row, whatever it holds.
        if (text.startsWith(u'(') && text.endsWith(u')')) continue;
        // A mark row keeps the "!" that begins its first word: that word is left out.
        QStringList markWords = words;
        if (text.startsWith(u'!') && !markWords.isEmpty()) markWords.first().prepend(u'!');
        EXPECT_EQ(term("MAR", "=", text), terms("MAR", "=", markWords)) << text.toStdString();
        EXPECT_EQ(term("MAR", "~", text),
                  words.isEmpty() ? std::string() : terms("MAR", "~", {markWords.join(u' ')}))
            << text.toStdString();
        EXPECT_EQ(term("WAR", "=", text), terms("WAR", "=", words)) << text.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 3 * 223);

    // A group list keeps its brackets and the "!" that negates a word, as any other mark
    // value keeps the "!" that begins a word; any other "!" is a character of the word and
    // goes as the word tables drop it.
    const struct {
        const char* value;
        const char* term;
    } groups[] = {
        {"(Rot Weiss) OR (!Grün)", "MAR = '(ROT WEISS) OR (!GRUEN)'"},
        {"(Yahoo!)", "MAR = '(YAHOO)'"},
        {"(Ya!hoo) OR (!!Blau)", "MAR = '(YAHOO) OR (!BLAU)'"},
        {"(Rot &!Blau-!Gelb)", "MAR = '(ROT !BLAU !GELB)'"},
        {"(Dr.!Müller)", "MAR = '(DR !MUELLER)'"},
        {"Rot & !Blau-!Gelb", "MAR = 'ROT' AND MAR = '!BLAU' AND MAR = '!GELB'"},
        {"Hey! !Joe", "MAR = 'HEY' AND MAR = '!JOE'"},
    };
    for (const auto& g : groups)
        EXPECT_EQ(term("MAR", "=", QString::fromUtf8(g.value)), g.term);
}
