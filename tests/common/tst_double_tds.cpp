#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_double_TDS.h"
#include "support/fixture.h"
#include <QTest>
#include <algorithm>
#include <iterator>
#include <set>

// Taking back an agent's commission TDS: its start date cleared and every deduction pair
// of it gone, the TDS left behind by bills that were taken back removed, and nothing else
// touched - not another agent's TDS in the same voucher, not another firm's rows.
class TstDoubleTds : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 agent_a = 0, agent_b = 0, agent_c = 0, tds_account = 0, purchases = 0, other_agent = 0, other_tds = 0;

    db::Connection& c() { return fx->db(); }

    qint64 account(qint64 fid, const QString& name, const QVariant& start = QVariant())
    {
        return c().insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id, tds_start_date) VALUES (?, ?, 3, 21, ?)",
                          {fid, name, start.isValid() ? db::Param(start.toDate()) : db::Param()}, "hd_id");
    }
    // A journal row; `q_id` 0: without a voucher.
    void row(qint64 fid, qint64 hd, const QDate& d, qint64 q_id, qint64 bill, Money credit, Money debit, bool tds,
             const QString& prt)
    {
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, q_id, p_bl_no, credit, debit, entr_tp, is_commission_tds, prt)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
                 {fid, hd, d, q_id > 0 ? db::Param(q_id) : db::Param(), bill, credit.is_zero() ? db::Param() : db::Param(credit),
                  debit.is_zero() ? db::Param() : db::Param(debit), tds ? db::Param(1) : db::Param(), prt});
    }
    void bill(qint64 fid, qint64 agent, qint64 goods, const QDate& d, qint64 q_id, qint64 no, Money amount)
    {
        row(fid, agent, d, q_id, no, amount, Money(), false, "Bill No-" + QString::number(no));
        row(fid, goods, d, q_id, no, Money(), amount, false, "Bill No-" + QString::number(no));
    }
    void tds_pair(qint64 fid, qint64 tds, qint64 agent, const QDate& d, qint64 q_id, qint64 no, Money amount,
                  const QString& prt)
    {
        row(fid, tds, d, q_id, no, amount, Money(), true, prt);
        row(fid, agent, d, q_id, no, Money(), amount, true, prt);
    }

    // Each remaining commission-TDS row as "firm|account|bill|credit|debit".
    QStringList tds_rows()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT fid, hd_id, p_bl_no, credit, debit FROM cash_book"
                                          " WHERE is_commission_tds = 1 ORDER BY fid, p_bl_no, hd_id"))
            out << QString("%1|%2|%3|%4|%5")
                       .arg(r.i64("fid") == fx->fid ? "F" : "G")
                       .arg(name_of(r.i64("hd_id")))
                       .arg(r.i64("p_bl_no"))
                       .arg(r.money("credit").to_string(), r.money("debit").to_string());
        return out;
    }
    QString name_of(qint64 hd) { return c().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?", {hd}).toString(); }
    qint64 bill_row_count() { return c().scalar("SELECT COUNT(*) FROM cash_book WHERE is_commission_tds IS NULL").toLongLong(); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void init()
    {
        c().exec("DELETE FROM cash_book");
        c().exec("DELETE FROM head_master");
        c().exec("DELETE FROM firm_master WHERE fid <> ?", {fx->fid});
        session().current_fid = fx->fid;
        const QDate june(2017, 6, 10), july(2017, 7, 1);
        agent_a = account(fx->fid, "Agent A", june);
        agent_b = account(fx->fid, "Agent B", july);
        agent_c = account(fx->fid, "Agent C", june);
        tds_account = account(fx->fid, "TDS On Commission");
        purchases = account(fx->fid, "Chilli Purchase and Sales A/c");
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
        other_agent = account(other_fid, "Agent A", june);
        other_tds = account(other_fid, "TDS On Commission");

        // Agent A: a first TDS and a later one on posted bills; agent C's TDS of the same
        // amount stands in A's first voucher.
        bill(fx->fid, agent_a, purchases, june, 1, 101, Money(250000));
        bill(fx->fid, agent_c, purchases, june, 1, 105, Money(300000));
        tds_pair(fx->fid, tds_account, agent_a, june, 1, 101, Money(550), "First Time TDS for Commission 5500.00");
        tds_pair(fx->fid, tds_account, agent_c, june, 1, 105, Money(550), "TDS for Commission 11000.00-Bill No 7");
        bill(fx->fid, agent_a, purchases, july, 2, 102, Money(40000));
        tds_pair(fx->fid, tds_account, agent_a, july, 2, 102, Money(80), "TDS for Commission 800.00-Bill No 152");
        // Agent B: bill 103 posted with its TDS; bill 104 taken back, its TDS left behind.
        bill(fx->fid, agent_b, purchases, july, 3, 103, Money(20000));
        tds_pair(fx->fid, tds_account, agent_b, july, 3, 103, Money(40), "TDS for Commission 400.00-Bill No 9");
        tds_pair(fx->fid, tds_account, agent_b, july, 4, 104, Money(25), "TDS for Commission 250.00-Bill No 10");
        // Another firm: TDS without a bill, and a cancelled mark.
        tds_pair(other_fid, other_tds, other_agent, july, 5, 104, Money(30), "TDS for Commission 300.00-Bill No 1");
        c().exec("UPDATE head_master SET is_cancelled = 1 WHERE hd_id = ?", {other_agent});
    }
    void cleanupTestCase() { fx.reset(); }

    void agent_tds_taken_back()
    {
        const qint64 bills = bill_row_count();
        clean_double_tds(session_books(), agent_a);

        QVERIFY(c().scalar("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent_a}).isNull());
        QCOMPARE(db::to_date(c().scalar("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent_b})),
                 QDate(2017, 7, 1));
        QCOMPARE(db::to_date(c().scalar("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {other_agent})),
                 QDate(2017, 6, 10));
        QCOMPARE(tds_rows(), QStringList({
                                 "F|Agent B|103|0.00|40.00",  // B's posted bill keeps its TDS
                                 "F|TDS On Commission|103|40.00|0.00",
                                 "F|Agent C|105|0.00|550.00",  // C's pair in A's voucher stays
                                 "F|TDS On Commission|105|550.00|0.00",
                                 "G|Agent A|104|0.00|30.00",  // another firm is not touched
                                 "G|TDS On Commission|104|30.00|0.00",
                             }));
        QCOMPARE(bill_row_count(), bills);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE is_cancelled IS NOT NULL").toLongLong(), 0);
    }

    // Pairs written without a voucher are told apart by date, bill, particulars and amount
    // as the others are; the rows listed for taking back are the rows taking back deletes,
    // and the listing leaves the marks as taking back does.
    void pairs_without_a_voucher()
    {
        const QDate aug(2017, 8, 1);
        bill(fx->fid, agent_a, purchases, aug, 6, 106, Money(30000));
        tds_pair(fx->fid, tds_account, agent_a, aug, 0, 106, Money(60), "TDS for Commission 1200-Bill No 3");
        tds_pair(fx->fid, tds_account, agent_c, aug, 0, 106, Money(60), "TDS for Commission 1200-Bill No 4");
        const auto all_rows = [&] {
            std::set<qint64> out;
            for (const db::Row& r : c().query("SELECT sr_no FROM cash_book")) out.insert(r.i64("sr_no"));
            return out;
        };
        const std::set<qint64> before = all_rows();
        const std::vector<qint64> listed = tds_rows_taken_back_of(c(), {agent_a}, fx->fid);
        QVERIFY(c().scalar("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent_a}).isNull());
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE is_cancelled IS NOT NULL").toLongLong(), 0);
        QCOMPARE(all_rows(), before);

        clean_double_tds(session_books(), agent_a);
        const std::set<qint64> after = all_rows();
        std::set<qint64> deleted;
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(deleted, deleted.end()));
        QCOMPARE(std::set<qint64>(listed.begin(), listed.end()), deleted);
        QCOMPARE(tds_rows(), QStringList({
                                 "F|Agent B|103|0.00|40.00",
                                 "F|TDS On Commission|103|40.00|0.00",
                                 "F|Agent C|105|0.00|550.00",
                                 "F|TDS On Commission|105|550.00|0.00",
                                 "F|Agent C|106|0.00|60.00",  // C's pair of the same day and bill stays
                                 "F|TDS On Commission|106|60.00|0.00",
                                 "G|Agent A|104|0.00|30.00",
                                 "G|TDS On Commission|104|30.00|0.00",
                             }));
    }

    // An account that no row refers to still runs every step.
    void unknown_account()
    {
        clean_double_tds(session_books(), 987654);
        QCOMPARE(tds_rows().size(), 10);  // only bill 104's pair of agent B went
        QVERIFY(!tds_rows().contains("F|Agent B|104|0.00|25.00"));
        QCOMPARE(db::to_date(c().scalar("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent_a})),
                 QDate(2017, 6, 10));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE is_cancelled IS NOT NULL").toLongLong(), 0);
    }

    // A failure leaves everything as it was: the steps run in one transaction.
    void all_or_nothing()
    {
        // The removal of the rows fails after the start date was cleared.
        const QStringList before = tds_rows();
        c().exec("ALTER TABLE cash_book RENAME COLUMN is_commission_tds TO is_commission_tds_old");
        QVERIFY_THROWS_EXCEPTION(db::Error, clean_double_tds(session_books(), agent_a));
        c().exec("ALTER TABLE cash_book RENAME COLUMN is_commission_tds_old TO is_commission_tds");
        QCOMPARE(tds_rows(), before);
        QCOMPARE(db::to_date(c().scalar("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent_a})),
                 QDate(2017, 6, 10));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE is_cancelled IS NOT NULL").toLongLong(), 1);
    }
};

QTEST_MAIN(TstDoubleTds)
#include "tst_double_tds.moc"
