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

std::string bytesOf(const QString& word) {
    std::string bytes;
    for (QChar c : word) {
        const char b = static_cast<char>(c.unicode() & 0xFF);
        if (b == '\0' || bytes.size() == size_t(kMaxWord)) break;
        bytes.push_back(b);
    }
    return bytes;
}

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
QString randomWord(std::mt19937& rng) {
    static const char* const parts[] = {"SCH", "ST", "BR", "KR", "PF", "TR", "GL", "KL", "B", "D", "F", "G", "H", "K",
                                        "L", "M", "N", "P", "R", "S", "T", "W", "Z", "V", "C", "X", "Q", "J", "Y"};
    static const char* const vowels[] = {"A", "E", "I", "O", "U", "EI", "AU", "EU", "IE", "AE", "OE", "UE",
                                         "\xC4", "\xD6", "\xDC", "Y", "AA", "EE", "OO"};
    static const char* const ends[] = {"", "", "", "ER", "EN", "UNG", "ING", "EL", "CHEN", "ISCH", "S", "T",
                                       "TZ", "CK", "SS", "\xDF", "NG", "RT", "X", "IX", "ON", "1", " 2"};
    auto pick = [&rng](auto& table) {
        const int n = int(std::size(table));
        return QString::fromLatin1(table[std::min(std::uniform_int_distribution<int>(0, n - 1)(rng),
                                                  std::uniform_int_distribution<int>(0, n - 1)(rng))]);
    };
    QString w;
    const int syllables = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < syllables; ++i) w += pick(parts) + pick(vowels);
    return w + pick(ends);
}

// A variant of `word`: edits, sound-alike respellings, doubled letters, cut or added parts.
QString variantOf(const QString& word, std::mt19937& rng) {
    static const char* const swaps[][2] = {{"PH", "F"}, {"CK", "K"}, {"EI", "AI"}, {"TZ", "Z"}, {"\xC4", "AE"},
                                           {"\xD6", "OE"}, {"\xDC", "UE"}, {"SS", "\xDF"}, {"V", "W"}, {"C", "K"},
                                           {"Y", "I"}, {"DT", "T"}, {"TH", "T"}, {"QU", "KW"}, {"X", "KS"},
                                           {"EU", "OI"}, {"IE", "I"}, {"D", "T"}, {"B", "P"}, {"G", "K"}};
    QString w = word;
    const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int e = 0; e < edits; ++e) {
        const int pos = w.isEmpty() ? 0 : std::uniform_int_distribution<int>(0, int(w.size()) - 1)(rng);
        const QChar letter = QChar(char16_t(std::uniform_int_distribution<int>('A', 'Z')(rng)));
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: if (!w.isEmpty()) w[pos] = letter; break;
        case 1: w.insert(pos, letter); break;
        case 2: if (!w.isEmpty()) w.remove(pos, 1); break;
        case 3: if (pos + 1 < w.size()) std::swap(w[pos], w[pos + 1]); break;
        case 4: if (!w.isEmpty()) w.insert(pos, w[pos]); break; // doubled letter
        case 5: w = std::uniform_int_distribution<int>(0, 1)(rng) ? w.left(pos + 1) : w.mid(pos); break;
        case 6: w = std::uniform_int_distribution<int>(0, 1)(rng) ? w + randomWord(rng) : randomWord(rng) + w; break;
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

struct Tally {
    long long pairs = 0, similar = 0, passedDissimilar = 0, dissimilar = 0;
};

// Checks one pair both ways round (either word may be the search term).
void checkPair(const Similarity& server, const QString& a, const QString& b, int typ, Tally& tally) {
    const std::string sa = bytesOf(a), sb = bytesOf(b);
    ScreenKey ka, kb;
    buildScreenKey(sa, ka);
    buildScreenKey(sb, kb);
    const bool passAB = ScreenQuery(sa, typ).mayBeSimilar(kb);
    const bool passBA = ScreenQuery(sb, typ).mayBeSimilar(ka);
    const qint32 ab = server.FilterReference(b, a, typ); // candidate b against term a
    const qint32 ba = server.FilterReference(a, b, typ);
    ++tally.pairs;
    if (ab != 0) {
        ++tally.similar;
        ASSERT_TRUE(passAB) << "type " << typ << " code " << ab << ": term '" << a.toStdString() << "' candidate '"
                            << b.toStdString() << "'";
    } else {
        ++tally.dissimilar;
        tally.passedDissimilar += passAB;
    }
    if (ba != 0) {
        ASSERT_TRUE(passBA) << "type " << typ << " code " << ba << ": term '" << b.toStdString() << "' candidate '"
                            << a.toStdString() << "'";
    }
}

void report(const char* what, const Tally& t) {
    std::printf("[ screen   ] %s: %lld pairs, %lld similar, %.1f%% of the dissimilar passed\n", what, t.pairs,
                t.similar, t.dissimilar ? 100.0 * double(t.passedDissimilar) / double(t.dissimilar) : 0.0);
}

} // namespace

TEST(CandidateScreen, NeverDropsASimilarDictionaryPair) {
    const QStringList words = dictionaryWords();
    if (words.isEmpty()) GTEST_SKIP() << "no word list at " << VANTREL_WORD_LIST;
    const Similarity server;
    std::mt19937 rng(4711);
    std::uniform_int_distribution<qsizetype> any(0, words.size() - 1);
    Tally tally;
    for (int n = 0; n < 40000; ++n) {
        const qsizetype i = any(rng);
        const QString& a = words[i];
        const QString& b = n % 3 == 0 ? words[any(rng)] : n % 3 == 1 ? words[std::min(i + 1, words.size() - 1)]
                                                                      : words[std::min(i + 1 + n % 7, words.size() - 1)];
        checkPair(server, a, b, 0, tally);
        if (HasFatalFailure()) return;
    }
    report("dictionary", tally);
}

TEST(CandidateScreen, NeverDropsASimilarVariant) {
    const Similarity server;
    std::mt19937 rng(815);
    Tally tally;
    for (int n = 0; n < 60000; ++n) {
        const QString a = randomWord(rng);
        const QString b = n % 4 == 0 ? randomWord(rng) : variantOf(a, rng);
        checkPair(server, a, b, 0, tally);
        if (HasFatalFailure()) return;
    }
    report("variants", tally);
    EXPECT_GT(tally.similar, tally.pairs / 5);
}

TEST(CandidateScreen, OtherTypes) {
    const Similarity server;
    std::mt19937 rng(99);
    for (int typ : {1, 2, 3, 4, 5, 8}) {
        Tally tally;
        for (int n = 0; n < 6000; ++n) {
            const QString a = randomWord(rng);
            checkPair(server, a, n % 4 == 0 ? randomWord(rng) : variantOf(a, rng), typ, tally);
            if (HasFatalFailure()) return;
        }
        report(("type " + std::to_string(typ)).c_str(), tally);
    }
}
