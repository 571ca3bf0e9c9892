/*
 * Runs saves on a database server while a second session or a second copy looks on, and checks
 * when the number lock is held and which number each save ends up with. One fixture database
 * serves all the tests, with its own connection as the near copy that seeds and checks rows. The
 * long data tables name a writer by a string. One shared helper seeds for that string, does the
 * work on a far connection through a delaying proxy, and polls the server's lock view meanwhile.
 * The remaining tests slip another copy's save in just before the lock statement, or probe the
 * lock directly. Each test skips itself on SQLite.
 */
#include "engine/app/mdl_connection.h"
#include "engine/app/session.h"
#include "engine/app/mdl_outlet_sales.h"
#include "engine/admin/mdl_carry_forward.h"
#include "engine/admin/mdl_default_rates.h"
#include "engine/admin/mdl_copy_parties.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/admin/mdl_quick_account.h"
#include "engine/masters/mdl_account_merge.h"
#include "engine/masters/mdl_items.h"
#include "engine/masters/mdl_party_account.h"
#include "engine/masters/mdl_party_details.h"
#include "engine/masters/mdl_rates.h"
#include "engine/masters/mdl_tds_rates.h"
#include "engine/masters/mdl_unused_accounts.h"
#include "engine/books/payments/mdl_cheque_issue.h"
#include "engine/books/stock/mdl_production.h"
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "books/stock_seed.h"
#include "engine/returns/mdl_tax_computation.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/tools/mdl_excel_import.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/journal/mdl_register_columns.h"
#include "engine/common/lots/lots.h"
#include "engine/reports/day_registers/mdl_day_register.h"
#include "engine/reports/day_registers/mdl_day_summary.h"
#include "engine/sales/cons_bill/mdl_cons_bill.h"
#include "engine/sales/dc/mdl_dc.h"
#include "engine/sales/debit_note/mdl_vat_debit_note.h"
#include "engine/gst/qty_bill/mdl_gst_sale_only_qty.h"
#include "support/gst_lines.h"
#include "support/vat_bill_seed.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/lot_tools/mdl_lot_import.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include "engine/platform/schema_base.h"
#include "engine/purchase/posted_bills/mdl_posted_bill.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/purchase/tds/mdl_ginning_bill.h"
#include "purchase/posted_bills/posted_bill_seed.h"
#include "purchase/padatal_seed.h"
#include "purchase/purchase_seed.h"
#include "engine/purchase/pca/mdl_pca_bill.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "engine/platform/schema_day_totals.h"
#include "support/seed_year.h"
#include "engine/common/mdl_document_save.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_journal_totals.h"
#include "support/fixture.h"
#include "support/delaying_proxy.h"
#include "support/lock_waits.h"
#include "support/workstations.h"
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

