/*
 * Builds the two sides of the balance sheet as grid texts and writes them to scratch tables for
 * the printed report. compute loads account sums and groups once, then its lambdas over these two
 * containers pick and order the blocks, with each balance signed for the side it stands on. Blocks
 * and single lines carry their totals in the fourth cell, which the side total adds up at the end.
 * print takes the finished Sheet and relies on that layout, above all on the total being the last
 * line of a side.
 */
#include "engine/books/final_accounts/mdl_balance_sheet.h"
#include "engine/common/mdl_trading_expenses.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/mdl_printer.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"
#include <algorithm>
#include <limits>
#include <map>

namespace balance_sheet {

namespace {

struct Account {
    qint64 hd_id = 0;
    QString name;
    qint64 gid = 0;
    Money credit, debit;
};

struct Group {
    qint64 gid = 0;
    QString gnm;
    int pandl = 0, balshtcr = 0, crpos = 0, balshtdr = 0, drpos = 0;
};

enum class SheetSide { liabilities, assets };

// Signed for the side: credit 300 and debit 500 give -200 among the liabilities and 200 among the
// assets.
Money amount_of(const Account& a, SheetSide side) { return side == SheetSide::liabilities ? a.credit - a.debit : a.debit - a.credit; }

// The accounts of the listed groups, in account order; a block total on its last line.
void add_block(std::vector<Line>& lines, const QString& caption, const std::vector<const Account*>& accounts, SheetSide side)
{
    // The caption line also guarantees that lines.back() exists below; when every account nets to
    // zero, the block total lands on the caption itself.
    lines.push_back({caption, "", "", ""});
    Money total;
    for (const Account* a : accounts) {
        const Money m = amount_of(*a, side);
        if (m.is_zero()) continue;
        lines.push_back({"", a->name, format_00_00(m), ""});
        // Adds the amount as read back from its text, so the block total agrees with the figures
        // shown.
        total += read_leading_number(lines.back()[2]);
    }
    lines.back()[3] = format_00_00(total);
}

void add_side_total(std::vector<Line>& lines)
{
    Money total;
    bool any = false;
    // Only the fourth cell counts: accounts of 40 and 60 already stand in their block's 100. The
    // total stays blank when no line has a nonzero total, yet 100 and -100 give a written zero.
    for (const Line& l : lines) {
        const Money m = read_leading_number(l[3]);
        if (m.is_zero()) continue;
        total += m;
        any = true;
    }
    lines.push_back({"", "", "", any ? format_00_00(total) : QString()});
}

}

Sheet compute(const Books& b)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    std::vector<Account> accounts;
    // The journal is summed by account first (from the journal totals), then the few sums
    // meet their accounts, in the groups the trading expenses' marks give them.
    const journal_totals::Query sums = journal_totals::by_account(journal_totals::upto(fid, b.year_to));
    // The placeholders of the inner sums come first in the statement, so their values must precede
    // the firm id of the join.
    db::Params params = sums.params;
    params.push_back(fid);
    for (const db::Row& r : read_with_expenses_marked(b, "SELECT h.hd_id, h.hd_nm, h.gr_id, s.credit AS cr, s.debit AS dr FROM (" +
                                                             sums.sql + ") s JOIN head_master h ON h.hd_id = s.hd_id AND h.fid = ? "
                                                                        "ORDER BY h.hd_id",
                                                         params))
        accounts.push_back({r.i64("hd_id"), r.text("hd_nm"), r.i64("gr_id"), r.money("cr"), r.money("dr")});
    std::map<qint64, Group> groups;
    for (const db::Row& r :
         c.query("SELECT gid, gnm, pandl, balshtcr, crpos, balshtdr, drpos FROM group_master", {}))
        groups[r.i64("gid")] = {r.i64("gid"), r.text("gnm"), r.i32("pandl"), r.i32("balshtcr"),
                                r.i32("crpos"), r.i32("balshtdr"), r.i32("drpos")};

    auto accounts_where = [&](auto pred) {
        std::vector<const Account*> out;
        // The returned pointers refer into accounts, which must not grow or be reordered once a
        // list has been taken.
        for (const Account& a : accounts) {
            const auto g = groups.find(a.gid);
            if (g != groups.end() && pred(g->second)) out.push_back(&a);
        }
        return out;
    };
    // Groups without an account among the sums are left out. The map yields ids in ascending
    // order, and the stable sort keeps that order for groups sharing a position.
    auto placed_groups = [&](auto pred, auto position) {
        std::vector<const Group*> out;
        for (const auto& [gid, gr] : groups)
            if (pred(gr) && std::any_of(accounts.begin(), accounts.end(), [&](const Account& a) { return a.gid == gid; }))
                out.push_back(&gr);
        std::stable_sort(out.begin(), out.end(),
                         [&](const Group* a, const Group* b) { return position(*a) < position(*b); });
        return out;
    };
    auto net_of_group = [&](qint64 gid, SheetSide side) {
        Money m;
        for (const Account& a : accounts)
            if (a.gid == gid) m += amount_of(a, side);
        return m;
    };

