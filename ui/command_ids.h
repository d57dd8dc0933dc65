// The command vocabulary of the main window: menu items and accelerators send these numbers as
// WM_COMMAND. The numbers are fixed (the menu resource, the accelerator table and the command
// table agree on them, and the grid-box dialog's command sends CmdNew itself).
#pragma once

enum CommandId : int {
    CmdOpen = 1001,
    CmdSave = 1002,
    CmdSaveAs = 1003,
    CmdHelp = 1004,
    CmdAbout = 1005,
    CmdExit = 1006,
    CmdViewpoint = 1007,
    CmdTime = 1008,
    CmdHiddenFaces = 1009,
    CmdPainter = 1010,
    CmdHiddenLines = 1011,
    CmdWireFrame = 1012,
    CmdGridBox = 1013,
    CmdExportHpgl = 1014,
    CmdExportDxf = 1015,
    CmdImport = 1016,
    CmdShowX = 1017,
    CmdShowY = 1018,
    CmdShowZ = 1019,
    CmdShowNr = 1020,
    CmdShowOrientation = 1021,
    CmdZoomIn = 1022,
    CmdZoomRestore = 1023,
    CmdProblemSize = 1024,
    CmdPrint = 1025,
    CmdShowVertices = 1026,
    CmdExportSvg = 1027,
    CmdExportPdf = 1028,
    CmdExportStl = 1029,
    CmdExportObj = 1030,
    // File | Recent files: one id per place in the list, the most recent first.
    CmdRecentFile1 = 1101,
    CmdRecentFile8 = 1108,

    CmdNew = 4001,
    CmdInsertFace = 4003,
    CmdDelete = 4005,
    CmdSelectAll = 4006,
    CmdDeselectAll = 4007,
    CmdSelectFace = 4008,
    CmdBoxSelect = 4009,
    CmdDeleteFace = 4010,
    CmdInvisible = 4011,
    CmdNewGroup = 4012,
    CmdUngroup = 4013,
    CmdSelectGroup = 4014,
    CmdAddGroup = 4015,
    CmdChangeGroupNumbers = 4016,
    CmdUndo = 4017,
    CmdUnify = 4018,
    CmdRedo = 4019,

    CmdCube = 5001,
    CmdPrism = 5002,
    CmdPyramid = 5003,
    CmdSphere = 5004,
    CmdVertex = 5006,
    CmdHoleInFace = 5007,

    CmdMoveCopySweep = 6100,
    CmdStretchMirror = 6200,
    CmdRotateRevSurf = 6300,
    CmdSquareMark = 6306,
    CmdTriangleMark = 6307,
};

// The grid-box command sends CmdNew with this lParam: "start from the present box".
constexpr long GridBoxCommandTag = 12345;

// The message that runs the redraw; every WM_PAINT ends by posting it.
constexpr unsigned WM_REDRAW = 1025;
