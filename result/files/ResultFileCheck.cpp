#include "result/files/ResultFileCheck.h"

#include "result/files/ResultFileParser.h"

#include <new>

namespace hvx::resultfile {

bool isResultFile(const QByteArray& content) {
    if (content.isEmpty()) return false;
    try {
        ResultFileParser parser(content);
        parser.open();
        while (!parser.atEnd())
            if (parser.next().rawPartError) return false;
        return true;
    } catch (const RuntimeError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace hvx::resultfile
