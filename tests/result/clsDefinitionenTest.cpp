/*
 * Pins the numeric value of the enumeration members, so that renumbering one, or inserting one in
 * the middle, makes a test fail. Each table pairs a member with the number written out by hand,
 * and a loop compares the two and reports the member by name. The last test fixes the width and
 * sign of some of the types at compile time and checks the starting values of two records. The
 * tests share nothing but the Member helper and its macro, so they can run in any order.
 */
#include "result/model/clsDefinitionen.h"

#include <gtest/gtest.h>
#include <type_traits>

using namespace hvx;

namespace {
// One row of a table. The value is held as a plain qint32, so members of different enumerations
// can stand in the same array.
struct Member { const char* name; qint32 value; qint32 expected; };
// #x turns the member's spelling into the text shown on a mismatch, so name and value cannot drift
// apart. The braces reject a narrowing v: an expected number that does not fit into qint32 has to
// be cast explicitly, as the row for hvxGray does.
#define M(x, v) Member{#x, qint32(x), v}
} // namespace

// Several names share one number here: International, International_mitSchutz and
// International_ohneSchutz are all 35, and Unbekannt is 19 like Deutsch_geloescht. Once stored as
// a number they cannot be told apart, and a switch with a case for two of them does not compile.
TEST(Enumerations, RegisterCodesAndSharedValues) {
    const Member members[] = {
        M(hvx_bestand_None, 0), M(hvx_bestand_Deutsch_D2, 13), M(hvx_bestand_Deutsch, 15),
        M(hvx_bestand_Deutsch_unveroeffentlicht, 17), M(hvx_bestand_Deutsch_schutzversagt, 16),
        M(hvx_bestand_Deutsch_geloescht, 19), M(hvx_bestand_Europa, 45), M(hvx_bestand_Europa_unveroeffentlicht, 47),
        M(hvx_bestand_Europa_schutzversagt, 46), M(hvx_bestand_Europa_geloescht, 49),
        M(hvx_bestand_International, 35), M(hvx_bestand_International_unveroeffentlicht, 37),
        M(hvx_bestand_International_mitSchutz, 35), M(hvx_bestand_International_ohneSchutz, 35),
        M(hvx_bestand_International_schutzversagt, 36), M(hvx_bestand_International_geloescht, 39),
        M(hvx_bestand_Schweiz, 55), M(hvx_bestand_Schweiz_unveroeffentlicht, 57),
        M(hvx_bestand_Schweiz_schutzversagt, 56), M(hvx_bestand_Schweiz_geloescht, 59),
        M(hvx_bestand_Oesterreich, 65), M(hvx_bestand_Oesterreich_unveroeffentlicht, 67),
        M(hvx_bestand_Lichtenstein, 70), M(hvx_bestand_Firmen, 75), M(hvx_bestand_Titel, 85),
        M(hvx_bestand_Zeitschriften, 86), M(hvx_bestand_Buchtitel, 87), M(hvx_bestand_Filmtitel, 88),
        M(hvx_bestand_Musiktitel, 89), M(hvx_bestand_TVTitel, 90), M(hvx_bestand_Software, 91),
        M(hvx_bestand_Domain, 95), M(hvx_bestand_Slogan, 96), M(hvx_bestand_Headlines, 97),
        M(hvx_bestand_Unbekannt, 19),
        M(hvx_status_All, 0), M(hvx_status_Anmeldung, 10), M(hvx_status_Rechtsmittelverfahren, 11),
        M(hvx_status_Widerspruch, 15), M(hvx_status_Beschwerde, 16), M(hvx_status_Unterbrechung, 17),
        M(hvx_status_Eintragung, 20), M(hvx_status_Versagung, 50), M(hvx_status_Zuruecknahme, 99),
        M(hvx_status_Geloescht, 100),
        M(hvx_Prio_Ausstellung, 1), M(hvx_Prio_Union, 2), M(hvx_Prio_Teil, 3), M(hvx_Prio_Senority, 4),
        M(hvx_antwort_Unbeantwortet, 0), M(hvx_antwort_Ja, 1), M(hvx_antwort_Nein, 2), M(hvx_antwort_Hinweis, 3),
        M(hvx_antwort_Erstbearbeitung, 8), M(hvx_antwort_Kontrollbearbeitung, 9),
    };
    // EXPECT_EQ goes on after a mismatch, so one run lists every member that has moved instead of
    // stopping at the first.
    for (const Member& m : members) EXPECT_EQ(m.value, m.expected) << m.name;
}

