// The desktop host: the core's requests answered with Qt dialogs, its windows shown with Qt
// widgets, Qt's events fed back as input.
#include "platform/qt/qt_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include "platform/qt/qt_host_internal.h"

namespace tesmo_qt {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrameInterval = std::chrono::milliseconds(33);   // about 30 frames a second
constexpr auto kPumpInterval = std::chrono::milliseconds(5);

// A message box whose Esc and close button only work when the style has a button for them
// (Cancel, or OK alone), so a Yes/No question is never answered by accident.
class CoreMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool escapeAllowed = true;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && !escapeAllowed) return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!escapeAllowed) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

QMessageBox::StandardButton StandardButtonFor(int result) {
    switch (result) {
        case IDOK: return QMessageBox::Ok;
        case IDCANCEL: return QMessageBox::Cancel;
        case IDABORT: return QMessageBox::Abort;
        case IDRETRY: return QMessageBox::Retry;
        case IDIGNORE: return QMessageBox::Ignore;
        case IDYES: return QMessageBox::Yes;
        case IDNO: return QMessageBox::No;
        default: return QMessageBox::NoButton;
    }
}

}  // namespace

void ConfigureApplication() {
    QApplication::setApplicationName(QStringLiteral("tesmo"));
    // No application display name: Qt would append it to every window title ("... — Tesmo"),
    // and the titles are the program's. Empty captions show kDisplayName instead (TitleFor).
    // The desktop entry installed with the program (tesmo.desktop): its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tesmo"));
}

QtHost::QtHost() {
    previous_ = GetCurrentHost();
    SetCurrentHost(this);
    dialogFont_ = QApplication::font();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] { ended_ = true; });
}

QtHost::~QtHost() {
    for (auto& [hwnd, view] : dialogs_) delete view.data();
    for (auto& [hwnd, view] : mains_) delete view.data();
    delete helpWindow_.data();
    if (GetCurrentHost() == this) SetCurrentHost(previous_);
}

// ---- windows -------------------------------------------------------------------------------
MainView* QtHost::Main() const {
    HWND main = GetMainWindow();
    auto it = mains_.find(main);
    return it == mains_.end() ? nullptr : it->second.data();
}

DialogView* QtHost::DialogFor(HWND dialog) const {
    auto it = dialogs_.find(dialog);
    return it == dialogs_.end() ? nullptr : it->second.data();
}

QWidget* QtHost::ParentFor(HWND window) const {
    if (!window) window = GetActiveWindow();
    if (DialogView* d = DialogFor(window)) return d;
    auto it = mains_.find(window);
    if (it != mains_.end()) return it->second.data();
    return Main();
}

void QtHost::WindowCreated(HWND window) {
    if (!window) return;
    if (window->kind == WindowKind::Main) {
        auto* view = new MainView(*this, window);
        // The menu bar comes on top of the client area the program asked for.
        view->resize(std::max(window->clientWidth, 1),
                     std::max(window->clientHeight, 1) + view->menuBar()->sizeHint().height());
        mains_[window] = view;
    } else if (window->kind == WindowKind::Dialog) {
        dialogs_[window] = new DialogView(*this, window, ParentFor(window->owner));
    }
}

void QtHost::WindowDestroyed(HWND window) {
    pendingResizes_.erase(window);
    std::erase(presented_, window);
    if (auto it = mains_.find(window); it != mains_.end()) {
        if (MainView* view = it->second.data()) {
            view->Forget();
            view->hide();
            view->deleteLater();
        }
        mains_.erase(it);
    }
    if (auto it = dialogs_.find(window); it != dialogs_.end()) {
        if (DialogView* view = it->second.data()) {
            view->Forget();
            view->hide();
            view->deleteLater();
        }
        dialogs_.erase(it);
    }
}

void QtHost::WindowShown(HWND window, int showCommand) {
    auto it = mains_.find(window);
    if (it == mains_.end() || !it->second) return;
    MainView* view = it->second.data();
    switch (showCommand) {
        case SW_HIDE:
            view->hide();
            return;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            view->showMinimized();
            view->shownOnce = true;
            return;
        default:
            break;
    }
    if (!window->visible) return;
    if (!view->shownOnce || showCommand == SW_SHOWMAXIMIZED) {
        ShowMaximisedAndSettle(view);
        view->shownOnce = true;
        // The program hears its new size now, as part of being shown, so its first painting
        // is done at the size it keeps (a picture painted only once, like the start screen,
        // is not wiped by a resize straight after).
        ApplyPendingResizes();
    } else if (!view->isVisible()) {
        view->show();
    }
}

