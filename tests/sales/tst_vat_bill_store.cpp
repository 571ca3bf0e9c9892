/*
 * Drives the bill model against a real database and then reads the tables directly to see what
 * each save, re-save, cancel or delete left there. Before each test, init starts the books afresh
 * and creates the items and accounts whose ids the helpers use. The helpers build a bill, save it
 * under a number and turn the journal into short texts that can be compared as a list. A re-save
 * must carry the number it was recalled under and the revision it was read at, so the save helpers
 * load the stored bill first. Several tests open further connections to show what happens when two
 * copies work on the same books.
 */
#include "engine/app/session.h"
#include "engine/common/mdl_bill_print_texts.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/sales/mdl_vat_bill.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/other_sale_bills.h"
#include "support/seed_year.h"
#include "support/start_repairs.h"
#include "support/vat_bill_seed.h"
#include "support/workstations.h"
#include <QTest>
#include <set>

using namespace vat_bill;

// The VAT-era bill's storage through the model on the fixture's database: the vouchers of
// each kind, the line rows, the numbers, re-save, cancel and forced delete, the sales
// return, the refusals and a failing save, and the cash receipt.
class TstVatBillStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // These ids are assigned anew in init, so they hold only within the running test.
    qint64 chilli = 0, cumin = 0, party = 0, party_b = 0, hamali = 0;

    db::Connection& c() { return fx->db(); }
    // Reads one whole number, which lets a test state its check on the tables as a single query.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    static Money rs(const char* t) { return Money::from_text(t); }
    // Built from the session's books at each call. Tests that run work on several connections at
    // once take one copy beforehand.
    Context ctx() { return Context::of(session_books()); }

    // The item's name follows from the id: anything other than chilli is called Cumin, also the
    // unknown id that a refusal test puts in later. The amount is kg × rate / 100, so 500 kg at
    // 2000 is 10000.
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
    // A bill of the VAT days with what the save requires filled in.
    Bill bill(int kind, std::vector<Line> lines, const char* rate = "5")
    {
        // The head comes ready with party, date, places and lorry, so a refusal test can spoil one
        // field and know that this field caused the refusal.
        Bill b = seed::vat_bill_head(kind, party, rate, "KA25 1234");
        b.lines = std::move(lines);
        return b;
    }
    // The reference local bill: 15000.00 of chilli, VAT 5 %, freight less (300.00 less
    // 100.00 advance), insurance 50.00, hamali 25.00 and a discount of 10.00: 15615.00.
    Bill reference(int kind)
    {
        // 10000 + 5000 of goods and 750 of tax make 15750. The freight takes off 300 - 100 = 200,
        // and 50 + 25 - 10 adds 65, which gives 15615. The charges start at index 1 because the
        // first charge line is where the round-off goes.
        Bill b = bill(kind, {line(chilli, "500", "2000"), line(chilli, "200", "2500")});
        b.header.mode = FreightMode::less;
        b.header.lorry.freight = rs("300");
        b.header.lorry.advance = rs("100");
        b.header.insurance = rs("50");
        b.header.charges[1] = {"Hamali Account", rs("25")};
        b.header.charges[2] = {"Discount Account", rs("-10")};
        return b;
    }
    // A recalled number of 0 means a new bill. The family passed here is also used to load the
    // stored bill, so both steps work by the same rules.
    SaveResult save(const Bill& b, qint64 number, qint64 recalled = 0, const Family& fam = Family(), bool receipt = false)
    {
        SaveRequest r;
        r.bill = b;
        r.number = number;
        r.recalled = recalled;
        r.cash_receipt = receipt;
        // A re-save is of the bill as just recalled: at the revision it stands at.
        if (const auto s = recalled > 0 ? load_bill(c(), ctx(), fam, b.header.kind, recalled) : std::nullopt)
            r.revision = s->revision;
        return save_bill(c(), ctx(), fam, r);
    }
    // Turns an ordinary bill into a return by filling in the original invoice and its date. The
    // recalled identity is party and number together, and the revision is read by that old
    // identity even when the bill now names another party.
    SaveResult save_ret(const Bill& b, qint64 number, std::optional<ReturnId> recalled = std::nullopt)
    {
        ReturnRequest r;
        r.bill = b;
        r.bill.header.sales_return = true;
        r.bill.header.org_inv = "7";
        r.bill.header.org_date = QDate(2017, 5, 2);
        r.number = number;
        r.recalled = recalled;
        if (const auto s = recalled ? load_return(c(), ctx(), Family(), recalled->hid, recalled->number) : std::nullopt)
            r.revision = s->revision;
        return save_return(c(), ctx(), Family(), r);
    }
    // "account Cr|Dr amount" rows of the journal selected by `where`, in the order written.
    QStringList journal(const QString& where, const db::Params& p)
    {
        // The condition is pasted into the query, so its columns need the prefix b. where both
        // tables have them. Values go in as parameters. A row counts as a credit when its credit
        // column is not NULL, and as a debit otherwise. The order of sr_no matters, since the
        // tests compare whole lists.
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b JOIN head_master h ON "
                                          "h.hd_id = b.hd_id WHERE " + where + " ORDER BY b.sr_no",
                                          p))
            out << r.text("hd_nm") + (r.is_null("credit") ? " Dr " + r.money("debit").to_string(2)
                                                          : " Cr " + r.money("credit").to_string(2));
        return out;
    }
    // Credits less debits of one voucher, zero when it balances. The sums are taken over the
    // stored figures and turned into Money afterwards, and COALESCE gives 0 for a voucher that has
    // no rows.
    Money unbalance(qint64 q_id)
    {
        return Money::from_db(c().scalar("SELECT COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) FROM cash_book "
                                         "WHERE q_id = ?",
                                         {q_id}));
    }
    // Counts by number and kind only, across firms and dates, so it suits a test only where no
    // other firm or year has that kind and number.
    qint64 rows_of(int kind, qint64 number)
    {
        return count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND tp = ?", {number, kind});
    }

