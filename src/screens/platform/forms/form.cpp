#include "screens/platform/forms/form.h"
#include "engine/platform/db.h"
#include "engine/platform/memory.h"
#include "screens/platform/forms/ui_seam.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <utility>

bool forms::is_enter_key(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

namespace {

bool is_plain_enter(const QKeyEvent* e) { return forms::is_enter_key(e); }

// An editable combo box of a form takes Enter as the acceptance of the completion it
// shows selected after the typed text, and keeps the key. The completion is taken here
// instead, before the box sees the key, so the key goes on to the runtime's Enter.
void take_inline_completion(QWidget* w)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!combo && w->parentWidget()) combo = qobject_cast<QComboBox*>(w->parentWidget());
    if (!combo || !combo->isEditable() || !qobject_cast<Form*>(combo->window()) || forms::has_own_enter(combo)) return;
    QLineEdit* edit = combo->lineEdit();
    QCompleter* completer = edit ? edit->completer() : nullptr;
    if (!completer || completer->completionMode() != QCompleter::InlineCompletion || !edit->hasSelectedText()) return;
    const QString completion = completer->currentCompletion();
    if (completion.isEmpty() || edit->selectionStart() + edit->selectedText().size() < edit->text().size()) return;
    edit->setText(completion);
}

// Remembers the control a key press was sent to: an Enter that no one consumed travels
// up to the form, which then acts for that control.
class KeyTarget : public QObject {
public:
    static KeyTarget& instance()
    {
        static KeyTarget* t = [] {
            auto* k = new KeyTarget(qApp);
            qApp->installEventFilter(k);
            return k;
        }();
        return *t;
    }
    QWidget* target_of(const QEvent* e) const { return e == event_ ? target_.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyRelease) {
            event_ = nullptr;
        } else if (e->type() == QEvent::KeyPress) {
            auto* w = qobject_cast<QWidget*>(watched);
            // The same event object passed on to a parent is not a new key press.
            const bool passed_up = e == event_ && target_ && w && w->isAncestorOf(target_);
            if (w && !passed_up) {
                event_ = e;
                target_ = w;
                if (is_plain_enter(static_cast<QKeyEvent*>(e))) take_inline_completion(w);
            }
        }
        return false;
    }

private:
    using QObject::QObject;
    const QEvent* event_ = nullptr;
    QPointer<QWidget> target_;
};

// Whether anything listens to a line edit's returnPressed. The combo and spin boxes
// connect their inner line edits themselves; those are judged as their boxes.
bool return_pressed_connected(const QLineEdit* e)
{
    struct Access : QObject {
        static auto method() { return &Access::isSignalConnected; }
    };
    return (e->*Access::method())(QMetaMethod::fromSignal(&QLineEdit::returnPressed));
}

}

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    KeyTarget::instance();
}

