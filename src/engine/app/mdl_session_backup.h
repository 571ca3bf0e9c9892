#pragma once
#include <QString>

// recent_dates_text (engine/admin/mdl_backup.h) for the session's firm; a current firm id
// of 0 becomes 1 (the backup window's opening
// chooses the first firm when none is chosen).
QString recent_dates_text();
