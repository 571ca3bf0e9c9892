#include "engine/books/vouchers/mdl_cash_voucher.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "engine/app/session.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

using seed::d;
using seed::rs;

// The voucher entry's and the multiple-entry voucher's saves under a server that stops
// answering at each of its waits (see support/stalled_saves.h), and the round trips they
// make while other copies wait for the number lock.
class TstVoucherStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 ramesh = 0, bank = 0, rent = 0;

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
        session().current_user_id = 3;
        ramesh = seed::account("Ramesh Traders", 1, 22);
        rent = seed::account("Ginning Charges", 3, 24);
        bank = seed::account("State Bank", 3, 1);
        seed::account("Cash Account", 3, 24);
    }

    // The journal voucher, with TDS on rent, the multiple-entry voucher (the bank credited,
    // the party and the rent debited) and the cash-entries voucher (cash paid to the party,
    // received for rent).
    std::function<void()> save_of(const QString& kind, const QDate& on)
    {
        if (kind == "cash")
            return [this, on] {
                save_cash_entries(session_books().on(c()), on, {{"Ramesh Traders", Money(), Money(1000), ramesh, 0, "paid"},
                                            {"Ginning Charges", Money(500), Money(), rent, 0, "rent"}});
            };
        if (kind == "multiple")
            return [this, on] {
                save_multiple_entry_voucher(session_books().on(c()), on, {{"State Bank", Money(1500), Money(), bank, 0, "rent"},
                                                      {"Ramesh Traders", Money(), Money(1000), ramesh, 0, "rent"},
                                                      {"Ginning Charges", Money(), Money(500), rent, 0, "rent"}});
            };
        return [this, on, tds = kind == "tds"] { save_journal_voucher(session_books().on(c()), on, rent_voucher(), tds); };
    }

    void a_save_stalled_at_each_wait_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("voucher") << "voucher";
        QTest::newRow("with TDS on rent") << "tds";
        QTest::newRow("multiple-entry voucher") << "multiple";
        QTest::newRow("cash entries") << "cash";
    }
    void a_save_stalled_at_each_wait()
    {
        QFETCH(QString, kind);
        stalled_saves::Routine r;
        r.tables = {"cash_book", "qntr_master", "head_master"};
        r.prepare = [] {};
        r.save = save_of(kind, d(6, 1));
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // Every other copy's save of the firm waits while the number lock is held: the voucher's
    // reads and its id go first, the lock with its rows and COMMIT.
    void a_save_makes_few_round_trips_data() { a_save_stalled_at_each_wait_data(); }
    void a_save_makes_few_round_trips()
    {
        QFETCH(QString, kind);
        // A first voucher makes the accounts a save opens on first use.
        save_of(kind, d(6, 1))();
        const LockWaits w = lock_waits_of(c(), save_of(kind, d(6, 2)));
        qInfo("%llu round trips, the lock held for %llu", w.made, w.held);
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
    }
};

QTEST_MAIN(TstVoucherStalls)
#include "tst_voucher_stalls.moc"
