#include "engine/app/session.h"
#include "purchase/purchase_seed.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

Q_DECLARE_METATYPE(PostRoute)

// The verification's save, the posting of an agent's bill of the day's list ("Post
// Amounts"), under a server that stops answering at each of its waits (see
// support/stalled_saves.h).
class TstPurchasePostingStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0;
    int agents = 0;
    const QDate day = QDate(2017, 6, 30);

    db::Connection& c() { return main_db(); }
    // A new agent's two lots of the day with his bill number, as the day's list shows them.
    ListBill bill_of_new_agent()
    {
        const qint64 agent = seed::account(QString("Agent %1").arg(++agents), 1, 21, "Rerovo");
        purchase_seed::weighed_lot(agent, day, item, 6, 600, Money(1000), "152");
        purchase_seed::weighed_lot(agent, day, item, 4, 400, Money(1000), "152");
        for (const ListBill& b : purchase_seed::day_bills(day, item))
            if (b.hd_id == agent) return b;
        return ListBill();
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
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "bill_wise_tds_master"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        purchase_seed::day_rates(item, day);
        session().current_user_id = 7;
        session().firm_is_tds = false;
    }

    void a_save_stalled_at_each_wait_data()
    {
        QTest::addColumn<bool>("tds");
        QTest::addColumn<PostRoute>("route");
        QTest::newRow("bill") << false << PostRoute::post_amounts;
        QTest::newRow("with the agent's TDS") << true << PostRoute::post_amounts;
        QTest::newRow("the range route") << false << PostRoute::range;
    }
    void a_save_stalled_at_each_wait()
    {
        QFETCH(bool, tds);
        QFETCH(PostRoute, route);
        stalled_saves::Routine r;
        r.tables = {"daily_entry_master", "cash_book", "qntr_master", "p_reg", "commission_master", "head_master"};
        // What the list hands its posting is read before it: the posting alone is timed.
        ListBill b;
        PostingDay on;
        r.prepare = [&] {
            b = bill_of_new_agent();
            on = purchase_seed::posting_day(day, item, "Dry Chillies", tds);
        };
        r.save = [&] {
            if (!post_list_bill(session_books().on(c()), on, b, route)) throw db::Error("the bill was passed over");
        };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // Every other copy's save of the firm waits while the number lock is held: the bill's
    // number, its lots' count, the agent's TDS state and commissions and its voucher id go
    // first, the lock with its rows, journal, deductions and COMMIT.
    void a_save_makes_few_round_trips_data() { a_save_stalled_at_each_wait_data(); }
    void a_save_makes_few_round_trips()
    {
        QFETCH(bool, tds);
        QFETCH(PostRoute, route);
        // A first bill makes the accounts a posting opens on first use.
        QVERIFY(post_list_bill(session_books().on(c()), purchase_seed::posting_day(day, item, "Dry Chillies", tds), bill_of_new_agent(), route));
        const ListBill b = bill_of_new_agent();
        const PostingDay on = purchase_seed::posting_day(day, item, "Dry Chillies", tds);
        const LockWaits w = lock_waits_of(c(), [&] { QVERIFY(post_list_bill(session_books().on(c()), on, b, route)); });
        qInfo("%llu round trips, the lock held for %llu", w.made, w.held);
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
    }
};

QTEST_MAIN(TstPurchasePostingStalls)
#include "tst_purchase_posting_stalls.moc"
