/*
 * Runs the carry-forward of last year's closing balances between two live databases, this year's
 * reached by c() and last year's by old(). A Get first adds the accounts opened since the yearly
 * copy, then lists the balances; a Save turns that list into opening rows dated the day before the
 * year starts. Accounts are matched across the databases by old_hid and firms by old_fid. The
 * first test needs the previous year's database to be absent and creates it at its end, so the
 * order of the test slots matters. Before each later test both databases are seeded afresh.
 */
#include "screens/admin/frm_get_from_old.h"
#include "engine/admin/mdl_carry_forward.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/refused_inserts.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The year's carry-forward over two databases: the accounts last year opened after the
// copy, the closing balances up to this year's first date, and their replacing the
// opening day's rows.
class TstCarryForward : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The firm's id in last year's database. This year's firm row points to it through old_fid,
    // and the two ids need not be equal.
    static constexpr qint64 kOldFirm = 5;
    // Ids in this year's database, set again by init() because the rows are created anew for each
    // test.
    qint64 ramesh = 0, suresh = 0, yak_group = 0;

    db::Connection& c() { return fx->db(); }
    db::Connection& old() { return old_db(); }
    // Takes the session's books and the same books switched to the old connection. The engine gets
    // a pointer to a local, which lives just long enough for the call.
    carry_forward::GetResult get_last_year()
    {
        const Books b = session_books();
        const Books last_year = b.on(old());
        return carry_forward::get_last_year(b, &last_year);
    }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    // A previous-year row written as last year's journal writer wrote it.
    void old_row(qint64 hd_id, const QDate& date, const char* signed_amount)
    {
        // One line without a counter-entry, as the single-sided balance rule allows. The sign
        // picks the side: "1500" becomes a credit of 1500 and "-7.5" a debit of 7.50.
        posting::Posting p;
        p.fid = kOldFirm;
        p.date = date;
        p.entr_tp = 1;
        p.voucher = posting::VoucherId::none;
        p.balance = posting::Balance::single_sided_cash;
        p.lines = {posting::Line::by_sign(hd_id, Money::from_text(signed_amount))};
        posting::post(session_books().on(old()), p);
    }

    // Last year: two accounts this year's copy brought over (11, 12), one below them it
    // did not (9), and three opened after the copy (13 to 15).
    void seed_old_year()
    {
        // The previous year's database is created once and outlives each test, so its rows are
        // cleared before seeding.
        for (const char* t : {"head_master", "cash_book", "group_master"}) old().exec(QString("DELETE FROM ") + t);
        // Yak Group exists this year too, but under another id; Zed Group has no counterpart this
        // year. The two cover both outcomes of matching a group by name.
        old().insert_row("group_master", {{"gid", 29}, {"gnm", "Yak Group"}});
        old().insert_row("group_master", {{"gid", 30}, {"gnm", "Zed Group"}});
        struct H { int id; const char* name; std::optional<int> gr; };
        // With 11 and 12 already linked, the largest old id is 12, so 9 falls below the limit and
        // 13 to 16 lie above it. Account 16 has no group at all and must arrive without one.
        for (const H& h : {H{9, "Below", 22}, H{11, "Ramesh", 21}, H{12, "Suresh", 22}, H{13, "New Provision", 28},
                           H{14, "New Yak", 29}, H{15, "New Zed", 30}, H{16, "New No Group", std::nullopt}})
            old().insert_row("head_master", {{"hd_id", h.id}, {"fid", kOldFirm}, {"hd_nm", h.name}, {"gr_id", h.gr},
                                             {"pls", "Byadgi"}, {"tp", 1}});
        // Gives one account a dealer type, a bank code and a NULL place, to show that values are
        // carried and that NULL stays NULL.
        old().exec("UPDATE head_master SET dlr_type = 2, ifsc = 'SBIN0001', pls = NULL WHERE hd_id = 13");
        // Its id 20 is above the limit, so the firm id is what must keep it out.
        old().insert_row("head_master", {{"hd_id", 20}, {"fid", 7}, {"hd_nm", "Other Firm's"}});
        old_row(11, QDate(2017, 1, 10), "1500");
        old_row(12, QDate(2016, 6, 1), "-7.5");
        old_row(13, QDate(2017, 3, 10), "100");
        // The year's first date still counts and the day after does not: account 13 closes at 100
        // + 40 = 140, without the 25.
        old_row(13, QDate(2017, 4, 1), "40");
        old_row(13, QDate(2017, 4, 2), "25");
        // 60 and -60 cancel out, so account 14 is added as an account but has no balance to list.
        old_row(14, QDate(2016, 5, 1), "60");
        old_row(14, QDate(2016, 5, 2), "-60");
        // Account 9 has a balance but no account this year, which is the case Save has to report
        // by name.
        old_row(9, QDate(2016, 8, 1), "-30");
    }

    frm_get_from_old* open_form()
    {
        auto* f = forms::get<frm_get_from_old>();
        f->show_modeless();
        return f;
    }
    // Reads seven columns, two more than have a heading checked below; column 5 carries the old
    // account id.
    QStringList grid_row(Grid* g, int r)
    {
        QStringList cells;
        for (int col = 0; col < 7; ++col) cells << g->text_matrix(r, col);
        return cells;
    }
    // Flattens the rows of 31 March 2017 into text sorted by account name, so that a whole set can
    // be compared at once. A NULL side prints as "-", which keeps it apart from a stored zero.
    QStringList opening_rows()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit, b.entr_tp, b.prt, b.q_id FROM cash_book b "
                                          "JOIN head_master h ON h.hd_id = b.hd_id WHERE b.fid = ? AND b.tr_dt = ? "
                                          "ORDER BY h.hd_nm",
                                          {fx->fid, QDate(2017, 3, 31)}))
            out << QString("%1 %2 %3 %4 %5 %6")
                       .arg(r.text("hd_nm"), r.is_null("credit") ? "-" : r.money("credit").to_string(),
                            r.is_null("debit") ? "-" : r.money("debit").to_string(), r.text("entr_tp"), r.text("prt"),
                            r.is_null("q_id") ? "no voucher" : "voucher");
        return out;
    }
