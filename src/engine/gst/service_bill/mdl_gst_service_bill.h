#pragma once
#include "engine/gst/mdl_gst_bill.h"

// What the service invoice stores, prints and offers.
gst_bill::Family gst_service_bill_family();
