#pragma once
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QString>

// The texts a printed bill's rows carry.
namespace bill {

// 1234.5 kg -> "12-34.50"; quintals, "-", kilograms "00.00".
QString weight_print_text(double kg);
QString weight_print_text(Weight kg);
// Indian grouping, two decimals, " - " before a negative amount: 123456.5 -> "1,23,456.50".
QString amount_print_text(Money m);
// The grand total in words, every word capitalised.
QString words_print_text(Money grand);

}
