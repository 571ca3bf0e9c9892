#include "screens/app/program_forms.h"

// Every test process opens forms and follows road links as the program does: its forms
// are registered and its links installed before the first test runs. A test replaces
// or removes one of them to see what its callers do.
namespace {
const bool wired = (wire_program(), true);
}
