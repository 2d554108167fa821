#pragma once
// Our reader of rich text into a QTextDocument: what our writer emits and what records
// and stored files carry. It knows the font and colour tables, character formats (font,
// size, bold, italic, underline, colour), paragraphs with alignment, indents, tab stops
// (left, right, centred, decimal) and rules above and below, escapes, "\uN" with its
// fallback, "\'hh" and raw bytes as Windows-1252, and pictures (the metafile DIB of our
// picture writer). Destinations it does not show ({\*...}, style sheet, info, objects,
// field instructions) are skipped.
//
// Input is untrusted: size, group depth and the number of paragraphs and format runs are
// bounded, nothing is fetched, embedded objects and fields never run. A read is one edit
// of the document and takes time in proportion to its input. Damage never aborts the
// program: what cannot be read is dropped and named in the result.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextFormat>

class QTextDocument;

namespace hvx {

// Block properties the reader sets for a paragraph rule (\brdrt, \brdrb): a line above or
// below the paragraph, as wide as the paragraph.
enum RtfBlockProperty {
    RtfBorderTop = QTextFormat::UserProperty + 0x100,
    RtfBorderBottom,
};

struct RtfReadLimits {
    qsizetype maxInput = 64 * 1024 * 1024;       // characters
    int maxDepth = 128;                          // nested groups
    qsizetype maxPictureBytes = 32 * 1024 * 1024; // all pictures of one document together
    qsizetype maxParagraphs = 100000;            // paragraphs of one document
    qsizetype maxRuns = 400000;                  // pieces of text in one character format
};

enum class RtfReadOutcome {
    Ok,
    TooLarge, // nothing read
    TooDeep,  // read up to the group that nested too deep
    TooLong,  // read up to the paragraph or format run beyond the limits
};

struct RtfReadResult {
    RtfReadOutcome outcome = RtfReadOutcome::Ok;
    // What was passed over and why, one line each ("picture: ...").
    QStringList dropped;
    bool ok() const { return outcome == RtfReadOutcome::Ok; }
};

class RtfReader {
public:
    // Replaces the content of `document`. Picture images become resources of the
    // document, named "rtfpicture:<n>".
    static RtfReadResult read(const QString& rtf, QTextDocument& document, const RtfReadLimits& limits = {});
    // The same for stored bytes: every byte is a Windows-1252 character.
    static RtfReadResult readBytes(const QByteArray& rtf, QTextDocument& document,
                                   const RtfReadLimits& limits = {});
};

} // namespace hvx