void QtHost::ShowMaximisedAndSettle(MainView* view) {
    QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    QRect available = screen ? screen->availableGeometry() : QRect();
    // The program's window covers the screen, as it always did; restored, it is a normal
    // window inside the screen.
    if (!view->isVisible() && available.isValid())
        view->setGeometry(MainView::RestoredGeometry(available));
    view->showMaximized();
    // A window manager maps the window first and maximises it after: wait until the window
    // is exposed and its size has stopped changing for a moment (at most two seconds), taking
    // no user input meanwhile, so that the program paints once at the size it keeps.
    using namespace std::chrono_literals;
    const auto start = Clock::now();
    auto quietSince = start;
    QSize last = view->size();
    for (;;) {
        QEventLoop wait;
        QTimer::singleShot(10, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        Clock::time_point now = Clock::now();
        if (view->size() != last) {
            last = view->size();
            quietSince = now;
        }
        bool exposed = view->windowHandle() && view->windowHandle()->isExposed();
        if ((exposed && now - quietSince >= 100ms) || now - start >= 2s) break;
    }
    // No window manager maximised it (a bare X display): the geometry does it.
    if (available.isValid() && (view->frameGeometry().width() < available.width() - 16 ||
                                view->frameGeometry().height() < available.height() - 16))
        view->setGeometry(available);
}

void QtHost::TitleChanged(HWND window) {
    if (auto it = mains_.find(window); it != mains_.end() && it->second)
        it->second->setWindowTitle(TitleFor(window->text));
    if (DialogView* d = DialogFor(window)) d->setWindowTitle(TitleFor(window->text));
}

void QtHost::MenuChanged(HWND window) {
    if (auto it = mains_.find(window); it != mains_.end() && it->second) it->second->SyncMenu();
}

void QtHost::CursorChanged(HCURSOR cursor) {
    for (auto& [hwnd, view] : mains_)
        if (view) view->GetCanvas()->setCursor(CursorFor(cursor));
}

void QtHost::ControlChanged(HWND control) {
    if (!IsWindow(control) || control->kind != WindowKind::Control) return;
    if (DialogView* d = DialogFor(control->parent)) d->SyncControl(control);
}

void QtHost::StatusChanged(HWND window) {
    if (auto it = mains_.find(window); it != mains_.end() && it->second) it->second->SyncStatus();
}

void QtHost::Invalidated(HWND) {
    // Nothing to wake: the core runs on this thread, and WaitForInput looks for due paints
    // before it sleeps.
}

void QtHost::Present(HWND window) {
    if (std::find(presented_.begin(), presented_.end(), window) == presented_.end())
        presented_.push_back(window);
}

void QtHost::ShowPresented() {
    for (HWND w : presented_) {
        if (auto it = mains_.find(w); it != mains_.end() && it->second)
            it->second->GetCanvas()->update();
        if (DialogView* d = DialogFor(w)) d->GetCanvas()->update();
    }
    presented_.clear();
}

// ---- input ---------------------------------------------------------------------------------
void QtHost::RequestResize(HWND window, int width, int height) {
    pendingResizes_[window] = QSize(width, height);
}

bool QtHost::ApplyPendingResizes() {
    if (pendingResizes_.empty()) return false;
    auto pending = std::move(pendingResizes_);
    pendingResizes_.clear();
    for (const auto& [window, size] : pending)
        if (IsWindow(window)) ResizeClientArea(window, size.width(), size.height());
    return true;
}

bool QtHost::PaintDue() const {
    for (const auto& [hwnd, view] : mains_)
        if (IsWindow(hwnd) && hwnd->visible && hwnd->invalid) return true;
    for (const auto& [hwnd, view] : dialogs_)
        if (IsWindow(hwnd) && hwnd->visible && hwnd->invalid) return true;
    return false;
}

bool QtHost::Idle() const {
    return waiting_ && !GetOpenDialog() && !HasPostedMessages() && !PaintDue() &&
           pendingResizes_.empty();
}

bool QtHost::WaitForInput() {
    busy_ = false;
    for (;;) {
        if (ApplyPendingResizes()) return true;
        if (HasPostedMessages() || PaintDue()) return true;
        // A mouse click on a dialog's button reaches the procedure directly, not through the
        // queue; when it ended the dialog, the modal loop must get to see that now, not when
        // the next input happens to arrive.
        if (HWND open = GetOpenDialog(); open && open->dialogEnded) return true;
        if (ended_) return false;
        // No window left to bring input: nothing will ever come.
        if (!GetMainWindow() && !GetOpenDialog()) return false;
        ShowPresented();
        bool wasWaiting = waiting_;
        waiting_ = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waiting_ = wasWaiting;
    }
}

void QtHost::PumpInput() {
    Clock::time_point now = Clock::now();
    if (!busy_) {
        // The program just left WaitForInput: its work starts now.
        busy_ = true;
        lastFrame_ = now;
    }
    if (now - lastPump_ < kPumpInterval) return;
    lastPump_ = now;
    if (now - lastFrame_ >= kFrameInterval) {
        // A long drawing: show how far it has come (the program has not presented yet).
        lastFrame_ = now;
        for (auto& [hwnd, view] : mains_)
            if (view && IsWindow(hwnd) && hwnd->visible) view->GetCanvas()->update();
        for (auto& [hwnd, view] : dialogs_)
            if (view && IsWindow(hwnd)) view->GetCanvas()->update();
        presented_.clear();
    }
    bool wasWaiting = waiting_;
    waiting_ = false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    waiting_ = wasWaiting;
}

// ---- requests ------------------------------------------------------------------------------
int QtHost::ShowMessageBox(HWND owner, std::string_view text, std::string_view caption,
                           unsigned style) {
    ShowPresented();
    CoreMessageBox box(ParentFor(owner));
    // An empty caption would show Qt's fallback, the command's name in lower case.
    box.setWindowTitle(TitleFor(caption));
    box.setText(ToQString(text));
    box.setTextFormat(Qt::PlainText);
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    std::map<QAbstractButton*, int> results;
    int count = MessageBoxButtonCount(style);
    bool hasCancel = false;
    for (int i = 0; i < count; ++i) {
        int result = MessageBoxButton(style, i);
        QMessageBox::StandardButton standard = StandardButtonFor(result);
        if (standard == QMessageBox::NoButton) continue;
        results[box.addButton(standard)] = result;
        if (result == IDCANCEL) hasCancel = true;
    }
    if (results.empty()) results[box.addButton(QMessageBox::Ok)] = IDOK;
    int defaultResult = MessageBoxDefaultResult(style);
    for (auto& [button, result] : results)
        if (result == defaultResult) box.setDefaultButton(static_cast<QPushButton*>(button));
    bool okAlone = results.size() == 1 && results.begin()->second == IDOK;
    box.escapeAllowed = hasCancel || okAlone;
    if (hasCancel) box.setEscapeButton(QMessageBox::Cancel);
    else if (okAlone) box.setEscapeButton(results.begin()->first);
    box.exec();
    auto it = results.find(box.clickedButton());
    if (it != results.end()) return it->second;
    return hasCancel ? IDCANCEL : defaultResult;
}

int QtHost::RunDialog(HWND dialog) {
    DialogView* view = DialogFor(dialog);
    if (!view) {
        WindowCreated(dialog);
        view = DialogFor(dialog);
    }
    if (view) {
        view->SyncAll();
        PlaceDialog(view, dialog);
        view->show();
        view->raise();
        view->activateWindow();
        view->FocusCoreFocus();
    }
    int result = RunModalLoop(dialog);
    if (DialogView* still = DialogFor(dialog)) still->hide();
    return result;
}

void QtHost::PlaceDialog(DialogView* view, HWND dialog) {
    // A template that gives a place puts the dialog there, measured from the owner's client
    // area, so it leaves free the part of the drawing it talks about; the others are centred
    // over their owner as usual.
    const DialogTemplate* t = dialog->dialogTemplate;
    if (!t || (t->x == 0 && t->y == 0)) return;
    QWidget* client = nullptr;
    if (DialogView* d = DialogFor(dialog->owner)) client = d->GetCanvas();
    else if (auto it = mains_.find(dialog->owner); it != mains_.end() && it->second)
        client = it->second->GetCanvas();
    if (!client) return;
    DialogBaseUnits u = GetDialogBaseUnits();
    // Dialog units give device pixels; the widgets want logical ones.
    double ratio = DeviceRatio();
    QPoint at = client->mapToGlobal(QPoint(
        static_cast<int>(std::lround(t->x * u.averageCharWidth / 4 / ratio)),
        static_cast<int>(std::lround(t->y * u.charHeight / 8 / ratio))));
    if (QScreen* screen = client->screen()) {
        QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - view->width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - view->height())));
    }
    view->move(at);
}

