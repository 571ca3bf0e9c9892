#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <vector>


// The firm's production movements as the production window lists them: highest
// challan number first, the sent item by its name in the item master, the received
// item by the name stored with the movement.
struct ProcessRow {
    QDate date;
    qint64 dc_no = 0;
    QString sent_item;
    double qty_sent = 0;
    QString received_item;
    double qty_rcd = 0;
    Money value;
    qint64 sr_no = 0;
};
std::vector<ProcessRow> process_rows(db::Connection& c, qint64 fid);
