#include "screens/admin/frm_new_acc_mer.h"
#include "support/dialog_text.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/admin/mdl_quick_account.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_groups.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Other accounts made with a name, a place and a group: the form's checks, the stored
// row, the lists under the boxes and where the form returns to.
class TstQuickAccount : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    int menu_shown = 0;
    int dashboard_shown = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    qint64 other_firm = 0;

    frm_new_acc_mer* open_form()
    {
        auto* f = forms::get<frm_new_acc_mer>();
        f->show_modeless();
        return f;
    }
    void type_account(frm_new_acc_mer* f, const QString& name, const QString& place, const QString& group)
    {
        f->txt_new_acc->clear();
        f->txt_pls->clear();
        QTest::keyClicks(f->txt_new_acc, name);
        QTest::keyClicks(f->txt_pls, place);
        f->cmb_grp->setEditText(group);
    }

private slots:
    void initTestCase()
    {
        road_links().main_menu = [this] { ++menu_shown; };
        road_links().dashboard = [this] { ++dashboard_shown; };
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(c());
        other_firm = fx->add_firm("Other Firm", "Hubli", false);
    }
    // Each case starts from the same accounts, in the fixture's firm.
    void init()
    {
        forms::unload_all();
        ui::seam().reset();
        c().exec("DELETE FROM head_master");
        c().exec("UPDATE firm_master SET qty_billing = 0");
        session().current_fid = fx->fid;
        session().current_user_id = 7;
        app_state().show_menu_on_close = true;
        session().right_party = false;
        menu_shown = dashboard_shown = 0;
        c().insert_row("head_master", {{"fid", fx->fid}, {"hd_nm", "Ramesh Traders"}, {"pls", "Byadgi"}, {"tp", 1}});
        c().insert_row("head_master", {{"fid", fx->fid}, {"hd_nm", "Raju O'Neil"}, {"tp", 3}});
        c().insert_row("head_master", {{"fid", fx->fid}, {"hd_nm", "Suresh"}, {"pls", "Hubballi"}, {"tp", 1}});
        c().insert_row("head_master", {{"fid", other_firm}, {"hd_nm", "Ravi Other"}, {"pls", "Hospet"}, {"tp", 1}});
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        road_links() = default_road_links();
        fx.reset();
    }

    void load_state()
    {
        auto* f = open_form();
        QVERIFY(f->windowTitle().endsWith(QString(8, ' ') + "F2=Edit Other Account"));
        QCOMPARE(f->lbl_firm->text(), QString("Test Traders"));
        QVERIFY(f->cmb_grp->currentText().isEmpty());
        QVERIFY(f->cmb_grp->findText("Sundry Debtors") >= 0);
        QCOMPARE(f->cmb_grp->findText("Non Grouped Accounts(Credit)"), -1);
        QVERIFY(f->List1->isHidden());
        QVERIFY(f->windowState() & Qt::WindowMaximized);
    }

    // Name and place trimmed and in proper case, the group's id, an other account (tp 7).
    void creates_the_account()
    {
        auto* f = open_form();
        type_account(f, "  new TRADERS ", "hubli", "Sundry Debtors");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({"Notice: Account Created."}));
        const auto r = c().first("SELECT * FROM head_master WHERE hd_nm = ?", {"New Traders"});
        QVERIFY(r);
        QCOMPARE(r->text("hd_nm"), QString("New Traders"));   // letter case as stored, not as compared
        QCOMPARE(r->text("pls"), QString("Hubli"));
        QCOMPARE(r->i64("fid"), fx->fid);
        QCOMPARE(r->i64("tp"), 7);
        QCOMPARE(r->i64("gr_id"), group_ids::sundry_debtors);
        QCOMPARE(r->money("prct"), Money(0));
        QCOMPARE(r->i64("ln_no"), 0);
        QCOMPARE(r->i64("ln_ordr"), 0);
        QCOMPARE(r->i64("sub_gr_id"), 0);
        QVERIFY(!r->is_null("sub_gr_id"));
        QCOMPARE(r->i64("entry_id"), 7);
        // Ready for the next account: name empty and focused, place and group kept.
        QVERIFY(f->txt_new_acc->text().isEmpty());
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_new_acc));
        QVERIFY(f->List1->isHidden());
        QCOMPARE(f->txt_pls->text(), QString("hubli"));
        QCOMPARE(f->cmb_grp->currentText(), QString("Sundry Debtors"));
        QVERIFY(f->isVisible());

        // Enter in the name box saves too; the place may stay empty.
        ui::seam().shown.clear();
        f->txt_pls->clear();
        QTest::keyClicks(f->txt_new_acc, "cash in transit");
        QTest::keyClick(f->txt_new_acc, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Notice: Account Created."}));
        const auto e = c().first("SELECT pls FROM head_master WHERE hd_nm = ?", {"Cash In Transit"});
        QVERIFY(e);
        QVERIFY(!e->is_null("pls"));
        QCOMPARE(e->text("pls"), QString());
        // ... and is found again: the same name without a place is refused.
        QTest::keyClicks(f->txt_new_acc, "Cash in Transit ");
        QTest::keyClick(f->txt_new_acc, Qt::Key_Return);
        QCOMPARE(shown_messages().last(), QString("Notice: A Account with This Name Already Exists"));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = ?", {"Cash In Transit"}), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << "   " << "Byadgi" << "Others" << "Error: Enter Account Name" << "name";
        QTest::newRow("no group") << "Anything" << "Byadgi" << "" << "Error: Enter Group" << "group";
        QTest::newRow("same name and place") << "RAMESH traders" << "byadgi" << "Others"
                                             << "Notice: A Account with This Name Already Exists" << "";
        QTest::newRow("blanks around a duplicate") << " Ramesh Traders" << " Byadgi " << "Others"
                                                   << "Notice: A Account with This Name Already Exists" << "";
        QTest::newRow("group typed, not chosen") << "Anything" << "Byadgi" << "Debtors"
                                                 << "Sorry: Invalid Group!Select From the List" << "group";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(QString, group);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto* f = open_form();
        const qint64 before = count("SELECT count(*) FROM head_master");
        type_account(f, name, place, group);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({message}));
        QCOMPARE(count("SELECT count(*) FROM head_master"), before);
        if (focus == "name") QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_new_acc));
        if (focus == "group")
            QVERIFY(f->focusWidget() == f->cmb_grp || f->cmb_grp->isAncestorOf(f->focusWidget()));
    }

    // A pasted name is cut to the column's length; a longer name from elsewhere is refused
    // before it reaches the database.
    void overlong_names_are_cut_or_refused()
    {
        auto* f = open_form();
        const qint64 before = count("SELECT count(*) FROM head_master");
        f->txt_new_acc->setFocus();
        QGuiApplication::clipboard()->setText(QString(10000, 'a'));
        QTest::keyClick(f->txt_new_acc, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f->txt_new_acc->text().size(), 250);
        f->cmb_grp->setEditText("Others");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({"Notice: Account Created."}));
        QCOMPARE(count("SELECT count(*) FROM head_master"), before + 1);
        QVERIFY_THROWS_EXCEPTION(db::Error, create_other_account(session_books(), QString(10000, 'b'), "Byadgi", "Others"));
        QCOMPARE(count("SELECT count(*) FROM head_master"), before + 1);
    }

    // The group is found by its name as the list stores it, blanks typed around it aside.
    void group_typed_with_blanks_is_found()
    {
        qint64 id = 0;
        QCOMPARE(create_other_account(session_books(), "Rent", "Byadgi", " Indirect Expenses ", &id), QuickAccountResult::created);
        QCOMPARE(c().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {id}).toLongLong(),
                 group_id_by_name(session_books(), "Indirect Expenses"));
    }

    // The same name elsewhere (another place, another firm) is another account.
    void same_name_elsewhere_is_accepted()
    {
        auto* f = open_form();
        type_account(f, "Ramesh Traders", "Haveri", "Others");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        session().current_fid = other_firm;
        type_account(f, "Ramesh Traders", "Byadgi", "Others");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({"Notice: Account Created.", "Notice: Account Created."}));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = ?", {"Ramesh Traders"}), 3);
    }

    // The lists under the boxes: accounts of this firm beginning with the text, and places.
    void lists_under_the_boxes()
    {
        auto* f = open_form();
        QTest::keyClicks(f->txt_new_acc, "Ra");
        QVERIFY(f->List1->isVisible());
        QCOMPARE(texts_of(f->List1), QStringList({"Raju O'Neil--", "Ramesh Traders--Byadgi"}));
        QTest::keyClicks(f->txt_new_acc, "ju O'");
        QCOMPARE(f->List1->count(), 1);
        QTest::keyClicks(f->txt_new_acc, "x%");
        QVERIFY(f->List1->isHidden());
        f->txt_new_acc->clear();
        QVERIFY(f->List1->isHidden());

        QTest::keyClicks(f->txt_pls, "hub");
        QVERIFY(f->lst_eng_pls->isVisible());
        QCOMPARE(f->lst_eng_pls->count(), 1);          // Hubli belongs to the other firm
        QCOMPARE(f->lst_eng_pls->item(0)->text(), QString("Hubballi"));
        QTest::keyClick(f->txt_pls, Qt::Key_Down);
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->lst_eng_pls));
        QTest::keyClick(f->lst_eng_pls, Qt::Key_Return);
        QCOMPARE(f->txt_pls->text(), QString("Hubballi"));
        QVERIFY(f->lst_eng_pls->isHidden());
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_pls));
        QTest::keyClick(f->txt_pls, Qt::Key_Return);
        QVERIFY(f->focusWidget() == f->cmb_grp || f->cmb_grp->isAncestorOf(f->focusWidget()));
        QVERIFY(shown_messages().isEmpty());

        // Enter in an empty place box insists on it.
        f->txt_pls->clear();
        f->txt_pls->setFocus();
        QTest::keyClick(f->txt_pls, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Error: Enter City"}));
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_pls));
    }

    void keys()
    {
        int editor_opened = 0;
        account_name_editor_opener() = [&] { ++editor_opened; };
        auto* f = open_form();
        session().right_party = false;
        QTest::keyClick(f->txt_new_acc, Qt::Key_F2);
        QCOMPARE(shown_messages(), QStringList({"Sorry: This Facility Is Not Enabled For You."}));
        QCOMPARE(editor_opened, 0);
        session().right_party = true;
        QTest::keyClick(f->txt_new_acc, Qt::Key_F2);
        QCOMPARE(editor_opened, 1);

        // F1: the legend; a key pressed there acts on the form.
        QString legend;
        ui::seam().on_modal = [&](Form* m) {
            legend = dialog_text(m);
            if (auto* s = dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(s, Qt::Key_F2);
        };
        QTest::keyClick(f->txt_new_acc, Qt::Key_F1);
        QVERIFY(legend.contains("F2"));
        QCOMPARE(editor_opened, 2);
        account_name_editor_opener() = nullptr;
    }

    // From the menu, closing shows the menu (the dashboard for a quantity-billing firm);
    // from another form it only hides, and that form goes on.
    void closing()
    {
        auto* f = open_form();
        QTest::keyClick(f->txt_new_acc, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_new_acc_mer>());
        QCOMPARE(menu_shown, 1);
        QCOMPARE(dashboard_shown, 0);

        c().exec("UPDATE firm_master SET qty_billing = 1 WHERE fid = ?", {fx->fid});
        f = open_form();
        f->close();
        QVERIFY(!forms::find<frm_new_acc_mer>());
        QCOMPARE(dashboard_shown, 1);

        app_state().show_menu_on_close = false;
        f = open_form();
        QTest::keyClicks(f->txt_pls, "Kept");
        QTest::keyClick(f->txt_new_acc, Qt::Key_Escape);
        QCOMPARE(forms::find<frm_new_acc_mer>(), f);
        QVERIFY(!f->isVisible());
        QVERIFY(app_state().show_menu_on_close);
        QCOMPARE(menu_shown + dashboard_shown, 2);
        QCOMPARE(f->txt_pls->text(), QString("Kept"));
    }

    void proper_case_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("words") << "new TRADERS" << "New Traders";
        QTest::newRow("inner blanks kept") << "a  b" << "A  B";
        QTest::newRow("punctuation inside a word") << "o'NEIL & co.ltd" << "O'neil & Co.ltd";
        QTest::newRow("kannada untouched") << QString::fromUtf8("ಹುಬ್ಬಳ್ಳಿ road") << QString::fromUtf8("ಹುಬ್ಬಳ್ಳಿ Road");
    }
    void proper_case()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(::proper_case(in), out);
    }
};

QTEST_MAIN(TstQuickAccount)
#include "tst_quick_account.moc"
