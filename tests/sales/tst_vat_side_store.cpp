#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/operator_seam.h"
#include "engine/sales/cons_bill/mdl_cons_bill.h"
#include "engine/sales/dc/mdl_dc.h"
#include "engine/sales/debit_note/mdl_vat_debit_note.h"
#include "engine/sales/form_lists/mdl_form_lists.h"
#include "engine/sales/mdl_vat_bill.h"
#include "screens/sales/pro_inv/frm_pro_inv.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include "support/start_repairs.h"
#include "support/vat_bill_seed.h"
#include "support/workstations.h"
#include <QTest>
#include <functional>
#include <set>

// The storage of the VAT era's side documents on the fixture's database: the consignment
// bill's voucher, re-save, deletion and form number by party; the delivery challan's
// numbers, replacement and cancel; the debit note's voucher by sign; the proforma through
// the VAT bill family; the refusals and a failing save that change nothing; two copies
// taking numbers at once; the F-form list over stored lines.
class TstVatSideStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, party = 0, party_b = 0, hamali = 0, freight = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    static Money rs(const char* t) { return Money::from_text(t); }
    bill::Context ctx() { return bill::Context::of(session_books()); }

    // "account Cr|Dr amount particulars" rows of the journal selected by `where`, as written.
    QStringList journal(const QString& where, const db::Params& p = {})
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit, b.prt FROM cash_book b JOIN head_master h "
                                          "ON h.hd_id = b.hd_id WHERE " + where + " ORDER BY b.sr_no",
                                          p))
            out << r.text("hd_nm") +
                       (r.is_null("credit") ? " Dr " + r.money("debit").to_string(2) : " Cr " + r.money("credit").to_string(2)) +
                       " " + r.text("prt");
        return out;
    }
    qint64 vouchers(const QString& where, const db::Params& p = {})
    {
        return count("SELECT count(DISTINCT q_id) FROM cash_book WHERE " + where, p);
    }
    // A table's rows (its texts and numbers), to compare before and after.
    QStringList snapshot(const QString& table)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM " + table + " ORDER BY sr_no")) {
            QStringList cells;
            for (const QString& n : r.names()) cells << r.value(n).toString();
            out << cells.join('|');
        }
        return out;
    }

    cons_bill::Bill cons(qint64 hid, const char* kg = "1234.5", const char* less = "500")
    {
        cons_bill::Bill b;
        b.date = QDate(2017, 6, 10);
        b.hid = hid;
        b.lines = {{"Chilli", chilli, rs("10"), rs(kg), rs("5000")}};
        b.charges.less_expenses = rs(less);
        b.charges.postage = rs("10");
        return b;
    }
    dc::Challan challan(const QStringList& bags = {"4", "6"})
    {
        dc::Challan ch;
        ch.date = QDate(2017, 6, 10);
        ch.hid = party;
        ch.from = "Rerovo";
        ch.to = "Hubli";
        ch.per_bag = rs("12.5");
        ch.advance = rs("200");
        for (int i = 0; i < bags.size(); ++i)
            ch.lines.push_back({QString::number(10 + i), QString("Lot %1").arg(i + 1), bags[i], "2.5", "100"});
        return ch;
    }
    vat_debit_note::SaveRequest note(const QString& number, std::vector<std::pair<qint64, const char*>> expenses)
    {
        vat_debit_note::SaveRequest r;
        r.number_text = number;
        vat_debit_note::Note& n = r.note;
        n.date = QDate(2017, 6, 10);
        n.hid = party;
        for (size_t k = 0; k < expenses.size(); ++k)
            n.expenses[k] = {expenses[k].first == hamali ? "Hamali Account" : "Freight Account", expenses[k].first,
                             rs(expenses[k].second)};
        n.particulars[0] = "Rate difference";
        n.lines = {{"12", "Chilli", "10", "5", "2500"}, {"13", "Short weight", "", "", ""}};
        return r;
    }
    vat_bill::Bill proforma(const QDate& date = QDate(2017, 6, 10))
    {
        vat_bill::Bill b = seed::vat_bill_head(0, party, "2", "KA25 1234");
        b.header.date = date;
        b.header.lorry.lorry_number.clear();   // a proforma's lorry number is its own box's
        b.header.mode = vat_bill::FreightMode::less;
        b.header.freight_box = rs("500");
        b.header.insurance = rs("100");
        b.header.charges[2] = {"Loading", Money()};
        b.header.charges[4] = {"Packing", rs("-25")};
        vat_bill::Line l;
        l.it_id = chilli;
        l.item = "Chilli";
        l.bags = rs("20");
        l.bodh = rs("25");
        l.rate = rs("2000");
        l.des = "Bold";
        vat_bill::Line l2 = l;
        l2.bodh = Money();
        l2.weight = rs("12.26");
        l2.des.clear();
        b.lines = {l, l2};
        return b;
    }
    vat_bill::SaveResult save_proforma(const vat_bill::Bill& b, qint64 number, qint64 recalled = 0,
                                       const vat_bill::Family& fam = proforma_family())
    {
        vat_bill::SaveRequest r;
        r.bill = b;
        r.number = number;
        r.recalled = recalled;
        r.take_next = number == 0;
        return vat_bill::save_bill(c(), ctx(), fam, r);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"f_form_list.json", "pro_inv.json", "dc.json", "debit_note.json"}));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_vat_bill_test(fx->fid);
        seed::clear_tables({"pro_invoice_master", "dc_master", "dn_cn_master"});
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        party = seed::account("Ravi Traders", 1, 22, "Hubli");
        party_b = seed::account("Goa Foods", 1, 22, "Panaji");
        hamali = seed::account("Hamali Account", 3, 24);
        freight = seed::account("Freight Account", 3, 24);
    }

    // A consignment bill of two lines and a VAT-days debit note through their saves: a
    // start after them changes no row.
    void a_start_after_the_days_bills_changes_nothing()
    {
        start_repairs::rows_a_start_changes(c());
        cons_bill::Bill b = cons(party);
        b.lines.push_back({"Chilli", chilli, rs("4"), rs("400"), rs("5200")});
        cons_bill::save(c(), ctx(), b, 7);
        vat_debit_note::save(c(), ctx(), note("7", {{hamali, "100"}}));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(2));
        const QStringList changed = start_repairs::rows_a_start_changes(c());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }

    // ---- Consignment --------------------------------------------------------------------

    void consignment_voucher()
    {
        const cons_bill::SaveResult res = cons_bill::save(c(), ctx(), cons(party), 7);
        QCOMPARE(res.totals.grand, rs("61235"));
        QCOMPARE(journal("b.q_id = ?", {res.q_id}),
                 QStringList({"Dry Chillies Purchase And Sales A/c Cr 61735.00 Consignment Inv No-7",
                              "Consignment Expenses A/C Dr 500.00 Consignment Inv No-7",
                              "Ravi Traders Dr 61235.00 Consignment Inv No-7"}));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE q_id = ? AND inv_no = 7 AND entr_tp = 0 AND tp IS NULL",
                       {res.q_id}),
                 qint64(3));
        const auto row = c().first("SELECT * FROM invoice_details_master WHERE invoice_number = 7");
        QCOMPARE(row->i64("tp"), qint64(4));
        QCOMPARE(row->i64("voch_type"), qint64(2));
        QCOMPARE(row->text("trantype"), QString("F"));
        QCOMPARE(row->i64("it_id"), chilli);
        QCOMPARE(row->money("grnd_ttl"), rs("61235"));
        QCOMPARE(row->money("less_exp"), rs("500"));
        QCOMPARE(row->money("cons_postage"), rs("10"));
        QCOMPARE(row->money("postage"), Money());   // the day register's column stays 0
        QCOMPARE(row->dbl("wt"), 1234.5);

        // Expenses by sign: a negative one credits the expenses account.
        const cons_bill::SaveResult neg = cons_bill::save(c(), ctx(), cons(party_b, "100", "-100"), 8);
        QCOMPARE(journal("b.q_id = ?", {neg.q_id}),
                 QStringList({"Dry Chillies Purchase And Sales A/c Cr 5010.00 Consignment Inv No-8",
                              "Consignment Expenses A/C Cr 100.00 Consignment Inv No-8",
                              "Goa Foods Dr 5110.00 Consignment Inv No-8"}));
    }

    // A bill is its party's: another party's bill of the number keeps its lines, voucher
    // and form number through a re-save, a form number and a deletion.
    void consignment_by_party()
    {
        cons_bill::save(c(), ctx(), cons(party_b, "100"), 7);
        const QStringList other = journal("b.prt = ? AND b.q_id IN (SELECT q_id FROM cash_book WHERE hd_id = ?)",
                                          {"Consignment Inv No-7", party_b});
        cons_bill::save(c(), ctx(), cons(party), 7);
        cons_bill::set_form_number(c(), ctx(), party, 7, "F-123");
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE cno = 'F-123'"), qint64(1));
        cons_bill::Bill again = cons(party, "1000");
        const cons_bill::SaveResult res = cons_bill::save(c(), ctx(), again, 7);
        QCOMPARE(vouchers("inv_no = 7"), qint64(2));
        QCOMPARE(journal("b.q_id = ?", {res.q_id}).size(), 3);
        const auto row = c().first("SELECT * FROM invoice_details_master WHERE invoice_number = 7 AND hid = ?", {party});
        QCOMPARE(row->text("cno"), QString("F-123"));
        QCOMPARE(row->i64("entry_id"), qint64(1));
        QCOMPARE(row->i64("edit_id"), qint64(1));
        QCOMPARE(journal("b.prt = ? AND b.q_id IN (SELECT q_id FROM cash_book WHERE hd_id = ?)",
                         {"Consignment Inv No-7", party_b}),
                 other);

        const auto stored = cons_bill::load(c(), ctx(), party, 7);
        QVERIFY(stored);
        QCOMPARE(stored->grand, cons_bill::totals(again).grand);
        QCOMPARE(stored->bill.charges.postage, rs("10"));
        QCOMPARE(stored->bill.lines.size(), size_t(1));

        cons_bill::remove(c(), ctx(), party, 7);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE hid = ?", {party}), qint64(0));
        QCOMPARE(vouchers("inv_no = 7"), qint64(1));
        QCOMPARE(refusal_of([&] { cons_bill::remove(c(), ctx(), party, 7); }), QString("No Such Bill."));
        QCOMPARE(refusal_of([&] { cons_bill::set_form_number(c(), ctx(), party, 7, "F-9"); }), QString("No Such Bill."));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE hid = ? AND cno IS NULL", {party_b}), qint64(1));
    }

    void consignment_refusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("number") << "number" << "Enter Invoice Number @txt_inv_no";
        QTest::newRow("item") << "item" << "Select Item From List.   ";
        QTest::newRow("party") << "party" << "Select Saved Account. @cmb_p_names";
        QTest::newRow("date") << "date" << "Sorry ,Date not in the Transaction Period @txt_date";
        QTest::newRow("total") << "total" << "The Bill Total Must Be Above Zero. @txt_grand_total";
    }
    void consignment_refusals()
    {
        QFETCH(QString, change);
        cons_bill::save(c(), ctx(), cons(party), 7);
        const QStringList lines = snapshot("invoice_details_master"), books = journal("1 = 1");
        cons_bill::Bill b = cons(party, "900");
        qint64 number = 7;
        if (change == "number") number = 0;
        if (change == "item") b.lines.push_back({"Saffron", 0, rs("1"), rs("10"), rs("100")});
        if (change == "party") b.hid = 0;
        if (change == "date") b.date = QDate(2018, 4, 1);
        if (change == "total") b.charges.less_expenses = rs("50000");
        QTEST(refusal_of([&] { cons_bill::save(c(), ctx(), b, number); }), "refusal");
        QCOMPARE(snapshot("invoice_details_master"), lines);
        QCOMPARE(journal("1 = 1"), books);
    }

    // A save that fails after the earlier copy went (here the voucher id cannot be
    // taken) leaves the stored bill and its voucher as they were.
    void failing_saves_change_nothing()
    {
        cons_bill::save(c(), ctx(), cons(party), 7);
        const QStringList lines = snapshot("invoice_details_master"), books = journal("1 = 1");
        c().exec("ALTER TABLE qntr_master RENAME TO qntr_master_away");
        const QString failure = refusal_of([&] { cons_bill::save(c(), ctx(), cons(party, "900"), 7); });
        c().exec("ALTER TABLE qntr_master_away RENAME TO qntr_master");
        QVERIFY(failure.startsWith("db: "));
        QCOMPARE(snapshot("invoice_details_master"), lines);
        QCOMPARE(journal("1 = 1"), books);

        // A debit note re-saved whose voucher cannot be numbered keeps its rows and posting.
        vat_debit_note::save(c(), ctx(), note("7", {{hamali, "100"}}));
        const QStringList notes = snapshot("dn_cn_master"), posted = journal("1 = 1");
        c().exec("ALTER TABLE qntr_master RENAME TO qntr_master_away");
        const QString note_failure =
            refusal_of([&] { vat_debit_note::save(c(), ctx(), note("7", {{hamali, "300"}, {freight, "5"}})); });
        c().exec("ALTER TABLE qntr_master_away RENAME TO qntr_master");
        QVERIFY2(note_failure.startsWith("db: "), qPrintable(note_failure));
        QCOMPARE(snapshot("dn_cn_master"), notes);
        QCOMPARE(journal("1 = 1"), posted);
    }

    // ---- Delivery challan ------------------------------------------------------------------

    void challan_numbers_and_replacement()
    {
        dc::SaveRequest r;
        r.challan = challan({"4", "", "6"});
        r.number = dc::next_number(c(), ctx());
        r.take_next = true;
        QCOMPARE(r.number, qint64(1));
        const dc::SaveResult first = dc::save(c(), ctx(), r);
        QCOMPARE(first.number, qint64(1));
        QCOMPARE(first.rows, 2);   // the line without bags is not stored
        const auto s = dc::load(c(), ctx(), 1);
        QVERIFY(s);
        QCOMPARE(s->challan.lines.size(), size_t(2));
        QCOMPARE(s->challan.lines[0].des, QString("Lot 1"));
        QCOMPARE(s->challan.lines[1].des, QString("Lot 3"));
        QCOMPARE(s->challan.freight, rs("125"));
        QCOMPARE(s->to_pay, rs("-75"));
        QCOMPARE(s->party_name, QString("Ravi Traders"));

        // Printed again under its number: replaced, not doubled.
        r.recalled = 1;
        r.number = 1;
        r.challan = challan({"5"});
        dc::save(c(), ctx(), r);
        QCOMPARE(count("SELECT count(*) FROM dc_master WHERE dc_no = 1"), qint64(1));
        // Another firm's challan 1 is its own.
        const qint64 other = fx->add_firm("Other Firm", "Byadgi", false);
        c().insert_row("dc_master", {{"fid", other}, {"dc_no", 1}, {"bgs", 3.0}});

        // A new challan typed with a stored number is refused; a proposal taken by another
        // challan meanwhile becomes the next free number.
        dc::SaveRequest n;
        n.challan = challan();
        n.number = 1;
        const QStringList before = snapshot("dc_master");
        QCOMPARE(refusal_of([&] { dc::save(c(), ctx(), n); }), QString(vat_bill::kNumberUsed));
        n.challan.lines = {{"1", "Nothing", "", "1", "1"}};
        n.recalled = 1;
        QCOMPARE(refusal_of([&] { dc::save(c(), ctx(), n); }), QString(dc::kNoGoods));
        n.challan = challan();
        n.challan.hid = 0;
        QCOMPARE(refusal_of([&] { dc::save(c(), ctx(), n); }), QString("Select Saved Account. @txt_party_nm"));
        QCOMPARE(snapshot("dc_master"), before);
        n.challan = challan();
        n.recalled = 0;
        n.take_next = true;
        QCOMPARE(dc::save(c(), ctx(), n).number, qint64(2));

        dc::cancel(c(), ctx(), 1);
        QCOMPARE(count("SELECT count(*) FROM dc_master WHERE dc_no = 1"), qint64(1));   // the other firm's
        QCOMPARE(refusal_of([&] { dc::cancel(c(), ctx(), 1); }), QString("No Such Bill."));
    }

    // ---- VAT-era debit note ------------------------------------------------------------------

    void debit_note_vouchers()
    {
        const vat_debit_note::SaveResult res =
            vat_debit_note::save(c(), ctx(), note("007", {{hamali, "100"}, {freight, "25.50"}}));
        QCOMPARE(res.number, qint64(7));
        QCOMPARE(journal("b.q_id = ?", {res.q_id}),
                 QStringList({"Ravi Traders Dr 125.50 Debit Note No-007", "Hamali Account Cr 100.00 Debit Note No-007",
                              "Freight Account Cr 25.50 Debit Note No-007"}));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE dn_no = 7"), qint64(3));
        QCOMPARE(count("SELECT count(*) FROM dn_cn_master WHERE dn_no = 7"), qint64(1));   // the line with a value
        const auto stored = vat_debit_note::load(c(), ctx(), 7);
        QVERIFY(stored);
        QCOMPARE(stored->note.expenses[1].account, QString("Freight Account"));
        QCOMPARE(stored->note.expenses[1].amount, rs("25.5"));
        QCOMPARE(stored->note.particulars[0], QString("Rate difference"));
        QCOMPARE(stored->note.lines[0].value, QString("2500"));

        // Re-saved with a negative amount: posted as a debit under a new voucher.
        const vat_debit_note::SaveResult again =
            vat_debit_note::save(c(), ctx(), note("7", {{hamali, "100"}, {freight, "-20"}}));
        QVERIFY(again.q_id != res.q_id);
        QCOMPARE(journal("b.dn_no = 7"),
                 QStringList({"Ravi Traders Dr 80.00 Debit Note No-7", "Hamali Account Cr 100.00 Debit Note No-7",
                              "Freight Account Dr 20.00 Debit Note No-7"}));
        // A total of 0: the rows stay, the postings go.
        const vat_debit_note::SaveResult zero = vat_debit_note::save(c(), ctx(), note("7", {{hamali, "0"}}));
        QCOMPARE(zero.q_id, qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE dn_no = 7"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM dn_cn_master WHERE dn_no = 7 AND acc1 IS NOT NULL"), qint64(1));
        QCOMPARE(vat_debit_note::next_number(c(), ctx()), qint64(8));
    }

    void debit_note_refusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("number") << "number" << "Enter Valid Debit Note Number. @txt_dn_cn_bill";
        QTest::newRow("date") << "date" << "Sorry ,Date not in the Transaction Period @txt_date";
        QTest::newRow("party") << "party" << "Select Saved Account. @txt_party_nm";
        QTest::newRow("no goods") << "goods" << "Enter The Items Of This Bill.";
        QTest::newRow("amount without account") << "account" << "First Select Correct Account Name. @txt_dn_ac1";
        QTest::newRow("total below 0") << "total" << "The Note Total Can Not Be Below Zero.";
    }
    void debit_note_refusals()
    {
        QFETCH(QString, change);
        vat_debit_note::save(c(), ctx(), note("7", {{hamali, "100"}}));
        const QStringList rows = snapshot("dn_cn_master"), books = journal("1 = 1");
        vat_debit_note::SaveRequest r = note("7", {{hamali, "50"}, {freight, "10"}});
        if (change == "number") r.number_text = "7.5";
        if (change == "date") r.note.date = QDate(2017, 3, 31);
        if (change == "party") r.note.hid = 0;
        if (change == "goods") r.note.lines = {{"12", "Chilli", "10", "5", ""}};
        if (change == "account") r.note.expenses[1].hd_id = 0;
        if (change == "total") r.note.expenses[1].amount = rs("-60");
        QTEST(refusal_of([&] { vat_debit_note::save(c(), ctx(), r); }), "refusal");
        QCOMPARE(snapshot("dn_cn_master"), rows);
        QCOMPARE(journal("1 = 1"), books);
    }

    // ---- Proforma through the VAT bill family ------------------------------------------------

    void proforma_rows()
    {
        const vat_bill::SaveResult res = save_proforma(proforma(), 0);
        QCOMPARE(res.number, qint64(1));
        QCOMPARE(res.q_id, qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm LIKE '%Purchase and Sales A/c'"), qint64(0));
        const db::Rows rows = c().query("SELECT * FROM pro_invoice_master ORDER BY sr_no");
        QCOMPARE(int(rows.size()), 2);
        const db::Row& r = rows.front();
        QVERIFY(r.is_null("tp"));
        QCOMPARE(r.text("dr"), QString("Chilli-Bold"));
        QCOMPARE(rows[1].text("dr"), QString("Chilli"));
        QCOMPARE(r.dbl("wt"), 500.0);
        QCOMPARE(rows[1].dbl("wt"), 12.3);
        QCOMPARE(r.money("amt"), rs("10000"));
        QCOMPARE(rows[1].money("amt"), rs("246"));
        QCOMPARE(r.money("vat"), rs("204.92"));
        // The real-number columns hold rupees.
        QCOMPARE(r.dbl("lr_frt"), 500.0);
        QCOMPARE(r.dbl("ins_amt"), 100.0);
        QCOMPARE(r.dbl("tax_rt"), 2.0);
        QCOMPARE(r.dbl("grnd_ttl"), 10000.0 + 246 + 204.92 - 500 + 100 - 25);
        QCOMPARE(r.i64("frt_les"), qint64(1));
        QVERIFY(r.is_null("prt3"));
        QCOMPARE(r.text("prt5"), QString("Packing"));
        QCOMPARE(r.dbl("amt5"), -25.0);
        QCOMPARE(r.text("hdprt"), QString(" Through Lorry No-KA25 1234"));
        QCOMPARE(r.text("lor_no"), QString("KA25 1234"));

        // Recalled in its order with its freight and charges; the next number is its own.
        const auto s = vat_bill::load_bill(c(), ctx(), proforma_family(), 0, res.number);
        QVERIFY(s);
        QCOMPARE(s->bill.lines.size(), size_t(2));
        QCOMPARE(s->bill.lines[1].weight, rs("12.3"));
        QCOMPARE(s->bill.header.freight_box, rs("500"));
        QCOMPARE(s->bill.header.mode, vat_bill::FreightMode::less);
        QCOMPARE(s->bill.header.charges[4].amount, rs("-25"));
        QCOMPARE(s->bill.header.insurance, rs("100"));
        QCOMPARE(vat_bill::next_number(c(), ctx(), proforma_family(), 0), res.number + 1);
    }

    void proforma_refusals_and_cancel()
    {
        const vat_bill::Family fam = proforma_family();
        save_proforma(proforma(), 5);
        // A proforma may be dated after the VAT days.
        save_proforma(proforma(QDate(2017, 8, 10)), 6);
        const QStringList rows = snapshot("pro_invoice_master");
        QCOMPARE(refusal_of([&] { save_proforma(proforma(), 5); }),
                 QString("This Profarma Invoice Number Is Already Used.       "));
        vat_bill::Bill b = proforma();
        b.lines.clear();
        QCOMPARE(refusal_of([&] { save_proforma(b, 5, 5); }), QString("Enter The Items Of This Bill."));
        b = proforma();
        b.header.hid = 0;
        QCOMPARE(refusal_of([&] { save_proforma(b, 5, 5); }), QString("Select Saved Account. @txt_party_nm"));
        b = proforma();
        b.header.lorry_no.clear();
        QCOMPARE(refusal_of([&] { save_proforma(b, 5, 5); }), QString("Enter Lorry Number @txt_lr_no"));
        // A failure part-way through a re-save leaves the stored proforma.
        vat_bill::Family broken = fam;
        broken.columns << "no_such_column";
        broken.extra_columns = [](const vat_bill::Bill&, const vat_bill::Line&, vat_bill::Columns& row) {
            row.push_back({"no_such_column", 1});
        };
        QVERIFY(refusal_of([&] { save_proforma(proforma(), 5, 5, broken); }).startsWith("db: "));
        QCOMPARE(snapshot("pro_invoice_master"), rows);

        // Cancel by number, party and date.
        QCOMPARE(refusal_of([&] { vat_bill::cancel_document(c(), ctx(), fam, 5, party_b, QDate(2017, 6, 10)); }),
                 QString("No Such Bill."));
        QCOMPARE(refusal_of([&] { vat_bill::cancel_document(c(), ctx(), fam, 5, party, QDate(2017, 6, 11)); }),
                 QString("No Such Bill."));
        vat_bill::cancel_document(c(), ctx(), fam, 5, party, QDate(2017, 6, 10));
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master WHERE invoice_number = 5"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master WHERE invoice_number = 6"), qint64(2));
    }

    // ---- Numbers taken by two copies at once ------------------------------------------------

    void two_copies_take_two_numbers()
    {
        if (!fx->is_postgres()) QSKIP("two connections writing at once: the PostgreSQL run");
        const db::Target target = fx->db().link().target();
        const bill::Context base = ctx();
        const vat_bill::Bill pro = proforma();
        const dc::Challan ch = challan();
        const int rounds = 5;
        std::vector<qint64> pros[2], challans[2];
        const auto errors = run_two_workstations(target, "yb_side", [&](int w, db::Connection& wc) {
            for (int i = 0; i < rounds; ++i) {
                vat_bill::SaveRequest r;
                r.bill = pro;
                r.number = vat_bill::next_number(wc, base, proforma_family(), 0);
                r.take_next = true;
                pros[w].push_back(vat_bill::save_bill(wc, base, proforma_family(), r).number);
                dc::SaveRequest d;
                d.challan = ch;
                d.number = dc::next_number(wc, base);
                d.take_next = true;
                challans[w].push_back(dc::save(wc, base, d).number);
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> p(pros[0].begin(), pros[0].end()), d(challans[0].begin(), challans[0].end());
        p.insert(pros[1].begin(), pros[1].end());
        d.insert(challans[1].begin(), challans[1].end());
        QCOMPARE(int(p.size()), 2 * rounds);
        QCOMPARE(int(d.size()), 2 * rounds);
    }

    // ---- The F-form list over stored lines ----------------------------------------------------

    void f_form_list_by_form_number()
    {
        cons_bill::save(c(), ctx(), cons(party), 7);
        cons_bill::save(c(), ctx(), cons(party_b, "100"), 8);
        cons_bill::set_form_number(c(), ctx(), party_b, 8, "F-55");
        const auto listed = [&](form_lists::Selection s) {
            form_lists::Request r;
            r.selection = s;
            r.from = QDate(2017, 4, 1);
            r.to = QDate(2018, 3, 31);
            r.fid = fx->fid;
            r.f_list = true;
            const bill::PrintChoice p = form_lists::print_choice(r);
            ui::seam().reports.clear();
            report::ReportControl control;
            print_report(session_books(), p.report, false, false, 1, control, p.formula);
            return ui::seam().reports.empty() ? QString() : ui::seam().reports.back().text;
        };
        const QString to_be = listed(form_lists::Selection::to_be_issued);
        QVERIFY2(to_be.contains("Ravi Traders") && !to_be.contains("Goa Foods"), qPrintable(to_be));
        const QString issued = listed(form_lists::Selection::issued);
        QVERIFY2(!issued.contains("Ravi Traders") && issued.contains("F-55"), qPrintable(issued));
        const QString all = listed(form_lists::Selection::all);
        QVERIFY(all.contains("Ravi Traders") && all.contains("Goa Foods"));
        QVERIFY(shown_errors().isEmpty());
    }

    // Copies A and B on their own connections open document 5 (a proforma, a challan, a
    // debit note, a consignment bill); A then changes it, removes it or leaves it, and B
    // saves its document again as it opened it: refused after A's save or removal, with
    // the document's own name (rows and journal as A left them); otherwise saved, and
    // saved again after that, while A, at the revision it opened, is refused.
    void saved_again_after_another_copy_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("elsewhere");  // change, remove, nothing
        QTest::addColumn<QString>("name");       // the document in the refusal; empty: B's save goes through
        for (const char* d : {"proforma", "challan", "debit note", "consignment"}) {
            const QString doc = d;
            const QString name = doc == "proforma"  ? "Profarma Invoice No 5"
                                 : doc == "challan" ? "Challan No 5"
                                 : doc == "debit note" ? "Debit Note No 5"
                                                       : "Invoice No 5";
            QTest::newRow(qPrintable(doc + " changed")) << doc << "change" << name;
            if (doc != "debit note") QTest::newRow(qPrintable(doc + " removed")) << doc << "remove" << name;
            // Saved over by its number on another computer that had not opened it.
            if (doc == "debit note" || doc == "consignment")
                QTest::newRow(qPrintable(doc + " saved over")) << doc << "overwrite" << name;
            QTest::newRow(qPrintable(doc + " left alone")) << doc << "nothing" << "";
        }
    }
    void saved_again_after_another_copy()
    {
        QFETCH(QString, document);
        QFETCH(QString, elsewhere);
        QFETCH(QString, name);
        db::Connection other("yb_copy_b", c().link().target(), false);
        // Each document: its table, the revision it stands at on a connection (0 none), its
        // save again (`changed`: with another figure) and its removal.
        QString table;
        std::function<qint64(db::Connection&)> opened;
        std::function<qint64(db::Connection&, qint64 revision, bool changed)> save_again;
        std::function<void()> remove, overwrite;
        if (document == "proforma") {
            table = "pro_invoice_master";
            save_proforma(proforma(), 5);
            opened = [&](db::Connection& on) { return vat_bill::load_bill(on, ctx(), proforma_family(), 0, 5)->revision; };
            save_again = [&](db::Connection& on, qint64 revision, bool changed) {
                vat_bill::SaveRequest r;
                r.bill = proforma();
                if (changed) r.bill.header.insurance = rs("150");
                r.number = r.recalled = 5;
                r.revision = revision;
                return vat_bill::save_bill(on, ctx(), proforma_family(), r).revision;
            };
            remove = [&] { vat_bill::cancel_document(c(), ctx(), proforma_family(), 5, party, QDate(2017, 6, 10)); };
        } else if (document == "challan") {
            table = "dc_master";
            dc::SaveRequest first{challan(), 5, false, 0};
            dc::save(c(), ctx(), first);
            opened = [&](db::Connection& on) { return dc::load(on, ctx(), 5)->revision; };
            save_again = [&](db::Connection& on, qint64 revision, bool changed) {
                dc::SaveRequest r{challan(changed ? QStringList{"4", "7"} : QStringList{"4", "6"}), 5, false, 5};
                r.revision = revision;
                return dc::save(on, ctx(), r).revision;
            };
            remove = [&] { dc::cancel(c(), ctx(), 5); };
        } else if (document == "debit note") {
            table = "dn_cn_master";
            vat_debit_note::save(c(), ctx(), note("5", {{hamali, "100"}}));
            opened = [&](db::Connection& on) { return vat_debit_note::load(on, ctx(), 5)->revision; };
            save_again = [&](db::Connection& on, qint64 revision, bool changed) {
                vat_debit_note::SaveRequest r = note("5", {{hamali, changed ? "120" : "100"}});
                r.recalled = 5;
                r.revision = revision;
                return vat_debit_note::save(on, ctx(), r).revision;
            };
            overwrite = [&] { vat_debit_note::save(c(), ctx(), note("5", {{hamali, "130"}})); };
        } else {
            table = "invoice_details_master";
            cons_bill::save(c(), ctx(), cons(party), 5);
            opened = [&](db::Connection& on) { return cons_bill::load(on, ctx(), party, 5)->revision; };
            save_again = [&](db::Connection& on, qint64 revision, bool changed) {
                return cons_bill::save(on, ctx(), cons(party, changed ? "2000" : "1234.5"), 5, {party, 5, revision})
                    .revision;
            };
            remove = [&] { cons_bill::remove(c(), ctx(), party, 5); };
            overwrite = [&] { cons_bill::save(c(), ctx(), cons(party, "2100"), 5); };
        }
        const qint64 a = opened(c()), b = opened(other);
        QCOMPARE(b, a);
        if (elsewhere == "change") save_again(c(), a, true);
        else if (elsewhere == "remove") remove();
        else if (elsewhere == "overwrite") overwrite();
        const QStringList rows = table_rows(c(), table), journal = table_rows(c(), "cash_book");

        qint64 saved = 0;
        const QString refusal = name.isEmpty() ? QString()
                                : elsewhere != "remove"
                                    ? name + " Was Changed On Another Computer After It Was Opened: Open It Again."
                                    : name + " Was Deleted On Another Computer After It Was Opened.";
        QCOMPARE(refusal_of([&] { saved = save_again(other, b, false); }), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(table_rows(c(), table), rows);
            QCOMPARE(table_rows(c(), "cash_book"), journal);
            return;
        }
        QCOMPARE(refusal_of([&] { save_again(other, saved, true); }), QString());
        QVERIFY(refusal_of([&] { save_again(c(), a, false); }).contains("Was Changed On Another Computer"));
    }

private:
    QStringList shown_errors()
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::seam().shown)
            if (m.title == "Error") out << m.text;
        return out;
    }

};

QTEST_MAIN(TstVatSideStore)
#include "tst_vat_side_store.moc"
