/*
 * Drives the service invoice form by keystrokes and clicks, then reads the outcome back from its
 * boxes, the database and the recorded reports. One fixture database serves the whole class, while
 * init reseeds the firm's tax details, the service item and the party before each test and cleanup
 * unloads the forms afterwards. Two helpers open the form and type one standard line, so both
 * tests start from the same 147.00 bill. Questions the form asks take their replies from
 * ui::seam().answers, which therefore has to be filled before the click that asks.
 */
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_road_links.h"
#include "common/mdl_user_rights.h"
#include "gst/frm_gst_help.h"
#include "gst/mdl_gst_bill.h"
#include "gst/service_bill/frm_gst_service_bill.h"
#include "platform/forms/grid.h"
#include "platform/forms/ui_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace gst_bill;

// The GST service invoice driven by its keys: a ginning line by inward and outward
// weight, saved and posted without a journal tp, printed as a ginning bill, received in
// cash, recalled and corrected, saved again and cancelled; its HELP picture, its net-rate
// tool, and the goods invoice's pending lines left alone by its load.
class TstGstServiceBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Ids of the service item and the party; init makes both anew, so a test must not carry them
    // over.
    qint64 ginning = 0, party_local = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    // The window is made active because Qt reports a focus widget only inside the active window,
    // and type_bill checks where Return has moved the focus.
    frm_gst_service_bill* open_form()
    {
        auto* f = forms::get<frm_gst_service_bill>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    // Party, date and one line of 100.5 kg in, 98 out at 1.5 a kg, by keys, on `f`.
    void type_bill(frm_gst_service_bill* f)
    {
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        choose_from_list(f->txt_item, f->lst_it_nms, "Ginn");
        QTest::keyClicks(f->txt_bagwt, "100.5");
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, "98");
        key(f->txt_bags, Qt::Key_Return);
        // Return on the outward weight passes over the shortage box, which is read-only, and lands
        // on the rate.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        // The shortage is inward less outward weight: 100.5 - 98 = 2.5.
        QCOMPARE(f->txt_wt->text(), QString("2.5"));
        QTest::keyClicks(f->txt_rate, "1.5");
        // The charge is on the outward weight, 98 x 1.5 = 147.00; on the inward weight it would be
        // 150.75. It is worked out while the rate is typed, before Return.
        QCOMPARE(f->txt_amt->text(), QString("147.00"));
        key(f->txt_rate, Qt::Key_Return);
        // Return in the description finishes the line, so the totals read after this helper
        // already include it.
        key(f->txt_descr, Qt::Key_Return);
    }
    QStringList report_names()
    {
        QStringList out;
        for (const ui::ShownReport& r : ui::seam().reports) out << r.name;
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QDir().mkpath(fx->path("Reports"));
        // QFile::copy refuses to overwrite, so a layout already standing in the fixture's folder
        // is removed before its copy is made.
        for (const QString& file : QDir(source_file("reports")).entryList({"GST_*.json", "Ginning_Bill_Gst.json"})) {
            QFile::remove(fx->path("Reports/" + file));
            QVERIFY(QFile::copy(source_file("reports/" + file), fx->path("Reports/" + file)));
        }
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "profarma_master", "states"});
        // The bill date typed by type_bill and the pending line's date both lie in this year.
        g().year_from = QDate(2017, 4, 1);
        g().year_to = QDate(2018, 3, 31);
        g().current_user_id = 1;
        gst_bill::program_copy();
        // Leaving a form may lead back to the main menu; an empty link keeps that from opening
        // anything here.
        road_links().main_menu = [] {};
        set_all_rights(true);
        // Firm and party share the state and the 29 prefix, so the tax is charged as SGST 9 and
        // CGST 9 and not as IGST 18. The totals expected below depend on this.
        set_firm_gstn(c(), fx->fid, "29AAAFM0001A1Z1");
        c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29')", {fx->fid});
        ginning = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '9988', ?, ?, ?)",
                             {"Ginning", Money(9), Money(9), Money(18)}, "it_id");
        party_local = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        ui::seam().reset();
    }
    void cleanup() { forms::unload_all(); }

    // 100.5 kg in, 98 out at 1.5 a kg: shortage 2.5, 147.00, SGST and CGST 13.23 each,
    // 174.00 with 00.54 rounded off. Saved (no journal tp, "OT"), printed as the ginning
    // bill three times, F9 twice one receipt; recalled, the outward weight corrected,
    // saved again into one set of rows and one voucher; cancelled.
    void service_bill_by_keys()
    {
        auto* f = open_form();
        type_bill(f);
        QCOMPARE(f->lbl_frame->text(), QString("      Bill Of Suppply"));
        QCOMPARE(f->lbl_select_item->text(), QString("Select Service"));
        QCOMPARE(f->lq->text(), QString("Outward Weight"));
        QCOMPARE(f->lt->text(), QString("Shortage"));
        QCOMPARE(f->lr->text(), QString("Rate/Kg"));
        QCOMPARE(f->msgflx_kot->text_matrix(0, 4), QString("Billed Weight"));
        QVERIFY(f->txt_wt->isReadOnly());
        QVERIFY(f->Command1->isVisible());
        QCOMPARE(f->txt_ttl_sgst->text(), QString("13.23"));
        // 147.00 + 13.23 + 13.23 = 173.46, and 0.54 brings it up to 174.00.
        QCOMPARE(f->txt_grand->text(), QString("174.00"));
        QCOMPARE(f->txt_amt_k[3]->text(), QString("00.54"));

        // The number is kept in a variable because the form is cleared later, while the database
        // checks and the recall still need it.
        const qint64 number = f->txt_inv_no->text().toLongLong();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        const auto row = c().first("SELECT * FROM invoice_details_master WHERE invoice_number = ?", {number});
        QVERIFY(row);
        QCOMPARE(row->dbl("bodh"), 100.5);
        QCOMPARE(row->dbl("no_of_bags"), 98.0);
        QCOMPARE(row->dbl("wt"), 2.5);
        QCOMPARE(row->text("print_row_wt"), QString("0-02.50"));
        QCOMPARE(row->text("trantype"), QString("OT"));
        QCOMPARE(row->text("bill_form"), QString("frm_gst_service_bill"));
        // The bill makes five journal rows, told from the cash receipt by entr_tp 0; their tp
        // stays NULL.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND tp IS NULL AND entr_tp = 0", {number}),
                 qint64(5));
        // Credits less debits come to zero, so the voucher balances.
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(credit) - SUM(debit) FROM cash_book WHERE inv_no = ?", {number})),
                 Money());

        // The reset drops what the save recorded, so the list of reports below holds the prints
        // alone.
        ui::seam().reset();
        f->cmd_print->click();
        QCOMPARE(report_names(), (QStringList{"Ginning_Bill_Gst", "Ginning_Bill_Gst", "Ginning_Bill_Gst"}));
        // The second of the three copies is the one marked "Duplicate"; the amount in words comes
        // from the rounded 174.00.
        const QString text = ui::seam().reports[1].text;
        QVERIFY2(text.contains("Rate/Kg") && text.contains("Out Weight") && text.contains("Duplicate"),
                 qPrintable(text));
        QVERIFY(text.contains("One Hundred Seventy Four"));
        QVERIFY(text.contains("9988"));

        key(f->txt_item, Qt::Key_F9);
        // The second F9 must find the receipt already made and add no other.
        key(f->txt_item, Qt::Key_F9);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 1", {number}), qint64(1));

        f->cmd_clear->click();
        type_into(f->txt_inv_no, QString::number(number));
        ui::seam().reset();
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(shown_texts().value(0), QString(kRecallNotice));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 2), QString("100.5"));
        // A double click on the first line brings it back into the entry boxes for correction.
        f->grid_double_click(1, 1);
        type_into(f->txt_bags, "90");
        // The shortage follows the new outward weight: 100.5 - 90 = 10.5.
        QCOMPARE(f->txt_wt->text(), QString("10.5"));
        key(f->txt_bags, Qt::Key_Return);
        // Return alone has rewritten the stored line, before Save is clicked: 90 x 1.5 = 135.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND amt = ?",
                       {number, Money(135)}),
                 qint64(1));
        // 135 + 12.15 + 12.15 = 159.30, shown as 160.00. The rounding goes up to the next whole
        // rupee, since the nearest would be 159.
        QCOMPARE(f->txt_grand->text(), QString("160.00"));
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(1));
        // Saving again replaces the bill's postings: one voucher id remains, and its debits add up
        // to the new 160 and not to 174 + 160.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number}),
                 qint64(1));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(debit) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number})),
                 Money(160));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        QCOMPARE(shown_texts().value(1), QString(" Bill Deleted"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(0));
        // No entr_tp is given here, so the cash receipt has to go with the bill's own postings.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ?", {number}), qint64(0));
    }

    // HELP shows the help picture; F6's net rate sets the rate and leaves the shortage;
    // Alt+D and F10 are not offered; the goods invoice's pending line outlives the load.
    void help_net_rate_keys_and_pending_lines()
    {
        // The line is stored before the service form opens, under invoice number 0 as the last
        // check reads it, so it is there for the form's load to leave alone.
        Line l;
        l.it_id = ginning;
        l.wt = 10;
        l.rate = Money(10);
        l.amt = Money(1);
        add_pending_line(c(), Context::current(), party_local, seed::d(7, 10), l, Family());

        auto* f = open_form();
        type_bill(f);
        QString help;
        // The help form is read while it is shown. The handler holds a reference to the local text
        // and is taken off again below, before that text goes out of scope.
        ui::seam().on_modal = [&](Form* form) {
            if (auto* h = dynamic_cast<frm_gst_help*>(form)) help = h->Picture1->text();
        };
        f->Command1->click();
        QVERIFY(help.contains("green fields"));
        QVERIFY(help.contains("double-click the serial number"));
        ui::seam().on_modal = nullptr;

        choose_from_list(f->txt_item, f->lst_it_nms, "Ginn");
        QTest::keyClicks(f->txt_bagwt, "60");
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, "50");
        // No Return follows the outward weight here: 60 - 50 = 10 appears as the digits are typed.
        QCOMPARE(f->txt_wt->text(), QString("10"));
        key(f, Qt::Key_F6);
        QVERIFY(f->Frame_net_amt->isVisible());
        type_into(f->txt_qnty, "2");
        type_into(f->txt_vat11, "5");
        type_into(f->txt_net_amt, "105.70");
        key(f->txt_net_amt, Qt::Key_Return);
        QCOMPARE(f->txt_rate->text(), QString("100.00"));
        QCOMPARE(f->txt_wt->text(), QString("10"));
        // The tool gives only the rate. The line keeps its own weight, so 50 x 100.00 = 5000.00,
        // and the quantity 2 typed into the tool does not replace the 50.
        QCOMPARE(f->txt_amt->text(), QString("5000.00"));

        key(f->txt_descr, Qt::Key_D, Qt::AltModifier);
        key(f->txt_descr, Qt::Key_F10);
        QVERIFY(!f->debit_note_mode());
        QVERIFY(!f->proforma_mode());
        // Still one row under number 0 for the goods invoice, after the load and two service
        // lines.
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 0 AND bill_form = "
                       "'frm_gst_sale_bill'"),
                 qint64(1));
    }
};

QTEST_MAIN(TstGstServiceBillForm)
#include "tst_gst_service_bill_form.moc"
