/*
 * Resets every kind of program state by calling each module's own reset in turn. Plot and vector
 * outputs are closed and drawing objects deleted first, and only then is the window system reset.
 * After that come the model, the display, view, dialog, shell, mouse and orbit state, the undo
 * history, the recent files and the test limits.
 */
#include "shell/program_reset.h"

#include "files/plot_output.h"
#include "hiddenline/screen_grid.h"
#include "model/model_reset.h"
#include "model/model_store.h"
#include "model/test_limits.h"
#include "modelling/grid_box_dialog.h"
#include "modelling/new_vertex.h"
#include "modelling/orientation_dialog.h"
#include "modelling/stock_objects.h"
#include "platform/platform.h"
#include "shell/mouse.h"
#include "shell/orbit.h"
#include "shell/recent_files.h"
#include "shell/shell_state.h"
#include "shell/undo_history.h"
#include "shell/vector_export.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/drawing_objects.h"
#include "view/escape_poll.h"
#include "view/face_picture.h"
#include "view/viewing.h"

void ResetProgramState() {
    // Open outputs are closed, and the drawing objects deleted, while the window system that
    // made them still exists.
    ResetPlotRequests();
    ResetVectorExports();
    DeleteDrawingObjects();
    ResetWindowSystem();
    ForgetDrawingObjects();
    ResetModel();
    ResetDisplayState();
    ResetChromeState();
    ResetView();
    ResetShading();
    ResetEscapePoll();
    ResetScreenGrid();
    PainterWarned = 0;
    ResetGridBoxDialog();
    ResetOrientationDialog();
    // NewVertex, ParameterRequest and PainterWarned have no reset function of their own, so they
    // are set back to their starting values directly here.
    NewVertex = NewVertexCoordinates{};
    ParameterRequest = 0;
    ResetShellState();
    ResetMouseState();
    ResetOrbitState();
    ResetUndoHistory();
    ResetRecentFiles();
    ResetTestLimits();
}
