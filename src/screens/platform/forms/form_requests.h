#pragma once
#include <QDate>
#include <QString>
#include <QtGlobal>

// What one form hands another it opens on something (open_form(name, request)): one
// struct per kind of hand-over. The opened form reads its request in its load and keeps
// what it needs of it; a request is never left behind for a later opening.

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
