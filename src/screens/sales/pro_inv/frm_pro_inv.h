#pragma once
#include "screens/sales/vat_bill_template.h"
#include "engine/sales/pro_inv/mdl_pro_inv.h"

// The VAT-era proforma invoice: the family's screen over pro_invoice_master, never posted
// and kept out of the registers. It prices its lines by the quintal, adds the freight
// typed in its box by the option ("Lorry Frieght Less" or "Plus"), computes no round-off,
// takes its numbers from its own table, stores the charge lines' particulars as text, and
// prints the proforma ("pro_inv"), a party's proformas ("Party Wise Summary") and the
// firm's list ("Print Bills List"). Its keys are F1, F2 (a new account), F4 and Esc.
class frm_pro_inv : public vat_bill_template {
public:
    frm_pro_inv();

    QPushButton* cmd_bills_list = nullptr;   // "Print Bills List"

    void Command2_Click() override;          // "&Print": the proforma on the screen
    void cmd_sls_smry_Click() override;      // "Party Wise Summary"
    void cmd_cancel_bill_Click() override;   // "Cancel &Bill"
    void print_bills_list();

protected:
    vat_bill::Family family() const override;
    void screen_caption_hook() override;
    QString legend_text() const override;
    int screen_kind() const override { return 0; }
    bool screen_return_mode() const override { return false; }
    int grid_columns() const override { return vat_bill::kGridColumns - 1; }
    QString narration_from() const override;
    QString zero_text(int col, bool in_editor) const override;
    void after_save(const vat_bill::SaveResult& res) override;
    void show_refusal(const vat_bill::Refusal& r) override;
    bool form_key_down(QKeyEvent* e) override;
    bool esc_closes_lists_first() const override { return true; }
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void remove_line(int row, int col);
    void freight_option_clicked();
};
