#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/pca/frm_buying_bill.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "support/bill_rows.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/lost_commit.h"
#include "support/proposed_day.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using seed::d;
using seed::rs;

// "PCA  Bill" driven by keys as the operator drives it: the day, the item, the party and
// the paise of the rates; the lots by a click or by Enter, more by their codes, one taken
// off; the expense lines and the save with its voucher; a saved bill opened again, saved
// again, printed and cancelled; the refusals.
class TstPcaBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, ravi = 0, somu = 0, buyer = 0, other = 0;
    const QDate day = d(6, 5);

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    void copy_design(const QString& file)
    {
        QVERIFY(stage_designs(fx->path("Reports"), {file}));
    }
    // A checked lot of the agent, its bags bought for `party` (none: the firm's own).
    qint64 bought_lot(qint64 agent, qint64 party, Money rate, Money posted, int n, seed::Bag kind, double kg,
                      qint64 lot_number = 1)
    {
        seed::Columns cols{{"agnt_amt", posted}, {"purchase_bill_number", 7}};
        if (kind == seed::Bag::andgi) {
            cols.push_back({"no_of_bags", db::Param()});
            cols.push_back({"ans", n});
        }
        const qint64 code = seed::lot(agent, day, item, lot_number, rate, n, cols);
        for (int i = 0; i < n; ++i) seed::bag(code, kind, kg / n);
        if (party) mark_lots_for_buying(c(), {code}, party, 5);
        return code;
    }
    frm_buying_bill* open()
    {
        auto* f = forms::get<frm_buying_bill>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    // Ravi's lot bought by the buyer, billed and saved as bill 1, then opened again by its
    // number.
    frm_buying_bill* saved_and_opened_again()
    {
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        frm_buying_bill* f = open();
        choose_party(f);
        key(f->cmb_dec, Qt::Key_Down);
        ui::seam().answers = {ui::vbYes};
        f->cmd_ok->click();
        type_into(f->txt_inv_no, "1");
        key(f->txt_inv_no, Qt::Key_Return);
        return f;
    }
    // The day confirmed, the item and the party chosen by keys.
    static void choose_party(frm_buying_bill* f)
    {
        key(f->txt_op_date, Qt::Key_Return);
        QVERIFY(f->Frame6->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->cmb_item));
        key(f->cmb_item, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->cmb_commission_agents_name));
        key(f->cmb_commission_agents_name, Qt::Key_Down);
        QVERIFY(f->cmb_dec->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->cmb_dec));
    }
    static QStringList boxes(frm_buying_bill* f)
    {
        QStringList out;
        for (QLineEdit* b : {f->txt_total, f->txtdd, f->txtasso, f->txthamali, f->txtcess, f->txtpacking, f->txtweight,
                             f->txtfirstgrand, f->txtsalestax, f->txt_round_off, f->txtsecondgrand, f->txt_grand_total,
                             f->txt_cmn, f->txt_final_grnd})
            out << b->text();
        return out;
    }
    QStringList voucher(qint64 number)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b JOIN head_master h"
                                          " ON h.hd_id = b.hd_id WHERE b.inv_no = ? AND b.pca_sales = 1 ORDER BY b.sr_no",
                                          {number}))
            out << r.text("hd_nm") + (r.is_null("credit") ? " Dr " + r.money("debit").to_string(2)
                                                           : " Cr " + r.money("credit").to_string(2));
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        for (const char* design : {"buying_bill.json", "bbill.json", "agents_bill.json"}) copy_design(design);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "buying_bill_no_master", "sale_bill_no_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"cmn", rs("1.5")},
                                       {"asf", rs("0.1")}, {"cess", Money(1)}, {"vat", Money(4)}, {"bagpkng", Money(2)},
                                       {"anpkng", rs("1.5")}, {"wtf", rs("0.50")}, {"ankhml", Money(1)},
                                       {"bagkhml", rs("3.5")}});
        ravi = seed::account("Ravi", 1, 21);
        somu = seed::account("Somu", 1, 21);
        buyer = seed::account("Buyer", 1, 22);
        other = seed::account("Other Buyer", 1, 22);
        seed::account("Freight", 3, 24);
        Session& s = session();
        s.current_user_id = 5;
        s.year_from = QDate(2017, 4, 1);
        s.year_to = QDate(2018, 3, 31);
    }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // With no lot left to bill, a new bill proposes today's day and month inside the
    // working year, as every new bill does.
    void nothing_to_bill_proposes_a_day_in_the_year()
    {
        QCOMPARE(open()->txt_op_date->text(), proposed_day_in_2017_18().toString("dd-MM-yyyy"));
    }

    // The main road: the day, item and party by keys, the lots of one paise value by
    // Enter on it, a lot taken off, an expense line, the second round-off, the save with
    // its lines, marks, register and voucher; the form moves on to what is left to bill.
    void bills_a_party_by_keys()
    {
        const qint64 a = bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        const qint64 b = bought_lot(somu, buyer, rs("2000.10"), rs("5000.25"), 4, seed::Bag::andgi, 250, 2);
        const qint64 dropped = bought_lot(somu, buyer, rs("1500.10"), Money(100), 1, seed::Bag::gunny, 10, 3);
        bought_lot(ravi, other, rs("1800.50"), Money(900), 1, seed::Bag::gunny, 50, 4);

        frm_buying_bill* f = open();
        QCOMPARE(f->txt_op_date->text(), QString("05-06-2017"));
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        QCOMPARE(f->txt_cmn_rate->text(), QString("2"));
        QVERIFY(f->Frame8->isVisible());
        QVERIFY(f->Frame6->isHidden() && f->Frame1->isHidden() && f->Frame12->isHidden());
        choose_party(f);
        QCOMPARE(texts_of(f->cmb_commission_agents_name), (QStringList{"Buyer", "Other Buyer"}));
        QCOMPARE(f->cmb_commission_agents_name->currentText(), QString("Buyer"));
        QCOMPARE(texts_of(f->cmb_dec), QStringList{"0.10"});
        key(f->cmb_dec, Qt::Key_Down);
        QVERIFY(f->Frame1->isVisible() && f->Frame2->isVisible() && f->Frame4->isVisible() && f->Frame12->isVisible());
        QVERIFY(f->fram_address->isHidden());
        QCOMPARE(f->MSFlexGrid1->rows(), 4);
        QCOMPARE(f->MSFlexGrid1->cols(), 16);
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, 8), QString("Amount"));
        QCOMPARE(f->MSFlexGrid1->col_width(12), 0);

        // The third lot is not the party's after all: off the bill, its bags unmarked.
        f->MSFlexGrid1->set_row(3);
        f->MSFlexGrid1->set_col(0);
        ui::seam().answers = {ui::vbYes};
        emit f->MSFlexGrid1->double_clicked(3, 0);
        QCOMPARE(ui::seam().last()->text, QString("Are you sure to Remove This Lot?"));
        QCOMPARE(ui::seam().last()->title, QString("Caution"));
        QCOMPARE(count("ind_wt_master", "lot_code = ? AND for_buy = 0 AND party_id = 0", {dropped}), 1);
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 0), QString::number(a));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 13), QString("5017.25"));
        QCOMPARE(boxes(f), (QStringList{"29000.25", "435.00", "29.00", "46", "290.00", "30", "6.00", "29111.25",
                                        "1164.45", "00.30", "31001.00", "31001.00", "", "31001.00"}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt1));

        // An expense line by its account's name, the amount re-totals the bill.
        choose_from_list(f->txt_prt1, f->lst_acnms, "Fre");
        QCOMPARE(f->txt_prt1->text(), QString("Freight"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_amt1));
        QTest::keyClicks(f->txt_amt1, "100");
        QCOMPARE(f->txt_grand_total->text(), QString("31101.00"));
        QCOMPARE(f->txt_cmn->text(), QString("622.02"));
        QCOMPARE(f->txt_final_grnd->text(), QString("31723.02"));
        key(f->txt_amt1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt2));
        f->txt_amt7->setFocus();
        key(f->txt_amt7, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_grand_total));
        type_into(f->txtrndf, "-0.02");
        QCOMPARE(f->txt_final_grnd->text(), QString("31723.00"));

        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes};
        f->cmd_ok->click();
        QCOMPARE(shown_messages(), (QStringList{"Notice: Want to Save these Details?", "Success: Details Saved Successfully"}));
        QCOMPARE(count("invoice_details_master", "invoice_number = 1 AND tp = 3 AND hid = ?", {buyer}), 2);
        QCOMPARE(count("daily_entry_master", "billed = 1 AND lot_code IN (?, ?)", {a, b}), 2);
        QCOMPARE(count("daily_entry_master", "billed IS NULL AND lot_code = ?", {dropped}), 1);
        QCOMPARE(count("buying_bill_no_master", "bl_no = 1"), 1);
        QCOMPARE(voucher(1), (QStringList{"VAT Account Cr 1164.45", "Commission Account(Buying) Cr 622.02",
                                          "Round Off Account Dr 0.02", "Freight Cr 100.00", "Buyer Dr 31723.00"}));
        // The form moves on: the first item and its first party left to bill.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(f->txt_prt1->text(), QString());
        QCOMPARE(f->txt_cmn_rate->text(), QString("2"));
        QCOMPARE(f->cmb_commission_agents_name->currentText(), QString("Other Buyer"));
        QCOMPARE(texts_of(f->cmb_dec), QStringList{"0.50"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->cmb_dec));
    }

    // A saved bill opened by its number, saved again in place, printed both ways and
    // cancelled.
    void reopens_re_saves_prints_and_cancels()
    {
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        const qint64 b = bought_lot(somu, buyer, rs("2000.10"), rs("5000.25"), 4, seed::Bag::andgi, 250, 2);
        frm_buying_bill* f = open();
        choose_party(f);
        key(f->cmb_dec, Qt::Key_Down);
        type_into(f->txt_prt1, "Freight");
        type_into(f->txt_amt1, "100");
        ui::seam().answers = {ui::vbYes};
        f->cmd_ok->click();
        QCOMPARE(count("invoice_details_master", "invoice_number = 1"), 2);

        type_into(f->txt_inv_no, "1");
        key(f->txt_inv_no, Qt::Key_Return);
        QVERIFY(f->Frame1->isVisible() && f->Frame12->isVisible());
        QCOMPARE(f->cmb_commission_agents_name->currentText(), QString("Buyer"));
        QCOMPARE(f->cmb_item->currentText(), QString("Dry Chillies"));
        QCOMPARE(f->txt_date->text(), QString("05-06-2017"));
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 0), QString::number(b));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 1), QString("4"));
        QCOMPARE(f->txt_prt1->text(), QString("Freight"));
        QVERIFY(f->lst_acnms->isHidden());
        QCOMPARE(f->txt_amt1->text(), QString("100"));
        QCOMPARE(f->txt_cmn_rate->text(), QString());
        // Totalled again from the stored charges: the opened bill's first total leaves the
        // association fee out.
        QCOMPARE(boxes(f), (QStringList{"29000.25", "435.00", "29.00", "46.00", "290.00", "30.00", "06.00", "29082.25",
                                        "1164.45", "00.30", "31001.00", "31101.00", "622.02", "31723.02"}));

        // Saved again under its number: asked, replaced, one bill still.
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_ok->click();
        QCOMPARE(shown_texts(), (QStringList{"Want to Save these Details?",
                                             "This Invoice Number exists.Want to Re Save the invoice?",
                                             "Details Saved Successfully"}));
        QCOMPARE(count("invoice_details_master", "invoice_number = 1 AND tp = 3"), 2);
        QCOMPARE(count("cash_book", "inv_no = 1 AND pca_sales = 1"), 4);
        QCOMPARE(count("buying_bill_no_master"), 1);

        // The stored bill by its item's design; the agents bill from the grid.
        type_into(f->txt_inv_no, "1");
        key(f->txt_inv_no, Qt::Key_Return);
        ui::seam().reports.clear();
        f->cmd_print->click();
        f->Command9->click();
        QCOMPARE(ui::seam().reports.size(), size_t(2));
        QCOMPARE(ui::seam().reports[0].name, pca::bill_report_name(item));
        QCOMPARE(ui::seam().reports[0].formula,
                 QString("{invoice_Details_master.invoice_number}=1 and  {invoice_Details_master.fid}=%1 and "
                         " {invoice_Details_master.tp}=3")
                     .arg(fx->fid));
        QVERIFY(ui::seam().reports[0].text.contains("Buyer"));
        QVERIFY(ui::seam().reports[0].text.contains("Bill No: 1 "));
        QVERIFY(ui::seam().reports[0].text.contains("31,723.02") || ui::seam().reports[0].text.contains("31723.02"));
        QCOMPARE(ui::seam().reports[1].name, QString("agents_bill"));
        QCOMPARE(ui::seam().reports[1].formula, QString());
        QCOMPARE(count("tmp_agents_bill"), 2);

        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes};
        f->cmd_Cancel->click();
        QCOMPARE(shown_messages(), (QStringList{"Caution: Are you sure to cancel this Invoice?", "Delete: Invoce Cancelled"}));
        QCOMPARE(count("invoice_details_master"), 0);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("buying_bill_no_master"), 0);
        QCOMPARE(count("daily_entry_master", "billed IS NULL"), 2);
        QVERIFY(f->Frame1->isHidden() && f->Frame12->isHidden());
    }

    // Bill 1 opened again and an expense changed: closing asks first; No keeps the screen
    // and the change, Yes closes and stores nothing. Opened and left unchanged, it closes.
    void closing_an_opened_bill_over_changes_asks_first()
    {
        frm_buying_bill* f = saved_and_opened_again();
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        type_into(f->txt_prt1, "Freight");
        type_into(f->txt_amt1, "100");
        const QStringList stored = table_rows(c(), "invoice_details_master");
        const QString question = "Notice: Bill No 1 has changes that are not saved.\nDo You Want To Exit?";
        ui::seam().reset();
        ui::seam().answers = {ui::vbNo};
        QVERIFY(!f->unload());
        QCOMPARE(shown_messages(), QStringList{question});
        QCOMPARE(f->txt_amt1->text(), QString("100"));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        QVERIFY(f->unload());
        QCOMPARE(shown_messages(), QStringList{question});
        QCOMPARE(table_rows(c(), "invoice_details_master"), stored);

        f = open();
        type_into(f->txt_inv_no, "1");
        key(f->txt_inv_no, Qt::Key_Return);
        ui::seam().reset();
        QVERIFY(f->unload());
        QVERIFY(shown_messages().isEmpty());
    }

    // A new bill: Esc asks only over what the operator typed on it (No the default: the
    // screen and the typing stay; Yes leaves). Just opened, with a party's lots loaded from
    // the database or just after a save, nothing typed would be lost: Esc leaves at once.
    void esc_on_a_new_bill_asks_over_typing_data()
    {
        QTest::addColumn<QString>("done");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("just opened") << "" << int(ui::vbNo) << true;
        QTest::newRow("a party's lots loaded") << "loaded" << int(ui::vbNo) << true;
        QTest::newRow("an expense typed, No") << "typed" << int(ui::vbNo) << false;
        QTest::newRow("an expense typed, Yes") << "typed" << int(ui::vbYes) << true;
        QTest::newRow("a lot code typed, No") << "lot code" << int(ui::vbNo) << false;
        QTest::newRow("typed and saved") << "saved" << int(ui::vbNo) << true;
    }
    void esc_on_a_new_bill_asks_over_typing()
    {
        QFETCH(QString, done);
        QFETCH(int, answer);
        QFETCH(bool, leaves);
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        frm_buying_bill* f = open();
        QLineEdit* typed = done == "lot code" ? f->txt_ltcd : f->txt_amt1;
        if (!done.isEmpty()) {
            choose_party(f);
            key(f->cmb_dec, Qt::Key_Down);
            QCOMPARE(f->MSFlexGrid1->rows(), 2);
        }
        if (done == "typed" || done == "saved" || done == "lot code") type_into(typed, "100");
        if (done == "saved") {
            type_into(f->txt_prt1, "Freight");
            ui::seam().answers = {ui::vbYes};
            f->cmd_ok->click();
            QCOMPARE(count("invoice_details_master", "invoice_number = 1"), 1);
        }
        const bool asks = done == "typed" || done == "lot code";
        ui::seam().reset();
        ui::seam().answers = {answer};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(shown_messages(),
                 asks ? QStringList{"Notice: This bill has changes that are not saved.\nDo You Want To Exit?"}
                      : QStringList{});
        QCOMPARE(!forms::find<frm_buying_bill>(), leaves);
        if (!leaves) QCOMPARE(typed->text(), QString("100"));
    }

    // Bill 1 opened here and saved meanwhile on another computer: Save here is refused
    // with "Sorry", the bill as the other computer left it.
    void a_bill_saved_elsewhere_since_it_was_opened_is_not_saved_again()
    {
        frm_buying_bill* f = saved_and_opened_again();
        QCOMPARE(f->MSFlexGrid1->rows(), 2);

        db::Connection other_computer("yb_copy_b", c().link().target(), false);
        const Session& st = session();
        const auto stored = pca::stored_bill(other_computer, fx->fid, 1, st.year_from, st.year_to);
        QVERIFY(stored);
        pca::SaveRequest q;
        q.date = stored->date;
        q.party = buyer;
        q.it_id = item;
        q.number = q.recalled = 1;
        q.revision = stored->revision;
        q.rows = stored->rows;
        pca::show_stored_bill(q.boxes, *stored);
        q.boxes.write(pca::Box::rndf, "0.40");
        QCOMPARE(int(pca::save_pca_bill(session_books().on(other_computer), q).kind), int(pca::SaveResult::saved));
        const QStringList lines = table_rows(c(), "invoice_details_master"), journal = table_rows(c(), "cash_book");

        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_ok->click();
        QCOMPARE(shown_messages(),
                 (QStringList{"Notice: Want to Save these Details?",
                              "Notice: This Invoice Number exists.Want to Re Save the invoice?",
                              "Sorry: Bill No 1 Was Changed On Another Computer After It Was Opened: Open It Again."}));
        QCOMPARE(table_rows(c(), "invoice_details_master"), lines);
        QCOMPARE(table_rows(c(), "cash_book"), journal);
    }

    // A Save whose answer to COMMIT was lost: the screen's next Save asks the server first.
    // Stored: "Saved As Bill No 1.", nothing stored again, and the form moves on as after a
    // save; not stored: the Save stores it; under way: refused naming the bill until the
    // server tells.
    void an_unconfirmed_save_is_settled_by_its_own_save_data() { add_unconfirmed_save_rows_moving_on(); }
    void an_unconfirmed_save_is_settled_by_its_own_save()
    {
        QFETCH(QString, after);
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        frm_buying_bill* f = open();
        choose_party(f);
        key(f->cmb_dec, Qt::Key_Down);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        const auto press_save = [&] {
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_ok->click();
            return shown_messages().last();
        };
        run_unconfirmed_save_moving_on(after, "Bill No 1", press_save,
                                       [&] { return count("buying_bill_no_master", "bl_no > 0"); });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(count("invoice_details_master", "invoice_number = 1 AND tp = 3 AND hid = ?", {buyer}), 1);
        QCOMPARE(count("invoice_details_master", "invoice_number > 1"), 0);
        // The form moves on, as after a save.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
    }

    // Enter in the Decimals loads every paise value of the party at weighed amounts; a
    // lot of the firm's own stock joins the bill when the operator makes it the party's.
    void loads_the_whole_day_and_adds_lots_by_code()
    {
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        bought_lot(somu, buyer, rs("2000.50"), rs("5000.25"), 4, seed::Bag::andgi, 250, 2);
        const qint64 own = bought_lot(ravi, 0, Money(1000), Money(400), 2, seed::Bag::gunny, 50, 3);
        const qint64 elsewhere = bought_lot(ravi, other, Money(1000), Money(400), 2, seed::Bag::gunny, 50, 4);
        frm_buying_bill* f = open();
        choose_party(f);
        QCOMPARE(texts_of(f->cmb_dec), (QStringList{"0.10", "0.50"}));
        key(f->cmb_dec, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        // The whole day's rows have no VAT column: the grid has none.
        QCOMPARE(f->MSFlexGrid1->cols(), pca::kWholeDayGridCols);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 13), QString("24097.2"));
        // 2000.10 x 12 quintals and 2000.50 x 2.5 quintals.
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 8), QString("24001.20"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 8), QString("5001.25"));
        QCOMPARE(f->txt_total->text(), QString("29002.45"));
        QCOMPARE(f->txtsalestax->text(), QString("1164.54"));

        // The lot entry: the firm's own lot, asked and marked; a duplicate; a code of no
        // billable lot; another party's lot joins without a question.
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbNo};
        type_into(f->txt_ltcd, QString::number(own));
        key(f->txt_ltcd, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Notice: This Lot is marked for Self.Want to Make It PCA?"});
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(count("ind_wt_master", "lot_code = ? AND party_id IS NULL", {own}), 2);
        ui::seam().answers = {ui::vbYes};
        key(f->txt_ltcd, Qt::Key_Return);
        QCOMPARE(count("ind_wt_master", "lot_code = ? AND party_id = ? AND for_buy = 1 AND edit_id = 5", {own, buyer}), 2);
        QCOMPARE(f->MSFlexGrid1->rows(), 4);
        QCOMPARE(f->MSFlexGrid1->text_matrix(3, 8), QString("500.00"));
        // A lot added by its code has its charges, but no PCA amount and no column 15.
        QCOMPARE(f->MSFlexGrid1->text_matrix(3, 9), QString("4"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(3, 13), QString());
        QCOMPARE(f->MSFlexGrid1->text_matrix(3, 15), QString());
        QCOMPARE(f->txt_total->text(), QString("29502.45"));
        QCOMPARE(f->txt_total_bags->text(), QString("14"));
        // The entry of an RD lot moved on to the first expense line; the operator comes back.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt1));
        ui::seam().shown.clear();
        f->txt_ltcd->setFocus();
        key(f->txt_ltcd, Qt::Key_Return);
        type_into(f->txt_ltcd, "99999");
        key(f->txt_ltcd, Qt::Key_Return);
        QCOMPARE(shown_messages(), (QStringList{"Notice: Sorry Duplicate Entry", "Sorry: Sorry,Invalid Lot Code"}));
        ui::seam().shown.clear();
        type_into(f->txt_ltcd, QString::number(elsewhere));
        key(f->txt_ltcd, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{});
        QCOMPARE(f->MSFlexGrid1->rows(), 5);
    }

    // Every figure box of the bill the operator can type in, with a minus typed first:
    // the expense lines, the round-offs and the worked charges and totals read it by its
    // sign; the TDS, the commission rate and the commission cannot be negative and say so.
    // Nothing typed is dropped without a word.
    void a_minus_typed_into_a_figure_box_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("refusal");
        for (int k = 1; k <= 7; ++k) QTest::newRow(qPrintable(QString("expense %1").arg(k))) << QString("txt_amt%1").arg(k) << "";
        for (const char* b : {"txthamali", "txtweight", "txtpacking", "txtasso", "txtdd", "txtsalestax", "txtcess",
                              "txt_round_off", "txtsecondgrand", "txt_grand_total", "txtrndf", "txt_final_grnd"})
            QTest::newRow(b) << b << "";
        QTest::newRow("TDS") << "txt_tds" << "Negative Values are not Allowed in TDS Column";
        QTest::newRow("commission rate") << "txt_cmn_rate" << "Negative Values are not Allowed in Commission Column";
        QTest::newRow("commission") << "txt_cmn" << "Negative Values are not Allowed in Commission Column";
    }
    void a_minus_typed_into_a_figure_box()
    {
        QFETCH(QString, box);
        QFETCH(QString, refusal);
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        frm_buying_bill* f = open();
        choose_party(f);
        key(f->cmb_dec, Qt::Key_Down);
        const std::map<QString, QLineEdit*> boxes{
            {"txt_amt1", f->txt_amt1},           {"txt_amt2", f->txt_amt2},
            {"txt_amt3", f->txt_amt3},           {"txt_amt4", f->txt_amt4},
            {"txt_amt5", f->txt_amt5},           {"txt_amt6", f->txt_amt6},
            {"txt_amt7", f->txt_amt7},           {"txthamali", f->txthamali},
            {"txtweight", f->txtweight},         {"txtpacking", f->txtpacking},
            {"txtasso", f->txtasso},             {"txtdd", f->txtdd},
            {"txtsalestax", f->txtsalestax},     {"txtcess", f->txtcess},
            {"txt_round_off", f->txt_round_off}, {"txtsecondgrand", f->txtsecondgrand},
            {"txt_grand_total", f->txt_grand_total}, {"txtrndf", f->txtrndf},
            {"txt_final_grnd", f->txt_final_grnd}, {"txt_tds", f->txt_tds},
            {"txt_cmn_rate", f->txt_cmn_rate},   {"txt_cmn", f->txt_cmn},
        };
        QLineEdit* b = boxes.at(box);
        QVERIFY(b->isVisible() && !b->isReadOnly());
        ui::seam().shown.clear();
        type_into(b, "-25.63");
        if (refusal.isEmpty()) {
            QCOMPARE(b->text(), QString("-25.63"));
            QCOMPARE(shown_texts(), QStringList());
        } else {
            QCOMPARE(b->text(), QString("25.63"));
            QCOMPARE(shown_messages(), QStringList{"Notice: " + refusal});
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
        }
    }

    // "-25.63" typed into the sixth expense line lowers the bill and is posted as a debit
    // of 25.63 to the line's account, not a credit.
    void a_negative_expense_line_by_keys()
    {
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        bought_lot(somu, buyer, rs("2000.10"), rs("5000.25"), 4, seed::Bag::andgi, 250, 2);
        frm_buying_bill* f = open();
        choose_party(f);
        key(f->cmb_dec, Qt::Key_Down);
        type_into(f->txt_prt1, "Freight");
        type_into(f->txt_amt1, "100");
        type_into(f->txt_prt6, "Freight");
        type_into(f->txt_amt6, "-25.63");
        QCOMPARE(f->txt_amt6->text(), QString("-25.63"));
        QCOMPARE(f->txt_grand_total->text(), QString("31075.37"));
        QCOMPARE(f->txt_cmn->text(), QString("621.51"));
        QCOMPARE(f->txt_final_grnd->text(), QString("31696.88"));
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes};
        f->cmd_ok->click();
        QCOMPARE(shown_texts(), (QStringList{"Want to Save these Details?", "Details Saved Successfully"}));
        QCOMPARE(voucher(1), (QStringList{"VAT Account Cr 1164.45", "Commission Account(Buying) Cr 621.51",
                                          "Freight Cr 100.00", "Freight Dr 25.63", "Buyer Dr 31696.88"}));
    }

    // Refusals write nothing: a No to either question, an expense line that names no
    // account, another party's number; the day typed wrong.
    void refusals_write_nothing()
    {
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        bought_lot(somu, other, rs("1000.10"), Money(1000), 2, seed::Bag::gunny, 100, 2);
        frm_buying_bill* f = open();

        // An impossible day: the completion refuses it, then the panel.
        type_into(f->txt_op_date, "3102");
        ui::seam().shown.clear();
        key(f->txt_op_date, Qt::Key_Return);
        QCOMPARE(shown_texts(), (QStringList{"Enter Valid Date", "Ente Valid Date"}));
        QVERIFY(f->Frame6->isHidden());
        type_into(f->txt_op_date, "0506");
        choose_party(f);
        key(f->cmb_dec, Qt::Key_Down);
        type_into(f->txt_prt1, "Nobody");
        type_into(f->txt_amt1, "10");

        ui::seam().answers = {ui::vbNo};
        f->cmd_ok->click();
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes};
        f->cmd_ok->click();
        QCOMPARE(shown_texts(), (QStringList{"Want to Save these Details?", "Select Proper Account."}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt1));
        QCOMPARE(count("invoice_details_master"), 0);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("buying_bill_no_master"), 0);
        QCOMPARE(count("qntr_master"), 0);

        // Another party's bill of number 5; this bill may not take it.
        type_into(f->txt_prt1, "Freight");
        type_into(f->txt_inv_no, "5");
        c().insert_row("invoice_details_master", {{"fid", fx->fid}, {"hid", other}, {"tranct_date", day},
                                                  {"invoice_number", 5}, {"tp", 3}});
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes, ui::vbNo};
        f->cmd_ok->click();
        QCOMPARE(shown_texts(), (QStringList{"Want to Save these Details?",
                                             "This Invoice Number exists.Want to Re Save the invoice?"}));
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_ok->click();
        QCOMPARE(shown_texts().last(), QString("Invoice Number Already Exists."));
        QCOMPARE(count("invoice_details_master"), 1);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("daily_entry_master", "billed IS NOT NULL"), 0);
    }

    // On a whole 1366 x 768 screen (less the title bar) the bill of a party of the longest
    // name, with a lot of six figures and an expense line of the longest account name a new
    // firm is given, shows every box, caption, button and grid cell whole, the names whole
    // and from their start; the totals fit a six-figure amount.
    void fits_the_screen_with_long_names()
    {
        const QString longest = "Ramappa Sri Siddeshwara Agro Commission Agents And General Merchants";
        const QString account = "Food Grains(Exempted) Purchase And Sales A/c";
        const qint64 party = seed::account(longest, 1, 22, "Hubli");
        seed::account(account, 3, 24);
        bought_lot(ravi, party, rs("5474.20"), rs("443410.72"), 81, seed::Bag::gunny, 8100);
        frm_buying_bill* f = open();
        f->resize(1366, 738);
        choose_party(f);
        QCOMPARE(f->cmb_commission_agents_name->currentText(), longest);
        key(f->cmb_dec, Qt::Key_Down);
        choose_from_list(f->txt_prt1, f->lst_acnms, "Food Grains(");
        QCOMPARE(f->txt_prt1->text(), account);
        type_into(f->txt_amt1, "100");
        QCOMPARE(f->cmb_commission_agents_name->lineEdit()->cursorPosition(), 0);
        QCOMPARE(f->txt_prt1->cursorPosition(), 0);
        const auto whole = [](QWidget* box, const QString& text) {
            return box->width() >= box->fontMetrics().horizontalAdvance(text) + 8;
        };
        QVERIFY(whole(f->cmb_commission_agents_name->lineEdit(), longest));
        QVERIFY(whole(f->txt_prt1, account));
        QCOMPARE(cut_grid_texts(f->MSFlexGrid1), QStringList());
        const QStringList faults = layout_faults(f, QSize(1366, 738));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        for (QLineEdit* figure : {f->txt_total, f->txtfirstgrand, f->txtsecondgrand, f->txt_grand_total, f->txt_final_grnd})
            QVERIFY(whole(figure, "000000.00"));
    }

    // F1 shows the legend and hands back its key: F3 there sets the round off and takes
    // the focus; Esc closes the form.
    void keys_of_the_form()
    {
        bought_lot(ravi, buyer, rs("2000.10"), Money(24000), 12, seed::Bag::gunny, 1200);
        frm_buying_bill* f = open();
        choose_party(f);
        key(f->cmb_dec, Qt::Key_Down);
        QString legend;
        ui::seam().on_modal = [&](Form* m) {
            if (auto* k = dynamic_cast<frm_shortcuts*>(m)) {
                legend = k->Label1->text();
                QTest::keyClick(k, Qt::Key_F3);
                return;
            }
            m->unload();
        };
        key(f->txt_amt1, Qt::Key_F1);
        QVERIFY(legend.startsWith("F3   = Set Focus To Round Off"));
        QCOMPARE(f->txt_round_off->text(), QString("00.00"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_round_off));
        // The second total follows the round off; Enter moves on.
        QCOMPARE(f->txtsecondgrand->text(), QString("25659.84"));
        key(f->txt_round_off, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txtsecondgrand));
        key(f->txt_round_off, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_buying_bill>());
    }
};

QTEST_MAIN(TstPcaBillForm)
#include "tst_pca_bill_form.moc"
