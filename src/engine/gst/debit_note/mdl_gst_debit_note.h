#pragma once
#include "engine/gst/mdl_gst_bill.h"

// What the debit note stores, prints and offers.
gst_bill::Family gst_debit_note_family();
