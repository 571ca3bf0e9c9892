#pragma once
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include <QString>

// The session's pooled connections: the program's start, its screens and the suites reach
// the current and the previous year's databases here; the engine works on the connection
// of the books it is given.

void open_old_connection();
void close_old_connection();

// The open current-year connection (opened on demand).
db::Connection& main_db();
// The open previous-year connection (open_old_connection first).
db::Connection& old_db();
bool old_connection_open();

// Catalog names: "Q1718" and "Q1617"; tests point them at databases of their own.
QString previous_catalog();
void set_catalog_names(const QString& current, const QString& previous);
// Drops both pooled connections (tests, backup restore).
void reset_connections();
