#include "engine/admin/mdl_carry_forward.h"
#include "engine/admin/mdl_copy_old_year.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/schema_account_day_totals.h"
#include "engine/platform/schema_day_totals.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_weight_totals.h"
#include "support/fixture.h"
#include "support/refused_inserts.h"
#include <QTest>
#include <functional>

// The next year begun from a firm's database of two years, as the operator begins it in a
// database of its own: Copy From Old Software (the masters), then the firm's carry-forward
// (Get, Save). The new year opens where the old one closed; a copy stopped at any step, by
// the program ending or by a failure, leaves that step undone and, taken up again, gives the
// books one run through gives.
class TstYearCopy : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    static constexpr qint64 kAlpha = 5, kBeta = 7;

    db::Connection& c() { return fx->db(); }
    db::Connection& old() { return old_db(); }
    qint64 count(db::Connection& d, const QString& sql, const db::Params& p = {}) { return d.scalar(sql, p).toLongLong(); }
    Books old_books() { return Books{old(), kAlpha, 2, QDate(2016, 4, 1), QDate(2017, 3, 31), 1}; }
    Books new_books()
    {
        const auto year = c().first("SELECT yr_id, yr_fr, yr_to FROM trnct_master");
        return Books{c(), count(c(), "SELECT fid FROM firm_master WHERE old_fid = ?", {kAlpha}), year->i64("yr_id"),
                     year->date("yr_fr"), year->date("yr_to"), 1};
    }

    static QStringList tables()
    {
        return {"cash_book", "daily_entry_master", "invoice_details_master", "firm_master", "head_master",
                "item_master", "group_master", "user_master", "login", "loginn", "vrt_master", "trantype",
                "purpose_master", "sub_group_master", "trnct_master", "rate_master", "qntr_master"};
    }
    void wipe(db::Connection& d)
    {
        for (const QString& t : tables()) d.exec("DELETE FROM " + t);
    }

    // A posting of the old firm through the journal's writer: balanced lines under a voucher,
    // else cash rows standing alone; entry type 10 an opening balance.
    void old_voucher(const QDate& date, std::vector<std::pair<qint64, const char*>> lines, int entr_tp = 1)
    {
        posting::Posting p;
        p.date = date;
        p.entr_tp = entr_tp;
        Money sum;
        for (const auto& [hd, amount] : lines) {
            p.lines.push_back(posting::Line::by_sign(hd, Money::from_text(amount)));
            sum += Money::from_text(amount);
        }
        if (!sum.is_zero() || entr_tp == 10) {
            p.voucher = posting::VoucherId::none;
            p.balance = posting::Balance::single_sided_cash;
        }
        if (entr_tp == 10) p.common = {{"prt", "Opening Balance"}};
        posting::post(old_books(), p);
    }
    void old_account(qint64 id, qint64 fid, const char* name, std::optional<int> gr)
    {
        old().insert_row("head_master", {{"hd_id", id}, {"fid", fid}, {"hd_nm", name}, {"gr_id", gr}, {"pls", "Byadgi"}, {"tp", 1}});
    }

    // The old database of two years (2015-16 and 2016-17): two firms, the books of the first
    // with opening balances, vouchers of both years and one after them, an account whose rows
    // net to 0, a lot and a sale line (lots are not carried).
    void seed_old_years()
    {
        old().insert_row("trnct_master", {{"yr_id", 1}, {"yr_fr", QDate(2015, 4, 1)}, {"yr_to", QDate(2016, 3, 31)}});
        old().insert_row("trnct_master", {{"yr_id", 2}, {"yr_fr", QDate(2016, 4, 1)}, {"yr_to", QDate(2017, 3, 31)}});
        old().insert_row("firm_master", {{"fid", kAlpha}, {"fnm", "Alpha Traders"}, {"pls", "Byadgi"}});
        old().insert_row("firm_master", {{"fid", kBeta}, {"fnm", "Beta Agencies"}, {"pls", "Hubli"}});
        old().insert_row("group_master", {{"gid", 21}, {"gnm", "Sundry Creditors"}});
        old().insert_row("group_master", {{"gid", 31}, {"gnm", "Chilli Growers"}});
        old_account(11, kAlpha, "Ramesh", 21);
        old_account(12, kAlpha, "Suresh", 22);
        old_account(13, kAlpha, "Canara Bank", 1);
        old_account(14, kAlpha, "Grower Hanuma", 31);
        old_account(15, kAlpha, "Netted Out", 22);
        old_account(16, kBeta, "Beta Party", 22);
        old_voucher(QDate(2015, 3, 31), {{11, "1500"}, {12, "-250.25"}}, 10);
        old_voucher(QDate(2015, 6, 1), {{11, "400"}, {13, "-400"}});
        old_voucher(QDate(2015, 9, 9), {{14, "-7.5"}});
        old_voucher(QDate(2016, 3, 31), {{15, "80"}, {13, "-80"}});
        old_voucher(QDate(2016, 4, 1), {{15, "-80"}, {12, "80"}});
        old_voucher(QDate(2016, 11, 20), {{12, "-999.99"}, {13, "999.99"}});
        old_voucher(QDate(2017, 3, 31), {{14, "1234.56"}, {11, "-1234.56"}});
        // Posted after the year ended: in no closing balance.
        old_voucher(QDate(2017, 4, 2), {{11, "-65"}, {13, "65"}});
        old().insert_row("daily_entry_master", {{"fid", kAlpha}, {"hd_id", 11}, {"tranct_date", QDate(2017, 3, 30)},
                                                {"lot_number", 1}, {"purchase_bill_number", 3}});
        old().insert_row("invoice_details_master", {{"fid", kAlpha}, {"hid", 12}, {"tranct_date", QDate(2017, 3, 30)},
                                                    {"invoice_number", 9}, {"wt", 100.0}});
    }
    // Accounts the old firm opened after the masters were copied, with postings: the ones
    // Get adds.
    void open_late_accounts()
    {
        old_account(21, kAlpha, "Late One", 22);
        old_account(22, kAlpha, "Late Two", 31);
        old_account(23, kAlpha, "Late Three", 21);
        old_account(24, kAlpha, "Late Four", std::nullopt);
        old_voucher(QDate(2017, 2, 1), {{21, "300"}, {22, "-120"}, {23, "-180"}});
        old_voucher(QDate(2017, 3, 1), {{24, "55.55"}, {13, "-55.55"}});
    }

    // The new year's books as names and figures (ids differ between runs).
    QStringList books()
    {
        QStringList out;
        const auto add = [&](const QString& kind, const QString& sql) {
            for (const db::Row& r : c().query(sql)) {
                QStringList cells;
                for (int i = 0; i < r.size(); ++i) cells << r.at(i).toString();
                out << kind + ": " + cells.join(" | ");
            }
        };
        add("firm", "SELECT fnm, old_fid, old FROM firm_master ORDER BY fnm");
        add("account", "SELECT f.fnm, h.hd_nm, h.old_hid, g.gnm FROM head_master h JOIN firm_master f ON f.fid = h.fid "
                       "LEFT JOIN group_master g ON g.gid = h.gr_id ORDER BY f.fnm, h.hd_nm");
        add("group", "SELECT gnm FROM group_master ORDER BY gnm");
        add("year", "SELECT yr_fr, yr_to FROM trnct_master");
        add("rates", "SELECT f.fnm, r.tr_dt FROM rate_master r JOIN firm_master f ON f.fid = r.fid ORDER BY f.fnm");
        add("user", "SELECT COUNT(*) FROM user_master");
        add("row", "SELECT h.hd_nm, b.tr_dt, b.credit, b.debit, b.entr_tp, b.prt FROM cash_book b "
                   "JOIN head_master h ON h.hd_id = b.hd_id ORDER BY h.hd_nm, b.tr_dt");
        add("total", "SELECT h.hd_nm, t.mon, t.entr_tp, t.credit, t.debit, t.row_count FROM cash_book_totals t "
                     "JOIN head_master h ON h.hd_id = t.hd_id ORDER BY h.hd_nm, t.mon");
        return out;
    }

    // Where a run is cut short, and how.
    enum class Step { none, masters, accounts, balances };
    enum class How { ended, failed };
    struct Ended {};  // the program ended with the step under way

    void copy_masters(Step cut, How how)
    {
        CopyOldYearProgress progress;
        int steps_done = 0;
        progress.step = [&](int n) { steps_done = n; };
        // Half-way through the accounts, inside the copy.
        progress.row = [&](int done, int total) {
            if (cut == Step::masters && how == How::ended && steps_done == 2 && done == total / 2) throw Ended{};
        };
        std::optional<RefusedInserts> refused;
        if (cut == Step::masters && how == How::failed) refused.emplace(c(), "head_master", "NEW.hd_nm = 'Netted Out'");
        QCOMPARE(int(copy_old_year(c(), &old(), progress).outcome), int(CopyOldYearOutcome::copied));
    }
    carry_forward::GetResult get(Step cut, How how)
    {
        const Books b = new_books();
        const Books last_year = b.on(old());
        std::optional<RefusedInserts> refused;
        if (cut == Step::accounts && how == How::failed) refused.emplace(c(), "head_master", "NEW.hd_nm = 'Late Three'");
        // Two of the four late accounts added.
        return carry_forward::get_last_year(b, &last_year, [&](int done, int) {
            if (cut == Step::accounts && how == How::ended && done == 2) throw Ended{};
        });
    }
    void save(const carry_forward::GetResult& got, Step cut, How how)
    {
        std::optional<RefusedInserts> refused;
        if (cut == Step::balances && how == How::failed)
            refused.emplace(c(), "cash_book", "NEW.credit = " + QString::number(Money(300).to_db()));  // Late One's
        // Every row written, not yet committed.
        carry_forward::save_opening_balances(new_books(), got.balances, [&](int done, int total) {
            if (cut == Step::balances && how == How::ended && done == total) throw Ended{};
        });
    }

    // One run through, or a run cut at `cut` and taken up again; the step that was cut must
    // have left nothing behind.
    QStringList run(Step cut = Step::none, How how = How::ended)
    {
        wipe(c());
        wipe(old());
        seed_old_years();
        const auto cut_short = [&](Step step, const std::function<void()>& work) {
            const QStringList before = books();
            if (cut == step) {
                bool stopped = false;
                try {
                    work();
                } catch (const Ended&) {
                    stopped = how == How::ended;
                } catch (const db::Error&) {
                    stopped = how == How::failed;
                }
                QVERIFY2(stopped, "the step was not cut short as the case says");
                QCOMPARE(books(), before);
                // Taken up again: the step as the operator runs it once more.
                const Step was = cut;
                cut = Step::none;
                work();
                cut = was;
            } else {
                work();
            }
        };
        cut_short(Step::masters, [&] { copy_masters(cut, how); });
        open_late_accounts();
        carry_forward::GetResult got;
        cut_short(Step::accounts, [&] { got = get(cut, how); });
        cut_short(Step::balances, [&] { save(got, cut, how); });
        return books();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>(false);
        YB_REQUIRE_FIXTURE(*fx);
        fx->make_previous_year();
    }
    void cleanup()
    {
        // An older database's journal is kept again by this version's totals.
        schema::ensure_journal_totals(old());
    }
    void cleanupTestCase() { fx.reset(); }

    // The new year opens at the old year's closing balances, account by account, as the
    // trial balance reads both; its kept totals equal its rows; no lot or sale line comes
    // over. Last year's database read through its kept totals, and as an older version left
    // it (no totals: its rows are summed).
    void carried_year_equals_old_year_data()
    {
        QTest::addColumn<bool>("old_totals_kept");
        QTest::newRow("last year keeps its totals") << true;
        QTest::newRow("an older database without them") << false;
    }
    void carried_year_equals_old_year()
    {
        QFETCH(bool, old_totals_kept);
        wipe(c());
        wipe(old());
        if (!old_totals_kept) schema::drop_journal_totals_triggers(old());
        seed_old_years();
        copy_masters(Step::none, How::ended);
        open_late_accounts();
        QCOMPARE(schema::journal_totals_kept(old()), old_totals_kept);
        const carry_forward::GetResult got = get(Step::none, How::ended);
        QCOMPARE(got.accounts_added, 4);
        save(got, Step::none, How::ended);
        // The trial balance reads last year's figures from its kept totals: an older database
        // has them made first, as its first opening by this version does.
        schema::ensure_journal_totals(old());

        QStringList closing, opening;
        for (const tb_details::Account& a : tb_details::all_accounts(old_books(), QDate(2016, 4, 1), QDate(2017, 3, 31)).listed)
            closing << a.name + " " + a.closing().to_string();
        const Books b = new_books();
        QCOMPARE(b.year_from, QDate(2017, 4, 1));
        for (const tb_details::Account& a : tb_details::opening_accounts(b, b.year_from).listed)
            opening << a.name + " " + a.opening.to_string();
        QCOMPARE(opening, closing);
        QCOMPARE(closing.size(), 8);  // every account but the one netted out and the other firm's

        QVERIFY(schema::rebuild_journal_totals(c()).empty());
        QVERIFY(schema::rebuild_account_day_totals(c()).empty());
        QVERIFY(schema::rebuild_day_totals(c()).empty());
        QVERIFY(schema::rebuild_weight_totals(c()).empty());
        QCOMPARE(count(c(), "SELECT count(*) FROM daily_entry_master"), 0);
        QCOMPARE(count(c(), "SELECT count(*) FROM invoice_details_master"), 0);
        QCOMPARE(count(old(), "SELECT count(*) FROM daily_entry_master"), 1);
    }

    // Cut short inside each step, by the program ending or a failure: that step leaves the
    // books as they were before it, and taken up again gives one run's books.
    void stopped_copy_taken_up_again_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("how");
        QTest::newRow("masters, program ended") << int(Step::masters) << int(How::ended);
        QTest::newRow("masters, failure") << int(Step::masters) << int(How::failed);
        QTest::newRow("Get's accounts, program ended") << int(Step::accounts) << int(How::ended);
        QTest::newRow("Get's accounts, failure") << int(Step::accounts) << int(How::failed);
        QTest::newRow("opening balances, program ended") << int(Step::balances) << int(How::ended);
        QTest::newRow("opening balances, failure") << int(Step::balances) << int(How::failed);
    }
    void stopped_copy_taken_up_again()
    {
        QFETCH(int, step);
        QFETCH(int, how);
        const QStringList once = run();
        QVERIFY(once.filter(QRegularExpression("^row: Late Two \\| .* \\| Opening Balance$")).size() == 1);
        if (QTest::currentTestFailed()) return;
        const QStringList again = run(Step(step), How(how));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(again, once);
    }
};

QTEST_MAIN(TstYearCopy)
#include "tst_year_copy.moc"
