#pragma once
// The format definition dialog: page 1 edits the list and print formats with their columns
// and lines, page 2 the user's output forms of the full record. A thin view over
// Formatdefinition; every click and edit goes to the presenter and the view then shows
// the presenter's state again.

#include "main/formats/FormatSeite.h"
#include "main/print/Formatdefinition.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace hvx {

class frmFormatdefinition : public QDialog {
    Q_OBJECT
public:
    // Opens the dialog modally over `parent` for the program's format list and settings
    // store, on page `seite` (1 formats, 2 output forms). True when "Speichern" wrote both
    // files; false after "Abbrechen" or a failed save (which the dialog has reported).
    static bool Show(QWidget* parent, int seite = 1);
    static bool Show(clsFormate& formate, clsParam& param, QWidget* parent, int seite = 1);

    // Takes the state to restore on Cancel now. `dezimalzeichen` is the user's decimal
    // separator for typed widths. Both objects must outlive the dialog.
    frmFormatdefinition(clsFormate& formate, clsParam& param, QChar dezimalzeichen, QWidget* parent = nullptr);

    // Shows page 1 or 2, as a click on its tab does.
    void setSeite(int seite);
    // True once "Speichern" wrote both files.
    bool Gespeichert() const { return m_gespeichert; }

public slots:
    // Escape and Cancel both put back the state of the opening.
    void reject() override;

private:
    void baueSeite1(QFrame* seite);
    void baueSeite2(QFrame* seite);
    QToolBar* baueLeiste(FormatSeite::Leiste leiste, const QString& name, QWidget* panel);
    void Resize();
    void zeigen();
    void zeigeSeite1();
    void zeigeSeite2();
    void werkzeug(FormatSeite::Leiste leiste, QAction* tool);
    void speichern();
    void neueForm();
    void umbenennen();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Formatdefinition m_p;
    bool m_gespeichert = false;
    bool m_zeigt = false;

    QTabBar* m_tab = nullptr;
    std::array<QFrame*, 2> m_seite{};
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;

    QWidget* m_picLeft = nullptr;
    QWidget* m_picSpalten = nullptr;
    QWidget* m_picZeilen = nullptr;
    QTreeWidget* m_lwFormate = nullptr;
    QTreeWidget* m_lwSpalten = nullptr;
    QTreeWidget* m_lwZeilen = nullptr;
    QList<QPair<FormatSeite::Leiste, QAction*>> m_werkzeuge;
    QLineEdit* m_txtNameDE = nullptr;
    QLineEdit* m_txtNameEN = nullptr;
    QLineEdit* m_txtHeaderDE = nullptr;
    QLineEdit* m_txtHeaderEN = nullptr;
    QLineEdit* m_txtBreite = nullptr;
    QComboBox* m_cboBorder = nullptr;
    QComboBox* m_cboOriantation = nullptr;
    QComboBox* m_cboAlign = nullptr;
    QComboBox* m_cboFeld = nullptr;
    QList<QWidget*> m_spaltenFelder; // shown for list formats only

    QListWidget* m_lstFormate = nullptr;
    QPushButton* m_cmdFormatNew = nullptr;
    QPushButton* m_cmdFormatRename = nullptr;
    QPushButton* m_cmdFormatDelete = nullptr;
    std::array<QCheckBox*, AusgabeformSeite::AnzahlAbschnitte> m_boxen{};
};

} // namespace hvx
