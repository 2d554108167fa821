/*
 * Checks how GetField turns a field identifier into display text and how SetVolltextWaren rewrites
 * the goods text inside a record. A value can come from the list's stored columns, from the
 * 100-byte fixed part or from a section of the variable part, with fallbacks between them. The
 * fixture fills mark 1 with a distinct value for nearly every source, so a wrong source shows up
 * as a wrong text; further marks cover missing, short and Unicode records. The helpers build
 * records as text, which is converted to ANSI bytes and usually compressed before it is stored.
 */
#include "common/ZlibString.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsMarken.h"
#include "support/PromptScope.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// A fixed part: filing date 15.03.2005, publication 2005 / issue "12 " / page 345, the
// word-mark flag, register code 35 and status byte 20.
QByteArray fixedPart() {
    QByteArray f(100, '\0');
    // Takes one-based positions, as the record description counts them, and overwrites in place so
    // the part stays 100 bytes long.
    auto put = [&](int pos, const QByteArray& bytes) { f.replace(pos - 1, bytes.size(), bytes); };
    // The date is a two-byte year with the high byte first, then month and day: 07 D5 is 2005, 03
    // is March and 0F is 15.
    put(7, QByteArray("\x07\xD5\x03\x0F", 4));
    put(24, "12 ");
    put(27, QByteArray("\x00\x00\x01\x59", 4));
    put(31, QByteArray("\x07\xD5", 2));
    f[38] = 0x02; // flag 9 lives in bit 1 of the flag field's 7th byte (position 39)
    // Direct indexing is zero-based, so these two bytes sit at positions 73 and 98.
    f[72] = 35;
    f[97] = 20;
    return f;
}

// Section 0 with field n = "F<n>" unless given.
QString mainFields(const QMap<int, QString>& given, int count = 33) {
    // A field that is given as empty stays empty; the "F<n>" text is used only for numbers absent
    // from the map. For example, {4: "456"} with a count of 5 yields "F1|F2|F3|456|F5".
    QStringList fields;
    for (int n = 1; n <= count; ++n)
        fields << given.value(n, QStringLiteral("F%1").arg(n));
    return fields.join(u'|');
}

// Writes each UTF-16 unit as four hex digits, so characters outside the ANSI code page survive in
// an ANSI record. "Z" becomes "005a" and "Ж" becomes "0416".
QString hexOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

// Each owner is stored as name, town, postcode, street, but displayed as name, street, then
// postcode and town. The last entry serves as delivery address, and its "Z: " is not shown.
const QString kOwners = "3|Erster|Ort1|PLZ1|Str1|Zweiter|Ort2|PLZ2|Str2|Z: Zustell|OrtZ|PLZZ|StrZ";

// Fields 27 and 32 are left empty on purpose, so the delivery address has to come from the last
// owner and the second mark text from the stored Marke. From field 11 only "DE" may be shown.
QString fullRecord() {
    return QStringList{mainFields({{1, "R"}, {3, "Marke^Text"}, {11, "30.12.1899 DE"}, {27, ""}, {32, ""}}),
                       "1", "A|Kopf|01.01.2005|12|34|Historie text", kOwners, "Vertreter X"}
        .join(u'\t');
}

class GetFieldTest : public ::testing::Test {
protected:
    // The first setter creates mark 1 and all others fill the same mark, so every test starts with
    // exactly one mark. The variable part is stored compressed, which makes each record field
    // depend on unpacking.
    void SetUp() override {
        m.setAntwort(1, hvx_antwort_Hinweis);
        m.setTreffer(1, "HIT");
        m.setBestand(1, "R");
        m.setRegNr(1, "123");
        m.setMarke(1, "Stored Marke");
        m.setKlassen(1, "9, 42");
        m.setStand(1, "Stand");
        m.setMarkenart(1, "W");
        m.setFilter(1, 10);
        m.setPage(1, 7);
        m.setSelText(1, "sel");
        m.setId(1, "DE123");
        m.setStatus(1, hvx_status_Anmeldung);
        m.setStringFix(1, fixedPart());
        m.setStringVar(1, mq::compress(toAnsi(fullRecord())));
    }
    clsMarken m;
};

} // namespace

