#pragma once
// One line of a protocol file. A protocol is read line by line (each line led by its date
// and time, and the order or instance it belongs to); a server's message may carry line
// breaks and tabs of its own (libpq's hint lines, the "LINE 1: …" and caret lines of a
// statement error), which would start lines without that lead. They become blanks.

#include <QString>

namespace hvx {

inline QString protocolLine(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029) c = u' ';
    }
    return text;
}

} // namespace hvx
