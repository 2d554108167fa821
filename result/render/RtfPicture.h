#pragma once
// Pictures in rich text: a raster image as a Windows metafile ("\wmetafile8") whose only
// drawing is one DIB, written and read here without any platform graphics layer.
//
// Metafile layout (all numbers little-endian; sizes count 16-bit words):
//   header   u16 type = 1 (memory), u16 header size = 9, u16 version = 0x0300,
//            u32 file size, u16 objects = 0, u32 largest record, u16 unused = 0
//   record   u32 size, u16 function, parameters (16-bit values in reverse order):
//     SETMAPMODE   0x0103  mode = 8 (anisotropic)
//     SETWINDOWORG 0x020B  y = 0, x = 0
//     SETWINDOWEXT 0x020C  height, width (pixels)
//     STRETCHDIB   0x0F43  u32 raster op SRCCOPY, u16 colour use = 0, source height,
//                          width, y, x, destination height, width, y, x, then the DIB:
//                          BITMAPINFOHEADER (40 bytes, 24 bits, no compression) and
//                          the rows bottom-up, blue-green-red, padded to 4 bytes
//     EOF          0x0000  (size 3)
// The reader also takes the DIB of DIBBITBLT and DIBSTRETCHBLT records and DIBs of
// 1, 4, 8 and 32 bits, as other writers of such metafiles use them.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace hvx::rtfpicture {

namespace wmf {
constexpr quint16 kSetMapMode = 0x0103;
constexpr quint16 kSetWindowOrg = 0x020B;
constexpr quint16 kSetWindowExt = 0x020C;
constexpr quint16 kStretchDib = 0x0F43;
constexpr quint16 kDibBitBlt = 0x0940;
constexpr quint16 kDibStretchBlt = 0x0B41;
constexpr quint16 kEof = 0x0000;
constexpr quint16 kAnisotropic = 8;
constexpr quint32 kSrcCopy = 0x00CC0020;
constexpr int kMaxSide = 32767; // record coordinates are 16-bit
} // namespace wmf

// The metafile of `image` (transparent pixels over white); empty for a null image or a
// side above wmf::kMaxSide.
QByteArray writeMetafile(const QImage& image);
// The first DIB drawn by a metafile, as an RGB image; null (and `error` set) when the
// bytes hold none or are damaged. Never reads outside `bytes`.
QImage readMetafile(const QByteArray& bytes, QString* error = nullptr);

// The nested picture document "{\rtf1\ansi{\pict\picscalexS\picscaleyS\picwW\pichH
// \picwgoalGW\pichgoalGH\wmetafile8 HEX}}" (one line): W and H the size in hundredths of
// a millimetre from the image's resolution, GW and GH its pixels in twips at the
// screen's logical density, HEX the metafile as upper-case hex pairs. Empty when the
// image cannot be written.
QString pictureGroup(const QImage& image, qint16 scale);

// Twips per pixel of the screen the program shows on (15 at 96 DPI; 15 without one).
double twipsPerPixelX();
double twipsPerPixelY();

} // namespace hvx::rtfpicture
