#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_groups.h"
#include "engine/platform/weight.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The day registers of the firm's books: the day purchase-and-sales register (its
// scratch tables tmp_nd, tmp_nd_Sales, the credit and debit summaries and the day's
// totals, and the sub-rupee balance correction of the day's bill postings) and the
// day register "nonda" (the same summaries from the system accounts' side, the day's
// lots with their amounts at the agent's rate, the open v-bills, the kinds of business
// of the day and the report made for them), Print All's check of the year, and the text
// file of a day's purchase bills. Every list is one query; nothing here writes a base
// table but the correction.
namespace day_register {

// --- Sums of the day's automatic postings (entry type 0) per account ------------------

// One account's credits and debits of the day (nullopt: no row of the day on that side)
// with its type (head_master.tp), read from the journal totals per account, the same
// sums the trial balance details list, narrowed to one day and entry type 0.
struct AccountDay {
    qint64 hd_id = 0;
    qint64 tp = 0;
    std::optional<Money> credit, debit;
};
std::vector<AccountDay> account_day_sums(const db::Connection& c, qint64 fid, const QDate& day);

// --- Day-balance correction ---------------------------------------------------------

inline constexpr const char* kChiliAccount = "Chili Purchase and Sales A/c";
inline constexpr const char* kBuyingCommissionAccount = "Commission Account(Buying)";

// Credits less debits of the day's automatic postings; nullopt when either side has no
// row.
std::optional<Money> day_difference(const db::Connection& c, qint64 fid, const QDate& day);

struct Correction {
    enum class Kind { purchase_debit, commission_credit } kind = Kind::purchase_debit;
    qint64 sr_no = 0;
    Money before, after;
};
// Clears a difference under one rupee either way between the day's automatic credits
// and debits: on the debit of the first purchase bill posted on the chili account that
// day (a credit surplus only on a bill whose debit there is above 1), its first row
// only; else on the credit of the day's first posting on the buying commission
// account. A row that would fall to 0 or below is left alone. A difference of a rupee
// or more stays for the printed totals to show. Accounts are looked up, never made: a
// missing one matches no row. One transaction; rows stamped with the books' user.
std::vector<Correction> correct_day_balance(const Books& b, const QDate& day);

// --- Purchase And Sales Register -----------------------------------------------------

struct RegisterFlags {
    bool show_all = false;  // older-layout lots or bills of the day
    bool p_yes = false;     // posted purchase lots of the day
    bool s_yes = false;     // sale lines of the day
};
// Empties the register's scratch tables and fills them for the day: purchase rows
// (tmp_nd), the credit summary and total, the sale lines (tmp_nd_Sales, each line with
// its bill's buying commission) and the debit summary and total.
RegisterFlags build_purchase_and_sales_register(db::Connection& c, qint64 fid, const QDate& day);
// "nd_final_new", "ndponly", "ndsonly", or empty when the day holds nothing to print.
QString register_report(const RegisterFlags& f);

// --- Day register (nonda) --------------------------------------------------------------

inline constexpr const char* kItemAccount = "Dry Chillies Purchase And Sales A/c";
inline constexpr const char* kTdsAccount = "TDS On Commission";

struct DayKinds {
    bool p = false;  // purchase bills
    bool s = false;  // sale bills other than PCA bills
    bool v = false;  // open v-bills
    bool b = false;  // bought lots
};
// "nd" and the letters of the kinds present ("ndpsb"); empty when none is.
QString day_register_report(const DayKinds& k);

// The day's market rates of "Dry Chillies" that the market-commission sides carry.
struct CommissionRates {
    Money bagpkng, bagfhml, cmn, asf, vat, cess, wtf;
};
// Whether the day has farmer lots on v-bills (daily_master rows with a v_no), which give
// the register its market-commission sides; the form loads the day's rates for them.
bool has_commission_sides(const db::Connection& c, qint64 fid, const QDate& day);

// Empties the day register's scratch tables and fills them for the day: the credit
// summary of the system accounts (type 100) and the debit summary of the accounts of
// type 3, the item account left out of both; the day's totals less the day's credit on
// "TDS On Commission"; the lots of the bills posted that day with their amounts at the
// agent's rate (tmp_nd_lots); the open v-bills (tmp_nd_vbills); with the day's rates,
// the market-commission sides: the as-on row (for_final), a farmer line per v-bill lot
// (tmpp) with the day's charge credits, and a line per lot of each k-bill
// (tmp_nonda_kharchu) with the day's expenses and round-offs. Returns the kinds.
DayKinds build_day_register(const Books& b, const QDate& day, const std::optional<CommissionRates>& rates = std::nullopt);

// The record-selection formula of the day register's reports: the day and the firm.
QString day_register_formula(const QDate& day, qint64 fid);

// --- Print All ---------------------------------------------------------------------------

// A date of the period with bill postings (entry type 0 rows carrying a purchase bill,
// an invoice, a v-bill or a k-bill) and whether their credits equal their debits (a side
// without rows never does).
struct DayBalance {
    QDate day;
    bool balanced = false;
};
std::vector<DayBalance> bill_posting_days(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// --- Text file of the day's purchase bills -------------------------------------------

struct TextLot {
    QString lot_number;
    double bags = 0;
    Weight kg;  // quintal x 100 + kg
    Money rate;
};
struct TextBill {
    QString agent;
    QString agents_bill_number;
    std::vector<TextLot> lots;
    // The bill's charges, as its first lot carries them.
    Money pkng, hml, wtf, asf, vat, dal, ces, others, roundoff;
};
// The day's purchase bills of the firm: one block per bill and agent with that agent's
// lots (by lot code), the charges from the bill's first lot.
std::vector<TextBill> text_bills(const db::Connection& c, qint64 fid, const QDate& day);
// The lines of the file for the bills (without line ends).
QStringList text_lines(const std::vector<TextBill>& bills);
// `text` right-aligned in `width` characters; a longer text is kept whole.
QString pad_left(const QString& text, int width);
// Writes the lines to `path` (UTF-8, each line ended by CR LF); false when the file
// cannot be written.
bool write_text_file(const QString& path, const QStringList& lines);

}