private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // Set once for the whole run; a test that clears this link has to put it back.
        c().exec("UPDATE firm_master SET old_fid = ? WHERE fid = ?", {kOldFirm, fx->fid});
        session().current_yr_id = fx->yr_id;
    }
    void init()
    {
        forms::unload_all();
        seed::begin_test(fx->fid);
        c().exec("DELETE FROM group_master");
        // The id is generated by the database, so the tests compare with this variable and not
        // with a fixed number.
        yak_group = c().insert_row("group_master", {{"gnm", "Yak Group"}}, "gid");
        // These two links set the limit for a Get: accounts with an old id above 12 count as new.
        ramesh = seed::account("Ramesh", 1, 21, "Byadgi", {{"old_hid", 11}});
        suresh = seed::account("Suresh", 1, 22, "Byadgi", {{"old_hid", 12}});
        // In the first test there is no previous-year database to seed.
        if (QByteArray(QTest::currentTestFunction()) != "no_previous_year") seed_old_year();
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    // Before the previous year's database exists: Get says so and changes nothing.
    void no_previous_year()
    {
        auto* f = open_form();
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({"Sorry: No Previous Year Data Found.     "}));
        // The two accounts are those init() made, so the refused Get added none.
        QCOMPARE(count("SELECT count(*) FROM head_master"), 2);
        QVERIFY(f->Label1->isHidden());
        // Created here for the tests that follow; Qt Test runs the slots in the order they are
        // declared.
        fx->make_previous_year();
    }

    // Only the old firm's accounts above the largest old id come over, in one go, with
    // their old id and dealer type; a standard group stays, another follows its name.
    void get_adds_later_accounts_once()
    {
        const carry_forward::GetResult first = get_last_year();
        QCOMPARE(first.outcome, carry_forward::GetOutcome::listed);
        // Accounts 13, 14, 15 and 16.
        QCOMPARE(first.accounts_added, 4);
        QStringList added;
        for (const db::Row& r : c().query("SELECT hd_nm, old_hid, gr_id, dlr_type, ifsc, pls, fid FROM head_master "
                                          "WHERE old_hid > 12 ORDER BY old_hid"))
            added << QString("%1 %2 %3 %4 %5 %6 %7")
                         .arg(r.text("hd_nm"), r.text("old_hid"), r.is_null("gr_id") ? "none" : r.text("gr_id"),
                              r.text("dlr_type"), r.text("ifsc"), r.is_null("pls") ? "null" : r.text("pls"))
                         .arg(r.i64("fid") == fx->fid ? 1 : 0);
        // Group 28 keeps its number, Yak's 29 becomes this year's id for that name, and 30, with
        // no match, becomes 24. The three blanks in a row stand around an empty dealer type and an
        // empty bank code. The final 1 says the account belongs to this year's firm.
        QCOMPARE(added, QStringList({"New Provision 13 28 2 SBIN0001 null 1",
                                     QString("New Yak 14 %1   Byadgi 1").arg(yak_group),
                                     "New Zed 15 24   Byadgi 1", "New No Group 16 none   Byadgi 1"}));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE old_hid = 9 OR hd_nm = 'Other Firm''s'"), 0);

        // The first Get raised the largest old id to 16, so a second finds no account above it and
        // the total stays at 2 + 4 = 6.
        const carry_forward::GetResult again = get_last_year();
        QCOMPARE(again.accounts_added, 0);
        QCOMPARE(count("SELECT count(*) FROM head_master"), 6);
        QCOMPARE(again.balances.size(), first.balances.size());
    }

    // Balances up to the year's first date, by side, a net 0 left out; the total row and
    // the cash in hand.
    void get_lists_closing_balances()
    {
        auto* f = open_form();
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QVERIFY(ui::seam().shown.empty());
        Grid* g = f->MSFlexGrid1;
        // A heading, four accounts with a balance and the total row.
        QCOMPARE(g->rows(), 6);
        QCOMPARE(grid_row(g, 0).mid(0, 5), QStringList({"Sl No", "Name", "Place", "Credit", "Debit"}));
        QCOMPARE(grid_row(g, 1), QStringList({"1", "Below", "Byadgi", "", "30.00", "9", "1"}));
        QCOMPARE(grid_row(g, 2), QStringList({"2", "New Provision", "", "140.00", "", "13", "1"}));
        QCOMPARE(grid_row(g, 3), QStringList({"3", "Ramesh", "Byadgi", "1500.00", "", "11", "1"}));
        // The grid pads the whole part to two digits, so 7.5 reads "07.50" here, whereas Money's
        // own text gives "7.50".
        QCOMPARE(grid_row(g, 4), QStringList({"4", "Suresh", "Byadgi", "", "07.50", "12", "1"}));
        // Credits are 1500 + 140 = 1640 and debits 30 + 7.50 = 37.50; the difference of 1602.50 is
        // the cash in hand shown in the label.
        QCOMPARE(grid_row(g, 5), QStringList({"", "", "", "1640.00", "37.50", "", ""}));
        // Font and colour are read from the current cell, so row and column are set first.
        g->set_row(5);
        g->set_col(3);
        QVERIFY(g->cell_font_bold());
        QCOMPARE(g->cell_fore_color(), QColor(200, 0, 0));
        // Zero width hides the old account id, though its text stays readable in the grid.
        QCOMPARE(g->col_width(5), 0);
        QVERIFY(!f->Label1->isHidden());
        QCOMPARE(f->Label1->text(), QString("Cash In Hand:1602.50"));
    }

    // Save replaces every row of the opening day (a hand-entered one too), writes one
    // opening balance per listed account that has one this year, names the other, and
    // a second Save leaves one set.
    void save_replaces_the_opening_day()
    {
        // The two rows differ in type, text and side, yet both must go because they lie on the
        // opening day.
        seed::credit(QDate(2017, 3, 31), ramesh, Money(999), 10, {{"prt", "Typed By Hand"}});
        seed::debit(QDate(2017, 3, 31), suresh, Money(5), 1);
        const qint64 other_firm = fx->add_firm("Other Traders", "Hubli", false);
        const qint64 foreign = seed::account("Foreign", 1, 22, "Hubli", {}, other_firm);
        // Same day but another firm: this row must survive the replacement, as the count of 1
        // further down confirms.
        seed::credit(QDate(2017, 3, 31), foreign, Money(77), 10, {}, other_firm);

        auto* f = open_form();
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        // Queued before the click, since Save asks its question while the click is being handled.
        ui::seam().answers = {ui::vbYes};
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        // The question and then the result, which ends with the names of the accounts that found
        // no match.
        QCOMPARE(ui::seam().shown.size(), size_t(2));
        QCOMPARE(shown_messages().at(0), QString("Notice: Are You Sure to Save these Details?"));
        QVERIFY(shown_texts().at(1).startsWith("Details Saved Successfully\n\n"));
        QVERIFY(shown_texts().at(1).endsWith("\nBelow"));
        QCOMPARE(ui::seam().shown.at(1).flags, int(ui::vbInformation));
        // The window may be gone or just hidden; both count as closed.
        QVERIFY(!forms::find<frm_get_from_old>() || !forms::find<frm_get_from_old>()->isVisible());

        const QStringList expected = {"New Provision 140.00 - 10 Opening Balance no voucher",
                                      "Ramesh 1500.00 - 10 Opening Balance no voucher",
                                      "Suresh - 7.50 10 Opening Balance no voucher"};
        QCOMPARE(opening_rows(), expected);
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE fid = ?", {other_firm}), 1);

        // Saving again through the engine replaces the 3 rows of the first Save with 3 new ones,
        // so the day does not build up duplicates.
        const carry_forward::GetResult again = get_last_year();
        const carry_forward::SaveResult saved = carry_forward::save_opening_balances(session_books(), again.balances);
        QCOMPARE(saved.rows_written, 3);
        QCOMPARE(saved.rows_replaced, 3);
        QCOMPARE(saved.unmatched, QStringList({"Below"}));
        QCOMPARE(opening_rows(), expected);
    }

    // A failure half-way through Save leaves the earlier opening balances as they were.
    void failed_save_keeps_the_old_balances()
    {
        const carry_forward::GetResult got = get_last_year();
        carry_forward::save_opening_balances(session_books(), got.balances);
        const QStringList before = opening_rows();
        {
            // The condition compares the stored integer, in which 1500.00 is 15000000, or ten
            // thousand units to 1. By then the old rows have been replaced in part, so only a
            // rollback of the whole Save can bring them back.
            RefusedInserts refused(c(), "cash_book", "NEW.credit = 15000000");  // Ramesh's 1500.00, after New Provision's
            QVERIFY_THROWS_EXCEPTION(db::Error, carry_forward::save_opening_balances(session_books(), got.balances));
        }
        QCOMPARE(opening_rows(), before);
    }

    // Refusals: no account linked to last year, a firm without its old firm, Save
    // before a Get.
    void refusals_change_nothing()
    {
        c().exec("UPDATE head_master SET old_hid = NULL");
        auto* f = open_form();
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        // One account is linked again before the firm's link is cleared, so the second refusal can
        // only come from the missing old firm.
        c().exec("UPDATE head_master SET old_hid = 11 WHERE hd_id = ?", {ramesh});
        c().exec("UPDATE firm_master SET old_fid = NULL WHERE fid = ?", {fx->fid});
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        // Restores what initTestCase() set, because init() does not and the firm row is shared by
        // the tests.
        c().exec("UPDATE firm_master SET old_fid = ? WHERE fid = ?", {kOldFirm, fx->fid});
        const QString none = ui::app_title() + ": There Is No Accounts With This Firm.        ";
        QCOMPARE(shown_messages(), QStringList({none, none}));
        QCOMPARE(count("SELECT count(*) FROM head_master"), 2);

        // A row on the opening day that a Save without a list would wipe out; its survival shows
        // that the refusal comes before the deletion.
        const qint64 kept = seed::credit(QDate(2017, 3, 31), ramesh, Money(10), 10);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages().last(), QString("Notice: Get Last Year Closing Balance First."));
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE sr_no = ?", {kept}), 1);
        QVERIFY(f->isVisible());
    }
};

QTEST_MAIN(TstCarryForward)
#include "tst_carry_forward.moc"
