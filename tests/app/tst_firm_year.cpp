#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_change_counts.h"
#include "support/fixture.h"
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QTest>

// Current firm and year in the global state, on the fixture's backend.
class TstFirmYear : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    std::unique_ptr<db::Connection> other;   // another copy, on the same database

    qint64 add_full_firm(const QString& name)
    {
        return fx->db().insert(
            "INSERT INTO firm_master (fnm, pls, sms, pw, short_code, file_path, ttl, adrs, pan, is_tds, gstn, "
            "is_cash_old, tin, f_tp) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {name, "Byadgi", "SNDR", "secret", "ST", "C:/imports", "Sri Traders", "APMC Yard", "ABCDE1234F", true,
             "29ABCDE1234F1Z5", true, "29123456789", "Q"},
            "fid");
    }

    void load_both()
    {
        load_year_period_and_firm();
        ::date_in_year(QDate(2017, 4, 1));
        load_firm_name_and_place();
    }
    // The statements the routines send and, on a server, their waits.
    struct Sent {
        int statements = 0;
        quint64 waits = 0;
    };
    Sent sent_by(const std::function<void()>& work)
    {
        int statements = 0;
        db::set_statement_hook([&statements](const QString&) { ++statements; });
        const quint64 before = fx->db().link().round_trips();
        work();
        db::set_statement_hook(nullptr);
        return {statements, fx->db().link().round_trips() - before};
    }
    // What this copy sees at its next call, looked at until `seen` holds: at once on
    // SQLite, on a server once the change's notice has come after its COMMIT (a moment, a
    // few seconds at most on a busy machine).
    bool seen_soon(const std::function<bool()>& seen)
    {
        QElapsedTimer t;
        t.start();
        do {
            load_both();
            if (seen()) return true;
            QThread::msleep(5);
        } while (fx->is_postgres() && t.elapsed() < 5000);
        return false;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other = std::make_unique<db::Connection>("yb_other_copy", fx->db().link().target(), false);
    }
    void cleanupTestCase()
    {
        other.reset();
        fx.reset();
    }
    void init() { ui::seam().reset(); ui::seam().active = true; }

    void select_firm_loads_every_value_and_clears_nulls()
    {
        const qint64 full = add_full_firm("Sri O'Brien & Sons");
        select_firm_by_name("Sri O'Brien & Sons");
        const Session& s = session();
        QCOMPARE(s.current_fid, full);
        QCOMPARE(s.fid_arg, full);
        QCOMPARE(s.sms_sender_id, QString("SNDR"));
        QCOMPARE(s.sms_password, QString("secret"));
        QCOMPARE(s.firm_short_code, QString("ST"));
        QCOMPARE(s.import_folder, QString("C:/imports"));
        QCOMPARE(s.firm_title, QString("Sri Traders"));
        QCOMPARE(s.firm_address, QString("APMC Yard"));
        QCOMPARE(s.firm_place_line, QString("Byadgi"));
        QCOMPARE(s.firm_pan, QString("ABCDE1234F"));
        QVERIFY(s.firm_is_tds);
        QCOMPARE(s.firm_gstn, QString("29ABCDE1234F1Z5"));
        QVERIFY(s.firm_is_cash_old);
        QVERIFY(ui::seam().shown.empty());

        // A firm with NULL columns chosen afterwards leaves them empty or off.
        const qint64 bare = fx->db().insert("INSERT INTO firm_master (fnm) VALUES (?)", {"Bare Firm"}, "fid");
        select_firm_by_name("bare firm");  // names match without regard to case
        QCOMPARE(s.current_fid, bare);
        QVERIFY(s.sms_sender_id.isEmpty() && s.sms_password.isEmpty() && s.firm_title.isEmpty());
        QVERIFY(s.firm_pan.isEmpty() && s.firm_place_line.isEmpty() && s.firm_gstn.isEmpty());
        QVERIFY(!s.firm_is_tds && !s.firm_is_cash_old);
    }

    void unknown_firm_keeps_the_current_one()
    {
        select_firm_by_id(fx->fid);
        const qint64 before = session().current_fid;
        select_firm_by_name("No Such Firm");
        QCOMPARE(session().current_fid, before);
        QCOMPARE(session().fid_arg, before);
        QVERIFY(ui::seam().last());
        QCOMPARE(ui::seam().last()->text, QString("The Name of this Firm is Not Saved"));
        QCOMPARE(ui::seam().last()->title, QString("Notice"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));

        select_firm_by_id(987654);
        QCOMPARE(session().current_fid, before);
        QCOMPARE(ui::seam().shown.size(), size_t(2));
    }

    void same_name_by_name_takes_first_by_id_takes_either()
    {
        const qint64 a = fx->db().insert("INSERT INTO firm_master (fnm, ttl) VALUES (?, ?)", {"Twin", "First"}, "fid");
        const qint64 b = fx->db().insert("INSERT INTO firm_master (fnm, ttl) VALUES (?, ?)", {"Twin", "Second"}, "fid");
        select_firm_by_name("Twin");
        QCOMPARE(session().current_fid, a);
        QCOMPARE(session().firm_title, QString("First"));
        select_firm_by_id(b);
        QCOMPARE(session().current_fid, b);
        QCOMPARE(session().fid_arg, b);
        QCOMPARE(session().firm_title, QString("Second"));
    }

    void name_caption_doubles_first_ampersand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("one") << "Ram & Sons" << "Ram && Sons";
        QTest::newRow("two") << "A & B & C" << "A && B & C";
        QTest::newRow("none") << "Plain Traders" << "Plain Traders";
    }
    void name_caption_doubles_first_ampersand()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        session().current_fid = fx->db().insert("INSERT INTO firm_master (fnm) VALUES (?)", {name}, "fid");
        session().firm_place = "kept";
        load_firm_name_and_place(0);
        QCOMPARE(session().firm_name, name);
        QCOMPARE(session().firm_name_caption, caption);
        QCOMPARE(session().firm_place, QString());  // NULL place reads empty
    }

    void missing_firm_gives_five_blanks_and_keeps_place()
    {
        session().current_fid = 0;
        session().firm_place = "Ranebennur";
        load_firm_name_and_place(fx->fid);  // the argument is not used
        QCOMPARE(session().firm_name, QString("     "));
        QCOMPARE(session().firm_place, QString("Ranebennur"));
        session().current_fid = fx->fid;
        load_firm_name_and_place();
        QCOMPARE(session().firm_name, QString("Test Traders"));
        QCOMPARE(session().firm_place, QString("Byadgi"));
    }

    void tin_and_filing_type()
    {
        session().current_fid = add_full_firm("Taxed Firm");
        load_firm_tin_and_type();
        QCOMPARE(session().firm_tin, QString("29123456789"));
        QCOMPARE(session().firm_filing_type, QString("Q"));
        session().current_fid = fx->fid;  // tin and f_tp NULL
        load_firm_tin_and_type();
        QCOMPARE(session().firm_tin, QString());
        QCOMPARE(session().firm_filing_type, QString("M"));
        session().current_fid = 0;
        session().firm_tin = "old";
        load_firm_tin_and_type();
        QCOMPARE(session().firm_tin, QString());
        QCOMPARE(session().firm_filing_type, QString("M"));
    }

    void date_in_year_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("inside");
        QTest::newRow("first day") << QDate(2017, 4, 1) << true;
        QTest::newRow("last day") << QDate(2018, 3, 31) << true;
        QTest::newRow("day before") << QDate(2017, 3, 31) << false;
        QTest::newRow("day after") << QDate(2018, 4, 1) << false;
        QTest::newRow("invalid") << QDate() << false;
    }
    void date_in_year()
    {
        QFETCH(QDate, date);
        QFETCH(bool, inside);
        session().current_yr_id = fx->yr_id;
        session().year_from = QDate(2000, 1, 1);  // reloaded from the year row
        session().year_to = QDate(2000, 1, 2);
        QCOMPARE(::date_in_year(date), inside);
        QCOMPARE(session().year_from, QDate(2017, 4, 1));
        QCOMPARE(session().year_to, QDate(2018, 3, 31));
    }

    void load_year_period_rules()
    {
        const qint64 second = fx->add_year(QDate(2018, 4, 1), QDate(2019, 3, 31), false);
        Session& s = session();

        // A chosen id loads its dates, whatever its position.
        s.current_yr_id = second;
        load_year_period(second);
        QCOMPARE(s.year_from, QDate(2018, 4, 1));
        QCOMPARE(s.year_to, QDate(2019, 3, 31));

        // 0 while no year is current: the id becomes 1, the dates stay (no row 0).
        s.current_yr_id = 0;
        load_year_period(0);
        QCOMPARE(s.current_yr_id, qint64(1));
        QCOMPARE(s.year_from, QDate(2018, 4, 1));

        // 0 while a year is current changes nothing; so does an id with no row.
        s.current_yr_id = second;
        load_year_period(0);
        load_year_period(second + 100);
        QCOMPARE(s.current_yr_id, second);
        QCOMPARE(s.year_to, QDate(2019, 3, 31));

        s.current_yr_id = fx->yr_id;
        load_year_period(fx->yr_id);
        QCOMPARE(s.year_from, QDate(2017, 4, 1));
    }

    // The year's period and the firm's name and place, which nearly every screen reads as
    // it opens, cost no statement while nothing changed them; what another copy changes is
    // seen at the next call, whether this copy stayed, closed its connection or lost it
    // meanwhile, and so is what this copy changes itself, inside its transaction too.
    void kept_until_changed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("away");
        QTest::newRow("the year's dates") << "year" << "";
        QTest::newRow("the firm's name") << "firm" << "";
        QTest::newRow("the year's dates, closed and opened again") << "year" << "closed";
        QTest::newRow("the firm's name, lost under the program") << "firm" << "lost";
    }
    void kept_until_changed()
    {
        QFETCH(QString, change);
        QFETCH(QString, away);
        if (away == "lost" && !fx->is_postgres()) QSKIP("a server's session only");
        Session& s = session();
        db::Connection& c = fx->db();
        c.exec("UPDATE trnct_master SET yr_fr = ?, yr_to = ? WHERE yr_id = ?",
               {QDate(2017, 4, 1), QDate(2018, 3, 31), fx->yr_id});
        c.exec("UPDATE firm_master SET fnm = ?, pls = ? WHERE fid = ?", {"Test Traders", "Byadgi", fx->fid});
        s.current_yr_id = fx->yr_id;
        s.current_fid = fx->fid;
        load_both();
        const Sent kept = sent_by([&] { load_both(); });
        QCOMPARE(kept.statements, 0);
        QCOMPARE(kept.waits, quint64(0));
        QCOMPARE(s.year_to, QDate(2018, 3, 31));
        QCOMPARE(s.firm_name, QString("Test Traders"));

        if (away == "lost") other->exec("SELECT pg_terminate_backend(?, 5000)", {c.link().server_pid()});
        else if (away == "closed") c.link().close();
        if (change == "year")
            other->exec("UPDATE trnct_master SET yr_to = ? WHERE yr_id = ?", {QDate(2018, 6, 30), fx->yr_id});
        else
            other->exec("UPDATE firm_master SET fnm = ?, pls = ? WHERE fid = ?", {"Rao & Sons", "Gadag", fx->fid});
        if (change == "year") {
            QVERIFY(seen_soon([&] { return s.year_to == QDate(2018, 6, 30); }));
            QVERIFY(::date_in_year(QDate(2018, 6, 30)));
        } else {
            QVERIFY(seen_soon([&] { return s.firm_name == "Rao & Sons"; }));
            QCOMPARE(s.firm_place, QString("Gadag"));
            QCOMPARE(s.firm_name_caption, QString("Rao && Sons"));
        }
        // Read once again, then kept again.
        QCOMPARE(sent_by([&] { load_both(); }).statements, 0);

        // This copy's own change, at once, and within its transaction.
        c.exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"Test Traders", fx->fid});
        load_firm_name_and_place();
        QCOMPARE(s.firm_name, QString("Test Traders"));
        {
            db::Transaction tx(c);
            c.exec("UPDATE trnct_master SET yr_to = ? WHERE yr_id = ?", {QDate(2018, 3, 31), fx->yr_id});
            QVERIFY(!::date_in_year(QDate(2018, 6, 30)));
            tx.rollback();
        }
        QVERIFY(::date_in_year(QDate(2018, 6, 30)) || change == "firm");
        c.exec("UPDATE trnct_master SET yr_to = ? WHERE yr_id = ?", {QDate(2018, 3, 31), fx->yr_id});
        QVERIFY(!::date_in_year(QDate(2018, 6, 30)));
        QCOMPARE(s.year_to, QDate(2018, 3, 31));
    }

    // What no notice tells of the firm's row is caught all the same: with the firm table's
    // trigger gone (the table made again by another program) its row is read afresh at each
    // call, and a change loaded past its disabled triggers is seen once the next screen's
    // check has run.
    void the_firm_past_its_notices_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its trigger dropped") << "dropped";
        QTest::newRow("a change past its disabled triggers") << "disabled";
    }
    void the_firm_past_its_notices()
    {
        QFETCH(QString, how);
        if (!fx->is_postgres()) QSKIP("a server's notices");
        Session& s = session();
        db::Connection& c = fx->db();
        c.exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"Test Traders", fx->fid});
        s.current_yr_id = fx->yr_id;
        s.current_fid = fx->fid;
        const auto cleanup = qScopeGuard([&] { schema::ensure_change_counts(*other); });
        if (how == "dropped") {
            other->exec("DROP TRIGGER firm_master_told ON firm_master");
            c.link().close();  // a session that has kept nothing yet
            load_both();
            QCOMPARE(s.firm_name, QString("Test Traders"));
            other->exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"Rao & Sons", fx->fid});
            load_both();
            QCOMPARE(s.firm_name, QString("Rao & Sons"));
            return;
        }
        load_both();
        QCOMPARE(sent_by([&] { load_both(); }).statements, 0);
        other->exec("ALTER TABLE firm_master DISABLE TRIGGER ALL");
        other->exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"Rao & Sons", fx->fid});
        other->exec("ALTER TABLE firm_master ENABLE TRIGGER ALL");
        master_lists::list(c, master_lists::Which::accounts, fx->fid, master_lists::tick());
        load_both();
        QCOMPARE(s.firm_name, QString("Rao & Sons"));
    }
};

QTEST_MAIN(TstFirmYear)
#include "tst_firm_year.moc"
