#include "xserver/XvfbDisplay.h"

#include "support/TestSupport.h"
#include "xserver/EndsWithTest.h"

#include <QDeadlineTimer>
#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <xcb/xcb.h>

namespace xtest {

namespace {

// xcb replies are malloc'ed and freed by the caller.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

// The process at the other end of the connection's local socket; 0 when the system does
// not say (a connection over the network).
qint64 peerPid(xcb_connection_t* connection) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return 0;
    return credentials.pid;
}

} // namespace

XvfbDisplay::XvfbDisplay() {
    // -displayfd: the server takes the first free display and writes its number to our
    // pipe once it accepts clients. No window manager is started: the program's windows
    // are placed and stacked as its own requests say. A display counts as taken while a
    // server listens on it; its lock file is not looked at.
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    endWithThisProcess(m_server);
    m_server.start();
    if (!m_server.waitForStarted(testsupport::hangBound(10000))) {
        m_error = QStringLiteral("Xvfb does not start (package xvfb, scripts/install-deps): ") +
                  m_server.errorString();
        return;
    }
    m_serverPid = m_server.processId();
    QByteArray number;
    const QDeadlineTimer deadline(testsupport::hangBound(20000));
    while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(100);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = QStringLiteral("Xvfb named no display: ") +
                  QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_name = u':' + QString::fromLatin1(number.trimmed());
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(m_name.toLatin1().constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_error = QStringLiteral("cannot connect to the X server ") + m_name;
        return;
    }
    // Another server on the same display (one left running by an earlier run, reached
    // through a socket file our server could not replace) would take the test's clicks and
    // show it a screen of its own.
    if (const qint64 answering = peerPid(connection); answering != m_serverPid) {
        xcb_disconnect(connection);
        m_error = QStringLiteral("the X server answering on %1 is process %2, not the Xvfb started here (%3)")
                      .arg(m_name)
                      .arg(answering)
                      .arg(m_serverPid);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_size = QSize(screens.data->width_in_pixels, screens.data->height_in_pixels);
    m_connection = connection;
}

XvfbDisplay::~XvfbDisplay() {
    if (m_connection) xcb_disconnect(m_connection);
    if (m_server.state() == QProcess::NotRunning) return;
    m_server.terminate();
    if (!m_server.waitForFinished(testsupport::hangBound(5000))) {
        m_server.kill();
        m_server.waitForFinished(testsupport::hangBound(5000));
    }
}

QList<ScreenWindow> XvfbDisplay::windows() const {
    QList<ScreenWindow> list;
    if (!m_connection) return list;
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree) return list;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) { // the server lists them bottom to top
        auto attributes = reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        auto geometry =
            reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr));
        if (!geometry) continue;
        list.append({children[i], QRect(geometry->x, geometry->y, geometry->width, geometry->height)});
    }
    return list;
}

quint32 XvfbDisplay::focus() const {
    if (!m_connection) return 0;
    auto r = reply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return r ? r->focus : 0;
}

QImage XvfbDisplay::grab() const {
    if (!m_connection) return {};
    auto image =
        reply(xcb_get_image_reply(m_connection,
                                  xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0,
                                                quint16(m_size.width()), quint16(m_size.height()), ~0u),
                                  nullptr));
    if (!image) return {};
    int bitsPerPixel = 0;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
        if (format.data->depth == image->depth) bitsPerPixel = format.data->bits_per_pixel;
    // The server was started with 24-bit colour, which it keeps in 32-bit pixels.
    if (image->depth != 24 || bitsPerPixel != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    const int length = xcb_get_image_data_length(image.get());
    return QImage(xcb_get_image_data(image.get()), m_size.width(), m_size.height(), length / m_size.height(),
                  QImage::Format_RGB32)
        .copy();
}

QStringList XvfbDisplay::moveTo(QPoint at) const {
    // "mousemove --sync" waits for the pointer to move: to the point where it already
    // rests it would wait until xdotool is given up on, and the click behind it never comes.
    QByteArray said;
    if (xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, &said)) {
        const QList<QByteArray> lines = said.split('\n');
        if (lines.contains("X=" + QByteArray::number(at.x())) && lines.contains("Y=" + QByteArray::number(at.y())))
            return {};
    }
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())};
}

bool XvfbDisplay::click(QPoint at) const {
    return xdotool(moveTo(at) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

bool XvfbDisplay::hover(QPoint at) const {
    const QStringList move = moveTo(at);
    return move.isEmpty() || xdotool(move);
}

bool XvfbDisplay::resize(quint32 window, QSize size) const {
    return xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), QString::number(window),
                    QString::number(size.width()), QString::number(size.height())});
}

bool XvfbDisplay::keys(const QString& keys) const {
    return xdotool({QStringLiteral("key"), keys});
}

bool XvfbDisplay::xdotool(const QStringList& arguments, QByteArray* output) const {
    QProcess tool;
    endWithThisProcess(tool);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ok = tool.waitForFinished(testsupport::hangBound(10000)) && tool.exitStatus() == QProcess::NormalExit &&
                    tool.exitCode() == 0;
    if (output) *output = tool.readAllStandardOutput();
    return ok;
}

} // namespace xtest
