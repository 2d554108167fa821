/*
 * Encodes request values into the protocol's ASCII form, decodes them again, and reads the
 * server's answers: status number, error page or not, and the page's words. UrlEncode and
 * DecodeValue are the two ends of one encoding and have to change together, while UrlDecode undoes
 * just its "%" groups. On the reply side IsServerError and HtmlToText both rest on StatusCode,
 * which itself takes its number from Val. The functions keep no state between calls, and malformed
 * input gives a partial or zero result instead of an error.
 */
#include "online/LiveUpdateText.h"

#include "platform/Ansi.h"

namespace hvx::liveupdate {

namespace {

const char kHex[] = "0123456789ABCDEF";

// Takes both letter cases, although UrlEncode writes upper case; -1 is how the decoders notice a
// malformed group.
int hexValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

int hexValue(char c) { return hexValue(QChar(QLatin1Char(c))); }

// A single replace() does not rescan its own output: four blanks become two, and only the next
// round makes one. `to` must not contain `from`, or the loop never ends.
void replaceAllRepeated(QString& s, const QString& from, const QString& to) {
    while (s.contains(from)) s.replace(from, to);
}

} // namespace

QString UrlEncode(const QString& text) {
    QString out;
    // Room for "%HH" per character. Texts with many "#HH#" groups outgrow it, and the string then
    // simply reallocates.
    out.reserve(text.size() * 3);
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == ';' || u == '?' ||
            u == '=') {
            out += c;
            continue;
        }
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes from 128 on as
        // well.
        const auto b = static_cast<unsigned char>(toAnsiChar(c));
        const QChar hi = QLatin1Char(kHex[b >> 4]), lo = QLatin1Char(kHex[b & 15]);
        // A blank (0x20) becomes "%20" and "é" (0xE9) becomes "#E9#". The markers themselves are
        // below 128 and do not pass unencoded: "%" gives "%25", "#" gives "%23", "+" gives "%2B",
        // so a decoder can tell them from text.
        if (b < 128) {
            out += u'%';
            out += hi;
            out += lo;
        } else {
            out += u'#';
            out += hi;
            out += lo;
            out += u'#';
        }
    }
    return out;
}

QString UrlDecode(const QString& text) {
    QString s = text;
    for (;;) {
        const qsizetype p = s.indexOf(u'%');
        if (p < 0 || p + 2 >= s.size()) break;
        const int h = hexValue(s.at(p + 1)), l = hexValue(s.at(p + 2));
        if (h < 0 || l < 0) break;
        // Three characters become one, so the text shrinks with each round and the loop ends even
        // though the search starts at the front again.
        s.replace(p, 3, fromAnsiChar(static_cast<unsigned char>(h * 16 + l)));
    }
    return s;
}

QString DecodeValue(const QByteArray& encoded) {
    QByteArray bytes;
    bytes.reserve(encoded.size());
    const qsizetype n = encoded.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = encoded.at(i);
        // `i + 2 < n` keeps both digits inside the array. With bad digits the code falls through
        // to the end of the loop and copies the "%" as it stands.
        if (c == '%' && i + 2 < n) {
            const int h = hexValue(encoded.at(i + 1)), l = hexValue(encoded.at(i + 2));
            if (h >= 0 && l >= 0) {
                bytes += char(h * 16 + l);
                i += 2;
                continue;
            }
        } else if (c == '#' && i + 3 < n && encoded.at(i + 3) == '#') {
            // The closing "#" was tested before the digits, so a lone "#" in the text is copied
            // and the characters after it are read normally.
            const int h = hexValue(encoded.at(i + 1)), l = hexValue(encoded.at(i + 2));
            if (h >= 0 && l >= 0) {
                bytes += char(h * 16 + l);
                i += 3;
                continue;
            }
        } else if (c == '+') {
            // A form body may carry a blank as "+"; the client itself never writes one.
            bytes += ' ';
            continue;
        }
        bytes += c;
    }
    // Converted once at the end, because the groups stand for code page bytes and not for
    // characters.
    return fromAnsi(bytes);
}

int StatusCode(const QString& statusLine) {
    const qsizetype first = statusLine.indexOf(u' ');
    if (first < 0) return 0;
    qsizetype second = statusLine.indexOf(u' ', first + 1);
    if (second < 0) second = statusLine.size();
    return int(Val(statusLine.mid(first + 1, second - first - 1)));
}

bool IsServerError(const QString& statusLine, const QString& reply) {
    // A blank status line counts as 0 and therefore goes on to the tests of the body.
    if (StatusCode(statusLine) >= 300) return true;
    const QString u = UCase(reply);
    for (const char* tag : {"<HTML>", "<TITLE>", "<HEAD>", "<BODY>"})
        if (u.contains(QLatin1String(tag))) return true;
    // A heading counts only with both its opening and its closing tag, so a stray "<H1>" in a data
    // reply does not make it an error page.
    for (const char* h : {"H1>", "H2>", "H3>"}) {
        const QString open = u'<' + QLatin1String(h), close = QStringLiteral("</") + QLatin1String(h);
        if (u.contains(open) && u.contains(close)) return true;
    }
    return false;
}

QString HtmlToText(const QString& statusLine, const QString& page) {
    if (StatusCode(statusLine) >= 300) return statusLine;
    QString s = page;
    const QString crlf = QStringLiteral("\r\n");
    // These must become line breaks before the tag loop below, which would turn them into blanks
    // and run the lines together.
    for (const char* t : {"</TITLE>", "</title>", "</Title>", "</BR>", "</Br>", "</br>", "</p>", "</P>"})
        s.replace(QLatin1String(t), crlf);
    s.remove(QStringLiteral("&nbsp;"));
    // Tags, first to last. A "<" without a ">" after it ends the page: the rest goes too,
    // so that the conversion always ends.
    for (qsizetype p = s.indexOf(u'<'); p >= 0; p = s.indexOf(u'<', p)) {
        const qsizetype q = s.indexOf(u'>', p + 1);
        s.replace(p, (q < 0 ? s.size() : q + 1) - p, QStringLiteral(" "));
    }
    // Each entity becomes a blank; an "&" with no ";" after it ends the loop and stays in the
    // text.
    for (;;) {
        const qsizetype p = s.indexOf(u'&');
        if (p < 0) break;
        const qsizetype q = s.indexOf(u';', p + 1);
        if (q < 0) break;
        s.replace(p, q + 1 - p, QStringLiteral(" "));
    }
    // The order matters: blanks shrink to one first, then those beside a break go, and only then
    // do breaks touch and merge. "a \r\n  \r\nb" passes through "a \r\n \r\nb" and "a\r\n\r\nb" to
    // "a\r\nb".
    replaceAllRepeated(s, QStringLiteral("  "), QStringLiteral(" "));
    replaceAllRepeated(s, QStringLiteral("\r\n "), crlf);
    replaceAllRepeated(s, QStringLiteral(" \r\n"), crlf);
    replaceAllRepeated(s, QStringLiteral("\r\n\r\n"), crlf);
    replaceAllRepeated(s, QStringLiteral("  "), QStringLiteral(" "));
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == u' ') ++a;
    while (b > a && s.at(b - 1) == u' ') --b;
    return s.mid(a, b - a);
}

double Val(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t')) ++i;
    QString num;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) num += text.at(i++);
    bool point = false, digit = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            num += c;
            digit = true;
        } else if (c == u'.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    // A sign or a point alone is no number. "12.5abc" gives 12.5, "1.2.3" gives 1.2 and "-." gives
    // 0.
    if (!digit) return 0;
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace hvx::liveupdate
