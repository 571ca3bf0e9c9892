#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/day_bill/frm_show_bill.h"
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include "screens/purchase/verification/frm_verify_bill.h"
#include "purchase/purchase_seed.h"
#include "show_bill_fixture.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/lost_commit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <functional>

using seed::rs;

// The agent day bill on the screen: opened with a day list's row handed over, its grid
// and figures by route, era and lot type, and its save by Enter in "Bill No".
class TstShowBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0;
    const QDate vat_day = QDate(2017, 6, 30);
    const QDate gst_day = QDate(2017, 7, 1);

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    frm_show_bill* open(qint64 agent, const QString& place, const QDate& day, int type, qint64 bill_no = 0)
    {
        return show_bill_fixture::open_bill({agent, item, place, day, type, bill_no});
    }
    // The day list of 30-06 and Dry Chillies, which the bill shows again when it closes.
    static frm_verify_bill* open_day_list()
    {
        register_form_opener("frm_verify_bill", [] { forms::get<frm_verify_bill>()->show_modeless(); });
        auto* list = forms::get<frm_verify_bill>();
        list->show_modeless();
        QApplication::setActiveWindow(list);
        list->txt_date->setFocus();
        list->txt_date->clear();
        list->txt_date->setCursorPosition(0);
        QTest::keyClicks(list->txt_date, "3006");
        QTest::keyClick(list->txt_date, Qt::Key_Return);
        list->cmb_item->setCurrentIndex(list->cmb_item->findText("Dry Chillies"));
        QTest::keyClick(list->cmb_item, Qt::Key_Return);
        return list;
    }
    static void enter_bill_number(frm_show_bill* f, const QString& number)
    {
        f->txt_bill_no->setFocus();
        f->txt_bill_no->setText(number);
        QTest::keyClick(f->txt_bill_no, Qt::Key_Return);
    }
    QStringList unbalanced()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT q_id, SUM(COALESCE(credit, 0)) AS cr, SUM(COALESCE(debit, 0)) AS dr"
                                          " FROM cash_book GROUP BY q_id"))
            if (r.money("cr") != r.money("dr")) out << QString("voucher %1").arg(r.i64("q_id"));
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // Closing the bill shows the day list only where a test asks for it.
        show_bill_fixture::without_day_list();
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "hubli_rates", "trantype",
                            "purpose_master"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        for (const QDate& day : {vat_day, gst_day}) purchase_seed::day_rates(item, day);
        session().current_user_id = 5;
        session().firm_is_tds = false;
        set_all_rights(true);
    }
    void cleanup()
    {
        show_bill_fixture::close_forms();
        forms::forget_unconfirmed_saves();
    }

    // "lbl_tax|grand|round-off|others" and the first lot row "Quintal|Kg|Amount".
    void loads_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("kg");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expenses");  // "amt1|amt2" stored on the lots
        QTest::addColumn<bool>("by_number");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("row");
        const QDate vat(2017, 6, 30), gst(2017, 7, 1);
        QTest::newRow("market VAT day") << "Rerovo" << vat << 1 << 1000.0 << "1000" << "" << false
                                        << "VAT|10655.00|00.45|" << "10|00.00|10000.00";
        QTest::newRow("market GST day") << "Rerovo" << gst << 1 << 1000.0 << "1000" << "" << false
                                        << "Total GST|10975.00|-00.12|" << "10|00.00|10000.00";
        QTest::newRow("byadgi agent") << "byadgi" << vat << 1 << 1000.0 << "1000" << "" << false
                                      << "VAT|10711.00|-00.20|" << "10|00.00|10000.00";
        QTest::newRow("1234.5 kg at 2000") << "x" << vat << 3 << 1234.5 << "2000" << "" << false
                                           << "VAT|24690.00|00.00|0.00" << "12|34.50|24690.00";
        QTest::newRow("URD with 100 and 20.5") << "x" << vat << 3 << 123.45 << "1000" << "100|20.5" << false
                                               << "VAT|1354.50|-00.50|120.50" << "1|23.45|1234.50";
        QTest::newRow("by number at Rerovo, 100 and 50") << "Rerovo" << vat << 1 << 1000.0 << "1000" << "100|50" << true
                                                         << "VAT|10805.00|00.45|150.00" << "10|00.00|10000.00";
        QTest::newRow("stored expenses of an RD bill") << "byadgi" << vat << 1 << 1000.0 << "1000" << "100|0" << false
                                                       << "VAT|10811.00|-00.20|100.00" << "10|00.00|10000.00";
    }
    void loads()
    {
        QFETCH(QString, place);
        QFETCH(QDate, day);
        QFETCH(int, type);
        QFETCH(double, kg);
        QFETCH(QString, rate);
        QFETCH(QString, expenses);
        QFETCH(bool, by_number);
        QFETCH(QString, figures);
        QFETCH(QString, row);
        const qint64 agent = seed::account("Ravi", 1, 22, place,
                                           {{"pkng_rate", Money(3)}, {"hml_rate", Money(2)}, {"wtf_rate", Money(1)},
                                            {"cmn_rate", Money(3)}});
        const qint64 hamali = seed::account("Hamali Paid", 3, 24);
        seed::Columns extra;
        if (!expenses.isEmpty()) {
            const QStringList e = expenses.split('|');
            extra = {{"exp1", hamali}, {"amt1", Money::from_text(e[0])}, {"exp2", hamali}, {"amt2", Money::from_text(e[1])}};
        }
        purchase_seed::weighed_lot(agent, day, item, 10, kg, Money::from_text(rate), by_number ? "57" : "", type, extra);
        frm_show_bill* f = open(agent, place, day, type, by_number ? 57 : 0);
        QCOMPARE(QStringList({f->lbl_tax->text(), f->txt_grand->text(), f->txt_rndf->text(), f->txt_others->text()})
                     .join('|'),
                 figures);
        QCOMPARE(f->msgflx_list->rows(), 3);
        QCOMPARE(QStringList({f->msgflx_list->text_matrix(1, 3), f->msgflx_list->text_matrix(1, 4),
                              f->msgflx_list->text_matrix(1, 6)})
                     .join('|'),
                 row);
        QCOMPARE(f->msgflx_list->text_matrix(2, 1), QString("Total"));
        QCOMPARE(f->Frame_IS->isHidden(), type != 5);
        if (by_number) QCOMPARE(f->txt_bill_no->text(), QString("57"));
    }

    // A Hubli agent's bill wants the market's rates: with none of the item, its opening
    // tells the operator so and shows the bill's lots all the same.
    void a_hubli_agent_without_hubli_rates_is_told_of_them()
    {
        const qint64 agent = seed::account("Hanuma", 1, 22, "Hubli");
        purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000), "", 1, {});
        ui::seam().shown.clear();
        frm_show_bill* f = open(agent, "Hubli", vat_day, 1);
        QCOMPARE(shown_messages(), QStringList{"No Information: Please Enter Hubli Market Rates"});
        QCOMPARE(f->msgflx_list->rows(), 3);
        QCOMPARE(count("hubli_rates"), 0);
    }

    // Enter in "Bill No" saves: refusals first, each with its message, focus and nothing
    // written; then the bill is numbered and posted and the form closes.
    void saves_by_enter()
    {
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        frm_show_bill* f = open(agent, "Rerovo", vat_day, 1);
        f->txt_prt2->setText("Nobody");
        f->txt_amt2->setText("10");
        QCOMPARE(f->txt_grand->text(), QString("10665.00"));
        enter_bill_number(f, "31");
        QCOMPARE(shown_texts(), QStringList{"Select Account For Expences. "});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt2));
        QCOMPARE(count("cash_book"), 0);

        f->txt_amt2->setText("0");
        QCOMPARE(f->txt_grand->text(), QString("10655.00"));
        ui::seam().shown.clear();
        enter_bill_number(f, "31");
        QCOMPARE(shown_texts(), QStringList{"Purchase Entry Saved.Purchase Reference No is 1"});
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1 AND agents_bill_number = '31'"), 1);
        QCOMPARE(count("cash_book", "hd_id = ? AND credit = ?", {agent, Money(10655)}), 1);
        QCOMPARE(unbalanced(), QStringList());
        QVERIFY(!forms::find<frm_show_bill>());

        // Opened again by its number, the posted bill is refused.
        ui::seam().shown.clear();
        f = open(agent, "Rerovo", vat_day, 1, 31);
        enter_bill_number(f, "31");
        QCOMPARE(shown_texts(), QStringList{"Bill Already Posted.Purchase Reference No is 1"});
        QCOMPARE(count("qntr_master"), 1);
    }

    // A save whose answer to COMMIT was lost, the server not to be asked: only a Save of that
    // day bill (its agent, day, item and lot type) asks the server, before anything else.
    // Stored: told with its number, the bill closes as after its save and opened again has
    // nothing left to post; not stored: the Save posts it; under way: refused naming the
    // bill until the server tells. Another agent's bill saved meanwhile is saved as it is.
    void an_unconfirmed_save_is_settled_by_its_own_save_data() { add_unconfirmed_save_rows(); }
    void an_unconfirmed_save_is_settled_by_its_own_save()
    {
        QFETCH(QString, after);
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 other_agent = seed::account("Gopal", 1, 22, "Rerovo");
        purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        purchase_seed::weighed_lot(other_agent, vat_day, item, 5, 500, Money(1000));
        const auto press_save = [&](qint64 on_agent) {
            ui::seam().shown.clear();
            frm_show_bill* f = forms::find<frm_show_bill>();
            if (!f) f = open(on_agent, "Rerovo", vat_day, 1);
            enter_bill_number(f, on_agent == agent ? "31" : "32");
            return shown_messages().join(" | ");
        };
        const auto postings = [&](qint64 on_agent) {
            return c().scalar("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE hd_id = ?", {on_agent}).toLongLong();
        };
        const QString posted = "YardBooks: Purchase Entry Saved.Purchase Reference No is ";
        open(agent, "Rerovo", vat_day, 1);
        LostCommit lost(after != "not stored");
        QCOMPARE(press_save(agent).section('\n', 0, 0), unconfirmed_box());
        QVERIFY(lost.lost());
        QVERIFY(forms::find<frm_show_bill>());
        QCOMPARE(postings(agent), qint64(after == "not stored" ? 0 : 1));
        if (after == "stored") {
            lost.answer(true);
            QCOMPARE(press_save(agent), stored_box("Purchase Bill No 1"));
            QVERIFY(!forms::find<frm_show_bill>());
            QCOMPARE(app_state().next_number_result, qint64(1));
            // Opened again, the bill has no lot left to post.
            QCOMPARE(press_save(agent), QString("Wrong Action: Sorry,No Information To Save"));
            QCOMPARE(lost.asked(), 1);
        } else if (after == "not stored") {
            lost.answer(false);
            another_transaction();
            QCOMPARE(lost.asked(), 0);
            QCOMPARE(press_save(agent), posted + "1");
            QCOMPARE(lost.asked(), 1);
        } else if (after == "another bill") {
            QVERIFY(forms::find<frm_show_bill>()->unload());
            QCOMPARE(press_save(other_agent), posted + "2");
            QCOMPARE(postings(other_agent), qint64(1));
            QCOMPARE(lost.asked(), 0);
            // Ravi's bill opened again: its Save settles the save left unconfirmed.
            lost.answer(true);
            QCOMPARE(press_save(agent), stored_box("Purchase Bill No 1"));
        } else {
            QCOMPARE(press_save(agent), not_yet_known_box("Purchase Bill No 1"));
            QVERIFY(forms::find<frm_show_bill>());
            lost.answer(true);
            QCOMPARE(press_save(agent), stored_box("Purchase Bill No 1"));
            QVERIFY(!forms::find<frm_show_bill>());
        }
        QCOMPARE(postings(agent), qint64(1));
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND purchase_bill_number = 1", {agent}), 1);
        QCOMPARE(unbalanced(), QStringList());
    }

    // An empty bill has nothing to save.
    void an_empty_bill_is_not_saved()
    {
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        frm_show_bill* f = open(agent, "Rerovo", vat_day, 1);
        QCOMPARE(f->msgflx_list->rows(), 1);
        enter_bill_number(f, "31");
        QCOMPARE(shown_messages(), QStringList{"Wrong Action: Sorry,No Information To Save"});
        QCOMPARE(count("cash_book"), 0);
    }

    // Esc on a bill not yet saved whose expense lines were typed asks first, No the default:
    // No keeps the bill and what was typed (the day list stays hidden), Yes closes it and
    // the day list shows again. With nothing typed Esc closes at once; a bill saved closes
    // by its save without a question.
    void esc_asks_before_dropping_typed_lines_data()
    {
        QTest::addColumn<QString>("typed");   // "name|amount" of the first expense line
        QTest::addColumn<int>("answer");      // 0: nothing asked
        QTest::addColumn<bool>("saved");
        QTest::newRow("typed, No keeps it") << "Freight|50" << int(ui::vbNo) << false;
        QTest::newRow("typed, Enter ahead takes No") << "|50" << -1 << false;
        QTest::newRow("typed, Yes leaves") << "Freight|50" << int(ui::vbYes) << false;
        QTest::newRow("nothing typed") << "" << 0 << false;
        QTest::newRow("typed and saved") << "Freight|50" << 0 << true;
    }
    void esc_asks_before_dropping_typed_lines()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        int day_lists = 0;
        register_form_opener("frm_verify_bill", [&day_lists] { ++day_lists; });
        const auto restore = qScopeGuard([] { show_bill_fixture::without_day_list(); });
        frm_show_bill* f = open(agent, "Rerovo", vat_day, 1);
        if (!typed.isEmpty()) {
            type_into(f->txt_prt1, typed.section('|', 0, 0));
            type_into(f->txt_amt1, typed.section('|', 1));
            QCOMPARE(f->txt_grand->text(), QString("10705.00"));
        }
        ui::seam().reset();
        if (saved) {
            enter_bill_number(f, "31");
            QCOMPARE(shown_texts(), QStringList{"Purchase Entry Saved.Purchase Reference No is 1"});
            QVERIFY(!forms::find<frm_show_bill>());
            QCOMPARE(day_lists, 1);
            return;
        }
        if (answer > 0) ui::seam().answers = {answer};
        QTest::keyClick(focused_or(f), Qt::Key_Escape);
        if (answer == 0) {
            QCOMPARE(shown_messages(), QStringList());
            QVERIFY(!forms::find<frm_show_bill>());
            QCOMPARE(day_lists, 1);
            return;
        }
        QCOMPARE(shown_messages(),
                 QStringList{"Notice: This bill has changes that are not saved.\nDo You Want To Exit?"});
        QCOMPARE(ui::seam().shown.front().flags & 0xF00, int(ui::vbDefaultButton2));
        if (answer == int(ui::vbYes)) {
            QVERIFY(!forms::find<frm_show_bill>());
            QCOMPARE(day_lists, 1);
            return;
        }
        QCOMPARE(forms::find<frm_show_bill>(), f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->txt_amt1->text(), QString("50"));
        QCOMPARE(f->txt_grand->text(), QString("10705.00"));
        QCOMPARE(day_lists, 0);
    }

    // Tab walks the bill from "Bill No" through the expense lines, the figures' round-off,
    // the interstate codes, the moves, the grid, the agent's rates and the SMS, and back.
    void tab_order()
    {
        const qint64 agent = seed::account("Ravi", 1, 22, "x");
        frm_show_bill* f = open(agent, "x", vat_day, lot_interstate);
        const QList<QWidget*> order{f->txt_bill_no, f->txt_prt1, f->txt_amt1, f->txt_prt2, f->txt_amt2, f->txt_prt3,
                                    f->txt_amt3, f->txt_prt4, f->txt_amt4, f->txt_rndf, f->cmb_tranType,
                                    f->cmb_purpose, f->txt_date, f->txt_transfer_lot, f->txt_nm, f->cmd_transfer_bill,
                                    f->cmd_delete, f->msgflx_list, f->cmb_vatto, f->txt_commission, f->txt_pk,
                                    f->txth, f->txtw, f->txt_from, f->txt_sms_bill_no, f->txt_wrong, f->txt_cell_no,
                                    f->txt_bill_no};
        const auto at = [&](QWidget* w) {
            for (int i = 0; i < order.size() - 1; ++i)
                if (w && (w == order[i] || order[i]->isAncestorOf(w))) return i;
            return -1;
        };
        f->txt_bill_no->setFocus();
        QList<int> walked{at(QApplication::focusWidget())};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << at(QApplication::focusWidget());
        }
        QList<int> expected;
        for (int i = 0; i < order.size(); ++i) expected << (i < order.size() - 1 ? i : 0);
        QCOMPARE(walked, expected);
    }

    // At the size the bill opens with and on a whole 1366 x 768 screen (less the title bar)
    // every box, caption and button of the bill shows whole and apart from the others, and
    // every figure box (the GST halves too) fits a five-figure amount; the bag-weights panel
    // opens over the lot grid.
    void fits_the_screen()
    {
        const qint64 agent = seed::account("Ravi", 1, 22, "x");
        purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000), "", lot_interstate);
        frm_show_bill* f = open(agent, "x", vat_day, lot_interstate);
        QStringList faults;
        for (const QSize size : {f->size(), QSize(1366, 738)}) faults << layout_faults(f, size, "00000.00");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));

        emit f->msgflx_list->double_clicked(1, 3);
        QVERIFY(f->fram_wt_dtls->isVisible());
        const QRect panel = f->fram_wt_dtls->geometry();
        QVERIFY(f->msgflx_list->geometry().contains(panel.center()));
        QWidget* top = f->childAt(panel.center());
        QVERIFY(top && (top == f->fram_wt_dtls || f->fram_wt_dtls->isAncestorOf(top)));
    }

    // From the day list: a double click on the agent's row opens the bill, Enter in
    // "Bill No" posts it, the agent's ledger holds the voucher and the list shows again.
    void from_the_day_list_to_the_ledger()
    {
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        auto* list = open_day_list();
        QVERIFY(list->msgflx_list->rows() >= 2);
        list->msgflx_list->set_row(1);
        emit list->msgflx_list->double_clicked(1, 1);
        frm_show_bill* f = forms::find<frm_show_bill>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->txt_grand->text(), QString("10655.00"));
        enter_bill_number(f, "44");
        show_bill_fixture::without_day_list();
        const auto ledger = c().first("SELECT credit, prt, q_id FROM cash_book WHERE hd_id = ? AND credit IS NOT NULL",
                                      {agent});
        QVERIFY(ledger);
        QCOMPARE(ledger->money("credit"), Money(10655));
        QCOMPARE(ledger->text("prt"), QString("Being Purchase Amount(Dry Chillies)-Bill Number-44"));
        QVERIFY(list->isVisible());
    }

    // Over a server each wait is a round trip: a bill opened from the day list reads what it
    // shows in the list's one wait (its lots, rates, code lists, the agent's mobile, the
    // lists its boxes look names up in), its lots never marked either way marked kept after
    // it; an expense line's first key then waits for nothing, and the number's Enter waits
    // for the save's two and the day list's own.
    void from_the_day_list_in_few_waits()
    {
        if (c().is_sqlite()) QSKIP("SQLite makes no round trips");
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo", {{"mob", "9876543210"}});
        seed::account("Hamali Charges", 3, 12, "Rerovo");
        // The accounts the journal names, made by a firm's first bill.
        QStringList journal_accounts = purchase_journal_account_names();
        journal_accounts << item_purchase_account("Dry Chillies");
        for (const QString& name : journal_accounts) seed::account(name, 3, 12, "");
        const qint64 lot = purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        c().exec("UPDATE daily_entry_master SET is_removed = NULL WHERE lot_code = ?", {lot});
        auto* list = open_day_list();
        QCOMPARE(list->msgflx_list->rows(), 2);
        const auto waits = [this](const std::function<void()>& step) {
            const quint64 before = c().link().round_trips();
            step();
            return c().link().round_trips() - before;
        };
        list->msgflx_list->set_row(1);
        const quint64 opening = waits([&] { emit list->msgflx_list->double_clicked(1, 1); });
        frm_show_bill* f = forms::find<frm_show_bill>();
        QVERIFY(f && f->isVisible());
        // The read, the unset mark's repair and the caption's firm and year.
        QVERIFY2(opening <= 3, qPrintable(QString("opened in %1 waits").arg(opening)));
        QCOMPARE(f->txt_cell_no->text(), QString("9876543210"));
        QCOMPARE(c().scalar("SELECT is_removed FROM daily_entry_master WHERE lot_code = ?", {lot}).toInt(), 0);

        f->txt_prt1->setFocus();
        QCOMPARE(waits([&] { QTest::keyClicks(f->txt_prt1, "H"); }), quint64(0));
        QVERIFY(f->lst_acnms->isVisible());
        QCOMPARE(f->lst_acnms->item(0)->text(), QString("Hamali Charges"));

        const quint64 saving = waits([&] { enter_bill_number(f, "44"); });
        show_bill_fixture::without_day_list();
        QCOMPARE(count("cash_book", "hd_id = ? AND credit IS NOT NULL", {agent}), 1);
        // The save's two and the day list's own as it shows again.
        QVERIFY2(saving <= 3, qPrintable(QString("saved in %1 waits").arg(saving)));
    }

    // A posted row of the day list opens its bill: the row hands over the agent's bill
    // number it was posted with (keyed in the list, not read back from the database). A
    // row whose lots have gone since says so and opens nothing.
    void a_posted_row_of_the_day_list_opens_its_bill()
    {
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 lot = purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        auto* list = open_day_list();
        QCOMPARE(list->msgflx_list->rows(), 2);
        list->msgflx_list->set_row(1);
        list->msgflx_list->set_col(1);
        list->msgflx_list->table()->setFocus();
        QTest::keyClicks(list->msgflx_list->table(), "4");
        QTest::keyClicks(list->Text1, "4");
        QTest::keyClick(list->Text1, Qt::Key_Return);
        QTest::mouseClick(list->cmd_post, Qt::LeftButton);
        QCOMPARE(c().scalar("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {lot}).toLongLong(),
                 1);

        list->msgflx_list->set_row(1);
        emit list->msgflx_list->double_clicked(1, 1);
        frm_show_bill* f = forms::find<frm_show_bill>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->request.bill_number, 44);
        QCOMPARE(f->msgflx_list->rows(), 3);
        QCOMPARE(f->txt_grand->text(), QString("10655.00"));
        QVERIFY(list->isHidden());
        f->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(list->isVisible());

        // The list, filled again with the posted bills, and the lots then gone.
        list->Check1->setChecked(true);
        QApplication::setActiveWindow(list);
        list->cmb_item->setFocus();
        QTest::keyClick(list->cmb_item, Qt::Key_Return);
        QVERIFY(list->msgflx_list->isVisible());
        QCOMPARE(list->msgflx_list->rows(), 2);
        c().exec("DELETE FROM daily_entry_master WHERE lot_code = ?", {lot});
        ui::seam().shown.clear();
        list->msgflx_list->set_row(1);
        emit list->msgflx_list->double_clicked(1, 1);
        QCOMPARE(shown_messages(), QStringList{"Notice: No Lots Of This Bill Are Left To Show. Choose The Commodity "
                                               "Again To Refresh The List."});
        QVERIFY(!forms::find<frm_show_bill>());
        QVERIFY(list->isVisible());
        QVERIFY(list->msgflx_list->isVisible());
        show_bill_fixture::without_day_list();
    }
};

QTEST_MAIN(TstShowBillForm)
#include "tst_show_bill_form.moc"
