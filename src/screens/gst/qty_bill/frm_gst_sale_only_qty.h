#pragma once
#include "screens/gst/gst_bill_template.h"
#include "engine/gst/qty_bill/mdl_gst_sale_only_qty.h"

// The GST quantity bill of a firm billing by quantity, opened by the dashboard's "Sales"
// and "&Purchase Entry" tiles: on the sales side invoices ("Sales") and, after F12, debit
// notes, each in a series of its own; on the purchase side the suppliers' bills
// ("Purchase"), kept under the supplier and its bill number. Lines by quantity and a rate
// (reduced from a tax-inclusive rate on the sales side when the firm keys rates with
// tax), a discount by percent or amount; the lines' own taxes, charge 1 taxed with the
// goods, the total to the nearest rupee. A bill posts one voucher under the caption of
// its kind and writes one stock row per item. F10 keeps proformas and lists them; F2, F6
// and F8 open the party, item and account forms over it; HELP shows the GST help picture.
class frm_gst_sale_only_qty : public gst_bill_template {
public:
    frm_gst_sale_only_qty();

    QLabel* lblv = nullptr;      // the key that switches the voucher kind
    QLabel* lfr = nullptr;       // "R Off"

    // The side of the last set-up (the purchase side: true) and the voucher kind.
    bool purchase_side() const { return purchase_; }
    QString voucher_kind() const { return vochtype_; }
    // Shown by a tile: a side other than the one on screen starts a new bill.
    void follow_side();
    void cmd_pro_list_Click();

protected:
    gst_bill::Family family() const override;
    gst_bill::Doc doc() const override;
    ScreenParts screen_parts() const override;
    void load_document() override;
    void screen_caption_hook() override;
    void go_home() override;
    QString legend_text() const override;
    QString kind_caption(gst_bill::Kind k) const override;
    void set_grid_headings() override;
    void write_grid_row(int row, const gst_bill::Line& l) override;
    void edit_grid_line(int row) override;
    void set_unit_captions(const QString&) override {}
    void cmd_save_Click() override;
    void txt_inv_no_KeyPress_enter() override;
    gst_bill::Bill screen_bill() const override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void start_debit_note();
    void enter_proforma_mode();
    void leave_proforma_mode();
    // Leaving the rate box: a tax-inclusive rate typed on the sales side becomes the rate
    // before tax, once.
    void rate_left();
    void open_over_bill(const QString& form_name);

    bool purchase_ = false;
    QString vochtype_ = "Sales";
    QString reduced_rate_;       // the rate text a tax-inclusive rate was reduced to
};

// Shows the quantity bill (the dashboard's tiles set the side first).
void show_quantity_bill();
