// The DXF writer behind File | Export DXF. Until it is part of the program the command shows
// its notice and file dialog and writes nothing.
#include "shell/command_handlers.h"

void WriteDxfFile() {}
bool DxfExportAvailable() { return false; }
