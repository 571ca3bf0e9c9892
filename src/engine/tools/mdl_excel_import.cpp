#include "engine/tools/mdl_excel_import.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_dates.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/settings.h"
#include "engine/masters/mdl_new_keys.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <map>

namespace excel_import {

namespace {

using Values = std::vector<std::pair<QString, db::Param>>;

QString cell_of(const Rows& grid, int row, int col) { return grid[size_t(row)].value(col); }
QString row_text(int row) { return QString("Row %1: ").arg(row); }

bool begins_with_number(const QString& t)
{
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    while (i < t.size() && t[i] == ' ') ++i;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && t[i].isDigit();
}

// A date cell, read day first; a workbook date-and-time cell counts by its day.
QDate import_date(const QString& text)
{
    static const QRegularExpression with_time(QStringLiteral("^(\\S+)\\s+\\d{1,2}:\\d{2}(:\\d{2})?$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = with_time.match(t);
    return read_typed_date(m.hasMatch() ? m.captured(1) : t);
}

// The account of the firm a day-book short code names: 0 when no account carries it, -1
// when several do. Codes compare without regard to letter case, as the database compares
// them; the firm's codes are read once.
class ShortCodes {
public:
    ShortCodes(const db::Connection& c, qint64 fid)
    {
        for (const db::Row& r : heads::codes(c, fid)) {
            const QString key = r.text("fax").toLower();
            accounts_.insert(key, accounts_.contains(key) ? -1 : r.i64("hd_id"));
        }
    }
    qint64 account(const QString& code) const { return accounts_.value(code.toLower(), 0); }

private:
    QHash<QString, qint64> accounts_;
};

// Journal rows grouped into postings in sheet order: a voucher gathers its rows wherever
// they stand; cash rows of one date that follow each other share a posting.
class JournalPlan {
public:
    void add_cash(const QDate& date, posting::Line line)
    {
        if (postings_.empty() || postings_.back().voucher != posting::VoucherId::none ||
            postings_.back().date != date) {
            posting::Posting p;
            p.date = date;
            p.entr_tp = 1;
            p.voucher = posting::VoucherId::none;
            p.balance = posting::Balance::single_sided_cash;
            postings_.push_back(std::move(p));
        }
        postings_.back().lines.push_back(std::move(line));
    }
    // The voucher of that number; its date is its first row's.
    posting::Posting& voucher(qint64 number, const QDate& date)
    {
        if (const auto it = voucher_at_.constFind(number); it != voucher_at_.cend()) return postings_[it.value()];
        posting::Posting p;
        p.date = date;
        p.entr_tp = 0;
        p.voucher = posting::VoucherId::fresh;
        voucher_at_.insert(number, postings_.size());
        postings_.push_back(std::move(p));
        return postings_.back();
    }
    // Writes every posting (inside the caller's transaction, under the firm's lock); returns
    // the rows written. On a server the accounts the postings name and the vouchers' ids
    // (from their sequence, in posting order) are read first, and the postings' rows go
    // with the save's COMMIT: nothing is waited for after the first write.
    int write(const Books& b) const
    {
        db::Connection& c = b.db;
        std::vector<qint64> accounts;
        qint64 fresh = 0;
        for (const posting::Posting& p : postings_) {
            for (const posting::Line& l : p.lines) accounts.push_back(l.hd_id);
            if (p.voucher == posting::VoucherId::fresh) ++fresh;
        }
        read_heads_ahead(c, b.fid, {}, accounts);
        settle_with_heads(c, b.fid);
        const std::vector<qint64> ids = new_keys::taken(c, "qntr_master", "id", fresh);
        size_t next_id = 0;
        int rows = 0;
        for (posting::Posting p : postings_) {
            if (!c.is_sqlite()) {
                if (p.voucher == posting::VoucherId::fresh) {
                    const qint64 q_id = ids[next_id++];
                    c.exec(db::writes({"qntr_master"}, "INSERT INTO qntr_master (id, tr_dt) VALUES (?, ?)"), {q_id, p.date});
                    posting::given_voucher_sent_ahead(p, q_id);
                }
                p.sent_ahead = true;
            }
            posting::post(b, p);
            rows += int(p.lines.size());
        }
        return rows;
    }

private:
    std::vector<posting::Posting> postings_;
    QHash<qint64, size_t> voucher_at_;
};

// The plan's postings in one transaction under the firm's lock, sent with their rows and
// COMMIT in one batch, what they read read again under it (db::run_save).
int write_under_firm_lock(const Books& b, const JournalPlan& plan)
{
    db::Connection& c = b.db;
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("cash_book", b.fid);
        const int rows = plan.write(b);
        tx.commit();
        return rows;
    });
}

// The row of a new account of the firm from the column values given, with the
// placeholders and defaults every imported account shares.
Values imported_account(const Books& b, const Values& own)
{
    Values v{{"fid", b.fid}, {"tp", 1}, {"sub_gr_id", 1}, {"mob", "--"}, {"eml", "--"}, {"tlk", "--"},
             {"hd_knm", "--"}, {"k_pls", "--"}, {"ln_no", 0}, {"ln_ordr", 0},
             {"entry_id", b.user_id > 0 ? db::Param(b.user_id) : db::Param()}};
    v.insert(v.end(), own.begin(), own.end());
    return v;
}

}

QString workbook_path(const QString& name) { return platform::program_path(name); }

std::optional<Money> amount_cell(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Money();
    if (const auto m = Money::parse(t)) return *m;
    if (begins_with_number(t)) return std::nullopt;
    return Money();
}

QString clean_account_name(const QString& name)
{
    return proper_case(strip_special_chars(name.trimmed())).trimmed();
}

SaveResult save_categories(const Books& b, const Rows& grid)
{
    db::Connection& c = b.db;
    // The categories are every firm's: the database's lock. Whether each name is stored is
    // read first, in one wait; the lock goes with the new rows and COMMIT, the reads read
    // again under it (db::run_save).
    return db::run_save(c, [&] {
        SaveResult result;
        db::Transaction tx(c);
        tx.lock("category_master");
        std::vector<std::pair<QString, db::Params>> reads;
        for (int r = 0; r < int(grid.size()); ++r) {
            const QString name = cell_of(grid, r, 0).trimmed();
            if (!name.isEmpty()) reads.push_back({"SELECT 1 FROM category_master WHERE prt = ?", {name}});
        }
        const std::vector<db::Rows> stored = c.query_together(reads);
        size_t read = 0;
        QSet<QString> seen;
        for (int r = 0; r < int(grid.size()); ++r) {
            const QString name = cell_of(grid, r, 0).trimmed();
            const QString key = name.toCaseFolded();
            if (name.isEmpty() || seen.contains(key) || !stored[read].empty()) {
                if (!name.isEmpty()) ++read;
                ++result.skipped;
                continue;
            }
            ++read;
            seen.insert(key);
            c.insert_row("category_master", {{"cat_id", 1}, {"prt", name}});
            ++result.added;
            result.rows_done.push_back(r);
        }
        tx.commit();
        return result;
    });
}

namespace {
// A save of the firm's accounts of `names`: the firm's lock goes with what `work` writes
// (waiting for nothing: the accounts of `names` are looked up in what was read in one look
// before it) and COMMIT, in one batch, what was read read again under it (db::run_save).
// `work` adds to a copy of `planned`, the result given.
template <typename Work>
SaveResult save_with_accounts_read(db::Connection& c, qint64 fid, const SaveResult& planned, const QStringList& names,
                                   Work&& work)
{
    return db::run_save(c, [&] {
        SaveResult result = planned;
        db::Transaction tx(c);
        tx.lock("head_master", fid);
        read_heads_ahead(c, fid, names);
        settle_with_heads(c, fid);
        work(result);
        tx.commit();
        return result;
    });
}
}

SaveResult save_workbook_accounts(const Books& b, const Rows& grid)
{
    SaveResult result;
    struct Planned {
        int row;
        QString name;
        QStringList cells;
    };
    std::vector<Planned> planned;
    QSet<QString> seen;
    for (int r = 2; r < int(grid.size()); ++r) {
        QStringList cells;
        for (int col = 0; col < 14; ++col) cells << cell_of(grid, r, col).trimmed();
        if (cells[0].isEmpty()) {
            ++result.skipped;
            continue;
        }
        const QString name = clean_account_name(cells[0]);
        if (name.isEmpty()) {
            result.errors << row_text(r) + "Name Is Not Valid";
            continue;
        }
        if (seen.contains(name.toCaseFolded())) {
            ++result.skipped;
            continue;
        }
        seen.insert(name.toCaseFolded());
        planned.push_back({r, name, cells});
    }
    if (result.refused()) return result;

    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    // The accounts and the groups are read first (the accounts in one look).
    QStringList names;
    for (const Planned& p : planned) names << p.name;
    return save_with_accounts_read(c, fid, result, names, [&](SaveResult& result) {
        std::vector<const Planned*> adding;
        QHash<QString, qint64> groups;
        for (const Planned& p : planned) {
            if (head_of_firm_named(c, fid, p.name)) {
                ++result.skipped;
                continue;
            }
            const QString& group = p.cells[12];
            if (!groups.contains(group)) groups.insert(group, group_id_by_name(b, group));
            adding.push_back(&p);
        }
        for (const Planned* added : adding) {
            const Planned& p = *added;
            const QStringList& x = p.cells;
            const qint64 gid = groups.value(x[12]);
            heads::add_unkeyed(c, imported_account(b, {{"hd_nm", p.name},
                                     {"pls", proper_case(x[7])},
                                     {"tin", x[2]},
                                     {"gr_id", gid >= 1 ? gid : group_ids::others},
                                     {"pmt", 1},
                                     {"st", proper_case(x[10])},
                                     {"add1", proper_case((x[4] + " " + x[5]).trimmed())},
                                     {"add2", proper_case(x[6])},
                                     {"ph_off", x[11]},
                                     {"ph_res", x[11]},
                                     {"fax", x[13]},
                                     {"cst", x[3]},
                                     {"pan", x[1]}}));
            ++result.added;
            result.rows_done.push_back(p.row);
        }
    });
}

OpeningBalanceFile read_opening_balance_file(const QByteArray& utf8_text)
{
    OpeningBalanceFile file;
    QStringList lines = QString::fromUtf8(utf8_text).split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    if (utf8_text.isEmpty() || lines.front().trimmed().isEmpty()) {
        file.errors << "The File Is Empty Or Its First Line Is.";
        return file;
    }
    const int fields = int(lines.front().split(',').size());
    if (fields < 4) {
        file.errors << QString("Line 1 Has %1 Fields; At Least 4 Are Needed: Name, Any, Credit, Debit.").arg(fields);
        return file;
    }
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        const int n = int(lines[i].split(',').size());
        if (n != fields)
            file.errors << QString("Line %1 Has %2 Fields Where The First Line Has %3.").arg(i + 1).arg(n).arg(fields);
    }
    if (!file.errors.isEmpty()) return file;

