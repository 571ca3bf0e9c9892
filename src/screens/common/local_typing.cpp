#include "screens/common/local_typing.h"
#include "screens/common/form_keys.h"

namespace {
bool& state()
{
    static bool on = false;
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
