#pragma once
// The search mask on screen: the register list with its online switch and the All/None
// buttons on the left, a column of search rows on the right, the host's information text
// below the rows and the wait notice while the mask is updating. It owns its MaskModel
// and only shows it; hosts (the search dialog, the batch search form) set the mask up and
// read it through model(), and hear of it through the signals below.
//
// Typical host:
//   mask->model().setLanguage("EN");
//   mask->model().SetRowsTyp(5, hvx_Suchmaske_Profi);
//   mask->model().SetBestaende(catalogueString);
//   connect(mask, &ctlSuchmaske2::validityChanged, searchButton, &QWidget::setEnabled);
//   ... mask->Suchstring() when the user starts the search.

#include "searchform/MaskModel.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace hvx {

class ctlSuchzeile2;

class ctlSuchmaske2 : public QWidget {
    Q_OBJECT
public:
    explicit ctlSuchmaske2(QWidget* parent = nullptr);
    ~ctlSuchmaske2() override;

    MaskModel& model() { return m_model; }
    const MaskModel& model() const { return m_model; }

    // The expression the mask last reported, or its rows' messages while it is not valid.
    QString Suchstring() const { return m_model.Suchstring(); }
    // False while any row refuses its value: the host's search must stay disabled.
    bool isValid() const { return m_model.isValid(); }

    // The height that shows every row whole: the rows stand one below the other from the
    // mask's top, while the register list takes whatever height is left beside them. A host
    // that lets its other controls take room from the mask keeps at least this much.
    int rowsHeight() const;

    // The view of row `index` (1 to Rows), or null.
    ctlSuchzeile2* Suchzeile(int index) const;
    QTreeWidget* lwBestand() const { return m_lwBestand; }

signals:
    // The new expression, or the rows' messages while the mask is not valid.
    void Change(const QString& Suchstring);
    // The ticked registers' ISO codes joined by ",".
    void ChangeBestand(const QString& Bestandstring);
    // Whether the mask's expression may be searched; raised when that changes.
    void validityChanged(bool valid);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncRows();
    void syncRegisters();
    void syncPresentation();
    void layoutChildren();
    void onItemChanged(QTreeWidgetItem* item);

    MaskModel m_model;
    QFrame* m_fraSearchform;
    QTreeWidget* m_lwBestand;
    QCheckBox* m_chkOnline;
    QPushButton* m_cmdAlle;
    QPushButton* m_cmdKeine;
    QLabel* m_lblText;
    QLabel* m_lblWait;
    std::vector<ctlSuchzeile2*> m_rows; // [0] is row 1
    std::vector<QTreeWidgetItem*> m_items; // one per register list node
    bool m_syncing = false;
    bool m_valid = true;
};

} // namespace hvx
