// A group of terms that names no condition would find every mark of a register: both
// executions refuse it before any statement runs, with a text that names the term as it
// was written (and the register where that matters), and leave no hit of the searched
// register behind, while the hits of other registers stay.

#include "SqlProbe.h"
#include "TinyEdition.h"

#include "platform/ErrorPrompt.h"

#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace nocondition {

enum class Mode { Join, TermByTerm };

int entriesInSlots(clsSearch& s, int from, int to) {
    int n = 0;
    for (int i = from; i <= to; ++i) n += clsSearchSqlProbe::slot(s, i).Count();
    return n;
}

QStringList sortedKeys(clsSearch& s, int slot) {
    QStringList keys;
    hvx::clsCollection& list = clsSearchSqlProbe::slot(s, slot);
    for (qint32 k = 1; k <= list.Count(); ++k) keys << list.Key(k);
    keys.sort();
    return keys;
}

void run(clsSearch& s, Mode mode, const QString& expression) {
    // A blank expression must not fall back on the term an earlier search left.
    s.setSuchstring(QString());
    if (mode == Mode::Join) s.ExecuteJoin(1, expression);
    else s.Execute(1, expression);
}

class NoConditionTest : public ::testing::Test {
protected:
    void SetUp() override { hvx::setErrorPrompt(prompt); }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
};

const QString kNoTerm = QStringLiteral("Mindestens 1 Suchbegriff muß eingegeben werden!");

QString noWordInGroupText(const QString& term) {
    return QStringLiteral("Ungültiger Suchbegriff <") + term +
           QStringLiteral(">: Jede Wortgruppe in Klammern enthält mindestens ein Wort, und hinter jedem \"!\" steht "
                          "das Wort, das nicht vorkommen soll, z. B. (ROT !BLAU) OR (GELB)");
}


TEST_F(NoConditionTest, AGroupWithoutAConditionIsRefusedAndLeavesNoHits) {
    struct Case {
        const char* expression;
        int bestand;
        QString text; // ErrorDescription
    };
    const auto named = [](const char* term) { return u'<' + QString::fromUtf8(term) + QStringLiteral("> schränkt die Suche nicht ein"); };
    // A word value that names no word says so.
    const auto noWord = [&named](const char* term) {
        return named(term) + QStringLiteral(": der Wert enthält kein Wort, nach dem gesucht werden kann");
    };
    // So does a mark value's group or "!" whose word went, as the search form's row does.
    const auto noWordInGroup = [](const char* term) { return noWordInGroupText(QString::fromUtf8(term)); };
    const auto namedIn = [](const char* term, const char* bestand) {
        return u'<' + QString::fromUtf8(term) + QStringLiteral("> schränkt die Suche im Bestand ") +
               QString::fromUtf8(bestand) + QStringLiteral(" nicht ein");
    };
    const Case cases[] = {
        {"MAR", 15, named("MAR")},
        {"inh", 15, named("inh")},
        {"MAR = 'ROT' AND VER", 15, named("VER")},
        {"GES = 'X'", 15, named("GES = 'X'")},
        {"ges=\"x\"", 15, named("ges=\"x\"")},
        {"TYP = 'Z'", 15, named("TYP = 'Z'")},
        {"TYP <> 'FM'", 15, named("TYP <> 'FM'")},
        {"VHE IN '2005'", 15, named("VHE IN '2005'")},
        {"(MAR = 'ROT') OR (GES = 'X')", 15, named("GES = 'X'")},
        {"(MAR = 'ROT' AND GES == 'X') OR (MAR = 'BLAU')", 15, named("GES == 'X'")},
        {"MAR = 'ROT' AND TYP = 'Q' AND CLA IN '25'", 15, named("TYP = 'Q'")},
        {"", 15, kNoTerm},
        {"   ", 15, kNoTerm},
        {"()", 15, kNoTerm},
        {"(MAR = 'ROT') OR ()", 15, kNoTerm},
        {"(MAR = 'ROT') OR ( )", 15, kNoTerm},
        // A country term restricts the international register only.
        {"CRY IN 'FR'", 15, namedIn("CRY IN 'FR'", "DE")},
        {"(MAR = 'ROT') OR (CRY IN 'FR')", 15, namedIn("CRY IN 'FR'", "DE")},
        {"CRY NOT IN 'FR, DE'", 45, namedIn("CRY NOT IN 'FR, DE'", "EU")},
        // A vowel sequence without vowels would take every word.
        {"VOC = 'BCD'", 15, named("VOC = 'BCD'")},
        {"MAR = 'ROT' AND voc = 'st'", 15, named("voc = 'st'")},
        // A word value of characters no word holds names no word: it would search for none.
        {"INH = '&'", 15, noWord("INH = '&'")},
        {"MAR = 'ROT' AND VER = ' & . '", 15, noWord("VER = ' & . '")},
        {"(MAR = 'ROT') OR (FAR = '-/-' AND MAR = 'BLAU')", 15, noWord("FAR = '-/-'")},
        {"MAR = '&' OR WAR = 'KAFFEE'", 15, noWord("MAR = '&'")},
        {"MAR ~ '...' AND CLA IN '25'", 15, noWord("MAR ~ '...'")},
        // A group or a "!" of a mark value whose word went: the group would hold for every
        // mark, the "!" leave out an empty word (every mark again).
        {"MAR = '(&)'", 15, noWordInGroup("MAR = '(&)'")},
        {"MAR = '(!&)'", 15, noWordInGroup("MAR = '(!&)'")},
        {"MAR = '(ROT)(!&)'", 15, noWordInGroup("MAR = '(ROT)(!&)'")},
        // Named as the search cuts the groups, an OR inside the quotes written as ") (".
        {"MAR = '(ROT) OR ( . )' AND CLA IN '25'", 15, noWordInGroup("MAR = '(ROT) ( . )'")},
        {"MAR = '(ROT !&)'", 15, noWordInGroup("MAR = '(ROT !&)'")},
        {"MAR = '!&'", 15, noWordInGroup("MAR = '!&'")},
        {"MAR = 'ROT' AND MAR = 'BLAU !'", 15, noWordInGroup("MAR = 'BLAU !'")},
        {"MAR = '(ROT)(!&)'", 45, noWordInGroup("MAR = '(ROT)(!&)'")},
        {"MAR = 'ROT !'", 45, noWordInGroup("MAR = 'ROT !'")},
        // The register of the word-table layout.
        {"GES = 'X'", 45, named("GES = 'X'")},
        {"WAR = ', ;'", 45, noWord("WAR = ', ;'")},
        {"VOC = 'RST'", 45, named("VOC = 'RST'")},
        {"MAR = 'ROT' AND TYP = 'Z'", 45, named("TYP = 'Z'")},
    };
    for (const Mode mode : {Mode::Join, Mode::TermByTerm}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.expression + "\" in " + std::to_string(c.bestand) +
                         (mode == Mode::Join ? " (joined)" : " (term by term)"));
            clsSearch s;
            s.setIndexpath(tinyedition::folder());
            s.FileSet(QStringLiteral("35"));
            run(s, mode, QStringLiteral("MAR = 'ROT'"));
            ASSERT_EQ(s.ErrorCode(), 0);
            // The register searched before, so that its list holds marks the refusal must not keep.
            s.FileSet(QString::number(c.bestand));
            run(s, mode, QStringLiteral("MAR = 'BLAU'"));
            ASSERT_GT(entriesInSlots(s, c.bestand, c.bestand + 9), 0);

            run(s, mode, QString::fromUtf8(c.expression));
            EXPECT_EQ(s.ErrorCode(), clsSearch::ErrNoCondition);
            EXPECT_TRUE(clsSearch::isParseError(s.ErrorCode()));
            EXPECT_EQ(s.ErrorDescription(), c.text);
            EXPECT_EQ(entriesInSlots(s, c.bestand, c.bestand + 9), 0);
            EXPECT_EQ(sortedKeys(s, 35), (QStringList{QStringLiteral("IR2001"), QStringLiteral("IR2002")}));
        }
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

