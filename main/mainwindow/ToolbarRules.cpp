/*
 * Maps settings to combo indexes without touching a widget; AnsichtIndex() also corrects the value
 * it is given.
 */
#include "main/mainwindow/ToolbarRules.h"

namespace hvx::ToolbarRules {

int FontIndex(const QStringList& fonts, const QString& font) { return int(fonts.indexOf(font)); }

QStringList FontSizes() {
    return {QStringLiteral(" 6"),  QStringLiteral(" 7"),  QStringLiteral(" 8"),  QStringLiteral(" 9"),
            QStringLiteral(" 10"), QStringLiteral(" 12"), QStringLiteral(" 14"), QStringLiteral(" 16")};
}

// Size 8 gives " 8" and index 2; 11 is not in the list and gives -1.
int FontSizeIndex(qint32 size) {
    const QString text = QLatin1Char(' ') + QString::number(size);
    const QStringList sizes = FontSizes();
    for (int i = 0; i < sizes.size(); ++i)
        if (sizes[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int PrintLanguageIndex(const QString& printLanguage) { return printLanguage == QLatin1String("EN") ? 1 : 0; }

int AnsichtIndex(qint32& anzeigeformat, int count) {
    // Widened to 64 bits so that adding 4 cannot overflow. With 7 entries, 2 gives entry 6, while
    // 3 would need entry 7 and becomes -2, shown as entry 3.
    if (anzeigeformat < -4 || qint64(anzeigeformat) + 4 >= count) anzeigeformat = -2;
    switch (anzeigeformat) {
    case -4: return 1;
    case -3: return 2;
    case -2: return 3;
    case -1: return 4;
    case 0: return 3;
    default: return anzeigeformat + 4;
    }
}

} // namespace hvx::ToolbarRules
