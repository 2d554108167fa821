// The sections of a rendered mark after its identifying part: owners and representatives,
// goods and classes, priorities, procedure state and publication, countries, colours and
// the history.

#include "MarkRenderFixture.h"

#include "result/render/RtfRecordMarkup.h"

#include <gtest/gtest.h>

using namespace markfixture;

namespace {

// A Community mark: field 1 "EU" keeps the German delivery-address rule out of the way.
Mark& base(Mark& m, const char* code = "EU") {
    // Returns the Mark it was given, so that a test can go on adding fields in the same statement.
    // Kind 9 makes it a word mark.
    m.var.field(1, code).field(2, "000123456").field(3, "Alpha");
    m.fix.markenart(9);
    return m;
}

} // namespace

// The prefix of a name decides the heading: Z: gives the delivery address and V: the previous
// owner, and neither the prefix nor the blank or caret after it is shown. An address is printed as
// name, street, then postcode and town. Empty parts leave no line, so the second entry ends with
// just "Köln".
TEST(MarkRenderSections, Owners) {
    Mark m;
    base(m).var.inhaber("Erste GmbH", "Berlin", "10115", "Hauptstr. 1")
        .inhaber("Z: Kanzlei Zwei", "Köln", "", "Ring 2")
        .inhaber("V:^Alte AG", "", "", "");
    EXPECT_TEXT(m.text({"INHABER"}, "DE"), QStringLiteral("\n\nInhaber:\nErste GmbH\nHauptstr. 1\n10115 Berlin\n\n"
                                                        "Zustellanschrift:\nKanzlei Zwei\nRing 2\nKöln\n\n"
                                                        "Vorheriger Inhaber:\nAlte AG"));
    EXPECT_TRUE(m.text({"INHABER"}, "EN").endsWith(QStringLiteral("\n\nPrevious owner:\nAlte AG")));
    EXPECT_TRUE(m.render({"INHABER"}).contains(QStringLiteral("\\b Inhaber:\\b0")));
}

// With no town given, the country follows the street on the same line. Field 27 is printed as a
// delivery address below the owners.
TEST(MarkRenderSections, OwnerCountryAndDeliveryField) {
    Mark m;
    base(m).var.inhaberUnicode("Ωmega Ltd", "", "", "1 Road", "GB", false).field(27, "Postfach 1");
    EXPECT_TEXT(m.text({"INHABER"}), QStringLiteral("\n\nInhaber:\nΩmega Ltd\n1 Road GB\n\nZustellanschrift:\nPostfach 1"));

    // The delivery address does not depend on an owner: without one its own heading comes first
    // and "Inhaber:" is left out.
    Mark alone;
    base(alone).var.field(27, "Postfach 1");
    EXPECT_TEXT(alone.text({"INHABER"}), QStringLiteral("\n\nZustellanschrift:\nPostfach 1"));
}

TEST(MarkRenderSections, RepresentativeBusinessAndAdditionalEntries) {
    Mark m;
    base(m).var.field(5, "Anwalt^Weg 3").field(6, "Handel");
    // These entries are read in threes: German label, English label, text. "Zweite" opens a second
    // group as its German label. As that group has no English label, the English output keeps only
    // an empty place for it.
    m.var.vertreter("Hinweis DE").vertreter("Note EN").vertreter("Text 1").vertreter("Zweite");
    const QString de = m.text({}, "DE");
    EXPECT_TRUE(de.contains(QStringLiteral("Vertreter:\nAnwalt\nWeg 3")));
    EXPECT_TRUE(de.contains(QStringLiteral("Geschäftsbetrieb:\nHandel")));
    EXPECT_TRUE(de.contains(QStringLiteral("Hinweis DE\nText 1\n\nZweite")));
    EXPECT_TRUE(m.text({}, "EN").contains(QStringLiteral("Note EN\nText 1\n\n\n")));
    // Only "all" selects the labelled entries.
    EXPECT_FALSE(m.text({"VERTRETER"}).contains(QStringLiteral("Hinweis DE")));

    // For the code NS field 6 holds the grounds of refusal. It is therefore missing under the
    // business section and appears with the procedure state instead.
    Mark ns;
    base(ns, "NS").var.field(6, "Grund");
    EXPECT_FALSE(ns.text({"GESCHBETR"}).contains(QStringLiteral("Grund")));
    EXPECT_TRUE(ns.text({"VERFAHRENSSTAND"}).contains(QStringLiteral("Nichtschutzbegründung:\nGrund")));
}

