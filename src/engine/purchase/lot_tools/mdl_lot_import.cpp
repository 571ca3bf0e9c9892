#include "engine/purchase/lot_tools/mdl_lot_import.h"
#include "engine/common/items/items.h"
#include "engine/common/firms/firms.h"
#include "engine/common/lots/lots.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/schema_base.h"
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <map>
#include <set>

namespace {

const QString kImportLotLock = "daily_entry_master";

// A field that reads in full as a number: an optional sign, digits with at most one point.
std::optional<double> import_full_number(const QString& field)
{
    static const QRegularExpression re("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$");
    const QString t = field.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t.toDouble();
}

// A lot number as the lot row keeps it: whole, a half going to the even number.
qint64 imported_lot_number(double lot_no)
{
    return Money::from_double(lot_no).round(0, Money::Rounding::HalfEven).units() / Money::kScale;
}

QString import_unknown_code_text(const QString& code)
{
    return "There No Agent Code like " + code + " Hence Data Can Not Be Saved";
}
QString import_shared_code_text(const QString& code) { return "The Agent Code " + code + " Is Given To More Than One Account"; }

// A line of the file that is stored, with its figures.
struct ImportStoredLine {
    int line = 0;           // 1 for the file's first line
    QString code;
    double lot_no = 0, rate = 0, wt = 0;
};

// The firm's accounts of each agent code (codes compared as the database compares texts).
std::map<QString, std::vector<qint64>> accounts_of_codes(db::Connection& c, qint64 fid, const QStringList& codes)
{
    std::map<QString, std::vector<qint64>> out;
    if (codes.isEmpty()) return out;
    for (const db::Row& r : heads::ids_of_codes(c, fid, codes))
        out[r.text("fax").trimmed().toCaseFolded()].push_back(r.i64("hd_id"));
    return out;
}

}

LotFileRead parse_lot_file(const QByteArray& bytes)
{
    LotFileRead out;
    if (bytes.isEmpty()) {
        out.error = "The file is empty.";
        return out;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    text.replace("\r\n", "\n");
    const QStringList lines = text.split('\n');
    LotFile file;
    file.columns = int(lines.front().split(',').size());
    if (file.columns < 4) {
        out.error = "Line 1 has fewer than four fields.";
        return out;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty()) {
            file.rows.push_back(QStringList(file.columns, QString()));
            continue;
        }
        const QStringList fields = line.split(',');
        if (fields.size() < file.columns) {
            out.error = QString("Line %1 has fewer fields than the first line.").arg(i + 1);
            return out;
        }
        file.rows.push_back(fields.mid(0, file.columns));
    }
    out.file = std::move(file);
    return out;
}

namespace {

// The date's lines of the file (`lines`, of the agent codes `codes`) in place of those stored
// before, each marked saved when its agent's lots of the file all stand among its lots of
// the date; a code of no account or of two refuses them all, storing nothing.
void store_lines(db::Connection& c, qint64 fid, const QDate& date, const std::vector<ImportStoredLine>& lines,
                 const QStringList& codes, SetLotsResult& out)
{
    out = SetLotsResult{};
    out.title = "Sorry";
    const auto accounts = accounts_of_codes(c, fid, codes);
    std::map<qint64, std::set<qint64>> file_lots;   // by account: the lot numbers of the file
    std::map<QString, qint64> account_of;           // by folded code
    for (const ImportStoredLine& l : lines) {
        const auto it = accounts.find(l.code.toCaseFolded());
        if (it == accounts.end()) {
            out.message = import_unknown_code_text(l.code);
            out.title = "Action Needed";
            return;
        }
        if (it->second.size() > 1) {
            out.message = import_shared_code_text(l.code);
            return;
        }
        account_of[l.code.toCaseFolded()] = it->second.front();
        file_lots[it->second.front()].insert(imported_lot_number(l.lot_no));
    }

    // An agent whose lots of the file all stand among its lots of the date was saved before.
    std::set<qint64> saved_accounts;
    if (!file_lots.empty()) {
        std::vector<qint64> agents;
        for (const auto& [hd_id, numbers] : file_lots) agents.push_back(hd_id);
        std::map<qint64, std::set<qint64>> stored;
        for (const db::Row& r : lots::lot_numbers_of_agents(c, fid, date, agents))
            stored[r.i64("hd_id")].insert(r.i64("lot_number"));
        for (const auto& [hd_id, numbers] : file_lots)
            if (std::includes(stored[hd_id].begin(), stored[hd_id].end(), numbers.begin(), numbers.end()))
                saved_accounts.insert(hd_id);
    }

    c.exec(db::writes({"import"}, "DELETE FROM import WHERE fid = ? AND tr_dt = ?"), {fid, date});
    std::vector<db::Params> rows;
    for (const ImportStoredLine& l : lines) {
        const bool saved = saved_accounts.count(account_of[l.code.toCaseFolded()]) > 0;
        rows.push_back({fid, date, l.code, l.lot_no, l.rate, l.wt, saved ? db::Param(1) : db::Param()});
    }
    c.insert_rows("import", {"fid", "tr_dt", "seller", "lot_no", "rate", "wt", "saved"}, rows);
    out.stored = true;
    out.title.clear();
}

}

