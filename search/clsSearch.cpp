/*
 * Holds the settings and result lists of a search and hands out the database connections it runs
 * on. Init sets the defaults and has Init_Ergebnis empty the lists of the registers. For one index
 * part, partConnection builds the connection text from the settings, then reuses a kept connection
 * or opens one, and gives it the guard from currentGuard. A GuardedRun makes that guard common to
 * a whole call and lets server connections be reused while it lives; file connections stay in
 * m_OpenParts between calls.
 */
#include "search/clsSearch.h"

#include "common/clsKlassen.h"
#include "common/modUmwandlung.h"
#include "search/ConnectionString.h"
#include "search/SimilarityState.h"
#include "search/SqlGuard.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"

#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <algorithm>
#include <thread>

namespace hvx {

const QString clsSearch::kDefaultText = QStringLiteral("%T% Treffer bei %G% Marken gefunden.     %P%");

namespace {

// Protects g_inHouseServer, which all search objects of the program share.
QMutex g_inHouseMutex;
QString g_inHouseServer = DatabaseDefaults{}.InHouseServer;

// The registers with a catalogue of their own on the server, and its name.
struct ServerCatalogue {
    int code;
    const char* database;
};
// The codes index m_Database and m_DBServer directly in Init, so they have to stay within
// kMaxBestand.
constexpr ServerCatalogue kServerCatalogues[] = {
    {15, "Index_DE"}, {35, "Index_IR"}, {45, "Index_EU"}, {55, "Index_CH"}, {65, "Index_AT"},
};

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

clsSearch::clsSearch() { Init(); }

clsSearch::~clsSearch() {
    // Passes still running read this object's cancel request: they end first.
    if (m_SimilarityState) m_SimilarityState->dropAhead();
    // The result object first, then the similarity server, as callers may rely on.
    m_result.reset();
    m_SimilarityServer.reset();
}

QString clsSearch::inHouseServer() {
    QMutexLocker lock(&g_inHouseMutex);
    return g_inHouseServer;
}

// A new name reaches the m_DBServer entries of an existing object only at its next Init, while
// ConnectionString reads it afresh on each call.
void clsSearch::setInHouseServer(const QString& server) {
    QMutexLocker lock(&g_inHouseMutex);
    g_inHouseServer = server;
}

// Accepts 0 to kMaxBestand and returns the code, so that callers can check and index in one
// expression.
int clsSearch::checkedBestand(qint32 code) {
    if (code < 0 || code > kMaxBestand) throw RuntimeError(err::SubscriptOutOfRange);
    return code;
}

// "D:/Index" becomes "D:/Index/". A blank value stays empty, as a lone "/" would mean the root
// folder.
QString clsSearch::withSeparator(const QString& value) {
    QString v = vb::Trim(value);
    if (!v.isEmpty() && !v.endsWith(u'/') && !v.endsWith(u'\\')) v += u'/';
    return v;
}

// Paths, login data, the cancel button and open connections are left as they are, so a second Init
// does not disconnect or forget where the index lies.
void clsSearch::Init() {
    m_PID = QRandomGenerator::global()->bounded(100001);
    m_ActivateLogo.fill(false);
    m_WindowsLogin = false;
    m_ErrorCode = 0;
    m_ErrorText.clear();
    m_NotBeforeWordTerm.clear();
    m_NotBeforeWordField = -1;
    m_Suchfeld = hvx_search_Markentext;
    m_Suchstring.clear();
    m_Klassen.clear();
    m_CheckWort = m_CheckBild = m_CheckKombiniert = true;
    m_File.fill(false);
    m_ServerFlag.fill(false);
    m_FileNet.fill(false);
    m_NetRefused.fill({});
    m_NetCapReached.fill(false);
    m_MaxTreffer = 0;
    m_MaxGeprueft = 0;
    m_ShowStep = 10000;
    m_Antwort = 0;
    m_Text = kDefaultText;
    m_Abbruch.reset();
    m_Presearch_StopwortMinimum = 25;
    m_AehnlichBit = true;
    m_CacheSize = 100000;
    m_UseSimple = false;
    m_OhneIdentisch = false;
    m_WortLayout = false;
    m_Trennzeichen = QStringLiteral("\t");
    m_SimTyp = 0;
    m_ServerDB = false;
    m_MaxIndexTeil = 9;
    m_HasResult = false;
    m_ListIndex = 1;
    clsKlassen alle;
    alle.setKlassentext(QStringLiteral("1-45"));
    m_AlleKlassen = alle.Binary();
    Init_Ergebnis(-1);
    for (int i = 0; i <= kMaxBestand; ++i) {
        m_Database[i].clear();
        m_DBServer[i].clear();
    }
    const QString server = inHouseServer();
    // Has to follow the loop above, which would otherwise empty these names again.
    for (const auto& c : kServerCatalogues) {
        m_Database[c.code] = QString::fromLatin1(c.database);
        m_DBServer[c.code] = server;
    }
    m_VantrelVersion.clear();
    m_StatusGezaehlt = false;
    m_LogosGezaehlt = false;
    PrintLog(QStringLiteral("INIT wurde ausgeführt. PID=") + QString::number(m_PID));
}

// Creates the lists on first use and empties them later. -1 means registers 1 to kMaxBestand; any
// other number outside that range is ignored without an error. Element 0 is not touched here.
void clsSearch::Init_Ergebnis(qint16 BestandNr) {
    int from = BestandNr, to = BestandNr;
    if (BestandNr == -1) {
        from = 1;
        to = kMaxBestand;
    } else if (BestandNr < 1 || BestandNr > kMaxBestand) {
        return;
    }
    for (int i = from; i <= to; ++i) {
        if (!m_Trefferliste[i]) m_Trefferliste[i] = std::make_unique<clsCollection>();
        m_Trefferliste[i]->ClearSoon();
        if (!m_PresearchListe[i]) m_PresearchListe[i] = std::make_unique<clsPresearchResult>();
        m_PresearchListe[i]->Init();
    }
}

// Sets the highest part number along with the mode, 0 for a server and 9 for files, so that the
// two stay in step.
void clsSearch::setServerDB(bool value) {
    m_ServerDB = value;
    m_MaxIndexTeil = value ? 0 : 9;
}

QString clsSearch::PositionDatabaseFile(qint32 Bestand) const {
    return m_PositionDatabaseFile[checkedBestand(Bestand)];
}

void clsSearch::setPositionDatabaseFile(qint32 Bestand, const QString& value) {
    const int i = checkedBestand(Bestand);
    const QString path = vb::Trim(value);
    // The file is looked for only now: a path that names no file is stored as empty without an
    // error, and a file created later is found only when the path is set again.
    m_PositionDatabaseFile[i] = (!path.isEmpty() && QFileInfo(path).isFile()) ? path : QString();
}

bool clsSearch::ActivateLogo(qint32 Index) const { return m_ActivateLogo[checkedBestand(Index)]; }

void clsSearch::setActivateLogo(qint32 Index, bool value) { m_ActivateLogo[checkedBestand(Index)] = value; }

// After CancelButtonClear the button is still held but no longer handed out.
std::shared_ptr<CancelButtonPort> clsSearch::CancelButton() const {
    return m_HasCancelButton ? m_CancelButton : nullptr;
}

void clsSearch::setCancelButton(std::shared_ptr<CancelButtonPort> button) {
    m_CancelButton = std::move(button);
    m_HasCancelButton = true;
}

void clsSearch::CancelButtonClear() {
    m_HasCancelButton = false;
    // A cancel request still pending goes too, so that it cannot stop the next search.
    m_Abbruch.reset();
}

void clsSearch::EnableCancelButton() {
    if (!m_HasCancelButton || !m_CancelButton) return;
    m_CancelButton->setEnabled(true);
    DoEvents();
}

void clsSearch::DoEvents() const {
    if (m_EventPump) m_EventPump->pump();
}

// Within a GuardedRun every caller gets the same guard and so the same time budget; outside, each
// call makes a new one. The guard refers to m_Abbruch and this object, so it must not be used
// after the object has ended.
std::shared_ptr<const db::StatementGuard> clsSearch::currentGuard() {
    if (m_Guard) return m_Guard;
    return sqlguard::registerGuard(&m_Abbruch, std::chrono::milliseconds(0), [this] { DoEvents(); });
}

void clsSearch::guard(db::Connection& connection) { connection.setGuard(currentGuard()); }

// A kept connection with what decides on its reuse: the same connection text, the same thread and,
// for a file, an unchanged stamp.
struct clsSearch::OpenPart {
    QString connectionString;
    QString file;  // as opened: the name may differ in case from the one asked for
    QString stamp; // of the file when it was opened
    bool server = false;
    std::thread::id thread;
    db::Connection connection;
};

namespace {
constexpr std::size_t kOpenParts = 16;
} // namespace

QString clsSearch::partFile(qint32 Bestand, qint16 Teil) const {
    // The name the connection opens: editions come from case-insensitive media.
    return findFileNoCase(m_Indexpath, IndexDatabaseFileName(modUmwandlung::ZeroPad(Bestand, 2), Teil));
}

// Returns the connection for one part, or null when it cannot be opened. The result is either the
// caller's fresh or one owned by m_OpenParts; the latter stays at its address when the list is
// reordered, but ends when its entry is dropped by a later call or by the end of the GuardedRun.
// With report false a failed open is silent, except for a denied permission, which is thrown on.
db::Connection* clsSearch::partConnection(const QString& proc, qint32 Bestand, qint16 Teil, db::Connection& fresh,
                                          bool report) {
    const QString cs = ConnectionString(modUmwandlung::ZeroPad(Bestand, 2), Teil, false, QString(), false);
    // Opens a guarded connection; false when it cannot be opened (reported through Trap).
    const auto open = [&](db::Connection& connection) {
        guard(connection);
        const auto step = [&] {
            connection.setConnectionTimeout(300);
            connection.open(cs);
        };
        if (report) return Trap(proc, step);
        try {
            step();
            return true;
        } catch (const RuntimeError& e) {
            // A catalog the login may not use is no catalog that is missing.
            if (e.number() == db::err::PermissionDenied) throw;
            return false;
        }
    };
    // A server catalog is kept only for the one search call that opened it (a composed
    // group runs dozens of statements, each of which would otherwise log in anew); between
    // calls the server holds its own connections.
    if (m_ServerDB && !m_Guard) return open(fresh) ? &fresh : nullptr;
    for (auto it = m_OpenParts.begin(); it != m_OpenParts.end(); ++it) {
        OpenPart& open = **it;
        // A connection belongs to the thread that opened it.
        if (open.connectionString != cs || open.thread != std::this_thread::get_id()) continue;
        // A changed stamp means the file was replaced or rewritten since it was opened, so the
        // connection is dropped and a new one opened below. The loop has to end here because erase
        // invalidates the iterator.
        if (!open.server && fileStamp(open.file) != open.stamp) {
            m_OpenParts.erase(it);
            break;
        }
        // Moves the hit to the front and keeps the order of the rest: with A, B, C a hit on C
        // gives C, A, B. The end of the list thus holds the parts unused for longest.
        std::rotate(m_OpenParts.begin(), it, it + 1);
        // The connection still carries the guard of an earlier use, so it gets the current one.
        guard(m_OpenParts.front()->connection);
        return &m_OpenParts.front()->connection;
    }
    auto part = std::make_unique<OpenPart>();
    part->connectionString = cs;
    part->server = m_ServerDB;
    if (!part->server) {
        part->file = partFile(Bestand, Teil);
        // Taken before opening: if the file changes in between, the next call sees a different
        // stamp and opens it again.
        part->stamp = fileStamp(part->file);
    }
    part->thread = std::this_thread::get_id();
    // A failed part is not kept, so the next call tries again.
    if (!open(part->connection)) return nullptr;
    // The newest part goes to index 0, out of reach of the loop below, which runs from the end
    // down to index kOpenParts: with 17 parts it looks at index 16 only.
    m_OpenParts.insert(m_OpenParts.begin(), std::move(part));
    // A connection of another thread is never closed here: it ends with the object.
    for (std::size_t k = m_OpenParts.size(); k-- > kOpenParts;)
        if (m_OpenParts[k]->thread == std::this_thread::get_id()) m_OpenParts.erase(m_OpenParts.begin() + qsizetype(k));
    return &m_OpenParts.front()->connection;
}

// Only the outermost run creates the guard. A nested one finds it set, works under the same time
// budget and does nothing when it ends.
clsSearch::GuardedRun::GuardedRun(clsSearch& search) : m_Search(search), m_Outer(!search.m_Guard) {
    if (m_Outer)
        m_Search.m_Guard = sqlguard::registerGuard(&m_Search.m_Abbruch, m_Search.m_TimeBudget,
                                                   [s = &m_Search] { s->DoEvents(); });
}

clsSearch::GuardedRun::~GuardedRun() {
    if (!m_Outer) return;
    m_Search.m_Guard.reset();
    // Closes this thread's server connections. File connections stay for the next call, and those
    // of other threads are left to their owners.
    std::erase_if(m_Search.m_OpenParts, [](const std::unique_ptr<OpenPart>& p) {
        return p->server && p->thread == std::this_thread::get_id();
    });
}

void clsSearch::setResult(std::shared_ptr<clsResult> value) {
    m_result = std::move(value);
    // Set for a null pointer too: the flag tells that a result was assigned, not that there is
    // one.
    m_HasResult = true;
}

void clsSearch::setIndexpath(const QString& value) { m_Indexpath = withSeparator(value); }

void clsSearch::setImagePath(const QString& value) { m_ImagePath = withSeparator(value); }

void clsSearch::setSuchstring(const QString& value) { m_Suchstring = UCase(vb::Trim(value)); }

void clsSearch::setKlassen(const QString& value) { m_Klassen = vb::Trim(value); }

void clsSearch::SetCheck(bool Wort, bool Bild, bool Kombiniert) {
    m_CheckWort = Wort;
    m_CheckBild = Bild;
    m_CheckKombiniert = Kombiniert;
}

bool clsSearch::File(qint32 Index) const { return m_File[checkedBestand(Index)]; }

void clsSearch::setFile(qint32 Index, bool value) {
    m_File[checkedBestand(Index)] = value;
    PrintLog(QStringLiteral("FILE(%1) wurde auf %2 gesetzt.").arg(Index).arg(boolText(value)));
}

void clsSearch::setMaxTreffer(qint32 value) {
    m_MaxTreffer = value;
    PrintLog(QStringLiteral("MAXTREFFER wurde auf %1 gesetzt.").arg(value));
}

void clsSearch::setAehnlichBit(bool value) {
    m_AehnlichBit = value;
    PrintLog(QStringLiteral("ÄHNLICHBIT wurde auf %1 gesetzt.").arg(boolText(value)));
}

void clsSearch::FileClear() {
    m_File.fill(false);
    PrintLog(QStringLiteral("FILECLEAR wurde ausgeführt."));
}

// Takes two digits per register: "153545" selects 15, 35 and 45, and an odd last character is
// ignored. The old selection is cleared first, so after a code out of range it is gone and the
// codes before the bad one remain set.
void clsSearch::FileSet(const QString& Files) {
    FileClear();
    for (qsizetype i = 1; i <= Files.size() / 2; ++i) {
        // Mid counts from 1, so the second code (i = 2) starts at position 3.
        const double code = vb::roundHalfEven(vb::Val(vb::Mid(Files, 2 * i - 1, 2)));
        if (code < 0 || code > kMaxBestand) throw RuntimeError(err::SubscriptOutOfRange);
        m_File[int(code)] = true;
    }
    PrintLog(QStringLiteral("FILESET(") + Files + QStringLiteral(") wurde ausgeführt."));
}

void clsSearch::SucheErweitert(qint16 ldx, Progress* Progressbar, const QString& Label) {
    (void)ldx;
    (void)Progressbar;
    (void)Label;
    errorPrompt().ask(QStringLiteral("hvxSearch"), QStringLiteral("Subroutine \"SucheErweitert\" noch nicht fertig!"),
                      PromptButtons::OK);
}

QString clsSearch::ConnectionString(const QString& Bestand, qint16 Teil, bool PositionDB, const QString& Datei,
                                    bool WortDB) const {
    ConnectionSettings settings;
    settings.ServerDB = m_ServerDB;
    settings.WindowsLogin = m_WindowsLogin;
    settings.Indexpath = m_Indexpath;
    // The settings point to this object's arrays instead of copying them, so they must not outlive
    // this call.
    settings.Database = &m_Database;
    settings.DBServer = &m_DBServer;
    settings.DBUser = &m_DBUser;
    settings.DBPassword = &m_DBPassword;
    DatabaseDefaults defaults;
    defaults.InHouseServer = inHouseServer();
    // The qualifier is needed because the member of the same name hides the free function.
    return hvx::ConnectionString(settings, Bestand, Teil, PositionDB, Datei, WortDB, defaults);
}

QString clsSearch::Database(qint32 Bestand) const { return m_Database[checkedBestand(Bestand)]; }

// Holds until the next Init, which puts back the names in kServerCatalogues and empties all
// others; the same goes for setDBServer.
void clsSearch::setDatabase(qint32 Bestand, const QString& value) { m_Database[checkedBestand(Bestand)] = value; }

QString clsSearch::DBServer(qint32 Bestand) const { return m_DBServer[checkedBestand(Bestand)]; }

void clsSearch::setDBServer(qint32 Bestand, const QString& value) { m_DBServer[checkedBestand(Bestand)] = value; }

} // namespace hvx
