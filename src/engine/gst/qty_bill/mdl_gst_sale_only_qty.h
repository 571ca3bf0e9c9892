#pragma once
#include "engine/gst/mdl_gst_bill.h"

// What the quantity bill stores, posts and prints.
gst_bill::Family gst_quantity_bill_family();
