#pragma once
#include "engine/common/mdl_bill_common.h"
#include "engine/sales/dc/mdl_dc.h"
#include <functional>

class QWidget;

// How the sales forms run a command against their model: a refusal shows its message and
// sends the focus to the control it names (found by name on the form); any other failure
// shows its description in the "Error" box.
namespace sales_screen {

void show_refusal(QWidget* form, const bill::Refusal& r);
// Returns whether the command went through. `on_refusal` replaces show_refusal.
bool attempt(QWidget* form, const std::function<void()>& command,
             const std::function<void(const bill::Refusal&)>& on_refusal = {});
// The text of a failure as the "Error" box shows it (a database failure: the driver's text).
QString failure_text(const std::exception& e);

// A challan's dispatch as a form's boxes hold it, found by name: the lorry panel's
// txt_l_no, txt_own, txt_dr, txt_per_bag, txt_lrfx and txt_lradv, the delivery lines
// txt_add1 to txt_add4, txt_from and txt_to (the challan form and the export bill's print).
dc::Challan challan_dispatch(const QWidget* form);

}
