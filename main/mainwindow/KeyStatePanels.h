#pragma once
// The caps-lock, insert and num-lock panels of the main window's status bar. Each shows
// its key's name, dark while the state is on and greyed while it is off.
//
// Caps and num lock are read from the modifier state the windowing system hands over with
// every key event of the program (X11 and Wayland report the lock modifiers there; Qt's
// own modifier flags leave them out), so the panels follow also a lock switched in another
// program as soon as a key reaches this one. Where the platform reports no such state
// (offscreen, tests) the panels count the lock keys' presses from off. Insert is the
// program's own overwrite toggle: the Insert key pressed alone switches it, from off.

#include <QObject>
#include <optional>

class QLabel;

namespace hvx {

class KeyStatePanels : public QObject {
public:
    // Watches the key events of the whole application while it lives; the labels must
    // outlive it (make it their parent's child). `nativeLocks`: the platform's key events
    // carry the lock modifiers (true on X11 and Wayland).
    // `initial`: the lock state at start where the platform can tell it; the panels start
    // from off without it.
    struct Locks {
        bool caps = false;
        bool num = false;
    };
    KeyStatePanels(QLabel* caps, QLabel* insert, QLabel* num, bool nativeLocks, QObject* parent,
                   std::optional<Locks> initial = std::nullopt);
    // Whether the platform of the running application reports lock modifiers.
    static bool platformReportsLocks();
    // The lock state as the windowing system holds it now: on X11 the modifier state the
    // server reports for the pointer query, which carries the lock modifiers. Wayland
    // tells a client its modifiers only with keyboard focus and key events, offscreen not
    // at all: nullopt there.
    static std::optional<Locks> platformLocks();

    bool capsLock() const { return m_caps; }
    bool insert() const { return m_insert; }
    bool numLock() const { return m_num; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    struct Seen {
        const QEvent* event = nullptr;
        int type = 0;
        int key = 0;
        quint64 timestamp = 0;
        bool operator==(const Seen&) const = default;
    };

    QLabel* m_capsLabel;
    QLabel* m_insertLabel;
    QLabel* m_numLabel;
    bool m_nativeLocks;
    bool m_caps = false;
    bool m_insert = false;
    bool m_num = false;
    Seen m_seen;
};

} // namespace hvx
