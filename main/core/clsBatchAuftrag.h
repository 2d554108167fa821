#pragma once
// One job of a batch project: the registers and the search it runs, the name of its
// result file and the outcome of its last run. Jobs live only inside their project
// (clsBatch), which hands each one the project's result folder when it fetches it and
// stores each as one line of eleven TAB-separated fields:
//
//   Bestand | SuchString | Ausgabedatei | Suchmaske_Savestring | Active | LiveUpdate |
//   Erfolgreich | AnzahlErgebnisse | Ausfuehrung | ErrorCode | ErrorDescription
//   [| Teildatei [| FruehereTeildateien [| Auftraege]]]
//
// The twelfth field is written only while a run that did not complete filed into a file of
// its own (Teildatei), the thirteenth only while earlier such runs did too (their names
// joined by "/", which no name keeps), the fourteenth only while the last run named the
// orders it placed (joined by kMessageBreak), each field before it then written too (blank
// where it holds nothing), so every other line keeps its eleven fields, and a reader that
// takes eleven ignores them.
//
// Nothing in a field is escaped, so the writer turns TAB, CR and LF inside a value into
// blanks; otherwise one value would shift the fields after it or split the line.
//
// The output name is a file name inside the project's result folder, never a path: every
// way in (SetAuftrag, setAusgabedatei, a project line, FileName) goes through
// SafeOutputName, so no job can write outside its folder.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace hvx {

class clsBatchAuftrag {
public:
    clsBatchAuftrag() { Init(); }

    // The result folder used by FileName; the project sets it whenever it hands the job out.
    void SetPfad(const QString& folder) { m_pfad = folder; }
    QString Pfad() const { return m_pfad; }

    bool Erfolgreich() const { return m_erfolgreich; }
    void setErfolgreich(bool value) { m_erfolgreich = value; }
    qint32 AnzahlErgebnisse() const { return m_anzahlErgebnisse; }
    void setAnzahlErgebnisse(qint32 value) { m_anzahlErgebnisse = value; }
    // The time of the last run, kept to the second as "yyyyMMddhhmmss". Invalid while the
    // stored text is not such a time (a job that never ran).
    QDateTime Ausfuehrung() const;
    void setAusfuehrung(const QDateTime& value);
    QString AusfuehrungText() const { return m_ausfuehrung; }

    bool Active() const { return m_active; }
    void setActive(bool value) { m_active = value; }
    bool LiveUpdate() const { return m_liveUpdate; }
    void setLiveUpdate(bool value) { m_liveUpdate = value; }
    QString Bestand() const { return m_bestand; }
    void setBestand(const QString& value) { m_bestand = value; }
    QString SuchString() const { return m_suchString; }
    void setSuchString(const QString& value) { m_suchString = value; }
    QString Ausgabedatei() const { return m_ausgabedatei; }
    // Keeps the name part only (see SafeOutputName).
    void setAusgabedatei(const QString& value) { m_ausgabedatei = SafeOutputName(value); }

    // The full path of the result file: folder, separator, output name, and ".vtr" unless
    // the name ends with it in any case. A blank folder gives a path from the root.
    QString FileName() const;

    // The error number of a run whose online part failed or was declined after its local
    // hits and what its orders delivered were filed (in a file of its own beside the job's,
    // or as a list added to the job's file in the update modes: see Teildatei), and the job
    // opens them like a successful one. Any other number means that the run filed nothing.
    // The number is stored in the project line like any other, so the job says so after a
    // reopen too.
    static constexpr qint32 kNurLokaleTreffer = -3;
    // The last run failed, but filed the hits of the local data and what it bought (see
    // kNurLokaleTreffer).
    bool NurLokaleTreffer() const { return !m_erfolgreich && m_errorCode == kNurLokaleTreffer; }
    // The numbers of a run the user stopped while the job searched: no failure, and never
    // shown as one. kAngehalten filed nothing (an earlier result file stays as it was);
    // kAngehaltenAbgelegt had bought online parts before the stop and filed what it
    // searched through, the bought records included, as kNurLokaleTreffer files: the error
    // text names the orders bought under and the registers not searched.
    static constexpr qint32 kAngehalten = -4;
    static constexpr qint32 kAngehaltenAbgelegt = -5;
    bool Angehalten() const {
        return !m_erfolgreich && (m_errorCode == kAngehalten || m_errorCode == kAngehaltenAbgelegt);
    }
    // The result file holds what the last run filed although it did not succeed (only the
    // local hits, or what a stopped run bought): the job opens like a successful one.
    bool TrefferAbgelegt() const {
        return NurLokaleTreffer() || (!m_erfolgreich && m_errorCode == kAngehaltenAbgelegt);
    }

