#include "engine/common/journal/mdl_posting.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/books.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_document_save.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/sql_marks.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace posting {

Line Line::credit(qint64 hd_id, Money amount, Columns own) { return {hd_id, Side::credit, amount, std::move(own)}; }
Line Line::debit(qint64 hd_id, Money amount, Columns own) { return {hd_id, Side::debit, amount, std::move(own)}; }
Line Line::by_sign(qint64 hd_id, Money signed_amount, Columns own)
{
    return signed_amount < Money() ? debit(hd_id, -signed_amount, std::move(own))
                                   : credit(hd_id, signed_amount, std::move(own));
}

namespace {

qint64 firm_of(const Books& b, const Posting& p) { return p.fid != 0 ? p.fid : b.fid; }

// The columns the service fills itself; a caller's column of these names is refused.
bool is_service_column(const QString& name)
{
    static const QSet<QString> own{"sr_no", "fid", "hd_id", "credit", "debit", "tr_dt", "entr_tp", "q_id", "entry_id"};
    return own.contains(name.toLower());
}

void check_columns(const Columns& columns, int line)
{
    for (const auto& [name, value] : columns) {
        if (!db::is_identifier(name))
            throw PostingError(PostingError::Reason::bad_column,
                               QString("\"%1\" is not a journal column name.").arg(name), line);
        if (is_service_column(name))
            throw PostingError(PostingError::Reason::bad_column,
                               QString("The journal fills the column \"%1\" itself.").arg(name), line);
    }
}

QString line_text(int i) { return QString("Line %1: ").arg(i + 1); }

// Accounts among `ids` that the firm has.
QSet<qint64> accounts_of_firm(const db::Connection& c, qint64 fid, const QSet<qint64>& ids)
{
    QSet<qint64> found = ids;
    // Those the save read ahead in its transaction are the firm's; the rest are asked.
    const std::vector<qint64> unknown = heads_not_read_ahead(c, fid, std::vector<qint64>(ids.begin(), ids.end()));
    for (qint64 id : unknown) found.remove(id);
    if (unknown.empty()) return found;
    for (qint64 id : heads::ids_of_firm(c, fid, unknown)) found.insert(id);
    return found;
}

bool written(const Posting& p, const Line& l)
{
    return !(p.skip_zero_lines && l.amount.is_zero() && !l.kept_at_zero);
}

// "a = ?" or "a IS NULL" for each column, joined with AND.
QString equalities(const Columns& where, db::Params& params, db::Backend backend)
{
    QStringList parts;
    for (const auto& [name, value] : where) {
        const QString col = db::checked_identifier(name);
        const QVariant v = value.to_variant(backend);
        if (v.isNull()) {
            parts << col + " IS NULL";
        } else {
            parts << col + " = ?";
            params.push_back(value);
        }
    }
    return parts.join(" AND ");
}

db::Changed remove_rows(db::Connection& c, qint64 fid, const Removal& r)
{
    std::optional<db::Changed> by_voucher;
    if (r.q_id > 0) by_voucher = c.exec(journal::sql("DELETE FROM cash_book WHERE fid = ? AND q_id = ?"), {fid, r.q_id});
    if (!r.where.empty()) {
        db::Params params{fid};
        QString sql = "DELETE FROM cash_book WHERE fid = ? AND " + equalities(r.where, params, c.backend());
        if (r.from.isValid()) {
            sql += " AND tr_dt >= ?";
            params.push_back(r.from);
        }
        if (r.to.isValid()) {
            sql += " AND tr_dt <= ?";
            params.push_back(r.to);
        }
        const db::Changed by_columns = c.exec(journal::sql(sql), params);
        if (!by_voucher) return by_columns;
        return qint64(*by_voucher) + qint64(by_columns);
    }
    return by_voucher.value_or(db::Changed(0));
}

// Everything check() refuses that needs no database; collects the accounts to look up.
void check_shape(const Posting& p, QSet<qint64>& ids)
{
    if (!p.date.isValid()) throw PostingError(PostingError::Reason::no_date, "Enter Valid Date");
    if (p.voucher == VoucherId::given && p.q_id <= 0)
        throw PostingError(PostingError::Reason::no_voucher, "The posting names no voucher id.");
    check_columns(p.common, -1);
    for (const auto& [name, value] : p.remove.where)
        if (!db::is_identifier(name))
            throw PostingError(PostingError::Reason::bad_removal, "The rows to replace are not named properly.");

    for (int i = 0; i < int(p.lines.size()); ++i) {
        const Line& l = p.lines[size_t(i)];
        check_columns(l.columns, i);
        if (!written(p, l)) continue;
        if (l.amount < Money() || (l.amount.is_zero() && !l.kept_at_zero))
            throw PostingError(PostingError::Reason::bad_amount,
                               line_text(i) + "the amount " + l.amount.to_string(2) + " is not above 0.", i);
        if (l.hd_id <= 0) throw PostingError(PostingError::Reason::unknown_account, kSelectProperAccount, i);
        ids.insert(l.hd_id);
    }
}

// The accounts found among the firm's, then the balance.
void check_accounts_and_balance(const Posting& p, const QSet<qint64>& found)
{
    Money credits, debits;
    for (int i = 0; i < int(p.lines.size()); ++i) {
        const Line& l = p.lines[size_t(i)];
        if (!written(p, l)) continue;
        if (!found.contains(l.hd_id)) throw PostingError(PostingError::Reason::unknown_account, kSelectProperAccount, i);
        (l.side == Side::credit ? credits : debits) += l.amount;
    }
    if (p.balance == Balance::checked && credits != debits + p.declared_difference)
        throw PostingError(PostingError::Reason::unbalanced, kTotalsDoNotMatch);
}

// A journal row keeps its taxes as numbers, 0 for a tax it does not bear: the state the
// start-up leaves every row in, so no row waits for the start-up to mend it (on a server
// each row mended is a new version of the row until the table's upkeep).
void with_taxes_kept(Columns& values)
{
    for (const char* tax : {"sgst", "cgst", "igst"}) {
        bool named = false;
        for (const auto& col : values) named = named || col.first.compare(tax, Qt::CaseInsensitive) == 0;
        if (!named) values.push_back({tax, Money()});
    }
}

// The columns and values of the row a line writes.
Columns row_of(const Posting& p, const Line& l, qint64 fid, const db::Param& q_id, const db::Param& user)
{
    Columns values{
        {"fid", fid},
        {"hd_id", l.hd_id},
        {"tr_dt", p.date},
        {l.side == Side::credit ? "credit" : "debit", l.amount},
        {"entr_tp", p.entr_tp},
        {"q_id", q_id},
        {"entry_id", user},
    };
    for (const auto& col : p.common) {
        bool own = false;
        for (const auto& lc : l.columns) own = own || lc.first.compare(col.first, Qt::CaseInsensitive) == 0;
        if (!own) values.push_back(col);
    }
    for (const auto& col : l.columns) values.push_back(col);
    with_taxes_kept(values);
    return values;
}

db::Param signed_in_user(const Books& b) { return b.user_id > 0 ? db::Param(b.user_id) : db::Param(); }

void insert_journal_rows(db::Connection& c, const std::vector<const Columns*>& rows);

}

