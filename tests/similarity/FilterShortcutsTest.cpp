// The rating with shared measures and skipped rules against the straightforward chain:
// no difference is allowed, for any type and any pair. The bounds the shortcuts rest on
// are checked on their own as well.
#include "similarity/Measures.h"
#include "similarity/PairMemo.h"
#include "similarity/Similarity.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <iterator>
#include <random>

using namespace hvx::sim;

namespace {

// Mostly German-looking upper-case words (letters weighted roughly as in German text,
// with the sound groups the rules look at), sometimes any byte, from 0 to 16 letters
// and now and then long.
QString randomWord(std::mt19937& rng) {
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
        default: w += randomWord(rng).left(4); break;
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
        const QString a = randomWord(rng);
        const QString b = n % 3 == 0 ? randomWord(rng) : relativeOf(a, rng);
        // Type 0 (the searches') for every pair, the other types for a share.
        for (qint32 typ : types) {
            if (typ != 0 && n % 6 != 0) continue;
            const qint32 fast = server.Filter(a, b, typ);
            const qint32 reference = server.FilterReference(a, b, typ);
            ++compared;
            similar += reference != 0;
            ASSERT_EQ(fast, reference) << "type " << typ << ": '" << a.toStdString() << "' / '"
                                       << b.toStdString() << "'";
        }
    }
    // The set reaches the rules: a good share of the pairs are rated similar.
    EXPECT_GT(similar, compared / 10);
}

TEST(FilterShortcuts, BoundsHoldOnRandomTexts) {
    std::mt19937 rng(99);
    for (int n = 0; n < 40000; ++n) {
        const QString qa = randomWord(rng);
        const QString qb = n % 2 ? relativeOf(qa, rng) : randomWord(rng);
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
