#pragma once
// Picking an entry of a drop-down list as the user does: the list opens (F4), the entry
// is highlighted (as the mouse over it does) and Enter takes it. The combo then reports
// the pick (activated), which setting the entry by code never does.

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace testsupport {

// False when the list did not open or has no such entry; nothing is picked then.
inline bool pickEntry(QComboBox& combo, int index) {
    if (index < 0 || index >= combo.count()) return false;
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_F4);
    QAbstractItemView* list = combo.view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 2000)) return false;
    list->setCurrentIndex(combo.model()->index(index, combo.modelColumn(), combo.rootModelIndex()));
    QTest::keyClick(list, Qt::Key_Return);
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 2000);
}

} // namespace testsupport