void check(const Books& b, const Posting& p)
{
    QSet<qint64> ids;
    check_shape(p, ids);
    check_accounts_and_balance(p, accounts_of_firm(b.db, firm_of(b, p), ids));
}

namespace {

// SQLite: the voucher id, then each row with its key as it goes in.
void write_rows_here(db::Connection& c, const Posting& p, qint64 fid, const db::Param& user, Result& result)
{
    if (p.voucher == VoucherId::fresh) result.q_id = new_voucher_id_on(c, p.date);
    else if (p.voucher == VoucherId::given) result.q_id = p.q_id;
    const db::Param q_id = result.q_id > 0 ? db::Param(result.q_id) : db::Param();
    for (size_t i = 0; i < p.lines.size(); ++i) {
        const Line& l = p.lines[i];
        if (!written(p, l)) continue;
        result.sr_nos[i] = c.insert_row("cash_book", row_of(p, l, fid, q_id, user), "sr_no");
    }
}

// On a server, within the caller's transaction, a posting of no fresh voucher sent ahead:
// the rows take their keys from the journal's sequence as they go in, in line order (the
// keys the read of write_rows_on_server would have given them).
void write_rows_ahead(db::Connection& c, const Posting& p, qint64 fid, const db::Param& user, Result& result)
{
    if (p.voucher == VoucherId::given) result.q_id = p.q_id;
    const db::Param q_id = result.q_id > 0 ? db::Param(result.q_id) : db::Param();
    std::vector<Columns> values;
    for (const Line& l : p.lines)
        if (written(p, l)) values.push_back(row_of(p, l, fid, q_id, user));
    std::vector<const Columns*> pointers;
    for (const Columns& v : values) pointers.push_back(&v);
    insert_journal_rows(c, pointers);
}

// The rows of the lines written, under the voucher id the result holds, each with its key
// from `keys` (taken from the journal's own sequence, one a row in line order).
void insert_keyed_rows(db::Connection& c, const Posting& p, qint64 fid, const db::Param& user,
                       const std::vector<qint64>& keys, Result& result)
{
    std::vector<Columns> values;
    for (size_t i = 0; i < p.lines.size(); ++i) {
        const Line& l = p.lines[i];
        if (!written(p, l)) continue;
        if (values.size() >= keys.size()) throw db::Error("The database returned no key for the new row.");
        result.sr_nos[i] = keys[values.size()];
        values.push_back(row_of(p, l, fid, result.q_id > 0 ? db::Param(result.q_id) : db::Param(), user));
        values.back().insert(values.back().begin(), {"sr_no", result.sr_nos[i]});
    }
    if (values.size() != keys.size()) throw db::Error("The database returned no key for the new row.");
    std::vector<const Columns*> pointers;
    for (const Columns& v : values) pointers.push_back(&v);
    insert_journal_rows(c, pointers);
}

// On a server each statement waited for is a round trip: the voucher id and the rows'
// keys are taken in one read from their sequences (the keys from the journal's own, in line
// order; a read, so no number lock goes with it), and the voucher's qntr_master row and the
// rows go in with the rest of the save. Within a save whose number lock waits for its first
// write (db::run_save) nothing is waited for after that read: the lock, the rows and the
// save's COMMIT go to the server in one batch, and a failure of the rows is told by the
// save's next wait. Elsewhere the posting waits for its rows, so that one that fails says
// so to its caller, as on every backend.
void write_rows_on_server(db::Connection& c, const Posting& p, qint64 fid, const db::Param& user, Result& result)
{
    size_t rows = 0;
    for (const Line& l : p.lines) rows += written(p, l) ? 1 : 0;
    const bool in_locked_batch = c.transaction().lock_waits_for_a_write();
    std::vector<qint64> keys;
    const QString next_keys = "SELECT nextval(pg_get_serial_sequence('cash_book', 'sr_no')) AS k";
    if (p.voucher == VoucherId::fresh) {
        for (const db::Row& r : c.query("WITH v AS (SELECT nextval(pg_get_serial_sequence('qntr_master', 'id')) AS id) "
                                        "SELECT (SELECT id FROM v) AS q_id, k FROM (" + next_keys +
                                            " FROM generate_series(1, ?)) n ORDER BY k",
                                        {qint64(rows)})) {
            result.q_id = r.i64("q_id");
            keys.push_back(r.i64("k"));
        }
        if (result.q_id <= 0) throw db::Error("The database returned no voucher id.");
        c.exec("INSERT INTO qntr_master (id, tr_dt) VALUES (?, ?)", {result.q_id, p.date});
    } else {
        if (p.voucher == VoucherId::given) result.q_id = p.q_id;
        for (const db::Row& r : c.query("SELECT k FROM (" + next_keys + " FROM generate_series(1, ?)) n ORDER BY k",
                                        {qint64(rows)}))
            keys.push_back(r.i64("k"));
    }
    insert_keyed_rows(c, p, fid, user, keys, result);
    if (!in_locked_batch) c.settle();
}

}

