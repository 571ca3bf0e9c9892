#include "screens/app/frm_main_form_mer.h"
#include "screens/books/final_accounts/frm_khate.h"
#include "screens/books/final_accounts/frm_trading.h"
#include "screens/purchase/lists/frm_purchase_register.h"
#include "screens/returns/frm_grtr1.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include <QTest>
#include <functional>

// The report screens opened from the menu over a server: each opening's reads go to the
// server together, and what the menu already read (the year's period, the firm's name) is
// not asked again, so a screen opens in a wait or two however far away the server is.
class TstReportOpenings : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    void session()
    {
        Session& s = ::session();
        s.current_fid = s.fid_arg = fx->fid;
        s.current_yr_id = fx->yr_id;
        s.current_user_id = 1;
        s.gst_start_date = QDate(2017, 6, 30);
        set_all_rights(true);
    }

    template <typename T> static bool is_showing()
    {
        T* f = forms::find<T>();
        return f && f->isVisible() && !f->is_unloading();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        session();
        fx->db().exec("INSERT INTO login (p_w, tp) VALUES (?, ?)", {"x", 1});
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    void a_report_screen_opens_in_few_waits_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<std::function<bool()>>("shown");
        QTest::addColumn<int>("waits");
        QTest::newRow("Trial Balance") << "mnu_repo_trial" << std::function<bool()>(is_showing<frm_khate>) << 1;
        QTest::newRow("Trading Account") << "mnu_repo_trnd" << std::function<bool()>(is_showing<frm_trading>) << 1;
        QTest::newRow("Purchase Register") << "mnu_repo_preg"
                                           << std::function<bool()>(is_showing<frm_purchase_register>) << 1;
        QTest::newRow("GSTR-1") << "Mnu_gstr1" << std::function<bool()>(is_showing<frm_grtr1>) << 2;
    }
    void a_report_screen_opens_in_few_waits()
    {
        QFETCH(QString, entry);
        QFETCH(std::function<bool()>, shown);
        QFETCH(int, waits);
        if (!fx->is_postgres()) QSKIP("a server's waits");
        // The fewer of two openings: the first of a session may make what later ones find.
        quint64 fewest = std::numeric_limits<quint64>::max();
        for (int run = 0; run < 2; ++run) {
            forms::unload_all();
            session();
            ui::seam().reset();
            ui::seam().active = true;
            open_main_menu();
            auto* menu = forms::get<frm_main_form_mer>();
            const quint64 before = fx->db().link().round_trips();
            menu->run_menu_entry(entry, frm_main_form_mer::Reach::menu);
            fewest = std::min(fewest, fx->db().link().round_trips() - before);
            QVERIFY(shown());
        }
        forms::unload_all();
        QVERIFY2(fewest <= quint64(waits), qPrintable(QString("%1 waits").arg(fewest)));
    }
};

QTEST_MAIN(TstReportOpenings)
#include "tst_report_openings.moc"
