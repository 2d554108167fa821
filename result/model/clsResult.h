#pragma once
// One research result: order and cover data, and a numbered set of lists. A list (ldx,
// from 1) is the outcome of one search: title, search expression, class clause, kind of
// search, display settings, online purchase figures and, through Bestand, the register
// lists that hold a hit list per register.
//
// Per-list storage runs from index 0 (never used by the system) to the highest list;
// after Init it holds 0 and 1. A write marked "grows" raises AnzListen to ldx first and
// resizes the storage; reads never grow. An ldx outside the storage raises
// RuntimeError(SubscriptOutOfRange) to the caller; no accessor traps errors.
//
// Geaendert turns true through renaming a list, hiding or showing one, a changed
// Sachbearbeiter or Pruefer, and every re-sort; false through Init, a successful save and
// callers that write it.

#include "platform/Currency.h"
#include "platform/FormatService.h"
#include "platform/OleDate.h"
#include "result/model/clsDefinitionen.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

namespace hvx {

class CancelToken;
class clsBestand;
class clsBestaende;
class EventPump;
class InHouseDatabase;
class Progress;
class TreeBuild;
class TreeSink;

// What an export into the result tables of a database server achieved. A register list
// is written whole or not at all (its t_Result row, marks, owners, history and images in
// one transaction).
struct SaveToDBOutcome {
    struct RegisterList {
        int ldx = 0;
        int bdx = 0;
        QString error; // empty for a written one
    };
    bool connected = false;     // false: nothing was written (see error)
    bool complete = false;      // every register list written, nothing cancelled: the result counts as saved
    bool cancelled = false;
    QString error;              // why the export stopped early; empty when it ran to its end
    QList<RegisterList> written;
    QList<RegisterList> failed; // rolled back, with the first error of each
};

class clsResult {
public:
    clsResult(); // runs Init
    ~clsResult();
    clsResult(const clsResult&) = delete;
    clsResult& operator=(const clsResult&) = delete;

    // ---- Per list ------------------------------------------------------------------

    // Title. The setter grows; replacing a non-empty title by a different one marks the
    // result changed (naming a list for the first time does not).
    QString Name(qint16 ldx) const;
    void setName(qint16 ldx, const QString& value);
    // A page number of the list's notes; kept, saved and loaded, nothing else. Grows.
    qint16 FirstPageHinweise(qint16 ldx) const;
    void setFirstPageHinweise(qint16 ldx, qint16 value);
    qint16 AnzMarken(qint16 ldx) const;
    void setAnzMarken(qint16 ldx, qint16 value);

    qint16 AnzListen() const { return m_anzListen; }
    // Sets the count; from 2 on the storage is resized to it (dropping lists above it,
    // adding empty ones). 0 and 1 change only the count.
    void setAnzListen(qint16 value);
    // Drops every list above `keep` with its register lists and data, so that a list
    // number given out again starts empty; keeps lists 1..keep as they are. Does nothing
    // when keep is not below AnzListen. Geaendert stays as it is.
    void DropListsAbove(qint16 keep);

    // The register lists of the list, created on first read; the same object afterwards.
    // The result holds them until the list is dropped or the result initialised.
    std::shared_ptr<clsBestand> Bestand(qint16 ldx);
    // Stores the given object (may be null). Grows.
    void setBestand(qint16 ldx, std::shared_ptr<clsBestand> value);

