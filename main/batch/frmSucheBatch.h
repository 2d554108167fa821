#pragma once
// The batch job editor: the professional search mask (ctlSuchmaske2) of eleven rows, the
// search expression below it, the result file name and the buttons Clear all, Add,
// Finish and Cancel. A thin view over frmSucheBatchPresenter, shown modally by the batch
// window for a new job or for job i. The expression or the rows' messages below the mask
// show whole: the window grows by the lines they need (as far as the screen holds it).
//
//   frmSucheBatch editor(context, prompt, [&] { window.FillLW(); }, &window);
//   editor.open(i, &job);    // i 0 and no job: a new one
//   editor.exec();

#include "main/batch/frmSucheBatchPresenter.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace hvx {

class clsBatchAuftrag;
class ctlSuchmaske2;

class frmSucheBatch : public QDialog {
    Q_OBJECT
public:
    // `context` and `prompt` must outlive the editor. `fillLW` refreshes the batch window's
    // job list.
    frmSucheBatch(ProgramContext& context, ErrorPrompt& prompt, std::function<void()> fillLW = {},
                  QWidget* parent = nullptr);
    ~frmSucheBatch() override;

    // The opening protocol of the batch window: date rows keep their last-run placeholders,
    // then job `lfd` (0: a new job) and, for an existing job, its fields.
    void open(qint32 lfd, const clsBatchAuftrag* job);

    frmSucheBatchPresenter& presenter() { return *m_presenter; }
    ctlSuchmaske2* ctlSearch() const { return m_ctlSearch; }
    QLabel* lblSuche() const { return m_lblSuche; }
    QLineEdit* txtAusgabe() const { return m_txtAusgabe; }
    QPushButton* cmdHinzufuegen() const { return m_cmdHinzufuegen; }
    QPushButton* cmdWeiter() const { return m_cmdWeiter; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdClearAll() const { return m_cmdClearAll; }

protected:
    // The focus goes into row 1 once the editor shows (not when a message box closes: the
    // name box keeps the focus then).
    void showEvent(QShowEvent* event) override;

private:
    void render();
    // The search expression, or the rows' messages, below the mask, whole.
    void showSuche(const QString& text);
    // The frame of lblSuche `extra` pixels higher than designed, and what lies below it
    // moved down as far; the window grows by as much.
    void placeBelowMask(int extra);
    void focusFirstRow();

    ctlSuchmaske2* m_ctlSearch = nullptr;
    QLabel* m_lblHeader = nullptr;
    QFrame* m_fraSuche = nullptr;
    QLabel* m_lblSuche = nullptr;
    QLabel* m_lblAusgabedatei = nullptr;
    QLineEdit* m_txtAusgabe = nullptr;
    QPushButton* m_cmdClearAll = nullptr;
    QPushButton* m_cmdHinzufuegen = nullptr;
    QPushButton* m_cmdWeiter = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QTimer* m_tmrTimer = nullptr;
    std::unique_ptr<frmSucheBatchPresenter> m_presenter;
    bool m_rendering = false;
};

} // namespace hvx
