#pragma once
#include "platform/forms/guard.h"

// A save whose COMMIT went unanswered and whose server could not be asked whether it was
// stored: the screen it was made from remembers it, and that screen's next save first asks
// the server. A save that was stored after all is said so, with what it stored ("Saved As
// Bill No 10."), and nothing is stored again; one that was not goes on as a new save.
namespace forms {

// Installs the watch over the database layer's transactions (once; every form does it).
void watch_unconfirmed_saves();
// Forgets the save left unconfirmed, if any (the tests, between cases).
void forget_unconfirmed_save();

}
