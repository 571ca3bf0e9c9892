/*
 * Saves GST purchase bills on the fixture's database and reads the stored rows back with SQL, so a
 * test checks what reached daily_entry_master, ind_wt_master, cash_book and sales_return_master as
 * well as what the model returns. Before a test row runs, init() clears the data and seeds
 * accounts and two items, whose ids the tests share through members. A test builds a Bill in
 * memory and hands it to save_bill, with number 0 for a new bill or a stored number for a re-save,
 * then compares the voucher, row counts and reloaded bill with expected figures. Later tests
 * repeat this for two other bill screens through their Family, and for two connections saving at
 * once or in turn.
 */
#include "engine/app/session.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_report.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "screens/gst/other_purchase/frm_gst_other_purchase.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "engine/common/mdl_report.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "screens/gst/qty_purchase/frm_gst_purchase_qty_only.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/gst_lines.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include "support/start_repairs.h"
#include "support/workstations.h"
#include "engine/platform/operator_seam.h"
#include <QTest>
#include <functional>
#include <set>

using namespace gst_purchase;

// A GST purchase bill's lines, bag rows, credit-note lines and voucher through the model
// on the fixture's database: save, re-save, refusals, removals, recall and the cash row.
class TstGstPurchaseStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Ids are seeded anew by init(), so one read earlier, as in a _data function, does not belong
    // to the coming test.
    qint64 chilli = 0, cumin = 0, ravi = 0, goa = 0, hamali = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // The rights are read at the call, so a test that changes a right must build its Context
    // afterwards. The copy name keeps the pending lines of "copy-A" and "copy-B" apart within one
    // database.
    Context ctx(const QString& copy = "copy-A")
    {
        Context x = Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed));
        x.copy = copy;
        return x;
    }
    // The weight is in kg and the rate per 100 kg: 125 at "8000" makes an amount of 10000. The
    // item is read through c(), so it must be seeded first.
    Line line(qint64 it_id, double wt, const char* rate, Kind k = Kind::local)
    {
        return gst_lines::purchase_line(c(), it_id, wt, rate, k);
    }
    // A bill of Ravi Traders in memory; nothing is stored until save_bill gets it. The blanks
    // around the default number matter: the checks expect 102/17, so they also prove that a save
    // trims it. The default date falls after the GST start date set in init().
    Bill bill(std::vector<Line> lines, const QString& inv = " 102/17 ", QDate date = seed::d(7, 10))
    {
        Bill b;
        b.header.hd_id = ravi;
        b.header.date = date;
        b.header.inv_no = inv;
        b.header.kind = Kind::local;
        b.header.state = "Karnataka";
        b.lines = std::move(lines);
        return b;
    }
    // Runs f and returns the text of what it threw, or a null string when it returned normally.
    // The model's refusals come back bare and database errors with "db: " in front, so a
    // comparison with an exact text cannot take one for the other. Other exception types pass
    // through.
    QString refusal_of(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Refusal& r) {
            return r.text();
        } catch (const db::Error& e) {
            return "db: " + e.text();
        }
        return QString();
    }
    // The bill's voucher as one text a row in sr_no order, so an expected voucher can be written
    // as a list. entr_tp = 0 leaves out the row book_cash_row writes with entr_tp 1. A row is read
    // as a debit when its credit is null, so a 0 stored there instead would show as "Cr 0.00".
    QStringList journal(qint64 number)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b JOIN head_master h ON "
                                          "h.hd_id = b.hd_id WHERE b.p_bl_no = ? AND b.entr_tp = 0 ORDER BY b.sr_no",
                                          {number}))
            out << r.text("hd_nm") + (r.is_null("credit") ? " Dr " + r.money("debit").to_string(2)
                                                          : " Cr " + r.money("credit").to_string(2));
        return out;
    }
    // The leading :: is needed, because this member hides the free function of the same name.
    QStringList table_rows(const QString& table) { return ::table_rows(c(), table); }
    // A pending line has no purchase bill number yet, so this counts the lines of stored bills
    // alone.
    qint64 saved_lines() { return count("SELECT count(*) FROM daily_entry_master WHERE purchase_bill_number IS NOT NULL"); }

