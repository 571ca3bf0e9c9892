#include "engine/books/payments/mdl_payment_save.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

using namespace payments;
using seed::d;

// A payment list's posting under a server that stops answering at each of its waits (see
// support/stalled_saves.h), and the round trips it makes while other copies wait for the
// number lock.
class TstPaymentStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 bank = 0, ramu = 0, somu = 0;
    int cheque = 100;

    db::Connection& c() { return main_db(); }
    // Three paid rows (one added by name) and one passed over, each under cheque numbers
    // of its own.
    PaymentList list()
    {
        PaymentList l;
        l.paid_date = d(6, 1);
        l.bank_id = bank;
        const auto next = [&] { return QString::number(++cheque); };
        l.rows = {{ramu, "Ramu Traders", "1000.50", next(), "Cheque No-1", "True"},
                  {somu, "Somu & Sons", "0.00", next(), "", "True"},
                  {somu, "Somu & Sons", "300", next(), "", "False"},
                  {0, "Ramu Traders", "20", next(), "", ""}};
        return l;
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
        session().current_user_id = 3;
        bank = seed::account("Canara Bank", 1, 2);
        ramu = seed::account("Ramu Traders", 1, 21);
        somu = seed::account("Somu & Sons", 1, 21);
    }

    void a_save_stalled_at_each_wait()
    {
        stalled_saves::Routine r;
        r.tables = {"cash_book", "qntr_master"};
        PaymentList l;
        r.prepare = [&] { l = list(); };
        r.save = [&] { post_payment_list(session_books().on(c()), l); };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // Every other copy's save of the firm waits while the number lock is held: the list's
    // checks, its batch number and its voucher ids go first, the lock with every row and
    // COMMIT.
    void a_save_makes_few_round_trips()
    {
        const PaymentList l = list();
        const LockWaits w = lock_waits_of(c(), [&] { QCOMPARE(int(post_payment_list(session_books().on(c()), l).size()), 3); });
        qInfo("%llu round trips, the lock held for %llu", w.made, w.held);
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
    }
};

QTEST_MAIN(TstPaymentStalls)
#include "tst_payment_stalls.moc"
