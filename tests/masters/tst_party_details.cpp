/*
 * Drives the party details editor with real key presses and checks both the boxes on screen and
 * the rows in head_master. A shared DbFixture lives for the whole run, while init unloads the
 * forms and seeds four accounts afresh before each test. A test opens the form, picks an account
 * through the search list, changes boxes and calls the save handler. Messages, their queued
 * answers and modal forms go through ui::seam(), so a test reads what was shown there and sets
 * answers before the step that asks.
 */
#include "screens/admin/frm_save_debitors.h"
#include "screens/common/local_typing.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/session.h"
#include "screens/masters/frm_edit_per_dtls.h"
#include "engine/masters/mdl_party_details.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

// The party details editor: choosing an account by its English or Kannada name, the
// fields it loads, the save's checks and the columns it writes.
class TstPartyDetails : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Row ids from seed::account, set again by init for each test. The second Ramesh, at Hubli,
    // has no id kept; tests reach it through its name, place and TIN.
    qint64 ramesh = 0, suresh = 0, cess = 0;

    // The connection belongs to the fixture, so it may be used only between initTestCase and
    // cleanupTestCase.
    db::Connection& c() { return fx->db(); }
    static void settle()
    {
        // One pass can queue further events, such as a focus move posted by a handler, so several
        // passes run before a test looks at the result.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    frm_edit_per_dtls* open_form()
    {
        auto* f = forms::get<frm_edit_per_dtls>();
        f->show_modeless();
        // Focus checks need an active window: without it QApplication::focusWidget() would not
        // report the form's boxes.
        QApplication::setActiveWindow(f);
        settle();
        return f;
    }
    // Types the start of a name, moves into the list and takes entry `row`.
    static void choose(QLineEdit* box, QListWidget* list, const QString& typed, int row)
    {
        // Leaves the list through Return, so the form loads the account just as it does for an
        // operator. The first Down goes to the box and enters the list at its first entry,
        // therefore row 0 needs no further Down and row 1 needs one. Typing must match an account,
        // otherwise there is no entry to take.
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Down);
        for (int i = 0; i < row; ++i) QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        settle();
    }
    void choose_name(frm_edit_per_dtls* f, const QString& typed, int row = 0)
    {
        choose(f->txt_nm, f->lst_nms, typed, row);
    }

