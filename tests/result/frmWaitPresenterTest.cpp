// The progress window's logic: Cancel flag lifetime and what reaches the Qt face.
#include "result/files/frmWaitPresenter.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Writes each call down as a short text in the order it arrives, so one comparison covers which
// calls came, with what values and in what sequence.
struct FakeView : frmWaitView {
    QStringList calls;
    void showModeless() override { calls << "show"; }
    void hide() override { calls << "hide"; }
    void setCaption(const QString& t) override { calls << "caption " + t; }
    void setWaitText(const QString& t) override { calls << "wait " + t; }
    void setSaveText(const QString& t) override { calls << "save " + t; }
    void setCancelText(const QString& t) override { calls << "cancel " + t; }
    void setRange(int a, int b) override { calls << QStringLiteral("range %1 %2").arg(a).arg(b); }
    void setValue(int v) override { calls << QStringLiteral("value %1").arg(v); }
};

// The presenter is one shared object, so both tests end with unload() to hand the next one an
// unloaded window. hide() keeps the load, and the flag with it; only loading anew clears it.
TEST(frmWaitPresenter, CancelLastsUntilUnloadAndSurvivesHide) {
    frmWaitPresenter& w = frmWaitPresenter::instance();
    w.show();
    EXPECT_FALSE(w.bCancel());
    w.cmdCancelClick();
    EXPECT_TRUE(w.bCancel());
    EXPECT_TRUE(w.isVisible()); // the window stays open
    w.hide();
    w.show(); // shown again without loading: the flag stays
    EXPECT_TRUE(w.bCancel());
    w.unload();
    EXPECT_FALSE(w.isLoaded());
    w.show(); // a fresh load starts with the flag cleared
    EXPECT_FALSE(w.bCancel());
    EXPECT_EQ(w.cancelText(), "Abbrechen");
    w.unload();
}

TEST(frmWaitPresenter, FaceIsCreatedPerLoadAndMirrorsTheState) {
    FakeView* view = nullptr;
    int created = 0;
    auto old = frmWaitPresenter::setViewFactory([&](frmWaitPresenter&) {
        auto v = std::make_unique<FakeView>();
        // Ownership passes to the presenter on return, so the raw pointer is read only before
        // unload().
        view = v.get();
        ++created;
        return v;
    });
    frmWaitPresenter& w = frmWaitPresenter::instance();
    w.show();
    w.setCaption("Datei speichern");
    w.setRange(0, 100);
    w.setValue(42);
    ASSERT_NE(view, nullptr);
    // The button text arrives before "show", so the window never appears without it; later setters
    // are passed on at once.
    EXPECT_EQ(view->calls, (QStringList{"cancel Abbrechen", "show", "caption Datei speichern", "range 0 100", "value 42"}));
    w.unload();
    w.show();
    EXPECT_EQ(created, 2);
    w.unload();
    // The lambda refers to local variables and must not stay installed after the test.
    frmWaitPresenter::setViewFactory(old);
}

} // namespace
