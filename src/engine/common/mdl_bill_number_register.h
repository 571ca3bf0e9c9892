#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QString>

// Enters an issued bill number of the firm in a bill-number register:
// sale_bill_no_master, buying_bill_no_master or trf_bill_no_master.
void record_bill_number(const Books& b, const QString& register_table, qint64 bill_no);
// The same on a given connection, for a given firm (a save's own transaction).
void record_bill_number_on(db::Connection& c, qint64 fid, const QString& register_table, qint64 bill_no);
