#pragma once
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "support/seed_year.h"
#include <vector>

// Journal days for the day summary, written through the posting service: a voucher's
// lines as signed amounts (above 0 a credit), the part that does not balance declared.
namespace day_summary_seed {

struct Row {
    qint64 hd_id;
    Money amount;  // above 0 a credit, below 0 a debit
    posting::Columns own = {};
};

// The accounts of the cases: an agent, the item's purchase account, a buying party and the
// sales account of the current firm.
struct Accounts {
    qint64 agent = 0, purchases = 0, party = 0, sales = 0;
};
inline Accounts accounts()
{
    return {seed::account("Ravi Traders", 1, 21), seed::account("Dry Chillies Purchase and Sales A/c", 3, 24),
            seed::account("Mohan Exports", 1, 22), seed::account("Sales Account", 3, 24)};
}

inline qint64 post(const QDate& day, const std::vector<Row>& rows, const posting::Columns& common = {},
                   int entr_tp = 0, qint64 fid = 0)
{
    posting::Posting p;
    p.fid = fid;
    p.date = day;
    p.entr_tp = entr_tp;
    p.common = common;
    Money credits, debits;
    for (const Row& r : rows) {
        p.lines.push_back(posting::Line::by_sign(r.hd_id, r.amount, r.own));
        (r.amount > Money() ? credits : debits) += r.amount.abs();
    }
    p.declared_difference = credits - debits;
    return posting::post(session_books(), p).q_id;
}

}
