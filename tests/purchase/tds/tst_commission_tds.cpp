#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_double_TDS.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/grid.h"
#include "screens/purchase/tds/commission_tds_panel.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/posted_bills/mdl_posted_bill.h"
#include "purchase/posted_bills/posted_bill_seed.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTest>
#include <limits>

using seed::d;
using seed::rs;

// TDS on the agents' commission: the save's rule (the first TDS on the running total at the
// threshold, then every commission by itself), the commissions a run finds after the agent's
// position, the postings of several days, cancel and re-post, and the main menu's panel.
class TstCommissionTds : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 agent = 0;
    qint64 item = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // The deductions: "date|amount|bill|particulars" of each TDS credit (after row `after`),
    // checked against its agent debit: the same amount, date, particulars and voucher, and
    // the same bill, or with `agent_half_unfiled` (the processing form's) none.
    QStringList deductions(bool agent_half_unfiled = false, qint64 after = 0)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM cash_book WHERE is_commission_tds = 1 AND credit IS NOT NULL"
                                          " AND sr_no > ? ORDER BY sr_no",
                                          {after})) {
            db::Params twin{agent, r.money("credit"), r.date("tr_dt"), r.text("prt"), r.i64("q_id")};
            if (!agent_half_unfiled) twin.push_back(r.i64("p_bl_no"));
            const qint64 twins = count("cash_book", "is_commission_tds = 1 AND hd_id = ? AND debit = ? AND tr_dt = ?"
                                                    " AND prt = ? AND q_id = ? AND p_bl_no " +
                                                        QString(agent_half_unfiled ? "IS NULL" : "= ?"),
                                       twin);
            out << QString("%1|%2|%3|%4%5")
                       .arg(r.date("tr_dt").toString("dd-MM-yyyy"), r.money("credit").to_string(2))
                       .arg(r.i64("p_bl_no"))
                       .arg(r.text("prt"), twins == 1 ? "" : " (no agent row)");
        }
        return out;
    }
    // The journal and the accounts' TDS marks, row by row (sr_no aside). A voucher taken
    // after `vouchers_before` goes by its place among those taken since (a run that was
    // rolled back took ids that are not given out again on every backend), and those
    // vouchers are listed with their dates.
    QStringList books(qint64 vouchers_before = std::numeric_limits<qint64>::max())
    {
        const qint64 first =
            c().scalar("SELECT COALESCE(MIN(id), 0) FROM qntr_master WHERE id > ?", {vouchers_before}).toLongLong();
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM cash_book")) {
            QStringList values;
            for (const QString& n : r.names()) {
                if (n.compare("sr_no", Qt::CaseInsensitive) == 0) continue;
                QString v = r.is_null(n) ? QString("NULL") : r.value(n).toString();
                if (n.compare("q_id", Qt::CaseInsensitive) == 0 && !r.is_null(n) && r.i64(n) > vouchers_before)
                    v = QString("new %1").arg(r.i64(n) - first);
                values << n + "=" + v;
            }
            out << values.join(' ');
        }
        for (const db::Row& r : c().query("SELECT hd_id, tds_start_date, is_cancelled FROM head_master"))
            out << QString("account %1 start %2 mark %3")
                       .arg(r.i64("hd_id"))
                       .arg(r.date("tds_start_date").toString(Qt::ISODate), r.text("is_cancelled"));
        for (const db::Row& r : c().query("SELECT id, tr_dt FROM qntr_master WHERE id > ?", {vouchers_before}))
            out << QString("voucher new %1 of %2").arg(r.i64("id") - first).arg(r.date("tr_dt").toString(Qt::ISODate));
        out.sort();
        return out;
    }
    static QStringList table_text(const CommissionTable& t)
    {
        QStringList out;
        for (const CommissionRow& r : t)
            out << QString("%1 %2 %3 %4 %5 %6")
                       .arg(r.tr_dt.toString("dd-MM"), r.commission.to_string(2), r.running_total.to_string(2))
                       .arg(r.p_bl_no)
                       .arg(r.agents_bill_number, r.hd_nm);
        return out;
    }
    QDate start_date()
    {
        return c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent})->date("tds_start_date");
    }
    // A posted bill of the agent: its credit row carrying the commission.
    void posted_bill(const QDate& day, qint64 bill, Money commission, const QString& own_bill = "",
                     std::optional<Money> in_master = std::nullopt)
    {
        seed::credit(day, agent, commission.times_int(50) + Money(1), 0,
                     {{"p_bl_no", bill}, {"ddl_tp", 1},
                      {"commission", in_master ? db::Param() : db::Param(commission)}});
        if (in_master)
            c().insert_row("commission_master",
                           {{"fid", fx->fid}, {"hd_id", agent}, {"tr_dt", day}, {"p_bl_no", bill}, {"cmn_amt", *in_master}});
        if (!own_bill.isEmpty())
            seed::lot(agent, day, item, bill, Money(1), 1, {{"purchase_bill_number", bill}, {"agents_bill_number", own_bill}});
    }
    // The vouchers whose debits and credits differ.
    QStringList unbalanced_vouchers()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT q_id, SUM(COALESCE(credit, 0)) AS cr, SUM(COALESCE(debit, 0)) AS dr"
                                          " FROM cash_book GROUP BY q_id"))
            if (r.money("cr") != r.money("dr")) out << QString("voucher %1").arg(r.i64("q_id"));
        return out;
    }
    // A double click on the agent in the TDS processing form.
    TdsRun processing_form_run(qint64 of_agent = 0)
    {
        TdsRun run;
        run.route = TdsRoute::panel;
        run.processing_form = true;
        run.fid = fx->fid;
        run.agent = of_agent > 0 ? of_agent : agent;
        run.year_from = session().year_from;
        run.year_to = session().year_to;
        run.voucher_date = QDate::currentDate();
        return run;
    }
    TdsRun posting_run(qint64 bill_in_progress)
    {
        TdsRun run;
        run.fid = fx->fid;
        run.agent = agent;
        run.year_from = session().year_from;
        run.year_to = session().year_to;
        run.bill_in_progress = bill_in_progress;
        run.voucher_id = c().insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 7, 1)}, "id");
        return run;
    }
    // The agent's lots of a day at Rerovo, whose commission is 2 % of their value.
    void day_of_lots(const QDate& day, qint64 it, Money value, const QString& own_bill)
    {
        purchase_seed::weighed_lot(agent, day, it, 10, 1000, value.divided_by(10, 4, Money::Rounding::HalfEven), own_bill);
    }
    int post_day(const QDate& day, qint64 it, const QString& item_name, bool tds = true)
    {
        int posted = 0;
        for (const ListBill& bill : purchase_seed::day_bills(day, it))
            if (post_list_bill(session_books().on(c()), purchase_seed::posting_day(day, it, item_name, tds), bill, PostRoute::post_amounts))
                ++posted;
        return posted;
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
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg"});
        agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        session().firm_is_tds = true;
        session().current_user_id = 3;
    }
    void cleanup() { forms::unload_all(); }

    void save_at_posting_data()
    {
        QTest::addColumn<QString>("rows");  // "dd-mm-yyyy commission bill own-bill", one a ";"
        QTest::addColumn<bool>("charged");  // the agent had a TDS debit before
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("start");

        QTest::newRow("May 2016: first on 5500, then 800 by itself")
            << "03-05-2016 3000 11 101;10-05-2016 2500 12 102;20-05-2016 800 13 152" << false
            << QStringList{"10-05-2016|550.00|99|First Time TDS for Commission 5500.00",
                           "20-05-2016|80.00|13|TDS for Commission 800.00-Bill No 152"}
            << "20-05-2016";
        QTest::newRow("after May 2016 nothing below 15000")
            << "03-06-2016 3000 11 1;10-06-2016 2500 12 2;20-06-2016 800 13 3" << false << QStringList{} << "";
        QTest::newRow("after May 2016: first on 16000")
            << "03-07-2016 10000 11 1;10-07-2016 6000 12 2" << false
            << QStringList{"10-07-2016|800.00|99|First Time TDS for Commission 16000.00"} << "10-07-2016";
        QTest::newRow("6000, 7000, 4000: first on 17000")
            << "03-07-2016 6000 11 1;10-07-2016 7000 12 2;11-07-2016 4000 13 3" << false
            << QStringList{"11-07-2016|850.00|99|First Time TDS for Commission 17000.00"} << "11-07-2016";
        QTest::newRow("exactly 5000 on 31-05-2016 is charged")
            << "31-05-2016 5000 11 1" << false
            << QStringList{"31-05-2016|500.00|99|First Time TDS for Commission 5000.00"} << "31-05-2016";
        QTest::newRow("5000 on 01-06-2016 is not") << "01-06-2016 5000 11 1" << false << QStringList{} << "";
        QTest::newRow("5005 at 10 %: 500.5 goes to 500")
            << "30-05-2016 5005 11 1" << false
            << QStringList{"30-05-2016|500.00|99|First Time TDS for Commission 5005.00"} << "30-05-2016";
        QTest::newRow("each row by its own date")
            << "31-05-2016 5000 11 1;01-06-2016 1000 12 7" << false
            << QStringList{"31-05-2016|500.00|99|First Time TDS for Commission 5000.00",
                           "01-06-2016|50.00|12|TDS for Commission 1000.00-Bill No 7"}
            << "01-06-2016";
        QTest::newRow("charged before: every row, halves to the even rupee")
            << "03-07-2016 2250 21 5;04-07-2016 2270 22 6" << true
            << QStringList{"03-07-2016|112.00|21|TDS for Commission 2250.00-Bill No 5",
                           "04-07-2016|114.00|22|TDS for Commission 2270.00-Bill No 6"}
            << "04-07-2016";
        QTest::newRow("charged before, no own bill number")
            << "03-07-2016 100 21 -" << true << QStringList{"03-07-2016|5.00|21|TDS for Commission 100.00-Bill No "}
            << "03-07-2016";
        QTest::newRow("a deduction of 0 rupees writes nothing")
            << "03-07-2016 5 21 1" << true << QStringList{} << "";
    }

    void save_at_posting()
    {
        QFETCH(QString, rows);
        QFETCH(bool, charged);
        QFETCH(QStringList, written);
        QFETCH(QString, start);
        const qint64 tds_account = seed::account("TDS On Commission", 3, 24);
        if (charged) {
            // An earlier deduction, of another year's work, outside this table.
            seed::voucher(QDate(2016, 4, 2), 0, {{tds_account, Money(10)}, {agent, Money(-10)}}, {{"is_commission_tds", 1}});
            c().exec("DELETE FROM cash_book WHERE credit IS NOT NULL");
        }
        CommissionTable table;
        for (const QString& spec : rows.split(';')) {
            const QStringList p = spec.split(' ');
            CommissionRow r;
            r.tr_dt = QDate::fromString(p[0], "dd-MM-yyyy");
            r.commission = Money::from_text(p[1]);
            r.p_bl_no = p[2].toLongLong();
            r.agents_bill_number = p[3] == "-" ? QString() : " " + p[3] + " ";
            table.push_back(r);
        }
        fill_running_totals(table);
        const TdsRun run = posting_run(99);
        QCOMPARE(cmd_tds_Save(session_books().on(c()), run, table).deductions, int(written.size()));
        QCOMPARE(deductions(), written);
        QCOMPARE(count("cash_book", "is_commission_tds = 1 AND credit IS NOT NULL AND q_id <> ?", {run.voucher_id}), 0);
        QCOMPARE(start_date().toString("dd-MM-yyyy"), start);
        QCOMPARE(count("head_master", "hd_nm = ?", {"TDS On Commission"}), 1);
    }

    // The commissions of the agent's posted bills: from the bill's credit row, else from
    // commission_master; above 0 only; by date and bill; after the agent's position.
    void commissions_of_the_agent()
    {
        const qint64 other = seed::account("Other Agent", 1, 21, "Rerovo");
        posted_bill(d(4, 10), 3, Money(700), "71");
        posted_bill(d(4, 10), 2, Money(300));
        posted_bill(d(4, 5), 5, Money(0), "", Money(250));  // posted by the older route
        posted_bill(d(4, 12), 6, Money(0));                 // no commission
        posted_bill(QDate(2017, 3, 30), 7, Money(900));     // before the year
        seed::credit(d(4, 11), other, Money(900), 0, {{"p_bl_no", 8}, {"commission", Money(50)}});
        // TDS rows of the agent are no commissions.
        seed::debit(d(4, 10), agent, Money(20), 0, {{"p_bl_no", 3}, {"is_commission_tds", 1}});
        // Another firm's lot with the same bill number tells nothing.
        const qint64 other_firm = fx->add_firm("Other Traders", "Hubli", false);
        seed::lot(agent, d(4, 10), item, 1, Money(1), 1, {{"purchase_bill_number", 2}, {"agents_bill_number", "X"}},
                  other_firm);

        const auto text = &TstCommissionTds::table_text;
        QCOMPARE(text(GET_COMMISSION_AMOUNT(c(), session().year_from, session().year_to, agent, fx->fid)),
                 (QStringList{"05-04 250.00 250.00 5  Ravi Traders", "10-04 300.00 550.00 2  Ravi Traders",
                              "10-04 700.00 1250.00 3 71 Ravi Traders"}));
        // After the 10th with TDS on bill 2: bill 3 of the same day is still to be taxed.
        seed::debit(d(4, 10), agent, Money(15), 0, {{"p_bl_no", 2}, {"is_commission_tds", 1}});
        c().exec("DELETE FROM cash_book WHERE p_bl_no = 3 AND is_commission_tds = 1");
        QCOMPARE(text(GET_COMMISSIONS_AFTER_START_DATE(c(), d(4, 10), agent, fx->fid)),
                 (QStringList{"10-04 700.00 700.00 3 71 Ravi Traders"}));
        QCOMPARE(int(GET_COMMISSIONS_AFTER_START_DATE(c(), d(4, 11), agent, fx->fid).size()), 0);
    }

    // A TDS firm posting an agent's bills over several days, with a second bill on the day
    // of the first TDS; then the last day cancelled and posted again gives the same TDS.
    void posting_over_days_then_cancel_and_post_again()
    {
        const qint64 cotton = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Cotton"}, "it_id");
        const QDate d1(2017, 6, 27), d2(2017, 6, 28), d3(2017, 6, 29);
        for (const QDate& day : {d1, d2, d3})
            for (qint64 it : {item, cotton})
                c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", it}, {"tr_dt", day}, {"cmn", Money(2)}});
        day_of_lots(d1, item, Money(500000), "1");   // commission 10000
        day_of_lots(d2, item, Money(300000), "2");   // 6000: the year reaches 16000
        day_of_lots(d3, item, Money(50000), "3");    // 1000
        day_of_lots(d3, cotton, Money(100000), "3"); // 2000, the same day's second bill

        QCOMPARE(post_day(d1, item, "Dry Chillies"), 1);
        QCOMPARE(deductions(), QStringList{});
        QCOMPARE(post_day(d2, item, "Dry Chillies"), 1);
        QCOMPARE(post_day(d3, item, "Dry Chillies"), 1);
        QCOMPARE(post_day(d3, cotton, "Cotton"), 1);
        const QStringList expected{"28-06-2017|800.00|2|First Time TDS for Commission 16000.00",
                                   "29-06-2017|50.00|3|TDS for Commission 1000.00-Bill No 3",
                                   "29-06-2017|100.00|4|TDS for Commission 2000.00-Bill No 3"};
        QCOMPARE(deductions(), expected);
        QCOMPARE(start_date(), d3);
        // Each deduction is in the voucher of the bill that was being posted.
        QCOMPARE(count("cash_book", "is_commission_tds = 1 AND q_id NOT IN (SELECT q_id FROM cash_book"
                                    " WHERE ddl_tp = 1 AND p_bl_no = cash_book.p_bl_no)"),
                 0);
        QCOMPARE(count("cash_book", "is_commission_tds = 1 AND (credit = 0 OR debit = 0)"), 0);
        // Another run for the agent finds nothing left to tax.
        QCOMPARE(Run_Tds(session_books().on(c()), posting_run(9)).deductions, 0);

        // The last day's postings taken back and posted again.
        cancel_posting_of_date(c(), fx->fid, d3, 3);
        QVERIFY(c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent})->is_null("tds_start_date"));
        QCOMPARE(deductions(), QStringList{});
        QCOMPARE(post_day(d3, item, "Dry Chillies"), 1);
        QCOMPARE(post_day(d3, cotton, "Cotton"), 1);
        // The same deductions; the bills have taken the freed numbers again.
        QCOMPARE(deductions(), (QStringList{"28-06-2017|800.00|3|First Time TDS for Commission 16000.00",
                                            "29-06-2017|50.00|3|TDS for Commission 1000.00-Bill No 3",
                                            "29-06-2017|100.00|4|TDS for Commission 2000.00-Bill No 3"}));
        QCOMPARE(start_date(), d3);

        // A firm that does not deduct TDS posts no deduction.
        c().exec("UPDATE daily_entry_master SET purchase_bill_number = NULL WHERE tranct_date = ?", {d3});
        c().exec("DELETE FROM cash_book WHERE tr_dt = ?", {d3});
        const qint64 before = count("cash_book", "is_commission_tds = 1");
        QCOMPARE(post_day(d3, item, "Dry Chillies", false), 1);
        QCOMPARE(count("cash_book", "is_commission_tds = 1"), before);
    }

    // A bill's posting works its agent's TDS out from the commissions read before the bill's
    // rows are written and the bill's own part: the journal and the accounts come out as
    // posting the bill and then running the agent's TDS over the journal leaves them, row
    // for row; the bill's own commission is neither counted twice nor missed.
    void a_bill_s_tds_is_the_journal_s_data()
    {
        // "dd-mm-yyyy value item" (the commission is 2 % of the value; from June 2016 the first
        // TDS waits for 15000), the bills posted before with a ";" between, then the bill posted.
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<bool>("start_cleared");  // the agent's TDS start date cleared, its deductions left
        QTest::addColumn<int>("deductions");

        QTest::newRow("under the threshold") << "" << "05-06-2017 500000 chillies" << false << 0;
        QTest::newRow("crossing it alone") << "" << "05-06-2017 800000 chillies" << false << 1;
        QTest::newRow("crossing it") << "05-06-2017 500000 chillies" << "10-06-2017 300000 chillies" << false << 1;
        QTest::newRow("over it") << "05-06-2017 500000 chillies;10-06-2017 300000 chillies"
                                 << "20-06-2017 50000 chillies" << false << 1;
        QTest::newRow("two bills of one agent on one day")
            << "05-06-2017 500000 chillies;10-06-2017 300000 chillies;20-06-2017 50000 chillies"
            << "20-06-2017 100000 cotton" << false << 1;
        QTest::newRow("the second bill of the day that crossed it")
            << "05-06-2017 700000 chillies;10-06-2017 50000 chillies" << "10-06-2017 100000 cotton" << false << 1;
        QTest::newRow("dated before the agent's start date")
            << "05-06-2017 500000 chillies;10-06-2017 300000 chillies" << "07-06-2017 100000 cotton" << false << 0;
        QTest::newRow("the start date taken back, the deductions left")
            << "05-06-2017 500000 chillies;10-06-2017 300000 chillies" << "20-06-2017 50000 chillies" << true << 2;
    }
    void a_bill_s_tds_is_the_journal_s()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, bill);
        QFETCH(bool, start_cleared);
        QFETCH(int, deductions);
        const qint64 cotton = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Cotton"}, "it_id");
        // The accounts a posting makes on first use are there before: a posting rolled back
        // takes no account ids away from the one compared with it.
        QStringList accounts = purchase_journal_account_names();
        accounts << item_purchase_account("Dry Chillies") << item_purchase_account("Cotton")
                 << commission_tds_account_name();
        for (const QString& name : accounts) find_or_create_head(c(), fx->fid, name, 3, 24);
        struct Posted {
            QDate day;
            qint64 it = 0;
            QString name;
        };
        int own = 0;
        const auto lots_of = [&](const QString& spec) {
            const QStringList p = spec.split(' ');
            Posted b{QDate::fromString(p[0], "dd-MM-yyyy"), p[2] == "cotton" ? cotton : item,
                     p[2] == "cotton" ? "Cotton" : "Dry Chillies"};
            if (!count("rate_master", "it_id = ? AND tr_dt = ?", {b.it, b.day}))
                c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", b.it}, {"tr_dt", b.day}, {"cmn", Money(2)}});
            day_of_lots(b.day, b.it, Money::from_text(p[1]), QString::number(++own));
            return b;
        };
        if (!earlier.isEmpty())
            for (const QString& spec : earlier.split(';')) {
                const Posted b = lots_of(spec);
                QCOMPARE(post_day(b.day, b.it, b.name), 1);
            }
        if (start_cleared) {
            QVERIFY(count("cash_book", "is_commission_tds = 1") > 0);
            c().exec("UPDATE head_master SET tds_start_date = NULL WHERE hd_id = ?", {agent});
        }
        const Posted b = lots_of(bill);
        const std::vector<ListBill> list = purchase_seed::day_bills(b.day, b.it);
        QCOMPARE(int(list.size()), 1);

        // The bill posted, then the agent's TDS run over the journal that holds its rows.
        const qint64 vouchers_before = c().scalar("SELECT COALESCE(MAX(id), 0) FROM qntr_master").toLongLong();
        QStringList expected;
        {
            db::Transaction tx(c());
            const auto posted = post_list_bill(session_books().on(c()), purchase_seed::posting_day(b.day, b.it, b.name, false), list[0],
                                               PostRoute::post_amounts);
            QVERIFY(posted);
            QCOMPARE(run_bill_tds(session_books().on(c()), fx->fid, agent, session().year_from, session().year_to, posted->p_bl_no, posted->q_id),
                     deductions);
            expected = books(vouchers_before);
            tx.rollback();
        }
        const auto posted = post_list_bill(session_books().on(c()), purchase_seed::posting_day(b.day, b.it, b.name, true), list[0],
                                           PostRoute::post_amounts);
        QVERIFY(posted);
        QCOMPARE(posted->tds_deductions, deductions);
        QCOMPARE(books(vouchers_before), expected);
    }

    // A checked bill's save deducts no TDS, and a save again takes the agent's deductions
    // back and clears its start date; the TDS processing form then taxes each commission
    // once, whatever was saved, saved again or taxed before. Bills of 05-06, 10-06 and
    // 20-06-2017, each saved through the checking form's save on a TDS firm.
    void a_checked_bill_s_commission_is_taxed_once_data()
    {
        // The days' lot values (the commission is 2 %), ";" between; then the steps: "form"
        // the processing form run for the agent, "again N=V" the day's bill N saved again
        // with its lot's value V.
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("written");  // the deductions after them

        QTest::newRow("crossing the threshold")
            << "500000;300000" << "form" << QStringList{"10-06-2017|800.00|2|TDS for Commission 16000-Bill No 2"};
        QTest::newRow("and over it") << "500000;300000;50000" << "form"
                                     << QStringList{"10-06-2017|800.00|2|TDS for Commission 16000-Bill No 2",
                                                    "20-06-2017|50.00|73|TDS for Commission 1000-Bill No 73"};
        QTest::newRow("the first bill saved again")
            << "500000;300000" << "again 1=500000;form"
            << QStringList{"10-06-2017|800.00|2|TDS for Commission 16000-Bill No 2"};
        QTest::newRow("saved again after the form taxed it")
            << "500000;300000;50000" << "form;again 3=100000;form"
            << QStringList{"10-06-2017|800.00|2|TDS for Commission 16000-Bill No 2",
                           "20-06-2017|100.00|73|TDS for Commission 2000-Bill No 73"};
        QTest::newRow("the form run twice") << "500000;300000;50000" << "form;form"
                                            << QStringList{"10-06-2017|800.00|2|TDS for Commission 16000-Bill No 2",
                                                           "20-06-2017|50.00|73|TDS for Commission 1000-Bill No 73"};
    }
    void a_checked_bill_s_commission_is_taxed_once()
    {
        QFETCH(QString, values);
        QFETCH(QString, steps);
        QFETCH(QStringList, written);
        seed::clear_tables({"purchase_bill_number_master"});  // the bills numbered 1, 2, 3
        const QList<QDate> days{QDate(2017, 6, 5), QDate(2017, 6, 10), QDate(2017, 6, 20)};
        std::vector<qint64> lots;
        const auto save = [&](int i, bool again) {
            CheckBillRequest r;
            r.key = {days[i], fx->fid, agent, item};
            r.load = again ? CheckLoad::agents_bill : CheckLoad::paise_code;
            r.code = again ? QString::number(71 + i) : "0.00";
            r.place = "Rerovo";
            const CheckBill b = load_check_bill(session_books(), r);
            CheckedBillSave s = bill_save_of(b, check_bill_figures(b, initial_check_entries(b)));
            s.agents_bill_number = QString::number(71 + i);
            s.item_name = "Dry Chillies";
            s.year_from = session().year_from;
            s.year_to = session().year_to;
            s.user_id = session().current_user_id;
            const CheckedBillResult saved = save_checked_bill(session_books().on(c()), s);
            QCOMPARE(int(saved.kind), int(CheckedBillResult::saved));
            QCOMPARE(saved.tds_deductions, 0);
        };
        const QStringList v = values.split(';');
        for (int i = 0; i < v.size(); ++i) {
            // A lot of 100 bags of 100 kg at a rate of value / 100 a quintal.
            c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", days[i]}, {"cmn", Money(2)}});
            const qint64 code = seed::lot(agent, days[i], item, 1,
                                          Money::from_text(v[i]).divided_by(100, 4, Money::Rounding::HalfEven), 100,
                                          {{"paisa", Money(0)}});
            seed::bags(code, 100, seed::Bag::gunny, 100);
            lots.push_back(code);
            const qint64 before = count("cash_book", "is_commission_tds = 1");
            save(i, false);
            QCOMPARE(count("cash_book", "is_commission_tds = 1"), before);
        }
        for (const QString& step : steps.split(';')) {
            if (step == "form") {
                Run_Tds(session_books().on(c()), processing_form_run());
                continue;
            }
            const QStringList again = step.mid(6).split('=');
            const int i = again[0].toInt() - 1;
            c().exec("UPDATE daily_entry_master SET rate = ? WHERE lot_code = ?",
                     {Money::from_text(again[1]).divided_by(100, 4, Money::Rounding::HalfEven), lots[size_t(i)]});
            save(i, true);
            QCOMPARE(count("cash_book", "is_commission_tds = 1"), 0);
            QVERIFY(c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent})->is_null("tds_start_date"));
        }
        QCOMPARE(deductions(true), written);
        QCOMPARE(unbalanced_vouchers(), QStringList());
    }

    // The TDS processing form over bills posted through the day list: the first deduction
    // names and is filed under the purchase bill that reached the threshold, a later one
    // the agent's own bill number; the agent's half is filed under no bill; a commission the
    // agent's start date already covers is never taxed again, and the later bills of the
    // first deduction's day are taxed with it, once.
    void the_processing_form_s_deductions_data()
    {
        // The bills, "dd-mm-yyyy value item own-bill" (the commission is 2 % of the value),
        // ";" between; then what comes before the form: "tds" the bills posted by a firm
        // that deducts, "tds, first saved again" and the first bill then saved again on the
        // checked bill's screen.
        QTest::addColumn<QString>("bills");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("written");  // the form's: "date|amount|filed under|particulars"

        QTest::newRow("the purchase bill first, then the agent's own number")
            << "05-06-2017 500000 chillies 10801;10-06-2017 300000 chillies 10802;20-06-2017 50000 chillies 10901"
            << "" << QStringList{"10-06-2017|800.00|2|TDS for Commission 16000-Bill No 2",
                                 "20-06-2017|50.00|10901|TDS for Commission 1000-Bill No 10901"};
        QTest::newRow("an own number that begins with no digit is filed under 0")
            << "05-06-2017 800000 chillies 1;20-06-2017 50000 chillies A-17"
            << "" << QStringList{"05-06-2017|800.00|1|TDS for Commission 16000-Bill No 1",
                                 "20-06-2017|50.00|0|TDS for Commission 1000-Bill No A-17"};
        QTest::newRow("the first deduction's day's later bill goes with it")
            << "05-06-2017 500000 chillies 1;10-06-2017 300000 chillies 2;10-06-2017 100000 cotton 3"
            << "" << QStringList{"10-06-2017|800.00|2|TDS for Commission 16000-Bill No 2",
                                 "10-06-2017|100.00|3|TDS for Commission 2000-Bill No 3"};
        QTest::newRow("the start date's own bill, taxed at its posting")
            << "05-06-2017 500000 chillies 1;10-06-2017 300000 chillies 2" << "tds" << QStringList{};
        QTest::newRow("the start date's own bill, its first bill saved again")
            << "05-06-2017 500000 chillies 1;10-06-2017 300000 chillies 2" << "tds, first saved again" << QStringList{};
    }
    void the_processing_form_s_deductions()
    {
        QFETCH(QString, bills);
        QFETCH(QString, before);
        QFETCH(QStringList, written);
        const qint64 cotton = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Cotton"}, "it_id");
        const bool tds = before.startsWith("tds");
        session().firm_is_tds = tds;
        std::vector<qint64> numbers;
        for (const QString& spec : bills.split(';')) {
            const QStringList p = spec.split(' ');
            const QDate day = QDate::fromString(p[0], "dd-MM-yyyy");
            const qint64 it = p[2] == "cotton" ? cotton : item;
            c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", it}, {"tr_dt", day}, {"cmn", Money(2)}});
            day_of_lots(day, it, Money::from_text(p[1]), p[3]);
            QCOMPARE(post_day(day, it, p[2] == "cotton" ? "Cotton" : "Dry Chillies", tds), 1);
            numbers.push_back(c().scalar("SELECT MAX(p_bl_no) FROM cash_book").toLongLong());
        }
        if (tds) QCOMPARE(count("cash_book", "is_commission_tds = 1 AND debit IS NOT NULL"), 1);
        if (before.endsWith("first saved again")) {
            PostedBillRequest req;
            req.fid = fx->fid;
            req.p_bl_no = numbers[0];
            req.date = QDate(2017, 6, 5);
            req.agent = agent;
            req.rules = checked_bill_rules();
            const LoadedPostedBill b = load_posted_bill(session_books(), req);
            const DayBillSaveResult r =
                save_checked_agent_bill(session_books().on(c()), posted_bill_seed::save_of(b, b.key, "1"), numbers[0]);
            QCOMPARE(int(r.kind), int(DayBillSaveResult::saved));
            QCOMPARE(r.tds_deductions, 1);
        }
        const qint64 last_row = c().scalar("SELECT COALESCE(MAX(sr_no), 0) FROM cash_book").toLongLong();
        Run_Tds(session_books().on(c()), processing_form_run());
        QCOMPARE(deductions(true, last_row), written);
        QCOMPARE(unbalanced_vouchers(), QStringList());
        // Nothing is left to tax.
        QCOMPARE(Run_Tds(session_books().on(c()), processing_form_run()).deductions, 0);
    }

    // A deduction of the processing form is filed under the agent's own number, which may be
    // another bill's: what goes by that bill's number leaves the deduction whole, and taking
    // the agent's TDS back takes both its halves.
    void a_deduction_filed_apart_stays_whole()
    {
        const qint64 somu = seed::account("Somu Traders", 1, 21, "Rerovo");
        const QDate d1(2017, 6, 5), d2(2017, 6, 8), d3(2017, 6, 10);
        for (const QDate& day : {d1, d2, d3})
            c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"cmn", Money(2)}});
        day_of_lots(d1, item, Money(800000), "7");
        QCOMPARE(post_day(d1, item, "Dry Chillies", false), 1);  // bill 1
        const qint64 somu_lot = purchase_seed::weighed_lot(somu, d2, item, 10, 1000, Money(100), "4");
        QCOMPARE(post_day(d2, item, "Dry Chillies", false), 1);  // bill 2, Somu's
        day_of_lots(d3, item, Money(50000), "2");          // Ravi's own number 2
        QCOMPARE(post_day(d3, item, "Dry Chillies", false), 1);
        QCOMPARE(c().scalar("SELECT MAX(p_bl_no) FROM cash_book WHERE hd_id = ?", {somu}).toLongLong(), qint64(2));
        QCOMPARE(Run_Tds(session_books().on(c()), processing_form_run()).deductions, 2);
        const QStringList taxed{"05-06-2017|800.00|1|TDS for Commission 16000-Bill No 1",
                                "10-06-2017|50.00|2|TDS for Commission 1000-Bill No 2"};
        QCOMPARE(deductions(true), taxed);

        journal::move_bill_entries_to_date(session_books().on(c()), 2, QDate(2017, 6, 9));
        QCOMPARE(deductions(true), taxed);
        delete_posted_bill(session_books().on(c()), {d2, fx->fid, 3}, 2, somu, {somu_lot}, {false, session().year_from, session().year_to});
        QCOMPARE(count("cash_book", "hd_id = ?", {somu}), 0);
        QCOMPARE(deductions(true), taxed);
        QCOMPARE(unbalanced_vouchers(), QStringList());
        clean_double_tds_on(c(), agent, fx->fid);
        QCOMPARE(count("cash_book", "is_commission_tds = 1"), 0);
    }

    // Working the agent's year out again by the difference (a re-post) leaves the journal and
    // the accounts exactly as taking the TDS back and running it afresh does, row for row,
    // and writes only the deductions that change.
    void rework_leaves_the_rows_of_a_full_rewrite_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("deductions");
        QTest::addColumn<int>("new_rows");  // journal rows the rework inserts

        QTest::newRow("nothing changed") << "" << 3 << 0;
        QTest::newRow("one bill's amount changed") << "amount" << 3 << 2;
        QTest::newRow("a bill removed") << "removed" << 2 << 0;
        QTest::newRow("threshold crossed a bill later") << "crossed" << 2 << 2;
        QTest::newRow("another agent's deduction left behind by a deleted bill") << "orphan" << 3 << 0;
    }
    void rework_leaves_the_rows_of_a_full_rewrite()
    {
        QFETCH(QString, change);
        QFETCH(int, deductions);
        QFETCH(int, new_rows);
        const qint64 tds_account = seed::account("TDS On Commission", 3, 24);
        // 10000 + 6000 reach 15000 on 10-06-2017 (first TDS 800), then 50 and 100 by themselves.
        posted_bill(QDate(2017, 6, 5), 11, Money(10000), "1");
        posted_bill(QDate(2017, 6, 10), 12, Money(6000), "2");
        posted_bill(QDate(2017, 6, 20), 13, Money(1000), "3");
        posted_bill(QDate(2017, 7, 1), 14, Money(2000), "4");
        const auto voucher = [&] { return c().insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 7, 1)}, "id"); };
        const auto full_rewrite = [&](qint64 q_id) {
            clean_double_tds_on(c(), agent, fx->fid);
            return run_bill_tds(session_books().on(c()), fx->fid, agent, session().year_from, session().year_to, 14, q_id);
        };
        session().current_user_id = 2;
        QCOMPARE(full_rewrite(voucher()), 3);
        session().current_user_id = 3;

        if (change == "amount")
            c().exec("UPDATE cash_book SET commission = ? WHERE p_bl_no = 14 AND is_commission_tds IS NULL", {Money(3000)});
        if (change == "removed") c().exec("DELETE FROM cash_book WHERE p_bl_no = 13 AND is_commission_tds IS NULL");
        if (change == "crossed")
            c().exec("UPDATE cash_book SET commission = ? WHERE p_bl_no = 12 AND is_commission_tds IS NULL", {Money(4000)});
        if (change == "orphan") {
            const qint64 other = seed::account("Other Agent", 1, 21, "Rerovo");
            seed::voucher(QDate(2017, 6, 7), 0, {{tds_account, Money(30)}, {other, Money(-30)}},
                          {{"is_commission_tds", 1}, {"p_bl_no", 77}, {"prt", "TDS for Commission 600.00-Bill No 9"}});
        }

        const qint64 q_id = voucher();
        QStringList expected;
        {
            db::Transaction tx(c());
            QCOMPARE(full_rewrite(q_id), deductions);
            expected = books();
            tx.rollback();
        }
        const qint64 last_row = c().scalar("SELECT MAX(sr_no) FROM cash_book").toLongLong();
        QCOMPARE(rework_bill_tds(session_books().on(c()), fx->fid, agent, session().year_from, session().year_to, 14, q_id), deductions);
        QCOMPARE(books(), expected);
        QCOMPARE(count("cash_book", "sr_no > ?", {last_row}), qint64(new_rows));
        QCOMPARE(count("cash_book", "is_commission_tds = 1 AND q_id <> ?", {q_id}), 0);
    }

    // The run for all agents works out by the difference what taking the listed agents' TDS
    // back and running Run_Tds for each in turn works out, and leaves the journal, the
    // accounts and the vouchers as that does, row for row, over a varied year: bills posted
    // day by day with their TDS; a bill posted without the commission on its credit, one
    // credited on two days, one after the year, one whose TDS comes to nothing, two bills
    // of a day; an agent below the threshold; a deduction of an agent outside the list, two
    // left behind by bills taken away and one without a voucher.
    void run_for_all_leaves_the_rows_of_a_full_rewrite_data()
    {
        QTest::addColumn<QString>("since");  // what happened after the bills were posted
        QTest::addColumn<int>("new_rows");   // journal rows the run inserts; -1: not counted

        QTest::newRow("the bills' own deductions") << "posted" << -1;
        QTest::newRow("run again, nothing changed") << "run" << 0;
        QTest::newRow("run again after a later commission changed") << "changed" << 2;
        QTest::newRow("run again after an early bill was taken away") << "removed" << -1;
        QTest::newRow("an agent listed twice") << "twice" << 0;
    }
    void run_for_all_leaves_the_rows_of_a_full_rewrite()
    {
        QFETCH(QString, since);
        QFETCH(int, new_rows);
        const qint64 tds_account = seed::account("TDS On Commission", 3, 24);
        const qint64 somu = seed::account("Somu Traders", 1, 21, "Rerovo");
        const qint64 mani = seed::account("Mani & Co", 1, 21, "Rerovo");
        const qint64 small = seed::account("Small Agent", 1, 21, "Rerovo");
        const qint64 outside = seed::account("Old Agent", 1, 21, "Byadgi");
        QRandomGenerator rng(1718);
        session().current_user_id = 2;
        for (int k = 0; k < 14; ++k) {
            const QDate day = d(4, 3).addDays(k * 25);
            purchase_seed::day_rates(item, day);
            for (const qint64 a : {agent, somu, mani})
                for (int lots = 1 + int(rng.bounded(2)); lots > 0; --lots)
                    purchase_seed::weighed_lot(a, day, item, 10, 500 + rng.bounded(1500), Money(3000 + rng.bounded(4000)),
                                               k % 3 ? QString("%1-%2").arg(k).arg(lots) : QString());
            purchase_seed::weighed_lot(small, day, item, 1, 100, Money(2000));
            QCOMPARE(post_day(day, item, "Dry Chillies"), 4);
        }
        const auto bill = [&](qint64 who, const QDate& day, qint64 no, std::optional<Money> commission,
                              std::optional<Money> in_master = std::nullopt) {
            seed::credit(day, who, Money(1000), 0, {{"p_bl_no", no}, {"ddl_tp", 1}, {"commission", commission}});
            if (in_master)
                c().insert_row("commission_master",
                               {{"fid", fx->fid}, {"hd_id", who}, {"tr_dt", day}, {"p_bl_no", no}, {"cmn_amt", *in_master}});
        };
        bill(agent, d(5, 20), 901, std::nullopt, Money(800));
        bill(agent, d(9, 2), 902, Money(500));
        bill(agent, d(9, 4), 902, Money(700));
        bill(somu, QDate(2018, 4, 5), 903, Money(1000));
        bill(somu, d(10, 10), 904, Money(5));
        bill(mani, d(11, 11), 905, Money(3000));
        bill(mani, d(11, 11), 906, Money(2500));
        const qint64 first_bill = c().scalar("SELECT MIN(p_bl_no) FROM cash_book WHERE ddl_tp = 1").toLongLong();
        seed::voucher(d(6, 6), 0, {{tds_account, Money(77)}, {outside, Money(-77)}},
                      {{"is_commission_tds", 1}, {"p_bl_no", first_bill}});
        seed::voucher(d(7, 7), 0, {{tds_account, Money(66)}, {agent, Money(-66)}},
                      {{"is_commission_tds", 1}, {"p_bl_no", 950}, {"prt", "TDS for Commission 1320-Bill No 950"}});
        seed::voucher(d(7, 8), 0, {{tds_account, Money(44)}, {outside, Money(-44)}}, {{"is_commission_tds", 1}, {"p_bl_no", 951}});
        const seed::Columns by_hand{{"is_commission_tds", 1}, {"p_bl_no", first_bill}, {"prt", "By hand"}};
        seed::credit(d(8, 8), tds_account, Money(55), 0, by_hand);
        seed::debit(d(8, 8), somu, Money(55), 0, by_hand);

        std::vector<qint64> agents;
        for (const CommissionAgent& a : commission_agents(c(), fx->fid, session().year_from, session().year_to)) agents.push_back(a.hd_id);
        QCOMPARE(int(agents.size()), 4);
        TdsRun run;
        run.route = TdsRoute::panel;
        run.fid = fx->fid;
        run.year_from = session().year_from;
        run.year_to = session().year_to;
        run.voucher_date = QDate::currentDate();
        run.processing_form = true;
        // The rule the agent-by-agent runs last walked with, as the panel's run gives it.
        std::optional<Money> walked_minimum, walked_rate;
        const auto full_rewrite = [&](const std::vector<qint64>& list, CommissionTable* last) {
            clean_double_tds_of(c(), list, fx->fid);
            int written = 0;
            for (const qint64 a : list) {
                TdsRun one = run;
                one.agent = a;
                const TdsRunResult r = Run_Tds(session_books().on(c()), one, last);
                written += r.deductions;
                if (r.tds_commission_minimum) {
                    walked_minimum = r.tds_commission_minimum;
                    walked_rate = r.tds_commission_rate;
                }
            }
            return written;
        };
        if (since != "posted") full_rewrite(agents, nullptr);
        session().current_user_id = 3;
        if (since == "changed")
            c().exec("UPDATE cash_book SET commission = commission + ? WHERE hd_id = ? AND ddl_tp = 1 AND p_bl_no ="
                     " (SELECT MAX(p_bl_no) FROM cash_book WHERE hd_id = ? AND ddl_tp = 1 AND p_bl_no < 900)",
                     {Money(100), agent, agent});
        if (since == "removed")
            c().exec("DELETE FROM cash_book WHERE p_bl_no = (SELECT MIN(p_bl_no) FROM cash_book WHERE hd_id = ? AND ddl_tp = 1)"
                     " AND COALESCE(is_commission_tds, 0) = 0",
                     {agent});
        if (since == "twice") agents.push_back(agent);

        const qint64 vouchers_before = c().scalar("SELECT COALESCE(MAX(id), 0) FROM qntr_master").toLongLong();
        QStringList expected;
        CommissionTable expected_last;
        int deductions = 0;
        Money minimum, rate;
        {
            db::Transaction tx(c());
            deductions = full_rewrite(agents, &expected_last);
            expected = books(vouchers_before);
            minimum = walked_minimum.value_or(Money());
            rate = walked_rate.value_or(Money());
            tx.rollback();
        }
        QVERIFY(deductions > 20);
        const qint64 last_row = c().scalar("SELECT MAX(sr_no) FROM cash_book").toLongLong();
        CommissionTable last;
        const TdsRunResult afresh = run_tds_afresh(session_books().on(c()), run, agents, &last);
        QCOMPARE(afresh.deductions, deductions);
        QCOMPARE(books(vouchers_before), expected);
        QCOMPARE(table_text(last), table_text(expected_last));
        QCOMPARE(afresh.tds_commission_minimum.value_or(Money()), minimum);
        QCOMPARE(afresh.tds_commission_rate.value_or(Money()), rate);
        if (new_rows >= 0) QCOMPARE(count("cash_book", "sr_no > ?", {last_row}), qint64(new_rows));
    }

    // The panel's save, row for row: the TDS rows it writes (their accounts, amounts,
    // particulars, bills and vouchers, a voucher taken since the save by its place), the
    // agents' start dates and the table it leaves the grid with. A first deduction moves the
    // agent's position and start date, and the later commissions are walked from there.
    void panel_save_s_rows_data()
    {
        QTest::addColumn<bool>("processing_form");
        // Before the save: "deduction" one of an earlier run, on 09-04 of bill 4; "nil" a TDS
        // row of nothing on 08-04 filed under bill 9, which the agent's position on that day
        // counts but its charge does not.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("table");

        QTest::newRow("the panel, a first deduction then the rest") << false << ""
            << QStringList{"tds 08-04 dr - cr 762.00 TDS for Commission 15230.5-Bill No 18 bill 2 new 0 tp 0 mark 1",
                "agent 08-04 dr 762.00 cr - TDS for Commission 15230.5-Bill No 18 bill 2 new 0 tp 0 mark 1",
                "tds 08-04 dr - cr 20.00 TDS for Commission 400-Bill No  bill 3 new 1 tp 0 mark 1",
                "agent 08-04 dr 20.00 cr - TDS for Commission 400-Bill No  bill 3 new 1 tp 0 mark 1",
                "tds 09-04 dr - cr 62.00 TDS for Commission 1234.56-Bill No  bill 4 new 2 tp 0 mark 1",
                "agent 09-04 dr 62.00 cr - TDS for Commission 1234.56-Bill No  bill 4 new 2 tp 0 mark 1",
                "tds 09-04 dr - cr 35.00 TDS for Commission 700-Bill No 19 bill 5 new 3 tp 0 mark 1",
                "agent 09-04 dr 35.00 cr - TDS for Commission 700-Bill No 19 bill 5 new 3 tp 0 mark 1",
                "tds 12-04 dr - cr 150.00 TDS for Commission 3000-Bill No 20 bill 6 new 4 tp 0 mark 1",
                "agent 12-04 dr 150.00 cr - TDS for Commission 3000-Bill No 20 bill 6 new 4 tp 0 mark 1",
                "start agent 12-04",
                "voucher new 0 today",
                "voucher new 1 today",
                "voucher new 2 today",
                "voucher new 3 today",
                "voucher new 4 today"}
            << QStringList{"08-04 400.00 400.00 3  Ravi Traders",
                "09-04 1234.56 1634.56 4  Ravi Traders",
                "09-04 700.00 2334.56 5 19 Ravi Traders",
                "12-04 3000.00 5334.56 6 20 Ravi Traders"};
        QTest::newRow("the processing form, a first deduction then the rest")
            << true << ""
            << QStringList{"tds 08-04 dr - cr 762.00 TDS for Commission 15230.5-Bill No 2 bill 2 new 0 tp 0 mark 1",
                "agent 08-04 dr 762.00 cr - TDS for Commission 15230.5-Bill No 2 bill - new 0 tp 0 mark 1",
                "tds 08-04 dr - cr 20.00 TDS for Commission 400-Bill No 3 bill 3 new 1 tp 0 mark 1",
                "agent 08-04 dr 20.00 cr - TDS for Commission 400-Bill No 3 bill - new 1 tp 0 mark 1",
                "tds 09-04 dr - cr 62.00 TDS for Commission 1234.56-Bill No 4 bill 4 new 2 tp 0 mark 1",
                "agent 09-04 dr 62.00 cr - TDS for Commission 1234.56-Bill No 4 bill - new 2 tp 0 mark 1",
                "tds 09-04 dr - cr 35.00 TDS for Commission 700-Bill No 19 bill 19 new 3 tp 0 mark 1",
                "agent 09-04 dr 35.00 cr - TDS for Commission 700-Bill No 19 bill - new 3 tp 0 mark 1",
                "tds 12-04 dr - cr 150.00 TDS for Commission 3000-Bill No 20 bill 20 new 4 tp 0 mark 1",
                "agent 12-04 dr 150.00 cr - TDS for Commission 3000-Bill No 20 bill - new 4 tp 0 mark 1",
                "start agent 12-04",
                "voucher new 0 today",
                "voucher new 1 today",
                "voucher new 2 today",
                "voucher new 3 today",
                "voucher new 4 today"}
            << QStringList{"09-04 1234.56 1234.56 4  Ravi Traders",
                "09-04 700.00 1934.56 5 19 Ravi Traders",
                "12-04 3000.00 4934.56 6 20 Ravi Traders"};
        QTest::newRow("the panel, a row of nothing on the first deduction's day") << false << "nil"
            << QStringList{"tds 08-04 dr - cr 0.00  bill 9 old tp 0 mark 1",
                "agent 08-04 dr 0.00 cr -  bill 9 old tp 0 mark 1",
                "tds 08-04 dr - cr 762.00 TDS for Commission 15230.5-Bill No 18 bill 2 new 0 tp 0 mark 1",
                "agent 08-04 dr 762.00 cr - TDS for Commission 15230.5-Bill No 18 bill 2 new 0 tp 0 mark 1",
                "tds 09-04 dr - cr 62.00 TDS for Commission 1234.56-Bill No  bill 4 new 1 tp 0 mark 1",
                "agent 09-04 dr 62.00 cr - TDS for Commission 1234.56-Bill No  bill 4 new 1 tp 0 mark 1",
                "tds 09-04 dr - cr 35.00 TDS for Commission 700-Bill No 19 bill 5 new 2 tp 0 mark 1",
                "agent 09-04 dr 35.00 cr - TDS for Commission 700-Bill No 19 bill 5 new 2 tp 0 mark 1",
                "tds 12-04 dr - cr 150.00 TDS for Commission 3000-Bill No 20 bill 6 new 3 tp 0 mark 1",
                "agent 12-04 dr 150.00 cr - TDS for Commission 3000-Bill No 20 bill 6 new 3 tp 0 mark 1",
                "start agent 12-04",
                "voucher new 0 today",
                "voucher new 1 today",
                "voucher new 2 today",
                "voucher new 3 today"}
            << QStringList{"09-04 1234.56 1234.56 4  Ravi Traders",
                "09-04 700.00 1934.56 5 19 Ravi Traders",
                "12-04 3000.00 4934.56 6 20 Ravi Traders"};
        QTest::newRow("the processing form, a row of nothing on the first deduction's day")
            << true << "nil"
            << QStringList{"tds 08-04 dr - cr 0.00  bill 9 old tp 0 mark 1",
                "agent 08-04 dr 0.00 cr -  bill 9 old tp 0 mark 1",
                "tds 08-04 dr - cr 762.00 TDS for Commission 15230.5-Bill No 2 bill 2 new 0 tp 0 mark 1",
                "agent 08-04 dr 762.00 cr - TDS for Commission 15230.5-Bill No 2 bill - new 0 tp 0 mark 1",
                "tds 08-04 dr - cr 20.00 TDS for Commission 400-Bill No 3 bill 3 new 1 tp 0 mark 1",
                "agent 08-04 dr 20.00 cr - TDS for Commission 400-Bill No 3 bill - new 1 tp 0 mark 1",
                "tds 09-04 dr - cr 62.00 TDS for Commission 1234.56-Bill No 4 bill 4 new 2 tp 0 mark 1",
                "agent 09-04 dr 62.00 cr - TDS for Commission 1234.56-Bill No 4 bill - new 2 tp 0 mark 1",
                "tds 09-04 dr - cr 35.00 TDS for Commission 700-Bill No 19 bill 19 new 3 tp 0 mark 1",
                "agent 09-04 dr 35.00 cr - TDS for Commission 700-Bill No 19 bill - new 3 tp 0 mark 1",
                "tds 12-04 dr - cr 150.00 TDS for Commission 3000-Bill No 20 bill 20 new 4 tp 0 mark 1",
                "agent 12-04 dr 150.00 cr - TDS for Commission 3000-Bill No 20 bill - new 4 tp 0 mark 1",
                "start agent 12-04",
                "voucher new 0 today",
                "voucher new 1 today",
                "voucher new 2 today",
                "voucher new 3 today",
                "voucher new 4 today"}
            << QStringList{"09-04 1234.56 1234.56 4  Ravi Traders",
                "09-04 700.00 1934.56 5 19 Ravi Traders",
                "12-04 3000.00 4934.56 6 20 Ravi Traders"};
        QTest::newRow("the panel, after an earlier deduction") << false << "deduction"
            << QStringList{"tds 09-04 dr - cr 62.00 TDS for Commission 1234.56-Bill No  bill 4 old tp 0 mark 1",
                "agent 09-04 dr 62.00 cr - TDS for Commission 1234.56-Bill No  bill 4 old tp 0 mark 1",
                "tds 09-04 dr - cr 35.00 TDS for Commission 700-Bill No 19 bill 5 new 0 tp 0 mark 1",
                "agent 09-04 dr 35.00 cr - TDS for Commission 700-Bill No 19 bill 5 new 0 tp 0 mark 1",
                "tds 12-04 dr - cr 150.00 TDS for Commission 3000-Bill No 20 bill 6 new 1 tp 0 mark 1",
                "agent 12-04 dr 150.00 cr - TDS for Commission 3000-Bill No 20 bill 6 new 1 tp 0 mark 1",
                "start agent 12-04",
                "voucher new 0 today",
                "voucher new 1 today"}
            << QStringList{"09-04 700.00 700.00 5 19 Ravi Traders",
                "12-04 3000.00 3700.00 6 20 Ravi Traders"};
        QTest::newRow("the processing form, after an earlier deduction")
            << true << "deduction"
            << QStringList{"tds 09-04 dr - cr 62.00 TDS for Commission 1234.56-Bill No  bill 4 old tp 0 mark 1",
                "agent 09-04 dr 62.00 cr - TDS for Commission 1234.56-Bill No  bill 4 old tp 0 mark 1",
                "tds 09-04 dr - cr 35.00 TDS for Commission 700-Bill No 19 bill 19 new 0 tp 0 mark 1",
                "agent 09-04 dr 35.00 cr - TDS for Commission 700-Bill No 19 bill - new 0 tp 0 mark 1",
                "tds 12-04 dr - cr 150.00 TDS for Commission 3000-Bill No 20 bill 20 new 1 tp 0 mark 1",
                "agent 12-04 dr 150.00 cr - TDS for Commission 3000-Bill No 20 bill - new 1 tp 0 mark 1",
                "start agent 12-04",
                "voucher new 0 today",
                "voucher new 1 today"}
            << QStringList{"09-04 700.00 700.00 5 19 Ravi Traders",
                "12-04 3000.00 3700.00 6 20 Ravi Traders"};
    }
    void panel_save_s_rows()
    {
        QFETCH(bool, processing_form);
        QFETCH(QString, before);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, table);
        const qint64 other = seed::account("Somu Traders", 1, 21, "Rerovo");
        posted_bill(d(4, 3), 1, Money(10000), "17");
        posted_bill(d(4, 8), 2, rs("5230.5"), "18");
        posted_bill(d(4, 8), 3, Money(400), "");
        posted_bill(d(4, 9), 4, rs("1234.56"), "");
        posted_bill(d(4, 9), 5, Money(700), "19");
        posted_bill(d(4, 12), 6, Money(3000), "20", Money(3000));
        seed::credit(d(4, 9), other, Money(900000), 0, {{"p_bl_no", 7}, {"ddl_tp", 1}, {"commission", Money(18000)}});
        const qint64 tds_account = seed::account("TDS On Commission", 3, 24);
        if (before == "nil") {
            const seed::Columns nil{{"is_commission_tds", 1}, {"p_bl_no", 9}};
            const qint64 q = seed::voucher(d(4, 8), 0, {{tds_account, Money()}}, nil);
            seed::debit(d(4, 8), agent, Money(), 0, {{"q_id", q}, {"is_commission_tds", 1}, {"p_bl_no", 9}});
        }
        if (before == "deduction") {
            seed::voucher(d(4, 9), 0, {{tds_account, Money(62)}, {agent, Money(-62)}},
                          {{"is_commission_tds", 1}, {"p_bl_no", 4}, {"prt", "TDS for Commission 1234.56-Bill No "}});
            c().exec("UPDATE head_master SET tds_start_date = ? WHERE hd_id = ?", {d(4, 9), agent});
        }
        const qint64 vouchers_before = c().scalar("SELECT COALESCE(MAX(id), 0) FROM qntr_master").toLongLong();
        const QDate voucher_date = QDate::currentDate();

        TdsRun run = processing_form_run();
        run.processing_form = processing_form;
        CommissionTable left;
        if (processing_form) {
            Run_Tds(session_books().on(c()), run, &left);
        } else {
            left = load_agent_commissions(c(), run);
            cmd_tds_Save(session_books().on(c()), run, left);
        }

        const qint64 first =
            c().scalar("SELECT COALESCE(MIN(id), 0) FROM qntr_master WHERE id > ?", {vouchers_before}).toLongLong();
        QStringList written;
        for (const db::Row& r : c().query("SELECT * FROM cash_book WHERE is_commission_tds IS NOT NULL ORDER BY sr_no")) {
            const qint64 hd = r.i64("hd_id");
            written << QString("%1 %2 dr %3 cr %4 %5 bill %6 %7 tp %8 mark %9")
                           .arg(hd == agent ? "agent" : hd == tds_account ? "tds" : QString::number(hd),
                                r.date("tr_dt").toString("dd-MM"),
                                r.is_null("debit") ? QString("-") : r.money("debit").to_string(2),
                                r.is_null("credit") ? QString("-") : r.money("credit").to_string(2), r.text("prt"),
                                r.is_null("p_bl_no") ? QString("-") : QString::number(r.i64("p_bl_no")),
                                r.i64("q_id") > vouchers_before ? QString("new %1").arg(r.i64("q_id") - first)
                                                                : QString("old"))
                           .arg(r.i64("entr_tp"))
                           .arg(r.i64("is_commission_tds"));
        }
        for (const db::Row& r : c().query("SELECT hd_id, tds_start_date FROM head_master ORDER BY hd_id"))
            if (!r.is_null("tds_start_date"))
                written << QString("start %1 %2")
                               .arg(r.i64("hd_id") == agent ? QString("agent") : QString::number(r.i64("hd_id")),
                                    r.date("tds_start_date").toString("dd-MM"));
        for (const db::Row& r : c().query("SELECT id, tr_dt FROM qntr_master WHERE id > ? ORDER BY id", {vouchers_before}))
            written << QString("voucher new %1 %2").arg(r.i64("id") - first).arg(r.date("tr_dt") == voucher_date ? "today" : "other");
        QCOMPARE(written, rows);
        QCOMPARE(table_text(left), table);
        QCOMPARE(count("head_master", "hd_nm = ?", {"TDS On Commission"}), 1);
    }

    // The main menu's panel: the agents by id, the first deduction on the running total and
    // the rest by themselves, a voucher each; a second Save writes nothing more.
    void panel_saves_once()
    {
        const qint64 namesake = seed::account("Ravi Traders", 1, 21, "Hubli");
        for (qint64 a : {agent, namesake}) seed::lot(a, d(4, 3), item, 1, Money(1), 1);
        posted_bill(d(4, 3), 1, Money(10000), "17");
        posted_bill(d(4, 8), 2, rs("5230.5"), "18");
        posted_bill(d(4, 9), 3, rs("1234.56"), "");
        posted_bill(d(4, 9), 4, Money(700), "19");

        CommissionTdsPanel panel;
        panel.prepare();
        panel.cmb_mnth->setCurrentIndex(9);
        panel.cmb_mnth_Click();
        QCOMPARE(panel.txt_fr_dt->text(), QString("01-01-2018"));
        QCOMPARE(panel.txt_to_Dt->text(), QString("31-01-2018"));
        QCOMPARE(panel.List1->count(), 2);
        int row = -1;
        for (int i = 0; i < panel.List1->count(); ++i)
            if (panel.List1->item(i)->data(Qt::UserRole).toLongLong() == agent) row = i;
        QVERIFY(row >= 0);
        panel.List1->setCurrentRow(row);
        panel.List1_DblClick();

        const QStringList expected{"08-04-2017|762.00|2|TDS for Commission 15230.5-Bill No 18",
                                   "09-04-2017|62.00|3|TDS for Commission 1234.56-Bill No ",
                                   "09-04-2017|35.00|4|TDS for Commission 700-Bill No 19"};
        QCOMPARE(deductions(), expected);
        QCOMPARE(start_date(), d(4, 9));
        QCOMPARE(c().scalar("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE is_commission_tds = 1").toLongLong(), 3);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM qntr_master WHERE tr_dt = ?", {QDate::currentDate()}).toLongLong(), 3);
        // The grid shows the reload after the first deduction.
        QCOMPARE(panel.msgflx_list->rows(), 3);

        panel.cmd_save_Click();
        panel.List1_DblClick();
        QCOMPARE(deductions(), expected);
        // The namesake was never taxed.
        QCOMPARE(count("cash_book", "hd_id = ? AND is_commission_tds = 1", {namesake}), 0);
    }
};

QTEST_MAIN(TstCommissionTds)
#include "tst_commission_tds.moc"