std::optional<std::string> QtHost::ChooseFile(const FileDialogRequest& request) {
    ShowPresented();
    QFileDialog dialog(ParentFor(request.owner));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save || !(request.flags & OFN_FILEMUSTEXIST)
                           ? QFileDialog::AnyFile
                           : QFileDialog::ExistingFile);
    if (request.save && !(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QString title = ToQString(request.title);
    if (title.isEmpty()) title = request.save ? QStringLiteral("Save As") : QStringLiteral("Open");
    dialog.setWindowTitle(title);
    QStringList filters;
    for (const auto& [description, pattern] : request.filters)
        filters << NameFilter(description, pattern);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 0 && request.filterIndex < filters.size())
            dialog.selectNameFilter(filters[request.filterIndex]);
    }
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    if (!request.initialDir.empty()) dialog.setDirectory(ToQString(request.initialDir));
    QString proposed = ToQString(request.proposedName).trimmed();
    // A proposed name with wildcards is a filter, not a name.
    if (!proposed.isEmpty() && !proposed.contains(QLatin1Char('*')) && !proposed.contains(QLatin1Char('?'))) {
        QFileInfo info(proposed);
        if (info.isAbsolute() || proposed.contains(QLatin1Char('/'))) {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        } else {
            dialog.selectFile(proposed);
        }
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    QByteArray path = QFile::encodeName(chosen.front());
    return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

std::shared_ptr<PrinterJob> QtHost::ChoosePrinter(HWND owner) {
    ShowPresented();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), ParentFor(owner));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    auto job = std::make_shared<PrinterJob>();
    QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    job->horzRes = page.width();
    job->vertRes = page.height();
    job->logPixelsX = printer->resolution();
    job->logPixelsY = printer->resolution();
    job->onEndDoc = [printer](const PrinterJob& finished) {
        if (!PrintJobOn(*printer, finished)) {
            // A document that did not reach the printer must not look printed.
            QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Print"),
                                 QStringLiteral("The document could not be printed."));
        }
    };
    return job;
}