// The hvx_Filterung_ and hvxFilter names are two spellings of the same numbers, 0 to 4, and must
// be changed together. They do not match the answer codes throughout: yes, no and hint are 1, 2
// and 3 in both, but unanswered is 4 as a filter and 0 as an answer. Comparing a filter directly
// with an answer therefore fails for unanswered marks.
TEST(Enumerations, SearchesAndLists) {
    // The hvx_format_ values jump from 2 to 7, so they cannot be used as a dense index or walked
    // by counting up. The Search_Format_ values are a separate numbering without gaps: 2 is the
    // list in both, but 1 is Volltext in one and HitCount in the other.
    const Member members[] = {
        M(hvx_recherche_None, 0), M(hvx_recherche_Identisch, 1), M(hvx_recherche_Aehnlich, 2),
        M(hvx_recherche_Markenregisterauszuege, 3), M(hvx_recherche_Inhaber, 4), M(hvx_recherche_Vertreter, 5),
        M(hvx_recherche_Waren, 6), M(hvx_recherche_Erweitert, 7), M(hvx_recherche_Firmen, 8),
        M(hvx_recherche_Domain, 9), M(hvx_recherche_Computer, 10), M(hvx_recherche_Protokoll, 11),
        M(hvx_recherche_Vokalfolge, 12), M(hvx_recherche_Bild, 13), M(hvx_recherche_Vorrecherche, 14),
        M(hvx_recherche_Titel, 15), M(hvx_recherche_OnlineUpdate, 16), M(hvx_recherche_Slogans, 17),
        M(hvx_format_None, 0), M(hvx_format_Volltext, 1), M(hvx_format_Liste, 2), M(hvx_format_Kurz, 7),
        M(hvx_format_Mittel, 8), M(hvx_format_Lang, 9),
        M(hvx_gruppierung_Default, 0), M(hvx_gruppierung_Bestand, 1), M(hvx_gruppierung_Inhaber, 2),
        M(hvx_gruppierung_Filter, 3), M(hvx_gruppierung_Treffer, 4),
        M(hvx_sortierung_Default, 0), M(hvx_sortierung_Antwort, 1), M(hvx_sortierung_Inhaber, 2),
        M(hvx_sortierung_Marke, 3), M(hvx_sortierung_RegNr, 4), M(hvx_sortierung_Treffer, 5),
        M(hvx_sortierung_Fundstelle, 6), M(hvx_sortierung_Klassen, 7), M(hvx_sortierung_FirstInhaber, 8),
        M(hvx_Filterung_Ungefiltert, 0), M(hvx_Filterung_Ja, 1), M(hvx_Filterung_Nein, 2),
        M(hvx_Filterung_Hinweis, 3), M(hvx_Filterung_Unbeantwortet, 4),
        M(hvxUngefiltert, 0), M(hvxFilterJa, 1), M(hvxFilterNein, 2), M(hvxFilterHinweis, 3),
        M(hvxFilterUnbeantwortet, 4),
        M(Search_Format_None, 0), M(Search_Format_HitCount, 1), M(Search_Format_ListView, 2),
        M(Search_Format_ShortView, 3), M(Search_Format_FullView, 4), M(Search_Format_LogoOnly, 5),
    };
    for (const Member& m : members) EXPECT_EQ(m.value, m.expected) << m.name;
}