// Field 7 holds one line per language, each starting with its code. The line in the reader's
// language is shown alone. If it is missing, a note such as "DE - nicht verfügbar" is followed by
// all lines. Carets directly after the code are dropped, so "EN - ^^goods" gives "EN - goods", and
// the English heading for automatic translations is replaced by a German one.
TEST(MarkRenderSections, GoodsOfACommunityMarkInTheReadersLanguage) {
    const struct {
        const char* sprache;
        bool translated;
        QString goods;
        QString shown;
    } cases[] = {
        {"EN", false, "DE - Waren^EN - goods^FR - produits", "Goods and Services:\nEN - goods"},
        {"DE", false, "DE - Waren^EN - goods^FR - produits", "Waren und Dienstleistungen:\nDE - Waren"},
        {"DE", false, "EN - goods^FR - produits",
         "Waren und Dienstleistungen:\nDE - nicht verfügbar\n\nEN - goods\nFR - produits"},
        // Every line when translated; the note follows since no line is German.
        {"DE", true, "EN - goods^FR - produits",
         "Waren und Dienstleistungen:\nEN - goods\n\nFR - produits DE - nicht verfügbar\n\nEN - goods\nFR - produits"},
        {"DE", false, "EN - ^^goods", "Waren und Dienstleistungen:\nDE - nicht verfügbar\n\nEN - goods"},
        {"DE", false, "Goods and services (automatic computer translation):^EN - goods",
         "Waren und Dienstleistungen:\n\n\nWaren und Dienstleistungen (automatische Übersetzung):\nEN - goods DE - "
         "nicht verfügbar\n\nWaren und Dienstleistungen (automatische Übersetzung):\nEN - goods"},
    };
    for (const auto& c : cases) {
        Mark m;
        base(m).var.field(7, c.goods);
        // Only the end of the text is compared, so the expected strings start at the section
        // heading and leave out what comes before it.
        EXPECT_TRUE(m.text({"WAREN"}, c.sprache, c.translated).endsWith(c.shown))
            << c.goods.toStdString() << "\n" << m.text({"WAREN"}, c.sprache, c.translated).toStdString();
    }
}

// Without language codes nothing is selected and no note is added. Each caret gives a blank line
// between entries, except after the "mit Zeitrang" line: it acts as a heading, so "zwei" follows
// it directly.
TEST(MarkRenderSections, GoodsOfOtherRegisters) {
    Mark m;
    base(m, "DE").var.field(7, "eins^Waren/Dienstleistungen mit Zeitrang vom 01.01.2000^zwei^drei");
    EXPECT_TRUE(m.text({"WAREN"}).endsWith(
        QStringLiteral("Waren und Dienstleistungen:\neins\n\nWaren/Dienstleistungen mit Zeitrang vom 01.01.2000\n"
                       "zwei\n\ndrei")));
}

TEST(MarkRenderSections, ClassesFromTheFixedPart) {
    Mark m;
    base(m).var.field(8, "1a");
    // The leading class 9 comes first, set off by a semicolon and not repeated in the list.
    // Neighbouring classes are joined, so 35, 36, 37, 38 becomes 35-38, while 16 and 41 stay
    // single.
    m.fix.klassen({9, 16, 35, 36, 37, 38, 41}).leitklasse(9);
    EXPECT_TRUE(m.text({"KLASSEN"}).endsWith(
        QStringLiteral("Internationale Klassen:\n9; 16, 35-38, 41\n\nNationale Klassen:\n1a")));
    // National classes are shown only together with international ones: field 8 alone gives an
    // empty section.
    Mark none;
    base(none).var.field(8, "1a");
    EXPECT_TRUE(none.text({"KLASSEN"}).isEmpty());
}

