#include "engine/common/mdl_reads_together.h"
#include "support/fixture.h"
#include <QScopeGuard>
#include <QTest>

// Reads sent ahead with an earlier wait of a step: the later part that gathers exactly those
// reads takes their rows once, and any other reads go to the database.
class TstReadsTogether : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    db::Connection& c() { return fx->db(); }
    // The names of the rows of `kind`, as a later part of the step gathers them.
    static void gather(ReadsTogether& reads, qint64 kind, QStringList& names)
    {
        reads.add("SELECT name FROM ahead_rows WHERE kind = ? ORDER BY name", {kind}, [&names](db::Rows&& rows) {
            names.clear();
            for (const db::Row& r : rows) names << r.text("name");
        });
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }

    void a_later_read_takes_the_rows_sent_ahead_once()
    {
        c().exec("CREATE TABLE ahead_rows (kind BIGINT, name TEXT)");
        const auto cleanup = qScopeGuard([this] { c().exec("DROP TABLE ahead_rows"); });
        c().exec("INSERT INTO ahead_rows (kind, name) VALUES (1, 'a'), (2, 'b')");

        // The earlier wait: its own read, and kind 1's sent ahead.
        auto ahead = std::make_shared<ReadsAhead>();
        QStringList own, unused;
        ReadsTogether first;
        gather(first, 2, own);
        ReadsTogether later;
        gather(later, 1, unused);
        send_ahead(first, later, ahead);
        first.run(c());
        QCOMPARE(own, QStringList{"b"});
        QVERIFY(unused.isEmpty());

        c().exec("INSERT INTO ahead_rows (kind, name) VALUES (1, 'c'), (2, 'd')");
        const quint64 before = c().link().round_trips();
        QStringList names;
        ReadsTogether again;
        gather(again, 2, names);
        run_or_take(again, c(), ahead.get());
        QCOMPARE(names, (QStringList{"b", "d"}));   // other reads: read now
        QVERIFY(c().is_sqlite() || c().link().round_trips() == before + 1);
        ReadsTogether same;
        gather(same, 1, names);
        run_or_take(same, c(), ahead.get());
        QCOMPARE(names, QStringList{"a"});          // the rows read ahead, without a wait
        QVERIFY(c().is_sqlite() || c().link().round_trips() == before + 1);
        ReadsTogether once_more;
        gather(once_more, 1, names);
        run_or_take(once_more, c(), ahead.get());
        QCOMPARE(names, (QStringList{"a", "c"}));   // taken once
    }
};

QTEST_MAIN(TstReadsTogether)
#include "tst_reads_together.moc"
