#include "engine/app/session.h"
#include "engine/platform/schema_versions.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/entry/frm_add_bags.h"
#include "screens/purchase/checking/frm_lot_details.h"
#include "screens/purchase/checking/frm_paisa.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/lost_commit.h"
#include "support/read_only_folder.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <tuple>

using seed::d;
using seed::rs;

// "Check Purchase Bills" driven by keys as the operator drives it: a day's bills listed,
// opened, completed and saved; the keys of the form; the corrections in the lot grid;
// the commands that cancel, delete and move checked bills; and the paisa-wise report.
class TstCheckBillForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0, ravi = 0, somu = 0;
    const QDate day = d(6, 5);

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    void copy_design(const QString& file)
    {
        QVERIFY(stage_designs(fx->path("Reports"), {file}));
    }
    frm_lot_details* open()
    {
        auto* f = forms::get<frm_lot_details>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    static void type_date(QLineEdit* box, const QString& digits)
    {
        box->setFocus();
        box->clear();
        box->setCursorPosition(0);
        QTest::keyClicks(box, digits);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The day typed on the date frame; its single item is taken and its bills listed.
    static void enter_day(frm_lot_details* f, const QString& digits = "0506")
    {
        type_date(f->txt_op_date, digits);
        QVERIFY(f->Frame6->isVisible());
        QVERIFY(f->fram_bill_list->isVisible());
    }
    // The list's row opened by Enter on its name.
    static void open_row(frm_lot_details* f, int row)
    {
        f->msgflx_list->set_row(row);
        f->msgflx_list->set_col(1);
        f->msgflx_list->table()->setFocus();
        QTest::keyClick(f->msgflx_list->table(), Qt::Key_Return);
    }
    static QStringList figures(frm_lot_details* f)
    {
        QStringList out;
        for (QLineEdit* b : {f->txtdd, f->txtasso, f->txthamali, f->txtcess, f->txtpacking, f->txtweight,
                             f->txtfirstgrand, f->txtsalestax, f->txt_tds, f->txt_round_off, f->txtsecondgrand})
            out << b->text();
        return out;
    }
    // Every box of a loaded bill as "name=text": the grid, its totals, the charges, the
    // expense lines, the bought part and the taxable expense. The boxes the operator types
    // into (round-off, taxable expense, expense amounts) count by their figure.
    static QStringList screen(frm_lot_details* f)
    {
        QStringList out;
        const auto shown = [&](const char* name, const QLineEdit* b) { out << QString(name) + "=" + b->text(); };
        const auto typed = [&](const char* name, const QLineEdit* b) {
            out << QString(name) + "=" + (b->text().isEmpty() ? QString() : Money::from_text(b->text()).to_string(2));
        };
        const Grid* gr = f->MSFlexGrid1;
        for (int r = 0; r < gr->rows(); ++r)
            for (int col = 0; col < gr->cols(); ++col)
                out << QString("grid %1,%2=").arg(r).arg(col) + gr->text_matrix(r, col);
        shown("lots", f->txt_ttla);
        shown("bags", f->txt_total_bags);
        shown("weight", f->Text5);
        shown("goods", f->txt_total);
        shown("PK", f->txtpacking);
        shown("HAMALI", f->txthamali);
        shown("WT", f->txtweight);
        shown("AF", f->txtasso);
        shown("Sub Total", f->txtfirstgrand);
        shown("VAT", f->txtsalestax);
        shown("DD", f->txtdd);
        shown("CESS", f->txtcess);
        shown("Others", f->txt_tds);
        typed("Round Off", f->txt_round_off);
        shown("Total", f->txtsecondgrand);
        for (size_t i = 0; i < 4; ++i) {
            shown("expense", std::array{f->txt_prt1, f->txt_prt2, f->txt_prt3, f->txt_prt4}[i]);
            shown("amount", std::array{f->txt_amt1, f->txt_amt2, f->txt_amt3, f->txt_amt4}[i]);
        }
        for (auto [name, b] : std::initializer_list<std::pair<const char*, QLineEdit*>>{
                 {"A-Bd-B-Pl", f->txt_buying_bags}, {"Buying Wt", f->txt_buying_et}, {"Buying Amt", f->txt_byuing_amt},
                 {"B PK", f->txt_b_pk}, {"B HAMALI", f->txt_b_hml}, {"B WT", f->txt_b_wt}, {"B AF", f->txt_b_asf},
                 {"B VAT", f->txt_b_vat}, {"B DD", f->txt_b_dd}, {"B CESS", f->txt_b_cess},
                 {"B Round Off", f->txt_pca_rndf}})
            shown(name, b);
        out << QString("taxable expense shown=%1").arg(f->fram_purchase_discount->isVisible());
        if (f->fram_purchase_discount->isVisible()) typed("taxable expense", f->txt_purchase_disc);
        shown("Agents Bill No", f->txt_agnts_bill_number);
        out << "D D Less=" + f->cmb_ddl->currentText();
        out << QString("return codes shown=%1").arg(f->Frame_IS->isVisible());
        if (f->Frame_IS->isVisible())
            out << "Tran Type=" + f->cmb_tranType->currentText() << "Purpose=" + f->cmb_purpose->currentText();
        return out;
    }
    // The rows a saved bill of `agent` leaves: its journal (without the row and voucher
    // numbers a save takes afresh), its lots and bags, commission, register and number rows.
    QStringList books(qint64 agent)
    {
        QStringList out;
        const auto rows = [&](const QString& sql, const QStringList& left_out) {
            for (const db::Row& r : c().query(sql, {agent})) {
                QStringList cells;
                for (const QString& n : r.names())
                    if (!left_out.contains(n, Qt::CaseInsensitive)) cells << n + ":" + r.value(n).toString();
                out << cells.join('|');
            }
        };
        rows("SELECT * FROM cash_book WHERE p_bl_no IN (SELECT p_bl_no FROM p_reg WHERE hd_id = ?) ORDER BY sr_no",
             {"sr_no", "q_id"});
        // Each save counts the lots' revision up.
        rows("SELECT * FROM daily_entry_master WHERE hd_id = ? ORDER BY lot_code", {"revision"});
        rows("SELECT * FROM ind_wt_master WHERE hd_id = ? ORDER BY sr_no", {});
        rows("SELECT * FROM commission_master WHERE hd_id = ? ORDER BY p_bl_no", {});
        rows("SELECT * FROM p_reg WHERE hd_id = ? ORDER BY p_bl_no", {});
        rows("SELECT * FROM purchase_bill_number_master WHERE agents_id = ? ORDER BY purchase_bill_number", {});
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        copy_design("urd_bill.json");
        copy_design("pur_paise_wise.json");
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "bill_wise_tds_master",
                            "purchase_bill_number_master", "hubli_rates", "sales_return_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"cmn", rs("1.5")},
                                       {"asf", rs("0.1")}, {"cess", Money(1)}, {"vat", Money(4)}, {"bagpkng", Money(2)},
                                       {"wtf", rs("0.50")}, {"ankhml", Money(1)}, {"bagkhml", rs("3.5")}});
        ravi = seed::account("Ravi", 1, 22, "Byadgi");
        somu = seed::account("Somu", 1, 22, "Byadgi");
        const qint64 l1 = seed::lot(ravi, day, item, 1, rs("2000.35"), 10, {{"paisa", Money(35)}});
        seed::bags(l1, 10, seed::Bag::gunny, 100);
        const qint64 l2 = seed::lot(ravi, day, item, 2, rs("1800.35"), 5, {{"paisa", Money(35)}});
        for (int i = 0; i < 5; ++i) seed::bag(l2, seed::Bag::gunny, i == 0 ? 112.5 : 100);
        const qint64 l3 = seed::lot(somu, day, item, 1, rs("1000.50"), 2, {{"paisa", Money(50)}});
        seed::bags(l3, 2, seed::Bag::gunny, 50);
        Session& s = session();
        s.current_user_id = 5;
        s.user_type = 1;
        s.firm_is_tds = false;
        s.mode_flag = true;
        set_all_rights(true);
    }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::forget_unconfirmed_saves();
    }

    // Over a server each wait is a round trip: a bill of the day's list is taken up (its item,
    // its agent with his details and bills, the bill's lots and rates) in one wait, and shows
    // what those steps read one by one.
    void a_bill_of_the_list_opens_in_one_wait()
    {
        if (c().is_sqlite()) QSKIP("SQLite makes no round trips");
        c().exec("UPDATE head_master SET tin = ?, mob = ? WHERE hd_id = ?", {"29ABC", "9876543210", ravi});
        frm_lot_details* f = open();
        enter_day(f);
        const quint64 before = c().link().round_trips();
        open_row(f, 1);
        const quint64 waits = c().link().round_trips() - before;
        QVERIFY2(waits == 1, qPrintable(QString("opened in %1 waits").arg(waits)));
        QCOMPARE(f->cmb_commission_agents_name->currentText(), QString("Ravi"));
        QCOMPARE(f->txt_place->text(), QString("Byadgi"));
        QCOMPARE(f->txt_tin->text(), QString("29ABC"));
        QCOMPARE(f->lbl_ph->text(), QString("Ph No -   9876543210 "));
        QCOMPARE(f->cmb_dec->currentText(), QString("0.35"));
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(f->txt_total->text(), QString("29230.29"));
        QCOMPARE(figures(f), (QStringList{"438.45", "29.23", "54.50", "292.30", "30.00", "7.50", "29322.29", "1172.89",
                                          "0.00", "-00.16", "31255.00"}));
    }

    // A program folder that cannot be written: the day's bills are listed and opened, and
    // the bill's save is refused with the read-only box; nothing is told saved or stored.
    void a_read_only_database_refuses_the_checked_bill()
    {
        if (fx->is_postgres()) QSKIP("files of the embedded database");
        const QStringList before = books(ravi);
        {
            ReadOnlyFolder read_only(*fx);
            QVERIFY(read_only.ok());
            frm_lot_details* f = nullptr;
            QVERIFY(forms::run_guarded([&] { f = open(); }));
            enter_day(f);
            open_row(f, 1);
            QCOMPARE(f->txtsecondgrand->text(), QString("31255.00"));
            key(f->txt_round_off, Qt::Key_Return);
            QTest::keyClicks(f->txt_agnts_bill_number, "57");
            ui::seam().shown.clear();
            key(f->txt_agnts_bill_number, Qt::Key_Return);
            QCOMPARE(shown_messages().value(0).section('\n', 0, 0),
                     "Error: The database \"" + read_only.database() + "\" cannot be written: this document was not saved.");
            QVERIFY2(!shown_texts().contains("Details Saved Successfully"), qPrintable(shown_messages().join('|')));
            QCOMPARE(books(ravi), before);
        }
        QCOMPARE(books(ravi), before);
    }

    // The main road: the first day to check, its bills listed one row per bill, one
    // opened and figured, an expense line, the agent's bill number and Enter saves it.
    void checks_a_day_by_keys()
    {
        frm_lot_details* f = open();
        QCOMPARE(f->txt_op_date->text(), QString("05-06-2017"));
        QCOMPARE(f->msgflx_dates->text_matrix(1, 1), QString("05-06-2017"));
        QVERIFY(f->Option3->isChecked());
        enter_day(f);
        QCOMPARE(f->cmb_item->currentText(), QString("Dry Chillies"));
        QCOMPARE(f->msgflx_list->rows(), 3);
        QCOMPARE(f->msgflx_list->text_matrix(1, 1), QString("Ravi"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 2), QString("15"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 4), QString("29322.29"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 5), QString("31255.00"));
        QCOMPARE(f->msgflx_list->text_matrix(2, 1), QString("Somu"));

        open_row(f, 1);
        QVERIFY(f->fram_bill_list->isHidden());
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 5), QString("5"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 6), QString("12.5"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 7), QString("1800.35"));
        QCOMPARE(f->txt_total->text(), QString("29230.29"));
        QCOMPARE(figures(f), (QStringList{"438.45", "29.23", "54.50", "292.30", "30.00", "7.50", "29322.29", "1172.89",
                                          "0.00", "-00.16", "31255.00"}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_round_off));

        // An expense line: the name from the list of accounts, the amount re-totals the bill.
        seed::account("Unloading", 3, 24);
        choose_from_list(f->txt_prt1, f->lst_acnms, "Unl");
        QCOMPARE(f->txt_prt1->text(), QString("Unloading"));
        type_into(f->txt_amt1, "10");
        QCOMPARE(f->txt_tds->text(), QString("10.00"));
        QCOMPARE(f->txtsecondgrand->text(), QString("31265.00"));
        // A round-off typed is taken as it is.
        type_into(f->txt_round_off, "1");
        QCOMPARE(f->txtsecondgrand->text(), QString("31266.16"));
        type_into(f->txt_round_off, "-0.16");
        QCOMPARE(f->txtsecondgrand->text(), QString("31265.00"));
        key(f->txt_round_off, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_agnts_bill_number));
        QTest::keyClicks(f->txt_agnts_bill_number, "5x7");
        QCOMPARE(f->txt_agnts_bill_number->text(), QString("57"));
        ui::seam().shown.clear();
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(shown_texts(), (QStringList{"Details Saved Successfully", "1"}));
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1 AND agents_bill_number = '57'"), 2);
        QCOMPARE(count("cash_book", "p_bl_no = 1"), 7);
        QCOMPARE(count("cash_book", "hd_id = ? AND credit = ?", {ravi, rs("31265")}), 1);
        QCOMPARE(count("daily_entry_master", "amt1 = ? AND purchase_bill_number = 1", {Money(10)}), 2);
        // The form moves on: the list holds the bill left to check.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(f->msgflx_list->rows(), 2);
        QCOMPARE(f->msgflx_list->text_matrix(1, 1), QString("Somu"));
    }

    // A day of two items: its Enter lists no bill until the commodity is chosen, then that
    // item's bills, each figured with its own item's rates of the day; the agents offered
    // are those of the item chosen. A day of one item lists its bills at once.
    void a_day_of_two_items()
    {
        const qint64 jowar = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Jowar"}, "it_id");
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", jowar}, {"tr_dt", day}, {"vat", Money(4)}});
        const qint64 gopi = seed::account("Gopi", 1, 22, "Byadgi");
        const qint64 lot = seed::lot(gopi, day, jowar, 1, Money(1000), 2, {{"paisa", Money(0)}});
        seed::bags(lot, 2, seed::Bag::gunny, 50);
        frm_lot_details* f = open();
        type_date(f->txt_op_date, "0506");
        QVERIFY(f->fram_bill_list->isVisible());
        QCOMPARE(f->msgflx_list->rows(), 1);
        QVERIFY(f->cmb_select_comoodity->isVisible());
        QCOMPARE(f->cmb_select_comoodity->count(), 2);
        const auto choose = [f](const QString& item) {
            f->cmb_select_comoodity->setCurrentText(item);
            emit f->cmb_select_comoodity->activated(f->cmb_select_comoodity->currentIndex());
        };
        choose("Jowar");
        QCOMPARE(f->msgflx_list->rows(), 2);
        QCOMPARE(f->msgflx_list->text_matrix(1, 1), QString("Gopi"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 5), QString("1040.00"));
        QCOMPARE(f->cmb_commission_agents_name->count(), 1);
        QCOMPARE(f->cmb_commission_agents_name->itemText(0), QString("Gopi"));
        choose("Dry Chillies");
        QCOMPARE(f->msgflx_list->rows(), 3);
        QCOMPARE(f->msgflx_list->text_matrix(1, 1), QString("Ravi"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 5), QString("31255.00"));
        QCOMPARE(f->cmb_commission_agents_name->count(), 2);

        // The Jowar lot moved to another day: that day is of one item, listed at its Enter.
        c().exec("UPDATE daily_entry_master SET tranct_date = ? WHERE lot_code = ?", {day.addDays(1), lot});
        c().exec("UPDATE ind_wt_master SET tranct_date = ? WHERE lot_code = ?", {day.addDays(1), lot});
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", jowar}, {"tr_dt", day.addDays(1)}, {"vat", Money(5)}});
        type_date(f->txt_op_date, "0606");
        QCOMPARE(f->cmb_item->currentText(), QString("Jowar"));
        QCOMPARE(f->msgflx_list->rows(), 2);
        QCOMPARE(f->msgflx_list->text_matrix(1, 1), QString("Gopi"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 5), QString("1050.00"));
        QCOMPARE(f->cmb_commission_agents_name->count(), 1);
        QCOMPARE(f->cmb_commission_agents_name->itemText(0), QString("Gopi"));
    }

    // Agents of the Hubli market whose item has no Hubli rates: the day's list tells the
    // operator once for each of their bills, and opening one tells again; the bills are
    // listed and open all the same.
    void hubli_agents_without_hubli_rates_are_told_of_them()
    {
        c().exec("UPDATE head_master SET pls = ? WHERE hd_id IN (?, ?)", {"Hubli", ravi, somu});
        frm_lot_details* f = open();
        ui::seam().shown.clear();
        enter_day(f);
        const QString told = "No Information: Please Enter Hubli Market Rates";
        QCOMPARE(shown_messages(), (QStringList{told, told}));
        QCOMPARE(f->msgflx_list->rows(), 3);
        ui::seam().shown.clear();
        open_row(f, 1);
        QCOMPARE(shown_messages(), QStringList{told});
        QCOMPARE(f->cmb_commission_agents_name->currentText(), QString("Ravi"));
        QCOMPARE(f->txt_place->text(), QString("Hubli"));
        QCOMPARE(count("hubli_rates", "1 = 1"), 0);
    }

    // A Save whose answer to COMMIT was lost is settled by the bill's own Save: a new bill
    // while the screen still shows it, a checked bill by its number. Stored after all:
    // "Saved As Purchase Bill No 1.", nothing stored again, and the screen goes on as after
    // that save by each of its ways (moving on to the next bill, the interstate bill's,
    // the unregistered dealer's print of the stored bill, the next bill of Save All) without
    // a second "Details Saved Successfully"; the bill opened again saves under its number.
    // Not stored: the Save stores it. Under way: refused naming the bill until the server
    // tells. Another bill saved meanwhile is stored as its own, the first still pending.
    void an_unconfirmed_save_is_settled_by_its_own_save_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("after");
        for (const char* after : {"stored", "not stored", "under way", "another bill"})
            QTest::addRow("new bill, %s", after) << "new bill" << after;
        for (const char* after : {"stored", "not stored", "under way"}) {
            QTest::addRow("saved again, %s", after) << "saved again" << after;
            QTest::addRow("Save All, %s", after) << "save all" << after;
        }
        QTest::newRow("interstate, stored") << "interstate" << "stored";
        QTest::newRow("interstate, not stored") << "interstate" << "not stored";
        QTest::newRow("a day of several items, stored") << "several items" << "stored";
        QTest::newRow("a day of several items, not stored") << "several items" << "not stored";
        QTest::newRow("unregistered dealer's, stored") << "unregistered" << "stored";
        QTest::newRow("unregistered dealer's, under way") << "unregistered" << "under way";
    }
    void an_unconfirmed_save_is_settled_by_its_own_save()
    {
        QFETCH(QString, way);
        QFETCH(QString, after);
        QString digits = "0506", agent = "Ravi", number = "57";
        qint64 lots = 2;
        const QStringList details{"Success: Details Saved Successfully", "YardBooks: 1"};
        QStringList saved = details;
        const QString resaved = "YardBooks: Details ReSaved Successfully.  ";
        if (way == "interstate") {
            c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", d(6, 7)}, {"vat", Money(1)}});
            const qint64 kumar = seed::account("Kumar", 1, 22, "Byadgi");
            const qint64 lot = seed::lot(kumar, d(6, 7), item, 1, rs("6400.04"), 4,
                                         {{"type", int(lot_interstate)}, {"vat_rt", Money(2)}});
            seed::bags(lot, 4, seed::Bag::gunny, 100);
            c().exec("DELETE FROM trantype");
            c().insert_row("trantype", {{"code", "T1"}, {"disc", "Purchase"}});
            c().exec("DELETE FROM purpose_master");
            c().insert_row("purpose_master", {{"code", 1}, {"disc", "Resale"}});
            digits = "0706";
            agent = "Kumar";
            number = "61";
            lots = 1;
            saved = {"YardBooks: Details Saved Successfully.    "};
        } else if (way == "unregistered") {
            c().exec("UPDATE daily_entry_master SET type = 3 WHERE hd_id = ?", {ravi});
            seed::lot(ravi, d(5, 2), item, 9, Money(100), 1, {{"urd_bill_no", 4}, {"type", 3}});
            number = "5";
        } else if (way == "save all") {
            saved = {resaved};
        } else if (way == "several items") {
            const qint64 other = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Jeera"}, "it_id");
            seed::bags(seed::lot(somu, day, other, 7, Money(900), 1), 1, seed::Bag::gunny, 60);
        }
        frm_lot_details* f = open();
        const auto choose = [&](QComboBox* box, const QString& text) {
            const int at = box->findText(text);
            QVERIFY2(at >= 0, qPrintable(text));
            box->setCurrentIndex(at);
            emit box->activated(at);
        };
        const auto open_bill = [&](const QString& name, const QString& bill_number) {
            enter_day(f, digits);
            if (way == "several items") choose(f->cmb_select_comoodity, "Dry Chillies");
            choose(f->cmb_commission_agents_name, name);
            if (!bill_number.isEmpty()) type_into(f->txt_agnts_bill_number, bill_number);
        };
        // The checked bill opened again by its agent's bill number.
        const auto recall = [&](const QString& name, const QString& bill_number) {
            if (!f->get_cheked) {
                key(f->txt_op_date, Qt::Key_F2);
                f->Option4->click();
            }
            type_date(f->txt_op_date, digits);
            choose(f->cmb_commission_agents_name, name);
            choose(f->cmb_agents_bill_numbers, bill_number);
        };
        // Save (Enter in the agent's bill number; Save All on its way): the boxes it showed.
        const auto press_save = [&](bool all) {
            ui::seam().shown.clear();
            ui::seam().reports.clear();
            if (all) {
                f->cmd_save_all->click();
            } else {
                // From the round-off, as the operator goes: the agent's bill number box takes
                // the focus again (an unregistered dealer's proposes its next number).
                f->txt_round_off->setFocus();
                key(f->txt_round_off, Qt::Key_Return);
                key(f->txt_agnts_bill_number, Qt::Key_Return);
            }
            return shown_messages();
        };
        const auto press = [&] { return press_save(way == "save all"); };
        const auto bills = [&] { return count("purchase_bill_number_master"); };
        const auto postings = [&](qint64 p_bl_no) {
            return c().scalar("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE p_bl_no = ?", {p_bl_no}).toLongLong();
        };
        // The unregistered dealer's bill printed, by its agent's bill number.
        const auto printed = [&] {
            QStringList out;
            for (const auto& r : ui::seam().reports)
                out << r.formula.section("{daily_entry_master.tranct_date}", 0, 0).trimmed();
            return out;
        };

        open_bill(agent, way == "unregistered" ? QString() : number);
        QVERIFY(f->MSFlexGrid1->rows() > 1);
        if (way == "interstate") {
            QVERIFY(f->Frame_IS->isVisible());
            f->cmb_tranType->setCurrentIndex(0);
            f->cmb_purpose->setCurrentIndex(0);
        }
        if (way == "saved again" || way == "save all") {
            QCOMPARE(press_save(false), details);
            if (way == "save all") {
                open_bill("Somu", "88");
                QCOMPARE(press_save(false), (QStringList{"Success: Details Saved Successfully", "YardBooks: 2"}));
            }
            recall(agent, number);
            QCOMPARE(f->txt_bill_number->text(), QString("1"));
        }
        const qint64 bills_before = bills();

        LostCommit lost(after != "not stored");
        QCOMPARE(press().value(0).section('\n', 0, 0), unconfirmed_box());
        QVERIFY(lost.lost());
        // The screen still shows the bill (Save All goes on to the agents' other bills).
        if (way != "save all") QVERIFY(f->MSFlexGrid1->rows() > 1);
        const QStringList tail = way == "save all" ? QStringList{resaved} : QStringList();
        if (after == "not stored") {
            lost.answer(false);
            another_transaction();
            QCOMPARE(lost.asked(), 0);
            QCOMPARE(press(), saved);
        } else {
            if (after == "under way") {
                QCOMPARE(press(), QStringList{not_yet_known_box("Purchase Bill No 1")} + tail);
                QCOMPARE(bills(), bills_before + (way == "saved again" || way == "save all" ? 0 : 1));
            } else if (after == "another bill") {
                // Somu's bill, saved meanwhile: stored as its own, Ravi's left pending.
                open_bill("Somu", "88");
                QCOMPARE(press(), (QStringList{"Success: Details Saved Successfully", "YardBooks: 2"}));
                QCOMPARE(count("daily_entry_master", "hd_id = ? AND purchase_bill_number = 2", {somu}), 1);
                QCOMPARE(lost.asked(), 0);
                recall(agent, number);
            }
            lost.answer(true);
            QCOMPARE(press(), QStringList{stored_box("Purchase Bill No 1")} + tail);
            // Printed is the bill stored, not the next number the box proposes.
            if (way == "unregistered")
                QCOMPARE(printed(), QStringList{"{daily_entry_master.agents_bill_number}='5'  and"});
        }
        QCOMPARE(lost.asked(), after == "under way" ? 2 : 1);
        if (way != "save all") {
            // The form moved on, as after a save.
            QCOMPARE(f->MSFlexGrid1->rows(), 1);
            QVERIFY(f->txt_bill_number->text().isEmpty());
        }
        // The day's list offers the bill left to check; a day of several items asks for the
        // item again.
        if (way == "new bill" && after != "another bill") {
            QCOMPARE(f->msgflx_list->rows(), 2);
            QCOMPARE(f->msgflx_list->text_matrix(1, 1), QString("Somu"));
        }
        if (way == "several items") {
            QVERIFY(f->cmb_select_comoodity->isVisible());
            QCOMPARE(f->cmb_select_comoodity->currentIndex(), -1);
        }
        QCOMPARE(bills(), qint64(way == "save all" || after == "another bill" ? 2 : 1));
        QCOMPARE(postings(1), qint64(1));
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1"), lots);
        QCOMPARE(count("p_reg", "p_bl_no = 1"), qint64(1));
        if (after == "not stored" || way == "unregistered") return;
        // Opened again, the stored bill saves under its number.
        recall(agent, number);
        QCOMPARE(f->txt_bill_number->text(), QString("1"));
        QCOMPARE(press(), saved);
        QCOMPARE(bills(), qint64(way == "save all" || after == "another bill" ? 2 : 1));
        QCOMPARE(postings(1), qint64(1));
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1"), lots);
    }

    // An expense amount typed at speed past a refused key: the amount is what was typed
    // without it, Enter moves on, the bill is totalled with it and the save stores it.
    void expense_typed_ahead_past_a_refused_key_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("refusals");
        QTest::newRow("letters") << "1a0b0\r" << "100" << QStringList();
        QTest::newRow("a second point") << "10.0.5\r" << "10.05" << QStringList{"Only Numbers are Allowed in Other Expences Column"};
    }
    void expense_typed_ahead_past_a_refused_key()
    {
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(QStringList, refusals);
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        seed::account("Unloading", 3, 24);
        choose_from_list(f->txt_prt1, f->lst_acnms, "Unl");
        f->txt_amt1->setFocus();
        ui::seam().shown.clear();
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt2));
        QCOMPARE(f->txt_amt1->text(), QString(amount + (amount.contains('.') ? "" : ".00")));
        QCOMPARE(f->txt_tds->text(), QString(amount + (amount.contains('.') ? "" : ".00")));
        QCOMPARE(f->txtsecondgrand->text(), QString(amount == "100" ? "31355.00" : "31265.00"));
        f->txt_agnts_bill_number->setFocus();
        QTest::keyClicks(f->txt_agnts_bill_number, "57");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "amt1 = ? AND purchase_bill_number = 1", {Money::from_text(amount)}), 2);
    }

    // An expense account typed whole and left with Enter closes its list: the list does not
    // stay over the next line.
    void an_expense_name_left_closes_its_list()
    {
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        seed::account("Unloading", 3, 24);
        f->txt_prt2->setFocus();
        QTest::keyClicks(f->txt_prt2, "Unloading");
        QVERIFY(f->lst_acnms2->isVisible());
        key(f->txt_prt2, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_amt2));
        QVERIFY(f->lst_acnms2->isHidden());
    }

    // After a save the agent's next bill of the day is offered and loaded at once.
    void moves_on_to_the_agents_next_bill()
    {
        const qint64 l4 = seed::lot(ravi, day, item, 3, rs("1750.50"), 4, {{"paisa", Money(50)}});
        seed::bags(l4, 4, seed::Bag::gunny, 50);
        frm_lot_details* f = open();
        enter_day(f);
        QCOMPARE(f->msgflx_list->rows(), 4);
        open_row(f, 1);
        QCOMPARE(texts_of(f->cmb_dec), (QStringList{"0.35", "0.50"}));
        type_into(f->txt_agnts_bill_number, "57");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1"), 2);
        QCOMPARE(texts_of(f->cmb_dec), QStringList{"0.50"});
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 7), QString("1750.50"));
        type_into(f->txt_agnts_bill_number, "58");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 2"), 1);
    }

    // Refusals write nothing: a used agent bill number, an expense without an account; a
    // save that fails part-way leaves no row of it.
    void refusals_and_failures_write_nothing()
    {
        const qint64 old = seed::lot(ravi, d(6, 1), item, 9, Money(100), 1,
                                     {{"purchase_bill_number", 40}, {"agents_bill_number", "57"}});
        Q_UNUSED(old);
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        type_into(f->txt_agnts_bill_number, "57");
        ui::seam().shown.clear();
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"This Agent Bill Number Is Already Used On Date : 01-06-2017"});
        type_into(f->txt_amt2, "5");
        f->txt_prt2->setText("Nobody");
        type_into(f->txt_agnts_bill_number, "58");
        ui::seam().shown.clear();
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList{"Select Account For Expences. "});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_prt2));
        type_into(f->txt_amt2, "0");
        // A bought part larger than the goods: the voucher is refused and the save undone.
        f->txt_byuing_amt->setText("40000");
        ui::seam().shown.clear();
        type_into(f->txt_agnts_bill_number, "58");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("purchase_bill_number_master"), 0);
        QCOMPARE(count("commission_master"), 0);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL AND tranct_date = ?", {day}), 0);
    }

    // Esc closes the innermost view; on the date frame with nothing open it closes the form.
    void esc_chain()
    {
        frm_lot_details* f = open();
        enter_day(f);
        // Back to the date frame, the list staying open; then the list closes.
        key(f->msgflx_list->table(), Qt::Key_Escape);
        QVERIFY(f->Frame8->isVisible());
        QVERIFY(f->Frame6->isHidden());
        QVERIFY(f->fram_bill_list->isVisible());
        key(f->txt_op_date, Qt::Key_Escape);
        QVERIFY(f->fram_bill_list->isHidden());
        QVERIFY(f->Frame6->isVisible());
        QVERIFY(f->Frame8->isHidden());
        enter_day(f);
        open_row(f, 1);
        QVERIFY(f->Frame1->isVisible());
        f->cmd_chng_dt->click();
        QVERIFY(f->Frame5->isVisible());
        key(f->MaskEdBox1, Qt::Key_Escape);
        QVERIFY(f->Frame5->isHidden());
        QVERIFY(f->Frame1->isVisible());
        key(f->txt_round_off, Qt::Key_F11);
        QVERIFY(f->fram_purchase_discount->isVisible());
        key(f->txt_purchase_disc, Qt::Key_Escape);
        QVERIFY(f->fram_purchase_discount->isHidden());
        QVERIFY(f->Frame1->isHidden());
        QVERIFY(f->Frame8->isVisible());
        key(f->txt_op_date, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_lot_details>());
    }

    // Esc back from a bill not yet saved whose expense lines were typed, and Esc again on
    // the date frame, asks first, No the default: No keeps the form and what was typed, Yes
    // closes it. A lot's rate corrected after the typing loads the bill again with the
    // lines typed, still asked about. With nothing typed (a correction is stored at once),
    // or the bill just saved, Esc closes the form at once.
    void esc_asks_before_dropping_typed_expenses_data()
    {
        QTest::addColumn<QString>("typed");   // the first expense line's amount
        QTest::addColumn<int>("answer");      // 0: nothing asked; -1: the default button
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<bool>("saved");
        QTest::newRow("typed, No keeps it") << "50" << int(ui::vbNo) << false << false;
        QTest::newRow("typed, Enter ahead takes No") << "50" << -1 << false << false;
        QTest::newRow("typed, Yes leaves") << "50" << int(ui::vbYes) << false << false;
        QTest::newRow("typed, a rate corrected, No") << "50" << int(ui::vbNo) << true << false;
        QTest::newRow("nothing typed") << "" << 0 << false << false;
        QTest::newRow("nothing typed, a rate corrected") << "" << 0 << true << false;
        QTest::newRow("typed and saved") << "50" << 0 << false << true;
    }
    void esc_asks_before_dropping_typed_expenses()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, corrected);
        QFETCH(bool, saved);
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        QVERIFY(f->Frame1->isVisible());
        if (!typed.isEmpty()) {
            seed::account("Unloading", 3, 24);
            choose_from_list(f->txt_prt1, f->lst_acnms, "Unl");
            type_into(f->txt_amt1, typed);
        }
        if (corrected) {
            Grid* gr = f->MSFlexGrid1;
            gr->set_row(1);
            gr->set_col(7);
            gr->table()->setFocus();
            ui::seam().input_answers = {"2100.35"};
            key(gr->table(), Qt::Key_Return);
            QCOMPARE(gr->text_matrix(1, 8), QString("21003.50"));
            QCOMPARE(f->txt_amt1->text(), typed.isEmpty() ? QString() : QString("50.00"));
        }
        if (saved) {
            type_into(f->txt_agnts_bill_number, "58");
            key(f->txt_agnts_bill_number, Qt::Key_Return);
            QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1 AND amt1 = ?", {Money(50)}), 2);
        }
        ui::seam().reset();
        if (answer > 0) ui::seam().answers = {answer};
        // Back to the date frame; after the save the day's list, offering the next bill,
        // closes on the way. Nothing is asked until the form would close.
        key(focused_or(f), Qt::Key_Escape);
        QVERIFY(f->Frame8->isVisible());
        QCOMPARE(f->fram_bill_list->isVisible(), saved);
        if (saved) {
            key(f->txt_op_date, Qt::Key_Escape);
            key(focused_or(f), Qt::Key_Escape);
            QVERIFY(f->Frame8->isVisible());
            QVERIFY(f->fram_bill_list->isHidden());
        }
        QCOMPARE(shown_messages(), QStringList());
        key(f->txt_op_date, Qt::Key_Escape);
        if (answer == 0) {
            QCOMPARE(shown_messages(), QStringList());
            QVERIFY(!forms::find<frm_lot_details>());
            return;
        }
        QCOMPARE(shown_messages(),
                 QStringList{"Notice: This bill has changes that are not saved.\nDo You Want To Exit?"});
        QCOMPARE(ui::seam().shown.front().flags & 0xF00, int(ui::vbDefaultButton2));
        if (answer == int(ui::vbYes)) {
            QVERIFY(!forms::find<frm_lot_details>());
            return;
        }
        QCOMPARE(forms::find<frm_lot_details>(), f);
        QCOMPARE(f->txt_amt1->text(), QString("50.00"));
        QCOMPARE(f->txt_prt1->text(), QString("Unloading"));
    }

    // F1 lists the keys and hands the chosen one back; F5 the hamali a bag; F7 the round
    // off; F6 the "Transfer All Lots" button; F8 the forced delete (date frame only); F9
    // the item transfer; F10 the days of several items; F11 the taxable expense; F12 the
    // add-bags form; F4 the lot-transfer form with the bill's lot codes.
    void function_keys()
    {
        frm_lot_details* f = open();
        key(f->txt_op_date, Qt::Key_F8);
        QVERIFY(f->Frame_delete->isVisible());
        QCOMPARE(texts_of(f->Combo2), (QStringList{"Ravi", "Somu"}));
        key(f->Combo2, Qt::Key_Escape);
        QVERIFY(f->Frame_delete->isHidden());
        enter_day(f);
        open_row(f, 1);
        QString legend;
        ui::seam().on_modal = [&](Form* m) {
            if (auto* k = dynamic_cast<frm_shortcuts*>(m)) {
                legend = k->Label1->text();
                QTest::keyClick(k, Qt::Key_F5);
                return;
            }
            m->unload();
        };
        ui::seam().input_answers = {"1"};
        key(f->txt_round_off, Qt::Key_F1);
        QVERIFY(legend.startsWith("F2   = Set Focus To Opening Date\n\nF5   = Set Hamali Per Bag\n\nF9   = Transfer Item"));
        QVERIFY(legend.contains("F7   = Set Focus To Round Off\n\nF8   = Delete Bill\n\nF12 = Add Bags"));
        QCOMPARE(ui::seam().inputs.back().prompt, QString("Enter Hamali Per Bag"));
        QCOMPARE(f->txthamali->text(), QString("15.00"));
        // 31255.16 - 54.50 + 15.00 with the VAT on the new sub total (29282.79: 1171.31).
        QCOMPARE(f->txtsecondgrand->text(), QString("31214.00"));
        key(f->txt_round_off, Qt::Key_F7);
        QCOMPARE(f->txt_round_off->text(), QString("00.00"));
        key(f->txt_round_off, Qt::Key_F6);
        QVERIFY(!f->Command13->isHidden());
        key(f->txt_round_off, Qt::Key_F9);
        QVERIFY(f->Frame_item_edit->isVisible());
        key(f->txt_round_off, Qt::Key_F10);
        QVERIFY(f->msgflx_multiples->isVisible());
        QCOMPARE(f->msgflx_multiples->rows(), 1);
        bool add_bags = false;
        ui::seam().on_modal = [&](Form* m) {
            add_bags = add_bags || dynamic_cast<frm_add_bags*>(m) != nullptr;
            m->unload();
        };
        key(f->txt_round_off, Qt::Key_F12);
        QVERIFY(add_bags);
        bool transfer = false;
        register_form_opener("frm_transfer", [&] { transfer = true; });
        key(f->txt_round_off, Qt::Key_F4);
        QVERIFY(transfer);
        QCOMPARE(checking_lot_codes().size(), size_t(2));
        register_form_opener("frm_transfer", FormOpener{});
        key(f->txt_round_off, Qt::Key_F11);
        QVERIFY(f->fram_purchase_discount->isVisible());
    }

    // F2 over an open bill shows the date frame over it without moving anything: the lot
    // grid, the totals, Round Off and Total stay where they were, on a 1366 x 768 screen.
    void date_frame_lies_over_the_bill()
    {
        frm_lot_details* f = open();
        f->resize(1366, 738);
        enter_day(f);
        open_row(f, 1);
        QApplication::processEvents();
        const auto places = [f] {
            QList<QRect> out;
            for (QWidget* w : std::initializer_list<QWidget*>{f->MSFlexGrid1, f->txt_total, f->txt_round_off,
                                                              f->txtsecondgrand})
                out << QRect(w->mapTo(f, QPoint(0, 0)), w->size());
            return out;
        };
        const QList<QRect> before = places();
        key(f->txt_round_off, Qt::Key_F2);
        QApplication::processEvents();
        QVERIFY(f->Frame8->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_op_date));
        QCOMPARE(places(), before);
        QVERIFY(f->rect().contains(before.last()));
        // The frame's own boxes show in front of the bill.
        QCOMPARE(f->childAt(f->txt_op_date->mapTo(f, f->txt_op_date->rect().center())), static_cast<QWidget*>(f->txt_op_date));
    }

    // Bills without charges by keys. Enter in the paise codes loads a stock-transfer bill
    // with the day's VAT and no "Sub Total" until an expense is typed; F5 on an interstate
    // bill charges the hamali a bag and the day's VAT on goods and hamali, not the lot's.
    void bills_without_charges_by_keys()
    {
        const qint64 kumar = seed::account("Kumar", 1, 22, "Byadgi");
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", d(6, 6)}, {"vat", Money(2)}});
        const qint64 transfer = seed::lot(kumar, d(6, 6), item, 1, rs("1643.07"), 100, {{"type", 6}});
        seed::bags(transfer, 100, seed::Bag::gunny, 100);
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", d(6, 7)}, {"vat", Money(1)}});
        const qint64 interstate = seed::lot(kumar, d(6, 7), item, 1, rs("6400.04"), 310, {{"type", 5}, {"vat_rt", Money(2)}});
        seed::bags(interstate, 210, seed::Bag::gunny, 100);
        seed::bags(interstate, 100, seed::Bag::gunny, 102.5);

        frm_lot_details* f = open();
        enter_day(f, "0606");
        f->cmb_commission_agents_name->setCurrentIndex(0);
        emit f->cmb_commission_agents_name->activated(0);
        QCOMPARE(f->txtsalestax->text(), QString(".00"));
        QCOMPARE(f->txtfirstgrand->text(), QString("164307.00"));
        f->cmb_dec->setFocus();
        key(f->cmb_dec, Qt::Key_Return);
        QCOMPARE(f->txt_total->text(), QString("164307.00"));
        QCOMPARE(f->txtsalestax->text(), QString("3286.14"));
        QCOMPARE(f->txtfirstgrand->text(), QString());
        type_into(f->txt_amt1, "74.40");
        QCOMPARE(f->txtfirstgrand->text(), QString("164307.00"));
        QCOMPARE(f->txt_tds->text(), QString("74.40"));
        QCOMPARE(f->txtsecondgrand->text(), QString("167668.00"));

        key(f->txt_op_date, Qt::Key_Escape);
        enter_day(f, "0706");
        f->cmb_commission_agents_name->setCurrentIndex(0);
        emit f->cmb_commission_agents_name->activated(0);
        QCOMPARE(f->txt_total->text(), QString("2000012.50"));
        QCOMPARE(f->txtsalestax->text(), QString("40000.25"));
        ui::seam().input_answers = {"0.50"};
        key(f->txt_round_off, Qt::Key_F5);
        QCOMPARE(figures(f), (QStringList{"", "", "155.00", "", "", "", "2000167.50", "20001.68", "0.00", "-00.18",
                                          "2020169.00"}));
    }

    // F11 on a loaded bill: the charge boxes stay as they were and "Sub Total" is the goods
    // with hamali, weighing fee, packing and the taxable expense, while the total is the
    // goods and the expense with the VAT on both. A bill of 11-04 of 18,000.00 in 2 bags
    // (PK 6.00, HAMALI 10.00, WT 4.50), F11, 50: Sub Total 18,000.00 + 10.00 + 4.50 + 6.00
    // + 50.00 = 18,070.50, VAT 2 % of 18,050.00 = 361.00, Total 18,411.00; its journal
    // takes none of the charges.
    void taxable_expense_keeps_the_charges()
    {
        const QDate day = d(4, 11);
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"cmn", Money(2)},
                                       {"asf", rs("0.5")}, {"cess", rs("1.5")}, {"vat", Money(2)}, {"bagpkng", Money(3)},
                                       {"wtf", rs("2.25")}, {"bagkhml", Money(5)}});
        const qint64 kumar = seed::account("Kumar", 1, 22, "Byadgi");
        seed::bags(seed::lot(kumar, day, item, 1, Money(9000), 2), 2, seed::Bag::gunny, 100);
        seed::account("Purchase Discount", 3, 24);

        frm_lot_details* f = open();
        enter_day(f, "1104");
        open_row(f, 1);
        QCOMPARE(f->txt_total->text(), QString("18000.00"));
        const QStringList charges{"360.00", "90.00", "10.00", "270.00", "6.00", "4.50"};
        QCOMPARE(figures(f), QStringList(charges) << "18020.50" << "360.41" << "0.00" << "00.09" << "19101.00");
        key(f->txt_round_off, Qt::Key_F11);
        QTest::keyClicks(f->txt_purchase_disc, "50");
        QCOMPARE(figures(f), QStringList(charges) << "18070.50" << "361" << "50.00" << "00.00" << "18411.00");
        type_into(f->txt_agnts_bill_number, "7");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QVERIFY(shown_texts().contains("Details Saved Successfully"));
        QStringList journal;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b JOIN head_master h"
                                          " ON h.hd_id = b.hd_id WHERE b.p_bl_no IS NOT NULL ORDER BY b.sr_no"))
            journal << r.text("hd_nm") + (r.is_null("credit") ? "|Dr|" + r.money("debit").to_string(2)
                                                               : "|Cr|" + r.money("credit").to_string(2));
        QCOMPARE(journal, (QStringList{"Kumar|Cr|18411.00", "Dry Chillies Purchase and Sales A/c|Dr|18000.00",
                                       "VAT Account|Dr|361.00", "Purchase Discount|Dr|50.00"}));
    }

    // The Enter load of a day on or before 30-11-2008 shows goods + packing as "Sub Total";
    // an expense typed makes it goods + hamali + weighing fee + packing, and the save keeps
    // that as the register's tax amount.
    void whole_day_sub_total_into_the_register()
    {
        Session& s = session();
        const auto kept = std::make_tuple(s.current_yr_id, s.year_from, s.year_to);
        const qint64 year = fx->add_year(QDate(2008, 4, 1), QDate(2009, 3, 31), false);
        const auto restore = qScopeGuard([&] {
            std::tie(s.current_yr_id, s.year_from, s.year_to) = kept;
            c().exec("DELETE FROM trnct_master WHERE yr_id = ?", {year});
        });
        s.current_yr_id = year;
        s.year_from = QDate(2008, 4, 1);
        s.year_to = QDate(2009, 3, 31);
        const QDate day(2008, 11, 30);
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"cmn", rs("1.5")},
                                       {"asf", rs("0.1")}, {"cess", Money(1)}, {"vat", Money(4)}, {"bagpkng", Money(2)},
                                       {"wtf", rs("0.52")}, {"ankhml", Money(1)}, {"plstkhml", rs("2.20")}});
        const qint64 kumar = seed::account("Kumar", 1, 22, "Byadgi");
        const qint64 lot = seed::lot(kumar, day, item, 1, rs("4434"), 181, {{"plsts", 21}});
        seed::bags(lot, 181, seed::Bag::gunny, 95);
        seed::bags(lot, 20, seed::Bag::plastic, 70);
        seed::bag(lot, seed::Bag::plastic, 63.5);
        seed::account("Unloading", 3, 24);

        frm_lot_details* f = open();
        enter_day(f, "3011");
        f->cmb_commission_agents_name->setCurrentIndex(0);
        emit f->cmb_commission_agents_name->activated(0);
        f->cmb_dec->setFocus();
        key(f->cmb_dec, Qt::Key_Return);
        QCOMPARE(f->txt_total->text(), QString("827317.89"));
        QCOMPARE(f->txtfirstgrand->text(), QString("827679.89"));
        choose_from_list(f->txt_prt1, f->lst_acnms, "Unl");
        type_into(f->txt_amt1, "100");
        QCOMPARE(f->txthamali->text(), QString("680.70"));
        QCOMPARE(f->txtweight->text(), QString("94.12"));
        QCOMPARE(f->txtfirstgrand->text(), QString("828454.71"));
        type_into(f->txt_agnts_bill_number, "90");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("p_reg", "hd_id = ? AND tax_amt = ?", {kumar, rs("828454.71")}), 1);
    }

    // A checked bill opened again with "Bills Already Checked" (the program started again
    // meanwhile) shows every box as it was saved, and saving it again unchanged leaves the
    // books as they were: a bill checked with F5's hamali a bag, in the taxable-expense
    // mode, with a typed round-off, with a lot bought for a party, loaded by Enter in the
    // paise codes, interstate with its return codes, those together, and one with none of
    // these but an expense line. Each step is "what figure": the load ("Enter load", else
    // the day's list), "F5" a hamali a bag, "F11" a taxable expense, "round-off" typed,
    // "bought" (lot 2's bags for a party), "interstate" (both lots at 2 %).
    void checked_bill_opens_as_saved_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("plain") << QStringList{"expense 12.50"};
        QTest::newRow("F5") << QStringList{"F5 0.75"};
        QTest::newRow("taxable expense") << QStringList{"F11 100"};
        QTest::newRow("typed round-off") << QStringList{"round-off -0.16"};
        QTest::newRow("bought for a party") << QStringList{"bought", "expense 12.50"};
        QTest::newRow("Enter load") << QStringList{"Enter load", "expense 12.50"};
        QTest::newRow("typed round-off, Enter load") << QStringList{"Enter load", "round-off -0.50"};
        QTest::newRow("typed round-off, F5") << QStringList{"F5 0.75", "round-off 1.00"};
        QTest::newRow("taxable expense, Enter load") << QStringList{"Enter load", "F11 100"};
        QTest::newRow("typed round-off, taxable expense") << QStringList{"F11 100", "round-off 0.25"};
        QTest::newRow("typed round-off, taxable expense, Enter load")
            << QStringList{"Enter load", "F11 100", "round-off -0.50"};
        QTest::newRow("typed round-off, taxable expense, F5") << QStringList{"F5 0.75", "F11 100", "round-off 1.00"};
        // Ground Nut of 20-11-2008 in 26 bags, its total not rounded to the rupee.
        QTest::newRow("taxable expense, VAT 2 %, before the cut-off")
            << QStringList{"Ground Nut 2008", "Enter load", "F11 100", "round-off 0.25"};
        QTest::newRow("interstate") << QStringList{"interstate"};
    }
    void checked_bill_opens_as_saved()
    {
        QFETCH(QStringList, steps);
        const auto step = [&](const QString& what) -> std::optional<QString> {
            for (const QString& s : steps)
                if (s == what || s.startsWith(what + " ")) return s.mid(what.size()).trimmed();
            return std::nullopt;
        };
        // The bill's item is the firm's first, as a new firm numbers its items; its bag rows
        // carry no bag count.
        for (const char* t : {"item_master", "rate_master", "daily_entry_master", "ind_wt_master"})
            c().exec(QString("UPDATE %1 SET it_id = 1 WHERE it_id = ?").arg(t), {item});
        item = 1;
        QDate day = d(4, 10);
        Session& s = session();
        const auto kept = std::make_tuple(s.current_yr_id, s.year_from, s.year_to);
        qint64 year = 0;
        const auto restore = qScopeGuard([&] {
            std::tie(s.current_yr_id, s.year_from, s.year_to) = kept;
            if (year) c().exec("DELETE FROM trnct_master WHERE yr_id = ?", {year});
        });
        if (step("Ground Nut 2008")) {
            c().exec("UPDATE item_master SET it_nm = 'Ground Nut' WHERE it_id = ?", {item});
            year = fx->add_year(QDate(2008, 4, 1), QDate(2009, 3, 31), false);
            s.current_yr_id = year;
            s.year_from = QDate(2008, 4, 1);
            s.year_to = QDate(2009, 3, 31);
            day = QDate(2008, 11, 20);
        }
        const QString typed_day = day.toString("ddMM");
        const int first_lot_bags = step("Ground Nut 2008") ? 24 : 3;
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"cmn", Money(2)},
                                       {"asf", rs("0.5")}, {"cess", rs("1.5")}, {"vat", Money(2)},
                                       {"bagpkng", rs("2.45")}, {"wtf", rs("1.25")}, {"ankhml", Money(1)},
                                       {"bagkhml", Money(4)}});
        const qint64 ramesh = seed::account("Ramesh Traders", 1, 22, "Byadgi");
        const qint64 party = seed::account("Buyer Exports", 1, 22, "Byadgi");
        const int type = step("interstate") ? int(lot_interstate) : int(lot_rd);
        c().exec("DELETE FROM trantype");
        c().insert_row("trantype", {{"code", "T1"}, {"disc", "Purchase"}});
        c().insert_row("trantype", {{"code", "T2"}, {"disc", "Branch Transfer"}});
        c().exec("DELETE FROM purpose_master");
        c().insert_row("purpose_master", {{"code", 1}, {"disc", "Resale"}});
        c().insert_row("purpose_master", {{"code", 2}, {"disc", "Manufacture"}});
        const db::Param vat_rt = type == lot_interstate ? db::Param(Money(2)) : db::Param();
        const qint64 l1 =
            seed::lot(ramesh, day, item, 1, rs("3500.35"), first_lot_bags, {{"paisa", Money(35)}, {"type", type}, {"vat_rt", vat_rt}});
        seed::bags(l1, first_lot_bags, seed::Bag::gunny, 100);
        const qint64 l2 =
            seed::lot(ramesh, day, item, 2, rs("3400.35"), 2, {{"paisa", Money(35)}, {"type", type}, {"vat_rt", vat_rt}});
        const int bought = step("bought") ? 1 : 0;
        seed::bag(l2, seed::Bag::gunny, 105.5, bought, {{"party_id", bought ? party : 0}});
        seed::bag(l2, seed::Bag::gunny, 100, bought, {{"party_id", bought ? party : 0}});
        seed::account("Unloading", 3, 24);

        frm_lot_details* f = open();
        enter_day(f, typed_day);
        if (step("Enter load")) {
            f->cmb_commission_agents_name->setCurrentIndex(0);
            emit f->cmb_commission_agents_name->activated(0);
            f->cmb_dec->setFocus();
            key(f->cmb_dec, Qt::Key_Return);
        } else {
            open_row(f, 1);
        }
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        if (const auto hamali = step("F5")) {
            ui::seam().input_answers = {*hamali};
            key(f->txt_round_off, Qt::Key_F5);
            QCOMPARE(f->txthamali->text(), QString("03.75"));
        }
        if (const auto expense = step("F11")) {
            key(f->txt_round_off, Qt::Key_F11);
            QTest::keyClicks(f->txt_purchase_disc, *expense);
            QCOMPARE(f->txt_prt1->text(), QString("Purchase Discount"));
        }
        if (const auto typed = step("round-off")) type_into(f->txt_round_off, *typed);
        if (const auto amount = step("expense")) {
            choose_from_list(f->txt_prt2, f->lst_acnms2, "Unl");
            type_into(f->txt_amt2, *amount);
        }
        if (step("interstate")) {
            QVERIFY(f->Frame_IS->isVisible());
            f->cmb_tranType->setCurrentIndex(1);
            f->cmb_purpose->setCurrentIndex(1);
        }
        type_into(f->txt_agnts_bill_number, "101");
        const QStringList saved_screen = screen(f);
        const Money total = Money::from_text(f->txtsecondgrand->text());
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QVERIFY2(shown_texts().contains("Details Saved Successfully") ||
                     shown_texts().contains("Details Saved Successfully.    "),
                 qPrintable(shown_texts().join('|')));
        const QStringList saved_books = books(ramesh);
        QCOMPARE(count("cash_book", "hd_id = ? AND credit = ?", {ramesh, total}), 1);
        QCOMPARE(count("cash_book", "prt = ?", {" Bill No-101"}), count("cash_book") - 1);

        // A start as over rows an older program wrote: every repair looks at the saved bill.
        schema::set_versions_back(main_db());
        upgrade_database(main_db());
        key(f->txt_op_date, Qt::Key_F2);
        f->Option4->click();
        type_date(f->txt_op_date, typed_day);
        // The day's checked bills list it at its posted total.
        f->cmd_refresh->click();
        QCOMPARE(f->msgflx_list->text_matrix(1, 1), QString("Ramesh Traders"));
        QCOMPARE(f->msgflx_list->text_matrix(1, 5), total.to_string(2));
        f->cmb_commission_agents_name->setCurrentIndex(0);
        emit f->cmb_commission_agents_name->activated(0);
        QCOMPARE(texts_of(f->cmb_agents_bill_numbers), QStringList{"101"});
        f->cmb_agents_bill_numbers->setCurrentIndex(0);
        emit f->cmb_agents_bill_numbers->activated(0);
        QCOMPARE(screen(f), saved_screen);
        const qint64 revision = c().scalar("SELECT MAX(revision) FROM daily_entry_master WHERE hd_id = ?", {ramesh}).toLongLong();
        ui::seam().shown.clear();
        f->txt_agnts_bill_number->setFocus();
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        // Saved again (its lots' revision counted up), and the books as they were.
        QCOMPARE(shown_texts().filter("Should Not Be Empty"), QStringList());
        QVERIFY(shown_texts().contains("Details Saved Successfully") ||
                shown_texts().contains("Details Saved Successfully.    "));
        QCOMPARE(c().scalar("SELECT MAX(revision) FROM daily_entry_master WHERE hd_id = ?", {ramesh}).toLongLong(),
                 revision + 1);
        QCOMPARE(books(ramesh), saved_books);
    }

    // On a whole 1366 x 768 screen the bill shows whole with the longest names of the
    // masters: the agent in the day's list and in the party box, the account in an expense
    // line, and the figures of a bill of twenty lakhs.
    void long_names_show_whole()
    {
        const QString agent = "Sri Siddeshwara Agro Commission Agents And General Merchants";
        const QString account = "Food Grains(Exempted) Purchase And Sales A/c";
        const qint64 longest = seed::account(agent, 1, 22, "Byadgi");
        seed::account(account, 3, 24);
        const qint64 lot = seed::lot(longest, day, item, 1, rs("6400.04"), 310);
        seed::bags(lot, 210, seed::Bag::gunny, 100);
        seed::bags(lot, 100, seed::Bag::gunny, 102.5);
        frm_lot_details* f = open();
        enter_day(f);
        QStringList faults = layout_faults(f, QSize(1366, 738));
        faults << cut_grid_texts(f->msgflx_list);
        open_row(f, 3);
        QCOMPARE(f->cmb_commission_agents_name->currentText(), agent);
        choose_from_list(f->txt_prt1, f->lst_acnms, "Food Grains(E");
        type_into(f->txt_amt1, "100000");
        faults << layout_faults(f, QSize(1366, 738)) << cut_grid_texts(f->MSFlexGrid1);
        const auto cut = [](QWidget* w, const QString& text) {
            return w->width() < w->fontMetrics().horizontalAdvance(text) + 12;
        };
        if (cut(f->txt_prt1, account)) faults << "expense account cut";
        if (cut(f->cmb_commission_agents_name, agent)) faults << "party name cut";
        for (QLineEdit* b : {f->txt_total, f->txtfirstgrand, f->txtsalestax, f->txtsecondgrand, f->txt_amt1})
            if (cut(b, b->text())) faults << b->text() + " cut";
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // Enter in the list's "Bill No" column saves exactly that row's bill under the number
    // typed there.
    void list_enter_saves_that_bill()
    {
        frm_lot_details* f = open();
        enter_day(f);
        f->msgflx_list->set_row(2);
        f->msgflx_list->set_col(6);
        f->msgflx_list->table()->setFocus();
        QTest::keyClicks(f->msgflx_list->table(), "8");
        QVERIFY(f->msgflx_list->editor_open());
        QTest::keyClicks(f->msgflx_list->editor(), "8");
        QTest::keyClick(f->msgflx_list->editor(), Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND agents_bill_number = '88' AND purchase_bill_number = 1", {somu}), 1);
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND purchase_bill_number IS NULL", {ravi}), 2);
    }

    // The lot grid: Enter on a lot code drops the lot from the bill on the screen; on the
    // rate it changes the lot's rate; on the bags it opens the bag weights, where a weight
    // typed over and Enter is stored and the bill figured again.
    void grid_corrections()
    {
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        Grid* gr = f->MSFlexGrid1;
        gr->set_row(2);
        gr->set_col(0);
        gr->table()->setFocus();
        key(gr->table(), Qt::Key_Return);
        QCOMPARE(gr->rows(), 2);
        QCOMPARE(f->txt_ttla->text(), QString("1"));
        QCOMPARE(f->txt_total->text(), QString("20003.50"));
        QVERIFY(f->lots_removed_flag);
        QCOMPARE(count("daily_entry_master", "tranct_date = ?", {day}), 3);

        gr->set_row(1);
        gr->set_col(7);
        ui::seam().input_answers = {"2100.35"};
        key(gr->table(), Qt::Key_Return);
        QCOMPARE(ui::seam().inputs.back().prompt, QString("Enter New Rate"));
        QCOMPARE(Money::from_db(c().scalar("SELECT rate FROM daily_entry_master WHERE lot_number = 1 AND hd_id = ?", {ravi})),
                 rs("2100.35"));
        QCOMPARE(gr->rows(), 3);  // the reload brings the dropped lot back
        QCOMPARE(gr->text_matrix(1, 8), QString("21003.50"));

        gr->set_row(1);
        gr->set_col(3);
        key(gr->table(), Qt::Key_Return);
        QVERIFY(f->fram_wt_dtls->isVisible());
        QCOMPARE(f->msg_wts->rows(), 11);
        f->msg_wts->set_row(1);
        f->msg_wts->set_col(1);
        f->msg_wts->table()->setFocus();
        QTest::keyClicks(f->msg_wts->table(), "9");
        QTest::keyClicks(f->msg_wts->editor(), "0");
        QTest::keyClick(f->msg_wts->editor(), Qt::Key_Return);
        QCOMPARE(c().scalar("SELECT MIN(ind_wt) FROM ind_wt_master WHERE hd_id = ? AND lot_number = 1", {ravi}).toDouble(), 90.0);
        QVERIFY(f->fram_wt_dtls->isHidden());
        QCOMPARE(gr->text_matrix(1, 6), QString("90.0"));
    }

    // Add bags opened over the checking (F12) finds its lots apart: another agent's lot taken
    // up there leaves the bill on its own agent, whom its save then posts.
    void add_bags_leaves_the_bills_agent()
    {
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        bool found = false;
        ui::seam().on_modal = [&](Form* m) {
            auto* bags = dynamic_cast<frm_add_bags*>(m);
            if (!bags) return;
            bags->txt_nm->setText("Somu");
            bags->lst_nms->hide();
            bags->txt_lot_number->setText("1");
            bags->find_lot();
            found = bags->Text1->text() == "1000.50";
            bags->unload();
        };
        key(f->txt_round_off, Qt::Key_F12);
        ui::seam().on_modal = {};
        QVERIFY(found);
        type_into(f->txt_agnts_bill_number, "57");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND purchase_bill_number = 1", {ravi}), 2);
        QCOMPARE(count("cash_book", "p_bl_no = 1 AND hd_id = ?", {somu}), 0);
        QVERIFY(count("cash_book", "p_bl_no = 1 AND hd_id = ?", {ravi}) > 0);
    }

    // The commands on checked bills: the bill opened again by its number in the checked
    // mode, saved again with a DD-less cash payment, moved to another day and agent, and
    // cancelled; Cancel All and Forced Delete; Cancel Purchase after a right click.
    void commands_on_checked_bills()
    {
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        type_into(f->txt_agnts_bill_number, "57");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("cash_book", "p_bl_no = 1"), 6);

        key(f->txt_op_date, Qt::Key_F2);
        f->Option4->click();
        QVERIFY(f->get_cheked);
        type_date(f->txt_op_date, "0506");
        QCOMPARE(texts_of(f->cmb_commission_agents_name), QStringList{"Ravi"});
        f->cmb_commission_agents_name->setCurrentIndex(0);
        emit f->cmb_commission_agents_name->activated(0);
        QCOMPARE(texts_of(f->cmb_agents_bill_numbers), QStringList{"57"});
        f->cmb_agents_bill_numbers->setCurrentIndex(0);
        emit f->cmb_agents_bill_numbers->activated(0);
        QCOMPARE(f->txt_bill_number->text(), QString("1"));
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        f->cmb_ddl->setCurrentIndex(2);
        f->txt_agnts_bill_number->setFocus();
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("cash_book", "p_bl_no = 1 AND q_id IS NULL AND entr_tp = 1 AND debit = ?", {rs("31255")}), 1);
        QCOMPARE(count("purchase_bill_number_master"), 1);

        emit f->cmb_agents_bill_numbers->activated(0);
        f->cmd_chng_dt->click();
        type_date(f->MaskEdBox1, "0706");
        QCOMPARE(count("cash_book", "tr_dt = ?", {d(6, 7)}), 7);
        QCOMPARE(count("daily_entry_master", "tranct_date = ? AND hd_id = ?", {d(6, 7), ravi}), 2);
        QVERIFY(shown_texts().contains("Details Saved Successfully"));

        // Transfer Bill of the day moved to: the bill's rows of the old agent follow.
        type_date(f->txt_op_date, "0706");
        f->cmb_commission_agents_name->setCurrentIndex(0);
        emit f->cmb_commission_agents_name->activated(0);
        emit f->cmb_agents_bill_numbers->activated(0);
        f->cmd_transer->click();
        ui::seam().shown.clear();
        type_into(f->txt_nm, "Nobody");
        key(f->txt_nm, Qt::Key_Return);
        QCOMPARE(shown_texts().last(), QString("Sorry Invalid Account Name"));
        f->lst_transfer_nm->hide();
        type_into(f->txt_nm, "Somu");
        f->lst_transfer_nm->hide();
        key(f->txt_nm, Qt::Key_Return);
        QCOMPARE(count("cash_book", "hd_id = ?", {somu}), 2);
        QCOMPARE(count("p_reg", "hd_id = ?", {somu}), 1);
        QCOMPARE(f->cmb_commission_agents_name->currentText(), QString("Somu"));

        // Cancel Bill: every row of the number goes, the lots wait to be checked again.
        f->cmd_cancel->click();
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("p_reg"), 0);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 0);

        // Forced Delete by agent, date and the agent's bill number.
        f->Option3->click();
        enter_day(f);
        open_row(f, 1);
        type_into(f->txt_agnts_bill_number, "60");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QVERIFY(count("cash_book", "hd_id = ? AND entr_tp = 0", {somu}) > 0);
        key(f->txt_op_date, Qt::Key_F2);
        key(f->txt_op_date, Qt::Key_F8);
        f->Combo2->setCurrentText("Somu");
        type_into(f->Text3, "05");
        key(f->Text3, Qt::Key_Return);
        QCOMPARE(f->Text3->text(), QString("05-06-2017"));
        type_into(f->Text4, "60");
        session().right_pur_ed = false;
        f->cmd_forced_delete->click();
        QCOMPARE(ui::seam().last()->text, QString("This Facility Is Not Enabled For You."));
        session().right_pur_ed = true;
        f->cmd_forced_delete->click();
        QCOMPARE(ui::seam().last()->text, QString("Bill Deleted Successfully."));
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND tranct_date = ?", {somu, day}), 0);

        // Cancel Purchase: a right click shows it; the day's purchases go.
        QVERIFY(f->Command4->isHidden());
        QTest::mouseClick(f, Qt::RightButton);
        QVERIFY(f->Command4->isVisible());
        type_date(f->txt_op_date, "0706");
        ui::seam().shown.clear();
        f->Command4->click();
        QVERIFY(shown_texts().first().startsWith("Are You Sure to Delete All Purchase Amounts of this Date?"));
        QCOMPARE(count("daily_entry_master", "tranct_date = ?", {d(6, 7)}), 0);
    }

    // The lots of the bill: marked bought for a party and back, moved to another item,
    // one cancelled (the bill saved again without it); the taxable expense; the agent's
    // TIN and PAN; an unregistered dealer's bill numbered and printed.
    void lot_commands_and_side_fields()
    {
        const qint64 jowar = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Jowar"}, "it_id");
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        // Set as PCA: a lot of the bill only, and a party of the firm only.
        const qint64 buyer = seed::account("Buyer Exports", 1, 22, "Hubli");
        f->Command6->click();
        QVERIFY(f->Frame9->isVisible());
        type_into(f->txt_mark, "99");
        f->Command8->click();
        QCOMPARE(ui::seam().last()->text, QString("This Lot Code Not In The List, Check The Lot Code.    "));
        const QString lot2 = f->MSFlexGrid1->text_matrix(2, 0);
        type_into(f->txt_mark, lot2);
        choose_from_list(f->cmb_p_name, f->lst_nms, "Buy");
        f->Command8->click();
        QCOMPARE(count("ind_wt_master", "lot_code = ? AND for_buy = 1 AND party_id = ?", {lot2.toLongLong(), buyer}), 5);
        QVERIFY(f->Frame9->isHidden());
        QCOMPARE(f->txt_byuing_amt->text(), QString("9226.79"));
        QCOMPARE(f->txt_pca_rndf->text(), QString("-00.33"));
        f->Command12->click();
        type_into(f->Text1, lot2);
        f->Command10->click();
        QCOMPARE(count("ind_wt_master", "for_buy = 1"), 0);
        QCOMPARE(f->txt_byuing_amt->text(), QString("00.00"));

        // F11: a taxable expense taxed with the goods, as the first expense line.
        key(f->txt_round_off, Qt::Key_F11);
        QTest::keyClicks(f->txt_purchase_disc, "100");
        QCOMPARE(f->txt_prt1->text(), QString("Purchase Discount"));
        QCOMPARE(f->txt_amt1->text(), QString("100"));
        QCOMPARE(f->txtsalestax->text(), QString("1173.21"));
        QCOMPARE(f->txtsecondgrand->text(), QString("30504.00"));
        f->txt_purchase_disc->clear();
        f->cmb_commission_agents_name->setFocus();
        QVERIFY(f->fram_purchase_discount->isHidden());
        f->txt_prt1->clear();
        f->txt_amt1->clear();

        // TIN and PAN of the agent.
        seed::account("Other Agent", 1, 22, "Byadgi", {{"tin", "29000000001"}});
        type_into(f->txt_tin, "29000000001");
        key(f->txt_tin, Qt::Key_Return);
        QCOMPARE(ui::seam().last()->text, QString("Sorry Duplicate TIN. It is Being used for Other Agent"));
        type_into(f->txt_tin, "29000000002");
        key(f->txt_tin, Qt::Key_Return);
        QCOMPARE(c().scalar("SELECT tin FROM head_master WHERE hd_id = ?", {ravi}).toString(), QString("29000000002"));
        type_into(f->txt_pan, "abcde1234f");
        QCOMPARE(f->txt_pan->text(), QString("ABCDE1234F"));
        key(f->txt_pan, Qt::Key_Return);
        QCOMPARE(c().scalar("SELECT pan FROM head_master WHERE hd_id = ?", {ravi}).toString(), QString("ABCDE1234F"));
        QCOMPARE(ui::seam().last()->text, QString("PAN Updated"));

        // Cancel Lot: the lot and its bags go and the bill is saved again without it.
        type_into(f->txt_agnts_bill_number, "61");
        f->Command5->click();
        QVERIFY(f->Frame12->isVisible());
        type_into(f->txt_cancel_lot, lot2 + ".0");
        key(f->txt_cancel_lot, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "lot_code = ?", {lot2.toLongLong()}), 0);
        QCOMPARE(count("ind_wt_master", "lot_code = ?", {lot2.toLongLong()}), 0);
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND purchase_bill_number = 1", {ravi}), 1);

        // Transfer Item (F9): Somu's bill moves to another item, bags and all.
        open_row(f, 1);
        QCOMPARE(f->cmb_commission_agents_name->currentText(), QString("Somu"));
        key(f->txt_round_off, Qt::Key_F9);
        f->cmb_item_edit->setCurrentText("Jowar");
        f->cmd_item_edit->click();
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND it_id = ?", {somu, jowar}), 1);
        QCOMPARE(count("ind_wt_master", "hd_id = ? AND it_id = ?", {somu, jowar}), 2);
    }

    // An unregistered dealer's bill: the agent bill number box proposes the next URD
    // number and shows "&Print"; the save prints the bill by its number, date and firm.
    void urd_bill()
    {
        c().exec("UPDATE daily_entry_master SET type = 3 WHERE hd_id = ?", {somu});
        seed::lot(somu, d(5, 2), item, 9, Money(100), 1, {{"urd_bill_no", 4}, {"type", 3}});
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 2);
        QCOMPARE(f->purchase_type, 3);
        QCOMPARE(f->txtsalestax->text(), QString(".00"));
        f->txt_agnts_bill_number->setFocus();
        QCOMPARE(f->txt_agnts_bill_number->text(), QString("5"));
        QVERIFY(!f->cmd_urd_print->isHidden());
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND urd_bill_no = 5 AND purchase_bill_number = 1", {somu}), 1);
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports[0].formula,
                 QString("{daily_entry_master.agents_bill_number}='5'  and {daily_entry_master.tranct_date}=#05-06-2017# and"
                         " {daily_entry_master.fid}=%1")
                     .arg(fx->fid));
        QVERIFY(ui::seam().reports[0].text.contains("100.0"));
    }

    // Cancel All of a day takes back every checked bill of it; the mode of checked bills
    // and Cancel All need their rights.
    void cancel_all_and_rights()
    {
        frm_lot_details* f = open();
        enter_day(f);
        open_row(f, 1);
        type_into(f->txt_agnts_bill_number, "57");
        key(f->txt_agnts_bill_number, Qt::Key_Return);
        QCOMPARE(count("cash_book"), 6);
        key(f->txt_op_date, Qt::Key_F2);
        session().user_type = 2;
        f->cmd_cancell_all->click();
        QCOMPARE(ui::seam().last()->text, QString("This Facility Is Not Enabled For You."));
        session().user_type = 1;
        type_date(f->txt_op_date, "0506");
        f->Frame8->show();
        f->cmd_cancell_all->click();
        QCOMPARE(ui::seam().last()->text, QString(" Details Deleted"));
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NULL"), 3);
        session().right_pur_ed = false;
        f->Option4->click();
        QVERIFY(f->Option3->isChecked());
        QVERIFY(!f->get_cheked);
    }

    // The paisa-wise report: both dates checked, the formula by dates and firm; Esc closes.
    void paisa_report()
    {
        auto* f = forms::get<frm_paisa>();
        f->show_modeless();
        type_date(f->txt_fr_dt, "01");
        QVERIFY(ui::seam().reports.empty());
        type_date(f->txt_fr_dt, "01062017");
        f->txt_to_Dt->setFocus();
        f->txt_to_Dt->clear();
        ui::seam().shown.clear();
        key(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(shown_texts(), (QStringList{"Enter Valid Date", "Enter Valid Date"}));
        type_date(f->txt_to_Dt, "30062017");
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports[0].name, QString("pur_paise_wise"));
        QCOMPARE(ui::seam().reports[0].formula,
                 QString("{daily_entry_master.tranct_Date}>=#01-06-2017# and {daily_entry_master.tranct_Date}<=#30-06-2017#"
                         " and {daily_entry_master.fid}=%1")
                     .arg(fx->fid));
        QVERIFY(ui::seam().reports[0].text.contains("1800.35"));
        key(f->txt_to_Dt, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_paisa>());
    }
};

QTEST_MAIN(TstCheckBillForm)
#include "tst_check_bill_form.moc"
