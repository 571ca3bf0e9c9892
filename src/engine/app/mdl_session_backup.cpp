/*
 * Settles the session's firm first, then builds the text from session_books().
 */
#include "engine/app/mdl_session_backup.h"
#include "engine/admin/mdl_backup.h"
#include "engine/app/session.h"

QString recent_dates_text()
{
    Session& s = session();
    if (s.current_fid == 0) s.current_fid = 1;
    return recent_dates_text(session_books());
}
