#include "main/core/frmInfo.h"

#include "common/ProgrammName.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QVersionNumber>

namespace hvx {

namespace {
// Design places in twips at 96 dpi (15 twips a pixel).
QRect at(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }
} // namespace

frmInfo::frmInfo(bool tallvue, QWidget* parent) : QDialog(parent) {
    setObjectName(tallvue ? QStringLiteral("frmInfo_Tallvue") : QStringLiteral("frmInfo"));
    setWindowTitle(tallvue ? QStringLiteral("h.v.x. - Tallvue") : QString());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    // No layout is used: children sit at absolute pixel places, so they would not follow a change
    // of size.
    setFixedSize(497, 255); // 7455 x 3825 twips
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* name = new QLabel(tallvue ? QStringLiteral("Tallvue") : ProgrammName(), this);
    QFont big = name->font();
    big.setPointSize(24);
    big.setBold(true);
    name->setFont(big);
    name->setGeometry(at(180, 360, 7095, 900));

    // Parts absent from the version string read as 0, so "3.1" is shown as 3.01.0000 and an empty
    // string as 0.00.0000.
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    m_lblVersion = new QLabel(VersionText(v.majorVersion(), v.minorVersion(), v.microVersion()), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblVersion->setGeometry(tallvue ? at(4740, 1440, 1755, 315) : at(5460, 2700, 1755, 315));

    // No fixed release line beside the version label: the box names one version, the
    // program's own.
    m_pnlServicePack = new QLabel(QString(), this);
    m_pnlServicePack->setObjectName(QStringLiteral("pnlServicePack"));
    m_pnlServicePack->setAlignment(Qt::AlignCenter);
    m_pnlServicePack->setFrameShape(QFrame::Box);
    // A label does not paint its own background by default, so the yellow set below would not show
    // without this.
    m_pnlServicePack->setAutoFillBackground(true);
    QPalette yellow = m_pnlServicePack->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    m_pnlServicePack->setPalette(yellow);
    QFont bold = m_pnlServicePack->font();
    bold.setPointSizeF(13.5);
    bold.setBold(true);
    m_pnlServicePack->setFont(bold);
    m_pnlServicePack->setGeometry(tallvue ? at(4080, 2160, 3255, 435) : at(3960, 2100, 3315, 555));
    // The report viewer names its edition but does not show it.
    m_pnlServicePack->setVisible(!tallvue && !m_pnlServicePack->text().isEmpty());

    m_lblCopyright = new QLabel(CopyrightText(QDate::currentDate().year()), this);
    m_lblCopyright->setObjectName(tallvue ? QStringLiteral("Label1") : QStringLiteral("lblCopyright"));
    // In the normal variant the label spans x 12 to 485 while the button starts at 392, so the two
    // rectangles overlap.
    m_lblCopyright->setGeometry(tallvue ? at(180, 3480, 5475, 255) : at(180, 3480, 7095, 255));

    m_cmdOK = new QPushButton(tallvue ? QStringLiteral("&OK") : QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(tallvue ? at(5820, 3240, 1515, 435) : at(5880, 3360, 1395, 375));
    m_cmdOK->setDefault(true);
    // The copyright line and the button share the bottom edge; the button stays on top.
    m_cmdOK->raise();
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

QString frmInfo::VersionText(int major, int minor, int revision) {
    return QStringLiteral("Version: ") + VersionNumber(major, minor, revision);
}

// Pads minor to two digits and revision to four: 2, 5, 37 gives "2.05.0037". The widths are
// minimums, so a minor of 123 is printed whole rather than cut.
QString frmInfo::VersionNumber(int major, int minor, int revision) {
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

QString frmInfo::CopyrightText(int year) {
    return QStringLiteral("© 2003-%1 Vantrel. Alle Rechte vorbehalten.").arg(year);
}

} // namespace hvx