private slots:
    void initTestCase()
    {
        // Groups and states are added once for the run; the accounts are seeded before each test,
        // because the tests change them.
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(c());
        for (const char* st : {"Karnataka", "Goa"})
            c().exec("INSERT INTO states (fid, state_name) VALUES (?, ?)", {fx->fid, st});
    }
    void cleanupTestCase()
    {
        // Forms go before the fixture, so that none is left holding on to a connection that has
        // ended.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        forms::unload_all();
        seed::begin_test(fx->fid);
        // The save stamps this user on the row; saves_the_columns expects 9 in edit_id.
        session().current_user_id = 9;
        // The arguments after the name are the account type, the group id and the place, and the
        // list gives further columns. Each value differs from its neighbours, so a box loaded from
        // the wrong column shows up in the comparison.
        ramesh = seed::account("Ramesh", 1, 21, "Byadgi",
                               {{"add1", "Main Road"}, {"add2", "Ward 2"}, {"st", "Karnataka"}, {"tin", "29000000001"},
                                {"cst", "C1"}, {"pan", "ABCDE1234F"}, {"gstn", "29ABCDE1234F1Z5"}, {"ln_no", 4},
                                {"ln_ordr", 2}, {"ph_res", "111"}, {"ph_off", "222"}, {"mob", "9876543210"},
                                {"fax", "RM"}, {"eml", "r@x.in"}, {"ifsc", "SBIN0001"}, {"ac_no", "0012345678901234"},
                                {"bnk_nm", "Canara Bank"}, {"country", "India"}, {"dlr_type", 1}, {"pmt", 1},
                                {"hd_knm", QString::fromUtf8("ರಮೇಶ")}, {"k_pls", QString::fromUtf8("ಬ್ಯಾಡಗಿ")},
                                {"m_cd", "B1"}});
        // Group 99 matches no group, which is how the load of an unknown group is tried.
        suresh = seed::account("Suresh", 5, 99, "Haveri");
        // Same name as the first account, another place and another TIN: it gives the search list
        // two equal names and serves as the other party in the duplicate checks.
        seed::account("Ramesh", 2, 22, "Hubli", {{"tin", "29000000002"}});
        // Type 100 with a null place stands for an account that is no party.
        cess = seed::account("Cess Account", 100, 24, "", {{"pls", db::Param()}});
    }

    // Every field from the chosen account; a second account leaves nothing of the first.
    void loads_an_account_over_another()
    {
        auto* f = open_form();
        f->txt_nm->setFocus();
        QTest::keyClicks(f->txt_nm, "Ram");
        QCOMPARE(texts_of(f->lst_nms), QStringList({"Ramesh", "Ramesh"}));
        QTest::keyClick(f->txt_nm, Qt::Key_Down);
        // The place follows the highlighted entry before anything is loaded; with two equal names
        // it is what tells the accounts apart.
        QCOMPARE(f->txtpls->text(), QString("Byadgi"));
        QTest::keyClick(f->lst_nms, Qt::Key_Down);
        QCOMPARE(f->txtpls->text(), QString("Hubli"));
        QTest::keyClick(f->lst_nms, Qt::Key_Up);
        QTest::keyClick(f->lst_nms, Qt::Key_Return);
        settle();
        QCOMPARE(f->loaded_account(), ramesh);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txtfirstName));
        // The order here must match the expected list below, entry for entry, as the two are
        // compared by position.
        const QStringList shown{f->txtfirstName->text(), f->txtcity->text(),    f->txtadd1->text(),
                                f->txtadd2->text(),      f->cmbstate->currentText(), f->cmb_dlr_type->currentText(),
                                f->txt_gstn->text(),     f->txt_tin->text(),    f->txt_cst->text(),
                                f->txtpan->text(),       f->txt_ln_no->text(),  f->txt_ln_ordr->text(),
                                f->txtlandline->text(),  f->txtoffice->text(),  f->txtmobile->text(),
                                f->txt_fax->text(),      f->txtemail->text(),   f->cmb_bank->currentText(),
                                f->txt_ifsc->text(),     f->txt_acno->text(),   f->txt_kan_name->text(),
                                f->txt_kan_pls->text(),  f->txt_mcd->text(),    f->cmb_grp->currentText(),
                                f->txt_country->text()};
        // Some entries are translated from codes: dlr_type 1 reads "Un-Registered Dealer" and
        // group 21 reads "Sundry Creditors". The account number keeps its leading zeros, so it is
        // handled as text.
        QCOMPARE(shown, QStringList({"Ramesh", "Byadgi", "Main Road", "Ward 2", "Karnataka", "Un-Registered Dealer",
                                     "29ABCDE1234F1Z5", "29000000001", "C1", "ABCDE1234F", "4", "2", "111", "222",
                                     "9876543210", "RM", "r@x.in", "Canara Bank", "SBIN0001", "0012345678901234",
                                     QString::fromUtf8("ರಮೇಶ"), QString::fromUtf8("ಬ್ಯಾಡಗಿ"), "B1",
                                     "Sundry Creditors", "India"}));
        QVERIFY(f->Check1->isChecked());

        // An account with an unknown group and empty columns loads over it.
        choose_name(f, "Sur");
        QCOMPARE(f->loaded_account(), suresh);
        QCOMPARE(f->txtfirstName->text(), QString("Suresh"));
        QCOMPARE(f->txtcity->text(), QString("Haveri"));
        // Ramesh filled each of these boxes, so a load that skipped empty columns would leave his
        // values standing under Suresh's name.
        for (QLineEdit* box : {f->txtadd1, f->txt_tin, f->txt_acno, f->txt_kan_name, f->txt_mcd, f->txt_ln_no})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->text()));
        QVERIFY(f->cmb_grp->currentText().isEmpty());
        QVERIFY(f->cmbstate->currentText().isEmpty());
        // Suresh was seeded without a dealer type, and that reads as registered.
        QCOMPARE(f->cmb_dlr_type->currentText(), QString("Registered Dealer"));
        QVERIFY(!f->Check1->isChecked());
    }

    // The Kannada name finds the account too.
    void loads_by_kannada_name()
    {
        auto* f = open_form();
        f->txt_sel_kan_nm->setFocus();
        // The text arrives as one input method commit, not as key presses, and the list has to
        // react to that as well.
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8("ರಮೇ"));
        QCoreApplication::sendEvent(f->txt_sel_kan_nm, &e);
        QVERIFY(local_typing::on());
        QVERIFY(f->lst_kan_nm->isVisible());
        QTest::keyClick(f->txt_sel_kan_nm, Qt::Key_Down);
        QCOMPARE(f->txt_sel_kan_pls->text(), QString::fromUtf8("ಬ್ಯಾಡಗಿ"));
        QTest::keyClick(f->lst_kan_nm, Qt::Key_Return);
        settle();
        QCOMPARE(f->loaded_account(), ramesh);
        QCOMPARE(f->txt_nm->text(), QString("Ramesh"));
        QCOMPARE(f->txtpls->text(), QString("Byadgi"));
        QCOMPARE(f->txt_sel_kan_nm->text(), QString::fromUtf8("ರಮೇಶ"));
        QCOMPARE(f->txt_tin->text(), QString("29000000001"));
        // Loading fills the English search box too; that change must not open the English name
        // list.
        QVERIFY(f->lst_nms->isHidden());
        QVERIFY(!local_typing::on());  // the Kannada search box was left
    }

    // Save writes every field back to the loaded account, the bank account number as typed.
    void saves_the_columns()
    {
        auto* f = open_form();
        choose_name(f, "Ram");
        f->txtfirstName->setText("Ramesh Kumar");
        // The blanks around the place are trimmed and the state is put in proper case: "tamil
        // NADU" is stored as "Tamil Nadu", though initTestCase did not add that state.
        f->txtcity->setText(" Byadgi ");
        f->cmbstate->setEditText("tamil NADU");
        // Sixteen digits with leading zeros: going through a number would drop the two zeros.
        f->txt_acno->setText("0012345678901234");
        f->txt_ln_no->clear();
        f->txt_ln_ordr->setText("6");
        f->cmb_bank->setEditText("Own Bank");
        f->Check1->setChecked(false);
        // This option moves the party from group 21 to group 22, checked below in gr_id.
        f->Option4->setChecked(true);
        f->txt_mcd->clear();
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        const auto r = c().first("SELECT * FROM head_master WHERE hd_id = ?", {ramesh});
        QCOMPARE(r->text("hd_nm"), QString("Ramesh Kumar"));
        QCOMPARE(r->text("pls"), QString("Byadgi"));
        QCOMPARE(r->text("st"), QString("Tamil Nadu"));
        QCOMPARE(r->text("ac_no"), QString("0012345678901234"));
        QCOMPARE(r->i64("ln_no"), 0);
        QCOMPARE(r->i64("ln_ordr"), 6);
        QCOMPARE(r->text("bnk_nm"), QString("Own Bank"));
        QCOMPARE(r->i64("pmt"), 0);
        QCOMPARE(r->i64("gr_id"), qint64(22));
        QCOMPARE(r->i64("dlr_type"), 1);
        QCOMPARE(r->i64("tp"), 1);
        // An emptied buyer code is stored as an empty string, not as null. With no code the party
        // also keeps type 1.
        QVERIFY(!r->is_null("m_cd"));
        QCOMPARE(r->text("m_cd"), QString());
        QCOMPARE(r->text("hd_knm"), QString::fromUtf8("ರಮೇಶ"));
        QCOMPARE(r->i64("edit_id"), 9);
        // The editor is empty again.
        QCOMPARE(f->loaded_account(), qint64(0));
        QVERIFY(f->txtfirstName->text().isEmpty());
        // The list is counted after the form was reset, since a refill that added to the old
        // entries would make it longer.
        QCOMPARE(texts_of(f->cmb_bank).size(), 15);

        // A buyer code makes a party type 2; an account that is no party keeps its type.
        choose_name(f, "Ramesh K");
        // Text set by code is only put in capitals, so the brace stays; keys typed into the same
        // box are shifted instead, see keys().
        f->txt_mcd->setText("z{");
        QCOMPARE(f->txt_mcd->text(), QString("Z{"));
        f->cmdsave_Click();
        QCOMPARE(c().first("SELECT tp FROM head_master WHERE hd_id = ?", {ramesh})->i64("tp"), 2);
        choose_name(f, "Cess");
        // The cess account was seeded without place or state, and the save refuses a blank one.
        f->txtcity->setText("Byadgi");
        f->cmbstate->setEditText("Goa");
        f->txt_mcd->setText("X");
        f->cmdsave_Click();
        QCOMPARE(c().first("SELECT tp FROM head_master WHERE hd_id = ?", {cess})->i64("tp"), 100);
    }

    void save_refusals_data()
    {
        // Each row changes one box of an otherwise acceptable form, so the single message expected
        // can come only from that box. An empty field name changes nothing.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("load");
        QTest::addColumn<QString>("message");
        // A lone blank counts as no name.
        QTest::newRow("no name") << "name" << " " << true << "Error: Enter Fullname";
        QTest::newRow("no place") << "place" << "" << true << "Error: Enter City";
        QTest::newRow("no state") << "state" << "" << true << "Error: Enter State";
        QTest::newRow("no group") << "group" << "" << true << "Error: Enter Group";
        // "Creditors" is part of "Sundry Creditors" but no entry of the list; a group has to match
        // an entry.
        QTest::newRow("group typed") << "group" << "Creditors" << true << "Sorry: Not a Valid Group!Select From List!!";
        QTest::newRow("line not a number") << "line" << "2a" << true << "YardBooks: Only Numbers are Allowed in Line No Column";
        QTest::newRow("no account chosen") << "" << "" << false << "Notice: Select the Account From the List";
        // The loaded account is Ramesh of Byadgi. Moving him to "hubli" makes him equal to the
        // other Ramesh, letter case aside.
        QTest::newRow("another party's name and place") << "place" << "hubli" << true
                                                        << "Notice: Details Of this Party are already Saved";
    }
    void save_refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, load);
        QFETCH(QString, message);
        auto* f = open_form();
        if (load) choose_name(f, "Ram");
        else {
            // The four required boxes are filled, so the missing choice of an account is the sole
            // reason to refuse.
            f->txtfirstName->setText("Ramesh");
            f->txtcity->setText("Byadgi");
            f->cmbstate->setEditText("Karnataka");
            f->cmb_grp->setEditText("Sundry Creditors");
        }
        if (field == "name") f->txtfirstName->setText(text);
        if (field == "place") f->txtcity->setText(text);
        if (field == "state") f->cmbstate->setEditText(text);
        if (field == "group") f->cmb_grp->setEditText(text);
        if (field == "line") f->txt_ln_no->setText(text);
        // Taken before the save and compared cell by cell afterwards, which also catches a refused
        // save that wrote a single column.
        const auto before = c().query("SELECT * FROM head_master ORDER BY hd_id");
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({message}));
        const auto after = c().query("SELECT * FROM head_master ORDER BY hd_id");
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            for (int k = 0; k < after[i].size(); ++k) QCOMPARE(after[i].value(k), before[i].value(k));
    }

    // Registered dealers' TINs: the account's own TIN is no duplicate of itself; another's is.
    void tin_checks()
    {
        auto* f = open_form();
        choose_name(f, "Ram");
        // Ramesh loads as an un-registered dealer; entry 0 makes him registered, which brings his
        // TIN under the check.
        f->cmb_dlr_type->setCurrentIndex(0);
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        // Messages pile up in the seam, so the first save's message is removed before the second
        // is checked.
        ui::seam().shown.clear();
        choose_name(f, "Ram");
        f->cmb_dlr_type->setCurrentIndex(0);
        f->txt_tin->setText("29000000002");
        // Yes means "change it": the save stops, the focus goes to the TIN and the stored number
        // stays. The answer must be queued first, because the question comes up inside
        // cmdsave_Click.
        ui::seam().answers = {ui::vbYes};
        f->cmdsave_Click();
        QCOMPARE(shown_messages(),
                 QStringList({"Notice: Sorry Duplicate TIN. It is Being used for Ramesh. Do You Want To Change It?"}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_tin));
        QCOMPARE(c().first("SELECT tin FROM head_master WHERE hd_id = ?", {ramesh})->text("tin"), QString("29000000001"));
    }

    void keys()
    {
        auto* f = open_form();
        bool copier = false;
        // The hook is handed the modal form that F2 opens, and only its type is noted.
        ui::seam().on_modal = [&](Form* m) { copier = dynamic_cast<frm_save_debitors*>(m) != nullptr; };
        QTest::keyClick(f->txtmobile, Qt::Key_F2);
        QVERIFY(copier);
        f->txtemail->setFocus();
        QTest::keyClicks(f->txtemail, "AB@X.IN");
        QCOMPARE(f->txtemail->text(), QString("ab@x.in"));
        // The buyer code takes a small letter or a brace 32 codes lower.
        f->txt_mcd->setFocus();
        // 'a' is code 97 and becomes 65, 'A'; '{' is 123 and becomes 91, '['.
        QTest::keyClicks(f->txt_mcd, "a{");
        QCOMPARE(f->txt_mcd->text(), QString("A["));
        QVERIFY(!local_typing::on());
        // Escape sent to a box reaches the form, which unloads itself, so find returns nothing.
        QTest::keyClick(f->txtemail, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_edit_per_dtls>());
    }
};

// The moc include has to follow, because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TstPartyDetails)
#include "tst_party_details.moc"
