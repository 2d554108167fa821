#pragma once
// The language chooser of the first start: two buttons that set the program and the print
// language to German or English and close the dialog. Its texts are the same in both
// languages, so it asks the catalogue for nothing.

#include <QDialog>

class QPushButton;

namespace hvx {

class clsParam;

class frmSprache : public QDialog {
    Q_OBJECT
public:
    // `tallvue` gives the report-viewer edition's caption and layout. The store must
    // outlive the dialog.
    explicit frmSprache(clsParam& param, bool tallvue = false, QWidget* parent = nullptr);

    QPushButton* cmdDE() const { return m_cmdDE; }
    QPushButton* cmdEN() const { return m_cmdEN; }

private:
    void waehle(const QString& sprache);

    clsParam& m_param;
    QPushButton* m_cmdDE;
    QPushButton* m_cmdEN;
};

} // namespace hvx