namespace {

class PostingAlone final : public document_save::Document {
public:
    PostingAlone(db::Connection&, const Books& b, const Posting& p) : b_(b), p_(p) {}
    Result result() const { return result_; }

    void check_entry() override
    {
        check_shape(p_, ids_);
        fid_ = firm_of(b_, p_);
        result_.sr_nos.assign(p_.lines.size(), 0);
        for (const Line& l : p_.lines) rows_ += written(p_, l) ? 1 : 0;
    }
    QString lock_key() const override { return "cash_book"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        ahead.accounts(fid_, {}, std::vector<qint64>(ids_.begin(), ids_.end()), {});
        if (rows_ > 0 && p_.voucher == VoucherId::fresh) voucher_ = ahead.voucher_id(p_.date);
        if (rows_ > 0) keys_ = ahead.keys_of_new_rows("cash_book", "sr_no", qint64(rows_));
    }
    void check_read() override { check_accounts_and_balance(p_, accounts_of_firm(b_.db, fid_, ids_)); }
    std::optional<db::SavedDocument> take_number() override { return std::nullopt; }
    void remove_earlier() override
    {
        if (!p_.remove.empty()) result_.removed = remove_rows(b_.db, fid_, p_.remove);
    }
    void write_rows(document_save::Ahead&) override
    {
        if (rows_ == 0) return;
        if (p_.voucher == VoucherId::fresh) result_.q_id = voucher_.value();
        else if (p_.voucher == VoucherId::given) result_.q_id = p_.q_id;
        std::vector<qint64> taken;
        for (const db::Row& r : *keys_) taken.push_back(r.i64("k"));
        insert_keyed_rows(b_.db, p_, fid_, signed_in_user(b_), taken, result_);
    }

private:
    const Books& b_;
    const Posting& p_;
    QSet<qint64> ids_;
    qint64 fid_ = 0;
    size_t rows_ = 0;
    document_save::TakenVoucherId voucher_;
    std::shared_ptr<db::Rows> keys_;
    Result result_;
};

// A posting of its own on a server, in two waits: the accounts' read, the voucher id and the
// rows' keys (from the journal's own sequence, in line order) in the first; then the checks
// (nothing written when one refuses), and the firm's number lock (the server reads the
// accounts again under it), the rows it replaces removed and its rows written, sent with
// COMMIT.
Result post_alone_on_server(const Books& b, const Posting& p)
{
    return document_save::run<PostingAlone>(b.db, firm_of(b, p), b, p);
}

}

