/*
 * Keeps the register catalogue as a list of entries and answers look-ups by position, code or
 * database index. LoadFile turns a file into text for LoadString to parse; LoadDatabase fills the
 * same list from a query and builds the matching text form alongside. A look-up by code or index
 * is a linear search, and one without a result ends in position 0 or a null entry, which the
 * accessors turn into an empty string or 0.
 */
#include "common/clsBestaende.h"

#include "common/InHouseDatabase.h"
#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <QSet>

namespace hvx {
namespace {

// The catalogue holds a few dozen registers; anything near this is not a catalogue, and
// reading it whole would only waste memory.
constexpr qint64 kMaxFileSize = qint64(16) * 1024 * 1024;
// Positions and the count are 16-bit.
constexpr qsizetype kMaxEntries = 32767;

const QString kCrLf = QStringLiteral("\r\n");

void report(const QString& title, const QString& text) {
    errorPrompt().ask(title, text, PromptButtons::OK, PromptIcon::Critical);
}

// The database index as the run time's CInt reads it: a decimal number, rounded half to
// even; anything else is a type mismatch, a number outside 16 bits an overflow.
qint16 toDBIndex(const QString& field) {
    bool ok = false;
    const double v = vb::Trim(field).toDouble(&ok);
    if (!ok) throw RuntimeError(err::TypeMismatch);
    return vb::CInt(v);
}

QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

clsBestaende::clsBestaende() {
    Init();
}

void clsBestaende::Init() {
    m_entries.clear();
}

void clsBestaende::pump() const {
    if (m_pump) m_pump->pump();
}

qint16 clsBestaende::LoadFile(const QString& path) {
    QByteArray bytes;
    const BoundedRead read = readFileBounded(path, kMaxFileSize, &bytes);
    if (read == BoundedRead::Missing || read == BoundedRead::NotAFile) return 0;
    if (read != BoundedRead::Ok) {
        const int number = read == BoundedRead::TooLarge ? err::OutOfMemory : err::PathFileAccessError;
        report(QStringLiteral("clsBestände.LoadFile"),
               standardDescription(number) + kCrLf + QStringLiteral("Filename: ") + path);
        return 0;
    }
    // Set here because LoadString leaves m_loaded alone: a catalogue parsed straight from a string
    // keeps the text of the previous load.
    m_loaded = fromAnsi(bytes);
    return LoadString(m_loaded);
}

qint16 clsBestaende::LoadString(const QString& Value) {
    m_entries.clear();
    const QStringList lines = Value.split(kCrLf);
    pump();
    // The codes taken so far: a damaged or planted file of many lines costs one look-up
    // per line, not a comparison with every entry before it.
    QSet<QString> codes;
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'|');
        // "15|DE|Deutschland|Germany" has four fields. The empty text after a final CR LF splits
        // into one field and is passed over here.
        if (fields.size() != 4) continue;
        const QString& iso = fields.at(1);
        if (codes.contains(iso)) continue;
        if (m_entries.size() >= kMaxEntries) {
            // One report for the first entry that no longer fits; the rest are passed over.
            report(QStringLiteral("clsBestände.LoadString"), standardDescription(err::Overflow));
            break;
        }
        // The code is taken before its index is converted, so a later line with the same code does
        // not replace an entry kept with index 0.
        codes.insert(iso);
        Entry e;
        e.iso = iso;
        e.deutsch = fields.at(2);
        e.englisch = fields.at(3);
        try {
            e.dbIndex = toDBIndex(fields.at(0));
        } catch (const RuntimeError& error) {
            report(QStringLiteral("clsBestände.LoadString"), error.description());
        }
        m_entries.append(e);
    }
    pump();
    return Count();
}

