/*
 * Keeps menu and accelerator resources in registries keyed by upper-cased name, builds live Menu
 * trees from them and implements the classic menu calls over those trees. Every Menu that
 * BuildMenu creates, popups included, is recorded in State().menus, and DestroyMenu reads that set
 * to tell top-level menus from popups. Each state change goes through NotifyMenu or a direct
 * MenuChanged, and NotifyMenu finds the owning window by walking every window's menu tree.
 * Accelerator tables are copied from their resource on first load and cached until that name is
 * registered again; TranslateAccelerator turns a matching WM_KEYDOWN into a posted WM_COMMAND.
 */
#include "platform/menu.h"

#include <cctype>
#include <map>

#include "platform/window_system.h"

using namespace platform_internal;

namespace {

// Created on first use; the key is the upper-cased resource name, so lookups ignore case.
std::map<std::string, MenuResource>& MenuResources() {
    static std::map<std::string, MenuResource> r;
    return r;
}
std::map<std::string, AcceleratorResource>& AcceleratorResources() {
    static std::map<std::string, AcceleratorResource> r;
    return r;
}
// The tables LoadAccelerators hands out, keyed like AcceleratorResources; an entry is built lazily
// and dropped when its resource is registered again.
std::map<std::string, std::unique_ptr<AcceleratorTable>>& LoadedTables() {
    static std::map<std::string, std::unique_ptr<AcceleratorTable>> r;
    return r;
}

// Example: "Save && E&xit\tCtrl+Q" gives text "Save && E&xit", keyText "Ctrl+Q", label "Save &
// Exit" and mnemonic 'X'. Only the first '\t' or '\b' splits. A lone '&' at the very end adds
// nothing to the label.
void SplitItemText(MenuItem& item, const std::string& full) {
    std::size_t sep = full.find_first_of("\t\b");
    item.text = full.substr(0, sep);
    item.keyText = sep == std::string::npos ? std::string() : full.substr(sep + 1);
    item.label.clear();
    item.mnemonic = 0;
    for (std::size_t i = 0; i < item.text.size(); ++i) {
        char c = item.text[i];
        // "&&" adds one '&' to the label and sets no mnemonic; only the first single mark sets it,
        // and later ones are simply dropped from the label.
        if (c == '&' && i + 1 < item.text.size()) {
            char next = item.text[++i];
            if (next != '&' && item.mnemonic == 0)
                item.mnemonic = static_cast<char>(std::toupper(static_cast<unsigned char>(next)));
            item.label += next;
        } else if (c != '&') {
            item.label += c;
        }
    }
}

// Builds the tree recursively and registers each new Menu in State().menus. Only Command items
// keep their id, and separators get no text.
std::unique_ptr<Menu> BuildMenu(const std::vector<MenuItemResource>& items, int depth) {
    auto menu = std::make_unique<Menu>();
    State().menus.insert(menu.get());
    for (const auto& r : items) {
        MenuItem item;
        item.kind = r.kind;
        item.id = r.kind == MenuItemResource::Kind::Command ? r.id : 0;
        if (r.kind != MenuItemResource::Kind::Separator) SplitItemText(item, r.text);
        // Popups nest at most 16 levels below the bar; deeper Popup items are kept but have no
        // popup menu.
        if (r.kind == MenuItemResource::Kind::Popup && depth < 16)
            item.popup = BuildMenu(r.children, depth + 1);
        menu->items.push_back(std::move(item));
    }
    return menu;
}

// By position only `menu`'s own items count, and any kind can be returned. By command, only
// Command items match, searched depth-first in item order, so a popup's subtree is searched before
// the siblings after it.
MenuItem* FindItem(Menu* menu, UINT item, UINT flags, int depth = 0) {
    if (!menu || depth > 16) return nullptr;
    if (flags & MF_BYPOSITION) {
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    }
    for (auto& i : menu->items) {
        if (i.kind == MenuItemResource::Kind::Command && i.id == static_cast<int>(item)) return &i;
        if (i.popup)
            if (MenuItem* found = FindItem(i.popup.get(), item, flags, depth + 1)) return found;
    }
    return nullptr;
}

int StateBits(const MenuItem& item) {
    return (item.grayed ? MF_GRAYED : 0) | (item.disabled ? MF_DISABLED : 0) |
           (item.checked ? MF_CHECKED : 0);
}

// The window a menu (or one of its popups) belongs to, for the host's notice.
HWND OwnerOf(HMENU menu) {
    // Depth-first walk with an explicit stack over each window's menu tree; the first window
    // holding `menu` wins. A menu not attached to any window gives nullptr.
    for (auto& w : State().windows) {
        if (!w->menu) continue;
        if (w->menu == menu) return w.get();
        std::vector<Menu*> stack{w->menu};
        while (!stack.empty()) {
            Menu* m = stack.back();
            stack.pop_back();
            for (auto& item : m->items) {
                if (!item.popup) continue;
                if (item.popup.get() == menu) return w.get();
                stack.push_back(item.popup.get());
            }
        }
    }
    return nullptr;
}

// With no host, or a menu no window holds yet, the change is kept but nobody is told.
void NotifyMenu(HMENU menu) {
    if (Host* host = CurrentHost())
        if (HWND owner = OwnerOf(menu)) host->MenuChanged(owner);
}

}  // namespace

