#pragma once
// The small dialog in which the user names a new output form or renames one. Names must
// be unique in the settings store, compared exactly; the name is stored as typed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace hvx {

class clsParam;

class frmNameDruckFormat : public QDialog {
    Q_OBJECT
public:
    enum class Ergebnis { Vergeben, Umbenannt, Angelegt };
    // What OK does with the typed text: refuses a name the store holds already, renames
    // the form called `sRename`, or (sRename empty) appends a form without sections.
    static Ergebnis Bestaetigen(clsParam& param, const QString& sRename, const QString& text);
    // OK can be pressed once the name has a character other than blanks.
    static bool OKMoeglich(const QString& text) { return !text.trimmed().isEmpty(); }

    // `sRename` empty: a new form; otherwise the name of the form to rename, which the
    // name box starts with. The store must outlive the dialog.
    frmNameDruckFormat(clsParam& param, const QString& sRename, QWidget* parent = nullptr);

private:
    void ok();
    void pruefeOK();
    bool eventFilter(QObject* watched, QEvent* event) override;

    clsParam& m_param;
    QString m_sRename;
    QLineEdit* m_txtName;
    QPushButton* m_cmdOK;
};

} // namespace hvx
