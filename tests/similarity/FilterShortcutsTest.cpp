// The rating with shared measures and skipped rules against the straightforward chain:
// no difference is allowed, for any type and any pair. The bounds the shortcuts rest on
// are checked on their own as well.
#include "similarity/EditScores.h"
#include "similarity/Measures.h"
#include "similarity/PairMemo.h"
#include "similarity/Similarity.h"

#include <gtest/gtest.h>

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace hvx::sim;

namespace {

// Mostly German-looking upper-case words (letters weighted roughly as in German text,
// with the sound groups the rules look at), sometimes any byte, from 0 to 16 letters
// and now and then long.
QString randomPieceWord(std::mt19937& rng) {
    static const char* const pieces[] = {"E", "N", "I", "S", "R", "A", "T", "D", "H", "U", "L", "C", "G", "M",
                                         "O", "B", "W", "F", "K", "Z", "P", "V", "J", "Y", "X", "Q", "SCH",
                                         "CH", "EI", "IE", "AU", "EU", "PH", "TH", "CK", "SS", "AE", "OE",
                                         "UE", " ", "-", "1", "\xC4", "\xD6"};
    const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
    int length = std::uniform_int_distribution<int>(0, 16)(rng);
    if (kind == 19) length = std::uniform_int_distribution<int>(17, 60)(rng);
    QString word;
    while (word.size() < length) {
        if (kind == 18) {
            word.append(QChar(char16_t(std::uniform_int_distribution<int>(1, 255)(rng))));
        } else {
            const int n = int(std::size(pieces));
            // Early pieces are the frequent letters.
            const int k = std::min(std::uniform_int_distribution<int>(0, n - 1)(rng),
                                   std::uniform_int_distribution<int>(0, n - 1)(rng));
            word.append(QString::fromLatin1(pieces[k]));
        }
    }
    return word;
}

// A relative of `word`: a few letters changed, inserted, dropped or swapped, or a part
// cut off or added, so that many pairs come near the thresholds of the rules.
QString relativeOf(const QString& word, std::mt19937& rng) {
    QString w = word;
    const int edits = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int e = 0; e < edits; ++e) {
        const int op = std::uniform_int_distribution<int>(0, 5)(rng);
        const int pos = w.isEmpty() ? 0 : std::uniform_int_distribution<int>(0, int(w.size()) - 1)(rng);
        const QChar letter = QChar(char16_t(std::uniform_int_distribution<int>('A', 'Z')(rng)));
        switch (op) {
        case 0: if (!w.isEmpty()) w[pos] = letter; break;
        case 1: w.insert(pos, letter); break;
        case 2: if (!w.isEmpty()) w.remove(pos, 1); break;
        case 3: if (w.size() > 1 && pos + 1 < w.size()) std::swap(w[pos], w[pos + 1]); break;
        case 4: w = w.left(pos); break;
        default: w += randomPieceWord(rng).left(4); break;
        }
    }
    return w;
}

} // namespace

TEST(FilterShortcuts, AgreeWithTheStraightforwardChain) {
    const Similarity server;
    std::mt19937 rng(3413);
    const qint32 types[] = {0, 1, 2, 3, 4, 5, 8};
    qint64 compared = 0, similar = 0;
    for (int n = 0; n < 120000; ++n) {
        const QString a = randomPieceWord(rng);
        const QString b = n % 3 == 0 ? randomPieceWord(rng) : relativeOf(a, rng);
        // Type 0 (the searches') for every pair, the other types for a share.
        for (qint32 typ : types) {
            if (typ != 0 && n % 6 != 0) continue;
            const qint32 fast = server.Filter(a, b, typ);
            const qint32 reference = server.FilterReference(a, b, typ);
            ++compared;
            similar += reference != 0;
            ASSERT_EQ(fast, reference) << "type " << typ << ": '" << a.toStdString() << "' / '"
                                       << b.toStdString() << "'";
            // The prepared word, as the second word and as the first, in both input forms.
            const QByteArray bytesA = a.toLatin1(), bytesB = b.toLatin1();
            const Similarity::Prepared termB = Similarity::prepare(b, typ);
            const Similarity::Prepared termA = Similarity::prepare(a, typ);
            ASSERT_EQ(server.Filter(std::string_view(bytesA.constData(), size_t(bytesA.size())), termB), reference)
                << "prepared second word, type " << typ << ": '" << a.toStdString() << "' / '" << b.toStdString() << "'";
            ASSERT_EQ(server.Filter(a, termB), reference);
            ASSERT_EQ(server.Filter(termA, std::string_view(bytesB.constData(), size_t(bytesB.size()))), reference)
                << "prepared first word, type " << typ << ": '" << a.toStdString() << "' / '" << b.toStdString() << "'";
            ASSERT_EQ(server.Filter(termA, b), reference);
        }
    }
    // The set reaches the rules: a good share of the pairs are rated similar.
    EXPECT_GT(similar, compared / 10);
}