// The numbers run from 1 to 47, 50 to 68 and 90 to 94, then 98 and 99. A loop from the first to
// the last member therefore also meets numbers that have no name.
TEST(Enumerations, FormatFieldsHaveTheirGaps) {
    const Member members[] = {
        M(hvx_FormatField_Lfd, 1), M(hvx_FormatField_Treffer, 2), M(hvx_FormatField_PubNr, 3),
        M(hvx_FormatField_Bestand, 4), M(hvx_FormatField_Registernummer, 5), M(hvx_FormatField_Markentext, 6),
        M(hvx_FormatField_hvxMarke, 7), M(hvx_FormatField_Aktenzeichen, 8), M(hvx_FormatField_Vertreter, 9),
        M(hvx_FormatField_Geschaeftsbetrieb, 10), M(hvx_FormatField_Waren, 11),
        M(hvx_FormatField_Gebuehrenklassen, 12), M(hvx_FormatField_Farben, 13), M(hvx_FormatField_Land, 14),
        M(hvx_FormatField_APrio, 15), M(hvx_FormatField_TPrio, 16), M(hvx_FormatField_UPrio, 17),
        M(hvx_FormatField_Basisanmeldung, 18), M(hvx_FormatField_Basiseintragung, 19),
        M(hvx_FormatField_Sprache_Pri_Sek, 20), M(hvx_FormatField_WienerKlassen, 21),
        M(hvx_FormatField_Uebersetzung, 22), M(hvx_FormatField_BJahr, 23), M(hvx_FormatField_Schutzdauer, 24),
        M(hvx_FormatField_Verfahrensgrund, 25), M(hvx_FormatField_Verfahrensstand, 26),
        M(hvx_FormatField_RefNr, 27), M(hvx_FormatField_Fundstelle, 28), M(hvx_FormatField_Suchworte, 29),
        M(hvx_FormatField_Zustellanschrift, 30), M(hvx_FormatField_SuchworteAehnlich, 31),
        M(hvx_FormatField_Beschreibung, 32), M(hvx_FormatField_Laender1, 33), M(hvx_FormatField_Laender2, 34),
        M(hvx_FormatField_Klassen, 35), M(hvx_FormatField_ADatum, 36), M(hvx_FormatField_EDatum, 37),
        M(hvx_FormatField_VDatum, 38), M(hvx_FormatField_VHeft, 39), M(hvx_FormatField_VSeite, 40),
        M(hvx_FormatField_VJahr, 41), M(hvx_FormatField_BDatum, 42), M(hvx_FormatField_KDatum, 43),
        M(hvx_FormatField_MWDatum, 44), M(hvx_FormatField_OWDatum, 45), M(hvx_FormatField_VerlDatum, 46),
        M(hvx_FormatField_Stand, 47), M(hvx_FormatField_Graustufen, 50), M(hvx_FormatField_Farbig, 51),
        M(hvx_FormatField_DreiD, 52), M(hvx_FormatField_Hoermarke, 53), M(hvx_FormatField_Beschreibend, 54),
        M(hvx_FormatField_Durchgesetzt, 55), M(hvx_FormatField_Bildmarke, 56), M(hvx_FormatField_Kombimarke, 57),
        M(hvx_FormatField_Wortmarke, 58), M(hvx_FormatField_Schnelleintragung, 59),
        M(hvx_FormatField_BestandIndex, 60), M(hvx_FormatField_Status, 61), M(hvx_FormatField_Historie, 62),
        M(hvx_FormatField_Inhaber, 63), M(hvx_FormatField_Inhaber_Name, 64), M(hvx_FormatField_Inhaber_Ort, 65),
        M(hvx_FormatField_Inhaber_PLZ, 66), M(hvx_FormatField_Inhaber_Strasse, 67),
        M(hvx_FormatField_Inhaber_Land, 68), M(hvx_FormatField_Markenart, 90), M(hvx_FormatField_Antwort, 91),
        M(hvx_FormatField_Filter, 92), M(hvx_FormatField_Page, 93), M(hvx_FormatField_SelText, 94),
        M(hvx_FormatField_ID, 98), M(hvx_FormatField_Logo, 99),
    };
    // Guards the table itself against a lost or doubled row: 47 + 19 + 5 + 2 members in the four
    // runs make 73. A new member needs a row above and a higher number here.
    EXPECT_EQ(std::size(members), 73u);
    for (const Member& m : members) EXPECT_EQ(m.value, m.expected) << m.name;
    // A value outside the members is still a value of the type.
    const hvx_Format_Fields outside = hvx_Format_Fields(70);
    // 70 lies in the gap between 68 and 90. The cast neither fails nor changes the number, so code
    // that receives a field has to expect values that match no member, for instance with a default
    // branch in a switch.
    EXPECT_EQ(qint32(outside), 70);
}

