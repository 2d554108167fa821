#pragma once
// The new-project dialog of the batch window: the project name, the folder of the project
// file (a path field with the folder picker) and the derived result path below them. A
// thin view over frmBatchProjektPresenter; shown modally by the batch window's
// new-project command, which reads the outcome from the program's batch project.

#include "main/batch/frmBatchProjektPresenter.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace hvx {

class FileEdit;

class frmBatchProjekt : public QDialog {
    Q_OBJECT
public:
    // `context` and `prompt` must outlive the dialog.
    frmBatchProjekt(ProgramContext& context, ErrorPrompt& prompt, QWidget* parent = nullptr);
    ~frmBatchProjekt() override;

    frmBatchProjektPresenter& presenter() { return m_presenter; }
    QLineEdit* txtName() const { return m_txtName; }
    FileEdit* txtPfad() const { return m_txtPfad; }
    QLabel* lblFileName() const { return m_lblFileName; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    void render();

    frmBatchProjektPresenter m_presenter;
    QLineEdit* m_txtName = nullptr;
    FileEdit* m_txtPfad = nullptr;
    QLabel* m_lblFileName = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace hvx
