// Owners, representatives and procedure history of the full-text record.

#include "result/model/modVolltext.h"
#include "tools/recordbuilder/RecordBuilder.h"

#include <gtest/gtest.h>

using namespace hvx::modVolltext;
using hvx::recordbuilder::VariablePart;

namespace {

// The owners of the delivery-address example: owner 2's town refers back to owner 1.
VariablePart zweiInhaber() {
    // The builder takes name, town, postal code and street. The town "1" of the second owner is
    // the reference, and "Z:" marks a delivery address.
    VariablePart v;
    v.field(1, "DE")
        .inhaber("Muster GmbH", "Berlin", "10115", "Hauptstr. 1")
        .inhaber("Z: Kanzlei Beispiel", "1", "10117", "Nebenweg 2");
    return v;
}

} // namespace

// Section 3 opens with the count, followed by four fields per owner. Owner n starts at field 4 *
// (n - 1) + 1 behind the count, so owner 2 takes fields 5 to 8.
TEST(modVolltextInhaber, SectionThreeLayoutIsWhatTheBuilderWrites) {
    EXPECT_EQ(zweiInhaber().text().section(u'\t', 3, 3),
              "2|Muster GmbH|Berlin|10115|Hauptstr. 1|Z: Kanzlei Beispiel|1|10117|Nebenweg 2");
}

TEST(modVolltextInhaber, DeliveryAddressAndBackReference) {
    const QString t = zweiInhaber().text();
    EXPECT_EQ(AnzInhaber(t), 2);
    // Part 0 is the whole address block. "Z:" is spelled out as a heading, the street moves up to
    // the second line, and the town "1" is replaced by owner 1's Berlin.
    EXPECT_EQ(GetInhaber(t, 2, 0), "Zustellanschrift: Kanzlei Beispiel\r\nNebenweg 2\r\n10117 Berlin");
    EXPECT_EQ(GetInhaber(t, 1, 0), "Muster GmbH\r\nHauptstr. 1\r\n10115 Berlin");
    EXPECT_EQ(GetInhaber(t, 2, 2), "Berlin");
    EXPECT_EQ(GetInhaber(t, 2, 1), "Zustellanschrift: Kanzlei Beispiel");
    EXPECT_EQ(GetInhaber(t, 2, 3), "10117"); // a number, but not one of an earlier owner
    // Plain owners have four parts only; a fifth exists just for Unicode owners.
    EXPECT_EQ(GetInhaber(t, 1, 5), QString());
    // Owners count from 1, and a number outside 1 to the count gives an empty text, the block
    // included.
    EXPECT_EQ(GetInhaber(t, 0, 1), QString());
    EXPECT_EQ(GetInhaber(t, 3, 0), QString());
    EXPECT_EQ(GetInhaber(t, -1, 0), QString());
}

TEST(modVolltextInhaber, BackReferenceIsResolvedOnceOnly) {
    VariablePart v;
    // Town "2" of owner 3 points at owner 2, whose town is "1". That "1" is returned as found.
    // Following it further would give Berlin, and it would need protection against endless chains.
    v.inhaber("A", "Berlin", "1", "S1").inhaber("B", "1", "2", "S2").inhaber("C", "2", "3", "S3");
    const QString t = v.text();
    EXPECT_EQ(GetInhaber(t, 3, 2), "1"); // owner 2's town, itself a reference, is not followed
    EXPECT_EQ(GetInhaber(t, 2, 2), "Berlin");
    // The postal code "1" looks like a reference, but only earlier owners can be meant, so the
    // first owner's values are taken literally.
    EXPECT_EQ(GetInhaber(t, 1, 3), "1"); // owner 1 has nobody before it
}

TEST(modVolltextInhaber, PreviousOwnerHeading) {
    VariablePart v;
    // "V:" turns into the heading and the "^" behind it into the line break that sets the name
    // below.
    v.inhaber("V:^Alt AG", "Wien", "1010", "Ring 1");
    const QString t = v.text();
    EXPECT_EQ(GetInhaber(t, 1, 1), "Vorheriger Inhaber:\r\nAlt AG");
    EXPECT_EQ(GetInhaber(t, 1, 0), "Vorheriger Inhaber:\r\nAlt AG\r\nRing 1\r\n1010 Wien");
}

