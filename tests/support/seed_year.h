#pragma once
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

// Builders for a small seeded year in tests: accounts, lots with bags of each kind,
// journal rows and vouchers. Rows go to the current firm (session().current_fid) unless a
// firm is given. Extra columns are column/value pairs written as given.
namespace seed {

using Columns = std::vector<std::pair<QString, db::Param>>;

enum class Bag { gunny, andgi, bodh, plastic };

// A day of the fixture's year: April to December in 2017, January to March in 2018.
inline QDate d(int month, int day) { return QDate(month >= 4 ? 2017 : 2018, month, day); }
// An amount written as text ("4500.50").
inline Money rs(const char* text) { return Money::from_text(text); }

// Empties each of the tables (every firm's rows).
void clear_tables(std::initializer_list<const char*> tables);
// Empties the tables the tests fill (every firm's rows), keeping firms and years.
void clear_activity();
// The start of each test over a seeded year: clear_activity, the message seam reset,
// and `fid` the current firm (current_fid and fid_arg).
void begin_test(qint64 fid);

// An account of the current firm (or `fid`); returns its hd_id.
qint64 account(const QString& name, qint64 tp = 1, qint64 gr_id = 22, const QString& place = "Byadgi",
               const Columns& extra = {}, qint64 fid = 0);

// A lot (daily_entry_master row) of an agent; returns its lot_code.
qint64 lot(qint64 agent, const QDate& date, qint64 it_id, qint64 lot_number, Money rate, double bags,
           const Columns& extra = {}, qint64 fid = 0);
// A weighed bag of the lot, of the lot's agent, date, item, lot number and firm, its
// weight in the column of its kind; `for_buy` 1 marks a bag bought for a party.
qint64 bag(qint64 lot_code, Bag kind, double kg, int for_buy = 0, const Columns& extra = {});
// `n` bags of the same kind and weight.
void bags(qint64 lot_code, int n, Bag kind, double kg, int for_buy = 0);

// A journal row with `amount` on one side (the other NULL). Returns its sr_no.
qint64 credit(const QDate& date, qint64 hd_id, Money amount, int entr_tp = 0, const Columns& extra = {},
              qint64 fid = 0);
qint64 debit(const QDate& date, qint64 hd_id, Money amount, int entr_tp = 0, const Columns& extra = {},
             qint64 fid = 0);

// One line of a voucher: account and amount, positive for a credit, negative for a debit.
struct Line {
    qint64 hd_id;
    Money amount;
    Columns extra = {};
};
// Rows of one posting under a new voucher id (from qntr_master); returns the q_id.
qint64 voucher(const QDate& date, int entr_tp, const std::vector<Line>& lines, const Columns& extra = {});

}
