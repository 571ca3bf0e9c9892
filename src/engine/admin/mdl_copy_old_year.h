#pragma once
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// A new year's empty database filled from the previous year's database: every firm with
// its details (and its default charge rates), the items, every firm's accounts linked to
// their previous-year ids (old_fid, old_hid), the login and user-name rows, the variety
// names, the two code lists of the VAT e-returns, the users with their rights, the
// account groups and the sub-group "Parties", and the financial year after the previous
// year's own. Masters only: no journal, balance, lot, bill or rate row is carried.

enum class CopyOldYearOutcome {
    copied,
    no_previous_year,     // no previous-year database to read: nothing written
    not_empty,            // the current database already holds firms or masters: nothing written
    no_previous_period,   // the previous-year database holds no financial year: nothing written
};

struct CopyOldYearResult {
    CopyOldYearOutcome outcome = CopyOldYearOutcome::copied;
    int firms = 0;
    int items = 0;
    int accounts = 0;
    int accounts_skipped = 0;   // their firm was not among the copied ones
    int users = 0;
    int groups_added = 0;       // previous-year groups beyond the standard ones
    bool year_added = false;
    QDate year_from;            // the new financial year
    QDate year_to;
    qint64 last_fid = 0;        // the last firm copied (0 when none): the one to go on with
};

// Progress of the copy: the overall step (1 firms, 2 items, 3 accounts, 4 users and
// codes done) and the row within the firm, item and account steps.
struct CopyOldYearProgress {
    std::function<void(int step)> step;
    std::function<void(int done, int total)> row;
};

// The whole copy from `old` into `c`, in one transaction: a failure anywhere leaves the
// current database as it was. Refuses a current database that already holds firms,
// accounts, items, groups or users, since a second copy would duplicate them and move the
// fixed group ids. `old` is nullptr when the previous year's database does not exist
// (no_previous_year). The whole database is copied, whatever the firm, so the routine takes
// connections, not books. On success the caller goes on with the last copied firm and the
// new year the result names. Database failures reach the caller as db::Error.
CopyOldYearResult copy_old_year(db::Connection& c, db::Connection* old, const CopyOldYearProgress& progress = {});

// Whether the error of opening the previous-year database says that it does not exist
// (no_previous_year), rather than that it could not be reached.
bool is_missing_database(const db::Error& e);

// The message the new firm form shows for a refusal ("" for copied).
QString copy_old_year_refusal_text(CopyOldYearOutcome outcome);

// A previous-year account added to this year's firm `fid`, linked to it by old_hid: each
// account column the old row holds a value for is copied (banking details and dealer type
// included), the others keep the database's default. `gr_id`, when given, takes the place
// of the copied group. Returns the new hd_id. The year's copy and the carry-forward of
// accounts opened later both add accounts this way.
qint64 add_previous_year_account(db::Connection& c, const db::Row& old_account, qint64 fid,
                                 std::optional<qint64> gr_id = std::nullopt);
// The row add_previous_year_account writes, for a writer that does not wait for its key.
std::vector<std::pair<QString, db::Param>> previous_year_account_row(const db::Row& old_account, qint64 fid,
                                                                     std::optional<qint64> gr_id = std::nullopt);
