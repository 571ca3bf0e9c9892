#include "engine/app/mdl_connection.h"
#include "engine/app/session.h"
#include "screens/masters/frm_tds_rates.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The TDS rates form, driven as the operator drives it: typed boxes, Save, reopen.
class TstTdsRates : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    db::Connection& c() { return fx->db(); }
    int stored_rows() { return c().scalar("SELECT count(*) FROM tds_rates").toInt(); }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Opens the form, types each text into its box (in column order) and saves.
    frm_tds_rates* type_and_save(const QStringList& texts)
    {
        auto* f = forms::get<frm_tds_rates>();
        f->show_modeless();
        const auto boxes = f->boxes();
        for (int i = 0; i < 8; ++i) {
            boxes[i]->clear();
            QTest::keyClicks(boxes[i], texts.value(i));
        }
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        return f;
    }
    QStringList shown(frm_tds_rates* f)
    {
        QStringList out;
        for (QLineEdit* b : f->boxes()) out << b->text();
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void init()
    {
        ui::seam().reset();
        market_rates_opener() = nullptr;
    }
    void cleanup() { forms::unload_all(); }
    void cleanupTestCase()
    {
        market_rates_opener() = nullptr;
        fx.reset();
    }

    void first_open_makes_the_table()
    {
        c().exec("DROP TABLE tds_rates");
        auto* f = forms::get<frm_tds_rates>();
        QVERIFY(c().catalog().table_exists("tds_rates"));
        QCOMPARE(shown(f), QStringList(8, QString()));
        QVERIFY(!load_tds_rates(session_books()));
        QVERIFY(ui::seam().shown.empty());
    }

    // Each box lands in its own column and comes back in its own box.
    void round_trip()
    {
        auto* f = type_and_save({"15000", "5", "25000", "2", "1000", "7.5", "30000", "1"});
        QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
        QVERIFY(f->isHidden());
        QCOMPARE(stored_rows(), 1);
        const auto row = c().first("SELECT * FROM tds_rates");
        QCOMPARE(row->money("m_com"), Money(15000));
        QCOMPARE(row->money("c_tds"), Money(5));
        QCOMPARE(row->money("m_gin"), Money(25000));
        QCOMPARE(row->money("gin_tds"), Money(2));
        QCOMPARE(row->money("m_strg"), Money(1000));
        QCOMPARE(row->money("st_tda"), Money::from_units(75000));
        QCOMPARE(row->money("m_lrfr"), Money(30000));
        QCOMPARE(row->money("lr_tds"), Money(1));
        const QStringList expected{"15000.00", "05.00", "25000.00", "02.00", "1000.00", "07.50", "30000.00", "01.00"};
        // The hidden form shows the stored values; so does a fresh one.
        QCOMPARE(shown(f), expected);
        f->unload();
        QCOMPARE(shown(forms::get<frm_tds_rates>()), expected);
    }

    void typed_values_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("units");   // stored, in ten-thousandths
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << qint64(0) << "00.00";
        // The box takes no second point as it is typed.
        QTest::newRow("two points") << "1.2.3" << qint64(12300) << "01.23";
        QTest::newRow("letters, signs, spaces dropped") << "1a-2 +3" << qint64(1230000) << "123.00";
        // A box shows two decimals, so it takes no third: what it shows is what is stored.
        QTest::newRow("two places kept of four typed") << "0.1255" << qint64(1200) << "00.12";
        QTest::newRow("a third place never reaches the store") << "0.125" << qint64(1200) << "00.12";
        QTest::newRow("no third place to round") << "0.375" << qint64(3700) << "00.37";
        QTest::newRow("fourteen digits") << "99999999999999" << qint64(999999999999990000) << "99999999999999.00";
    }
    void typed_values()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        QStringList texts(8, "1");
        texts[5] = typed;   // the storage-rent rate
        auto* f = type_and_save(texts);
        QCOMPARE(c().first("SELECT st_tda FROM tds_rates")->money("st_tda"), Money::from_units(units));
        QCOMPARE(f->txt_sttds->text(), shown);
        QCOMPARE(f->txt_cmn_rate->text(), QString("01.00"));
    }

    // "Minimum Commission" holds 10000.50 when 10000.505 is typed or pasted: the typed
    // third decimal is dropped, a pasted one refused, so it never shows 10000.50 while
    // 10000.505 is stored.
    void minimum_commission_keeps_what_it_shows()
    {
        auto* f = type_and_save({"10000.505", "5", "1", "1", "1", "1", "1", "1"});
        QCOMPARE(c().first("SELECT m_com FROM tds_rates")->money("m_com"), Money::from_text("10000.50"));
        QCOMPARE(f->txt_min_cmn->text(), QString("10000.50"));
        ui::seam().reset();
        f->show_modeless();
        f->txt_min_cmn->setText("10000.505");
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{"Only 2 Decimal Places are Allowed in Minimum Commission Column"});
        QCOMPARE(c().first("SELECT m_com FROM tds_rates")->money("m_com"), Money::from_text("10000.50"));
    }

    // Keys typed at speed past a refused key: the box keeps what was typed without it, Enter
    // moves to the next box (a refused decimal's notice takes no key), and the save stores
    // the figure.
    void typed_ahead_past_a_refused_key_data()
    {
        QTest::addColumn<QString>("typed");   // into Minimum Commission, on to the TDS Rate
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QStringList>("refusals");
        QTest::newRow("a letter") << "10a00\r5\r" << "1000" << QStringList();
        QTest::newRow("a third decimal") << "100.505\r5\r" << "100.50"
                                         << QStringList{"Only 2 Decimal Places are Allowed in Minimum Commission Column"};
        QTest::newRow("a minus") << "-1000\r5\r" << "1000"
                                 << QStringList{"Negative Values are not Allowed in Minimum Commission Column"};
    }
    void typed_ahead_past_a_refused_key()
    {
        QFETCH(QString, typed);
        QFETCH(QString, minimum);
        QFETCH(QStringList, refusals);
        auto* f = forms::get<frm_tds_rates>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        for (QLineEdit* b : f->boxes()) b->clear();
        f->txt_min_cmn->setFocus();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(f->txt_min_cmn->text(), minimum);
        QCOMPARE(f->txt_cmn_rate->text(), QString("5"));
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        const auto row = c().first("SELECT m_com, c_tds FROM tds_rates");
        QVERIFY(row);
        QCOMPARE(row->money("m_com"), Money::from_text(minimum));
        QCOMPARE(row->money("c_tds"), Money(5));
    }

    void too_large_is_refused()
    {
        type_and_save(QStringList(8, "3"));
        ui::seam().reset();
        QStringList texts(8, "4");
        texts[2] = "123456789012345";
        auto* f = type_and_save(texts);
        QCOMPARE(shown_messages(), QStringList{"Error: The Value Is Too Large."});
        QVERIFY(f->isVisible());
        QCOMPARE(f->focusWidget(), f->txt_min_ginning);
        // The stored row is untouched.
        QCOMPARE(stored_rows(), 1);
        QCOMPARE(c().first("SELECT m_com FROM tds_rates")->money("m_com"), Money(3));
    }

    void save_replaces_the_row()
    {
        // Two rows left by an older version: a save leaves only its own.
        c().exec("DELETE FROM tds_rates");
        for (int i = 0; i < 2; ++i) c().insert_row("tds_rates", {{"m_com", Money(9)}});
        type_and_save(QStringList(8, "6"));
        QCOMPARE(stored_rows(), 1);
        type_and_save(QStringList(8, "8"));
        type_and_save(QStringList(8, "8"));
        QCOMPARE(stored_rows(), 1);
        const auto rates = load_tds_rates(session_books());
        QVERIFY(rates);
        for (Money m : *rates) QCOMPARE(m, Money(8));
    }

    void hands_on_to_market_rates()
    {
        int opened = 0;
        market_rates_opener() = [&opened] { ++opened; };
        auto* f = type_and_save(QStringList(8, "2"));
        QCOMPARE(opened, 1);
        QCOMPARE(shown_messages(), (QStringList{"Success: Details Saved Successfully",
                                          "RESTART: Enter Market Rates For All Commodities"}));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly | ui::vbInformation));
        // Hidden, still loaded with the saved values.
        QVERIFY(f->isHidden());
        QCOMPARE(forms::find<frm_tds_rates>(), f);
        QCOMPARE(f->txt_lrfr_tds->text(), QString("02.00"));
    }

    // As the main menu's load opens it while no rates are stored.
    void modal_until_saved()
    {
        c().exec("DELETE FROM tds_rates");
        bool driven = false;
        ui::seam().on_modal = [&](Form* form) {
            auto* f = dynamic_cast<frm_tds_rates*>(form);
            QVERIFY(f);
            QVERIFY(f->is_modal_open());
            for (QLineEdit* b : f->boxes()) QTest::keyClicks(b, "10");
            f->cmd_save->click();
            driven = true;
        };
        forms::get<frm_tds_rates>()->show_modal();
        QVERIFY(driven);
        QCOMPARE(stored_rows(), 1);
        QCOMPARE(load_tds_rates(session_books())->at(0), Money(10));
    }

    void keys()
    {
        auto* f = forms::get<frm_tds_rates>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->txt_min_cmn->setFocus();
        QTest::keyClick(f->txt_min_cmn, Qt::Key_Return);
        settle();
        QCOMPARE(QApplication::focusWidget(), f->txt_cmn_rate);
        f->txt_lrfr_tds->setFocus();
        QTest::keyClick(f->txt_lrfr_tds, Qt::Key_Return);
        settle();
        QCOMPARE(QApplication::focusWidget(), f->cmd_save);
        // Esc unloads the form without saving.
        const int before = stored_rows();
        QTest::keyClick(f->cmd_save, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_tds_rates>());
        QCOMPARE(stored_rows(), before);
    }
};

QTEST_MAIN(TstTdsRates)
#include "tst_tds_rates.moc"
