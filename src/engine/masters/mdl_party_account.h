#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// A new party of the party account form: the head_master row and its opening balance.

// The party as typed; the insert trims and re-cases it as the account master stores it.
struct NewParty {
    QString name, place, add1, add2, taluk, state;
    QString ph_off, ph_res, mobile, email, short_code;
    QString tin, cst, pan, gstn;
    QString kannada_name, kannada_place, buyer_code;
    qint64 ln_no = 0, ln_ordr = 0;
    qint64 gr_id = 0, sub_gr_id = 0;
    bool in_payment_list = false;
    Money opening_balance;          // written only when above 0
    bool opening_is_credit = false; // the side of the opening balance
};

// Where the insert runs and whose it is: the firm and the user of the account row, and
// the date of the opening-balance row (the day before the financial year); the journal's
// posting service writes that row for the current firm and the signed-in user.
struct PartyInsertContext {
    qint64 fid = 0;
    qint64 user_id = 0;
    QDate opening_date;
};
// The books' firm, user and the day before their year.
PartyInsertContext party_insert_context(const Books& b);

enum class PartyInsertResult {
    saved,
    duplicate_party,     // the firm has an account of that name and place
    duplicate_kannada,   // the firm has a party of that Kannada name and place
};
struct PartyInsertOutcome {
    PartyInsertResult result = PartyInsertResult::saved;
    qint64 hd_id = 0;
};

// Adds the party in one transaction, serialised against other writers of head_master:
// the duplicate checks of the save run again first, so two workstations saving one party
// add one row. The row: name, place and address in proper case, PAN in capitals, tp 2
// with the buyer code or 1 without it, country "India", prct 0, a blank TIN or GSTIN
// stored as NULL and the dealer type those two give (common/mdl_dealer_types). An opening balance above
// 0 is written with it (replacing the account's opening balance of that date) through the
// posting service, in the same transaction: a failure anywhere leaves neither.
PartyInsertOutcome insert_party(db::Connection& c, const PartyInsertContext& ctx, const NewParty& p);
PartyInsertOutcome insert_party(const Books& b, const NewParty& p);

// The opening balance typed: the number at the start of the text (0 when none).
Money opening_balance_amount(const QString& text);

// found_head_id: the firm's account of exactly that name and place; 0 when none.
qint64 get_hd_id_by_name_and_place(db::Connection& c, const QString& name, const QString& place, qint64 fid);

// The state names of the GST state table, each once, by name.
QStringList state_names(const Books& b);
// The same with a step's other reads (one wait for all).
void read_state_names_with(ReadsTogether& reads, QStringList& names);
// The state of the first account (of any firm) at that place that has one.
std::optional<QString> state_of_place(const Books& b, const QString& place);
