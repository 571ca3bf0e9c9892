#pragma once
#include "engine/platform/guard.h"
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

class QButtonGroup;
class QEventLoop;
class QKeyEvent;

// A window with the old forms lifecycle: loaded (form_load ran once), shown or hidden,
// activated (form_activate each time it becomes the active form), unloaded
// (form_unload may refuse; then the form is destroyed). One instance per class lives
// in the registry (forms::get<T>()); a hidden form keeps its contents.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    void load();                 // runs form_load once
    bool is_loaded() const { return loaded_; }
    void show_modeless();
    // Shows the form and returns when it has been hidden or unloaded.
    void show_modal();
    bool is_modal_open() const { return modal_loop_ != nullptr || in_modal_; }
    // Runs form_unload; unless refused, hides and destroys the form. Returns false when refused.
    bool unload();
    bool is_unloading() const { return unloading_; }

    // Key preview: the form sees every key of its controls first (form_key_down).
    void set_key_preview(bool on);
    bool key_preview() const { return key_preview_; }

    // QObject::connect, over QObject's own for every form: the slot runs inside the error
    // path (engine/platform/guard.h), so no failure of a handler leaves it.
    template <typename... A>
    static QMetaObject::Connection connect(A&&... a)
    {
        return forms::connect(std::forward<A>(a)...);
    }

signals:
    void unloaded();
    void hidden();

protected:
    virtual void form_load() {}
    // Runs when the form becomes the program's active form: its first showing, and each
    // return to it from another form. Closing a message box or a small dialog (anything
    // that is not a Form), or coming back from another program, does not count.
    virtual void form_activate() {}
    virtual void form_unload(bool& cancel) {}
    // With key preview on: a key pressed in any control of the form. Return true when
    // the form consumed it.
    virtual bool form_key_down(QKeyEvent* e) { return false; }

    bool event(QEvent* e) override;
    // The runtime's keys that no control and no form_key_down consumed: Enter in a field
    // moves to the next field, Enter on a command button presses it.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // The form's filter of the events of what it watches (its controls, and with key
    // preview every key): runs inside the error path. A form's own filter overrides this
    // (never eventFilter) and passes on to its base's.
    virtual bool form_event_filter(QObject* watched, QEvent* e);

private:
    // Qt's filter: form_event_filter inside the error path; a key whose filtering failed
    // goes no further.
    bool eventFilter(QObject* watched, QEvent* e) final;
    bool loaded_ = false;
    bool unloading_ = false;
    bool key_preview_ = false;
    bool in_modal_ = false;
    QEventLoop* modal_loop_ = nullptr;
    // The control (or window) of another window that had the keys when this form was shown
    // modeless: it takes them again when this form is unloaded.
    QPointer<QWidget> opener_;
    // The key presses this form has seen that may still be on their way up to the parents
    // (a handler may send the form a key of its own meanwhile).
    std::vector<const QEvent*> seen_key_events_;
    int key_handlers_running_ = 0;
    // Set when the window lost the activation to a message box, a dialog or another
    // program: coming back from one of those is not an activation of the form.
    bool activation_left_forms_ = false;
    // The control the form's first showing gave the keys to (what its load chose; none
    // when Qt chose the first of the Tab order), for the form shown again.
    QPointer<QWidget> first_keys_;
    bool shown_before_ = false;
    // Called as the form shows: notes the first showing's control, or at a later showing
    // gives the keys back to it when they were left on a command button (the Home or menu
    // button that sent the form away), so the form opened again takes its keys as at first.
    void keys_as_at_first_showing(bool again);
};

namespace forms {

namespace detail {
std::map<std::type_index, Form*>& registry();
void forget(Form* f);
}

// The one loaded instance of T, loading it (constructor + form_load) on first use. A form
// not yet loaded has `prepare(f)` run between its construction and its load (a form opened
// with a request is handed it there); a loaded form is returned as it is.
template <typename T, typename Prepare>
T* get(Prepare&& prepare)
{
    auto& r = detail::registry();
    auto it = r.find(std::type_index(typeid(T)));
    if (it != r.end()) return static_cast<T*>(it->second);
    T* f = new T();
    r[std::type_index(typeid(T))] = f;
    try {
        prepare(f);
        f->load();
    } catch (...) {
        // A form whose load failed is not kept half-loaded: the next use loads it afresh.
        detail::forget(f);
        f->hide();
        f->deleteLater();
        throw;
    }
    return f;
}

template <typename T>
T* get()
{
    return get<T>([](T*) {});
}

// The loaded instance of T, or nullptr.
template <typename T>
T* find()
{
    auto& r = detail::registry();
    auto it = r.find(std::type_index(typeid(T)));
    return it == r.end() ? nullptr : static_cast<T*>(it->second);
}

// The objects under `parent` of the C++ class T (or one derived from it), for a helper
// class of the program declared without Q_OBJECT: QObject's findChildren<T*> tells the
// class by its meta-object, and for such a class takes every object under `parent` for one.
template <typename T>
QList<T*> children_of_class(const QObject* parent, Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    QList<T*> out;
    for (QObject* o : parent->findChildren<QObject*>(options))
        if (auto* t = dynamic_cast<T*>(o)) out << t;
    return out;
}

// Unloads every loaded form (end of program, tests).
void unload_all();

// Opens another screen in place of `asker` (a form that hands over to the screen it opens):
// the asker goes when a form that `open` shows comes up in its place, or when `open` ends
// without a failure. An opening that fails (a form whose load failed never comes up)
// leaves the asker shown with the keys, or shows it again when a form that came up
// meanwhile has gone; the failure goes on to the caller's error path.
void open_in_place_of(Form* asker, const std::function<void()>& open);

// Whether a form other than `self` is showing: a hub form that hides itself for a working
// form comes back when nothing took its place, and a sign-in closed with no other window
// open ends the program.
bool other_form_visible(const QWidget* self);

// Closes every window on screen but `keep`, whatever opened it: each form is unloaded as
// its own closing does it (a form that refuses, or that its closing brings up, goes too),
// dialogs and previews are dismissed, other windows closed. The way out of a firm leaves
// only the window it leads to.
void close_other_windows(const QWidget* keep);

// A window that asks to be maximised takes the free area of its screen as its own size as
// well, before it is first shown: where the window manager leaves the maximised state alone
// (or there is none) the window still shows whole at the screen's size, never at the
// small size its layout would give it. Forms and previews call it as they show.
void size_maximised_window(QWidget* window);

// The runtime's Enter, for every form:
//  - in a field (text box, masked box, combo box, spin box or date picker, check box,
//    option button) it moves to the next field in tab order, as a Tab does;
//  - on a command button it presses the button, once per key press;
// unless the key has an action of its own: a box marked with set_own_enter, a line edit
// whose returnPressed is connected, a key that the form's form_key_down or a control's
// own handling consumed. That action then runs and nothing else. Lists and grids keep
// their own Enter.
void set_own_enter(QWidget* box, bool own = true);
bool has_own_enter(const QWidget* box);
// Enter or Return, pressed without Ctrl, Alt or Meta: the key the runtime moves on.
bool is_enter_key(const QKeyEvent* e);

// The option buttons of an exclusive group are one stop of the Tab chain, and Tab (or
// Shift+Tab) comes to the chosen one, or to the first when none is chosen, whichever
// button the arrow keys moved to last and whatever an earlier entry had chosen.
void tab_stop_on_chosen(QButtonGroup* group);

// Carries out the runtime's Enter for a key pressed in `target` (a control of a form);
// returns whether it did anything. Form::keyPressEvent calls it for the Enter that no
// one consumed.
bool run_enter_rule(QWidget* target);

}
