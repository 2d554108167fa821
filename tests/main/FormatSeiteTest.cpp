/*
 * Tests the logic behind two settings pages by calling their methods as the controls would.
 * FormatSeite edits the columns, lines and widths of a clsFormate, and AusgabeformSeite edits the
 * output forms held in clsParam. A page works directly on the object it was given, so the tests
 * change that object, call Laden() or ShowFormate(), act on the page, and then compare what the
 * page shows with what is stored. The two often differ on purpose, as with rounded widths or
 * trimmed headers.
 */
#include "main/core/clsParam.h"
#include "main/print/AusgabeformSeite.h"
#include "main/formats/FormatSeite.h"
#include "main/formats/clsFormate.h"

#include <gtest/gtest.h>

using namespace hvx;
using Leiste = FormatSeite::Leiste;

namespace {

const QString DE = QStringLiteral("DE");

// Two formats: a list format with one column of the given line ids, and a long format.
class FormatSeiteTest : public ::testing::Test {
protected:
    // Formats 1 and 2 are marked as lists and format 3 is not. None has a column until a test adds
    // one with spalte().
    void SetUp() override {
        m_formate.setName(1, DE, QStringLiteral("Erstes"));
        m_formate.setListe(1, true);
        m_formate.setName(2, DE, QStringLiteral("Zweites"));
        m_formate.setListe(2, true);
        m_formate.setName(3, DE, QStringLiteral("Lang"));
    }
    void spalte(qint16 format, std::initializer_list<qint32> ids) {
        clsFormatFields& ff = m_formate.Fields(format);
        // Taken before the setters run, because there is no separate call to add a column: writing
        // to the number after the last one creates it.
        const qint16 k = qint16(ff.Anzahl() + 1);
        ff.setHeader(k, DE, QStringLiteral("Kopf"));
        ff.setBreite(k, 10);
        ff.setLines(k, 0);
        qint16 l = 0;
        for (qint32 id : ids)
            ff.setField(k, ++l, id);
    }
    bool aktiv(Leiste leiste, const char16_t* id) { return m_seite.WerkzeugAktiv(leiste, QString::fromUtf16(id)); }

