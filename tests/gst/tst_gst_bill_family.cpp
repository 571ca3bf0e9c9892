#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"
#include "engine/gst/debit_note/mdl_gst_debit_note.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/gst/other_purchase/mdl_gst_other_purchase.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "engine/gst/qty_bill/mdl_gst_sale_only_qty.h"
#include "engine/gst/qty_purchase/mdl_gst_purchase_qty_only.h"
#include "engine/gst/service_bill/mdl_gst_service_bill.h"
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "screens/gst/debit_note/frm_gst_debit_note.h"
#include "screens/gst/other_purchase/frm_gst_other_purchase.h"
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "screens/gst/qty_purchase/frm_gst_purchase_qty_only.h"
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "screens/gst/service_bill/frm_gst_service_bill.h"
#include "screens/platform/forms/grid.h"
#include "support/fixture.h"
#include "support/gst_screens.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QApplication>
#include <QPushButton>
#include <QTest>

// Every screen of the GST bill family laid out on a 1366 x 768 screen: at its opening, after
// Clear and after a save it stands as it does with lines, only with less shown.
class TstGstBillFamily : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, party = 0;
    const QSize room{1366, 738};

    db::Connection& c() { return fx->db(); }

    // A screen of the family by the name a test row gives it, shown as its menu or tile
    // shows it.
    gst_bill_template* open_screen(const QString& screen)
    {
        if (screen == "goods") return show_gst_screen<frm_gst_sale_bill>();
        if (screen == "note") return show_gst_screen<frm_gst_debit_note>();
        if (screen == "service") return show_gst_screen<frm_gst_service_bill>();
        if (screen == "cash") return show_gst_screen<frm_gst_cash_sales>();
        gst_bill_template* f = nullptr;
        if (screen == "quantity" || screen == "quantity purchase") {
            app_state().qty_form_mode = screen == "quantity purchase";
            show_quantity_bill();
            f = forms::find<frm_gst_sale_only_qty>();
        } else if (screen == "purchase") {
            show_gst_purchase_bill();
            f = forms::find<frm_GST_Purchase>();
        } else if (screen == "other purchase") {
            show_gst_other_purchase();
            f = forms::find<frm_gst_other_purchase>();
        } else if (screen == "purchase by quantity") {
            show_gst_purchase_qty_only();
            f = forms::find<frm_gst_purchase_qty_only>();
        }
        if (f) QApplication::setActiveWindow(f);
        return f;
    }
    // A pending line of the screen's bill, stored by its family's writer, and shown as the
    // line's Enter shows it.
    void show_a_line(const QString& screen, gst_bill_template* f)
    {
        gst_bill::Line l;
        l.it_id = chilli;
        l.item_name = "Chilli";
        l.bodh = 50;
        l.bags = 8;
        l.wt = 400;
        l.rate = Money(100);
        l.amt = Money(400);
        const QDate date = seed::d(7, 10);
        if (screen.contains("purchase")) {
            const gst_purchase::Family fam = screen == "other purchase"         ? gst_other_purchase_family()
                                             : screen == "purchase by quantity" ? gst_purchase_qty_only_family()
                                                                                : gst_purchase::Family();
            if (screen == "quantity purchase") {
                gst_bill::add_pending_line(c(), gst_bill::Context::of(session_books()), party, date, l,
                                           gst_quantity_bill_family());
            } else {
                gst_purchase::add_pending_line(c(), gst_purchase::Context::of(session_books()), party, date, l, fam);
            }
        } else {
            const gst_bill::Family fam = screen == "note"       ? gst_debit_note_family()
                                         : screen == "service"  ? gst_service_bill_family()
                                         : screen == "quantity" ? gst_quantity_bill_family()
                                         : screen == "cash"     ? gst_cash_bill_family()
                                                                : gst_bill::Family();
            gst_bill::add_pending_line(c(), gst_bill::Context::of(session_books()), party, date, l, fam);
        }
        f->zer_bill = true;
        f->Get_current_bill_details();
        QCOMPARE(f->msgflx_kot->rows(), 2);
    }

    // The party (and a supplier's invoice number) as the operator gives them, and a line.
    void give_a_line(const QString& screen, gst_bill_template* f)
    {
        if (screen != "cash") {
            f->txt_party_nm->setFocus();
            type_into(f->txt_party_nm, "Ravi");
            key(f->txt_party_nm, Qt::Key_Down);
            // The party highlighted shows its address beside the goods, and the screen still
            // fits.
            QVERIFY(f->fram_show_address->isVisible());
            QCOMPARE(layout_faults(f, room), QStringList());
            key(f->lst_nms, Qt::Key_Return);
            ui::seam().reset();
        }
        if (screen.contains("purchase")) f->txt_inv_no->setText("102/17");
        show_a_line(screen, f);
    }
    void save(gst_bill_template* f)
    {
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes};
        f->cmd_save_Click();
        QCOMPARE(shown_messages().value(1), QString("Success: Details Saved Successfully"));
        ui::seam().reset();
    }
    // A box of the bill's header the screen shows: its E-Way Bill No, or the cash bill's
    // customer's place, or the TDS percent of the other bills.
    static QLineEdit* header_box(gst_bill_template* f)
    {
        if (auto* cash = dynamic_cast<frm_gst_cash_sales*>(f)) return cash->txt_customer_place;
        if (auto* other = dynamic_cast<frm_gst_other_purchase*>(f)) return other->txt_tds;
        return f->txt_eway;
    }
    // The operator's Clear: its button, or on the cash bill its key.
    static void press_clear(gst_bill_template* f)
    {
        if (f->cmd_clear->isVisible()) f->cmd_clear->click();
        else key(f, Qt::Key_F8);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "profarma_master", "states", "qntr_master", "stock_book"});
        begin_gst_screen_test(*fx);
        set_all_rights(true);
        road_links().dashboard = [] {};
        session().qty_billing = false;
        session().gst_start_date = QDate(2017, 6, 30);
        app_state().show_menu_on_close = false;
        const GstScreenMasters m = seed_gst_screen_masters(*fx);
        chilli = m.chilli;
        party = m.party;
        ui::seam().reset();
    }
    void cleanup() { forms::unload_all(); }

    // Opened, with a line, cleared and with a line again: nothing moves or changes its size
    // when the line comes, and what shows only with lines (the bill's buttons, the lorry
    // panel) appears in room kept for it; the whole screen shows on 1366 x 768 each time.
    void the_screen_is_laid_out_as_with_lines_data()
    {
        QTest::addColumn<QString>("screen");
        for (const char* s : {"goods", "note", "service", "quantity", "quantity purchase", "cash", "purchase",
                              "other purchase", "purchase by quantity"})
            QTest::newRow(s) << s;
    }
    void the_screen_is_laid_out_as_with_lines()
    {
        QFETCH(QString, screen);
        gst_bill_template* f = open_screen(screen);
        QVERIFY(f);
        QApplication::processEvents();
        QCOMPARE(layout_faults(f, room), QStringList());
        const auto opened = shown_controls(f, room);

        give_a_line(screen, f);
        QCOMPARE(layout_faults(f, room), QStringList());
        const auto with_lines = shown_controls(f, room);
        QCOMPARE(moved_controls(opened, with_lines), QStringList());

        save(f);
        QApplication::processEvents();
        QCOMPARE(layout_faults(f, room), QStringList());
        QCOMPARE(moved_controls(with_lines, shown_controls(f, room)), QStringList());

        // The debit note keeps its unsaved lines through Clear.
        if (screen == "note") gst_bill::discard_pending_lines(c(), gst_bill::Context::of(session_books()), gst_debit_note_family());
        f->cmd_clear_Click();
        QApplication::processEvents();
        QCOMPARE(f->msgflx_kot->rows(), 1);
        QCOMPARE(layout_faults(f, room), QStringList());
        const auto cleared = shown_controls(f, room);
        QCOMPARE(moved_controls(cleared, with_lines), QStringList());
        QCOMPARE(moved_controls(opened, cleared), QStringList());
        QCOMPARE(moved_controls(cleared, opened), QStringList());
    }

    // Clear drops what was typed and no Save stored only once the operator says so, No the
    // default: a saved bill changed (a box of its header typed), or a new bill's lines.
    // Asked and answered No, the screen stays as it was (the deemed-export tick too, which
    // clears the screen); Yes clears it.
    void clear_asks_before_dropping_what_was_typed_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("saved");
        for (const char* s : {"goods", "note", "service", "quantity", "quantity purchase", "cash", "purchase",
                              "other purchase", "purchase by quantity"}) {
            QTest::addRow("%s, saved and changed", s) << s << true;
            QTest::addRow("%s, a new bill's line", s) << s << false;
        }
    }
    void clear_asks_before_dropping_what_was_typed()
    {
        QFETCH(QString, screen);
        QFETCH(bool, saved);
        gst_bill_template* f = open_screen(screen);
        give_a_line(screen, f);
        if (saved) {
            save(f);
            QVERIFY(header_box(f)->isVisible());
            type_into(header_box(f), "5");
        }
        const QString typed = header_box(f)->text();
        press_clear(f);
        if (!saved && screen == "note") {
            // The debit note keeps its unsaved lines through Clear: nothing is dropped.
            QCOMPARE(shown_messages(), QStringList());
            QCOMPARE(f->msgflx_kot->rows(), 2);
            return;
        }
        QCOMPARE(shown_messages().size(), 1);
        QVERIFY2(shown_messages().front().startsWith("Notice: " + QString(saved ? "Bill No" : "This bill")),
                 qPrintable(shown_messages().front()));
        QVERIFY(shown_messages().front().endsWith(" has changes that are not saved.\nDo You Want To Clear It?"));
        QCOMPARE(f->msgflx_kot->rows(), 2);
        QCOMPARE(header_box(f)->text(), typed);
        // The deemed-export tick clears the screen as well: answered No, it stays as it was.
        if (f->chk_deemed->isVisible()) {
            ui::seam().reset();
            f->chk_deemed->click();
            QCOMPARE(shown_messages().size(), 1);
            QVERIFY(!f->chk_deemed->isChecked());
            QCOMPARE(f->msgflx_kot->rows(), 2);
        }

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        press_clear(f);
        QCOMPARE(shown_messages().size(), 1);
        QCOMPARE(f->msgflx_kot->rows(), 1);
        if (saved) QCOMPARE(header_box(f)->text(), QString());
    }
};

QTEST_MAIN(TstGstBillFamily)
#include "tst_gst_bill_family.moc"
