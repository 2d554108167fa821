/*
 * Checks how jetsql::translate turns Jet SQL into text for SQLite: dates, TOP, Len, & and the
 * spelling of names change, while what stands inside quotes keeps its meaning. A table of Case
 * pairs feeds one parameterized test, which passes lookup to translate as the source of stored
 * names. The date helper isoDate has a test of its own and answers unusable text with an empty
 * string.
 */
#include "platform/JetSql.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

struct Case {
    const char* jet;
    const char* sqlite;
};

// The keys are in upper case because id is folded before the search, so "t_ähnlich" and
// "T_ÄHNLICH" both give "t_Ähnlich". An unlisted name gives a null string, and the cases expect it
// to stay as written.
QString lookup(const QString& id) {
    static const QHash<QString, QString> names{
        {"T_ÄHNLICH", "t_Ähnlich"}, {"ÄHNLICH", "Ähnlich"}, {"T_LÄNDER", "t_Länder"}, {"GEÄNDERT", "Geändert"}};
    return names.value(id.toUpper());
}

// GoogleTest finds this through the namespace of Case, so the two must stay together.
void PrintTo(const Case& c, std::ostream* os) { *os << c.jet; }

class JetSqlTranslate : public testing::TestWithParam<Case> {};

TEST_P(JetSqlTranslate, RewritesOnlyOutsideLiterals) {
    EXPECT_EQ(jetsql::translate(QString::fromUtf8(GetParam().jet), lookup), QString::fromUtf8(GetParam().sqlite));
}

// A TOP count moves to the end of its own select: "TOP 2" inside parentheses becomes "LIMIT 2"
// before the closing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetSqlTranslate,
    testing::Values(
        Case{"WHERE (t_Marke.ADatum>=#01/31/2005#)", "WHERE (t_Marke.ADatum>='2005-01-31')"},
        Case{"ADatum >= #1/2/2005# AND EDatum < #12/31/1999#", "ADatum >= '2005-01-02' AND EDatum < '1999-12-31'"},
        Case{"Marke = '#01/31/2005#'", "Marke = '#01/31/2005#'"},
        Case{"Marke LIKE '#5'", "Marke LIKE '#5'"},
        Case{"x = #13/45/2005#", "x = #13/45/2005#"},
        Case{"select top 1 * from t_identisch", "select * from t_identisch LIMIT 1"},
        Case{"SELECT top 5000 t_Marke.ID from t_Marke where ID in (SELECT A.ID FROM A)",
             "SELECT t_Marke.ID from t_Marke where ID in (SELECT A.ID FROM A) LIMIT 5000"},
        Case{"SELECT TOP 5000 W01.ID FROM t_Identisch as W01 WHERE (W01.Identisch='A') Order By Len(W01.Identisch)",
             "SELECT W01.ID FROM t_Identisch as W01 WHERE (W01.Identisch='A') Order By length(W01.Identisch) LIMIT 5000"},
        Case{"SELECT ID FROM t WHERE ID IN (SELECT DISTINCT TOP 2 ID FROM u ORDER BY ID) AND x=1",
             "SELECT ID FROM t WHERE ID IN (SELECT DISTINCT ID FROM u ORDER BY ID LIMIT 2) AND x=1"},
        Case{"SELECT Top FROM t", "SELECT Top FROM t"},
        Case{"Order By Len (A01.Ähnlich)", "Order By length (A01.Ähnlich)"},
        Case{"SELECT t.Len, Lens FROM t WHERE x = 'Len(' ", "SELECT t.Len, Lens FROM t WHERE x = 'Len(' "},
        Case{"Marke = 'it''s TOP 5 & #01/01/2000#'", "Marke = 'it''s TOP 5 & #01/01/2000#'"},
        Case{"Marke = \"say \"\"it's\"\"\"", "Marke = 'say \"it''s\"'"},
        Case{"a & b", "a || b"},
        Case{"select * from t_ähnlich where id = '1'", "select * from t_Ähnlich where id = '1'"},
        Case{"SELECT A01.ID, A01.ähnlich FROM T_ÄHNLICH as A01", "SELECT A01.ID, A01.Ähnlich FROM t_Ähnlich as A01"},
        Case{"select [ID] from [t_länder] where [Geändert] > 1", "select [ID] from [t_Länder] where [Geändert] > 1"},
        Case{"select Übersetzung from t_Wort", "select Übersetzung from t_Wort"},
        Case{"SELECT x FROM t WHERE a = 'unterminated", "SELECT x FROM t WHERE a = 'unterminated"}));

// The order is month, day, four-digit year: "1/3/2005" is 3 January, and "31/01/2005" fails for
// lack of a month 31.
TEST(JetSqlIsoDate, AcceptsOnlyCalendarShapes) {
    EXPECT_EQ(jetsql::isoDate("01/31/2005"), "2005-01-31");
    EXPECT_EQ(jetsql::isoDate("1/3/2005"), "2005-01-03");
    EXPECT_EQ(jetsql::isoDate("31/01/2005"), "");
    EXPECT_EQ(jetsql::isoDate("01/31/05"), "");
    EXPECT_EQ(jetsql::isoDate("a/b/c"), "");
}

} // namespace
