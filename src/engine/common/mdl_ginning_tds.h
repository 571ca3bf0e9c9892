#pragma once
#include "engine/common/books.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/db.h"
#include <QDate>
#include <memory>
#include <vector>

// The two questions the journal voucher's save asks before it deducts TDS from a
// party's ginning or cold-storage rent. Both only read the journal of the books' firm.

// Asked within the save's transaction and sent with its next wait (db::Connection::read_ahead),
// the account named as the voucher names it (the firm's first account of that name), so
// neither waits for its id:
//  - credit(): credits to the account by postings of entry type 0 from the first day of
//    the financial year (year_from) up to and including `date`; 0 when none;
//  - ginning_before(): whether ginning TDS has ever been deducted from the account: a row
//    of entry type 0 marked is_ginning_tds with a debit above 0, at any date.
class RentTdsQuestions {
public:
    RentTdsQuestions() = default;
    RentTdsQuestions(const Books& b, const QString& account, const QDate& date);
    Money credit() const;
    bool ginning_before() const;
private:
    std::shared_ptr<db::Rows> credits_, ginning_;
};

inline constexpr const char* kTdsOnRentAccount = "TDS On Rent";
// The two rows that deduct TDS on rent from a party in a voucher: "TDS On Rent" (made
// for the firm when missing: type 3, group "Others") credited and the party debited,
// both with the particulars "TDS Deducted" and marked is_ginning_tds. None when the
// amount is not above 0.
std::vector<posting::Line> rent_tds_lines(db::Connection& c, qint64 fid, qint64 party, Money tds);
