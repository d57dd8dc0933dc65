/*
 * Runs modal dialog boxes on top of the platform's window system. Templates are stored under
 * UpperCase of their name and looked up the same way. DialogBox builds a dialog window with its
 * controls from a template, scaled from dialog units, and sends WM_INITDIALOG. It then lets the
 * host run until EndDialog marks the dialog ended, and finally tears everything down. The control
 * helpers read and write fields of the control windows directly, and report visible changes to the
 * host through ControlChanged. The user-action functions stand in for clicks, typing and
 * scrolling: they update the same state and send the messages a dialog procedure handles. A stack
 * of open dialogs tracks nesting.
 */
#include "platform/dialog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>

#include "platform/window_system.h"

using namespace platform_internal;

namespace {

std::map<std::string, std::unique_ptr<DialogTemplate>>& Templates() {
    // The map is made on first call, so it exists whenever a registration runs, even during other
    // static initialization.
    static std::map<std::string, std::unique_ptr<DialogTemplate>> t;
    return t;
}

bool IsRadio(ControlKind k) {
    return k == ControlKind::RadioButton || k == ControlKind::AutoRadioButton;
}
bool IsScrollBar(ControlKind k) {
    return k == ControlKind::HScrollBar || k == ControlKind::VScrollBar;
}
// Push buttons, radio buttons and check boxes count as buttons; they take checks, clicks and
// focus.
bool IsButton(ControlKind k) {
    return k == ControlKind::PushButton || k == ControlKind::DefPushButton || IsRadio(k) ||
           k == ControlKind::CheckBox || k == ControlKind::AutoCheckBox;
}

void Changed(HWND control) {
    // With no host, the change goes unreported.
    if (Host* host = CurrentHost()) host->ControlChanged(control);
}

// The scroll bar a (window, bar) pair names: a scroll bar control with SB_CTL.
HWND ScrollControl(HWND window, int bar) {
    // Only SB_CTL on a live scroll-bar control is handled. Any other pair gets null, and the
    // scroll functions below then fail or report 0.
    if (!IsLive(window) || bar != SB_CTL || window->kind != WindowKind::Control ||
        !IsScrollBar(window->controlKind))
        return nullptr;
    return window;
}

int MulDivTruncate(int value, int numerator, int denominator) {
    // The 64-bit product avoids int overflow, and the division truncates toward zero. For example,
    // 10·7/4 gives 17, and -10·7/4 gives -17.
    return static_cast<int>(static_cast<long long>(value) * numerator / denominator);
}

}  // namespace

void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
    std::string key = UpperCase(dialogTemplate.name);
    auto& slot = Templates()[key];
    // Re-registering a name overwrites the existing object in place, so pointers already returned
    // by FindDialogTemplate stay valid and see the new content.
    if (slot)
        *slot = std::move(dialogTemplate);
    else
        slot = std::make_unique<DialogTemplate>(std::move(dialogTemplate));
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
    auto it = Templates().find(UpperCase(name));
    return it == Templates().end() ? nullptr : it->second.get();
}

DialogBaseUnits GetDialogBaseUnits() {
    DialogBaseUnits units;  // 7 x 16 when no font can be measured
    int w = 0, h = 0;
    // The host's measured font is used only when it reports both sizes as positive.
    if (Host* host = CurrentHost(); host && host->DialogFontMetrics(&w, &h) && w > 0 && h > 0) {
        units.averageCharWidth = w;
        units.charHeight = h;
    }
    return units;
}

void MapDialogRect(HWND, RECT* rect) {
    if (!rect) return;
    DialogBaseUnits u = GetDialogBaseUnits();
    // A horizontal dialog unit is a quarter of the character width, and a vertical one is an
    // eighth of the height. With 7×16, the rect (0,0,40,20) becomes (0,0,70,40). The window
    // argument is ignored.
    rect->left = MulDivTruncate(rect->left, u.averageCharWidth, 4);
    rect->right = MulDivTruncate(rect->right, u.averageCharWidth, 4);
    rect->top = MulDivTruncate(rect->top, u.charHeight, 8);
    rect->bottom = MulDivTruncate(rect->bottom, u.charHeight, 8);
}

