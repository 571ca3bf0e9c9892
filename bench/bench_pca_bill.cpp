// The PCA bill on the embedded database, in a year of 20,000 checked lots, 100,000 PCA
// bill lines and 1,000,000 journal rows: a buying party's day of 200 lots (bags marked for
// the party, lots checked) loaded onto the bill by its paise and saved with its voucher,
// then saved again under its number. Prints the time of each step.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/purchase/pca/mdl_pca_bill.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

// The day's 200 lots are dealt out by n % kAgents, so each agent gets two of them.
constexpr int kAgents = 100;
constexpr int kYearLots = 20000;
constexpr int kBillLines = 100000;
// 100,000 lines at 20 a bill make 5,000 bills. The INSERT below has the bill total 202000 written
// in, which is 20 lines of 10100, so it has to change with this number.
constexpr int kLinesABill = 20;
constexpr int kDayLots = 200;
constexpr int kJournalRows = 1000000;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    // Set before open_connection, which would otherwise work from the real program folder.
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        Session& s = session();
        const QDate year_from(2017, 4, 1), year_to(2018, 3, 31), day(2017, 11, 15);
        QRandomGenerator rng(3636);

        QElapsedTimer load;
        load.start();
        // Declared outside the block because the session, the load and the save need these keys
        // after the generating transaction has ended.
        qint64 fid = 0, item = 0, party = 0;
        std::vector<qint64> agents, others;
        {
            db::Transaction tx(c);
            PurchaseYear history = add_tds_purchase_firm(
                c, year_from, year_to, kAgents, [](int) { return QString("Byadgi"); }, std::nullopt, 7,
                {"VAT Account", "Commission Account(Buying)", "Round Off Account", "Freight"});
            fid = history.fid;
            item = history.item;
            agents = history.agents;
            others = history.others;
            // The year's bills below go round the whole of others, so this party also has earlier
            // bills of its own.
            party = others[7];
            // The counts have to be set before add_purchase_year, which gets them through history.
            // It also shares rng with the day's lots below, so a changed count here may change
            // their rates and weights.
            history.year_lots = kYearLots;
            history.journal_rows = kJournalRows;
            add_purchase_year(c, history, year_from, day, rng);

            // The year's PCA bills: 20 lines a bill, spread over the parties and days.
            bench::Statement line = prepared(c, "INSERT INTO invoice_details_master (fid, hid, tranct_date, invoice_number,"
                                         " it_id, tp, lot_code, wt, rate, amt, pcaamt, grnd_ttl) VALUES (?, ?, ?, ?, ?, 3,"
                                         " ?, 500, 2000, 10000, 10100, 202000)");
            for (int n = 0; n < kBillLines; ++n) {
                const int bill = n / kLinesABill + 1;
                // Party and date depend on the bill alone, so its 20 lines agree. bill % 220 keeps
                // the dates between 1 April and 6 November, before the day that is loaded later.
                run(line, {fid, others[bill % others.size()], day_text(year_from.addDays(bill % 220)), bill, item,
                           n + 1});
                // The number is recorded once a bill, at its first line.
                if (n % kLinesABill == 0)
                    c.exec("INSERT INTO buying_bill_no_master (bl_no, fid) VALUES (?, ?)", {bill, fid});
            }

            // The party's day: 200 checked lots of the agents at two paise values, 5 bags a
            // lot, every bag bought for the party.
            bench::Statement lot = prepared(c, "INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number, rate,"
                                        " no_of_bags, agnt_amt, type, agents_bill_number, purchase_bill_number)"
                                        " VALUES (?, ?, ?, ?, ?, ?, 5, ?, 1, ?, ?)");
            bench::Statement bag = prepared(c, "INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, lot_number,"
                                        " ind_wt, for_buy, party_id) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)");
            for (int n = 0; n < kDayLots; ++n) {
                const qint64 agent = agents[n % kAgents];
                // Even lots end in .50 and odd ones in .25, which gives 100 lots at each of the
                // two paise values.
                const Money rate = Money(1000 + int(rng.bounded(9000))) + Money::from_text(n % 2 ? "0.25" : "0.50");
                // Gives 100 to 495 kg in steps of 5, so that kg / 5 in the bag loop is a whole
                // weight of 20 to 99 kg.
                const double kg = 5 * (20 + rng.bounded(80));
                // The rate is for 100 kg, so the amount is a percentage of it: 250 kg at 4000.50
                // make 10001.25. Lots n and n + 100 share agent and bill number; lots 3 and 103
                // are both on bill 703.
                run(lot, {fid, agent, item, day_text(day), 90000 + n, rate.to_db(), rate.percent(kg, 2, Money::Rounding::HalfEven).to_db(),
                          QString::number(700 + n % kAgents), 700 + n % kAgents});
                const QVariant code = lot.lastInsertId();
                // Five rows match the 5 bags written into the lot's INSERT, and together they
                // weigh the lot's kg.
                for (int b = 0; b < 5; ++b) run(bag, {fid, agent, item, day_text(day), code, 90000 + n, kg / 5, party});
            }
            tx.commit();
        }
        std::printf("generated %d lots, %lld PCA bill lines and %lld journal rows in %.0f ms\n", kYearLots + kDayLots,
                    c.scalar("SELECT COUNT(*) FROM invoice_details_master").toLongLong(),
                    c.scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), load.nsecsElapsed() / 1e6);

        s.current_fid = fid;
        s.year_from = year_from;
        s.year_to = year_to;
        s.current_user_id = 1;

        // The rates are given here in code; the bench reads none from the database for them.
        pca::LotRates rates;
        rates.day.packing = Money(2);
        rates.day.hamali = Money::from_text("3.5");
        rates.day.andgi_hamali = Money(1);
        rates.day.weighing_fee = Money::from_text("0.5");
        rates.day.commission = Money::from_text("1.5");
        rates.day.cess = Money(1);
        rates.day.vat = Money(4);
        rates.day.association_fee = Money::from_text("0.1");

        // The load of Enter in the Decimals: every paise value of the party's day.
        pca::Sheet sheet;
        pca::BillState bill;
        // Each round starts from a new, cleared sheet. The sheet and bill of the last round are
        // kept, as the save below takes its rows and boxes from them.
        const double load_ms = best_of_ms(3, [&] {
            sheet = pca::Sheet();
            pca::clear_for_load(sheet, true);
            // With no paise value given, the lots at .25 and at .50 are both read, so 200 are
            // expected. The count is printed below but not checked.
            const pca::PartyLots read = pca::party_lots(c, {day, fid, party, item, std::nullopt});
            bill = pca::show_party_lots(sheet, read.lots, rates, true, 0);
        });
        std::printf("the party's day: %d lots loaded in %.1f ms (aim under 200 ms), final total %s\n",
                    int(bill.rows.size()), load_ms, qPrintable(sheet.text(pca::Box::final_grand)));

        // Bill 10 is among the generated ones and tp 3 is what they were stored with, so the plan
        // is for a search that has a row to find.
        print_plan(c, "SELECT 1 FROM invoice_details_master WHERE fid = ? AND tp = ? AND invoice_number = ?"
                      " AND tranct_date >= ? AND tranct_date <= ? LIMIT 1",
                   {fid, 3, 10, year_from, year_to});

        pca::SaveRequest q;
        q.date = day;
        q.party = party;
        q.it_id = item;
        q.take_next = true;
        q.rows = bill.rows;
        q.boxes = sheet;
        // Written to the request's own copy, so sheet keeps its values. The 100 belongs to the
        // first expense name, Freight, an account created with the firm above.
        q.boxes.write(pca::Box::amt1, "100");
        q.expense_names[0] = "Freight";
        QElapsedTimer t;
        t.start();
        // Timed once and not as the best of several, because each further save with take_next
        // would ask for another number.
        const pca::SaveResult saved = pca::save_pca_bill(session_books().on(c), q);
        std::printf("saved as bill %lld with %d lines in %.1f ms (aim under 200 ms)\n", saved.number, saved.lines,
                    t.nsecsElapsed() / 1e6);
        // The same rows and boxes go in again, now under the number the first save returned
        // instead of a new one.
        q.take_next = false;
        q.number = saved.number;
        t.restart();
        const pca::SaveResult again = pca::save_pca_bill(session_books().on(c), q);
        std::printf("saved again under its number (%d lines) in %.1f ms\n", again.lines, t.nsecsElapsed() / 1e6);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // Done while the temporary folder still exists; dir removes it when main returns.
    reset_connections();
    return 0;
}
