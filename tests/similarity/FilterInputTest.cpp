// How Filter forms its 8-bit words and chooses its chain, and that any input yields a
// code: lengths, units above U+00FF, control characters, concurrent callers.
#include "similarity/Similarity.h"

#include <gtest/gtest.h>

#include <QList>

#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

qint32 rate(const QString& a, const QString& b, qint32 typ = 0) { return Similarity().Filter(a, b, typ); }

TEST(FilterInput, WordsAreCutAt512Units) {
    const QString stem(512, QLatin1Char('A'));
    EXPECT_EQ(rate(stem + QLatin1String("B"), stem + QLatin1String("C")), 10);
    const QString shorter(511, QLatin1Char('A'));
    EXPECT_NE(rate(shorter + QLatin1String("B"), shorter + QLatin1String("C")), 10);
}

TEST(FilterInput, UnitsKeepTheirLowByte) {
    // A unit whose low byte is 0 ends the word; other units lose their high byte.
    EXPECT_EQ(rate(QStringLiteral(u"AB\u0100CD"), QStringLiteral(u"AB")), 10);
    EXPECT_EQ(rate(QStringLiteral(u"AB\u0000CD"), QStringLiteral(u"AB")), 10);
    EXPECT_EQ(rate(QStringLiteral(u"\u0141BC"), QStringLiteral(u"ABC")), 10); // U+0141 → 0x41 "A"
    EXPECT_EQ(rate(QString(), QString()), 10);
    EXPECT_EQ(rate(QString(), QStringLiteral(u"\u0100")), 10);
    // No case folding: lower case is another text.
    EXPECT_NE(rate(QStringLiteral(u"abc"), QStringLiteral(u"ABC")), 10);
    // Units are taken four at a time where they can be: the word ends at a zero low byte
    // in any place of a group, and high bytes are dropped in every place.
    const QString letters = QStringLiteral(u"ABCDEFGHIJ");
    for (int cut = 0; cut < int(letters.size()); ++cut) {
        QString word = letters;
        word[cut] = QChar(u'\u0300');
        EXPECT_EQ(rate(word, letters.left(cut)), 10) << cut;
    }
    EXPECT_EQ(rate(QStringLiteral(u"\u0141\u0142\u0143\u0144\u0145\u0146\u0147\u0148\u0149"),
                   QStringLiteral(u"ABCDEFGHI")), 10);
}

// The prepared word holds the bytes Filter compares: for every length up to 40 and a
// unit with a zero low byte in every place (or none), the low bytes up to that place,
// whichever group of eight or four the place falls in.
TEST(FilterInput, BytesEndAtTheFirstZeroLowByteInAnyPlace) {
    for (int length = 0; length <= 40; ++length) {
        for (int cut = 0; cut <= length; ++cut) {
            QString word;
            std::string expected;
            for (int k = 0; k < length; ++k) {
                // Letters with high bytes now and then, a unit with a zero low byte at `cut`.
                const char16_t low = char16_t('A' + (k * 7) % 26);
                const char16_t unit = k == cut ? char16_t(0x0100 * (1 + k % 3)) : char16_t(low + (k % 5 == 0 ? 0x0400 : 0));
                word.append(QChar(unit));
                if (k < cut) expected.push_back(char(low));
            }
            EXPECT_EQ(Similarity::prepare(word, 0).bytes(), expected) << length << " " << cut;
        }
    }
}

TEST(FilterInput, TypesOutsideTheTableRunTheChainAlone) {
    const char* pairs[][2] = {
        {"AI", "AZ"}, {"QU", "QW"}, {"MAIROU", "MBIRUO"}, {"TELLRADIO", "TELL"},
        {"RADIOTELL", "TELL"}, {"EAUW", "EISW"}, {"KOLA", "COLA"}, {"FANTA", "FANTASIA"},
    };
    for (const auto& p : pairs) {
        const QString a = QString::fromLatin1(p[0]), b = QString::fromLatin1(p[1]);
        const qint32 chainAlone = rate(a, b, 5);
        for (qint32 typ : {-1, 6, 7, 9, 100})
            EXPECT_EQ(rate(a, b, typ), chainAlone) << p[0] << "/" << p[1] << " type " << typ;
    }
    EXPECT_EQ(rate(QStringLiteral("AI"), QStringLiteral("AZ"), 5), 22);      // no veto
    EXPECT_EQ(rate(QStringLiteral("MAIROU"), QStringLiteral("MBIRUO"), 5), 21);
    EXPECT_NE(rate(QStringLiteral("TELLRADIO"), QStringLiteral("TELL"), 5), 13); // no simple rules
    EXPECT_EQ(rate(QStringLiteral("TELLRADIO"), QStringLiteral("TELL"), 3), 13);
    EXPECT_EQ(rate(QStringLiteral("TELLRADIO"), QStringLiteral("TELL"), 4), 13);
}

