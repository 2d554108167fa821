// The byte layout of result files, independent of the result model.
#include "result/files/ResultFileFormat.h"
#include "result/files/ResultFileParser.h"

#include "common/ZlibString.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::resultfile;

// encodeFieldPart joins fields with "|" and cuts the empty ones at the end only: an empty field
// between two filled ones must stay, or the later fields would move to a lower position and be
// read as something else.
TEST(ResultFileFormat, FieldPartDropsTrailingEmptyFieldsAndWritesLineBreaksAsCaret) {
    EXPECT_EQ(encodeFieldPart({"1", "0", "0", "2", "Liste", "", ""}), QByteArray("1|0|0|2|Liste"));
    EXPECT_EQ(encodeFieldPart({"a", "", "c"}), QByteArray("a||c"));
    // A record whose fields are all empty shrinks to no bytes at all, without a single separator.
    EXPECT_EQ(encodeFieldPart({"", ""}), QByteArray());
    // Each line break becomes one caret, whichever of the three forms it has. CR LF counts as one
    // break, so "e\r\n\r\nf" gives two carets and not four.
    EXPECT_EQ(encodeFieldPart({"x\r\ny", "a\rb", "c\nd", "e\r\n\r\nf"}), QByteArray("x^y|a^b|c^d|e^^f"));
    // The euro sign as the single byte 80 shows that the text is Windows-1252; Latin-1 has no euro
    // sign.
    EXPECT_EQ(encodeFieldPart({QString::fromUtf8("Müller €")}), QByteArray("M\xFCller \x80"));
}

// Decoding cannot tell which line break a caret stood for, so each one becomes CR LF. A lone CR or
// LF therefore does not survive a round trip unchanged.
TEST(ResultFileFormat, FieldPartReadsCaretAsCrLf) {
    const QStringList f = decodeFieldPart("1|x^y|^|M\xFCller");
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[1], "x\r\ny");
    EXPECT_EQ(f[2], "\r\n");
    EXPECT_EQ(f[3], QString::fromUtf8("Müller"));
    // field() counts from 1, so field 4 is f[3]. Position 0 and positions past the last field give
    // an empty text instead of an error, which lets short records be read like full ones.
    EXPECT_EQ(field(f, 4), QString::fromUtf8("Müller"));
    EXPECT_EQ(field(f, 5), QString());
    EXPECT_EQ(field(f, 0), QString());
}

// Fields that are small numbers (read without an allocation) are the texts any field gives.
TEST(ResultFileFormat, NumberFieldsReadAsTheirTexts) {
    // The texts sit on both sides of what counts as a plain number. "007" and "00" would lose
    // their zeros if they were rebuilt from a value, and the byte B9 is a superscript one, which
    // must stay that character. The closing "|" adds a fourteenth, empty field.
    const QByteArray part = "0|7|42|999|1000|007|00|-1|1.5|12a|^|9^9|\xB9|";
    const QStringList f = decodeFieldPart(part);
    const QStringList want{"0", "7", "42", "999", "1000", "007", "00", "-1", "1.5", "12a", "\r\n", "9\r\n9",
                           QString::fromUtf8("¹"), ""};
    ASSERT_EQ(f, want);
    // Appending to a copy must detach it first. If the change reached the text that decoded fields
    // share, a later record holding 42 would read as "42!".
    QString changed = f.at(2);
    changed += u'!';
    EXPECT_EQ(changed, "42!");
    EXPECT_EQ(decodeFieldPart(part).at(2), "42"); // the shared text stays as it was
    EXPECT_EQ(f.at(3).toInt(), 999);
}

// A "|" inside a value would end the field early. textValue puts a broken bar in its place, while
// standValue uses "#", which standFromFile turns back into "|".
TEST(ResultFileFormat, PipesInValuesKeepFieldPositions) {
    EXPECT_EQ(textValue("a|b"), QString::fromUtf8("a¦b"));
    EXPECT_EQ(standValue("01.2005|02"), "01.2005#02");
    EXPECT_EQ(standFromFile("01.2005#02"), "01.2005|02");
}

