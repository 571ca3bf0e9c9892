#include "engine/books/account_statement/mdl_ledger.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/schema_base.h"
#include <algorithm>
#include <QHash>
#include <tuple>
#include <unordered_map>

namespace ledger {

namespace {

// One journal row of the account.
struct Line {
    QDate date;
    QString date_text;
    qint64 sr_no = 0;
    QString prt;
    std::optional<Money> credit;
    std::optional<Money> debit;
    qint64 entr_tp = 0;
    std::optional<qint64> q_id, p_bl_no, inv_no, k_bl_no, v_bl_no, debit_note_no;
    std::optional<QString> sr_inv_no;
    bool ignore = false;
};

// A row of another account in the same document or voucher.
struct Other {
    QString name;
    std::optional<Money> credit;
    std::optional<Money> debit;
    qint64 sr_no = 0;
    QString prt;
};

// What the voucher routines say about one voucher id.
struct Voucher {
    qint64 rows = 0;
    qint64 debit_rows = 0;       // debits above 1 on a known account
    QString debit_name;
    qint64 credit_rows = 0;      // credits on a known account
    QString credit_name;
    bool pca_sales = false;
    bool paid_by_cheque = false;      // a hand-entry row with a debit above 0
    bool received_by_cheque = false;  // a hand-entry row with a credit above 0
    bool first_row_has_bill = false;

    bool many() const { return rows > 2; }
    QString debit_side_text() const
    {
        if (debit_rows == 1) return debit_name;
        if (debit_rows > 1) return QStringLiteral("Multiple Accounts");
        return first_row_has_bill ? QStringLiteral("PCA Purchase") : QString();
    }
    QString credit_side_text() const
    {
        if (pca_sales) return QStringLiteral("PCA Sales");
        if (credit_rows == 1) return credit_name;
        if (credit_rows > 1) return QStringLiteral("Multiple Accounts");
        return QString();
    }
};

// The document columns that name the other side of a bill posting, in the order in
// which the first one above 0 decides, then the voucher.
enum Link { link_p = 0, link_inv, link_k, link_v, link_sr_inv, link_dn, link_q, link_count };
const char* const kLinkColumns[link_count] = {"p_bl_no", "inv_no", "k_bl_no", "v_bl_no", "sr_inv_no", "debit_note_no",
                                              "q_id"};

std::optional<qint64> opt_i64(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toLongLong();
}

std::optional<Money> opt_money(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::from_db(v);
}

QString number_text(const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); }

bool above_zero(const std::optional<qint64>& v) { return v && *v > 0; }

// Which of the account's rows of the period a fill lists.
enum class Listed { all, payments, receipts, commission_tds, cash_receipts, cash_payments, bank, bills };

Listed listed_rows(const Request& r)
{
    switch (r.fill) {
    case Fill::payments:
        return Listed::payments;
    case Fill::receipts:
        return Listed::receipts;
    case Fill::tds_only:
        return Listed::commission_tds;
    default:
        break;
    }
    switch (r.kind) {
    case int(Kind::all):
        return Listed::all;
    case int(Kind::cash_receipts):
        return Listed::cash_receipts;
    case int(Kind::cash_payments):
        return Listed::cash_payments;
    case int(Kind::bank):
        return Listed::bank;
    case int(Kind::tds):
        // The TDS kind lists the postings of TDS on commission, as "TDS Only" does.
        return Listed::commission_tds;
    default:
        return Listed::bills;
    }
}

// The account's own rows of the period, with the fill's condition: the text every
// batched query starts from (alias o). Its four parameters come from own_params().
QString own_rows(const Request& r)
{
    const QString sql = QStringLiteral("o.fid = ? AND o.hd_id = ? AND o.tr_dt >= ? AND o.tr_dt <= ?");
    switch (listed_rows(r)) {
    case Listed::all:
        return sql;
    case Listed::payments:
        return sql + " AND o.entr_tp = 1 AND o.debit > 0";
    case Listed::receipts:
        return sql + " AND o.entr_tp = 1 AND o.credit > 0";
    case Listed::commission_tds:
        return sql + " AND o.entr_tp = 0 AND o.is_commission_tds = 1";
    case Listed::cash_receipts:
        return sql + " AND o.credit IS NOT NULL AND o.entr_tp = 1 AND o.q_id IS NULL";
    case Listed::cash_payments:
        return sql + " AND o.debit IS NOT NULL AND o.entr_tp = 1 AND o.q_id IS NULL";
    case Listed::bank:
        return sql + " AND o.entr_tp = 1 AND o.q_id IS NOT NULL";
    case Listed::bills:
        break;
    }
    return sql + " AND o.entr_tp = 0";
}

db::Params own_params(const Request& r) { return {r.fid, r.hd_id, r.from, r.to}; }

// The journal as a query of the account's own rows (own_rows) reads it: the few postings
// of TDS on commission from their index, which SQLite's planner, without statistics, would
// pass over for the account's index (and read every row of the account); the account's
// hand vouchers from their index by account, which it would pass over for the index of
// every account's vouchers by date.
QString own_table(const db::Connection& c, const Request& r)
{
    if (!c.is_sqlite()) return QStringLiteral("cash_book o");
    switch (listed_rows(r)) {
    case Listed::commission_tds:
        return QStringLiteral("cash_book o INDEXED BY ix_cash_book_commission_tds_hd_dt");
    case Listed::payments:
    case Listed::receipts:
    case Listed::cash_receipts:
    case Listed::cash_payments:
    case Listed::bank:
        return QStringLiteral("cash_book o INDEXED BY ix_cash_book_hand_by_account");
    default:
        return QStringLiteral("cash_book o");
    }
}

const char* const kLineColumns =
    "o.tr_dt, o.sr_no, o.prt, o.credit, o.debit, o.entr_tp, o.q_id, o.p_bl_no, o.inv_no, o.k_bl_no, o.v_bl_no, "
    "o.sr_inv_no, o.debit_note_no, o.is_ignore";

}

// A year has few dates and an account many rows: each stored date is read once. (Outside
// the file's anonymous namespace: the period ledger's lines keep one.)
class DateTexts {
public:
    std::pair<QDate, QString> of(const QVariant& stored)
    {
        if (stored.typeId() != QMetaType::QString) {
            const QDate day = db::to_date(stored);
            return {day, day.toString(QStringLiteral("dd-MM-yyyy"))};
        }
        auto it = dates_.find(stored.toString());
        if (it == dates_.end()) {
            const QDate day = db::to_date(stored);
            it = dates_.insert(stored.toString(), {day, day.toString(QStringLiteral("dd-MM-yyyy"))});
        }
        return *it;
    }
    // The day alone: a stored text read once, a date as it comes.
    QDate day_of(const QVariant& stored)
    {
        if (stored.typeId() != QMetaType::QString) return db::to_date(stored);
        return of(stored).first;
    }
    QString text(const QDate& day)
    {
        auto it = by_day_.find(day.toJulianDay());
        if (it == by_day_.end()) it = by_day_.insert(day.toJulianDay(), day.toString(QStringLiteral("dd-MM-yyyy")));
        return *it;
    }

private:
    QHash<QString, std::pair<QDate, QString>> dates_;
    QHash<qint64, QString> by_day_;
};

