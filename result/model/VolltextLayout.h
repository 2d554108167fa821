#pragma once
// Layout of a mark's full-text record, shared by the decoders in modVolltext and by every
// writer of records (the record builder of the edition maker and the tests).
//
// A record is a fixed part of exactly 100 bytes and a variable part of text sections.
// Both are Windows-1252 bytes; a character's byte value is what the fixed part encodes.
//
// Fixed part (positions count from 1, as the decoders address them):
//
//   pos width encoding         content
//     1   6   class set        Nice classes 1-45, class 1 = 0x80 of byte 1 ... class 45 = 0x08 of byte 6
//     7   4   date             filing date
//    11   4   date             publication date
//    15   4   date             registration date
//    19   4   -                kept as written, never read
//    23   1   byte             publication medium
//    24   3   text             issue of the publication (read trimmed)
//    27   4   number32         page of the publication (big-endian, first byte < 128)
//    31   2   number16         year of the publication (big-endian)
//    33   8   flag field       mark kind flags 1-10
//    41  16   designation set  designated countries, first list
//    57  16   designation set  designated countries, second list
//    73   1   byte             register code of the list holding the mark
//    74   4   date             announcement      78 collective mark   82 MWDatum
//    86   4   date             OWDatum           90 renewal           94 data state
//    98   1   byte             procedure status code
//    99   1   byte             lead class, 0 for none
//   100   1   -                kept as written, never read
//
// date: year as number16 (bytes 1-2, below 32768), month (byte 3), day (byte 4); four zero
// bytes or 30.12.1899 mean "no date".
// flag field: 64-bit big-endian; bit 0 is 0x01 of byte 8, bit 63 is 0x80 of byte 1.
// designation set: two flag fields; bit n (1-63) of the first is country position n,
// of the second position 64 + n.
//
// Variable part: sections separated by TAB, or by "º" when the text holds no TAB; fields
// inside a section separated by "|"; "^" inside a field is a line break.
//
//   0  main fields 1-33          4  representatives, one field each, no count
//   1  history entry count       5  Unicode texts, five hexadecimal fields
//   2  history entries (6 or 2   6  Unicode owners: count, then 6 hexadecimal fields each
//      fields per entry)         7  Unicode representatives: count, then 5 fields each
//   3  owners: count, then 4 fields each (name, town, postcode, street)
//
// Hexadecimal form: four hexadecimal digits per UTF-16 code unit, nothing in between.

#include <QChar>

namespace hvx::modVolltext::layout {

constexpr int kFixedLength = 100;

// Start positions (from 1) and widths of the fixed part's fields.
constexpr int kKlassen = 1, kKlassenWidth = 6;
constexpr int kAnmeldeDatum = 7;
constexpr int kVeroeffentlichungsDatum = 11;
constexpr int kEintragungsDatum = 15;
constexpr int kDateWidth = 4;
constexpr int kMedium = 23;
constexpr int kHeft = 24, kHeftWidth = 3;
constexpr int kSeite = 27, kSeiteWidth = 4;
constexpr int kJahr = 31, kJahrWidth = 2;
constexpr int kFlags = 33, kFlagsWidth = 8;
constexpr int kLaender1 = 41, kLaender2 = 57, kLaenderWidth = 16;
constexpr int kBestand = 73;
constexpr int kBekanntmachung = 74;
constexpr int kKollektivDatum = 78;
constexpr int kMWDatum = 82;
constexpr int kOWDatum = 86;
constexpr int kVerlaengerung = 90;
constexpr int kStand = 94;
constexpr int kStatus = 98;
constexpr int kLeitklasse = 99;

// Number of Nice classes a class set holds.
constexpr int kKlassenCount = 45;
// Designation country positions: 1-63 in the first half, 65-127 in the second.
constexpr int kLaenderPositions = 128;

// Sections of the variable part.
enum Section : int {
    SecMain = 0,
    SecHistorienAnzahl = 1,
    SecHistorien = 2,
    SecInhaber = 3,
    SecVertreter = 4,
    SecUnicodeTexte = 5,
    SecInhaberUnicode = 6,
    SecVertreterUnicode = 7,
};

constexpr QChar kSectionTab = u'\t';
constexpr QChar kSectionOrdinal = QChar(0x00BA); // "º", used where no TAB occurs
constexpr QChar kFieldSeparator = u'|';
constexpr QChar kLineBreak = u'^';

// Fields of an owner (plain and Unicode) and of a Unicode representative.
constexpr int kInhaberFields = 4;
constexpr int kInhaberUnicodeFields = 6;
constexpr int kVertreterUnicodeFields = 5;
// Fields of a history entry in the current and in the older form.
constexpr int kHistorieFields = 6;
constexpr int kHistorieFieldsOld = 2;

// Section 0 holds fields 1 to 33.
constexpr int kMainFields = 33;

} // namespace hvx::modVolltext::layout