namespace platform_internal {
LRESULT CallDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT handled = dialog->dialogProc ? dialog->dialogProc(dialog, message, wParam, lParam) : 0;
    // A nonzero return means the procedure handled the message. A dialog the procedure destroyed
    // gets no default handling either.
    if (handled || !IsLive(dialog)) return handled;
    // What the dialog manager does with messages the procedure leaves alone.
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(dialog, &ps);
            EndPaint(dialog, &ps);
            break;
        }
        case WM_CLOSE:
            // Closing the window is posted as a Cancel click, so it takes the procedure's own
            // IDCANCEL path.
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            break;
        default:
            break;
    }
    return handled;
}
}  // namespace platform_internal

int DialogBox(HINSTANCE instance, std::string_view templateName, HWND owner, DLGPROC proc) {
    const DialogTemplate* t = FindDialogTemplate(templateName);
    // An unknown template returns -1 before anything is created.
    if (!t) return -1;
    if (!IsLive(owner)) owner = nullptr;
    DialogBaseUnits u = GetDialogBaseUnits();
    auto toX = [&](int v) { return MulDivTruncate(v, u.averageCharWidth, 4); };
    auto toY = [&](int v) { return MulDivTruncate(v, u.charHeight, 8); };

    auto owned = std::make_unique<Window>();
    Window* d = owned.get();
    d->kind = WindowKind::Dialog;
    d->text = t->caption;
    d->instance = instance;
    d->owner = owner;
    d->dialogProc = proc;
    d->dialogTemplate = t;
    d->visible = true;
    // The client size is clamped to at least 0, and the framebuffer is sized to match.
    d->clientWidth = std::max(0, toX(t->cx));
    d->clientHeight = std::max(0, toY(t->cy));
    d->framebuffer.Resize(d->clientWidth, d->clientHeight);
    for (const DialogControlTemplate& ct : t->controls) {
        auto c = std::make_unique<Window>();
        c->kind = WindowKind::Control;
        c->parent = d;
        c->id = ct.id;
        c->controlKind = ct.kind;
        c->text = ct.text;
        c->style = ct.style;
        c->instance = instance;
        c->visible = true;
        c->enabled = (ct.style & WS_DISABLED) == 0;
        // Both corners are converted separately, so the right edge is toX(x+cx) rather than left
        // plus a converted width.
        c->bounds = RECT{toX(ct.x), toY(ct.y), toX(ct.x + ct.cx), toY(ct.y + ct.cy)};
        d->controls.push_back(std::move(c));
    }
    WindowSystem& s = State();
    s.windows.push_back(std::move(owned));
    // The dialog and each control are tracked so that IsLive accepts their handles.
    TrackWindow(d);
    for (auto& c : d->controls) TrackWindow(c.get());
    s.dialogStack.push_back(d);
    // The owner takes no input while its dialog is open.
    bool ownerWasEnabled = owner && owner->enabled;
    // The owner's earlier state is remembered, so an owner that was already disabled stays
    // disabled afterwards.
    if (owner) owner->enabled = false;
    // The focus is saved here and restored after the dialog is freed.
    HWND previousFocus = GetFocus();
    Host* host = CurrentHost();
    if (host) host->WindowCreated(d);

    InvalidateRect(d, nullptr, true);
    // A nonzero WM_INITDIALOG result sets the focus to the first enabled edit, button or scroll
    // bar in template order. This is skipped when the procedure already ended or destroyed the
    // dialog.
    LRESULT focusDefault = SendMessage(d, WM_INITDIALOG, 0, 0);
    if (IsLive(d) && focusDefault && !d->dialogEnded) {
        for (auto& c : d->controls)
            if (c->enabled && (c->controlKind == ControlKind::Edit || IsButton(c->controlKind) ||
                               IsScrollBar(c->controlKind))) {
                SetFocus(c.get());
                break;
            }
    }

    int result = 0;
    if (IsLive(d)) {
        // A dialog ended during WM_INITDIALOG runs no loop. Without a host, a Cancel click is sent
        // so the procedure still sees its cancel path.
        if (!d->dialogEnded) {
            if (host) {
                host->RunDialog(d);
            } else {
                SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        }
        // Whatever the host did, the dialog ends here.
        if (IsLive(d) && !d->dialogEnded) EndDialog(d, 0);
        // The result is read before FreeTopLevel releases the window.
        result = d->dialogResult;
    }
    // The owner is re-enabled only if it is still alive and was enabled before.
    if (owner && IsLive(owner) && ownerWasEnabled) owner->enabled = true;
    auto& stack = s.dialogStack;
    stack.erase(std::remove(stack.begin(), stack.end(), d), stack.end());
    // Messages still queued for the dialog or its controls go nowhere.
    std::erase_if(s.queue, [&](const MSG& m) {
        if (m.hwnd == d) return true;
        for (auto& c : d->controls)
            if (m.hwnd == c.get()) return true;
        return false;
    });
    // The queue is purged before freeing, so no message is left pointing at freed windows.
    FreeTopLevel(d);
    // The saved focus is written back directly, and only if that window still lives.
    if (IsLive(previousFocus)) s.focus = previousFocus;
    return result;
}

bool EndDialog(HWND dialog, int result) {
    // Only dialog windows can be ended. The first result recorded wins, and a repeated call still
    // returns true.
    if (!IsLive(dialog) || dialog->kind != WindowKind::Dialog) return false;
    if (!dialog->dialogEnded) {
        // This only marks the dialog; DialogBox removes it once its loop returns.
        dialog->dialogEnded = true;
        dialog->dialogResult = result;
    }
    return true;
}

int RunModalLoop(HWND dialog) {
    while (IsLive(dialog) && !dialog->dialogEnded) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit message is posted again so the outer loop also stops. The dialog ends
                // with result 0.
                PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
                EndDialog(dialog, 0);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        Host* host = CurrentHost();
        // When there is no host, or the host reports no more input, the dialog ends with 0 rather
        // than waiting forever.
        if (!host || !host->WaitForInput()) {
            EndDialog(dialog, 0);
            break;
        }
    }
    // A dialog that no longer exists yields 0.
    return IsLive(dialog) ? dialog->dialogResult : 0;
}

