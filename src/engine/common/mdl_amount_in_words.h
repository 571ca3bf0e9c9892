#pragma once
#include "engine/platform/money.h"
#include <QString>

// An amount of rupees and paise in English words, in thousands, lakhs and crores,
// ending in " Only" ("One Thousand Ninety Nine Only"). Paise are cut to two digits,
// not rounded. The spacing of the words is kept as bills and cheques have always
// printed it, so a text can hold two spaces in a row ("Twenty  Only"). Above
// 999999999.99 the text is "Digit excced Maximum limit". A negative amount, which no
// bill or cheque carries, is spelled as its magnitude after "Minus ".
QString amount_in_words(Money amount);
QString amount_in_words(double amount);

// Pieces of the above: one digit (empty outside 1 to 9), two digits (0 to 99, so 5
// stands for "05") and three digits (100 to 999; empty for 0).
QString units_in_words(int digit);
QString tens_in_words(int two_digits);
QString hundreds_in_words(int three_digits);
