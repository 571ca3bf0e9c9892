/*
 * Drives the item form with Qt Test and checks each step in three places: the widgets, the
 * messages recorded by the UI seam, and the stored rows. One database fixture serves the whole
 * run, while the item, account and daily entry tables are emptied before each test, so a test
 * seeds what it needs and can count on nothing else. Seeding and the global session flags come
 * before the form is opened, because the form takes its grid and layout from them at that moment.
 * Forms are unloaded after each test so that no typed text or picked row carries over.
 */
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/masters/frm_gst_item.h"
#include "screens/masters/frm_item_from_excel.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/layout_fit.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The GST item master driven as the operator drives it.
class TstGstItem : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Raised by the callbacks that init() installs, so a test can tell which screen closing the
    // form led to without opening it.
    int menus = 0, dashboards = 0;

    // Usable only between initTestCase() and cleanupTestCase(), while the fixture exists.
    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // Inserts straight into the table, past the form's checks, and adds no account; a test that
    // needs the item's account seeds it separately. IGST is the sum of the two halves, so the
    // default "2.5" stores 2.5, 2.5 and 5. Returns the new it_id.
    qint64 item(const QString& name, bool trading, const QString& sgst = "2.5", const db::Param& ob = {},
                const db::Param& code = {})
    {
        const Money s = Money::from_text(sgst);
        return c().insert("INSERT INTO item_master (it_nm, typ, uom, hsn, sgst, cgst, igst, is_trading, ob_qty, "
                          "item_code) VALUES (?, 'Goods', 'Kg', '0904', ?, ?, ?, ?, ?, ?)",
                          {name, s, s, s + s, trading, ob, code}, "it_id");
    }
    // Reads the names from column 1. Row 0 is skipped as the heading, so list index 0 stands for
    // grid row 1.
    QStringList grid_names(frm_gst_item* f)
    {
        QStringList out;
        for (int r = 1; r < f->msgflx_kot->rows(); ++r) out << f->msgflx_kot->text_matrix(r, 1);
        return out;
    }
    // Turns a list index back into a grid row: the second name has index 1 and gives row 2. A name
    // that is not listed gives -1 + 1 = 0, the heading row, without failing here, so pass only
    // names the grid shows. Among equal names the first one wins.
    int grid_row_of(frm_gst_item* f, const QString& name) { return int(grid_names(f).indexOf(name)) + 1; }
    // Seed rows and set the session flags before calling this; the form reads them as it loads.
    frm_gst_item* open_form()
    {
        auto* f = forms::get<frm_gst_item>();
        f->show_modeless();
        // Focus checks and hasFocus() work only inside the active window, so the form is made
        // active explicitly.
        QApplication::setActiveWindow(f);
        return f;
    }
    // Handling one event may post another, so the queue is run several times before focus or
    // selection is checked.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Types as the operator would, so the form's key filters apply. Enter in SGST makes the form
    // fill CGST and IGST and move to IGST; a refused rate keeps the focus in SGST instead. Typing
    // adds to what a box holds, so call it on a form whose boxes are empty, either just opened or
    // reloaded after a save.
    void type_new_item(frm_gst_item* f, const QString& name, const QString& hsn, const QString& sgst)
    {
        f->txt_item_name->setFocus();
        QTest::keyClicks(f->txt_item_name, name);
        f->txt_hsn->setFocus();
        QTest::keyClicks(f->txt_hsn, hsn);
        f->txt_sgst->setFocus();
        QTest::keyClicks(f->txt_sgst, sgst);
        QTest::keyClick(f->txt_sgst, Qt::Key_Return);
        settle();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test runs this before every test function and again before every data row, so rows of one
    // table do not see each other's items.
    void init()
    {
        seed::clear_tables({"item_master", "head_master", "daily_entry_master"});
        // Drops the messages recorded so far; tests also call this midway to compare only what
        // comes after.
        ui::seam().reset();
        // These flags are global and the quantity billing test turns both on, so they are put back
        // for whichever test runs next.
        session().qty_billing = false;
        app_state().returns_screen_flag = false;
        menus = dashboards = 0;
        road_links().main_menu = [this] { ++menus; };
        road_links().dashboard = [this] { ++dashboards; };
    }
    // Runs even when a check has failed, since a failing QCOMPARE only returns from the test
    // function.
    void cleanup() { forms::unload_all(); }

    // Enter in SGST fills CGST and IGST and lands on IGST; the rates are stored as they
    // then stand, and Enter in the opening stock saves the item with its account.
    void keyed_item_is_created_with_its_account()
    {
        // Seeded for the second half of the test, where saving "Cumin" must find this account by
        // name and leave it alone.
        seed::account("Cumin Purchase and Sales A/c", 3, 24);
        auto* f = open_form();
        QCOMPARE(f->cmb_type->currentText(), QString("Goods"));
        QCOMPARE(f->cmb_uom->currentText(), QString("Kg"));
        QVERIFY(f->Check1->isChecked());
        // isHidden() tells whether the widget itself was hidden, whatever the state of its
        // parents.
        QVERIFY(f->txt_category->isHidden());

        type_new_item(f, "Turmeric", "0910a", "9");
        QCOMPARE(f->txt_cgst->text(), QString("9"));
        QCOMPARE(f->txt_igst->text(), QString("18"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_igst));
        // 17 is not 9 + 9, so finding it in the table shows that saving takes the box as it stands
        // and does not work IGST out again.
        f->txt_igst->setText("17");
        f->txt_ob->setFocus();
        QTest::keyClicks(f->txt_ob, "25.5");
        QTest::keyClick(f->txt_ob, Qt::Key_Return);

        // Each entry is the title, a colon and the text. The whole list is compared, so an extra
        // message fails the test too.
        QCOMPARE(shown_messages(), QStringList{"Success: Item Created Successfully"});
        const auto row = c().first("SELECT * FROM item_master WHERE it_nm = 'Turmeric'");
        // Stops the test here if nothing was saved, before the row is dereferenced.
        QVERIFY(row);
        QCOMPARE(row->text("hsn"), QString("0910"));   // the HSN box takes digits only
        QCOMPARE(row->money("sgst"), Money(9));
        QCOMPARE(row->money("cgst"), Money(9));
        QCOMPARE(row->money("igst"), Money(17));
        QCOMPARE(row->dbl("ob_qty"), 25.5);
        QCOMPARE(row->money("tax_rt"), Money(0));
        QCOMPARE(row->text("uom"), QString("Kg"));
        QVERIFY(row->flag("is_trading"));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Turmeric Purchase and Sales A/c' AND "
                       "tp = 3 AND gr_id = 24 AND fid = ?",
                       {fx->fid}),
                 qint64(1));
        // The form is loaded afresh: empty boxes, the new item in the grid.
        QVERIFY(f->txt_item_name->text().isEmpty());
        QVERIFY(grid_names(f).contains("Turmeric"));

        // An item whose account already exists adds no second account.
        type_new_item(f, "Cumin", "0909", "2.5");
        // Saves by the button this time; the first item was saved by Enter in the opening stock.
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Cumin Purchase and Sales A/c'"), qint64(1));
    }

    // A rate box the SGST filled is taken whole when the focus comes to it, by a key or a
    // click: what is typed replaces the filled rate instead of joining it (9 and 18 became
    // 99 and 1818 before).
    void filled_rate_boxes_are_typed_over()
    {
        auto* f = open_form();
        type_new_item(f, "Turmeric", "0910", "9");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_igst));
        // The selection is what makes the next key replace the 18.
        QCOMPARE(f->txt_igst->selectedText(), QString("18"));
        QTest::keyClicks(f->txt_igst, "5");
        QCOMPARE(f->txt_igst->text(), QString("5"));
        // Shift+Tab steps back from IGST to CGST, which still holds the filled 9. Without a
        // selection the typing below would give 92.5.
        QTest::keyClick(f->txt_igst, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_cgst));
        QTest::keyClicks(f->txt_cgst, "2.5");
        QCOMPARE(f->txt_cgst->text(), QString("2.5"));
        // Moves the focus off the rate boxes, so that the first click below really brings it in.
        f->txt_ob->setFocus();
        for (QLineEdit* box : {f->txt_igst, f->txt_cgst}) {
            // Clicks just inside the right edge. IGST holds 5 and CGST 2.5 by now, so a click that
            // only placed the cursor after the text would lead to 57 and 2.57 instead of 7.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
            settle();
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
            QTest::keyClicks(box, "7");
            QCOMPARE(box->text(), QString("7"));
        }
    }

    // A refused key's message takes the focus and gives it back, as switching to another
    // window and back does: the rate being typed stays as it was, the next digit joins it
    // (9-5 left 5 before, the whole box taken again when the focus came back).
    void rate_typing_goes_on_after_a_refused_key_data()
    {
        QTest::addColumn<int>("box");      // 0 SGST, 1 CGST, 2 IGST
        QTest::addColumn<int>("reason");   // how the focus comes back
        QTest::newRow("SGST, message closed") << 0 << int(Qt::ActiveWindowFocusReason);
        QTest::newRow("CGST, message closed") << 1 << int(Qt::ActiveWindowFocusReason);
        QTest::newRow("IGST, message closed") << 2 << int(Qt::ActiveWindowFocusReason);
        // OtherFocusReason is what a plain setFocus() call reports, so this row covers code
        // handing the focus back, not a window being activated again.
        QTest::newRow("IGST, focus given back by the key check") << 2 << int(Qt::OtherFocusReason);
    }
    void rate_typing_goes_on_after_a_refused_key()
    {
        QFETCH(int, box);
        QFETCH(int, reason);
        auto* f = open_form();
        type_new_item(f, "Turmeric", "0910", "9");
        // The order must match the box numbers in the data table and the column names in the
        // expected message below.
        QLineEdit* b = QList<QLineEdit*>{f->txt_sgst, f->txt_cgst, f->txt_igst}.at(box);
        // Leaves the box and comes back as by Shift+Tab, which selects its text. The 9 typed next
        // then replaces the filled rate; in IGST it would otherwise join the 18.
        f->txt_ob->setFocus(Qt::TabFocusReason);
        b->setFocus(Qt::BacktabFocusReason);
        QVERIFY(b->hasFocus());
        ui::seam().reset();
        QTest::keyClicks(b, "9-");
        // arg() replaces only %1; the lone percent sign after it stays as part of the message.
        QCOMPARE(shown_texts(), QStringList{QString("Only Numbers are Allowed in %1 % Column")
                                                .arg(QStringList{"SGST", "CGST", "IGST"}.at(box))});
        QCOMPARE(b->text(), QString("9"));
        // Both focus events are sent directly to the box, so no second window is needed.
        // sendEvent() returns once the event has been handled, so the digit below is typed after
        // the box has seen the focus go and come back.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(b, &out);
        QFocusEvent back(QEvent::FocusIn, Qt::FocusReason(reason));
        QApplication::sendEvent(b, &back);
        QTest::keyClicks(b, "5");
        QCOMPARE(b->text(), QString("95"));
    }

    // Each rate is a percent from 0 to 100: Enter in a box holding more is refused there,
    // and Save refuses whichever box holds more, saving nothing.
    void rates_outside_0_to_100_are_refused_data()
    {
        QTest::addColumn<QString>("sgst");
        QTest::addColumn<QString>("cgst");      // typed over the filled rate; empty: as filled
        QTest::addColumn<QString>("igst");
        QTest::addColumn<QString>("refusal");   // empty: saved
        QTest::newRow("9, 9, 18") << "9" << "" << "" << "";
        QTest::newRow("0, 0, 0") << "0" << "" << "" << "";
        // 50 + 50 fills IGST with exactly 100, which is still allowed.
        QTest::newRow("50, 50, 100") << "50" << "" << "" << "";
        QTest::newRow("CGST 99") << "9" << "99" << "" << "";
        // CGST and IGST are given here because a refused SGST fills neither. With valid rates in
        // both, SGST is the only box Save can object to.
        QTest::newRow("SGST 100.01") << "100.01" << "5" << "10" << "Sorry: SGST % Must Be From 0 To 100.";
        // 60 is a valid SGST, so Enter accepts it and fills 60 + 60 = 120 into IGST. No Enter is
        // pressed in that box, so the refusal comes from Save.
        QTest::newRow("SGST 60 fills IGST 120") << "60" << "" << "" << "Sorry: IGST % Must Be From 0 To 100.";
        QTest::newRow("CGST 101") << "9" << "101" << "" << "Sorry: CGST % Must Be From 0 To 100.";
        QTest::newRow("IGST 1818") << "9" << "" << "1818" << "Sorry: IGST % Must Be From 0 To 100.";
    }
    void rates_outside_0_to_100_are_refused()
    {
        QFETCH(QString, sgst);
        QFETCH(QString, cgst);
        QFETCH(QString, igst);
        QFETCH(QString, refusal);
        auto* f = open_form();
        type_new_item(f, "Turmeric", "0910", sgst);
        // Only an SGST above 100 keeps the focus in its box. In the row with 60 the focus still
        // moves on to IGST.
        const bool sgst_refused = refusal.startsWith("Sorry: SGST");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sgst_refused ? f->txt_sgst : f->txt_igst));
        if (sgst_refused) {
            QCOMPARE(shown_messages(), QStringList{refusal});
            // A refused rate is not carried over to the other boxes, and its own text is left
            // selected so that typing replaces it.
            QVERIFY(f->txt_cgst->text().isEmpty());
            QCOMPARE(f->txt_sgst->selectedText(), sgst);
        }
        // Enter in the box typed into refuses a rate above 100 where it stands.
        for (auto [box, rate] : {std::pair{f->txt_cgst, cgst}, std::pair{f->txt_igst, igst}}) {
            // An empty cell leaves the box as the SGST filled it.
            if (rate.isEmpty()) continue;
            // Arriving by Tab selects the filled rate, so the typed one takes its place.
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, rate);
            QCOMPARE(box->text(), rate);
            // Clears what earlier steps showed, such as the refusal of 100.01, so the next check
            // sees only this box's message.
            ui::seam().reset();
            QTest::keyClick(box, Qt::Key_Return);
            settle();
            // Exactly 100 passes; only more is refused. The row's refusal text then belongs to
            // this very box.
            if (Money::from_text(rate) > Money(100)) {
                QCOMPARE(shown_messages(), QStringList{refusal});
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
            } else {
                QVERIFY(shown_messages().isEmpty());
            }
        }
        // The refusal from Enter must not be mistaken for the one Save has to give by itself.
        ui::seam().reset();
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{refusal.isEmpty() ? "Success: Item Created Successfully" : refusal});
        QCOMPARE(count("SELECT count(*) FROM item_master WHERE it_nm = 'Turmeric'"), qint64(refusal.isEmpty() ? 1 : 0));
        if (refusal.isEmpty()) {
            const auto row = c().first("SELECT sgst, cgst, igst FROM item_master WHERE it_nm = 'Turmeric'");
            QCOMPARE(row->money("sgst"), Money::from_text(sgst));
            // Boxes not typed over keep what the SGST filled: the same rate in CGST and twice the
            // rate in IGST. A changed CGST does not alter IGST, so 9 with CGST 99 is stored with
            // IGST 18.
            QCOMPARE(row->money("cgst"), Money::from_text(cgst.isEmpty() ? sgst : cgst));
            QCOMPARE(row->money("igst"), igst.isEmpty() ? Money::from_text(sgst) + Money::from_text(sgst)
                                                         : Money::from_text(igst));
        }
    }

    // Four saves, each stopped by the next check in turn: name, unit, SGST, duplicate. A save
    // shows only its first failure; the first one lacks the rates as well but complains of the
    // name alone. The messages gather without a reset, so the list at the end proves the order
    // too.
    void save_checks_required_fields_and_duplicates()
    {
        item("Jeera", true);
        auto* f = open_form();
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        f->txt_item_name->setText("Turmeric");
        f->cmb_uom->setCurrentText("");
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        f->cmb_uom->setCurrentText("No");
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        // The leading blank and the small letter must not hide the clash with "Jeera": names are
        // compared trimmed and without regard to case.
        f->txt_item_name->setText(" jeera");
        // setText() sends no Enter, so nothing is filled in and all three rates are set by hand.
        // Without them the save would stop at the SGST check again.
        f->txt_sgst->setText("2.5");
        f->txt_cgst->setText("2.5");
        f->txt_igst->setText("5");
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        QCOMPARE(shown_messages(), (QStringList{"Error: Enter Commodity Name", "Error: Enter Unit of Measurement",
                                          "Error: Enter SGST %", ui::app_title() + ": Duplicate Entry.    "}));
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(1));
    }

    // At open only trading items show, by id; "Show All" lists every item; a rate 2.5
    // reads 02.50.
    void grid_lists_trading_items_then_all()
    {
        // The names are seeded out of alphabetical order, so a grid sorted by name would fail the
        // checks below.
        item("Zeera", true);
        item("Amla", false);
        item("Chilli", true, "9", 120.5);
        auto* f = open_form();
        QCOMPARE(grid_names(f), (QStringList{"Zeera", "Chilli"}));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 4), QString("02.50"));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 6), QString("05.00"));
        QCOMPARE(f->msgflx_kot->text_matrix(1, 7), frm_gst_item::ticked_text());
        QCOMPARE(f->msgflx_kot->text_matrix(2, 11), QString("120.5"));
        // Width 0 keeps the column in the grid but out of sight.
        QCOMPARE(f->msgflx_kot->col_width(8), 0);
        QTest::mouseClick(f->cmd_show_all, Qt::LeftButton);
        QCOMPARE(grid_names(f), (QStringList{"Zeera", "Amla", "Chilli"}));
        // Row 2 was "Chilli" before; with all items listed it is "Amla", the one that is not
        // trading.
        QCOMPARE(f->msgflx_kot->text_matrix(2, 7), frm_gst_item::unticked_text());
    }

    // With the longest names the masters hold, the form shows whole on a 1366 x 768
    // screen and its list cuts no name.
    void fits_the_screen_with_the_longest_names()
    {
        // A long name and a large opening stock together press on the grid's column widths.
        item("Food Grains(Exempted) Byadgi Kaddi", true, "0", 1250000.5);
        item("Dry Chillies", true);
        auto* f = open_form();
        // The height allowed is 30 pixels less than the screen's 768. An empty list means no fault
        // was found.
        QCOMPARE(layout_faults(f, QSize(1366, 738)), QStringList());
        QCOMPARE(cut_grid_texts(f->msgflx_kot), QStringList());
    }

    // Picking a row and saving at once keeps the opening stock and item code; a new
    // name renames the item's account with it.
    void picked_item_is_updated_and_its_account_renamed()
    {
        const qint64 id = item("Chilli", true, "2.5", 40.0, "C-01");
        // The account is found through its name, so it has to be the item's name followed by
        // exactly this ending.
        const qint64 acc = seed::account("Chilli Purchase and Sales A/c", 3, 24);
        auto* f = open_form();
        f->pick_row(grid_row_of(f, "Chilli"));
        QCOMPARE(f->txt_id->text(), QString::number(id));
        QCOMPARE(f->txt_sgst->text(), QString("02.50"));
        QCOMPARE(f->txt_item_code->text(), QString("C-01"));
        QVERIFY(!f->Check2->isHidden());
        // The trailing blank must be trimmed before the account name is built, or that name would
        // hold two blanks in a row.
        f->txt_item_name->setText("Byadgi Chilli ");
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);

        QCOMPARE(shown_messages(), QStringList{"Success: Item Detailsd Updated Successfully"});
        const auto row = c().first("SELECT * FROM item_master WHERE it_id = ?", {id});
        QCOMPARE(row->text("it_nm"), QString("Byadgi Chilli"));
        QCOMPARE(row->dbl("ob_qty"), 40.0);
        QCOMPARE(row->text("item_code"), QString("C-01"));
        QCOMPARE(row->money("sgst"), Money::from_text("2.5"));
        // Looked up by the seeded id, which shows that the same account was renamed and not
        // replaced by a new one.
        QCOMPARE(c().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?", {acc}).toString(),
                 QString("Byadgi Chilli Purchase and Sales A/c"));
        // An empty id box means that no item is picked any more after the save.
        QVERIFY(f->txt_id->text().isEmpty());
    }

    // "Apply To All Items" gives every item the picked item's unit, type, HSN, rates and
    // trading flag, and stays ticked for the next save.
    void apply_to_all_items_sets_every_item()
    {
        item("Chilli", true);
        // Differs from the picked item in rates, trading flag and opening stock, so the checks can
        // tell what was spread from what stayed its own.
        item("Amla", false, "6", 10.0);
        auto* f = open_form();
        f->pick_row(grid_row_of(f, "Chilli"));
        f->Check2->setChecked(true);
        f->cmb_uom->setCurrentText("No");
        f->cmb_type->setCurrentText("Services");
        f->txt_hsn->setText("1234");
        f->txt_sgst->setText("6");
        f->txt_cgst->setText("6");
        f->txt_igst->setText("12");
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        // Ordered by id, so rows[0] is "Chilli" and rows[1] is "Amla" below.
        const db::Rows rows = c().query("SELECT * FROM item_master ORDER BY it_id");
        for (const db::Row& r : rows) {
            QCOMPARE(r.text("uom"), QString("No"));
            QCOMPARE(r.text("typ"), QString("Services"));
            QCOMPARE(r.text("hsn"), QString("1234"));
            QCOMPARE(r.money("igst"), Money(12));
            // "Amla" was seeded as not trading, so its flag has to come from the picked item.
            QVERIFY(r.flag("is_trading"));
        }
        // Names and opening stock are left out of the spreading: "Amla" keeps its name and its 10.
        QCOMPARE(rows[0].text("it_nm"), QString("Chilli"));
        QCOMPARE(rows[1].text("it_nm"), QString("Amla"));
        QCOMPARE(rows[1].dbl("ob_qty"), 10.0);
        QVERIFY(f->Check2->isChecked());
    }

    // Enter in the first title box saves both titles at once, trimmed. With no item picked it
    // shows a notice and writes nothing.
    void titles_are_saved_for_the_picked_item_only()
    {
        const qint64 id = item("Chilli", true);
        auto* f = open_form();
        f->txt_first_title->setFocus();
        QTest::keyClicks(f->txt_first_title, "Head");
        QTest::keyClick(f->txt_first_title, Qt::Key_Return);
        // item() does not set ft, so it stays null until the form writes to it.
        QVERIFY(c().first("SELECT ft FROM item_master WHERE it_id = ?", {id})->is_null("ft"));
        f->pick_row(grid_row_of(f, "Chilli"));
        f->txt_first_title->setText(" Head ");
        f->txt_second->setText("Foot");
        f->txt_first_title->setFocus();
        QTest::keyClick(f->txt_first_title, Qt::Key_Return);
        const auto row = c().first("SELECT ft, st FROM item_master WHERE it_id = ?", {id});
        QCOMPARE(row->text("ft"), QString("Head"));
        QCOMPARE(row->text("st"), QString("Foot"));
        QCOMPARE(shown_messages(), (QStringList{"Notice: Select The Item From The List First.",
                                          "Success: Item Detailsd Updated Successfully"}));
    }

    // F4 shows Delete; it needs a picked item and refuses an item that lots use.
    void delete_needs_a_pick_and_an_unused_item()
    {
        const qint64 used = item("Chilli", true);
        const qint64 unused = item("Amla", true);
        // Ties a lot to "Chilli", which is what blocks its deletion below.
        seed::lot(seed::account("Agent", 1, 21), QDate(2017, 6, 1), used, 1, Money(100), 2);
        auto* f = open_form();
        QVERIFY(f->cmd_delete->isHidden());
        QTest::keyClick(f, Qt::Key_F4);
        QVERIFY(!f->cmd_delete->isHidden());
        // Three clicks, three outcomes: nothing picked, an item in use, an unused item. The
        // message list below checks them in this order.
        QTest::mouseClick(f->cmd_delete, Qt::LeftButton);
        f->pick_row(grid_row_of(f, "Chilli"));
        QTest::mouseClick(f->cmd_delete, Qt::LeftButton);
        // The row is looked up again from the grid's current contents instead of being assumed.
        f->pick_row(grid_row_of(f, "Amla"));
        QTest::mouseClick(f->cmd_delete, Qt::LeftButton);
        QCOMPARE(shown_messages(), (QStringList{"Notice: Select The Item To Delete From The List.",
                                          "Sorry: This Item Is Used In Lots. It Can Not Be Deleted.",
                                          "Notice: Item Deleted"}));
        QCOMPARE(count("SELECT count(*) FROM item_master WHERE it_id = ?", {used}), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM item_master WHERE it_id = ?", {unused}), qint64(0));
        // The grid is read without reopening the form, so the deletion must have refreshed it.
        QCOMPARE(grid_names(f), QStringList{"Chilli"});
    }

    // Quantity-billing firms see the category and code fields, start with the unit "No"
    // when the returns screen opened the form, and return to the dashboard.
    void quantity_billing_firm_layout_and_closing()
    {
        // Both flags must be set before the form opens, since they decide its fields and its
        // starting unit.
        session().qty_billing = true;
        app_state().returns_screen_flag = true;
        auto* f = open_form();
        QVERIFY(!f->txt_category->isHidden());
        QVERIFY(!f->txt_item_code->isHidden());
        QCOMPARE(f->cmb_uom->currentText(), QString("No"));
        QTest::keyClick(f, Qt::Key_F2);
        QVERIFY(forms::find<frm_item_from_excel>());
        // Escape is sent to the item form itself, although F2 has opened another form. It unloads
        // the item form, so f must not be used after this line.
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_gst_item>());
        // Each callback counts its calls, so this also catches the dashboard being opened twice.
        QCOMPARE(dashboards, 1);
        QCOMPARE(menus, 0);
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstGstItem)
#include "tst_gst_item.moc"
