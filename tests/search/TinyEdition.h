#pragma once
// A tiny data edition for the search tests: index parts IDXbbI0..9.HVX of a few registers
// with a handful of marks, each mark in the part of its id's last digit. Register 15 and
// 35 have the standard layout (35 with designated countries), 45 the older word-table
// layout. Written once per test run into a temporary folder.

#include <QString>
#include <QStringList>

namespace tinyedition {

struct Mark {
    QString id;         // prefix and number; the last digit chooses the index part
    QString marke;      // the mark's text; its words are the word rows
    QString klassen;    // class numbers separated by blanks
    QString inhaber;    // owner name
    QString laender;    // designated countries (IR only), blank-separated
    int status = 10;
    QString ort = QStringLiteral("BERLIN");
};

// The marks of a register (15, 35 or 45).
const QList<Mark>& marks(int code);

// The edition folder (with a trailing "/"), written on first use.
QString folder();

// The ids of a register's marks whose text satisfies `pred`, sorted.
template <class Pred>
QStringList idsWhere(int code, Pred pred) {
    QStringList ids;
    for (const Mark& m : marks(code))
        if (pred(m)) ids << m.id;
    ids.sort();
    return ids;
}

} // namespace tinyedition
