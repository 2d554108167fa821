#include "main/core/frmSprache.h"

#include "main/core/clsParam.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace hvx {

namespace {
// The layout is given in twips; 1440 twips make an inch.
int px(int twips, const QWidget* w) { return qRound(twips * w->logicalDpiX() / 1440.0); }

// The background picture: the program's name in the splash window's colours, on white in
// a thin frame, with the left part (up to the labels) for the name.
QPixmap hintergrund(QSize size, int nameWidth, const QString& name, const QFont& base) {
    QPixmap pic(size);
    pic.fill(Qt::white);
    QPainter p(&pic);
    const QColor green(11, 45, 17);
    p.setPen(green);
    p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    QFont f = base;
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, nameWidth, size.height()), Qt::AlignCenter, name);
    return pic;
}
} // namespace

frmSprache::frmSprache(clsParam& param, bool tallvue, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_param(param) {
    setObjectName(tallvue ? QStringLiteral("frmSprache_Tallvue") : QStringLiteral("frmSprache"));
    setWindowTitle(tallvue ? QStringLiteral("h.v.x. - Tallvue") : QStringLiteral("Vantrel"));
    setModal(true);
    setFixedSize(px(7575, this), px(3315, this));

    const int left = tallvue ? 4140 : 3660;
    auto* bild = new QLabel(this);
    bild->setObjectName(QStringLiteral("picHintergrund"));
    bild->setGeometry(rect());
    bild->setPixmap(hintergrund(size(), px(left, this), tallvue ? QStringLiteral("Tallvue") : QStringLiteral("Vantrel"), font()));
    auto* de = new QLabel(QStringLiteral("Bitte wählen Sie eine Sprache:"), this);
    de->move(px(left, this), px(1620, this));
    auto* en = new QLabel(QStringLiteral("Please choose a language:"), this);
    en->move(px(left, this), px(2040, this));

    m_cmdDE = new QPushButton(QStringLiteral("Deutsch / German"), this);
    m_cmdDE->setObjectName(QStringLiteral("cmdDE"));
    m_cmdEN = new QPushButton(QStringLiteral("Englisch / English"), this);
    m_cmdEN->setObjectName(QStringLiteral("cmdEN"));
    const int w = tallvue ? 1575 : 1755;
    m_cmdDE->setGeometry(px(left, this), px(2580, this), px(w, this), px(495, this));
    m_cmdEN->setGeometry(px(tallvue ? 5820 : 5580, this), px(2580, this), px(w, this), px(495, this));
    connect(m_cmdDE, &QPushButton::clicked, this, [this] { waehle(QStringLiteral("DE")); });
    connect(m_cmdEN, &QPushButton::clicked, this, [this] { waehle(QStringLiteral("EN")); });

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSprache::waehle(const QString& sprache) {
    m_param.setPgmSprache(sprache);
    m_param.setPrtSprache(sprache);
    accept();
}

} // namespace hvx
