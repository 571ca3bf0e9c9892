#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "screens/gst/debit_note/frm_gst_debit_note.h"
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/common/mdl_master_lists.h"
#include "screens/gst/service_bill/frm_gst_service_bill.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/purchase/pca/mdl_pca_bill.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/bill_rows.h"
#include "support/gst_lines.h"
#include "support/gst_screens.h"
#include "support/other_sale_bills.h"
#include "support/seed_year.h"
#include "support/start_repairs.h"
#include "support/workstations.h"
#include "engine/common/mdl_messages.h"
#include "engine/platform/operator_seam.h"
#include "support/stalling_proxy.h"
#include <QTest>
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
        Context x = Context::of(session_books());
        x.copy = "copy-A";
        return x;
    }
    Family fam() const { return Family(); }
    Doc sales() const { return doc_of(Family(), false, false); }

    Line line(qint64 it_id, double wt, const char* rate, Kind k) { return gst_lines::sale_line(c(), it_id, wt, rate, k); }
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
    // A bill saved again (`owned`) is saved as just opened: at the revision it stands at.
    qint64 opened_revision(const Doc& d, qint64 owned)
    {
        const auto stored = owned > 0 ? load_bill(c(), ctx(), d, owned) : std::nullopt;
        return stored ? stored->revision : 0;
    }
    SaveResult save_as(const Family& f, const Bill& b, qint64 number, qint64 owned, const Doc& d)
    {
        SaveRequest r;
        r.bill = b;
        r.number = number;
        r.owned = owned;
        r.revision = opened_revision(d, owned);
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
    static Family qty() { return gst_quantity_bill_family(); }
    static Family cash() { return gst_cash_bill_family(); }
    // A quantity line: rate × quantity, a discount, its own item's taxes on the net.
    Line qty_line(qint64 it_id, double quantity, const char* rate, Kind k, const char* discount = "0")
    {
        const Item it = *item_by_id(c(), it_id);
        Line l;
        l.it_id = it_id;
        l.wt = quantity;
        l.rate = Money::from_text(rate);
        l.disc_amt = Money::from_text(discount);
        l.amt = rule_amount(LineRule::quantity, 0, quantity, l.rate, it.uom) - l.disc_amt;
        l.tax = line_tax(k, false, it, l.amt);
        return l;
    }
    // A quantity bill of a voucher kind (a supplier's: its number in `supplier_number`).
    SaveResult save_qty(const Bill& b, const QString& vochtype, qint64 number, const QString& supplier_number = {},
                        qint64 owned = 0)
    {
        SaveRequest r;
        r.bill = b;
        r.number = number;
        r.owned = owned;
        r.supplier_number = supplier_number;
        const Doc d = voucher_doc(qty(), false, vochtype, !supplier_number.isEmpty());
        r.revision = opened_revision(d, owned);
        return save_bill(c(), ctx(), qty(), d, r);
    }
    // "account Cr/Dr amount" rows of a voucher kind's posting.
    QStringList kind_rows(const QString& vochtype)
    {
        QStringList out = journal_rows(c(), "b.vochtype = ? AND b.entr_tp = 0", {vochtype});
        const auto s = c().first("SELECT SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book WHERE vochtype = ?",
                                 {vochtype});
        if (s->money("cr") != s->money("dr")) out << "unbalanced";
        return out;
    }
    // One voucher whose debits equal its credits.
    // The suite's connection through `proxy`, bounded at a second, until what this returns goes.
    auto through(StallingProxy& proxy)
    {
        fx->write_ini(QString("[DATABASE]\r\nPATH=postgresql://127.0.0.1:%1\r\nTIMEOUT=1\r\n").arg(proxy.port()));
        reset_connections();
        return qScopeGuard([this] {
            db::set_statement_hook({});
            fx->write_ini(QString());
            reset_connections();
        });
    }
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
    QStringList posting_rows(qint64 number) { return journal_rows(c(), "b.inv_no = ? AND b.entr_tp = 0", {number}); }

    // A PCA bill of `number` on 09-07-2017: one lot of 100 kg for 100.00 with 4.00 tax.
    pca::SaveRequest pca_bill(qint64 number)
    {
        pca::SaveRequest q;
        q.date = seed::d(7, 9);
        q.party = party_local;
        q.it_id = chilli;
        q.number = number;
        pca::GridRow row;
        row[pca::col_lot_code] = "77";
        row[pca::col_weight] = "100.0";
        row[pca::col_rate] = "100.00";
        row[pca::col_amount] = "100.00";
        row[pca::col_pca_amount] = "100";
        q.rows = {row};
        q.boxes.write(pca::Box::sales_tax, "4.00");
        q.boxes.write(pca::Box::grand_total, "104.00");
        q.boxes.write(pca::Box::final_grand, "104.00");
        return q;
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
        seed::clear_tables({"item_master", "profarma_master", "states", "qntr_master", "sale_bill_no_master", "stock_book"});
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        session().current_user_id = 1;
        const gst_lines::Items items = gst_lines::seed_items(c());
        chilli = items.chilli;
        cumin = items.cumin;
        ginning = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '9988', ?, ?, ?)",
                             {"Ginning", Money(9), Money(9), Money(18)}, "it_id");
        party_local = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        party_goa = seed::account("Goa Foods", 1, 22, "Panaji", {{"st", "Goa"}, {"gstn", "30AAAPL1234C1Z5"}});
        hamali = seed::account("Hamali Account", 3, 24);
        round_off = seed::account("Round Off Account", 3, 24);
    }

    // The save posts under the items' names as stored, also when the names this copy keeps
    // for its screens are older (an item renamed on another computer since they were read),
    // and hands back the bill as stored, its rows' new keys with it.
    void a_save_posts_under_the_items_stored_names()
    {
        master_lists::list(c(), master_lists::Which::items, 0, 0);
        {
            db::Connection other("yb_other_copy", c().link().target(), false);
            other.exec("UPDATE item_master SET it_nm = 'Red Chilli' WHERE it_id = ?", {chilli});
        }
        const SaveResult r = save(bill(party_local, Kind::local, {line(chilli, 400, "100", Kind::local)}), 8);
        QCOMPARE(posting_rows(8), (QStringList{"Red Chilli Purchase and Sales A/c Cr 400.00", "Output SGST Cr 10.00",
                                               "Output CGST Cr 10.00", "Ravi Traders Dr 420.00"}));
        QVERIFY(r.stored);
        const auto loaded = load_bill(c(), ctx(), sales(), 8);
        QVERIFY(loaded);
        QCOMPARE(r.stored->bill.lines.size(), size_t(1));
        QCOMPARE(r.stored->bill.lines.front().sr_no, loaded->bill.lines.front().sr_no);
        QCOMPARE(r.stored->bill.lines.front().item_name, QString("Red Chilli"));
        QCOMPARE(r.stored->revision, loaded->revision);
        QCOMPARE(r.stored->grand, Money(420));
    }

    // The bill's weight on its first row is the lines' weight: 100.1 and 200.2 kg added in
    // floating point are 300.29999999999995, which a server's text column keeps.
    void the_bills_weight_is_stored_as_weighed()
    {
        save(bill(party_local, Kind::local,
                  {line(chilli, 100.1, "100", Kind::local), line(chilli, 200.2, "100", Kind::local)}),
             8);
        const auto first = c().first("SELECT ttl_wt, print_ttl_wt FROM invoice_details_master WHERE invoice_number = 8"
                                     " AND ttl_wt IS NOT NULL");
        QVERIFY(first);
        QCOMPARE(first->text("ttl_wt"), QString("300.3"));
        QCOMPARE(first->text("print_ttl_wt"), QString("3-00.30"));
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
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 9 AND ttl_amt <> ?", {Money()}),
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

    // A bill whose COMMIT went unanswered while the server could not be asked about it fails
    // naming what it stored (its name, its key among the screen's documents, its number and
    // revision), by which its screen settles it later (the screens' suites); the server then
    // tells it was stored: one bill, one posting.
    void an_unconfirmed_bill_names_its_document()
    {
        const QString socket = fx->server_socket();
        if (socket.isEmpty()) QSKIP("an unanswered COMMIT needs a server and a proxy in front of it");
        StallingProxy proxy(socket);
        const auto restore = through(proxy);
        SaveRequest r;
        r.bill = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        r.number = next_free_number(c(), ctx(), sales());
        r.take_next = true;
        bool written = false, lost = false;   // the answer to the bill's own COMMIT is lost
        db::set_statement_hook([&](const QString& sql) {
            if (sql.startsWith("INSERT")) written = true;
            if (sql != "COMMIT" || !written || lost) return;
            lost = true;
            proxy.drop_answers();
            proxy.refuse_connections(true);
        });
        std::optional<db::Error> failure;
        try {
            save_bill(c(), ctx(), fam(), sales(), r);
        } catch (const db::Error& e) {
            failure = e;
        }
        db::set_statement_hook({});
        QVERIFY(failure);
        QCOMPARE(failure->text().section('\n', 0, 0),
                 QString("The database server did not confirm that this document was saved: look for it before saving it "
                         "again."));
        QVERIFY(failure->unconfirmed_mark() != 0);
        const db::SavedDocument& saved = failure->saved_document();
        QCOMPARE(saved.name, QString("Bill No 1"));
        QCOMPARE(saved.key, document_key(sales(), 1));
        QCOMPARE(saved.number, qint64(1));
        QCOMPARE(saved.revision, qint64(0));
        proxy.refuse_connections(false);
        QCOMPARE(c().marks().save_stored(failure->unconfirmed_mark()), std::optional<bool>(true));
        QCOMPARE(count("SELECT count(DISTINCT invoice_number) FROM invoice_details_master"), qint64(1));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE hd_id = ?", {party_local}), qint64(1));
    }

    // A new bill's number is the server's to take, under the number lock, as the rows go in:
    // another copy's bill saved between this save's reads and its rows takes the number it
    // proposed, and this one is stored under the next, in one try, its rows, its posting and
    // the bill handed back agreeing. Its COMMIT's answer lost, the server's number is learnt
    // from the save's mark: asked at once, or by the screen's next Save, which tells the bill
    // under it.
    void a_new_bills_number_is_the_servers_to_take_data()
    {
        QTest::addColumn<QString>("answer");   // of the COMMIT: "given", "lost", "lost, not asked"
        QTest::newRow("the answer given") << "given";
        QTest::newRow("the answer lost, the save's mark asked") << "lost";
        QTest::newRow("the answer lost, the server out of reach") << "lost, not asked";
    }
    void a_new_bills_number_is_the_servers_to_take()
    {
        const QString socket = fx->server_socket();
        if (socket.isEmpty()) QSKIP("the server takes the number; SQLite reads it under its write lock");
        QFETCH(QString, answer);
        db::Connection other("yb_copy_b", c().link().target(), false);
        Context copy_b = ctx();
        copy_b.copy = "copy-B";
        StallingProxy proxy(socket);
        const auto restore = through(proxy);
        SaveRequest r;
        r.bill = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        r.take_next = true;
        // The connection's first save learns that the database keeps numbers with marks.
        save_bill(c(), ctx(), fam(), sales(), r);
        const qint64 proposed = next_free_number(c(), ctx(), sales());
        qint64 theirs = 0;
        int tries = 0;
        bool inside = false;
        db::set_statement_hook([&](const QString& sql) {
            if (inside) return;
            if (sql == "BEGIN") ++tries;
            if (sql.contains("pg_advisory_xact_lock") && theirs == 0) {
                inside = true;
                theirs = save_bill(other, copy_b, fam(), sales(), r).number;
                inside = false;
            }
            if (sql == "COMMIT" && answer != "given") {
                proxy.drop_answers();
                if (answer == "lost, not asked") proxy.refuse_connections(true);
            }
        });
        SaveResult saved;
        std::optional<db::Error> failure;
        try {
            saved = save_bill(c(), ctx(), fam(), sales(), r);
        } catch (const db::Error& e) {
            failure = e;
        }
        db::set_statement_hook({});
        QCOMPARE(theirs, proposed);
        QCOMPARE(tries, 1);
        const qint64 taken = proposed + 1;
        if (answer == "lost, not asked") {
            QVERIFY(failure);
            QVERIFY(failure->unconfirmed_mark() != 0);
            const db::SavedDocument& told = failure->saved_document();
            QCOMPARE(told.number, proposed);
            QVERIFY(told.number_on_server);
            proxy.refuse_connections(false);
            std::optional<qint64> server_number;
            QCOMPARE(c().marks().save_stored(failure->unconfirmed_mark(), &server_number), std::optional<bool>(true));
            QCOMPARE(server_number, std::optional<qint64>(taken));
            const db::SavedDocument stored_as = told.renumbered(*server_number);
            QCOMPARE(stored_as.name, QString("Bill No %1").arg(taken));
            QCOMPARE(stored_as.key, document_key(sales(), taken));
        } else {
            QVERIFY2(!failure, qPrintable(failure ? failure->text() : QString()));
            QCOMPARE(saved.number, taken);
            QVERIFY(saved.stored);
            QCOMPARE(saved.stored->number, taken);
            QCOMPARE(saved.stored->bill.lines.size(), size_t(1));
        }
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {taken}), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {proposed}), qint64(1));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {taken}), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND prt = ?", {taken, QString("Inv No-%1").arg(taken)}),
                 count("SELECT count(*) FROM cash_book WHERE inv_no = ?", {taken}));
        balanced(taken);
    }

    // A bill saved again whose stored revision another copy moved between this save's reads
    // and its rows is refused as when it moved before: the save runs again and finds it.
    void a_revision_moved_before_the_lock_is_refused()
    {
        if (c().is_sqlite()) QSKIP("SQLite reads the revision under its write lock");
        save(bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 1);
        const std::optional<StoredBill> opened = load_bill(c(), ctx(), sales(), 1);
        QVERIFY(opened);
        db::Connection other("yb_copy_b", c().link().target(), false);
        Context copy_b = ctx();
        copy_b.copy = "copy-B";
        SaveRequest r;
        r.bill = opened->bill;
        r.number = r.owned = 1;
        r.revision = opened->revision;
        const QStringList journal = table_rows(c(), "cash_book");
        QString refused;
        {
            const BeforeStatement meanwhile("pg_advisory_xact_lock", [&] {
                SaveRequest again = r;
                again.bill.lines.push_back(line(cumin, 50, "80", Kind::local));
                save_bill(other, copy_b, fam(), sales(), again);
            });
            refused = refusal_of([&] { save_bill(c(), ctx(), fam(), sales(), r); });
            QCOMPARE(meanwhile.ran(), 1);
        }
        QCOMPARE(refused, QString("Bill No 1 Was Changed On Another Computer After It Was Opened: Open It Again."));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 1"), qint64(2));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 1 AND entr_tp = 0"), qint64(1));
        QVERIFY(table_rows(c(), "cash_book") != journal);
    }

    // Two copies saving new bills at once are given two numbers.
    void two_copies_saving_at_once_take_two_numbers()
    {
        const db::Target target = fx->db().link().target();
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

    // A save sends everything it reads (its items and accounts, its number, the stored bill's
    // date and revision, the voucher id), then the lock with its rows and COMMIT: two waits,
    // the lock held for the second.
    void a_save_holds_the_number_lock_for_few_round_trips_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("a new invoice") << false;
        QTest::newRow("an invoice saved again") << true;
    }
    void a_save_holds_the_number_lock_for_few_round_trips()
    {
        if (c().is_sqlite()) QSKIP("a round trip is a server's");
        QFETCH(bool, again);
        SaveRequest r;
        r.bill = bill(party_local, Kind::local, {line(chilli, 900, "5500", Kind::local), line(cumin, 100, "12000", Kind::local)});
        r.number = 1;
        r.take_next = true;
        const qint64 first = save_bill(c(), ctx(), fam(), sales(), r).number;   // the accounts made on first use
        if (again) {
            r.number = r.owned = first;
            r.take_next = false;
            r.revision = opened_revision(sales(), first);
        }
        const LockWaits w = lock_waits_of(c(), [&] { save_bill(c(), ctx(), fam(), sales(), r); });
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
    }

    // An item's own account made on its first use costs the save no wait more: its key is
    // taken with the first reads (which found the firm had none, read again under the lock)
    // and it goes in with the rows. The account is made once, and the next save posts to it.
    void an_item_s_account_made_on_first_use_costs_no_wait()
    {
        if (c().is_sqlite()) QSKIP("a round trip is a server's");
        SaveRequest r;
        r.number = 1;
        r.take_next = true;
        r.bill = bill(party_local, Kind::local, {line(cumin, 100, "12000", Kind::local)});
        save_bill(c(), ctx(), fam(), sales(), r);   // the connection's first save, cumin's account made
        const QString account = c().scalar("SELECT it_nm FROM item_master WHERE it_id = ?", {chilli}).toString() +
                                " Purchase and Sales A/c";
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE hd_nm = ?", {account}).toInt(), 0);
        r.bill = bill(party_local, Kind::local, {line(chilli, 900, "5500", Kind::local)});
        for (int i = 0; i < 2; ++i) {
            const LockWaits w = lock_waits_of(c(), [&] { save_bill(c(), ctx(), fam(), sales(), r); });
            QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
            QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE hd_nm = ?", {account}).toInt(), 1);
        }
        QCOMPARE(c().scalar("SELECT COUNT(DISTINCT b.hd_id) FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id "
                            "WHERE h.hd_nm = ? AND b.it_id = ?",
                            {account, chilli})
                     .toInt(),
                 1);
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

    // A line is stored at its Enter: on a server its row, its key, its mark and COMMIT go in
    // one wait (a line's Enter across a wide link is one round trip), and the key told is the
    // row's.
    void a_pending_line_is_stored_in_one_wait()
    {
        const Line l = line(chilli, 100, "100", Kind::local);
        // The first line of a connection learns whether the database keeps save marks.
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), l);
        const quint64 before = c().link().round_trips();
        const qint64 key = add_pending_line(c(), ctx(), party_local, seed::d(7, 10), l);
        // At most that one wait: an answer already come when it is asked for (a server
        // that commits at once) is no wait at all.
        if (fx->is_postgres()) QVERIFY2(c().link().round_trips() - before <= 1, qPrintable(QString::number(c().link().round_trips() - before)));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE sr_no = ? AND invoice_number = 0 AND pending_copy = ?",
                       {key, ctx().copy}),
                 qint64(1));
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
        // The round-off's account is not refused but made (type 3, an indirect expense) when missing.
        c().exec("DELETE FROM head_master WHERE hd_id = ?", {round_off});
        Bill round = bill(party_local, Kind::local, {line(chilli, 99.99, "100", Kind::local)});
        QCOMPARE(refusal_of([&] { save(round, 4); }), QString());
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Round off Account' AND tp = 3 AND gr_id = 15"),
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

    // A PCA bill keeps its lines in the same table and its number on its journal rows: a
    // goods invoice of that number saved, saved again and cancelled leaves it whole.
    void a_goods_invoice_leaves_a_pca_bill_of_its_number_alone()
    {
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), pca_bill(31)).kind), int(pca::SaveResult::saved));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE tp = 3 AND voch_type = 2"), qint64(1));
        const auto pca_whole = [&] {
            QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 31 AND tp = 3"), qint64(1));
            QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 31 AND pca_sales = 1"), qint64(2));
            QCOMPARE(count("SELECT count(*) FROM buying_bill_no_master WHERE bl_no = 31"), qint64(1));
        };
        const Bill b = bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)});
        QCOMPARE(save(b, 31).number, qint64(31));
        pca_whole();
        save(b, 31, 31);
        pca_whole();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 31"), qint64(2));
        QCOMPARE(load_bill(c(), ctx(), sales(), 31)->bill.lines.size(), size_t(1));
        cancel_bill(c(), ctx(), fam(), sales(), 31);
        pca_whole();
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 31 AND pca_sales IS NULL"), qint64(0));
    }

    // A day of GST bills of every kind through their saves (a goods invoice of several lines
    // with a charge, a bill of supply, a sale and a supplier's bill by quantity, a cash sale,
    // a service invoice, a debit note, a PCA bill and a pending line): a start after them
    // changes no row.
    void a_start_after_the_days_bills_changes_nothing()
    {
        start_repairs::rows_a_start_changes(c());
        Bill goods = bill(party_local, Kind::local,
                          {line(chilli, 400, "100", Kind::local), line(cumin, 100, "200", Kind::local)});
        goods.header.heads[1] = "Hamali Account";
        goods.header.charges[1] = Money(50);
        save(goods, 1);
        save(bill(party_local, Kind::bill_of_supply, {line(chilli, 100, "123.45", Kind::bill_of_supply)}), 2);
        const Bill by_quantity = bill(party_local, Kind::local,
                                      {qty_line(chilli, 5, "10", Kind::local), qty_line(cumin, 2, "10", Kind::local, "1")});
        save_qty(by_quantity, "Sales", 3);
        save_qty(by_quantity, "Purchase", 4, "4/B");
        save_as(cash(), bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 5);
        save_as(service(), bill(party_local, Kind::local, {service_line(1000, 400, "2")}), 6);
        save_as(note(), bill(party_goa, Kind::interstate, {line(chilli, 100, "100", Kind::interstate)}), 7);
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), pca_bill(31)).kind), int(pca::SaveResult::saved));
        add_pending_line(c(), ctx(), party_local, seed::d(7, 10), line(chilli, 100, "100", Kind::local));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(12));
        const QStringList changed = start_repairs::rows_a_start_changes(c());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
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
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Round off Account' AND tp = 3 AND gr_id = 15"),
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

    // A bill of another family sharing the table (a direct export, a VAT-days cash sale)
    // is no GST screen's: its number recalls nothing there and is refused naming the bill,
    // a save under it (also as the screen's own number) is refused, and its rows and single
    // voucher stay.
    void another_familys_number_is_refused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("direct export") << vat_bill::kExportKind << "Bill No 2 Belongs To Sale Bills - Direct Export.";
        QTest::newRow("VAT cash sale") << 7 << "Bill No 2 Belongs To Sale Bills - Cash Sales.";
    }
    void another_familys_number_is_refused()
    {
        QFETCH(int, kind);
        QFETCH(QString, refusal);
        const qint64 voucher = seed::other_sale_bill(c(), ctx(), kind, 2, party_local, chilli, "Chilli").q_id;
        const QStringList others_rows = table_rows(c(), "invoice_details_master");
        const QStringList others_posting = posting_rows(2);
        if (kind == vat_bill::kExportKind) QVERIFY(others_posting.contains("Ravi Traders Dr 200970.00"));

        for (const Family& f : {fam(), service(), cash()}) {
            const Doc d = doc_of(f, false, false);
            QVERIFY(!load_bill(c(), ctx(), d, 2));
            const auto r = other_family_refusal(c(), ctx(), d, 2);
            QVERIFY(r);
            QCOMPARE(r->text(), refusal);
            QCOMPARE(r->field(), QString("txt_inv_no"));
            const Bill b = bill(party_local, Kind::local, {line(chilli, 400, "100", Kind::local)});
            QCOMPARE(refusal_of([&] { save_as(f, b, 2, 0); }), QString(kNumberExists));
            // A screen that took the number for its own still writes nothing over it.
            QCOMPARE(refusal_of([&] { save_as(f, b, 2, 2); }), QString(kNumberExists));
            QCOMPARE(refusal_of([&] { cancel_bill(c(), ctx(), f, d, 2); }), QString(kNoSuchBill));
            QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), f, 2); }), QString(kNoSuchBill));
        }
        QCOMPARE(table_rows(c(), "invoice_details_master"), others_rows);
        QCOMPARE(posting_rows(2), others_posting);
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 2"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 2 AND q_id = ?", {voucher}),
                 qint64(others_posting.size()));
        // A number nobody else holds, a consignment's (numbered on its own) and a GST
        // bill's name no other family.
        save(bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 3);
        c().exec("INSERT INTO invoice_details_master (fid, invoice_number, tp, tranct_date, amt) VALUES (?, 4, 4, ?, ?)",
                 {fx->fid, seed::d(8, 1), Money(5)});
        for (qint64 n : {3, 4, 5}) QVERIFY(!other_family_refusal(c(), ctx(), sales(), n));
    }

    // A number another GST screen keeps as its own (the cash sale 8, the debit note 7, a
    // service invoice, a quantity bill's debit note) recalls nothing on the goods invoice
    // and is refused naming where it is kept; the screen that keeps it is refused nothing.
    void another_screens_number_is_refused_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("GST cash sale") << "cash" << qint64(8) << "Bill No 8 Belongs To GST Sale Bills - Cash Sales.";
        QTest::newRow("GST debit note") << "note" << qint64(7)
                                        << "Bill No 7 Belongs To GST Sale Bills - Debit Note(Purchase Return).";
        QTest::newRow("service invoice") << "service" << qint64(9)
                                         << "Bill No 9 Belongs To GST Sale Bills - Service Invoice.";
        QTest::newRow("quantity debit note") << "quantity" << qint64(6)
                                             << "Bill No 6 Belongs To Quantity Bills - Debit Note.";
    }
    void another_screens_number_is_refused()
    {
        QFETCH(QString, screen);
        QFETCH(qint64, number);
        QFETCH(QString, refusal);
        const Family f = screen == "cash" ? cash() : screen == "note" ? note() : screen == "service" ? service() : qty();
        const Doc own = screen == "quantity" ? voucher_doc(f, false, "Debit Note", false) : doc_of(f, false, false);
        const qint64 party = screen == "cash" ? cash_sales_account(c(), ctx()) : party_local;
        const Line l = screen == "service"    ? service_line(60, 50, "2")
                       : screen == "quantity" ? qty_line(chilli, 10, "100", Kind::local)
                                              : line(chilli, 100, "100", Kind::local);
        save_as(f, bill(party, Kind::local, {l}), number, 0, own);

        QVERIFY(!load_bill(c(), ctx(), sales(), number));
        const auto r = other_family_refusal(c(), ctx(), sales(), number);
        QVERIFY(r);
        QCOMPARE(r->text(), refusal);
        QCOMPARE(r->title(), QString("Sorry"));
        QCOMPARE(r->field(), QString("txt_inv_no"));
        QVERIFY(load_bill(c(), ctx(), own, number));
        QVERIFY(!other_family_refusal(c(), ctx(), own, number));
        // The goods invoice's own bills and a number nobody holds name no screen.
        save(bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 3);
        for (qint64 n : {qint64(3), qint64(4)}) QVERIFY(!other_family_refusal(c(), ctx(), sales(), n));
    }

    // Bills of two families that an older program left under one number: each screen
    // recalls, re-saves, cancels and deletes its own bill with its own voucher, and the
    // other family's bill keeps its rows, its voucher and its cash receipt (the GST cash
    // bill's F9, cancel and forced delete touch the receipt of their own date only). The
    // other families' recalls keep to their own bills as well, a GST bill dated in the VAT
    // days included.
    void bills_of_two_families_under_one_number()
    {
        const Bill goods = bill(party_local, Kind::local, {line(chilli, 400, "100", Kind::local)});
        save(goods, 5);
        const Bill cash_bill = bill(cash_sales_account(c(), ctx()), Kind::local, {line(chilli, 100, "100", Kind::local)});
        save_as(cash(), cash_bill, 6);
        save_as(cash(), cash_bill, 9);
        seed::other_sale_bill(c(), ctx(), vat_bill::kExportKind, 5, party_local, chilli, "Chilli", true);
        for (qint64 n : {6, 9}) seed::other_sale_bill(c(), ctx(), 7, n, party_local, chilli, "Chilli", true, true);
        // The other families' journal rows (dated apart from the GST bills) and lines.
        const auto others = [&] {
            QStringList out = journal_rows(c(), "b.inv_no IN (5, 6, 9) AND b.tr_dt <> ?", {seed::d(7, 10)});
            for (const db::Row& r : c().query("SELECT sr_no, tp, amt FROM invoice_details_master WHERE "
                                              "invoice_number IN (5, 6, 9) AND gst_type IS NULL ORDER BY sr_no"))
                out << r.text("sr_no") + " " + r.text("tp") + " " + r.money("amt").to_string(2);
            return out;
        };
        const auto other_rows = [&] {
            return count("SELECT count(*) FROM invoice_details_master WHERE invoice_number IN (5, 6, 9) AND "
                         "gst_type IS NULL");
        };
        const auto other_receipts = [&] {
            return count("SELECT count(*) FROM cash_book WHERE inv_no IN (6, 9) AND entr_tp = 1 AND tr_dt = ?",
                         {QDate(2017, 6, 10)});
        };
        const QStringList before = others();
        QCOMPARE(other_rows(), qint64(3));
        QCOMPARE(other_receipts(), qint64(2));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no IN (5, 6, 9) AND tr_dt <> ?",
                       {seed::d(7, 10)}),
                 qint64(3));

        const Doc cash_doc = doc_of(cash(), false, false);
        QCOMPARE(int(load_bill(c(), ctx(), sales(), 5)->bill.lines.size()), 1);
        QCOMPARE(load_bill(c(), ctx(), sales(), 5)->grand, Money(420));
        QCOMPARE(int(load_bill(c(), ctx(), cash_doc, 6)->bill.lines.size()), 1);

        save(goods, 5, 5);
        save_as(cash(), bill(cash_sales_account(c(), ctx()), Kind::local, {line(chilli, 200, "100", Kind::local)}), 6, 6);
        QCOMPARE(others(), before);
        QCOMPARE(other_rows(), qint64(3));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 5 AND tp IS NULL"), qint64(1));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 6 AND tp = 7 AND tr_dt = ?",
                       {seed::d(7, 10)}),
                 qint64(1));
        QVERIFY(posting_rows(6).contains("Cash Sales Dr 210.00"));

        // The other families' recalls see their own bill only.
        const auto vat_kinds = [&](qint64 n) { return vat_bill::kinds_of_number(c(), ctx(), vat_bill::Family(), n); };
        QCOMPARE(vat_kinds(6), std::vector<int>{7});
        QCOMPARE(int(vat_bill::load_bill(c(), ctx(), vat_bill::Family(), 7, 6)->rows.size()), 1);
        QCOMPARE(int(vat_bill::load_bill(c(), ctx(), vat_bill::export_family({}), vat_bill::kExportKind, 5)->rows.size()),
                 1);
        Bill june = goods;
        june.header.date = QDate(2017, 6, 20);
        save(june, 8);
        QVERIFY(vat_kinds(8).empty());
        QVERIFY(!vat_bill::load_bill(c(), ctx(), vat_bill::Family(), 1, 8));
        QVERIFY(vat_bill::save_all_numbers(c(), ctx(), vat_bill::Family(), 1).empty());

        // F9 on the GST cash bill books its own receipt and replaces no other.
        for (qint64 n : {6, 9}) book_cash_receipt(c(), ctx(), cash(), n);
        QCOMPARE(other_receipts(), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no IN (6, 9) AND entr_tp = 1 AND tr_dt = ?",
                       {seed::d(7, 10)}),
                 qint64(2));

        cancel_bill(c(), ctx(), fam(), sales(), 5);
        cancel_bill(c(), ctx(), cash(), cash_doc, 9);
        force_delete_bill(c(), ctx(), cash(), 6);
        QCOMPARE(others(), before);
        QCOMPARE(other_rows(), qint64(3));
        QCOMPARE(other_receipts(), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no IN (5, 6, 9) AND tr_dt = ?", {seed::d(7, 10)}),
                 qint64(0));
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
        const auto errors = run_two_workstations(fx->db().link().target(), "yb_note_service", [&](int w, db::Connection& wc) {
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

    // The quantity bill's postings on both sides, one balanced voucher each: the goods on
    // the kind's caption, the output or input taxes, freight by the lorry's owner, other
    // charges by their sign, the signed round-off, the party.
    void quantity_postings_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("goods");       // one line's amount (quantity 1)
        QTest::addColumn<QString>("charge");      // other charge 2 on Hamali Account
        QTest::addColumn<int>("lorry");           // 0 none, 1 own (freight 1000, advance 300), 2 party's 300
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("local sale") << false << int(Kind::local) << "1000" << "0" << 0
                                    << QStringList{"Local Sale Cr 1000.00", "Output SGST Cr 25.00",
                                                   "Output CGST Cr 25.00", "Ravi Traders Dr 1050.00"};
        QTest::newRow("local purchase") << true << int(Kind::local) << "1000" << "0" << 0
                                        << QStringList{"Local Purchase Dr 1000.00", "Input SGST Dr 25.00",
                                                       "Input CGST Dr 25.00", "Ravi Traders Cr 1050.00"};
        QTest::newRow("interstate sale") << false << int(Kind::interstate) << "1000" << "0" << 0
                                         << QStringList{"Interstate Sale Cr 1000.00", "Output IGST Cr 50.00",
                                                        "Ravi Traders Dr 1050.00"};
        QTest::newRow("rounded up") << false << int(Kind::bill_of_supply) << "1234.56" << "0" << 0
                                    << QStringList{"Bill Of Supply Cr 1234.56", "Round Off Account Cr 0.44",
                                                   "Ravi Traders Dr 1235.00"};
        QTest::newRow("rounded down") << false << int(Kind::bill_of_supply) << "1234.44" << "0" << 0
                                      << QStringList{"Bill Of Supply Cr 1234.44", "Round Off Account Dr 0.44",
                                                     "Ravi Traders Dr 1234.00"};
        QTest::newRow("a negative charge") << false << int(Kind::bill_of_supply) << "1000" << "-100" << 0
                                           << QStringList{"Bill Of Supply Cr 1000.00", "Hamali Account Dr 100.00",
                                                          "Ravi Traders Dr 900.00"};
        QTest::newRow("a negative charge bought") << true << int(Kind::bill_of_supply) << "1000" << "-100" << 0
                                                  << QStringList{"Bill Of Supply Dr 1000.00",
                                                                 "Hamali Account Cr 100.00", "Ravi Traders Cr 900.00"};
        QTest::newRow("own lorry") << false << int(Kind::bill_of_supply) << "1000" << "0" << 1
                                   << QStringList{"Bill Of Supply Cr 1000.00", "Lorry Frieght Account Dr 1000.00",
                                                  "Lorry Frieght Advance A/C Cr 300.00", "Ravi Traders Dr 300.00"};
        QTest::newRow("party's lorry") << false << int(Kind::bill_of_supply) << "1000" << "0" << 2
                                       << QStringList{"Bill Of Supply Cr 1000.00", "Lorry Frieght Account Cr 300.00",
                                                      "Ravi Traders Dr 1300.00"};
        QTest::newRow("own lorry bought") << true << int(Kind::bill_of_supply) << "1000" << "0" << 1
                                          << QStringList{"Bill Of Supply Dr 1000.00",
                                                         "Lorry Frieght Account Cr 1000.00",
                                                         "Lorry Frieght Advance A/C Dr 300.00",
                                                         "Ravi Traders Cr 300.00"};
    }
    void quantity_postings()
    {
        QFETCH(bool, purchase);
        QFETCH(int, kind);
        QFETCH(QString, goods);
        QFETCH(QString, charge);
        QFETCH(int, lorry);
        QFETCH(QStringList, rows);
        const Kind k = Kind(kind);
        Bill b = bill(party_local, k, {qty_line(chilli, 1, qPrintable(goods), k)});
        b.header.heads[1] = "Hamali Account";
        b.header.charges[1] = Money::from_text(charge);
        if (lorry == 1) {
            b.header.lorry.mode = FreightMode::own;
            b.header.lorry.freight = Money(1000);
            b.header.lorry.advance = Money(300);
            b.header.lorry.balance = Money(700);
        } else if (lorry == 2) {
            b.header.lorry.mode = FreightMode::party;
            b.header.freight = Money(300);
        }
        const QString vochtype = purchase ? "Purchase" : "Sales";
        const SaveResult r = save_qty(b, vochtype, 12, purchase ? "12/B" : QString());
        QCOMPARE(kind_rows(vochtype), rows);
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE vochtype = ? AND voch_no = 12 AND "
                       "tp IS NULL AND entr_tp = 0 AND prt = ?",
                       {vochtype, purchase ? "Inv No-12/B" : "Inv No-12"}),
                 qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE vochtype = ? AND inv_no IS NOT NULL", {vochtype}),
                 qint64(purchase ? 0 : rows.size()));
        QCOMPARE(r.number, qint64(12));
    }

    // One stock row per item of a bill (500 + 250 and 100), kept once through a re-save;
    // a sales bill and a debit note of one number each their own; the series per kind.
    void quantity_stock_rows_and_series()
    {
        Bill b = bill(party_local, Kind::local,
                      {qty_line(chilli, 500, "10", Kind::local), qty_line(cumin, 100, "10", Kind::local),
                       qty_line(chilli, 250, "10", Kind::local)});
        save_qty(b, "Sales", 3);
        save_qty(b, "Sales", 3, {}, 3);
        Bill note = bill(party_local, Kind::local, {qty_line(chilli, 40, "10", Kind::local)});
        save_qty(note, "Debit Note", 3);
        QStringList stock;
        for (const db::Row& r : c().query("SELECT vochtype, it_id, out_qty, voch_no FROM stock_book ORDER BY vochtype, "
                                          "out_qty"))
            stock << r.text("vochtype") + " " + QString::number(r.dbl("out_qty")) + " " +
                         (r.i64("it_id") == chilli ? "chilli" : "cumin") + " " + QString::number(r.i64("voch_no"));
        QCOMPARE(stock, (QStringList{"Debit Note 40 chilli 3", "Sales 100 cumin 3", "Sales 750 chilli 3"}));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE vochtype = 'Sales'"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 3"), qint64(4));

        // Each kind numbers on; another screen's bill of a number leaves the series alone.
        save(bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 9);
        QCOMPARE(next_free_number(c(), ctx(), voucher_doc(qty(), false, "Sales", false)), qint64(4));
        QCOMPARE(next_free_number(c(), ctx(), voucher_doc(qty(), false, "Debit Note", false)), qint64(4));
        QCOMPARE(next_free_number(c(), ctx(), voucher_doc(qty(), false, "Purchase", true)), qint64(0));
        QCOMPARE(refusal_of([&] { save_qty(note, "Sales", 3); }), QString(kNumberExists));
        QCOMPARE(refusal_of([&] { save_qty(note, "Sales", 9); }), QString());

        // Cancel takes the bill's rows, stock rows and posting, and nothing of the note.
        cancel_bill(c(), ctx(), qty(), voucher_doc(qty(), false, "Sales", false), 3);
        QCOMPARE(count("SELECT count(*) FROM stock_book WHERE vochtype = 'Sales' AND voch_no = 3"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE vochtype = 'Sales' AND voch_no = 3"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM stock_book WHERE vochtype = 'Debit Note'"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE vochtype = 'Debit Note'"), qint64(4));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 9 AND vochtype IS NULL"), qint64(4));
        QCOMPARE(refusal_of([&] { cancel_bill(c(), ctx(), qty(), voucher_doc(qty(), false, "Sales", false), 3); }),
                 QString(kNoSuchBill));
        // The goods invoice's re-save of its number 9 leaves the quantity bill 9's posting.
        save(bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 9, 9);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE vochtype = 'Sales' AND voch_no = 9"), qint64(4));
    }

    // Cash bills post each rate's goods to its "Sales @ r%" with their quantity, the
    // discount to "Discount In Sales", under tp 7 on the party "Cash Sales"; gross in amt,
    // net in net_amt, the customer on every row.
    void cash_postings()
    {
        const qint64 cash_sales = cash_sales_account(c(), ctx());
        QCOMPARE(cash_sales_account(c(), ctx()), cash_sales);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Cash Sales' AND tp = 3 AND gr_id = 24"), qint64(1));
        const auto cash_line = [&](qint64 it_id, double quantity, const char* rate, const char* discount) {
            Line l = line(it_id, quantity, rate, Kind::local);
            l.disc_amt = Money::from_text(discount);
            l.amt -= l.disc_amt;
            l.tax = line_tax(Kind::local, false, *item_by_id(c(), it_id), l.amt);
            return l;
        };
        Bill b = bill(cash_sales, Kind::local, {cash_line(chilli, 100, "100", "0"), cash_line(ginning, 100, "200", "0")});
        b.header.customer_name = " Ramesh ";
        SaveRequest r;
        r.bill = b;
        r.number = 21;
        save_bill(c(), ctx(), cash(), doc_of(cash(), false, false), r);
        QCOMPARE(posting_rows(21), (QStringList{"Sales @ 5% Cr 100.00", "Sales @ 18% Cr 200.00", "Output SGST Cr 20.50",
                                                "Output CGST Cr 20.50", "Cash Sales Dr 341.00"}));
        balanced(21);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 21 AND tp = 7"), qint64(5));
        QCOMPARE(c().scalar("SELECT trading_sq FROM cash_book WHERE inv_no = 21 AND credit = ?", {Money(200)}).toDouble(),
                 100.0);

        // 1000.00 less 50.00 at 2.5 + 2.5: up to 998.00.
        r.bill = bill(cash_sales, Kind::local, {cash_line(chilli, 1000, "100", "50")});
        r.bill.header.card = "VISA";
        r.number = 22;
        save_bill(c(), ctx(), cash(), doc_of(cash(), false, false), r);
        QCOMPARE(posting_rows(22), (QStringList{"Sales @ 5% Cr 1000.00", "Discount In Sales Dr 50.00",
                                                "Output SGST Cr 23.75", "Output CGST Cr 23.75",
                                                "Round Off Account Cr 0.50", "Cash Sales Dr 998.00"}));
        balanced(22);
        const auto row = c().first("SELECT * FROM invoice_details_master WHERE invoice_number = 22");
        QCOMPARE(row->money("amt"), Money(1000));
        QCOMPARE(row->money("net_amt"), Money(950));
        QCOMPARE(row->money("disc_amt"), Money(50));
        QCOMPARE(row->text("prt4"), QString("Round Off Account"));
        QCOMPARE(row->i64("is_card"), qint64(1));
        QCOMPARE(row->text("customer_name"), QString());
        const auto recalled = load_bill(c(), ctx(), doc_of(cash(), false, false), 22);
        QCOMPARE(recalled->bill.lines[0].amt, Money(950));
        QCOMPARE(recalled->bill.header.card, QString("VISA"));
        QCOMPARE(load_bill(c(), ctx(), doc_of(cash(), false, false), 21)->bill.header.customer_name, QString("Ramesh"));

        // The day's bills, highest first; a card bill marked.
        QCOMPARE(int(day_bills(c(), ctx(), cash(), seed::d(7, 10)).size()), 2);
        const DayBill top = day_bills(c(), ctx(), cash(), seed::d(7, 10)).front();
        QCOMPARE(top.number, qint64(22));
        QVERIFY(top.card);
        QCOMPARE(top.grand, Money(998));

        // A posting the journal refuses (a party of another firm) leaves no row at all.
        r.bill.header.hid = seed::account("Elsewhere", 3, 24, "X", {}, fx->fid + 50);
        r.number = 23;
        QVERIFY(refusal_of([&] { save_bill(c(), ctx(), cash(), doc_of(cash(), false, false), r); }).startsWith("db: "));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 23"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 23"), qint64(0));
    }

    // A cash bill of many rates posts one goods row a rate, and each line meets the row of
    // its own rate only, whatever the rate's decimals: the name the readers give a line's
    // account is the one the posting gave it.
    void each_cash_line_meets_the_goods_row_of_its_rate()
    {
        const QStringList halves{"0", "0.125", "1.25", "1.5", "2.5", "6", "14"};
        std::vector<Line> lines;
        for (const QString& half : halves) {
            const Money h = Money::from_text(half);
            const qint64 it = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) "
                                         "VALUES (?, 'Kg', '0904', ?, ?, ?)",
                                         {"Rate " + half, h, h, h + h}, "it_id");
            lines.push_back(line(it, 100, "100", Kind::local));
        }
        SaveRequest r;
        r.bill = bill(cash_sales_account(c(), ctx()), Kind::local, lines);
        r.number = 31;
        save_bill(c(), ctx(), cash(), doc_of(cash(), false, false), r);
        const QStringList accounts{"Sales @ 0%", "Sales @ 0.25%", "Sales @ 2.5%", "Sales @ 3%",
                                   "Sales @ 5%", "Sales @ 12%", "Sales @ 28%"};
        QCOMPARE(posting_rows(31).mid(0, accounts.size()).join('|').remove(" Cr 100.00"), accounts.join('|'));
        QStringList met;
        for (const db::Row& row : c().query("SELECT h.hd_nm FROM invoice_details_master l JOIN cash_book b "
                                            "ON b.fid = l.fid AND b.inv_no = l.invoice_number AND b.tr_dt = l.tranct_date "
                                            "JOIN head_master h ON h.hd_id = b.hd_id "
                                            "WHERE l.fid = ? AND l.invoice_number = 31 AND l.bill_form = ? "
                                            "AND b.credit IS NOT NULL AND h.hd_nm LIKE 'Sales @ %' AND LOWER(h.hd_nm) = LOWER(" +
                                                rate_goods_account_sql("l.") + ") ORDER BY l.sr_no, b.sr_no",
                                            {fx->fid, cash().bill_form}))
            met << row.text("hd_nm");
        QCOMPARE(met, accounts);
    }

    // Two copies saving quantity bills and cash bills at once never share a number of a
    // series.
    void two_copies_never_share_sales_or_cash_numbers()
    {
        const Bill b = bill(party_local, Kind::local, {qty_line(chilli, 10, "100", Kind::local)});
        const Context base = ctx();
        const int rounds = 5;
        std::vector<qint64> numbers[2][2];
        const auto errors = run_two_workstations(fx->db().link().target(), "yb_qty_cash", [&](int w, db::Connection& wc) {
            Context x = base;
            x.copy = QString("copy-%1").arg(w);
            for (int i = 0; i < rounds; ++i) {
                SaveRequest r;
                r.bill = b;
                r.number = 1;
                r.take_next = true;
                numbers[w][0].push_back(
                    save_bill(wc, x, qty(), voucher_doc(qty(), false, "Sales", false), r).number);
                numbers[w][1].push_back(save_bill(wc, x, cash(), doc_of(cash(), false, false), r).number);
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        for (int series = 0; series < 2; ++series) {
            std::set<qint64> all(numbers[0][series].begin(), numbers[0][series].end());
            all.insert(numbers[1][series].begin(), numbers[1][series].end());
            QCOMPARE(int(all.size()), 2 * rounds);
        }
    }
    // Copies A and B on their own connections open one stored document; A then changes it,
    // cancels it, leaves it or saves another, and B saves its document again as it opened
    // it. After a save or cancel by A, B is refused with the document's own name and
    // nothing of B is stored (rows and journal as A left them); otherwise B's save goes
    // through, and a second save of B's after it too.
    void saved_again_after_another_copy_data()
    {
        QTest::addColumn<QString>("document");   // bill, debit note, proforma, supplier
        QTest::addColumn<QString>("elsewhere");  // what A does: change, cancel, nothing, another
        QTest::addColumn<QString>("refusal");    // what B is told; empty: B's saves go through
        const QString changed = " Was Changed On Another Computer After It Was Opened: Open It Again.";
        const QString deleted = " Was Deleted On Another Computer After It Was Opened.";
        QTest::newRow("bill changed") << "bill" << "change" << "Bill No 1" + changed;
        QTest::newRow("bill cancelled") << "bill" << "cancel" << "Bill No 1" + deleted;
        QTest::newRow("bill left alone") << "bill" << "nothing" << "";
        QTest::newRow("another bill saved") << "bill" << "another" << "";
        QTest::newRow("debit note changed") << "debit note" << "change" << "Debit Note No 1" + changed;
        QTest::newRow("proforma changed") << "proforma" << "change" << "Profarma Bill No 1" + changed;
        QTest::newRow("supplier's bill changed") << "supplier" << "change" << "Bill No 102/17" + changed;
        QTest::newRow("supplier's bill cancelled") << "supplier" << "cancel" << "Bill No 102/17" + deleted;
        QTest::newRow("supplier's bill left alone") << "supplier" << "nothing" << "";
    }
    void saved_again_after_another_copy()
    {
        QFETCH(QString, document);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        const bool supplier = document == "supplier";
        const Family f = supplier ? qty() : fam();
        const Doc d = supplier ? voucher_doc(qty(), false, "Purchase", true) : doc_of(fam(), document == "proforma",
                                                                                         document == "debit note");
        const Line chilli_line = supplier ? qty_line(chilli, 10, "100", Kind::local) : line(chilli, 100, "100", Kind::local);
        const Line cumin_line = supplier ? qty_line(cumin, 5, "80", Kind::local) : line(cumin, 50, "80", Kind::local);
        db::Connection other("yb_copy_b", c().link().target(), false);
        Context copy_a = ctx();
        Context copy_b = ctx();
        copy_b.copy = "copy-B";
        const auto request = [&](const Bill& b, qint64 owned, qint64 revision) {
            SaveRequest r;
            r.bill = b;
            r.number = 1;
            r.owned = owned;
            r.revision = revision;
            if (supplier) {
                r.supplier_number = "102/17";
                r.owned_supplier = owned ? party_local : 0;
                r.owned_supplier_number = owned ? "102/17" : "";
            }
            return r;
        };
        const auto open = [&](db::Connection& on, const Context& x) {
            return supplier ? load_supplier_bill(on, x, d, party_local, "102/17") : load_bill(on, x, d, 1);
        };
        save_bill(c(), copy_a, f, d, request(bill(party_local, Kind::local, {chilli_line}), 0, 0));
        const std::optional<StoredBill> a = open(c(), copy_a);
        const std::optional<StoredBill> b = open(other, copy_b);
        QVERIFY(a && b);
        QCOMPARE(b->revision, a->revision);

        if (elsewhere == "change") {
            Bill more = a->bill;
            more.lines.push_back(cumin_line);
            save_bill(c(), copy_a, f, d, request(more, 1, a->revision));
        } else if (elsewhere == "cancel") {
            if (supplier) cancel_supplier_bill(c(), copy_a, f, d, party_local, "102/17");
            else cancel_bill(c(), copy_a, f, d, 1);
        } else if (elsewhere == "another") {
            SaveRequest r = request(bill(party_goa, Kind::interstate, {line(chilli, 10, "90", Kind::interstate)}), 0, 0);
            r.number = 2;
            save_bill(c(), copy_a, f, d, r);
        }
        const QStringList rows = table_rows(c(), d.table), journal = table_rows(c(), "cash_book");

        SaveResult saved;
        QCOMPARE(refusal_of([&] { saved = save_bill(other, copy_b, f, d, request(b->bill, 1, b->revision)); }), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(table_rows(c(), d.table), rows);
            QCOMPARE(table_rows(c(), "cash_book"), journal);
            return;
        }
        QCOMPARE(open(c(), copy_a)->bill.lines.size(), size_t(1));
        QCOMPARE(refusal_of([&] { save_bill(other, copy_b, f, d, request(b->bill, 1, saved.revision)); }), QString());
        // A's copy, still at the revision it opened, is the one refused now.
        QCOMPARE(refusal_of([&] { save_bill(c(), copy_a, f, d, request(a->bill, 1, a->revision)); }),
                 (supplier ? "Bill No 102/17" : d.debit_note ? "Debit Note No 1" : "Bill No 1") +
                     QString(" Was Changed On Another Computer After It Was Opened: Open It Again."));
    }

    // Two copies that opened bill 1 save it again at the same instant, each with a line of
    // its own added: one is stored, the other refused; the bill has one posting.
    void saved_again_by_two_copies_at_once()
    {
        save(bill(party_local, Kind::local, {line(chilli, 100, "100", Kind::local)}), 1);
        const std::optional<StoredBill> opened = load_bill(c(), ctx(), sales(), 1);
        QVERIFY(opened);
        std::array<Bill, 2> bills{opened->bill, opened->bill};
        bills[0].lines.push_back(line(cumin, 50, "80", Kind::local));
        bills[1].lines.push_back(line(chilli, 20, "110", Kind::local));
        const Context base = ctx();
        const auto refused = saves_on_two_workstations(fx->db().link().target(), "yb_again", [&](int w, db::Connection& wc) {
            Context x = base;
            x.copy = QString("copy-%1").arg(w);
            SaveRequest r;
            r.bill = bills[size_t(w)];
            r.number = 1;
            r.owned = 1;
            r.revision = opened->revision;
            save_bill(wc, x, fam(), sales(), r);
        });
        const QString changed = "Bill No 1 Was Changed On Another Computer After It Was Opened: Open It Again.";
        QVERIFY2((refused[0].isEmpty() && refused[1] == changed) || (refused[1].isEmpty() && refused[0] == changed),
                 qPrintable(refused[0] + " / " + refused[1]));
        const int stored = refused[0].isEmpty() ? 0 : 1;
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 1 AND it_id = ?",
                       {stored == 0 ? cumin : chilli}),
                 qint64(stored == 0 ? 1 : 2));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 1 AND entr_tp = 0"), qint64(1));
    }
};

QTEST_MAIN(TstGstBillStore)
#include "tst_gst_bill_store.moc"
