#pragma once
// The hexadecimal form in which records carry texts that one byte per character cannot
// hold: every UTF-16 code unit as four hexadecimal digits, nothing between the groups.

#include <QString>

namespace hvx::modUnicode {

// Reads the hexadecimal form back: each group of four digits (either case) from the
// start becomes one UTF-16 code unit; a last group of fewer than four digits is read as
// it stands. A group that is not hexadecimal raises RuntimeError(TypeMismatch).
QString HexToUnicode(const QString& Text);

// Every UTF-16 code unit of the text as four upper-case hexadecimal digits, in order and
// without separators: "Aé" gives "004100E9".
QString UnicodeToHex(const QString& Text);

} // namespace hvx::modUnicode
