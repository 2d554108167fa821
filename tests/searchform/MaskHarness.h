#pragma once
// A mask set up as a batch run sets one up: rows and type, registers, then rows and
// registers restored from save strings inside the update bracket.

#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"

#include <QStringList>

namespace hvx::testing {

// Two headings with local registers only; no register is searched online.
inline const QString kLocalCatalogue = QStringLiteral("0|R1|Marken|Trademarks\r\n"
                                                      "15|DE|Deutsche Marken|German marks\r\n"
                                                      "35|IR|IR-Marken|International marks\r\n"
                                                      "45|EU|Unionsmarken|EU marks\r\n"
                                                      "0|R2|Weitere|Further\r\n"
                                                      "55|CH|Schweizer Marken|Swiss marks\r\n");
// The same with a register that has no local data (index above 99).
inline const QString kOnlineCatalogue = kLocalCatalogue + QStringLiteral("120|US|US-Marken|US marks\r\n");

struct Mask {
    MaskModel mask;
    QStringList changes;
    QStringList bestand;
    int disabled = 0;

    explicit Mask(int rows, const QString& catalogue = kLocalCatalogue, const QString& language = "DE",
                  hvx_suchmaske_typ typ = hvx_Suchmaske_Profi) {
        QObject::connect(&mask, &MaskModel::Change, [this](const QString& s) { changes << s; });
        QObject::connect(&mask, &MaskModel::ChangeBestand, [this](const QString& s) { bestand << s; });
        QObject::connect(&mask, &MaskModel::EnabledSearch, [this](bool e) { disabled += e ? 0 : 1; });
        mask.setLanguage(language);
        mask.setLastdate(QStringLiteral("16.06.2014"));
        mask.SetRowsTyp(qint16(rows), typ);
        mask.SetBestaende(catalogue);
        mask.Refresh();
    }

    // Row save strings for rows 1.., and the register save string.
    QString run(const QStringList& rows, const QString& registers = QStringLiteral("1|0|0|0|0|DE ")) {
        mask.BeginUpdate();
        mask.SetSaveString(0, registers);
        for (int i = 0; i < rows.size(); ++i) mask.SetSaveString(qint16(i + 1), rows[i]);
        mask.EndUpdate();
        return mask.Suchstring();
    }
};

} // namespace hvx::testing