namespace {

// One row of kLineColumns.
Line parse_line(const db::Row& row, DateTexts& dates)
{
    Line l;
    std::tie(l.date, l.date_text) = dates.of(row.at(0));
    l.sr_no = row.at(1).toLongLong();
    l.prt = row.at(2).isNull() ? QString() : row.at(2).toString();
    l.credit = opt_money(row.at(3));
    l.debit = opt_money(row.at(4));
    l.entr_tp = row.at(5).toLongLong();
    l.q_id = opt_i64(row.at(6));
    l.p_bl_no = opt_i64(row.at(7));
    l.inv_no = opt_i64(row.at(8));
    l.k_bl_no = opt_i64(row.at(9));
    l.v_bl_no = opt_i64(row.at(10));
    if (!row.at(11).isNull()) l.sr_inv_no = row.at(11).toString();
    l.debit_note_no = opt_i64(row.at(12));
    l.ignore = !row.at(13).isNull() && Money::from_db(row.at(13)) == Money(1);
    return l;
}

std::vector<Line> read_lines(db::Connection& c, const Request& r)
{
    const db::Rows rows = c.query(QStringLiteral("SELECT ") + kLineColumns + " FROM " + own_table(c, r) + " WHERE " +
                                      own_rows(r) + " ORDER BY o.tr_dt, o.sr_no",
                                  own_params(r));
    std::vector<Line> lines;
    lines.reserve(rows.size());
    DateTexts dates;
    for (const db::Row& row : rows) lines.push_back(parse_line(row, dates));
    return lines;
}

// Which of the account's rows a batched query reads (alias o): the rows of the fill's
// period, or some of them by their numbers.
struct Scope {
    QString where;
    db::Params params;
};

// The rows of `sr_nos` (of the firm `fid`), a slice at a time within every backend's limit
// of parameters.
constexpr size_t kRowsPerQuery = 400;
std::vector<Scope> numbered_scopes(qint64 fid, const std::vector<qint64>& sr_nos)
{
    std::vector<Scope> out;
    for (size_t at = 0; at < sr_nos.size(); at += kRowsPerQuery) {
        const size_t n = std::min(kRowsPerQuery, sr_nos.size() - at);
        Scope s;
        // The numbers drive the query: the firm is checked on the rows found, not searched
        // by (an index led by the firm would read its whole journal).
        s.where = "+o.fid = ? AND o.sr_no IN (" + QStringList(int(n), QStringLiteral("?")).join(", ") + ")";
        s.params.push_back(fid);
        for (size_t i = 0; i < n; ++i) s.params.push_back(sr_nos[at + i]);
        out.push_back(std::move(s));
    }
    return out;
}

// The other accounts' rows of each line's documents and voucher, by the line's sr_no and
// the linking column.
using OthersByLine = std::unordered_map<qint64, std::array<std::vector<Other>, link_count>>;

// The document column whose other rows name the other side of a line in the ledger of the
// period (the first above 0 of a bill posting, else its voucher; the voucher of a hand
// entry), or -1.
int deciding_link(const Line& l)
{
    if (l.entr_tp == 0) {
        if (above_zero(l.p_bl_no)) return link_p;
        if (above_zero(l.inv_no)) return link_inv;
        if (above_zero(l.k_bl_no)) return link_k;
        if (above_zero(l.v_bl_no)) return link_v;
        if (l.sr_inv_no && read_leading_whole_number(*l.sr_inv_no) > 0) return link_sr_inv;
        if (above_zero(l.debit_note_no)) return link_dn;
        if (l.q_id) return link_q;
        return -1;
    }
    if (l.entr_tp == 1 && above_zero(l.q_id)) return link_q;
    return -1;
}

// The names of the firm's accounts, by their ids: read once for a long block of lines, so
// that its other rows carry their accounts' ids rather than a name each.
QHash<qint64, QString> account_names(db::Connection& c, qint64 fid)
{
    return heads::names_by_id(c, fid);
}

// A line's document number in a numbered document column (all but the sales return's,
// a text).
std::optional<qint64> document_number(const Line& l, int link)
{
    switch (link) {
    case link_p: return l.p_bl_no;
    case link_inv: return l.inv_no;
    case link_k: return l.k_bl_no;
    case link_v: return l.v_bl_no;
    case link_dn: return l.debit_note_no;
    case link_q: return l.q_id;
    default: return std::nullopt;
    }
}

// The other rows of the lines' documents, each line's through its deciding column alone: a
// statement per column the lines use (and per few hundred documents or lines). A numbered
// document's other rows are found by its number through the column's index, and go to each
// line of the account in it; a sales return's (a text compared as the column compares it)
// through a join on the lines' own rows by their numbers.
void read_document_others(db::Connection& c, qint64 fid, qint64 hd_id, const std::vector<Line>& lines,
                          OthersByLine& out)
{
    std::array<std::vector<qint64>, link_count> by_link;        // sales returns: the lines' numbers
    std::array<std::vector<qint64>, link_count> documents;      // the others: the documents, as first met
    std::array<std::unordered_map<qint64, std::vector<qint64>>, link_count> lines_of;  // a document's lines
    for (const Line& l : lines) {
        const int link = deciding_link(l);
        if (link < 0 || !l.sr_no) continue;
        if (const std::optional<qint64> doc = document_number(l, link)) {
            std::vector<qint64>& in_doc = lines_of[size_t(link)][*doc];
            if (in_doc.empty()) documents[size_t(link)].push_back(*doc);
            in_doc.push_back(l.sr_no);
        } else {
            by_link[size_t(link)].push_back(l.sr_no);
        }
    }
    // A block of more than one statement's lines names its accounts from the firm's list
    // rather than row by row.
    const bool by_id = lines.size() > kRowsPerQuery;
    const QHash<qint64, QString> names = by_id ? account_names(c, fid) : QHash<qint64, QString>();
    // By id, the firm's list stands for the join on the accounts: a row of an account the
    // firm has not is passed over, as the join passes it over.
    const QString account = by_id ? QStringLiteral("c.hd_id") : QStringLiteral("h.hd_nm");
    const QString accounts = by_id ? QString() : QStringLiteral(" JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid");
    const auto other_of = [&](const db::Row& row, Other& o) {
        if (by_id) {
            const auto name = names.constFind(row.at(1).toLongLong());
            if (name == names.constEnd()) return false;
            o.name = *name;
        } else {
            o.name = row.at(1).toString();
        }
        o.credit = opt_money(row.at(2));
        o.debit = opt_money(row.at(3));
        o.sr_no = row.at(4).toLongLong();
        return true;
    };
    out.reserve(out.size() + lines.size());
    for (int link = 0; link < link_count; ++link) {
        const QString col = kLinkColumns[link];
        const std::vector<qint64>& docs = documents[size_t(link)];
        for (size_t at = 0; at < docs.size(); at += kRowsPerQuery) {
            const size_t n = std::min(kRowsPerQuery, docs.size() - at);
            db::Params p{fid, hd_id};
            for (size_t i = 0; i < n; ++i) p.push_back(docs[at + i]);
            // The number and the firm drive the query through the column's index. The index of
            // v_bl_no holds no firm, and with the firm searched by SQLite's planner would read
            // the firm's index of k_bl_no whole: there the firm is checked on the rows found.
            const QString firm = link == link_v ? QStringLiteral("+c.fid") : QStringLiteral("c.fid");
            const QString sql = QString("SELECT c.%1, %2, c.credit, c.debit, c.sr_no FROM cash_book c%3 "
                                        "WHERE %5 = ? AND c.hd_id <> ? AND c.%1 IN (%4)")
                                    .arg(col, account, accounts, QStringList(int(n), QStringLiteral("?")).join(", "),
                                         firm);
            c.each_row(sql, p, [&](db::Row& row) {
                Other o;
                if (!other_of(row, o)) return true;
                const std::vector<qint64>& own = lines_of[size_t(link)].at(row.at(0).toLongLong());
                for (size_t i = 0; i + 1 < own.size(); ++i) out[own[i]][size_t(link)].push_back(o);
                out[own.back()][size_t(link)].push_back(std::move(o));
                return true;
            });
        }
        for (const Scope& scope : numbered_scopes(fid, by_link[size_t(link)])) {
            const QString sql = QString("SELECT o.sr_no AS own, %3, c.credit, c.debit, c.sr_no FROM cash_book o "
                                        "JOIN cash_book c ON c.%1 = o.%1 AND c.fid = o.fid AND c.hd_id <> o.hd_id%4 "
                                        "WHERE %2")
                                    .arg(col, scope.where, account, accounts);
            c.each_row(sql, scope.params, [&](db::Row& row) {
                Other o;
                if (other_of(row, o)) out[row.at(0).toLongLong()][size_t(link)].push_back(std::move(o));
                return true;
            });
        }
    }
}

// The vouchers of the lines (and voucher id 0, which the cheque tests of a line without a
// voucher look for): row count, side texts and the cheque tests, one row per voucher.
std::unordered_map<qint64, Voucher> read_vouchers(db::Connection& c, const Scope& scope)
{
    db::Params p = scope.params;
    p.insert(p.begin(), {Money(1), Money(1)});
    const db::Rows rows = c.query(
        "SELECT v.q_id, COUNT(c.sr_no), "
        "SUM(CASE WHEN c.debit > ? AND h.hd_id IS NOT NULL THEN 1 ELSE 0 END), "
        "MIN(CASE WHEN c.debit > ? THEN h.hd_nm END), "
        "SUM(CASE WHEN c.credit IS NOT NULL AND h.hd_id IS NOT NULL THEN 1 ELSE 0 END), "
        "MIN(CASE WHEN c.credit IS NOT NULL THEN h.hd_nm END), "
        "SUM(CASE WHEN c.credit IS NOT NULL AND c.pca_sales = 1 THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN c.debit > 0 AND c.entr_tp = 1 THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN c.credit > 0 AND c.entr_tp = 1 THEN 1 ELSE 0 END), "
        // The voucher's first row carries a purchase bill when it is also its first row with one.
        "MIN(c.sr_no), MIN(CASE WHEN c.p_bl_no IS NOT NULL THEN c.sr_no END) "
        "FROM (SELECT DISTINCT COALESCE(o.q_id, 0) AS q_id FROM cash_book o WHERE " +
            scope.where +
            ") v JOIN cash_book c ON c.q_id = v.q_id "
            "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid GROUP BY v.q_id",
        p);
    std::unordered_map<qint64, Voucher> out;
    for (const db::Row& row : rows) {
        Voucher v;
        v.rows = row.value(1).toLongLong();
        v.debit_rows = row.value(2).toLongLong();
        v.debit_name = row.value(3).toString();
        v.credit_rows = row.value(4).toLongLong();
        v.credit_name = row.value(5).toString();
        v.pca_sales = row.value(6).toLongLong() > 0;
        v.paid_by_cheque = row.value(7).toLongLong() > 0;
        v.received_by_cheque = row.value(8).toLongLong() > 0;
        v.first_row_has_bill = !row.value(10).isNull() && row.value(10).toLongLong() == row.value(9).toLongLong();
        out.emplace(row.value(0).toLongLong(), std::move(v));
    }
    return out;
}

// The other accounts' rows of the lines' vouchers, in the order they were written.
std::unordered_map<qint64, std::vector<Other>> read_voucher_details(db::Connection& c, const Scope& scope,
                                                                   qint64 hd_id)
{
    db::Params p = scope.params;
    p.push_back(hd_id);
    const db::Rows rows = c.query(
        "SELECT v.q_id, h.hd_nm, c.credit, c.debit, c.sr_no, c.prt "
        "FROM (SELECT DISTINCT o.q_id FROM cash_book o WHERE " +
            scope.where +
            " AND o.q_id IS NOT NULL) v JOIN cash_book c ON c.q_id = v.q_id AND c.hd_id <> ? "
            "JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid ORDER BY v.q_id, c.sr_no",
        p);
    std::unordered_map<qint64, std::vector<Other>> out;
    for (const db::Row& row : rows) {
        Other o;
        o.name = row.value(1).toString();
        o.credit = opt_money(row.value(2));
        o.debit = opt_money(row.value(3));
        o.sr_no = row.value(4).toLongLong();
        o.prt = row.value(5).isNull() ? QString() : row.value(5).toString();
        out[row.value(0).toLongLong()].push_back(std::move(o));
    }
    return out;
}

struct BillItem {
    QString item;
    QString agents_bill_number;
};

// The item and agent's bill number of the first lot of each purchase bill credited to
// the account, and the item of the first line of each invoice debited to it.
void read_bill_items(db::Connection& c, const Scope& scope, qint64 fid,
                     std::unordered_map<qint64, BillItem>& purchases, std::unordered_map<qint64, BillItem>& sales)
{
    db::Params p = scope.params;
    p.push_back(fid);
    for (const db::Row& row : c.query(
             "SELECT b.p_bl_no, d.agents_bill_number, i.it_nm "
             "FROM (SELECT DISTINCT o.p_bl_no FROM cash_book o WHERE " +
                 scope.where +
                 " AND o.p_bl_no IS NOT NULL AND o.credit > 0) b "
                 "JOIN daily_entry_master d ON d.lot_code = (SELECT MIN(d2.lot_code) FROM daily_entry_master d2 "
                 "WHERE d2.purchase_bill_number = b.p_bl_no AND d2.fid = ?) "
                 "LEFT JOIN item_master i ON i.it_id = d.it_id",
             p))
        purchases[row.value(0).toLongLong()] = {row.value(2).toString(), row.value(1).toString()};
    for (const db::Row& row : c.query(
             "SELECT b.inv_no, i.it_nm "
             "FROM (SELECT DISTINCT o.inv_no FROM cash_book o WHERE " +
                 scope.where +
                 " AND o.inv_no IS NOT NULL AND o.debit > 0) b "
                 "JOIN invoice_details_master d ON d.sr_no = (SELECT MIN(d2.sr_no) FROM invoice_details_master d2 "
                 "WHERE d2.invoice_number = b.inv_no AND d2.fid = ?) "
                 "LEFT JOIN item_master i ON i.it_id = d.it_id",
             p))
        sales[row.value(0).toLongLong()] = {row.value(1).toString(), QString()};
}

// "name amount name amount ...", the other rows ordered by the side the line is not on
// (a credit line by the others' debits, largest first), rows without that amount last.
QString others_text(const std::vector<Other>& others, bool by_credit, bool name_alone_when_single)
{
    if (others.empty()) return QString();
    if (name_alone_when_single && others.size() == 1) return others.front().name;
    std::vector<const Other*> sorted;
    sorted.reserve(others.size());
    for (const Other& o : others) sorted.push_back(&o);
    std::stable_sort(sorted.begin(), sorted.end(), [by_credit](const Other* a, const Other* b) {
        const std::optional<Money>& x = by_credit ? a->credit : a->debit;
        const std::optional<Money>& y = by_credit ? b->credit : b->debit;
        if (x.has_value() != y.has_value()) return x.has_value();
        if (x && *x != *y) return *x > *y;
        return a->sr_no < b->sr_no;
    });
    QString text;
    for (const Other* o : sorted) {
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += o->name;
        text += QLatin1Char(' ');
        text += format_00_00(o->debit ? *o->debit : o->credit.value_or(Money()));
    }
    return text;
}

// The particulars of a line for the ledger of the period, on the side given.
QString period_particulars(const Line& l, bool debit_side, const OthersByLine& others)
{
    static const std::array<std::vector<Other>, link_count> none{};
    const auto it = others.find(l.sr_no);
    const auto& by_link = it == others.end() ? none : it->second;
    const auto list = [&](int link) { return others_text(by_link[size_t(link)], debit_side, link == link_q); };
    if (l.entr_tp == 0) {
        const int deciding = deciding_link(l);
        // Neither document nor voucher: a journal voucher whose other side was cash,
        // whose voucher id the cash clean-up removed. Its own particulars say what it was.
        if (deciding < 0) return l.prt;
        if (deciding == link_p)
            return (debit_side ? QStringLiteral("Purchase ") : QString()) + l.prt + '(' + list(link_p) + ')';
        return list(deciding);
    }
    if (l.entr_tp == 1) {
        if (above_zero(l.q_id)) {
            const QString names = list(link_q);
            if (!debit_side) return "Received From " + names + ' ' + l.prt;
            if (by_link[link_q].size() == 1) return "Payment-" + names + ' ' + l.prt;
            return "Payment Made To Multple Accounts (" + names + ") " + l.prt;
        }
        return debit_side ? "Payment By Cash-" + l.prt : "Cash-" + l.prt;
    }
    return QString();
}

// The blue rows under a line of a voucher of many rows: one per row of another account.
void add_detail_rows(std::vector<Row>& rows, const Line& l, bool debit_side, const std::vector<Other>& others)
{
    const QString sr_text = QString::number(l.sr_no);
    for (const Other& o : others) {
        Row d;
        d.kind = RowKind::detail;
        d.cells[col_date] = l.date_text;
        d.cells[col_sr_no] = sr_text;
        QString amount;
        if (!debit_side) {
            if (o.debit) amount = plain_number_text(*o.debit);
            else if (o.credit) amount = plain_number_text(-*o.credit);
        } else {
            if (o.credit) amount = format_00_00(*o.credit);
            else if (o.debit) amount = plain_number_text(-o.debit->round(2));
        }
        if (o.credit || o.debit) d.cells[col_particulars] = amount + ' ' + o.name + "--" + o.prt;
        rows.push_back(std::move(d));
    }
}

bool uses_bills_and_cheques(Fill f) { return f == Fill::ascending || f == Fill::descending; }
bool has_balance_column(Fill f) { return f == Fill::period || f == Fill::ascending || f == Fill::descending; }
bool has_opening_row(Fill f) { return f != Fill::payments && f != Fill::receipts && f != Fill::tds_only; }

}

