/*
 * Decodes a mark's record one field at a time. Numbers from 100 up, and every number when the
 * variable part is empty, are read from the raw bytes of the fixed part; the others come from
 * section 0 of the variable part, where a Unicode text can replace the plain one. All FeldWert
 * overloads end in the one on CutRecord, which catches the RuntimeErrors of the helpers, so that
 * damage costs one field and not the record. Only the class list has state: SetKlassenBits must
 * fill the thread's working set before KlassenText reads it.
 */
#include "result/model/modVolltext.h"

#include "common/modFormatKlassen.h"
#include "common/modUnicode.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "result/model/modString.h"
#include "result/model/modVolltext_Detail.h"

#include <QDate>
#include <algorithm>
#include <array>

namespace hvx::modVolltext {

using namespace detail;
namespace L = layout;

namespace {

// Text each position of a designation set adds; nullptr adds nothing. Positions 64 and
// 128 have no bit and never occur. Many texts stand at several positions.
// clang-format off
constexpr std::array<const char16_t*, L::kLaenderPositions> kLaender = {
    u"DE", u"AT", u"BX", u"FR", u"IT", u"ES", u"LI", u"EG", u"HU", u"MA",                          // 1
    u"PT", u"RO", u"SM", u"TN", u"YU", u"BA", u"DZ", u"HR", u"MK", u"MC",                          // 11
    u"CZ", u"SK", u"SI", u"CH", u"UA", u"VN", nullptr, u"DD", u"DL", u"Ex Tchécoslovaquie",        // 21
    u"AM", u"BG", u"BY", u"KG", u"KZ", u"MD", u"RU", u"SD", u"TJ", u"MK",                          // 31
    u"KP", u"PL", u"CU", nullptr, nullptr, nullptr, u"LV", u"MZ", u"TM", u"AL",                    // 41
    u"AZ", u"LS", u"LR", u"UZ", u"KE", u"SZ", u"DK", u"FI", u"GB", u"SE",                          // 51
    u"MN", u"MD", u"NO", u"KP", u"LT", u"CN", u"JP", u"TR", u"GE", u"SG",                          // 61
    u"YU", u"KZ", u"IS", u"EE", u"SL", u"IS", u"Tchécoslovaquie", u"GR", u"Ex Union soviétique",   // 71
    u"LI",                                                                                         // 80
    u"AG", u"AU", u"BT", u"ZM", u"IE", u"DL", u"DL", u"DL", u"DL", u"DL",                          // 81
    u"DD", u"DL", u"PT, DE", u"TR", u"UA", u"Union soviétique", u"DL", u"DL", u"DL", u"KP",        // 91
    u"KP", u"UZ", u"VN", u"SM", u"SK", u"DE", u"DE", u"SE", u"AM", u"AT",                          // 101
    u"BA", u"BG", u"BX", u"BY", u"CN", u"CU", u"CZ", u"DE", u"DZ", u"EG",                          // 111
    u"ES", u"FR", u"HR", u"HU", u"IT", u"KG", u"KP", u"KZ",                                        // 121
};
// clang-format on

// The class working set; index 0 is unused. Per thread, so decoding on several threads
// at once cannot mix two records' classes.
thread_local std::array<bool, L::kKlassenCount + 1> t_klassen{};

// The day the publication media 40 and 41 changed meaning.
const QDate kMediumWechsel(1996, 6, 12);

QString zeroPad(const QVariant& value, int len) {
    return modString::ZeroPad(value, len);
}

// "yyyy/iii/ppppp" from the fixed part, or nothing when the year is 0.
QString fundstelle(const QByteArray& fix) {
    // A named copy is needed because BytesToLong pads its argument in place and takes a non-const
    // reference.
    QByteArray jahr = midBytes(fix, L::kJahr, L::kJahrWidth);
    const qint32 year = BytesToLong(jahr);
    if (year <= 0) return {};
    const QString heft = vb::Trim(fromAnsi(midBytes(fix, L::kHeft, L::kHeftWidth)));
    QByteArray seite = midBytes(fix, L::kSeite, L::kSeiteWidth);
    const qint32 page = BytesToLong(seite);
    // Year 1996, issue "7" and page 123 give "1996/007/00123". ZeroPad keeps the last characters
    // of a longer value, so page 123456 would come out as "23456".
    return zeroPad(year, 4) + u'/' + zeroPad(heft, 3) + u'/' + zeroPad(page, 5);
}

// Media 40 and 41 are told apart by the publication date; anything that is no calendar
// date counts as the later medium.
QString medium(const QByteArray& fix) {
    if (fix.size() < L::kMedium) return QStringLiteral("40");
    const int b = byteAt(fix, L::kMedium);
    if (b != 40 && b != 41) return QString::number(b);
    QDate date;
    try {
        const QByteArray d = midBytes(fix, L::kVeroeffentlichungsDatum, L::kDateWidth);
        // GetDatum only serves as a test here; its text is dropped and the date is built from the
        // bytes. When it gives nothing, the date stays null and therefore invalid.
        if (!GetDatum(d).isEmpty())
            date = QDate(byteAt(d, 1) * 256 + byteAt(d, 2), byteAt(d, 3), byteAt(d, 4));
    } catch (const RuntimeError&) {
        // Caught here and not left to FeldWert, so that an unreadable date still gives medium 40
        // instead of an empty field.
        date = QDate();
    }
    // Whether the byte held 40 or 41 no longer matters: a publication on 11 June 1996 gives 41,
    // one on 12 June gives 40.
    return date.isValid() && date < kMediumWechsel ? QStringLiteral("41") : QStringLiteral("40");
}

// Errors of the helpers pass through to FeldWert, which then leaves the field empty; an unknown
// number gives an empty text without an error.
QString fixedField(const QByteArray& fix, qint32 id) {
    switch (id) {
    case 25:
        return fundstelle(fix);
    case 30:
        return GetLaender(midBytes(fix, L::kLaender1, L::kLaenderWidth));
    case 31:
        return GetLaender(midBytes(fix, L::kLaender2, L::kLaenderWidth));
    case 101:
        // The working set must be refilled right before the list is built, as it still holds the
        // classes of the last record this thread decoded.
        SetKlassenBits(midBytes(fix, L::kKlassen, L::kKlassenWidth));
        return KlassenText(QStringLiteral(", "), qint16(byteAt(fix, L::kLeitklasse)));
    case 102:
        return GetDatum(midBytes(fix, L::kAnmeldeDatum, L::kDateWidth));
    case 103:
        return GetDatum(midBytes(fix, L::kVeroeffentlichungsDatum, L::kDateWidth));
    case 104:
        return GetDatum(midBytes(fix, L::kEintragungsDatum, L::kDateWidth));
    case 106:
        return medium(fix);
    case 107:
        return vb::Trim(fromAnsi(midBytes(fix, L::kHeft, L::kHeftWidth)));
    case 108: {
        QByteArray b = midBytes(fix, L::kSeite, L::kSeiteWidth);
        return QString::number(BytesToLong(b));
    }
    case 109: {
        QByteArray b = midBytes(fix, L::kJahr, L::kJahrWidth);
        return QString::number(BytesToLong(b));
    }
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 115: {
        // Indexed by id - 110, so the offsets must stand in the order of the case numbers: field
        // 112 reads kMWDatum.
        static constexpr int kPos[] = {L::kBekanntmachung, L::kKollektivDatum, L::kMWDatum,
                                       L::kOWDatum,        L::kVerlaengerung,  L::kStand};
        return GetDatum(midBytes(fix, kPos[id - 110], L::kDateWidth));
    }
    case 128:
        return QString::number(byteAt(fix, L::kBestand));
    case 129:
        return QString::number(byteAt(fix, L::kStatus));
    case 130:
        return QString::number(byteAt(fix, L::kLeitklasse));
    default:
        // Fields 118 to 127 are flags 1 to 10 of the flag bytes; bit 0 is not reachable through a
        // field number.
        if (id >= 118 && id <= 127)
            return GetFlag(midBytes(fix, L::kFlags, L::kFlagsWidth), qint16(id - 117));
        return {};
    }
}

// Section 0 fields whose Unicode text, where the record has one, takes precedence.
int unicodeTextFor(qint32 id) {
    // 0 stands for "no Unicode text" and is tested as false by FeldWert, which works because the
    // texts are numbered from 1.
    switch (id) {
    case 3:
        return 1;
    case 7:
        return 3;
    case 9:
        return 5;
    case 29:
        return 4;
    case 32:
        return 2;
    default:
        return 0;
    }
}

// Unicode text `Nr` of the Unicode texts' section.
QString unicodeField(const QString& section, qint32 Nr) {
    const QStringList fields = splitVb(section, L::kFieldSeparator);
    if (Nr < 1 || Nr > fields.size()) return {};
    try {
        return lineBreaks(modUnicode::HexToUnicode(fields.at(Nr - 1)));
    } catch (const RuntimeError&) {
        // Hex that cannot be decoded counts as an absent text, so FeldWert keeps the plain value
        // it already has.
        return {};
    }
}

// Unicode text `Nr` of a variable part cut into `sections`.
QString unicodeText(const QStringList& sections, qint32 Nr) {
    if (sections.size() <= L::SecUnicodeTexte) return {};
    return unicodeField(sections.at(L::SecUnicodeTexte), Nr);
}

} // namespace

// Reads the number at the start of a count field and ignores what follows it: "  007 x" gives 7. A
// field without leading digits gives 0.
qint16 detail::readCount(const QString& field) {
    // Digits only: Val would also read on across blanks ("1 2" as 12) and take exponents
    // and "&H" forms, none of which a count field means.
    qsizetype i = 0;
    while (i < field.size() && field.at(i) == u' ') ++i;
    auto isDigit = [&](qsizetype k) { return k < field.size() && field.at(k) >= u'0' && field.at(k) <= u'9'; };
    const qsizetype start = i;
    while (isDigit(i)) ++i;
    QString number = field.mid(start, i - start);
    while (number.size() > 1 && number.startsWith(u'0')) number.remove(0, 1);
    // Leading zeros are gone by now, so "000012" passes as two digits. No number of more than five
    // digits fits a qint16; five-digit ones above 32767 are left to CInt.
    if (number.size() > 5) throw RuntimeError(err::Overflow);
    // A point belongs to the number only when a digit follows: "3.5" is handed to CInt as 3.5,
    // while "3." stops at 3.
    if (i < field.size() && field.at(i) == u'.' && isDigit(i + 1)) {
        const qsizetype fraction = ++i;
        while (isDigit(i)) ++i;
        number += u'.' + field.mid(fraction, i - fraction);
    }
    return number.isEmpty() ? qint16(0) : vb::CInt(number.toDouble());
}

// The members are initialised in the order of their declaration, so sections must stay declared
// before mainFields, which is cut from it. A record without the main section passes an empty text
// to the split.
CutRecord::CutRecord(const QString& StringVar)
    : text(StringVar), sections(detail::sections(StringVar)),
      mainFields(splitVb(sections.value(L::SecMain), L::kFieldSeparator)) {}

// The plain value is stored first and only then replaced by a better source. If that source
// throws, the catch block keeps the plain value.
QString FeldWert(const CutRecord& StringVar, const QByteArray& StringFix, qint32 FieldId) {
    QString value;
    try {
        // Empty text sends even the numbers below 100 to the fixed part; this is how 25, 30 and 31
        // get there.
        if (FieldId >= 100 || StringVar.text.isEmpty()) {
            value = fixedField(StringFix, FieldId);
        } else {
            const QStringList& fields = StringVar.mainFields;
            if (FieldId >= 1 && FieldId <= fields.size()) {
                value = fields.at(FieldId - 1);
                // An empty Unicode text never wipes out the plain field.
                if (const int u = unicodeTextFor(FieldId)) {
                    const QString text = unicodeText(StringVar.sections, u);
                    if (!text.isEmpty()) value = text;
                } else if (FieldId == 5) {
                    // Part 0 asks for the whole address block of the first Unicode representative,
                    // not only the name.
                    if (AnzVertreterUnicode(StringVar.text) >= 1) value = GetVertreterUnicode(StringVar.text, 1, 0);
                } else if (FieldId >= 11 && FieldId <= 13) {
                    // The null date is removed wherever it stands in the field, and the trim takes
                    // away blanks left around it.
                    value = vb::Trim(value.remove(QLatin1String(kNullDate)));
                } else if (FieldId == 25 && value.isEmpty()) {
                    value = fundstelle(StringFix);
                }
                if (FieldId == 1 && (value == u"R" || value == u"2R")) value = QStringLiteral("IR");
            }
        }
    } catch (const RuntimeError&) {
        // The value stays what it was when the error struck, usually nothing.
    }
    // Outside the try block, so a value kept after an error gets its line breaks too.
    return lineBreaks(value);
}

// The empty CutRecord makes the call below take the fixed-part branch for either reason tested
// here.
QString FeldWert(const QString& StringVar, const QByteArray& StringFix, qint32 FieldId) {
    // A fixed-part field needs no cutting of the variable part.
    if (FieldId >= 100 || StringVar.isEmpty()) return FeldWert(CutRecord(QString()), StringFix, FieldId);
    return FeldWert(CutRecord(StringVar), StringFix, FieldId);
}

QString FeldWert(const QByteArray& StringVar, const QByteArray& StringFix, qint32 FieldId) {
    return FeldWert(fromAnsi(StringVar), StringFix, FieldId);
}

QString GetTextUnicode(const QString& Text, qint32 Nr) {
    // Only the one section is cut out: a result file's loader asks this of every mark.
    QString section;
    if (!detail::section(Text, L::SecUnicodeTexte, &section)) return {};
    return unicodeField(section, Nr);
}

QString GetDatum(const QByteArray& Text) {
    // Without the test for four zero bytes, FormatDatum would turn them into "00.00.0000".
    if (Text.isEmpty() || Text == QByteArray(4, '\0')) return {};
    QString d = FormatDatum(Text);
    if (d == QLatin1String(kNullDate)) return {};
    return d;
}

// The bytes 07 CC 06 0C give 7 * 256 + 204 = 1996, month 6 and day 12, so "12.06.1996".
QString FormatDatum(const QByteArray& Text) {
    const int day = byteAt(Text, 4);
    const int month = byteAt(Text, 3);
    const int year = byteAt(Text, 1) * 256 + byteAt(Text, 2);
    if (year >= 32768) throw RuntimeError(err::Overflow);
    return zeroPad(day, 2) + u'.' + zeroPad(month, 2) + u'.' + zeroPad(year, 4);
}

qint32 BytesToLong(QByteArray& Text) {
    // The two bytes 07 CC become 00 00 07 CC, which is 1996. The caller's variable keeps the added
    // bytes.
    if (Text.size() < 4) Text.prepend(QByteArray(4 - Text.size(), '\0'));
    return modString::BytesToLong(Text);
}

bool IsBitSet(qint16 Nr, const QByteArray& Text) {
    if (Text.isEmpty() || Nr < 0 || Nr > 63) return false;
    // The bits count from the end of the field: bit 0 is the lowest bit of byte 8, bit 63 the
    // highest of byte 1. Bit 10 is read from byte 8 - 1 = 7 with mask 4.
    return (byteAt(Text, 8 - Nr / 8) & (1 << (Nr % 8))) != 0;
}

QString GetFlag(const QByteArray& Text, qint16 Nr) {
    return IsBitSet(Nr, Text) ? QStringLiteral("1") : QStringLiteral("0");
}

QString GetLaender(const QByteArray& Text) {
    QStringList found;
    try {
        const QByteArray halves[2] = {midBytes(Text, 1, 8), midBytes(Text, 9, 8)};
        for (int half = 0; half < 2; ++half) {
            for (int n = 1; n <= 64; ++n) {
                const int pos = half * 64 + n;
                // Bits are numbered from 1 here, so bit 0 of each half is never asked for, and 64
                // is turned down by IsBitSet. Position 109 is bit 45 of the second half.
                if (!IsBitSet(qint16(n), halves[half]) || !kLaender[pos - 1]) continue;
                const QString text = QString::fromUtf16(kLaender[pos - 1]);
                // Positions 31 and 109 both add "AM"; with both set it is listed once.
                if (!found.contains(text)) found.append(text);
            }
        }
    } catch (const RuntimeError&) {
        // A damaged set names nothing: the list is only put together once both halves
        // have been read.
        return {};
    }
    std::sort(found.begin(), found.end());
    return vb::Trim(found.join(QStringLiteral(", ")));
}

void SetKlassenBits(const QByteArray& Text) {
    // SetKlassenByte only switches flags on, so the classes of the previous record must be cleared
    // first.
    t_klassen.fill(false);
    for (int i = 0; i < L::kKlassenWidth; ++i)
        SetKlassenByte(char(byteAt(Text, i + 1)), qint16(1 + 8 * i));
}

// The highest bit is the lowest class: byte 2 of the set arrives with Start 9, and the value 0x40
// in it sets class 10.
void SetKlassenByte(char Char, qint16 Start) {
    const int b = static_cast<unsigned char>(Char);
    for (int bit = 0; bit < 8; ++bit) {
        const int k = Start + bit;
        // Skips the spare bits behind the last class, which would otherwise index past the end of
        // the array.
        if (k < 1 || k > L::kKlassenCount) continue;
        if (b & (0x80 >> bit)) t_klassen[size_t(k)] = true;
    }
}

QString KlassenText(const QString& Trenner, qint16 Leitklasse) {
    // The working set loses the lead class too, not only the written list.
    if (Leitklasse >= 1 && Leitklasse <= L::kKlassenCount) t_klassen[size_t(Leitklasse)] = false;
    // The lead class goes in as its own argument, which is why its flag was taken out of the set
    // above.
    return modFormatKlassen::KlassenListe(t_klassen, false, false, Trenner, Leitklasse);
}

} // namespace hvx::modVolltext