// LoadMenu copies the items into a new tree, so menus already loaded keep their old items.
void RegisterMenuResource(MenuResource resource) {
    std::string key = UpperCase(resource.name);
    MenuResources()[key] = std::move(resource);
}

// Each call builds a new, independent tree; the caller holds the raw pointer released from the
// unique_ptr.
HMENU LoadMenu(HINSTANCE, std::string_view name) {
    auto it = MenuResources().find(UpperCase(name));
    if (it == MenuResources().end()) return nullptr;
    return BuildMenu(it->second.items, 0).release();
}

// Windows showing the menu lose it before the popup check. A popup is refused with false, since
// its parent item's unique_ptr owns it.
bool DestroyMenu(HMENU menu) {
    if (!IsLiveMenu(menu)) return false;
    for (auto& w : State().windows)
        if (w->menu == menu) w->menu = nullptr;
    // Only top-level menus are owned by the caller; popups belong to their parent.
    for (const Menu* m : State().menus) {
        for (auto& item : m->items)
            if (item.popup.get() == menu) return false;
    }
    FreeMenu(menu);
    delete menu;
    return true;
}

HMENU GetMenu(HWND window) { return IsLive(window) ? window->menu : nullptr; }

// Only main windows take a menu; a null menu removes the bar.
bool SetMenu(HWND window, HMENU menu) {
    if (!IsLive(window) || window->kind != WindowKind::Main) return false;
    if (menu && !IsLiveMenu(menu)) return false;
    window->menu = menu;
    if (Host* host = CurrentHost()) host->MenuChanged(window);
    return true;
}

// Also nullptr for an item that is a command or separator.
HMENU GetSubMenu(HMENU menu, int position) {
    if (!IsLiveMenu(menu) || position < 0 || position >= static_cast<int>(menu->items.size()))
        return nullptr;
    return menu->items[static_cast<std::size_t>(position)].popup.get();
}

int GetMenuItemCount(HMENU menu) {
    return IsLiveMenu(menu) ? static_cast<int>(menu->items.size()) : -1;
}

// `flags` both chooses the lookup (MF_BYPOSITION) and gives the new state; MF_ENABLED is 0 and
// clears both bits. Example: MF_GRAYED on a disabled item returns MF_DISABLED (2) and leaves it
// grayed only.
int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    if (!IsLiveMenu(menu)) return -1;
    MenuItem* i = FindItem(menu, item, flags);
    if (!i) return -1;
    int previous = (i->grayed ? MF_GRAYED : 0) | (i->disabled ? MF_DISABLED : 0);
    i->grayed = (flags & MF_GRAYED) != 0;
    i->disabled = (flags & MF_DISABLED) != 0;
    NotifyMenu(menu);
    return previous;
}

// Returns MF_CHECKED (8) or MF_UNCHECKED (0) from before the change.
int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    if (!IsLiveMenu(menu)) return -1;
    MenuItem* i = FindItem(menu, item, flags);
    if (!i) return -1;
    int previous = i->checked ? MF_CHECKED : MF_UNCHECKED;
    i->checked = (flags & MF_CHECKED) != 0;
    NotifyMenu(menu);
    return previous;
}

int GetMenuState(HMENU menu, UINT item, UINT flags) {
    if (!IsLiveMenu(menu)) return -1;
    MenuItem* i = FindItem(menu, item, flags);
    return i ? StateBits(*i) : -1;
}

