#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The market's lot file: a day's auction purchases, one line per weighed bag ("lot number,
// rate per quintal, bag weight in kg, agent code"; CR LF line ends, no heading, no
// quoting). Its lines are stored in `import` under the firm and the purchase date ("Set
// Lots"), and each agent's lots become purchase entries of that date ("Save Purchase"):
// one lot row per lot number and rate, one bag row per line. An agent's code is the short
// code (fax) of its account in the firm.

// --- The file ---------------------------------------------------------------------------

// The file's lines as cells: the first line fixes the number of columns; a later line's
// extra fields are dropped; an empty line is a row of empty cells (a file ending in a line
// end has one last).
struct LotFile {
    int columns = 0;
    std::vector<QStringList> rows;
};
struct LotFileRead {
    std::optional<LotFile> file;
    QString error;          // why the file was refused
};
// Reads the whole file (UTF-8, else the 8-bit code page). Lines end in CR LF; a lone LF
// ends a line too. Refused: an empty file, a first line of fewer than four fields, a later
// line with fewer fields than the first.
LotFileRead parse_lot_file(const QByteArray& bytes);

// --- Set Lots ------------------------------------------------------------------------------

struct SetLotsResult {
    bool stored = false;
    QString message;        // the refusal
    QString title;          // its box's title
};
// Stores the file's lines of the date: every line whose lot number, weight and agent code
// are not blank. Every line is checked first: its lot number, weight and a rate that is not
// blank must read in full as numbers and the weight must be above 0; every agent code must
// be the short code of exactly one account of the firm. Then, in one transaction, the
// firm's lines of the date are replaced; an agent all of whose lot numbers already stand
// among its lots of the date (type 1) is stored as saved. A refusal writes nothing.
SetLotsResult set_lots(db::Connection& c, qint64 fid, const QDate& date, const LotFile& file);

// The agent codes of the date whose lines wait to be saved, in code order.
QStringList waiting_agent_codes(db::Connection& c, qint64 fid, const QDate& date);

// The lots of an agent's lines of the date: one per lot number and rate, with its bags
// (lines) and weight; by lot number and rate.
struct ImportedLot {
    double lot_no = 0;
    double rate = 0;
    qint64 bags = 0;
    double weight = 0;
};
std::vector<ImportedLot> imported_lots(db::Connection& c, qint64 fid, const QDate& date, const QString& agent_code);

// --- Save Purchase -------------------------------------------------------------------------

struct ImportSave {
    qint64 fid = 0;
    qint64 yr_id = 0;
    QDate date;
    QString agent_code;
    qint64 user_id = 0;
};
struct ImportSaveResult {
    bool saved = false;
    QString message;        // the refusal
    QString title;
    int lots = 0;
    int bags = 0;
};
// The agent's lots as purchase entries of the date, in one transaction: a lot row of the
// item "Dry Chillies" (type 1, the rate as "00.00" shows it) per lot number and rate, a
// gunny bag row per line of that lot number and rate, and the agent's lines marked saved.
// Refused, writing nothing: an agent code of no account or of two, no item "Dry Chillies",
// an agent one of whose lot numbers already stands among its lots of the date.
ImportSaveResult save_imported_purchase(db::Connection& c, const ImportSave& save);

// The firm's buyer code (firm_master.short_code), trimmed; an empty text stores nothing.
// Returns whether it was stored.
bool store_buyer_code(db::Connection& c, qint64 fid, const QString& code);
