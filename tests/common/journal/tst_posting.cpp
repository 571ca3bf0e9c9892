#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_account_lookups.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>

using seed::d;
using seed::rs;
using posting::Line;
using posting::Posting;
using posting::PostingError;

Q_DECLARE_METATYPE(PostingError::Reason)

// The journal's one writer: what a posting writes, what it refuses, and that a refusal
// or a failure leaves the journal as it was, also inside the caller's transaction.
class TstPosting : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 bank = 0, rent = 0, party = 0, foreign = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& where = "1 = 1", const db::Params& params = {})
    {
        return c().scalar("SELECT COUNT(*) FROM cash_book WHERE " + where, params).toLongLong();
    }
    qint64 vouchers() { return c().scalar("SELECT COUNT(*) FROM qntr_master").toLongLong(); }
    db::Row row(qint64 sr_no) { return *c().first("SELECT * FROM cash_book WHERE sr_no = ?", {sr_no}); }

    // A bill's earlier posting (document key inv_no 77) that a re-save replaces.
    void seed_earlier_bill()
    {
        seed::credit(d(6, 1), party, rs("900"), 0, {{"inv_no", 77}});
        seed::debit(d(6, 1), rent, rs("900"), 0, {{"inv_no", 77}});
    }
    Posting bill_posting()
    {
        Posting p;
        p.date = d(6, 2);
        p.common = {{"inv_no", 77}, {"prt", "Bill 77"}};
        p.lines = {Line::credit(party, rs("1000")), Line::debit(rent, rs("1000"))};
        p.remove.where = {{"inv_no", 77}};
        return p;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"qntr_master"});
        session().current_user_id = 7;
        bank = seed::account("State Bank", 3, 1);
        rent = seed::account("Rent", 3, 9);
        party = seed::account("Ramesh Traders");
        foreign = seed::account("Ramesh Traders", 1, 22, "Hubli", {}, other_fid);
    }

    // The journal's writers work on the books they are given, never on the session's
    // firm and user (here firm fx->fid and user 7).
    void writers_take_firm_and_user_from_their_books_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("posting") << "posting";
        QTest::newRow("opening balance") << "opening balance";
        QTest::newRow("amount revision") << "amount revision";
    }
    void writers_take_firm_and_user_from_their_books()
    {
        QFETCH(QString, writer);
        Books books = session_books().of_firm(other_fid);
        books.user_id = 9;
        const qint64 other_bank = seed::account("Other Bank", 3, 1, "Hubli", {}, other_fid);
        Posting p;
        p.date = d(6, 15);
        p.lines = {Line::credit(other_bank, rs("40")), Line::debit(foreign, rs("40"))};
        qint64 sr = 0;
        QString stamp = "entry_id";
        if (writer == "posting") {
            sr = posting::post(books, p).sr_nos.front();
        } else if (writer == "opening balance") {
            sr = posting::write_opening_balance(books, foreign, rs("25"), posting::Side::credit);
            QCOMPARE(row(sr).date("tr_dt"), books.year_from.addDays(-1));
        } else {
            Books as_posted = books;
            as_posted.user_id = 0;
            sr = posting::post(as_posted, p).sr_nos.front();
            QCOMPARE(journal::revise_amount(books, sr, posting::Side::credit, rs("45")), journal::AmountResult::revised);
            stamp = "edit_id";
        }
        QVERIFY(sr > 0);
        QCOMPARE(row(sr).i64("fid"), other_fid);
        QCOMPARE(row(sr).i64(stamp), 9);
        QCOMPARE(count("fid = ?", {fx->fid}), 0);
    }

    void a_voucher_is_written_as_its_lines()
    {
        Posting p;
        p.date = d(6, 15);
        p.entr_tp = 1;
        p.common = {{"prt", "May rent"}, {"is_multi", 1}};
        p.lines = {Line::credit(bank, rs("1500.25")),
                   Line::debit(rent, rs("1000"), {{"prt", "Shop rent"}, {"chno", "123456"}}),
                   Line::by_sign(party, rs("-500.25"))};
        const posting::Result r = posting::post(session_books().on(c()), p);
        QVERIFY(r.q_id > 0);
        QCOMPARE(vouchers(), 1);
        QCOMPARE(db::to_date(c().scalar("SELECT tr_dt FROM qntr_master WHERE id = ?", {r.q_id})), d(6, 15));
        QCOMPARE(int(r.sr_nos.size()), 3);
        QCOMPARE(count(), 3);
        const db::Row cr = row(r.sr_nos[0]), dr = row(r.sr_nos[1]), sign = row(r.sr_nos[2]);
        QCOMPARE(cr.money("credit"), rs("1500.25"));
        QVERIFY(cr.is_null("debit"));
        QCOMPARE(dr.money("debit"), rs("1000"));
        QVERIFY(dr.is_null("credit"));
        QCOMPARE(sign.money("debit"), rs("500.25"));
        QVERIFY(sign.is_null("credit"));
        for (const db::Row& x : {cr, dr, sign}) {
            QCOMPARE(x.i64("fid"), fx->fid);
            QCOMPARE(x.date("tr_dt"), d(6, 15));
            QCOMPARE(x.i64("entr_tp"), 1);
            QCOMPARE(x.i64("q_id"), r.q_id);
            QCOMPARE(x.i64("entry_id"), 7);
            QCOMPARE(x.i64("is_multi"), 1);
            QVERIFY(x.is_null("edit_id"));
        }
        // A line's own column wins over the common one.
        QCOMPARE(cr.text("prt"), QString("May rent"));
        QCOMPARE(dr.text("prt"), QString("Shop rent"));
        QCOMPARE(dr.text("chno"), QString("123456"));
        QCOMPARE(r.removed, 0);
    }

    void refusals_write_nothing_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("account");
        QTest::addColumn<PostingError::Reason>("reason");
        QTest::addColumn<QString>("text");
        // The second line is the one that is wrong; the first stays a credit of 1000.
        QTest::newRow("zero amount") << 1 << "0" << "rent" << PostingError::Reason::bad_amount << "";
        QTest::newRow("negative amount") << 1 << "-1000" << "rent" << PostingError::Reason::bad_amount << "";
        QTest::newRow("another firm's account") << 1 << "1000" << "foreign" << PostingError::Reason::unknown_account
                                                << "Select Proper Account.";
        QTest::newRow("no such account") << 1 << "1000" << "missing" << PostingError::Reason::unknown_account
                                         << "Select Proper Account.";
        QTest::newRow("no account") << 1 << "1000" << "none" << PostingError::Reason::unknown_account
                                    << "Select Proper Account.";
        QTest::newRow("unbalanced") << -1 << "999.99" << "rent" << PostingError::Reason::unbalanced
                                    << "Debit And Credit Totals Do Not Match.";
    }
    void refusals_write_nothing()
    {
        QFETCH(int, line);
        QFETCH(QString, amount);
        QFETCH(QString, account);
        QFETCH(PostingError::Reason, reason);
        QFETCH(QString, text);
        seed_earlier_bill();
        Posting p = bill_posting();
        p.lines[1].amount = Money::from_text(amount);
        p.lines[1].hd_id = account == "rent" ? rent : account == "foreign" ? foreign : account == "missing" ? 999999 : 0;
        const qint64 before = vouchers();
        // Inside the caller's transaction: the caller may still commit what it did.
        db::Transaction tx(c(), {"cash_book"});
        seed::credit(d(6, 3), party, rs("1"), 1);
        try {
            posting::post(session_books().on(c()), p);
            QFAIL("the posting was not refused");
        } catch (const PostingError& e) {
            QCOMPARE(e.reason(), reason);
            QCOMPARE(e.line(), line);
            if (!text.isEmpty()) QCOMPARE(e.text(), text);
        }
        tx.commit();
        QCOMPARE(count("inv_no = 77"), 2);
        QCOMPARE(count("inv_no = 77 AND tr_dt = ?", {d(6, 1)}), 2);
        QCOMPARE(count("tr_dt = ?", {d(6, 3)}), 1);
        QCOMPARE(vouchers(), before);
    }

    void replaces_a_documents_earlier_rows()
    {
        seed_earlier_bill();
        seed::credit(d(6, 1), party, rs("5"), 0, {{"inv_no", 77}}, other_fid);
        const posting::Result r = posting::post(session_books().on(c()), bill_posting());
        QCOMPARE(r.removed, 2);
        QCOMPARE(count("inv_no = 77 AND fid = ?", {fx->fid}), 2);
        QCOMPARE(count("inv_no = 77 AND fid = ? AND q_id = ?", {fx->fid, r.q_id}), 2);
        // Another firm's rows of the same number are not the same document.
        QCOMPARE(count("inv_no = 77 AND fid = ?", {other_fid}), 1);
        // A removal by voucher id, within a date range and by NULL columns.
        Posting again = bill_posting();
        again.remove = {};
        again.remove.q_id = r.q_id;
        again.remove.where = {{"inv_no", 78}, {"tp", db::Param()}};
        again.remove.from = d(6, 2);
        again.remove.to = d(6, 2);
        seed::credit(d(6, 2), party, rs("3"), 0, {{"inv_no", 78}});
        seed::credit(d(6, 5), party, rs("3"), 0, {{"inv_no", 78}});
        seed::credit(d(6, 2), party, rs("3"), 0, {{"inv_no", 78}, {"tp", 6}});
        QCOMPARE(posting::post(session_books().on(c()), again).removed, 3);
        QCOMPARE(count("inv_no = 78"), 2);
    }

    // Replacing rows by postings writes only the difference and leaves the journal as
    // deleting the rows and posting afresh would, sr_no aside: an earlier row stays (in the
    // new voucher, stamped with the new user) only when it equals a new row in every other
    // column, also one the new rows leave empty.
    void replace_leaves_the_rows_of_delete_and_post_data()
    {
        QTest::addColumn<QString>("earlier");  // how the earlier rows differ from the new ones
        QTest::addColumn<int>("vouchers");     // postings of two lines, a voucher each
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<qint64>("written");

        QTest::newRow("the same figures") << "same" << 3 << 6LL << 0LL;
        QTest::newRow("a cheque number on one earlier row") << "cheque" << 3 << 5LL << 1LL;
        QTest::newRow("one amount differs") << "amount" << 3 << 4LL << 2LL;
        QTest::newRow("a posting more than before") << "fewer" << 3 << 4LL << 2LL;
        QTest::newRow("many vouchers kept") << "same" << 400 << 800LL << 0LL;
        QTest::newRow("many vouchers written") << "none" << 400 << 0LL << 800LL;
    }
    void replace_leaves_the_rows_of_delete_and_post()
    {
        QFETCH(QString, earlier);
        QFETCH(int, vouchers);
        QFETCH(qint64, kept);
        QFETCH(qint64, written);
        const auto rent_posting = [&](int i, Money amount) {
            Posting p;
            p.date = d(6, 1).addDays(i % 30);
            p.common = {{"prt", QString("Rent %1").arg(i)}, {"p_bl_no", 500 + i}};
            p.lines = {Line::credit(bank, amount), Line::debit(rent, amount)};
            return p;
        };
        std::vector<qint64> existing;
        session().current_user_id = 5;
        for (int i = 0; i < vouchers; ++i) {
            if (earlier == "none" || (earlier == "fewer" && i == vouchers - 1)) continue;
            const posting::Result r = posting::post(session_books().on(c()), rent_posting(i, rs("100") + Money(i)));
            existing.insert(existing.end(), r.sr_nos.begin(), r.sr_nos.end());
        }
        if (earlier == "cheque") c().exec("UPDATE cash_book SET chno = ? WHERE sr_no = ?", {"123456", existing[1]});
        // A row that is not replaced stays as it is, though its figures are a new row's.
        seed::credit(d(6, 1), bank, rs("100"), 0, {{"prt", "Rent 0"}, {"p_bl_no", 500}});

        session().current_user_id = 7;
        std::vector<Posting> postings;
        for (int i = 0; i < vouchers; ++i) {
            Posting p = rent_posting(i, rs("100") + Money(i) + (earlier == "amount" && i == 1 ? Money(1) : Money()));
            p.voucher = posting::VoucherId::given;
            p.q_id = c().insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate::currentDate()}, "id");
            postings.push_back(p);
        }
        const auto journal = [&] {
            QStringList out;
            for (const db::Row& r : c().query("SELECT * FROM cash_book")) {
                QStringList values;
                for (const QString& n : r.names())
                    if (n.compare("sr_no", Qt::CaseInsensitive) != 0)
                        values << n + "=" + (r.is_null(n) ? QString("NULL") : r.value(n).toString());
                out << values.join(' ');
            }
            out.sort();
            return out;
        };
        QStringList expected;
        {
            db::Transaction tx(c());
            for (const qint64 sr_no : existing) c().exec("DELETE FROM cash_book WHERE sr_no = ?", {sr_no});
            for (const Posting& p : postings) posting::post(session_books().on(c()), p);
            expected = journal();
            tx.rollback();
        }
        const qint64 last_row = c().scalar("SELECT MAX(sr_no) FROM cash_book").toLongLong();
        const posting::Replaced r = posting::replace(session_books().on(c()), existing, postings);
        QCOMPARE(journal(), expected);
        QCOMPARE(r.kept, kept);
        QCOMPARE(r.restamped, kept);
        QCOMPARE(r.removed, qint64(existing.size()) - kept);
        QCOMPARE(r.written, written);
        QCOMPARE(count("sr_no > ?", {last_row}), written);
    }

    void a_removal_must_name_its_rows()
    {
        seed_earlier_bill();
        Posting p = bill_posting();
        p.remove = {};
        p.remove.from = d(4, 1);  // a date range alone names no rows
        QVERIFY(p.remove.empty());
        posting::post(session_books().on(c()), p);
        QCOMPARE(count("inv_no = 77"), 4);
        Posting bad = bill_posting();
        bad.remove.where = {{"inv_no; DELETE FROM cash_book", 1}};
        try {
            posting::post(session_books().on(c()), bad);
            QFAIL("a column name that is no name was taken");
        } catch (const PostingError& e) {
            QCOMPARE(e.reason(), PostingError::Reason::bad_removal);
        }
        QCOMPARE(count("inv_no = 77"), 4);
    }

    void service_columns_are_refused()
    {
        for (const char* name : {"fid", "hd_id", "credit", "debit", "Q_ID", "tr_dt", "entr_tp", "sr_no"}) {
            Posting p = bill_posting();
            p.lines[0].columns = {{name, 1}};
            try {
                posting::post(session_books().on(c()), p);
                QFAIL(name);
            } catch (const PostingError& e) {
                QCOMPARE(e.reason(), PostingError::Reason::bad_column);
            }
        }
        QCOMPARE(count(), 0);
    }

    void cash_rows_stand_alone()
    {
        // A bill's one-row cash receipt, replacing its earlier receipt whatever the date.
        seed::credit(d(5, 1), party, rs("250"), 1, {{"inv_no", 12}});
        Posting p;
        p.date = d(6, 20);
        p.entr_tp = 1;
        p.voucher = posting::VoucherId::none;
        p.balance = posting::Balance::single_sided_cash;
        p.common = {{"inv_no", 12}, {"prt", "Cash Received"}};
        p.lines = {Line::credit(party, rs("300"))};
        p.remove.where = {{"inv_no", 12}, {"entr_tp", 1}};
        const posting::Result r = posting::post(session_books().on(c()), p);
        QCOMPARE(r.q_id, 0);
        QCOMPARE(r.removed, 1);
        QCOMPARE(vouchers(), 0);
        const db::Row x = row(r.sr_nos.front());
        QVERIFY(x.is_null("q_id"));
        QCOMPARE(x.money("credit"), rs("300"));
        QVERIFY(x.is_null("debit"));
        QCOMPARE(count(), 1);
        // Without the declaration the same single row is unbalanced.
        p.balance = posting::Balance::checked;
        QVERIFY_THROWS_EXCEPTION(PostingError, posting::post(session_books().on(c()), p));
    }

    void zero_lines_may_be_left_out()
    {
        Posting p;
        p.date = d(7, 1);
        p.skip_zero_lines = true;
        p.lines = {Line::credit(party, rs("118")), Line::debit(rent, rs("100")), Line::debit(bank, Money()),
                   Line::debit(bank, rs("18"))};
        const posting::Result r = posting::post(session_books().on(c()), p);
        QCOMPARE(count(), 3);
        QCOMPARE(r.sr_nos[2], 0);
        QVERIFY(r.sr_nos[3] > 0);
        // Still no negative line, and nothing at all takes no voucher id.
        p.lines[2].amount = rs("-1");
        QVERIFY_THROWS_EXCEPTION(PostingError, posting::post(session_books().on(c()), p));
        const qint64 before = vouchers();
        Posting nothing;
        nothing.date = d(7, 1);
        nothing.skip_zero_lines = true;
        nothing.lines = {Line::credit(party, Money())};
        QCOMPARE(posting::post(session_books().on(c()), nothing).q_id, 0);
        QCOMPARE(vouchers(), before);
    }

    void a_given_voucher_id_is_kept()
    {
        Posting first;
        first.date = d(8, 1);
        first.lines = {Line::credit(party, rs("50000")), Line::debit(rent, rs("50000"))};
        const qint64 q_id = posting::post(session_books().on(c()), first).q_id;
        Posting tds;
        tds.date = d(8, 1);
        tds.voucher = posting::VoucherId::given;
        tds.q_id = q_id;
        tds.common = {{"prt", "TDS Deducted"}, {"is_ginning_tds", 1}};
        tds.lines = {Line::credit(bank, rs("1000")), Line::debit(party, rs("1000"))};
        QCOMPARE(posting::post(session_books().on(c()), tds).q_id, q_id);
        QCOMPARE(count("q_id = ?", {q_id}), 4);
        QCOMPARE(vouchers(), 1);
        tds.q_id = 0;
        QVERIFY_THROWS_EXCEPTION(PostingError, posting::post(session_books().on(c()), tds));
    }

    // A posting sent ahead within the caller's transaction writes the rows one waited for
    // writes, keyed from the journal's sequence in line order; on a server it waits for
    // nothing itself, and its failure is told by the transaction's next wait, leaving nothing.
    void a_posting_sent_ahead_writes_the_rows_of_one_waited_for()
    {
        const auto voucher = [&](qint64 q_id, bool ahead) {
            Posting p;
            p.date = d(7, 1);
            p.voucher = posting::VoucherId::given;
            p.q_id = q_id;
            p.common = {{"prt", "TDS for Commission"}, {"is_commission_tds", 1}};
            p.lines = {Line::credit(bank, rs("1000")), Line::debit(party, rs("600.5"), {{"prt", "Own"}}),
                       Line::debit(rent, rs("399.5"))};
            p.sent_ahead = ahead;
            return p;
        };
        {
            db::Transaction tx(c(), {"cash_book"});
            read_heads_ahead(c(), fx->fid, {}, {bank, party, rent});
            const posting::Result waited = posting::post(session_books().on(c()), voucher(41, false));
            QCOMPARE(int(waited.sr_nos.size()), 3);
            const quint64 trips = c().link().round_trips();
            const posting::Result ahead = posting::post(session_books().on(c()), voucher(42, true));
            QCOMPARE(ahead.q_id, qint64(42));
            if (!c().is_sqlite()) QCOMPARE(c().link().round_trips(), trips);
            tx.commit();
        }
        const db::Rows first = c().query("SELECT * FROM cash_book WHERE q_id = 41 ORDER BY sr_no");
        const db::Rows second = c().query("SELECT * FROM cash_book WHERE q_id = 42 ORDER BY sr_no");
        QCOMPARE(int(first.size()), 3);
        QCOMPARE(int(second.size()), 3);
        for (size_t i = 0; i < 3; ++i) {
            if (i > 0) QVERIFY(second[i].i64("sr_no") > second[i - 1].i64("sr_no"));
            QVERIFY(second[i].i64("sr_no") > first[2].i64("sr_no"));
            for (int col = 0; col < first[i].size(); ++col) {
                const QString name = first[i].names()[size_t(col)];
                if (name.compare("sr_no", Qt::CaseInsensitive) == 0 || name.compare("q_id", Qt::CaseInsensitive) == 0)
                    continue;
                QVERIFY2(first[i].value(name) == second[i].value(name), qPrintable(name));
            }
        }

        Posting bad = voucher(43, true);
        bad.lines[1].columns = {{"no_such_column", 1}};
        QString told;
        try {
            db::Transaction tx(c(), {"cash_book"});
            posting::post(session_books().on(c()), bad);
            tx.commit();
        } catch (const db::Error& e) {
            told = e.text();
        }
        QVERIFY2(told.contains("no_such_column"), qPrintable(told));
        QCOMPARE(count("q_id = 43"), 0);
    }

    void a_failure_after_the_first_row_leaves_nothing()
    {
        seed_earlier_bill();
        Posting p = bill_posting();
        // The second row names a column the journal does not have: the database refuses it
        // after the removal, the voucher id and the first row were written.
        p.lines[1].columns = {{"no_such_column", 1}};
        const qint64 before = vouchers();
        QVERIFY_THROWS_EXCEPTION(db::Error, posting::post(session_books().on(c()), p));
        QCOMPARE(count(), 2);
        QCOMPARE(count("inv_no = 77 AND tr_dt = ?", {d(6, 1)}), 2);
        QCOMPARE(vouchers(), before);

        // Joined to the caller's transaction, the caller's own step goes back too.
        {
            db::Transaction tx(c(), {"cash_book"});
            c().exec("DELETE FROM cash_book WHERE inv_no = 77");
            try {
                posting::post(session_books().on(c()), p);
                QFAIL("the posting did not fail");
            } catch (const db::Error&) {
            }
        }
        QCOMPARE(count("inv_no = 77"), 2);
    }

    void the_cash_account_keeps_no_rows()
    {
        const qint64 cash = seed::account("Cash Account", 3, 24);
        const qint64 other_cash = seed::account("Cash Account", 3, 24, "Hubli", {}, other_fid);
        Posting p;
        p.date = d(9, 1);
        p.lines = {Line::credit(cash, rs("500")), Line::debit(rent, rs("500"))};
        const qint64 q1 = posting::post(session_books().on(c()), p).q_id;
        p.lines = {Line::credit(bank, rs("80")), Line::debit(party, rs("80"))};
        const qint64 q2 = posting::post(session_books().on(c()), p).q_id;
        seed::credit(d(9, 2), other_cash, rs("5"), 1, {}, other_fid);
        QCOMPARE(posting::clean_cash_account(c(), fx->fid), 1);
        QCOMPARE(count("hd_id = ?", {cash}), 0);
        QCOMPARE(count("hd_id = ? AND q_id IS NULL", {rent}), 1);
        QCOMPARE(count("q_id = ?", {q2}), 2);
        Q_UNUSED(q1);
        // Another firm's cash rows are its own business.
        QCOMPARE(count("hd_id = ?", {other_cash}), 1);
        // A firm without the account loses nothing.
        c().exec("DELETE FROM head_master WHERE hd_id = ?", {cash});
        QCOMPARE(posting::clean_cash_account(c(), fx->fid), 0);
        QCOMPARE(count("fid = ?", {fx->fid}), 3);
    }

    void opening_balances_are_replaced()
    {
        const qint64 first = posting::write_opening_balance(session_books().on(c()), party, rs("5000"), posting::Side::debit);
        const db::Row x = row(first);
        QCOMPARE(x.date("tr_dt"), QDate(2017, 3, 31));
        QCOMPARE(x.money("debit"), rs("5000"));
        QVERIFY(x.is_null("credit"));
        QCOMPARE(x.text("prt"), QString("Opening Balance"));
        QCOMPARE(x.i64("entr_tp"), 10);
        QCOMPARE(x.i64("new_entry"), 1);
        QCOMPARE(x.i64("entry_id"), 7);
        QVERIFY(x.is_null("q_id"));
        // Another date's balance of the account and another account's stay.
        seed::credit(d(4, 1), party, rs("10"), 10);
        posting::write_opening_balance(session_books().on(c()), rent, rs("20"), posting::Side::credit);
        const qint64 second = posting::write_opening_balance(session_books().on(c()), party, rs("3000"), posting::Side::credit);
        QCOMPARE(count("hd_id = ? AND entr_tp = 10", {party}), 2);
        QCOMPARE(row(second).money("credit"), rs("3000"));
        QVERIFY(row(second).is_null("debit"));
        // 0 clears the balance.
        QCOMPARE(posting::write_opening_balance(session_books().on(c()), party, Money(), posting::Side::credit), 0);
        QCOMPARE(count("hd_id = ? AND tr_dt = ?", {party, QDate(2017, 3, 31)}), 0);
        QCOMPARE(count("hd_id = ?", {rent}), 1);
        QVERIFY_THROWS_EXCEPTION(PostingError, posting::write_opening_balance(session_books().on(c()), foreign, Money(1), posting::Side::credit));
        QVERIFY_THROWS_EXCEPTION(PostingError, posting::write_opening_balance(session_books().on(c()), party, rs("-1"), posting::Side::credit));
        QCOMPARE(count("hd_id = ?", {foreign}), 0);
    }
};

QTEST_MAIN(TstPosting)
#include "tst_posting.moc"
