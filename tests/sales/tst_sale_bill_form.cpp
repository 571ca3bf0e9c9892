#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_format.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_printer.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "engine/sales/mdl_vat_bill.h"
#include "screens/sales/sale_bill/frm_sale_bill.h"
#include "support/proposed_day.h"
#include "support/bill_rows.h"
#include "support/fake_sms_gateway.h"
#include "support/fixture.h"
#include "support/lost_commit.h"
#include "support/read_only_folder.h"
#include "support/stalling_proxy.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include "support/vat_bill_seed.h"
#include "support/vat_bill_texts.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

using namespace vat_bill;

// The VAT-era sale bill screen driven by its keys: each kind opened, a bill typed line by
// line with its tax list, refusals of the lines, the keys and panels, the save (F9 twice),
// recall, re-save and cancel, Save All, the sales return, the prints and the dispatch SMS.
class TstSaleBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, party = 0, party_b = 0;
    bool menu_shown = false;
    static inline Form* form_ = nullptr;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    static Money rs(const char* t) { return Money::from_text(t); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Keys as the operator presses them: each reaches the control that has the focus.
    static QWidget* target() { return focused() ? focused() : form_; }
    // Enter queues a Tab for some boxes: it is delivered before the next key.
    static void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(target(), Qt::Key(k), m);
        QApplication::processEvents();
    }
    static void keys(const QString& text)
    {
        for (QChar ch : text) QTest::keyClicks(target(), QString(ch));
    }

    frm_sale_bill* open(int kind, bool sales_return = false)
    {
        forms::unload_all();
        app_state().sale_bill_type = kind;
        app_state().sales_return_mode = sales_return;
        auto* f = forms::get<frm_sale_bill>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        f->txt_party_nm->setFocus();
        form_ = f;
        return f;
    }
    // Party, date and the tax rate's Enter: the first line waits for its item.
    void type_head(frm_sale_bill* f, const QString& date = "10062017")
    {
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        type_into(f->txt_date, date);
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_tax_per));
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
    }
    // One line from the item list: weight per bag, bags, rate, the tax list's entry (local
    // and cash sales) and the description; Enter there opens the next line.
    void type_line(frm_sale_bill* f, const QString& bodh, const QString& bags, const QString& rate, int tax_entry,
                   const QString& des)
    {
        QCOMPARE(focused(), static_cast<QWidget*>(f->lst_it_nms));
        press(Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->col(), int(c_bodh));
        keys(bodh);
        press(Qt::Key_Return);
        keys(bags);
        press(Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->col(), int(c_rate));
        keys(rate);
        press(Qt::Key_Return);
        if (tax_entry >= 0) {
            QCOMPARE(focused(), static_cast<QWidget*>(f->lst_taxes));
            for (int i = 0; i < tax_entry; ++i) press(Qt::Key_Down);
            press(Qt::Key_Return);
        }
        QCOMPARE(f->MSFlexGrid1->col(), int(c_des));
        keys(des);
        press(Qt::Key_Return);
    }
    // The lorry panel by F12: transport and lorry number.
    void type_lorry(frm_sale_bill* f, const QString& lorry)
    {
        press(Qt::Key_F12);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_transport));
        keys("Rama Transport");
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_l_no));
        keys(lorry);
        f->lst_lorry->hide();
        f->cmd_lorry_close->click();
    }
    // Order by, the place to and the lorry: what a save requires after the lines.
    void type_delivery(frm_sale_bill* f)
    {
        f->txt_ord_by->setText("Phone");
        f->txt_to->setText("Hubli");
        type_lorry(f, "KA25 1234");
    }
    // The delivery, then Save with Yes: the bill is saved.
    void save_with_lorry(frm_sale_bill* f)
    {
        type_delivery(f);
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
    }
    Bill stored(int kind, const char* rate = "2000", const char* bill_rate = "5")
    {
        Bill b = seed::vat_bill_head(kind, party, bill_rate, "KA25");
        b.header.charges[1] = {"Hamali Account", rs("25")};
        Line l;
        l.it_id = chilli;
        l.item = "Chilli";
        l.uom = "Kg";
        l.bodh = rs("50");
        l.bags = rs("10");
        l.rate = rs(rate);
        l.des = "Bold";
        b.lines = {l};
        return b;
    }
    SaveResult seed_bill(const Bill& b, qint64 number)
    {
        SaveRequest r;
        r.bill = b;
        r.number = number;
        return save_bill(c(), Context::of(session_books()), Family(), r);
    }
    void copy_designs()
    {
        QVERIFY(stage_designs(fx->path("Reports"),
                              {"invoice.json", "invoice_Multiple.json", "inv_smry.json", "invoice_a6.json"}));
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        copy_designs();
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        seed::begin_vat_bill_test(fx->fid);
        session().firm_place = "Rerovo";
        set_all_rights(true);
        menu_shown = false;
        road_links().main_menu = [this] { menu_shown = true; };
        fx->write_ini(QString());
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        const qint64 cumin = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Cumin', 'Kg', ?)", {Money(4)},
                                        "it_id");
        // The day's rates a cash sale takes its VAT rate from.
        for (qint64 it : {chilli, cumin})
            c().insert_row("rate_master", {{"tr_dt", QDate(2017, 6, 10)}, {"fid", fx->fid}, {"it_id", it}, {"vat", Money(5)}});
        party = seed::account("Ravi Traders", 1, 22, "Hubli", {{"add1", "Market Yard"}});
        party_b = seed::account("Goa Foods", 1, 22, "Panaji");
        seed::account("Hamali Account", 3, 24);
        seed::account("Round Off Account", 3, 24);
        ui::seam().reset();
    }
    void cleanup()
    {
        forms::unload_all();
        forms::forget_unconfirmed_saves();
    }

    // ---- Opening -------------------------------------------------------------------------------

    void each_kind_opens_shaped_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sales_return");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("buttons");   // Save, Save Sales Return, Genarate DC, summary
        QTest::newRow("local") << 1 << false << "VAT Bill" << "5" << "13" << "S-DP";
        QTest::newRow("cash sale") << 7 << false << "VAT Bill" << "4" << "2" << "S-DP";
        QTest::newRow("C form") << 2 << false << "C Form Bill" << "2" << "13" << "S-DP";
        QTest::newRow("H form") << 5 << false << "H Form Bill" << "00.00" << "13" << "S--P";
        QTest::newRow("without C form") << 6 << false << "Without C Form Bill" << "2" << "13" << "S--P";
        QTest::newRow("E1") << 9 << false << "E1 Form Bill" << "00.00" << "13" << "S--P";
        QTest::newRow("stock transfer") << 8 << false << "Stock Transfer" << "0" << "1" << "S--P";
        QTest::newRow("purchase return") << 11 << false << "Purchase Return" << "" << "1" << "S--P";
        QTest::newRow("return of a VAT bill") << 1 << true << "Sales Return VAT" << "" << "4" << "-R--";
        QTest::newRow("return of an H-form bill") << 3 << true << "Sales Return CST" << "" << "4" << "-R--";
    }
    void each_kind_opens_shaped()
    {
        QFETCH(int, kind);
        QFETCH(bool, sales_return);
        QFETCH(QString, caption);
        QFETCH(QString, rate);
        QFETCH(QString, number);
        QFETCH(QString, buttons);
        c().insert_row("sale_bill_no_master", {{"bl_no", 12}, {"fid", fx->fid}});
        Bill cash = stored(7, "2000", "4");
        seed_bill(cash, 1);
        c().insert_row("sales_return_master", {{"fid", fx->fid}, {"hid", party}, {"invoice_number", 3}, {"tp", 12},
                                                {"tranct_date", QDate(2017, 5, 1)}});
        c().insert_row("sales_return_master", {{"fid", fx->fid}, {"hid", party}, {"invoice_number", 30}, {"tp", 200},
                                                {"tranct_date", QDate(2017, 8, 1)}});
        auto* f = open(kind, sales_return);
        QCOMPARE(f->Label10->text(), caption);
        QCOMPARE(f->txt_tax_per->text(), rate);
        QCOMPARE(f->txt_inv_no->text(), number);
        const QString shown = QString(f->cmd_total->isVisible() ? "S" : "-") + (f->cmd_sal_ret->isVisible() ? "R" : "-") +
                              (f->Command5->isVisible() ? "D" : "-") + (f->cmd_sls_smry->isVisible() ? "P" : "-");
        QCOMPARE(shown, buttons);
        QCOMPARE(f->Frame_sls_ret->isVisible(), sales_return);
        QVERIFY(!f->Command2->isEnabled() && !f->cmd_Sms->isEnabled() && !f->Command7->isVisible());
        QCOMPARE(f->txt_ord_by->text(), QString("Phone"));
        QCOMPARE(f->txt_from->text(), session().firm_place);
        QCOMPARE(f->MSFlexGrid1->cols(), 11);
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, c_des), QString("Description"));
        QVERIFY(!f->txt_prt[4]->isVisible());
    }

    // The date proposed is today's day and month inside the open year (2017-18), as the GST
    // bills propose it, up to the last VAT day: Enter takes it, with no word.
    void the_date_proposed_is_inside_the_open_year()
    {
        auto* f = open(1);
        const QDate proposed = std::min(proposed_day_in_2017_18(), QDate(2017, 6, 30));
        QCOMPARE(f->txt_date->text(), proposed.toString("dd-MM-yyyy"));
        f->txt_date->setFocus();
        ui::seam().reset();
        press(Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList());
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_tax_per));
    }

    void date_against_the_gst_start()
    {
        auto* f = open(1);
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_date, "01072017");
        press(Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Sorry: Raise Bill In GST Section"});
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));
        type_into(f->txt_date, "30062017");
        press(Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_tax_per));
        QCOMPARE(f->txt_to->text(), QString("Hubli"));
    }

    // ---- Saves the database does not take ---------------------------------------------------------

    // A program folder that cannot be written: a bill typed and saved is refused with the
    // read-only box, never told saved, and nothing of it is stored.
    void a_read_only_database_refuses_the_bill()
    {
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        const QStringList lines = table_rows(c(), "invoice_details_master"), journal = table_rows(c(), "cash_book");
        {
            ReadOnlyFolder read_only(*fx);
            QVERIFY(read_only.ok());
            frm_sale_bill* f = nullptr;
            QVERIFY(forms::run_guarded([&] { f = open(1); }));
            type_head(f);
            type_line(f, "50", "10", "2000", 2, "Bold");
            type_delivery(f);
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_total->click();
            QCOMPARE(shown_messages().value(1).section('\n', 0, 0),
                     "Error: The database \"" + read_only.database() + "\" cannot be written: this document was not saved.");
            QVERIFY2(!shown_texts().contains("Details Saved Successfully"), qPrintable(shown_messages().join('|')));
            QCOMPARE(table_rows(c(), "invoice_details_master"), lines);
            QCOMPARE(table_rows(c(), "cash_book"), journal);
        }
        QCOMPARE(table_rows(c(), "invoice_details_master"), lines);
        QCOMPARE(table_rows(c(), "cash_book"), journal);
    }

    // The server stops answering as Yes is given: the save's first reads go unanswered, and
    // the box says the bill was not saved; nothing of it is stored.
    void a_server_that_stops_at_yes_leaves_the_bill_unsaved()
    {
        if (!fx->is_postgres()) QSKIP("a server that stops answering");
        StallingProxy proxy(fx->server_socket());
        QVERIFY(proxy.port() > 0);
        fx->write_ini(QString("[DATABASE]\r\nPATH=postgresql://127.0.0.1:%1\r\nTIMEOUT=1\r\n").arg(proxy.port()));
        reset_connections();
        const auto back = qScopeGuard([&] {
            db::set_statement_hook({});
            proxy.stall(std::chrono::milliseconds(0));
            proxy.stall_new_connections(false);
            fx->write_ini(QString());
            reset_connections();
        });
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "10", "2000", 2, "Bold");
        type_delivery(f);
        const QStringList lines = table_rows(c(), "invoice_details_master"), journal = table_rows(c(), "cash_book");
        // Nothing reaches the server between the Save and the Yes: the first statement sent
        // after them is the save's own.
        bool stopped = false;
        db::set_statement_hook([&](const QString&) {
            if (std::exchange(stopped, true)) return;
            proxy.stall_new_connections(true);
            proxy.stall(std::chrono::seconds(15));
        });
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        proxy.stall(std::chrono::milliseconds(0));
        proxy.stall_new_connections(false);
        QCOMPARE(shown_messages().value(1).section('\n', 0, 0),
                 QString("Error: The database server did not answer within 1 second: this document was not saved."));
        QCOMPARE(table_rows(c(), "invoice_details_master"), lines);
        QCOMPARE(table_rows(c(), "cash_book"), journal);
    }

    // ---- Lines ----------------------------------------------------------------------------------

    // Two lines by keys, the first taxed from the list at 5 %, the second at the bill's 5.5 %
    // of a typed weight; then weight and rate of 0 refused.
    void lines_by_keys()
    {
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "10", "2000", 2, "Bold");
        Grid* gr = f->MSFlexGrid1;
        QCOMPARE(gr->text_matrix(1, c_weight), QString("500.0"));
        QCOMPARE(gr->text_matrix(1, c_amount), QString("10000.00"));
        QCOMPARE(gr->text_matrix(1, c_own_rate), QString("5"));
        QCOMPARE(gr->text_matrix(1, c_des), QString("Bold"));
        QCOMPARE(f->txt_tax_per->text(), QString("5"));
        QCOMPARE(gr->rows(), 3);
        QCOMPARE(gr->text_matrix(2, c_sno), QString("2"));
        // The second line: no weight per bag, so the weight is typed (one decimal).
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(gr->text_matrix(2, c_item), QString("Cumin"));
        press(Qt::Key_Return);   // over Wt/Bag
        keys("4");
        press(Qt::Key_Return);
        QCOMPARE(gr->col(), int(c_weight));
        keys("0");
        press(Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Sorry Weight Can Not Be Zero"});
        QCOMPARE(gr->col(), int(c_weight));
        keys("100.25");
        press(Qt::Key_Return);
        QCOMPARE(gr->text_matrix(2, c_weight), QString("100.3"));
        QCOMPARE(gr->col(), int(c_rate));
        keys("1000");
        press(Qt::Key_Return);
        press(Qt::Key_Down);   // VAT@5.5%
        press(Qt::Key_Return);
        QCOMPARE(gr->text_matrix(2, c_amount), QString("1003.00"));
        QCOMPARE(f->txtamt->text(), QString("11003.00"));
        QCOMPARE(f->txt_vat->text(), QString("555.16"));   // 500.00 + 55.165 to even
        QCOMPARE(f->txtwt->text(), QString("600.3"));
        QCOMPARE(f->txt_ttl_bags->text(), QString("14"));
        // Round-off on charge line 1: 11558.16 up to 11559.
        QCOMPARE(f->txt_prt[0]->text(), QString(kRoundOffHead));
        QCOMPARE(f->txt_amt_k[0]->text(), QString("0.84"));
        QCOMPARE(f->txt_grand_total->text(), QString("11559.00"));
        // The grid's own Enter on a rate of 0.
        gr->set_col(c_rate);
        gr->set_text_matrix(2, c_rate, "0");
        gr->setFocus();
        ui::seam().reset();
        press(Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Sorry Rate Can Not Be Zero"});
        // An arrow commits a cell by its rule and edits the next one.
        gr->set_col(c_bags);
        keys("8");
        press(Qt::Key_Right);
        QVERIFY(gr->editor_open());
        QCOMPARE(gr->editor_col(), int(c_weight));   // the hidden Pl Bags passed over
        QCOMPARE(gr->text_matrix(2, c_bags), QString("8"));
    }

    // A figure's cell takes a number only, as the number boxes do: a letter is dropped
    // without a word and a key that would not keep its text a number is refused with one
    // (on the grid or in the editor), a pasted text that is not one is refused and the
    // editor stays on it; the Description takes any text.
    void figure_cells_take_numbers_only_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("cell");       // after Enter
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("while_typing");   // each refused key says why
        const QString only = "Only Numbers are Allowed in %1 Column";
        QTest::newRow("rate: a letter inside") << int(c_rate) << "6x00" << "" << "600.00" << "" << QStringList();
        QTest::newRow("weight: letters") << int(c_weight) << "1o5.5kg" << "" << "15.5" << "" << QStringList();
        QTest::newRow("bags: a letter first") << int(c_bags) << "x12" << "" << "12" << "" << QStringList();
        QTest::newRow("wt/bag: a second point") << int(c_bodh) << "50.5.5" << "" << "50.55" << ""
                                                << QStringList{only.arg("Wt/Bag")};
        QTest::newRow("rate: a pasted letter") << int(c_rate) << "12" << "x" << "12x"
                                               << "Only Numbers are Allowed in Rate Column" << QStringList();
        QTest::newRow("description takes letters") << int(c_des) << "6x00" << "" << "6x00" << "" << QStringList();
    }
    void figure_cells_take_numbers_only()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, cell);
        QFETCH(QString, refusal);
        QFETCH(QStringList, while_typing);
        auto* f = open(1);
        type_head(f);
        press(Qt::Key_Return);   // the first item
        Grid* gr = f->MSFlexGrid1;
        gr->set_col(col);
        ui::seam().reset();
        keys(typed);
        QCOMPARE(shown_texts(), while_typing);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(f->Text1, Qt::Key_V, Qt::ControlModifier);
        }
        ui::seam().reset();
        press(Qt::Key_Return);
        QCOMPARE(gr->text_matrix(1, col), cell);
        QCOMPARE(shown_texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(gr->editor_open(), !refusal.isEmpty());
    }

    // Keys typed at speed past a refused key: each figure is what was typed without it,
    // Enter moves on as ever (Wt/Bag to Bags to Rate; Rate to the tax list on a local or
    // cash sale, else to Description), the charge line and the insurance take numbers only,
    // and the save stores the figures typed.
    void typed_ahead_past_a_refused_key_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");   // from line 1's Wt/Bag to the Rate's Enter
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<bool>("tax_list");
        QTest::newRow("H form: a letter in Wt/Bag") << 5 << "4a0\r12\r2000\r" << "2000.00" << QStringList() << false;
        QTest::newRow("stock transfer: a letter in Wt/Bag") << 8 << "4a0\r12\r2000\r" << "2000.00" << QStringList() << false;
        QTest::newRow("local sale: a letter in Rate") << 1 << "40\r12\r150a50\r" << "15050.00" << QStringList() << true;
        QTest::newRow("cash sale: letters in Rate") << 7 << "40\r12\r2x0y00\r" << "2000.00" << QStringList() << true;
        QTest::newRow("C form: a letter in Bags") << 2 << "40\r1b2\r2000\r" << "2000.00" << QStringList() << false;
        QTest::newRow("local sale: a second point in Rate")
            << 1 << "40\r12\r2000.5.0\r" << "2000.50" << QStringList{"Only Numbers are Allowed in Rate Column"} << true;
    }
    void typed_ahead_past_a_refused_key()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, rate);
        QFETCH(QStringList, refusals);
        QFETCH(bool, tax_list);
        auto* f = open(kind);
        const qint64 number = f->txt_inv_no->text().toLongLong();
        type_head(f);
        press(Qt::Key_Return);   // the first item
        Grid* gr = f->MSFlexGrid1;
        QCOMPARE(gr->col(), int(c_bodh));
        ui::seam().reset();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(gr->text_matrix(1, c_bodh), QString("40"));
        QCOMPARE(gr->text_matrix(1, c_bags), QString("12"));
        QCOMPARE(gr->text_matrix(1, c_rate), rate);
        QCOMPARE(focused() == f->lst_taxes, tax_list);
        if (tax_list) press(Qt::Key_Return);   // the list's first rate
        QCOMPARE(gr->col(), int(c_des));
        f->txt_prt[1]->setText("Hamali Account");
        f->lst_acnms[1]->hide();
        for (auto [box, keys, figure] : {std::tuple{f->txt_amt_k[1], "12a0", "120"}, std::tuple{f->txt_ins, "15a", "15"}}) {
            box->setFocus();
            type_at_speed(f, keys);
            QCOMPARE(box->text(), QString(figure));
        }
        save_with_lorry(f);
        const auto line = c().first("SELECT bodh, no_of_bags, rate, ins_amt, amt2 FROM invoice_details_master "
                                    "WHERE invoice_number = ? AND tp = ?", {number, kind});
        QVERIFY(line);
        QCOMPARE(line->dbl("bodh"), 40.0);
        QCOMPARE(line->text("no_of_bags"), QString("12"));
        QCOMPARE(line->money("rate"), rs(qPrintable(rate)));
        QCOMPARE(line->money("ins_amt"), rs("15"));
        QCOMPARE(line->money("amt2"), rs("120"));
    }

    // The cell editor closed over one column holds nothing for the next: a description
    // typed before an amount's cell does not stop the save.
    void a_closed_cell_editor_keeps_no_text()
    {
        auto* f = open(2);
        type_head(f);
        type_line(f, "50", "10", "2000", -1, "Bold");
        Grid* gr = f->MSFlexGrid1;
        gr->set_row(1);
        gr->set_col(c_amount);
        QVERIFY(!gr->editor_open());
        QCOMPARE(f->Text1->text(), QString());
        save_with_lorry(f);
    }

    // Alt+C in a line's cell is "&Clear All"; an Alt key that no shortcut takes (the
    // window not in front) types nothing into the cell.
    void alt_c_in_a_cell()
    {
        auto* f = open(5);
        type_head(f);
        press(Qt::Key_Return);
        Grid* gr = f->MSFlexGrid1;
        keys("4");
        QVERIFY(gr->editor_open());
        QApplication::setActiveWindow(nullptr);
        QTest::keyClick(f->Text1, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(f->Text1->text(), QString("4"));
        QCOMPARE(gr->text_matrix(1, c_bodh), QString("4"));
        QApplication::setActiveWindow(f);
        // Clear All drops the line typed: asked first, Yes.
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        press(Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(f->txt_party_nm->text(), QString());
        QCOMPARE(shown_messages(), QStringList{"Notice: This bill has changes that are not saved.\nDo You Want To Clear It?"});
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_party_nm));
        QCOMPARE(gr->rows(), 1);
    }

    // ---- Keys and panels -------------------------------------------------------------------------------

    void keys_and_panels()
    {
        seed_bill(stored(1), 5);   // an earlier address of the party
        c().exec("UPDATE invoice_details_master SET add1 = 'Godown 4', add2 = NULL");
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "40", "2000", 2, "Bold");

        // F1: the legend, and the key pressed in it acts on the bill (F6 on line 1).
        f->MSFlexGrid1->set_col(c_weight);
        f->MSFlexGrid1->set_row(1);
        ui::seam().on_modal = [](Form* m) {
            if (dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(m, Qt::Key_F6);
        };
        press(Qt::Key_F1);
        ui::seam().on_modal = nullptr;
        QApplication::setActiveWindow(f);
        QVERIFY(f->Frame_net_amt->isVisible());
        QCOMPARE(f->txt_vat11->text(), QString("5"));
        QCOMPARE(f->txt_qnty->text(), QString("20"));
        // The net rate: 1180 with VAT 5 % on 20 quintals.
        type_into(f->txt_net_amt, "1180");
        press(Qt::Key_Return);
        QCOMPARE(f->lbl_rate->text(), QString("1123.00"));
        QCOMPARE(f->lbl_diff->text(), QString("17.00"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_rate), QString("1123.00"));
        QCOMPARE(f->txt_amt_k[0]->text(), QString("17.00"));
        QVERIFY(!f->Frame_net_amt->isVisible());

        // F4: the party's earlier delivery addresses, one taken by Enter.
        press(Qt::Key_F4);
        QVERIFY(f->fram_address->isVisible());
        QCOMPARE(f->MSFlexGrid2->rows(), 2);
        press(Qt::Key_Return);
        QCOMPARE(f->txt_add[0]->text(), QString("Godown 4"));
        QCOMPARE(f->txt_add[1]->text(), QString());

        // F3 with bags, F11, F12, F8 and the Esc order.
        press(Qt::Key_F3);
        QCOMPARE(f->txt_bgs->text(), QString("40"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_rt));
        press(Qt::Key_F11);
        QVERIFY(f->txt_sel->isVisible());
        QCOMPARE(f->txt_sr_No->text(), QString("1"));
        press(Qt::Key_F12);
        QVERIFY(f->fram_lorry->isVisible() && !f->fram_brokarage->isVisible());
        press(Qt::Key_F8);
        QVERIFY(f->Frame_delete->isVisible() && f->fram_lorry->isVisible());
        // The item list dropped over the next line stays: Esc goes by the panels.
        QVERIFY(f->lst_it_nms->isVisible());
        press(Qt::Key_Escape);
        QVERIFY(!f->Frame_delete->isVisible() && f->fram_lorry->isVisible() && f->lst_it_nms->isVisible());
        press(Qt::Key_Escape);
        QVERIFY(!f->fram_lorry->isVisible());
        QVERIFY(!menu_shown);
        // Alt+D shows Save All; D alone does not.
        press(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!f->Command7->isVisible());
        press(Qt::Key_D, Qt::AltModifier);
        QVERIFY(f->Command7->isVisible());
        ui::seam().answers = {ui::vbYes};
        press(Qt::Key_Escape);
        QVERIFY(menu_shown);
    }

    // The net-rate panel's difference is shown and posted as written, an exact half of a
    // paisa away from zero: 17,340.50 with VAT 2 % on 10.65 quintals is 17000 a quintal
    // and 5.325 short of the net, 5.33.
    void net_rate_difference_to_the_paisa()
    {
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "21.3", "2000", 0, "Bold");   // 1065 kg, VAT@2%
        f->MSFlexGrid1->set_col(c_weight);
        f->MSFlexGrid1->set_row(1);
        press(Qt::Key_F6);
        QCOMPARE(f->txt_vat11->text(), QString("2"));
        QCOMPARE(f->txt_qnty->text(), QString("10.65"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_net_amt));
        keys("17340.50");
        press(Qt::Key_Return);
        QCOMPARE(f->lbl_rate->text(), QString("17000.00"));
        QCOMPARE(f->lbl_diff->text(), QString("5.33"));
        QCOMPARE(f->txt_amt_k[0]->text(), QString("5.33"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_amount), QString("181050.00"));
        QCOMPARE(f->txt_vat->text(), QString("3621.00"));
        QCOMPARE(f->txt_grand_total->text(), QString("184676.33"));
    }

    // ---- Save by keys -----------------------------------------------------------------------------------

    // A cash sale typed, saved by F9 with its receipt, F9 again after a change: one receipt
    // of the new total; then printed, recalled, re-saved and cancelled.
    void cash_sale_saved_by_f9_twice()
    {
        auto* f = open(7);
        const QString proposed = f->txt_inv_no->text();
        type_head(f);
        type_line(f, "50", "10", "2000", 2, "Bold");
        f->txt_ord_by->setText("Phone");
        f->txt_to->setText("Hubli");
        type_lorry(f, "KA25 1234");
        QCOMPARE(f->txt_lr_no->text(), QString("KA25 1234"));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        press(Qt::Key_F9);
        QCOMPARE(shown_messages(), (QStringList{"Notice: Want to Save These Details?", "Success: Details Saved Successfully"}));
        const qint64 number = proposed.toLongLong();
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND tp = 7", {number}), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 1", {number}), qint64(1));
        QVERIFY(f->Command2->isEnabled() && f->cmd_Sms->isEnabled());
        QCOMPARE(f->txt_grand_total->text(), QString("10500.00"));

        f->txt_ins->setText("75");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        press(Qt::Key_F9);
        QCOMPARE(shown_texts().value(1), QString("This Invoice Number exists.Want to Re Save the invoice?"));
        QCOMPARE(c().first("SELECT credit FROM cash_book WHERE inv_no = ? AND entr_tp = 1", {number})->money("credit"),
                 rs("10575"));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 1", {number}), qint64(1));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number}), qint64(1));

        // F10 and the invoice print of the saved bill.
        ui::seam().reset();
        press(Qt::Key_F10);
        f->Command2->click();
        QCOMPARE(int(ui::seam().reports.size()), 2);
        QCOMPARE(ui::seam().reports[0].name, QString("invoice_a6"));
        QCOMPARE(ui::seam().reports[1].name, QString("invoice_Multiple"));
        QCOMPARE(ui::seam().reports[1].formula,
                 QString("{invoice_Details_master.invoice_number}=%1 and  {invoice_Details_master.fid}=%2 and  "
                         "{invoice_Details_master.tp}=7 and  {invoice_Details_master.tranct_date}=#10-06-2017#")
                     .arg(number)
                     .arg(fx->fid));
        QVERIFY2(ui::seam().reports[1].text.contains("Seventy Five Only"), qPrintable(ui::seam().reports[1].text));

        // Recalled over a fresh screen, saved again, cancelled.
        f->Command1->click();
        type_into(f->txt_inv_no, QString::number(number));
        press(Qt::Key_Return);
        QVERIFY(f->bill_recalled);
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->txt_vat->text(), QString("500.00"));
        QCOMPARE(f->txt_ins->text(), QString("75.00"));
        QCOMPARE(f->txt_grand_total->text(), QString("10575.00"));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND edit_id = 1", {number}),
                 qint64(1));
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_cancel_bill->click();
        QCOMPARE(shown_texts().last(), QString("Bill Canceled.       "));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ?", {number}), qint64(0));
        QCOMPARE(f->txt_inv_no->text(), proposed);
    }

    void save_refused_in_order()
    {
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "10", "2000", 0, "");
        f->txt_ord_by->clear();
        f->txt_to->clear();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_messages().last(), QString("Error: Enter Delivery To"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_to));
        f->txt_to->setText("Hubli");
        f->txt_prt[2]->setText("Nobody");
        f->lst_acnms[2]->hide();
        f->txt_amt_k[2]->setText("5");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_texts().last(), QString("Select Account For Expences. "));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_prt[2]));
        f->txt_amt_k[2]->clear();
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QCOMPARE(shown_messages().last(), QString("Error: Enter Order By"));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), qint64(0));
    }

    // A save the database fails is told in the "Error" box with the critical icon, as on
    // every other screen, its first line saying the bill was not saved.
    void a_failed_save_is_an_error_box()
    {
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "10", "2000", 0, "");
        db::set_statement_hook([](const QString& sql) {
            if (sql.startsWith("BEGIN"))
                throw db::Error(db::Error::Cause::ConnectionLost, "The connection to the database was lost", db::kNotSaved,
                                QString(), sql);
        });
        const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QVERIFY(ui::seam().last());
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QCOMPARE(ui::seam().last()->flags & 0x70, int(ui::vbCritical));
        QCOMPARE(ui::seam().last()->text, QString("The connection to the database was lost: this document was not saved."));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
    }

    // Two copies propose one number; the other copy saves first and takes it (and, for the
    // second row, the next as well). The screen never recalled those bills, so it is never
    // asked to save one again: still showing the proposal it is saved under the next free
    // number and told so; with a taken number typed over the proposal it is refused as used.
    // Either way the other copy's bills stay as they were.
    void a_number_another_copy_took_is_told_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("told");
        QTest::newRow("the proposal") << false << "Saved As Bill No %1.";
        QTest::newRow("a taken number typed") << true << "This Invoice Number Is Already Used.       ";
    }
    void a_number_another_copy_took_is_told()
    {
        QFETCH(bool, typed);
        QFETCH(QString, told);
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "10", "2000", 0, "");
        type_delivery(f);
        const qint64 n = f->txt_inv_no->text().toLongLong();
        {
            db::Connection other("yb_copy_b", c().link().target(), false);
            SaveRequest r;
            r.bill = stored(1);
            r.number = n;
            r.take_next = true;
            QCOMPARE(save_bill(other, Context::of(session_books()), Family(), r).number, n);
            if (typed) QCOMPARE(save_bill(other, Context::of(session_books()), Family(), r).number, n + 1);
        }
        const QStringList others = table_rows(c(), "invoice_details_master");
        if (typed) type_into(f->txt_inv_no, QString::number(n + 1));
        ui::seam().reset();
        f->cmd_total->click();
        if (!typed) told = told.arg(n + 1);
        QCOMPARE(shown_texts(), (QStringList{"Want to Save These Details?", told}));
        QCOMPARE(f->txt_inv_no->text().toLongLong(), n + 1);
        QCOMPARE(count("SELECT COUNT(DISTINCT invoice_number) FROM invoice_details_master"), qint64(2));
        const QStringList after = table_rows(c(), "invoice_details_master");
        for (const QString& row : others) QVERIFY2(after.contains(row), qPrintable(row));
    }

    // A Save whose answer to COMMIT was lost, the server not to be asked: only the screen's
    // Save of that bill asks the server, before anything else. Stored: the screen becomes
    // bill N and a Save after it saves N again; not stored: the Save stores it; under way:
    // refused naming the bill until the server tells. A bill typed once the screen took up
    // another is saved as it is, and the earlier one waits for its own Save.
    void an_unconfirmed_save_is_settled_by_its_own_save_data() { add_unconfirmed_save_rows(); }
    void an_unconfirmed_save_is_settled_by_its_own_save()
    {
        QFETCH(QString, after);
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "10", "2000", 0, "");
        type_delivery(f);
        const qint64 n = f->txt_inv_no->text().toLongLong();
        const QString bill = "Bill No " + QString::number(n);
        const auto press_save = [&] {
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes, ui::vbYes};
            f->cmd_total->click();
            return shown_messages().last();
        };
        const auto bills = [&] { return count("SELECT COUNT(DISTINCT invoice_number) FROM invoice_details_master"); };
        const auto postings = [&](qint64 number) {
            return count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE inv_no = ?", {number});
        };
        LostCommit lost(after != "not stored");
        QCOMPARE(press_save().section('\n', 0, 0), unconfirmed_box());
        QVERIFY(lost.lost());
        QCOMPARE(bills(), qint64(after == "not stored" ? 0 : 1));
        const QString saved = "Success: Details Saved Successfully";
        if (after == "stored") {
            lost.answer(true);
            QCOMPARE(press_save(), stored_box(bill));
            QCOMPARE(f->txt_inv_no->text().toLongLong(), n);
            QCOMPARE(press_save(), saved);
            QCOMPARE(lost.asked(), 1);
        } else if (after == "not stored") {
            lost.answer(false);
            another_transaction();
            QCOMPARE(lost.asked(), 0);
            QCOMPARE(press_save(), saved);
            QCOMPARE(lost.asked(), 1);
        } else if (after == "another bill") {
            ui::seam().answers = {ui::vbYes};
            f->Command1->click();
            type_head(f, "12062017");
            type_line(f, "50", "4", "2100", 0, "");
            type_delivery(f);
            QCOMPARE(press_save(), saved);
            QCOMPARE(f->txt_inv_no->text().toLongLong(), n + 1);
            QCOMPARE(postings(n + 1), qint64(1));
            QCOMPARE(lost.asked(), 0);
            // Bill N recalled: its Save settles the save left unconfirmed.
            type_into(f->txt_inv_no, QString::number(n));
            press(Qt::Key_Return);
            QVERIFY(f->bill_recalled);
            lost.answer(true);
            QCOMPARE(press_save(), stored_box(bill));
            QCOMPARE(bills(), qint64(2));
        } else {
            QCOMPARE(press_save(), not_yet_known_box(bill));
            QCOMPARE(bills(), qint64(1));
            lost.answer(true);
            QCOMPARE(press_save(), stored_box(bill));
            QCOMPARE(press_save(), saved);
        }
        QCOMPARE(f->txt_inv_no->text().toLongLong(), n);
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = ?", {n}), qint64(1));
        QCOMPARE(postings(n), qint64(1));
    }

    // A line typed after a Save left unconfirmed is no part of the bill that Save stored:
    // the Save that finds bill N stored says so and shows bill N whole as stored (its lines
    // and totals); the next Save stores bill N again as it stands.
    void a_line_typed_after_an_unconfirmed_save_is_told_not_saved()
    {
        auto* f = open(1);
        type_head(f);
        type_line(f, "50", "10", "2000", 0, "");
        type_delivery(f);
        const qint64 n = f->txt_inv_no->text().toLongLong();
        const auto press_save = [&] {
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes, ui::vbYes};
            f->cmd_total->click();
            return shown_messages().last();
        };
        LostCommit lost(true);
        QCOMPARE(press_save().section('\n', 0, 0), unconfirmed_box());
        const QString grand = f->txt_grand_total->text();
        // The next line's item cell drops the item list.
        Grid* gr = f->MSFlexGrid1;
        gr->setFocus();
        gr->set_row(2);
        gr->set_col(c_item);
        QVERIFY(f->lst_it_nms->isVisible());
        f->lst_it_nms->setFocus();
        type_line(f, "50", "4", "2100", 0, "");
        QCOMPARE(gr->text_matrix(2, c_bags), QString("4"));
        QVERIFY(f->txt_grand_total->text() != grand);
        lost.answer(true);
        QCOMPARE(press_save(), "Notice: Saved As Bill No " + QString::number(n) +
                                   ", as it stood when it was first saved.\nWhat was typed after that Save was not saved.");
        QCOMPARE(f->txt_inv_no->text().toLongLong(), n);
        QCOMPARE(gr->rows(), 2);
        QCOMPARE(gr->text_matrix(1, c_bags), QString("10"));
        QCOMPARE(f->txtamt->text(), QString("10000.00"));
        QCOMPARE(f->txt_grand_total->text(), grand);
        QCOMPARE(Money::from_db(c().scalar("SELECT grnd_ttl FROM invoice_details_master WHERE invoice_number = ? AND "
                                           "grnd_ttl IS NOT NULL", {n})).to_string(2),
                 QString(grand).remove(QLatin1Char(',')));
        QCOMPARE(lost.asked(), 1);

        QCOMPARE(press_save(), QString("Success: Details Saved Successfully"));
        QCOMPARE(count("SELECT COUNT(DISTINCT invoice_number) FROM invoice_details_master"), qint64(1));
        QCOMPARE(count("SELECT SUM(no_of_bags) FROM invoice_details_master WHERE invoice_number = ?", {n}), qint64(10));
    }

    // What was typed is not dropped without a word: a recalled bill's change held in the
    // screen until its Save, and a new bill's lines. Esc and Clear All ask first; No keeps
    // the screen with what was typed, Yes leaves it (or clears it) and stores nothing. A bill
    // unchanged, a new bill with nothing typed, or a bill saved since the change, goes at once.
    void closing_over_unsaved_changes_asks_first_data()
    {
        QTest::addColumn<QString>("before");   // what is done first: to bill 21 recalled, or on a new bill
        QTest::addColumn<QString>("by");       // Esc or Clear All
        QTest::addColumn<int>("answer");       // the answer to the question; 0: none asked
        for (const QString by : {"Esc", "Clear All"}) {
            QTest::addRow("%s: unchanged", qPrintable(by)) << "nothing" << by << 0;
            QTest::addRow("%s: changed, No", qPrintable(by)) << "change" << by << int(ui::vbNo);
            QTest::addRow("%s: changed, Yes", qPrintable(by)) << "change" << by << int(ui::vbYes);
            QTest::addRow("%s: changed, then saved", qPrintable(by)) << "save" << by << 0;
            QTest::addRow("%s: new, nothing typed", qPrintable(by)) << "new" << by << 0;
            QTest::addRow("%s: new line, No", qPrintable(by)) << "new line" << by << int(ui::vbNo);
            QTest::addRow("%s: new line, Yes", qPrintable(by)) << "new line" << by << int(ui::vbYes);
        }
    }
    void closing_over_unsaved_changes_asks_first()
    {
        QFETCH(QString, before);
        QFETCH(QString, by);
        QFETCH(int, answer);
        seed_bill(stored(1), 21);
        auto* f = open(1);
        const bool recalled = !before.startsWith("new");
        if (recalled) {
            type_into(f->txt_inv_no, "21");
            press(Qt::Key_Return);
            QVERIFY(f->bill_recalled);
        }
        if (before == "change" || before == "save") type_into(f->txt_rmrks, "Second load");
        if (before == "save") {
            ui::seam().answers = {ui::vbYes, ui::vbYes};
            QCOMPARE(f->cmd_total_Click(), vat_bill_template::SaveOutcome::saved);
        }
        if (before == "new line") {
            type_head(f);
            type_line(f, "50", "4", "2100", 0, "");
            QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_bags), QString("4"));
        }
        const QStringList stored_rows = table_rows(c(), "invoice_details_master");
        ui::seam().reset();
        if (answer) ui::seam().answers = {answer};
        if (by == "Esc") {
            for (int i = 0; i < 4 && !menu_shown && shown_messages().isEmpty(); ++i) press(Qt::Key_Escape);
        } else {
            f->Command1->click();
        }
        const QString document = recalled ? "Bill No 21" : "This bill";
        const QString question = by == "Esc" ? "Do You Want To Exit?" : "Do You Want To Clear It?";
        QCOMPARE(shown_messages(), answer ? QStringList{"Notice: " + document + " has changes that are not saved.\n" + question}
                                          : QStringList());
        // No is the default: an Enter keeps what was typed.
        if (answer) QCOMPARE(ui::seam().shown.front().flags & 0xF00, int(ui::vbDefaultButton2));
        if (by == "Esc") QCOMPARE(menu_shown, answer != ui::vbNo);
        else QVERIFY(!menu_shown);
        if (answer == ui::vbNo) {
            if (recalled) QCOMPARE(f->txt_rmrks->text(), QString("Second load"));
            else QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_bags), QString("4"));
        } else if (by == "Clear All") {
            QCOMPARE(f->txt_rmrks->text(), QString());
            QCOMPARE(f->MSFlexGrid1->rows(), 1);
        }
        QCOMPARE(table_rows(c(), "invoice_details_master"), stored_rows);
    }

    // ---- Recall -------------------------------------------------------------------------------------------

    void recall_of_stored_bills()
    {
        seed_bill(stored(1), 21);
        seed_bill(stored(2), 22);
        seed_bill(stored(7), 22);
        // A GST bill of the number: never loaded.
        c().insert_row("invoice_details_master", {{"fid", fx->fid}, {"invoice_number", 23}, {"tp", 1},
                                                   {"tranct_date", QDate(2017, 7, 10)}, {"hid", party_b}});
        auto* f = open(1);
        type_into(f->txt_inv_no, "22");
        press(Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"This is - CST Bill - Cash Sales"});
        QVERIFY(!f->bill_recalled);
        ui::seam().reset();
        type_into(f->txt_inv_no, "23");
        press(Qt::Key_Return);
        QVERIFY(shown_texts().isEmpty());
        QVERIFY(!f->bill_recalled);
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_date));

        type_into(f->txt_inv_no, "21");
        press(Qt::Key_Return);
        QVERIFY(f->bill_recalled);
        QCOMPARE(f->txt_prt[1]->text(), QString("Hamali Account"));
        QCOMPARE(f->txt_amt_k[1]->text(), QString("25.00"));
        QCOMPARE(f->txt_vat->text(), QString("500.00"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_weight), QString("500.0"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_own_rate), QString("5"));
        QVERIFY(f->txt_bil_time->isVisible() && !f->txt_bil_time->isEnabled());
        QCOMPARE(f->txt_l_no->text(), QString("KA25"));

        // 49 clock hours old: Enter prints it; the right button loads it. 48 hours loads.
        c().exec("UPDATE invoice_details_master SET billtime = ? WHERE invoice_number = 21",
                 {QDateTime::currentDateTime().addSecs(-49 * 3600)});
        f->Command1->click();
        ui::seam().reset();
        type_into(f->txt_inv_no, "21");
        press(Qt::Key_Return);
        QVERIFY(!f->bill_recalled);
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("invoice_Multiple"));
        ui::seam().answers = {ui::vbYes};
        f->cmd_total->click();
        QVERIFY(shown_texts().contains(kNumberUsed));
        QTest::mouseClick(f->txt_inv_no, Qt::RightButton);
        QVERIFY(f->bill_recalled);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QDateTime forty_eight = QDateTime::currentDateTime().addSecs(-48 * 3600);
        forty_eight.setTime(QTime(forty_eight.time().hour(), 0));
        c().exec("UPDATE invoice_details_master SET billtime = ? WHERE invoice_number = 21", {forty_eight});
        f->Command1->click();
        type_into(f->txt_inv_no, "21");
        press(Qt::Key_Return);
        QVERIFY(f->bill_recalled);
    }

    // On a server the screen waits as few times as it can: the opening checks the lists its
    // boxes offer with its number, so the party's first key waits on nothing; a recall by
    // number reads the kinds, the bill and the names it shows in one wait (after a save that
    // changed the accounts); a save from Yes makes its checks and reads its number's kinds
    // in one wait before its own two.
    void the_screen_waits_few_times_on_a_server()
    {
        if (c().is_sqlite()) QSKIP("a round trip is a server's");
        seed_bill(stored(1), 5);  // the accounts made on first use, and the connection's first save
        auto* f = open(1);
        const auto waits = [&](const std::function<void()>& step) {
            const quint64 before = c().link().round_trips();
            step();
            return c().link().round_trips() - before;
        };
        QCOMPARE(waits([&] { QTest::keyClick(f->txt_party_nm, 'R'); }), 0ULL);
        QVERIFY(f->lst_nms->isVisible());
        f->txt_party_nm->clear();
        type_head(f);
        type_line(f, "50", "10", "2000", 0, "Bold");
        type_delivery(f);
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        QCOMPARE(waits([&] { f->cmd_total->click(); }), 3ULL);
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        const qint64 number = f->txt_inv_no->text().toLongLong();

        // Another kind's bill of the next number: the recall tells it from the same wait.
        seed_bill(stored(7), number + 1);
        f->Command1->click();
        type_into(f->txt_inv_no, QString::number(number + 1));
        ui::seam().reset();
        QCOMPARE(waits([&] { press(Qt::Key_Return); }), 1ULL);
        QCOMPARE(shown_texts(), QStringList{"This is - Cash Sales"});
        QVERIFY(!f->bill_recalled);
        type_into(f->txt_inv_no, QString::number(number));
        QCOMPARE(waits([&] { press(Qt::Key_Return); }), 1ULL);
        QVERIFY(f->bill_recalled);
        QCOMPARE(f->txt_party_nm->text(), QString("Ravi Traders"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_item), QString("Chilli"));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes};
        QCOMPARE(waits([&] { f->cmd_total->click(); }), 3ULL);
        QCOMPARE(shown_texts(), QStringList({"Want to Save These Details?",
                                             "This Invoice Number exists.Want to Re Save the invoice?",
                                             "Details Saved Successfully"}));
        QCOMPARE(count("SELECT COUNT(*) FROM invoice_details_master WHERE invoice_number = ? AND tp = 1", {number}), 1);
    }

    // The item's closing stock beside the line is only shown: the item list's Enter waits on
    // nothing for it, and the figure, the same as the stock ledger's, comes in once the
    // server's answer does (on SQLite at once).
    void the_closing_stock_comes_without_a_wait()
    {
        seed_bill(stored(1), 5);
        auto* f = open(1);
        type_head(f);
        const quint64 before = c().link().round_trips();
        press(Qt::Key_Return);
        if (!c().is_sqlite()) QCOMPARE(c().link().round_trips() - before, 0ULL);
        QCOMPARE(f->MSFlexGrid1->col(), int(c_bodh));
        QTRY_VERIFY(!f->txt_cl_wt->text().isEmpty());
        const double stock = closing_stock_upto(session_books(), chilli, QDate(2017, 6, 10)).closing_qty;
        QVERIFY(stock != 0);
        QCOMPARE(f->txt_cl_wt->text(), format_00_0(stock));
    }

    // Save All over three bills of the kind, one of which its save refuses: the others are
    // saved again, the run goes on and ends with "Done".
    void save_all_goes_on_past_a_refusal()
    {
        for (qint64 n : {31, 32, 33}) seed_bill(stored(1), n);
        seed_bill(stored(2), 34);
        c().exec("UPDATE invoice_details_master SET too = '' WHERE invoice_number = 32");
        auto* f = open(1);
        press(Qt::Key_D, Qt::AltModifier);
        ui::seam().reset();
        f->Command7->click();
        QCOMPARE(shown_messages(), (QStringList{"Error: Enter Delivery To", ui::app_title() + ": Done"}));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE edit_id = 1"), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = 32 AND entry_id = 1"), qint64(1));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no IN (31, 32, 33)"), qint64(3));
        // In return mode, and without the right, it does nothing.
        f = open(1, true);
        ui::seam().reset();
        f->Command7->click();
        QCOMPARE(shown_texts(), QStringList{"Save All Works On Sales Bills Only."});
        set_all_rights(false);
        ui::seam().reset();
        f->Command7->click();
        QCOMPARE(shown_texts(), QStringList{"This Facility Is Not Enabled For You."});
    }

    // ---- Sales return -------------------------------------------------------------------------------------

    void return_typed_saved_recalled_resaved()
    {
        auto* f = open(1, true);
        QCOMPARE(f->txt_inv_no->text(), QString("1"));
        type_head(f);
        type_line(f, "50", "10", "2000", 0, "");   // VAT@2%
        f->txt_org_inv->setText("21");
        f->txt_org_date->setText("02-06-2017");
        ui::seam().answers = {ui::vbYes};
        f->cmd_sal_ret->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(f->txt_inv_no->text(), QString("2"));
        QCOMPARE(count("SELECT count(*) FROM sales_return_master WHERE invoice_number = 1 AND tp = 11 AND hid = ?", {party}),
                 qint64(1));
        QCOMPARE(count("SELECT count(*) FROM p_reg WHERE billno = 1 AND tp = 11 AND sls_ret_val = ?", {rs("10000")}), qint64(1));
        QCOMPARE(c().first("SELECT credit FROM cash_book WHERE sr_inv_no = '1' AND hd_id = ?", {party})->money("credit"),
                 rs("10200"));

        // Recalled by party and number, changed, saved again: one return.
        ui::seam().reset();
        type_into(f->txt_inv_no, "1");
        press(Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Enter Party Name, And Then Enter Invoice Number.    "});
        choose_from_list(f->txt_party_nm, f->lst_nms, "Ravi");
        type_into(f->txt_inv_no, "1");
        press(Qt::Key_Return);
        QVERIFY(f->bill_recalled);
        QCOMPARE(f->txt_org_inv->text(), QString("21"));
        QCOMPARE(f->txt_grand_total->text(), QString("10200.00"));
        f->txt_amt_k[1]->setText("500");
        f->txt_prt[1]->setText("Hamali Account");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_sal_ret->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        QCOMPARE(count("SELECT count(*) FROM sales_return_master WHERE invoice_number = 1"), qint64(1));
        QCOMPARE(c().first("SELECT expns FROM p_reg WHERE billno = 1")->money("expns"), rs("500"));
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE sr_inv_no = '1'"), qint64(1));
        // F8's Delete does nothing in return mode; F9 saves nothing.
        press(Qt::Key_F9);
        QCOMPARE(count("SELECT count(*) FROM invoice_details_master"), qint64(0));
    }

    // A return's Save whose answer to COMMIT was lost: its next Save asks the server first.
    // Stored: "Saved As Sales Return No 1.", nothing stored again, and the screen goes on to
    // the next return as after a save; not stored: the Save stores it; under way: refused
    // naming the return until the server tells.
    void an_unconfirmed_return_is_settled_by_its_own_save_data() { add_unconfirmed_save_rows_moving_on(); }
    void an_unconfirmed_return_is_settled_by_its_own_save()
    {
        QFETCH(QString, after);
        auto* f = open(1, true);
        type_head(f);
        type_line(f, "50", "10", "2000", 0, "");
        f->txt_org_inv->setText("21");
        f->txt_org_date->setText("02-06-2017");
        const auto press_save = [&] {
            ui::seam().reset();
            ui::seam().answers = {ui::vbYes};
            f->cmd_sal_ret->click();
            return shown_messages().last();
        };
        run_unconfirmed_save_moving_on(after, "Sales Return No 1", press_save, [&] {
            return count("SELECT COUNT(DISTINCT invoice_number) FROM sales_return_master");
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE sr_inv_no = '1'"), qint64(1));
        // The screen goes on to the next return.
        QCOMPARE(f->txt_inv_no->text(), QString("2"));
    }

    // A VAT bill's return offers the tax list after a line's rate, as the bill does; it
    // starts with its TAX % empty, so the list is what gives it its VAT. A CST return has
    // no list: the rate goes on to the Description.
    void return_rate_and_the_tax_list_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("grand");
        QTest::newRow("VAT return, VAT@2%") << 1 << true << "250.00" << "12750.00";
        QTest::newRow("CST return") << 2 << false << "00.00" << "12500.00";
    }
    void return_rate_and_the_tax_list()
    {
        QFETCH(int, kind);
        QFETCH(bool, list);
        QFETCH(QString, vat);
        QFETCH(QString, grand);
        auto* f = open(kind, true);
        QCOMPARE(f->txt_tax_per->text(), QString());
        type_head(f);
        type_line(f, "50", "2", "12500", list ? 0 : -1, "");
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_amount), QString("12500.00"));
        QCOMPARE(f->txt_tax_per->text(), list ? QString("2") : QString());
        QCOMPARE(f->txt_vat->text(), vat);
        QCOMPARE(f->txt_grand_total->text(), grand);
        f->txt_org_inv->setText("21");
        f->txt_org_date->setText("02-06-2017");
        ui::seam().answers = {ui::vbYes};
        f->cmd_sal_ret->click();
        QCOMPARE(shown_texts().last(), QString("Details Saved Successfully"));
        const auto r = c().first("SELECT tax_rt, vat FROM sales_return_master WHERE tp = ?", {kind + 10});
        QVERIFY(r);
        QCOMPARE(r->money("tax_rt"), list ? rs("2") : Money());
        QCOMPARE(r->money("vat"), rs(vat.toLatin1().constData()));
    }

    // ---- Fit on the screen ---------------------------------------------------------------------------------

    // At a whole 1366 x 768 screen the bill and the return show the longest names and
    // figures whole and lie within the screen, with no side panel and with each panel the
    // keys open beside them.
    void texts_show_whole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sales_return");
        QTest::newRow("VAT bill") << 1 << false;
        QTest::newRow("cash sale") << 7 << false;
        QTest::newRow("sales return") << 1 << true;
    }
    void texts_show_whole()
    {
        QFETCH(int, kind);
        QFETCH(bool, sales_return);
        c().insert("INSERT INTO item_master (it_nm, uom) VALUES ('Dry Chillies', 'Kg')", {}, "it_id");
        auto* f = open(kind, sales_return);
        fill_with_long_texts(f);
        const QStringList faults =
            faults_with_each_panel(f, {Qt::Key_F12, Qt::Key_F6, Qt::Key_F4, Qt::Key_F8, Qt::Key_F3, Qt::Key_F2});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // ---- Party summary and SMS -------------------------------------------------------------------------------

    void party_summary_across_the_page()
    {
        seed_bill(stored(1), 41);
        auto* f = open(1);
        ui::seam().reset();
        f->cmd_sls_smry->click();
        QCOMPARE(shown_texts(), QStringList{"Select Account Name."});
        f->txt_party_nm->setText("Ravi Traders");
        f->lst_nms->hide();
        QPageLayout::Orientation at_print = QPageLayout::Portrait;
        ui::seam().on_preview = [&](const QString&, const QString&, const QString&) { at_print = next_print_orientation(); };
        f->cmd_sls_smry->click();
        ui::seam().on_preview = nullptr;
        QCOMPARE(ui::seam().reports.back().name, QString("inv_smry"));
        QCOMPARE(ui::seam().reports.back().formula,
                 QString("{invoice_details_master.hid}=%1 and {invoice_details_master.fid}=%2").arg(party).arg(fx->fid));
        QCOMPARE(at_print, QPageLayout::Landscape);
        QCOMPARE(next_print_orientation(), QPageLayout::Portrait);
    }

    void dispatch_sms_to_the_gateway()
    {
        FakeGateway gw;
        QVERIFY(gw.start());
        fx->write_ini(QString("[SMS]\r\nsms2_gateway_host=http://127.0.0.1\r\nsms2_gateway_port=%1\r\n").arg(gw.port()));
        session().sms_user_name = "firm user";
        session().sms_password = "p&ss=1";
        session().sms_sender_id = "RRVOTR";
        Bill b = stored(1, "12500");
        b.lines[0].bags = rs("50");
        b.lines[0].des = "Grade A";
        seed_bill(b, 17);
        auto* f = open(1);
        type_into(f->txt_inv_no, "17");
        press(Qt::Key_Return);
        f->cmd_Sms->click();
        const QString text = "Dispatched 50 Bags Grade A Weighing 2500.0 Rerovo Spot Cost Rs.12500 Per QT through Lorry "
                             "No................ Vide Inv No-17.Kindly Acknowledge Consignment in Good Condition-";
        QCOMPARE(f->txt_sms->toPlainText(), text);
        QCOMPARE(f->lbl_len->text(), QString::number(text.size()));
        QCOMPARE(f->unm->text(), QString("firm user"));
        QCOMPARE(f->pw->echoMode(), QLineEdit::Password);
        type_into(f->txt_cell_no, " 98450 12345 ");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        f->cmd_Send_Sms->click();
        QCOMPARE(gw.targets.size(), 1);
        const QByteArray target = gw.targets.front();
        QVERIFY2(target.startsWith("/sendsms/sendsms.php?username=firm+user&password=p%26ss%3D1&mobile=98450+12345&"
                                   "sender=RRVOTR&type=TEXT&message=Dispatched+50+Bags+Grade+A+Weighing+2500"),
                 target.constData());
        QCOMPARE(shown_texts().last(), QString("Status=0 Message Submitted"));
        QVERIFY(!f->fram_sms->isVisible());
        gw.status = 500;
        f->cmd_Sms->click();
        ui::seam().answers = {ui::vbYes};
        f->cmd_Send_Sms->click();
        QCOMPARE(shown_texts().last(), QString(kSmsNotSent));
    }
};

QTEST_MAIN(TstSaleBillForm)
#include "tst_sale_bill_form.moc"