// The terms beside the refused ones still run where they restrict: a country term in the
// international register, and beside another condition elsewhere (where it drops out).
TEST_F(NoConditionTest, ACountryTermRunsWhereItRestricts) {
    struct Case {
        const char* expression;
        int bestand;
        QStringList ids;
    };
    const QStringList allRed = tinyedition::idsWhere(15, [](const tinyedition::Mark& m) {
        return m.marke.split(u' ').contains(QStringLiteral("ROT"));
    });
    const Case cases[] = {
        {"CRY IN 'FR'", 35, tinyedition::idsWhere(35, [](const tinyedition::Mark& m) { return m.laender.contains(QStringLiteral("FR")); })},
        {"MAR = 'ROT' AND CRY IN 'FR'", 15, allRed},
        {"(MAR = 'ROT') OR (MAR = 'ROT' AND CRY IN 'FR')", 15, allRed},
    };
    for (const Mode mode : {Mode::Join, Mode::TermByTerm}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.expression) + (mode == Mode::Join ? " (joined)" : " (term by term)"));
            ASSERT_FALSE(c.ids.isEmpty());
            clsSearch s;
            s.setIndexpath(tinyedition::folder());
            s.FileSet(QString::number(c.bestand));
            run(s, mode, QString::fromUtf8(c.expression));
            EXPECT_EQ(s.ErrorCode(), 0) << qPrintable(s.ErrorDescription());
            EXPECT_EQ(sortedKeys(s, c.bestand), c.ids);
        }
    }
}

// The refusal the server mode checks before it searches: the same rule, for registers named
// or not yet named (then a country term counts as a condition).
TEST(NetExpressionRefusal, NamesTheTermOfAGroupWithoutACondition) {
    struct Case {
        const char* expression;
        QList<int> registers;
        QString text;
    };
    const Case cases[] = {
        {"GES = 'X'", {}, QStringLiteral("<GES = 'X'> schränkt die Suche nicht ein")},
        {"(MAR = 'A') OR (typ = 'z')", {}, QStringLiteral("<typ = 'z'> schränkt die Suche nicht ein")},
        {"(MAR = 'A') OR ( )", {}, kNoTerm},
        {"  ", {15}, kNoTerm},
        {"CRY IN 'FR'", {}, QString()},
        {"CRY IN 'FR'", {35}, QString()},
        {"CRY IN 'FR'", {35, 15}, QStringLiteral("<CRY IN 'FR'> schränkt die Suche im Bestand DE nicht ein")},
        {"MAR = 'A' AND CRY IN 'FR'", {15}, QString()},
        {"MAR = 'A'", {15}, QString()},
        {"MAR = '(ROT)(!&)'", {15}, noWordInGroupText(QStringLiteral("MAR = '(ROT)(!&)'"))},
        // What the parser refuses is the parser's to report.
        {"XYZ = 'A' AND GES = 'X'", {}, QString()},
        {"MAR = 'A') OR (GES = 'X'", {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(clsSearch::NetExpressionRefusal(QString::fromUtf8(c.expression), c.registers), c.text);
    }
}

} // namespace nocondition
