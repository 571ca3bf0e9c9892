/*
 * Runs the account group functions against one database fixture that is built once and kept for
 * the whole class. Qt Test calls the private slots in the order they are declared, and they lean
 * on that order: the first checks the fillers against empty group tables, the second seeds the
 * standard groups, and the later ones look up, list and change those rows. Accounts and groups
 * added in one slot stay for the next, so moving, removing or running a slot alone can change the
 * counts and lists expected elsewhere. Only the record of shown messages is cleared before each
 * slot.
 */
#include "engine/app/session.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include <QComboBox>
#include <QListWidget>
#include <QTest>

// Account groups: the fixed ids of the standard groups, lookups, list fillers, writers.
class TstGroups : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    // Adds the standard groups as the first firm's creation does.
    void seed_standard_groups()
    {
        // No id is passed in, so each group's id follows from its place in the list; reordering
        // the entries would give groups other ids.
        for (const GroupPlacement& p : standard_account_groups())
            add_group(session_books(), p.gnm, p.pandl, p.balshtcr, p.crpos, p.balshtdr, p.drpos);
        // Blank names are inserted first and deleted afterwards so that they use up ids. Leaving
        // them out of the loop would move later groups down: Provision(Receivable), expected at 28
        // with five unused ids below it, would land on 23.
        fx->db().exec("DELETE FROM group_master WHERE gnm = ''");
        for (const char* s : {"Commission Agents", "Parties", "Others"})
            fx->db().exec("INSERT INTO sub_group_master (sub_gnm) VALUES (?)", {s});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // Runs before each test function, so a message counted in one cannot come from another.
    void init() { ui::seam().reset(); }

    // Before any group exists the fillers leave their boxes as they were.
    void fillers_leave_box_alone_when_nothing_to_list()
    {
        QComboBox combo;
        combo.addItem("kept");
        // A successful fill also sets the box's font, so an unchanged font shows that the filler
        // stopped before touching anything.
        const QFont before = combo.font();
        fill_group_list(&combo);
        fill_sub_group_list(&combo);
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QString("kept"));
        QCOMPARE(combo.font(), before);
    }

    // Has to run after the empty-table test and before the rest, which rely on the rows seeded
    // here.
    void standard_groups_get_their_fixed_ids()
    {
        seed_standard_groups();
        auto& c = fx->db();
        QCOMPARE(c.scalar("SELECT count(*) FROM group_master").toLongLong(), qint64(23));
        const std::pair<qint64, QString> fixed[] = {
            {1, "Bank Accounts"}, {group_ids::direct_expenses, "Direct Expenses"},
            {group_ids::direct_incomes, "Direct Incomes"}, {group_ids::indirect_expenses, "Indirect Expenses"},
            {group_ids::sundry_creditors, "Sundry Creditors"}, {group_ids::sundry_debtors, "Sundry Debtors"},
            {group_ids::others, "Others"}, {group_ids::non_grouped_credit, "Non Grouped Accounts(Credit)"},
            {group_ids::non_grouped_debit, "Non Grouped Accounts(Debit)"}, {28, "Provision(Receivable)"}};
        for (const auto& [gid, name] : fixed) QCOMPARE(group_name_by_id(session_books(), gid), name);
        // Ids once held by blank rows; looking up an id without a row gives an empty string, not
        // an error.
        for (qint64 freed : {2, 4, 11, 12, 13}) QCOMPARE(group_name_by_id(session_books(), freed), QString());
        auto row = c.first("SELECT pandl, balshtcr, crpos, balshtdr, drpos FROM group_master WHERE gid = 22");
        QVERIFY(row);
        QCOMPARE(row->i32("balshtdr"), 1);
        QCOMPARE(row->i32("drpos"), 7);
    }

    void lookups_by_name_and_id()
    {
        const Books b = session_books();
        QCOMPARE(group_id_by_name(b, "Others"), group_ids::others);
        QCOMPARE(group_id_by_name(b, "sundry DEBTORS"), group_ids::sundry_debtors);
        // An unknown name gives 0, which callers can take as "no group".
        QCOMPARE(group_id_by_name(b, "No Such Group"), qint64(0));

        QCOMPARE(group_name_by_id(b, group_ids::others), QString("Others"));
        QCOMPARE(group_name_by_id(b, 0), QString());

        // Parties is 2 because it was inserted second into an empty table.
        QCOMPARE(sub_group_id_by_name(b, "Parties"), qint64(2));
        QCOMPARE(sub_group_id_by_name(b, "Nobody"), qint64(0));
    }

    void group_of_an_account()
    {
        auto& c = fx->db();
        const qint64 other_fid = fx->add_firm("Other Firm", "Hubli", false);
        const qint64 mine = c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?,?,3,22)", {fx->fid, "Ramesh"}, "hd_id");
        const qint64 loose = c.insert("INSERT INTO head_master (fid, hd_nm, tp) VALUES (?,?,3)", {fx->fid, "Loose"}, "hd_id");
        const qint64 theirs = c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?,?,3,21)", {other_fid, "Suresh"}, "hd_id");
        QCOMPARE(group_id_of_head(session_books(), mine), qint64(22));
        QCOMPARE(group_id_of_head(session_books(), loose), qint64(0));
        // Asked again after an account without a group, to show that the 0 just returned does not
        // carry over to the next lookup.
        QCOMPARE(group_id_of_head(session_books(), mine), qint64(22));
        // The account does have group 21, but it belongs to another firm than the session's, so
        // the answer is 0.
        QCOMPARE(group_id_of_head(session_books(), theirs), qint64(0));
    }

    void group_list_leaves_out_non_grouped_in_name_order()
    {
        QComboBox combo;
        combo.addItem("stale");
        fill_group_list(&combo);
        const QStringList shown = texts_of(&combo);
        // The 23 seeded groups less the two Non Grouped ones.
        QCOMPARE(shown.size(), 21);
        QVERIFY(!shown.contains("stale"));
        QVERIFY(!shown.contains("Non Grouped Accounts(Credit)"));
        QVERIFY(!shown.contains("Non Grouped Accounts(Debit)"));
        QCOMPARE(shown.first(), QString("Bank Accounts"));
        QCOMPARE(shown.last(), QString("Unsecured Loan"));
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(shown, sorted);
        QCOMPARE(combo.font().family(), QString("Verdana"));
        QCOMPARE(combo.font().pointSize(), 10);

        QListWidget list;
        fill_sub_group_list(&list);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(0)->text(), QString("Commission Agents"));
        // Parties was inserted before Others but is listed after it: the order is by name, not by
        // id.
        QCOMPARE(list.item(2)->text(), QString("Parties"));
    }

    void ungrouped_accounts_of_the_firm()
    {
        auto& c = fx->db();
        const qint64 other_fid = fx->add_firm("Third Firm", "Ranebennur", false);
        const char* sql = "INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?,?,?,?)";
        c.exec(sql, {fx->fid, "Zeta Traders", 3, db::Param()});
        c.exec(sql, {fx->fid, "Alpha Account", 100, db::Param()});
        c.exec(sql, {fx->fid, "Type Two", 2, db::Param()});
        c.exec(sql, {fx->fid, "Type One", 1, db::Param()});
        c.exec(sql, {fx->fid, "", 3, db::Param()});
        c.exec(sql, {fx->fid, "Grouped", 3, 24});
        c.exec(sql, {other_fid, "Elsewhere", 3, db::Param()});
        QListWidget list;
        fill_ungrouped_heads(&list, fx->fid);
        // Loose comes from group_of_an_account. Left out are types 1 and 2, the blank name, the
        // account with a group and the other firm's account.
        QCOMPARE(texts_of(&list), QStringList({"Alpha Account", "Loose", "Zeta Traders"}));
        QCOMPARE(list.font().pointSize(), 9);
    }

    void add_and_place_groups()
    {
        auto& c = fx->db();
        add_group(session_books(), "  Branch Accounts ", 0, 1, 9, 0, 0);
        add_group(session_books(), "Branch Accounts", 0, 1, 9, 0, 0);
        auto ids = c.query("SELECT gid FROM group_master WHERE gnm = ? ORDER BY gid", {"Branch Accounts"});
        // Both rows are found under the trimmed name, so the spaces were removed on writing, and a
        // repeated name adds a second row.
        QCOMPARE(int(ids.size()), 2);
        QVERIFY(ids[1].i64("gid") > ids[0].i64("gid"));
        QVERIFY(ids[0].i64("gid") > 28);

        update_group_placement(session_books(), "Others ", 1, 0, 0, 0, 0);
        auto row = c.first("SELECT pandl FROM group_master WHERE gid = ?", {group_ids::others});
        QCOMPARE(row->i32("pandl"), 1);
        const qint64 before = c.scalar("SELECT count(*) FROM group_master WHERE pandl = 1").toLongLong();
        update_group_placement(session_books(), "No Such Group", 1, 0, 0, 0, 0);
        // An unknown name changes no row and adds none.
        QCOMPARE(c.scalar("SELECT count(*) FROM group_master WHERE pandl = 1").toLongLong(), before);
        // The database outlives this slot, so the 1 written above would otherwise stay on Others.
        update_group_placement(session_books(), "Others", 0, 0, 0, 0, 0);
    }

    void typed_group_is_refused()
    {
        QComboBox box;
        // The unknown name looks up as 0, and that is what gets refused, with exactly one message.
        QVERIFY(!require_group_from_list(group_id_by_name(session_books(), "Typed Group"), &box));
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->text, QString("Invalid Group!Select From the List"));
        QCOMPARE(ui::seam().last()->title, QString("Sorry"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbExclamation));

        ui::seam().reset();
        QVERIFY(require_group_from_list(group_id_by_name(session_books(), "Others"), &box));
        QVERIFY(ui::seam().shown.empty());
    }
};

QTEST_MAIN(TstGroups)
#include "tst_groups.moc"
