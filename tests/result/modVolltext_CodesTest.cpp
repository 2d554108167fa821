// Expansion of coded markers in history notes.

#include "result/model/modVolltext.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace hvx::modVolltext;

namespace {

// RTF control words: \par ends the paragraph, \li250 indents it by 250 twips and \b switches to
// bold. Codes 1 and 2 differ only in the bold.
const QString kLayout1 = QStringLiteral("\\par\\li250\\b");
const QString kLayout2 = QStringLiteral("\\par\\li250");

// The placeholder for an absent code cannot be confused with an entry whose text is empty.
QString entryText(CodeTableKind kind, const QString& code) {
    for (const CodeEntry& e : CodeTable(kind))
        if (e.code == code) return e.text;
    return QStringLiteral("<missing>");
}

} // namespace

TEST(modVolltextCodes, FirstExpansionFillsAllThreeTables) {
    // Run first in this executable's order or not: counts hold either way.
    ExpandCodes(QStringLiteral("»1»"), QStringLiteral("CH"));
    // The tables are filled as a side effect of ExpandCodes, all three at once, although register
    // CH needs only the international one.
    EXPECT_EQ(CodeTable(CodeTableKind::International).size(), 288);
    EXPECT_EQ(CodeTable(CodeTableKind::Community).size(), 183);
    EXPECT_EQ(CodeTable(CodeTableKind::German).size(), 221);
    // Filling again must not append the entries a second time.
    FillCodeTables();
    EXPECT_EQ(CodeTable(CodeTableKind::International).size(), 288);
}

TEST(modVolltextCodes, TablesHoldTheirCodesInOrder) {
    // Filled here as well, so that the test also holds when it is run alone.
    FillCodeTables();
    for (CodeTableKind kind :
         {CodeTableKind::International, CodeTableKind::Community, CodeTableKind::German}) {
        const QList<CodeEntry> t = CodeTable(kind);
        QSet<QString> codes;
        for (const CodeEntry& e : t)
            codes.insert(e.code);
        // The set drops repeated codes, so equal sizes mean that no code occurs twice. A duplicate
        // would leave open which text a marker gets.
        EXPECT_EQ(codes.size(), t.size()) << "codes are unique";
        // The layout codes 1 to 8 lead every table; the numbered notes start at index 8.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(t.at(i).code, QString::number(i + 1));
        EXPECT_EQ(t.at(0).text, kLayout1);
        EXPECT_EQ(t.at(3).text, QStringLiteral("{\\li250\\par\\b "));
        EXPECT_FALSE(codes.contains("9"));
    }
    const QList<CodeEntry> ir = CodeTable(CodeTableKind::International);
    // The international notes below 10 carry a leading zero, which keeps note "01" apart from
    // layout code "1". Codes are therefore compared as text, not as numbers.
    EXPECT_EQ(ir.at(8).code, "01");
    EXPECT_EQ(ir.at(16).code, "09");
    EXPECT_EQ(ir.at(17).code, "10");
    EXPECT_EQ(ir.last().code, "281");
    const QList<CodeEntry> eu = CodeTable(CodeTableKind::Community);
    EXPECT_EQ(eu.at(8).code, "10");
    EXPECT_EQ(eu.at(9).code, "12");
    // Index 9 holds 12, so 119 is at index 9 + 107 = 116 and 164 follows at 117. The community
    // table is not in numeric order: its last code, 163, is smaller.
    EXPECT_EQ(eu.at(9 + 108).code, "164"); // after 12..119 comes 164
    EXPECT_EQ(eu.last().code, "163");
    for (const CodeEntry& e : eu)
        EXPECT_NE(e.code, "11");
    const QList<CodeEntry> de = CodeTable(CodeTableKind::German);
    EXPECT_EQ(de.at(8).code, "10");
    // The eight layout codes and the 213 numbers from 10 to 222 add up to the 221 entries counted
    // above.
    EXPECT_EQ(de.last().code, "222");
}

