// The picker flows of a search row: which dialog a button opens and what it is given.

#include "platform/Vb.h"
#include "searchform/ValueRules.h"
#include "searchform/views/PickerHelp.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "searchform/views/frmBild.h"
#include "searchform/views/frmDatum.h"
#include "searchform/views/frmKlassen.h"
#include "searchform/views/frmLaender.h"
#include "searchform/views/frmMarke.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QToolButton>

namespace hvx {

// Builds the dialog for one kind of value, gives it the value box as its target and the row's
// language, and opens it. The call is ignored while a picker is open or after the model is gone.
void ctlSuchzeile2::runPicker(RowModel::Picker p) {
    if (m_picker || m_modelGone) return;
    const QString language = m_model.Language();
    const QString value = m_txtValue->text();
    QDialog* dlg = nullptr;
    switch (p) {
    case RowModel::Klassen: {
        auto* d = new frmKlassen(this);
        d->Fill(language);
        d->setTxt(m_txtValue);
        d->kl().setKlassentext(value);
        d->Fill(language);
        dlg = d;
        break;
    }
    case RowModel::BildView:
    case RowModel::WienView: {
        auto* d = new frmBild(this);
        d->setTxt(m_txtValue);
        // setTxt has to come first, because FillTree marks the class named in the target box.
        // Image classes use groups of 3 characters, Vienna classes groups of 2.
        d->FillTree(p == RowModel::BildView ? 3 : 2, language);
        // A word (not a class number) is searched for at once.
        if (!value.isEmpty() && !ValueRules::ClassCodeOk(vb::Trim(value))) {
            d->txtSuche()->setText(value);
            d->Search(value);
        }
        dlg = d;
        break;
    }
    case RowModel::Laender: {
        auto* d = new frmLaender(this);
        d->setTxt(m_txtValue);
        d->setSprache(language);
        dlg = d;
        break;
    }
    case RowModel::MonthView: {
        auto* d = new frmDatum(this);
        d->setTxt(m_txtValue);
        const QDate date = ValueRules::DateOf(value);
        // A value that gives no valid date leaves the calendar on today, as its constructor set
        // it.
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
    // Leaves before dlg is used, so it is never null past this switch.
    default: return;
    }
    // The help topics of the pickers: classes, date, figurative classes, countries.
    switch (p) {
    case RowModel::Klassen: views::addPickerHelp(dlg, 420, language); break;
    case RowModel::MonthView: views::addPickerHelp(dlg, 411, language); break;
    case RowModel::BildView:
    case RowModel::WienView: views::addPickerHelp(dlg, 416, language); break;
    case RowModel::Laender: views::addPickerHelp(dlg, 418, language); break;
    default: break;
    }
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // m_picker and the connection are in place before open(), which returns at once; the result
    // comes later through finished. The dialog then deletes itself, and pickerFinished clears the
    // pointer.
    m_picker = dlg;
    connect(dlg, &QDialog::finished, this, &ctlSuchzeile2::pickerFinished);
    dlg->open();
}

} // namespace hvx
