// The server dialect of the search statements: names in lower case, umlauts included,
// literals untouched except LIKE patterns, TOP as LIMIT, Jet dates day first.

#include "platform/ServerSql.h"

#include <gtest/gtest.h>

namespace {

// Pairs one Jet statement with the exact text translate must return for it. The whole strings are
// compared, so spacing and letter case count as well.
struct Case {
    const char* jet;
    const char* server;
};

TEST(ServerSqlTest, TranslatesTheJetDialect) {
    // A rewrite depends on where it stands: the inner TOP 3 becomes LIMIT 3 inside its own
    // parentheses, while the outer TOP 5000 moves to the very end. [ID] just loses its brackets,
    // [t_Marke Alt] needs double quotes for its space, and [x] inside a literal stays.
    const Case cases[] = {
        {"SELECT [ID] FROM t_Länder WHERE LDE<>0", "select id from t_länder where lde<>0"},
        {"SELECT TOP 5 ID FROM t_Marke", "select id from t_marke LIMIT 5"},
        {"SELECT top 5000 t_Marke.ID from t_Marke where ID in (SELECT DISTINCT TOP 3 ID FROM t_Wort)",
         "select t_marke.id from t_marke where id in (select distinct id from t_wort LIMIT 3) LIMIT 5000"},
        {"SELECT ID FROM t_Marke WHERE Len(Marke) > 3", "select id from t_marke where length(marke) > 3"},
        {"SELECT ID FROM t_Marke WHERE ADatum >= #03/14/2005#", "select id from t_marke where adatum >= '14.03.2005'"},
        {"SELECT ID FROM t_Marke WHERE Marke = 'O''Neil ÄRGER [x]'",
         "select id from t_marke where marke = 'O''Neil ÄRGER [x]'"},
        {"SELECT ID FROM t_Wort WHERE Identisch LIKE 'AB[%]C[_]D%' OR Ähnlich LIKE 'a\\b'",
         "select id from t_wort where identisch like 'AB\\%C\\_D%' or ähnlich like 'a\\\\b'"},
        {"SELECT Marke & \"x\" FROM [t_Marke Alt]", "select marke || 'x' from \"t_marke alt\""},
        {"SELECT ID FROM t_Marke WHERE [id]=? OR [id]=?", "select id from t_marke where id=? or id=?"},
        {"SELECT * FROM Index_DE.dbo.t_Inhaber WHERE [ID] = ? AND Lfd = 1",
         "select * from index_de.t_inhaber where id = ? and lfd = 1"},
    };
    // A mismatch does not end the loop, so one run shows all failing statements, each with its Jet
    // text.
    for (const Case& c : cases)
        EXPECT_EQ(hvx::serversql::translate(QString::fromUtf8(c.jet)), QString::fromUtf8(c.server)) << c.jet;
}

} // namespace