// The last-letters set takes six letters of a word ending in "S"; a five-letter word
// has only five to give, and gives them all.
TEST(FilterInput, LastLetterSetOfFiveLetterWordEndingInS) {
    EXPECT_EQ(rate(QStringLiteral("RBCAS"), QStringLiteral("QZABCRS")), 33);
    EXPECT_EQ(rate(QStringLiteral("ABCDS"), QStringLiteral("EFGHS")), 0);
}

const std::set<qint32>& knownCodes() {
    static const std::set<qint32> codes = [] {
        std::set<qint32> s{0, 10, 13, 15, 17, 18, 19, 42, 43, 45, 46, 47, 48};
        for (qint32 c = 20; c <= 39; ++c) s.insert(c);
        return s;
    }();
    return codes;
}

// Words of every kind: letters, any unit, control characters, Latin-1 and beyond,
// short and up to past the 512-unit limit.
QString randomInputWord(std::mt19937& rng) {
    std::uniform_int_distribution<int> kindOf(0, 9);
    const int kind = kindOf(rng);
    int length = std::uniform_int_distribution<int>(0, 14)(rng);
    if (kind == 9) length = std::uniform_int_distribution<int>(0, 700)(rng);
    QString word;
    word.reserve(length);
    for (int i = 0; i < length; ++i) {
        char16_t unit;
        switch (kind) {
        case 0: unit = char16_t(std::uniform_int_distribution<int>(0, 0xFFFF)(rng)); break;
        case 1: unit = char16_t(std::uniform_int_distribution<int>(0, 31)(rng)); break;
        case 2: unit = char16_t(std::uniform_int_distribution<int>(0x80, 0xFF)(rng)); break;
        case 3: unit = char16_t(std::uniform_int_distribution<int>(0x100, 0x2FF)(rng)); break;
        case 4: unit = u"AEIOUY"[std::uniform_int_distribution<int>(0, 5)(rng)]; break;
        case 5: unit = u"SCHPQXTZ"[std::uniform_int_distribution<int>(0, 7)(rng)]; break;
        default: unit = char16_t(std::uniform_int_distribution<int>(' ', '_')(rng)); break;
        }
        word.append(QChar(unit));
    }
    return word;
}

TEST(FilterInput, AnyInputYieldsAKnownCode) {
    std::mt19937 rng(20261213);
    const qint32 types[] = {0, 1, 2, 3, 4, 5, 8, -7, 1000};
    for (int n = 0; n < 6000; ++n) {
        const QString a = randomInputWord(rng);
        const QString b = n % 5 == 0 ? a.left(a.size() / 2) + randomInputWord(rng) : randomInputWord(rng);
        const qint32 typ = types[n % std::size(types)];
        const qint32 code = rate(a, b, typ);
        ASSERT_TRUE(knownCodes().count(code)) << "code " << code << " type " << typ << " for "
                                              << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(FilterInput, ConcurrentCallersAgreeWithOneCaller) {
    std::mt19937 rng(7);
    QList<QPair<QString, QString>> pairs;
    for (int n = 0; n < 800; ++n) pairs.append({randomInputWord(rng), randomInputWord(rng)});
    pairs.append({QStringLiteral("MEYER"), QStringLiteral("MAIER")});
    std::vector<qint32> expected;
    const Similarity server;
    for (const auto& p : pairs) expected.push_back(server.Filter(p.first, p.second, 0));

    std::vector<std::vector<qint32>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (const auto& p : pairs) seen[t].push_back(server.Filter(p.first, p.second, 0));
        });
    for (auto& thread : threads) thread.join();
    for (const auto& results : seen) EXPECT_EQ(results, expected);
}

} // namespace
