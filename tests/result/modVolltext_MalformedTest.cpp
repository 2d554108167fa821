// Damaged records: the decoders give empty values, never throw and never read outside
// the record. Also run under the asan preset.

#include "platform/Ansi.h"
#include "result/model/modVolltext.h"
#include "result/model/modVolltext_Detail.h"
#include "tools/recordbuilder/RecordBuilder.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace hvx;
using namespace hvx::modVolltext;
using recordbuilder::FixedPart;
using recordbuilder::VariablePart;

namespace {

// The limits of the type expose offset arithmetic that overflows; 0 and -1 lie just below the
// first entry, while 2, 3 and 7 lie behind the last one in short records.
constexpr qint16 kNrs[] = {std::numeric_limits<qint16>::min(), -1, 0, 1, 2, 3, 7,
                           std::numeric_limits<qint16>::max()};
// 0 asks for the whole block, 5 and 6 exist only in the longer entry forms, and 7 is past them
// all.
constexpr qint32 kTeile[] = {std::numeric_limits<qint32>::min(), -1, 0, 1, 2, 5, 6, 7,
                             std::numeric_limits<qint32>::max()};

// Every decoder over one record; returns the number of calls so the loop is not dropped.
int decodeEverything(const QString& var, const QByteArray& fix) {
    int calls = 0;
    // The numbers cover the special paths of FeldWert: the register in 1, Unicode texts for 3, 7,
    // 9, 29 and 32, the representative in 5, the null date in 11, and the fixed part behind 25, 30
    // and 31.
    for (qint32 id :
         {std::numeric_limits<qint32>::min(), -1, 0, 1, 3, 5, 7, 9, 11, 25, 29, 30, 31, 32, 33, 34, 99}) {
        EXPECT_NO_THROW(FeldWert(var, fix, id));
        ++calls;
    }
    // The fixed-part fields, including numbers such as 105 and 131 that have none assigned.
    for (qint32 id = 100; id <= 131; ++id) {
        EXPECT_NO_THROW(FeldWert(var, fix, id));
        ++calls;
    }
    EXPECT_NO_THROW(FeldWert(var, fix, std::numeric_limits<qint32>::max()));
    // The fields above use Unicode texts 1 to 5, so 6 lies just past them.
    for (qint32 n : {std::numeric_limits<qint32>::min(), 0, 1, 5, 6})
        EXPECT_NO_THROW(GetTextUnicode(var, n));
    EXPECT_NO_THROW(AnzInhaber(var));
    // The owner readers on the record cut once read what they read on the whole text.
    const CutRecord cut(var);
    EXPECT_EQ(AnzInhaber(cut), AnzInhaber(var));
    EXPECT_NO_THROW(AnzInhaberUnicode(var));
    EXPECT_NO_THROW(AnzVertreter(var));
    EXPECT_NO_THROW(AnzVertreterUnicode(var));
    EXPECT_NO_THROW(AnzHistorien(var));
    for (qint16 nr : kNrs) {
        EXPECT_NO_THROW(GetVertreter(var, nr));
        for (qint32 teil : kTeile) {
            EXPECT_NO_THROW(GetInhaber(var, nr, teil));
            // Equality matters here beyond not throwing: for damaged input, too, both forms must
            // settle on the same value.
            EXPECT_EQ(GetInhaber(cut, nr, teil), GetInhaber(var, nr, teil)) << nr << " " << teil;
            EXPECT_NO_THROW(GetInhaberUnicode(var, nr, teil));
            EXPECT_NO_THROW(GetVertreterUnicode(var, nr, teil));
            EXPECT_NO_THROW(GetHistorie(var, nr, teil));
            calls += 4;
        }
    }
    // The whole record serves as note text, so unpaired and nested markers reach the expansion as
    // well.
    EXPECT_NO_THROW(ExpandCodes(var, "IR"));
    return calls;
}

// Nearly every group of fields gets a real value. With zeros, a field that is cut off could not be
// told from one that was empty anyway.
FixedPart vollerFixteil() {
    FixedPart f;
    f.klassen({1, 2, 3, 9})
        .leitklasse(9)
        .date(7, 2005, 3, 15)
        .date(11, 1995, 1, 1)
        .fundstelle(41, "12", 345, 2005)
        .laender(41, {1, 2, 70})
        .laender(57, {24, 100})
        .markenart(9)
        .byte(73, 15)
        .date(94, 2020, 1, 1)
        .byte(98, 2);
    return f;
}

} // namespace