    // A number shows as "00.00"; any other text as it is.
    auto shown = [](const QString& text) {
        const auto m = Money::parse(text);
        return m ? format_00_00(*m) : text;
    };
    file.grid.assign(size_t(lines.size()) + 1, QStringList());
    file.grid[0] = QStringList(fields, QString());
    for (int i = 0; i < lines.size(); ++i) {
        QStringList cells = lines[i].trimmed().isEmpty() ? QStringList(fields, QString()) : lines[i].split(',');
        const QString debit = cells[3];
        cells[1] = shown(cells[2]);
        cells[2] = shown(debit);
        file.grid[size_t(i) + 1] = cells;
    }
    return file;
}

SaveResult save_opening_balance_rows(const Books& books, const Rows& grid)
{
    SaveResult result;
    struct Balance {
        int row;
        QString name;
        Money amount;
        posting::Side side;
    };
    std::vector<Balance> balances;
    for (int r = 0; r < int(grid.size()); ++r) {
        if (cell_of(grid, r, 0).trimmed().isEmpty()) continue;
        const QString name = clean_account_name(cell_of(grid, r, 0));
        const auto credit = amount_cell(cell_of(grid, r, 1));
        const auto debit = amount_cell(cell_of(grid, r, 2));
        if (name.isEmpty()) result.errors << row_text(r) + "Name Is Not Valid";
        if (!credit) result.errors << row_text(r) + "Credit Is Not Valid";
        if (credit && *credit > Money()) {
            balances.push_back({r, name, *credit, posting::Side::credit});
            continue;
        }
        if (!debit) result.errors << row_text(r) + "Debit Is Not Valid";
        else if (*debit < Money()) result.errors << row_text(r) + "Debit Cannot Be Below 0";
        else balances.push_back({r, name, *debit, posting::Side::debit});
    }
    if (result.refused()) return result;

    db::Connection& c = books.db;
    const qint64 fid = books.fid;
    const QDate opening = posting::opening_balance_date(books);
    // The accounts of the sheet's names (in one look) and the keys of those the firm has none
    // of are read first; the balances' rows go with the new accounts.
    QStringList names;
    for (const Balance& b : balances) names << b.name;
    return save_with_accounts_read(c, fid, result, names, [&](SaveResult& result) {
        // A name the sheet repeats is the account its first row added (names match as a look
        // by name matches them, without regard to case).
        QHash<QString, qint64> added;
        QSet<QString> missing;
        for (const Balance& b : balances)
            if (!head_of_firm_named(c, fid, b.name)) missing.insert(b.name.toLower());
        const std::vector<qint64> keys = new_keys::taken(c, "head_master", "hd_id", qint64(missing.size()));
        size_t next_key = 0;
        for (const Balance& b : balances) {
            qint64 hd_id = head_of_firm_named(c, fid, b.name).value_or(0);
            if (hd_id <= 0) hd_id = added.value(b.name.toLower(), 0);
            if (hd_id <= 0) {
                hd_id = new_keys::insert(c, "head_master",
                                         imported_account(books, {{"hd_nm", b.name}, {"pls", "--"}, {"tin", "--"},
                                                                  {"gr_id", group_ids::others}, {"pmt", 0}, {"st", "--"},
                                                                  {"add1", "--"}, {"add2", "--"}, {"ph_off", "--"},
                                                                  {"ph_res", "--"}, {"fax", "--"}, {"cst", "--"}, {"pan", "--"}}),
                                         "hd_id", next_key < keys.size() ? keys[next_key++] : 0);
                added.insert(b.name.toLower(), hd_id);
                ++result.added;
            }
            if (posting::write_opening_balance_sent_ahead(books.on(c), hd_id, b.amount, b.side, opening)) ++result.written;
            result.rows_done.push_back(b.row);
        }
    });
}

