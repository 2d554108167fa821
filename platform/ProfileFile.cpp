/*
 * Reads, queries and edits a profile file of sections and key=value lines, keeping the text of the
 * lines an edit does not touch. The lines are grouped in blocks: block 0 holds what stands before
 * the first section, and each later block begins with its section line. Lookups go from section
 * name to block and from key to line, both by upper-cased name. The section map, the last answer,
 * the key index, the tail and the total size are derived from the lines, so every edit must update
 * or reset them. The free functions work on a fresh object per call, and the writing ones hold a
 * lock from load to save.
 */
#include "platform/ProfileFile.h"

#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "platform/FileLock.h"
#include "platform/SpecialFolders.h"

#include <QFileInfo>
#include <QLockFile>

#include <iterator>

namespace hvx {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The blanks the original's profile routines trimmed: C isspace, not Unicode spaces
// (a non-breaking space is part of a value).
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// Texts crossed a C interface: everything from a NUL character on was never seen.
QString cutAtNul(const QString& s) {
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

using Kind = ProfileFile::Kind;

struct Parsed {
    Kind kind = Kind::Blank;
    QString name;
    QString value;
};

Parsed parseLine(const QString& text) {
    const QString t = trimBlanks(text);
    if (t.isEmpty()) return {Kind::Blank, {}, {}};
    if (t.startsWith(u';')) return {Kind::Comment, {}, {}};
    if (t.startsWith(u'[')) {
        // The last "]" closes the name, so "[a]b]" is the section "a]b". Without any "]" the line
        // is read as a key instead.
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) return {Kind::Section, trimBlanks(t.mid(1, close - 1)), {}};
    }
    // Only the first "=" divides: "a=b=c" is key "a" with value "b=c". A line without one is a key
    // with an empty value.
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) return {Kind::Key, t, {}};
    return {Kind::Key, trimBlanks(t.left(eq)), trimBlanks(t.mid(eq + 1))};
}

bool hasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// The file's lock; a missing folder is reported as such rather than as a lock failure.
std::unique_ptr<QLockFile> lockProfile(const QString& path, QString* error) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        if (error) *error = QStringLiteral("folder does not exist: %1").arg(path);
        return nullptr;
    }
    return lockBeside(path, error);
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

ProfileFile::Line ProfileFile::makeLine(QString text, QString eol) {
    // Parsed first, because the next statement moves the text away. The line keeps its spelling;
    // only the lookup key is upper-cased.
    const Parsed p = parseLine(text);
    Line line{std::move(text), std::move(eol), p.kind, {}};
    if (p.kind == Kind::Section || p.kind == Kind::Key) line.key = UCase(p.name);
    return line;
}

// Text and line end are kept apart, so joining them again gives back the input. "a\r\nb" becomes
// "a" with CR LF and "b" with no line end; a lone CR stays inside its line's text.
std::vector<ProfileFile::Line> ProfileFile::splitLines(const QString& text) {
    static const QString Lf = QStringLiteral("\n");
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', start);
        if (lf < 0) {
            lines.push_back(makeLine(text.mid(start), {}));
            break;
        }
        const bool cr = lf > start && text[lf - 1] == u'\r';
        const qsizetype end = cr ? lf - 1 : lf;
        lines.push_back(makeLine(text.mid(start, end - start), cr ? CrLf : Lf));
        start = lf + 1;
    }
    return lines;
}

void ProfileFile::setLines(std::vector<Line> lines) {
    m_blocks.clear();
    // Block 0 exists even when the file starts with a section or is empty, so section blocks are
    // numbered from 1.
    m_blocks.emplace_back();
    m_sectionAt.clear();
    // A null text marks the remembered answer as void.
    m_lastAsked = QString();
    m_size = 0;
    for (Line& line : lines) {
        m_size += sizeOf(line);
        if (line.kind == Kind::Section) {
            // The first section of a name is the one addressed.
            if (!m_sectionAt.contains(line.key)) m_sectionAt.insert(line.key, int(m_blocks.size()));
            m_blocks.emplace_back();
        }
        m_blocks.back().lines.push_back(std::move(line));
    }
}

// Starts from an empty, unwritable state. A file that is too large or unreadable stays that way,
// so save() cannot replace it with the empty content held here.
ProfileFile::LoadResult ProfileFile::load() {
    setLines({});
    m_modified = false;
    m_writable = false;
    QByteArray bytes;
    switch (readFileBounded(m_path, MaxFileSize, &bytes)) {
    case BoundedRead::Ok: break;
    // A missing file may be written: this is how a new one comes into being.
    case BoundedRead::Missing: m_writable = true; return LoadResult::Missing;
    case BoundedRead::TooLarge: return LoadResult::TooLarge;
    default: return LoadResult::Unreadable;
    }
    setLines(splitLines(fromAnsi(bytes)));
    m_writable = true;
    return LoadResult::Loaded;
}

