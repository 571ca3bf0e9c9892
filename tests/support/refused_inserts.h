#pragma once
#include "engine/platform/db.h"
#include <QString>

// A failure forced half-way through a save: while it lives, the database refuses to insert
// into `table` a row that meets `condition` (an SQL condition over NEW, as "NEW.credit =
// 200000"), on either backend.
class RefusedInserts {
public:
    RefusedInserts(db::Connection& c, const QString& table, const QString& condition) : c_(c), table_(table)
    {
        if (c_.is_sqlite()) {
            c_.exec("CREATE TRIGGER yb_refused_inserts BEFORE INSERT ON " + table_ + " WHEN " + condition +
                    " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        } else {
            c_.exec("CREATE OR REPLACE FUNCTION yb_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                    "END $$ LANGUAGE plpgsql");
            c_.exec("CREATE TRIGGER yb_refused_inserts BEFORE INSERT ON " + table_ + " FOR EACH ROW WHEN (" + condition +
                    ") EXECUTE FUNCTION yb_refuse()");
        }
    }
    ~RefusedInserts()
    {
        c_.exec(c_.is_sqlite() ? QString("DROP TRIGGER yb_refused_inserts")
                               : "DROP TRIGGER yb_refused_inserts ON " + table_);
    }
    RefusedInserts(const RefusedInserts&) = delete;
    RefusedInserts& operator=(const RefusedInserts&) = delete;

private:
    db::Connection& c_;
    QString table_;
};
