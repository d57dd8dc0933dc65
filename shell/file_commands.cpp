#include "shell/file_commands.h"

#include <filesystem>
#include <string>

#include "files/data_file.h"
#include "files/dxf_file.h"
#include "files/file_names.h"
#include "files/mesh_export.h"
#include "files/mesh_import.h"
#include "files/mesh_reader.h"
#include "files/plot_output.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/grid_box_dialog.h"
#include "platform/platform.h"
#include "shell/display_mode.h"
#include "shell/modelling_commands.h"
#include "shell/mouse.h"
#include "shell/recent_files.h"
#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "shell/undo_snapshot.h"
#include "shell/unsaved_changes.h"
#include "shell/vector_export.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/face_picture.h"
#include "view/viewing.h"

namespace {

constexpr const char* DataFileFilter = "3D data (*.dat)|*.dat||";
// Open and Import read the mesh formats of other programs too (files/mesh_import.h).
constexpr const char* OpenFileFilter =
    "3D data (*.dat)|*.dat|Mesh files (*.stl *.obj *.off *.ply)|*.stl;*.obj;*.off;*.ply|"
    "All files (*)|*||";
constexpr const char* SvgFileFilter = "SVG picture (*.svg)|*.svg||";
constexpr const char* PdfFileFilter = "PDF document (*.pdf)|*.pdf||";
constexpr const char* StlFileFilter = "STL mesh (*.stl)|*.stl||";
constexpr const char* ObjFileFilter = "Wavefront OBJ (*.obj)|*.obj||";
constexpr const char* HpglFileFilter = "HP-GL image (*.plt)|*.plt||";
constexpr const char* DxfFileFilter = "(AutoCAD) (*.dxf)|*.dxf||";

// "Text (*.x)|*.x||" with every bar turned into a zero byte: the file dialogs' filter list.
std::string BuildFilter(const char* pattern) {
    std::string filter(pattern);
    const char separator = filter.back();
    for (char& c : filter)
        if (c == separator) c = '\0';
    return filter;
}

enum class FileDialog { Open, Save };

// The folder the file dialogs open in: that of the model's file, else of the file last read.
std::string CurrentFolder() {
    const std::string file =
        !shellState.currentDataFile.empty() ? shellState.currentDataFile : shellState.FileName;
    if (file.find('/') == std::string::npos) return {};
    return std::filesystem::path(file).parent_path().string();
}

// The file dialog with its filters, proposing what `name` holds, in the folder of the current
// file; on OK `name` holds the chosen path and FileTitle its bare name. Returns whether a name
// was chosen.
bool ChooseFile(FileDialog kind, const char* filterPattern, char (&name)[FileNameBufferSize]) {
    const std::string filter = BuildFilter(filterPattern);
    const std::string folder = CurrentFolder();
    OPENFILENAME ofn;
    if (!folder.empty()) ofn.lpstrInitialDir = folder.c_str();
    ofn.hwndOwner = shellState.MainWindow;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = FileNameBufferSize;
    ofn.lpstrFileTitle = shellState.FileTitle;
    ofn.nMaxFileTitle = FileNameBufferSize;
    return kind == FileDialog::Open ? GetOpenFileName(&ofn) : GetSaveFileName(&ofn);
}

void SetArrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

// The steps of Open and Import after the file dialog. `previousName` and `previousTitle` are
// put back when the file cannot be read.
bool ReadChosenFile(int command, const std::string& previousName,
                    const std::string& previousTitle) {
    // The file found as it is named on disk, so that Save writes that file again.
    SetNameBuffer(shellState.FileName,
                  ExistingNameIgnoringCase(AddDefaultExtension(shellState.FileName, ".dat")));
    const std::int16_t previousAction = displayState.LastAction;
    displayState.LastAction = command == CmdImport ? ActionImported : ActionOpened;
    // A mesh file is read and checked whole before the model is touched, so one that fails
    // leaves everything as it was (see ReadMeshChosenFile); a data file is read as it goes.
    const bool mesh = MeshFormatOf(shellState.FileName) != MeshFormat::None;
    if (!mesh) ClearPointList(PointList);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));

    // Whether a data file's read succeeds or not, the view starts from the default angles, and
    // a new object earns the painter's warning again (the mesh reader does this on success).
    if (!mesh) {
        viewpoint.theta = 20.0f;
        viewpoint.phi = 70.0f;
        PainterWarned = 0;
    }
    bool ok = false;
    try {
        if (mesh) {
            ok = LoadMeshFile(shellState.MainWindow, shellState.FileName, displayState.LastAction,
                              viewpoint.rho) == 0;
        } else {
            ok = LoadDataFile(shellState.MainWindow, shellState.FileName,
                              displayState.LastAction, viewpoint.rho) == 0;
        }
    } catch (const FatalError& e) {
        ReportFatalError(e.Text());
        return false;
    }
    if (mesh && !ok) {
        displayState.LastAction = previousAction;
        SetNameBuffer(shellState.FileName, previousName);
        SetNameBuffer(shellState.FileTitle, previousTitle);
        SetArrowCursor();
        shellState.lastReadSucceeded = false;
        return false;
    }

    if (ok) {
        viewState.ForceRecompute = 1;
        SetDisplayMode(ModeWireFrame);
        ResetShownDrawTimes();
        gridBox.dx = gridBox.dy = gridBox.dz = 0;
        if (command == CmdOpen) {
            // A mesh file is no data file: Save asks for one (proposing NAME.dat) rather than
            // write the model's text over the STL, OBJ, OFF or PLY file.
            shellState.currentDataFile = mesh ? std::string() : std::string(shellState.FileName);
            MarkModelSaved();
            // A new model: nothing before it can be undone.
            ForgetUndoHistory();
            NoteRecentFile(shellState.FileName);
        }
    } else {
        displayState.LastAction = previousAction;
        SetNameBuffer(shellState.FileName, previousName);
        SetNameBuffer(shellState.FileTitle, previousTitle);
        // A read that failed part-way has emptied the model: the old one's steps are gone too.
        if (command == CmdOpen && !ModelHasVertices()) ForgetUndoHistory();
    }
    EnableUndo(false);
    // A file of bare vertices is shown in its grid box. An empty model (a failed Open at
    // start) has no box to show and no view yet: drawing one would end the program.
    if (nFaces == 0 && nVertexSlots > 1) {
        SetDisplayMode(ModeGridBox);
        ComputeBoundingBox(false);
    }
    if (ok && command == CmdOpen && nGroups > 0 && PointList.selected == 0)
        SetStatusTitle("Use F6 to select a group");
    else
        RestoreTitle();
    if (ok && command == CmdOpen) gridBoxDialog.FromModel = true;

    SetArrowCursor();
    EraseAxisMarks();
    LeaveZoomedView();
    mouseState.SquarePending = false;
    mouseState.TrianglePending = false;
    InvalidateMainWindow();
    shellState.lastReadSucceeded = ok;
    return ok;
}

