#pragma once
#include <QString>

// The checks of typed text that the entry fields make (their boxes: screens/common/field_check_boxes.h).

// The kinds of number a number box holds (see make_number_box).
enum class NumberKind { Count, Amount, Weight, Rate };

// The key filter of number, amount, letter and choose-only fields. Returns the key to keep
// or 0 to drop it; Backspace (8) is always kept.
//   "Num": digits;  "Amt": digits and ".";  "Chr": space and letters, `key_ascii` itself
//   turned into its capital;  "Cbo": nothing;  any other kind: every key (the result is
//   the capital, `key_ascii` is left as it was).
// Kinds are compared exactly, letter case included.
int filter_keypress(int& key_ascii, const QString& kind);

// A number as an amount or count field holds it: optional sign, digits (grouping commas
// allowed between them) and at most one decimal point; spaces around are ignored.
bool text_is_number(const QString& text);

// Whether `text` reads in full as a number of that kind: "12", "12.5", ".5", "12.";
// not "", ".", "1.2.3", "abc12", "1,250" (spaces around are ignored).
bool text_is_number_of_kind(const QString& text, NumberKind kind, bool allow_negative);

// The digits after the point a number box of the kind takes when its maker names none:
// amounts are kept and shown to the paisa; rates and weights to the ten-thousandth a money
// value keeps; counts none.
int default_number_places(NumberKind kind);
// Why a number box refuses its text as it would stand with a key typed in (see
// make_number_box for the texts); empty when the text is still the start of a number of the
// box's kind with at most `places` digits after the point.
QString refused_number_text(const QString& text, NumberKind kind, bool allow_negative, int places, const QString& caption);
// What a number box makes of `typed` typed at `at` over `selected` characters of `text`:
// the characters it takes (a character that is no part of a number is dropped without a
// word; empty: none), or the refusal to show.
struct NumberKey {
    QString kept;
    QString refusal;
};
NumberKey judge_number_key(QString text, int at, int selected, const QString& typed, NumberKind kind,
                           bool allow_negative, int places, const QString& caption);
// A column's declared length (0 when it has none).
int column_length(const QString& table, const QString& column);
