#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "support/fixture.h"
#include "support/gst_screens.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/standby_servers.h"
#include "support/typing.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <memory>

// A GST bill's lines on a server that keeps a synchronous standby, the standby stopped
// while a line is typed: the line's write is bounded and told as a save's is.
class TstGstLineStandby : public QObject {
    Q_OBJECT
    std::unique_ptr<StandbyServers> servers;
    std::unique_ptr<DbFixture> fx;
    static constexpr int kBound = 2;

    db::Connection& c() { return main_db(); }
    qint64 count(const QString& sql) { return c().scalar(sql).toLongLong(); }

    gst_bill_template* open_screen(const QString& screen)
    {
        gst_bill_template* f = nullptr;
        if (screen == "goods") {
            f = show_gst_screen<frm_gst_sale_bill>();
        } else {
            show_gst_purchase_bill();
            f = forms::find<frm_GST_Purchase>();
            QApplication::setActiveWindow(f);
        }
        // The party, the date and a supplier's invoice number, by keys; the focus ends in the
        // item box.
        f->txt_party_nm->setFocus();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10072017");
        key(f->txt_date, Qt::Key_Return);
        if (screen != "goods") {
            QTest::keyClicks(f->txt_inv_no, "102/17");
            key(f->txt_inv_no, Qt::Key_Return);
        }
        return f;
    }
    // A line of 400 kg of chilli at `rate` by keys; Enter in the description stores it.
    static void type_line(gst_bill_template* f, const QString& rate)
    {
        choose_from_list(f->txt_item, f->lst_it_nms, "Chil");
        QTest::keyClicks(f->txt_bagwt, "50");
        key(f->txt_bagwt, Qt::Key_Return);
        QTest::keyClicks(f->txt_bags, "8");
        key(f->txt_bags, Qt::Key_Return);
        QTest::keyClicks(f->txt_rate, rate);
        key(f->txt_rate, Qt::Key_Return);
        key(f->txt_descr, Qt::Key_Return);
    }
    // The keys of this copy's pending lines the server holds, in the order typed.
    QStringList pending_keys(const QString& screen)
    {
        const QString sql = screen == "goods"
                                ? "SELECT sr_no AS k FROM invoice_details_master WHERE invoice_number = 0 ORDER BY sr_no"
                                : "SELECT lot_code AS k FROM daily_entry_master WHERE invoice_number = '0' ORDER BY lot_code";
        QStringList out;
        for (const db::Row& r : c().query(sql)) out << r.text("k");
        return out;
    }
    static QStringList grid_keys(gst_bill_template* f)
    {
        QStringList out;
        for (int r = 1; r < f->msgflx_kot->rows(); ++r) out << f->msgflx_kot->text_matrix(r, 15);
        return out;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariable("YB_TEST_BACKEND") == "sqlite") QSKIP("a server's synchronous standby");
        servers = std::make_unique<StandbyServers>();
        if (!servers->ok()) {
            if (qEnvironmentVariable("YB_REQUIRE_PG") == "1") QFAIL(qPrintable(servers->why()));
            QSKIP(qPrintable(servers->why()));
        }
        qputenv("YB_TEST_BACKEND", ("postgresql://127.0.0.1:" + QString::number(servers->primary_port())).toUtf8());
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        fx->write_ini(QString("[DATABASE]\r\nPATH=postgresql://127.0.0.1:%1\r\nTIMEOUT=%2\r\n")
                          .arg(servers->primary_port())
                          .arg(kBound));
        reset_connections();
    }
    void cleanupTestCase()
    {
        fx.reset();
        servers.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "profarma_master", "states", "qntr_master"});
        begin_gst_screen_test(*fx);
        set_all_rights(true);
        session().gst_start_date = QDate(2017, 6, 30);
        app_state().show_menu_on_close = false;
        seed_gst_screen_masters(*fx);
        seed::account("Round Off Account", 3, 24);
        ui::seam().reset();
    }
    void cleanup()
    {
        forms::unload_all();
        forms::forget_unconfirmed_saves();
        QVERIFY(servers->join_standby());
    }

    // The standby stops while the bill is typed: the next line's Enter waits for nothing and
    // its write, held by the server for the standby, ends within the bound from its Enter;
    // the operator is told then, within the bound and five seconds, in words that name the
    // line. The server holds it: the grid shows the bill's lines as the server holds them,
    // and once the standby is back the Save stores the bill with both lines once, no pending
    // line left beside it.
    // Or the Save is pressed before the line's bound has run: the line is told by the Save's
    // wait as soon as its bound has run, its bill is saved with it (the save itself left
    // unconfirmed by the standby), and the Save once the standby is back settles that save.
    void a_line_the_standby_holds_back_is_told_within_the_bound_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("save_at_once");
        QTest::newRow("goods invoice") << "goods" << false;
        QTest::newRow("purchase bill") << "purchase" << false;
        QTest::newRow("goods invoice, saved at once") << "goods" << true;
    }
    void a_line_the_standby_holds_back_is_told_within_the_bound()
    {
        QFETCH(QString, screen);
        QFETCH(bool, save_at_once);
        const QString line_box = "Error: The database server did not confirm that the line Chilli was saved: the "
                                 "server holds it";
        gst_bill_template* f = open_screen(screen);
        type_line(f, "100");
        QTRY_COMPARE(grid_keys(f), pending_keys(screen));
        QVERIFY(servers->cut_standby());

        ui::seam().reset();
        QElapsedTimer took;
        took.start();
        type_line(f, "120");
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(shown_messages(), QStringList());
        QCOMPARE(f->msgflx_kot->rows(), 3);
        QString saved = "Success: Details Saved Successfully";
        if (save_at_once) {
            ui::seam().answers = {ui::vbYes, ui::vbOK, ui::vbOK};
            f->cmd_save->click();
            QVERIFY2(took.elapsed() < (2 * kBound + 5) * 1000, qPrintable(QString::number(took.elapsed())));
            QCOMPARE(shown_messages().size(), 3);
            QVERIFY2(shown_messages().value(1).startsWith(line_box), qPrintable(shown_messages().value(1)));
            QCOMPARE(shown_messages().value(2).section('\n', 0, 0),
                     QString("Error: The database server did not confirm that this document was saved: look for it "
                             "before saving it again."));
            saved = "Success: Saved As Bill No 1.";
        } else {
            QVERIFY(QTest::qWaitFor([] { return !shown_messages().isEmpty(); }, (kBound + 5) * 1000));
            QVERIFY2(took.elapsed() < (kBound + 5) * 1000, qPrintable(QString::number(took.elapsed())));
            QCOMPARE(shown_messages().size(), 1);
            QVERIFY2(shown_messages().front().startsWith(line_box), qPrintable(shown_messages().front()));
            QCOMPARE(pending_keys(screen).size(), 2);
            QCOMPARE(grid_keys(f), pending_keys(screen));
        }
        QCOMPARE(f->msgflx_kot->rows(), 3);

        QVERIFY(servers->join_standby());
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_save->click();
        QCOMPARE(shown_messages().value(1), saved);
        QCOMPARE(pending_keys(screen), QStringList());
        QCOMPARE(count(screen == "goods" ? "SELECT count(*) FROM invoice_details_master WHERE invoice_number = 1"
                                         : "SELECT count(*) FROM daily_entry_master WHERE party_invoice_number = '102/17'"),
                 qint64(2));
    }
};

QTEST_MAIN(TstGstLineStandby)
#include "tst_gst_line_standby.moc"
