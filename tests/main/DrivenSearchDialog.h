#pragma once
// The search dialog over the sample edition as a user drives it: a page's tab with every
// register ticked, a row's value typed, an entry of a row's box chosen with the keyboard,
// Next and Finish clicked.

#include "SearchFixture.h"

#include "main/searchdialog/frmSearchDialog.h"
#include "searchform/MaskModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "support/Lookup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace searchtest {

struct DrivenSearchDialog : SearchFixture {
    std::unique_ptr<hvx::frmSearchDialog> dialog;

    void SetUp() override {
        SearchFixture::SetUp();
        if (IsSkipped()) return;
        open();
    }
    void open() {
        dialog = std::make_unique<hvx::frmSearchDialog>(*context);
        dialog->show();
        QCoreApplication::processEvents();
    }
    template <class T> T* child(const char* name) { return testsupport::child<T>(dialog.get(), name); }
    QPushButton* weiter() { return child<QPushButton>("cmdWeiter"); }
    QString shown() { return child<QLabel>("lblSuche")->text().trimmed(); }
    hvx::MaskModel& mask() { return dialog->ctlSearch()->model(); }
    void page(int index) {
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(index);
        QCoreApplication::processEvents();
        mask().BeginUpdate();
        for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) mask().setBestand(iso, true);
        mask().EndUpdate();
    }
    hvx::ctlSuchzeile2* row(int i) { return dialog->ctlSearch()->Suchzeile(i); }
    // Replaces the row's value by typing.
    void type(int i, const QString& text) {
        QLineEdit* box = row(i)->txtValue();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QCoreApplication::processEvents();
    }
    // Chooses the entry of one of the row's boxes with the keyboard, from the top down.
    void pick(int i, const char* box, const QString& text) {
        auto* b = row(i)->findChild<QComboBox*>(QLatin1String(box));
        ASSERT_TRUE(b && b->isVisible()) << box;
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Home);
        for (int k = 0; k < b->count() && b->currentText() != text; ++k) QTest::keyClick(b, Qt::Key_Down);
        ASSERT_EQ(b->currentText(), text) << box;
        QCoreApplication::processEvents();
    }
    // Next is disabled, and a click on it searches nothing.
    void expectNothingSearched() {
        EXPECT_FALSE(weiter()->isEnabled());
        QTest::mouseClick(weiter(), Qt::LeftButton);
        EXPECT_EQ(dialog->presenter().Step, 1);
        EXPECT_EQ(context->result.AnzListen(), 0);
    }
    // Next to the overview and Finish: the marks of the new list by register.
    std::map<qint16, QSet<QString>> search() {
        EXPECT_TRUE(weiter()->isEnabled()) << shown().toStdString();
        QTest::mouseClick(weiter(), Qt::LeftButton);
        EXPECT_EQ(dialog->presenter().Step, 3);
        EXPECT_EQ(dialog->presenter().lError, 0) << dialog->presenter().sError.toStdString();
        QTest::mouseClick(weiter(), Qt::LeftButton);
        EXPECT_TRUE(dialog->handedOver());
        return searchtest::hitIds(context->result, 1);
    }
};

} // namespace searchtest
