#pragma once
// The main window frame: caption from the data edition, the status bar and the start page.
// Closing the window goes through the program's one exit path.

#include <QMainWindow>
#include <functional>

class QLabel;

namespace hvx {

class frmMain : public QMainWindow {
public:
    explicit frmMain(QWidget* parent = nullptr);

    // The local start page: edition, data folder and program version.
    void setStartPage(const QString& edition, const QString& dataFolder, const QString& version);

    // The exit path: returns false when the program must stay open (a changed result whose
    // saving was refused or failed). Empty: the window always closes.
    void setExitHandler(std::function<bool()> handler) { m_exitHandler = std::move(handler); }

    QLabel* startPage() const { return m_startPage; }
    QLabel* lblVersion() const { return m_lblVersion; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_startPage;
    QLabel* m_lblVersion;
    std::function<bool()> m_exitHandler;
    bool m_exiting = false;
};

} // namespace hvx
