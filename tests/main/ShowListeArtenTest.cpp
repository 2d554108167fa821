/*
 * Checks how search results are laid out as list rows: the columns for each kind of list, the
 * widths, the cells of a row and the keys that identify a node. Column definitions and row cells
 * share one order, picture first and key last, so a change to one has to be matched in the other.
 * The row test fills a `clsMarken` by entry number and reads it back through `ZeileFor`. No window
 * is needed, as everything is compared as plain values.
 */
#include "main/browser/ShowListe_Arten.h"

#include "result/model/clsMarken.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::ShowListe;

namespace {

QStringList captions(Art art, const QString& sprache) {
    QStringList out;
    for (const Spalte& s : Spalten(art, true, sprache)) out << s.caption;
    return out;
}

TEST(ShowListeArtenTest, CaptionsInBothLanguages) {
    EXPECT_EQ(captions(Art::Firmen, "DE"), QStringList({"", "HR-Nummer", "Treffer", "Firmenname", "Plz / Ort", "Stand", ""}));
    EXPECT_EQ(captions(Art::Firmen, "EN"), QStringList({"", "HR-Number", "Hit", "Company", "Zip / City", "Status", ""}));
    EXPECT_EQ(captions(Art::Titel, "DE"), QStringList({"", "Nummer", "Treffer", "Titel", "ISBN", "Stand", ""}));
    EXPECT_EQ(captions(Art::Titel, "EN"), QStringList({"", "Number", "Hit", "Titel", "ISBN", "Status", ""}));
    EXPECT_EQ(captions(Art::Slogans, "DE"), QStringList({"", "", "Treffer", "Slogan", "Firma", "Branche", ""}));
    EXPECT_EQ(captions(Art::Slogans, "EN"), QStringList({"", "", "Hit", "Slogan", "Company", "Branch", ""}));
    // An unknown language keeps all seven columns and leaves their captions blank; it does not
    // fall back to German or English.
    EXPECT_EQ(captions(Art::Firmen, "FR"), QStringList(7, QString()));
}

TEST(ShowListeArtenTest, ColumnWidthsAndTheSplitOfTheRest) {
    const QList<Spalte> firmen = Spalten(Art::Firmen, true, "DE");
    QStringList keys;
    for (const Spalte& s : firmen) keys << s.key;
    // Cells are addressed by position elsewhere, so the order matters as much as the names.
    ASSERT_EQ(keys, QStringList({"pic", "id", "hit", "col1", "col2", "col3", "key"}));
    EXPECT_EQ(firmen[1].width, 100);
    EXPECT_EQ(firmen[2].width, 150);
    EXPECT_TRUE(firmen[2].shown);
    EXPECT_FALSE(firmen[6].shown);
    const QList<Spalte> titel = Spalten(Art::Titel, false, "DE");
    ASSERT_GE(titel.size(), 2);
    // With false as second argument the number and hit columns stay in the list with width 0, so
    // later columns keep their positions.
    EXPECT_EQ(titel[1].width, 0);
    EXPECT_FALSE(titel[1].shown);
    EXPECT_EQ(titel[2].width, 0);
    EXPECT_FALSE(titel[2].shown);

    // The rest is the first number less the other four: 1600 - 20 - 100 - 150 - 250 = 1080, and
    // half of it is 540. A rest of 480 would give 240, but the result does not drop below 250.
    EXPECT_EQ(SplitWidth(1600, 20, 100, 150, 250), 540); // rest 1080
    EXPECT_EQ(SplitWidth(1000, 20, 100, 150, 250), 250); // rest 480
    EXPECT_EQ(SplitWidth(1020, 20, 100, 150, 250), 250); // rest exactly 500
    EXPECT_EQ(SplitWidth(1022, 20, 100, 150, 250), 251); // rest 502
}

TEST(ShowListeArtenTest, RowsOfFirmsTitlesAndSlogans) {
    clsMarken m;
    m.setAntwort(1, hvx_antwort_Hinweis);
    m.setFirmenHrNr(1, "HRB 1");
    m.setTreffer(1, "ABC");
    m.setFirmenName(1, "ABC GmbH");
    m.setFirmenPlz(1, "");
    m.setFirmenOrt(1, "Köln");
    m.setFirmenStand(1, "01.02.2005");
    const Zeile firm = ZeileFor(Art::Firmen, m, 1, "L1B75M1");
    // The answer decides both the picture and the number of blanks in the first cell: one for Ja,
    // two for Hinweis, three for Nein, four for Kontrollbearbeitung.
    EXPECT_EQ(firm.pictureKey, "yellow");
    EXPECT_EQ(firm.text(), QStringLiteral("  \tHRB 1\tABC\tABC GmbH\tKöln\t01.02.2005\tL1B75M1"));
    m.setFirmenPlz(1, "50667");
    m.setFirmenOrt(1, "");
    // Postcode and town share a cell. If either is blank the other stands alone, with no stray
    // blank beside it.
    EXPECT_EQ(ZeileFor(Art::Firmen, m, 1, "k").cells[4], QStringLiteral("50667"));
    m.setFirmenPlz(1, "");
    EXPECT_EQ(ZeileFor(Art::Firmen, m, 1, "k").cells[4], QString());

    m.setAntwort(2, hvx_antwort_Kontrollbearbeitung);
    m.setSlogan(2, "Quick");
    m.setSloganFirma(2, "Q AG");
    m.setSloganBranche(2, "Food");
    const Zeile slogan = ZeileFor(Art::Slogans, m, 2, "L2B96M2");
    EXPECT_EQ(slogan.pictureKey, "white");
    EXPECT_EQ(slogan.cells, QStringList({"    ", "", "", "Quick", "Q AG", "Food", "L2B96M2"}));

    m.setAntwort(3, hvx_antwort_Ja);
    m.setTitelId(3, "T9");
    m.setTitel(3, "Der Titel");
    m.setTitelISBN(3, "978-3");
    m.setTitelStand(3, "2005");
    // No hit was set for entry 3, so its cell is empty but still present.
    EXPECT_EQ(ZeileFor(Art::Titel, m, 3, "x").cells, QStringList({" ", "T9", "", "Der Titel", "978-3", "2005", "x"}));
    EXPECT_EQ(AnswerPicture(hvx_antwort_Nein), std::make_pair(QString("red"), QString("   ")));
    EXPECT_EQ(AnswerPicture(hvx_antwort_Erstbearbeitung).first, "white");
}

TEST(ShowListeArtenTest, KindsAndNodeKeys) {
    EXPECT_EQ(ArtOf(hvx_recherche_Firmen), Art::Firmen);
    EXPECT_EQ(ArtOf(hvx_recherche_Titel), Art::Titel);
    EXPECT_EQ(ArtOf(hvx_recherche_Slogans), Art::Slogans);
    // Searches without a list of this sort yield no value, so callers have to test the result
    // before using it.
    EXPECT_FALSE(ArtOf(hvx_recherche_Domain));
    EXPECT_FALSE(ArtOf(hvx_recherche_Aehnlich));
    qint16 l = 0, b = 0;
    qint32 e = 0;
    // 40000 does not fit into a qint16, which is why the last part is a qint32 while the first two
    // are not.
    ASSERT_TRUE(ParseKey("L12B75M40000", l, b, e));
    EXPECT_EQ(l, 12);
    EXPECT_EQ(b, 75);
    EXPECT_EQ(e, 40000);
    EXPECT_FALSE(ParseKey("L1B2", l, b, e));
    EXPECT_FALSE(ParseKey("X1B2M3", l, b, e));
}

} // namespace