TEST(modVolltextInhaber, AddressBlockShapes) {
    struct Case {
        const char* name;
        const char* ort;
        const char* plz;
        const char* strasse;
        const char* block;
    };
    // The columns are name, town, postal code and street. An empty part leaves neither a blank
    // line nor a stray space: without a street its line vanishes, and without a postal code the
    // last line is just "Berlin".
    const Case cases[] = {
        {"Muster GmbH", "Berlin", "10115", "", "Muster GmbH\r\n10115 Berlin"},
        {"Muster GmbH", "", "", "", "Muster GmbH"},
        {"Muster GmbH", "Berlin", "", "Weg 1", "Muster GmbH\r\nWeg 1\r\nBerlin"},
        {"Name^", "Ort", "1", "Str", "Name\r\n\r\nStr\r\n1 Ort"}, // "^" turns into a break after folding
    };
    for (const Case& c : cases) {
        VariablePart v;
        v.inhaber(c.name, c.ort, c.plz, c.strasse);
        EXPECT_EQ(GetInhaber(v.text(), 1, 0), c.block) << c.name << "/" << c.strasse;
    }
}

TEST(modVolltextInhaber, UnicodeOwnersWinOverPlainOnes) {
    VariablePart v = zweiInhaber();
    // One Unicode owner is enough to hide both plain ones, so the count drops from two to one and
    // owner 2 becomes empty. The two lists are never merged.
    v.inhaberUnicode(QStringLiteral("Łódź Sp. z o.o."), QStringLiteral("Łódź"), "90-001", "ul. Piotrkowska 1",
                     "PL", true);
    const QString t = v.text();
    EXPECT_EQ(AnzInhaber(t), 1);
    EXPECT_EQ(AnzInhaberUnicode(t), 1);
    // The delivery flag puts the heading before the name in part 1, but not in the block of part 0
    // below. Plain owners show it in both places.
    EXPECT_EQ(GetInhaber(t, 1, 1), QStringLiteral("Zustellanschrift: Łódź Sp. z o.o."));
    EXPECT_EQ(GetInhaber(t, 1, 0), QStringLiteral("Łódź Sp. z o.o.\r\nul. Piotrkowska 1\r\n90-001 Łódź"));
    EXPECT_EQ(GetInhaber(t, 1, 5), "PL");
    EXPECT_EQ(GetInhaber(t, 1, 2), QStringLiteral("Łódź"));
    EXPECT_EQ(GetInhaber(t, 2, 0), QString());

    // A count of 0 in section 6 falls back to section 3.
    VariablePart zero = zweiInhaber();
    // The section is present but counts nobody, so the choice depends on the count and not on
    // whether section 6 exists.
    zero.section(6, "0");
    EXPECT_EQ(AnzInhaber(zero.text()), 2);
    EXPECT_EQ(GetInhaber(zero.text(), 2, 2), "Berlin");
}

TEST(modVolltextInhaber, UnicodeOwnerWithoutDeliveryFlag) {
    VariablePart v;
    v.inhaberUnicode("Muster AG", "Zug", "6300", "Weg 1", "CH", false);
    EXPECT_EQ(GetInhaberUnicode(v.text(), 1, 1), "Muster AG");
    // Part 6 is the delivery flag as stored; with "0" part 1 carries no heading.
    EXPECT_EQ(GetInhaberUnicode(v.text(), 1, 6), "0");
}

