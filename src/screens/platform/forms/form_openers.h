#pragma once
#include "screens/platform/forms/form.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <typeindex>
#include <utility>

// The working forms by name. A form of one folder opens a form of another folder (or
// one not yet in the program) through here, so no domain folder includes another's
// forms: the opener is empty until that form is registered, and the caller then does
// nothing (or says the form is not available).
//
// The table starts empty; the program registers its forms at start-up (the menu map's
// list), which enables every menu item, key and caller that names them. A test can
// register a stand-in, or remove a form to see what its callers do without it.
using FormOpener = std::function<void()>;
FormOpener form_opener(const QString& form_name);
// Registers (or, with an empty opener, removes) the opener of a form.
void register_form_opener(const QString& form_name, FormOpener opener);
// Whether the form is registered (the menu enables its items by this).
bool form_registered(const QString& form_name);
// The names of the registered forms, sorted.
QStringList registered_form_names();
// Opens the form when it is registered; returns whether it was.
bool open_form(const QString& form_name);
// Opens a registered form over the calling form: show_menu_on_close goes off first, so
// that the form's closing returns to its caller, and stays on when the form is not
// registered or its opening fails. Returns whether it was registered.
bool open_form_over_caller(const QString& form_name);
// The same for any opening over the caller.
void open_over_caller(const std::function<void()>& open);

// A form that another form opens on something (a ledger line's bill, a list row's day
// bill) is opened with a request: a small struct of the values it needs, which the form
// reads in its load. A name has at most one opener per kind of request besides its
// opener without one (the menu's); a request nobody registered for opens nothing.
template <typename Request>
using RequestOpener = std::function<void(const Request&)>;

namespace forms::detail {
using ErasedOpener = std::function<void(const void*)>;
void register_request_opener(const QString& form_name, std::type_index kind, ErasedOpener opener);
const ErasedOpener* request_opener(const QString& form_name, std::type_index kind);
}

// Registers (or, with an empty opener, removes) the opener of a form for one kind of request.
template <typename Request>
void register_request_opener(const QString& form_name, RequestOpener<Request> opener)
{
    forms::detail::ErasedOpener erased;
    if (opener)
        erased = [open = std::move(opener)](const void* r) { open(*static_cast<const Request*>(r)); };
    forms::detail::register_request_opener(form_name, typeid(Request), std::move(erased));
}

// The opener of a form for requests of this kind; empty when none is registered.
template <typename Request>
RequestOpener<Request> request_opener(const QString& form_name)
{
    const forms::detail::ErasedOpener* open = forms::detail::request_opener(form_name, typeid(Request));
    if (!open) return {};
    return [open = *open](const Request& r) { open(&r); };
}

// Opens the form on the request when it is registered for it; returns whether it was.
template <typename Request>
bool open_form(const QString& form_name, const Request& request)
{
    const forms::detail::ErasedOpener* open = forms::detail::request_opener(form_name, typeid(Request));
    if (!open) return false;
    const forms::detail::ErasedOpener keep = *open;   // the opening may register again
    keep(&request);
    return true;
}

// Opens form T on a request (the opener a form registers for it): a form not yet loaded
// is handed the request (its `request` member) for its load; a loaded form comes forward
// as it is.
template <typename T, typename Request>
void show_form_on(const Request& r)
{
    forms::get<T>([&](T* f) { f->request = r; })->show_modeless();
}

// The requests: what one form hands another it opens on something, one struct per kind
// of hand-over. The opened form reads its request in its load and keeps what it needs of
// it; a request is never left behind for a later opening.

// A day list's row opening the agent's day bill (frm_show_bill): the bill's day, the
// agent's account, the name shown ("name-place"), the place that chooses the bill's charge
// route, the item, the lot type (1 RD, 3 URD, 4 Builty, 5 Interstate, 6 Stock Transfer)
// and the agent's own bill number (0: the unnumbered lots).
struct AgentBillRequest {
    QDate date;
    qint64 head_id = 0;
    QString head_name;
    QString place;
    qint64 item_id = 0;
    int lot_type = 0;
    qint64 bill_number = 0;
};

// A purchase line of an account's ledger opening the purchase bill it posted (the posted
// agent bills, the GST purchase screens): the ledger's account and shown name, the line's
// day and voucher, and the bill's purchase bill number.
//
// listed_bill_no: a bill number of a purchase list's own, which the verified GST agent bill
// loads by the older rules of that route (with the list's item and lot type); 0: none.
struct LedgerRequest {
    qint64 party_id = 0;
    QString party;
    QDate date;
    qint64 voucher_id = 0;
    qint64 purchase_bill_no = 0;
    qint64 listed_bill_no = 0;
    qint64 item_id = 0;
    int lot_type = 0;
};

// A ledger line opening the GST sale bill it posted: the invoice number and the line's day.
struct GstSaleBillRequest {
    qint64 bill_no = 0;
    QDate date;
};

// The checked agent bill opening the cheque form on itself: the agent, the purchase bill
// number and the bill's day (the total goes with the session's cheque_amount).
struct ChequeRequest {
    qint64 head_id = 0;
    qint64 bill_number = 0;
    QDate bill_date;
};

// The day summary opening the day's purchase bills with the agent's credit.
struct DayBillsRequest {
    QDate date;
};
