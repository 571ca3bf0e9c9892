#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_account_day_totals.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/workstations.h"
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <map>

using seed::d;
using seed::rs;
using posting::Line;
using posting::Posting;
namespace jt = journal_totals;

// The journal totals against the journal they cache: every writer keeps them equal to
// the journal grouped afresh, the sums read through them equal the journal's own sums,
// an older database builds them once, and two copies posting together on one server
// neither deadlock nor leave them wrong.
class TstJournalTotals : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    std::vector<qint64> heads;  // accounts of the fixture's firm
    qint64 other_head = 0;      // an account of the other firm

    db::Connection& c() { return fx->db(); }

    // The totals as stored, and the journal grouped here by year and month (not through
    // the code under test), one text a row.
    QStringList stored()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM cash_book_totals ORDER BY fid, hd_id, mon, entr_tp, doc_kinds"))
            out << QString("%1/%2/%3/%4/%10: %5 %6 %7 %8 %9")
                       .arg(r.i64("fid")).arg(r.i64("hd_id")).arg(r.date("mon").toString("yyyy-MM"))
                       .arg(r.i64("entr_tp")).arg(r.money("credit").to_string(4), r.money("debit").to_string(4))
                       .arg(r.i64("credit_rows")).arg(r.i64("debit_rows")).arg(r.i64("row_count"))
                       .arg(r.i64("doc_kinds"));
        return out;
    }
    // The year totals as stored, and the journal grouped here by financial year (from 1 April).
    QStringList stored_years()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM cash_book_year_totals ORDER BY fid, hd_id, fy, entr_tp, doc_kinds"))
            out << QString("%1/%2/%3/%4/%10: %5 %6 %7 %8 %9")
                       .arg(r.i64("fid")).arg(r.i64("hd_id")).arg(r.date("fy").toString("yyyy-MM-dd"))
                       .arg(r.i64("entr_tp")).arg(r.money("credit").to_string(4), r.money("debit").to_string(4))
                       .arg(r.i64("credit_rows")).arg(r.i64("debit_rows")).arg(r.i64("row_count"))
                       .arg(r.i64("doc_kinds"));
        return out;
    }
    QStringList grouped_journal_years()
    {
        const QString fy = "(" + db::year_of(c(), "tr_dt") + " - CASE WHEN " + db::month_of(c(), "tr_dt") + " < 4 THEN 1 ELSE 0 END)";
        QStringList out;
        for (const db::Row& r : c().query(
                 "SELECT fid, hd_id, " + fy + " AS y, COALESCE(entr_tp, -1) AS tp, " + kinds_sql() +
                 " AS kinds, COALESCE(SUM(credit), 0) AS cr, COALESCE(SUM(debit), 0) AS dr, COUNT(credit) AS nc, "
                 "COUNT(debit) AS nd, COUNT(*) AS n FROM cash_book "
                 "WHERE fid IS NOT NULL AND hd_id IS NOT NULL AND tr_dt IS NOT NULL "
                 "GROUP BY fid, hd_id, " + fy + ", COALESCE(entr_tp, -1), " + kinds_sql() +
                 " ORDER BY fid, hd_id, y, tp, kinds"))
            out << QString("%1/%2/%3/%4/%10: %5 %6 %7 %8 %9")
                       .arg(r.i64("fid")).arg(r.i64("hd_id")).arg(QDate(int(r.i64("y")), 4, 1).toString("yyyy-MM-dd"))
                       .arg(r.i64("tp")).arg(r.money("cr").to_string(4), r.money("dr").to_string(4))
                       .arg(r.i64("nc")).arg(r.i64("nd")).arg(r.i64("n")).arg(r.i64("kinds"));
        return out;
    }

    // The document kinds written out here rather than taken from the code under test.
    static QString kinds_sql()
    {
        return "(CASE WHEN p_bl_no IS NULL THEN 0 ELSE 1 END + CASE WHEN inv_no IS NULL THEN 0 ELSE 2 END + "
               "CASE WHEN sr_inv_no IS NULL THEN 0 ELSE 4 END + CASE WHEN production_dc_no IS NULL THEN 0 ELSE 8 END + "
               "CASE WHEN prcs IS NULL THEN 0 ELSE 16 END + CASE WHEN gng IS NULL THEN 0 ELSE 32 END + "
               "CASE WHEN stk_trns IS NULL THEN 0 ELSE 64 END + CASE WHEN pca_sales IS NULL THEN 0 ELSE 128 END + "
               "CASE WHEN prch_ret IS NULL THEN 0 ELSE 256 END)";
    }
    QStringList grouped_journal()
    {
        const QString y = db::year_of(c(), "tr_dt"), m = db::month_of(c(), "tr_dt");
        QStringList out;
        for (const db::Row& r : c().query(
                 "SELECT fid, hd_id, " + y + " AS y, " + m + " AS m, COALESCE(entr_tp, -1) AS tp, " + kinds_sql() +
                 " AS kinds, COALESCE(SUM(credit), 0) AS cr, COALESCE(SUM(debit), 0) AS dr, COUNT(credit) AS nc, "
                 "COUNT(debit) AS nd, COUNT(*) AS n FROM cash_book "
                 "WHERE fid IS NOT NULL AND hd_id IS NOT NULL AND tr_dt IS NOT NULL "
                 "GROUP BY fid, hd_id, " + y + ", " + m + ", COALESCE(entr_tp, -1), " + kinds_sql() +
                 " ORDER BY fid, hd_id, y, m, tp, kinds"))
            out << QString("%1/%2/%3/%4/%10: %5 %6 %7 %8 %9")
                       .arg(r.i64("fid")).arg(r.i64("hd_id"))
                       .arg(QDate(int(r.i64("y")), int(r.i64("m")), 1).toString("yyyy-MM"))
                       .arg(r.i64("tp")).arg(r.money("cr").to_string(4), r.money("dr").to_string(4))
                       .arg(r.i64("nc")).arg(r.i64("nd")).arg(r.i64("n")).arg(r.i64("kinds"));
        return out;
    }

    // The firm's day totals as stored, and the journal grouped here by firm and day.
    QStringList stored_firm_days()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM cash_book_firm_day_totals ORDER BY fid, dt, entr_tp, doc_kinds"))
            out << QString("%1/%2/%3/%4: %5 %6 %7 %8 %9")
                       .arg(r.i64("fid")).arg(r.date("dt").toString(Qt::ISODate)).arg(r.i64("entr_tp"))
                       .arg(r.i64("doc_kinds")).arg(r.money("credit").to_string(4), r.money("debit").to_string(4))
                       .arg(r.i64("credit_rows")).arg(r.i64("debit_rows")).arg(r.i64("row_count"));
        return out;
    }
    QStringList journal_firm_days()
    {
        QStringList out;
        for (const db::Row& r : c().query(
                 "SELECT fid, tr_dt, COALESCE(entr_tp, -1) AS tp, " + kinds_sql() +
                 " AS kinds, COALESCE(SUM(credit), 0) AS cr, COALESCE(SUM(debit), 0) AS dr, COUNT(credit) AS nc, "
                 "COUNT(debit) AS nd, COUNT(*) AS n FROM cash_book "
                 "WHERE fid IS NOT NULL AND hd_id IS NOT NULL AND tr_dt IS NOT NULL "
                 "GROUP BY fid, tr_dt, COALESCE(entr_tp, -1), " + kinds_sql() + " ORDER BY fid, tr_dt, tp, kinds"))
            out << QString("%1/%2/%3/%4: %5 %6 %7 %8 %9")
                       .arg(r.i64("fid")).arg(r.date("tr_dt").toString(Qt::ISODate)).arg(r.i64("tp"))
                       .arg(r.i64("kinds")).arg(r.money("cr").to_string(4), r.money("dr").to_string(4))
                       .arg(r.i64("nc")).arg(r.i64("nd")).arg(r.i64("n"));
        return out;
    }

    // The journal's own sums of a selection, for comparison with what the totals give.
    // A selection's firm, dates, account and entry types as a condition on cash_book.
    static QString journal_rows_of(const jt::Selection& s, db::Params& p)
    {
        QString where = "fid = ?";
        p.push_back(s.fid);
        if (s.nothing) where += " AND 1 = 0";
        if (s.from.isValid()) { where += " AND tr_dt >= ?"; p.push_back(s.from); }
        if (s.to.isValid()) { where += " AND tr_dt <= ?"; p.push_back(s.to); }
        if (s.hd_id) { where += " AND hd_id = ?"; p.push_back(*s.hd_id); }
        if (!s.accounts.sql.isEmpty()) {
            where += " AND hd_id IN (" + s.accounts.sql + ")";
            p.insert(p.end(), s.accounts.params.begin(), s.accounts.params.end());
        }
        if (s.types.kind != jt::EntryTypes::Kind::every) {
            where += s.types.kind == jt::EntryTypes::Kind::only ? " AND entr_tp = ?" : " AND entr_tp <> ?";
            p.push_back(s.types.type);
        }
        return where;
    }
    QString journal_sums(const jt::Selection& s, bool by_account)
    {
        db::Params p;
        QString where = journal_rows_of(s, p);
        const std::pair<int, const char*> documents[] = {{jt::doc::purchase_bill, "p_bl_no"},
                                                         {jt::doc::sale_invoice, "inv_no"},
                                                         {jt::doc::stock_transfer, "stk_trns"}};
        for (const auto& [bit, column] : documents) {
            if (s.documents.all_of & bit) where += QString(" AND %1 IS NOT NULL").arg(column);
            if (s.documents.none_of & bit) where += QString(" AND %1 IS NULL").arg(column);
        }
        // Rows without an account or a date are in no total (see the schema).
        where += " AND hd_id IS NOT NULL AND tr_dt IS NOT NULL";
        const QString sql = by_account ? "SELECT hd_id, SUM(credit) AS credit, SUM(debit) AS debit, COUNT(*) AS n "
                                         "FROM cash_book WHERE " + where + " GROUP BY hd_id ORDER BY hd_id"
                                       : "SELECT SUM(credit) AS credit, SUM(debit) AS debit, COUNT(*) AS n "
                                         "FROM cash_book WHERE " + where;
        return sums_text(c().query(sql, p), by_account);
    }
    QString totals_sums(const jt::Selection& s, bool by_account)
    {
        if (!by_account && !s.hd_id) {
            // The same figures summed from their documents' sums.
            jt::Selection every_document = s;
            every_document.documents = {};
            const jt::Sums x = jt::sums_of(jt::sums_by_documents(c(), every_document), s.documents);
            const jt::Sums y = jt::sums(c(), s);
            if (x.credit != y.credit || x.debit != y.debit || x.rows != y.rows) return "by documents differ";
        }
        if (by_account) {
            const jt::Query q = jt::by_account(s);
            return sums_text(c().query("SELECT * FROM (" + q.sql + ") s ORDER BY hd_id", q.params), true);
        }
        const jt::Sums x = jt::sums(c(), s);
        return QString("%1 %2 %3").arg(x.credit ? x.credit->to_string(4) : "null", x.debit ? x.debit->to_string(4) : "null")
            .arg(x.rows);
    }
    // Each account's rows, its sums before `from` and from `from` to `to`, as the trial
    // balance reads them in one go, and as the journal's own rows give them.
    QString around_from_totals(const QDate& from, const QDate& to)
    {
        const jt::Query q = jt::by_account_around(fx->fid, from, to);
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM (" + q.sql + ") s ORDER BY hd_id", q.params))
            out << QString("%1: %2 %3 %4 %5 %6").arg(r.i64("hd_id")).arg(r.i64("n"))
                       .arg(r.money("ob_credit").to_string(4), r.money("ob_debit").to_string(4),
                            r.money("credit").to_string(4), r.money("debit").to_string(4));
        return out.join("; ");
    }
    QString around_from_journal(const QDate& from, const QDate& to)
    {
        const QString period = from.isValid() && to.isValid() ? "tr_dt >= ? AND tr_dt <= ?" : "1 = 0";
        db::Params p{from, from};
        if (from.isValid() && to.isValid()) p.insert(p.end(), {from, to, from, to});
        p.push_back(fx->fid);
        QStringList out;
        for (const db::Row& r : c().query(
                 "SELECT hd_id, COUNT(*) AS n, SUM(CASE WHEN tr_dt < ? THEN credit END) AS ob_credit, "
                 "SUM(CASE WHEN tr_dt < ? THEN debit END) AS ob_debit, SUM(CASE WHEN " + period +
                     " THEN credit END) AS credit, SUM(CASE WHEN " + period + " THEN debit END) AS debit "
                     "FROM cash_book WHERE fid = ? AND hd_id IS NOT NULL AND tr_dt IS NOT NULL GROUP BY hd_id "
                     "ORDER BY hd_id",
                 p))
            out << QString("%1: %2 %3 %4 %5 %6").arg(r.i64("hd_id")).arg(r.i64("n"))
                       .arg(r.money("ob_credit").to_string(4), r.money("ob_debit").to_string(4),
                            r.money("credit").to_string(4), r.money("debit").to_string(4));
        return out.join("; ");
    }
    // The sums month by month, with the rows of each side: the journal's, grouped here, and
    // the totals'.
    QString journal_month_sums(const jt::Selection& s)
    {
        db::Params p;
        const QString where = journal_rows_of(s, p) + " AND hd_id IS NOT NULL AND tr_dt IS NOT NULL";
        std::map<QDate, jt::Sums> months;
        for (const db::Row& r : c().query("SELECT tr_dt, credit, debit FROM cash_book WHERE " + where, p)) {
            jt::Sums& m = months[QDate(r.date("tr_dt").year(), r.date("tr_dt").month(), 1)];
            if (!r.is_null("credit")) {
                m.credit = m.credit.value_or(Money()) + r.money("credit");
                ++m.credit_rows;
            }
            if (!r.is_null("debit")) {
                m.debit = m.debit.value_or(Money()) + r.money("debit");
                ++m.debit_rows;
            }
            ++m.rows;
        }
        return month_sums_text(std::vector<std::pair<QDate, jt::Sums>>(months.begin(), months.end()));
    }
    static QString month_sums_text(const std::vector<std::pair<QDate, jt::Sums>>& months)
    {
        QStringList out;
        for (const auto& [month, x] : months)
            out << QString("%1: %2 %3 %4 %5 %6")
                       .arg(month.toString("yyyy-MM-dd"), x.credit ? x.credit->to_string(4) : "null",
                            x.debit ? x.debit->to_string(4) : "null")
                       .arg(x.rows)
                       .arg(x.credit_rows)
                       .arg(x.debit_rows);
        return out.join("; ");
    }
    static QString sums_text(const db::Rows& rows, bool by_account)
    {
        QStringList out;
        for (const db::Row& r : rows) {
            const QString cr = r.is_null("credit") ? "null" : r.money("credit").to_string(4);
            const QString dr = r.is_null("debit") ? "null" : r.money("debit").to_string(4);
            out << (by_account ? QString::number(r.i64("hd_id")) + ": " : QString()) + cr + " " + dr + " " +
                       QString::number(r.i64("n"));
        }
        return out.join("; ");
    }

    // A selection's sums, by account and (without documents) by month, through the totals
    // and from the journal's own rows.
    void read_as_the_journal(const jt::Selection& s)
    {
        QCOMPARE(totals_sums(s, false), journal_sums(s, false));
        QCOMPARE(totals_sums(s, true), journal_sums(s, true));
        if (s.documents.all_of == 0 && s.documents.none_of == 0)
            QCOMPARE(month_sums_text(jt::sums_by_month(c(), s)), journal_month_sums(s));
    }

    void check_totals(const QString& step)
    {
        const QStringList s = stored(), j = grouped_journal();
        if (s != j) qWarning("%s\nstored:  %s\njournal: %s", qPrintable(step), qPrintable(s.join(" | ")),
                             qPrintable(j.join(" | ")));
        QCOMPARE(s, j);
        const QStringList sy = stored_years(), jy = grouped_journal_years();
        if (sy != jy) qWarning("%s, by year\nstored:  %s\njournal: %s", qPrintable(step), qPrintable(sy.join(" | ")),
                               qPrintable(jy.join(" | ")));
        QCOMPARE(sy, jy);
        const QStringList fs = stored_firm_days(), fj = journal_firm_days();
        if (fs != fj) qWarning("%s (the firm's days)\nstored:  %s\njournal: %s", qPrintable(step),
                               qPrintable(fs.join(" | ")), qPrintable(fj.join(" | ")));
        QCOMPARE(fs, fj);
    }

    // Each account's totals as stored, and the journal's rows summed by account here.
    QString stored_accounts()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM cash_book_account_totals ORDER BY fid, hd_id"))
            out << QString("%1/%2: %3 %4 %5 %6 %7").arg(r.i64("fid")).arg(r.i64("hd_id"))
                       .arg(r.money("credit").to_string(4), r.money("debit").to_string(4))
                       .arg(r.i64("credit_rows")).arg(r.i64("debit_rows")).arg(r.i64("row_count"));
        return out.join("; ");
    }
    // Each account's rows from `from` to `to`, as the ledger counts its pages by them, read
    // with the trial balance's figures and from the journal.
    QString period_rows_from_totals(const QDate& from, const QDate& to)
    {
        const jt::Query q = jt::by_account_around(fx->fid, from, to);
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM (" + q.sql + ") s WHERE period_rows <> 0 ORDER BY hd_id", q.params))
            out << QString("%1: %2").arg(r.i64("hd_id")).arg(r.i64("period_rows"));
        return out.join("; ");
    }
    QString period_rows_from_journal(const QDate& from, const QDate& to)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT hd_id, COUNT(*) AS n FROM cash_book WHERE fid = ? AND hd_id IS NOT NULL "
                                          "AND tr_dt >= ? AND tr_dt <= ? GROUP BY hd_id ORDER BY hd_id",
                                          {fx->fid, from, to}))
            out << QString("%1: %2").arg(r.i64("hd_id")).arg(r.i64("n"));
        return out.join("; ");
    }
    QString journal_accounts()
    {
        QStringList out;
        for (const db::Row& r : c().query(
                 "SELECT fid, hd_id, COALESCE(SUM(credit), 0) AS cr, COALESCE(SUM(debit), 0) AS dr, COUNT(credit) AS nc, "
                 "COUNT(debit) AS nd, COUNT(*) AS n FROM cash_book WHERE fid IS NOT NULL AND hd_id IS NOT NULL AND "
                 "tr_dt IS NOT NULL GROUP BY fid, hd_id ORDER BY fid, hd_id"))
            out << QString("%1/%2: %3 %4 %5 %6 %7").arg(r.i64("fid")).arg(r.i64("hd_id"))
                       .arg(r.money("cr").to_string(4), r.money("dr").to_string(4))
                       .arg(r.i64("nc")).arg(r.i64("nd")).arg(r.i64("n"));
        return out.join("; ");
    }

    qint64 some_row(QRandomGenerator& rng)
    {
        const db::Rows rows = c().query("SELECT sr_no FROM cash_book WHERE fid = ? ORDER BY sr_no", {fx->fid});
        return rows.empty() ? 0 : rows[size_t(rng.bounded(int(rows.size())))].i64("sr_no");
    }
    // Days around month ends, the year's first and last and its opening day, and days of the
    // years before and after it (a firm's books of several years in one database).
    static QDate some_day(QRandomGenerator& rng)
    {
        static const QDate days[] = {d(3, 31).addYears(-1), d(4, 1), d(4, 15), d(4, 30), d(5, 1), d(5, 31), d(6, 1),
                                     d(6, 17), d(6, 30), d(12, 31), d(1, 1), d(2, 28), d(3, 1), d(3, 31),
                                     d(9, 9).addYears(-3), d(4, 1).addYears(-2), d(4, 1).addYears(1), d(1, 20).addYears(1)};
        return days[rng.bounded(int(std::size(days)))];
    }
    qint64 some_head(QRandomGenerator& rng) { return heads[size_t(rng.bounded(int(heads.size())))]; }
    Money some_amount(QRandomGenerator& rng) { return Money::from_units(qint64(1 + rng.bounded(5000000)) * 100); }

    Posting some_posting(QRandomGenerator& rng)
    {
        Posting p;
        p.date = some_day(rng);
        p.entr_tp = rng.bounded(3) == 0 ? 1 : 0;
        // Some postings are documents': a purchase bill, a sale invoice, a stock transfer.
        const int document = rng.bounded(4);
        if (document == 1) p.common = {{"p_bl_no", 1 + rng.bounded(50)}};
        if (document >= 2) p.common = {{"inv_no", 1 + rng.bounded(50)}};
        if (document == 3) p.common.push_back({"stk_trns", 1});
        const int debits = 1 + rng.bounded(3);
        Money total;
        for (int i = 0; i < debits; ++i) {
            const Money a = some_amount(rng);
            total += a;
            p.lines.push_back(Line::debit(some_head(rng), a));
        }
        p.lines.push_back(Line::credit(some_head(rng), total));
        return p;
    }

    // One random step through one of the journal's writers.
    QString random_step(QRandomGenerator& rng)
    {
        db::Connection& k = c();
        const qint64 sr = some_row(rng);
        try {
            switch (rng.bounded(14)) {
            case 0: case 1: case 2:
                posting::post(session_books().on(k), some_posting(rng));
                return "posting";
            case 3:
                posting::write_opening_balance(session_books().on(k), some_head(rng), some_amount(rng),
                                               rng.bounded(2) ? posting::Side::credit : posting::Side::debit);
                return "opening balance";
            case 4:
                journal::revise_amount(session_books().on(k), sr, rng.bounded(2) ? posting::Side::credit : posting::Side::debit,
                                       some_amount(rng));
                return "amount revised";
            case 5:
                journal::move_entry_date(session_books().on(k), sr, some_day(rng));
                return "voucher moved to another date";
            case 6:
                journal::change_entry_account(session_books().on(k), sr, some_head(rng));
                return "row moved to another account";
            case 7:
                journal::delete_entry_or_voucher(session_books().on(k), sr);
                return "voucher deleted";
            case 8:
                journal::transfer_day_entries(session_books().on(k), some_day(rng), some_day(rng));
                return "day's vouchers moved";
            case 9:
                journal::move_account_rows(session_books().on(k), some_head(rng), some_head(rng));
                return "account's rows moved";
            case 10:
                if (rng.bounded(2)) journal::delete_all_opening_balances(session_books().on(k));
                else journal::delete_day_entries(session_books().on(k), some_day(rng));
                return "firm's rows deleted";
            case 11: {
                // A save that fails half-way: its posting went in, then a step failed.
                db::Transaction tx(k, {"cash_book"});
                posting::post(session_books().on(k), some_posting(rng));
                k.exec("UPDATE cash_book SET no_such_column = 1");
                tx.commit();
                return "failed save";
            }
            case 12: {
                // Writers outside the posting service: imports, data fixes, firm moves.
                const int kind = rng.bounded(7);
                if (kind == 0)
                    k.exec("UPDATE cash_book SET fid = ?, hd_id = ? WHERE sr_no = ?", {other_fid, other_head, sr});
                else if (kind == 1)
                    k.exec("UPDATE cash_book SET entr_tp = NULL WHERE sr_no = ?", {sr});
                else if (kind == 2)
                    k.exec("UPDATE cash_book SET credit = debit, debit = NULL WHERE sr_no = ? AND debit IS NOT NULL", {sr});
                else if (kind == 5)
                    k.exec("UPDATE cash_book SET p_bl_no = CASE WHEN p_bl_no IS NULL THEN 7 END WHERE sr_no = ?", {sr});
                else if (kind == 6)
                    k.exec("UPDATE cash_book SET inv_no = inv_no + 1, stk_trns = NULL WHERE sr_no = ?", {sr});
                else if (kind == 3)
                    k.insert_row("cash_book", {{"fid", fx->fid}, {"hd_id", some_head(rng)}, {"tr_dt", some_day(rng)},
                                               {"debit", some_amount(rng)}});
                else
                    k.insert_row("cash_book", {{"fid", fx->fid}, {"tr_dt", some_day(rng)}, {"credit", some_amount(rng)},
                                               {"entr_tp", 1}});
                return "written outside the service";
            }
            default:
                k.exec("DELETE FROM cash_book WHERE fid = ?", {rng.bounded(4) == 0 ? fx->fid : other_fid});
                return "firm's journal deleted";
            }
        } catch (const db::Error&) {
            return "refused";
        }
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
        session().current_user_id = 3;
        heads.clear();
        for (const char* name : {"Ramesh Traders", "Suresh Agencies", "Rent", "State Bank", "Hamali", "Commission"})
            heads.push_back(seed::account(name));
        other_head = seed::account("Ramesh Traders", 1, 22, "Hubli", {}, other_fid);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book_totals").toLongLong(), 0);
    }

    // Random postings, revisions, moves, deletes, failures and outside writes: after every
    // step the totals are the journal grouped afresh, and the sums read through them are
    // the journal's own.
    void totals_follow_every_writer_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 32") << 32u;
        QTest::newRow("seed 1718") << 1718u;
    }
    void totals_follow_every_writer()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        for (int i = 0; i < 12; ++i) posting::post(session_books().on(c()), some_posting(rng));
        check_totals("first postings");
        for (int step = 0; step < 150; ++step) {
            const QString what = random_step(rng);
            check_totals(QString("step %1 (%2)").arg(step).arg(what));
            jt::Selection s;
            s.fid = fx->fid;
            s.from = rng.bounded(3) ? QDate() : some_day(rng);
            s.to = rng.bounded(4) ? some_day(rng) : QDate();
            if (rng.bounded(2)) s.hd_id = some_head(rng);
            const int types = rng.bounded(4);
            if (types == 1) s.types = jt::EntryTypes::only(1);
            if (types == 2) s.types = jt::EntryTypes::all_but(0);
            const int documents = rng.bounded(5);
            if (documents == 1) s.documents = {jt::doc::purchase_bill, 0};
            if (documents == 2) s.documents = {jt::doc::sale_invoice, jt::doc::stock_transfer};
            if (documents == 3) s.documents = {0, jt::doc::purchase_bill | jt::doc::sale_invoice};
            QCOMPARE(totals_sums(s, false), journal_sums(s, false));
            QCOMPARE(totals_sums(s, true), journal_sums(s, true));
            if (step % 25 == 0) QCOMPARE(int(schema::rebuild_journal_totals(c()).size()), 0);
            if (step % 25 == 0) QCOMPARE(int(schema::rebuild_firm_day_totals(c()).size()), 0);
        }
        QCOMPARE(int(schema::rebuild_journal_totals(c()).size()), 0);
        QCOMPARE(int(schema::rebuild_firm_day_totals(c()).size()), 0);
    }

    // The firm's day totals through a voucher's life: saved, saved again with other lines
    // and date, its rows deleted, restored from a copy kept aside, an account's rows moved;
    // and rows with no account or no entry type. After each step they are the journal grouped
    // afresh, and the cash balance and the vouchers' sums read through them are the journal's.
    void firm_days_follow_saves_resaves_deletes_and_restores()
    {
        Posting p;
        p.date = d(6, 17);
        p.entr_tp = 1;
        p.lines = {Line::credit(heads[0], rs("1000.50")), Line::debit(heads[3], rs("1000.50"))};
        const qint64 q_id = posting::post(session_books().on(c()), p).q_id;
        posting::write_opening_balance(session_books().on(c()), heads[1], rs("250"), posting::Side::credit);
        seed::credit(d(6, 17), heads[2], rs("40"), 0, {{"p_bl_no", 9}});
        const auto read_as_journal = [this](const char* step) {
            check_totals(step);
            for (const QDate& to : {d(6, 16), d(6, 17), d(6, 30)})
                for (const jt::EntryTypes& t : {jt::EntryTypes(), jt::EntryTypes::only(1), jt::EntryTypes::all_but(0)}) {
                    jt::Selection s = jt::upto(fx->fid, to);
                    s.types = t;
                    read_as_the_journal(s);
                }
            QCOMPARE(int(schema::rebuild_firm_day_totals(c()).size()), 0);
        };
        read_as_journal("saved");
        if (QTest::currentTestFailed()) return;
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"saved again on another day with other lines", [&] {
                 Posting again = p;
                 again.date = d(6, 18);
                 again.remove.q_id = q_id;
                 again.lines = {Line::credit(heads[0], rs("700")), Line::debit(heads[3], rs("300")),
                                Line::debit(heads[4], rs("400"))};
                 posting::post(session_books().on(c()), again);
             }},
            {"the days kept aside", [&] {
                 c().exec("CREATE TEMPORARY TABLE kept_rows AS SELECT * FROM cash_book WHERE fid = ?", {fx->fid});
             }},
            {"deleted", [&] { c().exec("DELETE FROM cash_book WHERE fid = ? AND tr_dt >= ?", {fx->fid, d(6, 17)}); }},
            {"restored", [&] {
                 c().exec("INSERT INTO cash_book SELECT * FROM kept_rows WHERE tr_dt >= ?", {d(6, 17)});
                 c().exec("DROP TABLE kept_rows");
             }},
            {"written without an account and without an entry type", [&] {
                 c().insert_row("cash_book", {{"fid", fx->fid}, {"tr_dt", d(6, 18)}, {"debit", rs("5")}, {"entr_tp", 1}});
                 c().insert_row("cash_book", {{"fid", fx->fid}, {"hd_id", heads[2]}, {"tr_dt", d(6, 18)}, {"credit", rs("6")}});
             }},
            {"given an account, and an account's rows moved", [&] {
                 c().exec("UPDATE cash_book SET hd_id = ? WHERE hd_id IS NULL", {heads[5]});
                 journal::move_account_rows(session_books().on(c()), heads[3], heads[4]);
             }},
            {"a row taken off its account", [&] { c().exec("UPDATE cash_book SET hd_id = NULL WHERE hd_id = ?", {heads[0]}); }},
        };
        for (const auto& [what, step] : steps) {
            step();
            read_as_journal(what);
            if (QTest::currentTestFailed()) return;
        }
    }

    // The periods a sum splits into whole months and days: every bound against the
    // journal's own sums, for one account and for all.
    void periods_read_as_the_journal_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("up to a month's last day") << QDate() << d(5, 31);
        QTest::newRow("up to a month's first day") << QDate() << d(6, 1);
        QTest::newRow("up to a day inside a month") << QDate() << d(6, 17);
        QTest::newRow("before the year (the opening)") << QDate() << d(3, 31).addYears(-1);
        QTest::newRow("a whole month") << d(5, 1) << d(5, 31);
        QTest::newRow("days of one month") << d(6, 2) << d(6, 29);
        QTest::newRow("days of two neighbouring months") << d(4, 15) << d(5, 10);
        QTest::newRow("part months around whole ones") << d(4, 30) << d(6, 1);
        QTest::newRow("one day") << d(6, 1) << d(6, 1);
        QTest::newRow("from a day on") << d(5, 31) << QDate();
        QTest::newRow("every row") << QDate() << QDate();
        QTest::newRow("up to the last day there is") << QDate() << QDate(9999, 12, 31);
        QTest::newRow("from a day to the last day there is") << d(6, 17) << QDate(9999, 12, 31);
        QTest::newRow("from the last month there is") << QDate(9999, 12, 2) << QDate();
        QTest::newRow("an empty period") << d(6, 2) << d(6, 1);
        // Periods over the firm's other years: whole financial years and the months and days
        // around them.
        QTest::newRow("up to a day two years on") << QDate() << d(6, 17).addYears(1);
        QTest::newRow("before a year two years on") << QDate() << d(3, 31).addYears(1);
        QTest::newRow("a past year whole") << d(4, 1).addYears(-2) << d(3, 31).addYears(-1);
        QTest::newRow("part years around whole ones") << d(9, 10).addYears(-3) << d(6, 17).addYears(1);
        QTest::newRow("from a past year's first day on") << d(4, 1).addYears(-2) << QDate();
        QTest::newRow("from a day of a past year to the last day there is") << d(9, 9).addYears(-3) << QDate(9999, 12, 31);
    }
    void periods_read_as_the_journal()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        for (const QDate& day : {d(3, 31).addYears(-1), d(4, 1), d(4, 30), d(5, 1), d(5, 31), d(6, 1), d(6, 17), d(6, 30),
                                 d(9, 9).addYears(-3), d(4, 1).addYears(-2), d(3, 31).addYears(-2), d(4, 1).addYears(1),
                                 d(5, 31).addYears(2)})
            for (int i = 0; i < 3; ++i) {
                const seed::Columns bill = i == 1 ? seed::Columns{{"p_bl_no", 5}} : seed::Columns{};
                seed::credit(day, heads[size_t(i)], rs("100.25").times_int(i + 1), i == 2 ? 1 : 0, bill);
                seed::debit(day, heads[size_t(i + 1)], rs("100.25").times_int(i + 1), i == 2 ? 1 : 0, bill);
            }
        // A row without an entry type, and one on another firm's account.
        c().insert_row("cash_book", {{"fid", fx->fid}, {"hd_id", heads[0]}, {"tr_dt", d(6, 17)}, {"credit", rs("7")}});
        seed::credit(d(6, 17), other_head, rs("9"), 0, {}, other_fid);
        jt::Selection s;
        s.fid = fx->fid;
        s.from = from;
        s.to = to;
        // Every account, one account, and the accounts of a query (the first and the third).
        const jt::Accounts some{"SELECT hd_id FROM head_master WHERE hd_id IN (?, ?)", {heads[0], heads[2]}};
        for (int accounts = 0; accounts < 3; ++accounts)
            for (const jt::EntryTypes& t : {jt::EntryTypes(), jt::EntryTypes::only(1), jt::EntryTypes::all_but(0)})
                for (const jt::Documents& docs : {jt::Documents(), jt::Documents{jt::doc::purchase_bill, 0},
                                                  jt::Documents{0, jt::doc::purchase_bill}}) {
                    s.hd_id = accounts == 1 ? std::optional<qint64>(heads[1]) : std::nullopt;
                    s.accounts = accounts == 2 ? some : jt::Accounts();
                    s.types = t;
                    s.documents = docs;
                    read_as_the_journal(s);
                    if (QTest::currentTestFailed()) return;
                }
        QCOMPARE(around_from_totals(from, to), around_from_journal(from, to));
        // A bound that is no date selects nothing, as "tr_dt <= NULL" does.
        QCOMPARE(jt::sums(c(), jt::upto(fx->fid, QDate())).rows, 0);
        QCOMPARE(jt::sums(c(), jt::before(fx->fid, QDate(), heads[0])).rows, 0);
    }

    // The trial balance's figures of every account (its rows, its opening and its period's
    // sums) read from each account's own totals less what lies outside the period, against
    // the journal's rows: accounts with rows before the year's first month, with rows only
    // after the period, only in the period, in months the period takes in part; again after
    // rows moved to another account, firm or date, changed and deleted.
    void accounts_around_a_period_read_as_the_journal_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("the year") << d(4, 1) << d(3, 31);
        QTest::newRow("a period crossing months") << d(4, 15) << d(6, 10);
        QTest::newRow("whole months inside the year") << d(5, 1) << d(6, 30);
        QTest::newRow("from the year's first day to a day inside a month") << d(4, 1) << d(6, 17);
        QTest::newRow("days of one month") << d(6, 2) << d(6, 20);
        QTest::newRow("the opening's day") << d(4, 1) << d(4, 1);
        // A firm's later year, with rows a year and more before it.
        QTest::newRow("the next year") << d(4, 1).addYears(1) << d(3, 31).addYears(1);
        QTest::newRow("part of the next year") << d(5, 10).addYears(1) << d(2, 28).addYears(1);
    }
    void accounts_around_a_period_read_as_the_journal()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const QDate before_year = d(3, 15).addYears(-1), year_eve = d(3, 31).addYears(-1);
        // Rows before the year's first month and across it.
        for (const QDate& day : {before_year, year_eve, d(4, 1), d(4, 30), d(5, 1), d(5, 31), d(6, 17), d(6, 30), d(3, 31),
                                 d(4, 1).addYears(1), d(5, 31).addYears(1), d(3, 31).addYears(1), d(6, 1).addYears(2)}) {
            seed::credit(day, heads[0], rs("100.25"));
            seed::debit(day, heads[3], rs("100.25"));
        }
        // An account with rows only after the period, one with its opening only, one with
        // debits only inside the year's first months.
        seed::credit(d(11, 5), heads[1], rs("40"));
        seed::debit(d(12, 31), heads[1], rs("15.5"));
        seed::credit(before_year, heads[2], rs("700"));
        for (const QDate& day : {d(4, 20), d(5, 10), d(6, 5)}) seed::debit(day, heads[4], rs("12.75"));
        // Another firm's rows on the same days are in none of this firm's figures.
        seed::credit(d(5, 10), other_head, rs("9"), 0, {}, other_fid);
        QCOMPARE(stored_accounts(), journal_accounts());
        QCOMPARE(around_from_totals(from, to), around_from_journal(from, to));
        QCOMPARE(period_rows_from_totals(from, to), period_rows_from_journal(from, to));

        const qint64 moved = seed::credit(d(6, 8), heads[5], rs("33"));
        c().exec("UPDATE cash_book SET hd_id = ? WHERE sr_no = ?", {heads[1], moved});
        c().exec("UPDATE cash_book SET tr_dt = ? WHERE hd_id = ? AND tr_dt = ?", {d(9, 1), heads[4], d(5, 10)});
        c().exec("UPDATE cash_book SET credit = credit + ? WHERE hd_id = ? AND tr_dt = ?", {rs("1"), heads[0], year_eve});
        c().exec("UPDATE cash_book SET tr_dt = NULL WHERE hd_id = ? AND tr_dt = ?", {heads[3], d(4, 30)});
        c().exec("UPDATE cash_book SET fid = ? WHERE hd_id = ? AND tr_dt = ?", {other_fid, heads[3], d(5, 1)});
        c().exec("DELETE FROM cash_book WHERE hd_id = ?", {heads[2]});
        QCOMPARE(stored_accounts(), journal_accounts());
        QCOMPARE(around_from_totals(from, to), around_from_journal(from, to));
        QCOMPARE(period_rows_from_totals(from, to), period_rows_from_journal(from, to));
    }

    // A database whose journal totals were kept by an earlier version, without each
    // account's: its first opening makes them, equal to the journal, and they follow it on.
    void account_totals_made_on_a_database_that_had_none()
    {
        QRandomGenerator rng(89);
        for (int i = 0; i < 15; ++i) posting::post(session_books().on(c()), some_posting(rng));
        seed::credit(d(6, 1), other_head, rs("900"), 0, {}, other_fid);
        for (const char* t : {"ai", "ad", "au_old", "au_new"})
            if (c().is_sqlite()) c().exec(QString("DROP TRIGGER cash_book_account_totals_%1").arg(t));
        if (!c().is_sqlite())
            for (const char* t : {"ins", "del", "au"})
                c().exec(QString("DROP TRIGGER cash_book_account_totals_%1 ON cash_book").arg(t));
        c().exec("DROP TABLE cash_book_account_totals");
        seed::credit(d(6, 2), heads[0], rs("50"));  // written by the earlier version
        check_totals("before the opening");

        reset_connections();
        open_connection();
        QCOMPARE(stored_accounts(), journal_accounts());
        check_totals("opened");
        for (int i = 0; i < 5; ++i) posting::post(session_books().on(c()), some_posting(rng));
        c().exec("DELETE FROM cash_book WHERE hd_id = ?", {heads[1]});
        QCOMPARE(stored_accounts(), journal_accounts());
        QCOMPARE(int(schema::rebuild_journal_totals(c()).size()), 0);
    }

    // A database whose month totals were kept by an earlier version, without the years': its
    // first opening makes them from the month totals, equal to the journal by year, and they
    // follow it on.
    void year_totals_made_from_the_month_totals()
    {
        QRandomGenerator rng(1920);
        for (int i = 0; i < 25; ++i) posting::post(session_books().on(c()), some_posting(rng));
        seed::credit(d(6, 1).addYears(-2), other_head, rs("900"), 0, {}, other_fid);
        for (const char* t : {"ai", "ad", "au_old", "au_new"})
            if (c().is_sqlite()) c().exec(QString("DROP TRIGGER cash_book_year_totals_%1").arg(t));
        if (!c().is_sqlite())
            for (const char* t : {"ins", "del", "au"}) c().exec(QString("DROP TRIGGER cash_book_year_totals_%1 ON cash_book").arg(t));
        c().exec("DROP TABLE cash_book_year_totals");
        seed::credit(d(2, 2).addYears(-1), heads[0], rs("50"));  // written by the earlier version
        QCOMPARE(stored(), grouped_journal());

        reset_connections();
        open_connection();
        check_totals("opened");
        for (int i = 0; i < 5; ++i) posting::post(session_books().on(c()), some_posting(rng));
        c().exec("UPDATE cash_book SET tr_dt = ? WHERE hd_id = ?", {d(4, 1).addYears(1), heads[2]});
        c().exec("DELETE FROM cash_book WHERE hd_id = ?", {heads[1]});
        check_totals("written on");
        QCOMPARE(int(schema::rebuild_journal_totals(c()).size()), 0);
        // A year row put wrong is found and put right by the maintenance.
        c().exec("UPDATE cash_book_year_totals SET debit = debit + 1 WHERE hd_id = ?", {heads[0]});
        const auto found = schema::rebuild_journal_totals(c(), fx->fid);
        QVERIFY(!found.empty());
        for (const schema::TotalsDifference& x : found) {
            QCOMPARE(x.hd_id, heads[0]);
            QCOMPARE(x.month.month(), 4);
            QCOMPARE(x.stored_debit - x.journal_debit, Money::from_units(1));
        }
        check_totals("rebuilt");
    }

    // A database without the firm's day totals (an older version's), or whose triggers are
    // an earlier version's, builds them from the journal at its next opening; one put wrong
    // behind the triggers' back is reported by the rebuild, as that day's, and put right.
    void firm_days_made_on_a_database_that_had_none()
    {
        QRandomGenerator rng(61);
        for (int i = 0; i < 15; ++i) posting::post(session_books().on(c()), some_posting(rng));
        seed::credit(d(6, 1), other_head, rs("900"), 0, {}, other_fid);
        schema::drop_firm_day_totals_triggers(c());
        c().exec("DROP TABLE cash_book_firm_day_totals");
        seed::credit(d(6, 2), heads[0], rs("50"));  // written by the earlier version
        reset_connections();
        open_connection();
        check_totals("built at the opening");

        if (c().is_sqlite()) {
            c().exec("DROP TRIGGER cash_book_firm_day_totals_ai");
            c().exec("CREATE TRIGGER cash_book_firm_day_totals_ai AFTER INSERT ON cash_book BEGIN SELECT 1; END");
        } else {
            c().exec("ALTER TABLE cash_book DISABLE TRIGGER cash_book_firm_day_totals_ins");
        }
        seed::debit(d(6, 3), heads[1], rs("70"));
        reset_connections();
        open_connection();
        check_totals("an earlier version's trigger made again");

        // Mended by their own rebuild and by the journal totals' maintenance alike.
        for (const bool by_the_journals : {false, true}) {
            c().exec("UPDATE cash_book_firm_day_totals SET debit = debit + 1 WHERE fid = ? AND dt = ?", {fx->fid, d(6, 3)});
            const auto found = by_the_journals ? schema::rebuild_journal_totals(c(), fx->fid)
                                               : schema::rebuild_firm_day_totals(c(), fx->fid);
            QCOMPARE(int(found.size()), 1);
            QCOMPARE(found[0].day, d(6, 3));
            QCOMPARE(found[0].hd_id, qint64(0));
            QCOMPARE(found[0].stored_debit - found[0].journal_debit, Money::from_units(1));
            check_totals("rebuilt");
        }
    }

    // Rows without an account are in no sum of days read from the journal, whichever way the
    // days are read: by entry type (where they are taken off again), by account, by kind of
    // document; on a day beside rows of their type with an account, and of a type that no
    // row with an account has in the month, on one side and on both.
    void rows_without_an_account_in_no_sum_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("up to a day inside a month") << QDate() << d(6, 17);
        QTest::newRow("days of one month") << d(6, 2) << d(6, 29);
        QTest::newRow("the day alone") << d(6, 17) << d(6, 17);
        QTest::newRow("a day without them") << d(6, 16) << d(6, 16);
    }
    void rows_without_an_account_in_no_sum()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        seed::credit(d(6, 17), heads[0], rs("100.25"), 1);
        seed::debit(d(6, 17), heads[1], rs("40"), 1, {{"p_bl_no", 5}});
        seed::credit(d(6, 16), heads[2], rs("8"), 10);
        const auto loose = [this](const char* side, int entr_tp, const seed::Columns& more = {}) {
            std::vector<std::pair<QString, db::Param>> row{
                {"fid", fx->fid}, {"tr_dt", d(6, 17)}, {side, rs("3.5")}, {"entr_tp", entr_tp}};
            for (const auto& [column, value] : more) row.push_back({column, value});
            c().insert_row("cash_book", row);
        };
        loose("credit", 1);
        loose("debit", 1, {{"p_bl_no", 5}});
        loose("debit", 7);
        jt::Selection s;
        s.fid = fx->fid;
        s.from = from;
        s.to = to;
        for (const jt::EntryTypes& t : {jt::EntryTypes(), jt::EntryTypes::only(1), jt::EntryTypes::only(7),
                                        jt::EntryTypes::all_but(0), jt::EntryTypes::all_but(1)})
            for (const jt::Documents& docs : {jt::Documents(), jt::Documents{jt::doc::purchase_bill, 0},
                                              jt::Documents{0, jt::doc::purchase_bill}}) {
                s.types = t;
                s.documents = docs;
                read_as_the_journal(s);
                if (QTest::currentTestFailed()) return;
            }
    }

    // The trading statement's journal figures of an item, read by the kinds of document,
    // against the journal's own sums of each kind: every mark the figures tell apart, on
    // days of whole and of part months.
    void item_figures_read_as_the_journal()
    {
        const qint64 item = heads[0];
        const std::vector<seed::Columns> kinds = {
            {{"p_bl_no", 1}}, {{"p_bl_no", 2}, {"sr_inv_no", "R1"}}, {{"p_bl_no", 3}, {"production_dc_no", 4}},
            {{"sr_inv_no", "R2"}}, {{"inv_no", 5}}, {{"inv_no", 6}, {"stk_trns", 1}}, {{"inv_no", 7}, {"gng", 1}},
            {{"inv_no", 8}, {"stk_trns", 1}, {"prch_ret", 1}}, {{"inv_no", 9}, {"pca_sales", 1}}, {{"prcs", 1}},
            {{"production_dc_no", 10}}, {{"prcs", 1}, {"production_dc_no", 11}}, {}};
        int n = 0;
        for (const QDate& day : {d(4, 1), d(4, 20), d(5, 31), d(6, 1), d(6, 17), d(7, 31)})
            for (const seed::Columns& cols : kinds) {
                ++n;
                seed::credit(day, item, Money(n), 0, cols);
                seed::debit(day, item, Money(1000 + n), 0, cols);
                seed::debit(day, item, Money(5000 + n), 1, cols);  // not a posting: never a figure
            }
        const char* const reference =
            "SELECT SUM(CASE WHEN p_bl_no IS NOT NULL AND sr_inv_no IS NULL AND production_dc_no IS NULL THEN debit END) "
            "AS purchases, SUM(CASE WHEN p_bl_no IS NOT NULL THEN debit END) AS purchases_all_bills, "
            "SUM(CASE WHEN sr_inv_no IS NOT NULL THEN debit END) AS sales_returns, "
            "SUM(CASE WHEN inv_no IS NOT NULL AND gng IS NULL AND stk_trns IS NULL AND prcs IS NULL "
            "AND pca_sales IS NULL AND prch_ret IS NULL THEN credit END) AS sales, "
            "SUM(CASE WHEN inv_no IS NOT NULL AND stk_trns IS NOT NULL AND gng IS NULL AND prcs IS NULL "
            "AND pca_sales IS NULL AND prch_ret IS NULL THEN credit END) AS branch_transfers, "
            "SUM(CASE WHEN prcs IS NOT NULL THEN credit END) AS to_production, "
            "SUM(CASE WHEN production_dc_no IS NOT NULL THEN debit END) AS by_production, "
            "SUM(CASE WHEN prcs IS NOT NULL THEN debit END) AS by_production_prcs "
            "FROM cash_book WHERE fid = ? AND hd_id = ? AND tr_dt >= ? AND tr_dt <= ? AND entr_tp = 0";
        const auto text = [](const std::optional<Money>& m) { return m ? m->to_string(4) : QString("none"); };
        for (const auto& [from, to] : {std::pair{d(4, 1), d(3, 31)}, std::pair{d(4, 20), d(6, 17)},
                                       std::pair{d(6, 1), d(6, 30)}, std::pair{d(8, 1), d(8, 31)}}) {
            const trading::ItemJournalFigures f = trading::item_journal_figures(main_db(), fx->fid, item, from, to);
            const db::Row r = *c().first(reference, {fx->fid, item, from, to});
            const auto opt = [&](const char* col) { return r.is_null(col) ? std::optional<Money>() : r.money(col); };
            QCOMPARE(text(f.purchases), text(opt("purchases")));
            QCOMPARE(text(f.purchases_all_bills), text(opt("purchases_all_bills")));
            QCOMPARE(text(f.sales_returns), text(opt("sales_returns")));
            QCOMPARE(text(f.sales), text(opt("sales")));
            QCOMPARE(text(f.branch_transfers), text(opt("branch_transfers")));
            QCOMPARE(text(f.to_production), text(opt("to_production")));
            QCOMPARE(text(f.by_production), text(opt("by_production")));
            QCOMPARE(text(f.by_production_prcs), text(opt("by_production_prcs")));
        }
    }

    // What the totals keep of rows the writers do not write: a row without an entry type
    // under its own key, rows without an account or a date in no total; and a totals row
    // whose last journal row goes is removed.
    void rows_without_a_key()
    {
        const qint64 typeless =
            c().insert_row("cash_book", {{"fid", fx->fid}, {"hd_id", heads[0]}, {"tr_dt", d(6, 5)}, {"credit", rs("5")}},
                           "sr_no");
        c().insert_row("cash_book", {{"fid", fx->fid}, {"tr_dt", d(6, 5)}, {"credit", rs("6")}});
        c().insert_row("cash_book", {{"fid", fx->fid}, {"hd_id", heads[0]}, {"credit", rs("7")}});
        QCOMPARE(stored(), QStringList{QString("%1/%2/2017-06/-1/0: 5.0000 0.0000 1 0 1").arg(fx->fid).arg(heads[0])});
        check_totals("rows without a key");
        c().exec("UPDATE cash_book SET tr_dt = ? WHERE tr_dt IS NULL", {d(7, 1)});
        check_totals("a date given");
        c().exec("DELETE FROM cash_book WHERE sr_no = ?", {typeless});
        c().exec("DELETE FROM cash_book WHERE tr_dt = ?", {d(7, 1)});
        QCOMPARE(stored(), QStringList());
    }

    // The triggers take a row's month from its date text without a function call: for
    // every day of years of one to four digits, and a date with a time, it is the text's
    // first seven characters and "-01".
    void month_of_a_date_text()
    {
        if (!c().is_sqlite()) QSKIP("PostgreSQL takes the month with date_trunc");
        const QString month = schema::month_start_of(db::Backend::SQLite, "d");
        const QString days = "WITH RECURSIVE y(n) AS (VALUES (1), (9), (10), (99), (100), (999), (1000), (2016), (2017), "
                             "(9999)), days(d) AS (SELECT printf('%04d-01-01', n) FROM y UNION ALL "
                             "SELECT date(d, '+1 day') FROM days WHERE substr(date(d, '+1 day'), 6, 5) <> '01-01') ";
        QCOMPARE(c().scalar(days + "SELECT COUNT(*) FROM days").toInt(), 9 * 365 + 366);
        const db::Rows wrong =
            c().query(days + "SELECT d, " + month + " AS m FROM days WHERE " + month + " <> substr(d, 1, 7) || '-01' LIMIT 5");
        for (const db::Row& r : wrong) qWarning() << r.text("d") << r.text("m");
        QVERIFY(wrong.empty());
        QCOMPARE(c().scalar("SELECT " + month + " FROM (SELECT ? AS d) x", {"2017-05-31 23:59:59"}).toString(),
                 QString("2017-05-01"));
    }

    // The triggers take a row's financial year from its date text without a function call: for
    // every day of years of one to four digits (on PostgreSQL, from its date), and a date with a
    // time, 1 April of its year from April on and of the year before until March.
    void financial_year_of_a_date_text()
    {
        const QString fy = schema::year_start_of(c().backend(), "d");
        if (c().is_sqlite()) {
            const QString days = "WITH RECURSIVE y(n) AS (VALUES (1), (9), (10), (99), (100), (999), (1000), (2016), "
                                 "(2017), (9999)), days(d) AS (SELECT printf('%04d-01-01', n) FROM y UNION ALL "
                                 "SELECT date(d, '+1 day') FROM days WHERE substr(date(d, '+1 day'), 6, 5) <> '01-01') ";
            const db::Rows wrong = c().query(
                days + "SELECT d, " + fy + " AS f FROM days WHERE " + fy + " <> CASE WHEN substr(d, 6, 2) >= '04' THEN "
                       "substr(d, 1, 4) ELSE printf('%04d', CAST(substr(d, 1, 4) AS INTEGER) - 1) END || '-04-01' LIMIT 5");
            for (const db::Row& r : wrong) qWarning() << r.text("d") << r.text("f");
            QVERIFY(wrong.empty());
            QCOMPARE(c().scalar("SELECT " + fy + " FROM (SELECT ? AS d) x", {"2018-03-31 23:59:59"}).toString(),
                     QString("2017-04-01"));
        }
        for (const auto& [day, first] : {std::pair{QDate(2017, 3, 31), QDate(2016, 4, 1)}, std::pair{QDate(2017, 4, 1), QDate(2017, 4, 1)},
                                         std::pair{QDate(2017, 12, 31), QDate(2017, 4, 1)}, std::pair{QDate(2018, 1, 1), QDate(2017, 4, 1)}})
            QCOMPARE(db::to_date(c().scalar("SELECT " + fy + " FROM (SELECT ? AS d) x", {day})), first);
    }

    // An older database, whose journal has no totals, gets them on its first opening and
    // only then: a later opening leaves them as they are, and the maintenance rebuild
    // reports and puts right a row that went wrong.
    void older_database_builds_totals_once()
    {
        QRandomGenerator rng(7);
        for (int i = 0; i < 20; ++i) posting::post(session_books().on(c()), some_posting(rng));
        seed::credit(d(6, 1), other_head, rs("900"), 0, {}, other_fid);
        const QStringList expected = grouped_journal();
        schema::drop_journal_totals_triggers(c());
        schema::drop_account_day_totals_triggers(c());
        schema::drop_firm_day_totals_triggers(c());
        c().exec("DROP TABLE cash_book_totals");
        c().exec("ALTER TABLE cash_book DROP COLUMN prch_ret");  // a document column it never had
        seed::credit(d(6, 2), heads[0], rs("50"));  // written by an older version

        reset_connections();
        open_connection();
        QVERIFY(c().catalog().column_exists("cash_book", "prch_ret"));
        QCOMPARE(stored(), grouped_journal());
        QVERIFY(stored() != expected);

        // A totals row put wrong behind the triggers' back stays wrong over a new opening...
        c().exec("UPDATE cash_book_totals SET credit = credit + 1 WHERE hd_id = ?", {heads[0]});
        const QStringList wrong = stored();
        reset_connections();
        open_connection();
        QCOMPARE(stored(), wrong);
        // ...until the rebuild, which reports it. The other firm's totals are not its business.
        const auto found = schema::rebuild_journal_totals(c(), fx->fid);
        QVERIFY(!found.empty());
        for (const schema::TotalsDifference& x : found) {
            QCOMPARE(x.fid, fx->fid);
            QCOMPARE(x.hd_id, heads[0]);
            QCOMPARE(x.stored_credit - x.journal_credit, Money::from_units(1));
            QCOMPARE(x.stored_rows, x.journal_rows);
        }
        check_totals("rebuilt");
        QCOMPARE(int(schema::rebuild_journal_totals(c()).size()), 0);
    }

    // Triggers made by an earlier version of them are made again at the next opening, and
    // the totals built afresh: on SQLite one that adds nothing, on PostgreSQL the row
    // triggers of inserts and deletes that the statement triggers took over (left beside
    // them, every row would count twice).
    void triggers_of_an_earlier_version_are_made_again()
    {
        if (c().is_sqlite()) {
            c().exec("DROP TRIGGER cash_book_totals_ai");
            c().exec("CREATE TRIGGER cash_book_totals_ai AFTER INSERT ON cash_book BEGIN SELECT 1; END");
        } else {
            c().exec("DROP TRIGGER cash_book_totals_ins ON cash_book");
            c().exec("DROP TRIGGER cash_book_totals_del ON cash_book");
            for (const char* op : {"INSERT", "DELETE"})
                c().exec(QString("CREATE TRIGGER cash_book_totals_a%1 AFTER %2 ON cash_book FOR EACH ROW EXECUTE "
                                 "FUNCTION cash_book_totals_apply()")
                             .arg(QChar(op[0]).toLower())
                             .arg(op));
            seed::credit(d(7, 1), heads[0], rs("25"));
            QCOMPARE(stored(), grouped_journal());   // the earlier version kept them too
            c().exec("UPDATE cash_book_totals SET credit = credit + 1");
        }
        seed::credit(d(7, 1), heads[0], rs("75"));
        QVERIFY(stored() != grouped_journal());
        reset_connections();
        open_connection();
        QCOMPARE(stored(), grouped_journal());
        seed::debit(d(7, 2), heads[1], rs("40"));
        QCOMPARE(stored(), grouped_journal());
        c().exec("DELETE FROM cash_book WHERE hd_id = ?", {heads[0]});
        QCOMPARE(stored(), grouped_journal());
    }

    // A row a replica's apply writes (session replication role "replica") moves the month,
    // account and year totals as any other.
    void a_replica_apply_moves_them()
    {
        if (c().is_sqlite()) QSKIP("a server's replication");
        seed::credit(d(7, 1), heads[0], rs("100"));
        try {
            c().exec("SET session_replication_role = replica");
        } catch (const db::Error&) {
            QSKIP("the test's login may not take a replica's role");
        }
        const auto back = qScopeGuard([this] { c().exec("RESET session_replication_role"); });
        seed::credit(d(7, 2), heads[0], rs("40"));
        c().exec("UPDATE cash_book SET credit = ? WHERE hd_id = ? AND tr_dt = ?", {rs("45"), heads[0], d(7, 2)});
        c().exec("RESET session_replication_role");
        check_totals("written by a replica's apply");
        QCOMPARE(stored_accounts(), journal_accounts());
        QCOMPARE(int(schema::rebuild_journal_totals(c()).size()), 0);
    }

    // A trigger of the totals that is there but does not fire for every writer (disabled,
    // or firing only for the origin's own writes) is found at the next opening: made again
    // to fire always, and the totals it missed built afresh.
    void a_trigger_that_does_not_fire_is_found_at_the_opening_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("state");
        QTest::newRow("the month totals' insert, disabled") << "cash_book_totals_ins" << "DISABLE";
        QTest::newRow("the account totals' insert, origin only") << "cash_book_account_totals_ins" << "ENABLE";
        QTest::newRow("the year totals' update, disabled") << "cash_book_year_totals_au" << "DISABLE";
    }
    void a_trigger_that_does_not_fire_is_found_at_the_opening()
    {
        if (c().is_sqlite()) QSKIP("a server's triggers");
        QFETCH(QString, trigger);
        QFETCH(QString, state);
        seed::credit(d(7, 1), heads[0], rs("100"));
        c().exec(QString("ALTER TABLE cash_book %1 TRIGGER %2").arg(state, trigger));
        c().exec("SET session_replication_role = replica");
        seed::credit(d(7, 2), heads[0], rs("40"));
        c().exec("UPDATE cash_book SET credit = ? WHERE hd_id = ? AND tr_dt = ?", {rs("45"), heads[0], d(7, 2)});
        c().exec("RESET session_replication_role");
        reset_connections();
        open_connection();
        check_totals("after the opening");
        QCOMPARE(stored_accounts(), journal_accounts());
        QCOMPARE(c().scalar("SELECT count(*) FROM pg_catalog.pg_trigger WHERE tgrelid = to_regclass('cash_book') AND "
                            "tgname LIKE 'cash_book%totals%' AND tgenabled <> 'A'")
                     .toLongLong(),
                 qint64(0));
        seed::credit(d(7, 3), heads[0], rs("5"));
        check_totals("written after the opening");
    }

    // Many rows written or removed by one statement move their totals once per total, as
    // each row would: a whole month of one account inserted, then partly and wholly deleted.
    void rows_of_one_statement()
    {
        const int n = 3000;
        for (const QDate& day : {d(6, 1), d(7, 15)})
            c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, entr_tp, p_bl_no) "
                     "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                     "SELECT CAST(? AS BIGINT), CAST(? AS BIGINT), ?, "
                     "CASE WHEN i % 3 = 0 THEN NULL ELSE CAST(? AS BIGINT) END, "
                     "CASE WHEN i % 3 = 0 THEN CAST(? AS BIGINT) ELSE NULL END, i % 2, "
                     "CASE WHEN i % 5 = 0 THEN i ELSE NULL END FROM k",
                     {n, fx->fid, heads[2], day, rs("1.25"), rs("2.5")});
        check_totals("inserted by one statement");
        c().exec("DELETE FROM cash_book WHERE hd_id = ? AND tr_dt < ?", {heads[2], d(7, 1)});
        check_totals("partly deleted");
        c().exec("DELETE FROM cash_book WHERE hd_id = ?", {heads[2]});
        check_totals("wholly deleted");
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book_totals WHERE hd_id = ?", {heads[2]}).toLongLong(), 0);
    }

    // Two copies posting to the same accounts in the same month at once, in opposite
    // orders, through the posting service and by plain updates in transactions of their
    // own: nobody waits for ever, nothing fails, and the totals are the journal after.
    void two_copies_post_together()
    {
        const qint64 a = heads[0], b = heads[1];
        const qint64 fid = fx->fid;
        // Each copy's own rows on both accounts, which its updates revise.
        std::array<std::pair<qint64, qint64>, 2> own;
        for (int w = 0; w < 2; ++w)
            own[size_t(w)] = {seed::credit(d(6, 10), a, rs("1")), seed::debit(d(6, 10), b, rs("1"))};
        const db::Target target = c().link().target();
        constexpr int rounds = 500;
        const auto errors = run_two_workstations(target, "yb_totals", [&](int w, db::Connection& k) {
            for (int i = 0; i < rounds; ++i) {
                Posting p;
                p.fid = fid;
                p.date = d(6, 1 + i % 28);
                p.entr_tp = 1;
                p.voucher = posting::VoucherId::none;
                const Money m = Money(10 + w);
                p.lines = w == 0 ? std::vector<Line>{Line::credit(a, m), Line::debit(b, m)}
                                 : std::vector<Line>{Line::debit(b, m), Line::credit(a, m)};
                posting::post(session_books().on(k), p);
                // Revisions without the posting service, first account first in one copy
                // and last in the other.
                db::Transaction tx(k);
                const auto [row_a, row_b] = own[size_t(w)];
                for (qint64 row : w == 0 ? std::vector<qint64>{row_a, row_b} : std::vector<qint64>{row_b, row_a})
                    k.exec("UPDATE cash_book SET credit = credit + ?, debit = debit + ? WHERE sr_no = ?",
                           {Money(1), Money(1), row});
                tx.commit();
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book WHERE fid = ?", {fid}).toLongLong(), qint64(4 + 4 * rounds));
        check_totals("after two copies");
        QCOMPARE(jt::balance(c(), jt::upto(fid, d(6, 30), a)), Money(23 * rounds + 2));
        QCOMPARE(int(schema::rebuild_journal_totals(c()).size()), 0);
    }
};

QTEST_MAIN(TstJournalTotals)
#include "tst_journal_totals.moc"