void ProfileFile::setBytes(const QByteArray& bytes) {
    setLines(splitLines(fromAnsi(bytes)));
    m_modified = false;
    m_writable = true;
}

QByteArray ProfileFile::toBytes() const {
    QString text;
    text.reserve(m_size);
    for (const Block& block : m_blocks)
        for (const Line& line : block.lines) text += line.text + line.eol;
    return toAnsi(text);
}

bool ProfileFile::save(QString* error) {
    if (!m_writable) {
        if (error) *error = QStringLiteral("%1 could not be read and is left as it is").arg(m_path);
        return false;
    }
    if (m_size > MaxFileSize) {
        if (error) {
            *error = QStringLiteral("%1 would be %2 bytes, more than the %3 a profile file may hold, and is left as it is")
                         .arg(m_path)
                         .arg(m_size)
                         .arg(MaxFileSize);
        }
        return false;
    }
    if (!writeFileAtomically(m_path, toBytes(), error)) return false;
    // Cleared only after the write succeeded; after a failure the changes still count as unsaved.
    m_modified = false;
    return true;
}

// Returns the block of the first section with this name, or -1. Asking again with the same
// spelling skips the upper-casing and the map; a miss is remembered too.
int ProfileFile::findSection(const QString& name) const {
    if (!m_lastAsked.isNull() && name == m_lastAsked) return m_lastAnswer;
    m_lastAnswer = m_sectionAt.value(UCase(name), -1);
    // A null name is stored as an empty one, since null means that nothing is remembered.
    m_lastAsked = name.isNull() ? QStringLiteral("") : name;
    return m_lastAnswer;
}

int ProfileFile::findKey(int block, const QString& key) const {
    if (block < 0) return -1;
    const Block& b = m_blocks[size_t(block)];
    const QString folded = UCase(key);
    const int count = int(b.lines.size());
    if (b.lines.size() <= ScannedBlockLines) {
        for (int i = 1; i < count; ++i)
            if (b.lines[size_t(i)].kind == Kind::Key && b.lines[size_t(i)].key == folded) return i;
        return -1;
    }
    if (!b.keysIndexed) {
        b.keys.clear();
        for (int i = 1; i < count; ++i) {
            const Line& line = b.lines[size_t(i)];
            if (line.kind == Kind::Key && !b.keys.contains(line.key)) b.keys.insert(line.key, i);
        }
        b.keysIndexed = true;
    }
    return b.keys.value(folded, -1);
}

// Gives the position after the last line that is not blank, worked out on demand while it is
// negative. A section line, one key and two blanks make 4 lines and a tail of 2. It never falls
// below 1, so the section line stays in front.
int ProfileFile::tailOf(const Block& block) const {
    if (block.tail < 0) {
        int tail = int(block.lines.size());
        while (tail > 1 && block.lines[size_t(tail - 1)].kind == Kind::Blank) --tail;
        block.tail = tail;
    }
    return block.tail;
}

// Blocks without lines are passed over, as block 0 may be one; null means the file has no lines at
// all.
ProfileFile::Line* ProfileFile::lastLine() {
    for (auto b = m_blocks.rbegin(); b != m_blocks.rend(); ++b)
        if (!b->lines.empty()) return &b->lines.back();
    return nullptr;
}

bool ProfileFile::hasKey(const QString& section, const QString& key) const {
    const QString s = trimBlanks(cutAtNul(section)), k = trimBlanks(cutAtNul(key));
    return findKey(findSection(s), k) >= 0;
}

QString ProfileFile::getString(const QString& section, const QString& key, const QString& defaultValue,
                               int bufferSize) const {
    if (bufferSize <= 0) return {};
    const QString s = trimBlanks(cutAtNul(section)), k = trimBlanks(cutAtNul(key));
    const int block = findSection(s);
    const int at = findKey(block, k);
    QString out;
    if (at < 0) {
        // A default loses only its trailing spaces and keeps its quotes, unlike a value from the
        // file.
        out = cutAtNul(defaultValue);
        while (out.endsWith(u' ')) out.chop(1);
    } else {
        // The value is parsed from the line's text again, because the line stores only its folded
        // name.
        out = cutAtNul(parseLine(m_blocks[size_t(block)].lines[size_t(at)].text).value);
        // Takes off one matching pair of quotes; the length check keeps a lone quote character
        // from counting as both ends.
        if (out.size() >= 2 && (out[0] == u'"' || out[0] == u'\'') && out.back() == out[0])
            out = out.mid(1, out.size() - 2);
    }
    // The buffer size counts a closing NUL, so a size of 5 returns at most 4 characters.
    return out.left(bufferSize - 1);
}

bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString s = trimBlanks(cutAtNul(section)), k = trimBlanks(cutAtNul(key));
    // Refused before anything is changed, so the file does not count as modified.
    if (hasLineBreak(s) || hasLineBreak(k)) return false;
    const int block = findSection(s);
    const int at = findKey(block, k);
    // An existing key keeps the spelling it has in the file.
    const QString name = at >= 0 ? parseLine(m_blocks[size_t(block)].lines[size_t(at)].text).name : k;

    // A value with line breaks yields several lines. Those after the first become comments, so
    // they cannot act as keys or sections: "1\nb=2" for key "a" is stored as "a=1" and ";b=2".
    std::vector<Line> chunk = splitLines(name + u'=' + cutAtNul(value) + CrLf);
    // Where the chunk's last line that is not blank lies: the chunk's first line never is.
    int chunkTail = 1;
    for (size_t i = 1; i < chunk.size(); ++i) {
        if (chunk[i].kind != Kind::Blank && chunk[i].kind != Kind::Comment)
            chunk[i] = makeLine(u';' + chunk[i].text, chunk[i].eol);
        if (chunk[i].kind != Kind::Blank) chunkTail = int(i) + 1;
    }
    qint64 chunkSize = 0;
    for (const Line& line : chunk) chunkSize += sizeOf(line);
    // A key whose line reads as a section line ("[a=b]") starts a section: the blocks are
    // made anew, as they would be when the file is read again.
    const bool startsSection = chunk[0].kind == Kind::Section;

    if (at >= 0) {
        Block& b = m_blocks[size_t(block)];
        Line& old = b.lines[size_t(at)];
        // An identical line leaves the modified flag alone, which spares updateProfileFile the
        // write.
        if (chunk.size() == 1 && old.text == chunk[0].text) return true;
        if (!old.eol.isEmpty()) {
            chunkSize += old.eol.size() - chunk[0].eol.size();
            chunk[0].eol = old.eol; // an LF-only file keeps its line ends
        }
        // The old line's size must be taken before the new line replaces it.
        m_size += chunkSize - sizeOf(old);
        old = std::move(chunk[0]);
        if (chunk.size() > 1) {
            b.lines.insert(b.lines.begin() + at + 1, std::make_move_iterator(chunk.begin() + 1),
                           std::make_move_iterator(chunk.end()));
            // The lines below the key have moved down, so remembered positions in this block no
            // longer hold.
            b.linesMoved();
        }
    } else if (block >= 0) {
        Block& b = m_blocks[size_t(block)];
        // The new key goes in front of the blank lines that set this section off from the next.
        const int tail = tailOf(b); // after the section's last line that is not blank
        Line& last = b.lines[size_t(tail - 1)];
        // Without a line end here, "a=1" at the end of the file and a new "b=2" would run together
        // as "a=1b=2".
        if (last.eol.isEmpty()) {
            last.eol = CrLf;
            m_size += CrLf.size();
        }
        m_size += chunkSize;
        const Line& first = chunk[0];
        // Every line after the tail is blank: no key's line number moves.
        if (b.keysIndexed && first.kind == Kind::Key && !b.keys.contains(first.key)) b.keys.insert(first.key, tail);
        b.lines.insert(b.lines.begin() + tail, std::make_move_iterator(chunk.begin()),
                       std::make_move_iterator(chunk.end()));
        // The tail moves along without a new scan: from 2, a chunk of one line takes it to 3.
        b.tail = tail + chunkTail;
    } else {
        if (Line* last = lastLine(); last && last->eol.isEmpty()) {
            last->eol = CrLf;
            m_size += CrLf.size();
        }
        Block& b = m_blocks.emplace_back();
        b.lines.reserve(chunk.size() + 1);
        b.lines.push_back(makeLine(u'[' + s + u']', CrLf));
        m_size += sizeOf(b.lines.front()) + chunkSize;
        b.lines.insert(b.lines.end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
        b.tail = 1 + chunkTail;
        m_sectionAt.insert(b.lines.front().key, int(m_blocks.size()) - 1);
        // The lookup above remembered -1 for this very name, which would hide the new section.
        m_lastAsked = QString();
    }
    if (startsSection) {
        std::vector<Line> lines;
        for (Block& b : m_blocks)
            lines.insert(lines.end(), std::make_move_iterator(b.lines.begin()), std::make_move_iterator(b.lines.end()));
        setLines(std::move(lines));
    }
    m_modified = true;
    return true;
}

