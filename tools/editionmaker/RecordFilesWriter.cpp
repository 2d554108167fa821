/*
 * Turns the marks of a register into binary records and logos, appends them to numbered data files
 * and notes in the position database where each one lies. writeRecordFiles() makes the marks one
 * after the other; for each, fullTextRecordOf() and logoOf() give the bytes, DataFile returns the
 * offset they start at, and file number, offset and length become one row of t_Position. A second
 * row per mark in t_Länder carries the country flags. Data files are opened only when the first
 * record or logo needs them, so a register without logos has no logo file.
 */
#include "tools/editionmaker/RecordFilesWriter.h"

#include "tools/editionmaker/EditionSchema.h"
#include "tools/editionmaker/SyntheticMarks.h"
#include "tools/recordbuilder/RecordBuilder.h"

#include "platform/Database.h"
#include "platform/RuntimeError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace edition {

namespace {

using hvx::recordbuilder::FixedPart;
using hvx::recordbuilder::VariablePart;

// Positions of the designation country table that the edition's country codes have in
// the first list; codes without a position there are not written into the set.
int designationPosition(const QString& code) {
    // The place in the list is the position, counted from 1: DE is 1, CH is 24. An entry inserted
    // in the middle would shift the positions behind it. GB is not listed, so indexOf gives -1 and
    // the result is 0.
    static const QStringList first{"DE", "AT", "BX", "FR", "IT", "ES", "LI", "EG", "HU", "MA",
                                   "PT", "RO", "SM", "TN", "YU", "BA", "DZ", "HR", "MK", "MC",
                                   "CZ", "SK", "SI", "CH", "UA", "VN", "",   "DD", "DL"};
    return int(first.indexOf(code)) + 1; // 0: none
}

// Mark kind flag of the fixed part for the stored kind: figurative, combined, word.
int kindFlag(const QString& markenart) {
    // Any kind other than "B" or "C" counts as a word mark and gets 9.
    if (markenart == u"B") return 7;
    if (markenart == u"C") return 8;
    return 9;
}

QString germanDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// FNV-1a over the id's UTF-16 code units: the same id gives the same picture everywhere.
quint32 idHash(const QString& id) {
    // The product wraps at 32 bits, which unsigned arithmetic defines, so the value does not
    // depend on the platform. XOR comes before the multiplication; swapping them would change
    // every logo.
    quint32 h = 2166136261u;
    for (QChar c : id) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// An output file that is only ever appended to and reports each failed step through
// failFileAccess(). Call open() before append(), and close() at the end, since only close() checks
// the final flush.
class DataFile {
public:
    explicit DataFile(QString path) : m_file(std::move(path)) {}
    void open() {
        QFile::remove(m_file.fileName());
        if (!m_file.open(QIODevice::WriteOnly)) failFileAccess(m_file.fileName(), m_file.errorString());
    }
    qint64 append(const QByteArray& bytes) {
        // Taken before writing, so the caller gets the offset of the first byte: 0 for the first
        // record, the first record's length for the second.
        const qint64 pos = m_file.pos();
        if (m_file.write(bytes) != bytes.size()) failFileAccess(m_file.fileName(), m_file.errorString());
        return pos;
    }
    void close() {
        if (!m_file.isOpen()) return;
        // QFile buffers what is written, so a full disk may show only here; closing without this
        // check would lose the error.
        if (!m_file.flush()) failFileAccess(m_file.fileName(), m_file.errorString());
        m_file.close();
    }

private:
    QFile m_file;
};

// A typed null, so the column receives NULL and not 0, which would be a valid offset.
QVariant nullNumber() { return QVariant(QMetaType::fromType<qint64>()); }

} // namespace

QString recordFileName(const QString& kind, int registerCode, int fileNr) {
    // File 7 of register 15 gives VTRD15007.HVX; from 1000 on the number simply grows longer.
    const QString nr = fileNr >= 1000 ? QString::number(fileNr) : QStringLiteral("%1").arg(fileNr, 3, 10, QChar(u'0'));
    return kind + QString::number(registerCode) + nr + QStringLiteral(".HVX");
}

QByteArray fullTextRecordOf(const SyntheticMark& m, int registerCode) {
    FixedPart fix;
    QList<int> klassen = m.klassen;
    // The class set is built from a list of at most 45 numbers of 1..45.
    for (int k : klassen) {
        // Class k is one bit, with the highest bit of byte 1 for class 1. Class 9 gives byte 2 and
        // mask 0x80; class 45 gives byte 6 and mask 0x08. Positions count from 1 but bytes() from
        // 0, hence byte - 1. The old value is read back and combined so that classes sharing a
        // byte keep each other's bits, and the quint8 cast stops a set high bit from turning
        // negative.
        const int byte = 1 + (k - 1) / 8;
        fix.byte(byte, quint8(fix.bytes().at(byte - 1)) | (0x80 >> ((k - 1) % 8)));
    }
    // mark() sorts the classes, so the first one is the lowest number.
    if (!klassen.isEmpty()) fix.leitklasse(klassen.first());
    // An invalid date writes nothing and leaves its bytes as FixedPart set them up. This covers
    // eDatum and vDatum of marks that were not registered.
    auto date = [&fix](int pos, const QDate& d) {
        if (d.isValid()) fix.date(pos, d.year(), d.month(), d.day());
    };
    date(7, m.aDatum);
    date(11, m.vDatum);
    date(15, m.eDatum);
    date(94, m.stand);
    // Only the last three digits of the issue are passed on: "0047" becomes "047".
    if (!m.vJahr.isEmpty()) fix.fundstelle(1, m.vHeft.right(3), m.vSeite.toInt(), m.vJahr.toInt());
    fix.markenart(kindFlag(m.markenart));
    if (m.farbig) fix.flag(33, 2);
    if (m.dreiD) fix.flag(33, 3);
    if (m.hoermarke) fix.flag(33, 4);
    if (m.durchgesetzt) fix.flag(33, 6);
    // CH sets flag 24 of the set that starts at byte 41. A country with position 0, such as GB, is
    // left out of the record but still has its flag in t_Länder.
    for (const QString& c : m.laender)
        if (const int p = designationPosition(c); p > 0) fix.flag(41 + (p < 64 ? 0 : 8), p % 64);
    fix.byte(73, registerCode);
    fix.byte(98, m.status & 0xFF);

    VariablePart var;
    var.field(1, m.bestand == u"IR" ? QStringLiteral("R") : m.bestand)
        .field(2, m.regNr)
        .field(3, QString(m.marke).remove(QStringLiteral(" <FIG>")))
        .field(4, m.aktenzeichen)
        .field(5, m.vertreter)
        .field(7, m.warenText())
        .field(9, m.farben.join(QStringLiteral(", ")))
        .field(18, m.uebersetzung)
        .field(26, m.words.join(u' '));
    // Each class becomes two-digit groups joined by points: 26, 1, 3 is written as "26.01.03".
    QStringList wien;
    for (const ViennaClass& v : m.wien)
        wien << QStringLiteral("%1.%2.%3").arg(v.haupt, 2, 10, QChar(u'0')).arg(v.mittel, 2, 10, QChar(u'0'))
                    .arg(v.unter, 2, 10, QChar(u'0'));
    var.field(17, wien.join(QStringLiteral(", ")));
    var.historie(QStringLiteral("1"), QStringLiteral("Anmeldung"), germanDate(m.aDatum), QString(), QString(),
                 QStringLiteral("Anmeldung eingegangen"));
    // The application entry above is written for every mark, the registration entry only for one
    // with a registration date.
    if (m.eDatum.isValid())
        var.historie(QStringLiteral("2"), QStringLiteral("Eintragung"), germanDate(m.eDatum), m.vHeft, m.vSeite,
                     QStringLiteral("Marke eingetragen"));
    var.inhaber(m.inhaber.name, m.inhaber.ort, m.inhaber.postleitzahl, m.inhaber.strasse);
    if (!m.vertreter.isEmpty()) var.vertreter(m.vertreter);
    return hvx::recordbuilder::fullTextRecord(fix, var);
}

QByteArray logoOf(const SyntheticMark& m) {
    if (m.markenart != u"B" && m.markenart != u"C") return {};
    const quint32 h = idHash(m.id);
    QImage image(16, 16, QImage::Format_RGB32);
    // The three low bytes of the hash are the background colour and the foreground is its
    // complement. The top byte sets the spacing of the slanting lines, from 2 to 6 pixels: 7 gives
    // 7 % 5 + 2 = 4. The other diagonal is drawn in each logo.
    const QRgb back = qRgb(int(h & 0xFF), int((h >> 8) & 0xFF), int((h >> 16) & 0xFF));
    const QRgb fore = qRgb(255 - qRed(back), 255 - qGreen(back), 255 - qBlue(back));
    const int step = int((h >> 24) % 5) + 2;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, ((x + y) % step == 0 || x == y) ? fore : back);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) failFileAccess(m.id, QStringLiteral("logo not written"));
    return png;
}

