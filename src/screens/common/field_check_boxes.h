#pragma once
#include "engine/common/mdl_field_checks.h"
#include <QString>

class Grid;
class QWidget;

// The shared checks of entry fields. Each shows its own message and returns whether the
// field passed; the caller stops (a save, a key) when it did not. A refused field gets the
// focus back with its text selected, so the next typing replaces it.

// The text of a text box, masked box, combo box, multi-line box, spin box or date picker.
// Any other control throws std::invalid_argument.
QString control_text(const QWidget* control);

// Passes when the text, without its surrounding spaces, is not empty; otherwise
// "Enter " + caption (Error) and the focus goes to the control.
bool check_required_field(QWidget* control, const QString& caption);
// Passes when the text reads as a date; otherwise "Enter Valid Date" (Notice). The focus
// is not moved.
bool check_valid_date(QWidget* control);
// As check_valid_date, but the form turns black while "Enter Valid Date" (Error) shows and
// stays light pink afterwards; the focus goes to the control.
bool check_valid_date_tint_form(QWidget* control, QWidget* form);
// Passes when the control is a text box holding a number. A text box holding anything
// else: "Only Numbers are Allowed in <caption> Column" with the same tint as above. Any
// other control fails silently.
bool check_numeric_column(QWidget* control, const QString& caption, QWidget* form);
// Passes while the text is shorter than the limit (called before a typed key is added);
// at the limit "Sorry,You have Reached Maximum allowed Characters" (Notice).
bool check_max_length(QWidget* text_box, int limit);

// Filters the characters typed into a line edit or combo box with filter_keypress as they
// are typed ("Chr" types capitals). Enter, Tab, Esc and Ctrl or Alt combinations pass
// untouched: the field's own Enter handling comes first.
void apply_key_filter(QWidget* field, const QString& kind);

// Selects the whole text of a text box (or a combo box's edit), so typing replaces it.
void select_all_text(QWidget* text_box);
// Selects the text of whichever field has the focus, by sending Home then Shift+End.
void select_text_by_keys(QWidget* control = nullptr);

// A warning's backdrop: the form's background is kept in saved_form_color and turned
// black; restore_form_color puts the kept colour back (one colour is kept: a second
// darken_form before the restore keeps black).
void darken_form(QWidget* form);
void restore_form_color(QWidget* form);

// Lines a box up with a grid column: the box takes the column's width and stands at the
// column's left edge plus `offset` twips; the column becomes the grid's current column.
void place_textbox_over_grid_cell(Grid* grid, int col, QWidget* text_box, int offset);

// Boxes whose value is stored as a number. The box takes only keys that keep its text the
// start of a number of its kind. A character that is no part of a number (a letter, a
// space, a comma) is dropped without a word. A minus, a point or a digit that would not
// keep the text a number of the kind changes the figure, so it is refused with a notice
// naming the field (ui::refusal_notice, title "Notice"), which takes none of the keys
// typed after it; the text stays as it was:
//   a second point: "Only Numbers are Allowed in <caption> Column";
//   a point in a box of whole numbers: "Only Whole Numbers are Allowed in <caption> Column";
//   a minus where the figure cannot be negative, or anywhere but first:
//     "Negative Values are not Allowed in <caption> Column" and
//     "Only Numbers are Allowed in <caption> Column";
//   a digit beyond the box's places: "Only 2 Decimal Places are Allowed in <caption> Column".
// An Alt combination that reaches the box (a shortcut no button took) types nothing.
// A save calls check_number_box(es) for text that arrived otherwise (a paste): a text that
// does not read in full as a number of the box's kind is refused with the message the
// key would have had ("Only Numbers are Allowed in <caption> Column" for a minus or a
// point alone), as check_numeric_column refuses (the form darkened behind the message and
// tinted afterwards), the text selected and the focus in the box; nothing is then stored
// as 0 or cut short.
//   Count: whole numbers;  Amount, Weight, Rate: at most one decimal point.
// `caption` names the field in the refusal; `allow_negative` lets a leading minus in.
// `places` is the most digits the box takes after the point, so that what it shows is
// what is stored: no more than its column keeps or its value is shown with. Left out,
// an Amount takes 2 (amounts are kept and shown to the paisa), a Rate or a Weight 4 (a
// money value's ten-thousandth); a box whose value shows with two decimals ("00.00")
// passes 2, a box of kilograms a bag 3.
void make_number_box(QWidget* box, NumberKind kind, const QString& caption, bool allow_negative = false,
                     int places = -1);
// Makes a number box a plain text box again (a screen whose box holds a text where its
// family's holds a number).
void clear_number_box(QWidget* box);
bool is_number_box(const QWidget* box);
// The digits a number box takes after the point; -1 for any other control.
int number_box_places(const QWidget* box);
// Empty passes (the form's own required-field check decides whether empty is allowed).
bool check_number_box(QWidget* box);
// Every number box inside `container` (a form or a frame), in tab order, but a grid's
// closed cell editor; stops at the first refused one.
bool check_number_boxes(QWidget* container);
// A key typed for a number box into a control that takes keys before the box itself
// opens (a grid cell whose editor the key opens): `typed` goes into `text` at `at`.
// Returns the characters to take, as the box's own filter would take them: empty for a
// key dropped without a word or refused (the refusal notice then shows on `control`).
QString take_number_key(QWidget* control, const QString& text, int at, const QString& typed, NumberKind kind,
                        bool allow_negative, int places, const QString& caption);
// A text box (or an editable combo box) takes at most `length` characters, counted as
// the column counts them (a character beyond the basic plane is one): typing stops there
// and a paste is cut there (a box already held shorter stays so). limit_to_column applies
// a column's declared length (column_length; a column without a length leaves the box as
// it is).
void limit_length(QWidget* box, int length);
void limit_to_column(QWidget* box, const QString& table, const QString& column);
