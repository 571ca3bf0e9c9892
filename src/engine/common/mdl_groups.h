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

// The accounts the postings make by name for what the firm gains or loses itself: a sale's
// discounts, the small closing balances written off at the year's end (discounts received
// on the credit side, allowed on the debit side) and the bills' rounding to the rupee.
// Each is an indirect expense (group 15), made there whatever group the posting that makes
// it asks for, so that the profit and loss account takes its balance once, on whichever
// side it falls, and the finalisation closes it; in "Others" or in no group it would stand
// on the balance sheet and the profit would leave it out.
inline constexpr const char* kSalesDiscountAccount = "Discount In Sales";
inline constexpr const char* kWriteOffAccount = "Discount and Rebates";
inline constexpr const char* kRoundOffAccount = "Round Off Account";
const QStringList& profit_and_loss_account_names();
// The group an account of that name is made in: the indirect expenses for the accounts
// above (the name compared without regard to case, as the database compares it), `asked`
// for any other.
qint64 group_of_new_account(const QString& name, qint64 asked);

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
