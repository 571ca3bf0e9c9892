// The VAT era's side documents on the embedded database with a year's journal (1,000,000
// rows) and 100,000 sale bill lines: a five-line proforma, consignment bill, delivery
// challan and debit note saved (≤ 30 ms each; the consignment bill and the debit note
// posted), and the C-form list of the whole year laid out (≤ 1 s). Prints the best of a
// few runs.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/report/report_engine.h"
#include "engine/platform/settings.h"
#include "engine/sales/cons_bill/mdl_cons_bill.h"
#include "engine/sales/dc/mdl_dc.h"
#include "engine/sales/debit_note/mdl_vat_debit_note.h"
#include "engine/sales/form_lists/mdl_form_lists.h"
#include "engine/sales/mdl_vat_bill.h"
#include "screens/sales/pro_inv/frm_pro_inv.h"
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::fail;

constexpr int kBills = 25000;
constexpr int kLinesPerBill = 4;   // 100,000 lines
constexpr int kItems = 40;
constexpr int kRuns = 5;

// Every tenth bill a C-form bill, every twentieth a consignment bill; a third of those
// with their form number.
int side_bench_kind(int bill_no) { return bill_no % 10 == 0 ? 2 : bill_no % 20 == 5 ? 4 : 1; }

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database
    ui::use_test_seam();
    QDir().mkpath(dir.filePath("Reports"));
    const QString design = QCoreApplication::applicationDirPath() + "/../Reports/c_form_list.json";
    if (!QFile::copy(design, dir.filePath("Reports/c_form_list.json"))) fail("no design at " + design);

    try {
        open_connection();
        db::Connection& c = main_db();
        const qint64 fid = 1;
        const qint64 party = bench::open_sales_year_session(c, fid);
        Session& s = session();
        const qint64 hamali =
            c.insert_row("head_master", {{"fid", fid}, {"hd_nm", "Hamali Account"}, {"tp", 3}, {"gr_id", 24}}, "hd_id");
        const qint64 freight =
            c.insert_row("head_master", {{"fid", fid}, {"hd_nm", "Freight Account"}, {"tp", 3}, {"gr_id", 24}}, "hd_id");

        QRandomGenerator rng(4517);
        {
            db::Transaction tx(c);
            for (int i = 0; i < kItems; ++i)
                c.exec("INSERT INTO item_master (it_nm, uom, vat) VALUES (?, 'Kg', ?)", {QString("Item %1").arg(i), Money(5)});
            bench::Statement line = bench::prepared(
                c, "INSERT INTO invoice_details_master (fid, invoice_number, tranct_date, hid, it_id, wt, no_of_bags, "
                   "rate, amt, tax_rt, vat, ttl_amt, grnd_ttl, tp, cno, too, fr, ord_by, lorry_number, lor_no) VALUES "
                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Hubli', 'Rerovo', 'Phone', 'KA25', 'KA25')");
            for (int b = 1; b <= kBills; ++b) {
                const QDate day = QDate(2017, 4, 1).addDays(rng.bounded(365));
                const qint64 hid = 1 + rng.bounded(bench::kAccounts);
                const int kind = side_bench_kind(b);
                const QVariant cno = kind != 1 && b % 3 == 0 ? QVariant(QString("F-%1").arg(b)) : QVariant();
                for (int l = 0; l < kLinesPerBill; ++l) {
                    const bool first = l == 0;
                    bench::run(line, {fid, b, bench::day_text(day), hid, 1 + rng.bounded(kItems), 500.0, 10.0,
                                      qint64(25000000), qint64(125000000), qint64(kind == 4 ? 0 : 20000),
                                      first ? QVariant(qint64(10000000)) : QVariant(),
                                      first ? QVariant(qint64(500000000)) : QVariant(),
                                      first ? QVariant(qint64(510000000)) : QVariant(), kind, cno});
                }
            }
            bench::add_sales_year_journal(c, rng, kBills);
            tx.commit();
        }
        c.exec("ANALYZE");

        const bill::Context ctx = bill::Context::of(session_books());
        const QDate day(2017, 6, 10);

        // The proforma: five lines, freight less, insurance and a charge line; a new number each run.
        const vat_bill::Family proforma = proforma_family();
        vat_bill::Bill pro;
        vat_bill::Header& h = pro.header;
        h.hid = party;
        h.date = day;
        h.bill_rate = Money(2);
        h.from = "Rerovo";
        h.to = "Hubli";
        h.ord_by = "Phone";
        h.lorry_no = "KA25 1234";
        h.mode = vat_bill::FreightMode::less;
        h.freight_box = Money(500);
        h.insurance = Money(100);
        h.charges[1] = {"Packing", Money(25)};
        for (int l = 0; l < 5; ++l) {
            vat_bill::Line line;
            line.it_id = 1 + l;
            line.item = QString("Item %1").arg(l);
            line.uom = "Kg";
            line.bodh = Money(50);
            line.bags = Money(8 + l);
            line.rate = Money(2500 + 10 * l);
            pro.lines.push_back(line);
        }
        const double proforma_ms = bench::best_of_ms(kRuns, [&] {
            vat_bill::SaveRequest r;
            r.bill = pro;
            r.take_next = true;
            vat_bill::save_bill(c, ctx, proforma, r);
        });

        // The consignment bill: its first save makes the posting accounts, the timed ones
        // replace it with its voucher.
        cons_bill::Bill cons;
        cons.date = day;
        cons.hid = party;
        for (int l = 0; l < 5; ++l)
            cons.lines.push_back({QString("Item %1").arg(l), 1 + l, Money(10), Money::from_text("1234.5"), Money(5000)});
        cons.charges.less_expenses = Money(500);
        cons.charges.postage = Money(10);
        cons_bill::save(c, ctx, cons, 7);
        const double cons_ms = bench::best_of_ms(kRuns, [&] { cons_bill::save(c, ctx, cons, 7); });

        // The challan: a new number each run.
        dc::SaveRequest ch;
        ch.take_next = true;
        ch.challan.date = day;
        ch.challan.hid = party;
        ch.challan.from = "Rerovo";
        ch.challan.to = "Hubli";
        ch.challan.per_bag = Money::from_text("12.5");
        ch.challan.advance = Money(200);
        for (int l = 0; l < 5; ++l)
            ch.challan.lines.push_back({QString::number(100 + l), QString("Lot %1").arg(l), "4", "2.5", "100"});
        const double dc_ms = bench::best_of_ms(kRuns, [&] {
            ch.number = dc::next_number(c, ctx);
            dc::save(c, ctx, ch);
        });

        // The debit note: five goods lines, two expenses posted; replaced each run.
        vat_debit_note::SaveRequest dn;
        dn.number_text = "12";
        dn.note.date = day;
        dn.note.hid = party;
        dn.note.expenses[0] = {"Hamali Account", hamali, Money(100)};
        dn.note.expenses[1] = {"Freight Account", freight, Money::from_text("25.5")};
        dn.note.particulars[0] = "Rate difference";
        for (int l = 0; l < 5; ++l)
            dn.note.lines.push_back({QString::number(100 + l), QString("Lot %1").arg(l), "10", "5", "2500"});
        const double dn_ms = bench::best_of_ms(kRuns, [&] { vat_debit_note::save(c, ctx, dn); });

        // The C-form list of every party over the year, its rows selected and laid out in
        // pages: what the preview waits for before it paints the page in view.
        form_lists::Request list;
        list.from = s.year_from;
        list.to = s.year_to;
        list.fid = fid;
        list.kind = 2;
        const bill::PrintChoice p = form_lists::print_choice(list);
        report::Values values = firm_report_values(session_books());
        values["list_title"] = "C Form List";
        report::Layout laid_out;
        const double list_ms = bench::best_of_ms(3, [&] {
            laid_out = report::build_report(dir.filePath("Reports/c_form_list.json"), c, p.formula, values);
        });
        if (laid_out.pages.empty()) fail("the C-form list was not laid out");

        const bool ok = proforma_ms <= 30 && cons_ms <= 30 && dc_ms <= 30 && dn_ms <= 30 && list_ms <= 1000;
        std::printf("five-line proforma saved             %7.2f ms (limit 30)\n", proforma_ms);
        std::printf("five-line consignment saved, posted  %7.2f ms (limit 30)\n", cons_ms);
        std::printf("five-line challan saved              %7.2f ms (limit 30)\n", dc_ms);
        std::printf("five-line debit note saved, posted   %7.2f ms (limit 30)\n", dn_ms);
        std::printf("C-form list of the year laid out     %7.2f ms (limit 1000), %d pages\n", list_ms,
                    int(laid_out.pages.size()));
        std::printf(ok ? "every figure within its limit\n" : "a figure is over its limit\n");
        reset_connections();
        return ok ? 0 : 1;
    } catch (const bill::Refusal& r) {
        fail("refused: " + r.text());
    } catch (const db::Error& e) {
        fail(e.text());
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
    }
}
