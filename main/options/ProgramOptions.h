#pragma once
// The options dialog as the running program shows it: from the File menu and from the
// message that the data edition was not found.

#include "main/options/OptionsPresenter.h"

class QWidget;

namespace hvx {

struct ProgramContext;

namespace options {

// The program's printers, fonts, formats and server pairs (from "Adressen.ini"). Fills
// the printer and font lists first when the start has not gathered them yet.
OptionsPorts ProgramOptionsPorts();

// Shows the options dialog modal over `parent`, on tab `tab`; true when OK stored.
bool ShowOptions(ProgramContext& context, QWidget* parent, int tab = 1);

} // namespace options
} // namespace hvx
