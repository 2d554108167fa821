#pragma once
// The Nice class picker: the 45 classes as a scrolling list of check boxes captioned with
// the class headings, the chosen classes in their text form below ("1-3, 5, 9, 10"), and
// that text written into the row on OK. Cancel writes nothing.

#include "common/clsKlassen.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace hvx {

class frmKlassen : public QDialog {
    Q_OBJECT
public:
    explicit frmKlassen(QWidget* parent = nullptr);

    // The box written on OK; it may go away while the dialog is open.
    void setTxt(QLineEdit* txt) { m_txt = txt; }
    // The dialog's class set; the caller sets its text before the second Fill.
    clsKlassen& kl() { return m_kl; }
    // Lays out the 45 rows (created on the first call), captions them in the language
    // (a text of length zero keeps the previous one), ticks the classes kl holds and sets
    // the dialog's texts.
    void Fill(const QString& Sprache);

    QCheckBox* chkKlasse(int i) const { return m_chk[size_t(i)]; }
    QLabel* lblKlassen() const { return m_lblKlassen; }

private:
    void onToggled(int i, bool checked);
    void accept() override;

    QPointer<QLineEdit> m_txt;
    clsKlassen m_kl;
    QString m_sprache;
    QScrollArea* m_picOuter;
    QWidget* m_picInner;
    std::array<QCheckBox*, 46> m_chk{};   // 1 to 45
    std::array<QLabel*, 46> m_caption{}; // 1 to 45
    QLabel* m_lblKlassen;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace hvx
