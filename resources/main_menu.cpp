// The menu "TESMO" and the accelerator table "MYACCELL": the program's command vocabulary.
// A character with code 8 ('\b') starts an item's right-aligned key text.
#include "platform/menu.h"
#include "platform/messages.h"
#include "resources/resources.h"
#include "ui/command_ids.h"

void RegisterMainMenu() {
    RegisterMenuResource(MenuResource{
        "TESMO",
        {
            MenuPopup("&File",
                      {
                          MenuCommand(CmdNew, "&NewCtrl+N"),
                          MenuCommand(CmdOpen, "&OpenCtrl+O"),
                          MenuCommand(CmdSave, "&SaveCtrl+S"),
                          MenuCommand(CmdSaveAs, "Sa&ve as...Ctrl+Shift+S"),
                          MenuPopup("&Export",
                                    {
                                        MenuCommand(CmdExportHpgl, "Export &HPGL"),
                                        MenuCommand(CmdExportDxf, "Export &DXF"),
                                        MenuCommand(CmdExportSvg, "Export &SVG"),
                                        MenuCommand(CmdExportPdf, "Export &PDF"),
                                        MenuCommand(CmdExportStl, "Export S&TL"),
                                        MenuCommand(CmdExportObj, "Export &OBJ"),
                                    }),
                          MenuCommand(CmdImport, "&Import object"),
                          MenuCommand(CmdPrint, "&Print\bCtrl+P"),
                          MenuSeparator(),
                          // Filled with the files last used when the program starts.
                          MenuPopup("Recent &files", {}),
                          MenuSeparator(),
                          MenuCommand(CmdAbout, "&About Tesmo..."),
                          MenuCommand(CmdExit, "E&xit\bAlt+F4, Ctrl+Q"),
                      }),
            MenuPopup("&View",
                      {
                          MenuCommand(CmdWireFrame, "&Wire frame"),
                          MenuCommand(CmdHiddenLines, "&Hidden lines"),
                          MenuCommand(CmdHiddenFaces, "Hidden &faces"),
                          MenuCommand(CmdPainter, "&Painter's algorithm"),
                          MenuCommand(CmdGridBox, "&Grid box"),
                          MenuSeparator(),
                          MenuCommand(CmdViewpoint, "&Viewpoint"),
                          MenuSeparator(),
                          MenuCommand(CmdZoomIn, "Zoom &in\bF2"),
                          MenuCommand(CmdZoomRestore, "Zoom &restore\bF3"),
                          MenuSeparator(),
                          MenuCommand(CmdShowX, "Show &x"),
                          MenuCommand(CmdShowY, "Show &y"),
                          MenuCommand(CmdShowZ, "Show &z"),
                          MenuCommand(CmdShowNr, "Show &nr"),
                          MenuCommand(CmdShowVertices, "Show ver&tices"),
                          MenuCommand(CmdShowOrientation, "Show &orientation"),
                      }),
            MenuPopup("&Edit",
                      {
                          MenuCommand(CmdUndo, "Und&o \b Esc, Ctrl+Z"),
                          MenuCommand(CmdRedo, "&Redo\bCtrl+Y"),
                          MenuCommand(CmdSelectAll, "&Select all \b F8"),
                          MenuCommand(CmdDeselectAll, "D&eselect all \b F9"),
                          MenuCommand(CmdSelectFace, "Select &face"),
                          MenuCommand(CmdBoxSelect, "&Box select   \b F4"),
                          MenuCommand(CmdInsertFace, "&Insert face  \b Ins"),
                          MenuCommand(CmdDelete, "&Delete   \bDel"),
                          MenuCommand(CmdDeleteFace, "De&lete face"),
                          MenuCommand(CmdInvisible, "In&visible"),
                          MenuSeparator(),
                          MenuCommand(CmdNewGroup, "&New group \b F5"),
                          MenuCommand(CmdUngroup, "&Ungroup"),
                          MenuCommand(CmdSelectGroup, "Select &group \b F6"),
                          MenuCommand(CmdAddGroup, "&Add group \b Ctrl+F6"),
                          MenuCommand(CmdChangeGroupNumbers, "&Change group numbers"),
                          MenuCommand(CmdUnify, "Unif&y coinciding points"),
                      }),
            MenuPopup("&Create",
                      {
                          MenuCommand(CmdVertex, "&Vertex \b F7"),
                          MenuCommand(CmdCube, "&Cube"),
                          MenuCommand(CmdPrism, "&Prism/cylinder"),
                          MenuCommand(CmdPyramid, "P&yramid/cone"),
                          MenuCommand(CmdSphere, "&Sphere"),
                          MenuCommand(CmdHoleInFace, "&Hole in face"),
                      }),
            MenuPopup("&Transform",
                      {
                          MenuCommand(CmdMoveCopySweep, "&Move/Copy/Sweep \b F10"),
                          MenuCommand(CmdStretchMirror, "&Stretch/Mirror"),
                          MenuCommand(CmdRotateRevSurf, "&Rotate/RevSurf"),
                          MenuSeparator(),
                          MenuCommand(CmdSquareMark, "S&q Mark \b F11"),
                          MenuCommand(CmdTriangleMark, "&Tr Mark \b F12"),
                      }),
            MenuPopup("&Statistics",
                      {
                          MenuCommand(CmdTime, "&Time"),
                          MenuCommand(CmdProblemSize, "&Problem size"),
                      }),
            MenuCommand(CmdHelp, "&Help"),
        },
    });
}

void RegisterAccelerators() {
    auto key = [](int vk, int command, bool control = false, bool shift = false) {
        Accelerator a;
        a.key = vk;
        a.control = control;
        a.shift = shift;
        a.command = command;
        return a;
    };
    RegisterAcceleratorResource(AcceleratorResource{
        "MYACCELL",
        {
            key(VK_F1, CmdHelp),
            key(VK_F2, CmdZoomIn),
            key(VK_F3, CmdZoomRestore),
            key(VK_F4, CmdBoxSelect),
            key(VK_F5, CmdNewGroup),
            key(VK_F6, CmdSelectGroup),
            key(VK_F6, CmdAddGroup, true),
            key(VK_F7, CmdVertex),
            key(VK_F8, CmdSelectAll),
            key(VK_F9, CmdDeselectAll),
            key(VK_F10, CmdMoveCopySweep),
            key(VK_F11, CmdSquareMark),
            key(VK_F12, CmdTriangleMark),
            key(VK_INSERT, CmdInsertFace),
            key(VK_DELETE, CmdDelete),
            key(VK_ESCAPE, CmdUndo),
            // The keys of today's desktop programs, beside the classic ones.
            key('N', CmdNew, true),
            key('O', CmdOpen, true),
            key('S', CmdSave, true),
            key('S', CmdSaveAs, true, true),
            key('P', CmdPrint, true),
            key('Q', CmdExit, true),
            key('Z', CmdUndo, true),
            key('Y', CmdRedo, true),
            key('Z', CmdRedo, true, true),
        },
    });
}

void RegisterTesmoResources() {
    RegisterMainMenu();
    RegisterAccelerators();
    RegisterIconAndCursor();
    RegisterDialogTemplates();
}
