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
    // The firm's accounts of the computation, added when missing, under the firm's lock: they
    // are looked for first, in one look, and the lock goes with the accounts added and COMMIT,
    // the look read again under it (db::run_save). When the firm has them all nothing is
    // written and no lock is taken.
    db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("head_master", books.fid);
        QStringList names;
        for (const TaxAccount& a : kAccounts) names << a.name;
        read_heads_ahead(c, books.fid, names);
        settle_with_heads(c, books.fid);
        for (size_t i = 0; i < kAccounts.size(); ++i)
            heads[i] = head_id_by_name_or_create_in_group(books, kAccounts[i].name, group_ids::others);
        tx.commit();
    });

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
