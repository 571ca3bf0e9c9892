#include "engine/returns/mdl_tax_computation.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/platform/db.h"
#include <array>

namespace {

// Where an account's balance b goes.
enum class Side {
    cash,      // below 0: -b available; otherwise b payable
    input,     // -b available
    output,    // b payable
};

struct TaxAccount {
    const char* name;
    const char* label;
    Side side;
};

constexpr std::array<TaxAccount, 7> kAccounts{{
    {"Electronic Cash Ledger", "Opening Balance", Side::cash},
    {"Input IGST", "Input IGST", Side::input},
    {"Input CGST", "Input CGST", Side::input},
    {"Input SGST", "Input SGST", Side::input},
    {"Output IGST", "Output IGST", Side::output},
    {"Output CGST", "Output CGST", Side::output},
    {"Output SGST", "Output SGST", Side::output},
}};

}

std::vector<TaxComputationRow> compute_tax_computation(const Books& books, const QDate& as_on)
{
    db::Connection& c = books.db;
    std::array<qint64, kAccounts.size()> heads{};
    {
        db::Transaction tx(c, {"head_master"});
        for (size_t i = 0; i < kAccounts.size(); ++i)
            heads[i] = head_id_by_name_or_create_in_group(books, kAccounts[i].name, group_ids::others);
        tx.commit();
    }

    std::vector<TaxComputationRow> rows;
    for (size_t i = 0; i < kAccounts.size(); ++i) {
        const TaxAccount& a = kAccounts[i];
        const Money b = head_balance_upto(books, as_on, heads[i]);
        TaxComputationRow row{a.label, QString(), QString()};
        switch (a.side) {
        case Side::cash:
            if (b < Money()) row.available = format_00_00(-b);
            else row.payable = format_00_00(b);
            break;
        case Side::input: row.available = format_00_00(-b); break;
        case Side::output: row.payable = format_00_00(b); break;
        }
        rows.push_back(row);
    }
    return rows;
}