private slots:
    void initTestCase()
    {
        // One fixture serves the whole class. What separates the tests from each other is init,
        // not a new database.
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        // This has to come before the inserts, which rely on the fresh books it sets up for the
        // firm.
        seed::begin_vat_bill_test(fx->fid);
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        // Cumin is created without a VAT rate of its own, unlike chilli with 5.
        cumin = c().insert("INSERT INTO item_master (it_nm, uom) VALUES ('Cumin', 'Kg')", {}, "it_id");
        party = seed::account("Ravi Traders", 1, 22, "Hubli");
        party_b = seed::account("Goa Foods", 1, 22, "Panaji");
        // Only this charge account's id is kept, because line_rows compares it with the stored
        // hd2.
        hamali = seed::account("Hamali Account", 3, 24);
        seed::account("Discount Account", 3, 24);
        seed::account("Round Off Account", 3, 24);
    }

    // ---- Vouchers ----------------------------------------------------------------------

    void voucher_by_kind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("tax_account");
        // The row with this flag set repeats kind 1 with the freight added instead of taken off,
        // so the expected freight lines and total change and the rest stays.
        QTest::addColumn<bool>("plus");
        QTest::newRow("local bill") << 1 << "VAT Account" << false;
        QTest::newRow("cash sale") << 7 << "VAT Account" << false;
        QTest::newRow("C-form bill") << 2 << "C.S.T Account" << false;
        QTest::newRow("stock transfer") << 8 << "C.S.T Account" << false;
        QTest::newRow("freight plus") << 1 << "VAT Account" << true;
    }
    void voucher_by_kind()
    {
        QFETCH(int, kind);
        QFETCH(QString, tax_account);
        QFETCH(bool, plus);
        Bill b = reference(kind);
        if (plus) {
            // The freight of 300 stays in the bill but is not posted in this mode. Only the
            // advance counts: 15750 + 200 + 65 = 16015.
            b.header.mode = FreightMode::plus;
            b.header.lorry.advance = rs("200");
        }
        const SaveResult r = save(b, 31);
        // Freight less posts two lines, the whole freight as a debit and the advance as a credit.
        // Freight plus posts the advance alone.
        const QStringList freight = plus ? QStringList{"Lorry Frieght Account Advance A/C Cr 200.00"}
                                         : QStringList{"Lorry Frieght Account Dr 300.00",
                                                       "Lorry Frieght Account Advance A/C Cr 100.00"};
        const QString grand = plus ? "16015.00" : "15615.00";
        QCOMPARE(r.totals.grand.to_string(2), grand);
        // The two chilli lines are posted as one credit of 15000. Both sides meet: 15000 + 750 +
        // 100 + 50 + 25 = 15925 against 300 + 10 + 15615. The discount is a debit because its
        // amount is negative.
        const QStringList expected = QStringList{"Chilli Purchase and Sales A/c Cr 15000.00", tax_account + " Cr 750.00"} +
                                     freight +
                                     QStringList{"Insurance Account Cr 50.00", "Hamali Account Cr 25.00",
                                                 "Discount Account Dr 10.00", "Ravi Traders Dr " + grand};
        QCOMPARE(journal("b.inv_no = ? AND b.entr_tp = 0", {31}), expected);
        QCOMPARE(unbalance(r.q_id), Money());
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 31"), qint64(1));
        // Kinds above 6 are written into tp and the others leave it NULL. The test "? > 0" holds
        // for every kind used here and is there to take up the parameter, so that both forms of
        // the query bind one value.
        const QString tp = kind > 6 ? "tp = ?" : "tp IS NULL AND ? > 0";
        // Six lines are common to both modes: goods, tax, insurance, hamali, discount and party.
        // With the freight lines this makes 8 for freight less and 7 for freight plus.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 31 AND prt = 'Inv No-31' AND " + tp, {kind}),
                 qint64(freight.size() + 6));
        const auto goods = c().first("SELECT trading_sq, it_id FROM cash_book WHERE inv_no = 31 AND it_id IS NOT NULL");
        // The quantity on the goods line is the sum of both bill lines, 500 + 200.
        QCOMPARE(goods->dbl("trading_sq"), 700.0);
        QCOMPARE(goods->i64("it_id"), chilli);
        // init does not create this account, so its presence shows that the save made it, and that
        // it made one only.
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Chilli Purchase and Sales A/c' AND tp = 3 AND "
                       "gr_id = 26 AND prct = 0"),
                 qint64(1));
        // The register table depends on the kind, so its name is taken from kind_info and not
        // written out here.
        QCOMPARE(count("SELECT count(*) FROM " + kind_info(kind).register_table + " WHERE bl_no = 31"), qint64(1));
        // Every line stands on the sale side, which the stock book and the registers read.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 31 AND voch_type = 2"), qint64(2));
    }

    // A voucher the figures cannot balance (an advance below 0 on freight less) is refused
    // whole.
    void unbalanced_voucher_is_refused()
    {
        Bill b = reference(1);
        b.header.lorry.advance = rs("-100");
        // The refusal comes from the posting step, which compares the two sides of the voucher.
        // The three counts after it show that the lines and the register entry are absent along
        // with the journal.
        QCOMPARE(refusal_of([&] { save(b, 32); }), QString(posting::kTotalsDoNotMatch));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master"), qint64(0));
    }

    // A day of VAT-days bills through their saves (a bill of several lines with freight,
    // insurance and charges, a cash sale with its receipt and a direct export): a start
    // after them changes no row.
    void a_start_after_the_days_bills_changes_nothing()
    {
        // The first call is made for its effect and its result is dropped: it lets a start make
        // whatever changes it has to make on the seeded books. Otherwise those would be counted
        // against the bills saved below.
        start_repairs::rows_a_start_changes(c());
        save(reference(1), 1);
        seed::other_sale_bill(c(), ctx(), 7, 2, party, chilli, "Chilli", false, true);
        seed::other_sale_bill(c(), ctx(), vat_bill::kExportKind, 3, party_b, chilli, "Chilli");
        // Two lines of the reference bill and one each for the other two. Without this check the
        // test could pass on bills that were never written.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(4));
        const QStringList changed = start_repairs::rows_a_start_changes(c());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }

    // ---- Line rows --------------------------------------------------------------------------

    void line_rows()
    {
        // The first line has a rate of 0 and therefore no amount. The others come to 1234.5 × 1000
        // / 100 = 12345 and 100 × 500 / 100 = 500, together 12845.
        Bill b = bill(1, {line(chilli, "10", "0"), line(chilli, "1234.5", "1000", "Bold"), line(cumin, "100", "500")});
        b.header.charges[1] = {"Hamali Account", rs("-1500")};
        // A blank order number is stored as "---", and the note below loses the spaces around it.
        b.header.po = "  ";
        b.header.notes[0] = " cash ";
        b.header.mode = FreightMode::plus;
        b.header.lorry.advance = rs("100");
        // A zero rate of its own keeps cumin out of the tax, which is therefore 12345 × 5 % =
        // 617.25 and not 5 % of 12845.
        b.lines[2].own_rate = Money();   // "Exempted"
        const SaveResult r = save(b, 40);
        // Three lines went in and two were written, since a line without an amount gets no row.
        QCOMPARE(r.rows, 2);
        const db::Rows rows = c().query("SELECT * FROM invoice_details_master WHERE invoice_number = 40 ORDER BY sr_no");
        QCOMPARE(int(rows.size()), 2);
        const db::Row& first = rows[0];
        // The first row written (grid line 1 had no amount) carries the totals and charges.
        QCOMPARE(first.money("ttl_amt"), rs("12845"));
        QCOMPARE(first.money("vat"), rs("617.25"));
        QCOMPARE(first.money("grnd_ttl"), r.totals.grand);
        // charges[1] is stored in the columns numbered 2.
        QCOMPARE(first.i64("hd2"), hamali);
        QCOMPARE(first.money("amt2"), rs("-1500"));
        QCOMPARE(first.text("prt2"), QString("Hamali Account"));
        // The second row holds a zero total, not NULL, while its tax and charge account are NULL.
        // A sum over the rows of the bill thus counts these figures once.
        QVERIFY(!rows[1].is_null("ttl_amt") && rows[1].money("ttl_amt").is_zero() && rows[1].is_null("hd2") &&
                rows[1].is_null("vat"));
        // These texts and references are repeated on both rows, the charge's printed name and
        // amount included, although its account and figure stand only on the first.
        for (const db::Row& row : rows) {
            QCOMPARE(row.i64("hid"), party);
            QCOMPARE(row.date("tranct_date"), QDate(2017, 6, 10));
            QCOMPARE(row.text("po_no"), QString("---"));
            QCOMPARE(row.text("n1"), QString("cash"));
            QCOMPARE(row.text("prt2"), QString("Hamali Account"));
            QCOMPARE(row.text("print_amt2"), QString(" - 1,500.00"));
            QCOMPARE(row.text("saletype"), QString("Local Sales"));
            QVERIFY(row.is_null("trantype"));
            // 0 stands for freight plus, the mode this bill was given.
            QCOMPARE(row.i64("frt_les"), qint64(0));
            QCOMPARE(row.text("hdprt"), QString(" Through Lorry No-KA25 1234"));
            QCOMPARE(row.text("lor_no"), QString("KA25 1234"));
            // A new bill records its user in entry_id and leaves edit_id NULL. The re-save further
            // down turns this round.
            QCOMPARE(row.i64("entry_id"), qint64(1));
            QVERIFY(row.is_null("edit_id"));
            QVERIFY(!row.is_null("billtime"));
        }
        // The weight is printed as quintals and kilograms: 1234.50 kg is 12 quintals and 34.50 kg.
        QCOMPARE(rows[0].text("print_row_wt"), QString("12-34.50"));
        // The description is joined to the item's name when there is one. Cumin was given none and
        // stands alone.
        QCOMPARE(rows[0].text("dr"), QString("Chilli-Bold"));
        QCOMPARE(rows[0].money("tax_rt"), rs("5"));
        QCOMPARE(rows[1].text("dr"), QString("Cumin"));
        QCOMPARE(rows[1].money("tax_rt"), Money());   // the line's own "Exempted" rate
        QCOMPARE(rows[0].text("in_words"), bill::words_print_text(r.totals.grand));
        // The digits are grouped in the Indian way, by two above the thousands.
        QCOMPARE(bill::amount_print_text(rs("1234567.5")), QString("12,34,567.50"));

        // Saved again as the recalled bill: the rows carry the editing user instead.
        save(b, 40, 40);
        // The rows are written anew by a re-save, so the user who first entered the bill is no
        // longer on them.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 40 AND edit_id = 1 AND "
                       "entry_id IS NULL"),
                 qint64(2));
    }

    void codes_by_kind_data()
    {
        QTest::addColumn<int>("kind");
        // The expected text is trantype, a bar and saletype, with "-" for a column that is NULL.
        QTest::addColumn<QString>("codes");
        QTest::newRow("C form") << 2 << "C|Insterstate Sales with C Form";
        QTest::newRow("H form") << 5 << "H|Insterstate Sales Against H Form";
        QTest::newRow("without C form") << 6 << "WC|Insterstate Sales Without C Form";
        QTest::newRow("cash sale") << 7 << "OT|-";
        QTest::newRow("E1") << 9 << "-|-";
        QTest::newRow("purchase return") << 11 << "-|Purchase Return";
    }
    void codes_by_kind()
    {
        QFETCH(int, kind);
        QFETCH(QString, codes);
        save(bill(kind, {line(chilli, "100", "1000")}), 41);
        const auto r = c().first("SELECT trantype, saletype FROM invoice_details_master WHERE invoice_number = 41");
        // NULL is told apart from an empty text here, because a stored empty text would otherwise
        // look the same as no code.
        const auto text = [&](const char* col) { return r->is_null(col) ? QString("-") : r->text(col); };
        QCOMPARE(text("trantype") + "|" + text("saletype"), codes);
    }

    // ---- Numbers ------------------------------------------------------------------------------

    // A GST bill holds its number whether it is told by its date after the VAT days (an
    // older row naming no GST kind) or by its GST kind (dated in the VAT days).
    void numbers_step_past_gst_bills_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("gst_type");
        QTest::newRow("dated in the GST days") << QDate(2017, 7, 10) << QString();
        QTest::newRow("GST kind in the VAT days") << QDate(2017, 6, 20) << QString("Local Sale");
    }
    void numbers_step_past_gst_bills()
    {
        QFETCH(QDate, date);
        QFETCH(QString, gst_type);
        // Puts 5 in the register as the largest number, so the next one would be 6 if nothing else
        // held it.
        save(bill(1, {line(chilli, "100", "1000")}), 5);
        // A GST bill of the firm holds 6.
        c().insert_row("invoice_details_master",
                       {{"fid", fx->fid}, {"invoice_number", 6}, {"tp", 1}, {"tranct_date", date}, {"hid", party},
                        {"gst_type", gst_type.isEmpty() ? db::Param() : db::Param(gst_type)}});
        // 6 is not in the register, only on a bill row, and is still passed over.
        QCOMPARE(next_number(c(), ctx(), 1), qint64(7));
        // Asked for kind 2 although the row is of kind 1: the number counts as used for the other
        // kind too.
        QVERIFY(number_used(c(), ctx(), 2, 6));
        // Without take_next the number is taken as the user's own choice, so a used one is refused
        // and not moved on.
        QCOMPARE(refusal_of([&] { save(bill(1, {line(chilli, "100", "1000")}), 6); }), QString(kNumberUsed));
        QCOMPARE(refusal_of([&] { save(bill(1, {line(chilli, "100", "1000")}), 0); }),
                 QString("Enter Valid Invoice Number. @txt_inv_no"));
        // A new bill still showing the proposal takes the next free number at the save.
        SaveRequest r;
        r.bill = bill(1, {line(chilli, "100", "1000")});
        r.number = 6;
        r.take_next = true;
        // The request asks for 6, which is held, and take_next lets the save go on to 7.
        QCOMPARE(save_bill(c(), ctx(), Family(), r).number, qint64(7));
        // Two screens showing one proposal both save: the second takes the next number.
        const qint64 proposal = next_number(c(), ctx(), 1);
        // Asking twice gives the same answer, because a proposal reserves nothing. A number is
        // taken only by a save.
        QCOMPARE(next_number(c(), ctx(), 1), proposal);
        r.number = proposal;
        QCOMPARE(save_bill(c(), ctx(), Family(), r).number, proposal);
        // The same request with its stale number goes in a second time and gets the number after
        // it. With the bills 5 and 7 saved above, the proposal is 8 and this save takes 9.
        QCOMPARE(save_bill(c(), ctx(), Family(), r).number, proposal + 1);
        // The cash sales keep their own series.
        QCOMPARE(next_number(c(), ctx(), 7), qint64(1));
        // Kind 11 also starts at 1, although it shares its register table with kind 1, which has
        // several numbers by now.
        QCOMPARE(next_number(c(), ctx(), 11), qint64(1));
    }

    // The next number past the register's largest (5) steps over the numbers GST lines hold,
    // wherever the run of them ends or breaks. Each held entry: its number, then "c" a
    // delivery challan's line, "o" another firm's, "d" dated in the GST days without a GST
    // kind, "v" dated in the VAT days without one; a number twice, a bill of two lines.
    void next_number_steps_past_the_held_numbers_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("by_kind");
        // Bill 5 is saved before the held rows go in, so the search begins at 6 in every case.
        QTest::addColumn<qint64>("next");
        // 7 and 8 are held but 6 is free, so the search stops at once and does not go past the
        // largest held number.
        QTest::newRow("the number after the largest free") << "7 8" << false << qint64(6);
        QTest::newRow("a run to the top") << "6 7 8 9" << false << qint64(10);
        // 6 and 7 are passed and 8 is free. The 9 and 10 beyond the gap do not matter.
        QTest::newRow("a gap in the run") << "6 7 9 10" << false << qint64(8);
        // A number held by two lines must advance the search by one step, not two: 6 6 7 7 8 leads
        // to 9.
        QTest::newRow("bills of several lines") << "6 6 7 7 8" << false << qint64(9);
        QTest::newRow("numbers below the largest") << "3 4 6" << false << qint64(7);
        // 7 is held by a challan alone and so counts as free, which makes it the answer once 6 is
        // passed.
        QTest::newRow("a challan holds none") << "6 7c 8" << false << qint64(7);
        QTest::newRow("another firm's holds none") << "6o 7" << false << qint64(6);
        QTest::newRow("VAT days without a GST kind hold none") << "6v 7" << false << qint64(6);
        QTest::newRow("GST days without a kind hold") << "6d 7" << false << qint64(8);
        // The same rows give 8 in the case above. With the switch on, only a row that names a GST
        // kind holds its number, so 6 is free.
        QTest::newRow("told by kind: GST days without a kind hold none") << "6d 7" << true << qint64(6);
        QTest::newRow("told by kind: a run to the top") << "6 7" << true << qint64(8);
    }
    void next_number_steps_past_the_held_numbers()
    {
        QFETCH(QString, held);
        QFETCH(bool, by_kind);
        QFETCH(qint64, next);
        save(bill(1, {line(chilli, "100", "1000")}), 5);
        for (const QString& entry : held.split(' ')) {
            // An entry ending in a digit has no mark and gets a null QChar, which matches none of
            // the letters tested below.
            const QChar mark = entry.back().isLetter() ? entry.back() : QChar();
            const qint64 number = (mark.isNull() ? entry : entry.chopped(1)).toLongLong();
            // Each mark changes one thing about an otherwise ordinary GST row: the firm, the kind,
            // or the date together with the missing GST kind. The firm's id plus 100 only has to
            // differ from the fixture's own.
            c().insert_row("invoice_details_master",
                           {{"fid", mark == 'o' ? fx->fid + 100 : fx->fid},
                            {"invoice_number", number},
                            {"tp", mark == 'c' ? 4 : 1},
                            {"tranct_date", mark == 'v' ? QDate(2017, 6, 20) : QDate(2017, 7, 10)},
                            {"hid", party},
                            {"gst_type", mark == 'd' || mark == 'v' ? db::Param() : db::Param("Local Sale")}});
        }
        Family fam;
        fam.gst_by_type = by_kind;
        QCOMPARE(next_number(c(), ctx(), fam, 1), next);
        // The opening of the screen finds its number by another call, and both must agree for the
        // same family.
        QCOMPARE(read_screen_start(c(), ctx(), fam, 1, false), next);
    }

    // The register is a set: a purchase return and a local sale of one number keep one
    // row, re-saves leave one, and removing one of them leaves the other's.
    void register_is_a_set()
    {
        // Kinds 1 and 11 keep separate bills under one number but share one register table.
        save(bill(1, {line(chilli, "100", "1000")}), 9);
        save(bill(11, {line(chilli, "100", "1000")}), 9);
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 9"), qint64(1));
        save(bill(11, {line(chilli, "100", "1200")}), 9, 9);
        save(bill(1, {line(chilli, "100", "1200")}), 9, 9);
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 9"), qint64(1));
        // The number is still in use by the local sale, so the entry must stay. It goes when the
        // last bill with that number is cancelled below.
        force_delete_bill(c(), ctx(), Family(), 11, 9);
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 9"), qint64(1));
        cancel_bill(c(), ctx(), Family(), 1, 9);
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 9"), qint64(0));
    }

    // Two copies on one server save new bills at once: each proposal read without the lock
    // is the same number, yet the saves take two.
    void two_copies_take_two_numbers()
    {
        // This needs two writers at the same moment, which is only tried on PostgreSQL.
        if (!fx->is_postgres()) QSKIP("two connections writing at once: the PostgreSQL run");
        const db::Target target = fx->db().link().target();
        const Bill b = bill(1, {line(chilli, "100", "1000")});
        // Taken once before the work is split up, so neither worker has to read the session's
        // books.
        const Context base = ctx();
        const int rounds = 5;
        // One vector for each worker. Neither writes to the other's, so they need no lock of their
        // own.
        std::vector<qint64> numbers[2], returns[2];
        const auto errors = run_two_workstations(target, "yb_vat", [&](int w, db::Connection& wc) {
            for (int i = 0; i < rounds; ++i) {
                SaveRequest r;
                r.bill = b;
                // The proposal may be out of date when the save begins, as the other worker can
                // take the number in between. take_next is what lets the save go on instead of
                // refusing.
                r.number = next_number(wc, base, 1);
                r.take_next = true;
                numbers[w].push_back(save_bill(wc, base, Family(), r).number);
                ReturnRequest rr;
                rr.bill = b;
                rr.bill.header.kind = 1;
                rr.bill.header.org_inv = "3";
                rr.bill.header.org_date = QDate(2017, 5, 1);
                // Returns have a number series of their own, so they are collected and checked
                // apart from the bills.
                rr.number = next_return_number(wc, base);
                rr.take_next = true;
                returns[w].push_back(save_return(wc, base, Family(), rr).number);
            }
        });
        // The errors are looked at first, since a worker that failed would also leave too few
        // numbers behind and hide the cause.
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> bills(numbers[0].begin(), numbers[0].end()), rets(returns[0].begin(), returns[0].end());
        bills.insert(numbers[1].begin(), numbers[1].end());
        rets.insert(returns[1].begin(), returns[1].end());
        // A set drops repeated values, so 10 entries from 2 × 5 saves mean that no number was
        // given twice.
        QCOMPARE(int(bills.size()), 2 * rounds);
        QCOMPARE(int(rets.size()), 2 * rounds);
        // The returns add nothing to this table, hence 10 rows and not 20.
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master"), qint64(2 * rounds));
    }

    // ---- Re-save, cancel, forced delete -----------------------------------------------------------

    // A save sends the number lock with everything it reads (its items and accounts, its
    // number, the voucher id), then its rows with COMMIT: two waits.
    void a_save_holds_the_number_lock_for_few_round_trips_data()
    {
        QTest::addColumn<bool>("sales_return");
        QTest::newRow("a new sale bill") << false;
        QTest::newRow("a new sales return") << true;
    }
    void a_save_holds_the_number_lock_for_few_round_trips()
    {
        // SQLite works inside the process, so there is no server to wait for and nothing to count.
        if (c().is_sqlite()) QSKIP("a round trip is a server's");
        QFETCH(bool, sales_return);
        const Bill b = reference(1);
        const auto save_one = [&](qint64 number) {
            if (sales_return) {
                save_ret(b, number);
                return;
            }
            SaveRequest r;
            r.bill = b;
            r.number = number;
            r.take_next = true;
            save_bill(c(), ctx(), Family(), r);
        };
        // The first save also creates accounts such as the goods and tax accounts. That happens
        // once, so it is done before the counting begins.
        save_one(1);   // the accounts made on first use
        const LockWaits w = lock_waits_of(c(), [&] { save_one(2); });
        // held_once gives an empty text when the waits are as they should be, and otherwise a text
        // that serves as the failure message.
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
    }

    void removals_touch_exactly_the_bill()
    {
        // A second firm in the same tables shows that the removals go by firm and not by number
        // alone.
        const qint64 other_firm = fx->add_firm("Other Firm", "Byadgi", false);
        // The bill 20, and what shares its number: a cash sale, another firm's bill, a bill of
        // the year before, a GST bill and its posting, and the party's cash receipt.
        save(reference(1), 20, 0, Family(), true);
        save(reference(7), 20);
        {
            // Only the firm is changed. The year stays the same, so nothing but the firm's id
            // tells the two bills apart.
            Context them = ctx();
            them.fid = other_firm;
            // Accounts belong to a firm, so the party and the two charge accounts are needed again
            // under the other firm before its bill can be saved.
            const qint64 their_party = seed::account("Ravi Traders", 1, 22, "Hubli", {}, other_firm);
            seed::account("Hamali Account", 3, 24, "Byadgi", {}, other_firm);
            seed::account("Discount Account", 3, 24, "Byadgi", {}, other_firm);
            Bill b = reference(1);
            b.header.hid = their_party;
            SaveRequest r;
            r.bill = b;
            r.number = 20;
            save_bill(c(), them, Family(), r);
        }
        // The dates of this row and the next lie on either side of the period from 1 April to 30
        // June 2017, which is the range the counts below use for the bill itself.
        c().insert_row("invoice_details_master", {{"fid", fx->fid}, {"invoice_number", 20}, {"tp", 1},
                                                   {"tranct_date", QDate(2017, 3, 20)}, {"hid", party}});
        c().insert_row("invoice_details_master", {{"fid", fx->fid}, {"invoice_number", 20}, {"tp", 1},
                                                   {"tranct_date", QDate(2017, 7, 20)}, {"hid", party}});
        seed::credit(QDate(2017, 7, 20), party, rs("100"), 0, {{"inv_no", 20}});
        seed::credit(QDate(2017, 3, 20), party, rs("100"), 0, {{"inv_no", 20}});
        // Counts all the neighbours that a removal must leave alone. It is run again after each
        // step and compared with the first result as a whole.
        const auto others = [&] {
            return QStringList{QString::number(rows_of(7, 20)),
                               QString::number(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 20 "
                                                     "AND fid = ?", {other_firm})),
                               QString::number(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 20 "
                                                     "AND fid = ? AND tranct_date NOT BETWEEN ? AND ?",
                                                     {fx->fid, QDate(2017, 4, 1), QDate(2017, 6, 30)})),
                               QString::number(count("SELECT count(*) FROM cash_book WHERE inv_no = 20 AND tp = 7")),
                               QString::number(count("SELECT count(*) FROM cash_book WHERE inv_no = 20 AND fid = ?",
                                                     {other_firm})),
                               QString::number(count("SELECT count(*) FROM cash_book WHERE inv_no = 20 AND fid = ? AND "
                                                     "tr_dt NOT BETWEEN ? AND ?",
                                                     {fx->fid, QDate(2017, 4, 1), QDate(2017, 6, 30)}))};
        };
        const QStringList before = others();
        // In order: lines of the cash sale, of the other firm and outside the period, then journal
        // rows of the same three. A reference bill has 2 lines and 8 postings, and 2 rows of each
        // sort lie outside the period.
        QCOMPARE(before, (QStringList{"2", "2", "2", "8", "8", "2"}));
        const auto mine = [&] {
            // Kind 1 leaves tp NULL, and entr_tp = 0 keeps out the cash receipt, which is counted
            // on its own.
            return count("SELECT count(*) FROM cash_book WHERE inv_no = 20 AND fid = ? AND tp IS NULL AND entr_tp = 0 "
                         "AND tr_dt BETWEEN ? AND ?",
                         {fx->fid, QDate(2017, 4, 1), QDate(2017, 6, 30)});
        };
        const auto receipt = [&] { return count("SELECT count(*) FROM cash_book WHERE inv_no = 20 AND entr_tp = 1"); };
        const auto mine_lines = [&] {
            return count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 20 AND tp = 1 AND fid = ? "
                         "AND tranct_date BETWEEN ? AND ?",
                         {fx->fid, QDate(2017, 4, 1), QDate(2017, 6, 30)});
        };
        QCOMPARE(mine(), qint64(8));
        QCOMPARE(receipt(), qint64(1));

        // A re-save replaces the bill alone; its receipt stays.
        Bill changed = reference(1);
        // With one line gone the bill has one row fewer but still 8 postings, because both lines
        // were chilli and had shared one goods posting.
        changed.lines.pop_back();
        save(changed, 20, 20);
        QCOMPARE(mine_lines(), qint64(1));
        QCOMPARE(mine(), qint64(8));
        // One voucher id shows that the old posting was removed. If it had stayed, there would be
        // two ids here.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 20 AND tp IS NULL AND fid = ? AND "
                       "entr_tp = 0 AND tr_dt BETWEEN ? AND ?",
                       {fx->fid, QDate(2017, 4, 1), QDate(2017, 6, 30)}),
                 qint64(1));
        QCOMPARE(receipt(), qint64(1));
        QCOMPARE(others(), before);

        // The cancel takes the bill, its posting and receipt; F8 on a number with nothing.
        cancel_bill(c(), ctx(), Family(), 1, 20);
        QCOMPARE(mine_lines(), qint64(0));
        QCOMPARE(mine(), qint64(0));
        QCOMPARE(receipt(), qint64(0));
        QCOMPARE(others(), before);
        // The bill 20 of the year before still holds the number in the register.
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 20 AND fid = ?", {fx->fid}), qint64(1));
        // The cash sale with the same number has its entry in a table of its own, which cancelling
        // kind 1 does not touch.
        QCOMPARE(count("SELECT count(*) FROM buying_bill_no_master WHERE bl_no = 20 AND fid = ?", {fx->fid}), qint64(1));
        // The rows left under number 20 belong to other kinds, firms or dates, so for this bill
        // there is nothing to remove, and both ways of removing say so.
        QCOMPARE(refusal_of([&] { cancel_bill(c(), ctx(), Family(), 1, 20); }), QString(kNoSuchBill));
        QCOMPARE(refusal_of([&] { force_delete_bill(c(), ctx(), Family(), 1, 20); }), QString(kNoSuchBill));
        force_delete_bill(c(), ctx(), Family(), 7, 20);
        QCOMPARE(rows_of(7, 20), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM buying_bill_no_master WHERE bl_no = 20 AND fid = ?", {fx->fid}), qint64(0));
    }

    // ---- Refusals ----------------------------------------------------------------------------------

    void refusals_write_nothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("GST date") << "date 01-07-2017" << kRaiseInGst;
        QTest::newRow("number used") << "number 3" << kNumberUsed;
        QTest::newRow("party not saved") << "party" << "Select Saved Account. @txt_party_nm";
        // Two unknown accounts are put in, at index 2 and index 4. The refusal names the first of
        // them, counted from 1, as txt_prt3.
        QTest::newRow("charge account") << "charge" << "Select Account For Expences.  @txt_prt3";
        QTest::newRow("delivery from") << "from" << "Enter Delivery From @txt_from";
        QTest::newRow("delivery to") << "to" << "Enter Delivery To @txt_to";
        QTest::newRow("order by") << "ord_by" << "Enter Order By @txt_ord_by";
        QTest::newRow("lorry number") << "lorry" << "Enter Lorry Number @txt_l_no";
        QTest::newRow("outside the year") << "date 30-03-2017" << "Sorry ,Date not in the Transaction Period @txt_date";
        QTest::newRow("freight without option") << "freight" << "Please Select Lorry Frieght Plus or Less";
        QTest::newRow("unknown item") << "item" << kInvalidItem;
        QTest::newRow("no amount") << "no amount" << "Enter The Items Of This Bill.";
        QTest::newRow("total not above 0") << "negative" << "The Bill Total Must Be Above Zero.";
    }
    void refusals_write_nothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        // Holds number 3 for the case of a used number. It is present in the other cases too,
        // which is why the register is expected to have one row at the end and not none.
        c().insert_row("sale_bill_no_master", {{"bl_no", 3}, {"fid", fx->fid}});
        Bill b = bill(1, {line(chilli, "100", "1000")});
        qint64 number = 50;
        // The text after "date " is the date itself, so two table rows share this branch: one
        // after the VAT days and one before the year begins.
        if (change.startsWith("date")) b.header.date = QDate::fromString(change.mid(5), "dd-MM-yyyy");
        if (change == "number 3") number = 3;
        if (change == "party") b.header.hid = 0;
        if (change == "charge") {
            b.header.charges[2] = {"No Such Account", rs("-25")};
            b.header.charges[4] = {"Nor This", rs("5")};
        }
        if (change == "from") b.header.from = "  ";
        if (change == "to") b.header.to.clear();
        if (change == "ord_by") b.header.ord_by.clear();
        if (change == "lorry") b.header.lorry.lorry_number = " ";
        // An amount in the freight box while the mode is none leaves open whether to add it or
        // take it off.
        if (change == "freight") b.header.freight_box = rs("10");
        // An id that is not in the item table, while the line still has a name and an amount.
        if (change == "item") b.lines[0].it_id = 999;
        if (change == "no amount") b.lines[0].rate = Money();
        // 100 × -1000 / 100 = -1000 is an amount, so this reaches the check of the total and not
        // the one for a bill without items.
        if (change == "negative") b.lines[0].rate = rs("-1000");
        QCOMPARE(refusal_of([&] { save(b, number); }), refusal);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master"), qint64(1));
        // Saving makes a goods account when there is none, so a refused save must not leave one
        // behind either.
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm LIKE '%Purchase and Sales A/c'"), qint64(0));
    }

    // A save that fails part-way (here a column the variant names that the table lacks)
    // leaves the stored bill whole, and a new bill takes no number.
    void failing_save_leaves_the_bill()
    {
        save(reference(1), 60);
        const QStringList stored = journal("b.inv_no = ?", {60});
        Family broken;
        // The hook adds a column the table does not have, so the failure comes from the database
        // while the rows are being written and not from the checks before it.
        broken.extra_columns = [](const Bill&, const Line&, Columns& row) { row.push_back({"no_such_column", 1}); };
        QVERIFY(refusal_of([&] { save(reference(1), 60, 60, broken); }).startsWith("db: "));
        QCOMPARE(rows_of(1, 60), qint64(2));
        // The journal is compared as well as the rows, since a re-save replaces both and must
        // restore both when it fails.
        QCOMPARE(journal("b.inv_no = ?", {60}), stored);
        QVERIFY(refusal_of([&] { save(reference(1), 61, 0, broken); }).startsWith("db: "));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = 61"), qint64(0));
        // The account was made by the first save. The failed ones have neither removed it nor made
        // another.
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'VAT Account'"), qint64(1));
        // The hook's columns go on every row.
        Family variant;
        variant.extra_columns = [](const Bill&, const Line& l, Columns& row) { row.push_back({"onr", "export " + l.item}); };
        // Both lines are chilli, and each gets the text made from its own line, hence the count of
        // 2.
        save(reference(1), 62, 0, variant);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 62 AND onr = 'export Chilli'"),
                 qint64(2));
    }

    // ---- Cash receipt -----------------------------------------------------------------------------------

    void cash_receipt_replaces_its_own()
    {
        save(reference(7), 70, 0, Family(), true);
        Bill again = reference(7);
        // Insurance of 100 instead of 50 raises the total from 15615 to 15665, so the amount shows
        // which of the two saves the receipt comes from.
        again.header.insurance = rs("100");
        save(again, 70, 70, Family(), true);
        // A list of one entry also proves that the first receipt is gone and not merely followed
        // by a second.
        QCOMPARE(journal("b.inv_no = ? AND b.entr_tp = 1", {70}), QStringList{"Ravi Traders Cr 15665.00"});
        const auto r = c().first("SELECT q_id, prt, tp, debit FROM cash_book WHERE inv_no = 70 AND entr_tp = 1");
        // The receipt is a single credit outside any voucher. It has no kind in tp either, even
        // though the bill is of kind 7, so it is found by number and entr_tp.
        QVERIFY(r->is_null("q_id") && r->is_null("tp") && r->is_null("debit"));
        QCOMPARE(r->text("prt"), QString("Cash Sales. Inv No -70"));
        // The save tells the receipt's key, alone and within a caller's transaction.
        const auto receipt_key = [&] {
            // Each re-save may write a new receipt row, so the key is read again after every save.
            return c().scalar("SELECT sr_no FROM cash_book WHERE inv_no = 70 AND entr_tp = 1").toLongLong();
        };
        qint64 told = save(again, 70, 70, Family(), true).receipt;
        QCOMPARE(told, receipt_key());
        {
            // The save runs inside a transaction that the caller has begun and commits. The key it
            // tells must still be that of the stored row.
            db::Transaction tx(c());
            told = save(again, 70, 70, Family(), true).receipt;
            tx.commit();
        }
        QCOMPARE(told, receipt_key());
        // A refused save writes no receipt.
        Bill refused = reference(7);
        // Delivery To is one of the fields the save requires, so this save is refused before
        // anything is replaced and the receipt of the last good save stays.
        refused.header.to.clear();
        QVERIFY(!refusal_of([&] { save(refused, 70, 70, Family(), true); }).isEmpty());
        QCOMPARE(journal("b.inv_no = ? AND b.entr_tp = 1", {70}), QStringList{"Ravi Traders Cr 15665.00"});
    }

    // ---- Sales returns ----------------------------------------------------------------------------------------

    void return_vouchers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("tax_account");
        QTest::addColumn<QString>("reg_type");
        QTest::addColumn<QString>("grand");
        QTest::newRow("VAT return") << 1 << "" << "VAT Account" << "LSR" << "10400.00";
        QTest::newRow("with 500 of charges") << 1 << "500" << "VAT Account" << "LSR" << "10900.00";
        QTest::newRow("C-form return, charge -12.50") << 2 << "-12.50" << "C.S.T Account" << "CSR" << "10387.50";
        QTest::newRow("H-form return") << 3 << "" << "C.S.T Account" << "HSR" << "10400.00";
    }
    void return_vouchers()
    {
        QFETCH(int, kind);
        QFETCH(QString, charge);
        QFETCH(QString, tax_account);
        QFETCH(QString, reg_type);
        QFETCH(QString, grand);
        // 500 × 1500 / 100 = 7500 and 100 × 2500 / 100 = 2500 make 10000, and 4 % tax makes 10400.
        // The charge of 500 brings that to 10900, and the one of -12.50 to 10387.50.
        Bill b = bill(kind, {line(chilli, "500", "1500"), line(cumin, "100", "2500")}, "4");
        if (!charge.isEmpty()) b.header.charges[1] = {"Hamali Account", rs(charge.toLatin1())};
        const SaveResult r = save_ret(b, 4);
        QCOMPARE(r.totals.grand.to_string(2), grand);
        // The sides are the reverse of a sale: goods and tax are debits and the party is the
        // credit. Different items get a posting each.
        QStringList expected{"Chilli Purchase and Sales A/c Dr 7500.00", "Cumin Purchase and Sales A/c Dr 2500.00",
                             tax_account + " Dr 400.00"};
        if (charge == "500") expected << "Hamali Account Dr 500.00";
        // A negative charge changes sides and is written as a positive amount, since a column
        // holds the size and the side gives the sign.
        if (charge == "-12.50") expected << "Hamali Account Cr 12.50";
        expected << "Ravi Traders Cr " + grand;
        QCOMPARE(journal("b.sr_inv_no = '4'", {}), expected);
        QCOMPARE(unbalance(r.q_id), Money());
        // A return is found by sr_inv_no. With inv_no and tp left NULL it cannot be mistaken for a
        // sale bill that has the same number.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE sr_inv_no = '4' AND (inv_no IS NOT NULL OR tp IS NOT NULL)"),
                 qint64(0));
        // This wording stands on the two goods lines and the tax line only. The party's line has
        // the other spelling, checked below, and both are compared as they are stored.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE sr_inv_no = '4' AND prt = 'Sales Return Inv No-4'"), qint64(3));
        // The returned quantity is kept in trading_pq, whereas a sale uses trading_sq.
        const auto goods = c().first("SELECT trading_pq FROM cash_book WHERE sr_inv_no = '4' AND it_id = ? AND debit IS "
                                     "NOT NULL",
                                     {cumin});
        QCOMPARE(goods->dbl("trading_pq"), 100.0);
        const auto p = c().first("SELECT * FROM cash_book WHERE sr_inv_no = '4' AND hd_id = ?", {party});
        QCOMPARE(p->text("type_in_reg"), reg_type);
        QCOMPARE(p->money("sr_basic_value"), rs("10000"));
        QCOMPARE(p->money("sr_tax"), rs("400"));
        // What is left after goods and tax: 500, -12.50 or 0. The same figure is in p_reg as
        // expns.
        QCOMPARE(p->money("others"), rs(grand.toLatin1()) - rs("10400"));
        QCOMPARE(p->i64("it_id"), cumin);
        QCOMPARE(p->i64("org_inv"), qint64(7));
        QCOMPARE(p->text("prt"), QString("Salse Return Inv No-4"));
        const auto reg = c().first("SELECT * FROM p_reg WHERE billno = 4");
        // Returns are stored under the kind plus 10, so kind 1 becomes 11 and kind 3 becomes 13.
        QCOMPARE(reg->i64("tp"), qint64(kind + 10));
        QCOMPARE(reg->money("sls_ret_val"), rs("10000"));
        QCOMPARE(reg->money("sls_ret_tax"), rs("400"));
        QCOMPARE(reg->money("expns"), rs(grand.toLatin1()) - rs("10400"));
        QCOMPARE(reg->money("ttl"), rs(grand.toLatin1()));
        QCOMPARE(reg->date("org_dt"), QDate(2017, 5, 2));
        const db::Rows rows = c().query("SELECT * FROM sales_return_master WHERE invoice_number = 4 ORDER BY sr_no");
        QCOMPARE(int(rows.size()), 2);
        for (const db::Row& row : rows) {
            QCOMPARE(row.i64("tp"), qint64(kind + 10));
            // Every row of a return carries the total, so it must not be summed over the rows.
            QCOMPARE(row.money("grnd_ttl"), rs(grand.toLatin1()));
            QCOMPARE(row.money("tax_rt"), rs("4"));
            QCOMPARE(row.dbl("org_inv"), 7.0);
        }
        // The line was given no description, and the item's name is stored in its place.
        QCOMPARE(rows[0].text("des"), QString("Chilli"));
    }

    void return_checks_and_freight()
    {
        Bill b = bill(1, {line(chilli, "100", "1000")});
        // An amount in the box with no mode chosen is refused for a return just as for a sale. It
        // is cleared again before the next check, so that each refusal has one cause.
        b.header.freight_box = rs("50");
        QCOMPARE(refusal_of([&] { save_ret(b, 5); }), QString("Please Select Lorry Frieght Plus or Less"));
        b.header.freight_box = Money();
        b.header.hid = 0;
        QCOMPARE(refusal_of([&] { save_ret(b, 5); }), QString("Select Saved Account. @txt_party_nm"));
        b.header.hid = party;
        b.header.date = QDate(2017, 3, 1);
        QCOMPARE(refusal_of([&] { save_ret(b, 5); }),
                 QString("Sorry ,Original Date not in the Transaction Period @txt_date"));
        QCOMPARE(count("SELECT count(*) FROM sales_return_master"), qint64(0));
        b.header.date = QDate(2017, 6, 10);
        b.header.mode = FreightMode::less;
        b.header.lorry.freight = rs("50");
        save_ret(b, 5);
        // The freight of a return is a credit, where a sale with freight less has a debit. The
        // party's own line is left out by its account.
        QCOMPARE(journal("b.sr_inv_no = '5' AND b.prt = 'Salse Return Inv No-5' AND b.hd_id <> ?", {party}),
                 QStringList{"Lorry Frieght Account Cr 50.00"});
        QCOMPARE(refusal_of([&] { save_ret(b, 5); }), QString(kNumberUsed));
        // The number is refused to the same party only, because a return is known by party and
        // number together.
        b.header.hid = party_b;
        save_ret(b, 5);   // another party may take the number
    }

    // A recalled return saved again after its party was changed goes by the identity it was
    // recalled with; a GST credit note of the number stays, and counts for no number.
    void return_resave_by_identity()
    {
        // tp 200 lies outside the range of these returns. One credit note has the very party and
        // number used below, and the other has a number far ahead of the series.
        c().insert_row("sales_return_master", {{"fid", fx->fid}, {"hid", party}, {"invoice_number", 5}, {"tp", 200},
                                                {"tranct_date", QDate(2017, 8, 1)}});
        c().insert_row("sales_return_master", {{"fid", fx->fid}, {"hid", party}, {"invoice_number", 90}, {"tp", 200},
                                                {"tranct_date", QDate(2017, 8, 1)}});
        // Neither 5 nor 90 counts, so the series still begins at 1. Once the return 5 is saved,
        // the next is 6.
        QCOMPARE(next_return_number(c(), ctx()), qint64(1));
        save_ret(bill(1, {line(chilli, "100", "1000")}), 5);
        QCOMPARE(next_return_number(c(), ctx()), qint64(6));
        const auto stored = load_return(c(), ctx(), Family(), party, 5);
        QVERIFY(stored);
        QCOMPARE(stored->bill.header.org_inv, QString("7"));
        Bill moved = stored->bill;
        moved.header.hid = party_b;
        // The old party goes in as the recalled identity while the bill names the new one. Looking
        // for the new party's return 5 would find nothing, and the old rows would stay.
        save_ret(moved, 5, ReturnId{party, 5});
        QCOMPARE(count("SELECT count(*) FROM sales_return_master WHERE hid = ? AND tp = 11", {party}), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sales_return_master WHERE hid = ? AND tp = 11", {party_b}), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM sales_return_master WHERE tp = 200"), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE sr_inv_no = '5' AND hd_id = ?", {party}), qint64(0));
        // One voucher is left under the number, now for the new party, so the old one was replaced
        // and not added to.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE sr_inv_no = '5'"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM p_reg WHERE billno = 5"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM p_reg WHERE billno = 5 AND hd_id = ?", {party_b}), qint64(1));
        // After the move, the return is reached through its new party.
        cancel_return(c(), ctx(), Family(), ReturnId{party_b, 5});
        QCOMPARE(count("SELECT count(*) FROM sales_return_master WHERE tp <> 200"), qint64(0));
        // The whole journal is empty, not only this number, since the credit notes above were put
        // in as rows without postings.
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM p_reg"), qint64(0));
        QCOMPARE(refusal_of([&] { cancel_return(c(), ctx(), Family(), ReturnId{party_b, 5}); }), QString(kNoSuchBill));
    }

    // ---- Recall ------------------------------------------------------------------------------------------------

    void recall_reads_the_vat_days_only()
    {
        Bill b = reference(1);
        b.header.address[0] = "Godown 4";
        save(b, 80);
        save(bill(7, {line(chilli, "100", "1000")}), 80);
        // Kind 6 has this number only in July 2017, after the VAT days. It must therefore be
        // missing from the kinds found, and loading it gives nothing.
        c().insert_row("invoice_details_master", {{"fid", fx->fid}, {"invoice_number", 80}, {"tp", 6},
                                                   {"tranct_date", QDate(2017, 7, 20)}, {"hid", party}});
        QCOMPARE(kinds_of_number(c(), ctx(), Family(), 80), (std::vector<int>{1, 7}));
        const auto s = load_bill(c(), ctx(), Family(), 1, 80);
        QVERIFY(s);
        QCOMPARE(s->party_name, QString("Ravi Traders"));
        QCOMPARE(s->bill.header.address[0], QString("Godown 4"));
        // The stored tax comes back as the kept tax, so working the bill out again uses 750 as
        // saved and does not compute it afresh from the lines.
        QCOMPARE(*s->bill.header.kept_tax, rs("750"));
        QCOMPARE(s->bill.header.mode, FreightMode::less);
        QCOMPARE(s->bill.header.charges[1].head, QString("Hamali Account"));
        // The minus sign survives the storing, which the total of 15615 depends on.
        QCOMPARE(s->bill.header.charges[2].amount, rs("-10"));
        QCOMPARE(int(s->bill.lines.size()), 2);
        QCOMPARE(s->bill.lines[1].rate, rs("2500"));
        QVERIFY(s->bill_time.isValid());
        // Loaded and worked out again, the bill's figures are what was saved.
        QCOMPARE(bill_totals(s->bill, false).grand, rs("15615"));
        QVERIFY(!load_bill(c(), ctx(), Family(), 6, 80));
        // One number for two stored lines: the list has an entry for each bill and not for each
        // row.
        QCOMPARE(save_all_numbers(c(), ctx(), Family(), 1), std::vector<qint64>{80});
        QCOMPARE(stored_rates(c(), ctx(), Family(), 1, 80, QDate(2017, 6, 10)), std::vector<std::optional<Money>>{rs("5")});
    }
    // Copies A and B on their own connections recall one stored bill (or sales return); A
    // then changes it, cancels it, leaves it or saves another, and B saves its copy again
    // as recalled: refused after A's save or cancel (rows and journal as A left them), else
    // saved, and saved again after that; A, still at the revision it recalled, is then
    // refused.
    void saved_again_after_another_copy_data()
    {
        QTest::addColumn<bool>("sales_return");
        QTest::addColumn<QString>("elsewhere");  // change, cancel, nothing, another
        QTest::addColumn<QString>("refusal");
        // The number comes before these texts, and "Bill No" or "Sales Return No" before that, so
        // bills and returns share them.
        const QString changed = " Was Changed On Another Computer After It Was Opened: Open It Again.";
        const QString deleted = " Was Deleted On Another Computer After It Was Opened.";
        QTest::newRow("bill changed") << false << "change" << "Bill No 5" + changed;
        QTest::newRow("bill cancelled") << false << "cancel" << "Bill No 5" + deleted;
        QTest::newRow("bill left alone") << false << "nothing" << "";
        QTest::newRow("another bill saved") << false << "another" << "";
        QTest::newRow("return changed") << true << "change" << "Sales Return No 5" + changed;
        QTest::newRow("return cancelled") << true << "cancel" << "Sales Return No 5" + deleted;
        QTest::newRow("return left alone") << true << "nothing" << "";
    }
    void saved_again_after_another_copy()
    {
        QFETCH(bool, sales_return);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        // A second connection to the same database plays copy B, while the fixture's own
        // connection is copy A.
        db::Connection other("yb_copy_b", c().link().target(), false);
        const ReturnId id{party, 5};
        const QString table = sales_return ? "sales_return_master" : "invoice_details_master";
        if (sales_return) save_ret(bill(1, {line(chilli, "500", "2000")}), 5);
        else save(bill(1, {line(chilli, "500", "2000")}), 5);
        // Both calls return the same type, so the rest of the test need not know which of the two
        // documents it works on.
        const auto open = [&](db::Connection& on) {
            return sales_return ? load_return(on, ctx(), Family(), party, 5) : load_bill(on, ctx(), Family(), 1, 5);
        };
        // Both copies must be read before either saves, or they would not start from the same
        // revision.
        const std::optional<StoredBill> a = open(c()), b = open(other);
        QVERIFY(a && b);
        // The revision is passed in by the caller instead of being read here, as a fresh read
        // would always match and hide the conflict. That is also why the helpers save and save_ret
        // are not used for it.
        const auto save_again = [&](db::Connection& on, const StoredBill& s, qint64 revision) {
            if (sales_return) {
                ReturnRequest r;
                r.bill = s.bill;
                r.number = 5;
                r.recalled = id;
                r.revision = revision;
                return save_return(on, ctx(), Family(), r);
            }
            SaveRequest r;
            r.bill = s.bill;
            r.number = 5;
            r.recalled = 5;
            r.revision = revision;
            return save_bill(on, ctx(), Family(), r);
        };
        if (elsewhere == "change") {
            // Works on a copy and leaves a as it was recalled, because a is saved again later at
            // its old revision.
            StoredBill more = *a;
            more.bill.lines.push_back(line(cumin, "100", "3000"));
            save_again(c(), more, a->revision);
        } else if (elsewhere == "cancel") {
            if (sales_return) cancel_return(c(), ctx(), Family(), id);
            else cancel_bill(c(), ctx(), Family(), 1, 5);
        } else if (elsewhere == "another") {
            // A bill with another number must not disturb bill 5, so B's save is expected to go
            // through.
            save(bill(1, {line(cumin, "100", "3000")}), 6);
        }
        // Taken after A's step and before B's, so a refused save of B can be shown to have changed
        // nothing.
        const QStringList rows = table_rows(c(), table), journal = table_rows(c(), "cash_book");

        SaveResult saved;
        // An empty text means that the save was not refused, so one comparison covers both
        // outcomes.
        QCOMPARE(refusal_of([&] { saved = save_again(other, *b, b->revision); }), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(table_rows(c(), table), rows);
            QCOMPARE(table_rows(c(), "cash_book"), journal);
            return;
        }
        // B's first save moved the revision on, so a second one has to use the revision that save
        // returned, not b's.
        QCOMPARE(refusal_of([&] { save_again(other, *b, saved.revision); }), QString());
        // Now A is the one with the old revision and is refused, even though B saved the same
        // lines again.
        QCOMPARE(refusal_of([&] { save_again(c(), *a, a->revision); }),
                 (sales_return ? "Sales Return No 5" : "Bill No 5") +
                     QString(" Was Changed On Another Computer After It Was Opened: Open It Again."));
    }

    // Two copies that recalled bill 5 save it again at the same instant: one is stored,
    // the other refused; the bill keeps one voucher.
    void saved_again_by_two_copies_at_once()
    {
        save(bill(1, {line(chilli, "500", "2000")}), 5);
        const std::optional<StoredBill> opened = load_bill(c(), ctx(), Family(), 1, 5);
        QVERIFY(opened);
        // The two changes differ, one adding cumin and the other more chilli, so the stored rows
        // show whose save went in.
        std::array<Bill, 2> bills{opened->bill, opened->bill};
        bills[0].lines.push_back(line(cumin, "100", "3000"));
        bills[1].lines.push_back(line(chilli, "50", "2100"));
        const Context x = ctx();
        const auto refused = saves_on_two_workstations(fx->db().link().target(), "yb_again", [&](int w, db::Connection& wc) {
            SaveRequest r;
            r.bill = bills[size_t(w)];
            r.number = 5;
            r.recalled = 5;
            // Both send the same revision. The first save to get through changes it, which leaves
            // the other out of date.
            r.revision = opened->revision;
            save_bill(wc, x, Family(), r);
        });
        const QString changed = "Bill No 5 Was Changed On Another Computer After It Was Opened: Open It Again.";
        // Which copy wins depends on timing, so either is accepted, but exactly one must be
        // refused and with this very text.
        QVERIFY2((refused[0].isEmpty() && refused[1] == changed) || (refused[1].isEmpty() && refused[0] == changed),
                 qPrintable(refused[0] + " / " + refused[1]));
        // Both versions have two lines, so two rows are right whichever won. Four would mean that
        // both were stored.
        QCOMPARE(rows_of(1, 5), qint64(2));
        // The cumin line is there only if the first copy was the one not refused, so the stored
        // lines must agree with the answers given.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 5 AND it_id = ?", {cumin}),
                 qint64(refused[0].isEmpty() ? 1 : 0));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 5 AND entr_tp = 0"), qint64(1));
    }
};

// Runs with a core application and no window system, so these tests need no display.
QTEST_GUILESS_MAIN(TstVatBillStore)
#include "tst_vat_bill_store.moc"
