#pragma once
// Writes what the hit assembly reads besides the index parts: the position database
// IDXbbP.HVX (t_Position, and t_Länder for the logo counts), the full-text files
// VTRDbbnnn.HVX and the logo files LGObbnnn.HVX of one register.
//
// Records are written in the layout of result/model/VolltextLayout.h through the record
// builder; marks with a figurative element (kind "B" or "C") get a small PNG logo drawn
// from the mark's id alone. Files and rows follow the order of the marks, so the same
// register gives the same bytes.

#include <QByteArray>
#include <QString>
#include <functional>

namespace edition {

class SyntheticRegister;
struct SyntheticMark;

// Records per full-text file and logos per logo file: small enough that the sample
// edition has several files of each kind per register.
inline constexpr int kRecordsPerFile = 400;
inline constexpr int kLogosPerFile = 150;

// The full-text record of a mark (fixed part, then the compressed variable part).
QByteArray fullTextRecordOf(const SyntheticMark& m, int registerCode);
// The logo of a figurative mark as PNG bytes; empty for a mark without figurative element.
QByteArray logoOf(const SyntheticMark& m);
// "VTRD"/"LGO" + bb + the file number (three digits below 1000).
QString recordFileName(const QString& kind, int registerCode, int fileNr);

// Called for every mark in order with its index and its logo (empty without one), so that
// further files over the same marks need not make them again.
using MarkSink = std::function<void(int markIndex, const SyntheticMark& m, const QByteArray& logo)>;

// Writes IDXbbP.HVX, the VTRD and the LGO files of the register into `folder`. Raises
// hvx::RuntimeError on failure.
void writeRecordFiles(const SyntheticRegister& reg, const QString& folder, const MarkSink& sink = {});

} // namespace edition
