// The desktop host's pieces: the Qt widgets that show the core's windows and feed input into
// it. Only platform/qt and its tests include this header.
//
// Calls into the core happen on the one thread, from Qt event handlers that run inside
// Host::WaitForInput / Host::PumpInput (processEvents). Input is posted to the queue at once,
// so its order is kept; dialog controls call the core's user actions (TypeIntoEdit,
// ClickDialogButton, ScrollDialogBar) at once for the same reason. Only a change of a client
// area's size waits until the program is idle (WaitForInput): the framebuffer must not change
// size under a drawing that polls for input.
#pragma once

#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/printer.h"
#include "platform/platform.h"

class QAbstractButton;
class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMimeData;
class QScrollBar;
class QWheelEvent;
class QMenu;
class QPainter;
class QPrinter;
class QTextBrowser;

namespace tesmo_qt {

class QtHost;

// ---- conversions ---------------------------------------------------------------------------
// The core's texts are 8-bit: UTF-8 where they came from file names or typing, Latin-1 in
// older data. Valid UTF-8 is read as such, anything else as Latin-1.
QString ToQString(std::string_view text);
std::string FromQString(const QString& text);
// A static text as shown: "&&" becomes "&", a single '&' (a mnemonic mark) disappears.
QString WithoutMnemonics(std::string_view text);
// The program's name as people see it: an empty caption shows it (Qt's own fallback would be
// the command's name, "tesmo").
inline constexpr const char* kDisplayName = "Tesmo";
QString TitleFor(std::string_view caption);
// Sets the application's names: the command's name (settings), the desktop entry's name (the
// desktop's icon and name for the windows).
void ConfigureApplication();
// The virtual key of a Qt key code; 0 when the key has none.
int VirtualKeyFor(int qtKey);
// MK_SHIFT | MK_CONTROL | MK_ALT of Qt's modifier state.
unsigned ModifierBits(Qt::KeyboardModifiers modifiers);
// Cursors and icons from the core's stock shapes and pixel resources.
QCursor CursorFor(HCURSOR cursor);
QImage CursorImage(const CursorResource& resource);
QImage IconImage(const IconResource& resource);
// One recorded printer page, drawn in device units onto `painter`.
void ReplayPage(QPainter& painter, const PrintedPage& page);
// The printer output of a whole job: one page after the other. False when the printer could
// not be opened.
bool PrintJobOn(QPrinter& printer, const PrinterJob& job);
// Where the help file `name` is: an existing file as given, else beside the executable (and
// in ../share/tesmo and ../share/doc/tesmo), also with .hlp read as .html / .htm. Empty when
// none exists.
QString ResolveHelpFile(std::string_view name, const QString& applicationDir);
// Qt's name filter of a (description, pattern) pair: "Tesmo files (*.dat)".
QString NameFilter(const std::string& description, const std::string& pattern);

// ---- the framebuffer on screen -------------------------------------------------------------
// Shows a window's framebuffer from the top-left corner, one framebuffer pixel on one device
// pixel: on a high-density screen (device pixel ratio 2) the framebuffer has twice as many
// pixels each way as the widget has logical ones, so the picture is sharp, not scaled up. For
// the main window it also turns mouse and keyboard events into the core's input messages, with
// positions in device pixels.
class Canvas : public QWidget {
    Q_OBJECT
public:
    Canvas(QtHost& host, HWND window, bool takesInput, QWidget* parent);
    HWND Window() const { return window_; }
    void Forget() { window_ = nullptr; }
    // Logical widget lengths and positions in device pixels (the framebuffer's), and back.
    int ToDevice(int logical) const;
    QPoint ToDevice(QPointF logical) const;
    // Tells the program the client size in device pixels (applied when it is idle).
    void RequestClientSize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PostMouse(UINT message, QMouseEvent* event);
    QtHost& host_;
    HWND window_;
    bool takesInput_;
    QPoint lastMove_{-1, -1};
};

// The main window: menu bar from the core's menu, the canvas as central widget, the status bar
// (when the program has status fields) under it. Files dropped on it go to the program when it
// takes them (DragAcceptFiles).
class MainView : public QMainWindow {
    Q_OBJECT
public:
    MainView(QtHost& host, HWND window);
    HWND Window() const { return window_; }
    Canvas* GetCanvas() const { return canvas_; }
    void Forget();
    // Shows the core's menu: rebuilt when its items changed, else only the enable/check state.
    void SyncMenu();
    // Shows the core's status fields (none: no status bar).
    void SyncStatus();
    // The status bar's field labels (tests).
    const std::vector<QLabel*>& StatusLabels() const { return statusLabels_; }
    // The action of a command (tests choose menu items through it); nullptr when none.
    QAction* ActionFor(int command) const;
    // The size the window comes back to from maximised: two thirds of the screen's free area,
    // centred on it, so the frame the window manager adds is on screen too.
    static QRect RestoredGeometry(const QRect& available);
    bool shownOnce = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RebuildMenu();
    // A closed menu gives the keys back to the drawing at once (Qt would leave the menu bar
    // holding the keyboard after Esc until a second Esc).
    void GiveKeysBack();
    std::vector<std::string> DroppablePaths(const QMimeData* data) const;
    QString MenuSignature() const;
    QtHost& host_;
    HWND window_;
    Canvas* canvas_;
    QString menuSignature_;
    std::vector<QLabel*> statusLabels_;
    struct Entry {
        int id;
        QAction* action;
    };
    std::vector<Entry> actions_;
};

// A dialog from a template: real Qt controls over a canvas showing the dialog's framebuffer.
class DialogView : public QDialog {
    Q_OBJECT
public:
    DialogView(QtHost& host, HWND dialog, QWidget* parent);
    HWND Window() const { return dialog_; }
    Canvas* GetCanvas() const { return canvas_; }
    void Forget();
    void SyncControl(HWND control);
    void SyncAll();
    void FocusCoreFocus();
    QWidget* WidgetFor(int id) const;   // tests
    // The width the title needs to show the caption whole, with the title bar's buttons.
    static int CaptionWidth(const QString& caption, const QFont& font);
    // Logical widget geometry of a rectangle in the dialog's client (device) pixels.
    QRect Logical(const RECT& bounds) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeControl(HWND control);
    void FitLabel(HWND control, QLabel* label);
    void FitButton(HWND control, QAbstractButton* button);
    bool RoomFree(HWND control, const QRect& wanted) const;
    // Makes the dialog at least this wide (never narrower than it is).
    void GrowTo(int width);
    // A static text's mnemonic moves the focus to the next control that takes it, as in the
    // classic dialogs.
    void ConnectMnemonics();
    // The classic scroll bar keys: arrows a line, Page Up/Down a page, Home/End to the ends.
    bool ScrollKey(QScrollBar* bar, HWND control, QKeyEvent* key);
    QtHost& host_;
    HWND dialog_;
    Canvas* canvas_;
    double ratio_ = 1;   // device pixels per logical pixel of the dialog's client pixels
    std::map<HWND, QWidget*> widgets_;
};

// ---- the host ------------------------------------------------------------------------------
class QtHost : public Host {
public:
    QtHost();
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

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
    void WindowCreated(HWND window) override;
    void WindowDestroyed(HWND window) override;
    void WindowShown(HWND window, int showCommand) override;
    void TitleChanged(HWND window) override;
    void MenuChanged(HWND window) override;
    void CursorChanged(HCURSOR cursor) override;
    void ControlChanged(HWND control) override;
    void Invalidated(HWND window) override;
    void StatusChanged(HWND window) override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    UINT WindowDpi(HWND window) const override;
    bool DialogFontMetrics(int* averageCharWidth, int* charHeight) override;