    // The file, beside the job's own, into which the last run filed what it found because
    // it did not complete (TrefferAbgelegt) in the mode that writes the job's file whole:
    // such a run never replaces the job's file, which stays as the last complete run (and
    // the user) left it. A name of the result folder like the output name, through
    // SafeOutputName; blank when the last run that filed anything filed into the job's
    // file. A later run that files nothing keeps it named (see TrefferAbgelegt for whether
    // the last run filed it).
    QString Teildatei() const { return m_teildatei; }
    void setTeildatei(const QString& name) { m_teildatei = SafeOutputName(name); }
    // The files beside the job's into which runs before the one that filed Teildatei filed
    // because they did not complete, oldest first (a run of an update mode that does not
    // complete files into the job's file, and one of mode "0" into a file of its own): what
    // they hold may have been bought, so each stays named until a run completes.
    QStringList FruehereTeildateien() const { return m_fruehereTeildateien; }
    void setFruehereTeildateien(const QStringList& names);
    // The orders the last run placed, as its row names each (number, what it bought or may
    // have been charged, and for how much), while that run did not complete and filed what
    // they delivered (TrefferAbgelegt): the row shows what was ordered also after the project
    // is opened again. Blank entries are dropped.
    QStringList Auftraege() const { return m_auftraege; }
    void setAuftraege(const QStringList& notes);
    // The full path of Teildatei in the result folder; blank while Teildatei is.
    QString TeilFileName() const;
    // Where the last run's hits are: TeilFileName, or else FileName.
    QString AbgelegtIn() const { return m_teildatei.isEmpty() ? FileName() : TeilFileName(); }

    qint32 ErrorCode() const { return m_errorCode; }
    void setErrorCode(qint32 value) { m_errorCode = value; }
    QString ErrorDescription() const { return m_errorDescription; }
    void setErrorDescription(const QString& value) { m_errorDescription = value; }
    // An error text of several messages (what failed, and what the boxes of the run said)
    // is stored on one line like any other, the messages joined by kMessageBreak; where it
    // is shown whole, ErrorLines gives each message a line of its own.
    static const QString kMessageBreak; // " ¶ "
    static QString JoinMessages(const QStringList& messages);
    static QString ErrorLines(const QString& errorDescription);
    QString Suchmaske_Savestring() const { return m_suchmaskeSavestring; }
    void setSuchmaske_Savestring(const QString& value) { m_suchmaskeSavestring = value; }

    // The job as one project line, and back. Reading starts from Init: a missing field
    // keeps its default, a field 4 other than exactly "1" makes the job inactive, a number
    // that does not fit 32 bits reads as 0, fields after the fourteenth are ignored.
    QString Savestring() const;
    void setSavestring(const QString& line);

    // Every member back to its default (active, no outcome); the result folder stays.
    void Init();
    // Init, then the five values; the output name through SafeOutputName.
    void SetAuftrag(const QString& Bestand, bool LiveUpdate, const QString& SuchString, const QString& Ausgabedatei,
                    const QString& Suchmaske_Savestring);

    // The output name as a file name of the result folder: the text after the last "/" or
    // "\", trimmed. A name that is then "." or "..", or holds a control character, is
    // refused and gives a blank name, which the run records as a job without output name.
    static QString SafeOutputName(const QString& value);
    // A value as one field of a project line: TAB, CR and LF become blanks.
    static QString FieldValue(QString value);

private:
    QString m_pfad;
    QString m_bestand, m_suchString, m_ausgabedatei, m_suchmaskeSavestring;
    bool m_active = true;
    bool m_liveUpdate = false;
    bool m_erfolgreich = false;
    qint32 m_anzahlErgebnisse = 0;
    QString m_ausfuehrung;
    qint32 m_errorCode = 0;
    QString m_errorDescription;
    QString m_teildatei;
    QStringList m_fruehereTeildateien;
    QStringList m_auftraege;
};

} // namespace hvx
