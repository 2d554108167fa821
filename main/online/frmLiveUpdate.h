#pragma once
// The live update wizard's window: a thin view over frmLiveUpdatePresenter. The window
// builds the presenter for the result and the selected mark node, loads it, and shows
// what the presenter says after every event; it closes when the presenter is done.
// While a step waits for the server, Cancel, the close box and Escape stop the wait, and
// lblCountdown shows its time-out countdown.

#include "main/online/frmLiveUpdatePresenter.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace hvx {

struct ProgramContext;

class frmLiveUpdate : public QDialog {
public:
    // `ports.changed`, `ports.close` and a missing `ports.pump` are the window's own.
    frmLiveUpdate(clsResult& result, const QString& language, const QString& treeKey,
                  frmLiveUpdatePresenter::Ports ports, QWidget* parent = nullptr);
    ~frmLiveUpdate() override;

    // The program's way in: the wizard, modal, over the mark node `treeKey` of the
    // program's result, with a client of the running program; `buildTree` rebuilds the
    // main window's tree. A key that is no mark node, or no live update server in the
    // settings, opens nothing.
    static void Run(ProgramContext& context, const QString& treeKey, std::function<void()> buildTree,
                    QWidget* parent);

    frmLiveUpdatePresenter& presenter() { return *m_p; }
    // Shows the presenter's state.
    void refresh();

    QLabel* lblHeader() const { return m_header; }
    QFrame* frmStep1() const { return m_step1; }
    QRadioButton* optMarke() const { return m_optMarke; }
    QRadioButton* optRecherche() const { return m_optRecherche; }
    QCheckBox* check(frmLiveUpdatePresenter::Check c) const { return m_checks[c]; }
    QTreeWidget* lwListe() const { return m_list; }
    QCheckBox* chkBezahlen() const { return m_chkBezahlen; }
    QPushButton* cmdZurueck() const { return m_zurueck; }
    QPushButton* cmdWeiter() const { return m_weiter; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QProgressBar* pbLiveUpdate() const { return m_bar; }
    QLabel* lblCountdown() const { return m_countdown; }

protected:
    void reject() override;                  // Escape and the close box: Cancel
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<frmLiveUpdatePresenter> m_p;
    QLabel* m_header;
    QFrame* m_step1;
    QLabel* m_text;
    QRadioButton *m_optMarke, *m_optRecherche;
    QCheckBox* m_checks[frmLiveUpdatePresenter::kChecks] = {};
    QTreeWidget* m_list;
    QCheckBox* m_chkBezahlen;
    QPushButton *m_zurueck, *m_weiter, *m_cancel;
    QProgressBar* m_bar;
    QLabel* m_countdown;
    bool m_busyCursor = false;
};

} // namespace hvx
