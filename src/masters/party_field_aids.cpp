/*
 * Attaches typing helpers to Qt input boxes through event filters and signal connections, and
 * fills parallel account lists. The small filters are children of the box they watch and go with
 * it. KannadaTypingSwitch instead watches many boxes from one object and keeps its state in
 * g().local_typing_on, which its instances share. A filter sees an event before the box does, and
 * returning true keeps it from the box.
 */
#include "masters/party_field_aids.h"
#include "common/app_state.h"
#include "common/mdl_field_checks.h"
#include "common/mdl_send_keys.h"
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include "masters/mdl_account_names.h"

namespace {

bool contains(const std::vector<QPointer<QWidget>>& list, const QObject* w)
{
    for (const auto& p : list)
        if (p == w) return true;
    return false;
}

class ShiftDownFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        // 'a' (97) goes on as 'A' (65), '{' (123) as '[' (91). The replacement passes this same
        // filter again; its code, at most 95, lies under 97, which stops an endless loop.
        if (text.size() != 1 || text.at(0).unicode() < 97 || text.at(0).unicode() > 127) return false;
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
    EventHook(std::function<bool(QEvent*)> hook, QObject* parent) : QObject(parent), hook_(std::move(hook)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override { return hook_(e); }

private:
    std::function<bool(QEvent*)> hook_;
};

}

// Row n of each list belongs to the same choice. places and ids may be null; names may not once
// there is a choice.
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
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText moves the caret to the end, so its place is read first: a b typed between A and
        // C leaves it after the B.
        const int caret = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(caret);
    });
}

void recase_whole_text(QLineEdit* box, bool capitals)
{
    // textChanged fires for setText too, so text set by the program is recased as well; the nested
    // call finds the case already right and goes no deeper.
    QObject::connect(box, &QLineEdit::textChanged, box, [box, capitals](const QString& text) {
        const QString cased = capitals ? text.toUpper() : text.toLower();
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
    // A box in two lists still calls this filter once per event, as Qt does not install the same
    // object twice.
    for (auto* list : {&kannada_, &english_, &off_on_leaving_})
        for (const auto& w : *list)
            if (w) w->installEventFilter(this);
}

// F11 was the outside typing program's switch; send_keys accepts it and sends nothing,
// so the keys the fields send stay in step with local_typing_on.
void KannadaTypingSwitch::switch_on()
{
    if (g().local_typing_on) return;
    send_keys("{F11}");
    g().local_typing_on = true;
}

void KannadaTypingSwitch::switch_off()
{
    if (!g().local_typing_on) return;
    send_keys("{F11}");
    g().local_typing_on = false;
}

bool KannadaTypingSwitch::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // Qt reports leaving before entering, so going from an off_on_leaving box to a Kannada one
        // switches off, then on.
        if (contains(kannada_, watched)) switch_on();
        else if (contains(english_, watched)) switch_off();
    } else if (e->type() == QEvent::FocusOut && contains(off_on_leaving_, watched)) {
        switch_off();
    }
    return false;
}
