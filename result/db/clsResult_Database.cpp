// clsResult's export into the result tables of a database server.
//
// The original ran the whole export with errors ignored and one transaction per register
// list that it always committed; PostgreSQL aborts a transaction at its first failed
// statement, so here a register list (its t_Result row included) is written whole or
// rolled back whole, and the caller gets an outcome instead of having to read the
// protocol. A session lock per order number keeps two exports of one order from taking
// the same list number.

#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/Progress.h"
#include "platform/ProtocolLine.h"
#include "platform/ServerDatabase.h"
#include "platform/SpecialFolders.h"
#include "result/db/ResultTableRows.h"
#include "result/db/ResultTables.h"
#include "result/files/frmWaitPresenter.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace hvx {

namespace {

// The protocol: one line per call, CR LF, in the ANSI code page, each led by the date and
// time of writing, a blank and the order number, so that the lines of one export can be
// told from those of the month's others. Until the export starts writing rows a failed
// write is ignored (strict false); afterwards it ends the export, because its failures
// would otherwise go unreported.
class Protocol {
public:
    Protocol(const QString& path, const QString& auftragsNr) : m_file(path), m_auftragsNr(auftragsNr) {
        QDir().mkpath(QFileInfo(path).path());
        m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    void setStrict() { m_strict = true; }
    void line(const QString& text) {
        const QDateTime now = QDateTime::currentDateTime();
        // To the second, as the date-time text of the run time; midnight gives the date alone.
        const QDateTime stamp(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        const QByteArray bytes = toAnsi(FormatService::german().formatDateTime(stamp, true) + u' ' +
                                        protocolLine(m_auftragsNr + text) + QStringLiteral("\r\n"));
        const bool ok = m_open && m_file.write(bytes) == bytes.size() && m_file.flush();
        if (!ok && m_strict)
            throw RuntimeError(err::PathFileAccessError,
                               QStringLiteral("The protocol file cannot be written: ") + m_file.fileName());
    }
    void close() { m_file.close(); }

private:
    QFile m_file;
    QString m_auftragsNr;
    bool m_open = false;
    bool m_strict = false;
};

// A failure's text for the protocol and the outcome, in English as the protocol is; never
// empty, so that no failed step reads as a success.
QString reasonOf(const RuntimeError& e) {
    return e.description().trimmed().isEmpty() ? QStringLiteral("Error %1").arg(e.number()) : e.description();
}

class Export {
public:
    Export(clsResult& result, Protocol& log, db::ServerConnection& db, const CancelToken* cancel,
           SaveToDBOutcome& out)
        : r(result), log(log), db(db), cancel(cancel), out(out) {}

    void run() {
        const qint16 lists = r.AnzListen();
        for (qint16 i = 1; i <= lists && !cancelled(); ++i) exportList(i, lists);
    }

private:
    bool cancelled() {
        if (cancel && cancel->isCancelled()) out.cancelled = true;
        return out.cancelled;
    }

    // The handler line of a failed step other than an INSERT.
    void stepFailed(const QString& description) {
        log.line(QStringLiteral(" ERROR - Modul ") + step + QStringLiteral(" - ") + description);
    }

    void exportList(qint16 i, qint16 lists) {
        const QString suchstring = r.storedList(i).suchstring;
        step = QStringLiteral("ReadListe %1").arg(i);
        r.setProzent(qint16(std::nearbyint(95.0 / lists * i))); // halves to even
        log.line(QStringLiteral(" - START ") + suchstring);
        int ldx = i;
        try {
            const QVariant highest = db.queryValue(QStringLiteral("SELECT MAX(ldx) FROM t_Result WHERE AuftragsNr = ?"),
                                                   {r.AuftragsNr()});
            if (!highest.isNull()) ldx = highest.toInt() + 1;
        } catch (const RuntimeError& e) {
            stepFailed(reasonOf(e));
        }
        frmWaitPresenter::pumpEvents();
        log.line(QStringLiteral(" - START ") + suchstring + QStringLiteral(" ldx = ") + QString::number(ldx));
        if (r.storedList(i).recherchetyp != hvx_recherche_None) {
            std::shared_ptr<clsBestand> bestand = r.Bestand(i);
            for (qint16 bdx = 1; bdx <= bestand->MaxBestaende() && !cancelled(); ++bdx) {
                step = QStringLiteral("ReadBestand %1").arg(bdx);
                if (!bestand->IsAktiv(bdx)) continue;
                exportRegisterList(i, ldx, bdx, suchstring);
            }
        }
        log.line(QStringLiteral(" - ENDE  ") + suchstring + QStringLiteral(" ldx = ") + QString::number(ldx));
    }

    // One register list in one transaction. Returns normally whatever happened to it; it
    // counts as written only once its commit went through.
    void exportRegisterList(qint16 i, int ldx, qint16 bdx, const QString& suchstring) {
        QString error;
        bool committed = false;
        try {
            db.beginTransaction();
            insert(ResultRows::resultRow(r, i, ldx, bdx));
            log.line(QStringLiteral(" - START ") + suchstring + QStringLiteral(" bdx = ") + QString::number(bdx));
            std::shared_ptr<clsMarken> marken = r.Bestand(i)->Marken(bdx);
            const qint32 count = marken ? marken->AnzMarken() : 0;
            for (qint32 mdx = 1; mdx <= count; ++mdx) {
                exportMark(*marken, ldx, bdx, mdx);
                frmWaitPresenter::pumpEvents();
                if (cancelled()) throw RuntimeError(0, QStringLiteral("cancelled"));
            }
            step = QStringLiteral("ReadBestand %1").arg(bdx);
            db.commit();
            committed = true;
        } catch (const InsertFailed& f) {
            error = f.description;
        } catch (const RuntimeError& e) {
            error = reasonOf(e);
            if (!out.cancelled) stepFailed(error);
        }
        if (committed) {
            out.written.append({ldx, bdx, {}});
        } else {
            try {
                if (db.inTransaction()) db.rollback();
            } catch (const RuntimeError& e) {
                stepFailed(reasonOf(e));
            }
            out.failed.append({ldx, bdx, error});
            log.line(QStringLiteral(" - ERROR - ROLLBACK ") + suchstring + QStringLiteral(" ldx = ") +
                     QString::number(ldx) + QStringLiteral(" bdx = ") + QString::number(bdx));
        }
        log.line(QStringLiteral(" - ENDE  ") + suchstring + QStringLiteral(" bdx = ") + QString::number(bdx));
    }

    void exportMark(clsMarken& marken, int ldx, qint16 bdx, qint32 mdx) {
        step = QStringLiteral("ReadMarke %1").arg(mdx);
        const ResultRows::Mark mark = ResultRows::Mark::read(marken, mdx);
        const QString nr = r.AuftragsNr();
        insert(ResultRows::trademarkRow(nr, ldx, bdx, mdx, marken, mark));
        for (int lfd = 1; lfd <= mark.owners; ++lfd) {
            step = QStringLiteral("ReadInhaber %1").arg(lfd);
            insert(ResultRows::ownerRow(nr, ldx, bdx, mdx, mark, lfd));
        }
        for (int lfd = 1; lfd <= mark.histories; ++lfd) {
            step = QStringLiteral("ReadHistorie %1").arg(lfd);
            insert(ResultRows::historyRow(nr, ldx, bdx, mdx, mark, lfd));
        }
        if (!mark.image.isEmpty()) {
            step = QStringLiteral("ReadLogo");
            db.execute(ResultRows::imageStatement(), ResultRows::imageValues(mark, QDateTime::currentDateTime()));
        }
    }

    struct InsertFailed {
        QString description;
    };

    // An INSERT and its check: a failure or no row added writes the two lines of the
    // check and fails the register list.
    void insert(const ResultRows::Row& row) {
        QString description;
        try {
            if (db.execute(row.insertStatement(), row.values) > 0) return;
            description = QStringLiteral("no row was added");
        } catch (const RuntimeError& e) {
            description = reasonOf(e);
        }
        log.line(QStringLiteral(" - ") + row.table + QStringLiteral(" - ") + description);
        log.line(QStringLiteral(" - ") + row.table + QStringLiteral(" - ") + row.displayStatement());
        throw InsertFailed{row.table + QStringLiteral(": ") + description};
    }

    clsResult& r;
    Protocol& log;
    db::ServerConnection& db;
    const CancelToken* cancel;
    SaveToDBOutcome& out;
    QString step;
};

} // namespace

QString clsResult::databaseProtocolFile() {
    return appDataFolder() + QStringLiteral("/h.v.x. - lumitor/Vantrel/Protokoll hvxResult ") +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM")) + QStringLiteral(".txt");
}

SaveToDBOutcome clsResult::SaveToDB(const QString& Server, const QString& Database, const QString& Username,
                                    const QString& Password, const CancelToken* cancel) {
    SaveToDBOutcome out;
    Protocol log(databaseProtocolFile(), AuftragsNr());
    log.line(QStringLiteral(" - PROTOCOL OPEN"));

    if (const QString why = ResultTables::orderNumberRefusal(AuftragsNr()); !why.isEmpty()) {
        out.error = why;
        log.line(QStringLiteral(" - ERROR - ") + why);
        log.close();
        return out;
    }

    db::ServerParameters parameters = db::ServerParameters::fromServerText(Server);
    parameters.catalog = Database;
    parameters.user = Username;
    parameters.password = Password;
    db::ServerConnection db;
    try {
        db.open(parameters);
        db.setCancelToken(cancel);
    } catch (const RuntimeError& e) {
        // Every later step would fail too: nothing is written and the result stays changed.
        out.error = reasonOf(e);
        log.line(QStringLiteral(" - ERROR - ") + reasonOf(e));
        log.close();
        return out;
    }
    out.connected = true;
    if (AnzListen() == 0) log.line(QStringLiteral(" - ERROR - no results found"));

    bool locked = false;
    try {
        log.setStrict();
        try {
            locked = ResultTables::lockOrder(db, AuftragsNr(), 60, cancel);
            if (!locked) {
                out.cancelled = cancel && cancel->isCancelled();
                out.error = out.cancelled ? QStringLiteral("cancelled")
                                          : QStringLiteral("another export of this order is running");
                log.line(QStringLiteral(" - ERROR - ") + out.error);
            }
        } catch (const RuntimeError& e) {
            out.error = reasonOf(e);
            log.line(QStringLiteral(" - ERROR - ") + reasonOf(e));
        }
        if (locked) {
            Export(*this, log, db, cancel, out).run();
            if (out.cancelled) {
                out.error = QStringLiteral("cancelled");
                log.line(QStringLiteral(" - ERROR - cancelled"));
            }
        }
        log.line(QStringLiteral(" - ENDE"));
        db.close(); // ends the session and with it the order's lock
        log.line(QStringLiteral(" - PROTOCOL CLOSE"));
        log.close();
    } catch (const RuntimeError& e) {
        // The protocol cannot be written: stop before anything goes unreported. Closing
        // the session rolls back the register list that was being written.
        db.close();
        out.error = reasonOf(e);
        return out;
    }
    out.complete = locked && !out.cancelled && out.failed.isEmpty();
    if (out.complete) setGeaendert(false);
    return out;
}

void clsResult::LoadFromDB(const QString& Server, const QString& Database, const QString& Username,
                           const QString& Password) {
    (void)Server;
    (void)Database;
    (void)Username;
    (void)Password;
    errorPrompt().ask(QStringLiteral(".dll"), QStringLiteral("Die Funktion LoadFromDB wird in dieser Version nicht unterstützt."),
                      PromptButtons::OK, PromptIcon::Information);
}

} // namespace hvx
