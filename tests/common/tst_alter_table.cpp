#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/schema_versions.h"
#include "support/fixture.h"
#include <QScopeGuard>
#include <QTest>
#include <functional>

// Column additions, the tables made when missing, and the start-up repairs of older
// databases, on the backend the fixture names.
class TstAlterTable : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    // The column's type as the database declares it (SQLite declared type, PostgreSQL
    // type name), upper case.
    QString declared_type(const QString& table, const QString& column)
    {
        auto& c = fx->db();
        if (c.is_sqlite())
            return c.scalar("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", {table, column})
                .toString().toUpper();
        return c.scalar("SELECT udt_name FROM information_schema.columns WHERE table_name = lower(?) "
                        "AND column_name = lower(?)", {table, column}).toString().toUpper();
    }

    // Drops a base table and makes it again without `missing`, as an older version
    // of the program left it.
    void make_older(const char* table, std::initializer_list<const char*> missing)
    {
        const schema::TableDef* base = schema::find_table(table);
        QVERIFY(base);
        schema::TableDef older{base->name, base->scratch, {}};
        for (const schema::ColumnDef& col : base->columns) {
            bool keep = true;
            for (const char* m : missing)
                if (QString(m).compare(col.name, Qt::CaseInsensitive) == 0) keep = false;
            if (keep) older.columns.push_back(col);
        }
        QCOMPARE(older.columns.size(), base->columns.size() - missing.size());
        auto& c = fx->db();
        c.exec(QString("DROP TABLE %1").arg(table));
        c.exec(schema::create_table_sql(c.backend(), older));
        for (const char* m : missing) QVERIFY(!c.catalog().column_exists(table, m));
    }

    // Every row of a table as text, in a fixed order, to compare two states.
    QStringList snapshot(const QString& table, const QString& order)
    {
        QStringList out;
        for (const db::Row& r : fx->db().query("SELECT * FROM " + table + " ORDER BY " + order)) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i)
                cells << (r.value(i).isNull() ? QString("<null>") : r.value(i).toString());
            out << cells.join('|');
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        fx->db().exec("CREATE TABLE older_layout (fid " + db::column_type(fx->db().backend(), "bigint") + ")");
    }
    void cleanupTestCase() { fx.reset(); }

    void ensure_column_adds_missing_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("money") << "c_money" << "money" << "INTEGER" << "INT8";
        QTest::newRow("varchar, odd case") << "c_text" << "VarChar(50)" << "TEXT" << "CITEXT";
        QTest::newRow("text") << "c_long" << "text" << "TEXT" << "CITEXT";
        QTest::newRow("bigint") << "c_big" << "Bigint" << "INTEGER" << "INT8";
        QTest::newRow("bit") << "c_bit" << "bit" << "INTEGER" << "INT2";
        QTest::newRow("float") << "c_float" << "float" << "REAL" << "FLOAT8";
        QTest::newRow("datetime") << "c_date" << "datetime" << "TEXT" << "DATE";
    }
    void ensure_column_adds_missing()
    {
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        auto& c = fx->db();
        QVERIFY(!c.catalog().column_exists("older_layout", column));
        ensure_column(main_db(), "Older_Layout", column, type);
        QVERIFY(c.catalog().column_exists("older_layout", column));
        QCOMPARE(declared_type("older_layout", column), c.is_sqlite() ? sqlite : postgres);
        // Again: found, nothing changes.
        const QStringList before = c.catalog().columns_of("older_layout");
        ensure_column(main_db(), "older_layout", column.toUpper(), type);
        QCOMPARE(c.catalog().columns_of("older_layout"), before);
        // The caller's next statement runs on the connection as it is.
        c.exec("UPDATE older_layout SET " + column + " = NULL");
    }

    void existing_column_keeps_its_type()
    {
        auto& c = fx->db();
        c.exec("CREATE TABLE kept_layout (fid " + db::column_type(c.backend(), "bigint") + ", amt " +
               db::column_type(c.backend(), "varchar(50)") + ")");
        const QString type = declared_type("kept_layout", "amt");
        // Inside an open transaction, as the bill forms call it: the probe must not
        // disturb the transaction (a failed statement would abort it on PostgreSQL).
        db::Transaction tx(c);
        c.exec("INSERT INTO kept_layout (fid, amt) VALUES (?, ?)", {1, "12 kg"});
        ensure_column(main_db(), "kept_layout", "AMT", "money");
        ensure_column(main_db(), "kept_layout", "added_in_tx", "money");
        c.exec("UPDATE kept_layout SET added_in_tx = ?", {Money(5)});
        tx.commit();
        QCOMPARE(declared_type("kept_layout", "amt"), type);
        auto row = c.first("SELECT amt, added_in_tx FROM kept_layout");
        QVERIFY(row);
        QCOMPARE(row->text("amt"), QString("12 kg"));
        QCOMPARE(row->money("added_in_tx"), Money(5));
    }

    void ensure_column_failures_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing table") << "no_such_table" << "c" << "money" << "no_such_table";
        QTest::newRow("table not a name") << "head_master; drop table firm_master" << "c" << "money" << "not a valid";
        QTest::newRow("column not a name") << "head_master" << "c) --" << "money" << "not a valid";
        QTest::newRow("unknown type") << "head_master" << "yb_new" << "blob(8)" << "blob(8)";
    }
    void ensure_column_failures()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, says);
        auto& c = fx->db();
        const QStringList before = c.catalog().columns_of("head_master");
        try {
            ensure_column(main_db(), table, column, type);
            QFAIL("ensure_column should fail");
        } catch (const db::Error& e) {
            QVERIFY2(e.text().contains(says, Qt::CaseInsensitive), qPrintable(e.text()));
        }
        // Tables are never created here, and nothing else changed.
        QVERIFY(!c.catalog().table_exists("no_such_table"));
        QVERIFY(c.catalog().table_exists("firm_master"));
        QCOMPARE(c.catalog().columns_of("head_master"), before);
        QCOMPARE(c.scalar("SELECT count(*) FROM firm_master").toInt(), 1);
    }

    void creators_make_missing_tables_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<bool>("scratch");
        QTest::newRow("TDS_Rates") << 0 << "TDS_Rates"
            << QStringList{"m_com", "c_tds", "m_gin", "gin_tds", "m_strg", "st_tda", "m_lrfr", "lr_tds"} << false;
        QTest::newRow("Tmp_purchase_List") << 1 << "Tmp_purchase_List"
            << QStringList{"write_order", "fid", "tr_dt", "hd_id", "it_id", "blno", "bags", "wt", "amt"} << true;
        QTest::newRow("Tmp_breakup") << 2 << "Tmp_breakup"
            << QStringList{"write_order", "fid", "tr_dt", "hd_id", "it_id", "blno", "amt", "tax_exps", "taxable", "vat",
                           "cmn", "cess", "others", "rndf", "grand"} << true;
        QTest::newRow("Declared_values") << 3 << "Declared_values"
            << QStringList{"fid", "it_id", "cls_stock", "cls_value", "sh_wt", "cls_rate"} << false;
        QTest::newRow("states") << 4 << "states" << QStringList{"fid", "state_name", "state_code"} << false;
        QTest::newRow("Stock_Book, as the dashboard writes it") << 5 << "Stock_Book"
            << QStringList{"fid", "it_id", "vochtype", "tr_dt", "in_qty", "out_qty", "voch_no"} << false;
        QTest::newRow("tmp_stock_book") << 6 << "tmp_stock_book"
            << QStringList{"write_order", "fid", "itnm", "ob", "purch", "cr", "sales", "dr", "cb", "rate", "valu", "itid"}
            << true;
    }
    void creators_make_missing_tables()
    {
        QFETCH(int, which);
        QFETCH(QString, name);
        QFETCH(QStringList, columns);
        QFETCH(bool, scratch);
        const std::function<void(db::Connection&, const QString&)> creators[] = {
            ensure_tds_rates_table, ensure_tmp_purchase_list_table, ensure_tmp_breakup_table,
            ensure_declared_values_table, ensure_states_table, ensure_stock_book_table,
            ensure_tmp_stock_book_table,
        };
        auto& c = fx->db();
        c.exec("DROP TABLE " + name);
        QVERIFY(!c.catalog().table_exists(name));
        creators[which](main_db(), name);
        QVERIFY(c.catalog().table_exists(name));
        QStringList got = c.catalog().columns_of(name);
        for (QString& s : got) s = s.toLower();
        QCOMPARE(got, columns);
        QCOMPARE(c.scalar("SELECT count(*) FROM " + name).toInt(), 0);
        // Another copy of the program on the same database: scratch tables are this
        // connection's own, the others are shared.
        {
            db::Connection other("tst_other_copy", c.link().target(), false);
            QCOMPARE(other.catalog().table_exists(name), !scratch);
        }
        // Again: found, nothing changes.
        // (The first of its own columns: a scratch table's row order is the database's.)
        c.exec("INSERT INTO " + name + " (" + columns.at(scratch ? 1 : 0) + ") VALUES (NULL)");
        creators[which](main_db(), name);
        QCOMPARE(c.scalar("SELECT count(*) FROM " + name).toInt(), 1);
        QCOMPARE(c.catalog().columns_of(name).size(), columns.size());
        c.exec("DELETE FROM " + name);
    }

    void creator_probing_another_name_fails()
    {
        QVERIFY_THROWS_EXCEPTION(db::Error, ensure_states_table(main_db(), "state_list"));
        QVERIFY_THROWS_EXCEPTION(db::Error, ensure_tds_rates_table(main_db(), "tds_rates where 1=1"));
        QVERIFY(!fx->db().catalog().table_exists("state_list"));
    }

    void upgrade_repairs_older_database()
    {
        // A fresh database, with a few tables as an older version left them.
        fx.reset();
        fx = std::make_unique<DbFixture>();
        QVERIFY(fx->ok());
        make_older("ind_wt_master", {"is_sr"});
        make_older("daily_entry_master",
                   {"is_sr", "chk_hml_bag", "chk_tax_exp", "chk_rndf_typed", "chk_all_lots", "chk_sub_total_refreshed"});
        make_older("invoice_details_master", {"disc_perc", "disc_amt", "bill_amount", "voch_type"});
        make_older("head_master", {"gstn"});
        make_older("cash_book", {"sgst", "igst", "cgst"});
        auto& c = fx->db();
        const qint64 f = fx->fid;

        const char* inv = "INSERT INTO invoice_details_master (fid, hid, invoice_number, party_invoice_number, ttl_amt) "
                          "VALUES (?, ?, ?, ?, ?)";
        c.exec(inv, {f, 11, nullptr, nullptr, nullptr});         // neither number
        c.exec(inv, {f, 12, nullptr, "P-7", Money(100)});        // only the party's number
        c.exec(inv, {f, 13, 5, nullptr, nullptr});               // only ours
        c.exec(inv, {f, 14, 6, "P-8", nullptr});                 // both
        c.exec(inv, {f, 0, 7, "P-9", nullptr});                  // no account
        const char* head = "INSERT INTO head_master (fid, hd_nm, tin, dlr_type) VALUES (?, ?, ?, ?)";
        c.exec(head, {f, "Tin Minus One", "29AAAAA", -1});
        c.exec(head, {f, "Tin Unset", "29BBBBB", nullptr});
        c.exec(head, {f, "Tin Composite", "29CCCCC", 1});
        c.exec(head, {f, "Plain Minus One", nullptr, -1});
        c.exec(head, {f, "Plain Unset", nullptr, nullptr});
        c.exec(head, {f, "Blank Tin", "  ", 0});   // an earlier party save stored an empty TIN
        // A GST sale line stored with its IGST rate and value NULL, and a line of the VAT
        // era, which has no rates to give.
        c.exec("INSERT INTO invoice_details_master (fid, hid, invoice_number, gst_type, sgst_rate, sgst_value) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {f, 15, 8, "Local Sale", Money::from_text("2.5"), Money(25)});
        c.exec("INSERT INTO invoice_details_master (fid, hid, invoice_number) VALUES (?, ?, ?)", {f, 16, 9});
        const char* cb = "INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, prt) VALUES (?, ?, ?, ?, ?, ?)";
        const QDate d(2017, 7, 1);
        c.exec(cb, {f, 5, d, nullptr, Money(500), "debit 500"});
        c.exec(cb, {f, 5, d, Money(), nullptr, "credit 0"});
        c.exec(cb, {f, 5, d, nullptr, Money(), "debit 0"});
        c.exec(cb, {f, 0, d, Money(100), nullptr, "no account"});
        c.exec(cb, {f, 6, d, Money(250), nullptr, "credit 250"});
        c.exec("INSERT INTO daily_entry_master (fid, hd_id, rndf) VALUES (?, ?, ?)", {f, 3, nullptr});
        c.exec("INSERT INTO daily_entry_master (fid, hd_id, rndf) VALUES (?, ?, ?)", {f, 0, Money(2)});
        c.exec("INSERT INTO p_reg (fid, hd_id) VALUES (?, ?)", {f, 4});
        c.exec("INSERT INTO p_reg (fid, hd_id) VALUES (?, ?)", {f, 0});

        upgrade_database(main_db());
        const QStringList inv1 = snapshot("invoice_details_master", "hid");
        const QStringList head1 = snapshot("head_master", "hd_nm");
        const QStringList cb1 = snapshot("cash_book", "prt");
        const QStringList de1 = snapshot("daily_entry_master", "hd_id");
        upgrade_database(main_db());
        QCOMPARE(snapshot("invoice_details_master", "hid"), inv1);
        QCOMPARE(snapshot("head_master", "hd_nm"), head1);
        QCOMPARE(snapshot("cash_book", "prt"), cb1);
        QCOMPARE(snapshot("daily_entry_master", "hd_id"), de1);

        // Columns added, with the types the bill forms use.
        QVERIFY(c.catalog().column_exists("ind_wt_master", "is_sr"));
        QVERIFY(c.catalog().column_exists("daily_entry_master", "is_sr"));
        for (const char* col : {"chk_hml_bag", "chk_tax_exp", "chk_rndf_typed", "chk_all_lots", "chk_sub_total_refreshed"})
            QVERIFY2(c.catalog().column_exists("daily_entry_master", col), col);
        QVERIFY(c.catalog().column_exists("head_master", "gstn"));
        for (const char* col : {"sgst", "igst", "cgst"}) QVERIFY(c.catalog().column_exists("cash_book", col));
        for (const char* col : {"disc_perc", "disc_amt", "bill_amount", "voch_type"})
            QVERIFY(c.catalog().column_exists("invoice_details_master", col));
        QCOMPARE(declared_type("invoice_details_master", "bill_amount"), c.is_sqlite() ? QString("INTEGER") : QString("INT8"));

        // Bill kinds: 2 without a party number (even with neither), 1 with only the party's.
        const auto voch_type = [&](int hid) {
            return c.first("SELECT voch_type FROM invoice_details_master WHERE hid = ?", {hid})->value("voch_type");
        };
        QCOMPARE(voch_type(11).toInt(), 2);
        QCOMPARE(voch_type(12).toInt(), 1);
        QCOMPARE(voch_type(13).toInt(), 2);
        QVERIFY(voch_type(14).isNull());
        QCOMPARE(c.scalar("SELECT count(*) FROM invoice_details_master WHERE hid = 0").toInt(), 0);
        auto bill = c.first("SELECT * FROM invoice_details_master WHERE hid = 12");
        QCOMPARE(bill->money("ttl_amt"), Money(100));
        for (const char* col : {"disc_perc", "disc_amt", "bill_amount", "lr_frt", "amt1", "amt4"}) {
            QVERIFY2(!bill->is_null(col), col);
            QCOMPARE(bill->money(col), Money());
        }
        QVERIFY(!c.first("SELECT ttl_amt FROM invoice_details_master WHERE hid = 11")->is_null("ttl_amt"));

        // Dealer types: a TIN makes an unset or -1 type 0; other rows keep theirs.
        const auto dlr_type = [&](const char* name) {
            return c.first("SELECT dlr_type FROM head_master WHERE hd_nm = ?", {name})->value("dlr_type");
        };
        QCOMPARE(dlr_type("Tin Minus One").toInt(), 0);
        QCOMPARE(dlr_type("Tin Unset").toInt(), 0);
        QCOMPARE(dlr_type("Tin Composite").toInt(), 1);
        QCOMPARE(dlr_type("Plain Minus One").toInt(), -1);
        QVERIFY(dlr_type("Plain Unset").isNull());
        // A blank TIN is none: stored as NULL, and the account is unregistered again.
        QCOMPARE(dlr_type("Blank Tin").toInt(), 1);
        QVERIFY(c.first("SELECT tin FROM head_master WHERE hd_nm = ?", {"Blank Tin"})->is_null("tin"));

        // Every tax column of a GST sale line is a number; the older line keeps its NULLs.
        const auto gst_line = c.first("SELECT * FROM invoice_details_master WHERE hid = 15");
        QCOMPARE(gst_line->money("sgst_rate"), Money::from_text("2.5"));
        QCOMPARE(gst_line->money("sgst_value"), Money(25));
        for (const char* col : {"cgst_rate", "cgst_value", "igst_rate", "igst_value"}) {
            QVERIFY2(!gst_line->is_null(col), col);
            QCOMPARE(gst_line->money(col), Money());
        }
        QVERIFY(c.first("SELECT igst_rate FROM invoice_details_master WHERE hid = 16")->is_null("igst_rate"));

        // The journal keeps real postings and loses zero ones and rows without an account.
        QCOMPARE(c.scalar("SELECT count(*) FROM cash_book").toInt(), 2);
        auto kept = c.first("SELECT * FROM cash_book WHERE prt = ?", {"debit 500"});
        QVERIFY(kept);
        QCOMPARE(kept->money("debit"), Money(500));
        QVERIFY(kept->is_null("credit"));
        for (const char* col : {"sgst", "cgst", "igst"}) {
            QVERIFY(!kept->is_null(col));
            QCOMPARE(kept->money(col), Money());
        }
        QVERIFY(c.first("SELECT * FROM cash_book WHERE prt = ?", {"credit 250"}));

        auto lot = c.first("SELECT * FROM daily_entry_master WHERE hd_id = 3");
        QVERIFY(lot);
        for (const char* col : {"rndf", "pkng", "others", "amt1", "amt2", "amt4"}) QVERIFY2(!lot->is_null(col), col);
        // What a checked bill keeps of its hand entries: none on an older lot, which opens as before.
        for (const char* col : {"chk_hml_bag", "chk_tax_exp", "chk_rndf_typed", "chk_all_lots", "chk_sub_total_refreshed"})
            QVERIFY2(lot->is_null(col), col);
        QCOMPARE(c.scalar("SELECT count(*) FROM daily_entry_master").toInt(), 1);
        QCOMPARE(c.scalar("SELECT count(*) FROM p_reg").toInt(), 1);
    }

    // The groups a look finds rows for run from the first of them on, in order; over the
    // columns there are they go in one transaction (on a server the looks are one wait and
    // the repairs one more). A look refused runs each group alone: the failing one stops the
    // run, the groups before it stay done.
    void repair_groups_from_the_first_needed()
    {
        auto& c = fx->db();
        c.exec("CREATE TABLE repair_rows (id BIGINT, a BIGINT, b BIGINT, d BIGINT)");
        const auto cleanup = qScopeGuard([&c] { c.exec("DROP TABLE repair_rows"); });
        c.exec("INSERT INTO repair_rows (id, a, b, d) VALUES (1, 5, NULL, NULL), (2, NULL, 7, NULL)");
        const std::vector<std::vector<Repair>> groups{
            {{"UPDATE repair_rows SET d = 1", {}, "repair_rows", "id = ?", {9}}},
            {{"UPDATE repair_rows SET a = ?", {0}, "repair_rows", "a IS NULL", {}},
             {"UPDATE repair_rows SET d = COALESCE(d, 0) + 10", {}, "repair_rows", "d IS NULL", {}}},
            {{"UPDATE repair_rows SET b = ?", {0}, "repair_rows", "b IS NULL", {}}},
        };
        const quint64 before = c.link().round_trips();
        QVERIFY(run_repairs(c, groups));
        if (!c.is_sqlite()) QCOMPARE(c.link().round_trips() - before, quint64(2));
        QCOMPARE(snapshot("repair_rows", "id"), (QStringList{"1|5|0|10", "2|0|7|10"}));
        QVERIFY(!run_repairs(c, groups));

        c.exec("UPDATE repair_rows SET a = NULL, b = NULL, d = NULL");
        const std::vector<std::vector<Repair>> refused{
            {{"UPDATE repair_rows SET a = ?", {1}, "repair_rows", "a IS NULL", {}}},
            {{"UPDATE repair_rows SET b = ?", {1}, "repair_rows", "no_such_column IS NULL", {}}},
            {{"UPDATE repair_rows SET d = ?", {1}, "repair_rows", "d IS NULL", {}}},
        };
        QVERIFY_THROWS_EXCEPTION(db::Error, run_repairs(c, refused));
        QCOMPARE(snapshot("repair_rows", "id"), (QStringList{"1|1|<null>|<null>", "2|1|<null>|<null>"}));
    }

    // Repairs that the step's own reads show needed go in the transaction of the groups that
    // run: nothing to do sends nothing after the reads; any to do is one more wait; one that
    // fails undoes the groups with it.
    void repairs_found_by_the_reads_go_with_the_groups()
    {
        auto& c = fx->db();
        c.exec("CREATE TABLE repair_rows (id BIGINT, a BIGINT, b BIGINT, d BIGINT)");
        const auto cleanup = qScopeGuard([&c] { c.exec("DROP TABLE repair_rows"); });
        c.exec("INSERT INTO repair_rows (id, a, b, d) VALUES (1, 5, NULL, 1), (2, NULL, 7, 1)");
        const std::vector<std::vector<Repair>> groups{{{"UPDATE repair_rows SET b = ?", {0}, "repair_rows", "b IS NULL", {}}}};
        // Each row whose d is below 2 gets d 2.
        const auto run = [&](const QString& column) {
            auto rows = std::make_shared<db::Rows>();
            ReadsTogether with;
            with.add("SELECT id, d FROM repair_rows ORDER BY id", {}, [rows](db::Rows&& r) { *rows = std::move(r); });
            const FoundRepairs found = [rows, column] {
                std::vector<Repair> out;
                for (const db::Row& r : *rows)
                    if (r.i64("d") < 2)
                        out.push_back({"UPDATE repair_rows SET " + column + " = 2", {}, "repair_rows", "id = ?", {r.i64("id")}});
                return out;
            };
            const quint64 before = c.link().round_trips();
            const bool ran = run_repairs(c, groups, std::move(with), {}, found);
            return std::make_pair(ran, c.link().round_trips() - before);
        };
        const auto waits = [&c](quint64 n) { return c.is_sqlite() ? quint64(0) : n; };

        QVERIFY_THROWS_EXCEPTION(db::Error, run("no_such_column"));
        QCOMPARE(snapshot("repair_rows", "id"), (QStringList{"1|5|<null>|1", "2|<null>|7|1"}));
        QCOMPARE(run("d"), std::make_pair(true, waits(2)));
        QCOMPARE(snapshot("repair_rows", "id"), (QStringList{"1|5|0|2", "2|<null>|7|2"}));
        QCOMPARE(run("d"), std::make_pair(false, waits(1)));
        c.exec("UPDATE repair_rows SET d = 0 WHERE id = 2");
        QCOMPARE(run("d"), std::make_pair(true, waits(2)));
        QCOMPARE(snapshot("repair_rows", "id"), (QStringList{"1|5|0|2", "2|<null>|7|2"}));
    }

    // The versions a run of repairs completes are written in the transaction of its repairs,
    // or with the session's next version written when none is needed; a failing repair leaves
    // them unwritten, so the run is made again, also where each group runs alone (a look
    // refused).
    void repairs_write_their_version_with_them_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("nothing to mend") << "id = 9" << "a = 1" << false << QStringList{"1|<null>", "2|5"};
        QTest::newRow("mended") << "a IS NULL" << "a = 1" << false << QStringList{"1|1", "2|5"};
        QTest::newRow("repair fails") << "a IS NULL" << "no_such_column = 1" << true << QStringList{"1|<null>", "2|5"};
        QTest::newRow("look refused") << "no_such_column IS NULL" << "a = 1" << true << QStringList{"1|<null>", "2|5"};
    }
    void repairs_write_their_version_with_them()
    {
        QFETCH(QString, where);
        QFETCH(QString, set);
        QFETCH(bool, fails);
        QFETCH(QStringList, rows);
        auto& c = fx->db();
        c.exec("CREATE TABLE repair_rows (id BIGINT, a BIGINT)");
        const auto cleanup = qScopeGuard([&c] { c.exec("DROP TABLE repair_rows"); });
        c.exec("INSERT INTO repair_rows (id, a) VALUES (1, NULL), (2, 5)");
        const schema::StepSet steps{"repair_rows_steps", 1};
        schema::set_version_back(c, steps.name);
        const std::vector<RepairGroups> sets{{
            {{"UPDATE repair_rows SET a = 2", {}, "repair_rows", "id = ?", {7}}},
            {{"UPDATE repair_rows SET " + set, {}, "repair_rows", where, {}}},
        }};
        if (fails) QVERIFY_THROWS_EXCEPTION(db::Error, run_repair_sets(c, sets, {}, {}, {}, {steps}));
        else run_repair_sets(c, sets, {}, {}, {}, {steps});
        QCOMPARE(snapshot("repair_rows", "id"), rows);
        QCOMPARE(schema::is_current(c, steps), !fails);
        // As the next session reads it, once the session's other versions are written.
        schema::write_later_versions(c);
        c.link().reopen();
        QCOMPARE(schema::is_current(c, steps), !fails);
    }

    void upgrade_stops_at_a_failing_step()
    {
        // An older database whose journal lacks a column a repair needs: the error
        // reaches the caller, the steps before it stay done, the ones after do not run.
        make_older("cash_book", {"credit", "sgst", "igst", "cgst"});
        make_older("invoice_details_master", {"voch_type"});
        auto& c = fx->db();
        schema::set_versions_back(c);
        c.exec("INSERT INTO head_master (fid, hd_nm, tin, dlr_type) VALUES (?, ?, ?, ?)", {fx->fid, "Late Tin", "29D", -1});
        QVERIFY_THROWS_EXCEPTION(db::Error, upgrade_database(main_db()));
        QCOMPARE(c.first("SELECT dlr_type FROM head_master WHERE hd_nm = ?", {"Late Tin"})->i64("dlr_type"), qint64(0));
        QVERIFY(!c.catalog().column_exists("cash_book", "sgst"));
        QVERIFY(!c.catalog().column_exists("invoice_details_master", "voch_type"));
    }
};

QTEST_MAIN(TstAlterTable)
#include "tst_alter_table.moc"
