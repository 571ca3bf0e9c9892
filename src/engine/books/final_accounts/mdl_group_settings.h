#pragma once
#include "engine/common/books.h"
#include <QString>
#include <vector>

// Group settings: where the groups that the books' firm's accounts use go in the final
// statements. Groups are shared by every firm, so a change applies to all of them.
namespace group_settings {

// The placement cells of a group's row as the grid shows them; an empty cell stands for a
// stored NULL and is written as 0.
struct Placement {
    QString pandl, balshtcr, crpos, balshtdr, drpos;
    bool operator==(const Placement&) const = default;
};

struct GroupRow {
    qint64 gid = 0;
    QString gnm;
    Placement placement;
};

// The groups that at least one account of the firm uses, by name.
std::vector<GroupRow> groups_in_use(const Books& b);

// A row after an edit: "To P&L" 1 empties both balance-sheet flags and positions; then a
// balance-sheet flag of 1 empties "To P&L".
Placement settle(Placement p);

// The test made before a character is added to the cell editor: a flag's text must read
// as 0 or 1, a position's must be empty or a whole number.
bool editor_text_acceptable(const QString& text, bool position);

// The test made when a row is stored: every flag reads as 0 or 1 (positions read as their
// leading whole number).
bool placement_valid(const Placement& p);

// Writes the whole row of group `gid` (an unknown id changes nothing).
void save_placement(const Books& b, qint64 gid, const Placement& p);

// Puts every standard group found by its name back to its standard placement and
// deletes the groups of the unused standard ids, in one transaction.
void restore_defaults(const Books& b);

}
