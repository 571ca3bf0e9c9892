/*
 * Gives the account forms their shared field behaviour, mostly by hanging event filters and signal
 * handlers on a form's boxes. A filter sees an event before its box does and either consumes it or
 * lets it through. Filters made here are children of the box they watch, so the caller has nothing
 * to delete; the Kannada switch belongs to the parent it is given and keeps guarded pointers to
 * its boxes. The remaining functions query the books for a TIN or a state and steer the focus by
 * the answer.
 */
#include "screens/masters/account_form_aids.h"
#include "screens/common/local_typing.h"
#include "engine/common/mdl_messages.h"
#include "engine/app/session.h"
#include "engine/common/mdl_head_lookups.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_party_account.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QComboBox>
#include "screens/common/field_check_boxes.h"
#include "screens/common/form_keys.h"
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include "engine/masters/mdl_account_names.h"

namespace {

// A box that has been destroyed leaves a null pointer in the list, which matches no living object,
// so the lists need no tidying.
bool contains(const std::vector<QPointer<QWidget>>& list, const QObject* w)
{
    for (const auto& p : list)
        if (p == w) return true;
    return false;
}

// Swaps a key press for one 32 codes lower and sends that to the same box. The replacement passes
// through this filter again, but its code is 65 to 95, outside the tested range, so it goes
// through and the exchange ends after one round.
class ShiftDownFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        if (text.size() != 1 || text.at(0).unicode() < 97 || text.at(0).unicode() > 127) return false;
        // "a" (97) becomes "A" (65) and "{" (123) becomes "[" (91); a plain toUpper would leave
        // the brace as it is.
        const QChar lower(text.at(0).unicode() - 32);
        QKeyEvent replacement(QEvent::KeyPress, lower.toUpper().unicode(), k->modifiers(), QString(lower),
                              k->isAutoRepeat(), k->count());
        QCoreApplication::sendEvent(watched, &replacement);
        return true;
    }
};

class SelectOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) select_all_text(static_cast<QWidget*>(watched));
        return false;
    }
};

class EventHook : public QObject {
public:
    // The hook must hold a callable: it is run for every event without a test, and an empty
    // std::function throws.
    EventHook(std::function<bool(QEvent*)> hook, QObject* parent) : QObject(parent), hook_(std::move(hook)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override { return hook_(e); }

private:
    std::function<bool(QEvent*)> hook_;
};

}

void open_account_form(Form* f)
{
    try {
        style_form(f);
    } catch (const db::Error& e) {
        show_error(e);
    }
    // Outside the try, so the form is maximised and previews keys even when the styling failed.
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->set_key_preview(true);
}

