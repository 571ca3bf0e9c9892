#pragma once
#include "screens/sales/vat_bill_template.h"

// The VAT-era sale bill: the family's screen with its own defaults (lines in
// invoice_details_master, returns in sales_return_master, posted), opened by the main
// menu for a bill kind or a sales return (sale_bill_type, sales_return_mode).
class frm_sale_bill : public vat_bill_template {
public:
    frm_sale_bill() = default;
};