    // An account stands where its group places it. One that no group places (no group, a
    // group that is gone, or a group with no place of its own such as "Others", where the
    // postings create the accounts they need) stands on the side its balance falls, under
    // its group's name or, with none, "Group Not Mentioned", as the trial balance lists it.
    // The year-end closing accounts so placed belong to the profit and loss block: after
    // the finalisation "Profit and Loss Account" carries the year's profit or loss. So
    // every balance of the journal stands once on the sheet.
    auto placed = [&](const Account& a) {
        // The two sundry ids count as placed even without a balance-sheet flag, because their net
        // lines are worked out by id; otherwise their accounts would appear a second time among
        // the unplaced blocks.
        const auto gr = groups.find(a.gid);
        return gr != groups.end() &&
               (gr->second.pandl == 1 || gr->second.balshtcr == 1 || gr->second.balshtdr == 1 ||
                gr->first == group_ids::sundry_creditors || gr->first == group_ids::sundry_debtors);
    };
    auto is_closing_account = [](const Account& a) {
        return a.name.compare(trading::kTradingAccount, Qt::CaseInsensitive) == 0 ||
               a.name.compare(trading::kProfitAndLossAccount, Qt::CaseInsensitive) == 0;
    };
    auto add_unplaced_blocks = [&](std::vector<Line>& lines, SheetSide side) {
        std::map<qint64, std::vector<const Account*>> by_group;  // no group last
        for (const Account& a : accounts) {
            // Requiring an amount above zero puts an account on at most one side and drops a
            // balance of zero.
            if (placed(a) || is_closing_account(a) || amount_of(a, side) <= Money()) continue;
            // The largest id serves as the key for accounts with no known group, so their block
            // sorts last and, not being in groups, takes the kNoGroup caption.
            by_group[groups.count(a.gid) ? a.gid : std::numeric_limits<qint64>::max()].push_back(&a);
        }
        for (const auto& [gid, list] : by_group)
            add_block(lines, groups.count(gid) ? groups.at(gid).gnm : QString(trial_balance::kNoGroup), list, side);
    };

    Sheet sheet;
    std::vector<const Account*> pl = accounts_where([](const Group& gr) { return gr.pandl == 1; });
    // No account is listed twice: those gathered above have pandl 1 and therefore count as placed.
    // The sort then merges the added closing accounts into account order.
    for (const Account& a : accounts)
        if (!placed(a) && is_closing_account(a)) pl.push_back(&a);
    std::sort(pl.begin(), pl.end(), [](const Account* a, const Account* b) { return a->hd_id < b->hd_id; });
    if (!pl.empty()) add_block(sheet.liabilities, "P and L Account", pl, SheetSide::liabilities);
    for (const Group* gr : placed_groups([](const Group& x) { return x.balshtcr == 1; },
                                         [](const Group& x) { return x.crpos; })) {
        if (gr->gnm == "Sundry Creditors") continue;
        add_block(sheet.liabilities, gr->gnm,
                  accounts_where([&](const Group& x) { return x.gid == gr->gid; }), SheetSide::liabilities);
    }
    const Money creditors = net_of_group(group_ids::sundry_creditors, SheetSide::liabilities);
    if (!creditors.is_zero()) sheet.liabilities.push_back({"Sundry Creditors", "", "", format_00_00(creditors)});
    add_unplaced_blocks(sheet.liabilities, SheetSide::liabilities);
    add_side_total(sheet.liabilities);

    for (const Group* gr : placed_groups([](const Group& x) { return x.balshtdr == 1; },
                                         [](const Group& x) { return x.drpos; })) {
        if (gr->gnm == "Sundry Debtors") continue;
        add_block(sheet.assets, gr->gnm, accounts_where([&](const Group& x) { return x.gid == gr->gid; }),
                  SheetSide::assets);
    }
    // A debtor with a credit balance lowers this line rather than moving to the liabilities: 500
    // owed and 120 in credit show 380.
    const Money debtors = net_of_group(group_ids::sundry_debtors, SheetSide::assets);
    if (!debtors.is_zero()) sheet.assets.push_back({"Sundry Debtors", "", "", format_00_00(debtors)});
    add_unplaced_blocks(sheet.assets, SheetSide::assets);
    // Written even when the balance is zero, unlike the sundry lines.
    sheet.assets.push_back({"Cash In Hand", "", "", format_00_00(non_posting_balance_upto(b.of_firm(fid), b.year_to))});
    add_side_total(sheet.assets);
    return sheet;
}

void print(const Books& b, const Sheet& sheet, report::ReportControl& control)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    {
        db::Transaction tx(c);
        clear_table(b, "tmp_lia");
        clear_table(b, "tmp_asset");
        clear_table(b, "for_final");
        c.insert_row("for_final", {{"fid", fid}, {"dt", b.year_to}});
        // Comparing i + 1 with the size leaves out the side's total and also copes with an empty
        // side, where size() - 1 would wrap round.
        for (const auto& [table, lines] : {std::pair{"tmp_lia", &sheet.liabilities}, std::pair{"tmp_asset", &sheet.assets}})
            for (size_t i = 0; i + 1 < lines->size(); ++i) {
                const Line& l = (*lines)[i];
                c.insert_row(table, {{"fid", fid},
                                     {"grpnm", l[0].trimmed()},
                                     {"hdnm", l[1].trimmed()},
                                     {"amt", read_leading_number(l[2])},
                                     {"ttl", read_leading_number(l[3])}});
            }
        tx.commit();
    }
    set_printer_properties(2);
    print_report(b, "balance_sheet_std", false, false, 1, control, QString());
    set_printer_properties(1);
}

}
