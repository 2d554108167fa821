#pragma once
// The parts of the large-result benchmark (main.cpp runs them in turn).

#include <QString>
#include <vector>

namespace largeresult {

// Load and save of the result file, alternately, `rounds` times; the memory after a load
// and the content hash before and after a save.
void fileRounds(const QString& path, int rounds);
// One step alone, `rounds` times, for a profiler: "load" loads, "save" loads once and saves.
void stepRounds(const QString& path, int rounds, const QString& step);
// The spreadsheet export of the first `rows` marks, `rounds` times; writes export.xlsx
// and the cells it must hold (cells.tsv) into `outFolder` for the openpyxl side.
void exportRounds(const QString& path, int rounds, int rows, const QString& outFolder);
// The result browser: tree build, the hit list of the largest register list, Group and
// Sort commands on one list; each with the bare Qt widget beside it.
void browserRounds(const QString& path, int rounds);

// "12, 14, 13": the single figures of a run.
QString spread(const std::vector<double>& v);

} // namespace largeresult
