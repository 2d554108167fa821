/*
 * Fetches a mark's full-text record and logo by looking up file number, position and length in a
 * database row and then cutting those byte ranges out of files. clsMarken::ReadVolltext passes the
 * mark's identifier to readVolltext, which derives key and register from it and runs connect,
 * query, row test, record read and logo read in that order. Each step goes through StepRunner,
 * which turns a RuntimeError into a prompt and reports how the step ended. Results collect in a
 * Record whose flags decide what is copied into the mark's slot. The folder is process-wide state
 * behind a mutex and has to be set before a read can succeed.
 */
#include "result/model/clsMarken_ReadVolltext.h"

#include "common/InHouseDatabase.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "platform/SpecialFolders.h"
#include "result/model/VolltextLayout.h"
#include "result/model/clsMarken.h"
#include "result/model/modString.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cmath>
#include <functional>
#include <memory>

namespace hvx {

namespace volltextstore {

namespace {

// The number the database provider reports for a connection or statement that failed.
constexpr int kProviderError = -2147467259;
// A column the row does not have.
constexpr int kItemNotFound = 3265;
// Raised by number() for a Null value, so callers that accept Null must test for it first.
constexpr int kInvalidUseOfNull = 94;
// No record or logo is anywhere near this size; a larger length is damage.
constexpr qint64 kMaxReadLength = qint64(64) * 1024 * 1024;

QMutex g_folderMutex;
// A function-local static is built on first use, so the folder can be set at any point of program
// start. Callers hold g_folderMutex while they use the reference.
QString& folderRef() {
    static QString folder;
    return folder;
}

// Only an absent column throws. A column that is present but Null comes back as a Null variant,
// which the callers test where Null has a meaning.
QVariant column(const QVariantMap& row, const char* name) {
    QVariant v;
    if (!inHouseColumn(row, QString::fromLatin1(name), &v))
        throw RuntimeError(kItemNotFound,
                           QStringLiteral("Die Spalte %1 fehlt in t_Position.").arg(QLatin1String(name)));
    return v;
}

// Tries a whole-number conversion first and falls back to double, so text such as "1234.0" still
// yields 1234.
qint64 number(const QVariant& v, const char* name) {
    if (v.isNull())
        throw RuntimeError(kInvalidUseOfNull, QStringLiteral("%1 ist leer.").arg(QLatin1String(name)));
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (!ok) {
        const double d = v.toDouble(&ok);
        // Text like "inf" or "nan" converts to double without an error, hence the finite test. The
        // bound lies below 2^53, where doubles still hold every whole number exactly, and keeps
        // llround within range.
        if (ok && std::isfinite(d) && std::fabs(d) < 9e15)
            n = qint64(std::llround(d));
        else
            ok = false;
    }
    if (!ok)
        throw RuntimeError(err::TypeMismatch, QStringLiteral("%1 ist keine Zahl.").arg(QLatin1String(name)));
    return n;
}

// `length` bytes from `position` of a file. Position and length are checked against the
// file's size before anything is allocated, so a damaged position row cannot make us
// allocate or read beyond the file.
QByteArray readRange(const QString& fileName, qint64 position, qint64 length) {
    const QString folder = volltextFolder();
    if (folder.isEmpty())
        throw RuntimeError(err::PathNotFound,
                           QStringLiteral("Kein Ordner für die Volltextdateien eingestellt."));
    if (position < 0 || length < 0)
        throw RuntimeError(err::InvalidProcedureCall,
                           QStringLiteral("Ungültige Position %1 oder Länge %2.").arg(position).arg(length));
    const QString path = findFileNoCase(folder, fileName);
    QFile file(path);
    if (!file.exists())
        throw RuntimeError(err::FileNotFound, QStringLiteral("Datei nicht gefunden: ") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(err::PathFileAccessError, fileName + QStringLiteral(": ") + file.errorString());
    const qint64 size = file.size();
    if (length > kMaxReadLength)
        throw RuntimeError(err::OutOfMemory, QStringLiteral("Länge %1 zu groß.").arg(length));
    // Testing position first keeps size - position from going negative. In a file of 1000 bytes,
    // position 900 with length 100 passes and length 101 fails.
    if (position > size || length > size - position)
        throw RuntimeError(err::InputPastEndOfFile,
                           QStringLiteral("%1 endet vor Byte %2.").arg(fileName).arg(position + length));
    if (!file.seek(position))
        throw RuntimeError(err::InputPastEndOfFile, fileName + QStringLiteral(": ") + file.errorString());
    QByteArray data = file.read(length);
    // read() may deliver fewer bytes than asked for, or none on an error; a partial record must
    // not be returned as a whole one.
    if (data.size() != length)
        throw RuntimeError(err::InputPastEndOfFile, fileName + QStringLiteral(": ") + file.errorString());
    return data;
}

enum class StepOutcome { Done, Ignored, Aborted };

// One step of the read under the error box: Retry runs it again, Ignore leaves it undone.
class StepRunner {
public:
    // The prompt is held by reference and must outlive the runner; the key is a copy used only in
    // the error text.
    StepRunner(ErrorPrompt& prompt, QString key) : m_prompt(prompt), m_key(std::move(key)) {}

    // Repeats the step until it succeeds or the user gives up on it. Retry starts the step from
    // its beginning, so a step must tolerate being run twice. Only RuntimeError is handled here;
    // other exceptions pass through to the caller.
    StepOutcome run(const std::function<void()>& step) {
        for (;;) {
            try {
                step();
                return StepOutcome::Done;
            } catch (const RuntimeError& e) {
                const QString text = QStringLiteral("Fehler beim Lesen der Marke ") + m_key +
                                     QStringLiteral("\r\nFehler Nummer: ") + QString::number(e.number()) +
                                     QStringLiteral("\r\nBeschreibung: ") + e.description();
                switch (m_prompt.ask(QStringLiteral("clsMarken.ReadVolltext"), text,
                                     PromptButtons::AbortRetryIgnore, PromptIcon::Critical)) {
                case PromptAnswer::Retry:
                    continue;
                case PromptAnswer::Ignore:
                    return StepOutcome::Ignored;
                // Every answer other than Retry and Ignore counts as Abort.
                default:
                    return StepOutcome::Aborted;
                }
            }
        }
    }

private:
    ErrorPrompt& m_prompt;
    QString m_key;
};

} // namespace

void setVolltextFolder(const QString& folder) {
    QMutexLocker lock(&g_folderMutex);
    folderRef() = folder;
}

// Returns a copy made under the lock, so the caller can go on using it while another thread sets a
// new folder.
QString volltextFolder() {
    QMutexLocker lock(&g_folderMutex);
    return folderRef();
}

QString lookupKey(const QString& Id) {
    QString key = Id;
    key.remove(u' ');
    return UCase(key);
}

// The comparison is case-sensitive and looks at the first two characters, so the key must have
// passed through lookupKey.
std::optional<Register> registerFor(const QString& key) {
    const QString prefix = key.left(2);
    if (prefix == u"DE" || prefix == u"DD") return Register{QStringLiteral("15"), QStringLiteral("Index_DE")};
    if (prefix == u"IR") return Register{QStringLiteral("35"), QStringLiteral("Index_IR")};
    if (prefix == u"EU") return Register{QStringLiteral("45"), QStringLiteral("Index_EU")};
    if (prefix == u"CH") return Register{QStringLiteral("55"), QStringLiteral("Index_CH")};
    return std::nullopt;
}

QString filePart(const QVariant& value) {
    // Null is answered before number() is called, which would throw for it.
    if (value.isNull()) return {};
    const qint64 n = number(value, "Dateinummer");
    if (n >= 1000) return QString::number(n);
    return modString::ZeroPad(n, 3);
}

// Nothing is written to out before the record has been read completely, so an earlier false leaves
// it as the caller passed it.
bool readVolltext(const QString& Id, ErrorPrompt& prompt, Record* out) {
    const QString key = lookupKey(Id);
    const std::optional<Register> reg = registerFor(key);
    StepRunner steps(prompt, key);

    std::unique_ptr<InHouseDatabase> db;
    auto opened = steps.run([&] {
        if (!reg)
            throw RuntimeError(kProviderError,
                               QStringLiteral("Für das Register von %1 gibt es keine Datenbank.").arg(key));
        // A retry replaces the database object of the failed attempt with a new one.
        db = createInHouseDatabase();
        if (!db)
            throw RuntimeError(kProviderError, QStringLiteral("Der Datenbankserver ist nicht erreichbar."));
        QString error;
        if (!db->open(reg->database, &error)) throw RuntimeError(kProviderError, error);
    });
    // Ignore does not end the read here: the query step finds no open connection and raises its
    // own error.
    if (opened == StepOutcome::Aborted) return false;

    // An unset value means that the query failed, an empty list that it found no row.
    std::optional<QList<QVariantMap>> rows;
    if (steps.run([&] {
            if (!db || !db->isOpen())
                throw RuntimeError(kProviderError, QStringLiteral("Die Verbindung ist nicht geöffnet."));
            QString error;
            rows = db->select(QStringLiteral("SELECT * FROM t_Position WHERE Id = ?"), {key}, &error);
            if (!rows) throw RuntimeError(kProviderError, error);
        }) == StepOutcome::Aborted)
        return false;

    // The tests for a row and for a length: when they cannot be made, ignoring them leads
    // where they lead when they hold, to the end without a record.
    QVariantMap row;
    qint64 vollLen = 0;
    bool found = false;
    if (steps.run([&] {
            if (!rows) throw RuntimeError(kProviderError, QStringLiteral("Keine Abfrage."));
            if (rows->isEmpty()) return;
            row = rows->first();
            const QVariant len = column(row, "VollLen");
            if (len.isNull()) return;
            vollLen = number(len, "VollLen");
            // Null and 0 end the read without a prompt. A negative length counts as found and is
            // then rejected by readRange.
            found = vollLen != 0;
        }) != StepOutcome::Done ||
        !found)
        return false;

    QString part;
    // If this step is ignored, part stays empty, the same as for a Null file number, and register
    // 15 gives the name "VTRD15.HVX".
    if (steps.run([&] { part = filePart(column(row, "VollDatei")); }) == StepOutcome::Aborted) return false;

    QByteArray record;
    // Without a register no connection was opened and the row test has already ended the read;
    // this test keeps the reg-> uses below valid by itself.
    if (!reg) return false;
    const auto read = steps.run([&] {
        // For register 15 and file number 7 the name is "VTRD15007.HVX".
        record = readRange(QStringLiteral("VTRD") + reg->code + part + QStringLiteral(".HVX"),
                           number(column(row, "VollPos"), "VollPos"), vollLen);
    });
    // Without the record's bytes there is nothing to store; zeros in their place would
    // pass for a record.
    if (read != StepOutcome::Done) return false;
    out->stringFix = record.left(modVolltext::layout::kFixedLength);
    // For a record no longer than the fixed part, mid() yields an empty array.
    out->stringVar = record.mid(modVolltext::layout::kFixedLength);
    out->recordRead = true;

    QByteArray logo;
    const auto logoRead = steps.run([&] {
        const QVariant datei = column(row, "LogoDatei");
        // A Null file number ends the step as Done with an empty logo, so it is no error.
        if (datei.isNull()) return;
        logo =
            readRange(QStringLiteral("LGO") + reg->code + filePart(datei) + QStringLiteral(".HVX"),
                      number(column(row, "LogoPos"), "LogoPos"), number(column(row, "LogoLen"), "LogoLen"));
    });
    if (logoRead == StepOutcome::Aborted) return false;
    // An ignored failure leaves the mark without a logo rather than with unread bytes.
    out->imageData = logoRead == StepOutcome::Done ? logo : QByteArray();
    // Set after an ignored failure too, so the caller replaces an older image with the empty one.
    out->logoRead = true;
    return true;
}

} // namespace volltextstore

// Copies into the slot by the flags of the Record, not by the result: after an abort at the logo
// the record is kept although false is returned.
bool clsMarken::ReadVolltext(qint32 mdx) {
    const QString id = slot(mdx).id; // a bad mark number reaches the caller
    volltextstore::Record r;
    const bool ok = volltextstore::readVolltext(id, errorPrompt(), &r);
    // The slot is looked up again after the read, so no reference to it is held while prompts are
    // open.
    Slot& s = slot(mdx);
    if (r.recordRead) {
        s.stringFix = r.stringFix;
        s.stringVar = r.stringVar;
    }
    if (r.logoRead) s.imageData = r.imageData;
    return ok;
}

} // namespace hvx
