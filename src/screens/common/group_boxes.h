#pragma once
#include "engine/common/mdl_groups.h"

class QComboBox;
class QListWidget;
class QWidget;

// The groups' lists and checks at the forms' boxes.

// The fillers empty the box and set its font only when there is at least one row,
// so an empty result leaves the box as it was.
void fill_group_list(QComboBox* box);
// The same from the names read (read_group_list_names_with).
void fill_group_list(QComboBox* box, const QStringList& names);

void fill_group_list(QListWidget* box);

void fill_sub_group_list(QComboBox* box);

void fill_sub_group_list(QListWidget* box);

void fill_ungrouped_heads(QComboBox* box, qint64 fid);

void fill_ungrouped_heads(QListWidget* box, qint64 fid);

// Refuses a group that was typed rather than chosen: 0 shows "Invalid Group!Select
// From the List", puts the focus into the box and gives false.
bool require_group_from_list(qint64 gid, QWidget* box);
