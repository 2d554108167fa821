// The lookups the widget tests rely on: what they find, what they wait for, and a failure
// that names what was not found where a test would otherwise crash on an empty pointer.

#include "support/Lookup.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(Lookup, AChildIsFoundByTypeAndNameAndAMissingOneIsAFailureThatNamesIt) {
    QWidget form;
    form.setObjectName(QStringLiteral("frmProbe"));
    auto* label = new QLabel(&form);
    label->setObjectName(QStringLiteral("lblText"));
    EXPECT_EQ(testsupport::child<QLabel>(form, "lblText"), label);

    QLabel* missing = label;
    EXPECT_NONFATAL_FAILURE((missing = testsupport::child<QLabel>(form, "lblGone")),
                            "no QLabel named \"lblGone\" in QWidget \"frmProbe\"");
    EXPECT_EQ(missing, nullptr);
    // The name alone is not enough: a widget of another kind is not the one looked for.
    QPushButton* button = nullptr;
    EXPECT_NONFATAL_FAILURE((button = testsupport::child<QPushButton>(form, "lblText")),
                            "no QPushButton named \"lblText\"");
    EXPECT_EQ(button, nullptr);
}

TEST(Lookup, AWindowThatShowsLaterIsWaitedForAndOneThatNeverShowsFailsInTime) {
    QWidget later;
    later.setObjectName(QStringLiteral("Later"));
    QTimer::singleShot(50, &later, [&later] { later.show(); });
    const auto named = [](const char* name) {
        return std::function<bool(QWidget&)>(
            [name](QWidget& w) { return w.objectName() == QLatin1String(name); });
    };
    EXPECT_EQ(testsupport::waitForWindow<QWidget>("the later window", named("Later")), &later);

    QWidget never;
    never.setObjectName(QStringLiteral("Never"));
    QWidget* found = &never;
    QElapsedTimer waited;
    waited.start();
    EXPECT_NONFATAL_FAILURE(
        (found = testsupport::waitForWindow<QWidget>("the hidden window", named("Never"), 200)),
        "the hidden window did not show within 200 ms");
    EXPECT_EQ(found, nullptr);
    EXPECT_LT(waited.elapsed(), testsupport::hangBound(5000));
}

TEST(Lookup, AModalBoxThatOpensLaterIsWaitedForAndAnotherOneIsNamed) {
    QDialog box;
    box.setObjectName(QStringLiteral("dlgLater"));
    box.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(50, &box, [&box] { box.show(); });
    EXPECT_EQ(testsupport::waitForModal<QDialog>("the later box"), &box);

    QMessageBox* message = nullptr;
    EXPECT_NONFATAL_FAILURE((message = testsupport::waitForModal<QMessageBox>("a message box", 100)),
                            "the modal window is QDialog \"dlgLater\"");
    EXPECT_EQ(message, nullptr);
    box.hide();
}

} // namespace