// Writes the model to `target`; it counts as saved only when the file now holds it (the
// overwrite question may have been answered No, or the write may have failed).
void WriteAndNote(const std::string& target) {
    if (!WriteDataFile(target)) return;
    MarkModelSaved();
    NoteRecentFile(target);
}

// The name of a file to export to: the save dialog proposing the last title with `extension`,
// which a name without one gets, then the question before overwriting. Empty when the user
// cancelled or declined.
std::string ChooseExportFile(const char* filterPattern, const char* extension) {
    SetNameBuffer(shellState.ExportFileName, ReplaceExtension(shellState.FileTitle, extension));
    if (!ChooseFile(FileDialog::Save, filterPattern, shellState.ExportFileName)) return "";
    const std::string target = AddDefaultExtension(shellState.ExportFileName, extension);
    if (!ConfirmOverwrite(target)) return "";
    return target;
}

void ExportPictureCommand(VectorFormat format) {
    if (displayState.DisplayMode == ModeHiddenFaces &&
        MessageBox(shellState.MainWindow,
                   "Hidden faces is a raster picture: it has no lines or polygons to export.\n"
                   "Export the painter's algorithm picture of the same view instead?",
                   "Export", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const bool svg = format == VectorFormat::Svg;
    const std::string target = ChooseExportFile(svg ? SvgFileFilter : PdfFileFilter,
                                                svg ? ".svg" : ".pdf");
    if (!target.empty()) RequestVectorExport(target, format);
}

enum class MeshFile { Stl, Obj };

void ExportMeshCommand(MeshFile kind) {
    const bool stl = kind == MeshFile::Stl;
    const std::string target = ChooseExportFile(stl ? StlFileFilter : ObjFileFilter,
                                                stl ? ".stl" : ".obj");
    if (target.empty()) return;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    MeshExportReport report;
    const bool written = stl ? WriteStlFile(target, report) : WriteObjFile(target, report);
    SetCursor(previous);
    if (!written) {
        MessageBox(shellState.MainWindow, "Cannot write file " + target, "Error",
                   MB_OK | MB_ICONSTOP);
        return;
    }
    // What the other program will not find in the file.
    std::string notes;
    if (report.leftOut > 0) {
        notes += report.leftOut == 1 ? "1 line segment or single vertex was"
                                     : std::to_string(report.leftOut) +
                                           " line segments or single vertices were";
        notes += " left out: STL holds triangles only.";
    }
    if (report.incompleteFaces > 0) {
        if (!notes.empty()) notes += '\n';
        notes += report.incompleteFaces == 1
                     ? "1 face"
                     : std::to_string(report.incompleteFaces) + " faces";
        notes += " could not be cut into triangles completely: part of " +
                 std::string(report.incompleteFaces == 1 ? "it" : "them") +
                 " is missing from " + target + ".";
    }
    if (!notes.empty())
        MessageBox(shellState.MainWindow, notes, ProgramTitle, MB_OK | MB_ICONINFORMATION);
}

// The name the question about unsaved changes calls the model by.
std::string ModelName() {
    if (!shellState.currentDataFile.empty() && shellState.FileName[0] != '\0')
        return std::filesystem::path(shellState.currentDataFile).filename().string();
    return "Untitled";
}

}  // namespace

void ResetShownDrawTimes() {
    std::int32_t* t = displayState.DrawTimes;
    t[TimeWireFrame] = t[TimeHiddenLines] = t[TimeHiddenFaces] = t[TimePainter] = 0;
}

void NewCommand(LPARAM lParam) {
    mouseState.MouseMode = 0;
    gridBoxDialog.Preset = lParam == GridBoxCommandTag && nVertexSlots > 1;
    const bool newModel = !gridBoxDialog.Preset;
    if (newModel && !ConfirmDiscardChanges()) {
        gridBoxDialog.Preset = false;
        return;
    }
    if (newModel) ResetShownDrawTimes();
    if (RunNewBoxDialog() == 0) return;
    if (newModel) {
        // The dialog emptied the model; it has no file yet. The empty model exists all the
        // same, so that the mouse places its first vertex in the new grid box.
        StartEmptyModel();
        SetNameBuffer(shellState.FileName, "");
        SetNameBuffer(shellState.FileTitle, "");
        DisableModelCommands();
    }
    SetDisplayMode(ModeGridBox);
    LeaveZoomedView();
    if (newModel) {
        shellState.currentDataFile.clear();
        MarkModelSaved();
        ForgetUndoHistory();
    }
    gridBoxDialog.Preset = false;
    EnableSelectionCommands();
    SetArrowClassCursor();
    RestoreTitle();
    mouseState.SquarePending = false;
    mouseState.TrianglePending = false;
    InvalidateMainWindow();
}

void OpenCommand(int command) {
    if (command == CmdOpen && !ConfirmDiscardChanges()) return;
    SetNameBuffer(shellState.FileName, ReplaceExtension(shellState.FileTitle, ".dat"));
    const std::string proposedName = shellState.FileName;
    const std::string previousTitle = shellState.FileTitle;
    if (!ChooseFile(FileDialog::Open, OpenFileFilter, shellState.FileName)) return;
    ReadChosenFile(command, proposedName, previousTitle);
}

bool OpenChosenFile(int command, std::string_view chosenName) {
    const std::string previousName = shellState.FileName;
    const std::string previousTitle = shellState.FileTitle;
    SetNameBuffer(shellState.FileName, chosenName);
    SetNameBuffer(shellState.FileTitle,
                  std::filesystem::path(std::string(chosenName)).filename().string());
    return ReadChosenFile(command, previousName, previousTitle);
}

bool LastReadSucceeded() { return shellState.lastReadSucceeded; }

void OpenDroppedFile(const std::string& path) {
    if (!ConfirmDiscardChanges()) return;
    OpenChosenFile(CmdOpen, path);
}

namespace {

// An empty model is never written: its file ("Faces:" alone) would not open again. True (and
// the user told) when there is nothing to save.
bool NothingToSave() {
    if (ModelHasVertices()) return false;
    MessageBox(shellState.MainWindow,
               "The model has no vertices, so there is nothing to save.\nCreate or open an "
               "object first.",
               "Nothing to save", MB_OK | MB_ICONINFORMATION);
    return true;
}

}  // namespace

// Save as: the Open dialog's filter and settings, for saving. WriteDataFile asks before it
// overwrites, so the dialog does not ask as well.
void SaveAsCommand() {
    if (NothingToSave()) return;
    char name[FileNameBufferSize] = {};
    SetNameBuffer(name, ReplaceExtension(shellState.FileTitle, ".dat"));
    if (!ChooseFile(FileDialog::Save, DataFileFilter, name)) return;

    const std::string target = AddDefaultExtension(name, ".dat");
    const bool written = WriteDataFile(target);
    std::error_code error;
    if (written || std::filesystem::exists(target, error)) {
        shellState.currentDataFile = target;
        SetNameBuffer(shellState.FileName, target);
    }
    if (written) {
        MarkModelSaved();
        NoteRecentFile(target);
    }
}

void SaveCommand() {
    if (NothingToSave()) return;
    // New (which empties FileName) starts a model that has no file yet.
    if (shellState.currentDataFile.empty() || shellState.FileName[0] == '\0') {
        SaveAsCommand();
        return;
    }
    WriteAndNote(shellState.currentDataFile);
}

bool ConfirmDiscardChanges() {
    if (BatchMode() || shellState.fatalErrorOccurred || !ModelChanged()) return true;
    const std::string question = "Save changes to " + ModelName() + "?";
    const int answer = MessageBox(shellState.MainWindow, question, "Tesmo",
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
    SaveCommand();
    return !ModelChanged();
}

void ExportHpglCommand() {
    SetNameBuffer(shellState.ExportFileName, ReplaceExtension(shellState.FileTitle, ".plt"));
    if (!ChooseFile(FileDialog::Save, HpglFileFilter, shellState.ExportFileName)) return;
    SetNameBuffer(shellState.ExportFileName, AddDefaultExtension(shellState.ExportFileName, ".plt"));

    displayState.LastAction = ActionHpglRequested;
    SwitchToLinePicture();
    plotRequests.HpglPending = 1;
    plotRequests.hpglFileName = shellState.ExportFileName;
    InvalidateMainWindow();
}

void ExportDxfCommand() {
    if (MessageBox(shellState.MainWindow,
                   "This command generates a 3D data file to be\nused for AutoCAD, not for DTP "
                   "programs.\n",
                   "", MB_ICONINFORMATION | MB_OKCANCEL) == IDCANCEL)
        return;
    SetNameBuffer(shellState.ExportFileName, ReplaceExtension(shellState.FileTitle, ".dxf"));
    // The DXF file is written at once, under the name exactly as chosen.
    if (ChooseFile(FileDialog::Save, DxfFileFilter, shellState.ExportFileName))
        WriteDxfFile(std::string(shellState.ExportFileName));
}

void PrintCommand() {
    EnableUndo(false);
    SwitchToLinePicture();
    plotRequests.PrintPending = 1;
    plotRequests.documentName = shellState.FileTitle;
    InvalidateMainWindow();
}

void ExportSvgCommand() { ExportPictureCommand(VectorFormat::Svg); }
void ExportPdfCommand() { ExportPictureCommand(VectorFormat::Pdf); }
void ExportStlCommand() { ExportMeshCommand(MeshFile::Stl); }
void ExportObjCommand() { ExportMeshCommand(MeshFile::Obj); }
