#pragma once
#include "platform/db.h"
#include <QString>
#include <array>
#include <functional>

// Two workstations working on one database at once: `work` runs on two threads, each
// with a connection of its own to `target` (named `name`_0 and `name`_1), and both
// start together. Returns each worker's database error text, empty when it had none.
std::array<QString, 2> run_two_workstations(const db::Target& target, const QString& name,
                                            const std::function<void(int worker, db::Connection& c)>& work);
