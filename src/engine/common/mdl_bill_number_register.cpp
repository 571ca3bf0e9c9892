/*
 * Adds an issued number to one of a fixed set of register tables; the Books form forwards its
 * connection and firm to the form that does the insert.
 */
#include "engine/common/mdl_bill_number_register.h"
#include <QStringList>

void record_bill_number(const Books& b, const QString& register_table, qint64 bill_no)
{
    record_bill_number_on(b.db, b.fid, register_table, bill_no);
}

void record_bill_number_on(db::Connection& c, qint64 fid, const QString& register_table, qint64 bill_no)
{
    // Only the three registers take bill numbers; any other name is a programming error.
    static const QStringList registers = {"sale_bill_no_master", "buying_bill_no_master", "trf_bill_no_master"};
    // The name is joined into the SQL text, so it is lowered and matched against the list before
    // the statement is built.
    const QString table = register_table.toLower();
    if (!registers.contains(table))
        throw db::Error(QString("\"%1\" is not a bill-number register.").arg(register_table));
    c.exec(db::writes({table}, "INSERT INTO " + table + " (bl_no, fid) VALUES (?, ?)"), {bill_no, fid});
}