RowRange day_book_range(const QString& first_text, const QString& last_text)
{
    return {int(read_leading_whole_number(first_text, Money::Rounding::HalfEven)),
            int(read_leading_whole_number(last_text, Money::Rounding::HalfEven))};
}

SaveResult save_day_book(const Books& b, const Rows& grid, const RowRange& range)
{
    SaveResult result;
    if (range.last < range.first) return result;
    if (range.first < 0 || range.last >= int(grid.size())) {
        result.errors << QString("The Rows To Save Must Lie Between 0 And %1.").arg(int(grid.size()) - 1);
        return result;
    }
    db::Connection& c = b.db;
    ShortCodes codes(c, b.fid);
    JournalPlan plan;
    struct VoucherCheck {
        Money credits, debits;
        QDate date;
        QStringList rows;
        bool two_dates = false;
    };
    std::map<qint64, VoucherCheck> vouchers;
    for (int r = range.first; r <= range.last; ++r) {
        QStringList faults;
        const auto credit = amount_cell(cell_of(grid, r, 4));
        const auto debit = amount_cell(cell_of(grid, r, 5));
        if (!credit) faults << "Credit Is Not Valid";
        if (!debit) faults << "Debit Is Not Valid";
        const bool has_credit = credit && *credit > Money();
        const bool has_debit = debit && *debit > Money();
        if (faults.isEmpty() && !has_credit && !has_debit) continue;  // a heading or an empty row

        const QString code = cell_of(grid, r, 0).trimmed();
        const qint64 hd_id = codes.account(code);
        if (hd_id == 0) faults << QString("No Account Has The Short Code \"%1\"").arg(code);
        if (hd_id < 0) faults << QString("Several Accounts Have The Short Code \"%1\"").arg(code);
        const QDate date = import_date(cell_of(grid, r, 6));
        if (!date.isValid()) faults << "Date Is Not Valid";
        const QString mark = cell_of(grid, r, 7).trimmed();
        const bool marked = mark == "C" || mark == "D";
        const qint64 number = marked ? read_leading_whole_number(cell_of(grid, r, 1)) : 0;
        if (marked && number <= 0) faults << "Voucher Number Is Not Valid";
        if (!faults.isEmpty()) {
            for (const QString& f : faults) result.errors << row_text(r) + f;
            continue;
        }

        const posting::Columns own{{"prt", cell_of(grid, r, 3)}};
        std::vector<posting::Line> lines;
        if (has_credit) lines.push_back(posting::Line::credit(hd_id, *credit, own));
        if (has_debit) lines.push_back(posting::Line::debit(hd_id, *debit, own));
        if (marked) {
            VoucherCheck& v = vouchers[number];
            if (v.rows.isEmpty()) v.date = date;
            v.two_dates = v.two_dates || v.date != date;
            v.rows << QString::number(r);
            if (has_credit) v.credits += *credit;
            if (has_debit) v.debits += *debit;
            posting::Posting& p = plan.voucher(number, date);
            for (posting::Line& l : lines) p.lines.push_back(std::move(l));
        } else {
            for (posting::Line& l : lines) plan.add_cash(date, std::move(l));
        }
        result.rows_done.push_back(r);
    }
    for (const auto& [number, v] : vouchers) {
        if (v.two_dates)
            result.errors << QString("Voucher %1: Its Rows Have More Than One Date (Rows %2)").arg(number).arg(v.rows.join(", "));
        if (v.credits != v.debits)
            result.errors << QString("Voucher %1: Credits %2 And Debits %3 Do Not Match (Rows %4)")
                                 .arg(number)
                                 .arg(format_00_00(v.credits), format_00_00(v.debits), v.rows.join(", "));
    }
    if (result.refused()) {
        result.rows_done.clear();
        return result;
    }
    result.written = write_under_firm_lock(b, plan);
    return result;
}

