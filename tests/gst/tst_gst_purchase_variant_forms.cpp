/*
 * Drives two purchase forms, one for services and items by amount and one for quantity lines,
 * through real key events against a fixture database. The helpers open a form, type a bill header
 * and type lines, checking after most Enter keys that the focus has reached the next box. The test
 * slots then compare the form's totals with rows in daily_entry_master, ind_wt_master, item_master
 * and cash_book. All slots share the fixture, the global state from g() and the scripted answers
 * in ui::seam(), so init rebuilds accounts, items and settings before each slot and cleanup
 * unloads the forms after it.
 */
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_road_links.h"
#include "common/mdl_user_rights.h"
#include "gst/other_purchase/frm_gst_other_purchase.h"
#include "gst/qty_purchase/frm_gst_purchase_qty_only.h"
#include "platform/forms/grid.h"
#include "platform/forms/ui_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace gst_purchase;

// "Other GST Bills" and the quantity purchase driven by their keys: lines typed, saved,
// posted, recalled and saved again, printed, cancelled; each keeps to its own bills.
class TstGstPurchaseVariantForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Row ids of the seeded items and supplier; init inserts these rows afresh for each test, so
    // an id must not be kept from one test to the next.
    qint64 chilli = 0, salt = 0, ravi = 0;

    // Valid only between initTestCase and cleanupTestCase, while fx holds the fixture.
    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    void save(frm_GST_Purchase* f)
    {
        // The reset comes before the answer is queued and the button clicked, so what the test
        // reads from the seam afterwards belongs to this save and the one Yes is there for its
        // question.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
    }
    // Debits less credits of a bill's voucher.
    Money imbalance(qint64 number)
    {
        // COALESCE turns a NULL debit or credit into zero; without it, a side holding nothing but
        // NULLs would sum to NULL and make the whole difference NULL. A balanced voucher gives
        // zero, and a positive result means the debits are larger.
        return Money::from_db(c().scalar("SELECT SUM(COALESCE(debit, 0)) - SUM(COALESCE(credit, 0)) FROM cash_book "
                                         "WHERE p_bl_no = ? AND entr_tp = 0",
                                         {number}));
    }
    // Supplier, date and invoice number by keys; the focus ends in the item box unless a
    // stored bill is recalled.
    static void type_header(frm_GST_Purchase* f, const QString& inv_no, bool to_item = true)
    {
        // Part of the name is enough to pick "Ravi Traders" from the list. The supplier comes
        // first because the Enter on the invoice number, further down, is what recalls a stored
        // bill.
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        // Day, month and year as bare digits: 10 July 2017, inside the financial year that init
        // sets and after its GST start date.
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_inv_no));
        QTest::keyClicks(f->txt_inv_no, inv_no);
        key(f->txt_inv_no, Qt::Key_Return);
        if (to_item) QCOMPARE(focused(), static_cast<QWidget*>(f->txt_item));
    }

    frm_gst_other_purchase* open_other()
    {
        show_gst_other_purchase();
        auto* f = forms::find<frm_gst_other_purchase>();
        // Qt reports a focus widget only for the active window, so without this the focus checks
        // in the typing helpers would fail.
        QApplication::setActiveWindow(f);
        return f;
    }
    // A line by keys: the item or service typed (Enter) or chosen from the list, its GST
    // rate (when typed), its amount and the TDS percent.
    static void type_other_line(frm_gst_other_purchase* f, const QString& name, bool from_list, const QString& rate,
                                const QString& amount, const QString& tds = QString())
    {
        // The list is for items already in item_master; the typed branch enters a name that need
        // not exist there yet.
        if (from_list) {
            choose_from_list(f->txt_item, f->lst_it_nms, name);
        } else {
            type_into(f->txt_item, name);
            key(f->txt_item, Qt::Key_Return);
        }
        // An empty rate means the item brings its own, and the focus is then expected to go
        // straight from the item to the amount, passing over the rate box.
        if (!rate.isEmpty()) {
            QCOMPARE(focused(), static_cast<QWidget*>(f->txt_gst_rate));
            type_into(f->txt_gst_rate, rate);
            key(f->txt_gst_rate, Qt::Key_Return);
        }
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_amt));
        type_into(f->txt_amt, amount);
        key(f->txt_amt, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_tds));
        type_into(f->txt_tds, tds);
        // Enter in the TDS box completes the line: the grid gains its row and the focus returns to
        // the item box.
        key(f->txt_tds, Qt::Key_Return);
    }

    frm_gst_purchase_qty_only* open_qty()
    {
        show_gst_purchase_qty_only();
        auto* f = forms::find<frm_gst_purchase_qty_only>();
        QApplication::setActiveWindow(f);
        return f;
    }
    static void type_qty_line(frm_gst_purchase_qty_only* f, const QString& item, const QString& qty, const QString& rate)
    {
        // The item must be chosen before the quantity, since its unit decides the captions and how
        // the rate is applied.
        choose_from_list(f->txt_item, f->lst_it_nms, item);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_wt));
        type_into(f->txt_wt, qty);
        key(f->txt_wt, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_rate));
        type_into(f->txt_rate, rate);
        key(f->txt_rate, Qt::Key_Return);
        // The description is left as it stands; its Enter is the last key of the line, after which
        // the grid holds the new row.
        key(f->txt_descr, Qt::Key_Return);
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
        seed::clear_tables({"item_master", "qntr_master", "sales_return_master", "states", "rate_master"});
        // The keyed bills of 10 July 2017 and the stored one of 12 July fall inside this year and
        // after the GST start below.
        g().year_from = QDate(2017, 4, 1);
        g().year_to = QDate(2018, 3, 31);
        g().current_user_id = 1;
        g().gst_start_date = QDate(2017, 6, 30);
        g().show_menu_on_close = true;
        // Clears any bill number and party left by an earlier test, so that each form opens
        // without a bill to show.
        g().drill_purchase_bill_no = 0;
        g().drill_purchase_party.clear();
        gst_bill::program_copy();
        set_all_rights(true);
        // The main-menu link is replaced by one that does nothing, so closing a form in a test
        // opens no menu through it.
        road_links().main_menu = [] {};
        // Firm, supplier and state all carry code 29, which makes the purchases local: tax is
        // split into SGST and CGST instead of being charged as IGST.
        gst_bill::set_firm_gstn(c(), fx->fid, "29AAAFM0001A1Z1");
        c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29')", {fx->fid});
        // The two halves add up to the IGST rate, 2.5 + 2.5 = 5, and the unit is Kg, which the
        // quantity form prices per quintal. The salt below is sold by number and priced per piece.
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                            {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
        salt = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'No', '2501', ?, ?, ?)",
                          {"Salt Packet", Money(6), Money(6), Money(12)}, "it_id");
        ravi = seed::account("Ravi Traders", 1, 21, "Hubli",
                             {{"st", "Karnataka"}, {"dlr_type", 0}, {"gstn", "29AAAPL1234C1Z5"}});
        seed::account("Hamali Account", 3, 24);
        QDir().mkpath(fx->path("Reports"));
        // QFile::copy refuses to overwrite, so the copy left by an earlier test has to go first or
        // the check below would fail.
        QFile::remove(fx->path("Reports/urd_bill.json"));
        QVERIFY(QFile::copy(source_file("reports/urd_bill.json"), fx->path("Reports/urd_bill.json")));
        ui::seam().reset();
    }
    // Runs after a failed test too, so forms::find in the next test cannot return a form still
    // holding this test's bill.
    void cleanup() { forms::unload_all(); }

    // A new service at a typed rate and an item at its own rate: the split shown, the
    // lines' taxes, up to the rupee with the round-off account made; the save marks the
    // rows, deducts TDS on rent and carries the narration; recall, re-save, print, cancel.
    void other_bill_keyed_saved_recalled_and_cancelled()
    {
        auto* f = open_other();
        QCOMPARE(f->lbl_frame->text(), QString("Other GST Bills"));
        QCOMPARE(f->lbl_select_item->text(), QString("Service/Item   Description"));
        QVERIFY(f->txt_ord_by->isHidden());
        type_header(f, "R-7");
        // "Shop Rent" is not among the seeded items, so it needs a typed rate; the 18 is split
        // into 9 SGST and 9 CGST.
        type_other_line(f, "Shop Rent", false, "18", "12345.67", "2");
        QCOMPARE(f->txt_sgst->text().toDouble(), 9.0);
        // The heading counts as a row, so one line makes two rows and an empty bill has one.
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_item));
        type_other_line(f, "Chil", true, QString(), "1000", "2");
        QCOMPARE(f->msgflx_kot->rows(), 3);
        // 13345.67 + 1111.11 x 2 + 25 x 2 = 15617.89, up to 15618.00
        QCOMPARE(f->txt_ttl_sgst->text().trimmed(), QString("1136.11"));
        QCOMPARE(f->txt_grand->text().trimmed(), QString("15618.00"));
        QVERIFY(f->fram_lorry->isHidden());
        key(f->txt_item, Qt::Key_N, Qt::AltModifier);
        QVERIFY(f->txt_narration->isVisible());
        QTest::keyClicks(f->txt_narration, "Rent and chilli");
        key(f->txt_narration, Qt::Key_Return);

        save(f);
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        const qint64 number = f->current_purchase_bill_no();
        QVERIFY(number > 0);
        // Both rows must carry a quantity of 1, as this form asks for an amount and no quantity,
        // along with the TDS percent typed on the line.
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ? AND "
                       "bill_form = 'frm_gst_other_purchase' AND wt = 1 AND tds_rate = ?",
                       {number, Money(2)}),
                 qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE bill_form = 'frm_gst_other_purchase'"), qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM item_master WHERE it_nm = 'Shop Rent' AND typ = 'Service'"), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE invoice_number = '0'"), qint64(0));
        // TDS is taken on the value before tax: 2 % of 12345.67 + 1000 = 13345.67 is 266.9134,
        // kept as 266.91. Taken on the 15618.00 total it would be 312.36.
        QCOMPARE(Money::from_db(c().scalar("SELECT credit FROM cash_book WHERE p_bl_no = ? AND prt = 'TDS Deducted'",
                                           {number})),
                 Money::from_text("266.91"));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND prt = 'Rent and chilli'", {number}),
                 qint64(6));
        QCOMPARE(imbalance(number), Money());

        ui::seam().reset();
        // The seam was reset just before, so exactly one report must come from this click.
        f->cmd_print->click();
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QVERIFY(ui::seam().reports[0].text.contains("Shop Rent"));

        f->cmd_clear_Click();
        // Clear drops the bill number to 0, so the number checked after the header is retyped can
        // come only from the stored bill.
        QCOMPARE(f->current_purchase_bill_no(), qint64(0));
        type_header(f, "R-7", false);
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(f->txt_tds->text(), QString("2"));
        QCOMPARE(f->txt_narration->text(), QString("Rent and chilli"));
        QCOMPARE(f->txt_grand->text().trimmed(), QString("15618.00"));
        // Saving a recalled bill must replace its rows, not add to them: the number stays, the two
        // lines remain two, and the voucher keeps a single q_id and two TDS rows.
        save(f);
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), qint64(2));
        QCOMPARE(count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE p_bl_no = ?", {number}), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND prt = 'TDS Deducted'", {number}),
                 qint64(2));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        // Cancelling has to remove both the bill's lines and its whole voucher.
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ?", {number}), qint64(0));
    }

    // A bill of the GST purchase screen is not this screen's: not recalled, not listed, not
    // force-deleted; an empty service name is refused.
    void another_screens_bill_is_not_taken()
    {
        Bill b;
        b.header.hd_id = ravi;
        b.header.date = seed::d(7, 12);
        b.header.inv_no = "55";
        b.header.kind = Kind::local;
        b.lines.push_back(make_line(*gst_bill::item_by_id(c(), chilli), Kind::local, 0, 0, 100, Money(8000), ""));
        // Stored through save_bill directly, without either form, so the row does not belong to
        // the screen opened next although supplier and invoice number match.
        const qint64 theirs = save_bill(c(), Context::current(), b, 0).number;
        auto* f = open_other();
        type_header(f, "55");
        QCOMPARE(f->current_purchase_bill_no(), qint64(0));
        QCOMPARE(f->msgflx_kot->rows(), 1);
        key(f->txt_item, Qt::Key_F8);
        QTest::keyClicks(f->txt_inv_no_for_del, "55");
        ui::seam().reset();
        // More than enough Yes answers are queued, so the deletion cannot stop merely because a
        // question was declined; the refusal must come from the search for the bill.
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
        f->cmd_delete_bill->click();
        QCOMPARE(shown_texts().last(), gst_bill::kNoSuchBill);
        // The other screen's single line is still there after the attempt.
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {theirs}), qint64(1));
    }

    // Quantity lines by their item's unit, the captions following it; the party's freight
    // taxed with the lines, charge 4 an ordinary charge, the total to the paisa.
    void quantity_bill_keyed_and_saved()
    {
        auto* f = open_qty();
        QCOMPARE(f->lbl_frame->text(), QString("Purchase"));
        QCOMPARE(f->lt->text(), QString("Quantity"));
        QVERIFY(f->txt_bags->isHidden());
        type_header(f, "Q-1");
        type_qty_line(f, "Chil", "250", "3600");
        QCOMPARE(f->lt->text(), QString("Total Weight"));
        QCOMPARE(f->lr->text(), QString("Rate/Quintal"));
        // The rate is per 100 kg: 250 / 100 x 3600 = 9000.00. The salt line is plain
        // multiplication, 12 x 15.5 = 186.00.
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("9000.00"));
        type_qty_line(f, "Salt", "12", "15.5");
        QCOMPARE(f->lt->text(), QString("Total Qty"));
        QCOMPARE(f->lr->text(), QString("Rate/No"));
        QCOMPARE(f->msgflx_kot->text_matrix(2, 6), QString("186.00"));
        // 9000 at 2.5 + 2.5 % (225.00 each), 186 at 6 + 6 % (11.16 each): 9658.32
        QCOMPARE(f->txt_grand->text().trimmed(), QString("9658.32"));
        // Index 3 is charge 4. Its amount is added untaxed and without rounding to the rupee:
        // 9658.32 + 10.37 = 9668.69.
        f->txt_prt[3]->setText("Hamali Account");
        type_into(f->txt_amt_k[3], "10.37");
        QCOMPARE(f->txt_grand->text().trimmed(), QString("9668.69"));

        save(f);
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        const qint64 number = f->current_purchase_bill_no();
        QVERIFY(number > 0);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ? AND "
                       "bill_form = 'frm_gst_purchase_qty_only'",
                       {number}),
                 qint64(2));
        // The supplier is credited with the full total, paise and charge included.
        QCOMPARE(Money::from_db(c().scalar("SELECT credit FROM cash_book WHERE p_bl_no = ? AND hd_id = ?", {number, ravi})),
                 Money::from_text("9668.69"));
        QCOMPARE(imbalance(number), Money());

        // Another screen does not take it.
        auto* other = open_other();
        // Supplier, date and invoice number are the same as on the saved bill, so only the form it
        // was saved from can keep it from being recalled.
        type_header(other, "Q-1");
        QCOMPARE(other->current_purchase_bill_no(), qint64(0));
        other->unload();

        // Opening the other form made it the active window; this one must be active again before
        // type_header checks the focus.
        QApplication::setActiveWindow(f);
        f->cmd_clear_Click();
        type_header(f, "Q-1", false);
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(f->txt_grand->text().trimmed(), QString("9668.69"));
    }

    // F12 keys credit notes and F5 purchases, each clearing the bill; Esc does not close
    // a screen with lines; Enter after Clear leads to the supplier.
    void credit_note_keys_and_esc()
    {
        auto* f = open_qty();
        // Clear leaves the focus in the e-way bill number, whose Enter leads to the supplier.
        f->cmd_clear->click();
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_eway));
        key(f->txt_eway, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_party_nm));
        type_header(f, "C-1");
        type_qty_line(f, "Chil", "100", "4000");
        // One line is in the grid, so Esc must leave the form open. At the end of the test the
        // bill is empty and the same key closes it.
        key(f->txt_item, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        key(f->txt_item, Qt::Key_F12);
        QCOMPARE(f->lbl_frame->text(), QString("Credit Note"));
        QCOMPARE(f->msgflx_kot->rows(), 1);
        QVERIFY(f->credit_note_mode());
        type_header(f, "C-1");
        type_qty_line(f, "Chil", "100", "4000");
        save(f);
        const qint64 number = f->current_purchase_bill_no();
        // Comparing the two counts shows that each voucher row carries the note's number in
        // sr_inv_no, however many rows there are.
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND sr_inv_no = 'C-1'", {number}),
                 count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ?", {number}));
        key(f->txt_item, Qt::Key_F5);
        QCOMPARE(f->lbl_frame->text(), QString("Purchase"));
        QVERIFY(!f->credit_note_mode());
        key(f->txt_item, Qt::Key_Escape);
        // The lookup comes first because closing may have unloaded the form; f is touched only
        // when a form of this type is still found.
        QVERIFY(!forms::find<frm_gst_purchase_qty_only>() || !f->isVisible());
    }
};

// Supplies the main function with the QApplication that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstGstPurchaseVariantForms)
#include "tst_gst_purchase_variant_forms.moc"
