/*
 * Seeds lots and weighed bags, then checks which parties the combo fillers offer, how lot codes
 * and agents are looked up, and when a lot number counts as repeated. Lots are written through
 * insert_lot(), so the code it returns is exercised by nearly every test, while bags go in by
 * plain SQL. The fillers differ in what they do to the box when nothing matches, and the tests fix
 * that behaviour for each one. init() clears lots, bags and heads and resets the session's firm
 * and the operator seam before each test.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_lot_lookups.h"
#include "screens/common/lot_lookup_boxes.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

// Lot lookups on seeded lots (daily_entry_master) and bags (ind_wt_master).
class TstLotLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    // The common date of lots and bags, 5 January 2017. Tests reach another day with addDays().
    const QDate day{2017, 1, 5};

    qint64 add_head(const QString& name)
    {
        return fx->db().insert("INSERT INTO head_master (fid, hd_nm, pls) VALUES (?, ?, ?)", {fx->fid, name, "Hubli"}, "hd_id");
    }
    // A fid of 0 means the fixture's firm and an invalid date means the common day. Bill numbers
    // stay null unless given. Returns the lot code assigned on insertion.
    qint64 add_lot(qint64 agent, qint64 item, const db::Param& purchase_bill = {}, const db::Param& billed = {},
                   qint64 fid = 0, qint64 lot_number = 1, const QDate& date = {})
    {
        return insert_lot(session_books(), {{"fid", fid ? fid : fx->fid}, {"hd_id", agent}, {"it_id", item},
                           {"tranct_date", date.isValid() ? date : day}, {"lot_number", lot_number},
                           {"purchase_bill_number", purchase_bill}, {"billed", billed}});
    }
    // Only a for_buy of 1 marks a bag for its party. The weight is fixed because the party filler
    // is checked for names, not for weights.
    void add_bag(qint64 lot_code, qint64 party, qint64 item, int for_buy)
    {
        fx->db().exec("INSERT INTO ind_wt_master (fid, tranct_date, it_id, lot_code, party_id, for_buy, ind_wt) "
                      "VALUES (?, ?, ?, ?, ?, ?, 40.5)",
                      {fx->fid, day, item, lot_code, party, for_buy});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->db().insert("INSERT INTO firm_master (fnm) VALUES (?)", {"Other Firm"}, "fid");
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        for (const char* t : {"daily_entry_master", "ind_wt_master", "head_master"})
            fx->db().exec(QString("DELETE FROM %1").arg(t));
        // Set again each time, because the session is shared by the whole run.
        session().current_fid = fx->fid;
        ui::seam().reset();
    }

    void agents_with_and_without_purchase_bill()
    {
        const qint64 a = add_head("Agent A");
        const qint64 b = add_head("Agent B");
        const qint64 c = add_head("Agent C");
        // Agent A has one lot with a purchase bill and one without, so it must appear in both
        // lists.
        add_lot(a, 3, 501);
        add_lot(a, 3);
        add_lot(b, 3, 502);
        add_lot(c, 4);                                  // another item
        add_lot(c, 3, {}, {}, other_fid);               // another firm
        add_lot(c, 3, {}, {}, 0, 9, day.addDays(1));    // another day

        QComboBox combo;
        combo.addItem("old");
        QVERIFY(fill_lot_parties_without_purchase_bill(day, fx->fid, &combo, 3));
        // Agent B's only lot has a bill, and each of Agent C's lots differs in item, firm or day.
        QCOMPARE(texts_of(&combo), QStringList({"Agent A"}));
        QVERIFY(fill_lot_parties_with_purchase_bill(day, fx->fid, &combo, 3));
        QCOMPARE(texts_of(&combo), QStringList({"Agent A", "Agent B"}));

        // The second filler takes a list box too; the first adds only to a combo box.
        QListWidget list;
        QVERIFY(fill_lot_parties_with_purchase_bill(day, fx->fid, &list, 3));
        QCOMPARE(list.count(), 2);
        // Agent A would match, yet the call returns false: the list box is emptied of its two
        // entries and nothing is added.
        QVERIFY(!fill_lot_parties_without_purchase_bill(day, fx->fid, &list, 3));
        QCOMPARE(list.count(), 0);

        // No lot of the item on the day: emptied and False.
        QVERIFY(!fill_lot_parties_without_purchase_bill(day, fx->fid, &combo, 99));
        QCOMPARE(combo.count(), 0);
        combo.addItem("old");
        QVERIFY(!fill_lot_parties_with_purchase_bill(day, fx->fid, &combo, 99));
        QCOMPARE(combo.count(), 0);
    }

    void parties_with_bags_marked_for_them()
    {
        const qint64 agent = add_head("Agent");
        const qint64 p1 = add_head("Buyer One");
        const qint64 p2 = add_head("Buyer Two");
        const qint64 p3 = add_head("Buyer Three");
        const qint64 open_lot = add_lot(agent, 3);
        // The lot is marked as billed here, not the bag, so its buyer is left out even though the
        // bag is marked for buying.
        const qint64 billed_lot = add_lot(agent, 3, {}, 1);
        add_bag(open_lot, p1, 3, 1);
        // A second bag for the same buyer, who must still be listed once.
        add_bag(open_lot, p1, 3, 1);
        add_bag(billed_lot, p2, 3, 1);   // already in a PCA bill
        add_bag(open_lot, p3, 3, 2);     // not marked for buying

        QComboBox combo;
        combo.addItem("old");
        QVERIFY(fill_weighed_parties_not_billed(day, fx->fid, &combo, 3));
        QCOMPARE(texts_of(&combo), QStringList({"Buyer One"}));

        // Nothing found: False, and the combo keeps what it had.
        QVERIFY(!fill_weighed_parties_not_billed(day, fx->fid, &combo, 99));
        QCOMPARE(texts_of(&combo), QStringList({"Buyer One"}));
        QListWidget list;
        list.addItem("kept");
        // A buyer exists for this item, but a list box is not filled and keeps its entry.
        QVERIFY(!fill_weighed_parties_not_billed(day, fx->fid, &list, 3));
        QCOMPARE(list.count(), 1);
    }

    void inserted_lot_code_and_largest_code()
    {
        const qint64 agent = add_head("Agent");
        const Books b = session_books();
        const qint64 first = add_lot(agent, 3);
        QCOMPARE(max_lot_code(b).value_or(0), first);   // the code the database gave the row
        const qint64 other = add_lot(agent, 3, {}, {}, other_fid);
        // Codes come from one sequence for all firms, so the later lot has the larger code
        // whatever its firm.
        QVERIFY(other > first);
        QCOMPARE(fx->db().scalar("SELECT hd_id FROM daily_entry_master WHERE lot_code = ?", {other}).toLongLong(), agent);

        QCOMPARE(max_lot_code(b).value_or(0), other);  // every firm's lots count
        fx->db().exec("DELETE FROM daily_entry_master");
        // The maximum over no rows is an empty optional, and the caller's fallback of 5 comes
        // through.
        QCOMPARE(max_lot_code(b).value_or(5), qint64(5));  // an empty table keeps the value
    }

    void agent_of_a_lot()
    {
        const qint64 agent = add_head("Mallikarjun & Co");
        const qint64 lot = add_lot(agent, 3);
        const Books b = session_books();
        qint64 lot_head_id = head_id_of_lot(b, lot).value_or(0);
        QCOMPARE(lot_head_id, agent);
        // The previous value is passed as the fallback, which is how a caller keeps the last known
        // agent.
        lot_head_id = head_id_of_lot(b, lot + 1000).value_or(lot_head_id);
        QCOMPARE(lot_head_id, agent);  // unknown code keeps the previous agent

        const LotHead h = load_head_details_of_lot(b, lot);
        QCOMPARE(h.lot_head_id, agent);
        QCOMPARE(h.lot_head_name, QString("Mallikarjun & Co"));
    }

    void repeated_lot_number()
    {
        const qint64 agent = add_head("Agent 40");
        const qint64 other = add_head("Agent 41");
        // The only lot in the table: number 12 of this agent on the common day.
        add_lot(agent, 3, {}, {}, 0, 12);
        QWidget form;
        auto* box = new QLineEdit(&form);
        auto* next = new QLineEdit(&form);
        form.show();
        // The focus starts on the other box, so finding it on box afterwards proves that the check
        // moved it.
        next->setFocus();

        QVERIFY(lot_number_is_repeated(12, agent, day, box, &form));
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->text, QString("Sorry, Lot Numbers Can not be repeated"));
        QCOMPARE(ui::seam().last()->title, QString("Sorry"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbExclamation));
        // focusWidget() reports the focus within the form, so the check does not depend on the
        // window being active on the desktop.
        QCOMPARE(form.focusWidget(), box);

        // Agent, day and number must all agree for a repeat; each of these three calls changes
        // just one of them.
        QVERIFY(!lot_number_is_repeated(12, other, day, box, &form));
        QVERIFY(!lot_number_is_repeated(12, agent, day.addDays(1), box, &form));
        QVERIFY(!lot_number_is_repeated(13, agent, day, box, &form));
        // Still one message: a number that is free is accepted silently.
        QCOMPARE(int(ui::seam().shown.size()), 1);
    }
};

QTEST_MAIN(TstLotLookups)
#include "tst_lot_lookups.moc"
