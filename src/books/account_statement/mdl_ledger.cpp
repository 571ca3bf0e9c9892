#include "books/account_statement/mdl_ledger.h"
#include "common/app_state.h"
#include "common/mdl_account_lookups.h"
#include "common/journal/mdl_balance_queries.h"
#include "common/mdl_connection.h"
#include "common/mdl_format.h"
#include "common/mdl_type_ahead.h"
#include <algorithm>
#include <QHash>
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

// The account's own rows of the period, with the fill's condition: the text every
// batched query starts from (alias o). Its four parameters come from own_params().
QString own_rows(const Request& r)
{
    QString sql = QStringLiteral("o.fid = ? AND o.hd_id = ? AND o.tr_dt >= ? AND o.tr_dt <= ?");
    switch (r.fill) {
    case Fill::payments:
        return sql + " AND o.entr_tp = 1 AND o.debit > 0";
    case Fill::receipts:
        return sql + " AND o.entr_tp = 1 AND o.credit > 0";
    case Fill::tds_only:
        return sql + " AND o.entr_tp = 0 AND o.is_commission_tds = 1";
    default:
        break;
    }
    switch (r.kind) {
    case int(Kind::all):
        return sql;
    case int(Kind::cash_receipts):
        return sql + " AND o.credit IS NOT NULL AND o.entr_tp = 1 AND o.q_id IS NULL";
    case int(Kind::cash_payments):
        return sql + " AND o.debit IS NOT NULL AND o.entr_tp = 1 AND o.q_id IS NULL";
    case int(Kind::bank):
        return sql + " AND o.entr_tp = 1 AND o.q_id IS NOT NULL";
    case int(Kind::tds):
        // The TDS kind lists the postings of TDS on commission, as "TDS Only" does.
        return sql + " AND o.entr_tp = 0 AND o.is_commission_tds = 1";
    default:
        return sql + " AND o.entr_tp = 0";
    }
}

db::Params own_params(const Request& r) { return {r.fid, r.hd_id, r.from, r.to}; }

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
    std::tie(l.date, l.date_text) = dates.of(row.value(0));
    l.sr_no = row.value(1).toLongLong();
    l.prt = row.value(2).isNull() ? QString() : row.value(2).toString();
    l.credit = opt_money(row.value(3));
    l.debit = opt_money(row.value(4));
    l.entr_tp = row.value(5).toLongLong();
    l.q_id = opt_i64(row.value(6));
    l.p_bl_no = opt_i64(row.value(7));
    l.inv_no = opt_i64(row.value(8));
    l.k_bl_no = opt_i64(row.value(9));
    l.v_bl_no = opt_i64(row.value(10));
    if (!row.value(11).isNull()) l.sr_inv_no = row.value(11).toString();
    l.debit_note_no = opt_i64(row.value(12));
    l.ignore = !row.value(13).isNull() && Money::from_db(row.value(13)) == Money(1);
    return l;
}

