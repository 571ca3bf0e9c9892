#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/money.h"
#include "engine/platform/report/report_types.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace report { class ReportControl; }

// The trial balance details of the books' firm: the accounts of one group, of the whole
// firm or of the year's opening, each with its opening balance, the credits and debits of
// a period and its closing balance; the balance-sheet lines written from such a listing
// (the scratch table tmp_bal_sht), which also move every listed account whose closing
// balance stands on the other side of its group into the matching group of that side;
// and the write-off of small closing balances against "Discount and Rebates".
// Every listing reads all its balances with one grouped query.
namespace tb_details {

// Grid columns of a listing.
enum Column { c_sno = 0, c_name, c_ob_cr, c_ob_dr, c_credit, c_debit, c_cb_cr, c_cb_dr, column_count };

enum class Listing { none, group, all_accounts, opening, discount };

struct Account {
    qint64 hd_id = 0;
    QString name;
    bool no_group = false;  // gr_id NULL or 0
    Money opening, credit, debit;
    Money closing() const { return opening + credit - debit; }
};

struct Selection {
    bool any = false;               // the selection found accounts at all
    std::vector<Account> listed;    // those whose closing balance is not 0, by name
};

// The accounts of the group (gr_id = gid), their period sums exact.
Selection group_accounts(const Books& b, qint64 gid, const QDate& from, const QDate& to);
// The accounts of the group that have journal rows of the firm (any date), whatever their
// balance, period sums exact: the group-wise balances.
std::vector<Account> group_accounts_with_rows(const Books& b, qint64 gid, const QDate& from, const QDate& to);
// The accounts with journal rows of the firm (any date), period sums rounded to cents.
Selection all_accounts(const Books& b, const QDate& from, const QDate& to);
// Every account of the firm with its balance before the year's first day as the opening
// (and closing) figure; no period sums.
Selection opening_accounts(const Books& b, const QDate& year_from);
// Every account of the firm but the discount account (`discount_hd_id`, 0 for none)
// whose closing balance is not 0 and at most `limit` either way; period sums exact.
Selection discount_accounts(const Books& b, const QDate& from, const QDate& to, Money limit, qint64 discount_hd_id);

// The eight cell texts of an account row (`sno` counts from 1), every amount "00.00" (a
// round-off of 0.46 closing reads 00.46 as its other cells do). The opening listing puts
// the opening balance into the Credit or Debit column and leaves the OB columns empty.
QStringList account_cells(const Account& a, int sno, Listing kind);
// The running totals boxes after the listing: the opening total as a plain amount
// (Text4), the period credits and debits as "00.00" (Text1, Text2); all three empty when
// nothing is listed.
struct Totals {
    QString opening, credit, debit;
};
Totals totals(const std::vector<Account>& listed, Listing kind);
// "Cash In Hand" (Text3): credits + opening - debits of the totals boxes, "00.00".
QString cash_in_hand(const Totals& t);
// The CB-Cr and CB-Dr cells of the totals row: the sums of those cells of the listed
// accounts' rows, "00.00"; both empty when there are no rows.
std::pair<QString, QString> totals_row(const std::vector<Account>& listed);

// The groups the regrouping names by their names; 0 for a missing one.
struct SpecialGroups {
    qint64 non_grp_cr = 0, non_grp_dr = 0, prov_payable = 0, prov_receivable = 0;
};
SpecialGroups special_groups(const Books& b);
// The same lookups added to a step's reads (one wait for all).
void read_special_groups_with(ReadsTogether& reads, SpecialGroups& s);

enum class Side { credit, debit };
// The group an account of group `current` (0: none) moves to when its closing balance
// stands on `side`; `current` itself when no entry of the table names it. The table is
// one-sided on purpose: a credit balance moves 9 and 15 to 10, a debit balance moves 10
// to 15, and nothing moves an account into 9.
qint64 regrouped(Side side, qint64 current, const SpecialGroups& s);

// One account row of the grid as the balance-sheet lines read it.
struct SheetRow {
    QString name, ob_cr, ob_dr, cb_cr, cb_dr;
};
// The opening text of a line: "<OB-Dr> Dr", else "<OB-Cr> Cr", else one blank.
QString opening_text(const SheetRow& r);

enum class SheetKind {
    group,          // the group listing's lines: only rows with a closing amount, credit 0 on a debit line
    balance_sheet,  // the print: every row, with its opening text
};
// Empties tmp_bal_sht and writes the lines of the rows, moving each account found by
// name to the group its closing side asks for; all in one transaction. Returns the
// lines written.
int write_sheet(const Books& b, const std::vector<SheetRow>& rows, const QDate& to, SheetKind kind,
                const SpecialGroups& s);
// What the prints of those lines ("balance_sheet", "balance_sheet_grp") take for their
// heading: the "as on" date is the To date, whether any line was written or none.
report::Values sheet_heading(const QDate& to);

// --- Discounts and rebates --------------------------------------------------------

inline constexpr const char* kDiscountAccount = kWriteOffAccount;
inline constexpr const char* kDiscountParticulars = "Discount Entry";

// The firm's discount account, 0 when it has none.
qint64 discount_account_id(const Books& b);
// The same, adding the account (type 7, in the indirect expenses: group_of_new_account)
// when it is missing.
qint64 ensure_discount_account(const Books& b);

struct DiscountRow {
    QString name;
    Money cb_cr, cb_dr;
};
// Writes off every row against the discount account on `date`, each account under a
// voucher of its own, in one transaction: a credit closing balance as a discount
// received (the discount account credited, the account debited), a debit one as a
// discount allowed. Returns the vouchers posted. A name that is no account of the firm
// stops everything before a row is written (db::Error naming it).
int post_discounts(const Books& b, const std::vector<DiscountRow>& rows, const QDate& date);

}
