/*
 * Converts a raster image into a Windows metafile in memory and back. writeMetafile flattens the
 * image onto white, builds a 24-bit bitmap and wraps it in records; pictureGroup turns that into
 * hex inside a rich-text group and adds the sizes. In the other direction readMetafile walks the
 * records up to the first one that draws a bitmap and hands its position to readDib, which decodes
 * the pixels. Nothing is kept between calls; failures come back as empty or null results.
 */
#include "result/render/RtfPicture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>
#include <cmath>

namespace hvx::rtfpicture {

namespace {

void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Bounds-checked little-endian reads.
struct Reader {
    const QByteArray& b;
    // Once a read falls outside the buffer this stays false and that read yields 0, so a caller
    // may fetch several fields and test it once afterwards.
    bool ok = true;
    quint32 u32(qsizetype at) {
        if (at < 0 || at + 4 > b.size()) {
            ok = false;
            return 0;
        }
        return qFromLittleEndian<quint32>(b.constData() + at);
    }
    quint16 u16(qsizetype at) {
        if (at < 0 || at + 2 > b.size()) {
            ok = false;
            return 0;
        }
        return qFromLittleEndian<quint16>(b.constData() + at);
    }
};

constexpr qsizetype kHeaderBytes = 18;
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

// Decodes the bitmap whose header starts at `at`; `end` is the end of the record that holds it.
// The Reader guards the buffer as a whole, so the header and the pixel rows are checked against
// `end` here as well.
QImage readDib(Reader& r, qsizetype at, qsizetype end, QString* error) {
    auto fail = [error](const char* why) {
        if (error) *error = QString::fromLatin1(why);
        return QImage();
    };
    const quint32 headerSize = r.u32(at);
    if (!r.ok || headerSize < 40 || at + headerSize > end) return fail("picture: bitmap header damaged");
    const qint32 width = qint32(r.u32(at + 4));
    const qint32 rawHeight = qint32(r.u32(at + 8));
    const quint16 bits = r.u16(at + 14);
    const quint32 compression = r.u32(at + 16);
    quint32 colours = r.u32(at + 32);
    if (!r.ok) return fail("picture: bitmap header damaged");
    if (compression != 0 && !(compression == 3 && bits == 32)) return fail("picture: compressed bitmaps are not read");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return fail("picture: unsupported bit depth");
    const bool topDown = rawHeight < 0;
    // Widened before the sign is turned, because -2147483648 has no positive 32-bit counterpart.
    const qint64 height = topDown ? -qint64(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels) return fail("picture: bitmap size out of range");

    qsizetype pos = at + headerSize;
    if (compression == 3) pos += 12; // the three colour masks of a 32-bit bitfield DIB
    QList<QRgb> palette;
    if (bits <= 8) {
        // Zero stands for a full table and larger counts are cut to it, so a 4-bit bitmap gets at
        // most 16 entries and the loop stays short whatever the header says.
        if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
        for (quint32 i = 0; i < colours; ++i) {
            const quint32 q = r.u32(pos + qsizetype(i) * 4);
            palette.append(qRgb((q >> 16) & 0xFF, (q >> 8) & 0xFF, q & 0xFF));
        }
        pos += qsizetype(colours) * 4;
    } else if (colours > 0 && colours <= 256 && compression == 0) {
        pos += qsizetype(colours) * 4; // an optional palette that true colour ignores
    }
    if (!r.ok) return fail("picture: palette damaged");
    // Rows are padded to whole 32-bit units: 33 pixels of 1 bit give (33 + 31) / 32 = 2 units, or
    // 8 bytes.
    const qint64 stride = ((qint64(width) * bits + 31) / 32) * 4;
    // The loops below read rows through a plain pointer without the Reader; this test is what
    // keeps them inside the record.
    if (pos + stride * height > end) return fail("picture: bitmap data cut short");

    QImage image(width, int(height), QImage::Format_RGB32);
    if (image.isNull()) return fail("picture: out of memory");
    const auto* data = reinterpret_cast<const uchar*>(r.b.constData());
    for (qint64 y = 0; y < height; ++y) {
        const uchar* row = data + pos + (topDown ? y : height - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint32 x = 0; x < width; ++x) {
            switch (bits) {
            case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            case 32: out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); break;
            default: {
                const int perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 gives shift 4 and
                // x = 1 gives shift 0.
                const int shift = (perByte - 1 - x % perByte) * bits;
                const int index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
                out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            }
            }
        }
    }
    return image;
}

double screenDpi(bool horizontal) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const double dpi = horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
            if (dpi > 0) return dpi;
        }
    }
    return 96.0;
}

