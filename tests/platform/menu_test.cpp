// Menus from a resource, their state, and accelerator tables.
#include "tests/support/platform.h"

namespace {

using platform_test::Log;
using platform_test::WindowSystemTest;

// The resource is registered in upper case, and the tests look it up both as TestMenu and as
// TESTMENU. In labels, & marks the mnemonic, && is a literal ampersand, and a tab or a backspace
// character starts the key text.
void RegisterTestMenu() {
    RegisterMenuResource(
        {"TESTMENU",
         {MenuPopup("&File", {MenuCommand(1001, "&Open\tCtrl+O"), MenuCommand(1002, "&Save"),
                              MenuCommand(1003, "Save &as...\tCtrl+Shift+S"),
                              MenuSeparator(), MenuCommand(1006, "E&xit\tAlt+F4")}),
          MenuPopup("&View", {MenuCommand(1012, "&Wire frame"), MenuCommand(1011, "&Hidden lines"),
                              MenuCommand(1022, "Zoom &in\bF2"),
                              MenuCommand(1030, "Fish && &chips")}),
          MenuPopup("&Edit", {MenuCommand(4017, "Und&o \b Esc"), MenuCommand(4014, "Select &group")}),
          MenuCommand(1004, "&Help")}});
}

// Each entry gives the key, then the Ctrl and Shift flags (as the accelerator test shows), a flag
// that is false throughout, and the command. Commands 4017 and 4018 each have two keys, and some
// commands, such as 6307, have no menu item.
void RegisterTestAccelerators() {
    RegisterAcceleratorResource({"TestAccel",
                                 {{VK_F1, false, false, false, 1004},
                                  {VK_F2, false, false, false, 1022},
                                  {VK_F6, false, false, false, 4014},
                                  {VK_F6, true, false, false, 4015},
                                  {VK_F12, false, false, false, 6307},
                                  {VK_INSERT, false, false, false, 4003},
                                  {VK_DELETE, false, false, false, 4005},
                                  {VK_ESCAPE, false, false, false, 4017},
                                  {'O', true, false, false, 1001},
                                  {'S', true, true, false, 1003},
                                  {'Z', true, false, false, 4017},
                                  {'Z', true, true, false, 4018},
                                  {'Y', true, false, false, 4018}}});
}

// Each test starts from the base window-system setup with both resources registered.
class Menus : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        RegisterTestMenu();
        RegisterTestAccelerators();
    }
};

TEST_F(Menus, ClassMenuIsBuiltFromTheResourceFoundWithoutRegardToCase) {
    // The class menu name differs in case from the registered resource and is still found.
    HWND main = CreateMainWindow(200, 100, "TestMenu");
    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 5);
    // Index 3 of the File popup is the separator between Save as and Exit.
    EXPECT_EQ(file->items[3].kind, MenuItemResource::Kind::Separator);
    EXPECT_EQ(GetSubMenu(menu, 3), nullptr);  // a top-level command has no popup
    EXPECT_EQ(menu->items[3].id, 1004);

    struct Case {
        int id;
        const char* label;
        char mnemonic;
        const char* keyText;
    };
    // The label drops single ampersands and the key text, and the mnemonic is the upper-cased
    // letter after the single ampersand, so E&xit gives X. Nothing is trimmed around the
    // backspace: Und&o \b Esc leaves a trailing space in the label and a leading one in the key
    // text. In Fish && &chips the doubled ampersand is text, and the mnemonic comes from &chips.
    const Case cases[] = {
        {1006, "Exit", 'X', "Alt+F4"},
        {1001, "Open", 'O', "Ctrl+O"},
        {1003, "Save as...", 'A', "Ctrl+Shift+S"},
        {1022, "Zoom in", 'I', "F2"},
        {4017, "Undo ", 'O', " Esc"},
        {1030, "Fish & chips", 'C', ""},
        {1004, "Help", 'H', ""},
    };
    for (const Case& c : cases) {
        // FindMenuItem is given the bar and finds commands inside its popups.
        const MenuItem* item = FindMenuItem(menu, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->label, c.label) << c.id;
        EXPECT_EQ(item->mnemonic, c.mnemonic) << c.id;
        EXPECT_EQ(item->keyText, c.keyText) << c.id;
    }
    EXPECT_EQ(LoadMenu(nullptr, "NoSuchMenu"), nullptr);
}

