// The menu resource, the accelerator table, the icon and cursor, and the menu rules.
#include "tests/support/scenario.h"

#include <cctype>
#include <set>

#include "resources/resources.h"
#include "ui/window_chrome.h"

namespace {

// One expected menu entry: the command id to look up, its label and key text as exact strings, and
// the mnemonic letter, which is compared without regard to case.
struct ItemText {
    int id;
    const char* label;
    const char* keyText;
    char mnemonic;
};

TEST_F(ScenarioTest, MenuItemsCarryTheirTextsKeysAndMnemonics) {
    // The strings are compared whole, so the spaces inside entries such as "Undo " and " Esc,
    // Ctrl+Z" must be in the resource too. An empty key text means the item shows no key. Shared
    // letters, such as 'y' for Unify and Pyramid/cone, are not checked for clashes here.
    const ItemText items[] = {
        {CmdNew, "New", "Ctrl+N", 'N'},
        {CmdOpen, "Open", "Ctrl+O", 'O'},
        {CmdSave, "Save", "Ctrl+S", 'S'},
        {CmdSaveAs, "Save as...", "Ctrl+Shift+S", 'v'},
        {CmdPrint, "Print", "Ctrl+P", 'P'},
        {CmdExit, "Exit", "Alt+F4, Ctrl+Q", 'x'},
        {CmdPainter, "Painter's algorithm", "", 'P'},
        {CmdShowVertices, "Show vertices", "", 't'},
        {CmdZoomIn, "Zoom in", "F2", 'i'},
        {CmdUndo, "Undo ", " Esc, Ctrl+Z", 'o'},
        {CmdRedo, "Redo", "Ctrl+Y", 'R'},
        {CmdBoxSelect, "Box select   ", " F4", 'B'},
        {CmdDelete, "Delete   ", "Del", 'D'},
        {CmdAddGroup, "Add group ", " Ctrl+F6", 'A'},
        {CmdUnify, "Unify coinciding points", "", 'y'},
        {CmdPyramid, "Pyramid/cone", "", 'y'},
        {CmdSquareMark, "Sq Mark ", " F11", 'q'},
        {CmdProblemSize, "Problem size", "", 'P'},
        {CmdHelp, "Help", "", 'H'},
        {CmdExportHpgl, "Export HPGL", "", 'H'},
        {CmdExportDxf, "Export DXF", "", 'D'},
        {CmdExportSvg, "Export SVG", "", 'S'},
        {CmdExportPdf, "Export PDF", "", 'P'},
        {CmdExportStl, "Export STL", "", 'T'},
        {CmdExportObj, "Export OBJ", "", 'O'},
    };
    HMENU menu = GetMenu(window);
    ASSERT_NE(menu, nullptr);
    for (const ItemText& t : items) {
        const MenuItem* item = FindMenuItem(menu, t.id);
        ASSERT_NE(item, nullptr) << t.id;
        EXPECT_EQ(item->label, t.label) << t.id;
        EXPECT_EQ(item->keyText, t.keyText) << t.id;
        // Both sides go through toupper after a cast to unsigned char. So 'x' in the table matches
        // 'X' in the resource, and a char with its high bit set never reaches toupper as a
        // negative value.
        EXPECT_EQ(std::toupper(static_cast<unsigned char>(item->mnemonic)),
                  std::toupper(static_cast<unsigned char>(t.mnemonic)))
            << t.id;
    }
}

// The menu bar holds six popups in a fixed order, followed by a plain Help item. File and its
// Export submenu are then checked entry by entry, and a freshly loaded copy is searched for every
// command id.
TEST_F(ScenarioTest, MenuHasThePopupsInOrderWithEveryCommand) {
    HMENU menu = GetMenu(window);
    const char* const popups[] = {"File", "View", "Edit", "Create", "Transform", "Statistics"};
    // Item counts per popup, in the order of the popups, with separators and submenus included;
    // File's 12 matches the twelve ids listed below.
    const int sizes[] = {12, 17, 17, 6, 6, 2};
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(menu->items[i].label, popups[i]);
        ASSERT_NE(menu->items[i].popup, nullptr);
        EXPECT_EQ(GetMenuItemCount(menu->items[i].popup.get()), sizes[i]) << popups[i];
    }
    // Help sits directly on the bar as a command, which is why the loop above stops at index 5.
    EXPECT_EQ(menu->items[6].id, CmdHelp);

