// The keyed hit list and the presearch word list: order of first addition, the first
// entry of a key wins, range errors, and the lookups of the user's presearch choice.

#include "search/clsCollection.h"
#include "search/clsPresearchResult.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

using hvx::clsCollection;
using hvx::clsPresearchResult;

TEST(KeyedListTest, FirstEntryWinsAndOrderIsKept) {
    clsCollection c;
    c.Add(QStringLiteral("x"), QStringLiteral("k1"));
    c.Add(QStringLiteral("y"), QStringLiteral("k2"));
    c.Add(QStringLiteral("z"), QStringLiteral("k3"));
    // The second "k2" is dropped rather than overwriting the first, so six calls of Add leave five
    // entries and position 2 keeps "y".
    c.Add(QStringLiteral("other"), QStringLiteral("k2"));
    c.Add(QStringLiteral("upper"), QStringLiteral("K2")); // case matters
    c.Add(QStringLiteral("empty"), QString());            // the empty key is a key
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.Key(2), QStringLiteral("k2"));
    EXPECT_EQ(c.Item(2), QStringLiteral("y"));
    EXPECT_EQ(c.Value(2), QStringLiteral("y"));
    EXPECT_EQ(c.ItemKey(QStringLiteral("K2")), QStringLiteral("upper"));
    // Writing through a key replaces the value in place: the entry keeps its key and its position
    // 2.
    c.setItemKey(QStringLiteral("k2"), QStringLiteral("w"));
    EXPECT_EQ(c.Key(2), QStringLiteral("k2"));
    EXPECT_EQ(c.Item(2), QStringLiteral("w"));
    // Positions count from 1. Position 0 reads empty instead of throwing, even in a cleared list,
    // while -1 and Count() + 1 throw.
    EXPECT_EQ(c.Key(0), QString());
    EXPECT_THROW(c.Key(c.Count() + 1), hvx::RuntimeError);
    EXPECT_THROW(c.Value(-1), hvx::RuntimeError);
    // A key that is not there reads empty and is not entered.
    EXPECT_EQ(c.ItemKey(QStringLiteral("nope")), QString());
    EXPECT_FALSE(c.Exist(QStringLiteral("nope")));
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Key(0), QString());
    EXPECT_THROW(c.Key(1), hvx::RuntimeError);
    // Clear also restarts the numbering, so the next entry takes position 1.
    c.Add(QStringLiteral("again"), QStringLiteral("k9"));
    EXPECT_EQ(c.Key(1), QStringLiteral("k9"));
}

TEST(KeyedListTest, PresearchListEntriesAndLookups) {
    clsPresearchResult l;
    // The fields between the bars are word, count, choice (1 or 0), one left empty here, and
    // filter.
    l.Add(QStringLiteral("W|5|1||10"));
    l.Add(QStringLiteral("X|999|0||99"));
    l.Add(QStringLiteral(" Blau~Blue |7|1||12"));
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Anzahl(2), 999);
    EXPECT_FALSE(l.Auswahl(2));
    EXPECT_EQ(l.Filter(1), 10);
    // The entry added as " Blau~Blue " is found despite its outer blanks and mixed case.
    EXPECT_EQ(l.Exist(QStringLiteral("BLAU~BLUE")), 3);
    EXPECT_EQ(l.Wort(0), QString());
    l.BuildIgnore();
    EXPECT_TRUE(l.Ignore(QStringLiteral("X")));
    EXPECT_FALSE(l.Ignore(QStringLiteral("x")));
    EXPECT_EQ(l.FilterFromWort(QStringLiteral("BLAU~BLUE")), 12);
    EXPECT_EQ(l.FilterFromWort(QStringLiteral("NONE")), 0);
    // Taking the choice away shows in Ignore at once, without a second BuildIgnore.
    l.setAuswahl(3, false);
    EXPECT_TRUE(l.Ignore(QStringLiteral("BLAU~BLUE")));
    l.Swap(1, 4); // out of range: nothing
    EXPECT_EQ(l.Wort(1), QStringLiteral("W"));
    // A count of 40000 or a filter that is no number throws, and the refused entry leaves Count at
    // 3.
    EXPECT_THROW(l.Add(QStringLiteral("Y|40000|1||10")), hvx::RuntimeError);
    EXPECT_THROW(l.Add(QStringLiteral("Y|4|1||ten")), hvx::RuntimeError);
    EXPECT_EQ(l.Count(), 3);

    clsPresearchResult merged;
    merged.AddWortBestand(15, QStringLiteral("ROT~ROT"), 40, 10);
    // The word matches whatever its case, so the counts add up, 40 + 12 = 52, while the filter
    // stays the first one, 10, not 13.
    merged.AddWortBestand(65, QStringLiteral("rot~rot"), 12, 13);
    ASSERT_EQ(merged.Count(), 1);
    EXPECT_EQ(merged.Anzahl(1), 52);
    EXPECT_EQ(merged.Filter(1), 10);
    const QStringList perBestand = merged.AnzahlBestand(1).split(u';');
    // The list is indexed by register number, so an entry for 65 needs the fields 0 to 65, which
    // makes 66.
    ASSERT_EQ(perBestand.size(), 66);
    EXPECT_EQ(perBestand[15], QStringLiteral("40"));
    EXPECT_EQ(perBestand[65], QStringLiteral("12"));
}
