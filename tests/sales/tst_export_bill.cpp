/*
 * Exercises the engine's bill functions against one database fixture that lives for the whole run,
 * while init() seeds items and accounts again before each test and each data row. A test takes a
 * Bill from reference() or bill(), derives matching ExportDetails from it, and passes both through
 * save(), which wraps them in an export_family and calls save_bill. Results are then read back
 * from the tables, as journal lines, row snapshots or counts, and compared with figures worked out
 * by hand. The arithmetic tests skip the saving and call the figure and total functions directly.
 * Because the details run parallel to the bill's lines, a bill has to be complete before its
 * details are built.
 */
#include "engine/app/session.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_base.h"
#include "engine/sales/export_bill/mdl_export_bill.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/refusing_trigger.h"
#include "support/seed_year.h"
#include "support/vat_bill_seed.h"
#include "support/workstations.h"
#include <QTest>
#include <set>

using namespace vat_bill;

// The direct-export bill as the VAT bill family's variant, without its screen: a line's
// kilograms, tons and dollar and rupee amounts; the bill's totals with the round-off of
// goods + tax and the freight box; the voucher; the rows with the export columns; the
// refusals in order writing nothing; a failing re-save keeping the stored bill; recall,
// removal and numbers beside a GST export invoice of the same kind; two copies taking
// two numbers; the bill's challan.
class TstExportBill : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Row ids of the current test's items and party. init() assigns them again before each test,
    // so an id must not be carried from one test to the next.
    qint64 chilli = 0, cumin = 0, party = 0;

    // Valid only between initTestCase() and cleanupTestCase(), since it dereferences fx.
    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // An empty cell of a data table means nothing was typed and becomes zero, without reaching the
    // text parser.
    static Money rs(const QString& t) { return t.isEmpty() ? Money() : Money::from_text(t); }
    static QString t2(Money m) { return m.to_string(2); }
    // Built afresh from the session's books at each call, so a change of the books between two
    // calls is picked up.
    Context ctx() { return Context::of(session_books()); }

    // The weight is given as typed kilograms and bodh stays zero, so the 10 bags do not set the
    // weight. An id other than chilli's is named Cumin; a third item would need its own name here.
    Line line(qint64 it_id, const char* kg, const char* rate, const QString& des = QString())
    {
        Line l;
        l.it_id = it_id;
        l.item = it_id == chilli ? "Chilli" : "Cumin";
        l.uom = "Kg";
        l.bags = rs("10");
        l.weight = rs(kg);
        l.rate = rs(rate);
        l.des = des;
        return l;
    }
    // An export bill of 10-08-2017 (after the VAT days: any day of the year is the export
    // bill's) with what the save requires, TAX % 00.00.
    Bill bill(std::vector<Line> lines)
    {
        // Reads party, so init() must have seeded the account first. The head's own date is
        // replaced on the next line.
        Bill b = seed::vat_bill_head(kExportKind, party, "0", QString());
        b.header.date = QDate(2017, 8, 10);
        b.lines = std::move(lines);
        return b;
    }
    // The blanks around the sub-number are deliberate input: " B " on bill 12 is expected in the
    // table as "12B" and comes back from a recall as "B".
    ExportDetails details(const Bill& b, const char* dollar_rate = "400")
    {
        ExportDetails x;
        x.sub_no = " B ";
        x.ship = {"Pier 4", "Chennai Port", "Tamil Nadu"};
        x.port_code = "INMAA1";
        x.lorry = "KA25 7777";
        x.owner = "Manju";
        x.driver = "Basu";
        x.dl_no = "DL-12";
        x.cargo_no = "C-55";
        x.cargo_date = QDate(2017, 8, 12);
        // One entry per bill line in the same order, with tons taken from the weight the line has
        // now: 1200 kg gives 1.20 t. A weight changed after this call would leave the tons behind.
        for (const Line& l : b.lines) x.lines.push_back({tons_of_weight(l.weight), rs(dollar_rate)});
        return x;
    }
    // recalled 0 saves a new bill, and recalled equal to number saves again over the stored one.
    // Without x the details come from b itself, so the two fit together; a caller wanting another
    // dollar rate passes its own.
    SaveResult save(const Bill& b, qint64 number, qint64 recalled = 0, bool receipt = false,
                    std::optional<ExportDetails> x = std::nullopt)
    {
        SaveRequest r;
        r.bill = b;
        r.number = number;
        r.recalled = recalled;
        r.cash_receipt = receipt;
        return save_bill(c(), ctx(), export_family(x ? *x : details(b)), r);
    }
    // The reference bill: chilli 1200 and 300 kg at 10000, cumin 250 kg at 8000, hamali
    // 170.00 on line 2, a discount of 50.00 on line 3, insurance 80.00: 170200.00.
    Bill reference()
    {
        // Rates are per quintal: 12 x 10000 + 3 x 10000 + 2.5 x 8000 = 170000.00 of goods. Adding
        // 170.00 and 80.00 and taking off 50.00 gives the 170200.00.
        Bill b = bill({line(chilli, "1200", "10000"), line(chilli, "300", "10000"), line(cumin, "250", "8000")});
        b.header.charges[1] = {"Hamali Account", rs("170")};
        b.header.charges[2] = {"Discount Account", rs("-50")};
        b.header.insurance = rs("80");
        return b;
    }
    QStringList journal(const QString& where, const db::Params& p) { return journal_lines(c(), where, p); }
    // Rows as text lists, so that snapshots of several tables can be joined with + and compared in
    // one step before and after a call.
    QStringList snapshot(const QString& table) { return table_rows(c(), table); }
    // A GST export invoice of the firm under the number: kind 10 with its gst_type.
    void gst_export_invoice(qint64 number)
    {
        // Written straight into the table, with no voucher and no register row. It has the same tp
        // as an export bill, and the gst_type is what sets it apart.
        c().insert_row("invoice_details_master", {{"fid", fx->fid},
                                                  {"hid", party},
                                                  {"tranct_date", QDate(2017, 9, 1)},
                                                  {"invoice_number", number},
                                                  {"tp", kExportKind},
                                                  {"gst_type", "Export"},
                                                  {"it_id", chilli},
                                                  {"amt", rs("999")}});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        // Runs before the items and accounts are inserted, and also ahead of each data row, so
        // bill numbers such as 3 or 5 can be used again by another row.
        seed::begin_vat_bill_test(fx->fid);
        seed::clear_tables({"dc_master"});
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        cumin = c().insert("INSERT INTO item_master (it_nm, uom) VALUES ('Cumin', 'Kg')", {}, "it_id");
        party = seed::account("Ravi Traders", 1, 22, "Hubli");
        // Charge heads must be saved accounts: the refusal test shows a save turned down for the
        // head "Nobody". These three are the heads used by reference() and by the round-off.
        seed::account("Hamali Account", 3, 24);
        seed::account("Discount Account", 3, 24);
        seed::account("Round Off Account", 3, 24);
    }

    // ---- Arithmetic ------------------------------------------------------------------------

    // A line: kilograms from bags × weight per bag or as typed, tons from the kilograms
    // shown or as typed, dollars from the tons shown, rupees from the kilograms shown.
    void line_figures_data()
    {
        QTest::addColumn<QString>("bodh");
        QTest::addColumn<QString>("bags");
        QTest::addColumn<QString>("kg");
        QTest::addColumn<QString>("tons");     // typed; empty: from the kilograms
        QTest::addColumn<QString>("dollar_rate");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("weight_shown");
        QTest::addColumn<QString>("tons_shown");
        QTest::addColumn<QString>("dollars");
        QTest::addColumn<QString>("rupees");
        // 5 x 50 = 250 kg, which is 0.25 t; 0.25 x 400 = 100.00 dollars and 2.5 quintals x 2000 =
        // 5000.00 rupees.
        QTest::newRow("5 bags of 50 kg") << "50" << "5" << "" << "" << "400" << "2000" << "250.0" << "00.25" << "100.00"
                                         << "5000.00";
        QTest::newRow("1234 kg typed") << "" << "" << "1234" << "" << "" << "" << "1234.0" << "01.23" << "00.00"
                                       << "00.00";
        // 100.25 kg is shown as 100.3, and the rupees follow the shown figure: 1.003 x 1000 =
        // 1003.00, where the typed weight would give 1002.50.
        QTest::newRow("100.25 kg priced as shown") << "" << "" << "100.25" << "" << "" << "1000" << "100.3" << "00.10"
                                                   << "00.00" << "1003.00";
        // Typed tons take the place of the 1.234 t from the weight, but are priced at two
        // decimals: 1.23 x 1000 = 1230.00 and not 1234.00.
        QTest::newRow("1.234 t typed priced as shown") << "" << "" << "1234" << "1.234" << "1000" << "" << "1234.0"
                                                       << "01.23" << "1230.00" << "00.00";
        // 0.25 x 0.5 = 0.125, a tie that goes to the even cent, 0.12. Rounding halves up would
        // give 0.13.
        QTest::newRow("a cent's half to even") << "" << "" << "1000" << "0.25" << "0.5" << "" << "1000.0" << "00.25"
                                               << "00.12" << "00.00";
    }
    void line_figures()
    {
        QFETCH(QString, bodh);
        QFETCH(QString, bags);
        QFETCH(QString, kg);
        QFETCH(QString, tons);
        QFETCH(QString, dollar_rate);
        QFETCH(QString, rate);
        QFETCH(QString, weight_shown);
        QFETCH(QString, tons_shown);
        QFETCH(QString, dollars);
        QFETCH(QString, rupees);
        Line l;
        l.bodh = rs(bodh);
        l.bags = rs(bags);
        l.weight = rs(kg);
        l.rate = rs(rate);
        const LineFigures f = vat_bill::line_figures(l, export_rules());
        // Tons are derived from the weight line_figures returned, not from the typed one, so they
        // agree with the kilograms on show. Typed tons win over both.
        const Money t = tons.isEmpty() ? tons_of_weight(f.weight) : rs(tons);
        QCOMPARE(format_00_0(f.weight.to_double()), weight_shown);
        QCOMPARE(format_00_00(t), tons_shown);
        QCOMPARE(format_00_00(dollar_amount(t, rs(dollar_rate))), dollars);
        QCOMPARE(format_00_00(f.amount), rupees);
        // Pricing again what is shown changes nothing.
        l.weight = f.weight;
        // With bodh cleared the rounded weight counts as typed; otherwise bags x weight per bag
        // would compute it again and the second pricing would not test the shown figure.
        l.bodh = Money();
        QCOMPARE(format_00_00(vat_bill::line_figures(l, export_rules()).amount), rupees);
        // The shown tons are fed back as text: "01.23" at 1000 must again give 1230.00. Without
        // that, recalling a bill and saving it unchanged could move its dollars.
        QCOMPARE(format_00_00(dollar_amount(rs(tons_shown), rs(dollar_rate))), dollars);
    }

    // The bill: tax at the bill's rate, the freight box by the option, insurance and the
    // charges, line 1 rounding goods + tax up to the rupee or keeping an amount of 1 or more.
    void totals_data()
    {
        QTest::addColumn<QString>("goods");      // one line of 100 kg at goods rupees a quintal
        QTest::addColumn<QString>("tax_rate");
        QTest::addColumn<QString>("mode");       // "", "less", "plus"
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("insurance");
        QTest::addColumn<QString>("line1");      // an amount line 1 holds before
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("round_off");  // line 1 after: "head amount"
        QTest::addColumn<QString>("grand");
        // Tax is 0.125, a tie rounded to 0.12. Goods + tax of 12.62 then need 0.38 to reach 13.00.
        QTest::newRow("12.50 at 1 %") << "12.50" << "1" << "" << "" << "" << "" << "00.12" << "Round Off Account 0.38"
                                      << "13.00";
        QTest::newRow("1000.00 at 5 %: whole, line 1 empty") << "1000" << "5" << "" << "" << "" << "" << "50.00" << " 0.00"
                                                            << "1050.00";
        QTest::newRow("a stale round-off goes") << "1000" << "5" << "" << "" << "" << "0.40" << "50.00" << " 0.00"
                                                << "1050.00";
        QTest::newRow("1234.50") << "1234.50" << "0" << "" << "" << "" << "" << "00.00" << "Round Off Account 0.50"
                                 << "1235.00";
        QTest::newRow("5.50") << "5.50" << "0" << "" << "" << "" << "" << "00.00" << "Round Off Account 0.50" << "06.00";
        // Insurance comes in after the rounding: 1049.56 + 0.44 = 1050.00, then + 100 = 1150.00.
        QTest::newRow("1049.56 with insurance 100") << "1049.56" << "0" << "" << "" << "100" << "" << "00.00"
                                                    << "Round Off Account 0.44" << "1150.00";
        QTest::newRow("freight less") << "10000" << "5" << "less" << "1500" << "" << "" << "500.00" << " 0.00"
                                      << "9000.00";
        QTest::newRow("freight plus") << "10000" << "5" << "plus" << "1500" << "" << "" << "500.00" << " 0.00"
                                      << "12000.00";
        // Freight stands outside the rounding too: the goods are whole, so 10000 - 10.40 stays
        // 9989.60 with its paise.
        QTest::newRow("freight with paise not rounded") << "10000" << "0" << "less" << "10.40" << "" << "" << "00.00"
                                                        << " 0.00" << "9989.60";
        QTest::newRow("net-rate difference kept, paise") << "95230" << "5" << "" << "" << "" << "8.50" << "4761.50"
                                                         << "Round Off Account 8.50" << "100000.00";
        QTest::newRow("net-rate difference kept, whole") << "1000" << "5" << "" << "" << "" << "8.50" << "50.00"
                                                         << "Round Off Account 8.50" << "1058.50";
    }
    void totals()
    {
        QFETCH(QString, goods);
        QFETCH(QString, tax_rate);
        QFETCH(QString, mode);
        QFETCH(QString, freight);
        QFETCH(QString, insurance);
        QFETCH(QString, line1);
        // With 100 kg, one quintal, the amount of the line equals the rate, so the goods column is
        // the goods total. toLatin1() makes a temporary that lives to the end of this statement,
        // which is enough because line() converts the text at once.
        Bill b = bill({line(chilli, "100", goods.toLatin1())});
        b.header.bill_rate = rs(tax_rate);
        b.header.mode = mode == "less" ? FreightMode::less : mode == "plus" ? FreightMode::plus : FreightMode::none;
        b.header.freight_box = rs(freight);
        b.header.insurance = rs(insurance);
        // Only the amount is set, with no head, as a net-rate difference or an old round-off would
        // stand there. The head "Round Off Account" in the expected text therefore comes from
        // bill_totals.
        b.header.charges[0].amount = rs(line1);
        // The family's AMC setting is not the export bill's.
        for (bool rmc : {false, true}) {
            const Totals t = bill_totals(b, rmc, std::nullopt, export_rules());
            // QTEST looks up the expected value in the data column of that name, which is why tax,
            // round_off and grand are not fetched above.
            QTEST(format_00_00(t.tax), "tax");
            QTEST(t.charges[0].head + " " + t.charges[0].amount.to_string(2), "round_off");
            QTEST(format_00_00(t.grand), "grand");
        }
    }

    void sub_numbers_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("back");
        QTest::newRow("blanks and small letters") << qint64(12) << " b " << "12B" << "B";
        // "125A" alone could also be read as 125 with A. The way back works because the bill
        // number is passed along and its digits are taken off the front, leaving "5A".
        QTest::newRow("a sub-number starting with a digit") << qint64(12) << "5A" << "125A" << "5A";
        QTest::newRow("none") << qint64(7) << "" << "7" << "";
    }
    void sub_numbers()
    {
        QFETCH(qint64, number);
        QFETCH(QString, sub);
        QFETCH(QString, stored);
        QFETCH(QString, back);
        QCOMPARE(sub_invoice_number(number, sub), stored);
        QCOMPARE(sub_no_of_stored(number, stored), back);
    }

    // ---- Save and voucher ----------------------------------------------------------------------

    void voucher_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("expected");
        // Goods are credited once per item, not per line: the two chilli lines, 120000.00 and
        // 30000.00, make one entry of 150000.00.
        const QStringList common{"Chilli Purchase and Sales A/c Cr 150000.00 Inv No-5",
                                 "Cumin Purchase and Sales A/c Cr 20000.00 Inv No-5"};
        QTest::newRow("no freight") << "" << (common + QStringList{"Insurance Account Cr 80.00 Inv No-5",
                                                                   "Hamali Account Cr 170.00 Inv No-5",
                                                                   "Discount Account Dr 50.00 Inv No-5",
                                                                   "Ravi Traders Dr 170200.00 Direct Export.Inv No-5"});
        // Freight is debited and the party owes that much less: debits of 1000.00 + 50.00 +
        // 169200.00 meet credits of 170250.00. With the option plus it is credited and the party
        // owes 1000.00 more.
        QTest::newRow("freight less") << "less"
                                      << (common + QStringList{"Lorry Frieght Account Dr 1000.00 Inv No-5",
                                                               "Insurance Account Cr 80.00 Inv No-5",
                                                               "Hamali Account Cr 170.00 Inv No-5",
                                                               "Discount Account Dr 50.00 Inv No-5",
                                                               "Ravi Traders Dr 169200.00 Direct Export.Inv No-5"});
        QTest::newRow("freight plus") << "plus"
                                      << (common + QStringList{"Lorry Frieght Account Cr 1000.00 Inv No-5",
                                                               "Insurance Account Cr 80.00 Inv No-5",
                                                               "Hamali Account Cr 170.00 Inv No-5",
                                                               "Discount Account Dr 50.00 Inv No-5",
                                                               "Ravi Traders Dr 171200.00 Direct Export.Inv No-5"});
    }
    void voucher()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, expected);
        Bill b = reference();
        if (!mode.isEmpty()) {
            b.header.mode = mode == "less" ? FreightMode::less : FreightMode::plus;
            b.header.freight_box = rs("1000");
        }
        const SaveResult res = save(b, 5);
        QCOMPARE(res.number, qint64(5));
        QCOMPARE(journal("b.inv_no = ? AND b.fid = ?", {"5", fx->fid}), expected);
        // All entries of the bill hang on one q_id, the one save_bill returns, so the balance
        // check below covers the whole voucher.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = '5'"), qint64(1));
        // A NULL tp needs its own condition, because in SQL NULL <> 10 is not true and such a row
        // would go uncounted.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = '5' AND (tp <> 10 OR tp IS NULL OR entr_tp <> 0)"),
                 qint64(0));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(credit) - SUM(debit) FROM cash_book WHERE q_id = ?", {res.q_id})),
                 Money());
    }

    // Every row carries the header, the totals and the export columns; the print texts by
    // the shared rules.
    void rows()
    {
        Bill b = reference();
        // The weights are picked for their rounding: 1.2455 t is stored as 1.25, and 0.005 t as
        // 0.01 rather than zero. The goods become 124550.00 + 30000.00 + 400.00, which with the
        // charges and insurance gives the grand total of 155150.00 expected on each row.
        b.lines[0].weight = rs("1245.5");
        b.lines[2].weight = rs("5");
        b.lines[2].des = "Seeds";
        // Must be set before the save: the rows take this user as entry_id, and the re-save
        // further down takes it as edit_id.
        session().current_user_id = 3;
        // The details are built here, after the weights were changed, so that their tons belong to
        // the new weights.
        const SaveResult res = save(b, 12, 0, false, details(b, "1000"));
        QCOMPARE(res.rows, 3);
        const db::Rows rows = c().query("SELECT * FROM invoice_details_master WHERE invoice_number = 12 ORDER BY sr_no");
        QCOMPARE(int(rows.size()), 3);
        // Quintals, a dash, then the remaining kilograms with two digits before the point: 1245.5
        // kg is 12-45.50 and 5 kg is 0-05.00.
        const QStringList weights{"12-45.50", "3-00.00", "0-05.00"};
        const QStringList tons{"1.25", "0.3", "0.01"};
        for (int i = 0; i < 3; ++i) {
            const db::Row& r = rows[size_t(i)];
            QCOMPARE(r.i32("tp"), kExportKind);
            QCOMPARE(r.text("sub_inv_no"), QString("12B"));
            QCOMPARE(r.text("ship1") + "|" + r.text("ship2") + "|" + r.text("ship3") + "|" + r.text("port_code"),
                     QString("Pier 4|Chennai Port|Tamil Nadu|INMAA1"));
            QCOMPARE(r.date("cargo_date"), QDate(2017, 8, 12));
            QCOMPARE(r.text("cargo_no") + "|" + r.text("dl_no") + "|" + r.text("lorry_number") + "|" + r.text("owner_name") +
                         "|" + r.text("driver_name"),
                     QString("C-55|DL-12|KA25 7777|Manju|Basu"));
            QCOMPARE(r.text("trantype") + "|" + r.text("saletype"), QString("OT|Direct Export"));
            QCOMPARE(r.i64("voch_type"), qint64(2));
            QCOMPARE(schema::amount_of(r, "invoice_details_master", "grnd_ttl"), Money::from_text("155150.00"));
            QCOMPARE(schema::amount_of(r, "invoice_details_master", "amt2"), rs("170"));
            QCOMPARE(schema::amount_of(r, "invoice_details_master", "rate_in_dollor"), rs("1000"));
            QCOMPARE(QString::number(r.dbl("wt_in_mt")), tons[i]);
            QCOMPARE(QString::number(r.dbl("amt_in_dollor")), QString::number(tons[i].toDouble() * 1000));
            QCOMPARE(r.text("print_row_wt"), weights[i]);
            QCOMPARE(r.text("entry_id"), QString("3"));
            QVERIFY(r.is_null("edit_id"));
        }
        QCOMPARE(rows[0].text("dr"), QString("Chilli"));
        QCOMPARE(rows[2].text("dr"), QString("Seeds"));
        QCOMPARE(rows[0].text("print_ttl_wt"), QString("15-50.50"));
        // A re-save is an edit: edit_id, no entry_id, still one register row.
        save(b, 12, 12);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 12 AND edit_id = 3 AND "
                       "entry_id IS NULL"),
                 qint64(3));
        // The register keeps one row per bill number, so saving again must not add a second.
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 12"), qint64(1));
    }

    // The checks in their order, each refusing with nothing written.
    void refusals_data()
    {
        // change is a keyword that refusals() turns into one edit of the bill, its number or its
        // details. The refusal is compared as a whole text, so its spelling and double blanks
        // count.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        // This refusal carries no text, so the proof that nothing was saved rests on the table
        // comparison at the end of the test.
        QTest::newRow("no valid date") << "date" << "";
        QTest::newRow("number taken") << "number" << kNumberUsed;
        QTest::newRow("party") << "party" << "Select Saved Account. @txt_party_nm";
        QTest::newRow("charge account") << "charge" << "Select Account For Expences.  @txt_prt2";
        QTest::newRow("delivery from") << "from" << "Enter Delivery From @txt_from";
        QTest::newRow("order by") << "ord_by" << "Enter Order By @txt_ord_by";
        QTest::newRow("ship-1") << "ship1" << "Enter Shipping Address Line-1 @txt_ship1";
        QTest::newRow("ship-3") << "ship3" << "Enter Shipping Address Line-3 @txt_ship3";
        QTest::newRow("port code") << "port" << "Enter Port Code @txt_port_code";
        QTest::newRow("date outside the year") << "year" << "Sorry ,Date not in the Transaction Period @txt_date";
        QTest::newRow("freight without its option") << "freight" << "Please Select Lorry Frieght Plus or Less";
        QTest::newRow("an unknown item") << "item" << kInvalidItem;
        QTest::newRow("no line") << "lines" << "Enter The Items Of This Bill.";
        QTest::newRow("total not above 0") << "total" << "The Bill Total Must Be Above Zero.";
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        // Gives the "number" row its taken number, and gives the snapshots stored rows that a
        // refused save could damage.
        save(reference(), 3);
        Bill b = reference();
        // Every check after the one changed would refuse too: the order decides.
        ExportDetails x = details(b);
        // 4 is free, so in the other rows the number is no reason to refuse.
        qint64 number = 4;
        if (change == "date") b.header.date = QDate();
        if (change == "number") number = 3;
        if (change == "party") b.header.hid = 0;
        if (change == "charge") b.header.charges[1].head = "Nobody";
        if (change == "from") b.header.from.clear();
        // Blanks count as nothing entered, here and for the third shipping line.
        if (change == "ord_by") b.header.ord_by = "  ";
        if (change == "ship1") x.ship[0].clear();
        if (change == "ship3") x.ship[2] = " ";
        if (change == "port") x.port_code.clear();
        if (change == "year") b.header.date = QDate(2018, 4, 2);
        // An amount in the freight box while the mode is left alone, so the save cannot tell
        // whether to add or subtract it.
        if (change == "freight") b.header.freight_box = rs("10");
        if (change == "item") b.lines[2].it_id = 0;
        if (change == "lines") b.lines.clear();
        // 170000.00 + 170.00 + 80.00 - 200000.00 = -29750.00, clearly below zero.
        if (change == "total") b.header.charges[2].amount = rs("-200000");
        // head_master is compared as well, so an account head created on the way to a refusal
        // would show up.
        const QStringList before = snapshot("invoice_details_master") + snapshot("cash_book") +
                                   snapshot("sale_bill_no_master") + snapshot("head_master");
        QCOMPARE(refusal_of([&] { save(b, number, 0, false, x); }), refusal);
        QCOMPARE(snapshot("invoice_details_master") + snapshot("cash_book") + snapshot("sale_bill_no_master") +
                     snapshot("head_master"),
                 before);
    }

    // A re-save failing half way leaves the bill as it was stored.
    void failing_resave_keeps_the_bill()
    {
        save(reference(), 6);
        const QStringList before = snapshot("invoice_details_master") + snapshot("cash_book") + snapshot("sale_bill_no_master");
        Bill changed = reference();
        // Raises the goods by 12 x 1000 = 12000.00, so a half-kept re-save would differ from the
        // snapshot in the rows and in the voucher.
        changed.lines[0].rate = rs("11000");
        {
            // The condition matches cumin alone, which stands on the third line, so the chilli
            // rows are not what the trigger refuses. The inner block ends the trigger's life
            // before the tables are compared.
            RefusingTrigger refuse(c(), "invoice_details_master", "NEW.it_id = " + QString::number(cumin));
            // The prefix shows that the failure came from the database and not from one of the
            // checks made before writing.
            QVERIFY(refusal_of([&] { save(changed, 6, 6); }).startsWith("db: "));
        }
        QCOMPARE(snapshot("invoice_details_master") + snapshot("cash_book") + snapshot("sale_bill_no_master"), before);
    }

    // A GST export invoice (kind 10 naming its gst_type) shares the kind: the export bill
    // neither recalls, re-saves over nor removes it, steps past its number and refuses it.
    void beside_a_gst_export_invoice()
    {
        // Empty details are enough for looking up, recalling and removing; save() builds its own
        // family with the details to be stored.
        const Family fam = export_family(ExportDetails());
        gst_export_invoice(8);
        c().insert_row("sale_bill_no_master", {{"bl_no", 7}, {"fid", fx->fid}});
        // The next number must clear both sources: the invoice rows reach 8 and the register
        // reaches 7, so it is 9. Looking at the register alone would offer 8, which is taken.
        QCOMPARE(next_number(c(), ctx(), fam, kExportKind), qint64(9));
        QVERIFY(number_used(c(), ctx(), fam, kExportKind, 8));
        QCOMPARE(refusal_of([&] { save(reference(), 8); }), QString(kNumberUsed));
        QVERIFY(kinds_of_number(c(), ctx(), fam, 8).empty());
        QVERIFY(!load_bill(c(), ctx(), fam, kExportKind, 8));
        // To the export family the GST invoice does not exist, so the answer is the same as for a
        // number never used.
        QCOMPARE(refusal_of([&] { cancel_bill(c(), ctx(), fam, kExportKind, 8); }), QString(kNoSuchBill));
        // The export bill of another number dated in the GST days: recalled with its details.
        save(reference(), 9, 0, true);
        // Number 9 is asked for cash receipt as well, so the cancel further down has more than the
        // bill's own voucher to clear from cash_book.
        const auto s = load_bill(c(), ctx(), fam, kExportKind, 9);
        QVERIFY(s);
        QCOMPARE(int(s->bill.lines.size()), 3);
        // The export columns are rebuilt from the raw rows that load_bill hands back next to the
        // bill, since the Bill itself does not hold them.
        const ExportDetails x = export_details_of_rows(s->rows);
        QCOMPARE(x.sub_no, QString("B"));
        QCOMPARE(x.port_code, QString("INMAA1"));
        QCOMPARE(x.cargo_date, QDate(2017, 8, 12));
        QCOMPARE(format_00_00(x.lines[0].tons), QString("01.20"));
        QCOMPARE(x.lines[0].dollar_rate, rs("400"));
        // Cancel: its lines, posting, cash receipt and register row; the GST invoice stays.
        cancel_bill(c(), ctx(), fam, kExportKind, 9);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = '9'"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 9"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 8"), qint64(1));
        // A second removal, even by the forced way, finds nothing and says so instead of passing
        // silently.
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), fam, kExportKind, 9); }), QString(kNoSuchBill));
    }

    // Two copies on one server save new export bills at once and get two numbers.
    void two_copies_take_two_numbers()
    {
        if (!fx->is_postgres()) QSKIP("two connections writing at once: the PostgreSQL run");
        const db::Target target = fx->db().link().target();
        const Bill b = reference();
        const Family fam = export_family(details(b));
        // Taken once before the workstations start, so the callback reads constant values and its
        // own connection wc and does not touch the fixture's connection.
        const Context base = ctx();
        const TakenNumbers taken = take_numbers_on_two_workstations(target, "yb_export", 4, [&](db::Connection& wc) {
            SaveRequest r;
            r.bill = b;
            // Only a proposal: both workstations can read the same next number before either has
            // saved. take_next lets the save move on to another number instead of refusing, so the
            // number to report is the one save_bill returns, not r.number.
            r.number = next_number(wc, base, fam, kExportKind);
            r.take_next = true;
            return save_bill(wc, base, fam, r).number;
        });
        QCOMPARE(taken.errors[0], QString());
        QCOMPARE(taken.errors[1], QString());
        // Two workstations with four saves each.
        QCOMPARE(int(taken.numbers.size()), 8);
    }

    // The bill's challan: its lines with bags, replaced by a second print.
    void challan()
    {
        dc::Challan ch;
        ch.date = QDate(2017, 8, 10);
        ch.hid = party;
        ch.from = "Rerovo";
        ch.to = "Hubli";
        ch.lorry = "KA25 1";
        ch.per_bag = rs("12.5");
        // The cumin line without bags is dropped, leaving two of three. An empty description is
        // replaced by the item's name, so the first line reads "Chilli".
        ch.lines = export_challan_lines(12, {{"Chilli", "", rs("40"), rs("2000"), rs("40000")},
                                             {"Cumin", "Seeds", rs("0"), rs("10"), rs("800")},
                                             {"Cumin", "Bold", rs("5"), rs("250"), rs("2000")}});
        QCOMPARE(int(ch.lines.size()), 2);
        QCOMPARE(ch.lines[0].des, QString("Chilli"));
        QCOMPARE(ch.lines[1].des, QString("Bold"));
        // An older challan of number 3, so the bill's challan is expected to take 4.
        c().insert_row("dc_master", {{"fid", fx->fid}, {"dc_no", 3}, {"tr_dt", QDate(2017, 8, 1)}, {"hid", party},
                                     {"bgs", 1.0}});
        const qint64 first = dc::save_bill_challan(c(), ctx(), 12, ch);
        QCOMPARE(first, qint64(4));
        ch.lines.pop_back();
        // The second print finds the challan of bill 12 and keeps its number. With one line fewer,
        // a single row must remain; a leftover of the first print would make two.
        QCOMPARE(dc::save_bill_challan(c(), ctx(), 12, ch), first);
        QCOMPARE(count("SELECT count(*) FROM dc_master WHERE dc_no = 4"), qint64(1));
        // The row is dereferenced unchecked, which holds because the count above has just found
        // it, and a failing QCOMPARE leaves the test function.
        const db::Row r = *c().first("SELECT * FROM dc_master WHERE dc_no = 4");
        QCOMPARE(r.dbl("inv_no"), 12.0);
        QCOMPARE(r.dbl("bgs"), 40.0);
        QCOMPARE(r.dbl("qry"), 2000.0);
        QCOMPARE(r.money("amt"), rs("40000"));
        // Freight is bags x rate per bag: 40 x 12.5 = 500.
        QCOMPARE(r.money("famt"), rs("500"));
    }
};

// The class carries Q_OBJECT inside a .cpp, so the moc output has to be included after it; without
// that include the program would not link.
QTEST_MAIN(TstExportBill)
#include "tst_export_bill.moc"
