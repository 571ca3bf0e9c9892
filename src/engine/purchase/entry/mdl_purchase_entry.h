#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_display_wts.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/common/mdl_repair.h"
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The day's purchase lots: one daily_entry_master row per lot (an agent's lot number of
// a day and item; lot_code given by the database) and one ind_wt_master row per weighed
// bag, its weight in the column of its kind. Every write runs in one transaction of its
// own (joining the caller's) and leaves nothing behind when it fails; database errors
// reach the caller as db::Error. Rows are always those of the books' firm, stamped with
// the books' user (entry_id on new rows, edit_id on changes).


// --- Arithmetic of a lot ----------------------------------------------------------------

// The amount of `kg` at `rate` rupees a quintal: rate x kg / 100 to paise, half to even
// (7500 x 147.7 -> 11077.50; 25 x 0.5 -> 0.12).
Money lot_amount(Money rate, double kg);
Money lot_amount(Money rate, Weight kg);
// A count as typed: its leading number rounded to a whole number, half to even
// (12.5 -> 12, 13.5 -> 14, "12ab" -> 12).
qint64 whole_count(const QString& text);
// The paise of a rate written with two decimals: 50 for 1234.5, 0 for 1234.
qint64 rate_paise(Money rate);
// The rate a lot saved by its total weight stores: to three decimals, or to two for the
// item named exactly "Dry Chillies".
Money total_weight_lot_rate(Money rate, const QString& item_name);

// --- Saving a lot ----------------------------------------------------------------------

// What a new lot carries besides its figures: the day, the agent, the item, the agent's
// lot number and the entry's choices.
struct LotKeys {
    QDate date;
    qint64 agent_id = 0;
    qint64 item_id = 0;
    qint64 lot_number = 0;
    int type = 0;                // the LotTypeCode of the entry's option; 0 when none is chosen
    Money vat_rt;                // kept with Interstate lots only
    qint64 party_id = 0;         // the party the lot is bought for; 0 for the firm's own
    std::optional<qint64> book_no;
    // A row this entry stored for the lot already (a kind weighing): the save completes
    // it instead of adding a second lot of the same number.
    qint64 started_lot_code = 0;
};

// The lot line: the figures of the lot being saved as the entry carries them from one
// step of a save to the next.
struct LotLine {
    QString lot_number;          // txt_lot_number
    QString no_of_bags;          // txt_no_of_bags
    QString rate;                // txt_rate
    QString quality;             // txt_padatal
    QString book_no;             // txt_book_no: the last lot's book number
    QString total_weight;        // txt_ttl_wt
    QString quintals;            // TXT_Q_ONLY
    QString kilograms;           // TXT_KG_ONLY
    void clear_figures() { no_of_bags.clear(); rate.clear(); total_weight.clear(); quintals.clear(); kilograms.clear(); }
};

struct LotSaved {
    qint64 lot_code = 0;
    bool repeated = false;       // the agent has that lot number on the day: nothing written
};

// A lot with one bag row per weighed gunny bag (weights of 0 or less are not stored).
// The lot row keeps the bag count, the rate in rate and pd_rt, the weights' total split
// into quintal and kg, the quality in capitals ("---" when empty), the type, the rate's
// paise and the buying party; each bag row the lot's count, its weight, the rate and the
// party mark.
LotSaved save_lot_with_bags(const Books& b, const LotKeys& keys, const QString& bags_text, Money rate, const QString& quality,
                            const std::vector<double>& weights);
// A lot stored with its total weight as one bag row. The lot row's rate is
// total_weight_lot_rate, pd_rt the rate as typed, the quality in capitals ("--" when
// empty).
LotSaved save_lot_total_weight(const Books& b, const LotKeys& keys, const QString& item_name, const QString& bags_text, Money rate,
                               const QString& quality, double quintals, double kilograms);

// One kind's weighing of a lot: the lot row of the agent, day and number gets the kind's
// count (the row is added when the lot is not stored yet) and one bag row per weight in
// the kind's column; andgi bags take running numbers after the firm's highest
// andgi_sr_no. Returns the lot's code.
qint64 save_kind_weighing(const Books& b, BagKind kind, const LotKeys& keys, qint64 count, Money rate,
                          const std::vector<double>& weights);

// --- Reading the day -------------------------------------------------------------------

// Which of an agent's lots of the day a list shows.
enum class LotFilter { all, without_purchase_bill, without_agents_bill };

struct DayLot {
    qint64 lot_code = 0;
    qint64 lot_number = 0;
    std::optional<double> bags;
    std::optional<Money> rate;
    QString quality;             // qnm, else the andgi count, else empty
    QString agents_bill_number;
    double weight = 0;           // kg of the lot's bags of the day, every kind
    Money amount;                // lot_amount(rate, weight); 0 without a rate
};

struct AgentDay {
    std::vector<DayLot> lots;    // in lot_code order
    double bags = 0;
    Weight weight;
    Money amount;
};

