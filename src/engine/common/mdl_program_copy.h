#pragma once
#include <QString>

namespace bill {

// This running copy of the program (RunningCopy's mark; set once, tests set their own).
QString program_copy();
// The mark an older program gave this machine's copies started from this folder.
QString legacy_program_copy();

}
