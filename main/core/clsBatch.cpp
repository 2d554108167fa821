/*
 * Keeps the jobs of a batch project and turns the whole project into text and back. Save runs
 * Savestring, the Windows-1252 conversion, compression and an atomic write; Load goes the same way
 * in reverse, with limits on both the file and the unpacked text. Each job writes and reads its
 * own line, while the project handles the header line. Job numbers start at 1 throughout, one
 * above the vector index. The result folder belongs to the project and reaches a job only through
 * Auftrag.
 */
#include "main/core/clsBatch.h"

#include "common/ZlibString.h"
#include "main/core/clsBatchAuftrag.h"
#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "platform/FormatService.h"
#include "platform/SpecialFolders.h"

#include <QStringList>

namespace hvx {

namespace {

const QString kDatumFormat = QStringLiteral("yyyy-MM-dd");
const QDate kNieGelaufen(1950, 1, 1);

// Tries the form Savestring writes first, then the German date format. The result can still be
// invalid, so the caller has to check it.
QDate readDate(const QString& text) {
    QDate date = QDate::fromString(text.trimmed(), kDatumFormat);
    if (!date.isValid()) date = FormatService::german().parseDate(text.trimmed());
    return date;
}

QString message(bool en, const char* de, const char* english, const QString& path) {
    return QString::fromUtf8(en ? english : de).arg(path);
}

} // namespace

clsBatch::clsBatch() = default;
clsBatch::~clsBatch() = default;

clsBatchAuftrag* clsBatch::Auftrag(qint32 index) const {
    if (index < 1 || index > Count()) return nullptr;
    clsBatchAuftrag* job = m_jobs[size_t(index - 1)].get();
    // Handed over on each access, so a later setPfad also takes effect for jobs that already
    // exist. A pointer kept from before such a change still holds the old folder until Auftrag is
    // called again.
    job->SetPfad(m_pfad);
    return job;
}

std::optional<BatchJob> clsBatch::Job(qint32 nr) const {
    // Going through Auftrag matters here: FileName and TeilFileName below build their paths from
    // the folder it sets.
    const clsBatchAuftrag* job = Auftrag(nr);
    if (!job) return std::nullopt;
    return BatchJob{job->FileName(), job->Erfolgreich(), job->AnzahlErgebnisse(), job->ErrorCode(),
                    clsBatchAuftrag::ErrorLines(job->ErrorDescription()), job->SuchString(), job->TrefferAbgelegt(),
                    job->Angehalten(),   job->TrefferAbgelegt() ? job->TeilFileName() : QString()};
}

void clsBatch::setPfad(const QString& value) {
    m_pfad = value;
    if (!m_pfad.isEmpty() && !m_pfad.endsWith(u'/') && !m_pfad.endsWith(u'\\')) m_pfad += u'/';
}

void clsBatch::Init() {
    m_jobs.clear();
    m_name.clear();
    m_pfad.clear();
    m_fileName.clear();
    m_lastRun = kNieGelaufen;
    m_useLastRun = QStringLiteral("0");
}

void clsBatch::AddAuftrag(const QString& Bestand, bool LiveUpdate, const QString& SuchString,
                          const QString& Ausgabedatei, const QString& Suchmaske_Savestring) {
    auto job = std::make_unique<clsBatchAuftrag>();
    job->SetAuftrag(Bestand, LiveUpdate, SuchString, Ausgabedatei, Suchmaske_Savestring);
    m_jobs.push_back(std::move(job));
}

void clsBatch::RemoveAuftrag(qint32 index) {
    if (index < 1 || index > Count()) return;
    // Later jobs move down by one: after job 2 is removed, the former job 3 answers to number 2.
    m_jobs.erase(m_jobs.begin() + (index - 1));
}

// Compares keys, not the names themselves, so "Test 1.vtr" and "test1.VTR" clash: both give
// "TEST1.VTR". When an existing job is being edited, its own number as `skip` keeps it from
// clashing with itself.
bool clsBatch::ExistAusgabedatei(const QString& name, qint32 skip) const {
    const QString key = Vergleichsschluessel(name);
    for (qint32 i = 1; i <= Count(); ++i)
        if (i != skip && Vergleichsschluessel(m_jobs[size_t(i - 1)]->Ausgabedatei()) == key) return true;
    return false;
}

QString clsBatch::Savestring() const {
    QStringList lines;
    // FieldValue turns tabs and line breaks into blanks; without it, one inside a name would shift
    // the columns or start a false job line.
    const auto f = clsBatchAuftrag::FieldValue;
    lines << QStringList{f(m_name), f(m_pfad), f(m_fileName), m_lastRun.toString(kDatumFormat), f(m_useLastRun)}
                 .join(u'\t');
    for (const auto& job : m_jobs) lines << job->Savestring();
    return lines.join(QStringLiteral("\r\n"));
}

void clsBatch::setSavestring(const QString& text) {
    // Clearing first means that columns absent from the text keep the values of Init, and that
    // blank text leaves an empty project.
    Init();
    if (text.trimmed().isEmpty()) return;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.first().isEmpty()) return;
    const QStringList head = lines.first().split(u'\t');
    m_name = head.value(0);
    m_pfad = head.value(1);
    m_fileName = head.value(2);
    // A header with fewer columns is accepted: the texts above become blank, while the date and
    // run mode stay at 1950-01-01 and "0".
    if (head.size() >= 4) {
        const QDate date = readDate(head[3]);
        m_lastRun = date.isValid() ? date : kNieGelaufen;
    }
    if (head.size() >= 5) m_useLastRun = head[4];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Empty lines, such as one after a closing CR LF, must not become empty jobs.
        if (lines[i].isEmpty()) continue;
        auto job = std::make_unique<clsBatchAuftrag>();
        job->setSavestring(lines[i]);
        m_jobs.push_back(std::move(job));
    }
}

