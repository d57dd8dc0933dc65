// The widgets that show the core's windows: canvas, main window with its menu bar, dialogs.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRect area = event->rect();
    const Framebuffer* fb = IsWindow(window_) ? &window_->framebuffer : nullptr;
    QRect inside = fb ? area.intersected(QRect(0, 0, fb->width, fb->height)) : QRect();
    if (!inside.isEmpty()) {
        // The framebuffer holds 0x00RRGGBB; Qt wants the alpha byte set.
        QImage image(inside.size(), QImage::Format_RGB32);
        for (int y = 0; y < inside.height(); ++y) {
            const std::uint32_t* src =
                fb->pixels.data() + static_cast<std::size_t>(inside.top() + y) * fb->width + inside.left();
            auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < inside.width(); ++x) dst[x] = src[x] | 0xFF000000u;
        }
        painter.drawImage(inside.topLeft(), image);
    }
    // Beyond the framebuffer (a resize not yet seen by the program): plain white.
    QRegion rest = QRegion(area).subtracted(QRegion(inside));
    for (const QRect& r : rest) painter.fillRect(r, Qt::white);
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (takesInput_ && IsWindow(window_)) host_.RequestResize(window_, width(), height());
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

void Canvas::PostMouse(UINT message, QMouseEvent* event) {
    if (!takesInput_ || !IsWindow(window_)) return;
    QPoint p = event->position().toPoint();
    unsigned state = 0;
    if (event->buttons() & Qt::LeftButton) state |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton) state |= MK_RBUTTON;
    unsigned modifiers = ModifierBits(event->modifiers());
    if (modifiers & MK_SHIFT) state |= MK_SHIFT;
    if (modifiers & MK_CONTROL) state |= MK_CONTROL;
    PostInputMessage(window_, message, state, MAKELPARAM(p.x(), p.y()), modifiers);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PostMouse(WM_LBUTTONDOWN, event);
    else if (event->button() == Qt::RightButton) PostMouse(WM_RBUTTONDOWN, event);
    lastMove_ = event->position().toPoint();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PostMouse(WM_LBUTTONUP, event);
    else if (event->button() == Qt::RightButton) PostMouse(WM_RBUTTONUP, event);
    lastMove_ = event->position().toPoint();
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    if (p == lastMove_) return;
    lastMove_ = p;
    PostMouse(WM_MOUSEMOVE, event);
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
    setWindowTitle(ToQString(window->text));
    if (window->windowClass && window->windowClass->icon && window->windowClass->icon->resource)
        setWindowIcon(QIcon(QPixmap::fromImage(IconImage(*window->windowClass->icon->resource))));
    canvas_->setCursor(CursorFor(window->windowClass ? window->windowClass->cursor : nullptr));
    SyncMenu();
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
    setWindowTitle(ToQString(dialog->text));
    setModal(true);
    setFont(host.DialogFont());
    setFixedSize(std::max(dialog->clientWidth, 1), std::max(dialog->clientHeight, 1));
    canvas_ = new Canvas(host, dialog, false, this);
    canvas_->setGeometry(0, 0, width(), height());
    std::vector<QWidget*> groups;
    for (auto& control : dialog->controls) {
        QWidget* w = MakeControl(control.get());
        if (!w) continue;
        const RECT& b = control->bounds;
        w->setGeometry(b.left, b.top, std::max(b.right - b.left, 1), std::max(b.bottom - b.top, 1));
        widgets_[control.get()] = w;
        if (control->controlKind == ControlKind::GroupBox) groups.push_back(w);
        SyncControl(control.get());
    }
    // Group boxes go behind the controls they frame, the canvas behind everything.
    for (QWidget* g : groups) g->lower();
    canvas_->lower();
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
            bar->installEventFilter(this);   // the wheel has no classic scroll code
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
    // out wider here, it may use free room to its right (centred: on both sides), else a
    // slightly smaller font, rather than lose its end.
    const RECT& b = control->bounds;
    QRect bounds(b.left, b.top, std::max(b.right - b.left, 1), std::max(b.bottom - b.top, 1));
    label->setFont(font());
    label->setGeometry(bounds);
    QString text = label->text();
    if (text.isEmpty()) return;
    auto fits = [&](const QFont& f, const QRect& r) {
        QFontMetrics fm(f);
        QRect needed = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, text);
        return needed.width() <= r.width() && needed.height() <= r.height();
    };
    if (fits(font(), bounds)) return;
    int textWidth = QFontMetrics(font()).horizontalAdvance(text) + 2;
    if (textWidth > bounds.width()) {
        QRect wider = bounds;
        if (control->controlKind == ControlKind::CentredText) {
            int grow = textWidth - bounds.width();
            wider.adjust(-(grow / 2), 0, grow - grow / 2, 0);
        } else {
            wider.setWidth(textWidth);
        }
        if (RoomFree(control, wider) && fits(font(), wider)) {
            label->setGeometry(wider);
            return;
        }
    }
    QFont smaller = font();
    int size = QFontInfo(smaller).pixelSize();
    for (int px = size - 1; px >= std::max(6, size * 7 / 10); --px) {
        smaller.setPixelSize(px);
        if (fits(smaller, bounds)) break;
    }
    label->setFont(smaller);
}

bool DialogView::RoomFree(HWND control, const QRect& wanted) const {
    if (wanted.left() < 0 || wanted.right() >= width()) return false;
    const RECT& b = control->bounds;
    QRect own(b.left, b.top, b.right - b.left, b.bottom - b.top);
    for (auto& other : dialog_->controls) {
        if (other.get() == control) continue;
        const RECT& o = other->bounds;
        QRect r(o.left, o.top, o.right - o.left, o.bottom - o.top);
        // A group box may lie beneath, but what it frames stays inside its frame.
        if (other->controlKind == ControlKind::GroupBox) {
            if (r.contains(own) && !r.contains(wanted)) return false;
            continue;
        }
        if (r.intersects(wanted)) return false;
    }
    return true;
}

void DialogView::FitButton(HWND control, QAbstractButton* button) {
    // As with static texts: a check box or radio button whose text comes out wider in this
    // font than its template box takes free room to its right, else a slightly smaller font.
    const RECT& b = control->bounds;
    QRect bounds(b.left, b.top, std::max(b.right - b.left, 1), std::max(b.bottom - b.top, 1));
    button->setFont(font());
    button->setGeometry(bounds);
    if (button->text().isEmpty()) return;
    int needed = button->sizeHint().width();
    if (needed <= bounds.width()) return;
    QRect wider = bounds;
    wider.setWidth(needed);
    if (RoomFree(control, wider)) {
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
    if (event->type() == QEvent::Wheel && qobject_cast<QScrollBar*>(watched)) return true;
    return QDialog::eventFilter(watched, event);
}

void DialogView::SyncControl(HWND control) {
    auto it = widgets_.find(control);
    if (it == widgets_.end() || !IsWindow(control)) return;
    QWidget* w = it->second;
    ControlKind kind = control->controlKind;
    QSignalBlocker block(w);
    if (kind == ControlKind::LeftText || kind == ControlKind::CentredText) {
        static_cast<QLabel*>(w)->setText(WithoutMnemonics(control->text));
        FitLabel(control, static_cast<QLabel*>(w));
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
    setWindowTitle(ToQString(dialog_->text));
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