    // File: the Export submenu where Export HPGL and Export DXF stood, holding them first.
    const Menu& file = *menu->items[0].popup;
    // An id of 0 marks an entry that is not a command: index 4 is the Export popup, 7 is a
    // separator and 8 is the Recent files entry.
    const int fileIds[] = {CmdNew, CmdOpen, CmdSave, CmdSaveAs, 0, CmdImport, CmdPrint, 0,
                           0,      0,       CmdAbout, CmdExit};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(file.items[i].id, fileIds[i]) << i;
    EXPECT_EQ(file.items[8].label, "Recent files");
    const MenuItem& exports = file.items[4];
    EXPECT_EQ(exports.kind, MenuItemResource::Kind::Popup);
    EXPECT_EQ(exports.label, "Export");
    EXPECT_EQ(exports.mnemonic, 'E');
    ASSERT_NE(exports.popup, nullptr);
    const int exportIds[] = {CmdExportHpgl, CmdExportDxf, CmdExportSvg,
                             CmdExportPdf,  CmdExportStl, CmdExportObj};
    // The Export submenu keeps HPGL and DXF at the top, with the SVG, PDF, STL and OBJ exports
    // after them.
    ASSERT_EQ(GetMenuItemCount(exports.popup.get()), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(exports.popup->items[i].id, exportIds[i]) << i;
    EXPECT_EQ(file.items[7].kind, MenuItemResource::Kind::Separator);
    // No two items of one popup share a mnemonic.
    for (const Menu* popup : {&file, static_cast<const Menu*>(exports.popup.get())}) {
        std::set<char> mnemonics;
        for (const MenuItem& item : popup->items) {
            if (item.mnemonic == 0) continue;
            EXPECT_TRUE(mnemonics.insert(static_cast<char>(std::toupper(
                                            static_cast<unsigned char>(item.mnemonic))))
                            .second)
                << item.label;
        }
    }

    // Every command of the vocabulary is an item, and nothing is gray or checked by the
    // resource itself (the program grays the model commands at start).
    const int all[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012,
                       1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024,
                       1025, 1026, 4001, 4003, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012,
                       4013, 4014, 4015, 4016, 4017, 4018, 5001, 5002, 5003, 5004, 5006, 5007,
                       6100, 6200, 6300, 6306, 6307, 1027, 1028, 1029, 1030, CmdRedo};
    // A newly loaded menu is searched rather than the window's, so the graying the running program
    // applies does not count against the resource. It is destroyed once the loop is done.
    HMENU fresh = LoadMenu(nullptr, "tesmo");
    ASSERT_NE(fresh, nullptr);
    for (int id : all) {
        const MenuItem* item = FindMenuItem(fresh, id);
        ASSERT_NE(item, nullptr) << id;
        // Each flag is checked for every id; an id missing from the menu stops the test at the
        // assertion above.
        EXPECT_FALSE(item->grayed || item->disabled || item->checked) << id;
    }
    DestroyMenu(fresh);
}

// One key to press: the key code or letter, whether Control is down, the command it must post, and
// whether Shift is down. Shift defaults to false, so most rows give three fields.
struct KeyCase {
    int key;
    bool control;
    int command;
    bool shift = false;
};

TEST_F(ScenarioTest, AcceleratorTableTranslatesEveryKey) {
    // 'S' and 'Z' with Control each appear twice, and only Shift tells CmdSave from CmdSaveAs and
    // CmdUndo from CmdRedo. F6 likewise maps to two commands by Control alone.
    const KeyCase keys[] = {
        {VK_F1, false, CmdHelp},          {VK_F2, false, CmdZoomIn},
        {VK_F3, false, CmdZoomRestore},   {VK_F4, false, CmdBoxSelect},
        {VK_F5, false, CmdNewGroup},      {VK_F6, false, CmdSelectGroup},
        {VK_F6, true, CmdAddGroup},       {VK_F7, false, CmdVertex},
        {VK_F8, false, CmdSelectAll},     {VK_F9, false, CmdDeselectAll},
        {VK_F10, false, CmdMoveCopySweep}, {VK_F11, false, CmdSquareMark},
        {VK_F12, false, CmdTriangleMark}, {VK_INSERT, false, CmdInsertFace},
        {VK_DELETE, false, CmdDelete},    {VK_ESCAPE, false, CmdUndo},
        // Today's keys beside them.
        {'N', true, CmdNew},              {'O', true, CmdOpen},
        {'S', true, CmdSave},             {'S', true, CmdSaveAs, true},
        {'P', true, CmdPrint},            {'Q', true, CmdExit},
        {'Z', true, CmdUndo},             {'Y', true, CmdRedo},
        {'Z', true, CmdRedo, true},
    };
    HACCEL table = LoadAccelerators(nullptr, "MyAccell");
    ASSERT_NE(table, nullptr);
    // The table must hold exactly as many entries as there are cases, so an extra key in the
    // resource fails the count.
    EXPECT_EQ(table->entries.size(), std::size(keys));
    // Undo, Redo and the model commands are enabled before any key is sent, so every listed
    // command is available when its key is translated.
    EnableUndo(true);
    EnableCommand(CmdRedo, true);
    EnableModelCommands();
    for (const KeyCase& k : keys) {
        MSG key;
        key.hwnd = window;
        key.message = WM_KEYDOWN;
        key.wParam = static_cast<WPARAM>(k.key);
        // An lParam of 1 is a key-down with a repeat count of one.
        key.lParam = 1;
        // Ctrl+Shift+S, for example, gives MK_CONTROL | MK_SHIFT and must post CmdSaveAs, while
        // Ctrl+S gives MK_CONTROL alone and must post CmdSave.
        key.modifiers = (k.control ? MK_CONTROL : 0) | (k.shift ? MK_SHIFT : 0);
        ASSERT_TRUE(TranslateAccelerator(window, table, &key)) << k.key;
        MSG posted;
        // The translated key leaves a WM_COMMAND on the queue. PM_REMOVE takes it off, so the next
        // case peeks only at its own message.
        ASSERT_TRUE(PeekMessage(&posted, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(posted.message, WM_COMMAND);
        // The command id is carried in the low word of wParam.
        EXPECT_EQ(LOWORD(static_cast<LPARAM>(posted.wParam)), k.command) << k.key;
    }
    // Shift+F6 is nothing.
    MSG shifted;
    shifted.hwnd = window;
    shifted.message = WM_KEYDOWN;
    // F6 is listed only plain and with Control, so with Shift held the table must match neither of
    // them.
    shifted.wParam = VK_F6;
    shifted.modifiers = MK_SHIFT;
    EXPECT_FALSE(TranslateAccelerator(window, table, &shifted));
}

// The cursor and icon are stored as rows of characters. Both must be rectangular, the cursor's hot
// spot must lie within its width and row count, and every icon character must be known.
TEST_F(ScenarioTest, IconAndZoomCursorAreWellFormedPixelImages) {
    HCURSOR cursor = LoadCursor(nullptr, ZoomCursorName);
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->resource, nullptr);
    const CursorResource& c = *cursor->resource;
    ASSERT_FALSE(c.rows.empty());
    for (const std::string& row : c.rows) EXPECT_EQ(row.size(), c.rows[0].size());
    EXPECT_GE(c.hotX, 0);
    EXPECT_LT(c.hotX, static_cast<int>(c.rows[0].size()));
    EXPECT_LT(c.hotY, static_cast<int>(c.rows.size()));

    HICON icon = LoadIcon(nullptr, IconName);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->resource, nullptr);
    const IconResource& i = *icon->resource;
    // '.' is accepted without a colour entry; every other character must be a key of the icon's
    // colour map, or the row check below fails on it.
    std::set<char> known = {'.'};
    for (const auto& [key, colour] : i.colours) known.insert(key);
    ASSERT_FALSE(i.rows.empty());
    for (const std::string& row : i.rows) {
        EXPECT_EQ(row.size(), i.rows[0].size());
        for (char ch : row) EXPECT_TRUE(known.count(ch)) << ch;
    }
}

// The cube opens with nine slots, one more than its highest vertex number. With vertices 5 to 8
// unused, the highest in use is 4 and the count drops to 5. With all eight unused, it drops to 1,
// not 0.
TEST_F(ScenarioTest, TrimVertexSlotsLowersTheSlotsToTheHighestVertexInUse) {
    Open(WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces));
    for (int v = 5; v <= 8; ++v) vertexTable.info[v].group = VertexNotInUse;
    TrimVertexSlots();
    EXPECT_EQ(nVertexSlots, 5);
    for (int v = 1; v <= 4; ++v) vertexTable.info[v].group = VertexNotInUse;
    TrimVertexSlots();
    EXPECT_EQ(nVertexSlots, 1);
}

