#pragma once
// One line of the search mask on screen: the and/or box, the field and operator boxes, the
// value box or value list, the field caption of identity and similarity rows, and the
// picker button of the field's kind. It shows what its RowModel holds and hands every
// choice of the user to the model, which checks and reports the line.
//
// A picker opens modally over the row with the value box as the box it writes into; OK
// writes the result into the box (so the row checks and reports it as typed), Cancel writes
// nothing; then the focus goes back into the value box and the value is checked with
// tidying.

#include "searchform/RowModel.h"

#include <QWidget>
#include <array>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QToolButton;

namespace hvx {

class ctlSuchzeile2 : public QWidget {
    Q_OBJECT
public:
    // The model must outlive the view.
    explicit ctlSuchzeile2(RowModel& model, QWidget* parent = nullptr);
    ~ctlSuchzeile2() override;

    RowModel& model() const { return m_model; }
    QLineEdit* txtValue() const { return m_txtValue; }
    QToolButton* pickerButton(RowModel::Picker p) const { return m_buttons[p]; }
    // The picker dialog open over this row, or null.
    QDialog* openPicker() const;

    // Opens the picker of a button as a click on it does (modal, without blocking).
    void runPicker(RowModel::Picker p);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layoutEditors();
    void pickerFinished();

    RowModel& m_model;
    QComboBox* m_cboAndOr;
    QComboBox* m_cboField;
    QComboBox* m_cboOperator;
    QComboBox* m_cboStatus;
    QLineEdit* m_txtValue;
    QLabel* m_lblText;
    std::array<QToolButton*, RowModel::PickerCount> m_buttons{};
    QDialog* m_picker = nullptr;
    bool m_refreshing = false;
    bool m_modelGone = false; // the mask dropped the row; the view goes soon
};

} // namespace hvx
