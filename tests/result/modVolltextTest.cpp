// Field decoding of the full-text record, against records the record builder writes.

#include "result/model/modVolltext.h"

#include "common/ZlibString.h"
#include "platform/RuntimeError.h"
#include "tools/recordbuilder/RecordBuilder.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::modVolltext;
using recordbuilder::FixedPart;
using recordbuilder::VariablePart;

namespace {

// With no separator in it, this is a section 0 holding a single field. It gives the calls a
// non-empty variable part while the fixed part is what they test.
const QString kVar = QStringLiteral("x"); // any variable part with text

// The variable part is left empty, so a value can come only from the fixed bytes.
QString fix(const FixedPart& f, qint32 id) {
    return FeldWert(QString(), f.bytes(), id);
}

} // namespace

TEST(modVolltextSections, CutAtTabElseAtOrdinal) {
    VariablePart v;
    // Field 3 prefers Unicode text 1, which stands in section 5. Getting "Ωmega" rather than
    // "Omega" therefore shows that the cut reached section 5, not just section 0.
    v.field(1, "DE").field(2, "123").field(3, "Omega").unicodeText(1, QStringLiteral("Ωmega"));
    const QByteArray f = FixedPart().bytes();
    // Vendor replies separate sections by "º"; stored records by TAB.
    EXPECT_EQ(FeldWert(v.text(true), f, 3), QStringLiteral("Ωmega"));
    EXPECT_EQ(FeldWert(v.text(false), f, 3), QStringLiteral("Ωmega"));
    // With a TAB anywhere, "º" is an ordinary character.
    EXPECT_EQ(FeldWert(QStringLiteral("Aº1|Bº2\tC"), f, 1), QStringLiteral("Aº1"));
    // Without a TAB the "º" cuts, so section 0 is just "A" and has no second field. In the next
    // line the cut falls behind "B", which leaves "A|B" and a field 2.
    EXPECT_EQ(FeldWert(QStringLiteral("Aº1|B"), f, 2), QString());
    EXPECT_EQ(FeldWert(QStringLiteral("A|Bº1"), f, 2), QStringLiteral("B"));
}

TEST(modVolltextSections, BytesOverloadDecodesWindows1252) {
    // A QByteArray selects the bytes overload. 0xFC is "ü" in Windows-1252 but no valid UTF-8
    // sequence, so decoding as UTF-8 could not give this name.
    const QByteArray var = "DE|1|M\xFC"
                           "ller";
    EXPECT_EQ(FeldWert(var, QByteArray(), 3), QStringLiteral("Müller"));
}

TEST(modVolltextFields, FieldNumbersOutsideSectionZeroGiveNothing) {
    VariablePart v;
    // Section 0 ends at field 31, the last number that may give a value below.
    for (int i = 1; i <= 31; ++i)
        v.field(i, QStringLiteral("f%1").arg(i));
    v.unicodeText(2, "hvx"); // would be field 32's text
    const QString var = v.text();
    const QByteArray f = FixedPart().bytes();
    EXPECT_EQ(FeldWert(var, f, 31), "f31");
    // Fields count from 1, so 0 and negative numbers name nothing. 32 stays empty although Unicode
    // text 2 is set: a field missing from section 0 is not replaced by its Unicode text.
    for (qint32 id : {0, -1, -100, 32, 33, 99})
        EXPECT_EQ(FeldWert(var, f, id), QString()) << id;
}

TEST(modVolltextFields, EmptyVariablePartUsesFixedPartOnly) {
    FixedPart f;
    // Field 25 is put together as year/issue/page: "12 " is trimmed and padded to "012", and 345
    // becomes "00345". Bit 1 at position 41 gives field 30 "DE", bit 2 at position 57 gives field
    // 31 "AT".
    f.fundstelle(10, "12 ", 345, 2005).laender(41, {1}).laender(57, {2});
    for (qint32 id = 1; id <= 99; ++id) {
        const QString v = FeldWert(QString(), f.bytes(), id);
        if (id == 25)
            EXPECT_EQ(v, "2005/012/00345");
        else if (id == 30)
            EXPECT_EQ(v, "DE");
        else if (id == 31)
            EXPECT_EQ(v, "AT");
        else
            EXPECT_EQ(v, QString()) << id;
    }
}

