#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QString>


// The number at the start of a text, as the forms read a typed amount: spaces are
// skipped, reading stops at the first character that cannot continue the number (a
// grouping comma, a second point, a letter), and a text that does not begin with a
// number reads as 0. Held to four decimals.
Money read_leading_number(const QString& text);
// The same number as a weight in kilograms.
Weight read_leading_weight(const QString& text);
// The same number as a whole number: its fraction dropped, or rounded by `rounding`
// ("12A" -> 12, "5.7" -> 5, or 6 rounded).
qint64 read_leading_whole_number(const QString& text, Money::Rounding rounding = Money::Rounding::Truncate);

// "00.00": two decimals and at least two digits before the point, no grouping, "-" in
// front of a negative amount (5.5 -> "05.50", -12.5 -> "-12.50", 1234.5 -> "1234.50").
// `rounding` decides an exact half of the third decimal; the sign follows the rounded
// amount, so -0.004 shows as "00.00".
QString format_00_00(Money amount, Money::Rounding rounding = Money::Rounding::HalfAwayFromZero);
// The same of a weight's kilograms.
QString format_00_00(Weight kg);
// "0.00": two decimals and at least one digit before the point (5.5 -> "5.50", 0 -> "0.00",
// -0.5 -> "-0.50"); an exact half of the third decimal rounds away from zero.
QString format_0_00(Money amount);

// "00.0" of a weight: one decimal and at least two digits before the point (5.5 ->
// "05.5", 147.7 -> "147.7", -3 -> "-03.0"); an exact half of the second decimal rounds
// away from zero.
QString format_00_0(double value);
QString format_00_0(Weight value);

// ".00": two decimals, no grouping and no digit forced before the point, "-" in front of
// a negative amount (0.5 -> ".50", 1234.5 -> "1234.50", -0.5 -> "-.50", 0 -> ".00").
// Rounding is half away from zero.
QString format_dot_00(Money amount);
// ".0": one decimal and no digit forced before the point (0.5 -> ".5", 0 -> ".0",
// 1234.56 -> "1234.6", -0.5 -> "-.5"); an exact half rounds away from zero.
QString format_dot_0(Money value);

// The general number text: no grouping and no trailing zeros after the point
// (1234.5, 12, -0.25), up to money's four decimals.
QString plain_number_text(Money value);
// A weight or count as Str() wrote it: up to fifteen significant digits, no trailing zeros.
QString plain_number_text(double value);
QString plain_number_text(Weight value);

// An amount as bills and lists show it: `decimals` places, the Indian grouping of the
// digits before the point (12,34,567.89) when `grouping` is on, a "0" before the point
// of an amount below 1 only when `leading_digit` is on, and " - " in front of a
// negative amount unless `no_minus` is on. Rounding is half away from zero.
QString format_amount(Money value, int decimals = 2, bool leading_digit = true, bool no_minus = false,
                      bool grouping = true);
// A box's or cell's text, read with read_leading_number first.
QString format_amount(const QString& value, int decimals = 2, bool leading_digit = true,
                      bool no_minus = false, bool grouping = true);
QString format_amount(double value, int decimals = 2, bool leading_digit = true, bool no_minus = false,
                      bool grouping = true);

// A weight's magnitude as whole quintals (100 kg) and the kilograms left, 0 or more and
// below 100. The weight is first rounded to `decimals` places (0..4, half away from
// zero) and then split, so the kilograms are never 100 however the weight is shown to
// those places: a sum of bag weights that comes to 2699.9999999999995 kg is 27 and 0.
struct QuintalSplit {
    double quintals = 0;
    double kg = 0;
};
QuintalSplit split_quintals(double weight_kg, int decimals);
// The same of an exact weight: whole quintals and the kilograms left, exactly.
struct WeightSplit {
    qint64 quintals = 0;
    Weight kg;
};
WeightSplit split_quintals(Weight weight, int decimals);

// A weight in kilograms split into whole quintals and the kilograms left over, and
// written as "123-45.6": weight_quintals, weight_quintals_count, weight_kg and
// weight_kg_rest are the magnitude's parts, to the ten-thousandth of a kilogram;
// weight_text has a "-" in front of a negative weight. The text is split from the weight
// to its one shown decimal: 199.97 kg is 1 quintal and 99.97 kg but shows as 2-00.0.
struct QuintalWeight {
    double weight_quintals = 0;
    int weight_quintals_count = 0;
    double weight_kg = 0;
    double weight_kg_rest = 0;
    QString weight_text;
};
QuintalWeight weight_in_quintals(double weight_kg);
QuintalWeight weight_in_quintals(Weight weight);
// Its weight_text.
QString weight_to_quintals(double weight_kg);
QString weight_to_quintals(Weight weight);

// First letter of every blank-separated word capital, the others small; the blanks stay
// as they are (" new  TRADERS" -> " New  Traders").
QString proper_case(const QString& text);

// Proper case word by word, keeping a word in capitals when its last character is
// unchanged by upper-casing (SRI ram -> SRI Ram, abc1 -> ABC1).
QString proper_case_words(const QString& text);

// Leaves out every space that begins the text or follows another space.
QString collapse_spaces(const QString& text);
// Rids a name or address of signs for the e-return files and the party clean-up:
// m/s. ram & sons (hubli) -> Ms Ram And Sons Hubli.
QString strip_special_chars(const QString& text);

// Cleans the name, place and address lines of every party account (Sundry Creditors
// and Sundry Debtors) of the books' firm with strip_special_chars, in one
// transaction (the menu then reports "Details Saved Successfully.").
void clean_party_names(const Books& b);
