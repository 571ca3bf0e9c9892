// The day registers over a year of one firm: 1,000,000 journal rows (bill postings with
// purchase bill or invoice numbers on every day of the year, and hand vouchers), 20,000
// posted lots and 100,000 sale lines. Times, best of a few runs: one day's purchase-and-sales
// register, one day's day register (nonda) and Print All's check of the year.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/settings.h"
#include "engine/reports/day_registers/mdl_day_register.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kRuns = 5;
// Rows, not vouchers: the generator makes them in pairs and loops half as many times.
constexpr int kJournal = 1000000;
constexpr int kLots = 20000;
constexpr int kSaleLines = 100000;
constexpr int kHeads = 600;

// Fills the year in one transaction, because a commit per row would dominate the run, and returns
// the new firm's id for the session and the timed calls.
qint64 generate(db::Connection& c)
{
    db::Transaction tx(c);
    const qint64 fid = c.insert("INSERT INTO firm_master (fnm, pls) VALUES ('Bench Traders', 'Byadgi')", {}, "fid");
    std::vector<qint64> heads;
    // The type cycles through 3, 100 and 1, so each is given to 200 of the 600 accounts. The ids
    // are collected because the journal, lots and sale lines refer to them.
    for (int i = 0; i < kHeads; ++i)
        heads.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id, pls) VALUES (?, ?, ?, 24, 'Byadgi')",
                                 {fid, QString("Account %1").arg(i + 1), i % 3 == 0 ? 3 : i % 3 == 1 ? 100 : 1},
                                 "hd_id"));
    const QDate from(2017, 4, 1);
    QRandomGenerator rng(4646);
    CashBookWriter rows(c);
    // Bill postings: a purchase bill or an invoice of two rows a day, and hand vouchers.
    for (int i = 0; i < kJournal / 2; ++i) {
        // Taking the day from the remainder and not from a random draw puts rows of every kind on
        // each day of the year.
        const QDate day = from.addDays(i % 365);
        const qint64 amount = 10000 + rng.bounded(5000000);
        // The two accounts are drawn independently and may be the same. Together with the amount
        // they use three draws per turn; a change in their order changes the data for the same
        // seed.
        const qint64 a = heads[size_t(rng.bounded(kHeads))], b = heads[size_t(rng.bounded(kHeads))];
        // Each turn writes one amount as a credit and as a debit, so the pair balances. The
        // remainder picks the kind: i = 6 is purchase bill 3, i = 7 is invoice 3 and i = 8 is a
        // hand voucher of type 1 with neither number.
        if (i % 3 == 2) {
            rows.add(fid, a, day, amount, std::nullopt, 0, 1);
            rows.add(fid, b, day, std::nullopt, amount, 0, 1);
        } else {
            const std::optional<qint64> p = i % 3 == 0 ? std::optional<qint64>(i / 3 + 1) : std::nullopt;
            const std::optional<qint64> inv = i % 3 == 1 ? std::optional<qint64>(i / 3 + 1) : std::nullopt;
            rows.add_document(fid, a, day, amount, std::nullopt, std::nullopt, 0, p, inv);
            rows.add_document(fid, b, day, std::nullopt, amount, std::nullopt, 0, p, inv);
        }
    }
    bench::Statement lot = prepared(c, "INSERT INTO daily_entry_master (fid, hd_id, tranct_date, purchase_bill_number, "
                                "agents_bill_number, lot_number, no_of_bags, quintal, kg, rate, type, buy, it_id) "
                                "VALUES (?, ?, ?, ?, ?, ?, 10, ?, ?, ?, 1, 0, 1)");
    for (int i = 0; i < kLots; ++i) {
        // Lots that are 365 apart share a day, and ten of them in a row share a number. Lots 5,
        // 370 and so on to 3,290 have d = 5 and give bill = 16, stored as purchase bill 16 / 3 + 1
        // = 6. Lot 3,655 is on the same day but gives 1,111, stored as 371.
        const int d = i % 365;
        // Bills posted that day (bill numbers of the day's purchase postings), ten lots a bill.
        const qint64 bill = (qint64(d) + 365 * qint64((i / 365) / 10)) * 3 + 1;
        run(lot, {fid, QVariant(heads[size_t(i % kHeads)]), day_text(from.addDays(d)), bill / 3 + 1,
                  QString::number(bill), i + 1, 8 + rng.bounded(3), 25.5, Money(500 + rng.bounded(1500)).to_db()});
    }
    bench::Statement line = prepared(c, "INSERT INTO invoice_details_master (fid, hid, tranct_date, invoice_number, no_of_bags, "
                                 "rate, wt, tp, cmn_rate, sr_no) VALUES (?, ?, ?, ?, 10, ?, ?, 1, ?, ?)");
    for (int i = 0; i < kSaleLines; ++i) {
        const int d = i % 365;
        run(line, {fid, QVariant(heads[size_t(i % kHeads)]), day_text(from.addDays(d)), (i / 4) * 3 + 2,
                   Money(2000 + rng.bounded(500)).to_db(), 101.5, Money(2).to_db(), i + 1});
    }
    tx.commit();
    return fid;
}

}

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Has to be set before QApplication is constructed, which picks its platform then. It replaces
    // any value from the environment, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());
    // The year must be in the session before the last measurement, which takes its date range from
    // there.
    session().year_from = QDate(2017, 4, 1);
    session().year_to = QDate(2018, 3, 31);
    try {
        open_connection();
        db::Connection& c = main_db();
        QElapsedTimer load;
        load.start();
        const qint64 fid = generate(c);
        // Collects the statistics SQLite uses to choose between indexes. It has to follow the
        // load, so that they describe the full tables; the time printed next includes it.
        c.exec("ANALYZE");
        std::printf("generated %d journal rows, %d lots, %d sale lines in %.0f ms\n", kJournal, kLots, kSaleLines,
                    load.nsecsElapsed() / 1e6);
        // The firm id exists only once generate() has returned, so the session gets it here,
        // before session_books() is called.
        session().current_fid = fid;
        const Books books = session_books().on(c);
        const QDate day(2017, 9, 14);
        std::size_t n = 0;
        double ms = best_of_ms(kRuns, [&] {
            day_register::build_purchase_and_sales_register(c, fid, day);
            // The rows are counted in tmp_nd after each build, so the time includes this small
            // query.
            n = size_t(c.scalar("SELECT COUNT(*) FROM tmp_nd").toLongLong());
        });
        std::printf("purchase and sales register of a day (%zu purchase rows), best of %d: %.1f ms\n", n, kRuns, ms);
        // Timed apart from the register. From the second run on, the day has already been
        // corrected once, and the best time may well be one of those runs.
        ms = best_of_ms(kRuns, [&] { day_register::correct_day_balance(books, day); });
        std::printf("day-balance correction of a day, best of %d: %.1f ms\n", kRuns, ms);
        QString name;
        // Building the register and choosing its report are timed as one step; the name printed is
        // that of the last run.
        ms = best_of_ms(kRuns, [&] { name = day_register::day_register_report(day_register::build_day_register(books, day)); });
        std::printf("day register (%s) of a day, best of %d: %.1f ms\n", qPrintable(name), kRuns, ms);
        // n is used again, now for the number of days found between the two ends of the session's
        // year.
        ms = best_of_ms(kRuns, [&] { n = day_register::bill_posting_days(c, fid, session().year_from, session().year_to).size(); });
        std::printf("Print All's check of the year (%zu days), best of %d: %.1f ms\n", n, kRuns, ms);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    return 0;
}
