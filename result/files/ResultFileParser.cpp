#include "result/files/ResultFileParser.h"

#include "result/files/ResultFileFormat.h"

#include "platform/Vb.h"

#include <cmath>

namespace hvx::resultfile {

bool ParsedRecord::isBlank() const {
    for (char c : fieldPart)
        if (c != ' ') return false;
    return true;
}

bool isMarkRecord(const QStringList& fields) {
    const double k = vb::Val(field(fields, 3));
    return k != 0 && !std::isnan(k);
}

void takeRawParts(ParsedRecord& record, const QByteArray& source, qsizetype* pos) {
    QByteArray* parts[] = {&record.fix, &record.var, &record.image};
    const int lengthFields[] = {kFieldFixLength, kFieldVarLength, kFieldImageLength};
    for (int i = 0; i < 3; ++i) {
        const double n = vb::Val(field(record.fields, lengthFields[i]));
        if (!(n >= 0)) { // negative or NaN: no count; the parts from here on stay empty
            record.rawPartError = RuntimeError(err::InvalidProcedureCall);
            return;
        }
        if (n > 2147483647.0) {
            record.rawPartError = RuntimeError(err::Overflow);
            return;
        }
        const qsizetype want = qsizetype(vb::roundHalfEven(n));
        const qsizetype take = std::min<qsizetype>(want, source.size() - *pos);
        if (take > 0) *parts[i] = source.mid(*pos, take);
        *pos += std::max<qsizetype>(take, 0);
    }
}

ResultFileParser::ResultFileParser(QByteArray whole) : m_data(std::move(whole)) {}

void ResultFileParser::open() {
    if (m_data.startsWith(kVersionPrefix)) {
        const qsizetype lf = m_data.indexOf('\n', kVersionPrefixSize);
        if (lf < 0) {
            m_resume = -1;
            throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("Kopfzeile ohne Zeilenende"));
        }
        m_version = QString::fromLatin1(m_data.mid(kVersionPrefixSize, lf - kVersionPrefixSize));
        m_data.remove(0, lf + 1);
        // A header that names 1.0 carries the uncompressed 1.0 text.
        m_v10 = m_version == u"1.0";
        return;
    }
    m_resume = -1;
    QByteArray plain = uncompressBlock(m_data, m_decompressor);
    m_version = QStringLiteral("1.0");
    m_v10 = true;
    m_data = std::move(plain);
}

void ResultFileParser::skipDamage() {
    if (m_resume < 0) {
        m_data.clear();
        m_pos = 0;
    } else {
        m_pos = m_resume;
    }
    m_resume = -1;
}

bool ResultFileParser::atEnd() const { return m_pos >= m_data.size(); }


int ResultFileParser::percent() const {
    if (m_data.isEmpty()) return 100;
    return int(std::lround(100.0 * double(std::min(m_pos, m_data.size())) / double(m_data.size())));
}

ParsedRecord ResultFileParser::next() { return m_v10 ? nextLine() : nextFrame(); }

ParsedRecord ResultFileParser::nextFrame() {
    const qsizetype left = m_data.size() - m_pos;
    m_resume = -1;
    if (left < kFrameLengthSize) {
        throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("Unvollständiger Datensatz am Dateiende"));
    }
    const qsizetype n = qsizetype(bytesToLong(m_data.constData() + m_pos));
    if (n > left - kFrameLengthSize) {
        throw RuntimeError(err::InputPastEndOfFile,
                           QStringLiteral("Datensatzlänge %1 über das Dateiende hinaus").arg(n));
    }
    const QByteArrayView block = QByteArrayView(m_data).sliced(m_pos + kFrameLengthSize, n);
    m_resume = m_pos + kFrameLengthSize + n; // a damaged block still has a sound frame
    const QByteArray text = uncompressBlock(block, m_decompressor);
    m_pos = m_resume;
    m_resume = -1;

    ParsedRecord r;
    const qsizetype lf = text.indexOf('\n');
    r.fieldPart = lf < 0 ? text : text.left(lf);
    r.fields = decodeFieldPart(r.fieldPart);
    if (lf >= 0 && isMarkRecord(r.fields)) {
        const QByteArray tail = text.mid(lf + 1);
        qsizetype pos = 0;
        takeRawParts(r, tail, &pos);
    }
    return r;
}

ParsedRecord ResultFileParser::nextLine() {
    const qsizetype lf = m_data.indexOf('\n', m_pos);
    m_resume = -1;
    if (lf < 0) {
        throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("Datensatz ohne Zeilenende"));
    }
    ParsedRecord r;
    r.fieldPart = m_data.mid(m_pos, lf - m_pos);
    m_pos = lf + 1;
    r.fields = decodeFieldPart(r.fieldPart);
    if (!r.isBlank() && isMarkRecord(r.fields)) takeRawParts(r, m_data, &m_pos);
    return r;
}

} // namespace hvx::resultfile