bool clsBatch::Load(const QString& path, QString* error, const QString& sprache) {
    Init();
    const bool en = sprache == QLatin1String("EN");
    QByteArray bytes;
    const BoundedRead read = readFileBounded(path, kMaxFileSize, &bytes);
    QString why;
    if (read == BoundedRead::Missing || read == BoundedRead::NotAFile) {
        why = message(en, "Die Projektdatei %1 wurde nicht gefunden.", "The project file %1 was not found.", path);
    } else if (read == BoundedRead::TooLarge) {
        why = message(en, "Die Projektdatei %1 ist zu groß.", "The project file %1 is too large.", path);
    } else if (read != BoundedRead::Ok) {
        why = message(en, "Die Projektdatei %1 kann nicht gelesen werden.", "The project file %1 cannot be read.", path);
    } else {
        QByteArray plain;
        if (mq::uncompress(bytes, plain, kMaxTextLength) == mq::Ok) {
            setSavestring(fromAnsi(plain));
            // Must follow setSavestring, which takes the file name from the header line. A project
            // that was copied or renamed would otherwise be saved to its former place.
            m_fileName = path;
            return true;
        }
        why = message(en, "Die Datei %1 ist kein Batchprojekt oder beschädigt.",
                      "The file %1 is not a batch project or is damaged.", path);
    }
    if (error) *error = why;
    return false;
}

bool clsBatch::Save(QString* error, const QString& sprache) {
    if (m_fileName.isEmpty()) return true;
    QString why;
    int rc = mq::Ok;
    // `rc` has to be checked before the write, so that a failed compression never replaces the
    // existing file.
    const QByteArray packed = mq::compress(toAnsi(Savestring()), &rc);
    if (rc == mq::Ok && writeFileAtomically(m_fileName, packed, &why)) return true;
    // `why` is filled by the write alone; after a failed compression it is blank and the message
    // ends without a reason.
    if (error)
        *error = message(sprache == QLatin1String("EN"), "Die Projektdatei %1 konnte nicht gespeichert werden.",
                         "The project file %1 could not be saved.", m_fileName) +
                 (why.isEmpty() ? QString() : u' ' + why);
    return false;
}

// An empty `value` passes, since no character of it can fail.
bool clsBatch::CheckInhalt(const QString& value, const QString& allowed) {
    const QString upper = UCase(allowed);
    for (const QChar c : UCase(value))
        if (!upper.contains(c)) return false;
    return true;
}

QString clsBatch::Vergleichsschluessel(const QString& name) {
    static const QString kErlaubt = QStringLiteral("ÄÖÜß-_.");
    QString key;
    // Other characters are dropped, not replaced, so names that differ only in blanks or brackets
    // get the same key. Names made up solely of dropped characters share the empty key.
    for (const QChar c : UCase(name))
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || kErlaubt.contains(c)) key += c;
    return key;
}

} // namespace hvx
