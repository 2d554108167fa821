/*
 * Tests the table that maps menu items to grouping, sorting and filter values, and the three
 * setters that apply such a value. A setter changes the result or the filter and reports through
 * its ports, which a Recorder counts, so a test can tell a real change from a call that did
 * nothing.
 */
#include "main/browser/GruppierungSortierung.h"

#include "MergeFixture.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::GruppierungSortierung;

namespace {

// The lambdas from ports() point back to this object, so it must outlive them. For each menu item
// only the last tick state is kept.
struct Recorder {
    int builds = 0;
    int blanks = 0;
    QHash<QString, bool> checks;
    Ports ports() {
        return {[this] { ++builds; }, [this] { ++blanks; }, [this](const QString& item, bool on) { checks[item] = on; }, {}};
    }
    QStringList checked() const {
        QStringList out;
        for (auto it = checks.cbegin(); it != checks.cend(); ++it)
            if (it.value()) out << it.key();
        // QHash has no fixed order, so the names are sorted before they are compared.
        out.sort();
        return out;
    }
};

TEST(GruppierungSortierungTest, ItemsAndTheirValues) {
    EXPECT_EQ(ItemOf("mnuGroupFile")->value, 1);
    EXPECT_EQ(ItemOf("mnuPopGroupHit")->value, 4);
    EXPECT_EQ(ItemOf("mnuPopGroupSimilarity")->value, 3);
    EXPECT_EQ(ItemOf("mnuGroupOwner")->value, 2);
    EXPECT_EQ(ItemOf("mnuSortOwner")->value, 8);
    EXPECT_EQ(ItemOf("mnuPopSortFundstelle")->value, 6);
    EXPECT_EQ(ItemOf("mnuSortAnswer")->befehl, Befehl::Sortierung);
    EXPECT_EQ(ItemOf("mnuViewUnsigned")->value, 4);
    EXPECT_EQ(ItemOf("mnuViewYes")->befehl, Befehl::Filterung);
    // A name that is not in the table gives an empty result instead of a default.
    EXPECT_FALSE(ItemOf("mnuPopViewYes"));
    EXPECT_FALSE(ItemOf("mnuPopGroupRemove"));
    EXPECT_EQ(SortItems(2), SortItems(8));
    EXPECT_EQ(AllSortItems().size(), 16);
    EXPECT_EQ(AllViewItems().size(), 5);
    EXPECT_EQ(GroupItems(0), GroupItems(1));
    // Takes all digits that follow the leading L, so "L12B15M3" gives 12. A key with another first
    // letter, or with no digit right after the L, gives 0.
    EXPECT_EQ(ListeOfKey("L12B15M3"), 12);
    EXPECT_EQ(ListeOfKey("L3"), 3);
    EXPECT_EQ(ListeOfKey("X3"), 0);
    // Group nodes of the similarity, owner and hit-word groupings.
    const struct {
        const char* key;
        qint16 ldx;
    } groups[] = {{"L2F3T1", 2}, {"L3IMUELLER GMBH", 3}, {"L2TABC", 2}, {"L11T9B", 11}, {"LT1", 0}, {"L", 0}};
    for (const auto& g : groups) EXPECT_EQ(ListeOfKey(QString::fromLatin1(g.key)), g.ldx) << g.key;
}

TEST(GruppierungSortierungTest, TheSameGroupingOrSortIsANoOp) {
    clsResult r;
    // B is added before A, so the sort by answer at the end has to swap them to pass.
    mergetest::addList(r, 1, "Eins", {{15, "B", hvx_antwort_Nein}, {15, "A", hvx_antwort_Ja}});
    r.setGeaendert(false);
    Recorder rec;
    // A new list already has grouping 0, so nothing is done.
    EXPECT_FALSE(SetGruppierung(r, 1, 0, rec.ports()));
    EXPECT_TRUE(SetGruppierung(r, 1, 4, rec.ports()));
    EXPECT_EQ(r.Gruppierung(1), hvx_gruppierung_Treffer);
    EXPECT_FALSE(r.Geaendert()); // a regrouping alone marks nothing
    EXPECT_EQ(rec.builds, 1);
    EXPECT_EQ(rec.blanks, 1);
    EXPECT_FALSE(SetGruppierung(r, 1, 4, rec.ports()));
    EXPECT_EQ(rec.builds, 1);

    EXPECT_TRUE(SetSortierung(r, 1, 8, rec.ports()));
    EXPECT_EQ(r.Sortierung(1), hvx_sortierung_FirstInhaber);
    EXPECT_TRUE(r.Geaendert());
    EXPECT_EQ(rec.checked(), QStringList({"mnuPopSortOwner", "mnuSortOwner"}));
    EXPECT_EQ(rec.builds, 2);
    // Emptied so that any tick set by the repeated call would show up.
    rec.checks.clear();
    EXPECT_FALSE(SetSortierung(r, 1, 8, rec.ports()));
    EXPECT_TRUE(rec.checks.isEmpty());
    EXPECT_EQ(rec.builds, 2);

    EXPECT_TRUE(SetSortierung(r, 1, 1, rec.ports()));
    EXPECT_EQ(r.Bestand(1)->Marken(15)->Id(1), QStringLiteral("A")); // Ja before Nein
}

// Unlike grouping and sorting, setting the same filter again does run and rebuilds the tree.
TEST(GruppierungSortierungTest, TheSameFilterRebuilds) {
    qint32 filter = 0;
    Recorder rec;
    EXPECT_TRUE(SetFilterung(filter, 1, rec.ports()));
    EXPECT_EQ(filter, 1);
    EXPECT_EQ(rec.checked(), QStringList{"mnuViewYes"});
    EXPECT_TRUE(SetFilterung(filter, 1, rec.ports()));
    EXPECT_EQ(rec.builds, 2);
    EXPECT_EQ(rec.blanks, 2);
    // No menu item has the value 9, so the earlier tick is taken away and none is set.
    SetFilterung(filter, 9, rec.ports());
    EXPECT_TRUE(rec.checked().isEmpty());
}

} // namespace
