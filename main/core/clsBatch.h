#pragma once
// The batch project: a named, ordered list of jobs with the result folder they write
// into, the path of the project file, the date of the last run and the run mode. The
// program holds one (ProgramContext::batch); the batch window, the job editor, the
// import and the run all work on it. The project and its jobs are plain data and files, so
// they live here beside the context that holds them; the windows and the run are main/batch/.
//
// Project text: a header line "Name TAB Pfad TAB FileName TAB yyyy-MM-dd TAB UseLastRun",
// then one line per job (clsBatchAuftrag), joined by CR LF with none after the last.
// Project file (".vtp"): that text in Windows-1252, in the "MQ" compressed form
// (common/ZlibString.h): "MQ", the length in decimal, ",", the zlib stream.
//
// Nothing here saves on its own except Import: every caller that changes the project
// calls Save. Save and Load say whether they worked and why not; the caller reports it.

#include "main/core/BatchProject.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace hvx {

class ErrorPrompt;
class clsBatchAuftrag;

// One criterion of an imported search: field code, operator (upper case) and value, as the
// import checked them.
struct BatchKriterium {
    QString feld, op, wert;
};

// The job editor's search mask as the import asks it (the batch window passes one): what
// the editor writes for a search of these criteria in its rows 1, 2, 3 ..., so that an
// imported job reads and runs as one made in the editor.
class BatchJobMask {
public:
    virtual ~BatchJobMask() = default;
    struct Job {
        QString savestring; // the job's mask save string, as the editor writes it
        QString suchstring; // the expression the mask makes of it
        int refused = 0;    // 1-based number of the first criterion the mask cannot hold as written; 0: none
        int error = 0;      // the import's error text (catalogue group 24) that says why
    };
    virtual Job compose(const QList<BatchKriterium>& kriterien) = 0;
};

class clsBatch : public BatchProject {
public:
    clsBatch();
    ~clsBatch() override;
    clsBatch(const clsBatch&) = delete;
    clsBatch& operator=(const clsBatch&) = delete;

    qint32 Count() const override { return qint32(m_jobs.size()); }
    // Job `index` (1 to Count) with the project's folder handed to it; null otherwise.
    // The project owns the job; the pointer lives until the job is removed or the
    // project is cleared or loaded.
    clsBatchAuftrag* Auftrag(qint32 index) const;
    // What the main window's batch results combo reads of a job.
    std::optional<BatchJob> Job(qint32 nr) const override;

    QString Name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& value) { m_fileName = value; }
    QString Pfad() const { return m_pfad; }
    // A non-blank folder gets a closing "/" unless it ends with "/" or "\".
    void setPfad(const QString& value);
    // The zero date (1899-12-30) before the first Init, 1950-01-01 for a project that
    // never ran.
    QDate LastRun() const { return m_lastRun; }
    void setLastRun(const QDate& value) { m_lastRun = value; }
    // "0" all marks, "1" marks changed since LastRun, "2" marks new since LastRun.
    QString UseLastRun() const { return m_useLastRun; }
    void setUseLastRun(const QString& value) { m_useLastRun = value; }

    void Init();
    void AddAuftrag(const QString& Bestand, bool LiveUpdate, const QString& SuchString, const QString& Ausgabedatei,
                    const QString& Suchmaske_Savestring);
    // Nothing happens for an index outside 1 to Count.
    void RemoveAuftrag(qint32 index);
    // True when a job other than number `skip` (0: none skipped) has an output name with
    // the same comparison key as `name` (see Vergleichsschluessel).
    bool ExistAusgabedatei(const QString& name, qint32 skip) const;

    QString Savestring() const;
    void setSavestring(const QString& text);

    // Reads the project file at `path`. On failure the project is left empty (as Init
    // makes it) with a blank FileName, so that no later Save writes an empty project over
    // the file, and `error` says why in `sprache` ("DE" or "EN").
    bool Load(const QString& path, QString* error = nullptr, const QString& sprache = QStringLiteral("DE"));
    // Writes the project file FileName through a temporary file, so a failed write leaves
    // the old file as it was. Nothing to do (true) while FileName is blank.
    bool Save(QString* error = nullptr, const QString& sprache = QStringLiteral("DE"));

    // Builds the project from an import text file and writes it (clsBatch_Import.cpp). An
    // error is shown through `prompt` in `sprache` ("DE" or "EN"); after one the project
    // is empty and no file is written. A file that cannot be read is reported and changes
    // nothing. True when the project was imported. With `mask` every job gets the save
    // string and expression the job editor writes for its rows, and a criterion the
    // editor's mask cannot hold as written is refused with its line; without one the
    // import writes the rows itself. A relative FILENAME lies beside PATH.
    bool Import(const QString& path, const QString& sprache, ErrorPrompt& prompt,
                BatchJobMask* mask = nullptr);

    // True when every character of `value`, upper-cased, occurs in `allowed` upper-cased.
    static bool CheckInhalt(const QString& value, const QString& allowed);
    // The comparison key of an output name: upper case, only 0-9, A-Z, "Ä", "Ö", "Ü",
    // "ß", "-", "_" and ".".
    static QString Vergleichsschluessel(const QString& name);

    // Sizes a project file may state or hold: a file can claim any length.
    static constexpr qint64 kMaxFileSize = qint64(64) * 1024 * 1024;
    static constexpr qint64 kMaxTextLength = qint64(256) * 1024 * 1024;

private:
    std::vector<std::unique_ptr<clsBatchAuftrag>> m_jobs;
    QString m_name, m_pfad, m_fileName;
    QDate m_lastRun{1899, 12, 30};
    QString m_useLastRun;
};

} // namespace hvx
