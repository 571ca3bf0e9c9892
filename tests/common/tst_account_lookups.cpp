/*
 * Runs account lookups by name, place and id against a fixture database that holds two firms, then
 * checks the accounts that are created when a wanted name is missing. The accounts inserted once
 * at the start are the yardstick: later slots compare the ids they get with those ids, and expect
 * the second firm's account to stay out of the first firm's results except where a lookup takes
 * any firm. Rows are not cleared between slots, so an account made by one slot is still there for
 * the next, and a slot that needs a name to be absent deletes it or uses one nobody else makes.
 * Before each test only the record of shown messages is reset.
 */
#include "engine/admin/mdl_quick_account.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_groups.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/workstations.h"
#include <QTest>

// Account lookups by name, place and id, and system accounts created on first use.
class TstAccountLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    // Ids of the three standing accounts: ram has its details filled in, bare has little more than
    // a name so its other details are NULL, and theirs belongs to other_fid. A failed name lookup
    // is compared with 0, so none of these may be 0 when the slots run.
    qint64 ram = 0, bare = 0, theirs = 0;

    // Counts rows in place of asking a lookup, since a lookup returns one id and would hide a
    // duplicate. The database compares hd_nm without regard to case, which seeded_spelling_matches
    // depends on, so a second account differing only in capitals is counted too.
    qint64 count_named(const QString& name)
    {
        return fx->db().scalar("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = ?", {fx->fid, name}).toLongLong();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        auto& c = fx->db();
        other_fid = fx->add_firm("Other Firm", "Hubli", false);
        ram = c.insert("INSERT INTO head_master (fid, hd_nm, pls, add1, st, gstn, tin, tp) VALUES (?,?,?,?,?,?,?,1)",
                       {fx->fid, "Ram's Traders", "Byadgi", "Main Road", "Karnataka", "29ABCDE1234F1Z5", "29123456789"},
                       "hd_id");
        // Place, address, state, GSTN and TIN are left out on purpose: the slots below use this
        // row to see what each lookup returns for a missing detail.
        bare = c.insert("INSERT INTO head_master (fid, hd_nm, tp) VALUES (?,?,1)", {fx->fid, "Bare Party"}, "hd_id");
        theirs = c.insert("INSERT INTO head_master (fid, hd_nm, pls, tin) VALUES (?,?,?,?)",
                          {other_fid, "Only Elsewhere", "Hubli", "29999"}, "hd_id");
    }
    void cleanupTestCase() { fx.reset(); }
    // voucher_head counts the messages shown, so each test has to start with none left from the
    // one before.
    void init() { ui::seam().reset(); }

    // The accounts the day's work makes carry no TIN or GSTIN: each is stored an
    // unregistered dealer (1), as the start would otherwise mark it.
    void accounts_the_work_makes_are_unregistered_data()
    {
        QTest::addColumn<int>("maker");
        QTest::newRow("a posting's account") << 0;
        QTest::newRow("an account added from a list") << 1;
        QTest::newRow("the discount account") << 2;
    }
    void accounts_the_work_makes_are_unregistered()
    {
        QFETCH(int, maker);
        auto& c = fx->db();
        // The list and discount makers are given no firm id, only session_books(), so the
        // session's current firm has to be the fixture's before they run.
        session().current_fid = fx->fid;
        qint64 id = 0;
        if (maker == 0) id = find_or_create_head(c, fx->fid, "Input IGST", 100, 24);
        if (maker == 1) {
            // The list maker is given its group by name, not by id, so a group of that name is put
            // in first.
            c.exec("INSERT INTO group_master (gnm) VALUES (?)", {"Freight Group"});
            QCOMPARE(int(create_other_account(session_books(), "Freight Paid", "Byadgi", "Freight Group", &id)),
                     int(QuickAccountResult::created));
        }
        if (maker == 2) id = tb_details::ensure_discount_account(session_books());
        QVERIFY(id > 0);
        QCOMPARE(c.scalar("SELECT dlr_type FROM head_master WHERE hd_id = ?", {id}).toInt(), 1);
    }

    // The accounts the postings keep for the firm's own gains and losses are made in the
    // indirect expenses whatever group the posting asks, so the profit and loss account
    // takes them; any other account goes where it is asked.
    void accounts_of_the_profit_are_made_indirect_expenses_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("name");
        // The group the account must end up in, not the one asked for: where the test passes a
        // group it is always group_ids::others, so a result of indirect expenses shows the request
        // was overruled.
        QTest::addColumn<qint64>("group");
        QTest::newRow("round-off asked in others") << "find" << "Round Off Account" << group_ids::indirect_expenses;
        QTest::newRow("round-off in another case") << "find" << "Round off Account" << group_ids::indirect_expenses;
        QTest::newRow("round-off made after a look") << "make" << "Round Off Account" << group_ids::indirect_expenses;
        QTest::newRow("a sale's discount") << "system" << "Discount In Sales" << group_ids::indirect_expenses;
        QTest::newRow("the write-off account") << "write-off" << "Discount and Rebates" << group_ids::indirect_expenses;
        // The contrast to the rows above: asked in others and left in others, so the overruling is
        // shown to depend on the name.
        QTest::newRow("freight where asked") << "find" << "Lorry Frieght Account" << group_ids::others;
    }
    void accounts_of_the_profit_are_made_indirect_expenses()
    {
        QFETCH(QString, maker);
        QFETCH(QString, name);
        QFETCH(qint64, group);
        auto& c = fx->db();
        session().current_fid = fx->fid;
        // Each row must see a creation, not a find. The second row needs this most: "Round Off
        // Account" from the first row matches "Round off Account" when case is ignored, and if it
        // stayed it would be found and the exact spelling check below would fail. It also removes
        // the discount account made by an earlier slot.
        c.exec("DELETE FROM head_master WHERE fid = ? AND hd_nm = ?", {fx->fid, name});
        qint64 id = 0;
        if (maker == "find") id = find_or_create_head(c, fx->fid, name, 100, group_ids::others);
        if (maker == "make") id = make_head_unless_named(c, fx->fid, name, 100, group_ids::others);
        if (maker == "system") id = head_id_by_name_or_create(session_books(), name);
        if (maker == "write-off") id = tb_details::ensure_discount_account(session_books());
        QVERIFY(id > 0);
        QCOMPARE(c.scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?", {id}).toString(), name);
        QCOMPARE(c.scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {id}).toLongLong(), group);
    }

    void by_name_ignores_case_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact, with a quote") << "Ram's Traders" << true;
        QTest::newRow("other case") << "RAM'S traders" << true;
        // Names are not trimmed before the comparison, so one extra space is enough to miss.
        QTest::newRow("trailing space kept") << "Ram's Traders " << false;
        QTest::newRow("other firm's account") << "Only Elsewhere" << false;
        QTest::newRow("unknown") << "Nobody" << false;
    }
    // Three lookups are given the same name and must agree, with 0 as the answer for no match. The
    // name with a quote goes to each of them as it is, not doubled beforehand.
    void by_name_ignores_case()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const Books b = session_books();
        const qint64 found_head_id = head_id_by_name(b, name);
        QCOMPARE(found_head_id, found ? ram : 0);
        QCOMPARE(head_id_by_name_escaped(b, name), found ? ram : 0);
        const qint64 found_party_id = head_id_and_type_by_name(b, name);
        QCOMPARE(found_party_id, found ? ram : 0);
    }

    // From the firm's kept list: the same accounts as the database's lookup, an account made
    // on another connection since the list was read asked of the database.
    void listed_by_name()
    {
        QCOMPARE(listed_head_id_by_name(session_books(), "RAM'S traders"), ram);
        QCOMPARE(listed_head_id_by_name(session_books(), "Only Elsewhere"), qint64(0));
        QCOMPARE(listed_head_id_by_name(session_books(), "Nobody"), qint64(0));
        db::Connection other("yb_lookups_other", fx->db().link().target(), false);
        // Inserted on a second connection after the lookups above have used the firm's list, so
        // the list cannot already hold it and the name has to be asked of the database.
        const qint64 late = other.insert("INSERT INTO head_master (fid, hd_nm, tp) VALUES (?,?,1)", {fx->fid, "Late Party"},
                                         "hd_id");
        QCOMPARE(listed_head_id_by_name(session_books(), "late party"), late);
        // Taken out again so that later slots do not meet an extra party.
        other.exec("DELETE FROM head_master WHERE hd_id = ?", {late});
    }

    void by_name_and_place()
    {
        QCOMPARE(head_id_by_name_and_place(session_books(), "Ram's Traders", "byadgi"), ram);
        QCOMPARE(head_id_by_name_and_place(session_books(), "Ram's Traders", "Hubli"), qint64(0));
        // The name that finds nothing in the first firm is found once the books are turned to its
        // own firm, so the earlier misses come from the firm and not from the row.
        QCOMPARE(head_id_and_type_by_name(session_books().of_firm(other_fid), "Only Elsewhere"), theirs);
    }

    void name_and_place_by_id()
    {
        const Books b = session_books();
        QCOMPARE(head_name_by_id(b, ram), QString("Ram's Traders"));
        QCOMPARE(head_name_by_id(b, theirs), QString());

        // The lookup returns an optional, and value_or keeps the old text when it is empty. The
        // bare account has no place, so "before" survives; ram then gives "Byadgi"; another firm's
        // id gives nothing, so "Byadgi" stays and "Hubli" never appears.
        QString found_party_place = "before";
        found_party_place = head_place_and_mobile(b, bare).value_or(found_party_place);
        QCOMPARE(found_party_place, QString("before"));
        found_party_place = head_place_and_mobile(b, ram).value_or(found_party_place);
        QCOMPARE(found_party_place, QString("Byadgi"));
        found_party_place = head_place_and_mobile(b, theirs).value_or(found_party_place);
        QCOMPARE(found_party_place, QString("Byadgi"));
    }

    void head_details()
    {
        const Books b = session_books();
        HeadDetails d = load_head_details(b, ram);
        QCOMPARE(d.found_head_name, QString("Ram's Traders"));
        QCOMPARE(d.found_head_place, QString("Byadgi"));
        QCOMPARE(d.found_head_address, QString("Main Road"));
        QCOMPARE(d.found_head_state, QString("Karnataka"));
        QCOMPARE(d.found_head_gstn, QString("29ABCDE1234F1Z5"));

        // The earlier details are handed in as the starting values, so anything the load fails to
        // set would still show ram's. For an account that is found, a NULL place or address
        // becomes " --", while a NULL state or GSTN becomes empty.
        d = load_head_details(b, bare, d);
        QCOMPARE(d.found_head_name, QString("Bare Party"));
        QCOMPARE(d.found_head_place, QString(" --"));
        QCOMPARE(d.found_head_address, QString(" --"));
        QCOMPARE(d.found_head_state, QString());
        QCOMPARE(d.found_head_gstn, QString());

        // Another firm's id: name, place and address stay, state and GSTN are emptied.
        d = load_head_details(b, ram, d);
        // Ram's details were loaded again just before, so what is kept here can be told from the
        // bare account's " --".
        d = load_head_details(b, theirs, d);
        QCOMPARE(d.found_head_name, QString("Ram's Traders"));
        QCOMPARE(d.found_head_place, QString("Byadgi"));
        QCOMPARE(d.found_head_state, QString());
        QCOMPARE(d.found_head_gstn, QString());

        QCOMPARE(head_tin_by_id(session_books(), ram), QString("29123456789"));
        QCOMPARE(head_tin_by_id(session_books(), theirs), QString("29999"));  // any firm
        // A NULL TIN and an id with no account give the same "----", so a caller cannot tell the
        // two apart from the result.
        QCOMPARE(head_tin_by_id(session_books(), bare), QString("----"));
        QCOMPARE(head_tin_by_id(session_books(), 999999), QString("----"));
    }

    void voucher_head()
    {
        auto& c = fx->db();
        // One voucher for each firm, 17 here and 18 in the other, so that a load of 18 from this
        // firm's books must miss although the row exists.
        c.exec("INSERT INTO daily_master (v_no, fid, hd_id) VALUES (?,?,?)", {17.0, fx->fid, ram});
        c.exec("INSERT INTO daily_master (v_no, fid, hd_id) VALUES (?,?,?)", {18.0, other_fid, theirs});
        const Books b = session_books();
        VoucherHead v = load_voucher_head(b, 17);
        QCOMPARE(v.voucher_head_id, ram);
        QCOMPARE(v.found_head_name, QString("Ram's Traders"));
        QCOMPARE(v.account_place, QString("Byadgi"));

        // On a miss the id goes back to 0 but the name handed in stays, so the id is what tells
        // whether a voucher was found. Nothing is shown to the user for a plain miss.
        v = load_voucher_head(b, 18, v);  // another firm's voucher
        QCOMPARE(v.voucher_head_id, qint64(0));
        QCOMPARE(v.found_head_name, QString("Ram's Traders"));
        QVERIFY(ui::seam().shown.empty());

        // A database failure is shown here, not passed on.
        {
            // The table is dropped inside a transaction to force a failure and comes back with its
            // rows at the rollback. The last load of voucher 17 in this test relies on that.
            db::Transaction tx(c);
            c.exec("DROP TABLE daily_master");
            v = load_voucher_head(b, 17, v);
            tx.rollback();
        }
        QCOMPARE(v.voucher_head_id, qint64(0));
        // The list was empty just before the failure, so this single message comes from it.
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbCritical));
        v = load_voucher_head(b, 17, v);
        QCOMPARE(v.voucher_head_id, ram);
    }

    void id_by_value()
    {
        auto& c = fx->db();
        const qint64 it = c.insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        QCOMPARE(lookup_id_by_value(session_books(), "item_master", "it_nm", "dry chillies", "it_id"), it);
        QCOMPARE(lookup_id_by_value(session_books(), "item_master", "it_nm", "Cotton", "it_id"), qint64(0));
        // A table argument that is more than a plain table name raises db::Error, and this failure
        // does reach the caller, unlike the one in voucher_head.
        QVERIFY_THROWS_EXCEPTION(db::Error, lookup_id_by_value(session_books(), "item_master; DROP TABLE x", "it_nm", "a", "it_id"));
    }

    void system_account_created_once()
    {
        auto& c = fx->db();
        // Precondition for the rest: no earlier slot may have made this account, or the next call
        // would be a find.
        QCOMPARE(head_id_by_name(session_books(), "VAT Account"), qint64(0));
        const qint64 first = head_id_by_name_or_create(session_books(), "VAT Account");
        QVERIFY(first > 0);
        // Different capitals still find the first account; the row keeps the spelling it was
        // created with.
        QCOMPARE(head_id_by_name_or_create(session_books(), "Vat Account"), first);
        QCOMPARE(count_named("VAT Account"), qint64(1));
        auto row = c.first("SELECT hd_nm, tp, gr_id, pls FROM head_master WHERE hd_id = ?", {first});
        QCOMPARE(row->text("hd_nm"), QString("VAT Account"));
        QCOMPARE(row->i64("tp"), qint64(100));
        QCOMPARE(row->i64("gr_id"), group_ids::others);
        // A new system account has a NULL place, not an empty string.
        QVERIFY(row->is_null("pls"));
        QCOMPARE(head_id_by_name(session_books(), "vat account"), first);

        // A name only another firm has gives this firm an account of its own.
        const qint64 mine = head_id_by_name_or_create(session_books(), "Only Elsewhere");
        QVERIFY(mine != theirs);
        QCOMPARE(c.scalar("SELECT fid FROM head_master WHERE hd_id = ?", {mine}).toLongLong(), fx->fid);
    }

    void system_account_kinds_data()
    {
        QTest::addColumn<QString>("name");
        // -1 is no group but a mark for the rows that go through the tp3 function, which takes
        // none; those are expected in group_ids::others.
        QTest::addColumn<qint64>("group");
        QTest::addColumn<qint64>("tp");
        QTest::newRow("tp3") << "TDS On Commission" << qint64(-1) << qint64(3);
        QTest::newRow("group 10") << "Cash Sales" << qint64(10) << qint64(3);
        QTest::newRow("group 9") << "Cash Sales(Ginning)" << qint64(9) << qint64(3);
    }
    void system_account_kinds()
    {
        QFETCH(QString, name);
        QFETCH(qint64, group);
        QFETCH(qint64, tp);
        const qint64 id = group < 0 ? head_id_by_name_or_create_tp3(session_books(), name) : head_id_by_name_or_create_in_group(session_books(), name, group);
        auto row = fx->db().first("SELECT tp, gr_id FROM head_master WHERE hd_id = ?", {id});
        QCOMPARE(row->i64("tp"), tp);
        QCOMPARE(row->i64("gr_id"), group < 0 ? group_ids::others : group);
        // Asked again, even in another group, the account is found and left as it is.
        QCOMPARE(head_id_by_name_or_create_in_group(session_books(), name.toUpper(), 15), id);
        QCOMPARE(count_named(name), qint64(1));
        // For "Cash Sales", made in group 10 and asked again as "CASH SALES" in group 15, the
        // group must still read 10.
        QCOMPARE(fx->db().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {id}).toLongLong(),
                 group < 0 ? group_ids::others : group);
    }

    // Accounts seeded by the firm creation are found under the posting code's spelling.
    void seeded_spelling_matches()
    {
        // Stored with "And" and asked below with "and": only a comparison that ignores case finds
        // it, and a miss would add a second account, which the count would show as 2.
        const qint64 seeded = fx->db().insert("INSERT INTO head_master (fid, hd_nm, tp, prct) VALUES (?,?,3,0)",
                                              {fx->fid, "Dry Chillies Purchase And Sales A/c"}, "hd_id");
        QCOMPARE(head_id_by_name_or_create_tp3(session_books(), "Dry Chillies Purchase and Sales A/c"), seeded);
        QCOMPARE(count_named("Dry Chillies Purchase and Sales A/c"), qint64(1));
    }

    // Two workstations posting at once add the missing account once.
    void concurrent_creation_adds_one_account()
    {
        const db::Target target = fx->db().link().target();
        const qint64 fid = fx->fid;
        const int rounds = 10;
        // One list for each worker, picked by its index w, so the two never write to the same
        // vector and need no lock.
        std::vector<qint64> got[2];
        const auto errors = run_two_workstations(target, "yb_worker", [&](int w, db::Connection& c) {
            for (int i = 0; i < rounds; ++i)
                got[w].push_back(find_or_create_head(c, fid, QString("Race Account %1").arg(i), 3, group_ids::others));
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        // Both workers ask for the same names in the same order, so equal lists mean equal ids
        // name by name: entry 3 of each is the id of "Race Account 3". The count below then shows
        // 10 rows for the 20 requests.
        QCOMPARE(got[0], got[1]);
        QCOMPARE(fx->db().scalar("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm LIKE 'Race Account %'", {fid}).toLongLong(),
                 qint64(rounds));
    }
};

QTEST_MAIN(TstAccountLookups)
#include "tst_account_lookups.moc"
