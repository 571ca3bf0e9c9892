/*
 * Seeds the two return code tables from the lists in code and reads their descriptions back, each
 * seeding in its own transaction.
 */
#include "purchase/mdl_return_codes.h"
#include "platform/db.h"

const std::vector<TranTypeCode>& standard_trantypes()
{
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
    db::Transaction tx(c);
    // A single row is enough to stop the seeding, so a partly filled table is not completed from
    // the list.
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

ReturnCodeLists fill_return_code_lists(db::Connection& c)
{
    // Both seedings come before the queries so that freshly added codes appear in the same call.
    insert_transtypes(c);
    insert_purpose(c);
    ReturnCodeLists out;
    for (const db::Row& r : c.query("SELECT disc FROM trantype ORDER BY code, disc")) out.tran_types << r.text("disc");
    for (const db::Row& r : c.query("SELECT disc FROM purpose_master ORDER BY code, disc")) out.purposes << r.text("disc");
    return out;
}
