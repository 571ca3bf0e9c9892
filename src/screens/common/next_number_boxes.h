#pragma once
#include "engine/common/mdl_next_numbers.h"

class QLineEdit;

// A duplicate told at its box.

// As value_exists; on a duplicate it also says "Duplicate Entry.    " and selects the
// box's text with the focus in it.
bool is_duplicate_entry(const QString& table, const QString& column, const QString& value, QLineEdit* box);
