#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>

// Figures of a purchase bill and of an account's lots of a day, as the day registers
// write them into the bill's journal rows. Each routine returns its answer under its
// value's name; nothing found gives 0.

// found_party_bags: bags of the account's lots of the day in the firm.
qint64 party_bags_on_date_vat(const Books& b, qint64 hd_id, const QDate& date);
// found_bill_extr: extra amount of a lot row of the purchase bill (any firm).
Money extr_of_purchase_bill(const Books& b, qint64 purchase_bill_no);
// found_party_extr: extra amount of a lot row of the account dated `date` (any firm).
Money extr_of_party_on_date(const Books& b, qint64 hd_id, const QDate& date);
// found_agents_bill_number: the agent's bill number stored on the purchase bill's lots
// in the firm.
qint64 agents_bill_of_purchase_bill(const Books& b, qint64 purchase_bill_no);
// found_bill_weight: kilograms of the bill's lots dated `date` in the firm, each lot
// with all its bags in the firm whatever their date.
double purchase_bill_weight(const Books& b, qint64 purchase_bill_no, const QDate& date);
