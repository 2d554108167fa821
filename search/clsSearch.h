#pragma once
// The search object: the one public class of the search library. A caller resets it with
// Init, gives it the folders, the result object to fill, the registers to search and a
// few options, runs a search, reads ErrorCode and the counts, and has the hits read into
// the result object.
//
// The implementation is split by concern:
//   clsSearch.cpp          life cycle, settings, register selection, cancel
//   clsSearch_Parser.cpp   the search expression parser and its lexical helpers
//   clsSearch_Text.cpp     error texts, AND/OR splitting helpers, vowels
//   clsSearch_Log.cpp      the monthly protocol, the run-log name, the version
//   clsSearch_Error.cpp    the error box of trapping procedures
//   clsSearch_Laender.cpp  the country dictionary of the international register
//   clsSearch_Fill.cpp     hits into the result object at four fill levels
//   clsSearch_Volltext.cpp full-text records and logos, and their thinning
//   clsSearch_Count.cpp    hit, status and logo counts; id lists (RefreshResults)
//
// It talks to the user only through the ports: hvx::errorPrompt() for its boxes, the
// caller's cancel button (CancelButtonPort) and an EventPump to keep the window alive.
// Not copyable; single-threaded (Cancel may be called from a pumped event).

#include "search/GroupRuns.h"
#include "search/SearchEnums.h"
#include "search/clsCollection.h"
#include "search/clsPresearchResult.h"

#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class Similarity;

namespace hvx {

class clsResult;
struct SimilarityState;
namespace db {
class Connection;
struct StatementGuard;
}
namespace sqljoin {
struct Joined;
}

// The caller's cancel button as the search sees it: the search enables it when its work
// starts; pressing it is the caller's affair (it calls clsSearch::Cancel()).
class CancelButtonPort {
public:
    virtual ~CancelButtonPort() = default;
    virtual void setEnabled(bool enabled) = 0;
};

class clsSearch {
public:
    // Highest register code of the per-register arrays (indexed 0..kMaxBestand).
    static constexpr int kMaxBestand = 100;
    // Parser error codes kept in ErrorCode (texts: ErrorDescription).
    enum ParseError : qint32 {
        ErrAndOrMissing = 101,
        ErrInvalidField = 102,
        ErrOperatorMismatch = 103,
        ErrUnclosedQuote = 104,
        ErrBracketMismatch = 111,
        ErrInvalidOperator = 120,
        ErrStarSimilarity = 121,
        ErrStarRegNr = 122,
        ErrStarDate = 123,
        ErrInvalidDate = 124,
        ErrStarClass = 125,
        ErrNoValidClass = 126,
        ErrStatusRange = 127,
        ErrStarStatus = 128,
        // Beyond what a search statement can hold: more than kMaxExpressionLength
        // characters or kMaxTerms terms. Its text is in ErrorText.
        ErrExpressionTooLong = 129,
        // An OR group that would find every mark of a register: it holds no term, or a term
        // that names no condition (no operator, GES, TYP of no mark kind, VHE without a
        // comparison), or in this register none of its terms does (CRY outside the
        // international register). Its text, in ErrorText, names the term as written and,
        // where it matters, the register.
        ErrNoCondition = 130,
        // A list of word groups under an operator other than "=" (MAR <> '(ROT)'): a
        // word is negated by "!" in front of it, never by the operator, which would
        // otherwise be read as "=" and find the very marks it was to exclude. So is a word
        // with "!" in front under "<>" or "~" (MAR ~ '!ROT'): only "=" leaves a word out,
        // and searched as the word itself it would find the marks it was to leave out. So
        // is a word with "!" in front in a goods, owner, representative or colour value
        // that reads the word tables (WAR = '!KAFFEE'): only a mark value leaves a word out
        // with "!". That refusal names the term and how to write it.
        ErrNegatedGroupList = 131,
        // A bracket in the value of a similarity term (MAR ~ '(ROT)(BLAU)'): the similarity
        // search reads one word or phrase, and of a list of word groups it would search the
        // first group alone and report that as the whole.
        ErrBracketsInSimilarity = 132,
    };
    // The texts the object words itself rather than by code (wordedText: in Sprache(), with
    // what was written put in).
    enum class Worded {
        TooManyTerms,
        TooLong,
        NoTerm,
        NoCondition,
        NoWord,
        NoWordInGroup,
        NotBeforeGoodsWord,
        NotBeforeNameWord,
        NoConditionIn,
        QueryRefused,
        ErrorNumber
    };
    // True for the codes above: the expression was refused before any statement ran.
    static bool isParseError(qint32 code) { return code >= ErrAndOrMissing && code <= ErrBracketsInSimilarity; }
    static constexpr qsizetype kMaxExpressionLength = 20000;
    static constexpr qint32 kMaxTerms = 500;
    // The run-log template of Text after Init (five blanks before the last placeholder).
    static const QString kDefaultText;

    // Seeds nothing (the instance number comes from the platform's random source) and
    // runs Init.
    clsSearch();
    // Releases the result object, then the similarity server.
    ~clsSearch();
    clsSearch(const clsSearch&) = delete;
    clsSearch& operator=(const clsSearch&) = delete;

    // ---- Life cycle -------------------------------------------------------------------
    // Resets every setting to its default (see the members below); leaves Indexpath,
    // ImagePath, the position databases, the cancel button, the result reference (which
    // no longer counts as given), Log, LogPfad, LogFile and the term arrays alone. Writes
    // the protocol line "INIT wurde ausgeführt. PID=<n>".
    void Init();
    // Empties the hit list and resets the presearch list of register BestandNr (1..100),
    // or of all registers for -1; any other value does nothing.
    void Init_Ergebnis(qint16 BestandNr = -1);

    // ---- Settings -----------------------------------------------------------------------
    QString VantrelVersion() const { return m_VantrelVersion; }
    void setVantrelVersion(const QString& value) { m_VantrelVersion = value; }
    bool WindowsLogin() const { return m_WindowsLogin; }
    void setWindowsLogin(bool value) { m_WindowsLogin = value; }
    qint32 SimTyp() const { return m_SimTyp; }
    void setSimTyp(qint32 value) { m_SimTyp = value; }
    // With a database server the index has one part (0), else ten (0..9).
    bool ServerDB() const { return m_ServerDB; }
    void setServerDB(bool value);

    // A register's local copy of its position database; set only when the file exists
    // (the trimmed path), otherwise cleared. Register codes outside 0..100 raise
    // RuntimeError(SubscriptOutOfRange), as do all per-register members.
    QString PositionDatabaseFile(qint32 Bestand) const;
    void setPositionDatabaseFile(qint32 Bestand, const QString& value);
    bool ActivateLogo(qint32 Index) const;
    void setActivateLogo(qint32 Index, bool value);

    // The button while it is marked given, else null. Setting keeps it and marks it given.
    std::shared_ptr<CancelButtonPort> CancelButton() const;
    void setCancelButton(std::shared_ptr<CancelButtonPort> button);
    // Marks the button not given and clears the cancel request; the button is still held.
    void CancelButtonClear();
    // Lets the caller's window process its events at the search's progress steps;
    // nullptr (the default) does nothing.
    void setEventPump(std::shared_ptr<EventPump> pump) { m_EventPump = std::move(pump); }

    // The result object to fill; setting it marks it given (otherwise the search makes one).
    std::shared_ptr<clsResult> result() const { return m_result; }
    void setResult(std::shared_ptr<clsResult> value);

