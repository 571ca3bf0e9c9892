// The monthly VAT e-returns on the embedded database: a journal of 1,000,000 rows holding
// 20,000 purchase credits (local and interstate) and the companion program's bills,
// 100,000 sale bill lines (four a bill, every kind) and 2,000 sales returns over the year
// 2016-17. Prints the time of one month's gathering of each kind (best of a few) and of
// writing a file of 5,000 lines; a gathering is to take at most 200 ms, the file 100 ms.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/returns/vat/mdl_vat_return.h"
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::fail;
using bench::prepared;
using bench::run;
using namespace vat_return;

// Fills a fresh database in a temporary folder with a year of purchases, companion bills, plain
// journal rows, sale bills and returns, then times the gathering of one month's lines for each
// kind of return. The rows go in under one transaction, and statistics are taken before any timing
// starts. All the random figures come from one seeded generator, so a draw added or moved changes
// every later row. The file writing is timed last on lines built by hand, so it does not depend on
// what was gathered. A time over its limit is marked in the printout but leaves the exit code at
// 0.
constexpr int kBillLines = 100000;
constexpr int kLinesPerBill = 4;
constexpr int kPurchases = 20000;
constexpr int kCompanionBills = 2000;
constexpr int kReturns = 2000;
constexpr int kItems = 40;
constexpr int kFileLines = 5000;
constexpr int kRuns = 5;
const QDate kYearFrom(2016, 4, 1);