    QString Suchstring(qint16 ldx) const;
    void setSuchstring(qint16 ldx, const QString& value);
    // The presearch words the user did not choose, joined by ", ". Grows.
    QString IgnoreString(qint16 ldx) const;
    void setIgnoreString(qint16 ldx, const QString& value);
    // The classes of the search as display text ("1-3, 5, 9-11"). While empty, a read
    // derives it from the class clause of Suchstring (CLA IN '…', or the complement of
    // CLA NOT IN '…', case-sensitive) and stores it; a derived or written text is then
    // kept whatever Suchstring says. A clause without its closing "'" raises
    // RuntimeError(InvalidProcedureCall).
    QString SuchKlassen(qint16 ldx);
    void setSuchKlassen(qint16 ldx, const QString& value);
    // Grows; stamps LastRun with the current date and time while it is 0.
    hvxRecherchetyp Recherchetyp(qint16 ldx) const;
    void setRecherchetyp(qint16 ldx, hvxRecherchetyp value);
    // The setter does not grow: the list must exist.
    QString BemerkungListe(qint16 ldx) const;
    void setBemerkungListe(qint16 ldx, const QString& value);
    hvxFormat AnzeigeFormat(qint16 ldx) const;
    void setAnzeigeFormat(qint16 ldx, hvxFormat value);
    hvxGruppierung Gruppierung(qint16 ldx) const;
    void setGruppierung(qint16 ldx, hvxGruppierung value);
    // Grows. A new key, or any key while Geaendert is true, re-sorts every active
    // register list of the list (creating Bestand when missing) and marks the result
    // changed.
    hvxSortierung Sortierung(qint16 ldx) const;
    void setSortierung(qint16 ldx, hvxSortierung value);
    // A closed list keeps its number and data. Grows; a change marks the result changed.
    bool Hidden(qint16 ldx) const;
    void setHidden(qint16 ldx, bool value);
    bool VantrelGo(qint16 ldx) const;
    void setVantrelGo(qint16 ldx, bool value);
    bool OnlineRecherche(qint16 ldx) const;
    void setOnlineRecherche(qint16 ldx, bool value);
    qint16 OnlineRechercheAnzahl(qint16 ldx) const;
    void setOnlineRechercheAnzahl(qint16 ldx, qint16 value);
    Currency OnlineRechercheKosten(qint16 ldx) const;
    void setOnlineRechercheKosten(qint16 ldx, Currency value);
    bool OnlineLogos(qint16 ldx) const;
    void setOnlineLogos(qint16 ldx, bool value);
    qint16 OnlineLogosAnzahl(qint16 ldx) const;
    void setOnlineLogosAnzahl(qint16 ldx, qint16 value);
    Currency OnlineLogosKosten(qint16 ldx) const;
    void setOnlineLogosKosten(qint16 ldx, Currency value);
    // Date and time of the list's last search run; 0 = never.
    OleDate LastRun(qint16 ldx) const;
    void setLastRun(qint16 ldx, OleDate value);

    // An order whose confirmation went out and was never answered (the user's stop, a
    // time-out, a line broken after sending) and whose records the list took: the vendor may
    // have charged it. Its records stand in the online figures at no price, for no charge is
    // known; the list keeps the order, so that what it shows of its costs names it with the
    // amount the user was told.
    struct UnbestaetigterAuftrag {
        QString auftragsNr;
        Currency betrag;
        // The register code the order was for; 0 for an order over marks of any register of
        // the list.
        qint16 bestand = 0;
        bool operator==(const UnbestaetigterAuftrag&) const = default;
    };
    // The list's such orders, in the order they were taken; none for most lists.
    QList<UnbestaetigterAuftrag> UnbestaetigteAuftraege(qint16 ldx) const;
    // Grows.
    void setUnbestaetigteAuftraege(qint16 ldx, const QList<UnbestaetigterAuftrag>& value);
    // Adds `order` unless the list holds it already (records of one order taken again) or
    // its number is blank. Grows.
    void addUnbestaetigterAuftrag(qint16 ldx, const UnbestaetigterAuftrag& order);

    // ---- Whole result --------------------------------------------------------------