QStringList kind_captions()
{
    return {"All", "Only Cash Reecipts", "Only Cash Payments", "Only Bank Transactions", "Only Bills", "Only TDS"};
}

QString Ledger::credit_total_text() const { return format_00_00(credit_total); }
QString Ledger::debit_total_text() const { return format_00_00(debit_total); }
QString Ledger::period_credit_text() const { return period_credit ? format_00_00(*period_credit) : QString(); }
QString Ledger::period_debit_text() const { return period_debit ? format_00_00(*period_debit) : QString(); }
QString Ledger::closing_text() const { return format_00_00(closing_balance.abs()); }

QStringList Ledger::headings() const
{
    QStringList h{"Date", "Voch Type", "Voch No", "Particulars", "Credit", "Debit"};
    while (h.size() < columns) h << QString();
    if (has_lines && columns > col_balance) h[col_balance] = "Closing Balance";
    return h;
}

std::vector<int> Ledger::widths() const
{
    std::vector<int> w(size_t(columns), 0);
    const auto set = [&](std::initializer_list<int> first) {
        int c = 0;
        for (int v : first) w[size_t(c++)] = v;
    };
    if (fill == Fill::period) {
        if (has_lines) set({1600, 0, 0, 8000, 2000, 2000});
        else if (has_opening) set({1600, 0, 0, 6300, 2200, 2200});
        else set({1600, 1500, 1500, 5000, 2200, 2200});
        w[col_balance] = has_lines ? 2100 : 2200;
        return w;
    }
    if (has_lines) {
        if (columns > col_balance) {
            set({1600, 0, 0, 5300, 2000, 2000});
            w[col_balance] = 2100;
        } else {
            set({1600, 0, 0, 6300, 2200, 2200});
        }
    } else if (has_opening) {
        set({1600, 0, 0, 6300, 2200, 2200});
    } else {
        set({1600, 1500, 1500, 5000, 2200, 2200});
    }
    // An empty date-order ledger leaves its balance column as the grid had it.
    if (!has_lines && columns > col_balance) w[col_balance] = -1;
    return w;
}

