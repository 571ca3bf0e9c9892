/*
 * Runs the debit note and the service invoice against a real test database, from building a bill
 * to the rows it leaves behind. One fixture serves the whole class, while init() empties and
 * reseeds the data before each test, so the ids held in the members are good for one test only.
 * The line helpers work out weight, amount and tax, bill() puts a header around them and save()
 * passes the result to save_bill(). The tests then read cash_book and invoice_details_master
 * directly, or call the model again as another screen.
 */
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_posting.h"
#include "gst/debit_note/frm_gst_debit_note.h"
#include "gst/mdl_gst_bill.h"
#include "gst/service_bill/frm_gst_service_bill.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/workstations.h"
#include <QtTest>
#include <set>

using namespace gst_bill;

// The debit note and the service invoice through the family's model: their postings,
// the screen's mark on rows and pending lines (each screen its own documents), the
// forced delete without a register, and the shared number series.
class TstGstNoteServiceStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, ginning = 0, party_local = 0, party_goa = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // The fixed copy name makes all calls of a test act as the same workstation. The test with two
    // savers replaces it with a name for each.
    Context ctx()
    {
        Context x = Context::current();
        x.copy = "copy-A";
        return x;
    }
    static Family note() { return gst_debit_note_family(); }
    static Family service() { return gst_service_bill_family(); }
    static Family goods() { return Family(); }

    // Reads the item from the database, so init() must have seeded it; the result is used without
    // a test for a missing item. Weights are in kg and the rate is per 100 kg, so at "100" the
    // amount equals the weight: 200.5 kg gives 200.50.
    Line goods_line(double wt, const char* rate, Kind k = Kind::local)
    {
        const Item it = *item_by_id(c(), chilli);
        Line l;
        l.it_id = chilli;
        l.wt = wt;
        l.rate = Money::from_text(rate);
        l.amt = line_amount(wt, l.rate, it.uom);
        l.tax = line_tax(k, false, it, l.amt);
        return l;
    }
    // The weight is the shortage and the amount is on the quantity out: 60 in, 50 out at "2" gives
    // a weight of 10 and 100.00. The kind given here decides which tax the line carries, so it has
    // to match the kind passed to bill().
    Line service_line(double in, double out, const char* rate, Kind k = Kind::local)
    {
        const Item it = *item_by_id(c(), ginning);
        Line l;
        l.it_id = ginning;
        l.bodh = in;
        l.bags = out;
        l.wt = rule_weight(LineRule::service, in, out).value_or(0);
        l.rate = Money::from_text(rate);
        l.amt = rule_amount(LineRule::service, out, l.wt, l.rate, it.uom);
        l.tax = line_tax(k, false, it, l.amt);
        return l;
    }
    // The party's state is set from the kind, not looked up from the account, so the caller has to
    // pair a local bill with party_local and an interstate one with party_goa.
    Bill bill(qint64 hid, Kind k, std::vector<Line> lines)
    {
        Bill b;
        b.header.hid = hid;
        b.header.date = seed::d(7, 10);
        b.header.kind = k;
        b.header.party_state = k == Kind::local ? "Karnataka" : "Goa";
        b.header.ord_by = "Phone";
        b.lines = std::move(lines);
        return b;
    }
    // owned is the number of the stored bill being saved again. Left at 0 the bill counts as new,
    // and a number already in use is refused.
    SaveResult save(const Family& f, const Bill& b, qint64 number, qint64 owned = 0)
    {
        SaveRequest r;
        r.bill = b;
        r.number = number;
        r.owned = owned;
        return save_bill(c(), ctx(), f, doc_of(f, false, false), r);
    }
    // An empty result means nothing was thrown. Database errors get the prefix "db: ", so a test
    // can tell a rule's refusal from a statement that failed; other exceptions pass through.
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
    // "account Cr/Dr amount" rows of a bill's posting, in the order written.
    QStringList posting_rows(qint64 number)
    {
        QStringList out;
        // A row counts as a debit when its credit is NULL, not when it is zero. The join leaves
        // out a posting whose account does not exist, which would show as a missing row in the
        // comparison.
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b JOIN head_master h ON "
                                          "h.hd_id = b.hd_id WHERE b.inv_no = ? AND b.entr_tp = 0 ORDER BY b.sr_no",
                                          {number}))
            out << r.text("hd_nm") + " " + (r.is_null("credit") ? "Dr " + r.money("debit").to_string(2)
                                                                : "Cr " + r.money("credit").to_string(2));
        return out;
    }
    // Compares the two sides and asks for exactly one voucher id; a number without postings fails
    // on the second check, with a count of 0. A failed QCOMPARE marks the test as failed but
    // returns only from this helper, so the calling test goes on.
    void balanced(qint64 number)
    {
        const auto s = c().first("SELECT SUM(credit) AS cr, SUM(debit) AS dr, COUNT(DISTINCT q_id) AS v FROM cash_book "
                                 "WHERE inv_no = ? AND entr_tp = 0",
                                 {number});
        QCOMPARE(s->money("cr"), s->money("dr"));
        QCOMPARE(s->i64("v"), qint64(1));
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test calls this before every test function. The clearing comes before the inserts, which
    // need empty tables. The year set here decides which dates are accepted: the bills' 10 July
    // 2017 is inside it, and 1 April 2018 is the first day after it.
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "profarma_master", "states", "sale_bill_no_master"});
        g().year_from = QDate(2017, 4, 1);
        g().year_to = QDate(2018, 3, 31);
        g().current_user_id = 1;
        // The two items have different rates, 2.5 + 2.5 or 5 for goods and 9 + 9 or 18 for the
        // service, so a posted tax shows which item and kind it came from.
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                            {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
        ginning = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '9988', ?, ?, ?)",
                             {"Ginning", Money(9), Money(9), Money(18)}, "it_id");
        party_local = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        party_goa = seed::account("Goa Foods", 1, 22, "Panaji", {{"st", "Goa"}, {"gstn", "30AAAPL1234C1Z5"}});
    }

    // The note of three lines 100.00, 200.50 and 0.25 at 2.5 + 2.5: its taxes are its
    // lines' (15.04), shown sub total 315.79, grand total 316.00; posted like a sale
    // under tp 11, the round-off's account made on the way.
    void debit_note_posts_like_a_sale_under_kind_11()
    {
        Bill b = bill(party_local, Kind::local, {goods_line(100, "100"), goods_line(200.5, "100"),
                                                 goods_line(0.25, "100")});
        // The account has to be missing at this point; otherwise the count further down would not
        // show that the save created it.
        QVERIFY(!c().first("SELECT 1 FROM head_master WHERE hd_nm = 'Round off Account'"));
        const SaveResult r = save(note(), b, 9);
        QCOMPARE(r.totals.sub_total.to_string(2), QString("315.79"));
        QCOMPARE(r.totals.grand.to_string(2), QString("316.00"));
        // The taxes are 2.50 + 5.01 + 0.01 = 7.52 a side. The credits 300.75 + 7.52 + 7.52 + 0.21
        // add up to the party's 316.00.
        QCOMPARE(posting_rows(9), (QStringList{"Chilli Purchase and Sales A/c Cr 300.75", "Output SGST Cr 7.52",
                                               "Output CGST Cr 7.52", "Round off Account Cr 0.21",
                                               "Ravi Traders Dr 316.00"}));
        balanced(9);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 9 AND tp = 11"), qint64(5));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Round off Account' AND tp = 3 AND gr_id = 24"),
                 qint64(1));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9 AND bill_form = "
                       "'frm_gst_debit_note' AND saletype = 'Purchase Return' AND trantype IS NULL AND tp = 1"),
                 qint64(3));
        // Saved again: one set of rows, one voucher.
        save(note(), b, 9, 9);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9"), qint64(3));
        balanced(9);
    }

    // Service postings: one item posting per service (its shortages as trading_sq), the
    // party's freight taxed and credited, no tp, "OT"; the own lorry's freight debited
    // with its advance credited.
    void service_postings()
    {
        // The amounts are 50 x 2 and 25 x 2, together 150.00. With the party's freight of 200.00
        // the taxable value is 350.00, so each side is 31.50 and the party owes 413.00.
        Bill party = bill(party_local, Kind::local, {service_line(60, 50, "2"), service_line(30, 25, "2")});
        party.header.lorry.mode = FreightMode::party;
        party.header.freight = Money(200);
        save(service(), party, 21);
        QCOMPARE(posting_rows(21), (QStringList{"Ginning Purchase and Sales A/c Cr 150.00", "Output SGST Cr 31.50",
                                                "Output CGST Cr 31.50", "Lorry Frieght Account Cr 200.00",
                                                "Ravi Traders Dr 413.00"}));
        balanced(21);
        // The shortages of both lines are summed into the one item posting: 10 + 5 = 15.
        QCOMPARE(c().scalar("SELECT trading_sq FROM cash_book WHERE inv_no = 21 AND it_id = ?", {ginning}).toDouble(),
                 15.0);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 21 AND tp IS NULL"), qint64(5));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 21 AND trantype = 'OT' "
                       "AND saletype IS NULL AND bill_form = 'frm_gst_service_bill'"),
                 qint64(2));
        // The printed weight is quintals, a dash, then kg with two decimals, so 10 kg reads
        // 0-10.00.
        QCOMPARE(c().first("SELECT print_row_wt FROM invoice_details_master WHERE invoice_number = 21 ORDER BY sr_no")
                     ->text("print_row_wt"),
                 QString("0-10.00"));

        // The amount is 500 x 2 = 1000.00 and the tax 180.00, with no tax on the lorry. The party
        // pays 1000.00 + 180.00 less the balance of 300.00, which is 880.00. The voucher balances
        // at 1880.00 because the full freight is debited and the advance of 700.00 credited.
        Bill own = bill(party_goa, Kind::interstate, {service_line(520, 500, "2", Kind::interstate)});
        own.header.lorry = {};
        own.header.lorry.mode = FreightMode::own;
        own.header.lorry.freight = Money(1000);
        own.header.lorry.advance = Money(700);
        own.header.lorry.balance = Money(300);
        save(service(), own, 22);
        QCOMPARE(posting_rows(22), (QStringList{"Ginning Purchase and Sales A/c Cr 1000.00", "Output IGST Cr 180.00",
                                                "Lorry Frieght Account Dr 1000.00",
                                                "Lorry Frieght Advance A/C Cr 700.00", "Goa Foods Dr 880.00"}));
        balanced(22);
    }

    // A shortage below 0 keeps its sign in the printed weight.
    void negative_shortage_is_printed_with_its_sign()
    {
        // 98 - 350.5 = -252.5. The sign is printed once, in front of the quintals, and the kg part
        // stays positive: -2-52.50.
        Line l = service_line(98, 350.5, "1");
        QCOMPARE(l.wt, -252.5);
        save(service(), bill(party_local, Kind::local, {l}), 23);
        QCOMPARE(c().first("SELECT print_row_wt FROM invoice_details_master WHERE invoice_number = 23")->text("print_row_wt"),
                 QString("-2-52.50"));
        QCOMPARE(weight_print_text(-250.5), QString("-2-50.50"));
    }

    // Each screen works on its own documents and on unmarked older rows; another
    // screen's number is refused on save and recalls, cancels and deletes nothing.
    void a_screen_keeps_to_its_own_documents()
    {
        save(note(), bill(party_local, Kind::local, {goods_line(100, "100")}), 5);
        const Doc goods_doc = doc_of(goods(), false, false);
        const Doc service_doc = doc_of(service(), false, false);
        QVERIFY(load_bill(c(), ctx(), doc_of(note(), false, false), 5));
        QVERIFY(!load_bill(c(), ctx(), goods_doc, 5));
        QVERIFY(!load_bill(c(), ctx(), service_doc, 5));
        const Bill other = bill(party_local, Kind::local, {service_line(60, 50, "2")});
        // Numbers are shared between screens even though the documents are not: the service screen
        // cannot load number 5, yet it may not take it either. The count after it shows that the
        // refused save left the note's row in place.
        QCOMPARE(refusal_of([&] { save(service(), other, 5); }), QString(kNumberExists));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 5 AND bill_form = "
                       "'frm_gst_debit_note'"),
                 qint64(1));
        QCOMPARE(refusal_of([&] { cancel_bill(c(), ctx(), service(), service_doc, 5); }), QString(kNoSuchBill));
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), goods(), 5); }), QString(kNoSuchBill));
        // Four rows are the item, the two taxes and the party. 100.00 + 2.50 + 2.50 is a whole
        // 105.00, so there is no round-off posting.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 5"), qint64(4));

        // An older row without a mark is every screen's.
        save(goods(), bill(party_local, Kind::local, {goods_line(100, "100")}), 6);
        // Clearing the mark turns a bill just saved by the goods screen into an older row, which
        // the other two screens can then load.
        c().exec("UPDATE invoice_details_master SET bill_form = NULL WHERE invoice_number = 6");
        QVERIFY(load_bill(c(), ctx(), service_doc, 6));
        QVERIFY(load_bill(c(), ctx(), doc_of(note(), false, false), 6));
    }

    // Pending lines belong to the screen too: the service load's discard leaves the
    // goods invoice's and the note's.
    void pending_lines_belong_to_the_screen()
    {
        const Line l = goods_line(100, "100");
        // Copy, party and date are the same for all three lines, so only the screen's mark can
        // keep them apart.
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), l, goods());
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), l, note());
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), service_line(60, 50, "2"), service());
        QCOMPARE(int(pending_lines(c(), ctx(), service()).size()), 1);
        QCOMPARE(discard_pending_lines(c(), ctx(), service()), qint64(1));
        QCOMPARE(int(pending_lines(c(), ctx(), goods()).size()), 1);
        QCOMPARE(int(pending_lines(c(), ctx(), note()).size()), 1);
        // Saving the note uses up its own pending lines and leaves the goods screen's line
        // pending.
        save(note(), bill(party_local, Kind::local, pending_lines(c(), ctx(), note())), 7);
        QCOMPARE(int(pending_lines(c(), ctx(), note()).size()), 0);
        QCOMPARE(int(pending_lines(c(), ctx(), goods()).size()), 1);
    }

    // The forced delete removes the screen's bill and its posting and leaves the number
    // registers alone; a date outside the year is refused; a posting that fails rolls
    // the whole save back.
    void forced_delete_refusals_and_failure()
    {
        save(service(), bill(party_local, Kind::local, {service_line(60, 50, "2")}), 31);
        // The register row is put in by hand, so the check after the delete has something that
        // could be lost.
        c().exec("INSERT INTO sale_bill_no_master (fid, bl_no) VALUES (?, 31)", {fx->fid});
        force_delete_bill(c(), ctx(), service(), 31);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 31"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 31"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 31"), qint64(1));
        // A second delete of the same number finds nothing and is refused rather than passing
        // silently.
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), service(), 31); }), QString(kNoSuchBill));

        Bill late = bill(party_local, Kind::local, {service_line(60, 50, "2")});
        late.header.date = QDate(2018, 4, 1);
        QCOMPARE(refusal_of([&] { save(service(), late, 32); }), QString("Enter Valid Date"));
        Bill foreign = bill(party_local, Kind::local, {goods_line(100, "100")});
        // No account has this id, so the failure comes from the database and not from a rule,
        // hence the "db: " prefix. Both tables must then be empty for number 32: neither bill
        // lines nor part of a voucher may stay behind.
        foreign.header.hid = 999999;
        QVERIFY(refusal_of([&] { save(note(), foreign, 32); }).startsWith("db: "));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 32"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 32"), qint64(0));
    }

    // The e-way bill number of another stored bill of any firm is found; the note's own
    // rows and lines not yet saved are not.
    void eway_used_by_another_bill()
    {
        Bill b = bill(party_local, Kind::local, {goods_line(100, "100")});
        b.header.eway = "EW-77";
        save(goods(), b, 41);
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), goods_line(100, "100"), note());
        // Pending lines are stored under invoice number 0, so this puts an e-way number on the
        // note's unsaved line.
        c().exec("UPDATE invoice_details_master SET ewayno = 'EW-88' WHERE invoice_number = 0");
        // The text is trimmed before the search. The last argument is the number of the bill being
        // edited, which is left out of it: 0 leaves out no stored bill, while 41 makes bill 41
        // ignore its own number. A blank text matches nothing.
        QCOMPARE(eway_used_by(c(), ctx(), " EW-77 ", 0).value_or(0), qint64(41));
        QVERIFY(!eway_used_by(c(), ctx(), "EW-77", 41));
        QVERIFY(!eway_used_by(c(), ctx(), "EW-88", 0));
        QVERIFY(!eway_used_by(c(), ctx(), "  ", 0));
    }

    // A goods invoice and a service bill saved at once by two copies get two numbers.
    void two_screens_saving_at_once_take_two_numbers()
    {
        // The bills and the context are prepared before the workers start, because the line
        // helpers read through the fixture's own connection. Each worker uses the connection it is
        // given, its own copy of the context and its own list of numbers.
        const Bill goods_bill = bill(party_local, Kind::local, {goods_line(100, "100")});
        const Bill service_bill = bill(party_local, Kind::local, {service_line(60, 50, "2")});
        const Context base = ctx();
        const int rounds = 5;
        std::vector<qint64> numbers[2];
        const auto errors = run_two_workstations(fx->db().target(), "yb_note_service", [&](int w, db::Connection& wc) {
            Context x = base;
            x.copy = QString("copy-%1").arg(w);
            const Family f = w == 0 ? goods() : service();
            for (int i = 0; i < rounds; ++i) {
                SaveRequest r;
                r.bill = w == 0 ? goods_bill : service_bill;
                // Both savers keep asking for number 1, and take_next lets save_bill() move on to
                // a free number instead of refusing. The number actually used is the one in the
                // result.
                r.number = 1;
                r.take_next = true;
                numbers[w].push_back(save_bill(wc, x, f, doc_of(f, false, false), r).number);
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        // A set drops duplicates, so it reaches 2 x 5 = 10 only if no number was given twice,
        // within one screen or across the two.
        QCOMPARE(int(all.size()), 2 * rounds);
    }
};

QTEST_MAIN(TstGstNoteServiceStore)
#include "tst_gst_note_service_store.moc"
