/*
 * Tests the packed text format: the marker "MQ", the length of the plain text in decimal digits, a
 * comma, then a zlib stream. Results are checked against zlib itself, either byte for byte or by
 * letting zlib read them. The free functions handle one text per call, while Compressor and
 * Decompressor keep their state over many texts and must give equally valid results after a
 * failure. ZlibString offers the same for QString, with a last error number.
 */
#include "common/ZlibString.h"

#include "platform/Ansi.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace hvx;

namespace {
// Makes the reference stream with zlib directly. compressBound gives the largest size needed,
// compress2 puts the real size into n, and the rest is cut off. The level has to be the one
// mq::compress uses, since the tests compare bytes.
QByteArray zlibOf(const QByteArray& plain) {
    uLongf n = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(n), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(plain.constData()),
              uLong(plain.size()), Z_DEFAULT_COMPRESSION);
    out.truncate(qsizetype(n));
    return out;
}
} // namespace

TEST(Mq, LayoutAndRoundTrip) {
    const QByteArray plain = "Hallo Welt \xC4\xD6\xDC|^x";
    const QByteArray packed = mq::compress(plain);
    // The text has 17 bytes: 11 up to the second space, three umlauts of one byte each, and three
    // more characters.
    EXPECT_EQ(packed, "MQ17," + zlibOf(plain));
    QByteArray back;
    EXPECT_EQ(mq::uncompress(packed, back), mq::Ok);
    EXPECT_EQ(back, plain);
    // An empty text still gets a header and a real stream, not an empty result.
    EXPECT_EQ(mq::compress({}), "MQ0," + zlibOf({}));
    EXPECT_EQ(mq::uncompress(mq::compress({}), back), mq::Ok);
    EXPECT_TRUE(back.isEmpty());
}

TEST(Mq, ErrorNumbers) {
    // The stream holds six bytes, so a stated length of 6 is exact in the cases below.
    const QByteArray stream = zlibOf("abcdef");
    struct Case { const char* name; QByteArray data; int error; };
    // The length field has rules of its own. Leading zeros do not count towards its size, but the
    // comma must come within 50 characters of the marker: 48 zeros and "6" make 49, so the comma
    // is the 50th and passes; one more zero gives Other. When a stream is cut, the stated length
    // decides which error wins: with 3, the text is already too long before the cut is reached, so
    // TooLong; with 5000, the input ends first, so Corrupt.
    const Case cases[] = {
        {"lower-case marker", "mq6," + stream, mq::Ok},
        {"no marker", "XX6," + stream, mq::MissingMarker},
        {"empty", QByteArray(), mq::MissingMarker},
        {"longer than stated", "MQ3," + stream, mq::TooLong},
        {"corrupt stream", "MQ6," + QByteArray("\x78\x9c garbage"), mq::Corrupt},
        {"truncated stream", "MQ6," + stream.left(stream.size() - 3), mq::Corrupt},
        {"huge stated length", "MQ99999999999," + stream, mq::OutOfMemory},
        {"leading zeros beyond 18 digits", "MQ" + QByteArray(30, '0') + "6," + stream, mq::Ok},
        {"twenty significant digits", "MQ12345678901234567890," + stream, mq::OutOfMemory},
        {"signed length", "MQ+6," + stream, mq::Other},
        {"no comma", "MQ6" + QByteArray(60, '1'), mq::Other},
        {"comma as the 50th character after the marker", "MQ" + QByteArray(48, '0') + "6," + stream, mq::Ok},
        {"comma as the 51st character after the marker", "MQ" + QByteArray(49, '0') + "6," + stream, mq::Other},
        {"not a number", "MQx," + stream, mq::Other},
        {"one byte longer than stated", "MQ5," + stream, mq::TooLong},
        {"far longer than stated", "MQ3," + zlibOf(QByteArray(5000, 'x')), mq::TooLong},
        {"truncated behind the stated length", "MQ3," + zlibOf(QByteArray(5000, 'x')).left(19), mq::TooLong},
        {"truncated short of the stated length", "MQ5000," + zlibOf(QByteArray(5000, 'x')).left(19), mq::Corrupt},
    };
    // Lives through the whole table, so most cases also run on a state that has just failed.
    mq::Decompressor kept;
    for (const Case& c : cases) {
        // Filled beforehand to show that a failed call leaves the caller's variable alone.
        QByteArray out = "untouched";
        EXPECT_EQ(mq::uncompress(c.data, out), c.error) << c.name;
        if (c.error != mq::Ok) {
            EXPECT_EQ(out, "untouched") << c.name;
        }
        // The view of a kept state says the same and shows the same text.
        QByteArrayView view;
        EXPECT_EQ(kept.uncompressView(c.data, view), c.error) << c.name;
        if (c.error == mq::Ok) {
            EXPECT_EQ(view, out) << c.name;
        }
    }
}

