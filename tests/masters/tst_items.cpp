#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/masters/frm_merge_items.h"
#include "screens/masters/frmadditem.h"
#include "engine/masters/mdl_items.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Items and their purchase-and-sales accounts: the item form's create and rename, and
// the refused delete of an item that records still use.
class TstItems : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 firm_b = 0;
    int menus_shown = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    qint64 accounts_named(const QString& name, qint64 fid)
    {
        return count("SELECT count(*) FROM head_master WHERE hd_nm = ? AND fid = ?", {name, fid});
    }
    qint64 item(const QString& name, const db::Param& tax = {})
    {
        return c().insert("INSERT INTO item_master (it_nm, tax_rt) VALUES (?, ?)", {name, tax}, "it_id");
    }
    frmadditem* open_form()
    {
        auto* f = forms::get<frmadditem>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        firm_b = fx->add_firm("Second Firm", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::clear_tables({"item_master", "head_master", "daily_entry_master", "ind_wt_master", "rate_master",
                            "op_stk_master", "invoice_details_master", "cash_book"});
        ui::seam().reset();
        menus_shown = 0;
        road_links().main_menu = [this] { ++menus_shown; };
    }
    void cleanup() { forms::unload_all(); }

    // The item row, the duplicate test and the account all use the name without its
    // surrounding blanks. The tax box takes only a number.
    void create_adds_item_and_its_account()
    {
        auto* f = open_form();
        QTest::keyClicks(f->txt_tax_rate, "12.5%");
        f->Option2->setChecked(true);
        QTest::keyClicks(f->txtitem, "  Byadgi Chilli ");
        QTest::keyClick(f->txtitem, Qt::Key_Return);

        const auto row = c().first("SELECT it_id, it_nm, tax_rt, stk FROM item_master");
        QVERIFY(row);
        QCOMPARE(row->text("it_nm"), QString("Byadgi Chilli"));
        QCOMPARE(row->money("tax_rt"), Money::from_text("12.5"));
        QCOMPARE(row->dbl("stk"), 1.0);
        const auto acc = c().first("SELECT tp, gr_id, fid FROM head_master WHERE hd_nm = ?",
                                   {"Byadgi Chilli Purchase and Sales A/c"});
        QVERIFY(acc);
        QCOMPARE(acc->i64("tp"), qint64(3));
        QCOMPARE(acc->i64("gr_id"), qint64(24));
        QCOMPARE(acc->i64("fid"), fx->fid);
        QCOMPARE(accounts_named("Byadgi Chilli Purchase and Sales A/c", firm_b), qint64(0));
        // The "%" typed after the rate was dropped without a word.
        QCOMPARE(shown_messages(), QStringList{"Success: New Item Added Successfully"});
        QVERIFY(f->txtitem->text().isEmpty());
        QCOMPARE(f->txt_tax_rate->text(), QString("12.5"));
    }

    void create_refuses_empty_and_duplicate_names()
    {
        item("Byadgi Chilli");
        auto* f = open_form();
        QTest::keyClicks(f->txtitem, "   ");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        f->txtitem->clear();
        QTest::keyClicks(f->txtitem, "byadgi chilli ");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), (QStringList{"Error: Enter New Item Name", ui::app_title() + ": Duplicate Entry.    "}));
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM head_master"), qint64(0));
    }

    // The name stored is the name compared: with blanks around or in other letters it is
    // still the one item.
    void blanks_and_case_make_no_second_item()
    {
        auto* f = open_form();
        for (const QString typed : {" Jeera", "Jeera", "JEERA "}) {
            f->txtitem->clear();
            QTest::keyClicks(f->txtitem, typed);
            QTest::keyClick(f->txtitem, Qt::Key_Return);
        }
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(1));
        QCOMPARE(c().scalar("SELECT it_nm FROM item_master").toString(), QString("Jeera"));
        QCOMPARE(shown_messages(), (QStringList{"Success: New Item Added Successfully",
                                                ui::app_title() + ": Duplicate Entry.    ",
                                                ui::app_title() + ": Duplicate Entry.    "}));
        QVERIFY(!add_item(session_books(), "  jeera ", Money(0), false));
        QCOMPARE(accounts_named("Jeera Purchase and Sales A/c", fx->fid), qint64(1));
    }

    // Every lookup by name trims as the writers do: " Jeera " typed in a box is the item
    // saved as "Jeera", in the lookups and in the forms that pass their box's text as
    // typed (the merge form here); the GST item master's update trims the name too.
    void names_typed_with_blanks_find_the_item()
    {
        auto* f = open_form();
        QTest::keyClicks(f->txtitem, " Jeera ");
        QTest::keyClick(f->txtitem, Qt::Key_Return);
        const qint64 jeera = count("SELECT it_id FROM item_master WHERE it_nm = 'Jeera'");
        QVERIFY(jeera > 0);
        QCOMPARE(item_id_by_name(session_books(), " Jeera "), jeera);
        QCOMPARE(item_id_of(session_books(), " jeera "), jeera);
        const std::optional<ItemFlags> flags = load_item_flags_by_name(session_books(), " Jeera ");
        QVERIFY(flags);
        QCOMPARE(flags->found_item_id, jeera);
        QCOMPARE(gst_bill::item_by_name(c(), " Jeera ")->it_id, jeera);

        const qint64 cumin = item("Cumin");
        GstItemFields fields;
        fields.name = " Cumin Seed ";
        QVERIFY(update_gst_item(session_books(), cumin, fields));
        QCOMPARE(c().scalar("SELECT it_nm FROM item_master WHERE it_id = ?", {cumin}).toString(), QString("Cumin Seed"));
        c().insert_row("daily_entry_master", {{"fid", fx->fid}, {"it_id", jeera}, {"tranct_date", QDate(2017, 6, 1)}});

        auto* m = forms::get<frm_merge_items>();
        m->show_modeless();
        m->cmb_from->setEditText(" Jeera ");
        m->cmb_to->setEditText("Cumin Seed ");
        ui::seam().reset();
        ui::seam().answers = {ui::vbYes};
        QTest::mouseClick(m->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages().last(), QString("Success: Details Saved Successfully"));
        QCOMPARE(count("SELECT count(*) FROM daily_entry_master WHERE it_id = ?", {cumin}), qint64(1));
        forms::unload_all();
    }

    // Lengths count characters as the column does: a name of the longest length that
    // holds characters beyond the basic plane (two UTF-16 units each) is taken whole by
    // the box, which cuts a longer one between characters, and is stored.
    void long_names_count_characters_not_units()
    {
        const int limit = item_name_length_limit();
        const QString pepper = QString::fromUtf8("\xF0\x9F\x8C\xB6");
        const QString name = "Chilli " + pepper.repeated(limit - 7);
        QCOMPARE(int(name.toUcs4().size()), limit);
        auto* f = open_form();
        f->txtitem->setFocus();
        QGuiApplication::clipboard()->setText(name + pepper + "x");
        QTest::keyClick(f->txtitem, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f->txtitem->text(), name);
        QTest::keyClick(f->txtitem, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Success: New Item Added Successfully"});
        QCOMPARE(c().scalar("SELECT it_nm FROM item_master").toString(), name);
        QCOMPARE(accounts_named(name + " Purchase and Sales A/c", fx->fid), qint64(1));
        QVERIFY_THROWS_EXCEPTION(db::Error, add_item(session_books(), name + pepper, Money(0), false));
    }

    // A name longer than the item and its account can hold: a paste is cut to what fits,
    // a direct call is refused with the column named, and nothing is half-written.
    void overlong_names_are_cut_or_refused()
    {
        auto* f = open_form();
        f->txtitem->setFocus();
        QGuiApplication::clipboard()->setText(QString(10000, 'k'));
        QTest::keyClick(f->txtitem, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f->txtitem->text().size(), item_name_length_limit());
        QTest::keyClick(f->txtitem, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Success: New Item Added Successfully"});
        QCOMPARE(count("SELECT count(*) FROM head_master"), qint64(1));

        try {
            add_item(session_books(), QString(10000, 'q'), Money(0), false);
            QFAIL("a 10,000-character item name was stored");
        } catch (const db::Error& e) {
            QVERIFY2(e.text().contains("it_nm"), qPrintable(e.text()));
        }
        // Short enough for the item, too long for its account: neither is written.
        QVERIFY_THROWS_EXCEPTION(db::Error, add_item(session_books(), QString(240, 'r'), Money(0), false));
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM head_master"), qint64(1));
    }

    // Firm creation wrote seeded accounts with "And": names compare without regard to
    // case, so the item keeps that one account.
    void create_keeps_an_existing_account()
    {
        seed::account("Jeera Purchase And Sales A/c", 3, 24);
        QVERIFY(add_item(session_books(), "Jeera", Money(0), false));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {fx->fid}), qint64(1));
        QVERIFY(!add_item(session_books(), " JEERA ", Money(0), false));
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(1));
    }

    void typing_lists_near_namesakes()
    {
        item("Chilli Byadgi");
        item("Chilli Guntur");
        item("Jeera");
        auto* f = open_form();
        QTest::keyClicks(f->txtitem, "chil");
        QVERIFY(!f->List1->isHidden());
        QCOMPARE(f->List1->count(), 2);
        f->txtitem->setText("x");
        QVERIFY(f->List1->isHidden());
    }

    // The rename through the edit panel: the name is taken from the drop list, which
    // brings its rate; the account follows the item in every firm.
    void rename_renames_the_accounts_of_every_firm()
    {
        const qint64 id = item("Old Chilli", Money(5));
        seed::account("Old Chilli Purchase and Sales A/c", 3, 24);
        const qint64 acc_b = seed::account("Old Chilli Purchase And Sales A/c", 3, 24, "Hubli", {}, firm_b);
        auto* f = open_form();
        QTest::keyClick(f, Qt::Key_F2);
        QVERIFY(f->edit_panel_shown());
        f->txt_it_Nm->setFocus();
        QTest::keyClicks(f->txt_it_Nm, "old");
        QTest::keyClick(f->txt_it_Nm, Qt::Key_Down);
        QTest::keyClick(f->lst_it_nm, Qt::Key_Return);
        QCOMPARE(f->txt_it_Nm->text(), QString("Old Chilli"));
        QCOMPARE(f->txt_Save_As->text(), QString("Old Chilli"));
        QCOMPARE(f->txt_new_rate->text(), QString("5"));
        f->txt_Save_As->setText("New Chilli ");
        f->txt_new_rate->setText("18");
        QTest::mouseClick(f->cmd_update, Qt::LeftButton);

        QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
        const auto row = c().first("SELECT it_nm, tax_rt FROM item_master WHERE it_id = ?", {id});
        QCOMPARE(row->text("it_nm"), QString("New Chilli"));
        QCOMPARE(row->money("tax_rt"), Money(18));
        QCOMPARE(accounts_named("New Chilli Purchase and Sales A/c", fx->fid), qint64(1));
        QCOMPARE(accounts_named("Old Chilli Purchase and Sales A/c", fx->fid), qint64(0));
        QCOMPARE(c().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?", {acc_b}).toString(),
                 QString("New Chilli Purchase and Sales A/c"));
        QVERIFY(f->txt_it_Nm->text().isEmpty());
    }

    // A name typed by hand leaves the rate box empty: the stored rate stays.
    void rename_with_empty_rate_keeps_the_rate()
    {
        const qint64 id = item("Jeera", Money(5));
        QVERIFY(rename_item(session_books(), id, "Cumin", std::nullopt));
        QCOMPARE(c().first("SELECT tax_rt FROM item_master WHERE it_id = ?", {id})->money("tax_rt"), Money(5));
    }

    // A firm that already has an account of the new name keeps both accounts apart.
    void rename_onto_a_taken_account_name_leaves_that_firm_alone()
    {
        const qint64 id = item("Jeera");
        const qint64 old_acc = seed::account("Jeera Purchase and Sales A/c", 3, 24);
        seed::account("Cumin Purchase and Sales A/c", 3, 24);
        QVERIFY(rename_item(session_books(), id, "Cumin", Money(0)));
        QCOMPARE(c().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?", {old_acc}).toString(),
                 QString("Jeera Purchase and Sales A/c"));
        QCOMPARE(accounts_named("Cumin Purchase and Sales A/c", fx->fid), qint64(1));
    }

    void rename_of_an_unknown_name_is_refused()
    {
        const qint64 id = item("Jeera", Money(5));
        auto* f = open_form();
        QTest::keyClick(f, Qt::Key_F2);
        f->txt_it_Nm->setText("Jeeraa");
        f->txt_Save_As->setText("Cumin");
        f->txt_new_rate->setText("0");
        QTest::mouseClick(f->cmd_update, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{"Error: " + QString(no_such_item_text)});
        QCOMPARE(c().scalar("SELECT it_nm FROM item_master WHERE it_id = ?", {id}).toString(), QString("Jeera"));
        QCOMPARE(f->txt_Save_As->text(), QString("Cumin"));
    }

    void rename_requires_both_names()
    {
        auto* f = open_form();
        QTest::keyClick(f, Qt::Key_F2);
        QTest::mouseClick(f->cmd_update, Qt::LeftButton);
        f->txt_it_Nm->setText("Jeera");
        QTest::mouseClick(f->cmd_update, Qt::LeftButton);
        QCOMPARE(shown_messages(), (QStringList{"Error: Enter Item Name To Be Edited", "Error: Enter Name to be Saved As"}));
    }

    // Esc steps back from the edit panel first, then closes the form.
    void escape_leaves_the_edit_panel_then_closes()
    {
        auto* f = open_form();
        QTest::keyClick(f, Qt::Key_F2);
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->edit_panel_shown());
        QVERIFY(forms::find<frmadditem>());
        QCOMPARE(menus_shown, 0);
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!forms::find<frmadditem>());
        QCOMPARE(menus_shown, 1);
    }

    void delete_is_refused_while_records_use_the_item_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("label");
        QTest::newRow("lot") << "daily_entry_master" << "Lots";
        QTest::newRow("bag") << "ind_wt_master" << "Bags";
        QTest::newRow("rate") << "rate_master" << "Rates";
        QTest::newRow("opening stock") << "op_stk_master" << "Opening Stock";
        QTest::newRow("bill line") << "invoice_details_master" << "Bills";
    }
    void delete_is_refused_while_records_use_the_item()
    {
        QFETCH(QString, table);
        QFETCH(QString, label);
        const qint64 id = item("Jeera");
        seed::account("Jeera Purchase and Sales A/c", 3, 24);
        c().exec(QString("INSERT INTO %1 (fid, it_id) VALUES (?, ?)").arg(table), {fx->fid, id});
        QStringList usage;
        QCOMPARE(delete_item(session_books(), id, &usage), DeleteItemResult::in_use);
        QCOMPARE(usage, QStringList{label});
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(1));

        c().exec(QString("DELETE FROM %1").arg(table));
        QCOMPARE(delete_item(session_books(), id), DeleteItemResult::deleted);
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(0));
        // The journal may still name the account.
        QCOMPARE(accounts_named("Jeera Purchase and Sales A/c", fx->fid), qint64(1));
        QCOMPARE(delete_item(session_books(), id), DeleteItemResult::not_found);
    }
};

QTEST_MAIN(TstItems)
#include "tst_items.moc"
