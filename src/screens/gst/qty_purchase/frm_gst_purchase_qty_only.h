#pragma once
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "engine/gst/qty_purchase/mdl_gst_purchase_qty_only.h"

class TypeAheadBox;

// "Purchase (Quantity Only)": a supplier's bill priced by quantity, an item kept in "Kg"
// by the quintal and any other by the piece, with the lorry panel, four charges and
// remarks; the grand total to the paisa. An unregistered supplier's bill is a bill of
// supply. A variant of the GST purchase bill: the same pending lines, save, posting,
// recall, cancel and print, its own family (gst_purchase_qty_only_family), line row and
// keys. F12 keys credit notes and F5 purchases again, each clearing the bill.
class frm_gst_purchase_qty_only : public frm_GST_Purchase {
public:
    frm_gst_purchase_qty_only();

protected:
    gst_purchase::Family purchase_family() const override;
    QString screen_title() const override;
    ScreenParts screen_parts() const override;
    void screen_caption_hook() override;
    QString legend_text() const override;
    void go_home() override;
    void party_highlighted() override;
    void party_accepted() override;
    void choose_item() override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // The first of the supplier, date, invoice number and item still missing for a line
    // field; nullptr when all are there.
    QWidget* missing_before_line() const;
    void open_creation_form(const char* form_name);

    bool credit_notes_ = false;   // F12 until F5: kept by Clear
    TypeAheadBox* charge4_ahead_ = nullptr;
};

void show_gst_purchase_qty_only();
void show_gst_purchase_qty_only(const LedgerRequest& r);
