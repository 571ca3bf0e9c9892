#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include <QString>
#include <QStringList>
#include <vector>


// Account groups (group_master) and sub-groups (sub_group_master), common to all
// firms. The final accounts place an account by its group's placement columns.

// Group ids that code uses by number. They are fixed by the order in which the
// first firm's creation adds the standard groups (standard_account_groups()).
namespace group_ids {
constexpr qint64 direct_expenses = 9;
constexpr qint64 direct_incomes = 10;
constexpr qint64 indirect_expenses = 15;
constexpr qint64 sundry_creditors = 21;
constexpr qint64 sundry_debtors = 22;
constexpr qint64 others = 24;
constexpr qint64 non_grouped_credit = 25;
constexpr qint64 non_grouped_debit = 26;
}

// The account a sale's discounts are debited to: an indirect expense (group 15), so that
// the profit and loss account takes each discount off the profit once.
inline constexpr const char* kSalesDiscountAccount = "Discount In Sales";

struct GroupPlacement {
    QString gnm;
    int pandl = 0;
    int balshtcr = 0;
    int crpos = 0;
    int balshtdr = 0;
    int drpos = 0;
};

// The standard groups in the order the first firm's creation adds them. The rows
// with an empty name only reserve their ids and are deleted right afterwards, so
// every named group keeps its fixed id (its 1-based position here).
const std::vector<GroupPlacement>& standard_account_groups();

// Lookups, each returning its answer.
qint64 group_id_by_name(const Books& b, const QString& name);       // found_group_id; 0 when none
qint64 sub_group_id_by_name(const Books& b, const QString& name);   // found_sub_group_id; 0 when none
qint64 group_id_of_head(const Books& b, qint64 hd_id);              // found_group_id of the firm's account; 0 when none or no group
QString group_name_by_id(const Books& b, qint64 gid);               // found_group_name; "" when none

// The same lookup added to a step's reads (one wait for all): `id` is set as its rows are
// taken.
void read_group_id_by_name_with(ReadsTogether& reads, const QString& name, qint64& id);

// Rows behind the list fillers.
QStringList group_list_names(const Books& b);       // every group but 25 and 26, by name
QStringList sub_group_list_names(const Books& b);   // by name
QStringList ungrouped_head_names(const Books& b);   // the firm's accounts with tp > 2, named, no group; by name
// The same two lists read with a step's other reads (one wait for all).
void read_group_list_names_with(ReadsTogether& reads, QStringList& names);
void read_sub_group_list_names_with(ReadsTogether& reads, QStringList& names);

// Writers. The name is stored and matched without leading and trailing spaces.
void add_group(const Books& b, const QString& name, int pandl, int balshtcr, int crpos, int balshtdr, int drpos);
void update_group_placement(const Books& b, const QString& name, int pandl, int balshtcr, int crpos, int balshtdr,
                            int drpos);