qint64 find_statement_account(const Books& b, const QString& name, const QString& place)
{
    qint64 found_head_id = 0;
    if (place == QLatin1String(kNoPlace)) {
        // The list shows "-----" for an account without a place.
        if (const auto id = heads::first_named_without_place(b.db, b.fid, name)) found_head_id = *id;
    } else {
        found_head_id = head_id_by_name_and_place(b, name, place);
    }
    if (found_head_id == 0) found_head_id = head_id_by_name(b, name);
    return found_head_id;
}

namespace {

// The opening row of the fills that have one (none for a balance of 0), and the totals
// it starts. Returns its amount as its cell shows it, signed.
Money add_opening_row(const Books& b, Ledger& led, const Request& r)
{
    Money shown_opening;
    if (!has_opening_row(r.fill)) return shown_opening;
    led.opening_balance = head_opening_balance(b.of_firm(r.fid), r.hd_id, r.from);
    const Money ob = led.opening_balance;
    if (ob.is_zero()) return shown_opening;
    Row o;
    o.kind = RowKind::opening;
    o.cells[col_date] = r.from_text;
    o.cells[col_particulars] = QStringLiteral("Opening Balance");
    if (ob < Money()) {
        o.cells[col_debit] = format_dot_00(-ob);
        led.debit_total = (-ob).round(2);
        shown_opening = -led.debit_total;
    } else {
        o.cells[col_credit] = format_dot_00(ob);
        led.credit_total = ob;
        shown_opening = ob.round(2);
    }
    if (has_balance_column(r.fill)) o.cells[col_balance] = format_00_00(shown_opening);
    led.rows.push_back(std::move(o));
    led.has_opening = true;
    return shown_opening;
}

int columns_of(Fill f) { return f == Fill::period ? 14 : has_balance_column(f) ? 13 : 12; }

// The row of a line in the ledger of the period (its balance cell left to the caller); its
// hidden keys when asked for.
Row period_row(const Line& l, const OthersByLine& others, bool with_keys)
{
    Row row;
    row.cells[col_date] = l.date_text;
    if (l.ignore) row.cells[col_ignore] = QStringLiteral("1");
    if (l.credit) {
        row.cells[col_credit] = format_dot_00(*l.credit);
        row.cells[col_particulars] = period_particulars(l, false, others);
    }
    if (l.debit) {
        row.cells[col_debit] = format_dot_00(*l.debit);
        row.cells[col_particulars] = period_particulars(l, true, others);
    }
    if (!with_keys) return row;
    row.cells[col_sr_no] = QString::number(l.sr_no);
    row.cells[col_q_id] = number_text(l.q_id);
    row.cells[col_v_bl_no] = number_text(l.v_bl_no);
    row.cells[col_p_bl_no] = number_text(l.p_bl_no);
    row.cells[col_k_bl_no] = number_text(l.k_bl_no);
    row.cells[col_inv_no] = number_text(l.inv_no);
    return row;
}

// What the rows of some lines are composed from, read for all of them at once: the other
// rows of their documents (the ledger of the period) or their vouchers, the vouchers'
// other rows ("Detailed") and the bills' items (the date order).
struct LineData {
    OthersByLine others;
    std::unordered_map<qint64, Voucher> vouchers;
    std::unordered_map<qint64, std::vector<Other>> details;
    std::unordered_map<qint64, BillItem> purchases, sales;
};

LineData read_line_data(db::Connection& c, const Request& r, const Scope& scope, const std::vector<Line>& lines)
{
    LineData d;
    if (r.fill == Fill::period) {
        read_document_others(c, r.fid, r.hd_id, lines, d.others);
        return d;
    }
    d.vouchers = read_vouchers(c, scope);
    if (r.detailed) d.details = read_voucher_details(c, scope, r.hd_id);
    if (uses_bills_and_cheques(r.fill)) read_bill_items(c, scope, r.fid, d.purchases, d.sales);
    return d;
}

// What a line moves the running balance by: each amount to paise, credit positive.
Money balance_change(const Line& l)
{
    Money change;
    if (l.credit) change += l.credit->round(2);
    if (l.debit) change -= l.debit->round(2);
    return change;
}

// The rows of a line: its own, then ("Detailed") one per row of another account of its
// voucher; the balance cells are left to the caller, and the hidden keys too when
// `with_keys` is false.
void compose_line(const Request& r, const Line& l, const LineData& d, std::vector<Row>& out, bool with_keys = true)
{
    if (r.fill == Fill::period) {
        out.push_back(period_row(l, d.others, with_keys));
        return;
    }
    static const Voucher no_voucher;
    static const std::vector<Other> no_details;
    const auto voucher = [&](qint64 q) -> const Voucher& {
        const auto it = d.vouchers.find(q);
        return it == d.vouchers.end() ? no_voucher : it->second;
    };
    const auto details_of = [&](qint64 q) -> const std::vector<Other>& {
        const auto it = d.details.find(q);
        return it == d.details.end() ? no_details : it->second;
    };
    const bool by_kind = r.fill == Fill::by_kind;
    Row row;
    std::vector<Row> details;
    row.cells[col_date] = l.date_text;
    if (l.credit) {
        row.cells[col_credit] = format_dot_00(*l.credit);
        QString text;
        if (l.q_id) {
            const Voucher& v = voucher(*l.q_id);
            if (r.detailed && v.many()) {
                text = QStringLiteral("As Per Details");
                add_detail_rows(details, l, false, details_of(*l.q_id));
            } else if (r.detailed || by_kind) {
                text = "By " + v.debit_side_text() + '-' + l.prt;
            } else if (v.many()) {
                text = QStringLiteral("To Multiple Accounts");
            } else {
                text = "To " + v.debit_side_text() + '-' + l.prt;
            }
        } else if (l.k_bl_no || l.v_bl_no) {
            text = l.prt;
        } else {
            text = "By Cash-" + l.prt;
        }
        row.cells[col_particulars] = text;
    }
    if (l.debit) {
        row.cells[col_debit] = format_dot_00(*l.debit);
        QString text;
        if (l.q_id) {
            const Voucher& v = voucher(*l.q_id);
            if (r.detailed && v.many()) {
                text = QStringLiteral("As Per Details");
                add_detail_rows(details, l, true, details_of(*l.q_id));
            } else if (r.detailed && !by_kind) {
                text = "By " + v.credit_side_text() + '-' + l.prt;
            } else {
                text = "To " + v.credit_side_text() + '-' + l.prt;
            }
        } else if (l.k_bl_no || l.v_bl_no) {
            text = l.prt;
        } else {
            text = "To Cash-" + l.prt;
        }
        row.cells[col_particulars] = text;
    }

    // Keys of the line, on its own row.
    if (with_keys) {
        row.cells[col_sr_no] = QString::number(l.sr_no);
        row.cells[col_q_id] = QString::number(l.q_id.value_or(0));
        row.cells[col_v_bl_no] = number_text(l.v_bl_no);
        row.cells[col_p_bl_no] = number_text(l.p_bl_no);
        row.cells[col_k_bl_no] = number_text(l.k_bl_no);
        row.cells[col_inv_no] = number_text(l.inv_no);
    }

    if (uses_bills_and_cheques(r.fill)) {
        if (l.p_bl_no && l.credit && *l.credit > Money()) {
            const auto it = d.purchases.find(*l.p_bl_no);
            if (it != d.purchases.end())
                row.cells[col_particulars] =
                    "By " + it->second.item + " Purchase.Bill No-" + it->second.agents_bill_number;
        }
        if (l.inv_no && l.debit && *l.debit > Money()) {
            const auto it = d.sales.find(*l.inv_no);
            if (it != d.sales.end())
                row.cells[col_particulars] = "To " + it->second.item + " Sales.Bill No-" + QString::number(*l.inv_no);
        }
        const Voucher& v = voucher(l.q_id.value_or(0));
        if (v.paid_by_cheque)
            row.cells[col_particulars] = "Payment Through " + v.credit_side_text() + " Cheque " + l.prt;
        if (l.credit && *l.credit > Money() && v.received_by_cheque)
            row.cells[col_particulars] = "Received in " + v.debit_side_text() + " Cheque " + l.prt;
    }
    out.push_back(std::move(row));
    for (Row& detail : details) out.push_back(std::move(detail));
}

// "9  to 0" over every kind lists the newest line first, under the opening row.
bool newest_first(const Request& r) { return r.fill == Fill::descending && r.kind == int(Kind::all); }

}

