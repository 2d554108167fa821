#pragma once
// The country picker: the 90 countries as "code - name" with check boxes, ticked for the
// codes the row's value holds, and below them the ticked codes joined by ", " in list
// order. OK writes that text into the row; Cancel writes nothing.
//
// The row's value stays as it was until a box is toggled (so a value the list cannot show,
// such as "de", survives OK); after a toggle the label shows exactly the ticked codes,
// nothing when none is ticked.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace hvx {

class frmLaender : public QDialog {
    Q_OBJECT
public:
    explicit frmLaender(QWidget* parent = nullptr);

    // The box read when the list is built and written on OK; it may go away meanwhile.
    void setTxt(QLineEdit* txt) { m_txt = txt; }
    // "EN" gives English names and texts, anything else German. Set before showing.
    void setSprache(const QString& Sprache) { m_sprache = Sprache; }

    QListWidget* lwLaender() const { return m_lwLaender; }
    QLabel* lblLaender() const { return m_lblLaender; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildList();
    void updateLabel();
    void accept() override;

    QPointer<QLineEdit> m_txt;
    QString m_sprache;
    QListWidget* m_lwLaender;
    QLabel* m_lblLaender;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    bool m_built = false;
    bool m_building = false;
};

} // namespace hvx
