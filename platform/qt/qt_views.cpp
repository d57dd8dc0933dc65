// The widgets that show the core's windows: canvas, main window with its menu bar, dialogs.
#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cmath>

#include "platform/qt/qt_host_internal.h"

namespace tesmo_qt {

// ---- canvas --------------------------------------------------------------------------------
Canvas::Canvas(QtHost& host, HWND window, bool takesInput, QWidget* parent)
    : QWidget(parent), host_(host), window_(window), takesInput_(takesInput) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (takesInput_) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }
}

int Canvas::ToDevice(int logical) const {
    // Rounded up, so the framebuffer covers the whole widget at a fractional ratio too.
    return static_cast<int>(std::ceil(logical * devicePixelRatioF() - 1e-6));
}

QPoint Canvas::ToDevice(QPointF logical) const {
    qreal ratio = devicePixelRatioF();
    return QPoint(static_cast<int>(std::floor(logical.x() * ratio)),
                  static_cast<int>(std::floor(logical.y() * ratio)));
}

void Canvas::RequestClientSize() {
    if (takesInput_ && IsWindow(window_))
        host_.RequestResize(window_, ToDevice(width()), ToDevice(height()));
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRect area = event->rect();
    qreal ratio = devicePixelRatioF();
    const Framebuffer* fb = IsWindow(window_) ? &window_->framebuffer : nullptr;
    // Beyond the framebuffer (a resize not yet seen by the program, or the room a dialog has
    // beside its template's client area): plain white. Painted first, so that the framebuffer
    // covers a logical pixel it only partly fills at a fractional ratio.
    QRect drawn = fb ? QRect(0, 0, static_cast<int>(fb->width / ratio),
                             static_cast<int>(fb->height / ratio))
                     : QRect();
    for (const QRect& r : QRegion(area).subtracted(QRegion(drawn))) painter.fillRect(r, Qt::white);
    // The part of the framebuffer under the area, in device pixels.
    QRect deviceArea = QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                              area.height() * ratio).toAlignedRect();
    QRect inside = fb ? deviceArea.intersected(QRect(0, 0, fb->width, fb->height)) : QRect();
    if (inside.isEmpty()) return;
    // The framebuffer holds 0x00RRGGBB; Qt wants the alpha byte set.
    QImage image(inside.size(), QImage::Format_RGB32);
    for (int y = 0; y < inside.height(); ++y) {
        const std::uint32_t* src =
            fb->pixels.data() + static_cast<std::size_t>(inside.top() + y) * fb->width + inside.left();
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < inside.width(); ++x) dst[x] = src[x] | 0xFF000000u;
    }
    image.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(inside.left() / ratio, inside.top() / ratio), image);
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RequestClientSize();
}

