#include "engine/common/app_state.h"
#include "engine/gst/mdl_gst_bill.h"
#include "support/fixture.h"
#include "support/gst_lines.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include <QtTest>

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
        Context x = Context::current();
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
        g().year_from = QDate(2017, 4, 1);
        g().year_to = QDate(2018, 3, 31);
        g().current_user_id = 1;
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
};

QTEST_MAIN(TstGstBillStalls)
#include "tst_gst_bill_stalls.moc"
