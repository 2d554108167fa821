#pragma once
// What a list's cover sheet says of the registers asked for that were not searched, in
// whole or in part: one line per register, in the words of the cover sheet's note, for
// every output that has to name them without a cover sheet of its own (the spreadsheet
// export). The cover sheet prints each line in brackets; the words live here only.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace hvx {

class clsResult;

namespace coversheet {

struct LeftOut {
    // Registers whose online part failed, each with the reason the list keeps for it.
    QStringList failed;
    // Registers whose online part was never asked: another register's failure had ended
    // the online part of the run.
    QStringList notAsked;
    // Registers (or their online parts) the user's stop left out.
    QStringList stopped;

    // All three, in the order the cover sheet names them.
    QStringList all() const { return failed + notAsked + stopped; }
};

// The lines for list `ldx` of `result` in `sprache` ("DE" or "EN"), active registers in
// slot order. Empty for a list read from a search report file, whose cover sheet names no
// LiveUpdate matters, and for a list that cannot be read. Never throws.
LeftOut leftOutRegisters(clsResult& result, qint16 ldx, const QString& sprache);

// Whether `result` was read from a search report file (".qpf").
bool isReportFile(const clsResult& result);

} // namespace coversheet
} // namespace hvx
