#pragma once
// Progress display, cancel request and the "keep the window alive" step of long
// operations. The original handed progress bars and cancel buttons into library calls;
// here libraries see only these ports. All may be null: no display, no cancel, no pump.

#include <QCoreApplication>
#include <QString>
#include <atomic>

namespace hvx {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setValue(int value) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setVisible(bool visible) = 0;
    // Optional text line (status or caption) shown beside the bar.
    virtual void setText(const QString& text) { (void)text; }
};

// Set from the user-interface side, tested by the loops between steps. Thread-safe.
class CancelToken {
public:
    void requestCancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    void reset() { m_cancelled.store(false, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

// Lets the user interface process its events between steps of a long operation.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pump() {}
};

// The pump of a program with a Qt event loop: the loop runs between the steps.
class ProcessEventsPump : public EventPump {
public:
    void pump() override { QCoreApplication::processEvents(); }
};

// Records what a long operation showed; used by tests and unattended runs.
class RecordingProgress : public Progress {
public:
    void setValue(int v) override { value = v; ++updates; }
    void setToolTip(const QString& t) override { toolTip = t; }
    void setVisible(bool v) override { visible = v; }
    void setText(const QString& t) override { text = t; }

    int value = 0;
    int updates = 0;
    bool visible = false;
    QString toolTip;
    QString text;
};

} // namespace hvx
