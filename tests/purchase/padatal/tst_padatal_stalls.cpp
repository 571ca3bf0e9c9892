#include "purchase/padatal_seed.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/stalled_saves.h"
#include <QTest>

using namespace padatal;
using seed::d;

// A padatal's save, new and again, under a server that stops answering at each of its
// waits (see support/stalled_saves.h), and the round trips it makes while other copies
// wait for the number lock.
class TstPadatalStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, agent = 0;
    int names = 0;

    db::Connection& c() { return main_db(); }
    // A refill padatal of a lot; `again`: one saved already under its name, opened and
    // saved again.
    SaveRequest sheet(bool again)
    {
        const QString name = QString("P%1").arg(++names);
        const qint64 code = padatal_seed::lot(agent, d(6, 1), item, 40, 1620.5, "12000");
        SaveRequest r = padatal_seed::request(name, {padatal_seed::line(code, 15, 610, "12000")}, SaveKind::lot_refill);
        r.boxes.party = "Ravi Traders";
        r.refill = {{"1", "20", "49.5", "990"}, {"2", "10", "49.5", "495"}};
        if (!again) return r;
        qint64 revision = 0;
        if (save_padatal(c(), r, &revision) != SaveResult::saved) qFatal("the padatal to save again was refused");
        r.replaces = r.opened = name;
        r.revision = revision;
        return r;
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
        item = padatal_seed::begin_test(fx->fid);
        agent = seed::account("Ravi Traders");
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
        r.tables = {"pdtl_master", "shrtg_master"};
        SaveRequest s;
        r.prepare = [&] { s = sheet(again); };
        r.save = [&] {
            if (save_padatal(c(), s) != SaveResult::saved) throw db::Error("the padatal was refused");
        };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // Every other copy's save waits while the lock is held: the save's checks and reads go
    // first, the lock with every row and COMMIT.
    void a_save_makes_few_round_trips_data() { a_save_stalled_at_each_wait_data(); }
    void a_save_makes_few_round_trips()
    {
        QFETCH(bool, again);
        const SaveRequest s = sheet(again);
        const LockWaits w = lock_waits_of(c(), [&] { QCOMPARE(save_padatal(c(), s), SaveResult::saved); });
        qInfo("%llu round trips, the lock held for %llu", w.made, w.held);
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
    }
};

QTEST_MAIN(TstPadatalStalls)
#include "tst_padatal_stalls.moc"
