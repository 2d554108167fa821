#pragma once
// Reading a mark's full-text record and logo from the maker's in-house full-text store,
// for marks whose hit list entry arrived without a record.
//
// The store is the in-house database server (one catalog per register, table t_Position:
// file number, byte position and length of record and logo) and a folder of full-text
// files "VTRD<register><file>.HVX" and logo files "LGO<register><file>.HVX". Outside the
// maker's network there is neither: the database port (common/InHouseDatabase.h) is off
// unless the program installs a backend, and the folder is unset, so every read ends in
// the error box as it would when the server cannot be reached.
//
// Positions and lengths come from the database and are trusted no further than the file:
// a record or logo that does not lie wholly inside its file is a read error, reported like
// any other, and never stored as zero bytes.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace hvx {

class ErrorPrompt;

namespace volltextstore {

// Where the full-text and logo files lie; empty (the default) means no folder.
void setVolltextFolder(const QString& folder);
QString volltextFolder();

// The identifier with every blank removed, upper-cased: "ir 123 456" -> "IR123456".
QString lookupKey(const QString& Id);

struct Register {
    QString code;     // two digits, as in file names
    QString database; // catalog of the in-house server
};
// "DE" and "DD" -> 15/Index_DE, "IR" -> 35, "EU" -> 45, "CH" -> 55; nothing else.
std::optional<Register> registerFor(const QString& key);

// The file part of a file number: "" for Null, three digits below 1000, else the number.
// Throws RuntimeError for a value that is no number.
QString filePart(const QVariant& number);

// What a read delivered. The flags say which parts were read; the record can have been
// read when the user aborts at the logo, and is then stored though the result is false.
struct Record {
    QByteArray stringFix; // the first 100 bytes (fewer when the record is shorter)
    QByteArray stringVar; // the rest, as stored (compressed)
    QByteArray imageData; // the logo, empty when the mark has none
    bool recordRead = false;
    bool logoRead = false;
};

// Looks the mark up and reads record and logo. True when both have been read; false
// when there is no position row, no length or a length of 0, when the record could not
// be read, or when the user chose Abort in the error box (title "clsMarken.ReadVolltext",
// Abort/Retry/Ignore). Retry repeats the failed step; Ignore goes on without it.
bool readVolltext(const QString& Id, ErrorPrompt& prompt, Record* out);

} // namespace volltextstore
} // namespace hvx
