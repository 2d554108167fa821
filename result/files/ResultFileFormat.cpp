/*
 * Turns the values of a result into the bytes of a result file and back. On the way out, value
 * texts are joined with "|" into one Windows-1252 field part, which is compressed and put behind
 * its four-byte length; on the way in, a block is uncompressed, cut at the bars, and its fields
 * are read as numbers, dates or amounts. FieldPartWriter builds the same kind of part value by
 * value and holds it until finish(). Dates and amounts are written and read in their German forms.
 */
#include "result/files/ResultFileFormat.h"

#include "common/ZlibString.h"
#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/PlainDigits.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <utility>

namespace hvx::resultfile {
namespace {

const FormatService& de() { return FormatService::german(); }

// Plain digits take the short way; other text goes through the German number format. Text that is
// no finite number raises TypeMismatch instead of counting as 0.
double readGermanNumber(const QString& text) {
    qint64 whole = 0;
    if (vb::plainDigits(text, &whole)) return double(whole);
    bool ok = false;
    const double v = de().parseNumber(text, &ok);
    if (!ok || !std::isfinite(v)) throw RuntimeError(err::TypeMismatch);
    return v;
}

// Gives the time as a fraction of a day: "12:30" is 45000 of 86400 seconds, about 0.5208. Seconds
// may be left out; `fraction` stays untouched when the text is refused.
bool parseTime(const QString& text, double* fraction) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    const int h = m.captured(1).toInt(), mi = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || mi > 59 || s > 59) return false;
    *fraction = double(h * 3600 + mi * 60 + s) / 86400.0;
    return true;
}

// Takes a date, a time or a date and a time, cut at the first blank. `out` may be written even
// when the final range check fails, so callers go by the return value.
bool parseGeneralDate(const QString& raw, OleDate* out) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return false;
    const qsizetype blank = text.indexOf(u' ');
    const QString datePart = blank < 0 ? text : text.left(blank);
    const QString timePart = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    double fraction = 0;
    if (blank < 0 && datePart.contains(u':')) { // the time alone: day 0
        if (!parseTime(datePart, &fraction)) return false;
        *out = fraction;
        return true;
    }
    const QDate date = de().parseDate(datePart);
    if (!date.isValid()) return false;
    if (!timePart.isEmpty() && !parseTime(timePart, &fraction)) return false;
    // The whole part of an OleDate names the day and the size of its fraction the time, so 06:00
    // on day -2 is -2.25, while -1.75 would mean 18:00 on day -1.
    const double days = toOleDate(date);
    // Before the epoch the time of day still counts forward from midnight.
    *out = days < 0 ? days - fraction : days + fraction;
    return isValidOleDate(*out);
}

} // namespace

// Bounds what a block may grow to by its compressed size, so a short block cannot claim memory out
// of proportion. Comparing by division first keeps the product below from overflowing.
qsizetype maxPlainLength(qsizetype compressedSize) {
    if (compressedSize <= 0) return 0;
    if (compressedSize > mq::kMaxPlainLength / kMaxInflateRatio) return mq::kMaxPlainLength;
    return compressedSize * kMaxInflateRatio + 64;
}

// Any failure to uncompress hands the input back unchanged and unreported; uncompressBlock()
// raises an error instead.
QByteArray uncompressPartOrSame(const QByteArray& part) {
    QByteArray plain;
    return mq::uncompress(part, plain, maxPlainLength(part.size())) == mq::Ok ? plain : part;
}

// ---- record texts -------------------------------------------------------------------

QByteArray encodeFieldPart(const QStringList& fields) {
    // Empty fields at the end are not written: "a", "", "b", "" becomes "a||b". Empty fields in
    // between keep their bars, as a field is known by its position.
    qsizetype last = fields.size();
    while (last > 0 && fields.at(last - 1).isEmpty()) --last;
    // One pass: the join, the line breaks as "^" and the conversion to Windows-1252.
    qsizetype size = last > 0 ? last - 1 : 0;
    // Each UTF-16 unit gives at most one byte, so this count is an upper bound and the loop can
    // write without checking. CR LF gives one byte for two units, hence the truncation at the end.
    for (qsizetype i = 0; i < last; ++i) size += fields.at(i).size();
    QByteArray out(size, Qt::Uninitialized);
    char* dst = out.data();
    for (qsizetype i = 0; i < last; ++i) {
        // A bar inside a field is not replaced here and would read back as a field boundary;
        // textValue() and standValue() replace it beforehand.
        if (i > 0) *dst++ = '|';
        const QString& f = fields.at(i);
        const QChar* src = f.constData();
        const qsizetype n = f.size();
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t u = src[k].unicode();
            if (u == u'\r') {
                *dst++ = '^';
                if (k + 1 < n && src[k + 1] == u'\n') ++k; // CR LF is one break
            } else if (u == u'\n') {
                *dst++ = '^';
            } else {
                *dst++ = u < 0x80 ? char(u) : toAnsiChar(src[k]);
            }
        }
    }
    out.truncate(dst - out.constData());
    return out;
}