HWND GetOpenDialog() {
    auto& stack = State().dialogStack;
    // Searches from the newest entry and skips dead ones, so the topmost live dialog is returned.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (IsLive(*it)) return *it;
    return nullptr;
}

// ---- controls -----------------------------------------------------------------------------
HWND GetDlgItem(HWND dialog, int id) {
    if (!IsLive(dialog)) return nullptr;
    for (auto& c : dialog->controls)
        if (c->id == id) return c.get();
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    // Returns 0 for dead handles and for windows that are not controls.
    return IsLive(control) && control->kind == WindowKind::Control ? control->id : 0;
}

bool SetDlgItemText(HWND dialog, int id, std::string_view text) {
    HWND c = GetDlgItem(dialog, id);
    return c && SetWindowText(c, text);
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int maxCount) {
    HWND c = GetDlgItem(dialog, id);
    // A missing control still gives the buffer an empty string.
    return c ? GetWindowText(c, buffer, maxCount) : CopyToBuffer("", buffer, maxCount);
}

std::string GetDlgItemText(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    return c ? c->text : std::string();
}

bool SetDlgItemInt(HWND dialog, int id, int value, bool isSigned) {
    // Unsigned output reinterprets the bits: -1 is shown as 4294967295.
    std::string text = isSigned ? std::to_string(value)
                                : std::to_string(static_cast<unsigned>(value));
    return SetDlgItemText(dialog, id, text);
}

int GetDlgItemInt(HWND dialog, int id, bool* translated, bool isSigned) {
    if (translated) *translated = false;
    HWND c = GetDlgItem(dialog, id);
    if (!c) return 0;
    const std::string& t = c->text;
    // Accepts optional blanks or tabs, a '-' only when signed, then digits, then blanks or tabs;
    // anything else gives 0 with translated false. For example, " -12 " signed gives -12, "12a"
    // gives 0, and "2147483648" signed gives 0.
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (isSigned && i < t.size() && t[i] == '-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    std::size_t digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        value = value * 10 + (t[i] - '0');
        // The per-digit cap stops long before the long long accumulator could overflow.
        if (value > 4294967295LL) return 0;
        ++i;
        ++digits;
    }
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (digits == 0 || i != t.size()) return 0;
    if (negative) value = -value;
    if (isSigned ? (value < INT_MIN || value > INT_MAX) : value > UINT_MAX) return 0;
    if (translated) *translated = true;
    return static_cast<int>(value);
}

bool CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (!IsLive(dialog)) return false;
    for (auto& c : dialog->controls) {
        // Every button in the id range is set, not only radio buttons, and only the buttons that
        // change are reported.
        if (c->id < firstId || c->id > lastId || !IsButton(c->controlKind)) continue;
        bool check = c->id == checkId;
        if (c->checked != check) {
            c->checked = check;
            Changed(c.get());
        }
    }
    return true;
}

bool CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c || !IsButton(c->controlKind)) return false;
    // Any state other than BST_UNCHECKED counts as checked.
    c->checked = check != BST_UNCHECKED;
    Changed(c);
    return true;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    // A missing control reads as unchecked.
    return c && c->checked ? BST_CHECKED : BST_UNCHECKED;
}

