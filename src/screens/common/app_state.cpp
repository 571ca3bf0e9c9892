/*
 * Keeps the program's one AppState, built on the first call and set back to its defaults whenever
 * the session is reset.
 */
#include "screens/common/app_state.h"
#include "engine/app/session.h"

AppState& app_state()
{
    static AppState& s = [] () -> AppState& {
        static AppState state;
        on_session_reset([] { state = AppState{}; });
        return state;
    }();
    return s;
}