Ledger fill_ledger(const Books& b, const Request& r)
{
    db::Connection& c = b.db;
    Ledger led;
    led.fill = r.fill;
    led.hd_id = r.hd_id;
    led.columns = columns_of(r.fill);
    Money balance = add_opening_row(b, led, r);

    const std::vector<Line> lines = read_lines(c, r);
    led.has_lines = !lines.empty();
    const LineData data = led.has_lines ? read_line_data(c, r, {own_rows(r), own_params(r)}, lines) : LineData();
    // One block of grid rows per line: the line's row, then its detail rows.
    struct Block {
        size_t first = 0;
        size_t count = 0;
    };
    std::vector<Block> blocks;
    blocks.reserve(lines.size());
    led.rows.reserve(led.rows.size() + lines.size());
    const bool with_balance = has_balance_column(r.fill);
    for (const Line& l : lines) {
        Block b;
        b.first = led.rows.size();
        compose_line(r, l, data, led.rows);
        b.count = led.rows.size() - b.first;
        blocks.push_back(b);
        if (l.credit) {
            led.credit_total += *l.credit;
            if (r.fill != Fill::period) led.period_credit = (led.period_credit.value_or(Money()) + *l.credit).round(2);
        }
        if (l.debit) {
            led.debit_total += *l.debit;
            if (r.fill != Fill::period) led.period_debit = (led.period_debit.value_or(Money()) + *l.debit).round(2);
        }
        // Running balance in date order: every row of a line's block shows the balance after it.
        if (with_balance) {
            balance = (balance + balance_change(l)).round(2);
            const QString text = format_00_00(balance);
            for (size_t i = b.first; i < led.rows.size(); ++i) led.rows[i].cells[col_balance] = text;
        }
    }

    if (newest_first(r) && blocks.size() > 1) {
        // Reversing the lines' rows, then each block back, keeps a line's detail rows under it.
        const auto first = led.rows.begin() + (led.has_opening ? 1 : 0);
        std::reverse(first, led.rows.end());
        size_t at = led.has_opening ? 1 : 0;
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
            std::reverse(led.rows.begin() + qsizetype(at), led.rows.begin() + qsizetype(at + it->count));
            at += it->count;
        }
    }

    led.closing_balance = head_balance_upto(b.of_firm(r.fid), r.to, r.hd_id);
    return led;
}

// The lines of one day (or, where the journal gave no days, of a month), as the lazy
// ledger counts them. (Outside the file's anonymous namespace: the lazy ledger keeps them.)
struct Day {
    QDate day;
    qint64 lines = 0, credit_lines = 0, debit_lines = 0;
    Money credit, debit;              // the lines' amounts as stored
    Money credit_paise, debit_paise;  // each to paise
    Money change;                     // what they move the running balance by
    bool not_above_zero = false;      // some amount is 0 or less
    qint64 first = 0;     // the first line's place among the ledger's lines, in date order
    Money before;         // the running balance before it
    // "Detailed": the rows of the day's lines with their detail rows, and where the first
    // of them stands among the ledger's rows after the opening row, in date order.
    qint64 rows = 0, first_row = 0;
};

