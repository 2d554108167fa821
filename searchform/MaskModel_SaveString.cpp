// Save strings: the text form of one row, or of the register choice, that hosts keep for
// default queries, preset rows and batch jobs.

#include "searchform/MaskModel.h"

#include "platform/RuntimeError.h"
#include "searchform/RowModel.h"

namespace hvx {

QString MaskModel::GetSaveString(qint16 row) const {
    if (row == 0) {
        auto flag = [this](const char* iso) { return Bestand(QLatin1String(iso)) ? u'1' : u'0'; };
        QString ticked;
        for (const auto& n : m_list.nodes())
            if (n.checked) ticked += n.key + u' ';
        return QString(flag("DE")) + u'|' + flag("IR") + u'|' + flag("EU") + u'|' +
               (m_list.onlineChecked ? u'1' : u'0') + u'|' + flag("CH") + u'|' + ticked;
    }
    const RowModel* r = Eingabezeile(row);
    if (!r) throw RuntimeError(err::SubscriptOutOfRange);
    const QString andOr = row == 1 ? QString() : QString::number(r->AndOrIdx());
    return andOr + u'|' + r->FieldKurz() + u'|' + r->Operator() + u'|' + r->ValueIdx();
}

void MaskModel::SetSaveString(qint16 row, const QString& SaveString) {
    const QStringList fields = SaveString.split(u'|');
    if (row == 0) {
        for (int i = 0; i < m_list.count(); ++i) m_list.node(i).checked = false;
        m_list.onlineChecked = fields.size() >= 4 && fields[3] == QLatin1String("1");
        if (fields.size() >= 6) {
            for (const QString& piece : fields[5].trimmed().split(u' ')) {
                QString iso = piece.trimmed();
                if (m_catalogue.IndexFromISO(iso) >= 1)
                    if (const int n = m_list.find(iso); n >= 0) m_list.node(n).checked = true;
            }
        }
        emit registersChanged();
        return;
    }
    RowModel* r = Eingabezeile(row);
    if (!r || row < 0) return;
    if (row >= 2 && !fields.isEmpty()) {
        bool ok = false;
        const qint16 idx = fields[0].trimmed().toShort(&ok);
        if (ok) r->AndOrIdxSet(idx);
    }
    if (fields.size() >= 2) r->FieldKurzSet(fields[1]);
    if (fields.size() >= 3) r->OperatorSet(fields[2]);
    // The value is the rest of the string: a "|" typed into it stays part of it.
    if (fields.size() >= 4) r->ValueSet(SaveString.section(u'|', 3));
}

} // namespace hvx