TEST(modVolltextVertreter, PlainAndUnicodeRepresentatives) {
    VariablePart v;
    // A plain representative is a single text whose lines are divided by "^", so GetVertreter
    // takes no part number. A Unicode one has separate parts.
    v.vertreter("Kanzlei A^Weg 1^10115 Berlin").vertreter("Kanzlei B");
    v.vertreterUnicode(QStringLiteral("Dvořák"), "Praha", "11000", "Ulice 1", "X-5");
    const QString t = v.text();
    EXPECT_EQ(AnzVertreter(t), 2);
    EXPECT_EQ(GetVertreter(t, 1), "Kanzlei A\r\nWeg 1\r\n10115 Berlin");
    EXPECT_EQ(GetVertreter(t, 2), "Kanzlei B");
    EXPECT_EQ(GetVertreter(t, 3), QString());
    EXPECT_EQ(GetVertreter(t, 0), QString());
    EXPECT_EQ(AnzVertreterUnicode(t), 1);
    // The block uses only the first four parts; the fifth, "X-5", has to be asked for by its
    // number.
    EXPECT_EQ(GetVertreterUnicode(t, 1, 0), QStringLiteral("Dvořák\r\nUlice 1\r\n11000 Praha"));
    EXPECT_EQ(GetVertreterUnicode(t, 1, 5), "X-5");
    EXPECT_EQ(GetVertreterUnicode(t, 2, 1), QString());

    VariablePart empty;
    // Section 4 exists here but is empty, and filling section 5 keeps it from being the last one.
    // In the next record it is absent altogether. Both must count as no representative.
    empty.field(1, "DE").section(4, "").section(5, "41");
    EXPECT_EQ(AnzVertreter(empty.text()), 0);
    VariablePart none;
    none.field(1, "DE");
    EXPECT_EQ(AnzVertreter(none.text()), 0);
}

TEST(modVolltextHistorie, SixFieldForm) {
    VariablePart v;
    v.historie("1", "Eintragung", "15.03.2005", "12", "345", "erster Text")
        .historie("2", "Verlängerung", "01.04.2015", "14", "7", "zweiter^Text");
    const QString t = v.text();
    EXPECT_EQ(AnzHistorien(t), 2);
    // With six fields per entry, part p of entry n is field 6 * (n - 1) + p: 6 * 1 + 6 = 12.
    EXPECT_EQ(GetHistorie(t, 2, 6), "zweiter\r\nText"); // the twelfth field
    EXPECT_EQ(GetHistorie(t, 2, 2), "Verlängerung");
    EXPECT_EQ(GetHistorie(t, 1, 3), "15.03.2005");
    EXPECT_EQ(GetHistorie(t, 3, 1), QString());
}

TEST(modVolltextHistorie, TwoFieldForm) {
    VariablePart v;
    v.historieAlt("1", "alt eins").historieAlt("2", "alt zwei");
    const QString t = v.text();
    // The short form stores only number and text. The text still answers to part 6, as in the long
    // form, so callers need not know which form a record has; parts 2 to 5 are empty.
    EXPECT_EQ(GetHistorie(t, 2, 6), "alt zwei");
    EXPECT_EQ(GetHistorie(t, 2, 1), "2");
    for (int teil = 2; teil <= 5; ++teil)
        EXPECT_EQ(GetHistorie(t, 2, teil), QString()) << teil;
}

TEST(modVolltextHistorie, GazetteHeadingsStartAParagraph) {
    const QString h5 = "2b) Widerspruch gegen folgende Eintragungen erhoben";
    const QString h13 = "4) Verlängerungen";
    struct Case {
        QString text;
        QString expected;
    };
    // A heading inside the text gets two line breaks before it. None are added at the very start
    // or right after an existing break. Only the first occurrence of a given heading is moved, but
    // different headings are each treated, as the last case shows.
    const Case cases[] = {
        {"Eintragung " + h5, "Eintragung \r\n\r\n" + h5},
        {h5 + " und mehr", h5 + " und mehr"},
        {"x^" + h5, "x\r\n" + h5},
        {"a " + h5 + " b " + h5, "a \r\n\r\n" + h5 + " b " + h5},
        {"a " + h13 + " b " + h5, "a \r\n\r\n" + h13 + " b \r\n\r\n" + h5},
    };
    for (const Case& c : cases) {
        VariablePart v;
        v.historie("1", "", "", "", "", c.text);
        EXPECT_EQ(GetHistorie(v.text(), 1, 6), c.expected) << c.text.toStdString();
    }
}

