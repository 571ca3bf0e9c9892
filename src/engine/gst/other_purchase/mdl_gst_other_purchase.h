#pragma once
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"

// What the other purchase stores: lines at a typed rate and amount, the lines' own taxes
// rounded up to the rupee, items posted to "<item> Account", no weights in the register,
// a narration and TDS on rent.
gst_purchase::Family gst_other_purchase_family();
