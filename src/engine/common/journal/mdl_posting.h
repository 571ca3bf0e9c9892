#pragma once
// This folder holds the journal's core: its one writer (this service), its revisions, the
// register columns a posted bill carries, and the readers of its totals and balances.

#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// The one writer of the journal (cash_book). Bills, vouchers, cheques, payment lists,
// TDS, opening balances and year-end closings all post through here; no form writes
// cash_book rows itself.
//
// A posting is a date, an entry type (entr_tp), a voucher id (a new one, a given one or
// none), columns every row takes, and its lines: account, side, amount and the line's
// own columns. post() writes one row per line in one transaction (joining the caller's,
// so the caller's deletes and marks commit or fail with it):
//  - earlier rows are removed first when asked (by a document key or a voucher id);
//  - every account must be an account of the firm, every amount above 0, and the debits
//    must equal the credits (less a share the posting declares as posted elsewhere),
//    unless the posting declares single-sided cash rows (cash keeps no rows of its own,
//    so a cash receipt is the other account's row alone);
//  - each row gets fid, tr_dt, entr_tp, q_id and entry_id (the books' user) and fills
//    exactly one of credit and debit, the other staying NULL.
// Everything is checked before anything is written: a refusal throws PostingError and
// leaves the database (and the caller's transaction) as it was; a database failure
// part-way rolls the whole transaction back.
//
//   posting::Posting p;
//   p.date = voucher_date;
//   p.entr_tp = 1;
//   p.voucher = posting::VoucherId::fresh;
//   p.common = {{"prt", "Rent for May"}};
//   p.lines = {posting::Line::credit(bank_id, Money(1500)),
//              posting::Line::debit(landlord_id, Money(1500), {{"chno", "123456"}})};
//   const posting::Result r = posting::post(books, p);   // r.q_id, r.sr_nos
namespace posting {

using Columns = std::vector<std::pair<QString, db::Param>>;

enum class Side { credit, debit };

struct Line {
    qint64 hd_id = 0;
    Side side = Side::debit;
    Money amount;
    Columns columns;  // the row's own columns (particulars, document links, marks...)
    bool kept_at_zero = false;  // written even when 0 (a tax row a register expects), never refused for it

