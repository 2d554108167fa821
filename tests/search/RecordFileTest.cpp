// Fixed-length index records in a buffer and in a key-sorted file.

#include "common/clsBinaerdatei.h"
#include "search/clsIndexTeil.h"

#include "platform/RuntimeError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

// A record of 16 bytes: text 1-4, class set 5-10, two filler bytes, entry number 13-16.
QByteArray rec(const char* text, QByteArray classes, quint32 nr) {
    // The last argument cuts longer texts to four bytes, so the fields behind the text keep their
    // offsets.
    QByteArray r = QByteArray(text).leftJustified(4, ' ', true);
    r += classes.leftJustified(6, '\0', true);
    r += QByteArray(2, 'x');
    // The number is stored with its high byte first; each conversion to char keeps the low eight
    // bits, so 7 becomes 00 00 00 07.
    r += char(nr >> 24);
    r += char(nr >> 16);
    r += char(nr >> 8);
    r += char(nr);
    return r;
}

clsIndexTeil teil(const QByteArray& buffer) {
    clsIndexTeil t;
    // These values must match the layout built by rec. Positions count from 1, so the number at 13
    // takes the last four of the 16 bytes.
    t.setRecLen(16);
    t.setPosText(1);
    t.setLenText(4);
    t.setPosKlassen(5);
    t.setPosHvxNr(13);
    t.setBuffer(buffer);
    return t;
}

// Classes count from the high bit of the first byte: class 9 is the top bit of the second byte,
// class 25 that of the fourth. The explicit length is needed because a plain literal would end at
// its first zero byte.
const QByteArray kClass9 = QByteArray("\x00\x80", 2);   // class 9
const QByteArray kClass25 = QByteArray("\x00\x00\x00\x80", 4); // class 25
const QByteArray kNone = QByteArray(6, '\0');

TEST(clsIndexTeil, CountAndFields) {
    clsIndexTeil t;
    t.setBuffer(QByteArray(100, 'a'));
    // Without a record length the count is 0 rather than an error.
    EXPECT_EQ(t.Count(), 0);
    t.setRecLen(36);
    // 100 / 36 gives two whole records; the 28 bytes left over do not count.
    EXPECT_EQ(t.Count(), 2);
    const clsIndexTeil u = teil(rec("ROT", kClass9, 7) + rec("BLAU", kClass25, 8));
    // Records are numbered from 0 here, unlike the byte positions, which start at 1.
    EXPECT_EQ(u.Text(1), QByteArray("BLAU"));
    EXPECT_EQ(u.HvxNrBin(0), QByteArray("\0\0\0\x07", 4));
    EXPECT_TRUE(u.Record(5).isEmpty()); // outside the buffer: nothing
    EXPECT_TRUE(u.IsHvxNr(QByteArray("\0\0\0\x08", 4)));
    EXPECT_FALSE(u.IsHvxNr(QByteArray("\0\0\0\x09", 4)));
}

TEST(clsIndexTeil, Filters) {
    const QByteArray a = rec("ROT", kClass9, 5), b = rec("BLAU", kClass25, 7), c = rec("ROSA", kNone, 5);
    clsIndexTeil t = teil(a + b + c);
    t.FilterKlassenBin(kNone); // a search without classes keeps everything
    EXPECT_EQ(t.Count(), 3);
    t.FilterKlassen(QStringLiteral("9"));
    EXPECT_EQ(t.Buffer(), a + c); // c has no classes: kept
    t = teil(a + b + c);
    t.FilterDoppelteHVXNr();
    // a and c share number 5. The first one stays, and the repeat is found although b stands
    // between them.
    EXPECT_EQ(t.Buffer(), a + b);
    t = teil(a + b + c);
    t.FilterBestandteil(QStringLiteral("ro"));
    EXPECT_EQ(t.Buffer(), a + c);

    // No record length is set: Count answers 0 in that state, but the class filter raises an
    // error.
    clsIndexTeil zero;
    zero.setBuffer(a);
    try {
        zero.FilterKlassenBin(kClass9);
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::DivisionByZero);
    }
}