TEST(MarkRenderSections, PublicationLine) {
    Mark m;
    base(m, "DE").var.field(14, "DE, 123 456");
    // Date 11 is the publication date. The reference supplies issue 12, page 345 and year 2005,
    // and year and issue are printed together as 2005/12.
    m.fix.date(11, 2005, 2, 1).fundstelle(10, "12", 345, 2005);
    const QString rtf = m.render({"VERÖFFENTLICHUNG"});
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b Veröffentlichung:\\par \\b0 01.02.2005 \\b\\i Markenblatt \\b0\\i0  "
                                            "Heft 2005/12  Seite 345")))
        << rtf.toStdString();
    // The comma after the country code in field 14 is turned into a dash, so "DE, 123 456" is
    // shown as "DE - 123 456".
    EXPECT_TRUE(visible(rtf).endsWith(QStringLiteral("Basisanmeldung:\nDE - 123 456")));
    // The date in the output language's form, as the register data's dates.
    EXPECT_TRUE(m.text({"VERÖFFENTLICHUNG"}, "EN").contains(
        QStringLiteral("Publication:\n01/02/2005 Markenblatt  Issue 2005/12  Page: 345")))
        << m.text({"VERÖFFENTLICHUNG"}, "EN").toStdString();

    // The code CH selects another gazette name, and without a reference only date and name are
    // printed. The name stays German in English output, where just the form of the date changes.
    Mark swiss;
    base(swiss, "CH");
    swiss.fix.date(11, 2005, 2, 1);
    EXPECT_TRUE(swiss.text({"VERÖFFENTLICHUNG"}).contains(QStringLiteral("01.02.2005 Schweizerisches Handelsamtsblatt")));
    EXPECT_TRUE(swiss.text({"VERÖFFENTLICHUNG"}, "EN").contains(QStringLiteral("01/02/2005 Schweizerisches Handelsamtsblatt")));
}

TEST(MarkRenderSections, PrioritiesAndProcedureState) {
    Mark m;
    base(m).var.field(12, "01.01.2001 DE 123").field(21, "Grund");
    // The status belongs to the list entry and not to the record parts, so store() does not supply
    // it. Its name is printed in the output language, while the reason from field 21 is record
    // text.
    m.list.setStatus(1, hvx::hvx_status_Eintragung);
    EXPECT_TEXT(m.text({"PRIORITÄTEN"}), QStringLiteral("\n\nSeniorität:\n01.01.2001 DE 123"));
    EXPECT_TEXT(m.text({"VERFAHRENSSTAND"}), QStringLiteral("\n\nVerfahrensstand:\nEintragung\n\nVerfahrensgrund:\nGrund"));
    EXPECT_TRUE(m.text({"VERFAHRENSSTAND"}, "EN").startsWith(QStringLiteral("\n\nLegal status:\nRegistration")));
}

// Field 9 follows the same language rule as the goods. The note is written in the reader's
// language, here "EN - not available", even though the only line is French.
TEST(MarkRenderSections, ColoursOfACommunityMark) {
    Mark m;
    base(m).var.field(9, "DE - rot^EN - red");
    EXPECT_TRUE(m.text({"FARBEN"}, "EN").endsWith(QStringLiteral("Colours:\nEN - red")));
    Mark french;
    base(french).var.field(9, "FR - rouge");
    EXPECT_TRUE(french.text({"FARBEN"}, "EN").endsWith(QStringLiteral("Colours:\nEN - not available\n\nFR - rouge")));
}