TEST_F(Menus, EnableAndCheckReturnThePreviousState) {
    HWND main = CreateMainWindow(200, 100, "TESTMENU");
    HMENU menu = GetMenu(main);
    EXPECT_EQ(GetMenuState(menu, 1002, MF_BYCOMMAND), 0);  // nothing disabled or checked

    // Each call returns the flags the item had before it, so the sequence reads back enabled, then
    // disabled and grayed, then enabled again.
    EXPECT_EQ(EnableMenuItem(menu, 1002, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED),
              static_cast<int>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(menu, 1002, MF_BYCOMMAND | MF_ENABLED),
              static_cast<int>(MF_DISABLED | MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 1002, MF_BYCOMMAND | MF_GRAYED), static_cast<int>(MF_ENABLED));
    // Grayed and disabled are separate flags: graying alone leaves disabled false.
    EXPECT_EQ(GetMenuState(menu, 1002, MF_BYCOMMAND), static_cast<int>(MF_GRAYED));
    EXPECT_TRUE(FindMenuItem(menu, 1002)->grayed);
    EXPECT_FALSE(FindMenuItem(menu, 1002)->disabled);

    // Exactly one display mode checked, as the program keeps it.
    for (int id : {1012, 1011}) CheckMenuItem(menu, id, MF_BYCOMMAND | (id == 1011 ? MF_CHECKED : MF_UNCHECKED));
    EXPECT_TRUE(FindMenuItem(menu, 1011)->checked);
    EXPECT_FALSE(FindMenuItem(menu, 1012)->checked);
    // CheckMenuItem also returns the previous state, so unchecking twice reads checked and then
    // unchecked.
    EXPECT_EQ(CheckMenuItem(menu, 1011, MF_BYCOMMAND | MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 1011, MF_BYCOMMAND | MF_UNCHECKED), static_cast<int>(MF_UNCHECKED));

    // An unknown command or a null menu gives -1.
    EXPECT_EQ(EnableMenuItem(menu, 9999, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(menu, 9999, MF_BYCOMMAND | MF_CHECKED), -1);
    EXPECT_EQ(EnableMenuItem(nullptr, 1002, MF_GRAYED), -1);
    // By position: the second popup of the bar.
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED), static_cast<int>(MF_ENABLED));
    EXPECT_TRUE(menu->items[1].grayed);
}

TEST_F(Menus, AcceleratorsTurnKeysIntoCommands) {
    HWND main = CreateMainWindow(200, 100, "TestMenu");
    // No repaint is pending, so the log holds only what each key produces.
    ValidateRect(main, nullptr);
    // The table is found without regard to case, like the menu.
    host.accelerators = LoadAccelerators(nullptr, "TESTACCEL");
    ASSERT_NE(host.accelerators, nullptr);

    struct Case {
        int key;
        unsigned modifiers;
        int command;  // 0: no command
    };
    // Modifiers must match exactly. F6 with Shift, F1 with Ctrl and O with Ctrl+Shift find no
    // entry, and Ctrl+Alt+Z is not Ctrl+Z.
    const Case cases[] = {
        {VK_F1, 0, 1004},          {VK_F2, 0, 1022},       {VK_F6, 0, 4014},
        {VK_F6, MK_CONTROL, 4015}, {VK_F12, 0, 6307},      {VK_INSERT, 0, 4003},
        {VK_DELETE, 0, 4005},      {VK_ESCAPE, 0, 4017},   {VK_F6, MK_SHIFT, 0},
        {VK_F1, MK_CONTROL, 0},    {VK_F11, 0, 0},         {'A', 0, 0},
        // Ctrl and Ctrl+Shift with letters: only the exact combination.
        {'O', MK_CONTROL, 1001},   {'O', 0, 0},            {'O', MK_CONTROL | MK_SHIFT, 0},
        {'S', MK_CONTROL | MK_SHIFT, 1003},                {'S', MK_CONTROL, 0},
        {'Z', MK_CONTROL, 4017},   {'Z', MK_CONTROL | MK_SHIFT, 4018},
        {'Y', MK_CONTROL, 4018},   {'Z', MK_CONTROL | MK_ALT, 0},
    };
    // For each key the log is cleared, the key is sent and the queue is run. A translated key must
    // give one WM_COMMAND with high word 1 and no WM_KEYDOWN; any other key must reach the window
    // as WM_KEYDOWN and give no command.
    for (const Case& c : cases) {
        Log().clear();
        host.Key(c.key, c.modifiers);
        host.RunUntilIdle();
        std::vector<int> commands;
        bool keyDownReached = false;
        for (const auto& r : Log()) {
            if (r.message == WM_COMMAND) {
                commands.push_back(LOWORD(r.wParam));
                EXPECT_EQ(HIWORD(r.wParam), 1) << "from an accelerator";
            }
            if (r.message == WM_KEYDOWN) keyDownReached = true;
        }
        if (c.command) {
            ASSERT_EQ(commands.size(), 1u) << c.key;
            EXPECT_EQ(commands[0], c.command) << c.key;
            EXPECT_FALSE(keyDownReached) << c.key;  // translated keys are used up
        } else {
            EXPECT_TRUE(commands.empty()) << c.key;
            EXPECT_TRUE(keyDownReached) << c.key;
        }
    }
}

