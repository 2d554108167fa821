#pragma once
// Drives the search mask's widgets as a user does: combo boxes through their popup lists,
// text through key presses, dialogs through their buttons.

#include "searchform/views/ctlSuchmaske2.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "support/Lookup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace viewtest {

inline const QString kCatalogue = QStringLiteral("0|R1|Marken|Trademarks\r\n"
                                                 "15|DE|Deutsche Marken|German marks\r\n"
                                                 "35|IR|IR-Marken|International marks\r\n"
                                                 "45|EU|Unionsmarken|EU marks\r\n"
                                                 "0|R2|Weitere|Further\r\n"
                                                 "55|CH|Schweizer Marken|Swiss marks\r\n");
// The same with a register that is searched online only.
inline const QString kOnlineCatalogue = kCatalogue + QStringLiteral("120|US|US-Marken|US marks\r\n");

// Opens the box's list with a click, types the entry's text to find it and takes it with
// Enter.
inline bool choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    if (index < 0) return false;
    if (box->currentIndex() == index) return true; // shown already
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitForWindowExposed(view->window())) return false;
    // QTest types ASCII only; the part before the first other letter finds the entry here.
    QString typed;
    for (QChar c : text) {
        if (c.unicode() > 0x7E) break;
        typed += c;
    }
    QTest::keyClicks(view, typed);
    QTest::keyClick(view, Qt::Key_Return);
    return box->currentIndex() == index && !view->isVisible();
}

// Replaces the text of a box by typing.
inline void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

template <typename T>
T* child(QObject* parent, const char* name) {
    return testsupport::child<T>(parent, name);
}

// The picker that a row opened, once it shows.
template <typename T>
T* openedPicker() {
    auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dlg) (void)QTest::qWaitForWindowExposed(dlg);
    return dlg;
}

inline void click(QWidget* parent, const char* name) {
    auto* b = child<QAbstractButton>(parent, name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// A mask as the search dialog sets it up, shown on screen.
struct ShownMask {
    hvx::ctlSuchmaske2 mask;
    explicit ShownMask(int rows, const QString& language = QStringLiteral("DE"),
                       const QString& catalogue = kCatalogue) {
        mask.model().setLanguage(language);
        mask.model().setLastdate(QStringLiteral("16.06.2014"));
        mask.model().SetRowsTyp(qint16(rows), hvx::hvx_Suchmaske_Profi);
        mask.model().SetBestaende(catalogue);
        mask.model().Refresh();
        mask.resize(760, 260);
        mask.show();
        (void)QTest::qWaitForWindowExposed(&mask);
    }
    hvx::ctlSuchzeile2* row(int i) { return mask.Suchzeile(i); }
    QComboBox* box(int i, const char* name) { return child<QComboBox>(row(i), name); }
    QLineEdit* value(int i) { return row(i)->txtValue(); }
};

} // namespace viewtest
