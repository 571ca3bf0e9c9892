#pragma once
#include "engine/sales/mdl_vat_bill.h"

// What the proforma stores: pro_invoice_master, no kind, numbered on its own, unposted.
vat_bill::Family proforma_family();
