/*
 * Turns the synthetic registers into the edition's catalogue, owner, country, record and logo
 * files. Items of varying length go one after another into a data file and their positions into a
 * companion index. The two logo stores are fed mark by mark and share LogoFiles, which spreads the
 * logos over numbered files; their indexes stay in memory until finish(), so a store that is not
 * finished gets no index file. writeEditionFiles() needs only the registers and writes the
 * remaining files in one go. Failed writes here are reported through failFileAccess().
 */
#include "tools/editionmaker/EditionFilesWriter.h"

#include "tools/editionmaker/Classification.h"
#include "tools/editionmaker/EditionSchema.h"
#include "tools/editionmaker/SyntheticMarks.h"

#include "common/EditionFiles.h"
#include "common/ZlibString.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace edition {

namespace {

using namespace hvx::edition_files;

// Logo files of a store are numbered 1..99: the file name keeps two digits only.
constexpr int kMaxLogoFiles = 99;

// Replaces the file at `path`. The order inside the condition matters: write() needs the open
// file, and flush() empties QFile's buffer while an error such as a full disk can still be
// reported, which the destructor could not do.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QFile::remove(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        failFileAccess(path, f.errorString());
}

QByteArray compressedBytes(const QByteArray& bytes) {
    int rc = hvx::mq::Ok;
    QByteArray out = hvx::mq::compress(bytes, &rc);
    if (rc != hvx::mq::Ok) failFileAccess(QStringLiteral("compression"), QString::number(rc));
    return out;
}

// Converts to ANSI before compressing, so what a reader unpacks is ANSI text.
QByteArray compressed(const QString& text) { return compressedBytes(hvx::toAnsi(text)); }

// Logos appended to numbered data files of at most `perFile` logos each.
class LogoFiles {
public:
    // Opens nothing yet: the first append() creates file 1, so a store without logos creates no
    // data file.
    LogoFiles(QString folder, int registerCode, int perFile)
        : m_folder(std::move(folder)), m_code(registerCode), m_perFile(perFile) {}
    // Writes one logo at the end of the current file and returns the index entry that leads back
    // to it. With `perFile` 150, logos 1 to 150 go into file 1 and logo 151 opens file 2.
    LogoEntry append(const QByteArray& bytes) {
        if (!m_file.isOpen() || m_inFile == m_perFile) {
            close();
            // Counted up before the name is made, so the numbers start at 1 and a 100th file is
            // refused.
            if (++m_number > kMaxLogoFiles) failFileAccess(QStringLiteral("logo store"), QStringLiteral("too many files"));
            m_file.setFileName(QDir(m_folder).filePath(logoDataName(m_code, m_number)));
            QFile::remove(m_file.fileName());
            if (!m_file.open(QIODevice::WriteOnly)) failFileAccess(m_file.fileName(), m_file.errorString());
            m_inFile = 0;
        }
        const qint64 offset = m_file.pos();
        if (m_file.write(bytes) != bytes.size()) failFileAccess(m_file.fileName(), m_file.errorString());
        ++m_inFile;
        // The entry holds the start position plus 2: the first logo of a file is entered at 2, and
        // after a logo of 500 bytes the next one at 502. The owner and record offsets in
        // writeEditionFiles() are shifted the same way.
        return LogoEntry{quint32(offset + 2), quint32(bytes.size()), quint16(m_number)};
    }
    // Flushes first, because QFile::close() returns no result. With no file open it has no effect,
    // so finishing a store without logos works.
    void close() {
        if (m_file.isOpen() && !m_file.flush()) failFileAccess(m_file.fileName(), m_file.errorString());
        m_file.close();
    }

private:
    QString m_folder;
    int m_code, m_perFile;
    int m_number = 0, m_inFile = 0;
    QFile m_file;
};

// Keeps a register within 99 files even if every mark has a logo. 1500 marks need only 16 per
// file, so the minimum of 150 applies; 1000000 marks give 10102 per file, and 99 * 10102 = 1000098
// is enough. Rounding down would leave the last logos without a file.
int logosPerFile(int marks) {
    return std::max(150, int(std::ceil(double(marks) / kMaxLogoFiles)));
}

