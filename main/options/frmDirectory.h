#pragma once
// The folder picker of the path field: the folders of the current folder in a list
// (hidden ones left out, ".." leads up), the current folder below it, OK and Cancel. OK
// writes the current folder into the target text box; Cancel and closing write nothing.

#include <QDialog>
#include <QPointer>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;

namespace hvx {

class frmDirectory : public QDialog {
    Q_OBJECT
public:
    explicit frmDirectory(QWidget* parent = nullptr);

    // The text box that gives the starting folder and receives the chosen one. Set it
    // before showing; the picker opens on its folder at once (the home folder when the
    // text names no folder).
    void setBackFolder(QLineEdit* target);

    // The folder the list shows now.
    QString currentFolder() const { return m_current; }
    // Shows `folder` (an existing one; anything else is ignored).
    void openFolder(const QString& folder);

    QListView* ftw1() const { return m_ftw1; }
    QLabel* lblPfad() const { return m_lblPfad; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QFileSystemModel* model() const { return m_model; }

private:
    void activated(const QModelIndex& index);
    void folderChanged(const QString& folder);

    QPointer<QLineEdit> m_backFolder;
    QString m_current;
    QFileSystemModel* m_model;
    QListView* m_ftw1;
    QLabel* m_lblPfad;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

} // namespace hvx