    // For the widgets: a client area changed size (applied when the program is idle).
    void RequestResize(HWND window, int width, int height);
    // The widget of a core window (main or dialog); nullptr when it has none.
    QWidget* ParentFor(HWND window) const;
    MainView* Main() const;
    DialogView* DialogFor(HWND dialog) const;
    QTextBrowser* HelpBrowser() const { return helpBrowser_; }
    QFont DialogFont() const { return dialogFont_; }
    // Device pixels per logical pixel where the program's windows are: the main window's
    // screen, else the primary screen.
    double DeviceRatio() const;
    // Ends the input: WaitForInput returns false from now on (the application is quitting).
    void EndInput() { ended_ = true; }
    // The program waits for input with nothing left to do: no message posted, no paint due,
    // no dialog open (scripts use it to know that a command has been carried out).
    bool Idle() const;

private:
    void PlaceDialog(DialogView* view, HWND dialog);
    // Shows the main window maximised with a normal size to come back to, and waits (briefly,
    // bounded) until the window manager has placed it, so the program's first painting is done
    // at the size it keeps.
    void ShowMaximisedAndSettle(MainView* view);
    bool ApplyPendingResizes();
    bool PaintDue() const;
    void ShowPresented();

    Host* previous_ = nullptr;
    std::map<HWND, QPointer<MainView>> mains_;
    std::map<HWND, QPointer<DialogView>> dialogs_;
    std::map<HWND, QSize> pendingResizes_;
    std::vector<HWND> presented_;
    QPointer<QWidget> helpWindow_;
    QTextBrowser* helpBrowser_ = nullptr;
    QFont dialogFont_;
    bool ended_ = false;
    bool waiting_ = false;   // inside WaitForInput
    bool busy_ = false;   // the program is working (between WaitForInput calls)
    std::chrono::steady_clock::time_point lastPump_{};
    std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace tesmo_qt
