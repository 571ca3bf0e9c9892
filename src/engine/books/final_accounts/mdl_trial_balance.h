#pragma once
// This folder holds the final accounts: trial balance with its details and export,
// balance sheet, profit and loss, trading (one and two items), closing, groups and
// declarations.

#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The trial balance of the books' firm as plain lines: one line per account with journal
// rows up to the As On date, its balance on the credit or the debit side, under its group
// (accounts of no group last, under "Group Not Mentioned"); one grouped query per view.
// Also the maintenance of the listed accounts: regrouping, renaming and deleting the
// vouchers an import brought in.
namespace trial_balance {

inline constexpr const char* kNoGroup = "Group Not Mentioned";

enum class View {
    full,     // every account under group headings, the Total and the Cash In Hand lines
    group,    // the accounts of one group (by name), the Total line
    account,  // the accounts of one name, no closing lines
    others,   // the accounts marked is_stemless, the Total line
};

struct Line {
    enum class Kind { heading, account, total, cash_in_hand };
    Kind kind = Kind::account;
    int sno = 0;           // the account lines' running number
    QString name;          // account, group, "Total" or "Cash In Hand"
    std::optional<Money> credit, debit;
    qint64 hd_id = 0;
};

// `filter` is the group name (View::group) or the account name (View::account).
// A balance of 0 gives no account line (its group heading still stands); when one side
// of an account has no amounts at all, the other side's sum is its figure. The Total sums
// the account lines (empty cells when there are none); Cash In Hand is the Total's credit
// less its debit, in the debit column.
std::vector<Line> lines(const Books& b, View view, const QDate& as_on, const QString& filter = QString());

// The "00.00" cell text of an amount, empty when none.
QString cell_text(const std::optional<Money>& amount);

// Moves the accounts to the group of that name, in one transaction. False (nothing
// changed) when no group has that name.
bool regroup(const Books& b, const std::vector<qint64>& hd_ids, const QString& group_name);

enum class RenameResult { done, no_account, name_taken };
// Renames one account of the books' firm to the trimmed name; refused without an
// account and when another account of the firm has that name.
RenameResult rename_account(const Books& b, qint64 hd_id, const QString& name);
inline constexpr const char* kNameTaken = "A Account with This Name Already Exists";

// Deletes, in one transaction, every imported voucher (entry type 0, import_no set) whose
// row of a listed account carries that line's credit (0 for a debit line), with all its
// entry type 0 rows. Returns the number of journal rows deleted.
qint64 delete_imported_vouchers(const Books& b, const std::vector<Line>& listed);

}
