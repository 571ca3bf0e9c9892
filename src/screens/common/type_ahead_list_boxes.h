#pragma once
#include "engine/common/mdl_account_lookups.h"
#include <QString>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

// Type-ahead lists: while the operator types into a name box, a list under it shows
// the stored names that begin with the typed text. The account routines also fill
// parallel lists, entry for entry: the place (pls, or "-----" when it has none) and
// the account id, so entry i of every list describes the same account. Every routine
// clears the lists it fills before filling them. The typed text always goes in as a
// parameter and matches literally ('%', '_' and quotes are plain characters).
// A TypeAheadBox (type_ahead_box.h) wires a box to these routines.


// The lists are read once for a screen, not a query a key: the accounts' and the items'
// from the connection's cached lists (common/mdl_master_lists), revalidated against their
// tables' change counts once after the screen began (or by the screen's own reads, with
// its other reads); the other lists read whole at their box's first key and filtered after.
// The moment a window's lists began (taken at the first ask); lists_begin_anew takes it
// again, for a screen shown anew.
quint64 lists_since(QWidget* any);
void lists_begin_anew(QWidget* any);
// A window whose opening read checked its lists (master_lists::check_with) after the moment
// `since`: its lists count as begun then, so its first key takes them as checked.
void lists_checked_since(QWidget* any, quint64 since);

// Accounts of the current firm: distinct name and place pairs. The list is made
// visible also when nothing was found.
void list_heads_like(const QString& prefix, QListWidget* names, QListWidget* places);
// Distinct accounts of the current firm with tp > 2; visible only when found.
void list_other_heads_like(const QString& prefix, QListWidget* names, QListWidget* places);
// The current firm's parties (tp 1, 2 or 5), by name; visible only when found.
void list_parties_like(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids);
// Parties in Sundry Creditors or Sundry Debtors (groups 21, 22), by name.
void list_debtor_creditor_parties_like(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids);
void list_debtor_creditor_parties_like_2(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids);
// Every account of the current firm, by name; visible only when found.
void list_heads_like_with_ids(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids);
// Distinct user accounts (prct 0, tp > 2, hd_id > 18) of every firm; visible only when found.
void list_user_heads_like(const QString& prefix, QListWidget* names, QListWidget* places);
// Distinct accounts of the current firm that have journal rows, by name; the list is
// made visible also when nothing was found.
void list_cash_book_heads_like(const QString& prefix, QListWidget* names, QListWidget* ids);
void list_cash_book_heads_with_place_like(const QString& prefix, QListWidget* names, QListWidget* places);
// Labels "name-place" (the name alone when the place is empty) of the current firm's
// accounts; visible when found, visibility untouched when nothing was found.
void list_head_labels_like(const QString& prefix, QListWidget* labels, QListWidget* ids);

// The stored values that the value routines may list. Table and column come from
// this fixed set only; none is filtered by firm.
enum class DistinctSource {
    dc_description,        // dc_master.des
    dc_driver,             // dc_master.ldr
    dc_owner,              // dc_master.lon
    dn_cn_description,     // dn_cn_master.des
    head_place,            // head_master.pls
    item_name,             // item_master.it_nm
    invoice_lorry_number,  // invoice_details_master.lorry_number
    invoice_transporter,   // invoice_details_master.transporter
    invoice_description,   // invoice_details_master.des
    lot_lorry_number,      // daily_entry_master.lorry_number
};
QString distinct_source_table(DistinctSource s);
QString distinct_source_column(DistinctSource s);

// Distinct values of the source beginning with the prefix; hidden while filling,
// visible only when found.
void list_distinct_like(DistinctSource source, const QString& prefix, QListWidget* list);
void list_distinct_like_2(DistinctSource source, const QString& prefix, QListWidget* list);
// The same values; the list is left hidden for the caller to show.
void fill_distinct_like_listbox(DistinctSource source, QListWidget* list, const QString& prefix);
// Distinct particulars of the journal (every firm), at most 10; visible only when found.
void list_particulars_like(const QString& prefix, QListWidget* list);

// Adds (without clearing) the names of the firm's accounts with tp 1, by name. Any
// control other than a combo box gets nothing.
void fill_non_buyer_party_combo(qint64 fid, QWidget* control);
// Adds (without clearing) every item name, in the order the items were made.
void fill_item_combo(QWidget* control);

// Selects the first entry of a visible, non-empty list and moves the focus into it;
// otherwise does nothing.
void focus_list_first(QListWidget* list);
// Puts the list's selected text into the box (focused again) and hides the list.
void accept_list_choice(QLineEdit* box, QListWidget* list);
void accept_list_choice(QComboBox* box, QListWidget* list);