SetLotsResult set_lots(db::Connection& c, qint64 fid, const QDate& date, const LotFile& file)
{
    SetLotsResult out;
    out.title = "Sorry";
    std::vector<ImportStoredLine> lines;
    QStringList codes;
    QSet<QString> seen;
    for (size_t i = 0; i < file.rows.size(); ++i) {
        const QStringList& cells = file.rows[i];
        if (cells.size() < 4 || cells[0].trimmed().isEmpty() || cells[2].trimmed().isEmpty() ||
            cells[3].trimmed().isEmpty())
            continue;
        ImportStoredLine l;
        l.line = int(i) + 1;
        const QString at = QString("Line %1: ").arg(l.line);
        const auto lot_no = import_full_number(cells[0]);
        const auto rate = cells[1].trimmed().isEmpty() ? std::optional<double>(0) : import_full_number(cells[1]);
        const auto wt = import_full_number(cells[2]);
        if (!lot_no) out.message = at + "Lot No is not a number";
        else if (!rate) out.message = at + "Rate is not a number";
        else if (!wt) out.message = at + "Weight is not a number";
        else if (*wt <= 0) out.message = at + "Weight is not above 0";
        if (!out.message.isEmpty()) return out;
        l.lot_no = *lot_no;
        l.rate = *rate;
        l.wt = *wt;
        l.code = cells[3].trimmed();
        if (!seen.contains(l.code.toCaseFolded())) {
            seen.insert(l.code.toCaseFolded());
            codes << l.code;
        }
        lines.push_back(l);
    }

    // The accounts and the agents' lots read first, then the firm's lock with the date's lines
    // replaced and COMMIT in one batch (the reads read again under it, see
    // journal::as_journal_save): another copy's import of the date waits for it.
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) { store_lines(c, fid, date, lines, codes, out); });
    return out;
}

QStringList waiting_agent_codes(db::Connection& c, qint64 fid, const QDate& date)
{
    QStringList out;
    for (const db::Row& r : c.query("SELECT DISTINCT seller FROM import WHERE fid = ? AND tr_dt = ? AND saved IS NULL"
                                    " ORDER BY seller",
                                    {fid, date}))
        out << r.text("seller");
    return out;
}

std::vector<ImportedLot> imported_lots(db::Connection& c, qint64 fid, const QDate& date, const QString& agent_code)
{
    std::vector<ImportedLot> out;
    for (const db::Row& r : c.query("SELECT lot_no, rate, COUNT(*) AS bags, SUM(wt) AS wt FROM import"
                                    " WHERE fid = ? AND tr_dt = ? AND seller = ? GROUP BY lot_no, rate"
                                    " ORDER BY lot_no, rate",
                                    {fid, date, agent_code}))
        out.push_back({r.dbl("lot_no"), r.dbl("rate"), r.i64("bags"), r.dbl("wt")});
    return out;
}

namespace {

// The save of an agent's imported lines as lots, its steps as document_save::run_steps runs
// them: the agent of the code, the item, the agent's lines and its lots of the date read
// first (on a server with the new lots' keys, from their sequence), a refusal on what was
// read storing nothing; then the firm's lock with the lots, their bags, the lines marked
// saved and COMMIT in one batch, what was read read again under it. Another copy's save of
// the agent's lines waits for it, and then finds its lots saved.
class ImportedLotsSave final : public document_save::Document {
public:
    ImportedLotsSave(db::Connection& c, const ImportSave& s) : c_(c), s_(s) { out_.title = "Sorry"; }
    ImportSaveResult result() const { return out_; }