namespace {

// The form shown last, and for a form whose load showed another form (a form handed
// over to before the first one came up) that form: it stays in front when the first
// one is shown.
QPointer<Form>& last_shown()
{
    static QPointer<Form> form;
    return form;
}
QHash<const Form*, QPointer<Form>>& handed_over()
{
    static QHash<const Form*, QPointer<Form>> forms;
    return forms;
}

// Keys typed while a screen comes up go to that screen, in order. The desktop gives a
// window the keyboard some time after it is shown, and until then sends the keys to the
// window that had it (the menu the screen was opened from): keys typed while the screen's
// load read the database, and those typed before the desktop's word arrives, would reach
// the menu. Until the screen takes the keyboard, the keys the desktop sends another window
// are handed to the control that has the screen's focus, as if it had had the keyboard all
// along. A click on another window (the operator chose it), a window that asks something
// (a message box, a modal form) or the screen gone ends it. Only the desktop's keys are
// handed on, as they reach their window: a key sent to a control itself goes there.
class KeysAhead : public QObject {
public:
    static void coming_up(Form* f)
    {
        static KeysAhead* k = new KeysAhead(qApp);
        k->form_ = f;
        if (!k->installed_) qApp->installEventFilter(k);
        k->installed_ = true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!form_) return false;
        const QEvent::Type type = e->type();
        const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
        if (!key && type != QEvent::MouseButtonPress) return false;
        if (!form_->isVisible() || form_->isActiveWindow()) {
            form_ = nullptr;
            return false;
        }
        QWindow* window = qobject_cast<QWindow*>(watched);
        if (auto* w = qobject_cast<QWidget*>(watched)) window = w->window()->windowHandle();
        if (!window || window == form_->windowHandle()) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (QApplication::activePopupWidget() || (modal && modal != form_)) return false;
        if (type == QEvent::MouseButtonPress) {
            form_ = nullptr;
            return false;
        }
        // The desktop's keys reach their window first, before its control.
        if (!qobject_cast<QWindow*>(watched)) return false;
        QWidget* target = form_->focusWidget() ? form_->focusWidget() : form_.data();
        const auto* k = static_cast<QKeyEvent*>(e);
        // A press is announced as the desktop announces it (a form tells a new press from
        // one travelling up to the parents by that).
        auto send = [&](QEvent::Type t) {
            QKeyEvent copy(t, k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(), k->nativeModifiers(),
                           k->text(), k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(target, &copy);
        };
        if (type == QEvent::KeyPress) send(QEvent::ShortcutOverride);
        send(type);
        return true;
    }

private:
    using QObject::QObject;
    // Held as a widget: the filter sees events while a form is being destroyed, when it is a
    // form no longer.
    QPointer<QWidget> form_;
    bool installed_ = false;
};

// Shows a form in front with the focus; a form that its load handed over to, still
// showing, comes in front of it instead.
void bring_to_front(Form* f)
{
    last_shown() = f;
    Form* front = f;
    if (const QPointer<Form> other = handed_over().take(f); other && other != f && other->isVisible()) front = other;
    front->raise();
    front->activateWindow();
    last_shown() = front;
    if (!front->isActiveWindow()) KeysAhead::coming_up(front);
}

// The control that has the keys, or the active window when none has: what a window
// shown now is opened from.
QWidget* keys_holder()
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

// After a form opened from `opener` has closed: the window under it takes the keys again
// where they went before, unless a form shown meanwhile (one the closing form went on to)
// stands in front. The desktop gives them to no window by itself.
void give_keys_back(QWidget* opener, const Form* closing)
{
    if (!opener) return;
    const Form* front = last_shown();
    const bool went_on = front && front != closing && front->isVisible() && front != opener->window();
    if (!went_on) ui::give_focus_back(opener);
}

}

Form::~Form()
{
    // What the screen held (a year's rows) goes back to the system once it is gone.
    platform::give_back_freed_memory_soon();
    if (key_preview_) qApp->removeEventFilter(this);
    handed_over().remove(this);
    forms::detail::forget(this);
}

void Form::load()
{
    if (loaded_) return;
    loaded_ = true;
    const QPointer<Form> outer = last_shown();
    last_shown() = nullptr;
    forms::detail::Opening opening;
    forms::detail::Opening* const enclosing = std::exchange(forms::detail::current_opening(), &opening);
    const auto restore = qScopeGuard([enclosing] { forms::detail::current_opening() = enclosing; });
    try {
        form_load();
    } catch (const db::Error& e) {
        // Told by whoever asked for the screen, as the failure of its opening.
        throw forms::as_told(e);
    }
    if (last_shown() && last_shown() != this) handed_over().insert(this, last_shown());
    else last_shown() = outer;
    // The load told a failure of the database: the screen is half built and is not shown.
    if (opening.failed) throw forms::AlreadyTold{};
}

namespace {

// The form that hands over to the form being opened (open_in_place_of): it goes as that
// form comes up.
QPointer<Form>& place_to_take()
{
    static QPointer<Form> asker;
    return asker;
}

void take_place(const Form* shown)
{
    QPointer<Form>& asker = place_to_take();
    if (!asker || asker == shown) return;
    const QPointer<Form> going = std::exchange(asker, nullptr);
    going->hide();
}

}