// Removes only the first key of that name; a later duplicate in the section then becomes the one
// found. Returns false when there was none.
bool ProfileFile::deleteKey(const QString& section, const QString& key) {
    const QString s = trimBlanks(cutAtNul(section)), k = trimBlanks(cutAtNul(key));
    const int block = findSection(s);
    const int at = findKey(block, k);
    if (at < 0) return false;
    Block& b = m_blocks[size_t(block)];
    m_size -= sizeOf(b.lines[size_t(at)]);
    b.lines.erase(b.lines.begin() + at);
    b.linesMoved();
    m_modified = true;
    return true;
}

// Removes every section of that name, although lookups reach only the first; otherwise the next
// one would take its place.
bool ProfileFile::deleteSection(const QString& section) {
    const QString folded = UCase(trimBlanks(cutAtNul(section)));
    // One pass: every block is kept or dropped once, however many sections share the name.
    bool removed = false;
    std::vector<Block> kept;
    kept.reserve(m_blocks.size());
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        // Block 0 is always kept: it has no section line and may be empty, so front() must not be
        // called on it.
        if (b > 0 && m_blocks[b].lines.front().key == folded) {
            removed = true;
            for (const Line& line : m_blocks[b].lines) m_size -= sizeOf(line);
        } else {
            kept.push_back(std::move(m_blocks[b]));
        }
    }
    m_blocks = std::move(kept); // every block was moved into `kept` or dropped
    // With nothing dropped the blocks keep their numbers, and the section map still holds.
    if (!removed) return false;
    m_sectionAt.clear();
    m_lastAsked = QString();
    // Blocks behind a dropped one have moved up, so the map is built anew, again with the first of
    // each name.
    for (int b = 1; b < int(m_blocks.size()); ++b)
        if (!m_sectionAt.contains(m_blocks[size_t(b)].lines.front().key))
            m_sectionAt.insert(m_blocks[size_t(b)].lines.front().key, b);
    m_modified = true;
    return true;
}

// Names come in file order and in the file's spelling, repeated ones included.
QStringList ProfileFile::sectionNames() const {
    QStringList names;
    for (size_t b = 1; b < m_blocks.size(); ++b) names << parseLine(m_blocks[b].lines.front().text).name;
    return names;
}

// Lists the keys of the first section of that name, duplicates included; an unknown section gives
// an empty list.
QStringList ProfileFile::keyNames(const QString& section) const {
    QStringList names;
    const int block = findSection(trimBlanks(cutAtNul(section)));
    if (block < 0) return names;
    for (const Line& line : m_blocks[size_t(block)].lines)
        if (line.kind == Kind::Key) names << parseLine(line.text).name;
    return names;
}

// The lock spans reading, editing and saving, so another writer using the same lock cannot have
// its change overwritten by stale content.
bool updateProfileFile(const QString& path, const std::function<void(ProfileFile&)>& edit, QString* error) {
    const std::unique_ptr<QLockFile> lock = lockProfile(path, error);
    if (!lock) return false;
    ProfileFile file(path);
    // The result needs no check: after a failed read save() refuses, and a missing file starts
    // empty.
    file.load();
    edit(file);
    return !file.isModified() || file.save(error);
}

// Takes no lock and reads the file anew on each call; if it cannot be read, the default is
// returned.
QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const QString& path) {
    ProfileFile file(path);
    file.load();
    return file.getString(section, key, defaultValue, bufferSize);
}

bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path, QString* error) {
    // A refused name leaves the file unmodified, which updateProfileFile reports as success, so
    // the refusal has to be carried out of the edit separately.
    bool accepted = true;
    const bool written =
        updateProfileFile(path, [&](ProfileFile& f) { accepted = f.writeString(section, key, value); }, error);
    if (!accepted && error) *error = QStringLiteral("line break in a section or key name");
    return accepted && written;
}

bool deletePrivateProfileKey(const QString& section, const QString& key, const QString& path, QString* error) {
    // Nothing to delete in a missing file: this succeeds without a lock, even when the folder is
    // missing too.
    if (!QFileInfo::exists(path)) return true;
    // The result of deleteKey is dropped, so a key that was not there counts as success.
    return updateProfileFile(path, [&](ProfileFile& f) { f.deleteKey(section, key); }, error);
}

bool deletePrivateProfileSection(const QString& section, const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) return true;
    // As with keys, an absent section is a success and causes no write.
    return updateProfileFile(path, [&](ProfileFile& f) { f.deleteSection(section); }, error);
}

QStringList getPrivateProfileSectionNames(const QString& path) {
    ProfileFile file(path);
    file.load();
    return file.sectionNames();
}

QStringList getPrivateProfileKeyNames(const QString& section, const QString& path) {
    ProfileFile file(path);
    file.load();
    return file.keyNames(section);
}

} // namespace hvx
