#pragma once
// A picture (as a rule a mark's logo) as a small rich-text document that holds nothing
// but that picture at a given scale, for the hit lists of the print layout. The same
// picture writer as the renderers' (result/render/RtfPicture.h).

#include <QImage>
#include <QString>
#include <QtGlobal>

namespace hvx::modRTFImage {

// "{\rtf1\ansi{\pict\picscalexS\picscaleyS...\wmetafile8 HEX}}" with S = `scale` percent
// in both directions. Empty for a null image or one too large for a metafile.
QString PictureToRTF(const QImage& picture, qint16 scale);

} // namespace hvx::modRTFImage
