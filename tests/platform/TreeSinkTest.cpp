// The in-memory tree: what the builders of the program rely on of any tree.

#include "platform/TreeSink.h"

#include <gtest/gtest.h>

using hvx::MemoryTreeSink;

TEST(MemoryTreeSink, KeysAreUniqueAndParentsMustExist) {
    MemoryTreeSink t;
    // An empty parent key puts the node at the top, which is level 1.
    EXPECT_TRUE(t.add({}, "L1", "one", 1));
    EXPECT_FALSE(t.add({}, "L1", "again", 2));
    // The refused second add must leave the first node's text alone.
    EXPECT_EQ(t.node("L1")->text, "one");
    EXPECT_FALSE(t.add("nope", "X", "x", {}));
    EXPECT_FALSE(t.contains("X"));
    EXPECT_TRUE(t.add("L1", "l1", "case counts", {}));
    EXPECT_EQ(t.level("l1"), 2);
    // 0 is free to mean "no such node", as levels start at 1.
    EXPECT_EQ(t.level("missing"), 0);
}

TEST(MemoryTreeSink, RemovingANodeTakesItsSubtreeAndKeepsTheOrder) {
    MemoryTreeSink t;
    t.add({}, "A", {}, {});
    t.add("A", "A1", {}, {});
    t.add("A1", "A1a", {}, {});
    t.add("A", "A2", {}, {});
    t.add({}, "B", {}, {});
    // A parent comes before its children, and a whole branch before the next sibling.
    EXPECT_EQ(t.keys(), QStringList({"A", "A1", "A1a", "A2", "B"}));
    // Selects a node inside the branch about to go; the selection must be cleared with it, not
    // left on a removed key.
    t.select("A1a");
    t.remove("A1");
    EXPECT_EQ(t.keys(), QStringList({"A", "A2", "B"}));
    EXPECT_EQ(t.childCount("A"), 1);
    EXPECT_TRUE(t.selectedKey().isEmpty());
    EXPECT_FALSE(t.setExpanded("A1", true));
    EXPECT_TRUE(t.setExpanded("A", true));
    EXPECT_TRUE(t.isExpanded("A"));
    t.clear();
    EXPECT_EQ(t.count(), 0);
}