SaveResult save_account_statement(const Books& b, const Rows& grid)
{
    SaveResult result;
    db::Connection& c = b.db;
    const auto hamali = head_of_firm_named(c, b.fid, "Hamali Account");
    if (!hamali) {
        result.errors << "There Is No Account \"Hamali Account\" In This Firm: Nothing Was Saved.";
        return result;
    }
    JournalPlan plan;
    for (int r = 1; r < int(grid.size()); ++r) {
        const auto debit = amount_cell(cell_of(grid, r, 5));
        if (!debit) {
            result.errors << row_text(r) + "Debit Is Not Valid";
            continue;
        }
        if (*debit <= Money()) continue;
        const QDate date = import_date(cell_of(grid, r, 0));
        if (!date.isValid()) {
            result.errors << row_text(r) + "Date Is Not Valid";
            continue;
        }
        plan.add_cash(date, posting::Line::debit(*hamali, *debit, {{"prt", cell_of(grid, r, 3)}}));
        result.rows_done.push_back(r);
    }
    if (result.refused()) {
        result.rows_done.clear();
        return result;
    }
    result.written = write_under_firm_lock(b, plan);
    return result;
}

qint64 delete_cash_book(const Books& b)
{
    db::Connection& c = b.db;
    // The firm's lock with the delete and COMMIT in one batch; the count told once committed.
    return journal::as_journal_save(c, b.fid, [&](std::vector<db::Changed>& changed) {
        changed.push_back(journal::delete_all_but_opening_balances(b.on(c)));
    });
}

}