    QString rtfDeckblatt() const { return m_rtfDeckblatt; }
    void setrtfDeckblatt(const QString& v) { m_rtfDeckblatt = v; }
    QString rtfFilename() const { return m_rtfFilename; }
    void setrtfFilename(const QString& v) { m_rtfFilename = v; }
    QString Adresse() const { return m_adresse; }
    void setAdresse(const QString& v) { m_adresse = v; }
    QString AuftragsNr() const { return m_auftragsNr; }
    void setAuftragsNr(const QString& v) { m_auftragsNr = v; }
    QString AuftragsText() const { return m_auftragsText; }
    void setAuftragsText(const QString& v) { m_auftragsText = v; }
    QString IhrZeichen() const { return m_ihrZeichen; }
    void setIhrZeichen(const QString& v) { m_ihrZeichen = v; }
    QString UnserZeichen() const { return m_unserZeichen; }
    void setUnserZeichen(const QString& v) { m_unserZeichen = v; }
    QString Durchwahl() const { return m_durchwahl; }
    void setDurchwahl(const QString& v) { m_durchwahl = v; }
    OleDate Datum() const { return m_datum; }
    void setDatum(OleDate v) { m_datum = v; }
    QString Bemerkung() const { return m_bemerkung; }
    void setBemerkung(const QString& v) { m_bemerkung = v; }
    QString Hinweis() const { return m_hinweis; }
    void setHinweis(const QString& v) { m_hinweis = v; }
    QString Grussformel() const { return m_grussformel; }
    void setGrussformel(const QString& v) { m_grussformel = v; }
    qint16 AuftragsTyp() const { return m_auftragsTyp; }
    void setAuftragsTyp(qint16 v) { m_auftragsTyp = v; }
    QString Memo() const { return m_memo; }
    void setMemo(const QString& v) { m_memo = v; }
    QString Laender() const { return m_laender; }
    void setLaender(const QString& v) { m_laender = v; }
    bool Geaendert() const { return m_geaendert; }
    void setGeaendert(bool v) { m_geaendert = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    // Progress (0–100) of the running save or load; only the file operations write it.
    qint16 Prozent() const { return m_prozent; }
    // A different text marks the result changed.
    QString Sachbearbeiter() const { return m_sachbearbeiter; }
    void setSachbearbeiter(const QString& value);
    QString Pruefer() const { return m_pruefer; }
    void setPruefer(const QString& value);

    // Clears the whole result: texts empty, Datum 0, every list dropped (storage back to
    // 0..1), AnzListen 0, Geaendert false. The register catalogue and the in-house
    // connection stay. An error is shown through the error prompt ("clsResult.Init").
    void Init();

    // The database index of a register or office code ("DE" and "DD" 15, "RNCS" 132);
    // exact and case-sensitive, 0 for anything else.
    static qint16 GetBDX(const QString& ISOCode);
    // Hands a register catalogue text (lines "index|ISO|German|English") to the library's
    // catalogue, which the rendering reads register names from.
    static void LoadBestaende(const QString& Value);
    // The library's register catalogue: one per thread, shared by every result object of
    // that thread, created on first use.
    static clsBestaende& Bestaende();

    // ---- Result files (defined in result/files/clsResult_Files.cpp) -------------------

    bool SaveToFile(const QString& sFileName, const QString& Sprache, Progress* Progressbar = nullptr);
    // The file as SaveToFile writes it, except that the last list leaves out every mark
    // whose id an earlier list (or an earlier register of the last list) holds; the earlier
    // lists are written whole.
    bool SaveToFileWithoutDuplicates(const QString& sFileName, const QString& Sprache,
                                     Progress* Progressbar = nullptr);
    bool SaveToFile_V1(const QString& sFileName, const QString& Sprache, Progress* Progressbar = nullptr);
    bool LoadFromFile(const QString& sFileName, const QString& Sprache, Progress* Progressbar = nullptr);

    // ---- Cover sheet (result/render/clsResult_BuildRTF.cpp) ----------------------------

    // The cover sheet of list `ldx` as a rich-text document: search information, marks per
    // register and in total, the data status of the registers, the LiveUpdate note and,
    // when `Kosten` is true, the LiveUpdate fees (after their total, the orders that may have
    // been charged, UnbestaetigteAuftraege), then the list's remark. Captions in
    // `Sprache` ("DE" or "EN"), amounts in its number forms; text in `Fontname` at
    // `FontSize` points. A blank `Sprache` or `Fontname` becomes "DE" or "Arial" and is
    // written back; `FontSize` 0 means 8; `RightMargin` changes nothing. A result read from
    // a report file (name ending in ".qpf", any case) shows no LiveUpdate line, note or
    // fees. A block that cannot be built is left out without a message; the result is
    // not changed.
    QString BuildRTF(qint16 ldx, QString& Sprache, QString& Fontname, qint16 FontSize = 8, float RightMargin = 0,
                     bool Kosten = true);
    // The same in Arial at 8 points, with the fees.
    QString BuildRTF(qint16 ldx, QString& Sprache);

    // ---- Result tree (defined in result/tree/) ----------------------------------------

    // Empties `Tree` and fills it with the lists of the result ("L<ldx>"), below each the
    // groups of the list's Gruppierung and below those the marks that pass `Filterung`,
    // in the list's current sort order. Captions are in `Sprache` ("DE" or "EN"); `Expand`
    // changes nothing. Second-level nodes expanded before keep that state when a node with
    // the same key exists afterwards; the first list node ends up selected. Nothing is
    // reported: a step that fails is passed over. `pump` (may be null) lets events run now
    // and then; a call made from such an event is not run inside the running build but
    // right after it, with the newest arguments. The grouping by search check stores the
    // list's sort key as hvx_sortierung_Treffer without re-sorting.
    void BuildTree(TreeSink& Tree, const QString& Sprache = QStringLiteral("DE"),
                   hvx_Filterung Filterung = hvx_Filterung_Ungefiltert, bool Expand = false,
                   EventPump* pump = nullptr);
    // The same for list `ldx` alone, after its grouping or order changed: its nodes below
    // the list node are built again, the rest of the tree stays as it is. Second-level
    // nodes of the list keep their expanded state as BuildTree keeps it. Without the
    // list's node in the tree (or while a build runs) the whole tree is built.
    void BuildTreeList(TreeSink& Tree, qint16 ldx, const QString& Sprache = QStringLiteral("DE"),
                       hvx_Filterung Filterung = hvx_Filterung_Ungefiltert);

    // Text comparisons of the grouping by search check. NormalizeMarke: upper case without
    // "<FIG>", umlauts and ß spelled out, punctuation dropped, blanks thinned and trimmed.
    // GetVokalfolge: the text without upper-case consonants, digits, ß and blanks, umlauts
    // spelled out. IsGleicheVokalfolge: both texts reduce to the same vowels (outer blanks
    // aside) and the first to more than one character.
    static QString NormalizeMarke(const QString& text);
    static QString GetVokalfolge(const QString& text);
    static bool IsGleicheVokalfolge(const QString& first, const QString& second);

    // ---- Result tables of a database server (result/db/clsResult_Database.cpp) ----------

    // Exports every list into the result tables of catalog `Database` on `Server` (see
    // db::ServerParameters::fromServerText for its forms) and appends what it did to the
    // monthly protocol "Protokoll hvxResult yyyy-mm.txt" in the program's data folder.
    // Every register list is one transaction; a failed one is rolled back, written to the
    // protocol and the export goes on with the next. Geaendert turns false only when the
    // outcome is complete. `cancel` ends the export after the running mark (that register
    // list is rolled back). Never raises; the password is never written anywhere.
    SaveToDBOutcome SaveToDB(const QString& Server, const QString& Database, const QString& Username,
                             const QString& Password, const CancelToken* cancel = nullptr);
    // Not supported: shows the one message through the error prompt and changes nothing.
    void LoadFromDB(const QString& Server, const QString& Database, const QString& Username,
                    const QString& Password);
    // The protocol file of this month's exports.
    static QString databaseProtocolFile();

    // ---- Helpers of the result-file and database operations --------------------------

    // The SQL literal of one value: `text` is trimmed in place; empty gives "NULL". With
    // `isNumber` a number in `format` gives it quoted in that form ("'1,5'"), anything else
    // "NULL"; with `isDate` a date ("15.03.2005" in `format`'s short form, or ISO
    // "2005-03-15") gives "'dd.mm.yyyy'", else "NULL"; any other text is turned into HTML
    // (modHTML) and quoted with every "'" doubled, so it can never end the literal.
    static QString SqlWert(QString& text, bool isNumber, bool isDate,
                           const FormatService& format = FormatService::german());
    // The first owner of a mark on the in-house server, as six TABs, "1|" and name,
    // town, postcode, street and country joined by "|"; empty when there is none, when
    // no in-house server is installed (hvx::setInHouseDatabaseFactory), or on any failure.
    // The connection is opened on first use (only for the registers DE/DD, EU, IR, CH,
    // AT and LI) and kept. The register prefix must be two letters and the identifier
    // goes in as a bound parameter.
    QString GetInhaberAdresse(const QString& id);

    // The stored values of one list, for the file, rendering and tree code of this
    // library, which read and store them without the setters' side effects.
    struct ListData {
        QString name;
        qint16 firstPageHinweise = 0;
        qint16 anzMarken = 0;
        QString suchstring;
        QString ignoreString;
        QString suchKlassen;
        hvxRecherchetyp recherchetyp = hvx_recherche_None;
        std::shared_ptr<clsBestand> bestand;
        hvxFormat anzeigeFormat = hvx_format_None;
        hvxGruppierung gruppierung = hvx_gruppierung_Default;
        hvxSortierung sortierung = hvx_sortierung_Default;
        bool hidden = false;
        QString bemerkungListe;
        bool vantrelGo = false;
        bool onlineRecherche = false;
        qint16 onlineRechercheAnzahl = 0;
        Currency onlineRechercheKosten;
        bool onlineLogos = false;
        qint16 onlineLogosAnzahl = 0;
        Currency onlineLogosKosten;
        OleDate lastRun = 0;
        QList<UnbestaetigterAuftrag> unbestaetigt;
    };
    // Raises SubscriptOutOfRange outside the storage; never grows.
    ListData& storedList(qint16 ldx);
    const ListData& storedList(qint16 ldx) const;
    void setProzent(qint16 value) { m_prozent = value; }
    // The cancel request of the running save or load.
    bool cancelRequested() const { return m_cancel; }
    void setCancelRequested(bool value) { m_cancel = value; }

private:
    // Raises AnzListen to ldx and resizes when ldx lies above it.
    void grow(qint16 ldx);
    // Resizes the storage to 0..AnzListen when AnzListen is 2 or more.
    void resizeLists();
    ListData& forWrite(qint16 ldx);
    void resort(qint16 ldx, hvxSortierung key);

    std::vector<ListData> m_lists;
    qint16 m_anzListen = 0;
    bool m_geaendert = false;
    qint16 m_prozent = 0;
    bool m_cancel = false;

    QString m_fileName;
    QString m_rtfDeckblatt;
    QString m_rtfFilename;
    QString m_adresse;
    QString m_auftragsNr;
    QString m_auftragsText;
    QString m_ihrZeichen;
    QString m_unserZeichen;
    QString m_durchwahl;
    OleDate m_datum = 0;
    QString m_bemerkung;
    QString m_hinweis;
    QString m_grussformel;
    qint16 m_auftragsTyp = 0;
    QString m_memo;
    QString m_laender;
    QString m_sachbearbeiter;
    QString m_pruefer;

    std::unique_ptr<InHouseDatabase> m_inhaberDb;

    // The builders of the tree, one per grouping; each adds the second level and the
    // marks of one list below its list node.
    void buildTreeOnce(TreeBuild& build);
    // The nodes of list ldx below its list node, by the list's grouping.
    void buildListNodes(TreeBuild& build, qint16 ldx);
    void BuildTree_Bestand(TreeBuild& build, qint16 ldx);
    void BuildTree_Inhaber(TreeBuild& build, qint16 ldx);
    void BuildTree_Treffer(TreeBuild& build, qint16 ldx);
    void BuildTree_Filter(TreeBuild& build, qint16 ldx);
    // The owner and hit-word groupings differ only in the group text and key.
    void buildTextGroups(TreeBuild& build, qint16 ldx, bool byOwner);

    // A build asked for while one runs (from an event it let through).
    struct PendingTreeBuild {
        TreeSink* tree;
        QString sprache;
        hvx_Filterung filterung;
        bool expand;
        EventPump* pump;
    };
    bool m_treeBuilding = false;
    std::optional<PendingTreeBuild> m_pendingTree;
};

} // namespace hvx
