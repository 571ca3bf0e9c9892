#include "engine/admin/mdl_copy_parties.h"
#include "engine/common/firms/firms.h"
#include "engine/common/heads/heads.h"
#include "engine/platform/db.h"
#include "engine/platform/sql_marks.h"
#include "engine/common/mdl_groups.h"
#include "engine/masters/mdl_new_keys.h"
#include <QSet>
#include <cmath>

namespace {

enum : int { kName = 1, kPlace = 2, kTp = 4, kGroup = 6, kLineNo = 23, kLineOrder = 24 };

// Columns written as numbers; the rest are texts.
const QSet<QString>& numeric_columns()
{
    static const QSet<QString> cols = {"tp", "gr_id", "sub_gr_id", "pmt", "ln_no", "ln_ordr"};
    return cols;
}

// A grid cell read as a number; an empty or unreadable cell is 0.
qint64 cell_number(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok) return v;
    return qint64(std::llround(text.trimmed().toDouble()));
}

// An empty cell is stored as an empty text, never as NULL: a place left empty must be
// found again by the next copy.
QString stored_text(const QString& cell) { return cell.isNull() ? QString("") : cell; }

}

std::vector<FirmEntry> firm_entries(const Books& b)
{
    std::vector<FirmEntry> out;
    for (const db::Row& r : firms::ids_and_names(b.db))
        out.push_back({r.i64("fid"), r.text("fnm")});
    return out;
}

const QStringList& party_grid_columns()
{
    static const QStringList cols = {
        "",       "hd_nm", "pls",   "hd_id",  "tp",  "tin",    "gr_id", "sub_gr_id", "pmt",
        "st",     "add1",  "add2",  "ph_off", "ph_res", "mob", "fax",   "eml",       "tlk",
        "cst",    "pan",   "hd_knm", "k_pls", "m_cd",   "ln_no", "ln_ordr"};
    return cols;
}

std::vector<QStringList> party_account_rows(const Books& b)
{
    const QStringList& cols = party_grid_columns();
    const db::Rows rows =
        heads::columns_in_groups(b.db, b.fid, cols.mid(1), group_ids::sundry_debtors, group_ids::sundry_creditors);
    std::vector<QStringList> out;
    out.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        QStringList cells{QString::number(i + 1)};
        for (int c = 1; c < cols.size(); ++c) cells << rows[i].text(cols[c]);
        out.push_back(cells);
    }
    return out;
}

std::vector<bool> copy_party_accounts(const Books& b, const std::vector<QStringList>& rows)
{
    const qint64 target_fid = b.fid;
    const QStringList& cols = party_grid_columns();
    // Each account goes in unless the firm has one of its name and place by then (an
    // earlier row of the grid included), as the server finds it under the firm's lock:
    // nothing is read first, so the lock goes with the rows and COMMIT in one batch
    // (db::run_save), and what each row found is told once committed.
    db::Connection& c = b.db;
    std::vector<QString> inserts;
    std::vector<db::Params> values;
    for (const QStringList& row : rows) {
        QStringList cells = row;
        while (cells.size() < kPartyGridColumns) cells << QString();
        std::vector<std::pair<QString, db::Param>> v{{"fid", target_fid}};
        for (int col = 1; col < kPartyGridColumns; ++col) {
            const QString& name = cols[col];
            if (name == "hd_id") continue;  // the database gives the new row its own id
            const bool always = col == kName || col == kPlace || col == kTp || col == kGroup || col == kLineNo ||
                                col == kLineOrder;
            if (!always && cells[col].isEmpty()) continue;
            if (numeric_columns().contains(name)) v.emplace_back(name, cell_number(cells[col]));
            else v.emplace_back(name, stored_text(cells[col]));
        }
        // A text too long for its column is refused before anything is written, as the row's
        // insert of its own would refuse it; a row the firm already has is passed over
        // whatever it holds, as it always was.
        try {
            new_keys::check_lengths(c, "head_master", v);
        } catch (const db::Error&) {
            if (!heads::exists_named_at(c, target_fid, stored_text(cells[kName]), stored_text(cells[kPlace]))) throw;
            inserts.emplace_back();
            values.emplace_back();
            continue;
        }
        QStringList names;
        db::Params params;
        for (auto& [name, value] : v) {
            names << db::checked_identifier(name);
            params.push_back(std::move(value));
        }
        inserts.push_back("INSERT INTO head_master (" + names.join(", ") + ") SELECT " + db::marks(size_t(names.size())) +
                          " WHERE NOT EXISTS (SELECT 1 FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ?)");
        params.push_back(target_fid);
        params.push_back(stored_text(cells[kName]));
        params.push_back(stored_text(cells[kPlace]));
        values.push_back(std::move(params));
    }
    std::vector<db::Changed> added = db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("head_master", target_fid);
        std::vector<db::Changed> out;
        for (size_t i = 0; i < inserts.size(); ++i)
            out.push_back(inserts[i].isEmpty() ? db::Changed() : c.exec(heads::sql(inserts[i]), values[i]));
        tx.commit();
        return out;
    });
    std::vector<bool> present(rows.size(), false);
    for (size_t i = 0; i < added.size(); ++i) present[i] = qint64(added[i]) == 0;
    return present;
}
