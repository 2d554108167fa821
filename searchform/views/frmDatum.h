#pragma once
// The date picker: a month calendar that opens on the row's date (today when the row holds
// none) and writes the chosen day as a short date. OK and a double click on a day write;
// Cancel writes nothing.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

namespace hvx {

class frmDatum : public QDialog {
    Q_OBJECT
public:
    // The calendar starts on today.
    explicit frmDatum(QWidget* parent = nullptr);

    // The box written on OK; it may go away while the dialog is open.
    void setTxt(QLineEdit* txt) { m_txt = txt; }
    // Caption and buttons in German, or English for "EN"; the week starts on Monday, or
    // on Sunday in English.
    void Fill(const QString& Sprache);
    QCalendarWidget* MonthView() const { return m_MonthView; }

private:
    void accept() override;

    QPointer<QLineEdit> m_txt;
    QCalendarWidget* m_MonthView;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace hvx
