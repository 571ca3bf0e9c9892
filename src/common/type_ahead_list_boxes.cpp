/*
 * Fills the list boxes that offer matching names while a prefix is typed, and puts the chosen
 * entry back into its box. The public listers mostly choose a query and a Show mode and pass them
 * to fill_heads or fill_distinct, which clear the lists, run the query on the shared main
 * connection, add the rows and then settle visibility. Account listers take the firm from the
 * global state unless their query says otherwise. Names, places and ids are parallel lists, so an
 * entry's row number is what ties them together. focus_list_first and accept_list_choice carry the
 * choice from the list to the box.
 */
#include "common/type_ahead_list_boxes.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/form_style.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <optional>

namespace {

// How a routine leaves its name list.
enum class Show {
    always,            // visible afterwards, also when empty
    when_found,        // hidden while filling, visible only when something was found
    when_found_else_keep, // visible when found, untouched otherwise
    never,             // hidden while filling and left hidden
};

// Follows a column name directly, hence the leading blank. C++ turns the doubled backslash into
// one, which SQL then takes as the escape character: a % or _ after it in the pattern stands for
// itself.
const char* kLike = " LIKE ? ESCAPE '\\'";
// An account with at least one journal row of its firm: one probe of the journal's
// account index, however many rows the account has.
const char* kHasJournalRows = "EXISTS (SELECT 1 FROM cash_book c WHERE c.fid = h.fid AND c.hd_id = h.hd_id)";

// Null is accepted, so callers pass nullptr for a list they do not have.
void clear_list(QListWidget* l)
{
    if (l) l->clear();
}

// Runs before the query: if that throws, the lists are already empty, and in the two hiding modes
// the names stay hidden.
void begin(QListWidget* names, QListWidget* places, QListWidget* ids, Show show)
{
    clear_list(names);
    clear_list(places);
    clear_list(ids);
    if (show == Show::when_found || show == Show::never) names->hide();
}

// Settles visibility from the final row count, so it must come after the last row is added.
void finish(QListWidget* names, Show show)
{
    switch (show) {
    case Show::always: names->show(); break;
    // Both modes act alike here; they differ in begin. After when_found the list is already
    // hidden, so no rows means hidden. After when_found_else_keep a list that was visible stays
    // visible, though empty.
    case Show::when_found:
    case Show::when_found_else_keep:
        if (names->count() > 0) names->show();
        break;
    case Show::never: break;
    }
}

// Only a NULL place gets the substitute text; an empty one is shown as it is.
QString place_text(const db::Row& r)
{
    return r.is_null("pls") ? QString(kNoPlace) : r.text("pls");
}

// Runs one account query (parameters: prefix pattern, then `more`) and fills the
// lists row by row, so that entry i of each list belongs to the same account.
void fill_heads(const QString& sql, const db::Params& params, QListWidget* names, QListWidget* places,
                QListWidget* ids, Show show)
{
    // A column is read only when its list is passed, so a query that leaves out hd_id or pls must
    // come with nullptr for that list.
    begin(names, places, ids, show);
    open_connection();
    for (const db::Row& r : main_db().query(sql, params)) {
        names->addItem(r.text("hd_nm"));
        if (ids) ids->addItem(QString::number(r.i64("hd_id")));
        if (places) places->addItem(place_text(r));
    }
    finish(names, show);
}

// extra_condition becomes part of the SQL text. It must be empty or begin with " AND", and may
// hold no ? of its own, because exactly two values are bound: the firm, then the name pattern.
void fill_parties(const QString& extra_condition, const QString& prefix, QListWidget* names,
                  QListWidget* places, QListWidget* ids)
{
    fill_heads("SELECT hd_nm, hd_id, pls FROM head_master WHERE fid = ? AND tp IN (1, 2, 5)" + extra_condition +
                   " AND hd_nm" + kLike + " ORDER BY hd_nm, hd_id",
               {g().current_fid, db::like_prefix(prefix)}, names, places, ids, Show::when_found);
}

struct SourceDef {
    DistinctSource source;
    const char* table;
    const char* column;
};

const SourceDef kSources[] = {
    {DistinctSource::dc_description, "dc_master", "des"},
    {DistinctSource::dc_driver, "dc_master", "ldr"},
    {DistinctSource::dc_owner, "dc_master", "lon"},
    {DistinctSource::dn_cn_description, "dn_cn_master", "des"},
    {DistinctSource::head_place, "head_master", "pls"},
    {DistinctSource::item_name, "item_master", "it_nm"},
    {DistinctSource::invoice_lorry_number, "invoice_details_master", "lorry_number"},
    {DistinctSource::invoice_transporter, "invoice_details_master", "transporter"},
    {DistinctSource::invoice_description, "invoice_details_master", "des"},
    {DistinctSource::lot_lorry_number, "daily_entry_master", "lorry_number"},
};

// Returns a reference into the static table, so it stays valid. A source without a row there
// throws.
const SourceDef& source_def(DistinctSource s)
{
    for (const SourceDef& d : kSources)
        if (d.source == s) return d;
    throw db::Error("Unknown list source.");
}

// There is no firm condition, so the values come from the rows of all firms. NULL never matches
// LIKE and is left out.
void fill_distinct(DistinctSource source, const QString& prefix, QListWidget* list, Show show)
{
    // Table and column names cannot be bound as parameters, so they go into the text through
    // checked_identifier. Both are looked up before begin, so an unknown source throws with the
    // list still untouched.
    const QString table = db::checked_identifier(distinct_source_table(source));
    const QString column = db::checked_identifier(distinct_source_column(source));
    begin(list, nullptr, nullptr, show);
    open_connection();
    const db::Rows rows = main_db().query("SELECT DISTINCT " + column + " AS req_fld FROM " + table + " WHERE " +
                                              column + kLike + " ORDER BY req_fld",
                                          {db::like_prefix(prefix)});
    for (const db::Row& r : rows) list->addItem(r.text("req_fld"));
    finish(list, show);
}

}

