#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "support/gst_lines.h"
#include "support/fixture.h"
#include "support/lock_waits.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

using namespace gst_purchase;

// The GST purchase bill's save under a server that stops answering at each of its waits
// (see support/stalled_saves.h).
class TstGstPurchaseStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    gst_lines::Items items;
    qint64 ravi = 0;
    int bills = 0;

    db::Connection& c() { return main_db(); }
    Context ctx()
    {
        Context x = Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed));
        x.copy = "copy-A";
        return x;
    }
    // Two items, a charge and the party's freight: lines, bag rows and every kind of
    // journal line.
    Bill bill()
    {
        Bill b;
        b.header.hd_id = ravi;
        b.header.date = seed::d(7, 10);
        b.header.inv_no = QString("102/%1").arg(++bills);
        b.header.kind = Kind::local;
        b.header.state = "Karnataka";
        b.header.heads[0] = "Hamali Account";
        b.charges[0] = Money::from_text("100.10");
        b.header.lorry.mode = FreightMode::party;
        b.freight = Money(250);
        b.lines = {gst_lines::purchase_line(c(), items.chilli, 125, "8000"),
                   gst_lines::purchase_line(c(), items.cumin, 187.5, "12000")};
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
        seed::clear_tables({"item_master", "qntr_master", "sales_return_master"});
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        session().current_user_id = 1;
        session().gst_start_date = QDate(2017, 6, 30);
        set_all_rights(true);
        items = gst_lines::seed_items(c());
        ravi = seed::account("Ravi Traders", 1, 21, "Hubli", {{"st", "Karnataka"}, {"dlr_type", 0}});
        seed::account("Hamali Account", 3, 24);
        seed::account("Round off Account", 3, 24);
    }

    void a_save_stalled_at_each_wait()
    {
        stalled_saves::Routine r;
        r.tables = {"daily_entry_master", "ind_wt_master", "sales_return_master", "cash_book", "qntr_master", "head_master"};
        // What the screen hands its save is made before it: the save routine alone is timed.
        Bill b;
        r.prepare = [&] { b = bill(); };
        r.save = [&] { save_bill(c(), ctx(), b, 0); };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }

    // On a server a save makes a few round trips whatever its number of lines: a new bill and
    // one saved again, of two lines or eight.
    void a_save_makes_few_round_trips_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("again");
        QTest::addColumn<int>("most_trips");
        QTest::newRow("new, two lines") << 2 << false << 2;
        QTest::newRow("new, eight lines") << 8 << false << 2;
        QTest::newRow("saved again, two lines") << 2 << true << 2;
        QTest::newRow("saved again, eight lines") << 8 << true << 2;
    }
    void a_save_makes_few_round_trips()
    {
        QFETCH(int, lines);
        QFETCH(bool, again);
        QFETCH(int, most_trips);
        const auto bill_of = [&](int n) {
            Bill b = bill();
            for (int l = 2; l < n; ++l)
                b.lines.push_back(gst_lines::purchase_line(c(), l % 2 ? items.cumin : items.chilli, 62.5 * (l + 1), "9000"));
            return b;
        };
        // A first save makes the accounts a save opens on first use.
        const SaveResult first = save_bill(c(), ctx(), bill_of(lines), 0);
        const Bill b = bill_of(lines);
        SaveResult saved;
        const LockWaits w = lock_waits_of(c(), [&] {
            saved = again ? save_bill(c(), ctx(), b, first.number, Family(), first.revision) : save_bill(c(), ctx(), b, 0);
        });
        const quint64 made = w.made;
        QCOMPARE(saved.number, again ? first.number : first.number + 1);
        QCOMPARE(qint64(saved.lot_codes.size()), qint64(lines));
        // Each line's bag row carries its line's key.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM ind_wt_master w JOIN daily_entry_master d ON d.lot_code = w.lot_code "
                            "AND d.lot_number = w.lot_number WHERE d.purchase_bill_number = ? AND d.type = 4",
                            {saved.number})
                     .toLongLong(),
                 qint64(lines));
        // Every other copy's save of the firm waits while the number lock is held: it goes with
        // the rows and COMMIT, the save's last wait.
        QVERIFY2(held_once(w, quint64(most_trips)).isEmpty(), qPrintable(held_once(w, quint64(most_trips))));
    }

    // A line sent at its Enter whose batch the server stops answering (its answer lost on the
    // way back, stored; or the request held, never stored), then the next line typed or not,
    // then the Save: the Save in that wait is told not saved; the lines are asked about by
    // their marks before anything goes on the new session; the Save made again stores the
    // bill once, with no pending line left beside it and no line twice.
    void a_line_cut_at_its_batch_then_the_save_data()
    {
        QTest::addColumn<bool>("reached");      // the request reached the server, its answer lost
        QTest::addColumn<bool>("next_line");    // another line sent before the Save
        QTest::newRow("stored, then the save") << true << false;
        QTest::newRow("not stored, then the save") << false << false;
        QTest::newRow("stored, the next line, then the save") << true << true;
        QTest::newRow("not stored, the next line, then the save") << false << true;
    }
    void a_line_cut_at_its_batch_then_the_save()
    {
        QFETCH(bool, reached);
        QFETCH(bool, next_line);
        StallingProxy proxy(fx->server_socket());
        QVERIFY(proxy.port() > 0);
        fx->write_ini(QString("[DATABASE]\r\nPATH=postgresql://127.0.0.1:%1\r\nTIMEOUT=1\r\n").arg(proxy.port()));
        reset_connections();
        const auto restore = qScopeGuard([&] {
            fx->write_ini(QString());
            reset_connections();
        });
        // A bill saved first: the accounts it opens are there, and the connection knows the
        // database keeps save marks.
        QCOMPARE(stalled_saves::box_of([&] { save_bill(c(), ctx(), bill(), 0); }), QString());
        // The checks read on a connection of their own, straight to the server at the default
        // bound: through the proxy, at the save's bound of a second, a busy machine could time
        // a check out.
        const auto observer = fx->observer();
        QVERIFY(observer);
        const auto rows = [&](const QString& where) {
            return observer->scalar("SELECT count(*) FROM daily_entry_master WHERE " + where).toLongLong();
        };
        const qint64 bill_rows = rows("purchase_bill_number IS NOT NULL");
        QVERIFY(bill_rows > 0);
        // The screen's next Save, made before the cut (its lines read their items).
        const Bill b = bill();

        std::vector<std::shared_ptr<bill::PendingLineWrite>> sent;
        const auto send = [&](const Line& l) {
            sent.push_back(send_pending_line(c(), ctx(), ravi, b.header.date, l, Family()));
        };
        if (reached) proxy.drop_answers();
        else proxy.stall(std::chrono::seconds(15));
        send(b.lines[0]);
        if (next_line) send(b.lines[1]);
        QVERIFY(!sent.front()->answered());
        QVERIFY(stalled_saves::first_line(stalled_saves::box_of([&] { save_bill(c(), ctx(), b, 0); }))
                    .endsWith("this document was not saved."));
        // The next step asks about the lines on a new session, the cut one still held.
        QCOMPARE(c().scalar("SELECT 1").toInt(), 1);
        for (const auto& w : sent) {
            QVERIFY(w->answered());
            QCOMPARE(int(w->answer().fate), int(reached ? db::AheadAnswer::Fate::Stored : db::AheadAnswer::Fate::NotStored));
        }
        proxy.stall(std::chrono::milliseconds(0));
        QVERIFY(stalled_saves::other_sessions_ended(*observer, c().link().server_pid()));
        QCOMPARE(stalled_saves::box_of([&] { save_bill(c(), ctx(), b, 0); }), QString());
        QCOMPARE(rows("purchase_bill_number IS NOT NULL"), 2 * bill_rows);
        QCOMPARE(rows("invoice_number = '0'"), qint64(0));
        QCOMPARE(rows("1 = 1"), 2 * bill_rows);
    }
};

QTEST_MAIN(TstGstPurchaseStalls)
#include "tst_gst_purchase_stalls.moc"
