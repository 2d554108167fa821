/*
 * Keeps one help function for the whole process and binds F1 of a dialog to it.
 */
#include "searchform/views/PickerHelp.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>

namespace hvx::views {

namespace {
PickerHelpHandler& handler() {
    static PickerHelpHandler h;
    return h;
}
} // namespace

void setPickerHelp(PickerHelpHandler h) { handler() = std::move(h); }

void addPickerHelp(QDialog* dialog, qint32 topic, const QString& sprache) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    key->setObjectName(QStringLiteral("helpKey"));
    QObject::connect(key, &QShortcut::activated, dialog, [dialog, topic, sprache] {
        // Looked up at each key press, so a handler set after the dialog was built still works.
        if (handler()) handler()(topic, sprache, dialog);
    });
}

} // namespace hvx::views
