/*
 * Describes a proforma to the shared vat_bill code: the table, the switches, the texts and the
 * stored columns. extra_columns is a hook that adds values to a line's row from the bill's header
 * charges.
 */
#include "engine/sales/pro_inv/mdl_pro_inv.h"

vat_bill::Family proforma_family()
{
    vat_bill::Family f;
    f.table = "pro_invoice_master";
    f.journal_column.clear();
    f.kinded = false;
    f.registered = false;
    f.vat_days_only = false;
    f.charge_accounts = false;
    f.lorry_panel = false;
    f.edit_right = false;
    f.number_used_text = "This Profarma Invoice Number Is Already Used.       ";
    f.document_word = "Profarma Invoice";
    f.rules.pieces = false;
    f.rules.computed_charges = false;
    f.rules.freight = vat_bill::FreightRule::freight_box;
    f.columns = {"fid", "hid", "tranct_date", "invoice_number", "des", "andgi", "bodh", "plst", "no_of_bags", "wt",
                 "rate", "amt", "ttl_wt", "ttl_amt", "vat", "lr_frt", "grnd_ttl", "tax_rt", "too", "fr", "it_id",
                 "onr", "dr", "rmrks", "ins_amt", "ord_by", "frt_les", "aft_lr_frt", "n1", "n2", "n3", "n4", "n5",
                 "n6", "add1", "add2", "add3", "add4", "hdprt", "lor_no"};
    for (int k = 1; k <= vat_bill::kCharges; ++k) f.columns << QString("prt%1").arg(k) << QString("amt%1").arg(k);
    // A charge line without an amount stores nothing, its particulars neither.
    f.extra_columns = [](const vat_bill::Bill& b, const vat_bill::Line&, vat_bill::Columns& row) {
        // Charges count from 0 in the header and from 1 in the columns, so charges[0] belongs to
        // prt1 and amt1. The test is on the amount rounded half-even to two decimals: 0.005 rounds
        // to 0.00, so prt1 is given a null, while 0.006 rounds to 0.01 and adds nothing here.
        for (int k = 0; k < vat_bill::kCharges; ++k)
            if (b.header.charges[size_t(k)].amount.round(2, Money::Rounding::HalfEven).is_zero())
                row.push_back({QString("prt%1").arg(k + 1), db::Param()});
    };
    return f;
}
