// The daily purchase entry over a year of purchases on the embedded database: 20,000
// lots with 600,000 weighed bags are generated, then a day of 500 lots of 30 bags is
// saved lot by lot (each save its own transaction), and that agent's day is opened
// through the entry screen: both lot lists, the totals and the day's summary.
// YB_BENCH_WITHOUT_TOTALS=1 runs it without the journal totals' triggers, as before them.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

// At kBagsPerLot bags each these make 20,000 x 30 = 600,000 bag rows, the background the day's
// saves and queries run against.
constexpr int kYearLots = 20000;
constexpr int kBagsPerLot = 30;
constexpr int kAgents = 200;
constexpr int kDayLots = 500;
// Each timing is the best of this many passes, so a pass slowed by something else on the machine
// does not count.
constexpr int kRuns = 3;

// A year of lots and their bags, written through prepared statements in one go.
void generate_year(db::Connection& c, qint64 fid, qint64 item, qint64 first_agent)
{
    // Both statements are prepared once and then run for each row, so the 620,000 inserts are not
    // parsed anew each time.
    bench::Statement lot(c);
    lot.prepare("INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number, no_of_bags, rate, pd_rt, "
                "quintal, kg, qnm, type, sold, buy, extr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0)");
    bench::Statement bag(c);
    bag.prepare("INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_number, lot_code, no_of_bags, ind_wt, "
                "rt, pd_rt, for_buy, yr_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1)");
    // A fixed seed gives the same sequence of days, agents, rates and weights in each run, so
    // timings of two runs can be compared.
    QRandomGenerator rng(1718);
    const QStringList qualities{"FINE", "MEDIUM", "AVERAGE", "BEST", "MIXED"};
    // One transaction covers the whole year; a commit for each insert would make the load far
    // slower.
    db::Transaction tx(c);
    for (int i = 0; i < kYearLots; ++i) {
        // bounded(364) gives 0 to 363, so the days run from 1 April 2017 to 30 March 2018, inside
        // the session's year.
        const QDate day = QDate(2017, 4, 1).addDays(int(rng.bounded(364)));
        // Picks an agent by offset, which needs the kAgents accounts to have consecutive ids from
        // first_agent on; main inserts them one after another, with no other account between.
        const qint64 agent = first_agent + rng.bounded(kAgents);
        // A whole rate of 5000 to 9999, multiplied by Money::kScale because the scaled integer is
        // bound here, not a Money.
        const qint64 rate = (5000 + rng.bounded(5000)) * Money::kScale;
        const QString date_text = day.toString("yyyy-MM-dd");
        // The values are bound by position, so their order must follow the column list: eleven are
        // bound, and type, sold, buy and extr are literals in the statement. The 14 quintal and 25
        // kg are the same for each lot, whatever its bags weigh.
        for (const QVariant& v : {QVariant(fid), QVariant(agent), QVariant(item), QVariant(date_text), QVariant(i + 1),
                                  QVariant(double(kBagsPerLot)), QVariant(rate), QVariant(rate), QVariant(14.0),
                                  QVariant(25.0), QVariant(qualities[i % qualities.size()])})
            lot.addBindValue(v);
        if (!lot.exec()) fail(lot.lastError().text());
        // The key the database gave this lot; each of its bags stores it as lot_code, which is how
        // the queries below find a lot's bags.
        const qint64 code = lot.lastInsertId().toLongLong();
        for (int b = 0; b < kBagsPerLot; ++b) {
            // Ten values in the order of the bag statement's columns. A bag weighs 40.0 to 59.9 in
            // steps of 0.1 (bounded(200) gives 0 to 199) and repeats the lot's date, number, bag
            // count and rate.
            for (const QVariant& v : {QVariant(fid), QVariant(agent), QVariant(item), QVariant(date_text),
                                      QVariant(i + 1), QVariant(code), QVariant(double(kBagsPerLot)),
                                      QVariant(40.0 + rng.bounded(200) / 10.0), QVariant(rate), QVariant(rate)})
                bag.addBindValue(v);
            if (!bag.exec()) fail(bag.lastError().text());
        }
    }
    tx.commit();
}

}