// DISTINCT merges accounts with the same name and place into one entry, which therefore stands for
// no single id.
void list_heads_like(const QString& prefix, QListWidget* names, QListWidget* places)
{
    // The first piece is made a QString because two plain character pointers cannot be added.
    fill_heads(QString("SELECT DISTINCT hd_nm, pls FROM head_master WHERE fid = ? AND hd_nm") + kLike +
                   " ORDER BY hd_nm, pls",
               {g().current_fid, db::like_prefix(prefix)}, names, places, nullptr, Show::always);
}

// An account with tp 5 appears here and in the party lists too; tp 1 and 2 appear only there.
void list_other_heads_like(const QString& prefix, QListWidget* names, QListWidget* places)
{
    fill_heads(QString("SELECT DISTINCT hd_nm, pls FROM head_master WHERE fid = ? AND tp > 2 AND hd_nm") + kLike +
                   " ORDER BY hd_nm, pls",
               {g().current_fid, db::like_prefix(prefix)}, names, places, nullptr, Show::when_found);
}

void list_parties_like(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)
{
    fill_parties(QString(), prefix, names, places, ids);
}

void list_debtor_creditor_parties_like(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)
{
    fill_parties(" AND gr_id IN (21, 22)", prefix, names, places, ids);
}

void list_debtor_creditor_parties_like_2(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)
{
    list_debtor_creditor_parties_like(prefix, names, places, ids);
}

void list_heads_like_with_ids(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)
{
    fill_heads(QString("SELECT hd_nm, hd_id, pls FROM head_master WHERE fid = ? AND hd_nm") + kLike +
                   " ORDER BY hd_nm, hd_id",
               {g().current_fid, db::like_prefix(prefix)}, names, places, ids, Show::when_found);
}

// Not limited to the current firm: equal name and place pairs from several firms become one entry.
// The hd_id limit is exclusive, so 18 is left out and 19 is listed.
void list_user_heads_like(const QString& prefix, QListWidget* names, QListWidget* places)
{
    fill_heads(QString("SELECT DISTINCT hd_nm, pls FROM head_master WHERE prct = ? AND tp > 2 AND hd_id > 18 AND hd_nm") +
                   kLike + " ORDER BY hd_nm, pls",
               {Money(0), db::like_prefix(prefix)}, names, places, nullptr, Show::when_found);
}

// With hd_id among the distinct columns, accounts of the same name keep an entry each. The query
// has no pls, so no place list is passed.
void list_cash_book_heads_like(const QString& prefix, QListWidget* names, QListWidget* ids)
{
    fill_heads(QString("SELECT DISTINCT h.hd_nm, h.hd_id FROM head_master h "
                       "WHERE h.fid = ? AND h.hd_nm") + kLike + " AND " + kHasJournalRows +
                   " ORDER BY h.hd_nm, h.hd_id",
               {g().current_fid, db::like_prefix(prefix)}, names, nullptr, ids, Show::always);
}

void list_cash_book_heads_with_place_like(const QString& prefix, QListWidget* names, QListWidget* places)
{
    fill_heads(QString("SELECT DISTINCT h.hd_nm, h.pls FROM head_master h "
                       "WHERE h.fid = ? AND h.hd_nm") + kLike + " AND " + kHasJournalRows +
                   " ORDER BY h.hd_nm, h.pls",
               {g().current_fid, db::like_prefix(prefix)}, names, places, nullptr, Show::always);
}

