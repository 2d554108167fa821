#pragma once
// Splits the bytes of a result file (either version) into records. Knows nothing of the
// result model: the loader stores what it returns. Every size the file states is checked
// against the bytes that are really there before anything is allocated or sliced.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/ZlibString.h"
#include "platform/RuntimeError.h"

namespace hvx::resultfile {

struct ParsedRecord {
    QByteArray fieldPart; // as read, before "^" is turned back; for error messages
    QStringList fields;   // "|"-separated, "^" read as CR LF
    // Raw parts of a mark record (fields 16, 17 and 18 give their lengths). A length
    // larger than what is left yields what is there.
    QByteArray fix, var, image;
    // A raw-part length that is no usable count (negative, out of range); the parts from
    // that one on are empty. The loader reports it as a failed step.
    std::optional<RuntimeError> rawPartError;

    // What the parser's preparation (see ResultFileParser::setPreparation) found in the
    // variable part; `prepared` stays false where none ran.
    bool prepared = false;
    QString unicodeMarke; // the Unicode mark text, empty when the record has none
    QString inhaberName;  // the first owner's name as clsMarken::InhaberName gives it

    bool isBlank() const;
};

// Work on a mark record's raw parts done on the decoding threads; it must touch nothing
// but the record and the decompressor it is handed (which belongs to its thread).
using RecordPreparation = std::function<void(ParsedRecord&, mq::Decompressor&)>;

class ResultFileParser {
public:
    // `whole` is the complete file.
    explicit ResultFileParser(QByteArray whole);
    ~ResultFileParser();
    ResultFileParser(const ResultFileParser&) = delete;
    ResultFileParser& operator=(const ResultFileParser&) = delete;

    // Detects the version and prepares the data. Throws RuntimeError for a header line
    // without line end and for a version 1.0 file that does not decompress.
    void open();

    // "1.0", or the version text of the header line.
    const QString& version() const { return m_version; }
    bool isVersion10() const { return m_v10; }

    bool atEnd() const;

    // The next record, valid until the next call. Throws RuntimeError for damaged data: a
    // frame that runs past the end, a block that does not decompress, a last line without
    // line end. After a throw the parser stays where it was (calling again fails again)
    // until skipDamage(). Records stay with the parser so that their memory is given back
    // on the decoding threads that allocated it, not on the caller's.
    const ParsedRecord& next();
    // Goes on behind the damage that the last throw reported: past a damaged frame, or to
    // the end where nothing further can be found (also after a failed open()).
    void skipDamage();

    // Runs `prepare` on every mark record of a version 1.5 file before next() hands it out.
    // Records of 1.5 files are decoded ahead on several threads, in runs of consecutive
    // frames taken as threads come free; a record whose decoding failed is reported by
    // next() in its turn, as if it had been decoded then. Set before the first next().
    void setPreparation(RecordPreparation prepare) { m_prepare = std::move(prepare); }

    // Progress through the data, 0..100.
    int percent() const;
    // Bytes of record data: the frames of 1.5, the decompressed text of 1.0.
    qsizetype dataSize() const { return m_data.size(); }

private:
    // A frame decoded ahead: the record, or the failure next() reports for it.
    struct Ahead {
        ParsedRecord record;
        std::optional<RuntimeError> error;
        qsizetype end = 0;     // where the data goes on behind the frame
        qsizetype resume = -1; // for a failure: where skipDamage() goes; -1: to the end
    };
    class Decoder; // the decoding threads and the runs of frames they decoded

    const ParsedRecord& nextFrame();
    const ParsedRecord& nextLine();
    void stopDecoding();

    QByteArray m_data;
    qsizetype m_pos = 0;
    qsizetype m_resume = -1; // where skipDamage() goes; -1: to the end
    QString m_version;
    bool m_v10 = false;
    mq::Decompressor m_decompressor; // for a version 1.0 file's one block
    RecordPreparation m_prepare;
    std::unique_ptr<Decoder> m_decoder;
    const std::vector<Ahead>* m_run = nullptr; // the run of decoded frames next() reads from
    size_t m_inRun = 0;                        // the entry of m_run that stands at m_pos
    size_t m_runNext = 0;                      // the run after m_run
    ParsedRecord m_line; // the record nextLine() read last
};

// The record of a frame's decoded text (the field part, and for a mark record its raw parts).
ParsedRecord recordOfFrameText(QByteArrayView text);

// Takes the raw parts of a mark record from `source` starting at `*pos` and advances it.
void takeRawParts(ParsedRecord& record, QByteArrayView source, qsizetype* pos);
// True when fields 2 and 3 make the record a mark record (field 3 not 0).
bool isMarkRecord(const QStringList& fields);

} // namespace hvx::resultfile
