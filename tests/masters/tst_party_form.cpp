/*
 * Drives the party account form by keys, clicks and direct calls of its save handler, then checks
 * messages, focus and the rows in head_master and cash_book. One database fixture serves the whole
 * run; init unloads the forms, resets the session and shared flags, and seeds three accounts
 * before each test. Most save tests go through fill, which lays an acceptable party into the form
 * with a few boxes changed. Questions and modal forms pass through ui::seam(), where answers and
 * hooks must be in place before the step that needs them. Globals such as road_links and the form
 * openers are changed for a test and put back afterwards.
 */
#include "engine/admin/mdl_firm_seeding.h"
#include "screens/common/local_typing.h"
#include "support/dialog_text.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_road_links.h"
#include "screens/masters/frmNewArrival.h"
#include "screens/masters/frm_double_tin.h"
#include "screens/masters/frm_edit_per_dtls.h"
#include "screens/masters/frm_update_tin.h"
#include "screens/masters/account_forms.h"
#include "engine/masters/mdl_losam.h"
#include "engine/masters/mdl_party_account.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include "support/workstations.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QPointer>
#include <QTest>

// The party account form driven by keys: its lists, the save's checks in their order, the
// stored party and opening balance, the TIN questions, the function keys and the
// line-number panel.
class TstPartyForm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Counts how often the form asked for the main menu; the hook set in initTestCase raises it
    // and init sets it back to 0.
    int menus = 0;
    qint64 ramesh = 0;

    db::Connection& c() { return fx->db(); }
    // Runs a query that gives one number, and so serves for ids as well as for counts.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    qint64 heads() { return count("SELECT count(*) FROM head_master"); }
    // Counts the whole cash_book, without a filter. Tests compare it with fixed numbers such as 0
    // and 1, so a test has to start with no entries there.
    qint64 journal() { return count("SELECT count(*) FROM cash_book"); }
    static void settle()
    {
        // Focus moves and list changes may be posted rather than made at once; several passes let
        // one event's follow-ups run too.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }

    frmNewArrival* open_form()
    {
        auto* f = forms::get<frmNewArrival>();
        f->show_modeless();
        // The window is made active because the focus checks below depend on it.
        QApplication::setActiveWindow(f);
        settle();
        return f;
    }
    static void type(QWidget* box, const QString& text)
    {
        // The focus comes first, so what the form does on entering the box has run before the
        // first key.
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // A party that passes every check, with `changes` (field -> text) laid over it.
    void fill(frmNewArrival* f, const QMap<QString, QString>& changes = {})
    {
        // A key missing from `changes` gives the base text, and a key present with an empty text
        // blanks the box; that is how the refusal rows remove a required value.
        const auto v = [&](const QString& key, const QString& base) { return changes.value(key, base); };
        // The name goes in before the options and the group, because a change of the name clears
        // both.
        f->txtfirstName->setText(v("name", "New Party"));
        f->txtcity->setText(v("place", "Haveri"));
        f->txt_kan_name->setText(v("kan_name", ""));
        f->txt_kan_pls->setText(v("kan_place", ""));
        f->txt_mcd->setText(v("mcd", ""));
        f->cmbstate->setEditText(v("state", "Karnataka"));
        f->cmb_dlr_type->setEditText(v("dealer", "Un-Registered Dealer"));
        f->txt_tin->setText(v("tin", ""));
        f->txt_fax->setText(v("fax", ""));
        f->txt_op_balance->setText(v("opening", ""));
        // The key's presence is what counts here, not its text. Choosing the option also sets a
        // group, which the last line of fill then overwrites.
        if (changes.contains("option3")) f->Option3->setChecked(true);
        // A side other than "credit" or "debit", the empty one included, leaves both options as
        // they are.
        if (changes.value("side") == "credit") f->Option1->setChecked(true);
        if (changes.value("side") == "debit") f->Option2->setChecked(true);
        // Set last, since both the name and the options touch the group. Callers that need the
        // group an option brings must choose the option after fill.
        f->cmb_grp->setEditText(v("group", "Sundry Debtors"));
    }
    QWidget* focused() { return QApplication::focusWidget(); }
    // Text committed by the desktop's input method, as a Kannada keyboard delivers it.
    static void type_local(QWidget* box, const QString& text)
    {
        // Entering a Kannada box switches local typing on, so the focus has to precede the commit,
        // as it does for an operator.
        box->setFocus();
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(box, &e);
    }

private slots:
    void initTestCase()
    {
        // Replaces the real road to the main menu by a counter. The hook holds this object, so
        // cleanupTestCase puts the default links back.
        road_links().main_menu = [this] { ++menus; };
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(c());
        // saves_a_party looks this row up by name and expects its id in sub_gr_id.
        c().exec("INSERT INTO sub_group_master (sub_gnm) VALUES ('Parties')");
        // Karnataka is added twice on purpose: the state list must still show it once.
        for (const char* st : {"Karnataka", "Tamil Nadu", "Karnataka"})
            c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, ?, '29')", {fx->fid, st});
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        // The links are global and would otherwise keep a hook into a test object that is going
        // away.
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        // A failed check returns from its test at once, so the state it leaves is put right here,
        // before the next test, and not at the end of a test body.
        forms::unload_all();
        seed::begin_test(fx->fid);
        Session& s = session();
        // User 7 is expected in entry_id of the party and of its opening balance. User type 1 with
        // the account right lets every function key through; function_keys takes both away.
        s.current_user_id = 7;
        s.user_type = 1;
        s.right_party_ed = true;
        app_state().show_menu_on_close = true;
        local_typing::set(false);
        menus = 0;
        // The one seeded party with a TIN, a Kannada name and a state: the duplicate checks, the
        // TIN questions and the state known for Byadgi all rest on it.
        ramesh = seed::account("Ramesh", 1, 22, "Byadgi",
                               {{"tin", "29000000001"}, {"hd_knm", QString::fromUtf8("ರಮೇಶ")},
                                {"k_pls", QString::fromUtf8("ಬ್ಯಾಡಗಿ")}, {"st", "Karnataka"}});
        // Ranebennur has no state on record, which place_fills_the_state needs for its second
        // half.
        seed::account("Rajesh", 2, 21, "Ranebennur");
        // Type 100 without a place: an account that must stay out of the line-number panel.
        seed::account("Tax Account", 100, 24, "", {{"pls", db::Param()}});
    }

    void load_state()
    {
        auto* f = open_form();
        QCOMPARE(f->Label17->text(), QString("Test Traders"));
        // Three rows were added to states, and the repeated one is folded into a single entry.
        QCOMPARE(texts_of(f->cmbstate), QStringList({"Karnataka", "Tamil Nadu"}));
        QCOMPARE(texts_of(f->cmb_dlr_type), QStringList({"Registered Dealer", "Un-Registered Dealer"}));
        QCOMPARE(f->cmb_dlr_type->currentText(), QString("Registered Dealer"));
        QVERIFY(f->cmb_grp->findText("Sundry Creditors") >= 0);
        // findText gives -1 for an entry that is not there, so this group must not be offered.
        QCOMPARE(f->cmb_grp->findText("Non Grouped Accounts(Debit)"), -1);
        QCOMPARE(f->txt_kan_name->font().pointSize(), 14);
        QVERIFY(f->Frame2->isHidden());
        QCOMPARE(focused(), static_cast<QWidget*>(f->txtfirstName));
    }

    // Names of the firm's accounts beginning with the typed name; a change of the name
    // clears the options and the group they chose.
    void name_list_and_options()
    {
        auto* f = open_form();
        // Choosing the option brings its group; typing a name then has to take both away again.
        f->Option3->setChecked(true);
        QCOMPARE(f->cmb_grp->currentText(), QString("Sundry Creditors"));
        type(f->txtfirstName, "Ra");
        QVERIFY(f->List1->isVisible());
        // Entries read name, two dashes, place, and come sorted by name.
        QCOMPARE(texts_of(f->List1), QStringList({"Rajesh--Ranebennur", "Ramesh--Byadgi"}));
        QVERIFY(!f->Option3->isChecked());
        QVERIFY(f->cmb_grp->currentText().isEmpty());
        // The box now holds "Rax'", which no account begins with, so the list hides. The quote
        // also has to pass through the search as plain text.
        QTest::keyClicks(f->txtfirstName, "x'");
        QVERIFY(f->List1->isHidden());

        // Enter: an empty name is refused; leaving puts the name in proper case.
        f->txtfirstName->clear();
        QTest::keyClick(f->txtfirstName, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Error: Enter Full Name"}));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txtfirstName));
        // On leaving the box "ram" becomes "Ram", while "SRI" stays in capitals as typed.
        QTest::keyClicks(f->txtfirstName, "SRI ram");
        QTest::keyClick(f->txtfirstName, Qt::Key_Return);
        settle();
        QCOMPARE(f->txtfirstName->text(), QString("SRI Ram"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txtadd1));
    }

    // The names list comes from the firm's kept accounts: on a server the keys after the
    // screen's first wait on no round trip, two accounts of one name and place are both
    // listed, and an account another copy made meanwhile is in the list at the next key.
    void name_list_keys_wait_on_nothing()
    {
        // An exact copy of a seeded account: a list that merged equal lines would show one entry
        // where two are expected.
        seed::account("Rajesh", 2, 21, "Ranebennur");
        auto* f = open_form();
        type(f->txtfirstName, "R");
        // The count starts after the first key, which may still have to fetch the accounts.
        const quint64 before = c().link().round_trips();
        QTest::keyClicks(f->txtfirstName, "aj");
        // Round trips are compared on PostgreSQL only.
        if (fx->is_postgres()) QCOMPARE(c().link().round_trips() - before, quint64(0));
        QCOMPARE(texts_of(f->List1), QStringList({"Rajesh--Ranebennur", "Rajesh--Ranebennur"}));
        // The next key once this copy was told of the change (at once on SQLite; on a server
        // when the change's notification has come, which a busy machine may take a moment over).
        const QString probe = "tst_party_form:probe";
        // The probe is a dummy entry tied to head_master. It vanishes when this connection's cache
        // hears of a change to that table, which gives the test something to wait for instead of a
        // fixed delay.
        c().cache().keep(probe, std::make_shared<int>(0), {"head_master"});
        {
            // A second connection plays the other copy of the program; its block ends before the
            // wait, so the insert is finished and the connection closed by then.
            db::Connection other("yb_party_other", c().link().target(), false);
            other.exec("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, 'Rajan', 'Hubli', 1, 22)",
                       {fx->fid});
        }
        // Waits up to ten seconds while events keep running, and ends as soon as the probe is
        // gone.
        QVERIFY(QTest::qWaitFor([&] { return !c().cache().find<int>(probe); }, 10000));
        // Backspace turns "Raj" into "Ra", so the new Rajan appears together with Ramesh, who did
        // not match the longer text.
        QTest::keyClick(f->txtfirstName, Qt::Key_Backspace);
        settle();
        QCOMPARE(texts_of(f->List1), QStringList({"Rajan--Hubli", "Rajesh--Ranebennur", "Rajesh--Ranebennur", "Ramesh--Byadgi"}));
    }

    // The buying/selling pair is one Tab stop: Tab comes to the chosen option, or to the
    // first when none is chosen, wherever the arrow keys were last, and a new party starts
    // with none chosen whatever the last party had.
    void the_dealing_pair_by_keys()
    {
        auto* f = open_form();
        // The group box can be typed in, so the focus may rest on the combo or on the line edit
        // inside it; both count.
        const auto in_group_box = [&] { return focused() == f->cmb_grp || f->cmb_grp->isAncestorOf(focused()); };
        f->cmb_grp->setFocus();
        // Keys go to whatever has the focus at that moment, because the test is about where Tab
        // and the arrows lead.
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(focused(), static_cast<QWidget*>(f->Option3));
        // An arrow moves the focus within the pair without choosing anything; choosing takes
        // Space.
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(focused(), static_cast<QWidget*>(f->Option4));
        QVERIFY(!f->Option4->isChecked());
        QTest::keyClick(focused(), Qt::Key_Tab);
        QVERIFY(in_group_box());
        QTest::keyClick(focused(), Qt::Key_Backtab);
        // The focus was last on Option4, but nothing is chosen, so coming back lands on the first
        // option.
        QCOMPARE(focused(), static_cast<QWidget*>(f->Option3));

        QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Space);
        QVERIFY(f->Option4->isChecked());
        QCOMPARE(f->cmb_grp->currentText(), QString("Sundry Debtors"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QVERIFY(in_group_box());
        QTest::keyClick(focused(), Qt::Key_Backtab);
        // Now Option4 is chosen, and the way back leads to it instead of the first option.
        QCOMPARE(focused(), static_cast<QWidget*>(f->Option4));

        fill(f, {{"name", "Dealing Pair Traders"}});
        // After fill, because setting the name there clears the options.
        f->Option4->setChecked(true);
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        // Both options have to be off after the save. If one stayed on, the Backtab below could
        // land on it and the next party would start with the last one's choice.
        QVERIFY(!f->Option3->isChecked() && !f->Option4->isChecked());
        f->cmb_grp->setFocus();
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(focused(), static_cast<QWidget*>(f->Option3));
    }

    // At 100 characters the name takes no typed key, Backspace included.
    void name_length_limit()
    {
        auto* f = open_form();
        // Set by code to stand exactly on the limit, so the next key is the first one refused.
        f->txtfirstName->setText(QString(100, 'a'));
        f->txtfirstName->setFocus();
        QTest::keyClick(f->txtfirstName, Qt::Key_B);
        QTest::keyClick(f->txtfirstName, Qt::Key_Backspace);
        QCOMPARE(f->txtfirstName->text().size(), 100);
        // Two entries, one for each refused key: the letter and the Backspace.
        QCOMPARE(shown_texts(), QStringList(2, "Sorry,You have Reached Maximum allowed Characters"));
    }

    // The state typed whole stays in its box and the focus where the operator's click sends
    // it; the state taken from its list moves on to the GSTN.
    void state_typed_whole_stays_chosen_moves_on_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("to");
        QTest::newRow("typed whole, a click on the taluk") << true << "txttaluk";
        QTest::newRow("taken with Down") << false << "txt_gstn";
    }
    void state_typed_whole_stays_chosen_moves_on()
    {
        QFETCH(bool, typed);
        QFETCH(QString, to);
        auto* f = open_form();
        if (typed) {
            type(f->cmbstate, "Karnataka");
            // The click is the operator's own choice of the next box; a late jump to the GSTN
            // would steal the focus from it.
            QTest::mouseClick(f->txttaluk, Qt::LeftButton);
        } else {
            f->cmbstate->setFocus();
            // With nothing selected, Down takes the first entry, Karnataka, so both rows end with
            // the same state and differ only in the focus.
            f->cmbstate->setCurrentIndex(-1);
            QTest::keyClick(f->cmbstate, Qt::Key_Down);
        }
        // A focus move that was merely posted has to arrive before the focus is checked.
        settle();
        QCOMPARE(f->cmbstate->currentText(), QString("Karnataka"));
        QCOMPARE(focused(), to == "txttaluk" ? static_cast<QWidget*>(f->txttaluk) : static_cast<QWidget*>(f->txt_gstn));
    }

    // A place chosen from its list brings the state known for it and moves to the GSTN;
    // a place without one leaves the state to the operator.
    void place_fills_the_state()
    {
        auto* f = open_form();
        f->txtfirstName->setText("Anand");
        // "Bya" matches Byadgi, where Ramesh was seeded with Karnataka, so that state is the one
        // known for the place.
        type(f->txtcity, "Bya");
        QVERIFY(f->lst_eng_pls->isVisible());
        QTest::keyClick(f->txtcity, Qt::Key_Down);
        QTest::keyClick(f->lst_eng_pls, Qt::Key_Return);
        settle();
        QCOMPARE(f->txtcity->text(), QString("Byadgi"));
        QCOMPARE(f->cmbstate->currentText(), QString("Karnataka"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_gstn));

        // Emptied first, otherwise the Karnataka of the first half would remain and hide whether
        // Ranebennur brought a state.
        f->cmbstate->setEditText(QString());
        f->txtcity->clear();
        type(f->txtcity, "Ran");
        QTest::keyClick(f->txtcity, Qt::Key_Down);
        QTest::keyClick(f->lst_eng_pls, Qt::Key_Return);
        settle();
        QCOMPARE(f->txtcity->text(), QString("Ranebennur"));
        QVERIFY(f->cmbstate->currentText().isEmpty());
        // With no state known the focus goes to the state box, not past it to the GSTN.
        QVERIFY(focused() == f->cmbstate || f->cmbstate->isAncestorOf(focused()));
        QVERIFY(shown_messages().isEmpty());
    }

    // Leaving the place of a party already saved warns at once.
    void place_of_a_saved_party_warns()
    {
        auto* f = open_form();
        f->txtfirstName->setText("Ramesh");
        type(f->txtcity, "Byadgi");
        // Moving the focus away is what sets off the check; nothing is saved here.
        f->txttaluk->setFocus();
        QCOMPARE(shown_messages(), QStringList({"Notice: Details Of this Party are already Saved"}));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txtfirstName));
        // The name is selected whole, so that the next key replaces it.
        QCOMPARE(f->txtfirstName->selectedText(), QString("Ramesh"));
    }

    void save_refusals_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Kannada texts that no seeded account has, so the rows using them are refused for the
        // missing half and not as duplicates.
        const QString kn = QString::fromUtf8("ಅನಂದ"), kn_place = QString::fromUtf8("ಹಾವೇರಿ");
        // A test column needs a type known to Qt's meta system, so the changes travel as a
        // QVariantMap; save_refusals turns them back into texts for fill.
        auto m = [](std::initializer_list<std::pair<QString, QVariant>> l) {
            QVariantMap r;
            for (const auto& [k, v] : l) r[k] = v;
            return r;
        };
        // Two blanks count as no name: the check looks at the trimmed text.
        QTest::newRow("no name") << m({{"name", "  "}}) << "Error: Enter Fullname" << "txtfirstName";
        QTest::newRow("no place") << m({{"place", ""}}) << "Error: Enter City" << "txtcity";
        // The leading blank shows that the Kannada name is trimmed before it is compared with
        // Ramesh's.
        QTest::newRow("kannada name taken")
            << m({{"kan_name", QString::fromUtf8(" ರಮೇಶ")}, {"kan_place", QString::fromUtf8("ಬ್ಯಾಡಗಿ")}})
            << "Duplicate Entry: Sorry,This Kannada Name Already Exists!" << "";
        QTest::newRow("kannada place missing") << m({{"kan_name", kn}}) << "Notice: Please Enter Place Name in Kannada"
                                               << "txt_kan_pls";
        QTest::newRow("kannada name missing") << m({{"kan_place", kn_place}})
                                              << "Notice: Please Enter  Name in Kannada" << "txt_kan_pls";
        // A buyer code makes the Kannada name and place necessary; without a code, both may stay
        // empty, as in the plain party of fill.
        QTest::newRow("buyer code without kannada") << m({{"mcd", "B7"}})
                                                    << "Notice: Please Enter Name/Place Name in Kannada"
                                                    << "txt_kan_pls";
        QTest::newRow("no state") << m({{"state", ""}}) << "Error: Enter State" << "cmbstate";
        QTest::newRow("no group") << m({{"group", ""}}) << "Error: Enter Group" << "cmb_grp";
        // A side is given as well, so the refusal can come only from the letter in the amount.
        QTest::newRow("opening not a number") << m({{"opening", "12a"}, {"side", "debit"}})
                                              << "YardBooks: Only Numbers are Allowed in Op Balance Column"
                                              << "txt_op_balance";
        // The empty focus entry tells the test to skip the focus check for this row.
        QTest::newRow("opening without a side") << m({{"opening", "500"}}) << "Notice: Select Credit or Debit" << "";
        // "ramesh " and "byadgi " equal the seeded Ramesh of Byadgi once blanks and letter case
        // are set aside.
        QTest::newRow("same name and place") << m({{"name", "ramesh "}, {"place", "byadgi "}})
                                             << "Notice: Details Of this Party are already Saved" << "txtfirstName";
        QTest::newRow("group typed, not chosen") << m({{"group", "Debtors"}})
                                                 << "Sorry: Not a Valid Group!Select From List!!" << "cmb_grp";
        // Choosing Option3 makes the short code in txt_fax necessary; fill leaves that box blank.
        QTest::newRow("purchase party without short code") << m({{"option3", "1"}})
                                                           << "Input Needed): Enter Short Code for Akada Download"
                                                           << "txt_fax";
    }
    void save_refusals()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto* f = open_form();
        QMap<QString, QString> ch;
        // Values are passed on as plain texts, which is what fill expects.
        for (auto it = changes.begin(); it != changes.end(); ++it) ch[it.key()] = it.value().toString();
        fill(f, ch);
        // Counted before the save, since seeding has already put accounts in the table.
        const qint64 before = heads();
        f->cmdsave_Click();
        // Exactly one message: the save stops at the first check that fails.
        QCOMPARE(shown_messages(), QStringList({message}));
        QCOMPARE(heads(), before);
        QCOMPARE(journal(), qint64(0));
        if (!focus.isEmpty()) {
            const std::map<QString, QWidget*> boxes{{"txtfirstName", f->txtfirstName}, {"txtcity", f->txtcity},
                                                    {"txt_kan_pls", f->txt_kan_pls},   {"cmbstate", f->cmbstate},
                                                    {"cmb_grp", f->cmb_grp},           {"txt_fax", f->txt_fax},
                                                    {"txt_op_balance", f->txt_op_balance}};
            // at() throws on a name that is not in the map, so a misspelt box in a data row fails
            // the test instead of going unnoticed.
            QWidget* box = boxes.at(focus);
            // For the combos the focus may be on the inner line edit, so a child of the box is
            // accepted too.
            QVERIFY2(focused() == box || box->isAncestorOf(focused()), qPrintable(focus));
        }
    }

    // The opening balance typed at speed past a refused key: the balance stored is what
    // was typed without it.
    void opening_balance_typed_ahead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("refusals");
        // A letter is dropped without a message, whereas a minus after the first digit is dropped
        // with one. Either way the remaining keys arrive in order: "5a00" and "50-0" both leave
        // "500".
        QTest::newRow("a letter") << "5a00" << QStringList();
        QTest::newRow("a minus inside") << "50-0" << QStringList{"Only Numbers are Allowed in Op Balance Column"};
    }
    void opening_balance_typed_ahead()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, refusals);
        auto* f = open_form();
        fill(f, {{"name", "Anand Traders"}, {"side", "credit"}});
        f->txt_op_balance->setFocus();
        // The keys come without a pause between them, so those after the refused one have to
        // survive whatever the refusal does.
        type_at_speed(f, typed);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(f->txt_op_balance->text(), QString("500"));
        // Takes the refusal message out of the seam, so that the next check sees the save's
        // messages alone.
        ui::seam().reset();
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        // Joins from the balance row back to the party, so one query proves the amount, its side
        // and its owner.
        QCOMPARE(count("SELECT count(*) FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id "
                       "WHERE h.hd_nm = 'Anand Traders' AND c.credit = ?",
                       {Money(500)}),
                 qint64(1));
    }

    // The stored party, its opening balance, and the form made ready for the next one.
    void saves_a_party()
    {
        auto* f = open_form();
        // Ticks the box stored as pmt, which has to be 1 in the row and stay ticked for the next
        // party.
        f->Check1->setChecked(true);
        // Blanks and letter case are deliberately untidy: "  anand TRADERS " must be stored as
        // "Anand Traders" and "tamil nadu" as "Tamil Nadu".
        fill(f, {{"name", "  anand TRADERS "}, {"place", "haveri "}, {"opening", "500"}, {"side", "credit"},
                 {"state", "tamil nadu"}});
        f->txtadd1->setText("market road");
        f->txtpan->setText("abcde1234f");
        f->txt_ln_no->setText("3");
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        // The lookup uses the tidied name, so a name stored as typed would give no row at all.
        const auto r = c().first("SELECT * FROM head_master WHERE hd_nm = 'Anand Traders'");
        QVERIFY(r);
        QCOMPARE(r->text("hd_nm"), QString("Anand Traders"));
        QCOMPARE(r->text("pls"), QString("Haveri"));
        QCOMPARE(r->text("add1"), QString("Market Road"));
        QCOMPARE(r->text("st"), QString("Tamil Nadu"));
        QCOMPARE(r->text("pan"), QString("ABCDE1234F"));
        // Without a buyer code the party is of type 1, and the code is stored as null rather than
        // as an empty text.
        QCOMPARE(r->i64("tp"), 1);
        QVERIFY(r->is_null("m_cd"));
        QCOMPARE(r->i64("gr_id"), qint64(22));
        QCOMPARE(r->i64("sub_gr_id"), count("SELECT sub_gid FROM sub_group_master WHERE sub_gnm = 'Parties'"));
        QCOMPARE(r->i64("pmt"), 1);
        QCOMPARE(r->i64("ln_no"), 3);
        // The line order was never filled in, and a blank number is stored as 0.
        QCOMPARE(r->i64("ln_ordr"), 0);
        // The test sets no country; India is what the form supplies by itself.
        QCOMPARE(r->text("country"), QString("India"));
        QCOMPARE(r->i64("entry_id"), 7);
        QCOMPARE(r->i64("fid"), fx->fid);
        // Neither TIN nor GSTIN: stored as none, an unregistered dealer from the save on.
        QVERIFY(r->is_null("tin"));
        QVERIFY(r->is_null("gstn"));
        QCOMPARE(r->i64("dlr_type"), qint64(1));
        const auto ob = c().first("SELECT * FROM cash_book WHERE hd_id = ?", {r->i64("hd_id")});
        QVERIFY(ob);
        // One entry in the whole table, so the balance was written once.
        QCOMPARE(journal(), qint64(1));
        QCOMPARE(ob->money("credit"), Money(500));
        // The side not chosen is null, not zero.
        QVERIFY(ob->is_null("debit"));
        QCOMPARE(ob->text("prt"), QString("Opening Balance"));
        QCOMPARE(ob->i64("entr_tp"), 10);
        QCOMPARE(ob->date("tr_dt"), QDate(2017, 3, 31));
        QCOMPARE(ob->i64("new_entry"), 1);
        QCOMPARE(ob->i64("entry_id"), 7);
        // Ready for the next party.
        QVERIFY(f->txtfirstName->text().isEmpty());
        QVERIFY(f->txt_op_balance->text().isEmpty());
        // The saved party had its balance on the credit side; the form still goes back to debit
        // for the next one.
        QVERIFY(f->Option2->isChecked());
        QVERIFY(f->Check1->isChecked());
        // The refill must not add the states a second time to the entries already there.
        QCOMPARE(texts_of(f->cmbstate), QStringList({"Karnataka", "Tamil Nadu"}));
        QCOMPARE(focused(), static_cast<QWidget*>(f->txtfirstName));

        // A buyer code makes a buyer party; the same name at another place is another party.
        ui::seam().shown.clear();
        // The name now exists in Haveri, so only the new place keeps this from being a duplicate.
        // The Kannada pair is given because the buyer code demands it.
        fill(f, {{"name", "Anand Traders"}, {"place", "Hubli"}, {"mcd", "b7"},
                 {"kan_name", QString::fromUtf8("ಆನಂದ")}, {"kan_place", QString::fromUtf8("ಹುಬ್ಬಳ್ಳಿ")}});
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        const auto b = c().first("SELECT tp, m_cd, hd_knm FROM head_master WHERE hd_nm = 'Anand Traders' AND pls = 'Hubli'");
        QVERIFY(b);
        QCOMPARE(b->i64("tp"), 2);
        QCOMPARE(b->text("m_cd"), QString("B7"));
        QCOMPARE(b->text("hd_knm"), QString::fromUtf8("ಆನಂದ"));
        // Still the one entry of the first party: an empty opening balance writes no row.
        QCOMPARE(journal(), qint64(1));
    }

    void opening_balance_data()
    {
        // The last two columns hold the amount expected on each side; with both empty, no balance
        // row is expected.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("debit");
        // "00.00" is read as a number and found to be zero, so neither a side nor a row is needed.
        // "-50" is saved the same way, without a row.
        QTest::newRow("zero, no side needed") << "00.00" << "" << "" << "";
        QTest::newRow("negative, no side needed") << "-50" << "" << "" << "";
        QTest::newRow("debit") << "1250.75" << "debit" << "" << "1250.75";
        QTest::newRow("credit") << "500" << "credit" << "500" << "";
    }
    void opening_balance()
    {
        QFETCH(QString, typed);
        QFETCH(QString, side);
        QFETCH(QString, credit);
        QFETCH(QString, debit);
        auto* f = open_form();
        // An empty side reaches fill as a key whose text matches neither option, so no side is
        // chosen.
        fill(f, {{"opening", typed}, {"side", side}});
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        const qint64 id = count("SELECT hd_id FROM head_master WHERE hd_nm = 'New Party'");
        const db::Rows rows = c().query("SELECT credit, debit FROM cash_book WHERE hd_id = ?", {id});
        // The row count is settled first; with no rows expected the test ends before it reads
        // rows[0].
        QCOMPARE(int(rows.size()), credit.isEmpty() && debit.isEmpty() ? 0 : 1);
        if (rows.empty()) return;
        QCOMPARE(rows[0].is_null("credit"), credit.isEmpty());
        QCOMPARE(rows[0].is_null("debit"), debit.isEmpty());
        // Only one side carries an amount, so the column to read follows from which expected text
        // is empty.
        QCOMPARE(rows[0].money(credit.isEmpty() ? "debit" : "credit"), Money::from_text(credit.isEmpty() ? debit : credit));
    }

    // The account and its opening balance are one: a failing balance row leaves no account.
    void failing_balance_row_leaves_no_account()
    {
        auto* f = open_form();
        fill(f, {{"opening", "500"}, {"side", "debit"}});
        // With the table renamed the form's checks still pass, and it is the writing of the
        // balance that fails.
        c().exec("ALTER TABLE cash_book RENAME TO cash_book_away");
        f->cmdsave_Click();
        // Renamed back before the first check, because a failed check would leave the test here
        // and the following tests would miss the table.
        c().exec("ALTER TABLE cash_book_away RENAME TO cash_book");
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
        // The account must be rolled back together with the failed balance.
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'New Party'"), qint64(0));
        // The typed details stay on the form, so the operator can try again.
        QCOMPARE(f->txtfirstName->text(), QString("New Party"));
    }

    void tin_questions_data()
    {
        QTest::addColumn<QString>("dealer");
        QTest::addColumn<QString>("tin");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("saved");
        // The two questions read their answers in opposite ways: Yes to the duplicate question
        // means "change it" and stops the save, while Yes to the length question means "continue"
        // and lets it go on.
        const QString dup = "Notice: Sorry Duplicate TIN. It is Being used for Ramesh. Do You Want To Change It?";
        const QString len = "Orvex: TIN Does not contain 11 Digits,Want to Continue?";
        const QString ok = "Success: Details Saved Successfully";
        QTest::newRow("duplicate, change it") << "Registered Dealer" << "29000000001" << QList<int>{ui::vbYes}
                                              << QStringList{dup} << false;
        QTest::newRow("duplicate kept") << "Registered Dealer" << "29000000001" << QList<int>{ui::vbNo}
                                        << QStringList{dup, ok} << true;
        QTest::newRow("10 digits, go on") << "Registered Dealer" << "2900000000" << QList<int>{ui::vbYes}
                                          << QStringList{len, ok} << true;
        QTest::newRow("10 digits, stop") << "Registered Dealer" << "2900000000" << QList<int>{ui::vbNo}
                                         << QStringList{len} << false;
        // The length is taken with the blank, so " 29000000002" counts 12 characters and is
        // questioned, although the stored TIN has the right 11.
        QTest::newRow("blank counts before trimming") << "Registered Dealer" << " 29000000002"
                                                      << QList<int>{ui::vbYes} << QStringList{len, ok} << true;
        // This TIN is both taken and short: keeping the duplicate with No leads on to the length
        // question, and Yes there saves. The answers are used in that order.
        QTest::newRow("duplicate kept, then 10 digits")
            << "Registered Dealer" << "2900000009" << QList<int>{ui::vbNo, ui::vbYes}
            << QStringList{"Notice: Sorry Duplicate TIN. It is Being used for Mahesh. Do You Want To Change It?", len, ok}
            << true;
        // The TIN belongs to Ramesh, but it is checked for registered dealers only, so no answer
        // is queued.
        QTest::newRow("unregistered: no question") << "Un-Registered Dealer" << "29000000001" << QList<int>{}
                                                   << QStringList{ok} << true;
        QTest::newRow("no dealer type") << "" << "123" << QList<int>{} << QStringList{ok} << true;
    }
    void tin_questions()
    {
        // Mahesh gives the ten-digit TIN an owner; without him the row with two questions would
        // ask only about the length.
        seed::account("Mahesh", 1, 21, "Hubli", {{"tin", "2900000009"}});
        QFETCH(QString, dealer);
        QFETCH(QString, tin);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, saved);
        auto* f = open_form();
        fill(f, {{"dealer", dealer}, {"tin", tin}});
        for (int a : answers) ui::seam().answers.push_back(a);
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), asked);
        const auto r = c().first("SELECT tin FROM head_master WHERE hd_nm = 'New Party'");
        QCOMPARE(bool(r), saved);
        // The stored TIN is the trimmed one, also in the row where the blank was counted.
        if (r) QCOMPARE(r->text("tin"), tin.trimmed());
        // A stopped save puts the focus on the TIN, ready to be corrected.
        if (!saved) QCOMPARE(focused(), static_cast<QWidget*>(f->txt_tin));
    }

    // Clear empties the boxes back to the form as it opens: the dealer type reads
    // "Registered Dealer" again (each type listed once), so a short TIN typed afterwards
    // is still questioned.
    void clear_leaves_the_opening_dealer_type()
    {
        auto* f = open_form();
        fill(f, {{"tin", "29000000005"}});
        // Moves the dealer type off its opening entry, so that Clear has something to put back.
        f->cmb_dlr_type->setCurrentIndex(1);
        QTest::mouseClick(f->cmdclear, Qt::LeftButton);
        QCOMPARE(f->txtfirstName->text(), QString());
        QCOMPARE(f->txt_tin->text(), QString());
        QCOMPARE(f->cmb_dlr_type->currentText(), QString("Registered Dealer"));
        // A reset that filled the list again without emptying it would show each type twice.
        QCOMPARE(texts_of(f->cmb_dlr_type), QStringList({"Registered Dealer", "Un-Registered Dealer"}));

        f->txtfirstName->setText("New Party");
        f->txtcity->setText("Haveri");
        f->cmbstate->setEditText("Karnataka");
        f->cmb_grp->setEditText("Sundry Debtors");
        // Ten digits are questioned for a registered dealer only, so the question below proves
        // that the save itself sees the type restored, not just the text on screen.
        f->txt_tin->setText("2900000000");
        // No stops the save, and the count at the end finds no account.
        ui::seam().answers = {ui::vbNo};
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList{"Orvex: TIN Does not contain 11 Digits,Want to Continue?"});
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'New Party'"), 0);
    }

    // Two workstations saving one party at once add it once.
    void two_workstations_save_one_party()
    {
        // Each workstation opens a connection of its own to this same database, as two running
        // copies would.
        const db::Target target = c().link().target();
        PartyInsertContext ctx{fx->fid, 7, QDate(2017, 3, 31)};
        NewParty p;
        p.name = "Race Party";
        p.place = "Byadgi";
        p.gr_id = 22;
        // With an opening balance in play, a second insert would show up in cash_book as well as
        // in head_master.
        p.opening_balance = Money(100);
        p.opening_is_credit = true;
        PartyInsertResult got[2];
        const auto errors = run_two_workstations(target, "yb_party", [&](int w, db::Connection& wc) {
            // Each worker writes its own slot, so the two results need no lock between them.
            got[w] = insert_party(wc, ctx, p).result;
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Race Party'"), qint64(1));
        QCOMPARE(journal(), qint64(1));
        // For two truth values, unequal means exactly one is true: one workstation saved and the
        // other was told something else.
        QVERIFY((got[0] == PartyInsertResult::saved) != (got[1] == PartyInsertResult::saved));
    }

    // Kannada typed into the boxes is stored as typed and found again; the typing follows
    // the focus between the Kannada and English boxes.
    void kannada_typed_and_found()
    {
        auto* f = open_form();
        fill(f);
        // fill sets texts without entering a Kannada box, so local typing is still off.
        QVERIFY(!local_typing::on());
        type_local(f->txt_kan_name, QString::fromUtf8("ಮಂಜುನಾಥ"));
        QVERIFY(local_typing::on());
        // A place list left by Enter hides instead of covering the next field.
        type_local(f->txt_kan_pls, QString::fromUtf8("ಬ್ಯಾ"));
        QVERIFY(f->lst_pls_like->isVisible());
        // Return goes to the box and not to the list, so nothing is picked; the form moves on to
        // the buyer code.
        QTest::keyClick(f->txt_kan_pls, Qt::Key_Return);
        settle();
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_mcd));
        QVERIFY(!f->lst_pls_like->isVisible());
        // Removes the partial text, since the next commit is put in at the cursor and would be
        // added to it.
        f->txt_kan_pls->clear();
        type_local(f->txt_kan_pls, QString::fromUtf8("ಹಾವೇರಿ"));
        QVERIFY(local_typing::on());
        f->txt_mcd->setFocus();
        QVERIFY(!local_typing::on());
        // The button switches local typing on and also goes to the Kannada name, so the operator
        // can type at once.
        f->cmd_kannada->click();
        QVERIFY(local_typing::on());
        QCOMPARE(focused(), static_cast<QWidget*>(f->txt_kan_name));
        f->txtfirstName->setFocus();
        QVERIFY(!local_typing::on());
        f->cmdsave_Click();
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully"}));
        const auto r = c().first("SELECT hd_knm, k_pls FROM head_master WHERE hd_nm = 'New Party'");
        QCOMPARE(r->text("hd_knm"), QString::fromUtf8("ಮಂಜುನಾಥ"));
        QCOMPARE(r->text("k_pls"), QString::fromUtf8("ಹಾವೇರಿ"));
        // Asks the lookup that guards against duplicates, so the stored text is shown to be
        // findable and not merely readable.
        QVERIFY(kannada_name_exists(session_books(), QString::fromUtf8("ಮಂಜುನಾಥ"), QString::fromUtf8("ಹಾವೇರಿ")));
        // The same Kannada name and place again is refused.
        fill(f, {{"name", "Other Party"}, {"kan_name", QString::fromUtf8("ಮಂಜುನಾಥ")},
                 {"kan_place", QString::fromUtf8("ಹಾವೇರಿ")}});
        // The English name is new this time, so the refusal rests on the Kannada pair alone.
        f->cmdsave_Click();
        QCOMPARE(shown_messages().last(), QString("Duplicate Entry: Sorry,This Kannada Name Already Exists!"));
    }

    // F1 shows the legend and runs the key pressed there; keys without their right are refused.
    void function_keys()
    {
        auto* f = open_form();
        QString legend;
        // Runs while the legend is open. The text is read before F8 is sent, because that key ends
        // the legend.
        ui::seam().on_modal = [&](Form* m) {
            if (auto* s = dynamic_cast<frm_shortcuts*>(m)) {
                legend = dialog_text(m);
                QTest::keyClick(s, Qt::Key_F8);
            }
        };
        QTest::keyClick(f->txtfirstName, Qt::Key_F1);
        QCOMPARE(legend, QString("F2   = Edit Accounts\n\nF4   = Update TIN\n\nF6   = Update Line Number And Order\n\n"
                                 "F8   = Check Multiple Tin\n\nF10 = Last Year Closing Balance"));
        // F8 was pressed in the legend, yet its work was done: Ramesh is the one account with a
        // TIN, so nothing is shared.
        QCOMPARE(shown_messages(), QStringList({"Notice: No Multiple TIN.    "}));

        // Esc in the legend only closes it.
        ui::seam().shown.clear();
        ui::seam().on_modal = [](Form* m) { QTest::keyClick(m, Qt::Key_Escape); };
        QTest::keyClick(f->txtfirstName, Qt::Key_F1);
        QVERIFY(shown_messages().isEmpty());
        QVERIFY(f->isVisible());

        QStringList opened;
        // Notes two names for each form, because className() gives the nearest class with
        // Q_OBJECT, while typeid names the actual class in the compiler's own spelling. The checks
        // therefore look for a part of the text.
        ui::seam().on_modal = [&](Form* m) { opened << m->metaObject()->className() << typeid(*m).name(); };
        QTest::keyClick(f->txtfirstName, Qt::Key_F2);
        QTest::keyClick(f->txtfirstName, Qt::Key_F4);
        QVERIFY(opened.join(",").contains("frm_edit_per_dtls"));
        QVERIFY(opened.join(",").contains("frm_update_tin"));

        // Without the right to edit accounts F2, F4, F6 and F8 are refused; F10 and F12 need an administrator.
        ui::seam().shown.clear();
        opened.clear();
        // Both are withdrawn together, as the keys are guarded by two different rules: the account
        // right and the administrator type.
        session().right_party_ed = false;
        session().user_type = 2;
        int imports = 0;
        // Stands in for the Excel import, so that a key let through by mistake is counted instead
        // of opening a form.
        register_form_opener("frm_from_excel", [&] { ++imports; });
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F6, Qt::Key_F8, Qt::Key_F10, Qt::Key_F12})
            QTest::keyClick(f->txt_tin, k);
        // The opener holds a reference to a local variable and has to go before the test returns.
        register_form_opener("frm_from_excel", nullptr);
        QCOMPARE(imports, 0);
        // Six keys, six refusals, none of them swallowed.
        QCOMPARE(shown_messages(), QStringList(6, "Sorry: This Facility Is Not Enabled For You."));
        QVERIFY(opened.isEmpty());
        QVERIFY(f->Frame2->isHidden());
    }

    // F8 opens the shared-TIN list only when some TIN is shared.
    void multiple_tin_check()
    {
        // Gives a second account the TIN of Ramesh, which is the condition for the list to open.
        seed::account("Ramesh Copy", 1, 22, "Hubli", {{"tin", "29000000001"}});
        auto* f = open_form();
        bool opened = false;
        ui::seam().on_modal = [&](Form* m) { opened = dynamic_cast<frm_double_tin*>(m) != nullptr; };
        QTest::keyClick(f->txtfirstName, Qt::Key_F8);
        QVERIFY(opened);
    }

    // F10 opens the carry-forward only when last year's database is there.
    void last_year()
    {
        int carried = 0;
        // Counts the calls that would open the carry-forward form.
        register_form_opener("frm_get_from_old", [&] { ++carried; });
        auto* f = open_form();
        QTest::keyClick(f->txtfirstName, Qt::Key_F10);
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": No Data Found.     "}));
        QCOMPARE(carried, 0);
        // Creates last year's database after the first F10 has already found none.
        fx->make_previous_year();
        // Drops the connection kept for the old year, so the next F10 looks for the database anew.
        close_old_connection();
        QTest::keyClick(f->txtfirstName, Qt::Key_F10);
        QCOMPARE(carried, 1);
        // Still the one message from the first attempt: the second F10 opened the form without a
        // word.
        QCOMPARE(shown_messages().size(), 1);
        // Removed because the opener refers to a variable of this test.
        register_form_opener("frm_get_from_old", nullptr);
    }

    // F6: every account gets a line, the firm's listed by line and order (system and
    // by-name accounts left out); cells take whole numbers and Update writes them.
    void line_panel()
    {
        const qint64 other_firm = fx->add_firm("Other Firm", "Hubli", false);
        // Has no line number and belongs to another firm: it shows that F6 fills missing lines
        // beyond the current firm, while the panel lists only the firm's own accounts.
        const qint64 foreign = seed::account("Foreign", 1, 22, "Hubli", {{"ln_no", db::Param()}}, other_firm);
        const qint64 b = seed::account("Basava", 1, 22, "Haveri", {{"ln_no", 2}, {"ln_ordr", 1}});
        c().exec("UPDATE head_master SET ln_no = 1, ln_ordr = 5 WHERE hd_id = ?", {ramesh});
        auto* f = open_form();
        QTest::keyClick(f->txtfirstName, Qt::Key_F6);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE ln_no IS NULL"), qint64(0));
        QCOMPARE(count("SELECT ln_ordr FROM head_master WHERE hd_id = ?", {foreign}), qint64(0));
        QVERIFY(f->Frame2->isVisible());
        Grid* grid = f->MSFlexGrid1;
        // The heading row and three accounts; the tax account and the foreign one are left out.
        QCOMPARE(grid->rows(), 4);
        QStringList names;
        // Row 0 is the heading, so the accounts begin at row 1. The names carry two leading blanks
        // in the grid.
        for (int r = 1; r < grid->rows(); ++r) names << grid->text_matrix(r, 3);
        QCOMPARE(names, QStringList({"  Rajesh", "  Ramesh", "  Basava"}));
        // Column 5 carries the account id, which ties a grid row to its record.
        QCOMPARE(grid->text_matrix(3, 5), QString::number(b));

        // Digits go into Line No; Enter moves on to Line Order, then to the next row's Line No.
        grid->set_row(1);
        grid->set_col(1);
        grid->table()->setFocus();
        // A digit typed on the cell opens the editor, with that digit already in it.
        QTest::keyClicks(grid->table(), "7");
        QVERIFY(grid->editor_open());
        // The x is refused and the 4 is added to the 7, which gives 74.
        QTest::keyClicks(f->Text1, "x4");
        QCOMPARE(f->Text1->text(), QString("74"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(grid->text_matrix(1, 1), QString("74"));
        QCOMPARE(grid->col(), 2);
        QTest::keyClicks(grid->table(), "9");
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(grid->row(), 2);
        QCOMPARE(grid->col(), 1);
        // A letter typed on a cell is not taken; Enter on a cell moves down to the place.
        QTest::keyClicks(grid->table(), "a");
        QVERIFY(f->Text1->text().isEmpty());
        // Escape in the editor closes the whole panel and drops what was entered: the 74 and the 9
        // were only in the grid.
        QTest::keyClick(f->Text1, Qt::Key_Escape);
        QVERIFY(f->Frame2->isHidden());
        // The panel is read again from the database, so the test enters a new line number for
        // Rajesh.
        QTest::keyClick(f->txtfirstName, Qt::Key_F6);
        grid->set_row(1);
        grid->set_col(1);
        QTest::keyClicks(grid->table(), "7");
        QTest::keyClick(f->Text1, Qt::Key_Return);
        grid->set_row(2);
        grid->set_col(2);
        QTest::keyClick(grid->table(), Qt::Key_Return);
        // From row 2, column 2, Enter leads to row 3 and column 4, the place.
        QCOMPARE(grid->row(), 3);
        QCOMPARE(grid->col(), 4);

        // A cell that is not a whole number stops the update before anything is written.
        grid->set_text_matrix(3, 2, "1.5");
        ui::seam().shown.clear();
        f->cmd_lin_update_Click();
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": Do You Want To Update Line Number And Order?",
                                                "Error: Only Numbers are Allowed in Line Order Column"}));
        // Still the 0 that F6 left, so neither the 74 dropped earlier nor the 7 has been written.
        QCOMPARE(count("SELECT ln_no FROM head_master WHERE hd_nm = 'Rajesh'"), qint64(0));
        // A blank cell is accepted and stored as 0; Basava's line order was 1 before.
        grid->set_text_matrix(3, 2, "");
        ui::seam().shown.clear();
        f->cmd_lin_update_Click();
        QCOMPARE(shown_messages().last(), ui::app_title() + ": Line Number And Order Updated Successfully.");
        QCOMPARE(count("SELECT ln_no FROM head_master WHERE hd_nm = 'Rajesh'"), qint64(7));
        QCOMPARE(count("SELECT ln_ordr FROM head_master WHERE hd_id = ?", {b}), qint64(0));
        QVERIFY(f->Frame2->isVisible());
        // Escape on the grid closes the panel only; a further one would be needed for the form.
        QTest::keyClick(grid->table(), Qt::Key_Escape);
        QVERIFY(f->Frame2->isHidden());
        QVERIFY(f->isVisible());
        // Takes the additional firm out again, so that it does not stay in the shared database.
        c().exec("DELETE FROM firm_master WHERE fid = ?", {other_firm});
    }

    void line_panel_without_accounts()
    {
        auto* f = open_form();
        // Leaves the account of type 100 alone in the table. The key then does nothing and says
        // nothing.
        c().exec("DELETE FROM head_master WHERE tp <> 100");
        QTest::keyClick(f->txtfirstName, Qt::Key_F6);
        QVERIFY(shown_messages().isEmpty());
        QVERIFY(f->Frame2->isHidden());
        // Now the table is empty altogether, and that case does bring a message. The panel stays
        // closed in both.
        c().exec("DELETE FROM head_master");
        QTest::keyClick(f->txtfirstName, Qt::Key_F6);
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": No Data Found.     "}));
        QVERIFY(f->Frame2->isHidden());
    }

    // Esc and Clear drop no typed details unasked: the question defaults to No, which keeps
    // the form as it stands; Yes closes or empties it. A form just saved, or with nothing
    // typed, closes and clears at once (closing, below).
    void typed_details_are_asked_about_data()
    {
        QTest::addColumn<bool>("clear");   // Clear, else Esc
        QTest::newRow("Esc") << false;
        QTest::newRow("Clear") << true;
    }
    void typed_details_are_asked_about()
    {
        QFETCH(bool, clear);
        // A QPointer turns null when the form is deleted, which is how the Esc row sees that it is
        // gone; a plain pointer would be left dangling.
        QPointer<frmNewArrival> f = open_form();
        // The details are typed by keys and not set by code, as the question concerns what the
        // operator typed.
        type(f->txtfirstName, "Mahesh");
        type(f->txtcity, "Hubli");
        const auto drop = [&] {
            // Each attempt starts with an empty message list, so the question can be compared
            // alone.
            ui::seam().shown.clear();
            if (clear) f->cmdclear->click();
            else QTest::keyClick(f->txtcity, Qt::Key_Escape);
            // A form closed with deleteLater is destroyed only when this event is handled; sending
            // it here makes the pointer null before the checks that follow.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        drop();
        QCOMPARE(shown_texts(), QStringList{QString("This Party has changes that are not saved.\n") +
                                            (clear ? "Do You Want To Clear It?" : "Do You Want To Exit?")});
        // The second button, No, is the default, so a hasty Enter does not lose the details.
        QVERIFY(ui::seam().shown.front().flags & ui::vbDefaultButton2);
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->txtfirstName->text(), QString("Mahesh"));
        // The form stayed open, so the menu must not have been called.
        QCOMPARE(menus, 0);
        ui::seam().answers = {ui::vbYes};
        drop();
        // Clear keeps the form and empties it, whereas Esc closes it and goes to the menu.
        if (clear) {
            QVERIFY(f && f->isVisible());
            QCOMPARE(f->txtfirstName->text(), QString());
        } else {
            QVERIFY(!f);
            QCOMPARE(menus, 1);
        }
    }

    // From the menu, closing shows the menu; from a bill or voucher it returns there.
    void closing()
    {
        auto* f = open_form();
        // Nothing was typed, so the form closes without a question.
        QTest::keyClick(f->txtfirstName, Qt::Key_Escape);
        QVERIFY(!forms::find<frmNewArrival>());
        QCOMPARE(menus, 1);

        // Opens the form on behalf of another screen, which turns show_menu_on_close off for this
        // one showing.
        show_party_form_over_caller(false);
        f = forms::find<frmNewArrival>();
        QVERIFY(f && f->isVisible());
        QVERIFY(!app_state().show_menu_on_close);
        QTest::keyClick(f->txtfirstName, Qt::Key_Escape);
        QVERIFY(!forms::find<frmNewArrival>());
        // The count is unchanged, as the way back leads to the caller and not to the menu.
        QCOMPARE(menus, 1);
        // Closing turns the flag on again; left off, the next form opened from the menu would not
        // return there.
        QVERIFY(app_state().show_menu_on_close);

        f = open_form();
        // The home button leads to the menu as Escape does, and raises the count to 2.
        f->Cmdhome->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(menus, 2);
    }
};

// Supplies the main function with a QApplication, which the widgets need, and runs the private
// slots as tests.
QTEST_MAIN(TstPartyForm)
#include "tst_party_form.moc"
