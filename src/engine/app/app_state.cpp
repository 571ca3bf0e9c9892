/*
 * Holds the one AppState, built at the first call and shared by all callers.
 */
#include "engine/app/app_state.h"

AppState& app_state()
{
    static AppState s;
    return s;
}
