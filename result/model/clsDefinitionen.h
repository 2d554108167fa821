#pragma once
// The shared vocabulary of the result library: the enumerations and records that every
// deliverable uses for results, printing and output. The names and values are part of
// the published interface and must never change.
//
// Every enumeration is a 32-bit signed type with a fixed underlying type, so a variable
// may hold any 32-bit value, also one that is not a member (callers pass such values
// through files and settings). The enumerations are unscoped so that their members read
// as the original names; only hvx_Color is scoped, because its members repeat hvxColor's.

#include <QString>
#include <QtGlobal>

namespace hvx {

// ---- Registers and marks -------------------------------------------------------------

// Register (data stock) codes: the slot numbers and BestandsIndex values of clsBestand and
// the two-digit codes in the data edition's file names. Code + 1 is a register's refused
// marks, + 2 its unpublished and + 4 its deleted marks. Several members share a value.
enum hvxBestand : qint32 {
    hvx_bestand_None = 0,
    hvx_bestand_Deutsch_D2 = 13,
    hvx_bestand_Deutsch = 15,
    hvx_bestand_Deutsch_unveroeffentlicht = 17,
    hvx_bestand_Deutsch_schutzversagt = 16,
    hvx_bestand_Deutsch_geloescht = 19,
    hvx_bestand_Europa = 45,
    hvx_bestand_Europa_unveroeffentlicht = 47,
    hvx_bestand_Europa_schutzversagt = 46,
    hvx_bestand_Europa_geloescht = 49,
    hvx_bestand_International = 35,
    hvx_bestand_International_unveroeffentlicht = 37,
    hvx_bestand_International_mitSchutz = 35,
    hvx_bestand_International_ohneSchutz = 35,
    hvx_bestand_International_schutzversagt = 36,
    hvx_bestand_International_geloescht = 39,
    hvx_bestand_Schweiz = 55,
    hvx_bestand_Schweiz_unveroeffentlicht = 57,
    hvx_bestand_Schweiz_schutzversagt = 56,
    hvx_bestand_Schweiz_geloescht = 59,
    hvx_bestand_Oesterreich = 65,
    hvx_bestand_Oesterreich_unveroeffentlicht = 67,
    hvx_bestand_Lichtenstein = 70,
    hvx_bestand_Firmen = 75,
    hvx_bestand_Titel = 85,
    hvx_bestand_Zeitschriften = 86,
    hvx_bestand_Buchtitel = 87,
    hvx_bestand_Filmtitel = 88,
    hvx_bestand_Musiktitel = 89,
    hvx_bestand_TVTitel = 90,
    hvx_bestand_Software = 91,
    hvx_bestand_Domain = 95,
    hvx_bestand_Slogan = 96,
    hvx_bestand_Headlines = 97,
    hvx_bestand_Unbekannt = 19,
};

// Procedure status of a mark.
enum hvx_Status : qint32 {
    hvx_status_All = 0,
    hvx_status_Anmeldung = 10,
    hvx_status_Rechtsmittelverfahren = 11,
    hvx_status_Widerspruch = 15,
    hvx_status_Beschwerde = 16,
    hvx_status_Unterbrechung = 17,
    hvx_status_Eintragung = 20,
    hvx_status_Versagung = 50,
    hvx_status_Zuruecknahme = 99,
    hvx_status_Geloescht = 100,
};

// Kind of a priority claim ("Senority" is the published spelling).
enum hvxPrioTyp : qint32 {
    hvx_Prio_Ausstellung = 1,
    hvx_Prio_Union = 2,
    hvx_Prio_Teil = 3,
    hvx_Prio_Senority = 4,
};

// The user's answer to a hit.
enum hvx_Antwort : qint32 {
    hvx_antwort_Unbeantwortet = 0,
    hvx_antwort_Ja = 1,
    hvx_antwort_Nein = 2,
    hvx_antwort_Hinweis = 3,
    hvx_antwort_Erstbearbeitung = 8,
    hvx_antwort_Kontrollbearbeitung = 9,
};

// ---- Searches and lists --------------------------------------------------------------

// Kind of search of a list; 0 marks a list without a search kind (a closed list).
enum hvxRecherchetyp : qint32 {
    hvx_recherche_None = 0,
    hvx_recherche_Identisch = 1,
    hvx_recherche_Aehnlich = 2,
    hvx_recherche_Markenregisterauszuege = 3,
    hvx_recherche_Inhaber = 4,
    hvx_recherche_Vertreter = 5,
    hvx_recherche_Waren = 6,
    hvx_recherche_Erweitert = 7,
    hvx_recherche_Firmen = 8,
    hvx_recherche_Domain = 9,
    hvx_recherche_Computer = 10,
    hvx_recherche_Protokoll = 11,
    hvx_recherche_Vokalfolge = 12,
    hvx_recherche_Bild = 13,
    hvx_recherche_Vorrecherche = 14,
    hvx_recherche_Titel = 15,
    hvx_recherche_OnlineUpdate = 16,
    hvx_recherche_Slogans = 17,
};

// Display format of a list.
enum hvxFormat : qint32 {
    hvx_format_None = 0,
    hvx_format_Volltext = 1,
    hvx_format_Liste = 2,
    hvx_format_Kurz = 7,
    hvx_format_Mittel = 8,
    hvx_format_Lang = 9,
};

// Grouping of a list in the result tree.
enum hvxGruppierung : qint32 {
    hvx_gruppierung_Default = 0,
    hvx_gruppierung_Bestand = 1,
    hvx_gruppierung_Inhaber = 2,
    hvx_gruppierung_Filter = 3,
    hvx_gruppierung_Treffer = 4,
};

// Sort key of the marks of a list (clsMarken::SortListe).
enum hvxSortierung : qint32 {
    hvx_sortierung_Default = 0,
    hvx_sortierung_Antwort = 1,
    hvx_sortierung_Inhaber = 2,
    hvx_sortierung_Marke = 3,
    hvx_sortierung_RegNr = 4,
    hvx_sortierung_Treffer = 5,
    hvx_sortierung_Fundstelle = 6,
    hvx_sortierung_Klassen = 7,
    hvx_sortierung_FirstInhaber = 8,
};

// View filter by answer. Not the answer values: unanswered is 4 here and 0 as an answer.
enum hvx_Filterung : qint32 {
    hvx_Filterung_Ungefiltert = 0,
    hvx_Filterung_Ja = 1,
    hvx_Filterung_Nein = 2,
    hvx_Filterung_Hinweis = 3,
    hvx_Filterung_Unbeantwortet = 4,
};

// The same five filters under shorter names.
enum hvxFilterung : qint32 {
    hvxUngefiltert = 0,
    hvxFilterJa = 1,
    hvxFilterNein = 2,
    hvxFilterHinweis = 3,
    hvxFilterUnbeantwortet = 4,
};

// The kind of search result wanted for a register (members carry no library prefix).
enum hvx_Search_Format : qint32 {
    Search_Format_None = 0,
    Search_Format_HitCount = 1,
    Search_Format_ListView = 2,
    Search_Format_ShortView = 3,
    Search_Format_FullView = 4,
    Search_Format_LogoOnly = 5,
};

// ---- Record fields -------------------------------------------------------------------

// Field identifiers of a mark (clsMarken::GetField). No member has 48, 49, 69 to 89 or
// 95 to 97; such values are still valid values of the type.
enum hvx_Format_Fields : qint32 {
    hvx_FormatField_Lfd = 1,
    hvx_FormatField_Treffer = 2,
    hvx_FormatField_PubNr = 3,
    hvx_FormatField_Bestand = 4,
    hvx_FormatField_Registernummer = 5,
    hvx_FormatField_Markentext = 6,
    hvx_FormatField_hvxMarke = 7,
    hvx_FormatField_Aktenzeichen = 8,
    hvx_FormatField_Vertreter = 9,
    hvx_FormatField_Geschaeftsbetrieb = 10,
    hvx_FormatField_Waren = 11,
    hvx_FormatField_Gebuehrenklassen = 12,
    hvx_FormatField_Farben = 13,
    hvx_FormatField_Land = 14,
    hvx_FormatField_APrio = 15,
    hvx_FormatField_TPrio = 16,
    hvx_FormatField_UPrio = 17,
    hvx_FormatField_Basisanmeldung = 18,
    hvx_FormatField_Basiseintragung = 19,
    hvx_FormatField_Sprache_Pri_Sek = 20,
    hvx_FormatField_WienerKlassen = 21,
    hvx_FormatField_Uebersetzung = 22,
    hvx_FormatField_BJahr = 23,
    hvx_FormatField_Schutzdauer = 24,
    hvx_FormatField_Verfahrensgrund = 25,
    hvx_FormatField_Verfahrensstand = 26,
    hvx_FormatField_RefNr = 27,
    hvx_FormatField_Fundstelle = 28,
    hvx_FormatField_Suchworte = 29,
    hvx_FormatField_Zustellanschrift = 30,
    hvx_FormatField_SuchworteAehnlich = 31,
    hvx_FormatField_Beschreibung = 32,
    hvx_FormatField_Laender1 = 33,
    hvx_FormatField_Laender2 = 34,
    hvx_FormatField_Klassen = 35,
    hvx_FormatField_ADatum = 36,
    hvx_FormatField_EDatum = 37,
    hvx_FormatField_VDatum = 38,
    hvx_FormatField_VHeft = 39,
    hvx_FormatField_VSeite = 40,
    hvx_FormatField_VJahr = 41,
    hvx_FormatField_BDatum = 42,
    hvx_FormatField_KDatum = 43,
    hvx_FormatField_MWDatum = 44,
    hvx_FormatField_OWDatum = 45,
    hvx_FormatField_VerlDatum = 46,
    hvx_FormatField_Stand = 47,
    hvx_FormatField_Graustufen = 50,
    hvx_FormatField_Farbig = 51,
    hvx_FormatField_DreiD = 52,
    hvx_FormatField_Hoermarke = 53,
    hvx_FormatField_Beschreibend = 54,
    hvx_FormatField_Durchgesetzt = 55,
    hvx_FormatField_Bildmarke = 56,
    hvx_FormatField_Kombimarke = 57,
    hvx_FormatField_Wortmarke = 58,
    hvx_FormatField_Schnelleintragung = 59,
    hvx_FormatField_BestandIndex = 60,
    hvx_FormatField_Status = 61,
    hvx_FormatField_Historie = 62,
    hvx_FormatField_Inhaber = 63,
    hvx_FormatField_Inhaber_Name = 64,
    hvx_FormatField_Inhaber_Ort = 65,
    hvx_FormatField_Inhaber_PLZ = 66,
    hvx_FormatField_Inhaber_Strasse = 67,
    hvx_FormatField_Inhaber_Land = 68,
    hvx_FormatField_Markenart = 90,
    hvx_FormatField_Antwort = 91,
    hvx_FormatField_Filter = 92,
    hvx_FormatField_Page = 93,
    hvx_FormatField_SelText = 94,
    hvx_FormatField_ID = 98,
    hvx_FormatField_Logo = 99,
};

// Database field identifiers of a mark.
enum hvx_Database_Field : qint32 {
    hvx_Database_Field_Marke = 0,
    hvx_Database_Field_MarkePA = 1,
    hvx_Database_Field_Klassen = 2,
    hvx_Database_Field_Laender = 3,
    hvx_Database_Field_Laender1 = 4,
    hvx_Database_Field_Laender2 = 5,
    hvx_Database_Field_Schutzerweiterung = 6,
    hvx_Database_Field_Schutzerweiterung1 = 7,
    hvx_Database_Field_Schutzerweiterung2 = 8,
    hvx_Database_Field_ADatum = 9,
    hvx_Database_Field_EDatum = 10,
    hvx_Database_Field_VDatum = 11,
    hvx_Database_Field_VHeft = 12,
    hvx_Database_Field_VSeite = 13,
    hvx_Database_Field_Status = 14,
    hvx_Database_Field_Laender3 = 15,
    hvx_Database_Field_Laender4 = 16,
};

// ---- Output, printing and files ------------------------------------------------------

// Output language; there is no 2, both languages (German first) are 3.
enum hvx_Sprache : qint32 {
    hvx_Sprache_Deutsch = 0,
    hvx_Sprache_Englisch = 1,
    hvx_Sprache_Deutsch_Englisch = 3,
};

enum hvx_Zielformat : qint32 {
    hvx_Zielformat_Default = 0,
    hvx_Zielformat_CrLf = 1,
    hvx_Zielformat_RTF = 2,
    hvx_Zielformat_HTML = 3,
    hvx_Zielformat_Dach = 4,
};

enum hvx_Zeichensatz : qint32 {
    hvx_Zeichensatz_Ansi = 0,
    hvx_Zeichensatz_OEM = 1,
};

enum hvx_WriteModus : qint32 {
    hvx_WriteModus_NewFile = 0,
    hvx_WriteModus_Overwrite = 1,
    hvx_WriteModus_Update = 2,
    hvx_WriteModus_Error_Correction = 3,
};

enum hvx_ReadModus : qint32 {
    hvx_ReadModus_All = 0,
    hvx_ReadModus_only_hvxData = 1,
    hvx_ReadModus_without_LastDate = 2,
    hvx_ReadModus_only_LastDate = 3,
};

// Cover-sheet variant (no member has 6 or 7).
enum hvx_Deckblatt : qint32 {
    hvx_Deckblatt_Default = 0,
    hvx_Deckblatt_Nerovan = 1,
    hvx_Deckblatt_Vantrel = 2,
    hvx_Deckblatt_Patentamt = 3,
    hvx_Deckblatt_Pellworth = 4,
    hvx_Deckblatt_Kessmor = 5,
    hvx_Deckblatt_Lumitor_Kessmor = 8,
    hvx_Deckblatt_Lumitor = 9,
    hvx_Deckblatt_Markenwiedergaben = 10,
};

// Print layout variant: the same names as hvx_Deckblatt carry other numbers here.
enum hvx_PrintLayout : qint32 {
    hvx_Layout_Default = 0,
    hvx_Layout_Nerovan = 1,
    hvx_Layout_Vantrel = 2,
    hvx_Layout_Patentamt = 3,
    hvx_Layout_Kessmor = 4,
    hvx_Layout_Lumitor = 5,
    hvx_Layout_Markenblatt = 6,
};

enum hvx_PrintBelege : qint32 {
    hvx_Belege_Normal = 0,
    hvx_Belege_Alternativ = 1,
};

// Print format (the numbers of hvxFormat).
enum hvx_PrintFormat : qint32 {
    hvx_Print_Default = 0,
    hvx_Print_Vollformat = 1,
    hvx_Print_Liste = 2,
    hvx_Print_Kurzformat = 7,
    hvx_Print_Mittelformat = 8,
    hvx_Print_Langformat = 9,
};

enum hvx_PrintSeiten : qint32 {
    hvx_Print_Alles = 0,
    hvx_Print_Deckblatt = 1,
    hvx_Print_Inhaltsverzeichnis = 2,
    hvx_Print_Kommentar = 3,
    hvx_Print_Uebersicht = 4,
    hvx_Print_RestlicheSeiten = 5,
};

// Colours as OLE colour values (0x00BBGGRR; the top bit set names a system colour, so
// hvxGray is negative as a signed value).
enum hvxColor : qint32 {
    hvxBlack = 0,
    hvxWhite = 16777215,
    hvxRed = 2565861,
    hvxYellow = 46335,
    hvxGreen = 2403182,
    hvxBlue = 12086528,
    hvxGray = -2147483631,
};

// The same seven colours as a second published type, taking their values from hvxColor.
enum class hvx_Color : qint32 {
    hvxBlack = hvx::hvxBlack,
    hvxWhite = hvx::hvxWhite,
    hvxRed = hvx::hvxRed,
    hvxYellow = hvx::hvxYellow,
    hvxGreen = hvx::hvxGreen,
    hvxBlue = hvx::hvxBlue,
    hvxGray = hvx::hvxGray,
};

// ---- Records -------------------------------------------------------------------------

// One line of the table of contents of a printout.
struct hvx_Inhalt {
    QString Recherche;
    qint16 Abschnitt = 0;
    QString Text;
    QString Klassen;
    qint16 Anzahl = 0;
    qint16 SeiteVon = 0;
    qint16 SeiteBis = 0;
    QString Stand;
    QString Suchstring;
    QString Bestand;
    bool Header = false;
};

// One line of the short overview of a printout.
struct hvx_Kurzuebersicht {
    hvxRecherchetyp Recherchetyp = hvx_recherche_None;
    QString Marke;
    QString Bestand;
    QString RegNr;
    QString Aktenzeichen;
    QString Anmeldung;
    QString Eintragung;
    QString Verlaengerung;
    QString Klassen;
    QString Inhaber;
    qint16 Seite = 0;
    hvx_Status Status = hvx_status_All;
    QString SelText;
    QString ImagePfad;
};

// One line of a search protocol.
struct hvx_Protokoll {
    hvxRecherchetyp Recherchetyp = hvx_recherche_None;
    QString Text;
    QString Klassen;
    hvx_Antwort Antwort = hvx_antwort_Unbeantwortet;
    QString Spalte1;
    QString Spalte2;
    QString Spalte3;
    QString Spalte4;
    QString Spalte5;
};

// One printed list line.
struct hvx_PrintListe {
    QString Spalte1;
    QString Spalte2;
    QString Spalte3;
    QString Spalte4;
    QString Spalte5;
};

// One printed note line.
struct hvx_PrintHinweis {
    QString ImagePfad;
    QString Spalte1;
    QString Spalte2;
    QString Spalte3;
    QString Spalte4;
    QString Spalte5;
};

// The published class that carries the declarations above; it has no members.
class clsDefinitionen {
public:
    clsDefinitionen() = default;
};

} // namespace hvx
