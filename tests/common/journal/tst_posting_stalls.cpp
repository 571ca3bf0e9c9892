#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/journal/mdl_posting.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

// The posting service under a server that stops answering at each of its waits (see
// support/stalled_saves.h): a voucher under a new id.
class TstPostingStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 bank = 0, landlord = 0, tds = 0;

    db::Connection& c() { return main_db(); }
    // A rent payment: the landlord debited, the bank and the TDS withheld credited.
    posting::Posting voucher()
    {
        posting::Posting p;
        p.date = seed::d(5, 10);
        p.entr_tp = 1;
        p.voucher = posting::VoucherId::fresh;
        p.common = {{"prt", "Rent for May"}};
        p.lines = {posting::Line::credit(bank, Money(1350), {{"chno", "123456"}}), posting::Line::credit(tds, Money(150)),
                   posting::Line::debit(landlord, Money(1500))};
        return p;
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
        bank = seed::account("State Bank", 3, 1);
        landlord = seed::account("Landlord", 1, 22);
        tds = seed::account("TDS Payable", 3, 24);
    }

    void a_posting_stalled_at_each_wait()
    {
        stalled_saves::Routine r;
        r.tables = {"cash_book", "qntr_master"};
        posting::Posting p;
        r.prepare = [&] { p = voucher(); };
        r.save = [&] { posting::post(session_books().on(c()), p); };
        stalled_saves::cut_at_each_wait(*fx, r, 2);
    }

    // Every other copy's save of the firm waits while the number lock is held: the accounts'
    // read, the voucher id and the rows' keys go first, the lock with the rows and COMMIT.
    void a_posting_makes_few_round_trips()
    {
        const posting::Posting p = voucher();
        posting::Result r;
        const LockWaits w = lock_waits_of(c(), [&] { r = posting::post(session_books().on(c()), p); });
        qInfo("%llu round trips, the lock held for %llu", w.made, w.held);
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {r.q_id}).toLongLong(), qint64(3));
        for (const qint64 sr_no : r.sr_nos)
            QCOMPARE(c().scalar("SELECT q_id FROM cash_book WHERE sr_no = ?", {sr_no}).toLongLong(), r.q_id);
    }
};

QTEST_MAIN(TstPostingStalls)
#include "tst_posting_stalls.moc"