// The bar goes in before the value, so it lies beyond m_end until a value with content follows.
void FieldPartWriter::separate() {
    if (!m_first) m_out += '|';
    m_first = false;
}

// An empty value adds its bar but leaves m_end where it was. After "a", "", "" the buffer holds
// "a||" with m_end 1, and finish() returns "a", as encodeFieldPart() would.
void FieldPartWriter::text(const QString& value) {
    separate();
    const qsizetype n = value.size();
    if (n == 0) return;
    const qsizetype at = m_out.size();
    m_out.resize(at + n);
    char* dst = m_out.data() + at;
    const QChar* src = value.constData();
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t u = src[k].unicode();
        if (u == u'|') {
            *dst++ = char(0xA6); // the look-alike "¦"
        } else if (u == u'\r') {
            *dst++ = '^';
            if (k + 1 < n && src[k + 1] == u'\n') ++k; // CR LF is one break
        } else if (u == u'\n') {
            *dst++ = '^';
        } else {
            *dst++ = u < 0x80 ? char(u) : toAnsiChar(src[k]);
        }
    }
    m_out.truncate(dst - m_out.constData());
    m_end = m_out.size();
}

void FieldPartWriter::number(qint64 value) {
    separate();
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive
    // counterpart does not fit the signed type.
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // Digits come out last first, so they are filled in from the end of the buffer. The loop runs
    // at least once, which gives 0 its "0".
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--p = '-';
    m_out.append(p, end - p);
    m_end = m_out.size();
}

QByteArray FieldPartWriter::finish() {
    // Cuts the bars of trailing empty fields. The writer is then reset and its buffer moved out,
    // so the next value starts a new part.
    m_out.truncate(m_end);
    m_first = true;
    m_end = 0;
    return std::exchange(m_out, {});
}

namespace {

// The texts "0" to "999", three characters each, left-aligned.
struct SmallNumbers {
    char16_t digits[1000][3] = {};
    constexpr SmallNumbers() {
        for (int v = 0; v < 1000; ++v) {
            int n = v < 10 ? 1 : v < 100 ? 2 : 3;
            for (int k = n - 1, rest = v; k >= 0; --k, rest /= 10) digits[v][k] = char16_t(u'0' + rest % 10);
        }
    }
};
// Lasts as long as the program, which it must: the texts smallNumber() hands out point into this
// table instead of holding a copy.
constexpr SmallNumbers kSmallNumbers;

// A field of one to three digits without a leading zero, as a text over static data: most
// fields of a record are such numbers, and they cost no allocation then.
bool smallNumber(const char* data, qsizetype size, QString* out) {
    // A leading zero has to be refused because the table knows values, not spellings: "007" would
    // otherwise look up 7 and lose its zeros.
    if (size < 1 || size > 3 || (size > 1 && data[0] == '0')) return false;
    int v = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] < '0' || data[i] > '9') return false;
        v = v * 10 + (data[i] - '0');
    }
    *out = QString::fromRawData(reinterpret_cast<const QChar*>(kSmallNumbers.digits[v]), size);
    return true;
}

} // namespace

// An empty part gives one empty field, not an empty list. Trailing empty fields dropped on writing
// do not come back, so the list may be shorter than the record; field() and fieldRef() answer an
// empty text there.
QStringList decodeFieldPart(const QByteArray& fieldPart) {
    // One pass over the bytes: "|" and "^" are ASCII, so cutting before the conversion
    // gives the fields that converting and then splitting gives.
    const char* data = fieldPart.constData();
    const qsizetype size = fieldPart.size();
    // Room for the fields of a mark record; longer records grow the list.
    QStringList fields;
    fields.reserve(kMarkFields15 + 1);
    const bool breaks = fieldPart.contains('^');
    qsizetype start = 0;
    for (;;) {
        const void* bar = std::memchr(data + start, '|', size_t(size - start));
        const qsizetype end = bar ? static_cast<const char*>(bar) - data : size;
        QString value;
        if (!smallNumber(data + start, end - start, &value)) value = fromAnsi(data + start, end - start);
        // Breaks are restored after the cut and come back as CR LF, even where a lone CR or LF was
        // written.
        if (breaks && std::memchr(data + start, '^', size_t(end - start)))
            value.replace(u'^', QStringLiteral("\r\n"));
        fields.append(std::move(value));
        if (!bar) return fields;
        // After a closing bar `start` equals `size`, and the next round adds the empty last field:
        // "a|" gives "a" and "".
        start = end + 1;
    }
}