bool Canvas::event(QEvent* event) {
    if (takesInput_ && event->type() == QEvent::ShortcutOverride) {
        // Every key belongs to the program (its accelerator table), except Alt+letter, which
        // opens the menus by their mnemonics.
        auto* key = static_cast<QKeyEvent*>(event);
        bool menuMnemonic = (key->modifiers() & Qt::AltModifier) && key->key() >= Qt::Key_A &&
                            key->key() <= Qt::Key_Z;
        if (!menuMnemonic) {
            event->accept();
            return true;
        }
    }
    if (takesInput_ && event->type() == QEvent::KeyPress) {
        // Tab and Backtab are keys of the program too, not focus moves.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

namespace {
// MK_* of the buttons held and the modifiers, as mouse messages carry them.
unsigned MouseState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned state = ModifierBits(modifiers);   // MK_SHIFT | MK_CONTROL | MK_ALT
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    return state;
}
}  // namespace

void Canvas::PostMouse(UINT message, QMouseEvent* event) {
    if (!takesInput_ || !IsWindow(window_)) return;
    QPoint p = ToDevice(event->position());
    PostInputMessage(window_, message, MouseState(event->buttons(), event->modifiers()),
                     MAKELPARAM(p.x(), p.y()), ModifierBits(event->modifiers()));
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    switch (event->button()) {
        case Qt::LeftButton: PostMouse(WM_LBUTTONDOWN, event); break;
        case Qt::RightButton: PostMouse(WM_RBUTTONDOWN, event); break;
        case Qt::MiddleButton: PostMouse(WM_MBUTTONDOWN, event); break;
        default: break;
    }
    lastMove_ = ToDevice(event->position());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    switch (event->button()) {
        case Qt::LeftButton: PostMouse(WM_LBUTTONUP, event); break;
        case Qt::RightButton: PostMouse(WM_RBUTTONUP, event); break;
        case Qt::MiddleButton: PostMouse(WM_MBUTTONUP, event); break;
        default: break;
    }
    lastMove_ = ToDevice(event->position());
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    QPoint p = ToDevice(event->position());
    if (p == lastMove_) return;
    lastMove_ = p;
    PostMouse(WM_MOUSEMOVE, event);
}

void Canvas::wheelEvent(QWheelEvent* event) {
    if (!takesInput_ || !IsWindow(window_)) return;
    // Qt counts a notch as 120 eighths of a degree, as WHEEL_DELTA does; touchpads send less.
    int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    delta = std::clamp(delta, -32768, 32767);
    QPoint p = ToDevice(event->position());
    unsigned state = MouseState(event->buttons(), event->modifiers());
    PostInputMessage(window_, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(state), delta),
                     MAKELPARAM(p.x(), p.y()), ModifierBits(event->modifiers()));
    event->accept();
}

void Canvas::keyPressEvent(QKeyEvent* event) {
    if (!takesInput_ || !IsWindow(window_)) return;
    unsigned modifiers = ModifierBits(event->modifiers());
    if (event->key() == Qt::Key_F4 && (modifiers & MK_ALT)) {
        // Alt+F4 closes the window, as its close button does.
        PostMessage(window_, WM_CLOSE, 0, 0);
        return;
    }
    int vk = VirtualKeyFor(event->key());
    if (vk != 0) {
        PostInputMessage(window_, WM_KEYDOWN, static_cast<WPARAM>(vk), 1, modifiers);
        return;
    }
    // A printable character without a virtual key of its own ('-', '.', '+', ...): the
    // character itself.
    QString text = event->text();
    if (text.size() == 1) {
        char16_t c = text.at(0).unicode();
        if (c >= 0x20 && c < 0x100 && c != 0x7F)
            PostInputMessage(window_, WM_CHAR, static_cast<WPARAM>(c), 1, modifiers);
    }
}

void Canvas::keyReleaseEvent(QKeyEvent* event) {
    if (!takesInput_ || !IsWindow(window_) || event->isAutoRepeat()) return;
    int vk = VirtualKeyFor(event->key());
    if (vk != 0)
        PostInputMessage(window_, WM_KEYUP, static_cast<WPARAM>(vk), 1,
                         ModifierBits(event->modifiers()));
}

// ---- main window ---------------------------------------------------------------------------
MainView::MainView(QtHost& host, HWND window) : host_(host), window_(window) {
    canvas_ = new Canvas(host, window, true, this);
    setCentralWidget(canvas_);
    canvas_->setFocus();
    setWindowTitle(TitleFor(window->text));
    if (window->windowClass && window->windowClass->icon && window->windowClass->icon->resource)
        setWindowIcon(QIcon(QPixmap::fromImage(IconImage(*window->windowClass->icon->resource))));
    canvas_->setCursor(CursorFor(window->windowClass ? window->windowClass->cursor : nullptr));
    setAcceptDrops(true);
    SyncMenu();
    SyncStatus();
}

QRect MainView::RestoredGeometry(const QRect& available) {
    QSize size(available.width() * 2 / 3, available.height() * 2 / 3);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return r;
}

