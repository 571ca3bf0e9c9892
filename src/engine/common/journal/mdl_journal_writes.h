#pragma once
// What the journal's writers send: the posting service, the revisions and removals of its
// rows and the register's columns write cash_book and no other table, and say so (the
// connection then takes the table as given rather than reading it from the text).
#include "engine/platform/db.h"
#include <QString>

namespace journal {

inline db::Sql sql(QString text) { return db::writes({"cash_book"}, std::move(text)); }

}
