// The GSTR-1 sections of a busy month on the embedded database: 5,000 four-line
// invoices and 1,000 companion-program bills in July, among the bills of the other
// months and the rest of the journal. Prints the time of each section (best of a few
// builds) and of its file; each section is to take under a second.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/returns/mdl_gstr1.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using bench::fail;
using bench::prepared;
using bench::run;

// July is the month asked for below. With 1,000 in each of the other eleven months that makes
// 16,000 invoices, or 64,000 bill lines.
constexpr int kJulyInvoices = 5000;
constexpr int kOtherMonthInvoices = 1000;   // in each of the other eleven months
constexpr int kLines = 4;
constexpr int kCompanionBills = 1000;
constexpr int kOtherJournalRows = 100000;
constexpr int kParties = 400;
constexpr int kItems = 40;
constexpr int kRuns = 3;

// Each timing repeats its work, so the work must give the same result every time and overwrite its
// output instead of adding to it.
double best_ms(const std::function<void()>& work) { return bench::best_of_ms(kRuns, work); }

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
        const qint64 fid = c.insert("INSERT INTO firm_master (fnm, pls) VALUES ('Bench Traders', 'Byadgi')", {}, "fid");
        session().current_fid = fid;
        // A party takes the state at its number modulo 4, so the first entry decides which parties
        // count as local in the bill loop.
        const char* const states[][2] = {{"Karnataka", "29"}, {"Goa", "30"}, {"Kerala", "32"}, {"Maharashtra", "27"}};
        for (const auto& s : states) c.exec("INSERT INTO states (state_name, state_code) VALUES (?, ?)", {s[0], s[1]});

        QElapsedTimer load;
        load.start();
        // The fixed seed gives the same journal on every run, so timings can be compared. Adding,
        // removing or reordering a draw changes all the data after it.
        QRandomGenerator rng(1718);
        std::vector<qint64> parties;
        {
            // One transaction spans the whole load; otherwise SQLite would commit every inserted
            // row on its own.
            db::Transaction tx(c);
            for (int p = 0; p < kParties; ++p) {
                // Even parties are registered and carry a gstn, odd ones have a null. Combined
                // with the states, party 6 is registered in Kerala and party 5 is unregistered in
                // Goa.
                const bool registered = p % 2 == 0;
                parties.push_back(c.insert_row(
                    "head_master",
                    {{"fid", fid},
                     {"hd_nm", QString("Party %1").arg(p)},
                     {"gr_id", 22},
                     {"country", "India"},
                     {"dlr_type", registered ? 0 : 1},
                     {"gstn", registered ? db::Param(QString("29AAAAA%1A1Z5").arg(p, 4, 10, QChar('0'))) : db::Param()},
                     {"st", states[p % 4][0]}},
                    "hd_id"));
            }
            for (int i = 0; i < kItems; ++i)
                c.exec("INSERT INTO item_master (it_nm, hsn, uom) VALUES (?, ?, 'Kg')",
                       {QString("Item %1").arg(i), QString::number(9042010 + i)});

            bench::Statement line = prepared(c,
                "INSERT INTO invoice_details_master (fid, invoice_number, tranct_date, hid, it_id, wt, amt, "
                "sgst_rate, cgst_rate, igst_rate, sgst_value, cgst_value, igst_value, grnd_ttl, frt_les, lr_frt, "
                "amt1, amt2, amt3, amt4, tp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            qint64 number = 0;
            // Months run from April 2017 to March 2018, with 13 to 15 standing for January to
            // March: 13 gives (13 - 1) % 12 + 1 = 1, in 2018. Invoice numbers run on across the
            // months.
            for (int month = 4; month <= 15; ++month) {
                const QDate first(month <= 12 ? 2017 : 2018, (month - 1) % 12 + 1, 1);
                const int invoices = first.month() == 7 ? kJulyInvoices : kOtherMonthInvoices;
                for (int i = 0; i < invoices; ++i) {
                    ++number;
                    const QDate day = first.addDays(rng.bounded(first.daysInMonth()));
                    const qint64 party = parties[size_t(rng.bounded(kParties))];
                    // This relies on the parties' ids being consecutive: every fourth one from the
                    // first is in Karnataka and is charged the two half taxes, the others the
                    // single full one.
                    const bool local = (party - parties.front()) % 4 == 0;
                    qint64 total = 0;
                    std::vector<qint64> amounts;
                    // The product is worked out in int: its largest value, 200000 * 10000, still
                    // fits, but a bound above 214748 could overflow. Multiples of 10000 also
                    // divide exactly by 20 and 40, so the two half taxes add up to the full one.
                    for (int l = 0; l < kLines; ++l) amounts.push_back((1 + rng.bounded(200000)) * 10000);
                    // The total is needed before the first line is written, as that line carries
                    // it. Four amounts of 10000 with 5 percent tax give 42000.
                    for (qint64 a : amounts) total += a + a / 20;
                    for (int l = 0; l < kLines; ++l) {
                        const qint64 a = amounts[size_t(l)];
                        // Figures of the whole invoice go on its first line only and are null on
                        // the rest, so a sum over the lines counts them once.
                        const bool head = l == 0;
                        // Item ids are drawn from 1 to 40, which relies on the items' ids starting
                        // at 1. Rate 25000 goes with a / 40, which is 2.5 percent, and 50000 with
                        // a / 20.
                        run(line, {fid, number, day.toString("yyyy-MM-dd"), party, 1 + rng.bounded(kItems),
                                   double(rng.bounded(5000)), a, local ? 25000 : 0, local ? 25000 : 0,
                                   local ? 0 : 50000, local ? a / 40 : 0, local ? a / 40 : 0, local ? 0 : a / 20,
                                   head ? QVariant(total) : QVariant(), head ? QVariant(rng.bounded(2)) : QVariant(),
                                   head ? QVariant(qint64(5000000)) : QVariant(),
                                   head ? QVariant(qint64(1000000)) : QVariant(), QVariant(), QVariant(), QVariant(),
                                   head ? QVariant(local ? 1 : 6) : QVariant()});
                    }
                }
            }
            bench::Statement journal = prepared(c,
                "INSERT INTO cash_book (fid, hd_id, tr_dt, debit, credit, entr_tp, k_bl_no, losam_bl_no, "
                "losam_taxable) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)");
            for (int b = 0; b < kCompanionBills; ++b) {
                const QDate day = QDate(2017, 7, 1).addDays(rng.bounded(31));
                const qint64 debit = (100 + rng.bounded(100000)) * 10000;
                // The debit includes 5 percent tax, and the last value is its taxable part:
                // 1050000 gives 1000000. Multiplying before dividing keeps the precision.
                run(journal, {fid, parties[size_t(rng.bounded(kParties))], day.toString("yyyy-MM-dd"), debit,
                              QVariant(), 1 + b, 9000 + b, debit * 100 / 105});
            }
            // Ordinary rows alternate credit and debit over the year and leave both bill numbers
            // and the taxable value null, unlike the companion bills.
            for (int r = 0; r < kOtherJournalRows; ++r)
                run(journal, {fid, parties[size_t(rng.bounded(kParties))],
                              QDate(2017, 4, 1).addDays(rng.bounded(365)).toString("yyyy-MM-dd"),
                              r % 2 ? QVariant(qint64(1000000)) : QVariant(),
                              r % 2 ? QVariant() : QVariant(qint64(1000000)), QVariant(), QVariant(), QVariant()});
            tx.commit();
        }
        // Refreshes the planner's statistics after the bulk load and before anything is timed; its
        // own time counts in the load figure.
        c.exec("ANALYZE");
        std::printf("generated %lld bill lines and %d journal rows in %.0f ms\n",
                    c.scalar("SELECT count(*) FROM invoice_details_master").toLongLong(),
                    kCompanionBills + kOtherJournalRows, load.nsecsElapsed() / 1e6);

        const QDate from(2017, 7, 1), to(2017, 7, 31);
        bool all_fast = true;
        for (Gstr1Section s : {Gstr1Section::B2B, Gstr1Section::B2CL, Gstr1Section::B2CS, Gstr1Section::HSN}) {
            Gstr1Grid grid;
            // The grid is captured by reference, so the one left by the last build is what the
            // file step writes out.
            const double build = best_ms([&] { grid = gstr1_section(c, s, fid, from, to); });
            QByteArray bytes;
            const double file = best_ms([&] { bytes = gstr1_file_bytes(s, grid.headings, grid.rows); });
            // The limit applies to build and file together, and one slow section keeps the flag
            // false for the rest of the run.
            all_fast = all_fast && build + file < 1000;
            std::printf("%-4s %6zu rows: built in %7.1f ms, file of %8lld bytes in %5.1f ms%s\n",
                        qPrintable(gstr1_section_name(s)), grid.rows.size(), build, qint64(bytes.size()), file,
                        build + file < 1000 ? "" : "  (over 1 s)");
        }
        std::printf(all_fast ? "every section under 1 s\n" : "a section took 1 s or more\n");
        // Connections are closed while the temporary folder still exists, since its destructor
        // deletes the database at the end of main.
        reset_connections();
        // A slow section gives exit code 1, so a script can notice it without reading the output.
        return all_fast ? 0 : 1;
    } catch (const db::Error& e) {
        fail(e.text());
    }
}
