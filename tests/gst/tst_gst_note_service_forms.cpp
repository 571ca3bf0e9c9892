/*
 * Drives two billing screens through key presses and button clicks, then checks both what the
 * screen shows and what the database holds. Each test starts from rows seeded by init, opens a
 * form and fills it through the typing helpers. Questions are answered by values queued in
 * ui::seam() before the click that raises them, and messages and printed reports are read back
 * from the same seam. Because the seam accumulates, a test resets it before the step whose output
 * it wants to examine. A typed line is first stored under invoice number 0, and the Save moves it
 * to the bill's own number and posts the cash book.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/gst/debit_note/frm_gst_debit_note.h"
#include "screens/gst/frm_gst_help.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "screens/gst/service_bill/frm_gst_service_bill.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/gst_screens.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace gst_bill;

// The GST debit note and the GST service invoice driven by their keys. The note: typed,
// saved, posted under tp 11, printed, received in cash, recalled, edited and saved again,
// force-deleted; its own checks (the e-way bill number, another screen's number) and its
// unsaved lines kept across a reopening; its designs. The service invoice: a ginning line
// by inward and outward weight, saved and posted without a journal tp, printed as a
// ginning bill, recalled, corrected, saved again and cancelled; its HELP picture, its
// net-rate tool, and the goods invoice's pending lines left alone by its load.
class TstGstNoteServiceForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Row ids that init sets again for each test, after the tables have been emptied, so a test
    // must not carry one over from another.
    qint64 chilli = 0, ginning = 0, party_local = 0;

    db::Connection& c() { return fx->db(); }
    // Gives a qint64, which is why expected counts are written as qint64(n): both sides of a
    // QCOMPARE should have the same type.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    // With no template argument this opens the debit note; the service bill has to be named, as in
    // open_form<frm_gst_service_bill>().
    template <typename Screen = frm_gst_debit_note>
    Screen* open_form() { return show_gst_screen<Screen>(); }
    // Needs the focus in the item box, where type_header and a previous line's last Enter leave
    // it; after anything else the caller must set it first. The focus checks show that Enter moves
    // from bags to rate and from rate to description. A failed QCOMPARE returns only from this
    // helper, so the calling test runs on, though QTest still records the failure.
    void type_line(frm_gst_debit_note* f, const QString& bagwt, const QString& bags, const QString& rate,
                   const QString& des = QString())
    {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        choose_from_list(f->txt_item, f->lst_it_nms, "Chil");
        QTest::keyClicks(f->txt_bagwt, bagwt);
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, bags);
        key(f->txt_bags, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        QTest::keyClicks(f->txt_rate, rate);
        key(f->txt_rate, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_descr));
        // With no text given the box is left as the screen filled it, so the stored description is
        // the item's own name.
        if (!des.isEmpty()) QTest::keyClicks(f->txt_descr, des);
        key(f->txt_descr, Qt::Key_Return);
    }
    // Returns the form it was given, so opening a screen and filling its header can be chained in
    // one expression.
    template <typename Screen>
    Screen* type_header(Screen* f)
    {
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        return f;
    }
    // Party, date and one line of 100.5 kg in, 98 out at 1.5 a kg, by keys, on `f`.
    void type_bill(frm_gst_service_bill* f)
    {
        type_header(f);
        choose_from_list(f->txt_item, f->lst_it_nms, "Ginn");
        QTest::keyClicks(f->txt_bagwt, "100.5");
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, "98");
        key(f->txt_bags, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        // On this screen the weight box is worked out and not typed: inward 100.5 less outward 98
        // gives 2.5. The amount below is taken on the outward weight, 98 x 1.5 = 147.00, and is
        // already there before Enter is pressed in the rate.
        QCOMPARE(f->txt_wt->text(), QString("2.5"));
        QTest::keyClicks(f->txt_rate, "1.5");
        QCOMPARE(f->txt_amt->text(), QString("147.00"));
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
    }
    // A goods invoice of 100 kg at 100, stored by its writer.
    void save_goods_invoice(qint64 number, const QString& eway = QString())
    {
        // The amount is set by hand and not calculated: the rate is per 100 kg, so 100 kg at 100
        // comes to 100.00. Going through save_bill and not the screen gives other tests a finished
        // bill of another form without opening that form.
        Line l;
        l.it_id = chilli;
        l.wt = 100;
        l.rate = Money(100);
        l.amt = Money(100);
        SaveRequest r;
        r.bill.header.hid = party_local;
        r.bill.header.date = seed::d(7, 10);
        r.bill.header.kind = Kind::local;
        r.bill.header.eway = eway;
        r.bill.lines = {l};
        r.number = number;
        save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);
    }
    // Lists the reports in the order they were printed since the seam was last reset, one entry
    // for each copy.
    QStringList report_names()
    {
        QStringList out;
        for (const ui::ShownReport& r : ui::seam().reports) out << r.name;
        return out;
    }

private slots:
    // Runs once for the whole class. The report designs are copied into the fixture's Reports
    // folder here because the print tests need them; if this step fails, QTest runs none of the
    // tests.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"GST_*.json", "Ginning_Bill_Gst.json"}));
    }
    void cleanupTestCase() { fx.reset(); }
    // QTest calls this before each test and before each data row, so bill numbers and cash book
    // checks don't depend on the order of the tests.
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "profarma_master", "states"});
        begin_gst_screen_test(*fx);
        set_all_rights(true);
        c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29')", {fx->fid});
        // The two halves, 2.5 and 2.5, add up to the 5 per cent charged as a single tax between
        // states. Ginning follows the same pattern with 9 + 9 = 18.
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                            {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
        ginning = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '9988', ?, ?, ?)",
                             {"Ginning", Money(9), Money(9), Money(18)}, "it_id");
        // The party's state is the one put into states above, which makes its bills local: they
        // carry SGST and CGST and not IGST. The tests pick this party by typing "Ravi".
        party_local = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        // Comes last so that nothing shown during the seeding is counted among a test's messages.
        ui::seam().reset();
    }
    // Closes whatever a test left open, also after a failure, so the next test's forms::find or
    // forms::get doesn't meet an old screen.
    void cleanup() { forms::unload_all(); }

    // Two lines, 6.5 kg x 10 bags at 420 (the item's name as description) and 50 kg x 8
    // at 100: 673.00, the lines' taxes 16.82 + 16.82, grand total 707.00; saved on the
    // proposal with one voucher under tp 11; printed on the local note three times; F9
    // twice books one receipt; recalled after Clear, a line edited and one deleted,
    // saved again into one set of rows; forced away by F8.
    void note_by_keys_from_entry_to_forced_delete()
    {
        auto* f = type_header(open_form());
        QCOMPARE(f->lbl_frame->text(), QString("Sales"));
        QCOMPARE(f->lbl_delivery->text(), QString("Delivery At"));
        QVERIFY(f->txt_code->isHidden());
        QVERIFY(f->cmb_Del_state->isHidden());
        type_line(f, "6.5", "10", "420");
        // The line is in the table as soon as Enter is pressed in the description, before any
        // Save, under number 0.
        QCOMPARE(c().first("SELECT des FROM invoice_details_master WHERE invoice_number = 0")->text("des"),
                 QString("Chilli"));
        type_line(f, "50", "8", "100", "Returned");
        // The heading is row 0 of the grid, so two lines make three rows and an empty bill has
        // one.
        QCOMPARE(f->msgflx_kot->rows(), 3);
        // 6.5 x 10 = 65.00 kg, and with the rate per 100 kg, 65 x 420 / 100 = 273.00.
        QCOMPARE(f->msgflx_kot->text_matrix(1, 4), QString("65.00"));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("273.00"));
        // 2.5 per cent of 273.00 is 6.825 and of 400.00 is 10.00; the sum of 16.825 shows as
        // 16.82. The subtotal is then 673.00 + 2 x 16.82 = 706.64, and 0.36 brings it to 707.00.
        QCOMPARE(f->txt_ttl_sgst->text(), QString("16.82"));
        QCOMPARE(f->txt_sub_total->text(), QString("706.64"));
        QCOMPARE(f->txt_amt_k[3]->text(), QString("00.36"));
        QCOMPARE(f->txt_grand->text(), QString("707.00"));
        QVERIFY(f->cmd_cancel->isHidden());
        QVERIFY(f->cmd_save->isVisible());

        // Read from the screen before the Save, so the queries below follow whichever number was
        // proposed and none is written into the test.
        const qint64 number = f->txt_inv_no->text().toLongLong();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND bill_form = "
                       "'frm_gst_debit_note' AND saletype = 'Purchase Return'",
                       {number}),
                 qint64(2));
        // No row may stay behind under 0: the Save renumbers or replaces the pending lines, and a
        // leftover would come back as an unsaved line on the next opening.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(0));
        // Rows of one voucher share a q_id, so counting distinct values counts vouchers however
        // many rows each has. In this table entr_tp 0 marks the bill's own posting and entr_tp 1
        // the cash receipt.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = ? AND tp = 11", {number}), qint64(1));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(debit) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number})),
                 Money(707));

        ui::seam().reset();
        f->cmd_print->click();
        // One click prints three copies, each a report of its own: index 0 is the original, 1 the
        // duplicate and 2 the triplicate.
        QCOMPARE(report_names(), (QStringList{"GST_Invoice_Local", "GST_Invoice_Local", "GST_Invoice_Local"}));
        QVERIFY(ui::seam().reports[0].text.contains("DEBIT NOTE"));
        QVERIFY(ui::seam().reports[0].text.contains("Note No"));
        QVERIFY(ui::seam().reports[2].text.contains("Triplicate"));
        QVERIFY(ui::seam().reports[0].text.contains("Seven Hundred Seven"));

        // The second press must add nothing. A repeated receipt would make the count 2 and credit
        // the party with 707 twice.
        key(f->txt_item, Qt::Key_F9);
        key(f->txt_item, Qt::Key_F9);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 1 AND credit = ?",
                       {number, Money(707)}),
                 qint64(1));

        // Recalled on a cleared screen; line 1's rate 430 and line 2 deleted, held on the
        // screen until the Save writes them.
        f->cmd_clear->click();
        type_into(f->txt_inv_no, QString::number(number));
        ui::seam().reset();
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(shown_texts().value(0), QString(kRecallNotice));
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->msgflx_kot->rows(), 3);
        // A double click in column 1 takes the line back into the entry boxes, while one in column
        // 0, the serial number, deletes it after a question. Hence the Yes queued before the
        // second double click and none before this one.
        f->grid_double_click(1, 1);
        type_into(f->txt_rate, "430");
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("279.50"));
        ui::seam().answers = {ui::vbYes};
        f->grid_double_click(2, 0);
        QCOMPARE(f->msgflx_kot->rows(), 2);
        // 279.50 with 5 per cent tax comes to about 293.48 and the total becomes 294.00, not
        // 293.00: the round-off goes up to the next whole rupee.
        QCOMPARE(f->txt_grand->text(), QString("294.00"));
        // Still the two old rows, with no 279.50 among them. Unlike the lines of a new bill,
        // changes to a recalled one reach the table only with the Save, so leaving the screen here
        // would keep the stored bill as it was.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND amt = ?",
                       {number, Money::from_text("279.50")}),
                 qint64(0));
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND amt = ?",
                       {number, Money::from_text("279.50")}),
                 qint64(1));
        // Saving again must replace the first voucher. If it were added beside the old one there
        // would be two q_id values, and the credit below would be 707 + 294 and not 294.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number}),
                 qint64(1));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(credit) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number})),
                 Money(294));

        ui::seam().reset();
        // The forced delete asks more than once, so three Yes answers are queued before F8 opens
        // the number box.
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
        key(f, Qt::Key_F8);
        type_into(f->txt_inv_no_for_del, QString::number(number));
        f->cmd_delete_bill->click();
        QCOMPARE(shown_texts().last(), QString("Bill Deleted Successfully."));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(0));
        // Has no entr_tp filter, so it covers the receipt booked by F9 as well as the bill's
        // voucher.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ?", {number}), qint64(0));
    }

    // Alt+D, F10 and F3 do nothing on the note.
    void keys_the_note_does_not_have()
    {
        auto* f = open_form();
        // Kept for comparison at the end: a switch into another mode could propose a number from
        // another series even if the mode flags looked right.
        const QString proposed = f->txt_inv_no->text();
        key(f->txt_party_nm, Qt::Key_D, Qt::AltModifier);
        QVERIFY(!f->debit_note_mode());
        key(f->txt_party_nm, Qt::Key_F10);
        QVERIFY(!f->proforma_mode());
        QVERIFY(f->cmd_pro->isHidden());
        key(f->txt_party_nm, Qt::Key_F3);
        QVERIFY(f->Command5->isHidden());
        QCOMPARE(f->txt_inv_no->text(), proposed);
    }

    // An e-way bill number on another saved bill is refused on reaching the item box and
    // on leaving the e-way box; the note's own number is not.
    void eway_bill_number_already_used()
    {
        save_goods_invoice(61, "EW-9");

        auto* f = type_header(open_form());
        type_into(f->txt_eway, "EW-9");
        // Moving the focus is enough to trigger the check, which shows the message and sends the
        // focus back to the e-way box.
        f->txt_item->setFocus();
        QCOMPARE(shown_texts().last(), QString("Sorry E-Way Bill Number Already Used  for Invoice Number 61"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_eway));
        ui::seam().reset();
        key(f->txt_eway, Qt::Key_Tab);
        QApplication::processEvents();
        QCOMPARE(shown_texts().value(0), QString("Sorry E-Way Bill Number Already Used  for Invoice Number 61"));
        type_into(f->txt_eway, "EW-10");
        ui::seam().reset();
        f->txt_item->setFocus();
        // Lets anything queued by the focus change run first; without it a message that came late
        // would be missed and the empty list would prove nothing.
        QApplication::processEvents();
        QVERIFY(shown_texts().isEmpty());
    }

    // The goods invoice's number: not recalled on the note but refused naming the goods
    // invoice, and refused on its save.
    void another_screens_number()
    {
        save_goods_invoice(71);

        auto* f = type_header(open_form());
        // The proposal follows the goods invoice's 71, so both screens draw on one run of numbers.
        // That is why a number can belong to the other screen at all.
        QCOMPARE(f->txt_inv_no->text(), QString("72"));
        type_into(f->txt_inv_no, "71");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->rows(), 1);
        QCOMPARE(shown_texts(), QStringList{"Bill No 71 Belongs To GST Sale Bills - Goods Invoice."});
        ui::seam().reset();
        // The refused recall leaves the focus elsewhere, and type_line requires it in the item
        // box.
        f->txt_item->setFocus();
        type_line(f, "50", "2", "100");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString(kNumberExists));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 71"), qint64(1));
        // The refused save leaves the typed line pending under 0, so it isn't lost and can still
        // be saved under a free number.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(1));
    }

    // The note's unsaved lines come back when it is opened again; the goods invoice's
    // screen never shows them.
    void unsaved_lines_kept_across_a_reopening()
    {
        auto* f = type_header(open_form());
        // Storing the line is what makes it outlive the form. Escape is then pressed until the
        // form is no longer found, as one press may not close it; the old pointer must not be used
        // after that.
        type_line(f, "50", "2", "100");
        while (forms::find<frm_gst_debit_note>()) key(f, Qt::Key_Escape);
        f = open_form();
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QVERIFY(f->zer_bill);
        forms::unload_all();
        auto* goods = forms::get<frm_gst_sale_bill>();
        goods->show_modeless();
        QCOMPARE(goods->msgflx_kot->rows(), 1);
        // Pending lines of different screens share number 0 and are told apart by bill_form. The
        // row is still there, so the goods screen showed none because it filters, not because the
        // line was gone.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0 AND bill_form = "
                       "'frm_gst_debit_note'"),
                 qint64(1));
    }

    // Both note designs print a note saved by the note's writer: the document, its
    // number label, the buyer's GSTIN, the item's HSN, the tax columns and the words.
    void note_designs_print_a_stored_note_data()
    {
        // The kind travels as an int and is cast back in the test, so Kind needs no registration
        // with Qt's meta-type system.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("tax_heading");
        QTest::newRow("local") << int(Kind::local) << "GST_Invoice_Local" << "CGST %";
        QTest::newRow("interstate") << int(Kind::interstate) << "GST_Invoice_Interstate" << "IGST %";
    }
    void note_designs_print_a_stored_note()
    {
        QFETCH(int, kind);
        QFETCH(QString, report);
        QFETCH(QString, tax_heading);
        const Kind k = Kind(kind);
        // The Goa party is created only for the interstate row. Its GSTIN begins with 30 where the
        // local one begins with 29, which lets the text check below tell the buyers apart.
        const qint64 party = k == Kind::local ? party_local
                                              : seed::account("Goa Foods", 1, 22, "Panaji",
                                                              {{"st", "Goa"}, {"gstn", "30AAAPL1234C1Z5"}});
        const Family fam = gst_debit_note_family();
        // The id comes from the row init has just inserted, so there is an item to dereference.
        const Item it = *item_by_id(c(), chilli);
        Line l;
        l.it_id = chilli;
        l.bodh = 50;
        l.bags = 8;
        l.wt = 400;
        l.rate = Money(100);
        // 400 kg at 100 per 100 kg is 400.00. Tax is 20.00 for both kinds, as 2.5 + 2.5 per cent
        // or as 5 per cent, so both designs must print 420 in words.
        l.amt = line_amount(l.wt, l.rate, it.uom);
        l.tax = line_tax(k, false, it, l.amt);
        SaveRequest r;
        r.bill.header.hid = party;
        r.bill.header.date = seed::d(7, 10);
        r.bill.header.kind = k;
        r.bill.header.party_state = k == Kind::local ? "Karnataka" : "Goa";
        r.bill.lines = {l};
        r.number = 8;
        save_bill(c(), Context::of(session_books()), fam, doc_of(fam, false, false), r);

        // Chooses the design from the document and the kind, using the same number 8 the note was
        // saved under; the name it returns is what is printed next.
        const PrintChoice p =
            print_choice(PrintButton::print, doc_of(fam, false, false), false, k, Money(), 8, fx->fid, seed::d(7, 10));
        QCOMPARE(p.report, report);
        report::ReportControl control;
        print_report(session_books(), p.report, false, false, 1, control, p.formula, {{"copy", copy_label(1)}});
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const QString text = ui::seam().reports[0].text;
        // Each wanted text is checked separately, and a failure shows the missing piece together
        // with the whole printed page.
        for (const QString& want : {QString("DEBIT NOTE"), QString("Note No : 8"), QString("0904"), tax_heading,
                                    QString("Original"), QString("Four Hundred Twenty Only"),
                                    QString(k == Kind::local ? "29AAAPL1234C1Z5" : "30AAAPL1234C1Z5")})
            QVERIFY2(text.contains(want), qPrintable(want + " in\n" + text));
        QVERIFY(shown_texts().isEmpty());
    }

    // 100.5 kg in, 98 out at 1.5 a kg: shortage 2.5, 147.00, SGST and CGST 13.23 each,
    // 174.00 with 00.54 rounded off. Saved (no journal tp, "OT"), printed as the ginning
    // bill three times, F9 twice one receipt; recalled, the outward weight corrected,
    // saved again into one set of rows and one voucher; cancelled.
    void service_bill_by_keys()
    {
        auto* f = open_form<frm_gst_service_bill>();
        type_bill(f);
        QCOMPARE(f->lbl_frame->text(), QString("      Bill Of Suppply"));
        QCOMPARE(f->lbl_select_item->text(), QString("Select Service"));
        // The boxes are those used for bag weight, bags and weight on the goods bill; only their
        // captions differ. So txt_bagwt holds the inward weight, txt_bags the outward weight and
        // txt_wt the shortage.
        QCOMPARE(f->lq->text(), QString("Outward Weight"));
        QCOMPARE(f->lt->text(), QString("Shortage"));
        QCOMPARE(f->lr->text(), QString("Rate/Kg"));
        QCOMPARE(f->msgflx_kot->text_matrix(0, 4), QString("Billed Weight"));
        QVERIFY(f->txt_wt->isReadOnly());
        QVERIFY(f->Command1->isVisible());
        // 9 per cent of 147.00 is 13.23, charged twice, which gives 173.46; 0.54 takes it up to
        // 174.00.
        QCOMPARE(f->txt_ttl_sgst->text(), QString("13.23"));
        QCOMPARE(f->txt_grand->text(), QString("174.00"));
        QCOMPARE(f->txt_amt_k[3]->text(), QString("00.54"));

        const qint64 number = f->txt_inv_no->text().toLongLong();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        const auto row = c().first("SELECT * FROM invoice_details_master WHERE invoice_number = ?", {number});
        // Returns from the test when no row was found, so the lookups below have one to read.
        QVERIFY(row);
        // The columns keep the names of a goods line: bodh has the inward weight, no_of_bags the
        // outward weight and wt the shortage. A query that multiplied wt by the rate would not
        // give this bill's amount.
        QCOMPARE(row->dbl("bodh"), 100.5);
        QCOMPARE(row->dbl("no_of_bags"), 98.0);
        QCOMPARE(row->dbl("wt"), 2.5);
        QCOMPARE(row->text("print_row_wt"), QString("0-02.50"));
        QCOMPARE(row->text("trantype"), QString("OT"));
        QCOMPARE(row->text("bill_form"), QString("frm_gst_service_bill"));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND tp IS NULL AND entr_tp = 0", {number}),
                 qint64(5));
        // Credits and debits must cancel out: 147.00 + 13.23 + 13.23 + 0.54 = 174.00. The query
        // takes in all rows of the number, so it stands before F9 adds the receipt.
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(credit) - SUM(debit) FROM cash_book WHERE inv_no = ?", {number})),
                 Money());

        ui::seam().reset();
        f->cmd_print->click();
        QCOMPARE(report_names(), (QStringList{"Ginning_Bill_Gst", "Ginning_Bill_Gst", "Ginning_Bill_Gst"}));
        const QString text = ui::seam().reports[1].text;
        QVERIFY2(text.contains("Rate/Kg") && text.contains("Out Weight") && text.contains("Duplicate"),
                 qPrintable(text));
        QVERIFY(text.contains("One Hundred Seventy Four"));
        QVERIFY(text.contains("9988"));

        key(f->txt_item, Qt::Key_F9);
        key(f->txt_item, Qt::Key_F9);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 1", {number}), qint64(1));

        f->cmd_clear->click();
        type_into(f->txt_inv_no, QString::number(number));
        ui::seam().reset();
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(shown_texts().value(0), QString(kRecallNotice));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 2), QString("100.5"));
        f->grid_double_click(1, 1);
        // The shortage follows at once, 100.5 - 90 = 10.5. Enter in this box is then enough to
        // bring the line up to date in the grid at 90 x 1.5 = 135.00, with no Enter in rate or
        // description.
        type_into(f->txt_bags, "90");
        QCOMPARE(f->txt_wt->text(), QString("10.5"));
        key(f->txt_bags, Qt::Key_Return);
        // Held on the screen until the Save writes it.
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("135.00"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND amt = ?",
                       {number, Money(135)}),
                 qint64(0));
        // 135.00 + 12.15 + 12.15 = 159.30, taken up to 160.00.
        QCOMPARE(f->txt_grand->text(), QString("160.00"));
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND amt = ?",
                       {number, Money(135)}),
                 qint64(1));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number}),
                 qint64(1));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(debit) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number})),
                 Money(160));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        // Entry 0 is the question that the queued Yes answered; the result comes second.
        QCOMPARE(shown_texts().value(1), QString(" Bill Deleted"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ?", {number}), qint64(0));
    }

    // HELP shows the help picture; F6's net rate sets the rate and leaves the shortage;
    // Alt+D and F10 are not offered; the goods invoice's pending line outlives the load.
    void help_net_rate_keys_and_pending_lines()
    {
        // A pending line put in for the goods invoice, whose family is the default Family(). It
        // has to exist before the service screen opens, since the point is that opening and typing
        // there leave it alone.
        Line l;
        l.it_id = ginning;
        l.wt = 10;
        l.rate = Money(10);
        l.amt = Money(1);
        add_pending_line(c(), Context::of(session_books()), party_local, seed::d(7, 10), l, Family());

        auto* f = open_form<frm_gst_service_bill>();
        type_bill(f);
        QString help;
        // Called while a modal form is up, so the test can look at it. The text is copied out here
        // because the form may be gone once click() returns, and other modal forms are ignored by
        // the cast.
        ui::seam().on_modal = [&](Form* form) {
            if (auto* h = dynamic_cast<frm_gst_help*>(form)) help = h->Picture1->text();
        };
        f->Command1->click();
        QVERIFY(help.contains("green fields"));
        QVERIFY(help.contains("double-click the serial number"));
        // The callback refers to the local variable help, so it must not stay installed after this
        // function ends.
        ui::seam().on_modal = nullptr;

        choose_from_list(f->txt_item, f->lst_it_nms, "Ginn");
        QTest::keyClicks(f->txt_bagwt, "60");
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, "50");
        QCOMPARE(f->txt_wt->text(), QString("10"));
        // Sent while the second line is half typed, with a shortage of 60 - 50 = 10 already worked
        // out.
        key(f, Qt::Key_F6);
        QVERIFY(f->Frame_net_amt->isVisible());
        type_into(f->txt_qnty, "2");
        type_into(f->txt_vat11, "5");
        type_into(f->txt_net_amt, "105.70");
        // Enter in the net amount carries the computed rate into the line. The amount becomes 50 x
        // 100 = 5000.00 on the outward weight, and the shortage must still be 10: writing a
        // quantity back into that box would spoil it.
        key(f->txt_net_amt, Qt::Key_Return);
        QCOMPARE(f->txt_rate->text(), QString("100.00"));
        QCOMPARE(f->txt_wt->text(), QString("10"));
        QCOMPARE(f->txt_amt->text(), QString("5000.00"));

        key(f->txt_descr, Qt::Key_D, Qt::AltModifier);
        key(f->txt_descr, Qt::Key_F10);
        QVERIFY(!f->debit_note_mode());
        QVERIFY(!f->proforma_mode());
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0 AND bill_form = "
                       "'frm_gst_sale_bill'"),
                 qint64(1));
    }
};

// Supplies main() with a QApplication, which the widgets need. As the Q_OBJECT class is declared
// in a .cpp, its moc output has to be included after it, or its meta-object would be undefined at
// link time.
QTEST_MAIN(TstGstNoteServiceForms)
#include "tst_gst_note_service_forms.moc"