bool is_enter_key(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

bool is_typed_character(const QKeyEvent* e)
{
    const QString typed = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Enter and Backspace carry text too, but control characters are not printable and so do not
    // count. Shift is not excluded, so capitals do.
    return plain && !typed.isEmpty() && typed.at(0).isPrint();
}

// Answering No to the duplicate question does not end the checks: the length is still asked about.
// Database errors are not caught here and reach the caller.
bool tin_questions_pass(QLineEdit* tin_box, qint64 own_hd_id)
{
    const auto holder = tin_used_by_other_head(session_books(), tin_box->text(), own_hd_id);
    if (holder &&
        ui::msg_box("Sorry Duplicate TIN. It is Being used for " + *holder +
                        ". Do You Want To Change It?",
                    ui::vbYesNo | ui::vbQuestion, "Notice") == ui::vbYes) {
        tin_box->setFocus();
        return false;
    }
    if (tin_box->text().size() != 11 &&
        ui::msg_box("TIN Does not contain 11 Digits,Want to Continue?", ui::vbYesNo, "Orvex") == ui::vbNo) {
        tin_box->setFocus();
        return false;
    }
    return true;
}

// After a database error neither the state nor the focus is touched. The combo has to be editable,
// since setEditText does nothing on a fixed list.
void take_state_of_place(const QString& place, QComboBox* state, QWidget* next)
{
    std::optional<QString> found;
    try {
        found = state_of_place(session_books(), place);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (found) {
        state->setEditText(*found);
        next->setFocus();
    } else {
        state->setFocus();
    }
}

// Row n of each list belongs to the same account, so a chosen name's row finds its place and id.
// `places` and `ids` may be null, `names` may not.
void fill_account_lists(const std::vector<AccountChoice>& choices, QListWidget* names, QListWidget* places,
                        QListWidget* ids)
{
    for (QListWidget* l : {names, places, ids})
        if (l) l->clear();
    for (const AccountChoice& c : choices) {
        names->addItem(c.name);
        if (places) places->addItem(c.place);
        if (ids) ids->addItem(QString::number(c.hd_id));
    }
}

void watch_events(QWidget* w, std::function<bool(QEvent*)> hook) { w->installEventFilter(new EventHook(std::move(hook), w)); }

void capitals_key_by_key(QLineEdit* box)
{
    // textEdited is not emitted by setText, so the rewrite does not call this again. setText sends
    // the caret to the end: "b" typed between "A" and "C" leaves it at 2, setText moves it to 3,
    // and it is put back to 2.
    forms::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int caret = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(caret);
    });
}

void recase_whole_text(QLineEdit* box, bool capitals)
{
    forms::connect(box, &QLineEdit::textChanged, box, [box, capitals](const QString& text) {
        const QString cased = capitals ? text.toUpper() : text.toLower();
        // setText emits textChanged again; the nested run finds the text already cased and stops
        // there. Without the comparison it would recurse without end.
        if (cased != text) box->setText(cased);
        box->end(false);
    });
}

void shift_down_small_codes(QLineEdit* box) { box->installEventFilter(new ShiftDownFilter(box)); }

void select_all_on_entry(QWidget* box) { box->installEventFilter(new SelectOnEntry(box)); }

KannadaTypingSwitch::KannadaTypingSwitch(std::vector<QWidget*> kannada_boxes, std::vector<QWidget*> english_boxes,
                                         std::vector<QWidget*> off_on_leaving, QObject* parent)
    : QObject(parent)
{
    for (QWidget* w : kannada_boxes) kannada_.push_back(w);
    for (QWidget* w : english_boxes) english_.push_back(w);
    for (QWidget* w : off_on_leaving) off_on_leaving_.push_back(w);
    // A box named in two lists is still watched once, as Qt moves a filter that is installed
    // again.
    for (auto* list : {&kannada_, &english_, &off_on_leaving_})
        for (const auto& w : *list)
            if (w) w->installEventFilter(this);
}

void KannadaTypingSwitch::switch_on() { local_typing::set(true); }

void KannadaTypingSwitch::switch_off() { local_typing::set(false); }

// The Kannada list is tested first, so a box in both lists switches typing on. The event always
// goes on to the box.
bool KannadaTypingSwitch::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (contains(kannada_, watched)) switch_on();
        else if (contains(english_, watched)) switch_off();
    } else if (e->type() == QEvent::FocusOut && contains(off_on_leaving_, watched)) {
        switch_off();
    }
    return false;
}

// The cast is valid for focus events only, so test the event type before calling this.
bool left_for_another_field(const QEvent* e)
{
    const auto reason = static_cast<const QFocusEvent*>(e)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void hide_list_on_leaving(QLineEdit* box, QListWidget* list)
{
    // The list may be destroyed before the box; the guarded pointer then turns null and the hook
    // does nothing.
    QPointer<QListWidget> guarded(list);
    watch_events(box, [guarded](QEvent* e) {
        // Moving into the list itself keeps it.
        if (e->type() == QEvent::FocusOut && guarded && left_for_another_field(e) &&
            QApplication::focusWidget() != guarded.data())
            guarded->hide();
        return false;
    });
}
