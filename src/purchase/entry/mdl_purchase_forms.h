#pragma once
#include "platform/forms/ui_seam.h"
#include <QString>

// Small pieces the purchase entry and the add-bags form share.
namespace purchase_forms {

// A refusal or a failed step, as the purchase forms show it: critical icon, title "Sorry".
inline void show_sorry(const QString& text) { ui::msg_box(text, ui::vbOKOnly | ui::vbCritical, "Sorry"); }

} // namespace purchase_forms
