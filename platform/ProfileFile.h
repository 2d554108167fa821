#pragma once
// Profile (INI) files with the private-profile behaviour the settings and format files were
// written against: sections and keys found without regard to case, reads cut to the
// caller's buffer, writes that replace a key's line in place, add a key at the end of its
// section or a section at the end of the file, and leave every other byte as it was.
//
// File layout (Windows-1252, lines end CR LF; LF-only lines are read too):
//   lines before the first section  kept, never addressed
//   [Section]                        name between "[" and the last "]", blanks trimmed
//   Key=Value                        blanks around key and value trimmed on reading
//   ;comment, blank lines            carry no key; kept where they are
// A line without "=" is a key with an empty value.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace hvx {

class ProfileFile {
public:
    // What load() found. Every outcome leaves a usable profile; only Loaded and Missing
    // let save() write, so that a file the layer could not read is never replaced.
    enum class LoadResult { Loaded, Missing, TooLarge, Unreadable };
    // What a line of the file is (see the layout above).
    enum class Kind { Blank, Comment, Section, Key };

    // Files above this size read as empty and are never rewritten, and save() writes no
    // profile above it, so that the program never writes a file it could not read back.
    // A settings or format file holds a few KB; the limit keeps a damaged or planted file
    // from costing seconds and hundreds of MB on every start.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    // The read buffer of the original's calls: 256 characters including the terminator.
    static constexpr int DefaultBufferSize = 256;

    ProfileFile() = default;
    // Remembers the path; reads nothing until load().
    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }
    // Reads the file at path(). A missing file is an empty profile that save() creates.
    LoadResult load();
    // Takes the profile from bytes instead of a file (a following save() writes path()).
    void setBytes(const QByteArray& bytes);
    // The file as it would be written.
    QByteArray toBytes() const;
    // Writes the file through a temporary file renamed into place; on failure the old file
    // is untouched and `error` says why. Also fails after a load() that could not read, and
    // when the file would be larger than MaxFileSize.
    bool save(QString* error = nullptr);
    // True when a change was made since load(), setBytes() or save().
    bool isModified() const { return m_modified; }
    // The size of the file as it would be written, in bytes: a writer of many keys can stop
    // once it is above MaxFileSize, as save() will not write it.
    qint64 size() const { return m_size; }

    // GetPrivateProfileString: the value of `key` in `section`, or `defaultValue` (its
    // trailing blanks removed) when the section or the key is missing. A value enclosed in
    // matching single or double quotes loses them. The answer is cut to bufferSize - 1
    // characters (and at a NUL character); bufferSize <= 0 gives an empty text.
    QString getString(const QString& section, const QString& key, const QString& defaultValue = {},
                      int bufferSize = DefaultBufferSize) const;
    // True when the key is present (a present key with an empty value is not the default).
    bool hasKey(const QString& section, const QString& key) const;

    // WritePrivateProfileString with a value: replaces the key's line, or adds the key
    // after the last non-blank line of its section, or adds the section at the end of the
    // file. The value is written as given; line breaks in it start further lines (the
    // settings store ends sections with "\r\n;"), and such a further line that is not
    // blank or a comment is written as a comment, so no value can add keys or sections.
    // Returns false, changing nothing, for a section or key name holding a line break.
    // A run of writes costs time in proportion to what they write, not to the file's size
    // times their number: the index of sections and keys is kept across writes.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // WritePrivateProfileString with a null value: removes the key's line. False when absent.
    bool deleteKey(const QString& section, const QString& key);
    // WritePrivateProfileString with a null key: removes the section header and every line
    // up to the next section, for every section of that name. False when absent.
    bool deleteSection(const QString& section);

    // Section names in file order, as spelled in the file.
    QStringList sectionNames() const;
    // Key names of the section in file order, as spelled in the file.
    QStringList keyNames(const QString& section) const;

private:
    // A line with what it is, read once when the line is made, so that look-ups compare
    // and never parse.
    struct Line {
        QString text; // without the line end
        QString eol;  // "\r\n", "\n", or empty for a last line without one
        Kind kind = Kind::Blank;
        QString key;  // the section or key name upper-cased (as hvx::UCase does); else empty
    };
    static Line makeLine(QString text, QString eol);
    static qint64 sizeOf(const Line& line) { return line.text.size() + line.eol.size(); }
    static std::vector<Line> splitLines(const QString& text);

    // The file as blocks of lines: the first block holds the lines before the first section
    // (it may be empty), every further block a section line and the lines up to the next
    // one. An edit changes one block, so that no other block's line numbers move and the
    // index stays valid across the writes of an update. The const look-ups fill the
    // blocks' key indexes: a ProfileFile is not for use from several threads at once.
    struct Block {
        std::vector<Line> lines; // lines[0] is the section line, except in the first block
        // The first line of each key name (upper-cased) of a long block, made on its first
        // look-up, kept by appends and dropped by edits that move lines. A short block is
        // scanned instead: a formats file has thousands of them.
        mutable QHash<QString, int> keys;
        mutable bool keysIndexed = false;
        // The index after the block's last line that is not blank, where a new key goes;
        // -1 when it is to be found again.
        mutable int tail = -1;
        void linesMoved() {
            keys.clear();
            keysIndexed = false;
            tail = -1;
        }
    };
    static constexpr size_t ScannedBlockLines = 24;

    // Takes the lines as the whole file: splits them into blocks and indexes the sections.
    void setLines(std::vector<Line> lines);
    // The block of the first section of a name, or -1.
    int findSection(const QString& name) const;
    // The line of the first key of a name in the block, or -1.
    int findKey(int block, const QString& key) const;
    int tailOf(const Block& block) const;
    // The last line of the file, or null for an empty file.
    Line* lastLine();

    QString m_path;
    std::vector<Block> m_blocks = std::vector<Block>(1); // never empty
    QHash<QString, int> m_sectionAt; // upper-cased name -> its first section's block
    qint64 m_size = 0;               // of the file as written, in bytes (one per character)
    bool m_modified = false;
    bool m_writable = true;
    // The name asked for last and its answer: readers ask for the keys of one section in a
    // row. Cleared whenever m_sectionAt changes.
    mutable QString m_lastAsked;
    mutable int m_lastAnswer = -1;
};

// The per-call functions of the original. Each reads the file anew; each write reads,
// changes and writes the file as one step while other writers of the same file wait.
// A missing file reads as empty and is created by a write (its folder must exist).

QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const QString& path);
bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path, QString* error = nullptr);
// True also when the key or section was not there.
bool deletePrivateProfileKey(const QString& section, const QString& key, const QString& path,
                             QString* error = nullptr);
bool deletePrivateProfileSection(const QString& section, const QString& path, QString* error = nullptr);
QStringList getPrivateProfileSectionNames(const QString& path);
QStringList getPrivateProfileKeyNames(const QString& section, const QString& path);

// Reads the file, lets `edit` change it and writes it once, holding the file's lock
// (a "<file>.lock" beside it) throughout. Callers that write many keys (a whole settings
// or format file) use this instead of one write per key. Returns true when nothing
// changed or the file was written; false leaves the old file as it was.
bool updateProfileFile(const QString& path, const std::function<void(ProfileFile&)>& edit,
                       QString* error = nullptr);

} // namespace hvx
