#include "screens/admin/frm_create_user.h"
#include "engine/admin/mdl_users.h"
#include "engine/app/session.h"
#include "engine/common/mdl_password.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// User administration through its form: only administrators sign in (a password still in
// clear is hashed on the way), new users start with the configured password, stored
// hashed, and a change of names runs the same checks as a new user, the user itself
// excepted. Types and rights follow the type list and "Select All" as the operator sees.
class TstUsers : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 admin_id = 0;

    db::Connection& c() { return fx->db(); }
    frm_create_user* form() { return forms::get<frm_create_user>(); }

    // "tp|r0r1..r11" of a user, the rights as 0/1 in list order.
    QString stored(const QString& unm)
    {
        const auto u = find_user(session_books(), unm);
        if (!u) return "<none>";
        QString rights;
        for (bool r : u->rights) rights += r ? '1' : '0';
        return QString("%1|%2|%3").arg(u->nm).arg(u->tp).arg(rights);
    }
    void add_user(const QString& nm, const QString& unm, int tp, const QString& pw)
    {
        c().exec("INSERT INTO user_master (nm, unm, pw, tp) VALUES (?, ?, ?, ?)", {nm, unm, pw, tp});
    }
    void signed_in_form()
    {
        auto* f = form();
        f->show_modeless();
        f->txt_l_unm->setText("boss");
        f->txt_l_pw->setText("Secret1");
        QTest::mouseClick(f->cmd_login, Qt::LeftButton);
        QVERIFY(f->Frame1->isHidden());
        ui::seam().reset();
    }
    void pick_rights(std::initializer_list<int> rows)
    {
        for (int r : rows) form()->List1->item(r)->setSelected(true);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        fx->write_ini("[LOGIN]\r\nNEW_USER_PASSWORD=qwertyui\r\n");
    }
    void init()
    {
        ui::seam().reset();
        c().exec("DELETE FROM user_master");
        // An administrator from an older version, password still in clear.
        add_user("Owner", "boss", 1, "Secret1");
        admin_id = c().scalar("SELECT u_id FROM user_master WHERE unm = 'boss'").toLongLong();
    }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { fx.reset(); }

    void sign_in_data()
    {
        QTest::addColumn<QString>("unm");
        QTest::addColumn<QString>("pw");
        QTest::addColumn<QString>("message");   // empty: signed in
        QTest::newRow("administrator, name trimmed") << "  boss " << "Secret1" << "";
        QTest::newRow("name in other case") << "BOSS" << "Secret1" << "";
        QTest::newRow("password case matters") << "boss" << "secret1" << "Invalid Password, try again!";
        QTest::newRow("password not trimmed") << "boss" << "Secret1 " << "Invalid Password, try again!";
        QTest::newRow("limited user") << "clerk" << "pass1" << "Invalid User Name, Try Again!";
        QTest::newRow("unknown") << "nobody" << "x" << "Invalid User Name, Try Again!";
    }
    void sign_in()
    {
        QFETCH(QString, unm);
        QFETCH(QString, pw);
        QFETCH(QString, message);
        add_user("Clerk", "clerk", 0, hash_password("pass1"));
        auto* f = form();
        f->show_modeless();
        QTest::keyClicks(f->txt_l_unm, unm);
        QTest::keyClicks(f->txt_l_pw, pw);
        QTest::keyClick(f->txt_nm, Qt::Key_F2);   // no update mode before a sign-in
        QVERIFY(f->Frame2->isHidden());
        QTest::mouseClick(f->cmd_login, Qt::LeftButton);
        const QString pw_now = c().scalar("SELECT pw FROM user_master WHERE u_id = ?", {admin_id}).toString();
        if (message.isEmpty()) {
            QVERIFY(shown_texts().isEmpty());
            QVERIFY(f->Frame1->isHidden());
            QVERIFY(!f->Frame_create->isHidden());
            QCOMPARE(f->Label3->text(), QString("Admin Name : Owner"));
            // The clear password became its hash, and still signs in.
            QVERIFY(is_password_hash(pw_now));
            QVERIFY(verify_password("Secret1", pw_now));
            QCOMPARE(sign_in_administrator(session_books(), "boss", "Secret1").outcome, AdminSignIn::signed_in);
        } else {
            QCOMPARE(shown_texts(), QStringList{message});
            QCOMPARE(ui::seam().last()->title, QString("Login"));
            QVERIFY(!f->Frame1->isHidden());
            QVERIFY(f->Frame_create->isHidden());
            QCOMPARE(pw_now, QString("Secret1"));
            if (message.startsWith("Invalid Password")) QCOMPARE(f->txt_l_pw->selectedText(), pw);
        }
    }

    // New users: the type list and "Select All" decide the rights; the initial password
    // is stored hashed; an existing full name or user name is refused.
    void create_users()
    {
        signed_in_form();
        auto* f = form();

        f->txt_nm->setText("Ravi Kumar");
        f->txt_unm->setText(" ravi ");
        f->List2->setCurrentRow(1);   // Administrator selects every right
        QVERIFY(f->Check1->isChecked());
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{"User Created Successfully."});
        QCOMPARE(stored("ravi"), QString("Ravi Kumar|1|111111111111"));
        const QString pw = c().scalar("SELECT pw FROM user_master WHERE unm = 'ravi'").toString();
        QVERIFY(is_password_hash(pw));
        QVERIFY(verify_password("qwertyui", pw));
        // The reset: empty names, limited type, "Select All" clear and so no rights.
        QCOMPARE(f->txt_nm->text(), QString());
        QCOMPARE(f->List2->currentRow(), 0);
        QVERIFY(!f->Check1->isChecked());
        QVERIFY(f->List1->selectedItems().isEmpty());

        // Rights picked one by one survive the save for the next user.
        ui::seam().reset();
        pick_rights({0, 4, 11});
        f->txt_nm->setText("Sita");
        f->txt_unm->setText("sita");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(stored("sita"), QString("Sita|0|100010000001"));
        QCOMPARE(f->List1->selectedItems().size(), 3);

        // Same full name, other user name; then same user name in other letter case.
        ui::seam().reset();
        f->txt_nm->setText("ravi kumar");
        f->txt_unm->setText("rk");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        f->txt_nm->setText("Ravi K");
        f->txt_unm->setText("RAVI");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        f->txt_nm->setText("  ");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList({"Duplicate Entry.    ", "Duplicate Entry.    ", "Enter Full Name"}));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM user_master").toLongLong(), 3);
    }

    void no_type_with_select_all_is_a_limited_user_without_rights()
    {
        signed_in_form();
        auto* f = form();
        f->List2->setCurrentRow(-1);
        f->Check1->setChecked(true);
        QCOMPARE(f->List1->selectedItems().size(), 12);
        f->txt_nm->setText("Guest");
        f->txt_unm->setText("guest");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(stored("guest"), QString("Guest|0|000000000000"));
    }

    // Without a configured initial password nobody is created.
    void initial_password_required()
    {
        fx->write_ini(QString());
        signed_in_form();
        auto* f = form();
        f->txt_nm->setText("Guest");
        f->txt_unm->setText("guest");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        fx->write_ini("[LOGIN]\r\nNEW_USER_PASSWORD=qwertyui\r\n");
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QVERIFY(ui::seam().last()->text.contains("NEW_USER_PASSWORD"));
        QCOMPARE(stored("guest"), QString("<none>"));
    }

    // Update mode: limited users only; the row's own rights win over the type rule; the
    // type and password never change; the checks of a new user apply, the user excepted.
    void update_users()
    {
        add_user("Clerk One", "clerk1", 0, hash_password("c1"));
        add_user("Clerk Two", "clerk2", 0, hash_password("c2"));
        c().exec("UPDATE user_master SET pur = 1, rprts = 1 WHERE unm = 'clerk1'");
        const QString pw_before = c().scalar("SELECT pw FROM user_master WHERE unm = 'clerk1'").toString();
        signed_in_form();
        auto* f = form();

        QTest::mouseClick(f->Command1, Qt::LeftButton);   // create mode: required field first
        QCOMPARE(shown_texts(), QStringList{"Enter Full Name"});
        ui::seam().reset();

        QTest::keyClick(f->txt_nm, Qt::Key_F2);
        QVERIFY(!f->Frame2->isHidden());
        QCOMPARE(f->Command1->text(), QString("&Update"));
        QStringList offered = texts_of(f->Combo1);
        offered.sort();   // in the order the database gives them
        QCOMPARE(offered, QStringList({"clerk1", "clerk2"}));

        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{"Select Proper User Name"});
        ui::seam().reset();

        f->Combo1->setCurrentIndex(f->Combo1->findText("clerk1"));
        f->Combo1_Click();
        QCOMPARE(f->txt_nm->text(), QString("Clerk One"));
        QCOMPARE(f->txt_unm->text(), QString("clerk1"));
        QCOMPARE(f->List2->currentRow(), 0);
        QCOMPARE(f->List1->selectedItems().size(), 2);

        // Another user's sign-in name, an empty one: refused, nothing written.
        f->txt_unm->setText("Clerk2");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        f->txt_unm->setText("");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList({"Duplicate Entry.    ", "Enter User Name"}));
        QCOMPARE(stored("clerk1"), QString("Clerk One|0|001000000010"));
        ui::seam().reset();

        // Its own names are accepted; choosing Administrator changes rights, not the type.
        f->txt_unm->setText("clerk1");
        f->List2->setCurrentRow(1);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{"User Updated Successfully."});
        QCOMPARE(stored("clerk1"), QString("Clerk One|0|111111111111"));
        QCOMPARE(c().scalar("SELECT pw FROM user_master WHERE unm = 'clerk1'").toString(), pw_before);
        QCOMPARE(f->Combo1->currentIndex(), -1);
        QVERIFY(!f->Frame2->isHidden());

        // Esc leaves update mode without closing; the next Esc closes.
        QTest::keyClick(f->txt_nm, Qt::Key_Escape);
        QVERIFY(f->Frame2->isHidden());
        QCOMPARE(f->Command1->text(), QString("&Save"));
        QVERIFY(forms::find<frm_create_user>());
        QTest::keyClick(f->txt_nm, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!forms::find<frm_create_user>());
    }
};

QTEST_MAIN(TstUsers)
#include "tst_users.moc"
