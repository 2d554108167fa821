#pragma once
// The face of the result library's progress window (frmWaitPresenter): caption, the two
// lines (what is done, and the file), the bar and the Cancel button. The writers and the
// reader show it while they load or save without a progress bar of the caller's.
//
// It shows centred over the window it was started from, above the other windows, and blocks input
// to them while it is up: the work runs on the user-interface thread and lets events
// through between records, so a click on another command would otherwise start a second
// file operation on the same result in the middle of the first. The window takes the
// keyboard focus so that Esc reaches its Cancel. Its close button is not offered; a close
// request (Alt+F4) counts as Cancel.

#include "result/files/frmWaitPresenter.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace hvx {

class frmWait : public QWidget, public frmWaitView {
public:
    explicit frmWait(frmWaitPresenter& presenter);

    // frmWaitView
    void showModeless() override;
    void hide() override;
    void setCaption(const QString& title) override;
    void setWaitText(const QString& text) override;
    void setSaveText(const QString& text) override;
    void setCancelText(const QString& text) override;
    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;

    QLabel* lblWait() const { return m_lblWait; }
    QLabel* lblSave() const { return m_lblSave; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QProgressBar* pb() const { return m_pb; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_lblWait;
    QLabel* m_lblSave;
    QPushButton* m_cmdCancel;
    QProgressBar* m_pb;
    // The window that was active when this one showed; it gets the focus back.
    QPointer<QWidget> m_previous;
};

// Makes frmWait the library's progress window and lets the window's events run between
// the steps of a load or save, for as long as the object lives; what was installed before
// comes back when it goes. The program holds one from its start to its end.
class frmWaitInstallation {
public:
    frmWaitInstallation();
    ~frmWaitInstallation();
    frmWaitInstallation(const frmWaitInstallation&) = delete;
    frmWaitInstallation& operator=(const frmWaitInstallation&) = delete;

private:
    frmWaitPresenter::ViewFactory m_previousFactory;
    std::shared_ptr<EventPump> m_previousPump;
};

} // namespace hvx
