#pragma once
// The "MQ" compressed text form in which every compressed file and record of the
// system is stored:
//
//   "MQ" | plain length in characters, ASCII decimal | "," | zlib stream (RFC 1950)
//
// The marker is written upper case and read in either case; the reader looks for the ","
// within the first 50 characters after the marker. The plain text's characters are
// single Windows-1252 bytes, so "characters" and "bytes" count alike.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

struct z_stream_s;

namespace hvx {

namespace mq {

// LastError numbers of the compression control.
enum Error : int {
    Ok = 0,
    OutOfMemory = 15,    // also: a stated length above the limit, refused before allocating
    TooLong = 16,        // the stream holds more than the stated length
    Other = 19,
    Corrupt = 21,
    MissingMarker = 20,
};

// Stated lengths above this are refused (Error OutOfMemory) without allocating: a file
// can state any length.
constexpr qsizetype kMaxPlainLength = qsizetype(512) * 1024 * 1024;

bool hasMarker(const QByteArray& data);

// The compressed form of `plain` (Windows-1252 bytes). Raises nothing; empty input
// gives "MQ0," followed by the zlib stream of nothing.
QByteArray compress(const QByteArray& plain, int* error = nullptr);

// Decompresses `source` into `plain`. Returns Ok or an Error; on failure `plain` is
// left untouched. `maxLength` bounds the stated length.
int uncompress(const QByteArray& source, QByteArray& plain, qsizetype maxLength = kMaxPlainLength);

// What the result model relies on: compressed data comes back decompressed, anything
// without the marker comes back unchanged. `error` (if given) gets the error number,
// and a damaged stream also gives the data unchanged.
QByteArray uncompressOrSame(const QByteArray& data, int* error = nullptr);

// A deflate state kept for many texts. Setting up a state costs far more than deflating
// one short record, so a writer of many records keeps one of these. Each text is deflated
// from a reset state; a Standard state gives the very bytes compress() gives.
class Compressor {
public:
    enum class State {
        // zlib's default window and memory level: the bytes of compress().
        Standard,
        // For many texts of a few hundred bytes: a 4 KB window, a small hash table and
        // the fixed Huffman codes of the deflate format. Resetting the standard state
        // clears a 64 KB table for each text, which costs more than deflating it, and a
        // short text gains little from codes of its own while every reader has to build
        // their tables again. The stream is standard zlib that every inflater reads; only
        // matches further back than the window are not found.
        SmallTexts,
    };
    explicit Compressor(State state = State::Standard);
    ~Compressor();
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    QByteArray compress(QByteArrayView plain, int* error = nullptr);
    // The same text, with the bytes [storedFrom, storedTo) put into the stream as they are
    // (deflate's stored blocks) and the rest deflated: for a text that carries data which
    // is compressed already, where a second deflate costs time and gains nothing. Still
    // one standard zlib stream of the whole text; an empty range deflates everything.
    QByteArray compress(QByteArrayView plain, qsizetype storedFrom, qsizetype storedTo, int* error = nullptr);

private:
    std::unique_ptr<z_stream_s> m_zs;
    State m_state;
    bool m_ready = false;
    bool m_storing = false; // the state was last set to store (level 0)
};

// The inflate state for many texts, as Compressor for reading: same results as uncompress().
class Decompressor {
public:
    Decompressor();
    ~Decompressor();
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    int uncompress(QByteArrayView source, QByteArray& plain, qsizetype maxLength = kMaxPlainLength);
    // The same, without a text of its own: on Ok `plain` shows the plain bytes inside this
    // object, valid until its next call. For a reader that only converts them.
    int uncompressView(QByteArrayView source, QByteArrayView& plain, qsizetype maxLength = kMaxPlainLength);

private:
    // Inflates into `out` (at least the stated length plus kSlack bytes); `produced` gets
    // the plain length on Ok.
    int inflateInto(QByteArrayView source, char* out, qsizetype room, qsizetype length, qsizetype start,
                    qsizetype& produced);
    std::unique_ptr<z_stream_s> m_zs;
    bool m_ready = false;
    QByteArray m_scratch; // the plain bytes of short texts, reused
};

} // namespace mq

// The compression control as the program's forms used it: texts in, texts out, with
// LastError. Texts carry the bytes one character each through Windows-1252.
class ZlibString {
public:
    bool ZlibCompress(const QString& source, QString& destination);
    // Source and destination may be the same object. Without the marker nothing is
    // decompressed, the destination is left as it was and LastError is 20.
    bool ZlibUncompress(const QString& source, QString& destination);
    int LastError() const { return m_lastError; }

private:
    int m_lastError = 0;
};

} // namespace hvx