bool MainView::event(QEvent* event) {
    // Menu items have no status tips; Qt's empty tip would only blank the status fields.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

void MainView::GiveKeysBack() {
    if (QApplication::activePopupWidget()) return;   // another menu of the bar opened
    // After Esc, Qt leaves the menu bar with the keyboard focus ("keyboard mode"); taking
    // the focus away ends that mode.
    if (menuBar()->hasFocus() || !canvas_->hasFocus()) canvas_->setFocus(Qt::OtherFocusReason);
}

std::vector<std::string> MainView::DroppablePaths(const QMimeData* data) const {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls() || !AcceptsDroppedFiles(window_)) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};   // only files on this machine
        QByteArray path = QFile::encodeName(url.toLocalFile());
        paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    }
    return paths;
}

void MainView::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppablePaths(event->mimeData()).empty()) event->acceptProposedAction();
    else event->ignore();
}

void MainView::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppablePaths(event->mimeData()).empty()) event->acceptProposedAction();
    else event->ignore();
}

void MainView::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = DroppablePaths(event->mimeData());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    QPoint at = canvas_->ToDevice(canvas_->mapFrom(this, event->position()));
    if (PostDroppedFiles(window_, std::move(paths), POINT{at.x(), at.y()}))
        event->acceptProposedAction();
    else
        event->ignore();
    activateWindow();
}

