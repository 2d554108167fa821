#pragma once
// Pieces the runs of a statement over a register share: which codes have index databases
// of their own, what a statement loses outside the international register, and how a
// text from a database enters a hit entry.

#include <QString>

namespace hvx::searchrun {

// True for the register codes whose index databases a search opens (15, 35, 45, 55, 65);
// a register's second kind (16, …) and every other code have none.
bool isMainRegister(int code);

// The ISO code of a register with index databases of its own ("DE", "IR", "EU", "CH",
// "AT"), as the server's catalogs and the user's messages name it; blank for any other code.
QString registerIso(qint64 code);

// The statement without its country conditions (each " AND [ID] IN (SELECT [ID] FROM
// t_Länder WHERE (t_Länder.L…<>0))"); they apply to the international register only. A
// piece without its closing text was not written by the builders and stays for the
// database to judge.
QString withoutCountryConditions(QString sql);

// A hit entry "id|hit text|code" has no escaping: a "|" or TAB from the database would
// shift its fields, so such characters of a hit text become blanks.
QString hitText(QString text);

// Whether the statement's rows are rows of t_Wort, the table its first FROM starts with,
// each carrying its word as the hit. A statement on the marks that only tests t_Wort in a
// sub-select has no word column to read.
bool readsWordRows(const QString& sql);

} // namespace hvx::searchrun
