/*
 * Runs the item lookups and the list fillers on small seeded tables and checks what they return
 * for found, missing and null data. The lookups fall into groups by how they report a miss: a
 * zero, an empty text, an empty optional or an untouched output argument, and callers depend on
 * which one it is. init() empties the item, rate, lot and code tables and resets the operator
 * seam, so both the rows and the recorded message boxes belong to the running test. The filler
 * tests insert rows out of alphabetical order so that sorting by name and sorting by id give
 * different lists.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include <QComboBox>
#include <QListWidget>
#include <QTest>

// Item lookups on seeded item_master, item_group_master, rate_master and lot rows.
class TstItemLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    // Unit and HSN are stored as null unless given, which several tests rely on to reach the
    // missing-value cases.
    qint64 add_item(const QString& name, const db::Param& uom = {}, const db::Param& hsn = {})
    {
        return fx->db().insert("INSERT INTO item_master (it_nm, uom, hsn) VALUES (?, ?, ?)", {name, uom, hsn}, "it_id");
    }
    // Both rates are passed as parameters rather than amounts because a null rate and a zero rate
    // lead to different flags.
    void add_rate(qint64 it_id, const QDate& d, const db::Param& anfhml, const db::Param& ankhml)
    {
        fx->db().exec("INSERT INTO rate_master (fid, it_id, tr_dt, anfhml, ankhml) VALUES (?, ?, ?, ?, ?)",
                      {fx->fid, it_id, d, anfhml, ankhml});
    }
    // The three bill columns default to null, meaning no such bill yet. The agent is fixed at 1
    // because the item fillers are not asked about agents.
    void add_lot(qint64 fid, qint64 it_id, const QDate& d, const db::Param& billed = {},
                 const db::Param& agents_bill = {}, const db::Param& purchase_bill = {})
    {
        fx->db().exec("INSERT INTO daily_entry_master (fid, it_id, tranct_date, hd_id, billed, agents_bill_number, "
                      "purchase_bill_number) VALUES (?, ?, ?, 1, ?, ?, ?)",
                      {fid, it_id, d, billed, agents_bill, purchase_bill});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        // A table name cannot be bound as a parameter, so it is put into the SQL text from this
        // fixed list. Tables left out, such as firm_master, keep their rows between tests.
        for (const char* t : {"item_master", "item_group_master", "rate_master", "daily_entry_master", "trantype", "purpose_master"})
            fx->db().exec(QString("DELETE FROM %1").arg(t));
        ui::seam().reset();
    }

    void item_id_by_name_finds_quoted_name_and_keeps_unit_when_missing()
    {
        // Taken before the item is inserted, so the finds below also show that lookups read the
        // database at the time of the call.
        const Books b = session_books();
        const qint64 id = add_item("D'Souza Chilli", "Qtl");
        QString found_item_uom;
        // The apostrophe would end the string early if the name were pasted into the SQL text.
        QCOMPARE(item_id_by_name(b, "D'Souza Chilli", &found_item_uom), id);
        QCOMPARE(found_item_uom, QString("Qtl"));
        // The output argument for the unit may be left out.
        QCOMPARE(item_id_by_name(b, "d'souza chilli"), id);  // names compare without case

        // 0 means not found, and the output argument is not written: it still holds the unit of
        // the earlier item.
        QCOMPARE(item_id_by_name(b, "No Such Item", &found_item_uom), qint64(0));
        QCOMPARE(found_item_uom, QString("Qtl"));

        // A found item without a unit keeps the previous unit as well.
        const qint64 bare = add_item("Cotton");
        QCOMPARE(item_id_by_name(b, "Cotton", &found_item_uom), bare);
        QCOMPARE(found_item_uom, QString("Qtl"));
    }

    void item_details_by_id_empties_missing_values()
    {
        const qint64 id = add_item("Ground Nut", "Kg", {});
        // The null HSN has to come back as an empty text. QCOMPARE treats a null QString and an
        // empty one as equal, so only emptiness is checked.
        ItemDetails d = item_details_by_id(session_books(), id);
        QCOMPARE(d.found_item_name, QString("Ground Nut"));
        QCOMPARE(d.found_item_hsn, QString());
        QCOMPARE(d.found_item_unit, QString("Kg"));
        // A miss returns a fresh set of empty values, so nothing of the item read before remains
        // in d. This differs from the unit output of item_id_by_name().
        d = item_details_by_id(session_books(), id + 1000);
        QCOMPARE(d.found_item_name, QString());
        QCOMPARE(d.found_item_unit, QString());
    }

    void andgi_flag_data()
    {
        // The columns are QVariant so that an invalid one can stand for a null rate, which a
        // number could not express.
        QTest::addColumn<QVariant>("anfhml");
        QTest::addColumn<QVariant>("ankhml");
        QTest::addColumn<int>("flag");
        QTest::newRow("both zero") << QVariant(QString("0")) << QVariant(QString("0")) << 0;
        QTest::newRow("anfhml 2.50") << QVariant(QString("2.50")) << QVariant(QString("0")) << 1;
        // ankhml counts only when anfhml is null.
        QTest::newRow("anfhml null, ankhml 3") << QVariant() << QVariant(QString("3.00")) << 1;
        // A stored zero in anfhml is a value, so the 3.00 in ankhml is not consulted and the flag
        // stays 0.
        QTest::newRow("anfhml 0, ankhml 3") << QVariant(QString("0")) << QVariant(QString("3.00")) << 0;
        // "skip" is a marker for the test body: no rate row is inserted at all.
        QTest::newRow("no rate rows") << QVariant(QString("skip")) << QVariant() << 0;
    }
    void andgi_flag()
    {
        QFETCH(QVariant, anfhml);
        QFETCH(QVariant, ankhml);
        QFETCH(int, flag);
        const qint64 id = add_item("Byadgi Dabbi");
        // lot is set to null on purpose, to check below that a null flag is read as 0.
        fx->db().exec("UPDATE item_master SET wt = 1, pca = 0, qlty = 1, lot = NULL WHERE it_id = ?", {id});
        auto money = [](const QVariant& v) { return v.isNull() ? db::Param() : db::Param(Money::from_text(v.toString())); };
        // An invalid QVariant turns into an empty text, not "skip", so the null case still inserts
        // its row.
        if (anfhml.toString() != "skip") add_rate(id, QDate(2017, 5, 1), money(anfhml), money(ankhml));
        const std::optional<ItemFlags> f = load_item_flags_by_name(session_books(), "Byadgi Dabbi");
        // Must come before the first use of f, since reading an empty optional is undefined
        // behaviour.
        QVERIFY(f);
        QCOMPARE(f->found_item_id, id);
        QCOMPARE(f->item_andgi_flag, flag);
        QCOMPARE(f->item_wt_flag, 1);
        QCOMPARE(f->item_pca_flag, 0);
        QCOMPARE(f->item_qlty_flag, 1);
        QCOMPARE(f->item_lot_flag, 0);
    }

    void item_flags_for_unknown_name_keep_found_item()
    {
        const qint64 id = add_item("Kapas");
        add_rate(id, QDate(2017, 5, 1), Money::from_text("2.5"), {});
        const std::optional<ItemFlags> kapas = load_item_flags_by_name(session_books(), "Kapas");
        QVERIFY(kapas);
        QCOMPARE(kapas->item_andgi_flag, 1);
        const std::optional<ItemFlags> unknown = load_item_flags_by_name(session_books(), "Unknown");
        // A miss is an empty optional, so the caller decides what to fall back to.
        QVERIFY(!unknown);
        // The item found before stays the caller's; an unknown name's flags are all 0.
        QCOMPARE(kapas->found_item_id, id);
        QCOMPARE(unknown.value_or(ItemFlags{}).item_andgi_flag, 0);  // not the earlier item's rates
        QCOMPARE(unknown.value_or(ItemFlags{}).item_wt_flag, 0);
    }

    void item_groups()
    {
        const qint64 gid = fx->db().insert("INSERT INTO item_group_master (it_grp_nm) VALUES (?)", {"Chillies"}, "it_grp_id");
        fx->db().insert("INSERT INTO item_group_master (it_grp_nm) VALUES (?)", {"Pulses"}, "it_grp_id");
        // A second group with the same name: the lookup by name must still return the first id,
        // while the list shows both.
        fx->db().insert("INSERT INTO item_group_master (it_grp_nm) VALUES (?)", {"Chillies"}, "it_grp_id");
        QCOMPARE(item_group_id_by_name(session_books(), "chillies"), gid);
        QCOMPARE(item_group_id_by_name(session_books(), "Nothing"), qint64(0));

        const qint64 it = fx->db().insert("INSERT INTO item_master (it_nm, grp_id) VALUES (?, ?)", {"Dabbi", gid}, "it_id");
        QCOMPARE(item_group_of_item(session_books(), it), gid);
        // An item that does not exist gives 0.
        QCOMPARE(item_group_of_item(session_books(), it + 1000), qint64(0));
        const qint64 no_group = add_item("Loose");
        // An item that exists but has a null group throws instead, so callers must tell the two
        // cases apart.
        QVERIFY_THROWS_EXCEPTION(db::Error, item_group_of_item(session_books(), no_group));

        QCOMPARE(item_group_name_by_id(session_books(), gid), QString("Chillies"));
        QCOMPARE(item_group_name_by_id(session_books(), gid + 1000), QString());
        // None of the misses above may have put a message box before the operator.
        QVERIFY(ui::seam().shown.empty());

        QComboBox combo;
        combo.addItem("old");
        fill_item_group_list(&combo);
        // The earlier entry is gone, and the groups stand in the order of insertion with the
        // repeated name kept.
        QCOMPARE(texts_of(&combo), QStringList({"Chillies", "Pulses", "Chillies"}));
    }

    void tax_rate_and_codes()
    {
        const qint64 a = fx->db().insert("INSERT INTO item_master (it_nm, tax_rt, m_code, s_code) VALUES (?, ?, ?, ?)",
                                         {"A", Money(5), 12, db::Param()}, "it_id");
        const qint64 b = fx->db().insert("INSERT INTO item_master (it_nm, tax_rt) VALUES (?, ?)",
                                         {"B", Money::from_text("2.5")}, "it_id");
        const qint64 c = add_item("C");
        QCOMPARE(item_tax_rate(session_books(), a), QString("5"));
        // The rate comes back as text without trailing zeros, and a null rate as an empty text.
        QCOMPARE(item_tax_rate(session_books(), b), QString("2.5"));
        QCOMPARE(item_tax_rate(session_books(), c), QString());

        // Starting at 99 makes a value that was not written stand out: the null s_code has to
        // become 0, not stay 99.
        ItemCodes codes{99, 99};
        codes = item_codes_by_id(session_books(), a).value_or(codes);
        QCOMPARE(codes.item_main_code, 12);
        QCOMPARE(codes.item_sub_code, 0);
        codes.item_main_code = 5;
        // The lookup returns an empty optional for an unknown item, so value_or() hands back the
        // codes the caller already had.
        codes = item_codes_by_id(session_books(), a + 1000).value_or(codes);
        QCOMPARE(codes.item_main_code, 5);  // kept

        // PostgreSQL enforces column types, so text in a code column is tried only on the embedded
        // database.
        if (!fx->is_postgres()) {
            // An older embedded database may hold a code with letters after the number.
            fx->db().exec("UPDATE item_master SET m_code = '12A', s_code = 'A1' WHERE it_id = ?", {a});
            codes = item_codes_by_id(session_books(), a).value_or(codes);
            // The leading digits are used: '12A' gives 12, and 'A1', which starts with a letter,
            // gives 0.
            QCOMPARE(codes.item_main_code, 12);
            QCOMPARE(codes.item_sub_code, 0);
        }
    }

    void return_codes_by_description()
    {
        fx->db().exec("INSERT INTO trantype (code, disc) VALUES (?, ?)", {"T1", "Local Purchase"});
        fx->db().exec("INSERT INTO purpose_master (code, disc) VALUES (?, ?)", {4, "Resale"});
        QCOMPARE(trantype_code_by_desc(session_books(), "Local Purchase"), QString("T1"));
        // Transaction type codes are text, so a miss is empty; purpose codes are numbers, so a
        // miss there is 0.
        QCOMPARE(trantype_code_by_desc(session_books(), "Nothing"), QString());
        QCOMPARE(purpose_code_by_desc(session_books(), "Resale"), 4);
        QCOMPARE(purpose_code_by_desc(session_books(), "Nothing"), 0);
    }

    void item_lists()
    {
        // The insertion order is deliberately not alphabetical, so the two fillers below must
        // produce different lists.
        add_item("Zeera", {}, "0909");
        add_item("Amla", {}, {});
        add_item("Byadgi", {}, "0904");
        add_item("100% Byadgi", {}, "0904");
        add_item("1000 Byadgi", {}, "0904");

        QComboBox combo;
        fill_item_list(&combo);
        QCOMPARE(texts_of(&combo), QStringList({"100% Byadgi", "1000 Byadgi", "Amla", "Byadgi", "Zeera"}));
        QCOMPARE(combo.font().family(), QString("Verdana"));

        // The application state outlives a single test, so the length starts from a known value.
        app_state().longest_item_name_length = 0;
        QListWidget by_id;
        fill_item_list_by_id(&by_id);
        QCOMPARE(texts_of(&by_id), QStringList({"Zeera", "Amla", "Byadgi", "100% Byadgi", "1000 Byadgi"}));
        // "100% Byadgi" and "1000 Byadgi" are the longest names, with 11 characters each.
        QCOMPARE(app_state().longest_item_name_length, 11);
        app_state().longest_item_name_length = 40;
        fill_item_list_by_id(&by_id);
        QCOMPARE(app_state().longest_item_name_length, 40);  // never lowered

        QWidget w;
        auto* list = new QListWidget(&w);
        // isVisible() is true only when the parent window is shown too, so the window has to be
        // opened before the check below.
        w.show();
        fill_hsn_items_like(list, "100%");
        // The percent sign is matched literally. As a wildcard it would also bring in "1000
        // Byadgi".
        QCOMPARE(texts_of(list), QStringList({"100% Byadgi"}));
        QVERIFY(list->isVisible());
        fill_hsn_items_like(list, "Am");  // Amla has no HSN
        QCOMPARE(list->count(), 0);
        // With nothing to offer, the list hides itself.
        QVERIFY(list->isHidden());
    }

    void lot_item_fillers()
    {
        // Zeera gets the lower id although Amla comes first by name, which makes the order by id
        // visible.
        const qint64 zeera = add_item("Zeera");
        const qint64 amla = add_item("Amla");
        const qint64 other = add_item("Other Firm Item");
        const qint64 other_fid = fx->db().insert("INSERT INTO firm_master (fnm) VALUES (?)", {"Other"}, "fid");
        const QDate d(2017, 5, 1);
        // Amla's lot carries all three bill numbers. Zeera has one lot with none and one with an
        // agent's bill only, so each filler below selects differently.
        add_lot(fx->fid, amla, d, 1, 10, 100);
        add_lot(fx->fid, zeera, d);
        add_lot(fx->fid, zeera, d, {}, 11, {});
        add_lot(fx->fid, amla, d.addDays(1));
        add_lot(other_fid, other, d);

        QComboBox c;
        c.addItem("old");
        fill_lot_items_of_date(&c, d);
        QCOMPARE(texts_of(&c), QStringList({"Zeera", "Amla"}));  // once each, by item id
        fill_lot_items_not_billed(&c, d);
        // Amla drops out because its only lot of the day is billed.
        QCOMPARE(texts_of(&c), QStringList({"Zeera"}));
        fill_lot_items_with_agent_bill(&c, d);
        // One lot with an agent's bill is enough: Zeera is listed although its other lot has none.
        QCOMPARE(texts_of(&c), QStringList({"Zeera", "Amla"}));
        fill_lot_items_without_purchase_bill(&c, d);
        QCOMPARE(texts_of(&c), QStringList({"Zeera"}));
        fill_lot_items_of_date(&c, d.addDays(5));
        // A day without lots still empties the combo.
        QCOMPARE(c.count(), 0);
        QVERIFY(ui::seam().shown.empty());
    }
};

QTEST_MAIN(TstItemLookups)
#include "tst_item_lookups.moc"