    static Line credit(qint64 hd_id, Money amount, Columns own = {});
    static Line debit(qint64 hd_id, Money amount, Columns own = {});
    // A signed amount as balances read: above 0 a credit, below 0 a debit of its
    // magnitude (0 stays a credit of 0, which post() refuses or skips).
    static Line by_sign(qint64 hd_id, Money signed_amount, Columns own = {});
};

enum class VoucherId {
    fresh,  // a new voucher id for the date (qntr_master), taken inside the transaction
    given,  // Posting::q_id, an id the caller took or a voucher being extended
    none,   // rows without a voucher id (opening balances, cash entries, one-row receipts)
};

enum class Balance {
    checked,            // debits must equal credits
    single_sided_cash,  // declared cash rows: the counter side is cash, which keeps no rows
};

// Earlier rows of the firm to remove before writing: the rows of a voucher, or the rows
// whose columns equal the given values (a NULL value matches IS NULL), optionally only
// those dated within [from, to]. Both kinds may be given; a row matching either goes.
// Without a voucher id or a column nothing is removed: a date range alone never empties
// the firm's journal.
struct Removal {
    qint64 q_id = 0;
    Columns where;
    QDate from, to;  // bounds of tr_dt for `where`; invalid: unbounded
    bool empty() const { return q_id <= 0 && where.empty(); }
};

struct Posting {
    qint64 fid = 0;  // 0: the books' firm
    QDate date;
    int entr_tp = 0;
    VoucherId voucher = VoucherId::fresh;
    qint64 q_id = 0;  // with VoucherId::given
    Columns common;   // every row's columns; a line's own column of the same name wins
    std::vector<Line> lines;
    Balance balance = Balance::checked;
    // A checked posting whose credits carry a share that another document posts (the
    // part of a purchase bill bought for a party, billed to that party later) declares
    // it: the debits must then fall short of the credits by exactly this amount. The
    // document that bills that share on (the PCA bill) debits more than it credits and
    // declares the excess as a negative amount.
    Money declared_difference;
    // Lines of exactly 0 are left out instead of refused (a bill's tax that came to 0).
    bool skip_zero_lines = false;
    // On a server, within a transaction: the rows take their keys from the journal's
    // sequence as they go in, and go to the server with the transaction's next statement that
    // waits instead of being waited for here (a posting within a larger save, which tells the
    // failure of any of its steps). Result::sr_nos then stay 0. Elsewhere, as any posting.
    bool sent_ahead = false;
    Removal remove;  // nothing removed when empty
};

struct Result {
    qint64 q_id = 0;              // 0 when the rows carry none (or none was written)
    std::vector<qint64> sr_nos;   // one per line, in line order; 0 for a skipped line
    // Rows removed first (on a server the count is waited for when it is read).
    db::Changed removed = 0;
};

// A refused posting or revision; derives from db::Error so the common "Error" box
// shows it, while forms that know better read reason() and line().
class PostingError : public db::Error {
public:
    enum class Reason {
        no_date,          // the posting has no valid date
        unknown_account,  // an account that is not one of the firm's
        bad_amount,       // an amount that is not above 0
        unbalanced,       // debits and credits differ
        bad_column,       // a column the service fills itself, or not a column name
        bad_removal,      // a removal that names no rows
        no_voucher,       // VoucherId::given without an id
    };
    PostingError(Reason reason, const QString& text, int line = -1)
        : db::Error(text), reason_(reason), line_(line) {}
    Reason reason() const { return reason_; }
    int line() const { return line_; }  // index into Posting::lines; -1: the posting itself

private:
    Reason reason_;
    int line_;
};

// The texts of the refusals, as the forms show them.
inline constexpr const char* kSelectProperAccount = "Select Proper Account.";
inline constexpr const char* kTotalsDoNotMatch = "Debit And Credit Totals Do Not Match.";
inline constexpr const char* kEnterAmount = "Enter Amount.";

// Checks and writes the posting (see above) in the books' database, for the books' user.
Result post(const Books& b, const Posting& p);
// Within a save's transaction: the posting takes the voucher id the save took ahead (`q_id`
// above 0; 0 leaves it as it is) and its rows go to the server with the save's, answered
// with them before COMMIT.
inline void given_voucher_sent_ahead(Posting& p, qint64 q_id)
{
    if (q_id <= 0) return;
    p.voucher = VoucherId::given;
    p.q_id = q_id;
    p.sent_ahead = true;
}
// A bill's voucher of a firm and day (entr_tp 0) whose id the save took ahead (`q_id`; 0:
// a fresh one), its rows sent with the save's (given_voucher_sent_ahead).
inline Posting bill_voucher_sent_ahead(qint64 fid, const QDate& date, qint64 q_id)
{
    Posting p;
    p.fid = fid;
    p.date = date;
    p.entr_tp = 0;
    p.voucher = VoucherId::fresh;
    given_voucher_sent_ahead(p, q_id);
    return p;
}

// Replaces journal rows by postings, writing only the difference: the journal is left as
// deleting the rows `existing` (sr_nos) and then posting each of `postings` in turn would
// leave it, row for row, sr_no aside. An existing row equal in every other column to a row
// a posting writes is kept (its voucher id and user set to the posting's where they differ:
// the row moves to the new voucher without being written again); the other existing rows
// are deleted and the posting rows left over are inserted, many rows a statement. Used
// where a document's rows are worked out afresh but few of them change (an agent's TDS
// deductions of the year at each re-post, every listed agent's at the TDS run for all). Each posting is checked as post() checks it
// before anything is written; it names its voucher (VoucherId::given) or none, and removes
// nothing itself (the rows to go are `existing`). One transaction, joining the caller's,
// under the number lock of the firm its postings name (the database's when they name
// several); in a transaction of its own on a server the lock goes with its writes and
// COMMIT, the existing rows read before it and read again under it (db::run_save). Within a
// caller's save nothing is waited for: the counts are what the writes were built to change
// (the rows read, read again under the lock), and the writes go with the caller's COMMIT.
struct Replaced {
    qint64 kept = 0;       // existing rows that stayed (restamped ones included)
    qint64 restamped = 0;  // of those, the rows whose voucher id or user was set again
    qint64 removed = 0;
    qint64 written = 0;
};
Replaced replace(const Books& b, const std::vector<qint64>& existing, const std::vector<Posting>& postings);
// The rows a replacement replaces, read within a save's transaction with its next wait: the
// rows of cash_book that `where` (with `params`) names, whole.
class ExistingRowsAhead {
public:
    ExistingRowsAhead(const db::Connection& c, const QString& where, const db::Params& params);
    const db::Rows& rows() const { return *rows_; }
private:
    std::shared_ptr<db::Rows> rows_;
};
// replace() of the rows read ahead, with no read of its own.
Replaced replace(const Books& b, const ExistingRowsAhead& existing, const std::vector<Posting>& postings);

// Checks a posting without writing it: throws the PostingError post() would throw.
void check(const Books& b, const Posting& p);

// The cash clean-up of the voucher saves: the firm's account "Cash Account" keeps no
// rows, so every voucher that has a row on it loses its voucher id on all its rows and
// then every row of that account goes. Nothing happens when the firm has no such
// account. Returns the number of rows deleted (within a save's transaction on a server,
// waited for when read: see db::Changed). Joins the caller's transaction.
db::Changed clean_cash_account(db::Connection& c, qint64 fid);

// One journal row of the books' firm without a voucher id: the amount as credit when
// `side` is 1, as debit when it is 0 (the year carry-forward's balances). A side other
// than 0 and 1 writes the row without an amount, as the routine always did. Returns its sr_no.
qint64 add_cash_book_entry_on(const Books& b, const QDate& date, qint64 hd_id, const QString& particulars,
                              int entry_type, Money amount, int side);

// The day opening balances are dated: the day before the books' year starts.
QDate opening_balance_date(const Books& b);

// Replaces an account's opening balance: deletes its entry type 10 rows of the books' firm dated
// `date` (invalid: opening_balance_date()) and, when the amount is above 0, writes one row
// on `side` with particulars "Opening Balance", new_entry 1 and no voucher id. An amount
// of 0 only deletes. Returns the new row's sr_no, 0 when none was written. Refuses an
// account of another firm (PostingError unknown_account) and a negative amount
// (bad_amount). Joins the caller's transaction.
qint64 write_opening_balance(const Books& b, qint64 hd_id, Money amount, Side side, const QDate& date = QDate());
// The opening balance of an account the caller's save has, within its own transaction and
// under the firm's lock, just added (its key `hd_id` taken ahead) or read as the firm's: the
// account is not looked at again, and on a server the row (laid out as above, the day's
// earlier entry type 10 rows of the account removed first) goes to the server with the save's
// writes and COMMIT, taking its key from the journal's sequence as it goes in; nothing is
// waited for. Outside a transaction and on SQLite, as write_opening_balance. Whether a row
// was written (none for 0).
bool write_opening_balance_sent_ahead(const Books& b, qint64 hd_id, Money amount, Side side,
                                      const QDate& date = QDate());
// An account's opening balance typed as one figure on the payables list: every row of the
// account in the books' firm dated `date` goes first, whatever its entry type, then a figure above
// 0 is written as a credit and one below 0 as a debit of its magnitude, laid out as above; 0
// only deletes. Returns the new row's sr_no, 0 when none was written. Refuses an account of
// another firm (unknown_account). Joins the caller's transaction.
qint64 replace_rows_by_opening_balance(const Books& b, qint64 hd_id, Money signed_amount, const QDate& date);

}
