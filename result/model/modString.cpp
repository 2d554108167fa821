/*
 * Gathers stateless text helpers: trimming, reading and replacing one field of a delimited record,
 * padding, packing a number into four bytes and back, and folding text to plain capitals. Field
 * numbers start at 1, and an empty delimiter, mode or trim character selects a default. Wrong
 * arguments mostly give the text back or an empty one; only a negative pad length and a byte value
 * too large for qint32 raise a RuntimeError. The one thing kept between calls is the folding
 * table, which SortKey reads through foldTable.
 */
#include "result/model/modString.h"

#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <array>

namespace hvx::modString {

// Mode is "L" (leading), "T" (trailing) or "B" (both, also when empty), in either case. Another
// mode, or a Char of several characters, returns Text untouched.
QString TrimChar(const QString& Text, const QString& Mode, const QString& Char) {
    const QString mode = Mode.isEmpty() ? QStringLiteral("B") : Mode.toUpper();
    if (mode != u"L" && mode != u"B" && mode != u"T") return Text;
    const QString ch = Char.isEmpty() ? QStringLiteral(" ") : Char;
    if (ch.size() > 1) return Text;
    if (ch == u" ") {
        if (mode == u"L") return vb::LTrim(Text);
        if (mode == u"T") return vb::RTrim(Text);
        return vb::Trim(Text);
    }
    const QChar c = ch.at(0);
    qsizetype begin = 0;
    qsizetype end = Text.size();
    if (mode != u"T")
        while (begin < end && Text.at(begin) == c) ++begin;
    // Stopping at begin matters for a text made up of c alone: the first loop has then consumed it
    // all, and the result is empty.
    if (mode != u"L")
        while (end > begin && Text.at(end - 1) == c) --end;
    return Text.mid(begin, end - begin);
}

// Nr 0 reads field 1; a negative Nr or one past the last field gives an empty text. For "a|b|c"
// and Nr 2 the loop stops with start = 2, the next delimiter is at 3, and "b" is returned.
QString GetFeld(const QString& Text, qint16 Nr, const QString& Trenner) {
    const int nr = Nr == 0 ? 1 : Nr;
    if (nr < 1) return {};
    const QString sep = Trenner.isEmpty() ? QStringLiteral("|") : Trenner;
    // Walk to the field instead of splitting the whole record.
    qsizetype start = 0;
    for (int k = 1; k < nr; ++k) {
        const qsizetype p = Text.indexOf(sep, start);
        if (p < 0) return {};
        start = p + sep.size();
    }
    const qsizetype end = Text.indexOf(sep, start);
    return end < 0 ? Text.mid(start) : Text.mid(start, end - start);
}

// Replaces field Nr by Wert and returns the new record; Nr below 1 addresses field 1. Trailing "|"
// are cut from the result, so emptying the last field also removes its delimiter. "X" into field 2
// of "a|b|c" gives "a|X|c".
QString SetFeld(const QString& Wert, const QString& Text, qint16 Nr, const QString& Trenner) {
    const int nr = Nr == 0 ? 1 : Nr;
    const QString sep = Trenner.isEmpty() ? QStringLiteral("|") : Trenner;
    QString text = Text;
    // pos is the 1-based position of the delimiter in front of field nr (0 for field 1).
    qsizetype pos = 0;
    for (int k = 1; k < nr; ++k) {
        const qsizetype p = text.indexOf(sep, pos); // from one character after the last find
        // A record that is too short gets the delimiters it lacks: "X" into field 3 of "a" makes
        // the text "a||" and then "a||X".
        if (p < 0) {
            text += sep;
            pos = text.size();
        } else {
            pos = p + 1;
        }
    }
    QString result = pos > 0 ? text.left(pos - 1) + sep + Wert : Wert;
    // The old field ends at the next delimiter; from there on, delimiter included, the rest is
    // taken over.
    const qsizetype further = text.indexOf(sep, pos);
    if (further >= 0) result += text.mid(further);
    while (result.endsWith(u'|')) result.chop(1);
    return result;
}

// Turns a database NULL into an empty text, as GetInhaberAdresse needs for owner columns without a
// value.
QString NullTrim(const QVariant& Value) {
    if (Value.isNull() || !Value.isValid()) return {};
    return vb::Trim(Value.toString());
}

namespace {

// The result has exactly Len characters: a longer text loses its left end. With '0' and Len 3, 7
// becomes "007" and 12345 becomes "345".
QString padded(const QVariant& Value, qint32 Len, QChar fill) {
    if (Len < 0) throw RuntimeError(err::InvalidProcedureCall);
    const QString text = Value.toString();
    if (text.size() >= Len) return text.right(Len);
    return QString(Len - text.size(), fill) + text;
}

} // namespace

QString ZeroPad(const QVariant& Value, qint32 Len) { return padded(Value, Len, u'0'); }
QString PadLeft(const QVariant& Value, qint32 Len) { return padded(Value, Len, u' '); }

// Reads the first four bytes, highest first, and ignores later ones. The bytes 01 02 give 258; no
// bytes give 0.
qint32 BytesToLong(const QByteArray& bytes) {
    std::array<quint8, 4> b{};
    const qsizetype n = qMin<qsizetype>(bytes.size(), 4);
    // Shorter input counts as filled with zero bytes on the left.
    for (qsizetype i = 0; i < n; ++i) b[size_t(4 - n + i)] = quint8(bytes.at(i));
    // A set top bit would need a negative qint32, so it raises Overflow; results are therefore
    // never negative.
    if (b[0] >= 128) throw RuntimeError(err::Overflow);
    return qint32((quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]));
}

