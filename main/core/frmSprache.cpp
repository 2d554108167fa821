/*
 * Draws a fixed-size language question and writes the answer to the settings store. Positions and
 * sizes are twips turned into pixels by views::px, with separate horizontal values for the two
 * editions. Both buttons end in waehle(), which sets the languages first and then accepts. Leaving
 * the dialog with Esc rejects it and leaves the store as it was.
 */
#include "main/core/frmSprache.h"

#include "main/core/clsParam.h"
#include "searchform/views/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace hvx {

namespace {

// The background picture: the program's name in the splash window's colours, on white in
// a thin frame, with the left part (up to the labels) for the name.
QPixmap hintergrund(QSize size, int nameWidth, const QString& name, const QFont& base) {
    QPixmap pic(size);
    pic.fill(Qt::white);
    QPainter p(&pic);
    const QColor green(11, 45, 17);
    p.setPen(green);
    // drawRect() with a thin pen reaches one pixel beyond the given width and height. Shrinking by
    // one keeps the right and bottom edges visible: a picture 505 pixels wide gets its frame at 0
    // and 504.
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
    // Must come before the background is made, which takes its size from rect() and size().
    setFixedSize(views::px(this, 7575), views::px(this, 3315));

    // Left edge of both labels and of the German button, and also the width of the area in which
    // the name is centred.
    const int left = tallvue ? 4140 : 3660;
    // Created before the other children, so that they are stacked above it and stay visible.
    auto* bild = new QLabel(this);
    bild->setObjectName(QStringLiteral("picHintergrund"));
    bild->setGeometry(rect());
    bild->setPixmap(hintergrund(size(), views::px(this, left), tallvue ? QStringLiteral("Tallvue") : QStringLiteral("Vantrel"), font()));
    auto* de = new QLabel(QStringLiteral("Bitte wählen Sie eine Sprache:"), this);
    de->move(views::px(this, left), views::px(this, 1620));
    auto* en = new QLabel(QStringLiteral("Please choose a language:"), this);
    en->move(views::px(this, left), views::px(this, 2040));

    m_cmdDE = new QPushButton(QStringLiteral("Deutsch / German"), this);
    m_cmdDE->setObjectName(QStringLiteral("cmdDE"));
    m_cmdEN = new QPushButton(QStringLiteral("Englisch / English"), this);
    m_cmdEN->setObjectName(QStringLiteral("cmdEN"));
    const int w = tallvue ? 1575 : 1755;
    m_cmdDE->setGeometry(views::px(this, left), views::px(this, 2580), views::px(this, w), views::px(this, 495));
    // The gap between the buttons follows from these numbers: 5580 - (3660 + 1755) = 165 twips, or
    // 5820 - (4140 + 1575) = 105 for Tallvue.
    m_cmdEN->setGeometry(views::px(this, tallvue ? 5820 : 5580), views::px(this, 2580), views::px(this, w), views::px(this, 495));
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