TEST(modVolltextMalformed, TruncatedFixedPart) {
    const QByteArray full = vollerFixteil().bytes();
    // Every length is tried, so the cut falls once inside and once at the edge of each field.
    for (int len = 0; len <= 100; ++len) {
        const QByteArray fix = full.left(len);
        decodeEverything(QString(), fix);
        // A field whose bytes are cut off is empty (or its neutral value), never garbage.
        if (len < 10) {
            // The date at position 7 takes bytes 7 to 10 and needs all four.
            EXPECT_EQ(FeldWert(QString(), fix, 102), QString()) << len;
        }
        if (len < 99) {
            // The class bits stand in the first six bytes, but the list remains empty for anything
            // shorter than 99 bytes: classes are not shown without their lead class.
            EXPECT_EQ(FeldWert(QString(), fix, 101), QString()) << len;
        }
        if (len < 97) {
            // The last date starts at byte 94 and ends at byte 97.
            EXPECT_EQ(FeldWert(QString(), fix, 115), QString()) << len;
        }
        if (len >= 40 && len < 56 && len != 48) {
            // The designations take bytes 41 to 56, read as two halves of eight. Length 48 is left
            // out because there the first half is complete and the second entirely missing.
            EXPECT_EQ(FeldWert(QString(), fix, 30), QString()) << len;
        }
        if (len > 32 && len < 39) {
            // Field 126 is the flag for kind 9. A flag field cut in the middle gives an empty
            // text, whereas one missing altogether reads "0" (see EmptyFixedPart).
            EXPECT_EQ(FeldWert(QString(), fix, 126), QString()) << len;
        }
    }
    EXPECT_EQ(FeldWert(QString(), full.left(10), 102), "15.03.2005");
    // SG is bit 70 and lies in the second half, so it disappears when the record ends at byte 48.
    EXPECT_EQ(FeldWert(QString(), full.left(56), 30), "AT, DE, SG");
    // A missing second half reads as no bits; a cut-off one names nothing at all.
    EXPECT_EQ(FeldWert(QString(), full.left(48), 30), "AT, DE");
    // Bytes after the hundredth are ignored.
    EXPECT_EQ(FeldWert(QString(), full + QByteArray(1000, '\xFF'), 101), "9; 1-3");
}

TEST(modVolltextMalformed, DamagedVariableParts) {
    struct Case {
        const char* name;
        QString var;
    };
    // Characters that are no hexadecimal digits, a group with a single wrong digit, a short group
    // and one of 5000 digits.
    const QString hexBad = "1|ZZZZ|00G1|12|" + QString(5000, u'F');
    const Case cases[] = {
        {"no text", ""},
        {"only separators", "\t\t\t|||\t\t"},
        {"three sections", "DE|1|M\t2\tx|y"},
        {"twenty sections", QString("a|b\t").repeated(20)},
        {"ordinal sections", "DE|1ºº0º|ºHEX"},
        {"bad hex texts", "DE|1\t\t\t\t\t" + hexBad},
        {"bad hex owners", "DE\t\t\t2|A|B|C|D\t\t\t" + hexBad + "\t" + hexBad},
        {"huge owner count", "DE\t\t\t99999999|A|B|C|D"},
        {"negative owner count", "DE\t\t\t-3|A|B|C|D"},
        {"huge unicode counts", "DE\t\t\t1|A|B|C|D\t\t\t40000|0041\t1E9|0041"},
        {"count without owners", "DE\t\t\t5"},
        {"short owner", "DE\t\t\t1|Name"},
        {"self reference", "DE\t\t\t2|1|1|1|1|2|2|2|2"},
        {"huge history count", "DE\t1E308\t1|2|3"},
        {"history count text", "DE\tviele\t1|2|3|4|5|6"},
        {"history without entries", "DE\t3\t"},
        {"nested markers", QString::fromUtf8("»»1»»«««170«««»")},
        {"line breaks only", "^^^\t^\t^|^\t^|^|^|^|^"},
        {"control characters", QString::fromLatin1("\x01\x02\x00\x7F|\x1B", 7)},
    };
    const QByteArray fix = vollerFixteil().bytes();
    for (const Case& c : cases) {
        // The failing lines are all inside decodeEverything, so only this name tells which record
        // was at fault.
        SCOPED_TRACE(c.name);
        decodeEverything(c.var, fix);
        decodeEverything(c.var, QByteArray());
    }
}