void writeRecordFiles(const SyntheticRegister& reg, const QString& folder, const MarkSink& sink) {
    const QDir dir(folder);
    const int code = reg.info().code;
    const QString path = dir.filePath(QStringLiteral("IDX%1P.HVX").arg(code));
    hvx::db::Connection db;
    createDatabaseFile(db, path);
    db.executeNative(QStringLiteral("CREATE TABLE t_Position (ID TEXT COLLATE JETTEXT, VollDatei INTEGER, "
                                    "VollPos INTEGER, VollLen INTEGER, LogoDatei INTEGER, LogoPos INTEGER, "
                                    "LogoLen INTEGER)"));
    // table() returns a reference into the temporary list, which is gone after this statement, so
    // the table has to be copied. t_Länder has the same columns in both layouts.
    const Table laender = table(indexPartTables(reg.info().layout), QStringLiteral("t_Länder"));
    db.executeNative(createStatement(laender));
    db.beginTransaction();
    QSqlQuery position(db.database());
    QSqlQuery country(db.database());
    if (!position.prepare(QStringLiteral("INSERT INTO t_Position VALUES (?, ?, ?, ?, ?, ?, ?)")) ||
        !country.prepare(insertStatement(laender)))
        failFileAccess(path, db.database().lastError().text());

    std::unique_ptr<DataFile> records, logos;
    int recordFile = 0, logoFile = 0, inRecordFile = 0, inLogoFile = 0;
    for (int i = 0; i < reg.count(); ++i) {
        const SyntheticMark m = reg.mark(i);
        // A new file starts before the record that would exceed the limit: marks 0 to 399 go into
        // file 1, mark 400 opens file 2. The number is raised before use, so files count from 1.
        if (!records || inRecordFile == kRecordsPerFile) {
            if (records) records->close();
            records = std::make_unique<DataFile>(dir.filePath(recordFileName(QStringLiteral("VTRD"), code, ++recordFile)));
            records->open();
            inRecordFile = 0;
        }
        const QByteArray record = fullTextRecordOf(m, code);
        const qint64 recordPos = records->append(record);
        ++inRecordFile;

        QVariant logoDatei = nullNumber(), logoPos = nullNumber(), logoLen = nullNumber();
        const QByteArray logo = logoOf(m);
        // Called for marks without a logo too, and before this mark's rows are inserted.
        if (sink) sink(i, m, logo);
        if (!logo.isEmpty()) {
            if (!logos || inLogoFile == kLogosPerFile) {
                if (logos) logos->close();
                logos = std::make_unique<DataFile>(dir.filePath(recordFileName(QStringLiteral("LGO"), code, ++logoFile)));
                logos->open();
                inLogoFile = 0;
            }
            logoPos = logos->append(logo);
            logoDatei = qint64(logoFile);
            logoLen = qint64(logo.size());
            ++inLogoFile;
        }
        const QVariantList row{m.id, qint64(recordFile), recordPos, qint64(record.size()), logoDatei, logoPos, logoLen};
        // The values follow the column order of the CREATE TABLE statement above.
        for (int c = 0; c < row.size(); ++c) position.bindValue(c, row[c]);
        if (!position.exec()) failFileAccess(path, position.lastError().text());

        QVariantList flags{m.id};
        bool group = false;
        // Same order and same -1/0 rule as in IndexPartWriter::add(): the country flags first, the
        // group's flag last. The two places have to change together.
        for (const QString& c : countryCodes()) {
            flags << qint64(m.laender.contains(c) ? -1 : 0);
            group = group || (m.laender.contains(c) && groupCountries().contains(c));
        }
        flags << qint64(group ? -1 : 0);
        for (int c = 0; c < flags.size(); ++c) country.bindValue(c, flags[c]);
        if (!country.exec()) failFileAccess(path, country.lastError().text());
    }
    if (records) records->close();
    if (logos) logos->close();
    // Assigning empty queries releases the prepared statements, so that none is open on the
    // connection when it commits and closes.
    position = QSqlQuery();
    country = QSqlQuery();
    db.commit();
    db.executeNative(QStringLiteral("CREATE INDEX ix_Position_ID ON t_Position (ID)"));
    for (const QString& s : indexStatements(laender)) db.executeNative(s);
    db.close();
}

} // namespace edition
