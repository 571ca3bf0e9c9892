#pragma once
// This folder holds TDS on the purchase side: the commission TDS engine and panel, the
// TDS entry and details, the commission master and the ginning bill.

#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <vector>

// The TDS the firm deducted in a period, from the journal alone: from each commission agent
// (rows marked is_commission_tds, the agent's debit half of each deduction) and from each
// party charged TDS on ginning or cold-storage rent (rows marked is_ginning_tds).

enum class TdsKind { commission = 1, ginning = 2 };

struct TdsDetailRow {
    TdsKind kind = TdsKind::commission;
    qint64 hd_id = 0;
    QString name;
    // Commission: the commission the deductions were made on, worked back at the rate of
    // each deduction's date; ginning: the party's credits of the period.
    Money amount;
    Money tds;
};

// The period's list: the commission section, then the ginning section, each by name (one
// grouped query each). Listing stamps every listed agent's account: tds_print_date the
// first day of the financial year when its first commission TDS ever falls on or after
// `from`, else `from`; tds_to_date `to` (one transaction).
std::vector<TdsDetailRow> list_tds_details(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                                           const QDate& year_from);

// The print's scratch rows (tmp_mnth_tds, emptied first): one per listed row with the
// period of the boxes; `with_kind` writes tp (1 commission, 2 ginning), else it stays empty.
void write_tds_print_rows(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                          const std::vector<TdsDetailRow>& rows, bool with_kind);
