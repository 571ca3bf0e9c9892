/*
 * Drives the form through real key presses and mouse clicks, then reads the tables back to see
 * what was stored. One database fixture serves the whole run; init() empties the tables the tests
 * count in and resets the message seam, and cleanup() unloads the forms, so a test starts from no
 * items, no rates and no shown messages. open() gives an active form, type() and choose() act on
 * it, and c() reads the result. A test that needs an item calls add_item() first, mostly before
 * open().
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/masters/frm_market_rates.h"
#include "screens/masters/frm_tds_rates.h"
#include "engine/masters/mdl_rates.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The market rates form driven as the operator drives it: the commodity, the typed
// rates, F2 and F12, the saves, and what lands in the database.
class TstMarketRatesForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    // Usable between initTestCase() and cleanupTestCase(), since fx is null outside them.
    db::Connection& c() { return fx->db(); }
    // Returns the it_id of the new row. The fixed values matter to the tests: vat 4, cst 1 and
    // lstbag 3 differ from what an untouched form shows, so a box reading 4 must have come from
    // the item.
    qint64 add_item(const QString& name, bool trading = false)
    {
        return c().insert("INSERT INTO item_master (it_nm, is_trading, vat, cst, lstbag) VALUES (?, ?, ?, ?, ?)",
                          {name, trading, Money(4), Money(1), 3.0}, "it_id");
    }
    frm_market_rates* open()
    {
        auto* f = forms::get<frm_market_rates>();
        f->show_modeless();
        // Focus and key handling depend on an active window. A window that fails to activate gives
        // just a warning here; the test goes on and fails at its own focus check.
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    // Sends key by key, so the form's key filtering applies; setText() would go round it. The box
    // is emptied first, so the text replaces a default such as "4.00", and an empty text leaves
    // the box empty.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
    }
    // Picks the commodity as the operator does: typed, then Enter in the list box.
    static void choose(frm_market_rates* f, const QString& name)
    {
        f->cmb_item->setFocus();
        f->cmb_item->clearEditText();
        QTest::keyClicks(f->cmb_item->lineEdit(), name);
        QTest::keyClick(f->cmb_item->lineEdit(), Qt::Key_Return);
        // Lets work queued by the choice run before the caller looks at the boxes.
        QCoreApplication::processEvents();
    }
    // One "column=text" entry for each rate column, in the order of rate_columns(). A failed
    // comparison of two such lists reports the first entry that differs, which names the column.
    static QStringList texts(frm_market_rates* f)
    {
        QStringList out;
        for (const QString& column : rate_columns()) out << column + "=" + f->rate_box(column)->text();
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
        // With these tables empty, the tests can compare against plain totals: 0 rows after a
        // refusal, 1 after a new commodity, 2 after adding two items.
        seed::clear_tables({"rate_master", "hubli_rates", "gadag_rates", "item_master", "head_master"});
    }
    // Runs after a failed test too, so a form left open halfway does not carry its typed values
    // into the next test.
    void cleanup() { forms::unload_all(); }
    void cleanupTestCase() { fx.reset(); }

    void opens_with_the_default_rates()
    {
        auto* f = open();
        QCOMPARE(f->txt_date->text(), QDate::currentDate().toString("dd-MM-yyyy"));
        QCOMPARE(f->txt_yr->text(), QString::number(QDate::currentDate().year()));
        QVERIFY(!f->town_mode());
        QVERIFY(f->Frame_chr->isHidden());
        QCOMPARE(f->txt_svat->text(), QString("2"));
        QCOMPARE(f->txt_cst->text(), QString());
        // Compared as text, so the way a number is written counts: "tds=10.00" has two decimals
        // while "adv_rt=3" has none. Nothing after the equals sign means an empty box, not zero.
        const QStringList expected{
            "anfhml=", "bagfhml=4.00", "bodhfhml=", "plstfhml=", "anpkng=", "bagpkng=5.00", "bodhpkng=", "plstpkng=",
            "anfwtf=", "bagfwtf=", "bodhfwtf=", "plstfwtf=", "ankhml=", "bagkhml=4.00", "bodhkhml=", "plstkhml=",
            "asf=0.00", "wtf=1.25", "vat=2.00", "cmn=2.00", "cess=1.50", "tds=10.00",
            "adv_rt=3", "perbg=1", "unld=", "rnd_to=0"};
        QCOMPARE(texts(f), expected);
        // "&Default Rates" puts them back over typed values.
        type(f->txt_anpk, "9");
        // One box that starts empty and one that starts at 2.00 are overwritten, so the button has
        // to empty the first as well as refill the second.
        type(f->txt_cmn, "7");
        QTest::mouseClick(f->Command4, Qt::LeftButton);
        QCOMPARE(texts(f), expected);
    }

    void saves_the_typed_rates()
    {
        const qint64 it = add_item("Dry Chillies");
        // An older row of the same item, with 9 in two of the rates typed below. A 9 in the saved
        // row would show that stored rates had replaced the typed ones.
        c().insert_row("rate_master", {{"fid", session().current_fid}, {"it_id", it}, {"tr_dt", QDate(2018, 1, 1)},
                                       {"anpkng", Money(9)}, {"plstkhml", Money(9)}});
        auto* f = open();
        f->txt_date->setText("05-03-2018");
        // The letter keys are refused one by one, which leaves 2.5 in the box. "abc" further down
        // leaves its box empty for the same reason.
        type(f->txt_anpk, "2.5kg");
        // Empties a box that opened with 4.00. The saved bagfhml must then read back as zero and
        // not fall back to the default.
        type(f->txtnoofbags_fh, "");
        type(f->txt_plstkh, "1.75");
        type(f->txt_cess, "abc");
        // The commodity typed last, then straight to "&Save": the typed rates are saved,
        // not the item's last rates.
        f->cmb_item->setFocus();
        QTest::keyClicks(f->cmb_item->lineEdit(), "Dry Chillies");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        // The letters typed into the rates were dropped without a word.
        QCOMPARE(shown_messages(), QStringList{"Notice: Details Saved Successfully"});
        // Looked up by the date typed in the box, so the older row of 1 January cannot be taken
        // for the new one.
        const auto row = c().first("SELECT * FROM rate_master WHERE it_id = ? AND fid = ? AND tr_dt = ?",
                                   {it, session().current_fid, QDate(2018, 3, 5)});
        QVERIFY(row);
        QCOMPARE(row->date("tr_dt"), QDate(2018, 3, 5));
        QCOMPARE(row->money("anpkng"), Money::from_text("2.5"));
        QCOMPARE(row->money("bagfhml"), Money());
        QCOMPARE(row->money("plstkhml"), Money::from_text("1.75"));
        QCOMPARE(row->money("cess"), Money());
        // These three were not touched: the defaults 5.00, 10.00 and 3 are saved along with the
        // typed rates.
        QCOMPARE(row->money("bagpkng"), Money(5));
        QCOMPARE(row->money("tds"), Money(10));
        QCOMPARE(row->money("adv_rt"), Money(3));
        // yr holds the current year, the one the form shows in txt_yr when it opens, although the
        // row itself is dated 2018.
        QCOMPARE(row->i64("yr"), qint64(QDate::currentDate().year()));
        // The item was typed, not chosen: its stored last bag kind stays.
        QCOMPARE(c().scalar("SELECT lstbag FROM item_master WHERE it_id = ?", {it}).toDouble(), 3.0);
        // The form starts afresh for the next commodity.
        QCOMPARE(f->cmb_item->currentText(), QString());
        QCOMPARE(f->txt_anpk->text(), QString());
        QCOMPARE(f->txt_date->text(), QDate::currentDate().toString("dd-MM-yyyy"));
    }

    void refuses_what_it_cannot_save()
    {
        auto* f = open();
        // Nothing is typed yet, so the missing name is refused first. The second click has a name
        // and gets as far as the date, which has the right shape but names a day that does not
        // exist.
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        f->cmb_item->setEditText("Dry Chillies");
        f->txt_date->setText("31-02-2018");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), (QStringList{"Error: Enter Item Name", "Error: Enter Valid Date"}));
        QCOMPARE(c().scalar("SELECT count(*) FROM rate_master").toInt(), 0);
        // The name typed is not an item yet. A refused date must not leave it behind as a new one.
        QCOMPARE(c().scalar("SELECT count(*) FROM item_master").toInt(), 0);
    }

    void new_commodity_is_created()
    {
        auto* f = open();
        f->cmb_item->setEditText("Kapas");
        type(f->txt_vat, "3");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), (QStringList{"Success: Item Created Successfully", "Notice: Details Saved Successfully"}));
        const auto item = c().first("SELECT it_id, tax_rt FROM item_master WHERE it_nm = ?", {"Kapas"});
        QVERIFY(item);
        // The rate typed in txt_vat becomes the tax rate of the new item.
        QCOMPARE(item->money("tax_rt"), Money(3));
        // Creating the item also opens one account head for the current firm, named after the
        // commodity.
        QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE hd_nm = ? AND fid = ?",
                            {"Kapas Purchase and Sales A/c", session().current_fid}).toInt(), 1);
        QCOMPARE(c().scalar("SELECT count(*) FROM rate_master WHERE it_id = ?", {item->i64("it_id")}).toInt(), 1);
        QCOMPARE(f->cmb_item->findText("Kapas"), 0);   // listed after the fresh load
    }

    // An empty table name marks a town that must be refused. The "hubli" row holds the rule that
    // the name has to match in case as well.
    void town_mode_data()
    {
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("table");
        QTest::newRow("Hubli") << "Hubli" << "hubli_rates";
        QTest::newRow("Gadag") << "Gadag" << "gadag_rates";
        QTest::newRow("other town") << "Dharwad" << "";
        QTest::newRow("lower case") << "hubli" << "";
    }
    void town_mode()
    {
        QFETCH(QString, town);
        QFETCH(QString, table);
        const qint64 it = add_item("Dry Chillies");
        auto* f = open();
        f->cmb_item->setEditText("Dry Chillies");
        f->txt_date->setText("05-03-2018");
        // F12 is sent to a rate box, so the key has to work from inside the boxes and not just on
        // the form itself. Town mode comes up with Hubli filled in, which type() then clears.
        QTest::keyClick(f->txt_cmn, Qt::Key_F12);
        QVERIFY(f->town_mode());
        QCOMPARE(f->txt_place->text(), QString("Hubli"));
        type(f->txt_place, town);
        type(f->txt_bgspk, "6");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        // Holds for all four rows: whether the town is accepted or refused, the firm's own rates
        // are not written in town mode.
        QCOMPARE(c().scalar("SELECT count(*) FROM rate_master").toInt(), 0);
        if (table.isEmpty()) {
            QCOMPARE(shown_messages(), QStringList{"Sorry: Market Rates Are Kept Only For Hubli And Gadag. Enter Hubli or Gadag."});
            QCOMPARE(c().scalar("SELECT count(*) FROM hubli_rates").toInt() + c().scalar("SELECT count(*) FROM gadag_rates").toInt(), 0);
            // Still in town mode with the typed values, for the operator to put right.
            QVERIFY(f->town_mode());
            QCOMPARE(f->txt_bgspk->text(), QString("6"));
            QCOMPARE(f->cmb_item->currentText(), QString("Dry Chillies"));
            // The checks below read from the town's table, and a refused town has none.
            return;
        }
        QCOMPARE(shown_messages(), QStringList{"Notice: Details Saved Successfully"});
        const auto row = c().first("SELECT * FROM " + table + " WHERE it_id = ?", {it});
        QVERIFY(row);
        // Just pkng was typed. The 4 and 1.25 equal defaults the form opens with, so untouched
        // rates reach the town's table too.
        QCOMPARE(row->money("pkng"), Money(6));
        QCOMPARE(row->money("hamali"), Money(4));
        QCOMPARE(row->money("wtf"), Money::from_text("1.25"));
        QVERIFY(!f->town_mode());   // back to the firm's own rates
    }

    void choosing_an_item_shows_its_last_rates()
    {
        const qint64 it = add_item("Dry Chillies", true);
        add_item("Cotton", false);
        RateValues older, latest;
        older["cmn"] = Money(1);
        latest["cmn"] = Money::from_text("2.75");
        latest["adv_rt"] = Money::from_text("3.5");
        // The later date is saved first. The row inserted last is therefore not the latest by
        // date, and a form that went by insertion order would show 1 instead of 2.75.
        for (auto [date, rates] : {std::pair{QDate(2018, 3, 20), latest}, std::pair{QDate(2018, 1, 1), older}}) {
            MarketRatesEntry e;
            e.commodity = "Dry Chillies";
            e.date = date;
            e.rates = rates;
            e.lstbag = 3;
            save_market_rates(session_books(), e);
        }
        // NULL is not shown alike in the two boxes: tds comes up as its default 10.00, while
        // anpkng comes up empty and takes away the 9 typed below.
        c().exec("UPDATE rate_master SET tds = NULL, anpkng = NULL WHERE it_id = ?", {it});
        c().exec("UPDATE item_master SET lstbag = 3");

        auto* f = open();
        // Earlier than both stored rows. If the lookup were limited to rates up to this date, it
        // would find none.
        f->txt_date->setText("01-04-2017");   // plays no part
        type(f->txt_anpk, "9");
        choose(f, "Dry Chillies");
        QCOMPARE(f->txt_cmn->text(), QString("2.75"));
        QCOMPARE(f->txt_cmn_rt->text(), QString("3.5"));
        QCOMPARE(f->txt_tds->text(), QString("10.00"));
        QCOMPARE(f->txt_anpk->text(), QString());
        // Neither of the saved rate sets gives a value for this box, and it shows 0.00 rather than
        // staying empty.
        QCOMPARE(f->txt_bgspk->text(), QString("0.00"));
        // From here the values come from the item row: 4, 1, 3 and the trading flag set by
        // add_item() and the update above.
        QCOMPARE(f->txt_svat->text(), QString("4"));
        QCOMPARE(f->txt_cst->text(), QString("1"));
        QCOMPARE(f->txt_lst_bg->text(), QString("3"));
        QVERIFY(f->Check1->isChecked());
        // Picked from the list: showing the stored flag saves nothing and says nothing.
        f->cmb_item->setFocus();
        // The list has to be open for its rows to have a place on screen. The click goes to the
        // viewport, which is the widget that takes mouse events in an item view.
        f->cmb_item->showPopup();
        QAbstractItemView* list = f->cmb_item->view();
        const QModelIndex cotton = list->model()->index(f->cmb_item->findText("Cotton"), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cotton).center());
        QCoreApplication::processEvents();
        QCOMPARE(f->cmb_item->currentText(), QString("Cotton"));
        QCOMPARE(f->txt_cmn->text(), QString("2.75"));   // Cotton has no rates: the boxes keep theirs
        QVERIFY(!f->Check1->isChecked());
        QVERIFY(ui::seam().shown.empty());
        // Check1 has just been cleared to show Cotton's flag. The flag of the item chosen before
        // must not be cleared with it.
        QCOMPARE(c().scalar("SELECT is_trading FROM item_master WHERE it_id = ?", {it}).toInt(), 1);
        // A save stores the shown rates for the date in the box, and keeps lstbag.
        choose(f, "Dry Chillies");
        f->txt_date->setText("01-04-2017");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        const auto row = c().first("SELECT * FROM rate_master WHERE it_id = ? AND tr_dt = ?", {it, QDate(2017, 4, 1)});
        QVERIFY(row);
        QCOMPARE(row->money("cmn"), Money::from_text("2.75"));
        // The stored tds was NULL, but the box showed 10.00, and what the box shows is what is
        // saved.
        QCOMPARE(row->money("tds"), Money(10));
        QCOMPARE(c().scalar("SELECT lstbag FROM item_master WHERE it_id = ?", {it}).toDouble(), 3.0);
    }

    void inventory_flag_of_the_named_item()
    {
        const qint64 dry = add_item("Dry Chillies");
        const qint64 cotton = add_item("Cotton");
        auto* f = open();
        // A click toggles the box by itself, so a refusal has to put it back to unchecked.
        QTest::mouseClick(f->Check1, Qt::LeftButton);   // no commodity
        QVERIFY(!f->Check1->isChecked());
        f->cmb_item->setEditText("Groundnut");           // no such item
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        QVERIFY(!f->Check1->isChecked());
        // The name is set without being chosen from the list, so the click has to find the item by
        // the text in the box.
        f->cmb_item->setEditText("Dry Chillies");
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        QCOMPARE(shown_messages(), (QStringList{"Sorry: Choose an Item First", "Sorry: Choose an Item First",
                                          ui::app_title() + ": Details Saved Successfully.    "}));
        QCOMPARE(c().scalar("SELECT is_trading FROM item_master WHERE it_id = ?", {dry}).toInt(), 1);
        QCOMPARE(c().scalar("SELECT COALESCE(is_trading, 0) FROM item_master WHERE it_id = ?", {cotton}).toInt(), 0);
        // A second click on the same item turns the flag off again.
        QTest::mouseClick(f->Check1, Qt::LeftButton);
        QCOMPARE(c().scalar("SELECT is_trading FROM item_master WHERE it_id = ?", {dry}).toInt(), 0);
    }

    void sales_tax_of_every_item()
    {
        add_item("Dry Chillies");
        add_item("Cotton");
        auto* f = open();
        // Naming one item does not narrow the change: both rows must end up with the new rates.
        f->cmb_item->setEditText("Cotton");
        type(f->txt_svat, "5");
        type(f->txt_cst, "");
        QTest::mouseClick(f->cmd_sales, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{ui::app_title() + ": Details Saved Successfully.    "});
        // Both items began with vat 4 and cst 1, so a count of 2 means both were changed. The
        // emptied cst must be stored as zero, since a NULL would not match in this query.
        QCOMPARE(c().scalar("SELECT count(*) FROM item_master WHERE vat = ? AND cst = ?", {Money(5), Money()}).toInt(), 2);
    }

    void keys()
    {
        auto* f = open();
        // F2 opens Frame_chr with txt_unloading hidden. The first Esc closes just the frame and
        // leaves the form loaded; with the frame gone, the next Esc further down closes the form.
        QTest::keyClick(f->txt_cmn, Qt::Key_F2);
        QVERIFY(!f->Frame_chr->isHidden());
        QVERIFY(f->txt_unloading->isHidden());
        QTest::keyClick(f->txt_cmn, Qt::Key_Escape);
        QVERIFY(f->Frame_chr->isHidden());
        QCOMPARE(forms::find<frm_market_rates>(), f);
        // Enter in a bag-rate box moves on.
        f->txt_adgi_fh->setFocus();
        QTest::keyClick(f->txt_adgi_fh, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), f->txt_anpk);
        QTest::keyClick(f->txt_cmn, Qt::Key_Escape);
        // Lets the closing finish before the form is looked up.
        QCoreApplication::processEvents();
        QVERIFY(!forms::find<frm_market_rates>());
        QVERIFY(ui::seam().shown.empty());
    }

    // Esc closes the form from the commodity box too: empty, with a typed name and its
    // completion, and with the list of commodities dropped down.
    void esc_in_the_commodity_box_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a name begun") << "Dry" << false;
        QTest::newRow("list dropped") << "" << true;
    }
    void esc_in_the_commodity_box()
    {
        QFETCH(QString, typed);
        QFETCH(bool, dropped);
        add_item("Dry Chillies");
        auto* f = open();
        QVERIFY(f->cmb_item->hasFocus());
        if (!typed.isEmpty()) QTest::keyClicks(f->cmb_item->lineEdit(), typed);
        if (dropped) {
            // Alt+Down is the standard key for opening a combo box list. The wait that follows
            // allows for the list not being visible at once.
            QTest::keyClick(f->cmb_item, Qt::Key_Down, Qt::AltModifier);
            QTRY_VERIFY(f->cmb_item->view()->isVisible());
        }
        // Esc goes to whichever widget has the focus, as a real key press would. With the list
        // open that need not be the combo box itself.
        QWidget* at = QApplication::focusWidget();
        QVERIFY(at);
        QTest::keyClick(at, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(forms::find<frm_market_rates>(), nullptr);
    }

    // The TDS rates form hands on to this form once its rates are saved.
    void tds_rates_hand_on()
    {
        // Nothing in this class sets the opener, so it has to be in place already. It is checked
        // first because the next line calls the function it holds.
        QVERIFY(market_rates_opener());
        market_rates_opener()();
        auto* f = forms::find<frm_market_rates>();
        QVERIFY(f);
        QVERIFY(f->isVisible());
    }
};

// Supplies main() with a QApplication and runs the private slots in the order they are declared.
// The moc file is included below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstMarketRatesForm)
#include "tst_market_rates_form.moc"
