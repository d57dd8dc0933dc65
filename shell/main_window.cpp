// Program start, the main window procedure, the redraw and the command dispatcher.
//
// Commands never draw the picture themselves: they change the model or the state and
// invalidate the window. Every WM_PAINT ends by posting WM_REDRAW, and the redraw draws the
// picture outside the paint, so that a long drawing can poll the queue for Esc.
#include "shell/main_window.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "files/data_file.h"
#include "files/file_names.h"
#include "files/plot_output.h"
#include "model/axis_marks.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"
#include "resources/resources.h"
#include "shell/app_state.h"
#include "shell/command_handlers.h"
#include "shell/command_ids.h"
#include "shell/menus.h"
#include "shell/mouse.h"
#include "shell/recovery.h"
#include "shell/unsaved_changes.h"
#include "view/draw_picture.h"
#include "view/drawing_objects.h"
#include "view/viewing.h"

namespace {

HACCEL accelerators = nullptr;
bool fatalErrorOccurred = false;
// WM_CLOSE runs the clean-up and WM_DESTROY may follow: the second one must free nothing.
bool cleanedUp = false;
bool lastReadSucceeded = false;
// The file the model was last read from by Open or written to by Save/Save as: what Save
// writes again. Kept apart from FileName, which also holds a cancelled dialog's proposal and
// the name of the last imported file.
std::string currentDataFile;
// The viewpoint of the last picture that drew, and how many drawings in a row failed since:
// what a failed drawing falls back to.
Viewpoint lastDrawnViewpoint;
bool haveLastDrawnViewpoint = false;
int drawingFailures = 0;

constexpr const char* NoPointsDefinedText = "Use Open or New of the File menu or use Create.";
constexpr const char* NoPointsDefinedCaption = "No points defined";
constexpr const char* DataFileFilter = "3D data (*.dat)|*.dat||";

void NoPointsDefined() {
    MessageBox(appState.MainWindow, NoPointsDefinedText, NoPointsDefinedCaption, MB_OK);
}

void NoPointsSelected() { MessageBox(appState.MainWindow, "No points selected", "Error", MB_OK); }

void NoVertices() {
    MessageBox(appState.MainWindow, "Use Create or File|Open or define vertices in grid box",
               "No vertices", MB_OK);
}

// "Text (*.x)|*.x||" with every bar turned into a zero byte: the file dialogs' filter list.
std::string BuildFilter(const char* pattern) {
    std::string filter(pattern);
    const char separator = filter.back();
    for (char& c : filter)
        if (c == separator) c = '\0';
    return filter;
}

void SetArrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

// Every change of the display mode goes through here: leaving the grid box forces a new view,
// because the grid box computes its view around the box rather than the model.
void SetDisplayMode(std::int16_t mode) {
    if (appState.DisplayMode == ModeGridBox && mode != ModeGridBox) viewState.PrevRho = 0;
    appState.DisplayMode = mode;
}

int DrawTimeSlotOf(int displayMode) {
    switch (displayMode) {
        case ModeWireFrame: return TimeWireFrame;
        case ModeHiddenLines: return TimeHiddenLines;
        case ModeHiddenFaces: return TimeHiddenFaces;
        case ModePainter: return TimePainter;
        default: return TimeGridBox;
    }
}

void ResetShownDrawTimes() {
    appState.DrawTimes[TimeWireFrame] = 0;
    appState.DrawTimes[TimeHiddenLines] = 0;
    appState.DrawTimes[TimeHiddenFaces] = 0;
    appState.DrawTimes[TimePainter] = 0;
}

// ---- the input check before dispatch ---------------------------------------------------------

// True when the message is used up by removing the About or start screen.
bool InputUsedUp(HWND window, UINT message) {
    if (appState.AboutShown) {
        appState.AboutShown = false;
        InvalidateRect(window, nullptr, true);
        return true;
    }
    if (appState.StartScreenShown || nVertexSlots == 0) {
        appState.StartScreenShown = false;
        HDC dc = GetDC(window);
        if (dc != nullptr) {
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            FillRect(dc, &appState.ClientRect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            SelectObject(dc, oldPen);
            ReleaseDC(window, dc);
        }
        if (message != WM_COMMAND) return true;
    }
    return false;
}

// ---- window creation and clean-up ----------------------------------------------------------

void OnCreate(HWND window, const CREATESTRUCT* create) {
    appState.MainWindow = window;
    appState.Instance = create != nullptr ? create->hInstance : nullptr;
    cleanedUp = false;
    appState.UndoFileName = MakeUndoFileName();
    CreateDrawingObjects();
    appState.FileTitle[0] = '\0';
    appState.FileName[0] = '\0';
    appState.LeftButtonDown = false;
    appState.MarkSize = GetSystemMetrics(SM_CXSCREEN) / 100;
    appState.MarkSize2 = 2 * appState.MarkSize;
}

void CleanUp(HWND window) {
    if (cleanedUp) return;
    cleanedUp = true;
    DeleteMarkerBitmap();
    ClearPointList(PointList);
    SetClassWord(window, GCW_HBRBACKGROUND, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DeleteDrawingObjects();
    ClearModel(0);
    DeleteUndoFile();
    PostQuitMessage(fatalErrorOccurred ? 1 : 0);
}

// ---- painting --------------------------------------------------------------------------------

void OnPaint(HWND window, WPARAM wParam, LPARAM lParam) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The start screen stays until the first key or command: a repaint (the window manager
    // maximising or restoring the window) draws it again.
    if ((appState.StartScreenPending || appState.StartScreenShown) && dc != nullptr) {
        DrawStartScreen(window, dc);
        appState.StartScreenPending = false;
        appState.StartScreenShown = true;
    }
    EndPaint(window, &paint);
    PostMessage(window, WM_REDRAW, wParam, lParam);
}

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

// ---- commands --------------------------------------------------------------------------------

void DisplayModeCommand(std::int16_t mode, std::int16_t action, int command) {
    SetDisplayMode(mode);
    appState.LastAction = action;
    EnableUndo(false);
    CheckDisplayMode(command);
    InvalidateMainWindow();
}

// The steps of Open and Import after the file dialog. `previousName` and `previousTitle` are
// put back when the file cannot be read.
bool ReadChosenFile(int command, const std::string& previousName,
                    const std::string& previousTitle) {
    SetNameBuffer(appState.FileName, AddDefaultExtension(appState.FileName, ".DAT"));
    const std::int16_t previousAction = appState.LastAction;
    appState.LastAction = command == CmdImport ? ActionImported : ActionOpened;
    ClearPointList(PointList);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));

    bool ok = false;
    try {
        ok = LoadDataFile(appState.MainWindow, appState.FileName, appState.LastAction,
                          viewpoint.rho) == 0;
    } catch (const FatalError& e) {
        ReportFatalError(e.Text());
        return false;
    }

    if (ok) {
        SetDisplayMode(ModeWireFrame);
        EnableCommand(CmdHiddenFaces, true);
        CheckDisplayMode(CmdWireFrame);
        ResetShownDrawTimes();
        gridBox.dx = gridBox.dy = gridBox.dz = 0;
        if (command == CmdOpen) {
            currentDataFile = appState.FileName;
            MarkModelSaved();
        }
    } else {
        appState.LastAction = previousAction;
        SetNameBuffer(appState.FileName, previousName);
        SetNameBuffer(appState.FileTitle, previousTitle);
    }
    EnableUndo(false);
    // A file of bare vertices is shown in its grid box. An empty model (a failed Open at
    // start) has no box to show and no view yet: drawing one would end the program.
    if (nFaces == 0 && nVertexSlots > 1) {
        SetDisplayMode(ModeGridBox);
        CheckDisplayMode(CmdGridBox);
        ComputeBoundingBox(false);
    }
    if (ok && command == CmdOpen && nGroups > 0 && PointList.selected == 0)
        SetStatusTitle("Use F6 to select a group");
    else
        RestoreTitle();
    if (ok && command == CmdOpen) appState.GridBoxFromModel = true;

    SetArrowCursor();
    EraseAxisMarks();
    viewState.NormalView = 1;
    appState.SquarePending = false;
    appState.TrianglePending = false;
    InvalidateMainWindow();
    lastReadSucceeded = ok;
    return ok;
}

bool ConfirmDiscardChanges();

void OpenCommand(int command) {
    if (command == CmdOpen && !ConfirmDiscardChanges()) return;
    const std::string filter = BuildFilter(DataFileFilter);
    SetNameBuffer(appState.FileName, ReplaceExtension(appState.FileTitle, ".dat"));
    const std::string proposedName = appState.FileName;
    const std::string previousTitle = appState.FileTitle;

    OPENFILENAME ofn;
    ofn.hwndOwner = appState.MainWindow;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = appState.FileName;
    ofn.nMaxFile = FileNameBufferSize;
    ofn.lpstrFileTitle = appState.FileTitle;
    ofn.nMaxFileTitle = FileNameBufferSize;
    if (!GetOpenFileName(&ofn)) return;
    ReadChosenFile(command, proposedName, previousTitle);
}

// After Save or Save as: the model counts as saved only when the file now holds it (the
// overwrite question may have been answered No, or the write may have failed).
void NoteSaved(const std::string& target) {
    const std::string path = AddDefaultExtension(target, ".DAT");
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream contents;
    contents << in.rdbuf();
    if (contents.str() == FormatDataFile()) MarkModelSaved();
}

void SaveCommand();

// Save as: the Open dialog's filter and settings, for saving. WriteDataFile asks before it
// overwrites, so the dialog does not ask as well.
void SaveAsCommand() {
    const std::string filter = BuildFilter(DataFileFilter);
    char name[FileNameBufferSize] = {};
    SetNameBuffer(name, ReplaceExtension(appState.FileTitle, ".dat"));

    OPENFILENAME ofn;
    ofn.hwndOwner = appState.MainWindow;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = FileNameBufferSize;
    ofn.lpstrFileTitle = appState.FileTitle;
    ofn.nMaxFileTitle = FileNameBufferSize;
    if (!GetSaveFileName(&ofn)) return;

    const std::string target = AddDefaultExtension(name, ".DAT");
    WriteDataFile(target);
    std::error_code error;
    if (std::filesystem::exists(target, error)) {
        currentDataFile = target;
        SetNameBuffer(appState.FileName, target);
    }
    NoteSaved(target);
}

void SaveCommand() {
    // New (which empties FileName) starts a model that has no file yet.
    if (currentDataFile.empty() || appState.FileName[0] == '\0') {
        SaveAsCommand();
        return;
    }
    WriteDataFile(currentDataFile);
    NoteSaved(currentDataFile);
}

// The name the question about unsaved changes calls the model by.
std::string ModelName() {
    if (!currentDataFile.empty() && appState.FileName[0] != '\0')
        return std::filesystem::path(currentDataFile).filename().string();
    return "Untitled";
}

// Asked before a command throws the model away. True when the command may go on: nothing
// unsaved, the user chose No, or chose Yes and the model was saved.
bool ConfirmDiscardChanges() {
    if (BatchMode() || fatalErrorOccurred || !ModelChanged()) return true;
    const std::string question = "Save changes to " + ModelName() + "?";
    const int answer = MessageBox(appState.MainWindow, question, "Tesmo",
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
    SaveCommand();
    return !ModelChanged();
}

void ExportDxfCommand() {
    if (MessageBox(appState.MainWindow,
                   "This command generates a 3D data file to be\nused for AutoCAD, not for DTP "
                   "programs.\n",
                   "", MB_ICONINFORMATION | MB_OKCANCEL) == IDCANCEL)
        return;
    const std::string filter = BuildFilter("(AutoCAD) (*.dxf)|*.dxf||");
    SetNameBuffer(appState.ExportFileName, ReplaceExtension(appState.FileTitle, ".dxf"));

    OPENFILENAME ofn;
    ofn.hwndOwner = appState.MainWindow;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = appState.ExportFileName;
    ofn.nMaxFile = FileNameBufferSize;
    ofn.lpstrFileTitle = appState.FileTitle;
    ofn.nMaxFileTitle = FileNameBufferSize;
    if (GetSaveFileName(&ofn)) WriteDxfFile();
}

void NewCommand(LPARAM lParam) {
    appState.MouseMode = 0;
    appState.GridBoxPreset = lParam == GridBoxCommandTag && nVertexSlots > 1;
    const bool newModel = !appState.GridBoxPreset;
    if (newModel && !ConfirmDiscardChanges()) {
        appState.GridBoxPreset = false;
        return;
    }
    if (!appState.GridBoxPreset) ResetShownDrawTimes();
    if (RunNewBoxDialog() == 0) return;
    if (newModel) {
        currentDataFile.clear();
        MarkModelSaved();
    }
    appState.GridBoxPreset = false;
    EnableSelectionCommands();
    SetArrowClassCursor();
    RestoreTitle();
    appState.SquarePending = false;
    appState.TrianglePending = false;
    InvalidateMainWindow();
}

void CreateCommand(int command) {
    if (nVertexSlots < 2) appState.GridBoxFromModel = true;
    if (command == CmdCube || command == CmdVertex) {
        SetStockParameter(0);
    } else if (RunStockParameterDialog(command) == 0) {
        return;
    }
    if (command == CmdVertex && RunCreateVertexDialog() == 0) return;
    if (!CreateStockObject(command)) return;
    if (nVertexSlots == 2) {
        SetDisplayMode(ModeGridBox);
        CheckDisplayMode(CmdGridBox);
    } else {
        SetDisplayMode(ModeWireFrame);
        CheckDisplayMode(CmdWireFrame);
    }
    appState.LastAction = ActionModelChanged;
    InvalidateMainWindow();
}

// Move/Copy/Sweep and Stretch/Mirror: a selection is needed.
void SelectionDialogCommand(int (*runDialog)()) {
    appState.LastAction = ActionModelChanged;
    if (PointList.selected == 0) {
        NoPointsSelected();
        return;
    }
    if (runDialog() != 0) InvalidateMainWindow();
}

void RotateCommand() {
    appState.LastAction = ActionModelChanged;
    if (PointList.selected == 0) {
        NoPointsSelected();
        return;
    }
    if (!(axisMarks.SquareMarkSet && axisMarks.TriangleMarkSet)) {
        MessageBox(appState.MainWindow,
                   "Use Sq mark and Tr mark to define an axis of rotation\n(vector from square "
                   "mark to triangle mark).",
                   "See Transform menu", MB_OK);
        return;
    }
    if (RunRotateDialog() != 0) InvalidateMainWindow();
}

void DispatchCommand(HWND window, int command, LPARAM lParam) {
    switch (command) {
        case CmdNew: NewCommand(lParam); break;
        case CmdOpen:
        case CmdImport: OpenCommand(command); break;
        case CmdSave: SaveCommand(); break;
        case CmdSaveAs: SaveAsCommand(); break;
        case CmdExportHpgl: ExportHpglCommand(window); break;
        case CmdExportDxf: ExportDxfCommand(); break;
        case CmdPrint: PrintCommand(window); break;
        case CmdAbout: ShowAbout(); break;
        case CmdExit: SendMessage(window, WM_CLOSE, 0, 0); break;
        case CmdWireFrame:
            DisplayModeCommand(ModeWireFrame, ActionDrawnWireFrame, CmdWireFrame);
            break;
        case CmdHiddenLines:
            DisplayModeCommand(ModeHiddenLines, ActionDrawnHiddenLines, CmdHiddenLines);
            break;
        case CmdHiddenFaces:
            DisplayModeCommand(ModeHiddenFaces, ActionDrawnHiddenFaces, CmdHiddenFaces);
            break;
        case CmdPainter: DisplayModeCommand(ModePainter, ActionDrawnPainter, CmdPainter); break;
        case CmdGridBox:
            EnableUndo(false);
            ComputeBoundingBox(false);
            SendMessage(window, WM_COMMAND, MAKEWPARAM(CmdNew, 0), GridBoxCommandTag);
            break;
        case CmdViewpoint:
            if (viewpoint.rho < 0) {
                NoVertices();
                break;
            }
            if (RunViewpointDialog() != 0) EnableUndo(false);
            break;
        case CmdZoomIn:
            if (!viewState.NormalView) break;
            appState.MouseMode = 1;
            SetClassWord(window, GCW_HCURSOR, LoadCursor(appState.Instance, ZoomCursorName));
            appState.BoxSelect = false;
            EnableUndo(false);
            break;
        case CmdZoomRestore:
            if (!viewState.NormalView) ZoomRestore();
            break;
        case CmdShowX:
        case CmdShowY:
        case CmdShowZ:
        case CmdShowNr:
            DrawSelectionMarks();
            ShowCoordinates(command - CmdShowX);
            DrawSelectionMarks();
            EnableUndo(false);
            break;
        case CmdShowVertices: {
            HDC dc = GetDC(window);
            ShowVertices(dc);
            ReleaseDC(window, dc);
            break;
        }
        case CmdShowOrientation:
            appState.CurrentFace = SelectFace();
            if (appState.CurrentFace >= 0) RunOrientationDialog();
            break;
        case CmdUndo:
            try {
                RestoreUndoSnapshot();
            } catch (const FatalError&) {
                ReportFatalError("Cannot restore");
            }
            break;
        case CmdSelectAll: SelectAllCommand(); break;
        case CmdDeselectAll: DeselectAllCommand(); break;
        case CmdSelectFace:
            SelectFace();
            EnableUndo(false);
            break;
        case CmdBoxSelect:
            if (nVertexSlots <= 1) {
                NoPointsDefined();
                break;
            }
            appState.MouseMode = 1;
            SetClassWord(window, GCW_HCURSOR, LoadCursor(nullptr, IDC_CROSS));
            appState.BoxSelect = true;
            break;
        case CmdInsertFace: InsertFaceCommand(); break;
        case CmdDelete: DeleteCommand(); break;
        case CmdDeleteFace: DeleteFaceCommand(); break;
        case CmdInvisible: InvisibleCommand(); break;
        case CmdNewGroup:
            EnableUndo(false);
            NewGroupCommand();
            break;
        case CmdUngroup:
            SaveUndoSnapshot();
            Ungroup();
            break;
        case CmdSelectGroup:
        case CmdAddGroup: SelectGroup(command); break;
        case CmdChangeGroupNumbers: ChangeGroupNumbers(); break;
        case CmdUnify:
            if (nVertexSlots <= 1) {
                NoPointsDefined();
                break;
            }
            UnifyPoints();
            break;
        case CmdVertex:
        case CmdCube:
        case CmdPrism:
        case CmdPyramid:
        case CmdSphere: CreateCommand(command); break;
        case CmdHoleInFace:
            SaveUndoSnapshot();
            HoleInFaceCommand();
            break;
        case CmdMoveCopySweep: SelectionDialogCommand(RunMoveDialog); break;
        case CmdStretchMirror: SelectionDialogCommand(RunStretchDialog); break;
        case CmdRotateRevSurf: RotateCommand(); break;
        case CmdSquareMark: SquareMarkCommand(); break;
        case CmdTriangleMark: TriangleMarkCommand(); break;
        case CmdTime: TimeReport(); break;
        case CmdProblemSize: ProblemSizeReport(); break;
        case CmdHelp: ShowHelp(); break;
        default: break;
    }
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            OnCreate(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        case WM_SIZE: GetClientRect(window, &appState.ClientRect); return 0;
        case WM_PAINT: OnPaint(window, wParam, lParam); return 0;
        case WM_REDRAW: Redraw(); return 0;
        case WM_CHAR:
            if (InputUsedUp(window, message)) return 0;
            return DefWindowProc(window, message, wParam, lParam);
        case WM_COMMAND:
            if (InputUsedUp(window, message)) return 0;
            DispatchCommand(window, LOWORD(static_cast<LPARAM>(wParam)), lParam);
            return 0;
        case WM_LBUTTONDOWN:
            if (InputUsedUp(window, message)) return 0;
            MouseLeftDown(wParam, lParam);
            return 0;
        case WM_LBUTTONUP: MouseLeftUp(wParam, lParam); return 0;
        case WM_MOUSEMOVE: MouseMove(wParam, lParam); return 0;
        case WM_RBUTTONDOWN: MouseRightDown(wParam, lParam); return 0;
        case WM_RBUTTONUP: MouseRightUp(wParam, lParam); return 0;
        case WM_CLOSE:
            if (!cleanedUp && !ConfirmDiscardChanges()) return 0;
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CleanUp(window);
            return 0;
        case WM_DESTROY: CleanUp(window); return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// A picture could not be drawn (a viewpoint inside the object, memory, a limit of a drawing
// mode). Ending the program would lose the model, so the drawing is abandoned instead and the
// view falls back to one that can draw: the last viewpoint that drew, then the model's default
// view, then the wire frame. The message is shown once per failure, not on every repaint.
void DrawingFailed(const std::string& text) {
    // Only the first failure is shown: the fallbacks that follow it are the program's own.
    if (drawingFailures == 0) MessageBox(appState.MainWindow, text, "Error", MB_OK | MB_ICONERROR);
    ++drawingFailures;
    const bool lastDiffers = haveLastDrawnViewpoint &&
                             (lastDrawnViewpoint.rho != viewpoint.rho ||
                              lastDrawnViewpoint.theta != viewpoint.theta ||
                              lastDrawnViewpoint.phi != viewpoint.phi);
    if (drawingFailures == 1 && lastDiffers) {
        viewpoint = lastDrawnViewpoint;
    } else {
        ComputeBoundingBox(appState.DisplayMode == ModeGridBox);
        viewpoint = Viewpoint{};
        viewpoint.rho = DefaultViewDistance();
        if (drawingFailures >= 3 && appState.DisplayMode != ModeWireFrame &&
            appState.DisplayMode != ModeGridBox) {
            SetDisplayMode(ModeWireFrame);
            CheckDisplayMode(CmdWireFrame);
        }
    }
    appState.LastAction = DrawnModeAction(appState.DisplayMode);
    viewState.PrevRho = 0;
    viewState.NormalView = 1;
    // The plot outputs of the abandoned drawing are closed, not left open for the next one.
    if (HpglOutputOpen() || PrinterOutputOpen()) EndPlotOutputs();
    HpglPending = 0;
    PrintPending = 0;
    // A few attempts at most: a picture that cannot be drawn in any view stays blank until
    // the user does something else.
    if (drawingFailures <= 3) InvalidateMainWindow();
}

void InstallSelectionHooks() {
    // Only the selection markers: DeselectAll takes the marks off through eraseAxisMarks.
    selectionHooks.drawSelectionMarks = [](HWND window) { DrawSelectionMarkers(window); };
    selectionHooks.eraseAxisMarks = [](HWND) { EraseAxisMarks(); };
    selectionHooks.restoreTitle = [] { RestoreTitle(); };
    selectionHooks.enableUndo = [](bool enable) { EnableUndo(enable); };
    selectionHooks.setLastAction = [](int action) {
        appState.LastAction = static_cast<std::int16_t>(action);
    };
}

}  // namespace

// ---- public ------------------------------------------------------------------------------------

void InvalidateMainWindow() {
    if (appState.MainWindow != nullptr) InvalidateRect(appState.MainWindow, nullptr, true);
}

void ReportFatalError(const std::string& text) {
    const bool first = !fatalErrorOccurred;
    fatalErrorOccurred = true;
    // The program ends: the model goes to a recovery file first (batch mode reads its model
    // from files it leaves alone, so it has nothing to recover).
    const std::string shown = first && !BatchMode() ? FatalErrorTextWithRecovery(text) : text;
    MessageBox(appState.MainWindow, shown, "Error", MB_OK | MB_ICONERROR);
    PostQuitMessage(1);
}

bool FatalErrorOccurred() { return fatalErrorOccurred; }

bool LastReadSucceeded() { return lastReadSucceeded; }

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // After a fatal error the program is ending: the model may be half-changed, so nothing
    // more is done with it; only the clean-up still runs.
    if (fatalErrorOccurred && message != WM_DESTROY && message != WM_CLOSE) {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
        }
        return 0;
    }
    try {
        const LRESULT result = HandleMessage(window, message, wParam, lParam);
        // Input may have changed the model (any command, a mouse edit, a dialog); painting
        // and moves in between cannot, and are too frequent to look at the model each time.
        if (message != WM_PAINT && message != WM_REDRAW && message != WM_MOUSEMOVE &&
            message != WM_SIZE && !fatalErrorOccurred)
            NoteModelChanges();
        return result;
    } catch (const FatalError& e) {
        ReportFatalError(e.Text());
    } catch (const std::bad_alloc&) {
        ReportFatalError("Out of memory");
    } catch (const std::exception& e) {
        ReportFatalError(e.what());
    }
    return 0;
}

void Redraw() {
    HWND window = appState.MainWindow;
    if (window == nullptr) return;
    RedrawSurface surface(window);
    if (surface.dc == nullptr) return;

    if (appState.LastAction == ActionModelChanged) {
        ComputeBoundingBox(appState.DisplayMode == ModeGridBox);
        viewpoint.rho = DefaultViewDistance();
        viewState.PrevRho = 0;
        appState.LastAction = DrawnModeAction(appState.DisplayMode);
    }
    std::int32_t& slot = appState.DrawTimes[DrawTimeSlotOf(appState.DisplayMode)];
    slot = static_cast<std::int32_t>(GetTickCount());

    if (appState.DisplayMode == ModeGridBox || nVertexSlots > 1) {
        try {
            DrawPicture(window, surface.dc, viewpoint, appState.LastAction, appState.DisplayMode);
        } catch (const FatalError& e) {
            if (BatchMode()) throw;
            DrawingFailed(e.Text());
            return;
        } catch (const std::bad_alloc&) {
            if (BatchMode()) throw;
            DrawingFailed("Out of memory");
            return;
        }
        lastDrawnViewpoint = viewpoint;
        haveLastDrawnViewpoint = true;
        drawingFailures = 0;
    }
    if (appState.LastAction == ActionOpened || appState.LastAction == ActionImported) {
        switch (appState.DisplayMode) {
            case ModeHiddenFaces: appState.LastAction = ActionDrawnHiddenFaces; break;
            case ModePainter: appState.LastAction = ActionDrawnPainter; break;
            case ModeHiddenLines: appState.LastAction = ActionDrawnHiddenLines; break;
            default: appState.LastAction = ActionDrawnWireFrame; break;
        }
    }
    if (nVertexSlots > 1) EnableModelCommands();
    DrawSelectionMarks();
    slot = static_cast<std::int32_t>(GetTickCount() - static_cast<DWORD>(slot));
}

bool OpenChosenFile(int command, std::string_view chosenName) {
    const std::string previousName = appState.FileName;
    const std::string previousTitle = appState.FileTitle;
    SetNameBuffer(appState.FileName, chosenName);
    SetNameBuffer(appState.FileTitle, std::filesystem::path(std::string(chosenName)).filename().string());
    return ReadChosenFile(command, previousName, previousTitle);
}

HWND StartProgram(HINSTANCE instance, int showCommand) {
    RegisterTesmoResources();
    InstallSelectionHooks();
    fatalErrorOccurred = false;
    lastReadSucceeded = false;
    currentDataFile.clear();
    haveLastDrawnViewpoint = false;
    drawingFailures = 0;
    ResetUnsavedChanges();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);

    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, IconName);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = MainMenuName;
    wc.lpszClassName = MainWindowClassName;
    if (!RegisterClass(&wc)) return nullptr;

    HWND window = CreateWindow(MainWindowClassName, DefaultTitle,
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, screenWidth,
                               screenHeight, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return nullptr;
    appState.GridDragActive = false;

    accelerators = LoadAccelerators(instance, AcceleratorTableName);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    DisableModelCommands();
    return window;
}

AcceleratorTable* ProgramAccelerators() { return accelerators; }

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (appState.MainWindow != nullptr &&
            TranslateAccelerator(appState.MainWindow, accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void EndProgram() {
    HWND window = GetMainWindow();
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    appState.MainWindow = nullptr;
}

int TesmoMain(HINSTANCE instance, const std::string& fileToOpen, int showCommand) {
    if (StartProgram(instance, showCommand) == nullptr) return 0;
    if (!fileToOpen.empty()) {
        // As when Open is chosen from the menu: the command takes the start screen away.
        appState.StartScreenShown = false;
        OpenChosenFile(CmdOpen, fileToOpen);
    }
    const int code = RunMessageLoop();
    EndProgram();
    return code;
}
