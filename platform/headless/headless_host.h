// The scripted host: no display. Tests and batch runs inject input, register answers for the
// requests a user would answer, and read back what the user was shown.
//
//   HeadlessHost host;                          // installs itself as the current host
//   host.OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) {
//       d.Type(6000, "3");                       // typing: new text + EN_CHANGE
//       d.Ok();                                  // BN_CLICKED of IDOK
//   });
//   host.AnswerMessageBoxes({IDNO});
//   host.AnswerFileDialog("/tmp/x.dat");
//   host.Command(1001);                          // WM_COMMAND to the main window
//   host.RunUntilIdle();                         // everything pending, paints included
//   EXPECT_EQ(host.messageBoxes.back().caption, "Error");
//
// Without an answer registered: message boxes give their default button, dialogs are cancelled
// (IDCANCEL clicked), file and printer dialogs are cancelled.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class HeadlessHost : public Host {
public:
    HeadlessHost();            // becomes the current host (the previous one comes back later)
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // ---- message boxes -------------------------------------------------------------------
    struct MessageBoxRecord {
        std::string text;
        std::string caption;
        unsigned style = 0;
        int result = 0;
    };
    std::vector<MessageBoxRecord> messageBoxes;   // every box shown, in order
    // Queued answers, used one per box; when the queue is empty: the default button.
    void AnswerMessageBoxes(std::initializer_list<int> answers);
    std::deque<int> messageBoxAnswers;

    // ---- dialogs -------------------------------------------------------------------------
    // The live dialog, as a handler sees it. Every action is what a user does; the messages
    // it causes are handled before it returns (pending paints of dialog and main window too).
    class DialogDriver {
    public:
        explicit DialogDriver(HWND dialog) : dialog_(dialog) {}
        HWND Handle() const { return dialog_; }
        std::string Caption() const;
        HWND Control(int id) const;               // nullptr when there is no such control
        void Type(int id, std::string_view text); // replace the edit's text (EN_CHANGE)
        void Click(int id);                       // button, radio button or check box
        void Scroll(int id, WORD code, int thumbPos = 0);   // SB_* on a scroll bar
        void Resize(int width, int height);       // WM_SIZE
        void Close();                             // the title bar's close button (WM_CLOSE)
        void Ok() { Click(IDOK); }
        void Cancel() { Click(IDCANCEL); }
        void Key(int virtualKey, unsigned modifiers = 0);   // Enter / Esc work as classically
        std::string Text(int id) const;
        bool IsChecked(int id) const;
        bool IsEnabled(int id) const;
        int ScrollPos(int id) const;
        int ScrollMin(int id) const;
        int ScrollMax(int id) const;
        bool Ended() const;
        int Result() const;
        const Framebuffer& Pixels() const;        // the dialog's own framebuffer
        void RunUntilIdle();                      // handle what is pending

    private:
        void Settle();
        HWND dialog_;
    };
    using DialogHandler = std::function<void(DialogDriver&)>;
    // The handler for every opening of the template (name without regard to case), replacing
    // an earlier one; a null handler removes it.
    void OnDialog(const std::string& templateName, DialogHandler handler);
    struct DialogRecord {
        std::string templateName;   // as the template is registered
        std::string caption;
        int result = 0;             // the EndDialog result
    };
    std::vector<DialogRecord> dialogs;   // every dialog opened, in order (also those that
                                         // end during WM_INITDIALOG)

    // ---- file dialogs --------------------------------------------------------------------
    // Queued answers, one per dialog: a path, or nullopt (cancel). Empty queue: cancel.
    void AnswerFileDialog(std::string path);
    void CancelFileDialog();
    std::deque<std::optional<std::string>> fileDialogAnswers;
    struct FileDialogRecord {
        FileDialogRequest request;          // save flag, filters, proposed name, flags ...
        std::optional<std::string> answer;  // what was answered (nullopt: cancelled)
    };
    std::vector<FileDialogRecord> fileDialogs;

    // ---- printer dialog ------------------------------------------------------------------
    // Queued answers: a printer with this page size (device units), or cancel. Empty: cancel.
    void AnswerPrinter(int horzRes, int vertRes, int dpi = 300);
    void CancelPrinter();
    std::deque<std::shared_ptr<PrinterJob>> printerAnswers;   // nullptr = cancel
    std::vector<std::shared_ptr<PrinterJob>> printJobs;       // every job handed out

    // ---- help ----------------------------------------------------------------------------
    struct HelpRecord {
        std::string file;
        unsigned command = 0;
        std::uintptr_t data = 0;
    };
    std::vector<HelpRecord> helpRequests;

    // ---- input (to the main window; posted at once) --------------------------------------
    void Command(int id);                                     // WM_COMMAND from the menu
    void Key(int virtualKey, unsigned modifiers = 0);         // WM_KEYDOWN (+ WM_KEYUP)
    void Char(char c);                                        // WM_CHAR
    void MouseDown(int x, int y, bool right = false, unsigned modifiers = 0);
    void MouseUp(int x, int y, bool right = false, unsigned modifiers = 0);
    void MouseMove(int x, int y, unsigned modifiers = 0);     // with the buttons held
    void Click(int x, int y, bool right = false);             // down and up
    void MiddleDown(int x, int y, unsigned modifiers = 0);    // WM_MBUTTONDOWN
    void MiddleUp(int x, int y, unsigned modifiers = 0);      // WM_MBUTTONUP
    // WM_MOUSEWHEEL: `delta` in WHEEL_DELTA steps per notch, positive away from the user.
    void Wheel(int x, int y, int delta, unsigned modifiers = 0);
    // Files dropped at (x, y): WM_DROPFILES, when the window takes drops (DragAcceptFiles);
    // false when it does not (nothing is posted then, as a file manager shows "no entry").
    bool DropFiles(std::vector<std::string> paths, int x = 0, int y = 0);
    // Modifiers of keys and mouse input: MK_SHIFT, MK_CONTROL, MK_ALT.
    void Resize(int width, int height);                       // client size -> WM_SIZE
    void Close();                                             // WM_CLOSE
    // Scripted input: each call of WaitForInput (a message loop with nothing to do) runs the
    // next step; when none is left, the input has ended (GetMessage returns false).
    void QueueInput(std::function<void()> step);
    // Runs at the next PumpInput (PeekMessage), e.g. an Esc key during a long drawing.
    void InjectOnNextPump(std::function<void()> step);

    // The program's accelerator table, applied by RunUntilIdle to keys for the main window.
    HACCEL accelerators = nullptr;
    // Handles every pending message (accelerators, TranslateMessage, DispatchMessage) until
    // nothing is posted and nothing needs paint. Returns false once WM_QUIT was taken.
    bool RunUntilIdle();
    bool quitReceived = false;
    int exitCode = 0;

    // ---- what the user sees --------------------------------------------------------------
    HWND MainWindow() const { return GetMainWindow(); }
    const Framebuffer* MainFramebuffer() const;   // nullptr before the main window exists
    std::uint32_t Pixel(int x, int y) const;      // 0x00RRGGBB; 0xFFFFFFFF outside
    bool SavePng(const std::string& path) const;  // the main window's framebuffer
    std::string Title() const;
    HCURSOR CurrentCursor() const { return GetCursor(); }
    int presentCount = 0;
    std::vector<std::string> titleChanges;        // every title set, in order
    // The status bar as the program left it: its fields' texts (none: no bar).
    std::vector<std::string> StatusTexts() const;
    int statusChanges = 0;                        // notices of changed status fields or texts

    // ---- environment ---------------------------------------------------------------------
    int screenWidth = 1024;
    int screenHeight = 768;
    std::function<DWORD()> clock;                 // GetTickCount; unset: the real clock

    // ---- Host ----------------------------------------------------------------------------
    int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption,
                       unsigned style) override;
    int RunDialog(HWND dialog) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    std::shared_ptr<PrinterJob> ChoosePrinter(HWND owner) override;
    void ShowHelp(HWND owner, std::string_view helpFile, unsigned command,
                  std::uintptr_t data) override;
    bool WaitForInput() override;
    void PumpInput() override;
    void Present(HWND window) override;
    void TitleChanged(HWND window) override;
    void WindowCreated(HWND window) override;
    void WindowDestroyed(HWND window) override;
    void StatusChanged(HWND window) override;
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    DWORD TickCount() override;

private:
    Host* previous_ = nullptr;
    std::map<std::string, DialogHandler> dialogHandlers_;   // by upper-case name
    std::map<HWND, std::size_t> openDialogs_;               // dialog -> index in `dialogs`
    std::deque<std::function<void()>> script_;
    std::deque<std::function<void()>> onPump_;
    unsigned buttons_ = 0;   // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON held
};
