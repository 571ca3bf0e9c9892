#pragma once
#include "engine/platform/money.h"
#include <QDate>

// Figures of a purchase bill and of an account's lots of a day, as the day registers
// write them into the bill's journal rows. Each routine returns its answer and leaves
// it in its named value of g(); nothing found gives 0.

// Bags of the account's lots of the day in the current firm. Sets found_party_bags.
qint64 party_bags_on_date_vat(qint64 hd_id, const QDate& date);
// Extra amount of a lot row of the purchase bill (any firm). Sets found_bill_extr.
Money extr_of_purchase_bill(qint64 purchase_bill_no);
// Extra amount of a lot row of the account dated `date` (any firm). Sets found_party_extr.
Money extr_of_party_on_date(qint64 hd_id, const QDate& date);
// The agent's bill number stored on the purchase bill's lots in the current firm.
// Sets found_agents_bill_number.
qint64 agents_bill_of_purchase_bill(qint64 purchase_bill_no);
// Kilograms of the bill's lots dated `date` in the current firm, each lot with all
// its bags in the firm whatever their date. Sets found_bill_weight.
double purchase_bill_weight(qint64 purchase_bill_no, const QDate& date);
