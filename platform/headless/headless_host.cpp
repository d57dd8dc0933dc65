/*
 * Stands in for the user of a windowed program without a display. Requests a user would answer
 * (message boxes, dialogs, file and printer choices) are served from queues that a test fills in
 * advance, and each request is recorded in public vectors for later checks. Input methods only
 * post messages to the main window. RunUntilIdle and the dialog driver then pump the queue through
 * Drain until it is empty or a stop test holds. WindowCreated and WindowDestroyed work as a pair:
 * the first records a dialog and its index, the second fills in that record's result.
 */
#include "platform/headless/headless_host.h"

#include <cctype>

namespace {

// Each char goes through unsigned char because std::toupper is undefined for negative values; this
// lets "newBox" and "NEWBOX" find the same handler key.
std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Keeps only the shift, control and alt bits, so button bits passed as modifiers never reach a
// message; held buttons come from buttons_ instead.
unsigned KeyFlags(unsigned modifiers) { return modifiers & (MK_SHIFT | MK_CONTROL | MK_ALT); }

// Handles pending messages until nothing is due, the quit request arrives (false; it is left
// for the caller when `keepQuit`), or `until` says stop.
bool Drain(HACCEL accelerators, bool keepQuit, const std::function<bool()>& until, int* exitCode) {
    // A generous bound so that a program that keeps posting to itself cannot hang a test.
    for (long n = 0; n < 5'000'000; ++n) {
        // The stop test runs before each removal, so a dialog that ended while handling the
        // previous message stops the drain with later messages still queued.
        if (until && until()) return true;
        MSG msg;
        // An empty queue counts as idle and returns true.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
        if (msg.message == WM_QUIT) {
            if (exitCode) *exitCode = static_cast<int>(msg.wParam);
            // Reposting keeps the quit, with its exit code, for an outer loop after a nested drain
            // such as a dialog's has consumed it.
            if (keepQuit) PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        HWND main = GetMainWindow();
        // Accelerators apply only to messages addressed to the main window; a translated message
        // is consumed and skips TranslateMessage and DispatchMessage.
        if (accelerators && main && msg.hwnd == main && TranslateAccelerator(main, accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

}  // namespace

HeadlessHost::HeadlessHost() {
    // The host being replaced is kept so the destructor can put it back.
    previous_ = GetCurrentHost();
    SetCurrentHost(this);
}

HeadlessHost::~HeadlessHost() {
    // Restores only while still current, so destroying hosts in another order does not undo a
    // newer host's installation.
    if (GetCurrentHost() == this) SetCurrentHost(previous_);
}

// ---- message boxes ------------------------------------------------------------------------
void HeadlessHost::AnswerMessageBoxes(std::initializer_list<int> answers) {
    for (int a : answers) messageBoxAnswers.push_back(a);
}

int HeadlessHost::ShowMessageBox(HWND, std::string_view text, std::string_view caption,
                                 unsigned style) {
    // Answers are used first in, first out, one per box. For example, with {IDNO, IDYES} queued,
    // the first box returns IDNO, the second IDYES, and the third its style's default.
    int result = MessageBoxDefaultResult(style);
    if (!messageBoxAnswers.empty()) {
        result = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
    }
    messageBoxes.push_back({std::string(text), std::string(caption), style, result});
    return result;
}

// ---- dialogs ------------------------------------------------------------------------------
void HeadlessHost::OnDialog(const std::string& templateName, DialogHandler handler) {
    // An empty std::function removes the template's handler instead of storing it.
    if (handler)
        dialogHandlers_[Upper(templateName)] = std::move(handler);
    else
        dialogHandlers_.erase(Upper(templateName));
}

void HeadlessHost::WindowCreated(HWND window) {
    if (window->kind != WindowKind::Dialog) return;
    std::string name = window->dialogTemplate ? window->dialogTemplate->name : std::string();
    // An index is stored rather than a pointer because `dialogs` may grow and reallocate while
    // this dialog is open; the result stays 0 until WindowDestroyed.
    openDialogs_[window] = dialogs.size();
    dialogs.push_back({name, window->text, 0});
}

void HeadlessHost::WindowDestroyed(HWND window) {
    auto it = openDialogs_.find(window);
    // Windows that were not recorded as dialogs, and dialogs destroyed twice, fall out here.
    if (it == openDialogs_.end()) return;
    dialogs[it->second].result = window->dialogResult;
    openDialogs_.erase(it);
}

int HeadlessHost::RunDialog(HWND dialog) {
    DialogDriver driver(dialog);
    // Draining first lets WM_INITDIALOG and the first paint finish; if the dialog ended during
    // them, the handler is not run.
    driver.RunUntilIdle();   // the first paint
    std::string name = dialog->dialogTemplate ? dialog->dialogTemplate->name : std::string();
    auto it = dialogHandlers_.find(Upper(name));
    if (it != dialogHandlers_.end() && !driver.Ended()) {
        // Copying keeps the callable alive if the handler calls OnDialog on its own template name.
        DialogHandler handler = it->second;   // a copy: the handler may replace itself
        handler(driver);
    }
    // A dialog still open after its handler is cancelled; if it ignores IDCANCEL, the next line
    // ends it with 0.
    if (IsWindow(dialog) && !dialog->dialogEnded) driver.Cancel();
    if (IsWindow(dialog) && !dialog->dialogEnded) EndDialog(dialog, 0);
    // A window already destroyed yields 0.
    return IsWindow(dialog) ? dialog->dialogResult : 0;
}

std::string HeadlessHost::DialogDriver::Caption() const { return GetWindowText(dialog_); }
HWND HeadlessHost::DialogDriver::Control(int id) const { return GetDlgItem(dialog_, id); }

void HeadlessHost::DialogDriver::Settle() { RunUntilIdle(); }

void HeadlessHost::DialogDriver::RunUntilIdle() {
    HWND d = dialog_;
    // keepQuit is true so a WM_QUIT seen inside the dialog is reposted for the main loop; the
    // drain stops once the dialog is destroyed or has ended.
    Drain(nullptr, true, [d] { return !IsWindow(d) || d->dialogEnded; }, nullptr);
}

void HeadlessHost::DialogDriver::Type(int id, std::string_view text) {
    if (Ended()) return;
    TypeIntoEdit(Control(id), text);
    Settle();
}

void HeadlessHost::DialogDriver::Click(int id) {
    if (Ended()) return;
    // With no such control and an id other than IDOK or IDCANCEL, the click does nothing beyond
    // settling.
    HWND c = Control(id);
    if (c)
        ClickDialogButton(c);
    else if (id == IDOK || id == IDCANCEL)
        // Like Enter and Esc: the dialog gets the command even without such a button.
        SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    Settle();
}

void HeadlessHost::DialogDriver::Scroll(int id, WORD code, int thumbPos) {
    if (Ended()) return;
    ScrollDialogBar(Control(id), code, thumbPos);
    Settle();
}

void HeadlessHost::DialogDriver::Resize(int width, int height) {
    if (Ended()) return;
    ResizeClientArea(dialog_, width, height);
    Settle();
}

void HeadlessHost::DialogDriver::Close() {
    if (Ended()) return;
    SendMessage(dialog_, WM_CLOSE, 0, 0);
    Settle();
}

void HeadlessHost::DialogDriver::Key(int virtualKey, unsigned modifiers) {
    if (Ended()) return;
    // Keys go to the dialog, which handles Enter and Esc for its controls.
    PostInputMessage(dialog_, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1, KeyFlags(modifiers));
    Settle();
}

std::string HeadlessHost::DialogDriver::Text(int id) const { return GetDlgItemText(dialog_, id); }
bool HeadlessHost::DialogDriver::IsChecked(int id) const {
    return IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
}
bool HeadlessHost::DialogDriver::IsEnabled(int id) const { return IsWindowEnabled(Control(id)); }
int HeadlessHost::DialogDriver::ScrollPos(int id) const { return GetScrollPos(Control(id), SB_CTL); }
int HeadlessHost::DialogDriver::ScrollMin(int id) const {
    int lo = 0, hi = 0;
    GetScrollRange(Control(id), SB_CTL, &lo, &hi);
    return lo;
}
int HeadlessHost::DialogDriver::ScrollMax(int id) const {
    int lo = 0, hi = 0;
    GetScrollRange(Control(id), SB_CTL, &lo, &hi);
    return hi;
}
bool HeadlessHost::DialogDriver::Ended() const { return !IsWindow(dialog_) || dialog_->dialogEnded; }
int HeadlessHost::DialogDriver::Result() const {
    return IsWindow(dialog_) ? dialog_->dialogResult : 0;
}
const Framebuffer& HeadlessHost::DialogDriver::Pixels() const {
    // The static empty buffer keeps the returned reference valid after the dialog is destroyed.
    static const Framebuffer empty;
    return IsWindow(dialog_) ? dialog_->framebuffer : empty;
}

// ---- file and printer dialogs, help -------------------------------------------------------
void HeadlessHost::AnswerFileDialog(std::string path) { fileDialogAnswers.push_back(std::move(path)); }
void HeadlessHost::CancelFileDialog() { fileDialogAnswers.push_back(std::nullopt); }

std::optional<std::string> HeadlessHost::ChooseFile(const FileDialogRequest& request) {
    std::optional<std::string> answer;
    if (!fileDialogAnswers.empty()) {
        answer = fileDialogAnswers.front();
        fileDialogAnswers.pop_front();
    }
    // The overwrite prompt applies only to saves that ask for it and to paths that can be opened
    // for reading.
    if (answer && request.save && (request.flags & OFN_OVERWRITEPROMPT)) {
        if (FILE* f = std::fopen(answer->c_str(), "rb")) {
            std::fclose(f);
            std::string text = *answer + " already exists.\nDo you want to replace it?";
            const char* caption = request.title.empty() ? "Save As" : request.title.c_str();
            // Any answer but IDYES turns the chosen path into a cancel.
            if (MessageBox(request.owner, text, caption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                answer.reset();
        }
    }
    // Records the answer as it stands after the overwrite prompt, so a declined replace appears as
    // nullopt.
    fileDialogs.push_back({request, answer});
    return answer;
}

void HeadlessHost::AnswerPrinter(int horzRes, int vertRes, int dpi) {
    auto job = std::make_shared<PrinterJob>();
    job->horzRes = horzRes;
    job->vertRes = vertRes;
    // One dpi value serves both axes.
    job->logPixelsX = dpi;
    job->logPixelsY = dpi;
    printerAnswers.push_back(std::move(job));
}

void HeadlessHost::CancelPrinter() { printerAnswers.push_back(nullptr); }

std::shared_ptr<PrinterJob> HeadlessHost::ChoosePrinter(HWND) {
    // An empty queue returns nullptr, the same as a queued cancel; only real jobs are added to
    // printJobs.
    if (printerAnswers.empty()) return nullptr;
    std::shared_ptr<PrinterJob> job = printerAnswers.front();
    printerAnswers.pop_front();
    if (job) printJobs.push_back(job);
    return job;
}

void HeadlessHost::ShowHelp(HWND, std::string_view helpFile, unsigned command,
                            std::uintptr_t data) {
    helpRequests.push_back({std::string(helpFile), command, data});
}

// ---- input --------------------------------------------------------------------------------
void HeadlessHost::Command(int id) {
    // The message is posted, so it has no effect until RunUntilIdle. The notification code 0 is
    // the one a menu sends.
    PostMessage(GetMainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void HeadlessHost::Key(int virtualKey, unsigned modifiers) {
    HWND main = GetMainWindow();
    // An lParam of 1 is a repeat count of one; the same flags go with both messages.
    PostInputMessage(main, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1, KeyFlags(modifiers));
    PostInputMessage(main, WM_KEYUP, static_cast<WPARAM>(virtualKey), 1, KeyFlags(modifiers));
}

void HeadlessHost::Char(char c) {
    PostInputMessage(GetMainWindow(), WM_CHAR, static_cast<unsigned char>(c), 1, 0);
}

void HeadlessHost::MouseDown(int x, int y, bool right, unsigned modifiers) {
    // buttons_ is updated before posting, so a down message includes its own button. For example,
    // left down then right down gives the second message MK_LBUTTON|MK_RBUTTON.
    buttons_ |= right ? MK_RBUTTON : MK_LBUTTON;
    PostInputMessage(GetMainWindow(), right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN,
                     buttons_ | KeyFlags(modifiers), MAKELPARAM(x, y), KeyFlags(modifiers));
}

void HeadlessHost::MouseUp(int x, int y, bool right, unsigned modifiers) {
    // The released button is cleared first, so the up message lists only the buttons still held.
    buttons_ &= ~(right ? MK_RBUTTON : MK_LBUTTON);
    PostInputMessage(GetMainWindow(), right ? WM_RBUTTONUP : WM_LBUTTONUP,
                     buttons_ | KeyFlags(modifiers), MAKELPARAM(x, y), KeyFlags(modifiers));
}

void HeadlessHost::MouseMove(int x, int y, unsigned modifiers) {
    PostInputMessage(GetMainWindow(), WM_MOUSEMOVE, buttons_ | KeyFlags(modifiers),
                     MAKELPARAM(x, y), KeyFlags(modifiers));
}

void HeadlessHost::Click(int x, int y, bool right) {
    // Click sends no modifiers.
    MouseDown(x, y, right);
    MouseUp(x, y, right);
}

void HeadlessHost::MiddleDown(int x, int y, unsigned modifiers) {
    buttons_ |= MK_MBUTTON;
    PostInputMessage(GetMainWindow(), WM_MBUTTONDOWN, buttons_ | KeyFlags(modifiers),
                     MAKELPARAM(x, y), KeyFlags(modifiers));
}

void HeadlessHost::MiddleUp(int x, int y, unsigned modifiers) {
    buttons_ &= ~MK_MBUTTON;
    PostInputMessage(GetMainWindow(), WM_MBUTTONUP, buttons_ | KeyFlags(modifiers),
                     MAKELPARAM(x, y), KeyFlags(modifiers));
}

void HeadlessHost::Wheel(int x, int y, int delta, unsigned modifiers) {
    // The button and modifier flags fill the low word and delta the high word; a delta of 120 is
    // one notch away from the user.
    PostInputMessage(GetMainWindow(), WM_MOUSEWHEEL,
                     MAKEWPARAM(static_cast<int>(buttons_ | KeyFlags(modifiers)), delta),
                     MAKELPARAM(x, y), KeyFlags(modifiers));
}

bool HeadlessHost::DropFiles(std::vector<std::string> paths, int x, int y) {
    return PostDroppedFiles(GetMainWindow(), std::move(paths), POINT{x, y});
}

void HeadlessHost::Resize(int width, int height) {
    ResizeClientArea(GetMainWindow(), width, height);
}

void HeadlessHost::Close() { PostMessage(GetMainWindow(), WM_CLOSE, 0, 0); }

void HeadlessHost::QueueInput(std::function<void()> step) { script_.push_back(std::move(step)); }

void HeadlessHost::InjectOnNextPump(std::function<void()> step) { onPump_.push_back(std::move(step)); }

bool HeadlessHost::RunUntilIdle() {
    // Once the quit has been taken, later calls return false without draining.
    if (quitReceived) return false;
    // keepQuit is false here, so WM_QUIT is consumed and kept in quitReceived and exitCode.
    if (!Drain(accelerators, false, nullptr, &exitCode)) quitReceived = true;
    return !quitReceived;
}

bool HeadlessHost::WaitForInput() {
    // An empty script reports that input has ended.
    if (script_.empty()) return false;
    // The step is removed before it runs, so steps it queues come after the rest of the script.
    std::function<void()> step = std::move(script_.front());
    script_.pop_front();
    if (step) step();
    return true;
}

void HeadlessHost::PumpInput() {
    if (onPump_.empty()) return;
    std::deque<std::function<void()>> steps;
    // Swapping first means steps injected while these run wait for the next PumpInput instead of
    // being run in this same loop.
    steps.swap(onPump_);
    for (auto& step : steps)
        if (step) step();
}

// ---- output -------------------------------------------------------------------------------
void HeadlessHost::Present(HWND) { ++presentCount; }

void HeadlessHost::TitleChanged(HWND window) {
    if (window == GetMainWindow()) titleChanges.push_back(GetWindowText(window));
}

const Framebuffer* HeadlessHost::MainFramebuffer() const {
    HWND main = GetMainWindow();
    return main ? &main->framebuffer : nullptr;
}

std::uint32_t HeadlessHost::Pixel(int x, int y) const {
    const Framebuffer* fb = MainFramebuffer();
    // No main window and coordinates outside the buffer both return 0xFFFFFFFF, which is not a
    // 0x00RRGGBB value.
    if (!fb || !fb->Contains(x, y)) return 0xFFFFFFFFu;
    return fb->At(x, y);
}

bool HeadlessHost::SavePng(const std::string& path) const {
    const Framebuffer* fb = MainFramebuffer();
    return fb && WritePng(*fb, path);
}

void HeadlessHost::StatusChanged(HWND window) {
    if (window == GetMainWindow()) ++statusChanges;
}

std::vector<std::string> HeadlessHost::StatusTexts() const {
    HWND main = GetMainWindow();
    return main ? main->statusTexts : std::vector<std::string>{};
}

std::string HeadlessHost::Title() const { return GetWindowText(GetMainWindow()); }

// A test can set `clock` to control GetTickCount; while it is unset, the base host's clock is
// used.
DWORD HeadlessHost::TickCount() { return clock ? clock() : Host::TickCount(); }
