#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "engine/common/mdl_running_copy.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "screens/gst/debit_note/frm_gst_debit_note.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/gst_lines.h"
#include "support/gst_screens.h"
#include "support/lost_commit.h"
#include "support/other_sale_bills.h"
#include "support/proposed_day.h"
#include "support/read_only_folder.h"
#include "support/refusing_trigger.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include "support/waiting_commits.h"
#include "support/source_files.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSysInfo>
#include <QTableWidget>
#include <QTest>

using namespace gst_bill;

// The goods invoice screen driven by its keys: a bill typed, saved, posted and printed
// in three copies, the cash receipt, recall over a shown bill, cancel; and every invoice
// design printed from a stored bill.
class TstGstSaleBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, party_local = 0, party_goa = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    frm_gst_sale_bill* open_form()
    {
        return show_gst_screen<frm_gst_sale_bill>();
    }
    // Item, bag weight, bags, rate and description typed; Enter in the description stores it.
    void type_line(frm_gst_sale_bill* f, const QString& item, const QString& bagwt, const QString& bags,
                   const QString& rate)
    {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        choose_from_list(f->txt_item, f->lst_it_nms, item);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_bagwt));
        QTest::keyClicks(f->txt_bagwt, bagwt);
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, bags);
        key(f->txt_bags, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rate));
        // "Total Weight", passed over on the way to the rate, keeps no highlight.
        QVERIFY(!f->txt_wt->hasSelectedText());
        QTest::keyClicks(f->txt_rate, rate);
        key(f->txt_rate, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_descr));
        key(f->txt_descr, Qt::Key_Return);
    }
    // Party, date and one line of 400 kg of chilli at 100 a quintal, by keys.
    frm_gst_sale_bill* type_bill(const QString& party_prefix = "Ravi", frm_gst_sale_bill* shown = nullptr)
    {
        auto* f = shown ? shown : open_form();
        choose_from_list(f->txt_party_nm, f->lst_nms, party_prefix);
        if (QApplication::focusWidget() != f->txt_date) return f;
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        type_line(f, "Chil", "50", "8", "100");
        return f;
    }
    Bill stored_bill(qint64 hid, Kind k, bool deemed, Money freight)
    {
        const Item it = *item_by_id(c(), chilli);
        Line l;
        l.it_id = chilli;
        l.bodh = 50;
        l.bags = 8;
        l.wt = 400;
        l.rate = Money(100);
        l.amt = line_amount(l.wt, l.rate, it.uom);
        l.tax = line_tax(k, deemed, it, l.amt);
        Bill b;
        b.header.hid = hid;
        b.header.date = seed::d(7, 10);
        b.header.kind = k;
        b.header.party_state = k == Kind::local ? "Karnataka" : "Goa";
        b.header.ord_by = "Phone";
        if (freight < Money()) {
            b.header.lorry.mode = FreightMode::own;
            b.header.lorry.freight = -freight;
            b.header.lorry.balance = -freight;
        } else {
            b.header.freight = freight;
            b.header.lorry.mode = FreightMode::party;
        }
        b.lines = {l};
        return b;
    }

    // Bill 3 of one line stored, and recalled on the screen.
    frm_gst_sale_bill* recall_bill_3()
    {
        SaveRequest r;
        r.bill = stored_bill(party_local, Kind::local, false, Money(0));
        r.number = 3;
        save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);
        auto* f = open_form();
        type_into(f->txt_inv_no, "3");
        key(f->txt_inv_no, Qt::Key_Return);
        return f;
    }
    // Another computer that opened bill 3 as the screen did: its save adds a line.
    struct OtherComputer {
        db::Connection c;
        Context there = Context::of(session_books());
        std::optional<StoredBill> opened;
        explicit OtherComputer(const db::Target& target) : c("yb_copy_b", target, false)
        {
            there.copy = "copy-B";
            opened = load_bill(c, there, doc_of(Family(), false, false), 3);
        }
        void save()
        {
            SaveRequest more;
            more.bill = opened->bill;
            more.bill.lines.push_back(opened->bill.lines.front());
            more.number = more.owned = 3;
            more.revision = opened->revision;
            save_bill(c, there, Family(), doc_of(Family(), false, false), more);
        }
    };

    // Save on the screen refused: bill 3 was saved on another computer since it was recalled
    // here; its lines and its posting stay as they were.
    void save_is_refused_as_changed_elsewhere(frm_gst_sale_bill* f)
    {
        const QStringList lines = table_rows(c(), "invoice_details_master"), journal = table_rows(c(), "cash_book");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_messages().value(1),
                 QString("Sorry: Bill No 3 Was Changed On Another Computer After It Was Opened: Open It Again."));
        QCOMPARE(table_rows(c(), "invoice_details_master"), lines);
        QCOMPARE(table_rows(c(), "cash_book"), journal);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"GST_*.json", "pro_invo.json"}));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "profarma_master", "states", "qntr_master"});
        begin_gst_screen_test(*fx);
        c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29'), (?, 'Goa', '30')",
                 {fx->fid, fx->fid});
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                            {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
        party_local = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        party_goa = seed::account("Goa Foods", 1, 22, "Panaji", {{"st", "Goa"}, {"gstn", "30AAAPL1234C1Z5"}});
        seed::account("Hamali Account", 3, 24);
        seed::account("Round Off Account", 3, 24);
        ui::seam().reset();
    }
    void cleanup()
    {
        forms::unload_all();
        forms::forget_unconfirmed_saves();
    }

    // A program folder that cannot be written (a read-only disk): the screen opens to read
    // its bills and recalls bill 3 whole; a new line and the recalled bill's Save are each
    // refused with the read-only box, nothing is told saved and nothing is stored, as the
    // connection that reads the bills sees them too.
    void a_read_only_database_refuses_every_write()
    {
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        SaveRequest r;
        r.bill = stored_bill(party_local, Kind::local, false, Money(0));
        r.number = 3;
        save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);
        const QStringList lines = table_rows(c(), "invoice_details_master"), journal = table_rows(c(), "cash_book");
        {
            ReadOnlyFolder read_only(*fx);
            QVERIFY(read_only.ok());
            const QString refused = "Error: The database \"" + read_only.database() +
                                    "\" cannot be written: this document was not saved.";
            frm_gst_sale_bill* f = nullptr;
            QVERIFY(forms::run_guarded([&] { f = open_form(); }));
            QCOMPARE(shown_messages(), QStringList());
            type_into(f->txt_inv_no, "3");
            key(f->txt_inv_no, Qt::Key_Return);
            QCOMPARE(f->msgflx_kot->rows(), 2);
            QCOMPARE(f->txt_grand->text().trimmed(), QString("420.00"));
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_save->click();
            QCOMPARE(shown_messages().value(1).section('\n', 0, 0), refused);
            QVERIFY2(!shown_texts().contains("Details Saved Successfully"), qPrintable(shown_messages().join('|')));

            forms::unload_all();
            ui::seam().reset();
            type_bill();
            QCOMPARE(shown_messages().value(0).section('\n', 0, 0), refused);
            QCOMPARE(table_rows(c(), "invoice_details_master"), lines);
            QCOMPARE(table_rows(c(), "cash_book"), journal);
        }
        QCOMPARE(table_rows(c(), "invoice_details_master"), lines);
        QCOMPARE(table_rows(c(), "cash_book"), journal);
    }

    // Opened, the screen starts in its first field with today's day and month inside the
    // open year. A firm without a GSTN is asked for it once when the line is reached, the
    // focus coming back from the message box asks nothing more, and saving the GSTN clears
    // the bill but keeps the totals panel.
    void first_load_and_the_firm_gstn()
    {
        c().exec("UPDATE firm_master SET gstn = NULL WHERE fid = ?", {fx->fid});
        set_all_rights(true);
        auto* f = open_form();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_ord_by));
        const QDate proposed = proposed_day_in_2017_18();
        QCOMPARE(f->txt_date->text(), proposed.toString("dd-MM-yyyy"));
        QVERIFY(f->fram_totals->isVisible());

        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Notice: Update Firm GSTN"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_firm_gstn));
        // The message box gone, the window gives the focus back to where it had been.
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(f->txt_item, &back);
        QCOMPARE(shown_messages(), QStringList{"Notice: Update Firm GSTN"});

        QTest::keyClicks(f->txt_firm_gstn, "29aaafm0001a1z1");
        key(f->txt_firm_gstn, Qt::Key_Return);
        QCOMPARE(shown_messages().last(), QString("Success: GSTN Updated"));
        QCOMPARE(firm_gstn(c(), fx->fid).value_or(QString()), QString("29AAAFM0001A1Z1"));
        QVERIFY(f->fram_gstn->isHidden());
        // The bill as typed stays, and the keys go on into the item box the question stopped.
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->txt_date->text(), QString("10-07-2017"));
        QVERIFY(f->fram_totals->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        type_line(f, "Chil", "50", "8", "100");
        QCOMPARE(f->msgflx_kot->rows(), 2);
        set_all_rights(false);
    }

    // The firm's GSTN gone while a bill is typed (this copy wrote the firm's row; another
    // computer's change is seen at the screen's next opening): the question
    // it raises at the item box keeps the lines typed, on the screen and stored, the party
    // and the date; the keys after the answer go into the item box.
    void firm_gstn_question_keeps_the_lines()
    {
        set_all_rights(true);
        auto* f = type_bill();
        QCOMPARE(f->msgflx_kot->rows(), 2);
        c().exec("UPDATE firm_master SET gstn = NULL WHERE fid = ?", {fx->fid});
        ui::seam().reset();
        f->txt_eway->setFocus();
        f->txt_item->setFocus();
        QCOMPARE(shown_messages(), QStringList{"Notice: Update Firm GSTN"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_firm_gstn));
        QTest::keyClicks(QApplication::focusWidget(), "29aaafm0001a1z1");
        key(f->txt_firm_gstn, Qt::Key_Return);
        QCOMPARE(shown_messages().last(), QString("Success: GSTN Updated"));
        QVERIFY(f->fram_gstn->isHidden());
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 4).trimmed(), QString("400.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        QTest::keyClicks(QApplication::focusWidget(), "Chil");
        QCOMPARE(f->txt_item->text(), QString("Chil"));
        QVERIFY(f->txt_party_nm->text() == "Ravi Traders" && f->txt_eway->text().isEmpty());
        set_all_rights(false);
    }

    // The reference bill typed by keys: 400 kg at 100, the party's freight 40, SGST and
    // CGST at 2.5 %: 462.00 saved on the proposed number, posted balanced, printed in
    // three copies; F9 refuses the unsaved bill and books the saved one.
    void bill_typed_saved_posted_and_printed()
    {
        auto* f = type_bill();
        QCOMPARE(f->lbl_type->text(), QString("Local Sale"));
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->txt_ttl_amt->text().trimmed(), QString("400.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(1));

        key(f->txt_item, Qt::Key_F9);
        QCOMPARE(shown_texts().value(0), QString(kSaveFirst));

        type_into(f->txt_frieght, "40");
        QCOMPARE(f->txt_grand->text().trimmed(), QString("462.00"));
        const qint64 proposed = f->txt_inv_no->text().toLongLong();
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(f->txt_inv_no->text().toLongLong(), proposed);
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = ?", {proposed}), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(0));
        const auto sums = c().first("SELECT SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book WHERE inv_no = ?",
                                    {proposed});
        QVERIFY(sums);
        QCOMPARE(sums->money("cr").to_string(2), QString("462.00"));
        QCOMPARE(sums->money("dr").to_string(2), QString("462.00"));

        ui::seam().reset();
        f->cmd_print->click();
        QCOMPARE(int(ui::seam().reports.size()), 3);
        const QStringList labels{"Original", "Duplicate", "Triplicate"};
        for (int i = 0; i < 3; ++i) {
            const ui::ShownReport& r = ui::seam().reports[size_t(i)];
            QCOMPARE(r.name, QString("GST_Invoice_Local_plus"));
            QVERIFY2(r.text.contains(labels[i]), qPrintable(r.text));
            QVERIFY(r.text.contains("Four Hundred Sixty Two"));
            QVERIFY(r.text.contains("29AAAPL1234C1Z5"));
            QVERIFY(r.text.contains("0904"));
        }

        key(f->txt_item, Qt::Key_F9);
        key(f->txt_item, Qt::Key_F9);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE hd_id = ? AND credit IS NOT NULL AND entr_tp <> 0",
                       {party_local}),
                 qint64(1));
    }

    // Keys typed at speed past a refused key in the bags or the rate: the figure is what was
    // typed without it, and every Enter goes on where it would have gone: from the bags
    // past the worked-out weight to the rate, from the rate to the description, which
    // stores the line.
    void rate_typed_ahead_past_a_refused_key_data()
    {
        QTest::addColumn<QString>("typed");   // from the bag weight to the description's Enter
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("bags");
        QTest::addColumn<double>("weight");
        QTest::newRow("a minus first") << "50\r8\r-3001.50\r\r"
                                       << QStringList{"Negative Values are not Allowed in Rate Column"} << "3001.50"
                                       << 8.0 << 400.0;
        QTest::newRow("a letter inside") << "50\r8\r30a01.50\r\r" << QStringList() << "3001.50" << 8.0 << 400.0;
        // No weight a bag: the total weight typed, and the rate straight after its Enter.
        QTest::newRow("the rate after the total weight") << "\r8\r400\r4500\r\r" << QStringList() << "4500"
                                                         << 8.0 << 400.0;
        QTest::newRow("a minus in the bags") << "50\r-2\r2500\r\r"
                                             << QStringList{"Negative Values are not Allowed in No Of Bags Column"}
                                             << "2500" << 2.0 << 100.0;
    }
    void rate_typed_ahead_past_a_refused_key()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, refusals);
        QFETCH(QString, rate);
        QFETCH(double, bags);
        QFETCH(double, weight);
        auto* f = open_form();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        choose_from_list(f->txt_item, f->lst_it_nms, "Chil");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_bagwt));
        ui::seam().reset();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        const auto line = c().first("SELECT rate, no_of_bags, wt FROM invoice_details_master WHERE invoice_number = 0");
        QVERIFY(line);
        QCOMPARE(line->money("rate"), Money::from_text(rate));
        QCOMPARE(line->dbl("no_of_bags"), bags);
        QCOMPARE(line->dbl("wt"), weight);
    }

    // A stored bill recalled by its number over a saved bill the screen shows (the header
    // emptied first), its lines edited and deleted in place, then cancelled: the rows and
    // posting go, and a second cancel finds nothing.
    void recall_edit_delete_and_cancel()
    {
        SaveRequest r;
        r.bill = stored_bill(party_goa, Kind::interstate, false, Money(0));
        r.bill.lines.push_back(r.bill.lines.front());
        r.number = 7;
        save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);

        auto* f = type_bill();
        type_into(f->txt_frieght, "40");
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QVERIFY(!f->zer_bill);

        type_into(f->txt_inv_no, "7");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(f->txt_party_nm->text(), QString("Goa Foods"));
        QCOMPARE(f->lbl_type->text(), QString("Interstate Sale"));
        QVERIFY(f->txt_frieght->text().trimmed().isEmpty() || f->txt_frieght->text().toDouble() == 0);
        QCOMPARE(f->msgflx_kot->rows(), 3);
        QCOMPARE(f->txt_ttl_igst->text().trimmed(), QString("40.00"));

        // The first line's rate changed to 120: 480.00 shown, taxed at the item's IGST, and
        // the second line deleted; both held on the screen until the Save writes them.
        const QStringList recalled = table_rows(c(), "invoice_details_master");
        f->grid_double_click(1, 1);
        type_into(f->txt_rate, "120");
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("480.00"));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 10), QString("24.00"));
        QVERIFY(f->txt_edit_sr_no->text().isEmpty());
        ui::seam().answers = {ui::vbYes};
        f->grid_double_click(2, 0);
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->txt_ttl_amt->text().trimmed(), QString("480.00"));
        QCOMPARE(table_rows(c(), "invoice_details_master"), recalled);

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().value(1), QString("Details Saved Successfully"));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 7"), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 7 AND amt = ? AND "
                       "igst_value = ?",
                       {Money(480), Money(24)}),
                 qint64(1));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 7"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE inv_no = 7"), qint64(0));
        type_into(f->txt_inv_no, "7");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        QCOMPARE(shown_texts().value(1), QString(kNoSuchBill));
    }

    // A cancel the database refuses (it is not gone) is told in the screen's plain box, and
    // the screen goes on.
    void a_refused_cancel_is_told()
    {
        auto* f = type_bill();
        db::set_statement_hook([](const QString&) { throw db::Error("The row was refused."); });
        const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        db::set_statement_hook({});
        QVERIFY(ui::seam().last());
        QVERIFY2(ui::seam().last()->text.startsWith("The row was refused."), qPrintable(ui::seam().last()->text));
        QVERIFY(f->isVisible());
    }

    // Bill 3 recalled here; another computer, which recalled it too, adds a line and saves
    // it: Save here is refused with "Sorry" and the bill stays as the other computer left
    // it. Recalled afresh, it saves.
    void a_bill_changed_on_another_computer_is_not_saved_over()
    {
        auto* f = recall_bill_3();
        QCOMPARE(f->msgflx_kot->rows(), 2);
        OtherComputer other(c().link().target());
        QVERIFY(other.opened);
        other.save();
        save_is_refused_as_changed_elsewhere(f);
        if (QTest::currentTestFailed()) return;

        type_into(f->txt_inv_no, "3");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->rows(), 3);
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().value(1), QString("Details Saved Successfully"));
    }

    // Another copy in the middle of its save holds the number-taking lock: ten openings of
    // the screen meanwhile all open, each proposing the next number (read without the
    // save's lock), and a save after the other copy's takes its number under the lock.
    void the_screen_opens_while_another_copy_saves()
    {
        fx->write_ini(QString("[DATABASE]\r\nPATH=%1\r\nTIMEOUT=1\r\n").arg(fx->database_path_setting()));
        reset_connections();
        const auto restore = qScopeGuard([&] {
            fx->write_ini(QString());
            reset_connections();
        });
        SaveRequest r;
        r.bill = stored_bill(party_local, Kind::local, false, Money(0));
        r.number = 4;
        save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);
        {
            db::Connection other("yb_copy_b", c().link().target(), false);
            db::Transaction saving(other, {"invoice_details_master"});
            for (int i = 0; i < 10; ++i) {
                ui::seam().reset();
                auto* f = open_form();
                QCOMPARE(shown_messages(), QStringList());
                QCOMPARE(f->txt_inv_no->text(), QString("5"));
                forms::unload_all();
            }
        }
        auto* f = type_bill();
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().value(1), QString("Details Saved Successfully"));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 5"), qint64(1));
    }

    // Two copies on bill 3: this one recalls it and changes its line's rate, the other saves
    // it (a line added) before or after that change. The change is held on this screen and
    // never written over the other's save; this Save is refused, and the bill stays as the
    // save last told saved left it: its lines and its posting.
    void a_recalled_line_changed_is_held_until_the_save_data()
    {
        QTest::addColumn<bool>("other_first");   // the other copy saves before the change
        QTest::newRow("the other copy saves, then the line is changed") << true;
        QTest::newRow("the line is changed, then the other copy saves") << false;
    }
    void a_recalled_line_changed_is_held_until_the_save()
    {
        QFETCH(bool, other_first);
        auto* f = recall_bill_3();
        QCOMPARE(f->msgflx_kot->rows(), 2);
        OtherComputer other(c().link().target());
        QVERIFY(other.opened);
        const auto change_rate = [&] {
            f->grid_double_click(1, 1);
            type_into(f->txt_rate, "120");
            key(f->txt_rate, Qt::Key_Return);
            key(f->txt_descr, Qt::Key_Return);
            QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("480.00"));
        };
        if (other_first) other.save();
        const QStringList before_change = table_rows(c(), "invoice_details_master");
        change_rate();
        QCOMPARE(table_rows(c(), "invoice_details_master"), before_change);
        if (!other_first) other.save();
        save_is_refused_as_changed_elsewhere(f);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 3 AND amt = ?", {Money(400)}),
                 qint64(2));
    }

    // A recalled bill's change held until its Save is not dropped without a word: Esc asks
    // first; No keeps the screen with the change, Yes closes it and stores nothing. A bill
    // unchanged, or saved since the change, closes at once.
    void closing_over_unsaved_changes_asks_first_data()
    {
        QTest::addColumn<QString>("before");   // what is done to the recalled bill first
        QTest::addColumn<int>("answer");       // the answer to the question; 0: none asked
        QTest::newRow("unchanged") << "nothing" << 0;
        QTest::newRow("a line changed, No") << "change" << int(ui::vbNo);
        QTest::newRow("a line changed, Yes") << "change" << int(ui::vbYes);
        QTest::newRow("a line changed, then saved") << "save" << 0;
    }
    void closing_over_unsaved_changes_asks_first()
    {
        QFETCH(QString, before);
        QFETCH(int, answer);
        auto* f = recall_bill_3();
        if (before != "nothing") {
            f->grid_double_click(1, 1);
            type_into(f->txt_rate, "120");
            key(f->txt_rate, Qt::Key_Return);
            key(f->txt_descr, Qt::Key_Return);
            QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("480.00"));
        }
        if (before == "save") {
            ui::seam().answers = {ui::vbYes};
            f->cmd_save->click();
            QVERIFY(f->saved_last());
        }
        const QStringList stored = table_rows(c(), "invoice_details_master");
        ui::seam().reset();
        if (answer) ui::seam().answers = {answer};
        // Esc closes the lorry panel shown with the totals, then the screen.
        for (int i = 0; i < 3 && forms::find<frm_gst_sale_bill>() && shown_messages().isEmpty(); ++i)
            key(f, Qt::Key_Escape);
        QCOMPARE(shown_messages(),
                 answer ? QStringList{"Notice: Bill No 3 has changes that are not saved.\nDo You Want To Exit?"}
                        : QStringList());
        // No is the default: an Enter keeps what was typed.
        if (answer) QCOMPARE(ui::seam().shown.front().flags & 0xF00, int(ui::vbDefaultButton2));
        QCOMPARE(forms::find<frm_gst_sale_bill>() != nullptr, answer == ui::vbNo);
        if (answer == ui::vbNo) QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("480.00"));
        QCOMPARE(table_rows(c(), "invoice_details_master"), stored);
    }

    // On the goods invoice a line typed after a recall starts a new bill: a change of the
    // recalled bill held on the screen is asked about before the bill is left. No keeps the
    // bill with its change and the line in its boxes; Yes starts the new bill with the line.
    void a_new_line_over_a_changed_recalled_bill_asks_first()
    {
        auto* f = recall_bill_3();
        f->grid_double_click(1, 1);
        type_into(f->txt_rate, "120");
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("480.00"));
        const QString question = "Notice: Bill No 3 has changes that are not saved.\nDo You Want To Exit?";
        const auto pending = [&] { return count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"); };
        ui::seam().reset();
        ui::seam().answers = {ui::vbNo};
        f->txt_item->setFocus();
        type_line(f, "Chil", "50", "2", "100");
        QCOMPARE(shown_messages(), QStringList{question});
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("480.00"));
        QCOMPARE(f->txt_bags->text(), QString("2"));
        QCOMPARE(pending(), qint64(0));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{question});
        QCOMPARE(pending(), qint64(1));
        QVERIFY(f->zer_bill);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 3), QString("2"));
    }

    // A number that only a bill of another family carries (the direct export 2 whose
    // voucher debits the party 200970.00, a VAT-days cash sale) is refused at Enter with
    // the name of its menu entry; the screen keeps what it showed, and a bill typed and
    // saved under the number is refused: the other bill keeps its lines and its one voucher.
    void another_familys_number_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entry");
        QTest::newRow("direct export") << 10 << "Direct Export";
        QTest::newRow("VAT cash sale") << 7 << "Cash Sales";
    }
    void another_familys_number()
    {
        QFETCH(int, kind);
        QFETCH(QString, entry);
        seed::other_sale_bill(c(), Context::of(session_books()), kind, 2, party_local, chilli, "Chilli");
        const auto other_bill = [&] {
            return QStringList{QString::number(count("SELECT COUNT(*) FROM invoice_details_master WHERE "
                                                     "invoice_number = 2 AND tp = ? AND bill_form IS NULL",
                                                     {kind})),
                               QString::number(count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE inv_no = 2")),
                               Money::from_db(c().scalar("SELECT SUM(debit) FROM cash_book WHERE inv_no = 2 AND "
                                                         "hd_id = ?",
                                                         {party_local}))
                                   .to_string(2)};
        };
        const QStringList before = other_bill();
        QCOMPARE(before.mid(0, 2), (QStringList{"1", "1"}));
        if (kind == 10) QCOMPARE(before[2], QString("200970.00"));

        auto* f = open_form();
        type_into(f->txt_inv_no, "2");
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Sorry: Bill No 2 Belongs To Sale Bills - " + entry + "."});
        QCOMPARE(f->msgflx_kot->rows(), 1);
        QVERIFY(f->txt_party_nm->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_inv_no));
        QCOMPARE(f->txt_inv_no->selectedText(), QString("2"));

        type_bill("Ravi", f);
        type_into(f->txt_inv_no, "2");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString(kNumberExists));
        QCOMPARE(other_bill(), before);
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(1));
    }

    // The number of a GST cash sale (8) or of a GST debit note (7) is refused at Enter
    // naming the screen that keeps it; the goods invoice shows nothing of it.
    void another_screens_number_data()
    {
        QTest::addColumn<bool>("cash");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("GST cash sale") << true << qint64(8) << "Sorry: Bill No 8 Belongs To GST Sale Bills - Cash Sales.";
        QTest::newRow("GST debit note") << false << qint64(7)
                                        << "Sorry: Bill No 7 Belongs To GST Sale Bills - Debit Note(Purchase Return).";
    }
    void another_screens_number()
    {
        QFETCH(bool, cash);
        QFETCH(qint64, number);
        QFETCH(QString, message);
        const Family fam = cash ? gst_cash_bill_family() : gst_debit_note_family();
        SaveRequest r;
        r.bill = stored_bill(cash ? cash_sales_account(c(), Context::of(session_books())) : party_local, Kind::local, false,
                             Money(0));
        r.number = number;
        save_bill(c(), Context::of(session_books()), fam, doc_of(fam, false, false), r);

        auto* f = open_form();
        type_into(f->txt_inv_no, QString::number(number));
        key(f->txt_inv_no, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{message});
        QCOMPARE(f->msgflx_kot->rows(), 1);
        QVERIFY(f->txt_party_nm->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_inv_no));
        QCOMPARE(f->txt_inv_no->selectedText(), QString::number(number));
    }

    // A Save whose answer to COMMIT was lost, the server not to be asked: only the screen's
    // Save of that bill asks the server, and it asks before anything else. Stored: the screen
    // becomes bill N (its number, its revision) and a Save after it saves N again; not
    // stored: the Save stores it as it is; under way: the Save is refused naming the bill
    // until the server tells. A bill typed once the screen took up another is saved as it
    // is, and the earlier one waits for its own Save.
    void an_unconfirmed_save_is_settled_by_its_own_save_data() { add_unconfirmed_save_rows(); }
    void an_unconfirmed_save_is_settled_by_its_own_save()
    {
        QFETCH(QString, after);
        auto* f = type_bill();
        type_into(f->txt_frieght, "40");
        const qint64 n = f->txt_inv_no->text().toLongLong();
        const QString bill = "Bill No " + QString::number(n);
        const auto press_save = [&] {
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_save->click();
            return shown_messages().value(1);
        };
        const auto bills = [&] { return count("SELECT COUNT(DISTINCT invoice_number) FROM invoice_details_master WHERE "
                                              "invoice_number <> 0"); };
        const auto postings = [&](qint64 number) {
            return count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE inv_no = ?", {number});
        };
        LostCommit lost(after != "not stored");
        QCOMPARE(press_save().section('\n', 0, 0), unconfirmed_box());
        QVERIFY(lost.lost());
        QCOMPARE(bills(), qint64(after == "not stored" ? 0 : 1));

        if (after == "stored") {
            lost.answer(true);
            QCOMPARE(press_save(), stored_box(bill));
            QCOMPARE(f->txt_inv_no->text().toLongLong(), n);
            QCOMPARE(press_save(), QString("Success: Details Saved Successfully"));
            QCOMPARE(lost.asked(), 1);
        } else if (after == "not stored") {
            lost.answer(false);
            another_transaction();
            QCOMPARE(lost.asked(), 0);
            QCOMPARE(press_save(), QString("Success: Details Saved Successfully"));
            QCOMPARE(lost.asked(), 1);
        } else if (after == "another bill") {
            // The bill left unconfirmed is dropped from the screen: asked first.
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_clear->click();
            QCOMPARE(shown_messages(), QStringList{"Notice: This bill has changes that are not saved.\nDo You Want To Clear It?"});
            type_bill("Goa", f);
            QCOMPARE(press_save(), QString("Success: Details Saved Successfully"));
            QCOMPARE(f->txt_inv_no->text().toLongLong(), n + 1);
            QCOMPARE(postings(n + 1), qint64(1));
            QCOMPARE(lost.asked(), 0);
            // Bill N recalled: its Save settles the save left unconfirmed.
            type_into(f->txt_inv_no, QString::number(n));
            key(f->txt_inv_no, Qt::Key_Return);
            lost.answer(true);
            QCOMPARE(press_save(), stored_box(bill));
            QCOMPARE(bills(), qint64(2));
        } else {
            QCOMPARE(press_save(), not_yet_known_box(bill));
            QCOMPARE(bills(), qint64(1));
            lost.answer(true);
            QCOMPARE(press_save(), stored_box(bill));
            QCOMPARE(press_save(), QString("Success: Details Saved Successfully"));
        }
        QCOMPARE(f->txt_inv_no->text().toLongLong(), n);
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = ?", {n}), qint64(1));
        QCOMPARE(postings(n), qint64(1));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(credit) FROM cash_book WHERE inv_no = ?", {n})).to_string(2),
                 QString("462.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(0));
    }

    // Clear after a line lays the screen out as it opened: the totals shown and the bill's
    // buttons not, the grid where it stood and as large, no lorry panel.
    void clear_lays_the_screen_out_as_it_opened()
    {
        auto* f = open_form();
        QApplication::processEvents();
        const QRect grid = f->msgflx_kot->geometry();
        QVERIFY(f->fram_totals->isVisible());
        QVERIFY(!f->cmd_save->isVisible());
        type_bill("Ravi", f);
        QVERIFY(f->cmd_save->isVisible());
        QCOMPARE(f->msgflx_kot->rows(), 2);
        ui::seam().answers = {ui::vbYes};
        f->cmd_clear->click();
        QApplication::processEvents();
        QCOMPARE(f->msgflx_kot->rows(), 1);
        QVERIFY(f->fram_totals->isVisible());
        for (QPushButton* b : {f->cmd_save, f->cmd_print, f->cmd_cancel, f->cmd_clear}) QVERIFY(!b->isVisible());
        QVERIFY(!f->fram_lorry->isVisible());
        QCOMPARE(f->msgflx_kot->geometry(), grid);
    }

    // Two copies started from one folder: each one's pending lines are its own. The other
    // copy's start leaves this one's line (it runs) and removes what copies no longer
    // running left (this folder's older mark too), but an older program's line of another
    // machine; its Clear and this screen's Save, and this copy's start, leave the other's.
    void two_copies_from_one_folder_keep_their_own_lines()
    {
        const auto lines_of = [&](const QString& mark) {
            return count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0 AND pending_copy = ?",
                         {mark});
        };
        const QString mine = Context::of(session_books()).copy;
        auto* f = type_bill();
        QCOMPARE(lines_of(mine), qint64(1));
        const QString gone = "another-machine#4242", older = "copy-B";
        for (const QString& mark : {gone, bill::legacy_program_copy(), older})
            c().exec("INSERT INTO invoice_details_master (fid, invoice_number, pending_copy, bill_form) VALUES (?, 0, ?, ?)",
                     {fx->fid, mark, Family().bill_form});

        // On the embedded database a copy's lock is a file beside it: one no copy holds goes.
        const QString copies = QFileInfo(c().link().target().sqlite_file).absolutePath() + "/copies/";
        if (!fx->is_postgres()) {
            QFile stale(copies + "999.lock");
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        db::Connection other("yb_copy_b", c().link().target(), false);
        RunningCopy b(QSysInfo::machineHostName());
        b.hold(other);
        QVERIFY(b.mark() != mine);
        QCOMPARE(clean_left_pending_lines(other, b, bill::legacy_program_copy()), qint64(2));
        QCOMPARE(lines_of(mine), qint64(1));
        QCOMPARE(lines_of(gone) + lines_of(bill::legacy_program_copy()), qint64(0));
        QCOMPARE(lines_of(older), qint64(1));
        if (!fx->is_postgres()) {
            QVERIFY(!QFile::exists(copies + "999.lock"));
            QVERIFY(QFile::exists(copies + mine.section('#', -1) + ".lock"));
        }

        Context there = Context::of(session_books());
        there.copy = b.mark();
        const Line l = gst_lines::sale_line(other, chilli, 100, "100", Kind::local);
        add_pending_line(other, there, party_goa, seed::d(7, 10), l);
        QCOMPARE(discard_pending_lines(other, there), qint64(1));
        QCOMPARE(lines_of(mine), qint64(1));
        add_pending_line(other, there, party_goa, seed::d(7, 10), l);

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_messages().value(1), QString("Success: Details Saved Successfully"));
        QCOMPARE(lines_of(mine), qint64(0));
        QCOMPARE(lines_of(b.mark()), qint64(1));
        QCOMPARE(clean_left_pending_lines(c(), this_copy(), bill::legacy_program_copy()), qint64(0));
        QCOMPARE(lines_of(b.mark()), qint64(1));
        QCOMPARE(RunningCopy::running(c(), b.mark()), true);
    }

    // Two copies propose one number; the other copy saves first and takes it. The screen's
    // Save stores its bill under the next number and says so; a Save of the bill under the
    // number it proposed says what it always said.
    void a_number_another_copy_took_is_told()
    {
        auto* f = type_bill();
        const qint64 n = f->txt_inv_no->text().toLongLong();
        {
            db::Connection other("yb_copy_b", c().link().target(), false);
            Context there = Context::of(session_books());
            there.copy = "copy-B";
            SaveRequest r;
            r.bill = stored_bill(party_goa, Kind::interstate, false, Money(0));
            r.number = n;
            r.take_next = true;
            QCOMPARE(save_bill(other, there, Family(), doc_of(Family(), false, false), r).number, n);
        }
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_messages().value(1), "Success: Saved As Bill No " + QString::number(n + 1) + ".");
        QCOMPARE(f->txt_inv_no->text().toLongLong(), n + 1);
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = ? AND hid = ?",
                       {n + 1, party_local}),
                 qint64(1));
        f->cmd_clear->click();
        type_bill("Ravi", f);
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_messages().value(1), QString("Success: Details Saved Successfully"));
        QCOMPARE(f->txt_inv_no->text().toLongLong(), n + 2);
    }

    // A line's write whose answer to COMMIT is lost: the operator is told at once, in words
    // that name the line, and the server asked by the line's mark. It holds the line: the
    // grid shows it and the boxes are free for the next line; not stored: the line stays in
    // the boxes and their Enter stores it; the server cannot tell yet: Enter again is
    // refused until it can, then shows the line. One line stored.
    void a_line_left_unconfirmed_is_stored_once_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("stored") << "stored";
        QTest::newRow("not stored, then Enter") << "not stored";
        QTest::newRow("under way, then Enter twice") << "under way";
    }
    void a_line_left_unconfirmed_is_stored_once()
    {
        QFETCH(QString, after);
        auto* f = open_form();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        const auto pending = [&] { return count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"); };
        LostCommit lost(after != "not stored");
        if (after == "stored") lost.answer(true);
        if (after == "not stored") lost.answer(false);
        ui::seam().reset();
        type_line(f, "Chil", "50", "3", "5000");
        QCOMPARE(shown_messages().value(0).section('\n', 0, 0),
                 "Error: The database server did not confirm that the line Chilli was saved: " +
                     QString(after == "stored"
                                 ? "the server holds it, shown with the bill's lines, and the bill's Save stores it "
                                   "with them."
                                 : "it is back in the line's boxes, and their Enter asks the server about it first."));
        QVERIFY(lost.lost());
        QCOMPARE(lost.asked(), 1);
        if (after == "stored") {
            QCOMPARE(shown_messages().size(), 1);
        } else {
            QCOMPARE(f->msgflx_kot->rows(), 1);
            QCOMPARE(f->txt_bags->text(), QString("3"));
            QCOMPARE(pending(), qint64(after == "under way" ? 1 : 0));
            if (after == "under way") {
                ui::seam().reset();
                key(f->txt_descr, Qt::Key_Return);
                QCOMPARE(shown_messages(), QStringList{"Error: " + forms::line_not_yet_known()});
                QCOMPARE(f->txt_bags->text(), QString("3"));
                lost.answer(true);
            }
            ui::seam().reset();
            key(f->txt_descr, Qt::Key_Return);
            QCOMPARE(shown_messages(), QStringList());
        }
        QCOMPARE(pending(), qint64(1));
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 3).trimmed(), QString("3"));
        QCOMPARE(f->txt_bags->text(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        // A line the server does not hold at once is asked about again by its next Enter
        // (a server may hold it later).
        QCOMPARE(lost.asked(), after == "stored" ? 1 : after == "under way" ? 3 : 2);
        // The next line goes on as ever, and the bill holds the two.
        type_line(f, "Chil", "50", "1", "1000");
        QCOMPARE(pending(), qint64(2));
        QCOMPARE(f->msgflx_kot->rows(), 3);
    }

    // A line's Enter waits on nothing: the line shows at once and its key is filled in as
    // its answer comes, so a change of the line made right after goes by that key. A line
    // the server refused is taken off the grid as soon as the answer is in, the "Error" box
    // naming it, and the bill saved holds the lines left, with no pending line beside it.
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
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        const auto pending = [&] { return count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"); };
        std::optional<RefusingTrigger> refusing;
        if (then == "refused") refusing.emplace(c(), "invoice_details_master", "NEW.no_of_bags = 7");
        // The first line's own wait tells the connection that the database keeps save marks.
        type_line(f, "Chil", "50", "3", "5000");
        ui::seam().reset();
        const quint64 trips = c().link().round_trips();
        type_line(f, "Chil", "50", "7", "5000");
        QCOMPARE(c().link().round_trips(), trips);
        QCOMPARE(f->msgflx_kot->rows(), 3);
        QCOMPARE(f->msgflx_kot->text_matrix(2, 3).trimmed(), QString("7"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_item));
        if (then == "refused") {
            QTRY_COMPARE(f->msgflx_kot->rows(), 2);
            const QString told = shown_messages().value(0);
            QVERIFY2(told.startsWith("Error: The line Chilli was not stored: ") && told.contains("refused"),
                     qPrintable(told));
            QCOMPARE(f->msgflx_kot->text_matrix(1, 3).trimmed(), QString("3"));
            QCOMPARE(pending(), qint64(1));
            refusing.reset();
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_save->click();
            QCOMPARE(shown_messages().value(1), QString("Success: Details Saved Successfully"));
            QCOMPARE(pending(), qint64(0));
            QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = ?",
                           {f->txt_inv_no->text().toLongLong()}),
                     qint64(1));
            return;
        }
        f->grid_double_click(2, 1);
        const qint64 sr_no = f->txt_edit_sr_no->text().toLongLong();
        QCOMPARE(sr_no, count("SELECT sr_no FROM invoice_details_master WHERE invoice_number = 0 AND no_of_bags = 7"));
        type_into(f->txt_rate, "6000");
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList());
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE sr_no = ? AND rate = ?", {sr_no, Money(6000)}),
                 qint64(1));
        QCOMPARE(pending(), qint64(2));
        QCOMPARE(f->msgflx_kot->rows(), 3);
    }

    // A line typed after a Save left unconfirmed is no part of the bill that Save stored:
    // the Save that finds bill N stored says so, shows bill N whole as stored (its grid and
    // its totals) and drops the line typed after it; the next Save stores bill N again as
    // it stands.
    void a_line_typed_after_an_unconfirmed_save_is_told_not_saved()
    {
        auto* f = type_bill();
        type_into(f->txt_frieght, "40");
        const qint64 n = f->txt_inv_no->text().toLongLong();
        const auto press_save = [&] {
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_save->click();
            return shown_messages().value(1);
        };
        LostCommit lost(true);
        QCOMPARE(press_save().section('\n', 0, 0), unconfirmed_box());
        f->txt_item->setFocus();
        type_line(f, "Chil", "50", "2", "100");
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->txt_ttl_bags->text(), QString("2"));
        lost.answer(true);
        QCOMPARE(press_save(), "Notice: Saved As Bill No " + QString::number(n) +
                                   ", as it stood when it was first saved.\nWhat was typed after that Save was not saved.");
        QCOMPARE(f->txt_inv_no->text().toLongLong(), n);
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 3), QString("8"));
        QCOMPARE(f->txt_ttl_bags->text(), QString("8"));
        QCOMPARE(f->txt_ttl_amt->text().trimmed(), QString("400.00"));
        QCOMPARE(f->txt_grand->text().trimmed(), QString("462.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(0));
        QCOMPARE(lost.asked(), 1);

        QCOMPARE(press_save(), QString("Success: Details Saved Successfully"));
        QCOMPARE(count("SELECT COUNT(DISTINCT invoice_number) FROM invoice_details_master"), qint64(1));
        QCOMPARE(count("SELECT SUM(no_of_bags) FROM invoice_details_master WHERE invoice_number = ?", {n}), qint64(8));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(credit) FROM cash_book WHERE inv_no = ?", {n})).to_string(2),
                 QString("462.00"));
    }

    // The save's box is the bill's fate and comes first, and the screen's refresh comes with
    // the save's own wait: a connection lost at the first statement after the save's COMMIT
    // finds none (the grid shows the bill as stored, its new keys read before the COMMIT's
    // answer), so one box tells the bill saved, never that nothing was saved. (A screen that
    // reads after its save and finds the connection gone says the document is saved and the
    // screen was not refreshed: the proforma's suite.)
    void a_read_after_the_save_never_tells_it_failed()
    {
        auto* f = type_bill();
        const qint64 n = f->txt_inv_no->text().toLongLong();
        std::optional<LostAfterCommit> lost(std::in_place, *fx);
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QVERIFY(!lost->lost());
        lost.reset();
        QCOMPARE(shown_messages(), (QStringList{"Notice: Are You Sure to Save this Bill?",
                                                "Success: Details Saved Successfully"}));
        QCOMPARE(f->txt_inv_no->text().toLongLong(), n);
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(f->msgflx_kot->text_matrix(1, 15).toLongLong(),
                 c().scalar("SELECT sr_no FROM invoice_details_master WHERE invoice_number = ?", {n}).toLongLong());
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = ?", {n}), qint64(1));
    }

    // A server whose every COMMIT waits for a synchronous standby that is not there: one
    // Save, one box, the bill's fate. The session opened again after the save's COMMIT was
    // given up (its own tables made) waits for no standby.
    void one_save_one_box_when_every_commit_waits()
    {
        if (!fx->is_postgres() || fx->server_socket().isEmpty())
            QSKIP("a server's COMMIT waiting for its standby is a server's, reached over its local socket");
        auto* f = type_bill();
        const qint64 n = f->txt_inv_no->text().toLongLong();
        {
            WaitingCommits waiting(*fx, 2);
            QVERIFY(waiting.ready());
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_save->click();
            QCOMPARE(shown_messages(), (QStringList{"Notice: Are You Sure to Save this Bill?",
                                                    "Success: Details Saved Successfully"}));
            QCOMPARE(f->msgflx_kot->rows(), 2);
        }
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = ?", {n}), qint64(1));
    }

    // No to the save question writes nothing: the lines stay pending, the number proposed.
    void no_answer_keeps_the_bill_pending()
    {
        auto* f = type_bill();
        const QString proposed = f->txt_inv_no->text();
        ui::seam().answers = {ui::vbNo};
        f->cmd_save->click();
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number <> 0"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book"), qint64(0));
        QCOMPARE(f->txt_inv_no->text(), proposed);
        QVERIFY(f->zer_bill);
    }

    // F10: a proforma typed and saved into its own table, unposted, printed once; Save All
    // refused. Alt+D: a debit note numbered on its own, posted, printed in three copies.
    void proforma_and_debit_note_modes_by_keys()
    {
        auto* f = open_form();
        key(f, Qt::Key_F10);
        QVERIFY(f->proforma_mode());
        QVERIFY(f->cmd_pro->isVisible());
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        type_bill("Ravi", f);
        f->cmd_save->click();
        QCOMPARE(count("SELECT COUNT(*) FROM profarma_master WHERE invoice_number = 1"), qint64(1));
        // The pending lines stay for the next save or proforma.
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number <> 0"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 0"), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book"), qint64(0));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("pro_invo"));
        f->Command2_Click();
        QCOMPARE(shown_texts().last(), QString("Save All Works On Sales Bills Only."));
        forms::unload_all();

        ui::seam().reset();
        f = open_form();
        key(f, Qt::Key_D, Qt::AltModifier);
        QVERIFY(f->debit_note_mode());
        QCOMPARE(f->lbl_frame->text(), QString("Debit Note"));
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        type_bill("Goa", f);
        ui::seam().answers = {ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE debit_note_no = 1"), qint64(1));
        QVERIFY(count("SELECT COUNT(*) FROM cash_book WHERE debit_note_no = 1") > 0);
        f->cmd_print->click();
        QCOMPARE(int(ui::seam().reports.size()), 3);
        QCOMPARE(ui::seam().reports[2].name, QString("GST_DN_Interstate_plus"));
    }

    // Save All re-saves the party's bills from the date on the screen with the screen's
    // totals: a bill stored with a stale total and no posting comes back posted.
    void save_all_resaves_the_party_bills()
    {
        SaveRequest r;
        r.bill = stored_bill(party_local, Kind::local, false, Money(0));
        for (qint64 n : {21, 22}) {
            r.number = n;
            save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);
        }
        c().exec("UPDATE invoice_details_master SET grnd_ttl = 1 WHERE invoice_number = 22 AND grnd_ttl IS NOT NULL");
        c().exec("DELETE FROM cash_book WHERE inv_no = 22");

        auto* f = open_form();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "01072017");
        key(f->txt_date, Qt::Key_Return);
        f->Command2_Click();
        QCOMPARE(shown_texts().last(), QString("Done"));
        QCOMPARE(Money::from_db(c().scalar("SELECT grnd_ttl FROM invoice_details_master WHERE invoice_number = 22 AND "
                                           "grnd_ttl IS NOT NULL"))
                     .to_string(2),
                 QString("420.00"));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(credit) FROM cash_book WHERE inv_no = 22")).to_string(2),
                 QString("420.00"));
    }

    // F4 lists the party's earlier delivery addresses; Enter on one takes it.
    void f4_offers_earlier_delivery_addresses()
    {
        SaveRequest r;
        r.bill = stored_bill(party_local, Kind::local, false, Money(0));
        r.bill.header.address = {"Ravi Godown", "APMC Yard", "Gadag", "Karnataka"};
        r.number = 30;
        save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);

        auto* f = open_form();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        key(f, Qt::Key_F4);
        QVERIFY(f->fram_address->isVisible());
        QCOMPARE(f->MSFlexGrid2->rows(), 2);
        QCOMPARE(f->MSFlexGrid2->text_matrix(1, 0), QString("Ravi Godown"));
        key(f->MSFlexGrid2->table(), Qt::Key_Return);
        QCOMPARE(f->txt_add[2]->text(), QString("Gadag"));
        key(f, Qt::Key_Escape);
        QVERIFY(f->fram_address->isHidden());
    }

    // With no party chosen a state or GSTN typed in the party's boxes is nobody's: both
    // are refused and the operator is sent to the party.
    void party_corrections_need_a_party()
    {
        set_all_rights(true);
        auto* f = open_form();
        for (QLineEdit* box : {f->txt_gstn, f->txt_state}) {
            type_into(box, "Karnataka");
            ui::seam().reset();
            key(box, Qt::Key_Return);
            QCOMPARE(shown_texts(), QStringList{kChooseParty});
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_party_nm));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM head_master WHERE gstn = 'KARNATAKA'"), qint64(0));
    }

    // F8's forced delete: refused without the sales-edit right; with it, three Yes answers
    // remove the bill and its posting whatever the screen shows.
    void forced_delete_by_f8_needs_the_right()
    {
        SaveRequest r;
        r.bill = stored_bill(party_local, Kind::local, false, Money(0));
        r.number = 9;
        save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);

        auto* f = open_form();
        for (const bool granted : {false, true}) {
            set_all_rights(granted);
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
            key(f, Qt::Key_F8);
            QVERIFY(f->Frame_delete->isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_inv_no_for_del));
            type_into(f->txt_inv_no_for_del, "9");
            f->cmd_delete_bill->click();
            QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = 9"), qint64(granted ? 0 : 1));
            QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE inv_no = 9") == 0, granted);
        }
        QCOMPARE(shown_texts().last(), QString("Bill Deleted Successfully."));
    }

    // Every invoice design prints a stored bill: the seller's and buyer's GSTIN, the item's
    // HSN, the copy label and the total in words.
    void designs_print_a_stored_bill_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("deemed");
        QTest::addColumn<int>("freight");
        QTest::addColumn<bool>("proforma");
        QTest::addColumn<bool>("debit_note");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("words");
        QTest::newRow("local plus") << int(Kind::local) << false << 40 << false << false
                                    << "GST_Invoice_Local_plus" << "Four Hundred Sixty Two";
        QTest::newRow("local less") << int(Kind::local) << false << -40 << false << false
                                    << "GST_Invoice_Local_less" << "Three Hundred Eighty";
        QTest::newRow("interstate plus") << int(Kind::interstate) << false << 40 << false << false
                                         << "GST_Invoice_Interstate_plus" << "Four Hundred Sixty Two";
        QTest::newRow("interstate less") << int(Kind::interstate) << false << -40 << false << false
                                         << "GST_Invoice_Interstate_less" << "Three Hundred Eighty";
        QTest::newRow("bill of supply") << int(Kind::bill_of_supply) << false << 0 << false << false
                                        << "GST_Invoice_exemt" << "Four Hundred";
        QTest::newRow("export") << int(Kind::export_invoice) << false << 0 << false << false
                                << "GST_Invoice_export" << "Four Hundred";
        QTest::newRow("deemed") << int(Kind::interstate) << true << 0 << false << false << "GST_deemed_export"
                                << "Four Hundred One";
        QTest::newRow("debit note") << int(Kind::interstate) << false << 0 << false << true
                                    << "GST_DN_Interstate_plus" << "Four Hundred Twenty";
        QTest::newRow("proforma") << int(Kind::local) << false << 0 << true << false << "pro_invo"
                                  << "Four Hundred Twenty";
    }
    void designs_print_a_stored_bill()
    {
        QFETCH(int, kind);
        QFETCH(bool, deemed);
        QFETCH(int, freight);
        QFETCH(bool, proforma);
        QFETCH(bool, debit_note);
        QFETCH(QString, report);
        QFETCH(QString, words);
        const Kind k = Kind(kind);
        const Doc d = doc_of(Family(), proforma, debit_note);
        const qint64 hid = k == Kind::local ? party_local : party_goa;
        SaveRequest r;
        r.bill = stored_bill(hid, k, deemed, Money(freight));
        r.number = 5;
        save_bill(c(), Context::of(session_books()), Family(), d, r);

        const PrintChoice p = print_choice(PrintButton::print, d, deemed, k, Money(freight), 5, fx->fid, seed::d(7, 10));
        QCOMPARE(p.report, report);
        report::ReportControl control;
        print_report(session_books(), p.report, false, false, 1, control, p.formula, {{"copy", copy_label(2)}});
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const QString text = ui::seam().reports[0].text;
        QVERIFY2(text.contains(words), qPrintable(text));
        QVERIFY(text.contains(k == Kind::local ? "29AAAPL1234C1Z5" : "30AAAPL1234C1Z5"));
        QVERIFY(text.contains("29AAAFM0001A1Z1"));
        QVERIFY(text.contains("0904"));
        if (!proforma) QVERIFY(text.contains("Duplicate"));
        QVERIFY(shown_texts().isEmpty());
    }
};

QTEST_MAIN(TstGstSaleBillForm)
#include "tst_gst_sale_bill_form.moc"
