#pragma once
#include "engine/platform/db.h"

// Something looked at once on a connection as it was opened: a database opened afresh
// (another one, a restored one, the connection opened again after a loss) is looked at
// again. With `after_schema_changes` also once the connection has made or dropped a stored
// table or taken a column away since (Catalog::schema_changes), for what the catalog
// decides.
struct SessionCheck {
    bool after_schema_changes = false;
    const db::Connection* connection = nullptr;
    quint64 generation = 0;
    quint64 schema_changes = 0;
    bool done(const db::Connection& c) const
    {
        return connection == &c && generation == c.link().generation() &&
               (!after_schema_changes || schema_changes == c.catalog().schema_changes());
    }
    void note(const db::Connection& c)
    {
        connection = &c;
        generation = c.link().generation();
        schema_changes = c.catalog().schema_changes();
    }
};