TEST_F(Menus, AcceleratorOfADisabledItemDoesNothing) {
    HWND main = CreateMainWindow(200, 100, "TestMenu");
    ValidateRect(main, nullptr);
    host.accelerators = LoadAccelerators(nullptr, "TestAccel");
    // Esc maps to 4017, Undo in the Edit popup, which is now disabled.
    EnableMenuItem(GetMenu(main), 4017, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    Log().clear();
    host.Key(VK_ESCAPE);
    host.RunUntilIdle();
    EXPECT_TRUE(Messages(WM_COMMAND).empty());
    EXPECT_TRUE(Messages(WM_KEYDOWN).empty());  // still used up

    // The log still holds the first key's messages, which had no WM_COMMAND, so the size counts
    // only this key's command.
    EnableMenuItem(GetMenu(main), 4017, MF_BYCOMMAND | MF_ENABLED);
    host.Key(VK_ESCAPE);
    host.RunUntilIdle();
    ASSERT_EQ(Messages(WM_COMMAND).size(), 1u);
}

TEST_F(Menus, MenuStateChangesReachTheHost) {
    // This host counts every menu change reported to it; three are expected across the window's
    // creation, the enable, the check and DrawMenuBar.
    struct Watcher : HeadlessHost {
        int menuChanges = 0;
        void MenuChanged(HWND) override { ++menuChanges; }
    } watcher;
    HWND main = CreateMainWindow(200, 100, "TestMenu");
    EnableMenuItem(GetMenu(main), 1002, MF_GRAYED);
    CheckMenuItem(GetMenu(main), 1012, MF_CHECKED);
    DrawMenuBar(main);
    EXPECT_EQ(watcher.menuChanges, 3);
}

// A menu changed while the program runs: items appended to a popup (with their key texts and
// gray state) and deleted again by command or by position; the host hears of each change.
TEST_F(Menus, ItemsAreAppendedAndDeletedAtRunTime) {
    // This local host shadows the fixture's host. Changes are measured from the count taken after
    // the window is made, so whatever creation reported does not matter.
    struct CountingHost : HeadlessHost {
        int menuChanges = 0;
        void MenuChanged(HWND) override { ++menuChanges; }
    } host;
    HWND main = CreateMainWindow(200, 100, "TestMenu");
    HMENU file = GetSubMenu(GetMenu(main), 0);
    ASSERT_NE(file, nullptr);
    const int items = GetMenuItemCount(file);
    const int notices = host.menuChanges;
    EXPECT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, ""));
    // The backspace splits off the key text: the label is 1 a.dat, the mnemonic is 1 and the key
    // text is /tmp.
    EXPECT_TRUE(AppendMenu(file, 0, 1101, "&1 a.dat\b/tmp"));
    EXPECT_TRUE(AppendMenu(file, MF_GRAYED, 1102, "None"));
    EXPECT_EQ(GetMenuItemCount(file), items + 3);
    EXPECT_GT(host.menuChanges, notices);
    const MenuItem* added = FindMenuItem(GetMenu(main), 1101);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->label, "1 a.dat");
    EXPECT_EQ(added->mnemonic, '1');
    EXPECT_EQ(added->keyText, "/tmp");
    // The state is masked because it may hold flags besides the gray one.
    EXPECT_EQ(GetMenuState(GetMenu(main), 1102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    EXPECT_TRUE(DeleteMenu(GetMenu(main), 1101, MF_BYCOMMAND));
    EXPECT_EQ(FindMenuItem(GetMenu(main), 1101), nullptr);
    // With 1101 gone, the appended separator sits at position items and 1102 follows it, so one
    // added item is left.
    EXPECT_TRUE(DeleteMenu(file, static_cast<UINT>(items), MF_BYPOSITION));   // the separator
    EXPECT_EQ(GetMenuItemCount(file), items + 1);
    // An out-of-range position, an unknown command or a null menu is refused.
    EXPECT_FALSE(DeleteMenu(file, 99, MF_BYPOSITION));
    EXPECT_FALSE(DeleteMenu(file, 4242, MF_BYCOMMAND));
    EXPECT_FALSE(AppendMenu(nullptr, 0, 1, "x"));
}

}  // namespace
