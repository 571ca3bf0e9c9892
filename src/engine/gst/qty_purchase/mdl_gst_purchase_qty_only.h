#pragma once
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"

// What the quantity purchase stores: lines by their item's unit, taxes per rate with the
// party's freight, four charges, the grand total to the paisa; an unregistered dealer's
// bill a bill of supply.
gst_purchase::Family gst_purchase_qty_only_family();
