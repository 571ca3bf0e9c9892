#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/gst/other_purchase/frm_gst_other_purchase.h"
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "screens/gst/qty_purchase/frm_gst_purchase_qty_only.h"
#include "engine/masters/mdl_party_account.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/refusing_trigger.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QCheckBox>
#include <QComboBox>
#include "support/source_files.h"
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace gst_purchase;

// The GST purchase bill screen driven by its keys: a supplier's bill typed, saved and
// posted; recalled by its invoice number and saved again; a credit note; lines edited
// and removed from the grid; the forced delete; the account statement's hand-over. Then
// its two variants, "Other GST Bills" and the quantity purchase: lines typed, saved,
// posted, recalled and saved again, printed, cancelled; each keeps to its own bills.
class TstGstPurchaseForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, cumin = 0, ravi = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // What a save that was refused must leave as it was.
    QList<qint64> stored_counts()
    {
        return {count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number IS NOT NULL"),
                count("SELECT COUNT(*) FROM daily_entry_master WHERE invoice_number = '0'"),
                count("SELECT COUNT(*) FROM ind_wt_master"), count("SELECT COUNT(*) FROM cash_book")};
    }

    frm_GST_Purchase* open_form()
    {
        show_gst_purchase_bill();
        auto* f = forms::find<frm_GST_Purchase>();
        QApplication::setActiveWindow(f);
        return f;
    }
    static void type_line(frm_GST_Purchase* f, const QString& item, const QString& bagwt, const QString& bags,
                          const QString& rate)
    {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        choose_from_list(f->txt_item, f->lst_it_nms, item);
        QTest::keyClicks(f->txt_bagwt, bagwt);
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, bags);
        key(f->txt_bags, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        QTest::keyClicks(f->txt_rate, rate);
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
    }
    // Supplier, date and invoice number by keys; the focus ends in the item box.
    static void type_header(frm_GST_Purchase* f, const QString& inv_no, const QString& date = "10072017")
    {
        f->txt_ord_by->setFocus();
        key(f->txt_ord_by, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_party_nm));
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_date));
        type_into(f->txt_date, date);
        key(f->txt_date, Qt::Key_Return);
        // The item box sends the focus back to the missing invoice number.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_inv_no));
        QTest::keyClicks(f->txt_inv_no, inv_no);
        key(f->txt_inv_no, Qt::Key_Return);
    }
    // 125 kg of chilli at 8000 (10000.00, 2.5 + 2.5 %) and 150 kg of cumin at 12000
    // (18000.00, 6 + 6 %): 30660.00.
    frm_GST_Purchase* type_bill(const QString& inv_no = "102/17")
    {
        auto* f = open_form();
        type_header(f, inv_no);
        type_line(f, "Chil", "62.5", "2", "8000");
        type_line(f, "Cum", "50", "3", "12000");
        return f;
    }
    void save(frm_GST_Purchase* f)
    {
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
    }
    Money journal_sum(const char* side, qint64 number)
    {
        return Money::from_db(c().scalar(QString("SELECT SUM(%1) FROM cash_book WHERE p_bl_no = ? AND entr_tp = 0").arg(side),
                                         {number}));
    }
    qint64 stored_bill(const QString& inv_no, bool credit_note = false, const Lorry& lorry = Lorry())
    {
        Bill b;
        b.header.lorry = lorry;
        b.header.hd_id = ravi;
        b.header.date = seed::d(7, 12);
        b.header.inv_no = inv_no;
        b.header.kind = Kind::local;
        b.header.state = "Karnataka";
        b.header.credit_note = credit_note;
        for (const auto& [it_id, bodh, bags, rate] :
             {std::tuple{chilli, 62.5, 2.0, 8000}, std::tuple{cumin, 50.0, 3.0, 12000}})
            b.lines.push_back(
                make_line(*gst_bill::item_by_id(c(), it_id), Kind::local, bodh, bags, bodh * bags, Money(rate), ""));
        return save_bill(c(), Context::of(session_books()), b, 0).number;
    }

    // ---- Other GST bills and the quantity purchase ----
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Debits less credits of a bill's voucher.
    Money imbalance(qint64 number)
    {
        return Money::from_db(c().scalar("SELECT SUM(COALESCE(debit, 0)) - SUM(COALESCE(credit, 0)) FROM cash_book "
                                         "WHERE p_bl_no = ? AND entr_tp = 0",
                                         {number}));
    }
    // Supplier, date and invoice number by keys; the focus ends in the item box unless a
    // stored bill is recalled.
    static void type_variant_header(frm_GST_Purchase* f, const QString& inv_no, bool to_item = true)
    {
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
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
        QApplication::setActiveWindow(f);
        return f;
    }
    // A line by keys: the item or service typed (Enter) or chosen from the list, its GST
    // rate (when typed), its amount and the TDS percent.
    static void type_other_line(frm_gst_other_purchase* f, const QString& name, bool from_list, const QString& rate,
                                const QString& amount, const QString& tds = QString())
    {
        if (from_list) {
            choose_from_list(f->txt_item, f->lst_it_nms, name);
        } else {
            type_into(f->txt_item, name);
            key(f->txt_item, Qt::Key_Return);
        }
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
        choose_from_list(f->txt_item, f->lst_it_nms, item);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_wt));
        type_into(f->txt_wt, qty);
        key(f->txt_wt, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_rate));
        type_into(f->txt_rate, rate);
        key(f->txt_rate, Qt::Key_Return);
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
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        session().current_user_id = 1;
        session().gst_start_date = QDate(2017, 6, 30);
        app_state().show_menu_on_close = true;
        gst_bill::program_copy();
        set_all_rights(true);
        road_links().main_menu = [] {};
        gst_bill::set_firm_gstn(c(), fx->fid, "29AAAFM0001A1Z1");
        c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29')", {fx->fid});
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                            {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
        cumin = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0909', ?, ?, ?)",
                           {"Cumin", Money(6), Money(6), Money(12)}, "it_id");
        ravi = seed::account("Ravi Traders", 1, 21, "Hubli",
                             {{"st", "Karnataka"}, {"dlr_type", 0}, {"gstn", "29AAAPL1234C1Z5"}});
        seed::account("Round off Account", 3, 24);
        QVERIFY(stage_designs(fx->path("Reports"), {"urd_bill.json"}));
        ui::seam().reset();
    }
    void cleanup() { forms::unload_all(); }

    // The screen opens in its first field; Tab from the supplier visits the supplier's
    // state, state code and GSTN, where they are corrected, before the date.
    void tab_from_the_supplier_to_its_state_code_and_gstn()
    {
        auto* f = open_form();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_ord_by));
        key(f->txt_ord_by, Qt::Key_Return);
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_date));
        QCoreApplication::processEvents();
        f->txt_party_nm->setFocus();
        QList<QWidget*> walked;
        for (int i = 0; i < 4; ++i) {
            key(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            walked << QApplication::focusWidget();
        }
        QCOMPARE(walked, (QList<QWidget*>{f->txt_state, f->txt_code, f->txt_gstn, f->txt_date}));
    }

    // A local supplier and two lines typed by keys: pending lines of this copy only (another
    // copy's stay), then one save: two line rows and bag rows, one balanced voucher, no
    // pending line left; F9 books the supplier's cash row once the bill is saved.
    void supplier_and_two_lines_saved_as_one_voucher()
    {
        c().exec("INSERT INTO daily_entry_master (fid, hd_id, invoice_number, pending_copy, type, amt) VALUES "
                 "(?, ?, '0', 'another copy', 4, 5)",
                 {fx->fid, ravi});
        auto* f = type_bill();
        QCOMPARE(f->lbl_type->text(), QString("Local Purchase"));
        QCOMPARE(f->msgflx_kot->rows(), 3);
        QCOMPARE(f->txt_ttl_sgst->text().trimmed(), QString("1330.00"));
        QCOMPARE(f->txt_grand->text().trimmed(), QString("30660.00"));
        QVERIFY(f->zer_bill);

        ui::seam().reset();
        key(f->txt_item, Qt::Key_F9);
        QCOMPARE(shown_texts(), QStringList{gst_bill::kSaveFirst});

        save(f);
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        const qint64 number = f->current_purchase_bill_no();
        QVERIFY(number > 0);
        QVERIFY(!f->zer_bill);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ? AND "
                       "party_invoice_number = '102/17'",
                       {number}),
                 qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code IN (SELECT lot_code FROM daily_entry_master "
                       "WHERE purchase_bill_number = ?)",
                       {number}),
                 qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE invoice_number = '0'"), qint64(1));
        QCOMPARE(count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE p_bl_no = ? AND entr_tp = 0", {number}),
                 qint64(1));
        QCOMPARE(journal_sum("credit", number), Money(30660));
        QCOMPARE(journal_sum("debit", number), Money(30660));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        key(f->txt_item, Qt::Key_F9);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND entr_tp = 1 AND credit = ?",
                       {number, Money(30660)}),
                 qint64(1));

        ui::seam().reset();
        f->cmd_print->click();
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("urd_bill"));
        QVERIFY2(ui::seam().reports[0].text.count("Only") == 1,
                 qPrintable(ui::seam().reports[0].text));
    }

    // Enter in the invoice number recalls the supplier's stored bill; a change of the rate
    // box and a re-save keep the number and leave one copy of the bill and its voucher.
    void recall_by_invoice_number_and_resave()
    {
        const qint64 number = stored_bill("55");
        auto* f = open_form();
        type_header(f, "55");
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(f->msgflx_kot->rows(), 3);
        QCOMPARE(f->txt_date->text(), QString("12-07-2017"));
        QCOMPARE(f->txt_grand->text().trimmed(), QString("30660.00"));
        QVERIFY(shown_texts().contains("To Delete Double Click on S No    To Edit Double Click on any Other Column"));

        type_into(f->txt_date, "13072017");
        save(f);
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE tranct_date = ?", {QDate(2017, 7, 13)}),
                 qint64(2));
        QCOMPARE(count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE p_bl_no = ?", {number}), qint64(1));
        QCOMPARE(journal_sum("credit", number), Money(30660));

        // An invoice number the supplier has no bill of holds nothing.
        type_into(f->txt_inv_no, "56");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(f->current_purchase_bill_no(), qint64(0));
    }

    // Choosing the supplier lists its stored bills over the grid; the listed bill opens
    // by its own number, also when another bill carries the same invoice number.
    void previous_bills_listed_and_opened()
    {
        const qint64 older = stored_bill("55");
        const qint64 newer = stored_bill("55");
        auto* f = open_form();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QVERIFY(f->fram_prev_bills->isVisible());
        QCOMPARE(f->msgflx_prev_bills->rows(), 3);
        int row = 1;
        while (row < 3 && f->msgflx_prev_bills->text_matrix(row, 0).toLongLong() != older) ++row;
        QVERIFY(row < 3);
        QCOMPARE(f->msgflx_prev_bills->text_matrix(row, 2), QString("55"));
        f->prev_bill_chosen(row);
        QVERIFY(f->fram_prev_bills->isHidden());
        QCOMPARE(f->current_purchase_bill_no(), older);
        QVERIFY(older != newer);
    }

    // F12 records a credit note: lines and bag rows marked, credit-note lines written, the
    // postings carrying the invoice number; recalling it sets the mode back after Clear.
    void credit_note_by_f12_and_recall()
    {
        auto* f = open_form();
        key(f->txt_ord_by, Qt::Key_F12);
        QVERIFY(f->credit_note_mode());
        type_header(f, "7");
        type_line(f, "Chil", "62.5", "2", "8000");
        save(f);
        const qint64 number = f->current_purchase_bill_no();
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ? AND is_sr = 1", {number}),
                 qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM sales_return_master WHERE tp = 200"), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND sr_inv_no = '7'", {number}),
                 count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ?", {number}));

        f->cmd_clear_Click();
        QCOMPARE(f->lbl_frame->text(), QString("Builty Purchase"));
        type_header(f, "7");
        QCOMPARE(f->current_purchase_bill_no(), number);
        QVERIFY(f->credit_note_mode());
    }

    // A credit note under the supplier's number "CN-81" keeps it: its credit-note lines
    // carry it as typed, Enter on the number opens the note again, and the print shows it.
    void credit_note_keeps_the_suppliers_number()
    {
        QVERIFY(stage_designs(fx->path("Reports"), {"urd_bill.json"}));
        auto* f = open_form();
        key(f->txt_ord_by, Qt::Key_F12);
        type_header(f, "CN-81");
        type_line(f, "Chil", "62.5", "2", "8000");
        save(f);
        const qint64 number = f->current_purchase_bill_no();
        QVERIFY(number > 0);
        QCOMPARE(c().scalar("SELECT party_invoice_number FROM sales_return_master WHERE tp = 200 AND hid = ?", {ravi})
                     .toString(),
                 QString("CN-81"));

        f->cmd_clear_Click();
        type_header(f, "CN-81");
        QCOMPARE(f->current_purchase_bill_no(), number);
        QVERIFY(f->credit_note_mode());
        QCOMPARE(f->txt_inv_no->text(), QString("CN-81"));
        QCOMPARE(f->msgflx_kot->rows(), 2);
        ui::seam().reset();
        f->cmd_print->click();
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QVERIFY2(ui::seam().reports[0].text.contains("Inv No: CN-81 "), qPrintable(ui::seam().reports[0].text));
    }

    // On a recalled bill a double-click on another column takes the line back for editing
    // (its rate changed); one on S No removes the line. Both are held on the screen until
    // the Save writes them: the line's rows, and its bag rows gone with the removed line.
    void line_edited_and_removed_from_the_grid()
    {
        const qint64 number = stored_bill("60");
        auto* f = open_form();
        type_header(f, "60");
        const qint64 first = f->msgflx_kot->text_matrix(1, 15).toLongLong();
        const qint64 second = f->msgflx_kot->text_matrix(2, 15).toLongLong();

        f->grid_double_click(1, 1);
        QCOMPARE(f->txt_item->text(), QString("Chilli"));
        type_into(f->txt_rate, "9000");
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        QVERIFY(f->txt_edit_sr_no->text().isEmpty());
        const QStringList recalled = table_rows(c(), "daily_entry_master");
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("11250.00"));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->grid_double_click(2, 0);
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(table_rows(c(), "daily_entry_master"), recalled);
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code IN (?, ?)", {first, second}), qint64(2));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().value(1), QString("Details Saved Successfully"));
        QCOMPARE(f->current_purchase_bill_no(), number);
        const db::Rows rows = c().query("SELECT lot_code, amt, sgst_value FROM daily_entry_master WHERE "
                                        "purchase_bill_number = ?",
                                        {number});
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0].money("amt"), Money(11250));
        QCOMPARE(rows[0].money("sgst_value"), Money::from_text("281.25"));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code IN (?, ?)", {first, second}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {rows[0].i64("lot_code")}), qint64(1));

        // The last line cannot go: the bill is cancelled instead.
        ui::seam().reset();
        f->grid_double_click(1, 0);
        QCOMPARE(shown_texts().value(0), QString("Only One Item is there in Invoice,You Need To Cancel This Invoice"));
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ?", {number}), qint64(0));
    }

    // A line's Enter waits on nothing: the line shows at once and its lot code is filled in
    // as its answer comes, so a change of the line made right after goes by that code. A
    // line the server refused is taken off the grid, the "Error" box naming it, before the
    // Save asks anything.
    void a_line_s_enter_waits_for_nothing_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("its rate changed") << "changed";
        QTest::newRow("refused by the server") << "refused";
    }
    void a_line_s_enter_waits_for_nothing()
    {
        QFETCH(QString, then);
        if (then == "refused" && !fx->is_postgres()) QSKIP("SQLite stores the line at its Enter and refuses it there");
        auto* f = open_form();
        type_header(f, "71");
        const auto pending = [&] { return count("SELECT COUNT(*) FROM daily_entry_master WHERE invoice_number = '0'"); };
        std::optional<RefusingTrigger> refusing;
        if (then == "refused") refusing.emplace(c(), "daily_entry_master", "NEW.no_of_bags = 7");
        // The first line's own wait tells the connection that the database keeps save marks.
        type_line(f, "Chil", "50", "3", "8000");
        ui::seam().reset();
        const quint64 trips = c().link().round_trips();
        type_line(f, "Chil", "50", "7", "8000");
        QCOMPARE(c().link().round_trips(), trips);
        QCOMPARE(f->msgflx_kot->rows(), 3);
        QCOMPARE(f->msgflx_kot->text_matrix(2, 3).trimmed(), QString("7"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        if (then == "refused") {
            ui::seam().answers = {ui::vbOK, ui::vbNo};
            // Its answer is in before the Save.
            QTRY_COMPARE(c().ahead().commits_outstanding(), 0);
            f->cmd_save->click();
            const QString told = shown_messages().value(0);
            QVERIFY2(told.startsWith("Error: The line Chilli was not stored: ") && told.contains("refused"),
                     qPrintable(told));
            QCOMPARE(shown_messages().value(1), QString("Notice: Are You Sure to Save this Bill?"));
            QCOMPARE(f->msgflx_kot->rows(), 2);
            QCOMPARE(f->msgflx_kot->text_matrix(1, 3).trimmed(), QString("3"));
            QCOMPARE(pending(), qint64(1));
            return;
        }
        f->grid_double_click(2, 1);
        const qint64 lot = f->txt_edit_sr_no->text().toLongLong();
        QCOMPARE(lot, count("SELECT lot_code FROM daily_entry_master WHERE invoice_number = '0' AND no_of_bags = 7"));
        type_into(f->txt_rate, "9000");
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList());
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code = ? AND rate = ?", {lot, Money(9000)}),
                 qint64(1));
        QCOMPARE(pending(), qint64(2));
        QCOMPARE(f->msgflx_kot->rows(), 3);
        // The Save stores both lines once, none left pending.
        save(f);
        QCOMPARE(shown_texts().value(1), QString("Details Saved Successfully"));
        QCOMPARE(pending(), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE party_invoice_number = '71'"), qint64(2));
    }

    // F8's forced delete by invoice number, after three Yes: the bill and its voucher go; an
    // unknown number is refused; a No leaves everything.
    void forced_delete_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("yes_answers");
        QTest::addColumn<qint64>("lines_left");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << "70" << 3 << qint64(0) << "Bill Deleted Successfully.";
        QTest::newRow("unknown") << "71" << 3 << qint64(2) << gst_bill::kNoSuchBill;
        QTest::newRow("no on the third question") << "70" << 2 << qint64(2) << "Are You sure to Delete This Bill?";
    }
    void forced_delete()
    {
        QFETCH(QString, typed);
        QFETCH(int, yes_answers);
        QFETCH(qint64, lines_left);
        QFETCH(QString, message);
        const qint64 number = stored_bill("70");
        auto* f = open_form();
        key(f->txt_ord_by, Qt::Key_F8);
        QVERIFY(f->Frame_delete->isVisible());
        QTest::keyClicks(f->txt_inv_no_for_del, typed);
        ui::seam().reset();
        for (int i = 0; i < yes_answers; ++i) ui::seam().answers.push_back(ui::vbYes);
        ui::seam().answers.push_back(ui::vbNo);
        f->cmd_delete_bill->click();
        QCOMPARE(shown_texts().last(), message);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), lines_left);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ?", {number}) > 0, lines_left > 0);
    }

    // Alt+D shows Delete, which removes the purchases of the date on screen after its
    // question, and nothing on No; a plain D shows nothing.
    void delete_of_the_date_by_alt_d()
    {
        const qint64 number = stored_bill("90");
        auto* f = open_form();
        key(f->txt_ord_by, Qt::Key_D);
        QVERIFY(f->cmd_delete->isHidden());
        key(f->txt_ord_by, Qt::Key_D, Qt::AltModifier);
        QVERIFY(!f->cmd_delete->isHidden());
        type_into(f->txt_date, "12072017");
        ui::seam().reset();
        ui::seam().answers = {ui::vbNo};
        f->cmd_delete->click();
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), qint64(2));
        ui::seam().answers = {ui::vbYes};
        f->cmd_delete->click();
        QCOMPARE(shown_texts().last(), QString("Purchases Deleted!!"));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ?", {number}), qint64(0));
        QVERIFY(f->cmd_delete->isHidden());
    }

    // The account statement's hand-over opens the stored bill once: the load recalls it by
    // number and drops the hand-over; showing the open screen again changes nothing; Clear
    // gives an empty bill.
    void drill_from_the_statement_used_once()
    {
        const qint64 number = stored_bill("80");
        stored_bill("80");  // a newer bill with the same invoice number is not the one handed over
        LedgerRequest line;
        line.purchase_bill_no = number;
        line.party = "Ravi Traders";
        QVERIFY(::open_form("frm_GST_Purchase", line));
        auto* f = forms::find<frm_GST_Purchase>();
        QVERIFY(f);
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->txt_inv_no->text(), QString("80"));
        QCOMPARE(f->request.purchase_bill_no, qint64(0));
        QVERIFY(f->request.party.isEmpty());

        line.purchase_bill_no = number + 1;
        show_gst_purchase_bill(line);
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(f->request.purchase_bill_no, qint64(0));

        f->cmd_clear_Click();
        QCOMPARE(f->current_purchase_bill_no(), qint64(0));
        QCOMPARE(f->msgflx_kot->rows(), 1);
    }

    // The lorry panel by its keys: Enter in the check post chooses the own lorry (Down
    // moves to the party's), the freight per bag times the bill's bags gives the freight,
    // the advance the balance; leaving the advance puts minus the balance (own lorry) or
    // the advance (party's lorry) into the bill, and the save keeps the panel and posts a
    // balanced voucher.
    void lorry_freight_into_the_bill_data()
    {
        QTest::addColumn<bool>("party_lorry");
        QTest::addColumn<QString>("freight");
        QTest::newRow("own lorry") << false << "-25.00";
        QTest::newRow("party's lorry") << true << "100.00";
    }
    void lorry_freight_into_the_bill()
    {
        QFETCH(bool, party_lorry);
        QFETCH(QString, freight);
        auto* f = type_bill();
        QVERIFY(f->fram_lorry->isVisible());
        f->txt_checkpost->setFocus();
        key(f->txt_checkpost, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->lst_less));
        QCOMPARE(f->lst_less->currentRow(), 0);
        if (party_lorry) key(f->lst_less, Qt::Key_Down);
        key(f->lst_less, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_per_bag));
        QTest::keyClicks(f->txt_per_bag, "25");
        QCOMPARE(f->txt_lrfx->text(), QString("125.00"));
        type_into(f->txt_lradv, "100");
        QCOMPARE(f->txt_lr_bal->text(), QString("25.00"));
        key(f->txt_lradv, Qt::Key_Return);
        QCOMPARE(f->txt_frieght->text(), freight);
        const Money grand = Money::from_text(f->txt_grand->text().trimmed());

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(shown_texts().contains("You Have Selected Own Lorry Frieght,,Are You Sure to Continue?"), !party_lorry);
        const qint64 number = f->current_purchase_bill_no();
        const auto row = c().first("SELECT frt_les, lr_frt, total_frieght, advance_paid, balance_frieght FROM "
                                   "daily_entry_master WHERE purchase_bill_number = ? ORDER BY lot_code",
                                   {number});
        QVERIFY(row);
        QCOMPARE(row->i64("frt_les"), qint64(party_lorry ? 0 : 1));
        QCOMPARE(row->money("lr_frt"), Money::from_text(freight));
        QCOMPARE(row->money("total_frieght"), Money(125));
        QCOMPARE(row->money("advance_paid"), Money(100));
        QCOMPARE(row->money("balance_frieght"), Money(25));
        QCOMPARE(journal_sum("credit", number), journal_sum("debit", number));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND entr_tp = 0 AND hd_id = ? AND credit = ?",
                       {number, ravi, grand}),
                 qint64(1));
    }

    // A new bill takes no freight before its kind is chosen: the box is emptied and the
    // own lorry chosen. A stored lorry number offers itself in the list and brings its
    // owner and driver.
    void lorry_kind_first_and_lorry_number_list()
    {
        Lorry lo;
        lo.lorry_no = "KA25 B 4411";
        lo.owner = "Basappa";
        lo.driver = "Mallesh";
        stored_bill("40", false, lo);
        auto* f = type_bill();
        ui::seam().reset();
        f->txt_per_bag->setFocus();
        QTest::keyClicks(f->txt_per_bag, "5");
        QCOMPARE(shown_texts(), QStringList{"Select Own Frieght or Party Frieght"});
        QVERIFY(f->txt_per_bag->text().isEmpty());
        QCOMPARE(f->lst_less->currentRow(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->lst_less));

        type_into(f->txt_l_no, "KA25");
        QVERIFY(f->lst_lorry->isVisible());
        QCOMPARE(f->lst_lorry->count(), 1);
        key(f->txt_l_no, Qt::Key_Down);
        key(f->lst_lorry, Qt::Key_Return);
        QCOMPARE(f->txt_l_no->text(), QString("KA25 B 4411"));
        QCOMPARE(f->txt_own->text(), QString("Basappa"));
        QCOMPARE(f->txt_dr->text(), QString("Mallesh"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_own));
    }

    // F4 lists the supplier's earlier delivery addresses and puts the focus in them; F6
    // closes it for the net rate, which takes the line's weight and the item's tax and
    // gives the rate before tax; Esc closes the open panel, not the screen.
    void delivery_address_and_net_rate_keys()
    {
        const qint64 number = stored_bill("30");
        c().exec("UPDATE daily_entry_master SET add1 = 'Shop 12', add2 = 'APMC Yard', add3 = 'Hubli', add4 = "
                 "'Karnataka' WHERE purchase_bill_number = ?",
                 {number});
        auto* f = open_form();
        type_header(f, "31");
        key(f->txt_item, Qt::Key_F4);
        QVERIFY(f->fram_address->isVisible());
        QCOMPARE(f->MSFlexGrid2->rows(), 2);
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 0), QString("Shop 12"));
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 3), QString("Karnataka"));
        QVERIFY(f->MSFlexGrid2->isAncestorOf(QApplication::focusWidget()));

        f->txt_item->setFocus();
        choose_from_list(f->txt_item, f->lst_it_nms, "Chil");
        QTest::keyClicks(f->txt_bagwt, "62.5");
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, "2");
        key(f->txt_bags, Qt::Key_Return);
        key(QApplication::focusWidget(), Qt::Key_F6);
        QVERIFY(f->fram_address->isHidden());
        QVERIFY(f->Frame_net_amt->isVisible());
        QCOMPARE(f->txt_vat11->text(), QString("5"));
        QCOMPARE(f->txt_qnty->text(), QString("1.25"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_net_amt));
        QTest::keyClicks(f->txt_net_amt, "8400");
        key(f->txt_net_amt, Qt::Key_Return);
        QCOMPARE(f->lbl_rate->text(), QString("8000.00"));
        QCOMPARE(f->txt_rate->text(), QString("8000.00"));
        QVERIFY(f->Frame_net_amt->isHidden());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_descr));

        key(f->txt_descr, Qt::Key_F8);
        key(f->txt_inv_no_for_del, Qt::Key_Escape);
        QVERIFY(f->Frame_delete->isHidden());
        QVERIFY(forms::find<frm_GST_Purchase>());
    }

    // The dealer type picked in its list and a GSTN keyed for the supplier are written to
    // its account (a GSTN makes it a registered dealer); without the right to edit
    // accounts both are refused and the account stays as it was.
    void supplier_corrections_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("dlr_before");
        QTest::addColumn<int>("dlr_after");
        QTest::addColumn<QString>("gstn_after");
        QTest::addColumn<QString>("message");
        const QString old_gstn = "29AAAPL1234C1Z5", refused = "This Facility Is Not Enabled For You.";
        QTest::newRow("dealer type") << "dealer" << true << 0 << 1 << old_gstn << "Updated";
        QTest::newRow("dealer type, no right") << "dealer" << false << 0 << 0 << old_gstn << refused;
        QTest::newRow("gstn") << "gstn" << true << 1 << 0 << "29AAAPL9999C1Z5" << "GSTN Updated";
        QTest::newRow("gstn, no right") << "gstn" << false << 1 << 1 << old_gstn << refused;
    }
    void supplier_corrections()
    {
        QFETCH(QString, what);
        QFETCH(bool, right);
        QFETCH(int, dlr_before);
        QFETCH(int, dlr_after);
        QFETCH(QString, gstn_after);
        QFETCH(QString, message);
        c().exec("UPDATE head_master SET dlr_type = ? WHERE hd_id = ?", {dlr_before, ravi});
        right_value(Right::party_ed) = right;
        auto* f = open_form();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QVERIFY(f->cmb_dlr_type->isVisible());
        QCOMPARE(f->cmb_dlr_type->currentIndex(), dlr_before);
        ui::seam().reset();
        if (what == "dealer") {
            f->cmb_dlr_type->setFocus();
            key(f->cmb_dlr_type, Qt::Key_Down);
        } else {
            type_into(f->txt_gstn, "29aaapl9999c1z5");
            key(f->txt_gstn, Qt::Key_Return);
        }
        QCOMPARE(shown_texts(), QStringList{message});
        const auto row = c().first("SELECT dlr_type, gstn FROM head_master WHERE hd_id = ?", {ravi});
        QCOMPARE(int(row->i64("dlr_type")), dlr_after);
        QCOMPARE(row->text("gstn"), gstn_after);
    }

    // A supplier saved today by the party form has its kind on today's bill: one of
    // Karnataka without a GSTIN is an unregistered dealer ("URD Purchase"), not
    // "Interstate Purchase" until the next start. The GSTN keyed in the bill makes it a
    // registered dealer; chosen again, it shows the kind its account now gives, and the
    // date typed meanwhile stays.
    void supplier_saved_today_has_its_kind()
    {
        NewParty p;
        p.name = "shiva traders";
        p.place = "Haveri";
        p.state = "Karnataka";
        p.gr_id = 21;
        QCOMPARE(insert_party(c(), {fx->fid, 1, QDate(2017, 3, 31)}, p).result, PartyInsertResult::saved);
        auto* f = open_form();
        f->txt_party_nm->setFocus();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Shiva");
        QCOMPARE(f->lbl_type->text(), QString("URD Purchase"));
        QCOMPARE(shown_texts(), QStringList{"GSTN of this Party Not Mentioned,Enter GSTN and Continue"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_gstn));

        ui::seam().reset();
        QTest::keyClicks(f->txt_gstn, "29aaaps5555c1z5");
        key(f->txt_gstn, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"GSTN Updated"});
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);

        ui::seam().reset();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Shiva");
        QCOMPARE(f->lbl_type->text(), QString("Local Purchase"));
        QCOMPARE(f->txt_gstn->text(), QString("29AAAPS5555C1Z5"));
        QCOMPARE(f->txt_date->text(), QString("10-07-2017"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_date));
        QVERIFY(shown_texts().isEmpty());

        // The state keyed again in the bill, in small letters, is stored as typed: the
        // supplier, chosen again after the form is cleared, is still local.
        type_into(f->txt_state, "karnataka");
        key(f->txt_state, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"State Updated"});
        ui::seam().reset();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Shiva");
        QCOMPARE(f->lbl_type->text(), QString("Local Purchase"));
    }

    // Once the form is cleared no supplier is chosen: a name typed into the GSTN box
    // (Enter from the e-way bill box leads there) is no GSTN of anyone. It is refused,
    // not reported as "GSTN Updated", and the operator is sent to the supplier.
    void gstn_without_a_supplier_is_refused()
    {
        auto* f = open_form();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        f->cmd_clear->click();
        type_into(f->txt_gstn, "ravi");
        ui::seam().reset();
        key(f->txt_gstn, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{gst_bill::kChooseParty});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_party_nm));
        QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE gstn = 'RAVI'").toLongLong(), qint64(0));
        QVERIFY_THROWS_EXCEPTION(gst_bill::Refusal,
                                 fix_master(c(), Context::of(session_books()), MasterFix::gstn, 0, "29AAAPL0000C1Z5"));
    }

    // A save the bill cannot take is refused on the screen and writes nothing: no bill,
    // no voucher, the typed lines still pending (a re-save leaves the stored bill).
    void save_refused_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no valid date") << "date" << "Enter Valid Date";
        QTest::newRow("charge naming no account") << "charge" << QString(posting::kSelectProperAccount);
        QTest::newRow("text in an amount box") << "text" << "Only Numbers are Allowed";
        QTest::newRow("own lorry freight declined") << "own lorry"
                                                    << "You Have Selected Own Lorry Frieght,,Are You Sure to Continue?";
        QTest::newRow("re-save without the right") << "resave" << "This Facility Is Not Enabled For You.";
    }
    void save_refused()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        frm_GST_Purchase* f = nullptr;
        if (setup == "resave") {
            stored_bill("20");
            f = open_form();
            type_header(f, "20");
            QVERIFY(f->current_purchase_bill_no() > 0);
            right_value(Right::pur_ed) = false;
        } else {
            f = type_bill();
        }
        if (setup == "date") f->txt_date->clear();
        if (setup == "charge") {
            f->txt_prt[0]->setText("Nobody");
            f->txt_amt_k[0]->setText("100");
        }
        if (setup == "text") f->txt_amt_k[0]->setText("12a");
        if (setup == "own lorry") f->txt_frieght->setText("-25.00");
        const QList<qint64> before = stored_counts();
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbNo};
        f->cmd_save->click();
        QVERIFY2(shown_texts().last().startsWith(message), qPrintable(shown_texts().join(" | ")));
        QCOMPARE(stored_counts(), before);
    }

    // A bill dated before GST takes the day's VAT rate of its item and is saved with it;
    // when the firm has no rates of the item the day gets the default rates, no window
    // opens, and the line is stored.
    void vat_era_line_data()
    {
        QTest::addColumn<bool>("rates");
        QTest::addColumn<int>("vat");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<int>("total");
        QTest::newRow("the day's rates") << true << 4 << "400.00" << 10400;
        QTest::newRow("no rates of the item") << false << 2 << "200.00" << 10200;
    }
    void vat_era_line()
    {
        QFETCH(bool, rates);
        QFETCH(int, vat);
        QFETCH(QString, tax);
        QFETCH(int, total);
        if (rates)
            c().insert_row("rate_master",
                           {{"fid", fx->fid}, {"it_id", chilli}, {"tr_dt", QDate(2017, 6, 20)}, {"vat", Money(4)}});
        seed::account("Vat Account", 3, 24);
        auto* f = open_form();
        type_header(f, "15", "20062017");
        int opened = 0;
        ui::seam().on_modal = [&](Form*) { ++opened; };
        type_line(f, "Chil", "62.5", "2", "8000");
        QCOMPARE(opened, 0);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE invoice_number = '0'"), qint64(1));
        if (!rates)
            QCOMPARE(count("SELECT COUNT(*) FROM rate_master WHERE it_id = ? AND vat = ?", {chilli, Money(2)}), qint64(1));
        QCOMPARE(f->txt_ttl_tax->text().trimmed(), tax);
        save(f);
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        const qint64 number = f->current_purchase_bill_no();
        QCOMPARE(c().first("SELECT vat_rt FROM daily_entry_master WHERE purchase_bill_number = ?", {number})->money("vat_rt"),
                 Money(vat));
        QCOMPARE(journal_sum("credit", number), Money(total));
        QCOMPARE(journal_sum("debit", number), Money(total));
    }

