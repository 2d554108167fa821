// The tree-widget adapter builds new items outside the widget between beginUpdate and
// endUpdate: queries answer for the tree as it will stand, and the widget gets the items,
// their expanded states and the selection at endUpdate.
#include "searchform/views/TreeWidgetSink.h"

#include <QPainter>
#include <functional>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

QStringList widgetKeys(QTreeWidget& tree) {
    QStringList out;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) out << TreeWidgetSink::keyOf(*it);
    return out;
}

TEST(TreeWidgetSink, ItemsBuiltDuringAnUpdateEnterTheWidgetAtItsEnd) {
    QTreeWidget tree;
    TreeWidgetSink sink(tree);
    sink.beginUpdate();
    ASSERT_TRUE(sink.add({}, "L1", "Liste 1", 1));
    ASSERT_TRUE(sink.add("L1", "L1B15", "Register", 15));
    ASSERT_TRUE(sink.add("L1B15", "L1B15M1", "Sonne", 1));
    ASSERT_TRUE(sink.add("L1B15", "L1B15M2", "Mond", 2));
    ASSERT_TRUE(sink.add({}, "L2", "Liste 2", 2));
    EXPECT_FALSE(sink.add("L1", "L1B15", "twice", 0));
    EXPECT_FALSE(sink.add("L9", "L9B1", "no parent", 0));
    EXPECT_TRUE(sink.setExpanded("L1", true));
    EXPECT_TRUE(sink.setExpanded("L1B15", true));
    sink.select("L1B15M2");
    // Nothing is in the widget yet, but every query answers for the tree to come.
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(sink.keys(), QStringList({"L1", "L1B15", "L1B15M1", "L1B15M2", "L2"}));
    EXPECT_EQ(sink.childCount("L1B15"), 2);
    EXPECT_EQ(sink.childKeys("L1B15"), QStringList({"L1B15M1", "L1B15M2"}));
    EXPECT_EQ(sink.level("L1B15M2"), 3);
    EXPECT_EQ(sink.parentKey("L1B15M2"), "L1B15");
    EXPECT_TRUE(sink.isExpanded("L1B15"));
    EXPECT_FALSE(sink.isExpanded("L2"));
    EXPECT_EQ(sink.selectedKey(), "L1B15M2");
    sink.endUpdate();

    EXPECT_EQ(widgetKeys(tree), sink.keys());
    EXPECT_TRUE(sink.item("L1")->isExpanded());
    EXPECT_TRUE(sink.item("L1B15")->isExpanded());
    EXPECT_EQ(tree.currentItem(), sink.item("L1B15M2"));
    EXPECT_EQ(sink.value("L1B15M2"), QVariant(2));
}

// New children of an item already shown join it together; the items around stay.
TEST(TreeWidgetSink, NewChildrenOfAShownItemJoinItTogether) {
    QTreeWidget tree;
    TreeWidgetSink sink(tree);
    sink.add({}, "L1", "Liste 1", 1);
    sink.add("L1", "L1B15", "Register", 15);
    sink.add("L1B15", "L1B15M1", "Sonne", 1);
    sink.add({}, "L2", "Liste 2", 2);
    sink.add("L2", "L2B15", "Register", 15);
    QTreeWidgetItem* other = sink.item("L2B15");
    ASSERT_EQ(tree.topLevelItemCount(), 2); // outside an update items enter at once
    sink.setExpanded("L1", true);

    sink.beginUpdate();
    for (const QString& key : sink.childKeys("L1")) sink.remove(key);
    sink.add("L1", "L1G1", "Alpha", 1);
    sink.add("L1G1", "L1B15M1", "Sonne", 1);
    sink.add("L1", "L1G2", "Beta", 2);
    sink.add("L1", "L1G3", "Gamma", 3);
    sink.setExpanded("L1G2", true);
    EXPECT_EQ(sink.item("L1")->childCount(), 0);
    EXPECT_EQ(sink.childKeys("L1"), QStringList({"L1G1", "L1G2", "L1G3"}));
    EXPECT_EQ(sink.level("L1B15M1"), 3);
    EXPECT_EQ(sink.parentKey("L1G3"), "L1");
    sink.remove("L1G3"); // a waiting item can go again
    EXPECT_FALSE(sink.contains("L1G3"));
    sink.endUpdate();

    EXPECT_EQ(widgetKeys(tree), QStringList({"L1", "L1G1", "L1B15M1", "L1G2", "L2", "L2B15"}));
    EXPECT_EQ(sink.item("L2B15"), other);
    EXPECT_TRUE(sink.item("L1G2")->isExpanded());
    EXPECT_FALSE(sink.item("L1G1")->isExpanded());
}

