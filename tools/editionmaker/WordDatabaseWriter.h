#pragma once
// Writes a register's word database IDXbbW.HVX from the same synthetic marks as its index
// parts, so that the simple similarity search and the presearch find exactly the marks
// the index holds.
//
// Tables (SQLite, text columns TEXT COLLATE JETTEXT):
//   t_Marke_Wort            lfd (word number, 1.. in order of first appearance), Wort,
//                           Anzahl (number of distinct marks carrying the word in either
//                           relation), K01..K45 (how many of those marks claim class k)
//   t_Marke_Wort_Identisch  id, lfdWort: the mark carries the word as written (upper case)
//   t_Marke_Wort_Ähnlich    id, lfdWort: the mark carries the word in its comparison form
// Rows go in mark by mark and word by word, so the same marks give the same bytes.

#include <QString>

namespace edition {

class SyntheticRegister;

// Replaces any file of that name in `folder`. Raises hvx::RuntimeError on failure.
void writeWordDatabase(const SyntheticRegister& reg, const QString& folder);

// "IDXbbW.HVX" of a register code.
QString wordDatabaseFileName(int code);

} // namespace edition