int main(int argc, char** argv)
{
    // Qt picks its platform when the QApplication is made, so this must come before it. A platform
    // already set in the environment is kept, which lets the screen be watched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        Session& s = session();
        // The session must name this firm and year before the saves and the screen run, since they
        // are reached through session_books() and the session, not through arguments.
        s.current_fid = s.fid_arg = c.insert("INSERT INTO firm_master (fnm, pls) VALUES ('Bench Traders', 'Byadgi')", {}, "fid");
        s.current_yr_id = c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)",
                                   {QDate(2017, 4, 1), QDate(2018, 3, 31)}, "yr_id");
        s.year_from = QDate(2017, 4, 1);
        s.year_to = QDate(2018, 3, 31);
        s.current_user_id = 1;
        const qint64 item = c.insert("INSERT INTO item_master (it_nm) VALUES ('Byadgi Chilli')", {}, "it_id");
        qint64 first_agent = 0;
        for (int a = 0; a < kAgents; ++a) {
            const qint64 id = c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, ?, 'Hubli', 1, 22)",
                                       {s.current_fid, QString("Agent %1").arg(a + 1, 3, 10, QChar('0'))}, "hd_id");
            if (a == 0) first_agent = id;
        }
        // An account of its own, outside the range generate_year draws from, so the lots found for
        // it on a day are just those saved below.
        const qint64 day_agent = c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) "
                                          "VALUES (?, 'Day Agent', 'Hubli', 1, 22)",
                                          {s.current_fid}, "hd_id");

        QElapsedTimer load;
        load.start();
        generate_year(c, s.current_fid, item, first_agent);
        // Gives the query planner statistics on the filled tables, so the plans printed and timed
        // below rest on the real row counts.
        c.exec("ANALYZE");
        journal_totals_as_asked(c);
        std::printf("generated %d lots with %d bags (%d agents, one year) in %.0f ms\n", kYearLots,
                    kYearLots * kBagsPerLot, kAgents, load.nsecsElapsed() / 1e6);

        // A day of 500 lots of 30 bags, saved one lot at a time.
        QRandomGenerator rng(42);
        // The weights are drawn before any clock starts, and the same 500 sets serve each run and
        // the totals' comparison at the end.
        std::vector<std::vector<double>> weights(kDayLots);
        for (auto& w : weights)
            for (int b = 0; b < kBagsPerLot; ++b) w.push_back(40.0 + rng.bounded(200) / 10.0);
        double best_save = 1e18, best_save_cpu = 1e18;
        QDate day(2018, 1, 15);
        for (int run = 0; run < kRuns; ++run) {
            // Each run saves on a day of its own (15, 16 and 17 January), because lot numbers 1 to
            // 500 start again and would be repeats on the same day. After the loop `day` stays at
            // the last one, which the plans and the screen then use.
            day = QDate(2018, 1, 15).addDays(run);
            const double cpu_start = cpu_ms();
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < kDayLots; ++i) {
                LotKeys k;
                k.date = day;
                k.agent_id = day_agent;
                k.item_id = item;
                k.lot_number = i + 1;
                k.type = lot_rd;
                const LotSaved saved = save_lot_with_bags(session_books(), k, QString::number(kBagsPerLot), Money(7500 + i), "FINE",
                                                          weights[size_t(i)]);
                if (saved.repeated) fail("a lot number of the day was refused");
            }
            best_save = std::min(best_save, t.nsecsElapsed() / 1e6);
            // Kept apart from the elapsed time: the two bests may come from different runs.
            best_save_cpu = std::min(best_save_cpu, cpu_ms() - cpu_start);
        }
        std::printf("\nsaving a day of %d lots of %d bags, each lot its own transaction, best of %d: %.0f ms "
                    "(%.2f ms a lot; %.0f ms of processor time)\n",
                    kDayLots, kBagsPerLot, kRuns, best_save, best_save / kDayLots, best_save_cpu);
        std::printf("  lot repeat check:\n");
        print_plan(c, "SELECT lot_code FROM daily_entry_master WHERE tranct_date = ? AND lot_number = ? AND hd_id = ? "
                      "AND lot_code <> ?",
                   {day, 1, day_agent, 0});

        // The agent's day opened through the entry screen.
        auto* f = forms::get<frm_purchase_entry_TRQM>();
        f->txt_date->setText(day.toString("dd-MM-yyyy"));
        f->cmb_item->setCurrentText("Byadgi Chilli");
        // Signals are held back so that setting the name does not set off whatever listens to the
        // box; the ids a lookup would find are set directly below.
        f->txt_nm->blockSignals(true);
        f->txt_nm->setText("Day Agent");
        f->txt_nm->blockSignals(false);
        f->found_head_id = day_agent;
        f->found_item_id = item;
        double best_open = 1e18;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            f->Get_todays_entries4();
            best_open = std::min(best_open, t.nsecsElapsed() / 1e6);
        }
        // Guards the timing: an opening that listed too few lots would look fast. For 500 lots the
        // grid must have 502 rows.
        if (f->msgflx_lots->rows() != kDayLots + 2) fail("the lots grid does not list the day's lots");
        std::printf("\nopening the agent's day (%d lots: lots grid, totals, day summary), best of %d: %.0f ms\n",
                    kDayLots, kRuns, best_open);
        std::printf("  totals: bags %s, weight %s, bastani %s\n", qPrintable(f->txt_ttl_bags->text()),
                    qPrintable(f->txt_ttlpl->text()), qPrintable(f->txt_bastani->text()));
        std::printf("  the agent's lots:\n");
        print_plan(c, "SELECT d.lot_code, (SELECT COUNT(*) FROM ind_wt_master b WHERE b.lot_code = d.lot_code "
                      "AND b.tranct_date = d.tranct_date) FROM daily_entry_master d WHERE d.hd_id = ? "
                      "AND d.tranct_date = ? AND d.fid = ? AND d.it_id = ? AND d.agents_bill_number IS NULL",
                   {day_agent, day, s.current_fid, item});
        // A missed target is only printed; the program still ends with 0.
        std::printf("\ntargets: saving under 500 ms: %s; opening under 500 ms: %s\n", best_save < 500 ? "met" : "MISSED",
                    best_open < 500 ? "met" : "MISSED");

        // The journal totals' cost on the saving of a day, each run on a copy of the database
        // as it is now (the connection is opened again: `c` is not used after this).
        totals_write_cost("\nthe totals' cost on saving a day of 500 lots", kRuns, [&](db::Connection&) {
            // 15 February is not among the days saved above, so the lot numbers are new for this
            // agent. The saves go through session_books(), not the connection passed in.
            for (int i = 0; i < kDayLots; ++i) {
                LotKeys k;
                k.date = QDate(2018, 2, 15);
                k.agent_id = day_agent;
                k.item_id = item;
                k.lot_number = i + 1;
                k.type = lot_rd;
                save_lot_with_bags(session_books(), k, QString::number(kBagsPerLot), Money(7500 + i), "FINE", weights[size_t(i)]);
            }
        });
        // The forms go first, while the application and the connections still exist; the
        // connections are closed next, before the temporary folder is removed at the end of main.
        forms::unload_all();
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}
