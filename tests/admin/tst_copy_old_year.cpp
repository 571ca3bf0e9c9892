/*
 * Fills an empty current-year database from the previous year's and compares the result table by
 * table. Some tests press the button on the shop window, others call copy_old_year() directly to
 * read its result. Firms come over first in importance: accounts find their new firm through
 * old_fid and their group by name, since ids differ between the databases. Both databases are
 * wiped before each test, and the previous year's is created only after the first test has run
 * without it. Refusals and failures are checked by counting rows, because the copy must be
 * complete or leave no trace.
 */
#include "screens/admin/frm_shop.h"
#include "engine/admin/mdl_copy_old_year.h"
#include "engine/admin/mdl_default_rates.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_password.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_base.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QLineEdit>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

// A new year's database filled from the previous year's: the default charge rates of each
// copied firm, the masters and their links, the refusals, and all-or-nothing.
class TstCopyOldYear : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Stays true once set: the previous-year database is made a single time and then just emptied
    // between tests.
    bool have_old = false;
    // The copy closes the previous-year connection when it is done: reach it afresh.
    db::Connection& old_year() { return old_db(); }

    db::Connection& c() { return fx->db(); }
    // Also used below to read a single number from a row, not just for counting.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // Shared by wipe() and by the check that a failed copy left nothing. A table missing from this
    // list would carry rows from test to test and escape that check.
    static QStringList tables()
    {
        return {"firm_master", "head_master", "item_master", "group_master", "user_master", "login", "loginn",
                "vrt_master", "trantype", "purpose_master", "sub_group_master", "trnct_master", "rate_master"};
    }
    void wipe(db::Connection& d)
    {
        for (const QString& t : tables()) d.exec("DELETE FROM " + t);
    }
    // Takes the operator's path: F2 in the text box first, then the button. The form is returned
    // so that the caller can look at its frame and progress bar or press the button again.
    frm_shop* click_copy()
    {
        auto* f = forms::get<frm_shop>();
        f->show_modeless();
        QTest::keyClick(f->txt_shr, Qt::Key_F2);
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        return f;
    }
    qint64 new_fid(qint64 old_fid)
    {
        return c().scalar("SELECT fid FROM firm_master WHERE old_fid = ?", {old_fid}).toLongLong();
    }
    // A column name cannot be a bound parameter, so it is joined into the SQL while the account
    // name is bound. The QVariant keeps NULL distinct from 0, which the group checks rely on.
    QVariant head(const QString& name, const QString& column)
    {
        return c().scalar("SELECT " + column + " FROM head_master WHERE hd_nm = ?", {name});
    }
    qint64 group(const QString& name) { return group_id_by_name(session_books(), name); }

    // A previous year of two firms with their masters; ids as an older database left them.
    void seed_previous_year()
    {
        db::Connection& o = old_year();
        o.insert_row("trnct_master", {{"yr_id", 1}, {"yr_fr", QDate(2017, 4, 1)}, {"yr_to", QDate(2018, 3, 31)}});
        // The later of two periods. The new year must follow this one and so start on 1 April
        // 2019, not in 2018.
        o.insert_row("trnct_master", {{"yr_id", 2}, {"yr_fr", QDate(2018, 4, 1)}, {"yr_to", QDate(2019, 3, 31)}});
        // Includes gstn and is_tds, which the copy must leave unset, and an old_fid of 1, which
        // must give way to this row's own id 5.
        o.insert_row("firm_master", {{"fid", 5}, {"fnm", "Alpha Traders"}, {"kfnm", "Alpha K"}, {"prt_voch", 1},
                                     {"pw", "gateway"}, {"fcd", "AT"}, {"gstn", "29ABCDE"}, {"is_tds", 1},
                                     {"pls", "Byadgi"}, {"tan", "TAN5"}, {"old_fid", 1}});
        // Has almost no optional columns, for the path where there is little to carry over.
        o.insert_row("firm_master", {{"fid", 7}, {"fnm", "Beta Agencies"}, {"tin", "29777"}});
        // The stock is not set here, so the copy has a NULL to keep; the second item has a stock
        // and a link to this one.
        o.insert_row("item_master", {{"it_id", 1}, {"it_nm", "Cotton"}, {"vat", Money(5)}, {"grp_id", 9}});
        o.insert_row("item_master", {{"it_id", 2}, {"it_nm", "Dry Chillies"}, {"stk", 12.5}, {"main_it_id", 1},
                                     {"tax_rt", Money(4)}});
        // Two are standard names, and Sundry Debtors sits at 40, away from its fixed id. The other
        // three names are not standard and must be added under new ids.
        const struct { int gid; const char* name; } groups[] = {
            {2, "Bank OCC A/C"}, {21, "Sundry Creditors"}, {25, "Zed Group"}, {29, "Yak Group"}, {40, "Sundry Debtors"}};
        for (const auto& gr : groups) o.insert_row("group_master", {{"gid", gr.gid}, {"gnm", gr.name}, {"pandl", 1}});
        struct H { int id; std::optional<int> fid; const char* name; std::optional<int> gr; };
        // Covers the ways an account can be placed: a group of 0, no group, standard groups and
        // others. Firm 99 does not exist and "Nobody" has no firm, so two of the nine accounts
        // have nowhere to go.
        const H heads[] = {{11, 5, "Ramesh", 21}, {12, 7, "Suresh", 0},      {13, 7, "No Group", std::nullopt},
                           {14, 5, "Zed Acct", 25}, {15, 5, "Yak Acct", 29}, {16, 7, "Debtor", 40},
                           {17, 99, "Orphan", 21}, {18, std::nullopt, "Nobody", 21}, {19, 5, "Occ Acct", 2}};
        // The same extra values on each account: ln_no and prct must come over, gstn must not.
        for (const H& h : heads)
            o.insert_row("head_master", {{"hd_id", h.id}, {"fid", h.fid}, {"hd_nm", h.name}, {"gr_id", h.gr},
                                         {"pls", "Byadgi"}, {"gstn", "G"}, {"ln_no", 3}, {"prct", Money(2)}});
        o.insert_row("login", {{"p_w", "stored-as-it-was"}, {"tp", 1}});
        o.insert_row("loginn", {{"u_nm", "x"}, {"p_w", "y"}});
        o.insert_row("vrt_master", {{"vrt_nm", "Byadgi Dabbi"}});
        o.insert_row("trantype", {{"disc", "Local Sale"}, {"code", "LS"}});
        o.insert_row("purpose_master", {{"disc", "Resale"}, {"code", 3}});
        // The right "pur" is an explicit NULL, to show that it is not turned into 0.
        o.insert_row("user_master", {{"u_id", 4}, {"nm", "Clerk"}, {"unm", "clerk"}, {"pw", "h"}, {"tp", 2},
                                     {"party", 1}, {"pur", db::Param()}});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>(false);
        YB_REQUIRE_FIXTURE(*fx);
        // Names the installation's default user, expected later when the previous year has no
        // user-name row to copy.
        fx->write_ini("[LOGIN]\r\nFIRST_USER=a\r\n");
    }
    // Also called as a plain function inside refusals(), to start each pass with empty databases
    // and a fresh seam.
    void init()
    {
        forms::unload_all();
        ui::seam().reset();
        wipe(c());
        // Every case after the first has a previous-year database.
        if (!have_old && QByteArray(QTest::currentTestFunction()) != "no_previous_year_database") {
            fx->make_previous_year();
            have_old = true;
        }
        // Without this condition the first test would reach for a database that does not exist
        // yet.
        if (have_old) wipe(old_year());
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    // Before any previous-year database exists.
    void no_previous_year_database()
    {
        click_copy();
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": No Data Found.     "}));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 0);
        QCOMPARE(ui::seam().programs_ended, 0);
        // The frame is hidden again after the refusal, so the window is not left looking busy.
        QVERIFY(forms::find<frm_shop>()->Frame3->isHidden());
    }

    // One row per firm, replaced when seeded again, dated the first day of the year with its
    // month and year; every item's VAT and CST become 2.
    void default_rates()
    {
        const qint64 a = fx->add_firm("A", "Byadgi", false);
        const qint64 b = fx->add_firm("B", "Byadgi", false);
        c().insert_row("item_master", {{"it_nm", "Cotton"}, {"vat", Money(5)}, {"cst", Money(1)}});
        // The second date runs over the rows of the first pass, so a count of 1 shows replacement
        // across years as well as within one.
        for (const QDate& from : {QDate(2017, 4, 1), QDate(2021, 4, 1)}) {
            // Firm a goes through the overload taking a connection, firm and date; firm b goes
            // through the one taking Books, twice, to show that repeating it adds no row.
            seed_default_rates(c(), a, from);
            const Books books{c(), b, 0, from};
            seed_default_rates(books);
            seed_default_rates(books);
            QCOMPARE(count("SELECT count(*) FROM rate_master WHERE fid = ?", {a}), 1);
            QCOMPARE(count("SELECT count(*) FROM rate_master WHERE fid = ?", {b}), 1);
            const auto r = c().first("SELECT * FROM rate_master WHERE fid = ?", {b});
            QCOMPARE(r->date("tr_dt"), from);
            QCOMPARE(r->i64("mnth"), 4);
            QCOMPARE(r->i64("yr"), from.year());
            QCOMPARE(r->i64("it_id"), 3);
            // from_units takes the stored integer at ten thousand to 1, so 15000 is 1.50 and 12500
            // is 1.25.
            const struct { const char* col; Money v; } expected[] = {
                {"bagfhml", Money(4)}, {"bagkhml", Money(4)}, {"bagpkng", Money(5)}, {"anfhml", Money(0)},
                {"plstpkng", Money(0)}, {"bagfwtf", Money(0)}, {"cmn", Money(2)}, {"vat", Money(2)},
                {"tds", Money(10)}, {"cess", Money::from_units(15000)}, {"wtf", Money::from_units(12500)},
                {"asf", Money(0)}, {"adv_rt", Money(3)}, {"perbg", Money(1)}, {"unld", Money(0)}, {"rnd_to", Money(0)}};
            for (const auto& e : expected) QCOMPARE(r->money(e.col), e.v);
        }
        // The item started at 5 and 1; both rates are overwritten, whichever firm was being
        // seeded.
        QCOMPARE(Money::from_db(c().scalar("SELECT vat FROM item_master")), Money(2));
        QCOMPARE(Money::from_db(c().scalar("SELECT cst FROM item_master")), Money(2));
    }

    void copies_the_previous_year()
    {
        seed_previous_year();
        auto* f = click_copy();
        // Success shows no message. If there is one, its text becomes the failure report.
        QVERIFY2(ui::seam().shown.empty(), qPrintable(shown_messages().join("\n")));
        QCOMPARE(ui::seam().programs_ended, 1);
        QVERIFY(f->Frame3->isHidden());
        QCOMPARE(f->ProgressBar1->value(), 4);

        // Firms: linked to their old ids, "when set" columns only, options left unset.
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 2);
        const qint64 alpha = new_fid(5), beta = new_fid(7);
        // Firms are added in the order of their old ids, so 7 gets a higher new id than 5.
        QVERIFY(alpha > 0 && beta > alpha);
        const auto a = c().first("SELECT * FROM firm_master WHERE fid = ?", {alpha});
        QCOMPARE(a->text("fnm"), QString("Alpha Traders"));
        QCOMPARE(a->text("kfnm"), QString("Alpha K"));
        QCOMPARE(a->text("tan"), QString("TAN5"));
        QCOMPARE(a->text("pw"), QString("gateway"));
        QCOMPARE(a->text("fcd"), QString("AT"));
        QCOMPARE(a->i64("prt_voch"), 1);
        QCOMPARE(a->i64("old"), 1);
        // Alpha had no tin to begin with, while gstn and is_tds did have values and are
        // deliberately expected to be missing.
        QVERIFY(a->is_null("tin"));
        QVERIFY(a->is_null("gstn"));
        QVERIFY(a->is_null("is_tds"));
        // The session ends up on the firm copied last.
        QCOMPARE(session().current_fid, beta);

        // Each firm has its default rates, dated the year after the previous one.
        QCOMPARE(count("SELECT count(*) FROM rate_master"), 2);
        for (qint64 fid : {alpha, beta}) {
            const auto r = c().first("SELECT tr_dt, mnth, yr FROM rate_master WHERE fid = ?", {fid});
            QVERIFY(r);
            // The latest old period ends on 31 March 2019, so the rates begin the day after.
            QCOMPARE(r->date("tr_dt"), QDate(2019, 4, 1));
            QCOMPARE(r->i64("mnth"), 4);
            QCOMPARE(r->i64("yr"), 2019);
        }
        // The old periods are not copied; the table holds just the new year that follows them, and
        // the session takes the same dates.
        QCOMPARE(count("SELECT count(*) FROM trnct_master"), 1);
        const auto y = c().first("SELECT * FROM trnct_master");
        QCOMPARE(y->date("yr_fr"), QDate(2019, 4, 1));
        QCOMPARE(y->date("yr_to"), QDate(2020, 3, 31));
        QCOMPARE(session().year_from, QDate(2019, 4, 1));
        QCOMPARE(session().year_to, QDate(2020, 3, 31));

        // Items keep their own VAT (the rates were seeded before them); NULLs stay unset.
        QCOMPARE(count("SELECT count(*) FROM item_master"), 2);
        const auto cotton = c().first("SELECT * FROM item_master WHERE it_nm = ?", {"Cotton"});
        QCOMPARE(cotton->money("vat"), Money(5));
        QVERIFY(cotton->is_null("stk"));
        // grp_id and main_it_id keep their old numbers; unlike an account's group they are not
        // looked up by name.
        QCOMPARE(cotton->i64("grp_id"), 9);
        const auto chilli = c().first("SELECT * FROM item_master WHERE it_nm = ?", {"Dry Chillies"});
        QCOMPARE(chilli->dbl("stk"), 12.5);
        QCOMPARE(chilli->i64("main_it_id"), 1);
        QCOMPARE(chilli->money("tax_rt"), Money(4));

        // Accounts follow their firm and their group by name; the unplaced are left out.
        QCOMPARE(count("SELECT count(*) FROM head_master"), 7);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm IN ('Orphan', 'Nobody')"), 0);
        QCOMPARE(head("Ramesh", "fid").toLongLong(), alpha);
        QCOMPARE(head("Suresh", "fid").toLongLong(), beta);
        QCOMPARE(head("Ramesh", "old_hid").toLongLong(), 11);
        QCOMPARE(head("Ramesh", "pls").toString(), QString("Byadgi"));
        QCOMPARE(head("Ramesh", "ln_no").toLongLong(), 3);
        QCOMPARE(Money::from_db(head("Ramesh", "prct")), Money(2));
        QVERIFY(head("Ramesh", "gstn").isNull());
        // Suresh's group 0 becomes "Others". Debtor moves from 40 to the standard Sundry Debtors,
        // and Occ Acct follows its group to a new id.
        const struct { const char* account; const char* group; } placed[] = {
            {"Ramesh", "Sundry Creditors"}, {"Suresh", "Others"}, {"Zed Acct", "Zed Group"},
            {"Yak Acct", "Yak Group"}, {"Debtor", "Sundry Debtors"}, {"Occ Acct", "Bank OCC A/C"}};
        for (const auto& p : placed) {
            // Checked before the comparison because an unset gr_id reads as 0 and would match a
            // failed lookup that also gave 0.
            QVERIFY2(group(p.group) > 0, p.group);
            QCOMPARE(head(p.account, "gr_id").toLongLong(), group(p.group));
        }
        // A NULL group stays NULL, whereas a group of 0 was sent to "Others" above.
        QVERIFY(head("No Group", "gr_id").isNull());

        // Groups: the standard ones at their fixed ids, then the previous year's other names.
        QCOMPARE(count("SELECT count(*) FROM group_master"), 26);
        QCOMPARE(group("Sundry Creditors"), group_ids::sundry_creditors);
        QCOMPARE(group("Sundry Debtors"), group_ids::sundry_debtors);
        QCOMPARE(group("Provision(Receivable)"), 28);
        // These numbers stay unused, so Bank OCC A/C, which had id 2 last year, has moved.
        QCOMPARE(count("SELECT count(*) FROM group_master WHERE gid IN (2, 4, 11, 12, 13)"), 0);
        // Added groups are numbered after 28. Zed's old id of 25 is not reused, but the order of
        // the two old ids is kept.
        QVERIFY(group("Zed Group") > 28 && group("Yak Group") > group("Zed Group"));
        // The old row at 40 is merged into the standard group and not added beside it.
        QCOMPARE(count("SELECT count(*) FROM group_master WHERE gnm = ?", {"Sundry Debtors"}), 1);

        // Sign-in rows and code lists as they were; users with their rights, NULLs too.
        QCOMPARE(c().scalar("SELECT p_w FROM login").toString(), QString("stored-as-it-was"));
        QCOMPARE(count("SELECT tp FROM login"), 1);
        QCOMPARE(count("SELECT count(*) FROM loginn WHERE u_nm = 'x' AND p_w = 'y'"), 1);
        QCOMPARE(count("SELECT count(*) FROM loginn"), 1);
        QCOMPARE(c().scalar("SELECT vrt_nm FROM vrt_master").toString(), QString("Byadgi Dabbi"));
        QCOMPARE(c().scalar("SELECT code FROM trantype WHERE disc = 'Local Sale'").toString(), QString("LS"));
        QCOMPARE(count("SELECT code FROM purpose_master WHERE disc = 'Resale'"), 3);
        const auto u = c().first("SELECT * FROM user_master");
        QCOMPARE(u->text("unm"), QString("clerk"));
        QCOMPARE(u->i64("party"), 1);
        QVERIFY(u->is_null("pur"));
        // The previous year was given no sub-group, so this one row comes from the copy itself.
        QCOMPARE(count("SELECT count(*) FROM sub_group_master"), 1);
        QCOMPARE(c().scalar("SELECT sub_gnm FROM sub_group_master").toString(), QString("Parties"));

        // A second run would duplicate everything: refused, nothing written.
        ui::seam().shown.clear();
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->title, QString("Sorry"));
        QCOMPARE(ui::seam().last()->text, copy_old_year_refusal_text(CopyOldYearOutcome::not_empty));
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 2);
        QCOMPARE(count("SELECT count(*) FROM head_master"), 7);
        QCOMPARE(ui::seam().programs_ended, 1);
    }

    // No previous-year firm: no account has a firm to go to; the rest is still copied. A
    // year already stored is kept; the user-name row is the installation's default.
    void previous_year_without_firms()
    {
        old_year().insert_row("trnct_master", {{"yr_fr", QDate(2018, 4, 1)}, {"yr_to", QDate(2019, 3, 31)}});
        old_year().insert_row("item_master", {{"it_nm", "Kapas"}});
        old_year().insert_row("head_master", {{"fid", 1}, {"hd_nm", "Lonely"}});
        // The year that would follow is already there. A stored period alone does not make the
        // database count as filled, and it must not be added twice.
        c().insert_row("trnct_master", {{"yr_fr", QDate(2019, 4, 1)}, {"yr_to", QDate(2020, 3, 31)}});
        // Called without the window in order to read the counts in the result.
        const CopyOldYearResult r = copy_old_year(c(), &old_year());
        QCOMPARE(int(r.outcome), int(CopyOldYearOutcome::copied));
        QCOMPARE(r.firms, 0);
        QCOMPARE(r.accounts_skipped, 1);
        QVERIFY(!r.year_added);
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 0);
        QCOMPARE(count("SELECT count(*) FROM rate_master"), 0);
        QCOMPARE(count("SELECT count(*) FROM head_master"), 0);
        QCOMPARE(count("SELECT count(*) FROM item_master"), 1);
        QCOMPARE(count("SELECT count(*) FROM login"), 0);
        QCOMPARE(count("SELECT count(*) FROM trnct_master"), 1);
        // The standard groups alone, since the previous year has none to add.
        QCOMPARE(count("SELECT count(*) FROM group_master"), 23);
        const auto user = c().first("SELECT u_nm, p_w FROM loginn");
        QVERIFY(user);
        QCOMPARE(user->text("u_nm"), QString("a"));
        // Checked through verify_password and not by comparing text, so the test does not depend
        // on how the password is stored. The default password equals the user name.
        QVERIFY(verify_password("a", user->text("p_w")));
    }

    void refusals()
    {
        // The previous year holds no financial year to follow.
        old_year().insert_row("firm_master", {{"fnm", "Alpha"}});
        click_copy();
        QCOMPARE(shown_messages(), QStringList({"Sorry: " + copy_old_year_refusal_text(CopyOldYearOutcome::no_previous_period)}));
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 0);

        // This year's database already has a firm (or any master): nothing is copied.
        old_year().insert_row("trnct_master", {{"yr_fr", QDate(2018, 4, 1)}, {"yr_to", QDate(2019, 3, 31)}});
        for (const char* table : {"firm_master", "item_master", "group_master"}) {
            // Empties both databases again, so each pass has a single table filled and the refusal
            // can be traced to that table. The previous year's rows have to be inserted anew
            // afterwards.
            init();
            old_year().insert_row("trnct_master", {{"yr_fr", QDate(2018, 4, 1)}, {"yr_to", QDate(2019, 3, 31)}});
            old_year().insert_row("firm_master", {{"fnm", "Alpha"}});
            // Each of the three tables keeps its name in a different column.
            const QString column = QString(table) == "firm_master" ? "fnm" : QString(table) == "item_master" ? "it_nm" : "gnm";
            c().insert_row(table, {{column, "Already Here"}});
            const CopyOldYearResult r = copy_old_year(c(), &old_year());
            QCOMPARE(int(r.outcome), int(CopyOldYearOutcome::not_empty));
            // Searches by name because in the first pass firm_master already holds a row of its
            // own.
            QCOMPARE(count("SELECT count(*) FROM firm_master WHERE fnm = 'Alpha'"), 0);
            QCOMPARE(count("SELECT count(*) FROM rate_master"), 0);
        }
    }

    // A failure late in the copy leaves the current database as it was.
    void failure_leaves_nothing()
    {
        seed_previous_year();
        // Makes the copy fail at the sub-group table, after other tables have been written, so the
        // zero counts below prove a rollback.
        c().exec("DROP TABLE sub_group_master");
        click_copy();
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbCritical));
        QCOMPARE(ui::seam().programs_ended, 0);
        for (const QString& t : tables())
            if (t != "sub_group_master") QCOMPARE(count("SELECT count(*) FROM " + t), 0);
        // Brings the dropped table back. The retry needs it, and so does wipe(), which deletes
        // from each table in the list.
        schema::create_base_schema(c());

        // With the cause gone the same click copies everything.
        ui::seam().shown.clear();
        // Pressed on the window that showed the error, which proves the failure left it usable.
        QTest::mouseClick(forms::find<frm_shop>()->Command2, Qt::LeftButton);
        QVERIFY2(ui::seam().shown.empty(), qPrintable(shown_messages().join("\n")));
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 2);
        QCOMPARE(group("Others"), group_ids::others);
        // The failed attempt left this at 0, so the 1 belongs to the retry.
        QCOMPARE(ui::seam().programs_ended, 1);
    }
};

QTEST_MAIN(TstCopyOldYear)
#include "tst_copy_old_year.moc"