// An agent's lots of a day and item, their weights, amounts and totals, in one query.
AgentDay agent_lots_of_day(const Books& b, qint64 agent_id, const QDate& date, qint64 item_id, LotFilter filter);

// The firm's last stored lot (largest lot_code).
struct RecentLot {
    std::optional<qint64> lot_number;
    QString agent_name;
    std::optional<double> bags;
    QDate date;
    qint64 lot_code = 0;
    std::optional<qint64> book_no;
};
std::optional<RecentLot> recent_lot(const Books& b);
// The same read with a step's other reads (one wait for all).
void read_recent_lot_with(ReadsTogether& reads, qint64 fid, std::optional<RecentLot>& lot);

// One line of the day's purchase summary: a quality's bags and bag weights.
struct SummaryLine {
    double bags = 0;
    double weight = 0;
    QString quality;
};
// The firm's lots of the date by quality, in quality order: their bags and the weight of
// their bags of the day.
std::vector<SummaryLine> GET_Purchase_Summary(const Books& b, const QDate& date);

// The gunny bags of the firm's lots of the day and item.
double bags_of_day(const Books& b, const QDate& date, qint64 item_id);

// --- Corrections ---------------------------------------------------------------------

enum class LotChange { done, billed, not_found };

// Whether the lot is in a posted purchase bill.
bool lot_is_billed(const Books& b, qint64 lot_code);

// The lot's quality, trimmed and in capitals.
void set_lot_quality(const Books& b, qint64 lot_code, const QString& quality);
// The lot's rate (rate and pd_rt, its bags' rt and pd_rt) and the rate's paise.
LotChange change_lot_rate(const Books& b, qint64 lot_code, Money rate);
// Deletes the lot of the day with its bags of the day.
LotChange delete_lot_of_day(const Books& b, qint64 lot_code, const QDate& date);
// Deletes every row of the lot code, bags first.
LotChange delete_lot_by_code(const Books& b, qint64 lot_code);
// Deletes the agent's lot of that number of the day with its bags.
LotChange cancel_lot_by_number(const Books& b, const QDate& date, qint64 agent_id, qint64 lot_number);

// A bag's weight corrected to `weight` rounded to one decimal; the lot's quintal and kg
// are split afresh from all its bags of the day and it is marked is_edited.
LotChange correct_bag_weight(const Books& b, qint64 sr_no, qint64 lot_code, const QDate& date, double weight);
// A bag removed; the lot keeps `bags_left` bags and its weight split afresh.
LotChange remove_bag(const Books& b, qint64 sr_no, qint64 lot_code, const QDate& date, double bags_left);

// A lot as the add-bags form finds it: the agent's lot of that number of the day.
struct FoundLot {
    qint64 lot_code = 0;
    double bags = 0;
    Money rate;
};
std::optional<FoundLot> find_lot(const Books& b, const QDate& date, qint64 agent_id, qint64 lot_number);

// One weighed gunny bag added to a stored lot: the bag row numbered `bags + 1`, the lot
// holding `bags + 1` bags and its weight split afresh.
struct AddedBag {
    qint64 lot_code = 0;
    qint64 agent_id = 0;
    QDate date;
    qint64 lot_number = 0;
    qint64 item_id = 0;
    double bags = 0;             // the lot's bags before the new one
    Money rate;
    double weight = 0;
};
LotChange add_bag_to_lot(const Books& b, const AddedBag& bag);

// The firm's lots and bags of a day, for the question before they are deleted.
struct DayCounts {
    qint64 lots = 0;
    double bags = 0;
};
DayCounts day_purchase_counts(const Books& b, const QDate& date);
// The question asked before the day's purchases are removed, with the day's counts.
QString day_purchases_question(const Books& b, const QDate& date);
// Removes the firm's purchases of the day: the journal postings of its purchase bills,
// its bags, commission rows, purchase-register rows (sales-return rows, tp above 10,
// stay) and lots; then the TDS of every agent whose bill of the day was posted is taken
// back (clean_double_tds). All in one transaction.
void delete_day_purchases(const Books& b, const QDate& date);

// The firm's lots dated from `from` to `to` that have bags get quintal and kg split
// afresh from their bags of the day.
void split_lot_weights_of_days(const Books& b, const QDate& from, const QDate& to);

// Lots never marked either way count as kept: is_removed 0 where it is NULL. The bill
// screens run it before reading a day's lots, the entry on closing.
void clear_unset_removal_marks(db::Connection& c);
// The same as a repair, to be looked at with a step's reads (run_repairs).
Repair unset_removal_marks_repair();

// The entry's closing fixes over every lot: is_removed 0 where NULL, the quality "--"
// (stamped with the user) where NULL.
void purchase_entry_closing_fixes(const Books& b);

// The item's purchase-entry options; false when no item has the name.
bool save_item_options(const Books& b, const QString& item_name, bool pca, bool quality, bool total_weight, bool auto_lot_no);
