// The TDS and lot tools over a year on the embedded database: 20,000 posted lots of 200
// agents and 1,000,000 journal rows are generated; then the commission TDS run for all the
// agents (on the generated history, and once more over the deductions it left), the year's
// TDS details, the year's bills to check, an item's year by quality, the year's balance
// bags, and a 10,000-line market file set and saved agent by agent are timed.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/purchase/lot_tools/mdl_lot_import.h"
#include "engine/purchase/lot_tools/mdl_lot_tools.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/purchase/tds/mdl_tds_details.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using namespace bench;

// The generated agents must outnumber or equal the file's: the market file uses codes A000 to
// A099, and only codes given to an agent in the loop over kAgents (A000 to A199) have an account
// behind them.
constexpr int kAgents = 200;
constexpr int kYearLots = 20000;
constexpr int kJournalRows = 1000000;
constexpr int kFileAgents = 100;
// Keep this a multiple of kFileAgents. The lines of an agent come from an integer division, 10,000
// / 100 = 100; with 10,050 lines it would still give 100, and the last fifty lines would go to a
// 101st agent.
constexpr int kFileLines = 10000;

// The processor time the program used in the work, in milliseconds: on a machine shared
// with other work the wall-clock figures also hold the time spent waiting for a processor.
double cpu_ms(const std::function<void()>& work)
{
    // The clock counts the processor time of the whole process, so the embedded database's work,
    // done inside the process, is included.
    const std::clock_t start = std::clock();
    work();
    return double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Declared outside the try block so that the folder outlives the connections: they are reset
    // at the end of main, before the destructor removes the folder with the database in it.
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        Session& s = session();
        const QDate year_from(2017, 4, 1), year_to(2018, 3, 31), file_day(2018, 3, 31);
        // The fixed seed gives the same draws on each run, so the figures of two builds can be
        // compared.
        QRandomGenerator rng(1718);

        QElapsedTimer load;
        load.start();
        qint64 fid = 0, item = 0, yr_id = 0;
        std::vector<qint64> agents, others;
        {
            // One transaction holds all the generated rows, as a commit for each insert would make
            // the load far slower. The block ends it before the statistics are gathered.
            db::Transaction tx(c);
            fid = c.insert("INSERT INTO firm_master (fnm, pls, is_tds) VALUES (?, ?, 1)", {"TDS Traders", "Byadgi"}, "fid");
            yr_id = c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {year_from, year_to}, "yr_id");
            item = c.insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
            // The fax column carries the agent's code, padded to three digits (agent 7 is A007),
            // which is what the fourth field of the market file names. ln_no runs from 0 to 9, so
            // twenty agents share each value.
            for (int i = 0; i < kAgents; ++i)
                agents.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id, fax, ln_no) VALUES"
                                          " (?, ?, ?, 1, 21, ?, ?)",
                                          {fid, QString("Agent %1").arg(i, 3, 10, QChar('0')), "Byadgi",
                                           QString("A%1").arg(i, 3, 10, QChar('0')), i % 10},
                                          "hd_id"));
            for (int i = 0; i < 200; ++i)
                others.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, ?, ?, 1, 22)",
                                          {fid, QString("Party %1").arg(i), "Byadgi"}, "hd_id"));
            // The year's rows refer to the firm, item and accounts by id, so those are inserted
            // first and their ids handed over here.
            PurchaseYear history;
            history.fid = fid;
            history.item = item;
            history.agents = agents;
            history.others = others;
            history.tds_account =
                c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, ?, 3, 24)", {fid, "TDS On Commission"},
                         "hd_id");
            history.year_lots = kYearLots;
            history.journal_rows = kJournalRows;
            add_purchase_year(c, history, year_from, year_to, rng);
            // Spreads the lots over three qualities by their code, for example lot_code 7 gives 7
            // % 3 = 1, MED. The later one-quality listing then has to pick among lots instead of
            // taking them all.
            c.exec("UPDATE daily_entry_master SET qnm = CASE lot_code % 3 WHEN 0 THEN 'DLX' WHEN 1 THEN 'MED' ELSE 'FINE' END");
            tx.commit();
        }
        // Gives the query planner statistics of the filled tables; without them it could choose
        // other plans and the timings would shift.
        c.exec("ANALYZE");
        // There is no sign-in here, so the firm, year and user are put into the session by hand
        // before the engine is called.
        s.current_fid = fid;
        s.current_yr_id = yr_id;
        s.year_from = year_from;
        s.year_to = year_to;
        s.current_user_id = 1;
        // The journal count is read back from the table and not taken from kJournalRows, so it
        // shows what was really written.
        std::printf("generated %d lots of %d agents and %lld journal rows in %.0f ms\n", kYearLots, kAgents,
                    c.scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), load.nsecsElapsed() / 1e6);

        // The commission TDS run for all the agents: taken back and worked out afresh.
        TdsRun run;
        run.route = TdsRoute::panel;
        run.fid = fid;
        run.year_from = year_from;
        run.year_to = year_to;
        run.voucher_date = year_to;
        int written = 0;
        QElapsedTimer t;
        t.start();
        // Timed once and not as a best of three, because the run changes the database: a repeat
        // starts from the deductions this one stored.
        const double run_all_cpu = cpu_ms([&] { written = run_tds_afresh(session_books().on(c), run, agents).deductions; });
        const double run_all = t.nsecsElapsed() / 1e6;
        std::printf("\nrun for all %d agents: %.0f ms (processor %.0f ms), %d deductions\n", kAgents, run_all,
                    run_all_cpu, written);
        // Run again, as the operator runs it after the year's bills were posted with their TDS:
        // the deductions come out as they stand and only move to their new vouchers.
        t.restart();
        const double again_cpu = cpu_ms([&] { written = run_tds_afresh(session_books().on(c), run, agents).deductions; });
        const double again = t.nsecsElapsed() / 1e6;
        std::printf("run for all again: %.0f ms (processor %.0f ms), %d deductions\n", again, again_cpu, written);

        size_t listed = 0;
        // Kept as a named lambda because it is worked twice: for the best wall-clock time, then
        // once more for the processor time, which therefore belongs to a separate run.
        const auto details_work = [&] { listed = list_tds_details(c, fid, year_from, year_to, year_from).size(); };
        const double details = best_of_ms(3, details_work);
        std::printf("TDS details of the year, best of 3: %.1f ms (processor %.1f ms, %zu rows)\n", details,
                    cpu_ms(details_work), listed);

        size_t days = 0;
        const double to_check = best_of_ms(3, [&] { days = bills_to_check(c, fid, year_from, year_to).size(); });
        std::printf("bills to check of the year, best of 3: %.1f ms (%zu days)\n", to_check, days);

        QualityListRequest q;
        q.fid = fid;
        q.it_id = item;
        q.from = year_from;
        q.to = year_to;
        size_t quality_rows = 0;
        const double by_quality = best_of_ms(3, [&] { quality_rows = quality_lots(c, q).size(); });
        // Set only after the first timing, since both lambdas hold q by reference and would see
        // the change.
        q.quality = "DLX";
        size_t dlx_rows = 0;
        const double one_quality = best_of_ms(3, [&] { dlx_rows = quality_lots(c, q).size(); });
        std::printf("an item's year, every quality, best of 3: %.1f ms (%zu lots); one quality: %.1f ms (%zu lots)\n",
                    by_quality, quality_rows, one_quality, dlx_rows);

        size_t balance_rows = 0;
        const double balance = best_of_ms(3, [&] { balance_rows = balance_bags(c, fid, year_from, year_to).size(); });
        std::printf("balance bags of the year, best of 3: %.1f ms (%zu lots)\n", balance, balance_rows);

        // A market file of 10,000 bags: 100 agents, 20 lots of 5 bags each.
        QByteArray text;
        for (int line = 0; line < kFileLines; ++line) {
            const int agent = line / (kFileLines / kFileAgents);
            const int lot = 5000 + (line % (kFileLines / kFileAgents)) / 5;
            text += QString("%1,%2,%3,A%4\r\n")
                        .arg(lot)
                        .arg(9000 + lot % 7)
                        .arg(35 + line % 10)
                        .arg(agent, 3, 10, QChar('0'))
                        .toLatin1();
        }
        int saved_lots = 0;
        // Restarted after the text is built, so making the file is not part of the figure.
        t.restart();
        const std::clock_t file_cpu = std::clock();
        const LotFileRead read = parse_lot_file(text);
        if (!read.file) fail(read.error);
        const SetLotsResult set = set_lots(c, fid, file_day, *read.file);
        if (!set.stored) fail(set.message);
        // The list of codes is fetched once, before the first save, so the saves cannot disturb
        // the loop.
        for (const QString& code : waiting_agent_codes(c, fid, file_day)) {
            ImportSave save;
            save.fid = fid;
            save.yr_id = yr_id;
            save.date = file_day;
            save.agent_code = code;
            save.user_id = 1;
            const ImportSaveResult r = save_imported_purchase(c, save);
            if (!r.saved) fail(r.message);
            // The file holds 100 agents with 20 lots each, so 2,000 is the total to hold the
            // printed lot count against.
            saved_lots += r.lots;
        }
        const double file = t.nsecsElapsed() / 1e6;
        std::printf("a %d-line file read, set and saved for %d agents: %.0f ms (processor %.0f ms, %d lots)\n",
                    kFileLines, kFileAgents, file, double(std::clock() - file_cpu) * 1000.0 / CLOCKS_PER_SEC, saved_lots);

        // The targets are judged on wall-clock times, so a busy machine can miss them. A miss is
        // only printed: the exit code stays 0, and a script must read the text to notice it.
        std::printf("\ntargets: run for all under 5 s: %s, again: %s; TDS details under 300 ms: %s; bills to check"
                    " under 300 ms: %s; by quality under 1 s: %s; balance bags under 1 s: %s; file under 2 s: %s\n",
                    run_all < 5000 ? "met" : "MISSED", again < 5000 ? "met" : "MISSED", details < 300 ? "met" : "MISSED",
                    to_check < 300 ? "met" : "MISSED",
                    by_quality < 1000 ? "met" : "MISSED", balance < 1000 ? "met" : "MISSED", file < 2000 ? "met" : "MISSED");
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}
