#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Items (item_master) are shared by every firm; each item has, in each firm, one ledger
// account named after it (item name + " Purchase and Sales A/c", group "Others", type 3)
// to which its purchases and sales are posted. Every writer here that touches the item
// and its account, or several tables, does so in one transaction, so an item never
// stands without its account and never ends up with two ledgers.

// What the item forms say when a typed name matches no item.
inline constexpr const char* no_such_item_text = "No Item Bears This Name. Select The Item From The List.";

// The name of an item's purchase-and-sales account: the trimmed item name, a blank and
// "Purchase and Sales A/c".
QString item_account_name(const QString& item_name);

// The longest item name a box takes: the item's column and the name of its account
// (the name and " Purchase and Sales A/c") must both hold it.
int item_name_length_limit();

// The item of that name (item_row_by_name: trimmed, letter case aside); 0 when none.
qint64 item_id_of(const Books& b, const QString& name);
// The stored name of an item; nullopt when there is no such item.
std::optional<QString> item_name_of(const Books& b, qint64 it_id);
// Every item's name, by id.
QStringList item_names_by_id(const Books& b);
// Item names that begin with `prefix` (taken literally), in the order the database
// returns them: the list of near namesakes shown while a new name is typed.
QStringList item_names_like(const Books& b, const QString& prefix);

// The simple item of the item form: name without its surrounding blanks (as the
// duplicate check compares it), VAT-era tax rate and stock unit (true: "Stock In Nos").
// Adds the item and the books' firm's account (unless the firm already has an account
// of that name). Returns the new it_id, or nullopt when an item of that name already
// exists.
std::optional<qint64> add_item(const Books& b, const QString& typed_name, Money tax_rt, bool stock_in_nos);

// Renames an item (new name trimmed) and renames its account in every firm with it.
// `tax_rt` nullopt keeps the stored rate. False when there is no such item.
bool rename_item(const Books& b, qint64 it_id, const QString& new_name, std::optional<Money> tax_rt);

// The GST fields of an item as the GST item master keeps them. The form trims what the
// screen trims; these routines store the texts as given.
struct GstItemFields {
    QString name;
    QString typ;
    QString uom;
    QString hsn;
    Money sgst, cgst, igst;
    double ob_qty = 0;
    bool is_trading = true;
    QString category;
    QString item_code;
};

// Adds a GST item (tax_rt 0, the name without its surrounding blanks) and the current
// firm's account when the firm has none of that name. Returns nullopt when an item of
// that name already exists.
std::optional<qint64> create_gst_item(const Books& b, const GstItemFields& f);
// Stores every field of one item, the name without its surrounding blanks; a changed
// name renames its accounts too. False when there is no such item.
bool update_gst_item(const Books& b, qint64 it_id, const GstItemFields& f);
// Gives every item the unit, type, HSN code, three rates and trading flag of `f`;
// names, opening stock, categories, codes and titles stay. Returns the rows changed.
qint64 apply_to_all_items(const Books& b, const GstItemFields& f);
// One item as the GST item master lists it; a NULL rate or opening quantity is nullopt.
struct GstItemRow {
    qint64 it_id = 0;
    QString name, typ, hsn, uom, category;
    std::optional<Money> sgst, cgst, igst;
    std::optional<double> ob_qty;
    bool is_trading = false;
};
// Every item, or only the trading items, by id.
std::vector<GstItemRow> gst_item_rows(const Books& b, bool all_items);
// The item's code; empty when there is no such item.
QString item_code_of(const Books& b, qint64 it_id);
// The two title texts of an item. False when there is no such item.
bool save_item_titles(const Books& b, qint64 it_id, const QString& first_title, const QString& second_title);

// What still refers to an item: one entry per kind of record ("Lots", "Rates", ...),
// empty when nothing does.
QStringList item_usage(db::Connection& c, qint64 it_id);
enum class DeleteItemResult { deleted, not_found, in_use };
// Deletes an item that nothing refers to (its accounts stay, as the journal may name
// them). `usage` receives what refers to it when refused.
DeleteItemResult delete_item(const Books& b, qint64 it_id, QStringList* usage = nullptr);

// The file a typed workbook name stands for: "<program folder>/<name>.xlsx". nullopt
// when the name is empty or would lead out of the program folder.
std::optional<QString> item_workbook_path(const QString& typed_name);

struct ImportResult {
    int added = 0;
    int skipped = 0;   // names already present (or repeated in the sheet) and blank names
};
// Adds one GST goods item per row (1st cell name, 2nd the total GST rate in percent,
// 3rd the HSN code) with its account in the current firm, all in one transaction.
// Names already present are skipped, so a second import adds nothing.
ImportResult import_items(const Books& b, const std::vector<QStringList>& rows);

enum class MergeResult { merged, from_not_found, to_not_found, same_item };
// Moves the current firm's lots, bags, sale lines and sales-return lines of the "From"
// item to the "To" item, and the journal rows of the "From" item's account to the "To"
// item's account (made when the firm has none), in one transaction. Items are found by
// name as item_row_by_name finds them. Nothing is deleted.
MergeResult merge_items(const Books& b, const QString& from_name, const QString& to_name);

// States: the distinct free-text states of every firm's accounts, and the GST state names.
QStringList account_states(const Books& b);
QStringList gst_state_names(const Books& b);
// Rewrites the state of every account (of every firm) whose state is exactly `from`
// to `to`. Returns the number of accounts changed.
qint64 map_state_name(const Books& b, const QString& from, const QString& to);

// Opening stock of an item in the books' firm for their financial year, held on the day
// before the year begins.
struct OpeningStock {
    double bags = 0;
    double weight = 0;
};
QDate opening_stock_date(const Books& b);
// The item's latest stored opening stock in the books' firm (of any year).
std::optional<OpeningStock> load_opening_stock(const Books& b, qint64 it_id);
// Replaces the item's row of the books' year in one transaction.
void save_opening_stock(const Books& b, qint64 it_id, const OpeningStock& stock);
