#pragma once
// Waiting on the real browser: loads and scripts finish in the browser's processes, so a
// test waits for an outcome with a generous time-out instead of sleeping.

#include "registerbrowser/WebView.h"
#include "support/Screenshot.h"

#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <functional>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace webtest {

// Long enough for a first start of the browser's processes on a busy CI machine.
constexpr int kLoadTimeout = 30000;

// Runs the event loop until `ready` holds or `timeoutMs` passed; true when it holds. The
// browser's own work runs in this event loop: a loop that sleeps between rounds (as
// QTest::qWaitFor does) makes every page take seconds.
inline bool waitFor(const std::function<bool()>& ready, int timeoutMs = kLoadTimeout) {
    if (ready()) return true;
    QEventLoop loop;
    QTimer poll;
    // The check may run an event loop of its own (a script's value): no check inside it.
    poll.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready()) loop.quit();
        else poll.start();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.setInterval(5);
    poll.start();
    loop.exec();
    return ready();
}

// The value of `script` in the document `view` shows; invalid after the time-out.
inline QVariant evaluate(hvx::WebView& view, const QString& script) {
    bool done = false;
    QVariant value;
    view.runScript(script, [&](const QVariant& v) { value = v, done = true; });
    waitFor([&] { return done; });
    return value;
}

// The computed display of the elements with `ids`, joined by ",", "missing" for none.
inline QString displays(hvx::WebView& view, const QStringList& ids) {
    return evaluate(view, QStringLiteral("['%1'].map(id => { const e = document.getElementById(id);"
                                         " return e ? getComputedStyle(e).display : 'missing'; }).join(',')")
                              .arg(ids.join(QStringLiteral("','"))))
        .toString();
}

// A screenshot of `widget` once the browser `page` in it has drawn: a picture taken right
// after a load or script can still be white, so the page is looked at again until it
// is not.
inline QString screenshotDrawn(QWidget* widget, QWidget* page, const QString& name) {
    const auto drawn = [&] {
        const QImage image = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                if (image.pixel(x, y) != image.pixel(0, 0)) return true;
        return false;
    };
    waitFor(drawn, 10000);
    return testsupport::screenshot(widget, name);
}

} // namespace webtest
