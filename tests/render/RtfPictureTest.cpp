/*
 * Checks the path a bitmap takes into an RTF document: pixels become a metafile, the metafile
 * becomes hex digits inside a picture group, and the writer puts that group where the picture was
 * inserted. The reading direction is checked with whole metafiles, which must give back equal
 * pixels, and with damaged ones, which must give a null image.
 */
#include "result/render/RtfPicture.h"
#include "result/render/clsRTF.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// The three channels follow different slopes over x and y, so swapped channels, flipped rows or a
// shifted column change the picture.
QImage sample(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 2 % 256, y * 5 % 256, (x + y) % 256));
    return image;
}

QString hexOf(const QString& group) {
    // 12 is the length of the searched control word with its backslash and closing space; the 2
    // below takes off the closing braces.
    const qsizetype at = group.indexOf(QStringLiteral("\\wmetafile8 ")) + 12;
    return group.mid(at, group.size() - at - 2);
}

} // namespace

TEST(RtfPictureTest, GroupOfA100By50Bitmap) {
    const QString group = rtfpicture::pictureGroup(sample(100, 50), 100);
    EXPECT_TRUE(group.startsWith(QStringLiteral("{\\rtf1\\ansi{\\pict\\picscalex100\\picscaley100\\picw2646\\pich1323"
                                                 "\\picwgoal1500\\pichgoal750\\wmetafile8 ")));
    EXPECT_TRUE(group.endsWith(QStringLiteral("}}")));
    const QString hex = hexOf(group);
    const QByteArray meta = rtfpicture::writeMetafile(sample(100, 50));
    EXPECT_EQ(hex.size(), meta.size() * 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(hex).hasMatch());
    EXPECT_EQ(QByteArray::fromHex(hex.toLatin1()), meta);
}

TEST(RtfPictureTest, MetafileRoundTripsThePixels) {
    const QImage image = sample(7, 5); // rows that need padding
    const QByteArray meta = rtfpicture::writeMetafile(image);
    // header, map mode, window origin and extent, the bitmap, end
    EXPECT_EQ(meta.size(), 18 + 8 + 10 + 10 + 28 + 40 + 24 * 5 + 6);
    QString error;
    const QImage back = rtfpicture::readMetafile(meta, &error);
    ASSERT_FALSE(back.isNull()) << error.toStdString();
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
}

TEST(RtfPictureTest, DamagedMetafilesAreRefused) {
    const QByteArray meta = rtfpicture::writeMetafile(sample(10, 10));
    // The full file has 440 bytes, so the cuts fall at nothing, in the header, in the records
    // before the bitmap, in the bitmap's info header and in the pixels.
    for (qsizetype cut : {0, 10, 40, 80, 300}) {
        QString error;
        EXPECT_TRUE(rtfpicture::readMetafile(meta.left(cut), &error).isNull()) << cut;
        EXPECT_FALSE(error.isEmpty());
    }
    QByteArray huge = meta;
    // Low byte of the little-endian width in the info header: 10 becomes 127, which needs 3840
    // bytes of rows where 320 are present.
    huge[18 + 28 + 28 + 4] = char(0x7F); // width far beyond the data
    EXPECT_TRUE(rtfpicture::readMetafile(huge).isNull());
}

TEST(RtfPictureTest, WriterKeepsEachPictureAtItsPlace) {
    clsRTF rtf;
    rtf.setSelText(QStringLiteral("a"));
    EXPECT_TRUE(rtf.InsertPicture(sample(2, 2)));
    EXPECT_TRUE(rtf.Text().endsWith(clsRTF::kPicturePlaceholder));
    rtf.setSelText(QStringLiteral("b"));
    EXPECT_TRUE(rtf.Text().endsWith(clsRTF::kPicturePlaceholder.toString() + QStringLiteral(" b")));
    EXPECT_TRUE(rtf.InsertPicture(sample(3, 1)));
    EXPECT_FALSE(rtf.InsertPicture(QImage()));
    const QString doc = rtf.TextRTF();
    const qsizetype first = doc.indexOf(rtfpicture::pictureGroup(sample(2, 2), 100));
    const qsizetype second = doc.indexOf(rtfpicture::pictureGroup(sample(3, 1), 100));
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_FALSE(doc.contains(clsRTF::kPicturePlaceholder));
}