    searchFeld Suchfeld() const { return m_Suchfeld; }
    void setSuchfeld(searchFeld value) { m_Suchfeld = value; }
    // Folders: trimmed, with a final "/" added when the value ends in neither "/" nor "\".
    // An empty value stays empty.
    QString Indexpath() const { return m_Indexpath; }
    void setIndexpath(const QString& value);
    QString ImagePath() const { return m_ImagePath; }
    void setImagePath(const QString& value);
    // Trimmed and upper-cased.
    QString Suchstring() const { return m_Suchstring; }
    void setSuchstring(const QString& value);
    // Trimmed.
    QString Klassen() const { return m_Klassen; }
    void setKlassen(const QString& value);
    bool CheckWort() const { return m_CheckWort; }
    void setCheckWort(bool value) { m_CheckWort = value; }
    bool CheckBild() const { return m_CheckBild; }
    void setCheckBild(bool value) { m_CheckBild = value; }
    bool CheckKombiniert() const { return m_CheckKombiniert; }
    void setCheckKombiniert(bool value) { m_CheckKombiniert = value; }
    void SetCheck(bool Wort, bool Bild, bool Kombiniert);

    // The register selection; setting writes a protocol line.
    bool File(qint32 Index) const;
    void setFile(qint32 Index, bool value);
    qint32 MaxTreffer() const { return m_MaxTreffer; }
    void setMaxTreffer(qint32 value);
    qint32 MaxGeprueft() const { return m_MaxGeprueft; }
    void setMaxGeprueft(qint32 value) { m_MaxGeprueft = value; }
    qint32 ShowStep() const { return m_ShowStep; }
    void setShowStep(qint32 value) { m_ShowStep = value; }
    // The answer (hvx_Antwort of the result library) given to every hit the fill adds.
    qint32 Antwort() const { return m_Antwort; }
    void setAntwort(qint32 value) { m_Antwort = value; }
    QString Text() const { return m_Text; }
    void setText(const QString& value) { m_Text = value; }
    // A value below 2 becomes 1.
    qint32 CacheSize() const { return m_CacheSize; }
    void setCacheSize(qint32 value) { m_CacheSize = value < 2 ? 1 : value; }
    bool UseSimple() const { return m_UseSimple; }
    void setUseSimple(bool value) { m_UseSimple = value; }
    // Off: the similarity searches take the straightforward way (every row of the
    // statement read and rated, parts one after another), the reference the fast way
    // must agree with. On by default.
    void setSimilaritySpeedUps(bool on);

    // Run log and monthly protocol switch. Switching on with no LogFile names one in the
    // protocol folder: "Log Search yyyy-mm-dd hh-MM-ss.log".
    bool Log() const { return m_Log; }
    void setLog(bool value);
    // Folder of the monthly protocol (as Indexpath); empty means the per-user data
    // folder; "<#>" switches the protocol off and is kept as written.
    QString LogPfad() const { return m_LogPfad; }
    void setLogPfad(const QString& value);
    QString LogFile() const { return m_LogFile; }
    void setLogFile(const QString& value) { m_LogFile = value; }

    // 0, a parser code 101..132 or the number of a trapped run-time error.
    qint32 ErrorCode() const { return m_ErrorCode; }
    // The text of ErrorCode: the parser texts, else the stored error text, else the run
    // time's own text for the number ("" for 0). The parser texts from 120 on and the
    // refusal of an overlong expression are in Sprache(); 101..111 are English in both.
    QString ErrorDescription() const;
    // The language of the texts the object words for the user: "EN" English, any other
    // text German (the default "DE"); Init keeps it. A refusal's stored text keeps the
    // language it was worded in; the parser texts follow a later change.
    QString Sprache() const { return m_Sprache; }
    void setSprache(const QString& value) { m_Sprache = value; }

    bool AehnlichBit() const { return m_AehnlichBit; }
    void setAehnlichBit(bool value);

    // ---- Register selection ------------------------------------------------------------
    void FileClear();
    // Selects the registers of a row of two-character codes ("1535": 15 and 35); a
    // trailing odd character is ignored. Codes outside 0..100 raise
    // RuntimeError(SubscriptOutOfRange) with the earlier codes already selected.
    void FileSet(const QString& Files);

    // Not available: says so in an OK box and does nothing.
    void SucheErweitert(qint16 ldx, Progress* Progressbar = nullptr, const QString& Label = QString());

    // ---- Cancel ------------------------------------------------------------------------
    // Sets the cancel request that the search loops test; safe from a pumped event. A
    // statement that is running stops within a fraction of a second.
    void Cancel() { m_Abbruch.requestCancel(); }
    // How long one Execute, ExecuteJoin or fill may run its statements: the statement that
    // runs at the end stops with ErrorCode -2147217871 ("Query timeout expired"), the hits
    // found so far stay. Zero or less: no limit. Default five minutes; Init leaves it.
    void setTimeBudget(std::chrono::milliseconds budget) { m_TimeBudget = budget; }
    std::chrono::milliseconds TimeBudget() const { return m_TimeBudget; }

    // ---- Helpers of the public interface -------------------------------------------------
    // The vowels A E I O U Y of the value, upper-cased, in their order.
    static QString Vokale(const QString& Value);
    // Value with every " AND " outside quoted text (single-quoted text, and the double-quoted
    // value of a "==" term) replaced by " " + ReplaceString + " ".
    static QString ReplaceAnd(const QString& Value, const QString& ReplaceString);
    // The library's version: major, minor and revision joined by ".".
    static QString Version();

    // Server-mode catalogue and server of a register (0..100).
    QString Database(qint32 Bestand) const;
    void setDatabase(qint32 Bestand, const QString& value);
    QString DBServer(qint32 Bestand) const;
    void setDBServer(qint32 Bestand, const QString& value);
    // The in-house database server that Init presets for the five registers; a setting of
    // the installation, shared by all search objects (default: DatabaseDefaults).
    static QString inHouseServer();
    static void setInHouseServer(const QString& server);

    // ---- Execution (clsSearch_Execute*.cpp) ------------------------------------------------
    // ErrorCode of a search that Cancel stopped (the run time's "user interrupt"); the hits
    // of the registers and groups completed before it stay in the hit lists.
    static constexpr qint32 ErrCancelled = 18;
    // Runs the expression term by term over the selected registers (File) and leaves each
    // register's hits in the hit list of its code. ldx: the list of the result object the
    // hits are for. Each group's runs of AND terms (search/GroupRuns.h) are searched
    // cheapest first, the first filling the lists, each alternative of a further run
    // narrowing them from the same list. A blank Suchstring searches the Suchstring
    // setting; a Klassen text that is not blank becomes the Klassen setting (it restricts
    // nothing by itself). Success is
    // ErrorCode() == 0; a refused expression (isParseError) searches nothing and leaves the
    // hit lists of the selected registers empty (those of other registers stay). Progressbar
    // may be null (nothing shown); Label is unused.
    void Execute(qint16 ldx = 1, const QString& Suchstring = QString(), const QString& Klassen = QString(),
                 Progress* Progressbar = nullptr, const QVariant& Label = QVariant());
    // Runs each OR group as one joined statement per selected register and index part; a
    // group of OR runs or lists of word groups as one statement per alternative, the runs
    // intersected (search/GroupRuns.h). The register's progress runs once. Also takes an
    // ID list ("ID=DE1,IR2": fills the slots without opening a database) and groups that
    // are SQL statements (run only when they are one read-only SELECT over the
    // register's tables, and never on a database server; else ErrorCode ErrRawSqlRefused).
    // Several groups need the outer brackets, else ErrorCode 111 and nothing is searched;
    // so is nothing when any group is refused: a term the parser refuses (its code in
    // ErrorCode), a group without a condition in a selected register (ErrNoCondition) or a
    // statement group that may not run. A refusal leaves the hit lists of the selected
    // registers empty.
    void ExecuteJoin(qint16 ldx = 1, const QString& Suchstring = QString(), Progress* Progressbar = nullptr,
                     const QVariant& Label = QVariant());
    // Whether ExecuteJoin (Join) or Execute would refuse Suchstring in the registers
    // Bestaende before any of its statements ran (clsSearch_Check.cpp): 0 when it would run,
    // else the code that search leaves in ErrorCode (a parser code, ErrBracketMismatch,
    // ErrExpressionTooLong, ErrNoCondition, ErrRawSqlRefused, or the number of an error the
    // parser raised), with ErrorCode and ErrorDescription set as it sets them. Without
    // registers, a country term counts as a condition. Opens no database, shows no box, and
    // leaves the hit lists, the register selection and the stored expression as they are;
    // a caller that must not start anything it cannot finish (a paid online part) asks first.
    qint32 CheckSuchstring(const QString& Suchstring, const QList<int>& Bestaende, bool Join);
    // ErrorCode of a raw statement group that is not a single read-only SELECT.
    static constexpr qint32 ErrRawSqlRefused = 3251;
    // The event SearchInUse: raised around the preparing of a search statement; the value
    // the handler leaves is not used. An empty handler is allowed.
    void setSearchInUseHandler(std::function<void(bool& Value)> handler) { m_SearchInUse = std::move(handler); }

