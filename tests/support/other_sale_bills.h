#pragma once
#include "engine/sales/export_bill/mdl_export_bill.h"
#include "engine/sales/mdl_vat_bill.h"
#include "support/vat_bill_seed.h"
#include <QDate>

// Bills of the sale families beside the GST bills, written through their own saves, for
// the suites that check a GST screen leaves them alone.
namespace seed {

// A direct-export bill (kind 10) of 10-08-2017 or a VAT-days cash sale (kind 7) of
// 10-06-2017 for `party`: 2000 kg of the item at 10000 a quintal, the export with 970.00
// insurance and no tax (a grand total of 200970.00), the cash sale at 5 % VAT.
// With `beside` the bill is written beside the GST bill of the same number, as an older
// program left such a bill (the VAT save, which refuses a number a GST bill holds, is run
// with the GST bill's lines out of its sight); with `receipt` the cash sale books its cash
// receipt (F9) as well.
inline vat_bill::SaveResult other_sale_bill(db::Connection& c, const bill::Context& ctx, int kind, qint64 number,
                                            qint64 party, qint64 item, const QString& item_name, bool beside = false,
                                            bool receipt = false)
{
    const bool exported = kind == vat_bill::kExportKind;
    vat_bill::Line l;
    l.it_id = item;
    l.item = item_name;
    l.uom = "Kg";
    l.bags = Money(40);
    l.weight = Money(2000);
    l.rate = Money(10000);
    vat_bill::Bill b = vat_bill_head(kind, party, exported ? "0" : "5", exported ? QString() : "KA25 1234");
    b.lines = {l};
    vat_bill::SaveRequest r;
    r.number = number;
    db::Transaction tx(c);
    const auto hide_gst_lines = [&](qint64 from, qint64 to) {
        if (beside)
            c.exec("UPDATE invoice_details_master SET fid = ? WHERE fid = ? AND invoice_number = ? AND "
                   "gst_type IS NOT NULL",
                   {to, from, number});
    };
    const auto saved = [&](const vat_bill::Family& fam) {
        hide_gst_lines(ctx.fid, -ctx.fid);
        const vat_bill::SaveResult res = vat_bill::save_bill(c, ctx, fam, r);
        hide_gst_lines(-ctx.fid, ctx.fid);
        tx.commit();
        return res;
    };
    if (!exported) {
        r.cash_receipt = receipt;
        r.bill = b;
        return saved(vat_bill::Family());
    }
    b.header.date = QDate(2017, 8, 10);
    b.header.insurance = Money(970);
    r.bill = b;
    vat_bill::ExportDetails x;
    x.sub_no = "A";
    x.ship = {"Pier 4", "Chennai Port", "Tamil Nadu"};
    x.port_code = "INMAA1";
    x.lorry = "KA25 7777";
    x.owner = "Manju";
    x.driver = "Basu";
    x.dl_no = "DL-12";
    x.cargo_no = "C-55";
    x.cargo_date = QDate(2017, 8, 12);
    x.lines = {{vat_bill::tons_of_weight(l.weight), Money(400)}};
    return saved(vat_bill::export_family(x));
}

} // namespace seed
