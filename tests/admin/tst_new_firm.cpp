#include "screens/admin/frm_shop.h"
#include "support/dialog_text.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "screens/app/frm_trnct_yr.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_password.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_base.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The new firm form on an empty database: typing, the checks of Save, the firm row and
// the seeded masters, all written in one piece or not at all.
class TstNewFirm : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    QStringList dialogs;          // texts of the Notice and yes/no windows, in order
    bool answer_yes = true;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    // Empties the tables a firm's save writes; the database's own numbering is left
    // where earlier saves took it, as after a deleted or rolled-back firm.
    void fresh_database(const QString& login_settings = "[LOGIN]\r\nFIRST_PASSWORD=qewni\r\nFIRST_USER=a\r\n")
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::seam().reset();
        reset_session();
        seed::clear_tables({"firm_master", "head_master", "group_master", "item_group_master", "item_master",
                            "tds_rate_master", "login", "loginn", "sub_group_master"});
        fx->write_ini(login_settings);
        ui::seam().on_modal = [this](Form* f) {
            dialogs << dialog_text(f);
            if (auto* yn = dynamic_cast<frm_yes_no*>(f)) (answer_yes ? yn->cmd_yes : yn->cmd_no)->click();
        };
    }

    frm_shop* open_form()
    {
        auto* f = forms::get<frm_shop>();
        f->show_modeless();
        return f;
    }

    // Types the required details (and the others given) into the form.
    void fill(frm_shop* f, const QString& name, const QString& tin = "29123456789")
    {
        for (QLineEdit* box : f->fields_in_order()) box->clear();
        f->txt_nm->insert(QString::fromUtf8("ಶ್ರೀ ಲಕ್ಷ್ಮಿ"));  // typed through the input method
        QTest::keyClicks(f->txt_n_eng_nm, name);
        QTest::keyClicks(f->txt_kst, "Commission Agents & Traders");
        QTest::keyClicks(f->txt_add, "APMC Yard");
        QTest::keyClicks(f->txt_pls, "Byadgi");
        QTest::keyClicks(f->txt_dist, "Haveri");
        QTest::keyClicks(f->txt_state, "Karnataka");
        QTest::keyClicks(f->txt_tin, tin);
        QTest::keyClicks(f->txt_bnk_ac[3], "0042");
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>(false);
        YB_REQUIRE_FIXTURE(*fx);
    }
    void init()
    {
        dialogs.clear();
        answer_yes = true;
        fresh_database();
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    void load_state()
    {
        auto* f = open_form();
        QCOMPARE(f->txt_state->text(), QString("Karnataka"));
        QVERIFY(f->txt_n_eng_nm->text().isEmpty());
        QVERIFY(!f->Command2->isVisible());
        QVERIFY(f->windowState() & Qt::WindowMaximized);
        QTest::keyClick(f->txt_pls, Qt::Key_F2);
        QVERIFY(f->Command2->isVisible());
        QTest::keyClick(f->txt_pls, Qt::Key_F2);
        QVERIFY(f->Command2->isVisible());
        QVERIFY(!f->Frame3->isVisible());
    }

    void first_firm_seeds_the_masters()
    {
        auto* f = open_form();
        fill(f, "  Shree Lakshmi Traders ");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?", "Details Saved Successfully"}));
        QVERIFY2(ui::seam().shown.empty(), qPrintable(shown_messages().join("\n")));
        QCOMPARE(ui::seam().programs_ended, 0);
        // The year creation form opens over the new firm form, which stays open.
        QVERIFY(forms::find<frm_trnct_yr>() && forms::find<frm_trnct_yr>()->isVisible());
        QVERIFY(f->isVisible());

        const auto firm = c().first("SELECT * FROM firm_master");
        QVERIFY(firm);
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 1);
        QCOMPARE(firm->i64("fid"), 1);
        QCOMPARE(firm->text("fnm"), QString("Shree Lakshmi Traders"));
        QCOMPARE(firm->text("kfnm"), QString::fromUtf8("ಶ್ರೀ ಲಕ್ಷ್ಮಿ"));
        QCOMPARE(firm->text("ttl"), QString("Commission Agents & Traders"));
        QCOMPARE(firm->text("tin"), QString("29123456789"));
        QCOMPARE(firm->text("bnk4_ac"), QString("0042"));
        QVERIFY(!firm->is_null("ph"));  // empty fields store empty texts
        QCOMPARE(firm->text("ph"), QString());
        QCOMPARE(firm->i64("old_fid"), 1);
        QCOMPARE(session().current_fid, 1);
        QCOMPARE(session().fid_arg, 1);
        QCOMPARE(session().firm_title, QString("Commission Agents & Traders"));

        // Accounts: one per item group, then the charge accounts, in that order.
        QStringList expected;
        for (const QString& grp : default_item_group_names()) expected << grp + " Purchase And Sales A/c";
        for (const QString& row : default_charge_account_rows()) if (!row.isEmpty()) expected << row;
        QCOMPARE(expected.size(), 23);
        QStringList names;
        for (const db::Row& r : c().query("SELECT hd_nm, tp, prct, gr_id, fid FROM head_master ORDER BY hd_id")) {
            names << r.text("hd_nm");
            QCOMPARE(r.i64("tp"), 3);
            QCOMPARE(r.money("prct"), Money(0));
            // No group, for the operator to place, but the round-off: an indirect expense.
            if (r.text("hd_nm") == kRoundOffAccount) QCOMPARE(r.i64("gr_id"), group_ids::indirect_expenses);
            else QVERIFY(r.is_null("gr_id"));
            QCOMPARE(r.i64("fid"), 1);
        }
        QCOMPARE(names, expected);

        // Account groups: the fixed ids, the reserved ones free, placements as listed.
        const auto& standard = standard_account_groups();
        const db::Rows groups = c().query("SELECT * FROM group_master ORDER BY gid");
        QCOMPARE(int(groups.size()), 23);
        for (const db::Row& r : groups) {
            const GroupPlacement& gp = standard[size_t(r.i64("gid") - 1)];
            QCOMPARE(r.text("gnm"), gp.gnm);
            QCOMPARE(r.i32("pandl"), gp.pandl);
            QCOMPARE(r.i32("balshtcr"), gp.balshtcr);
            QCOMPARE(r.i32("crpos"), gp.crpos);
            QCOMPARE(r.i32("balshtdr"), gp.balshtdr);
            QCOMPARE(r.i32("drpos"), gp.drpos);
        }
        QCOMPARE(count("SELECT count(*) FROM group_master WHERE gid IN (2, 4, 11, 12, 13)"), 0);
        QCOMPARE(group_id_by_name(session_books(), "Others"), group_ids::others);
        // The database's own numbering goes on after the fixed ids.
        add_group(session_books(), "Added Later", 0, 0, 0, 0, 0);
        QVERIFY(group_id_by_name(session_books(), "Added Later") > 28);

        // Item groups and the items filed under the groups they name.
        QCOMPARE(count("SELECT count(*) FROM item_group_master"), 5);
        const db::Rows items = c().query(
            "SELECT i.it_nm, i.tax_rt, i.stk, g.it_grp_nm FROM item_master i "
            "LEFT JOIN item_group_master g ON g.it_grp_id = i.grp_id ORDER BY i.it_id");
        QCOMPARE(int(items.size()), 4);
        const char* const item_groups[4][2] = {
            {"Cotton", "Cotten"}, {"Kapas", "Cotten"}, {"Dry Chillies", "Dry Chillies"}, {"Ground Nut", "Ground Nut"}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(items[size_t(i)].text("it_nm"), QString(item_groups[i][0]));
            QCOMPARE(items[size_t(i)].text("it_grp_nm"), QString(item_groups[i][1]));
            QCOMPARE(items[size_t(i)].money("tax_rt"), Money(4));
            QCOMPARE(items[size_t(i)].dbl("stk"), 0.0);
        }

        QCOMPARE(count("SELECT count(*) FROM tds_rate_master"), 1);
        QCOMPARE(Money::from_db(c().scalar("SELECT tds_rate FROM tds_rate_master")), Money(10));
        QStringList subs;
        for (const db::Row& r : c().query("SELECT sub_gnm FROM sub_group_master ORDER BY sub_gid")) subs << r.text("sub_gnm");
        QCOMPARE(subs, default_sub_group_names());

        // Sign-in rows: hashed, never the typed text.
        QCOMPARE(count("SELECT count(*) FROM login"), 1);
        const QString stored = c().scalar("SELECT p_w FROM login").toString();
        QVERIFY(is_password_hash(stored));
        QVERIFY(verify_password("qewni", stored));
        QVERIFY(!verify_password("QEWNI", stored));
        const auto user = c().first("SELECT u_nm, p_w FROM loginn");
        QVERIFY(user);
        QCOMPARE(count("SELECT count(*) FROM loginn"), 1);
        QCOMPARE(user->text("u_nm"), QString("a"));
        QVERIFY(is_password_hash(user->text("p_w")));
        QVERIFY(verify_password("a", user->text("p_w")));

        // No year, journal or rate rows.
        QCOMPARE(count("SELECT count(*) FROM trnct_master"), 0);
        QCOMPARE(count("SELECT count(*) FROM cash_book"), 0);
        QCOMPARE(count("SELECT count(*) FROM rate_master"), 0);

        // A second firm: its own accounts only, and the program ends after the save.
        f->txt_n_eng_nm->clear();
        QTest::keyClicks(f->txt_n_eng_nm, "Second Firm");
        dialogs.clear();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?", "Details Saved Successfully"}));
        QCOMPARE(ui::seam().programs_ended, 1);
        const qint64 second = c().scalar("SELECT fid FROM firm_master WHERE fnm = ?", {"Second Firm"}).toLongLong();
        QVERIFY(second > 1);
        QCOMPARE(session().current_fid, second);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {second}), 23);
        QCOMPARE(count("SELECT count(*) FROM head_master"), 46);
        QCOMPARE(count("SELECT count(*) FROM group_master"), 24);
        QCOMPARE(count("SELECT count(*) FROM item_master"), 4);
        QCOMPARE(count("SELECT count(*) FROM item_group_master"), 5);
        QCOMPARE(count("SELECT count(*) FROM login"), 1);
        QCOMPARE(count("SELECT count(*) FROM loginn"), 1);
        QCOMPARE(count("SELECT count(*) FROM sub_group_master"), 3);
        QCOMPARE(count("SELECT count(*) FROM tds_rate_master"), 1);

        // The same name again, in other letters and blanks: refused before anything is written.
        f->txt_n_eng_nm->clear();
        QTest::keyClicks(f->txt_n_eng_nm, " second FIRM");
        dialogs.clear();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?", "Sorry Duplicate Entry"}));
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 2);
        QCOMPARE(ui::seam().programs_ended, 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tin");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");   // message box ("Error: ...") or Notice window text
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank title") << "   " << "29123" << true << "Error: Enter Firm Title" << "txt_kst";
        QTest::newRow("empty TIN") << "T" << "" << true << "Error: Enter TIN" << "txt_tin";
        QTest::newRow("TIN of another state") << "T" << "30123" << true << "First Two Digits of TIN Must be 29" << "";
        QTest::newRow("TIN with a leading blank") << "T" << " 29123" << true << "First Two Digits of TIN Must be 29" << "";
        QTest::newRow("No in the confirmation") << "T" << "29" << false << "Are You Sure to Save These Details?" << "";
    }
    void refusals()
    {
        QFETCH(QString, title);
        QFETCH(QString, tin);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto* f = open_form();
        fill(f, "Any Firm", tin);
        f->txt_kst->setText(title);
        answer_yes = yes;
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QStringList seen = shown_messages() + dialogs;
        QCOMPARE(seen, QStringList({message}));
        if (focus == "txt_kst") QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_kst));
        if (focus == "txt_tin") QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_tin));
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 0);
        QCOMPARE(f->txt_n_eng_nm->text(), QString("Any Firm"));  // the entries stay
        QVERIFY(!forms::find<frm_trnct_yr>());
        QCOMPARE(ui::seam().programs_ended, 0);
    }

    // A failure in the middle of the seeding leaves no firm and no seeded row; once the
    // cause is gone, the same save goes through with the first firm's ids.
    void failed_seeding_leaves_nothing()
    {
        c().exec("DROP TABLE sub_group_master");  // the last step of the seeding
        auto* f = open_form();
        fill(f, "Shree Lakshmi Traders");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbCritical));
        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?"}));
        QVERIFY(!forms::find<frm_trnct_yr>());
        for (const char* table : {"firm_master", "head_master", "group_master", "item_group_master", "item_master",
                                  "tds_rate_master", "login", "loginn"})
            QCOMPARE(count(QString("SELECT count(*) FROM %1").arg(table)), 0);
        QCOMPARE(ui::seam().programs_ended, 0);

        schema::create_base_schema(c());
        ui::seam().shown.clear();
        dialogs.clear();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QVERIFY2(ui::seam().shown.empty(), qPrintable(shown_messages().join("\n")));
        QCOMPARE(c().scalar("SELECT fid FROM firm_master").toLongLong(), 1);
        QCOMPARE(count("SELECT count(*) FROM group_master"), 23);
        QCOMPARE(group_id_by_name(session_books(), "Sundry Debtors"), group_ids::sundry_debtors);
        QCOMPARE(group_id_by_name(session_books(), "Non Grouped Accounts(Debit)"), group_ids::non_grouped_debit);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = 1"), 23);
    }

    void first_firm_without_password_setting()
    {
        fresh_database("[LOGIN]\r\nFIRST_USER=a\r\n");
        auto* f = open_form();
        fill(f, "Shree Lakshmi Traders");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QVERIFY(ui::seam().last()->text.contains("LOGIN/FIRST_PASSWORD"));
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 0);
        QCOMPARE(count("SELECT count(*) FROM head_master"), 0);
    }

    // Item groups already present: none is added, the accounts follow the stored groups
    // and the items take the ids of the groups they name.
    void first_firm_with_stored_item_groups()
    {
        const qint64 nut = c().insert("INSERT INTO item_group_master (it_grp_nm) VALUES (?)", {"Ground Nut"}, "it_grp_id");
        const qint64 chilli = c().insert("INSERT INTO item_group_master (it_grp_nm) VALUES (?)", {"Dry Chillies"}, "it_grp_id");
        const FirmSaveResult r = create_firm(session_books(), {{"fnm", "O'Brien & Sons"}, {"kfnm", "K"}, {"st", "Karnataka"}});
        QVERIFY(!r.duplicate);
        QVERIFY(r.first_firm);
        QCOMPARE(r.fid, 1);
        QCOMPARE(count("SELECT count(*) FROM item_group_master"), 2);
        QStringList names;
        for (const db::Row& row : c().query("SELECT hd_nm FROM head_master ORDER BY hd_id LIMIT 3")) names << row.text("hd_nm");
        QCOMPARE(names, QStringList({"Ground Nut Purchase And Sales A/c", "Dry Chillies Purchase And Sales A/c", "VAT Account"}));
        QCOMPARE(count("SELECT count(*) FROM head_master"), 20);
        QCOMPARE(c().scalar("SELECT grp_id FROM item_master WHERE it_nm = ?", {"Dry Chillies"}).toLongLong(), chilli);
        QCOMPARE(c().scalar("SELECT grp_id FROM item_master WHERE it_nm = ?", {"Ground Nut"}).toLongLong(), nut);
        QVERIFY(c().scalar("SELECT grp_id FROM item_master WHERE it_nm = ?", {"Cotton"}).isNull());
        QVERIFY(firm_name_exists(session_books(), " o'brien & sons "));
        QVERIFY(create_firm(session_books(), {{"fnm", "O'BRIEN & SONS"}}).duplicate);
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 1);
    }

    void field_keys()
    {
        auto* f = open_form();
        QTest::keyClicks(f->txt_nm, "K");
        QTest::keyClicks(f->txt_n_eng_nm, "Firm");
        f->txt_pls->setFocus();
        QTest::keyClick(f->txt_pls, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Error: Enter Firm Title"}));
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_kst));

        const struct { QLineEdit* from; int key; QWidget* to; } moves[] = {
            {f->txt_shr, Qt::Key_Return, f->txt_nm},
            {f->txt_shr, Qt::Key_Down, f->txt_nm},
            {f->txt_nm, Qt::Key_Up, f->txt_shr},
            {f->txt_tin, Qt::Key_Up, f->txt_nm},
            {f->txt_tin, Qt::Key_Down, f->txt_ph},
            {f->txt_tin, Qt::Key_Return, f->txt_bnk_nm[0]},
            {f->txt_ph, Qt::Key_Return, f->txt_mob},
            // Mobile, e-mail and the bank boxes move on like the others.
            {f->txt_mob, Qt::Key_Return, f->txt_e_ml},
            {f->txt_e_ml, Qt::Key_Return, f->txt_cst},
            {f->txt_bnk_if[1], Qt::Key_Return, f->txt_bnk_ac[1]},
            {f->txt_bnk_ac[3], Qt::Key_Return, f->Command1},
            {f->txt_pan, Qt::Key_Return, f->txt_tin},
        };
        for (const auto& m : moves) {
            m.from->setFocus();
            QTest::keyClick(m.from, Qt::Key(m.key));
            QCOMPARE(f->focusWidget(), static_cast<QWidget*>(m.to));
        }

        // An empty Kannada name: Down moves on, Enter stays and says why.
        f->txt_nm->clear();
        ui::seam().shown.clear();
        f->txt_nm->setFocus();
        QTest::keyClick(f->txt_nm, Qt::Key_Down);
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_n_eng_nm));
        QVERIFY(ui::seam().shown.empty());
        f->txt_nm->setFocus();
        QTest::keyClick(f->txt_nm, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Error: Enter Firm Name In Kannada"}));
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_nm));
        // Enter in State with everything before it filled moves on.
        QTest::keyClicks(f->txt_nm, "K");
        for (QLineEdit* b : {f->txt_kst, f->txt_add, f->txt_pls, f->txt_dist}) b->setText("x");
        f->txt_state->setFocus();
        QTest::keyClick(f->txt_state, Qt::Key_Return);
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_ph));

        // Esc ends the program, whatever came before.
        QCOMPARE(ui::seam().programs_ended, 0);
        QTest::keyClick(f->txt_ph, Qt::Key_Escape);
        QCOMPARE(ui::seam().programs_ended, 1);
        QVERIFY(!forms::find<frm_shop>());
    }
};

QTEST_MAIN(TstNewFirm)
#include "tst_new_firm.moc"
