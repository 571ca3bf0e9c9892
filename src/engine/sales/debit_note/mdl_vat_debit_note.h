#pragma once
#include "engine/common/mdl_bill_common.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/sales/mdl_challan_lines.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The VAT-era debit note without widgets: a note to a party with goods lines (recorded,
// not posted) and up to four expense lines, stored in dn_cn_master one row per goods line
// with a value (the note's head, expenses and particulars repeated on every row) and
// posted as one voucher: the party debited with the total, each expense account credited
// with its amount (debited with a negative one). A note is its firm's rows of one number
// dated within the financial year.
namespace vat_debit_note {

using bill::Context;
using bill::PrintChoice;
using bill::Refusal;

inline constexpr int kExpenses = 4;

struct Expense {
    QString account;        // the account's name as the line shows it
    qint64 hd_id = 0;       // 0: the line names no account
    Money amount;
};

struct Note {
    QDate date;
    qint64 hid = 0;                             // the party's account
    std::array<Expense, kExpenses> expenses;
    std::array<QString, kExpenses> particulars; // stored to 100 characters
    std::vector<challan::Line> lines;           // the grid's lines; those with a value are stored
};

// The sum of the expense amounts.
Money total(const Note& n);

// The particulars columns of dn_cn_master, added to an older database when missing.
void ensure_columns(db::Connection& c);

// The firm's largest note number plus one, whatever the year (1 for the first).
qint64 next_number(db::Connection& c, const Context& ctx);

// A stored note with the names and places it shows.
struct Stored {
    qint64 number = 0;
    Note note;
    QString party_name, party_place;
    qint64 revision = 0;    // the revision its rows stood at (common/mdl_document_revision)
};
// The firm's note of the number in the year, lines in the order written; nullopt when none.
std::optional<Stored> load(db::Connection& c, const Context& ctx, qint64 number);
bool exists(db::Connection& c, const Context& ctx, qint64 number);

inline constexpr const char* kResaveQuestion = "This Debit Note Is Allready Saved Do You Want To Resave It??";
inline constexpr const char* kWrongAccount = "First Select Correct Account Name.";

struct SaveRequest {
    Note note;
    QString number_text;    // the number box as typed (the journal's particulars keep it)
    qint64 recalled = 0;    // the note recalled (or saved) on the screen and the revision it
    qint64 revision = 0;    // stood at then: saving it again after another copy did is refused
};
struct SaveResult {
    qint64 number = 0;
    qint64 q_id = 0;        // 0: the total was 0, nothing posted
    int rows = 0;
    qint64 revision = 0;    // the revision the note now stands at
};
// The refusals of a save, in this order, before anything is written: the number (a whole
// number above 0), the date (valid, in the year), the party (an account of the firm), a
// goods line with a value, each expense line with an amount or an account (an account of
// the firm), a total not below 0.
void check(db::Connection& c, const Context& ctx, const SaveRequest& r);
// Checks, then replaces the note of the number in the year: its rows and its postings go,
// the goods lines with a value are written, and a total above 0 is posted as one voucher
// (dn_no on every row, particulars "Debit Note No-" and the number as typed). One
// transaction: a refusal or failure leaves the stored note as it was.
SaveResult save(db::Connection& c, const Context& ctx, const SaveRequest& r);

// The print of a note: "debit_note" for its number and firm in the year's dates.
PrintChoice print_choice(qint64 number, qint64 fid, const QDate& year_from, const QDate& year_to);

}
