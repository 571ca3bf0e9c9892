/*
 * Drives one bill screen by keystrokes and clicks, then checks the result on the widgets and in
 * the database rows. Each test opens the screen through open(), which also points form_ at it, so
 * press() and keys() work only after that call. The type_ helpers run in screen order, head,
 * lines, shipping, because each relies on the focus the one before it leaves, while seed_bill()
 * stores a bill directly for tests that only need one to recall. Questions, messages and reports
 * pass through ui::seam(), where a test queues its answers before the key that asks and reads
 * afterwards what was shown. init() restores the tables, rights, settings and seam, so tests do
 * not depend on each other's order.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_printer.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/sales/export_bill/frm_export_bill.h"
#include "support/bill_screens.h"
#include "support/fake_sms_gateway.h"
#include "engine/platform/schema_base.h"
#include "support/fixture.h"
#include "support/gst_screens.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include "support/vat_bill_seed.h"
#include "support/vat_bill_texts.h"
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vat_bill;

// The direct-export bill screen driven by its keys: opened as kind 10 whatever the menu
// chose since, a bill typed from the party to the Save button and saved, F9 twice, recall
// with its kind message and right, re-save, Delete and Cancel; the net-rate, address and
// lorry panels, the legend's replay, Esc and the right button; the prints and the SMS.
class TstExportBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Ids of the item and the party that init() inserts anew, so they hold for one test only.
    qint64 chilli = 0, party = 0;
    bool menu_shown = false;
    // Static so that the static press() and keys() can reach it. It is set by open() and not
    // cleared by cleanup(), so between tests it must not be used.
    static inline Form* form_ = nullptr;

    db::Connection& c() { return fx->db(); }
    // The result is a qint64, so expected counts are written qint64(n): QCOMPARE wants the same
    // type on both sides.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    static Money rs(const char* t) { return Money::from_text(t); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { press_on(form_, k, m); }
    static void keys(const QString& text) { type_on(form_, text); }
    static QString cell(frm_export_bill* f, int r, int col) { return f->MSFlexGrid1->text_matrix(r, col); }

    frm_export_bill* open()
    {
        // The kind is passed at opening; opens_as_the_export_bill() changes the shared kind
        // afterwards and expects this screen to keep its own.
        auto* f = show_bill_screen<frm_export_bill>(kExportKind);
        form_ = f;
        return f;
    }
    // Party, date, Sub No: the first line waits for its item.
    void type_head(frm_export_bill* f, const QString& sub = "b")
    {
        // A failed QCOMPARE in this helper returns from the helper alone, so the calling test
        // still runs on and may report further failures that follow from the first.
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        // Eight digits without separators give 10-08-2017, the same day that seed_bill() stores.
        type_into(f->txt_date, "10082017");
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_inv_no_sub));
        keys(sub);
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
    }
    // A line from the item list: weight per bag and bags, or a weight; rates; description.
    void type_line(frm_export_bill* f, const QString& bodh, const QString& bags, const QString& kg,
                   const QString& dollar, const QString& rate, const QString& des)
    {
        // Needs the focus on the item list, as type_head() or an earlier type_line() leaves it;
        // Enter takes the list's current item and moves to Wt/Bag.
        press(Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->col(), int(x_bodh));
        if (!bodh.isEmpty()) {
            keys(bodh);
            press(Qt::Key_Return);
        } else {
            // With no weight per bag, Enter on the empty cell still goes on to Bags, and the
            // weight is asked for later.
            press(Qt::Key_Return);
        }
        QCOMPARE(f->MSFlexGrid1->col(), int(x_bags));
        keys(bags);
        press(Qt::Key_Return);
        // The Weight cell is visited only when Wt/Bag was left empty. With 50 per bag and 5 bags
        // the weight is worked out as 250, and Enter on Bags goes straight to Rate($).
        if (bodh.isEmpty()) {
            QCOMPARE(f->MSFlexGrid1->col(), int(x_weight));
            keys(kg);
            press(Qt::Key_Return);
        }
        QCOMPARE(f->MSFlexGrid1->col(), int(x_dollar_rate));
        keys(dollar);
        press(Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->col(), int(x_rate));
        keys(rate);
        press(Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->col(), int(x_des));
        keys(des);
        press(Qt::Key_Return);
    }
    // Shipping lines, port code and the dispatch names by Enter.
    void type_shipping(frm_export_bill* f)
    {
        // The nine texts follow the Enter order of the boxes: three shipping lines, port code,
        // lorry, owner, driver, licence and container number. A changed tab order would put every
        // later text into the wrong box.
        f->txt_ship1->setFocus();
        for (const char* text : {"Pier 4", "Chennai Port", "Tamil Nadu", "inmaa1", "KA25 7777", "Manju", "Basu", "DL-12",
                                 "C-55"}) {
            keys(text);
            press(Qt::Key_Return);
        }
        // The port code was typed in small letters and the box holds it in capitals.
        QCOMPARE(f->txt_port_code->text(), QString("INMAA1"));
        // The last Enter leaves the focus on the final box, so callers move it themselves to Order
        // By or Save.
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_cno));
    }
    // A stored export bill: chilli 6000 kg (120 bags) at 15000 and $2000 a ton.
    SaveResult seed_bill(qint64 number, const QString& des = "S4 Chilli")
    {
        Bill b = seed::vat_bill_head(kExportKind, party, "0", QString());
        // The date is fixed because prints() expects it in the report formula.
        b.header.date = QDate(2017, 8, 10);
        Line l;
        l.it_id = chilli;
        l.item = "Chilli";
        l.uom = "Kg";
        l.bags = rs("120");
        l.weight = rs("6000");
        l.rate = rs("15000");
        l.des = des;
        b.lines = {l};
        ExportDetails x;
        // The letter alone is given here; on the dollar print it shows joined to the number, as
        // 12A for bill 12.
        x.sub_no = "A";
        x.ship = {"Pier 4", "Chennai Port", "Tamil Nadu"};
        x.port_code = "INMAA1";
        x.cargo_date = QDate(2017, 8, 12);
        // One pair of tons and dollar rate for each entry of b.lines, in the same order. 6 tons at
        // 2000 make the 12000 dollars that prints() looks for.
        x.lines = {{rs("6"), rs("2000")}};
        SaveRequest r;
        r.bill = b;
        r.number = number;
        return save_bill(c(), Context::of(session_books()), export_family(x), r);
    }
private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // The report designs are staged in the fixture's own Reports folder once for all tests,
        // since prints() renders real text from them.
        QVERIFY(stage_designs(fx->path("Reports"), {"invoice_Multiple.json", "invoice_doller.json", "inv_smry.json",
                                       "invoice_a6.json", "dc.json"}));
    }
    void cleanupTestCase()
    {
        // Screens go before the fixture, as they work on the database it holds.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        seed::begin_vat_bill_test(fx->fid);
        // prints() expects exactly one challan row, numbered 1, so the table must start empty.
        seed::clear_tables({"dc_master"});
        // The place name turns up word for word in the dispatch SMS.
        session().firm_place = "Rerovo";
        // Some tests take the rights away and may stop before giving them back.
        set_all_rights(true);
        menu_shown = false;
        // Stands in for the real main menu: a closing screen only sets the flag, which lets the
        // tests tell whether the bill has truly been left.
        road_links().main_menu = [this] { menu_shown = true; };
        // An empty settings file removes the gateway entries that dispatch_sms() writes.
        fx->write_ini(QString());
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        party = seed::account("Ravi Traders", 1, 22, "Hubli", {{"add1", "Market Yard"}});
        seed::account("Round Off Account", 3, 24);
        // Comes last, so that messages, answers and reports recorded up to here do not count in
        // the test.
        ui::seam().reset();
    }
    void cleanup() { forms::unload_all(); }

    // Kind 10 from open to close: the menu choosing another kind meanwhile changes nothing.
    void opens_as_the_export_bill()
    {
        // With 41 as the last registered number, the screen must offer 42.
        c().insert_row("sale_bill_no_master", {{"bl_no", 41}, {"fid", fx->fid}});
        auto* f = open();
        // The shared kind is changed after opening and the screen is then started over with
        // Command1, so a screen that read the kind again would show another heading and number.
        app_state().sale_bill_type = 1;
        f->Command1->click();
        QCOMPARE(f->Label10->text(), QString("Export Bill"));
        QCOMPARE(f->txt_tax_per->text(), QString("00.00"));
        QCOMPARE(f->txt_inv_no->text(), QString("42"));
        QCOMPARE(f->txt_from->text(), c().first("SELECT pls FROM firm_master WHERE fid = ?", {fx->fid})->text("pls"));
        QCOMPARE(f->txt_ord_by->text(), QString("Phone"));
        QCOMPARE(f->txt_from_date->date(), QDate::currentDate());
        QCOMPARE(f->txt_from_date->displayFormat(), QString("dd-MM-yyyy"));
        QCOMPARE(f->MSFlexGrid1->cols(), 13);
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QStringList headings;
        for (int col = 0; col < 13; ++col) headings << cell(f, 0, col);
        // The headings are compared letter for letter and in column order, so moving a column in
        // the x_ constants shows up here.
        QCOMPARE(headings, (QStringList{"S.No", "Item", "Andgis", "Wt/Bag", "Bags", "Pl Bags", "Weight", "Weigth In MT",
                                        "Rate($)", "Rate(Rs)", "Amount($)", "Amount(Rs)", "Description"}));
        // These two columns stay in the grid at zero width, which keeps the column count at 13 and
        // the other column numbers unchanged.
        QCOMPARE(f->MSFlexGrid1->col_width(x_andgi), 0);
        QCOMPARE(f->MSFlexGrid1->col_width(x_plst), 0);
        for (QWidget* w : std::initializer_list<QWidget*>{f->cmd_total, f->Command2, f->Command7, f->cmd_print, f->cmd_Sms,
                                                          f->cmd_sls_smry, f->cmd_cancel_bill, f->Command1})
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QCOMPARE(f->Command2->text() + f->Command7->text() + f->cmd_print->text(), QString("&Print(Rs)&Print($)&Print"));
        // Both invoice prints and the SMS wait for a stored bill; they are enabled after a save or
        // a recall.
        QVERIFY(!f->Command2->isEnabled() && !f->Command7->isEnabled() && !f->cmd_Sms->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*>{f->txt_prt[0], f->txt_amt_k[0], f->txt_ins, f->txt_grand_total,
                                                          f->txt_lr_fr, static_cast<QWidget*>(f->Option1), f->Command5, f->cmd_sal_ret})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // Party, date, Sub No, lines, shipping, Order By, Save; F9 twice; recall, re-save,
    // Delete and Cancel.
    void keyed_saved_recalled_removed()
    {
        auto* f = open();
        // Read before anything is typed, as this number is the key for every query below.
        const qint64 number = f->txt_inv_no->text().toLongLong();
        type_head(f);
        QCOMPARE(f->txt_inv_no_sub->text(), QString("B"));
        // 50 x 5 gives 250 kg, or 0.25 ton; 0.25 x 400 is 100.00 dollars. The rupee rate is per
        // 100 kg, so 2.5 x 2000 is 5000.00.
        type_line(f, "50", "5", "", "400", "2000", "Bold");
        QCOMPARE(cell(f, 1, x_weight) + " " + cell(f, 1, x_tons) + " " + cell(f, 1, x_dollar_amount) + " " +
                     cell(f, 1, x_amount),
                 QString("250.0 00.25 100.00 5000.00"));
        // The second line: a weight typed, its tons shown to the hundredth.
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
        // 1234 kg is 1.234 tons, kept as 1.23, and the dollar amount follows the rounded tons:
        // 1.23 x 1000 is 1230.00, not 1234.00. The rupee amount uses the full weight: 12.34 x 1000
        // is 12340.00.
        type_line(f, "", "10", "1234", "1000", "1000", "Fine");
        QCOMPARE(cell(f, 2, x_tons) + " " + cell(f, 2, x_dollar_amount) + " " + cell(f, 2, x_amount),
                 QString("01.23 1230.00 12340.00"));
        // Esc on the item list ends the entry of lines, although a third line is already waiting.
        // The total is 5000 + 12340 = 17340.
        press(Qt::Key_Escape);
        QCOMPARE(f->txtamt->text(), QString("17340.00"));
        QCOMPARE(f->txt_grand_total->text(), QString("17340.00"));
        // Port code before the shipping lines: the first empty line takes the focus.
        f->txt_port_code->setFocus();
        // Lets a focus change that the screen has queued take place before the focus is read.
        QApplication::processEvents();
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_ship1));
        type_shipping(f);
        f->txt_ord_by->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->cmd_total));
        // A new number asks one question, so one answer is enough; saving an existing number asks
        // a second one.
        ui::seam().answers = {ui::vbYes};
        press(Qt::Key_Return);
        QCOMPARE(shown_messages(), (QStringList{"Notice: Want to Save These Details?", "Success: Details Saved Successfully"}));
        // One row is stored per bill line and the head and shipping fields are repeated on each,
        // hence two rows. The Sub No is stored with the number in front, for example 42B.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND tp = 10 AND "
                       "sub_inv_no = ? AND port_code = 'INMAA1' AND ship3 = 'Tamil Nadu' AND cargo_no = 'C-55'",
                       {number, QString::number(number) + "B"}),
                 qint64(2));
        // The party is debited with the full rupee total, while the dollar figures do not enter
        // the posting.
        QCOMPARE(c().first("SELECT debit FROM cash_book WHERE inv_no = ? AND hd_id = ?", {QString::number(number), party})
                     ->money("debit"),
                 rs("17340"));
        QVERIFY(f->Command2->isEnabled() && f->cmd_Sms->isEnabled());
        QCOMPARE(focused(), static_cast<QWidget*>(f->Command2));

        // F9: the save again with the bill's cash receipt; twice leaves one receipt.
        for (int i = 0; i < 2; ++i) {
            // Clearing the earlier messages makes index 1 the second question of this very pass.
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes, ui::vbYes};
            press(Qt::Key_F9);
            QCOMPARE(shown_texts().value(1), QString("This Invoice Number exists.Want to Re Save the invoice?"));
        }
        // Entry type 1 is the receipt and type 0 the posting. Both passes must replace what stands
        // there: a second receipt or a second q_id would count the bill twice in the books.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 1", {QString::number(number)}),
                 qint64(1));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = ? AND entr_tp = 0",
                       {QString::number(number)}),
                 qint64(1));

        // Recalled over a cleared screen with every box of the bill.
        f->Command1->click();
        // Junk in a box that the bill also fills shows that the recall overwrites it.
        f->txt_ship1->setText("left over");
        type_into(f->txt_inv_no, QString::number(number));
        press(Qt::Key_Return);
        QVERIFY(f->bill_recalled);
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->txt_inv_no_sub->text(), QString("B"));
        QCOMPARE(f->txt_ship1->text(), QString("Pier 4"));
        QCOMPARE(f->txt_lorry->text() + "|" + f->txt_onwer->text() + "|" + f->txt_driver->text() + "|" + f->txt_dl->text(),
                 QString("KA25 7777|Manju|Basu|DL-12"));
        // The heading row and two stored lines; a recalled bill has no empty third line waiting.
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        // The tons and dollar figures come back from the stored rows just as they were typed and
        // worked out.
        QCOMPARE(cell(f, 1, x_tons) + " " + cell(f, 1, x_dollar_rate) + " " + cell(f, 1, x_dollar_amount),
                 QString("00.25 400 100.00"));
        QCOMPARE(f->txt_grand_total->text(), QString("17340.00"));
        QVERIFY(f->Command2->isEnabled() && f->Command7->isEnabled() && f->cmd_Sms->isEnabled());
        QVERIFY(!f->txt_bil_time->isVisible());
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        // Still two rows, now marked as edited, and still one letter after the number: a save that
        // put the number before an already joined Sub No would find no row here.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND edit_id = 1 AND "
                       "sub_inv_no = ?",
                       {number, QString::number(number) + "B"}),
                 qint64(2));

        // F8's Delete asks the edit right, then three times.
        press(Qt::Key_F8);
        type_into(f->txt_inv_no_for_del, QString::number(number));
        // Without the right the refusal is the only text shown, so it must come before the first
        // question.
        set_all_rights(false);
        ui::seam().reset();
        f->cmd_delete_bill->click();
        QCOMPARE(shown_texts(), QStringList{"This Facility Is Not Enabled For You."});
        set_all_rights(true);
        ui::seam().reset();
        // No to the third question must leave both lines in place, even after two times Yes.
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbNo};
        f->cmd_delete_bill->click();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(2));
        // Cancel removes the shown bill with its posting, receipt and register row.
        ui::seam().reset();
        // Cancel works on the bill on the screen and asks once, unlike Delete, which takes a typed
        // number.
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel_bill->click();
        QCOMPARE(shown_texts().last(), QString("Bill Canceled.       "));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ?", {QString::number(number)}), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = ?", {number}), qint64(0));
        // With its register row gone the number is free again, and the screen offers it for the
        // next bill.
        QCOMPARE(f->txt_inv_no->text(), QString::number(number));
        // Nothing left to remove: said so.
        ui::seam().reset();
        // Answers for all three questions are ready, so the last text can only be about the bill
        // not being found.
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
        press(Qt::Key_F8);
        type_into(f->txt_inv_no_for_del, QString::number(number));
        f->cmd_delete_bill->click();
        QCOMPARE(shown_texts().last(), QString(kNoSuchBill));
    }

    // The number of other kinds only, the right, a GST export invoice of the number.
    // Keys typed at speed past a refused key in Rate($): the dollar rate is what was typed
    // without it, Enter goes on to Rate and the next line, and the save stores it.
    void typed_ahead_past_a_refused_key_data()
    {
        // In the typed text \r is Enter. There is no entry for Weight, because a given Wt/Bag
        // makes the keys skip that cell.
        QTest::addColumn<QString>("typed");   // from line 1's Wt/Bag to the Description's Enter
        QTest::addColumn<QString>("dollar");
        QTest::addColumn<QStringList>("refusals");
        // The letter is dropped without a word, so 12x50 becomes 1250. A second point is dropped
        // with a message, so 12.5.0 becomes 12.50, and the keys after it must still land in their
        // cells.
        QTest::newRow("a letter") << "50\r5\r12x50\r2000\rBold\r" << "1250" << QStringList();
        QTest::newRow("a second point") << "50\r5\r12.5.0\r2000\rBold\r" << "12.50"
                                        << QStringList{"Only Numbers are Allowed in Rate($) Column"};
    }
    void typed_ahead_past_a_refused_key()
    {
        QFETCH(QString, typed);
        QFETCH(QString, dollar);
        QFETCH(QStringList, refusals);
        auto* f = open();
        const qint64 number = f->txt_inv_no->text().toLongLong();
        type_head(f);
        press(Qt::Key_Return);   // the first item
        // From here on, only texts caused by the fast typing are counted.
        ui::seam().reset();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(cell(f, 1, x_dollar_rate), dollar);
        QCOMPARE(cell(f, 1, x_rate), QString("2000.00"));
        QCOMPARE(cell(f, 1, x_des), QString("Bold"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));   // the next line's item
        press(Qt::Key_Escape);
        type_shipping(f);
        f->cmd_total->setFocus();
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        press(Qt::Key_Return);
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        const auto line = c().first("SELECT rate_in_dollor FROM invoice_details_master WHERE invoice_number = ? AND tp = 10",
                                    {number});
        // Guards the next line, which reads through the row.
        QVERIFY(line);
        // Compared as Money, so the stored form of the amount need not match the typed text digit
        // for digit.
        QCOMPARE(schema::amount_of(*line, "invoice_details_master", "rate_in_dollor"), rs(qPrintable(dollar)));
    }

    void recall_refusals()
    {
        Bill b = seed::vat_bill_head(1, party, "5", "KA25");
        Line l;
        l.it_id = chilli;
        l.item = "Chilli";
        l.weight = rs("100");
        l.rate = rs("1000");
        b.lines = {l};
        SaveRequest r;
        r.bill = b;
        r.number = 30;
        save_bill(c(), Context::of(session_books()), Family(), r);
        // The same request is saved again under another kind: number 30 now exists twice, but not
        // as kind 10.
        r.bill.header.kind = 7;
        save_bill(c(), Context::of(session_books()), Family(), r);
        auto* f = open();
        type_into(f->txt_inv_no, "30");
        press(Qt::Key_Return);
        // One message answers for both bills of that number.
        QCOMPARE(shown_texts(), QStringList{"This is VAT Bill - - Cash Sales"});
        QVERIFY(!f->bill_recalled);

        // This row has the same number and kind column as an export bill, but its gst_type marks
        // it as a GST invoice. The screen passes over it silently and goes on to the date.
        c().insert_row("invoice_details_master", {{"fid", fx->fid}, {"hid", party}, {"tranct_date", QDate(2017, 9, 1)},
                                                  {"invoice_number", 31}, {"tp", kExportKind}, {"gst_type", "Export"}});
        ui::seam().reset();
        type_into(f->txt_inv_no, "31");
        press(Qt::Key_Return);
        QVERIFY(shown_texts().isEmpty());
        QVERIFY(!f->bill_recalled);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));

        // A proper export bill this time, so the missing right is the only thing that stops the
        // recall. The seam needs no reset, as no text was shown just before.
        seed_bill(32);
        set_all_rights(false);
        type_into(f->txt_inv_no, "32");
        press(Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"This Facility Is Not Enabled For You."});
        QVERIFY(!f->bill_recalled);
    }

    // F6's net rate on the line, F4's addresses, F12's freight and balance, F1's replay,
    // F5 over the screen, Esc, the right button.
    void keys_and_panels()
    {
        // An earlier bill of the same party, needed for the address list that F4 opens further
        // down.
        seed_bill(5);
        auto* f = open();
        type_head(f);
        type_line(f, "", "10", "500", "100", "900", "Bold");
        press(Qt::Key_Escape);
        // Back on line 1's Item: its list opens, Esc closes it.
        f->MSFlexGrid1->set_row(1);
        QVERIFY(f->lst_it_nms->isVisible());
        press(Qt::Key_Escape);
        press(Qt::Key_F6);
        // The panel counts in units of 100 kg: the line's 500 kg appear as 5.
        QCOMPARE(f->txt_qnty->text(), QString("5"));
        // Works back from a net 10000 per 100 kg with 5% tax: 10000 / 1.05 is 9523.81, cut to
        // 9523. Ten units make 95230, with 4761.50 tax 99991.50, which leaves 8.50 to the wanted
        // 100000. The new quantity also goes back to the line as 1000 kg.
        f->txt_qnty->setText("10");
        f->txt_net_amt->setText("10000");
        f->txt_vat11->setText("5");
        f->txt_tax_per->setText("5");
        // Enter must be pressed in this box, as setText() does not move the focus.
        f->txt_net_amt->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(f->lbl_rate->text() + " " + f->lbl_diff->text(), QString("9523.00 8.50"));
        QCOMPARE(cell(f, 1, x_weight) + " " + cell(f, 1, x_tons) + " " + cell(f, 1, x_amount),
                 QString("1000.0 01.00 95230.00"));
        QCOMPARE(f->txt_amt_k[0]->text(), QString("8.50"));
        // Totalling again must neither drop nor double the 8.50: 95230 + 4761.50 + 8.50 is
        // 100000.00.
        f->caclculate_total();
        QCOMPARE(f->txt_amt_k[0]->text(), QString("8.50"));
        QCOMPARE(f->txt_grand_total->text(), QString("100000.00"));

        // F4: the party's earlier delivery addresses.
        c().exec("UPDATE invoice_details_master SET add1 = 'Gate 2' WHERE invoice_number = 5");
        press(Qt::Key_F4);
        QVERIFY(f->fram_address->isVisible());
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 0), QString("Gate 2"));
        press(Qt::Key_Return);
        QCOMPARE(f->txt_add[0]->text(), QString("Gate 2"));

        // F12: freight from the bags, balance after the advance.
        press(Qt::Key_F12);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_l_no));
        // Each setText() alone updates the result, without Enter: 40 x 12.5 is 500.00, and an
        // advance of 600 leaves -100.00, shown with its sign.
        f->txt_ttl_bags->setText("40");
        f->txt_per_bag->setText("12.5");
        QCOMPARE(f->txt_lrfx->text(), QString("500.00"));
        f->txt_lradv->setText("600");
        QCOMPARE(f->txt_lr_bal->text(), QString("-100.00"));
        f->txt_dr->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_per_bag));

        // F1, then F8 in the legend: the forced-delete panel as by F8 itself.
        ui::seam().on_modal = [](Form* m) {
            if (dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(m, Qt::Key_F8);
        };
        press(Qt::Key_F1);
        ui::seam().on_modal = nullptr;
        QVERIFY(f->Frame_delete->isVisible());
        // Esc: the delete panel, the address panel, then the screen.
        press(Qt::Key_Escape);
        // One Esc closes one panel, the delete panel first, and the address panel stays open until
        // the next.
        QVERIFY(!f->Frame_delete->isVisible());
        QVERIFY(f->fram_address->isVisible());
        press(Qt::Key_Escape);
        QVERIFY(!f->fram_address->isVisible());

        // F5: the debit note over the screen, the menu kept off until it closes.
        bool debit_note = false;
        register_form_opener("frm_debit_note", [&] { debit_note = app_state().show_menu_on_close == 0; });
        press(Qt::Key_F5);
        register_form_opener("frm_debit_note", {});
        QVERIFY(debit_note);
        app_state().show_menu_on_close = -1;

        // The right button: the sale bill screen in its place, kind 10.
        bool sale_bill = false;
        register_form_opener("frm_sale_bill", [&] { sale_bill = true; });
        // Set to another kind first, so that finding kExportKind below proves the bill itself
        // wrote it before handing over.
        app_state().sale_bill_type = 1;
        QTest::mouseClick(f, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
        register_form_opener("frm_sale_bill", {});
        QVERIFY(sale_bill);
        QVERIFY(f->isHidden());
        QCOMPARE(app_state().sale_bill_type, kExportKind);
        // The right button had hidden the bill, so it is shown and made active again for the Esc
        // test that follows.
        f->show_modeless();
        QApplication::setActiveWindow(f);
        f->txt_party_nm->setFocus();
        QVERIFY(!menu_shown);
        // An open panel would take the Esc for itself, so the panels are put away to let the key
        // reach the screen.
        f->Frame_delete->hide();
        f->fram_lorry->hide();
        f->Frame_net_amt->hide();
        // The bill worked on is asked about: Yes leaves it.
        ui::seam().answers = {ui::vbYes};
        press(Qt::Key_Escape);
        QVERIFY(menu_shown);
    }

    // At a whole 1366 x 768 screen the bill shows the longest names and figures whole and
    // lies within the screen, its grid's headings whole, with each panel open beside it.
    void texts_show_whole()
    {
        c().insert("INSERT INTO item_master (it_nm, uom) VALUES ('Dry Chillies', 'Kg')", {}, "it_id");
        auto* f = open();
        fill_with_long_texts(f, x_rate);
        // The dollar rate is set separately and the totals are run again, so the dollar amount is
        // also at its long form when the widths are checked.
        f->MSFlexGrid1->set_text_matrix(1, x_dollar_rate, "12500");
        f->caclculate_total();
        f->txt_inv_no_sub->setText("AB");
        f->txt_ship1->setText("Jawaharlal Nehru Port");
        f->txt_port_code->setText("INNSA1");
        f->txt_lorry->setText("KA25 AB 1234");
        f->txt_onwer->setText("Basavaraj Hiremath");
        f->txt_driver->setText("Mallikarjun Patil");
        f->txt_dl->setText("KA2520170001234");
        f->txt_cno->setText("MSKU1234567");
        // setText() leaves the cursor at the end, which scrolls a long text in its box; position 0
        // shows it from the start.
        for (QLineEdit* e : f->findChildren<QLineEdit*>()) e->setCursorPosition(0);
        // The keys open the lorry, net rate, address and delete panels in turn, and every fault
        // found is listed in the one failure text.
        const QStringList faults = faults_with_each_panel(f, {Qt::Key_F12, Qt::Key_F6, Qt::Key_F4, Qt::Key_F8});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // The prints of a stored bill: rupees and dollars by its number read as a number, the
    // party summary across the page, the challan stored once however often printed.
    void prints()
    {
        seed_bill(12);
        auto* f = open();
        type_into(f->txt_inv_no, "0012");
        press(Qt::Key_Return);
        QVERIFY(f->bill_recalled);
        ui::seam().reset();
        f->Command2->click();
        f->Command7->click();
        QCOMPARE(int(ui::seam().reports.size()), 2);
        // Both prints select by number, firm, kind and date. The number appears as 12, although
        // 0012 was typed.
        const QString formula = QString("{invoice_Details_master.invoice_number}=12 and  {invoice_Details_master.fid}=%1 "
                                        "and  {invoice_Details_master.tp}=10 and  "
                                        "{invoice_Details_master.tranct_date}=#10-08-2017#")
                                    .arg(fx->fid);
        QCOMPARE(ui::seam().reports[0].name, QString("invoice_Multiple"));
        QCOMPARE(ui::seam().reports[0].formula, formula);
        QCOMPARE(ui::seam().reports[1].name, QString("invoice_doller"));
        QCOMPARE(ui::seam().reports[1].formula, formula);
        const QString dollars = ui::seam().reports[1].text;
        // Accepts the amount with or without the thousands comma, as that depends on number
        // formatting and not on the figure.
        QVERIFY2(dollars.contains("12,000.00") || dollars.contains("12000.00"), qPrintable(dollars));
        QVERIFY2(dollars.contains("INMAA1") && dollars.contains("12A"), qPrintable(dollars));

        QPageLayout::Orientation at_print = QPageLayout::Portrait;
        // The orientation can be seen only while the preview is up, so the hook reads it there.
        // Afterwards it must be Portrait again, or the next print would come out sideways.
        ui::seam().on_preview = [&](const QString&, const QString&, const QString&) { at_print = next_print_orientation(); };
        f->cmd_sls_smry->click();
        ui::seam().on_preview = nullptr;
        QCOMPARE(ui::seam().reports.back().name, QString("inv_smry"));
        QCOMPARE(at_print, QPageLayout::Landscape);
        QCOMPARE(next_print_orientation(), QPageLayout::Portrait);

        f->txt_l_no->setText("KA25 1");
        ui::seam().reset();
        f->cmd_print->click();
        // The second print must find the challan of the first: the report still selects dc_no 1
        // and the table holds one row.
        f->cmd_print->click();
        QCOMPARE(int(ui::seam().reports.size()), 2);
        QCOMPARE(ui::seam().reports[1].name, QString("dc"));
        QCOMPARE(ui::seam().reports[1].formula,
                 QString("{tmp_inv_vat_extr.tr_dt}=#10-08-2017# and {tmp_inv_vat_extr.dc_no}=1 and "
                         "{tmp_inv_vat_extr.fid}=%1")
                     .arg(fx->fid));
        QCOMPARE(count("SELECT count(*) FROM dc_master"), qint64(1));
        QCOMPARE(c().first("SELECT des FROM dc_master")->text("des"), QString("S4 Chilli"));
    }

    // The dollar print of a recalled bill opens its preview with the keys; an Esc closes the
    // preview alone, even when it reaches the bill (a window manager that left the focus on
    // the bill), and the next Esc closes the bill.
    void dollar_preview_closes_alone_on_esc_data()
    {
        QTest::addColumn<bool>("esc_to_the_bill");
        QTest::newRow("Esc in the preview") << false;
        QTest::newRow("Esc reaching the bill") << true;
    }
    void dollar_preview_closes_alone_on_esc()
    {
        QFETCH(bool, esc_to_the_bill);
        seed_bill(12);
        auto* f = open();
        type_into(f->txt_inv_no, "12");
        press(Qt::Key_Return);
        QVERIFY(f->bill_recalled);
        // With the seam off, the real preview dialog opens instead of a recorded report. It is
        // switched on again at once so that later messages are recorded.
        ui::seam().active = false;
        f->Command7->setFocus();
        press(Qt::Key_Return);
        ui::seam().active = true;
        // The preview is a child of the bill. QPointer turns null if closing deletes it, which is
        // why the later check accepts either a null or a hidden dialog.
        QPointer<QPrintPreviewDialog> preview = f->findChild<QPrintPreviewDialog*>();
        QVERIFY(preview && preview->isVisible());
        // Window activation arrives as an event, so it has to be processed before the active
        // window is read.
        QApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(preview));
        if (esc_to_the_bill) {
            QApplication::setActiveWindow(f);
            f->Command7->setFocus();
        }
        // Also a QPointer, so a bill wrongly closed by the Esc fails the check below instead of
        // being read after deletion.
        const QPointer<frm_export_bill> bill = f;
        press(Qt::Key_Escape);
        QVERIFY(!preview || !preview->isVisible());
        QVERIFY(bill && bill->isVisible() && !bill->is_unloading());
        QVERIFY(!menu_shown);
        QApplication::setActiveWindow(f);
        f->Command7->setFocus();
        press(Qt::Key_Escape);
        QVERIFY(!forms::find<frm_export_bill>());
        QVERIFY(menu_shown);
        // A recalled bill that was not changed closes without a question.
        QCOMPARE(shown_messages(), QStringList());
    }

    // A line the keys start after the last one carries its number, as the first does.
    void each_line_is_numbered()
    {
        auto* f = open();
        type_head(f);
        type_line(f, "50", "5", "", "400", "2000", "Bold");
        type_line(f, "", "10", "1234", "1000", "1000", "Fine");
        // The heading, two finished lines and the third one that is waiting for its item; that one
        // already has its number.
        QCOMPARE(f->MSFlexGrid1->rows(), 4);
        QCOMPARE(cell(f, 1, x_sno) + " " + cell(f, 2, x_sno) + " " + cell(f, 3, x_sno), QString("1 2 3"));
    }

    // The dispatch SMS composed from the first line as the screen shows it.
    void dispatch_sms()
    {
        FakeGateway gw;
        QVERIFY(gw.start());
        // The gateway must be started first, since its port goes into the settings, and these are
        // written before the screen opens.
        fx->write_ini(QString("[SMS]\r\nsms2_gateway_host=http://127.0.0.1\r\nsms2_gateway_port=%1\r\n").arg(gw.port()));
        session().sms_user_name = "firm user";
        session().sms_password = "pw";
        session().sms_sender_id = "RRVOTR";
        seed_bill(25);
        auto* f = open();
        type_into(f->txt_inv_no, "25");
        press(Qt::Key_Return);
        f->cmd_Sms->click();
        // The text uses the line's description, S4 Chilli, and not the item name. Dots stand where
        // no lorry number is stored, and the invoice number comes without its letter A.
        QCOMPARE(f->txt_sms->toPlainText(),
                 QString("Dispatched 120 Bags S4 Chilli Weighing 6000.0 Rerovo Spot Cost Rs.15000 Per QT through Lorry "
                         "No................ Vide Inv No-25.Kindly Acknowledge Consignment in Good Condition-"));
        type_into(f->txt_cell_no, "9845012345");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_Send_Sms->click();
        QCOMPARE(gw.targets.size(), 1);
        // Spaces travel as plus signs in the request, so the message is looked for in that form.
        QVERIFY2(gw.targets.front().contains("&message=Dispatched+120+Bags+S4+Chilli+Weighing+6000"),
                 gw.targets.front().constData());
        // The gateway's own reply is what the user sees last.
        QCOMPARE(shown_texts().last(), QString("Status=0 Message Submitted"));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so its .moc must be included here, after the
// class, for the slots to be found and run.
QTEST_MAIN(TstExportBillForm)
#include "tst_export_bill_form.moc"
