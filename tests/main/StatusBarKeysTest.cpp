// The caps-lock, insert and num-lock panels of the main window's status bar: each shows
// its key's name, dark while its state is on, as the user switches it.

#include "main/mainwindow/KeyStatePanels.h"
#include "main/mainwindow/frmMain.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

struct Panels {
    QString caps, insert, num; // "on" or "off"
    bool operator==(const Panels&) const = default;
};

void PrintTo(const Panels& p, std::ostream* os) {
    *os << "caps " << p.caps.toStdString() << ", insert " << p.insert.toStdString() << ", num " << p.num.toStdString();
}

QString state(const QWidget* panel) { return panel->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"); }

Panels shown(const frmMain& window) {
    const QList<QWidget*> p = window.statusPanels();
    return {state(p[2]), state(p[3]), state(p[4])};
}

// Where the platform reports no lock state the panels follow the keys pressed in the
// program, from off; Insert toggles only when pressed alone.
TEST(StatusBarKeys, PanelsFollowTheKeysPressedInTheWindow) {
    frmMain window;
    window.SetupStatusbar();
    window.show();
    const QList<QWidget*> p = window.statusPanels();
    ASSERT_EQ(p.size(), 8);
    EXPECT_EQ(static_cast<QLabel*>(p[2])->text(), "CAPS");
    EXPECT_EQ(static_cast<QLabel*>(p[3])->text(), "INS");
    EXPECT_EQ(static_cast<QLabel*>(p[4])->text(), "NUM");
    EXPECT_EQ(shown(window), (Panels{"off", "off", "off"}));
    QTest::keyClick(&window, Qt::Key_CapsLock);
    EXPECT_EQ(shown(window), (Panels{"on", "off", "off"}));
    QTest::keyClick(&window, Qt::Key_Insert);
    QTest::keyClick(&window, Qt::Key_NumLock);
    EXPECT_EQ(shown(window), (Panels{"on", "on", "on"}));
    EXPECT_FALSE(testsupport::screenshot(window.statusBar(), QStringLiteral("statusbar_keys_on")).isEmpty());
    QTest::keyClick(&window, Qt::Key_Insert, Qt::ShiftModifier); // paste, not the toggle
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(shown(window), (Panels{"on", "on", "on"}));
    QTest::keyClick(&window, Qt::Key_CapsLock);
    QTest::keyClick(&window, Qt::Key_Insert);
    QTest::keyClick(&window, Qt::Key_NumLock);
    EXPECT_EQ(shown(window), (Panels{"off", "off", "off"}));
}

// Where the platform hands over its modifier state (X11, Wayland) the panels read the
// lock bits of every key event, so a lock switched in another program shows at the next
// key; a lock key's own press switches its state as it is handled.
TEST(StatusBarKeys, LockPanelsReadTheStateTheKeyEventsCarry) {
    struct Case {
        const char* name;
        int key;
        quint32 nativeModifiers; // X11: 0x02 caps lock, 0x10 num lock
        Panels after;
    };
    const Case cases[] = {
        {"letter, nothing locked", Qt::Key_A, 0x00, {"off", "off", "off"}},
        {"letter, caps lock on elsewhere", Qt::Key_A, 0x02, {"on", "off", "off"}},
        {"letter, both on, shift held", Qt::Key_A, 0x13, {"on", "off", "on"}},
        {"caps lock pressed while off", Qt::Key_CapsLock, 0x00, {"on", "off", "off"}},
        {"caps lock pressed while on", Qt::Key_CapsLock, 0x02, {"off", "off", "off"}},
        {"num lock pressed while on", Qt::Key_NumLock, 0x10, {"off", "off", "off"}},
        {"num lock pressed while off", Qt::Key_NumLock, 0x02, {"on", "off", "on"}},
    };
    QWidget owner;
    auto* caps = new QLabel(&owner);
    auto* insert = new QLabel(&owner);
    auto* num = new QLabel(&owner);
    KeyStatePanels panels(caps, insert, num, true, &owner);
    quint64 time = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, 0, 0, c.nativeModifiers);
        press.setTimestamp(time += 50); // each a key of its own, as the windowing system stamps it
        QCoreApplication::sendEvent(&owner, &press);
        EXPECT_EQ((Panels{state(caps), state(insert), state(num)}), c.after);
    }
}

// The lock state the windowing system holds at start shows before any key reaches the
// program; a lock key then switches it from there.
TEST(StatusBarKeys, LockPanelsStartFromTheStateAtStart) {
    struct Case {
        const char* name;
        std::optional<KeyStatePanels::Locks> initial;
        Panels atStart;
        Panels afterCapsLock;
    };
    const Case cases[] = {
        {"caps lock on", KeyStatePanels::Locks{true, false}, {"on", "off", "off"}, {"off", "off", "off"}},
        {"num lock on", KeyStatePanels::Locks{false, true}, {"off", "off", "on"}, {"on", "off", "on"}},
        {"both on", KeyStatePanels::Locks{true, true}, {"on", "off", "on"}, {"off", "off", "on"}},
        {"state unknown", std::nullopt, {"off", "off", "off"}, {"on", "off", "off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        auto* caps = new QLabel(&owner);
        auto* insert = new QLabel(&owner);
        auto* num = new QLabel(&owner);
        KeyStatePanels panels(caps, insert, num, false, &owner, c.initial);
        EXPECT_EQ((Panels{state(caps), state(insert), state(num)}), c.atStart);
        QTest::keyClick(&owner, Qt::Key_CapsLock);
        EXPECT_EQ((Panels{state(caps), state(insert), state(num)}), c.afterCapsLock);
    }
}

// Offscreen the windowing system tells no lock state: the panels start from off.
TEST(StatusBarKeys, WithoutAWindowingSystemStateThePanelsStartFromOff) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) GTEST_SKIP() << "runs offscreen only";
    EXPECT_FALSE(KeyStatePanels::platformLocks().has_value());
}

} // namespace
