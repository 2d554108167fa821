#pragma once
// The batch window: the project's jobs in a list, the toolbar of project and job commands,
// the popup on the list, the run-mode choice, and the run's progress with a Stop button in
// the status bar. A thin view over frmBatchPresenter; every tool is a QAction named by its
// tool ID, the ones no toolbar shows included.
//
// From the main window it is shown modally (exec); started with the batch switch it is
// shown alone and modeless, and closing it ends the program (`onClosed`).

#include "main/batch/frmBatchPresenter.h"

#include <QDialog>
#include <QPoint>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace hvx {

// The about box of the batch window.
class frmBatchInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmBatchInfo(QWidget* parent = nullptr);
};

class frmBatch : public QDialog {
    Q_OBJECT
public:
    // `context` and `prompt` must outlive the window. `ports.close` and `ports.pump` are
    // the window's own; the project dialog, the job editor and the about box are its own
    // unless the caller gives others; the file dialog comes from the caller.
    frmBatch(ProgramContext& context, ErrorPrompt& prompt, BatchWindowPorts ports, QWidget* parent = nullptr,
             std::function<QDateTime()> now = {});
    ~frmBatch() override;

    frmBatchPresenter& presenter() { return *m_presenter; }
    // The tool with ID `id`, found without regard to case; null for none.
    QAction* tool(const QString& id) const;
    QTreeWidget* lwSuche() const { return m_list; }
    QMenu* popup() const { return m_popup; }
    QComboBox* runModeBox() const { return m_datum; }
    QPushButton* stopButton() const { return m_stop; }
    // Sets up the popup for a press of the right button at `pos` (list viewport
    // coordinates) as the window does before showing it.
    void preparePopup(const QPoint& pos);
    // Called after the window has closed (not when a close was refused).
    std::function<void()> onClosed;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void fitStatusColumn();
    qint32 rowAt(const QPoint& pos) const;

    std::unique_ptr<frmBatchPresenter> m_presenter;
    QList<QAction*> m_tools;
    QTreeWidget* m_list = nullptr;
    QMenu* m_popup = nullptr;
    QComboBox* m_datum = nullptr;
    QLabel* m_lblProjektname = nullptr;
    QLabel* m_lblProjektPfad = nullptr;
    QLabel* m_lblStatus = nullptr;
    QLabel* m_panel1 = nullptr;
    QLabel* m_panel3 = nullptr;
    QProgressBar* m_pbSuche = nullptr;
    QProgressBar* m_progressbar = nullptr;
    QPushButton* m_stop = nullptr;
    QWidget* m_toolbar = nullptr;
    QPoint m_mouse;
    bool m_rendering = false;
    class BarProgress;
    std::unique_ptr<BarProgress> m_jobBar;
};

} // namespace hvx
