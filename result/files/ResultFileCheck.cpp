/*
 * Parses a whole result file without keeping anything and folds parse errors, a damaged raw part
 * and exhausted memory into the one answer NotAResultFile.
 */
#include "result/files/ResultFileCheck.h"

#include "result/files/ResultFileParser.h"

#include <new>

namespace hvx::resultfile {

CheckOutcome checkResultFile(const QByteArray& content, const std::function<bool(int percent)>& poll) {
    if (content.isEmpty()) return CheckOutcome::NotAResultFile;
    try {
        ResultFileParser parser(content);
        parser.open();
        while (!parser.atEnd()) {
            if (parser.next().rawPartError) return CheckOutcome::NotAResultFile;
            // The poll follows the parsed record, so a stop asked for after the last record still
            // answers Stopped.
            if (poll && !poll(parser.percent())) return CheckOutcome::Stopped;
        }
        return CheckOutcome::ResultFile;
    } catch (const RuntimeError&) {
        return CheckOutcome::NotAResultFile;
    } catch (const std::bad_alloc&) {
        return CheckOutcome::NotAResultFile;
    }
}

bool isResultFile(const QByteArray& content) { return checkResultFile(content) == CheckOutcome::ResultFile; }

} // namespace hvx::resultfile
