#include "common/ZlibString.h"

#include "platform/Ansi.h"

#include <zlib.h>

#include <limits>

namespace hvx {
namespace mq {
namespace {

constexpr qsizetype kCommaWindow = 50;

bool markerAt(QByteArrayView data) {
    return data.size() >= 2 && (data[0] == 'M' || data[0] == 'm') && (data[1] == 'Q' || data[1] == 'q');
}

// Finds the stated length and the stream's start. False when the header is malformed.
bool parseHeader(QByteArrayView data, qsizetype& length, qsizetype& streamStart) {
    const qsizetype window = std::min<qsizetype>(data.size(), 2 + kCommaWindow);
    const qsizetype comma = data.first(window).indexOf(',', 2);
    if (comma < 0) return false;
    QByteArray digits = data.sliced(2, comma - 2).toByteArray().trimmed();
    if (digits.isEmpty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    // Leading zeros state nothing; only the significant digits can overflow.
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == '0') ++first;
    digits.remove(0, first);
    if (digits.size() > 18) {
        length = std::numeric_limits<qsizetype>::max(); // beyond every limit
    } else {
        length = qsizetype(digits.toLongLong());
    }
    streamStart = comma + 1;
    return true;
}

} // namespace

bool hasMarker(const QByteArray& data) { return markerAt(data); }

QByteArray compress(const QByteArray& plain, int* error) { return Compressor().compress(plain, error); }

int uncompress(const QByteArray& source, QByteArray& plain, qsizetype maxLength) {
    return Decompressor().uncompress(source, plain, maxLength);
}

Compressor::Compressor(State state) : m_zs(std::make_unique<z_stream>()), m_state(state) {}

Compressor::~Compressor() {
    if (m_ready) deflateEnd(m_zs.get());
}

QByteArray Compressor::compress(QByteArrayView plain, int* error) {
    uLongf bound = compressBound(uLong(plain.size()));
    QByteArray stream;
    try {
        stream.resize(qsizetype(bound));
    } catch (const std::bad_alloc&) {
        if (error) *error = OutOfMemory;
        return {};
    }
    // A reset state deflates exactly as a fresh one, so the bytes of a standard state are
    // those of compress2().
    z_stream& zs = *m_zs;
    int rc = Z_OK;
    if (m_ready) {
        rc = deflateReset(&zs);
    } else if (m_state == State::SmallTexts) {
        // 2^12 window; memory level 4: a 4 KB hash table and 1,024 symbols a block, so
        // a record of a few hundred bytes still fits one block.
        rc = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 12, 4, Z_DEFAULT_STRATEGY);
    } else {
        rc = deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    }
    if (rc == Z_OK) {
        m_ready = true;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
        zs.avail_in = uInt(plain.size());
        zs.next_out = reinterpret_cast<Bytef*>(stream.data());
        zs.avail_out = uInt(bound);
        rc = deflate(&zs, Z_FINISH);
        rc = rc == Z_STREAM_END ? Z_OK : (rc == Z_OK ? Z_BUF_ERROR : rc);
    }
    if (rc != Z_OK) {
        if (error) *error = rc == Z_MEM_ERROR ? OutOfMemory : Other;
        return {};
    }
    stream.truncate(qsizetype(zs.total_out));
    if (error) *error = Ok;
    QByteArray block = "MQ" + QByteArray::number(plain.size()) + ',';
    block += stream;
    return block;
}

Decompressor::Decompressor() : m_zs(std::make_unique<z_stream>()) {}

Decompressor::~Decompressor() {
    if (m_ready) inflateEnd(m_zs.get());
}

int Decompressor::uncompress(QByteArrayView source, QByteArray& plain, qsizetype maxLength) {
    if (!markerAt(source)) return MissingMarker;
    qsizetype length = 0, start = 0;
    if (!parseHeader(source, length, start)) return Other;
    if (length > maxLength) return OutOfMemory;

    QByteArray out;
    try {
        out.resize(length);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    z_stream& zs = *m_zs;
    if (m_ready) {
        if (inflateReset(&zs) != Z_OK) return Other;
    } else {
        if (inflateInit(&zs) != Z_OK) return Other;
        m_ready = true;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.constData() + start));
    zs.avail_in = uInt(source.size() - start);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(length);
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        // Output full before the stream ended: either more data than stated, or the end
        // marker is all that is left. Probe one more byte to tell.
        char extra;
        zs.next_out = reinterpret_cast<Bytef*>(&extra);
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        if (rc != Z_STREAM_END) {
            return zs.avail_out == 0 ? TooLong : Corrupt;
        }
    }
    const qsizetype produced = qsizetype(zs.total_out);
    switch (rc) {
    case Z_STREAM_END: break;
    case Z_MEM_ERROR: return OutOfMemory;
    case Z_DATA_ERROR:
    case Z_NEED_DICT:
    case Z_BUF_ERROR: return Corrupt; // truncated or damaged stream
    default: return Other;
    }
    if (produced > length) return TooLong;
    out.truncate(produced);
    plain = std::move(out);
    return Ok;
}

QByteArray uncompressOrSame(const QByteArray& data, int* error) {
    QByteArray plain;
    const int rc = uncompress(data, plain);
    if (error) *error = rc;
    return rc == Ok ? plain : data;
}

} // namespace mq



bool ZlibString::ZlibCompress(const QString& source, QString& destination) {
    int error = mq::Ok;
    const QByteArray packed = mq::compress(toAnsi(source), &error);
    m_lastError = error;
    if (error != mq::Ok) return false;
    destination = fromAnsi(packed);
    return true;
}

bool ZlibString::ZlibUncompress(const QString& source, QString& destination) {
    QByteArray plain;
    m_lastError = mq::uncompress(toAnsi(source), plain);
    if (m_lastError != mq::Ok) return false;
    destination = fromAnsi(plain);
    return true;
}


} // namespace hvx
