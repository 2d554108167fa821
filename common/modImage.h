#pragma once
// A mark's logo from the logo store of the data edition (layout in common/EditionFiles.h).

#include <QByteArray>
#include <QString>

namespace hvx::modImage {

// The logo bytes of the mark whose 4-character logo key is `satzNrBin`, read from the
// store in `folder`: the common store (key's register code 0, logos decompressed) or the
// register's own store (raw bytes). The files are opened anew for every call.
//
// Empty without a box when the mark has no logo: an empty key, an entry number below 1 or
// behind the index, an all-zero entry. A failing step (missing or unreadable file, an entry
// that points outside its data file, a logo that does not decompress) is reported once in
// the program's error box (errorPrompt(), critical, titled "Vantrel") and gives empty bytes.
QByteArray GetImage(const QString& satzNrBin, const QString& folder);

} // namespace hvx::modImage