qint16 clsBestaende::LoadDatabase() {
    std::unique_ptr<InHouseDatabase> db = createInHouseDatabase();
    if (!db) return 0;
    const QString title = QStringLiteral("clsBestände.LoadDatabase");
    // Emptied before the connection is tried: after a failed open or query, or one without rows,
    // the old entries stay but LoadedString() is empty.
    m_loaded.clear();
    QString error;
    if (!db->open(QStringLiteral("Search"), &error)) {
        report(title, error);
        return 0;
    }
    const auto rows =
        db->select(QStringLiteral("SELECT * FROM vw_Bestände ORDER BY Gruppe, ISO"), {}, &error);
    if (!rows) {
        report(title, error);
        return 0;
    }
    if (rows->isEmpty()) return 0;

    m_entries.clear();
    // List and text grow together or, at the limit, not at all. Each line has the four fields
    // LoadString expects. Unlike LoadString, nothing here drops a repeated code.
    auto append = [&](const Entry& e) {
        if (m_entries.size() >= kMaxEntries) return;
        m_entries.append(e);
        m_loaded += QString::number(e.dbIndex) + u'|' + e.iso + u'|' + e.deutsch + u'|' + e.englisch + kCrLf;
    };
    auto column = [](const QVariantMap& row, const char* name) {
        QVariant v;
        inHouseColumn(row, QString::fromLatin1(name), &v);
        return v;
    };
    // The query sorts by group, so a change of number marks the start of a group. Starting from 0
    // means that leading rows with group 0 or NULL get no heading.
    qint64 lastGroup = 0;
    for (const QVariantMap& row : *rows) {
        try {
            const qint64 group = column(row, "Gruppe").toLongLong();
            if (group != lastGroup) {
                append(Entry{QStringLiteral("R") + QString::number(group), 0,
                             textOf(column(row, "Gruppe_DE")), textOf(column(row, "Gruppe_EN"))});
                lastGroup = group;
            }
            const QVariant idx = column(row, "IDX");
            // A NULL index counts as 0 without a report; its empty text would raise a type
            // mismatch in toDBIndex and lose the row.
            append(Entry{textOf(column(row, "ISO")), idx.isNull() ? qint16(0) : toDBIndex(idx.toString()),
                         textOf(column(row, "DE")), textOf(column(row, "EN"))});
        } catch (const RuntimeError& e) {
            // A row whose index cannot be converted is left out, where LoadString keeps the entry
            // with index 0. A heading added just before it stays.
            report(title, e.description());
        }
    }
    return Count();
}

// With 40 entries, 1 and 40 are valid while 0 and 41 give null, so the 0 of a failed look-up can
// be passed on untested.
const clsBestaende::Entry* clsBestaende::at(qint16 pos) const {
    if (pos < 1 || pos > m_entries.size()) return nullptr;
    return &m_entries.at(pos - 1);
}

QString clsBestaende::ISO(qint16 pos) const {
    const Entry* e = at(pos);
    return e ? e->iso : QString();
}

qint16 clsBestaende::DBIndex(qint16 pos) const {
    const Entry* e = at(pos);
    return e ? e->dbIndex : qint16(0);
}

QString clsBestaende::Deutsch(qint16 pos) const {
    const Entry* e = at(pos);
    return e ? e->deutsch : QString();
}

QString clsBestaende::Englisch(qint16 pos) const {
    const Entry* e = at(pos);
    return e ? e->englisch : QString();
}

qint16 clsBestaende::IndexFromISO(QString& iso) const {
    if (iso == QLatin1String("DD")) iso = QStringLiteral("DE");
    // Searched from the end because a database load can hold a code twice. The cast fits, as the
    // loaders stop at 32767 entries.
    for (qsizetype i = m_entries.size(); i > 0; --i) {
        if (m_entries.at(i - 1).iso == iso) return qint16(i);
    }
    return 0;
}

qint16 clsBestaende::IndexFromISO(const QString& iso) const {
    QString copy = iso;
    return IndexFromISO(copy);
}

// The non-const argument selects the IndexFromISO overload that writes "DE" back, so the change
// reaches this method's caller too.
qint16 clsBestaende::DBIndexFromISO(QString& iso) const {
    return DBIndex(IndexFromISO(iso));
}
qint16 clsBestaende::DBIndexFromISO(const QString& iso) const {
    return DBIndex(IndexFromISO(iso));
}
QString clsBestaende::DeutschFromISO(QString& iso) const {
    return Deutsch(IndexFromISO(iso));
}
QString clsBestaende::DeutschFromISO(const QString& iso) const {
    return Deutsch(IndexFromISO(iso));
}
QString clsBestaende::EnglischFromISO(QString& iso) const {
    return Englisch(IndexFromISO(iso));
}
QString clsBestaende::EnglischFromISO(const QString& iso) const {
    return Englisch(IndexFromISO(iso));
}

const clsBestaende::Entry* clsBestaende::lastByDBIndex(qint16 dbIndex) const {
    for (qsizetype i = m_entries.size(); i > 0; --i) {
        if (m_entries.at(i - 1).dbIndex == dbIndex) return &m_entries.at(i - 1);
    }
    return nullptr;
}

QString clsBestaende::ISOFromDBIndex(qint16 dbIndex) const {
    const Entry* e = lastByDBIndex(dbIndex);
    return e ? e->iso : QString();
}

QString clsBestaende::DeutschFromDBIndex(qint16 dbIndex) const {
    const Entry* e = lastByDBIndex(dbIndex);
    return e ? e->deutsch : QString();
}

QString clsBestaende::EnglischFromDBIndex(qint16 dbIndex) const {
    const Entry* e = lastByDBIndex(dbIndex);
    return e ? e->englisch : QString();
}

// Searched from the front: with headings at positions 1 and 5, index 0 gives 1, while
// ISOFromDBIndex(0) answers for the last entry with index 0.
qint16 clsBestaende::IndexFromDBIndex(qint16 dbIndex) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).dbIndex == dbIndex) return qint16(i + 1);
    }
    return 0;
}

} // namespace hvx
