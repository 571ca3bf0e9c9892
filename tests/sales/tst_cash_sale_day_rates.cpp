#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "screens/masters/frm_market_rates.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "engine/sales/mdl_vat_bill.h"
#include "screens/sales/sale_bill/frm_sale_bill.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/typing.h"
#include "support/vat_bill_seed.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

// A cash sale takes the item's VAT rate of the day. An item picked on a day the firm holds
// no rates of gets the default rates for that day, and the bill goes on where it was: no
// other window takes the keys that follow.
class TstCashSaleDayRates : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0;

    db::Connection& c() { return fx->db(); }
    static QWidget* focused() { return QApplication::focusWidget(); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        seed::begin_vat_bill_test(fx->fid);
        seed::clear_tables({"rate_master"});
        road_links().main_menu = [] {};
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        seed::account("Ravi Traders", 1, 22, "Hubli");
    }
    void cleanup() { forms::unload_all(); }

    // Party, date, Enter on the tax box, the item, Enter: the day's default rates are
    // stored and their VAT rate shown; the line waits for its weight per bag.
    void item_on_a_day_without_rates()
    {
        int opened = 0;
        ui::seam().on_modal = [&](Form*) { ++opened; };
        app_state().sale_bill_type = 7;
        app_state().sales_return_mode = false;
        auto* f = forms::get<frm_sale_bill>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        type_into(f->txt_date, "10062017");
        press_on(f, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_tax_per));
        press_on(f, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
        QCOMPARE(f->lst_it_nms->currentItem()->text(), QString("Chilli"));
        press_on(f, Qt::Key_Return);

        QCOMPARE(opened, 0);
        QVERIFY(!forms::find<frm_market_rates>());
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(f));
        QCOMPARE(f->MSFlexGrid1->col(), int(vat_bill::c_bodh));
        QCOMPARE(f->txt_tax_per->text(), QString("02.00"));
        const auto row = c().first("SELECT vat, cmn, bagpkng FROM rate_master WHERE fid = ? AND it_id = ? AND tr_dt = ?",
                                   {fx->fid, chilli, QDate(2017, 6, 10)});
        QVERIFY(row);
        QCOMPARE(row->money("vat"), Money(2));
        QCOMPARE(row->money("cmn"), Money(2));
        QCOMPARE(row->money("bagpkng"), Money(5));
        QCOMPARE(c().scalar("SELECT count(*) FROM rate_master").toInt(), 1);
        QCOMPARE(c().scalar("SELECT count(*) FROM item_master").toInt(), 1);
    }
};

QTEST_MAIN(TstCashSaleDayRates)
#include "tst_cash_sale_day_rates.moc"
