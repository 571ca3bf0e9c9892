#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

// The agent day bill's save under a server that stops answering at each of its waits
// (see support/stalled_saves.h).
class TstShowBillStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0;
    int agents = 0;
    const QDate day = QDate(2017, 6, 30);

    db::Connection& c() { return main_db(); }
    // The bill of a new agent's weighed lot as the form reads it: rows, totals and figures,
    // with a commission of which TDS is deducted (the save's TDS reads hold every wait of a
    // bill without TDS, and more).
    DayBillSave bill_of_new_agent(int lots = 1) { return bill_of(seed::account(QString("Agent %1").arg(++agents)), lots); }
    DayBillSave bill_of(qint64 agent, int lots)
    {
        for (int i = 0; i < lots; ++i) purchase_seed::weighed_lot(agent, day, item, 100, 10000, Money(10000), "", lot_rd);
        DayBillSave b = purchase_seed::day_bill_save({day, fx->fid, agent, item, lot_rd}, "15", "Dry Chillies");
        b.grand_total = Money(1020000);
        b.taxable_value = Money(1000000);
        b.commission = Money(20000);
        b.rate_vat = Money(2);
        b.firm_is_tds = true;
        return b;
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
                            "trantype", "purpose_master"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        session().firm_is_tds = false;
    }

    void a_save_stalled_at_each_wait()
    {
        stalled_saves::Routine r;
        r.tables = {"daily_entry_master", "cash_book", "qntr_master", "p_reg", "commission_master", "bill_wise_tds_master",
                    "head_master"};
        // What the form hands its save is read before it: the save routine alone is timed.
        DayBillSave b;
        r.prepare = [&] { b = bill_of_new_agent(); };
        r.save = [&] {
            const DayBillSaveResult saved = save_day_bill(session_books().on(c()), b);
            if (saved.kind != DayBillSaveResult::saved) throw db::Error(QString("refused: %1").arg(int(saved.kind)));
            if (saved.tds_deductions != 1) throw db::Error("TDS deducted otherwise");
        };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // The save waits on its server twice, whatever its lots: the number lock with the bill's
    // number, the agent's TDS state and commissions, the voucher id, the accounts and the
    // checks' reads; then the rows, the deductions and the rest with COMMIT.
    void a_save_makes_few_round_trips_data()
    {
        QTest::addColumn<int>("lots");
        QTest::addColumn<bool>("tds");
        QTest::addColumn<bool>("later");       // the agent's second bill of the day: a later TDS
        QTest::addColumn<int>("most_trips");
        QTest::newRow("one lot, first TDS") << 1 << true << false << 2;
        QTest::newRow("eight lots, first TDS") << 8 << true << false << 2;
        QTest::newRow("eight lots, later TDS") << 8 << true << true << 2;
        QTest::newRow("eight lots, no TDS") << 8 << false << false << 2;
    }
    void a_save_makes_few_round_trips()
    {
        QFETCH(int, lots);
        QFETCH(bool, tds);
        QFETCH(bool, later);
        QFETCH(int, most_trips);
        // A first save makes the accounts a save opens on first use.
        QCOMPARE(int(save_day_bill(session_books().on(c()), bill_of_new_agent()).kind), int(DayBillSaveResult::saved));
        DayBillSave b = bill_of_new_agent(lots);
        if (later) {
            QCOMPARE(save_day_bill(session_books().on(c()), b).tds_deductions, 1);
            b = bill_of(b.key.hd_id, lots);
        }
        b.firm_is_tds = tds;
        DayBillSaveResult saved;
        const LockWaits w = lock_waits_of(c(), [&] { saved = save_day_bill(session_books().on(c()), b); });
        QCOMPARE(int(saved.kind), int(DayBillSaveResult::saved));
        QCOMPARE(saved.tds_deductions, tds ? 1 : 0);
        // Every other copy's save of the firm waits while the number lock is held: it goes with
        // the rows and COMMIT, the save's last wait.
        QVERIFY2(held_once(w, quint64(most_trips)).isEmpty(), qPrintable(held_once(w, quint64(most_trips))));
    }
};

QTEST_MAIN(TstShowBillStalls)
#include "tst_show_bill_stalls.moc"
