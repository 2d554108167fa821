/*
 * Walks a reply held in one buffer and unpacks one record per ReadNext into the public fields.
 * setReply comes first; ReadNext then picks the line or the length-prefixed layout, and afterwards
 * takes a logo record if one stands at the new front. Two positions run side by side: m_off is the
 * real place in the buffer and never passes its end, while m_lesePos counts bytes as the records
 * state them and drives the progress display. Stated lengths are cut to the data present, so a
 * damaged number cannot lead a read outside the buffer.
 */
#include "online/ReplyReader.h"

#include "common/ZlibString.h"
#include "online/LiveUpdateText.h"
#include "platform/Ansi.h"
#include "platform/Progress.h"

#include <QList>

#include <cmath>

namespace hvx {

namespace {

const char kOrdinal = '\xBA';

// A length field: the leading number of the bytes, never below 0 nor above `limit`.
qsizetype lengthOf(QByteArrayView digits, qsizetype limit) {
    // Only the first 24 bytes are converted, however far away the closing bar was found.
    const double v = liveupdate::Val(QString::fromLatin1(digits.first(qMin<qsizetype>(digits.size(), 24))));
    if (!(v > 0)) return 0;
    // The comparison is made as double before the cast, so a number too large for qsizetype
    // becomes the limit instead of overflowing.
    return v >= double(limit) ? limit : qsizetype(v);
}

// <n>|<n bytes><sep> at `pos` of `rec`; the "|" is looked for from `pos + from`. A missing
// "|" gives a blank field and consumes the rest.
QByteArray takeField(const QByteArray& rec, qsizetype& pos, qsizetype from = 0) {
    const qsizetype bar = rec.indexOf('|', pos + from);
    if (bar < 0) {
        pos = rec.size();
        return {};
    }
    const qsizetype n = lengthOf(QByteArrayView(rec).sliced(pos, bar - pos), rec.size());
    QByteArray field = rec.mid(bar + 1, n);
    // Steps over the bar, the field and one separator byte, whatever that byte is. In "3|abc;2|de"
    // from 0 the bar is at 1, the field is "abc" and pos becomes 6, the "2".
    pos = qMin(rec.size(), bar + 1 + n + 1);
    return field;
}

// One pass is not enough for longer runs: "^^^^" becomes "^^^" first and "^^" in the next pass.
// Each pass shortens the text, so the loop ends.
void reduceCarets(QByteArray& s) {
    while (s.contains("^^^")) s.replace("^^^", "^^");
}

} // namespace

// Resets the positions only: the record fields and the EOF flag keep their values, and the flag is
// changed through setEof.
void ReplyReader::setReply(const QByteArray& payload, bool zeilensaetze) {
    m_buf = payload;
    m_off = 0;
    m_laenge = payload.size();
    m_lesePos = 0;
    m_zeilensaetze = zeilensaetze;
}

void ReplyReader::clear() {
    m_buf.clear();
    m_off = 0;
    m_laenge = 0;
    m_lesePos = 0;
}

void ReplyReader::showProgress(bool withToolTip) {
    if (!progress || m_laenge <= 0) return;
    const int value = int(std::lround(100.0 / double(m_laenge) * double(m_lesePos)));
    // m_lesePos can pass m_laenge, because stated lengths and an absent final CR LF are counted
    // too, hence the bounds.
    progress->setValue(qBound(0, value, 100));
    if (withToolTip) progress->setToolTip(QString::number(value) + QStringLiteral(" %"));
}

bool ReplyReader::ReadNext() {
    ImageData.clear();
    const qsizetype remaining = m_buf.size() - m_off;
    if (remaining < 3 || m_lesePos >= m_laenge) {
        m_eof = true;
        if (progress) progress->setValue(100);
        return false;
    }
    const QByteArrayView rest = QByteArrayView(m_buf).sliced(m_off);
    if (rest.startsWith("<H1>")) {
        if (onErrorPage) onErrorPage(liveupdate::HtmlToText(statusLine, fromAnsi(rest.toByteArray())));
        m_eof = true;
        if (progress) progress->setValue(100);
        return false;
    }
    showProgress(false);
    // With a logo record at the front no mark record is read, so StringFix, StringVar and the hit
    // words still hold the previous record's values.
    if (!rest.startsWith("LOGO|")) {
        if (m_zeilensaetze)
            readLineRecord();
        else
            readLengthPrefixed();
    }
    readLogoRecord();
    showProgress(true);
    if (pump) pump->pump();
    return true;
}

void ReplyReader::readLineRecord() {
    StringFix = m_buf.mid(m_off, 100);
    m_off += StringFix.size();
    // The search starts behind the fixed part, so a CR LF inside those 100 bytes does not end the
    // record.
    const qsizetype crlf = m_buf.indexOf("\r\n", m_off);
    const qsizetype end = crlf < 0 ? m_buf.size() : crlf;
    QByteArray var = m_buf.mid(m_off, end - m_off);
    m_off = crlf < 0 ? m_buf.size() : crlf + 2;
    m_lesePos += StringFix.size() + var.size() + 2;

    const qsizetype bar = var.indexOf('|');
    if (bar >= 0) {
        Id = fromAnsi(var.left(bar));
        var.remove(0, bar + 1);
    }
    // WT is cut out before TR is read, because TR takes everything to the end of the text and
    // would swallow a WT section standing behind it.
    const qsizetype wt = var.lastIndexOf(QByteArray(1, kOrdinal) + "WT|");
    if (wt >= 0) {
        const qsizetype next = var.indexOf(kOrdinal, wt + 1);
        const qsizetype stop = next < 0 ? var.size() : next;
        WeitereTreffer = fromAnsi(var.mid(wt + 4, stop - wt - 4));
        var.remove(wt, stop - wt);
    }
    const qsizetype tr = var.lastIndexOf(QByteArray(1, kOrdinal) + "TR|");
    if (tr >= 0) {
        Treffer = fromAnsi(var.mid(tr + 4));
        var.truncate(tr);
    }
    // Done after the sections are cut off, so the hit words keep their carets as sent.
    reduceCarets(var);
    StringVar = var;
}

void ReplyReader::readLengthPrefixed() {
    const qsizetype bar = m_buf.indexOf('|', m_off);
    if (bar < 0) {
        // No length: nothing of the rest can be a record.
        m_lesePos += m_buf.size() - m_off;
        m_off = m_buf.size();
        return;
    }
    const qsizetype len = lengthOf(QByteArrayView(m_buf).sliced(m_off, bar - m_off), m_buf.size());
    // The record is a copy of its own, so a wrong length inside it cannot reach into the next
    // record.
    const QByteArray rec = m_buf.mid(bar + 1, len);
    m_lesePos += (bar - m_off + 1) + len;
    m_off = qMin(m_buf.size(), bar + 1 + len);

    qsizetype pos = 0;
    StringFix = takeField(rec, pos);

    const QByteArray packed = takeField(rec, pos);
    QByteArray plain;
    const int error = mq::uncompress(packed, plain, kMaxInflated);
    // Without the compression marker the bytes are taken as plain text; any other error, such as
    // exceeding kMaxInflated, leaves the part blank.
    if (error == mq::Ok)
        StringVar = plain;
    else if (error == mq::MissingMarker)
        StringVar = packed;
    else
        StringVar.clear();
    reduceCarets(StringVar);

    ImageData = takeField(rec, pos, 1);

    QByteArray tail = rec.mid(pos);
    QByteArray unicode;
    const qsizetype uc = tail.indexOf("|UC|", 1);
    if (uc >= 0) {
        unicode = tail.mid(uc + 4);
        tail.truncate(uc);
    }
    const qsizetype tb = tail.indexOf('|', 1);
    if (tb >= 0) {
        const qsizetype n = lengthOf(QByteArrayView(tail).first(tb), tail.size());
        // This tells a leading text from a tag: in "3|abc;ID|7" the length is 3 and "ID|7"
        // remains, while "TR|word" gives 0 and stays whole.
        if (n >= 1) {
            unicode = tail.mid(tb + 1, n);
            tail = tail.mid(tb + 1 + n + 1);
        }
    }
    // Tabs separate the fields of StringVar, so leading ones would push the text out of its place.
    qsizetype lead = 0;
    while (lead < unicode.size() && unicode.at(lead) == '\t') ++lead;
    unicode.remove(0, lead);
    if (!unicode.isEmpty()) {
        // The text is the sixth field of the variable part, also when that part is blank.
        const qsizetype fields = StringVar.isEmpty() ? 1 : StringVar.count('\t') + 1;
        // For "a", tab, "b" there are 2 fields, so 4 tabs are added and the text becomes the
        // sixth. With six fields or more it is joined to the last one.
        if (fields < 6) StringVar += QByteArray(6 - fields, '\t');
        StringVar += unicode;
    }

    const QList<QByteArray> parts = tail.split('|');
    // Moves on by one part, not by pairs, so a tag is found at any position: "x|ID|7" still sets
    // Id to 7. A repeated tag keeps its last value.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray& tag = parts.at(i);
        const QByteArray& value = parts.at(i + 1);
        if (tag == "TR")
            Treffer = fromAnsi(value);
        else if (tag == "WT")
            WeitereTreffer = fromAnsi(value);
        else if (tag == "ID")
            Id = fromAnsi(value);
        else if (tag == "FT") {
            const double v = liveupdate::Val(QString::fromLatin1(value.left(24)));
            // Bounded before the cast, since converting an out-of-range double to qint16 is
            // undefined; 70000 becomes 32767.
            Filter = qint16(qBound(-32768.0, v, 32767.0));
        }
    }
}

// Also runs right after a mark record, whose Id is then replaced by the logo's. "LOGO|42|3|abc"
// gives Id "42" and the image "abc".
void ReplyReader::readLogoRecord() {
    if (!QByteArrayView(m_buf).sliced(m_off).startsWith("LOGO|")) return;
    const qsizetype start = m_off;
    qsizetype p = m_off + 5;
    const qsizetype idEnd = m_buf.indexOf('|', p);
    if (idEnd < 0) {
        Id = fromAnsi(m_buf.mid(p));
        m_off = m_buf.size();
    } else {
        Id = fromAnsi(m_buf.mid(p, idEnd - p));
        p = idEnd + 1;
        const qsizetype lenEnd = m_buf.indexOf('|', p);
        if (lenEnd < 0) {
            m_off = m_buf.size();
        } else {
            const qsizetype n = lengthOf(QByteArrayView(m_buf).sliced(p, lenEnd - p), m_buf.size());
            ImageData = m_buf.mid(lenEnd + 1, n);
            // Advances by the bytes actually taken, so an image cut short ends exactly at the
            // buffer's end. No separator is skipped behind it.
            m_off = lenEnd + 1 + ImageData.size();
        }
    }
    m_lesePos += m_off - start;
}

} // namespace hvx
