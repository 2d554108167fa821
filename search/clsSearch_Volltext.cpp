// Full-text records and logos: a mark's position row names the data file, offset and
// length of its record and logo; the record is split into its fixed and (compressed)
// variable part. The filters thin a record for the short and list views.

#include "search/clsSearch.h"

#include "common/ZlibString.h"
#include "common/modUmwandlung.h"
#include "result/files/ResultFileFormat.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"
#include "search/BoundQuery.h"
#include "search/ConnectionString.h"

#include <QFile>
#include <cmath>

namespace hvx {

namespace {

constexpr int kFixLength = 100;
// No record or logo comes near this; a larger stated length is damage, refused before
// anything is allocated.
constexpr qint64 kMaxRecordLength = qint64(64) * 1024 * 1024;
// The logo of a mark whose logo file is missing, empty or does not hold it.
const QByteArray kLogoMissing = QByteArrayLiteral("#");

// A whole number of 0 or more from a position column; raises TypeMismatch otherwise.
qint64 wholeNumber(const QVariant& v, const char* column) {
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (!ok) {
        const double d = v.toDouble(&ok);
        ok = ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15;
        if (ok) n = qint64(d);
    }
    if (v.isNull() || !ok || n < 0)
        throw RuntimeError(err::TypeMismatch,
                           QStringLiteral("%1 ist keine gültige Zahl.").arg(QLatin1String(column)));
    return n;
}

// `length` bytes at `pos` of an open file, both checked against the file's size first.
QByteArray readRange(QFile& file, qint64 pos, qint64 length) {
    const qint64 size = file.size();
    if (length > kMaxRecordLength || pos > size || length > size - pos)
        throw RuntimeError(err::InputPastEndOfFile, QStringLiteral("%1 hält keine %2 Bytes ab Byte %3.")
                                                        .arg(file.fileName()).arg(length).arg(pos));
    if (!file.seek(pos)) throw RuntimeError(err::InputPastEndOfFile, file.fileName() + QStringLiteral(": ") + file.errorString());
    QByteArray data = file.read(length);
    if (data.size() != length)
        throw RuntimeError(err::InputPastEndOfFile, file.fileName() + QStringLiteral(": ") + file.errorString());
    return data;
}

} // namespace

qint32 clsSearch::MainBestand(qint32 Bestand) {
    switch (Bestand) {
    case 15: case 16: return 15;
    case 35: case 36: return 35;
    case 45: case 46: return 45;
    case 55: case 56: return 55;
    case 65: case 66: return 65;
    default: return 0;
    }
}

QString clsSearch::PositionDatabasePath(qint32 main) const {
    const QString own = m_PositionDatabaseFile[checkedBestand(main)];
    return own.isEmpty() ? m_Indexpath + PositionDatabaseFileName(QString::number(main)) : own;
}

QString clsSearch::VolltextFileText(const QVariant& number) {
    if (number.isNull()) return {};
    const qint64 n = wholeNumber(number, "Dateinummer");
    return n >= 1000 ? QString::number(n) : modUmwandlung::ZeroPad(n, 3);
}

void clsSearch::closeVolltextFile() {
    m_VolltextFile.reset();
    m_VolltextFileNr = 0;
}

bool clsSearch::GetVolltextString(db::Connection& Position, qint32 Bestand, const QString& Id, QByteArray& StringFix,
                                  QByteArray& StringVar, QByteArray& Logo) {
    m_ErrorCode = 0;
    m_ErrorText.clear();
    return readVolltext(Position, Bestand, Id, StringFix, StringVar, Logo) == VolltextRead::Read;
}

clsSearch::VolltextRead clsSearch::readVolltext(db::Connection& Position, qint32 Bestand, const QString& Id,
                                                QByteArray& StringFix, QByteArray& StringVar, QByteArray& Logo) {
    const qint32 main = MainBestand(Bestand);
    if (main == 0) return VolltextRead::NoRecord;
    const QString bb = modUmwandlung::ZeroPad(main, 2);

    QVariant vollDatei, vollPos, vollLen, logoDatei, logoPos, logoLen;
    try {
        QSqlQuery row = boundquery::select(Position, QStringLiteral("SELECT * FROM t_Position WHERE ID=?"), {Id});
        if (!row.next()) return VolltextRead::NoRecord;
        vollDatei = boundquery::field(row, QStringLiteral("VollDatei"));
        vollPos = boundquery::field(row, QStringLiteral("VollPos"));
        vollLen = boundquery::field(row, QStringLiteral("VollLen"));
        logoDatei = boundquery::field(row, QStringLiteral("LogoDatei"));
        logoPos = boundquery::field(row, QStringLiteral("LogoPos"));
        logoLen = boundquery::field(row, QStringLiteral("LogoLen"));
    } catch (const RuntimeError& e) {
        m_ErrorCode = e.number();
        m_ErrorText = e.description();
        StringFix.clear();
        StringVar.clear();
        Logo.clear();
        return VolltextRead::Failed;
    }

    VolltextRead outcome = VolltextRead::Read;
    try {
        // The kept file is named by register and file number together: a record of the
        // same file number in another register must not come from this one's file.
        const QString key = bb + VolltextFileText(vollDatei);
        if (key != m_VolltextDatei || m_VolltextFileNr == 0 || !m_VolltextFile) {
            closeVolltextFile();
            m_VolltextDatei = key;
            auto file = std::make_shared<QFile>(findFileNoCase(
                vb::Trim(m_Indexpath).isEmpty() ? QStringLiteral(".") : m_Indexpath,
                QStringLiteral("VTRD") + key + QStringLiteral(".HVX")));
            if (!file->open(QIODevice::ReadOnly))
                throw RuntimeError(err::FileNotFound, file->fileName() + QStringLiteral(": ") + file->errorString());
            m_VolltextFile = std::move(file);
            m_VolltextFileNr = 1;
        }
        const QByteArray record =
            readRange(*m_VolltextFile, wholeNumber(vollPos, "VollPos"), wholeNumber(vollLen, "VollLen"));
        StringFix = record.left(kFixLength);
        StringVar = record.mid(kFixLength);
    } catch (const RuntimeError& e) {
        // Bytes that were not read are no record: the mark goes without one.
        m_ErrorCode = e.number();
        m_ErrorText = e.description();
        StringFix.clear();
        StringVar.clear();
        outcome = VolltextRead::Failed;
    }

    if (logoDatei.isNull() || !m_ActivateLogo[checkedBestand(Bestand)]) {
        Logo.clear();
        return outcome;
    }
    try {
        QFile file(findFileNoCase(vb::Trim(m_ImagePath).isEmpty() ? QStringLiteral(".") : m_ImagePath,
                                  QStringLiteral("LGO") + bb + VolltextFileText(logoDatei) + QStringLiteral(".HVX")));
        if (!file.exists() || file.size() == 0) {
            Logo = kLogoMissing;
            return outcome;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw RuntimeError(err::PathFileAccessError, file.fileName() + QStringLiteral(": ") + file.errorString());
        Logo = readRange(file, wholeNumber(logoPos, "LogoPos"), wholeNumber(logoLen, "LogoLen"));
    } catch (const RuntimeError& e) {
        m_ErrorCode = e.number();
        m_ErrorText = e.description();
        Logo = kLogoMissing;
    }
    return outcome;
}

void clsSearch::ClearBit(qint16 n, QByteArray& text) {
    if (n < 0 || n > 63) return;
    if (text.size() != 8) text = (QByteArray(8, '\0') + text).right(8);
    const int p = 8 - n / 8; // 1-based
    text[p - 1] = char(quint8(text.at(p - 1)) & quint8(255 - (1 << (n % 8))));
}

QByteArray clsSearch::FilterFixString(const QByteArray& StringFix, qint32 level) {
    if (StringFix.size() != kFixLength) return {};
    QByteArray s = StringFix;
    auto zero = [&s](int pos, int width) {
        for (int i = 0; i < width; ++i) s[pos - 1 + i] = '\0';
    };
    if (level == FillShort || level == FillListe) {
        zero(11, 4);
        zero(23, 1);
        QByteArray flags = s.mid(32, 8);
        for (qint16 bit : {1, 2, 3, 4, 5, 6, 10}) ClearBit(bit, flags);
        s.replace(32, 8, flags);
        zero(41, 16);
        zero(57, 16);
        for (int pos : {78, 82, 86, 90, 27}) zero(pos, 4);
    }
    if (level == FillListe)
        for (int pos : {7, 15, 74}) zero(pos, 4);
    return s;
}

QByteArray clsSearch::FilterVarString(const QByteArray& StringVar, qint32 level) {
    if (StringVar.isEmpty()) return {};
    // A fresh control per call: a failure of an earlier record must not show as this
    // record's error.
    // The stated length is bounded by what the record's size can hold, as the result-file
    // reader bounds it: a few bytes stating 512 MB must not allocate them.
    QByteArray plain;
    const int error = mq::uncompress(StringVar, plain, resultfile::maxPlainLength(StringVar.size()));
    if (error != mq::Ok) {
        m_ErrorCode = error;
        m_ErrorText = QStringLiteral("Fehler beim Dekomprimieren im Function: FilterVarString");
        plain.clear();
    }
    if (plain.isEmpty()) {
        m_ErrorCode = -1;
        m_ErrorText = QStringLiteral("Fehler beim Deomprimieren im Function: FilterVarString");
    }

    const QByteArray separator = toAnsi(m_Trennzeichen);
    QList<QByteArray> sections;
    qsizetype from = 0;
    if (!separator.isEmpty())
        for (qsizetype at = plain.indexOf(separator); at >= 0; at = plain.indexOf(separator, from)) {
            sections << plain.mid(from, at - from);
            from = at + separator.size();
        }
    sections << plain.mid(from);
    QList<QByteArray> fields = sections[0].split('|');
    auto blank = [&fields](int from, int to) {
        for (int i = from; i <= to && i < fields.size(); ++i) fields[i].clear();
    };
    if (level == FillShort || level == FillListe) {
        if (sections.size() > 1) sections[1] = "0";
        if (sections.size() > 2) sections[2].clear();
        blank(4, 16);
        blank(18, 22);
        blank(28, 28);
    }
    if (level == FillListe) blank(29, 30);
    sections[0] = fields.join('|');
    const QByteArray joined = sections.join(separator);

    const QByteArray out = mq::compress(joined);
    if (out.isEmpty()) {
        m_ErrorCode = -1;
        m_ErrorText = QStringLiteral("Fehler beim Komprimieren im Function: FilterVarString");
    }
    return out;
}

} // namespace hvx
