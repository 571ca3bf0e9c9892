#pragma once
// This folder holds the ledger page numbers of the firm's accounts.

#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QString>
#include <optional>
#include <vector>

// The ledger page numbers of the firm's accounts, widget-free. The others' list and the
// deletion of their imported vouchers are the trial balance's (trial_balance::View::others,
// delete_imported_vouchers).
namespace page_numbers {

// An account of the firm that has journal rows, with its page number (none when never
// given); one per account, by name.
struct PageRow {
    qint64 hd_id = 0;
    QString name;
    std::optional<qint64> page_no;
};
std::vector<PageRow> page_number_list(const Books& b);

// Gives every listed account of the firm the page number, in one transaction. Returns
// the accounts changed.
qint64 save_page_numbers(const Books& b, const std::vector<qint64>& hd_ids, qint64 page_no);

}