TEST(modVolltextCodes, KnownTextsAndSharedTexts) {
    FillCodeTables();
    EXPECT_EQ(entryText(CodeTableKind::International, "188"), "Inhaber  ");
    // Codes are unique but texts are not, so a text cannot be traced back to one code.
    for (const char* c : {"191", "201", "202", "203"})
        EXPECT_EQ(entryText(CodeTableKind::International, c), "Vertreter") << c;
    EXPECT_EQ(entryText(CodeTableKind::Community, "164"), "Widerspruchsnummer:");
    EXPECT_EQ(entryText(CodeTableKind::German, "31"),
              "Dingliche Rechte, Zwangsvollstreckung, Konkursverfahren");
    EXPECT_TRUE(entryText(CodeTableKind::German, "13").endsWith(u"auf die Marke"));
    EXPECT_TRUE(entryText(CodeTableKind::International, "01").contains(u"Artikel  6(4)"));
}

TEST(modVolltextCodes, Expansion) {
    struct Case {
        const char* text;
        const char* reg;
        QString expected;
    };
    // A marker in » becomes the bare text, one in « becomes " (text)" with a blank of its own,
    // hence the two blanks after "für" in the first case. The register picks the table: 170 is a
    // country for IR and a heading for EU, and 222 is known for DE and DD but not for EU, where
    // the marker stays. Adjacent markers each need their own pair of signs.
    const Case cases[] = {
        {"Schutz für «170«", "IR", "Schutz für  (Deutschland)"},
        {"»170»", "IR", "Deutschland"},
        {"»170»", "R", "Deutschland"},
        {"»222»", "DE", "Heft"},
        {"»222»", "DD", "Heft"},
        {"»222»", "EU", "»222»"},
        {"»170»", "EU", "Widersrechender:"},
        {"»1»»2»", "IR", kLayout1 + kLayout2},
        {"»1»»2»", "DE", kLayout1 + kLayout2},
        {"»1»»2»", "EU", kLayout1 + kLayout2},
        {"«1«", "EU", " (" + kLayout1 + ")"},
        {"»22»", "IR", "»22»"},
        {"»9»", "IR", "»9»"},
        {"»9»", "DE", "»9»"},
        {"»9»", "EU", "»9»"},
        {"ohne Marken", "IR", "ohne Marken"},
        {"", "DE", ""},
        {"»232» und »185»", "CH", "Schweiz und Frankreich"},
        {"»281»", "", "Kuba"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandCodes(QString::fromUtf8(c.text), QString::fromUtf8(c.reg)), c.expected)
            << c.text << " " << c.reg;

    // »01» is note 01, »1» the layout code 1.
    EXPECT_TRUE(
        ExpandCodes(QStringLiteral("»01»"), "IR").startsWith(u"Löschung auf Antrag eines Herkunftsamtes"));
    EXPECT_EQ(ExpandCodes(QStringLiteral("»1»"), "IR"), kLayout1);
}

// The comparison is exact in case and blanks: "de", "eu" and " DE" all fall through to the
// international table.
TEST(modVolltextCodes, RegisterValuesSelectTablesExactly) {
    // Only "DE"/"DD" and "EU" have tables of their own; everything else reads the
    // international one, where 64 is a refusal note and 170 a country.
    for (const char* reg : {"de", "", "R", "CH", "AT", " DE", "eu"})
        EXPECT_EQ(ExpandCodes(QStringLiteral("»64»"), reg), "Schutzversagung für Deutschland") << reg;
    EXPECT_EQ(ExpandCodes(QStringLiteral("»64»"), "DE"), "»64»"); // unknown text: marker kept
}

TEST(modVolltextCodes, CodesWithoutKnownTextKeepTheirMarkers) {
    for (const CodeEntry& e : CodeTable(CodeTableKind::International)) {
        // An entry can be in the table without its text being known, so finding a code is not
        // enough to replace its marker.
        if (e.known) continue;
        const QString marker = QChar(0xBB) + e.code + QChar(0xBB);
        EXPECT_EQ(ExpandCodes(marker, "IR"), marker);
        // One such entry is enough; the loop ends at the first.
        break;
    }
}