void list_head_labels_like(const QString& prefix, QListWidget* labels, QListWidget* ids)
{
    begin(labels, nullptr, ids, Show::when_found_else_keep);
    open_connection();
    const db::Rows rows = main_db().query(
        QString("SELECT hd_nm, hd_id, pls FROM head_master WHERE fid = ? AND hd_nm") + kLike + " ORDER BY hd_nm, hd_id",
        {g().current_fid, db::like_prefix(prefix)});
    for (const db::Row& r : rows) {
        const QString place = r.text("pls");
        // Name "Mills" with place "Pune" gives "Mills-Pune"; a blank place gives "Mills" without
        // the dash.
        labels->addItem(place.trimmed().isEmpty() ? r.text("hd_nm") : r.text("hd_nm") + "-" + place);
        if (ids) ids->addItem(QString::number(r.i64("hd_id")));
    }
    finish(labels, Show::when_found_else_keep);
}

QString distinct_source_table(DistinctSource s) { return source_def(s).table; }
QString distinct_source_column(DistinctSource s) { return source_def(s).column; }

void list_distinct_like(DistinctSource source, const QString& prefix, QListWidget* list)
{
    fill_distinct(source, prefix, list, Show::when_found);
}

void list_distinct_like_2(DistinctSource source, const QString& prefix, QListWidget* list)
{
    fill_distinct(source, prefix, list, Show::when_found);
}

// The list stays hidden even when values were found; showing it is left to the caller.
void fill_distinct_like_listbox(DistinctSource source, QListWidget* list, const QString& prefix)
{
    fill_distinct(source, prefix, list, Show::never);
}

void list_particulars_like(const QString& prefix, QListWidget* list)
{
    begin(list, nullptr, nullptr, Show::when_found);
    open_connection();
    // The particulars are walked in order from the prefix on, one distinct value at a
    // time: each step is a seek in the index of the particulars, however many rows share
    // a value. The texts that begin with the prefix stand together in that order.
    QStringList particulars;
    QString from = prefix;
    bool first = true;
    while (particulars.size() < 10) {
        // The first step uses >= so that a text equal to the prefix counts; later steps use > to
        // pass over repeats. With "TO A" three times, "TO B" and "UPI", the prefix "TO" yields "TO
        // A", then "TO B", and the third query's "UPI" ends the walk.
        const auto r = main_db().first(QString("SELECT prt FROM cash_book WHERE prt ") + (first ? ">=" : ">") +
                                           " ? ORDER BY prt LIMIT 1",
                                       {from});
        if (!r || !r->text("prt").startsWith(prefix, Qt::CaseInsensitive)) break;
        from = r->text("prt");
        first = false;
        particulars << from;
    }
    fill_list_box(list, particulars, "verdana", 9);
    finish(list, Show::when_found);
}

// Entries are added after those already in the combo. A control that is null or no QComboBox is
// left alone, before any connection is opened.
void fill_non_buyer_party_combo(qint64 fid, QWidget* control)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo) return;
    open_connection();
    for (const db::Row& r : main_db().query("SELECT hd_nm FROM head_master WHERE fid = ? AND tp = 1 ORDER BY hd_nm", {fid}))
        combo->addItem(r.text("hd_nm"));
    close_connection();
}

// Items come in it_id order, not by name.
void fill_item_combo(QWidget* control)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo) return;
    open_connection();
    for (const db::Row& r : main_db().query("SELECT it_nm FROM item_master ORDER BY it_id"))
        combo->addItem(r.text("it_nm"));
    close_connection();
}

void focus_list_first(QListWidget* list)
{
    // Nothing to choose from means the focus stays where it is.
    if (!list || list->isHidden() || list->count() == 0) return;
    list->setCurrentRow(0);
    list->setFocus();
}

namespace {
// Without a current row the result is empty, and accepting it empties the box.
QString selected_text(QListWidget* list)
{
    const QListWidgetItem* it = list->currentItem();
    return it ? it->text() : QString();
}
}

// The focus goes back to the box first: setting the text refills the list through the
// box's change handler, and a refill that hid the focused list would pass the focus on
// to the next field (running its focus handlers) and select the box's text on its way
// back. The list is hidden last, since the refill may have shown it again.
void accept_list_choice(QLineEdit* box, QListWidget* list)
{
    // Read before the box is changed, because the refill clears the list and its current item with
    // it.
    const QString text = selected_text(list);
    box->setFocus();
    box->setText(text);
    list->hide();
}

void accept_list_choice(QComboBox* box, QListWidget* list)
{
    const QString text = selected_text(list);
    box->setFocus();
    // Changes only the edit line, not the combo's entries, and has an effect only on an editable
    // combo.
    box->setEditText(text);
    list->hide();
}
