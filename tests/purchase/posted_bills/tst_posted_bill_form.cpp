#include "screens/books/account_statement/frm_all_hds.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/posted_bills/frm_display_checked_bill.h"
#include "screens/purchase/posted_bills/frm_verified_gst_bill.h"
#include "posted_bill_seed.h"
#include "purchase/purchase_seed.h"
#include "support/fake_sms_gateway.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/lost_commit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrlQuery>
#include <QTest>

using seed::rs;

// The posted agent bills on the screen, opened as a ledger line opens them: the verified
// GST bill and the checked bill of the VAT era driven by double-clicks and keys, their
// corrections, deletion, re-dating and transfer (behind the right to edit purchases),
// the agent's rates, the SMS, the print, the cheque and the save that posts them again.
class TstPostedBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    FakeGateway gw;
    qint64 item = 0;
    qint64 agent = 0;
    int cheques = 0, day_lists = 0;
    LedgerRequest listed;   // a purchase list's own bill number, item and lot type for the next opening
    ChequeRequest cheque;   // what the bill last opened the cheque form on
    const QDate vat_day = QDate(2017, 5, 15);
    const QDate gst_day = QDate(2017, 7, 1);

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    template <typename F>
    F* open(qint64 p_bl_no, const QDate& day, qint64 ledger)
    {
        AppState& s = app_state();
        LedgerRequest line;
        line.purchase_bill_no = s.next_number_result = p_bl_no;
        line.date = day;
        line.party_id = ledger;
        line.voucher_id = 0;
        line.listed_bill_no = listed.listed_bill_no;
        line.item_id = listed.item_id;
        line.lot_type = listed.lot_type;
        listed = LedgerRequest{};
        auto* f = forms::get<F>([&](F* b) { b->request = line; });
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    // The verified bill of the GST day: 1000 kg at 1000 a quintal, the item's IGST 5 %.
    qint64 gst_bill(const QString& number = "70")
    {
        for (qint64 code : {purchase_seed::weighed_lot(agent, gst_day, item, 10, 600, Money(1000)),
                            purchase_seed::weighed_lot(agent, gst_day, item, 5, 400, Money(1000))})
            c().exec("UPDATE daily_entry_master SET lot_number = lot_code WHERE lot_code = ?", {code});
        return posted_bill_seed::post_day_bill(agent, "Rerovo", gst_day, item, number);
    }
    // The checked bill of the VAT era: an agent of Byadgi with his own rates (packing 5,
    // hamali 3, weighman 2 a bag, commission 2 %, VAT on the goods and charges), goods
    // 10000.00 in 10 bags: packing 50, hamali 30, weighman 20, VAT 202, commission 200.
    qint64 vat_bill(const QString& number = "80")
    {
        c().exec("UPDATE head_master SET pls = 'Byadgi', pkng_rate = ?, hml_rate = ?, wtf_rate = ?, cmn_rate = ?,"
                 " vat_to = 0 WHERE hd_id = ?",
                 {Money(5), Money(3), Money(2), Money(2), agent});
        purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        return posted_bill_seed::post_day_bill(agent, "Byadgi", vat_day, item, number);
    }
    static void enter(QWidget* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void answer(std::initializer_list<int> answers)
    {
        for (int a : answers) ui::seam().answers.push_back(a);
    }
    static void double_click(Grid* grid, int r, int col)
    {
        grid->set_row(r);
        grid->set_col(col);
        emit grid->double_clicked(r, col);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(gw.start());
        QVERIFY(stage_designs(fx->path("Reports"), {"Purchase_bill.json"}));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "bill_wise_tds_master",
                            "hubli_rates", "trantype", "purpose_master"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", gst_day}});
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", vat_day}, {"vat", Money(2)}});
        agent = seed::account("Ravi", 1, 22, "Rerovo", {{"mob", "9000000001"}});
        seed::account("Hamali Paid", 3, 24);
        seed::account("Mohan", 1, 22, "Gadag");
        c().exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"Sample Traders", fx->fid});
        session().current_user_id = 5;
        session().firm_is_tds = false;
        set_all_rights(true);
        cheques = day_lists = 0;
        register_request_opener<ChequeRequest>("frm_issue_cheque", [this](const ChequeRequest& r) {
            ++cheques;
            cheque = r;
        });
        register_form_opener("frm_verify_bill", [this] { ++day_lists; });
        register_request_opener<LedgerRequest>("frm_verified_gst_bill", show_form_on<frm_verified_gst_bill, LedgerRequest>);
        register_request_opener<LedgerRequest>("frm_display_checked_bill",
                                               show_form_on<frm_display_checked_bill, LedgerRequest>);
        gw.targets.clear();
        gw.body = "Status=0 Message Submitted";
        fx->write_ini(QString("[SMS]\r\nsms_gateway_address=http://127.0.0.1:%1\r\nsms_gateway_admin=office@trader.in\r\n"
                              "sms_gateway_user=desk@trader.in\r\nsms_gateway_password=PW7Q2Z\r\n"
                              "sms_gateway_sender=YARDBK\r\n")
                          .arg(gw.port()));
    }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        register_request_opener<ChequeRequest>("frm_issue_cheque", {});
        register_form_opener("frm_verify_bill", nullptr);
        for (const char* name : {"frm_verified_gst_bill", "frm_display_checked_bill"})
            register_request_opener<LedgerRequest>(name, {});
        forms::forget_unconfirmed_saves();
    }

    // From the agent's ledger: a double click on the purchase line opens the verified bill;
    // a rate corrected on the grid, Enter in "Bill No" posts it again under a new number;
    // the ledger holds that voucher and stays in view, no day list opens.
    void from_the_ledger_to_a_new_voucher()
    {
        const qint64 first = gst_bill();
        auto* ledger = forms::get<frm_all_hds>();
        ledger->show_modeless();
        ledger->Combo1->setFocus();
        QTest::keyClicks(ledger->Combo1, "Ravi");
        QTest::keyClick(ledger->Combo1, Qt::Key_Down);
        QTest::keyClick(ledger->lstnms, Qt::Key_Return);
        ledger->txt_fr_dt->setText("01-04-2017");
        ledger->txt_to_Dt->setText("31-03-2018");
        enter(ledger->txt_to_Dt);
        int line = -1;
        for (int r = 1; r < ledger->MSFlexGrid1->rows(); ++r)
            if (ledger->MSFlexGrid1->text_matrix(r, 0) == "01-07-2017") line = r;
        QVERIFY(line > 0);
        ledger->MSFlexGrid1->set_row(line);
        ledger->MSFlexGrid1->set_col(4);
        ledger->MSFlexGrid1_DblClick();
        auto* f = forms::find<frm_verified_gst_bill>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->Label1->text(), QString("Purchase Deatils of Ravi For the Date 01-07-2017"));
        QCOMPARE(f->lbl_tax->text(), QString("Total GST"));
        QCOMPARE(f->txt_grand->text(), QString("10500"));
        QCOMPARE(f->msgflx_list->text_matrix(3, 3), QString("10"));

        answer({ui::vbYes});
        ui::seam().input_answers.push_back("1100");
        double_click(f->msgflx_list, 1, 5);
        QCOMPARE(f->txt_grand->text(), QString("11130"));
        ui::seam().shown.clear();
        f->txt_bill_no->setText("71");
        enter(f->txt_bill_no);
        QCOMPARE(shown_texts().last(), QString("Purchase Entry Saved.Purchase Reference No is %1").arg(first + 1));
        QVERIFY(!forms::find<frm_verified_gst_bill>());
        QCOMPARE(count("cash_book", "p_bl_no = ?", {first}), 0);
        QCOMPARE(count("cash_book", "p_bl_no = ? AND hd_id = ? AND credit = ?", {first + 1, agent, Money(11130)}), 1);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = ? AND agents_bill_number = '71'", {first + 1}), 2);
        QCOMPARE(day_lists, 0);
        QVERIFY(ledger->isVisible());
    }

    // A checked bill of a Hubli agent figures by the market's rates: with none of the item,
    // its opening tells the operator so and shows the bill all the same.
    void a_hubli_agents_bill_without_hubli_rates_is_told_of_them()
    {
        c().exec("UPDATE head_master SET pls = 'Hubli' WHERE hd_id = ?", {agent});
        purchase_seed::weighed_lot(agent, vat_day, item, 10, 1000, Money(1000));
        // Posted while the item had Hubli rates, which were taken away since.
        c().insert_row("hubli_rates", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", vat_day}, {"pkng", Money(3)}});
        posted_bill_seed::post_day_bill(agent, "Hubli", vat_day, item, "81");
        c().exec("DELETE FROM hubli_rates");
        const qint64 number =
            c().scalar("SELECT MAX(purchase_bill_number) FROM daily_entry_master WHERE hd_id = ?", {agent}).toLongLong();
        QVERIFY(number > 0);
        ui::seam().reset();
        auto* f = open<frm_display_checked_bill>(number, vat_day, agent);
        QCOMPARE(shown_messages(), QStringList{"No Information: Please Enter Hubli Market Rates"});
        QCOMPARE(f->msgflx_list->rows(), 3);
        QCOMPARE(count("hubli_rates"), 0);
    }

    // A Save of a posted bill whose answer to COMMIT was lost: the bill's next Save asks the
    // server first. Stored: told with the number it was posted under, nothing posted again,
    // the bill closes as after its save, and opened again its Save posts it once more; not
    // stored: the Save posts it; under way: refused naming the bill until the server tells.
    // Another agent's bill opened on the screen meanwhile is posted as its own, the first
    // one still pending.
    // A posted bill whose boxes were changed and not saved asks before it closes, No the
    // default (an Enter keeps what was typed): No keeps the screen and the change, Yes
    // closes it. Unchanged, Esc closes it without a word.
    void closing_a_changed_posted_bill_asks_first()
    {
        vat_bill();
        const qint64 number =
            c().scalar("SELECT MAX(purchase_bill_number) FROM daily_entry_master WHERE hd_id = ?", {agent}).toLongLong();
        auto* f = open<frm_display_checked_bill>(number, vat_day, agent);
        ui::seam().reset();
        QTest::keyClick(f->txt_pkng, Qt::Key_Escape);
        QCOMPARE(shown_messages(), QStringList());
        QVERIFY(!forms::find<frm_display_checked_bill>());

        f = open<frm_display_checked_bill>(number, vat_day, agent);
        f->txt_pkng->setText("75");
        const QString question = "Notice: " + purchase_bill_name(number) +
                                 " has changes that are not saved.\nDo You Want To Exit?";
        ui::seam().reset();
        answer({ui::vbNo});
        QTest::keyClick(f->txt_pkng, Qt::Key_Escape);
        QCOMPARE(shown_messages(), QStringList{question});
        QCOMPARE(ui::seam().shown.front().flags & 0xF00, int(ui::vbDefaultButton2));
        QCOMPARE(forms::find<frm_display_checked_bill>(), f);
        QCOMPARE(f->txt_pkng->text(), QString("75"));
        ui::seam().reset();
        answer({ui::vbYes});
        QTest::keyClick(f->txt_pkng, Qt::Key_Escape);
        QCOMPARE(shown_messages(), QStringList{question});
        QVERIFY(!forms::find<frm_display_checked_bill>());
    }

    void an_unconfirmed_save_is_settled_by_its_own_save_data()
    {
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("after");
        for (const bool verified : {true, false}) {
            const QString bill = verified ? "verified bill: " : "checked bill: ";
            QTest::newRow(qPrintable(bill + "stored, then Save twice")) << verified << "stored";
            QTest::newRow(qPrintable(bill + "not stored, then Save")) << verified << "not stored";
            QTest::newRow(qPrintable(bill + "another bill saved after it")) << verified << "another bill";
            QTest::newRow(qPrintable(bill + "under way, then stored, then Save")) << verified << "under way";
        }
    }
    void an_unconfirmed_save_is_settled_by_its_own_save()
    {
        QFETCH(bool, verified);
        QFETCH(QString, after);
        const QDate day = verified ? gst_day : vat_day;
        const qint64 mohan = c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = 'Mohan'").toLongLong();
        const qint64 first = verified ? gst_bill() : vat_bill();
        purchase_seed::weighed_lot(mohan, day, item, 5, 500, Money(1000));
        const qint64 other = posted_bill_seed::post_day_bill(mohan, "Gadag", day, item, "90");
        QVERIFY(first > 0 && other > first);
        // The purchase bill number the agent's lots carry now.
        const auto number_of = [&](qint64 on_agent) {
            return c().scalar("SELECT MAX(purchase_bill_number) FROM daily_entry_master WHERE hd_id = ?", {on_agent})
                .toLongLong();
        };
        const auto postings = [&](qint64 on_agent) {
            return c().scalar("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE hd_id = ?", {on_agent}).toLongLong();
        };
        const auto shown_bill = [&]() -> agent_bill_form* {
            if (verified) return forms::find<frm_verified_gst_bill>();
            return forms::find<frm_display_checked_bill>();
        };
        // The agent's bill opened from its ledger line.
        const auto open_bill = [&](qint64 on_agent) -> agent_bill_form* {
            if (verified) return open<frm_verified_gst_bill>(number_of(on_agent), day, on_agent);
            return open<frm_display_checked_bill>(number_of(on_agent), day, on_agent);
        };
        // Enter in "Bill No" of the agent's bill, opened unless it is on the screen.
        const auto press_save = [&](qint64 on_agent) {
            agent_bill_form* f = shown_bill();
            if (!f) f = open_bill(on_agent);
            ui::seam().shown.clear();
            f->txt_bill_no->setText(on_agent == mohan ? "90" : verified ? "70" : "80");
            enter(f->txt_bill_no);
            return shown_messages().join(" | ");
        };
        const QString posted = "YardBooks: Purchase Entry Saved.Purchase Reference No is ";

        open_bill(agent);
        LostCommit lost(after != "not stored");
        QCOMPARE(press_save(agent).section('\n', 0, 0), unconfirmed_box());
        QVERIFY(lost.lost());
        QVERIFY(shown_bill());
        QCOMPARE(postings(agent), qint64(1));
        // Carried out, the save posted the verified bill under a new number, the checked one
        // under its own.
        const QString bill = purchase_bill_name(number_of(agent));
        if (after != "not stored") QCOMPARE(number_of(agent), verified ? other + 1 : first);
        if (after == "stored") {
            lost.answer(true);
            QCOMPARE(press_save(agent), stored_box(bill));
            QVERIFY(!shown_bill());
            QCOMPARE(app_state().next_number_result, number_of(agent));
            const QString again = QString::number(verified ? number_of(agent) + 1 : first);
            QCOMPARE(press_save(agent), posted + again);
            QCOMPARE(lost.asked(), 1);
        } else if (after == "not stored") {
            lost.answer(false);
            another_transaction();
            QCOMPARE(lost.asked(), 0);
            const QString number = QString::number(verified ? other + 1 : first);
            QCOMPARE(press_save(agent), posted + number);
            QCOMPARE(lost.asked(), 1);
        } else if (after == "another bill") {
            QVERIFY(shown_bill()->unload());
            const QString number = QString::number(verified ? number_of(agent) + 1 : other);
            QCOMPARE(press_save(mohan), posted + number);
            QCOMPARE(postings(mohan), qint64(1));
            QCOMPARE(number_of(mohan), number.toLongLong());
            QCOMPARE(lost.asked(), 0);
            // Ravi's bill opened again: its Save settles the save left unconfirmed.
            lost.answer(true);
            QCOMPARE(press_save(agent), stored_box(bill));
            QCOMPARE(lost.asked(), 1);
        } else {
            QCOMPARE(press_save(agent), not_yet_known_box(bill));
            QVERIFY(shown_bill());
            lost.answer(true);
            QCOMPARE(press_save(agent), stored_box(bill));
            QVERIFY(!shown_bill());
            QCOMPARE(lost.asked(), 2);
        }
        // One bill of the agent, posted once, under the number the screen was told last.
        QCOMPARE(postings(agent), qint64(1));
        QCOMPARE(c().scalar("SELECT COUNT(DISTINCT purchase_bill_number) FROM daily_entry_master WHERE hd_id = ?",
                            {agent})
                     .toLongLong(),
                 qint64(1));
        QCOMPARE(app_state().next_number_result, number_of(agent));
        QCOMPARE(count("cash_book", "p_bl_no = ? AND hd_id = ? AND credit IS NOT NULL", {number_of(agent), agent}),
                 qint64(1));
    }

    // The checked bill by keys: its figures, the expense lines moving the total (the bill
    // of goods 10000.00: +100 gives 10602.00, -100 10402.00), Enter through the expense
    // frame in its order, the cheque of 10602.00, the print, and Enter in "Bill No"
    // posting it again under its own number.
    void checked_bill_by_keys()
    {
        const qint64 number = vat_bill();
        auto* f = open<frm_display_checked_bill>(number, vat_day, agent);
        QCOMPARE(f->Label1->text(), QString("Purchase Deatils of Ravi-Byadgi For the Date 15-05-2017"));
        QCOMPARE(QStringList({f->txt_pkng->text(), f->txt_hml->text(), f->txt_wtf->text(), f->txt_vat->text(),
                              f->txt_dd->text(), f->txt_cess->text(), f->txt_txbl->text(), f->txt_grand->text(),
                              f->txt_rndf->text(), f->txt_others->text(), f->txt_bill_no->text()}),
                 QStringList({"50.00", "30.00", "20.00", "202.00", "200.00", "00.00", "10100.00", "10502.00", "00.00",
                              "0.00", "80"}));
        QVERIFY(f->fram_gadag->isVisible());
        QVERIFY(f->Frame_IS->isHidden());

        f->txt_amt3->setFocus();
        QStringList walked;
        const std::map<QWidget*, QString> names{{f->txt_amt1, "amt1"}, {f->txt_amt2, "amt2"}, {f->txt_amt3, "amt3"},
                                                {f->txt_amt4, "amt4"}, {f->txt_prt1, "prt1"}, {f->txt_prt2, "prt2"},
                                                {f->txt_prt3, "prt3"}, {f->txt_prt4, "prt4"},
                                                {f->txt_bill_no, "bill"}};
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            const auto it = names.find(QApplication::focusWidget());
            walked << (it == names.end() ? "?" : it->second);
        }
        QCOMPARE(walked, QStringList({"amt2", "amt1", "amt4", "prt4", "prt3", "prt2", "prt1", "bill"}));

        f->txt_prt1->setText("Hamali Paid");
        f->txt_amt1->setText("-100");
        QCOMPARE(f->txt_grand->text(), QString("10402.00"));
        f->txt_amt1->setText("100");
        QCOMPARE(f->txt_grand->text(), QString("10602.00"));
        QCOMPARE(f->txt_others->text(), QString("100.00"));

        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(cheques, 1);
        QCOMPARE(app_state().cheque_amount, Money(10602));
        QCOMPARE(cheque.head_id, agent);
        QCOMPARE(cheque.bill_number, number);

        ui::seam().reports.clear();
        QTest::mouseClick(f->cmd_print, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports[0].name, QString("Purchase_bill"));
        QVERIFY(ui::seam().reports[0].formula.endsWith(QString("{daily_entry_master.hd_id}=%1").arg(agent)));
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = ? AND agnt_amt = ? AND others = ?",
                       {number, Money(10602), Money(100)}),
                 1);

        ui::seam().shown.clear();
        enter(f->txt_bill_no);
        QCOMPARE(shown_texts(), QStringList{QString("Purchase Entry Saved.Purchase Reference No is %1").arg(number)});
        QVERIFY(!forms::find<frm_display_checked_bill>());
        QCOMPARE(count("cash_book", "p_bl_no = ? AND hd_id = ? AND credit = ?", {number, agent, Money(10602)}), 1);
        QCOMPARE(count("cash_book", "p_bl_no = ? AND prt = ' Bill No-80' AND debit = ?", {number, Money(100)}), 1);
    }

    // Opened from the ledger, the verified bill's grand total leaves the RD bill's expense
    // line out and "Others" empty; Enter in "Round Off" or a changed amount adds the lines.
    void verified_bill_adds_expense_lines_when_asked()
    {
        c().exec("UPDATE head_master SET pls = 'Byadgi', pkng_rate = ?, hml_rate = ?, wtf_rate = ?, cmn_rate = ?,"
                 " vat_to = 0 WHERE hd_id = ?",
                 {Money(2), Money(3), Money(1), Money(2), agent});
        const qint64 hamali = c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = 'Hamali Paid'").toLongLong();
        purchase_seed::weighed_lot(agent, gst_day, item, 10, 1025, Money(2421), "", lot_rd,
                                   {{"exp1", hamali}, {"amt1", Money(150)}});
        const qint64 number = posted_bill_seed::post_day_bill(agent, "Byadgi", gst_day, item, "72");
        auto* f = open<frm_verified_gst_bill>(number, gst_day, agent);
        QCOMPARE(f->txt_prt1->text(), QString("Hamali Paid"));
        QCOMPARE(f->txt_amt1->text(), QString("150.00"));
        QCOMPARE(f->txt_grand->text(), QString("27031.00"));
        QCOMPARE(f->txt_rndf->text(), QString("00.02"));
        QCOMPARE(f->txt_others->text(), QString());
        enter(f->txt_rndf);
        QCOMPARE(f->txt_grand->text(), QString("27181.00"));
        QCOMPARE(f->txt_others->text(), QString("150.00"));
        f->txt_amt1->setText("100");
        QCOMPARE(f->txt_grand->text(), QString("27131.00"));
    }

    // On a whole 1366 x 768 screen the verified bill shows the longest names of the
    // masters whole: the agent in its heading, the account of an expense line.
    void verified_bill_long_names_show_whole()
    {
        const QString name = "Sri Siddeshwara Agro Commission Agents And General Merchants";
        const QString account = "Food Grains(Exempted) Purchase And Sales A/c";
        c().exec("UPDATE head_master SET hd_nm = ? WHERE hd_id = ?", {name, agent});
        const qint64 line = seed::account(account, 3, 24);
        purchase_seed::weighed_lot(agent, gst_day, item, 10, 1025, Money(2421), "", lot_rd,
                                   {{"exp1", line}, {"amt1", Money(150)}});
        const qint64 number = posted_bill_seed::post_day_bill(agent, "Rerovo", gst_day, item, "73");
        auto* f = open<frm_verified_gst_bill>(number, gst_day, agent);
        QCOMPARE(f->txt_prt1->text(), account);
        QStringList faults = layout_faults(f, QSize(1366, 738), "00000.00");
        faults << cut_grid_texts(f->msgflx_list);
        if (f->txt_prt1->width() < f->txt_prt1->fontMetrics().horizontalAdvance(account) + 12)
            faults << "expense account cut";
        if (f->Label1->width() < f->Label1->fontMetrics().horizontalAdvance(f->Label1->text()))
            faults << "heading cut";
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // A correction of the checked bill's lots reloads it and reminds the operator to save;
    // its "S.No" does nothing, the verified bill's takes the lot out.
    void corrections_remind_to_save()
    {
        const qint64 number = vat_bill();
        auto* f = open<frm_display_checked_bill>(number, vat_day, agent);
        answer({ui::vbYes});
        ui::seam().input_answers.push_back("1100");
        double_click(f->msgflx_list, 1, 5);
        QCOMPARE(shown_messages(), QStringList({"Noticce: Do You Want To Change Rate?     ",
                                                "Success: Details Saveed Successfully",
                                                "Important: Save The Changes By Pressing Enter Key in Bill No Column!!"}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_bill_no));
        QCOMPARE(f->msgflx_list->text_matrix(1, 6), QString("11000.00"));
        double_click(f->msgflx_list, 1, 0);
        QCOMPARE(f->msgflx_list->rows(), 3);
        forms::unload_all();

        const qint64 gst = gst_bill("72");
        auto* v = open<frm_verified_gst_bill>(gst, gst_day, agent);
        QCOMPARE(v->msgflx_list->rows(), 4);
        ui::seam().shown.clear();
        double_click(v->msgflx_list, 1, 0);
        QCOMPARE(v->msgflx_list->rows(), 3);
        QCOMPARE(shown_texts(), QStringList());
    }

    // Deleting, re-dating and transferring a posted bill: refused without the right to edit
    // purchases, writing nothing; with it, done after Yes and the form closes.
    void changes_need_the_right_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("done");
        for (const char* form : {"verified", "checked"}) {
            QTest::newRow(qPrintable(QString(form) + " delete")) << form << "delete" << "Success: Purchase Entry Deleted!!";
            QTest::newRow(qPrintable(QString(form) + " re-date")) << form << "redate" << "Success: Date Altered!";
            QTest::newRow(qPrintable(QString(form) + " transfer"))
                << form << "transfer" << "Success: Bill Transfereed ,Please Refresh!!";
        }
    }
    void changes_need_the_right()
    {
        QFETCH(QString, form);
        QFETCH(QString, change);
        QFETCH(QString, done);
        const bool verified = form == "verified";
        const qint64 number = verified ? gst_bill() : vat_bill();
        const QDate day = verified ? gst_day : vat_day;
        const auto act = [&](agent_bill_form* f) {
            if (change == "delete") QTest::mouseClick(f->cmd_delete, Qt::LeftButton);
            if (change == "redate") {
                f->txt_date->setText(day.addDays(1).toString("dd-MM-yyyy"));
                enter(f->txt_date);
            }
            if (change == "transfer") {
                f->txt_nm->setText("Mohan");
                enter(f->txt_nm);
            }
        };
        const auto state = [&] {
            return QStringList({QString::number(count("cash_book", "p_bl_no = ? AND hd_id = ? AND tr_dt = ?",
                                                      {number, agent, day})),
                                QString::number(count("daily_entry_master", "hd_id = ? AND tranct_date = ?", {agent, day}))});
        };
        const QStringList before = state();
        agent_bill_form* f = verified ? static_cast<agent_bill_form*>(open<frm_verified_gst_bill>(number, day, agent))
                                      : open<frm_display_checked_bill>(number, day, agent);
        session().right_pur_ed = false;
        act(f);
        QCOMPARE(shown_messages(), QStringList{"Sorry: This Facility Is Not Enabled For You."});
        QCOMPARE(state(), before);
        QVERIFY(f->isVisible());

        session().right_pur_ed = true;
        ui::seam().shown.clear();
        answer({ui::vbNo});
        act(f);
        QCOMPARE(state(), before);
        answer({ui::vbYes});
        act(f);
        QCOMPARE(shown_messages().last(), done);
        QCOMPARE(state(), QStringList({"0", "0"}));
        QVERIFY(!forms::find<frm_verified_gst_bill>() && !forms::find<frm_display_checked_bill>());
        if (change == "redate") QCOMPARE(count("cash_book", "p_bl_no = ? AND tr_dt = ?", {number, day.addDays(1)}), 4);
    }

    // The agent's rates stored from "Expense Settings" reload the bill with them; the SMS
    // names the bill's own day.
    void rates_and_sms()
    {
        const qint64 number = vat_bill();
        auto* f = open<frm_display_checked_bill>(number, vat_day, agent);
        f->cmb_vatto->setCurrentIndex(1);
        f->txt_commission->setText("3");
        enter(f->txtw);
        QCOMPARE(c().scalar("SELECT vat_to FROM head_master WHERE hd_id = ?", {agent}).toLongLong(), qint64(1));
        QCOMPARE(f->txt_dd->text(), QString("300.00"));
        QCOMPARE(f->txt_vat->text(), QString("200.00"));
        QCOMPARE(f->txt_pk->text(), QString());

        f->txt_sms_bill_no->setText("80");
        f->txt_wrong->setText("Rate");
        f->txt_cell_no->setText("9876543210");
        ui::seam().shown.clear();
        enter(f->txt_cell_no);
        QCOMPARE(gw.targets.size(), 1);
        const QUrlQuery q(QString::fromLatin1(gw.targets[0].mid(gw.targets[0].indexOf('?') + 1)));
        QVERIFY(q.queryItemValue("msgtxt", QUrl::FullyDecoded)
                    .startsWith("Message From Sample Traders Value Of Rate In your Bill no 80 Dated 15-05-2017 is WRONG."));
        QCOMPARE(c().scalar("SELECT mob FROM head_master WHERE hd_id = ?", {agent}).toString(), QString("9876543210"));
    }

    // A bill handed over by its number loads by that route and shows the number; the
    // hand-over is read once, and a correction reloads the same bill.
    void a_bill_handed_over_by_number()
    {
        const qint64 number = gst_bill();
        listed.listed_bill_no = number;
        listed.item_id = item;
        listed.lot_type = lot_rd;
        auto* f = open<frm_verified_gst_bill>(number + 50, gst_day, agent);
        QCOMPARE(f->request.listed_bill_no, qint64(0));
        QCOMPARE(f->txt_bill_no->text(), QString::number(number));
        QCOMPARE(f->txt_grand->text(), QString("10500.00"));
        answer({ui::vbYes});
        ui::seam().input_answers.push_back("1100");
        double_click(f->msgflx_list, 1, 5);
        QCOMPARE(f->txt_grand->text(), QString("11130.00"));
    }

    // Esc hides the bag weights first, then closes the bill: no day list, no menu.
    void esc_closes_to_the_statement()
    {
        const qint64 number = vat_bill();
        auto* f = open<frm_display_checked_bill>(number, vat_day, agent);
        double_click(f->msgflx_list, 1, 3);
        QVERIFY(f->fram_wt_dtls->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(f->fram_wt_dtls->isHidden());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!forms::find<frm_display_checked_bill>());
        QCOMPARE(day_lists, 0);
    }
};

QTEST_MAIN(TstPostedBillForm)
#include "tst_posted_bill_form.moc"
