// The program state that the main window's commands share: one program-wide instance, alive
// from program start to exit. The drawing, mouse, undo and modelling modules read and change it
// directly; the window procedure (shell/main_window.cpp) is its owner.
//
// Kept elsewhere because other modules own them: the viewpoint (`viewpoint`, view/viewing.h),
// PrevRho and NormalView (`viewState`, view/viewing.h), HpglPending and PrintPending
// (files/plot_output.h), the drawing objects (view/drawing_objects.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

// Display modes (DisplayMode).
constexpr std::int16_t ModeWireFrame = 101;
constexpr std::int16_t ModeHiddenLines = 102;
constexpr std::int16_t ModePainter = 103;
constexpr std::int16_t ModeHiddenFaces = 104;
constexpr std::int16_t ModeGridBox = 105;

// Codes of LastAction.
constexpr std::int16_t ActionNone = 0;
constexpr std::int16_t ActionOpened = 1;
constexpr std::int16_t ActionDrawnPainter = 2;
constexpr std::int16_t ActionDrawnHiddenFaces = 3;
constexpr std::int16_t ActionDrawnHiddenLines = 4;
constexpr std::int16_t ActionDrawnWireFrame = 5;
constexpr std::int16_t ActionNewGridBox = 6;
constexpr std::int16_t ActionPicking = 7;
constexpr std::int16_t ActionFaceInserted = 8;
constexpr std::int16_t ActionDrawnGridBox = 9;
constexpr std::int16_t ActionHpglRequested = 10;
constexpr std::int16_t ActionImported = 11;
constexpr std::int16_t ActionModelChanged = 12;

// Slots of DrawTimes, one per display mode.
enum DrawTimeSlot : int {
    TimeWireFrame = 0,
    TimeHiddenLines = 1,
    TimeHiddenFaces = 2,
    TimePainter = 3,
    TimeGridBox = 4,
};

// Size of the file-name buffers handed to the file dialogs (characters, terminator included).
constexpr std::size_t FileNameBufferSize = 180;

// Texts of the main window whose wording is ours.
inline constexpr const char* MainWindowClassName = "TesmoMainWindow";
inline constexpr const char* DefaultTitle = "Tesmo - 3D polyhedral modeller";
inline constexpr const char* StartScreenLine2 = "Build, view and plot polyhedral objects";
inline constexpr const char* StartScreenLine3 = "Wire frame - hidden lines - shaded faces";
inline constexpr const char* HelpFileName = "tesmo.hlp";

struct AppState {
    std::int16_t DisplayMode = ModeWireFrame;
    std::int16_t LastAction = ActionNone;
    // Milliseconds of the last redraw per display mode (indexed by DrawTimeSlot).
    std::int32_t DrawTimes[5] = {0, 0, 0, 0, 0};

    // Always zero-terminated within the buffer.
    char FileName[FileNameBufferSize] = {};        // data file last opened or imported
    char FileTitle[FileNameBufferSize] = {};       // bare name last chosen in a file dialog
    char ExportFileName[FileNameBufferSize] = {};  // HP-GL or DXF file chosen for export

    bool StartScreenPending = true;
    bool StartScreenShown = false;
    bool AboutShown = false;
    bool TitleIsDefault = true;
    bool GridBoxPreset = false;     // the grid-box dialog starts from the present box
    bool GridBoxFromModel = false;  // the grid-box dialog proposes the model's extent
    std::int16_t MouseMode = 0;     // 1 while a rectangle (zoom or box select) is armed
    bool BoxSelect = false;
    bool SquarePending = false;
    bool TrianglePending = false;
    bool LeftButtonDown = false;
    bool GridDragActive = false;

    std::int16_t CurrentFace = 0;   // the face of the orientation dialog
    RECT ClientRect{};              // saved at every WM_SIZE
    int MarkSize = 0;               // screen width / 100: marker size
    int MarkSize2 = 0;              // twice MarkSize
    std::string UndoFileName;

    HWND MainWindow = nullptr;
    HINSTANCE Instance = nullptr;
};

extern AppState appState;

// Copies `text` into one of the name buffers, cut to fit and always terminated.
void SetNameBuffer(char (&buffer)[FileNameBufferSize], std::string_view text);

// The value of LastAction that says "this display mode was drawn last".
std::int16_t DrawnModeAction(int displayMode);

// Puts the state back to how the program starts (tests; the window system is reset apart).
void ResetAppState();
