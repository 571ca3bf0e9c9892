// Purchase bill checking on the embedded database, in a year of 20,000 checked lots and
// 1,000,000 journal rows of a firm that deducts TDS on commission: the day's list of a
// day of 500 lots of 100 agents (two bills an agent, told apart by the paise of their
// rates), and one agent's 40-lot bill loaded and saved (it deducts no TDS; saved again,
// it takes the agent's TDS back). Prints the time of each step.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/purchase/checking/mdl_check_bill.h"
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

// kDayLots is spread over kAgents in turn, so 500 lots give each agent five. The bill sizes worked
// out below depend on this ratio.
constexpr int kAgents = 100;
constexpr int kYearLots = 20000;
constexpr int kDayLots = 500;
constexpr int kJournalRows = 1000000;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        Session& s = session();
        const QDate year_from(2017, 4, 1), year_to(2018, 3, 31), day(2017, 11, 15);
        QRandomGenerator rng(1718);

        QElapsedTimer load;
        load.start();
        PurchaseYear history;
        qint64 fid = 0, item = 0;
        std::vector<qint64> agents;
        {
            db::Transaction tx(c);
            // The returned history carries the firm, item and agent ids, and is passed on to
            // add_purchase_year further down. The lambda places agents 0, 10, 20 and so on in
            // Gadag and the others in Byadgi; the agent billed at the end, agents[3], is one of
            // the latter, which is why that request names Byadgi.
            history = add_tds_purchase_firm(c, year_from, year_to, kAgents, [](int i) { return QString(i % 10 == 0 ? "Gadag" : "Byadgi"); }, std::nullopt, 7,
                                            {"Dry Chillies Purchase and Sales A/c", "VAT Account", "Purchase Commission Account",
                                            "Purchase Cess Account", "Round Off Account"});
            fid = history.fid;
            item = history.item;
            agents = history.agents;
            // Prepared once and run with new values for each row, so the SQL is not parsed again
            // every time.
            bench::Statement rate = prepared(c, "INSERT INTO rate_master (fid, it_id, tr_dt, bagpkng, bagkhml, ankhml, wtf, cmn,"
                                         " cess, vat, asf) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // Both ends are included, giving one rate row for each of the 365 days, so the day
            // listed and the next day's bill both find rates on their own date.
            for (QDate d = year_from; d <= year_to; d = d.addDays(1))
                run(rate, {fid, item, day_text(d), Money(2).to_db(), Money::from_text("3.5").to_db(), Money(1).to_db(),
                           Money::from_text("0.5").to_db(), Money::from_text("1.5").to_db(), Money(1).to_db(),
                           Money(4).to_db(), Money::from_text("0.1").to_db()});

            bench::Statement lot = prepared(c, "INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number, rate,"
                                        " paisa, no_of_bags, quintal, kg, type, agents_bill_number, purchase_bill_number)"
                                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)");
            bench::Statement bag = prepared(c, "INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, lot_number,"
                                        " ind_wt, for_buy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            // Both counts must be set before history is passed to add_purchase_year.
            history.year_lots = kYearLots;
            history.journal_rows = kJournalRows;
            const qint64 q_id = add_purchase_year(c, history, year_from, day, rng);
            c.exec("INSERT INTO qntr_master (id, tr_dt) VALUES (?, ?)", {q_id, day});
            // The day to check: 5 lots of each agent, 5 bags a lot, two bills an agent (paise
            // .25 and .50), a bag in ten bought for a party.
            for (int n = 0; n < kDayLots; ++n) {
                // Agent 0 gets lots n = 0, 100, 200, 300 and 400. n / kAgents is then 0 to 4, so
                // three of the lots get 25 paise and two get 50: one bill of three lots and one of
                // two.
                const qint64 agent = agents[n % kAgents];
                // A multiple of 5 between 100 and 495, so that each of the five bags weighs a
                // whole number of kilos, 20 to 99.
                const double kg = 5 * (20 + rng.bounded(80));
                const int paise = (n / kAgents) % 2 == 0 ? 25 : 50;
                // Money counts in ten-thousandths, so paise * 100 turns 25 into 2,500 units, or
                // 0.25. The whole part lies between 1000 and 9999.
                const Money rate = Money(1000 + int(rng.bounded(9000))) + Money::from_units(paise * 100);
                // The weight is split into whole quintals and the rest: 345 kg is stored as 3 and
                // 45. The two bill numbers are left null, because these lots have not been billed
                // yet.
                run(lot, {fid, agent, item, day_text(day), n + 1, rate.to_db(), Money(paise).to_db(), 5,
                          double(qint64(kg / 100)), kg - 100 * double(qint64(kg / 100)), QVariant(), QVariant()});
                // The new lot's key has to be read before the lot statement runs again; it links
                // the five bags to their lot.
                const QVariant code = lot.lastInsertId();
                // The mark goes on the first bag of lots n = 0, 10, 20 and so on, 50 of the day's
                // 2,500 bags. As n also picks the agent, just agents 0, 10, up to 90 have such
                // bags.
                for (int b = 0; b < 5; ++b) run(bag, {fid, agent, item, day_text(day), code, n + 1, kg / 5, b == 0 && n % 10 == 0 ? 1 : 0});
            }
            tx.commit();
        }
        // The journal count is read back from the table, so the line reports what was really
        // written and not what was asked for.
        std::printf("generated %d lots and %lld journal rows (one year, %d agents) in %.0f ms\n", kYearLots + kDayLots,
                    c.scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), kAgents, load.nsecsElapsed() / 1e6);

        // Set once the generated firm id is known, and before the first session_books() call.
        s.current_fid = fid;
        s.year_from = year_from;
        s.year_to = year_to;
        s.firm_is_tds = true;
        s.current_user_id = 1;

        QElapsedTimer t;
        // From here each step is timed by a single run, so the first figures include the cost of
        // cold caches.
        t.start();
        CheckListRequest req;
        req.date = day;
        req.fid = fid;
        req.it_id = item;
        const std::vector<CheckListRow> list = check_bill_list(session_books(), req).rows;
        std::printf("list of the day: %d bills of %d lots: %.1f ms (aim under 1000 ms)\n", int(list.size()), kDayLots,
                    t.nsecsElapsed() / 1e6);
        t.restart();
        // With no item set the request covers all items; its date and firm stay as they were.
        // Fifteen bags is what a three-lot bill of the day adds up to (3 x 5), while a two-lot
        // bill has 10, so the search has both matches and misses.
        req.it_id.reset();
        req.search = ListSearch::bags;
        req.value = Money(15);
        const std::vector<CheckListRow> found = check_bill_list(session_books(), req).rows;
        std::printf("search of every item by bags: %d bills: %.1f ms\n", int(found.size()), t.nsecsElapsed() / 1e6);

        // Plans of two lookups by firm: the highest bill number so far, where COALESCE gives 0 for
        // a firm without bills, and the removal of one bill's journal rows by its number.
        print_plan(c, "SELECT COALESCE(MAX(purchase_bill_number), 0) FROM daily_entry_master WHERE fid = ?", {fid});
        print_plan(c, "DELETE FROM cash_book WHERE fid = ? AND p_bl_no = ?", {fid, 1});

        // One agent's 40 lots (400 bags) of the next day, one bill, loaded and saved (saved again:
        // the agent's TDS taken back).
        const QDate bill_day = day.addDays(1);
        {
            db::Transaction tx(c);
            for (int n = 0; n < 40; ++n) {
                // Rates run from 2000.35 to 2039.35. The paise are the same in all 40 lots, which
                // keeps them in one bill under the code 0.35. Five quintals match the ten bags of
                // 50 kg added below.
                const qint64 code = c.insert("INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number,"
                                             " rate, paisa, no_of_bags, quintal, kg, type) VALUES (?, ?, ?, ?, ?, ?, ?, 10,"
                                             " 5, 0, 1)",
                                             {fid, agents[3], item, bill_day, n + 1, Money(2000 + n) + Money::from_text("0.35"),
                                              Money(35)},
                                             "lot_code");
                // The condition tests the lot and not the bag, so all ten bags of the first lot
                // are marked and none of the others.
                for (int b = 0; b < 10; ++b)
                    c.exec("INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, lot_number, ind_wt, for_buy)"
                           " VALUES (?, ?, ?, ?, ?, ?, 50, ?)",
                           {fid, agents[3], item, bill_day, code, n + 1, n == 0 ? 1 : 0});
            }
            tx.commit();
        }
        t.restart();
        CheckBillRequest bill_req;
        // The key must name the same date, firm, agent and item as the lots just added, in this
        // order. The code is the paise part of their rates.
        bill_req.key = {bill_day, fid, agents[3], item};
        bill_req.code = "0.35";
        bill_req.place = "Byadgi";
        const CheckBill bill = load_check_bill(session_books(), bill_req);
        // The figures are worked out from the entries a bill starts with, as if nothing had been
        // typed in. The load time covers this calculation as well as the reading.
        const DayBillFigures f = check_bill_figures(bill, initial_check_entries(bill));
        const double load_ms = t.nsecsElapsed() / 1e6;
        // Filled from the bill and its figures; the fields below are set by hand. The clock is
        // restarted after them, so that the save alone is timed.
        CheckedBillSave save = bill_save_of(bill, f);
        save.agents_bill_number = "7001";
        save.item_name = "Dry Chillies";
        save.year_from = year_from;
        save.year_to = year_to;
        save.user_id = 1;
        t.restart();
        const CheckedBillResult saved = save_checked_bill(session_books().on(c), save);
        std::printf("a bill of %d lots: load %.1f ms, save (bill %lld) %.1f ms (aim under 100 ms each)\n",
                    int(bill.rows.size()), load_ms, saved.p_bl_no, t.nsecsElapsed() / 1e6);
        // The same bill saved again: taken back and posted afresh under its number.
        save.p_bl_no = saved.p_bl_no;
        // Number and revision both come from the first save's result, so the second call refers to
        // the bill as that save left it.
        save.revision = saved.revision;
        t.restart();
        const CheckedBillResult again = save_checked_bill(session_books().on(c), save);
        std::printf("the bill saved again (bill %lld): %.1f ms\n", again.p_bl_no, t.nsecsElapsed() / 1e6);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}
