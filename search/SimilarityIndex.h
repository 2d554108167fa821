#pragma once
// The rows a similarity statement reads from a register's index parts, kept in memory.
//
// The statement of a similarity term does not hold the search word (every row is rated
// by the caller), so its rows are the same for every word: read once, they serve every
// later search of the register. The index keeps them as integers: per part the (mark,
// word) pairs in the order the database returned them, and one table of the distinct
// words of all parts, so that a search rates each distinct word once, on several
// threads, and then only walks integer arrays. Texts live in a few large buffers, not
// one heap string per word or id.

#include "platform/Database.h"
#include "platform/Progress.h"
#include "search/CoreRun.h"
#include "similarity/CandidateScreen.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Similarity;

namespace hvx {

// Where one index part is read from: its connection string and the file whose stamp
// (platform fileStamp) tells whether the rows read earlier are still those of the part.
struct IndexPartSource {
    int part = 0;
    QString connectionString;
    QString file;
};

// The search's guard with the stop request of work running on other threads added; the
// guard itself without a stop request (or without a guard).
std::shared_ptr<const db::StatementGuard> withStop(const std::shared_ptr<const db::StatementGuard>& guard,
                                                   const std::shared_ptr<const CancelToken>& stop);

class SimilarityIndex {
public:
    // Outcome of a word against the search word, as the row pass files it.
    enum class Kind : std::uint8_t { None, Identical, Contains, Similar };

    struct Part {
        int part = 0;
        // Every id of the part once, each behind one character that holds its length.
        // A row leads straight to its mark's id, and the length lies beside the id: a
        // search touches two places per hit, not four, and those were memory misses.
        QString idText;
        std::vector<std::uint32_t> rowId; // per row in the database's order: where its id starts
        // The rows of each word of the register's table, ascending: a search visits only
        // the rows of the words it found, not every row.
        std::vector<std::uint32_t> wordRowStart; // word w: wordRows[wordRowStart[w], wordRowStart[w + 1])
        std::vector<std::uint32_t> wordRows;
        // The part's bit in wordParts() (every bit beyond 16 parts).
        std::uint16_t bit = 0xFFFF;
        // The id that starts at `at` (a value of rowId).
        QStringView idAt(std::uint32_t at) const {
            return QStringView(idText).mid(qsizetype(at) + 1, qsizetype(idText.at(qsizetype(at)).unicode()));
        }
        // Asks for the memory that idAt(at) or rowId[row] will read, ahead of the read.
        void prefetchId(std::uint32_t at) const { __builtin_prefetch(idText.constData() + at); }
        void prefetchRow(std::uint32_t row) const { __builtin_prefetch(rowId.data() + row); }
    };

    // The words found against one search word: only those, not an entry per word of the
    // register, which would be fresh memory for every search.
    struct Rating {
        std::vector<std::uint32_t> found; // the words whose kind is not None, ascending
        std::vector<Kind> kind;           // per word found
        std::vector<std::uint8_t> code;   // per word found: the similarity server's code where Similar
        std::vector<QString> text;        // per word found: what the caller's describe() made of it
    };
    // What the caller files for a word found, made on the cores as the word is found.
    using Describe = std::function<QString(const QString& word, Kind kind, std::uint8_t code)>;

    // The index of `statement` over the parts, from the cache when the parts' files are
    // unchanged, else read now (four parts at a time, each on its own thread and
    // connection, while `pump` keeps the window alive). Null when a part cannot be read
    // (the caller then runs the statement itself and shows the error) or on a stop request.
    static std::shared_ptr<const SimilarityIndex> obtain(const QString& statement, const std::vector<IndexPartSource>& parts,
                                                         const std::shared_ptr<const db::StatementGuard>& guard,
                                                         const std::shared_ptr<const CancelToken>& stop,
                                                         const std::function<void()>& pump);
    // Empties the cache (tests; a changed edition is noticed by itself).
    static void dropCache();

    std::size_t wordCount() const { return m_wordStart.empty() ? 0 : m_wordStart.size() - 1; }
    QString word(std::uint32_t w) const {
        return m_wordText.mid(qsizetype(m_wordStart[w]), qsizetype(m_wordStart[w + 1] - m_wordStart[w]));
    }
    const Part* part(int number) const;
    // Per word, the bits of the parts that have rows of it: most words of a search's hits
    // lie in one or two parts, and a part that looked at each of them in its own row
    // table would wait for memory ten times as often.
    const std::vector<std::uint16_t>& wordParts() const { return m_wordParts; }
    // Word w as the server compares it (the low byte of each unit, up to a 0 byte).
    std::string_view bytes(std::size_t w) const {
        return std::string_view(m_wordBytes).substr(m_byteStart[w], m_byteStart[w + 1] - m_byteStart[w]);
    }

    // Rates every distinct word against `term` as the row pass does (identical, holding
    // the term, or the server's code for Filter(word, term, Typ)), on several threads.
    // False when `cancelled` turned true before the end. With `describe`, each word found
    // also gets its text in Rating::text.
    bool rate(const QString& term, qint32 Typ, const ::Similarity& server, const std::function<bool()>& cancelled,
              Rating& out, const Describe& describe = nullptr) const;

    // rate in two halves: the rating starts on the helper threads at once, and the thread
    // that made the object finishes it later, after work of its own. The index, the server
    // and what `cancelled` and `describe` read must stay until then.
    class Rater {
    public:
        Rater(const SimilarityIndex& index, const QString& term, qint32 Typ, const ::Similarity& server,
              std::function<bool()> cancelled, Describe describe);
        ~Rater();
        // Joins the rating and fills `out`; false as rate says.
        bool finish(Rating& out);

    private:
        struct Run;
        std::unique_ptr<Run> m_run;
    };

private:
    // Reads the parts and builds the index; null as obtain() says.
    static std::shared_ptr<SimilarityIndex> build(const QString& statement, const std::vector<IndexPartSource>& parts,
                                                  const std::shared_ptr<const db::StatementGuard>& guard,
                                                  const std::shared_ptr<const CancelToken>& stop,
                                                  const std::function<void()>& pump);

    QString m_wordText;
    std::vector<std::uint32_t> m_wordStart;
    std::string m_wordBytes; // each word as the server compares it (low bytes)
    std::vector<std::uint32_t> m_byteStart;
    std::vector<sim::ScreenKey> m_keys; // per word, for the screen in front of the server
    std::vector<std::uint16_t> m_wordParts;
    std::vector<Part> m_parts;
};

} // namespace hvx