TEST(modVolltextFields, RegisterAbbreviation) {
    struct Case {
        const char* stored;
        qint32 id;
        const char* expected;
    };
    // Only field 1 is rewritten, and only for exactly "R" or "2R". "3R" stays as it is, and so do
    // the same two values in fields 2 and 4.
    const Case cases[] = {
        {"R", 1, "IR"}, {"2R", 1, "IR"}, {"3R", 1, "3R"}, {"DE", 1, "DE"}, {"R", 2, "R"}, {"2R", 4, "2R"},
    };
    for (const Case& c : cases) {
        VariablePart v;
        v.field(c.id, c.stored).field(5, "pad");
        EXPECT_EQ(FeldWert(v.text(), QByteArray(), c.id), c.expected) << c.stored << " " << c.id;
    }
}

TEST(modVolltextFields, UnicodeTextsTakePrecedence) {
    struct Case {
        qint32 id;
        int unicode;
    };
    // Each pair names a field and the Unicode text that replaces it. The numbers follow no
    // formula, so a change to the mapping has to be made pair by pair.
    const Case cases[] = {{3, 1}, {7, 3}, {9, 5}, {29, 4}, {32, 2}};
    for (const Case& c : cases) {
        VariablePart plain;
        // Field 33 makes section 0 long enough for field 32, which would otherwise lie past its
        // end and give nothing.
        plain.field(33, "k").field(c.id, "plain");
        EXPECT_EQ(FeldWert(plain.text(), QByteArray(), c.id), "plain") << c.id;
        VariablePart both = plain;
        // The "^" shows that line breaks are also replaced in a value taken from the Unicode
        // section.
        both.unicodeText(c.unicode, QStringLiteral("Čapek^Ωmega"));
        EXPECT_EQ(FeldWert(both.text(), QByteArray(), c.id), QStringLiteral("Čapek\r\nΩmega")) << c.id;
        // An empty Unicode text leaves the plain field.
        VariablePart empty = plain;
        // A different Unicode text is filled, so section 5 has content while the one belonging to
        // this field has none. The fallback must depend on that one text, not on the section being
        // empty.
        empty.unicodeText(c.unicode == 1 ? 2 : 1, "other");
        EXPECT_EQ(FeldWert(empty.text(), QByteArray(), c.id), "plain") << c.id;
    }
}

TEST(modVolltextFields, RepresentativePrefersFirstUnicodeRepresentative) {
    VariablePart v;
    v.field(5, "Alt^Kanzlei").field(33, "");
    // Checked before a Unicode representative is added, so field 5 still supplies the value.
    EXPECT_EQ(FeldWert(v.text(), QByteArray(), 5), "Alt\r\nKanzlei");
    // The builder takes name, town, postal code and street; the block puts the street second and
    // joins postal code and town on the last line. The second representative added below must not
    // show up.
    v.vertreterUnicode(QStringLiteral("Dvořák & Partner"), "Praha", "11000", QStringLiteral("Náměstí 1"));
    v.vertreterUnicode("Second", "B", "1", "S");
    EXPECT_EQ(FeldWert(v.text(), QByteArray(), 5),
              QStringLiteral("Dvořák & Partner\r\nNáměstí 1\r\n11000 Praha"));
}

