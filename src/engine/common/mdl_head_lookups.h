#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include <QString>
#include <QStringList>
#include <optional>

// Lookups of the accounts (head_master) of the books' firm by name, place, TIN and
// the previous year's id. Each gives its answer as its result, named in its comment
// as the forms know it.

// Distinct account names of the firm, by name.
QStringList head_names(const Books& b);
void read_head_names_with(ReadsTogether& reads, qint64 fid, QStringList& names);
// Whether the firm has an account of that (trimmed) name and that place.
bool head_exists_with_place(const Books& b, const QString& name, const QString& place);
// found_place_head_id: the id of that account, 0 when none.
qint64 head_id_by_trimmed_name_and_place(const Books& b, const QString& name, const QString& place);
// duplicate_tin_head_name: the name of another account of the firm that holds the
// (trimmed) TIN; nullopt when none does.
std::optional<QString> tin_used_by_other_head(const Books& b, const QString& tin, qint64 hd_id);
// found_head_id: the account carried over from the previous year's account `old_hd_id`;
// 0 when none. A database failure is shown ("Error") and gives 0.
qint64 head_id_by_old_id(const Books& b, qint64 old_hd_id);
