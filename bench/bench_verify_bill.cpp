// The verification of a purchase day on the embedded database, in a year of 20,000 lots
// and 300,000 journal rows of a firm that deducts TDS on commission: the screen's opening
// (data fixes, pending dates, re-weighing of the unposted lots), the fill of a day of 500
// lots of 100 agents, and the posting of its 100 bills with their TDS. Prints the time of
// each step and their sum.
// YB_BENCH_WITHOUT_TOTALS=1 runs it without the journal totals' triggers, as before them.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_double_TDS.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

using namespace bench;

// Lots are dealt out by n % kAgents, so kDayLots should stay a multiple of this for every agent to
// get the same share: 500 lots over 100 agents is 5 each.
constexpr int kAgents = 100;
constexpr int kYearLots = 20000;
constexpr int kDayLots = 500;
constexpr int kJournalRows = 300000;

}

// The steps lean on each other and cannot be reordered freely: the fill builds the bills that both
// postings use, and the later TDS steps run on the journal those postings leave.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    // Set before open_connection(), so that the database is opened in the temporary folder.
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        Session& s = session();
        const QDate year_from(2017, 4, 1), year_to(2018, 3, 31), day(2017, 11, 15);
        // A fixed seed gives the same lots, weights and rates on each run, so times of different
        // runs compare like with like.
        QRandomGenerator rng(1718);

        QElapsedTimer load;
        load.start();
        PurchaseYear history;
        qint64 fid = 0, item = 0;
        std::vector<qint64> agents;
        {
            // The whole load is one transaction; without it SQLite would commit each of the many
            // inserts by itself.
            db::Transaction tx(c);
            history = add_tds_purchase_firm(c, year_from, year_to, kAgents, [](int) { return QString("Rerovo"); }, Money(5), 3,
                                            {"Dry Chillies Purchase and Sales A/c", "Input SGST", "Input CGST", "Round Off Account"});
            fid = history.fid;
            item = history.item;
            agents = history.agents;
            bench::Statement rate = prepared(c, "INSERT INTO rate_master (fid, it_id, tr_dt, bagpkng, bagkhml, wtf, cmn, cess, vat)"
                                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // Both ends of the year are included, so each day has its rate row: 365 rows from 1
            // April 2017 to 31 March 2018.
            for (QDate d = year_from; d <= year_to; d = d.addDays(1))
                run(rate, {fid, item, day_text(d), Money(5).to_db(), Money(4).to_db(), Money::from_text("1.25").to_db(),
                           Money(2).to_db(), Money::from_text("1.5").to_db(), Money(2).to_db()});

            bench::Statement lot = prepared(c, "INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number, rate,"
                                        " no_of_bags, quintal, kg, type, wt_set, agents_bill_number, purchase_bill_number,"
                                        " amt1, amt2, amt3, amt4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?, 0, 0, 0, 0)");
            bench::Statement bag = prepared(c, "INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, ind_wt)"
                                        " VALUES (?, ?, ?, ?, ?, ?)");
            // The sizes travel inside history, so they must be set before add_purchase_year reads
            // it.
            history.year_lots = kYearLots;
            history.journal_rows = kJournalRows;
            const qint64 q_id = add_purchase_year(c, history, year_from, day, rng);
            c.exec("INSERT INTO qntr_master (id, tr_dt) VALUES (?, ?)", {q_id, day});
            // The day to verify: 5 lots of each agent, 5 bags a lot, the agents' bill numbers keyed.
            for (int n = 0; n < kDayLots; ++n) {
                // Agents take turns: lots 0, 100, 200, 300 and 400 go to the first agent, and all
                // five carry the agent's bill number 5000.
                const qint64 agent = agents[n % kAgents];
                // A bag weighs 20 to 99 whole kg, as bounded(80) stops at 79, and the lot is five
                // such bags. A draw of 49 gives 69 kg a bag and 345 kg a lot.
                const double kg = 5 * (20 + rng.bounded(80));
                // The weight is stored split into whole quintals of 100 kg and the kg left over:
                // 345 kg becomes 3 and 45. The last value, an empty QVariant, leaves
                // purchase_bill_number NULL, which is how a lot not yet posted is told.
                run(lot, {fid, agent, item, day_text(day), n + 1, Money(1000 + int(rng.bounded(9000))).to_db(), 5,
                          double(qint64(kg / 100)), kg - 100 * double(qint64(kg / 100)),
                          QString::number(5000 + n % kAgents), QVariant()});
                // The key of the lot just inserted ties its bags to it, so it is read before the
                // next lot is run.
                const QVariant code = lot.lastInsertId();
                // Each bag gets a fifth of the lot's kg, so the bag weights add up to the quintal
                // and kg stored on the lot.
                for (int b = 0; b < 5; ++b) run(bag, {fid, agent, item, day_text(day), code, kg / 5});
            }
            tx.commit();
        }
        std::printf("generated %d lots and %lld journal rows (one year, %d agents) in %.0f ms\n", kYearLots + kDayLots,
                    c.scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), kAgents, load.nsecsElapsed() / 1e6);

        // Called between the load's report and the first step's clock, so its own time counts in
        // neither.
        journal_totals_as_asked(c);
        // Nobody signs in here, so the firm, year and user are put into the session by hand before
        // session_books() is first used.
        s.current_fid = fid;
        s.year_from = year_from;
        s.year_to = year_to;
        s.firm_is_tds = true;
        s.current_user_id = 1;

        // One clock serves all the steps: it is restarted before each, and read before the result
        // is printed, so printing is not timed.
        QElapsedTimer t;
        t.start();
        clear_left_out_marks(c, fid);
        fix_verify_bill_data(c, fid);
        ensure_verify_bill_columns(c);
        const auto dates = pending_dates(c, fid);
        const QDate first = earliest_pending_date(c, fid);
        // The result is dropped; the call is here for the time it takes as part of the opening.
        largest_urd_bill_no(c, fid);
        const int reweighed = reweigh_unposted_lots(c, fid);
        const double open_ms = t.nsecsElapsed() / 1e6;
        std::printf("opening: %d pending date(s), first %s, %d lot(s) re-weighed: %.1f ms\n", int(dates.size()),
                    qPrintable(first.toString("dd-MM-yyyy")), reweighed, open_ms);

        t.restart();
        DayListRequest req;
        req.date = day;
        req.fid = fid;
        req.it_id = item;
        const DayList list = build_day_list(session_books(), req);
        std::vector<ListBill> bills;
        // rows and figures run in parallel, so index i must be the same in both; the list's own
        // numbering starts at 1. Each bill is read back from the cells made for its row, so the
        // fill's time covers making the cells as well as reading them.
        for (size_t i = 0; i < list.rows.size(); ++i)
            bills.push_back(list_bill_from_cells(agent_list_cells(int(i) + 1, list.rows[i], list.figures[i])));
        const QString summary = day_summary_caption(day_purchase_summary(c, day, fid, item));
        const double fill_ms = t.nsecsElapsed() / 1e6;
        std::printf("fill: %d bills of %d lots, %s: %.1f ms\n", int(bills.size()), kDayLots, qPrintable(summary), fill_ms);

        // The plans are printed after fill_ms is taken and before the clock restarts for the
        // posting, so they weigh on no step.
        print_plan(c, "SELECT MAX(purchase_bill_number) FROM daily_entry_master WHERE fid = ?", {fid});
        print_plan(c, "UPDATE daily_entry_master SET purchase_bill_number = ?, agents_bill_number = ? WHERE hd_id = ?"
                      " AND purchase_bill_number IS NULL AND fid = ? AND type = ? AND tranct_date = ? AND it_id = ?",
                   {1, "1", agents[0], fid, 1, day, item});
        PostingDay p;
        p.date = day;
        p.fid = fid;
        p.it_id = item;
        p.item_name = "Dry Chillies";
        p.firm_is_tds = true;
        p.year_from = year_from;
        p.year_to = year_to;
        p.user_id = 1;
        // The totals' cost on this posting, each run on a copy of the day as it is now.
        totals_write_cost("the totals' cost on posting the day's bills", 5, [&](db::Connection& on) {
            // on(on) points the books at the copy's connection, so these postings leave the real
            // day unposted for the timed run below.
            for (const ListBill& bill : bills) post_list_bill(session_books().on(on), p, bill, PostRoute::post_amounts);
        });
        {
            // The copies reopened the database: the day is posted on the connection open now.
            db::Connection& c = main_db();
            // The c of this block hides the outer one, which was taken before the copies were
            // made; the statements from here to the block's end must use the inner one.
            t.restart();
            int posted = 0, deductions = 0;
            for (const ListBill& bill : bills)
                if (const auto b = post_list_bill(session_books().on(c), p, bill, PostRoute::post_amounts)) {
                    // A bill for which post_list_bill returns nothing is not counted, so a printed
                    // number below that of the fill shows bills that were not posted.
                    ++posted;
                    deductions += b->tds_deductions;
                }
            const double post_ms = t.nsecsElapsed() / 1e6;
            std::printf("posting: %d bills, %d TDS deduction(s): %.1f ms\n", posted, deductions, post_ms);
            // Only these three steps enter the sum; the load and the measurements below stay out
            // of it. The aim is just printed, and a slower run does not fail.
            std::printf("opening, fill and posting together: %.1f ms (aim 1000 ms, well under 2000 ms)\n",
                        open_ms + fill_ms + post_ms);

            // The same day posted again by agents none of whom was charged yet (the year's
            // first weeks): every posting works out the agent's year.
            c.exec("DELETE FROM cash_book WHERE tr_dt = ? OR is_commission_tds = 1", {day});
            // With the number NULL again the lots count as unposted, so the bills built by the
            // fill can be posted a second time without filling the list again.
            c.exec("UPDATE daily_entry_master SET purchase_bill_number = NULL WHERE tranct_date = ?", {day});
            c.exec("UPDATE head_master SET tds_start_date = NULL");
            // Restarted only after the three resetting statements, whose time is not part of the
            // posting.
            t.restart();
            int first_deductions = 0;
            for (const ListBill& bill : bills)
                if (const auto b = post_list_bill(session_books().on(c), p, bill, PostRoute::post_amounts)) first_deductions += b->tds_deductions;
            std::printf("posting the day again, no agent charged yet: %d TDS deduction(s): %.1f ms\n", first_deductions,
                        t.nsecsElapsed() / 1e6);

            t.restart();
            clean_double_tds_on(c, agents[9], fid);
            std::printf("clean_double_tds of one agent: %.1f ms\n", t.nsecsElapsed() / 1e6);
            // An agent whose TDS is worked out afresh over the year (its first deduction, or
            // after a cancel): every commission of the year in one run.
            c.exec("UPDATE head_master SET tds_start_date = NULL WHERE hd_id = ?", {agents[7]});
            t.restart();
            TdsRun tds_run;
            tds_run.fid = fid;
            tds_run.agent = agents[7];
            tds_run.year_from = year_from;
            tds_run.year_to = year_to;
            tds_run.bill_in_progress = 1;
            tds_run.voucher_id = 1;
            CommissionTable table;
            // Run_Tds fills table with the commissions it went through. It is run in a statement
            // of its own, so the table is complete when its size is printed.
            const int year_deductions = Run_Tds(session_books().on(c), tds_run, &table).deductions;
            std::printf("one agent's TDS over the year: %d commissions, %d deductions: %.1f ms\n", int(table.size()),
                        year_deductions, t.nsecsElapsed() / 1e6);

            // The agent day bill: one agent's 40 lots (400 bags) of the next day loaded and
            // saved with the agent's TDS.
            const QDate bill_day = day.addDays(1);
            {
                db::Transaction tx(c);
                // The weights agree by design: 10 bags of 50 kg make 500 kg, stored as 5 quintals
                // and 0 kg. The rates run from 2000 to 2039.
                for (int n = 0; n < 40; ++n) {
                    const qint64 code = c.insert("INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number,"
                                                 " rate, no_of_bags, quintal, kg, type) VALUES (?, ?, ?, ?, ?, ?, 10, 5, 0, 1)",
                                                 {fid, agents[3], item, bill_day, n + 1, Money(2000 + n)}, "lot_code");
                    for (int b = 0; b < 10; ++b)
                        c.exec("INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, lot_number, ind_wt)"
                               " VALUES (?, ?, ?, ?, ?, ?, 50)",
                               {fid, agents[3], item, bill_day, code, n + 1});
                }
                tx.commit();
            }
            t.restart();
            DayBillRequest bill_req;
            bill_req.key = {bill_day, fid, agents[3], item, lot_rd};
            bill_req.place = "Rerovo";
            const LoadedDayBill loaded = load_day_bill(session_books(), bill_req);
            // Kept in a variable because the clock is restarted before the save, while both times
            // are printed on one line.
            const double bill_load_ms = t.nsecsElapsed() / 1e6;
            // The save is filled from what was just loaded, with no figure changed, and before the
            // clock restarts, so this copying counts in neither time.
            DayBillSave save;
            save.key = bill_req.key;
            save.agents_bill_number = "7001";
            save.item_name = "Dry Chillies";
            const DayBillFigures& f = loaded.figures;
            save.grand_total = f.grand_total;
            save.taxable_value = f.taxable_value;
            save.packing = f.packing;
            save.hamali = f.hamali;
            save.weighing_fee = f.weighing_fee;
            save.vat = f.tax;
            save.commission = f.commission;
            save.cess = f.cess;
            save.round_off = f.round_off;
            // The save names its lots by code, so every loaded row must be listed here.
            for (const ShowBillRow& r : loaded.rows) save.lot_codes.push_back(r.lot.lot_code);
            save.totals = loaded.totals;
            save.rate_vat = loaded.rate_vat;
            save.firm_is_tds = true;
            save.year_from = year_from;
            save.year_to = year_to;
            save.user_id = 1;
            t.restart();
            const DayBillSaveResult saved = save_day_bill(session_books().on(c), save);
            std::printf("agent day bill of %d lots: load %.1f ms, save with %d TDS deduction(s) %.1f ms (aim under 100 ms each)\n",
                        int(loaded.rows.size()), bill_load_ms, saved.tds_deductions, t.nsecsElapsed() / 1e6);
        }
    } catch (const db::Error& e) {
        // A database error in any step ends the run with its text; other kinds of exception are
        // not caught here.
        fail(e.text());
    }
    // Done while dir still exists: its destructor removes the temporary folder when main returns,
    // and the database in it should no longer be open by then.
    reset_connections();
    return 0;
}