void MainView::SyncStatus() {
    int count = GetStatusFieldCount(window_);
    if (count == 0) {
        // statusBar() would make one; only one that exists is taken away.
        for (QLabel* label : statusLabels_) delete label;
        statusLabels_.clear();
        if (auto* existing = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
            existing->hide();
        return;
    }
    QStatusBar* bar = statusBar();
    if (static_cast<int>(statusLabels_.size()) != count) {
        for (QLabel* label : statusLabels_) delete label;
        statusLabels_.clear();
        for (int i = 0; i < count; ++i) {
            auto* label = new QLabel(bar);
            label->setTextFormat(Qt::PlainText);
            // The first field takes the room left over (the file name); the others stay as
            // wide as their widest text so far.
            if (i == 0) bar->addWidget(label, 1);
            else bar->addPermanentWidget(label);
            statusLabels_.push_back(label);
        }
    }
    for (int i = 0; i < count; ++i) {
        QLabel* label = statusLabels_[static_cast<std::size_t>(i)];
        QString text = ToQString(GetStatusText(window_, i));
        if (label->text() != text) label->setText(text);
        if (i > 0) label->setMinimumWidth(std::max(label->minimumWidth(), label->sizeHint().width()));
    }
    if (!bar->isVisible()) bar->show();
}

void MainView::Forget() {
    window_ = nullptr;
    canvas_->Forget();
}

void MainView::closeEvent(QCloseEvent* event) {
    // The program decides: WM_CLOSE, and the window goes when the program destroys it.
    event->ignore();
    if (IsWindow(window_) && window_->enabled) PostMessage(window_, WM_CLOSE, 0, 0);
}

QString MainView::MenuSignature() const {
    QString signature;
    if (!IsWindow(window_) || !window_->menu) return signature;
    signature += QString::number(reinterpret_cast<quintptr>(window_->menu), 16);
    auto walk = [&](auto& self, const Menu& menu) -> void {
        for (const MenuItem& item : menu.items) {
            signature += QLatin1Char('|') + QString::number(static_cast<int>(item.kind)) +
                         QLatin1Char(':') + QString::number(item.id) + QLatin1Char(':') +
                         ToQString(item.text) + QLatin1Char('\t') + ToQString(item.keyText);
            if (item.popup) {
                signature += QLatin1Char('[');
                self(self, *item.popup);
                signature += QLatin1Char(']');
            }
        }
    };
    walk(walk, *window_->menu);
    return signature;
}

void MainView::RebuildMenu() {
    menuBar()->clear();
    actions_.clear();
    if (!IsWindow(window_) || !window_->menu) {
        menuBar()->hide();
        return;
    }
    menuBar()->show();
    auto makeAction = [&](const MenuItem& item, QWidget* owner) {
        QString text = ToQString(item.text).trimmed();
        QString key = ToQString(item.keyText).trimmed();
        if (!key.isEmpty()) text += QLatin1Char('\t') + key;
        auto* action = new QAction(text, owner);
        int id = item.id;
        QObject::connect(action, &QAction::triggered, this, [this, id, action] {
            if (!IsWindow(window_)) return;
            // Only what the core still has enabled; the mark stays as the core has it.
            const MenuItem* now = FindMenuItem(window_->menu, id);
            action->setChecked(now && now->checked);
            if (now && !now->grayed && !now->disabled && window_->enabled)
                PostMessage(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        });
        actions_.push_back({id, action});
        return action;
    };
    auto fill = [&](auto& self, QMenu* qmenu, const Menu& menu) -> void {
        for (const MenuItem& item : menu.items) {
            switch (item.kind) {
                case MenuItemResource::Kind::Separator:
                    qmenu->addSeparator();
                    break;
                case MenuItemResource::Kind::Popup: {
                    QMenu* sub = qmenu->addMenu(ToQString(item.text).trimmed());
                    if (item.popup) self(self, sub, *item.popup);
                    break;
                }
                case MenuItemResource::Kind::Command:
                    qmenu->addAction(makeAction(item, qmenu));
                    break;
            }
        }
    };
    for (const MenuItem& item : window_->menu->items) {
        switch (item.kind) {
            case MenuItemResource::Kind::Popup: {
                QMenu* sub = menuBar()->addMenu(ToQString(item.text).trimmed());
                if (item.popup) fill(fill, sub, *item.popup);
                // Queued: the menu bar takes the keyboard only after the menu has gone.
                connect(sub, &QMenu::aboutToHide, this,
                        [this] { QTimer::singleShot(0, this, [this] { GiveKeysBack(); }); });
                break;
            }
            case MenuItemResource::Kind::Command:
                menuBar()->addAction(makeAction(item, menuBar()));
                break;
            case MenuItemResource::Kind::Separator:
                menuBar()->addSeparator();
                break;
        }
    }
}

void MainView::SyncMenu() {
    QString signature = MenuSignature();
    if (signature != menuSignature_ || actions_.empty()) {
        menuSignature_ = signature;
        RebuildMenu();
    }
    if (!IsWindow(window_) || !window_->menu) return;
    for (const Entry& e : actions_) {
        const MenuItem* item = FindMenuItem(window_->menu, e.id);
        if (!item) continue;
        e.action->setEnabled(!item->grayed && !item->disabled);
        // Only checked items are checkable, so unchecked ones show no empty box.
        e.action->setCheckable(item->checked);
        e.action->setChecked(item->checked);
    }
}

QAction* MainView::ActionFor(int command) const {
    for (const Entry& e : actions_)
        if (e.id == command) return e.action;
    return nullptr;
}

// ---- dialogs -------------------------------------------------------------------------------
namespace {

// Buttons whose check mark the core sets: a click must not change it on the Qt side.
class CoreRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};
class CoreCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

bool IsRadioKind(ControlKind k) {
    return k == ControlKind::RadioButton || k == ControlKind::AutoRadioButton;
}
bool IsCheckKind(ControlKind k) {
    return k == ControlKind::CheckBox || k == ControlKind::AutoCheckBox;
}
bool IsPushKind(ControlKind k) {
    return k == ControlKind::PushButton || k == ControlKind::DefPushButton;
}
bool IsScrollKind(ControlKind k) {
    return k == ControlKind::HScrollBar || k == ControlKind::VScrollBar;
}

}  // namespace

DialogView::DialogView(QtHost& host, HWND dialog, QWidget* parent)
    : QDialog(parent), host_(host), dialog_(dialog) {
    // A dialog keeps its size: the title bar offers closing only, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(TitleFor(dialog->text));
    setModal(true);
    setFont(host.DialogFont());
    // The client area counts device pixels (the dialog font's metrics are measured in them).
    ratio_ = host.DeviceRatio();
    QRect client = Logical(RECT{0, 0, dialog->clientWidth, dialog->clientHeight});
    setFixedSize(std::max(client.width(), 1), std::max(client.height(), 1));
    canvas_ = new Canvas(host, dialog, false, this);
    canvas_->setGeometry(0, 0, width(), height());
    std::vector<QWidget*> groups;
    for (auto& control : dialog->controls) {
        QWidget* w = MakeControl(control.get());
        if (!w) continue;
        QRect r = Logical(control->bounds);
        w->setGeometry(r.x(), r.y(), std::max(r.width(), 1), std::max(r.height(), 1));
        widgets_[control.get()] = w;
        if (control->controlKind == ControlKind::GroupBox) groups.push_back(w);
        SyncControl(control.get());
    }
    ConnectMnemonics();
    // The whole caption shows in the title bar.
    GrowTo(CaptionWidth(windowTitle(), font()));
    // Group boxes go behind the controls they frame, the canvas behind everything.
    for (QWidget* g : groups) g->lower();
    canvas_->lower();
}

QRect DialogView::Logical(const RECT& b) const {
    auto at = [this](int v) { return static_cast<int>(std::lround(v / ratio_)); };
    return QRect(QPoint(at(b.left), at(b.top)), QPoint(at(b.right) - 1, at(b.bottom) - 1));
}

int DialogView::CaptionWidth(const QString& caption, const QFont& font) {
    // Window managers draw captions in a bold face of about the dialog font's size, some a
    // little wider (hence the tenth more); the allowance covers the icon and up to three
    // buttons (some window managers show minimise and a dead maximise button on any dialog)
    // with the frame's margins.
    QFont bold = font;
    bold.setBold(true);
    QFontMetrics fm(bold);
    return fm.horizontalAdvance(caption) * 11 / 10 + 6 * fm.height() + 16;
}

void DialogView::GrowTo(int wanted) {
    if (wanted <= width()) return;
    setFixedSize(wanted, height());
    canvas_->setGeometry(0, 0, width(), height());
}

void DialogView::ConnectMnemonics() {
    if (!IsWindow(dialog_)) return;
    auto& controls = dialog_->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        HWND c = controls[i].get();
        if (c->controlKind != ControlKind::LeftText && c->controlKind != ControlKind::CentredText)
            continue;
        auto* label = qobject_cast<QLabel*>(widgets_[c]);
        if (!label || QKeySequence::mnemonic(ToQString(c->text)).isEmpty()) continue;
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            auto it = widgets_.find(controls[j].get());
            if (it == widgets_.end() || it->second->focusPolicy() == Qt::NoFocus) continue;
            label->setBuddy(it->second);
            // With a buddy the label shows its mnemonic underlined and answers Alt+letter.
            SyncControl(c);
            break;
        }
    }
}