// The number lock of a save run by run_save on a server: sent with the save's last batch,
// what the save read before it read again under it, a save whose read moved meanwhile run
// again from its start; one lock a firm. (On SQLite a save runs once under BEGIN IMMEDIATE.)
class TstDbNumberLock : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The near copy's connection, on which tests seed rows and read results back. It goes through
    // fx, so it may be called only between initTestCase, which makes the fixture, and
    // cleanupTestCase, which drops it.
    db::Connection& c() { return fx->db(); }

    // A save of the next number of a firm's series: its largest number read in its first
    // wait, the number written with COMMIT.
    struct Saved {
        // What run_save handed back, so the number read by the try that committed. Numbers read by
        // tries that were given up do not show here.
        qint64 number = 0;
        // Counted in the save's body, in memory and not in the database, so a try that is rolled
        // back still counts. A value of 1 means the body ran once, and 2 that the save was
        // overtaken once and started over.
        int tries = 0;
    };
    // The body is handed to run_save as a lambda because it may be run more than once. It
    // therefore works out its number afresh from the table each time and carries nothing over from
    // an earlier try except the count of tries.
    Saved save_next(db::Connection& on, qint64 fid)
    {
        Saved out;
        out.number = db::run_save(on, [&] {
            ++out.tries;
            db::Transaction tx(on);
            tx.stores();
            // Named before the read, although the lock statement itself goes out later, with the
            // insert and COMMIT. The read below therefore normally runs without the lock, and it
            // is read again under it before the save is let through.
            tx.lock("tst_numbers", fid);
            // MAX over no rows is NULL, which COALESCE turns into 0, so a firm's first save gets 0
            // + 1 = 1. A firm holding 1 and 2 gets 3. Other firms' rows do not count, which is why
            // their saves cannot make this read stale.
            const qint64 next = on.scalar("SELECT COALESCE(MAX(n), 0) + 1 FROM tst_numbers WHERE fid = ?", {fid}).toLongLong();
            on.exec("INSERT INTO tst_numbers (fid, n) VALUES (?, ?)", {fid, next});
            tx.commit();
            return next;
        });
        return out;
    }
    // Returns a count and not a yes or no, so that a number given to two saves shows as 2 and a
    // number that was returned but not stored shows as 0.
    qint64 stored(qint64 fid, qint64 n)
    {
        return c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = ? AND n = ?", {fid, n}).toLongLong();
    }
    // Whether another session could take the lock `key` (the database's as "database", a
    // firm's as its id) now, without waiting.
    bool free_elsewhere(db::Connection& other, const QString& key)
    {
        // The probe needs a transaction of its own because an advisory lock of the xact kind
        // belongs to the transaction that took it. The try form answers false at once where the
        // plain form would wait, so a held lock cannot hang the test.
        db::Transaction tx(other);
        // The database's lock is asked for in exclusive mode, so the answer is false even when its
        // holder has it in shared mode. Any key other than "database" must be a firm's id in
        // digits. PostgreSQL keeps one-key and two-key advisory locks in separate key spaces, so a
        // firm's lock cannot be mistaken for the database's.
        const bool got = key == "database"
                             ? other.scalar("SELECT pg_try_advisory_xact_lock(?)", {db::kNumberTakingLock}).toBool()
                             : other.scalar("SELECT pg_try_advisory_xact_lock(?, ?)", {db::kFirmNumbersClass, key.toLongLong()})
                                   .toBool();
        // Lets go of a lock the probe just got. Left open, the probing session would itself keep
        // out the next save of the fixture's connection, and the test would wait on its own
        // helper.
        tx.rollback();
        return got;
    }

    // The link a far copy reaches the server across: what the copy sends handed to the
    // server in pieces of 400 bytes 25 ms apart (a lossy link, a window opening slowly), or
    // each write whole but for its last 48 bytes, which come 150 ms after the rest (its last
    // segment lost and sent again: a batch's COMMIT behind its statements).
    enum class Link { pieces, late_tail };

    // What `work` does on a copy across `link`, `each_way` late in both directions: another
    // session looks at the server every few milliseconds while `work` runs (once before,
    // unlooked at: a connection's first save asks what the database keeps) and counts the
    // looks that found the copy's session holding a number lock (the firm's, or the
    // database's in any mode) and, of those, the ones that found the server waiting on the
    // copy for more of what it sends, whatever it ran last. A lock held while the server
    // works a batch read whole, its COMMIT included, is no such wait.
    struct HeldLooks {
        // Rounds of polling, counted whether or not a lock was found. The tests ask for more than
        // 10, so that a count of 0 waits cannot come from a looker that hardly ran.
        int looks = 0;
        // Raised once for each lock row found. A round that finds the copy holding both the firm's
        // lock and the database's adds 2, so this can grow faster than the rounds do.
        int held = 0;
        // The part of the held rows for which the server was reading from the copy at that moment.
        // This is the figure the tests require to be 0.
        int waiting = 0;
        QString waiting_after;   // the state and statement last read by a look that found it waiting
    };
    // Runs the work twice on the same far connection, first unwatched and then with the looker
    // running. The work must therefore be repeatable: anything it numbers or names has to differ
    // from run to run, or be put back by the run itself. An empty result means the proxy could not
    // be set up, and the callers take that as a reason to skip, not to fail.
    std::optional<HeldLooks> looks_at_the_lock(qint64 fid, std::chrono::milliseconds each_way,
                                               const std::function<void(db::Connection&)>& work,
                                               Link through = Link::pieces)
    {
        // The proxy forwards to the server's local socket. A server reached over the network has
        // none, and then there is nothing to put the delay in front of.
        const QString socket = fx->server_socket();
        if (socket.isEmpty()) return std::nullopt;
        using std::chrono::milliseconds;
        // Chooses between two settings that exclude each other. Pieces gives the proxy 400 bytes
        // and 25 ms with no tail. The late tail gives it no piece size, 48 bytes held back and 150
        // ms. As an example, a batch of 2000 bytes in pieces makes 5 pieces with 4 gaps, so its
        // end arrives about 100 ms after its beginning, on top of the delay each way.
        const bool late = through == Link::late_tail;
        DelayingProxy link(socket, each_way, late ? 0 : 400, milliseconds(late ? 0 : 25), late ? 48 : 0,
                           milliseconds(late ? 150 : 0));
        if (link.port() <= 0) return std::nullopt;
        // Copied from the near connection so that the far one opens the same database with the
        // same login. Only the host and port change, and they point at the proxy on this machine.
        db::Target t = c().link().target();
        t.pg_host = "127.0.0.1";
        t.pg_port = link.port();
        db::Connection far("tst_far_copy", t);
        // The unwatched run. Its effects stay in the database, so the watched run meets them: a
        // work that counts up a number has used one already, and a check that expects exactly one
        // row after both runs also proves that the second run replaced or found the row and did
        // not add another.
        work(far);
        // Asked over the far connection itself, so it names the server process that will do the
        // watched work. The looker filters on it. Without that filter, locks taken by the near
        // connection while it seeds or posts inside the work would be counted too.
        const qint64 pid = far.scalar("SELECT pg_backend_pid()").toLongLong();
        // Read by the looker and cleared by this thread, hence atomic. It is cleared once the work
        // is over, and the looker then ends after finishing the round it is in.
        std::atomic<bool> working{true};
        HeldLooks out;
        std::mutex m;
        // The looker has a connection of its own, opened straight to the server and not through
        // the proxy. Its looks are thus not slowed by the link, and they do not queue behind the
        // statements being watched.
        std::thread looker([&] {
            db::Connection watch("tst_lock_watch", c().link().target());
            // The 64-bit key is made unsigned before it is split, so that shifting right by 32
            // yields the plain upper half even for a negative key.
            const quint64 database_key = quint64(db::kNumberTakingLock);
            while (working) {
                // In pg_locks a one-key advisory lock shows its upper half in classid, its lower
                // half in objid, and 1 in objsubid. A two-key lock shows its two keys in the same
                // columns, with 2 in objsubid. The query asks for either form, so the firm's lock
                // and the database's are both found, in shared or exclusive mode. Requests that
                // are still waiting have granted false and are left out, since a session in a
                // queue holds nothing.
                for (const db::Row& r : watch.query(
                         "SELECT a.state, a.wait_event, a.query FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity a "
                         "ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.pid = ? AND ((l.classid = ? "
                         "AND l.objid = ? AND l.objsubid = 2) OR (l.classid = ? AND l.objid = ? AND l.objsubid = 1))",
                         {pid, qint64(uint32_t(db::kFirmNumbersClass)), fid, qint64(database_key >> 32),
                          qint64(database_key & 0xFFFFFFFFu)})) {
                    std::lock_guard lock(m);
                    ++out.held;
                    // The session's activity is read a moment after its locks: one found idle
                    // outside a transaction had ended it (and its locks) in between.
                    // Waiting on the copy: idle in its transaction, or between the held batch
                    // and its COMMIT sent as messages of the batch mode (the server counts the
                    // session active until the end of them; the batch and COMMIT sent as one
                    // text never wait so, and a look that finds that text active found it a
                    // moment before the wait it read, once the text had run). A held batch
                    // answered on its own, its COMMIT sent later, is such a wait too.
                    const QString state = r.text("state"), query = r.text("query");
                    // A session counted as active is a suspect only if its text is the locked
                    // batch or a bare COMMIT. The comparison with COMMIT is exact, so a longer
                    // text that merely ends in a commit does not match.
                    const bool last_batch = query.contains("yb_locked_batch($1)") || query == "COMMIT";
                    // The prefix also takes in the aborted form of the state, in which the session
                    // keeps its locks until it rolls back. ClientRead is the wait event PostgreSQL
                    // reports while a backend reads from its client. The state alone would not do,
                    // as the activity row may be caught in the middle of a change.
                    if ((state.startsWith("idle in transaction") || (state == "active" && last_batch)) &&
                        r.text("wait_event") == "ClientRead") {
                        ++out.waiting;
                        // Overwritten by each later find, so a failure message shows the last one.
                        // The statement is cut to 120 characters because a batch can be very long.
                        out.waiting_after = state + ": " + query.left(120);
                    }
                }
                {
                    // Counted after the query has answered, so a round that is still under way is
                    // not included. The block ends before the pause below, which keeps the mutex
                    // free while the looker sleeps.
                    std::lock_guard lock(m);
                    ++out.looks;
                }
                // Sets the pace of the looks. With 3 ms between them, a save that takes 100 ms can
                // be looked at some 33 times at most, and less often when the query itself is
                // slow.
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
        // A guard rather than plain lines after the work, because the work may throw. Destroying a
        // std::thread that is still joinable ends the whole program, so the looker must be stopped
        // and joined on that way out too. It is declared after the thread and hence runs before
        // the thread's destructor.
        const auto stop = qScopeGuard([&] {
            working = false;
            looker.join();
        });
        work(far);
        return out;
    }
    static QString told(const HeldLooks& h)
    {
        // Puts the failed counts and the last offending statement into one line, used as the
        // message of the checks on waiting. The statement part is empty when no wait was found.
        return QString("%1 of %2 looks at the held lock found the server waiting on the copy (after: %3)")
            .arg(h.waiting)
            .arg(h.held)
            .arg(h.waiting_after);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // Deliberately plain: no primary key and no unique index. A number given out twice is
        // stored twice and then found by the counts, where a constraint would turn the same event
        // into a database error in one of the saves.
        c().exec("CREATE TABLE tst_numbers (fid BIGINT NOT NULL, n BIGINT NOT NULL)");
    }
    void cleanupTestCase() { fx.reset(); }
    // QTest calls this before each test function and again before each row of a data table, so
    // numbers in this table start from 1 each time. Other tables are not touched here. A test that
    // writes to them has to allow for what earlier rows left.
    void init() { c().exec("DELETE FROM tst_numbers"); }

    // The save's reads go first, the lock with its row and COMMIT: every other copy's save
    // of the firm waits on it only while the server works that last batch.
    void a_save_holds_the_lock_for_its_last_wait()
    {
        if (c().is_sqlite()) QSKIP("a round trip is a server's");
        save_next(c(), 1);   // the connection's first save asks whether the database keeps marks
        Saved s;
        // Gathers the waits of this one save on the near connection. The save is made inside the
        // callback and its result carried out through s, since the helper returns the waits and
        // not the save's outcome.
        const LockWaits w = lock_waits_of(c(), [&] { s = save_next(c(), 1); });
        QVERIFY2(held_once(w).isEmpty(), qPrintable(held_once(w)));
        // The warm-up save above took 1 for the same firm, so this one reads 1 and takes 2.
        // Together with a single try, this shows that nothing was run again while the waits were
        // being recorded.
        QCOMPARE(s.number, qint64(2));
        QCOMPARE(s.tries, 1);
    }

    // A save's last batch that reaches the server a piece at a time (a lossy link, a window
    // opening slowly after a pause): the server takes the firm's lock only once it holds the
    // whole batch, so it never holds the lock while it waits for the rest of it (its COMMIT
    // aside, which follows it at once). Another session looks at the lock and the saving
    // session every few milliseconds for the length of the save.
    void the_lock_is_not_held_while_the_batch_crosses_the_link()
    {
        if (c().is_sqlite()) QSKIP("a server's lock");
        // A bare number is enough: the test's table has no foreign key, so no firm with this id
        // needs to exist. The same id goes to the looker, which watches for this firm's lock.
        const qint64 fid = 3;
        std::vector<qint64> numbers;
        const auto save = [&](db::Connection& far) {
            // The number is pushed after run_save has returned, not inside the body. A save that
            // was run again would otherwise leave one entry per try, and the comparison with 1 and
            // 2 below could not tell tries from saves.
            numbers.push_back(db::run_save(far, [&] {
                db::Transaction tx(far);
                tx.stores();
                tx.lock("tst_numbers", fid);
                const qint64 next =
                    far.scalar("SELECT COALESCE(MAX(n), 0) + 1 FROM tst_numbers WHERE fid = ?", {fid}).toLongLong();
                // The row that carries the number. The 40 filler rows that follow are filed under
                // firm 103, so they do not raise the largest number of firm 3. They carry 1000 to
                // 1039 in the first run and 2000 to 2039 in the second, which leaves the runs
                // distinguishable.
                far.exec("INSERT INTO tst_numbers (fid, n) VALUES (?, ?)", {fid, next});
                // Rows enough for the batch to cross in a score of pieces.
                for (int i = 0; i < 40; ++i)
                    far.exec("INSERT INTO tst_numbers (fid, n) VALUES (?, ?)", {fid + 100, next * 1000 + i});
                tx.commit();
                return next;
            }));
        };
        // No delay is added in either direction here. The time the batch needs comes from the
        // pieces alone, so a lock taken at the first piece would be visible for the whole
        // crossing.
        const std::optional<HeldLooks> h = looks_at_the_lock(fid, std::chrono::milliseconds(0), save);
        if (!h) QSKIP("the test server is reached over the network, not a local socket");
        // One number from the unwatched run and one from the watched run. A gap or a third entry
        // would mean that the work was not done exactly twice.
        QCOMPARE(numbers, (std::vector<qint64>{1, 2}));
        QVERIFY(h->looks > 10);
        QVERIFY2(h->waiting == 0, qPrintable(told(*h)));
        QCOMPARE(c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = ?", {fid}).toLongLong(), qint64(2));
        // 40 filler rows from each of the 2 runs make 80. More would mean that a try which was
        // given up had left rows behind.
        QCOMPARE(c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = ?", {fid + 100}).toLongLong(), qint64(80));
    }

    // Every writer that takes a number lock itself or through the kept totals' triggers
    // (the journal's rows take the firm's, a lot's or a bag's day totals their day's), by
    // itself across a slow link whose batches reach the server in pieces: no look finds the
    // lock held while the server waits on the copy for the rest of its work.
    void no_writer_holds_the_lock_while_the_server_waits_on_it_data()
    {
        // The string in this column steers everything in no_lock_held_waiting_on_the_copy: what is
        // seeded, which work is done and what is checked. Some strings are compared whole, others
        // by their beginning ("gst", "vat", "entry", "posted bill", "tds panel") or their ending
        // (", tds", "processing form"), and case counts. A new row needs a matching branch in the
        // helper, as a string that matches none does no work at all.
        QTest::addColumn<QString>("path");
        QTest::newRow("a posting of its own") << "posting";
        QTest::newRow("a lot typed, its bags counted, taken away") << "lot";
        QTest::newRow("bags typed and taken away") << "bags";
        QTest::newRow("a lot and its bags in a transaction of their own") << "lot in a transaction";
        QTest::newRow("a journal row's amount revised") << "revised";
        QTest::newRow("a voucher deleted") << "deleted";
        QTest::newRow("a purchase bill's number taken off its lots") << "unnumbered";
        QTest::newRow("a purchase bill's register figures stamped") << "stamped";
        QTest::newRow("a cheque issued for a bill, the bill marked paid") << "cheque";
        QTest::newRow("a posting within a save's transaction that holds no lock") << "posting within";
        QTest::newRow("an account looked for and added when missing") << "account added";
        QTest::newRow("a consignment bill removed with its voucher") << "consignment removed";
        QTest::newRow("every firm's amountless rows removed") << "amountless";
        QTest::newRow("the imported vouchers of the listed accounts removed") << "imported removed";
        QTest::newRow("the firm's cash book removed but its opening balances") << "cash book removed";
        QTest::newRow("closing balances written off against the discount account") << "discounts";
        QTest::newRow("a GST bill's cash receipt booked again") << "gst receipt";
        QTest::newRow("a GST bill cancelled with its posting and cash receipt") << "gst cancelled";
        QTest::newRow("a GST bill of a voucher kind cancelled with its stock book rows") << "gst stock cancelled";
        QTest::newRow("a GST bill deleted by force with its register entry") << "gst deleted";
        QTest::newRow("a VAT bill cancelled with its posting, cash receipt and register entry") << "vat cancelled";
        QTest::newRow("a VAT sales return cancelled with its voucher and register row") << "vat return cancelled";
        QTest::newRow("a VAT bill saved with its cash receipt, then saved again") << "vat receipt";
        QTest::newRow("a VAT debit note saved again over its posting") << "debit note";
        QTest::newRow("a consignment bill saved again over its voucher") << "consignment saved";
        QTest::newRow("a challan saved under the next number, saved again and cancelled") << "challan";
        QTest::newRow("an outlet's sales imported, then the same file again") << "outlet sales";
        QTest::newRow("an agent's bill number stored on the day's lots") << "agent's bill number";
        QTest::newRow("a posted purchase bill taken back") << "bill taken back";
        QTest::newRow("the day's purchase postings cancelled") << "postings cancelled";
        QTest::newRow("the listed agents' postings undone") << "postings undone";
        QTest::newRow("a purchase bill of differing figures cancelled") << "differing bill cancelled";
        QTest::newRow("a checked bill deleted with its lots") << "checked bill deleted";
        QTest::newRow("the day's checked bills cancelled") << "checked bills cancelled";
        QTest::newRow("a bill deleted by force by its agent's bill number") << "forced delete";
        QTest::newRow("a GST purchase bill removed") << "GST purchase removed";
        QTest::newRow("a GST purchase bill deleted by force by its supplier's number") << "GST purchase forced off";
        QTest::newRow("the date's GST purchases deleted") << "GST purchases of the date";
        QTest::newRow("a PCA bill cancelled, its lots billable again") << "PCA bill cancelled";
        QTest::newRow("a weighing file's lines of the date stored") << "import file stored";
        QTest::newRow("an agent's imported lines saved as lots and bags") << "imported lots saved";
        QTest::newRow("journal rows replaced by postings, the unchanged kept") << "replaced";
        QTest::newRow("a day's PCA difference rounded off on its last PCA sale") << "pca round-off";
        QTest::newRow("a day's sub-rupee difference corrected on a bill's row") << "day corrected";
        QTest::newRow("the discount account added when missing") << "discount account";
        QTest::newRow("an account renamed from the trial balance") << "renamed";
        QTest::newRow("the firm's default rates seeded") << "default rates";
        QTest::newRow("the accounts opened last year added to this year") << "accounts carried";
        QTest::newRow("last year's closing balances saved as opening balances") << "balances carried";
        QTest::newRow("a posted agent bill posted again under a new number") << "posted bill verified";
        QTest::newRow("a posted agent bill posted again under its own number") << "posted bill checked";
        QTest::newRow("a posted agent bill deleted with its lots") << "posted bill deleted";
        QTest::newRow("the commission TDS run, an agent's deduction taken back and written again") << "tds afresh";
        QTest::newRow("a lot typed with its bags and saved, then its number typed again") << "entry lot";
        QTest::newRow("a lot saved by its total weight") << "entry total weight";
        QTest::newRow("a lot's andgi weighed, then its bodhs, then its gunny bags") << "entry kind weighing";
        QTest::newRow("a lot's rate changed, a bag weighed again, one added and one removed") << "entry lot edited";
        QTest::newRow("lots deleted by their code, of their day and by their number") << "entry lot deleted";
        QTest::newRow("the day's lot weights split afresh, then the day's purchases deleted") << "entry day deleted";
        QTest::newRow("a padatal's lot, refill groups and the padatal deleted") << "padatal deleted";
        QTest::newRow("a posted purchase bill cancelled from the day's list") << "list bill cancelled";
        QTest::newRow("every firm's lots marked bought by their bags") << "buy flags";
        QTest::newRow("a party account added, then the same party refused") << "party added";
        QTest::newRow("a party's details saved") << "party details";
        QTest::newRow("an account added from the quick account form, then the same refused") << "quick account";
        QTest::newRow("two accounts merged, the journal's rows moved") << "accounts merged";
        QTest::newRow("unused accounts removed, a used one kept") << "unused removed";
        QTest::newRow("parties copied from another firm, a party listed twice added once") << "parties copied";
        QTest::newRow("an item added with its account, then the same name refused") << "item added";
        QTest::newRow("a GST item added with its account, then its fields saved") << "gst item";
        QTest::newRow("an item renamed with its account") << "item renamed";
        QTest::newRow("an item deleted, an item in use kept") << "item deleted";
        QTest::newRow("two items merged in the firm's rows and journal") << "items merged";
        QTest::newRow("an item's opening stock saved") << "opening stock";
        QTest::newRow("the TDS rates saved") << "tds rates";
        QTest::newRow("the market rates of an item saved, then of a new item") << "market rates";
        QTest::newRow("an item's latest rates copied to a date") << "rates copied";
        QTest::newRow("the Excel import's categories saved, then the same sheet again") << "categories imported";
        QTest::newRow("the Excel import's accounts saved, then the same sheet again") << "accounts imported";
        QTest::newRow("the Excel import's day book saved: cash rows and a voucher") << "day book imported";
        QTest::newRow("the Excel import's account statement saved as cash rows") << "statement imported";
        QTest::newRow("voucher ids taken within a save, their rows sent with its lock") << "voucher ids within";
        QTest::newRow("a challan's next number shown") << "number shown";
        QTest::newRow("the tax computation's account added when missing") << "tax accounts";
        QTest::newRow("a production challan saved under the next number, then saved again") << "production challan";
        // The ending ", tds" is read by the helper. It seeds the agent's earlier commissions and
        // deduction, and switches the session's TDS flag on for the run. The same path without the
        // ending runs with the flag off.
        QTest::newRow("a TDS firm's posted agent bill posted again under a new number, the agent's year worked out again")
            << "posted bill verified, tds";
        QTest::newRow("a TDS firm's posted agent bill posted again under its own number, the agent's year worked out again")
            << "posted bill checked, tds";
        QTest::newRow("a TDS firm's posted agent bill deleted, the agent's year worked out again") << "posted bill deleted, tds";
        QTest::newRow("a ginning bill saved, then a cash bill its cash account made, then the first saved again")
            << "ginning";
        QTest::newRow("a party account added with its opening balance, then the same party refused")
            << "party added, opening balance";
        QTest::newRow("the Excel import's opening balances saved, its new accounts added, then the same sheet again")
            << "opening balances imported";
        QTest::newRow("items imported from a workbook with their accounts, then the same sheet again") << "items imported";
        QTest::newRow("a ginning bill deleted with its posting, then the same refused") << "ginning deleted";
        QTest::newRow("a padatal saved, saved again over itself, then its name refused to another") << "padatal saved";
        QTest::newRow("the stock ledger's shortage weights of four declared days, then the same run again")
            << "stock ledger";
        QTest::newRow("a posted agent bill transferred to another agent") << "posted bill transferred";
        QTest::newRow("a TDS firm's posted agent bill transferred to another agent, both agents' years worked out again")
            << "posted bill transferred, tds";
        // Shares its beginning with the two transfer rows above but takes a branch of its own,
        // which the helper tests first. That branch leaves the TDS flag off.
        QTest::newRow("a checked bill transferred to another agent, then one lot of it given back by its number")
            << "posted bill transferred, checked";
        QTest::newRow("the commission TDS panel's save of an agent: a first deduction, then one walked after it")
            << "tds panel";
        QTest::newRow("the commission TDS processing form's run of an agent: a first deduction, then one walked after it")
            << "tds panel, processing form";
        QTest::newRow("a GST purchase's service item added by its name, then found by it") << "gst service";
    }
    void no_writer_holds_the_lock_while_the_server_waits_on_it()
    {
        QFETCH(QString, path);
        no_lock_held_waiting_on_the_copy(path, Link::pieces);
    }

    // The writers across a link that hands the server the last bytes of each write well
    // after the rest (the last segment of a batch lost and sent again): the server holds the
    // lock only once the batch is in whole, its COMMIT included, however late its end comes.
    // (A few of every kind: each wait costs the late tail once more.)
    void no_writer_holds_the_lock_while_its_commit_comes_late_data()
    {
        // The strings go to the same helper as those of the longer table and must match its
        // branches in the same way. The only difference between the two tests is the kind of link
        // handed over.
        QTest::addColumn<QString>("path");
        QTest::newRow("a posting of its own") << "posting";
        QTest::newRow("a lot typed, its bags counted, taken away") << "lot";
        QTest::newRow("a journal row's amount revised") << "revised";
        QTest::newRow("a cheque issued for a bill, the bill marked paid") << "cheque";
        QTest::newRow("a VAT bill cancelled with its posting, cash receipt and register entry") << "vat cancelled";
        QTest::newRow("a challan saved under the next number, saved again and cancelled") << "challan";
        QTest::newRow("a posted agent bill posted again under a new number") << "posted bill verified";
        QTest::newRow("parties copied from another firm, a party listed twice added once") << "parties copied";
        QTest::newRow("the Excel import's day book saved: cash rows and a voucher") << "day book imported";
        QTest::newRow("a TDS firm's posted agent bill transferred to another agent, both agents' years worked out again")
            << "posted bill transferred, tds";
    }
    void no_writer_holds_the_lock_while_its_commit_comes_late()
    {
        QFETCH(QString, path);
        no_lock_held_waiting_on_the_copy(path, Link::late_tail);
    }

private:
    // What the writer `path` does, on a copy across `link`, found by no look holding the lock
    // while the server waits on the copy.
    void no_lock_held_waiting_on_the_copy(const QString& path, Link link)
    {
        // Stands ahead of any seeding, so a run on SQLite leaves no rows of this helper behind.
        if (c().is_sqlite()) QSKIP("a server's lock");
        seed::begin_test(fx->fid);
        const qint64 fid = fx->fid;
        // Made before everything else because nearly all the lambdas below capture these ids. The
        // party is also looked up by its name in some of the works, so its name here and the text
        // used there have to agree.
        const qint64 cash = seed::account("Cash"), party = seed::account("Ramesh Traders");
        const qint64 bank = seed::account("State Bank", 3, 1, "");
        const QDate day(2017, 6, 10);
        // Posts a balanced voucher on whichever connection it is given: the far one when the
        // posting itself is under watch, the near one when it only prepares something to change.
        // The debit of cash is the first line, and callers rely on that when they take the first
        // of the returned row numbers as the debit row.
        const auto voucher = [&](db::Connection& on) {
            posting::Posting p;
            p.date = day;
            p.lines = {posting::Line::debit(cash, Money(1000000)), posting::Line::credit(party, Money(1000000))};
            return posting::post(session_books().on(on), p);
        };
        const lots::Columns lot{{"hd_id", party}, {"tranct_date", day}, {"it_id", 1}, {"lot_number", 1},
                                {"rate", Money(1000)}, {"no_of_bags", 2.0}, {"fid", fid}, {"type", 1}};
        // The columns of one bag of 50 for any lot code. The party, day, item and lot number are
        // fixed here, and only the code varies, so the code is what ties the bag to its lot.
        const auto bag_of = [&](qint64 lot_code) {
            return lots::Columns{{"lot_code", lot_code}, {"hd_id", party}, {"tranct_date", day}, {"it_id", 1},
                                 {"lot_number", 1}, {"fid", fid}, {"for_buy", 1}, {"ind_wt", 50.0}};
        };
        // Seeded for every path. Many works number it, bill it or post it and then check that the
        // writer under watch put it back, which is what lets the second run start from the same
        // lot. A few day-wide deletions remove it for good, and their paths do not need it again.
        const qint64 kept_lot = seed::lot(party, day, 1, 2, Money(1000), 4);
        // Seeds that depend on the path stand here, outside the work, so they are made once
        // although the work runs twice. Where a path does not need an id it stays 0, and the
        // branch that would use it is not entered.
        const qint64 chilli = path == "consignment removed" || path == "consignment saved"
                                  ? c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)",
                                               {Money(5)}, "it_id")
                                  : 0;
        if (path == "quick account") add_standard_account_groups(c());
        // The codes put in the fax column are the ones the imported sheet uses in its first cell
        // to say which account a row belongs to. Changing them here without changing the sheet
        // would leave its rows without an account.
        if (path == "day book imported") {
            seed::account("Day Book Party", 1, 21, "Byadgi", {{"fax", "DBP"}});
            seed::account("Day Book Bank", 3, 1, "", {{"fax", "DBB"}});
        }
        if (path == "statement imported") seed::account("Hamali Account", 3, 24);
        // The challan names its sent and received items by text, and these are the two names. Each
        // item gets the account named after it, and the production account is seeded beside them,
        // so the save finds all its accounts present.
        if (path == "production challan") {
            for (const QString& item : {QString("Chilli Whole"), QString("Chilli Powder")}) {
                c().insert_row("item_master", {{"it_nm", item}});
                seed::account(item_account_name(item), 3, 24);
            }
            seed::account(kProductionAccount, 3, 24);
        }
        // Four days of May bought on bills of their own, a shortage declared on each.
        const qint64 shortage_item = path == "stock ledger" ? stock_seed::item("Shortage Chilli") : 0;
        // Each of the four days has one lot of 10 bags of 100, hence 1000 kg, bought on a bill of
        // its own: numbers 40 to 43 on 10 to 13 May. Keeping the bills apart gives each day a
        // purchase in both the lots and the journal.
        if (path == "stock ledger") {
            const qint64 account = seed::account(item_account_name("Shortage Chilli"), 3, 9);
            for (int i = 0; i < 4; ++i) {
                const QDate bought(2017, 5, 10 + i);
                seed::bags(stock_seed::lot(party, bought, shortage_item, 40 + i, 1, 1000), 10, seed::Bag::gunny, 100);
                seed::debit(bought, account, Money(50000000), 0, {{"p_bl_no", 40 + i}});
                // Declares 1, 2, 3 and 4 per cent on the four days, with the weight left NULL by
                // the empty parameter. Working the weight out is the write that the ledger run is
                // watched for.
                stock_seed::shortage(shortage_item, bought, 1 + i, db::Param());
            }
        }
        // The discount account is made beforehand on the near copy, so the far run is about
        // posting the differences and not about adding an account. The second account seeded here
        // is one of the two named in the rows to be written off.
        if (path == "discounts") {
            tb_details::ensure_discount_account(session_books());
            seed::account("Loose Account");
        }
        // A GST bill saved on the near copy, then its receipt booked, or the bill cancelled or
        // deleted by force, on the far one.
        const gst_lines::Items gst_items =
            path.startsWith("gst") ? gst_lines::seed_items(c()) : gst_lines::Items();
        // The static counter outlives the call. It gives the two runs different bill numbers and
        // keeps later data rows from meeting a bill left by an earlier one. The first run gets 61.
        const auto gst_work = [&](db::Connection& on) {
            static qint64 number = 60;
            ++number;
            // Only this path uses the quantity family and its voucher kind of document. That kind
            // writes stock book rows, and those are what its cancel is checked against.
            const bool stock = path == "gst stock cancelled";
            const gst_bill::Family fam = stock ? gst_quantity_bill_family() : gst_bill::Family();
            const gst_bill::Doc doc = stock ? gst_bill::voucher_doc(fam, false, "Sales", false)
                                            : gst_bill::doc_of(fam, false, false);
            gst_bill::SaveRequest r;
            r.number = number;
            r.bill.header.hid = party;
            r.bill.header.date = QDate(2017, 7, 10);
            r.bill.header.kind = gst_bill::Kind::local;
            r.bill.header.party_state = "Karnataka";
            gst_bill::Line l = gst_lines::sale_line(c(), gst_items.chilli, 100, "100", gst_bill::Kind::local);
            // The line came priced for the quantity it was made with. Once bags and weight are
            // overwritten, the amount has to be worked out again from the weight and rate, and the
            // tax after it, since the tax is taken from the new amount.
            if (stock) {
                l.bags = 0;
                l.bodh = 0;
                l.wt = 5;
                l.amt = gst_bill::rule_amount(gst_bill::LineRule::quantity, 0, l.wt, l.rate, "Kg");
                l.tax = gst_bill::line_tax(gst_bill::Kind::local, false, *gst_bill::item_by_id(c(), l.it_id), l.amt);
            }
            r.bill.lines = {l};
            const gst_bill::Context near = gst_bill::Context::of(session_books());
            // Saved on the near connection on purpose. The looker watches the far session alone,
            // so any lock it finds belongs to the cancel, delete or receipt that follows and not
            // to this preparation.
            QCOMPARE(gst_bill::save_bill(c(), near, fam, doc, r).number, number);
            const gst_bill::Context far = gst_bill::Context::of(session_books().on(on));
            // Hands the bill number over as the sole parameter, so the SQL given to it must have
            // exactly one placeholder. It reads on the near connection and thus sees what the far
            // one has committed.
            const auto count = [&](const QString& sql) { return c().scalar(sql, {number}).toLongLong(); };
            const QString receipts = "SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 1";
            // The receipt is booked once on the near copy and again on the far one. A count of 1
            // afterwards shows that the second booking took the place of the first.
            if (path == "gst receipt") {
                gst_bill::book_cash_receipt(c(), near, fam, number);
                QVERIFY(gst_bill::book_cash_receipt(on, far, fam, number) > 0);
                QCOMPARE(count(receipts), qint64(1));
                return;
            }
            if (path == "gst cancelled") gst_bill::book_cash_receipt(c(), near, fam, number);
            // Makes sure the stock rows were there before the cancel. Without this check, the
            // count of 0 at the end would also pass for a save that had written none.
            if (stock) QVERIFY(count("SELECT count(*) FROM stock_book WHERE voch_no = ?") > 0);
            // The register entry is inserted by hand, so the forced delete has one to remove. The
            // other GST paths that go on to cancel do not insert it.
            if (path == "gst deleted") {
                c().exec("INSERT INTO sale_bill_no_master (bl_no, fid) VALUES (?, ?)", {number, fid});
                gst_bill::force_delete_bill(on, far, fam, number);
                QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = ?"), qint64(0));
            }
            else gst_bill::cancel_bill(on, far, fam, doc, number);
            // Reached by the cancel and the forced delete alike, as the receipt path has returned
            // by now. The bill's lines, its journal rows including any receipt, and its stock rows
            // must all be gone.
            QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?"), qint64(0));
            QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ?"), qint64(0));
            QCOMPARE(count("SELECT count(*) FROM stock_book WHERE voch_no = ?"), qint64(0));
        };
        // A VAT-days bill or sales return saved on the near copy, cancelled on the far one.
        const qint64 vat_item = path.startsWith("vat")
                                    ? c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)",
                                                 {Money(5)}, "it_id")
                                    : 0;
        // Works like its GST counterpart, with numbers from 81 on. Each of the three paths it
        // serves ends on its own checks, and the first two return early, so the code at the end is
        // for the sales return alone.
        const auto vat_work = [&](db::Connection& on) {
            static qint64 number = 80;
            ++number;
            vat_bill::Bill b = seed::vat_bill_head(1, party, "5", "KA25 1234");
            b.lines = {seed::vat_line(vat_item, "Chilli", "10", "500", "2000")};
            const vat_bill::Context near = vat_bill::Context::of(session_books());
            const vat_bill::Context far = vat_bill::Context::of(session_books().on(on));
            const auto count = [&](const QString& sql, const db::Params& params) {
                return c().scalar(sql, params).toLongLong();
            };
            // Here both saves go over the link, so the looker sees the writing of the receipt and
            // also its replacement.
            if (path == "vat receipt") {
                vat_bill::SaveRequest r;
                r.bill = b;
                r.number = number;
                r.cash_receipt = true;
                const vat_bill::SaveResult first = vat_bill::save_bill(on, far, vat_bill::Family(), r);
                QCOMPARE(first.number, number);
                // Turns the same request into a save of a recalled bill. It carries the revision
                // that the first save returned, as a screen would that has the bill open and saves
                // it again.
                r.recalled = number;
                r.revision = first.revision;
                const vat_bill::SaveResult again = vat_bill::save_bill(on, far, vat_bill::Family(), r);
                const QString receipt = "SELECT sr_no FROM cash_book WHERE inv_no = ? AND entr_tp = 1";
                QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 1", {number}), qint64(1));
                // The receipt has a higher row number after the second save while the count stays
                // 1. The old receipt row was therefore removed and a new one written, not changed
                // in place, and the result must report the new row.
                QVERIFY(again.receipt > first.receipt);
                QCOMPARE(c().scalar(receipt, {number}).toLongLong(), again.receipt);
                return;
            }
            if (path == "vat cancelled") {
                vat_bill::SaveRequest r;
                r.bill = b;
                r.number = number;
                r.cash_receipt = true;
                QCOMPARE(vat_bill::save_bill(c(), near, vat_bill::Family(), r).number, number);
                // One call on the far copy has to undo three things that the save made: the
                // posting, the cash receipt and the register entry. The three counts below cover
                // them.
                vat_bill::cancel_bill(on, far, vat_bill::Family(), 1, number);
                QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number}), qint64(0));
                QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ?", {number}), qint64(0));
                QCOMPARE(count("SELECT count(*) FROM sale_bill_no_master WHERE bl_no = ?", {number}), qint64(0));
                return;
            }
            // A return of the bill 7 of 02-05-2017.
            b.header.sales_return = true;
            b.header.org_inv = "7";
            b.header.org_date = QDate(2017, 5, 2);
            vat_bill::ReturnRequest r;
            r.bill = b;
            r.number = number;
            QCOMPARE(vat_bill::save_return(c(), near, vat_bill::Family(), r).number, number);
            // A return is identified by the party and the number together, not by the number
            // alone, which is why the check on its master table uses both.
            vat_bill::cancel_return(on, far, vat_bill::Family(), vat_bill::ReturnId{party, number});
            QCOMPARE(count("SELECT count(*) FROM sales_return_master WHERE invoice_number = ? AND hid = ?", {number, party}),
                     qint64(0));
            // This column is compared with the number as text, unlike the other counts, which pass
            // it as an integer.
            QCOMPARE(count("SELECT count(*) FROM cash_book WHERE sr_inv_no = ?", {QString::number(number)}), qint64(0));
            QCOMPARE(count("SELECT count(*) FROM p_reg WHERE billno = ?", {number}), qint64(0));
        };
        // The documents that check their revision: saved on the near copy, saved again (a
        // challan also taken a number and cancelled) on the far one.
        const qint64 hamali = path == "debit note" ? seed::account("Hamali Account", 3, 24) : 0;
        // Serves three documents that refuse or accept a save by its revision. The first version
        // goes in on the near copy for the debit note and the consignment bill, but on the far one
        // for the challan, whose number taking is part of what is watched.
        const auto revised_work = [&](db::Connection& on) {
            static qint64 number = 100;
            ++number;
            const bill::Context near = bill::Context::of(session_books());
            const bill::Context far = bill::Context::of(session_books().on(on));
            const auto count = [&](const QString& sql) { return c().scalar(sql, {number}).toLongLong(); };
            if (path == "debit note") {
                vat_debit_note::SaveRequest r;
                r.number_text = QString::number(number);
                r.note.date = day;
                r.note.hid = party;
                r.note.expenses[0] = {"Hamali Account", hamali, Money(100)};
                r.note.lines = {{"12", "Chilli", "10", "5", "2500"}};
                vat_debit_note::save(c(), near, r);
                // Marks the second save as one of the note just stored, with the revision read
                // back from the database. The changed expense of 150 then tells the new posting
                // from the old one of 100.
                r.recalled = number;
                r.revision = vat_debit_note::load(c(), near, number)->revision;
                r.note.expenses[0].amount = Money(150);
                QVERIFY(vat_debit_note::save(on, far, r).q_id > 0);
                QCOMPARE(count("SELECT count(*) FROM dn_cn_master WHERE dn_no = ?"), qint64(1));
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE dn_no = ? AND debit = ?", {number, Money(150)})
                             .toLongLong(),
                         qint64(1));
                // Two rows in all for the note. Together with the debit of 150 found just before,
                // this proves that the posting of 100 was replaced: had it stayed, there would be
                // four.
                QCOMPARE(count("SELECT count(*) FROM cash_book WHERE dn_no = ?"), qint64(2));
            }
            if (path == "consignment saved") {
                cons_bill::Bill bill;
                bill.date = day;
                bill.hid = party;
                bill.lines = {{"Chilli", chilli, Money::from_text("10"), Money::from_text("1234.5"), Money::from_text("5000")}};
                bill.charges.less_expenses = Money(500);
                cons_bill::save(c(), near, bill, number);
                // The recalled key holds the party, the number and the revision as they stand
                // after the first save. The revision has to be read before the rate is changed and
                // saved again.
                const cons_bill::Recalled recalled{party, number, cons_bill::load(c(), near, party, number)->revision};
                bill.lines.front().rate = Money::from_text("5200");
                QVERIFY(cons_bill::save(on, far, bill, number, recalled).q_id > 0);
                QCOMPARE(count("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ? AND tp = 4"), qint64(1));
                // A single voucher id over three rows. If the earlier voucher had survived the
                // second save, there would be two ids and six rows.
                QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE inv_no = ? AND entr_tp = 0"), qint64(1));
                QCOMPARE(count("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 0"), qint64(3));
            }
            if (path == "challan") {
                dc::SaveRequest r;
                r.challan.date = day;
                r.challan.hid = party;
                r.challan.from = "Rerovo";
                r.challan.to = "Hubli";
                r.challan.lines = {{"10", "Lot 1", "4", "2.5", "100"}};
                r.take_next = true;
                // With take_next set, the save chooses the number itself. The result goes into
                // both fields, so the next save writes to that number and is also known as a save
                // of the recalled challan.
                r.number = r.recalled = dc::save(on, far, r).number;
                r.take_next = false;
                r.revision = dc::load(c(), near, r.number)->revision;
                // A change the check below can see: one row with 6 bags, where the first save had
                // written 4.
                r.challan.lines.front().bags = "6";
                dc::save(on, far, r);
                QCOMPARE(c().scalar("SELECT count(*) FROM dc_master WHERE dc_no = ? AND bgs = 6", {r.number}).toLongLong(),
                         qint64(1));
                dc::cancel(on, far, r.number);
                QCOMPARE(c().scalar("SELECT count(*) FROM dc_master WHERE dc_no = ?", {r.number}).toLongLong(), qint64(0));
            }
        };
        const qint64 vat = path == "differing bill cancelled" ? seed::account("Vat Account", 100, 24, "") : 0;
        // A purchase bill of the kept lot posted by hand: the lot numbered, a voucher of the
        // bill's number.
        const auto posted_bill = [&](qint64 bill, qint64 debited) {
            // Gives the kept lot a bill number in the way a posting would. The works that cancel
            // or take back must clear it again, and the next run then finds the lot without a
            // number.
            c().exec(lots::lots_sql("UPDATE daily_entry_master SET purchase_bill_number = ? WHERE lot_code = ?"),
                     {bill, kept_lot});
            // Positive amounts are credits and negative ones debits, so the party is credited
            // 80000 and the given account is debited. The returned voucher id is needed by works
            // that cancel a posting by its voucher.
            return seed::voucher(day, 0, {{party, Money(80000)}, {debited, Money(-80000)}}, {{"p_bl_no", bill}});
        };
        // A GST purchase bill as its screen stores it: a line of the bill's number and the
        // supplier's, and its voucher.
        const auto gst_purchase = [&](qint64 bill) {
            // Type 4 and the supplier's number built as "S-" and the bill are what the GST
            // purchase works look for. For bill 151 the supplier's number is S-151, the text under
            // which the forced delete finds it.
            seed::lot(party, day, 1, 3, Money(1000), 2,
                      {{"type", 4}, {"purchase_bill_number", bill}, {"invoice_number", QString::number(bill)},
                       {"party_invoice_number", QString("S-%1").arg(bill)}, {"bill_form", "frm_GST_Purchase"}});
            seed::voucher(day, 0, {{party, Money(80000)}, {cash, Money(-80000)}}, {{"p_bl_no", bill}});
        };
        const auto gst_context = [&](db::Connection& on) {
            return gst_purchase::Context::of(session_books().on(on), true, true);
        };
        // Looks at both places a purchase leaves rows in, the journal and the lots. The type is
        // part of the condition, so the kept lot of the fixture cannot spoil the count.
        const auto gst_purchase_gone = [&](qint64 bill) {
            QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE p_bl_no = ?", {bill}).toLongLong(), qint64(0));
            QCOMPARE(c().scalar("SELECT count(*) FROM daily_entry_master WHERE purchase_bill_number = ? AND type = 4", {bill})
                         .toLongLong(),
                     qint64(0));
        };
        const bool imports = path == "import file stored" || path == "imported lots saved";
        // The agent's code IA7 is the one the stored lines carry as their seller. Both import
        // paths need it, while the item below is needed only when lines are turned into lots.
        if (imports) seed::account("Import Agent", 1, 21, "Byadgi", {{"fax", "IA7"}});
        if (path == "imported lots saved") c().insert_row("item_master", {{"it_nm", "Dry Chillies"}});
        // Checks that the bill has left the journal and that the kept lot is still there with its
        // number back to NULL, not to 0. The row is dereferenced without a test, so it must not be
        // used after a work that deletes the lot.
        const auto unposted = [&](qint64 bill) {
            QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE p_bl_no = ?", {bill}).toLongLong(), qint64(0));
            QVERIFY(c().first("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {kept_lot})
                        ->is_null("purchase_bill_number"));
        };
        const qint64 chili_account = path == "day corrected" ? seed::account(day_register::kChiliAccount) : 0;
        // Last year's firm, here a firm of the same database the firm is linked to.
        const qint64 last_year_firm = path == "accounts carried" ? fx->add_firm("Last Year Traders", "Byadgi", false) : 0;
        if (last_year_firm > 0) {
            // The link from this firm to last year's is what the carry-forward follows. It is
            // written to the firm's own row, which later tests share, and hence the guard further
            // down.
            c().exec("UPDATE firm_master SET old_fid = ? WHERE fid = ?", {last_year_firm, fid});
            seed::account("Linked Party", 1, 22, "Byadgi", {{"old_hid", 1}});
        }
        // Runs however the helper is left, including by a failed check, which returns early. With
        // the link still in place, the following rows would run with a firm that has a last year.
        const auto unlinked = qScopeGuard([&] {
            if (last_year_firm > 0) c().exec("UPDATE firm_master SET old_fid = NULL WHERE fid = ?", {fid});
        });
        // Carries the old id 7001, the same id as one of the closing balances in the work. The
        // other balance there has 9999, which no account carries, and so it has to come back as
        // unmatched.
        if (path == "balances carried") seed::account("Carried Party", 1, 22, "Byadgi", {{"old_hid", 7001}});
        // An agent's day bill posted on the near copy, then on the far one posted again as the
        // verified bill (a new number) or the checked bill (its own number), or deleted.
        const qint64 chillies =
            path.startsWith("posted bill")
                ? c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id")
                : 0;
        // A rate row of the bill's own firm, item and day, so the bill's day has rates to be
        // found.
        if (chillies > 0) c().insert_row("rate_master", {{"fid", fid}, {"it_id", chillies}, {"tr_dt", day}});
        const qint64 transferee = path.startsWith("posted bill transferred") ? seed::account("Suresh Traders", 1, 22, "Rerovo") : 0;
        // Each run weighs a lot of its own and posts a day bill for it on the near copy, then lets
        // the far copy transfer, delete or save that bill again. The branches return after their
        // checks, and the saves of verified and checked bills come last.
        const auto posted_bill_work = [&](db::Connection& on) {
            static int typed = 200;
            const QString number = QString::number(++typed);
            // A firm that deducts TDS: the agent's year, with a deduction of an earlier bill, is
            // worked out again from what the journal holds once the save's rows are in.
            const bool tds = path.endsWith(", tds");
            // A flag of the shared session and not a parameter, so it must be put back. The guard
            // on the next line does this on each way out, as later rows expect a firm without TDS.
            session().firm_is_tds = tds;
            const auto no_tds = qScopeGuard([] { session().firm_is_tds = false; });
            const qint64 code = purchase_seed::weighed_lot(party, day, chillies, 10, 1000, Money(1000));
            const qint64 first = posted_bill_seed::post_day_bill(party, "Rerovo", day, chillies, number);
            QVERIFY(first > 0);
            const auto rows_of = [&](qint64 bill) {
                return c().scalar("SELECT count(*) FROM cash_book WHERE p_bl_no = ?", {bill}).toLongLong();
            };
            // Counts the agent's commission deductions in the journal. The seed wrote one and each
            // run works the year out afresh, so the answer stays 1 only if the old deduction is
            // taken back before the new one is written.
            const auto agent_tds = [&] {
                return c().scalar("SELECT count(*) FROM cash_book WHERE fid = ? AND hd_id = ? AND is_commission_tds = 1",
                                  {fid, party})
                    .toLongLong();
            };
            // Must stand before the test for the shorter prefix below, which this path also
            // satisfies. In the other order the bill would go to the posted transfer, and this
            // branch would not be reached.
            if (path == "posted bill transferred, checked") {
                // The checked bill's transfer (its agent's TDS taken back), then one lot of it
                // given back by its number.
                const BillMove m{{day, fid, 9}, party, {code}, "Suresh Traders", std::nullopt, first};
                QCOMPARE(int(transfer_checked_bill(session_books().on(on), m).kind), int(BillMoveResult::moved));
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE p_bl_no = ? AND hd_id = ?", {first, party})
                             .toLongLong(),
                         qint64(0));
                // The way back names no lot codes but gives the lot number 1 instead, and it
                // starts from the agent that now holds the bill. The lot must end with its first
                // owner.
                const BillMove back{{day, fid, 9}, transferee, {}, "Ramesh Traders", 1, first};
                QCOMPARE(int(move_bill_to_account(session_books().on(on), back).kind), int(BillMoveResult::moved));
                QCOMPARE(c().scalar("SELECT hd_id FROM daily_entry_master WHERE lot_code = ?", {code}).toLongLong(), party);
                return;
            }
            if (path.startsWith("posted bill transferred")) {
                // To an agent with no bill of its own: both agents' years worked out again.
                const TdsYear year{tds, session().year_from, session().year_to};
                const BillMove m{{day, fid, 9}, party, {code}, "Suresh Traders", std::nullopt, first};
                QCOMPARE(int(transfer_posted_bill(session_books().on(on), m, year).kind), int(BillMoveResult::moved));
                // The bill keeps its number through the transfer, so the number is searched under
                // both agents: no rows may be left with the old one, and some must exist with the
                // new one.
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE p_bl_no = ? AND hd_id = ?", {first, party})
                             .toLongLong(),
                         qint64(0));
                QVERIFY(c().scalar("SELECT count(*) FROM cash_book WHERE p_bl_no = ? AND hd_id = ?", {first, transferee})
                            .toLongLong() > 0);
                // The agent that gave the bill away still has the two seeded commissions of May,
                // so its year still calls for one deduction after the transfer.
                if (tds) QCOMPARE(agent_tds(), qint64(1));
                QCOMPARE(c().scalar("SELECT hd_id FROM daily_entry_master WHERE lot_code = ?", {code}).toLongLong(), transferee);
                return;
            }
            if (path.startsWith("posted bill deleted")) {
                const TdsYear year{tds, session().year_from, session().year_to};
                // A firm without TDS passes an empty year, so that nothing is worked out again.
                // With TDS the year's limits are needed to find the commissions that remain.
                delete_posted_bill(session_books().on(on), {day, fid, 9}, first, party, {code}, tds ? year : TdsYear{});
                QCOMPARE(rows_of(first), qint64(0));
                if (tds) QCOMPARE(agent_tds(), qint64(1));
                QCOMPARE(c().scalar("SELECT count(*) FROM daily_entry_master WHERE lot_code = ?", {code}).toLongLong(),
                         qint64(0));
                return;
            }
            const bool verified = path.startsWith("posted bill verified");
            PostedBillRequest req;
            req.fid = fid;
            req.p_bl_no = first;
            req.date = day;
            req.agent = party;
            req.rules = verified ? verified_bill_rules() : checked_bill_rules();
            // Loaded on the near copy just as a screen would hold it, and turned into a save
            // there. Only the save itself goes over the link.
            const LoadedPostedBill b = load_posted_bill(session_books(), req);
            const DayBillSave s = posted_bill_seed::save_of(b, b.key, number);
            const DayBillSaveResult r = verified ? save_verified_bill(session_books().on(on), s, first)
                                                 : save_checked_agent_bill(session_books().on(on), s, first);
            QCOMPARE(int(r.kind), int(DayBillSaveResult::saved));
            // One comparison covers both cases. A verified save has to return a number other than
            // the first, and a checked save the same one.
            QCOMPARE(r.p_bl_no == first, !verified);
            QVERIFY(rows_of(r.p_bl_no) > 0);
            if (verified) QCOMPARE(rows_of(first), qint64(0));
            // One voucher for the bill after the save. Under the unchanged number of a checked
            // bill, a voucher left from the first posting would show here as a second id.
            QCOMPARE(c().scalar("SELECT count(DISTINCT q_id) FROM cash_book WHERE p_bl_no = ?", {r.p_bl_no}).toLongLong(),
                     qint64(1));
            QCOMPARE(c().scalar("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {code})
                         .toLongLong(),
                     r.p_bl_no);
            if (tds) QCOMPARE(agent_tds(), qint64(1));
        };
        // The TDS firm's agent: commissions of the year above the threshold, with a deduction
        // of an earlier run to take back.
        if (path.startsWith("posted bill") && path.endsWith(", tds")) {
            // Two commissions of 10000 and 8000 make 18000, and the deduction seeded below is
            // 1800, a tenth of it. It is dated with the second bill and tied to that bill's
            // number, 702, so the run finds an earlier deduction to take back.
            const qint64 account = seed::account("TDS On Commission", 3, 24);
            for (const auto& [on_day, bill, commission] :
                 {std::tuple{QDate(2017, 5, 3), 701, Money(10000)}, std::tuple{QDate(2017, 5, 20), 702, Money(8000)}})
                seed::credit(on_day, party, Money(100000), 0, {{"p_bl_no", bill}, {"ddl_tp", 1}, {"commission", commission}});
            seed::voucher(QDate(2017, 5, 20), 0, {{account, Money(1800)}, {party, Money(-1800)}},
                          {{"is_commission_tds", 1}, {"p_bl_no", 702}});
        }
        // An agent's commissions of the year, with a deduction of an earlier run to take back;
        // the run on the far copy takes it back and writes the year's deduction again.
        const qint64 tds_account = path == "tds afresh" ? seed::account("TDS On Commission", 3, 24) : 0;
        if (tds_account > 0) {
            for (const auto& [on_day, bill, commission] :
                 {std::tuple{QDate(2017, 5, 3), 701, Money(10000)}, std::tuple{QDate(2017, 5, 20), 702, Money(8000)}})
                seed::credit(on_day, party, Money(100000), 0, {{"p_bl_no", bill}, {"ddl_tp", 1}, {"commission", commission}});
            seed::voucher(QDate(2017, 5, 20), 0, {{tds_account, Money(1800)}, {party, Money(-1800)}},
                          {{"is_commission_tds", 1}, {"p_bl_no", 702}});
        }
        // Two checks cover the run. The result must report one deduction made, and the journal
        // must hold exactly one, so the seeded one of 1800 cannot have been left standing. The
        // second run takes back what the first one wrote in the same way.
        const auto tds_work = [&](db::Connection& on) {
            TdsRun run;
            run.route = TdsRoute::panel;
            run.processing_form = true;
            run.fid = fid;
            run.year_from = session().year_from;
            run.year_to = session().year_to;
            run.voucher_date = day;
            const TdsRunResult r = run_tds_afresh(session_books().on(on), run, {party});
            QCOMPARE(r.deductions, 1);
            const auto count = [&](const QString& sql) { return c().scalar(sql, {fid, party}).toLongLong(); };
            QCOMPARE(count("SELECT count(*) FROM cash_book WHERE fid = ? AND hd_id = ? AND is_commission_tds = 1"), qint64(1));
            QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ? AND hd_id = ? AND tds_start_date IS NOT NULL"),
                     qint64(1));
        };
        // Two agents' commissions of the year past the threshold and one after it, an agent a
        // run: the panel's save makes the first deduction and then one walked from the agent's
        // new position (the first run makes the TDS account too).
        std::vector<qint64> tds_agents;
        // Two agents, because the work runs twice and a run uses its agent up: its deductions stay
        // in the journal. The bill numbers are moved by 10 for the second agent, 701 to 703 and
        // then 711 to 713, so no number belongs to both.
        if (path.startsWith("tds panel"))
            for (int i = 0; i < 2; ++i) {
                tds_agents.push_back(seed::account(QString("Panel Agent %1").arg(i + 1)));
                for (const auto& [on_day, bill, commission] :
                     {std::tuple{QDate(2017, 5, 3), 701, Money(10000)}, std::tuple{QDate(2017, 5, 20), 702, Money(8000)},
                      std::tuple{QDate(2017, 5, 25), 703, Money(2000)}})
                    seed::credit(on_day, tds_agents.back(), Money(100000), 0,
                                 {{"p_bl_no", bill + 10 * i}, {"ddl_tp", 1}, {"commission", commission}});
            }
        const auto tds_panel_work = [&](db::Connection& on) {
            // Keeps counting over the two data rows that use this work, so the second row starts
            // at 2. The remainder by the number of agents brings that back to 0, and with it to
            // the first of the agents seeded anew for that row.
            static size_t runs = 0;
            TdsRun run;
            run.route = TdsRoute::panel;
            run.processing_form = path.endsWith("processing form");
            run.fid = fid;
            run.agent = tds_agents[runs++ % tds_agents.size()];
            run.year_from = session().year_from;
            run.year_to = session().year_to;
            run.voucher_date = day;
            const Books b = session_books().on(on);
            // The two routes differ in who reads the commissions. The processing form's run is
            // given only the request, while the panel first loads a table, over the far link too,
            // and hands it to the save. Both must arrive at two deductions.
            if (run.processing_form) {
                QCOMPARE(Run_Tds(b, run).deductions, 2);
            } else {
                CommissionTable table = load_agent_commissions(on, run);
                QCOMPARE(cmd_tds_Save(b, run, table).deductions, 2);
            }
            const auto count = [&](const QString& sql) { return c().scalar(sql, {fid, run.agent}).toLongLong(); };
            QCOMPARE(count("SELECT count(*) FROM cash_book WHERE fid = ? AND hd_id = ? AND is_commission_tds = 1"), qint64(2));
            QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ? AND hd_id = ? AND tds_start_date IS NOT NULL"),
                     qint64(1));
        };
        // The purchase entry's saves and corrections on the far copy, each lot of a number of
        // its own (the work runs twice).
        const auto entry_work = [&](db::Connection& on) {
            // Each use takes the next lot number, from 301 on. The entry refuses a number typed
            // twice for the same party and day, so a fixed number would make the second run fail.
            static qint64 typed = 300;
            const Books b = session_books().on(on);
            LotKeys k;
            k.date = day;
            k.agent_id = party;
            k.item_id = 1;
            k.type = 1;
            k.lot_number = ++typed;
            const auto lot_of = [&](qint64 code) {
                return *c().first("SELECT no_of_bags, quintal, kg, rate, ans, bodhs FROM daily_entry_master WHERE lot_code = ?",
                                  {code});
            };
            const auto bags_of = [&](qint64 code) {
                return c().scalar("SELECT count(*) FROM ind_wt_master WHERE lot_code = ?", {code}).toLongLong();
            };
            if (path == "entry lot") {
                // The three bags weigh 50 + 49.5 + 51 = 150.5 kg, stored as 1 quintal and 50.5 kg.
                // The check on kg therefore also proves the split at 100.
                const LotSaved saved = save_lot_with_bags(b, k, "3", Money(75000), "good", {50, 49.5, 51});
                QVERIFY(!saved.repeated);
                QCOMPARE(lot_of(saved.lot_code).dbl("kg"), 50.5);
                QCOMPARE(bags_of(saved.lot_code), qint64(3));
                // The same number again is reported as repeated. This is how the result tells a
                // refusal from a save, and a caller has to look at it before using the lot code.
                QVERIFY(save_lot_with_bags(b, k, "3", Money(75000), "good", {50}).repeated);
            }
            if (path == "entry total weight") {
                // A lot given by its total weight, 2 quintals and 12.5 kg, with no bags weighed.
                // It gets a single bag row, whatever number of bags was typed, here 4.
                const LotSaved saved = save_lot_total_weight(b, k, "Dry Chillies", "4", Money(75000), "", 2, 12.5);
                QVERIFY(!saved.repeated);
                QCOMPARE(lot_of(saved.lot_code).dbl("quintal"), 2.0);
                QCOMPARE(bags_of(saved.lot_code), qint64(1));
            }
            if (path == "entry kind weighing") {
                // The first weighing makes the lot, and the second, of the same keys, must find it
                // and return the same code. The counts of the two kinds go to separate columns,
                // ans and bodhs.
                const qint64 code = save_kind_weighing(b, BagKind::andgi, k, 3, Money(7000), {30.5, 31, 29.5});
                QCOMPARE(save_kind_weighing(b, BagKind::bodh, k, 2, Money(7000), {10, 12}), code);
                // Tells the save that the lot has been started already. Without it the number
                // would look like one typed before.
                k.started_lot_code = code;
                const LotSaved saved = save_lot_with_bags(b, k, "2", Money(7200), "mixed", {50, 48});
                QCOMPARE(saved.lot_code, code);
                const db::Row l = lot_of(code);
                QCOMPARE(l.i64("ans"), qint64(3));
                QCOMPARE(l.i64("bodhs"), qint64(2));
                // All three kinds count towards the weight: 91 of andgi, 22 of bodh and 98 of
                // gunny bags make 211 kg, that is 2 quintals and 11 kg. The bag rows add up in the
                // same way: 3 + 2 + 2 = 7.
                QCOMPARE(l.dbl("quintal"), 2.0);
                QCOMPARE(l.dbl("kg"), 11.0);
                QCOMPARE(bags_of(code), qint64(7));
            }
            if (path == "entry lot edited") {
                const qint64 code = seed::lot(party, day, 1, k.lot_number, Money(1000), 3);
                const qint64 first = seed::bag(code, seed::Bag::gunny, 40);
                seed::bag(code, seed::Bag::gunny, 41);
                QCOMPARE(int(change_lot_rate(b, code, Money(2000))), int(LotChange::done));
                // Order matters for the expected weight. The bags of 40 and 41 become 45.5 and 41,
                // then 30 is added, then the corrected bag is removed, which leaves 41 + 30 = 71
                // kg in 2 bags.
                QCOMPARE(int(correct_bag_weight(b, first, code, day, 45.5)), int(LotChange::done));
                QCOMPARE(int(add_bag_to_lot(b, {code, party, day, k.lot_number, 1, 2, Money(2000), 30})), int(LotChange::done));
                QCOMPARE(int(remove_bag(b, first, code, day, 2)), int(LotChange::done));
                // The same bag once more: it is gone, and the answer has to be not_found without
                // any change to the weight checked below.
                QCOMPARE(int(remove_bag(b, first, code, day, 2)), int(LotChange::not_found));
                const db::Row l = lot_of(code);
                QCOMPARE(l.money("rate"), Money(2000));
                QCOMPARE(l.dbl("no_of_bags"), 2.0);
                QCOMPARE(l.dbl("kg"), 71.0);
            }
            if (path == "entry lot deleted") {
                const qint64 by_code = seed::lot(party, day, 1, k.lot_number, Money(1000), 3);
                seed::bag(by_code, seed::Bag::gunny, 40);
                const qint64 of_day = seed::lot(party, day, 1, ++typed, Money(1000), 3);
                seed::bag(of_day, seed::Bag::gunny, 40);
                // Has to be the last of the three lots to be made. The delete by number further
                // down passes the counter itself, which at that point still holds this lot's
                // number.
                const qint64 by_number = seed::lot(party, day, 1, ++typed, Money(1000), 3);
                QCOMPARE(int(delete_lot_by_code(b, by_code)), int(LotChange::done));
                QCOMPARE(int(delete_lot_of_day(b, of_day, day)), int(LotChange::done));
                QCOMPARE(int(cancel_lot_by_number(b, day, party, typed)), int(LotChange::done));
                QCOMPARE(int(delete_lot_by_code(b, by_code)), int(LotChange::not_found));
                for (const qint64 code : {by_code, of_day, by_number}) {
                    QCOMPARE(c().scalar("SELECT count(*) FROM daily_entry_master WHERE lot_code = ?", {code}).toLongLong(),
                             qint64(0));
                    QCOMPARE(bags_of(code), qint64(0));
                }
            }
            if (path == "entry day deleted") {
                const qint64 code = seed::lot(party, day, 1, k.lot_number, Money(1000), 3);
                seed::bags(code, 3, seed::Bag::gunny, 40.5);
                // Three bags of 40.5 weigh 121.5 kg, so the split must give 1 quintal and 21.5 kg.
                // The lot's own row was seeded without these figures being worked out from its
                // bags.
                split_lot_weights_of_days(b, day, day);
                QCOMPARE(lot_of(code).dbl("quintal"), 1.0);
                QCOMPARE(lot_of(code).dbl("kg"), 21.5);
                // Takes all lots of the day, the kept lot included, as the count of 0 for the
                // whole day shows. The second run seeds a lot of its own and is not affected.
                delete_day_purchases(b, day);
                QCOMPARE(c().scalar("SELECT count(*) FROM daily_entry_master WHERE fid = ? AND tranct_date = ?", {fid, day})
                             .toLongLong(),
                         qint64(0));
            }
        };
        // The party's ginning bill of that number, one line of 800.
        const auto ginning_bill = [&](qint64 number) {
            GinningBillSave g;
            g.fid = fid;
            g.inv_no = number;
            g.number_text = QString::number(number);
            g.date = day;
            g.year_from = session().year_from;
            g.year_to = session().year_to;
            g.party_name = "Ramesh Traders";
            g.party_id = party;
            g.lines = {ginning_line("10", "10", "80", "800")};
            g.total = ginning_total(g.lines);
            return g;
        };
        // A party's ginning bill, a cash bill (its cash account made when missing) and the
        // first bill saved again, recalled.
        const auto ginning_work = [&](db::Connection& on) {
            static qint64 number = 0;
            // Two numbers for each run: the party's bill takes the even one and the cash bill the
            // odd one after it, so the first run uses 2 and 3 and the next 4 and 5.
            number += 2;
            // Removes the journal rows first and the account after them. The rows are found
            // through the account's name, so in the other order they would no longer be found.
            // With both gone, each run has the save make the cash account anew.
            c().exec("DELETE FROM cash_book WHERE fid = ? AND hd_id IN (SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ?)",
                     {fid, fid, QString(kGinningCashAccount)});
            c().exec("DELETE FROM head_master WHERE fid = ? AND hd_nm = ?", {fid, QString(kGinningCashAccount)});
            GinningBillSave g = ginning_bill(number);
            QCOMPARE(int(save_ginning_bill(session_books().on(on), g).kind), int(GinningSaveResult::saved));
            GinningBillSave cash = g;
            // A copy of the party's bill with the next number and the cash account's name. The id
            // is 0 because the account does not exist yet, and the save has to find or make it by
            // its name.
            cash.inv_no = number + 1;
            cash.party_name = kGinningCashAccount;
            cash.party_id = 0;
            QCOMPARE(int(save_ginning_bill(session_books().on(on), cash).kind), int(GinningSaveResult::saved));
            // Back to the party's bill, now as a recalled one with 900 in place of 800. The row
            // with a credit of 900 looked for below can come only from this third save.
            g.recalled = true;
            g.lines = {ginning_line("10", "10", "90", "900")};
            g.total = ginning_total(g.lines);
            QCOMPARE(int(save_ginning_bill(session_books().on(on), g).kind), int(GinningSaveResult::saved));
            const auto rows = [&](const QString& sql, qint64 bill) { return c().scalar(sql, {fid, bill}).toLongLong(); };
            QCOMPARE(rows("SELECT count(*) FROM ginning_master WHERE fid = ? AND inv_no = ?", number), qint64(1));
            // The party's bill has a voucher of two rows, while the cash bill further down has a
            // single row. Both counts are taken after the second save of the party's bill, so a
            // posting left over from the first save would raise the count.
            QCOMPARE(rows("SELECT count(*) FROM cash_book WHERE fid = ? AND ginning_inv_no = ? AND q_id IS NOT NULL", number),
                     qint64(2));
            QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE fid = ? AND ginning_inv_no = ? AND credit = ?",
                                {fid, number, Money(900)})
                         .toLongLong(),
                     qint64(1));
            QCOMPARE(rows("SELECT count(*) FROM cash_book WHERE fid = ? AND ginning_inv_no = ?", number + 1), qint64(1));
            QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = ?", {fid, QString(kGinningCashAccount)})
                         .toLongLong(),
                     qint64(1));
        };
        // The branches are separate ifs, not a chain, so a path does the work of each one it
        // matches. Preparation goes through c() and the watched write through on. A failed
        // QCOMPARE or QVERIFY returns from the lambda it stands in and not from the test, so the
        // steps after it can still run and report further failures.
        const auto work = [&](db::Connection& on) {
            if (path == "posting") voucher(on);
            if (path == "ginning") ginning_work(on);
            if (path == "ginning deleted") {
                static qint64 number = 500;
                ++number;
                QCOMPARE(int(save_ginning_bill(session_books(), ginning_bill(number)).kind), int(GinningSaveResult::saved));
                const auto rows = [&](const QString& sql) { return c().scalar(sql, {fid, number}).toLongLong(); };
                QVERIFY(rows("SELECT count(*) FROM cash_book WHERE fid = ? AND ginning_inv_no = ?") > 0);
                // The bill was saved on the near copy, and only this delete is watched. The second
                // call further down gets false, since there is no bill left to delete.
                QVERIFY(delete_ginning_bill(on, fid, number));
                QCOMPARE(rows("SELECT count(*) FROM ginning_master WHERE fid = ? AND inv_no = ?"), qint64(0));
                QCOMPARE(rows("SELECT count(*) FROM cash_book WHERE fid = ? AND ginning_inv_no = ?"), qint64(0));
                QVERIFY(!delete_ginning_bill(on, fid, number));
            }
            if (path == "tds afresh") tds_work(on);
            if (path.startsWith("tds panel")) tds_panel_work(on);
            if (path.startsWith("posted bill")) posted_bill_work(on);
            if (path == "replaced") {
                const posting::Result earlier = voucher(c());
                posting::Posting p;
                p.date = day;
                // The voucher id is made by the test and given to the posting, so that the rows
                // that were kept can be checked for having moved to it.
                p.voucher = posting::VoucherId::given;
                p.q_id = c().insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {day}, "id");
                p.lines = {posting::Line::debit(cash, Money(1000000)), posting::Line::credit(party, Money(1200000)),
                           posting::Line::debit(cash, Money(200000))};
                // The debit of 1000000 is the same in both postings, so that row is kept and
                // stamped with the new voucher. The credit changes from 1000000 to 1200000, so the
                // old row is removed. That credit and the extra debit of 200000 are the two rows
                // written, and all three share the new id.
                const posting::Replaced r = posting::replace(session_books().on(on), earlier.sr_nos, {p});
                QCOMPARE(r.kept, qint64(1));
                QCOMPARE(r.restamped, qint64(1));
                QCOMPARE(r.removed, qint64(1));
                QCOMPARE(r.written, qint64(2));
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE q_id = ?", {p.q_id}).toLongLong(), qint64(3));
            }
            if (path == "pca round-off") {
                static qint64 invoice = 60;
                ++invoice;
                // The party is credited 1125 and cash debited 1000, so the voucher is out by 125.
                // This is the amount passed to the round-off, which must be written as a debit on
                // the same voucher.
                const qint64 q_id = seed::voucher(day, 0, {{party, Money(1125)}, {cash, -Money(1000)}},
                                                  {{"inv_no", invoice}, {"pca_sales", 1}});
                QCOMPARE(day_summary::post_pca_round_offs(session_books().on(on), {{day, Money(125)}}), 1);
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE q_id = ? AND jrnl = 2 AND debit = ?",
                                    {q_id, Money(125)})
                             .toLongLong(),
                         qint64(1));
            }
            if (path == "discount account") {
                // Removes what the previous run made, so that each run has an account to add. The
                // second call below returns the same id and thus adds nothing.
                c().exec("DELETE FROM head_master WHERE fid = ? AND hd_nm = ?", {fid, QString(tb_details::kDiscountAccount)});
                const qint64 id = tb_details::ensure_discount_account(session_books().on(on));
                QVERIFY(id > 0);
                QCOMPARE(tb_details::discount_account_id(session_books()), id);
                QCOMPARE(tb_details::ensure_discount_account(session_books().on(on)), id);
            }
            if (path == "renamed") {
                static int renamed = 0;
                const QString name = QString("Ramesh Traders %1").arg(++renamed);
                // The new name differs from run to run, since the account would otherwise already
                // have it. Giving the same name to the cash account afterwards must be refused, as
                // the party now holds it.
                QCOMPARE(trial_balance::rename_account(session_books().on(on), party, name), trial_balance::RenameResult::done);
                QCOMPARE(c().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?", {party}).toString(), name);
                QCOMPARE(trial_balance::rename_account(session_books().on(on), cash, name),
                         trial_balance::RenameResult::name_taken);
            }
            if (path == "default rates") {
                seed_default_rates(session_books().on(on));
                // One row after the first run, and still one after the second, so seeding a firm
                // that has its rates already adds nothing.
                QCOMPARE(c().scalar("SELECT count(*) FROM rate_master WHERE fid = ?", {fid}).toLongLong(), qint64(1));
            }
            if (path == "accounts carried") {
                static int opened = 0;
                // Opened in last year's firm in each run, after any earlier carry-over, so there
                // is one new account to bring across. The copy is recognised by the old id it
                // keeps.
                const qint64 later = seed::account(QString("Opened Later %1").arg(++opened), 1, 22, "Byadgi", {}, last_year_firm);
                // Last year's books are read on the near connection, while this year's are written
                // on the far one. The carry-forward takes a pointer to them, so they have to
                // outlive the call.
                const Books last_year = session_books().on(c());
                const carry_forward::GetResult got = carry_forward::get_last_year(session_books().on(on), &last_year);
                QCOMPARE(got.outcome, carry_forward::GetOutcome::listed);
                QVERIFY(got.accounts_added >= 1);
                QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE fid = ? AND old_hid = ?", {fid, later}).toLongLong(),
                         qint64(1));
            }
            if (path == "balances carried") {
                const std::vector<carry_forward::ClosingBalance> balances{{7001, "Carried Party", "Byadgi", Money(2500)},
                                                                          {9999, "Closed Party", "Byadgi", -Money(10)}};
                const carry_forward::SaveResult saved = carry_forward::save_opening_balances(session_books().on(on), balances);
                // One of the two balances has an account to go to. The other is returned by name
                // and is not counted as written. The count of 1 after both runs shows that the
                // opening row is replaced and not doubled.
                QCOMPARE(saved.rows_written, 1);
                QCOMPARE(saved.unmatched, QStringList{"Closed Party"});
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE fid = ? AND entr_tp = 10 AND credit = ?",
                                    {fid, Money(2500)})
                             .toLongLong(),
                         qint64(1));
            }
            if (path == "day corrected") {
                // Debits 100 against credits of 100.5 leave the day out by 0.5, and the correction
                // has to raise the bill's row by just that. After the first run the day balances
                // again, so the second run starts with the same difference of 0.5.
                seed::debit(day, chili_account, Money(100), 0, {{"p_bl_no", 900}});
                seed::credit(day, party, Money::from_text("100.5"));
                const std::vector<day_register::Correction> done = day_register::correct_day_balance(session_books().on(on), day);
                QCOMPARE(done.size(), size_t(1));
                QCOMPARE(done.front().after - done.front().before, Money::from_text("0.5"));
            }
            if (path == "lot") {
                const qint64 code = lots::add_lot(on, lot);
                lots::set_bag_count(on, code, 3);
                lots::delete_lot(on, code);
            }
            // The bags go to the kept lot one by one, each insert a write by itself, and the last
            // statement takes away all bags of the lot. The next run thus begins without them.
            if (path == "bags") {
                for (int i = 0; i < 3; ++i) lots::insert_bag(on, bag_of(kept_lot));
                on.exec(lots::bags_sql("DELETE FROM ind_wt_master WHERE lot_code = ?"), {kept_lot});
            }
            if (path == "lot in a transaction") {
                // The transaction is the caller's, so the three writes share one commit. The bags
                // need the lot code that add_lot returns, which is available here before anything
                // is committed.
                db::Transaction tx(on);
                const qint64 code = lots::add_lot(on, lot);
                lots::insert_bag(on, bag_of(code));
                lots::insert_bag(on, bag_of(code));
                tx.commit_in_one_wait();
            }
            if (path == "revised") {
                // The voucher is posted near and its first row, the cash debit, is revised far.
                // The side passed along has to be that of the row.
                const posting::Result r = voucher(c());
                journal::revise_amount(session_books().on(on), r.sr_nos.front(), posting::Side::debit, Money(1200000));
            }
            if (path == "unnumbered") {
                c().exec(lots::lots_sql("UPDATE daily_entry_master SET purchase_bill_number = 5 WHERE lot_code = ?"),
                         {kept_lot});
                QVERIFY(payments::unnumber_purchase_bill(session_books().on(on), party, 5, day) ==
                        payments::UnnumberResult::done);
            }
            if (path == "stamped") {
                posting::Posting p;
                p.date = day;
                // The common columns go on both lines of the posting, so bill 7 has two rows in
                // the journal.
                p.common = {{"p_bl_no", 7}};
                p.lines = {posting::Line::debit(cash, Money(1000000)), posting::Line::credit(party, Money(1000000))};
                posting::post(session_books(), p);
                std::vector<journal::RegisterStamp> stamps(3);
                // Stamps for bills 7, 8 and 9, of which this test posts only 7. A result above 0
                // therefore has to come from the rows of bill 7, and a stamp for a bill without
                // rows must do no harm.
                for (size_t i = 0; i < stamps.size(); ++i) stamps[i] = {qint64(7 + i), 4, Weight(), 9};
                QVERIFY(journal::stamp_bill_register_columns(on, fid, day, Money(), stamps) > 0);
            }
            if (path == "posting within") {
                // The outer transaction names no lock of its own and has done a read before the
                // posting begins. The lock has to come through the posting inside it, without
                // being held over a further wait of the outer save.
                const qint64 q_id = db::run_save(on, [&] {
                    db::Transaction tx(on);
                    tx.stores();
                    on.query("SELECT hd_id FROM head_master WHERE hd_id = ?", {party});
                    const qint64 q = voucher(on).q_id;
                    tx.commit();
                    return q;
                });
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE q_id = ?", {q_id}).toLongLong(), qint64(2));
                QCOMPARE(c().scalar("SELECT count(*) FROM qntr_master WHERE id = ?", {q_id}).toLongLong(), qint64(1));
            }
            if (path == "account added") {
                static int made = 0;
                const QString name = QString("Hamali Account %1").arg(++made);
                // Called twice with the same name. The first call adds the account, the second has
                // to return its id, and the count proves that a single account exists.
                const qint64 id = find_or_create_head(on, fid, name, 3, group_ids::others);
                QVERIFY(id > 0);
                QCOMPARE(find_or_create_head(on, fid, name, 3, group_ids::others), id);
                QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = ?", {fid, name}).toLongLong(),
                         qint64(1));
            }
            if (path == "consignment removed") {
                static qint64 number = 20;
                ++number;
                cons_bill::Bill bill;
                bill.date = day;
                bill.hid = party;
                bill.lines = {{"Chilli", chilli, Money::from_text("10"), Money::from_text("1234.5"), Money::from_text("5000")}};
                // The bill and its voucher are saved near. The row count of 1 that follows
                // confirms that there is something for the remove to take away.
                cons_bill::save(c(), bill::Context::of(session_books()), bill, number);
                const QString rows = "SELECT count(*) FROM invoice_details_master WHERE hid = ? AND invoice_number = ?";
                QCOMPARE(c().scalar(rows, {party, number}).toLongLong(), qint64(1));
                cons_bill::remove(on, bill::Context::of(session_books().on(on)), party, number);
                QCOMPARE(c().scalar(rows, {party, number}).toLongLong(), qint64(0));
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE inv_no = ? AND entr_tp = 0", {number}).toLongLong(),
                         qint64(0));
            }
            if (path == "amountless") {
                // One credit and one debit of 0. The delete goes through all firms, so the
                // expected 2 also relies on no other row without an amount being in the database.
                seed::credit(day, party, Money(0));
                seed::debit(day, cash, Money(0));
                QCOMPARE(journal::delete_amountless_rows(on), qint64(2));
            }
            if (path == "imported removed") {
                // Three vouchers of two rows each. The account listed below is the party alone,
                // yet 6 rows must go: an imported voucher is removed whole, with its cash side.
                for (int i = 0; i < 3; ++i)
                    seed::voucher(day, 0, {{party, Money(80000)}, {cash, Money(-80000)}}, {{"import_no", 1}});
                trial_balance::Line line;
                line.kind = trial_balance::Line::Kind::account;
                line.hd_id = party;
                line.credit = Money(80000);
                QCOMPARE(trial_balance::delete_imported_vouchers(session_books().on(on), {line}), qint64(6));
            }
            if (path == "cash book removed") {
                seed::voucher(day, 0, {{party, Money(80000)}, {cash, Money(-80000)}});
                // An opening balance, marked by entry type 10 and dated 80 days earlier, on
                // 22-03-2017. It must survive the delete, and all the expected counts leave that
                // type out.
                seed::credit(day.addDays(-80), party, Money(5000), 10);
                const QString rows = "SELECT count(*) FROM cash_book WHERE fid = ? AND entr_tp <> 10";
                const qint64 before = c().scalar(rows, {fid}).toLongLong();
                QCOMPARE(excel_import::delete_cash_book(session_books().on(on)), before);
                QCOMPARE(c().scalar(rows, {fid}).toLongLong(), qint64(0));
                QVERIFY(c().scalar("SELECT count(*) FROM cash_book WHERE fid = ? AND entr_tp = 10", {fid}).toLongLong() > 0);
            }
            if (path == "discounts") {
                // One account is out on one side and the other account on the other, so both
                // directions are posted. The result counts the accounts written off, hence 2.
                const std::vector<tb_details::DiscountRow> rows{{"Loose Account", Money(500000), Money()},
                                                                {"Ramesh Traders", Money(), Money(25000)}};
                QCOMPARE(tb_details::post_discounts(session_books().on(on), rows, day), 2);
            }
            if (path == "cheque") {
                static qint64 bill_no = 40;
                // A new bill number for each run. The cheque number is built from it, for example
                // 141 for bill 41, so the checks find the rows of this run only.
                ++bill_no;
                seed::credit(day, party, Money(450000), 0, {{"p_bl_no", bill_no}});
                ChequeIssue q;
                q.bank_id = bank;
                q.party_id = party;
                q.cheque_no = QString::number(100 + bill_no);
                q.amount = Money(450000);
                q.date = day;
                q.bill_no = bill_no;
                q.mark_bill = true;
                issue_cheque(session_books().on(on), q);
                // Both sides get marked: the row of the bill that was paid, found by its number,
                // and the party's row of the cheque, found by the cheque number. Each must be
                // exactly one row.
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE p_bl_no = ? AND is_ignore IS NOT NULL", {bill_no})
                             .toLongLong(),
                         qint64(1));
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE chno = ? AND hd_id = ? AND is_ignore IS NOT NULL",
                                    {q.cheque_no, party})
                             .toLongLong(),
                         qint64(1));
            }
            // Chosen by prefix, so the two paths "gst item" and "gst service" also save and cancel
            // a GST bill here before their own steps further down. The GST purchase paths are
            // written in capitals and do not match.
            if (path.startsWith("gst")) gst_work(on);
            if (path.startsWith("vat")) vat_work(on);
            if (path == "debit note" || path == "consignment saved" || path == "challan") revised_work(on);
            if (path == "outlet sales") {
                static qint64 invoice = 0;
                std::vector<OutletSaleLine> lines(3);
                for (size_t i = 0; i < lines.size(); ++i) {
                    lines[i].bill_date = day;
                    // The invoice number goes up with each line and over the runs, so the first
                    // import of a run contains nothing known. The second import of the same lines
                    // then has to skip all 3 invoices.
                    lines[i].inv_no = ++invoice;
                    lines[i].found = true;
                    lines[i].item_id = 1;
                    lines[i].qty = 2.5;
                    lines[i].rate = Money(40);
                }
                QCOMPARE(save_outlet_sales(on, lines, fid).lines_saved, qint64(3));
                const OutletSaveResult again = save_outlet_sales(on, lines, fid);
                QCOMPARE(again.lines_saved, qint64(0));
                QCOMPARE(again.invoices_skipped, qint64(3));
            }
            if (path == "agent's bill number") {
                static int typed = 60;
                const QString number = QString::number(++typed);
                const Books& b = session_books();
                // The day, party and item pick the lot, not its code, and one lot must be found.
                // The number changes from run to run, so the second run shows that a stored number
                // can be overwritten.
                const AgentBillNumberResult r =
                    store_agents_bill_number(on, fid, day, party, 1, 1, b.year_from, b.year_to, number);
                QCOMPARE(int(r.kind), int(AgentBillNumberResult::stored));
                QCOMPARE(r.lots, qint64(1));
                QCOMPARE(c().scalar("SELECT agents_bill_number FROM daily_entry_master WHERE lot_code = ?", {kept_lot})
                             .toString(),
                         number);
            }
            if (path == "bill taken back") {
                static qint64 bill = 70;
                posted_bill(++bill, cash);
                // Asks for the lots to be cleared, that is, to stay in place without their bill
                // number. This is the state that the check after it expects.
                take_back_purchase_bill(on, {.fid = fid, .p_bl_no = bill, .agent = party, .user_id = 9,
                                             .lots = BillLots::cleared});
                unposted(bill);
            }
            if (path == "postings cancelled" || path == "checked bills cancelled") {
                static qint64 bill = 80;
                posted_bill(++bill, cash);
                // Both works take a whole day, not a bill, and return how many bills they
                // cancelled. The answer is 1 because the previous run's bill has been cancelled
                // already.
                QCOMPARE(path == "postings cancelled" ? cancel_posting_of_date(on, fid, day, 9)
                                                      : cancel_checked_bills_of_date(on, fid, day, 9),
                         1);
                unposted(bill);
            }
            if (path == "postings undone") {
                static qint64 bill = 90;
                posted_bill(++bill, cash);
                // The cash account's row of the bill goes with the agent's bill: it has none left.
                QCOMPARE(undo_posting_of_agents(on, fid, day, {party, cash}, 9), 1);
                unposted(bill);
            }
            if (path == "differing bill cancelled") {
                static qint64 bill = 100;
                DiffBill d;
                // Debits the VAT account in place of cash. The cancel is given the voucher, the
                // number, the agent and the agent's credit together, and they all have to describe
                // the posting made here.
                d.q_id = posted_bill(++bill, vat);
                d.p_bl_no = bill;
                d.hd_id = party;
                d.agent_credit = Money(80000);
                QCOMPARE(int(cancel_diff_bill(on, fid, day, d, 9)), int(DiffCancel::cancelled));
                unposted(bill);
            }
            if (path == "checked bill deleted") {
                static qint64 bill = 110;
                // The number is raised inside this call, and the posting below uses the raised
                // value. The kept lot gets the same number there, so the bill has two lots. Only
                // this one is listed for deletion, and the kept lot must merely lose its number.
                const qint64 code = seed::lot(party, day, 1, 3, Money(1000), 2, {{"purchase_bill_number", ++bill}});
                posted_bill(bill, cash);
                QVERIFY(delete_checked_bill(on, BillScope{day, fid, 9}, bill, party, {code}));
                unposted(bill);
                QCOMPARE(c().scalar("SELECT count(*) FROM daily_entry_master WHERE lot_code = ?", {code}).toLongLong(),
                         qint64(0));
            }
            if (path == "forced delete") {
                static qint64 bill = 130;
                const qint64 code = seed::lot(party, day, 1, 3, Money(1000), 2, {{"purchase_bill_number", ++bill}});
                seed::voucher(day, 0, {{party, Money(80000)}, {cash, Money(-80000)}}, {{"p_bl_no", bill}});
                // The register row ties the agent's own number, here the bill number plus 500, to
                // the posted bill. The forced delete is given only the agent's number and has to
                // find the bill through this row.
                c().insert_row("p_reg", {{"fid", fid}, {"hd_id", party}, {"tr_dt", day}, {"billno", bill + 500},
                                         {"p_bl_no", bill}});
                QVERIFY(forced_delete_bill(on, fid, party, day, bill + 500, 9));
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE p_bl_no = ?", {bill}).toLongLong(), qint64(0));
                QCOMPARE(c().scalar("SELECT count(*) FROM daily_entry_master WHERE lot_code = ?", {code}).toLongLong(),
                         qint64(0));
            }
            if (path == "GST purchase removed") {
                static qint64 bill = 140;
                gst_purchase(++bill);
                QVERIFY(gst_purchase::remove_bill(on, gst_context(on), bill));
                gst_purchase_gone(bill);
            }
            if (path == "GST purchase forced off") {
                static qint64 bill = 150;
                gst_purchase(++bill);
                gst_purchase::force_delete_bill(on, gst_context(on), QString("S-%1").arg(bill));
                gst_purchase_gone(bill);
            }
            if (path == "GST purchases of the date") {
                static qint64 bill = 160;
                gst_purchase(++bill);
                QVERIFY(gst_purchase::delete_purchases_of_date(on, gst_context(on), day) > 0);
                gst_purchase_gone(bill);
                // The date's deletion leaves no lot of the day at all, so the kept lot is gone
                // too. The next run writes its own purchase and does not ask for it.
                QCOMPARE(c().scalar("SELECT count(*) FROM daily_entry_master WHERE tranct_date = ?", {day}).toLongLong(),
                         qint64(0));
            }
            if (path == "PCA bill cancelled") {
                static qint64 number = 170;
                ++number;
                // Sets up by hand what a saved PCA bill leaves: the lot marked as billed, a bill
                // line, an entry in the number register and a voucher. The cancel has to undo
                // them, and the lot's mark must return to NULL.
                c().exec(lots::lots_sql("UPDATE daily_entry_master SET billed = 1 WHERE lot_code = ?"), {kept_lot});
                c().insert_row("invoice_details_master", {{"fid", fid}, {"tp", pca::kBillKind}, {"invoice_number", number},
                                                          {"tranct_date", day}, {"lot_code", kept_lot}, {"hid", party}});
                c().insert_row(pca::kNumberRegister, {{"fid", fid}, {"bl_no", number}});
                seed::voucher(day, 0, {{party, Money(80000)}, {cash, Money(-80000)}}, {{"inv_no", number}, {"pca_sales", 1}});
                QVERIFY(pca::cancel_pca_bill(session_books().on(on), number));
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE inv_no = ?", {number}).toLongLong(), qint64(0));
                QCOMPARE(c().scalar("SELECT count(*) FROM invoice_details_master WHERE invoice_number = ?", {number})
                             .toLongLong(),
                         qint64(0));
                QVERIFY(c().first("SELECT billed FROM daily_entry_master WHERE lot_code = ?", {kept_lot})->is_null("billed"));
            }
            if (path == "import file stored") {
                LotFile file;
                file.columns = 4;
                // Thirty lines over ten lot numbers, three lines to a lot. The count is 30 after
                // the second run as well, so storing a day's file takes the place of the lines
                // stored before.
                for (int i = 0; i < 30; ++i)
                    file.rows.push_back({QString::number(1 + i % 10), "1250", QString::number(40 + i), "IA7"});
                QVERIFY(set_lots(on, fid, day, file).stored);
                QCOMPARE(c().scalar("SELECT count(*) FROM import WHERE fid = ? AND tr_dt = ?", {fid, day}).toLongLong(),
                         qint64(30));
            }
            if (path == "imported lots saved") {
                static int lot_no = 0;
                std::vector<db::Params> lines;
                // Twelve lines over four lot numbers, so four lots of three bags. In the first run
                // the numbers are 1 to 4. The base then moves on by 4, because lots saved under
                // these numbers stay in the database.
                for (int i = 0; i < 12; ++i)
                    lines.push_back({fid, day, "IA7", double(lot_no + 1 + i % 4), 1250.0, double(40 + i)});
                lot_no += 4;
                // Empties the table of lines saved by the previous run. Without this, the count of
                // saved lines at the end would be 24 in the second run.
                c().exec("DELETE FROM import");
                c().insert_rows("import", {"fid", "tr_dt", "seller", "lot_no", "rate", "wt"}, lines);
                const qint64 before =
                    c().scalar("SELECT count(*) FROM daily_entry_master WHERE fid = ? AND tranct_date = ?", {fid, day})
                        .toLongLong();
                const ImportSaveResult r = save_imported_purchase(on, {fid, 1, day, "IA7", 9});
                QVERIFY2(r.saved, qPrintable(r.message));
                QCOMPARE(r.lots, 4);
                QCOMPARE(r.bags, 12);
                QCOMPARE(c().scalar("SELECT count(*) FROM daily_entry_master WHERE fid = ? AND tranct_date = ?", {fid, day})
                             .toLongLong(),
                         before + 4);
                QCOMPARE(c().scalar("SELECT count(*) FROM import WHERE saved = 1").toLongLong(), qint64(12));
            }
            if (path.startsWith("entry")) entry_work(on);
            if (path == "padatal saved") {
                static int made = 0;
                const QString name = QString("PS %1").arg(++made);
                // The copy's print tables, as the program makes them when it opens.
                schema::create_scratch_tables(on);
                padatal::SaveRequest r = padatal_seed::request(name, {padatal_seed::line(kept_lot, 2, 80, "1000")});
                QCOMPARE(int(padatal::save_padatal(on, r)), int(padatal::SaveResult::saved));
                // Names the padatal that this save takes the place of, here itself. The later
                // request has the same name but no such mark, and this is why it is refused as
                // taken.
                r.replaces = name;
                QCOMPARE(int(padatal::save_padatal(on, r)), int(padatal::SaveResult::saved));
                QCOMPARE(c().scalar("SELECT count(*) FROM pdtl_master WHERE fid = ? AND pdtl_nm = ?", {fid, name}).toLongLong(),
                         qint64(1));
                padatal::SaveRequest other = padatal_seed::request(name, {padatal_seed::line(kept_lot, 2, 80, "1000")});
                QCOMPARE(int(padatal::save_padatal(on, other)), int(padatal::SaveResult::name_taken));
            }
            if (path == "padatal deleted") {
                static int made = 0;
                const QString name = QString("PD %1").arg(++made);
                // The second lot code is made up by adding 1000 and needs no lot behind it. It is
                // there so that one lot can be removed while the padatal still has another, which
                // leaves something for the delete of the whole.
                for (const qint64 lot_code : {kept_lot, kept_lot + 1000})
                    c().insert_row("pdtl_master", {{"fid", fid}, {"pdtl_nm", name}, {"lot_code", lot_code}});
                c().insert_row("shrtg_master", {{"pdtl_nm", name}, {"bags", 2.0}, {"wt", 80.0}});
                using padatal::DeleteResult;
                QCOMPARE(int(padatal::remove_lot_from_padatal(on, fid, name, kept_lot + 1000, true)),
                         int(DeleteResult::deleted));
                QCOMPARE(int(padatal::delete_refill_groups(on, fid, name, true)), int(DeleteResult::deleted));
                QCOMPARE(int(padatal::delete_padatal(on, fid, name, padatal::PadatalKind::by_lot, true)),
                         int(DeleteResult::deleted));
                QCOMPARE(int(padatal::delete_padatal(on, fid, name, padatal::PadatalKind::by_lot, true)),
                         int(DeleteResult::not_found));
                QCOMPARE(c().scalar("SELECT count(*) FROM pdtl_master WHERE pdtl_nm = ?", {name}).toLongLong(), qint64(0));
                QCOMPARE(c().scalar("SELECT count(*) FROM shrtg_master WHERE pdtl_nm = ?", {name}).toLongLong(), qint64(0));
            }
            if (path == "buy flags") {
                // The bag is marked as one for buying, and the lot takes its own mark from it. The
                // work goes through the lots of all firms, and this must be the one lot it marks.
                lots::insert_bag(c(), bag_of(kept_lot));
                QCOMPARE(day_summary::set_pca_flags(on), qint64(1));
                QCOMPARE(c().scalar("SELECT buy FROM daily_entry_master WHERE lot_code = ?", {kept_lot}).toLongLong(),
                         qint64(1));
            }
            if (path == "list bill cancelled") {
                static qint64 bill = 180;
                const qint64 q_id = posted_bill(++bill, cash);
                QCOMPARE(int(purchase_lists::cancel_purchase_posting(on, fid, q_id, party, 9, true)),
                         int(purchase_lists::CancelOutcome::cancelled));
                unposted(bill);
                // The same voucher id once more. The posting has gone, so the answer is not_found
                // and nothing else may change.
                QCOMPARE(int(purchase_lists::cancel_purchase_posting(on, fid, q_id, party, 9, true)),
                         int(purchase_lists::CancelOutcome::not_found));
            }
            if (path == "deleted") {
                const posting::Result r = voucher(c());
                // Given one row of a voucher of two rows. Which rows go is left to the call, and
                // this path checks only how the lock is held and, at the end, that the day totals
                // agree.
                journal::delete_entry_or_voucher(session_books().on(on), r.sr_nos.front());
            }
            const auto rows_of_sql = [&](const QString& sql, const db::Params& params) {
                return c().scalar(sql, params).toLongLong();
            };
            const Books far_books = session_books().on(on);
            // A new party of Byadgi, of group 22.
            const auto new_party = [](const QString& name) {
                NewParty p;
                p.name = name;
                p.place = "Byadgi";
                p.gr_id = 22;
                return p;
            };
            if (path == "party added") {
                static int added = 0;
                const NewParty p = new_party(QString("Suresh Traders %1").arg(++added));
                const PartyInsertOutcome got = insert_party(far_books, p);
                QCOMPARE(int(got.result), int(PartyInsertResult::saved));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM head_master WHERE fid = ? AND hd_id = ? AND hd_nm = ?",
                                     {fid, got.hd_id, p.name}),
                         qint64(1));
                // The very same request again. The refusal has to come from what is stored, as
                // nothing in the request says that it was saved before.
                QCOMPARE(int(insert_party(far_books, p).result), int(PartyInsertResult::duplicate_party));
            }
            if (path == "party added, opening balance") {
                static int added = 0;
                NewParty p = new_party(QString("Mahesh Traders %1").arg(++added));
                p.opening_balance = Money(2500);
                // The counter is 1 in the first run, which gives a debit, and 2 in the second,
                // which gives a credit. The two runs thus cover both sides, and the checks below
                // choose the column by the same flag.
                p.opening_is_credit = added % 2 == 0;
                const PartyInsertOutcome got = insert_party(far_books, p);
                QCOMPARE(int(got.result), int(PartyInsertResult::saved));
                const auto row = c().first("SELECT credit, debit, tr_dt, entr_tp, prt, new_entry, q_id FROM cash_book "
                                           "WHERE fid = ? AND hd_id = ?",
                                           {fid, got.hd_id});
                QVERIFY(row);
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE hd_id = ?", {got.hd_id}).toLongLong(), qint64(1));
                QCOMPARE(row->money(p.opening_is_credit ? "credit" : "debit"), Money(2500));
                // The other side must be NULL and not 0. An opening balance has one side filled,
                // is dated the day before the year begins, and belongs to no voucher.
                QVERIFY(row->is_null(p.opening_is_credit ? "debit" : "credit"));
                QCOMPARE(row->date("tr_dt"), session_books().year_from.addDays(-1));
                QCOMPARE(row->i64("entr_tp"), qint64(10));
                QCOMPARE(row->text("prt"), QString("Opening Balance"));
                QCOMPARE(row->i64("new_entry"), qint64(1));
                QVERIFY(row->is_null("q_id"));
                QCOMPARE(int(insert_party(far_books, p).result), int(PartyInsertResult::duplicate_party));
                // Asked again after the refusal: a request that was turned down must not leave a
                // second opening balance on the account.
                QCOMPARE(c().scalar("SELECT count(*) FROM cash_book WHERE hd_id = ?", {got.hd_id}).toLongLong(), qint64(1));
            }
            if (path == "party details") {
                static int saved = 0;
                std::optional<PartyDetails> d = load_party_details(session_books(), party);
                QVERIFY(d);
                // The address differs from run to run, so reading it back shows that this run's
                // save arrived and not the one before.
                d->add1 = QString("Market Yard %1").arg(++saved);
                QCOMPARE(int(save_party_details(far_books, *d, 22)), int(PartyDetailsSave::saved));
                QCOMPARE(c().scalar("SELECT add1 FROM head_master WHERE hd_id = ?", {party}).toString(), d->add1);
            }
            if (path == "quick account") {
                static int typed = 0;
                const QString name = QString("Rent %1").arg(++typed);
                qint64 id = 0;
                QCOMPARE(create_other_account(far_books, name, "Byadgi", "Others", &id), QuickAccountResult::created);
                QCOMPARE(c().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ? AND fid = ?", {id, fid}).toString(), name);
                QCOMPARE(create_other_account(far_books, name, "Byadgi", "Others"), QuickAccountResult::duplicate);
            }
            if (path == "accounts merged") {
                static int merged = 0;
                ++merged;
                const qint64 from = seed::account(QString("Merged From %1").arg(merged));
                const qint64 into = seed::account(QString("Merged Into %1").arg(merged));
                // One row for the account that is to go away. After the merge it has to be found
                // under the other account, and the first account must no longer exist.
                seed::voucher(day, 0, {{from, Money(80000)}, {cash, Money(-80000)}});
                QCOMPARE(int(merge_accounts(far_books, from, into, 0)), int(AccountMergeResult::merged));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM cash_book WHERE hd_id = ?", {into}), qint64(1));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM head_master WHERE hd_id = ?", {from}), qint64(0));
            }
            if (path == "unused removed") {
                static int unused = 0;
                ++unused;
                const qint64 idle = seed::account(QString("Never Used %1").arg(unused));
                const qint64 used = seed::account(QString("Used Once %1").arg(unused));
                seed::voucher(day, 0, {{used, Money(80000)}, {cash, Money(-80000)}});
                // Both accounts are offered, but one has a journal row. A result of 1 together
                // with one account left shows that the used one was passed over without stopping
                // the other's removal.
                QCOMPARE(delete_unused_accounts(far_books, {idle, used}), 1);
                QCOMPARE(rows_of_sql("SELECT count(*) FROM head_master WHERE hd_id IN (?, ?)", {idle, used}), qint64(1));
            }
            if (path == "parties copied") {
                static int copied = 0;
                ++copied;
                std::vector<QStringList> grid;
                for (int i = 0; i < 2; ++i) {
                    // The grid is read by column position, so the cells have to be set at these
                    // indexes: the name at 1, the place at 2 and the group at 6. The remaining
                    // cells stay empty.
                    QStringList cells(kPartyGridColumns);
                    cells[1] = QString("Copied Party %1-%2").arg(copied).arg(i);
                    cells[2] = "Byadgi";
                    cells[4] = "1";
                    cells[6] = "22";
                    cells[23] = "0";
                    cells[24] = "0";
                    grid.push_back(cells);
                }
                grid.push_back(grid.front());
                // A flag is true for a row that was not added. In the first call this is the third
                // row, a repeat of the first within the same grid. In the second call it is all
                // three, since the parties are now stored.
                QCOMPARE(copy_party_accounts(far_books, grid), (std::vector<bool>{false, false, true}));
                QCOMPARE(copy_party_accounts(far_books, grid), (std::vector<bool>{true, true, true}));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm LIKE ?",
                                     {fid, QString("Copied Party %1-%").arg(copied)}),
                         qint64(2));
            }
            const auto item_accounts = [&](const QString& item) {
                return rows_of_sql("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = ?", {fid, item_account_name(item)});
            };
            if (path == "items imported") {
                static int imported = 0;
                ++imported;
                const QString a = QString("Imported Jeera %1").arg(imported), b = QString("Imported Sombu %1").arg(imported);
                // The second item's account is the firm's already; the first item's name comes
                // again under other letters' case, and a blank name.
                seed::account(item_account_name(b), 3, 24);
                // Two of the four rows can be added. The third differs from the first in letter
                // case alone and the fourth has a blank name, so both are skipped.
                const std::vector<QStringList> sheet{{a, "5", "0909"}, {b, "12", "0910"}, {a.toUpper(), "18", "0911"}, {" "}};
                const ImportResult first = import_items(far_books, sheet);
                QCOMPARE(first.added, 2);
                QCOMPARE(first.skipped, 2);
                for (const QString& name : {a, b}) {
                    QCOMPARE(rows_of_sql("SELECT count(*) FROM item_master WHERE it_nm = ?", {name}), qint64(1));
                    QCOMPARE(rows_of_sql("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = ?",
                                         {fid, item_account_name(name)}),
                             qint64(1));
                }
                // The item has to keep the rate of 5 and the code of its first row. With 18 and
                // 0911 stored instead, the skipped repeat would have overwritten it.
                QCOMPARE(rows_of_sql("SELECT count(*) FROM item_master WHERE it_nm = ? AND igst = ? AND hsn = '0909'",
                                     {a, Money(5)}),
                         qint64(1));
                const ImportResult again = import_items(far_books, sheet);
                QCOMPARE(again.added, 0);
                QCOMPARE(again.skipped, 4);
            }
            if (path == "item added") {
                static int added = 0;
                const QString name = QString("Jeera %1").arg(++added);
                const std::optional<qint64> id = add_item(far_books, name, Money(5), false);
                QVERIFY(id);
                QCOMPARE(item_id_of(session_books(), name), *id);
                QCOMPARE(item_accounts(name), qint64(1));
                QVERIFY(!add_item(far_books, name, Money(5), false));
            }
            if (path == "gst item") {
                static int added = 0;
                GstItemFields f;
                f.name = QString("Turmeric %1").arg(++added);
                f.typ = "Goods";
                f.uom = "Kg";
                f.hsn = "0910";
                f.igst = Money(5);
                const std::optional<qint64> id = create_gst_item(far_books, f);
                QVERIFY(id);
                QCOMPARE(item_accounts(f.name), qint64(1));
                f.hsn = "0911";
                QVERIFY(update_gst_item(far_books, *id, f));
                QCOMPARE(c().scalar("SELECT hsn FROM item_master WHERE it_id = ?", {*id}).toString(), f.hsn);
            }
            if (path == "gst service") {
                // A GST purchase's service item typed by a name the items have none of: added
                // once, then found by the name.
                static int added = 0;
                const QString name = QString("Freight %1").arg(++added);
                const gst_bill::Item it = gst_purchase::item_or_new_service(on, name, Money(18));
                QVERIFY(it.it_id > 0);
                QCOMPARE(it.name, name);
                QCOMPARE(c().scalar("SELECT count(*) FROM item_master WHERE it_nm = ?", {name}).toLongLong(), qint64(1));
                QCOMPARE(gst_purchase::item_or_new_service(on, name, Money(18)).it_id, it.it_id);
            }
            if (path == "item renamed") {
                static int renamed = 0;
                ++renamed;
                const QString before = QString("Ajwain %1").arg(renamed), after = QString("Ajwain Seed %1").arg(renamed);
                // Added on the near copy along with its account. The rename has to move both, so
                // the account is looked for under the new name and must be missing under the old
                // one.
                const std::optional<qint64> id = add_item(session_books(), before, Money(5), false);
                QVERIFY(id);
                QVERIFY(rename_item(far_books, *id, after, std::nullopt));
                QCOMPARE(item_name_of(session_books(), *id), std::optional<QString>(after));
                QCOMPARE(item_accounts(after), qint64(1));
                QCOMPARE(item_accounts(before), qint64(0));
            }
            if (path == "item deleted") {
                static int deleted = 0;
                ++deleted;
                const std::optional<qint64> in_use = add_item(session_books(), QString("Mustard Seed %1").arg(deleted), Money(5), false);
                QVERIFY(in_use);
                // A single lot is what puts this item in use. The other item has none and can be
                // deleted.
                seed::lot(party, day, *in_use, 9, Money(1000), 2);
                const std::optional<qint64> id = add_item(session_books(), QString("Mustard %1").arg(deleted), Money(5), false);
                QVERIFY(id);
                QCOMPARE(int(delete_item(far_books, *id)), int(DeleteItemResult::deleted));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM item_master WHERE it_id = ?", {*id}), qint64(0));
                QCOMPARE(int(delete_item(far_books, *in_use)), int(DeleteItemResult::in_use));
            }
            if (path == "items merged") {
                static int merged = 0;
                ++merged;
                const QString from = QString("Fennel %1").arg(merged), into = QString("Fennel Seed %1").arg(merged);
                QVERIFY(add_item(session_books(), from, Money(5), false));
                QVERIFY(add_item(session_books(), into, Money(5), false));
                // The account ids are fetched before the merge, while both names can still be
                // found. The journal row is then looked for under the second id.
                const qint64 from_head = head_id_by_name(session_books(), item_account_name(from));
                const qint64 into_head = head_id_by_name(session_books(), item_account_name(into));
                seed::voucher(day, 0, {{from_head, Money(80000)}, {cash, Money(-80000)}});
                QCOMPARE(int(merge_items(far_books, from, into)), int(MergeResult::merged));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM cash_book WHERE hd_id = ?", {into_head}), qint64(1));
            }
            if (path == "opening stock") {
                save_opening_stock(far_books, 1, {2.0, 100.0});
                // Still one row after the second run, so the item's opening stock is written over
                // and not added to.
                QCOMPARE(rows_of_sql("SELECT count(*) FROM op_stk_master WHERE fid = ? AND it_id = 1", {fid}), qint64(1));
            }
            if (path == "tds rates") {
                static int saved = 0;
                TdsRates rates{};
                // One rate is set, to 1 in the first run and 2 in the second, and the others stay
                // zero. The table must hold a single row afterwards, which shows that a save
                // replaces the rates.
                rates[0] = Money(++saved);
                save_tds_rates(far_books, rates);
                QCOMPARE(rows_of_sql("SELECT count(*) FROM tds_rates", {}), qint64(1));
            }
            // Builds a full entry from the default rates for an item name and a date. The year is
            // taken from the date, so the two cannot disagree.
            const auto rates_of = [&](const QString& commodity, const QDate& date) {
                MarketRatesEntry e;
                e.commodity = commodity;
                e.date = date;
                e.yr = date.year();
                e.rates = default_market_rates();
                return e;
            };
            const auto rate_rows = [&](qint64 it_id, const QDate& date) {
                return rows_of_sql("SELECT count(*) FROM rate_master WHERE fid = ? AND it_id = ? AND tr_dt = ?", {fid, it_id, date});
            };
            if (path == "market rates") {
                static int saved = 0;
                const QDate date = day.addDays(++saved);
                const QString item = QString("Coriander %1").arg(saved);
                const std::optional<qint64> it_id = add_item(session_books(), item, Money(5), false);
                QVERIFY(it_id);
                // The item exists, so its id is returned and no item is made. The second save
                // names an item that does not exist, which the save has to create and report.
                const MarketRatesSaved kept = save_market_rates(far_books, rates_of(item, date));
                QCOMPARE(kept.it_id, *it_id);
                QVERIFY(!kept.item_created);
                QCOMPARE(rate_rows(*it_id, date), qint64(1));
                const MarketRatesSaved added = save_market_rates(far_books, rates_of(QString("Cumin %1").arg(saved), date));
                QVERIFY(added.item_created);
                QCOMPARE(rate_rows(added.it_id, date), qint64(1));
            }
            if (path == "categories imported") {
                static int imported = 0;
                ++imported;
                const excel_import::Rows sheet{{QString("Spices %1").arg(imported)},
                                               {QString("spices %1").arg(imported)},
                                               {""},
                                               {QString("Grains %1").arg(imported)}};
                const excel_import::SaveResult first = excel_import::save_categories(far_books, sheet);
                // Rows 0 and 3 are done. Row 1 repeats row 0 in another letter case and row 2 is
                // blank, so neither adds anything, and the list of rows done tells which ones were
                // used.
                QCOMPARE(first.added, 2);
                QCOMPARE(first.rows_done, (std::vector<int>{0, 3}));
                QCOMPARE(excel_import::save_categories(far_books, sheet).added, 0);
            }
            if (path == "accounts imported") {
                static int imported = 0;
                ++imported;
                // Starts with two empty rows, and the accounts follow from the third row on. The
                // cells used are the name at 0, the place at 7 and the group's name at 12.
                excel_import::Rows sheet(2, QStringList());
                for (int i = 0; i < 3; ++i) {
                    QStringList cells(14);
                    cells[0] = QString("Imported Party %1 %2").arg(imported).arg(i);
                    cells[7] = "Byadgi";
                    cells[12] = "Sundry Debtors";
                    sheet.push_back(cells);
                }
                // Repeats the last party within the sheet. The first save adds 3, and the second
                // one skips 4, the repeated row among them.
                sheet.push_back(sheet.back());
                const excel_import::SaveResult first = excel_import::save_workbook_accounts(far_books, sheet);
                QVERIFY2(!first.refused(), qPrintable(first.errors.join("; ")));
                QCOMPARE(first.added, 3);
                QCOMPARE(rows_of_sql("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm LIKE ?",
                                     {fid, QString("Imported Party %1 %").arg(imported)}),
                         qint64(3));
                const excel_import::SaveResult again = excel_import::save_workbook_accounts(far_books, sheet);
                QCOMPARE(again.added, 0);
                QCOMPARE(again.skipped, 4);
            }
            if (path == "opening balances imported") {
                static int imported = 0;
                ++imported;
                const QString a = QString("Opening Party %1 A").arg(imported), b = QString("Opening Party %1 B").arg(imported);
                // The fixture's party, two new accounts, the first of them again under other
                // letters' case (its balance replaced), and a debit of 0 (no row).
                const excel_import::Rows sheet{{},
                                               {"Ramesh Traders", "700.00", "00.00"},
                                               {a, "100.00", "00.00"},
                                               {b, "00.00", "40.00"},
                                               {a.toUpper(), "00.00", "60.00"},
                                               {QString("Opening Party %1 C").arg(imported), "00.00", "00.00"}};
                const auto check = [&](const excel_import::SaveResult& r, int added) {
                    QVERIFY2(!r.refused(), qPrintable(r.errors.join("; ")));
                    QCOMPARE(r.added, added);
                    // Four balances are written: the existing party, the two new accounts, and the
                    // first new account again. The fifth row has 0 on both sides, so it gives its
                    // account but no balance, which is why three accounts are added and two of
                    // them have rows.
                    QCOMPARE(r.written, 4);
                    QCOMPARE(rows_of_sql("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm LIKE ?",
                                         {fid, QString("Opening Party %1 %").arg(imported)}),
                             qint64(3));
                    // Each account's one opening balance row, laid out as an opening balance is.
                    const auto balance = [&](const QString& name) {
                        const db::Rows rows = c().query(
                            "SELECT b.credit, b.debit FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id "
                            "WHERE b.fid = ? AND h.hd_nm = ? AND b.entr_tp = 10 AND b.new_entry = 1 "
                            "AND b.prt = 'Opening Balance' AND b.q_id IS NULL AND b.tr_dt = ?",
                            {fid, name, session_books().year_from.addDays(-1)});
                        // Anything but exactly one row is returned as a text of its own, so a
                        // doubled or missing balance fails the comparison and tells how many rows
                        // there were.
                        if (rows.size() != 1) return QString("%1 rows").arg(rows.size());
                        const auto shown = [&](const QString& side) {
                            // NULL becomes an empty text and an amount two decimals. "/60.00"
                            // therefore means that the credit is NULL and not 0, and that the
                            // debit is 60.
                            return rows.front().is_null(side) ? QString() : rows.front().money(side).to_string(2);
                        };
                        return shown("credit") + "/" + shown("debit");
                    };
                    QCOMPARE(balance("Ramesh Traders"), QString("700.00/"));
                    // The first new account came with 100 as a credit and later with 60 as a
                    // debit. The later row has won, and the earlier side is empty again.
                    QCOMPARE(balance(a), QString("/60.00"));
                    QCOMPARE(balance(b), QString("/40.00"));
                    QCOMPARE(rows_of_sql("SELECT count(*) FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id "
                                         "WHERE b.fid = ? AND h.hd_nm LIKE ?",
                                         {fid, QString("Opening Party %1 %").arg(imported)}),
                             qint64(2));
                };
                check(excel_import::save_opening_balance_rows(far_books, sheet), 3);
                // The second save adds no account, yet it writes the four balances again. The same
                // checks on single rows must hold, so each earlier opening balance has been
                // replaced.
                check(excel_import::save_opening_balance_rows(far_books, sheet), 0);
            }
            if (path == "day book imported") {
                static int imported = 0;
                const QString particulars = QString("Day book %1").arg(++imported);
                // The first two rows have no voucher number and become plain cash rows. The others
                // pair up by their number, 7 and 8, one row C with its amount in the fifth cell
                // and one row D with its amount in the sixth.
                const excel_import::Rows sheet{{"DBP", "", "", particulars, "10", "", "10-06-2017", ""},
                                               {"DBP", "", "", particulars, "", "15", "10-06-2017", ""},
                                               {"DBP", "7", "", particulars, "25", "", "10-06-2017", "C"},
                                               {"DBB", "7", "", particulars, "", "25", "10-06-2017", "D"},
                                               {"DBP", "8", "", particulars, "5", "", "11-06-2017", "C"},
                                               {"DBB", "8", "", particulars, "", "5", "11-06-2017", "D"}};
                const excel_import::SaveResult r = excel_import::save_day_book(far_books, sheet, {0, 5});
                QVERIFY2(!r.refused(), qPrintable(r.errors.join("; ")));
                QCOMPARE(r.written, 6);
                QCOMPARE(rows_of_sql("SELECT count(*) FROM cash_book WHERE prt = ?", {particulars}), qint64(6));
                // count(DISTINCT) passes over NULL, so the two cash rows without a voucher do not
                // count and the answer is 2. The join below then shows that all four voucher rows
                // point to voucher records that exist.
                QCOMPARE(rows_of_sql("SELECT count(DISTINCT q_id) FROM cash_book WHERE prt = ?", {particulars}), qint64(2));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM cash_book c JOIN qntr_master q ON q.id = c.q_id WHERE c.prt = ?",
                                     {particulars}),
                         qint64(4));
            }
            if (path == "statement imported") {
                static int imported = 0;
                const QString particulars = QString("Hamali paid %1").arg(++imported);
                // The first row holds the headings and is not written. The two dated rows with a
                // debit are, which gives the 2 expected.
                const excel_import::Rows sheet{{"Date", "", "", "Particulars", "", "Debit"},
                                               {"10-06-2017", "", "", particulars, "", "75"},
                                               {"11-06-2017", "", "", particulars, "", "80"}};
                const excel_import::SaveResult r = excel_import::save_account_statement(far_books, sheet);
                QVERIFY2(!r.refused(), qPrintable(r.errors.join("; ")));
                QCOMPARE(r.written, 2);
                QCOMPARE(rows_of_sql("SELECT count(*) FROM cash_book WHERE prt = ? AND entr_tp = 1", {particulars}), qint64(2));
            }
            if (path == "voucher ids within") {
                // Takes ids inside a save that writes nothing else. The single and the many form
                // are both tried, as they are separate functions.
                const auto within_a_save = [&](size_t count) {
                    return db::run_save(on, [&] {
                        db::Transaction tx(on);
                        tx.lock("cash_book", fid);
                        const std::vector<qint64> ids =
                            count == 1 ? std::vector<qint64>{new_voucher_id_on(on, day)} : new_voucher_ids_on(on, day, count);
                        tx.commit();
                        return ids;
                    });
                };
                const std::vector<qint64> one = within_a_save(1), three = within_a_save(3);
                QCOMPARE(one.size(), size_t(1));
                QCOMPARE(three.size(), size_t(3));
                // The ids must rise from one save to the next and within the three taken together.
                // A caller may therefore pair them with its vouchers in order.
                QVERIFY(one[0] < three[0] && three[0] < three[1] && three[1] < three[2]);
                QCOMPARE(rows_of_sql("SELECT count(*) FROM qntr_master WHERE id IN (?, ?, ?, ?) AND tr_dt = ?",
                                     {one[0], three[0], three[1], three[2], day}),
                         qint64(4));
            }
            if (path == "number shown") {
                const qint64 next = next_challan_number(on, fid);
                // The expected number is worked out on the near copy from the table itself.
                // Showing a number stores nothing, so both runs get the same answer.
                QCOMPARE(next, rows_of_sql("SELECT COALESCE(MAX(dc_no), 0) + 1 FROM prcs_master WHERE fid = ?", {fid}));
            }
            if (path == "tax accounts") {
                // Removes one of the accounts that the computation uses, so that each run has to
                // add it. The second computation finds it and must give as many rows as the first.
                c().exec("DELETE FROM head_master WHERE fid = ? AND hd_nm = ?", {fid, QString("Input IGST")});
                const std::vector<TaxComputationRow> rows = compute_tax_computation(far_books, day);
                QCOMPARE(rows.size(), size_t(7));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = ?", {fid, QString("Input IGST")}),
                         qint64(1));
                QCOMPARE(compute_tax_computation(far_books, day).size(), size_t(7));
            }
            if (path == "production challan") {
                ProductionChallan ch;
                ch.date = day;
                ch.sent_item = "Chilli Whole";
                ch.qty_sent = 100;
                ch.value = Money(500000);
                ch.received_item = "Chilli Powder";
                ch.qty_rcd = 95;
                const ChallanSaved first = save_challan(far_books, ch, true);
                QCOMPARE(int(first.check), int(ChallanCheck::ok));
                QVERIFY(first.q_id > 0);
                // The number chosen by the first save is put into the challan, and the second save
                // is told not to take a new one. It must write over that number.
                ch.dc_no = first.dc_no;
                ch.value = Money(600000);
                const ChallanSaved again = save_challan(far_books, ch, false);
                QCOMPARE(again.dc_no, first.dc_no);
                QCOMPARE(rows_of_sql("SELECT count(*) FROM prcs_master WHERE fid = ? AND dc_no = ?", {fid, first.dc_no}), qint64(1));
                // Four journal rows, all under the voucher of the second save. The next count
                // leaves the voucher out and must also be 4, so no row of the first voucher
                // remains.
                QCOMPARE(rows_of_sql("SELECT count(*) FROM cash_book WHERE production_dc_no = ? AND q_id = ?", {first.dc_no, again.q_id}),
                         qint64(4));
                QCOMPARE(rows_of_sql("SELECT count(*) FROM cash_book WHERE production_dc_no = ?", {first.dc_no}), qint64(4));
            }
            if (path == "stock ledger") {
                const auto weights = [&] {
                    return rows_of_sql("SELECT SUM(s_wt) FROM shortage_master WHERE fid = ? AND it_id = ?",
                                       {fid, shortage_item});
                };
                // The copy's tables of the year's dates, as the program makes them when it opens.
                schema::create_scratch_tables(on);
                // Clears the weights stored by the run before, so that the first computation of
                // each run has four weights to write.
                c().exec("UPDATE shortage_master SET s_wt = NULL WHERE fid = ? AND it_id = ?", {fid, shortage_item});
                const stock_ledger::Ledger ledger =
                    stock_ledger::compute_stock_ledger(far_books, "Shortage Chilli", QDate(2017, 5, 1), QDate(2017, 5, 31));
                QCOMPARE(int(ledger.outcome), int(stock_ledger::Ledger::Outcome::rows));
                QCOMPARE(int(ledger.rows.size()), 5);
                // 1 %, 2 %, 3 % and 4 % of 1000 kg.
                QCOMPARE(weights(), qint64(100));
                // Again: no weight moves, nothing is written.
                const stock_ledger::Ledger again =
                    stock_ledger::compute_stock_ledger(far_books, "Shortage Chilli", QDate(2017, 5, 1), QDate(2017, 5, 31));
                QCOMPARE(again.rows.size(), ledger.rows.size());
                for (size_t r = 0; r < ledger.rows.size(); ++r)
                    for (const int col : {stock_ledger::c_shortage, stock_ledger::c_cls_stk})
                        QCOMPARE(again.rows[r][size_t(col)].text, ledger.rows[r][size_t(col)].text);
                QCOMPARE(weights(), qint64(100));
            }
            if (path == "rates copied") {
                static int copied = 0;
                // The dates go up in steps of 2 because each run also uses the day after. The
                // first run has 20-09-2017 and copies to the 21st, and the second begins on the
                // 22nd.
                const QDate date = day.addDays(100 + 2 * ++copied);
                const QString item = QString("Fenugreek %1").arg(copied);
                const qint64 it_id = save_market_rates(session_books(), rates_of(item, date)).it_id;
                copy_latest_rates_to_date(far_books, it_id, date.addDays(1));
                QCOMPARE(rate_rows(it_id, date.addDays(1)), qint64(1));
            }
        };
        // 40 ms each way: a writer of one batch still lasts the dozen looks the check below
        // needs on a loaded machine, where a look takes several milliseconds.
        std::optional<HeldLooks> h;
        // A database error in the work passes through looks_at_the_lock, whose guard stops the
        // looker on the way. Caught here, it fails this one row with the server's text, and the
        // rest of the table still runs.
        try {
            h = looks_at_the_lock(fid, std::chrono::milliseconds(40), work, link);
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.text()));
        }
        if (!h) QSKIP("the test server is reached over the network, not a local socket");
        // Checked before the count of waits, because a count of 0 says nothing if there were
        // hardly any looks.
        QVERIFY(h->looks > 10);
        QVERIFY2(h->waiting == 0, qPrintable(told(*h)));
        // Works the day totals out again from the rows and reports what differs. An empty answer
        // shows that each writer left the totals kept by the triggers in step with its rows.
        QVERIFY2(schema::rebuild_day_totals(c()).empty(), "the day totals differ from the rows");
    }

