#pragma once
// The picker of Vienna classes (group length 2, file VTR28.HVX) and image classes (group
// length 3, VTR23.HVX): the class tree, a search box that narrows it to the classes
// matching a word, and the chosen class written back as its numbers joined by "."
// ("27", "27.05", "27.05.01"; "001.002.003" for image classes). OK with nothing chosen
// writes a text of length zero; Cancel writes nothing.

#include "common/clsBildklassen.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace hvx {

class TreeWidgetSink;

class frmBild : public QDialog {
    Q_OBJECT
public:
    explicit frmBild(QWidget* parent = nullptr);
    ~frmBild() override;

    // The folder the classification files are read from; the program's folder until set.
    static void setOrdner(const QString& folder);
    static QString Ordner();

    // The box read to select the current class and written on OK; it may go away.
    void setTxt(QLineEdit* txt) { m_txt = txt; }
    // Loads the classification of the group length anew, fills the whole tree in the
    // language, selects the class the target box names and sets the texts. A file that
    // cannot be read leaves the tree empty.
    void FillTree(qint16 GroupLen, const QString& Sprache);
    // Shows the classes matching the word; when none match, says so and shows them all.
    void Search(const QString& word);

    QLineEdit* txtSuche() const { return m_txtSuche; }
    QTreeWidget* Tree() const { return m_Tree; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept() override;
    QString value() const;

    QPointer<QLineEdit> m_txt;
    clsBildklassen m_katalog;
    qint16 m_groupLen = 2;
    QString m_sprache;
    QString m_keyUnderMouse;
    QLabel* m_lblSuche;
    QLineEdit* m_txtSuche;
    QToolButton* m_cmdSuchen;
    QGroupBox* m_frmBild;
    QTreeWidget* m_Tree;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    std::unique_ptr<TreeWidgetSink> m_sink;
};

} // namespace hvx
