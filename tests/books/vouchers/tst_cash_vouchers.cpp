#include "screens/books/vouchers/frm_cash_book_edit.h"
#include "screens/books/vouchers/frm_cash_entries.h"
#include "screens/books/payments/frm_issue_cheque.h"
#include "screens/books/vouchers/frm_rtgs.h"
#include "engine/books/payments/mdl_cheque_issue.h"
#include "engine/books/payments/mdl_payment_save.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "dialog_answers.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/platform/forms/grid.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/proposed_day.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using seed::d;
using seed::rs;

// The cash and bank vouchers and the cheques, keyed as the operator keys them.
class TstCashVouchers : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    DialogAnswers answers;
    qint64 bank = 0, bank2 = 0, cash = 0, ramesh = 0, suresh = 0, rent = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& where, const db::Params& params = {})
    {
        return c().scalar("SELECT COUNT(*) FROM cash_book WHERE " + where, params).toLongLong();
    }
    template <typename F> F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void enter() { QTest::keyClick(focused(), Qt::Key_Return); }
    static void type(const QString& text)
    {
        if (auto* box = qobject_cast<QLineEdit*>(focused())) box->selectAll();
        QTest::keyClicks(focused(), text);
    }
    // Types into an account box and takes the first entry of its list.
    static void choose(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        type(text);
        QTest::keyClick(box, Qt::Key_Down);
        enter();
    }
    void bill(qint64 number, qint64 hd_id, const char* amount)
    {
        c().insert_row("daily_master", {{"v_no", double(number)}, {"fid", fx->fid}, {"hd_id", hd_id}});
        seed::credit(d(5, 1), hd_id, rs(amount), 0, {{"v_bl_no", number}});
    }
    // One debit line of the multiple-entry voucher, by keys from the bill number box.
    void debit_line(frm_rtgs* f, const QString& bill_no, const QString& account, const QString& amount,
                    const QString& particulars)
    {
        f->Text1->setFocus();
        type(bill_no);
        enter();
        if (!account.isEmpty()) choose(f->cmb_dr, account);
        if (focused() != f->txt_amt) f->txt_amt->setFocus();
        if (!amount.isNull()) type(amount);
        enter();
        if (focused() != f->txt_prt) f->txt_prt->setFocus();
        type(particulars);
        enter();
    }
    void credit_line(frm_rtgs* f, const QString& account, const QString& amount, const QString& particulars)
    {
        choose(f->cmb_cr, account);
        QCOMPARE(focused(), f->Text2);
        type(amount);
        enter();
        QCOMPARE(focused(), f->txt_prt);
        type(particulars);
        enter();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QDir().mkpath(fx->path("Reports"));
        for (int n : {1, 2})
            QVERIFY(QFile::copy(source_file("reports/cheque_print1_1.json"),
                                fx->path(QString("Reports/cheque_print%1_%2.json").arg(fx->fid).arg(n))));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        answers = DialogAnswers{};
        answers.install();
        session().current_user_id = 2;
        app_state().show_menu_on_close = true;
        session().right_cash_ed = true;
        bank = seed::account("State Bank", 3, 1, "");
        bank2 = seed::account("Canara Bank", 3, 2, "");
        cash = seed::account("Cash Account", 3, 24, "");
        ramesh = seed::account("Ramesh Traders");
        suresh = seed::account("Suresh And Co", 1, 22, "Hubli");
        rent = seed::account("Rent", 3, 9, "");
    }
    void cleanup() { forms::unload_all(); }

    // A new voucher, of several lines (F8 on the menu) or of cash entries, proposes today's
    // day and month inside the working year, as a new bill does, with the cash balance on
    // that day: a row past the year is not counted.
    void a_new_voucher_proposes_a_day_in_the_year_data()
    {
        QTest::addColumn<bool>("several");
        QTest::newRow("several lines") << true;
        QTest::newRow("cash entries") << false;
    }
    void a_new_voucher_proposes_a_day_in_the_year()
    {
        QFETCH(bool, several);
        seed::credit(d(4, 1), rent, rs("100"), 1);
        seed::credit(QDate(2018, 4, 2), rent, rs("50"), 1);
        cash_voucher_form* f = several ? static_cast<cash_voucher_form*>(open<frm_rtgs>()) : open<frm_cash_entries>();
        QCOMPARE(f->txt_date->text(), proposed_day_in_2017_18().toString("dd-MM-yyyy"));
        QCOMPARE(f->txt_balance->text(), QString("100.00"));
    }

    // The lines' account names and particulars show whole in the voucher's grid.
    void long_names_show_whole_in_the_lines()
    {
        seed::account("Sri Siddeshwara Agro Commission Agents And General Merchants", 1, 22, "Haveri");
        auto* f = open<frm_rtgs>();
        f->txt_date->setText("10-06-2017");
        credit_line(f, "State", "1500", "June payments to the commission agents of the yard");
        debit_line(f, "", "Sri Sid", QString(), "rent");
        QCOMPARE(f->msg_input->rows(), 3);
        QCOMPARE(cut_grid_texts(f->msg_input), QStringList());
    }

    void a_bank_voucher_of_several_debits()
    {
        auto* f = open<frm_rtgs>();
        f->txt_date->setText("10-06-2017");
        credit_line(f, "State", "1500", "June payments");
        QVERIFY(!f->Frame2->isHidden());
        QVERIFY(f->cmd_save->isHidden());
        QCOMPARE(focused(), f->Text1);
        // The debit amount proposed is what is still missing.
        debit_line(f, "", "Rames", QString(), "rent");
        QCOMPARE(f->msg_input->text_matrix(2, 3), QString("1500.00"));
        QVERIFY(!f->cmd_save->isHidden());
        // One line more unbalances it; a new amount then levels it again.
        f->msg_input->set_rows(2);
        f->Calclulate_total();
        debit_line(f, "", "Rames", "1000", "rent");
        QVERIFY(f->cmd_save->isHidden());
        debit_line(f, "", "Sures", QString(), "rent");
        QCOMPARE(f->msg_input->text_matrix(3, 3), QString("500.00"));
        QCOMPARE(focused(), f->cmd_save);
        enter();
        QCOMPARE(shown_texts(), QStringList{"Detailes Saved Successfully."});
        QCOMPARE(count("entr_tp = 1 AND is_multi = 1"), 3);
        const qint64 q = c().scalar("SELECT q_id FROM cash_book WHERE hd_id = ?", {bank}).toLongLong();
        QVERIFY(q > 0);
        QCOMPARE(count("q_id = ? AND prt = 'rent'", {q}), 2);
        QCOMPARE(count("hd_id = ? AND credit = ? AND prt = 'June payments'", {bank, rs("1500")}), 1);
        // The voucher is emptied; the date stays and the cash balance follows the save.
        QCOMPARE(f->msg_input->rows(), 1);
        QCOMPARE(f->msg_input->text_matrix(0, 6), QString("Particulars"));
        QCOMPARE(f->txt_date->text(), QString("10-06-2017"));
        QCOMPARE(f->txt_balance->text(), QString(".00"));  // 1500 - 1000 - 500
        QVERIFY(f->Frame2->isHidden());
    }

    // Debit lines keyed before the credit line stay, under it; a second credit line asks
    // before it starts the voucher afresh, and No keeps every line.
    void typed_lines_stay_when_the_credit_line_comes()
    {
        auto* f = open<frm_rtgs>();
        f->txt_date->setText("10-06-2017");
        debit_line(f, "", "Rames", "1000", "rent");
        debit_line(f, "", "Sures", "500", "rent");
        QCOMPARE(f->msg_input->rows(), 3);
        credit_line(f, "State", "1500", "June payments");
        QCOMPARE(shown_messages(), QStringList());
        QCOMPARE(f->msg_input->rows(), 4);
        const auto line = [f](int r) {
            QStringList cells;
            for (int c = 0; c < 7; ++c) cells << f->msg_input->text_matrix(r, c);
            return cells.join("|");
        };
        QCOMPARE(line(1), "1|State Bank|1500.00||" + QString::number(bank) + "||June payments");
        QCOMPARE(line(2), "2|Ramesh Traders-Byadgi||1000.00|" + QString::number(ramesh) + "|0|rent");
        QCOMPARE(line(3), "3|Suresh And Co-Hubli||500.00|" + QString::number(suresh) + "|0|rent");
        QCOMPARE(focused(), f->cmd_save);

        // A second credit line: No keeps the voucher as it stands.
        ui::seam().answers = {ui::vbNo};
        choose(f->cmb_cr, "Canara");
        type("700");
        enter();
        type("other");
        enter();
        QCOMPARE(shown_messages(), QStringList{QString("Notice: ") + kStartVoucherAfresh});
        QCOMPARE(f->msg_input->rows(), 4);
        QCOMPARE(line(1).section('|', 1, 2), QString("State Bank|1500.00"));
        f->Calclulate_total();
        f->cmd_save->click();
        QCOMPARE(count("entr_tp = 1 AND is_multi = 1"), 3);
        QCOMPARE(count("hd_id = ? AND credit = ?", {bank, rs("1500")}), 1);
        QCOMPARE(count("hd_id = ? AND debit = ?", {ramesh, rs("1000")}), 1);

        // Yes starts afresh with the new credit line alone.
        credit_line(f, "State", "900", "July");
        debit_line(f, "", "Rames", "400", "rent");
        ui::seam().answers = {ui::vbYes};
        credit_line(f, "Canara", "700", "other");
        QCOMPARE(f->msg_input->rows(), 2);
        QCOMPARE(line(1).section('|', 1, 2), QString("Canara Bank|700.00"));

        // Enter on the question (its default) keeps the lines typed.
        debit_line(f, "", "Rames", "700", "rent");
        credit_line(f, "State", "900", "August");
        QCOMPARE(f->msg_input->rows(), 3);
        QCOMPARE(line(1).section('|', 1, 2), QString("Canara Bank|700.00"));
    }

    void one_debit_line_is_no_multiple_entry()
    {
        auto* f = open<frm_rtgs>();
        f->txt_date->setText("10-06-2017");
        credit_line(f, "Cash Acc", "500", "paid");
        debit_line(f, "", "Ren", QString(), "paid");
        enter();
        // The cash clean-up leaves the debit alone, without a voucher id.
        QCOMPARE(count("hd_id = ?", {cash}), 0);
        QCOMPARE(count("hd_id = ? AND q_id IS NULL AND debit = ? AND is_multi IS NULL", {rent, rs("500")}), 1);
    }

    void bill_payments_stay_within_the_bill()
    {
        bill(77, suresh, "900");
        seed::debit(d(5, 2), suresh, rs("100"), 1, {{"v_bl_no", 77}});
        auto* f = open<frm_rtgs>();
        f->txt_date->setText("10-06-2017");
        credit_line(f, "State", "2000", "bills");
        // The bill's account comes from the bill, with what is left on it.
        f->Text1->setFocus();
        type("77");
        enter();
        QCOMPARE(f->cmb_dr->text(), QString("Suresh And Co-Hubli"));
        QCOMPARE(f->txt_debit_id->text(), QString::number(suresh));
        QCOMPARE(f->Text3->text(), QString("800.00"));
        QCOMPARE(focused(), f->txt_amt);
        type("800.01");
        enter();
        type("bill 77");
        enter();
        QCOMPARE(shown_messages().last(), QString("Sorry: Sorry Paying Amount is More than Bill Balance"));
        QCOMPARE(f->msg_input->rows(), 2);
        f->txt_amt->setFocus();
        type("500");
        enter();
        enter();
        QCOMPARE(f->msg_input->rows(), 3);
        // A second line on the same bill: only what this voucher leaves on it.
        debit_line(f, "77", QString(), "300.01", "bill 77");
        QCOMPARE(f->Text3->text(), QString("300.00"));
        QCOMPARE(shown_messages().last(), QString("Sorry: Sorry Paying Amount is More than Bill Balance"));
        QCOMPARE(f->msg_input->rows(), 3);
        f->txt_amt->setFocus();
        type("300");
        enter();
        enter();
        QCOMPARE(f->msg_input->rows(), 4);
        // An unknown bill.
        f->Text1->setFocus();
        type("99");
        enter();
        QCOMPARE(shown_messages().last(), QString(ui::app_title() + ": No Such Losam Bill"));
        QCOMPARE(focused(), f->cmb_dr);
        QCOMPARE(f->Text1->text(), QString());
        // A typed name not taken from the list leaves the line without an account.
        f->cmb_dr->setFocus();
        type("Rent");
        f->txt_amt->setFocus();
        type("100");
        f->txt_prt->setFocus();
        type("x");
        enter();
        QCOMPARE(f->msg_input->rows(), 4);
        debit_line(f, "", "Ren", QString(), "rest");
        enter();
        QCOMPARE(count("v_bl_no = 77 AND far_pay = 1 AND entr_tp = 1"), 2);
        QCOMPARE(count("hd_id = ? AND debit = ? AND v_bl_no IS NULL AND far_pay IS NULL", {rent, rs("1200")}), 1);
    }

    // A new firm has no "Cash Account" until a form makes it: Cash/Bank Transaction
    // makes it on load, through the routine Journal Entry uses, so cash is offered as
    // the credit account on the first voucher.
    void cash_is_offered_on_a_new_firm()
    {
        const qint64 new_firm = fx->add_firm("New Traders", "Ranebennur", false);
        session().current_fid = new_firm;
        QVERIFY(!c().first("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = 'Cash Account'", {new_firm}));
        auto* f = open<frm_rtgs>();
        choose(f->cmb_cr, "Cash");
        QCOMPARE(focused(), f->Text2);
        const auto made = c().first("SELECT hd_id, tp, gr_id FROM head_master WHERE fid = ? AND hd_nm = 'Cash Account'",
                                    {new_firm});
        QVERIFY(made);
        QCOMPARE(f->txt_credit_id->text().toLongLong(), made->i64("hd_id"));
        QCOMPARE(made->i64("tp"), qint64(3));
        QCOMPARE(made->i64("gr_id"), qint64(24));
        // Opened again, the form finds the same account.
        forms::unload_all();
        open<frm_rtgs>();
        QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = 'Cash Account'", {new_firm})
                     .toLongLong(),
                 qint64(1));
        session().current_fid = fx->fid;
    }

    void f8_opens_the_cash_book_editor_on_the_date()
    {
        auto* f = open<frm_rtgs>();
        QString listed;
        bool back_to_opener = false;
        answers.other = [&](Form* m) {
            if (auto* e = dynamic_cast<frm_cash_book_edit*>(m)) {
                listed = e->txt_date->text();
                back_to_opener = !app_state().show_menu_on_close;
                e->unload();
            }
        };
        seed::credit(d(6, 9), rent, rs("5"), 1);
        f->txt_date->setText("09-06-2017");
        QTest::keyClick(f, Qt::Key_F8);
        QCOMPARE(listed, QString("09-06-2017"));
        QVERIFY(back_to_opener);
        QVERIFY(app_state().show_menu_on_close);
        f->txt_date->setText("31-02-2017");
        QTest::keyClick(f, Qt::Key_F8);
        QCOMPARE(shown_messages().last(), QString("Sorry: Enter Valid Date"));
    }

    void cash_entries_line_by_line()
    {
        bill(15, suresh, "400");
        auto* f = open<frm_cash_entries>();
        f->txt_date->setText("12-06-2017");
        f->txt_date->setFocus();
        enter();
        QCOMPARE(focused(), f->List1);
        QCOMPARE(f->List1->currentItem()->text(), QString("Credit"));
        enter();
        QCOMPARE(focused(), f->Text1);
        enter();
        QCOMPARE(focused(), f->cmb_cr);
        choose(f->cmb_cr, "Rames");
        QCOMPARE(focused(), f->Text2);
        type("250");
        enter();
        type("received");
        enter();
        // Save is offered after one line, and the side is "Credit" again.
        QVERIFY(!f->cmd_save->isHidden());
        QCOMPARE(focused(), f->List1);
        // A bill: its account, "Debit", and the amount box.
        f->Text1->setFocus();
        type("15");
        enter();
        QCOMPARE(f->cmb_cr->text(), QString("Suresh And Co-Hubli"));
        QCOMPARE(f->List1->currentItem()->text(), QString("Debit"));
        QCOMPARE(focused(), f->Text2);
        type("400.01");
        enter();
        type("bill 15");
        enter();
        QCOMPARE(shown_texts().last(), QString("Sorry Paying Amount is More than Bill Balance"));
        f->Text2->setFocus();
        type("400");
        enter();
        enter();
        // A credit line with a bill number keeps it in the grid only.
        f->List1->setFocus();
        f->Text1->setFocus();
        type("15");
        enter();
        f->List1->setCurrentRow(0);
        f->Text2->setFocus();
        type("50");
        enter();
        type("refund");
        enter();
        QCOMPARE(f->msg_input->rows(), 4);
        QCOMPARE(f->msg_input->text_matrix(3, 5), QString("15"));
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("Detailes Saved Successfully."));
        QCOMPARE(count("q_id IS NOT NULL OR is_multi IS NOT NULL"), 0);
        QCOMPARE(count("entr_tp = 1"), 3);
        QCOMPARE(count("hd_id = ? AND debit = ? AND v_bl_no = 15 AND far_pay = 1", {suresh, rs("400")}), 1);
        QCOMPARE(count("hd_id = ? AND credit = ? AND v_bl_no IS NULL", {suresh, rs("50")}), 1);
        QCOMPARE(f->txt_date->text(), QString("12-06-2017"));
        QCOMPARE(f->txt_balance->text(), QString("300.00"));  // the bill 400 + 250 - 400 + 50
    }

    // Esc and Clear All on either voucher drop nothing typed unasked: with a line half typed
    // or lines keyed and not saved they ask first, and No (the default, as an Enter typed
    // ahead answers) keeps the voucher as it stands; with nothing typed, or once saved, Esc
    // leaves and Clear All clears at once.
    void typed_voucher_is_asked_about_data()
    {
        QTest::addColumn<bool>("cash_entries");   // else the multiple-entry voucher
        QTest::addColumn<bool>("clear");          // Clear All, else Esc
        QTest::addColumn<QString>("typed");       // "", "half line", "line", "saved"
        for (bool cash_entries : {false, true})
            for (bool clear : {false, true})
                for (const char* typed : {"", "half line", "line", "saved"})
                    QTest::newRow(qPrintable(QString("%1, %2, %3")
                                                 .arg(cash_entries ? "cash entries" : "multiple entries",
                                                      clear ? "Clear All" : "Esc", *typed ? typed : "nothing typed")))
                        << cash_entries << clear << QString(typed);
    }
    void typed_voucher_is_asked_about()
    {
        QFETCH(bool, cash_entries);
        QFETCH(bool, clear);
        QFETCH(QString, typed);
        cash_voucher_form* f = cash_entries ? static_cast<cash_voucher_form*>(open<frm_cash_entries>())
                                            : static_cast<cash_voucher_form*>(open<frm_rtgs>());
        if (typed == "saved") f->txt_date->setText("12-06-2017");
        if (!typed.isEmpty()) {
            choose(f->cmb_cr, "Rames");
            type("250");
        }
        if (typed == "line" || typed == "saved") {
            enter();
            type("received");
            enter();
            QCOMPARE(f->msg_input->rows(), 2);
        }
        if (typed == "saved" && cash_entries) {
            f->cmd_save->click();
        } else if (typed == "saved") {
            // The multiple-entry voucher saves once its debits meet the credit.
            debit_line(static_cast<frm_rtgs*>(f), "", "Sures", QString(), "paid");
            QCOMPARE(focused(), f->cmd_save);
            enter();
        }
        if (typed == "saved") QCOMPARE(shown_texts().last(), QString("Detailes Saved Successfully."));
        const QPointer<cash_voucher_form> self(f);
        const int rows = f->msg_input->rows();
        const QString account = f->cmb_cr->text();
        const auto drop = [&] {
            ui::seam().shown.clear();
            if (clear) QTest::mouseClick(f->cmd_clear_all, Qt::LeftButton);
            else press_on(f, Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        drop();
        const bool asks = typed == "half line" || typed == "line";
        if (asks) {
            QCOMPARE(shown_texts(), QStringList{QString("This Voucher has changes that are not saved.\n") +
                                                (clear ? "Do You Want To Clear It?" : "Do You Want To Exit?")});
            QVERIFY(ui::seam().shown.front().flags & ui::vbDefaultButton2);
            // No, the default: nothing dropped.
            QVERIFY(self && self->isVisible());
            QCOMPARE(f->msg_input->rows(), rows);
            QCOMPARE(f->cmb_cr->text(), account);
            ui::seam().answers = {ui::vbYes};
            drop();
        } else {
            QCOMPARE(shown_texts(), QStringList());
        }
        if (clear) {
            QVERIFY(self && self->isVisible());
            QCOMPARE(f->msg_input->rows(), 1);
            QCOMPARE(f->cmb_cr->text(), QString());
        } else {
            QVERIFY(!self || !self->isVisible());
        }
    }

    // A cash entry's amount typed at speed past a refused key: the amount is what was typed
    // without it, Enter goes on to the particulars and the line saved holds it.
    void cash_amount_typed_ahead_data()
    {
        QTest::addColumn<QString>("typed");   // the amount, its Enter, the particulars and theirs
        QTest::addColumn<QStringList>("refusals");
        QTest::newRow("a letter") << "2a50\rreceived\r" << QStringList();
        QTest::newRow("a minus") << "-250\rreceived\r" << QStringList{"Negative Values are not Allowed in Amount Column"};
    }
    void cash_amount_typed_ahead()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, refusals);
        auto* f = open<frm_cash_entries>();
        f->txt_date->setText("12-06-2017");
        f->txt_date->setFocus();
        enter();
        enter();
        enter();
        choose(f->cmb_cr, "Rames");
        QCOMPARE(focused(), f->Text2);
        ui::seam().shown.clear();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(focused(), f->List1);
        f->cmd_save->click();
        QCOMPARE(count("hd_id = ? AND credit = ?", {ramesh, rs("250")}), 1);
    }

    // Issue Single Cheque proposes today's date in the books it writes to: in the books of
    // an earlier year opened today, today's day and month in that year, so that a cheque
    // saved on the proposed date is a day of the year.
    void single_cheque_proposes_today_in_the_year()
    {
        QVERIFY(QDate::currentDate() > session().year_to);
        auto* f = open<frm_issue_single_cheque>();
        const QDate proposed = QDate::fromString(f->txt_paid_dt->text(), "dd-MM-yyyy");
        QCOMPARE(proposed, proposed_day_in_2017_18());
        f->txt_nm->setCurrentIndex(0);
        f->Combo1->setCurrentText("Rent");
        f->Text2->setText("100");
        f->Text1->setText("93");
        f->cmd_save->click();
        QCOMPARE(shown_texts(), QStringList{"Details Saved Successfully"});
        QCOMPARE(count("chno = '93' AND tr_dt = ?", {proposed}), 2);
    }

    // The single cheque's amount and number typed at speed past a refused letter: each is
    // what was typed without it, and Enter in the number saves the cheque.
    void single_cheque_typed_ahead()
    {
        auto* f = open<frm_issue_single_cheque>();
        f->txt_nm->setCurrentIndex(0);
        f->Combo1->setCurrentText("Rent");
        f->txt_paid_dt->setText("10-06-2017");
        f->Text2->setFocus();
        type_at_speed(f, "1a00");
        QCOMPARE(f->Text2->text(), QString("100"));
        f->Text1->setFocus();
        type_at_speed(f, "9x1\r");
        QCOMPARE(shown_texts(), QStringList{"Details Saved Successfully"});
        QCOMPARE(count("chno = '91'"), 2);
        QCOMPARE(count("chno = '91' AND credit = ?", {rs("100")}), 1);
    }

    void cheques_for_a_bill_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("marked");
        QTest::newRow("the bill total") << "4500" << true;
        QTest::newRow("another amount") << "4000" << false;
    }
    void cheques_for_a_bill()
    {
        QFETCH(QString, amount);
        QFETCH(bool, marked);
        const qint64 bill_row = seed::credit(d(6, 1), ramesh, rs("4500"), 0, {{"p_bl_no", 41}});
        AppState& s = app_state();
        s.cheque_amount = rs("4500");
        auto* f = forms::get<frm_issue_cheque>([&](frm_issue_cheque* c) { c->request = {ramesh, 41, d(6, 1)}; });
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        QCOMPARE(f->txt_paid_dt->text(), QString("01-06-2017"));
        QCOMPARE(f->Text2->text(), QString("4500.00"));
        QCOMPARE(f->Combo1->currentText(), QString("Ramesh Traders"));
        QCOMPARE(f->txt_nm->count(), 2);
        // A paid date before the bill's is refused when the bank list is entered.
        f->txt_paid_dt->setText("31-05-2017");
        f->txt_paid_dt->setFocus();
        f->txt_nm->setFocus();
        QCOMPARE(shown_texts().last(), QString("Sorry Invalid Date"));
        QCOMPARE(focused(), f->txt_paid_dt);
        f->txt_paid_dt->setText("05-06-2017");
        f->txt_nm->setCurrentIndex(1);
        f->Text2->setText(amount);
        f->Text1->setFocus();
        type("00123x");
        QCOMPARE(f->Text1->text(), QString("00123"));
        enter();
        const db::Rows rows = c().query("SELECT * FROM cash_book WHERE chno IS NOT NULL ORDER BY sr_no");
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].i64("hd_id"), bank2);
        QCOMPARE(rows[0].money("credit"), rs(qPrintable(amount)));
        QVERIFY(rows[0].is_null("inwrds") && rows[0].is_null("batch_no") && rows[0].is_null("is_ignore"));
        QCOMPARE(rows[1].i64("hd_id"), ramesh);
        QCOMPARE(rows[1].money("debit"), rs(qPrintable(amount)));
        QVERIFY(rows[1].text("inwrds").endsWith(" Only"));
        QCOMPARE(rows[1].i64("batch_no"), 0);
        QCOMPARE(rows[1].is_null("is_ignore"), !marked);
        for (const db::Row& r : rows) {
            QCOMPARE(r.text("chno"), QString("123"));
            QCOMPARE(r.text("prt"), QString("Cheque No : 00123"));
            QCOMPARE(r.i64("entr_tp"), 1);
            QCOMPARE(r.i64("ac_pay"), 1);
            QCOMPARE(r.i64("bnk_id"), bank2);
            QCOMPARE(r.date("tranct_date"), d(6, 5));
            QCOMPARE(r.i64("q_id"), rows[0].i64("q_id"));
        }
        QCOMPARE(c().first("SELECT is_ignore FROM cash_book WHERE sr_no = ?", {bill_row})->is_null("is_ignore"), !marked);
        // The second bank's layout, the party row by the formula.
        QCOMPARE(int(ui::seam().reports.size()), 1);
        const ui::ShownReport& rep = ui::seam().reports.front();
        QCOMPARE(rep.name, QString("cheque_print%1_2").arg(fx->fid));
        QCOMPARE(rep.formula, cheque_formula(ramesh, d(6, 5), fx->fid, rs(qPrintable(amount)), 123));
        QVERIFY(rep.text.contains("Ramesh Traders"));
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        // The form loads afresh: no bank, no cheque number, the presets back.
        QCOMPARE(f->txt_nm->currentText(), QString());
        QCOMPARE(f->Text2->text(), QString("4500.00"));
        QCOMPARE(f->Text1->text(), QString());
        f->cmd_chq->click();
        QCOMPARE(shown_texts().last(), QString("Select Bank Name"));
        // The same cheque number on that bank to the same party issues another cheque for the
        // bill (at the presets, its total), unless the bill is marked paid already; once
        // paid, no cheque pays it again.
        f->txt_nm->setCurrentIndex(1);
        f->Text1->setText("123");
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), marked ? QString("This Bill Is Already Paid.") : QString("Details Saved Successfully"));
        QCOMPARE(count("chno IS NOT NULL"), marked ? 2 : 4);
        f->txt_nm->setCurrentIndex(1);
        f->Text1->setText("124");
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("This Bill Is Already Paid."));
        QCOMPARE(count("chno IS NOT NULL"), marked ? 2 : 4);
    }

    // A second checked bill asking for the cheque form while it is open brings it forward
    // as it is: the cheque pays the bill the form shows, and the later bill stays unpaid.
    void an_open_cheque_form_pays_the_bill_it_shows()
    {
        const qint64 shown = seed::credit(d(6, 1), ramesh, rs("4500"), 0, {{"p_bl_no", 41}});
        const qint64 later = seed::credit(d(6, 2), ramesh, rs("4500"), 0, {{"p_bl_no", 42}});
        app_state().cheque_amount = rs("4500");
        QVERIFY(open_form("frm_issue_cheque", ChequeRequest{ramesh, 41, d(6, 1)}));
        auto* f = forms::find<frm_issue_cheque>();
        QVERIFY(f);
        QVERIFY(open_form("frm_issue_cheque", ChequeRequest{ramesh, 42, d(6, 2)}));
        QCOMPARE(forms::find<frm_issue_cheque>(), f);
        QCOMPARE(f->txt_paid_dt->text(), QString("01-06-2017"));
        f->txt_nm->setCurrentIndex(1);
        f->Text1->setText("125");
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        const auto unpaid = [&](qint64 sr_no) {
            return c().first("SELECT is_ignore FROM cash_book WHERE sr_no = ?", {sr_no})->is_null("is_ignore");
        };
        QVERIFY(!unpaid(shown));
        QVERIFY(unpaid(later));
    }

    void a_single_cheque_marks_nothing()
    {
        auto* f = open<frm_issue_single_cheque>();
        QCOMPARE(f->txt_paid_dt->text(), proposed_day_in_2017_18().toString("dd-MM-yyyy"));
        QCOMPARE(f->Text2->text(), QString());
        QCOMPARE(f->Combo1->currentText(), QString());
        f->cmd_save->click();
        QCOMPARE(shown_messages().last(), QString("Error: Enter Select Bank"));
        f->txt_nm->setCurrentIndex(0);
        f->Combo1->setCurrentText("Nobody");
        f->Text1->setText("9");
        f->Text2->setText("100");
        f->txt_paid_dt->setText("10-06-2017");
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("Select Proper Account."));
        QCOMPARE(count("1 = 1"), 0);
        f->Combo1->setCurrentText("Rent");
        f->cmd_save->click();
        QCOMPARE(count("is_ignore IS NOT NULL"), 0);
        QCOMPARE(count("chno = '9'"), 2);
        QCOMPARE(ui::seam().reports.back().name, QString("cheque_print%1_1").arg(fx->fid));
    }

    // A name typed whole into the bank or party box stays there, and the focus goes where
    // the operator sends it: a click on the Date box lands in the Date box, Enter in the
    // bank box goes on to the party box. A name chosen from the list moves on to the next
    // field. The cheque then saves to the party typed.
    void typed_names_stay_where_the_focus_is_sent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the party typed, a click on the date") << "click";
        QTest::newRow("the bank typed, Enter") << "enter";
        QTest::newRow("the party chosen from its list") << "list";
    }
    void typed_names_stay_where_the_focus_is_sent()
    {
        QFETCH(QString, how);
        auto* f = open<frm_issue_single_cheque>();
        f->txt_nm->setFocus();
        QTest::keyClicks(f->txt_nm, "State Bank");
        if (how == "enter") {
            QTest::keyClick(f->txt_nm, Qt::Key_Return);
            QTest::qWait(20);
            QCOMPARE(focused(), f->Combo1);
        } else {
            f->Combo1->setFocus();
        }
        QCOMPARE(f->txt_nm->currentText(), QString("State Bank"));
        if (how == "list") {
            f->Combo1->setCurrentIndex(f->Combo1->findText("Ramesh Traders") - 1);
            QTest::keyClick(f->Combo1, Qt::Key_Down);
            QTest::qWait(20);
            QCOMPARE(focused(), f->txt_paid_dt);
        } else {
            QTest::keyClicks(f->Combo1, "Ramesh Traders");
            QTest::mouseClick(f->txt_paid_dt, Qt::LeftButton);
            QTest::qWait(20);
            QCOMPARE(focused(), f->txt_paid_dt);
        }
        QCOMPARE(f->Combo1->currentText(), QString("Ramesh Traders"));
        f->txt_paid_dt->setText("10-07-2017");
        f->Text2->setText("500");
        f->Text1->setText("77");
        f->cmd_save->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(count("chno = '77' AND debit = ? AND hd_id = ?", {rs("500"), ramesh}), 1);
    }

    // A cheque number used before on the bank, by this form or by the payment list, is
    // issued again to the party it went to (another bill of his) and refused to any other,
    // the box naming the party it went to; on another bank it is a number of its own.
    void a_cheque_number_used_before_data()
    {
        QTest::addColumn<bool>("first_by_the_list");
        QTest::addColumn<QString>("party");
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("shown");
        const QString refused = "Cheque No Already Issued.\nCheque No 100001 was issued to Ramesh Traders.";
        QTest::newRow("the same party") << false << "Ramesh Traders" << 0 << "Details Saved Successfully";
        QTest::newRow("another party") << false << "Suresh And Co" << 0 << refused;
        QTest::newRow("another bank") << false << "Suresh And Co" << 1 << "Details Saved Successfully";
        QTest::newRow("the list's, the same party") << true << "Ramesh Traders" << 0 << "Details Saved Successfully";
        QTest::newRow("the list's, another party") << true << "Suresh And Co" << 0 << refused;
    }
    void a_cheque_number_used_before()
    {
        QFETCH(bool, first_by_the_list);
        QFETCH(QString, party);
        QFETCH(int, bank);
        QFETCH(QString, shown);
        auto* f = open<frm_issue_single_cheque>();
        const auto issue = [&](const QString& to, int bank_index, const char* amount) {
            f->txt_nm->setCurrentIndex(bank_index);
            f->Combo1->setCurrentText(to);
            f->txt_paid_dt->setText("10-06-2017");
            f->Text2->setText(amount);
            f->Text1->setText("100001");
            f->cmd_save->click();
        };
        if (first_by_the_list) {
            payments::PaymentList list;
            list.paid_date = d(6, 9);
            list.bank_id = this->bank;
            list.rows = {{ramesh, "Ramesh Traders", "4500", "100001", "", "True"}};
            payments::post_payment_list(session_books(), list);
        } else {
            issue("Ramesh Traders", 0, "4500");
            QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        }
        QCOMPARE(count("chno = '100001'"), 2);
        issue(party, bank, "1200");
        QCOMPARE(shown_texts().last(), shown);
        const bool saved = shown == "Details Saved Successfully";
        QCOMPARE(count("chno = '100001'"), saved ? 4 : 2);
        QCOMPARE(count("chno = '100001' AND debit = ?", {rs("1200")}), saved ? 1 : 0);
        if (saved)
            QCOMPARE(c().scalar("SELECT hd_id FROM cash_book WHERE chno = '100001' AND debit = ?", {rs("1200")}).toLongLong(),
                     party == "Ramesh Traders" ? ramesh : suresh);
    }
};

QTEST_MAIN(TstCashVouchers)
#include "tst_cash_vouchers.moc"