TEST_F(GetFieldTest, EveryIdentifierReadsItsValue) {
    const QString firstOwner = "Erster\r\nStr1\r\nPLZ1 Ort1";
    // Texts of the form "F<n>" reveal which main field an identifier reads; identifier 8, for
    // instance, reads field 4. Identifiers 39 to 41 show issue, page and year without the padding
    // used in the full reference. Identifiers without a value, including 0, -5 and 1000, give an
    // empty text and no error.
    const std::pair<qint32, QString> cases[] = {
        {1, ""},
        {2, "HIT"},
        {3, "R 123"},
        {4, "R"},
        {5, "123"},
        {6, "Marke\r\nText"},
        {7, "Stored Marke"},
        {8, "F4"},
        {9, "F5"},
        {10, "F6"},
        {11, "F7"},
        {12, "F8"},
        {13, "F9"},
        {14, "F10"},
        {15, "DE"},
        {16, "F12"},
        {17, "F13"},
        {18, "F14"},
        {19, "F15"},
        {20, "F16"},
        {21, "F17"},
        {22, "F18"},
        {23, "F19"},
        {24, "F20"},
        {25, "F21"},
        {26, "F22"},
        {27, "F23"},
        {28, "2005/012/00345"}, // none stored: the fixed part's, as the getter reads it
        {29, "F26"},
        {30, "Zustell\r\nStrZ\r\nPLZZ OrtZ"},
        {31, "F28"},
        {32, "F29"},
        {33, "F30"},
        {34, "F31"},
        {35, "9, 42"},
        {36, "15.03.2005"},
        {37, ""},
        {38, ""},
        {39, "12"},
        {40, "345"},
        {41, "2005"},
        {42, ""},
        {46, ""},
        {47, "Stand"},
        {48, ""},
        {50, "0"},
        {57, "0"},
        {58, "1"},
        {59, "0"},
        {60, "35"},
        {61, "20"}, // the record's status byte, not the stored status 10
        {62, "Historie text"},
        {63, firstOwner},
        {64, "Erster"},
        {65, "Ort1"},
        {66, "PLZ1"},
        {67, "Str1"},
        {68, ""},
        {69, ""},
        {90, "W"},
        {91, "3"},
        {92, "10"},
        {93, "7"},
        {94, "sel"},
        {95, ""},
        {98, "DE123"},
        {99, ""},
        {0, ""},
        {-5, ""},
        {1000, ""},
    };
    for (const auto& [field, value] : cases)
        EXPECT_EQ(m.GetField(1, hvx_Format_Fields(field)), value) << "identifier " << field;
    // Reading changed nothing that is stored.
    EXPECT_EQ(m.StringVar(1), mq::compress(toAnsi(fullRecord())));
    // The reference reads as its getter reads it, whatever is stored.
    for (const char* stored : {"", "0/0000", "1999/007/00012"}) {
        m.setFundstelle(1, QString::fromLatin1(stored));
        // GetField is called before the Fundstelle getter because that getter may store the
        // decoded reference. Reading in this order proves that the field does not rely on an
        // earlier getter call, and the second read proves that it does not change afterwards.
        const QString field = m.GetField(1, hvx_FormatField_Fundstelle);
        EXPECT_EQ(field, m.Fundstelle(1)) << stored;
        EXPECT_EQ(m.GetField(1, hvx_FormatField_Fundstelle), field) << stored << ": the same after the getter stored it";
    }
}

TEST_F(GetFieldTest, FallbacksOfPubNrMarkeAndDeliveryAddress) {
    // Uncompressed, "º"-separated, only five main fields and one owner.
    m.setBestand(2, "DE");
    m.setMarke(2, "Eigene");
    // With only five main fields there is no field 27 or 32 to read. The stored Marke and the last
    // owner, here the only one, step in.
    m.setStringVar(2, toAnsi(QStringList{mainFields({{4, "456"}}, 5), "", "", "1|Allein|Ort|PLZ|Str"}.join(
                          QChar(0x00BA))));
    EXPECT_EQ(m.GetField(2, hvx_FormatField_PubNr), "DE 456");
    EXPECT_EQ(m.GetField(2, hvx_FormatField_hvxMarke), "Eigene");
    EXPECT_EQ(m.GetField(2, hvx_FormatField_Zustellanschrift), "Allein\r\nStr\r\nPLZ Ort");

    // A mark without a record shows just the Bestand, with no trailing blank where the number
    // would be.
    m.setBestand(3, "DE");
    EXPECT_EQ(m.GetField(3, hvx_FormatField_PubNr), "DE");
    EXPECT_EQ(m.GetField(3, hvx_FormatField_Zustellanschrift), "");

    // A second mark text and a delivery address field take precedence.
    m.setMarke(4, "Eigene");
    // Field 32 wins over the stored "Eigene", and field 27 wins over the owner list that is also
    // present. A "^" in the stored text becomes a line break.
    m.setStringVar(4, toAnsi(mainFields({{27, "Feld^27"}, {32, "Zweite"}}) + '\t' + "1\t\t" + kOwners));
    EXPECT_EQ(m.GetField(4, hvx_FormatField_hvxMarke), "Zweite");
    EXPECT_EQ(m.GetField(4, hvx_FormatField_Zustellanschrift), "Feld\r\n27");
}

