#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "engine/common/app_state.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QtTest>

using seed::d;
using seed::rs;

// The voucher entry's save under a server that stops answering at each of its waits (see
// support/stalled_saves.h), and the round trips it makes while other copies wait for the
// number lock.
class TstVoucherStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    db::Connection& c() { return main_db(); }
    // A rent voucher: the party credited, the rent debited; with TDS on rent, its two rows
    // under the same voucher.
    static std::vector<JournalVoucherLine> rent_voucher()
    {
        return {{"Ramesh Traders", "30000", "rent", ""}, {"Ginning Charges", "", "rent", "30000"}};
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
        seed::clear_tables({"qntr_master"});
        g().current_user_id = 3;
        seed::account("Ramesh Traders", 1, 22);
        seed::account("Ginning Charges", 3, 24);
        seed::account("Cash Account", 3, 24);
    }

    void a_save_stalled_at_each_wait_data()
    {
        QTest::addColumn<bool>("tds");
        QTest::newRow("voucher") << false;
        QTest::newRow("with TDS on rent") << true;
    }
    void a_save_stalled_at_each_wait()
    {
        QFETCH(bool, tds);
        stalled_saves::Routine r;
        r.tables = {"cash_book", "qntr_master", "head_master"};
        r.prepare = [] {};
        r.save = [&] { save_journal_voucher(c(), d(6, 1), rent_voucher(), tds); };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // Every other copy's save waits while the number lock is held: the lock goes with the
    // voucher's reads and its id, its rows with COMMIT.
    void a_save_makes_few_round_trips_data() { a_save_stalled_at_each_wait_data(); }
    void a_save_makes_few_round_trips()
    {
        QFETCH(bool, tds);
        // A first voucher makes the accounts a save opens on first use.
        save_journal_voucher(c(), d(6, 1), rent_voucher(), tds);
        const LockWaits w = lock_waits_of(c(), [&] { save_journal_voucher(c(), d(6, 2), rent_voucher(), tds); });
        qInfo("%llu round trips, the lock held for %llu", w.made, w.held);
        QVERIFY2(w.made <= 2 && w.held <= 2,
                 qPrintable(QString("%1 round trips, the lock held for %2").arg(w.made).arg(w.held)));
    }
};

QTEST_MAIN(TstVoucherStalls)
#include "tst_voucher_stalls.moc"