void QtHost::ShowHelp(HWND owner, std::string_view helpFile, unsigned command, std::uintptr_t) {
    if (command == HELP_QUIT) {
        if (helpWindow_) helpWindow_->close();
        return;
    }
    QString path = ResolveHelpFile(helpFile, QCoreApplication::applicationDirPath());
    if (path.isEmpty()) {
        QMessageBox::warning(ParentFor(owner), QStringLiteral("Help"),
                             QStringLiteral("Cannot find the help file %1.").arg(ToQString(helpFile)));
        return;
    }
    if (!helpWindow_) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        helpBrowser_ = new QTextBrowser(window);
        helpBrowser_->setOpenExternalLinks(true);
        layout->addWidget(helpBrowser_);
        window->resize(720, 560);
        helpWindow_ = window;
    }
    helpBrowser_->setSource(QUrl::fromLocalFile(path));
    helpWindow_->setWindowTitle(helpBrowser_->documentTitle().isEmpty()
                                    ? QStringLiteral("Help")
                                    : helpBrowser_->documentTitle());
    if (MainView* main = Main()) helpWindow_->setWindowIcon(main->windowIcon());
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

// ---- environment ---------------------------------------------------------------------------
double QtHost::DeviceRatio() const {
    if (MainView* main = Main()) return main->GetCanvas()->devicePixelRatioF();
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

int QtHost::ScreenWidth() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return Host::ScreenWidth();
    return static_cast<int>(std::lround(screen->geometry().width() * screen->devicePixelRatio()));
}

int QtHost::ScreenHeight() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return Host::ScreenHeight();
    return static_cast<int>(std::lround(screen->geometry().height() * screen->devicePixelRatio()));
}

UINT QtHost::WindowDpi(HWND window) const {
    double ratio = DeviceRatio();
    if (auto it = mains_.find(window); it != mains_.end() && it->second)
        ratio = it->second->GetCanvas()->devicePixelRatioF();
    return static_cast<UINT>(std::lround(96 * ratio));
}

bool QtHost::DialogFontMetrics(int* averageCharWidth, int* charHeight) {
    // The classic base units of the font the dialogs' controls are shown in, so templates in
    // dialog units fit their texts.
    QFontMetrics fm(dialogFont_);
    int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    int width = (letters / 26 + 1) / 2;
    int height = fm.height();
    // In device pixels, as the dialogs' client areas are.
    double ratio = DeviceRatio();
    width = static_cast<int>(std::lround(width * ratio));
    height = static_cast<int>(std::lround(height * ratio));
    if (width <= 0 || height <= 0) return Host::DialogFontMetrics(averageCharWidth, charHeight);
    *averageCharWidth = width;
    *charHeight = height;
    return true;
}

}  // namespace tesmo_qt

int RunDesktop(int argc, char** argv, const std::function<int(Host&)>& program) {
    // Qt takes its options out of the list it is given: give it a copy.
    std::vector<char*> arguments;
    for (int i = 0; i < argc && argv; ++i) arguments.push_back(argv[i]);
    static char fallbackName[] = "tesmo";
    if (arguments.empty()) arguments.push_back(fallbackName);
    arguments.push_back(nullptr);
    int qtArgc = static_cast<int>(arguments.size()) - 1;
    QApplication application(qtArgc, arguments.data());
    tesmo_qt::ConfigureApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    int code = 0;
    {
        tesmo_qt::QtHost host;
        code = program(host);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