TEST(modVolltextFields, PriorityFieldsDropTheNullDate) {
    for (qint32 id : {11, 12, 13}) {
        VariablePart v;
        // 30.12.1899 is day zero of OLE Automation dates and stands for "no date". Removing it
        // leaves " DE", and the blank at the edge is trimmed.
        v.field(id, "30.12.1899 DE").field(33, "");
        EXPECT_EQ(FeldWert(v.text(), QByteArray(), id), "DE") << id;
        // Both dates go, but the blanks around them stay: "DE " + ", " + " FR" gives "DE ,  FR"
        // with two blanks after the comma.
        v.field(id, "DE 30.12.1899, 30.12.1899 FR");
        EXPECT_EQ(FeldWert(v.text(), QByteArray(), id), "DE ,  FR") << id;
    }
    // Field 14 lies just past the three priority fields and keeps the same text unchanged.
    VariablePart other;
    other.field(14, "30.12.1899 DE").field(33, "");
    EXPECT_EQ(FeldWert(other.text(), QByteArray(), 14), "30.12.1899 DE");
}

TEST(modVolltextFields, PublicationReferenceFromFieldOrFixedPart) {
    FixedPart f;
    f.fundstelle(10, "12 ", 345, 2005);
    VariablePart v;
    // Setting field 33 to an empty text stretches section 0 past field 25, which then exists but
    // is empty, and the fixed part steps in.
    v.field(33, "");
    EXPECT_EQ(FeldWert(v.text(), f.bytes(), 25), "2005/012/00345");
    // A stored reference wins and is returned as it stands, without padding or reordering.
    v.field(25, "MB 2005/12");
    EXPECT_EQ(FeldWert(v.text(), f.bytes(), 25), "MB 2005/12");
    // Zero-padding keeps the last digits of a longer value.
    FixedPart big;
    // The page 1234567 keeps its last five digits, 34567, whereas the issue "1234" comes out as
    // its first three characters, 123.
    big.fundstelle(10, "1234", 1234567, 2005);
    EXPECT_EQ(fix(big, 25), "2005/123/34567");
    FixedPart noYear;
    // Year 0 suppresses the whole reference, although issue and page are both present.
    noYear.fundstelle(10, "12 ", 345, 0);
    EXPECT_EQ(fix(noYear, 25), QString());
}

TEST(modVolltextFields, LineBreaksInEveryValue) {
    VariablePart v;
    // Each "^" becomes its own CR LF, so the doubled one leaves an empty line between "b" and "c".
    v.field(6, "a^b^^c").field(33, "");
    EXPECT_EQ(FeldWert(v.text(), QByteArray(), 6), "a\r\nb\r\n\r\nc");
}

TEST(modVolltextFixed, Dates) {
    struct Case {
        int y, m, d;
        const char* expected;
    };
    // Both an all-zero date and 1899-12-30 mean "no date" and give an empty text. Year 5 is padded
    // to four digits.
    const Case cases[] = {
        {2005, 3, 15, "15.03.2005"},  {0, 0, 0, ""}, {1899, 12, 30, ""}, {5, 1, 2, "02.01.0005"},
        {2005, 13, 40, "40.13.2005"}, // day and month are not checked
    };
    for (const Case& c : cases) {
        FixedPart f;
        f.date(7, c.y, c.m, c.d);
        EXPECT_EQ(fix(f, 102), c.expected) << c.y;
    }
    // The year comes first, high byte first: 7 * 256 + 213 = 2005, followed by one byte each for
    // month and day.
    const char raw[] = {7, char(213), 3, 15};
    EXPECT_EQ(GetDatum(QByteArray(raw, 4)), "15.03.2005");
    // 0x8000 is 32768, one more than a signed 16-bit year can hold, so FormatDatum throws. Through
    // FeldWert such a year gives an empty text instead, as 40000 shows below.
    EXPECT_THROW(FormatDatum(QByteArray("\x80\x00\x01\x01", 4)), RuntimeError);
    FixedPart high;
    high.date(7, 40000, 1, 1);
    EXPECT_EQ(fix(high, 102), QString());

    // Every date position maps to its field.
    const std::pair<int, qint32> positions[] = {{7, 102},  {11, 103}, {15, 104}, {74, 110}, {78, 111},
                                                {82, 112}, {86, 113}, {90, 114}, {94, 115}};
    for (auto [pos, id] : positions) {
        // A fresh fixed part for each position holds only this one date, so a field reading the
        // wrong position comes back empty instead of matching by chance.
        FixedPart f;
        f.date(pos, 2010, 7, 1);
        EXPECT_EQ(fix(f, id), "01.07.2010") << id;
    }
}

