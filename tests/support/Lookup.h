#pragma once
// Looking up a widget or a window the way a test may rely on it: a lookup that finds
// nothing fails the test with a message that names what was looked for, and a window that
// shows later (after a busy moment, from a queued event, as a modal box) is waited for
// within a time limit. Each returns nullptr when it failed; the caller stops with
// ASSERT_TRUE (or ASSERT_NE against nullptr) before it uses the result, so that a test
// fails instead of ending the whole test program with a crash.

#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

namespace detail {
inline std::string describe(const QObject* o) {
    if (!o) return "(none)";
    return std::string(o->metaObject()->className()) + " \"" + o->objectName().toStdString() + '"';
}
} // namespace detail

// The child of `parent` of type T named `name` (any depth); nullptr, with a failure, when
// there is none.
template <class T>
T* child(const QObject* parent, const QString& name) {
    if (!parent) {
        ADD_FAILURE() << "no window to look for \"" << name.toStdString() << "\" in";
        return nullptr;
    }
    T* found = parent->findChild<T*>(name);
    if (!found)
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named \"" << name.toStdString()
                      << "\" in " << detail::describe(parent);
    return found;
}
template <class T>
T* child(const QObject& parent, const QString& name) {
    return child<T>(&parent, name);
}
template <class T>
T* child(const QObject* parent, const char* name) {
    return child<T>(parent, QString::fromUtf8(name));
}
template <class T>
T* child(const QObject& parent, const char* name) {
    return child<T>(&parent, QString::fromUtf8(name));
}

// A left click on `w` as the user makes it; a failure, where QTest would abort the whole
// test program, when the lookup that gave `w` found nothing.
inline void clickOn(QWidget* w) {
    if (!w) {
        ADD_FAILURE() << "nothing to click on";
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton);
}

// The first visible top-level window of type T that `match` accepts (any, without one),
// waited for while events run, up to `ms`; nullptr, with a failure naming `what`, when
// none showed in time.
template <class T>
T* waitForWindow(const char* what, const std::function<bool(T&)>& match = {}, qint64 ms = hangBound(5000)) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<T*>(w);
            if (window && window->isVisible() && (!match || match(*window))) return window;
        }
        if (waited.elapsed() >= ms) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ADD_FAILURE() << what << " did not show within " << ms << " ms";
    return nullptr;
}

// The active modal window once it is a visible T, waited for while events run, up to
// `ms`; nullptr, with a failure that names the modal window found instead, when it did
// not show in time.
template <class T>
T* waitForModal(const char* what, qint64 ms = hangBound(5000)) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (modal && modal->isVisible()) return modal;
        if (waited.elapsed() >= ms) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ADD_FAILURE() << what << " did not show as the modal window within " << ms
                  << " ms; the modal window is " << detail::describe(QApplication::activeModalWidget());
    return nullptr;
}

} // namespace testsupport