void Form::keys_as_at_first_showing(bool again)
{
    if (!shown_before_) {
        shown_before_ = true;
        first_keys_ = focusWidget();
        return;
    }
    if (!again) return;
    QWidget* held = focusWidget();
    if (!qobject_cast<QPushButton*>(held) && !qobject_cast<QToolButton*>(held)) return;
    // A form whose first showing gave the keys to that button keeps them there.
    if (held == first_keys_) return;
    if (first_keys_ && first_keys_->isVisibleTo(this) && first_keys_->isEnabled())
        first_keys_->setFocus(Qt::OtherFocusReason);
    else
        // The window's activation gives the keys to the first control of its Tab order,
        // as at its first showing.
        held->clearFocus();
}

void Form::show_modeless()
{
    const bool again = !isVisible();
    if (again) {
        QWidget* from = keys_holder();
        opener_ = from && from->window() != this ? from : nullptr;
    }
    load();
    take_place(this);
    setWindowModality(Qt::NonModal);
    forms::size_maximised_window(this);
    show();
    keys_as_at_first_showing(again);
    bring_to_front(this);
}

void Form::show_modal()
{
    const bool again = !isVisible();
    load();
    take_place(this);
    // On the way out nothing waits for the operator: the form counts as closed at once.
    if (ui::program_ending() && !ui::seam().active) {
        hide();
        return;
    }
    QPointer<Form> self(this);
    // However the modal showing ends, a failure included, the form no longer counts as
    // open modally.
    struct ModalEnd {
        QPointer<Form> form;
        ~ModalEnd()
        {
            if (!form) return;
            form->in_modal_ = false;
            form->modal_loop_ = nullptr;
        }
    } end{self};
    const QPointer<QWidget> opener = keys_holder();
    opener_ = nullptr;
    setWindowModality(Qt::ApplicationModal);
    forms::size_maximised_window(this);
    show();
    keys_as_at_first_showing(again);
    bring_to_front(this);
    // What the operator does in the modal form is no part of an opening under way.
    forms::detail::Opening* const opening = std::exchange(forms::detail::current_opening(), nullptr);
    const auto resume = qScopeGuard([opening] { forms::detail::current_opening() = opening; });
    if (ui::seam().active) {
        // Tests drive the modal form through the seam instead of a nested event loop.
        in_modal_ = true;
        if (ui::seam().on_modal) ui::seam().on_modal(this);
        if (self) {
            in_modal_ = false;
            if (isVisible()) unload();
        }
        return;
    }
    QEventLoop loop;
    modal_loop_ = &loop;
    QObject::connect(this, &Form::hidden, &loop, &QEventLoop::quit);
    QObject::connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    QObject::connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (isVisible()) loop.exec();
    if (self) modal_loop_ = nullptr;
    if (!self || !isVisible()) give_keys_back(opener, self);
}

bool Form::unload()
{
    if (unloading_) return true;
    bool cancel = false;
    if (loaded_) form_unload(cancel);
    if (cancel) return false;
    unloading_ = true;
    hide();
    forms::detail::forget(this);
    emit unloaded();
    deleteLater();
    give_keys_back(opener_, this);
    return true;
}

