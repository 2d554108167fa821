/*
 * Holds the printer and font lists and fills them. Both lists are function-local statics handed
 * out by reference, so callers change one shared object. FillPrinters puts its names into the
 * printer list through AddSorted, while FillFonts returns a copy of its own cache and leaves
 * storing it to the caller.
 */
#include "main/core/ModMain_Schriften.h"

#include <QFontDatabase>
#include <QPrinterInfo>
#include <QSet>

namespace hvx::ModMain {

QStringList& colPrinters() {
    static QStringList list;
    return list;
}

QStringList& colFonts() {
    static QStringList list;
    return list;
}

qint32 AddSorted(QStringList& list, const QString& text) {
    auto compare = [&](const QString& element) {
        return QString::localeAwareCompare(element.toLower(), text.toLower());
    };
    if (list.isEmpty()) {
        list.append(text);
        return 1;
    }
    if (compare(list.first()) > 0) {
        list.prepend(text);
        return 1;
    }
    if (compare(list.last()) < 0) {
        list.append(text);
        return qint32(list.size());
    }
    // Binary search over 1-based positions, inserting after an equal element.
    qint32 low = 1, high = qint32(list.size());
    // The entry at low never sorts after text and the one at high never before it, which the two
    // end checks set up. Once mid equals low, no entry is left between them. Adding d to a, c, e:
    // mid 2 (c) moves low to 2, mid is 2 again, so d goes in at index 2 and the result is 3.
    for (;;) {
        const qint32 mid = (low + high) / 2;
        const int c = compare(list[mid - 1]);
        if (mid == low || c == 0) {
            list.insert(mid, text);
            return mid + 1;
        }
        if (c > 0) high = mid;
        else low = mid;
    }
}

// Adds without clearing, so calling it again on a filled list repeats the names.
void FillPrinters(const std::function<QStringList()>& installed) {
    const QStringList names = installed ? installed() : QPrinterInfo::availablePrinterNames();
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        // Only names from the system are looked up; injected ones need not belong to a real
        // printer.
        if (!installed && QPrinterInfo::printerInfo(name).isNull()) continue;
        AddSorted(colPrinters(), name);
    }
}

QStringList FillFonts(bool refresh, const std::function<QStringList()>& printerFonts,
                      const std::function<QStringList()>& screenFonts) {
    static bool built = false;
    static QStringList cached;
    // Without refresh, later calls ignore both functions, even when they differ from those the
    // cache was built with.
    if (!built || refresh) {
        const QStringList screen = screenFonts ? screenFonts() : QFontDatabase::families();
        const QStringList printer = printerFonts ? printerFonts() : screen;
        QSet<QString> printerSet;
        for (const QString& name : printer)
            if (!name.trimmed().isEmpty() && !name.startsWith(u'@')) printerSet.insert(name);
        cached.clear();
        for (const QString& name : screen)
            if (printerSet.contains(name)) cached.append(name);
        built = true;
    }
    QStringList list = cached;
    // The fallback goes into the copy only; the cache itself stays empty.
    if (list.isEmpty()) list.append(QStringLiteral("Arial"));
    return list;
}

} // namespace hvx::ModMain
