#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class Form;
class QComboBox;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QWidget;
struct AccountChoice;

// What the account forms share: the keyboard aids of their fields, their opening and
// their checks of a party's TIN and state.

// The common opening of an account form: styled and emptied (a failure shown), maximised,
// keys previewed.
void open_account_form(Form* f);
bool is_enter_key(const QKeyEvent* e);
// A plain printable character typed (no Ctrl, Alt or Meta).
bool is_typed_character(const QKeyEvent* e);

// The TIN questions of a registered dealer's save: another account of the firm with the
// same TIN ("Do You Want To Change It?" Yes stops), then a TIN not 11 characters long as
// typed (No stops). Stopped: the focus is in the TIN box and false is returned.
bool tin_questions_pass(QLineEdit* tin_box, qint64 own_hd_id);
// The state of a place chosen from its list: the state an earlier account of that place
// has goes into `state` and the focus to `next`; without one the focus goes to `state`.
void take_state_of_place(const QString& place, QComboBox* state, QWidget* next);

// Fills a type-ahead list and its hidden place and id lists, entry for entry.
void fill_account_lists(const std::vector<AccountChoice>& choices, QListWidget* names, QListWidget* places,
                        QListWidget* ids);

// Runs `hook` for each event the widget receives, before the widget; the event is
// consumed when the hook returns true.
void watch_events(QWidget* w, std::function<bool(QEvent*)> hook);

// A focus-out event that moved the focus to another field of the window: another window
// taking the focus (a message box, a list popping up) is no leaving.
bool left_for_another_field(const QEvent* e);
// A type-ahead list left behind when its box passes the focus to another field (Enter
// moves on) hides, so it does not cover the field the cursor went to.
void hide_list_on_leaving(QLineEdit* box, QListWidget* list);

// Each typed character goes in as its capital; the caret stays where it is.
void capitals_key_by_key(QLineEdit* box);
// After every change, typed or set, the whole text is rewritten in capitals (or small
// letters) and the caret goes to the end.
void recase_whole_text(QLineEdit* box, bool capitals);
// The buyer code of the details editor: a typed character of code 97 to 127 goes in as
// the character 32 codes lower ("a" -> "A", "{" -> "[").
void shift_down_small_codes(QLineEdit* box);
// Entering the box selects its whole text, so typing replaces it.
void select_all_on_entry(QWidget* box);

// Kannada typing follows the focus: entering a Kannada box switches it on, entering one
// of the English boxes that follow a Kannada box (or leaving a box that switches off on
// leaving) switches it off. The state is the typing switch's own (local_typing), shared
// by the account forms; the desktop's input method does the typing itself.
class KannadaTypingSwitch : public QObject {
public:
    KannadaTypingSwitch(std::vector<QWidget*> kannada_boxes, std::vector<QWidget*> english_boxes,
                        std::vector<QWidget*> off_on_leaving, QObject* parent);
    static void switch_on();
    static void switch_off();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<QPointer<QWidget>> kannada_, english_, off_on_leaving_;
};
