// The picker flows of a search row: which dialog a button opens and what it is given.

#include "platform/Vb.h"
#include "searchform/ValueRules.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "searchform/views/frmDatum.h"
#include "searchform/views/frmMarke.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QToolButton>

namespace hvx {

bool ctlSuchzeile2::pickerBuilt(RowModel::Picker p) {
    switch (p) {
    case RowModel::MonthView:
    case RowModel::Marke: return true;
    default: return false;
    }
}

void ctlSuchzeile2::runPicker(RowModel::Picker p) {
    if (m_picker || !pickerBuilt(p) || m_modelGone) return;
    const QString language = m_model.Language();
    const QString value = m_txtValue->text();
    QDialog* dlg = nullptr;
    switch (p) {
    case RowModel::MonthView: {
        auto* d = new frmDatum(this);
        d->setTxt(m_txtValue);
        const QDate date = ValueRules::DateOf(value);
        if (date.isValid()) d->MonthView()->setSelectedDate(date);
        d->Fill(language);
        dlg = d;
        break;
    }
    case RowModel::Marke: {
        auto* d = new frmMarke(this);
        d->setTxt(m_txtValue);
        d->txtEingabe()->setText(value);
        d->Fill(language);
        dlg = d;
        break;
    }
    default: return;
    }
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    m_picker = dlg;
    connect(dlg, &QDialog::finished, this, &ctlSuchzeile2::pickerFinished);
    dlg->open();
}

} // namespace hvx
