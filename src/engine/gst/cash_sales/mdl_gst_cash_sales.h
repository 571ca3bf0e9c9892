#pragma once
#include "engine/gst/mdl_gst_bill.h"

// What the cash bill stores, posts and prints.
gst_bill::Family gst_cash_bill_family();
