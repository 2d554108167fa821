#pragma once
// The merge dialog: two lists of the current result, the regions of the two-circle picture
// (A only in list 1, B in both, C only in list 2), the new list's name, sorting and the
// removal of the sources. Merge runs ModMerge::Merge; a merge that stops keeps the dialog
// open with the user's choices, a successful one closes it.
//
// Wiring: the main window's File item "mnuFileMerge" and its tool "merge" call
// frmZusammenfuegen::Show (MenuCommandPorts::showMerge), which loads the dialog afresh and
// shows it modally over the main window.

#include "main/browser/ModMerge.h"

#include <QDialog>
#include <QPixmap>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hvx {

class clsResult;
class ErrorPrompt;

class frmZusammenfuegen : public QDialog {
public:
    // `result`, `prompt` and whatever `buildTree` uses must outlive the dialog. Texts in
    // `sprache` ("DE" or "EN").
    frmZusammenfuegen(clsResult& result, ErrorPrompt& prompt, const QString& sprache,
                      ModMerge::BuildTreePort buildTree, QWidget* parent = nullptr);

    // Opens a freshly loaded dialog modally over `owner`; returns when it closes.
    static void Show(QWidget* owner, clsResult& result, ErrorPrompt& prompt, const QString& sprache,
                     ModMerge::BuildTreePort buildTree);

    // Enables Merge exactly when a region is ticked, two different lists are chosen and
    // the name is not blank; shows the picture of the region choice.
    void ChkOK();

    // "ABC" and one digit per region box ("1" ticked): the key of the picture shown.
    QString pictureKey() const { return m_pictureKey; }
    // The picture of a key "ABC000" to "ABC111": chosen regions in full colour (A green,
    // B yellow, C red), the others pale; null for any other key.
    static QPixmap VennPicture(const QString& key);

    // The outcome of the last press of Merge (StoppedByError before any press).
    ModMerge::Outcome lastOutcome() const { return m_lastOutcome; }

private:
    class Picture;

    void load();
    void pictureClicked(int mausX);
    void cmdOK_Click();

    clsResult& m_result;
    ErrorPrompt& m_prompt;
    QString m_sprache;
    ModMerge::BuildTreePort m_buildTree;
    QString m_pictureKey;
    ModMerge::Outcome m_lastOutcome;

    QLabel* m_lblListe1;
    QLabel* m_lblListe2;
    QLabel* m_lblErgebnisliste;
    QComboBox* m_cboListe1;
    QComboBox* m_cboListe2;
    QLineEdit* m_txtErgebnisliste;
    QCheckBox* m_chkSort;
    QRadioButton* m_optSortText;
    QRadioButton* m_optSortRegNr;
    QCheckBox* m_chkDelete;
    Picture* m_picture;
    QCheckBox* m_chkA;
    QCheckBox* m_chkB;
    QCheckBox* m_chkC;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace hvx
