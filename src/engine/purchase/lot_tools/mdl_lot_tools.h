#pragma once
// This folder holds the purchase clerk's lot tools: transfers, balance bags, lot
// downloads and imports, unchecked bills and quality-wise lists.

#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The purchase clerk's lot tools, without widgets: moving a lot to another agent, the days
// whose bills are still to be checked, the quality-wise lists of an item's lots with their
// print rows and corrections, and the lots whose bags are not all in cost sheets yet. Each
// list is read set-based (never a query per date, lot or agent) and agrees with the per-lot
// queries of common/mdl_chili_account on the same data. Writes run in one transaction each
// (joining the caller's).

// --- Lot transfer ------------------------------------------------------------------------

struct LotTransfer {
    qint64 fid = 0;
    QString lot_code_text;            // as typed: it must be one of `listed`, character for character
    std::vector<qint64> listed;       // the lots the checking form shows
    QString account_name;             // the receiving account, an account of the firm
    qint64 user_id = 0;
};
struct LotTransferResult {
    enum Kind {
        moved,
        not_listed,        // "Check For Correct Lot Code"
        posted,            // the lot is in a posted bill, `p_bl_no`
        invalid_account,   // "Sorry Invalid Account Name"
    } kind = moved;
    qint64 p_bl_no = 0;
    qint64 bags = 0;       // bag rows moved with the lot
};
// Moves the lot and every bag of it to the account (hd_id and edit_id), nothing else.
LotTransferResult transfer_lot(db::Connection& c, const LotTransfer& transfer);
QString lot_transfer_refusal_text(const LotTransferResult& r);

// --- Bills still to be checked -------------------------------------------------------------

// One day of the firm's purchases: agents with lots, agents with a lot in a purchase bill,
// the difference, and the bags of every lot of the day.
struct CheckingDay {
    QDate date;
    qint64 purchases = 0;
    qint64 checked = 0;
    qint64 to_check = 0;
    double bags = 0;
};
std::vector<CheckingDay> bills_to_check(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// The agents of a day with a lot not yet in a purchase bill, each with the bags of all its
// lots of the day (billed or not), by name.
struct WaitingAgent {
    qint64 hd_id = 0;
    QString name;
    double bags = 0;
};
std::vector<WaitingAgent> agents_to_check(db::Connection& c, qint64 fid, const QDate& date);

// --- Quality-wise lists ---------------------------------------------------------------------

enum class QualityListKind { by_quality, by_line, by_agent };

struct QualityListRequest {
    qint64 fid = 0;
    qint64 it_id = 0;
    QDate from, to;
    QString quality;        // trimmed; blank: every quality
    QualityListKind kind = QualityListKind::by_quality;
    qint64 line = 0;        // by_line: the agents' line number (ln_no)
    qint64 agent = 0;       // by_agent
};

// One lot as the list shows it; the figures are those shown ("00.0", "00.00").
struct QualityLot {
    QDate date;
    qint64 lot_code = 0;
    QString lot_number;     // as stored
    QString bags;           // as stored
    double weight = 0;      // every bag of the lot, every kind
    Money rate;
    Money amount;           // shown rate x shown weight / 100, to paise half to even
    QString agent;          // "" when the account is gone
    QString bag_weights;    // " w1 w2 ...": the gunny weights, a blank before each
    qint64 hd_id = 0;
    QString quality;
};
// The lots of the firm's item and period chosen by quality, line or agent: by agent name
// when a quality is chosen, else by date and lot code.
std::vector<QualityLot> quality_lots(db::Connection& c, const QualityListRequest& request);

struct QualityTotals {
    Money bags, weight, amount;
    std::optional<Money> average;   // per quintal; none when the weight is 0
};
QualityTotals quality_totals(const std::vector<QualityLot>& lots);

// The form's fixes at its load, for the current firm: accounts without a line get line 0
// (and order 0); lots without a quality get "---".
void quality_list_fixes(db::Connection& c, qint64 fid);
// The firm's account lines, ascending.
std::vector<qint64> account_lines(db::Connection& c, qint64 fid);
// The qualities of the firm's lots of the item and period.
QStringList qualities_of_period(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to);
// Names of the firm's sundry creditors and debtors beginning with the prefix, by name.
QStringList creditor_debtor_names_like(db::Connection& c, qint64 fid, const QString& prefix);

// The print's scratch rows: tmp_cshbk's period row and one tmp_qdtls row per lot, both
// emptied first.
void write_quality_print(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, qint64 it_id,
                         const std::vector<QualityLot>& lots);

// The quality of the firm's lot; nullopt when the firm has no such lot.
std::optional<QString> firm_lot_quality(db::Connection& c, qint64 fid, qint64 lot_code);
// The firm's lot gets the quality (trimmed) and the user; false when the firm has no such lot.
bool correct_lot_quality(db::Connection& c, qint64 fid, qint64 lot_code, const QString& quality, qint64 user_id);

// --- Balance bags ----------------------------------------------------------------------------

// A lot of the period with bags not yet taken into cost sheets.
struct BalanceLot {
    qint64 hd_id = 0;
    QString agent;          // "" when the account is gone
    qint64 lot_code = 0;
    QDate date;
    qint64 bags_left = 0;
    QString quality;        // "-" when none
    Weight weight_left;     // not yet in cost sheets
    Money rate;             // per quintal
    Money amount;           // rate x weight left / 100, to paise half to even
};
// By agent name, date and lot code.
std::vector<BalanceLot> balance_bags(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
// The print's scratch rows (tmpbal, emptied first), with the figures as shown.
void write_balance_print(db::Connection& c, qint64 fid, const std::vector<BalanceLot>& lots);
