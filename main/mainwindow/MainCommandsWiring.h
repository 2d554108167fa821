#pragma once
// Puts the menus, tool bars and their commands onto the running program's main window:
// the file commands, the about box, the terms of use and the tree come from the program;
// dialogs the program does not have yet leave their commands disabled.

#include "main/mainwindow/MainCommands.h"

namespace hvx {

class MainProgram;
class TreeWidgetSink;

// Call once the window and its tree adapter exist; `tree` must outlive the window.
MainCommands& installMainCommands(MainProgram& program, TreeWidgetSink& tree);

// The web addresses from the program data file "Adressen.ini", section "Web", keys
// "Produkt", "Hersteller", "Fernwartung" and "News"; a key that is missing or blank keeps
// the built-in address (remote support and news page: none).
WebAddresses LoadWebAddresses(const QString& iniFile);

} // namespace hvx
