#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/sales/mdl_vat_bill.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/stalled_saves.h"
#include "support/vat_bill_seed.h"
#include <QTest>

using namespace vat_bill;

// The VAT-era bill's saves under a server that stops answering at each of their waits
// (see support/stalled_saves.h): a new sale bill and a sales return.
class TstVatBillStalls : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, party = 0;

    db::Connection& c() { return main_db(); }
    Context ctx() { return Context::of(session_books()); }
    // 15000.00 of chilli at VAT 5 %, freight less with an advance, insurance, hamali and a
    // discount: every kind of journal line.
    Bill bill()
    {
        Bill b = seed::vat_bill_head(1, party, "5", "KA25 1234");
        b.lines = {seed::vat_line(chilli, "Chilli", "10", "500", "2000"), seed::vat_line(chilli, "Chilli", "10", "200", "2500")};
        b.header.mode = FreightMode::less;
        b.header.lorry.freight = Money(300);
        b.header.lorry.advance = Money(100);
        b.header.insurance = Money(50);
        b.header.charges[1] = {"Hamali Account", Money(25)};
        b.header.charges[2] = {"Discount Account", Money(-10)};
        return b;
    }
    SaveRequest new_bill()
    {
        SaveRequest q;
        q.bill = bill();
        q.number = 1;
        q.take_next = true;
        return q;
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
        seed::begin_vat_bill_test(fx->fid);
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        party = seed::account("Ravi Traders", 1, 22, "Hubli");
        seed::account("Hamali Account", 3, 24);
        seed::account("Discount Account", 3, 24);
        seed::account("Round Off Account", 3, 24);
    }

    void a_save_stalled_at_each_wait_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::newRow("a new sale bill") << "new";
        QTest::newRow("a sales return") << "return";
    }
    void a_save_stalled_at_each_wait()
    {
        QFETCH(QString, routine);
        stalled_saves::Routine r;
        r.tables = {"invoice_details_master", "sales_return_master", "sale_bill_no_master", "cash_book", "qntr_master", "p_reg",
                    "head_master"};
        // The save reads its accounts ahead of its number.
        // What a screen hands its save is made before it: the save routine alone is timed.
        SaveRequest q;
        ReturnRequest back;
        if (routine == "new") {
            r.prepare = [&] { q = new_bill(); };
            r.save = [&] { save_bill(c(), ctx(), Family(), q); };
        } else {
            r.prepare = [&] {
                back = ReturnRequest();
                back.bill = bill();
                back.bill.header.sales_return = true;
                back.bill.header.org_inv = "7";
                back.bill.header.org_date = QDate(2017, 5, 2);
                back.number = next_return_number(c(), ctx());
            };
            r.save = [&] { save_return(c(), ctx(), Family(), back); };
        }
        stalled_saves::cut_at_each_wait(*fx, r, 1);
    }
};

QTEST_MAIN(TstVatBillStalls)
#include "tst_vat_bill_stalls.moc"