namespace {

// An amount column to paise, half away from zero as Money::round(2) has it, in SQL; its
// parameters go onto `params`.
QString to_paise(const QString& column, db::Params& params)
{
    const Money half = Money::from_units(50), paisa = Money::from_units(100);
    params.insert(params.end(), {half, paisa, paisa, half, paisa, paisa});
    return QString("CASE WHEN %1 < 0 THEN -((? - %1) / ?) * ? ELSE (%1 + ?) / ? * ? END").arg(column);
}

// The fill's lines of the request's period, a day a row.
std::vector<Day> read_days(db::Connection& c, const Request& r)
{
    db::Params p;
    const QString credit_paise = to_paise("o.credit", p), debit_paise = to_paise("o.debit", p);
    const db::Params own = own_params(r);
    p.insert(p.end(), own.begin(), own.end());
    std::vector<Day> out;
    DateTexts dates;
    for (const db::Row& row :
         c.query("SELECT o.tr_dt, COUNT(*), COUNT(o.credit), COUNT(o.debit), SUM(o.credit), SUM(o.debit), SUM(" +
                     credit_paise + "), SUM(" + debit_paise + "), MIN(o.credit), MIN(o.debit) FROM " + own_table(c, r) +
                     " WHERE " + own_rows(r) + " GROUP BY o.tr_dt ORDER BY o.tr_dt",
                 p)) {
        Day d;
        d.day = dates.day_of(row.value(0));
        d.lines = row.value(1).toLongLong();
        d.credit_lines = row.value(2).toLongLong();
        d.debit_lines = row.value(3).toLongLong();
        d.credit = opt_money(row.value(4)).value_or(Money());
        d.debit = opt_money(row.value(5)).value_or(Money());
        d.credit_paise = opt_money(row.value(6)).value_or(Money());
        d.debit_paise = opt_money(row.value(7)).value_or(Money());
        d.change = d.credit_paise - d.debit_paise;
        const auto not_above_zero = [](const QVariant& v) { return !v.isNull() && Money::from_db(v) <= Money(); };
        d.not_above_zero = not_above_zero(row.value(8)) || not_above_zero(row.value(9));
        out.push_back(std::move(d));
    }
    return out;
}

// Whether a fill lists the detail rows of its lines' vouchers ("Detailed"; the ledger of
// the period names the other side in the line itself).
bool with_detail_rows(const Request& r) { return r.detailed && r.fill != Fill::period; }

// Whether each of the fill's lines of the request's period is a hand row (entr_tp 1), the
// rows the index of an account's hand vouchers holds: told by the fill itself, or by the
// journal totals, which count the account's hand rows of the period beside its `lines`.
bool only_hand_rows(const db::Connection& c, const Request& r, qint64 lines)
{
    switch (listed_rows(r)) {
    case Listed::payments:
    case Listed::receipts:
    case Listed::cash_receipts:
    case Listed::cash_payments:
    case Listed::bank:
        return true;
    case Listed::all: {
        journal_totals::Selection s = journal_totals::period(r.fid, r.from, r.to, r.hd_id);
        s.types = journal_totals::EntryTypes::only(1);
        return journal_totals::sums(c, s).rows == lines;
    }
    default:
        return false;
    }
}

// The detail rows of the fill's lines of the request's period (`lines` of them), by day
// (julian): for each line of a voucher of more than two rows, one row per row of another
// of the firm's accounts in the voucher, on each side the line fills, as compose_line adds
// them. Each line's voucher is told from an index holding the voucher column where the
// lines are all hand rows; whether it has a third row is one look into the voucher
// column's index, and only such a voucher's rows are read for their accounts.
std::unordered_map<qint64, qint64> read_detail_rows(db::Connection& c, const Request& r, qint64 lines)
{
    const bool hand = only_hand_rows(c, r, lines);
    QString table = own_table(c, r), rows = own_rows(r);
    if (hand && listed_rows(r) == Listed::all) {
        rows += " AND o.entr_tp = 1";
        if (c.is_sqlite()) table = QStringLiteral("cash_book o INDEXED BY ix_cash_book_hand_by_account");
    }
    db::Params p{r.hd_id};
    const db::Params own = own_params(r);
    p.insert(p.end(), own.begin(), own.end());
    std::unordered_map<qint64, qint64> out;
    DateTexts dates;
    c.each_row("SELECT o.tr_dt, SUM((CASE WHEN o.credit IS NULL THEN 0 ELSE 1 END + "
               "CASE WHEN o.debit IS NULL THEN 0 ELSE 1 END) * "
               "(SELECT COUNT(*) FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
               "WHERE c.q_id = o.q_id AND c.hd_id <> ?)) FROM " +
                   table + " WHERE " + rows +
                   " AND o.q_id IS NOT NULL AND EXISTS (SELECT 1 FROM cash_book c WHERE c.q_id = o.q_id "
                   "LIMIT 1 OFFSET 2) GROUP BY o.tr_dt",
               p, [&](db::Row& row) {
                   out[dates.day_of(row.at(0)).toJulianDay()] = row.at(1).toLongLong();
                   return true;
               });
    return out;
}

// Whether the account has rows of odd amounts in the request's period (read from their index).
bool has_odd_amounts(db::Connection& c, const Request& r)
{
    return c
        .first(QString("SELECT 1 FROM cash_book o WHERE o.fid = ? AND o.hd_id = ? AND o.tr_dt >= ? AND o.tr_dt <= ? "
                       "AND (%1) LIMIT 1")
                   .arg(schema::kOddJournalAmounts),
               own_params(r))
        .has_value();
}

// How the journal totals count a fill's lines, where they can: every row, the bill rows,
// or (each row on one side, every amount above 0) the hand rows of one side.
struct TotalsCount {
    journal_totals::EntryTypes types;
    enum class Side { both, credit, debit } side = Side::both;
};
std::optional<TotalsCount> totals_count(const Request& r)
{
    using journal_totals::EntryTypes;
    switch (listed_rows(r)) {
    case Listed::all:
        return TotalsCount{};
    case Listed::bills:
        return TotalsCount{EntryTypes::only(0)};
    case Listed::payments:
        return TotalsCount{EntryTypes::only(1), TotalsCount::Side::debit};
    case Listed::receipts:
        return TotalsCount{EntryTypes::only(1), TotalsCount::Side::credit};
    default:
        return std::nullopt;
    }
}

// What the rows of a block of lines are composed from: the other rows of their documents
// (the ledger of the period), else the vouchers and bills of the lines by their numbers, or
// of many lines (a print, an export) by the days from the first one's to the last one's.
LineData read_block_data(db::Connection& c, const Request& r, const std::vector<Line>& lines)
{
    if (r.fill == Fill::period) return read_line_data(c, r, Scope(), lines);
    std::vector<qint64> sr_nos;
    QDate first_day, last_day;
    for (const Line& l : lines)
        if (l.sr_no) {
            sr_nos.push_back(l.sr_no);
            if (!first_day.isValid()) first_day = l.date;
            last_day = l.date;
        }
    std::vector<Scope> scopes;
    if (sr_nos.size() > 2 * kRowsPerQuery) {
        Request days = r;
        days.from = std::max(days.from, first_day);
        days.to = std::min(days.to, last_day);
        scopes.push_back({own_rows(days), own_params(days)});
    } else {
        scopes = numbered_scopes(r.fid, sr_nos);
    }
    LineData data;
    for (const Scope& scope : scopes) {
        LineData part = read_line_data(c, r, scope, lines);
        data.vouchers.merge(part.vouchers);
        data.details.merge(part.details);
        data.purchases.merge(part.purchases);
        data.sales.merge(part.sales);
    }
    return data;
}

}

// The ledger's lines month by month, each month's split into its days when a line of it
// is first asked for: where each day's lines start and the running balance before them.
struct LazyLedger::Lines {
    struct Month {
        QDate from, to;  // within the period
        qint64 first = 0, lines = 0;
        Money before, change;
        bool split = false;
        std::vector<Day> days;
        // "Detailed": the month's rows (its lines with their detail rows) and where the
        // first of them stands among the ledger's rows after the opening row, in date order.
        qint64 rows = 0, first_row = 0;
    };
    Request request;
    qint64 near_ends = 0;
    std::optional<Row> opening;
    qint64 count = 0;
    std::vector<Month> months;
    DateTexts dates;
    // "Detailed": the detail rows of the period's days (julian) that have some, the rows in
    // all, and the rows of the day composed last (its julian day and whether with keys),
    // which the next block most often reads again.
    bool detailed = false;
    std::unordered_map<qint64, qint64> details;
    qint64 row_total = 0;
    std::optional<std::tuple<qint64, bool, std::vector<Row>>> last_day;

    // The months of the days of the period, in date order.
    void add_days(std::vector<Day> days, Money start)
    {
        const auto month_of = [](const QDate& day) { return QDate(day.year(), day.month(), 1); };
        for (Day& d : days) {
            const QDate month_start = month_of(d.day);
            if (months.empty() || month_of(months.back().from) != month_start) {
                Month m;
                m.from = std::max(month_start, request.from);
                m.to = std::min(month_start.addMonths(1).addDays(-1), request.to);
                m.split = true;
                m.first = count;
                m.before = start;
                months.push_back(std::move(m));
            }
            Month& m = months.back();
            d.first = count;
            d.before = start;
            count += d.lines;
            start = (start + d.change).round(2);
            m.lines += d.lines;
            m.change += d.change;
            m.days.push_back(std::move(d));
        }
    }

