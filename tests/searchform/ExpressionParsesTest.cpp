// Every expression the mask writes must parse in the search engine, and no value, however
// hostile, may change the structure the engine reads.

#include "MaskHarness.h"

#include "platform/ErrorPrompt.h"
#include "search/clsSearchProbe.h"

#include <gtest/gtest.h>
#include <random>

using namespace hvx;
using hvx::testing::Mask;

namespace {

struct FieldValues {
    const char* code;
    std::vector<const char*> ops;
    std::vector<const char*> values; // for list fields the list positions
};

// Values a user types, per field the engine knows.
const std::vector<FieldValues> kFields = {
    {"MAR", {"=", "==", "<>"}, {"Rot", "Blau Weiss", "Müller & Söhne", "O'Neil", "L'Oréal", "Rot-Weiss", "!!", "Café"}},
    {"MAR", {"~"}, {"Rot", "Blau Weiss", "Müller & Söhne", "O'Neil"}},
    {"MAR", {"="}, {"(Rot Weiss) OR (Blau)", "(A) OR (B) OR (C)"}},
    {"REG", {"IN"}, {"123", "123#456", "O'NEIL", "' OR '1'='1", "|", "(1)", ")(", "1 2", "#"}},
    // The engine refuses "==" for file numbers, although the row offers it.
    {"AKT", {"="}, {"30 2014 012345", "O'Neil", "AZ-1"}},
    {"VER", {"=", "=="}, {"Meier", "Alpha Beta", "O'Neil"}},
    {"INH", {"=", "=="}, {"Meier", "Alpha & Beta", "D'Arcy"}},
    {"FAR", {"="}, {"rot", "blau grün"}},
    {"INS", {"=="}, {"Hauptstr. 5"}},
    {"INP", {"=="}, {"80331"}},
    {"INO", {"=="}, {"München"}},
    {"ADA", {"=", "<", "<=", ">", ">=", "<>"}, {"01.02.2014", "%LASTRUN%-7", "%LASTRUN%", "1.2.14"}},
    {"VDA", {">="}, {"16.06.2014"}},
    {"EDA", {"<"}, {"%LASTRUN%+30"}},
    {"STA", {"<>"}, {"31.12.2013"}},
    {"STS", {"="}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
    {"WKL", {"="}, {"01.02.03", "5"}},
    {"IMG", {"="}, {"001.002", "7"}},
    {"CRY", {"IN", "NOT IN"}, {"DE, FR", "CH"}},
    {"TYP", {"=", "<>"}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
    {"CLA", {"IN", "NOT IN"}, {"9,42", "1-45", "3"}},
    {"VOC", {"="}, {"AEI", "Banane"}},
    {"WAR", {"=", "<>"}, {"Bier", "Bier Wein"}},
};

class EngineParse : public ::testing::Test {
protected:
    void SetUp() override { setErrorPrompt(std::make_shared<ScriptedPrompt>()); }
    void TearDown() override { setErrorPrompt(nullptr); }

    clsSearchProbe::Parse parse(const QString& expression) { return clsSearchProbe::parse(search, expression); }

    clsSearch search;
};

TEST_F(EngineParse, RandomRowsGiveExpressionsTheEngineParses) {
    std::mt19937 random(20140616);
    auto pick = [&random](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    int parsed = 0;
    for (int round = 0; round < 300; ++round) {
        const int rows = 1 + int(pick(7));
        QStringList strings;
        for (int r = 1; r <= rows; ++r) {
            const FieldValues& f = kFields[pick(kFields.size())];
            const QString andOr = r == 1 ? QString() : QString::number(pick(2));
            strings << andOr + u'|' + QLatin1String(f.code) + u'|' + QString::fromUtf8(f.ops[pick(f.ops.size())]) +
                           u'|' + QString::fromUtf8(f.values[pick(f.values.size())]);
        }
        Mask m(rows);
        const QString expression = m.run(strings);
        if (!m.mask.isValid() || expression.isEmpty()) continue;
        const auto p = parse(expression);
        EXPECT_EQ(p.errorCode, 0) << qPrintable(strings.join(u'\n')) << "\n=> " << qPrintable(expression);
        ++parsed;
    }
    EXPECT_GT(parsed, 250);
}

TEST_F(EngineParse, HostileValuesKeepTheStructure) {
    const char* hostile[] = {"O'NEIL", "' OR '1'='1", "|", "(", ")", "((x))", "') OR (MAR = 'X", "a' AND INH = 'b", "#"};
    for (const char* field : {"REG|IN", "MAR|==", "AKT|=", "INH|=", "INH|==", "MAR|~"}) {
        const QString plain = QStringLiteral("|%1|Plain").arg(QLatin1String(field));
        Mask reference(2);
        const auto expected = parse(reference.run({plain, "0|CLA|IN|9"}));
        ASSERT_EQ(expected.errorCode, 0);
        const qint32 fieldNumber = clsSearchProbe::fieldNumber(QString::fromLatin1(field).left(3));
        for (const char* value : hostile) {
            Mask m(2);
            const QString row = QStringLiteral("|%1|%2").arg(QLatin1String(field), QString::fromUtf8(value));
            const QString expression = m.run({row, "0|CLA|IN|9"});
            if (!m.mask.isValid()) continue; // refused by the row's check: nothing is searched
            const auto p = parse(expression);
            EXPECT_EQ(p.errorCode, 0) << qPrintable(row) << " => " << qPrintable(expression);
            // Terms of the field only (a value may give one per word, or none when cleaning
            // empties it), joined by AND, then the class term: no OR, no bracket, no other field.
            const qint32 n = clsSearchProbe::termAnzahl(search);
            ASSERT_GE(n, 1) << qPrintable(expression);
            EXPECT_EQ(clsSearchProbe::feld(search, n), clsSearchProbe::fieldNumber(QStringLiteral("CLA")));
            for (qint32 i = 1; i < n; ++i) {
                EXPECT_EQ(clsSearchProbe::feld(search, i), fieldNumber) << qPrintable(expression);
                EXPECT_EQ(clsSearchProbe::verknuepfung(search, i + 1), QStringLiteral("AND")) << qPrintable(expression);
            }
            // A quoted ") OR (" keeps one pair of brackets around the whole (harmless).
            EXPECT_FALSE(p.formel.contains(QStringLiteral("OR"))) << qPrintable(expression);
            EXPECT_LE(p.formel.count(u'('), 1) << qPrintable(expression);
        }
    }
}

} // namespace
