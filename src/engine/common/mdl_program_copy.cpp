/*
 * Gives the running copy's mark, and the older host:folder mark cut to 100 characters.
 */
#include "engine/common/mdl_program_copy.h"
#include "engine/common/mdl_running_copy.h"
#include "engine/platform/settings.h"
#include <QSysInfo>

namespace bill {

QString program_copy() { return this_copy().mark(); }

QString legacy_program_copy() { return (QSysInfo::machineHostName() + ":" + platform::program_folder()).left(100); }

}