private slots:
    // Runs once; the tests then share this one database, which is why init() has to clear it
    // between them.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // QtTest calls this before each data row as well as each plain test, so a row finds no bills
    // of the row before it. Checks such as "the first save gets number 1" depend on that.
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "sales_return_master"});
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        session().current_user_id = 1;
        // A bill dated on this very day can still be posted with VAT, as vat_era_bill does; the
        // default bill date in July falls under GST.
        session().gst_start_date = QDate(2017, 6, 30);
        set_all_rights(true);
        const gst_lines::Items items = gst_lines::seed_items(c());
        chilli = items.chilli;
        cumin = items.cumin;
        // dlr_type 0 is the registered dealer, the value a GSTN fix is expected to set in
        // master_fixes_need_the_party_right.
        ravi = seed::account("Ravi Traders", 1, 21, "Hubli", {{"st", "Karnataka"}, {"dlr_type", 0}});
        goa = seed::account("Goa Foods", 1, 21, "Panaji", {{"st", "Goa"}});
        hamali = seed::account("Hamali Account", 3, 24);
        // A bill whose total is rounded posts the difference here. No "Vat Account" is seeded: the
        // VAT row of refusals_write_nothing needs it absent, and the tests that post VAT seed it
        // themselves.
        seed::account("Round off Account", 3, 24);
    }

    // Two items, a line of amount 0, a taxed charge and the party's freight: line rows in
    // entry order with the totals on the first, one bag row each, one balanced voucher.
    void save_writes_lines_bags_and_one_voucher()
    {
        // The amounts are 10000, 0, 22500 and 5000. The second line, of amount 0, is dropped by
        // the save, so three lot codes come back for four lines.
        Bill b = bill({line(chilli, 125, "8000"), line(cumin, 50, "0"), line(cumin, 187.5, "12000"),
                       line(chilli, 62.5, "8000")});
        // heads[i] names the account charges[i] is posted to, so the two arrays must be filled at
        // the same index.
        b.header.heads[0] = "Hamali Account";
        b.charges[0] = Money::from_text("100.10");
        b.header.lorry.mode = FreightMode::party;
        b.freight = Money(250);
        const SaveResult r = save_bill(c(), ctx(), b, 0);
        QCOMPARE(r.number, qint64(1));
        QCOMPARE(int(r.lot_codes.size()), 3);
        // goods 15000 at 2.5 + 2.5 %; 22500 and the charge (the largest line's rate) at 6 + 6 %
        QCOMPARE(r.foot.sgst, Money::from_text("1731.01"));
        // SGST is 375 + 6 % of 22600.10 = 1731.006, kept as 1731.01. Goods 37500 + charge 100.10 +
        // freight 250 + twice 1731.01 make 41312.12, which is taken up to the next whole rupee;
        // the 0.88 gets its own row in the voucher.
        QCOMPARE(r.foot.grand, Money::from_text("41313.00"));
        QCOMPARE(journal(1), (QStringList{"Chilli Purchase and Sales A/c Dr 15000.00",
                                          "Cumin Purchase and Sales A/c Dr 22500.00", "Input SGST Dr 1731.01",
                                          "Input CGST Dr 1731.01", "Lorry Frieght Account Dr 250.00",
                                          "Hamali Account Dr 100.10", "Round off Account Dr 0.88",
                                          "Ravi Traders Cr 41313.00"}));
        // The eight rows must share one q_id: that is what makes them a single voucher.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE p_bl_no = 1"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE p_bl_no = 1 AND prt = 'Inv No-102/17' AND tp IS NULL"),
                 qint64(8));
        // The two chilli lines are joined in one goods row of 125 + 62.5 = 187.5 kg. The
        // supplier's row carries chilli's it_id too, so the test on debit is what picks the goods
        // row.
        const auto goods = c().first("SELECT trading_sq FROM cash_book WHERE p_bl_no = 1 AND it_id = ? AND debit IS "
                                     "NOT NULL",
                                     {chilli});
        QCOMPARE(goods->dbl("trading_sq"), 187.5);
        const auto sup = c().first("SELECT * FROM cash_book WHERE p_bl_no = 1 AND hd_id = ?", {ravi});
        // The register keeps the number in front of the slash in 102/17 as an integer.
        QCOMPARE(sup->i64("bill_number"), qint64(102));
        QCOMPARE(sup->money("rndf"), Money::from_text("0.88"));
        QCOMPARE(sup->money("sgst"), Money::from_text("1731.01"));
        QCOMPARE(sup->i64("trans_type"), qint64(2));
        // The supplier's row names the item of the first line, although the cumin line has the
        // larger amount.
        QCOMPARE(sup->i64("it_id"), chilli);
        // 125 + 187.5 + 62.5 kg, over both items.
        QCOMPARE(sup->dbl("total_wt"), 375.0);

        const db::Rows rows = c().query("SELECT * FROM daily_entry_master WHERE purchase_bill_number = 1 ORDER BY "
                                        "lot_code");
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(rows[0].i64("lot_number"), qint64(1));
        // lot_number is the place the line was typed in, so the dropped second line leaves a gap:
        // 1 is followed by 3.
        QCOMPARE(rows[1].i64("lot_number"), qint64(3));
        QCOMPARE(rows[0].money("grnd_ttl"), Money::from_text("41313.00"));
        QCOMPARE(rows[0].i64("hd1"), hamali);
        // With null on the later row, a sum of grnd_ttl over the bill's rows does not count the
        // bill total again.
        QVERIFY(rows[1].is_null("grnd_ttl"));
        // 187.5 kg is stored split, as 1 quintal and 87.5 kg.
        QCOMPARE(rows[1].dbl("quintal"), 1.0);
        QCOMPARE(rows[1].dbl("kg"), 87.5);
        QCOMPARE(rows[0].dbl("bodh"), 62.5);
        QCOMPARE(rows[0].text("party_invoice_number"), QString("102/17"));
        // The same supplier number is kept twice: as typed but trimmed in party_invoice_number,
        // and cut to 102 here.
        QCOMPARE(rows[0].text("agents_bill_number"), QString("102"));
        QCOMPARE(rows[0].i64("type"), qint64(4));
        QCOMPARE(rows[0].i64("tp"), qint64(1));
        QCOMPARE(rows[0].text("po_no"), QString("---"));
        QVERIFY(rows[0].is_null("invoice_number"));
        QVERIFY(rows[0].is_null("trantype"));
        QCOMPARE(count("SELECT count(*) FROM ind_wt_master WHERE lot_code IN (SELECT lot_code FROM daily_entry_master "
                       "WHERE purchase_bill_number = 1)"),
                 qint64(3));
    }

    // The bill's weight is stored as its lines weigh: on the supplier's register row, the
    // item's trading row and the first line's weight text. Lines of 100.1 and 200.2 kg
    // added in floating point are 300.29999999999995; a text of six digits makes 1,23,456.7
    // kg 123457.
    void the_bills_weight_is_stored_as_weighed_data()
    {
        QTest::addColumn<QList<double>>("lines");
        QTest::addColumn<QString>("weight");
        QTest::newRow("tenths whose double sum misses") << QList<double>{100.1, 200.2} << "300.3";
        QTest::newRow("a truck's load") << QList<double>{123456.7} << "123456.7";
    }
    void the_bills_weight_is_stored_as_weighed()
    {
        QFETCH(QList<double>, lines);
        QFETCH(QString, weight);
        std::vector<Line> ls;
        for (double wt : lines) ls.push_back(line(chilli, wt, "8000"));
        QCOMPARE(save_bill(c(), ctx(), bill(ls), 0).number, qint64(1));
        const auto sup = c().first("SELECT total_wt FROM cash_book WHERE p_bl_no = 1 AND hd_id = ?", {ravi});
        const auto goods = c().first("SELECT trading_sq FROM cash_book WHERE p_bl_no = 1 AND it_id = ? AND debit IS "
                                     "NOT NULL",
                                     {chilli});
        const auto first = c().first("SELECT ttl_wt FROM daily_entry_master WHERE purchase_bill_number = 1 AND "
                                     "ttl_wt IS NOT NULL");
        // The stored doubles to their last digit: the nearest of the weight, no other.
        const QString exact = QString::number(weight.toDouble(), 'g', 17);
        // Seventeen significant digits tell any two doubles apart. Comparing the doubles
        // themselves would not do, because QCOMPARE allows a small relative difference and would
        // take 300.29999999999995 for 300.3.
        QCOMPARE(QString::number(sup->dbl("total_wt"), 'g', 17), exact);
        QCOMPARE(QString::number(goods->dbl("trading_sq"), 'g', 17), exact);
        QCOMPARE(first->text("ttl_wt"), weight);
    }

    // A supplier's bill of several lines with a charge and freight, one of the VAT days, and
    // a pending line: a start after them changes no row.
    void a_start_after_the_days_bills_changes_nothing()
    {
        // The result is dropped: whatever a start changes in the freshly seeded rows is done here,
        // so the list taken after the bills concerns the bills.
        start_repairs::rows_a_start_changes(c());
        Bill b = bill({line(chilli, 125, "8000"), line(cumin, 187.5, "12000")});
        b.header.heads[0] = "Hamali Account";
        b.charges[0] = Money::from_text("100.10");
        b.header.lorry.mode = FreightMode::party;
        b.freight = Money(250);
        save_bill(c(), ctx(), b, 0);
        // Dated before the GST start and given no VAT rate, so it saves although there is no "Vat
        // Account".
        save_bill(c(), ctx(), bill({line(chilli, 100, "7000")}, "78", seed::d(6, 10)), 0);
        // This comes after the saves because a save takes the copy's pending lines away; added
        // earlier, it would be missing from the count below.
        add_pending_line(c(), ctx(), ravi, seed::d(7, 10), line(chilli, 100, "100"));
        // Two lines and one line of the bills, and the pending line.
        QCOMPARE(count("SELECT count(*) FROM daily_entry_master"), qint64(4));
        const QStringList changed = start_repairs::rows_a_start_changes(c());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }

    // A re-save keeps the number and leaves one copy of everything, even with a new date;
    // another copy's pending lines stay.
    void resave_keeps_the_number()
    {
        // Added before the saves of copy-A, so that it has to survive three of them.
        const qint64 theirs = add_pending_line(c(), ctx("copy-B"), ravi, seed::d(7, 10), line(chilli, 100, "100"));
        add_pending_line(c(), ctx(), ravi, seed::d(7, 10), line(chilli, 100, "100"));
        Bill a = bill({line(chilli, 100, "8000"), line(cumin, 100, "9000")});
        const qint64 first = save_bill(c(), ctx(), a, 0).number;
        const qint64 second = save_bill(c(), ctx(), bill({line(chilli, 100, "7000")}, "77"), 0).number;
        // The second bill shows that numbers move on, so the re-save below cannot keep its number
        // merely by being the latest bill.
        QCOMPARE(second, first + 1);
        QVERIFY(pending_lines(c(), ctx()).empty());
        // The stored bill is now saved two days later and one line shorter. Rows left over from
        // the first save would show up as a second line, a third bag row or journal rows of the
        // old date.
        a.header.date = seed::d(7, 12);
        a.lines.pop_back();
        QCOMPARE(save_bill(c(), ctx(), a, first).number, first);
        QCOMPARE(count("SELECT count(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {first}), qint64(1));
        // One bag row for each of the two bills; copy-B's pending line has none.
        QCOMPARE(count("SELECT count(*) FROM ind_wt_master"), qint64(2));
        // Goods, SGST, CGST and supplier. 8000 + 200 + 200 = 8400 is already whole, so no
        // round-off row is posted.
        QCOMPARE(journal(first).size(), 4);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE p_bl_no = ? AND tr_dt = ?", {first, seed::d(7, 12)}),
                 qint64(4));
        QCOMPARE(pending_lines(c(), ctx("copy-B")).front().sr_no, theirs);
        const auto s = load_bill(c(), ctx(), first);
        QCOMPARE(s->bill.header.date, seed::d(7, 12));
        QCOMPARE(s->foot.grand, Money(8400));
    }

    // Refused before anything is written: the stored bill, the journal and this copy's
    // pending lines stay as they were.
    void refusals_write_nothing_data()
    {
        // "what" picks the one thing the test spoils in a good bill; "text" is how the refusal
        // must begin.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown item") << "item" << "Invalid Item";
        QTest::newRow("charge without account") << "charge" << "Select Proper Account.";
        QTest::newRow("VAT era without Vat Account") << "vat" << "Vat Account Not Found.";
        QTest::newRow("total not above 0") << "total" << "The Bill Total Must Be Above Zero.";
        // This one comes from the database and not from the model, so the check covers
        // refusal_of's prefix and leaves the error's own wording open.
        QTest::newRow("supplier of another firm") << "supplier" << "db: ";
    }
    void refusals_write_nothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, text);
        // The refused save below is a re-save of this bill, so a refusal that came after its old
        // rows were cleared would be caught by the counts.
        const qint64 stored = save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}), 0).number;
        add_pending_line(c(), ctx(), ravi, seed::d(7, 10), line(chilli, 100, "100"));
        const qint64 journal_rows = count("SELECT count(*) FROM cash_book");
        Bill b = bill({line(chilli, 100, "8000"), line(cumin, 100, "9000")});
        if (what == "item") b.lines[1].it_id = 999999;
        if (what == "charge") {
            b.header.heads[1] = "No Such Head";
            b.charges[1] = Money(10);
        }
        if (what == "vat") {
            // The GST start date itself still takes a VAT rate, and init() seeds no account to
            // post that VAT to.
            b.header.date = QDate(2017, 6, 30);
            b.vat_rate = Money(5);
        }
        // Goods of 17000 with 1480 of tax make 18480, which this charge takes below zero.
        if (what == "total") b.charges[2] = Money(-20000);
        // The account is real but belongs to a second firm added here, so it is the firm and not a
        // missing id that is refused.
        if (what == "supplier") b.header.hd_id = seed::account("Elsewhere", 1, 21, "Goa", {}, fx->add_firm("Far", "Goa", false));
        QVERIFY(refusal_of([&] { save_bill(c(), ctx(), b, stored); }).startsWith(text));
        QCOMPARE(saved_lines(), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM ind_wt_master"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), journal_rows);
        QCOMPARE(int(pending_lines(c(), ctx()).size()), 1);
        // Cumin is on the refused bill and not on the stored one, so this account would exist only
        // if the refused save had opened it on its way.
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Cumin Purchase and Sales A/c'"), qint64(0));
    }

    // A VAT-era bill posts its tax to "Vat Account" and carries the VAT register columns.
    void vat_era_bill()
    {
        seed::account("Vat Account", 3, 24);
        // 14.5 % of 8000 is 1160, which makes the supplier's credit 9160; no SGST or CGST row may
        // appear in the voucher.
        Bill b = bill({line(chilli, 100, "8000")}, "55", QDate(2017, 6, 30));
        b.vat_rate = Money::from_text("14.5");
        const SaveResult r = save_bill(c(), ctx(), b, 0);
        QCOMPARE(journal(r.number), (QStringList{"Chilli Purchase and Sales A/c Dr 8000.00", "Vat Account Dr 1160.00",
                                                 "Ravi Traders Cr 9160.00"}));
        const auto sup = c().first("SELECT * FROM cash_book WHERE p_bl_no = ? AND hd_id = ?", {r.number, ravi});
        QCOMPARE(sup->text("type_in_reg"), QString("L@14.5"));
        QCOMPARE(sup->money("vat"), Money(1160));
        // No GST: 0, as the journal keeps a tax a row does not bear.
        QCOMPARE(sup->money("igst"), Money());
        const auto row = c().first("SELECT * FROM daily_entry_master WHERE purchase_bill_number = ?", {r.number});
        QCOMPARE(row->money("vat_rt"), Money::from_text("14.5"));
        // The line's row keeps null for a GST rate it does not have, whereas the journal row above
        // keeps 0 for the tax.
        QVERIFY(row->is_null("sgst_rate"));
    }

    // The GST chopada's VAT column is the VAT of bills posted with VAT: a GST bill's tax
    // shows in its SGST and CGST columns only (SGST 1,600.00 + CGST 1,600.00, and not its
    // whole 3,200.00 again under VAT); a bill of the GST start date posted with VAT shows
    // its 1,160.00 under VAT.
    void gst_chopada_columns()
    {
        // The print reads its designs from the fixture's Reports folder, so they must be put there
        // first.
        QVERIFY(stage_designs(fx->path("Reports"), {"Purchase_bill_all.json", "GST_Chopada.json"}));
        seed::account("Vat Account", 3, 24);
        Bill vat_bill = bill({line(chilli, 100, "8000")}, "55", QDate(2017, 6, 30));
        vat_bill.vat_rate = Money::from_text("14.5");
        save_bill(c(), ctx(), vat_bill, 0);
        // 10000 at 2.5 % and 22500 at 6 % give 250 + 1350 = 1600 of SGST, and as much CGST.
        const SaveResult r = save_bill(c(), ctx(), bill({line(chilli, 125, "8000"), line(cumin, 187.5, "12000")}), 0);
        QCOMPARE(r.foot.sgst, Money(1600));
        QCOMPARE(r.foot.tax, Money(3200));
        // Prints one day's chopada and returns what the seam recorded. Taking back() gives the
        // report just printed, whatever the test printed before it.
        const auto chopada_of = [&](const QDate& day) {
            const purchase_lists::Print p = purchase_lists::chopada_print(day, fx->fid, session().gst_start_date);
            report::ReportControl control;
            print_report(session_books(), p.report, false, false, 1, control, p.formula);
            return ui::seam().reports.back();
        };
        const ui::ShownReport gst = chopada_of(seed::d(7, 10));
        QCOMPARE(gst.name, QString("GST_Chopada"));
        // 3,200.00 is SGST and CGST together; it would appear if the VAT column were filled from
        // the bill's whole tax.
        QVERIFY2(gst.text.contains("1,600.00") && !gst.text.contains("3,200.00"), qPrintable(gst.text));
        const ui::ShownReport vat = chopada_of(QDate(2017, 6, 30));
        QCOMPARE(vat.name, QString("GST_Chopada"));
        QVERIFY2(vat.text.contains("1,160.00"), qPrintable(vat.text));
    }

    // A credit note's lines go to sales_return_master and leave with their bill.
    void credit_note_lines_follow_their_bill()
    {
        Bill b = bill({line(chilli, 100, "8000"), line(cumin, 100, "9000")}, "CN-7");
        b.header.inv_no = "7-CN";
        b.header.credit_note = true;
        const qint64 n = save_bill(c(), ctx(), b, 0).number;
        // The supplier's number 7-CN is stored as the integer 7 here and whole in the journal's
        // sr_inv_no.
        QCOMPARE(count("SELECT count(*) FROM sales_return_master WHERE tp = 200 AND invoice_number = 7 AND hid = ?",
                       {ravi}),
                 qint64(2));
        // Two goods rows, SGST, CGST and the supplier; 17000 + 1480 = 18480 needs no round-off
        // row.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE p_bl_no = ? AND sr_inv_no = '7-CN'", {n}), qint64(5));
        QCOMPARE(count("SELECT count(*) FROM ind_wt_master WHERE is_sr = 1"), qint64(2));
        QVERIFY(load_bill(c(), ctx(), n)->bill.header.credit_note);
        // A re-save must replace the credit-note lines: if it added to them, the count below would
        // be 4.
        save_bill(c(), ctx(), b, n);
        QCOMPARE(count("SELECT count(*) FROM sales_return_master"), qint64(2));
        QVERIFY(remove_bill(c(), ctx(), n));
        QCOMPARE(count("SELECT count(*) FROM sales_return_master"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM ind_wt_master"), qint64(0));
        // Removing a bill that is already gone returns false and does not throw.
        QVERIFY(!remove_bill(c(), ctx(), n));
    }

    // Two credit notes of one supplier and date keep the supplier's numbers as typed: each
    // is found and opened by its number, printed with it, and saving or removing one
    // leaves the other's credit-note lines as they were.
    void credit_notes_keep_the_suppliers_numbers_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("numbers with letters") << "CN-81" << "CN-82";
        QTest::newRow("plain numbers") << "81" << "82";
    }
    void credit_notes_keep_the_suppliers_numbers()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(stage_designs(fx->path("Reports"), {"urd_bill.json"}));
        // The blanks around the number are there to be trimmed: the note is found, opened and
        // printed below without them.
        const auto note = [&](const QString& inv, std::vector<Line> lines) {
            Bill b = bill(std::move(lines), " " + inv + " ");
            b.header.credit_note = true;
            return b;
        };
        const Bill one = note(first, {line(chilli, 100, "8000")});
        const qint64 n1 = save_bill(c(), ctx(), one, 0).number;
        // The second note has two lines against the first one's one, so the counts tell which note
        // a save or removal touched.
        const qint64 n2 = save_bill(c(), ctx(), note(second, {line(cumin, 50, "9000"), line(chilli, 10, "8000")}), 0).number;
        const auto lines_of = [&](const QString& inv) {
            return count("SELECT count(*) FROM sales_return_master WHERE tp = 200 AND hid = ? AND party_invoice_number = ?",
                         {ravi, inv});
        };
        QCOMPARE(lines_of(first), qint64(1));
        QCOMPARE(lines_of(second), qint64(2));

        QCOMPARE(find_bill(c(), ctx(), ravi, first), n1);
        QCOMPARE(find_bill(c(), ctx(), ravi, second), n2);
        const auto opened = load_bill(c(), ctx(), n1);
        QVERIFY(opened && opened->bill.header.credit_note);
        QCOMPARE(opened->bill.header.inv_no, first);
        report::ReportControl control;
        print_bill(session_books(), control, fx->fid, n1);
        QCOMPARE(int(ui::seam().reports.size()), 1);
        // The blank after the number marks its end, so a longer number that starts the same does
        // not pass.
        QVERIFY2(ui::seam().reports[0].text.contains("Inv No: " + first + " "), qPrintable(ui::seam().reports[0].text));

        // Saving the first note again clears its old credit-note lines. If they were matched by
        // supplier and date, the second note's two lines would go with them.
        QCOMPARE(save_bill(c(), ctx(), one, n1).number, n1);
        QCOMPARE(lines_of(first), qint64(1));
        QCOMPARE(lines_of(second), qint64(2));
        QVERIFY(remove_bill(c(), ctx(), n1));
        QCOMPARE(lines_of(first), qint64(0));
        QCOMPARE(lines_of(second), qint64(2));
    }

    // The forced delete removes the one bill of the typed number; the date's delete takes
    // the firm's purchases of that date only.
    void forced_delete_and_delete_of_a_date()
    {
        // Nothing is stored yet, so the number matches no bill and the delete refuses instead of
        // doing nothing.
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), "9"); }), QString("No Such Bill."));
        save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}, "9"), 0);
        // A second bill numbered 9, from another supplier. The forced delete is given a number and
        // no supplier, so it matches both and must refuse without removing either.
        Bill again = bill({line(chilli, 100, "8000")}, "9", seed::d(7, 11));
        again.header.hd_id = goa;
        again.header.kind = Kind::interstate;
        const qint64 other = save_bill(c(), ctx(), again, 0).number;
        QVERIFY(refusal_of([&] { force_delete_bill(c(), ctx(), "9"); }).startsWith("2 Bills"));
        QCOMPARE(saved_lines(), qint64(2));
        remove_bill(c(), ctx(), other);
        // With one bill of that number left the delete goes through, and the typed blanks do not
        // hinder it.
        force_delete_bill(c(), ctx(), " 9 ");
        QCOMPARE(saved_lines(), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));

        // Two bills on neighbouring days: the delete of 10 July must report one and leave the
        // other with its four journal rows and its bag row.
        save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}, "1"), 0);
        save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}, "2", seed::d(7, 11)), 0);
        QCOMPARE(delete_purchases_of_date(c(), ctx(), seed::d(7, 10)), qint64(1));
        QCOMPARE(saved_lines(), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE tr_dt = ?", {seed::d(7, 10)}), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE tr_dt = ?", {seed::d(7, 11)}), qint64(4));
        QCOMPARE(count("SELECT count(*) FROM ind_wt_master"), qint64(1));
    }

    // Recall by invoice number takes the newest bill; lines come back in entry order; an
    // edited or removed line takes its bag row along.
    void recall_and_line_edits()
    {
        // The older bill has the same number and supplier, so the recall has to choose by age.
        save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}, "5", seed::d(7, 1)), 0);
        const qint64 newer = save_bill(c(), ctx(), bill({line(cumin, 100, "9000"), line(chilli, 50, "8000")}, "5"), 0).number;
        QCOMPARE(find_bill(c(), ctx(), ravi, " 5 "), newer);
        // The number belongs to Ravi Traders; asked for another supplier, find_bill answers 0 and
        // does not throw.
        QCOMPARE(find_bill(c(), ctx(), goa, "5"), qint64(0));
        const auto prev = previous_bills(c(), ctx(), ravi);
        QCOMPARE(int(prev.size()), 2);
        QCOMPARE(prev.front().number, newer);
        const auto s = load_bill(c(), ctx(), newer);
        QCOMPARE(int(s->bill.lines.size()), 2);
        // Cumin was typed first and must come back first.
        QCOMPARE(s->bill.lines[0].item_name, QString("Cumin"));
        QCOMPARE(s->bill.header.kind, Kind::local);

        // The test sets weight and amount together: 80 kg at 8000 per 100 kg is 6400. A loaded
        // line's sr_no is its lot_code, the key its bag row is found by.
        Line edited = s->bill.lines[1];
        edited.wt = 80;
        edited.amt = Money(6400);
        update_line(c(), ctx(), edited);
        QCOMPARE(c().scalar("SELECT ind_wt FROM ind_wt_master WHERE lot_code = ?", {edited.sr_no}).toDouble(), 80.0);
        // Takes the other line away; the edited one must remain as the bill's single line.
        remove_line(c(), ctx(), s->bill.lines[0].sr_no);
        QCOMPARE(count("SELECT count(*) FROM ind_wt_master WHERE lot_code = ?", {s->bill.lines[0].sr_no}), qint64(0));
        QCOMPARE(int(load_bill(c(), ctx(), newer)->bill.lines.size()), 1);
    }

    // The cash row of a saved bill: one credit of the grand total however often it is asked.
    void cash_row_is_replaced()
    {
        // There is no bill 42, so there is no supplier or total to book.
        QCOMPARE(refusal_of([&] { book_cash_row(c(), ctx(), 42); }), QString("Save This Bill First."));
        const qint64 n = save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}), 0).number;
        book_cash_row(c(), ctx(), n);
        book_cash_row(c(), ctx(), n);
        // 8000 with 5 % tax is 8400. If the second call added a row instead of replacing the
        // first, the count would be 2.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE entr_tp = 1 AND p_bl_no = ? AND hd_id = ? AND credit = ?",
                       {n, ravi, Money(8400)}),
                 qint64(1));
    }

    // Without "Edit Purchase Entry" a stored bill is neither re-saved, edited nor removed;
    // new bills and pending lines are still kept.
    void stored_bills_need_the_edit_right()
    {
        const Bill b = bill({line(chilli, 100, "8000")});
        const SaveResult r = save_bill(c(), ctx(), b, 0);
        // The ctx() calls from here on carry no edit right; the bill above was saved while the
        // right was still there.
        right_value(Right::pur_ed) = false;
        const qint64 pending = add_pending_line(c(), ctx(), ravi, seed::d(7, 10), line(chilli, 10, "10"));
        const QString refused = "This Facility Is Not Enabled For You.";
        QCOMPARE(refusal_of([&] { save_bill(c(), ctx(), b, r.number); }), refused);
        QCOMPARE(refusal_of([&] { remove_bill(c(), ctx(), r.number); }), refused);
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), "102/17"); }), refused);
        QCOMPARE(refusal_of([&] { delete_purchases_of_date(c(), ctx(), seed::d(7, 10)); }), refused);
        // The key of a stored bill's line is refused, while the pending line's key, passed to the
        // same function just below, is accepted. The line's state decides, not the call.
        QCOMPARE(refusal_of([&] { remove_line(c(), ctx(), r.lot_codes[0]); }), refused);
        remove_line(c(), ctx(), pending);
        right_value(Right::pur_ed) = true;
        QCOMPARE(saved_lines(), qint64(1));
        // The four journal rows of the one bill: none of the refused calls changed them.
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(4));
    }

    // The supplier's master data corrected from the bill, only with "Edit Party".
    void master_fixes_need_the_party_right_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("value");
        // The queries find the party by name because QtTest calls this function before init()
        // seeds the party, so the id in ravi would be out of date. fx is there already from
        // initTestCase().
        QTest::addColumn<QString>("check");   // a query that reads the value written
        QTest::addColumn<QString>("expected");
        // The enum travels as an int, which a test column takes without registering a type; the
        // test casts it back.
        QTest::newRow("dealer type") << int(MasterFix::dealer_type) << "1"
                                     << "SELECT dlr_type FROM head_master WHERE hd_nm = 'Ravi Traders'" << "1";
        QTest::newRow("state") << int(MasterFix::state) << " Goa "
                               << "SELECT st FROM head_master WHERE hd_nm = 'Ravi Traders'" << "Goa";
        // Two columns joined in one text, so a single comparison proves both the trimmed GSTN and
        // the dealer type turned to 0.
        QTest::newRow("GSTN makes a registered dealer")
            << int(MasterFix::gstn) << "29AAAPL1234C1Z5 "
            << "SELECT gstn || '/' || CAST(dlr_type AS TEXT) FROM head_master WHERE hd_nm = 'Ravi Traders'"
            << "29AAAPL1234C1Z5/0";
        QTest::newRow("state code") << int(MasterFix::state_code) << "29"
                                    << "SELECT state_code FROM states WHERE state_name = 'Karnataka'" << "29";
        QTest::newRow("firm GSTN") << int(MasterFix::firm_gstn) << "29AAAFB0001A1Z1"
                                   << "SELECT gstn FROM firm_master WHERE fid = " + QString::number(fx->fid)
                                   << "29AAAFB0001A1Z1";
    }
    void master_fixes_need_the_party_right()
    {
        QFETCH(int, what);
        QFETCH(QString, value);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        seed::clear_tables({"states"});
        // The state exists with no code; the state code fix finds it by the name passed as
        // fix_master's last argument.
        c().exec("INSERT INTO states (state_name, state_code) VALUES ('Karnataka', '')");
        // Starting from dealer type 1 lets the GSTN row show the change to 0.
        c().exec("UPDATE head_master SET dlr_type = 1 WHERE hd_id = ?", {ravi});
        c().exec("UPDATE firm_master SET gstn = NULL");
        const QString before = c().scalar(check).toString();
        right_value(Right::party_ed) = false;
        QCOMPARE(refusal_of([&] { fix_master(c(), ctx(), MasterFix(what), ravi, value, "Karnataka"); }),
                 QString("This Facility Is Not Enabled For You."));
        QCOMPARE(c().scalar(check).toString(), before);
        right_value(Right::party_ed) = true;
        // The dealer type row writes 1, which the account already holds from above, so it is put
        // to 0 first to give the fix something to change.
        if (MasterFix(what) == MasterFix::dealer_type) c().exec("UPDATE head_master SET dlr_type = 0 WHERE hd_id = ?", {ravi});
        fix_master(c(), ctx(), MasterFix(what), ravi, value, "Karnataka");
        QCOMPARE(c().scalar(check).toString(), expected);
    }

    // The print finds the bill by its number, whatever another bill of the same invoice
    // number holds.
    void print_shows_the_bill_by_its_number()
    {
        QVERIFY(stage_designs(fx->path("Reports"), {"urd_bill.json"}));
        save_bill(c(), ctx(), bill({line(cumin, 100, "9000")}, "A-1", seed::d(7, 1)), 0);
        // Both bills are numbered A-1 and differ in their item, so the printed item tells which of
        // them was taken.
        const qint64 n = save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}, "A-1"), 0).number;
        report::ReportControl control;
        print_bill(session_books(), control, fx->fid, n);
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const QString text = ui::seam().reports[0].text;
        QVERIFY2(text.contains("Chilli") && !text.contains("Cumin"), qPrintable(text));
        // The amount in words is the grand total, 8000 + 200 + 200, and not the goods alone.
        QVERIFY(text.contains("Eight Thousand Four Hundred"));
    }

    // The GST chopada's bill and day totals of SGST and CGST are what the bill posted (its
    // charge and freight taxed with its goods), once a bill, beside a second bill of the day.
    void gst_chopada_totals_are_the_posted_taxes()
    {
        QVERIFY(stage_designs(fx->path("Reports"), {"Purchase_bill_all.json", "GST_Chopada.json"}));
        Bill b = bill({line(chilli, 125, "8000"), line(cumin, 187.5, "12000"), line(chilli, 62.5, "8000")});
        b.header.heads[0] = "Hamali Account";
        b.charges[0] = Money::from_text("100.10");
        b.header.lorry.mode = FreightMode::party;
        b.freight = Money(250);
        // The lines give 375 + 1350 = 1725.00 and the charge of 100.10 adds 6 %, about 6.01. A
        // report that added up its lines' taxes would therefore miss the posted figure.
        QCOMPARE(save_bill(c(), ctx(), b, 0).foot.sgst, Money::from_text("1731.01"));   // the lines': 1725.00
        save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}, "103/17"), 0);            // 200.00 each
        const purchase_lists::Print p = purchase_lists::chopada_print(seed::d(7, 10), fx->fid, session().gst_start_date);
        report::ReportControl control;
        print_report(session_books(), p.report, false, false, 1, control, p.formula);
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const QStringList lines = ui::seam().reports[0].text.split('\n');
        // Returns the nth line, counted from 0, that begins with the label. nth goes down on
        // matching lines alone, because && skips the decrement on the others. simplified() folds
        // the column padding to single blanks, so figures side by side can be compared as one
        // text.
        const auto line_of = [&](const QString& label, int nth) {
            for (const QString& l : lines)
                if (l.trimmed().startsWith(label) && nth-- == 0) return l.simplified();
            return QString();
        };
        QVERIFY2(line_of("Total of the Bill", 0).endsWith("1,731.01 1,731.01"), qPrintable(ui::seam().reports[0].text));
        QVERIFY2(line_of("Total of the Bill", 1).endsWith("200.00 200.00"), qPrintable(ui::seam().reports[0].text));
        // 1731.01 + 200.00, with each bill counted once, although the first has three lines.
        QVERIFY2(line_of("Total of the Day", 0).endsWith("1,931.01 1,931.01"), qPrintable(ui::seam().reports[0].text));
    }

    // Other GST bills: a typed service at a typed rate, TDS on rent and a narration in the
    // bill's one balanced voucher; the rows marked, kept as typed amounts, no weights in
    // the register.
    void other_purchase_posts_tds_on_rent()
    {
        const Family fam = gst_other_purchase_family();
        QCOMPARE(refusal_of([&] { item_or_new_service(c(), "  ", Money(18)); }), QString("Invalid Item"));
        const Item rent = item_or_new_service(c(), " Shop Rent ", Money(18));
        // The same name finds the same item even with another rate, and the stored rate stays: the
        // next check still reads 9 and 18 after this call with 5.
        QCOMPARE(item_or_new_service(c(), "Shop Rent", Money(5)).it_id, rent.it_id);
        QCOMPARE(count("SELECT count(*) FROM item_master WHERE it_nm = 'Shop Rent' AND typ = 'Service' AND uom = 'No' "
                       "AND sgst = ? AND igst = ?",
                       {Money(9), Money(18)}),
                 qint64(1));
        // No weight or rate is set on this line; the typed amount stands by itself.
        Line l;
        l.it_id = rent.it_id;
        l.amt = Money::from_text("12345.67");
        // 18 % on a local bill splits into 9 + 9: 9 % of 12345.67 is 1111.1103, so 1111.11 each.
        l.tax = typed_rate_tax(Kind::local, Money(18), l.amt);
        Bill b = bill({l}, "R-7");
        b.header.narration = " Rent for July ";
        b.header.tds_percent = Money(2);
        b.header.heads[0] = "Hamali Account";
        b.charges[0] = Money::from_text("10.25");
        const SaveResult r = save_bill(c(), ctx(), b, 0, fam);
        // 2 % of 12345.67 is 246.9134. The base is the line's amount, without the GST or the
        // charge.
        QCOMPARE(r.tds, Money::from_text("246.91"));
        // 12345.67 + 1111.11 + 1111.11 + 10.25 = 14578.14, up to 14579.00
        QCOMPARE(journal(r.number), (QStringList{"Shop Rent Account Dr 12345.67", "Input SGST Dr 1111.11",
                                                 "Input CGST Dr 1111.11", "Hamali Account Dr 10.25",
                                                 "Round off Account Dr 0.86", "Ravi Traders Cr 14579.00",
                                                 "TDS On Rent Cr 246.91", "Ravi Traders Dr 246.91"}));
        // The six rows of the bill itself take the trimmed narration; the two TDS rows have a text
        // of their own.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE p_bl_no = ? AND prt = 'Rent for July'", {r.number}),
                 qint64(6));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE p_bl_no = ? AND prt = 'TDS Deducted' AND "
                       "is_ginning_tds = 1",
                       {r.number}),
                 qint64(2));
        QCOMPARE(c().scalar("SELECT sum(COALESCE(debit, 0)) - sum(COALESCE(credit, 0)) FROM cash_book WHERE p_bl_no = ?",
                            {r.number})
                     .toDouble(),
                 0.0);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Shop Rent Account' AND tp = 3 AND "
                       "gr_id = 26"),
                 qint64(1));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'TDS On Rent' AND tp = 3 AND gr_id = 24"),
                 qint64(1));
        // The supplier has two rows in this voucher, so the test on credit is needed to leave out
        // the TDS debit.
        const auto sup = c().first("SELECT * FROM cash_book WHERE p_bl_no = ? AND hd_id = ? AND credit IS NOT NULL",
                                   {r.number, ravi});
        QCOMPARE(sup->dbl("total_wt"), 0.0);
        QCOMPARE(sup->dbl("purchase_qty"), 0.0);
        const auto row = c().first("SELECT * FROM daily_entry_master WHERE purchase_bill_number = ?", {r.number});
        // A line without a weight is stored as quantity 1 at a rate equal to its amount, so
        // quantity times rate still gives 12345.67.
        QCOMPARE(row->dbl("wt"), 1.0);
        QCOMPARE(row->money("rate"), l.amt);
        QCOMPARE(row->dbl("no_of_bags"), 0.0);
        QCOMPARE(row->text("qnm"), QString("---"));
        QCOMPARE(row->text("bill_form"), fam.bill_form);
        QCOMPARE(row->money("sgst_rate"), Money(9));
        // The line gets its bag row even with 0 bags, marked with the screen it came from.
        QCOMPARE(count("SELECT count(*) FROM ind_wt_master WHERE bill_form = 'frm_gst_other_purchase'"), qint64(1));
        const auto s = load_bill(c(), ctx(), r.number, fam);
        QCOMPARE(s->bill.header.narration, QString("Rent for July"));
        QCOMPARE(s->bill.header.tds_percent, Money(2));
        QCOMPARE(s->foot.grand, Money(14579));
        // A re-save keeps the number and posts the TDS once.
        QCOMPARE(save_bill(c(), ctx(), s->bill, r.number, fam).number, r.number);
        QCOMPARE(journal(r.number).size(), 8);
    }

    // The quantity purchase: freight taxed with the lines, four ordinary charges, the grand
    // total to the paisa; charge 4 also in the register's round-off column.
    void quantity_purchase_posts_four_charges()
    {
        const Family fam = gst_purchase_qty_only_family();
        const qint64 discount = seed::account("Discount", 3, 24);
        seed::account("Unloading", 3, 24);
        // 250 kg at 4000 per 100 kg is 10000.
        Line l = line(chilli, 250, "4000");
        l.bodh = l.bags = 0;
        Bill b = bill({l}, "Q-1");
        b.header.lorry.mode = FreightMode::party;
        b.freight = Money(500);
        // Names and amounts pair up by position; the third pair is empty and posts no row.
        b.header.heads = {"Hamali Account", "Discount", "", "Unloading"};
        b.charges = {Money(100), Money(-50), Money(), Money::from_text("25.37")};
        const SaveResult r = save_bill(c(), ctx(), b, 0, fam);
        // Tax is 2.5 % of 10000 + 500, 262.50 each way; the charges bear none. 10000 + 500 + 525 +
        // 100 - 50 + 25.37 = 11100.37, with no rounding.
        QCOMPARE(r.foot.grand, Money::from_text("11100.37"));
        // A negative charge turns over to the credit side as a positive figure: -50 becomes
        // "Discount Cr 50.00".
        QCOMPARE(journal(r.number), (QStringList{"Chilli Purchase and Sales A/c Dr 10000.00", "Input SGST Dr 262.50",
                                                 "Input CGST Dr 262.50", "Lorry Frieght Account Dr 500.00",
                                                 "Hamali Account Dr 100.00", "Discount Cr 50.00", "Unloading Dr 25.37",
                                                 "Ravi Traders Cr 11100.37"}));
        const auto sup = c().first("SELECT * FROM cash_book WHERE p_bl_no = ? AND hd_id = ?", {r.number, ravi});
        // The same 25.37 also has its own "Unloading" row in the voucher, so rndf is a copy for
        // the register and not a second posting.
        QCOMPARE(sup->money("rndf"), Money::from_text("25.37"));
        QCOMPARE(sup->dbl("total_wt"), 250.0);
        const auto row = c().first("SELECT * FROM daily_entry_master WHERE purchase_bill_number = ?", {r.number});
        QCOMPARE(row->text("prt4"), QString("Unloading"));
        QCOMPARE(row->i64("hd2"), discount);
        const auto s = load_bill(c(), ctx(), r.number, fam);
        QCOMPARE(s->bill.charges[3], Money::from_text("25.37"));
        QCOMPARE(s->bill.header.heads[3], QString("Unloading"));
        QCOMPARE(s->foot.grand, r.foot.grand);
        // Charge 4 naming no account is refused before anything is written.
        b.header.heads[3] = "No Such Head";
        // The refusal hits a re-save of the stored bill, whose eight journal rows must still be
        // there.
        QCOMPARE(refusal_of([&] { save_bill(c(), ctx(), b, r.number, fam); }), QString("Select Proper Account."));
        QCOMPARE(journal(r.number).size(), 8);
    }

    // Each screen keeps, recalls, lists and removes its own bills and unmarked older ones;
    // its pending lines are its own.
    void screens_keep_their_own_bills()
    {
        // A default Family stands for the GST purchase bill's own screen, the counterpart to the
        // other purchase screen's.
        const Family gst, other = gst_other_purchase_family();
        add_pending_line(c(), ctx(), ravi, seed::d(7, 10), line(chilli, 100, "100"), gst);
        add_pending_line(c(), ctx(), ravi, seed::d(7, 10), line(cumin, 100, "100"), other);
        QCOMPARE(int(pending_lines(c(), ctx(), other).size()), 1);
        const qint64 mine = save_bill(c(), ctx(), bill({line(chilli, 100, "8000")}, "5"), 0, gst).number;
        // The save took the pending line of its own screen; the other screen's line is still
        // waiting.
        QCOMPARE(int(pending_lines(c(), ctx(), other).size()), 1);
        QCOMPARE(qint64(discard_pending_lines(c(), ctx(), other)), qint64(1));
        const qint64 theirs = save_bill(c(), ctx(), bill({line(cumin, 100, "9000")}, "5"), 0, other).number;
        const qint64 old = save_bill(c(), ctx(), bill({line(chilli, 50, "8000")}, "6"), 0, gst).number;
        // Takes the screen's mark off to make this an unmarked bill, which the other screen must
        // then find too.
        c().exec("UPDATE daily_entry_master SET bill_form = NULL WHERE purchase_bill_number = ?", {old});
        QCOMPARE(find_bill(c(), ctx(), ravi, "5", gst), mine);
        QCOMPARE(find_bill(c(), ctx(), ravi, "5", other), theirs);
        QCOMPARE(find_bill(c(), ctx(), ravi, "6", other), old);
        QVERIFY(!load_bill(c(), ctx(), theirs, gst));
        // Its own bill 5 and the unmarked bill 6; the first screen's bill 5 is not listed.
        QCOMPARE(int(previous_bills(c(), ctx(), ravi, other).size()), 2);
        QVERIFY(!remove_bill(c(), ctx(), mine, other));
        // Two stored bills are numbered 5, but this screen sees one of them, so the delete goes
        // ahead instead of refusing with "2 Bills".
        force_delete_bill(c(), ctx(), "5", other);
        // The first screen's bill 5 and the unmarked bill 6 are left, with one line each.
        QCOMPARE(saved_lines(), qint64(2));
        QVERIFY(load_bill(c(), ctx(), mine, gst));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE p_bl_no = ?", {theirs}), qint64(0));
    }

    // Two copies saving at once never share a number (the number is shared with the
    // agents' purchase bills through one lock).
    void two_copies_never_share_a_number()
    {
        const db::Target target = fx->db().link().target();
        // Built before the two start, because line() reads its item through the test's own
        // connection, which the workstations should not touch while they run.
        const Bill b = bill({line(chilli, 100, "8000")});
        const Context base = ctx();
        const int rounds = 5;
        // Each workstation appends to its own vector, so the two share no container while they
        // save.
        std::vector<qint64> numbers[2];
        const auto errors = run_two_workstations(target, "yb_purchase", [&](int w, db::Connection& wc) {
            Context x = base;
            x.copy = QString("copy-%1").arg(w);
            // Number 0 asks for a new bill each time, so the same Bill can be saved over and over.
            for (int i = 0; i < rounds; ++i) numbers[w].push_back(save_bill(wc, x, b, 0).number);
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        // The set holds a repeated number once, so any number given twice makes this less than 10.
        QCOMPARE(int(all.size()), 2 * rounds);
    }
    // Copies A and B on their own connections open one stored purchase bill; A then
    // changes it, removes it, leaves it or saves another, and B saves its bill again as it
    // opened it: refused after A's save or removal (nothing of B stored: lines, bag rows
    // and journal as A left them), else saved, and saved again after that.
    void saved_again_after_another_copy_data()
    {
        QTest::addColumn<QString>("elsewhere");  // change, remove, nothing, another
        QTest::addColumn<QString>("refusal");
        QTest::newRow("changed") << "change"
                                 << "Bill No 102/17 Was Changed On Another Computer After It Was Opened: Open It Again.";
        QTest::newRow("removed") << "remove" << "Bill No 102/17 Was Deleted On Another Computer After It Was Opened.";
        QTest::newRow("left alone") << "nothing" << "";
        QTest::newRow("another bill saved") << "another" << "";
    }
    void saved_again_after_another_copy()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        // A second connection to the same database plays copy B, while c() stays copy A's.
        db::Connection other("yb_copy_b", c().link().target(), false);
        const qint64 n = save_bill(c(), ctx(), bill({line(chilli, 125, "8000")}), 0).number;
        const std::optional<StoredBill> a = load_bill(c(), ctx(), n);
        // Both copies open the bill before A acts, so b->revision marks the state B saw and A's
        // step makes it out of date.
        const std::optional<StoredBill> b = load_bill(other, ctx("copy-B"), n);
        QVERIFY(a && b);
        if (elsewhere == "change") {
            Bill more = a->bill;
            more.lines.push_back(line(cumin, 50, "12000"));
            // A passes the revision it opened, which is still current, so its own change is
            // accepted.
            save_bill(c(), ctx(), more, n, Family(), a->revision);
        } else if (elsewhere == "remove") {
            QVERIFY(remove_bill(c(), ctx(), n));
        } else if (elsewhere == "another") {
            save_bill(c(), ctx(), bill({line(cumin, 50, "12000")}, "103/17"), 0);
        }
        // Taken after A's step and before B's save, so the comparison below shows what B's refused
        // save did and not what A did.
        const QStringList lines = table_rows("daily_entry_master"), bags = table_rows("ind_wt_master"),
                          journal = table_rows("cash_book");

        SaveResult saved;
        QCOMPARE(refusal_of([&] { saved = save_bill(other, ctx("copy-B"), b->bill, n, Family(), b->revision); }),
                 refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(table_rows("daily_entry_master"), lines);
            QCOMPARE(table_rows("ind_wt_master"), bags);
            QCOMPARE(table_rows("cash_book"), journal);
            return;
        }
        QCOMPARE(saved.number, n);
        // B goes on with the revision its own save returned; b->revision was used up by that save.
        QCOMPARE(refusal_of([&] { save_bill(other, ctx("copy-B"), b->bill, n, Family(), saved.revision); }), QString());
        // Now A is the one behind. B stored the bill just as it had opened it, yet its save still
        // counts as a change, so the revision and not the content decides.
        QCOMPARE(refusal_of([&] { save_bill(c(), ctx(), a->bill, n, Family(), a->revision); }),
                 QString("Bill No 102/17 Was Changed On Another Computer After It Was Opened: Open It Again."));
    }
};

// Supplies main(). The .moc include has to follow the class, because a Q_OBJECT class defined in a
// .cpp file gets its generated code compiled in from there.
QTEST_MAIN(TstGstPurchaseStore)
#include "tst_gst_purchase_store.moc"
