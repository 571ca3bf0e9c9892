#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QObject;
class QWidget;

// Types a key sequence into the program's own focused widget as if the operator had
// pressed the keys. The text uses the usual key-sequence notation:
//   plain characters type themselves; "~" is Enter;
//   "+" Shift, "^" Ctrl, "%" Alt act on the token that follows ("+{END}", "^(ab)");
//   "(...)" groups characters under one modifier;
//   "{NAME}" or "{NAME n}" presses a named key n times ({TAB}, {END}, {HOME}, {LEFT 2},
//   {F1}..{F16}, {ENTER}, {ESC}, ...); "{c}" types a character that is otherwise special
//   ({~}, {+}, {{}, {}}).
// F11 and F12 switched an outside typing program on and off; local-language text is now
// typed through the desktop's input method, so those keys are accepted and not sent.
//
// The keys are queued and reach whichever widget has the focus when each is delivered,
// after the calling event handler has returned: an Enter handler can send "{TAB}" and
// return. With `wait` the keys are delivered before the call returns.
// A modifier with no token after it, or a repeat count above 256, throws
// std::invalid_argument and nothing is sent.
void send_keys(const QString& keys, bool wait = false);

// Enter (either Return key, without Ctrl or Alt) in this field moves to the next field by
// sending "{TAB}", as the fields of nearly every form do. A field that acts on Enter
// itself (a date box that completes its date first, a list) is left out, or gets its own
// event filter installed after this one (the later filter sees the key first).
void enter_sends_tab(QWidget* field);
// The same for every text box, masked box, combo box, date picker, spin box, check box and
// option button of a form.
void enter_sends_tab_for_fields(QWidget* form);

// Runs `chosen` when an item of the combo box is chosen while the box holds the focus: from
// its list, or with its arrow keys. A name typed into an editable box, which the box
// matches to an item of its list as the focus leaves it (a click on another field, Tab,
// Enter), is no choice: the focus stays where the operator sent it. `context` ends the
// connection.
void on_item_chosen(QComboBox* box, QObject* context, std::function<void()> chosen);
// The focus moves on to `next` (with none, to the next field in the tab order) when an
// item of the box is chosen as on_item_chosen tells it; a name typed whole leaves the focus
// where the operator sends it.
void move_on_when_chosen(QComboBox* box, QWidget* next = nullptr);
