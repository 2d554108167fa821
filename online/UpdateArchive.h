#pragma once
// Unpacking of a downloaded program update archive into a staging folder. Stricter than
// the logo archives: the archive comes from outside and its files are installed later,
// so every entry must be a plain file whose name, once its folders are dropped, is a flat
// name that occurs once; absolute names, ".." and links are refused, and the total size
// is capped before anything is written.

#include "common/UpdatePackage.h"

#include <QByteArray>
#include <QString>

namespace hvx::UpdateArchive {

// Unpacks `archive` (without its verification trailer) into the existing, empty folder
// `folder`. None, or UnsafeEntry, TooLarge, BadArchive or WriteFailed; after a refusal
// the folder may hold part of the files and is the caller's to remove.
update::Fault Unpack(const QByteArray& archive, const QString& folder, qint64 maxTotal);

} // namespace hvx::UpdateArchive
