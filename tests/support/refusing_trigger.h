#pragma once
#include "engine/platform/db.h"
#include <QString>

// A trigger that makes inserts into `table` (or the rows of another `event`: "UPDATE") fail
// when `condition` (over NEW) holds, on either backend, for tests of saves that must leave
// nothing behind when a step fails. The failure says `message`; on PostgreSQL it carries
// the SQLSTATE `code` (the server's own failures: "53100", a full disk).
// It is dropped when the guard ends.
class RefusingTrigger {
public:
    RefusingTrigger(db::Connection& c, const QString& table, const QString& condition,
                    const QString& event = "INSERT", const QString& message = "refused", const QString& code = "P0001")
        : c_(c), table_(table)
    {
        if (c_.is_sqlite()) {
            c_.exec("CREATE TRIGGER tst_refuse_insert BEFORE " + event + " ON " + table_ + " WHEN " + condition +
                    " BEGIN SELECT RAISE(ABORT, '" + message + "'); END");
        } else {
            c_.exec("CREATE OR REPLACE FUNCTION tst_refuse_insert() RETURNS trigger AS $body$ BEGIN IF " + condition +
                    " THEN RAISE EXCEPTION '" + message + "' USING ERRCODE = '" + code +
                    "'; END IF; RETURN NEW; END $body$ LANGUAGE plpgsql");
            c_.exec("CREATE TRIGGER tst_refuse_insert BEFORE " + event + " ON " + table_ +
                    " FOR EACH ROW EXECUTE FUNCTION tst_refuse_insert()");
        }
    }
    ~RefusingTrigger()
    {
        c_.exec(c_.is_sqlite() ? QString("DROP TRIGGER tst_refuse_insert")
                               : "DROP TRIGGER tst_refuse_insert ON " + table_);
    }
    RefusingTrigger(const RefusingTrigger&) = delete;
    RefusingTrigger& operator=(const RefusingTrigger&) = delete;

private:
    db::Connection& c_;
    QString table_;
};