    // The days of a month read from the journal. Should the journal have changed since the
    // ledger opened, the days keep the month's place: a line past them reads as none.
    void split(db::Connection& c, Month& m)
    {
        if (m.split) return;
        Request q = request;
        q.from = m.from;
        q.to = m.to;
        std::vector<Day> days = read_days(c, q);
        if (days.empty()) {
            Day whole;
            whole.day = m.from;
            days.push_back(whole);
        }
        qint64 first = m.first;
        Money before = m.before;
        for (Day& d : days) {
            d.first = first;
            d.before = before;
            first += d.lines;
            before = (before + d.change).round(2);
        }
        m.days = std::move(days);
        m.split = true;
    }

    // "Detailed": each month's rows, from its lines and the detail rows of its days.
    void count_rows()
    {
        for (Month& m : months) m.rows = m.lines;
        for (const auto& [day, n] : details) {
            const QDate d = QDate::fromJulianDay(day);
            const auto after = std::upper_bound(months.begin(), months.end(), d,
                                                [](const QDate& x, const Month& m) { return x < m.from; });
            if (after != months.begin() && d <= (after - 1)->to) (after - 1)->rows += n;
        }
        for (Month& m : months) {
            m.first_row = row_total;
            row_total += m.rows;
        }
    }

    // "Detailed": the days of a month with where their rows stand. Should the journal have
    // changed since the ledger opened, the days keep the month's rows: those past them are
    // cut, and rows the days leave over read as empty ones.
    void split_rows(db::Connection& c, Month& m)
    {
        split(c, m);
        qint64 first = m.first_row;
        const qint64 end = m.first_row + m.rows;
        for (Day& d : m.days) {
            const auto extra = details.find(d.day.toJulianDay());
            d.first_row = first;
            d.rows = std::clamp<qint64>(d.lines + (extra == details.end() ? 0 : extra->second), 0, end - first);
            first += d.rows;
        }
    }

    // The month of line i (in date order).
    size_t month_of_line(qint64 i) const
    {
        const auto after = std::upper_bound(months.begin(), months.end(), i,
                                            [](qint64 n, const Month& m) { return n < m.first; });
        return size_t(std::max<qsizetype>(0, (after - months.begin()) - 1));
    }

    // The lines of `q`'s period in date order (or newest first), `n` of them after the first
    // `skip`; and what the `skip` lines move the running balance by, when asked.
    std::vector<Line> lines_of(db::Connection& c, const Request& q, bool newest_first, qint64 skip, qint64 n,
                               Money* skipped_change)
    {
        const QString from = " FROM " + own_table(c, q) + " WHERE " + own_rows(q) +
                             (newest_first ? " ORDER BY o.tr_dt DESC, o.sr_no DESC" : " ORDER BY o.tr_dt, o.sr_no");
        db::Params p = own_params(q);
        p.push_back(n);
        p.push_back(skip);
        std::vector<Line> lines;
        const db::Rows rows = c.query(QStringLiteral("SELECT ") + kLineColumns + from + " LIMIT ? OFFSET ?", p);
        lines.reserve(rows.size());
        for (const db::Row& row : rows) lines.push_back(parse_line(row, dates));
        if (skipped_change && skip > 0) {
            db::Params sp = own_params(q);
            sp.push_back(skip);
            for (const db::Row& row : c.query("SELECT o.credit, o.debit" + from + " LIMIT ?", sp)) {
                Line l;
                l.credit = opt_money(row.value(0));
                l.debit = opt_money(row.value(1));
                *skipped_change += balance_change(l);
            }
        }
        return lines;
    }

    // Up to n lines from line `first` on (date order), none past the month of the first;
    // the running balance before them when `before` is given. Near either end of a month
    // not yet split into its days the lines are counted from that end; further in, from the
    // start of their day.
    std::vector<Line> read(db::Connection& c, qint64 first, qint64 n, Money* before)
    {
        const qint64 kNear = near_ends;
        Month& m = months[month_of_line(first)];
        const qint64 offset = first - m.first;
        n = std::min(n, m.lines - offset);
        std::vector<Line> lines;
        if (n <= 0) return lines;
        Request q = request;
        q.from = m.from;
        q.to = m.to;
        Money change;
        const qint64 after = m.lines - offset - n;
        if (!m.split && offset > kNear && after <= kNear) {
            lines = lines_of(c, q, true, after, n, before ? &change : nullptr);
            std::reverse(lines.begin(), lines.end());
            // Lines gone since the ledger opened leave their places empty, nearest the month's start.
            if (lines.size() < size_t(n)) lines.insert(lines.begin(), size_t(n) - lines.size(), Line());
            if (before) {
                Money block;
                for (const Line& l : lines) block += balance_change(l);
                *before = (m.before + m.change - change - block).round(2);
            }
            return lines;
        }
        qint64 skip = offset;
        Money start = m.before;
        if (m.split || offset > kNear) {
            split(c, m);
            const auto day_after = std::upper_bound(m.days.begin(), m.days.end(), first,
                                                    [](qint64 i, const Day& d) { return i < d.first; });
            const Day& d = m.days[size_t(std::max<qsizetype>(0, (day_after - m.days.begin()) - 1))];
            q.from = d.day;
            skip = first - d.first;
            start = d.before;
        }
        lines = lines_of(c, q, false, skip, n, before ? &change : nullptr);
        if (before) *before = (start + change).round(2);
        // Lines gone since the ledger opened leave their places empty.
        lines.resize(size_t(n));
        return lines;
    }

    // "Detailed": the rows of day d (of `days`) composed whole, a line's detail rows under
    // it, each showing the running balance after the line; newest line first when the
    // ledger lists so. Should the journal have changed since the ledger opened, the day
    // keeps its place: its rows are cut or filled with empty rows to the count it had.
    const std::vector<Row>& day_rows(db::Connection& c, const Day& d, bool with_keys)
    {
        if (last_day && std::get<0>(*last_day) == d.day.toJulianDay() && std::get<1>(*last_day) == with_keys)
            return std::get<2>(*last_day);
        last_day.reset();
        Request q = request;
        q.from = q.to = d.day;
        std::vector<Line> lines = lines_of(c, q, false, 0, d.lines, nullptr);
        lines.resize(size_t(d.lines));
        const LineData data = read_block_data(c, request, lines);
        const bool with_balance = has_balance_column(request.fill);
        std::vector<Row> rows;
        rows.reserve(size_t(d.rows));
        std::vector<std::pair<size_t, size_t>> blocks;  // first row, rows
        blocks.reserve(lines.size());
        Money balance = d.before;
        for (const Line& l : lines) {
            const size_t first = rows.size();
            if (!l.sr_no) {
                rows.emplace_back();
            } else {
                compose_line(request, l, data, rows, with_keys);
                if (with_balance) {
                    balance = (balance + balance_change(l)).round(2);
                    const QString text = format_00_00(balance);
                    for (size_t i = first; i < rows.size(); ++i) rows[i].cells[col_balance] = text;
                }
            }
            blocks.emplace_back(first, rows.size() - first);
        }
        if (newest_first(request)) {
            std::vector<Row> reversed;
            reversed.reserve(rows.size());
            for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
                for (size_t i = it->first; i < it->first + it->second; ++i) reversed.push_back(std::move(rows[i]));
            rows = std::move(reversed);
        }
        rows.resize(size_t(d.rows));
        last_day.emplace(d.day.toJulianDay(), with_keys, std::move(rows));
        return std::get<2>(*last_day);
    }