TEST(modVolltextMalformed, ExactValuesOfDamage) {
    // An unreadable text is empty by itself and does not shift the ones behind it: text 3 is still
    // "AB".
    EXPECT_EQ(GetTextUnicode("DE\t\t\t\t\t0041|ZZZZ|00410042|414", 2), QString());
    EXPECT_EQ(GetTextUnicode("DE\t\t\t\t\t0041|ZZZZ|00410042|414", 3), "AB");
    // Four digits make one character and a shorter group is read as the number it is, so "414"
    // gives U+0414.
    EXPECT_EQ(GetTextUnicode("DE\t\t\t\t\t0041|ZZZZ|00410042|414", 4), QString(QChar(0x414)));
    EXPECT_EQ(GetTextUnicode("DE\t\t\t\t\t0041", 2), QString());
    // The count does not fit into 16 bits and reads as 0 instead of being cut down to some other
    // number.
    EXPECT_EQ(AnzInhaber("DE\t\t\t99999999|A|B|C|D"), 0);
    EXPECT_EQ(AnzInhaberUnicode("DE\t\t\t1|A|B|C|D\t\t\t40000|0041"), 0);
    // The Unicode count of 40000 is out of range and reads as 0, so the plain owner in section 3
    // is counted instead.
    EXPECT_EQ(AnzInhaber("DE\t\t\t1|A|B|C|D\t\t\t40000|0041"), 1);
    EXPECT_EQ(AnzHistorien("DE\t99999\t1"), 0);
    // The block needs all the fields of the owner, and only the name is there. Asked for alone,
    // the name is still returned.
    EXPECT_EQ(GetInhaber("DE\t\t\t1|Name", 1, 0), QString());
    EXPECT_EQ(GetInhaber("DE\t\t\t1|Name", 1, 1), "Name");
    // Unreadable hexadecimal owners: the whole entry is empty, not half decoded.
    EXPECT_EQ(GetInhaber("DE\t\t\t\t\t\t1|0041|ZZZZ|0031|0032|0044|0030", 1, 0), QString());
    // Parts are decoded one at a time, so the damaged second one does not affect the name.
    EXPECT_EQ(GetInhaber("DE\t\t\t\t\t\t1|0041|ZZZZ|0031|0032|0044|0030", 1, 1), "A");
}

TEST(modVolltextMalformed, RandomBytes) {
    // With a fixed seed mt19937 gives the same numbers on every platform, so a failing round can
    // be repeated.
    std::mt19937 rng(4711);
    // Separators, the line break sign, both marker signs and digits. One byte in three is drawn
    // from these, since evenly spread bytes would seldom form sections, counts or markers.
    const char special[] = {'\t', '|', '^', char(0xBA), char(0xAB), char(0xBB), '0', '1', 'F'};
    for (int round = 0; round < 300; ++round) {
        const int len = int(rng() % 400);
        QByteArray var(len, '\0');
        for (char& c : var)
            c = (rng() % 3 == 0) ? special[rng() % sizeof special] : char(rng() % 256);
        // Lengths from 0 to 129 give fixed parts both shorter and longer than the regular 100
        // bytes.
        QByteArray fix(int(rng() % 130), '\0');
        for (char& c : fix)
            c = char(rng() % 256);
        decodeEverything(fromAnsi(var), fix);
    }
}

// A section is found by scanning, not by cutting the record; it must be the piece the cut
// gives, for either separator, empty pieces and numbers past the end included.
TEST(modVolltextMalformed, SectionsAsTheCutGivesThem) {
    const QString ordinal(QChar(0x00BA));
    const QString texts[] = {"",        "a",          "\t",         "a\t",         "\ta",       "a\tb\t\tc",
                             "a\tb\tc\t", "a" + ordinal + "b", ordinal + ordinal, "a" + ordinal + "b\tc" + ordinal + "d"};
    for (const QString& text : texts) {
        // The complete cut is the reference that the scan is measured against. In the last text
        // the TAB makes "º" an ordinary character, so both must find two sections.
        const QStringList cut = modVolltext::detail::sections(text);
        for (int n = -1; n <= 6; ++n) {
            // The start value shows whether the scan really wrote an empty piece, which an empty
            // string could not.
            QString piece = QStringLiteral("unset");
            const bool found = modVolltext::detail::section(text, n, &piece);
            EXPECT_EQ(found, n >= 0 && n < cut.size()) << text.toStdString() << " " << n;
            if (found) {
                EXPECT_EQ(piece, cut.at(n)) << text.toStdString() << " " << n;
            }
        }
    }
}
