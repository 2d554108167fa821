#pragma once
// The mark text dialog: the user types search words in a short syntax and sees, while
// typing, the OR-group form the row will hold: each group's words in brackets, groups
// joined by " OR " ("(EINS ZWEI) OR (DREI)"), a single word without brackets. A help
// column explains the syntax with three examples.
//
// OK writes the shown form into the target box; Cancel writes nothing.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hvx {

class frmMarke : public QDialog {
    Q_OBJECT
public:
    // The longest entry the box takes.
    static constexpr int kMaxEingabe = 32767;

    explicit frmMarke(QWidget* parent = nullptr);

    // The box written on OK; it may go away while the dialog is open.
    void setTxt(QLineEdit* txt) { m_txt = txt; }
    // All texts in German, or English for "EN".
    void Fill(const QString& Sprache);
    // The OR-group form of an entry. Groups left empty (as "(())" leaves one) are dropped,
    // so the result is always a form the row accepts.
    static QString Parse(const QString& Eingabe);

    QLineEdit* txtEingabe() const { return m_txtEingabe; }
    QPlainTextEdit* txtAusgabe() const { return m_txtAusgabe; }

private:
    void accept() override;

    QPointer<QLineEdit> m_txt;
    QLineEdit* m_txtEingabe;
    QPlainTextEdit* m_txtAusgabe;
    QLabel* m_lblHeader1;
    QLabel* m_lblHeader2;
    QLabel* m_lblInfo[13] = {}; // 1 to 12
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace hvx