qint64 himetric(int pixels, int dotsPerMeter) {
    if (dotsPerMeter <= 0) dotsPerMeter = 3780; // 96 DPI
    return qRound64(pixels * 100000.0 / dotsPerMeter);
}

} // namespace

QByteArray writeMetafile(const QImage& source) {
    if (source.isNull() || source.width() > wmf::kMaxSide || source.height() > wmf::kMaxSide) return {};
    QImage image(source.size(), QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        // Flatten transparency onto white, as a copy to a screen context would show it.
        QImage argb = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* out = image.scanLine(y);
            for (int x = 0; x < argb.width(); ++x) {
                const int a = qAlpha(in[x]);
                // Adding 127 rounds the division to the nearest value; alpha 0 gives 255 whatever
                // the colour, and alpha 255 gives the colour unchanged.
                auto blend = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
                out[x * 3] = uchar(blend(qRed(in[x])));
                out[x * 3 + 1] = uchar(blend(qGreen(in[x])));
                out[x * 3 + 2] = uchar(blend(qBlue(in[x])));
            }
        }
    }
    const int w = image.width();
    const int h = image.height();
    const qint64 stride = (qint64(w) * 3 + 3) & ~qint64(3);
    const qint64 dibBytes = 40 + stride * h;
    // In bytes: size and function 6, raster operation 4, colour use 2, eight coordinates 16, then
    // the bitmap. The stride is a multiple of 4, so the sum is even and halves exactly; a 1 by 1
    // image gives 72 bytes, or 36 words.
    const qint64 stretchWords = (6 + 4 + 2 + 16 + dibBytes) / 2;

    QByteArray dib;
    dib.reserve(dibBytes);
    put32(dib, 40);
    put32(dib, quint32(w));
    put32(dib, quint32(h));
    put16(dib, 1);
    put16(dib, 24);
    put32(dib, 0); // no compression
    put32(dib, quint32(stride * h));
    put32(dib, 3780); // 96 DPI
    put32(dib, 3780);
    put32(dib, 0);
    put32(dib, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* in = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            dib.append(char(in[x * 3 + 2]));
            dib.append(char(in[x * 3 + 1]));
            dib.append(char(in[x * 3]));
        }
        for (qint64 pad = qint64(w) * 3; pad < stride; ++pad) dib.append('\0');
    }

    QByteArray records;
    // Writes just the size and the function; the caller must append exactly words - 3 words of
    // parameters, or a reader stepping by size loses its place.
    auto record = [&records](quint32 words, quint16 function) {
        put32(records, words);
        put16(records, function);
    };
    record(4, wmf::kSetMapMode);
    put16(records, wmf::kAnisotropic);
    record(5, wmf::kSetWindowOrg);
    put16(records, 0);
    put16(records, 0);
    record(5, wmf::kSetWindowExt);
    put16(records, quint16(h));
    put16(records, quint16(w));
    record(quint32(stretchWords), wmf::kStretchDib);
    put32(records, wmf::kSrcCopy);
    put16(records, 0); // colours are RGB values
    // Source and destination are the same rectangle and match the window extent set above, so the
    // picture fills the whole window.
    for (int v : {h, w, 0, 0, h, w, 0, 0}) put16(records, quint16(v));
    records += dib;
    record(3, wmf::kEof);

    QByteArray out;
    out.reserve(kHeaderBytes + records.size());
    put16(out, 1);
    put16(out, 9);
    put16(out, 0x0300);
    put32(out, quint32((kHeaderBytes + records.size()) / 2));
    put16(out, 0);
    // The bitmap record is the largest: it has at least 36 words, the others 3 to 5.
    put32(out, quint32(stretchWords));
    put16(out, 0);
    return out + records;
}