bool SetScrollRange(HWND window, int bar, int minPos, int maxPos, bool) {
    HWND c = ScrollControl(window, bar);
    if (!c) return false;
    c->scrollMin = minPos;
    c->scrollMax = maxPos;
    // A reversed range is stored as given, but the position is clamped only when min ≤ max. The
    // redraw flag is ignored.
    if (minPos <= maxPos) c->scrollPos = std::clamp(c->scrollPos, minPos, maxPos);
    Changed(c);
    return true;
}

bool GetScrollRange(HWND window, int bar, int* minPos, int* maxPos) {
    HWND c = ScrollControl(window, bar);
    if (!c) return false;
    if (minPos) *minPos = c->scrollMin;
    if (maxPos) *maxPos = c->scrollMax;
    return true;
}

int SetScrollPos(HWND window, int bar, int pos, bool) {
    HWND c = ScrollControl(window, bar);
    if (!c) return 0;
    int previous = c->scrollPos;
    // Returns the old position and clamps the new one into the range: with range 0..10, asking for
    // 15 stores 10.
    c->scrollPos = c->scrollMin <= c->scrollMax ? std::clamp(pos, c->scrollMin, c->scrollMax) : pos;
    Changed(c);
    return previous;
}

int GetScrollPos(HWND window, int bar) {
    HWND c = ScrollControl(window, bar);
    return c ? c->scrollPos : 0;
}

// ---- user actions -------------------------------------------------------------------------
void ClickDialogButton(HWND control) {
    // Disabled, dead or non-button controls and controls without a live dialog ignore the click.
    if (!IsLive(control) || control->kind != WindowKind::Control || !control->enabled ||
        !IsButton(control->controlKind) || !IsLive(control->parent))
        return;
    HWND dialog = control->parent;
    if (control->controlKind == ControlKind::AutoRadioButton) {
        // The group: the run of radio buttons around this one, a WS_GROUP control starting a
        // new run.
        auto& cs = dialog->controls;
        std::size_t at = 0;
        while (at < cs.size() && cs[at].get() != control) ++at;
        std::size_t first = at, last = at;
        // The group extends backwards while the current control lacks WS_GROUP and the previous
        // one is a radio button, and forwards while the next radio button lacks WS_GROUP. For
        // [R1(group), R2, R3(group), R4], clicking R2 groups R1 and R2.
        while (first > 0 && !(cs[first]->style & WS_GROUP) && IsRadio(cs[first - 1]->controlKind))
            --first;
        while (last + 1 < cs.size() && IsRadio(cs[last + 1]->controlKind) &&
               !(cs[last + 1]->style & WS_GROUP))
            ++last;
        for (std::size_t i = first; i <= last && i < cs.size(); ++i) {
            bool check = cs[i].get() == control;
            if (cs[i]->checked != check) {
                cs[i]->checked = check;
                Changed(cs[i].get());
            }
        }
    } else if (control->controlKind == ControlKind::AutoCheckBox) {
        // Only auto check boxes toggle. Plain check boxes and plain radio buttons keep their state
        // for the procedure to set.
        control->checked = !control->checked;
        Changed(control);
    }
    SetFocus(control);
    // The procedure receives BN_CLICKED with the control's handle, after the control has taken the
    // focus.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(control->id, BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
}

void TypeIntoEdit(HWND control, std::string_view text) {
    if (!IsLive(control) || control->kind != WindowKind::Control || !control->enabled ||
        control->controlKind != ControlKind::Edit)
        return;
    // The whole text is replaced; this function sends the dialog no message of its own.
    SetWindowText(control, text);
}

void ScrollDialogBar(HWND control, WORD code, int thumbPos) {
    if (!IsLive(control) || control->kind != WindowKind::Control || !control->enabled ||
        !IsScrollBar(control->controlKind) || !IsLive(control->parent))
        return;
    // Only the thumb codes carry the given position; other codes report the current one. The bar's
    // own position is left for the procedure to change; for example, STRETCHDPR's SpinFactor reads
    // the code and the sending control.
    int pos = (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) ? thumbPos : control->scrollPos;
    UINT message = control->controlKind == ControlKind::HScrollBar ? WM_HSCROLL : WM_VSCROLL;
    SendMessage(control->parent, message, MAKEWPARAM(code, pos),
                reinterpret_cast<LPARAM>(control));
}
