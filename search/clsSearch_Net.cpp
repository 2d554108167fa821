// Server mode: an order's search against the registers' catalogs on the database server
// and the run that stores it as one list of the order. The writer of one register is
// NetResultWriter.

#include "search/clsSearch.h"

#include "platform/Database.h"
#include "platform/RuntimeError.h"
#include "platform/ServerDatabase.h"
#include "platform/Vb.h"
#include "result/db/ResultTables.h"
#include "search/BoundQuery.h"
#include "search/NetResultWriter.h"
#include "search/SearchRun.h"

#include <QLocale>
#include <cmath>

namespace hvx {

namespace {

constexpr int kMainRegisters[] = {15, 35, 45, 55, 65};

// The rights `user` lacks in the catalog's schema, asked on a session of that login of
// its own: the one that failed may be gone, or inside a transaction the failure ended.
QList<clsSearch::NetMissingRight> rightsLacking(const QString& server, const QString& catalog, const QString& user,
                                                const QString& password, const QList<db::TableRight>& rights) {
    QList<clsSearch::NetMissingRight> out;
    try {
        db::ServerParameters p = db::ServerParameters::fromServerText(server);
        p.user = user;
        p.password = password;
        db::ServerConnection c;
        c.open(p);
        for (const QString& grant : c.missingGrants(db::schemaOfCatalog(catalog), rights)) out << clsSearch::NetMissingRight{user, grant};
    } catch (const RuntimeError&) {
        // The reason of the failure stands without the rights.
    }
    return out;
}

} // namespace

QList<clsSearch::NetMissingRight> clsSearch::registerRightsLacking(int Bestand) const {
    const qint32 main = MainBestand(Bestand);
    if (main == 0) return {};
    // The login and catalog the search connected with, a blank login's default included.
    const db::ConnectionString cs =
        db::ConnectionString::parse(ConnectionString(QString::number(main), 0, false, QString(), false));
    if (!cs.isServer()) return {};
    return rightsLacking(cs.dataSource, cs.catalog, cs.user, cs.password, {{QString(), QStringLiteral("SELECT")}});
}

QList<clsSearch::NetMissingRight> clsSearch::resultRightsLacking(const QString& Server, const QString& Database,
                                                                 const QString& Username, const QString& Password,
                                                                 bool bNurListe) const {
    return rightsLacking(Server, Database, Username, Password, NetResultWriter::resultRights(bNurListe, m_NetCountOnly));
}

void clsSearch::ExecuteNet(const QString& Suchstring, qint16 Bestand, const QString& DBServer, const QString& Database,
                           const QString& User, const QString& Password) {
    const bool inRange = Bestand >= 0 && Bestand <= kMaxBestand;
    // A search that could not run (a refused expression, a lost or refused login, a
    // register the login may not read, a missing table) is no search without hits: the
    // first error of the register is kept, and a save of it stores nothing.
    const auto keepFailure = [&] {
        if (inRange && m_ErrorCode != 0 && m_NetRefused[Bestand].code == 0)
            m_NetRefused[Bestand] = {m_ErrorCode, ErrorDescription(), User, {}};
    };
    try {
        FileClear();
        if (inRange) {
            m_File[Bestand] = true;
            m_FileNet[Bestand] = true;
            m_DBServer[Bestand] = DBServer;
            m_Database[Bestand] = Database;
            m_DBUser[Bestand] = User;
            m_DBPassword[Bestand] = Password;
            m_NetRefused[Bestand] = {};
            m_NetCapReached[Bestand] = false;
        }
        setServerDB(true);
        m_NetSuchstring = Suchstring;
        // A group without a condition finds every mark: the order is refused, whatever path
        // brought the expression here (a country term alone is refused by the search of a
        // register outside the international one).
        if (const QString why =
                NetExpressionRefusal(Suchstring, inRange ? QList<int>{Bestand} : QList<int>{}, m_Sprache);
            !why.isEmpty()) {
            if (inRange) Ergebnis(Bestand).Clear();
            m_ErrorCode = ErrNoCondition;
            m_ErrorText = why;
            keepFailure();
        } else {
            m_NetCapForms.clear();
            m_Reads = {};
            m_NetModus = true;
            ExecuteJoin(1, Suchstring, nullptr, QVariant());
            m_NetModus = false;
            m_NetCapForms.clear();
            keepFailure();
            FillCountLogos();
            keepFailure();
            if (inRange && m_NetCapReached[Bestand])
                PrintLog(QStringLiteral("RESULT CAP REACHED ->  Bestand ") + QString::number(Bestand) + QStringLiteral(": ") +
                         QString::number(Ergebnis(Bestand).Count()) + QStringLiteral(" marks found, more match (at most ") +
                         QString::number(kNetResultCap) + QStringLiteral(" per statement); the list may be incomplete"));
        }
    } catch (const RuntimeError& e) {
        m_NetModus = false;
        m_NetCapForms.clear();
        m_ErrorCode = e.number();
        m_ErrorText = e.description();
        if (!inRange) PrintLog(QStringLiteral("ERROR IN EXECUTENET ->  ") + e.description());
        keepFailure();
    }
    if (inRange && m_NetRefused[Bestand].code != 0) {
        m_ErrorCode = m_NetRefused[Bestand].code;
        m_ErrorText = m_NetRefused[Bestand].text;
        PrintLog(QStringLiteral("ERROR IN EXECUTENET ->  Bestand ") + QString::number(Bestand) + QStringLiteral(", User='") +
                 User + QStringLiteral("': ") + m_ErrorText);
        if (m_ErrorCode == db::err::PermissionDenied) {
            m_NetRefused[Bestand].rights = registerRightsLacking(Bestand);
            logMissingRights(m_NetRefused[Bestand].rights);
        }
    }
}

bool clsSearch::NetResultCapReached(qint16 Bestand) const {
    return Bestand >= 0 && Bestand <= kMaxBestand && m_NetCapReached[Bestand];
}

clsSearch::NetFailure clsSearch::NetSearchFailure(qint16 Bestand) const {
    if (Bestand < 0 || Bestand > kMaxBestand || m_NetRefused[Bestand].code == 0) return {};
    return m_NetRefused[Bestand];
}

void clsSearch::SaveResultNet(const QString& AuftragsNr, const QString& DBServer, const QString& Database,
                              const QString& User, const QString& Password) {
    FileClear();
    for (int code : kMainRegisters) m_File[code] = m_FileNet[code];
    FillResultNet(AuftragsNr, DBServer, Database, User, Password, false);
}

void clsSearch::SaveResultNet_CountOnly(const QString& AuftragsNr, const QString& DBServer, const QString& Database,
                                        const QString& User, const QString& Password) {
    m_NetCountOnly = true;
    SaveResultNet(AuftragsNr, DBServer, Database, User, Password);
    m_NetCountOnly = false;
}

void clsSearch::SaveListNet(const QString& AuftragsNr, const QString& DBServer, const QString& Database,
                            const QString& User, const QString& Password) {
    FileClear();
    for (int code : kMainRegisters) m_File[code] = m_FileNet[code];
    FillResultNet(AuftragsNr, DBServer, Database, User, Password, true);
}

void clsSearch::ExecuteAndSaveNet(const QString& Suchstring, qint16 Bestand, const QString& IndexServer,
                                  const QString& IndexDatabase, const QString& IndexUser, const QString& IndexPassword,
                                  const QString& AuftragsNr, const QString& HvxNetServer,
                                  const QString& HvxNetDatabase, const QString& HvxNetUser,
                                  const QString& HvxNetPassword, const QString& CountOnly) {
    ExecuteNet(Suchstring, Bestand, IndexServer, IndexDatabase, IndexUser, IndexPassword);
    m_NetCountOnly = CountOnly == u"1";
    SaveResultNet(AuftragsNr, HvxNetServer, HvxNetDatabase, HvxNetUser, HvxNetPassword);
    m_NetCountOnly = false;
}

void clsSearch::ExecuteAndSaveNet2(const QString& Suchstring, const QString& BestandString, const QString& IndexServer,
                                   const QString& IndexDatabase, const QString& IndexUser,
                                   const QString& IndexPassword, const QString& AuftragsNr,
                                   const QString& HvxNetServer, const QString& HvxNetDatabase,
                                   const QString& HvxNetUser, const QString& HvxNetPassword, bool CountOnly) {
    QString list = BestandString;
    list.replace(u',', u' ');
    for (const QString& entry : vb::Trim(list).split(u' ')) {
        const QString t = vb::Trim(entry);
        bool numeric = false;
        QLocale::c().toDouble(t, &numeric);
        if (!numeric) continue;
        const double value = vb::Val(t);
        const double rounded = std::nearbyint(value); // halves to the even neighbour
        if (rounded < -32768 || rounded > 32767)
            throw RuntimeError(err::Overflow, QStringLiteral("Overflow"), QStringLiteral("ExecuteAndSaveNet2"));
        QString database = IndexDatabase;
        database.replace(QStringLiteral("{Bestand}"), searchrun::registerIso(qint64(value)));
        ExecuteNet(Suchstring, qint16(rounded), IndexServer, database, IndexUser, IndexPassword);
    }
    m_NetCountOnly = CountOnly;
    SaveResultNet(AuftragsNr, HvxNetServer, HvxNetDatabase, HvxNetUser, HvxNetPassword);
    m_NetCountOnly = false;
}

void clsSearch::FillResultNet(const QString& AuftragsNr, const QString& Server, const QString& Database,
                              const QString& Username, const QString& Password, bool bNurListe) {
    m_ErrorCode = 0;
    m_ErrorText.clear();
    m_NetLdx = 0;
    m_NetOutcomes.clear();
    const QString name = bNurListe       ? QStringLiteral("SAVELISTNET")
                         : m_NetCountOnly ? QStringLiteral("SAVERESULTNET_COUNTONLY")
                                          : QStringLiteral("SAVERESULTNET");
    m_NetAuftragsNr = AuftragsNr;
    // The password is not written: the protocol is read by more people than the login.
    PrintLog(QStringLiteral("START ") + name + QStringLiteral(" ->  ") + QStringLiteral("AuftragsNr='") + AuftragsNr +
             QStringLiteral("', ") + QStringLiteral("DBServer='") + Server + QStringLiteral("', ") +
             QStringLiteral("Database='") + Database + QStringLiteral("', ") + QStringLiteral("User='") + Username +
             QStringLiteral("', ") + QStringLiteral("Password='") +
             (Password.isEmpty() ? QString() : QStringLiteral("***")) + QStringLiteral("', ") +
             QStringLiteral("PID=") + QString::number(m_PID));
    const QString endLine = QStringLiteral("ENDE ") + name + QStringLiteral(" ->  AuftragsNr='") + AuftragsNr + u'\'';

    // A list stored for a search that did not run would stand for its hits; an order
    // number the server would store altered could share the rows of another order.
    const auto refuse = [&](qint32 code, const QString& why) {
        m_ErrorCode = code;
        m_ErrorText = why;
        PrintLog(QStringLiteral("ERROR NOTHING STORED ->  ") + ErrorDescription());
        PrintLog(endLine);
    };
    for (int code = 0; code <= kMaxBestand; ++code)
        if (m_File[code] && m_NetRefused[code].code != 0)
            return refuse(m_NetRefused[code].code, m_NetRefused[code].text);
    if (const QString why = ResultTables::orderNumberRefusal(AuftragsNr); !why.isEmpty())
        return refuse(err::InvalidProcedureCall, why);
    // A register whose marks cannot be read would be left out of a list that stores the
    // others, which then reads as the whole order: the list is stored only when every
    // register's marks can be read.
    for (int code = 0; code <= kMaxBestand; ++code) {
        if (!m_File[code]) continue;
        if (const NetFailure why = unreadableMarks(code); why.code != 0) {
            for (int other = 0; other <= kMaxBestand; ++other)
                if (m_File[other])
                    m_NetOutcomes << (other == code ? NetStoreOutcome{qint16(other), false, 0, why.text, why.rights}
                                                    : NetStoreOutcome{qint16(other), false, 0,
                                                                      QStringLiteral("register %1 cannot be read").arg(code), {}});
            logMissingRights(why.rights);
            return refuse(why.code, QStringLiteral("Bestand ") + QString::number(code) + QStringLiteral(": ") + why.text);
        }
    }
    // A right the result login lacks keeps every register of the run from being stored:
    // each is named with the rights that would let it be.
    const auto notStoredForRights = [&](const QString& cause) {
        const QList<NetMissingRight> rights = resultRightsLacking(Server, Database, Username, Password, bNurListe);
        for (int code = 0; code <= kMaxBestand; ++code)
            if (m_File[code]) m_NetOutcomes << NetStoreOutcome{qint16(code), false, 0, cause, rights};
        logMissingRights(rights);
    };

    db::ServerConnection result;
    db::ServerParameters p = db::ServerParameters::fromServerText(Server);
    p.catalog = Database;
    p.user = Username;
    p.password = Password;
    p.connectTimeoutSeconds = 300;
    try {
        result.open(p);
    } catch (const RuntimeError& e) {
        m_ErrorCode = e.number();
        m_ErrorText = e.description();
        PrintLog(QStringLiteral("ERROR OPENING DATABASE ->  ") + e.description());
        if (e.number() == db::err::PermissionDenied) notStoredForRights(e.description());
        PrintLog(endLine);
        return;
    }
    // A connection description for the writer's error lines, without the password.
    const QString connectionText = QStringLiteral("Server=%1;Database=%2;User=%3").arg(Server, Database, Username);

    // Two runs of one order would both read the same highest list number: the second
    // waits until the first has stored its list.
    bool locked = false;
    try {
        locked = ResultTables::lockOrder(result, AuftragsNr, m_NetLockWaitSeconds, &m_Abbruch);
        if (!locked) PrintLog(QStringLiteral("ERROR LOCKING ORDER ->  AuftragsNr='") + AuftragsNr + u'\'');
    } catch (const RuntimeError& e) {
        PrintLog(QStringLiteral("ERROR LOCKING ORDER ->  ") + e.description());
    }

    qint16 ldx = 1;
    if (locked) {
        bool numbered = true;
        try {
            const QVariant max =
                result.queryValue(QStringLiteral("SELECT MAX(ldx) FROM t_Result WHERE AuftragsNr = ?"), {AuftragsNr});
            if (!max.isNull() && !max.toString().isEmpty()) ldx = qint16(max.toInt() + 1);
        } catch (const RuntimeError& e) {
            m_ErrorCode = e.number();
            m_ErrorText = e.description();
            PrintLog(QStringLiteral("ERROR READING LDX ->  ") + e.description());
            // A login that may not read the lists would store this one as list 1 beside
            // the order's own list 1.
            if (e.number() == db::err::PermissionDenied) {
                numbered = false;
                notStoredForRights(e.description());
            }
        }

        for (int code = 0; numbered && code <= kMaxBestand; ++code) {
            if (!m_File[code]) continue;
            m_ActivateLogo[code] = true;
            if (m_Abbruch.isCancelled()) break;
            clsCollection& hits = Ergebnis(code);
            PrintLog(QStringLiteral("Bestand ") + QString::number(code) + QStringLiteral(", ") +
                     QString::number(hits.Count()) + QStringLiteral(" Ergebnisse wird gelesen. ldx = ") +
                     QString::number(ldx) + QStringLiteral(", PID=") + QString::number(m_PID));
            m_ErrorCode = 0;
            m_ErrorText.clear();
            // A register counts as stored once its rows are committed; the caller learns
            // which were and which not (a server lost halfway keeps the ones before).
            NetStoreOutcome outcome;
            outcome.Bestand = qint16(code);
            try {
                NetResultWriter writer(*this, result, connectionText);
                writer.FillResultBestandNet(ldx, code, bNurListe);
                outcome.stored = writer.committed();
                outcome.errors = writer.errorCount();
                outcome.cause = writer.firstError();
                if (!writer.missingRight().isEmpty()) {
                    outcome.cause = writer.missingRight();
                    outcome.rights = resultRightsLacking(Server, Database, Username, Password, bNurListe) +
                                     registerRightsLacking(code);
                    logMissingRights(outcome.rights);
                }
            } catch (const RuntimeError& e) {
                m_ErrorCode = e.number();
                m_ErrorText = e.description();
                outcome.cause = e.description();
                PrintLog(QStringLiteral("ERROR IN MODUL FillResultBestandNet ->  ") + e.description());
            }
            if (outcome.stored) m_NetLdx = ldx;
            if (outcome.stored && m_NetCapReached[code])
                PrintLog(QStringLiteral("RESULT CAP REACHED ->  Bestand ") + QString::number(code) + QStringLiteral(", ") +
                         QString::number(hits.Count()) + QStringLiteral(" marks stored, ldx = ") + QString::number(ldx) +
                         QStringLiteral(": the list may be incomplete"));
            m_NetOutcomes << outcome;
        }
        try {
            ResultTables::unlockOrder(result, AuftragsNr);
        } catch (const RuntimeError&) {
            // The lock ends with the session below.
        }
    }
    result.close();
    PrintLog(endLine);
}

clsSearch::NetFailure clsSearch::unreadableMarks(int Bestand) {
    const qint32 main = MainBestand(Bestand);
    if (main == 0) return {};
    for (int k = 0; k <= m_MaxIndexTeil; ++k) {
        try {
            db::Connection data;
            guard(data);
            data.open(ConnectionString(QString::number(main), qint16(k), false, QString(), false));
            boundquery::select(data, QStringLiteral("select ID from t_Marke where ID=?"), {QString()});
        } catch (const RuntimeError& e) {
            NetFailure f;
            f.code = e.number() != 0 ? e.number() : db::err::Unspecified;
            f.text = e.description().trimmed().isEmpty()
                         ? wordedText(Worded::ErrorNumber, {QString::number(e.number())})
                         : e.description();
            f.login = m_DBUser[main];
            if (f.code == db::err::PermissionDenied) f.rights = registerRightsLacking(Bestand);
            return f;
        }
    }
    return {};
}

void clsSearch::logMissingRights(const QList<NetMissingRight>& rights) const {
    for (const NetMissingRight& r : rights)
        PrintLog(QStringLiteral("MISSING RIGHT ->  User='") + r.login + QStringLiteral("': ") + r.grant);
}

} // namespace hvx
