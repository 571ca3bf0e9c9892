#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

using seed::rs;

// The checked bill's save under a server that stops answering at each of its waits (see
// support/stalled_saves.h): a new bill, and a bill saved again (its earlier save taken back
// first).
class TstCheckBillStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0;
    int agents = 0;
    const QDate rd_day = QDate(2008, 12, 1);

    db::Connection& c() { return main_db(); }
    // A new agent's two lots of the day, 10 and 5 bags, one bag bought for a party.
    qint64 agent_with_lots()
    {
        const qint64 agent = seed::account(QString("Agent %1").arg(++agents), 1, 22, "Byadgi");
        const qint64 party = seed::account(QString("Buyer %1").arg(agents), 1, 22, "Byadgi");
        const qint64 l1 = seed::lot(agent, rd_day, item, 1, rs("2000.35"), 10, {{"type", 1}, {"paisa", Money(35)}});
        seed::bags(l1, 10, seed::Bag::gunny, 100);
        const qint64 l2 = seed::lot(agent, rd_day, item, 2, rs("1800.35"), 5, {{"type", 1}, {"paisa", Money(35)}});
        for (int i = 0; i < 5; ++i) seed::bag(l2, seed::Bag::gunny, i == 0 ? 112.5 : 100, i == 0 ? 1 : 0, {{"party_id", party}});
        return agent;
    }
    CheckBill load(qint64 agent, CheckLoad how = CheckLoad::paise_code, const QString& code = "0.35")
    {
        CheckBillRequest r;
        r.key = {rd_day, fx->fid, agent, item};
        r.load = how;
        r.code = code;
        r.place = "Byadgi";
        return load_check_bill(session_books(), r);
    }
    // The bill as the form reads its boxes for the save.
    CheckedBillSave save_of(const CheckBill& b, const QString& number)
    {
        CheckedBillSave s = bill_save_of(b, check_bill_figures(b, initial_check_entries(b)));
        s.agents_bill_number = number;
        s.item_name = "Dry Chillies";
        s.year_from = QDate(2008, 4, 1);
        s.year_to = QDate(2009, 3, 31);
        s.user_id = session().current_user_id;
        return s;
    }
    static void saved(const CheckedBillResult& r)
    {
        if (r.kind != CheckedBillResult::saved) throw db::Error(QString("refused: %1").arg(int(r.kind)));
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        if (const QString why = stalled_saves::cannot_stall(*fx); !why.isEmpty()) QSKIP(qPrintable(why));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "bill_wise_tds_master",
                            "purchase_bill_number_master", "rate_master", "hubli_rates", "trantype", "purpose_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        session().firm_is_tds = false;
        // The day's rates: commission 1.5 %, association fee 0.1 %, cess 1 %, VAT 4 %, packing
        // 2.00 and weighing fee 0.50 a bag, andgi hamali 1.00.
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", rd_day}, {"cmn", rs("1.5")},
                                       {"asf", rs("0.1")}, {"cess", Money(1)}, {"vat", Money(4)}, {"bagpkng", Money(2)},
                                       {"wtf", rs("0.50")}, {"ankhml", Money(1)}, {"bagkhml", Money(9)}});
    }

    void a_save_stalled_at_each_wait_data()
    {
        QTest::addColumn<bool>("again");
        QTest::addColumn<bool>("tds");  // a TDS firm: the agent's commissions read, its TDS worked out
        QTest::newRow("a new checked bill") << false << false;
        QTest::newRow("a checked bill saved again") << true << false;
        QTest::newRow("a new checked bill with TDS") << false << true;
        QTest::newRow("a checked bill with TDS saved again") << true << true;
    }
    void a_save_stalled_at_each_wait()
    {
        QFETCH(bool, again);
        QFETCH(bool, tds);
        session().firm_is_tds = tds;
        stalled_saves::Routine r;
        r.tables = {"daily_entry_master", "cash_book", "qntr_master", "p_reg", "commission_master",
                    "purchase_bill_number_master", "head_master"};
        // What the form hands its save is loaded before it: the save routine alone is timed.
        CheckedBillSave s;
        r.prepare = [&] {
            const qint64 agent = agent_with_lots();
            s = save_of(load(agent), "80");
            if (!again) return;
            saved(save_checked_bill(session_books().on(c()), s));
            s = save_of(load(agent, CheckLoad::agents_bill, "80"), "80");
        };
        r.save = [&] { saved(save_checked_bill(session_books().on(c()), s)); };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // Every other copy's save of the firm waits while the number lock is held: the bill's
    // first reads go first (the voucher id among them), the lock with its rows, journal and
    // COMMIT.
    void a_save_holds_the_number_lock_for_its_last_wait_data() { a_save_stalled_at_each_wait_data(); }
    void a_save_holds_the_number_lock_for_its_last_wait()
    {
        QFETCH(bool, again);
        QFETCH(bool, tds);
        session().firm_is_tds = tds;
        // A first bill makes the accounts a save opens on first use.
        saved(save_checked_bill(session_books().on(c()), save_of(load(agent_with_lots()), "70")));
        const qint64 agent = agent_with_lots();
        CheckedBillSave s = save_of(load(agent), "80");
        if (again) {
            saved(save_checked_bill(session_books().on(c()), s));
            s = save_of(load(agent, CheckLoad::agents_bill, "80"), "80");
        }
        const LockWaits w = lock_waits_of(c(), [&] { saved(save_checked_bill(session_books().on(c()), s)); });
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
    }
};

QTEST_MAIN(TstCheckBillStalls)
#include "tst_check_bill_stalls.moc"