// Parts stored as they are (compressed data inside a record) still make one standard zlib
// stream of the whole text, wherever the part lies, however long, one text after another.
TEST(Mq, StoredPartsMakeStandardStreams) {
    QByteArray noise;
    // A fixed start value and 32-bit wrap-around give the same bytes in each run. Their number
    // matters: a stored deflate block holds at most 65535 bytes, so the range 1000 to 69000 needs
    // more than one.
    quint32 x = 12345;
    for (int i = 0; i < 70000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += char(x >> 24);
    }
    // The first field group has 20 bytes and the zeros 100, so the noise lies exactly at 120 to
    // 420, the range used below; "logo" brings the text to 424 bytes.
    const QByteArray text = QByteArray("DE|123|Muster^Marke|") + QByteArray(100, '\0') + noise.left(300) + "logo";
    struct Range {
        const char* name;
        QByteArray plain;
        // Start and end of the part to be stored, counted from 0, with the end not included. An
        // end past the text is allowed, as the row with 523 for 424 bytes shows.
        qsizetype from, to;
    };
    const Range ranges[] = {
        {"a part in the middle", text, 120, 420},
        {"the part at the end", text, 120, text.size()},
        {"the part at the start", text, 0, 300},
        {"all of it", text, 0, text.size()},
        {"nothing", text, 50, 50},
        {"beyond the end", text, text.size() - 10, text.size() + 99},
        {"a part over several stored blocks", noise + text, 1000, 69000},
        {"an empty text", {}, 0, 0},
    };
    for (auto state : {mq::Compressor::State::Standard, mq::Compressor::State::SmallTexts}) {
        mq::Compressor compressor(state);
        // The second round starts on a state that has already written the whole table.
        for (int round = 0; round < 2; ++round) {
            for (const Range& r : ranges) {
                int error = -1;
                const QByteArray packed = compressor.compress(r.plain, r.from, r.to, &error);
                ASSERT_EQ(error, mq::Ok) << r.name;
                ASSERT_TRUE(packed.startsWith("MQ" + QByteArray::number(r.plain.size()) + ',')) << r.name;
                QByteArray back;
                ASSERT_EQ(mq::uncompress(packed, back), mq::Ok) << r.name;
                EXPECT_EQ(back, r.plain) << r.name;
                // zlib itself reads the stream, checksum and all.
                const QByteArray stream = packed.mid(packed.indexOf(',') + 1);
                // zlib is given exactly the plain size, 0 for the empty text, so Z_OK also shows
                // that the stream holds no more than that. The buffer has at least one byte, so
                // its pointer is usable in that case too.
                uLongf n = uLongf(r.plain.size());
                QByteArray raw(qMax<qsizetype>(r.plain.size(), 1), '\0');
                EXPECT_EQ(::uncompress(reinterpret_cast<Bytef*>(raw.data()), &n,
                                       reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
                          Z_OK)
                    << r.name;
            }
        }
    }
    // Stored noise costs a few bytes, where deflating it again makes it longer still.
    mq::Compressor small(mq::Compressor::State::SmallTexts);
    EXPECT_LE(small.compress(text, 120, 420).size(), small.compress(text).size());
}

TEST(Mq, ShorterThanStatedIsTheActualText) {
    QByteArray out;
    // The stated length is an upper limit: more text is TooLong, less is accepted.
    EXPECT_EQ(mq::uncompress("MQ100," + zlibOf("abc"), out), mq::Ok);
    EXPECT_EQ(out, "abc");
}

TEST(Mq, UncompressOrSameHandsBackPlainData) {
    int error = -1;
    // Data without the marker comes back unchanged, yet the error is still reported to callers who
    // ask for it.
    EXPECT_EQ(mq::uncompressOrSame("plain text", &error), "plain text");
    EXPECT_EQ(error, mq::MissingMarker);
    EXPECT_EQ(mq::uncompressOrSame(mq::compress("abc")), "abc");
}

TEST(ZlibString, TextInterfaceWithLastError) {
    ZlibString z;
    QString packed;
    const QString plain = QStringLiteral(u"Grüße € 1");
    ASSERT_TRUE(z.ZlibCompress(plain, packed));
    EXPECT_EQ(z.LastError(), 0);
    // The text has 9 characters and the header says 9, so the euro sign and the umlauts count one
    // byte each. In UTF-8 it would be 13.
    EXPECT_TRUE(packed.startsWith("MQ9,"));
    QString same = packed;
    ASSERT_TRUE(z.ZlibUncompress(same, same)); // in place, as callers use it
    EXPECT_EQ(same, plain);
    QString text = "no marker";
    EXPECT_FALSE(z.ZlibUncompress(text, text));
    EXPECT_EQ(z.LastError(), 20);
    EXPECT_EQ(text, "no marker");
}

// One state for many texts gives the bytes of a fresh state each time, also after a
// failure, and decompresses what it compresses.
TEST(Mq, KeptStatesGiveTheSameBytesAsFreshOnes) {
    mq::Compressor compressor;
    mq::Decompressor decompressor;
    QByteArray big;
    // 7919 leaves 7 when divided by 23, so the letters run from A to W in steps of 7 and repeat
    // after 23. The result packs well, but is longer than deflate's largest window of 32 KB.
    for (int i = 0; i < 70000; ++i) big += char('A' + (i * 7919) % 23);
    const QByteArray texts[] = {"Hallo Welt", {}, big, "abc|def^g", big.left(1000), "x"};
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray& plain : texts) {
            const QByteArray packed = compressor.compress(plain);
            EXPECT_EQ(packed, mq::compress(plain));
            QByteArray back = "untouched";
            ASSERT_EQ(decompressor.uncompress(packed, back), mq::Ok);
            EXPECT_EQ(back, plain);
            // A damaged text in between leaves the state usable.
            EXPECT_EQ(decompressor.uncompress("MQ6," + QByteArray("\x78\x9c garbage"), back), mq::Corrupt);
            // The second kind of failure: a sound stream with more text than the header states.
            // Neither failure may touch back, which still holds the plain text.
            EXPECT_EQ(decompressor.uncompress("MQ3," + zlibOf("abcdef"), back), mq::TooLong);
            EXPECT_EQ(back, plain);
        }
    }
}