    // ---- Server mode (clsSearch_Net.cpp, NetResultWriter.cpp) ------------------------------
    // An order's search against the registers' catalogs on the database server, and the
    // storing of its hits as one list of the order in the result tables of an order
    // database. No member raises an error: problems go to the protocol and to ErrorCode /
    // ErrorDescription. Every value reaches the server's statements as a bound parameter;
    // passwords never reach the protocol.
    //
    // Searches register Bestand (0..100; outside, the register settings are skipped) in
    // its catalog on DBServer with the login User / Password, in server mode. An expression
    // with a group that names no condition in the register is refused (ErrNoCondition, as
    // ExecuteJoin refuses it): it would find every mark of the register. Each statement of
    // the search finds at most
    // kNetResultCap marks, the ones with the lowest ids (the same marks on every run); so
    // does each OR group composed of OR runs, as one statement of it would;
    // NetResultCapReached says whether more would have matched.
    void ExecuteNet(const QString& Suchstring, qint16 Bestand, const QString& DBServer, const QString& Database,
                    const QString& User, const QString& Password);
    // Stores the registers 15, 35, 45, 55, 65 that ExecuteNet searched since Init as one
    // new list of order AuftragsNr in the result database Database on DBServer.
    void SaveResultNet(const QString& AuftragsNr, const QString& DBServer, const QString& Database,
                       const QString& User, const QString& Password);
    // The same with summary rows only.
    void SaveResultNet_CountOnly(const QString& AuftragsNr, const QString& DBServer, const QString& Database,
                                 const QString& User, const QString& Password);
    // The same with short rows (t_Result_Trademarks_Short) instead of full data.
    void SaveListNet(const QString& AuftragsNr, const QString& DBServer, const QString& Database,
                     const QString& User, const QString& Password);
    // ExecuteNet, then SaveResultNet; summary rows only when CountOnly is exactly "1".
    void ExecuteAndSaveNet(const QString& Suchstring, qint16 Bestand, const QString& IndexServer,
                           const QString& IndexDatabase, const QString& IndexUser, const QString& IndexPassword,
                           const QString& AuftragsNr, const QString& HvxNetServer, const QString& HvxNetDatabase,
                           const QString& HvxNetUser, const QString& HvxNetPassword, const QString& CountOnly);
    // ExecuteNet for every register code of BestandString (separated by commas and/or
    // blanks; "{Bestand}" in IndexDatabase becomes DE, IR, EU, CH, AT), then one
    // SaveResultNet for all of them. Raises RuntimeError(Overflow) for a code beyond 16 bits,
    // the registers before it searched and nothing saved.
    void ExecuteAndSaveNet2(const QString& Suchstring, const QString& BestandString, const QString& IndexServer,
                            const QString& IndexDatabase, const QString& IndexUser, const QString& IndexPassword,
                            const QString& AuftragsNr, const QString& HvxNetServer, const QString& HvxNetDatabase,
                            const QString& HvxNetUser, const QString& HvxNetPassword, bool CountOnly);
    // One list of the order: ldx = the order's highest ldx + 1 (taken under a lock per
    // order number, so two runs of one order never share it), then the writer for every
    // register whose File flag is on. Nothing is stored when the search of one of those
    // registers failed (ErrorCode keeps its code, see NetSearchFailure), when the order
    // number holds text the server cannot store as it is (a lone surrogate, a NUL), or when
    // the result login may not use the result catalog or read its highest list number (a
    // missing right; see NetStoreOutcomes). A register whose store meets a missing right
    // is rolled back at once, not stored with the rows that right kept out.
    void FillResultNet(const QString& AuftragsNr, const QString& Server, const QString& Database,
                       const QString& Username, const QString& Password, bool bNurListe);
    // The most marks one statement (or one composed OR group) of an order's search finds;
    // more matching marks leave the register's list cut at the lowest ids
    // (NetResultCapReached).
    static constexpr qint32 kNetResultCap = 5000;
    // ErrorCode of an order whose expression holds no search term: the refusal of a group
    // that names no condition.
    static constexpr qint32 ErrNoSearchTerm = ErrNoCondition;
    // Why an order's search cannot run this expression in the registers Bestaende, or no
    // text when it may: an OR group of blanks and brackets alone (the desktop's text
    // "Mindestens 1 Suchbegriff muß eingegeben werden!"), one with a term that names no
    // condition, or one without a condition in one of the registers (the texts of
    // ErrNoCondition), in `Sprache` as Sprache() words it. Without registers, a country term
    // counts as a condition. An expression the parser refuses gets no text here: the search
    // reports the parser's code.
    static QString NetExpressionRefusal(const QString& Suchstring, const QList<int>& Bestaende = {},
                                        const QString& Sprache = QStringLiteral("DE"));
    // True when the last ExecuteNet of register Bestand found more matching marks than
    // one statement may return: its hit list holds kNetResultCap marks of a statement and
    // may be incomplete.
    bool NetResultCapReached(qint16 Bestand) const;
    // The list number the last FillResultNet stored (0 when it stored nothing).
    qint16 LastNetLdx() const { return m_NetLdx; }
    // A right a login lacks on the database server (db::err::PermissionDenied), and the
    // statement an administrator runs to give it ("GRANT SELECT ON index_ir.t_wort TO …").
    struct NetMissingRight {
        QString login;
        QString grant;
    };
    // Why the last ExecuteNet of register Bestand could not search it: its error code (0
    // when it ran), the error's text (the server's reason for a statement or a login it
    // refused), the login it searched with, and for a missing right the rights that login
    // lacks in the register's catalog (none found: the reason alone says it).
    struct NetFailure {
        qint32 code = 0;
        QString text;
        QString login;
        QList<NetMissingRight> rights;
    };
    NetFailure NetSearchFailure(qint16 Bestand) const;
    // How the last FillResultNet left each register it took up, in that order: stored (its
    // rows committed, `errors` of them lost) or not, with the first failure's text. A
    // register that a missing right kept from being stored carries the rights its logins
    // lack (the result login on the result tables, the search login in the register).
    struct NetStoreOutcome {
        qint16 Bestand = 0;
        bool stored = false;
        int errors = 0;
        QString cause;
        QList<NetMissingRight> rights;
    };
    const QList<NetStoreOutcome>& NetStoreOutcomes() const { return m_NetOutcomes; }

private:
    friend class clsSearchProbe; // tests
    friend class clsSearchSqlProbe; // tests of the SQL builders and the execution
    friend class clsSearchSimilarityProbe; // tests of the similarity search and presearch