QString de(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString en(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

QString ownLogoKey(int registerCode, int markIndex) { return logoKey(registerCode, quint32(markIndex + 1)); }

// The mark with index 5 in the register with ordinal 2 gets entry 2 * 200 + 5 + 1 = 406.
// CommonLogoStore::add() computes its slot from the same sum without the 1, so the two must change
// together.
QString commonLogoKey(int ordinal, int markIndex) {
    if (markIndex < 0 || markIndex >= kCommonLogoMarks) return {};
    return logoKey(0, quint32(ordinal * kCommonLogoMarks + markIndex + 1));
}

QString registerCatalogue() {
    struct Line {
        int index;
        const char* iso;
        const char* de;
        const char* en;
    };
    // The lines with index 0 are headings for the registers listed below them; the others start
    // with the register's code.
    static const QList<Line> lines{
        {0, "R1", "Deutschland", "Germany"},
        {15, "DE", "Deutsche Marken", "German trademarks"},
        {0, "R2", "International und Europa", "International and Europe"},
        {35, "IR", "IR-Marken", "International registrations"},
        {45, "EU", "Unionsmarken", "European Union trademarks"},
        {0, "R3", "Schweiz und Österreich", "Switzerland and Austria"},
        {55, "CH", "Schweizer Marken", "Swiss trademarks"},
        {65, "AT", "Österreichische Marken", "Austrian trademarks"},
    };
    QString out;
    for (const Line& l : lines)
        out += QStringLiteral("%1|%2|%3|%4\r\n")
                   .arg(l.index)
                   .arg(QString::fromUtf8(l.iso), QString::fromUtf8(l.de), QString::fromUtf8(l.en));
    return out;
}

// One record of 19 fields split by "|": seven for the leading number, the issue and the minimum
// version, then six dates in German and the same six in English. Both loops walk `daysBack` in the
// same order, so the languages match field by field.
QString editionRecord() {
    const QDate stand(kStandYear, kStandMonth, kStandDay);
    // Expects a four-digit year, one separator and a two-digit month; toInt() drops a leading
    // zero, so "03" becomes 3.
    const int month = kAusgabe.mid(5, 2).toInt(), year = kAusgabe.left(4).toInt();
    // As-of dates of DE, DEU, IR, EU, EUU and NS: a few days apart, so each text is its own.
    const QList<int> daysBack{0, 3, 7, 1, 2, 14};
    QStringList f{QStringLiteral("16"), QString::number(month), QString::number(year),
                  QStringLiteral("%1.%2.%3").arg(kMinMajor).arg(kMinMinor).arg(kMinRevision), QString::number(kMinMajor),
                  QString::number(kMinMinor), QString::number(kMinRevision)};
    for (int d : daysBack) f << QStringLiteral("Stand ") + de(stand.addDays(-d));
    for (int d : daysBack) f << QStringLiteral("As of ") + en(stand.addDays(-d));
    return f.join(u'|') + QChar(0x00BA);
}

QString countryGroups() {
    struct Group {
        const char* name;
        QStringList members;
    };
    const QList<Group> groups{
        {"Europäische Union;European Union", groupCountries()},
        {"Deutschsprachige Länder;German-speaking countries", {"DE", "AT", "CH", "LI"}},
        {"Benelux-Staaten;Benelux countries", {"BX"}},
        {"Nordische Länder;Nordic countries", {"DK", "SE", "NO"}},
    };
    // The code text: one bit per country of countryCodes(), the first country the highest
    // bit, as upper-case hexadecimal digits.
    QStringList f{QString::number(groups.size())};
    for (const Group& g : groups) {
        quint64 bits = 0;
        const qsizetype n = countryCodes().size();
        // With 10 countries the first sets bit 9, so a group of it alone gives 200 in hexadecimal,
        // padded to (10 + 3) / 4 = 3 digits. The 64 bits of `bits` limit the list to 64 countries,
        // and a member that countryCodes() lacks is left out silently.
        for (qsizetype k = 0; k < n; ++k)
            if (g.members.contains(countryCodes()[k])) bits |= quint64(1) << (n - 1 - k);
        f << QString::fromUtf8(g.name) << QStringLiteral("%1").arg(bits, int((n + 3) / 4), 16, QChar(u'0')).toUpper();
    }
    return f.join(u'|');
}

// The order of the result is the numbering of the owners, so a new source of owners belongs at the
// end. Two owners count as the same when name and the three address fields agree, also across
// registers; the first one met keeps its place.
QList<Owner> editionOwners(const std::vector<SyntheticRegister>& regs) {
    QList<Owner> out;
    QSet<QString> seen;
    auto add = [&](const Owner& o) {
        const QString key = o.name + u'|' + o.ort + u'|' + o.postleitzahl + u'|' + o.strasse;
        if (!seen.contains(key)) {
            seen.insert(key);
            out << o;
        }
    };
    for (const SyntheticRegister& r : regs)
        for (int j = 0; j < r.ownerCount(); ++j) add(r.owner(j));
    // The planted marks are the first ones of a register; a register smaller than their number
    // contributes just the marks it has.
    for (const SyntheticRegister& r : regs)
        for (int i = 0; i < std::min<int>(r.count(), int(plantedMarks().size())); ++i) add(r.mark(i).inhaber);
    return out;
}

struct RegisterImageFiles::Impl {
    int code;
    QString folder;
    LogoFiles logos;
    QByteArray index;
    QList<QByteArray> counts; // 14-byte records in mark order
    Impl(const SyntheticRegister& reg, const QString& f)
        : code(reg.info().code), folder(f), logos(f, reg.info().code, logosPerFile(reg.count())) {}
};

RegisterImageFiles::RegisterImageFiles(const SyntheticRegister& reg, int /*ordinal*/, const QString& folder)
    : d(std::make_unique<Impl>(reg, folder)) {}

RegisterImageFiles::~RegisterImageFiles() = default;

// Call this for every mark, also one without a logo: the mark's position in the index is its only
// link to its entry.
void RegisterImageFiles::add(int markIndex, const SyntheticMark& m, const QByteArray& logo) {
    if (d->index.size() != qsizetype(markIndex) * kLogoEntrySize)
        failFileAccess(d->folder, QStringLiteral("marks out of order"));
    // A mark without a logo gets an empty entry, which keeps the entries of later marks in place.
    d->index += logo.isEmpty() ? LogoEntry{}.encode() : d->logos.append(logo).encode();
    for (const ViennaClass& v : m.wien) {
        QByteArray r;
        // One byte per level, so class 3.2.1 becomes the bytes 3, 2, 1. The id behind them is cut
        // or filled with spaces to the fixed record length, as the records are joined without
        // separators.
        r.append(char(v.haupt)).append(char(v.mittel)).append(char(v.unter));
        r.append(hvx::toAnsi(m.id).left(kImageCountRecordLen - kImageCountKeyLen));
        r.append(QByteArray(kImageCountRecordLen - r.size(), ' '));
        d->counts << r;
    }
}

void RegisterImageFiles::finish() {
    d->logos.close();
    const QDir dir(d->folder);
    writeFile(dir.filePath(logoIndexName(d->code)), d->index);
    // Sorts by the three class bytes only; being stable, it keeps the marks of one class in mark
    // order.
    std::stable_sort(d->counts.begin(), d->counts.end(),
                     [](const QByteArray& a, const QByteArray& b) { return a.left(3) < b.left(3); });
    writeFile(dir.filePath(imageCountName(d->code)), d->counts.join());
}

struct CommonLogoStore::Impl {
    QString folder;
    LogoFiles logos;
    QByteArray index;
    // The index has its full size from the start, filled with zeros, so marks without a logo need
    // no entry of their own. At 150 logos per file the 99 files hold 14850, enough for 74
    // registers of 200.
    Impl(int registers, const QString& f)
        : folder(f), logos(f, 0, 150), index(qsizetype(registers) * kCommonLogoMarks * kLogoEntrySize, '\0') {}
};

CommonLogoStore::CommonLogoStore(int registerCount, const QString& folder)
    : d(std::make_unique<Impl>(registerCount, folder)) {}

CommonLogoStore::~CommonLogoStore() = default;

void CommonLogoStore::add(int ordinal, int markIndex, const QByteArray& logo) {
    // Callers may pass every mark; those beyond the first 200 of a register are dropped here.
    if (logo.isEmpty() || markIndex >= kCommonLogoMarks) return;
    const QByteArray entry = d->logos.append(compressedBytes(logo)).encode();
    // Overwrites exactly one entry, so the index keeps its length. Ordinal 1 and mark 3 hit slot
    // 203, the entry that commonLogoKey() numbers 204. `ordinal` must be below the register count
    // given to the constructor.
    d->index.replace((qsizetype(ordinal) * kCommonLogoMarks + markIndex) * kLogoEntrySize, kLogoEntrySize, entry);
}

void CommonLogoStore::finish() {
    d->logos.close();
    writeFile(QDir(d->folder).filePath(logoIndexName(0)), d->index);
}

void writeEditionFiles(const std::vector<SyntheticRegister>& regs, const QString& folder) {
    const QDir dir(folder);
    writeFile(dir.filePath(kRegisterFile), hvx::toAnsi(registerCatalogue()));
    writeFile(dir.filePath(kEditionFile), compressed(editionRecord()));
    writeFile(dir.filePath(kCountryGroupFile), compressed(countryGroups()));

    QByteArray offsets, owners;
    for (const Owner& o : editionOwners(regs)) {
        // Taken before the owner is appended, so it marks the start: 2 for the first owner, and 62
        // for the second if the first compresses to 60 bytes. A second number, 0, follows each
        // offset.
        appendBigEndian32(offsets, quint32(owners.size() + 2));
        appendBigEndian32(offsets, 0);
        // Each owner is compressed on its own, so one can be unpacked without those before it.
        owners += compressed(o.name + u'|' + o.ort + u'|' + o.postleitzahl + u'|' + o.strasse);
    }
    writeFile(dir.filePath(kOwnerOffsetFile), offsets);
    writeFile(dir.filePath(kOwnerFile), owners);

    // VTR02.HVX: one text record per register; nothing in the program decodes it.
    QByteArray recordOffsets, records;
    for (const SyntheticRegister& r : regs) {
        appendBigEndian32(recordOffsets, quint32(records.size() + 2));
        records += hvx::toAnsi(QStringLiteral("%1|%2|%3").arg(r.info().code).arg(r.info().prefix).arg(r.count()));
    }
    writeFile(dir.filePath(kRecordOffsetFile), recordOffsets);
    writeFile(dir.filePath(kRecordFile), records);

    writeClassifications(folder);
}

} // namespace edition
