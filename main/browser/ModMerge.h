#pragma once
// The merge of two hit lists of a result into a new list, by the three regions of the
// two-circle picture: A hits only in list 1, B hits in both, C hits only in list 2.
//
// What must stay true:
// - A mark is one id text (exact, case matters), wherever its register slot: a mark of
//   list 1 has a partner in list 2 when list 2 holds the same id in any slot. Every
//   region uses this one rule.
// - The new list holds each id once. A mark met a second time (a duplicate in a source
//   list, or its partner in the union) is settled against the copy already taken: the
//   hit with the later data state (or the one updated online) supplies the fields and the
//   answers are combined; when the copy already taken wins it stays as it is.
// - The new list is built aside and appended to the result only when the merge succeeds:
//   a refusal, a "No", an error or an overflow leaves the result's lists as they were.
// - Online costs of the new list are the sum over the source lists that contributed,
//   each list counted once, in Currency.
// - Ids are matched through hash tables, so the cost grows with n + m, not n × m.

#include "result/model/clsDefinitionen.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace hvx {

class clsResult;
class ErrorPrompt;

namespace ModMerge {

// What the merge dialog hands over when Merge is pressed.
struct Input {
    qint16 liste1 = 0;
    qint16 liste2 = 0;
    // Three characters for A, B and C: "1" ticked, "0" not ("010", "111", "101" ...).
    QString regionKey;
    // The new list's name; trimmed here.
    QString name;
    // hvx_sortierung_Marke or hvx_sortierung_RegNr to sort the new list; Default: no sort.
    hvxSortierung sort = hvx_sortierung_Default;
    // Remove both source lists afterwards.
    bool loeschen = false;
};

enum class End {
    Merged,           // new list appended (or, with nothing to take and "Yes", sources removed)
    StoppedByMessage, // nothing to take: the message was shown, nothing changed
    StoppedByNo,      // nothing to take, the user kept the source lists: nothing changed
    StoppedByError,   // an error (overflow included) was reported: nothing changed
};

struct Outcome {
    End end = End::StoppedByError;
    qint16 newList = 0; // the appended list's number; 0 when none was appended
};

// Rebuilds the result tree: the list to select (0: keep the selection) and the flag the
// tree rebuild takes. May be empty.
using BuildTreePort = std::function<void(qint16 selectList, bool flag)>;

// Runs the merge on `result`. Boxes go through `prompt` (texts in `sprache`, "DE" or
// "EN"); errors are reported there and never leave this call.
Outcome Merge(clsResult& result, const Input& input, ErrorPrompt& prompt, const QString& sprache,
              const BuildTreePort& buildTree = {});

// The combined answer of two hits of the same mark: Ja over Hinweis over Nein over the
// rest, which gives Unbeantwortet (answers 8 and 9 too).
hvx_Antwort CombinedAnswer(hvx_Antwort a, hvx_Antwort b);

// The text of the error box of a stopped merge.
QString ErrorText(int number, const QString& description);

} // namespace ModMerge
} // namespace hvx
