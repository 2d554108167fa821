#pragma once
// What the result browser needs from outside the window: the display timer (a test fires
// it by hand instead of sleeping), the office register browser, the vendor's server, the
// direct print, the remark dialog and the pop-up menus. A port left empty turns the
// command that needs it off; nothing is faked.

#include "main/print/frmPreviewPresenter.h"
#include "registerbrowser/OfficeRegisterView.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace hvx {
class TreeWidgetSink;
}

namespace hvx::browser {

// The single-shot timer that shows the clicked node's view.
class DisplayTimer {
public:
    virtual ~DisplayTimer() = default;
    // (Re)starts the countdown of `ms`; `timeout` runs once when it ends.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    std::function<void()> timeout;
};

class QtDisplayTimer : public DisplayTimer {
public:
    QtDisplayTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout) timeout();
        });
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

// Runs only when a test calls fire().
class ManualDisplayTimer : public DisplayTimer {
public:
    void start(int ms) override { m_interval = ms, m_active = true, ++starts; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    // Ends the countdown now, as if its time had passed; false when none was running.
    bool fire() {
        if (!m_active) return false;
        m_active = false;
        if (timeout) timeout();
        return true;
    }
    int starts = 0;

private:
    bool m_active = false;
    int m_interval = 0;
};

// The office register browser (registerbrowser/OfficeRegisterView.h).
using hvx::OfficeRegisterView;

// The vendor server calls of the mark view. Each may take long and lets events run.
class MarkVendor {
public:
    virtual ~MarkVendor() = default;
    virtual bool DownloadVollformat(qint16 ldx, qint16 bdx, qint32 mdx) = 0;
    virtual bool UpdateMarke(qint16 ldx, qint16 bdx, qint32 mdx, bool aehnlich) = 0;
    // The logo's bytes; blank when the server delivers none.
    virtual QByteArray GetLogo4Free(const QString& id) = 0;
};

struct BrowserPorts {
    // The adapter the program builds its tree through (not owned, must outlive the
    // browser); null: the browser makes its own over the window's tree.
    TreeWidgetSink* sink = nullptr;
    std::shared_ptr<DisplayTimer> timer;            // null: a real timer
    std::shared_ptr<OfficeRegisterView> officeView; // null: the office page is off
    std::shared_ptr<MarkVendor> vendor;             // null: nothing is downloaded
    // Prints a rich text straight to the program's printer; empty: through the print layer.
    std::function<print::PrintOutcome(const QString& rtf)> printRichText;
    // Lets the user edit a remark; true on OK. Empty: the remark dialog.
    std::function<bool(QString& remark)> editRemark;
    // Shows a pop-up menu at a screen position and returns once it is closed. Empty: exec().
    std::function<void(QMenu* menu, const QPoint& pos)> popup;
    // Lets pending events run; empty: QCoreApplication::processEvents.
    std::function<void()> pump;
};

} // namespace hvx::browser