QString field(const QStringList& fields, int n) { return fieldRef(fields, n); }

// `n` counts from 1. The reference points into `fields`, or to a shared empty text when `n` is out
// of range, so it must not outlive the list or a change to it.
const QString& fieldRef(const QStringList& fields, int n) {
    static const QString none;
    if (n < 1 || n > fields.size()) return none;
    return fields.at(n - 1);
}

QString textValue(const QString& value) {
    QString v = value;
    v.replace(u'|', QChar(0x00A6));
    return v;
}

// Unlike in textValue(), the replacement is undone on reading: standFromFile() turns each "#" back
// into a bar.
QString standValue(const QString& value) {
    QString v = value;
    v.replace(u'|', u'#');
    return v;
}

QString standFromFile(const QString& text) {
    QString v = text;
    v.replace(u'#', u'|');
    return v;
}

// ---- value forms --------------------------------------------------------------------

QString intValue(qint64 value) { return QString::number(value); }

QString flagValue(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString currencyValue(Currency value) {
    const qint64 raw = value.raw();
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    QString text = QString::number(magnitude / Currency::kScale);
    if (const quint64 frac = magnitude % Currency::kScale) {
        // The padding to four digits keeps zeros behind the separator: a fraction of 500 becomes
        // "0500" and then "05", so a raw value of 10500 reads "1,05".
        QString digits = QStringLiteral("%1").arg(frac, 4, 10, QChar(u'0'));
        while (digits.endsWith(u'0')) digits.chop(1);
        text += de().decimalSeparator() + digits;
    }
    if (raw < 0) text.prepend(u'-');
    return text;
}

// Writes the forms parseGeneralDate() reads: the time alone on day 0, the date alone at midnight,
// otherwise both. An invalid value gives an empty text, which readDate() refuses.
QString dateValue(OleDate value) {
    const QDateTime dt = oleToDateTime(value);
    if (!dt.isValid()) return {};
    const QString time = dt.time().toString(QStringLiteral("HH:mm:ss"));
    if (dt.date() == oleEpoch()) return time;
    const QString date = de().formatDate(dt.date());
    return dt.time() == QTime(0, 0) ? date : date + u' ' + time;
}

qint16 readInt(const QString& text) { return vb::CInt(readGermanNumber(text)); }
qint32 readLong(const QString& text) { return vb::CLng(readGermanNumber(text)); }
qint16 readLeadingInt(const QString& text) { return vb::CInt(vb::Val(text)); }
qint32 readLeadingLong(const QString& text) { return vb::CLng(vb::Val(text)); }
// Anything but exactly "1" is false, an empty field included; nothing is raised.
bool readFlag(const QString& text) { return text == u"1"; }

namespace {

// The characters an order number cannot carry as they are: the field's own separators,
// the escape itself, and what the record format takes for a line break or a field's end.
bool escaped(QChar c) { return QStringView(u"%/;|^\r\n").contains(c); }

// "A/B" becomes "A%2FB". Escaping "%" as well, as "%25", is what makes the way back unambiguous.
QString escapeOrderNumber(const QString& number) {
    QString out;
    out.reserve(number.size());
    for (const QChar c : number) {
        if (escaped(c))
            out += QStringLiteral("%%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescapeOrderNumber(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%') {
            out += text.at(i);
            continue;
        }
        bool ok = false;
        const ushort code = text.mid(i + 1, 2).toUShort(&ok, 16);
        // Accepts just the codes of escaped characters, so "%41" is refused. The length test
        // catches a cut-off escape such as "A%2", whose single digit would still parse.
        if (!ok || i + 2 >= text.size() || !escaped(QChar(code))) throw RuntimeError(err::TypeMismatch);
        out += QChar(code);
        i += 2;
    }
    return out;
}

} // namespace

// An order "A/1" with the amount 12.5 and bestand 3 gives "A%2F1;12,5;3"; several orders are
// joined with "/".
QString unbestaetigtValue(const QList<clsResult::UnbestaetigterAuftrag>& orders) {
    QStringList parts;
    for (const clsResult::UnbestaetigterAuftrag& o : orders)
        parts << escapeOrderNumber(o.auftragsNr) + u';' + currencyValue(o.betrag) + u';' + intValue(o.bestand);
    return parts.join(u'/');
}

QList<clsResult::UnbestaetigterAuftrag> readUnbestaetigt(const QString& text) {
    QList<clsResult::UnbestaetigterAuftrag> orders;
    if (text.isEmpty()) return orders;
    // Cutting comes before unescaping, so a "/" or ";" belonging to an order number is still
    // escaped here and does not split it. One bad entry fails the whole list.
    for (const QString& part : text.split(u'/')) {
        const QStringList f = part.split(u';');
        if (f.size() != 3) throw RuntimeError(err::TypeMismatch);
        clsResult::UnbestaetigterAuftrag o;
        o.auftragsNr = unescapeOrderNumber(f.at(0));
        qint64 code = -1;
        if (o.auftragsNr.trimmed().isEmpty() || !vb::plainDigits(f.at(2), &code) || code > kMaxSlot)
            throw RuntimeError(err::TypeMismatch);
        o.betrag = readCurrency(f.at(1));
        o.bestand = qint16(code);
        orders << o;
    }
    return orders;
}

Currency readCurrency(const QString& text) {
    return Currency::fromText(text, de().decimalSeparator(), de().groupSeparator());
}

OleDate readDate(const QString& text) {
    OleDate d = 0;
    if (!parseGeneralDate(text, &d)) throw RuntimeError(err::TypeMismatch);
    return d;
}

bool isNumeric(const QString& text) {
    bool ok = false;
    const double v = de().parseNumber(text, &ok);
    return ok && std::isfinite(v);
}

// Shares its parser with readDate(), so it is true for exactly the texts readDate() accepts.
bool isDate(const QString& text) {
    OleDate d = 0;
    return parseGeneralDate(text, &d);
}

// ---- compressed blocks and frames ---------------------------------------------------

QByteArray longToBytes(quint32 value) {
    QByteArray b(4, '\0');
    b[0] = char((value >> 24) & 0xFF);
    b[1] = char((value >> 16) & 0xFF);
    b[2] = char((value >> 8) & 0xFF);
    b[3] = char(value & 0xFF);
    return b;
}

// Reads the highest byte first, as longToBytes() writes it; `p` must point to four readable bytes.
// They are taken as unsigned, since a negative char would spread its sign over the higher bits.
quint32 bytesToLong(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

QString blockErrorDescription(int mqError) {
    switch (mqError) {
    case mq::MissingMarker: return QStringLiteral("Komprimierte Daten ohne Kennung \"MQ\"");
    case mq::OutOfMemory: return QStringLiteral("Angegebene Länge der komprimierten Daten zu groß");
    case mq::TooLong: return QStringLiteral("Komprimierte Daten länger als angegeben");
    case mq::Corrupt: return QStringLiteral("Komprimierte Daten beschädigt");
    default: return QStringLiteral("Komprimierte Daten nicht lesbar");
    }
}

QByteArray compressBlock(const QByteArray& plain) {
    mq::Compressor compressor;
    return compressBlock(plain, compressor);
}

QByteArray compressBlock(QByteArrayView plain, mq::Compressor& compressor, qsizetype storedFrom, qsizetype storedTo) {
    int error = mq::Ok;
    QByteArray block = compressor.compress(plain, storedFrom, storedTo, &error);
    // An empty block counts as a failure even without an error code and is then raised as
    // mq::Other.
    if (error != mq::Ok || block.isEmpty())
        throw CompressFailure(error == mq::Ok ? int(mq::Other) : error,
                           QStringLiteral("Komprimieren fehlgeschlagen (Fehler %1)").arg(error));
    return block;
}

QByteArray uncompressBlock(const QByteArray& block) {
    mq::Decompressor decompressor;
    return uncompressBlock(block, decompressor);
}

// The error raised carries the mq code as its number, with the German description of that code.
QByteArray uncompressBlock(QByteArrayView block, mq::Decompressor& decompressor) {
    QByteArray plain;
    const int rc = decompressor.uncompress(block, plain, maxPlainLength(block.size()));
    if (rc != mq::Ok) throw RuntimeError(rc, blockErrorDescription(rc));
    return plain;
}

QByteArray frameRecord(const QByteArray& recordText) {
    mq::Compressor compressor;
    return frameRecord(recordText, compressor);
}

QByteArray frameRecord(QByteArrayView recordText, mq::Compressor& compressor, qsizetype storedFrom, qsizetype storedTo) {
    const QByteArray block = compressBlock(recordText, compressor, storedFrom, storedTo);
    // The length must fit the four bytes in front of the block.
    if (block.size() > qsizetype(0xFFFFFFFFu)) throw RuntimeError(err::Overflow);
    // The length counts the block without itself: 300 bytes are led by 00 00 01 2C, and the frame
    // is 304 bytes long.
    QByteArray frame = longToBytes(quint32(block.size()));
    frame += block;
    return frame;
}

} // namespace hvx::resultfile
