#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "engine/common/mdl_invoice_side.h"
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"
#include "engine/gst/debit_note/mdl_gst_debit_note.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/gst/service_bill/mdl_gst_service_bill.h"
#include "engine/sales/export_bill/mdl_export_bill.h"
#include "support/gst_lines.h"
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "engine/reports/sales_registers/mdl_sales_registers.h"
#include "engine/returns/mdl_gstr1.h"
#include "engine/sales/mdl_vat_bill.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include "support/vat_bill_seed.h"
#include <QRegularExpression>
#include <QTest>
#include <functional>

using namespace sales_registers;
using seed::d;

// The registers' month ranges and formulas, the period row, the register grid's rows and
// the stock book's figures, seeded through the bill store.
class TstSalesRegisters : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, cumin = 0, pepper = 0, party = 0;

    db::Connection& c() { return fx->db(); }

    qint64 item(const QString& name, const db::Param& ob, const db::Param& rate, const db::Param& hsn = "0904")
    {
        return c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst, ob_qty, recent_purchase_rate) "
                          "VALUES (?, 'Kg', ?, ?, ?, ?, ?, ?)",
                          {name, hsn, Money(0), Money(0), Money(0), ob, rate}, "it_id");
    }

    // A quantity bill of a kind word through the bill store: one line of `qty` of an item at
    // 10.00; a supplier's bill when `supplier` is given.
    void bill(const QString& vochtype, qint64 it_id, double qty, const QDate& date, qint64 number,
              const QString& supplier = {}, qint64 fid = 0)
    {
        using namespace gst_bill;
        const gst_bill::Family fam = gst_quantity_bill_family();
        Line l;
        l.it_id = it_id;
        l.wt = qty;
        l.rate = Money(10);
        l.amt = Money(10).times(qty, 2, Money::Rounding::HalfEven);
        Bill b;
        b.header.hid = party;
        b.header.date = date;
        b.header.kind = Kind::local;
        b.header.party_state = "Karnataka";
        b.lines = {l};
        SaveRequest r;
        r.bill = b;
        r.number = number;
        r.supplier_number = supplier;
        save_bill(c(), Context::of(session_books()), fam, voucher_doc(fam, false, vochtype, !supplier.isEmpty()), r);
        // Another firm's bill: the same lines moved to that firm.
        if (fid)
            c().exec("UPDATE invoice_details_master SET fid = ? WHERE fid = ? AND tranct_date = ?", {fid, fx->fid, date});
    }

    // A local GST bill of 10-07-2017 for the party, numbered `number`, saved by the screen
    // of `fam` through the bill store.
    void gst_bill_of(const gst_bill::Family& fam, std::vector<gst_bill::Line> lines, qint64 number,
                     const std::function<void(gst_bill::Header&)>& more = {})
    {
        using namespace gst_bill;
        Bill b;
        b.header.hid = party;
        b.header.date = d(7, 10);
        b.header.kind = Kind::local;
        b.header.party_state = "Karnataka";
        b.header.ord_by = "Phone";
        b.header.customer_name = "Walk In";
        if (more) more(b.header);
        b.lines = std::move(lines);
        SaveRequest r;
        r.bill = b;
        r.number = number;
        save_bill(c(), Context::of(session_books()), fam, doc_of(fam, false, false), r);
    }

    // The lines of a report's print, blanks squeezed.
    QStringList printed(const ReportRun& run)
    {
        report::ReportControl control;
        ui::seam().reports.clear();
        print_report(session_books(), run.report, false, false, 1, control, run.formula);
        if (ui::seam().reports.size() != 1) return {"no print"};
        QStringList out;
        for (const QString& l : ui::seam().reports[0].text.split('\n')) out << l.simplified();
        return out;
    }
    // A direct-export bill of the day to the party, numbered `number`, saved through the
    // export bill's save: its totals on each of its lines.
    void export_bill(const QDate& date, qint64 number, std::vector<vat_bill::Line> lines)
    {
        vat_bill::Bill b = seed::vat_bill_head(vat_bill::kExportKind, party, "0", QString());
        b.header.date = date;
        b.lines = std::move(lines);
        vat_bill::ExportDetails x;
        x.ship = {"Pier 4", "Chennai Port", "Tamil Nadu"};
        x.port_code = "INMAA1";
        for (const vat_bill::Line& l : b.lines) x.lines.push_back({vat_bill::tons_of_weight(l.weight), Money(400)});
        vat_bill::SaveRequest r;
        r.bill = b;
        r.number = number;
        vat_bill::save_bill(c(), vat_bill::Context::of(session_books()), vat_bill::export_family(x), r);
    }
    // Goods invoice 21 of 10-07-2017 to the party: two lines of 333 kg of Chilli for 333.00,
    // freight 40.00 and hamali 10.00.
    void freight_bill_21(const gst_lines::Items& items)
    {
        using namespace gst_bill;
        seed::account("Hamali Account", 3, 24);
        gst_bill_of(Family(),
                    {gst_lines::sale_line(c(), items.chilli, 333, "100", Kind::local),
                     gst_lines::sale_line(c(), items.chilli, 333, "100", Kind::local)},
                    21, [](Header& h) {
                        h.freight = Money(40);
                        h.heads[0] = "Hamali Account";
                        h.charges[0] = Money(10);
                    });
    }
    // "&Print Register" of the period, written as its screen writes it.
    QStringList printed_register(const QDate& from, const QDate& to)
    {
        write_period(c(), fx->fid, from, to);
        write_line_taxable_values(c(), fx->fid, from, to);
        return printed(sales_register(from, to, fx->fid, session().gst_start_date));
    }
    // The first printed line that starts with `start`.
    static QString line_of(const QStringList& lines, const QString& start)
    {
        for (const QString& l : lines)
            if (l.startsWith(start)) return l;
        return "no line \"" + start + "\" in:\n" + lines.join('\n');
    }
    // "&Print Register" of the period: the line of its grand total.
    QString printed_grand_total(const QDate& from, const QDate& to)
    {
        return line_of(printed_register(from, to), "Grand Total");
    }

    const StockItem& of(const StockBook& b, qint64 id)
    {
        for (const StockItem& i : b.items)
            if (i.it_id == id) return i;
        qFatal("item not in the stock book");
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"sales_reg_wt.json", "sales_reg_wt_gst.json", "GST_Sales_Pwise.json"}));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "stock_book", "tmp_dtss", "tmp_stock_book", "qntr_master"});
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        session().current_user_id = 1;
        party = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
    }

    void month_ranges_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("April") << 0 << "2017" << "2018" << "01-04-2017" << "30-04-2017";
        QTest::newRow("December") << 8 << "2017" << "2018" << "01-12-2017" << "31-12-2017";
        QTest::newRow("March takes the end year") << 11 << "2017" << "2018" << "01-03-2018" << "31-03-2018";
        QTest::newRow("February of a leap year") << 10 << "2019" << "2020" << "01-02-2020" << "29-02-2020";
        QTest::newRow("February otherwise") << 10 << "2017" << "2018" << "01-02-2018" << "28-02-2018";
    }
    void month_ranges()
    {
        QFETCH(int, index);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const auto p = month_period(index, 4, start, end);
        QVERIFY(p);
        QTEST(p->from, "from");
        QTEST(p->to, "to");
        QVERIFY(!month_period(-1, 4, start, end));
    }

    void formulas_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("want_report");
        QTest::addColumn<QString>("want_formula");
        const QDate f(2017, 7, 1), t(2017, 7, 31), vf(2017, 6, 29);
        const QDate gst(2017, 6, 30);
        const QString period = "{invoice_Details_master.tranct_date}>=#01-07-2017# and "
                               "{invoice_Details_master.tranct_date}<=#31-07-2017# and {invoice_Details_master.fid}=3";
        auto row = [](const char* name, const ReportRun& r, const QString& report, const QString& formula) {
            QTest::newRow(name) << r.report << r.formula << report << formula;
        };
        row("Partywise", sales_partywise(f, t, 3), "GST_Sales_Pwise",
            period + " and {invoice_Details_master.tp}<>8 and {invoice_Details_master.tp}<>11");
        row("Print Register, GST from 30-06-2017", sales_register(gst, t, 3, gst), "sales_reg_wt_gst",
            "{invoice_Details_master.tranct_date}>=#30-06-2017# and {invoice_Details_master.tranct_date}<=#31-07-2017# "
            "and {invoice_Details_master.fid}=3 and {invoice_Details_master.invoice_number}>0");
        row("Print Register, VAT from 29-06-2017", sales_register(vf, t, 3, gst), "sales_reg_wt",
            "{invoice_Details_master.tranct_date}>=#29-06-2017# and {invoice_Details_master.tranct_date}<=#31-07-2017# "
            "and {invoice_Details_master.fid}=3 and {invoice_Details_master.tp}<>8 and {invoice_Details_master.tp}<>11");
        const QString vat = "{cash_book.tr_dt}>=#01-07-2017# and {cash_book.tr_dt}<=#31-07-2017# and {cash_book.fid}=3 "
                            "and isnull({cash_book.type_in_reg})=false and isnull({cash_book.Sr_inv_no})=false";
        row("Datewise: the VAT formula in the GST era", return_datewise(f, t, 3), "sr_reg_daywise", vat);
        row("Monthwise", return_monthwise(f, t, 3), "sr_reg_monthwise", vat);
        row("Return register, GST", return_register(f, t, 3, gst), "pur_reg_gst",
            "{cash_book.tr_dt}>=#01-07-2017# and {cash_book.tr_dt}<=#31-07-2017# and {cash_book.fid}=3 "
            "and isnull({cash_book.p_bl_no})=false and isnull({cash_book.Sr_inv_no})=false and ({cash_book.credit})>0");
        row("Return register, VAT", return_register(vf, QDate(2017, 6, 30), 3, gst), "sr_reg_wt",
            "{cash_book.tr_dt}>=#29-06-2017# and {cash_book.tr_dt}<=#30-06-2017# and {cash_book.fid}=3 "
            "and isnull({cash_book.type_in_reg})=false and isnull({cash_book.Sr_inv_no})=false");
        const QString sheet = "{daily_sheet.tr_dt}>=#01-07-2017# and {daily_sheet.fId}=3 and "
                              "{daily_sheet.tr_dt}<=#31-07-2017# and {item_master.outlet_id}=3";
        row("Alt+D", daily_sheet(f, t, 3), "daily_sheet", sheet);
        row("Summary area", daily_sheet_summary(f, t, 3), "Daily_Sheet_Summary_mrp", sheet);
        const QString lines = "{invoice_details_master.tranct_date}>=#01-07-2017# and "
                              "{invoice_details_master.tranct_date}<=#31-07-2017# and {invoice_details_master.fid}=3";
        row("Sales Report", panel_sales(f, t, 3, std::nullopt), "GST_Sales_Register",
            lines + " and {invoice_details_master.invoice_number}>0 and {invoice_details_master.voch_type}=2");
        row("Sales Report of a party", panel_sales(f, t, 3, qint64(41)), "GST_Sales_Register",
            lines + " and {invoice_details_master.invoice_number}>0 and {invoice_details_master.voch_type}=2"
                    " and {invoice_details_master.hid}=41");
        row("Sales Report of a typed name nobody carries", panel_sales(f, t, 3, qint64(0)), "GST_Sales_Register",
            lines + " and {invoice_details_master.invoice_number}>0 and {invoice_details_master.voch_type}=2"
                    " and {invoice_details_master.hid}=0");
        row("Purchase Report", panel_purchases(f, t, 3), "GSt_purchase_register",
            lines + " and {invoice_details_master.voch_type}=1");
        row("Itemwise Sales", panel_item_sales(f, t, 3, std::nullopt), "item_sales",
            lines + " and {invoice_details_master.voch_type}=2");
        row("Itemwise Sales of an item", panel_item_sales(f, t, 3, qint64(7)), "item_sales",
            lines + " and {invoice_details_master.voch_type}=2 and {invoice_details_master.it_id}=7");
        row("Itemwise Purchase of an unknown item", panel_item_purchases(f, t, 3, qint64(0)), "item_purchase",
            lines + " and {invoice_details_master.voch_type}=1 and {invoice_details_master.it_id}=0");
    }
    void formulas()
    {
        QFETCH(QString, report);
        QFETCH(QString, formula);
        QTEST(report, "want_report");
        QTEST(formula, "want_formula");
    }

    void period_row_holds_the_last_run()
    {
        write_period(c(), fx->fid, d(5, 1), d(5, 31));
        write_period(c(), fx->fid, d(6, 1), d(6, 30));
        const db::Rows rows = c().query("SELECT fid, fdt, tdt FROM tmp_dtss");
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].i64("fid"), fx->fid);
        QCOMPARE(rows[0].date("fdt"), d(6, 1));
        QCOMPARE(rows[0].date("tdt"), d(6, 30));
    }

    // Each line the bill store saves carries its side, so a bill saved after the start-up
    // counts in the stock book.
    void bill_store_writes_the_side()
    {
        chilli = item("Chilli", db::Param(), db::Param());
        bill("Sales", chilli, 3, d(7, 1), 1);
        bill("Purchase", chilli, 4, d(7, 2), 0, "P-9");
        bill("Debit Note", chilli, 1, d(7, 3), 1);
        const db::Rows rows = c().query("SELECT vochtype, voch_type FROM invoice_details_master ORDER BY tranct_date");
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].i64("voch_type"), qint64(invoice_side::sale));
        QCOMPARE(rows[1].i64("voch_type"), qint64(invoice_side::purchase));
        QCOMPARE(rows[2].i64("voch_type"), qint64(invoice_side::sale));
    }

    void stock_book_figures()
    {
        chilli = item("Chilli", 10.0, Money::from_text("5.5"));
        cumin = item("Cumin", db::Param(), db::Param());
        pepper = item("Pepper", 0.5, Money::from_text("1.245"));
        const qint64 no_hsn = item("Loose", 100.0, Money(1), db::Param());
        bill("Purchase", chilli, 5, d(4, 1), 0, "P-1");            // the year's first day counts
        bill("Credit Note", chilli, 2, d(9, 1), 0, "CN-1");
        bill("Sales", chilli, 8, d(3, 31), 1);                     // and its last
        bill("Debit Note", chilli, 1, d(10, 1), 1);
        bill("Sales", chilli, 50, d(3, 30), 2);                    // moved to the next year below
        c().exec("UPDATE invoice_details_master SET tranct_date = ? WHERE tranct_date = ?", {QDate(2018, 4, 1), d(3, 30)});
        bill("Sales", chilli, 70, d(10, 2), 3, {}, fx->fid + 100); // another firm
        bill("Purchase", chilli, 90, d(10, 3), 4);                 // a sale-side "Purchase"
        bill("Sales", cumin, 3, d(11, 1), 5);
        c().exec("UPDATE item_master SET recent_purchase_rate = ? WHERE it_id = ?", {Money::from_text("5.5"), chilli});
        c().exec("INSERT INTO invoice_details_master (fid, it_id, tranct_date, wt, vochtype) VALUES (?, ?, ?, ?, ?)",
                 {fx->fid, chilli, d(10, 4), 30.0, "Sales"});      // no side

        const StockBook book = compute_stock_book(c(), fx->fid, session().year_from, session().year_to);
        QCOMPARE(book.items.size(), size_t(3));
        QCOMPARE(book.items[0].name, QString("Chilli"));
        QCOMPARE(book.items[2].name, QString("Pepper"));
        for (const StockItem& i : book.items) QVERIFY(i.it_id != no_hsn);

        const StockItem& ch = of(book, chilli);
        QCOMPARE(stock_row_texts(1, ch),
                 QStringList({"1", "Chilli", "10", "5", "2", "8", "1", "8", QString::number(chilli), "05.50", "44.00", ""}));
        const StockItem& cu = of(book, cumin);
        QCOMPARE(stock_row_texts(2, cu),
                 QStringList({"2", "Cumin", "", "", "", "3", "", "-3", QString::number(cumin), "", "00.00", ""}));
        // The rate shows half to even (1.245 as 01.24) and the value is 0.5 x 1.24.
        const StockItem& pe = of(book, pepper);
        QCOMPARE(stock_row_texts(3, pe).mid(7),
                 QStringList({"0.5", QString::number(pepper), "01.24", "00.62", ""}));
        QCOMPARE(book.total, Money::from_text("44.62"));

        write_stock_book(c(), fx->fid, book);
        write_stock_book(c(), fx->fid, book);
        const db::Rows rows = c().query("SELECT * FROM tmp_stock_book ORDER BY itnm");
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].dbl("cb"), 8.0);
        QCOMPARE(rows[0].money("valu"), Money(44));
        QCOMPARE(rows[1].dbl("ob"), 0.0);
        QCOMPARE(rows[1].dbl("cb"), -3.0);
        QCOMPARE(rows[1].money("rate"), Money());
        QCOMPARE(rows[2].money("rate"), Money::from_text("1.24"));
        QCOMPARE(rows[2].i64("itid"), pepper);
    }

    // An item bought in lines of 100.1 and 200.2 and sold whole closes at 0: the purchases'
    // sum as the database adds it is 300.29999999999995, and less the sale of 300.3 it once
    // showed a closing of -5.6843418860808e-14.
    void a_stock_sold_whole_closes_at_zero()
    {
        chilli = item("Chilli", db::Param(), Money(10));
        bill("Purchase", chilli, 100.1, d(7, 1), 0, "P-1");
        bill("Purchase", chilli, 200.2, d(7, 2), 0, "P-2");
        bill("Sales", chilli, 300.3, d(7, 3), 1);
        const StockBook book = compute_stock_book(c(), fx->fid, session().year_from, session().year_to);
        QCOMPARE(stock_row_texts(1, of(book, chilli)).mid(3, 5), QStringList({"300.3", "", "300.3", "", "0"}));
        write_stock_book(c(), fx->fid, book);
        QCOMPARE(c().scalar("SELECT cb FROM tmp_stock_book").toDouble(), 0.0);
        QCOMPARE(QString::number(c().scalar("SELECT purch FROM tmp_stock_book").toDouble(), 'g', 17),
                 QString::number(300.3, 'g', 17));
    }

    // No item with an HSN code: no row, and the scratch table of an earlier load is emptied.
    void no_hsn_item_leaves_the_book_empty()
    {
        c().exec("INSERT INTO tmp_stock_book (fid, itnm) VALUES (?, 'Old')", {fx->fid});
        item("Loose", 5.0, Money(1), db::Param());
        const StockBook book = compute_stock_book(c(), fx->fid, session().year_from, session().year_to);
        QVERIFY(book.items.empty());
        QCOMPARE(book.total, Money());
        write_stock_book(c(), fx->fid, book);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_stock_book").toInt(), 0);
    }

    // The scratch row keeps an item name of any length.
    void long_item_name_in_the_scratch_table()
    {
        const QString name = QString("Byadgi Chilli Dabbi Grade One Long Name ").repeated(2).trimmed();
        QVERIFY(name.size() > 50);
        item(name, 1.0, Money(2));
        write_stock_book(c(), fx->fid, compute_stock_book(c(), fx->fid, session().year_from, session().year_to));
        QCOMPARE(c().scalar("SELECT itnm FROM tmp_stock_book").toString(), name);
    }

    void closing_values_data()
    {
        QTest::addColumn<double>("closing");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("value");
        QTest::newRow("5.5") << 1.0 << "5.5" << "5.50";
        QTest::newRow("negative") << -2.0 << "3.25" << "-6.50";
        QTest::newRow("half to even") << 0.5 << "1.25" << "0.62";
        QTest::newRow("rate shown to two places") << 100.0 << "1.2350" << "124.00";
    }
    void closing_values()
    {
        QFETCH(double, closing);
        QFETCH(QString, rate);
        const Weight kg = Weight::from_double(closing);
        QTEST(format_0_00_for_test(closing_value(kg, Money::from_text(rate))), "value");
        QCOMPARE(closing_value(kg, std::nullopt), Money());
    }

    void sales_register_grid_rows()
    {
        chilli = item("Chilli", db::Param(), db::Param());
        bill("Sales", chilli, 3, d(7, 5), 11);
        bill("Sales", chilli, 4, d(7, 6), 12, {}, fx->fid + 100);
        const auto rows = sales_register_rows(c(), d(7, 1), d(7, 31), fx->fid, session().gst_start_date);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].mid(0, 7), QStringList({"1", "05-07-2017", "Sales", "Ravi Traders", "29AAAPL1234C1Z5", "11",
                                                 "30.00"}));
    }

    // A direct-export bill stores its totals on each of its lines; the register counts
    // them once a bill, in either register. In GST days its amount is its taxable value as
    // the GSTR-1 return counts a bill that stores none: its lines and its charges, here the
    // round-off of 0.55.
    void sales_register_counts_a_bill_once_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("tin");
        QTest::addColumn<QString>("amount");
        QTest::newRow("VAT days") << d(6, 10) << d(6, 1) << d(6, 30) << "29000111222" << "262693.45";
        QTest::newRow("GST days") << d(8, 10) << d(8, 1) << d(8, 31) << "29AAAPL1234C1Z5" << "262694.00";
    }
    void sales_register_counts_a_bill_once()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, tin);
        QFETCH(QString, amount);
        c().exec("UPDATE head_master SET tin = '29000111222' WHERE hd_id = ?", {party});
        seed::account("Round Off Account", 3, 24);
        chilli = item("Chilli", db::Param(), db::Param());
        cumin = item("Cumin", db::Param(), db::Param());
        // 1,23,456.70 + 1,00,000.00 + 39,236.75 = 2,62,693.45, 2,62,694.00 with its round-off.
        export_bill(date, 31,
                    {seed::vat_line(chilli, "Chilli", "20", "1000", "12345.67"),
                     seed::vat_line(chilli, "Chilli", "10", "500", "20000"),
                     seed::vat_line(cumin, "Cumin", "5", "250", "15694.70")});
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 31 AND grnd_ttl IS NOT NULL")
                     .toInt(),
                 3);
        const auto rows = sales_register_rows(c(), from, to, fx->fid, session().gst_start_date);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0], QStringList({"1", date.toString("dd-MM-yyyy"), "Export Bill", "Ravi Traders",
                                       tin, "31", amount, "0.00", "262694.00"}));
        QVERIFY2(printed_grand_total(from, to).endsWith(" 2,62,694.00"), qPrintable(printed_grand_total(from, to)));
    }

    // A goods invoice taxes its freight and other charges with the largest line's rate,
    // and each rate once on its whole base: the register shows the tax the bill posted,
    // as the output tax accounts hold it, not the sum of its lines' taxes, and the base it
    // was charged on, the lines with the freight and the charges.
    void gst_register_tax_is_the_posted_tax()
    {
        using namespace gst_bill;
        const gst_lines::Items items = gst_lines::seed_items(c());
        seed::account("Round Off Account", 3, 24);
        // Two lines of 333.00, 8.32 of each tax apiece; on the base of 666.00 + freight
        // 40.00 + hamali 10.00 each tax is 17.90.
        freight_bill_21(items);
        const Money posted = Money::from_db(c().scalar(
            "SELECT SUM(b.credit) FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id "
            "WHERE b.inv_no = '21' AND h.hd_nm IN ('Output SGST', 'Output CGST', 'Output IGST')"));
        QCOMPARE(posted, Money::from_text("35.80"));
        const auto rows = sales_register_rows(c(), d(7, 1), d(7, 31), fx->fid, session().gst_start_date);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0][7], QString("35.80"));
        QCOMPARE(rows[0], QStringList({"1", "10-07-2017", "Goods Invoice", "Ravi Traders", "29AAAPL1234C1Z5", "21",
                                       "716.00", "35.80", "752.00"}));
        // The print: the 666 kg, the taxable value, the bill's SGST, CGST and grand total as
        // posted, once.
        QCOMPARE(printed_grand_total(d(7, 1), d(7, 31)), QString("Grand Total 666.00 716.00 17.90 17.90 0.00 752.00"));
    }

    // A month of three bills, each figure as the bill holds it on every report that shows
    // it: the register's grid and print, the party-wise print and the GSTR-1 return.
    //  - 21 of 10-07-2017, a goods invoice to Ravi Traders: two Chilli lines of 333.00 with
    //    freight 40.00 and hamali 10.00, taxed on 716.00: SGST and CGST 17.90, 752.00;
    //  - 22 of 11-07-2017, a counter cash bill: 100 kg of Chilli at 10,000.00 and 50 kg of
    //    Cumin at 20,000.00, each less 10 %: 20,000.00 gross taxed on its net 18,000.00,
    //    SGST and CGST 225.00 + 540.00, 19,530.00;
    //  - 31 of 12-07-2017, a two-line export bill to Ravi Traders, its totals on both lines:
    //    1,23,456.70 + 1,00,000.00 and 0.30 round-off, 2,23,457.00, no tax.
    void a_month_of_bills_shows_each_figure_once()
    {
        using namespace gst_bill;
        const gst_lines::Items items = gst_lines::seed_items(c());
        seed::account("Round Off Account", 3, 24);
        c().exec("UPDATE head_master SET country = 'India' WHERE hd_id = ?", {party});
        freight_bill_21(items);
        const auto less_10 = [&](qint64 it_id, double kg, const char* rate) {
            Line l = gst_lines::sale_line(c(), it_id, kg, rate, Kind::local);
            l.disc_perc = Money(10);
            l.disc_amt = discount_of(l.amt, l.disc_perc);
            l.amt -= l.disc_amt;
            l.tax = line_tax(Kind::local, false, *item_by_id(c(), it_id), l.amt);
            return l;
        };
        const qint64 cash_sales = cash_sales_account(c(), Context::of(session_books()));
        gst_bill_of(gst_cash_bill_family(), {less_10(items.chilli, 100, "10000"), less_10(items.cumin, 50, "20000")}, 22,
                    [&](Header& h) {
                        h.hid = cash_sales;
                        h.date = d(7, 11);
                    });
        export_bill(d(7, 12), 31,
                    {seed::vat_line(items.chilli, "Chilli", "20", "1000", "12345.67"),
                     seed::vat_line(items.cumin, "Cumin", "10", "500", "20000")});

        // The bills' own figures: taxable value, SGST, CGST, IGST and grand total.
        const auto own = [&](qint64 number) {
            const auto h = c().first("SELECT taxable_value, ttl_sgst, ttl_cgst, ttl_igst, grnd_ttl FROM "
                                     "invoice_details_master WHERE fid = ? AND invoice_number = ? AND grnd_ttl IS NOT NULL "
                                     "ORDER BY sr_no",
                                     {fx->fid, number});
            QStringList out;
            for (const char* col : {"taxable_value", "ttl_sgst", "ttl_cgst", "ttl_igst", "grnd_ttl"})
                out << (h->is_null(col) ? QString() : h->money(col).to_string(2));
            return out;
        };
        QCOMPARE(own(21), QStringList({"716.00", "17.90", "17.90", "0.00", "752.00"}));
        QCOMPARE(own(22), QStringList({"18000.00", "765.00", "765.00", "0.00", "19530.00"}));
        QCOMPARE(own(31), QStringList({"", "", "", "", "223457.00"}));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 31 AND grnd_ttl IS NOT NULL")
                     .toInt(),
                 2);
        const Money sgst = Money::from_db(c().scalar(
            "SELECT SUM(b.credit) FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id "
            "WHERE b.fid = ? AND h.hd_nm = 'Output SGST'",
            {fx->fid}));
        QCOMPARE(sgst, Money::from_text("782.90"));

        // The register's grid: a bill's taxable value, the tax it posted and its total.
        const auto rows = sales_register_rows(c(), d(7, 1), d(7, 31), fx->fid, session().gst_start_date);
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(rows[0].mid(5), QStringList({"21", "716.00", "35.80", "752.00"}));
        QCOMPARE(rows[1].mid(5), QStringList({"22", "18000.00", "1530.00", "19530.00"}));
        QCOMPARE(rows[2].mid(5), QStringList({"31", "223457.00", "0.00", "223457.00"}));

        // Its print: each day is one bill, its quantity, taxable value, SGST, CGST, IGST and
        // total; a bill's 0.00 printed as its total prints it.
        const QStringList reg = printed_register(d(7, 1), d(7, 31));
        QCOMPARE(line_of(reg, "Total of 10-07-2017"), QString("Total of 10-07-2017 666.00 716.00 17.90 17.90 0.00 752.00"));
        QCOMPARE(line_of(reg, "Total of 11-07-2017"),
                 QString("Total of 11-07-2017 150.00 18,000.00 765.00 765.00 0.00 19,530.00"));
        QCOMPARE(line_of(reg, "Total of 12-07-2017"),
                 QString("Total of 12-07-2017 1500.00 2,23,457.00 0.00 0.00 0.00 2,23,457.00"));
        QCOMPARE(line_of(reg, "Grand Total"), QString("Grand Total 2316.00 2,42,173.00 782.90 782.90 0.00 2,43,739.00"));
        // Each line its share of the bill's taxable value: the freight and hamali of 50.00
        // half on each line of 333.00, the round-off by the lines' amounts.
        const QStringList lines = reg.filter(QRegularExpression("^1[0-2]-07-2017 "));
        QCOMPARE(lines, QStringList({"10-07-2017 21 Ravi Traders 29AAAPL1234C1Z5 Chilli 333.00 358.00 17.90 17.90 0.00 752.00",
                                     "10-07-2017 21 Ravi Traders 29AAAPL1234C1Z5 Chilli 333.00 358.00",
                                     "11-07-2017 22 Cash Sales Chilli 100.00 9,000.00 765.00 765.00 0.00 19,530.00",
                                     "11-07-2017 22 Cash Sales Cumin 50.00 9,000.00",
                                     "12-07-2017 31 Ravi Traders 29AAAPL1234C1Z5 Chilli 1000.00 1,23,456.87 0.00 0.00 0.00 2,23,457.00",
                                     "12-07-2017 31 Ravi Traders 29AAAPL1234C1Z5 Cumin 500.00 1,00,000.13 0.00 0.00 0.00"}));

        // The return: B2B lists the goods invoice at its taxable value, B2CS the cash bill's
        // rates, and the HSN summary every line, adding up to the register's taxable total.
        const Gstr1Grid b2b = gstr1_b2b(c(), fx->fid, d(7, 1), d(7, 31));
        QCOMPARE(int(b2b.rows.size()), 1);
        QCOMPARE(b2b.rows[0][9], QString("716.00"));
        const Gstr1Grid b2cs = gstr1_b2cs(c(), fx->fid, d(7, 1), d(7, 31));
        QCOMPARE(b2cs.total.value(3), QString("18000.00"));
        const Gstr1Grid hsn = gstr1_hsn(c(), fx->fid, d(7, 1), d(7, 31));
        QCOMPARE(hsn.total.value(5), QString("242173.00"));
        QCOMPARE(hsn.total.value(7), QString("782.90"));
        QCOMPARE(hsn.total.value(8), QString("782.90"));

        // The party-wise print: a bill's tax as posted and its total once, on its first line,
        // as the register's grid has them; the lines' amounts each.
        const QStringList pwise = printed(sales_partywise(d(7, 1), d(7, 31), fx->fid));
        QCOMPARE(line_of(pwise, "12-07-2017 31 Chilli"), QString("12-07-2017 31 Chilli 1000.00 12,345.67 1,23,456.70 0.00 2,23,457.00"));
        QCOMPARE(line_of(pwise, "12-07-2017 31 Cumin"), QString("12-07-2017 31 Cumin 500.00 20,000.00 1,00,000.00"));
        QCOMPARE(line_of(pwise, "Total of Cash Sales"), QString("Total of Cash Sales 150.00 20,000.00 1,530.00 19,530.00"));
        QCOMPARE(line_of(pwise, "Total of Ravi Traders"),
                 QString("Total of Ravi Traders 2166.00 2,24,122.70 35.80 2,24,209.00"));
        QCOMPARE(line_of(pwise, "Grand Total"), QString("Grand Total 2316.00 2,44,122.70 1,565.80 2,43,739.00"));
    }

    // Each GST document is named for what it is.
    void gst_register_names_each_kind_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("kind");
        QTest::newRow("goods invoice") << "goods" << "Goods Invoice";
        QTest::newRow("service invoice") << "service" << "Service Invoice";
        QTest::newRow("debit note") << "debit note" << "Debit Note";
        QTest::newRow("cash sale") << "cash" << "Cash Sales";
    }
    void gst_register_names_each_kind()
    {
        using namespace gst_bill;
        QFETCH(QString, screen);
        const gst_lines::Items items = gst_lines::seed_items(c());
        seed::account("Round Off Account", 3, 24);
        const Family fam = screen == "service"      ? gst_service_bill_family()
                           : screen == "debit note" ? gst_debit_note_family()
                           : screen == "cash"       ? gst_cash_bill_family()
                                                    : Family();
        gst_bill_of(fam, {gst_lines::sale_line(c(), items.chilli, 100, "100", Kind::local)}, 5);
        const auto rows = sales_register_rows(c(), d(7, 1), d(7, 31), fx->fid, session().gst_start_date);
        QCOMPARE(rows.size(), size_t(1));
        QTEST(rows[0][2], "kind");
    }

    void return_register_grid_rows()
    {
        seed::credit(d(7, 5), party, seed::rs("118.00"), 0,
                     {{"p_bl_no", 4}, {"sr_inv_no", "CN-4"}, {"sgst", seed::rs("9")}, {"cgst", seed::rs("9")}});
        seed::debit(d(7, 5), party, seed::rs("50.00"), 0, {{"p_bl_no", 4}, {"sr_inv_no", "CN-4"}});
        seed::credit(d(7, 6), party, seed::rs("70.00"), 0, {{"type_in_reg", "LSR"}, {"sr_inv_no", "7"}});
        const auto gst = return_register_rows(c(), d(7, 1), d(7, 31), fx->fid, session().gst_start_date);
        QCOMPARE(gst.size(), size_t(1));
        QCOMPARE(gst[0], QStringList({"1", "05-07-2017", "Credit Note", "Ravi Traders", "29AAAPL1234C1Z5", "CN-4",
                                      "100.00", "18.00", "118.00"}));
        const auto vat = return_register_rows(c(), d(6, 1), d(7, 31), fx->fid, session().gst_start_date);
        QCOMPARE(vat.size(), size_t(1));
        QCOMPARE(vat[0].mid(2, 4), QStringList({"LSR", "Ravi Traders", "", "7"}));
    }

    // A VAT-days sales return saved by its own writer: 1,250 kg at 1,000.00 with 5 % VAT.
    void return_register_row_of_a_vat_return()
    {
        const qint64 vat_item =
            c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Jowar', 'Kg', ?)", {Money(5)}, "it_id");
        seed::account("Round Off Account", 3, 24);
        vat_bill::ReturnRequest r;
        r.bill = seed::vat_bill_head(1, party, "5", "KA25 1234");
        vat_bill::Line l;
        l.it_id = vat_item;
        l.item = "Jowar";
        l.uom = "Kg";
        l.bags = seed::rs("25");
        l.weight = seed::rs("1250");
        l.rate = seed::rs("1000");
        r.bill.lines = {l};
        r.bill.header.sales_return = true;
        r.bill.header.org_inv = "7";
        r.bill.header.org_date = d(5, 2);
        r.number = 3;
        vat_bill::save_return(c(), vat_bill::Context::of(session_books()), vat_bill::Family(), r);
        const auto rows = return_register_rows(c(), d(6, 1), d(6, 30), fx->fid, session().gst_start_date);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].mid(5), QStringList({"3", "12500.00", "625.00", "13125.00"}));
    }

    void party_by_exact_name_of_the_firm()
    {
        QCOMPARE(party_by_exact_name(c(), fx->fid, "Ravi Traders"), std::optional<qint64>(party));
        QCOMPARE(party_by_exact_name(c(), fx->fid, "Ravi"), std::optional<qint64>(0));
        seed::account("Ravi Traders", 2, 21, "Gadag");
        QVERIFY(!party_by_exact_name(c(), fx->fid, "Ravi Traders"));
    }

private:
    static QString format_0_00_for_test(Money m) { return QString::number(m.to_double(), 'f', 2); }
};

QTEST_MAIN(TstSalesRegisters)
#include "tst_sales_registers.moc"
