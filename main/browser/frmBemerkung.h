#pragma once
// The remark dialog of a list: one multi-line box, OK and Cancel. OK keeps the text with
// outer blanks removed; the caller stores it.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace hvx::browser {

class frmBemerkung : public QDialog {
public:
    explicit frmBemerkung(QWidget* parent = nullptr);

    qint16 ldx = 0; // the list whose remark is edited
    void setText(const QString& remark);
    // The box's text with outer blanks removed.
    QString text() const;

    QPlainTextEdit* txtBemerkung() const { return m_txt; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

private:
    QPlainTextEdit* m_txt;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace hvx::browser
