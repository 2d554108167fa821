#pragma once
// F1 in the pickers of a search row opens the picker's help topic. A picker knows only
// the number of its topic; the program says how a topic is shown (its help pages). Until
// it does, F1 in a picker does nothing.

#include <QString>
#include <QtGlobal>
#include <functional>

class QDialog;
class QWidget;

namespace hvx::views {

// Shows help topic `topic` in the language `sprache` ("EN" English, else German) over
// `owner`.
using PickerHelpHandler = std::function<void(qint32 topic, const QString& sprache, QWidget* owner)>;

// Process-wide; the program sets it once its help is there.
void setPickerHelp(PickerHelpHandler handler);

// Gives `dialog` an F1 key that shows topic `topic` in `sprache`.
void addPickerHelp(QDialog* dialog, qint32 topic, const QString& sprache);

} // namespace hvx::views