// Clearing or removing while items wait leaves nothing behind (the address sanitizer
// checks that nothing leaks).
TEST(TreeWidgetSink, ClearAndRemoveTakeWaitingItemsAlong) {
    QTreeWidget tree;
    TreeWidgetSink sink(tree);
    sink.add({}, "L1", "Liste 1", 1);
    sink.beginUpdate();
    sink.add("L1", "L1B1", "a", 1);
    sink.add("L1B1", "L1B1M1", "b", 1);
    sink.add({}, "L2", "Liste 2", 2);
    sink.select("L1B1M1");
    sink.remove("L1");
    EXPECT_FALSE(sink.contains("L1B1M1"));
    EXPECT_TRUE(sink.selectedKey().isEmpty());
    sink.add("L2", "L2B1", "c", 1);
    sink.clear();
    EXPECT_TRUE(sink.keys().isEmpty());
    sink.endUpdate();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

QIcon filled(const QColor& colour) {
    QPixmap pm(16, 16);
    pm.fill(colour);
    return QIcon(pm);
}

QRgb pictureOf(const QTreeWidgetItem* item) {
    const QIcon icon = item->icon(0);
    return icon.isNull() ? 0 : icon.pixmap(16).toImage().pixel(8, 8);
}

// Items keep their pictures, colour, text, key and value themselves: what Qt's own item
// shows and signals must be the same.
TEST(TreeWidgetSink, ItemsShowPicturesByStateAndSignalEveryChange) {
    QTreeWidget tree;
    TreeWidgetSink sink(tree);
    sink.setImages({{"close", filled(Qt::red)}, {"open", filled(Qt::blue)}, {"green", filled(Qt::green)}}, {});
    sink.beginUpdate();
    sink.add({}, "L1", "Liste", 1);
    sink.add("L1", "L1B15", "Register", 15);
    sink.add("L1B15", "L1B15M1", "Sonne", 1);
    sink.setImages("L1B15", TreeImage::named("close"), TreeImage::named("open"));
    sink.setImages("L1B15M1", TreeImage::named("green"), TreeImage::none());
    sink.setForeColor("L1B15", 0x0000FF); // OLE red
    sink.setExpanded("L1", true);
    sink.endUpdate();

    QTreeWidgetItem* group = sink.item("L1B15");
    EXPECT_EQ(pictureOf(group), QColor(Qt::red).rgb());
    tree.expandItem(group);
    EXPECT_EQ(pictureOf(group), QColor(Qt::blue).rgb());
    tree.collapseItem(group);
    EXPECT_EQ(pictureOf(group), QColor(Qt::red).rgb());
    EXPECT_EQ(pictureOf(sink.item("L1B15M1")), QColor(Qt::green).rgb());
    EXPECT_EQ(group->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(group->data(0, Qt::UserRole).toString(), "L1B15");
    EXPECT_EQ(group->data(0, Qt::UserRole + 1), QVariant(15));

    // Each change of a shown item reaches the view, over the item's row.
    QSignalSpy changed(tree.model(), &QAbstractItemModel::dataChanged);
    QTreeWidgetItem* mark = sink.item("L1B15M1");
    sink.setText("L1B15M1", "Mond");
    mark->setText(0, "Mond"); // unchanged: no signal
    sink.setForeColor("L1B15M1", 0xFF0000);
    sink.setImages("L1B15M1", TreeImage::none(), TreeImage::none());
    mark->setIcon(0, filled(Qt::yellow)); // set on the item itself
    ASSERT_EQ(changed.count(), 4);
    for (const QList<QVariant>& signal : changed) {
        EXPECT_EQ(signal.at(0).toModelIndex().row(), 0);
        EXPECT_TRUE(signal.at(1).toModelIndex().isValid());
    }
    EXPECT_EQ(mark->text(0), "Mond");
    EXPECT_EQ(mark->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(pictureOf(mark), QColor(Qt::yellow).rgb());
}

// A node's children leave the widget in one step, whatever waits or is expanded below them.
TEST(TreeWidgetSink, ChildrenLeaveTogetherAndExpandedOnesAreNamed) {
    QTreeWidget tree;
    TreeWidgetSink sink(tree);
    sink.add({}, "L1", "Liste", 1);
    for (const char* key : {"L1G1", "L1G2", "L1G3"}) {
        sink.add("L1", key, key, {});
        sink.add(key, QString::fromLatin1(key) + "M1", "m", {});
    }
    sink.add({}, "L2", "Liste 2", 2);
    sink.setExpanded("L1", true);
    sink.setExpanded("L1G2", true);
    sink.setExpanded("L1G3", true);
    sink.beginUpdate();
    sink.add("L1", "L1G4", "waits", {});
    sink.setExpanded("L1G4", true);
    sink.setExpanded("L1G3", false);
    EXPECT_EQ(sink.expandedChildKeys("L1"), QStringList({"L1G2", "L1G4"}));
    QSignalSpy removed(tree.model(), &QAbstractItemModel::rowsRemoved);
    sink.removeChildren("L1");
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(sink.childCount("L1"), 0);
    EXPECT_EQ(sink.count(), 2);
    EXPECT_FALSE(sink.contains("L1G2M1"));
    sink.add("L1", "L1G2", "again", {});
    sink.endUpdate();
    EXPECT_EQ(widgetKeys(tree), QStringList({"L1", "L1G2", "L2"}));
    EXPECT_FALSE(sink.item("L1G2")->isExpanded()); // a new node enters collapsed
    EXPECT_EQ(sink.expandedChildKeys("L1"), QStringList());
}

// Nodes removed and added again within one update (a list regrouped) come back as new
// nodes: their new text and value, nothing of what the old ones showed; the ones not
// added again are gone once the update ends.
TEST(TreeWidgetSink, NodesAddedAgainInAnUpdateStartAfresh) {
    QTreeWidget tree;
    TreeWidgetSink sink(tree);
    sink.setImages({{"green", filled(Qt::green)}, {"close", filled(Qt::red)}}, {});
    sink.beginUpdate();
    sink.add({}, "L1", "Liste", 1);
    sink.add("L1", "L1B15", "Register", 15);
    for (const char* key : {"L1B15M1", "L1B15M2", "L1B15M3"}) sink.add("L1B15", key, key, 1);
    sink.setForeColor("L1B15M1", 0x0000FF);
    sink.setImages("L1B15", TreeImage::named("close"), TreeImage::none());
    sink.setExpanded("L1", true);
    sink.setExpanded("L1B15", true);
    sink.endUpdate();
    sink.setImages("L1B15M2", TreeImage::named("green"), TreeImage::none()); // answered while shown

    sink.beginUpdate();
    sink.removeChildren("L1");
    EXPECT_FALSE(sink.contains("L1B15M1"));
    EXPECT_EQ(sink.item("L1B15M1"), nullptr);
    EXPECT_EQ(sink.count(), 1);
    EXPECT_FALSE(sink.setExpanded("L1B15M1", true));
    ASSERT_TRUE(sink.add("L1", "L1IA", "Gruppe", "A"));
    ASSERT_TRUE(sink.add("L1IA", "L1B15M2", "zwei", 2));
    ASSERT_TRUE(sink.add("L1IA", "L1B15M1", "eins", 1));
    EXPECT_FALSE(sink.add("L1IA", "L1B15M1", "twice", 1));
    EXPECT_EQ(sink.count(), 4);
    sink.endUpdate();

    EXPECT_EQ(widgetKeys(tree), QStringList({"L1", "L1IA", "L1B15M2", "L1B15M1"}));
    EXPECT_EQ(sink.keys(), widgetKeys(tree));
    EXPECT_EQ(sink.count(), 4);
    EXPECT_FALSE(sink.contains("L1B15"));
    EXPECT_FALSE(sink.contains("L1B15M3"));
    for (const char* key : {"L1B15M1", "L1B15M2"}) {
        QTreeWidgetItem* item = sink.item(key);
        EXPECT_TRUE(item->icon(0).isNull()) << key;
        EXPECT_EQ(item->foreground(0), QBrush()) << key;
        EXPECT_FALSE(item->isExpanded()) << key;
        EXPECT_EQ(TreeWidgetSink::keyOf(item), key);
    }
    EXPECT_EQ(sink.item("L1B15M1")->text(0), "eins");
    EXPECT_EQ(sink.value("L1B15M2"), QVariant(2));
    EXPECT_EQ(sink.parentKey("L1B15M1"), "L1IA");
}

// The builders go back and forth between a list and its groups, and name a group again
// after its marks: every call reaches the node it names, also after nodes went away.
TEST(TreeWidgetSink, NodesNamedBackAndForthAreFoundAgain) {
    QTreeWidget tree;
    TreeWidgetSink sink(tree);
    sink.setImages({{"close", filled(Qt::red)}, {"open", filled(Qt::blue)}, {"green", filled(Qt::green)}}, {});
    sink.add({}, "L1", "Liste", 1);
    sink.add({}, "L2", "Liste", 2);
    sink.beginUpdate();
    const QList<QStringList> groups = {{"L1IA", "L1B15M1"}, {"L1IB", "L1B15M2", "L1B15M3"}, {"L1IC", "L1B15M4"}};
    for (const QStringList& group : groups) {
        ASSERT_TRUE(sink.add("L1", group[0], "Gruppe", group[0]));
        sink.setImages(group[0], TreeImage::named("close"), TreeImage::named("open"));
        for (qsizetype i = 1; i < group.size(); ++i) {
            ASSERT_TRUE(sink.add(group[0], group[i], group[i], int(i)));
            sink.setImages(group[i], TreeImage::named("green"), TreeImage::none());
        }
        sink.setText(group[0], QString::number(sink.childCount(group[0])) + " - " + group[0]);
        sink.setForeColor(group[0], 0x0000FF);
    }
    sink.remove("L1IB");
    ASSERT_TRUE(sink.add("L2", "L2IB", "Gruppe", 2));
    ASSERT_TRUE(sink.add("L2IB", "L1B15M2", "zwei", 2));
    ASSERT_TRUE(sink.add("L1IA", "L1B15M5", "fuenf", 5));
    EXPECT_FALSE(sink.add("L1IB", "L1B15M6", "gone", 6));
    sink.setText("L1IA", "2 - L1IA");
    sink.setForeColor("L1IC", qint32(0x80000008)); // the system's text colour
    sink.endUpdate();

    EXPECT_EQ(widgetKeys(tree), QStringList({"L1", "L1IA", "L1B15M1", "L1B15M5", "L1IC", "L1B15M4", "L2", "L2IB", "L1B15M2"}));
    EXPECT_EQ(sink.item("L1IA")->text(0), "2 - L1IA");
    EXPECT_EQ(sink.item("L1IC")->text(0), "1 - L1IC");
    EXPECT_EQ(sink.item("L1IA")->foreground(0), QBrush(QColor(255, 0, 0)));
    EXPECT_EQ(sink.item("L1IC")->foreground(0), QBrush(tree.palette().color(QPalette::Text)));
    EXPECT_EQ(pictureOf(sink.item("L1IA")), QColor(Qt::red).rgb());
    EXPECT_EQ(pictureOf(sink.item("L1B15M4")), QColor(Qt::green).rgb());
    EXPECT_EQ(sink.parentKey("L1B15M2"), "L2IB");
    EXPECT_EQ(sink.childCount("L1IA"), 2);
}

// Thousands of keys make the key map grow and share slots; removing some moves others back,
// and each must still be found, once, until it goes.
TEST(TreeWidgetSink, ManyKeysRemovedAddedAgainAndParkedAreFoundByKey) {
    QTreeWidget tree;
    TreeWidgetSink sink(tree);
    const int n = 3000;
    const auto key = [](int i) { return QStringLiteral("L1IM%1").arg(i); };
    const auto check = [&](const std::function<bool(int)>& present, const char* step) {
        int expected = 1;
        for (int i = 0; i < n; ++i) {
            const bool there = present(i);
            expected += there;
            ASSERT_EQ(sink.contains(key(i)), there) << step << " " << i;
            if (there) {
                ASSERT_EQ(TreeWidgetSink::keyOf(sink.item(key(i))), key(i)) << step;
                ASSERT_EQ(sink.value(key(i)).toInt(), i) << step;
            }
        }
        EXPECT_EQ(sink.count(), expected) << step;
    };
    ASSERT_TRUE(sink.add({}, "L1", "Liste", 1));
    for (int i = 0; i < n; ++i) ASSERT_TRUE(sink.add("L1", key(i), key(i), i));
    check([](int) { return true; }, "added");
    for (int i = 0; i < n; i += 3) sink.remove(key(i));
    check([](int i) { return i % 3 != 0; }, "every third removed");
    for (int i = 0; i < n; i += 3) ASSERT_TRUE(sink.add("L1", key(i), key(i), i));
    for (int i = 0; i < n; ++i) EXPECT_FALSE(sink.add("L1", key(i), "twice", -1));
    check([](int) { return true; }, "added again");

    sink.beginUpdate();
    sink.removeChildren("L1");
    check([](int) { return false; }, "parked");
    for (int i = 0; i < n; i += 2) ASSERT_TRUE(sink.add("L1", key(i), key(i), i));
    check([](int i) { return i % 2 == 0; }, "half taken during the update");
    sink.endUpdate();
    check([](int i) { return i % 2 == 0; }, "half taken after the update");
    EXPECT_EQ(sink.keys().size(), n / 2 + 1);

    sink.clear();
    EXPECT_FALSE(sink.contains("L1"));
    EXPECT_EQ(sink.count(), 0);
    ASSERT_TRUE(sink.add({}, "L1", "Liste", 1));
    for (int i = 0; i < n; i += 5) ASSERT_TRUE(sink.add("L1", key(i), key(i), i));
    check([](int i) { return i % 5 == 0; }, "after clear");
}

} // namespace
