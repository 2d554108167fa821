#include "common/ZlibString.h"

#include "platform/Ansi.h"

#include <zlib.h>

#include <algorithm>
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

QByteArray Compressor::compress(QByteArrayView plain, int* error) { return compress(plain, 0, 0, error); }

QByteArray Compressor::compress(QByteArrayView plain, qsizetype storedFrom, qsizetype storedTo, int* error) {
    storedFrom = std::clamp<qsizetype>(storedFrom, 0, plain.size());
    storedTo = std::clamp<qsizetype>(storedTo, storedFrom, plain.size());
    const bool storing = storedTo > storedFrom;
    const int strategy = m_state == State::SmallTexts ? Z_FIXED : Z_DEFAULT_STRATEGY;
    // Enough for deflating in one go (fixed codes can exceed compressBound by an eighth);
    // grown should a text still need more.
    QByteArray stream;
    try {
        stream.resize(qsizetype(compressBound(uLong(plain.size()))) + plain.size() / 8 + 64);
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
        rc = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 12, 4, strategy);
    } else {
        rc = deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    }
    if (rc == Z_OK) m_ready = true;
    const auto setLevel = [&](bool store) {
        if (rc != Z_OK || store == m_storing) return;
        rc = deflateParams(&zs, store ? 0 : Z_DEFAULT_COMPRESSION, strategy);
        if (rc == Z_OK) m_storing = store;
    };
    // Deflates `part` with `flush`, growing the stream while it runs out of room.
    const auto pump = [&](QByteArrayView part, int flush) {
        if (rc != Z_OK) return;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        zs.avail_in = uInt(part.size());
        for (;;) {
            zs.next_out = reinterpret_cast<Bytef*>(stream.data()) + zs.total_out;
            zs.avail_out = uInt(stream.size() - qsizetype(zs.total_out));
            rc = deflate(&zs, flush);
            if (flush == Z_FINISH && rc == Z_STREAM_END) {
                rc = Z_OK;
                return;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR) return;
            if (zs.avail_out != 0 && zs.avail_in == 0 && flush != Z_FINISH) {
                rc = Z_OK;
                return;
            }
            if (zs.avail_out != 0) { // no progress with room left: cannot happen with sound input
                rc = Z_BUF_ERROR;
                return;
            }
            try {
                stream.resize(stream.size() * 2);
            } catch (const std::bad_alloc&) {
                rc = Z_MEM_ERROR;
                return;
            }
        }
    };
    // A reset keeps the level the last text ended with.
    setLevel(false);
    if (!storing) {
        pump(plain, Z_FINISH);
    } else {
        const bool tail = storedTo < plain.size();
        pump(plain.first(storedFrom), Z_NO_FLUSH);
        pump({}, Z_BLOCK); // the level changes between blocks
        setLevel(true);
        pump(plain.sliced(storedFrom, storedTo - storedFrom), tail ? Z_NO_FLUSH : Z_FINISH);
        if (tail) {
            pump({}, Z_BLOCK);
            setLevel(false);
            pump(plain.sliced(storedTo), Z_FINISH);
        }
    }
    if (rc != Z_OK) {
        if (error) *error = rc == Z_MEM_ERROR ? OutOfMemory : Other;
        m_ready = false; // a failed state is not trusted again
        m_storing = false;
        deflateEnd(&zs);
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

namespace {
// Room beyond the stated length: zlib decodes with its fast loop only while 258 bytes of
// output are free, so without it the last 258 bytes of every text (most of a record) go
// through the slow one. It also shows a stream that holds more than stated.
constexpr qsizetype kSlack = 320;
// Texts up to this length are inflated into the reused buffer and copied out.
constexpr qsizetype kScratchLength = qsizetype(64) * 1024;
} // namespace

int Decompressor::inflateInto(QByteArrayView source, char* out, qsizetype room, qsizetype length, qsizetype start,
                              qsizetype& produced) {
    z_stream& zs = *m_zs;
    if (m_ready) {
        if (inflateReset(&zs) != Z_OK) return Other;
    } else {
        if (inflateInit(&zs) != Z_OK) return Other;
        m_ready = true;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.constData() + start));
    zs.avail_in = uInt(source.size() - start);
    zs.next_out = reinterpret_cast<Bytef*>(out);
    zs.avail_out = uInt(room);
    const int rc = inflate(&zs, Z_FINISH);
    produced = qsizetype(zs.total_out);
    // More than stated, however the stream goes on (or fails) behind that.
    if (produced > length) return TooLong;
    switch (rc) {
    case Z_STREAM_END: return Ok;
    case Z_MEM_ERROR: return OutOfMemory;
    case Z_DATA_ERROR:
    case Z_NEED_DICT:
    case Z_BUF_ERROR: return Corrupt; // truncated or damaged stream
    default: return Other;
    }
}

int Decompressor::uncompressView(QByteArrayView source, QByteArrayView& plain, qsizetype maxLength) {
    if (!markerAt(source)) return MissingMarker;
    qsizetype length = 0, start = 0;
    if (!parseHeader(source, length, start)) return Other;
    if (length > maxLength) return OutOfMemory;
    if (length > kScratchLength) {
        // Long texts get a buffer of their own, which this object keeps until the next call.
        QByteArray own;
        const int rc = uncompress(source, own, maxLength);
        if (rc != Ok) return rc;
        m_scratch = std::move(own);
        plain = m_scratch;
        return Ok;
    }
    try {
        // A long text's buffer is not kept for the short ones.
        if (m_scratch.size() < length + kSlack || m_scratch.size() > 2 * (kScratchLength + kSlack))
            m_scratch = QByteArray(std::max<qsizetype>(length + kSlack, 4096), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    qsizetype produced = 0;
    const int rc = inflateInto(source, m_scratch.data(), length + kSlack, length, start, produced);
    if (rc != Ok) return rc;
    plain = QByteArrayView(m_scratch.constData(), produced);
    return Ok;
}

int Decompressor::uncompress(QByteArrayView source, QByteArray& plain, qsizetype maxLength) {
    if (!markerAt(source)) return MissingMarker;
    qsizetype length = 0, start = 0;
    if (!parseHeader(source, length, start)) return Other;
    if (length > maxLength) return OutOfMemory;
    if (length <= kScratchLength) {
        // Inflated with room to spare and copied into a text of its exact length, so that
        // a text kept long holds no spare room.
        QByteArrayView view;
        const int rc = uncompressView(source, view, maxLength);
        if (rc != Ok) return rc;
        QByteArray out;
        try {
            out = view.toByteArray();
        } catch (const std::bad_alloc&) {
            return OutOfMemory;
        }
        plain = std::move(out);
        return Ok;
    }
    QByteArray out;
    try {
        out.resize(length + kSlack);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    qsizetype produced = 0;
    const int rc = inflateInto(source, out.data(), length + kSlack, length, start, produced);
    if (rc != Ok) return rc;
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
