#pragma once
// The logic of the library's progress window (the Qt form frmWait is its face and lives
// with the program, since this library holds no widget). One instance serves the whole
// library. The file writers and the reader load and show it when their caller passes no
// progress display, drive its bar, poll its Cancel flag between steps and unload it at the
// end; a fresh load always starts with the flag cleared.
//
// Without an installed view (tests, unattended runs) the window keeps its state all the
// same, so a test reads the captions and presses Cancel through cmdCancelClick().

#include "platform/Progress.h"

#include <QString>
#include <functional>
#include <memory>

namespace hvx {

// What the Qt face implements. Calls arrive on the user-interface thread.
class frmWaitView {
public:
    virtual ~frmWaitView() = default;
    // Topmost, without taking the focus, at the top-left corner of the screen.
    virtual void showModeless() = 0;
    virtual void hide() = 0;
    virtual void setCaption(const QString& title) = 0;
    virtual void setWaitText(const QString& text) = 0;   // lblWait
    virtual void setSaveText(const QString& text) = 0;   // lblSave, word-wrapped
    virtual void setCancelText(const QString& text) = 0; // cmdCancel; Esc presses it too
    virtual void setRange(int minimum, int maximum) = 0; // pb
    virtual void setValue(int value) = 0;
};

class frmWaitPresenter : public Progress {
public:
    // The library's one window.
    static frmWaitPresenter& instance();

    // Installs the factory of the Qt face (an empty function: no face) and returns the
    // previous one. The face is created on each load and dropped on unload; the view calls
    // cmdCancelClick() when Cancel or Esc is pressed.
    using ViewFactory = std::function<std::unique_ptr<frmWaitView>(frmWaitPresenter&)>;
    static ViewFactory setViewFactory(ViewFactory factory);

    // The step that lets the user interface process pending events (Cancel clicks reach
    // bCancel only then). Default: nothing. Returns the previous pump.
    static std::shared_ptr<EventPump> setEventPump(std::shared_ptr<EventPump> pump);
    static void pumpEvents();

    // Loads (when not loaded: bCancel false, a new face) and shows the window modeless.
    void show();
    // Hides the window; it stays loaded and bCancel keeps its value.
    void hide();
    // Unloads: the next show() starts afresh.
    void unload();

    bool isLoaded() const { return m_loaded; }
    bool isVisible() const { return m_visible; }

    void setCaption(const QString& text);
    void setWaitText(const QString& text);
    void setSaveText(const QString& text);
    void setCancelText(const QString& text);
    void setRange(int minimum, int maximum);

    QString caption() const { return m_caption; }
    QString waitText() const { return m_waitText; }
    QString saveText() const { return m_saveText; }
    QString cancelText() const { return m_cancelText; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int value() const { return m_value; }

    // The Cancel button (or Esc): sets bCancel; the window stays open.
    void cmdCancelClick();
    bool bCancel() const { return m_cancel.isCancelled(); }
    CancelToken& cancelToken() { return m_cancel; }

    // Progress: the bar.
    void setValue(int value) override;
    void setToolTip(const QString&) override {}
    void setVisible(bool visible) override { visible ? show() : hide(); }

private:
    frmWaitPresenter() = default;
    void load();

    std::unique_ptr<frmWaitView> m_view;
    bool m_loaded = false;
    bool m_visible = false;
    QString m_caption;
    QString m_waitText;
    QString m_saveText;
    QString m_cancelText;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    CancelToken m_cancel;
};

} // namespace hvx
