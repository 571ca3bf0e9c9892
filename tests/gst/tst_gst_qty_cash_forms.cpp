/*
 * Qt Test runs the private slots in turn against one fixture database, and init empties and
 * refills the items, states and parties before a slot or data row starts. A slot opens a screen,
 * sends keys to its boxes, then compares what the boxes show with what the tables hold. Questions,
 * messages and printed reports go through ui::seam(): answers are queued before the key or click
 * that asks, and the seam is reset before a step whose messages or reports are to be read by
 * position. Some slots skip the typing and store a bill through save_bill, so that recall, layout
 * and printing are tested apart from entry.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "screens/gst/debit_note/frm_gst_debit_note.h"
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "screens/gst/service_bill/frm_gst_service_bill.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/gst_screens.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace gst_bill;

// The quantity bill and the counter cash bill driven by their keys on the fixture's
// database: typed, saved, printed, recalled, edited, saved again and cancelled, with
// their refusals, modes and lists.
class TstGstQtyCashForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Ids given by the database to the rows init inserts, so they change from one test to the next
    // and have to be read from here, not written as numbers in a query.
    qint64 chilli = 0, cumin = 0, party_local = 0, party_goa = 0, supplier = 0, hamali = 0;

    // Dereferences fx, so it may be called only between initTestCase and cleanupTestCase.
    db::Connection& c() { return fx->db(); }
    // The result is a qint64, which is why the expected counts are written qint64(n): both sides
    // of QCOMPARE then have one type.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    Money money(const QString& sql, const db::Params& p = {}) { return Money::from_db(c().scalar(sql, p)); }
    QStringList report_names()
    {
        // One entry for a printed report, in printing order, gathered since the last reset of the
        // seam. Three copies of one design therefore give the same name three times, and a test
        // that counts prints has to reset first.
        QStringList out;
        for (const ui::ShownReport& r : ui::seam().reports) out << r.name;
        return out;
    }
    // A voucher kind's posting rows, in the order written.
    QStringList posting_rows(const QString& vochtype)
    {
        // Filters on vochtype, so it suits the quantity bill's vouchers. The cash bill's rows
        // carry no vochtype and are picked by inv_no in cash_bill_by_keys instead.
        return journal_rows(c(), "b.vochtype = ? AND b.entr_tp = 0", {vochtype});
    }
    // A cash line by its item code: quantity a box, boxes and rate, no discount.
    void type_cash_line(frm_gst_cash_sales* f, const QString& code, const QString& bagwt, const QString& bags,
                        const QString& rate)
    {
        // The keys go to named boxes, whatever box has the focus, so this helper fills in a line
        // but does not check the order of entry; cash_bill_by_keys does that step by step.
        f->txt_sno->setFocus();
        QTest::keyClicks(f->txt_sno, code);
        key(f->txt_sno, Qt::Key_Return);
        QTest::keyClicks(f->txt_bagwt, bagwt);
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, bags);
        key(f->txt_bags, Qt::Key_Return);
        QTest::keyClicks(f->txt_rate, rate);
        key(f->txt_rate, Qt::Key_Return);
        // With the percent left empty, Enter here moves on to the discount amount, and the Enter
        // there adds the line. With a percent typed, this first Enter would already add it.
        key(f->txt_disc_perc, Qt::Key_Return);
        key(f->txt_disc_amt, Qt::Key_Return);
    }

    frm_gst_sale_only_qty* open_qty(bool purchase)
    {
        // The side has to be set before the bill is shown. Called again while the screen is open,
        // as debit_note_and_supplier_bills does, this starts a new bill of the other side on it.
        app_state().qty_form_mode = purchase;
        show_quantity_bill();
        auto* f = forms::find<frm_gst_sale_only_qty>();
        // QApplication::focusWidget() answers for the active window, so without this the focus
        // checks of the helpers below could find no widget at all.
        QApplication::setActiveWindow(f);
        return f;
    }
    // Party and date by keys; the focus then stands in the item box.
    void type_header(frm_gst_sale_only_qty* f, const QString& party)
    {
        choose_from_list(f->txt_party_nm, f->lst_nms, party);
        // A QCOMPARE that fails inside a helper returns from the helper only. The calling test
        // goes on, so later failures may be mere consequences of this one.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_date));
        type_into(f->txt_date, "10072017");
        // On the sales side the next box is the item. On the purchase side Enter leads to
        // txt_inv_no, where the supplier's number is keyed, so purchase tests move the focus to
        // the item themselves before calling type_line.
        key(f->txt_date, Qt::Key_Return);
    }
    // A line by keys: item, quantity, rate, a discount percent and a description.
    void type_line(frm_gst_sale_only_qty* f, const QString& item, const QString& qty, const QString& rate,
                   const QString& disc_perc = QString(), const QString& des = QString())
    {
        // The checks between the keys fix the order of entry: item, quantity, rate, discount
        // percent, discount amount, description. A caller must have the focus in the item box
        // already.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        choose_from_list(f->txt_item, f->lst_it_nms, item);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_wt));
        QTest::keyClicks(f->txt_wt, qty);
        key(f->txt_wt, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        QTest::keyClicks(f->txt_rate, rate);
        key(f->txt_rate, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_disc_perc));
        // Without a percent no key is sent and Enter passes through the empty box.
        if (!disc_perc.isEmpty()) QTest::keyClicks(f->txt_disc_perc, disc_perc);
        key(f->txt_disc_perc, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_disc_amt));
        key(f->txt_disc_amt, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_descr));
        if (!des.isEmpty()) QTest::keyClicks(f->txt_descr, des);
        // Enter in the description is what puts the line into the grid. Before it the figures
        // stand in the boxes alone.
        key(f->txt_descr, Qt::Key_Return);
    }

    // A screen of the family by the name a test row gives it ("goods", "service", "note",
    // "quantity"), its family and the document its bills are.
    static Family family_of(const QString& screen)
    {
        // A name that is none of the three, "goods" among them, gives the default Family, the one
        // of the goods bill. A misspelt screen name would thus test the goods bill without an
        // error.
        return screen == "quantity" ? gst_quantity_bill_family()
               : screen == "service" ? gst_service_bill_family()
               : screen == "note"    ? gst_debit_note_family()
                                     : Family();
    }
    // A one-line bill of the screen stored by its writer under number 1.
    void store_bill(const QString& screen, const Header& h, const Line& l)
    {
        // Stores the bill without opening a screen, so a recall test fails for the recall and not
        // for the typing. The number is fixed, so a test can store one bill this way and then
        // recall it by typing 1.
        const Family fam = family_of(screen);
        SaveRequest r;
        r.bill.header = h;
        r.bill.lines = {l};
        r.number = 1;
        // The quantity bill's document is made from its voucher kind, here Sales, while the other
        // screens take theirs from the family through doc_of. Both have to match what the screen
        // looks for when it recalls.
        save_bill(c(), Context::of(session_books()), fam,
                  screen == "quantity" ? voucher_doc(fam, false, "Sales", false) : doc_of(fam, false, false), r);
    }
    // Returns the base class of the screens, so one test body serves them all. Names fall through
    // to the sale bill just as family_of falls through to its family; the two have to be kept in
    // step when a screen is added.
    gst_bill_template* open_screen(const QString& screen)
    {
        if (screen == "quantity") return open_qty(false);
        if (screen == "service") return show_gst_screen<frm_gst_service_bill>();
        if (screen == "note") return show_gst_screen<frm_gst_debit_note>();
        return show_gst_screen<frm_gst_sale_bill>();
    }

    // The longest account name the seeded masters hold, as a charge line's account.
    QString seed_charge_account()
    {
        const QString name = "Food Grains(Exempted) Purchase And Sales A/c";
        // Looks for the name before seeding it, because screens_fit_with_the_longest_names calls
        // this twice: once to store the charge and once for the text to expect. The second call
        // finds the account and adds nothing.
        if (!c().first("SELECT 1 FROM head_master WHERE hd_nm = ?", {name})) seed::account(name, 3, 9);
        return name;
    }

private slots:
    // Runs once before the tests. When a check in here fails, Qt Test runs none of the test slots,
    // so a missing fixture or missing report designs do not show up as a string of unrelated
    // failures.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"GST_*.json", "pro_*.json", "bill_list.json"}));
    }
    // Qt Test calls this after the cleanup of the last test, so the screens are unloaded before
    // the database they read goes away.
    void cleanupTestCase() { fx.reset(); }
    // Runs before a slot and again before a data row of it, so the rows of one slot do not see
    // each other's bills.
    void init()
    {
        seed::begin_test(fx->fid);
        // The states and items are inserted again below. Without the clearing they would pile up,
        // and a name typed into a list could match several items.
        seed::clear_tables({"item_master", "profarma_master", "states", "qntr_master", "stock_book"});
        // The cash tests point the session at a year around today, so the fixture's own year is
        // put back here.
        session().current_yr_id = fx->yr_id;
        begin_gst_screen_test(*fx);
        // An empty function in place of the dashboard link: a screen that goes back to the
        // dashboard calls it and nothing opens.
        road_links().dashboard = [] {};
        set_all_rights(true);
        // These two session flags outlive a test. sales_bill_by_keys turns the first on and the
        // cash tests turn the second off, so both are set again here and not left to the order of
        // the slots.
        session().tax_inclusive_rates = false;
        session().qty_billing = true;
        c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29'), (?, 'Goa', '30')",
                 {fx->fid, fx->fid});
        // Chilli is taxed 2.5 + 2.5 % within the state or 5 % between states, and cumin 6 + 6 % or
        // 12 %. The rates differ so that a total taxed at one wrong rate cannot come out right by
        // chance.
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                            {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
        cumin = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'No', '0909', ?, ?, ?)",
                           {"Cumin", Money(6), Money(6), Money(12)}, "it_id");
        // The seeded parties lie in two states, and the state code in front of the GSTN agrees
        // with the states rows above. Ravi and Sagar give the local kinds of bill, and Goa Foods
        // stands for the other state.
        party_local = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        party_goa = seed::account("Goa Foods", 1, 22, "Panaji", {{"st", "Goa"}, {"gstn", "30AAAPL1234C1Z5"}});
        supplier = seed::account("Sagar Suppliers", 2, 21, "Gadag", {{"st", "Karnataka"}, {"gstn", "29AAAPS1234C1Z5"}});
        hamali = seed::account("Hamali Account", 3, 24);
        // Comes last, so messages or reports from the set-up do not count in the test.
        ui::seam().reset();
    }
    // Closes what the test opened, also after a failed check, so the next test starts with a new
    // screen and not with one holding half a bill.
    void cleanup() { forms::unload_all(); }

    // Sales side, rates with tax: 10 at 105 is 100 before tax, 1000.00 less 2 % = 980.00,
    // SGST and CGST 24.50; a second line of cumin; charge 1 of 100 taxed with the goods.
    // Saved under Sales 1 with its stock rows and one voucher, printed three times on the
    // local quantity design, recalled after Clear, a line edited, saved again into one
    // set of rows, stock rows and postings, and cancelled with all of them.
    void sales_bill_by_keys()
    {
        // Set before the screen opens. From here on a typed rate includes tax and is reduced when
        // the rate box is left.
        session().tax_inclusive_rates = true;
        auto* f = open_qty(false);
        QCOMPARE(f->lbl_frame->text(), QString("Sales"));
        QCOMPARE(f->lblv->text(), QString("F12:Debit Note"));
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        QCOMPARE(f->field_caption(f->txt_ord_by)->text(), QString("Vehicle No"));
        QVERIFY(f->txt_bagwt->isHidden());
        QVERIFY(f->Command1->isVisible());
        type_header(f, "Ravi");
        QCOMPARE(f->lbl_type->text(), QString("Local Sale"));
        choose_from_list(f->txt_item, f->lst_it_nms, "Chil");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_wt));
        QTest::keyClicks(f->txt_wt, "10");
        key(f->txt_wt, Qt::Key_Return);
        QTest::keyClicks(f->txt_rate, "105");
        key(f->txt_rate, Qt::Key_Return);
        // 105 holds 5 % tax, so the rate before tax is 105 / 1.05 = 100, and the amount is 10 ×
        // 100.
        QCOMPARE(f->txt_rate->text(), QString("100"));
        QCOMPARE(f->txt_amt->text(), QString("1000.00"));
        // Back into the rate box and out again: the rate is not reduced twice.
        f->txt_rate->setFocus();
        f->txt_disc_perc->setFocus();
        QCOMPARE(f->txt_rate->text(), QString("100"));
        QTest::keyClicks(f->txt_disc_perc, "2");
        // The discount and the net amount follow the typing, before Enter: 2 % of 1000.00 is
        // 20.00, leaving 980.00.
        QCOMPARE(f->txt_disc_amt->text(), QString("20.00"));
        QCOMPARE(f->txt_net->text(), QString("980.00"));
        key(f->txt_disc_perc, Qt::Key_Return);
        key(f->txt_disc_amt, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        // The grid's first row is its heading, so one line makes two rows, and line n stands in
        // row n.
        QCOMPARE(f->msgflx_kot->rows(), 2);
        // In the quantity bill's grid column 6 is the discount, 7 the net amount and 8 the SGST.
        // The cash bill's grid has the same figures in columns 8, 9 and 10.
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("20.00"));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 7), QString("980.00"));
        // Tax is taken on the net amount: 2.5 % of 980.00 is 24.50.
        QCOMPARE(f->msgflx_kot->text_matrix(1, 8), QString("24.50"));
        // Cumin by number: 3 at 112 with 12 % is 100 before tax.
        type_line(f, "Cum", "3", "112");
        QCOMPARE(f->msgflx_kot->text_matrix(2, 7), QString("300.00"));
        // The total of the goods is taken after the discount: 980.00 + 300.00. The cash bill
        // totals before it and shows the discount apart.
        QCOMPARE(f->txt_ttl_amt->text(), QString("1280.00"));
        choose_from_list(f->txt_prt[0], f->lst_acnms[0], "Hamali");
        type_into(f->txt_amt_k[0], "100");
        // 980 + 300 + 100; SGST 24.50 + 18.00 + 2.50 (charge 1 at the larger line's rate).
        QCOMPARE(f->txt_sub_total->text(), QString("1380.00"));
        QCOMPARE(f->txt_ttl_sgst->text(), QString("45.00"));
        // 1380.00 + 45.00 SGST + 45.00 CGST = 1470.00.
        QCOMPARE(f->txt_grand->text(), QString("1470.00"));
        // Box 3 of the charges holds the rounding. The total is a whole number here, so nothing is
        // rounded and the box stays empty.
        QVERIFY(f->txt_amt_k[3]->text().isEmpty());

        // The question comes up during the click, so its answer has to be waiting before it.
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 1 AND vochtype = 'Sales' "
                       "AND bill_form = 'frm_gst_sale_only_qty' AND trantype = 'OT'"),
                 qint64(2));
        // hd1 holds the charge's account, which picks the row of the bill where the total is read.
        QCOMPARE(money("SELECT bill_amount FROM invoice_details_master WHERE invoice_number = 1 AND hd1 IS NOT NULL"),
                 Money(1470));
        // Lines being typed stand in the table under number 0, as refusals_failure_and_escape
        // shows. Saving must leave none there, or they would turn up in the next bill.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM stock_book WHERE vochtype = 'Sales' AND voch_no = 1"), qint64(2));
        // The voucher balances: 1280.00 + 45.00 + 45.00 + 100.00 credited against 1470.00 debited
        // to the party. The sale is posted net of its discount.
        QCOMPARE(posting_rows("Sales"),
                 (QStringList{"Local Sale Cr 1280.00", "Output SGST Cr 45.00", "Output CGST Cr 45.00",
                              "Hamali Account Cr 100.00", "Ravi Traders Dr 1470.00"}));
        // The rows of a voucher share one q_id, so one distinct value means the bill was posted as
        // one voucher.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE voch_no = 1 AND inv_no = 1 AND tp IS NULL"),
                 qint64(1));

        // Drops what the save showed, so reports[0] below is the first printed copy.
        ui::seam().reset();
        f->cmd_print->click();
        QCOMPARE(report_names(), (QStringList{"GST_Invoice_Local_plus_qty", "GST_Invoice_Local_plus_qty",
                                              "GST_Invoice_Local_plus_qty"}));
        QVERIFY(ui::seam().reports[0].formula.contains("vochtype}='Sales'"));
        QVERIFY(ui::seam().reports[0].text.contains("One Thousand Four Hundred Seventy"));

        f->cmd_clear->click();
        QVERIFY(f->lbl_type->text() == "-");
        type_into(f->txt_inv_no, "1");
        // Without the reset the first text would still be one from the save. value(0) gives an
        // empty string when nothing was shown, so a missing notice fails the comparison instead of
        // reading past the list.
        ui::seam().reset();
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(shown_texts().value(0), QString(kRecallNotice));
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->msgflx_kot->rows(), 3);
        QCOMPARE(f->txt_grand->text(), QString("1470.00"));
        // A double-click brings the line back into the boxes for editing, and finishing it with
        // Enter writes it to the same row.
        f->grid_double_click(2, 4);
        QCOMPARE(f->txt_rate->text(), QString("100.00"));
        type_into(f->txt_wt, "4");
        key(f->txt_wt, Qt::Key_Return);
        // A recalled rate is already before tax. Were it reduced again on the way through the box,
        // 100 would become 100 / 1.12, about 89.29.
        QCOMPARE(f->txt_rate->text(), QString("100.00"));
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_disc_perc, Qt::Key_Return);
        key(f->txt_disc_amt, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->text_matrix(2, 7), QString("400.00"));
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        // Still two rows after the second save: the bill's old rows are replaced, not added to.
        // The same holds for the stock rows and the voucher below.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 1"), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM stock_book WHERE voch_no = 1"), qint64(2));
        // 4 and not 3 or 7: the stock row follows the edited quantity and does not keep or add the
        // old one.
        QCOMPARE(c().scalar("SELECT out_qty FROM stock_book WHERE it_id = ?", {cumin}).toDouble(), 4.0);
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE voch_no = 1"), qint64(1));
        // Goods 980 + 400 and charge 100 make 1480. SGST is 24.50 + 24.00 + 2.50 = 51.00 and CGST
        // the same, so the party owes 1582.
        QCOMPARE(money("SELECT debit FROM cash_book WHERE hd_id = ?", {party_local}), Money(1582));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        // The question is the first text shown, so the notice of the deletion is the second.
        QCOMPARE(shown_texts().value(1), QString(" Bill Deleted"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM stock_book"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
    }

    // A quantity line without a rate has no amount: Enter in the rate, and in the
    // description, refuse it with the rate's message and keep the focus in the rate; no
    // line reaches the grid until a rate is typed.
    void line_without_a_rate_is_refused_at_the_rate()
    {
        auto* f = open_qty(false);
        type_header(f, "Ravi");
        choose_from_list(f->txt_item, f->lst_it_nms, "Chil");
        QTest::keyClicks(f->txt_wt, "10");
        key(f->txt_wt, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        // An empty rate and a typed zero have to be refused alike, as both would give a line
        // without an amount.
        for (const QString rate : {"", "0"}) {
            type_into(f->txt_rate, rate);
            ui::seam().reset();
            key(f->txt_rate, Qt::Key_Return);
            QCOMPARE(shown_messages(), QStringList{"Error: Enter Rate"});
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        }
        // Going straight to the description passes the rate by, so the check has to be made again
        // when the line is about to be added. The focus is then sent back to the rate.
        f->txt_descr->setFocus();
        ui::seam().reset();
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Error: Enter Rate"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        // One row is the heading alone: the refused line did not get in.
        QCOMPARE(f->msgflx_kot->rows(), 1);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));

        // With a rate given, the quantity typed before the refusals still counts: 10 × 100 =
        // 1000.00.
        type_into(f->txt_rate, "100");
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_disc_perc, Qt::Key_Return);
        key(f->txt_disc_amt, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 7), QString("1000.00"));
    }

    // A recalled bill shows its party's state code, as choosing the party does, on the
    // quantity bill and on the other screens of the family.
    void recall_shows_the_state_code_data()
    {
        // Each row names a screen for family_of and open_screen. The strings are the keys those
        // two compare, while the text in newRow is just the label in the test's output.
        QTest::addColumn<QString>("screen");
        QTest::newRow("quantity bill") << "quantity";
        QTest::newRow("service invoice") << "service";
        QTest::newRow("goods invoice") << "goods";
    }
    void recall_shows_the_state_code()
    {
        QFETCH(QString, screen);
        // A stored line brings its own amount and tax along, so they are filled in here: 100 at a
        // rate for each 100 makes 100. init has inserted the item, so item_by_id finds it and can
        // be dereferenced.
        Line l;
        l.it_id = chilli;
        l.wt = 100;
        l.rate = Money(100);
        l.amt = Money(100);
        l.tax = line_tax(Kind::interstate, false, *item_by_id(c(), chilli), l.amt);
        Header h;
        h.hid = party_goa;
        h.date = seed::d(7, 10);
        h.kind = Kind::interstate;
        // The header is given the state's name and no code, so the code shown after the recall has
        // to be found by the screen.
        h.party_state = "Goa";
        store_bill(screen, h, l);

        gst_bill_template* f = open_screen(screen);
        // The box is empty before the recall, which shows that the 30 checked below comes from it
        // and is not a leftover.
        QVERIFY(f->txt_code->text().isEmpty());
        type_into(f->txt_inv_no, "1");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(f->txt_party_nm->text(), QString("Goa Foods"));
        QCOMPARE(f->txt_state->text(), QString("Goa"));
        QCOMPARE(f->txt_code->text(), QString("30"));
        QCOMPARE(f->txt_state_code->text(), QString("30"));
    }

    // With the longest names the masters hold, a recalled bill shows whole on a 1366 x 768
    // screen on every screen of the family: nothing outside, squeezed or overlapping, and
    // no item name, description or figure of the grid cut.
    void screens_fit_with_the_longest_names_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("goods invoice") << "goods";
        QTest::newRow("service invoice") << "service";
        QTest::newRow("debit note") << "note";
        QTest::newRow("quantity bill") << "quantity";
    }
    void screens_fit_with_the_longest_names()
    {
        QFETCH(QString, screen);
        // A name near the width of the boxes, added beside the parties of init. The longest item
        // and charge account go into the same bill, so that the screen has them to show together.
        const qint64 party = seed::account("Sri Siddeshwara Agro Commission Agents And General Merchants", 1, 22,
                                           "Ranebennur", {{"st", "Karnataka"}, {"gstn", "29AAAPS1234C1Z5"}});
        const qint64 item = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES "
                                       "('Food Grains(Exempted) Byadgi Kaddi', 'Kg', '1006', ?, ?, ?)",
                                       {Money(), Money(), Money()}, "it_id");
        // The figures agree with each other: 50 × 800 bags = 40000, and 40000 at 325000 for each
        // 100 is 130000000. Such an amount needs the widest columns of the grid.
        Line l;
        l.it_id = item;
        l.bodh = 50;
        l.bags = 800;
        l.wt = 40000;
        l.rate = Money(325000);
        l.amt = Money(130000000);
        l.des = "Byadgi Kaddi Grade A Export Quality";
        Header h;
        h.hid = party;
        h.date = seed::d(7, 10);
        // The item's rates are zero and the kind is a bill of supply, so the line's tax is left as
        // it was constructed.
        h.kind = Kind::bill_of_supply;
        h.party_state = "Karnataka";
        h.heads[0] = seed_charge_account();
        h.charges[0] = Money(125);
        store_bill(screen, h, l);

        gst_bill_template* f = open_screen(screen);
        type_into(f->txt_inv_no, "1");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->txt_party_nm->text(), QString("Sri Siddeshwara Agro Commission Agents And General Merchants"));
        // Both helpers return the faults as texts, so an empty list means none was found, and a
        // failure names what does not fit. The height of 738 leaves 30 pixels of the screen's 768
        // free.
        QCOMPARE(layout_faults(f, QSize(1366, 738), "130000000.00"), QStringList());
        QCOMPARE(cut_grid_texts(f->msgflx_kot), QStringList());
        // The charge line's account shows whole in its box.
        QLineEdit* head = f->txt_prt[0];
        QCOMPARE(head->text(), seed_charge_account());
        // The width of the text in the box's own font plus 8 pixels has to fit into the box. On
        // failure the box's real width is printed.
        QVERIFY2(head->width() >= head->fontMetrics().horizontalAdvance(head->text()) + 8,
                 qPrintable(QString::number(head->width())));
    }

    // The firm's GSTN asked for beside the goods (a firm of a long name): the totals and
    // the window keep their width while the question shows, and once it is answered the
    // screen is laid out as before, every button inside the window.
    void firm_gstn_question_keeps_the_layout_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("goods invoice") << "goods";
        QTest::newRow("cash sales") << "cash";
    }
    void firm_gstn_question_keeps_the_layout()
    {
        QFETCH(QString, screen);
        // Quantity billing is switched off before the goods bill or the cash bill opens here; init
        // switches it on again.
        session().qty_billing = false;
        c().exec("UPDATE item_master SET item_code = 'S1' WHERE it_id = ?", {chilli});
        // The missing GSTN is what makes the screen ask for it. The long firm name set next goes
        // into the question's label and would push the layout wide.
        c().exec("UPDATE firm_master SET gstn = NULL WHERE fid = ?", {fx->fid});
        session().firm_name = "Sri Siddeshwara Agro Commission Agents And General Merchants Ranebennur";
        // The cash bill is opened here because open_screen does not know the name and would return
        // the sale bill.
        gst_bill_template* f = screen == "cash" ? show_gst_screen<frm_gst_cash_sales>() : open_screen(screen);
        const QSize screen_size(1366, 738);
        QCOMPARE(layout_faults(f, screen_size), QStringList());
        // Measured before the question shows, to be compared while it shows and again after it is
        // answered.
        const int totals = f->fram_totals->width();
        // A goods bill needs its party first. The cash bill comes up with its party already filled
        // in.
        if (screen == "goods") choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        // The focus goes to another box first, so that the item box really receives it and the
        // question is asked on entering.
        f->txt_eway->setFocus();
        f->txt_item->setFocus();
        QCOMPARE(shown_messages(), QStringList{"Notice: Update Firm GSTN"});
        QVERIFY(f->fram_gstn->isVisible());
        QCOMPARE(layout_faults(f, screen_size), QStringList());
        QCOMPARE(f->fram_totals->width(), totals);
        QCOMPARE(f->lblgstn->text(), "Enter GSTN Of " + session().firm_name);
        QTest::keyClicks(f->txt_firm_gstn, "29aaafm0001a1z1");
        key(f->txt_firm_gstn, Qt::Key_Return);
        QVERIFY(f->fram_gstn->isHidden());
        // Hiding the question leaves the new layout to events still waiting in the queue. They are
        // handled here, or the old positions would be measured.
        QCoreApplication::processEvents();
        QVERIFY2(f->width() <= screen_size.width(), qPrintable(QString::number(f->width())));
        QCOMPARE(layout_faults(f, screen_size), QStringList());
        QCOMPARE(f->fram_totals->width(), totals);
    }

    // F12 starts a debit note in its own series beside the sales bills; F5 goes back.
    // The purchase side keys the supplier's number: its bill posts the mirror image with
    // input taxes, sets the items' purchase rate, is recalled by supplier and number and
    // cancelled alone, another supplier's bill of the same number staying.
    void debit_note_and_supplier_bills()
    {
        auto* f = open_qty(false);
        type_header(f, "Ravi");
        type_line(f, "Chil", "10", "100");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        key(f, Qt::Key_F12);
        QCOMPARE(f->lbl_frame->text(), QString("Debit Note"));
        QCOMPARE(f->lblv->text(), QString("F5 :Sales"));
        // Number 1 again although Sales 1 is stored, since a debit note counts in its own series.
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        type_header(f, "Ravi");
        type_line(f, "Chil", "2", "100");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 1 AND vochtype = 'Debit Note'"),
                 qint64(1));
        // Sales 1 and Debit Note 1 share the voucher number, so the number alone finds two
        // vouchers. Queries that mean one of them have to name the vochtype too.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE voch_no = 1"), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM stock_book WHERE vochtype = 'Debit Note' AND voch_no = 1"), qint64(1));
        f->cmd_clear->click();
        // Clear also leaves the debit note and goes back to Sales, whose next number is 2 after
        // the one saved bill.
        QCOMPARE(f->lbl_frame->text(), QString("Sales"));
        QCOMPARE(f->txt_inv_no->text(), QString("2"));

        // The purchase side: the tile's side starts a new bill on the open screen.
        f = open_qty(true);
        QCOMPARE(f->lbl_frame->text(), QString("Purchase"));
        QCOMPARE(f->lblv->text(), QString("F12:Credit Note"));
        // No number is proposed on this side, because the number is the supplier's and has to be
        // keyed.
        QVERIFY(f->txt_inv_no->text().isEmpty());
        type_header(f, "Sagar");
        QCOMPARE(f->lbl_type->text(), QString("Local Purchase"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_inv_no));
        QTest::keyClicks(f->txt_inv_no, "17/A");
        // The box is left by moving the focus and not by Enter, since Enter in it is the key that
        // recalls a bill, as used further down.
        f->txt_item->setFocus();
        type_line(f, "Chil", "10", "105");
        // 1050.00 + 26.25 + 26.25 = 1102.50, rounded to 1102.00. In proformas_by_keys 1109.50
        // becomes 1110.00; both fit a half going to the even whole number.
        QCOMPARE(f->txt_grand->text(), QString("1102.00"));
        QVERIFY(f->cmd_print->isHidden());
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        // The supplier's number is text and goes to party_invoice_number. invoice_number stays
        // NULL, so a purchase cannot be found by the number that finds a sale.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE party_invoice_number = '17/A' AND hid = ? "
                       "AND vochtype = 'Purchase' AND invoice_number IS NULL AND gst_type = 'Local Purchase' AND tp = 1",
                       {supplier}),
                 qint64(1));
        // Debits of 1050.00 + 26.25 + 26.25 equal credits of 0.50 + 1102.00; the half rounded off
        // is credited.
        QCOMPARE(posting_rows("Purchase"),
                 (QStringList{"Local Purchase Dr 1050.00", "Input SGST Dr 26.25", "Input CGST Dr 26.25",
                              "Round off Account Cr 0.50", "Sagar Suppliers Cr 1102.00"}));
        // The voucher number is numeric and takes the figures in front, 17 out of 17/A. The full
        // text is kept beside it, and the five rows are the five postings above.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE vochtype = 'Purchase' AND party_invoice_number = '17/A' "
                       "AND voch_no = 17 AND inv_no IS NULL"),
                 qint64(5));
        QCOMPARE(money("SELECT recent_purchase_rate FROM item_master WHERE it_id = ?", {chilli}), Money(105));
        QCOMPARE(count("SELECT count(*) FROM stock_book WHERE vochtype = 'Purchase' AND voch_no = 17"), qint64(1));

        // Another supplier's bill of the same number, of another day (the stock rows keep
        // no party: a bill's are those of its number and day).
        f->cmd_clear->click();
        // Done by hand and not through type_header, which types a fixed date.
        choose_from_list(f->txt_party_nm, f->lst_nms, "Goa");
        type_into(f->txt_date, "11072017");
        key(f->txt_date, Qt::Key_Return);
        QTest::keyClicks(f->txt_inv_no, "17/A");
        f->txt_item->setFocus();
        type_line(f, "Chil", "1", "100");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE party_invoice_number = '17/A'"), qint64(2));

        // Recalled by supplier and number, saved again, cancelled.
        f->cmd_clear->click();
        type_header(f, "Sagar");
        // The supplier has been chosen first, because 17/A by itself now fits two bills.
        QTest::keyClicks(f->txt_inv_no, "17/A");
        ui::seam().reset();
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(shown_texts().value(0), QString(kRecallNotice));
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->txt_grand->text(), QString("1102.00"));
        ui::seam().answers = {ui::vbYes};
        // Saving the recalled bill again must replace its own rows and leave the other supplier's
        // alone, so the three counts below stay at two.
        f->cmd_save->click();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE party_invoice_number = '17/A'"), qint64(2));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE vochtype = 'Purchase'"), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM stock_book WHERE vochtype = 'Purchase'"), qint64(2));
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        // After the cancel Sagar's rows are gone from the bills and the postings, and one bill,
        // one voucher and one stock row of the other supplier remain.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE party_invoice_number = '17/A' AND hid = ?",
                       {supplier}),
                 qint64(0));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE party_invoice_number = '17/A'"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE vochtype = 'Purchase' AND hd_id = ?", {supplier}), qint64(0));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE vochtype = 'Purchase'"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM stock_book WHERE vochtype = 'Purchase'"), qint64(1));

        // F12 on the purchase side only starts a new bill.
        key(f, Qt::Key_F12);
        QCOMPARE(f->lbl_frame->text(), QString("Purchase"));
    }

    // F10: a proforma on the next proforma number, saved twice into one set of rows and
    // printed once each time; Esc leaves the mode; recalled by its number; listed.
    void proformas_by_keys()
    {
        auto* f = open_qty(false);
        key(f, Qt::Key_F10);
        QVERIFY(f->proforma_mode());
        QVERIFY(f->cmd_pro->isVisible());
        QVERIFY(f->cmd_pro_list->isVisible());
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        type_header(f, "Ravi");
        type_line(f, "Chil", "10", "100", "5");
        type_line(f, "Cum", "2", "50");
        // The proforma stays on the screen after its save, so the second round saves the same
        // number again. Were it stored as a new one, number 1 would still pass, but the number
        // proposed later would be 3.
        for (int i = 0; i < 2; ++i) {
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_save->click();
            QCOMPARE(shown_texts().value(0), QString("Are You Sure to Save Bill?"));
            QCOMPARE(report_names(), QStringList{"pro_invo"});
        }
        QVERIFY(ui::seam().reports[0].formula.contains("vochtype}='Sales'"));
        QCOMPARE(count("SELECT count(*) FROM profarma_master WHERE invoice_number = 1 AND vochtype = 'Sales' AND "
                       "bill_form = 'frm_gst_sale_only_qty'"),
                 qint64(2));
        // A proforma is kept in its own table and touches neither the bills nor the postings nor
        // the stock.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM stock_book"), qint64(0));

        key(f, Qt::Key_Escape);
        QVERIFY(!f->proforma_mode());
        QVERIFY(f->cmd_pro->isHidden());
        key(f, Qt::Key_F10);
        QCOMPARE(f->txt_inv_no->text(), QString("2"));
        type_into(f->txt_inv_no, "1");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->rows(), 3);
        // 5 % of 10 × 100 is 50.00.
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("50.00"));
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        // 950.00 with 5 % tax is 997.50 and 100.00 with 12 % is 112.00. Together they make
        // 1109.50, rounded to 1110.00.
        QCOMPARE(f->txt_grand->text(), QString("1110.00"));

        ui::seam().reset();
        f->cmd_pro_list->click();
        QCOMPARE(report_names(), QStringList{"pro_report"});
        // One row for the proforma although it has two lines, so the list counts documents and not
        // lines.
        QCOMPARE(count("SELECT count(*) FROM tmp_dtss"), qint64(1));
        QVERIFY2(ui::seam().reports[0].text.contains("1,110.00"), qPrintable(ui::seam().reports[0].text));
        QVERIFY(ui::seam().reports[0].text.contains("Proforma List from " + session().year_from.toString("dd-MM-yyyy") +
                                                    " to " + session().year_to.toString("dd-MM-yyyy")));
    }

    // No to the question, a charge naming no account and a failure in the posting leave
    // no row; Esc closes only a screen without lines.
    void refusals_failure_and_escape()
    {
        auto* f = open_qty(false);
        type_header(f, "Ravi");
        type_line(f, "Chil", "10", "100");
        ui::seam().answers = {ui::vbNo};
        f->cmd_save->click();
        // The answer No leaves the typed line where it was, under number 0, so the user can go on
        // with the bill.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(1));
        // The name is typed straight into the box and not chosen from the list, which is how a
        // charge can come to name an account that does not exist.
        type_into(f->txt_prt[1], "No Such Head");
        type_into(f->txt_amt_k[1], "10");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("Select Proper Account."));
        // Without an amount the charge no longer stops the save, even though the unknown name
        // stays in its box. The next save can then get as far as the posting.
        f->txt_amt_k[1]->clear();
        // The party's account gone: the posting refuses it, and nothing is stored.
        c().exec("UPDATE head_master SET fid = ? WHERE hd_id = ?", {fx->fid + 100, party_local});
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(ui::seam().shown.back().title, QString("Error"));
        // The failed posting takes the whole save back: no numbered bill, stock row or voucher
        // stays, and the typed line is still there under number 0.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number <> 0"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM stock_book"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        // The sales account that a good save posts to is missing as well, so even an account
        // opened along the way does not outlast the failure.
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Local Sale'"), qint64(0));

        key(f, Qt::Key_Escape);
        // The line is still in the grid, so Escape must not close the screen and lose it.
        QVERIFY(forms::find<frm_gst_sale_only_qty>());
        f->cmd_clear->click();
        // Leaves the heading row alone, which is what the screen takes as having no lines.
        f->msgflx_kot->set_rows(1);
        key(f, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_gst_sale_only_qty>());
    }

    // F2, F6 and F8 open the party, item and account forms over the bill, which goes on
    // when they close; F3 and F9 do nothing here.
    void keys_open_the_masters_over_the_bill()
    {
        // The openers registered below hold a reference to this list, so they must not stay
        // registered after the test returns.
        QStringList opened;
        const QStringList names{"frmNewArrival", "frm_gst_item", "frm_new_acc_mer"};
        std::vector<FormOpener> before;
        for (const QString& name : names) {
            before.push_back(form_opener(name));
            register_form_opener(name, [&opened, name] {
                opened << name + (app_state().show_menu_on_close ? " menu" : " over");
            });
        }
        auto* f = open_qty(false);
        const QString proposed = f->txt_inv_no->text();
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_F6, Qt::Key_F8}) {
            // Set to true before each key, so that " over" in the result proves that the key
            // itself turned it off. Otherwise closing the opened form would lead to the menu and
            // not back to the bill.
            app_state().show_menu_on_close = true;
            key(f->txt_party_nm, k);
        }
        key(f->txt_party_nm, Qt::Key_F3);
        key(f->txt_party_nm, Qt::Key_F9);
        // The former openers are put back before the first check, because a failing QCOMPARE
        // returns at once and would leave the test's own ones in place.
        for (int i = 0; i < names.size(); ++i) register_form_opener(names[i], before[size_t(i)]);
        QCOMPARE(opened, (QStringList{"frmNewArrival over", "frm_gst_item over", "frm_new_acc_mer over"}));
        // The proposed number is unchanged, so opening the other forms did not start a new bill.
        QCOMPARE(f->txt_inv_no->text(), proposed);
        QVERIFY(f->fram_lorry->isHidden());
        QVERIFY(shown_texts().isEmpty());
    }

    // The interstate quantity design prints a bill stored by the quantity bill's writer:
    // the buyer's GSTIN, the line's discount and IGST, the total in words.
    void interstate_quantity_design()
    {
        const Family fam = gst_quantity_bill_family();
        const Doc doc = voucher_doc(fam, false, "Sales", false);
        const Item it = *item_by_id(c(), chilli);
        // 10 × 100 = 1000 less 20 is 980. IGST of 5 % on that is 49.00, and the total of 1029 is
        // the one looked for in words.
        Line l;
        l.it_id = chilli;
        l.wt = 10;
        l.rate = Money(100);
        l.disc_amt = Money(20);
        l.amt = Money(980);
        l.tax = line_tax(Kind::interstate, false, it, l.amt);
        SaveRequest r;
        r.bill.header.hid = party_goa;
        r.bill.header.date = seed::d(7, 10);
        r.bill.header.kind = Kind::interstate;
        r.bill.header.party_state = "Goa";
        r.bill.lines = {l};
        r.number = 5;
        save_bill(c(), Context::of(session_books()), fam, doc, r);
        // Works out the design and the filter for the bill as the print button would. The
        // document, kind, number and date have to be those of the bill stored above, or the report
        // would find no rows.
        const PrintChoice p = print_choice(PrintButton::print, doc, false, Kind::interstate, Money(), 5, fx->fid,
                                           seed::d(7, 10));
        report::ReportControl control;
        // The copy label is handed over as a report parameter; label 2 is the "Duplicate" looked
        // for below.
        print_report(session_books(), p.report, false, false, 1, control, p.formula, {{"copy", copy_label(2)}});
        QCOMPARE(report_names(), QStringList{"GST_Invoice_Interstate_qty"});
        const QString text = ui::seam().reports[0].text;
        for (const QString& want : {QString("30AAAPL1234C1Z5"), QString("IGST %"), QString("Discount"),
                                    QString("20.00"), QString("49.00"), QString("Duplicate"),
                                    QString("One Thousand Twenty Nine Only")})
            QVERIFY2(text.contains(want), qPrintable(want + " in\n" + text));
        QVERIFY(shown_texts().isEmpty());
    }

    // The counter bill of today (the year around today): a line by its item code, 2.5 a box
    // × 4 boxes = 10 at 12.5 = 125.00 less 10 % = 112.50 (SGST 2.81), a line by name of 2 at
    // 100 at 9 + 9 %; No to F2 prints nothing; F2 saves (one voucher, tp 7, per-rate sales
    // accounts, the discount debited) and prints the bill once; F4 lists the day's bills
    // and a double-click recalls one with its customer; a line edited, one added, saved
    // again; a card bill listed and the day's lists printed.
    // The cash bill's boxes and discount typed at speed past a refused key: the figure is
    // what was typed without it, every Enter goes on where it would have gone, and the last
    // adds the line with its discount.
    void cash_discount_typed_ahead_data()
    {
        // \r stands for Enter, so one string carries several boxes: quantity a box, boxes, rate
        // and percent.
        QTest::addColumn<QString>("typed");   // from the quantity a box to the discount's Enter
        QTest::addColumn<QString>("disc_amt");
        QTest::addColumn<QStringList>("refusals");
        // The x is dropped without a message and 10 remains, so the discount is 10 % of 125.00 =
        // 12.50.
        QTest::newRow("a letter") << "2.5\r4\r12.5\r1x0\r" << "12.50" << QStringList();
        // No quantity a box: the total quantity typed, and the rate straight after its Enter.
        QTest::newRow("the rate after the total quantity") << "\r4\r10\r12.5\r10\r" << "12.50" << QStringList();
        // The second point is refused with a message and the typing goes on: 1.05 % of 125.00 is
        // 1.3125, shown as 01.31.
        QTest::newRow("a second point") << "2.5\r4\r12.5\r1.0.5\r" << "01.31"
                                        << QStringList{"Only Numbers are Allowed in Disc % Column"};
        // The minus is refused and the 4 behind it is taken, so the line has four boxes as in the
        // other rows.
        QTest::newRow("a minus in the boxes") << "2.5\r-4\r12.5\r10\r" << "12.50"
                                              << QStringList{"Negative Values are not Allowed in No Of Bags Column"};
    }
    void cash_discount_typed_ahead()
    {
        QFETCH(QString, typed);
        QFETCH(QString, disc_amt);
        QFETCH(QStringList, refusals);
        const QDate today = QDate::currentDate();
        // The year starts on 1 April, so January to March belong to the year before: on 15
        // February 2025 it runs from 1 April 2024 to 31 March 2025. The cash bill is dated today
        // and needs a year that holds today.
        const QDate from(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
        session().current_yr_id = fx->add_year(from, from.addYears(1).addDays(-1), false);
        session().qty_billing = false;
        // The item is given a code to be called by, and with the unit No the rate counts for one:
        // 10 at 12.5 is 125.00.
        c().exec("UPDATE item_master SET item_code = 'S1', uom = 'No' WHERE it_id = ?", {chilli});
        auto* f = show_gst_screen<frm_gst_cash_sales>();
        f->txt_sno->setFocus();
        QTest::keyClicks(f->txt_sno, "s1");
        key(f->txt_sno, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_bagwt));
        ui::seam().reset();
        // The keys are handed to the form and not to a box, so a wrong step of the focus would put
        // the rest of the figures into the wrong boxes and show in the line.
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        // One line and no more: a surplus Enter must not add a second, and a swallowed one would
        // leave the grid empty.
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 3), QString("4"));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 4), QString("10"));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 8), disc_amt);
    }

    void cash_bill_by_keys()
    {
        const QDate today = QDate::currentDate();
        const QDate from(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
        session().current_yr_id = fx->add_year(from, from.addYears(1).addDays(-1), false);
        session().qty_billing = false;
        c().exec("UPDATE item_master SET item_code = 'S1', uom = 'No' WHERE it_id = ?", {chilli});
        // Cumin moves to 18 % so that the bill holds two rates and its sales are posted to two
        // accounts.
        c().exec("UPDATE item_master SET sgst = ?, cgst = ?, igst = ? WHERE it_id = ?",
                 {Money(9), Money(9), Money(18), cumin});
        auto* f = show_gst_screen<frm_gst_cash_sales>();
        QCOMPARE(f->lbl_frame->text(), QString("Cash Sales"));
        QCOMPARE(f->lbl_type->text(), QString("Local Sale"));
        QCOMPARE(f->txt_party_nm->text(), QString("Cash Sales"));
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        QVERIFY(f->txt_sno->isVisible());
        QVERIFY(f->txt_descr->isHidden());
        QCOMPARE(f->msgflx_kot->text_matrix(0, 9), QString("Net Amount"));
        QCOMPARE(layout_faults(f, QSize(1366, 738)), QStringList());
        // Kept from the empty screen, to show later that the totals do not take height from the
        // grid.
        const int grid_height = f->msgflx_kot->height();
        QVERIFY(!f->fram_totals->isVisibleTo(f) && !f->txt_ttl_wt->isVisibleTo(f));
        type_into(f->txt_customer_name, "Ramesh");
        type_into(f->txt_customer_place, "Hubli");
        type_into(f->txt_cell_no, "9845012345");

        f->txt_sno->setFocus();
        QTest::keyClicks(f->txt_sno, "s1");
        key(f->txt_sno, Qt::Key_Return);
        QCOMPARE(f->txt_item->text(), QString("Chilli"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_bagwt));
        QTest::keyClicks(f->txt_bagwt, "2.5");
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, "4");
        // 2.5 × 4 is filled in while the boxes are typed. As the quantity is then known, Enter
        // goes past its box to the rate.
        QCOMPARE(f->txt_wt->text(), QString("10"));
        key(f->txt_bags, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        QTest::keyClicks(f->txt_rate, "12.5");
        QCOMPARE(f->txt_amt->text(), QString("125.00"));
        key(f->txt_rate, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_disc_perc));
        QTest::keyClicks(f->txt_disc_perc, "10");
        QCOMPARE(f->txt_disc_amt->text(), QString("12.50"));
        QCOMPARE(f->txt_net->text(), QString("112.50"));
        key(f->txt_disc_perc, Qt::Key_Return);
        // The percent settled the discount, so its Enter added the line at once without stopping
        // at the discount amount.
        QCOMPARE(f->msgflx_kot->rows(), 2);
        // The columns read are quantity a box, quantity, amount, discount, net and SGST: 2.5 % of
        // 112.50 is 2.8125, shown as 02.81.
        QCOMPARE(QStringList({f->msgflx_kot->text_matrix(1, 2), f->msgflx_kot->text_matrix(1, 4),
                              f->msgflx_kot->text_matrix(1, 6), f->msgflx_kot->text_matrix(1, 8),
                              f->msgflx_kot->text_matrix(1, 9), f->msgflx_kot->text_matrix(1, 10)}),
                 (QStringList{"2.5", "10", "125.00", "12.50", "112.50", "02.81"}));

        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        choose_from_list(f->txt_item, f->lst_it_nms, "Cum");
        key(f->txt_bagwt, Qt::Key_Return);
        key(f->txt_bags, Qt::Key_Return);
        // Without a quantity a box and boxes there is nothing to multiply, so Enter stops at the
        // total quantity and lets it be typed.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_wt));
        QTest::keyClicks(f->txt_wt, "2");
        key(f->txt_wt, Qt::Key_Return);
        QTest::keyClicks(f->txt_rate, "100");
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_disc_perc, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_disc_amt));
        key(f->txt_disc_amt, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->rows(), 3);
        // 125.00 + 200.00 = 325.00, less 12.50 is 312.50. SGST is 2.81 + 18.00 = 20.81, and with
        // CGST the tax is 41.62. The sum of 354.12 goes up by 0.88 to 355.00 and not down to the
        // nearer 354.
        QCOMPARE(QStringList({f->txt_ttl_amt->text(), f->txt_ttl_discount->text(), f->txt_sub_total->text(),
                              f->txt_ttl_sgst->text(), f->txt_ttl_cgst->text(), f->txt_ttl_tax->text(),
                              f->txt_amt_k[3]->text(), f->txt_grand->text()}),
                 (QStringList{"325.00", "12.50", "312.50", "20.81", "20.81", "41.62", "00.88", "355.00"}));
        // With lines the goods grid stands as high as before: the totals in a column beside
        // it, each caption above its box in the bill's order, and the boxes and quantity in a
        // row under it; the whole screen shows on 1366 x 768.
        QCOMPARE(layout_faults(f, QSize(1366, 738), "355.00"), QStringList());
        QCOMPARE(f->msgflx_kot->height(), grid_height);
        // The boxes lie in different frames, so their positions can be compared only after mapping
        // them to the form.
        const auto at = [f](QWidget* w) { return w->mapTo(f, QPoint(0, 0)); };
        const QRect grid(at(f->msgflx_kot), f->msgflx_kot->size());
        QVERIFY(at(f->fram_totals).x() > grid.right());
        QVERIFY(at(f->txt_ttl_wt).y() > grid.bottom() && at(f->txt_ttl_bags).y() > grid.bottom());
        // Starts at -1 so that a box at the very top passes. After that each box has to stand
        // lower than the one before it.
        int below = -1;
        for (QWidget* w : std::initializer_list<QWidget*>{f->txt_ttl_amt, f->txt_ttl_discount, f->txt_sub_total,
                                                          f->txt_ttl_tax, f->txt_amt_k[3], f->txt_grand,
                                                          f->txt_ttl_sgst, f->txt_ttl_cgst}) {
            QVERIFY(w->isVisible());
            QVERIFY(at(w).y() > below);
            below = at(w).y();
        }

        ui::seam().answers = {ui::vbNo};
        key(f, Qt::Key_F2);
        // The answer No must stop the save as well as the print, so no report is shown and no
        // numbered bill is stored.
        QVERIFY(ui::seam().reports.empty());
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number <> 0"), qint64(0));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        key(f, Qt::Key_F2);
        QCOMPARE(report_names(), QStringList{"GST_Cash_sales"});
        const QString bill_text = ui::seam().reports[0].text;
        QVERIFY2(bill_text.contains("Ramesh") && bill_text.contains("Three Hundred Fifty Five"), qPrintable(bill_text));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 1 AND bill_form = "
                       "'frm_gst_cash_sales' AND customer_name = 'Ramesh' AND is_card = 0 AND tp = 1"),
                 qint64(2));
        // The row keeps the amount before the discount beside the net amount, 125 and 112.50,
        // while bill_amount is the total of the whole bill.
        const auto first = c().first("SELECT * FROM invoice_details_master WHERE invoice_number = 1 ORDER BY sr_no");
        QCOMPARE(first->money("amt"), Money(125));
        QCOMPARE(first->money("net_amt"), Money::from_text("112.50"));
        QCOMPARE(first->text("prt4"), QString("Round Off Account"));
        QCOMPARE(first->money("bill_amount"), Money(355));
        QCOMPARE(c().first("SELECT prt4 FROM invoice_details_master WHERE invoice_number = 1 ORDER BY sr_no DESC")
                     ->text("prt4"),
                 QString("Rounf Off"));
        // The cash bill's postings carry no vochtype, so a query by voucher kind misses them; they
        // are found by inv_no.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = 1 AND vochtype IS NOT NULL"), qint64(0));
        // Sales are posted before the discount and the discount is debited apart: 125.00 + 200.00
        // + 20.81 + 20.81 + 0.88 = 367.50, against 12.50 + 355.00.
        QCOMPARE(journal_rows(c(), "b.inv_no = 1 AND b.tp = 7"),
                 (QStringList{"Sales @ 5% Cr 125.00", "Sales @ 18% Cr 200.00", "Discount In Sales Dr 12.50",
                              "Output SGST Cr 20.81", "Output CGST Cr 20.81", "Round Off Account Cr 0.88",
                              "Cash Sales Dr 355.00"}));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Cash Sales' AND tp = 3 AND gr_id = 24"),
                 qint64(1));

        // The day's list after F4; the bill opened from it with its customer.
        key(f, Qt::Key_F4);
        QVERIFY(f->msgflx_bill_list->isVisible());
        // One bill gives three rows: the heading, the bill and a last row with the day's total.
        QCOMPARE(f->msgflx_bill_list->rows(), 3);
        QCOMPARE(f->msgflx_bill_list->text_matrix(1, 1), QString("1"));
        QCOMPARE(f->msgflx_bill_list->text_matrix(1, 2), QString("355.00"));
        // The saved customer is gone from the box, so the name checked after the double-click
        // comes from the stored bill.
        QVERIFY(f->txt_customer_name->text().isEmpty());
        f->bill_list_double_click(1);
        QVERIFY(f->msgflx_bill_list->isHidden());
        QCOMPARE(f->txt_customer_name->text(), QString("Ramesh"));
        QCOMPARE(f->msgflx_kot->rows(), 3);
        QCOMPARE(f->txt_grand->text(), QString("355.00"));

        // Line 1 at 15: 150.00 less 10 % = 135.00; then a line added: 1 × 2 at 10.
        f->grid_double_click(1, 5);
        QCOMPARE(f->txt_disc_perc->text(), QString("10.00"));
        type_into(f->txt_rate, "15");
        QCOMPARE(f->txt_net->text(), QString("135.00"));
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_disc_perc, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 9), QString("135.00"));
        QVERIFY(f->txt_edit_sr_no->text().isEmpty());
        type_cash_line(f, "S1", "1", "2", "10");
        QCOMPARE(f->msgflx_kot->rows(), 4);
        // Net 135.00 + 200.00 + 20.00 = 355.00 with about 43.75 tax comes to a little under 399
        // and is rounded up.
        QCOMPARE(f->txt_grand->text(), QString("399.00"));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        key(f, Qt::Key_F2);
        // Three rows under number 1 and none under 0: the second save replaced the two old lines.
        // The voucher is likewise one, now at 399.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 1"), qint64(3));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(0));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = 1"), qint64(1));
        QCOMPARE(money("SELECT debit FROM cash_book WHERE inv_no = 1 AND hd_id = (SELECT hd_id FROM head_master "
                       "WHERE hd_nm = 'Cash Sales')"),
                 Money(399));

        // A card bill of the day: shaded in the list; the day's lists printed.
        key(f, Qt::Key_F8);
        // F8 starts a new bill, on the number after the saved one.
        QCOMPARE(f->txt_inv_no->text(), QString("2"));
        type_into(f->txt_card, "VISA 1234");
        type_cash_line(f, "S1", "1", "1", "100");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        key(f, Qt::Key_F2);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 2 AND is_card = 1 AND "
                       "card_dtls = 'VISA 1234'"),
                 qint64(1));
        key(f, Qt::Key_F4);
        QCOMPARE(f->msgflx_bill_list->rows(), 4);
        // The latest bill comes first, so the card bill stands in row 1.
        QCOMPARE(f->msgflx_bill_list->text_matrix(1, 1), QString("2"));
        // The total row has moved to row 3: 399.00 + 105.00, the card bill being 100.00 with 5 %
        // tax.
        QCOMPARE(f->msgflx_bill_list->text_matrix(3, 2), QString("504.00"));
        ui::seam().reset();
        key(f, Qt::Key_Escape);
        // With the list open, Escape closes the list and leaves the screen standing, since the
        // keys below still go to it.
        QVERIFY(f->msgflx_bill_list->isHidden());
        key(f, Qt::Key_F10);
        f->lbl_olny_card->click();
        f->lbl_olny_cash->click();
        // F10 prints the whole day, and the two labels print the card bills and the cash bills, in
        // that order. The checks below read the reports by that position.
        QCOMPARE(report_names(), (QStringList{"bill_list", "bill_list", "bill_list"}));
        QVERIFY(ui::seam().reports[0].text.contains("Ramesh"));
        QVERIFY(ui::seam().reports[0].text.contains("VISA 1234"));
        // The choice between card and cash is made in the report's filter, so the test looks at
        // the formula as well as the printed text.
        QVERIFY(ui::seam().reports[1].formula.endsWith("is_card}=true"));
        QVERIFY(!ui::seam().reports[1].text.contains("Ramesh"));
        QVERIFY(ui::seam().reports[2].text.contains("Ramesh"));
        QVERIFY(!ui::seam().reports[2].text.contains("VISA 1234"));
        // A day without bills prints its date over the empty list.
        ui::seam().reset();
        type_into(f->txt_date, today.addDays(-1).toString("dd-MM-yyyy"));
        key(f, Qt::Key_F10);
        QCOMPARE(report_names(), QStringList{"bill_list"});
        QVERIFY2(ui::seam().reports[0].text.contains("Bill List of " + today.addDays(-1).toString("dd-MM-yyyy")),
                 qPrintable(ui::seam().reports[0].text));
        QVERIFY(ui::seam().reports[0].text.contains("No bill on this day."));
        QVERIFY(shown_texts().isEmpty());
    }
};

// Makes the QApplication that the widgets need and runs the slots. The moc file is included after
// it because a class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TstGstQtyCashForms)
#include "tst_gst_qty_cash_forms.moc"
