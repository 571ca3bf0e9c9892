// The posted agent bills on the embedded database, in a year of 20,000 posted lots and
// 1,000,000 journal rows of a firm that deducts TDS on commission: an agent's 40-lot bill
// posted by the agent day bill, then loaded and posted again as the verified GST bill
// (a new number) and, on a day of the VAT era, as the checked bill (its own number), each
// with the agent's TDS worked out again for the year (the generated history holds one
// deduction an agent, so the first re-post writes nearly the whole year), the checked bill
// once more as a later re-post finds it, and once without the TDS run. Prints the time of
// each step.
#include "journal_data.h"
#include "../tests/purchase/posted_bills/posted_bill_seed.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/purchase/posted_bills/mdl_posted_bill.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kAgents = 100;
constexpr int kYearLots = 20000;
constexpr int kJournalRows = 1000000;
constexpr int kBillLots = 40;

// The agent's 40 lots of the day (10 bags of 50 kg each) posted as the day bill posts them.
qint64 posted_day_bill(db::Connection& c, qint64 fid, qint64 agent, qint64 item, const QDate& day)
{
    {
        db::Transaction tx(c);
        for (int n = 0; n < kBillLots; ++n) {
            const qint64 code = c.insert("INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number,"
                                         " rate, no_of_bags, quintal, kg, type) VALUES (?, ?, ?, ?, ?, ?, 10, 5, 0, 1)",
                                         {fid, agent, item, day, 9000 + n, Money(2000 + n)}, "lot_code");
            for (int b = 0; b < 10; ++b)
                c.exec("INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, lot_number, ind_wt)"
                       " VALUES (?, ?, ?, ?, ?, ?, 50)",
                       {fid, agent, item, day, code, 9000 + n});
        }
        tx.commit();
    }
    const qint64 p_bl_no = posted_bill_seed::post_day_bill(agent, "Rerovo", day, item, "7001");
    if (p_bl_no == 0) fail("the day bill was not saved");
    return p_bl_no;
}

// Loads the posted bill with the screen's rules and posts it again; prints both times.
void load_and_post_again(const char* screen, qint64 fid, qint64 agent, qint64 p_bl_no, const QDate& day,
                         const AgentBillRules& rules, bool checked)
{
    db::Connection& c = main_db();
    PostedBillRequest req;
    req.fid = fid;
    req.p_bl_no = p_bl_no;
    req.date = day;
    req.agent = agent;
    req.rules = rules;
    QElapsedTimer t;
    t.start();
    const LoadedPostedBill bill = load_posted_bill(session_books(), req);
    const double load_ms = t.nsecsElapsed() / 1e6;
    const DayBillSave save = posted_bill_seed::save_of(bill, bill.key, "7001");
    t.restart();
    const DayBillSaveResult r =
        checked ? save_checked_agent_bill(session_books().on(c), save, p_bl_no) : save_verified_bill(session_books().on(c), save, p_bl_no);
    std::printf("%s of %d lots: load %.1f ms, posted again as bill %lld with %d TDS deduction(s) in %.1f ms"
                " (aim under 100 ms each)\n",
                screen, int(bill.rows.size()), load_ms, r.p_bl_no, r.tds_deductions, t.nsecsElapsed() / 1e6);
}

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
            history = add_tds_purchase_firm(c, year_from, year_to, kAgents, [](int) { return QString("Rerovo"); }, Money(5), 7,
                                            {"Dry Chillies Purchase and Sales A/c", "VAT Account", "Input SGST", "Input CGST",
                                            "Purchase Commission Account", "Purchase Cess Account", "Round Off Account"});
            fid = history.fid;
            item = history.item;
            agents = history.agents;
            bench::Statement rate = prepared(c, "INSERT INTO rate_master (fid, it_id, tr_dt, bagpkng, bagkhml, wtf, cmn, cess,"
                                         " vat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (QDate d = year_from; d <= year_to; d = d.addDays(1))
                run(rate, {fid, item, day_text(d), Money(2).to_db(), Money::from_text("3.5").to_db(),
                           Money::from_text("0.5").to_db(), Money::from_text("1.5").to_db(), Money(1).to_db(),
                           Money(4).to_db()});
            history.year_lots = kYearLots;
            history.journal_rows = kJournalRows;
            const qint64 q_id = add_purchase_year(c, history, year_from, day, rng);
            c.exec("INSERT INTO qntr_master (id, tr_dt) VALUES (?, ?)", {q_id, day});
            tx.commit();
        }
        std::printf("generated %lld lots and %lld journal rows (one year, %d agents) in %.0f ms\n",
                    c.scalar("SELECT COUNT(*) FROM daily_entry_master").toLongLong(),
                    c.scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), kAgents, load.nsecsElapsed() / 1e6);

        s.current_fid = fid;
        s.year_from = year_from;
        s.year_to = year_to;
        s.firm_is_tds = true;
        s.current_user_id = 1;

        const QDate gst_day = day.addDays(1);
        const qint64 gst_bill = posted_day_bill(c, fid, agents[3], item, gst_day);
        load_and_post_again("the verified GST bill", fid, agents[3], gst_bill, gst_day, verified_bill_rules(), false);
        const QDate vat_day(2017, 6, 20);
        const qint64 vat_bill = posted_day_bill(c, fid, agents[4], item, vat_day);
        load_and_post_again("the checked bill", fid, agents[4], vat_bill, vat_day, checked_bill_rules(), true);
        // Once more: the agent's year now holds the deductions a re-post works out, so only
        // those that change are written.
        load_and_post_again("the checked bill again", fid, agents[4], vat_bill, vat_day, checked_bill_rules(), true);
        // The same re-post without the TDS run: what the posting itself costs.
        s.firm_is_tds = false;
        load_and_post_again("the checked bill, TDS not worked out", fid, agents[4], vat_bill, vat_day,
                            checked_bill_rules(), true);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}
