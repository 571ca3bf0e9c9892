#include "screens/common/type_ahead_list_boxes.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/form_style.h"
#include "engine/common/mdl_list_reads.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/masters/mdl_account_reads.h"
#include "engine/masters/mdl_items.h"
#include "engine/platform/schema_change_counts.h"
#include "screens/platform/forms/form.h"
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

void clear_list(QListWidget* l)
{
    if (l) l->clear();
}

void begin_filling(QListWidget* names, QListWidget* places, QListWidget* ids, Show show)
{
    clear_list(names);
    clear_list(places);
    clear_list(ids);
    if (show == Show::when_found || show == Show::never) names->hide();
}

void finish(QListWidget* names, Show show)
{
    switch (show) {
    case Show::always: names->show(); break;
    case Show::when_found:
    case Show::when_found_else_keep:
        if (names->count() > 0) names->show();
        break;
    case Show::never: break;
    }
}

QString place_text(const master_lists::Entry& e) { return e.place_null ? QString(kNoPlace) : e.place; }

// Fills the lists entry by entry, so that entry i of each list belongs to the same account.
void fill_entries(const std::vector<master_lists::Entry>& entries, QListWidget* names, QListWidget* places,
                  QListWidget* ids, Show show)
{
    begin_filling(names, places, ids, show);
    for (const master_lists::Entry& e : entries) {
        names->addItem(e.name);
        if (ids) ids->addItem(QString::number(e.id));
        if (places) places->addItem(place_text(e));
    }
    finish(names, show);
}

// The firm's accounts as a list box's screen knows them: the kept list, checked once after
// the screen began (see lists_since).
std::shared_ptr<const master_lists::List> firm_accounts(QWidget* box)
{
    open_connection();
    return master_lists::list(main_db(), master_lists::Which::accounts, session().current_fid, lists_since(box));
}

void fill_accounts(const QString& prefix, master_lists::Accounts which, bool distinct_places, QListWidget* names,
                   QListWidget* places, QListWidget* ids, Show show)
{
    const auto accounts = firm_accounts(names);
    fill_entries(master_lists::accounts_like(*accounts, prefix, which, distinct_places, main_db().backend()), names,
                 places, ids, show);
}

// A list read whole for its list box (for the screen that shows the box; again once the
// screen is shown anew) and filtered as the operator types: kept in the connection's cache
// under its rule (schema::read_to_keep: on a server only while its tables' changes are
// told), read again once one of its tables changed, on any copy.
class WholeList : public QObject {
public:
    WholeList(QObject* parent, const QString& key, std::shared_ptr<const db::Rows> rows)
        : QObject(parent), rows_(std::move(rows))
    {
        setObjectName("yb_whole_list:" + key);
    }
    const std::shared_ptr<const db::Rows>& rows() const { return rows_; }

private:
    std::shared_ptr<const db::Rows> rows_;
};

// The list `key` names, kept for the box: `read` reads it (and keeps it under the cache key
// it is given) when the box has none, or the one it has is out of date.
using KeptRead = std::function<std::shared_ptr<const db::Rows>(const Books&, const QString& cache_key)>;
const db::Rows& whole_list(QListWidget* box, const QString& key, const KeptRead& read)
{
    open_connection();
    db::Cache& cache = main_db().cache();
    const QString cache_key = "whole_list:" + QString::number(quintptr(box)) + ":" + key;
    const auto current = cache.find<db::Rows>(cache_key);
    WholeList* kept = nullptr;
    for (WholeList* l : forms::children_of_class<WholeList>(box, Qt::FindDirectChildrenOnly))
        if (l->objectName() == "yb_whole_list:" + key) kept = l;
    if (kept && current && kept->rows() == current) return *current;
    if (kept) {
        kept->setObjectName(QString());
        kept->deleteLater();
    }
    return *(new WholeList(box, key, read(session_books(), cache_key)))->rows();
}

// The journal's accounts (those of the firm with journal rows) whose names begin with the
// prefix, from their whole list read once for the box.
void fill_cash_book_heads(const QString& prefix, bool with_place, QListWidget* names, QListWidget* places,
                          QListWidget* ids)
{
    const db::Rows& rows = whole_list(
        names, QString("journal_accounts:%1|%2").arg(with_place ? "pls" : "hd_id").arg(session().current_fid),
        [with_place](const Books& b, const QString& key) { return journal_accounts_kept(b, with_place, key); });
    begin_filling(names, places, ids, Show::always);
    for (const db::Row& r : rows) {
        if (!r.text("hd_nm").startsWith(prefix, Qt::CaseInsensitive)) continue;
        names->addItem(r.text("hd_nm"));
        if (ids) ids->addItem(QString::number(r.i64("hd_id")));
        if (places) places->addItem(r.is_null("pls") ? QString(kNoPlace) : r.text("pls"));
    }
    finish(names, Show::always);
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

const SourceDef& source_def(DistinctSource s)
{
    for (const SourceDef& d : kSources)
        if (d.source == s) return d;
    throw db::Error("Unknown list source.");
}

// The source's distinct values, read whole once for the box and filtered by the prefix.
void fill_distinct(DistinctSource source, const QString& prefix, QListWidget* list, Show show)
{
    const QString table = distinct_source_table(source);
    const QString column = distinct_source_column(source);
    const db::Rows& rows = whole_list(list, "distinct:" + table + "." + column,
                                      [&table, &column](const Books& b, const QString& key) {
                                          return distinct_values_kept(b, table, column, key);
                                      });
    begin_filling(list, nullptr, nullptr, show);
    for (const db::Row& r : rows)
        if (r.text("req_fld").startsWith(prefix, Qt::CaseInsensitive)) list->addItem(r.text("req_fld"));
    finish(list, show);
}

}