    // ---- SQL builders (clsSearch_Sql*.cpp) -------------------------------------------------
    // Every value of a term enters the statements through search/SqlText.h (escaped
    // literals and patterns), never as it stands.
    // Field-wise statement of the last parse ("SELECT DISTINCT [ID] FROM …", or
    // "SELECT * FROM t_Wort …" with a similarity term; sets m_AehnlichSQL). The argument
    // (the normalised formula) does not change the result. "" when the user aborts the
    // error box of a run-time error.
    QString SQLString(const QString& TermFormel);
    // Joined statement of the last parse for one register (the standard layout), or the
    // word-table layout's statement when m_OhneIdentisch is set. Raises RuntimeError.
    QString SQLStringJoin(qint32 Bestand);
    // Joined statement of the last parse for a register of the word-table layout.
    QString SQLStringJoinWort(qint32 Bestand);
    // The condition of term i that both joined statements write alike (dates, status,
    // file number, type, change date, owner address, classes, countries, Vienna classes,
    // publication), with the tables it names marked in `joined`; "" when the term
    // restricts nothing or its field is one the two layouts write differently.
    QString JoinedTermCondition(qint32 i, qint32 Bestand, sqljoin::Joined& joined);
    // True while the last field-wise statement holds a similarity term (it returns rows
    // of t_Wort); the similarity search sets it itself.
    bool m_AehnlichSQL = false;

    // ---- Execution (clsSearch_Execute*.cpp) ------------------------------------------------
    // Creates the result object when the caller set none (list index 1).
    void CreateResult();
    // The first column of the first row of a COUNT statement in one index part; 0 for
    // other register codes, no row or an error (stored silently in ErrorCode).
    qint32 CountSQL(qint16 Bestand, qint16 Teil, const QString& SQL);
    // True when part 0 of the register's index opens and has t_Identisch; sets
    // m_OhneIdentisch and m_WortLayout to the opposite. Reports nothing, but raises
    // db::err::PermissionDenied when the login may not use the catalog or read its
    // t_Identisch: a table it cannot read is no table that is missing.
    bool TestDatabase(qint16 Bestand);
    // "" for a database Null, else the value as trimmed text.
    static QString NullTrim(const QVariant& value);
    // Creates every missing hit list and clears all of them (0..100).
    void ClearErgebnisse();
    // The hit list of a slot (register code + index part), created on first use; a slot
    // outside 0..100 raises RuntimeError(SubscriptOutOfRange).
    clsCollection& Ergebnis(int slot);
    // Runs one statement on one index part and files the hits in slot Bestand + Teil
    // (identical, pattern, vowel-sequence and the word checks of the similarity search).
    // Traps its errors with the library's error box ("SearchSQL").
    void SearchSQL(qint32 Bestand, qint16 Teil, const QString& SQL, bool Einschraenken, bool Aehnlichkeit,
                   bool VokalSuche, const QString& Wort, const QString& Suchtext);
    // Where set, SearchSQL narrowing a list by a statement that keeps the earlier entries
    // (one without hit words) files here, for each mark it keeps, the entry the statement
    // would write filling a list. A composed group term by term gives a mark the hit of
    // its first combination, whose order of terms may put this one first.
    clsCollection* m_FillingEntries = nullptr;
    // Ergebnis gets the entries of the marks in both Alt and Neu (from Neu when it carries
    // hit words or is the shorter list, else from Alt).
    void IntersectTreffer(const clsCollection& Alt, const clsCollection& Neu, clsCollection& Ergebnis);
    // True when the user's presearch choice (list 0) leaves the word out: the word itself,
    // or the pair "search word~word" for one of the given search words, is not chosen.
    bool PresearchIgnores(const QString& word, const QStringList& searchWords) const;
    // The search words of the parsed mark-text terms, as the presearch pairs them.
    QStringList presearchSearchWords(const QString& extra) const;
    void raiseSearchInUse(bool value);
    // Progress of the running Execute / ExecuteJoin (null: none shown): the bar the
    // caller passed, shown at 0, and each step's value with its percentage as tooltip.
    void progressStart(Progress* bar);
    void progressStep(int value);
    // The step of index part p (0..m_MaxIndexTeil) of the statement m_PartSteps.done of a
    // register's m_PartSteps.total: the register's progress runs from 10 to 100 once over
    // all its statements ((p + 1) × 10 for a register of one statement).
    void partStep(int p);
    struct PartSteps {
        qint32 done = 0;
        qint32 total = 0;
    } m_PartSteps;
    Progress* m_Progressbar = nullptr;
    std::function<void(bool&)> m_SearchInUse;

    // ---- Similarity search (clsSearch_Similarity*.cpp, clsSearch_Presearch.cpp) -----------
public:
    // Twelve letters "A".."P" of a 45-character "0"/"1" class text, four classes a letter.
    static QString FormatKlassen65(const QString& Klassentext);
    // The word-list file of the file variant of the simple similarity search (default
    // "c:\\Daten\\VTR15S.IDX", the original's fixed path; found without regard to case).
    QString WordListFile() const;
    void setWordListFile(const QString& path) { m_WordListFile = path; }
    // Minimum frequency of the presearch's frequent words (0 is taken as 25 at the next load).
    qint16 Presearch_StopwortMinimum() const { return qint16(m_Presearch_StopwortMinimum); }
    void setPresearch_StopwortMinimum(qint16 value) { m_Presearch_StopwortMinimum = value; }
    // Compares the words of the expression's mark terms with the register's frequent words.
    void PreSearch(qint32 Bestand, const QString& Suchstring);
    void PresearchResult_Clear();
    // Adds a word the searches leave out.
    void PresearchResult_Add(const QString& Wort);
    qint32 PresearchResult_Count();
    QString PresearchResult_Wort(qint32 Index);
    qint16 PresearchResult_Anzahl(qint32 Bestand, qint32 Index);
    bool PresearchResult_Auswahl(qint32 Index);
    void setPresearchResult_Auswahl(qint32 Index, bool value);
    // Rates every mark of a register against the expression's mark words; hits replace
    // the register's hit list. Raises RuntimeError (no error box).
    void SearchMarke(qint32 Bestand, const QString& Suchstring);
    // Hit code of a mark text against a search word in normal form (10, 13, 11, a rule
    // code or 0); Treffer receives the matched text.
    qint16 CheckSimilarity(const QString& Markentext, const QString& SuchWort, QString& Treffer);
    static bool SehrAehnlich(const QString& Wort1, const QString& Wort2);
    // Entry Index (1-based) of the register's hit list; blanks and 0 past its end.
    void GetErgebnis(qint32 Bestand, qint32 Index, QString& ID, QString& Treffer, qint16& Filter);

private:
    // Similarity search of the statement's word terms in slot Bestand + Teil (the word
    // tables of one index part); traps its errors with the library's error box.
    void SearchSQLSimilarity(qint32 Bestand, qint16 Teil, const QString& SQL, bool Einschraenken, bool Append);
    // Starts the similarity passes of every part of the register for the statement (as the
    // call for part 0 would), so that the parts' identical searches run meanwhile; true
    // only when they come from the register's index. endSimilarityAhead after the parts:
    // later calls for part 0 start their own passes again.
    bool startSimilarityAhead(qint32 Bestand, const QString& SQL);
    void endSimilarityAhead();
    // SearchSQLSimilarity, or with `startOnly` startSimilarityAhead.
    bool similarityPart(qint32 Bestand, qint16 Teil, const QString& SQL, bool Einschraenken, bool Append,
                        bool startOnly);
    // Similarity search over the register's word database; hits go to the list of the
    // register code. Traps its errors; a cancel ends it after the current word.
    void SearchSimilaritySimple(qint32 Bestand, const QString& Wort, const QString& Klassen, const QString& Status,
                                const QString& Land, Progress* Progressbar, qint32 Start, qint32 Bereich);
    // The same over the word-list file WordListFile() instead of the word database.
    void SearchSimilaritySimple_FILE(qint32 Bestand, const QString& Wort, const QString& Klassen, const QString& Status,
                                     const QString& Land, Progress* Progressbar, qint32 Start, qint32 Bereich);
    // Opens index parts 0 .. min(MaxIndexTeil, 10) of the register for those two searches;
    // false, after the error box of `proc`, when one cannot be opened.
    bool OpenSimpleParts(const QString& proc, qint32 Bestand, std::vector<db::Connection>& parts);
    // One batch of the mark statement on one part connection; files the marks found
    // (position 0 straight into the hit list, later positions into the merge list).
    void CollectHits(db::Connection& connection, const QString& statement, qint32 Bestand, const QString& entryText,
                     int p, clsCollection& merge, const QString& searchWord);
    // True when two six-character class sets share a class; shorter sets raise
    // RuntimeError(InvalidProcedureCall).
    static bool KlassenMatch(const QString& a, const QString& b);
    // Loads the register's frequent words (Anzahl >= the minimum, in the classes given).
    void BuildStopwortListe(qint32 Bestand, const QList<int>& klassen);
    // Merges the register lists into list 0 and sorts it by descending frequency.
    void MergePresearchListen();
    clsPresearchResult& presearchList(int index);
    // Shared working state of the similarity searches (cache, parts running ahead).
    SimilarityState& similarityState();
    ::Similarity& similarityServer();
    std::shared_ptr<SimilarityState> m_SimilarityState;
    QList<QStringList> m_StopwortListe = QList<QStringList>(kMaxBestand + 1); // "Wort|Anzahl" by rank
    bool m_PresearchGemischt = false;
    QString m_WordListFile;
    QSet<QString> m_CheckStopwords;

