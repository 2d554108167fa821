#include "main/mainwindow/frmMain.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QStatusBar>

namespace hvx {

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    resize(1000, 700);

    m_startPage = new QLabel(this);
    m_startPage->setObjectName(QStringLiteral("startPage"));
    m_startPage->setAlignment(Qt::AlignCenter);
    m_startPage->setTextFormat(Qt::PlainText);
    setCentralWidget(m_startPage);

    m_lblVersion = new QLabel(this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(m_lblVersion);
}

void frmMain::setStartPage(const QString& edition, const QString& dataFolder, const QString& version) {
    QStringList lines;
    if (!edition.isEmpty())
        lines << edition;
    if (!dataFolder.isEmpty())
        lines << dataFolder;
    lines << version;
    m_startPage->setText(lines.join(QLatin1Char('\n')));
    m_lblVersion->setText(version);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A second close request while the exit path runs (its questions pump events) must not
    // run it again.
    if (m_exiting) {
        event->ignore();
        return;
    }
    m_exiting = true;
    const bool ok = !m_exitHandler || m_exitHandler();
    m_exiting = false;
    if (ok)
        event->accept();
    else
        event->ignore();
}

} // namespace hvx