    clsFormate m_formate;
    // Keeps working on m_formate, so it must be declared after it. SetUp fills the formats only
    // after this is constructed, which is why each test calls Laden() itself.
    FormatSeite m_seite{m_formate, u'.'};
};

TEST_F(FormatSeiteTest, FormatWithoutColumnsOffersOnlyNewColumn) {
    m_seite.Laden();
    EXPECT_EQ(m_seite.AuswahlFormat(), 1);
    EXPECT_TRUE(m_seite.Spalten().isEmpty());
    EXPECT_EQ(m_seite.Breite(), QString());
    EXPECT_EQ(m_seite.Align(), 0);
    // 0 is the answer when there is no line at all; a line with an id the page does not know gives
    // -1 instead.
    EXPECT_EQ(m_seite.Feld(), 0);
    EXPECT_TRUE(aktiv(Leiste::Spalten, u"ID_Neu"));
    for (const char16_t* id : {u"ID_Löschen", u"ID_BreiteVerteilen", u"ID_Left", u"ID_Right"})
        EXPECT_FALSE(aktiv(Leiste::Spalten, id));
    for (const char16_t* id : {u"ID_Neu", u"ID_Löschen", u"ID_Up", u"ID_Down", u"ID_Header"})
        EXPECT_FALSE(aktiv(Leiste::Zeilen, id));
    EXPECT_FALSE(aktiv(Leiste::Format, u"id_löschen")); // the first format stays
    // The command itself refuses as well, not only its button: all three formats remain.
    m_seite.Werkzeug(Leiste::Format, QStringLiteral("ID_Löschen"));
    EXPECT_EQ(m_formate.Anzahl(), 3);
}

TEST_F(FormatSeiteTest, TenthLineEndsNewLineAndUnknownIdsStayAsTheyAre) {
    // Nine lines, one below the limit of ten. Id 4 in the second line is the one the page has no
    // text for.
    spalte(1, {6, 4, 63, 1, 1, 1, 1, 1, 1});
    m_seite.Laden();
    EXPECT_TRUE(aktiv(Leiste::Zeilen, u"ID_Neu"));
    // Zeilen() counts from 0 but ZeileGeklickt() from 1, so value(1) here and the click on 2 below
    // mean the same line.
    EXPECT_EQ(m_seite.Zeilen().value(1), QString());
    ASSERT_FALSE(m_seite.Spalten().isEmpty());
    EXPECT_TRUE(m_seite.Spalten()[0].felder.startsWith(QStringLiteral("Markentext, , Inhaber, Lfd")));
    m_seite.ZeileGeklickt(2);
    EXPECT_EQ(m_seite.Feld(), -1);
    // Choosing "no entry" must not write anything, or the unknown id 4 would be lost.
    m_seite.FeldGewaehlt(-1);
    EXPECT_EQ(m_formate.Fields(1).Field(1, 2), 4);
    m_seite.Werkzeug(Leiste::Zeilen, QStringLiteral("ID_Neu"));
    EXPECT_EQ(m_seite.Zeilen().size(), 10);
    EXPECT_EQ(m_seite.AuswahlZeile(), 10);
    EXPECT_FALSE(aktiv(Leiste::Zeilen, u"ID_Neu"));
    // The new line is selected and is the last one, so it can move up but not down.
    EXPECT_FALSE(aktiv(Leiste::Zeilen, u"ID_Down"));
    EXPECT_TRUE(aktiv(Leiste::Zeilen, u"ID_Up"));
}

TEST_F(FormatSeiteTest, TypedWidthsFollowTheDecimalSeparator) {
    struct Fall {
        QChar trenner;
        const char* text;
        const char* zelle;
        qint32 gespeichert;
    };
    // The cell shows the number as read, while the stored width is rounded to a whole number, with
    // halves going to the even neighbour: 12.5 is stored as 12 and 13.5 as 14. Reading stops at
    // the first character that does not fit the separator, so "12,6" with a point as separator
    // gives 12. Text without a number gives 0, and values such as 150 or -5 are taken as they are.
    const Fall faelle[] = {
        {u'.', "12.6", "12.6%", 13}, {u'.', "12.5", "12.5%", 12}, {u'.', "13.5", "13.5%", 14},
        {u'.', "12,6", "12%", 12},   {u'.', "abc", "0%", 0},      {u'.', "", "0%", 0},
        {u'.', "150", "150%", 150},  {u'.', "-5", "-5%", -5},     {u',', "12.6", "12%", 12},
    };
    spalte(1, {6});
    for (const Fall& f : faelle) {
        // The separator is fixed when a page is constructed, so each case gets its own page. All
        // of them write to the same column.
        FormatSeite seite(m_formate, f.trenner);
        seite.Laden();
        seite.BreiteGeaendert(QString::fromLatin1(f.text));
        ASSERT_FALSE(seite.Spalten().isEmpty()) << f.text;
        EXPECT_EQ(seite.Spalten()[0].breite, QString::fromLatin1(f.zelle)) << f.text;
        EXPECT_EQ(m_formate.Fields(1).Breite(1), f.gespeichert) << f.text;
    }
}

TEST_F(FormatSeiteTest, OddStoredValuesShowNoEntryAndStayStored) {
    // Neither this border nor the alignment 5 below has an entry on the page. Both show as -1, and
    // loading must not replace them with a valid value.
    m_formate.setBorder(1, 12);
    spalte(1, {6});
    m_formate.Fields(1).setAlign(1, 5);
    m_seite.Laden();
    EXPECT_EQ(m_seite.Border(), -1);
    EXPECT_EQ(m_seite.Align(), -1);
    ASSERT_FALSE(m_seite.Spalten().isEmpty());
    EXPECT_EQ(m_seite.Spalten()[0].ausrichtung, QString());
    EXPECT_EQ(m_formate.Border(1), 12);
    EXPECT_EQ(m_formate.Fields(1).Align(1), 5);
}

TEST_F(FormatSeiteTest, DeletingFormatsAndTheOnlyColumn) {
    spalte(2, {6});
    m_seite.Laden();
    m_seite.FormatGeklickt(3);
    m_seite.Werkzeug(Leiste::Format, QStringLiteral("ID_Löschen"));
    EXPECT_EQ(m_seite.FormatTexte(), QStringList({"Erstes", "Zweites"}));
    // The deleted format was the last, so the selection moves back to format 2, whose single
    // column is then shown.
    EXPECT_EQ(m_seite.AuswahlFormat(), 2);
    EXPECT_EQ(m_seite.Spalten().size(), 1);
    m_seite.Werkzeug(Leiste::Spalten, QStringLiteral("ID_Löschen"));
    EXPECT_TRUE(m_seite.Spalten().isEmpty());
    EXPECT_TRUE(m_seite.Zeilen().isEmpty());
    // With the only column gone its lines go too, and 0 stands for no selected column.
    EXPECT_EQ(m_seite.AuswahlSpalte(), 0);
    EXPECT_EQ(m_formate.Fields(2).Anzahl(), 0);
}

TEST_F(FormatSeiteTest, HeaderOnlyOfBlanksShowsThePlaceholderAndIsStored) {
    spalte(1, {6});
    m_seite.Laden();
    m_seite.HeaderDEGeaendert(QStringLiteral("  "));
    ASSERT_FALSE(m_seite.Spalten().isEmpty());
    EXPECT_EQ(m_seite.Spalten()[0].headerDE, QStringLiteral("<kein Überschrift>"));
    // Only the display is trimmed; the blanks are stored as typed.
    EXPECT_EQ(m_formate.Fields(1).Header(1, DE), QStringLiteral("  "));
    m_seite.HeaderDEGeaendert(QStringLiteral(" Marke "));
    EXPECT_EQ(m_seite.Spalten()[0].headerDE, QStringLiteral("Marke"));
}

// Copies must not share their columns. Changing b to 60 leaves a at 40, and a takes the 60 only
// through the assignment.
TEST(clsFormateKopie, CopyKeepsItsOwnColumns) {
    clsFormate a;
    a.setName(1, QStringLiteral("DE"), QStringLiteral("A"));
    a.Fields(1).setBreite(1, 40);
    clsFormate b = a;
    b.Fields(1).setBreite(1, 60);
    b.setName(1, QStringLiteral("DE"), QStringLiteral("B"));
    EXPECT_EQ(a.Fields(1).Breite(1), 40);
    EXPECT_EQ(a.Name(1, QStringLiteral("DE")), QStringLiteral("A"));
    a = b;
    EXPECT_EQ(a.Fields(1).Breite(1), 60);
}

// Auswahl() and FormGeklickt() count rows from 0, AusgabeFormat() counts forms from 1. Forms are
// looked up by name and the later of two equal names wins, so a click on row 1 changes form 4.
TEST(AusgabeformSeiteTest, DeleteSelectsTheFollowingFormAndSameNamesUseTheLater) {
    clsParam param;
    for (const char* name : {"Eins", "Zwei", "Drei", "Zwei"})
        param.AddNewAusgabeForm(QString::fromLatin1(name), QString());
    AusgabeformSeite seite(param);
    seite.ShowFormate();
    EXPECT_EQ(seite.Auswahl(), 0);
    seite.FormGeklickt(1); // the first "Zwei": boxes and changes go to the later one
    seite.AbschnittGeklickt(6, true);
    EXPECT_EQ(param.AusgabeFormat(2)->FormFelder(), QString());
    EXPECT_EQ(param.AusgabeFormat(4)->FormFelder(), QStringLiteral("F"));
    EXPECT_TRUE(seite.Angekreuzt(6));
    seite.Loeschen();
    // The order shows which "Zwei" went: deleting the first would have left Eins, Drei, Zwei.
    EXPECT_EQ(seite.Formen(), QStringList({"Eins", "Zwei", "Drei"}));
    EXPECT_EQ(seite.Auswahl(), 1);
    seite.FormGeklickt(2);
    seite.Loeschen();
    // Row 2 was the last, so the selection falls back to row 1. Two more deletions empty the list
    // and give -1.
    EXPECT_EQ(seite.Auswahl(), 1);
    seite.Loeschen();
    seite.Loeschen();
    EXPECT_TRUE(seite.Formen().isEmpty());
    EXPECT_EQ(seite.Auswahl(), -1);
    EXPECT_FALSE(seite.AbschnitteAktiv());
    EXPECT_FALSE(seite.LoeschenAktiv());
}

} // namespace
