/*
 * Drives the sales screens with key events against a fixture database and checks what the operator
 * would see and what the tables hold. init() rebuilds the seed rows, the session and the rights
 * before each test; open() then unloads old forms, shows one screen and records it in form_, where
 * keys go when no widget has the focus. Message boxes, printed reports and modal forms are
 * observed through ui::seam(): a test resets it, queues the answers, acts, then reads what was
 * shown. Tests also change shared state such as app_state() and road_links(), so they depend on
 * init() setting it again.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/sales/challan_grid.h"
#include "screens/sales/cons_bill/frm_cons_bill.h"
#include "screens/sales/dc/frm_dc.h"
#include "engine/sales/dc/mdl_dc.h"
#include "screens/sales/debit_note/frm_debit_note.h"
#include "screens/sales/form_lists/frm_clist.h"
#include "screens/sales/pro_inv/frm_pro_inv.h"
#include "screens/sales/sale_bill/frm_sale_bill.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/lost_commit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include "support/vat_bill_seed.h"
#include "support/vat_bill_texts.h"
#include "support/waiting_commits.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// The VAT era's side documents driven by their keys, as an operator works them: the
// proforma typed, saved (and printed), recalled, re-saved, refused a used number and
// cancelled; the consignment bill typed, saved, re-saved, given its form number, recalled
// and deleted; the delivery challan typed, printed, recalled and cancelled, also over the
// sale bill; the debit note typed, saved, recalled and printed, also by F5 over the sale
// bill; the C, H and F form lists printed.
class TstVatSideForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Ids of the seeded items and accounts. init() inserts the rows again for each test, so an id
    // is good for the running test alone.
    qint64 chilli = 0, cumin = 0, party = 0, party_b = 0;
    // Set by the main_menu hook that init() installs. It tells a form that closed back to the menu
    // from one that closed back to another screen.
    bool menu_shown = false;
    // Static because the key helpers below are static; open() sets it.
    static inline Form* form_ = nullptr;

    db::Connection& c() { return fx->db(); }
    // The first column of the first row as a number, so it serves for an id lookup as well as for
    // count(*).
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Keys go to the focused widget, as with a real keyboard. The form itself is the fallback, so
    // that a key such as Escape still reaches the screen when nothing in it has the focus.
    static QWidget* target() { return focused() ? focused() : form_; }
    // Events are processed after the key, so that focus moves and lists it sets off have settled
    // before the caller checks focused().
    static void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(target(), Qt::Key(k), m);
        QApplication::processEvents();
    }
    static void keys(const QString& text)
    {
        // One character at a time, with target() looked up anew for each: if a key moves the
        // focus, say from a grid to a cell's editor, the rest of the text follows it there.
        for (QChar ch : text) QTest::keyClicks(target(), QString(ch));
    }
    // Enter goes to whatever holds the focus after the text. With an empty string it is a bare
    // Enter, which the tests use to pass a cell without filling it.
    static void keys_enter(const QString& text)
    {
        keys(text);
        press(Qt::Key_Return);
    }
    template <typename F>
    F* open()
    {
        // Every form is unloaded first, so work on an earlier form must be finished before the
        // next open().
        forms::unload_all();
        auto* f = forms::get<F>();
        f->show_modeless();
        // QApplication::focusWidget() reports a widget only while one of the application's windows
        // is active. Without this, focused() would be null and the focus checks would fail.
        QApplication::setActiveWindow(f);
        form_ = f;
        return f;
    }
    // A name from its type-ahead list: the prefix typed, Down, Enter.
    static void choose(QLineEdit* box, QListWidget* list, const QString& prefix)
    {
        box->setFocus();
        choose_from_list(box, list, prefix);
        QApplication::processEvents();
    }

    // A proforma's party, date and one line typed by keys: the next line's item list open.
    frm_pro_inv* proforma_line_typed()
    {
        auto* f = open<frm_pro_inv>();
        choose(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10062017");
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        for (const char* cell : {"25", "20", "2000", "Bold"}) keys_enter(cell);
        return f;
    }

    // A proforma typed by keys, its lorry number given: ready to save.
    frm_pro_inv* typed_proforma()
    {
        auto* f = proforma_line_typed();
        press(Qt::Key_Escape);
        f->txt_lr_no->setFocus();
        QApplication::processEvents();
        keys("KA25");
        return f;
    }

private slots:
    // Runs once before the tests. Qt Test runs none of them if a check in here fails.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // The tests find a printed report by the name of its design: pro_inv.json is the report
        // "pro_inv". The H form list prints through c_form_list as well, so it has no design of
        // its own here.
        QVERIFY(stage_designs(fx->path("Reports"), {"pro_inv.json", "pro_inv_smry.json", "pro_inv_list.json", "dc.json", "debit_note.json", "c_form_list.json",
                                    "f_form_list.json"}));
    }
    void cleanupTestCase()
    {
        // The forms go before the fixture, so that none is left open on a database connection that
        // has been released.
        forms::unload_all();
        fx.reset();
    }
    // Qt Test calls this before each test function and again before each data row, so rows of a
    // data-driven test don't see each other's documents.
    void init()
    {
        seed::begin_vat_bill_test(fx->fid);
        // The tests expect the first document to be number 1 and count whole tables, so rows left
        // by an earlier test would break both.
        seed::clear_tables({"pro_invoice_master", "dc_master", "dn_cn_master"});
        // The screens read the firm's place when they load.
        c().exec("UPDATE firm_master SET pls = 'Rerovo' WHERE fid = ?", {fx->fid});
        // The session holds the firm's place apart from the firm_master row, so both are set to
        // the same value. The consignment's From box and the proforma's narration are checked
        // against it.
        session().firm_place = "Rerovo";
        // Some tests leave this flag changed, or end while a screen has it off, so it is set
        // afresh here. With it on, closing a screen calls the main_menu hook below.
        app_state().show_menu_on_close = true;
        set_all_rights(true);
        menu_shown = false;
        road_links().main_menu = [this] { menu_shown = true; };
        fx->write_ini(QString());
        // Chilli comes before Cumin in the item lists: a bare Enter takes Chilli, and Down then
        // Enter takes Cumin. The VAT percents are not what the proforma charges; its tax comes
        // from its own percent box.
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        cumin = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Cumin', 'Kg', ?)", {Money(4)}, "it_id");
        // The place given here is what the screens copy into their To box when the party is
        // chosen.
        party = seed::account("Ravi Traders", 1, 22, "Hubli");
        party_b = seed::account("Goa Foods", 1, 22, "Panaji");
        // The debit note's expense lines name these two accounts, and it refuses an amount on a
        // name that has no account.
        seed::account("Hamali Account", 3, 24);
        seed::account("Freight Account", 3, 24);
        ui::seam().reset();
    }
    // Qt Test calls this after a failed test too, where a check has returned early and left a form
    // open.
    void cleanup() { forms::unload_all(); }

    // ---- Proforma ------------------------------------------------------------------------------

    void proforma_by_keys()
    {
        // Follows two proformas through their whole life, in order: number 1 is saved, recalled
        // and re-saved, number 2 is refused as number 1 and then stored, and number 1 is printed
        // in lists and cancelled. Later counts rely on the earlier steps.
        auto* f = open<frm_pro_inv>();
        QCOMPARE(f->Label10->text(), QString("Pro Forma Bill"));
        QCOMPARE(f->txt_tax_per->text(), QString("2"));
        QCOMPARE(f->txt_ord_by->text(), QString("Phone"));
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        QCOMPARE(f->MSFlexGrid1->cols(), 10);
        QVERIFY(f->txt_prt[6]->isVisible() && !f->cmb_item->isVisible() && !f->Command5->isVisible());

        choose(f->txt_party_nm, f->lst_nms, "Ravi");
        // Choosing the party fills To from its account and moves on to the date, with no further
        // key.
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        QCOMPARE(f->txt_to->text(), QString("Hubli"));
        type_into(f->txt_date, "10062017");
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_tax_per));
        press(Qt::Key_Return);
        // Item, Wt/Bag, Bags, Rate, Description: then the next line's item.
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
        press(Qt::Key_Return);
        keys_enter("25");
        keys_enter("20");
        // With Wt/Bag given, the weight follows from the bags, 25 x 20 = 500, so Enter on Bags
        // skips the Weight cell and lands on Rate.
        QCOMPARE(f->MSFlexGrid1->col(), int(vat_bill::c_rate));
        keys_enter("2000");
        QCOMPARE(f->MSFlexGrid1->col(), int(vat_bill::c_des));
        keys_enter("Bold");
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
        // The rate is per 100 of weight: 500 x 2000 / 100 = 10000.00.
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, vat_bill::c_amount), QString("10000.00"));
        // The tax is the 2 in the percent box, not Chilli's own VAT of 5: 10000 x 2 / 100 =
        // 200.00, which makes the grand total 10200.00.
        QCOMPARE(f->txt_vat->text(), QString("200.00"));
        QCOMPARE(f->txt_grand_total->text(), QString("10200.00"));
        press(Qt::Key_Escape);

        // The narration names the firm's place, whatever the From box holds.
        f->txt_from->setText("Byadgi");
        f->txt_lr_no->setFocus();
        QApplication::processEvents();
        QCOMPARE(f->txthdprt->text(), QString("Invoice of 20 Bags of Chilli Dispatched from Rerovo to Hubli"));
        keys("KA25");
        type_into(f->txt_lr_fr, "500");
        // This option takes the freight off the total, 10200 - 500 = 9700. The insurance typed
        // next is added, 9700 + 100 = 9800.
        f->Option1->click();
        QCOMPARE(f->txt_lr_fr->text(), QString("500.00"));
        QCOMPARE(f->txt_grand_total->text(), QString("9700.00"));
        type_into(f->txt_ins, "100");
        QCOMPARE(f->txt_grand_total->text(), QString("9800.00"));

        // Reset before the action under test, so that the messages and reports read afterwards
        // belong to this save alone. The answer is queued before the click because the box is
        // answered while the click is still running.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_messages(), (QStringList{"Notice: Want to Save These Details?", "Success: Details Saved Successfully"}));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("pro_inv"));
        // The report groups its digits, while the screen's box shows 9800.00.
        QVERIFY2(ui::seam().reports[0].text.contains("9,800.00"), qPrintable(ui::seam().reports[0].text));
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master WHERE invoice_number = 1"), qint64(1));
        QCOMPARE(c().first("SELECT grnd_ttl FROM pro_invoice_master")->dbl("grnd_ttl"), 9800.0);
        // A proforma is an offer and not a sale: saving it posts nothing to the cash book.
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        // The screen starts the next proforma.
        QCOMPARE(f->txt_inv_no->text(), QString("2"));
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_party_nm));

        // Recalled: its lines, totals recomputed, freight option; the focus on the lorry number.
        type_into(f->txt_inv_no, "1");
        // Enter in the number box is what recalls the stored proforma; typing the number alone
        // does not. The refusal test further down relies on that difference.
        press(Qt::Key_Return);
        QVERIFY(f->bill_recalled);
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, vat_bill::c_des), QString("Bold"));
        QVERIFY(f->Option1->isChecked());
        QCOMPARE(f->txt_grand_total->text(), QString("9800.00"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_lr_no));
        QVERIFY(f->Command2->isEnabled());
        // A line's Description edited: the grand total keeps the freight and insurance.
        f->MSFlexGrid1->setFocus();
        f->MSFlexGrid1->set_col(vat_bill::c_des);
        f->MSFlexGrid1->set_row(1);
        // The key is added to the end of the stored text, so "Bold" becomes "Boldx", which the
        // query after the save looks for.
        keys_enter("x");
        QCOMPARE(f->txt_grand_total->text(), QString("9800.00"));
        ui::seam().reset();
        // One answer is enough: re-saving a recalled proforma asks only the usual save question,
        // unlike the consignment bill, which asks a second one.
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master WHERE invoice_number = 1 AND des = 'Boldx'"), qint64(1));
        // Together with the count above, this shows that the re-save replaced the stored line and
        // did not add a second one.
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master"), qint64(1));

        // A new proforma typed under a used number: refused, the next number offered.
        f->Command1->click();
        choose(f->txt_party_nm, f->lst_nms, "Goa");
        type_into(f->txt_date, "12062017");
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        // Wt/Bag is passed empty, so there is nothing to work the weight out from, and Enter on
        // Bags stops at Weight for it to be typed.
        keys_enter("");
        keys_enter("10");
        QCOMPARE(f->MSFlexGrid1->col(), int(vat_bill::c_weight));
        keys_enter("100");
        keys_enter("1500");
        f->txt_lr_no->setText("KA26");
        // Typed over the offered number without Enter, so proforma 1 is not recalled and the
        // screen still holds a new document. That is what makes the save a clash and not a
        // re-save.
        type_into(f->txt_inv_no, "1");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        // The spaces at the end are part of the message, and the comparison is exact.
        QCOMPARE(shown_texts().last(), QString("This Profarma Invoice Number Is Already Used.       "));
        QCOMPARE(f->txt_inv_no->text(), QString("2"));
        // The refusal keeps what was typed, so a second click saves the same proforma under the
        // number now offered.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master WHERE invoice_number = 2 AND hid = ?", {party_b}), qint64(1));

        // The party's summary across the page and the list of the firm's proformas.
        type_into(f->txt_inv_no, "1");
        press(Qt::Key_Return);
        ui::seam().reset();
        // Proforma 1 was recalled just before, so the summary is that of its party, Ravi Traders.
        f->cmd_sls_smry->click();
        f->cmd_bills_list->click();
        QCOMPARE(int(ui::seam().reports.size()), 2);
        QCOMPARE(ui::seam().reports[0].name, QString("pro_inv_smry"));
        // Filtered by party and firm, so the summary crosses proforma numbers. The list printed
        // after it is not tied to the party shown: it contains Goa Foods while Ravi Traders is on
        // the screen.
        QCOMPARE(ui::seam().reports[0].formula,
                 QString("{invoice_details_master.hid}=%1 and {invoice_details_master.fid}=%2").arg(party).arg(fx->fid));
        QVERIFY(ui::seam().reports[0].text.contains("Boldx"));
        QCOMPARE(ui::seam().reports[1].name, QString("pro_inv_list"));
        QVERIFY(ui::seam().reports[1].text.contains("Goa Foods"));

        // Cancel: the proforma of the number, party and date shown.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel_bill->click();
        QCOMPARE(shown_messages(), (QStringList{"Caution: Are you sure to cancel this Profarma Invoice?",
                                                "Success: Details Saved Successfully"}));
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master WHERE invoice_number = 1"), qint64(0));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        // The same cancel again: the rows are gone, so it must say so and not report a second
        // success.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel_bill->click();
        QCOMPARE(shown_texts().last(), QString("No Such Bill."));
        // Nothing so far has closed the screen. Escape does, and only then is the main menu
        // called.
        QVERIFY(!menu_shown);
        press(Qt::Key_Escape);
        QVERIFY(menu_shown);
    }

    // Saved with no lorry number, a proforma asks for it with the focus in its box: the next
    // line's item list, open when Save was pressed, goes, and nothing lies over the box.
    void proforma_save_asks_the_lorry_number_in_view()
    {
        auto* f = proforma_line_typed();
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_texts().last(), QString("Enter Lorry Number"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_lr_no));
        QVERIFY(!f->lst_it_nms->isVisible());
        QVERIFY(!f->lst_taxes->isVisible());
        // childAt() gives the topmost visible child at a point. Asked for the middle of the lorry
        // box, it would return any widget lying over it, so this also covers overlays that the two
        // checks above don't name.
        QCOMPARE(f->childAt(f->txt_lr_no->mapTo(f, f->txt_lr_no->rect().center())), static_cast<QWidget*>(f->txt_lr_no));
    }

    // The save's box is the proforma's fate and comes first: what the screen does after the
    // save has committed (its print, the next proforma made ready) that finds the connection
    // gone says the proforma is saved and what was not done, never that nothing was saved.
    void after_a_proforma_is_saved_a_failure_never_tells_it_failed()
    {
        auto* f = typed_proforma();
        // Held in an optional so that it can be ended in the middle of the test: the count at the
        // end needs a working connection again.
        std::optional<LostAfterCommit> lost(std::in_place, *fx);
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        // Makes sure the connection really was lost during the save; otherwise the messages below
        // would be those of an ordinary one.
        QVERIFY(lost->lost());
        lost.reset();
        const QStringList boxes = shown_messages();
        // Guards the indexing below: box 0 is the save question, box 1 the save's outcome and box
        // 2 the first failure after it.
        QVERIFY2(boxes.size() >= 3, qPrintable(boxes.join("\n---\n")));
        QCOMPARE(boxes[1], QString("Success: Details Saved Successfully"));
        // Only the first line is compared. The connection's own name stands between the two parts
        // checked, so it is not matched.
        const QString failure = boxes[2].section('\n', 0, 0);
        QVERIFY2(failure.startsWith("Error: The connection to the database") &&
                     failure.contains(" was lost: Profarma Invoice No 1 is saved, but "),
                 qPrintable(failure));
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master WHERE invoice_number = 1"), qint64(1));
    }

    // A server whose every COMMIT waits for a synchronous standby that is not there: one
    // Save, one box, the proforma's fate; the screen goes on to the next proforma. The
    // session opened again after the save's COMMIT was given up waits for no standby.
    void one_proforma_save_one_box_when_every_commit_waits()
    {
        if (!fx->is_postgres() || fx->server_socket().isEmpty())
            QSKIP("a server's COMMIT waiting for its standby is a server's, reached over its local socket");
        auto* f = typed_proforma();
        {
            // Lives in its own block so that the commits stop waiting before the row is counted.
            WaitingCommits waiting(*fx, 2);
            QVERIFY(waiting.ready());
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_total->click();
            QCOMPARE(shown_messages(),
                     (QStringList{"Notice: Want to Save These Details?", "Success: Details Saved Successfully"}));
            QCOMPARE(f->txt_inv_no->text(), QString("2"));
        }
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master WHERE invoice_number = 1"), qint64(1));
    }

    // Covers the line grid: two lines typed with their weight given directly, a refused rate,
    // lines removed by double click, and function keys that do or do not act on this screen.
    // Nothing is saved on the way, as the last check shows.
    void proforma_lines_and_keys()
    {
        auto* f = open<frm_pro_inv>();
        // A date typed before the party asks for the party.
        type_into(f->txt_date, "1");
        // value(0) gives an empty string when no message was shown, so a missing box fails the
        // comparison where indexing an empty list would stop the program.
        QCOMPARE(shown_texts().value(0), QString("Please Select Party Name"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_party_nm));
        choose(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10062017");
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        // Each pass takes an item, leaves Wt/Bag empty, gives 10 bags, weight 1226 and rate 1000,
        // and leaves the description empty. The amount is 1226 x 1000 / 100 = 12260.00. The last
        // Enter opens the item list of the next line, which the following pass starts from.
        for (const char* item : {"Chilli", "Cumin"}) {
            QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
            if (QString(item) == "Cumin") press(Qt::Key_Down);
            press(Qt::Key_Return);
            keys_enter("");
            keys_enter("10");
            keys_enter("1226");
            keys_enter("1000");
            keys_enter("");
        }
        // A zero rate is refused with the proforma's own text.
        f->MSFlexGrid1->setFocus();
        f->MSFlexGrid1->set_col(vat_bill::c_rate);
        f->MSFlexGrid1->set_row(2);
        ui::seam().reset();
        keys_enter("0");
        QCOMPARE(shown_texts().value(0), QString("Sorry Weight Van Not Be Zero"));
        // A good rate ends the refusal, so that the line is complete before lines are removed.
        keys_enter("1000");
        // A double click on S.No removes its line (never the only one); the narration follows.
        QCOMPARE(f->MSFlexGrid1->rows(), 4);
        emit f->MSFlexGrid1->double_clicked(3, vat_bill::c_sno);
        emit f->MSFlexGrid1->double_clicked(1, vat_bill::c_sno);
        QApplication::processEvents();
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, vat_bill::c_item), QString("Cumin"));
        QCOMPARE(f->txthdprt->text(), QString("Invoice of 10 Bags of Cumin Dispatched from Rerovo to Hubli"));
        // With one line left the double click does nothing: still two rows, and the total stays at
        // that line's 12260.00.
        emit f->MSFlexGrid1->double_clicked(1, vat_bill::c_sno);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->txtamt->text(), QString("12260.00"));
        // F2: a new account over the proforma; F12 and F9 are not the proforma's keys.
        bool opened = false;
        // Stands in for the new account screen. It records that the proforma had turned the menu
        // flag off by the time the opener ran, so that closing the account screen would come back
        // here and not to the main menu.
        register_form_opener("frm_new_acc_mer", [&] { opened = !app_state().show_menu_on_close; });
        press(Qt::Key_F2);
        QVERIFY(opened);
        app_state().show_menu_on_close = true;
        // The opener is emptied because it holds a reference to the local variable above, which is
        // gone once this test returns.
        register_form_opener("frm_new_acc_mer", {});
        press(Qt::Key_F12);
        QVERIFY(!f->fram_lorry->isVisible());
        ui::seam().reset();
        press(Qt::Key_F9);
        QVERIFY(ui::seam().shown.empty());
        QCOMPARE(count("SELECT count(*) FROM pro_invoice_master"), qint64(0));
    }

    // ---- Consignment ----------------------------------------------------------------------------

    void consignment_by_keys()
    {
        // Unlike the proforma, this screen offers no number of its own here: the test types 7, and
        // the recall needs the party as well as the number.
        auto* f = open<frm_cons_bill>();
        QCOMPARE(f->txt_from->text(), QString("Rerovo"));
        QCOMPARE(f->txt_po->text(), QString("0"));
        choose(f->cmb_p_names, f->lst_nms, "Ravi");
        QCOMPARE(f->txt_to->text(), QString("Hubli"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_inv_no));
        keys_enter("7");
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        type_into(f->txt_date, "10062017");
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->cboUse));
        // Enter takes the item standing in the box, Chilli, and moves on to the bags.
        press(Qt::Key_Return);
        ui::seam().reset();
        // Letters in Bags are refused with a message and the cursor stays in the cell, so the 10
        // typed next goes into the same one.
        keys_enter("ab");
        QCOMPARE(shown_texts().value(0), QString("Only Numbers are Allowed in Bags Column"));
        keys_enter("10");
        keys_enter("1234.5");
        keys_enter("5000");
        QCOMPARE(focused(), static_cast<QWidget*>(f->cboUse));
        // The same rule as on the proforma, a rate per 100 of weight: 1234.5 x 5000 / 100 =
        // 61725.00. The grid shows it plain, the total box with a comma.
        QCOMPARE(f->mfgOrder->text_matrix(1, frm_cons_bill::c_amount), QString("61725.00"));
        QCOMPARE(f->mfgOrder->text_matrix(1, frm_cons_bill::c_kg), QString("1234.5"));
        QCOMPARE(f->txt_ttl_wt->text(), QString("1234.5"));
        QCOMPARE(f->txt_ttl_amt->text(), QString("61,725.00"));
        f->cboUse->hide();
        type_into(f->txt_less_Exp, "500");
        // Less expenses come off, 61725 - 500 = 61225, while the box filled next is added, 61225 +
        // 10 = 61235.
        QCOMPARE(f->txt_grand_total->text(), QString("61,225.00"));
        // An emptied charge box reads "0"; typing over the selection replaces it.
        f->txt_po->setFocus();
        // The box already reads "0". Selecting it makes the typed 10 replace it; otherwise the
        // digits would join the 0.
        f->txt_po->selectAll();
        keys("10");
        QCOMPARE(f->txt_grand_total->text(), QString("61,235.00"));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_messages(), (QStringList{"Notice: Want to Save these Details", "Success: Details Saved Successfully"}));
        // Unlike the proforma, a consignment bill posts to the cash book: three rows that share
        // one narration.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE prt = 'Consignment Inv No-7'"), qint64(3));
        ui::seam().reset();
        // Two answers: the save question, then the one about saving an invoice that is already
        // stored.
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_texts().value(1), QString("Do You Want To Resave This Invoice? "));
        // A single q_id means the re-save left one posting of the bill, not the old one with a new
        // one beside it.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE prt = 'Consignment Inv No-7'"), qint64(1));

        // The F form number received for the bill.
        f->txt_cno->setFocus();
        // Enter in this box stores the form number against the bill at once, with no Save click,
        // and then empties the box.
        keys_enter("F-1");
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE cno = 'F-1'"), qint64(1));
        QCOMPARE(f->txt_cno->text(), QString());

        // Recalled over a cleared form, then deleted after two questions.
        f->Command1->click();
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_inv_no));
        // Party first, then number: Enter on the number recalls the bill. The number box had the
        // focus, but choose() sets its own.
        choose(f->cmb_p_names, f->lst_nms, "Ravi");
        keys_enter("7");
        // A recalled weight is shown split at the hundreds: 1234.5 reads 12-34.5.
        QCOMPARE(f->mfgOrder->text_matrix(1, frm_cons_bill::c_wt), QString("12-34.5"));
        QCOMPARE(f->txt_grand_total->text(), QString("61,235.00"));
        QCOMPARE(f->txt_po->text(), QString("10"));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_del->click();
        QCOMPARE(shown_texts().last(), QString("Invoice Deleted Successfully."));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
        // Deleting the bill also takes away its cash book rows.
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
        press(Qt::Key_Escape);
        QVERIFY(menu_shown);
    }

    // ---- Delivery challan -----------------------------------------------------------------------------

    void challan_by_keys()
    {
        auto* f = open<frm_dc>();
        QCOMPARE(f->txt_dcno->text(), QString("1"));
        choose(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        type_into(f->txt_date, "10062017");
        press(Qt::Key_Return);
        // The line grid belongs to the goods part that the debit note screen has too. Its inner
        // table is the widget that takes the focus, so focus checks compare with table().
        Grid* g = f->goods->MSFlexGrid1;
        QCOMPARE(focused(), static_cast<QWidget*>(g->table()));
        QCOMPARE(g->col(), int(challan::c_inv_no));
        for (const char* cell : {"12", "Chilli Bold", "4", "2.5", "100"}) keys_enter(cell);
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->text_matrix(2, challan::c_sno), QString("2"));
        for (const char* cell : {"13", "Cumin", "6"}) keys_enter(cell);
        keys_enter("3");
        // Enter on the grid in Quantity goes past Value of Goods.
        g->set_col(challan::c_qty);
        press(Qt::Key_Return);
        QCOMPARE(g->row(), 3);
        QCOMPARE(g->col(), int(challan::c_inv_no));
        QCOMPARE(f->goods->txtb->text(), QString("10"));
        QCOMPARE(f->goods->txtwt->text(), QString("05.5"));
        QCOMPARE(f->goods->txtamt->text(), QString("100.00"));
        type_into(f->txt_per_bag, "12.5");
        // The freight is worked out per bag, 12.5 x 10 = 125.00. The advance of 200 is larger, so
        // the balance goes negative: 125 - 200 = -75.00.
        QCOMPARE(f->txt_lrfx->text(), QString("125.00"));
        type_into(f->txt_lradv, "200");
        QCOMPARE(f->txt_lr_bal->text(), QString("-75.00"));
        // A line removed by a double click on its Inv No: totals and freight follow.
        emit g->double_clicked(2, challan::c_inv_no);
        QCOMPARE(f->goods->txtb->text(), QString("4"));
        QCOMPARE(f->txt_lrfx->text(), QString("50.00"));
        QCOMPARE(f->txt_lr_bal->text(), QString("-150.00"));

        ui::seam().reset();
        // Print has to find a From place first; without one it gives this message alone and puts
        // the cursor in the box.
        f->cmd_print->click();
        QCOMPARE(shown_messages(), QStringList{"Error: Enter From Place"});
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_from));
        // A place typed shows the stored places under its box until the focus settles elsewhere.
        type_into(f->txt_from, "Hub");
        QVERIFY(f->lst_from->isVisible());
        f->txt_note->setFocus();
        // The list is hidden only once the focus change has been handled, so the events must run
        // before the check.
        QApplication::processEvents();
        QVERIFY(!f->lst_from->isVisible());
        f->txt_from->setText("Rerovo");
        f->txt_to->setText("Hubli");
        ui::seam().reset();
        // Printing also stores the challan. A second print of the same one gives a second report
        // but must not store it twice, which the count below checks.
        f->cmd_print->click();
        f->cmd_print->click();
        QCOMPARE(int(ui::seam().reports.size()), 2);
        QCOMPARE(ui::seam().reports[0].name, QString("dc"));
        QCOMPARE(ui::seam().reports[0].formula,
                 QString("{tmp_inv_vat_extr.tr_dt}=#10-06-2017# and {tmp_inv_vat_extr.dc_no}=1 and "
                         "{tmp_inv_vat_extr.fid}=%1")
                     .arg(fx->fid));
        QVERIFY2(ui::seam().reports[1].text.contains("Chilli Bold"), qPrintable(ui::seam().reports[1].text));
        QCOMPARE(count("SELECT count(*) FROM dc_master WHERE dc_no = 1"), qint64(1));
        // The negative balance is stored as it stands, not cut off at zero.
        QCOMPARE(c().first("SELECT topay FROM dc_master")->money("topay"), Money::from_text("-150"));

        // Recalled over a new challan, then cancelled.
        f->cmd_cancel->setFocus();
        type_into(f->txt_dcno, "1");
        press(Qt::Key_Return);
        // Recalled from the stored rows, including the balance, which was saved and not typed
        // again.
        QCOMPARE(g->text_matrix(1, challan::c_des), QString("Chilli Bold"));
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->txt_lr_bal->text(), QString("-150.00"));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel->click();
        QCOMPARE(shown_messages(),
                 (QStringList{"Notice: Are You sure to Cancel This DC?", "Success: Details Saved Successfully"}));
        QCOMPARE(count("SELECT count(*) FROM dc_master"), qint64(0));
        // With its rows gone, number 1 is free and is offered again. The date stays as it was for
        // the next challan.
        QCOMPARE(f->txt_dcno->text(), QString("1"));
        QCOMPARE(f->txt_date->text(), QString("10-06-2017"));
        press(Qt::Key_Escape);
        QVERIFY(menu_shown);
    }

    // The challan's figures are stored as numbers: keys typed at speed past a refused one
    // leave each cell what was typed without it, Enter moves cell by cell as ever, and the
    // print stores the figures.
    void challan_cells_typed_ahead_data()
    {
        QTest::addColumn<QString>("typed");   // line 1 from Inv No to Value of Goods
        QTest::addColumn<QStringList>("refusals");
        // The letters are dropped without a message and the digits around them stay: 1x2 becomes
        // 12, 1a0 becomes 10, 2.x5 becomes 2.5 and 1a00 becomes 100. Each \r is Enter.
        QTest::newRow("letters") << "1x2\rChilli Bold\r1a0\r2.x5\r1a00\r" << QStringList();
        // A minus is dropped too, but with a message, and the digits after it still arrive: -10
        // leaves 10.
        QTest::newRow("a minus in the bags") << "12\rChilli Bold\r-10\r2.5\r100\r"
                                             << QStringList{"Negative Values are not Allowed in No Of Bags Column"};
    }
    // Both rows must end in the same figures. They differ only in the messages expected on the
    // way.
    void challan_cells_typed_ahead()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, refusals);
        auto* f = open<frm_dc>();
        choose(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "10062017");
        press(Qt::Key_Return);
        Grid* g = f->goods->MSFlexGrid1;
        ui::seam().reset();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        // The five Enters have moved through exactly one line, so none was lost at a refused key.
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), int(challan::c_inv_no));
        QCOMPARE(f->goods->txtb->text(), QString("10"));
        f->txt_from->setText("Rerovo");
        f->txt_to->setText("Hubli");
        f->cmd_print->click();
        const auto row = c().first("SELECT inv_no, bgs, qry, amt FROM dc_master WHERE dc_no = 1");
        // Checked before it is used, since a print that stored nothing would leave no row to read.
        QVERIFY(row);
        QCOMPARE(row->dbl("inv_no"), 12.0);
        QCOMPARE(row->dbl("bgs"), 10.0);
        QCOMPARE(row->dbl("qry"), 2.5);
        QCOMPARE(row->money("amt"), Money(100));
    }

    // "Genarate DC" and F5 open the challan and the debit note over the sale bill; closing
    // the challan returns to the bill, closing the note shows the main menu.
    void over_the_sale_bill()
    {
        // The kind of sale bill is chosen in the shared state before the form is opened.
        app_state().sale_bill_type = 1;
        app_state().sales_return_mode = false;
        auto* bill = open<frm_sale_bill>();
        QString modal;
        // Acts for the operator while a modal form is up: notes which form it is, checks that the
        // bill has turned off its return to the menu, and closes it by Escape.
        ui::seam().on_modal = [&](Form* m) {
            modal = m->objectName();
            QVERIFY(!app_state().show_menu_on_close);
            QTest::keyClick(m, Qt::Key_Escape);
        };
        bill->Command5->click();
        QCOMPARE(modal, QString("frm_dc"));
        // The flag is on again once the challan has closed, and no menu was called in between.
        QVERIFY(app_state().show_menu_on_close);
        QVERIFY(!menu_shown);
        bill->txt_party_nm->setFocus();
        press(Qt::Key_F5);
        QCOMPARE(modal, QString("frm_debit_note"));
        QVERIFY(app_state().show_menu_on_close);
        QVERIFY(menu_shown);
        QVERIFY(forms::find<frm_sale_bill>());
        // The handler refers to a local variable of this test, so it is taken out before that
        // variable goes.
        ui::seam().on_modal = nullptr;
    }

    // ---- VAT-era debit note ------------------------------------------------------------------------------

    void debit_note_by_keys()
    {
        auto* f = open<frm_debit_note>();
        QCOMPARE(f->txt_dn_cn_bill->text(), QString("1"));
        // Set before the number is entered and never typed again: the report at the end has to
        // contain it, so entering an unused number must leave it in place.
        f->txt_prt[0]->setText("Rate difference");
        type_into(f->txt_dn_cn_bill, "1");
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        // Day and month are enough; the screen adds the year and writes the date out in full.
        keys_enter("10.6");
        QCOMPARE(f->txt_date->text(), QString("10-06-2017"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_party_nm));
        choose(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(f->txt_pls->text(), QString("Hubli"));
        Grid* g = f->goods->MSFlexGrid1;
        QCOMPARE(focused(), static_cast<QWidget*>(g->table()));
        for (const char* cell : {"12", "Chilli", "10", "5", "2500"}) keys_enter(cell);
        QCOMPARE(f->goods->txtamt->text(), QString("2500.00"));
        // Expense lines: account from its list, particulars, amount.
        choose(f->txt_dn_ac[0], f->lst_dn_ac[0], "Hama");
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_prt[0]));
        // A bare Enter passes the particulars, which already hold the text set at the start.
        press(Qt::Key_Return);
        keys_enter("100");
        QCOMPARE(f->txt_dn_amt[0]->text(), QString("100.00"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_dn_ac[1]));
        // The name is typed in full and its list hidden, so Enter leaves the box with the text as
        // typed and does not pick from the list. The second Enter passes the particulars.
        keys("Freight Account");
        f->lst_dn_ac[1]->hide();
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        keys_enter("25.5");
        // The expense lines alone, 100 + 25.5 = 125.50; the 2500 of goods is not part of this
        // total.
        QCOMPARE(f->txt_dn_ttl->text(), QString("125.50"));
        // An amount on an account that does not exist is refused when it is left.
        keys("Nobody");
        f->lst_dn_ac[2]->hide();
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        ui::seam().reset();
        // The account is checked only when an amount is entered on the line, and the cursor is
        // sent back to the name, not to the amount.
        keys_enter("5");
        QCOMPARE(shown_texts().value(0), QString("First Select Correct Account Name."));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_dn_ac[2]));
        // Emptied so that the unknown name does not stand in the way of the save.
        f->txt_dn_ac[2]->clear();

        ui::seam().reset();
        f->cmd_save->click();
        // The first message is already the success: a new note is saved without a question, and
        // one is asked only when it is stored already.
        QCOMPARE(shown_texts().value(0), QString("Details Saved Successfully"));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("debit_note"));
        QVERIFY2(ui::seam().reports[0].text.contains("Rate difference"), qPrintable(ui::seam().reports[0].text));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE dn_no = 1"), qint64(3));
        QCOMPARE(f->txt_dn_cn_bill->text(), QString("2"));

        // Recalled: typing the number clears the note, Enter brings it back.
        type_into(f->txt_dn_cn_bill, "1");
        press(Qt::Key_Return);
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->txt_dn_ac[1]->text(), QString("Freight Account"));
        QCOMPARE(f->txt_dn_ttl->text(), QString("125.50"));
        // The line keeps the value as it was typed, 2500, while the total is written with two
        // decimals.
        QCOMPARE(g->text_matrix(1, challan::c_value), QString("2500"));
        QCOMPARE(f->goods->txtamt->text(), QString("2500.00"));
        ui::seam().reset();
        // No ends the save: the question is the only message and the stored rows are as before.
        ui::seam().answers = {ui::vbNo};
        f->cmd_save->click();
        QCOMPARE(shown_texts(), QStringList{"This Debit Note Is Allready Saved Do You Want To Resave It??"});
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE dn_no = 1"), qint64(3));
        press(Qt::Key_Escape);
        QVERIFY(menu_shown);
    }

    // The side documents hold a recalled document's changes until their Save, and closing
    // over them asks first: No keeps the screen and the change, Yes closes and stores
    // nothing. Closing a recalled document unchanged asks nothing.
    void closing_a_recalled_document_over_changes_asks_first_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("changed");
        for (const char* screen : {"debit note", "challan", "consignment"}) {
            // Two rows for each screen, six in all. The unchanged ones matter as much: a recall
            // that counted as a change would make every close ask.
            QTest::newRow(qPrintable(QString(screen) + ", unchanged")) << screen << false;
            QTest::newRow(qPrintable(QString(screen) + ", changed")) << screen << true;
        }
    }
    // The document is stored through its own save function, not typed, and then recalled on the
    // screen by its number. So the screen starts with no changes of its own, and the only one is
    // the text typed into box.
    void closing_a_recalled_document_over_changes_asks_first()
    {
        QFETCH(QString, screen);
        QFETCH(bool, changed);
        const bill::Context ctx = bill::Context::of(session_books());
        const QDate day(2017, 6, 10);
        Form* f = nullptr;
        QLineEdit* box = nullptr;   // a box of the document, changed after the recall
        QString document;
        if (screen == "debit note") {
            vat_debit_note::SaveRequest r;
            r.number_text = "1";
            r.note.date = day;
            r.note.hid = party;
            r.note.expenses[0] = {"Hamali Account", count("SELECT hd_id FROM head_master WHERE hd_nm = 'Hamali Account'"),
                                  Money(100)};
            // Inv No, description, bags, quantity and value, as text in the order of the grid's
            // cells.
            r.note.lines = {{"12", "Chilli", "10", "5", "2500"}};
            vat_debit_note::save(c(), ctx, r);
            auto* dn = open<frm_debit_note>();
            type_into(dn->txt_dn_cn_bill, "1");
            press(Qt::Key_Return);
            QCOMPARE(dn->txt_party_nm->text(), QString("Ravi Traders"));
            f = dn;
            box = dn->txt_prt[0];
            document = "Debit Note No 1";
        } else if (screen == "challan") {
            dc::SaveRequest r;
            r.number = 1;
            r.challan.date = day;
            r.challan.hid = party;
            r.challan.lorry = "KA25";
            r.challan.from = "Rerovo";
            r.challan.to = "Hubli";
            r.challan.lines = {{"12", "Chilli Bold", "4", "2.5", "100"}};
            dc::save(c(), ctx, r);
            auto* d = open<frm_dc>();
            type_into(d->txt_dcno, "1");
            press(Qt::Key_Return);
            QCOMPARE(d->txt_party_nm->text(), QString("Ravi Traders"));
            f = d;
            box = d->txt_note;
            document = "DC No 1";
        } else {
            cons_bill::Bill b;
            b.date = day;
            b.hid = party;
            // Item name and id, bags, weight and rate. The 7 passed to the save is the bill
            // number, which appears in the question as "Bill No 7".
            b.lines = {{"Chilli", chilli, Money(10), Money::from_text("1234.5"), Money(5000)}};
            cons_bill::save(c(), ctx, b, 7);
            auto* cb = open<frm_cons_bill>();
            choose(cb->cmb_p_names, cb->lst_nms, "Ravi");
            keys_enter("7");
            QCOMPARE(cb->mfgOrder->text_matrix(1, frm_cons_bill::c_kg), QString("1234.5"));
            f = cb;
            box = cb->txt_rmrks;
            document = "Bill No 7";
        }
        // Typed by key events and not set directly, so that the screen sees it the way it sees an
        // operator's change.
        if (changed) type_into(box, "Changed");
        // Taken after the change was typed and before the close, so the comparison at the end
        // shows that neither answer wrote anything.
        const QStringList stored = table_rows(c(), screen == "challan" ? "dc_master" : "invoice_details_master");
        const QString question = "Notice: " + document + " has changes that are not saved.\nDo You Want To Exit?";
        ui::seam().reset();
        // The answer is queued in both cases. An unchanged document raises no question, so there
        // it goes unused.
        ui::seam().answers = {ui::vbNo};
        // unload() returns false when the screen stays open: a changed document stays on No, an
        // unchanged one closes at once.
        QCOMPARE(f->unload(), !changed);
        QCOMPARE(shown_messages(), changed ? QStringList{question} : QStringList());
        if (changed) {
            QCOMPARE(box->text(), QString("Changed"));
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            QVERIFY(f->unload());
            QCOMPARE(shown_messages(), QStringList{question});
        }
        QVERIFY(menu_shown);
        QCOMPARE(table_rows(c(), screen == "challan" ? "dc_master" : "invoice_details_master"), stored);
    }

    // Every screen shows whole on a 1366 x 768 screen: nothing outside, squeezed or overlapping.
    void screens_fit()
    {
        const auto faults_of = [this](Form* f) {
            form_ = f;
            // The height is 30 less than the 768 of the screen, so the forms have to fit in less
            // than its full height.
            return layout_faults(f, QSize(1366, 738));
        };
        QCOMPARE(faults_of(open<frm_pro_inv>()), QStringList());
        QCOMPARE(faults_of(open<frm_cons_bill>()), QStringList());
        QCOMPARE(faults_of(open<frm_dc>()), QStringList());
        QCOMPARE(faults_of(open<frm_debit_note>()), QStringList());
        QCOMPARE(faults_of(open<frm_clist>()), QStringList());
    }

    // The longest names and figures show whole at a whole 1366 x 768 screen: the proforma
    // with and without its address panel, the consignment bill, the challan and the debit
    // note.
    void texts_show_whole()
    {
        c().insert("INSERT INTO item_master (it_nm, uom) VALUES ('Dry Chillies', 'Kg')", {}, "it_id");
        // This party is a name and hides the member of the same name, which holds an account id.
        const QString party = "Sri Siddeshwara Agro Commission Agents", place = "Channarayapatna",
                      account = "Food Grains(Exempted) Purchase And Sales A/c";
        // Brings a filled form to a state that can be measured: lists that filling a box may have
        // opened are hidden, each box shows its text from the start, and the layout is applied at
        // once without waiting for an event.
        const auto fit = [](Form* f) {
            QApplication::processEvents();
            for (QListWidget* l : f->findChildren<QListWidget*>())
                if (l->parentWidget() == f) l->hide();
            for (QLineEdit* e : f->findChildren<QLineEdit*>()) e->setCursorPosition(0);
            f->resize(1366, 738);
            f->layout()->activate();
            return layout_faults(f, QSize(1366, 738)) + cut_form_texts(f);
        };
        // Takes the goods part and not a form, because the challan and the debit note are both
        // filled through it.
        const auto challan_line = [](ChallanGrid* goods) {
            Grid* g = goods->MSFlexGrid1;
            for (auto [col, text] : std::initializer_list<std::pair<int, const char*>>{
                     {challan::c_inv_no, "123456"}, {challan::c_des, "Dry Chillies Bold Red Teja"},
                     {challan::c_bags, "10000"}, {challan::c_qty, "500000.0"}, {challan::c_value, "62500000.00"}})
                g->set_text_matrix(1, col, text);
        };

        auto* pro = open<frm_pro_inv>();
        fill_with_long_texts(pro);
        // Measured more than once, since F4 brings up the address panel, which changes the room
        // left for the rest.
        QStringList faults = faults_with_each_panel(pro, {Qt::Key_F4});

        auto* cons = open<frm_cons_bill>();
        cons->cmb_p_names->setText(party);
        cons->txt_inv_no->setText("123456");
        cons->txt_date->setText("10-06-2017");
        cons->txt_cno->setText("KA123456789");
        for (auto [col, text] : std::initializer_list<std::pair<int, const char*>>{
                 {frm_cons_bill::c_item, "Dry Chillies"}, {frm_cons_bill::c_bags, "10000"},
                 {frm_cons_bill::c_wt, "500000.0"}, {frm_cons_bill::c_rate, "12500.00"},
                 {frm_cons_bill::c_amount, "62500000.00"}})
            cons->mfgOrder->set_text_matrix(1, col, text);
        for (QLineEdit* e : {cons->txt_from, cons->txt_to}) e->setText(place);
        cons->txt_l_no->setText("KA25 AB 1234");
        cons->txt_own->setText("Basavaraj Hiremath");
        cons->txt_dr->setText("Mallikarjun Patil");
        for (QLineEdit* e : {cons->txt_ttl_amt, cons->txt_grand_total, cons->txt_lrfx, cons->txt_lradv, cons->txt_lr_bal})
            e->setText("62500000.00");
        // The faults of all four screens are collected before the one check at the end, so a
        // single run reports them together. Each form is measured before the next open() unloads
        // it.
        faults << fit(cons);

        auto* dc = open<frm_dc>();
        dc->txt_party_nm->setText(party);
        dc->txt_date->setText("10-06-2017");
        challan_line(dc->goods);
        dc->txt_l_no->setText("KA25 AB 1234");
        dc->txt_own->setText("Basavaraj Hiremath");
        dc->txt_dr->setText("Mallikarjun Patil");
        for (QLineEdit* e : {dc->txt_from, dc->txt_to}) e->setText(place);
        faults << fit(dc);

        auto* dn = open<frm_debit_note>();
        dn->txt_party_nm->setText(party);
        dn->txt_pls->setText(place);
        dn->txt_date->setText("10-06-2017");
        challan_line(dn->goods);
        for (QLineEdit* e : dn->txt_dn_ac) e->setText(account);
        for (QLineEdit* e : dn->txt_dn_amt) e->setText("1234567.00");
        faults << fit(dn);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // ---- Form lists ----------------------------------------------------------------------------------------

    void form_lists_by_keys()
    {
        // The shared bill type selects which list this one screen is: with 5 it carries the H form
        // title and filters on tp=5.
        app_state().sale_bill_type = 5;
        auto* f = open<frm_clist>();
        QCOMPARE(f->lbl_title->text(), QString("H Form List"));
        QCOMPARE(f->Text1->text(), QString("01-04-2017"));
        f->Check1->click();
        f->Check2->click();
        // The two boxes exclude each other: ticking the second clears the first.
        QVERIFY(!f->Check1->isChecked() && f->Check2->isChecked());
        choose(f->txt_party_nm, f->lst_nms, "Goa");
        QCOMPARE(focused(), static_cast<QWidget*>(f->Text1));
        f->txt_date->setFocus();
        ui::seam().reset();
        // Enter in the last date box prints the list; no button is needed.
        press(Qt::Key_Return);
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("c_form_list"));
        QVERIFY(ui::seam().reports[0].formula.contains(QString("{invoice_Details_master.hid}=%1").arg(party_b)));
        // The second box adds the "not (" part, while the party chosen above adds the filter on
        // its id.
        QVERIFY(ui::seam().reports[0].formula.contains("{invoice_Details_master.tp}=5 and not ("));
        QVERIFY(ui::seam().reports[0].text.contains("H Form List"));
        // With neither box ticked there is nothing to list, so Enter prints no report.
        f->Check2->click();
        ui::seam().reset();
        press(Qt::Key_Return);
        QVERIFY(ui::seam().reports.empty());

        auto* fl = open<frm_flist>();
        QCOMPARE(fl->lbl_title->text(), QString("F  Form List"));
        QCOMPARE(fl->Check3->text(), QString("Bills To ssued"));
        // Ticking this box asks for the bills of type 4 whose field is still null, as the isnull(
        // in the formula shows.
        fl->Check3->click();
        fl->txt_date->setFocus();
        ui::seam().reset();
        press(Qt::Key_Return);
        QCOMPARE(ui::seam().reports.at(0).name, QString("f_form_list"));
        QVERIFY(ui::seam().reports.at(0).formula.contains("{invoice_Details_master.tp}=4 and (isnull("));
        // Closed by code and not by Escape, and the main menu is called all the same.
        fl->unload();
        QVERIFY(menu_shown);
    }
};

// Supplies main() with an application object and runs the slots above. The .moc file has to be
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstVatSideForms)
#include "tst_vat_side_forms.moc"
