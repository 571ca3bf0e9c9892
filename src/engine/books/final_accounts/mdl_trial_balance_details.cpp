/*
 * Lists accounts with their opening, period and closing figures, writes such lists to the balance
 * sheet's table, and writes small balances off to the discount account. The listings share one
 * reader, which joins journal sums to account names in memory, and differ in their filter,
 * rounding and treatment of accounts without rows. Credit balances are positive and debit balances
 * negative until they are split into cells. Totals are built from amounts rounded as the cells
 * show them, and the sheet is written from cell texts read back as numbers. The write-off needs
 * its discount account to exist before it is run.
 */
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_head_group.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_trading_expenses.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"
#include <QHash>
#include <functional>
#include <optional>

namespace tb_details {

namespace {

// Chooses what is copied into each account: the period's exact sums, the same sums rounded to two
// places, or no period sums at all.
enum class Sums { period, period_rounded, opening_only };

// The accounts of the firm that `where` selects (on head_master h), with their balance
// before `from` and their credits and debits from `from` to `to`, summed by account from
// the journal totals in one reading. `with_rows` keeps only accounts that have journal rows
// of the firm. The figures and the accounts' names are read apart and put together here:
// the names in their order from their index, the figures by account, neither waiting on
// a join of the other.
std::vector<Account> accounts(const Books& b, const QString& where, const db::Params& where_params, const QDate& from,
                              const QDate& to, Sums sums, bool with_rows)
{
    const qint64 fid = b.fid;
    const db::Connection& c = b.db;
    struct Figures {
        qint64 rows = 0;
        Money opening, credit, debit;
    };
    // Filled by the callback while the reads run, so it is declared before them and looked at only
    // afterwards.
    QHash<qint64, Figures> figures;
    const journal_totals::Query q = journal_totals::by_account_around(fid, from, to);
    // The accounts are read in the groups the trading expenses' marks give them: the marks'
    // count goes with the figures, and any marks due are written before the accounts are read.
    ReadsTogether reads;
    const std::function<void()> mark = mark_trading_expense_accounts_with(b, reads);
    reads.add("SELECT hd_id, n, ob_credit, ob_debit, credit, debit FROM (" + q.sql + ") t", q.params,
              [&figures](db::Rows&& rows) {
                  // Columns are taken by position and must follow the SELECT list. The opening is
                  // credits less debits: 800.00 against 1000.00 is stored as -200.00, a debit
                  // balance.
                  for (const db::Row& r : rows)
                      figures.insert(r.at(0).toLongLong(),
                                     {r.at(1).toLongLong(), Money::from_db(r.at(2)) - Money::from_db(r.at(3)),
                                      Money::from_db(r.at(4)), Money::from_db(r.at(5))});
              });
    reads.run(b.db);
    // Has to stand between the reads, whose count it needs, and the account query: a filter on
    // h.gr_id run earlier would select accounts by the groups they had before the marks.
    mark();
    std::vector<Account> out;
    heads::each_where(c, fid, where, where_params, [&](db::Row& r) {
                   const auto f = figures.constFind(r.at(0).toLongLong());
                   // An account without journal sums gets zero figures; whether it stays in the
                   // list is then decided by with_rows.
                   const Figures none;
                   const Figures& x = f == figures.constEnd() ? none : *f;
                   if (with_rows && x.rows == 0) return true;
                   Account a;
                   a.hd_id = r.at(0).toLongLong();
                   a.name = r.at(1).toString();
                   a.no_group = r.at(2).toLongLong() == 0;
                   a.opening = x.opening;
                   if (sums != Sums::opening_only) {
                       a.credit = x.credit;
                       a.debit = x.debit;
                   }
                   // Each side is rounded by itself, while the opening balance stays as read.
                   if (sums == Sums::period_rounded) {
                       a.credit = a.credit.round(2);
                       a.debit = a.debit.round(2);
                   }
                   out.push_back(std::move(a));
                   return true;
               });
    return out;
}

Selection listed(std::vector<Account> all, const std::function<bool(const Account&)>& keep)
{
    Selection s;
    // Taken before the filter, so a caller can tell that no accounts were found from accounts that
    // were found but all filtered out.
    s.any = !all.empty();
    for (Account& a : all)
        if (keep(a)) s.listed.push_back(std::move(a));
    return s;
}

bool non_zero(const Account& a) { return !a.closing().is_zero(); }

// An amount rounded to cents as its text in a box or cell reads back: a text reads at most
// 14 whole digits, a longer one as 0.
Money as_text_reads(Money cents) { return cents.abs() < Money(qint64(100000000000000)) ? cents : Money(); }

// A running "00.00" total as the boxes keep it: each step's sum rounded to cents.
Money add_cents(Money total, Money amount) { return as_text_reads((total + amount).round(2)); }

}

Selection group_accounts(const Books& b, qint64 gid, const QDate& from, const QDate& to)
{
    // Accounts without journal rows are read too: they make `any` true for the group, though their
    // zero balance keeps them off the list.
    return listed(accounts(b, " AND h.gr_id = ?", {gid}, from, to, Sums::period, false), non_zero);
}

std::vector<Account> group_accounts_with_rows(const Books& b, qint64 gid, const QDate& from, const QDate& to)
{
    // Unlike group_accounts, this keeps an account whose balance is zero, provided it has journal
    // rows.
    return accounts(b, " AND h.gr_id = ?", {gid}, from, to, Sums::period, true);
}

Selection all_accounts(const Books& b, const QDate& from, const QDate& to)
{
    return listed(accounts(b, QString(), {}, from, to, Sums::period_rounded, true), non_zero);
}

Selection opening_accounts(const Books& b, const QDate& year_from)
{
    // Only the balance before year_from is used, so the same day serves as both ends of the
    // period.
    return listed(accounts(b, QString(), {}, year_from, year_from, Sums::opening_only, false), non_zero);
}

Selection discount_accounts(const Books& b, const QDate& from, const QDate& to, Money limit, qint64 discount_hd_id)
{
    // The discount account is left out because it is the other side of every write-off. The limit
    // counts on both sides and includes itself: with 10.00, balances of 10.00 and -10.00 are
    // listed, 10.01 and 0 are not.
    return listed(accounts(b, " AND h.hd_id <> ?", {discount_hd_id}, from, to, Sums::period, false),
                  [&](const Account& a) {
                      const Money c = a.closing();
                      return !c.is_zero() && c.abs() <= limit;
                  });
}

QStringList account_cells(const Account& a, int sno, Listing kind)
{
    QStringList cells(column_count);
    cells[c_sno] = QString::number(sno);
    cells[c_name] = a.name;
    // An opening listing puts the opening balance into the credit and debit columns, which hold
    // the period's sums in the other listings. A zero opening goes to the debit side, whereas a
    // zero closing further down goes to the credit side.
    if (kind == Listing::opening) {
        if (a.opening > Money())
            cells[c_credit] = format_00_00(a.opening);
        else
            cells[c_debit] = format_00_00(-a.opening);
    } else {
        if (a.opening > Money())
            cells[c_ob_cr] = format_00_00(a.opening);
        else
            cells[c_ob_dr] = format_00_00(-a.opening);
        cells[c_credit] = format_00_00(a.credit);
        cells[c_debit] = format_00_00(a.debit);
    }
    const Money closing = a.closing();
    if (closing < Money())
        cells[c_cb_dr] = format_00_00(-closing);
    else
        cells[c_cb_cr] = format_00_00(closing);
    return cells;
}

Totals totals(const std::vector<Account>& listed, Listing kind)
{
    if (listed.empty()) return {};
    Money opening, credit, debit;
    for (const Account& a : listed) {
        opening += a.opening;
        if (kind != Listing::opening) {
            // Rounded at every step, not once at the end: two amounts of 0.004 total 0.00, though
            // their exact sum would round to 0.01. The opening above is added exactly and keeps
            // its sign.
            credit = add_cents(credit, a.credit);
            debit = add_cents(debit, a.debit);
        }
    }
    return {plain_number_text(opening), format_00_00(credit), format_00_00(debit)};
}

QString cash_in_hand(const Totals& t)
{
    // The opening text is signed, so it is added whichever side it stands on: credit 500.00,
    // opening -200.00 and debit 100.00 give 200.00.
    return format_00_00(read_leading_number(t.credit) + read_leading_number(t.opening) - read_leading_number(t.debit));
}

std::pair<QString, QString> totals_row(const std::vector<Account>& listed)
{
    if (listed.empty()) return {};
    // Each closing balance goes to one side only, with no netting between accounts: 100.00, -40.00
    // and 25.50 give 125.50 credit and 40.00 debit.
    Money cr, dr;
    for (const Account& a : listed) {
        // The closing balance on its side as its cell reads.
        const Money closing = as_text_reads(a.closing().round(2));
        if (closing < Money()) dr = add_cents(dr, -closing);
        else cr = add_cents(cr, closing);
    }
    return {format_00_00(cr), format_00_00(dr)};
}

SpecialGroups special_groups(const Books& b)
{
    SpecialGroups s;
    // The wait ends inside this call, so the ids are filled in before s is returned.
    run_alone(b.db, [&](ReadsTogether& reads) { read_special_groups_with(reads, s); });
    return s;
}

// Only adds the four lookups to the caller's reads; the ids are there once those reads have run,
// and s must live until then.
void read_special_groups_with(ReadsTogether& reads, SpecialGroups& s)
{
    read_group_id_by_name_with(reads, "Non Grouped Accounts(Credit)", s.non_grp_cr);
    read_group_id_by_name_with(reads, "Non Grouped Accounts(Debit)", s.non_grp_dr);
    read_group_id_by_name_with(reads, "Provision(Payable)", s.prov_payable);
    read_group_id_by_name_with(reads, "Provision(Receivable)", s.prov_receivable);
}

// Gives the group an account belongs in once its balance stands on the given side; a group the
// table does not name is kept. The two tables are not mirror images: a credit balance moves 9 to
// 10, but a debit balance then moves 10 to 15, not back to 9.
qint64 regrouped(Side side, qint64 current, const SpecialGroups& s)
{
    // Read in order; the first entry naming the current group wins.
    const std::vector<std::pair<qint64, qint64>> credit_side = {
        {6, 7}, {15, 10}, {9, 10}, {13, 12}, {17, 18}, {22, 21},
        {0, s.non_grp_cr}, {s.non_grp_dr, s.non_grp_cr}, {s.prov_receivable, s.prov_payable}};
    // The entry for group 0 comes before those of the special groups, here as on the credit side,
    // so an account of no group goes to the non-grouped accounts even if a special group's id were
    // 0.
    const std::vector<std::pair<qint64, qint64>> debit_side = {
        {7, 6}, {10, 15}, {12, 13}, {18, 17}, {21, 22},
        {0, s.non_grp_dr}, {s.non_grp_cr, s.non_grp_dr}, {s.prov_payable, s.prov_receivable}};
    for (const auto& [from, to] : side == Side::credit ? credit_side : debit_side)
        if (from == current) return to;
    return current;
}

QString opening_text(const SheetRow& r)
{
    // The debit text is tried first, so it is the one used should both hold a figure.
    if (!read_leading_number(r.ob_dr).is_zero()) return r.ob_dr + " Dr";
    if (!read_leading_number(r.ob_cr).is_zero()) return r.ob_cr + " Cr";
    return " ";
}

report::Values sheet_heading(const QDate& to) { return {{"tr_dt", to.toString("dd-MM-yyyy")}}; }

int write_sheet(const Books& b, const std::vector<SheetRow>& rows, const QDate& to, SheetKind kind,
                const SpecialGroups& s)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    db::Transaction tx(c);
    // Emptied in the same transaction that fills it, so the old rows, the new rows and the group
    // changes stand or fall together.
    clear_table(b, "tmp_bal_sht");
    // One figure for the whole firm, read once and repeated in cl_bal on every row.
    const Money cash = non_posting_balance_upto(b.of_firm(fid), to);
    int written = 0;
    for (const SheetRow& r : rows) {
        const Money cr = read_leading_number(r.cb_cr);
        const Money dr = read_leading_number(r.cb_dr);
        // A group sheet drops rows with nothing on either side; a balance sheet writes them with
        // credit and debit left NULL.
        if (kind == SheetKind::group && cr <= Money() && dr <= Money()) continue;
        qint64 hd_id = 0, gr_id = 0;
        // Rows carry names, not ids, so the account is looked up by name. A name that is not found
        // is still written, with hid 0, and takes no part in the regrouping.
        if (const auto a = heads::first_named_with_group(c, fid, r.name)) {
            hd_id = a->hd_id;
            gr_id = a->gr_id;
        }
        std::optional<Money> credit, debit;
        // On a group sheet a debit row therefore stores its credit figure as well, 0 for instance,
        // where a balance sheet leaves it NULL.
        if (kind == SheetKind::group) credit = cr;
        std::optional<Side> side;
        if (cr > Money()) {
            credit = cr;
            side = Side::credit;
        } else if (dr > Money()) {
            debit = dr;
            side = Side::debit;
        }
        if (side && hd_id > 0) {
            // This moves the account itself, not just its row on the sheet: one in group 6 with a
            // credit balance belongs to group 7 from here on.
            const qint64 to_group = regrouped(*side, gr_id, s);
            if (to_group != gr_id) set_head_group(b, hd_id, to_group);
        }
        std::vector<std::pair<QString, db::Param>> values = {
            {"fid", fid}, {"credit", credit}, {"debit", debit}, {"hid", hd_id}, {"tr_dt", to}, {"cl_bal", cash}};
        if (kind == SheetKind::balance_sheet) values.push_back({"ob", opening_text(r)});
        c.insert_row("tmp_bal_sht", values);
        ++written;
    }
    tx.commit();
    return written;
}