TEST_F(GetFieldTest, BadMarkNumbersAreErrors) {
    // The fixture holds one mark, so 2 is the first number above the capacity and -1 the first
    // below the valid range.
    for (qint32 mdx : {-1, 2}) {
        try {
            (void)m.GetField(mdx, hvx_FormatField_Treffer);
            ADD_FAILURE() << mdx;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), err::SubscriptOutOfRange);
        }
    }
}

TEST_F(GetFieldTest, SetVolltextWarenReplacesTheGoodsField) {
    // Only main field 7 may change. The neighbouring field 8 and the history in section 2 are read
    // back to show that the rest of the record was put together again correctly, and the marker
    // shows that the result was compressed.
    m.SetVolltextWaren(1, "Neue Waren");
    EXPECT_TRUE(mq::hasMarker(m.StringVar(1)));
    EXPECT_EQ(m.GetField(1, hvx_FormatField_Waren), "Neue Waren");
    EXPECT_EQ(m.GetField(1, hvx_FormatField_Gebuehrenklassen), "F8");
    EXPECT_EQ(m.GetField(1, hvx_FormatField_Historie), "Historie text");
    EXPECT_EQ(m.AnzMarken(), 1);

    // A "|" in the value is stored as it is and shifts the following fields.
    m.SetVolltextWaren(1, "A|B");
    EXPECT_EQ(m.GetField(1, hvx_FormatField_Waren), "A");
    EXPECT_EQ(m.GetField(1, hvx_FormatField_Gebuehrenklassen), "B");
}

TEST_F(GetFieldTest, SetVolltextWarenWritesTabSeparatedSections) {
    const QChar o(0x00BA);
    // The record comes in with "º" between its sections and is written back with tabs. The empty
    // section 2 must be kept, otherwise the owners would slide from section 3 to section 2 and
    // could no longer be found.
    m.setStringVar(1, toAnsi(mainFields({}) + o + "1" + o + "" + o + "1|Allein|Ort|PLZ|Str"));
    m.SetVolltextWaren(1, "Waren");
    const QString stored = fromAnsi(m.StringVar_Uncompressed(1));
    EXPECT_EQ(stored, mainFields({{7, "Waren"}}) + "\t1\t\t1|Allein|Ort|PLZ|Str");
    EXPECT_EQ(m.GetField(1, hvx_FormatField_Inhaber_Name), "Allein");
}

TEST_F(GetFieldTest, SetVolltextWarenKeepsShortRecordsAndUnicodeGoods) {
    // Six main fields leave no field 7 to replace, so the text stays the same and no field is
    // added. It is compressed all the same.
    m.setStringVar(1, toAnsi(mainFields({}, 6) + "\t1"));
    m.SetVolltextWaren(1, "Waren");
    EXPECT_EQ(fromAnsi(m.StringVar_Uncompressed(1)), mainFields({}, 6) + "\t1");
    EXPECT_TRUE(mq::hasMarker(m.StringVar(1)));

    // Section 5 carries the Unicode texts, with the goods in third place. They take precedence
    // over main field 7, so the newly written "Waren" is not what GetField shows.
    const QString unicode =
        QStringList{mainFields({}), "", "", "", "", QStringList{"", "", hexOf("Zürich Ж")}.join(u'|')}.join(
            u'\t');
    m.setStringVar(1, mq::compress(toAnsi(unicode)));
    m.SetVolltextWaren(1, "Waren");
    EXPECT_EQ(m.GetField(1, hvx_FormatField_Waren), QStringLiteral("Zürich Ж"));
}

TEST_F(GetFieldTest, SetVolltextWarenOnAMarkWithoutRecordStoresTheEmptyText) {
    // The scope's prompt records the error boxes raised while the list looks for the missing
    // record.
    testsupport::PromptScope prompts;
    m.setMarke(2, "ohne Record");
    m.SetVolltextWaren(2, "Waren");
    EXPECT_FALSE(prompts.prompt->requests().isEmpty()); // the in-house store was asked, and is not there
    // After the failed lookup the mark holds the compressed form of an empty text, which is not
    // the same as holding no variable part.
    EXPECT_EQ(m.StringVar(2), mq::compress(QByteArray()));
    EXPECT_EQ(m.GetField(2, hvx_FormatField_Waren), "");
    EXPECT_EQ(m.AnzMarken(), 2);
}