std::vector<Line> read_lines(db::Connection& c, const Request& r)
{
    const db::Rows rows = c.query(QStringLiteral("SELECT ") + kLineColumns + " FROM cash_book o WHERE " + own_rows(r) +
                                      " ORDER BY o.tr_dt, o.sr_no",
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
// the linking column. One statement: a branch per column, each a join on the own rows.
using OthersByLine = std::unordered_map<qint64, std::array<std::vector<Other>, link_count>>;

void read_document_others(db::Connection& c, const Scope& scope, OthersByLine& out)
{
    const QString& own = scope.where;
    QStringList branches;
    db::Params params;
    for (int link = 0; link < link_count; ++link) {
        const QString col = kLinkColumns[link];
        QString which;
        if (link == link_q)
            which = "o.q_id IS NOT NULL AND (o.entr_tp = 1 OR (o.entr_tp = 0 AND COALESCE(o.p_bl_no, 0) <= 0 AND "
                    "COALESCE(o.inv_no, 0) <= 0 AND COALESCE(o.k_bl_no, 0) <= 0 AND COALESCE(o.v_bl_no, 0) <= 0 AND "
                    "COALESCE(o.debit_note_no, 0) <= 0))";
        else if (link == link_sr_inv)
            which = "o.entr_tp = 0 AND o.sr_inv_no IS NOT NULL AND o.sr_inv_no <> ''";
        else
            which = QString("o.entr_tp = 0 AND o.%1 > 0").arg(col);
        // The account's rows drive each join: the other rows are found through the
        // document column's index.
        branches << QString("SELECT o.sr_no AS own, %1 AS link, h.hd_nm, c.credit, c.debit, c.sr_no "
                            "FROM cash_book o JOIN cash_book c ON c.%2 = o.%2 AND c.fid = o.fid AND c.hd_id <> o.hd_id "
                            "JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid WHERE %3 AND %4")
                        .arg(link)
                        .arg(col, own, which);
        params.insert(params.end(), scope.params.begin(), scope.params.end());
    }
    for (const db::Row& row : c.query(branches.join(" UNION ALL "), params)) {
        const int link = int(row.value(1).toLongLong());
        if (link < 0 || link >= link_count) continue;
        Other o;
        o.name = row.value(2).toString();
        o.credit = opt_money(row.value(3));
        o.debit = opt_money(row.value(4));
        o.sr_no = row.value(5).toLongLong();
        out[row.value(0).toLongLong()][size_t(link)].push_back(std::move(o));
    }
}

// The vouchers of the lines (and voucher id 0, which the cheque tests of a line without a
// voucher look for): row count, side texts and the cheque tests, one row per voucher.
std::unordered_map<qint64, Voucher> read_vouchers(db::Connection& c, const Request& r)
{
    db::Params p = own_params(r);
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
            own_rows(r) +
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
std::unordered_map<qint64, std::vector<Other>> read_voucher_details(db::Connection& c, const Request& r)
{
    db::Params p = own_params(r);
    p.push_back(r.hd_id);
    const db::Rows rows = c.query(
        "SELECT v.q_id, h.hd_nm, c.credit, c.debit, c.sr_no, c.prt "
        "FROM (SELECT DISTINCT o.q_id FROM cash_book o WHERE " +
            own_rows(r) +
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
void read_bill_items(db::Connection& c, const Request& r, std::unordered_map<qint64, BillItem>& purchases,
                     std::unordered_map<qint64, BillItem>& sales)
{
    db::Params p = own_params(r);
    p.push_back(r.fid);
    for (const db::Row& row : c.query(
             "SELECT b.p_bl_no, d.agents_bill_number, i.it_nm "
             "FROM (SELECT DISTINCT o.p_bl_no FROM cash_book o WHERE " +
                 own_rows(r) +
                 " AND o.p_bl_no IS NOT NULL AND o.credit > 0) b "
                 "JOIN daily_entry_master d ON d.lot_code = (SELECT MIN(d2.lot_code) FROM daily_entry_master d2 "
                 "WHERE d2.purchase_bill_number = b.p_bl_no AND d2.fid = ?) "
                 "LEFT JOIN item_master i ON i.it_id = d.it_id",
             p))
        purchases[row.value(0).toLongLong()] = {row.value(2).toString(), row.value(1).toString()};
    for (const db::Row& row : c.query(
             "SELECT b.inv_no, i.it_nm "
             "FROM (SELECT DISTINCT o.inv_no FROM cash_book o WHERE " +
                 own_rows(r) +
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
        int deciding = -1;
        if (above_zero(l.p_bl_no)) deciding = link_p;
        else if (above_zero(l.inv_no)) deciding = link_inv;
        else if (above_zero(l.k_bl_no)) deciding = link_k;
        else if (above_zero(l.v_bl_no)) deciding = link_v;
        else if (l.sr_inv_no && read_leading_whole_number(*l.sr_inv_no) > 0) deciding = link_sr_inv;
        else if (above_zero(l.debit_note_no)) deciding = link_dn;
        else if (l.q_id) deciding = link_q;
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
void add_detail_rows(Ledger& led, const Line& l, bool debit_side, const std::vector<Other>& others)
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
        led.rows.push_back(std::move(d));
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

qint64 find_statement_account(const QString& name, const QString& place)
{
    AppState& s = g();
    s.found_head_id = 0;
    if (place == QLatin1String(kNoPlace)) {
        // The list shows "-----" for an account without a place.
        const QVariant id = main_db().scalar(
            "SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND pls IS NULL ORDER BY hd_id", {s.current_fid, name});
        if (id.isValid() && !id.isNull()) s.found_head_id = id.toLongLong();
    } else {
        head_id_by_name_and_place(name, place);
    }
    if (s.found_head_id == 0) head_id_by_name(name);
    return s.found_head_id;
}

namespace {

// The opening row of the fills that have one (none for a balance of 0), and the totals
// it starts. Returns its amount as its cell shows it, signed.
Money add_opening_row(Ledger& led, const Request& r)
{
    Money shown_opening;
    if (!has_opening_row(r.fill)) return shown_opening;
    led.opening_balance = head_opening_balance(r.hd_id, r.from, r.fid);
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
    led.rows.push_back(std::move(o));
    led.has_opening = true;
    return shown_opening;
}

// The row of a line in the ledger of the period, its running balance given.
Row period_row(const Line& l, const OthersByLine& others, const QString& balance)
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
    row.cells[col_sr_no] = QString::number(l.sr_no);
    row.cells[col_q_id] = number_text(l.q_id);
    row.cells[col_v_bl_no] = number_text(l.v_bl_no);
    row.cells[col_p_bl_no] = number_text(l.p_bl_no);
    row.cells[col_k_bl_no] = number_text(l.k_bl_no);
    row.cells[col_inv_no] = number_text(l.inv_no);
    row.cells[col_balance] = balance;
    return row;
}

}

// A line as the opening of the ledger reads it: its place, amounts and balance after it.
struct PeriodLedger::Lines {
    struct Entry {
        qint64 sr_no = 0;
        QDate date;
        Money balance;  // after the line
    };
    std::vector<Entry> entries;
    Request request;
    std::optional<Row> opening;
    mutable DateTexts dates;
};

PeriodLedger::PeriodLedger(const Request& r) : lines_(std::make_unique<Lines>())
{
    if (r.fill != Fill::period) throw std::logic_error("A ledger of the period is asked for with another fill.");
    open_connection();
    db::Connection& c = main_db();
    Ledger& led = summary_;
    led.fill = r.fill;
    led.hd_id = r.hd_id;
    led.columns = 14;
    lines_->request = r;
    Money balance = add_opening_row(led, r);
    if (led.has_opening) {
        lines_->opening = std::move(led.rows.front());
        lines_->opening->cells[col_balance] = format_00_00(balance);
        led.rows.clear();
    }
    // The dates and amounts of the lines alone, in the order they are listed: the totals
    // and each line's running balance.
    for (const db::Row& row : c.query("SELECT o.sr_no, o.credit, o.debit, o.tr_dt FROM cash_book o WHERE " +
                                          own_rows(r) + " ORDER BY o.tr_dt, o.sr_no",
                                      own_params(r))) {
        Money change;
        if (!row.value(1).isNull()) {
            const Money cr = Money::from_db(row.value(1));
            led.credit_total += cr;
            change += cr.round(2);
        }
        if (!row.value(2).isNull()) {
            const Money dr = Money::from_db(row.value(2));
            led.debit_total += dr;
            change -= dr.round(2);
        }
        balance = (balance + change).round(2);
        lines_->entries.push_back({row.value(0).toLongLong(), lines_->dates.day_of(row.value(3)), balance});
    }
    led.has_lines = !lines_->entries.empty();
    led.closing_balance = head_balance_upto(r.to, r.fid, r.hd_id);
}

PeriodLedger::~PeriodLedger() = default;

int PeriodLedger::row_count() const { return int(lines_->entries.size()) + (lines_->opening ? 1 : 0); }

std::vector<Row> PeriodLedger::rows(int first, int last) const
{
    std::vector<Row> out;
    first = std::max(first, 0);
    last = std::min(last, row_count() - 1);
    if (first > last) return out;
    out.reserve(size_t(last - first + 1));
    const int shift = lines_->opening ? 1 : 0;
    if (first == 0 && lines_->opening) out.push_back(*lines_->opening);
    const size_t from = size_t(std::max(first - shift, 0)), to = size_t(last - shift + 1);
    if (from >= to) return out;
    std::vector<qint64> sr_nos;
    sr_nos.reserve(to - from);
    for (size_t i = from; i < to; ++i) sr_nos.push_back(lines_->entries[i].sr_no);
    // The lines' own columns and the other rows of their documents, by their numbers; many
    // lines (a print, an export) are read with the whole period's, a statement or two in
    // all rather than one for every few hundred lines.
    db::Connection& c = main_db();
    std::unordered_map<qint64, Line> lines;
    OthersByLine others;
    std::vector<Scope> scopes;
    if (sr_nos.size() > 2 * kRowsPerQuery) {
        // The lines are listed in date order: theirs are the account's rows of the days
        // from the first one's to the last one's.
        Request days = lines_->request;
        days.from = std::max(days.from, lines_->entries[from].date);
        days.to = std::min(days.to, lines_->entries[to - 1].date);
        scopes.push_back({own_rows(days), own_params(days)});
    } else {
        scopes = numbered_scopes(lines_->request.fid, sr_nos);
    }
    for (const Scope& scope : scopes) {
        for (const db::Row& row : c.query(QStringLiteral("SELECT ") + kLineColumns + " FROM cash_book o WHERE " + scope.where,
                                          scope.params)) {
            Line l = parse_line(row, lines_->dates);
            lines.emplace(l.sr_no, std::move(l));
        }
        read_document_others(c, scope, others);
    }
    for (size_t i = from; i < to; ++i) {
        const Lines::Entry& e = lines_->entries[i];
        const auto it = lines.find(e.sr_no);
        // A line gone since the ledger opened shows as an empty row in its place.
        if (it == lines.end()) {
            out.emplace_back();
            continue;
        }
        out.push_back(period_row(it->second, others, format_00_00(e.balance)));
    }
    return out;
}

Ledger fill_ledger(const Request& r)
{
    if (r.fill == Fill::period) {
        const PeriodLedger period(r);
        Ledger led = period.summary();
        led.rows = period.rows(0, period.row_count() - 1);
        return led;
    }
    open_connection();
    db::Connection& c = main_db();
    Ledger led;
    led.fill = r.fill;
    led.hd_id = r.hd_id;
    led.columns = has_balance_column(r.fill) ? 13 : 12;

    // Opening row.
    const Money shown_opening = add_opening_row(led, r);

    const std::vector<Line> lines = read_lines(c, r);
    led.has_lines = !lines.empty();
    led.rows.reserve(led.rows.size() + lines.size());

    std::unordered_map<qint64, Voucher> vouchers;
    std::unordered_map<qint64, std::vector<Other>> details;
    std::unordered_map<qint64, BillItem> purchases, sales;
    if (led.has_lines) {
        vouchers = read_vouchers(c, r);
        if (r.detailed) details = read_voucher_details(c, r);
        if (uses_bills_and_cheques(r.fill)) read_bill_items(c, r, purchases, sales);
    }
    if (r.detailed) {
        // Room for the detail rows too, so the rows are never moved while they are written.
        size_t extra = 0;
        for (const Line& l : lines) {
            if (!l.q_id) continue;
            const auto v = vouchers.find(*l.q_id);
            const auto d = details.find(*l.q_id);
            if (v != vouchers.end() && v->second.many() && d != details.end())
                extra += d->second.size() * ((l.credit ? 1 : 0) + (l.debit ? 1 : 0));
        }
        led.rows.reserve(led.rows.size() + lines.size() + extra);
    }
    static const Voucher no_voucher;
    static const std::vector<Other> no_details;
    const auto voucher = [&](qint64 q) -> const Voucher& {
        const auto it = vouchers.find(q);
        return it == vouchers.end() ? no_voucher : it->second;
    };
    const auto details_of = [&](qint64 q) -> const std::vector<Other>& {
        const auto it = details.find(q);
        return it == details.end() ? no_details : it->second;
    };

    // One block of grid rows per line: the line's row, then its detail rows.
    struct Block {
        size_t first = 0;
        size_t count = 0;
        Money balance_change;
    };
    std::vector<Block> blocks;
    blocks.reserve(lines.size());
    const bool by_kind = r.fill == Fill::by_kind;
    for (const Line& l : lines) {
        Block b;
        b.first = led.rows.size();
        led.rows.emplace_back();
        const size_t at = led.rows.size() - 1;
        const auto row = [&]() -> Row& { return led.rows[at]; };
        row().cells[col_date] = l.date_text;
        const QString sr_text = QString::number(l.sr_no);
        if (l.credit) {
            const Money cr = *l.credit;
            row().cells[col_credit] = format_dot_00(cr);
            led.credit_total += cr;
            led.period_credit = (led.period_credit.value_or(Money()) + cr).round(2);
            b.balance_change += cr.round(2);
            QString text;
            if (l.q_id) {
                const Voucher& v = voucher(*l.q_id);
                if (r.detailed && v.many()) {
                    text = QStringLiteral("As Per Details");
                    add_detail_rows(led, l, false, details_of(*l.q_id));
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
            row().cells[col_particulars] = text;
        }
        if (l.debit) {
            const Money dr = *l.debit;
            row().cells[col_debit] = format_dot_00(dr);
            led.debit_total += dr;
            led.period_debit = (led.period_debit.value_or(Money()) + dr).round(2);
            b.balance_change -= dr.round(2);
            QString text;
            if (l.q_id) {
                const Voucher& v = voucher(*l.q_id);
                if (r.detailed && v.many()) {
                    text = QStringLiteral("As Per Details");
                    add_detail_rows(led, l, true, details_of(*l.q_id));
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
            row().cells[col_particulars] = text;
        }

        // Keys of the line, on its own row.
        row().cells[col_sr_no] = sr_text;
        row().cells[col_q_id] = QString::number(l.q_id.value_or(0));
        row().cells[col_v_bl_no] = number_text(l.v_bl_no);
        row().cells[col_p_bl_no] = number_text(l.p_bl_no);
        row().cells[col_k_bl_no] = number_text(l.k_bl_no);
        row().cells[col_inv_no] = number_text(l.inv_no);

        if (uses_bills_and_cheques(r.fill)) {
            if (l.p_bl_no && l.credit && *l.credit > Money()) {
                const auto it = purchases.find(*l.p_bl_no);
                if (it != purchases.end())
                    row().cells[col_particulars] =
                        "By " + it->second.item + " Purchase.Bill No-" + it->second.agents_bill_number;
            }
            if (l.inv_no && l.debit && *l.debit > Money()) {
                const auto it = sales.find(*l.inv_no);
                if (it != sales.end())
                    row().cells[col_particulars] =
                        "To " + it->second.item + " Sales.Bill No-" + QString::number(*l.inv_no);
            }
            const Voucher& v = voucher(l.q_id.value_or(0));
            if (v.paid_by_cheque)
                row().cells[col_particulars] = "Payment Through " + v.credit_side_text() + " Cheque " + l.prt;
            if (l.credit && *l.credit > Money() && v.received_by_cheque)
                row().cells[col_particulars] = "Received in " + v.debit_side_text() + " Cheque " + l.prt;
        }
        b.count = led.rows.size() - b.first;
        blocks.push_back(b);
    }

    // Running balance in date order: every row of a line's block shows the balance after it.
    if (has_balance_column(r.fill)) {
        Money balance = shown_opening;
        if (led.has_opening) led.rows.front().cells[col_balance] = format_00_00(balance);
        for (const Block& b : blocks) {
            balance = (balance + b.balance_change).round(2);
            const QString text = format_00_00(balance);
            for (size_t i = b.first; i < b.first + b.count; ++i) led.rows[i].cells[col_balance] = text;
        }
    }

    // "9  to 0" over every kind lists the newest line first, under the opening row.
    if (r.fill == Fill::descending && r.kind == int(Kind::all) && blocks.size() > 1) {
        // Reversing the lines' rows, then each block back, keeps a line's detail rows under it.
        const auto first = led.rows.begin() + (led.has_opening ? 1 : 0);
        std::reverse(first, led.rows.end());
        size_t at = led.has_opening ? 1 : 0;
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
            std::reverse(led.rows.begin() + qsizetype(at), led.rows.begin() + qsizetype(at + it->count));
            at += it->count;
        }
    }

    led.closing_balance = head_balance_upto(r.to, r.fid, r.hd_id);
    return led;
}

}
