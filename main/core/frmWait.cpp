/*
 * Puts the presenter's progress reports on screen and carries the user's wish to stop back to it.
 * A click, Esc and a close request all end in the Cancel button's click and so in
 * presenter.cmdCancelClick(); none of them closes the window here. Because the work occupies the
 * interface thread, such input gets through when the installed pump calls processEvents().
 * frmWaitInstallation connects window and pump to the presenter and restores the former pair at
 * its end.
 */
#include "main/core/frmWait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace hvx {
namespace {

// The window's width in twips, as the original laid it out.
constexpr int kWidthTwips = 5790;

// Rounds to the nearest pixel by adding half of 1440 before the division. At 120 dpi the width of
// 5790 twips is 482.5 pixels and becomes 483.
int pixels(int twips, int dpi) { return (twips * dpi + 720) / 1440; }

} // namespace

frmWait::frmWait(frmWaitPresenter& presenter)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_lblWait(new QLabel(this)), m_lblSave(new QLabel(this)), m_cmdCancel(new QPushButton(this)),
      m_pb(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frmWait"));
    setWindowModality(Qt::ApplicationModal);
    m_lblWait->setObjectName(QStringLiteral("lblWait"));
    m_lblWait->setAlignment(Qt::AlignCenter);
    m_lblSave->setObjectName(QStringLiteral("lblSave"));
    m_lblSave->setAlignment(Qt::AlignCenter);
    m_lblSave->setWordWrap(true);
    // Room for a long path over three lines.
    m_lblSave->setMinimumHeight(m_lblSave->fontMetrics().lineSpacing() * 3);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    m_pb->setObjectName(QStringLiteral("pb"));
    m_pb->setTextVisible(false);
    m_pb->setRange(0, 100);

    auto* button = new QHBoxLayout;
    button->addStretch();
    button->addWidget(m_cmdCancel);
    button->addStretch();
    auto* text = new QVBoxLayout;
    text->setContentsMargins(4, 8, 4, 4);
    text->addWidget(m_lblWait);
    text->addWidget(m_lblSave);
    text->addLayout(button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(text);
    layout->addWidget(m_pb); // over the whole width at the bottom edge
    setFixedWidth(pixels(kWidthTwips, logicalDpiX()));
    // The handler keeps a reference to the presenter, which must therefore outlive this window.
    connect(m_cmdCancel, &QPushButton::clicked, this, [&presenter] { presenter.cmdCancelClick(); });
}

void frmWait::showModeless() {
    // The size has to fit the current texts before the centring below uses the frame.
    adjustSize();
    // Centred over the window the load or save was started from (the active one), kept
    // on that window's screen; without one, centred on the screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    QWidget* owner = QApplication::activeWindow();
    // When shown again while already active, the window must not be centred over itself; it then
    // goes to the middle of the primary screen.
    if (owner == this) owner = nullptr;
    if (owner && owner->screen()) screen = owner->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
        QRect frame = frameGeometry();
        frame.moveCenter(over.center());
        // The largest left edge that still fits is area.right() - width + 1: with a right edge of
        // 1919 and a width of 400 that is 1520. For a window wider than the area qMax raises this
        // limit to the left edge, so the lower bound never exceeds the upper one. The next line
        // does the same for the height.
        frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width() + 1)));
        frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height() + 1)));
        move(frame.topLeft());
    }
    // A repeated call while this window is active leaves the window remembered earlier in place.
    if (QWidget* active = QApplication::activeWindow(); active != this) m_previous = active;
    show();
    activateWindow();
    m_cmdCancel->setFocus();
}

void frmWait::hide() {
    // Read before hiding, because isVisible() is false afterwards. Without it, hiding a window
    // that is not up would pull the focus to m_previous. The QPointer is null if that window has
    // been destroyed meanwhile.
    const bool wasVisible = isVisible();
    QWidget::hide();
    if (wasVisible && m_previous) m_previous->activateWindow();
}

void frmWait::setCaption(const QString& title) { setWindowTitle(title); }
void frmWait::setWaitText(const QString& text) { m_lblWait->setText(text); }
void frmWait::setSaveText(const QString& text) { m_lblSave->setText(text); }
void frmWait::setCancelText(const QString& text) { m_cmdCancel->setText(text); }
void frmWait::setRange(int minimum, int maximum) { m_pb->setRange(minimum, maximum); }
void frmWait::setValue(int value) { m_pb->setValue(value); }

void frmWait::keyPressEvent(QKeyEvent* event) {
    // Esc together with a modifier key is left to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cmdCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmWait::closeEvent(QCloseEvent* event) {
    // The work ends the window; a request to close it asks the work to stop.
    event->ignore();
    m_cmdCancel->click();
}

namespace {

class ProcessEvents : public EventPump {
public:
    // Handlers of waiting events run inside this call, so the Cancel handler can have run by the
    // time it returns.
    void pump() override { QCoreApplication::processEvents(); }
};

} // namespace

// Each setter puts in the new hook and returns the former one, which the member keeps for the
// destructor.
frmWaitInstallation::frmWaitInstallation()
    : m_previousFactory(frmWaitPresenter::setViewFactory(
          [](frmWaitPresenter& presenter) -> std::unique_ptr<frmWaitView> { return std::make_unique<frmWait>(presenter); })),
      m_previousPump(frmWaitPresenter::setEventPump(std::make_shared<ProcessEvents>())) {}

frmWaitInstallation::~frmWaitInstallation() {
    // A window still up belongs to this installation's face.
    frmWaitPresenter::instance().unload();
    // Follows unload(), so that the next window comes from the restored factory. Nested
    // installations must end in reverse order, since each one puts back what it found.
    frmWaitPresenter::setViewFactory(std::move(m_previousFactory));
    frmWaitPresenter::setEventPump(std::move(m_previousPump));
}

} // namespace hvx
