#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/db.h"

// The session's books: its pooled current-year connection with the firm, year and user the
// session holds.
Books session_books()
{
    const Session& s = session();
    return Books{main_db(), s.current_fid, s.current_yr_id, s.year_from, s.year_to,
                 s.current_user_id, s.current_user_name, s.gst_start_date};
}
