/*
 * Builds and paints a fixed-size, frameless splash window whose layout is given in twips. The
 * constructor places four child labels, scaled by the logical resolution, and hides the two
 * version fields until setVersion fills them. paintEvent draws the frame and the program's name
 * beneath the labels. Setting a text only schedules a repaint, so a caller without a running event
 * loop must process events before it shows.
 */
#include "loader/frmSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace hvx {

namespace {

// Twips to pixels at the screen's logical resolution.
int px(int twips, qreal dpi) { return qRound(twips * dpi / 1440.0); }

// The parent widget owns the label. Each edge and length is rounded separately.
QLabel* label(QWidget* parent, const char* name, QRect twips, qreal dpi) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(px(twips.x(), dpi), px(twips.y(), dpi), px(twips.width(), dpi), px(twips.height(), dpi));
    return l;
}

} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    const qreal dpi = logicalDpiX();
    // At 96 dpi a pixel is 15 twips, so this gives 497 by 257 pixels.
    setFixedSize(px(7455, dpi), px(3855, dpi));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_servicePack = label(this, "pnlServicePack", QRect(3900, 2100, 3315, 555), dpi);
    QFont panelFont = font();
    panelFont.setPointSizeF(13.5);
    panelFont.setBold(true);
    m_servicePack->setFont(panelFont);
    m_servicePack->setAlignment(Qt::AlignCenter);
    m_servicePack->setFrameShape(QFrame::Box);
    m_servicePack->setStyleSheet(QStringLiteral("background-color: rgb(255,255,192);"));
    m_servicePack->hide();

    m_version = label(this, "lblVersion", QRect(5400, 2700, 1755, 315), dpi);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_version->setStyleSheet(QStringLiteral("color: rgb(11,45,17);"));
    m_version->setText(QStringLiteral("Version 0.0.0.0"));
    m_version->hide();

    m_copyright = label(this, "lblCopyright", QRect(120, 3540, 7215, 255), dpi);
    m_copyright->setText(copyrightText(QDate::currentDate()));

    m_text = label(this, "lblText", QRect(60, 3180, 7335, 315), dpi);
    QFont textFont = font();
    textFont.setPointSizeF(8.25);
    textFont.setBold(true);
    m_text->setFont(textFont);
    m_text->setAlignment(Qt::AlignCenter);

    // Centring uses rect(), so the fixed size must be set before this. Without a screen the window
    // keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::setStatus(const QString& text) { m_text->setText(text); }
QString frmSplash::status() const { return m_text->text(); }

void frmSplash::setVersion(const QString& panelText, const QString& versionText) {
    m_servicePack->setText(panelText);
    // An empty panel text hides the yellow panel, while the version label is shown regardless.
    m_servicePack->setVisible(!panelText.isEmpty());
    m_version->setText(versionText);
    m_version->show();
}

QString frmSplash::copyrightText(const QDate& today) {
    return QStringLiteral("Copyright © 2001-%1 h.v.x. - lumitor, Germany. Alle Rechte vorbehalten.").arg(today.year());
}

void frmSplash::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The artwork: the program's name on white, inside a thin frame.
    QPainter p(this);
    p.setPen(QColor(11, 45, 17));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height; without the
    // -1 the right and bottom edges would be clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    // At 96 dpi the upper half ends at pixel 128, above the topmost label at 140.
    p.drawText(QRect(0, 0, width(), height() / 2), Qt::AlignCenter, QStringLiteral("Vantrel"));
}

} // namespace hvx