// A posting, in the order of its steps: the checks (no database but the accounts' read),
// then in one transaction the rows it replaces removed, the voucher id and the rows' keys
// taken and the rows written.
Result post(const Books& b, const Posting& p)
{
    db::Connection& c = b.db;
    if (!c.is_sqlite() && c.transaction().transaction_depth() == 0) return post_alone_on_server(b, p);
    // The accounts are read before the posting's transaction begins: a server that fails
    // that read fails the posting, which is told as such (not as a read of nothing).
    try {
        check(b, p);
    } catch (const PostingError&) {
        throw;
    } catch (const db::Error& e) {
        if (e.cause() == db::Error::Cause::Busy) throw;
        throw e.with_outcome(db::kNotSaved);
    }
    const qint64 fid = firm_of(b, p);
    Result result;
    result.sr_nos.assign(p.lines.size(), 0);
    bool any_row = false;
    for (const Line& l : p.lines) any_row = any_row || written(p, l);

    // The firm's number lock (the database's for a posting that names no firm); within a
    // save it goes with the posting's first write.
    db::Transaction tx(c);
    tx.lock("cash_book", fid);
    if (!p.remove.empty()) result.removed = remove_rows(c, fid, p.remove);
    if (any_row) {
        const db::Param user = signed_in_user(b);
        if (c.is_sqlite()) write_rows_here(c, p, fid, user, result);
        else if (p.sent_ahead && p.voucher != VoucherId::fresh && c.transaction().transaction_depth() > 1)
            write_rows_ahead(c, p, fid, user, result);
        else
            write_rows_on_server(c, p, fid, user, result);
    }
    tx.commit();
    return result;
}

