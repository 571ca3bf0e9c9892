#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/gst/mdl_gst_bill.h"
#include "support/fixture.h"
#include "support/gst_lines.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QTest>

using namespace gst_bill;

// The GST bill's saves under a server that stops answering at each of their waits (see
// support/stalled_saves.h): a new goods invoice, one saved again, and its cancel.
class TstGstBillStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    gst_lines::Items items;
    qint64 party = 0;

    db::Connection& c() { return main_db(); }
    Context ctx()
    {
        Context x = Context::of(session_books());
        x.copy = "copy-A";
        return x;
    }
    Doc sales() const { return doc_of(Family(), false, false); }
    // Two items, the party's freight and a charge: goods, tax, freight and charge lines.
    Bill bill(const char* rate = "5500")
    {
        Bill b;
        b.header.hid = party;
        b.header.date = seed::d(7, 10);
        b.header.kind = Kind::local;
        b.header.party_state = "Karnataka";
        b.header.ord_by = "Phone";
        b.header.freight = Money(40);
        b.header.heads[0] = "Hamali Account";
        b.header.charges[0] = Money::from_text("-5.35");
        b.lines = {gst_lines::sale_line(c(), items.chilli, 900, rate, Kind::local),
                   gst_lines::sale_line(c(), items.cumin, 100, "12000", Kind::local)};
        return b;
    }
    const QStringList tables{"invoice_details_master", "cash_book", "qntr_master", "head_master"};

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
        seed::clear_tables({"item_master", "profarma_master", "states", "qntr_master", "sale_bill_no_master", "stock_book"});
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        session().current_user_id = 1;
        items = gst_lines::seed_items(c());
        party = seed::account("Ravi Traders", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        seed::account("Hamali Account", 3, 24);
    }

    void a_save_stalled_at_each_wait_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::newRow("a new goods invoice") << "new";
        QTest::newRow("a goods invoice saved again") << "again";
        QTest::newRow("a goods invoice cancelled") << "cancel";
    }
    void a_save_stalled_at_each_wait()
    {
        QFETCH(QString, routine);
        stalled_saves::Routine r;
        r.tables = tables;
        // What a screen hands its save is made before it: the save routine alone is timed.
        SaveRequest q;
        if (routine == "new") {
            r.prepare = [&] {
                q = SaveRequest();
                q.bill = bill();
                q.number = 1;
                q.take_next = true;
            };
        } else {
            r.prepare = [&] {
                // A bill saved, recalled, a line's rate changed.
                q = SaveRequest();
                q.bill = bill();
                q.number = 1;
                q.take_next = true;
                q.number = q.owned = save_bill(c(), ctx(), Family(), sales(), q).number;
                q.take_next = false;
                q.revision = load_bill(c(), ctx(), sales(), q.owned)->revision;
                q.bill = bill("5600");
            };
        }
        // The save reads its items and accounts ahead of its number.
        if (routine == "cancel") r.save = [&] { cancel_bill(c(), ctx(), Family(), sales(), q.owned); };
        else r.save = [&] { save_bill(c(), ctx(), Family(), sales(), q); };
        stalled_saves::cut_at_each_wait(*fx, r, 1);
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
        SaveRequest q;
        q.bill = bill();
        q.number = 1;
        q.take_next = true;
        // A bill saved first: the accounts it opens are there, and the connection knows the
        // database keeps save marks.
        QCOMPARE(stalled_saves::box_of([&] { save_bill(c(), ctx(), Family(), sales(), q); }), QString());
        // The checks read on a connection of their own, straight to the server at the default
        // bound: through the proxy, at the save's bound of a second, a busy machine could time
        // a check out.
        const auto observer = fx->observer();
        QVERIFY(observer);
        const auto rows = [&](const QString& where) {
            return observer->scalar("SELECT count(*) FROM invoice_details_master WHERE " + where).toLongLong();
        };
        const qint64 bill_rows = rows("invoice_number = 1");
        QVERIFY(bill_rows > 0);
        // The screen's next Save, made before the cut (its lines read their items).
        q = SaveRequest();
        q.bill = bill();
        q.number = 2;
        q.take_next = true;

        std::vector<std::shared_ptr<bill::PendingLineWrite>> sent;
        const auto send = [&](const Line& l) {
            sent.push_back(send_pending_line(c(), ctx(), party, seed::d(7, 10), l, Family()));
        };
        if (reached) proxy.drop_answers();
        else proxy.stall(std::chrono::seconds(15));
        send(q.bill.lines[0]);
        if (next_line) send(q.bill.lines[1]);
        QVERIFY(!sent.front()->answered());
        QVERIFY(stalled_saves::first_line(stalled_saves::box_of([&] { save_bill(c(), ctx(), Family(), sales(), q); }))
                    .endsWith("this document was not saved."));
        // The next step asks about the lines on a new session, the cut one still held (a server
        // that went on with it later would be another server's story).
        QCOMPARE(c().scalar("SELECT 1").toInt(), 1);
        for (const auto& w : sent) {
            QVERIFY(w->answered());
            QCOMPARE(int(w->answer().fate), int(reached ? db::AheadAnswer::Fate::Stored : db::AheadAnswer::Fate::NotStored));
        }
        proxy.stall(std::chrono::milliseconds(0));
        QVERIFY(stalled_saves::other_sessions_ended(*observer, c().link().server_pid()));
        QCOMPARE(stalled_saves::box_of([&] { save_bill(c(), ctx(), Family(), sales(), q); }), QString());
        QCOMPARE(rows("invoice_number = 2"), bill_rows);
        QCOMPARE(rows("invoice_number = 0"), qint64(0));
        QCOMPARE(rows("1 = 1"), 2 * bill_rows);
    }
};

QTEST_MAIN(TstGstBillStalls)
#include "tst_gst_bill_stalls.moc"