// An export reads the fields of one mark after the other from its record, decoded and cut
// once per mark: what each mark shows must not depend on the mark read before it, in
// either order, with and without Unicode texts, owners or a variable part.
TEST_F(GetFieldTest, RecordFieldsOfManyMarksDoNotDependOnTheOrderOfReading) {
    // The order inside the section is mark text, second mark text, goods. For mark 2 all three win
    // over the main fields and over the stored "Gespeichert".
    const QString unicodeTexts = QStringList{hexOf("München ☺"), hexOf("Zweite ☺"), hexOf("Zürich Ж")}.join(u'|');
    m.setStringVar(2, mq::compress(toAnsi(QStringList{mainFields({}), "", "", "", "", unicodeTexts}.join(u'\t'))));
    // Mark 3 has a variable part that unpacks to nothing, while mark 4 has none at all. Both must
    // show empty record fields, yet still give the filing date from their fixed part.
    m.setStringVar(3, mq::compress(QByteArray()));
    m.setMarke(4, "Ohne Record");
    for (qint32 k = 2; k <= 4; ++k) m.setStringFix(k, fixedPart());
    m.setMarke(2, "Gespeichert");
    m.setMarke(3, "Leer");
    // Unicode owners (the first the delivery address) beside plain ones, no delivery field.
    const QString unicodeOwners = QStringList{"1", hexOf("Łódź AG"), hexOf("Łódź"), hexOf("90-001"),
                                              hexOf("ul. 1"), hexOf("PL"), hexOf("1")}.join(u'|');
    m.setStringVar(5, mq::compress(toAnsi(
                          QStringList{mainFields({{27, ""}, {32, ""}}), "1", "", kOwners, "", "", unicodeOwners}.join(u'\t'))));
    m.setStringFix(5, fixedPart());
    m.setMarke(5, "Unicode-Inhaber");

    // Neighbouring entries deliberately draw on different sources, so a decoded record kept from
    // another mark would surface in at least one column.
    const hvx_Format_Fields fields[] = {hvx_FormatField_Markentext,   hvx_FormatField_hvxMarke,
                                        hvx_FormatField_Waren,        hvx_FormatField_Vertreter,
                                        hvx_FormatField_Land,         hvx_FormatField_Inhaber_Name,
                                        hvx_FormatField_ADatum,       hvx_FormatField_Inhaber_Ort,
                                        hvx_FormatField_Inhaber,      hvx_FormatField_Zustellanschrift,
                                        hvx_FormatField_Inhaber_Land};
    const QString firstOwner = "Erster\r\nStr1\r\nPLZ1 Ort1";
    // One row per mark, 1 to 5, with columns in the order of the fields array. For mark 5 the name
    // field shows the "Zustellanschrift: " prefix, while the two address blocks leave it out.
    const QStringList expected[] = {
        {"Marke\r\nText", "Stored Marke", "F7", "F5", "F10", "Erster", "15.03.2005", "Ort1", firstOwner,
         "Zustell\r\nStrZ\r\nPLZZ OrtZ", ""},
        {"München ☺", "Zweite ☺", "Zürich Ж", "F5", "F10", "", "15.03.2005", "", "", "F27", ""},
        {"", "Leer", "", "", "", "", "15.03.2005", "", "", "", ""},
        {"", "Ohne Record", "", "", "", "", "15.03.2005", "", "", "", ""},
        {"F3", "Unicode-Inhaber", "F7", "F5", "F10", "Zustellanschrift: Łódź AG", "15.03.2005", "Łódź",
         "Łódź AG\r\nul. 1\r\n90-001 Łódź", "Łódź AG\r\nul. 1\r\n90-001 Łódź", "PL"},
    };
    // Mark by mark, as an export row reads them.
    for (qint32 k = 1; k <= 5; ++k)
        for (size_t f = 0; f < std::size(fields); ++f)
            EXPECT_EQ(m.GetField(k, fields[f]), expected[k - 1].at(qsizetype(f))) << "mark " << k << ", field " << f;
    // Field by field, the marks alternating.
    for (size_t f = 0; f < std::size(fields); ++f)
        for (qint32 k = 5; k >= 1; --k)
            EXPECT_EQ(m.GetField(k, fields[f]), expected[k - 1].at(qsizetype(f))) << "mark " << k << ", field " << f;
}
