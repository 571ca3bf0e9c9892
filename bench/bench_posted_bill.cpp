// The posted agent bills on the embedded database, in a year of 20,000 posted lots and
// 1,000,000 journal rows of a firm that deducts TDS on commission: an agent's 40-lot bill
// posted by the agent day bill, then loaded and posted again as the verified GST bill
// (a new number) and, on a day of the VAT era, as the checked bill (its own number), each
// with the agent's TDS worked out again for the year. Prints the time of each step.
#include "journal_data.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "purchase/mdl_posted_bill.h"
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

// The save of a loaded bill as its screen reads the boxes.
DayBillSave save_of(const LoadedDayBill& bill, const ShowBillKey& key, const QString& number)
{
    const DayBillFigures& f = bill.figures;
    const AppState& s = g();
    DayBillSave b;
    b.key = key;
    b.agents_bill_number = number;
    b.item_name = "Dry Chillies";
    b.grand_total = f.grand_total;
    b.taxable_value = f.taxable_value;
    b.packing = f.packing;
    b.hamali = f.hamali;
    b.weighing_fee = f.weighing_fee;
    b.commission = f.commission;
    b.cess = f.cess;
    b.round_off = f.round_off;
    b.others = f.others;
    b.vat = f.tax;
    b.sgst = f.sgst.value_or(Money());
    b.cgst = f.cgst.value_or(Money());
    for (const ShowBillRow& r : bill.rows) b.lot_codes.push_back(r.lot.lot_code);
    b.totals = bill.totals;
    b.rate_vat = bill.rate_vat;
    b.firm_is_tds = true;
    b.year_from = s.year_from;
    b.year_to = s.year_to;
    b.user_id = 1;
    return b;
}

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
    DayBillRequest req;
    req.key = {day, fid, agent, item, 1};
    req.place = "Rerovo";
    const DayBillSaveResult r = save_day_bill(c, save_of(load_day_bill(req), req.key, "7001"));
    if (r.kind != DayBillSaveResult::saved) fail("the day bill was not saved");
    return r.p_bl_no;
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
    const LoadedPostedBill bill = load_posted_bill(req);
    const double load_ms = t.nsecsElapsed() / 1e6;
    const DayBillSave save = save_of(bill, bill.key, "7001");
    t.restart();
    const DayBillSaveResult r =
        checked ? save_checked_agent_bill(c, save, p_bl_no) : save_verified_bill(c, save, p_bl_no);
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
        AppState& s = g();
        const QDate year_from(2017, 4, 1), year_to(2018, 3, 31), day(2017, 11, 15);
        QRandomGenerator rng(1718);

        QElapsedTimer load;
        load.start();
        qint64 fid = 0, item = 0;
        std::vector<qint64> agents, others;
        {
            db::Transaction tx(c);
            fid = c.insert("INSERT INTO firm_master (fnm, pls, is_tds) VALUES (?, ?, 1)", {"TDS Traders", "Byadgi"}, "fid");
            c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {year_from, year_to}, "yr_id");
            item = c.insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
            for (int i = 0; i < kAgents; ++i)
                agents.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, ?, ?, 1, 21)",
                                          {fid, QString("Agent %1").arg(i, 3, 10, QChar('0')), "Rerovo"}, "hd_id"));
            for (int i = 0; i < 200; ++i)
                others.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, ?, ?, 1, 22)",
                                          {fid, QString("Party %1").arg(i), "Byadgi"}, "hd_id"));
            const qint64 tds = c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, ?, 7, 24)",
                                        {fid, "TDS On Commission"}, "hd_id");
            for (const char* name : {"Dry Chillies Purchase and Sales A/c", "VAT Account", "Input SGST", "Input CGST",
                                     "Purchase Commission Account", "Purchase Cess Account", "Round Off Account"})
                c.exec("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, ?, 100, 24)", {fid, name});
            QSqlQuery rate = prepared(c, "INSERT INTO rate_master (fid, it_id, tr_dt, bagpkng, bagkhml, wtf, cmn, cess,"
                                         " vat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (QDate d = year_from; d <= year_to; d = d.addDays(1))
                run(rate, {fid, item, day_text(d), Money(2).to_db(), Money::from_text("3.5").to_db(),
                           Money::from_text("0.5").to_db(), Money::from_text("1.5").to_db(), Money(1).to_db(),
                           Money(4).to_db()});
            PurchaseYear history;
            history.fid = fid;
            history.item = item;
            history.agents = agents;
            history.others = others;
            history.tds_account = tds;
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
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}