// Select all followed by Delete removes the cube's eight vertices and leaves the single slot.
// Save, the exports, Print and even Undo must then be gray.
TEST_F(ScenarioTest, DeletingEveryVertexGraysTheModelCommands) {
    Open(WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces));
    ASSERT_FALSE(Grayed(CmdSave));
    Command(CmdSelectAll);
    Command(CmdDelete);
    EXPECT_EQ(nVertexSlots, 1);
    for (int id : {CmdSave, CmdSaveAs, CmdImport, CmdExportHpgl, CmdExportDxf, CmdPrint, CmdUndo,
                   CmdExportSvg, CmdExportPdf, CmdExportStl, CmdExportObj})
        EXPECT_TRUE(Grayed(id)) << id;
}

TEST_F(ScenarioTest, TrimVertexSlotsLeavesAModelWithoutTablesAlone) {
    // With nothing opened there are no slots; trimming must keep 0 rather than raise it to the 1
    // that an emptied model keeps.
    ASSERT_EQ(nVertexSlots, 0);
    TrimVertexSlots();
    EXPECT_EQ(nVertexSlots, 0);
}

// RestoreTitle writes the default title only when a status text has replaced it. The first call
// adds exactly one title change and sets TitleIsDefault; the second call adds none.
TEST_F(ScenarioTest, RestoreTitlePutsTheDefaultTitleBackOnlyWhenNeeded) {
    SetStatusTitle("Use right mouse button to mark a vertex");
    EXPECT_EQ(host->Title(), "Use right mouse button to mark a vertex");
    EXPECT_FALSE(chromeState.TitleIsDefault);
    // The count is taken after the status title is set, so only the changes made by RestoreTitle
    // are measured.
    const std::size_t changes = host->titleChanges.size();
    RestoreTitle();
    EXPECT_EQ(host->Title(), DefaultTitle);
    EXPECT_TRUE(chromeState.TitleIsDefault);
    EXPECT_EQ(host->titleChanges.size(), changes + 1);
    RestoreTitle();
    EXPECT_EQ(host->titleChanges.size(), changes + 1);
}

}  // namespace