void Form::set_key_preview(bool on)
{
    if (on == key_preview_) return;
    key_preview_ = on;
    if (on) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

bool Form::event(QEvent* e)
{
    if (e->type() != QEvent::KeyPress) std::erase(seen_key_events_, e);
    if (e->type() == QEvent::WindowDeactivate) {
        // By now the application's active window is the one taking over (none when
        // another program took it).
        QWidget* next = QApplication::activeWindow();
        activation_left_forms_ = isVisible() && next != this && !qobject_cast<Form*>(next);
    }
    // The form's own handlers (its keys, its closing, its activation) run inside the
    // error path: a failure is shown and the event counts as handled.
    bool handled = true;
    forms::run_guarded([&] {
        if (e->type() == QEvent::WindowActivate && loaded_ && !unloading_) {
            const bool from_form = !activation_left_forms_;
            activation_left_forms_ = false;
            if (from_form) form_activate();
        }
        handled = QWidget::event(e);
    });
    return handled;
}

void Form::keyPressEvent(QKeyEvent* e)
{
    if (is_plain_enter(e) && !e->isAutoRepeat()) {
        QWidget* target = KeyTarget::instance().target_of(e);
        if (!target) target = focusWidget();
        if (target && target != this && isAncestorOf(target) && forms::run_enter_rule(target)) {
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void Form::closeEvent(QCloseEvent* e)
{
    if (unloading_) { e->accept(); return; }
    e->ignore();
    unload();
}

void Form::hideEvent(QHideEvent* e)
{
    // Shown again later, the form is activated afresh whatever took over meanwhile.
    activation_left_forms_ = false;
    QWidget::hideEvent(e);
    emit hidden();
}

bool Form::eventFilter(QObject* watched, QEvent* e)
{
    bool consumed = false;
    if (forms::run_guarded([&] { consumed = form_event_filter(watched, e); })) return consumed;
    return e->type() == QEvent::KeyPress;
}

bool Form::form_event_filter(QObject* watched, QEvent* e)
{
    // Every new key press is announced by its ShortcutOverride, and a release ends it:
    // either one means the next press is a new event, even at the same address. Only this
    // window's keys count, and not while a key handler of the form runs: a key the handler
    // sends the form (the key legend hands back the key pressed in it) must not make the
    // form take the first key, still on its way to the parents, for a new one.
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && key_handlers_running_ == 0) seen_key_events_.clear();
    }
    if (key_preview_ && e->type() == QEvent::KeyPress && isVisible()) {
        QWidget* w = qobject_cast<QWidget*>(watched);
        // The same event object travels up to the parents when a control ignores it:
        // the form sees each key press once.
        const bool seen = std::find(seen_key_events_.begin(), seen_key_events_.end(), e) != seen_key_events_.end();
        if (w && !seen && (w == this || isAncestorOf(w)) && w->window() == this) {
            seen_key_events_.push_back(e);
            ++key_handlers_running_;
            // A key whose handler failed is shown as the error and goes no further.
            bool consumed = true;
            forms::run_guarded([&] { consumed = form_key_down(static_cast<QKeyEvent*>(e)); });
            --key_handlers_running_;
            if (consumed) return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

namespace forms {

void size_maximised_window(QWidget* window)
{
    if (!window || window->isVisible() || !(window->windowState() & Qt::WindowMaximized)) return;
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = parent ? parent->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    if (window->normalGeometry() == room) return;
    const Qt::WindowStates state = window->windowState();
    window->setGeometry(room);
    window->setWindowState(state);
}

namespace detail {
std::map<std::type_index, Form*>& registry()
{
    static std::map<std::type_index, Form*> r;
    return r;
}

void forget(Form* f)
{
    auto& r = registry();
    for (auto it = r.begin(); it != r.end(); ++it)
        if (it->second == f) { r.erase(it); return; }
}
}

void unload_all()
{
    auto& r = detail::registry();
    while (!r.empty()) {
        Form* f = r.begin()->second;
        r.erase(r.begin());
        f->hide();
        delete f;
    }
}

void open_in_place_of(Form* asker, const std::function<void()>& open)
{
    const QPointer<Form> self(asker);
    const QPointer<Form> enclosing = std::exchange(place_to_take(), self);
    bool failed = true;
    const auto settle = qScopeGuard([&] {
        const bool taken = place_to_take() != self;
        if (!taken) place_to_take() = enclosing;
        if (!self || self->is_unloading()) return;
        if (!failed) {
            // Opened without a form of its own coming up (another window, a form already
            // shown): the asker goes all the same.
            if (!taken) self->hide();
        } else if (!self->isVisible() && !other_form_visible(self)) {
            // A form that came up in its place went with the failure.
            self->show_modeless();
        }
    });
    open();
    failed = false;
}

bool other_form_visible(const QWidget* self)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != self && w->isVisible() && qobject_cast<Form*>(w)) return true;
    return false;
}

void close_other_windows(const QWidget* keep)
{
    // A form's own closing may bring up another window (the form it returns to): that one
    // is closed on the next round, and a window that will not go is hidden at the end.
    for (int round = 0; round < 8; ++round) {
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (w != keep && w->isVisible() && (type == Qt::Window || type == Qt::Dialog)) open << w;
        }
        if (open.isEmpty()) return;
        for (const QPointer<QWidget>& w : open) {
            if (!w || !w->isVisible()) continue;
            if (auto* f = qobject_cast<Form*>(w.data())) {
                if (!f->is_unloading()) f->unload();
            } else if (auto* d = qobject_cast<QDialog*>(w.data())) {
                d->reject();
            } else {
                w->close();
            }
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != keep && w->isVisible() && (type == Qt::Window || type == Qt::Dialog)) w->hide();
    }
}

namespace {

// Gives the Tab stop of an option group back to its chosen button once the focus has left
// the group (a button moved to by the arrows keeps it meanwhile, as the buttons arrange).
class GroupTabStop : public QObject {
public:
    explicit GroupTabStop(QButtonGroup* group) : QObject(group), group_(group)
    {
        for (QAbstractButton* b : group->buttons()) b->installEventFilter(this);
        QObject::connect(group, &QButtonGroup::buttonToggled, this, [this] { place(); });
        place();
    }
    void place()
    {
        const QList<QAbstractButton*> buttons = group_->buttons();
        if (buttons.isEmpty()) return;
        QAbstractButton* stop = group_->checkedButton() ? group_->checkedButton() : buttons.first();
        for (QAbstractButton* b : buttons) {
            const Qt::FocusPolicy p = b->focusPolicy();
            b->setFocusPolicy(b == stop ? Qt::FocusPolicy(p | Qt::TabFocus) : Qt::FocusPolicy(p & ~Qt::TabFocus));
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            QWidget* next = QApplication::focusWidget();
            auto* b = qobject_cast<QAbstractButton*>(next);
            if (!b || !group_->buttons().contains(b)) place();
        }
        return false;
    }

private:
    QButtonGroup* group_;
};

}

void tab_stop_on_chosen(QButtonGroup* group) { new GroupTabStop(group); }

void set_own_enter(QWidget* box, bool own) { box->setProperty("yb_own_enter", own); }

bool has_own_enter(const QWidget* box) { return box && box->property("yb_own_enter").toBool(); }

bool run_enter_rule(QWidget* target)
{
    QWidget* box = target;
    // The line edit inside a combo or spin box stands for its box.
    if (auto* p = target->parentWidget(); p && qobject_cast<QLineEdit*>(target) &&
        (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)))
        box = p;
    if (has_own_enter(box) || !box->isEnabled()) return false;
    if (qobject_cast<QPushButton*>(box) || qobject_cast<QToolButton*>(box)) {
        static_cast<QAbstractButton*>(box)->click();
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        if (return_pressed_connected(e)) return false;
    } else if (!qobject_cast<QComboBox*>(box) && !qobject_cast<QAbstractSpinBox*>(box) &&
               !qobject_cast<QCheckBox*>(box) && !qobject_cast<QRadioButton*>(box)) {
        return false;
    }
    // The next field in tab order, as the window's Tab reaches it (a form with key preview
    // sees the Tab; a date picker's Tab would only move between its day, month and year).
    QWidget* window = box->window();
    if (window->focusWidget() != box && !box->isAncestorOf(window->focusWidget())) box->setFocus(Qt::TabFocusReason);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(window, &tab);
    return true;
}
}
