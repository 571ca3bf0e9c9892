/*
 * Serves the two code tables, trantype and purpose_master, and the commodity codes of items. The
 * lists are read together in one wait, and an empty table is seeded only if there are built-in
 * codes for it. The editor's saves check their texts first, then look up and write inside one
 * transaction, and answer with a CodeRefusal or with nullopt when stored. Both code tables share
 * save_return_code; their public functions differ in how they check the code.
 */
#include "engine/common/mdl_return_codes.h"
#include "engine/common/items/items.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"

const std::vector<TranTypeCode>& standard_trantypes()
{
    // One list for the whole run, and empty, so the insert functions add no rows and
    // fill_return_code_lists never seeds.
    static const std::vector<TranTypeCode> list;
    return list;
}

const std::vector<PurposeCode>& standard_purposes()
{
    static const std::vector<PurposeCode> list;
    return list;
}

void insert_transtypes(db::Connection& c)
{
    // The count and the inserts share a transaction, so the table gets the whole list or none of
    // it.
    db::Transaction tx(c);
    if (c.scalar("SELECT COUNT(*) FROM trantype").toLongLong() == 0)
        for (const TranTypeCode& t : standard_trantypes()) c.insert_row("trantype", {{"code", t.code}, {"disc", t.disc}});
    tx.commit();
}

void insert_purpose(db::Connection& c)
{
    db::Transaction tx(c);
    if (c.scalar("SELECT COUNT(*) FROM purpose_master").toLongLong() == 0)
        for (const PurposeCode& p : standard_purposes()) c.insert_row("purpose_master", {{"code", p.code}, {"disc", p.disc}});
    tx.commit();
}

void read_return_code_lists_with(ReadsTogether& reads, ReturnCodeLists& out)
{
    // Cleared when the reads are added, not when they run. The takers keep a reference to `out`,
    // so it must stay alive and in place until the reads have been run.
    out = ReturnCodeLists{};
    reads.add("SELECT disc FROM trantype ORDER BY code, disc", {}, [&out](db::Rows&& rows) {
        for (const db::Row& r : rows) out.tran_types << r.text("disc");
    });
    reads.add("SELECT disc FROM purpose_master ORDER BY code, disc", {}, [&out](db::Rows&& rows) {
        for (const db::Row& r : rows) out.purposes << r.text("disc");
    });
}

ReturnCodeLists fill_return_code_lists(db::Connection& c)
{
    // Both lists in one wait.
    ReturnCodeLists out;
    ReadsTogether reads;
    read_return_code_lists_with(reads, out);
    reads.run(c);
    return fill_return_code_lists(c, std::move(out));
}

ReturnCodeLists fill_return_code_lists(db::Connection& c, ReturnCodeLists read)
{
    // An empty table gets the standard codes there are (counted again under the insert's
    // transaction), and the lists are read again.
    const bool seed_types = read.tran_types.isEmpty() && !standard_trantypes().empty();
    // A flag needs both an empty table and codes to put in it; without the second test, an empty
    // table with no built-in codes would be read again on every call for nothing.
    const bool seed_purposes = read.purposes.isEmpty() && !standard_purposes().empty();
    if (!seed_types && !seed_purposes) return read;
    if (seed_types) insert_transtypes(c);
    if (seed_purposes) insert_purpose(c);
    // Both lists are read again even if only one table was seeded, because the reader gathers them
    // as a pair.
    ReturnCodeLists again;
    ReadsTogether reads;
    read_return_code_lists_with(reads, again);
    reads.run(c);
    return again;
}

// ---- The codes editor ----------------------------------------------------------------------

