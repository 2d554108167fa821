#include "main/batch/EditorJobMask.h"

#include "main/batch/BatchRunner.h"
#include "main/batch/frmSucheBatchPresenter.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/searchdialog/SearchDefaults.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "searchform/FieldCatalogue.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/RowTexts.h"

namespace hvx {

namespace {

constexpr qint16 kMaskRows = frmSucheBatchPresenter::MaskRows;

// The import's text for a value the mask refuses, by field; a value that gives no term
// gets the text that says what to type instead.
int refusedValueError(const QString& feld, const RowModel* row) {
    if (row && row->valueGivesNoTerm()) return feld == QLatin1String("VOC") ? 116 : 115;
    if (feld == QLatin1String("CLA")) return 111;
    for (const char* date : {"ADA", "VDA", "EDA", "STA"})
        if (feld == QLatin1String(date)) return 106;
    return 112;
}

bool isListRow(const tField* f) {
    return f && (f->sKind == QLatin1String("STATUS") || f->sKind == QLatin1String("SCHALTER"));
}

QString foldedValue(const QString& s) {
    return UCase(vb::Trim(s));
}

// The position of the list entry that searches `op` `wert`: -1 when no entry has the
// value, -2 when one has it under another operator only.
int listEntryOf(const QList<RowTexts::ListEntry>& entries, const QString& op, const QString& wert) {
    bool value = false;
    for (int i = 1; i < entries.size(); ++i) {
        const bool same = foldedValue(entries[i].value) == foldedValue(wert) ||
                          (entries[i].value.toInt() > 0 && entries[i].value.toInt() == wert.toDouble());
        if (!same) continue;
        value = true;
        if (entries[i].op == op) return i;
    }
    return value ? -2 : -1;
}

} // namespace

BatchJobMask::Job EditorJobMask::compose(const QList<BatchKriterium>& kriterien) {
    Job job;
    const bool english = m_ctx.param.PgmSprache() == QLatin1String("EN");
    MaskModel mask;
    // Set up as the editor sets up its own mask (professional rows, the edition's version).
    mask.SetBestaende(SearchDefaults::CatalogueString());
    mask.BeginUpdate();
    mask.setVersion(datenstand().AusgabeJahr * 100 + datenstand().AusgabeMonat);
    mask.setVantrelGo(m_ctx.param.IndexQuelle().toInt() == 3);
    mask.setOnlineAvailable(!m_ctx.param.hvxserver().trimmed().isEmpty());
    mask.setLanguage(english ? QStringLiteral("EN") : QStringLiteral("DE"));
    mask.setIndexpath(BatchRunner::IndexFolder(m_ctx));
    mask.SetRowsTyp(kMaskRows, hvx_Suchmaske_Profi);
    // Below the criteria the editor's preset rows, without values: what it shows there
    // when no search of this run fills them.
    const QStringList& presets = frmSucheBatchPresenter::Presets();
    for (qint16 i = 1; i <= kMaskRows && i <= presets.size(); ++i)
        mask.SetSaveString(i, presets[i - 1]);
    // The end of the set-up settles the rows' field lists (which hang on the registers):
    // the criteria go in after it, so that nothing resets them.
    mask.EndUpdate();

    for (qsizetype k = 0; k < kriterien.size() && job.refused == 0; ++k) {
        const BatchKriterium& c = kriterien[k];
        const qint16 row = qint16(k + 1);
        const auto refuse = [&](int error) {
            job.refused = int(row);
            job.error = error;
        };
        if (row > kMaskRows) {
            refuse(110);
            break;
        }
        RowModel* r = mask.Eingabezeile(row);
        mask.SetSaveString(row, QStringLiteral("0|") + c.feld + QStringLiteral("||"));
        if (!r || r->FieldKurz() != c.feld) {
            refuse(109);
            break;
        }
        QString wert = c.wert;
        if (isListRow(r->selectedField())) {
            const bool status = r->selectedField()->sKind == QLatin1String("STATUS");
            const int entry = listEntryOf(status ? RowTexts::StatusList(english)
                                                 : RowTexts::MarkKindList(english, r->OnlyBlue()),
                                          c.op, c.wert);
            if (entry < 0) {
                refuse(entry == -2 ? 104 : 112);
                break;
            }
            wert = QString::number(entry);
        }
        mask.SetSaveString(row, QStringLiteral("0|") + c.feld + u'|' + c.op + u'|' + wert);
        const bool opTaken = isListRow(r->selectedField()) || r->operatorText() == c.op;
        if (!opTaken)
            refuse(104);
        else if (r->ValueIdx() != wert)
            refuse(refusedValueError(c.feld, r));
    }
    if (job.refused) return job;
    // A value the mask reads but refuses (a class list, a date) makes the row invalid.
    for (qint16 row = 1; row <= kriterien.size(); ++row)
        if (const RowModel* r = mask.Eingabezeile(row); r && (r->valueRefused() || !r->Used())) {
            job.refused = row;
            job.error = refusedValueError(kriterien[row - 1].feld, r);
            return job;
        }
    job.savestring = frmSucheBatchPresenter::MaskSavestring(mask);
    job.suchstring = mask.Suchstring();
    return job;
}

} // namespace hvx