    // ---- Hit assembly (clsSearch_Fill*.cpp, clsSearch_Volltext.cpp, clsSearch_Count.cpp) --
public:
    // Read the hits of every selected register (File) into list ldx of the result object,
    // register by register in ascending code, until Cancel. The levels differ in what a
    // mark receives: FillResult and FillResultFull the full record and logo (format 4),
    // FillResultShort a thinned record and the logo (3), FillResultList a more thinned
    // record (2), FillResultListe no record (2). ProgBar may be null. ErrorCode is 0 unless
    // this call met an error (a trapped one, or a record that could not be read).
    void FillResult(qint16 ldx = 1, Progress* ProgBar = nullptr);
    void FillResultFull(qint16 ldx = 1, Progress* ProgBar = nullptr);
    void FillResultShort(qint16 ldx = 1, Progress* ProgBar = nullptr);
    void FillResultListe(qint16 ldx = 1, Progress* ProgBar = nullptr);
    void FillResultList(qint16 ldx = 1, Progress* ProgBar = nullptr);

    // Hit entries of all registers, and of one register code (0..100, else
    // RuntimeError(SubscriptOutOfRange)). Neither looks at File.
    qint32 Count();
    qint32 CountBestand(qint32 Bestand);
    // Hits per procedure status (0..100) over the selected registers; counted once after
    // Init, and only for database-server registers (database files count 0).
    qint32 CountStatus(qint16 Status);
    // Hits with a logo; CountLogo counts first when nothing was counted since Init, the
    // others return what the last count left. DE and CH: international register only.
    qint32 CountLogo();
    qint32 CountLogoDE();
    qint32 CountLogoCH();
    qint32 CountLogoBestand(qint32 Bestand);
    qint32 CountLogoBestandDE(qint32 Bestand);
    qint32 CountLogoBestandCH(qint32 Bestand);

    // Makes the comma-separated mark ids the hit list of one database-server register
    // (blanks ignored, an id once, each with hit code 10) and counts its logos. The ids
    // only ever reach a statement as bound values.
    void RefreshResults(const QString& Suchstring, qint16 Bestand, const QString& DBServer, const QString& Database,
                        const QString& User, const QString& Password);

    // Reads the full-text record and logo of mark `Id` of register `Bestand` (15, 35, 45,
    // 55, 65 or the code + 1) through the open position database `Position`. True when
    // the record was read; then StringFix holds its first 100 bytes and StringVar the rest
    // (compressed). False leaves all three untouched when the register code is another or
    // the mark has no position row; when the record cannot be read (position database
    // unreadable, file missing, or the position row points outside the file) it empties
    // StringFix and StringVar and sets ErrorCode. Logo: empty without one or without ActivateLogo(Bestand); "#" when its
    // file is missing, empty or too short. The full-text file stays open for the next
    // call; the id is bound, never part of the statement.
    bool GetVolltextString(db::Connection& Position, qint32 Bestand, const QString& Id, QByteArray& StringFix,
                           QByteArray& StringVar, QByteArray& Logo);

    // The words of a blank-separated text with later repetitions (exact comparison)
    // dropped: "ROT ROT BLAU" -> "ROT BLAU". A text without blanks comes back trimmed.
    static QString RemoveDuplicateWords(const QString& Text);

    // Fill levels of FillResultBestand.
    enum FillLevel : qint32 { FillFull = 0, FillShort = 1, FillListeOhneText = 2, FillListe = 3 };

private:
    friend class clsSearchFillProbe; // tests of the hit assembly

    // What reading one record came to.
    enum class VolltextRead { Read, NoRecord, Failed };

    void FillResultLevel(qint16 ldx, Progress* ProgBar, qint32 level, bool setMax);
    // Reads the hits of one register into list ldx (see the fill members). Traps its
    // errors with the library's error box ("FillResultBestand").
    void FillResultBestand(qint16 ldx, qint32 Bestand, qint32 count, Progress* ProgBar, qint32 level);
    // GetVolltextString without resetting ErrorCode.
    VolltextRead readVolltext(db::Connection& Position, qint32 Bestand, const QString& Id, QByteArray& StringFix,
                              QByteArray& StringVar, QByteArray& Logo);
    // Closes the kept full-text file.
    void closeVolltextFile();
    // The record thinned for the short (1) and list (3) levels; other levels unchanged. A
    // fixed part that is not 100 bytes gives an empty one.
    static QByteArray FilterFixString(const QByteArray& StringFix, qint32 level);
    // The variable part (compressed) thinned the same way and compressed again; records
    // decompression and compression failures in ErrorCode.
    QByteArray FilterVarString(const QByteArray& StringVar, qint32 level);
    // Clears bit n (0..63) of an 8-byte flag field (bit 0 = 0x01 of the last byte); a
    // text of another length is first left-padded with NUL bytes and cut to its last 8.
    static void ClearBit(qint16 n, QByteArray& text);
    // File number part of a data file name: "" for Null, three digits below 1000, else
    // plain decimal. Raises RuntimeError(TypeMismatch) for a value that is no whole number
    // of 0 or more.
    static QString VolltextFileText(const QVariant& number);
    // The main register code of a code or its second kind (16 -> 15); 0 for others.
    static qint32 MainBestand(qint32 Bestand);
    // The position database of a register (its local copy, else Indexpath + IDXbbP.HVX).
    QString PositionDatabasePath(qint32 main) const;