TEST(ResultFileFormat, ValueFormsAreGermanWhateverTheLocale) {
    struct Case { Currency value; const char* text; };
    // Amounts are written with a comma, without grouping and without trailing zeros: 12.5 gives
    // "12,5" and 1234567 stays unbroken. Each text is read back as well, so both directions must
    // agree.
    for (const Case& c : {Case{Currency::fromDouble(12.5), "12,5"}, Case{Currency(), "0"},
                          Case{Currency::fromDouble(-0.25), "-0,25"}, Case{Currency::fromDouble(3.0001), "3,0001"},
                          Case{Currency::fromUnits(1234567), "1234567"}}) {
        EXPECT_EQ(currencyValue(c.value), c.text);
        EXPECT_EQ(readCurrency(c.text), c.value) << c.text;
    }
    // The reader takes more than the writer produces: a trailing zero is accepted.
    EXPECT_EQ(readCurrency("12,50"), Currency::fromDouble(12.5));

    // Day 0 stands for "no date", so only the time is written, and 0.75 of a day is 18:00:00. A
    // whole day has the opposite form, the date without a time.
    EXPECT_EQ(dateValue(0), "00:00:00");
    const OleDate d = toOleDate(QDate(2005, 3, 15));
    EXPECT_EQ(dateValue(d), "15.03.2005");
    EXPECT_EQ(dateValue(d + 0.5), "15.03.2005 12:00:00");
    EXPECT_EQ(dateValue(0.75), "18:00:00");
    // The last value lies before day 0 of OLE dates. There the fraction counts by its size and not
    // its sign, so taking 0.25 from a negative whole day means 06:00 of that same day. Plain
    // arithmetic on the number would land on the day before.
    for (OleDate v : {0.0, d, d + 0.5, 0.75, toOleDate(QDate(1850, 1, 2)) - 0.25}) EXPECT_DOUBLE_EQ(readDate(dateValue(v)), v);
    EXPECT_TRUE(isDate("1.2.05"));
    EXPECT_FALSE(isDate("2005-03-15"));
    EXPECT_FALSE(isDate(""));

    EXPECT_EQ(intValue(-12), "-12");
    EXPECT_EQ(flagValue(true), "1");
    EXPECT_TRUE(readFlag("1"));
    EXPECT_FALSE(readFlag("-1"));
}

// readInt wants the whole text to be a number, while the readLeading functions take what stands at
// the start and give 0 where no number does.
TEST(ResultFileFormat, NumberReadersFailLikeTheRunTime) {
    EXPECT_EQ(readInt("12"), 12);
    EXPECT_EQ(readInt("12,5"), 12); // half to even
    EXPECT_EQ(readLeadingInt("7abc"), 7);
    EXPECT_EQ(readLeadingInt("abc"), 0);
    EXPECT_EQ(readLeadingLong("2.5"), 2);
    struct Bad { const char* text; int number; };
    // 40000 is a sound number but above 32767, the most a signed 16-bit integer holds, so it is
    // reported as an overflow and not as a type mismatch.
    for (const Bad& b : {Bad{"", err::TypeMismatch}, Bad{"abc", err::TypeMismatch}, Bad{"40000", err::Overflow}}) {
        try {
            readInt(b.text);
            // Reached only when nothing was thrown; without it a reader that accepts the bad text
            // would pass unnoticed.
            ADD_FAILURE() << b.text;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), b.number) << b.text;
        }
    }
    // The tolerant reader forgives missing digits but not a value out of range.
    EXPECT_THROW(readLeadingInt("99999"), RuntimeError);
    EXPECT_THROW(readDate("kein Datum"), RuntimeError);
    EXPECT_THROW(readCurrency(""), RuntimeError);
}

