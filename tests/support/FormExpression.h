#pragma once
// The expression the search form's professional page writes for rows kept as save strings
// ("and/or|field|operator|value", "0" for UND, as a batch job keeps them), so that a test or a
// benchmark searches exactly what a user typing those rows would.

#include "searchform/MaskModel.h"

#include <QString>
#include <QStringList>

namespace compositions {

// Empty where the form refuses the rows; *refused then holds the form's message.
inline QString formExpression(const QStringList& saveStrings, QString* refused, const QString& lastdate = {}) {
    hvx::MaskModel mask;
    mask.setLanguage(QStringLiteral("DE"));
    if (!lastdate.isEmpty()) mask.setLastdate(lastdate);
    mask.SetRowsTyp(qint16(saveStrings.size()), hvx::hvx_Suchmaske_Profi);
    mask.SetBestaende(QStringLiteral("0|R1|Marken|Trademarks\r\n15|DE|Deutsche Marken|German marks\r\n"));
    mask.Refresh();
    mask.BeginUpdate();
    mask.SetSaveString(0, QStringLiteral("1|0|0|0|0|DE "));
    for (qsizetype i = 0; i < saveStrings.size(); ++i) mask.SetSaveString(qint16(i + 1), saveStrings[i]);
    mask.EndUpdate();
    refused->clear();
    if (!mask.isValid()) *refused = mask.errorText().trimmed();
    return mask.Suchstring();
}

} // namespace compositions