    void FillCountStatus();
    void FillCountStatusBestand(qint32 Bestand);
    void FillCountLogos();
    void FillCountLogosBestand(qint32 Bestand);

    std::shared_ptr<QFile> m_VolltextFile;  // the full-text file named by m_VolltextDatei
    std::array<qint32, kMaxBestand + 1> m_LogoAnzahl{};
    std::array<qint32, kMaxBestand + 1> m_LogoAnzahlDE{};
    std::array<qint32, kMaxBestand + 1> m_LogoAnzahlCH{};
    std::array<std::array<qint32, kMaxBestand + 1>, kMaxBestand + 1> m_StatusAnzahl{}; // [register][status]


    // ---- Parser (clsSearch_Parser.cpp) --------------------------------------------------
    // Parses an expression into the term arrays. On success writes the normalised formula
    // to `formel`; on an error sets ErrorCode (101..128) and returns with `formel`
    // untouched. `kind` (hvxRecherchetyp) gets what the terms read so far made of it.
    // ErrorCode is not reset here.
    void ParseSuchstring(const QString& suchstring, QString& formel, qint32& kind);
    // yyyymmdd -> "#mm/dd/yyyy#", or "'dd.mm.yyyy'" with ServerDB. Checks nothing.
    QString DateLiteral(const QString& datum) const;
    QString DatumSQL(const QString& datum) const { return DateLiteral(datum); }
    // Trimmed, without leading "0" characters.
    static QString StripLeadingZeros(const QString& value);
    static QString OhneFuehrendeNullen(const QString& value) { return StripLeadingZeros(value); }
    // The first n characters of the trimmed text; with `cut` the text becomes the rest, trimmed.
    static QString CutToken(QString& text, qint16 n, bool cut);
    static QString GetToken(QString& text, qint16 n, bool cut) { return CutToken(text, n, cut); }
    // The value at the front of the text, unquoted (doubled apostrophes kept); with `cut`
    // the text becomes what follows it. An unclosed quote raises
    // RuntimeError(InvalidProcedureCall).
    static QString ReadValue(QString& text, bool cut);
    static QString GetWert(QString& text, bool cut) { return ReadValue(text, cut); }
    // Field number of a three-letter code (exact), or -1.
    static qint32 FieldNumber(const QString& code);
    static qint32 FeldNummer(const QString& code) { return FieldNumber(code); }
    // The refusal of an expression beyond what a statement can hold (ErrExpressionTooLong),
    // in Sprache(): too many characters, or too many terms.
    enum class TooLong { Characters, Terms };
    QString tooLongText(TooLong why) const;
    QString wordedText(Worded id, const QStringList& args = {}) const;
    // ") OR (" inside a quoted value other than a whole text ("==") written as ") (": a
    // mark row's group list stays one value for every cut at ") OR (" (TermGroups,
    // OrGroups, the simple path's parse).
    static QString MaskQuotedOr(const QString& text);
    // The OR groups of an expression as the joined execution searches them: cut at ") OR ("
    // outside quoted text; inside a quoted text ") OR (" is written ") (" (a mark's group
    // list means the same by either), except in the value of a "==" term, which keeps its
    // text (common/ExpressionQuotes.h). One group, the whole text, when there is no cut.
    static QStringList OrGroups(const QString& expression);
    // Checks and rewrites the value of term n by its field; 0 or the parser's error code.
    // `typed` is the value as the expression wrote it, for a word value (upper case).
    qint32 checkValue(qint32 n, const QString& typed = QString());
    // The text of the last term refused with ErrNegatedGroupList, in Sprache(): for a goods,
    // owner, representative or colour value with a "!" before a word, the term as written
    // and how a word is left out instead; none for a mark value, whose refusal the code
    // words.
    QString notBeforeWordText() const;
    // Parses each expression (groups or terms) and stops at the first the parser refuses,
    // whose code stays in ErrorCode: false then. A refused term leaves its statement without
    // that condition, so a search that ran it would find more than was asked for (the
    // whole register for a lone refused term).
    bool everyExpressionParses(const QStringList& expressions);

