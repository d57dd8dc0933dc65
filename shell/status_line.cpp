/*
 * Builds the texts of the main window's status bar fields and writes them. UpdateStatusBar
 * computes the file, mode, counts, viewpoint and drawing-time texts in field order on every call,
 * and sets only the fields whose text has changed. It does nothing until the window exists and
 * CreateStatusBar has given it StatusFieldCount fields.
 */
#include "shell/status_line.h"

#include <cstdio>
#include <filesystem>

#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/shell_state.h"
#include "shell/unsaved_changes.h"
#include "ui/display_modes.h"
#include "view/viewing.h"

namespace {

// One gets the singular, any other count the plural: 1 gives "1 vertex", 0 gives "0 vertices".
std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void CreateStatusBar() { SetStatusFields(shellState.MainWindow, StatusFieldCount); }

std::string StatusFileText() {
    // Only the file's name is shown, without its folder; "Untitled" stands until a file has been
    // opened or saved.
    std::string text = shellState.currentDataFile.empty()
                           ? std::string("Untitled")
                           : std::filesystem::path(shellState.currentDataFile).filename().string();
    // As the dispatcher last noted it (the model does not change while it is drawn).
    if (shellState.modelChanged) text += " *";
    return text;
}

std::string StatusModeText() { return DisplayModeOf(displayState.DisplayMode).shownName; }

std::string StatusCountsText() {
    int vertices = 0, faces = 0;
    // Without allocated tables the counts stay zero: "0 vertices, 0 faces".
    if (tablesAllocated) {
        for (int v = 1; v < nVertexSlots; ++v)
            if (VertexInUse(v)) ++vertices;
        for (int f = 0; f < nFaces; ++f)
            if (!FaceDeleted(f)) ++faces;
    }
    return Counted(vertices, "vertex", "vertices") + ", " + Counted(faces, "face", "faces");
}

std::string StatusViewpointText() {
    // A negative rho stands for no viewpoint.
    if (viewpoint.rho < 0) return "No view";
    char text[128];
    std::snprintf(text, sizeof text, "rho %.2f  theta %.1f  phi %.1f",
                  static_cast<double>(viewpoint.rho), static_cast<double>(viewpoint.theta),
                  static_cast<double>(viewpoint.phi));
    return text;
}

std::string StatusDrawingText() {
    // The field stays empty until a picture has been timed (-1 before then).
    if (shellState.lastDrawingMs < 0) return "";
    return "Drawn in " + std::to_string(shellState.lastDrawingMs) + " ms";
}

void UpdateStatusBar() {
    HWND window = shellState.MainWindow;
    // A window whose status bar does not have the expected number of fields is left alone.
    if (window == nullptr || GetStatusFieldCount(window) != StatusFieldCount) return;
    const std::string texts[StatusFieldCount] = {StatusFileText(), StatusModeText(),
                                                 StatusCountsText(), StatusViewpointText(),
                                                 StatusDrawingText()};
    for (int field = 0; field < StatusFieldCount; ++field)
        if (GetStatusText(window, field) != texts[field])
            SetStatusText(window, field, texts[field]);
}
