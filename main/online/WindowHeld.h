#pragma once
// The main window held still (the commands off, the stop beside the countdown) while a
// command waits for the server: from construction until release() or the end of the scope.
// `View` is the command's view, which holds the window by holdWindow(bool).

namespace hvx {

template <class View>
class WindowHeld {
public:
    explicit WindowHeld(View& view) : m_view(&view) { view.holdWindow(true); }
    ~WindowHeld() { release(); }
    WindowHeld(const WindowHeld&) = delete;
    WindowHeld& operator=(const WindowHeld&) = delete;

    // Lets the window go before the scope ends (a list to show, a failure to tell).
    void release() {
        if (m_view) m_view->holdWindow(false);
        m_view = nullptr;
    }

private:
    View* m_view;
};

} // namespace hvx
