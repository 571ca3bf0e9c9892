#pragma once
#include "engine/common/books.h"
#include <QString>
#include <vector>

// Line numbers and the order within a line: the round of the agents' accounts that the
// purchase lists follow.

struct LineRow {
    qint64 hd_id = 0;
    qint64 ln_no = 0;
    qint64 ln_ordr = 0;
    QString name;
    QString place;
};

// Gives line 0 and order 0 to every account (of every firm) that has no line number.
void set_missing_line_numbers(const Books& b);
// Whether the current firm has any account at all (every account has a line once
// set_missing_line_numbers has run).
bool firm_has_line_numbers(const Books& b);
// The current firm's accounts but system accounts (tp 100) and accounts made by name
// (tp 3), by line number and then by order within the line.
std::vector<LineRow> line_rows(const Books& b);

// Writes each row's line number and order to its account, in one transaction.
void update_line_numbers(const Books& b, const std::vector<LineRow>& rows);
