#pragma once
#include "engine/common/mdl_messages.h"
#include "engine/platform/db.h"
#include "engine/platform/operator_seam.h"
#include <QString>
#include <exception>

// Small pieces the purchase entry and the add-bags form share.
namespace purchase_forms {

// A refusal or a failed step, as the purchase forms show it: critical icon, title "Sorry".
inline void show_sorry(const QString& text) { ui::msg_box(text, ui::vbOKOnly | ui::vbCritical, "Sorry"); }
// An error a purchase form caught: a refusal so, a failure of the database itself in the
// "Error" box.
inline void show_sorry(const std::exception& e)
{
    if (show_if_database_failure(e)) return;
    const auto* de = dynamic_cast<const db::Error*>(&e);
    show_sorry(de ? de->text() : QString::fromUtf8(e.what()));
}

} // namespace purchase_forms