private slots:

    // Another copy's save between this save's reads and its lock: when what it read moved
    // (the firm's largest number), the save runs again and takes the next number; another
    // firm's save moves nothing of it. Moved at every try but the last, the last takes the
    // lock before it reads.
    void what_moved_before_the_lock_runs_the_save_again_data()
    {
        QTest::addColumn<qint64>("other_firm");
        QTest::addColumn<int>("times");   // how many of the save's tries the other copy saves before
        QTest::addColumn<int>("tries");
        QTest::newRow("nothing saved meanwhile") << qint64(1) << 0 << 1;
        QTest::newRow("the firm's next number taken") << qint64(1) << 1 << 2;
        QTest::newRow("another firm's number taken") << qint64(2) << 1 << 1;
        // The largest case that may still succeed: with one more overtaking than tries, there
        // would be no try left. It relies on the last try taking the lock ahead of its read, so
        // that nothing can move in between.
        QTest::newRow("taken before every try") << qint64(1) << db::kSaveTries << db::kSaveTries;
    }
    void what_moved_before_the_lock_runs_the_save_again()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds the one write lock from BEGIN IMMEDIATE");
        QFETCH(qint64, other_firm);
        QFETCH(int, times);
        QFETCH(int, tries);
        // Gives firm 1 the number 1 and gets the connection's first save out of the way, so the
        // hook below sees the statements of an ordinary save.
        save_next(c(), 1);
        db::Connection other("tst_other", c().link().target());
        std::vector<qint64> theirs;
        Saved mine;
        {
            // Lets the other copy save just before the lock statement goes, for the given number
            // of times. By then this save has done its read, which makes that read out of date.
            // The hook lives in a block of its own, so it is gone before the checks run their
            // queries.
            const BeforeStatement meanwhile("pg_advisory_xact_lock", [&] { theirs.push_back(save_next(other, other_firm).number); },
                                            times);
            mine = save_next(c(), 1);
        }
        QCOMPARE(mine.tries, tries);
        QCOMPARE(int(theirs.size()), times);
        // Every number the firm's saves were given is stored once.
        const qint64 firm_saves = 1 + (other_firm == 1 ? times : 0) + 1;
        // This save comes last and must have the highest number. Overtaken once by the same firm,
        // it gets 1 + 1 + 1 = 3, and with the other firm saving in between it gets 2.
        QCOMPARE(mine.number, firm_saves);
        for (qint64 n = 1; n <= firm_saves; ++n) QCOMPARE(stored(1, n), qint64(1));
        // With each number found once and the total equal to the highest number, there are no
        // gaps, no repeats and no extra rows.
        QCOMPARE(c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = 1").toLongLong(), firm_saves);
    }

    // The same as a save reads its largest number: by a read waited for, a read sent ahead
    // and answered with the save's first wait, or one of reads sent together; as the
    // largest of the firm's numbers, or as the firm's largest row (none before its first
    // save). Another copy saves the firm's next number just before this save's lock goes
    // (the firm's own key), at its first try or at every try: every number is stored once,
    // and the save runs again as often as it was overtaken, its last try not at all. A read
    // sent ahead whose answer would come only with the batch that takes the lock (its row
    // written by the server from what it holds then) is read again under the lock and
    // answered from there: the save is not run again, and what it was told is what the
    // server wrote from.
    void a_moved_read_runs_the_save_again_whatever_its_path_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("tries");
        // Three ways of reading, two forms of the question and two degrees of being overtaken give
        // 12 rows. The two rows after the loops are for the read that is answered together with
        // the lock.
        for (const char* path : {"scalar", "read_ahead", "query_together"})
            for (const char* shape : {"MAX", "largest row"}) {
                QTest::addRow("%s, %s, overtaken once", path, shape) << path << shape << 1 << 2;
                QTest::addRow("%s, %s, overtaken at every try", path, shape) << path << shape << db::kSaveTries
                                                                            << db::kSaveTries;
            }
        for (const char* shape : {"MAX", "largest row"})
            QTest::addRow("answered with the lock's batch, %s, overtaken once", shape)
                << "answered with the lock's batch" << shape << 1 << 1;
    }
    void a_moved_read_runs_the_save_again_whatever_its_path()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds the one write lock from BEGIN IMMEDIATE");
        QFETCH(QString, path);
        QFETCH(QString, shape);
        QFETCH(int, times);
        QFETCH(int, tries);
        const qint64 fid = 1;
        // Done for firm 7, so that firm 1 has no numbers yet. The test thus starts with the case
        // in which the largest number does not exist.
        save_next(c(), 7);   // the connection's first save asks whether the database keeps marks
        // The two forms differ on an empty firm: the first returns one row holding 0, the second
        // returns no row. The readers below must turn both into 0.
        const QString sql = shape == "MAX" ? "SELECT COALESCE(MAX(n), 0) AS n FROM tst_numbers WHERE fid = ?"
                                           : "SELECT n FROM tst_numbers WHERE fid = ? ORDER BY n DESC LIMIT 1";
        const auto largest = [&](db::Connection& on) -> qint64 {
            if (path == "scalar") return on.scalar(sql, {fid}).toLongLong();
            if (path == "query_together") {
                // The second query has nothing to do with the number. It is there so that several
                // reads go out together, and the answer wanted is the first.
                const std::vector<db::Rows> read = on.query_together({{sql, {fid}}, {"SELECT 1 AS one", {}}});
                return read.front().empty() ? 0 : read.front().front().i64("n");
            }
            // Set to 0 because the callback does not run when there is no row to report.
            qint64 n = 0;
            on.ahead().read_ahead(sql, {fid}, [&n](db::Row&& r) { n = r.i64("n"); });
            // Brings the answer in. It must come before the return, since the callback writes into
            // n, which is gone once the lambda has ended.
            on.settle();
            return n;
        };
        int my_tries = 0;
        // Used by both copies. The other copy passes no counter, so the tries counted are those of
        // the save under test.
        const auto save = [&](db::Connection& on, int* tried) {
            return db::run_save(on, [&] {
                if (tried) ++*tried;
                db::Transaction tx(on);
                tx.stores();
                tx.lock("tst_numbers", fid);
                if (path == "answered with the lock's batch") {
                    // No settle follows this read, so its answer arrives with the commit. The
                    // value has to stay in scope until then and may be used only after it.
                    qint64 told = 0;
                    on.ahead().read_ahead(sql, {fid}, [&told](db::Row&& r) { told = r.i64("n"); });
                    // The server works the number out itself in the insert, under the lock. What
                    // the read told plus 1 must be the same number, or the save would report one
                    // number and store another.
                    on.exec("INSERT INTO tst_numbers (fid, n) SELECT ?, COALESCE(MAX(n), 0) + 1 FROM tst_numbers "
                            "WHERE fid = ?",
                            {fid, fid});
                    tx.commit();
                    return told + 1;
                }
                const qint64 next = largest(on) + 1;
                on.exec("INSERT INTO tst_numbers (fid, n) VALUES (?, ?)", {fid, next});
                tx.commit();
                return next;
            });
        };
        db::Connection other("tst_other", c().link().target());
        int theirs = 0;
        qint64 mine = 0;
        {
            // The text with two placeholders is the firm's own lock, so the hook waits for that
            // one. The other save and its count are joined by a comma, which makes a save that
            // throws go uncounted.
            const BeforeStatement meanwhile("pg_advisory_xact_lock(?, ?)", [&] { save(other, nullptr), ++theirs; }, times);
            try {
                mine = save(c(), &my_tries);
            } catch (const db::Error& e) {
                // Names the try at which the save gave up, which the bare database error would not
                // show.
                QFAIL(qPrintable(QString("try %1: %2").arg(my_tries).arg(e.text())));
            }
        }
        QCOMPARE(theirs, times);
        QCOMPARE(my_tries, tries);
        // Firm 1 was empty, so the other copy's saves took 1 up to the number of times, and this
        // save has the one after. In the row answered with the lock's batch that is 2, reached in
        // a single try.
        QCOMPARE(mine, qint64(times + 1));
        // The count of different numbers and the count of rows are compared with the same figure,
        // so a number stored twice would fail one of them.
        QCOMPARE(c().scalar("SELECT count(DISTINCT n) FROM tst_numbers WHERE fid = ?", {fid}).toLongLong(), qint64(times + 1));
        QCOMPARE(c().scalar("SELECT count(*) FROM tst_numbers WHERE fid = ?", {fid}).toLongLong(), qint64(times + 1));
    }

    // A firm's lock keeps out the firm's saves and the work that names no firm, not another
    // firm's saves; the journal totals' triggers take the lock of the firm whose rows they
    // move.
    void one_lock_a_firm()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds the one write lock from BEGIN IMMEDIATE");
        db::Connection other("tst_other", c().link().target());
        {
            db::Transaction tx(c());
            tx.lock("tst_numbers", 1);
            c().exec("INSERT INTO tst_numbers (fid, n) VALUES (1, 1)");
            // Sends what has been gathered so far. The lock statement travels with a batch, so
            // without this the probes could run before the server had seen it, and they would find
            // the lock free.
            c().settle();
            QVERIFY(!free_elsewhere(other, "1"));
            QVERIFY(free_elsewhere(other, "2"));
            // The firm's save also holds the database's lock in shared mode. This is enough to
            // refuse the exclusive request made here, and it keeps work that names no firm out
            // while a firm is saving.
            QVERIFY(!free_elsewhere(other, "database"));
            tx.commit();
        }
        QVERIFY(free_elsewhere(other, "1"));
        {
            // A journal row of firm 2 written by a transaction that took no lock of its own.
            db::Transaction tx(c());
            // Names no lock in the code, so a lock found by the probes can come only from the
            // triggers on the journal. It has to be that of firm 2, the firm of the row, and not
            // that of firm 1.
            c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp) VALUES (2, 1, ?, ?, 0)",
                     {QDate(2017, 5, 1), Money(10)});
            c().settle();
            QVERIFY(!free_elsewhere(other, "2"));
            QVERIFY(free_elsewhere(other, "1"));
            QVERIFY(!free_elsewhere(other, "database"));
            // Takes back the journal row and with it the totals that the triggers moved, so the
            // next tests find the journal as it was.
            tx.rollback();
        }
    }

    // The totals' trigger functions an earlier version made (which took the database's lock
    // alone, where a firm's save holds it shared) are made again as this version makes them,
    // the totals kept as they are.
    void an_earlier_versions_totals_functions_are_made_again()
    {
        if (c().is_sqlite()) QSKIP("SQLite's triggers take no lock");
        // Tells the present functions from the older ones by their source text: only the present
        // ones take the database's lock in shared mode. The three names are those of the insert,
        // delete and apply functions.
        const auto bodies_taking_firm_locks = [&] {
            return c().scalar("SELECT count(*) FROM pg_catalog.pg_proc WHERE proname IN ('cash_book_totals_insert', "
                              "'cash_book_totals_delete', 'cash_book_totals_apply') AND prosrc LIKE "
                              "'%pg_advisory_xact_lock_shared%'")
                .toInt();
        };
        QCOMPARE(bodies_taking_firm_locks(), 3);
        // A row, so that there are totals to be kept. With an empty journal, the comparison after
        // the functions are remade could not show that anything had survived.
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp) VALUES (1, 1, ?, ?, 0)",
                 {QDate(2017, 5, 1), Money(10)});
        const QString body = c().scalar("SELECT prosrc FROM pg_catalog.pg_proc WHERE proname = 'cash_book_totals_insert'")
                                 .toString();
        QString earlier = body;
        // Cuts out two neighbouring lines, the shared lock on the database and the statement after
        // it, and puts the database's exclusive lock in their place. A pattern that no longer fits
        // would change nothing without saying so, and hence the check that the text did change.
        earlier.replace(QRegularExpression("  PERFORM pg_advisory_xact_lock_shared[^\\n]*\\n  PERFORM [^\\n]*\\n"),
                        QString("  PERFORM pg_advisory_xact_lock(%1);\n").arg(db::kNumberTakingLock));
        QVERIFY(earlier != body);
        // The body is placed between $body$ marks, so the quotes inside it need no escaping. The
        // text must not contain that mark itself.
        c().exec("CREATE OR REPLACE FUNCTION cash_book_totals_insert() RETURNS trigger LANGUAGE plpgsql AS $body$" + earlier +
                 "$body$");
        // One function of the three is now the older form. This confirms that the setting up
        // worked before the repair is asked for.
        QCOMPARE(bodies_taking_firm_locks(), 2);
        c().link().reopen();
        schema::ensure_journal_totals(c());
        QCOMPARE(bodies_taking_firm_locks(), 3);
        // Works out the totals from the rows and reports differences. None means that making the
        // functions again left the totals right.
        QVERIFY(schema::rebuild_journal_totals(c()).empty());
        // Removes the row added above. The init method clears only the table of numbers, so the
        // journal has to be tidied here.
        c().exec("DELETE FROM cash_book WHERE fid = 1 AND hd_id = 1");
    }

    // A number the server takes under the lock, written after a text ("Inv No-" and the
    // number), has that text bound as a value, never written into the statement: stored as
    // given, quotes and backslashes included, whatever the session's
    // standard_conforming_strings says of a string written in the statement.
    void a_number_taken_under_the_lock_keeps_its_text_as_given_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("a quote") << "Shiva's Inv No-";
        QTest::newRow("a backslash at its end") << "Inv No\\";
        // With standard_conforming_strings off, a backslash before a quote makes the quote part of
        // the string. A text pasted into a statement would then end at a different place from
        // where it was meant to, and what follows would be read as SQL. Bound as a value, it is
        // plain text.
        QTest::newRow("a quote after a backslash") << "No\\' OR 1=1 --";
    }
    void a_number_taken_under_the_lock_keeps_its_text_as_given()
    {
        if (c().is_sqlite()) QSKIP("the server takes the number only on a server");
        QFETCH(QString, before);
        // The table stays from one data row to the next, and only its rows are cleared, so each
        // row starts again at number 1.
        c().exec("CREATE TABLE IF NOT EXISTS tst_number_texts (fid BIGINT NOT NULL, n BIGINT NOT NULL, prt TEXT)");
        c().exec("DELETE FROM tst_number_texts");
        save_next(c(), 1);   // the connection's first save asks whether the database keeps marks
        // A document reduced to what is tested. The number is asked for in declare_reads, and the
        // other two steps dereference it, so that step has to come first. It is a local struct
        // because no other test needs it.
        struct TextedNumber : document_save::Document {
            db::Connection& c;
            QString before;
            std::optional<db::ProposedNumber> next;
            TextedNumber(db::Connection& on, const QString& text) : c(on), before(text) {}
            QString lock_key() const override { return "tst_number_texts"; }
            void declare_reads(document_save::Ahead& ahead) override
            {
                // Asks for the next number as a proposal, which the server may replace when it
                // takes the lock. The firm is 1, the same as the one handed to document_save::run
                // below.
                next = ahead.proposed_number("SELECT COALESCE(MAX(n), 0) + 1 FROM tst_number_texts WHERE fid = ?", {1});
            }
            std::optional<db::SavedDocument> take_number() override
            {
                // Passes on the proposed number together with whether the server settles it. The
                // save can thus report the number in the end even though it is not known yet at
                // this point.
                return db::SavedDocument{"Number", "tst_number_texts", next->proposed(), 0, next->on_server()};
            }
            void write_rows(document_save::Ahead&) override
            {
                // Neither the number nor the text is a plain value here: both come from the
                // proposal, so the number stored and the number at the end of the text are one and
                // the same.
                c.exec("INSERT INTO tst_number_texts (fid, n, prt) VALUES (?, ?, ?)", {1, next->value(), next->text(before)});
            }
            // True only if the number was taken on the server. Had the save fallen back to a
            // number worked out by the copy, the stored text could be right and the path under
            // test would still not have been used.
            bool result() const { return next && next->on_server(); }
        };
        // Set for the session of the shared connection, which is the one the saves use. In this
        // mode a backslash in an ordinary string literal is an escape character.
        c().exec("SET standard_conforming_strings = off");
        // Puts the setting back even when a check fails and returns early, since the connection is
        // used by whatever test comes next.
        const auto back = qScopeGuard([this] { c().exec("SET standard_conforming_strings = on"); });
        QVERIFY(document_save::run<TextedNumber>(c(), 1, before));
        QVERIFY(document_save::run<TextedNumber>(c(), 1, before));
        // Both saves in one comparison, in the order of their numbers. For the text with the
        // quote, the stored values must be that text with 1 and the same text with 2, without a
        // character added or lost.
        QCOMPARE(c().scalar("SELECT string_agg(prt, '|' ORDER BY n) FROM tst_number_texts").toString(),
                 before + "1|" + before + "2");
    }
};

// Supplies main, with the application object and the command line of QTest. The include after it
// is needed because the class with Q_OBJECT is declared in a source file, so the code that moc
// generates has to be compiled along with it here.
QTEST_MAIN(TstDbNumberLock)
#include "tst_db_number_lock.moc"