    // ---- Terms without a condition (clsSearch_Conditions.cpp) -------------------------
    // Whether term i of the last parse restricts the marks of register Bestand (0: of a
    // register not named yet, where a country term counts as restricting). The statement
    // builders write a condition for exactly these terms; any other term would drop out
    // of its statement and leave it to find every mark.
    bool termNamesCondition(qint32 i, qint32 Bestand) const;
    // The refusal of term i of the last parse where it names no condition in any register,
    // naming it as written: a word value left without a word, a group or a "!" of a mark
    // value without its word, or any other term that restricts nothing.
    QString noConditionText(qint32 i) const;
    // What the value of term i lacks where it reads a word table, once the characters no
    // word holds went: any word (Worded::NoWord), or in a mark value the word of a group or
    // of a "!" (Worded::NoWordInGroup); nothing where it lacks neither or reads no word table.
    std::optional<Worded> missingWordOf(qint32 i) const;
    // Why one OR group cannot be searched in register Bestand (0 as above), or no text:
    // `parts` are its texts as the search parses them (the whole group, or its AND terms
    // one by one), each already accepted by the parser. Refused: a group of blanks and
    // brackets only, a term that names no condition in any register, and a group none of
    // whose terms restricts the register. A term that restricts other registers only
    // (CRY) drops out where its group has a condition of its own. Parses the parts (the
    // term arrays then hold the last one's terms); leaves ErrorCode alone.
    QString groupRefusal(const QStringList& parts, qint32 Bestand);
    // False, with ErrorCode ErrNoCondition and the desktop's text, when a group holds only
    // blanks and brackets; checked before the parser, which would read a bracket as a field.
    bool everyGroupHoldsATerm(const QList<QStringList>& groups);
    // For every register of `registers` (0 as above) and every group: stores the first
    // refusal of groupRefusal in ErrorCode (ErrNoCondition) and ErrorText and returns false.
    bool everyGroupRestricts(const QList<QStringList>& groups, const QList<int>& registers);
    // The registers the search is set to (FileSet).
    QList<int> selectedRegisters() const;
    // The OR groups of an expression as ExecuteJoin searches them, their outer brackets
    // off; nothing when the expression holds several groups and is not framed in brackets
    // (ErrBracketMismatch).
    static std::optional<QStringList> JoinGroups(const QString& expression);
    // One OR group as Execute searches it: its text and its runs of terms.
    struct TermGroup {
        QString text;
        composition::GroupRuns runs;
    };
    // The OR groups of a trimmed expression as Execute searches them, each cut into its
    // runs of AND terms as the parser reads them (andRuns); a group the parser refuses comes
    // back whole, as its one term. Parses each group (the term arrays then hold the last
    // one's terms); leaves ErrorCode alone.
    QList<TermGroup> TermGroups(const QString& expression);
    // The group of the last parse as runs of alternatives joined by AND (search/GroupRuns.h):
    // each OR run with its terms, each mark term's list of word groups ("=" only: MAR =
    // '(A B)(!C)') with one term per group (MAR = '(A B)', MAR = '(!C)'), every other term
    // a run of its own; each alternative with the hit its statement gives. For register
    // Bestand (0: none yet), an alternative that names no condition there drops out of its
    // run; a run of such terms alone keeps its first, which drops out of its statement.
    composition::GroupRuns andRuns(qint32 Bestand) const;
    // What term t of the last parse gives the marks it finds as their hit text.
    composition::HitRank hitRank(qint32 t) const;
    // The rows of a mark term t of the last parse brings into a joined statement, and those
    // of another term it reads there (composition::RowFamily bits): the one place that
    // says which terms tie their runs together.
    void termRows(qint32 t, unsigned& reads, unsigned& binds) const;
    // Whether the joined statement of `group` in register Bestand reads a hit text for the
    // marks it finds (a hit column, a word row, a rated word). Parses the group.
    bool statementReadsHit(qint32 Bestand, const QString& group);
    // True, with ErrorCode ErrExpressionTooLong, for a group of more than kMaxTerms terms
    // written: every alternative counts once, whatever it combines with.
    bool refuseTooManyTerms(const composition::GroupRuns& group);
    // What ExecuteJoin and Execute refuse in `registers` before any of their statements
    // runs, over the groups JoinGroups and TermGroups cut: false with ErrorCode and
    // ErrorText set as the search leaves them. The parser may raise its RuntimeError.
    bool joinedGroupsAccepted(const QStringList& groups, const QList<int>& registers);
    bool termGroupsAccepted(const QList<TermGroup>& groups, const QList<int>& registers);
    // Whether a group of an expression is an SQL statement given from outside.
    static bool isStatementGroup(const QString& group);
    // Searches one OR group of ExecuteJoin (or a statement group) in register i. A group
    // without OR runs and lists of word groups is one statement (runJoinedGroup). Any other
    // is composed (search/GroupRuns.h): each alternative of a run searched with the
    // group's single terms, united per run and index part, the runs intersected; the
    // group's hits are then added to the register's. In server mode the group keeps its
    // kNetResultCap marks of the lowest ids, as one statement would. A cancel or the spent
    // time budget while a composed group runs leaves none of its hits. `ranBefore`:
    // another group of the register ran before it. Parses the group.
    void runGroupJoined(qint32 i, qint16 ldx, const QString& group, bool ranBefore);
    // Server mode, a composed group one of whose block's statements reached the cap (index
    // part 0 of register i, the only part there): the group's marks of the lowest ids. The
    // block known furthest by its first pages leads and is read on in pages of ids (keyset, in
    // id order, each page capped as one statement); the other blocks' statements that
    // reached the cap are asked only for the lead's marks of each page, in slices of ids.
    // It stops once more than kNetResultCap marks of the group are certain or the lead is
    // read to its end. Returns them page by page in id order (more than the cap when the
    // group has more). What the search holds stays near one page per alternative.
    // `firstPages`: what the blocks' capped statements found, in their order, each with
    // m_NetPageEnd after it; `readsHit` as composition::intersectRuns takes it.
    struct PageRead {
        clsCollection hits;
        QString end;
    };
    clsCollection groupByIdPages(qint32 i, qint16 ldx, const composition::GroupRuns& runs,
                                 const QList<composition::Block>& blocks,
                                 const std::function<bool(const std::vector<int>&)>& readsHit,
                                 std::vector<PageRead>&& firstPages);
    // The statements runGroupJoined runs for group in register i (each over every index
    // part), for the register's progress. Parses the group.
    qint32 joinedStatements(qint32 i, const QString& group);
    // Searches one group of AND terms (or a statement) in register i over its index parts:
    // the identical and similarity passes, or the one statement. `ranBefore`: another
    // group of the register ran before it.
    void runJoinedGroup(qint32 i, qint16 ldx, const QString& group, bool ranBefore);
    // Empties the hit lists of the selected registers (every index part): a refused search
    // leaves none of its hits behind.
    void clearSelectedHits();
    // Whether the terms of the last parse hold a similarity term (MAR ~) or a vowel term
    // (VOC): their hits are rated word by word, however the expression spells them.
    bool termsHaveSimilarity() const;
    bool termsHaveVowels() const;

    // ---- Protocol (clsSearch_Log.cpp) ---------------------------------------------------
    // Appends one line to the monthly protocol when Log or ServerDB is on; never fails.
    void PrintLog(const QString& text) const;
    // The protocol folder with a final separator.
    QString protocolFolder() const;

    // ---- Error box (clsSearch_Error.cpp) -------------------------------------------------
public:
    enum class TrapAnswer { Abort, Retry, Ignore };

private:
    // Stores number and text in ErrorCode / ErrorText and shows the library's error box
    // (".dll", Abort/Retry/Ignore) for procedure `procedure`.
    TrapAnswer ReportError(const QString& procedure, qint32 number, const QString& description);
    // True for the errors of a connection's guard: a cancel, the time budget spent, or a
    // statement that reaches beyond the register; and for a right the server's login
    // lacks, which no retry gives it. They are stored in ErrorCode / ErrorText
    // and logged without a box, since neither Retry nor Ignore can change them; a spent
    // budget also stops the rest of the search.
    bool StoppedByGuard(const QString& procedure, const RuntimeError& e);
    // Runs one step of a trapping procedure: a RuntimeError shows the error box; Retry
    // runs the step again. False when the user chose Abort (leave the procedure), true
    // when the step ran or was ignored.
    template <class Step>
    bool Trap(const QString& procedure, Step&& step) {
        for (;;) {
            try {
                step();
                return true;
            } catch (const RuntimeError& e) {
                if (StoppedByGuard(procedure, e)) return false;
                const TrapAnswer a = ReportError(procedure, e.number(), e.description());
                if (a == TrapAnswer::Retry) continue;
                return a == TrapAnswer::Ignore;
            }
        }
    }

    // ---- Cancel button (clsSearch.cpp) ---------------------------------------------------
    // Enables the caller's cancel button and lets the window process its events.
    void EnableCancelButton();
    // Lets the caller's window process pending events (nothing without a pump).
    void DoEvents() const;

    // The connection string of a register database with this object's folders, server
    // names and logins (see search/ConnectionString.h).
    QString ConnectionString(const QString& Bestand, qint16 Teil, bool PositionDB, const QString& Datei,
                             bool WortDB) const;

    // Why the marks of register Bestand cannot be read from its database (t_Marke of
    // each index part, with the register's login): code 0 when they can.
    NetFailure unreadableMarks(int Bestand);
    // The rights the login of register Bestand's catalog lacks there: USAGE on its schema
    // and SELECT on each of its tables. Nothing when the server cannot tell.
    QList<NetMissingRight> registerRightsLacking(int Bestand) const;
    // Writes one protocol line per right: the login and the GRANT that gives it.
    void logMissingRights(const QList<NetMissingRight>& rights) const;
    // The rights the result login lacks on the result tables a save in this mode writes.
    // Nothing when the server cannot tell.
    QList<NetMissingRight> resultRightsLacking(const QString& Server, const QString& Database,
                                               const QString& Username, const QString& Password,
                                               bool bNurListe) const;

    // ---- Statement guard (clsSearch.cpp) ------------------------------------------------
    // Puts the search's guard on a connection before it is opened: the register's tables
    // and functions only, the cancel request, and within a search (GuardedRun) its time
    // budget. Every connection the search opens gets it.
    void guard(db::Connection& connection);
    std::shared_ptr<const db::StatementGuard> currentGuard();
    // The index part's connection on the caller's thread, guarded, opened now or kept open
    // from an earlier statement while the part's file is unchanged (opening a part reads
    // its schema, which costs more than most statements of a search). In server mode a
    // catalog is kept for the search call (GuardedRun) alone; outside one, `fresh` is opened
    // and returned instead, to close with the caller's object. Null
    // when it cannot be opened (the error went through Trap under `proc`, or nowhere when
    // `report` is false). Valid until the next call.
    db::Connection* partConnection(const QString& proc, qint32 Bestand, qint16 Teil, db::Connection& fresh,
                                   bool report = true);
    // The file of an index part in this object's folder, in the case it has on disk.
    QString partFile(qint32 Bestand, qint16 Teil) const;
    struct OpenPart;
    std::vector<std::unique_ptr<OpenPart>> m_OpenParts; // most recently used first
    // Holds the guard with the time budget for the life of one search call.
    class GuardedRun {
    public:
        explicit GuardedRun(clsSearch& search);
        ~GuardedRun();
        GuardedRun(const GuardedRun&) = delete;
        GuardedRun& operator=(const GuardedRun&) = delete;