// Names with the prefix hvx_Print_ form two runs that both start at 0: Default, Vollformat and
// Liste against Alles, Deckblatt and Inhaltsverzeichnis. A bare 1 can thus mean Vollformat or
// Deckblatt, and only the place where it is used decides. Other runs have holes: Sprache has no 2,
// and Deckblatt goes from 5 to 8.
TEST(Enumerations, OutputPrintingAndFiles) {
    // The colours are listed twice, by bare name with hexadecimal numbers and through hvx_Color
    // with decimal ones. Both rows must agree: 0x00B4FF is 180 * 256 + 255 = 46335.
    const Member members[] = {
        M(hvx_Database_Field_Marke, 0), M(hvx_Database_Field_MarkePA, 1), M(hvx_Database_Field_Klassen, 2),
        M(hvx_Database_Field_Laender, 3), M(hvx_Database_Field_Laender1, 4), M(hvx_Database_Field_Laender2, 5),
        M(hvx_Database_Field_Schutzerweiterung, 6), M(hvx_Database_Field_Schutzerweiterung1, 7),
        M(hvx_Database_Field_Schutzerweiterung2, 8), M(hvx_Database_Field_ADatum, 9),
        M(hvx_Database_Field_EDatum, 10), M(hvx_Database_Field_VDatum, 11), M(hvx_Database_Field_VHeft, 12),
        M(hvx_Database_Field_VSeite, 13), M(hvx_Database_Field_Status, 14), M(hvx_Database_Field_Laender3, 15),
        M(hvx_Database_Field_Laender4, 16),
        M(hvx_Sprache_Deutsch, 0), M(hvx_Sprache_Englisch, 1), M(hvx_Sprache_Deutsch_Englisch, 3),
        M(hvx_Zielformat_Default, 0), M(hvx_Zielformat_CrLf, 1), M(hvx_Zielformat_RTF, 2),
        M(hvx_Zielformat_HTML, 3), M(hvx_Zielformat_Dach, 4),
        M(hvx_Zeichensatz_Ansi, 0), M(hvx_Zeichensatz_OEM, 1),
        M(hvx_WriteModus_NewFile, 0), M(hvx_WriteModus_Overwrite, 1), M(hvx_WriteModus_Update, 2),
        M(hvx_WriteModus_Error_Correction, 3),
        M(hvx_ReadModus_All, 0), M(hvx_ReadModus_only_hvxData, 1), M(hvx_ReadModus_without_LastDate, 2),
        M(hvx_ReadModus_only_LastDate, 3),
        M(hvx_Deckblatt_Default, 0), M(hvx_Deckblatt_Nerovan, 1), M(hvx_Deckblatt_Vantrel, 2),
        M(hvx_Deckblatt_Patentamt, 3), M(hvx_Deckblatt_Pellworth, 4), M(hvx_Deckblatt_Kessmor, 5),
        M(hvx_Deckblatt_Lumitor_Kessmor, 8), M(hvx_Deckblatt_Lumitor, 9), M(hvx_Deckblatt_Markenwiedergaben, 10),
        M(hvx_Layout_Default, 0), M(hvx_Layout_Nerovan, 1), M(hvx_Layout_Vantrel, 2), M(hvx_Layout_Patentamt, 3),
        M(hvx_Layout_Kessmor, 4), M(hvx_Layout_Lumitor, 5), M(hvx_Layout_Markenblatt, 6),
        M(hvx_Belege_Normal, 0), M(hvx_Belege_Alternativ, 1),
        M(hvx_Print_Default, 0), M(hvx_Print_Vollformat, 1), M(hvx_Print_Liste, 2), M(hvx_Print_Kurzformat, 7),
        M(hvx_Print_Mittelformat, 8), M(hvx_Print_Langformat, 9),
        M(hvx_Print_Alles, 0), M(hvx_Print_Deckblatt, 1), M(hvx_Print_Inhaltsverzeichnis, 2),
        M(hvx_Print_Kommentar, 3), M(hvx_Print_Uebersicht, 4), M(hvx_Print_RestlicheSeiten, 5),
        M(hvxBlack, 0), M(hvxWhite, 0xFFFFFF), M(hvxRed, 0x2726E5), M(hvxYellow, 0x00B4FF), M(hvxGreen, 0x24AB6E),
        M(hvxBlue, 0xB86D00), M(hvxGray, qint32(0x80000011u)),
        M(hvx_Color::hvxBlack, 0), M(hvx_Color::hvxWhite, 16777215), M(hvx_Color::hvxRed, 2565861),
        M(hvx_Color::hvxYellow, 46335), M(hvx_Color::hvxGreen, 2403182), M(hvx_Color::hvxBlue, 12086528),
        M(hvx_Color::hvxGray, -2147483631),
    };
    for (const Member& m : members) EXPECT_EQ(m.value, m.expected) << m.name;
    // 0x80000011 has the top bit set, so as a signed 32-bit number it is 2147483665 - 4294967296 =
    // -2147483631. A check such as "colour >= 0" would wrongly turn this member away.
    EXPECT_LT(qint32(hvxGray), 0);
}

// The static_asserts are settled while compiling, so a changed type breaks the build before any
// test runs.
TEST(Enumerations, AreThirtyTwoBitSigned) {
    // Without a fixed underlying type the compiler may choose another integer type, for example an
    // unsigned one when no member is negative.
    static_assert(std::is_same_v<std::underlying_type_t<hvxBestand>, qint32>);
    static_assert(std::is_same_v<std::underlying_type_t<hvx_Antwort>, qint32>);
    static_assert(std::is_same_v<std::underlying_type_t<hvx_Color>, qint32>);
    // Checks the size alone; the sign of this type is not covered here.
    static_assert(sizeof(hvx_Format_Fields) == 4);
    // Records start at their zero values.
    const hvx_Kurzuebersicht k;
    // Both records are declared const without an initializer, which the language accepts only if
    // the type supplies its own starting values. Removing the default of a plain number member
    // would therefore stop this from compiling, unless the type has a constructor of its own.
    EXPECT_EQ(k.Status, hvx_status_All);
    EXPECT_EQ(k.Seite, 0);
    const hvx_Inhalt i;
    EXPECT_FALSE(i.Header);
}
