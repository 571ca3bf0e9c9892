/*
 * Builds the texts that select cheques for printing and fills the scratch tables behind the
 * printed lists. The formula builders only compose strings; the other three functions read the
 * database through Books and write in one transaction each. Vouchers that lack their bank must be
 * stamped before day_cheques_formula can select them, since it filters on bnk_id. The bill-wise
 * fill reads the journal here and leaves the allocation of payments to owed_bills.
 */
#include "engine/books/payments/mdl_payment_prints.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"
#include "engine/platform/report/report_formula.h"
#include <map>

namespace payments {

namespace {

QString number(Money m) { return plain_number_text(m); }

// The list is taken by value, so the added clause stays local. Batch "12" adds
// {cash_book.batch_no}=12; an empty batch adds nothing and leaves every batch selected.
QString joined(QStringList clauses, const QString& batch)
{
    if (!batch.isEmpty()) clauses << "{cash_book.batch_no}=" + number(read_leading_number(batch));
    return clauses.join(" and ");
}

}

QString cheque_layout(qint64 fid, int bank_position)
{
    return QString("cheque_print%1_%2").arg(fid).arg(bank_position);
}

// A posted payment has a credit row for the bank and a debit row for the party. The debit clause
// keeps the party's row, so a cheque is selected once, and it is also the row that carries
// batch_no.
QString day_cheques_formula(qint64 bank_id, const QDate& date, qint64 fid, const QString& batch)
{
    return joined({"{cash_book.bnk_id}=" + QString::number(bank_id), "{cash_book.tr_dt}=" + report::date_literal(date),
                   "{cash_book.fid}=" + QString::number(fid), "{cash_book.debit}>0", "isnull({cash_book.chno})=false"},
                  batch);
}

// Both ends are included and no date is tested, so the range may span days. The quotes keep the
// comparison between texts, as chno is stored.
QString cheque_range_formula(qint64 fid, qint64 bank_id, const QString& from_no, const QString& to_no,
                             const QString& batch)
{
    return joined({"{cash_book.fid}=" + QString::number(fid), "{cash_book.bnk_id}=" + QString::number(bank_id),
                   "{cash_book.debit}>0", "{cash_book.chno}>='" + number(read_leading_number(from_no)) + "'",
                   "{cash_book.chno}<='" + number(read_leading_number(to_no)) + "'", "isnull({cash_book.chno})=false"},
                  batch);
}

// Has no bank clause: the list covers the day's cheques on all of the firm's banks.
QString cheque_list_formula(const QDate& date, qint64 fid, const QString& batch)
{
    return joined({"{cash_book.tr_dt}=" + report::date_literal(date), "{cash_book.fid}=" + QString::number(fid),
                   "{cash_book.debit}>0", "isnull({cash_book.chno})=false"},
                  batch);
}

QString cheque_list_formula(const QDate& from, const QDate& to, qint64 fid, const QString& batch)
{
    return joined({"{cash_book.tr_dt}>=" + report::date_literal(from), "{cash_book.tr_dt}<=" + report::date_literal(to),
                   "{cash_book.fid}=" + QString::number(fid), "{cash_book.debit}>0", "isnull({cash_book.chno})=false"},
                  batch);
}

int stamp_bank_on_day_cheques(const Books& b, qint64 bank_id, const QDate& date)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    const qint64 fid = b.fid;
    // The bank's own journal row (hd_id) finds the vouchers, as bnk_id may not be set yet.
    // DISTINCT makes a voucher with several such rows count and be stamped once.
    const db::Rows vouchers = c.query("SELECT DISTINCT q_id FROM cash_book WHERE q_id IS NOT NULL AND hd_id = ? "
                                      "AND tr_dt = ? AND chno IS NOT NULL AND fid = ?",
                                      {bank_id, date, fid});
    for (const db::Row& v : vouchers)
        journal::set_voucher_bank(c, fid, v.i64("q_id"), bank_id);
    tx.commit();
    return int(vouchers.size());
}

int fill_payment_list_print(const Books& b, const std::vector<ListedPayment>& rows, Money above, const QDate& list_date)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    // Opened before the clear, so that emptying the table and refilling it are committed together.
    db::Transaction tx(c);
    clear_table(b, "tmp_yadi_mer");
    int written = 0;
    for (const ListedPayment& r : rows) {
        // The threshold itself is excluded: with 500, an amount of "500" is skipped and "501" is
        // written.
        if (read_leading_number(r.amount) <= above) continue;
        const std::optional<qint64> id = heads::first_named(c, fid, r.name);
        c.insert_row("tmp_yadi_mer", {{"fid", fid},
                                      {"hid", id.value_or(0)},
                                      {"tds", read_leading_number(r.tds)},
                                      {"amt", read_leading_number(r.amount)},
                                      {"lstds", read_leading_number(r.balance)},
                                      {"to_pay", read_leading_number(r.to_pay)},
                                      {"dt", list_date}});
        ++written;
    }
    tx.commit();
    return written;
}

int fill_bill_wise(const Books& books, const std::vector<QString>& names, const QDate& as_of)
{
    db::Connection& c = books.db;
    const qint64 fid = books.fid;
    const QDate from = books.year_from;
    // The parties' openings and rows in two grouped reads instead of two queries a party.
    std::map<QString, qint64> ids;
    // Keys are lower case to match names whatever their case. A later row overwrites an earlier
    // one, so among accounts sharing a name the last one read wins.
    for (const db::Row& r : heads::ids_and_names_latest_first(c, fid))
        ids[r.text("hd_nm").toLower()] = r.i64("hd_id");
    std::map<qint64, Money> openings;
    const journal_totals::Query before_year = journal_totals::by_account(journal_totals::before(fid, from));
    // Credit minus debit, the sign owed_bills expects: credits of 5000 and debits of 3000 open the
    // year with 2000 owed to the party.
    for (const db::Row& r : c.query(before_year.sql, before_year.params))
        openings[r.i64("hd_id")] = r.money("credit") - r.money("debit");
    std::map<qint64, std::vector<LedgerEntry>> ledgers;
    // The order matters: owed_bills settles bills in the sequence it is given and does not sort.
    // sr_no decides between rows of one date.
    for (const db::Row& r : c.query("SELECT hd_id, tr_dt, credit, debit FROM cash_book WHERE fid = ? AND tr_dt >= ? "
                                    "AND tr_dt <= ? ORDER BY hd_id, tr_dt, sr_no",
                                    {fid, from, as_of})) {
        LedgerEntry e;
        e.date = r.date("tr_dt");
        if (!r.is_null("credit")) e.credit = r.money("credit");
        if (!r.is_null("debit")) e.debit = r.money("debit");
        ledgers[r.i64("hd_id")].push_back(e);
    }

    db::Transaction tx(c);
    clear_table(books, "tmpyadi");
    int written = 0;
    // A name without an account is skipped silently, and a name given twice has its bills written
    // twice. For an account with no earlier totals or no rows this year, the map lookups yield a
    // zero opening or an empty ledger.
    for (const QString& name : names) {
        const auto id = ids.find(name.toLower());
        if (id == ids.end()) continue;
        const qint64 hd_id = id->second;
        for (const OwedBill& b : owed_bills(openings[hd_id], from, ledgers[hd_id])) {
            c.insert_row("tmpyadi", {{"hd_id", hd_id}, {"fid", fid}, {"tr_dt", b.date}, {"ason", b.date},
                                     {"credit", b.uncovered}});
            ++written;
        }
    }
    tx.commit();
    return written;
}

}
