#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/pca/mdl_pca_bill.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

using seed::rs;
using pca::Box;

// A PCA bill's save, new and again, under a server that stops answering at each of its
// waits (see support/stalled_saves.h), and the round trips it makes while other copies
// wait for the number lock.
class TstPcaBillStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, ravi = 0, buyer = 0;
    const QDate day = seed::d(6, 5);

    db::Connection& c() { return main_db(); }
    // A checked lot of Ravi bought for the buyer.
    void bought_lot()
    {
        const qint64 code = seed::lot(ravi, day, item, 1, Money(2000), 12, {{"agnt_amt", Money(24000)}, {"purchase_bill_number", 7}});
        for (int i = 0; i < 12; ++i) seed::bag(code, seed::Bag::gunny, 100);
        mark_lots_for_buying(c(), {code}, buyer, 5);
    }
    // The buyer's bill of a new lot under the next number, with an expense of 100;
    // `again`: saved once already, recalled and saved again.
    pca::SaveRequest bill(bool again)
    {
        bought_lot();
        const pca::PartyLots read = pca::party_lots(c(), {day, fx->fid, buyer, item, std::nullopt});
        pca::LotRates rates;
        rates.day.commission = rs("1.5");
        rates.day.vat = Money(4);
        rates.day.hamali = rs("3.5");
        pca::Sheet s;
        s.write(Box::cmn_rate, "2");
        const pca::BillState shown = pca::show_party_lots(s, read.lots, rates, false, 0);
        s.write(Box::amt1, "100");
        s.write(Box::rndf, "-0.02");
        pca::SaveRequest q;
        q.date = day;
        q.party = buyer;
        q.it_id = item;
        q.take_next = true;
        q.rows = shown.rows;
        q.boxes = s;
        q.expense_names[0] = "Freight";
        if (!again) return q;
        const pca::SaveResult first = pca::save_pca_bill(session_books().on(c()), q);
        if (first.kind != pca::SaveResult::saved) qFatal("the bill to save again was refused");
        q.take_next = false;
        q.number = q.recalled = first.number;
        q.revision = first.revision;
        return q;
    }
    static void saved(const pca::SaveResult& r)
    {
        if (r.kind != pca::SaveResult::saved) throw db::Error(QString("the bill was refused (%1)").arg(int(r.kind)));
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
        seed::clear_tables({"item_master", "qntr_master", "buying_bill_no_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        ravi = seed::account("Ravi", 1, 21);
        buyer = seed::account("Buyer", 1, 22);
        seed::account("Freight", 3, 24);
        session().current_user_id = 5;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
    }

    void a_save_stalled_at_each_wait_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("new") << false;
        QTest::newRow("saved again") << true;
    }
    void a_save_stalled_at_each_wait()
    {
        QFETCH(bool, again);
        stalled_saves::Routine r;
        r.tables = {"invoice_details_master", "buying_bill_no_master", "daily_entry_master", "cash_book", "qntr_master",
                    "head_master"};
        pca::SaveRequest q;
        r.prepare = [&] { q = bill(again); };
        r.save = [&] { saved(pca::save_pca_bill(session_books().on(c()), q)); };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // Every other copy's save of the firm waits while the number lock is held: the bill's
    // checks, its number and its voucher id go first, the lock with its lines, voucher and
    // COMMIT.
    void a_save_makes_few_round_trips_data() { a_save_stalled_at_each_wait_data(); }
    void a_save_makes_few_round_trips()
    {
        QFETCH(bool, again);
        // A first bill makes the accounts a save opens on first use.
        saved(pca::save_pca_bill(session_books().on(c()), bill(false)));
        const pca::SaveRequest q = bill(again);
        const LockWaits w = lock_waits_of(c(), [&] { saved(pca::save_pca_bill(session_books().on(c()), q)); });
        qInfo("%llu round trips, the lock held for %llu", w.made, w.held);
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
    }
};

QTEST_MAIN(TstPcaBillStalls)
#include "tst_pca_bill_stalls.moc"
