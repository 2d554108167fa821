#include "result/files/ResultFileParser.h"

#include "result/files/ChunkWorkers.h"
#include "result/files/ResultFileFormat.h"

#include "platform/Vb.h"

#include <cmath>
#include <memory>
#include <system_error>

namespace hvx::resultfile {

bool ParsedRecord::isBlank() const {
    for (char c : fieldPart)
        if (c != ' ') return false;
    return true;
}

namespace {

// A batch of frames decoded ahead: bounded in records and in compressed bytes, so that
// memory stays small next to the file while every core gets enough to do.
constexpr size_t kAheadRecords = 8192;
constexpr qsizetype kAheadBytes = qsizetype(8) << 20;

} // namespace

bool isMarkRecord(const QStringList& fields) {
    const double k = vb::Val(field(fields, 3));
    return k != 0 && !std::isnan(k);
}

void takeRawParts(ParsedRecord& record, QByteArrayView source, qsizetype* pos) {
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
        if (take > 0) *parts[i] = source.sliced(*pos, take).toByteArray();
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
        waitForNextBatch(); // it reads the data
        m_nextBatch = {};
        m_data.clear();
        m_pos = 0;
        m_ahead.clear();
        m_aheadNext = 0;
    } else {
        m_pos = m_resume;
        // The damaged frame decoded ahead is behind us now.
        if (m_aheadNext < m_ahead.size() && m_ahead[m_aheadNext].error) ++m_aheadNext;
    }
    m_resume = -1;
}

bool ResultFileParser::atEnd() const { return m_pos >= m_data.size(); }


int ResultFileParser::percent() const {
    if (m_data.isEmpty()) return 100;
    return int(std::lround(100.0 * double(std::min(m_pos, m_data.size())) / double(m_data.size())));
}

const ParsedRecord& ResultFileParser::next() { return m_v10 ? nextLine() : nextFrame(); }

ParsedRecord recordOfFrameText(QByteArrayView text) {
    ParsedRecord r;
    const qsizetype lf = text.indexOf('\n');
    r.fieldPart = (lf < 0 ? text : text.first(lf)).toByteArray();
    r.fields = decodeFieldPart(r.fieldPart);
    if (lf >= 0 && isMarkRecord(r.fields)) {
        qsizetype pos = 0;
        takeRawParts(r, text.sliced(lf + 1), &pos);
    }
    return r;
}

const ParsedRecord& ResultFileParser::nextFrame() {
    m_resume = -1;
    if (m_aheadNext >= m_ahead.size()) takeBatch();
    const Ahead& a = m_ahead[m_aheadNext];
    if (a.error) {
        // The parser stays where it was: calling again fails again.
        m_resume = a.resume;
        throw *a.error;
    }
    m_pos = a.end;
    ++m_aheadNext;
    return a.record;
}

ResultFileParser::~ResultFileParser() { waitForNextBatch(); }

void ResultFileParser::waitForNextBatch() {
    if (m_nextBatch.valid()) m_nextBatch.wait();
}

void ResultFileParser::takeBatch() {
    m_aheadNext = 0;
    // The batch stored last goes with the next decoding, which frees it first: its texts
    // were allocated there, and freeing them on the caller's thread would contend for
    // those threads' heaps while they decode.
    auto done = std::make_shared<std::vector<Ahead>>(std::move(m_ahead));
    m_ahead.clear();
    if (m_nextBatch.valid() && m_nextFrom == m_pos) {
        m_ahead = m_nextBatch.get();
    } else {
        waitForNextBatch();
        m_nextBatch = {};
        m_ahead = decodeBatch(m_pos);
    }
    // The batch after this one is decoded while the caller stores this one.
    const Ahead& last = m_ahead.back();
    if (!last.error && last.end < m_data.size()) {
        m_nextFrom = last.end;
        try {
            m_nextBatch = std::async(std::launch::async, [this, from = last.end, done] {
                done->clear();
                return decodeBatch(from);
            });
        } catch (const std::system_error&) {
            m_nextBatch = {}; // no thread to be had: decoded when it is needed
        }
    }
}

std::vector<ResultFileParser::Ahead> ResultFileParser::decodeBatch(qsizetype from) const {
    std::vector<Ahead> batch;
    // Find the frames first (their lengths chain them); a frame that runs past the end
    // ends the batch as its failure.
    qsizetype pos = from, bytes = 0;
    do {
        Ahead a;
        const qsizetype left = m_data.size() - pos;
        if (left < kFrameLengthSize) {
            a.error = RuntimeError(err::InputPastEndOfFile, QStringLiteral("Unvollständiger Datensatz am Dateiende"));
            batch.push_back(std::move(a));
            break;
        }
        const qsizetype n = qsizetype(bytesToLong(m_data.constData() + pos));
        if (n > left - kFrameLengthSize) {
            a.error = RuntimeError(err::InputPastEndOfFile,
                                   QStringLiteral("Datensatzlänge %1 über das Dateiende hinaus").arg(n));
            batch.push_back(std::move(a));
            break;
        }
        pos += kFrameLengthSize + n;
        bytes += n;
        a.end = pos;
        batch.push_back(std::move(a));
    } while (pos < m_data.size() && batch.size() < kAheadRecords && bytes < kAheadBytes);
    runInChunks(batch.size(), [&](size_t first, size_t last) {
        mq::Decompressor decompressor;
        for (size_t i = first; i < last; ++i) {
            Ahead& a = batch[i];
            if (a.error) continue;
            const qsizetype start = (i == 0 ? from : batch[i - 1].end) + kFrameLengthSize;
            try {
                const QByteArrayView block = QByteArrayView(m_data).sliced(start, a.end - start);
                QByteArrayView text;
                const int rc = decompressor.uncompressView(block, text, maxPlainLength(block.size()));
                if (rc != mq::Ok) throw RuntimeError(rc, blockErrorDescription(rc));
                a.record = recordOfFrameText(text);
            } catch (const RuntimeError& e) {
                a.error = e;
                a.resume = a.end; // a damaged block still has a sound frame
                continue;
            } catch (const std::bad_alloc&) {
                a.error = RuntimeError(err::OutOfMemory);
                a.resume = a.end;
                continue;
            }
            if (!m_prepare || a.record.var.isEmpty()) continue;
            try {
                m_prepare(a.record, decompressor);
            } catch (...) {
                // A preparation is a saving only: the loader does the work itself then.
                a.record.prepared = false;
            }
        }
    });
    return batch;
}

const ParsedRecord& ResultFileParser::nextLine() {
    const qsizetype lf = m_data.indexOf('\n', m_pos);
    m_resume = -1;
    if (lf < 0) {
        throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("Datensatz ohne Zeilenende"));
    }
    ParsedRecord& r = m_line;
    r = ParsedRecord();
    r.fieldPart = m_data.mid(m_pos, lf - m_pos);
    m_pos = lf + 1;
    r.fields = decodeFieldPart(r.fieldPart);
    if (!r.isBlank() && isMarkRecord(r.fields)) takeRawParts(r, m_data, &m_pos);
    return r;
}

} // namespace hvx::resultfile
