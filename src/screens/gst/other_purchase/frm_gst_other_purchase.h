#pragma once
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "engine/gst/other_purchase/mdl_gst_other_purchase.h"

// "Other GST Bills": a supplier's GST bill for services and goods other than the market
// produce. A line names an item or a service (a name the items lack becomes a service),
// its GST rate and its amount; the bill may deduct TDS on rent at the percent typed and
// carry a narration for its voucher (Alt+N). A variant of the GST purchase bill: the same
// pending lines, save, posting, recall, removals, print and keys, its own family
// (gst_other_purchase_family) and line row. The lorry panel is never shown; a recalled
// bill's lorry values ride with it.
class frm_gst_other_purchase : public frm_GST_Purchase {
public:
    frm_gst_other_purchase();

    QLineEdit* txt_gst_rate = nullptr;   // "GST Rate": the line's whole rate in percent
    QLineEdit* txt_tds = nullptr;        // "TDS %": TDS on rent, of the bill's goods
    QLineEdit* txt_narration = nullptr;  // shown by Alt+N: the voucher's particulars

protected:
    gst_purchase::Family purchase_family() const override;
    QString screen_title() const override;
    ScreenParts screen_parts() const override;
    void screen_caption_hook() override;
    QString legend_text() const override;
    gst_purchase::Bill purchase_bill() const override;
    void stored_shown(const gst_purchase::StoredBill& s) override;
    gst_bill::LineTax item_tax(const gst_bill::Item& it, Money amount) const override;
    std::optional<gst_bill::Line> line_to_store() override;
    void choose_item() override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // The line's rate into the rate boxes by the supplier's kind: local halves, the
    // interstate whole rate.
    void split_rate();
    // The header and the item are there for the rest of the line; else the focus goes
    // to the item box, which sends it on to what is missing.
    bool line_started();
    void amount_entered();
};

void show_gst_other_purchase();
void show_gst_other_purchase(const LedgerRequest& r);
