#include "screens/common/next_number_boxes.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/operator_seam.h"
#include <QLineEdit>

bool is_duplicate_entry(const QString& table, const QString& column, const QString& value, QLineEdit* box)
{
    if (!value_exists(main_db(), table, column, value)) return false;
    ui::msg_box("Duplicate Entry.    ", ui::vbOKOnly);
    if (box) {
        box->setSelection(0, int(box->text().size()));
        box->setFocus();
    }
    return true;
}
