// Puts every program-wide table and state back to how a fresh start finds it, so that scenario
// tests running the program one after another in the same process do not see each other.
#pragma once

#include "files/plot_output.h"
#include "hiddenline/hidden_lines.h"
#include "model/axis_marks.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/mouse.h"
#include "view/viewing.h"

inline void ResetProgramState() {
    ResetWindowSystem();
    ClearModel(0);
    // A FatalError may leave counters behind without tables (the program would end).
    nVertexSlots = 0;
    nFaces = 0;
    nGroups = 0;
    ResetAppState();
    ResetMouseState();
    viewpoint = Viewpoint{};
    viewState = ViewState{};
    gridBox = GridBox{};
    axisMarks = AxisMarks{};
    zoomRectangle = ZoomRectangle{};
    HpglPending = 0;
    PrintPending = 0;
    tableGrowthLimit = 0;
}
