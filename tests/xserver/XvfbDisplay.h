#pragma once
// An X server of the test's own: Xvfb on a free display, with no window manager, stopped
// when the object dies, and killed by the system when the test's process ends without
// stopping it (a crash, an abort, a kill at ctest's time limit). It tells what a person at that screen sees (the windows on top, a
// picture of the screen) and gives them real input (pointer clicks and keys through the
// XTEST extension, by xdotool), so that a test drives the built program as a user would.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

struct xcb_connection_t;

namespace xtest {

// A mapped top-level window of the screen.
struct ScreenWindow {
    quint32 id = 0;
    QRect rect; // in screen pixels
};

class XvfbDisplay {
public:
    // Starts the server and connects to it; when that fails, running() is false and
    // error() says why. A server left on some display by an earlier run is never taken for
    // this one: the server picks a display nobody listens on, and the one that answers the
    // connection must be the process started here.
    // Construct it on the test's main thread (see endWithThisProcess).
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return m_connection != nullptr; }
    QString error() const { return m_error; }
    // ":N", for a client's DISPLAY.
    QString name() const { return m_name; }
    // The server's process id; 0 when it did not start.
    qint64 serverPid() const { return m_serverPid; }

    // The viewable top-level windows in stacking order, the lowest first: the last one is
    // the window on top.
    QList<ScreenWindow> windows() const;
    // The window with the keyboard focus, 0 when none has it.
    quint32 focus() const;

    // The screen as the server shows it: GetImage on the root window, which reads the
    // frame buffer, every window as it is drawn there. Not xwd: on a screen with more than
    // one visual, xwd composes its picture window by window and reads a window lying wholly
    // inside an earlier one of the same visual and colormap through that outer window,
    // whose covered parts the server returns black; a painted message box over the main
    // window then shows as an empty black box.
    QImage grab() const;

    // A click of the left button at `at`, and keys in xdotool's notation ("Return",
    // "ctrl+shift+alt+p"), sent to the window with the focus. False when xdotool failed.
    bool click(QPoint at) const;
    bool keys(const QString& keys) const;
    // The pointer moved to `at` and left there (a tool tip shows after a while).
    bool hover(QPoint at) const;
    // The window made `size` large, as a user drags its frame.
    bool resize(quint32 window, QSize size) const;

private:
    // Runs xdotool on this display; `output`, when given, receives what it printed.
    bool xdotool(const QStringList& arguments, QByteArray* output = nullptr) const;
    // xdotool's arguments that bring the pointer to `at`; none when it rests there already.
    QStringList moveTo(QPoint at) const;

    QProcess m_server;
    qint64 m_serverPid = 0;
    QString m_name;
    QString m_error;
    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    QSize m_size;
};

} // namespace xtest