    // "Detailed": rows `from` to `to` of the ledger after its opening row, as it lists them,
    // read a day at a time, a month split into its days when a row of it is first asked for.
    void detailed_rows(db::Connection& c, qint64 from, qint64 to, bool with_keys, std::vector<Row>& out)
    {
        const bool reversed = newest_first(request);
        for (qint64 k = from; k <= to;) {
            // The month and day of the row, by its place in date order.
            const qint64 place = reversed ? row_total - 1 - k : k;
            const auto month_after = std::upper_bound(months.begin(), months.end(), place,
                                                      [](qint64 i, const Month& m) { return i < m.first_row; });
            if (month_after == months.begin()) break;
            Month& m = *(month_after - 1);
            split_rows(c, m);
            const auto after = std::upper_bound(m.days.begin(), m.days.end(), place,
                                                [](qint64 i, const Day& d) { return i < d.first_row; });
            if (after == m.days.begin() || place >= (after - 1)->first_row + (after - 1)->rows) {
                out.emplace_back();
                ++k;
                continue;
            }
            const Day& d = *(after - 1);
            const qint64 day_start = reversed ? row_total - d.first_row - d.rows : d.first_row;
            const std::vector<Row>& rows = day_rows(c, d, with_keys);
            const qint64 end = std::min(to, day_start + d.rows - 1);
            for (qint64 i = k; i <= end; ++i) out.push_back(rows[size_t(i - day_start)]);
            k = end + 1;
        }
    }
};

bool LazyLedger::serves(const Request&) { return true; }

LazyLedger::LazyLedger(const Books& b, const Request& r, qint64 near_month_ends)
    : c_(&b.db), lines_(std::make_unique<Lines>())
{
    lines_->near_ends = near_month_ends;
    db::Connection& c = b.db;
    Ledger& led = summary_;
    Lines& L = *lines_;
    led.fill = r.fill;
    led.hd_id = r.hd_id;
    led.columns = columns_of(r.fill);
    L.request = r;
    const Money start = add_opening_row(b, led, r);
    if (led.has_opening) {
        L.opening = std::move(led.rows.front());
        led.rows.clear();
    }
    // The lines' counts and amounts: from the journal totals where they count the fill's
    // lines and every amount is in whole paise (so the sum of the amounts is the sum of
    // them to paise), else from the journal, a day a row.
    Money credit, debit, period_credit, period_debit;
    qint64 credit_lines = 0, debit_lines = 0;
    bool not_above_zero = false;
    L.detailed = with_detail_rows(r);
    const std::optional<TotalsCount> by_totals = totals_count(r);
    if (by_totals && !has_odd_amounts(c, r)) {
        journal_totals::Selection s = journal_totals::period(r.fid, r.from, r.to, r.hd_id);
        s.types = by_totals->types;
        Money before = start;
        for (const auto& [month_start, sums] : journal_totals::sums_by_month(c, s)) {
            Lines::Month m;
            m.from = std::max(month_start, r.from);
            m.to = std::min(month_start.addMonths(1).addDays(-1), r.to);
            const bool credits = by_totals->side != TotalsCount::Side::debit;
            const bool debits = by_totals->side != TotalsCount::Side::credit;
            m.lines = by_totals->side == TotalsCount::Side::both     ? sums.rows
                      : by_totals->side == TotalsCount::Side::credit ? sums.credit_rows
                                                                     : sums.debit_rows;
            if (m.lines == 0) continue;
            const Money cr = credits ? sums.credit.value_or(Money()) : Money();
            const Money dr = debits ? sums.debit.value_or(Money()) : Money();
            credit += cr;
            debit += dr;
            credit_lines += credits ? sums.credit_rows : 0;
            debit_lines += debits ? sums.debit_rows : 0;
            m.change = cr - dr;
            m.first = L.count;
            m.before = before;
            before = (before + m.change).round(2);
            L.count += m.lines;
            L.months.push_back(std::move(m));
        }
        period_credit = credit;
        period_debit = debit;
    } else {
        std::vector<Day> days = read_days(c, r);
        for (const Day& d : days) {
            credit += d.credit;
            debit += d.debit;
            credit_lines += d.credit_lines;
            debit_lines += d.debit_lines;
            period_credit += d.credit_paise;
            period_debit += d.debit_paise;
            not_above_zero = not_above_zero || d.not_above_zero;
        }
        L.add_days(std::move(days), start);
        if (not_above_zero && r.fill != Fill::period) {
            // The boxes of the period are running totals to paise: with an amount of 0 or less
            // among the lines they depend on the lines' order, and are worked out in it.
            period_credit = period_debit = Money();
            for (const db::Row& row : c.query("SELECT o.credit, o.debit FROM " + own_table(c, r) + " WHERE " +
                                                  own_rows(r) + " ORDER BY o.tr_dt, o.sr_no",
                                              own_params(r))) {
                if (!row.value(0).isNull()) period_credit = (period_credit + Money::from_db(row.value(0))).round(2);
                if (!row.value(1).isNull()) period_debit = (period_debit + Money::from_db(row.value(1))).round(2);
            }
        }
    }
    if (L.detailed) {
        L.details = read_detail_rows(c, r, L.count);
        L.count_rows();
    }
    led.has_lines = L.count > 0;
    led.credit_total += credit;
    led.debit_total += debit;
    if (r.fill != Fill::period) {
        if (credit_lines > 0) led.period_credit = period_credit;
        if (debit_lines > 0) led.period_debit = period_debit;
    }
    led.closing_balance = head_balance_upto(b.of_firm(r.fid), r.to, r.hd_id);
}

LazyLedger::~LazyLedger() = default;

int LazyLedger::row_count() const
{
    return int(lines_->detailed ? lines_->row_total : lines_->count) + (lines_->opening ? 1 : 0);
}

std::optional<Money> LazyLedger::shown_before(int first) const
{
    Lines& L = *lines_;
    if (L.detailed || newest_first(L.request)) return std::nullopt;
    // The opening row shows the amount the lines' running balance starts from; each line
    // moves it by its amounts to paise, as its cells show them.
    if (first <= 0) return Money();
    const qint64 line = first - (L.opening ? 1 : 0);
    if (line >= L.count) return std::nullopt;
    Money before;
    L.read(*c_, line, 1, &before);
    return before;
}

std::vector<Row> LazyLedger::rows(int first, int last, bool with_keys) const
{
    std::vector<Row> out;
    first = std::max(first, 0);
    last = std::min(last, row_count() - 1);
    if (first > last) return out;
    Lines& L = *lines_;
    const Request& r = L.request;
    out.reserve(size_t(last - first + 1));
    const int shift = L.opening ? 1 : 0;
    if (first == 0 && L.opening) out.push_back(*L.opening);
    if (last < shift) return out;
    if (L.detailed) {
        L.detailed_rows(*c_, std::max(first - shift, 0), last - shift, with_keys, out);
        return out;
    }
    // The lines asked for, in date order: "9  to 0" counts its rows from the newest line.
    qint64 from = std::max(first - shift, 0), to = last - shift;
    const bool reversed = newest_first(r);
    if (reversed) std::tie(from, to) = std::pair{L.count - 1 - to, L.count - 1 - from};
    db::Connection& c = *c_;
    const bool with_balance = has_balance_column(r.fill);
    Money balance;
    std::vector<Line> lines;
    lines.reserve(size_t(to - from + 1));
    for (qint64 at = from; at <= to;) {
        std::vector<Line> part = L.read(c, at, to - at + 1, lines.empty() && with_balance ? &balance : nullptr);
        if (part.empty()) break;
        at += qint64(part.size());
        for (Line& l : part) lines.push_back(std::move(l));
    }
    lines.resize(size_t(to - from + 1));
    const LineData data = read_block_data(c, r, lines);
    std::vector<Row> composed;
    composed.reserve(lines.size());
    for (const Line& l : lines) {
        // A line gone since the ledger opened shows as an empty row in its place.
        if (!l.sr_no) {
            composed.emplace_back();
            continue;
        }
        compose_line(r, l, data, composed, with_keys);
        if (with_balance) {
            balance = (balance + balance_change(l)).round(2);
            composed.back().cells[col_balance] = format_00_00(balance);
        }
    }
    if (reversed) std::reverse(composed.begin(), composed.end());
    for (Row& row : composed) out.push_back(std::move(row));
    return out;
}

}