    QString lock_key() const override { return kImportLotLock; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        const std::vector<qint64> accounts = heads::ids_of_code(c_, s_.fid, s_.agent_code.trimmed());
        if (accounts.size() != 1) {
            out_.message = accounts.empty() ? import_unknown_code_text(s_.agent_code) : import_shared_code_text(s_.agent_code);
            if (accounts.empty()) out_.title = "Action Needed";
            document_save::refuse(out_);
        }
        agent_ = accounts.front();
        const auto item = items::first_id_named(c_, "Dry Chillies");
        if (!item) {
            out_.message = "There Is No Item Named Dry Chillies";
            document_save::refuse(out_);
        }
        it_id_ = *item;

        // The agent's lines by lot number and rate, in the order of the lot grid.
        for (const db::Row& r : c_.query("SELECT lot_no, rate, wt FROM import WHERE fid = ? AND tr_dt = ? AND seller = ?"
                                         " ORDER BY lot_no, rate",
                                         {s_.fid, s_.date, s_.agent_code})) {
            if (lots_.empty() || lots_.back().lot_no != r.dbl("lot_no") || lots_.back().rate != r.dbl("rate"))
                lots_.push_back({r.dbl("lot_no"), r.dbl("rate"), {}});
            lots_.back().weights.push_back(r.dbl("wt"));
        }
        if (lots_.empty()) document_save::refuse(out_);

        const std::set<qint64> stored = lots::lot_numbers_of_agent(c_, s_.fid, agent_, s_.date);
        for (const Lot& l : lots_)
            if (stored.count(imported_lot_number(l.lot_no))) {
                out_.message = "Lot No " + QString::number(imported_lot_number(l.lot_no)) + " Is Already Saved";
                document_save::refuse(out_);
            }
        keys_ = ahead.keys_of_new_rows("daily_entry_master", "lot_code", qint64(lots_.size()));
    }
    std::optional<db::SavedDocument> take_number() override { return std::nullopt; }
    void write_rows(document_save::Ahead&) override
    {
        std::vector<db::Params> bags;
        for (size_t i = 0; i < lots_.size(); ++i) {
            const Lot& l = lots_[i];
            const qint64 number = imported_lot_number(l.lot_no);
            const Money rate = read_leading_number(format_00_00(Money::from_double(l.rate)));
            std::vector<std::pair<QString, db::Param>> lot{
                {"fid", s_.fid},   {"hd_id", agent_}, {"lot_number", number}, {"rate", rate},
                {"no_of_bags", double(l.weights.size())}, {"tranct_date", s_.date}, {"type", 1}, {"paisa", Money()},
                {"it_id", it_id_}, {"entry_id", s_.user_id}};
            const qint64 code = keys_ ? keyed_lot(lot, i) : lots::add_lot(c_, lot);
            for (const double wt : l.weights)
                bags.push_back({agent_, s_.fid, s_.date, number, wt, it_id_, s_.yr_id, 0, code, s_.user_id});
            ++out_.lots;
        }
        lots::insert_bag_rows(c_,
                              {"hd_id", "fid", "tranct_date", "lot_number", "ind_wt", "it_id", "yr_id", "for_buy",
                               "lot_code", "entry_id"},
                              bags);
        c_.exec(db::writes({"import"}, "UPDATE import SET saved = 1 WHERE fid = ? AND tr_dt = ? AND seller = ?"),
                {s_.fid, s_.date, s_.agent_code});
        out_.bags = int(bags.size());
        out_.saved = true;
        out_.title.clear();
    }

private:
    struct Lot {
        double lot_no = 0, rate = 0;
        std::vector<double> weights;
    };
    db::Connection& c_;
    const ImportSave& s_;
    ImportSaveResult out_;
    qint64 agent_ = 0;
    qint64 it_id_ = 0;
    std::vector<Lot> lots_;
    // On a server: the new lots' keys (none on SQLite: each lot's insert gives its key).
    std::shared_ptr<db::Rows> keys_;

    // The `i`th new lot written under the key taken for it, without a wait for its key.
    qint64 keyed_lot(const std::vector<std::pair<QString, db::Param>>& lot, size_t i)
    {
        if (keys_->size() != lots_.size()) throw db::Error("The database returned no key for the new row.");
        const qint64 code = (*keys_)[i].i64("k");
        lots::add_lot_under_key(c_, code, lot);
        return code;
    }
};

}

ImportSaveResult save_imported_purchase(db::Connection& c, const ImportSave& s)
{
    return document_save::run<ImportedLotsSave>(c, s.fid, s);
}

bool store_buyer_code(db::Connection& c, qint64 fid, const QString& code)
{
    if (code.trimmed().isEmpty()) return false;
    firms::set_short_code(c, fid, code.trimmed());
    return true;
}
