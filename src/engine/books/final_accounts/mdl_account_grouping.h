#pragma once
#include "engine/common/books.h"
#include <QString>

// Placing accounts into the groups the final accounts read (head_master.gr_id).
// Parties are classed by their type: parties we buy from (1) and creditor parties (6)
// into the sundry creditors, buyer parties (2) and debtor parties (5) into the sundry
// debtors. Everything here touches the books' firm's accounts only.

// Gives every party of the firm that has no group yet its group by type; with `reset`,
// every party of those types, also those grouped by hand. Returns the rows changed.
qint64 class_parties_by_type(const Books& b, bool reset);

inline constexpr const char* kSelectAccount = "Select Account";
inline constexpr const char* kOthersSubGroup = "Others";

enum class GroupingResult { saved, unknown_account, unknown_group, unknown_sub_group };

// Puts the firm's account of that name into the named group and the sub-group "Others",
// recording the user who changed it. Nothing is written unless the account, the group
// and the sub-group are all found.
GroupingResult save_account_group(const Books& b, const QString& account_name, const QString& group_name);
