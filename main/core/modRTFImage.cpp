/*
 * Hands the image and scale on to the picture writer rtfpicture::pictureGroup.
 */
#include "main/core/modRTFImage.h"

#include "result/render/RtfPicture.h"

namespace hvx::modRTFImage {

QString PictureToRTF(const QImage& picture, qint16 scale) {
    return rtfpicture::pictureGroup(picture, scale);
}

} // namespace hvx::modRTFImage
