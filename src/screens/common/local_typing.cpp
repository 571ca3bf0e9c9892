#include "screens/common/local_typing.h"
#include "screens/common/form_keys.h"
#include "engine/app/session.h"

namespace {
// Started afresh with the session, as a new run has it.
bool& state()
{
    static bool& on = [] () -> bool& {
        static bool value = false;
        on_session_reset([] { value = false; });
        return value;
    }();
    return on;
}
}

namespace local_typing {

bool on() { return state(); }

void set(bool on_now)
{
    if (state() == on_now) return;
    send_keys("{F11}");
    state() = on_now;
}

void take_as_on() { state() = true; }

}