namespace {

// A commodity code box: empty for none, else a whole number of 0 or more.
std::optional<std::optional<qint64>> return_code_number(const QString& text)
{
    // The outer optional tells whether the text is acceptable, the inner one whether there is a
    // number. Blank gives an empty inner value, " 12 " gives 12, and "-3", "1.5" or a number too
    // large for 64 bits gives nullopt.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::optional<qint64>();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < 0) return std::nullopt;
    return std::optional<qint64>(v);
}

std::optional<CodeEntry> return_code_by_description(db::Connection& c, const QString& table, const QString& disc)
{
    // Where several rows share the description, only the first one returned is used.
    const auto r = c.first("SELECT code, disc FROM " + db::checked_identifier(table) + " WHERE disc = ?", {disc});
    if (!r) return std::nullopt;
    return CodeEntry{r->text("code"), r->text("disc")};
}

// The save both code tables share; `code` is already checked for the table's column.
std::optional<CodeRefusal> save_return_code(db::Connection& c, const QString& table, const QString& old_disc,
                                            const QString& disc, const db::Param& code, bool* updated)
{
    const QString t = db::checked_identifier(table);
    db::Transaction tx(c);
    // Tested only when the description changes, since an entry keeping its own would otherwise
    // count as its own duplicate. Changing "A" to "B" is refused if a "B" is stored; saving "A" as
    // "A" with a new code goes on.
    if (disc != old_disc && c.scalar("SELECT COUNT(*) FROM " + t + " WHERE disc = ?", {disc}).toLongLong() > 0)
        return CodeRefusal{"Duplicate Entry.    ", "disc"};
    // Decides between update and insert: an old_disc that matches no row, such as that of a new
    // entry, leads to the insert.
    const bool exists = c.scalar("SELECT COUNT(*) FROM " + t + " WHERE disc = ?", {old_disc}).toLongLong() > 0;
    if (exists)
        c.exec(db::writes({t}, "UPDATE " + t + " SET code = ?, disc = ? WHERE disc = ?"), {code, disc, old_disc});
    else c.insert_row(table, {{"code", code}, {"disc", disc}});
    tx.commit();
    // Set only after the commit, so a refused save leaves the caller's flag as it was; the pointer
    // may be null.
    if (updated) *updated = exists;
    return std::nullopt;
}

std::optional<CodeRefusal> return_code_required(const QString& disc, const QString& code, const QString& code_caption,
                                                const QString& disc_caption)
{
    // The code is tested first, so with both boxes blank the operator is sent to the code.
    // Trimming serves only the test; the texts themselves are not changed.
    if (code.trimmed().isEmpty()) return CodeRefusal{"Enter " + code_caption, "code"};
    if (disc.trimmed().isEmpty()) return CodeRefusal{"Enter " + disc_caption, "disc"};
    return std::nullopt;
}

} // namespace

std::optional<ItemCodeTexts> item_code_texts(db::Connection& c, const QString& item_name)
{
    const auto r = items::return_codes_named(c, item_name);
    if (!r) return std::nullopt;
    return ItemCodeTexts{r->is_null("m_code") ? QString() : r->text("m_code"),
                         r->is_null("s_code") ? QString() : r->text("s_code")};
}

QStringList trantype_descriptions(db::Connection& c)
{
    QStringList out;
    for (const db::Row& r : c.query("SELECT disc FROM trantype")) out << r.text("disc");
    return out;
}

QStringList purpose_descriptions(db::Connection& c)
{
    QStringList out;
    for (const db::Row& r : c.query("SELECT disc FROM purpose_master")) out << r.text("disc");
    return out;
}

std::optional<CodeEntry> trantype_by_description(db::Connection& c, const QString& disc)
{
    return return_code_by_description(c, "trantype", disc);
}

std::optional<CodeEntry> purpose_by_description(db::Connection& c, const QString& disc)
{
    return return_code_by_description(c, "purpose_master", disc);
}

std::pair<QString, db::Params> trantype_code_read(const QString& disc)
{
    return {"SELECT code FROM trantype WHERE disc = ?", {disc}};
}

std::pair<QString, db::Params> purpose_code_read(const QString& disc)
{
    return {"SELECT code FROM purpose_master WHERE disc = ?", {disc}};
}

std::optional<CodeRefusal> save_item_codes(db::Connection& c, const QString& item_name, const QString& main,
                                           const QString& sub)
{
    // Both boxes are read before the transaction opens, so a bad number is refused without
    // touching the database.
    const auto m = return_code_number(main);
    if (!m) return CodeRefusal{"Main Commodity Code Must Be A Whole Number", "main"};
    const auto s = return_code_number(sub);
    if (!s) return CodeRefusal{"Sub Commodity Code Must Be A Whole Number", "sub"};
    db::Transaction tx(c);
    const auto id = items::first_id_named(c, item_name);
    if (!id) return CodeRefusal{"Invalid Item", "item"};
    // The first star reaches the inner optional, the second its number; a blank box passes an
    // empty Param.
    items::set_return_codes(c, *id, *m ? db::Param(**m) : db::Param(), *s ? db::Param(**s) : db::Param());
    tx.commit();
    return std::nullopt;
}

std::optional<CodeRefusal> save_trantype(db::Connection& c, const QString& old_disc, const QString& disc,
                                         const QString& code, bool* updated)
{
    if (auto r = return_code_required(disc, code, "Tran Type Code", "Tran Type Discription")) return r;
    // The code goes into the journal's transaction-type column of the purchases.
    if (code.size() > 10) return CodeRefusal{"Tran Type Code Can Be At Most 10 Characters", "code"};
    // The code is stored as typed; surrounding spaces also counted towards the 10 characters.
    return save_return_code(c, "trantype", old_disc, disc, code, updated);
}

std::optional<CodeRefusal> save_purpose(db::Connection& c, const QString& old_disc, const QString& disc,
                                        const QString& code, bool* updated)
{
    if (auto r = return_code_required(disc, code, "Purpose Code", "Purpose Discription")) return r;
    const auto number = return_code_number(code);
    // The second test covers a blank box, which return_code_number accepts, and so keeps **number
    // below valid.
    if (!number || !*number) return CodeRefusal{"Purpose Code Must Be A Whole Number", "code"};
    // The parsed number is stored, not the text: " 07 " becomes 7.
    return save_return_code(c, "purpose_master", old_disc, disc, **number, updated);
}