namespace {

// Columns a replacement sets again on a row it keeps rather than rewrite it: the voucher
// and the user a new posting stamps on rows whose figures did not change.
constexpr const char* kRestamped[] = {"q_id", "entry_id"};
bool is_restamped_column(const QString& name)
{
    for (const char* r : kRestamped)
        if (name.compare(r, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Adds a value to a row's key so that values compare as the backend stores them: by the kind
// of value and the value; numbers of any width compare by value. Every kind takes a fixed
// width or says its length, so a key needs no separators.
void add_value_key(QByteArray& key, const QVariant& v)
{
    const auto add = [&key](char kind, qint64 n) {
        key += kind;
        key.append(reinterpret_cast<const char*>(&n), sizeof n);
    };
    if (!v.isValid() || v.isNull()) {
        key += '-';
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: add('n', v.toBool() ? 1 : 0); return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
        add('n', v.toLongLong());
        return;
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        const qint64 whole = qint64(d);
        if (double(whole) == d) add('n', whole);
        else add('d', std::bit_cast<qint64>(d));
        return;
    }
    case QMetaType::QDate: add('t', v.toDate().toJulianDay()); return;
    case QMetaType::QDateTime: add('T', v.toDateTime().toMSecsSinceEpoch()); return;
    default: {
        const QString text = v.toString();
        add('s', text.size());
        key.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    }
    }
}

bool same_value(const QVariant& a, const QVariant& b)
{
    QByteArray ka, kb;
    add_value_key(ka, a);
    add_value_key(kb, b);
    return ka == kb;
}

// The bound values a statement of many rows takes at most.
constexpr size_t kValuesPerStatement = 500;

// Calls each(marks, ids) over the ids a few hundred at a time, for an IN list.
template <typename Each>
void in_chunks(const std::vector<qint64>& ids, const Each& each)
{
    db::for_chunks(ids.size(), kValuesPerStatement, [&](size_t from, size_t n) {
        each(db::marks(n), db::Params(ids.begin() + qsizetype(from), ids.begin() + qsizetype(from + n)));
    });
}

// Inserts the rows in their order, many a statement, over the columns any of them names
// (the journal's columns have no defaults: a column a row leaves out is NULL either way),
// each row's texts checked against their columns' lengths first (Connection::insert_rows).
void insert_journal_rows(db::Connection& c, const std::vector<const Columns*>& rows)
{
    if (rows.empty()) return;
    QStringList names;
    QHash<QString, qsizetype> place;
    for (const Columns* row : rows)
        for (const auto& [name, value] : *row)
            if (!place.contains(name.toLower())) {
                place.insert(name.toLower(), names.size());
                names << db::checked_identifier(name);
            }
    std::vector<db::Params> values;
    values.reserve(rows.size());
    for (const Columns* row : rows) {
        db::Params v(size_t(names.size()));
        for (const auto& [name, value] : *row) v[size_t(place.value(name.toLower()))] = value;
        values.push_back(std::move(v));
    }
    c.insert_rows("cash_book", names, values);
}

}

namespace {

// The rows a replacement wants, as row_of writes them, and the columns they name in the
// order first named (every other column of theirs is NULL).
struct WantedRows {
    std::vector<Columns> rows;
    QStringList named;
    QHash<QString, int> place;  // lower-case column name -> place in `named`
};

// Refuses a replacement as post() refuses a posting (the accounts of each firm looked up
// once), and one that names no voucher or names rows to remove.
void check_replacement(const Books& b, const std::vector<Posting>& postings)
{
    std::map<qint64, QSet<qint64>> ids_by_firm;
    for (const Posting& p : postings) {
        if (p.voucher == VoucherId::fresh)
            throw PostingError(PostingError::Reason::no_voucher, "A replacement names the voucher of its rows.");
        if (!p.remove.empty())
            throw PostingError(PostingError::Reason::bad_removal, "A replacement names the rows it replaces.");
        check_shape(p, ids_by_firm[firm_of(b, p)]);
    }
    std::map<qint64, QSet<qint64>> found_by_firm;
    for (const auto& [fid, ids] : ids_by_firm) found_by_firm[fid] = accounts_of_firm(b.db, fid, ids);
    for (const Posting& p : postings) check_accounts_and_balance(p, found_by_firm[firm_of(b, p)]);
}

WantedRows wanted_rows(const Books& b, const std::vector<Posting>& postings)
{
    WantedRows w;
    const db::Param user = signed_in_user(b);
    for (const Posting& p : postings) {
        const db::Param q_id = p.voucher == VoucherId::given ? db::Param(p.q_id) : db::Param();
        for (const Line& l : p.lines) {
            if (!written(p, l)) continue;
            Columns row = row_of(p, l, firm_of(b, p), q_id, user);
            for (const auto& [name, value] : row)
                if (!w.place.contains(name.toLower())) {
                    w.place.insert(name.toLower(), int(w.named.size()));
                    w.named << db::checked_identifier(name);
                }
            w.rows.push_back(std::move(row));
        }
    }
    return w;
}

// The existing rows: sr_no, the wanted rows' named columns, and (last) whether every other
// column is NULL, which the read tells without reading them. Where a wanted row names a
// column the table lacks, no existing row can match: only their sr_no is read.
db::Rows existing_rows(db::Connection& c, const std::vector<qint64>& existing, const WantedRows& w)
{
    QStringList rest_null;
    bool all_known = !w.rows.empty();
    if (all_known) {
        QSet<QString> table;
        for (const QString& col : c.catalog().columns_of("cash_book")) {
            table.insert(col.toLower());
            if (!w.place.contains(col.toLower()) && col.compare("sr_no", Qt::CaseInsensitive) != 0)
                rest_null << db::checked_identifier(col) + " IS NULL";
        }
        for (const QString& n : w.named) all_known = all_known && table.contains(n.toLower());
    }
    db::Rows old_rows;
    if (!all_known) {
        for (const qint64 sr_no : existing) old_rows.emplace_back(std::vector<QString>{"sr_no"}, std::vector<QVariant>{sr_no});
        return old_rows;
    }
    const QString head = "SELECT sr_no, " + w.named.join(", ") + ", CASE WHEN " +
                         (rest_null.isEmpty() ? QString("1 = 1") : rest_null.join(" AND ")) +
                         " THEN 1 ELSE 0 END AS rest_null FROM cash_book WHERE sr_no IN (";
    in_chunks(existing, [&](const QString& marks, const db::Params& params) {
        db::Rows part = c.query(head + marks + ")", params);
        old_rows.insert(old_rows.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    });
    return old_rows;
}

// What the replacement does with each row: the existing rows that go, the kept ones whose
// voucher or user is set again (sr_no, then their new values in kRestamped's order), the
// wanted rows written afresh.
struct Matching {
    std::vector<qint64> gone;
    std::vector<db::Params> restamps;
    std::vector<const Columns*> to_insert;
    qint64 kept = 0;
};

// An existing row is kept only when it equals a wanted row in every column but sr_no and
// the restamped ones: in the named columns by value, in the others by being NULL.
Matching match_rows(db::Backend backend, const db::Rows& old_rows, const WantedRows& w)
{
    std::vector<int> key_places;  // places in `named`
    for (int i = 0; i < int(w.named.size()); ++i)
        if (!is_restamped_column(w.named[i])) key_places.push_back(i);
    const auto key_of = [&](const auto& value_at) {
        QByteArray key;
        key.reserve(qsizetype(key_places.size()) * 12);
        for (const int i : key_places) add_value_key(key, value_at(i));
        return key;
    };
    const int rest_null_at = int(w.named.size()) + 1;
    QMultiHash<QByteArray, size_t> old_by_key;
    for (size_t i = 0; i < old_rows.size(); ++i)
        if (old_rows[i].size() > rest_null_at && old_rows[i].value(rest_null_at).toLongLong() == 1)
            old_by_key.insert(key_of([&](int at) { return old_rows[i].value(at + 1); }), i);

    Matching m;
    std::vector<bool> kept(old_rows.size(), false);
    for (const Columns& row : w.rows) {
        auto it = old_by_key.end();
        if (!old_by_key.empty()) {
            std::vector<QVariant> at(size_t(w.named.size()));
            for (const auto& [name, value] : row) at[size_t(w.place.value(name.toLower()))] = value.to_variant(backend);
            it = old_by_key.find(key_of([&](int i) { return at[size_t(i)]; }));
        }
        if (it == old_by_key.end()) {
            m.to_insert.push_back(&row);
            continue;
        }
        const db::Row& old = old_rows[*it];
        kept[*it] = true;
        old_by_key.erase(it);
        ++m.kept;
        // The voucher and user go to the new posting's where either differs.
        db::Params stamp{old.value(0)};
        bool differs = false;
        for (const char* restamped : kRestamped) {
            db::Param value;
            for (const auto& [name, v] : row)
                if (name.compare(restamped, Qt::CaseInsensitive) == 0) value = v;
            const int at = w.place.value(restamped, -1);
            differs = differs || at < 0 || !same_value(value.to_variant(backend), old.value(at + 1));
            stamp.push_back(value);
        }
        if (differs) m.restamps.push_back(std::move(stamp));
    }
    for (size_t i = 0; i < old_rows.size(); ++i)
        if (!kept[i]) m.gone.push_back(old_rows[i].i64("sr_no"));
    return m;
}

// Kept rows may each move to a voucher of their own (a run that takes a voucher per
// deduction): they are set from a list of values (sr_no, then kRestamped), a few hundred
// rows a statement. The rows each statement set, told once read.
std::vector<db::Changed> restamp_rows(db::Connection& c, const std::vector<db::Params>& restamps)
{
    QStringList set, row{"CAST(? AS BIGINT)"};
    for (const char* restamped : kRestamped) {
        set << QString(restamped) + " = v.column" + QString::number(row.size() + 1);
        row << "CAST(? AS BIGINT)";
    }
    const QString head = "UPDATE cash_book SET " + set.join(", ") + " FROM (VALUES ";
    const QString one_row = "(" + row.join(", ") + ")";
    constexpr size_t kStamps = 300;
    std::vector<db::Changed> n;
    db::for_chunks(restamps.size(), kStamps, [&](size_t from, size_t count) {
        db::Params params;
        for (size_t i = from; i < from + count; ++i) params.insert(params.end(), restamps[i].begin(), restamps[i].end());
        n.push_back(
            c.exec(journal::sql(head + db::listed(one_row, count) + ") AS v WHERE cash_book.sr_no = v.column1"), params));
    });
    return n;
}

}

// A replacement, in its steps:
//  1. check the postings as post() would (check_replacement);
//  2. the rows they want and the columns those name (wanted_rows);
//  3. within one transaction under the firm's number lock, read the existing rows
//     (existing_rows);
//  4. match them: a row equal to a wanted one stays, restamped where its voucher or user
//     differs; the others go; the wanted rows left are new (match_rows);
//  5. remove, restamp and insert, then commit.
// In a transaction of its own on a server it runs as a save does (db::run_save): the rows
// read first, then the lock with the removals, restamps, inserts and COMMIT in one batch,
// the read read again under the lock; nothing waits after the first write, and the counts
// are told once the writes are answered.
namespace {

// What a replacement's writes changed, told once they are answered; or, within a caller's
// save, what they were built to change (the rows read, read again by the server under the
// lock, are the rows they change), so that nothing waits before the caller's COMMIT.
struct Changes {
    qint64 kept = 0;
    std::vector<db::Changed> removed, restamped;
    qint64 to_remove = 0, to_restamp = 0;
    qint64 written = 0;
    Replaced told() const
    {
        Replaced out;
        out.kept = kept;
        for (const db::Changed& n : removed) out.removed += n;
        for (const db::Changed& n : restamped) out.restamped += n;
        out.written = written;
        return out;
    }
    Replaced planned() const
    {
        Replaced out;
        out.kept = kept;
        out.removed = to_remove;
        out.restamped = to_restamp;
        out.written = written;
        return out;
    }
};

Changes replace_rows(db::Connection& c, const WantedRows& wanted, const db::Rows& old_rows)
{
    const Matching m = match_rows(c.backend(), old_rows, wanted);
    Changes out;
    out.kept = m.kept;
    out.to_remove = qint64(m.gone.size());
    out.to_restamp = qint64(m.restamps.size());
    in_chunks(m.gone, [&](const QString& marks, const db::Params& params) {
        out.removed.push_back(c.exec(journal::sql("DELETE FROM cash_book WHERE sr_no IN (" + marks + ")"), params));
    });
    out.restamped = restamp_rows(c, m.restamps);
    insert_journal_rows(c, m.to_insert);
    out.written = qint64(m.to_insert.size());
    return out;
}

// The firm whose number lock a replacement takes: the one its postings name (the books'
// when they name none), 0 (the database's) when they name several.
qint64 firm_of_replacement(const Books& b, const std::vector<Posting>& postings)
{
    std::set<qint64> firms;
    for (const Posting& p : postings) firms.insert(firm_of(b, p));
    if (firms.empty()) return b.fid;
    return firms.size() == 1 ? *firms.begin() : 0;
}

// The replacement of the rows `read` gives (read within its transaction, before its writes).
Replaced replace_under_lock(const Books& b, const std::vector<Posting>& postings, const WantedRows& wanted,
                            const std::function<db::Rows()>& read)
{
    db::Connection& c = b.db;
    const qint64 fid = firm_of_replacement(b, postings);
    const bool joined = c.transaction().transaction_depth() > 0;
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("cash_book", fid);
        const Changes changes = replace_rows(c, wanted, read());
        tx.commit();
        return joined ? changes.planned() : changes.told();
    });
}

}

Replaced replace(const Books& b, const std::vector<qint64>& existing, const std::vector<Posting>& postings)
{
    check_replacement(b, postings);
    const WantedRows wanted = wanted_rows(b, postings);
    return replace_under_lock(b, postings, wanted, [&] { return existing_rows(b.db, existing, wanted); });
}

ExistingRowsAhead::ExistingRowsAhead(const db::Connection& c, const QString& where, const db::Params& params)
    : rows_(rows_read_ahead(c, "SELECT * FROM cash_book WHERE " + where, params))
{
}

Replaced replace(const Books& b, const ExistingRowsAhead& existing, const std::vector<Posting>& postings)
{
    check_replacement(b, postings);
    const WantedRows wanted = wanted_rows(b, postings);
    // The rows as existing_rows reads them: sr_no, the wanted rows' named columns and whether
    // every other column is NULL (sr_no alone where a named column is none of the table's).
    db::Rows old_rows;
    for (const db::Row& r : existing.rows()) {
        QHash<QString, QString> names;  // lower-case name -> the row's own
        for (const QString& n : r.names()) names.insert(n.toLower(), n);
        bool all_known = !wanted.rows.empty();
        for (const QString& n : wanted.named) all_known = all_known && names.contains(n.toLower());
        std::vector<QString> columns{"sr_no"};
        std::vector<QVariant> values{r.value(names.value("sr_no", "sr_no"))};
        if (all_known) {
            for (const QString& n : wanted.named) {
                columns.push_back(n);
                values.push_back(r.value(names.value(n.toLower())));
            }
            bool rest_null = true;
            for (const auto& [lower, name] : names.asKeyValueRange())
                if (lower != "sr_no" && !wanted.place.contains(lower)) rest_null = rest_null && r.is_null(name);
            columns.push_back("rest_null");
            values.push_back(rest_null ? 1 : 0);
        }
        old_rows.emplace_back(std::move(columns), std::move(values));
    }
    return replace_under_lock(b, postings, wanted, [&] { return old_rows; });
}

db::Changed clean_cash_account(db::Connection& c, qint64 fid)
{
    // The account as a save read it ahead, else asked here.
    const std::optional<qint64> cash = head_of_firm_named(c, fid, kCashAccount);
    if (!cash) return 0;
    const qint64 cash_id = *cash;
    db::Transaction tx(c);
    tx.lock("cash_book", fid);
    // By firm and account, so the journal's (fid, hd_id, ...) index finds the rows.
    c.exec(journal::sql("UPDATE cash_book SET q_id = NULL WHERE q_id IN "
                        "(SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND hd_id = ? AND q_id IS NOT NULL)"),
           {fid, cash_id});
    const db::Changed deleted = c.exec(journal::sql("DELETE FROM cash_book WHERE fid = ? AND hd_id = ?"), {fid, cash_id});
    tx.commit();
    return deleted;
}

qint64 add_cash_book_entry_on(const Books& b, const QDate& date, qint64 hd_id, const QString& particulars,
                              int entry_type, Money amount, int side)
{
    if (side == 0 || side == 1) {
        Posting p;
        p.date = date;
        p.entr_tp = entry_type;
        p.voucher = VoucherId::none;
        p.balance = Balance::single_sided_cash;
        p.common = {{"prt", particulars}};
        p.lines = {side == 1 ? Line::credit(hd_id, amount) : Line::debit(hd_id, amount)};
        return post(b, p).sr_nos.front();
    }
    // No side: the row is written without an amount, which no balance counts.
    Columns row{{"tr_dt", date}, {"hd_id", hd_id}, {"prt", particulars}, {"entr_tp", entry_type}, {"fid", b.fid}};
    with_taxes_kept(row);
    return b.db.insert_row("cash_book", row, "sr_no");
}

QDate opening_balance_date(const Books& b) { return b.year_from.addDays(-1); }

namespace {
// An account's opening balance row replacing the rows `removed` names of the day.
Posting opening_balance_posting(const QDate& day, const Line& line, Columns removed)
{
    Posting p;
    p.date = day;
    p.entr_tp = 10;
    p.voucher = VoucherId::none;
    p.balance = Balance::single_sided_cash;
    p.skip_zero_lines = true;
    p.common = {{"prt", "Opening Balance"}, {"new_entry", 1}};
    p.lines = {line};
    p.remove.where = std::move(removed);
    p.remove.from = day;
    p.remove.to = day;
    return p;
}

// Posts an opening balance's posting of the firm's account.
qint64 post_opening_balance(const Books& b, const Posting& p)
{
    // The account must be the firm's even when only its balance is deleted.
    const qint64 hd_id = p.lines.front().hd_id;
    if (hd_id <= 0 || accounts_of_firm(b.db, b.fid, {hd_id}).isEmpty())
        throw PostingError(PostingError::Reason::unknown_account, kSelectProperAccount, 0);
    return post(b, p).sr_nos.front();
}

// The posting write_opening_balance posts; refuses an amount below 0.
Posting entered_opening_balance(const Books& b, qint64 hd_id, Money amount, Side side, const QDate& date)
{
    if (amount < Money())
        throw PostingError(PostingError::Reason::bad_amount, "An opening balance cannot be below 0.", 0);
    return opening_balance_posting(date.isValid() ? date : opening_balance_date(b),
                                   side == Side::credit ? Line::credit(hd_id, amount) : Line::debit(hd_id, amount),
                                   {{"hd_id", hd_id}, {"entr_tp", 10}});
}
}

qint64 write_opening_balance(const Books& b, qint64 hd_id, Money amount, Side side, const QDate& date)
{
    return post_opening_balance(b, entered_opening_balance(b, hd_id, amount, side, date));
}

bool write_opening_balance_sent_ahead(const Books& b, qint64 hd_id, Money amount, Side side, const QDate& date)
{
    db::Connection& c = b.db;
    if (c.is_sqlite() || c.transaction().transaction_depth() == 0) return write_opening_balance(b, hd_id, amount, side, date) > 0;
    Posting p = entered_opening_balance(b, hd_id, amount, side, date);
    p.sent_ahead = true;
    QSet<qint64> ids;
    check_shape(p, ids);
    if (hd_id <= 0) throw PostingError(PostingError::Reason::unknown_account, kSelectProperAccount, 0);
    const qint64 fid = firm_of(b, p);
    Result result;
    result.sr_nos.assign(p.lines.size(), 0);
    const bool any_row = written(p, p.lines.front());
    // The caller's save takes its firm's lock with its first write; the posting's is the
    // same lock.
    db::Transaction tx(c);
    tx.lock("cash_book", fid);
    remove_rows(c, fid, p.remove);
    if (any_row) write_rows_ahead(c, p, fid, signed_in_user(b), result);
    tx.commit();
    return any_row;
}

qint64 replace_rows_by_opening_balance(const Books& b, qint64 hd_id, Money signed_amount, const QDate& date)
{
    return post_opening_balance(b, opening_balance_posting(date, Line::by_sign(hd_id, signed_amount), {{"hd_id", hd_id}}));
}

}
