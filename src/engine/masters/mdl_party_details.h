#pragma once
#include "engine/common/books.h"
#include <QString>
#include <QStringList>
#include <optional>

// The details of an existing account, as the party details editor shows and saves them.

struct PartyDetails {
    qint64 hd_id = 0;
    QString name, place, add1, add2, state;
    int dealer_type = 0;             // position in the dealer-type list; -1 none of them
    QString gstn, tin, cst, pan;
    QString ln_no, ln_ordr;          // as shown: "" when NULL
    QString ph_res, ph_off, mobile, short_code, email;
    QString bank, ifsc, ac_no, country;
    QString kannada_name, kannada_place, buyer_code;
    QString group_name;              // "" when the account has no known group
    bool in_payment_list = false;    // ticked only for pmt 1 of an account with a known group
    qint64 tp = 0;
};

// The banks the editor offers, in its order; any other typed name is taken as typed.
const QStringList& bank_names();
// "Registered Dealer" (0) and "Un-Registered Dealer" (1).
const QStringList& dealer_type_names();
// The position of the text in the dealer-type list; -1 when it is not one of them.
int dealer_type_position(const QString& text);

// The current firm's account; nullopt when there is none.
std::optional<PartyDetails> load_party_details(const Books& b, qint64 hd_id);

// The account type a save leaves: a party (tp 1, 2 or 5) becomes 2 with a buyer code and
// 1 without; any other account keeps its type.
qint64 saved_account_type(qint64 tp, const QString& buyer_code);

// Whether another account of the current firm has that (trimmed) name and place.
bool other_account_has_name_and_place(const Books& b, qint64 hd_id, const QString& name, const QString& place);

enum class PartyDetailsSave { saved, no_account, duplicate_party };
// Writes every detail back to the current firm's account `d.hd_id` in one statement
// (texts trimmed, the state in proper case, the PAN as typed, the bank account number as
// text), edit_id the current user. Refused, with nothing written, when the firm has no
// such account or another account has the name and place; the check runs with the
// update, serialised against other writers of head_master.
PartyDetailsSave save_party_details(const Books& b, const PartyDetails& d, qint64 gr_id);
