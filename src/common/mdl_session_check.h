#pragma once
#include "platform/db.h"

// Something looked at once on a connection as it was opened: a database opened afresh
// (another one, a restored one, the connection opened again after a loss) is looked at
// again.
struct SessionCheck {
    const db::Connection* connection = nullptr;
    quint64 generation = 0;
    bool done(const db::Connection& c) const { return connection == &c && generation == c.generation(); }
    void note(const db::Connection& c)
    {
        connection = &c;
        generation = c.generation();
    }
};