bool DialogView::ScrollKey(QScrollBar* bar, HWND control, QKeyEvent* key) {
    WORD code;
    switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: code = SB_LINEUP; break;
        case Qt::Key_Right:
        case Qt::Key_Down: code = SB_LINEDOWN; break;
        case Qt::Key_PageUp: code = SB_PAGEUP; break;
        case Qt::Key_PageDown: code = SB_PAGEDOWN; break;
        case Qt::Key_Home: code = SB_TOP; break;
        case Qt::Key_End: code = SB_BOTTOM; break;
        default: return false;
    }
    if (!IsWindow(control)) return true;
    // Like the mouse on the bar's arrows: the procedure hears the code and sets the position.
    ScrollDialogBar(control, code);
    ScrollDialogBar(control, SB_ENDSCROLL);
    if (IsWindow(control)) bar->setSliderPosition(control->scrollPos);
    return true;
}

void DialogView::Forget() {
    dialog_ = nullptr;
    canvas_->Forget();
    widgets_.clear();
}

QWidget* DialogView::MakeControl(HWND control) {
    ControlKind kind = control->controlKind;
    switch (kind) {
        case ControlKind::LeftText:
        case ControlKind::CentredText: {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment((kind == ControlKind::CentredText ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignTop);
            return label;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(this);
            connect(edit, &QLineEdit::textEdited, this, [this, control, edit](const QString& text) {
                if (!IsWindow(control)) return;
                std::string typed = FromQString(text);
                if (typed != control->text) TypeIntoEdit(control, typed);
                // The procedure may have changed the text in answer.
                if (IsWindow(control) && FromQString(edit->text()) != control->text) SyncControl(control);
            });
            return edit;
        }
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(this);
            button->setAutoDefault(false);
            button->setDefault(kind == ControlKind::DefPushButton);
            connect(button, &QPushButton::clicked, this, [control] {
                if (IsWindow(control)) ClickDialogButton(control);
            });
            return button;
        }
        case ControlKind::RadioButton:
        case ControlKind::AutoRadioButton:
        case ControlKind::CheckBox:
        case ControlKind::AutoCheckBox: {
            QAbstractButton* button;
            if (IsRadioKind(kind)) {
                auto* radio = new CoreRadioButton(this);
                radio->setAutoExclusive(false);
                button = radio;
            } else {
                button = new CoreCheckBox(this);
            }
            button->setCheckable(true);
            connect(button, &QAbstractButton::clicked, this, [control] {
                if (IsWindow(control)) ClickDialogButton(control);
            });
            return button;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(this);
        case ControlKind::HScrollBar:
        case ControlKind::VScrollBar: {
            auto* bar = new QScrollBar(kind == ControlKind::HScrollBar ? Qt::Horizontal : Qt::Vertical, this);
            bar->setFocusPolicy(Qt::StrongFocus);
            bar->installEventFilter(this);   // the wheel has no classic scroll code; keys
            connect(bar, &QAbstractSlider::actionTriggered, this, [this, control, bar](int action) {
                if (!IsWindow(control)) return;
                WORD code;
                switch (action) {
                    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
                    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
                    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
                    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
                    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
                    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
                    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
                    default: return;
                }
                if (code == SB_THUMBTRACK) {
                    // The thumb follows the mouse; the procedure hears where it is.
                    ScrollDialogBar(control, code, bar->sliderPosition());
                    return;
                }
                ScrollDialogBar(control, code);
                ScrollDialogBar(control, SB_ENDSCROLL);
                // The position is the procedure's to set, not Qt's step.
                if (IsWindow(control)) bar->setSliderPosition(control->scrollPos);
            });
            connect(bar, &QAbstractSlider::sliderReleased, this, [this, control, bar] {
                if (!IsWindow(control)) return;
                ScrollDialogBar(control, SB_THUMBPOSITION, bar->sliderPosition());
                ScrollDialogBar(control, SB_ENDSCROLL);
                if (IsWindow(control)) SyncControl(control);
            });
            return bar;
        }
    }
    return nullptr;
}

void DialogView::FitLabel(HWND control, QLabel* label) {
    // A template's static text was measured in the classic dialog font; where the text comes
    // out wider here, it takes free room to its right (centred: on both sides), making the
    // dialog wider when it must, rather than lose its end or shrink below the other texts.
    QRect bounds = Logical(control->bounds);
    bounds.setSize(bounds.size().expandedTo(QSize(1, 1)));
    label->setFont(font());
    label->setGeometry(bounds);
    QString text = WithoutMnemonics(control->text);
    if (text.isEmpty()) return;
    auto wrapped = [&](const QFont& f, int width) {
        return QFontMetrics(f).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
    };
    auto fits = [&](const QFont& f, const QRect& r) {
        QRect needed = wrapped(f, r.width());
        return needed.width() <= r.width() && needed.height() <= r.height();
    };
    if (fits(font(), bounds)) {
        // A box reaching past the dialog's edge (as some templates' do) keeps only the width
        // its text needs, and the dialog grows to show that.
        if (bounds.right() >= width()) {
            QRect needed = bounds;
            needed.setWidth(std::min(bounds.width(), wrapped(font(), bounds.width()).width() + 2));
            label->setGeometry(needed);
            GrowTo(needed.right() + 1 + std::clamp(bounds.left(), 0, 12));
        }
        return;
    }
    QFontMetrics fm(font());
    int textWidth = fm.horizontalAdvance(text) + 2;
    if (textWidth > bounds.width()) {
        QRect wider = bounds;
        if (control->controlKind == ControlKind::CentredText) {
            int grow = textWidth - bounds.width();
            wider.adjust(-(grow / 2), 0, grow - grow / 2, 0);
        } else {
            wider.setWidth(textWidth);
        }
        // One line of text needs only its own height of the box: the room it takes beside
        // the box is that line's, not the whole box's.
        QRect line = wider;
        line.setHeight(std::min(wider.height(), fm.height()));
        if (wider.left() >= 0 && RoomFree(control, line)) {
            GrowTo(wider.right() + 1 + std::clamp(bounds.left(), 0, 12));
            label->setGeometry(wider);
            return;
        }
    }
    // Hemmed in at the side: the text wraps onto the lines it needs below, when they are free.
    QRect taller = bounds;
    taller.setHeight(wrapped(font(), bounds.width()).height());
    if (wrapped(font(), bounds.width()).width() <= bounds.width() && RoomFree(control, taller)) {
        label->setGeometry(taller);
        return;
    }
    // As a last resort a smaller font.
    QFont smaller = font();
    int size = QFontInfo(smaller).pixelSize();
    for (int px = size - 1; px >= std::max(6, size * 7 / 10); --px) {
        smaller.setPixelSize(px);
        if (fits(smaller, bounds)) break;
    }
    label->setFont(smaller);
}

bool DialogView::RoomFree(HWND control, const QRect& wanted) const {
    if (wanted.left() < 0) return false;
    QRect own = Logical(control->bounds);
    for (auto& other : dialog_->controls) {
        if (other.get() == control) continue;
        QRect r = Logical(other->bounds);
        // A group box may lie beneath, but what it frames stays inside its frame.
        if (other->controlKind == ControlKind::GroupBox) {
            if (r.contains(own) && !r.contains(wanted)) return false;
            continue;
        }
        // Where another text's box overlaps this one's in the template (boxes taller than
        // their line), only that text's first line counts as taken.
        if (other->controlKind == ControlKind::LeftText || other->controlKind == ControlKind::CentredText)
            r.setHeight(std::min(r.height(), QFontMetrics(font()).height()));
        if (r.intersects(wanted)) return false;
    }
    return true;
}

void DialogView::FitButton(HWND control, QAbstractButton* button) {
    // As with static texts: a check box or radio button whose text comes out wider in this
    // font than its template box takes free room to its right, the dialog growing if it must.
    QRect bounds = Logical(control->bounds);
    bounds.setSize(bounds.size().expandedTo(QSize(1, 1)));
    button->setFont(font());
    button->setGeometry(bounds);
    if (button->text().isEmpty()) return;
    int needed = button->sizeHint().width();
    if (needed <= bounds.width()) {
        if (bounds.left() + needed > width()) GrowTo(bounds.left() + needed + std::clamp(bounds.left(), 0, 12));
        return;
    }
    QRect wider = bounds;
    wider.setWidth(needed);
    if (RoomFree(control, wider)) {
        GrowTo(wider.right() + 1 + std::clamp(bounds.left(), 0, 12));
        button->setGeometry(wider);
        return;
    }
    QFont smaller = font();
    int size = QFontInfo(smaller).pixelSize();
    for (int px = size - 1; px >= std::max(6, size * 7 / 10); --px) {
        smaller.setPixelSize(px);
        button->setFont(smaller);
        if (button->sizeHint().width() <= bounds.width()) break;
    }
}

bool DialogView::eventFilter(QObject* watched, QEvent* event) {
    auto* bar = qobject_cast<QScrollBar*>(watched);
    if (bar && event->type() == QEvent::Wheel) return true;
    if (bar && event->type() == QEvent::KeyPress) {
        // Qt's own keys would move a horizontal scroll bar the wrong way (its controls are
        // inverted for vertical bars) and change the position behind the procedure's back.
        for (const auto& [control, widget] : widgets_)
            if (widget == bar) return ScrollKey(bar, control, static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void DialogView::SyncControl(HWND control) {
    auto it = widgets_.find(control);
    if (it == widgets_.end() || !IsWindow(control)) return;
    QWidget* w = it->second;
    ControlKind kind = control->controlKind;
    QSignalBlocker block(w);
    if (kind == ControlKind::LeftText || kind == ControlKind::CentredText) {
        auto* label = static_cast<QLabel*>(w);
        // A label with a buddy shows its mnemonic ("&rho" underlines the r); without one the
        // mark would show as a plain '&', so it goes.
        label->setText(label->buddy() ? ToQString(control->text) : WithoutMnemonics(control->text));
        FitLabel(control, label);
    } else if (kind == ControlKind::Edit) {
        auto* edit = static_cast<QLineEdit*>(w);
        QString text = ToQString(control->text);
        if (edit->text() != text) edit->setText(text);
    } else if (IsPushKind(kind) || IsRadioKind(kind) || IsCheckKind(kind)) {
        auto* button = static_cast<QAbstractButton*>(w);
        QString text = ToQString(control->text);
        if (button->text() != text) button->setText(text);
        if (!IsPushKind(kind)) {
            button->setChecked(control->checked);
            FitButton(control, button);
        }
    } else if (kind == ControlKind::GroupBox) {
        static_cast<QGroupBox*>(w)->setTitle(ToQString(control->text));
    } else if (IsScrollKind(kind)) {
        auto* bar = static_cast<QScrollBar*>(w);
        int lo = std::min(control->scrollMin, control->scrollMax);
        int hi = std::max(control->scrollMin, control->scrollMax);
        bar->setRange(lo, hi);
        bar->setPageStep(std::max(1, (hi - lo) / 10));
        if (!bar->isSliderDown()) bar->setValue(control->scrollPos);
    }
    w->setEnabled(control->enabled);
    w->setVisible(control->visible);
}

void DialogView::SyncAll() {
    if (!IsWindow(dialog_)) return;
    setWindowTitle(TitleFor(dialog_->text));
    for (auto& control : dialog_->controls) SyncControl(control.get());
}

void DialogView::FocusCoreFocus() {
    HWND focus = GetFocus();
    auto it = widgets_.find(focus);
    if (it != widgets_.end() && it->second->isEnabled() &&
        it->second->focusPolicy() != Qt::NoFocus) {
        it->second->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(it->second)) edit->selectAll();
    }
}

QWidget* DialogView::WidgetFor(int id) const {
    for (const auto& [control, widget] : widgets_)
        if (IsWindow(control) && control->id == id) return widget;
    return nullptr;
}

void DialogView::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc are the dialog manager's (default button, Cancel): posted to the dialog
    // after whatever was typed before them.
    int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) &&
        IsWindow(dialog_)) {
        int vk = key == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN;
        PostInputMessage(dialog_, WM_KEYDOWN, static_cast<WPARAM>(vk), 1,
                         ModifierBits(event->modifiers()));
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogView::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (IsWindow(dialog_) && !dialog_->dialogEnded) SendMessage(dialog_, WM_CLOSE, 0, 0);
}

void DialogView::reject() {
    if (IsWindow(dialog_) && !dialog_->dialogEnded)
        PostInputMessage(dialog_, WM_KEYDOWN, static_cast<WPARAM>(VK_ESCAPE), 1, 0);
}

}  // namespace tesmo_qt
