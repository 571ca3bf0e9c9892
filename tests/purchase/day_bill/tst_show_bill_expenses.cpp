#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/day_bill/frm_show_bill.h"
#include "engine/purchase/day_bill/mdl_show_bill_expenses.h"
#include "purchase/purchase_seed.h"
#include "show_bill_fixture.h"
#include "support/fake_sms_gateway.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QUrlQuery>
#include <QTest>

using seed::rs;

// The agent day bill's hand-kept panels: the expense lines (account type-ahead, amount
// keys and format, totals, round-off Enter), the agent's own rates stored from "Expense
// Settings" and used by the reload, and the SMS to the agent through a gateway on
// 127.0.0.1.
class TstShowBillExpenses : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    FakeGateway gw;
    qint64 item = 0;
    qint64 agent = 0;
    const QDate vat_day = QDate(2017, 6, 30);

    db::Connection& c() { return fx->db(); }
    // The day list's hand-over for the agent's RD bill of 10 bags, 1000 kg at 1000, then
    // the bill shown.
    frm_show_bill* open(const QString& place = "byadgi", bool with_lot = true)
    {
        if (with_lot) purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        c().exec("UPDATE head_master SET pls = ? WHERE hd_id = ?", {place, agent});
        return show_bill_fixture::open_bill({agent, item, place, vat_day, lot_rd});
    }
    static void enter(QLineEdit* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
    QString rates_row()
    {
        const auto r = c().first("SELECT pkng_rate, hml_rate, wtf_rate, cmn_rate, vat_to FROM head_master WHERE hd_id = ?",
                                 {agent});
        QStringList out;
        for (const char* col : {"pkng_rate", "hml_rate", "wtf_rate", "cmn_rate"})
            out << (r->is_null(col) ? "null" : plain_number_text(r->money(col)));
        out << (r->is_null("vat_to") ? "null" : QString::number(r->i64("vat_to")));
        return out.join('|');
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(gw.start());
        show_bill_fixture::without_day_list();
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "rate_master", "trantype", "purpose_master"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        purchase_seed::day_rates(item, vat_day);
        agent = seed::account("Ravi", 1, 22, "byadgi",
                              {{"pkng_rate", Money(3)}, {"hml_rate", Money(2)}, {"wtf_rate", Money(1)},
                               {"cmn_rate", Money(3)}});
        c().exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"Sample Traders", fx->fid});
        session().firm_is_tds = false;
        gw.targets.clear();
        gw.body = "Status=0 Message Submitted";
        gw.silent = false;
        fx->write_ini(QString("[SMS]\r\nsms_gateway_address=http://127.0.0.1:%1\r\nsms_gateway_admin=office@trader.in\r\n"
                              "sms_gateway_user=desk@trader.in\r\nsms_gateway_password=PW7Q2Z\r\n"
                              "sms_gateway_sender=YARDBK\r\n")
                          .arg(gw.port()));
    }
    void cleanup() { show_bill_fixture::close_forms(); }

    // --- Without the screen ----------------------------------------------------------

    // Rate boxes "commission|packing|hamali|weighman|vat_to" to the rates stored
    // ("keep" where the stored value stays).
    void rates_from_boxes_data()
    {
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("rates");
        QTest::newRow("all typed") << "2.5|4|3.25|1|1" << "2.5|4|3.25|1|1";
        QTest::newRow("all empty") << "||||-1" << "keep|keep|keep|keep|keep";
        QTest::newRow("blanks are empty") << " | |  | |-1" << "keep|keep|keep|keep|keep";
        QTest::newRow("packing alone") << "|5|||-1" << "keep|5|keep|keep|keep";
        QTest::newRow("zero is a rate") << "0|0|0|0|0" << "0|0|0|0|0";
        QTest::newRow("leading number") << "2x|4.5.1|||-1" << "2|4.5|keep|keep|keep";
    }
    void rates_from_boxes()
    {
        QFETCH(QString, boxes);
        QFETCH(QString, rates);
        const QStringList b = boxes.split('|');
        const AgentOwnRates r = ::rates_from_boxes({b[0], b[1], b[2], b[3], b[4].toInt()});
        const auto text = [](const std::optional<Money>& m) { return m ? plain_number_text(*m) : QString("keep"); };
        QCOMPARE(QStringList({text(r.cmn_rate), text(r.pkng_rate), text(r.hml_rate), text(r.wtf_rate),
                              r.vat_to ? QString::number(*r.vat_to) : QString("keep")})
                     .join('|'),
                 rates);
    }

    void amount_format_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // "as typed": left unchanged
        QTest::newRow("whole") << "12" << "12.00";
        QTest::newRow("negative") << "-3.5" << "-3.50";
        QTest::newRow("point first") << ".5" << "0.50";
        QTest::newRow("zero") << "0" << "0.00";
        QTest::newRow("empty") << "" << "as typed";
        QTest::newRow("lone minus") << "-" << "as typed";
        QTest::newRow("two points") << "1.2.3" << "as typed";
    }
    void amount_format()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(expense_amount_text(typed).value_or("as typed"), shown);
    }

    void message_text()
    {
        QCOMPARE(wrong_bill_message("Sample Traders", "rate of lot 12", "45", QDate(2016, 3, 5)),
                 QString("Message From Sample Traders Value Of rate of lot 12 In your Bill no 45 Dated 05-03-2016 is "
                         "WRONG.Correct the Mistake and Gives us New Bill-Thank You"));
        QVERIFY(mobile_number_complete(" 987654321"));
        QVERIFY(!mobile_number_complete("987654321"));
        QVERIFY(!mobile_number_complete("98765432100"));
    }

    // --- Expense lines ------------------------------------------------------------------

    // Typing a name: lines 1 and 2 hide a list that matched nothing, lines 3 and 4 leave
    // it shown empty; an emptied box hides it; a blank lists every account of the firm.
    void type_ahead_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown");  // names listed; -1 the list hidden
        QTest::newRow("line 1 Ka") << 1 << "Ka" << 2;
        QTest::newRow("line 1 no match") << 1 << "Kax" << -1;
        QTest::newRow("line 2 no match") << 2 << "Zz" << -1;
        QTest::newRow("line 3 no match") << 3 << "Kax" << 0;
        QTest::newRow("line 4 no match") << 4 << "Zz" << 0;
        QTest::newRow("line 4 Kaveri") << 4 << "Kaveri" << 1;
        QTest::newRow("emptied") << 1 << "" << -1;
        QTest::newRow("a blank lists all") << 2 << " " << 100;
    }
    void type_ahead()
    {
        QFETCH(int, line);
        QFETCH(QString, typed);
        QFETCH(int, shown);
        seed::account("Kanaka Sales", 3, 24);
        seed::account("Kaveri Hamali", 3, 24);
        frm_show_bill* f = open();
        QLineEdit* name = std::array{f->txt_prt1, f->txt_prt2, f->txt_prt3, f->txt_prt4}[size_t(line - 1)];
        QListWidget* list = std::array{f->lst_acnms, f->lst_acnms2, f->lst_acnms3, f->lst_acnms4}[size_t(line - 1)];
        QVERIFY(list->isHidden());
        name->setFocus();
        QTest::keyClicks(name, "Ka");
        QVERIFY(!list->isHidden());
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, typed);
        if (shown == 100) shown = c().scalar("SELECT COUNT(*) FROM (SELECT DISTINCT hd_nm, pls FROM head_master"
                                             " WHERE fid = ?) n", {fx->fid}).toInt();
        QCOMPARE(list->isHidden() ? -1 : list->count(), shown);
    }

    // Down moves into a shown list; Enter there takes the name and goes on to the amount;
    // Down with the list hidden does nothing.
    void choosing_a_name()
    {
        seed::account("Kaveri Hamali", 3, 24);
        frm_show_bill* f = open();
        f->txt_prt2->setFocus();
        QTest::keyClick(f->txt_prt2, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt2));
        QTest::keyClicks(f->txt_prt2, "Kaveri");
        QTest::keyClick(f->txt_prt2, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->lst_acnms2));
        QTest::keyClick(f->lst_acnms2, Qt::Key_Return);
        QCOMPARE(f->txt_prt2->text(), QString("Kaveri Hamali"));
        QVERIFY(f->lst_acnms2->isHidden());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_amt2));
        // Enter in a name box without a list moves to the amount.
        f->txt_prt3->setText("");
        enter(f->txt_prt3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_amt3));
    }

    // Amounts: letters refused, "0.00" once left, "Others" and the grand total following
    // every keystroke; Enter goes on to the next line's name; Enter in "Round Off" adds
    // the lines and moves to "Bill No".
    void amounts_and_totals()
    {
        frm_show_bill* f = open();
        QCOMPARE(f->txt_grand->text(), QString("10711.00"));
        f->txt_amt1->setFocus();
        QTest::keyClicks(f->txt_amt1, "2a5");
        QCOMPARE(f->txt_amt1->text(), QString("25"));
        QCOMPARE(f->txt_others->text(), QString("25.00"));
        QCOMPARE(f->txt_grand->text(), QString("10736.00"));
        QTest::keyClick(f->txt_amt1, Qt::Key_Return);
        QCOMPARE(f->txt_amt1->text(), QString("25.00"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt2));
        f->txt_amt4->setFocus();
        QTest::keyClicks(f->txt_amt4, "-5.5");
        QCOMPARE(f->txt_others->text(), QString("19.50"));
        QCOMPARE(f->txt_grand->text(), QString("10730.50"));
        f->txt_rndf->setFocus();
        QCOMPARE(f->txt_amt4->text(), QString("-5.50"));
        f->txt_rndf->setText("-00.70");
        QTest::keyClick(f->txt_rndf, Qt::Key_Return);
        QCOMPARE(f->txt_grand->text(), QString("10730.00"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_bill_no));
    }

    // An expense amount typed at speed past a refused key: the amount is what was typed
    // without it, the grand total follows it and Enter goes on to the next line's name.
    void amount_typed_ahead_past_a_refused_key_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("grand");
        QTest::addColumn<QStringList>("refusals");
        QTest::newRow("a letter") << "1a00\r" << "10811.00" << QStringList();
        QTest::newRow("a minus inside") << "10-0\r" << "10811.00" << QStringList{"Only Numbers are Allowed in Other Expences Column"};
    }
    void amount_typed_ahead_past_a_refused_key()
    {
        QFETCH(QString, typed);
        QFETCH(QString, grand);
        QFETCH(QStringList, refusals);
        frm_show_bill* f = open();
        QCOMPARE(f->txt_grand->text(), QString("10711.00"));
        f->txt_amt1->setFocus();
        ui::seam().shown.clear();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(f->txt_amt1->text(), QString("100.00"));
        QCOMPARE(f->txt_grand->text(), grand);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt2));
    }

    // On a GST day the bill's total carries the two rounded tax halves; an expense line
    // adds exactly its amount to that whole-rupee total, whatever the halves' rounding.
    void expense_on_a_gst_bill_data()
    {
        QTest::addColumn<QString>("rate");
        for (const char* r : {"1000", "1003.70", "997.30", "1011.10", "1234.50"}) QTest::newRow(r) << QString(r);
    }
    void expense_on_a_gst_bill()
    {
        QFETCH(QString, rate);
        const QDate gst_day(2017, 7, 1);
        purchase_seed::day_rates(item, gst_day);
        purchase_seed::weighed_lot(agent, gst_day, item, 10, 1000, Money::from_text(rate));
        frm_show_bill* f = show_bill_fixture::open_bill({agent, item, "byadgi", gst_day, lot_rd});
        QVERIFY(!f->txt_sgst->text().isEmpty());
        const Money before = Money::from_text(f->txt_grand->text());
        QCOMPARE(before, before.round(0, Money::Rounding::HalfEven));
        f->txt_amt1->setFocus();
        QTest::keyClicks(f->txt_amt1, "25");
        QCOMPARE(Money::from_text(f->txt_grand->text()), before + Money(25));
    }

    // A bill without a total: amounts move nothing and Enter in "Round Off" stays put.
    void amounts_of_an_empty_bill()
    {
        frm_show_bill* f = open("byadgi", false);
        f->txt_amt1->setFocus();
        QTest::keyClicks(f->txt_amt1, "250");
        QCOMPARE(f->txt_others->text(), QString());
        QCOMPARE(f->txt_grand->text(), QString());
        enter(f->txt_rndf);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_rndf));
    }

    // --- The agent's own rates -------------------------------------------------------------

    // Enter in "Weighman Charge" stores what was typed, keeps the rest, says so and loads
    // the bill again with the stored rates, its boxes empty and its lists filled once.
    void rates_stored_and_used_data()
    {
        QTest::addColumn<QString>("boxes");  // "vat_to|commission|packing|hamali|weighman"
        QTest::addColumn<QString>("stored"); // "pkng|hml|wtf|cmn|vat_to"
        QTest::addColumn<QString>("grand");
        QTest::newRow("nothing typed") << "-1||||" << "3|2|1|3|null" << "10711.00";
        QTest::newRow("packing 5") << "-1||5||" << "5|2|1|3|null" << "10732.00";
        QTest::newRow("all five") << "1|2|4|2|1" << "4|2|1|2|1" << "10621.00";
        QTest::newRow("zeros") << "0|0|0|0|0" << "0|0|0|0|0" << "10350.00";
    }
    void rates_stored_and_used()
    {
        QFETCH(QString, boxes);
        QFETCH(QString, stored);
        QFETCH(QString, grand);
        c().exec("INSERT INTO trantype (code, disc) VALUES ('A', 'Purchase'), ('B', 'Branch Transfer')");
        frm_show_bill* f = open();
        QVERIFY(!f->fram_gadag->isHidden());
        const QStringList b = boxes.split('|');
        f->cmb_vatto->setCurrentIndex(b[0].toInt());
        f->txt_commission->setText(b[1]);
        f->txt_pk->setText(b[2]);
        f->txth->setText(b[3]);
        f->txtw->setText(b[4]);
        enter(f->txtw);
        QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
        QCOMPARE(rates_row(), stored);
        QCOMPARE(f->txt_grand->text(), grand);
        for (QLineEdit* box : {f->txt_commission, f->txt_pk, f->txth, f->txtw}) QCOMPARE(box->text(), QString());
        QCOMPARE(f->cmb_vatto->currentIndex(), -1);
        QCOMPARE(f->cmb_vatto->count(), 2);
        QCOMPARE(f->cmb_tranType->count(), 2);  // the reload does not double the code lists
    }

    // A rate box holding text that is not a number is refused; nothing is stored.
    void a_rate_that_is_no_number_is_refused()
    {
        frm_show_bill* f = open();
        f->txt_pk->setText("4x");
        enter(f->txtw);
        QCOMPARE(shown_texts(), QStringList{"Only Numbers are Allowed in Packing Column"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_pk));
        QCOMPARE(rates_row(), QString("3|2|1|3|null"));
    }

    // Enter moves through the rate boxes; choosing "VAT To" goes to "Commission"; the
    // frame is not offered on the market route.
    void rate_boxes_keys()
    {
        frm_show_bill* f = open();
        enter(f->txt_commission);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_pk));
        QTest::keyClick(f->txt_pk, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txth));
        QTest::keyClick(f->txth, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txtw));
        emit f->cmb_vatto->activated(1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_commission));
        forms::unload_all();
        f = open("Rerovo", false);
        QVERIFY(f->fram_gadag->isHidden());
    }

    // --- The SMS to the agent -----------------------------------------------------------

    // The load offers the firm's name and the agent's stored number; a send with the
    // gateway accepting shows both messages, keeps the number trimmed and empties the
    // fields but the sender.
    void sms_sent()
    {
        c().exec("UPDATE head_master SET mob = ? WHERE hd_id = ?", {"9000000001", agent});
        frm_show_bill* f = open();
        QCOMPARE(f->txt_from->text(), QString("Sample Traders"));
        QCOMPARE(f->txt_cell_no->text(), QString("9000000001"));
        QCOMPARE(f->lbl_sms->text(), QString("----------------"));
        f->txt_sms_bill_no->setFocus();
        QTest::keyClicks(f->txt_sms_bill_no, "4x5");
        QCOMPARE(f->txt_sms_bill_no->text(), QString("45"));
        QTest::keyClick(f->txt_sms_bill_no, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_wrong));
        QTest::keyClicks(f->txt_wrong, "rate of lot 12");
        QTest::keyClick(f->txt_wrong, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_cell_no));
        QCOMPARE(f->txt_cell_no->selectedText(), QString("9000000001"));
        f->request.date = QDate(2016, 3, 5);
        QTest::keyClicks(f->txt_cell_no, " 987654321");
        QTest::keyClick(f->txt_cell_no, Qt::Key_Return);

        QCOMPARE(gw.targets.size(), 1);
        const QUrlQuery q(QString::fromLatin1(gw.targets[0].mid(gw.targets[0].indexOf('?') + 1)));
        QCOMPARE(q.queryItemValue("msgtxt", QUrl::FullyDecoded),
                 QString("Message From Sample Traders Value Of rate of lot 12 In your Bill no 45 Dated 05-03-2016 is "
                         "WRONG.Correct the Mistake and Gives us New Bill-Thank You "));
        QCOMPARE(q.queryItemValue("receipientno", QUrl::FullyDecoded), QString(" 987654321"));
        QCOMPARE(shown_texts(), QStringList({"Message Sent Successfully", "Message Successfully Sent "}));
        QCOMPARE(f->lbl_sms->text(), QString("Status=0 Message Submitted"));
        QCOMPARE(c().scalar("SELECT mob FROM head_master WHERE hd_id = ?", {agent}).toString(), QString("987654321"));
        QCOMPARE(QStringList({f->txt_from->text(), f->txt_sms_bill_no->text(), f->txt_wrong->text(),
                              f->txt_cell_no->text()}),
                 QStringList({"Sample Traders", "", "", ""}));
    }

    // A gateway that does not answer: "Mesaage Not Sent", the number is stored all the same.
    void sms_not_answered()
    {
        gw.body = "Status=1 Failed";
        frm_show_bill* f = open("byadgi", false);
        f->txt_sms_bill_no->setText("45");
        f->txt_wrong->setText("weight");
        f->txt_cell_no->setText("9876543210");
        enter(f->txt_cell_no);
        QCOMPARE(shown_texts(), QStringList{"Mesaage Not Sent"});
        QCOMPARE(c().scalar("SELECT mob FROM head_master WHERE hd_id = ?", {agent}).toString(), QString("9876543210"));
        QCOMPARE(f->txt_cell_no->text(), QString());
    }

    // Refusals in order, each with its message and focus, nothing sent or stored; a number
    // of 9 or 11 characters does nothing at all.
    void sms_refused_data()
    {
        QTest::addColumn<QString>("fields");  // "from|bill|wrong|cell"
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");        // 0..3 the field; -1 the cell box kept
        QTest::newRow("no sender") << " |45|rate|9876543210" << "Error: Enter Shop Name" << 0;
        QTest::newRow("no bill number") << "Sample Traders||rate|9876543210" << "Error: Enter Bill No" << 1;
        QTest::newRow("nothing wrong") << "Sample Traders|45|  |9876543210" << "Error: Enter What is Wrong" << 2;
        QTest::newRow("no number") << "Sample Traders|45|rate|" << "Error: Enter Mobile No of Commission Agent" << 3;
        QTest::newRow("9 characters") << "Sample Traders|45|rate|987654321" << "" << -1;
        QTest::newRow("11 characters") << "Sample Traders|45|rate|98765432101" << "" << -1;
    }
    void sms_refused()
    {
        QFETCH(QString, fields);
        QFETCH(QString, message);
        QFETCH(int, focus);
        frm_show_bill* f = open("byadgi", false);
        const std::array<QLineEdit*, 4> boxes{f->txt_from, f->txt_sms_bill_no, f->txt_wrong, f->txt_cell_no};
        const QStringList v = fields.split('|');
        for (size_t i = 0; i < 4; ++i) boxes[i]->setText(v[int(i)]);
        enter(f->txt_cell_no);
        QCOMPARE(shown_messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(boxes[size_t(focus < 0 ? 3 : focus)]));
        QCOMPARE(gw.targets.size(), 0);
        QVERIFY(c().scalar("SELECT mob FROM head_master WHERE hd_id = ?", {agent}).isNull());
        QCOMPARE(f->txt_cell_no->text(), v[3]);
    }
};

QTEST_MAIN(TstShowBillExpenses)
#include "tst_show_bill_expenses.moc"
