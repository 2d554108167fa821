/*
 * Shows a prompt request as a message box and turns the button pressed into a PromptAnswer. ask
 * translates icon, button set and default button into Qt's terms, labels buttons with the
 * program's own texts, waits for the box to close and maps the result back. When no answering
 * button comes back, the button set of the request decides the answer.
 */
#include "main/core/DialogPrompt.h"

#include "common/modSprache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace hvx {

QWidget* DialogPrompt::owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

PromptAnswer DialogPrompt::ask(const PromptRequest& request) {
    QMessageBox box(owner());
    box.setWindowTitle(request.title);
    // Texts may carry CR LF line breaks; the box gets plain line feeds. The replacement works on a
    // copy, since the request is const.
    box.setText(QString(request.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    switch (request.icon) {
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::None: break;
    }
    QMessageBox::StandardButtons buttons;
    switch (request.buttons) {
    case PromptButtons::OK: buttons = QMessageBox::Ok; break;
    case PromptButtons::OKCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case PromptButtons::AbortRetryIgnore: buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case PromptButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case PromptButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case PromptButtons::RetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    // Has to come before the labels and the default button: box.button() finds only buttons that
    // have already been added.
    box.setStandardButtons(buttons);
    // The buttons speak the program language, whatever Qt's translation or the desktop's
    // theme would put on them.
    for (const auto& [which, nr] : {std::pair{QMessageBox::Ok, 1}, std::pair{QMessageBox::Cancel, 2},
                                    std::pair{QMessageBox::Yes, 11}, std::pair{QMessageBox::No, 12}}) {
        const QString text = modSprache::GetText(0, nr);
        // The loop tries its four buttons on whatever set is shown, so b is null for those not in
        // it. A blank program text leaves Qt's own label in place.
        if (QAbstractButton* b = box.button(which); b && !text.isEmpty()) b->setText(text);
    }
    // Without a wish in the request the choice of default button is left to Qt.
    if (request.defaultButton) {
        switch (*request.defaultButton) {
        case PromptAnswer::OK: box.setDefaultButton(QMessageBox::Ok); break;
        case PromptAnswer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
        case PromptAnswer::Abort: box.setDefaultButton(QMessageBox::Abort); break;
        case PromptAnswer::Retry: box.setDefaultButton(QMessageBox::Retry); break;
        case PromptAnswer::Ignore: box.setDefaultButton(QMessageBox::Ignore); break;
        case PromptAnswer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
        case PromptAnswer::No: box.setDefaultButton(QMessageBox::No); break;
        }
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::OK;
    case QMessageBox::Abort: return PromptAnswer::Abort;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Ignore: return PromptAnswer::Ignore;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    // Cancel lands here too. The sets that contain it (OKCancel, YesNoCancel, RetryCancel) reach
    // the default of the switch below, which answers Cancel.
    default: break;
    }
    // Closing the box with Escape or the frame's close button.
    switch (request.buttons) {
    // Sets without a Cancel button need an answer their caller knows: a lone OK counts as
    // confirmed, while the other two answer with their refusing button, Abort or No. A new set
    // without Cancel needs a case here.
    case PromptButtons::OK: return PromptAnswer::OK;
    case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

} // namespace hvx
