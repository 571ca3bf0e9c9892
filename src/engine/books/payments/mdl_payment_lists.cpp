#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/common/lots/lots.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_journal_totals.h"
#include <algorithm>
#include <limits>
#include <tuple>

namespace payments {

namespace {

int document_bit(const char* column)
{
    for (const schema::DocumentColumn& d : schema::kDocumentColumns)
        if (QByteArray(d.column) == column) return d.bit;
    return 0;
}

// The parties the payables and receivables lists take (on head_master h): those kept on the
// lists (pmt 1) and those with a journal row of a bill or invoice.
const QString& bill_party_condition()
{
    static const QString condition = "(h.pmt = 1 OR " +
                                     journal_totals::account_has_rows(document_bit("inv_no") | document_bit("p_bl_no"),
                                                      "(u.inv_no IS NOT NULL OR u.p_bl_no IS NOT NULL)") +
                                     ")";
    return condition;
}

// all: head_balance_upto; not_ignored: credit_balance_upto; receivable: debit_balance_upto
// (debits up to `as_on` less every credit, every row), listed only above the threshold.
enum class Rows { all, not_ignored, receivable };

// One query: the accounts of the firm that pass `account_filter` (a condition on
// head_master h written by this module) and have journal rows, with the figure
// head_balance_upto (every row up to `as_on`) or credit_balance_upto (credits up to
// `as_on` less every debit, rows marked is_ignore left out) gives one account. A date
// before the financial year lists nobody on the payment lists; the receivables list works
// its parties' balances out for it as for any date (the opening balances, dated the day
// before the year, are debits on or before it).
// The sums come from the journal totals, and the few rows marked is_ignore are summed apart
// (from their own small index) and taken off.
std::vector<PartyBalance> listed_balances(const Books& b, const QString& account_filter, db::Params params,
                                          const QDate& as_on, Rows rows, Money at_least)
{
    if (!as_on.isValid()) return {};
    if (rows != Rows::receivable && b.year_from.isValid() && as_on < b.year_from) return {};
    const qint64 fid = b.fid;
    const db::Connection& c = b.db;
    const journal_totals::Query any = journal_totals::by_account(journal_totals::every_row(fid));
    const journal_totals::Query dated = journal_totals::by_account(journal_totals::upto(fid, as_on));
    db::Params all = any.params;
    all.insert(all.end(), dated.params.begin(), dated.params.end());
    // The payables balance bounds the bills (credits) by the date and takes every payment;
    // the receivables balance bounds the bills (debits) and takes every receipt.
    const QString credits = rows == Rows::receivable ? "a.credit" : "u.credit";
    const QString debits = rows == Rows::not_ignored ? "a.debit" : "u.debit";
    QString ignored = "NULL AS icr, NULL AS idr";
    QString ignored_join;
    if (rows == Rows::not_ignored) {
        ignored = "i.cr AS icr, i.dr AS idr";
        ignored_join = " LEFT JOIN (SELECT hd_id, SUM(CASE WHEN tr_dt <= ? THEN credit END) AS cr, SUM(debit) AS dr "
                       "FROM cash_book WHERE fid = ? AND is_ignore IS NOT NULL GROUP BY hd_id) i ON i.hd_id = h.hd_id";
        all.push_back(as_on);
        all.push_back(fid);
    }
    all.push_back(fid);
    all.insert(all.end(), params.begin(), params.end());
    const db::Rows found = c.query(
        "SELECT h.hd_id, h.hd_nm, " + credits + " AS cr, " + debits + " AS dr, " + ignored + " FROM head_master h JOIN (" +
            any.sql + ") a ON a.hd_id = h.hd_id LEFT JOIN (" + dated.sql + ") u ON u.hd_id = h.hd_id" + ignored_join +
            " WHERE h.fid = ? AND " + account_filter + " ORDER BY h.hd_nm, h.hd_id",
        all);
    std::vector<PartyBalance> out;
    for (const db::Row& r : found) {
        const Money balance = (r.money("cr") - r.money("icr")) - (r.money("dr") - r.money("idr"));
        if (rows == Rows::receivable) {
            if (-balance > at_least) out.push_back({r.i64("hd_id"), r.text("hd_nm"), -balance});
        } else if (balance >= at_least) {
            out.push_back({r.i64("hd_id"), r.text("hd_nm"), balance});
        }
    }
    return out;
}

}

std::vector<PartyBalance> account_balance_list(const Books& b, const QString& place, const QDate& as_on, Money at_least)
{
    return listed_balances(b, "h.gr_id IN (21, 22) AND h.pls = ?", {place}, as_on, Rows::all, at_least);
}

namespace {

std::vector<PartyBalance> bill_parties(const Books& b, const QString& place, const QDate& as_on, Money at_least, Rows rows)
{
    QString filter = QString("h.gr_id IN (21, 22) AND ") + bill_party_condition();
    db::Params params;
    if (!place.isEmpty()) {
        filter += " AND h.pls = ?";
        params.push_back(place);
    }
    return listed_balances(b, filter, params, as_on, rows, at_least);
}

}

std::vector<PartyBalance> payables_list(const Books& b, const QString& place, const QDate& as_on, Money at_least)
{
    return bill_parties(b, place, as_on, at_least, Rows::not_ignored);
}

std::vector<PartyBalance> receivables_list(const Books& b, const QString& place, const QDate& as_on, Money above)
{
    return bill_parties(b, place, as_on, above, Rows::receivable);
}

QStringList receivable_places(const Books& b)
{
    QStringList places;
    for (const db::Row& r : b.db.query(
             "SELECT DISTINCT h.pls FROM head_master h WHERE h.fid = ? AND h.gr_id IN (21, 22) AND h.pls IS NOT NULL AND " +
                 journal_totals::account_has_rows(0, QString()) + " AND " + bill_party_condition() + " ORDER BY h.pls",
             {b.fid}))
        places << r.text("pls");
    return places;
}

std::vector<PartyBalance> stemless_list(const Books& b, const QDate& as_on, Money at_least)
{
    return listed_balances(b, "h.is_stemless = 1", {}, as_on, Rows::not_ignored, at_least);
}

Money list_total(const std::vector<PartyBalance>& parties)
{
    Money total;
    for (const PartyBalance& p : parties) total += p.balance;
    return total.round(2);
}

namespace {

// The unpaid DD-less rows of the firm's accounts, grouped a party's bill, those summing to 0
// left out (`columns`: what a group gives). The rows are read through their own small index
// (an index led by the firm alone would read its whole journal).
QString ddl_groups(const db::Connection& c, const QString& columns, const QString& order)
{
    const QString unpaid = c.is_sqlite() ? QStringLiteral("cash_book c INDEXED BY ix_cash_book_ddl_unpaid")
                                         : QStringLiteral("cash_book c");
    // The accounts first, in the list's order, each one's bills from the index in theirs
    // (grouped in the list's order, so that SQLite sorts nothing): a page of the list reads
    // its rows and the accounts before them, never the whole list.
    return "SELECT " + columns + " FROM head_master h CROSS JOIN " + unpaid +
           " WHERE h.fid = ? AND c.hd_id = h.hd_id AND c.fid = h.fid AND c.ddl_tp = 1 AND c.ddl_paid IS NULL "
           "GROUP BY h.hd_nm, h.hd_id, c.p_bl_no HAVING COALESCE(SUM(c.credit), ?) <> ?" + order;
}

// A page of the list on a server: the accounts walked in the list's order by their index
// of names (a name of any case sorts as its lower case, as the list has it), each one's
// bills grouped from the unpaid bills' index, so that a page reads the accounts up to its
// last row and their bills, not every unpaid bill sorted.
QString ddl_page_on_server()
{
    return "SELECT h.hd_id, h.hd_nm, g.p_bl_no, g.amount FROM head_master h CROSS JOIN LATERAL "
           "(SELECT c.p_bl_no, SUM(c.credit) AS amount FROM cash_book c WHERE c.fid = h.fid AND c.hd_id = h.hd_id "
           "AND c.ddl_tp = 1 AND c.ddl_paid IS NULL GROUP BY c.p_bl_no HAVING COALESCE(SUM(c.credit), ?) <> ?) g "
           "WHERE h.fid = ? ORDER BY h.hd_nm, h.hd_id, g.p_bl_no LIMIT ? OFFSET ?";
}

}

std::vector<DdlBill> ddl_bills_page(const Books& b, int first, int count)
{
    const db::Connection& c = b.db;
    const db::Rows found =
        c.is_sqlite()
            ? c.query(ddl_groups(c, "h.hd_id, h.hd_nm, c.p_bl_no, SUM(c.credit) AS amount",
                                 " ORDER BY " + db::text_order(c, "h.hd_nm") + ", h.hd_id, c.p_bl_no LIMIT ? OFFSET ?"),
                      {b.fid, Money(), Money(), count, first})
            : c.query(ddl_page_on_server(), {Money(), Money(), b.fid, count, first});
    std::vector<DdlBill> out;
    out.reserve(found.size());
    for (const db::Row& r : found) out.push_back({r.i64("hd_id"), r.text("hd_nm"), r.i64("p_bl_no"), r.money("amount")});
    return out;
}

std::vector<DdlBill> ddl_bills(const Books& b)
{
    return ddl_bills_page(b, 0, std::numeric_limits<int>::max());
}

DdlSummary ddl_summary(const Books& b)
{
    const db::Connection& c = b.db;
    const auto r = c.first("SELECT COUNT(*) AS bills, SUM(CASE WHEN amount > ? THEN amount END) AS total FROM (" +
                               ddl_groups(c, "SUM(c.credit) AS amount", QString()) + ") g",
                           {Money(), b.fid, Money(), Money()});
    if (!r) return {};
    return {int(r->i64("bills")), r->money("total")};
}

namespace {

// Lots or invoice lines the first slice of the cross-check reads: its numbers run from the
// first to the number this many rows further on. Each later slice of a list reads twice
// the rows of the one before, up to the last size: a small year is read in a slice or
// two, a busy one in a few dozen statements of a few milliseconds each rather than in
// hundreds, each of which costs a wait over a link.
constexpr int kCrossCheckSlice = 2000;
constexpr int kCrossCheckLargestSlice = 16000;

// The first number after `from` (from the first number when none was read yet) and the
// condition on `column` (of the table as d) that keeps a slice to the numbers from there to
// the number this many rows further on (to the last number when fewer are left), with its
// values. The slice's last number is read by the same statement as the slice's end, so a
// slice and its end go to the database together.
struct Slice {
    QString end_sql;
    db::Params end_params;
    QString condition;
    db::Params params;
};

Slice slice_after(const QString& table, const QString& column, qint64 fid, std::optional<qint64> from, int rows)
{
    Slice s;
    const QString after = from ? QString(" AND %1 > ?").arg(column) : QString(" AND %1 IS NOT NULL").arg(column);
    s.end_sql = QString("SELECT %1 AS n FROM %2 WHERE fid = ?").arg(column, table) + after +
                QString(" ORDER BY %1 LIMIT 1 OFFSET ?").arg(column);
    s.end_params = {fid};
    if (from) s.end_params.push_back(*from);
    s.end_params.push_back(rows);
    s.condition = from ? QString(" AND d.%1 > ?").arg(column) : QString(" AND d.%1 IS NOT NULL").arg(column);
    if (from) s.params.push_back(*from);
    // No end: the slice runs to the last number. The bound is a value, not the row's own
    // number, so the slice is read by the index from its first number to its last.
    s.condition += QString(" AND d.%1 <= COALESCE((%2), ?)").arg(column, s.end_sql);
    for (const db::Param& p : s.end_params) s.params.push_back(p);
    s.params.push_back(std::numeric_limits<qint64>::max());
    return s;
}

int next_slice_rows(int rows) { return std::min(rows * 2, kCrossCheckLargestSlice); }

std::optional<qint64> slice_end_of(const db::Rows& rows)
{
    if (rows.empty() || rows.front().is_null("n")) return std::nullopt;
    return rows.front().i64("n");
}

void sort_bills(std::vector<UnpostedBill>& bills)
{
    std::sort(bills.begin(), bills.end(), [](const UnpostedBill& a, const UnpostedBill& b) {
        return std::tie(a.date, a.number, a.hd_id) < std::tie(b.date, b.number, b.hd_id);
    });
}

}

CrossCheck::CrossCheck(const Books& b)
    : c_(b.db), fid_(b.fid), purchase_rows_(kCrossCheckSlice), invoice_rows_(kCrossCheckSlice)
{
}

void CrossCheck::step()
{
    ReadsTogether reads;
    step_with(reads);
    reads.run(c_);
}

void CrossCheck::step_with(ReadsTogether& reads)
{
    if (!purchases_done_) add_purchase_slice(reads);
    else if (!invoices_done_) add_invoice_slice(reads);
}

void CrossCheck::begin_with(ReadsTogether& reads)
{
    if (!purchases_done_) add_purchase_slice(reads);
    if (!invoices_done_) add_invoice_slice(reads);
}

// A slice of the purchase bills, with its end: one read sent.
void CrossCheck::add_purchase_slice(ReadsTogether& reads)
{
    const Slice slice = slice_after("daily_entry_master", "purchase_bill_number", fid_, purchase_from_, purchase_rows_);
    purchase_rows_ = next_slice_rows(purchase_rows_);
    auto to = std::make_shared<std::optional<qint64>>();
    reads.add(slice.end_sql, slice.end_params, [to](db::Rows&& rows) { *to = slice_end_of(rows); });
    db::Params params{fid_};
    for (const db::Param& p : slice.params) params.push_back(p);
    reads.add("SELECT DISTINCT d.hd_id, h.hd_nm, d.purchase_bill_number, d.tranct_date "
              "FROM daily_entry_master d JOIN head_master h ON h.hd_id = d.hd_id WHERE d.fid = ?" +
                  slice.condition +
                  " AND NOT EXISTS (SELECT 1 FROM cash_book c WHERE c.fid = d.fid AND c.hd_id = d.hd_id "
                  "AND c.p_bl_no = d.purchase_bill_number AND c.tr_dt = d.tranct_date)",
              params, [this, to](db::Rows&& rows) {
                  for (const db::Row& r : rows)
                      purchases_.push_back(
                          {r.i64("hd_id"), r.text("hd_nm"), r.i64("purchase_bill_number"), r.date("tranct_date")});
                  purchase_from_ = *to;
                  purchases_done_ = !*to;
              });
}

// A slice of the invoices, with its end (the first with the numberless lines).
void CrossCheck::add_invoice_slice(ReadsTogether& reads)
{
    const QString unposted = " AND NOT EXISTS (SELECT 1 FROM cash_book c WHERE c.fid = d.fid AND c.hd_id = d.hid "
                             "AND c.inv_no = d.invoice_number AND c.tr_dt = d.tranct_date)";
    const QString head = "SELECT DISTINCT d.hid, h.hd_nm, d.invoice_number, d.tranct_date FROM invoice_details_master d "
                         "JOIN head_master h ON h.hd_id = d.hid WHERE d.fid = ?";
    const auto add = [this](const db::Rows& rows) {
        for (const db::Row& r : rows)
            invoices_.push_back({r.i64("hid"), r.text("hd_nm"), r.i64("invoice_number"), r.date("tranct_date")});
    };
    if (!invoices_unnumbered_read_) {
        // A line without a number matches no journal row: each of its party and day is listed.
        reads.add(head + " AND d.invoice_number IS NULL", {fid_}, [this, add](db::Rows&& rows) {
            add(rows);
            invoices_unnumbered_read_ = true;
        });
    }
    const Slice slice = slice_after("invoice_details_master", "invoice_number", fid_, invoice_from_, invoice_rows_);
    invoice_rows_ = next_slice_rows(invoice_rows_);
    auto to = std::make_shared<std::optional<qint64>>();
    reads.add(slice.end_sql, slice.end_params, [to](db::Rows&& rows) { *to = slice_end_of(rows); });
    db::Params params{fid_};
    for (const db::Param& p : slice.params) params.push_back(p);
    reads.add(head + slice.condition + unposted, params, [this, add, to](db::Rows&& rows) {
        add(rows);
        invoice_from_ = *to;
        invoices_done_ = !*to;
    });
}

std::vector<UnpostedBill> CrossCheck::purchases() const
{
    std::vector<UnpostedBill> out = purchases_;
    sort_bills(out);
    return out;
}

std::vector<UnpostedBill> CrossCheck::invoices() const
{
    std::vector<UnpostedBill> out = invoices_;
    sort_bills(out);
    return out;
}

std::vector<UnpostedBill> purchase_bills_without_posting(const Books& b)
{
    CrossCheck check(b);
    while (!check.done()) check.step();
    return check.purchases();
}

std::vector<UnpostedBill> invoices_without_posting(const Books& b)
{
    CrossCheck check(b);
    while (!check.done()) check.step();
    return check.invoices();
}

UnnumberResult unnumber_purchase_bill(const Books& b, qint64 agent, qint64 bill_no, const QDate& date)
{
    db::Connection& c = b.db;
    // The journal's read before the lock is read again under it (see journal::as_journal_save).
    UnnumberResult result = UnnumberResult::done;
    journal::as_journal_save(c, b.fid, [&](std::vector<db::Changed>&) {
        result = UnnumberResult::done;
        if (c.scalar("SELECT 1 FROM cash_book WHERE fid = ? AND hd_id = ? AND p_bl_no = ? LIMIT 1", {b.fid, agent, bill_no})
                .isValid()) {
            result = UnnumberResult::posted;
            return;
        }
        lots::unnumber_bill_of_date(c, b.fid, bill_no, date);
    });
    return result;
}

namespace {

QStringList places_of(const db::Rows& rows)
{
    QStringList out;
    for (const db::Row& r : rows) out << r.text("pls");
    return out;
}

std::vector<Bank> banks_of(const db::Rows& rows)
{
    std::vector<Bank> out;
    for (const db::Row& r : rows) out.push_back({r.i64("hd_id"), r.text("hd_nm")});
    return out;
}
}

QStringList creditor_places(const Books& b)
{
    const auto [sql, params] = heads::creditor_places_read(b.fid);
    return places_of(b.db.query(sql, params));
}

void read_creditor_places_with(const Books& b, ReadsTogether& reads, QStringList& places)
{
    const auto [sql, params] = heads::creditor_places_read(b.fid);
    reads.add(sql, params, [&places](db::Rows&& rows) { places = places_of(rows); });
}

std::vector<Bank> banks(const Books& b)
{
    const auto [sql, params] = heads::banks_read(b.fid);
    return banks_of(b.db.query(sql, params));
}

void read_banks_with(const Books& b, ReadsTogether& reads, std::vector<Bank>& banks)
{
    const auto [sql, params] = heads::banks_read(b.fid);
    reads.add(sql, params, [&banks](db::Rows&& rows) { banks = banks_of(rows); });
}

std::vector<qint64> batches_of_date(const Books& b, const QDate& date)
{
    std::vector<qint64> out;
    for (const db::Row& r : b.db.query("SELECT DISTINCT batch_no FROM cash_book WHERE fid = ? AND tr_dt = ? "
                                            "AND batch_no IS NOT NULL ORDER BY batch_no",
                                            {b.fid, date}))
        out.push_back(r.i64("batch_no"));
    return out;
}

namespace {
// A cheque number above 0: a number above 0, or a number with its letters (a prefix); an
// empty text or a number of 0 or below is no cheque.
bool is_cheque_number(const QString& chno)
{
    const QString t = chno.trimmed();
    if (t.isEmpty()) return false;
    const std::optional<Money> n = Money::parse(t);
    return !n || *n > Money();
}
}

std::vector<DayCheque> cheques_of_date(const Books& b, const QDate& date)
{
    std::vector<DayCheque> out;
    for (const db::Row& r : b.db.query(
             "SELECT h.hd_nm, c.debit, c.chno, c.sr_no FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id "
             "AND h.fid = c.fid WHERE c.fid = ? AND c.tr_dt = ? AND c.debit > ? AND c.chno IS NOT NULL ORDER BY c.sr_no",
             {b.fid, date, Money()}))
        if (is_cheque_number(r.text("chno")))
            out.push_back({r.text("hd_nm"), r.money("debit"), r.text("chno"), r.i64("sr_no")});
    return out;
}

int restore_agents(const Books& b)
{
    return int(b.db.exec(db::writes({"head_master"}, "UPDATE head_master SET pmt = 1 WHERE hd_id IN "
                                                     "(SELECT DISTINCT hd_id FROM daily_entry_master WHERE fid = ?)"),
                         {b.fid}));
}

int remove_farmers(const Books& b)
{
    return int(heads::unlist_farmers(b.db, b.fid));
}

int set_commission_agents(const Books& b)
{
    return int(heads::list_parties(b.db, b.fid));
}

int take_off_list(const Books& b, qint64 hd_id)
{
    return int(heads::unlist(b.db, b.fid, hd_id));
}

int remove_ddl_bill(const Books& b, qint64 hd_id, qint64 p_bl_no)
{
    return int(journal::take_bill_off_dd_less_list(b.db, b.fid, hd_id, p_bl_no));
}

}