// The offset runs from 0 to 364, so the days fall between 1 April 2016 and 31 March 2017 and never
// spill into the next year.
QString bench_day(QRandomGenerator& rng) { return bench::day_text(kYearFrom.addDays(rng.bounded(365))); }

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        bench::add_firms_and_accounts(c);
        const qint64 fid = 1;
        session().current_fid = fid;
        // The fixed seed gives the same rows on every run, so times can be compared between
        // builds.
        QRandomGenerator rng(1617);
        // The accounts of the firm: TINs of this state and others, some unregistered.
        c.exec("UPDATE head_master SET tin = CASE WHEN hd_id % 3 = 0 THEN '07' ELSE '29' END || "
               "substr('000000000' || hd_id, -9), dlr_type = CASE WHEN hd_id % 7 = 0 THEN 1 ELSE 0 END, "
               "add1 = 'Market Yard', pls = 'Byadgi'");
        // The firm's number starts with 29, as do those of accounts whose id is not a multiple of
        // 3. Account 4 gets 29000000004 and account 3 gets 07000000003.
        c.exec("UPDATE firm_master SET tin = '29000000001'");
        std::vector<qint64> accounts;
        for (const db::Row& r : c.query("SELECT hd_id FROM head_master WHERE fid = ?", {fid})) accounts.push_back(r.i64("hd_id"));
        // Picks one of the firm's accounts at random. The list must not be empty, as an index is
        // taken from it without a check. Each call advances the shared generator.
        const auto account = [&] { return accounts[size_t(rng.bounded(int(accounts.size())))]; };
        {
            // One transaction spans all the inserts, since a commit for each of a million rows
            // would swamp the run.
            db::Transaction tx(c);
            // Later rows draw it_id from 1 to 40, which relies on the new table numbering these
            // items from 1.
            for (int i = 0; i < kItems; ++i)
                c.exec("INSERT INTO item_master (it_nm, uom, m_code, s_code) VALUES (?, 'Kg', ?, ?)",
                       {QString("Item %1").arg(i), 3 + i % 5, 10 + i});

            // The journal: purchase credits of the firm, the companion program's bills, and
            // plain rows of every firm up to 1,000,000.
            bench::Statement purchase = prepared(c,
                "INSERT INTO cash_book (fid, hd_id, tr_dt, credit, bill_number, taxable_value, vat, others, "
                "type_in_reg, trantype, purpose, total_wt, it_id, entr_tp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
            for (int p = 0; p < kPurchases; ++p) {
                // Every fourth purchase is interstate: 5,000 of the 20,000, against 15,000 local
                // ones.
                const bool interstate = p % 4 == 0;
                // A multiple of 10,000 divides by 20 without a remainder, so the 5% tax is exact
                // in integers. The smallest taxable value, 10,000,000, gives a tax of 500,000 and,
                // with the 500,000 of others, a credit of 11,000,000.
                const qint64 taxable = (1000 + rng.bounded(100000)) * 10000;
                run(purchase, {fid, account(), bench_day(rng), taxable + taxable / 20 + 500000, 1 + p, taxable,
                               taxable / 20, 500000, interstate ? "INTR" : "L@5",
                               interstate ? QVariant("C") : QVariant(), interstate ? QVariant(1) : QVariant(),
                               double(rng.bounded(10000)), 1 + rng.bounded(kItems)});
            }
            bench::Statement companion = prepared(c,
                "INSERT INTO cash_book (fid, hd_id, tr_dt, debit, k_bl_no, losam_bl_no, losam_taxable, losam_vat, "
                "entr_tp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)");
            // These rows carry a debit and their own number and tax columns, leaving those of the
            // purchases unset. The two numbers run side by side: 1 with 5000, 2 with 5001.
            for (int b = 0; b < kCompanionBills; ++b) {
                const qint64 taxable = (100 + rng.bounded(100000)) * 10000;
                run(companion, {fid, account(), bench_day(rng), taxable + taxable / 20, 1 + b, 5000 + b, taxable,
                                taxable / 20});
            }
            bench::CashBookWriter plain(c);
            // Counting starts at 22,000, the rows already written, so the journal ends at exactly
            // kRows.
            for (int r = kPurchases + kCompanionBills; r < bench::kRows; ++r) {
                const qint64 firm = 1 + r % bench::kFirms;
                // For the other firms the id is worked out, not looked up: it comes to firm plus a
                // multiple of kFirms, so it relies on account ids being dealt out to the firms in
                // turn.
                const qint64 hd = firm == fid ? account() : qint64(1 + (r % (bench::kAccounts / bench::kFirms)) * bench::kFirms + firm - 1);
                // Odd rows fill the first amount and even rows the second, never both.
                plain.add(firm, hd, kYearFrom.addDays(rng.bounded(365)),
                          r % 2 ? std::optional<qint64>(1000000) : std::nullopt,
                          r % 2 ? std::nullopt : std::optional<qint64>(1000000), r / 2, 0);
            }

            // The sale bills: every kind, four lines each, the totals on the first.
            const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
            bench::Statement line = prepared(c,
                "INSERT INTO invoice_details_master (fid, invoice_number, tranct_date, hid, it_id, wt, amt, tp, "
                "trantype, ttl_amt, vat, grnd_ttl, frt_les, lr_frt, cargo_no, cargo_date, ship1, port_code, "
                "rate_in_dollor, ttl_wt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (int b = 0; b < kBillLines / kLinesPerBill; ++b) {
                // The nine kinds take turns, so 25,000 bills give 2,778 each of kinds 1 to 7 and
                // 2,777 each of 8 and 10.
                const int kind = kinds[b % 9];
                const QString day = bench_day(rng);
                const qint64 party = account();
                // Day, party and amount are drawn once per bill, before the line loop, so its four
                // lines agree on them.
                const qint64 amount = (1000 + rng.bounded(100000)) * 10000;
                for (int l = 0; l < kLinesPerBill; ++l) {
                    // The totals stand on the first line and are null on the other three, so a sum
                    // over the lines counts each bill once.
                    const bool head = l == 0;
                    const bool exp = kind == 10;
                    // The fixed 4 dividing the amount has to match kLinesPerBill for the lines to
                    // add up to the total. An amount of 10,000,000 gives four lines of 2,500,000,
                    // tax of 500,000 and a grand total of 10,500,000.
                    run(line, {fid, 1 + b, day, party, 1 + rng.bounded(kItems), 100.0, amount / 4, kind,
                               kind == 1 || kind == 7 ? QVariant() : QVariant("C"),
                               head ? QVariant(amount) : QVariant(), head ? QVariant(amount / 20) : QVariant(),
                               head ? QVariant(amount + amount / 20) : QVariant(), head ? QVariant(0) : QVariant(),
                               head ? QVariant(0) : QVariant(), exp ? QVariant("CN") : QVariant(),
                               exp ? QVariant(day) : QVariant(), exp ? QVariant("Star Lines") : QVariant(),
                               exp ? QVariant("INMAA1") : QVariant(), exp ? QVariant(4000000) : QVariant(),
                               head ? QVariant(400.0) : QVariant()});
                }
            }
            bench::Statement ret = prepared(c,
                "INSERT INTO p_reg (fid, tp, hd_id, tr_dt, billno, sls_ret_val, sls_ret_tax, expns, ttl, org_inv, "
                "org_dt) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)");
            // Types 11 and 12 alternate, 1,000 each. The return's own day also serves as the day
            // of its original invoice.
            for (int r = 0; r < kReturns; ++r) {
                const qint64 value = (100 + rng.bounded(10000)) * 10000;
                const QString day = bench_day(rng);
                run(ret, {fid, 11 + r % 2, account(), day, 1 + r, value, value / 20, value + value / 20, 1 + r, day});
            }
            tx.commit();
        }
        // Taken after the load, so that the query planner works from the real table sizes.
        c.exec("ANALYZE");

        // Both ends belong to the month. With days spread evenly, about 1,700 of the 20,000
        // purchases fall in it.
        const QDate from(2016, 8, 1), to(2016, 8, 31);
        std::printf("One month (August 2016) of each kind, best of %d:\n", kRuns);
        const auto time_kind = [&](const char* name, const std::function<Fill()>& gather) {
            // Each run overwrites the result, so the line count printed is that of the last run.
            Fill f;
            const double ms = bench::best_of_ms(kRuns, [&] { f = gather(); });
            std::printf("  %-28s %5d lines %8.1f ms%s\n", name, int(f.lines.size()), ms, ms > 200 ? "  (over 200 ms)" : "");
        };
        time_kind("local sales", [&] { return gather_local_sales(c, fid, from, to); });
        time_kind("local purchases", [&] { return gather_local_purchases(c, fid, from, to, LineOrder::name); });
        time_kind("interstate purchases",
                  [&] { return gather_interstate_purchases(c, fid, from, to, LineOrder::date); });
        time_kind("interstate sales", [&] { return gather_interstate_sales(c, fid, from, to); });
        time_kind("direct exports", [&] { return gather_direct_exports(c, fid, from, to); });
        time_kind("interstate debit notes", [&] {
            return gather_debit_notes(c, fid, from, to, Kind::interstate_debit_notes, LineOrder::date);
        });
        // With this call each of the three orders, by name, date and TIN, has been timed at least
        // once.
        time_kind("local debit notes",
                  [&] { return gather_debit_notes(c, fid, from, to, Kind::local_debit_notes, LineOrder::tin); });

        Fill big;
        big.kind = Kind::interstate_purchases;
        big.from = from;
        big.to = to;
        big.firm_tin = "29000000001";
        for (int i = 0; i < kFileLines; ++i) {
            Line l;
            // The values are matched by position, so their order matters. The amounts agree:
            // 1000.00, 50.00 and 10.00 make 1060.00. Only the fourth value changes from line to
            // line.
            l.values = {"07000000001", "Seller & Sons", "Market Yard Byadgi", QString::number(i), "2016-08-02",
                        "1000.00", "50.00", "10.00", "1060.00", "C", "3.00", "12", "05.0 KG", "1"};
            big.lines.push_back(l);
        }
        QString error;
        const double ms = bench::best_of_ms(kRuns, [&] {
            // A failed write ends the benchmark, so a quick failure cannot pass for the best time.
            if (!write_return_file(dir.path(), "Bench Traders", big, &error)) fail(error);
        });
        std::printf("A file of %d interstate purchase lines written: %.1f ms%s\n", kFileLines, ms,
                    ms > 100 ? "  (over 100 ms)" : "");
    } catch (const std::exception& e) {
        fail(e.what());
    }
    std::fflush(stdout);
    // Connections are closed while the temporary folder still exists, as its destructor deletes
    // the database files on leaving main.
    reset_connections();
    return 0;
}
