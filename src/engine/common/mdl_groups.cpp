/*
 * Reads and writes the account groups and sub-groups, and decides the group of accounts that are
 * made by name. Queries wanted both alone and among a step's other reads are kept in one place, so
 * both ways give the same answer. The joined readers write through references when their rows are
 * taken, not when they are called.
 */
#include "engine/common/mdl_groups.h"
#include "engine/platform/operator_seam.h"

const std::vector<GroupPlacement>& standard_account_groups()
{
    // Each row gives the name, pandl, balshtcr, crpos, balshtdr and drpos. A new group belongs at
    // the end: a row put in or taken out earlier would shift the later positions away from the
    // group_ids constants, such as "Indirect Expenses" at 15 and "Sundry Debtors" at 22.
    static const std::vector<GroupPlacement> groups = {
        {"Bank Accounts", 0, 0, 0, 1, 5},
        {"", 0, 0, 0, 0, 0},
        {"Bank OD A/C", 0, 1, 4, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"Capital Account", 0, 1, 1, 0, 0},
        {"Current Assets", 0, 0, 0, 1, 3},
        {"Current Liabilities", 0, 1, 2, 0, 0},
        {"Deposits(Asset)", 0, 0, 0, 1, 2},
        {"Direct Expenses", 1, 0, 0, 0, 0},
        {"Direct Incomes", 1, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"Fixed Assets", 0, 0, 0, 1, 1},
        {"Indirect Expenses", 1, 0, 0, 0, 0},
        {"Investments", 0, 0, 0, 1, 4},
        {"Loans And Advances(Asset)", 0, 0, 0, 1, 6},
        {"Loans(Liabilities)", 0, 1, 2, 0, 0},
        {"Sallary A/c", 1, 0, 0, 0, 0},
        {"Secured Loans", 0, 1, 5, 0, 0},
        {"Sundry Creditors", 0, 1, 6, 0, 0},
        {"Sundry Debtors", 0, 0, 0, 1, 7},
        {"Unsecured Loan", 0, 1, 7, 0, 0},
        {"Others", 0, 0, 0, 0, 0},
        {"Non Grouped Accounts(Credit)", 0, 0, 0, 0, 0},
        {"Non Grouped Accounts(Debit)", 0, 0, 0, 0, 0},
        {"Provision(Payable)", 0, 1, 8, 0, 0},
        {"Provision(Receivable)", 0, 0, 0, 1, 8},
    };
    return groups;
}

const QStringList& profit_and_loss_account_names()
{
    static const QStringList names = {kSalesDiscountAccount, kWriteOffAccount, kRoundOffAccount};
    return names;
}

qint64 group_of_new_account(const QString& name, qint64 asked)
{
    // "round off account" asked for in group 24 is still made in 15.
    return profit_and_loss_account_names().contains(name, Qt::CaseInsensitive) ? group_ids::indirect_expenses : asked;
}

qint64 group_id_by_name(const Books& b, const QString& name)
{
    qint64 id = 0;
    // The callback writes to the local id, so the read has to be finished before the return.
    run_alone(b.db, [&](ReadsTogether& reads) { read_group_id_by_name_with(reads, name, id); });
    return id;
}

void read_group_id_by_name_with(ReadsTogether& reads, const QString& name, qint64& id)
{
    // id is held by reference and must outlive the reads. It is set to 0 when no row matches, and
    // the lowest gid wins when a name occurs twice.
    reads.add("SELECT gid FROM group_master WHERE gnm = ? ORDER BY gid", {name},
              [&id](db::Rows&& rows) { id = rows.empty() ? 0 : rows.front().i64("gid"); });
}

qint64 sub_group_id_by_name(const Books& b, const QString& name)
{
    auto row = b.db.first("SELECT sub_gid FROM sub_group_master WHERE sub_gnm = ? ORDER BY sub_gid", {name});
    return row ? row->i64("sub_gid") : 0;
}

qint64 group_id_of_head(const Books& b, qint64 hd_id)
{
    // The firm is part of the condition, so an account of another firm also answers 0.
    auto row = b.db.first("SELECT gr_id FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, b.fid});
    return row ? row->i64("gr_id") : 0;
}

QString group_name_by_id(const Books& b, qint64 gid)
{
    auto row = b.db.first("SELECT gnm FROM group_master WHERE gid = ?", {gid});
    return row ? row->text("gnm") : QString();
}

namespace {
// Takes the first column whatever it is called, so a query used with it must select the name
// first.
QStringList first_column(const db::Rows& rows)
{
    QStringList out;
    out.reserve(int(rows.size()));
    for (const db::Row& r : rows) out << r.value(0).toString();
    return out;
}

}

namespace {
const char* const kGroupListNames = "SELECT gnm FROM group_master WHERE gid NOT IN (?, ?) ORDER BY gnm";
const char* const kSubGroupListNames = "SELECT sub_gnm FROM sub_group_master ORDER BY sub_gnm";
// The two values fill the NOT IN marks of kGroupListNames and have to match them in number.
db::Params group_list_params() { return {group_ids::non_grouped_credit, group_ids::non_grouped_debit}; }
}

QStringList group_list_names(const Books& b) { return first_column(b.db.query(kGroupListNames, group_list_params())); }

QStringList sub_group_list_names(const Books& b) { return first_column(b.db.query(kSubGroupListNames)); }

void read_group_list_names_with(ReadsTogether& reads, QStringList& names)
{
    // names is replaced, not added to, and must stay alive until the rows are taken.
    reads.add(kGroupListNames, group_list_params(), [&names](db::Rows&& rows) { names = first_column(rows); });
}

void read_sub_group_list_names_with(ReadsTogether& reads, QStringList& names)
{
    reads.add(kSubGroupListNames, {}, [&names](db::Rows&& rows) { names = first_column(rows); });
}

QStringList ungrouped_head_names(const Books& b)
{
    // Only a NULL gr_id counts as ungrouped; an account placed in group 25 or 26 is not listed.
    return first_column(b.db.query(
        "SELECT hd_nm FROM head_master WHERE fid = ? AND tp > 2 AND hd_nm <> '' AND gr_id IS NULL ORDER BY hd_nm",
        {b.fid}));
}

// Does not look for an existing group of that name; a second row would be added, and the lookup by
// name would go on answering with the lower gid.
void add_group(const Books& b, const QString& name, int pandl, int balshtcr, int crpos, int balshtdr, int drpos)
{
    b.db.exec(
        db::writes({"group_master"},
                   "INSERT INTO group_master (gnm, pandl, balshtcr, crpos, balshtdr, drpos) VALUES (?, ?, ?, ?, ?, ?)"),
        {name.trimmed(), pandl, balshtcr, crpos, balshtdr, drpos});
}

void update_group_placement(const Books& b, const QString& name, int pandl, int balshtcr, int crpos, int balshtdr,
                            int drpos)
{
    // The name is the only key: every row bearing it is changed, and an unknown name changes
    // nothing.
    b.db.exec(
        db::writes({"group_master"},
                   "UPDATE group_master SET pandl = ?, balshtcr = ?, crpos = ?, balshtdr = ?, drpos = ? WHERE gnm = ?"),
        {pandl, balshtcr, crpos, balshtdr, drpos, name.trimmed()});
}
