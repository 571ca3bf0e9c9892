#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <vector>

// The purchase register's figures on a posted bill's journal rows (total_bags, total_wt,
// bill_number), written beside the posting service: the posting writes them with the bill,
// and the day's purchase list brings them up to date with the lots as they stand.
namespace journal {

struct RegisterStamp {
    qint64 p_bl_no = 0;
    qint64 bags = 0;
    Weight weight;
    qint64 bill_number = 0;   // the agent's own bill number
};

// Writes each stamp on the firm's credit rows of its bill dated `day` whose credit is above
// `above`, in one transaction (joining the caller's). Returns the rows written.
qint64 stamp_bill_register_columns(db::Connection& c, qint64 fid, const QDate& day, Money above,
                                   const std::vector<RegisterStamp>& stamps);

}
