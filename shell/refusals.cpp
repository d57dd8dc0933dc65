#include "shell/refusals.h"

#include "platform/platform.h"
#include "shell/shell_state.h"

// Each refusal is an OK-only message box owned by the main window.
void NoPointsDefined() {
    MessageBox(shellState.MainWindow, "Use Open or New of the File menu or use Create.",
               "No points defined", MB_OK);
}

void NoVertices() {
    MessageBox(shellState.MainWindow, "Use Create or File|Open or define vertices in grid box",
               "No vertices", MB_OK);
}
