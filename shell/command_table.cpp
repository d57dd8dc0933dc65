/*
 * Holds the constant table that maps each main-window command id to what it needs, what it does to
 * Undo, and the function that does its work. DispatchCommand finds the row by id and then works in
 * a fixed order. It notes a model change when the row asks for one, checks the requirement through
 * Met (which tells the user when the requirement fails), grays Undo or saves the snapshot, and
 * only then calls the work. Ids without a row are ignored, and a refused command stops before any
 * Undo change or work.
 */
#include "shell/command_table.h"

#include "model/axis_marks.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"
#include "shell/display_mode.h"
#include "shell/face_commands.h"
#include "shell/file_commands.h"
#include "shell/group_commands.h"
#include "shell/modelling_commands.h"
#include "shell/mouse.h"
#include "shell/recent_files.h"
#include "shell/recovery.h"
#include "shell/refusals.h"
#include "shell/report_commands.h"
#include "shell/selection_commands.h"
#include "shell/shell_state.h"
#include "shell/undo_snapshot.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

namespace {

using R = Requirement;
using U = UndoPolicy;

// Work that is a single call with no argument.
template <void (*F)()>
void Call(int, LPARAM) {
    // Each instantiation is a separate function with the row's signature, so a command that takes
    // no argument fits the table by its address; the command id and lParam are dropped.
    F();
}

void GridBoxWork(int, LPARAM) {
    // Computes the box first, then re-enters the New command synchronously through SendMessage.
    // NewCommand receives GridBoxCommandTag as its lParam and has finished by the time this
    // returns.
    ComputeBoundingBox(false);
    SendMessage(shellState.MainWindow, WM_COMMAND, MAKEWPARAM(CmdNew, 0), GridBoxCommandTag);
}

void UndoWork(int, LPARAM) {
    // A failed restore arrives as FatalError and is reported here with "Cannot restore", so the
    // dispatcher returns normally.
    try {
        RestoreUndoSnapshot();
    } catch (const FatalError&) {
        ReportFatalError("Cannot restore");
    }
}

void RedoWork(int, LPARAM) {
    try {
        // Redo handles a failed restore the same way as Undo.
        RedoUndoneStep();
    } catch (const FatalError&) {
        ReportFatalError("Cannot restore");
    }
}

void ZoomRestoreWork(int, LPARAM) {
    // Does nothing in normal view, so restoring the zoom is only attempted when the view is not
    // normal.
    if (!viewState.NormalView) ZoomRestore();
}

// Sends WM_CLOSE so that exiting goes through the window's own close handling.
void ExitWork(int, LPARAM) { SendMessage(shellState.MainWindow, WM_CLOSE, 0, 0); }

// Passes the id through, because all eight recent-file rows share this function and the id tells
// them apart.
void RecentWork(int command, LPARAM) { RecentFileCommand(command); }

// The work functions must be plain function pointers, so only capture-free lambdas and template
// instances appear. Several rows share a work function and differ only by id (Open and Import, the
// display modes, Show X/Y/Z/Nr, the Create rows). The three Transform dialog rows are the only
// ones with notesModelChange set. New group and Grid box gray Undo, and Ungroup and Hole in face
// take a snapshot.
constexpr CommandRow Commands[] = {
    // File
    {CmdNew, R::Nothing, U::Unchanged, false, [](int, LPARAM l) { NewCommand(l); }},
    {CmdOpen, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { OpenCommand(c); }},
    {CmdImport, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { OpenCommand(c); }},
    {CmdSave, R::Nothing, U::Unchanged, false, Call<SaveCommand>},
    {CmdSaveAs, R::Nothing, U::Unchanged, false, Call<SaveAsCommand>},
    {CmdExportHpgl, R::Nothing, U::Unchanged, false, Call<ExportHpglCommand>},
    {CmdExportDxf, R::Nothing, U::Unchanged, false, Call<ExportDxfCommand>},
    {CmdExportSvg, R::Nothing, U::Unchanged, false, Call<ExportSvgCommand>},
    {CmdExportPdf, R::Nothing, U::Unchanged, false, Call<ExportPdfCommand>},
    {CmdExportStl, R::Nothing, U::Unchanged, false, Call<ExportStlCommand>},
    {CmdExportObj, R::Nothing, U::Unchanged, false, Call<ExportObjCommand>},
    {CmdPrint, R::Nothing, U::Unchanged, false, Call<PrintCommand>},
    {CmdExit, R::Nothing, U::Unchanged, false, ExitWork},
    {CmdRecentFile1, R::Nothing, U::Unchanged, false, RecentWork},
    {CmdRecentFile1 + 1, R::Nothing, U::Unchanged, false, RecentWork},
    {CmdRecentFile1 + 2, R::Nothing, U::Unchanged, false, RecentWork},
    {CmdRecentFile1 + 3, R::Nothing, U::Unchanged, false, RecentWork},
    {CmdRecentFile1 + 4, R::Nothing, U::Unchanged, false, RecentWork},
    {CmdRecentFile1 + 5, R::Nothing, U::Unchanged, false, RecentWork},
    {CmdRecentFile1 + 6, R::Nothing, U::Unchanged, false, RecentWork},
    {CmdRecentFile8, R::Nothing, U::Unchanged, false, RecentWork},
    // Edit
    {CmdUndo, R::Nothing, U::Unchanged, false, UndoWork},
    {CmdRedo, R::Nothing, U::Unchanged, false, RedoWork},
    {CmdSelectAll, R::Nothing, U::Unchanged, false, Call<SelectAllCommand>},
    {CmdDeselectAll, R::Nothing, U::Unchanged, false, Call<DeselectAllCommand>},
    {CmdSelectFace, R::Nothing, U::Unchanged, false, Call<SelectFaceCommand>},
    {CmdBoxSelect, R::Vertices, U::Unchanged, false, Call<BoxSelectCommand>},
    {CmdInsertFace, R::Nothing, U::Unchanged, false, Call<InsertFaceCommand>},
    {CmdDelete, R::Nothing, U::Unchanged, false, Call<DeleteCommand>},
    {CmdDeleteFace, R::Nothing, U::Unchanged, false, Call<DeleteFaceCommand>},
    {CmdInvisible, R::Nothing, U::Unchanged, false, Call<InvisibleCommand>},
    {CmdNewGroup, R::Nothing, U::Gray, false, Call<NewGroupCommand>},
    {CmdUngroup, R::Nothing, U::Snapshot, false, Call<Ungroup>},
    {CmdSelectGroup, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { SelectGroup(c); }},
    {CmdAddGroup, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { SelectGroup(c); }},
    {CmdChangeGroupNumbers, R::Nothing, U::Unchanged, false, Call<ChangeGroupNumbers>},
    {CmdUnify, R::Vertices, U::Unchanged, false, Call<UnifyPoints>},
    // View
    {CmdViewpoint, R::Nothing, U::Unchanged, false, Call<ViewpointCommand>},
    {CmdWireFrame, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { DisplayModeCommand(c); }},
    {CmdHiddenLines, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { DisplayModeCommand(c); }},
    {CmdHiddenFaces, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { DisplayModeCommand(c); }},
    {CmdPainter, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { DisplayModeCommand(c); }},
    {CmdGridBox, R::Nothing, U::Gray, false, GridBoxWork},
    {CmdZoomIn, R::Nothing, U::Unchanged, false, Call<ZoomInCommand>},
    {CmdZoomRestore, R::Nothing, U::Unchanged, false, ZoomRestoreWork},
    {CmdShowX, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { ShowCoordinatesCommand(c); }},
    {CmdShowY, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { ShowCoordinatesCommand(c); }},
    {CmdShowZ, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { ShowCoordinatesCommand(c); }},
    {CmdShowNr, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { ShowCoordinatesCommand(c); }},
    {CmdShowVertices, R::Nothing, U::Unchanged, false, Call<ShowVerticesCommand>},
    {CmdShowOrientation, R::Nothing, U::Unchanged, false, Call<ShowOrientationCommand>},
    // Create
    {CmdVertex, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { CreateCommand(c); }},
    {CmdCube, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { CreateCommand(c); }},
    {CmdPrism, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { CreateCommand(c); }},
    {CmdPyramid, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { CreateCommand(c); }},
    {CmdSphere, R::Nothing, U::Unchanged, false, [](int c, LPARAM) { CreateCommand(c); }},
    {CmdHoleInFace, R::Nothing, U::Snapshot, false, Call<HoleInFaceCommand>},
    // Transform
    {CmdMoveCopySweep, R::Selection, U::Unchanged, true, Call<MoveCopySweepCommand>},
    {CmdStretchMirror, R::Selection, U::Unchanged, true, Call<StretchMirrorCommand>},
    {CmdRotateRevSurf, R::SelectionAndAxisMarks, U::Unchanged, true, Call<RotateCommand>},
    {CmdSquareMark, R::Nothing, U::Unchanged, false, Call<SquareMarkCommand>},
    {CmdTriangleMark, R::Nothing, U::Unchanged, false, Call<TriangleMarkCommand>},
    // Statistics and Help
    {CmdTime, R::Nothing, U::Unchanged, false, Call<TimeReport>},
    {CmdProblemSize, R::Nothing, U::Unchanged, false, Call<ProblemSizeReport>},
    {CmdAbout, R::Nothing, U::Unchanged, false, Call<ShowAbout>},
    {CmdHelp, R::Nothing, U::Unchanged, false, Call<ShowHelp>},
};

// Whether the requirement holds; when not, the user is told.
bool Met(Requirement needs) {
    // The Nothing case never refuses. Each refusing case shows its own message before it returns
    // false.
    switch (needs) {
        case R::Nothing: return true;
        case R::Vertices:
            // Slot 0 does not count as a vertex, so nVertexSlots == 1 is refused with "No points
            // defined".
            if (nVertexSlots > 1) return true;
            NoPointsDefined();
            return false;
        case R::Selection:
        case R::SelectionAndAxisMarks:
            // Both selection requirements refuse first when nothing is selected, so the axis-mark
            // message only appears once a selection exists.
            if (PointList.selected == 0) {
                ShowNoPointsSelected(shellState.MainWindow);
                return false;
            }
            // Plain Selection passes here, while the rotation requirement also needs both the
            // square mark and the triangle mark.
            if (needs == R::Selection || (axisMarks.SquareMarkSet && axisMarks.TriangleMarkSet))
                return true;
            MessageBox(shellState.MainWindow,
                       "Use Sq mark and Tr mark to define an axis of rotation\n(vector from "
                       "square mark to triangle mark).",
                       "See Transform menu", MB_OK);
            return false;
    }
    // Reached only for a value that is none of the four enumerators, which is refused without a
    // message.
    return false;
}

}  // namespace

const CommandRow* FindCommand(int id) {
    // Searches linearly in table order, so for a duplicated id the first row wins.
    for (const CommandRow& row : Commands)
        if (row.id == id) return &row;
    return nullptr;
}

// The model-change note comes before the requirement check. Undo is touched only after the check
// passes, so a refused command never overwrites the snapshot or grays Undo.
void DispatchCommand(int id, LPARAM lParam) {
    const CommandRow* row = FindCommand(id);
    if (row == nullptr) return;
    if (row->notesModelChange) displayState.LastAction = ActionModelChanged;
    if (!Met(row->needs)) return;
    if (row->undo == U::Gray) EnableUndo(false);
    if (row->undo == U::Snapshot) SaveUndoSnapshot();
    // The snapshot or the graying is already in place, so the snapshot holds the model as it was
    // before this work.
    row->work(id, lParam);
}
