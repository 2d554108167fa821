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

// Sets the commands that talk to the live update server (search dialog's preselection
// mail, preselection, quick check, live update, translation) on `ports`: on while the
// program has its online part (MainProgram::online), empty otherwise.
void wireOnlineCommands(MainProgram& program, MenuCommandPorts& ports);

} // namespace hvx
