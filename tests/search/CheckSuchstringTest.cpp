// What the search would refuse, asked before it runs: for every expression and register
// choice the check answers with the code and text the search itself leaves, on both
// executions, and touches nothing the search would keep (the hit lists, the registers
// chosen, the expression stored) and shows no box.

#include "SqlProbe.h"
#include "TinyEdition.h"

#include "platform/ErrorPrompt.h"

#include <gtest/gtest.h>

using hvx::clsSearch;
using hvx::clsSearchSqlProbe;

namespace checksuchstring {

enum class Mode { Join, TermByTerm };

class CheckSuchstringTest : public ::testing::Test {
protected:
    void SetUp() override { hvx::setErrorPrompt(prompt); }
    void TearDown() override { hvx::setErrorPrompt(nullptr); }
    std::shared_ptr<hvx::ScriptedPrompt> prompt = std::make_shared<hvx::ScriptedPrompt>();
};

QString files(const QList<int>& codes) {
    QString out;
    for (int code : codes) out += QString::number(code);
    return out;
}

TEST_F(CheckSuchstringTest, AnswersAsTheSearchWould) {
    struct Case {
        QString expression;
        QList<int> registers;
        int refused; // 1 by both executions, 0 by neither, -1 by one of them
    };
    const Case cases[] = {
        {"MAR = 'ROT'", {15, 35}, 0},
        {"(MAR = 'ROT') OR (MAR = 'BLAU')", {15, 45}, 0},
        {"MAR = 'ROT' AND CLA IN '25'", {15}, 0},
        {"MAR = 'ROT' AND CRY IN 'FR'", {15, 35}, 0},
        {"CRY IN 'FR'", {35}, 0},
        {"ID=DE1,IR2001", {15}, -1}, // an id list: the joined execution's only
        // No condition, in every register or in one of them.
        {"GES = 'X'", {15}, 1},
        {"MAR = 'ROT' AND TYP = 'FM'", {15, 35}, 1},
        {"CRY IN 'FR'", {35, 15}, 1},
        {"(MAR = 'ROT') OR (CRY IN 'FR')", {15}, 1},
        {"", {15}, 1},
        {"()", {45}, 1},
        // What the parser refuses.
        {"XYZ = 'ROT'", {15}, 1},
        {"MAR ~ '*ROT'", {15}, 1},
        {"MAR = 'ROT' AND ADA > '32.13.2000'", {15}, 1},
        {"MAR = 'ROT", {15}, 1},
        {"MAR = 'ROT' OR MAR = 'BLAU'", {15}, -1},
        // Term by term an OR run is searched as groups of its own: one that names no
        // condition in the register is refused there, as a group of its own would be.
        {"MAR = 'ROT' OR CRY IN 'FR'", {15}, -1},
        // A whole text with brackets and "or": cut into groups exactly where the search cuts.
        {"MAR == '(Tag) or (Nacht)'", {15}, -1},
        {"(MAR == '(Tag) OR (Nacht)') OR (MAR = 'ROT')", {15, 35}, -1},
        {"(MAR = 'ROT') OR (MAR = 'BLAU'", {15}, 1},
        {"MAR = 'ROT') OR (MAR = 'BLAU')", {15}, 1},
        {"STS = '1*'", {15}, 1},
        {"CLA IN '77'", {15}, 1},
        // Beyond what a statement can hold, and a statement from outside.
        {"MAR = '" + QString(20001, u'A') + "'", {15}, 1},
        {"select * from t_Marke; delete from t_Marke", {15}, 1},
    };
    for (const Mode mode : {Mode::Join, Mode::TermByTerm}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expression.left(60).toStdString() + " in " + files(c.registers).toStdString() +
                         (mode == Mode::Join ? " (joined)" : " (term by term)"));
            // What the search says.
            clsSearch searched;
            searched.setIndexpath(tinyedition::folder());
            searched.FileSet(files(c.registers));
            searched.setSuchstring(QString());
            if (mode == Mode::Join) searched.ExecuteJoin(1, c.expression);
            else searched.Execute(1, c.expression);
            // A refused expression is refused as the search refuses it, whatever the code.
            if (c.refused >= 0) {
                ASSERT_EQ(searched.ErrorCode() != 0, c.refused == 1) << searched.ErrorDescription().toStdString();
            }

            // What the check says, on an object that searched before.
            clsSearch s;
            s.setIndexpath(tinyedition::folder());
            s.FileSet(QStringLiteral("15"));
            s.ExecuteJoin(1, QStringLiteral("MAR = 'BLAU'"));
            ASSERT_EQ(s.ErrorCode(), 0);
            const qint32 kept = clsSearchSqlProbe::slot(s, 15).Count() + clsSearchSqlProbe::slot(s, 16).Count() +
                                clsSearchSqlProbe::slot(s, 17).Count();
            ASSERT_GT(kept, 0);
            const QString stored = s.Suchstring();
            prompt->clear();
            EXPECT_EQ(s.CheckSuchstring(c.expression, c.registers, mode == Mode::Join), searched.ErrorCode());
            EXPECT_EQ(s.ErrorCode(), searched.ErrorCode());
            EXPECT_EQ(s.ErrorDescription(), searched.ErrorDescription());
            EXPECT_TRUE(prompt->requests().isEmpty()) << "the check shows no box";
            EXPECT_EQ(clsSearchSqlProbe::slot(s, 15).Count() + clsSearchSqlProbe::slot(s, 16).Count() +
                          clsSearchSqlProbe::slot(s, 17).Count(),
                      kept);
            EXPECT_TRUE(s.File(15));
            EXPECT_FALSE(s.File(35));
            EXPECT_EQ(s.Suchstring(), stored);
        }
    }
}

// A group's OR runs are searched one by one, however many combinations of them it
// allows: an expression is refused only beyond the terms one search takes as written
// (every alternative counts once), joined and term by term alike, before anything runs.
TEST_F(CheckSuchstringTest, AnExpressionIsRefusedOnlyBeyondTheTermLimitAsWritten) {
    const struct {
        int runs;
        qint32 code;
    } cases[] = {{2, 0}, {9, 0}, {249, 0}, {250, clsSearch::ErrExpressionTooLong}};
    for (const bool join : {false, true}) {
        for (const auto& c : cases) {
            const QString expression = QStringLiteral("MAR = 'ROT' AND ") +
                                       QStringList(c.runs, QStringLiteral("(STS = '1' OR STS = '2')")).join(QStringLiteral(" AND "));
            SCOPED_TRACE(std::to_string(c.runs) + (join ? " runs, joined" : " runs, term by term"));
            clsSearch s;
            s.setIndexpath(tinyedition::folder());
            s.FileSet(QStringLiteral("15"));
            if (join) s.ExecuteJoin(1, expression);
            else s.Execute(1, expression);
            EXPECT_EQ(s.ErrorCode(), c.code) << s.ErrorDescription().toStdString();
            EXPECT_EQ(s.CheckSuchstring(expression, {15}, join), c.code);
        }
    }
    EXPECT_TRUE(prompt->requests().isEmpty());
}

} // namespace checksuchstring
