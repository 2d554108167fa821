#pragma once
// Working state of the similarity searches that outlives one call: the codes the
// similarity server gave (it has no side effects, so a pair is rated once) and the row
// passes of index parts that run ahead on their own threads while the search object
// works through the parts in their order.

#include "search/clsCollection.h"

#include "platform/Progress.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <future>
#include <map>
#include <memory>
#include <mutex>

class Similarity;

namespace hvx {

struct PendingPasses;

// Codes of Filter(Wort1, Wort2, Typ), shared by the threads of a search. Bounded: a shard
// is emptied when it grows past its share of kMaxEntries, which changes no result.
class FilterCache {
public:
    static constexpr qsizetype kMaxEntries = 500000; // about 60 MB of keys
    // The code for the pair, from the cache or from the server.
    qint32 rate(const Similarity& server, const QString& Wort1, const QString& Wort2, qint32 Typ);
    void clear();

private:
    // Sharded by the key's hash, so that threads rating different words rarely wait.
    static constexpr int kShards = 64;
    struct Shard {
        std::mutex mutex;
        QHash<QString, qint32> codes;
    };
    std::array<Shard, kShards> m_shards;
};

// What the row pass of one index part collected (steps up to the check of the identical
// hits); the word-by-word check and the filing stay with the search object.
struct SimilarityRows {
    enum class State { Done, Cancelled, Failed };
    State state = State::Done;
    clsCollection identical, similar, firstWord;
    bool checkIdentical = false; // the identical hits are still to be checked against the part
};

// The id restrictions of a narrowed similarity run: " where (id='a' or …) and " for each
// 250 entries of the earlier list in its order, ids as escaped literals; a list whose end
// falls on a full batch (or an empty one) gets a last batch that matches nothing.
QStringList restrictionBatches(const clsCollection& earlier);

struct SimilarityState {
    FilterCache cache;
    // Row passes started ahead, by register, part and statement. A future's destructor
    // waits for its thread, so none outlives the search object.
    std::map<QString, std::future<std::shared_ptr<SimilarityRows>>> ahead;
    // Stop request of the passes in `ahead`, apart from the user's cancel: a run that ends
    // early (an error box answered Abort) leaves passes nobody will take.
    std::shared_ptr<CancelToken> aheadStop;
    // The passes from the register's index while their rating runs on the cores.
    std::shared_ptr<PendingPasses> pending;
    // The pass key of part 0 when the passes were started before the parts' identical
    // searches; the call for part 0 then takes them instead of starting its own.
    QString startedKey;
    bool speedUps = true; // off: every row asks the server, parts run one after another

    SimilarityState() = default;
    SimilarityState(const SimilarityState&) = delete;
    SimilarityState& operator=(const SimilarityState&) = delete;
    // The passes read the cache and the server: they stop and end before anything goes.
    ~SimilarityState() { dropAhead(); }

    // Stops the passes running ahead and waits for them; their rows are not wanted.
    void dropAhead() {
        if (aheadStop) aheadStop->requestCancel();
        ahead.clear();
        pending.reset();
        aheadStop.reset();
        startedKey.clear();
    }
};

} // namespace hvx