qint32 BytesToLong(const QString& Text) {
    QByteArray bytes;
    const qsizetype n = qMin<qsizetype>(Text.size(), 4);
    for (qsizetype i = 0; i < n; ++i) bytes.append(toAnsiChar(Text.at(i)));
    return BytesToLong(bytes);
}

// For -1 the three quotients are 0, which gives 00 00 00 FF, and BytesToLong reads that as 255.
// Only numbers from 0 up survive the round trip.
QByteArray LongToBytesRaw(qint32 N) {
    // Each byte is the low 8 bits of a quotient truncated toward zero, as the original
    // computed it, so negative numbers do not give their two's-complement bytes.
    QByteArray out(4, '\0');
    out[0] = char((N / 16777216) & 0xFF);
    out[1] = char((N / 65536) & 0xFF);
    out[2] = char((N / 256) & 0xFF);
    out[3] = char(N & 0xFF);
    return out;
}

QString LongToBytes(qint32 N) { return fromAnsi(LongToBytesRaw(N)); }

namespace {

// The folding of every Windows-1252 code; a null entry means "keep the character".
struct FoldTable {
    std::array<QString, 256> to;
    // SortKey decides by this flag, not by the text in `to`, whether a code is replaced.
    std::array<bool, 256> listed{};

    void set(int code, const QString& s) {
        to[size_t(code)] = s;
        listed[size_t(code)] = true;
    }
    void set(std::initializer_list<int> codes, const QString& s) {
        for (int c : codes) set(c, s);
    }
    void range(int from, int to_, const QString& s) {
        for (int c = from; c <= to_; ++c) set(c, s);
    }

    FoldTable() {
        // Capitals, digits, "*" and "-" get no entry anywhere in this table and so pass through
        // unchanged.
        for (int c = 'a'; c <= 'z'; ++c) set(c, QString(QChar(c - 32)));
        set({0x27, 0x60, 145, 146, 150, 151, 0xAD, 0xB4}, QString(""));
        const QString blank = QStringLiteral(" ");
        range(0x21, 0x26, blank);
        set({0x28, 0x29, 0x2B, 0x2C, 0x2E, 0x2F}, blank);
        range(0x3A, 0x3F, blank);
        range(0x5B, 0x5F, blank);
        range(0x7B, 0x7F, blank);
        set({129, 130, 132, 133, 134, 135, 136, 137, 139, 141, 143, 144, 147, 148, 149, 152, 155, 157}, blank);
        set({0xA0, 0xA1, 0xA4, 0xA6, 0xA7, 0xA8, 0xAB, 0xAC, 0xAF, 0xB0, 0xB1, 0xB6, 0xB7, 0xB8, 0xBB, 0xBF, 0xF7}, blank);
        set(0xB9, "1");
        set(0xB2, "2");
        set(0xB3, "3");
        set(0xBC, "14");
        set(0xBD, "12");
        set(0xBE, "34");
        set({0x40, 0xAA}, "A");
        // The ranges of accented vowels stop short of the umlauts, which have two-letter entries
        // of their own: 0xC4 becomes "AE", not "A".
        range(0xC0, 0xC3, "A");
        range(0xE0, 0xE3, "A");
        set({0xC5, 0xE5}, "AA");
        set({0xC4, 0xC6, 0xE4, 0xE6}, "AE");
        set({0xA2, 0xA9, 0xC7, 0xE7}, "C");
        set({0xD0, 0xF0}, "D");
        set(128, "E");
        range(0xC8, 0xCB, "E");
        range(0xE8, 0xEB, "E");
        set(131, "F");
        range(0xCC, 0xCF, "I");
        range(0xEC, 0xEF, "I");
        set(0xA3, "L");
        set({0xD1, 0xF1}, "N");
        set(0xBA, "O");
        range(0xD2, 0xD5, "O");
        range(0xF2, 0xF5, "O");
        set({140, 156, 0xD6, 0xD8, 0xF6, 0xF8}, "OE");
        set({0xDE, 0xFE}, "P");
        set(0xAE, "R");
        set({138, 154}, "S");
        set(0xDF, "SS");
        set(153, "TM");
        set(0xB5, "U");
        range(0xD9, 0xDB, "U");
        range(0xF9, 0xFB, "U");
        set({0xDC, 0xFC}, "UE");
        set(0xD7, "X");
        set({159, 0xA5, 0xDD, 0xFD, 0xFF}, "Y");
        set({142, 158}, "Z");
    }
};

const FoldTable& foldTable() {
    // Built on the first call and constant afterwards; C++ guarantees that concurrent first calls
    // construct it once.
    static const FoldTable table;
    return table;
}

} // namespace

// Folds character by character, so "Größe-2" becomes "GROESSE-2" and the result can be longer than
// Text. Runs of blanks are not merged: "A. B" keeps two blanks between the letters.
QString SortKey(const QString& Text) {
    const FoldTable& table = foldTable();
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        if (c.unicode() < 0x21) {
            out.append(c);
            continue;
        }
        // Only characters of the code page are folded; a character outside it stays.
        const unsigned char code = static_cast<unsigned char>(toAnsiChar(c));
        // Converting the code back exposes a character that the code page lacks, which would
        // otherwise be folded as whatever byte it was mapped to.
        if (fromAnsiChar(code) != c || !table.listed[code]) {
            out.append(c);
            continue;
        }
        out.append(table.to[code]);
    }
    return out;
}

} // namespace hvx::modString