qint64 discount_account_id(const Books& b) { return head_of_firm_named(b.db, b.fid, kDiscountAccount).value_or(0); }

qint64 ensure_discount_account(const Books& b)
{
    // Looked for, and added when missing under the firm's lock, sent with the account's row
    // and COMMIT (find_or_create_head).
    return find_or_create_head(b.db, b.fid, kDiscountAccount, 7, group_ids::others);
}

namespace {

// The write-off's save: the accounts by name and a voucher id a voucher read in its first
// wait, then the firm's lock with the vouchers' rows and COMMIT in its last.
class DiscountsSave final : public document_save::Document {
public:
    // Keeps references to the books and the rows, so both must outlive the save.
    DiscountsSave(db::Connection&, const Books& b, const std::vector<DiscountRow>& rows, const QDate& date)
        : b_(b), rows_(rows), date_(date)
    {
    }
    int result() const { return vouchers_; }

    QString lock_key() const override { return "cash_book"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        QStringList names{QString(kDiscountAccount)};
        for (const DiscountRow& r : rows_) names << r.name;
        ahead.accounts(b_.fid, names, {}, {});
        // Asks for one id per positive side, in row order with credit before debit. post() takes
        // them by position, so its conditions and order must stay the same as these.
        for (const DiscountRow& r : rows_)
            for (const Money& side : {r.cb_cr, r.cb_dr})
                if (side > Money()) ids_.push_back(ahead.voucher_id(date_));
    }
    void check_read() override
    {
        discount_ = discount_account_id(b_);
        // Thrown before anything is posted, so a missing account, here or in a row below, stops
        // the whole write-off.
        if (discount_ == 0) throw db::Error(QString("The account \"%1\" is missing.").arg(kDiscountAccount));
        accounts_.reserve(rows_.size());
        for (const DiscountRow& r : rows_) {
            const qint64 id = head_of_firm_named(b_.db, b_.fid, r.name).value_or(0);
            if (id == 0 && (r.cb_cr > Money() || r.cb_dr > Money()))
                throw db::Error(QString("The account \"%1\" is not an account of this firm.").arg(r.name));
            // An id is stored for every row, even 0 for a row with nothing to post, because post()
            // finds the account by the row's index.
            accounts_.push_back(id);
        }
    }
    // The save consists of journal postings alone: it takes no document number and writes no rows
    // of its own.
    std::optional<db::SavedDocument> take_number() override { return std::nullopt; }
    void write_rows(document_save::Ahead&) override {}
    void post() override
    {
        size_t taken = 0;
        // Posts one voucher of two lines with the same amount on opposite sides, so each write-off
        // balances by itself.
        const auto post_one = [&](posting::Line first, posting::Line second) {
            posting::Posting p;
            p.date = date_;
            p.entr_tp = 0;
            p.voucher = posting::VoucherId::fresh;
            p.common = {{"prt", QString(kDiscountParticulars)}, {"tranct_date", date_}};
            p.lines = {std::move(first), std::move(second)};
            // The id read ahead is handed over before the posting is made, and `taken` moves on by
            // one for each voucher.
            posting::given_voucher_sent_ahead(p, ids_[taken++].value());
            posting::post(b_, p);
            ++vouchers_;
        };
        for (size_t i = 0; i < rows_.size(); ++i) {
            const DiscountRow& r = rows_[i];
            // A credit balance of 7.50 is written off by debiting the account and crediting the
            // discount account with 7.50; a debit balance below takes the opposite sides.
            if (r.cb_cr > Money())
                post_one(posting::Line::credit(discount_, r.cb_cr), posting::Line::debit(accounts_[i], r.cb_cr));
            if (r.cb_dr > Money())
                post_one(posting::Line::credit(accounts_[i], r.cb_dr), posting::Line::debit(discount_, r.cb_dr));
        }
    }

private:
    const Books& b_;
    const std::vector<DiscountRow>& rows_;
    const QDate date_;
    // One entry per voucher, not per row: a row with both sides positive uses two, a row with
    // neither uses none.
    std::vector<document_save::TakenVoucherId> ids_;
    qint64 discount_ = 0;
    std::vector<qint64> accounts_;
    int vouchers_ = 0;
};

}

int post_discounts(const Books& b, const std::vector<DiscountRow>& rows, const QDate& date)
{
    // Returns the number of vouchers posted, which is 0 when no row has a positive side.
    return document_save::run<DiscountsSave>(b.db, b.fid, b, rows, date);
}

}
