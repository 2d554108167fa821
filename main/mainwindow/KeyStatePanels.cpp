#include "main/mainwindow/KeyStatePanels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>

#if defined(VANTREL_HAVE_XCB) && QT_CONFIG(xcb)
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>
#define VANTREL_READS_X11_LOCKS 1
#endif

namespace hvx {

namespace {

// The lock bits of the X11 core modifier state, which Qt's X11 and Wayland back ends pass
// on as the key event's native modifiers (Wayland's XKB state uses the same layout).
constexpr quint32 kLockMask = 0x02; // LockMask: caps lock
constexpr quint32 kMod2Mask = 0x10; // Mod2Mask: num lock in every common key map

} // namespace

KeyStatePanels::KeyStatePanels(QLabel* caps, QLabel* insert, QLabel* num, bool nativeLocks, QObject* parent,
                               std::optional<Locks> initial)
    : QObject(parent), m_capsLabel(caps), m_insertLabel(insert), m_numLabel(num), m_nativeLocks(nativeLocks) {
    if (initial) {
        m_caps = initial->caps;
        m_num = initial->num;
    }
    m_capsLabel->setText(QStringLiteral("CAPS"));
    m_insertLabel->setText(QStringLiteral("INS"));
    m_numLabel->setText(QStringLiteral("NUM"));
    show();
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyStatePanels::platformReportsLocks() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

std::optional<KeyStatePanels::Locks> KeyStatePanels::platformLocks() {
#ifdef VANTREL_READS_X11_LOCKS
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    // The core protocol's pointer query answers with the modifier state, locks included;
    // no keyboard extension is needed for it.
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply) return std::nullopt;
    const Locks locks{(reply->mask & kLockMask) != 0, (reply->mask & kMod2Mask) != 0};
    std::free(reply);
    return locks;
#else
    return std::nullopt;
#endif
}

bool KeyStatePanels::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    // One event reaches the filter once for every receiver it travels through (window,
    // focus widget, its parents); it counts once.
    auto* key = static_cast<QKeyEvent*>(event);
    const Seen seen{event, type, key->key(), key->timestamp()};
    if (seen == m_seen || key->isAutoRepeat()) return QObject::eventFilter(watched, event);
    m_seen = seen;
    const bool press = type == QEvent::KeyPress;
    const bool before[3] = {m_caps, m_insert, m_num};
    if (m_nativeLocks) {
        // The state travels with the event as it was before this key: a lock key's press
        // switches it once the event is through.
        const quint32 mods = key->nativeModifiers();
        m_caps = (mods & kLockMask) != 0;
        m_num = (mods & kMod2Mask) != 0;
        if (press && key->key() == Qt::Key_CapsLock) m_caps = !m_caps;
        if (press && key->key() == Qt::Key_NumLock) m_num = !m_num;
    } else if (press) {
        if (key->key() == Qt::Key_CapsLock) m_caps = !m_caps;
        if (key->key() == Qt::Key_NumLock) m_num = !m_num;
    }
    // Shift+Insert and Ctrl+Insert are clipboard keys, not the toggle.
    if (press && key->key() == Qt::Key_Insert && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        m_insert = !m_insert;
    if (before[0] != m_caps || before[1] != m_insert || before[2] != m_num) show();
    return QObject::eventFilter(watched, event);
}

void KeyStatePanels::show() {
    m_capsLabel->setEnabled(m_caps);
    m_insertLabel->setEnabled(m_insert);
    m_numLabel->setEnabled(m_num);
}

} // namespace hvx
