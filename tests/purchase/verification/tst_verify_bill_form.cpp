#include "screens/app/frm_main_form_mer.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/masters/frm_tds_rates.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/tds/commission_tds_panel.h"
#include "screens/purchase/verification/frm_check_multiple_bill_nos.h"
#include "screens/purchase/verification/frm_list_diff_purchase_bills.h"
#include "screens/purchase/verification/frm_verify_bill.h"
#include "purchase/purchase_seed.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using seed::d;
using seed::rs;

// The verification screen driven by keys as the operator drives it: its opening, the
// pending dates, the agents' bill numbers, "Post Amounts", the range posting, taking
// postings back, the prints, and the way in from the main menu and back.
class TstVerifyBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chillies = 0, cotton = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    qint64 lot(qint64 agent, const QDate& day, double kg, const QString& own_bill = "", int type = 1,
               const seed::Columns& extra = {}, qint64 it = 0)
    {
        return purchase_seed::weighed_lot(agent, day, it ? it : chillies, 10, kg, Money(1000), own_bill, type, extra);
    }
    qint64 bill_of(qint64 lot_code)
    {
        return c().scalar("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {lot_code}).toLongLong();
    }
    frm_verify_bill* open()
    {
        auto* f = forms::get<frm_verify_bill>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    // The day typed as day and month, Enter; then Enter on the commodity box for `item`.
    static void choose_day(frm_verify_bill* f, const QString& day_month, const QString& item = "Dry Chillies")
    {
        f->txt_date->setFocus();
        f->txt_date->clear();
        f->txt_date->setCursorPosition(0);
        QTest::keyClicks(f->txt_date, day_month);
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->cmb_item));
        f->cmb_item->setCurrentIndex(f->cmb_item->findText(item));
        QTest::keyClick(f->cmb_item, Qt::Key_Return);
    }
    static QStringList column(frm_verify_bill* f, int col)
    {
        QStringList out;
        for (int r = 1; r < f->msgflx_list->rows(); ++r) out << f->msgflx_list->text_matrix(r, col);
        return out;
    }
    static QColor row_colour(Grid* g, int r)
    {
        g->set_row(r);
        g->set_col(2);
        return g->cell_back_color();
    }
    // Keys a bill number on a row: a digit on the list opens the box, the rest and Enter go to it.
    static void key_bill_number(frm_verify_bill* f, int row, const QString& number)
    {
        f->msgflx_list->set_row(row);
        f->msgflx_list->set_col(1);
        f->msgflx_list->table()->setFocus();
        QTest::keyClicks(f->msgflx_list->table(), number.left(1));
        QVERIFY(f->Text1->isVisible());
        QTest::keyClicks(f->Text1, number.mid(1));
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }
    void copy_design(const QString& file)
    {
        QVERIFY(stage_designs(fx->path("Reports"), {file}));
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        copy_design("Purchase_List_New.json");
        copy_design("bags.json");
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "hubli_rates"});
        chillies = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        cotton = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Cotton", Money(5)}, "it_id");
        for (const QDate& day : {d(6, 5), d(6, 30), d(7, 1), d(7, 3), d(7, 4), d(7, 5)}) {
            purchase_seed::day_rates(chillies, day);
            purchase_seed::day_rates(cotton, day);
        }
        session().current_user_id = 5;
        session().firm_is_tds = false;
        set_all_rights(true);
    }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The opening: the earliest pending date, the dates grid, the lots re-weighed from
    // their bags, and the current firm's left-out marks cleared.
    void opens_on_the_earliest_pending_day()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 b = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 late = seed::lot(a, d(4, 10), chillies, 1, Money(1000), 10, {{"agents_bill_number", "3"}});
        seed::bags(late, 10, seed::Bag::gunny, 123.45);
        const qint64 uneven = seed::lot(a, d(4, 3), chillies, 2, Money(1000), 10, {{"quintal", 0.0}, {"kg", 0.0}});
        seed::bag(uneven, seed::Bag::gunny, 1000);
        seed::bag(uneven, seed::Bag::andgi, 234.5);
        const qint64 hundred = seed::lot(b, d(4, 3), chillies, 3, Money(1000), 1, {{"quintal", 0.0}, {"kg", 100.0}});
        seed::bag(hundred, seed::Bag::gunny, 100);
        const qint64 posted = seed::lot(b, d(4, 1), chillies, 4, Money(1000), 1,
                                        {{"quintal", 9.0}, {"kg", 0.0}, {"purchase_bill_number", 1}});
        seed::bag(posted, seed::Bag::gunny, 50);
        const qint64 removed = seed::lot(b, d(4, 3), cotton, 5, Money(1000), 1, {{"is_removed", 1}});
        const qint64 other_firm = fx->add_firm("Other Traders", "Hubli", false);
        const qint64 elsewhere = seed::lot(b, d(4, 3), cotton, 6, Money(1000), 1, {{"is_removed", 1}}, other_firm);

        frm_verify_bill* f = open();
        QCOMPARE(f->txt_date->text(), QString("03-04-2017"));
        QCOMPARE(f->lbl_date->text(), QString("Dates"));
        QVERIFY(f->msgflx_dates->isVisible());
        QCOMPARE(f->msgflx_dates->rows(), 3);
        QCOMPARE(f->msgflx_dates->text_matrix(1, 1), QString("03-04-2017"));
        QCOMPARE(f->msgflx_dates->text_matrix(1, 2), QString("2"));
        QCOMPARE(f->msgflx_dates->text_matrix(2, 1), QString("10-04-2017"));
        QCOMPARE(f->msgflx_dates->text_matrix(2, 2), QString());
        const auto weights = [&](qint64 code) {
            const auto r = c().first("SELECT quintal, kg, wt_set FROM daily_entry_master WHERE lot_code = ?", {code});
            return QString("%1/%2/%3").arg(r->dbl("quintal")).arg(r->dbl("kg")).arg(r->i64("wt_set"));
        };
        QCOMPARE(weights(uneven), QString("12/34.5/1"));
        QCOMPARE(weights(hundred), QString("1/0/1"));
        QCOMPARE(weights(posted), QString("9/0/0"));
        QCOMPARE(c().scalar("SELECT is_removed FROM daily_entry_master WHERE lot_code = ?", {removed}).toInt(), 0);
        QCOMPARE(c().scalar("SELECT is_removed FROM daily_entry_master WHERE lot_code = ?", {elsewhere}).toInt(), 1);
        QVERIFY(f->cmd_post->isHidden());
        QVERIFY(f->cmd_undo->isHidden());
        QVERIFY(f->msgflx_list->isHidden());
        // F2 without a list leaves "Undo Posting" hidden.
        QTest::keyClick(f->txt_date, Qt::Key_F2);
        QVERIFY(f->cmd_undo->isHidden());

        // A double click on a pending date lists its commodities.
        f->msgflx_dates->set_row(2);
        emit f->msgflx_dates->double_clicked(2, 1);
        QCOMPARE(f->txt_date->text(), QString("10-04-2017"));
        QCOMPARE(texts_of(f->cmb_item), QStringList{"Dry Chillies"});

        // Activation clears a lot left out since.
        c().exec("UPDATE daily_entry_master SET is_removed = 1 WHERE lot_code = ?", {removed});
        f->hide();
        open();
        QCOMPARE(c().scalar("SELECT is_removed FROM daily_entry_master WHERE lot_code = ?", {removed}).toInt(), 0);

        // Nothing pending: today's date, no dates grid.
        f->unload();
        c().exec("UPDATE daily_entry_master SET purchase_bill_number = 2 WHERE purchase_bill_number IS NULL");
        f = open();
        QCOMPARE(f->txt_date->text(), QDate::currentDate().toString("dd-MM-yyyy"));
        QCOMPARE(f->lbl_date->text(), QString("Sorry No Data Found"));
        QVERIFY(f->msgflx_dates->isHidden());
    }

    // Over a server each wait is a round trip: the screen opens on its reads in one wait
    // (and the caption's firm and year), and what they find to repair (empty amounts, lots
    // that disagree with their bags) is written in one more, or nothing is sent.
    void opens_in_one_wait_and_repairs_in_one_more_data()
    {
        QTest::addColumn<bool>("to_repair");
        QTest::newRow("nothing to repair") << false;
        QTest::newRow("an empty amount and a lot to re-weigh") << true;
    }
    void opens_in_one_wait_and_repairs_in_one_more()
    {
        QFETCH(bool, to_repair);
        if (c().is_sqlite()) QSKIP("SQLite makes no round trips");
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 code = seed::lot(a, d(4, 3), chillies, 1, Money(1000), 10);
        seed::bags(code, 10, seed::Bag::gunny, 100);
        // Opened once: the data repaired, the catalog's columns known.
        open()->unload();
        if (to_repair) {
            c().exec("UPDATE daily_entry_master SET amt2 = NULL WHERE lot_code = ?", {code});
            c().exec("UPDATE ind_wt_master SET ind_wt = 150 WHERE lot_code = ?", {code});
        }
        // The opening's own waits (the screen's activations clear the left-out marks each).
        const quint64 before = c().link().round_trips();
        forms::get<frm_verify_bill>();
        const quint64 waits = c().link().round_trips() - before;
        frm_verify_bill* f = open();
        QCOMPARE(f->txt_date->text(), QString("03-04-2017"));
        const quint64 most = to_repair ? 3 : 2;
        QVERIFY2(waits <= most, qPrintable(QString("opened in %1 waits").arg(waits)));
        const auto r = c().first("SELECT amt2, quintal, kg, wt_set FROM daily_entry_master WHERE lot_code = ?", {code});
        QCOMPARE(r->money("amt2"), Money());
        QCOMPARE(QString("%1/%2/%3").arg(r->dbl("quintal")).arg(r->dbl("kg")).arg(r->i64("wt_set")),
                 QString(to_repair ? "15/0/1" : "10/0/1"));
    }

    // The caption's day value is read with the list; lots the name search re-weighs from
    // their bags (weighed again since the list) are valued at the weights the list shows.
    void the_day_value_follows_lots_the_search_reweighs()
    {
        const qint64 ravi = seed::account("Ravi", 1, 21, "Rerovo");
        const qint64 l = lot(ravi, d(6, 30), 1000);
        frm_verify_bill* f = open();
        choose_day(f, "3006");
        QCOMPARE(column(f, 1), (QStringList{"Ravi"}));
        QCOMPARE(f->lbl_smry->text(), QString("Total :10000.00  Pending :10000.00"));
        seed::bag(l, seed::Bag::gunny, 0.5);
        f->txt_search->setFocus();
        QTest::keyClicks(f->txt_search, "Ra");
        QTest::keyClick(f->txt_search, Qt::Key_Return);
        QCOMPARE(column(f, 1), (QStringList{"Ravi"}));
        QCOMPARE(c().first("SELECT quintal, kg FROM daily_entry_master WHERE lot_code = ?", {l})->dbl("kg"), 0.5);
        QCOMPARE(f->lbl_smry->text(), QString("Total :10005.00  Pending :10005.00"));
    }

    // The agents' own bill numbers keyed into the list: refused when used on a posted
    // bill of another day, stored on every commodity of the day, cleared for one.
    void bill_numbers_by_keys()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 b = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 a_chillies = lot(a, d(6, 30), 1000);
        const qint64 a_cotton = lot(a, d(6, 30), 500, "", 1, {}, cotton);
        const qint64 b_chillies = lot(b, d(6, 30), 800);
        lot(a, d(6, 5), 100, "152", 1, {{"purchase_bill_number", 9}});

        frm_verify_bill* f = open();
        choose_day(f, "3006");
        QCOMPARE(f->txt_date->text(), QString("30-06-2017"));
        QCOMPARE(column(f, 1), (QStringList{"Anil", "Bhima"}));
        QVERIFY(f->cmd_post->isVisible());
        QCOMPARE(f->lbl_smry->text(), QString("Total :18000.00  Pending :18000.00"));

        key_bill_number(f, 1, "152");
        QCOMPARE(shown_texts(), QStringList{"This Agent Bill Number Is Already Used On Date : 05-06-2017"});
        QVERIFY(f->Text1->isVisible());
        QCOMPARE(f->Text1->selectedText(), QString("152"));
        QVERIFY(c().first("SELECT agents_bill_number FROM daily_entry_master WHERE lot_code = ?", {a_chillies})
                    ->is_null("agents_bill_number"));

        ui::seam().shown.clear();
        QTest::keyClicks(f->Text1, "7");
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Success: Bill No Updated"});
        QVERIFY(f->Text1->isHidden());
        const auto own = [&](qint64 code) {
            return c().scalar("SELECT agents_bill_number FROM daily_entry_master WHERE lot_code = ?", {code}).toString();
        };
        QCOMPARE(own(a_chillies), QString("7"));
        QCOMPARE(own(a_cotton), QString("7"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 9), QString("7"));
        QCOMPARE(f->msgflx_list->row(), 2);
        QCOMPARE(f->msgflx_list->col(), 9);
        QCOMPARE(row_colour(f->msgflx_list, 2), QColor(241, 241, 241));

        key_bill_number(f, 2, "8");
        QCOMPARE(own(b_chillies), QString("8"));
        // On the last row the cell stays there.
        QCOMPARE(f->msgflx_list->row(), 2);

        // "0" clears the number of the list's commodity only.
        ui::seam().shown.clear();
        key_bill_number(f, 1, "0");
        QCOMPARE(shown_texts(), QStringList{});
        QCOMPARE(own(a_chillies), QString());
        QCOMPARE(own(a_cotton), QString("7"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 9), QString());

        // F2 on a list shows "Undo Posting"; Esc in the box empties it and its cell.
        QTest::keyClick(f->msgflx_list->table(), Qt::Key_F2);
        QVERIFY(f->cmd_undo->isVisible());
        f->msgflx_list->set_row(2);
        f->msgflx_list->table()->setFocus();
        QTest::keyClick(f->msgflx_list->table(), Qt::Key_Backspace);
        QCOMPARE(f->Text1->text(), QString());
        QTest::keyClicks(f->Text1, "45");
        QCOMPARE(f->msgflx_list->text_matrix(2, 9), QString("45"));
        QTest::keyClick(f->Text1, Qt::Key_Escape);
        QCOMPARE(f->Text1->text(), QString());
        QCOMPARE(f->msgflx_list->text_matrix(2, 9), QString());
        QVERIFY(f->isVisible());
    }

    // "Post Amounts" over a VAT day and a GST day: ready bills numbered one after the
    // other and shaded, the others passed over; a second click writes nothing.
    void posts_the_days_bills()
    {
        const qint64 anil = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 bhima = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 kiran = seed::account("Kiran", 1, 21, "Rerovo");
        const qint64 mahesh = seed::account("Mahesh", 1, 21, "Rerovo");
        const qint64 suresh = seed::account("Suresh", 1, 21, "Rerovo");
        const qint64 l_anil = lot(anil, d(6, 30), 1000, "11");
        const qint64 l_bhima = lot(bhima, d(6, 30), 1000);
        const qint64 l_kiran = lot(kiran, d(6, 30), 1000, "12", 5, {{"vat_rt", Money(5)}});
        const qint64 l_mahesh = lot(mahesh, d(6, 30), 1000, "13", 1, {{"amt1", Money(100)}});
        const qint64 l_suresh = lot(suresh, d(6, 30), 1000, "14");
        const qint64 l_gst = lot(anil, d(7, 1), 1000, "21");

        frm_verify_bill* f = open();
        choose_day(f, "3006");
        QCOMPARE(f->msgflx_list->rows(), 6);
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{});
        QCOMPARE(bill_of(l_anil), 1);
        QCOMPARE(bill_of(l_suresh), 2);
        for (qint64 l : {l_bhima, l_kiran, l_mahesh}) QCOMPARE(bill_of(l), 0);
        QCOMPARE(row_colour(f->msgflx_list, 1), QColor(241, 241, 241));
        QCOMPARE(row_colour(f->msgflx_list, 5), QColor(241, 241, 241));
        QVERIFY(row_colour(f->msgflx_list, 2) != QColor(241, 241, 241));
        QVERIFY(f->cmd_print->isVisible());
        QCOMPARE(f->Text1->text(), QString("14"));
        // The VAT bill: its round-off is a debit.
        QCOMPARE(count("cash_book", "p_bl_no = 1"), 6);
        QCOMPARE(c().scalar("SELECT b.debit FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id"
                            " WHERE b.p_bl_no = 1 AND h.hd_nm = 'Round Off Account'").toLongLong(),
                 rs("0.45").to_db());

        const qint64 rows = count("cash_book"), vouchers = count("qntr_master");
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QCOMPARE(count("cash_book"), rows);
        QCOMPARE(count("qntr_master"), vouchers);

        // The GST day: input SGST and CGST, and a round-off credit.
        choose_day(f, "0107");
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QCOMPARE(bill_of(l_gst), 3);
        QCOMPARE(count("cash_book", "p_bl_no = 3"), 5);
        QCOMPARE(c().scalar("SELECT b.credit FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id"
                            " WHERE b.p_bl_no = 3 AND h.hd_nm = 'Round Off Account'").toLongLong(),
                 rs("0.12").to_db());
        QCOMPARE(count("cash_book", "p_bl_no = 3 AND hd_id IN (SELECT hd_id FROM head_master WHERE hd_nm IN"
                                    " ('Purchase Commission Account', 'Purchase Cess Account', 'VAT Account'))"),
                 0);
        // The dates grid no longer lists the posted days' lots... but 30-06 keeps its
        // unposted ones.
        QStringList dates;
        for (int r = 1; r < f->msgflx_dates->rows(); ++r) dates << f->msgflx_dates->text_matrix(r, 1);
        QCOMPARE(dates, QStringList{"30-06-2017"});
    }

    // A bill without a grand total stops the whole run before anything is written; a bill
    // the journal refuses stops the run there, the bills before it posted.
    void review_and_failure_stop_the_run()
    {
        const qint64 anil = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 zed = seed::account("Zed Transfers", 1, 21, "Rerovo");
        const qint64 l1 = lot(anil, d(7, 3), 1000, "31");
        lot(zed, d(7, 3), 1000, "32", 6);
        frm_verify_bill* f = open();
        choose_day(f, "0307");
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{"Action Needed: Please Review Bill Of  Zed Transfers"});
        QCOMPARE(bill_of(l1), 0);
        QCOMPARE(count("cash_book"), 0);

        const qint64 bhima = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 kiran = seed::account("Kiran", 1, 21, "Rerovo");
        const qint64 f1 = lot(anil, d(7, 4), 1000, "41");
        const qint64 f2 = lot(bhima, d(7, 4), 1000, "42");
        const qint64 f3 = lot(kiran, d(7, 4), 1000, "43");
        ui::seam().shown.clear();
        choose_day(f, "0407");
        f->msgflx_list->set_text_matrix(2, 18, "-5");
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
        QCOMPARE(bill_of(f1), 1);
        QCOMPARE(bill_of(f2), 0);
        QCOMPARE(bill_of(f3), 0);
        QCOMPARE(count("cash_book", "p_bl_no <> 1"), 0);
    }

    // 27 bills posted 20 at a time with Enter in "To"; after the last the list goes and
    // the day's purchase list prints.
    void range_posting_of_27_bills()
    {
        std::vector<qint64> lots;
        for (int i = 1; i <= 27; ++i) {
            const qint64 agent = seed::account(QString("Agent %1").arg(i, 2, 10, QChar('0')), 1, 21, "Rerovo");
            lots.push_back(lot(agent, d(7, 5), 1000, QString::number(500 + i)));
        }
        frm_verify_bill* f = open();
        choose_day(f, "0507");
        QVERIFY(f->frm->isVisible());
        QCOMPARE(f->txt_fr->text(), QString("1"));
        QCOMPARE(f->txt_to->text(), QString("20"));

        // A row of the range without its bill number refuses the range.
        f->msgflx_list->set_text_matrix(3, 9, "");
        f->txt_to->setFocus();
        QTest::keyClick(f->txt_to, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Action Needed: Sorry,Bill Of  Agent 03 Not Yet Verified "});
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 0);
        f->msgflx_list->set_text_matrix(3, 9, "503");

        QTest::keyClick(f->txt_to, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 20);
        QCOMPARE(f->txt_fr->text(), QString("21"));
        QCOMPARE(f->txt_to->text(), QString("27"));
        QVERIFY(ui::seam().reports.empty());
        QTest::keyClick(f->txt_to, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 27);
        QCOMPARE(bill_of(lots[26]), 27);
        QCOMPARE(count("commission_master"), 27);
        QCOMPARE(count("p_reg"), 27);
        QCOMPARE(f->txt_fr->text(), QString("28"));
        QCOMPARE(f->txt_to->text(), QString("27"));
        QVERIFY(f->msgflx_list->isHidden());
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("Purchase_List_New"));
        QVERIFY(ui::seam().reports[0].text.contains("Agent 27"));
    }

    // "Cancel Posting" asks twice; "Undo Posting" (after F2) asks once and takes back the
    // listed agents' postings.
    void cancel_and_undo()
    {
        const qint64 anil = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 l1 = lot(anil, d(6, 30), 1000, "11");
        frm_verify_bill* f = open();
        choose_day(f, "3006");
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QCOMPARE(bill_of(l1), 1);

        ui::seam().answers = {ui::vbNo};
        QTest::mouseClick(f->cmd_cancel, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{"Are You Sure to to Cancel Posting Of 30-06-2017 ?"});
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes, ui::vbNo};
        QTest::mouseClick(f->cmd_cancel, Qt::LeftButton);
        QCOMPARE(shown_messages(), (QStringList{"Alert-1: Are You Sure to to Cancel Posting Of 30-06-2017 ?",
                                                "Alert-2: Have you Selected Correct Date?"}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_date));
        QCOMPARE(bill_of(l1), 1);
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        QTest::mouseClick(f->cmd_cancel, Qt::LeftButton);
        QCOMPARE(shown_texts().last(), QString("Posted Amounts Removed"));
        QCOMPARE(bill_of(l1), 0);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(f->msgflx_dates->text_matrix(1, 1), QString("30-06-2017"));

        choose_day(f, "3006");
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QVERIFY(bill_of(l1) > 0);
        QTest::keyClick(f->cmd_post, Qt::Key_F2);
        QVERIFY(f->cmd_undo->isVisible());
        ui::seam().shown.clear();
        ui::seam().answers = {ui::vbYes};
        QTest::mouseClick(f->cmd_undo, Qt::LeftButton);
        QCOMPARE(shown_texts().last(), QString("Please Resave the Bills"));
        QVERIFY(f->cmd_undo->isHidden());
        QCOMPARE(bill_of(l1), 0);
        QCOMPARE(count("cash_book"), 0);
    }

    // The prints refuse a date that is no date; F3 lists repeated bill numbers, or closes
    // at once when there are none; F4 does nothing while the cancel screen is not there.
    void prints_and_the_other_screens()
    {
        const qint64 anil = seed::account("Anil", 1, 21, "Rerovo");
        lot(anil, d(6, 30), 1000, "11");
        frm_verify_bill* f = open();
        f->txt_date->clear();
        QTest::mouseClick(f->cmd_print, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{"Error: Enter Valid Date"});
        QVERIFY(ui::seam().reports.empty());
        ui::seam().shown.clear();

        choose_day(f, "3006");
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QTest::mouseClick(f->cmd_print, Qt::LeftButton);
        QTest::mouseClick(f->cm_bags, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{});
        QCOMPARE(int(ui::seam().reports.size()), 2);
        QCOMPARE(ui::seam().reports[0].formula,
                 QString("{Cash_book.tr_dt}=#30-06-2017# and {cash_book.fid}=%1 and {cash_book.total_bags}>0 and "
                         "{cash_book.credit}>10 and {head_master.gr_id}>20 and {head_master.gr_id}<23")
                     .arg(fx->fid));
        QVERIFY(ui::seam().reports[0].text.contains("Anil"));
        QCOMPARE(ui::seam().reports[1].name, QString("bags"));
        QCOMPARE(ui::seam().reports[1].formula,
                 QString("{Daily_entry_master.tranct_date}=#30-06-2017# and {Daily_entry_master.fid}=%1").arg(fx->fid));
        QVERIFY(ui::seam().reports[1].text.contains("Anil"));

        QTest::keyClick(f->cmd_post, Qt::Key_F3);
        QVERIFY(!forms::find<frm_check_multiple_bill_nos>());
        QTest::keyClick(f->cmd_post, Qt::Key_F4);
        QVERIFY(f->isVisible());

        c().insert_row("p_reg", {{"fid", fx->fid}, {"hd_id", anil}, {"billno", 11}, {"tr_dt", d(7, 1)}});
        c().insert_row("p_reg", {{"fid", fx->fid}, {"hd_id", anil}, {"billno", 11}, {"tr_dt", d(7, 2)}});
        int shown_rows = 0;
        ui::seam().on_modal = [&](Form* m) {
            if (auto* list = dynamic_cast<frm_check_multiple_bill_nos*>(m)) {
                shown_rows = list->MSFlexGrid1->rows() - 1;
                QCOMPARE(list->MSFlexGrid1->text_matrix(1, 1), QString("Anil"));
                QCOMPARE(list->MSFlexGrid1->text_matrix(1, 3), QString("2"));
            }
            m->unload();
        };
        QTest::keyClick(f->cmd_post, Qt::Key_F3);
        QCOMPARE(shown_rows, 1);
    }

    // A double click hands the agent's row to the agent day bill and hides the screen.
    void a_double_click_opens_the_agents_bill()
    {
        const qint64 anil = seed::account("Anil ", 1, 21, " Rerovo");
        lot(anil, d(6, 30), 1000, "57", 3);
        bool opened = false;
        AgentBillRequest r;
        register_request_opener<AgentBillRequest>("frm_show_bill", [&](const AgentBillRequest& handed) {
            opened = true;
            r = handed;
        });
        frm_verify_bill* f = open();
        choose_day(f, "3006");
        f->msgflx_list->set_row(1);
        emit f->msgflx_list->double_clicked(1, 1);
        register_request_opener<AgentBillRequest>("frm_show_bill", {});
        QVERIFY(opened);
        QVERIFY(f->isHidden());
        QCOMPARE(r.bill_number, 57);
        QCOMPARE(r.head_id, anil);
        QCOMPARE(r.lot_type, 3);
        QCOMPARE(r.head_name, QString("Anil-Rerovo"));
        QCOMPARE(r.place, QString("Rerovo"));
        QCOMPARE(r.date, d(6, 30));
        QCOMPARE(r.item_id, chillies);
    }

    // A Hubli agent's bill wants the market's rates: with none of the item, the day's list
    // tells the operator once and lists the bill all the same.
    void a_hubli_agent_without_hubli_rates_is_told_of_them()
    {
        lot(seed::account("Hanuma", 1, 21, "Hubli"), d(6, 30), 1000);
        frm_verify_bill* f = open();
        ui::seam().shown.clear();
        choose_day(f, "3006");
        QCOMPARE(shown_messages(), QStringList{"No Information: Please Enter Hubli Market Rates"});
        QCOMPARE(column(f, 2), QStringList{"Hubli"});
    }

    // The longest agent names and places of the masters show whole in the list.
    void long_names_show_whole()
    {
        lot(seed::account("Sri Siddeshwara Agro Commission Agents And General Merchants", 1, 21, "Rerovo"), d(6, 30),
            1000);
        frm_verify_bill* f = open();
        choose_day(f, "3006");
        QCOMPARE(f->msgflx_list->rows(), 2);
        QCOMPARE(cut_grid_texts(f->msgflx_list), QStringList());
    }

    // The list by keys: Shift+Tab from the first button reaches it, with an agent's cell
    // current; Tab from there round the buttons and the dates comes back to the list, not
    // into the date box, so the list stays; Ctrl+Enter opens the agent's bill as a double
    // click does (Enter keeps moving along the row).
    void the_list_by_keys()
    {
        lot(seed::account("Anil", 1, 21, "Rerovo"), d(6, 30), 1000);
        const qint64 bhima = seed::account("Bhima", 1, 21, "Rerovo");
        lot(bhima, d(6, 30), 800);
        qint64 handed = 0;
        register_request_opener<AgentBillRequest>("frm_show_bill", [&](const AgentBillRequest& r) { handed = r.head_id; });
        frm_verify_bill* f = open();
        choose_day(f, "3006");
        QWidget* table = f->msgflx_list->table();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->cmd_post));
        QTest::keyClick(f->cmd_post, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), table);
        QCOMPARE(f->msgflx_list->row(), 1);
        QVERIFY(f->msgflx_list->col() >= f->msgflx_list->fixed_cols());

        QList<QWidget*> seen;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(QApplication::focusWidget() != f->txt_date);
            seen << QApplication::focusWidget();
            if (seen.last() == table) break;
        }
        QCOMPARE(seen.last(), table);
        QVERIFY(seen.contains(f->cmd_print));
        QVERIFY(seen.contains(f->msgflx_dates->table()));
        QVERIFY(f->msgflx_list->isVisible());
        QVERIFY(f->cmd_post->isVisible());

        f->msgflx_list->set_row(2);
        f->msgflx_list->set_col(1);
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(f->msgflx_list->col(), 2);
        QCOMPARE(handed, 0);
        QTest::keyClick(table, Qt::Key_Return, Qt::ControlModifier);
        register_request_opener<AgentBillRequest>("frm_show_bill", {});
        QCOMPARE(handed, bhima);
        QVERIFY(f->isHidden());
    }

    // From the main menu: Ctrl+F1, the day posted and its list printed, Esc back to the menu.
    void a_day_from_the_menu()
    {
        TdsRates rates;
        rates[0] = Money(5000);
        rates[1] = Money(10);
        save_tds_rates(session_books(), rates);
        const qint64 anil = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 l1 = lot(anil, d(6, 30), 1000, "11");
        auto* menu = forms::get<frm_main_form_mer>();
        menu->show_modeless();
        QApplication::setActiveWindow(menu);
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QVERIFY(menu->Frame1->isHidden());
        QTest::keyClick(menu, Qt::Key_F1, Qt::ControlModifier);
        auto* f = forms::find<frm_verify_bill>();
        QVERIFY(f && f->isVisible());
        QVERIFY(menu->isHidden());
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        choose_day(f, "3006");
        QTest::mouseClick(f->cmd_post, Qt::LeftButton);
        QTest::mouseClick(f->cmd_print, Qt::LeftButton);
        QCOMPARE(bill_of(l1), 1);
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QVERIFY(ui::seam().reports[0].text.contains("10,655.00"));
        QTest::keyClick(f->cmd_post, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!forms::find<frm_verify_bill>());
        QVERIFY(menu->isVisible());
    }
};

QTEST_MAIN(TstVerifyBillForm)
#include "tst_verify_bill_form.moc"