// A prepared word serves many candidates in a row and from several threads at once, and
// the byte form of a candidate is cut where Filter cuts the text.
TEST(FilterShortcuts, PreparedWordServesManyCandidatesAndThreads) {
    const Similarity server;
    std::mt19937 rng(77);
    const QString term = QStringLiteral("SCHOENBERGER");
    std::vector<QString> candidates;
    for (int n = 0; n < 3000; ++n) candidates.push_back(n % 2 ? relativeOf(term, rng) : randomPieceWord(rng));
    for (qint32 typ : {0, 2, 8}) {
        const Similarity::Prepared prepared = Similarity::prepare(term, typ);
        EXPECT_EQ(prepared.Typ(), typ);
        EXPECT_EQ(prepared.bytes(), "SCHOENBERGER");
        std::vector<qint32> expected;
        for (const QString& c : candidates) expected.push_back(server.FilterReference(c, term, typ));
        std::atomic<int> differences{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (size_t i = 0; i < candidates.size(); ++i) {
                    const QByteArray bytes = candidates[i].toLatin1();
                    if (server.Filter(std::string_view(bytes.constData(), size_t(bytes.size())), prepared) != expected[i])
                        ++differences;
                }
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(differences.load(), 0) << "type " << typ;
    }

    // Cut at the first 0 byte and after 512 bytes, as the text form is.
    const Similarity::Prepared berger = Similarity::prepare(QStringLiteral("BERGER"), 0);
    const std::string withZero("BERGER\0XYZ", 10);
    EXPECT_EQ(server.Filter(std::string_view(withZero), berger), 10);
    const std::string longWord(600, 'A');
    const Similarity::Prepared longTerm = Similarity::prepare(QString(600, u'A'), 0);
    EXPECT_EQ(longTerm.bytes().size(), 512u);
    EXPECT_EQ(server.Filter(std::string_view(longWord), longTerm), 10);
    EXPECT_EQ(server.Filter(QString(512, u'A') + QStringLiteral("B"), longTerm), 10);
    // The empty prepared word is the empty text of type 0.
    EXPECT_EQ(server.Filter(QStringLiteral("BERGER"), Similarity::Prepared()),
              server.FilterReference(QStringLiteral("BERGER"), QString(), 0));
}

// Words held as bytes right at the edge of readable memory: short words are read a
// register at a time, which may reach past their ends only within their own page. With
// the pages on either side unreadable, any read across the edge ends the test.
TEST(FilterShortcuts, WordsAtTheEdgeOfReadableMemory) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const guardBefore = static_cast<char*>(mapped);
    char* const data = guardBefore + page;
    ASSERT_EQ(mprotect(guardBefore, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(data + page, page, PROT_NONE), 0);

    const Similarity server;
    std::mt19937 rng(9151);
    for (int n = 0; n < 4000; ++n) {
        const QString a = randomPieceWord(rng);
        const QString b = n % 2 ? relativeOf(a, rng) : randomPieceWord(rng);
        const QByteArray bytesA = a.toLatin1(), bytesB = b.toLatin1();
        const auto sizeA = size_t(bytesA.size()), sizeB = size_t(bytesB.size());
        // a ends where its page ends, b begins where its page begins.
        char* const atEnd = data + page - sizeA;
        std::memcpy(atEnd, bytesA.constData(), sizeA);
        std::memcpy(data, bytesB.constData(), sizeB);
        const std::string_view viewA(atEnd, sizeA), viewB(data, sizeB);
        for (qint32 typ : {0, 2, 8}) {
            const qint32 reference = server.FilterReference(a, b, typ);
            ASSERT_EQ(server.Filter(viewA, Similarity::prepare(b, typ)), reference)
                << "type " << typ << ": '" << a.toStdString() << "' / '" << b.toStdString() << "'";
            ASSERT_EQ(server.Filter(Similarity::prepare(a, typ), viewB), reference)
                << "type " << typ << ": '" << a.toStdString() << "' / '" << b.toStdString() << "'";
        }
    }
    munmap(mapped, 3 * page);
}

TEST(FilterShortcuts, BoundsHoldOnRandomTexts) {
    std::mt19937 rng(99);
    for (int n = 0; n < 40000; ++n) {
        const QString qa = randomPieceWord(rng);
        const QString qb = n % 2 ? relativeOf(qa, rng) : randomPieceWord(rng);
        const std::string sa = qa.toLatin1().toStdString(), sb = qb.toLatin1().toStdString();
        const Text a(sa), b(sb);

        // The common-letter score never exceeds the bound, in either order.
        const int matched = MatchedLetters(a, b);
        ASSERT_EQ(matched, MatchedLetters(b, a));
        ASSERT_LE(CommonLetterScore(a, b), commonLetterScoreBound(matched, a, b)) << sa << " / " << sb;
        ASSERT_LE(CommonLetterScore(b, a), commonLetterScoreBound(matched, a, b)) << sa << " / " << sb;

        // Matched letters as a plain count of the common multiset.
        int count[256] = {};
        int common = 0;
        for (char c : sb) ++count[static_cast<unsigned char>(c)];
        for (char c : sa)
            if (count[static_cast<unsigned char>(c)]-- > 0) ++common;
        ASSERT_EQ(matched, common);

        // The distance bound, and the score bound for every distance at or above it.
        const int low = WeightedDistanceLowerBound(a, b, matched);
        const int distance = WeightedDistance(a, b);
        ASSERT_LE(low, distance) << sa << " / " << sb;
        ASSERT_EQ(low, WeightedDistanceLowerBound(b, a, matched));
        for (bool penalty : {false, true}) {
            const int scoreLow = EditScoreLowerBound(low, a, b, penalty);
            ASSERT_LE(scoreLow, EditScoreWithDistance(distance, a, b, penalty)) << sa << " / " << sb;
            for (int n = low; n <= low + 40; ++n)
                ASSERT_LE(scoreLow, EditScoreWithDistance(n, a, b, penalty)) << sa << " / " << sb << " at " << n;
        }

        // The upper bounds: the distance, and the score for every distance at or below.
        const int high = WeightedDistanceUpperBound(a, b);
        ASSERT_GE(high, distance) << sa << " / " << sb;
        for (bool penalty : {false, true}) {
            const int scoreHigh = EditScoreUpperBound(high, a, b, penalty);
            for (int n = std::max(0, high - 40); n <= high; ++n)
                ASSERT_GE(scoreHigh, EditScoreWithDistance(n, a, b, penalty)) << sa << " / " << sb << " at " << n;
            ASSERT_GE(scoreHigh, EditScoreWithDistance(distance, a, b, penalty)) << sa << " / " << sb;
        }

        // The floor from the ends and lengths holds in both orders, with and without the
        // length penalty.
        for (bool penalty : {false, true}) {
            const int floor = EditScoreFloor(a, b, matched, penalty);
            ASSERT_EQ(floor, EditScoreFloor(b, a, matched, penalty));
            ASSERT_LE(floor, EditScore(a, b, penalty)) << sa << " / " << sb;
            ASSERT_LE(floor, EditScore(b, a, penalty)) << sa << " / " << sb;
        }

        // Where the edit score is said to be symmetric, it is, at any distance.
        if (EditScoreSymmetric(a, b)) {
            for (bool penalty : {false, true})
                for (int n : {0, 1, 3, 8, 20, distance, 60, 1000})
                    ASSERT_EQ(EditScoreWithDistance(n, a, b, penalty), EditScoreWithDistance(n, b, a, penalty))
                        << sa << " / " << sb << " at " << n;
        }

        // The score from the pair's shape is the score, and so are its bounds, in both
        // orders, with and without the matched letters, at every distance that matters
        // (the head's steps change at 1, 4 and 50, the cap at 100 minus a share).
        const ScoreShape shape = ShapeOf(a, b, n % 3 ? matched : -1);
        for (bool penalty : {false, true}) {
            for (int d : {0, 1, 2, 3, 4, 5, 6, 8, 10, 14, 20, 30, 45, 49, 50, 51, 60, 75, 99, distance, low, high, 1000}) {
                ASSERT_EQ(ScoreFromShape(shape, d, penalty), EditScoreWithDistance(d, a, b, penalty))
                    << sa << " / " << sb << " at " << d;
                ASSERT_EQ(ScoreFromShape(shape, d, penalty, true), EditScoreWithDistance(d, b, a, penalty))
                    << sb << " / " << sa << " at " << d;
                ASSERT_EQ(ScoreLowerBoundFromShape(shape, d, penalty), EditScoreLowerBound(d, a, b, penalty));
                ASSERT_EQ(ScoreLowerBoundFromShape(shape, d, penalty, true), EditScoreLowerBound(d, b, a, penalty));
                ASSERT_EQ(ScoreUpperBoundFromShape(shape, d, penalty), EditScoreUpperBound(d, a, b, penalty));
                ASSERT_EQ(ScoreUpperBoundFromShape(shape, d, penalty, true), EditScoreUpperBound(d, b, a, penalty));
            }
        }

        // The pairs of equal groups of two bound the greedy counts of shared pairs.
        const GramPairCounts grams = CountGramPairs(a, b);
        ASSERT_LE(CountCommonGrams(a, b, 2), grams.q2) << sa << " / " << sb;
        ASSERT_LE(CountCommonGrams(b, a, 2), grams.q2) << sa << " / " << sb;
        ASSERT_LE(CountCommonGrams(a, b, 3), grams.q3) << sa << " / " << sb;
        ASSERT_EQ(grams.q2, CountGramPairs(b, a).q2);

        // The trigram screen: no shared group of three means no shared gram of 3 to 5
        // and gram ratios of at most 0.
        PairMemo memo(a, b);
        const bool shares = memo.sharesTrigram();
        ASSERT_EQ(shares, CountCommonGrams(a, b, 3) > 0 || CountCommonGrams(b, a, 3) > 0) << sa << " / " << sb;
        if (!shares) {
            for (int q = 3; q <= 5; ++q) {
                ASSERT_LE(GramRatio(a, b, q), 0.0);
                ASSERT_LE(GramRatio(b, a, q), 0.0);
            }
        }
    }
}

namespace {

// Pairs of positions where x and y hold the same q characters, counted one by one.
int pairsOfEqualGroups(const std::string& x, const std::string& y, size_t q) {
    int n = 0;
    for (size_t i = 0; i + q <= x.size(); ++i)
        for (size_t j = 0; j + q <= y.size(); ++j) n += x.compare(i, q, y, j, q) == 0;
    return n;
}

// Groups of q of x found in y, each character used once, walked position by position.
int greedyCommonGrams(const std::string& x, const std::string& y, size_t q) {
    std::vector<bool> usedX(x.size()), usedY(y.size());
    const auto free = [q](const std::vector<bool>& used, size_t at) {
        for (size_t k = at; k < at + q; ++k)
            if (used[k]) return false;
        return true;
    };
    int count = 0;
    for (size_t i = 0; i + q <= x.size(); ++i) {
        if (!free(usedX, i)) continue;
        for (size_t j = 0; j + q <= y.size(); ++j) {
            if (!free(usedY, j) || x.compare(i, q, y, j, q) != 0) continue;
            ++count;
            for (size_t k = 0; k < q; ++k) usedX[i + k] = usedY[j + k] = true;
            break;
        }
    }
    return count;
}

} // namespace

TEST(FilterShortcuts, CommonGramsAreTheGreedyCount) {
    std::mt19937 rng(17);
    for (int n = 0; n < 20000; ++n) {
        const QString qa = randomPieceWord(rng);
        const QString qb = n % 2 ? relativeOf(qa, rng) : randomPieceWord(rng);
        const std::string sa = qa.toLatin1().toStdString(), sb = qb.toLatin1().toStdString();
        for (size_t q : {2, 3, 4}) {
            ASSERT_EQ(CountCommonGrams(sa, sb, int(q)), greedyCommonGrams(sa, sb, q)) << sa << " / " << sb << " " << q;
            ASSERT_EQ(CountCommonGrams(sb, sa, int(q)), greedyCommonGrams(sb, sa, q)) << sa << " / " << sb << " " << q;
        }
    }
    // Repeated letters use each character once; 64 letters and more on either side.
    EXPECT_EQ(CountCommonGrams("AAAA", "AAAAAA", 2), 2);
    const std::string longA(70, 'A'), longB = std::string(63, 'B') + "AB";
    for (const auto& [x, y] : {std::pair(longA, longB), std::pair(longB, longA), std::pair(longB, longB),
                               std::pair(longB.substr(0, 64), longB.substr(1, 64))})
        for (size_t q : {2, 3, 4}) EXPECT_EQ(CountCommonGrams(x, y, int(q)), greedyCommonGrams(x, y, q)) << q;
}

TEST(FilterShortcuts, GramRatiosFromOneWalkAreTheSingleRatios) {
    std::mt19937 rng(5);
    for (int n = 0; n < 20000; ++n) {
        const QString qa = randomPieceWord(rng);
        const QString qb = n % 2 ? relativeOf(qa, rng) : randomPieceWord(rng);
        const std::string sa = qa.toLatin1().toStdString(), sb = qb.toLatin1().toStdString();
        const GramRatios345 all = GramRatiosOf(sa, sb);
        const GramPairCounts counts = CountGramPairs(sa, sb), swapped = CountGramPairs(sb, sa);
        ASSERT_EQ(counts.q3, swapped.q3);
        ASSERT_EQ(counts.q4, swapped.q4);
        ASSERT_EQ(counts.q5, swapped.q5);
        ASSERT_EQ(counts.q2, pairsOfEqualGroups(sa, sb, 2)) << sa << " / " << sb;
        ASSERT_EQ(counts.q3, pairsOfEqualGroups(sa, sb, 3)) << sa << " / " << sb;
        ASSERT_EQ(counts.prefix, swapped.prefix);
        ASSERT_EQ(all.q3, GramRatio(sa, sb, 3)) << sa << " / " << sb;
        ASSERT_EQ(all.q4, GramRatio(sa, sb, 4)) << sa << " / " << sb;
        ASSERT_EQ(all.q5, GramRatio(sa, sb, 5)) << sa << " / " << sb;
    }
    // Texts over 64 characters on one side or both take the long way.
    for (int n = 0; n < 400; ++n) {
        std::string sa = randomPieceWord(rng).toLatin1().toStdString();
        std::string sb = relativeOf(QString::fromLatin1(sa), rng).toLatin1().toStdString();
        while (sa.size() <= 64) sa += sa + "AB";
        if (n % 2) while (sb.size() <= 64) sb += sb + "XA";
        ASSERT_EQ(GramRatiosOf(sa, sb).q3, GramRatio(sa, sb, 3)) << sa << " / " << sb;
        ASSERT_EQ(GramRatiosOf(sb, sa).q4, GramRatio(sb, sa, 4)) << sa << " / " << sb;
        ASSERT_EQ(GramRatiosOf(sa, sb).q5, GramRatio(sa, sb, 5)) << sa << " / " << sb;
        ASSERT_EQ(CountGramPairs(sa, sb).q2, pairsOfEqualGroups(sa, sb, 2)) << sa << " / " << sb;
        ASSERT_EQ(CountGramPairs(sb, sa).q2, pairsOfEqualGroups(sa, sb, 2)) << sa << " / " << sb;
    }
    // Repeated letters: every pair of equal groups counts.
    const GramRatios345 repeated = GramRatiosOf("AAAAAAB", "AAAAAC");
    EXPECT_EQ(repeated.q3, GramRatio("AAAAAAB", "AAAAAC", 3));
    EXPECT_EQ(repeated.q5, GramRatio("AAAAAAB", "AAAAAC", 5));
}

// Pairs where one direction may rate differently from the other, each in both orders and
// for every type: the second direction is skipped only where it provably repeats the
// first. Greedy group counts that differ with the order, one word beginning with "SCH",
// equal lengths (common-letter scores differ by order), three and two letters, one
// letter, the empty word, umlauts, ß and digits.
TEST(FilterShortcuts, SecondDirectionSkippedOnlyWhereItRepeatsTheFirst) {
    const Similarity server;
    const char* const pairs[][2] = {
        {"AAABAA", "BAAAAA"},       {"AAAABA", "ABAAAA"},     {"AABAXY", "BAAAXY"},   {"ABBBQRS", "BBABQRS"},
        {"AABAAB", "BAAAAB"},       {"SCHNEIDER", "SNEIDER"}, {"SCHMIDT", "SMIDT"},   {"SCHULZ", "CHULZE"},
        {"SCHAEFER", "SCHEFER"},    {"MEIER", "MAIER"},       {"MAIER", "REIMA"},    {"ABCD", "DCBA"},
        {"ABCDEF", "FABCDE"},       {"ABCDEFGH", "HGFEDCBA"}, {"ROSE", "EROS"},      {"LAMPE", "PALME"},
        {"ABC", "AB"},              {"ABC", "BC"},            {"AB", "ABC"},         {"BC", "ABC"},
        {"ABC", "ABD"},             {"ABC", "CBA"},           {"AAA", "A"},          {"A", "AAA"},
        {"B", "BE"},                {"BE", "B"},              {"A", "B"},            {"A", ""},
        {"", ""},                   {"", "ABCD"},             {"M\xC4RZ", "MERZ"},   {"STRA\xDF" "E", "STRASSE"},
        {"\xD6L", "OEL"},           {"K\xDCHL", "KUEHL"},     {"4711", "4712"},      {"A1B2C3", "A1B2C4"},
        {"12345678", "87654321"},   {"ANNA", "NANA"},         {"OTTO", "TOTO"},      {"ABAB", "BABA"},
        {"ENTEN", "NENTE"},         {"ERERER", "RERERE"},     {"ABCABC", "CABCAB"},  {"ANANAS", "BANANA"},
        // Different ends and lengths (the score's floor), one letter short of holding
        // the other, and all letters shared in another order.
        {"XBALKON", "BALKONY"},     {"BALKONE", "XALKON"},    {"MANTEL", "AMANTELS"}, {"ANTEL", "MANTELS"},
        {"KLEID", "SKLEIDE"},       {"RSTUVW", "WVUTSRQ"},    {"ABCDEFGHIJ", "ZBCDEFGHIJKLMNOY"},
    };
    for (const auto& pair : pairs) {
        const QString a = QString::fromLatin1(pair[0]), b = QString::fromLatin1(pair[1]);
        for (qint32 typ : {0, 1, 2, 3, 4, 5, 8}) {
            EXPECT_EQ(server.Filter(a, b, typ), server.FilterReference(a, b, typ))
                << "type " << typ << ": '" << pair[0] << "' / '" << pair[1] << "'";
            EXPECT_EQ(server.Filter(b, a, typ), server.FilterReference(b, a, typ))
                << "type " << typ << ": '" << pair[1] << "' / '" << pair[0] << "'";
        }
    }
}

// The shape finds the shorter text at the longer's front, at its end and at every place
// between, and knows it absent where it is not there (its letters all present or not).
TEST(FilterShortcuts, ShapeFindsTheShorterTextAnywhereInTheLonger) {
    const char* const pairs[][2] = {
        {"ABCD", "ABCD"},   {"ABCD", "ABCDE"},   {"ABCD", "XABCD"},    {"ABCD", "XABCDY"},   {"ABCD", "XYABCDZW"},
        {"ABCD", "ABDCX"},  {"ABCD", "DCBAXY"},  {"ABC", "XXABCXX"},   {"AAAA", "AAAAA"},    {"ABAB", "XABABABY"},
        {"SCHULE", "XSCHULEY"}, {"ABCDEFGHIJKL", "XYZABCDEFGHIJKLW"}, {"ABCDEFGHIJKL", "ABCDEFGHIJKM"},
        {"AB", "XABY"},     {"ABCDEFGHIJ", "QABCDEFGHIJ"}, {"ABCDEFGHI", "XABCDEFGHIZ"},
    };
    for (const auto& pair : pairs) {
        const Text a(pair[0]), b(pair[1]);
        const int matched = MatchedLetters(a, b);
        for (int known : {matched, -1}) {
            const ScoreShape shape = ShapeOf(a, b, known), swapped = ShapeOf(b, a, known);
            for (bool penalty : {false, true}) {
                for (int d : {0, 1, 2, 4, 5, 10, 30, 60}) {
                    EXPECT_EQ(ScoreFromShape(shape, d, penalty), EditScoreWithDistance(d, a, b, penalty)) << pair[0] << " / " << pair[1];
                    EXPECT_EQ(ScoreFromShape(shape, d, penalty, true), EditScoreWithDistance(d, b, a, penalty));
                    EXPECT_EQ(ScoreFromShape(swapped, d, penalty), EditScoreWithDistance(d, b, a, penalty)) << pair[1] << " / " << pair[0];
                }
            }
        }
    }
}
