/*
 * Keeps the one session and the callbacks run, in registration order, after its reset.
 */
#include "engine/app/session.h"
#include <utility>
#include <vector>

namespace {
std::vector<std::function<void()>>& resets()
{
    static std::vector<std::function<void()>> r;
    return r;
}
}

Session& session()
{
    static Session s;
    return s;
}

void reset_session()
{
    // Assigning in place keeps references from session() valid.
    session() = Session{};
    for (const auto& r : resets()) r();
}

void on_session_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }
