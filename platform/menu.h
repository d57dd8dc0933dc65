// Menus and accelerator tables, built from resources registered by name.
//
// A menu resource is a plain C++ description (popups, command items, separators, top-level
// command items). An item's text marks its mnemonic with '&' ("&&" is a literal ampersand); the
// part after a '\t' or '\b' (character code 8) is the right-aligned key text. The core owns the
// enabled/grayed/checked state; the host shows it (Host::MenuChanged).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "platform/types.h"

// ---- resources ----------------------------------------------------------------------------
struct MenuItemResource {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    int id = 0;
    std::string text;
    std::vector<MenuItemResource> children;   // popups
};
inline MenuItemResource MenuCommand(int id, std::string text) {
    return {MenuItemResource::Kind::Command, id, std::move(text), {}};
}
inline MenuItemResource MenuSeparator() { return {MenuItemResource::Kind::Separator, 0, {}, {}}; }
inline MenuItemResource MenuPopup(std::string text, std::vector<MenuItemResource> items) {
    return {MenuItemResource::Kind::Popup, 0, std::move(text), std::move(items)};
}
struct MenuResource {
    std::string name;
    std::vector<MenuItemResource> items;
};
void RegisterMenuResource(MenuResource resource);   // replaces one of the same name

// ---- runtime menus ------------------------------------------------------------------------
struct MenuItem {
    MenuItemResource::Kind kind = MenuItemResource::Kind::Command;
    int id = 0;
    std::string text;       // as in the resource, '&' kept, key text removed
    std::string label;      // the text without the mnemonic marks ("&&" -> "&")
    char mnemonic = 0;      // the letter after the single '&', 0 when none
    std::string keyText;    // right-aligned text, "" when none
    bool grayed = false;
    bool disabled = false;
    bool checked = false;
    std::unique_ptr<Menu> popup;
};
struct Menu {
    std::vector<MenuItem> items;
};

constexpr UINT MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_ENABLED = 0x0000,
               MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_UNCHECKED = 0x0000,
               MF_CHECKED = 0x0008, MF_POPUP = 0x0010, MF_SEPARATOR = 0x0800;

// A fresh menu from a registered resource (name found without regard to case); nullptr when
// there is no such resource. Menus given to a window are freed with it.
HMENU LoadMenu(HINSTANCE instance, std::string_view name);
bool DestroyMenu(HMENU menu);
HMENU GetMenu(HWND window);
bool SetMenu(HWND window, HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// MF_BYCOMMAND searches popups too. Return the previous state (MF_ENABLED/MF_GRAYED/
// MF_DISABLED bits, resp. MF_CHECKED/MF_UNCHECKED), or -1 when there is no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
// MF_GRAYED | MF_DISABLED | MF_CHECKED bits of the item, or -1.
int GetMenuState(HMENU menu, UINT item, UINT flags);
// Changing a menu while the program runs (a list of recent files). AppendMenu adds a command
// item with `id` and `text` (mnemonic and key text as in resources; MF_GRAYED and MF_DISABLED
// as with EnableMenuItem) or, with MF_SEPARATOR, a separator, at the end of `menu` (a popup
// found with GetSubMenu, or the bar). DeleteMenu removes an item, by command (searching popups
// too) or by position; a popup removed goes with its items. False for a stale menu or an item
// that does not exist. The host is told, as for every change of the menu.
bool AppendMenu(HMENU menu, UINT flags, int id, std::string_view text);
bool DeleteMenu(HMENU menu, UINT item, UINT flags);

// Finds a command item anywhere in the menu; nullptr when there is none.
const MenuItem* FindMenuItem(HMENU menu, int id);
void DrawMenuBar(HWND window);   // tells the host to show the menu state again

// ---- accelerators -------------------------------------------------------------------------
struct Accelerator {
    int key = 0;          // virtual key (VK_F6, VK_INSERT, 'A', ...)
    bool control = false;
    bool shift = false;
    bool alt = false;
    int command = 0;
};
struct AcceleratorResource {
    std::string name;
    std::vector<Accelerator> entries;
};
void RegisterAcceleratorResource(AcceleratorResource resource);

struct AcceleratorTable {
    std::vector<Accelerator> entries;
};
using HACCEL = AcceleratorTable*;

// The table of a registered resource, found without regard to case; nullptr when unknown.
// Tables live until the program ends.
HACCEL LoadAccelerators(HINSTANCE instance, std::string_view name);
// For a WM_KEYDOWN whose key and Shift/Ctrl/Alt state (MSG::modifiers) match an entry exactly:
// posts WM_COMMAND (LOWORD = the command, HIWORD = 1, lParam 0) to `window` and returns true.
// When the command is an item of the window's menu that is disabled or grayed, nothing is
// posted but the key is still used up (true), as the classic system does.
bool TranslateAccelerator(HWND window, HACCEL table, const MSG* msg);
