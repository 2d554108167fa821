#pragma once
// Splits the bytes of a result file (either version) into records. Knows nothing of the
// result model: the loader stores what it returns. Every size the file states is checked
// against the bytes that are really there before anything is allocated or sliced.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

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

    bool isBlank() const;
};

class ResultFileParser {
public:
    // `whole` is the complete file.
    explicit ResultFileParser(QByteArray whole);

    // Detects the version and prepares the data. Throws RuntimeError for a header line
    // without line end and for a version 1.0 file that does not decompress.
    void open();

    // "1.0", or the version text of the header line.
    const QString& version() const { return m_version; }
    bool isVersion10() const { return m_v10; }

    bool atEnd() const;

    // The next record. Throws RuntimeError for damaged data: a frame that runs past the
    // end, a block that does not decompress, a last line without line end. After a throw
    // the parser stays where it was (calling again fails again) until skipDamage().
    ParsedRecord next();
    // Goes on behind the damage that the last throw reported: past a damaged frame, or to
    // the end where nothing further can be found (also after a failed open()).
    void skipDamage();

    // Progress through the data, 0..100.
    int percent() const;
    // Bytes of record data: the frames of 1.5, the decompressed text of 1.0.
    qsizetype dataSize() const { return m_data.size(); }

private:
    ParsedRecord nextFrame();
    ParsedRecord nextLine();

    QByteArray m_data;
    qsizetype m_pos = 0;
    qsizetype m_resume = -1; // where skipDamage() goes; -1: to the end
    QString m_version;
    bool m_v10 = false;
    mq::Decompressor m_decompressor; // one inflate state for every record
};

// Takes the raw parts of a mark record from `source` starting at `*pos` and advances it.
void takeRawParts(ParsedRecord& record, const QByteArray& source, qsizetype* pos);
// True when fields 2 and 3 make the record a mark record (field 3 not 0).
bool isMarkRecord(const QStringList& fields);

} // namespace hvx::resultfile
