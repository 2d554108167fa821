/*
 * Loads one entry per table row and reads it back through the getters. Issue and page lose leading
 * zeros and then outer blanks, while type, heading and date keep theirs.
 */
#include "common/clsHistorie.h"

#include <gtest/gtest.h>

namespace {

TEST(clsHistorie, CleansIssueAndPageAndKeepsTheRest) {
    struct Case {
        QString heft, seite, wantHeft, wantSeite;
    };
    // Zeros go before blanks: "0 12" ends as "12", but the blank in " 0" shields its zero.
    const Case cases[] = {{"00", "007", "", "7"},    {" 0", "0 12", "0", "12"}, {"000", "000", "", ""},
                          {"0", " 12 ", "", "12"},  {" 17 ", "120", "17", "120"}};
    for (const Case& c : cases) {
        hvx::clsHistorie h;
        h.Load(" 1 ", " Eintragung ", " 01.02.2026 ", c.heft, c.seite, "  Marke eingetragen ");
        EXPECT_EQ(h.Heft(), c.wantHeft) << c.heft.toStdString();
        EXPECT_EQ(h.Seite(), c.wantSeite) << c.seite.toStdString();
        EXPECT_EQ(h.Typ(), " 1 ");
        EXPECT_EQ(h.Ueberschrift(), " Eintragung ");
        EXPECT_EQ(h.Datum(), " 01.02.2026 ");
        EXPECT_EQ(h.Text(), "Marke eingetragen");
    }
}

} // namespace