// A frame is four length bytes followed by the block. The length counts the block alone, not the
// four bytes themselves.
TEST(ResultFileFormat, FrameIsBigEndianLengthThenMqBlock) {
    const QByteArray text = "1|0|0|2|Liste";
    const QByteArray frame = frameRecord(text);
    const QByteArray block = frame.mid(4);
    EXPECT_EQ(frame.left(4), longToBytes(quint32(block.size())));
    // The marker carries the length of the plain text: "1|0|0|2|Liste" has 13 characters.
    EXPECT_TRUE(block.startsWith("MQ13,"));
    EXPECT_EQ(uncompressBlock(block), text);

    // 300 is 1 * 256 + 44, hence 01 2C at the end. The size 4 has to be given because the literal
    // starts with zero bytes and would otherwise be taken as empty.
    EXPECT_EQ(longToBytes(300), QByteArray("\x00\x00\x01\x2C", 4));
    EXPECT_EQ(bytesToLong("\x00\x00\x01\x2C"), 300u);
    // The top bit is set in this one, so a signed step between the bytes and the result would
    // spoil it.
    EXPECT_EQ(bytesToLong("\xFF\x00\x00\x01"), 0xFF000001u);
}

TEST(ResultFileFormat, DamagedBlocksAreErrorsNotData) {
    const QByteArray good = compressBlock("Hallo Welt");
    QByteArray corrupt = good;
    // The change is near the end, so the marker and the stated length still read well and only the
    // compressed data are wrong.
    corrupt[corrupt.size() - 3] = char(corrupt[corrupt.size() - 3] ^ 0x55);
    struct Case { QByteArray block; int number; };
    // The four cases are a wrong marker, changed data, data cut short by four bytes, and a stated
    // length of 999999999 in front of a few real bytes. The last must be refused from the length
    // alone.
    for (const Case& c : {Case{"XY10,abc", mq::MissingMarker}, Case{corrupt, mq::Corrupt},
                          Case{good.left(good.size() - 4), mq::Corrupt},
                          Case{"MQ999999999," + good.mid(good.indexOf(',') + 1), mq::OutOfMemory}}) {
        try {
            uncompressBlock(c.block);
            ADD_FAILURE() << c.block.toHex().constData();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    // This bound ties the plain length to the size of the compressed data: ten bytes may not claim
    // 20000 or more.
    EXPECT_LT(maxPlainLength(10), 20000);
}

namespace {
// The field part of a mark record: fields 1-6 as given, then the raw-part lengths in 16-18.
QByteArray markLine(const QByteArray& head, int fix, int var, int image) {
    // A six-field head such as "1|15|1|1|DE|123" is padded with nine empty fields, so the three
    // lengths land in 16 to 18. A head of more than 15 fields would push them out of place.
    QList<QByteArray> f = head.split('|');
    while (f.size() < 15) f.append(QByteArray());
    f << QByteArray::number(fix) << QByteArray::number(var) << QByteArray::number(image);
    return f.join('|');
}
// The first line feed closes the field part; what follows is raw and is measured by the lengths
// only.
QByteArray markText(const QByteArray& fields, const QByteArray& raw) { return fields + '\n' + raw; }
} // namespace

TEST(ResultFileParser, ReadsFramesAndSplitsMarkRawParts) {
    QByteArray file = kHeader15;
    file += frameRecord("1|0|0|2|Liste");
    file += frameRecord("1|15|0|15|St#and");
    // The eight raw bytes are cut 3, 4 and 1. The line feed and the "|" fall inside the second
    // part and must not be taken as separators.
    file += frameRecord(markText(markLine("1|15|1|1|DE|123", 3, 4, 1), "FIXV\nR|I"));
    file += frameRecord(markText(markLine("1|15|2|0|DE|124", 0, 0, 0), ""));
    ResultFileParser p(file);
    p.open();
    EXPECT_EQ(p.version(), "1.5");
    EXPECT_FALSE(p.isVersion10());
    ParsedRecord list = p.next();
    EXPECT_EQ(field(list.fields, 5), "Liste");
    p.next();
    const ParsedRecord mark = p.next();
    EXPECT_EQ(mark.fix, "FIX");
    EXPECT_EQ(mark.var, "V\nR|");
    EXPECT_EQ(mark.image, "I");
    EXPECT_FALSE(mark.rawPartError);
    const ParsedRecord empty = p.next();
    EXPECT_TRUE(empty.fix.isEmpty() && empty.var.isEmpty() && empty.image.isEmpty());
    EXPECT_TRUE(p.atEnd());
    EXPECT_EQ(p.percent(), 100);
}

TEST(ResultFileParser, ReadsVersion10ContentText) {
    // In version 1.0 the records follow one another in a single compressed text. The first mark's
    // image is "\nZ", and the next record starts right after it without a separator, so the parser
    // finds it only by counting raw bytes.
    const QByteArray content = "1|0|0|1|L\n1|15|0|15\n" + markLine("1|15|1|0|DE|1", 2, 0, 2) + "\nAB\nZ" +
                               markLine("1|15|2|0|DE|2", 0, 0, 0) + "\n";
    ResultFileParser p(mq::compress(content));
    p.open();
    EXPECT_TRUE(p.isVersion10());
    EXPECT_EQ(p.version(), "1.0");
    p.next();
    p.next();
    const ParsedRecord m1 = p.next();
    EXPECT_EQ(m1.fix, "AB");
    EXPECT_EQ(m1.image, "\nZ");
    const ParsedRecord m2 = p.next();
    EXPECT_EQ(field(m2.fields, 6), "2");
    EXPECT_TRUE(p.atEnd());
}

TEST(ResultFileParser, RawPartLongerThanWhatIsLeftGivesWhatIsThere) {
    // Lengths 2, 99 and 5 meet five raw bytes. The first part takes two, the second gets the
    // remaining three of its 99, and the third comes out empty, all without an exception.
    ResultFileParser p(mq::compress(markLine("1|15|1|0|DE|1", 2, 99, 5) + "\nABxyz"));
    p.open();
    const ParsedRecord m = p.next();
    EXPECT_EQ(m.fix, "AB");
    EXPECT_EQ(m.var, "xyz");
    EXPECT_TRUE(m.image.isEmpty());
    EXPECT_TRUE(p.atEnd());

    // A negative length does not throw either: next() still returns the record and notes the
    // trouble in rawPartError.
    ResultFileParser n(mq::compress(markLine("1|15|1|0|DE|1", -2, 1, 1) + "\nAB"));
    n.open();
    EXPECT_TRUE(n.next().rawPartError.has_value());
}

// Each damaged input fails with an error and leaves the parser where next() can go on.
TEST(ResultFileParser, DamagedInputThrowsWithoutReadingPastTheEnd) {
    const QByteArray good = frameRecord("1|0|0|2|Liste");
    QByteArray huge = QByteArray(kHeader15) + good;
    // The frame claims 2147483647 bytes and only two follow, so the length has to be checked
    // against what is left before it is used.
    huge += QByteArray("\x7F\xFF\xFF\xFF", 4) + "MQ";
    // Here the length of 6 is right and only the marker is wrong. The end of the frame is known,
    // so skipDamage() can land on the good frame behind it; this is the one case with a record
    // after the error.
    QByteArray badBlock = QByteArray(kHeader15) + longToBytes(6) + "XY1,ab" + good;
    struct Case { const char* name; QByteArray file; int goodBefore; int goodAfter; };
    const Case cases[] = {
        {"header without line end", "HVX_VERSION_1.5", 0, 0},
        {"huge frame length", huge, 1, 0},
        {"truncated frame", QByteArray(kHeader15) + good.left(good.size() - 1), 0, 0},
        {"stray bytes after last frame", QByteArray(kHeader15) + good + QByteArray("\x00\x01", 2), 1, 0},
        {"frame without marker", badBlock, 0, 1},
        {"1.0 without marker", "garbage", 0, 0},
        {"empty file", QByteArray(), 0, 0},
        {"1.0 line without line end", mq::compress("1|0|0|1|L\n1|15|0|15"), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultFileParser p(c.file);
        int errors = 0, before = 0, after = 0;
        try {
            p.open();
        } catch (const RuntimeError&) {
            ++errors;
            // A failed open() changes nothing, so a caller may try again and gets the same error.
            EXPECT_THROW(p.open(), RuntimeError); // stays put until told to skip
            p.skipDamage();
        }
        while (!p.atEnd()) {
            try {
                p.next();
                (errors ? after : before)++;
            } catch (const RuntimeError& e) {
                EXPECT_FALSE(e.description().isEmpty());
                ++errors;
                EXPECT_THROW(p.next(), RuntimeError);
                p.skipDamage();
            }
        }
        // Exactly one error per case: the damage is neither passed over in silence nor reported
        // again after the skip.
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(before, c.goodBefore);
        EXPECT_EQ(after, c.goodAfter);
    }
}

// A header line that names 1.0 is followed by records in plain text, unlike a 1.0 file without a
// header, which is one compressed block.
TEST(ResultFileParser, HeaderNamingVersion10CarriesPlainText) {
    ResultFileParser p("HVX_VERSION_1.0\n1|0|0|1|L\n");
    p.open();
    EXPECT_TRUE(p.isVersion10());
    EXPECT_EQ(field(p.next().fields, 5), "L");
}

// Many frames, decoded ahead on several threads in runs: every record comes in the file's
// order with its own preparation, a damaged block is reported in its turn wherever it
// stands (first record, at the edges of the first runs, after the decoded runs' memory was
// used again, last record) and the next record follows it; a truncated last frame ends
// the data. A parser left halfway stops its threads.
TEST(ResultFileParser, ManyFramesComeInOrderWithTheirDamage) {
    constexpr int kFrames = 15000;
    const QList<int> damaged{1, 32, 33, 34, 289, 290, 12500, 14999};
    QByteArray file = kHeader15;
    for (int i = 1; i <= kFrames; ++i) {
        const QByteArray var = "V" + QByteArray::number(i);
        QByteArray frame = frameRecord(markText(markLine("1|15|" + QByteArray::number(i) + "|0|DE|" + QByteArray::number(i), 0,
                                                         int(var.size()), 0),
                                                var));
        // Only bytes inside the block change, the frame length stays right, so the records behind
        // the damage can still be found.
        if (damaged.contains(i)) frame[frame.size() - 2] = char(frame[frame.size() - 2] ^ 0x55);
        file += frame;
    }
    const QByteArray truncated = frameRecord(markText(markLine("1|15|15001|0|DE|15001", 0, 0, 0), ""));
    // Kept without the cut-off frame, for the parser that is left halfway at the end.
    const QByteArray whole = file;
    file += truncated.left(truncated.size() - 3);

    ResultFileParser p(file);
    // The preparation reads r.var, so it can only work if the raw parts have been split off before
    // it is called. Its result is checked for each record below, which would show one record
    // getting another's text.
    p.setPreparation([](ParsedRecord& r, mq::Decompressor&) {
        r.unicodeMarke = QString::fromLatin1(r.var);
        r.prepared = true;
    });
    p.open();
    QList<int> seen, failed;
    // Counts frames, damaged ones included, so after a skip the next record has to carry exactly
    // this number.
    int expected = 1;
    while (!p.atEnd()) {
        try {
            const ParsedRecord& r = p.next();
            const int k = field(r.fields, 3).toInt();
            seen << k;
            EXPECT_EQ(k, expected);
            EXPECT_EQ(field(r.fields, 6), QString::number(k));
            EXPECT_TRUE(r.prepared);
            EXPECT_EQ(r.unicodeMarke, QStringLiteral("V%1").arg(k));
        } catch (const RuntimeError&) {
            failed << expected;
            EXPECT_THROW(p.next(), RuntimeError); // stays put until told to skip
            p.skipDamage();
        }
        ++expected;
    }
    // The cut-off frame is reported once, as number 15001, and then the loop ends. Of the 15000
    // whole frames, the 8 damaged ones are missing from seen.
    EXPECT_EQ(failed, damaged + QList<int>{15001});
    EXPECT_EQ(seen.size(), kFrames - damaged.size());

    // Stops after 500 of 15000 frames, with damaged ones among them, and is then destroyed with
    // work still ahead. No preparation is set here, so the parser must do without one.
    ResultFileParser halfway(whole);
    halfway.open();
    for (int i = 0; i < 500; ++i) {
        try {
            halfway.next();
        } catch (const RuntimeError&) {
            halfway.skipDamage();
        }
    }
    EXPECT_FALSE(halfway.atEnd());
}
