#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "gst/debit_note/frm_gst_debit_note.h"
#include "gst/mdl_gst_bill.h"
#include "gst/service_bill/frm_gst_service_bill.h"
#include "common/mdl_posting.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/workstations.h"
#include <QtTest>
#include <set>

using namespace gst_bill;

// A GST bill's rows, posting, numbers, pending lines, cancel, forced delete and cash
// receipt, through the model on the fixture's database; the debit note's and the service
// invoice's postings, and each screen keeping to its own documents by its mark.
class TstGstBillStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, cumin = 0, ginning = 0, party_local = 0, party_goa = 0, hamali = 0, round_off = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    Context ctx()
    {
        Context x = Context::current();
        x.copy = "copy-A";
        return x;
    }
    Family fam() const { return Family(); }
    Doc sales() const { return doc_of(Family(), false, false); }

    Line line(qint64 it_id, double wt, const char* rate, Kind k)
    {
        const Item it = *item_by_id(c(), it_id);
        Line l;
        l.it_id = it_id;
        l.bags = wt / 50;
        l.bodh = 50;
        l.wt = wt;
        l.rate = Money::from_text(rate);
        l.amt = line_amount(wt, l.rate, it.uom);
        l.tax = line_tax(k, false, it, l.amt);
        return l;
    }
    Bill bill(qint64 hid, Kind k, std::vector<Line> lines, const QString& state = "Karnataka")
    {
        Bill b;
        b.header.hid = hid;
        b.header.date = seed::d(7, 10);
        b.header.kind = k;
        b.header.party_state = state;
        b.header.ord_by = "Phone";
        b.header.eway = " EW-1 ";
        b.lines = std::move(lines);
        return b;
    }
    SaveResult save(const Bill& b, qint64 number, qint64 owned = 0, const Doc* d = nullptr)
    {
        return save_as(fam(), b, number, owned, d ? *d : sales());
    }
    SaveResult save_as(const Family& f, const Bill& b, qint64 number, qint64 owned = 0)
    {
        return save_as(f, b, number, owned, doc_of(f, false, false));
    }
    SaveResult save_as(const Family& f, const Bill& b, qint64 number, qint64 owned, const Doc& d)
    {
        SaveRequest r;
        r.bill = b;
        r.number = number;
        r.owned = owned;
        return save_bill(c(), ctx(), f, d, r);
    }
    static Family note() { return gst_debit_note_family(); }
    static Family service() { return gst_service_bill_family(); }
    // A ginning line: weights in and out, a rate a kilogram on the weight out.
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
    // One voucher whose debits equal its credits.
    void balanced(qint64 number)
    {
        const auto s = c().first("SELECT SUM(credit) AS cr, SUM(debit) AS dr, COUNT(DISTINCT q_id) AS v FROM cash_book "
                                 "WHERE inv_no = ? AND entr_tp = 0",
                                 {number});
        QCOMPARE(s->money("cr"), s->money("dr"));
        QCOMPARE(s->i64("v"), qint64(1));
    }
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
    // "account credit/debit" rows of a bill's posting, in the order written.
    QStringList posting_rows(qint64 number)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b JOIN head_master h ON "
                                          "h.hd_id = b.hd_id WHERE b.inv_no = ? AND b.entr_tp = 0 ORDER BY b.sr_no",
                                          {number}))
            out << r.text("hd_nm") + " " + (r.is_null("credit") ? "Dr " + r.money("debit").to_string(2)
                                                                : "Cr " + r.money("credit").to_string(2));
        return out;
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
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "profarma_master", "states", "qntr_master", "sale_bill_no_master"});
        g().year_from = QDate(2017, 4, 1);
        g().year_to = QDate(2018, 3, 31);
        g().current_user_id = 1;
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                            {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
        cumin = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0909', ?, ?, ?)",
                           {"Cumin", Money(6), Money(6), Money(12)}, "it_id");
        ginning = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '9988', ?, ?, ?)",
                             {"Ginning", Money(9), Money(9), Money(18)}, "it_id");
        party_local = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        party_goa = seed::account("Goa Foods", 1, 22, "Panaji", {{"st", "Goa"}, {"gstn", "30AAAPL1234C1Z5"}});
        hamali = seed::account("Hamali Account", 3, 24);
        round_off = seed::account("Round Off Account", 3, 24);
    }

    // The reference bill: goods 400.00, the party's freight 40.00, SGST and CGST at 2.5
    // on 440.00: grand total 462.00 in five journal rows under one voucher.
    void save_stores_rows_and_posts_the_bill()
    {
        Bill b = bill(party_local, Kind::local, {line(chilli, 400, "100", Kind::local)});
        Line zero = line(cumin, 10, "0", Kind::local);   // amount 0: not stored
        b.lines.insert(b.lines.begin(), zero);
        b.lines.push_back(line(chilli, 0, "100", Kind::local));
        b.lines.back().amt = Money();
        b.header.freight = Money(40);
        const SaveResult r = save(b, 7);
        QCOMPARE(r.number, qint64(7));
        QCOMPARE(r.rows, 1);
        QCOMPARE(r.totals.grand, Money(462));
        QCOMPARE(posting_rows(7), (QStringList{"Chilli Purchase and Sales A/c Cr 400.00", "Output SGST Cr 11.00",
                                               "Output CGST Cr 11.00", "Lorry Frieght Account Cr 40.00",
                                               "Ravi Traders Dr 462.00"}));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 7"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 7 AND prt = 'Inv No-7' AND tp IS NULL AND "
                       "q_id = ? AND entry_id = 1", {r.q_id}),
                 qint64(5));
        const auto item_row = c().first("SELECT trading_sq, it_id FROM cash_book WHERE inv_no = 7 AND it_id IS NOT NULL");
        QCOMPARE(item_row->dbl("trading_sq"), 400.0);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Chilli Purchase and Sales A/c' AND tp = 3 AND "
                       "gr_id = 26 AND fid = ?", {fx->fid}),
                 qint64(1));

        const auto row = c().first("SELECT * FROM invoice_details_master WHERE invoice_number = 7");
        QCOMPARE(row->text("gst_type"), QString("Local Sale"));
        QCOMPARE(row->i64("tp"), qint64(1));
        QCOMPARE(row->text("trantype"), QString("WC"));
        QCOMPARE(row->text("saletype"), QString("Insterstate Sales Without C Form"));
        QCOMPARE(row->text("po_no"), QString("---"));
        QCOMPARE(row->text("ewayno"), QString("EW-1"));
        QCOMPARE(row->text("print_row_wt"), QString("4-00.00"));
        QCOMPARE(row->text("print_grand"), QString("462.00"));
        QCOMPARE(row->text("print_lrfr"), QString("40.00"));
        QCOMPARE(row->text("in_words"), QString("Four Hundred Sixty Two Only"));
        QCOMPARE(row->money("sgst_rate"), Money::from_text("2.5"));
        QCOMPARE(row->money("ttl_sgst"), Money(11));
        QCOMPARE(row->money("taxable_value"), Money(440));
        QCOMPARE(row->money("grnd_ttl"), Money(462));
        QCOMPARE(row->money("lr_frt"), Money(40));
        QVERIFY(row->is_null("debit_note_no"));
    }

    // The header stands on every row, the totals and charges on the first row alone, and
    // saving again (now to a party of another state) replaces rows and posting whole.
    void resave_replaces_rows_and_posting()
    {
        Bill b = bill(party_local, Kind::local,
                      {line(chilli, 400, "100", Kind::local), line(cumin, 100, "1000", Kind::local),
                       line(chilli, 100, "100", Kind::local)});
        b.header.heads[0] = "Hamali Account";
        b.header.charges[0] = Money::from_text("-5");
        save(b, 9);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9 AND hid = ? AND "
                       "gst_type = 'Local Sale' AND prt1 = 'Hamali Account'", {party_local}),
                 qint64(3));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9 AND ttl_amt IS NOT NULL"),
                 qint64(1));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9 AND hd1 = ?", {hamali}),
                 qint64(1));
        // Lines of one item are posted as one row; a negative charge is a debit.
        const QStringList rows = posting_rows(9);
        QVERIFY(rows.contains("Chilli Purchase and Sales A/c Cr 500.00"));
        QVERIFY(rows.contains("Cumin Purchase and Sales A/c Cr 1000.00"));
        QVERIFY(rows.contains("Hamali Account Dr 5.00"));
        // 2.5 % of 500 and 6 % of 995 (the charge joins the largest line's rate), twice: 1639.40.
        QVERIFY(rows.contains("Round Off Account Cr 0.60"));

        auto& sale = b;
        sale.header.hid = party_goa;
        sale.header.kind = Kind::interstate;
        sale.header.party_state = "Goa";
        for (Line& l : sale.lines) l.tax = line_tax(Kind::interstate, false, *item_by_id(c(), l.it_id), l.amt);
        save(sale, 9, 9);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9"), qint64(3));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9 AND tp = 6 AND hid = ?",
                       {party_goa}),
                 qint64(3));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 9"), qint64(1));
        QVERIFY(posting_rows(9).contains("Goa Foods Dr 1640.00"));   // 1495 + IGST 25.00 + 119.40
        QVERIFY(!posting_rows(9).join('|').contains("Ravi Traders"));
    }

    void numbers_data()
    {
        QTest::addColumn<qint64>("largest_bill");
        QTest::addColumn<qint64>("largest_journal");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("none") << qint64(0) << qint64(0) << qint64(1);
        QTest::newRow("journal above") << qint64(41) << qint64(57) << qint64(58);
        QTest::newRow("bills above") << qint64(41) << qint64(30) << qint64(42);
    }
    // The proposal: one above the largest bill (consignment bills and other firms aside)
    // and the largest journal bill number.
    void numbers()
    {
        QFETCH(qint64, largest_bill);
        QFETCH(qint64, largest_journal);
        QFETCH(qint64, expected);
        const qint64 other = fx->add_firm("Other Firm", "Byadgi", false);
        const char* row = "INSERT INTO invoice_details_master (fid, invoice_number, tp, tranct_date) VALUES (?, ?, ?, ?)";
        if (largest_bill) c().exec(row, {fx->fid, largest_bill, 1, seed::d(5, 1)});
        c().exec(row, {fx->fid, 500, 4, seed::d(5, 1)});
        c().exec(row, {other, 900, 1, seed::d(5, 1)});
        if (largest_journal) seed::credit(seed::d(5, 1), party_local, Money(1), 0, {{"k_bl_no", largest_journal}});
        seed::credit(seed::d(5, 1), party_local, Money(1), 0, {{"k_bl_no", 800}}, other);
        QCOMPARE(next_free_number(c(), ctx(), sales()), expected);
        c().exec("DELETE FROM firm_master WHERE fid = ?", {other});
    }

    // A new bill takes the next free number inside the save; a typed number that another
    // stored bill owns is refused, the bill recalled here keeps its own.
    void numbers_at_save()
    {
        const Bill b = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        save(b, 5);
        SaveRequest r;
        r.bill = b;
        r.number = 5;     // the proposal went stale: bill 5 was stored meanwhile
        r.take_next = true;
        QCOMPARE(save_bill(c(), ctx(), fam(), sales(), r).number, qint64(6));
        QCOMPARE(refusal_of([&] { save(b, 5); }), QString(kNumberExists));
        QCOMPARE(refusal_of([&] { save(b, 5, 6); }), QString(kNumberExists));
        QCOMPARE(refusal_of([&] { save(b, 5, 5); }), QString());
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number IN (5, 6)"), qint64(2));
        // Debit notes and proformas have numbers of their own.
        const Doc dn = doc_of(fam(), false, true);
        QCOMPARE(next_free_number(c(), ctx(), dn), qint64(1));
        QCOMPARE(save(b, 5, 0, &dn).number, qint64(5));
        QCOMPARE(next_free_number(c(), ctx(), dn), qint64(6));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE debit_note_no = 5 AND invoice_number IS NULL"),
                 qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE debit_note_no = 5 AND inv_no IS NULL"), qint64(4));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 5"), qint64(1));
        QCOMPARE(refusal_of([&] { save(b, 5, 0, &dn); }), QString(kNumberExists));
    }

    // Two copies saving new bills at once are given two numbers.
    void two_copies_saving_at_once_take_two_numbers()
    {
        const db::Target target = fx->db().target();
        const Bill b = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        const Context base = ctx();
        const int rounds = 6;
        std::vector<qint64> numbers[2];
        const auto errors = run_two_workstations(target, "yb_bill", [&](int w, db::Connection& wc) {
            Context x = base;
            x.copy = QString("copy-%1").arg(w);
            for (int i = 0; i < rounds; ++i) {
                SaveRequest r;
                r.bill = b;
                r.number = 1;
                r.take_next = true;
                numbers[w].push_back(save_bill(wc, x, Family(), doc_of(Family(), false, false), r).number);
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        QCOMPARE(int(all.size()), 2 * rounds);
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE entr_tp = 0"), qint64(2 * rounds));
    }

    // Pending lines are this copy's: another copy's and another firm's stay through the
    // discard and the save.
    void pending_lines_belong_to_the_copy()
    {
        const qint64 other = fx->add_firm("Other Firm", "Byadgi", false);
        Context mine = ctx();
        Context theirs = mine;
        theirs.copy = "copy-B";
        Context other_firm = mine;
        other_firm.fid = other;
        const Line l = line(chilli, 100, "100", Kind::local);
        add_pending_line(c(), mine, party_local, seed::d(7, 10), l);
        add_pending_line(c(), mine, party_local, seed::d(7, 10), l);
        add_pending_line(c(), theirs, party_local, seed::d(7, 10), l);
        add_pending_line(c(), other_firm, party_local, seed::d(7, 10), l);
        QCOMPARE(int(pending_lines(c(), mine).size()), 2);
        QCOMPARE(int(pending_lines(c(), theirs).size()), 1);
        QCOMPARE(pending_head(c(), mine)->hid, party_local);
        const auto row = c().first("SELECT * FROM invoice_details_master WHERE pending_copy = 'copy-A'");
        QCOMPARE(row->i64("invoice_number"), qint64(0));
        QVERIFY(row->is_null("gst_type"));
        QCOMPARE(row->text("print_rate"), QString("100.00"));

        save(bill(party_local, Kind::local, pending_lines(c(), mine)), 3);
        QCOMPARE(int(pending_lines(c(), mine).size()), 0);
        QCOMPARE(int(pending_lines(c(), theirs).size()), 1);
        QCOMPARE(int(pending_lines(c(), other_firm).size()), 1);
        add_pending_line(c(), mine, party_local, seed::d(7, 10), l);
        QCOMPARE(discard_pending_lines(c(), mine), qint64(1));
        QCOMPARE(int(pending_lines(c(), theirs).size()), 1);
        c().exec("DELETE FROM firm_master WHERE fid = ?", {other});
    }

    // Refused saves write nothing: a total not above 0, an item that does not exist, a
    // charge head that names no account; the round-off's missing account is made.
    void refused_saves_write_nothing()
    {
        Bill zero = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        zero.header.heads[0] = "Hamali Account";
        zero.header.charges[0] = Money(-200);
        QCOMPARE(refusal_of([&] { save(zero, 4); }), QString("The Bill Total Must Be Above Zero."));
        Bill unknown = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        unknown.lines[0].it_id = 99999;
        QCOMPARE(refusal_of([&] { save(unknown, 4); }), QString(kInvalidItem));
        Bill head = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        head.header.heads[1] = "No Such Head";
        head.header.charges[1] = Money(10);
        QCOMPARE(refusal_of([&] { save(head, 4); }), QString("Select Proper Account."));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        // The round-off's account is not refused but made (type 3, group 24) when missing.
        c().exec("DELETE FROM head_master WHERE hd_id = ?", {round_off});
        Bill round = bill(party_local, Kind::local, {line(chilli, 99.99, "100", Kind::local)});
        QCOMPARE(refusal_of([&] { save(round, 4); }), QString());
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Round off Account' AND tp = 3 AND gr_id = 24"),
                 qint64(1));
    }

    // Own lorry freight: the whole freight debited and the advance credited.
    void own_lorry_freight_posting()
    {
        Bill b = bill(party_local, Kind::local, {line(chilli, 400, "100", Kind::local)});
        b.header.lorry.mode = FreightMode::own;
        b.header.lorry.freight = Money(100);
        b.header.lorry.advance = Money(70);
        b.header.lorry.balance = Money(30);
        const SaveResult r = save(b, 11);
        QCOMPARE(r.totals.freight, Money(-30));
        QCOMPARE(posting_rows(11), (QStringList{"Chilli Purchase and Sales A/c Cr 400.00", "Output SGST Cr 10.00",
                                                "Output CGST Cr 10.00", "Lorry Frieght Account Dr 100.00",
                                                "Lorry Frieght Advance A/C Cr 70.00", "Ravi Traders Dr 390.00"}));
        QCOMPARE(load_bill(c(), ctx(), sales(), 11)->bill.header.lorry.mode, FreightMode::own);
    }

    // Recall: the stored bill whole, by entry order; consignment rows left out.
    void recall_reads_the_stored_bill()
    {
        Bill b = bill(party_goa, Kind::interstate,
                      {line(chilli, 100, "100", Kind::interstate), line(cumin, 50, "200", Kind::interstate)}, "Goa");
        b.header.address = {"Depot", "Road 1", "Panaji", "Goa"};
        b.header.notes[0] = "fragile";
        b.header.lorry.transport = "Fast Movers";
        b.header.lorry.lorry_no = "KA25 1234";
        b.header.lorry.mode = FreightMode::party;
        b.header.freight = Money(20);
        save(b, 12);
        c().exec("INSERT INTO invoice_details_master (fid, invoice_number, tp, tranct_date, amt) VALUES (?, 12, 4, ?, ?)",
                 {fx->fid, seed::d(8, 1), Money(5)});
        const auto s = load_bill(c(), ctx(), sales(), 12);
        QVERIFY(s);
        QCOMPARE(int(s->bill.lines.size()), 2);
        QCOMPARE(s->bill.lines[1].item_name, QString("Cumin"));
        QCOMPARE(*s->bill.lines[1].tax.igst_rate, Money(12));
        QCOMPARE(*s->bill.lines[1].tax.sgst_rate, Money());
        const Header& h = s->bill.header;
        QCOMPARE(h.kind, Kind::interstate);
        QCOMPARE(h.hid, party_goa);
        QCOMPARE(h.date, seed::d(7, 10));
        QCOMPARE(h.address[1], QString("Road 1"));
        QCOMPARE(h.notes[0], QString("fragile"));
        QCOMPARE(h.lorry.lorry_no, QString("KA25 1234"));
        QCOMPARE(h.lorry.mode, FreightMode::party);
        QCOMPARE(h.freight, Money(20));
        QCOMPARE(h.eway, QString("EW-1"));
        QCOMPARE(s->grand, bill_totals(s->bill.totals_input()).grand);
        QVERIFY(!load_bill(c(), ctx(), sales(), 13));
    }

    // Cancel removes the bill of the year with its posting and receipt in one go; a
    // number without a bill is reported and changes nothing.
    void cancel_removes_bill_posting_and_receipt()
    {
        const Bill b = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        save(b, 21);
        save(b, 22);
        gst_bill::book_cash_receipt(c(), ctx(), fam(), 21);
        cancel_bill(c(), ctx(), fam(), sales(), 21);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 21"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 21"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 22"), qint64(4));
        QCOMPARE(refusal_of([&] { cancel_bill(c(), ctx(), fam(), sales(), 21); }), QString(kNoSuchBill));
    }

    // The forced delete takes the bill's lines, posting and register entry of the year;
    // a bill of another year keeps everything, its register entry too.
    void forced_delete_of_a_bill_of_the_year()
    {
        const Bill b = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        save(b, 31);
        c().exec("INSERT INTO sale_bill_no_master (bl_no, fid) VALUES (31, ?), (32, ?)", {fx->fid, fx->fid});
        c().exec("INSERT INTO invoice_details_master (fid, invoice_number, tp, tranct_date) VALUES (?, 32, 6, ?)",
                 {fx->fid, QDate(2017, 3, 31)});
        force_delete_bill(c(), ctx(), fam(), 31);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 31"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 31"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 31"), qint64(0));
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), fam(), 32); }), QString(kNoSuchBill));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 32"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 32"), qint64(1));
    }

    // The cash receipt books the saved bill's grand total on its party and date; booking
    // again, also after the bill's date changed, leaves one receipt.
    void cash_receipt_replaces_the_earlier_one()
    {
        Bill b = bill(party_local, Kind::local, {line(chilli, 400, "100", Kind::local)});
        b.header.freight = Money(40);
        save(b, 41);
        QCOMPARE(refusal_of([&] { gst_bill::book_cash_receipt(c(), ctx(), fam(), 42); }), QString(kSaveFirst));
        gst_bill::book_cash_receipt(c(), ctx(), fam(), 41);
        gst_bill::book_cash_receipt(c(), ctx(), fam(), 41);
        b.header.date = seed::d(7, 12);
        save(b, 41, 41);
        gst_bill::book_cash_receipt(c(), ctx(), fam(), 41);
        const db::Rows rows = c().query("SELECT * FROM cash_book WHERE inv_no = 41 AND entr_tp = 1");
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0].i64("hd_id"), party_local);
        QCOMPARE(rows[0].money("credit"), Money(462));
        QVERIFY(rows[0].is_null("debit"));
        QVERIFY(rows[0].is_null("q_id"));
        QCOMPARE(rows[0].date("tr_dt"), seed::d(7, 12));
        QCOMPARE(rows[0].text("prt"), QString("Cash Sales. Inv No -41"));
        // Saving the bill again leaves its receipt.
        save(b, 41, 41);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 41 AND entr_tp = 1"), qint64(1));
    }

    // A proforma is stored on its own and never posted; the pending lines stay.
    void proforma_is_stored_not_posted()
    {
        const Doc pro = doc_of(fam(), true, false);
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), line(chilli, 100, "100", Kind::local));
        const Bill b = bill(party_local, Kind::local, pending_lines(c(), ctx()));
        QCOMPARE(next_free_number(c(), ctx(), pro), qint64(1));
        save(b, 1, 0, &pro);
        QCOMPARE(count("SELECT count(*) FROM profarma_master WHERE invoice_number = 1 AND gst_type = 'Local Sale'"),
                 qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        QCOMPARE(int(pending_lines(c(), ctx()).size()), 1);
        QCOMPARE(load_bill(c(), ctx(), pro, 1)->bill.lines.size(), size_t(1));
        QCOMPARE(refusal_of([&] { save(b, 1, 0, &pro); }), QString(kNumberExists));
        QCOMPARE(refusal_of([&] { save(b, 1, 1, &pro); }), QString());
        QCOMPARE(count("SELECT count(*) FROM profarma_master"), qint64(1));
    }

    void party_bills_from_a_date()
    {
        const Bill b = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        Bill early = b;
        early.header.date = seed::d(6, 1);
        save(early, 12);
        save(b, 15);
        save(b, 20);
        save(bill(party_goa, Kind::interstate, {line(chilli, 100, "100", Kind::interstate)}, "Goa"), 21);
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), line(chilli, 100, "100", Kind::local));
        QCOMPARE(party_bill_numbers(c(), ctx(), fam(), party_local, seed::d(7, 1)), (std::vector<qint64>{15, 20}));
    }

    // The note of three lines 100.00, 200.50 and 0.25 at 2.5 + 2.5: its taxes are its
    // lines' (15.04), shown sub total 315.79, grand total 316.00; posted like a sale
    // under tp 11, the round-off's account made on the way.
    void debit_note_posts_like_a_sale_under_kind_11()
    {
        Bill b = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local), line(chilli, 200.5, "100", Kind::local),
                                                 line(chilli, 0.25, "100", Kind::local)});
        c().exec("DELETE FROM head_master WHERE hd_id = ?", {round_off});
        const SaveResult r = save_as(note(), b, 9);
        QCOMPARE(r.totals.sub_total.to_string(2), QString("315.79"));
        QCOMPARE(r.totals.grand.to_string(2), QString("316.00"));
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
        save_as(note(), b, 9, 9);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9"), qint64(3));
        balanced(9);
    }

    // Service postings: one item posting per service (its shortages as trading_sq), the
    // party's freight taxed and credited, no tp, "OT"; the own lorry's freight debited
    // with its advance credited.
    void service_postings()
    {
        Bill party = bill(party_local, Kind::local, {service_line(60, 50, "2"), service_line(30, 25, "2")});
        party.header.lorry.mode = FreightMode::party;
        party.header.freight = Money(200);
        save_as(service(), party, 21);
        QCOMPARE(posting_rows(21), (QStringList{"Ginning Purchase and Sales A/c Cr 150.00", "Output SGST Cr 31.50",
                                                "Output CGST Cr 31.50", "Lorry Frieght Account Cr 200.00",
                                                "Ravi Traders Dr 413.00"}));
        balanced(21);
        QCOMPARE(c().scalar("SELECT trading_sq FROM cash_book WHERE inv_no = 21 AND it_id = ?", {ginning}).toDouble(),
                 15.0);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 21 AND tp IS NULL"), qint64(5));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 21 AND trantype = 'OT' "
                       "AND saletype IS NULL AND bill_form = 'frm_gst_service_bill'"),
                 qint64(2));
        QCOMPARE(c().first("SELECT print_row_wt FROM invoice_details_master WHERE invoice_number = 21 ORDER BY sr_no")
                     ->text("print_row_wt"),
                 QString("0-10.00"));

        Bill own = bill(party_goa, Kind::interstate, {service_line(520, 500, "2", Kind::interstate)});
        own.header.lorry = {};
        own.header.lorry.mode = FreightMode::own;
        own.header.lorry.freight = Money(1000);
        own.header.lorry.advance = Money(700);
        own.header.lorry.balance = Money(300);
        save_as(service(), own, 22);
        QCOMPARE(posting_rows(22), (QStringList{"Ginning Purchase and Sales A/c Cr 1000.00", "Output IGST Cr 180.00",
                                                "Lorry Frieght Account Dr 1000.00",
                                                "Lorry Frieght Advance A/C Cr 700.00", "Goa Foods Dr 880.00"}));
        balanced(22);
    }

    // A shortage below 0 keeps its sign in the printed weight.
    void negative_shortage_is_printed_with_its_sign()
    {
        Line l = service_line(98, 350.5, "1");
        QCOMPARE(l.wt, -252.5);
        save_as(service(), bill(party_local, Kind::local, {l}), 23);
        QCOMPARE(c().first("SELECT print_row_wt FROM invoice_details_master WHERE invoice_number = 23")->text("print_row_wt"),
                 QString("-2-52.50"));
        QCOMPARE(weight_print_text(-250.5), QString("-2-50.50"));
    }

    // Each screen works on its own documents and on unmarked older rows; another
    // screen's number is refused on save and recalls, cancels and deletes nothing.
    void a_screen_keeps_to_its_own_documents()
    {
        save_as(note(), bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 5);
        const Doc goods_doc = doc_of(fam(), false, false);
        const Doc service_doc = doc_of(service(), false, false);
        QVERIFY(load_bill(c(), ctx(), doc_of(note(), false, false), 5));
        QVERIFY(!load_bill(c(), ctx(), goods_doc, 5));
        QVERIFY(!load_bill(c(), ctx(), service_doc, 5));
        const Bill other = bill(party_local, Kind::local, {service_line(60, 50, "2")});
        QCOMPARE(refusal_of([&] { save_as(service(), other, 5); }), QString(kNumberExists));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 5 AND bill_form = "
                       "'frm_gst_debit_note'"),
                 qint64(1));
        QCOMPARE(refusal_of([&] { cancel_bill(c(), ctx(), service(), service_doc, 5); }), QString(kNoSuchBill));
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), fam(), 5); }), QString(kNoSuchBill));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 5"), qint64(4));

        // An older row without a mark is every screen's.
        save_as(fam(), bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 6);
        c().exec("UPDATE invoice_details_master SET bill_form = NULL WHERE invoice_number = 6");
        QVERIFY(load_bill(c(), ctx(), service_doc, 6));
        QVERIFY(load_bill(c(), ctx(), doc_of(note(), false, false), 6));
    }

    // Pending lines belong to the screen too: the service load's discard leaves the
    // goods invoice's and the note's.
    void pending_lines_belong_to_the_screen()
    {
        const Line l = line(chilli, 100, "100", Kind::local);
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), l, fam());
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), l, note());
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), service_line(60, 50, "2"), service());
        QCOMPARE(int(pending_lines(c(), ctx(), service()).size()), 1);
        QCOMPARE(discard_pending_lines(c(), ctx(), service()), qint64(1));
        QCOMPARE(int(pending_lines(c(), ctx(), fam()).size()), 1);
        QCOMPARE(int(pending_lines(c(), ctx(), note()).size()), 1);
        save_as(note(), bill(party_local, Kind::local, pending_lines(c(), ctx(), note())), 7);
        QCOMPARE(int(pending_lines(c(), ctx(), note()).size()), 0);
        QCOMPARE(int(pending_lines(c(), ctx(), fam()).size()), 1);
    }

    // The forced delete removes the screen's bill and its posting and leaves the number
    // registers alone; a date outside the year is refused; a posting that fails rolls
    // the whole save back.
    void forced_delete_refusals_and_failure()
    {
        save_as(service(), bill(party_local, Kind::local, {service_line(60, 50, "2")}), 31);
        c().exec("INSERT INTO sale_bill_no_master (fid, bl_no) VALUES (?, 31)", {fx->fid});
        force_delete_bill(c(), ctx(), service(), 31);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 31"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 31"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 31"), qint64(1));
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), service(), 31); }), QString(kNoSuchBill));

        Bill late = bill(party_local, Kind::local, {service_line(60, 50, "2")});
        late.header.date = QDate(2018, 4, 1);
        QCOMPARE(refusal_of([&] { save_as(service(), late, 32); }), QString("Enter Valid Date"));
        Bill foreign = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        foreign.header.hid = 999999;
        QVERIFY(refusal_of([&] { save_as(note(), foreign, 32); }).startsWith("db: "));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 32"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 32"), qint64(0));
    }

    // The e-way bill number of another stored bill of any firm is found; the note's own
    // rows and lines not yet saved are not.
    void eway_used_by_another_bill()
    {
        Bill b = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        b.header.eway = "EW-77";
        save_as(fam(), b, 41);
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), line(chilli, 100, "100", Kind::local), note());
        c().exec("UPDATE invoice_details_master SET ewayno = 'EW-88' WHERE invoice_number = 0");
        QCOMPARE(eway_used_by(c(), ctx(), " EW-77 ", 0).value_or(0), qint64(41));
        QVERIFY(!eway_used_by(c(), ctx(), "EW-77", 41));
        QVERIFY(!eway_used_by(c(), ctx(), "EW-88", 0));
        QVERIFY(!eway_used_by(c(), ctx(), "  ", 0));
    }

    // A goods invoice and a service bill saved at once by two copies get two numbers.
    void two_screens_saving_at_once_take_two_numbers()
    {
        const Bill goods_bill = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        const Bill service_bill = bill(party_local, Kind::local, {service_line(60, 50, "2")});
        const Context base = ctx();
        const int rounds = 5;
        std::vector<qint64> numbers[2];
        const auto errors = run_two_workstations(fx->db().target(), "yb_note_service", [&](int w, db::Connection& wc) {
            Context x = base;
            x.copy = QString("copy-%1").arg(w);
            const Family f = w == 0 ? fam() : service();
            for (int i = 0; i < rounds; ++i) {
                SaveRequest r;
                r.bill = w == 0 ? goods_bill : service_bill;
                r.number = 1;
                r.take_next = true;
                numbers[w].push_back(save_bill(wc, x, f, doc_of(f, false, false), r).number);
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        QCOMPARE(int(all.size()), 2 * rounds);
    }
};

QTEST_MAIN(TstGstBillStore)
#include "tst_gst_bill_store.moc"
