#pragma once
// Acting as the user on a modal window that a test opens later, from inside its own loop.

#include <QApplication>
#include <QTimer>

#include <functional>

namespace testsupport {

// Runs `act` once on the first visible modal window of type T, as the user's click would,
// and then stops looking. The polling timer belongs to `owner` and goes with it.
template <class T>
void whenShown(QObject* owner, std::function<void(T&)> act) {
    auto* poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, act = std::move(act)] {
        auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(*w);
    });
    poll->start();
}

} // namespace testsupport