TEST(modVolltextHistorie, CountsReadTheDigitsAtTheFront) {
    struct Case { const char* field; qint16 count; };
    // Leading blanks and zeros are skipped and reading stops at the first character that does not
    // fit, so "1 2" and "1E1" both give 1. A fraction of one half rounds to the even neighbour:
    // 2.5 gives 2, 3.5 gives 4. Negative values and those above 32767 count as 0.
    const Case cases[] = {
        {"12", 12}, {"1 2", 1}, {"1E1", 1}, {"  7x", 7}, {"007", 7}, {"2.5", 2}, {"3.5", 4},
        {"&H10", 0}, {"-3", 0}, {"", 0}, {"32767", 32767}, {"32768", 0}, {"0000000000012", 12},
    };
    for (const Case& c : cases) {
        VariablePart v;
        // The history count stands in section 1 and that of the Unicode owners at the front of
        // section 6. Neither is checked against the entries that follow: "12" gives 12 with a
        // single entry behind it.
        v.section(1, c.field).section(3, QString(c.field) + "|A|B|C|D").section(6, QString(c.field) + "|0041");
        EXPECT_EQ(AnzHistorien(v.text()), c.count) << c.field;
        EXPECT_EQ(AnzInhaberUnicode(v.text()), c.count) << c.field;
    }
}

TEST(modVolltextHistorie, MissingOrZeroCountReadsTheFieldDirectly) {
    VariablePart v;
    // The entry itself is in section 2, so it can still be read when section 1 gives no usable
    // count. A caller looping up to AnzHistorien would not reach it.
    v.section(1, "0").section(2, "1|Kopf|d|h|s|Text");
    EXPECT_EQ(AnzHistorien(v.text()), 0);
    EXPECT_EQ(GetHistorie(v.text(), 1, 6), "Text");
    v.section(1, "abc");
    EXPECT_EQ(GetHistorie(v.text(), 1, 2), "Kopf");
}

// An export row reads its owner fields from the record cut once: the same values as from
// the whole text, for plain and Unicode owners, none, an empty record and the "º" form.
TEST(modVolltextInhaber, RecordCutOnceReadsTheSameOwners) {
    VariablePart unicode = zweiInhaber();
    unicode.inhaberUnicode(QStringLiteral("Łódź Sp. z o.o."), QStringLiteral("Łódź"), "90-001", "ul. Piotrkowska 1",
                           "PL", true);
    // In this record the cut form must also fall back from section 6 to section 3.
    VariablePart zeroUnicode = zweiInhaber();
    zeroUnicode.section(6, "0");
    VariablePart previous;
    previous.inhaber("V:^Alt AG", "Wien", "1010", "Ring 1").inhaber("Neu AG", "1", "2", "3");
    VariablePart none;
    none.field(1, "DE").field(3, QStringLiteral("Marke ☺"));
    // The record contains no other TAB, so after the replacement every cut has to be made at "º".
    const QString ordinal = zweiInhaber().text().replace(u'\t', QChar(0x00BA));
    const QString texts[] = {zweiInhaber().text(), unicode.text(), zeroUnicode.text(), previous.text(),
                             none.text(),          QString(),      ordinal};
    for (const QString& text : texts) {
        const CutRecord cut(text);
        EXPECT_EQ(AnzInhaber(cut), AnzInhaber(text)) << text.toStdString();
        // The ranges run past both ends, owners -1 to 3 for at most two and parts -1 to 7 for 0 to
        // 6, so both forms must also agree on what is out of range.
        for (qint16 nr = -1; nr <= 3; ++nr)
            for (qint32 teil = -1; teil <= 7; ++teil)
                EXPECT_EQ(GetInhaber(cut, nr, teil), GetInhaber(text, nr, teil))
                    << text.toStdString() << " owner " << nr << " part " << teil;
    }
}
