#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/tds/commission_tds_panel.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "screens/purchase/tds/frm_commission_master.h"
#include "screens/purchase/tds/frm_new_tds.h"
#include "engine/purchase/tds/mdl_tds_details.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/refusing_trigger.h"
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
#include <QTest>

using seed::rs;

// TDS details and the TDS processing form: the month's list of commission and ginning TDS
// with the commission worked back at each deduction's rate and the agents' period stamps,
// its prints; the processing form's deductions agent by agent (the dated rules, the bill it
// names, Save twice) and its run for all agents.
class TstTdsForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    static QDate day(const QString& text) { return QDate::fromString(text, "dd-MM-yyyy"); }
    // An agent with an RD lot in the year (so the processing form lists it).
    qint64 agent(const QString& name)
    {
        const qint64 id = seed::account(name, 1, 21, "Byadgi");
        seed::lot(id, QDate(2016, 4, 2), item, 1, Money(1), 1, {{"type", 1}});
        return id;
    }
    // A posted purchase bill of the agent: its credit row carries the commission.
    void posted_bill(qint64 agent, const QDate& date, qint64 bill, Money commission, const QString& own_bill = "")
    {
        seed::credit(date, agent, commission.times_int(50), 0, {{"p_bl_no", bill}, {"commission", commission}});
        if (!own_bill.isEmpty())
            seed::lot(agent, date, item, bill, Money(1), 1,
                      {{"purchase_bill_number", bill}, {"agents_bill_number", own_bill}, {"type", 1}});
    }
    // The commission deductions: "date|amount|bill|particulars", each checked against its
    // agent's debit of the same voucher.
    QStringList deductions(qint64 of_agent)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM cash_book WHERE is_commission_tds = 1 AND credit IS NOT NULL"
                                          " AND q_id IN (SELECT q_id FROM cash_book WHERE hd_id = ? AND debit IS NOT NULL)"
                                          " ORDER BY sr_no",
                                          {of_agent})) {
            const qint64 twins = count("cash_book", "is_commission_tds = 1 AND hd_id = ? AND debit = ? AND q_id = ?",
                                       {of_agent, r.money("credit"), r.i64("q_id")});
            out << QString("%1|%2|%3|%4%5")
                       .arg(r.date("tr_dt").toString("dd-MM-yyyy"), r.money("credit").to_string(2))
                       .arg(r.i64("p_bl_no"))
                       .arg(r.text("prt"), twins == 1 ? "" : " (no agent row)");
        }
        return out;
    }
    frm_commission_master* open_master()
    {
        auto* f = forms::get<frm_commission_master>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    // The agent chosen in the list by keys: Down to it, Enter.
    static void list_agent(frm_commission_master* f, const QString& name)
    {
        QListWidget* list = f->Frame1->List1;
        QVERIFY(list->isVisible());
        list->setFocus();
        list->setCurrentRow(0);
        while (list->currentItem() && list->currentItem()->text() != name) key(list, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), name);
        key(list, Qt::Key_Return);
    }
    static void type_date(QLineEdit* box, const QString& digits)
    {
        box->setFocus();
        box->clear();
        box->setCursorPosition(0);
        QTest::keyClicks(box, digits);
        QTest::keyClick(box, Qt::Key_Return);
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
        fx->add_year(QDate(2016, 4, 1), QDate(2017, 3, 31));
        copy_design("tds_report_list.json");
        copy_design("tds_register.json");
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        session().current_user_id = 4;
    }
    void cleanup() { forms::unload_all(); }

    // The dated rules as the processing form applies them, agent by agent.
    void deductions_of_an_agent_data()
    {
        QTest::addColumn<QString>("bills");   // "dd-mm-yyyy commission [own bill]", ";" between
        QTest::addColumn<QStringList>("written");

        QTest::newRow("5000 on 31-05-2016 reaches the minimum")
            << "31-05-2016 5000" << QStringList{"31-05-2016|500.00|1|TDS for Commission 5000-Bill No 1"};
        QTest::newRow("15000 on 01-06-2016 reaches it")
            << "01-06-2016 15000" << QStringList{"01-06-2016|750.00|1|TDS for Commission 15000-Bill No 1"};
        QTest::newRow("5000 on 01-06-2016 does not") << "01-06-2016 5000" << QStringList{};
        QTest::newRow("after May: first at row 3, then the rest by itself")
            << "02-06-2016 6000;03-06-2016 5000;04-06-2016 4000;05-06-2016 3000"
            << QStringList{"04-06-2016|750.00|3|TDS for Commission 15000-Bill No 3",
                           "05-06-2016|150.00|4|TDS for Commission 3000-Bill No 4"};
        QTest::newRow("before June: row 1 reaches 5000")
            << "02-05-2016 6000;03-05-2016 5000;04-05-2016 4000;05-05-2016 3000"
            << QStringList{"02-05-2016|600.00|1|TDS for Commission 6000-Bill No 1",
                           "03-05-2016|500.00|2|TDS for Commission 5000-Bill No 2",
                           "04-05-2016|400.00|3|TDS for Commission 4000-Bill No 3",
                           "05-05-2016|300.00|4|TDS for Commission 3000-Bill No 4"};
        QTest::newRow("each row's own minimum: 14000 by June is none")
            << "31-05-2016 4000;10-06-2016 10000" << QStringList{};
        QTest::newRow("a later 1000 makes 15000")
            << "31-05-2016 4000;10-06-2016 10000;20-06-2016 1000"
            << QStringList{"20-06-2016|750.00|3|TDS for Commission 15000-Bill No 3"};
        QTest::newRow("a later 5000 after 10000")
            << "31-05-2016 4000;10-06-2016 6000;20-06-2016 5000"
            << QStringList{"20-06-2016|750.00|3|TDS for Commission 15000-Bill No 3"};
        QTest::newRow("the base as a plain number")
            << "02-06-2016 15234.5" << QStringList{"02-06-2016|762.00|1|TDS for Commission 15234.5-Bill No 1"};
        QTest::newRow("5005 before June: 500.5 goes to 500")
            << "30-05-2016 5005" << QStringList{"30-05-2016|500.00|1|TDS for Commission 5005-Bill No 1"};
        QTest::newRow("15030 from June: 751.5 goes to 752")
            << "01-06-2016 15030" << QStringList{"01-06-2016|752.00|1|TDS for Commission 15030-Bill No 1"};
        // The first deduction names the purchase bill; a later one the agent's own number, or
        // the purchase bill where the bill has none, and is filed under that number.
        QTest::newRow("the agent's own bill number")
            << "02-06-2016 15000 A-17;03-06-2016 3000 10901;04-06-2016 1000"
            << QStringList{"02-06-2016|750.00|1|TDS for Commission 15000-Bill No 1",
                           "03-06-2016|150.00|10901|TDS for Commission 3000-Bill No 10901",
                           "04-06-2016|50.00|3|TDS for Commission 1000-Bill No 3"};
    }
    void deductions_of_an_agent()
    {
        QFETCH(QString, bills);
        QFETCH(QStringList, written);
        const qint64 ravi = agent("Ravi Traders");
        agent("Anand Traders");
        qint64 bill = 0;
        for (const QString& spec : bills.split(';')) {
            const QStringList p = spec.split(' ');
            posted_bill(ravi, day(p[0]), ++bill, Money::from_text(p[1]), p.value(2));
        }
        frm_commission_master* f = open_master();
        list_agent(f, "Ravi Traders");
        QCOMPARE(deductions(ravi), written);
        // Save again, twice: nothing is taxed a second time.
        if (f->Frame1->cmd_save->isVisible()) {
            f->Frame1->cmd_save->click();
            f->Frame1->cmd_save->click();
        }
        list_agent(f, "Ravi Traders");
        QCOMPARE(deductions(ravi), written);
        QCOMPARE(count("cash_book", "is_commission_tds = 1 AND q_id NOT IN (SELECT id FROM qntr_master WHERE tr_dt = ?)",
                       {QDate::currentDate()}),
                 0);
    }

    // The longest agent name shows whole in the list, the grid's headings and figures whole
    // in their columns, and the form on a 1366 x 768 screen.
    void processing_texts_show_whole()
    {
        const QString longest = "Ramappa Sri Siddeshwara Agro Commission Agents And General Merchants";
        posted_bill(agent(longest), day("02-06-2016"), 1, Money::from_text("1234567.89"));
        frm_commission_master* f = open_master();
        list_agent(f, longest);
        Grid* grid = f->Frame1->msgflx_list;
        QCOMPARE(grid->text_matrix(0, 3), QString("Commission Amt"));
        QCOMPARE(cut_grid_texts(grid), QStringList());
        QListWidget* list = f->Frame1->List1;
        QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0));
        const QStringList faults = layout_faults(f, QSize(1366, 738));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // The run for all: the listed agents' TDS taken back and worked out afresh, an account
    // outside the list left alone; a refusal and a failure change nothing.
    void run_for_all_agents()
    {
        const qint64 ravi = agent("Ravi Traders");
        const qint64 somu = agent("Somu Traders");
        const qint64 outside = seed::account("Old Agent", 1, 21, "Byadgi");
        const qint64 tds_account = seed::account("TDS On Commission", 3, 24);
        posted_bill(ravi, day("31-05-2016"), 1, Money(15000));
        posted_bill(ravi, day("02-06-2016"), 2, Money(3000));
        posted_bill(somu, day("03-06-2016"), 3, Money(4000));
        // A wrong deduction of Ravi's and one of an agent without lots this year.
        seed::voucher(day("05-05-2016"), 0, {{tds_account, Money(999)}, {ravi, Money(-999)}},
                      {{"is_commission_tds", 1}, {"p_bl_no", 1}});
        seed::voucher(day("06-05-2016"), 0, {{tds_account, Money(77)}, {outside, Money(-77)}},
                      {{"is_commission_tds", 1}});
        c().exec("UPDATE head_master SET tds_start_date = ? WHERE hd_id = ?", {day("05-05-2016"), ravi});

        frm_commission_master* f = open_master();
        QCOMPARE(f->Frame1->List1->count(), 2);
        QCOMPARE(f->Label4->text(), QString("Credit: 1076.00   Debit: 1076.00"));
        ui::seam().answers = {ui::vbNo};
        f->Frame1->cmd_Save_all->click();
        QCOMPARE(count("cash_book", "is_commission_tds = 1"), 4);

        // A failure part-way leaves every agent as it was.
        posted_bill(somu, day("04-06-2016"), 4, Money(11000));
        {
            RefusingTrigger refuse(c(), "cash_book", "NEW.hd_id = " + QString::number(somu));
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->Frame1->cmd_Save_all->click();
            QCOMPARE(ui::seam().shown.back().title, QString("Error"));
            QCOMPARE(count("cash_book", "is_commission_tds = 1"), 4);
            QCOMPARE(deductions(ravi), QStringList{"05-05-2016|999.00|1|"});
        }

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->Frame1->cmd_Save_all->click();
        QCOMPARE(shown_messages(), (QStringList{"Notice: Are You Sure Run TDS?", "OK: Processing Done"}));
        QCOMPARE(deductions(ravi), (QStringList{"31-05-2016|1500.00|1|TDS for Commission 15000-Bill No 1",
                                                "02-06-2016|150.00|2|TDS for Commission 3000-Bill No 2"}));
        QCOMPARE(deductions(somu), QStringList{"04-06-2016|750.00|4|TDS for Commission 15000-Bill No 4"});
        QCOMPARE(count("cash_book", "is_commission_tds = 1 AND hd_id = ?", {outside}), 1);
        QCOMPARE(f->Label4->text(), QString("Credit: 2477.00   Debit: 2477.00"));

        // Without the outside agent's rows the line holds the run's deductions alone.
        c().exec("DELETE FROM cash_book WHERE is_commission_tds = 1 AND (hd_id = ? OR credit = ?)", {outside, Money(77)});
        c().exec("DELETE FROM cash_book WHERE p_bl_no = 4");
        ui::seam().answers = {ui::vbYes};
        f->Frame1->cmd_Save_all->click();
        QCOMPARE(f->Label4->text(), QString("Credit: 1650.00   Debit: 1650.00"));
    }

    // The month's list: commission worked back at each deduction's own rate, the ginning
    // parties with their credits of the period, the agents' stamps, the two prints; the way
    // to the processing form and back.
    void tds_details_list_and_prints()
    {
        const qint64 anil = agent("Anil");
        const qint64 bhima = agent("Bhima");
        const qint64 chetan = agent("Chetan");
        posted_bill(anil, day("31-05-2016"), 1, Money(5000));
        posted_bill(anil, day("10-06-2016"), 2, Money(1000));
        posted_bill(bhima, day("01-06-2016"), 3, Money(15000));
        posted_bill(chetan, day("20-05-2016"), 4, Money(7500));
        TdsRun run;
        run.route = TdsRoute::panel;
        run.fid = fx->fid;
        run.year_from = session().year_from;
        run.year_to = session().year_to;
        run.voucher_date = QDate::currentDate();
        for (qint64 a : {anil, bhima, chetan}) {
            run.agent = a;
            Run_Tds(session_books().on(c()), run);
        }
        // Ginning TDS by the voucher entry: Ganesh credited in June; Hari's June voucher
        // carries no credit of his.
        const qint64 ganesh = seed::account("Ganesh Ginning", 1, 22);
        const qint64 hari = seed::account("Hari Ginning", 1, 22);
        seed::account("Ginning Rent", 3, 24);
        seed::account("Cash Sales", 3, 24);
        save_journal_voucher(session_books().on(c()), day("05-06-2016"), {{"Ganesh Ginning", "1200", "", ""}, {"Ginning Rent", "", "", "1200"}},
                             true);
        save_journal_voucher(session_books().on(c()), day("01-05-2016"), {{"Hari Ginning", "1000", "", ""}, {"Ginning Rent", "", "", "1000"}},
                             true);
        save_journal_voucher(session_books().on(c()), day("15-06-2016"),
                             {{"Hari Ginning", "", "", "300"}, {"Cash Sales", "", "", "200"}, {"Ginning Rent", "500", "", ""}},
                             true);

        const auto text = [](const std::vector<TdsDetailRow>& rows) {
            QStringList out;
            for (const TdsDetailRow& r : rows)
                out << QString("%1 %2 %3 %4").arg(int(r.kind)).arg(r.name, r.amount.to_string(2), r.tds.to_string(2));
            return out;
        };
        QCOMPARE(text(list_tds_details(c(), fx->fid, day("01-05-2016"), day("30-06-2016"), session().year_from)),
                 (QStringList{"1 Anil 6000.00 550.00", "1 Bhima 15000.00 750.00", "1 Chetan 7500.00 750.00",
                              "2 Ganesh Ginning 1200.00 24.00", "2 Hari Ginning 1000.00 24.00"}));
        const auto stamp = [&](qint64 id) {
            const auto r = c().first("SELECT tds_print_date, tds_to_date FROM head_master WHERE hd_id = ?", {id});
            return r->date("tds_print_date").toString("dd-MM-yyyy") + " " + r->date("tds_to_date").toString("dd-MM-yyyy");
        };
        QCOMPARE(stamp(anil), QString("01-04-2016 30-06-2016"));

        // June through the form: the month chosen, the list, its colours, the stamps.
        auto* f = forms::get<frm_new_tds>();
        f->show_modeless();
        QVERIFY(!f->Frame1->isVisible());
        f->cmb_mnth->setFocus();
        f->cmb_mnth->setCurrentIndex(2);
        emit f->cmb_mnth->activated(2);
        QCOMPARE(f->txt_fr_dt->text(), QString("01-06-2016"));
        QCOMPARE(f->txt_to_Dt->text(), QString("30-06-2016"));
        QVERIFY(f->Frame1->isVisible());
        QStringList grid;
        for (int r = 1; r < f->msgflx->rows(); ++r)
            grid << QStringList{f->msgflx->text_matrix(r, 0), f->msgflx->text_matrix(r, 1), f->msgflx->text_matrix(r, 2),
                                f->msgflx->text_matrix(r, 3), f->msgflx->text_matrix(r, 4)}
                        .join("|");
        QCOMPARE(grid, (QStringList{"1|Anil|1000.00|50.00|1", "2|Bhima|15000.00|750.00|1",
                                    "3|Ganesh Ginning|1200.00|24.00|2", "4|Hari Ginning|00.00|04.00|2"}));
        f->msgflx->set_row(3);
        f->msgflx->set_col(1);
        QCOMPARE(f->msgflx->cell_back_color(), QColor(253, 234, 218));
        QCOMPARE(stamp(anil), QString("01-06-2016 30-06-2016"));
        QCOMPARE(stamp(bhima), QString("01-04-2016 30-06-2016"));
        QCOMPARE(stamp(chetan), QString("01-04-2016 30-06-2016"));  // from the May list
        QCOMPARE(count("head_master", "hd_id = ? AND tds_print_date IS NOT NULL", {ganesh}), 0);

        // The prints write the list with the boxes' period; "Print List" with the kinds.
        f->cmd_print_list->click();
        f->cmd_save->click();
        QCOMPARE(ui::seam().reports.size(), size_t(2));
        QCOMPARE(ui::seam().reports[0].name, QString("tds_report_list"));
        QCOMPARE(ui::seam().reports[1].name, QString("tds_register"));
        QVERIFY(ui::seam().reports[1].text.contains("Hari Ginning"));
        QCOMPARE(count("tmp_mnth_tds", "tp IS NULL AND fdt = ? AND tdt = ?", {day("01-06-2016"), day("30-06-2016")}), 4);
        QCOMPARE(c().scalar("SELECT SUM(tds) FROM tmp_mnth_tds").toLongLong(), Money(828).to_db());
        f->cmd_print_list->click();
        QCOMPARE(count("tmp_mnth_tds", "tp = 2"), 2);
        // Its grand total adds up the amounts as well as the TDS.
        const QString list = ui::seam().reports.back().text;
        const qsizetype total = list.indexOf("Grand Total");
        QVERIFY2(total >= 0, qPrintable(list));
        const QString total_line = list.mid(total, list.indexOf('\n', total) - total);
        QVERIFY2(total_line.contains("17,200.00") && total_line.contains("828.00"), qPrintable(total_line));

        // A period without TDS leaves the headings and the frame; an invalid date is refused.
        type_date(f->txt_fr_dt, "01012017");
        type_date(f->txt_to_Dt, "31012017");
        QCOMPARE(f->msgflx->rows(), 1);
        QVERIFY(f->Frame1->isVisible());
        f->txt_fr_dt->clear();
        key(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(ui::seam().last()->text, QString("Enter Valid Date"));

        // "& Re Run TDS" and back: the list stands as it was.
        f->cmb_mnth->setCurrentIndex(2);
        emit f->cmb_mnth->activated(2);
        f->cmd_tds->click();
        QVERIFY(!f->isVisible());
        auto* master = forms::find<frm_commission_master>();
        QVERIFY(master && master->isVisible());
        key(master->Frame1->List1, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QCOMPARE(f->msgflx->rows(), 5);
    }
};

QTEST_MAIN(TstTdsForms)
#include "tst_tds_forms.moc"
