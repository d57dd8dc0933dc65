// The File menu: New, Open, Import object, Save, Save as, the Export submenu (HPGL, DXF, SVG,
// PDF, STL, OBJ), Print, and the question that protects unsaved work before a command throws
// the model away.
//
// Open and Import read a data file (files/data_file.h) or, chosen by the extension, an STL, OBJ,
// OFF or PLY file (files/mesh_import.h), and start the view afresh; Save and Save as write the
// data file; Export HPGL and Print only note a request (files/plot_output.h) that the next line
// drawing carries out; Export DXF writes at once (files/dxf_file.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// File | New (and View | Grid box, which sends CmdNew with GridBoxCommandTag to keep the model
// and put a box around it): the grid-box dialog; a new model after OK.
void NewCommand(LPARAM lParam);
// File | Open and File | Import object (`command` CmdOpen or CmdImport): the file dialog, then
// the file read. Open asks first about unsaved changes.
void OpenCommand(int command);
// File | Open (or Import) of a name already chosen, as if the file dialog had returned it.
// Returns whether the file was read.
bool OpenChosenFile(int command, std::string_view chosenName);
// Whether the last Open or Import read its file.
bool LastReadSucceeded();
// A file dropped on the window: File | Open of it, after the question about unsaved changes.
void OpenDroppedFile(const std::string& path);

void SaveCommand();
void SaveAsCommand();
void ExportHpglCommand();
void ExportDxfCommand();
void PrintCommand();
// File | Export | SVG and PDF: the picture of the display mode as vector graphics, written by
// the next redraw (shell/vector_export.h). In Hidden faces, a raster picture, the user is asked
// whether to export the painter's picture instead.
void ExportSvgCommand();
void ExportPdfCommand();
// File | Export | STL and OBJ: the object, written at once (files/mesh_export.h).
void ExportStlCommand();
void ExportObjCommand();

// Asked before a command throws the model away: "Save changes to NAME?". True when the command
// may go on: nothing unsaved, the user chose No, or chose Yes and the model was saved. Batch mode
// and a program ending after a fatal error never ask.
bool ConfirmDiscardChanges();

// The Statistics | Time figures of every mode but the grid box start again from zero (a new
// model).
void ResetShownDrawTimes();
