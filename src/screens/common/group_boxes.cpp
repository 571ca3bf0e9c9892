#include "screens/common/group_boxes.h"
#include "screens/common/form_style.h"
#include "engine/app/session.h"
#include "engine/platform/operator_seam.h"
#include <QComboBox>
#include <QListWidget>
#include <QWidget>

namespace {
// An empty result leaves the box as it was.
template <typename Box> void put_names(Box* box, const QStringList& names, int point_size)
{
    if (box && !names.isEmpty()) fill_list_box(box, names, "Verdana", point_size);
}
}

void fill_group_list(QComboBox* box) { fill_group_list(box, group_list_names(session_books())); }

void fill_group_list(QListWidget* box) { put_names(box, group_list_names(session_books()), 10); }

void fill_sub_group_list(QComboBox* box) { put_names(box, sub_group_list_names(session_books()), 10); }

void fill_sub_group_list(QListWidget* box) { put_names(box, sub_group_list_names(session_books()), 10); }

void fill_group_list(QComboBox* box, const QStringList& names) { put_names(box, names, 10); }

void fill_sub_group_list(QComboBox* box, const QStringList& names) { put_names(box, names, 10); }

void fill_ungrouped_heads(QComboBox* box, qint64 fid) { put_names(box, ungrouped_head_names(session_books().of_firm(fid)), 9); }

void fill_ungrouped_heads(QListWidget* box, qint64 fid) { put_names(box, ungrouped_head_names(session_books().of_firm(fid)), 9); }

bool require_group_from_list(qint64 gid, QWidget* box)
{
    if (gid != 0) return true;
    ui::msg_box("Invalid Group!Select From the List", ui::vbOKOnly | ui::vbExclamation, "Sorry");
    if (box) box->setFocus();
    return false;
}