TEST(modVolltextFixed, PublicationMedium) {
    struct Case {
        int medium;
        int y, m, d;
        const char* expected;
    };
    // Media 40 and 41 are decided anew from the date at position 11: before 12.06.1996 the result
    // is 41, from that day on 40. With no date, or an impossible one such as 30 February, it is
    // 40. Other media, 10 and 0 here, pass through whatever the date.
    const Case cases[] = {
        {40, 1995, 1, 1, "41"},   {41, 1996, 6, 12, "40"}, {41, 1996, 6, 11, "41"}, {41, 0, 0, 0, "40"},
        {40, 1899, 12, 30, "40"}, {41, 1996, 2, 30, "40"}, {10, 1995, 1, 1, "10"},  {0, 0, 0, 0, "0"},
    };
    for (const Case& c : cases) {
        FixedPart f;
        f.byte(23, c.medium).date(11, c.y, c.m, c.d);
        EXPECT_EQ(fix(f, 106), c.expected) << c.medium << " " << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(modVolltextFixed, NumbersTextsAndBytes) {
    FixedPart f;
    f.fundstelle(7, " 4a", 345, 2005).byte(73, 15).byte(98, 3).byte(99, 9);
    EXPECT_EQ(fix(f, 107), "4a");
    EXPECT_EQ(fix(f, 108), "345");
    EXPECT_EQ(fix(f, 109), "2005");
    EXPECT_EQ(fix(f, 128), "15");
    EXPECT_EQ(fix(f, 129), "3");
    EXPECT_EQ(fix(f, 130), "9");
    // Numbers between and behind the assigned fields give an empty text, not an error.
    for (qint32 id : {100, 105, 116, 117, 131, 1000})
        EXPECT_EQ(fix(f, id), QString()) << id;
    // A page whose first byte is 128 or more leaves the signed range: no text.
    FixedPart negative;
    // -1 fills the four page bytes with 0xFF. The unreadable page also empties field 25, although
    // the year 2005 is valid.
    negative.number32(27, -1).number16(31, 2005);
    EXPECT_EQ(fix(negative, 108), QString());
    EXPECT_EQ(fix(negative, 25), QString());
}

TEST(modVolltextFixed, MarkKindFlags) {
    for (int k = 1; k <= 10; ++k) {
        FixedPart f;
        f.markenart(k);
        // Kind k sets field 117 + k, so kind 3 turns on field 120 and leaves the other nine at
        // "0".
        for (int j = 1; j <= 10; ++j)
            EXPECT_EQ(fix(f, 117 + j), j == k ? "1" : "0") << k << "/" << j;
    }
    // Bits count from the top of the first byte: 0x80 there is bit 0, and 0x01 in the eighth byte
    // is bit 63. An index outside the bytes reads as not set.
    const QByteArray field("\x80\0\0\0\0\0\0\x01", 8);
    EXPECT_TRUE(IsBitSet(0, field));
    EXPECT_TRUE(IsBitSet(63, field));
    EXPECT_FALSE(IsBitSet(64, field));
    EXPECT_FALSE(IsBitSet(-1, field));
    EXPECT_FALSE(IsBitSet(3, QByteArray()));
}

TEST(modVolltextFixed, ClassList) {
    struct Case {
        std::initializer_list<int> classes;
        int lead;
        const char* expected;
    };
    // The lead class comes first and is taken out of the rest before runs are formed, so 9 and 10
    // leave just 10. Three or more neighbours become a range such as 1-3, while two stay listed,
    // as in "7, 8".
    const Case cases[] = {
        {{1, 2, 3, 5, 9, 10}, 9, "9; 1-3, 5, 10"},
        {{}, 9, "9"},
        {{9}, 9, "9"},
        {{}, 0, ""},
        {{7, 8}, 0, "7, 8"},
        {{1, 45}, 0, "1, 45"},
        {{43, 44, 45}, 0, "43-45"},
        {{2, 3}, 60, "2, 3"}, // a lead class outside 1-45 is no lead class
    };
    for (const Case& c : cases) {
        FixedPart f;
        f.klassen(c.classes).leitklasse(c.lead);
        EXPECT_EQ(fix(f, 101), c.expected) << c.expected;
    }
    // The three bits after class 45 carry nothing.
    FixedPart f;
    // Class 1 is the top bit of byte 1, so byte 6 starts at class 41.
    f.byte(6, 0xFF);
    EXPECT_EQ(fix(f, 101), "41-45");
}

TEST(modVolltextFixed, DesignationLists) {
    struct Case {
        int pos;
        std::initializer_list<int> bits;
        const char* expected;
    };
    // Bits 1, 2 and 24 stand for DE, AT and CH, yet the list reads AT, CH, DE: it does not follow
    // the bit order. Bits 27, 106 and 107 add nothing. Bit 93 brings a DE of its own, and the
    // repeated DE is kept.
    const Case cases[] = {
        {41, {2, 24, 1}, "AT, CH, DE"},
        {41, {1, 106, 107}, "DE"},
        {41, {27}, ""},
        {57, {27, 24}, "CH"},
        {41, {93, 1}, "DE, PT, DE"},
        {57, {30, 77}, "Ex Tchécoslovaquie, Tchécoslovaquie"},
        {41, {}, ""},
    };
    for (const Case& c : cases) {
        FixedPart f;
        f.laender(c.pos, c.bits);
        EXPECT_EQ(fix(f, c.pos == 41 ? 30 : 31), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(modVolltextFixed, EmptyFixedPart) {
    const QByteArray none;
    // Dates, texts, lists and single bytes have no neutral value and turn out empty when their
    // bytes are missing.
    for (qint32 id : {101, 102, 103, 104, 107, 110, 111, 112, 113, 114, 115, 128, 129, 130, 30, 31, 25})
        EXPECT_EQ(FeldWert(QString(), none, id), QString()) << id;
    // IsBitSet answers false for missing bytes, so the flags read "0" rather than empty.
    for (qint32 id = 118; id <= 127; ++id)
        EXPECT_EQ(FeldWert(kVar, none, id), "0") << id;
    EXPECT_EQ(FeldWert(kVar, none, 108), "0");
    EXPECT_EQ(FeldWert(kVar, none, 109), "0");
    // No medium byte at all gives 40, whereas a stored byte of 0 gives "0" (see
    // PublicationMedium).
    EXPECT_EQ(FeldWert(kVar, none, 106), "40");
}

TEST(modVolltextFixed, BytesToLongFillsTheCallersVariable) {
    QByteArray b("\x01\x02", 2);
    // 1 * 256 + 2 = 258. The argument is widened to four bytes in place, with zeros in front, so a
    // caller must not count on its old length afterwards.
    EXPECT_EQ(BytesToLong(b), 258);
    EXPECT_EQ(b, QByteArray("\0\0\x01\x02", 4));
    QByteArray neg("\x80\0\0\0", 4);
    EXPECT_THROW(BytesToLong(neg), RuntimeError);
}

TEST(modVolltextFixed, StoredRecordRoundTrip) {
    FixedPart f;
    f.date(7, 2005, 3, 15).klassen({9}).leitklasse(9);
    VariablePart v;
    v.field(1, "DE").field(2, "30512345").field(3, "LUMINA");
    const QByteArray record = recordbuilder::fullTextRecord(f, v);
    // An ASSERT, because everything below relies on the variable part starting right behind byte
    // 100.
    ASSERT_EQ(record.left(100), f.bytes());
    const QByteArray var = mq::uncompressOrSame(record.mid(100));
    EXPECT_EQ(FeldWert(var, record.left(100), 3), "LUMINA");
    EXPECT_EQ(FeldWert(var, record.left(100), 102), "15.03.2005");
    EXPECT_EQ(FeldWert(var, record.left(100), 101), "9");
}