// The small state writes standard streams: every text, short or beyond its window, comes
// back through the ordinary reader, also when one state deflates many texts in turn.
TEST(Mq, SmallStateTextsReadBackThroughTheOrdinaryReader) {
    mq::Compressor small(mq::Compressor::State::SmallTexts);
    QByteArray big;
    for (int i = 0; i < 70000; ++i) big += char('A' + (i * 7919) % 23);
    QByteArray repeated;
    // The literal is split after \xdf because the following "e" is a hex digit too and would
    // otherwise be read as part of the escape.
    for (int i = 0; i < 300; ++i) repeated += "Musterstra\xdf" "e " + QByteArray::number(i % 17) + '|';
    // Both states of reuse are covered: a short text after a long one, and the other way round.
    const QByteArray texts[] = {"Hallo Welt", {}, big, repeated, big.left(5000), QByteArray(9000, '\0'), "x"};
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray& plain : texts) {
            const QByteArray packed = small.compress(plain);
            ASSERT_TRUE(packed.startsWith("MQ" + QByteArray::number(plain.size()) + ','));
            QByteArray back;
            ASSERT_EQ(mq::uncompress(packed, back), mq::Ok);
            EXPECT_EQ(back, plain);
        }
    }
    // Short repetitive texts lose nothing against the standard state worth mentioning.
    EXPECT_LE(small.compress(repeated.left(400)).size(), mq::compress(repeated.left(400)).size() + 8);
}
