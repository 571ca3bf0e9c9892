#include "engine/common/mdl_schema_upgrade.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/schema_versions.h"
#include "engine/platform/schema_weight_totals.h"
#include "support/fixture.h"
#include <QScopeGuard>
#include <QTest>
#include <map>

// The upgrade the hub loads run: an older database gets every column and table once,
// the GST state list is filled once, and the data corrections leave right data alone.
class TstSchemaUpgrade : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    db::Connection& c() { return fx->db(); }

    QString declared_type(const QString& table, const QString& column)
    {
        if (c().is_sqlite())
            return c().scalar("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", {table, column})
                .toString().toUpper();
        return c().scalar("SELECT udt_name FROM information_schema.columns WHERE table_name = lower(?) "
                          "AND column_name = lower(?)", {table, column}).toString().toUpper();
    }

    // Remakes a base table as an older version left it: without the `missing` columns,
    // keeping its rows (and, on PostgreSQL, its key numbering).
    void make_older(const QString& table, const QStringList& missing)
    {
        const schema::TableDef* base = schema::find_table(table);
        QVERIFY2(base, qPrintable(table));
        schema::TableDef older{base->name, base->scratch, {}};
        QStringList kept;
        QString identity;
        for (const schema::ColumnDef& col : base->columns) {
            if (missing.contains(QString(col.name), Qt::CaseInsensitive)) continue;
            older.columns.push_back(col);
            kept << col.name;
            if (col.identity) identity = col.name;
        }
        QCOMPARE(int(older.columns.size()), int(base->columns.size()) - missing.size());
        // An older database has no triggers of the kept weights: theirs name the lots from the
        // bags' table, which SQLite's rename would point at the table dropped below.
        schema::drop_weight_totals_triggers(c());
        c().exec(QString("ALTER TABLE %1 RENAME TO yb_prev_layout").arg(base->name));
        c().exec(schema::create_table_sql(c().backend(), older));
        c().exec(QString("INSERT INTO %1 (%2) SELECT %2 FROM yb_prev_layout").arg(base->name, kept.join(", ")));
        c().exec("DROP TABLE yb_prev_layout");
        if (!identity.isEmpty() && !c().is_sqlite() && c().scalar("SELECT count(*) FROM " + table).toLongLong() > 0)
            c().scalar(QString("SELECT setval(pg_get_serial_sequence('%1', '%2'), (SELECT max(%2) FROM %1))")
                           .arg(base->name, identity));
        for (const QString& m : missing) QVERIFY(!c().catalog().column_exists(table, m));
    }

    // Every row of a table as text, in a fixed order, to compare two states.
    QStringList snapshot(const QString& table)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM " + table)) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i)
                cells << r.names()[i] + "=" + (r.value(i).isNull() ? QString("<null>") : r.value(i).toString());
            out << cells.join('|');
        }
        out.sort();
        return out;
    }

    qint64 add_account(const QString& name, std::vector<std::pair<QString, db::Param>> values, qint64 fid = 0)
    {
        values.emplace_back("fid", fid ? fid : session().current_fid);
        values.emplace_back("hd_nm", name);
        return c().insert_row("head_master", values, "hd_id");
    }
    QVariant account_value(qint64 hd_id, const QString& column)
    {
        return c().scalar("SELECT " + column + " FROM head_master WHERE hd_id = ?", {hd_id});
    }

    // A load over a database of an older version: its steps' versions set back first.
    void run_all(UpgradeCaller caller = UpgradeCaller::main_menu)
    {
        schema::set_versions_back(c());
        run_schema_upgrade(session_books(), caller);
        finish_schema_upgrade(session_books());
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }

    // Runs first: the tables are remade before any test seeds rows into them.
    void older_database_gets_every_column_once()
    {
        std::map<QString, QStringList> listed;  // lower-case table -> listed columns
        for (const UpgradeColumn& col : upgrade_columns()) {
            QStringList& cols = listed[QString(col.table).toLower()];
            QVERIFY2(!cols.contains(col.column, Qt::CaseInsensitive), col.column);
            cols << col.column;
        }
        QCOMPARE(int(upgrade_columns().size()), 142);
        for (const auto& [table, cols] : listed) make_older(table, cols);
        c().exec("DROP TABLE states");
        fx->add_firm("Older Firm");

        std::map<QString, int> before;
        for (const auto& [table, cols] : listed) before[table] = int(c().catalog().columns_of(table).size());
        run_all();

        for (const UpgradeColumn& col : upgrade_columns())
            QVERIFY2(c().catalog().column_exists(col.table, col.column), qPrintable(QString(col.table) + "." + col.column));
        for (const auto& [table, cols] : listed)
            QCOMPARE(int(c().catalog().columns_of(table).size()), before[table] + int(cols.size()));
        // A few types as the list sends them, some not what the name suggests.
        const bool lite = c().is_sqlite();
        QCOMPARE(declared_type("daily_entry_master", "ttl_wt"), lite ? QString("TEXT") : QString("CITEXT"));
        QCOMPARE(declared_type("cash_book", "is_ignore"), lite ? QString("INTEGER") : QString("INT8"));
        QCOMPARE(declared_type("cash_book", "sales_weight"), lite ? QString("REAL") : QString("FLOAT8"));
        QCOMPARE(declared_type("head_master", "tds_start_date"), lite ? QString("TEXT") : QString("DATE"));
        QCOMPARE(declared_type("tmp_breakup", "titl"), lite ? QString("TEXT") : QString("CITEXT"));
        QCOMPARE(c().scalar("SELECT count(*) FROM states").toInt(), 36);

        // A second run finds everything in place.
        std::map<QString, QStringList> layout;
        for (const auto& [table, cols] : listed) layout[table] = c().catalog().columns_of(table);
        run_all();
        for (const auto& [table, cols] : listed) QCOMPARE(c().catalog().columns_of(table), layout[table]);
        QCOMPARE(c().scalar("SELECT count(*) FROM states").toInt(), 36);
    }

    void caller_entries()
    {
        make_older("firm_master", {"rpt_ttl", "qty_billing", "is_tax_incl"});
        c().exec("DROP TABLE stock_book");
        run_all(UpgradeCaller::main_menu);
        QVERIFY(!c().catalog().table_exists("stock_book"));
        QVERIFY(!c().catalog().column_exists("firm_master", "rpt_ttl"));
        run_all(UpgradeCaller::dashboard);
        QVERIFY(c().catalog().table_exists("stock_book"));
        for (const char* col : {"rpt_ttl", "qty_billing", "is_tax_incl"}) QVERIFY(c().catalog().column_exists("firm_master", col));
        c().exec("DROP TABLE stock_book");
        run_all(UpgradeCaller::gstr1);
        QVERIFY(c().catalog().table_exists("stock_book"));
    }

    void states_filled_once()
    {
        c().exec("DELETE FROM states");
        run_all();
        const db::Rows rows = c().query("SELECT state_name, state_code, fid FROM states");
        QCOMPARE(int(rows.size()), 36);
        QMap<QString, QString> code_of;
        for (const db::Row& r : rows) {
            QVERIFY2(!code_of.contains(r.text("state_name")), qPrintable(r.text("state_name")));
            code_of[r.text("state_name")] = r.text("state_code");
            QCOMPARE(r.i64("fid"), session().current_fid);
        }
        QCOMPARE(code_of.value("West Bengal"), QString("19"));
        QCOMPARE(code_of.value("Uttar Pradesh"), QString("09"));
        QCOMPARE(code_of.value("Andaman and Nicobar Islands"), QString("35"));
        QCOMPARE(code_of.value("Jammu and Kashmir"), QString("01"));
        QCOMPARE(code_of.value("Telangana"), QString("36"));
        QCOMPARE(code_of.value("Gujarath"), QString("24"));
        if (c().is_sqlite()) {
            // Filled in the listed order.
            const db::Rows ordered = c().query("SELECT state_name FROM states ORDER BY rowid");
            QCOMPARE(ordered.front().text("state_name"), QString("Andaman and Nicobar Islands"));
            QCOMPARE(ordered[18].text("state_name"), QString("Lakshadweep Islands"));
            QCOMPARE(ordered.back().text("state_name"), QString("West Bengal"));
        }

        // The rows carry the firm opened last.
        const qint64 first = session().current_fid;
        const qint64 second = fx->add_firm("Second Firm");
        run_all();
        QCOMPARE(c().scalar("SELECT count(*) FROM states WHERE fid = ?", {second}).toInt(), 36);
        session().current_fid = first;

        // A table with any row at all is left as it is.
        c().exec("DELETE FROM states");
        c().exec("INSERT INTO states (state_name, state_code) VALUES (?, ?)", {"Karnataka", "29"});
        run_all();
        QCOMPARE(c().scalar("SELECT count(*) FROM states").toInt(), 1);
    }

    void dealer_types_data()
    {
        QTest::addColumn<int>("caller");
        QTest::addColumn<QVariant>("tin");
        QTest::addColumn<QVariant>("gstn");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<int>("after");
        const QVariant null;
        const int menu = int(UpgradeCaller::main_menu), gstr1 = int(UpgradeCaller::gstr1);
        QTest::newRow("TIN, no type") << menu << QVariant("29123") << null << null << 0;
        QTest::newRow("TIN, -1") << menu << QVariant("29123") << null << QVariant(-1) << 0;
        QTest::newRow("TIN, unregistered kept") << menu << QVariant("29123") << null << QVariant(1) << 1;
        QTest::newRow("no TIN, no type") << menu << null << null << null << 1;
        QTest::newRow("no TIN, registered kept") << menu << null << null << QVariant(0) << 0;
        QTest::newRow("GSTIN on the menu load") << menu << null << QVariant("29ABCDE1234F1Z5") << QVariant(1) << 1;
        QTest::newRow("GSTIN on the GSTR-1 load") << gstr1 << null << QVariant("29ABCDE1234F1Z5") << QVariant(1) << 0;
        QTest::newRow("GSTIN, trailing spaces") << gstr1 << null << QVariant("29ABCDE1234F1Z5  ") << QVariant(1) << 0;
        QTest::newRow("short GSTIN") << gstr1 << null << QVariant("29ABCDE1234F1Z") << QVariant(1) << 1;
        // Blanks are no TIN or GSTIN: rows an earlier party save wrote with empty texts,
        // and made registered by the rules that read them as present, are repaired.
        QTest::newRow("empty TIN and GSTIN, made registered") << menu << QVariant("") << QVariant("") << QVariant(0) << 1;
        QTest::newRow("empty TIN and GSTIN, no type") << gstr1 << QVariant("") << QVariant(" ") << null << 1;
        QTest::newRow("blank TIN, GSTIN") << menu << QVariant(" ") << QVariant("29ABCDE1234F1Z5") << QVariant(1) << 0;
    }
    void dealer_types()
    {
        QFETCH(int, caller);
        QFETCH(QVariant, tin);
        QFETCH(QVariant, gstn);
        QFETCH(QVariant, before);
        QFETCH(int, after);
        const qint64 id = add_account("Dealer " + QString(QTest::currentDataTag()),
                                      {{"tin", tin}, {"gstn", gstn}, {"dlr_type", before}});
        run_all(UpgradeCaller(caller));
        QCOMPARE(account_value(id, "dlr_type").toInt(), after);
        for (const char* column : {"tin", "gstn"}) {
            const QVariant v = account_value(id, column);
            QVERIFY2(v.isNull() || !v.toString().trimmed().isEmpty(), column);
        }
    }

    void item_taxes()
    {
        const Money half = Money::from_units(25000);
        auto add_item = [this](const QString& name, std::vector<std::pair<QString, db::Param>> v) {
            v.emplace_back("it_nm", name);
            return c().insert_row("item_master", v, "it_id");
        };
        const qint64 chillies = add_item("Dry Chillies", {{"igst", Money(5)}});
        const qint64 coded = add_item("DRY CHILLIES", {{"hsn", "0904"}, {"igst", Money(5)}});
        const qint64 no_igst = add_item("Cotton", {{"sgst", Money(9)}, {"cgst", Money(9)}});
        const qint64 rated = add_item("Kapas", {{"sgst", Money(9)}, {"cgst", Money(9)}, {"igst", Money(18)}});
        run_all();
        auto item = [this](qint64 id) {
            return *c().first("SELECT hsn, sgst, cgst, igst FROM item_master WHERE it_id = ?", {id});
        };
        QCOMPARE(item(chillies).text("hsn"), QString("09042010"));
        QCOMPARE(item(coded).text("hsn"), QString("0904"));
        QCOMPARE(item(no_igst).money("sgst"), half);
        QCOMPARE(item(no_igst).money("cgst"), half);
        QCOMPARE(item(no_igst).money("igst"), Money(5));
        QCOMPARE(item(rated).money("sgst"), Money(9));
        QCOMPARE(item(rated).money("igst"), Money(18));
    }

    void expense_and_fixed_asset_accounts()
    {
        const qint64 fid = session().current_fid;
        const qint64 other_fid = fx->add_firm("Third Firm", "Gadag", false);
        session().current_fid = fid;
        const qint64 hamali = add_account("Hamali Paid", {{"gr_id", 5}}, other_fid);
        const qint64 other_only = add_account("Other Firm Expense", {{"gr_id", 5}}, other_fid);
        const qint64 commission = add_account("Purchase Commission Account", {{"gr_id", 5}});
        const qint64 cess = add_account("Purchase Cess Account", {});
        const qint64 tractor = add_account("Tractor", {{"depr_perc", Money(15)}, {"gr_id", 3}});
        const qint64 agent = add_account("Agent", {{"gr_id", 21}});
        // A sale's discounts filed in "Others" by an older save, and one the operator placed.
        const qint64 discount = add_account("Discount In Sales", {{"gr_id", 24}});
        const qint64 placed_discount = add_account("Discount In Sales", {{"gr_id", 9}}, other_fid);
        c().insert_row("daily_entry_master", {{"fid", fid}, {"hd_id", agent}, {"exp2", hamali}}, "lot_code");
        c().insert_row("daily_entry_master", {{"fid", other_fid}, {"hd_id", agent}, {"exp1", other_only}}, "lot_code");
        run_all();
        for (qint64 id : {hamali, commission, cess}) {
            QCOMPARE(account_value(id, "is_expense_account").toInt(), 1);
            QCOMPARE(account_value(id, "gr_id").toInt(), 9);
        }
        QVERIFY(account_value(other_only, "is_expense_account").isNull());
        QCOMPARE(account_value(other_only, "gr_id").toInt(), 5);
        QCOMPARE(account_value(tractor, "gr_id").toInt(), 14);
        QCOMPARE(account_value(agent, "gr_id").toInt(), 21);
        QCOMPARE(account_value(discount, "gr_id").toInt(), 15);
        QCOMPARE(account_value(placed_discount, "gr_id").toInt(), 9);
    }

    // The accounts the postings keep for the firm's own gains and losses leave "Others" and
    // no group for the indirect expenses; one the operator placed keeps its group, and an
    // account of another name in "Others" stays there.
    void profit_and_loss_accounts_leave_others_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("before");  // -1: no group (NULL)
        QTest::addColumn<int>("after");
        QTest::newRow("sales discount in others") << "Discount In Sales" << 24 << 15;
        QTest::newRow("write-off in others") << "Discount and Rebates" << 24 << 15;
        QTest::newRow("write-off with group 0") << "Discount and Rebates" << 0 << 15;
        QTest::newRow("round-off of a new firm") << "Round Off Account" << -1 << 15;
        QTest::newRow("round-off in others, other case") << "Round off Account" << 24 << 15;
        QTest::newRow("round-off placed by the operator") << "Round Off Account" << 10 << 10;
        QTest::newRow("freight in others") << "Lorry Frieght Account" << 24 << 24;
    }
    void profit_and_loss_accounts_leave_others()
    {
        QFETCH(QString, name);
        QFETCH(int, before);
        QFETCH(int, after);
        const qint64 id = add_account(name, {{"gr_id", before < 0 ? db::Param() : db::Param(qint64(before))}});
        run_all();
        QCOMPARE(account_value(id, "gr_id").toInt(), after);
    }

    // After a load has marked a firm's expense accounts, the next load marks what any
    // change since calls for: a lot's expense set, a marked account unmarked or moved to
    // another group, an account taking the name of a purchase charge. A load that finds
    // nothing changed sends no mark.
    void expense_marks_follow_changes_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("a lot's expense set") << 0;
        QTest::newRow("the account unmarked") << 1;
        QTest::newRow("the account moved to another group") << 2;
        QTest::newRow("an account renamed to a purchase charge") << 3;
        QTest::newRow("a purchase charge's account made") << 4;
    }
    void expense_marks_follow_changes()
    {
        QFETCH(int, change);
        const qint64 first = session().current_fid;
        const auto restore = qScopeGuard([first] { session().current_fid = first; });
        session().current_fid = fx->add_firm(QString("Marks Firm %1").arg(change), "Byadgi", false);
        const qint64 agent = add_account("Marks Agent", {{"gr_id", 21}});
        const qint64 loading = add_account("Loading", {{"gr_id", 5}});
        const qint64 lot =
            c().insert_row("daily_entry_master", {{"fid", session().current_fid}, {"hd_id", agent}, {"exp1", loading}}, "lot_code");
        run_all();
        QCOMPARE(account_value(loading, "gr_id").toInt(), 9);

        QStringList marks;
        db::set_statement_hook([&marks](const QString& sql) {
            if (sql.contains("SET is_expense_account")) marks << sql;
        });
        run_all();
        db::set_statement_hook({});
        QCOMPARE(marks, QStringList());

        qint64 marked = loading;
        switch (change) {
        case 0:
            marked = add_account("Weighing", {{"gr_id", 5}});
            c().exec("UPDATE daily_entry_master SET exp2 = ? WHERE lot_code = ?", {marked, lot});
            break;
        case 1: c().exec("UPDATE head_master SET is_expense_account = ? WHERE hd_id = ?", {0, loading}); break;
        case 2: c().exec("UPDATE head_master SET gr_id = ? WHERE hd_id = ?", {5, loading}); break;
        case 3:
            marked = add_account("Cess", {{"gr_id", 5}});
            c().exec("UPDATE head_master SET hd_nm = ? WHERE hd_id = ?", {"Purchase Cess Account", marked});
            break;
        case 4: marked = add_account("purchase commission account", {{"gr_id", 5}}); break;
        }
        run_all();
        QCOMPARE(account_value(marked, "is_expense_account").toInt(), 1);
        QCOMPARE(account_value(marked, "gr_id").toInt(), 9);
    }

    // A trigger of the marks dropped since: the next session's start looks at the catalog,
    // its first menu makes the trigger again and marks the lot's expense it did not count.
    void a_dropped_mark_trigger_is_made_again_next_session()
    {
        const qint64 first = session().current_fid;
        const auto restore = qScopeGuard([first] { session().current_fid = first; });
        session().current_fid = fx->add_firm("Dropped Trigger Firm", "Byadgi", false);
        const qint64 agent = add_account("Trigger Agent", {{"gr_id", 21}});
        const qint64 loading = add_account("Trigger Loading", {{"gr_id", 5}});
        run_all();
        const QString trigger = "expense_marks_lot_ins";
        const auto triggers = [this, &trigger] {
            return c().is_sqlite()
                       ? c().scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = ?", {trigger}).toInt()
                       : c().scalar("SELECT count(*) FROM pg_catalog.pg_trigger WHERE tgname = ?", {trigger}).toInt();
        };
        QCOMPARE(triggers(), 1);
        c().exec("DROP TRIGGER " + trigger + (c().is_sqlite() ? QString() : QString(" ON daily_entry_master")));
        c().insert_row("daily_entry_master", {{"fid", session().current_fid}, {"hd_id", agent}, {"exp1", loading}}, "lot_code");
        c().link().reopen();
        schema::create_base_schema(c());
        run_all();
        QCOMPARE(triggers(), 1);
        QCOMPARE(account_value(loading, "is_expense_account").toInt(), 1);
        QCOMPARE(account_value(loading, "gr_id").toInt(), 9);
    }

    void journal_and_purchase_rows()
    {
        const qint64 fid = session().current_fid;
        const qint64 party = add_account("Journal Party", {});
        const QDate d(2017, 5, 10);
        auto add_row = [&](std::vector<std::pair<QString, db::Param>> v) {
            v.emplace_back("fid", fid);
            v.emplace_back("tr_dt", d);
            return c().insert_row("cash_book", v, "sr_no");
        };
        const qint64 orphan = add_row({{"hd_id", 0}, {"credit", Money(100)}});
        const qint64 by_hand = add_row({{"hd_id", party}, {"credit", Money(100)}});
        const qint64 sale = add_row({{"hd_id", party}, {"debit", Money(100)}, {"inv_no", 7}});
        const qint64 opening = add_row({{"hd_id", party}, {"credit", Money(50)}, {"entr_tp", 10}});
        const qint64 lot0 = c().insert_row("daily_entry_master", {{"fid", fid}, {"hd_id", 0}}, "lot_code");
        const qint64 lot = c().insert_row("daily_entry_master", {{"fid", fid}, {"hd_id", party}}, "lot_code");
        c().insert_row("p_reg", {{"fid", fid}, {"hd_id", 0}});
        c().insert_row("p_reg", {{"fid", fid}, {"hd_id", party}});
        const qint64 vat_party = add_account("VAT Party", {{"vat_to", 3}});
        const qint64 rated = add_account("Rated Party", {{"vat_to", 3}, {"cmn_rate", Money(1)}});
        const qint64 cancelled = add_account("Cancelled Mark", {{"is_cancelled", 1}});
        schema::set_versions_back(c());
        run_schema_upgrade(session_books(), UpgradeCaller::main_menu);

        auto entry_type = [this](qint64 sr_no) {
            return c().scalar("SELECT entr_tp FROM cash_book WHERE sr_no = ?", {sr_no});
        };
        QVERIFY(!c().first("SELECT sr_no FROM cash_book WHERE sr_no = ?", {orphan}));
        QCOMPARE(entry_type(by_hand).toInt(), 1);
        QVERIFY(entry_type(sale).isNull());
        QCOMPARE(entry_type(opening).toInt(), 10);
        QVERIFY(!c().first("SELECT lot_code FROM daily_entry_master WHERE lot_code = ?", {lot0}));
        QVERIFY(c().first("SELECT lot_code FROM daily_entry_master WHERE lot_code = ?", {lot}));
        QCOMPARE(c().scalar("SELECT count(*) FROM p_reg WHERE hd_id = ?", {0}).toInt(), 0);
        QCOMPARE(c().scalar("SELECT count(*) FROM p_reg WHERE hd_id = ?", {party}).toInt(), 1);
        QCOMPARE(Money::from_db(account_value(vat_party, "cmn_rate")), Money(2));
        QCOMPARE(Money::from_db(account_value(rated, "cmn_rate")), Money(1));
        // The cancel marks go only at the finish.
        QCOMPARE(account_value(cancelled, "is_cancelled").toInt(), 1);
        finish_schema_upgrade(session_books());
        QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE is_cancelled IS NOT NULL").toInt(), 0);
    }

    // A load's steps run once a database: a row needing a repair that turns up once the
    // versions are written is looked at no more, nor is any column, also in a new session.
    // A database of an older version (its versions set back, or none at all, as a database
    // an older program made, or its backup, has) is looked at and mended, and its versions
    // written.
    void a_load_runs_its_steps_once_data()
    {
        QTest::addColumn<QString>("set_back");   // empty: the versions' table dropped
        QTest::newRow("versions set back") << "upgrade_repairs";
        QTest::newRow("no versions") << "";
    }
    void a_load_runs_its_steps_once()
    {
        QFETCH(QString, set_back);
        run_all();
        const qint64 late = add_account("Late TIN", {{"tin", "29LATE"}, {"dlr_type", -1}});
        const auto load = [this] {
            QStringList looked;
            db::set_statement_hook([&looked](const QString& sql) {
                // A repair's look, a column looked for or added (PostgreSQL's catalog of one
                // table); the states' firm is looked at every load.
                if ((sql.startsWith("SELECT * FROM ") && !sql.startsWith("SELECT * FROM states ")) ||
                    sql.contains("alter table", Qt::CaseInsensitive) || sql.startsWith("SELECT a.attname "))
                    looked << sql;
            });
            const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
            reset_connections();
            run_schema_upgrade(session_books(), UpgradeCaller::main_menu);
            finish_schema_upgrade(session_books());
            return looked;
        };
        QCOMPARE(load(), QStringList());
        QCOMPARE(account_value(late, "dlr_type").toInt(), -1);

        if (set_back.isEmpty()) c().exec("DROP TABLE schema_versions");
        else schema::set_version_back(c(), set_back);
        QVERIFY(!load().isEmpty());
        QCOMPARE(account_value(late, "dlr_type").toInt(), 0);
        QCOMPARE(c().scalar("SELECT version FROM schema_versions WHERE name = ?", {"upgrade_repairs"}).toInt(), 2);
        c().exec("UPDATE head_master SET dlr_type = ? WHERE hd_id = ?", {-1, late});
        QCOMPARE(load(), QStringList());
        QCOMPARE(account_value(late, "dlr_type").toInt(), -1);
    }

    // A database an older version made has no revisions on the tables of the documents
    // that are opened and saved again: the upgrade adds the column with its default, the
    // rows there read 0, and a row written without one takes 0.
    void older_database_gets_the_revisions()
    {
        QStringList tables;
        for (const schema::TableDef& t : schema::base_tables())
            for (const schema::ColumnDef& col : t.columns)
                if (col.default_value && QString(col.name) == "revision") tables << t.name;
        QVERIFY(tables.contains("invoice_details_master") && tables.contains("daily_entry_master") &&
                tables.contains("pdtl_master"));
        for (const QString& t : tables) {
            c().exec("INSERT INTO " + t + " (fid) VALUES (?)", {session().current_fid});
            make_older(t, {"revision"});
        }
        // The program opens a database an older version left afresh: the upgrade looks at
        // its columns at the first load of that session.
        reset_connections();
        run_all();
        for (const QString& t : tables) {
            QVERIFY2(c().catalog().column_exists(t, "revision"), qPrintable(t));
            c().exec("INSERT INTO " + t + " (fid) VALUES (?)", {session().current_fid});
            QCOMPARE(c().scalar("SELECT count(*) FROM " + t + " WHERE revision IS NULL OR revision <> 0").toInt(), 0);
            QVERIFY(c().scalar("SELECT count(*) FROM " + t).toInt() >= 2);
        }
    }

    // Runs last, over the rows the tests above left: nothing is right to change again.
    // A database of an earlier version gains its new indexes at its first opening: the
    // caller is told once, before the work (over a long year the one wait of an upgrade);
    // a database with every index in place tells nothing.
    void an_index_to_make_is_told_before_it_is_made_data()
    {
        QTest::addColumn<QString>("index");
        QTest::newRow("the hand vouchers by account") << "ix_cash_book_hand_by_account";
        QTest::newRow("the journal-marked rows by day") << "ix_cash_book_jrnl_by_day";
    }
    void an_index_to_make_is_told_before_it_is_made()
    {
        QFETCH(QString, index);
        int told = 0;
        bool made_when_told = true;
        const auto made = [&] {
            return c().scalar(c().is_sqlite() ? "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"
                                              : "SELECT count(*) FROM pg_indexes WHERE indexname = ?",
                              {index})
                       .toInt() > 0;
        };
        const auto tell = [&] {
            ++told;
            made_when_told = made();
        };
        // The tables remade above came without their indexes.
        schema::create_base_schema(c());
        schema::create_base_schema(c(), tell);
        QCOMPARE(told, 0);
        c().exec("DROP INDEX " + index);
        schema::create_base_schema(c(), tell);
        QCOMPARE(told, 1);
        QVERIFY(!made_when_told);
        QVERIFY(made());
        schema::create_base_schema(c(), tell);
        QCOMPARE(told, 1);
    }

    void second_run_changes_nothing()
    {
        const QStringList tables{"head_master", "item_master", "cash_book", "daily_entry_master",
                                 "p_reg", "states", "firm_master"};
        run_all();
        std::map<QString, QStringList> before;
        for (const QString& t : tables) before[t] = snapshot(t);
        run_all();
        for (const QString& t : tables) QCOMPARE(snapshot(t), before[t]);
    }
};

QTEST_MAIN(TstSchemaUpgrade)
#include "tst_schema_upgrade.moc"