quint64 lists_since(QWidget* any)
{
    QWidget* w = any->window();
    const QVariant v = w->property("yb_lists_since");
    if (v.isValid()) return v.toULongLong();
    const quint64 t = master_lists::tick();
    w->setProperty("yb_lists_since", t);
    return t;
}

void lists_checked_since(QWidget* any, quint64 since) { any->window()->setProperty("yb_lists_since", since); }

void lists_begin_anew(QWidget* any)
{
    QWidget* w = any->window();
    w->setProperty("yb_lists_since", master_lists::tick());
    for (WholeList* l : forms::children_of_class<WholeList>(w)) {
        l->setObjectName(QString());
        l->deleteLater();
    }
}

void list_heads_like(const QString& prefix, QListWidget* names, QListWidget* places)
{
    fill_accounts(prefix, master_lists::Accounts::all, true, names, places, nullptr, Show::always);
}

void list_other_heads_like(const QString& prefix, QListWidget* names, QListWidget* places)
{
    fill_accounts(prefix, master_lists::Accounts::others, true, names, places, nullptr, Show::when_found);
}

void list_parties_like(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)
{
    fill_accounts(prefix, master_lists::Accounts::parties, false, names, places, ids, Show::when_found);
}

void list_debtor_creditor_parties_like(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)
{
    fill_accounts(prefix, master_lists::Accounts::debtor_creditor_parties, false, names, places, ids, Show::when_found);
}

void list_debtor_creditor_parties_like_2(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)
{
    list_debtor_creditor_parties_like(prefix, names, places, ids);
}

void list_heads_like_with_ids(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)
{
    fill_accounts(prefix, master_lists::Accounts::all, false, names, places, ids, Show::when_found);
}

void list_user_heads_like(const QString& prefix, QListWidget* names, QListWidget* places)
{
    open_connection();
    const auto users = master_lists::list(main_db(), master_lists::Which::user_accounts, 0, lists_since(names));
    fill_entries(master_lists::accounts_like(*users, prefix, master_lists::Accounts::all, true, main_db().backend()),
                 names, places, nullptr, Show::when_found);
}

void list_cash_book_heads_like(const QString& prefix, QListWidget* names, QListWidget* ids)
{
    fill_cash_book_heads(prefix, false, names, nullptr, ids);
}

void list_cash_book_heads_with_place_like(const QString& prefix, QListWidget* names, QListWidget* places)
{
    fill_cash_book_heads(prefix, true, names, places, nullptr);
}

void list_head_labels_like(const QString& prefix, QListWidget* labels, QListWidget* ids)
{
    const auto accounts = firm_accounts(labels);
    begin_filling(labels, nullptr, ids, Show::when_found_else_keep);
    for (const master_lists::Entry& e :
         master_lists::accounts_like(*accounts, prefix, master_lists::Accounts::all, false, main_db().backend())) {
        labels->addItem(e.place.trimmed().isEmpty() ? e.name : e.name + "-" + e.place);
        if (ids) ids->addItem(QString::number(e.id));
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

void fill_distinct_like_listbox(DistinctSource source, QListWidget* list, const QString& prefix)
{
    fill_distinct(source, prefix, list, Show::never);
}

void list_particulars_like(const QString& prefix, QListWidget* list)
{
    begin_filling(list, nullptr, nullptr, Show::when_found);
    open_connection();
    fill_list_box(list, particulars_beginning(session_books(), prefix), "verdana", 9);
    finish(list, Show::when_found);
}

void fill_non_buyer_party_combo(qint64 fid, QWidget* control)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo) return;
    open_connection();
    combo->addItems(non_buyer_party_names(session_books().of_firm(fid)));
    close_connection();
}

void fill_item_combo(QWidget* control)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo) return;
    open_connection();
    combo->addItems(item_names_by_id(session_books()));
    close_connection();
}

void focus_list_first(QListWidget* list)
{
    if (!list || list->isHidden() || list->count() == 0) return;
    list->setCurrentRow(0);
    list->setFocus();
}

namespace {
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
    const QString text = selected_text(list);
    box->setFocus();
    box->setText(text);
    list->hide();
}

void accept_list_choice(QComboBox* box, QListWidget* list)
{
    const QString text = selected_text(list);
    box->setFocus();
    box->setEditText(text);
    list->hide();
}
