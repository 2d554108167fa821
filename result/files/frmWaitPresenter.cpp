/*
 * Keeps the state of the one progress window and mirrors each change to a face, if one is
 * installed. show() loads on demand, which resets the state and asks the factory for a face;
 * unload() drops the face. Cancel only sets a token, which running work has to poll after
 * pumpEvents() has let clicks through.
 */
#include "result/files/frmWaitPresenter.h"

namespace hvx {
namespace {

// A function-local static is built on first use, so a factory can be installed even during static
// initialisation.
frmWaitPresenter::ViewFactory& viewFactory() {
    static frmWaitPresenter::ViewFactory factory;
    return factory;
}

std::shared_ptr<EventPump>& eventPump() {
    static std::shared_ptr<EventPump> pump;
    return pump;
}

} // namespace

frmWaitPresenter& frmWaitPresenter::instance() {
    static frmWaitPresenter window;
    return window;
}

frmWaitPresenter::ViewFactory frmWaitPresenter::setViewFactory(ViewFactory factory) {
    ViewFactory old = std::move(viewFactory());
    // A window already loaded keeps its face; the new factory counts from the next load().
    viewFactory() = std::move(factory);
    return old;
}

std::shared_ptr<EventPump> frmWaitPresenter::setEventPump(std::shared_ptr<EventPump> pump) {
    std::shared_ptr<EventPump> old = std::move(eventPump());
    eventPump() = std::move(pump);
    return old;
}

void frmWaitPresenter::pumpEvents() {
    // Copy: a pump may replace itself while it runs.
    if (std::shared_ptr<EventPump> pump = eventPump()) pump->pump();
}

void frmWaitPresenter::load() {
    if (m_loaded) return;
    // Set before the factory runs: the factory receives this object, and a show() from inside it
    // would otherwise load again.
    m_loaded = true;
    m_visible = false;
    m_cancel.reset();
    m_caption.clear();
    m_waitText.clear();
    m_saveText.clear();
    m_cancelText = QStringLiteral("Abbrechen");
    m_min = 0;
    m_max = 100;
    m_value = 0;
    // A face that fails to come up leaves the window working without one.
    try {
        if (viewFactory()) m_view = viewFactory()(*this);
    } catch (...) {
        m_view.reset();
    }
    if (m_view) m_view->setCancelText(m_cancelText);
}

void frmWaitPresenter::show() {
    load();
    m_visible = true;
    if (m_view) m_view->showModeless();
}

void frmWaitPresenter::hide() {
    m_visible = false;
    if (m_view) m_view->hide();
}

// Texts and the cancel flag outlive the unload, so a caller can still read bCancel() afterwards;
// the next load() clears them.
void frmWaitPresenter::unload() {
    if (m_view) m_view->hide();
    m_view.reset();
    m_loaded = false;
    m_visible = false;
}

// Call after show(): on an unloaded window, load() would wipe the text again.
void frmWaitPresenter::setCaption(const QString& text) {
    m_caption = text;
    if (m_view) m_view->setCaption(text);
}

void frmWaitPresenter::setWaitText(const QString& text) {
    m_waitText = text;
    if (m_view) m_view->setWaitText(text);
}

void frmWaitPresenter::setSaveText(const QString& text) {
    m_saveText = text;
    if (m_view) m_view->setSaveText(text);
}

void frmWaitPresenter::setCancelText(const QString& text) {
    m_cancelText = text;
    if (m_view) m_view->setCancelText(text);
}

void frmWaitPresenter::setRange(int minimum, int maximum) {
    m_min = minimum;
    m_max = maximum;
    if (m_view) m_view->setRange(minimum, maximum);
}

void frmWaitPresenter::setValue(int value) {
    m_value = value;
    if (m_view) m_view->setValue(value);
}

void frmWaitPresenter::cmdCancelClick() { m_cancel.requestCancel(); }

} // namespace hvx
