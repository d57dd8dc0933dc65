#include "shell/redraw.h"

#include <cstdint>
#include <new>
#include <string>

#include "files/plot_output.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/display_mode.h"
#include "shell/mouse.h"
#include "shell/orbit.h"
#include "shell/status_line.h"
#include "shell/shell_state.h"
#include "shell/unsaved_changes.h"
#include "shell/vector_export.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/draw_picture.h"
#include "view/drawing_objects.h"
#include "view/escape_poll.h"
#include "view/viewing.h"

namespace {

// Undoes the redraw's set-up however the drawing ends (a FatalError ends the program, but the
// surface and the brushes are still given back).
struct RedrawSurface {
    HWND window;
    HDC dc;
    HPALETTE previousPalette = nullptr;
    HCURSOR previousCursor = nullptr;

    explicit RedrawSurface(HWND w) : window(w), dc(GetDC(w)) {
        if (dc == nullptr) return;
        previousPalette = SelectPalette(dc, drawingObjects.palette, false);
        RealizePalette(dc);
        CreateShadeBrushes();
        previousCursor = ShowHourglass();
    }
    ~RedrawSurface() {
        if (dc == nullptr) return;
        RestoreCursor(previousCursor);
        DeleteShadeBrushes();
        SelectPalette(dc, previousPalette, false);
        ReleaseDC(window, dc);
    }
    RedrawSurface(const RedrawSurface&) = delete;
    RedrawSurface& operator=(const RedrawSurface&) = delete;
};

// A changed model is seen anew: its box, a view distance that takes it all in, and a new view.
void TakeInChangedModel() {
    if (displayState.LastAction != ActionModelChanged) return;
    ComputeBoundingBox(displayState.DisplayMode == ModeGridBox);
    viewpoint.rho = DefaultViewDistance();
    viewState.PrevRho = 0;
    displayState.LastAction = DisplayModeOf(displayState.DisplayMode).drawnAction;
}

// A picture could not be drawn. Ending the program would lose the model, so the drawing is
// abandoned instead and the view falls back to one that can draw: the last viewpoint that drew,
// then the model's default view, then the wire frame. The message is shown once per failure,
// not on every repaint.
void DrawingFailed(const std::string& text) {
    ShellState& s = shellState;
    // Only the first failure is shown: the fallbacks that follow it are the program's own.
    if (s.drawingFailures == 0) MessageBox(s.MainWindow, text, "Error", MB_OK | MB_ICONERROR);
    ++s.drawingFailures;
    const bool lastDiffers = s.haveLastDrawnViewpoint &&
                             (s.lastDrawnViewpoint.rho != viewpoint.rho ||
                              s.lastDrawnViewpoint.theta != viewpoint.theta ||
                              s.lastDrawnViewpoint.phi != viewpoint.phi);
    if (s.drawingFailures == 1 && lastDiffers) {
        viewpoint = s.lastDrawnViewpoint;
    } else {
        ComputeBoundingBox(displayState.DisplayMode == ModeGridBox);
        viewpoint = Viewpoint{};
        viewpoint.rho = DefaultViewDistance();
        if (s.drawingFailures >= 3 && displayState.DisplayMode != ModeWireFrame &&
            displayState.DisplayMode != ModeGridBox)
            SetDisplayMode(ModeWireFrame);
    }
    displayState.LastAction = DisplayModeOf(displayState.DisplayMode).drawnAction;
    viewState.PrevRho = 0;
    LeaveZoomedView();
    // The plot outputs of the abandoned drawing are closed, not left open for the next one.
    if (HpglOutputOpen() || PrinterOutputOpen()) EndPlotOutputs();
    plotRequests.HpglPending = 0;
    plotRequests.PrintPending = 0;
    // A few attempts at most: a picture that cannot be drawn in any view stays blank until
    // the user does something else.
    if (s.drawingFailures <= 3) InvalidateMainWindow();
}

// Draws the picture of the display mode. False when it could not be drawn (DrawingFailed has
// dealt with it); in batch mode the failure ends the run instead.
bool DrawModePicture(HWND window, HDC dc, std::int16_t mode) {
    try {
        DrawPicture(window, dc, viewpoint, displayState.LastAction, mode);
    } catch (const FatalError& e) {
        if (BatchMode()) throw;
        DrawingFailed(e.Text());
        return false;
    } catch (const std::bad_alloc&) {
        if (BatchMode()) throw;
        DrawingFailed("Out of memory");
        return false;
    }
    shellState.lastDrawnViewpoint = viewpoint;
    shellState.haveLastDrawnViewpoint = true;
    shellState.drawingFailures = 0;
    return true;
}

// Esc stopped the drawing: back to wire frame, drawn anew.
void ReturnToWireFrameAfterEscape() {
    if (!escapePoll.escaped) return;
    SetDisplayMode(ModeWireFrame);
    InvalidateMainWindow();
}

// After Open and Import the first picture counts as drawn in its mode (the grid box as wire
// frame: nothing in it needs the view to be kept).
void NoteFirstPictureDrawn() {
    if (displayState.LastAction != ActionOpened && displayState.LastAction != ActionImported)
        return;
    const std::int16_t mode = displayState.DisplayMode;
    displayState.LastAction =
        mode == ModeGridBox ? ActionDrawnWireFrame : DisplayModeOf(mode).drawnAction;
}

}  // namespace

void Redraw() {
    HWND window = shellState.MainWindow;
    if (window == nullptr) return;
    RedrawSurface surface(window);
    if (surface.dc == nullptr) return;

    TakeInChangedModel();
    // While a slow mode is being turned with the mouse its picture is a wire frame, which does
    // not count as a drawing of either mode in Statistics | Time.
    const std::int16_t mode = ModeToDraw();
    const bool preview = mode != displayState.DisplayMode;
    const DWORD started = GetTickCount();
    // A message box shown by the drawing (the painter's "Check result.") may stay open for
    // minutes: the time counts the drawing only.
    const DWORD waitedBefore = MessageBoxWaitTime();
    const auto elapsed = [&] {
        return static_cast<std::int32_t>(GetTickCount() - started -
                                         (MessageBoxWaitTime() - waitedBefore));
    };
    // A redraw without a picture (no model) says nothing about how long pictures take.
    const bool picture = mode == ModeGridBox || nVertexSlots > 1;
    const auto noteTime = [&](std::int32_t milliseconds) {
        if (!preview) displayState.DrawTimes[DisplayModeOf(mode).timeSlot] = milliseconds;
        if (!picture) return;
        shellState.lastDrawingMs = milliseconds;
        NoteDrawingTime(mode, milliseconds);
    };

    if (picture) {
        const bool drawn = DrawModePicture(window, surface.dc, mode);
        FinishVectorExports(window, surface.dc, drawn);
        if (!drawn) {
            noteTime(elapsed());
            UpdateStatusBar();
            return;
        }
        ReturnToWireFrameAfterEscape();
    }
    NoteFirstPictureDrawn();
    if (nVertexSlots > 1) EnableModelCommands();
    DrawSelectionMarks();
    noteTime(elapsed());
    UpdateStatusBar();
}
