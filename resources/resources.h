// The resources of the main window, registered with the window system by name before the
// window is made: the menu "TESMO", the accelerator table "MYACCELL", the icon "IDICON", the
// zoom cursor "IDCURSOR" and the dialog templates.
//
// Dialog templates: one file per dialog, named resources/dialog_<name>.cpp, defining
//   void RegisterDialog_<name>();
// which calls RegisterDialogTemplate(...). The build finds these files and calls every such
// function from RegisterTesmoResources (a generated registry), so a new dialog needs no other
// edit.
#pragma once

// Registers everything (again: registering replaces resources of the same name).
void RegisterTesmoResources();

// The pieces, for tests.
void RegisterMainMenu();
void RegisterAccelerators();
void RegisterIconAndCursor();
void RegisterDialogTemplates();   // generated from the dialog_*.cpp files

// Names the program loads them by.
inline constexpr const char* MainMenuName = "TESMO";
inline constexpr const char* AcceleratorTableName = "MyAccell";
inline constexpr const char* IconName = "IDICON";
inline constexpr const char* ZoomCursorName = "IDCURSOR";
