#pragma once
#include "engine/common/books.h"

// Moves an account of the firm to another group, stamped with the books' user.
void set_head_group(const Books& b, qint64 hd_id, qint64 gr_id);