    private:
        clsSearch& m_Search;
        bool m_Outer;
    };
    std::shared_ptr<const db::StatementGuard> m_Guard; // set while a GuardedRun lives
    std::chrono::milliseconds m_TimeBudget{std::chrono::minutes(5)};

    // ---- Country dictionary (clsSearch_Laender.cpp) --------------------------------------
    // Loads the country codes of the international register's t_Länder once per object
    // (also after a failed load); errors are passed over.
    void LoadLaender();
    // True when the dictionary holds the code (exact, case-sensitive).
    bool LandExists(const QString& Land) const;

    // Raises RuntimeError(SubscriptOutOfRange) for a register code outside 0..kMaxBestand.
    static int checkedBestand(qint32 code);
    // The trimmed folder with a final separator (empty stays empty).
    static QString withSeparator(const QString& value);

    template <class T>
    using PerBestand = std::array<T, kMaxBestand + 1>;

    // ---- State ------------------------------------------------------------------------
    qint32 m_PID = 0;                 // instance number in protocol lines
    CancelToken m_Abbruch;            // cancel request
    qint16 m_MaxIndexTeil = 9;        // highest index part: 9 local, 0 with ServerDB
    QString m_AlleKlassen;            // 6-byte set of "1-45", stands for a CLA term of all classes
    bool m_HasResult = false;         // `result` was set by the caller
    qint16 m_ListIndex = 1;           // list of the result object the search fills
    qint32 m_ErrorCode = 0;
    QString m_ErrorText;              // text stored with a trapped run-time error
    // The term of the parser's last ErrNegatedGroupList refusal, as written, and its field:
    // its text names a goods, owner, representative or colour term (a "!" before a word);
    // a mark value's refusal the code words. Set with every such refusal, so it never
    // belongs to another one.
    QString m_NotBeforeWordTerm;
    qint32 m_NotBeforeWordField = -1;
    QString m_Sprache = QStringLiteral("DE");
    bool m_StatusGezaehlt = false;    // counts of the last search made
    bool m_LogosGezaehlt = false;
    bool m_OhneIdentisch = false;     // the last tested register database has no t_Identisch
    bool m_WortLayout = false;        // the register being searched has the word-table layout
    bool m_NetModus = false;          // server mode running: joined statements capped
    bool m_RawStatement = false;      // the statement being run came as text from outside: run as given
    QString m_Trennzeichen = QStringLiteral("\t"); // section separator of an uncompressed record
    QString m_VolltextDatei;          // full-text file kept open across records
    qint16 m_VolltextFileNr = 0;
    qint32 m_Presearch_StopwortMinimum = 25;

    PerBestand<bool> m_File{};        // register selection
    PerBestand<bool> m_FileNet{};     // server-mode selection
    // Server mode: the first failure of the last ExecuteNet of the register (code 0
    // otherwise); a save of that register stores nothing while one is set.
    PerBestand<NetFailure> m_NetRefused{};
    // Server mode: the last ExecuteNet of the register returned kNetResultCap marks of a
    // statement that matched more.
    PerBestand<bool> m_NetCapReached{};
    // The statements of the running ExecuteNet that carry the result cap, exactly as built,
    // and what runs in their place (sqljoin::markCapForNet): SearchSQL stops reading at the
    // mark beyond the cap.
    QHash<QString, QString> m_NetCapForms;
    // Server mode, a group read page by page (groupByIdPages): the capped statements find
    // only the marks whose ids pass m_NetPageIds (sqljoin::markCapForNet); SearchSQL sets
    // m_NetPageEnd to the last id of a read the cap cut (the lowest such id of several).
    QString m_NetPageIds;
    QString m_NetPageEnd;
    // What SearchSQL read since the last ExecuteNet began: statements, rows, and the rows
    // of its largest statement.
    struct Reads {
        qint64 statements = 0, rows = 0, largest = 0;
    } m_Reads;
    PerBestand<bool> m_ServerFlag{};  // register served by a database server
    PerBestand<bool> m_ActivateLogo{};
    PerBestand<QString> m_PositionDatabaseFile;
    PerBestand<QString> m_Database;
    PerBestand<QString> m_DBServer;
    PerBestand<QString> m_DBUser;
    PerBestand<QString> m_DBPassword;
    // Hit lists, index = register code + index part; created on first use.
    PerBestand<std::unique_ptr<clsCollection>> m_Trefferliste;
    PerBestand<std::unique_ptr<clsPresearchResult>> m_PresearchListe;

    QString m_VantrelVersion;
    bool m_WindowsLogin = false;
    qint32 m_SimTyp = 0;
    bool m_ServerDB = false;
    std::shared_ptr<CancelButtonPort> m_CancelButton;
    bool m_HasCancelButton = false;
    std::shared_ptr<EventPump> m_EventPump;
    std::shared_ptr<clsResult> m_result;
    std::shared_ptr<::Similarity> m_SimilarityServer; // created on first need
    searchFeld m_Suchfeld = hvx_search_Markentext;
    QString m_Indexpath;
    QString m_ImagePath;
    QString m_Suchstring;
    QString m_Klassen;
    bool m_CheckWort = true;
    bool m_CheckBild = true;
    bool m_CheckKombiniert = true;
    qint32 m_MaxTreffer = 0;
    qint32 m_MaxGeprueft = 0;
    qint32 m_ShowStep = 10000;
    qint32 m_Antwort = 0;
    QString m_Text;
    qint32 m_CacheSize = 100000;
    bool m_UseSimple = false;
    bool m_Log = false;
    QString m_LogPfad;
    QString m_LogFile;
    bool m_AehnlichBit = true;

    // The last parse: terms 1..m_TermAnzahl (element 0 holds no term). The SQL builders
    // know the connective array as TermAndOr and the formula as SuchstringNorm.
    qint32 m_TermAnzahl = 0;
    QVector<QString> m_TermVerknuepfung{QString()}; // "AND" or "OR"
    QVector<qint32> m_TermFeld{0};                  // field number (FieldNumber)
    QVector<QString> m_TermOperator{QString()};     // "NOT IN" stored as "NOTIN"
    QVector<QString> m_TermWert{QString()};         // normalised value; CLA: 6-byte set
    QVector<QString> m_TermText{QString()};         // the term as the expression wrote it
    QString m_TermFormel;                           // "( 01 AND 02 ) OR ( 03 )"

    // ---- Server mode state ----------------------------------------------------------------
    friend class NetResultWriter;
    bool m_NetCountOnly = false;   // summary rows only
    QString m_NetAuftragsNr;       // order number of the running save
    QString m_NetSuchstring;       // expression of the last ExecuteNet
    qint16 m_NetLdx = 0;
    QList<NetStoreOutcome> m_NetOutcomes;
    // Seconds a run waits for another run of the same order to finish.
    int m_NetLockWaitSeconds = 300;

    // Country codes of t_Länder (key = item).
    QSet<QString> m_LaenderDictionary;
    bool m_LaenderGeladen = false;
};

} // namespace hvx