// A separator ignores `id` and `text`; a command applies only the MF_GRAYED and MF_DISABLED bits
// of `flags`.
bool AppendMenu(HMENU menu, UINT flags, int id, std::string_view text) {
    if (!IsLiveMenu(menu)) return false;
    MenuItem item;
    if (flags & MF_SEPARATOR) {
        item.kind = MenuItemResource::Kind::Separator;
    } else {
        item.kind = MenuItemResource::Kind::Command;
        item.id = id;
        SplitItemText(item, std::string(text));
        item.grayed = (flags & MF_GRAYED) != 0;
        item.disabled = (flags & MF_DISABLED) != 0;
    }
    menu->items.push_back(std::move(item));
    NotifyMenu(menu);
    return true;
}

// By position any item kind of `menu` itself can go; by command only a Command item, found
// anywhere below.
bool DeleteMenu(HMENU menu, UINT item, UINT flags) {
    if (!IsLiveMenu(menu)) return false;
    // The menu that holds the item: by position `menu` itself, by command any popup below it.
    Menu* holder = nullptr;
    std::size_t index = 0;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return false;
        holder = menu;
        index = item;
    } else {
        // The stack visits later popups first, so with an id present twice the item removed can
        // differ from the one FindItem returns.
        std::vector<Menu*> stack{menu};
        while (!stack.empty() && holder == nullptr) {
            Menu* m = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < m->items.size(); ++i) {
                const MenuItem& candidate = m->items[i];
                if (candidate.kind == MenuItemResource::Kind::Command &&
                    candidate.id == static_cast<int>(item)) {
                    holder = m;
                    index = i;
                    break;
                }
                if (candidate.popup) stack.push_back(candidate.popup.get());
            }
        }
        if (holder == nullptr) return false;
    }
    // Told before the item goes: the owner is found through the menu tree.
    HWND owner = OwnerOf(menu);
    // FreeMenu gets the popup before erase destroys it through its unique_ptr.
    if (holder->items[index].popup) FreeMenu(holder->items[index].popup.get());
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (owner != nullptr)
        if (Host* host = CurrentHost()) host->MenuChanged(owner);
    return true;
}

const MenuItem* FindMenuItem(HMENU menu, int id) {
    // Negative ids are refused before the cast to UINT; the lookup is always by command.
    if (!IsLiveMenu(menu) || id < 0) return nullptr;
    return FindItem(menu, static_cast<UINT>(id), MF_BYCOMMAND);
}

void DrawMenuBar(HWND window) {
    if (!IsLive(window)) return;
    if (Host* host = CurrentHost()) host->MenuChanged(window);
}

// ---- accelerators -------------------------------------------------------------------------
void RegisterAcceleratorResource(AcceleratorResource resource) {
    // Dropping the cached table makes the next LoadAccelerators copy the new entries.
    std::string key = UpperCase(resource.name);
    AcceleratorResources()[key] = std::move(resource);
    LoadedTables().erase(key);
}

// Repeated loads of one name return the same table until it is registered again.
HACCEL LoadAccelerators(HINSTANCE, std::string_view name) {
    std::string key = UpperCase(name);
    auto it = AcceleratorResources().find(key);
    if (it == AcceleratorResources().end()) return nullptr;
    auto& table = LoadedTables()[key];
    if (!table) {
        table = std::make_unique<AcceleratorTable>();
        table->entries = it->second.entries;
    }
    return table.get();
}

// Modifiers must match exactly: an entry for Ctrl+F6 does not fire on Ctrl+Shift+F6. The first
// matching entry wins. A command with no menu item behind it is posted anyway.
bool TranslateAccelerator(HWND window, HACCEL table, const MSG* msg) {
    if (!table || !msg || !IsLive(window) || msg->message != WM_KEYDOWN) return false;
    bool control = (msg->modifiers & MK_CONTROL) != 0;
    bool shift = (msg->modifiers & MK_SHIFT) != 0;
    bool alt = (msg->modifiers & MK_ALT) != 0;
    for (const Accelerator& a : table->entries) {
        if (a.key != static_cast<int>(msg->wParam) || a.control != control || a.shift != shift ||
            a.alt != alt)
            continue;
        if (const MenuItem* item = FindMenuItem(window->menu, a.command);
            item && (item->grayed || item->disabled))
            return true;  // the key is used up, the disabled command does not run
        PostMessage(window, WM_COMMAND, MAKEWPARAM(a.command, 1), 0);
        return true;
    }
    return false;
}