TEST(clsIndexTeil, OutputRecordsAndReversedText) {
    EXPECT_EQ(clsIndexTeil::ReverseText("AB", 4), QByteArray("BA  "));
    // The trimmed length is 2, but the characters come from the untrimmed text: " A" reversed is
    // "A ", then padded to 4.
    EXPECT_EQ(clsIndexTeil::ReverseText(" AB", 4), QByteArray("A   ")); // length of the trimmed text
    clsIndexTeil t = teil(rec("ROT", kClass9, 5));
    const QByteArray out = t.BufferOut();
    // An output record has a fixed width whatever the input layout: 25 bytes of text, a zero byte,
    // 6 of classes and 4 of number make 36.
    ASSERT_EQ(out.size(), 36);
    EXPECT_EQ(out.left(25), QByteArray("ROT").leftJustified(25, ' '));
    EXPECT_EQ(out.at(25), '\0');
    EXPECT_EQ(out.mid(26, 6), kClass9 + QByteArray(4, '\0'));
    EXPECT_EQ(out.mid(32, 4), QByteArray("\0\0\0\x05", 4));
    t.ReverseTreffer();
    EXPECT_EQ(t.Buffer().left(25), QByteArray("TOR").leftJustified(25, ' '));
    // The record length still describes the input layout although the text is now 25 wide, so the
    // buffer is checked by offset.
    EXPECT_EQ(t.RecLen(), 16);
}

class clsBinaerdateiTest : public ::testing::Test {
protected:
    // Ten records of 8 bytes sorted by their first 3: AAA x3, BBB, CCC x2, DDD, EEE, FFF x2.
    void SetUp() override {
        QByteArray data;
        // The suffix is the record's position counted from 0, taken from the size before the
        // append, so records with equal keys can be told apart.
        for (const char* k : {"AAA", "AAA", "AAA", "BBB", "CCC", "CCC", "DDD", "EEE", "FFF", "FFF"})
            data += QByteArray(k) + QByteArray("-") + QByteArray::number(data.size() / 8).rightJustified(4, '0');
        testsupport::writeAll(tmp.file("keys.dat"), data + "xy"); // a partial record at the end
        f.setRecordLen(8);
        f.setKeyStart(1);
        f.setKeyLen(3);
        f.FileOpen(tmp.file("keys.dat"));
    }
    // Declared before the file object, so the directory is destroyed after it.
    testsupport::TempDir tmp;
    clsBinaerdatei f;
};

TEST_F(clsBinaerdateiTest, SeekCountsTheRecordsOfAKey) {
    // The file has 82 bytes: ten records of 8, and the two bytes at the end are not counted.
    ASSERT_EQ(f.RecordsInFile(), 10);
    struct Case {
        const char* key;
        const char* found;
        qint32 first, last, count;
    };
    // Last is one past the final match: AAA fills records 1 to 3 and gives 1, 4, 3. CCCX is cut to
    // the key length. A missing key returns the next key, or the last one when it lies behind them
    // all, so only the count tells a hit from a miss.
    for (const Case& c : {Case{"aaa", "AAA", 1, 4, 3}, Case{"FFF", "FFF", 9, 11, 2}, Case{"CCCX", "CCC", 5, 7, 2},
                          Case{"CCB", "CCC", 0, 0, 0}, Case{"ZZZ", "FFF", 0, 0, 0}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(f.FileSeek(QString::fromLatin1(c.key), true), QByteArray(c.found));
        EXPECT_EQ(f.RecordNumberFirst(), c.first);
        EXPECT_EQ(f.RecordNumberLast(), c.last);
        EXPECT_EQ(f.AnzahlRecords(), c.count);
    }
}

TEST_F(clsBinaerdateiTest, ReadsRecordsAndBuffersWithinTheFile) {
    f.ReadRecord(10);
    // Stepping past either end keeps the record number. Behind the last record the content turns
    // to blanks.
    f.ReadNext();
    EXPECT_EQ(f.ActualRecord(), 10);
    EXPECT_EQ(f.Record(), QByteArray(8, ' '));
    f.ReadRecord(1);
    f.ReadPrev();
    EXPECT_EQ(f.ActualRecord(), 1);
    f.ReadRecord(2);
    // Record numbers start at 1, the suffixes at 0, so record 2 carries 0001.
    EXPECT_EQ(f.Record(), QByteArray("AAA-0001"));
    EXPECT_THROW(f.ReadRecord(0), RuntimeError);
    // Two records are 16 bytes, but only 10 are left from record 10 on; the rest is filled with
    // zero bytes.
    EXPECT_EQ(f.GetBuffer(10, 2), QByteArray("FFF-0009") + QByteArray("xy") + QByteArray(6, '\0'));
    EXPECT_THROW(f.GetBuffer(1, 2000000000), RuntimeError); // refused before allocating
    EXPECT_EQ(f.GetBufferBestandteil(QStringLiteral("CC"), 0, 100), QByteArray("CCC-0004CCC-0005"));

    clsBinaerdatei closed;
    closed.setRecordLen(8);
    // Opening a missing file neither fails nor creates it; the error comes with the first read.
    closed.FileOpen(tmp.file("missing.dat"));
    EXPECT_FALSE(QFile::exists(tmp.file("missing.dat")));
    try {
        closed.ReadRecord(1);
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::BadFileNameOrNumber);
    }
}

} // namespace