QImage readMetafile(const QByteArray& bytes, QString* error) {
    Reader r{bytes};
    const quint16 headerWords = r.u16(2);
    if (!r.ok || headerWords < 9 || (r.u16(0) != 1 && r.u16(0) != 2)) {
        if (error) *error = QStringLiteral("picture: no metafile header");
        return {};
    }
    qsizetype pos = qsizetype(headerWords) * 2;
    while (pos + 6 <= bytes.size()) {
        const quint32 words = r.u32(pos);
        const quint16 function = r.u16(pos + 4);
        // A size below 3 words cannot cover the record's own head, and 0 would keep the loop on
        // the spot; a size past the end of the bytes also ends the walk.
        if (words < 3 || qint64(words) * 2 > bytes.size() - pos) break;
        const qsizetype end = pos + qsizetype(words) * 2;
        qsizetype dibAt = -1;
        if (function == wmf::kStretchDib) dibAt = pos + 6 + 4 + 2 + 16;
        else if (function == wmf::kDibStretchBlt && words > 3 + 2 + 8) dibAt = pos + 6 + 4 + 16;
        else if (function == wmf::kDibBitBlt && words > 3 + 2 + 6) dibAt = pos + 6 + 4 + 12;
        // The first bitmap record decides the result: if it cannot be decoded, later records are
        // not tried.
        if (dibAt >= 0) return readDib(r, dibAt, end, error);
        if (function == wmf::kEof) break;
        pos = end;
    }
    if (error) *error = QStringLiteral("picture: metafile draws no bitmap");
    return {};
}

double twipsPerPixelX() {
    return 1440.0 / screenDpi(true);
}
double twipsPerPixelY() {
    return 1440.0 / screenDpi(false);
}

QString pictureGroup(const QImage& image, qint16 scale) {
    const QByteArray meta = writeMetafile(image);
    if (meta.isEmpty()) return {};
    static const char digits[] = "0123456789ABCDEF";
    QString hex(meta.size() * 2, Qt::Uninitialized);
    QChar* out = hex.data();
    for (const char c : meta) {
        const auto b = uchar(c);
        *out++ = QLatin1Char(digits[b >> 4]);
        *out++ = QLatin1Char(digits[b & 0x0F]);
    }
    // Rich-text numbers are integers: goal sizes of fractional densities are rounded.
    const qint64 goalW = qRound64(image.width() * twipsPerPixelX());
    const qint64 goalH = qRound64(image.height() * twipsPerPixelY());
    // The blank after wmetafile8 ends the control word; the hex starts with digits, which would
    // otherwise be read as part of its number. The scale is written down for the reader and not
    // worked into the sizes.
    return QStringLiteral("{\\rtf1\\ansi{\\pict\\picscalex") + QString::number(scale) + QStringLiteral("\\picscaley") +
           QString::number(scale) + QStringLiteral("\\picw") + QString::number(himetric(image.width(), image.dotsPerMeterX())) +
           QStringLiteral("\\pich") + QString::number(himetric(image.height(), image.dotsPerMeterY())) +
           QStringLiteral("\\picwgoal") + QString::number(goalW) + QStringLiteral("\\pichgoal") + QString::number(goalH) +
           QStringLiteral("\\wmetafile8 ") + hex + QStringLiteral("}}");
}

} // namespace hvx::rtfpicture
