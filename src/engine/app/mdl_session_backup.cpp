#include "engine/app/mdl_session_backup.h"
#include "engine/admin/mdl_backup.h"
#include "engine/app/app_state.h"

QString recent_dates_text()
{
    AppState& s = g();
    if (s.current_fid == 0) s.current_fid = 1;
    s.recent_backup_text = recent_dates_text(session_books());
    return s.recent_backup_text;
}