TEST(MarkRenderSections, HistoryHeadingsAndCountryColouring) {
    Mark m;
    // Field 31 is split at semicolons, and the position of a group decides its heading: the first
    // is the Protocol list and the third the use requirements. The empty second group gets no
    // heading, and XX in the fourth is not printed.
    base(m, "R").var.field(30, "AT, CH").field(31, "BX; ; CN; XX");
    // All three entries carry 125, yet the first gets the heading "Anmeldung:" and the others
    // share one "Eintragung:" that is not repeated. The last entry has no code and brings its own
    // heading, and its page "0" prints no reference line.
    m.var.historie("125", "", "", "", "", "Anmeldung [ - A ]")
        .historie("125", "", "01.02.2005", "7", "12", "Schutz für CH")
        .historie("125", "", "", "", "", "zweite")
        .historie("", "Freie Rubrik", "", "", "0", "frei");
    const QString text = m.text({"LÄNDER", "HISTORIEN"});
    EXPECT_TEXT(text, QStringLiteral("\n\nLänder nach dem Markenabkommen von Madrid:\nAT, CH"
                                     "\n\nLänder nach dem Protokoll von Madrid:\nBX"
                                     "\n\nIndications regarding use requirements:\nCN"
                                     "\n\nHistorien/Schutzversagungen\n\n"
                                     "Anmeldung:\nAnmeldung [ - A ]\n\n"
                                     "Eintragung:\n01.02.2005 Heft 7 Seite 12\nSchutz für CH\n\nzweite\n\n"
                                     "Freie Rubrik\nfrei"));
    // An entry's date in the English form, day first, as every other date of the record.
    EXPECT_TRUE(m.text({"HISTORIEN"}, "EN").contains(QStringLiteral("\n01/02/2005 Issue 7 Page: 12\n")))
        << m.text({"HISTORIEN"}, "EN").toStdString();
    const QString rtf = m.render({"LÄNDER", "HISTORIEN"});
    // CH is named in the history text "Schutz für CH", so it is made bold and coloured both in the
    // country list and in that entry. AT occurs in no entry and stays plain.
    EXPECT_TRUE(rtf.contains(QStringLiteral("AT, \\b\\cf3 CH\\b0\\cf0"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("für \\b\\cf3 CH\\b0\\cf0"))) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\cf3 AT")));
}

// Entries coded DE or EN are chosen by the output language. Their text is rich text itself and is
// filtered rather than escaped: bold survives, while the object and the field instruction are
// dropped with their content.
TEST(MarkRenderSections, HistoryLanguageEntriesPassOnlyTheSafeSubset) {
    Mark m;
    base(m, "DE").var.historie("DE", "", "", "", "", "{\\b Widerspruch\\b0 {\\object\\objdata 01}{\\field{\\*\\fldinst x}}\\par }")
        .historie("EN", "", "", "", "", "english");
    const QString rtf = m.render({"HISTORIEN"});
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b Widerspruch\\b0 "))) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\object")));
    EXPECT_FALSE(rtf.contains(QStringLiteral("fldinst")));
    EXPECT_FALSE(visible(rtf).contains(QStringLiteral("english")));
    EXPECT_TRUE(m.text({"HISTORIEN"}, "EN").contains(QStringLiteral("english")));

    // If only a German entry exists, an English reader gets it with single words replaced: "Stand"
    // becomes "Status" and "Marke" becomes "Trademark", while "der" stays.
    Mark single;
    base(single, "DE").var.historie("DE", "", "", "", "", "Stand der Marke");
    EXPECT_TRUE(single.text({"HISTORIEN"}, "EN").contains(QStringLiteral("Status der Trademark")));
}

// A word outside the subset drops everything up to the end of its group: "{a\pict 01}b" keeps a
// and b, but outside any group the rest of the text goes. \bin3 skips the three characters after
// its blank, leaving "def" of "abcdef". Of a field only the result text remains, in its braces.
// Groups are kept to a depth of 16, so with 20 levels the inner x is lost while the braces still
// balance. A lone backslash at the end is removed.
TEST(RtfRecordMarkup, SafeSubset) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"\\b fett\\b0  normal\\par", "\\b fett\\b0  normal\\par"},
        {"{\\*\\generator x}a", "a"},
        {"t\\object\\objdata 0102 b", "t"},
        {"\\bin3 abcdef", "def"},
        {"\\'e4\\u937?\\\\x", "\\'e4\\u937?\\\\x"},
        {"\\li2000\\fi-2000 t{\\pict 0101}u", "\\li2000\\fi-2000 tu"},
        {"{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt Link}}", "{{Link}}"},
        {"{a\\pict 01}b", "{a}b"},
        {QString(20, u'{') + "x" + QString(20, u'}'), QString(16, u'{') + QString(16, u'}')},
        {"end\\", "end"},
    };
    for (const auto& c : cases) EXPECT_EQ(hvx::rtfmarkup::safeSubset(c.in), c.out) << c.in.toStdString();
}
