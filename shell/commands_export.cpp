// File | Export DXF, after the notice and the file dialog (shell/main_window.cpp): the file is
// written at once, under the name exactly as chosen.
#include "files/dxf_file.h"
#include "shell/app_state.h"
#include "shell/command_handlers.h"

void WriteDxfFile() { WriteDxfFile(std::string(appState.ExportFileName)); }
bool DxfExportAvailable() { return true; }
