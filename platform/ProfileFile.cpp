#include "platform/ProfileFile.h"

#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "platform/FileLock.h"
#include "platform/SpecialFolders.h"

#include <QFileInfo>
#include <QLockFile>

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
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) return {Kind::Section, trimBlanks(t.mid(1, close - 1)), {}};
    }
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
    const Parsed p = parseLine(text);
    Line line{std::move(text), std::move(eol), p.kind, {}};
    if (p.kind == Kind::Section || p.kind == Kind::Key) line.key = UCase(p.name);
    return line;
}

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

ProfileFile::LoadResult ProfileFile::load() {
    m_lines.clear();
    linesChanged();
    m_modified = false;
    m_writable = false;
    QByteArray bytes;
    switch (readFileBounded(m_path, MaxFileSize, &bytes)) {
    case BoundedRead::Ok: break;
    case BoundedRead::Missing: m_writable = true; return LoadResult::Missing;
    case BoundedRead::TooLarge: return LoadResult::TooLarge;
    default: return LoadResult::Unreadable;
    }
    m_lines = splitLines(fromAnsi(bytes));
    linesChanged();
    m_writable = true;
    return LoadResult::Loaded;
}

void ProfileFile::setBytes(const QByteArray& bytes) {
    m_lines = splitLines(fromAnsi(bytes));
    linesChanged();
    m_modified = false;
    m_writable = true;
}

QByteArray ProfileFile::toBytes() const {
    QString text;
    for (const Line& line : m_lines) text += line.text + line.eol;
    return toAnsi(text);
}

bool ProfileFile::save(QString* error) {
    if (!m_writable) {
        if (error) *error = QStringLiteral("%1 could not be read and is left as it is").arg(m_path);
        return false;
    }
    if (!writeFileAtomically(m_path, toBytes(), error)) return false;
    m_modified = false;
    return true;
}

const ProfileFile::Section* ProfileFile::findSection(const QString& name) const {
    if (m_indexed && !m_lastAsked.isNull() && name == m_lastAsked)
        return m_lastAnswer < 0 ? nullptr : &m_sections[size_t(m_lastAnswer)];
    if (!m_indexed) {
        m_sections.clear();
        m_sectionAt.clear();
        Section* open = nullptr; // the section whose keys the lines add to; null in a repeat
        const int count = int(m_lines.size());
        for (int i = 0; i < count; ++i) {
            const Line& line = m_lines[size_t(i)];
            if (line.kind == Kind::Section) {
                if (open) open->end = i;
                open = nullptr;
                if (m_sectionAt.contains(line.key)) continue;
                m_sectionAt.insert(line.key, int(m_sections.size()));
                open = &m_sections.emplace_back(Section{i, count, {}});
            } else if (open && line.kind == Kind::Key && !open->keys.contains(line.key)) {
                open->keys.insert(line.key, i);
            }
        }
        m_indexed = true;
    }
    const auto at = m_sectionAt.constFind(UCase(name));
    m_lastAsked = name.isNull() ? QStringLiteral("") : name;
    m_lastAnswer = at == m_sectionAt.cend() ? -1 : *at;
    return m_lastAnswer < 0 ? nullptr : &m_sections[size_t(m_lastAnswer)];
}

int ProfileFile::findKey(const Section* section, const QString& key) const {
    return section ? section->keys.value(UCase(key), -1) : -1;
}

bool ProfileFile::hasKey(const QString& section, const QString& key) const {
    const QString s = trimBlanks(cutAtNul(section)), k = trimBlanks(cutAtNul(key));
    return findKey(findSection(s), k) >= 0;
}

QString ProfileFile::getString(const QString& section, const QString& key, const QString& defaultValue,
                               int bufferSize) const {
    if (bufferSize <= 0) return {};
    const QString s = trimBlanks(cutAtNul(section)), k = trimBlanks(cutAtNul(key));
    const int at = findKey(findSection(s), k);
    QString out;
    if (at < 0) {
        out = cutAtNul(defaultValue);
        while (out.endsWith(u' ')) out.chop(1);
    } else {
        out = cutAtNul(parseLine(m_lines[at].text).value);
        if (out.size() >= 2 && (out[0] == u'"' || out[0] == u'\'') && out.back() == out[0])
            out = out.mid(1, out.size() - 2);
    }
    return out.left(bufferSize - 1);
}

bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString s = trimBlanks(cutAtNul(section)), k = trimBlanks(cutAtNul(key));
    if (hasLineBreak(s) || hasLineBreak(k)) return false;
    const Section* range = findSection(s);
    const int at = findKey(range, k);
    const QString name = at >= 0 ? parseLine(m_lines[at].text).name : k;

    std::vector<Line> chunk = splitLines(name + u'=' + cutAtNul(value) + CrLf);
    for (size_t i = 1; i < chunk.size(); ++i)
        if (chunk[i].kind != Kind::Blank && chunk[i].kind != Kind::Comment)
            chunk[i] = makeLine(u';' + chunk[i].text, chunk[i].eol);

    if (at >= 0) {
        Line& old = m_lines[at];
        if (chunk.size() == 1 && old.text == chunk[0].text) return true;
        if (!old.eol.isEmpty()) chunk[0].eol = old.eol; // an LF-only file keeps its line ends
        old = chunk[0];
        m_lines.insert(m_lines.begin() + at + 1, chunk.begin() + 1, chunk.end());
    } else if (range) {
        int last = range->header;
        for (int i = range->header + 1; i < range->end; ++i)
            if (m_lines[i].kind != Kind::Blank) last = i;
        if (m_lines[last].eol.isEmpty()) m_lines[last].eol = CrLf;
        m_lines.insert(m_lines.begin() + last + 1, chunk.begin(), chunk.end());
    } else {
        if (!m_lines.empty() && m_lines.back().eol.isEmpty()) m_lines.back().eol = CrLf;
        m_lines.push_back(makeLine(u'[' + s + u']', CrLf));
        m_lines.insert(m_lines.end(), chunk.begin(), chunk.end());
    }
    linesChanged();
    m_modified = true;
    return true;
}

bool ProfileFile::deleteKey(const QString& section, const QString& key) {
    const QString s = trimBlanks(cutAtNul(section)), k = trimBlanks(cutAtNul(key));
    const int at = findKey(findSection(s), k);
    if (at < 0) return false;
    m_lines.erase(m_lines.begin() + at);
    linesChanged();
    m_modified = true;
    return true;
}

bool ProfileFile::deleteSection(const QString& section) {
    const QString folded = UCase(trimBlanks(cutAtNul(section)));
    // One pass: every line is kept or dropped once, however many sections share the name.
    bool removed = false, inside = false;
    std::vector<Line> kept;
    kept.reserve(m_lines.size());
    for (Line& line : m_lines) {
        if (line.kind == Kind::Section) inside = line.key == folded;
        if (inside) removed = true;
        else kept.push_back(std::move(line));
    }
    m_lines = std::move(kept); // every line was moved into `kept` or dropped
    linesChanged();
    m_modified = m_modified || removed;
    return removed;
}

QStringList ProfileFile::sectionNames() const {
    QStringList names;
    for (const Line& line : m_lines)
        if (line.kind == Kind::Section) names << parseLine(line.text).name;
    return names;
}

QStringList ProfileFile::keyNames(const QString& section) const {
    QStringList names;
    const Section* r = findSection(trimBlanks(cutAtNul(section)));
    if (!r) return names;
    for (int i = r->header + 1; i < r->end; ++i)
        if (m_lines[i].kind == Kind::Key) names << parseLine(m_lines[i].text).name;
    return names;
}

bool updateProfileFile(const QString& path, const std::function<void(ProfileFile&)>& edit, QString* error) {
    const std::unique_ptr<QLockFile> lock = lockProfile(path, error);
    if (!lock) return false;
    ProfileFile file(path);
    file.load();
    edit(file);
    return !file.isModified() || file.save(error);
}

QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize, const QString& path) {
    ProfileFile file(path);
    file.load();
    return file.getString(section, key, defaultValue, bufferSize);
}

bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path, QString* error) {
    bool accepted = true;
    const bool written =
        updateProfileFile(path, [&](ProfileFile& f) { accepted = f.writeString(section, key, value); }, error);
    if (!accepted && error) *error = QStringLiteral("line break in a section or key name");
    return accepted && written;
}

bool deletePrivateProfileKey(const QString& section, const QString& key, const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) return true;
    return updateProfileFile(path, [&](ProfileFile& f) { f.deleteKey(section, key); }, error);
}

bool deletePrivateProfileSection(const QString& section, const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) return true;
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