private:
    // ---- Other GST bills and the quantity purchase, on their own families ----

    // A new service at a typed rate and an item at its own rate: the split shown, the
    // lines' taxes, up to the rupee with the round-off account made; the save marks the
    // rows, deducts TDS on rent and carries the narration; recall, re-save, print, cancel.
    void other_bill_keyed_saved_recalled_and_cancelled()
    {
        auto* f = open_other();
        QCOMPARE(f->lbl_frame->text(), QString("Other GST Bills"));
        QCOMPARE(f->lbl_select_item->text(), QString("Service/Item   Description"));
        QVERIFY(f->txt_ord_by->isHidden());
        type_variant_header(f, "R-7");
        type_other_line(f, "Shop Rent", false, "18", "12345.67", "2");
        QCOMPARE(f->txt_sgst->text().toDouble(), 9.0);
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
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ? AND "
                       "bill_form = 'frm_gst_other_purchase' AND wt = 1 AND tds_rate = ?",
                       {number, Money(2)}),
                 qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE bill_form = 'frm_gst_other_purchase'"), qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM item_master WHERE it_nm = 'Shop Rent' AND typ = 'Service'"), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE invoice_number = '0'"), qint64(0));
        QCOMPARE(Money::from_db(c().scalar("SELECT credit FROM cash_book WHERE p_bl_no = ? AND prt = 'TDS Deducted'",
                                           {number})),
                 Money::from_text("266.91"));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND prt = 'Rent and chilli'", {number}),
                 qint64(6));
        QCOMPARE(imbalance(number), Money());

        ui::seam().reset();
        f->cmd_print->click();
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QVERIFY(ui::seam().reports[0].text.contains("Shop Rent"));

        f->cmd_clear_Click();
        QCOMPARE(f->current_purchase_bill_no(), qint64(0));
        type_variant_header(f, "R-7", false);
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(f->txt_tds->text(), QString("2"));
        QCOMPARE(f->txt_narration->text(), QString("Rent and chilli"));
        QCOMPARE(f->txt_grand->text().trimmed(), QString("15618.00"));
        save(f);
        QCOMPARE(f->current_purchase_bill_no(), number);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), qint64(2));
        QCOMPARE(count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE p_bl_no = ?", {number}), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND prt = 'TDS Deducted'", {number}),
                 qint64(2));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {number}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ?", {number}), qint64(0));
    }

    // A bill of the GST purchase screen is not this screen's: not recalled, not listed, not
    // force-deleted; an empty service name is refused.
    void another_screens_bill_is_not_taken()
    {
        const qint64 theirs = stored_bill("55");
        auto* f = open_other();
        type_variant_header(f, "55");
        QCOMPARE(f->current_purchase_bill_no(), qint64(0));
        QCOMPARE(f->msgflx_kot->rows(), 1);
        key(f->txt_item, Qt::Key_F8);
        QTest::keyClicks(f->txt_inv_no_for_del, "55");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
        f->cmd_delete_bill->click();
        QCOMPARE(shown_texts().last(), gst_bill::kNoSuchBill);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = ?", {theirs}), qint64(1));
    }

    // Quantity lines by their item's unit, the captions following it; the party's freight
    // taxed with the lines, charge 4 an ordinary charge, the total to the paisa.
    void quantity_bill_keyed_and_saved()
    {
        c().exec("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'No', '2501', ?, ?, ?)",
                 {"Salt Packet", Money(6), Money(6), Money(12)});
        seed::account("Hamali Account", 3, 24);
        auto* f = open_qty();
        QCOMPARE(f->lbl_frame->text(), QString("Purchase"));
        QCOMPARE(f->lt->text(), QString("Quantity"));
        QVERIFY(f->txt_bags->isHidden());
        type_variant_header(f, "Q-1");
        type_qty_line(f, "Chil", "250", "3600");
        QCOMPARE(f->lt->text(), QString("Total Weight"));
        QCOMPARE(f->lr->text(), QString("Rate/Quintal"));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("9000.00"));
        type_qty_line(f, "Salt", "12", "15.5");
        QCOMPARE(f->lt->text(), QString("Total Qty"));
        QCOMPARE(f->lr->text(), QString("Rate/No"));
        QCOMPARE(f->msgflx_kot->text_matrix(2, 6), QString("186.00"));
        // 9000 at 2.5 + 2.5 % (225.00 each), 186 at 6 + 6 % (11.16 each): 9658.32
        QCOMPARE(f->txt_grand->text().trimmed(), QString("9658.32"));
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
        QCOMPARE(Money::from_db(c().scalar("SELECT credit FROM cash_book WHERE p_bl_no = ? AND hd_id = ?", {number, ravi})),
                 Money::from_text("9668.69"));
        QCOMPARE(imbalance(number), Money());

        // Another screen does not take it.
        auto* other = open_other();
        type_variant_header(other, "Q-1");
        QCOMPARE(other->current_purchase_bill_no(), qint64(0));
        other->unload();

        QApplication::setActiveWindow(f);
        f->cmd_clear_Click();
        type_variant_header(f, "Q-1", false);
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
        type_variant_header(f, "C-1");
        type_qty_line(f, "Chil", "100", "4000");
        key(f->txt_item, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        key(f->txt_item, Qt::Key_F12);
        QCOMPARE(f->lbl_frame->text(), QString("Credit Note"));
        QCOMPARE(f->msgflx_kot->rows(), 1);
        QVERIFY(f->credit_note_mode());
        type_variant_header(f, "C-1");
        type_qty_line(f, "Chil", "100", "4000");
        save(f);
        const qint64 number = f->current_purchase_bill_no();
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ? AND sr_inv_no = 'C-1'", {number}),
                 count("SELECT COUNT(*) FROM cash_book WHERE p_bl_no = ?", {number}));
        key(f->txt_item, Qt::Key_F5);
        QCOMPARE(f->lbl_frame->text(), QString("Purchase"));
        QVERIFY(!f->credit_note_mode());
        key(f->txt_item, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_gst_purchase_qty_only>() || !f->isVisible());
    }
};

QTEST_MAIN(TstGstPurchaseForm)
#include "tst_gst_purchase_form.moc"
