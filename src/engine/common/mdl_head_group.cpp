/*
 * A single UPDATE matched on hd_id and fid together, so another firm's account is left alone.
 */
#include "engine/common/mdl_head_group.h"
#include "engine/common/heads/heads.h"
#include "engine/platform/db.h"

void set_head_group(const Books& b, qint64 hd_id, qint64 gr_id)
{
    b.db.exec(heads::sql("UPDATE head_master SET gr_id = ?, edit_id = ? WHERE hd_id = ? AND fid = ?"),
              {gr_id, b.user_id, hd_id, b.fid});
}
